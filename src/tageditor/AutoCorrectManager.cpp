/*
 * Applies the user's auto-correction rules to tag texts and loads, saves and registers those
 * rules. A text passes through three steps, a capitalisation mode, a list of preferred spellings
 * and a list of replacements, whose order depends on a flag of the call; the last two share one
 * word splitter. The rules sit in one manager behind a non-recursive mutex, so methods that lock
 * must not call one another while holding it. At registration the rules are loaded from the user's
 * file, then offered to the options dialog through an adapter and to the rest of the program as
 * the capitalizer.
 */
#include "tageditor/AutoCorrectManager.h"

#include "shell/options/AutoCorrectionSettings.h"

#include "core/global/Z9GlobalNames.h"
#include "foundation/Errors.h"
#include "foundation/Paths.h"
#include "foundation/UserFolders.h"
#include "foundation/Journal.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/xml/Xml.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

namespace tavrin {

namespace {

// A delimiter set always separates words at a space.
QString WithSpace(const QString &ASet)
{
  // ".-" becomes " .-" and an empty set becomes a single space, so a set passed on from here is
  // never empty.
  return ASet.contains(QLatin1Char(' ')) ? ASet : QLatin1Char(' ') + ASet;
}

// The rest is left as it is, so callers lower it first. For "ß", whose upper case is "SS", only
// one "S" is kept and the length does not change.
QString UpperFirst(const QString &AText)
{
  if (AText.isEmpty())
    return AText;
  // The upper case of one character is the first character of its upper-cased string.
  return AText.left(1).toUpper().left(1) + AText.mid(1);
}

// Lines split as a string list does: CR, LF and CR LF each end one line; a break at the end opens no line.
QStringList AutoCorrectLines(const QString &AText)
{
  // "a\r\nb\n\nc\n" gives "a", "b", "" and "c". An empty line in the middle counts, which keeps
  // double spaces when Capitalize splits with it.
  QStringList lines;
  QString line;
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const QChar c = AText.at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines << line;
      line.clear();
      if (c == QLatin1Char('\r') && i + 1 < AText.size() && AText.at(i + 1) == QLatin1Char('\n'))
        ++i;
    } else {
      line += c;
    }
  }
  if (!line.isEmpty())
    lines << line;
  return lines;
}

// Cuts the text into words at the delimiters: AWord gets each word, and the text is rebuilt from what it
// answers and the delimiters. The last character is never taken as a cut in the loop; with AWholeRest the rest
// after the last cut is one word, else a delimiter ending the text stays outside the last word.
template <typename F>
QString RebuildByWords(const QString &AText, const QString &ADelimiters, bool AWholeRest, F AWord)
{
  // With "." as delimiter, "a.b." yields the word "a" and the rest "b.", because the loop stops
  // before the last character. The callback then gets "b" with the final dot put back after it, or
  // "b." whole when AWholeRest is set. Neighbouring delimiters give the callback an empty word.
  QString out;
  qsizetype start = 0;
  for (qsizetype i = 0; i + 1 < AText.size(); ++i) {
    if (!ADelimiters.contains(AText.at(i)))
      continue;
    out += AWord(AText.mid(start, i - start));
    out += AText.at(i);
    start = i + 1;
  }
  const QString rest = AText.mid(start);
  if (rest.isEmpty())
    return out;
  if (!AWholeRest && ADelimiters.contains(rest.back()))
    out += AWord(rest.left(rest.size() - 1)) + rest.back();
  else
    out += AWord(rest);
  return out;
}

// Trims spaces and control characters at both ends.
QString TrimControls(const QString &AText)
{
  qsizetype from = 0, to = AText.size();
  while (from < to && AText.at(from).unicode() <= 0x20)
    ++from;
  while (to > from && AText.at(to - 1).unicode() <= 0x20)
    --to;
  return AText.mid(from, to - from);
}

