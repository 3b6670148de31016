/*
 * Converts the settings to and from XML. Both loaders clear the lists, then pass the parsed tree
 * through TakeSettingsTree, which checks the root before ReadSettingsTree appends the entries. For
 * writing, ToText takes the parse mode as an argument, so a caller can store another mode than the
 * object holds. Entries keep their order within each list, which matters because the engine
 * applies replacements in list order.
 */
#include "services/fn2t/ZQFN2TSettings.h"

#include "foundation/QWJXMLHelper.h"
#include "foundation/xmlParserMS.h"
#include "platform/fileio/FileReplacer.h"

#include <QFileInfo>

namespace tavrin {

namespace {

// Children count from 1. Elements are told apart by exact name, in any order, and unknown ones are
// passed over; lists are appended to, so the caller has to empty them first.
void ReadSettingsTree(TZQFN2TSettings &s, const TxmlNode &root)
{
  for (int i = 1; i <= root.ChildrenCount(); ++i) {
    const TxmlNode *e = root.GetChild(i);
    const QString &name = e->Name();
    if (name == QLatin1String("ParseMode")) {
      bool ok = false;
      // " 2 " reads as 2, while text that is no number, such as "full", falls back to 0.
      const int mode = e->Value().trimmed().toInt(&ok);
      s.FullPathParsing = ok ? mode : 0;
    } else if (name == QLatin1String("GreedyMode")) {
      s.GreedyMode = e->Value() != QLatin1String("false");
    } else if (name == QLatin1String("Remove")) {
      s.RemoveList.append(e->Value());
    } else if (name == QLatin1String("RemoveEnd")) {
      s.RemoveEndList.append(e->Value());
    } else if (name == QLatin1String("UserTemplate")) {
      s.UserDefinedTemplatesList.append(e->Value());
    } else if (name == QLatin1String("Replacement")) {
      TFN2TReplacementItem item{e->GetAttribute(QStringLiteral("Original")),
                                e->GetAttribute(QStringLiteral("Replacement"))};
      // "%space", in upper or lower case, stands for one blank; from here on the item holds the
      // blank itself, so a later ToText writes a blank and not the word.
      if (item.Replacement.toLower() == QLatin1String("%space"))
        item.Replacement = QStringLiteral(" ");
      s.ReplaceList.push_back(std::move(item));
    }
  }
}

bool TakeSettingsTree(TZQFN2TSettings &s, std::unique_ptr<TxmlNode> root, const QString &parseError,
                      QString *ErrorText)
{
  if (!root) {
    if (ErrorText)
      *ErrorText = parseError;
    return false;
  }
  // The root is checked before anything is taken, so a foreign document leaves the lists as the
  // caller cleared them and the modes as they were.
  if (root->Name() != QLatin1String("Settings")) {
    if (ErrorText)
      *ErrorText = QStringLiteral("the root element is %1, not Settings").arg(root->Name());
    return false;
  }
  ReadSettingsTree(s, *root);
  return true;
}

void ClearSettingsLists(TZQFN2TSettings &s)
{
  s.RemoveList.clear();
  s.RemoveEndList.clear();
  s.ReplaceList.clear();
  s.UserDefinedTemplatesList.clear();
}

QString ElementLine(const char *name, const QString &text)
{
  // Both arguments go in by one call, so a "%1" inside the text is not itself replaced. The text
  // has to be escaped already.
  return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), text);
}

} // namespace

bool TZQFN2TSettings::LoadFromFile(const QString &AFilename, QString *ErrorText)
{
  ClearSettingsLists(*this);
  if (!QFileInfo(AFilename).isFile())
    return true;
  TxmlParserMS parser;
  std::unique_ptr<TxmlNode> root = parser.ParseURL(AFilename);
  return TakeSettingsTree(*this, std::move(root), parser.ErrorMessage(), ErrorText);
}

bool TZQFN2TSettings::LoadFromText(const QString &AText, QString *ErrorText)
{
  ClearSettingsLists(*this);
  TxmlParserMS parser;
  std::unique_ptr<TxmlNode> root = parser.Parse(AText);
  return TakeSettingsTree(*this, std::move(root), parser.ErrorMessage(), ErrorText);
}

QByteArray TZQFN2TSettings::ToText(int AParseMode) const
{
  QStringList lines;
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>")
        << QStringLiteral("<Settings xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">")
        << ElementLine("ParseMode", QString::number(AParseMode))
        << ElementLine("GreedyMode", GreedyMode ? QStringLiteral("true") : QStringLiteral("false"));
  for (const QString &w : RemoveList)
    lines << ElementLine("Remove", TQWJXMLHelper::PrepareXMLString(w));
  for (const QString &w : RemoveEndList)
    lines << ElementLine("RemoveEnd", TQWJXMLHelper::PrepareXMLString(w));
  for (const TFN2TReplacementItem &r : ReplaceList)
    lines << QStringLiteral("<Replacement Original=\"%1\" Replacement=\"%2\" />")
                 .arg(TQWJXMLHelper::PrepareXMLString(r.Original, false, true),
                      TQWJXMLHelper::PrepareXMLString(r.Replacement, false, true));
  for (const QString &t : UserDefinedTemplatesList)
    lines << ElementLine("UserTemplate", TQWJXMLHelper::PrepareXMLString(t));
  lines << QStringLiteral("</Settings>");
  // The three bytes are the UTF-8 signature; they precede the XML declaration without a line end
  // of their own.
  QByteArray out("\xEF\xBB\xBF");
  for (const QString &l : lines)
    out += l.toUtf8() + "\r\n";
  return out;
}

void TZQFN2TSettings::SaveToFile(const QString &AFilename, int AParseMode) const
{
  ReplaceFileContent(AFilename, ToText(AParseMode), {.CreateFolder = true});
}

TZQFN2TSettings TZQFN2TSettings::Defaults()
{
  // Both modes come from the member initialisers, and the replacement list stays empty.
  TZQFN2TSettings s;
  s.RemoveList = {QStringLiteral("|"), QStringLiteral("+")};
  s.UserDefinedTemplatesList = {QStringLiteral("%art %ctr - %rly"), QStringLiteral("%ctr %rly - %art")};
  // The engine cuts these from the end of a name without regard to case: with "-ksi" in the list,
  // "Title-KSI" becomes "Title".
  for (const char *e : {"-4hm", "-aft", "-atm", "-arm", "-bnb", "-bpm", "-bgp", "-dps", "-cal", "-cip", "-crn",
                        "-csr", "-clw", "-cmc", "-cmg", "-cms", "-ego", "-fuf", "-fun", "-gem", "-ica", "-idc",
                        "-ksi", "-lsp", "-syn", "-fsn", "-fsp", "-ftd", "-hse", "-mtc", "-mod", "-nme", "-nbd",
                        "-bmi", "-tmn", "-tgx", "-tlt", "-pow", "-psi", "-pms", "-rev", "-rns", "-sbs", "-ser",
                        "-sha", "-ssr", "-srm", "-scl", "-wcr", "-wlm", "-wax", "-xds", "-ugn", "- iwm"})
    s.RemoveEndList.append(QLatin1String(e));
  return s;
}

} // namespace tavrin
