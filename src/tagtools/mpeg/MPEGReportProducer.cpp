/*
 * Two ways to an HTML page meet here. An analysis report arrives as XML and is transformed by a
 * stylesheet read from the template folder, while a FLAC result is put together line by line from
 * fixed markup and translated texts. The stylesheet is copied out of the program's resources only
 * when the folder has none, so a copy already on disk wins. The folder override is shared by the
 * whole process and decides where both the stylesheet and its labels are looked for.
 */
#include "tagtools/mpeg/MPEGReportProducer.h"

#include "core/global/Z9Global.h"
#include "core/helpers/LabelingFiles.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/xml/Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrin {

namespace {

// Holds the folder given to SetTemplateFolder. Being a local static, it is built at first use and
// then kept until the program ends.
QString &ReportTemplateFolderSlot()
{
  static QString folder;
  return folder;
}

// The page's text as saved: every line ended by CR LF.
QString ReportWithCrLf(const QString &AText)
{
  QString text = AText;
  // CR LF must be folded first. If the single CR were replaced before it, "a\r\nb" would turn into
  // two line ends instead of one.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (!text.endsWith(QLatin1Char('\n')))
    text += QLatin1Char('\n');
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return text;
}

// The brackets go before the text is prepared for XML, so "<b>x" reaches the page as "bx" and not
// as visible escaped markup.
QString ReportWithoutBrackets(QString AText)
{
  AText.remove(QLatin1Char('<'));
  AText.remove(QLatin1Char('>'));
  return TQWJXMLHelper::PrepareXMLString(AText);
}

} // namespace

QString TMPEGReportProducer::TemplateFolder()
{
  QString folder = ReportTemplateFolderSlot();
  // The application's path is asked for again at each call and not stored in the slot, so setting
  // an empty folder brings it back.
  if (folder.isEmpty() && Glo())
    folder = Glo()->GetMP3ATemplatePath();
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  return folder;
}

void TMPEGReportProducer::SetTemplateFolder(const QString &AFolder)
{
  ReportTemplateFolderSlot() = AFolder;
}

QString TMPEGReportProducer::LoadXSLFromResource(const QString &AName, const QString &ASection)
{
  Q_UNUSED(ASection);
  const QString folder = TemplateFolder();
  QDir().mkpath(folder);
  const QString path = folder + AName + QStringLiteral(".xsl");
  // A file already there is left alone, whatever it contains. An unknown name finds no resource
  // and ends with an empty text before anything is written.
  if (!QFileInfo::exists(path)) {
    QFile resource(QStringLiteral(":/mpega/") + AName + QStringLiteral(".xsl"));
    if (!resource.open(QIODevice::ReadOnly))
      return QString();
    TQWJXMLHelper::SaveUTF8Doc(path, QString::fromUtf8(resource.readAll()), false);
  }
  // The labels are written at every start; a folder the start never saw gets them now.
  if (!QFileInfo::exists(folder + QStringLiteral("labeling.xsl")))
    CreateMP3ALabelingFile(TTavrinTranslationEngine::GetInstance(), folder);
  return TQWJXMLHelper::ReadUTF8Doc(path);
}

QString TMPEGReportProducer::CreateReport(const QString &AInData, const QString &ADefaultFilename)
{
  try {
    xml::XmlDocument report;
    if (!report.LoadXml(AInData))
      return QString();
    // The text returned is only tested for being empty. The call matters for what it leaves on
    // disk, because the stylesheet is then loaded by its path.
    if (LoadXSLFromResource(QStringLiteral("mpega"), QStringLiteral("XSL")).isEmpty())
      return QString();
    xml::XslTemplate style;
    if (!style.LoadFile(TemplateFolder() + QStringLiteral("mpega.xsl")))
      return QString();
    const QByteArray page = style.Transform(report);
    TQWJXMLHelper::SaveUTF8Doc(ADefaultFilename, ReportWithCrLf(QString::fromUtf8(page)), true);
    return ADefaultFilename;
  } catch (const std::exception &) {
    return QString();
  }
}

QString TMPEGReportProducer::CreateFLACReport(const TFLACReportData &AData, const QString &ADefaultFilename)
{
  const TTavrinTranslationEngine &t = TTavrinTranslationEngine::GetInstance();
  // Each entry becomes one line of the page. The plus sign binds tighter than the stream operator,
  // so a div, its text and its closing tag form a single entry.
  QStringList page{
      QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>"),
      QStringLiteral("<title>MPEG Analyser</title>"),
      QStringLiteral("<style type=\"text/css\">body { font-family: sans-serif; font-size: 9pt; } .pgtitle { "
                     "font-size: 14pt; font-weight: bold; } .clsTableHeadGreen { background-color: #C9EBC5; "
                     "font-weight: bold; } .clsTableHeadRed { background-color: #EEABAF; font-weight: bold; } .bcr "
                     "{ font-weight: bold; }</style></head><body>"),
      QStringLiteral("<div class=\"pgtitle\">FLAC Analysis</div><p>")};
  // Error and State are read only when HasError is set; otherwise the page is just the green
  // heading.
  if (AData.HasError) {
    page << QStringLiteral("<div class=\"clsTableHeadRed\">") + ReportWithoutBrackets(t.MPEGAString(35)) +
                QStringLiteral("</div>")
         << QStringLiteral("<table border=\"0\" cellspacing=\"1\" cellpadding=\"1\" width=\"100%\">")
         << QStringLiteral(
                "<tr><td width=\"150\" class=\"bcr\" bgcolor=\"#EEABAF\" valign=\"top\">FLAC Error message: </td>")
         << QStringLiteral("<td class=\"nc\" bgcolor=\"#F5E3E4\">") + ReportWithoutBrackets(AData.Error) +
                QStringLiteral("</td></tr>")
         << QStringLiteral(
                "<tr><td width=\"150\" class=\"bcr\" bgcolor=\"#EEABAF\" valign=\"top\">FLAC Decoder state: </td>")
         << QStringLiteral("<td class=\"nc\" bgcolor=\"#F5E3E4\">") + ReportWithoutBrackets(AData.State) +
                QStringLiteral("</td></tr>")
         << QStringLiteral("</table>");
  } else {
    page << QStringLiteral("<p>")
         << QStringLiteral("<div class=\"clsTableHeadGreen\">") + ReportWithoutBrackets(t.MPEGAString(34)) +
                QStringLiteral("</div>")
         << QStringLiteral("</p>");
  }
  page << QStringLiteral("</p></body></html>");
  try {
    // Joining puts CR LF between the entries only, so the last line gets its own.
    TQWJXMLHelper::SaveUTF8Doc(ADefaultFilename, page.join(QLatin1String("\r\n")) + QStringLiteral("\r\n"), true);
    return ADefaultFilename;
  } catch (const std::exception &) {
    return QString();
  }
}

} // namespace tavrin