QString AutoCorrectFieldText(const xml::XmlDocument &ADoc, const char *AName)
{
  return ADoc.SelectSingleNode(QStringLiteral("//xmldata/field[@name='%1']").arg(QLatin1StringView(AName))).Text();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

void TAutoCorrectManager::LoadFromFile(const QString &AFilename)
{
  AddToLog(QStringLiteral("Loading capitalizer: ") + AFilename, elInfo, true);
  // The lists and the problem text are reset before the file is looked at, so a missing file means
  // no rules and no problem. The file name is kept even then, because Save writes to it.
  QMutexLocker lock(&FLock);
  FReplaceList.clear();
  FWordCapitalization.clear();
  FFilename = AFilename;
  FLoadProblem.clear();
  FKeepUnreadFile = false;
  if (!QFileInfo::exists(AFilename))
    return;
  xml::XmlDocument doc;
  if (!doc.LoadOutsideFile(AFilename) || doc.IsEmpty()) {
    FLoadProblem = QStringLiteral("The auto-correction rules \"%1\" could not be read (%2); none are used.")
                       .arg(AFilename, doc.LastError().Message.trimmed());
    FKeepUnreadFile = true;
    AddToLog(FLoadProblem, elWarning);
    return;
  }
  const xml::XmlNode root = doc.DocumentElement();
  if (root.Attribute(QStringLiteral("id")) != QLatin1StringView(kFileId)) {
    FIsValid = false;
    FLoadProblem = QStringLiteral("\"%1\" holds no auto-correction rules; none are used.").arg(AFilename);
    FKeepUnreadFile = true;
    AddToLog(FLoadProblem, elWarning);
    return;
  }
  FIsValid = true;
  bool ok = false;
  // A missing or non-numeric content gives cmSentence, 2 gives cmWord and 9 gives cmNone.
  const int mode = doc.SelectSingleNode(QStringLiteral("//xmldata/field[@name='capitalization-mode']"))
                       .Attribute(QStringLiteral("content"))
                       .toInt(&ok);
  // A value outside the modes behaves as cmNone.
  FCapitalizationMode = !ok ? cmSentence : (mode < cmUndefined || mode > cmNone) ? cmNone : TCapitalizationMode(mode);
  FCustomCapitalizationString = AutoCorrectFieldText(doc, "custom-capitalization");
  FWRDelimitorString = AutoCorrectFieldText(doc, "wr-delimitors");
  for (const xml::XmlNode &w : doc.SelectSingleNode(QStringLiteral("//xmldata/words-capitalization")).ChildElements())
    FWordCapitalization << w.Text();
  for (const xml::XmlNode &w : doc.SelectSingleNode(QStringLiteral("//xmldata/replace-words")).ChildElements()) {
    // The children are taken by position, not by name: first the original, then the replacement.
    // One that is absent becomes an empty string.
    const QList<xml::XmlNode> parts = w.ChildElements();
    TReplaceItem item;
    item.TreatAsWord = w.Attribute(QStringLiteral("TreatAsWord")) == QLatin1StringView("1");
    item.Original = parts.size() > 0 ? parts[0].Text() : QString();
    item.Replacement = parts.size() > 1 ? parts[1].Text() : QString();
    FReplaceList << item;
  }
  // SortList takes the same lock, and QMutex is not recursive, so still holding it here would
  // deadlock.
  lock.unlock();
  SortList();
}

void TAutoCorrectManager::SaveToFile(const QString &AFilename)
{
  SortList();
  QMutexLocker lock(&FLock);
  QStringList lines;
  lines << TQWJXMLHelper::GetXMLProcessingInstruction() + QStringLiteral("<xmldata id=\"%1\">").arg(QLatin1StringView(kFileId));
  lines << QStringLiteral("<field name=\"capitalization-mode\" content=\"%1\"/>").arg(int(FCapitalizationMode));
  lines << QStringLiteral("<field name=\"wr-delimitors\">%1</field>").arg(TQWJXMLHelper::CDATA(FWRDelimitorString));
  lines << QStringLiteral("<field name=\"custom-capitalization\">%1</field>")
               .arg(TQWJXMLHelper::CDATA(FCustomCapitalizationString));
  lines << QStringLiteral("<words-capitalization>");
  for (const QString &w : FWordCapitalization)
    lines << QStringLiteral("  <word>%1</word>").arg(TQWJXMLHelper::CDATA(w));
  lines << QStringLiteral("</words-capitalization>");
  lines << QStringLiteral("<replace-words>");
  // The two-string arg fills %2 and %3 in one pass, so an original that itself contains "%3" is
  // written as typed; chained calls would put the replacement into it.
  for (const TReplaceItem &r : FReplaceList)
    lines << QStringLiteral("<word TreatAsWord=\"%1\">  <original>%2</original>  <replace>%3</replace></word>")
                 .arg(r.TreatAsWord ? 1 : 0)
                 .arg(TQWJXMLHelper::CDATA(r.Original), TQWJXMLHelper::CDATA(r.Replacement));
  lines << QStringLiteral("</replace-words>");
  lines << QStringLiteral("</xmldata>");
  TFileReplaceOptions options;
  options.CreateFolder = true;
  // Applies only to the very file that was loaded. The flag is cleared afterwards so that a second
  // save does not overwrite the ".broken" copy with the rules just written.
  if (FKeepUnreadFile && AFilename == FFilename && QFileInfo::exists(AFilename)) {
    // The rules the program could not read stay for the user to look at.
    QFile old(AFilename);
    if (old.open(QIODevice::ReadOnly))
      ReplaceFileContent(AFilename + QStringLiteral(".broken"), old.readAll(), options);
    FKeepUnreadFile = false;
  }
  ReplaceFileContent(AFilename, QByteArray("\xEF\xBB\xBF") + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(),
                     options);
}

void TAutoCorrectManager::AddReplaceItem(const QString &AOriginal, const QString &AReplacement, bool ATreatAsWord)
{
  QMutexLocker lock(&FLock);
  FReplaceList << TReplaceItem{ATreatAsWord, AOriginal, AReplacement};
}

void TAutoCorrectManager::ClearReplaceList()
{
  QMutexLocker lock(&FLock);
  FReplaceList.clear();
}

int TAutoCorrectManager::ReplaceCount() const
{
  QMutexLocker lock(&FLock);
  return int(FReplaceList.size());
}

TReplaceItem TAutoCorrectManager::GetReplaceItem(int AIndex) const
{
  QMutexLocker lock(&FLock);
  return FReplaceList.value(AIndex);
}

void TAutoCorrectManager::SortList()
{
  QMutexLocker lock(&FLock);
  // Stable, so rules with equal originals keep their order; ApplyReplacements uses the first
  // whole-word match, and the order decides which one wins.
  std::stable_sort(FReplaceList.begin(), FReplaceList.end(), [](const TReplaceItem &a, const TReplaceItem &b) {
    return QString::localeAwareCompare(a.Original, b.Original) < 0;
  });
}

bool TAutoCorrectManager::OriginalExists(const QString &AText) const
{
  QMutexLocker lock(&FLock);
  return std::any_of(FReplaceList.begin(), FReplaceList.end(), [&](const TReplaceItem &r) {
    return r.TreatAsWord && r.Original.compare(AText, Qt::CaseInsensitive) == 0;
  });
}

// ---------------------------------------------------------------------------------------------------------------

QString TAutoCorrectManager::Capitalize(const QString &AText, TCapitalizationMode AMode, const QString &ACustom) const
{
  switch (AMode) {
  case cmSentence:
    return UpperFirst(AText.toLower());
  case cmWord: {
    QString text = AText;
    // Spaces become line breaks so that one splitter cuts at both; "big  red" gives "big", "" and
    // "red", joined as "Big  Red ". The trailing space is removed by TrimControls in
    // ConvertString.
    text.replace(QLatin1Char(' '), QLatin1Char('\n'));
    QString out;
    for (const QString &line : AutoCorrectLines(text))
      out += UpperFirst(line.toLower()) + QLatin1Char(' ');
    return out;
  }
  case cmUppercase:
    return AText.toUpper();
  case cmLowercase:
    return AText.toLower();
  case cmCustom: {
    const QString lower = AText.toLower();
    if (lower.isEmpty())
      return lower;
    const QString marks = WithSpace(ACustom);
    QString out = AText.left(1).toUpper().left(1);
    // A character is raised when the one before it is a mark: with "-(" and the added space,
    // "ac-dc (live)" becomes "Ac-Dc (Live)".
    for (qsizetype i = 1; i < lower.size(); ++i)
      out += marks.contains(lower.at(i - 1)) ? lower.mid(i, 1).toUpper().left(1) : lower.mid(i, 1);
    return out;
  }
  case cmUndefined:
  case cmNone:
  default:
    return AText;
  }
}

QString TAutoCorrectManager::ApplyWordList(const QString &AText, const QString &ADelimiters,
                                           const QStringList &AWords) const
{
  if (AText.isEmpty())
    return AText;
  // The spelling is returned as listed: "AC/DC" turns "ac/dc" into "AC/DC". Words arrive split at
  // the delimiters, so a listed word that contains one of them cannot match.
  return RebuildByWords(AText, ADelimiters, false, [&](const QString &AWord) {
    const QString lower = AWord.toLower();
    for (const QString &w : AWords)
      if (w.toLower() == lower)
        return w;
    return AWord;
  });
}

QString TAutoCorrectManager::ApplyReplacements(const QString &AText, const QString &ADelimiters,
                                               const QList<TReplaceItem> &AItems) const
{
  if (AText.isEmpty())
    return AText;
  // Substring rules are triggered by the text as it came in but act on the result so far. With the
  // word rule "a" to "b" and the substring rule "b" to "c", "a" gives "b", while "a b" first
  // becomes "b b" and then "c c".
  const QString before = AText.toLower();
  QString out = RebuildByWords(AText, ADelimiters, true, [&](const QString &AWord) {
    const QString lower = AWord.toLower();
    for (const TReplaceItem &r : AItems)
      if (r.TreatAsWord && r.Original.toLower() == lower)
        return r.Replacement;
    return AWord;
  });
  for (const TReplaceItem &r : AItems)
    if (!r.TreatAsWord && !r.Original.isEmpty() && before.contains(r.Original.toLower()))
      out.replace(r.Original, r.Replacement, Qt::CaseInsensitive);
  return out;
}

QString TAutoCorrectManager::ConvertString(const QString &AString, bool AUseCapitalizer, bool AForceFN2TMode) const
{
  if (AString.isEmpty())
    return QString();
  if (!AUseCapitalizer)
    return AString;
  // Held to the end, so one text is converted with one state of the rules; the helpers called
  // below therefore must not lock.
  QMutexLocker lock(&FLock);
  const QString delimiters = WithSpace(FWRDelimitorString);
  QString text = AString;
  text.remove(QChar(0x00A0));
  // In word mode with the rule "feat" to "feat.", "song feat x" ends as "Song Feat. X" here,
  // because capitalising follows the replacement, and as "Song feat. X" in the other branch, where
  // the replacement keeps its own case.
  if (AForceFN2TMode) {
    text = ApplyReplacements(text, delimiters, FReplaceList);
    text = Capitalize(text, FCapitalizationMode, FCustomCapitalizationString);
    text = ApplyWordList(text, delimiters, FWordCapitalization);
  } else {
    text = Capitalize(text, FCapitalizationMode, FCustomCapitalizationString);
    text = ApplyWordList(text, delimiters, FWordCapitalization);
    text = ApplyReplacements(text, delimiters, FReplaceList);
  }
  return TrimControls(text);
}

TAutoCorrectManager &AutoCorrectManager()
{
  static TAutoCorrectManager *manager = new TAutoCorrectManager;  // used by workers until the process ends
  return *manager;
}

namespace {

// The program's manager as the options dialog edits it.
class TManagerAutoCorrectionSettings : public IAutoCorrectionSettings
{
public:
  explicit TManagerAutoCorrectionSettings(TAutoCorrectManager &AManager) : FManager(AManager) {}
  TAutoCorrectionRules Rules() const override
  {
    TAutoCorrectionRules r;
    for (const TReplaceItem &i : FManager.ReplaceList())
      r.Replacements << TWordReplacement{i.Original, i.Replacement, i.TreatAsWord};
    r.Delimiters = FManager.WRDelimitorString();
    r.CapitalizationMode = int(FManager.CapitalizationMode());
    r.CustomCapitalization = FManager.CustomCapitalizationString();
    r.WordCapitalization = FManager.WordCapitalization();
    return r;
  }
  void SetRules(const TAutoCorrectionRules &ARules) override
  {
    FManager.ClearReplaceList();
    for (const TWordReplacement &w : ARules.Replacements)
      FManager.AddReplaceItem(w.Original, w.Replacement, w.TreatAsWord);
    FManager.SetWRDelimitorString(ARules.Delimiters);
    // A number outside the enum leaves the current mode, unlike LoadFromFile, which turns it into
    // cmNone.
    if (ARules.CapitalizationMode >= cmUndefined && ARules.CapitalizationMode <= cmNone)
      FManager.SetCapitalizationMode(TCapitalizationMode(ARules.CapitalizationMode));
    FManager.SetCustomCapitalizationString(ARules.CustomCapitalization);
    FManager.SetWordCapitalization(ARules.WordCapitalization);
    // Writes to the file named in the last load; the rules in memory are already the new ones if
    // this raises.
    FManager.Save();
  }

private:
  TAutoCorrectManager &FManager;
};

} // namespace

void RegisterAutoCorrection()
{
  TAutoCorrectManager &manager = AutoCorrectManager();
  // Loaded before the capitalizer is set, so the first conversion already finds the rules.
  manager.LoadFromFile(paths::Join(TavrinDataPath(), QStringLiteral("AutoCorrection.xml")));
  SetAutoCorrectionSettings(std::make_unique<TManagerAutoCorrectionSettings>(manager));
  // The captured reference stays valid because the manager is never deleted. Passing true skips
  // ConvertString's early return for an unused capitalizer.
  TZ9GlobalNames::SetCapitalizer([&manager](const QString &AText, bool AForceFN2T) {
    return manager.ConvertString(AText, true, AForceFN2T);
  });
}

} // namespace tavrin
