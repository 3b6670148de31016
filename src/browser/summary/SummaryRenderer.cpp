#include "browser/summary/SummaryRenderer.h"

#include "foundation/QWJClassHelperBase.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/xml/Xml.h"

#include <QFileInfo>

namespace tavrin {

namespace {

QString SummaryLoadErrorText(const QString &ADocument, const QString &ADescription, const QString &AReason, int ALine,
                      int AColumn, bool AMissing)
{
  QString text = QStringLiteral("Error loading XML document.\n\nDocument: %1\nReason: %2\nLine: %3\nColumn: %4\n"
                                "Message: %5")
                     .arg(ADocument, AReason)
                     .arg(ALine)
                     .arg(AColumn)
                     .arg(ADescription);
  if (AMissing)
    text += QStringLiteral("\n\nPossible solution\nCheck that you have a valid template and or language file set in "
                           "the preferences.");
  return text;
}

// Script strings in a page quote with apostrophes.
QString SummaryEscapeForScript(QString AText)
{
  AText.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  AText.replace(QLatin1Char('\''), QLatin1String("\\'"));
  return AText;
}

// Transforms the loaded document into ADestinationFile; the error text, or empty.
QString SummaryTransformInto(const QString &ATemplate, const xml::XmlDocument &ADoc, const QString &ADestinationFile)
{
  xml::XslTemplate style;
  if (!style.LoadFile(ATemplate))
    return SummaryLoadErrorText(ATemplate, QStringLiteral("XSLT Document"), style.LastError(), 0, 0,
                         !QFileInfo(ATemplate).isFile());
  const QString folder = QFileInfo(ATemplate).absolutePath() + QLatin1Char('/');
  const QList<xml::Attribute> parameters{{QStringLiteral("template_path"), folder},
                                         {QStringLiteral("template_path_escaped"), SummaryEscapeForScript(folder)},
                                         {QStringLiteral("active_charset"), QStringLiteral("UTF-8")}};
  QByteArray html;
  try {
    html = style.Transform(ADoc, parameters);
  } catch (const xml::EXmlError &e) {
    return QStringLiteral("Error rendering %1:\n%2").arg(ATemplate, e.Message());
  }
  TFileReplaceOptions options;
  options.Mode = 0600;
  options.Sync = false;  // a page lives no longer than the next selection
  try {
    if (!CreateFileContent(ADestinationFile, html, options))
      return QStringLiteral("The page %1 exists already.").arg(ADestinationFile);
  } catch (const EFileReplaceError &e) {
    return QStringLiteral("The page %1 could not be written: %2").arg(ADestinationFile, e.Message());
  }
  return QString();
}

} // namespace

TSummaryRenderResult TXslSummaryRenderer::RenderDocument(const QString &ATemplate, const QString &AXMLFile,
                                                         const QString &AOutputFolder, const QString &APrefix)
{
  TSummaryRenderResult result;
  xml::XmlDocument doc;
  if (!doc.LoadFile(AXMLFile)) {
    const xml::ParseError &e = doc.LastError();
    result.ErrorMessage = SummaryLoadErrorText(AXMLFile, QStringLiteral("XML Doc"), e.Message, e.Line, e.Column,
                                        !QFileInfo(AXMLFile).isFile());
    return result;
  }
  QString folder = AOutputFolder;
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  const QString page = folder + (APrefix.isEmpty() ? QStringLiteral("ear_") : APrefix) +
                       TQWJClassHelperBase::GetNewGUID() + QStringLiteral(".html");
  result.ErrorMessage = SummaryTransformInto(ATemplate, doc, page);
  if (result.ErrorMessage.isEmpty())
    result.HtmlFile = page;
  return result;
}

TSummaryRenderResult TXslSummaryRenderer::RenderDocumentFromMemory(const QString &ATemplate, const QString &AXMLText,
                                                                   const QString &ADestinationFile)
{
  TSummaryRenderResult result;
  xml::XmlDocument doc;
  if (!doc.LoadXml(AXMLText.isEmpty() ? QStringLiteral("<noalbum></noalbum>") : AXMLText)) {
    const xml::ParseError &e = doc.LastError();
    result.ErrorMessage =
        SummaryLoadErrorText(QStringLiteral("(text)"), QStringLiteral("XML Doc"), e.Message, e.Line, e.Column, false);
    return result;
  }
  result.ErrorMessage = SummaryTransformInto(ATemplate, doc, ADestinationFile);
  if (result.ErrorMessage.isEmpty())
    result.HtmlFile = ADestinationFile;
  return result;
}

namespace {

std::unique_ptr<TSummaryRenderer> &SummaryRendererSlot()
{
  static std::unique_ptr<TSummaryRenderer> slot = std::make_unique<TXslSummaryRenderer>();
  return slot;
}

} // namespace

TSummaryRenderer &SummaryRenderer()
{
  return *SummaryRendererSlot();
}

void SetSummaryRenderer(std::unique_ptr<TSummaryRenderer> renderer)
{
  SummaryRendererSlot() = renderer ? std::move(renderer) : std::make_unique<TXslSummaryRenderer>();
}

} // namespace tavrin
