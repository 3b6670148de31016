/*
 * Renders page data to an HTML file: the XML is parsed, the active template is loaded and applied
 * with a list of parameters, and the result is written as a new file. Both render methods differ
 * only in where the XML and the target name come from and meet in TransformInto. Failures are
 * reported by an empty or false result with the reason in FErrorMessage; a success does not clear
 * that text, so callers should go by the result. The folders are kept with a trailing slash
 * because names are appended to them directly.
 */
#include "services/musicinfo/nowplaying/EARRenderClass.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/UserFolders.h"
#include "platform/fileio/FileReplacer.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"

#include <QFileInfo>

namespace tavrin {

namespace {

// An empty folder stays empty; adding the slash would turn it into the root folder.
QString WithSlash(const QString &AFolder)
{
  return AFolder.isEmpty() || AFolder.endsWith(QLatin1Char('/')) ? AFolder : AFolder + QLatin1Char('/');
}

QString LoadErrorText(const QString &ADocument, const QString &ADescription, const QString &AReason, int ALine,
                      int AColumn, bool AMissing)
{
  // The first arg call fills %1 and %2 together, and each later one fills the lowest number left,
  // so the calls have to stay in the order line, column, message.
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

// The page sections whose open or closed state the templates read, in their order.
const char *const kStateValues[] = {"state_taskskey",   "state_suggkey",   "state_favkey",     "state_albkey",
                                    "state_lyrkey",     "state_biokeynp",  "state_smytaskskey", "state_biokey",
                                    "state_smylyrkey",  "state_subtrkey",  "state_phistkey",   "state_filekey",
                                    "state_albtaskskey", "state_trackkey", "state_revkey",     "state_arttaskskey",
                                    "state_artbiokey",  "state_artdetkey"};

} // namespace

TEARRenderClass::TEARRenderClass(const QString &ATemplate, const QString &ACharSet)
    : FActiveTemplate(ATemplate), FResourceDirectory(WithSlash(QFileInfo(ATemplate).absolutePath())),
      FTempDirectory(WithSlash(TempFolder())), FCharSet(ACharSet)
{
}

void TEARRenderClass::SetTempDirectory(const QString &AFolder)
{
  FTempDirectory = WithSlash(AFolder);
}

// Backslashes must go first, or the ones added before apostrophes would be doubled too. The text
// a\b's becomes a\\b's and then a\\b\'s.
QString TEARRenderClass::EscapeForScript(QString AText)
{
  AText.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  AText.replace(QLatin1Char('\''), QLatin1String("\\'"));
  return AText;
}

QList<xml::Attribute> TEARRenderClass::TemplateParameters() const
{
  // The separate flag lets a caller set an empty skin folder on purpose; testing the folder for
  // emptiness would bring the active skin back.
  const QString skin = WithSlash(FMIBSkinFolderSet ? FMIBSkinFolder : Glo()->GetActiveMiBSkinTemplatePath());
  QList<xml::Attribute> parameters{{QStringLiteral("template_path"), FResourceDirectory},
                                   {QStringLiteral("template_path_escaped"), EscapeForScript(FResourceDirectory)},
                                   {QStringLiteral("mib_template_path"), skin},
                                   {QStringLiteral("mib_template_path_escaped"), EscapeForScript(skin)},
                                   {QStringLiteral("active_charset"), QStringLiteral("UTF-8")}};
  TRegTavrin *reg = Glo()->Reg();
  for (const char *name : kStateValues) {
    int value = 0;
    // The try sits inside the loop, so one unreadable value costs only itself and the other
    // sections keep their state. Without a settings object every state is 0.
    try {
      value = reg ? reg->ReadStateVariable(QLatin1String(name)) : 0;
    } catch (const std::exception &) {
      value = 0;  // a value that cannot be read counts as missing
    }
    // The state is passed as an unsigned byte, so the text is between 0 and 255; a stored -1
    // arrives as "255".
    parameters.append({QLatin1String(name), QString::number(uint(uint8_t(value)))});
  }
  const bool lastFm = Glo()->Session()->UseLastFM();
  // Truth is written as "-1" here, not "1", so a template has to compare with that or with "0".
  parameters.append({QStringLiteral("use_last_fm"), lastFm ? QStringLiteral("-1") : QStringLiteral("0")});
  return parameters;
}

// Loads the template anew on each call, and writes only after the transformation has succeeded, so
// a template error leaves no page behind.
bool TEARRenderClass::TransformInto(const xml::XmlDocument &ADoc, const QString &ADestinationFile)
{
  xml::XslTemplate style;
  if (!style.LoadFile(FActiveTemplate)) {
    // Line and column are given as 0 because only the error text is taken from the template
    // loader. The hint about the preferences is added only if the template is not an existing
    // file.
    FErrorMessage = LoadErrorText(FActiveTemplate, QStringLiteral("XSLT Document"), style.LastError(), 0, 0,
                                  !QFileInfo(FActiveTemplate).isFile());
    return false;
  }
  QByteArray html;
  try {
    html = style.Transform(ADoc, TemplateParameters());
  } catch (const xml::EXmlError &e) {
    FErrorMessage = QStringLiteral("Error rendering %1:\n%2").arg(FActiveTemplate, e.Message());
    return false;
  }
  if (FForWebView)
    html = MIBPageBytes(html);
  TFileReplaceOptions options;
  options.Mode = 0600;
  options.Sync = false;  // a page lives no longer than the next one
  try {
    // There are two ways to fail: false means that the target exists and is left alone, an
    // exception means that writing went wrong. Each gets its own message.
    if (!CreateFileContent(ADestinationFile, html, options)) {
      FErrorMessage = QStringLiteral("The page %1 exists already.").arg(ADestinationFile);
      return false;
    }
  } catch (const EFileReplaceError &e) {
    FErrorMessage = QStringLiteral("The page %1 could not be written: %2").arg(ADestinationFile, e.Message());
    return false;
  }
  return true;
}

QString TEARRenderClass::RenderDocument(const QString &AXMLFile, const QString &APrefix)
{
  xml::XmlDocument doc;
  if (!doc.LoadFile(AXMLFile)) {
    const xml::ParseError &e = doc.LastError();
    FErrorMessage =
        LoadErrorText(AXMLFile, QStringLiteral("XML Doc"), e.Message, e.Line, e.Column, !QFileInfo(AXMLFile).isFile());
    return QString();
  }
  // The new GUID gives every page its own name, which suits the exclusive creation in
  // TransformInto: rendering the same document twice makes two files.
  const QString page = FTempDirectory + (APrefix.isEmpty() ? QStringLiteral("ear_") : APrefix) +
                       TQWJClassHelperBase::GetNewGUID() + QStringLiteral(".html");
  return TransformInto(doc, page) ? page : QString();
}

bool TEARRenderClass::RenderDocumentFromMemory(const QString &AXMLText, const QString &ADestinationFile)
{
  xml::XmlDocument doc;
  // Empty text is not well-formed XML and would fail to parse, so a lone root element takes its
  // place and the template still runs.
  if (!doc.LoadXml(AXMLText.isEmpty() ? QStringLiteral("<noalbum></noalbum>") : AXMLText)) {
    const xml::ParseError &e = doc.LastError();
    // The text has no file behind it, so the message names "(text)" as the document and leaves out
    // the hint on missing files.
    FErrorMessage =
        LoadErrorText(QStringLiteral("(text)"), QStringLiteral("XML Doc"), e.Message, e.Line, e.Column, false);
    return false;
  }
  return TransformInto(doc, ADestinationFile);
}

} // namespace tavrin
