/*
 * Holds the joining words and the protected artist names in two ordered lists and keeps them in an
 * XML file. LoadFromFile ties the methods together: it creates a missing file, clears the lists,
 * fills them from the XML or from the defaults, adds the rules that must be there and saves the
 * result. Lookups ignore case and search from the front of the lists. GetItem and
 * GetExcludeCommand hand out references into the lists, so a reference must not be kept across a
 * load, a Clear or an added entry.
 */
#include "core/helpers/ExtractArtistsListHandler.h"

#include "platform/fileio/FileReplacer.h"

#include "foundation/Errors.h"
#include "core/xml/MSXMLHelper.h"
#include "foundation/QWJXMLHelper.h"
#include "core/settings/RegTavrin.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrin {

namespace {

// Written to the root element on saving and required on loading. With another value here, rules
// files already saved would count as another kind and be replaced by the defaults.
const char *const kRootId = "ExtractArtists2";

struct Rule
{
  const char *Original;
  const char *Replacement;
};

// The normalised forms are listed as originals too, because IsCommand looks at originals only:
// "feat." has to be recognised as well as "ft".
const Rule kDefaultRules[] = {
    {"ft", "feat."},          {"ft.", "feat."},         {"feat", "feat."},     {"feat.", "feat."},
    {"featuring", "feat."},   {"vs", "vs."},            {"vs.", "vs."},        {"pres", "presents"},
    {"pres.", "presents"},    {"present", "presents"},  {"present.", "presents"}, {"presents", "presents"},
    {"and", "and"},           {"&", "&"},               {"meets", "meets"},    {"joins", "joins"},
    {"with", "with"},         {"mit", "mit"},           {"battles", "battles"}, {"aka", "aka"},
    {"remixed by", "remixed by"}, {"presenting", "presents"}, {"+", "and"},     {"und", "und"},
};

// Each of these names holds "&", which is a rule of its own; unprotected, "Above & Beyond" would
// become two artists.
const char *const kDefaultExclusions[] = {"Earth, Wind & Fire", "Jam & Spoon", "Above & Beyond"};

// Present after every load, whatever the file said.
const Rule kAlwaysPresentRules[] = {
    {"aka", "aka"}, {"remixed by", "remixed by"}, {"presenting", "presents"}, {"+", "and"}, {"und", "und"},
};

bool SameText(const QString &a, const QString &b)
{
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Escaped(const QString &value)
{
  return TQWJXMLHelper::PrepareXMLString(value);
}

// Keeps a rules file that cannot be used, so the user's rules can still be recovered by hand.
void PutAside(const QString &filename)
{
  const QString aside =
      filename + QStringLiteral(".broken-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
  // QFile::rename does not overwrite, so a file set aside within the same second has to go first.
  QFile::remove(aside);
  QFile::rename(filename, aside);
}

} // namespace

TExtractArtistsListHandler &TExtractArtistsListHandler::GetInstance()
{
  // Starts with empty lists: until rules are loaded or added, no word counts as a command.
  static TExtractArtistsListHandler instance;
  return instance;
}

QString TExtractArtistsListHandler::BaseFilename()
{
  return TRegTavrin::GetTavrinDataPath() + QStringLiteral("ExtractArtists.xml");
}

void TExtractArtistsListHandler::AddEntry(const QString &AOriginal, const QString &AReplacement)
{
  // Duplicates are not checked here; callers that care ask EntryExists first.
  FList.push_back({AOriginal, AReplacement});
}

void TExtractArtistsListHandler::AddExcludeCommand(const QString &ACommand)
{
  FExcludeList.append(ACommand);
}

void TExtractArtistsListHandler::Clear()
{
  FList.clear();
  FExcludeList.clear();
}

bool TExtractArtistsListHandler::IsCommand(const QString &AString) const
{
  return std::any_of(FList.begin(), FList.end(), [&](const auto &item) { return SameText(item.Original, AString); });
}

QString TExtractArtistsListHandler::GetProperCommandString(const QString &AString) const
{
  // The first rule with this original decides, so list order matters. "FT" gives "feat."; a word
  // without a rule comes back unchanged.
  for (const auto &item : FList)
    if (SameText(item.Original, AString))
      return item.Replacement;
  return AString;
}

bool TExtractArtistsListHandler::IsExcluded(const QString &AString) const
{
  return FExcludeList.contains(AString, Qt::CaseInsensitive);
}

bool TExtractArtistsListHandler::EntryExists(const QString &AOriginal, const QString &AReplacement) const
{
  return std::any_of(FList.begin(), FList.end(), [&](const auto &item) {
    return SameText(item.Original, AOriginal) && SameText(item.Replacement, AReplacement);
  });
}

void TExtractArtistsListHandler::AddDefaultEntries()
{
  // Appends without a look at what is there, so the lists must be empty beforehand or they end up
  // with duplicates.
  for (const Rule &rule : kDefaultRules)
    AddEntry(QString::fromUtf8(rule.Original), QString::fromUtf8(rule.Replacement));
  for (const char *name : kDefaultExclusions)
    AddExcludeCommand(QString::fromUtf8(name));
}

void TExtractArtistsListHandler::AddMissingEntries()
{
  for (const Rule &rule : kAlwaysPresentRules) {
    const QString original = QString::fromUtf8(rule.Original), replacement = QString::fromUtf8(rule.Replacement);
    // Both halves must match. If the user has "+" with "plus", the rule "+" with "and" is still
    // added, but behind it, so GetProperCommandString goes on answering "plus".
    if (!EntryExists(original, replacement))
      AddEntry(original, replacement);
  }
}

void TExtractArtistsListHandler::LoadFromFile(const QString &AFilename)
{
  // The defaults are written out and then read back like any other file, which is why the lists
  // are cleared again below. If this save raises, the defaults are already in memory.
  if (!QFileInfo::exists(AFilename)) {
    Clear();
    AddDefaultEntries();
    SaveToFile(AFilename);
  }
  Clear();
  const std::unique_ptr<xml::XmlDocument> doc = TMSXMLHelper::NewXMLDoc();
  const bool parsed = doc && doc->LoadOutsideFile(AFilename) && !doc->IsEmpty();
  // No document, a failed load and an empty document all end as a null root, so the one test below
  // chooses between the file's rules and the defaults.
  const xml::XmlNode root = parsed ? doc->DocumentElement() : xml::XmlNode();
  if (!root.IsNull() && root.HasAttribute(QStringLiteral("id")) &&
      root.Attribute(QStringLiteral("id")) == QLatin1String(kRootId)) {
    // A file without "items" or "exclude-items", or an item without a part, reads those as empty.
    const xml::XmlNode items = doc->SelectSingleNode(QStringLiteral("//items"));
    if (!items.IsNull())
      for (const xml::XmlNode &item : items.ChildElements())
        AddEntry(item.SelectSingleNode(QStringLiteral("./original")).Text(),
                 item.SelectSingleNode(QStringLiteral("./replacement")).Text());
    const xml::XmlNode excludes = doc->SelectSingleNode(QStringLiteral("//exclude-items"));
    if (!excludes.IsNull())
      for (const xml::XmlNode &exclude : excludes.ChildElements())
        AddExcludeCommand(exclude.Text());
  } else {
    // Has to come before the save at the end, which writes to this same name.
    PutAside(AFilename);
    AddDefaultEntries();
  }
  AddMissingEntries();
  // The lists are complete at this point, so an EFileError raised here leaves usable rules in
  // memory.
  SaveToFile(AFilename);
}

void TExtractArtistsListHandler::SaveToFile(const QString &AFilename) const
{
  QStringList lines;
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")
        << QStringLiteral("<xmldata id=\"%1\">").arg(QLatin1String(kRootId)) << QStringLiteral("<items>");
  // Every rule text must pass through Escaped: the final toLatin1 cannot represent characters
  // outside Latin-1 and would lose them.
  for (const auto &item : FList)
    lines << QStringLiteral("<item>") << QStringLiteral("<original>%1</original>").arg(Escaped(item.Original))
          << QStringLiteral("<replacement>%1</replacement>").arg(Escaped(item.Replacement))
          << QStringLiteral("</item>");
  lines << QStringLiteral("</items>") << QStringLiteral("<exclude-items>");
  for (const QString &exclude : FExcludeList)
    lines << QStringLiteral("<exclude-item>%1</exclude-item>").arg(Escaped(exclude));
  lines << QStringLiteral("</exclude-items>") << QStringLiteral("</xmldata>");

  // The escaped lines are plain ASCII, so the declared ISO-8859-1 holds.
  QDir().mkpath(QFileInfo(AFilename).absolutePath());
  try {
    ReplaceFileContent(AFilename, lines.join(QStringLiteral("\r\n")).toLatin1());
  } catch (const EFileReplaceError &e) {
    // Passes the failure on as the type that SaveToFile promises its callers, with the message
    // kept.
    throw EFileError(e.Message());
  }
}

} // namespace tavrin
