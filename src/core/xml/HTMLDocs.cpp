/*
 * Builds HTML pages by putting a style block and a fragment into one fixed frame, with the style
 * taken from the application font or from fixed text.
 */
#include "core/xml/HTMLDocs.h"

#include "foundation/QWJXMLHelper.h"

#include <QFont>
#include <QGuiApplication>
#include <QRegularExpression>

namespace tavrin::htmldocs {

namespace {

QString WrapPage(const QString &fragment, const QString &style)
{
  // The style is filled in before the fragment is appended, so a "%1" inside the fragment stays as
  // it is.
  return QStringLiteral("<html>\r\n<head>\r\n<style type=\"text/css\">\r\n%1\r\n</style>\r\n</head>\r\n"
                        "<body id=bodyElement>\r\n")
             .arg(style) +
         fragment + QStringLiteral("</body></html>");
}

QString WindowFontStyle()
{
  const QFont f = QGuiApplication::font();
  QString family = f.family();
  // This also drops "%", so the name cannot disturb the second arg call.
  family.remove(QRegularExpression(QStringLiteral("[^\\w \\-]")));  // a font name cannot break the style
  // Qt gives -1 for a font sized in pixels; 9 points are used then.
  const int points = f.pointSize() > 0 ? f.pointSize() : 9;
  return QStringLiteral("BODY { font-family: %1; font-size: %2pt; }").arg(family).arg(points);
}

} // namespace

QString MakeHTMLDocToFile(const QString &fragment)
{
  return WrapPage(fragment, WindowFontStyle());
}

void MakeHTMLDoc(QStringList &html, const QString &fileName)
{
  const QString page = MakeHTMLDocToFile(html.join(QLatin1String("\r\n")));
  // Assigned before saving; a second call with the same list would wrap the page again.
  html = page.split(QLatin1String("\r\n"));
  TQWJXMLHelper::SaveUTF8Doc(fileName, page);
}

QString MakeHTMLDocWS(const QString &fragment)
{
  return WrapPage(fragment, QStringLiteral("BODY { font-family: Myriad, Arial; font-size: 9pt; }\r\n"
                                           "a { color: #000000; text-decoration: none; }\r\n"
                                           "a:hover { color: #000000; text-decoration: underline; }"));
}

} // namespace tavrin::htmldocs
