/*
 * Turns ids, display names and database fields of track-list columns into each other for one
 * column set. kRows fixes the position of every column, and Membership reads from a row's letters
 * whether a set takes it and with which parts. The constructor walks the positions twice in the
 * same order, first for names, then for ids and fields, so that one index serves all three lists.
 * The getters search one list and read another at the index found. GetNamedList needs no
 * translator and picks its names by its own rules.
 */
#include "database/browse/ColumnTranslator.h"

#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/browse/TranslatorLists.h"

#include <array>
#include <cstring>

namespace tavrin {

using translatorlists::At;
using translatorlists::IndexOf;

namespace {

// Both language files are searched for this section. Its strings are numbered like the rows of
// kRows, so a row put in the middle shifts the names of all rows after it.
const char *const kSection = "AFEDBEColumns";

struct TColumnRow
{
  const char *Id;
  // Letters of the sets taking the position: F D A G I E; "e": set E lists the name with an empty id;
  // "i": set I lists the name without an id.
  const char *Sets;
  const char *Field;  // sets D, A and G; empty: no SQL sort
};

// The column data with two exceptions for single sets. Both have defaults, so a plain row gives
// just the inner braces; puid writes a nullptr to reach the flag.
struct TRow
{
  TColumnRow Row;
  const char *DataEnterId = nullptr;  // where the data-entry set spells the id differently
  bool NoAlbumField = false;          // the album-details set gives the id no field
};

// One row per position, in position order.
const std::array<TRow, TColumnTranslator::kColumnCount> kRows = {{
    {{"cn_path", "FDAGE", "tblDetail.Path"}},
    {{"cn_filename", "FDAGE", "tblDetail.filename"}},
    {{"cn_artist", "FDAGIE", "tblDetail.artist"}},
    {{"cn_album", "FDAGIE", "tblDetail.album"}},
    {{"cn_title", "FDAGIE", "tblDetail.title"}},
    {{"cn_genre", "FDAGIE", "tblDetail.genre"}},
    {{"cn_recyear", "FDAGE", "tblDetail.recyear"}},
    {{"cn_track", "FDAGIE", "tblDetail.current_track"}},
    {{"cn_comment", "FDAGIE", "tblDetail.comment"}},
    {{"cn_bandorch", "FDAGE", "tblDetail.band_orch"}},
    {{"cn_bitrate", "FDAGIE", "tblDetail.bitrate"}},
    {{"cn_bpm", "FDAGIE", "tblDetail.bpm"}},
    {{"cn_cd", "FDAGIE", "tblDetail.current_cd"}},
    {{"cn_channels", "FE", ""}},
    {{"cn_composer", "FDAGIE", "tblDetail.composer"}},
    {{"cn_conductor", "FDAGE", "tblDetail.conductor"}},
    {{"cn_copyright", "FDAGE", "tblDetail.copyright"}},
    {{"cn_enctype", "FDAGE", "tblDetail.vbr_cbr"}},
    {{"cn_encodedby", "FDAGE", "tblDetail.encoded_by"}},
    {{"cn_encoder", "FDAE", ""}},
    {{"cn_featuredartist", "FDAE", ""}},
    {{"cn_filedate", "FDAGE", "tblDetail.file_timestamp"}},
    {{"cn_format", "FDAGIE", "tblDetail.itemtype"}},
    {{"cn_frequency", "FDAGE", "tblDetail.frequency"}},
    {{"cn_language", "FDAGE", "tblDetail.lang"}},
    {{"cn_length", "FDAGIE", "tblDetail.songlength"}},
    {{"cn_lyricist", "FDAGE", "tblDetail.lyricist"}},
    {{"cn_media", "FDAGE", "tblDetail.media"}},
    {{"cn_mixedcd", "DAE", ""}},
    {{"cn_mood", "FDAGE", "tblDetail.mood"}},
    {{"cn_orgartist", "FDAGE", "tblDetail.org_artist"}},
    {{"cn_orglyricist", "FDAGE", "tblDetail.org_lyricist"}},
    {{"cn_orgtitle", "FDAGE", "tblDetail.org_title"}},
    {{"cn_orgyear", "FDAGE", "tblDetail.orgyear"}},
    {{"cn_numpics", "FDAE", "tblDetail.pics"}},
    {{"cn_preference", "FDAGE", "tblDetail.preference"}},
    {{"cn_produced", "FDAGE", "tblDetail.produced"}},
    {{"cn_publisher", "FDAGE", "tblDetail.publisher"}},
    {{"cn_rating", "FDAGIE", "tblDetail.rating"}},
    {{"cn_relyear", "FDAGIE", "tblDetail.relyear"}},
    {{"cn_remix", "FDAGE", "tblDetail.remix"}},
    {{"cn_albumsubtitle", "FDAGE", "tblDetail.albumsubtitle"}},
    {{"cn_situation", "FDAGE", "tblDetail.situation"}},
    {{"cn_size", "FDAGIE", "tblDetail.filesize"}},
    {{"cn_softwaresettings", "FDAGE", "tblDetail.software_settings"}},
    {{"cn_subtitle", "FDAGE", "tblDetail.subtitle"}},
    {{"cn_tags", "FDAE", "tblDetail.tags"}},
    {{"cn_tempo", "FDAGE", "tblDetail.tempo"}},
    {{"cn_studio", "FDAGE", ""}},
    {{"cn_volume", "DAGE", "tblVolumes.VolumeName"}},
    {{"cn_library", "DAGE", "tblLibraries.LibraryName"}},
    {{"Encoding Date", "FDAE", ""}},
    {{"cn_file_owner", "FDAGE", "tblDetail.FileOwner"}},
    {{"Org. Filename", "FDAE", ""}},
    {{"cn_releasetype", "FDAGE", "tblDetail.releasetype"}},
    {{"cn_albumid", "E", ""}},
    {{"cn_quality", "FDAGE", "tblDetail.quality"}},
    {{"cn_tagtime", "FE", ""}},
    {{"cn_enctime", "FDAE", ""}},
    {{"cn_partofseries", "FDAGE", "tblDetail.partofseries"}},
    {{"cn_playlist_id", "E", ""}},
    {{"cn_order_id", "E", ""}},
    {{"cn_playcounter", "DAGIE", "tblDetail.playcounter"}},
    {{"cn_lastplayed", "DAGIE", "tblDetail.lastplayed"}},
    {{"cn_albumartist", "FDAGIE", "tblDetail.albumartist"}},
    {{"cn_albumsortorder", "FDAGE", "tblDetail.albumsortorder"}},
    {{"cn_artistsortorder", "FDAGE", "tblDetail.artistsortorder"}},
    {{"cn_titlesortorder", "FDAGE", "tblDetail.titlesortorder"}},
    {{"cn_iscover", "FDAE", ""}},
    {{"cn_indexedInDatabase", "E", ""}},
    {{"cn_Grouping", "FDAGE", "tblDetail.Grouping"}},
    {{"cn_CatalogID", "FDAGE", "tblDetail.catalog_id"}},
    {{"cn_ISRC", "FDAGE", "tblDetail.ISRC"}},
    {{"cn_currenttrack", "E", ""}},
    {{"cn_totaltracks", "E", ""}},
    {{"cn_currentcd", "E", ""}},
    {{"cn_totalcds", "E", ""}},
    {{"cn_Obscure", "FDAGE", "tblDetail.Obscure"}, "cn_obscure"},
    {{"cn_albumartistsortorder", "E", ""}},
    {{"cn_addeddate", "DAGe", "tblDetail.AddedDate"}},
    {{"cn_trackgain", "FDAe", "tblDetail.track_gain"}},
    {{"cn_albumgain", "FDAe", "tblDetail.album_gain"}},
    {{"cn_custom1", "FDAGE", "tblDetail.custom1"}},
    {{"cn_custom2", "FDAGE", "tblDetail.custom2"}},
    {{"cn_custom3", "FDAGE", "tblDetail.custom3"}},
    {{"cn_custom4", "FDAGE", "tblDetail.custom4"}},
    {{"cn_custom5", "FDAGE", "tblDetail.custom5"}},
    {{"cn_albumart", "Ae", ""}},
    {{"cn_albuminfo", "Ae", ""}},
    {{"cn_synchronized", "Ie", ""}},
    {{"cn_haslyrics", "FDAe", "tblDetail.haslyrics"}},
    {{"cn_lyricstesm", "E", ""}},
    {{"cn_multiplecomments", "E", ""}},
    {{"cn_attachedpics", "E", ""}},
    {{"cn_biography", "E", ""}},
    {{"cn_tesmipl", "E", ""}},
    {{"cn_tesmmcl", "E", ""}},
    {{"puid", "FDAiE", "tblDetail.puid"}, nullptr, true},
    {{"cn_template", "iE", ""}},
}};

// Gives 0 for a type without a column set, which leaves the constructor's lists and GetNamedList's
// text empty.
char SetLetter(TTranslationColumnType type)
{
  switch (type) {
  case ttctAFE: return 'F';
  case ttctDBE: return 'D';
  case ttctDataEnterFrame: return 'E';
  case ttctAlbumDetails: return 'A';
  case ttctIPod: return 'I';
  case ttctTrackDetailsGrouping: return 'G';
  default: return 0;
  }
}

// 'Y': the set lists name and id; 'e': name and an empty id; 'i': the name alone; 0: not in the set.
char Membership(TTranslationColumnType type, int position)
{
  const char letter = SetLetter(type);
  // strchr also finds a string's closing zero, so a letter of 0 would count as a member of every
  // row.
  if (!letter)
    return 0;
  const char *sets = kRows[size_t(position)].Row.Sets;
  if (std::strchr(sets, letter))
    return 'Y';
  // For cn_addeddate with "DAGe" the data-entry set finds no 'E', then finds 'e' and returns it;
  // the iPod set finds neither 'I' nor 'i' and returns 0.
  const char lower = char(letter - 'A' + 'a');
  return std::strchr(sets, lower) ? lower : 0;
}

// For the other sets FDatabaseFieldList stays empty and GetDatabaseField gives an empty text, even
// where the row names a field.
bool HasFields(TTranslationColumnType type)
{
  return type == ttctDBE || type == ttctAlbumDetails || type == ttctTrackDetailsGrouping;
}

// Index k belongs to position kFirstCustomColumn + k: index 2 is position 84, cn_custom3. An empty
// name still holds its place.
QStringList CustomFieldNames()
{
  const TTavrinSession *s = TTavrinSession::GetInstance();
  return {s->CustField1(), s->CustField2(), s->CustField3(), s->CustField4(), s->CustField5()};
}

// The number of positions the language files name: the larger section, so that a partial translation still
// names every column (missing texts come from the native file).
int NamedPositions(const TTavrinTranslationEngine &tm)
{
  const QString section = QLatin1String(kSection);
  const int n = std::max(tm.StringCount(section), tm.StringCountNative(section));
  // The cap keeps positions inside kRows: sections of 90 and 120 strings give 99, sections of 90
  // and 95 give 95.
  return std::min(n, TColumnTranslator::kColumnCount);
}

const TRTStringProperty *SectionString(const TRTTranslationManager &file, int position)
{
  const TRTStringCategory *c = file.StringsCollection.FindCategory(QLatin1String(kSection));
  // String numbers start at 1, so position 0 asks for string 1. Null means the section or the
  // string is absent, and the callers test for it.
  return c ? c->FindStringByIndex(position + 1) : nullptr;
}

QString NativeText(const TTavrinTranslationEngine &tm, int position)
{
  const TRTStringProperty *s = SectionString(tm.NativeManager(), position);
  return s ? s->Value : QString();
}

// Display name p + 1 of the section: language file first, native file second, empty when neither has it.
QString ColumnText(const TTavrinTranslationEngine &tm, int position)
{
  if (const TRTStringProperty *s = SectionString(tm.LanguageManager(), position))
    return s->Value;
  return NativeText(tm, position);
}

} // namespace

// Names run to NamedPositions, ids and fields to kColumnCount. With short language files the name
// list ends early, and GetTranslated gives an empty text for the ids beyond it.
TColumnTranslator::TColumnTranslator(TTranslationColumnType AType) : FTranslationType(AType)
{
  if (!SetLetter(AType))
    return;
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  const QStringList custom = CustomFieldNames();
  const int n = NamedPositions(tm);
  for (int p = 0; p < n; ++p) {
    if (!Membership(AType, p))
      continue;
    // Custom columns are known here by position, not by text. The 5 must match the number of names
    // from CustomFieldNames, as the index relies on it.
    if (p >= kFirstCustomColumn && p < kFirstCustomColumn + 5)
      FFullNameList << custom[p - kFirstCustomColumn];
    else
      FFullNameList << ColumnText(tm, p);
  }
  // Ids and fields whatever the language files hold, so that stored ids still find their fields.
  for (int p = 0; p < kColumnCount; ++p) {
    const char m = Membership(AType, p);
    // An 'i' row has a name but no id. In the iPod set these are positions 97 and 98, the last it
    // takes, so nothing shifts; ahead of a row with an id, it would pair later ids with wrong
    // names.
    if (!m || m == 'i')
      continue;
    const TRow &row = kRows[size_t(p)];
    if (m == 'e')
      FShortNameList << QString();
    else if (AType == ttctDataEnterFrame && row.DataEnterId)
      FShortNameList << QLatin1String(row.DataEnterId);
    else
      FShortNameList << QLatin1String(row.Row.Id);
    // Empty fields are added too, to hold their index. Leaving out puid shortens the album-details
    // field list by one, which shifts nothing because puid is the last position of that set; a
    // later column with the letter A would have its field found under puid's index.
    if (HasFields(AType) && !(AType == ttctAlbumDetails && row.NoAlbumField))
      FDatabaseFieldList << QLatin1String(row.Row.Field);
  }
}

// A column without a text still gets its line, so line numbers match the indexes of FullNames as
// long as no name holds a line break.
QString TColumnTranslator::GetNamedList(TTranslationColumnType AType)
{
  if (!SetLetter(AType))
    return QString();
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  const QStringList custom = CustomFieldNames();
  const int n = NamedPositions(tm);
  QString out;
  for (int p = 0; p < n; ++p) {
    if (!Membership(AType, p))
      continue;
    QString name;
    if (AType == ttctIPod) {
      // This set takes the native text alone, so its names do not follow the language.
      name = NativeText(tm, p);
    } else if (AType == ttctDataEnterFrame) {
      // Custom columns keep the file's text here, while the constructor puts in the user's names.
      name = ColumnText(tm, p);
    } else {
      // The native file marks the custom columns; their names are the user's.
      const QString native = NativeText(tm, p);
      // An index into custom, with -1 for an ordinary column: the native text "Custom 2" gives 1
      // and so custom[1].
      int custom1 = -1;
      for (int k = 0; k < 5; ++k)
        if (native == QStringLiteral("Custom %1").arg(k + 1))
          custom1 = k;
      name = custom1 >= 0 ? custom[custom1] : ColumnText(tm, p);
    }
    out += name + QStringLiteral("\r\n");
  }
  return out;
}

// Custom names are tried first and with exact case, so one equal to a built-in name wins over it;
// the lookup after them ignores case. If custom fields 2 and 4 share a name, the answer is
// cn_custom2.
QString TColumnTranslator::GetShort(const QString &AFullName) const
{
  // A custom field's name means that column in every set. An unnamed custom field matches nothing: an empty
  // choice must not turn into a custom column.
  const QStringList custom = CustomFieldNames();
  for (int k = 0; k < custom.size(); ++k)
    if (!custom[k].isEmpty() && AFullName == custom[k])
      return QStringLiteral("cn_custom%1").arg(k + 1);
  return At(FShortNameList, IndexOf(FFullNameList, AFullName));
}

QString TColumnTranslator::GetTranslated(const QString &AName) const
{
  return At(FFullNameList, IndexOf(FShortNameList, AName));
}

QString TColumnTranslator::GetDatabaseField(const QString &AName) const
{
  return At(FDatabaseFieldList, IndexOf(FShortNameList, AName));
}

} // namespace tavrin
