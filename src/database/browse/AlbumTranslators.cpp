/*
 * Translates between the display names of album fields and the values the program works with:
 * column keys for sort, grouping and active fields, enum values for visual ones. Constructors read
 * a section's names from the translation engine, and the lookups then pair the two sides by list
 * index alone. The static key checks use just the fixed key lists, so they need neither an object
 * nor loaded names.
 */
#include "database/browse/AlbumTranslators.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "database/browse/TranslatorLists.h"

#include <array>

namespace tavrin {

using translatorlists::At;
using translatorlists::IndexOf;

namespace {

// The order of the texts in each section must match the key list or enum table paired with it,
// since nothing else ties a name to its key.
const char *const kSortSection = "AlbumViewSortFields";
const char *const kGroupSection = "AlbumViewGroupFields";
const char *const kActiveSection = "AlbumActiveFields";
const char *const kVisualSection = "AlbumVisualFields";

// Texts 1 to the section's count: language file first, native file second, "<not found>" in neither.
QStringList SectionNames(const char *section)
{
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  const QString name = QLatin1String(section);
  QStringList names;
  const int n = tm.StringCount(name);
  // Texts are numbered from 1 and the list from 0, so text 7 lands at index 6; a count of 0 gives
  // an empty list.
  for (int i = 1; i <= n; ++i)
    names << tm.GetSectionString(name, i);
  return names;
}

QString Lines(const QStringList &names)
{
  QString out;
  for (const QString &n : names)
    out += n + QStringLiteral("\r\n");
  return out;
}

// Position of a visual field's display name, in section order.
const std::array<TAlbumBrowserVisualField, 12> kVisualByPosition = {
    avfAlbum,  avfArtist, avfAlbumSubtitle, avfLentOutTo, avfPartOfSeries, avfPublisher,
    avfRelYear, avfLength, avfTotalCDs,     avfTracks,    avfSize,         avfAddedDate};

} // namespace

TAlbumKeyTranslator::TAlbumKeyTranslator(const char *ASection, const QStringList &AKeys)
    : FFullNameList(SectionNames(ASection)), FShortNameList(AKeys)
{
}

// Reads the names afresh on each call, while an existing translator keeps those it read when
// built.
QString TAlbumKeyTranslator::NamedList(const char *ASection)
{
  return Lines(SectionNames(ASection));
}

QString TAlbumKeyTranslator::FindKey(const QStringList &AKeys, const QString &AText)
{
  // Returns the list's entry, not the caller's text: " TBLALBUMS.ADDEDDATE " gives
  // "tblAlbums.AddedDate". GetShort and GetTranslated do not trim.
  return At(AKeys, IndexOf(AKeys, AText.trimmed()));
}

QString TAlbumKeyTranslator::GetShort(const QString &AFullName) const
{
  return At(FShortNameList, IndexOf(FFullNameList, AFullName));
}

QString TAlbumKeyTranslator::GetTranslated(const QString &AName) const
{
  return At(FFullNameList, IndexOf(FShortNameList, AName));
}

const QStringList &TAlbumColumnTranslator::Keys()
{
  // Entry 7, tblAlbums.AvgRating, pairs with text 7 of the section; a key inserted in the middle
  // shifts every later pair.
  static const QStringList keys = {
      "tblAlbums.AlbumName",    "tblAlbums.AlbumArtist", "tblAlbums.AlbumSubtitle", "tblAlbums.LendOutTo",
      "tblAlbums.PartOfSeries", "tblAlbums.AlbumLabel",  "tblAlbums.AvgRating",     "tblAlbums.ReleaseType",
      "tblAlbums.ReleaseYear",  "tblAlbums.TotalCDs",    "tblAlbums.TotalItems",    "tblAlbums.TotalLength",
      "tblAlbums.TotalSize",    "tblAlbums.AddedDate"};
  return keys;
}

TAlbumColumnTranslator::TAlbumColumnTranslator() : TAlbumKeyTranslator(kSortSection, Keys()) {}

QString TAlbumColumnTranslator::GetNamedList()
{
  return NamedList(kSortSection);
}

const QStringList &TAlbumTableTranslator::Keys()
{
  // The library entry is an expression, not a column. TAlbumBrowserTemplateSQL::GetOrderByClause
  // recognises it by its beginning and builds the term for the engine, so the two must change
  // together.
  static const QStringList keys = {"tblAlbums.AddedDate",
                                   "tblAlbums.AlbumName",
                                   "tblAlbums.AlbumArtist",
                                   "tblDetail.bitrate",
                                   "tblDetail.genre",
                                   "tblAlbums.LendOutTo",
                                   "tblLibraries.LibraryName + '/' + tblVolumes.VolumeName",
                                   "tblDetail.Path",
                                   "tblAlbums.PartOfSeries",
                                   "tblAlbums.AlbumLabel",
                                   "tblAlbums.Releasetype",
                                   "tblAlbums.ReleaseYear",
                                   "tblAlbums.TotalItems",
                                   "tblDetail.Artist"};
  return keys;
}

TAlbumTableTranslator::TAlbumTableTranslator() : TAlbumKeyTranslator(kGroupSection, Keys()) {}

QString TAlbumTableTranslator::GetNamedList()
{
  return NamedList(kGroupSection);
}

const QStringList &TAlbumActiveFieldTranslator::Keys()
{
  static const QStringList keys = {"tblAlbums.AlbumArtist", "tblAlbums.AlbumName", "tblAlbums.PartOfSeries",
                                   "tblAlbums.LendOutTo", "tblAlbums.AlbumLabel"};
  return keys;
}

TAlbumActiveFieldTranslator::TAlbumActiveFieldTranslator() : TAlbumKeyTranslator(kActiveSection, Keys()) {}

QString TAlbumActiveFieldTranslator::GetNamedList()
{
  return NamedList(kActiveSection);
}

TAlbumVisualFieldTranslator::TAlbumVisualFieldTranslator() : FFullNameList(SectionNames(kVisualSection)) {}

QString TAlbumVisualFieldTranslator::GetNamedList()
{
  return Lines(SectionNames(kVisualSection));
}

TAlbumBrowserVisualField TAlbumVisualFieldTranslator::GetShort(const QString &AFullName) const
{
  // The section may hold more names than the table has entries, so both ends are checked. Index 6
  // gives avfRelYear, whose stored number is 9: position and enum value differ.
  const int i = IndexOf(FFullNameList, AFullName);
  return i >= 0 && size_t(i) < kVisualByPosition.size() ? kVisualByPosition[size_t(i)] : avfUndefined;
}

QString TAlbumVisualFieldTranslator::GetTranslated(TAlbumBrowserVisualField AValue) const
{
  for (size_t i = 0; i < kVisualByPosition.size(); ++i)
    if (kVisualByPosition[i] == AValue)
      return At(FFullNameList, int(i));
  return QString();
}

} // namespace tavrin
