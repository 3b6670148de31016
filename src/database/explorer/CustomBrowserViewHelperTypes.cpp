/*
 * Answers what the music explorer needs to know about a node type: its database column, the SQL
 * expression built on it, its display text, its icon, and whether it is a root or may serve as a
 * level below one. Two static tables hold the facts: kFields covers the types with a column and is
 * searched first, kNamed gives texts to roots and other types without one. FromSession gathers
 * settings, translation and custom field names into a TExplorerContext, which the text and SQL
 * methods then read. The type checks compare ranges of the enumeration, so they depend on its
 * order.
 */
#include "database/explorer/CustomBrowserViewHelper.h"

#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9Global.h"
#include "database/browse/SQLFunctions.h"

namespace tavrin {

namespace {

// Display text: a number of "QueryBuilderListFields" (F), of "Custom View" (V), a custom field name or fixed.
enum class TText : quint8 { None, F, V, Custom, Undefined };

// One type that has a column behind it. Rows may share a column: mltRecYear and mltRecYearDecade
// both read tblDetail.recyear and differ in the expression that getDBFieldNameForSQLQByNodeType
// builds around it.
struct TFieldRow
{
  TMusicLibraryType Type;
  const char *Column;
  TText Text;
  int Number;  // text number, or custom field 1..5
  // The type's general icon. GetIconForFieldByMLType repeats this number as its fallback for
  // release type (396), quality (397) and obscure (297), so a change in those rows has to be made
  // there as well.
  int Image;
};

// Stands in for a missing icon, both in rows without an image of their own and for types that have
// no row at all.
constexpr int kNoImage = 148;

// The field types: database column, display text and image.
const TFieldRow kFields[] = {
    {mltRating, "tblDetail.rating", TText::F, 1, 384},
    {mltPath, "tblDetail.path", TText::F, 2, 380},
    {mltFilename, "tblDetail.filename", TText::F, 3, kNoImage},
    {mltArtist, "tblArtists.ArtistName", TText::F, 4, 376},
    {mltTitle, "tblDetail.title", TText::F, 5, 387},
    {mltSubtitle, "tblDetail.subtitle", TText::F, 6, 387},
    {mltAlbum, "tblAlbums.AlbumName", TText::F, 7, 375},
    {mltRemix, "tblDetail.remix", TText::F, 8, kNoImage},
    {mltRecYear, "tblDetail.recyear", TText::F, 9, 385},
    {mltSongLength, "tblDetail.songlength", TText::F, 10, kNoImage},
    {mltFileSize, "tblDetail.filesize", TText::F, 11, kNoImage},
    {mltBPM, "tblDetail.bpm", TText::F, 12, kNoImage},
    {mltGenre, "tblDetail.genre", TText::F, 13, 381},
    {mltCurrentTrack, "tblDetail.current_track", TText::F, 14, kNoImage},
    {mltTotalTracks, "tblDetail.total_tracks", TText::F, 15, kNoImage},
    {mltCurrentCD, "tblDetail.current_cd", TText::F, 16, kNoImage},
    {mltTotalCDs, "tblDetail.total_cds", TText::F, 17, kNoImage},
    {mltIsVBR, "tblDetail.vbr_cbr", TText::F, 18, kNoImage},
    {mltBitrate, "tblDetail.bitrate", TText::F, 19, kNoImage},
    {mltFrequency, "tblDetail.frequency", TText::F, 20, kNoImage},
    {mltTempo, "tblDetail.tempo", TText::F, 21, 400},
    {mltMood, "tblDetail.mood", TText::F, 22, 394},
    {mltPreference, "tblDetail.preference", TText::F, 23, kNoImage},
    {mltSituation, "tblDetail.situation", TText::F, 24, 395},
    {mltComment, "tblDetail.comment", TText::F, 26, kNoImage},
    {mltComposer, "tblDetail.composer", TText::F, 27, kNoImage},
    {mltCopyright, "tblDetail.copyright", TText::F, 28, kNoImage},
    {mltEncodedBy, "tblDetail.encoded_by", TText::F, 29, kNoImage},
    {mltProduced, "tblDetail.produced", TText::F, 30, kNoImage},
    {mltPublisher, "tblDetail.publisher", TText::F, 31, 399},
    {mltRelYear, "tblDetail.relyear", TText::F, 32, 386},
    {mltLyricist, "tblDetail.lyricist", TText::F, 33, kNoImage},
    {mltAlbumSubtitle, "tblDetail.AlbumSubtitle", TText::F, 34, kNoImage},
    {mltLanguage, "tblDetail.lang", TText::F, 35, kNoImage},
    {mltOriginalArtist, "tblDetail.org_artist", TText::F, 36, 376},
    {mltOriginalTitle, "tblDetail.org_title", TText::F, 37, 387},
    {mltOriginalLyricist, "tblDetail.org_lyricist", TText::F, 38, kNoImage},
    {mltOriginalYear, "tblDetail.orgyear", TText::F, 39, 386},
    {mltBandOrchestra, "tblDetail.band_orch", TText::F, 40, kNoImage},
    {mltConductor, "tblDetail.conductor", TText::F, 41, kNoImage},
    {mltReleaseType, "tblDetail.releasetype", TText::F, 42, 396},
    {mltPartOfSeries, "tblDetail.partofseries", TText::F, 43, 398},
    {mltAlbumArtist, "tblAlbums.AlbumArtist", TText::F, 44, 376},
    {mltQuality, "tblDetail.quality", TText::F, 45, 397},
    {mltLibrary, "tblLibraries.LibraryName", TText::F, 46, kNoImage},
    {mltVolume, "tblVolumes.VolumeName", TText::F, 47, kNoImage},
    {mltGrouping, "tblDetail.grouping", TText::F, 50, kNoImage},
    {mltCatalogNumber, "tblDetail.catalog_id", TText::F, 51, kNoImage},
    {mltAlbumRating, "tblAlbums.AvgRating", TText::F, 52, 384},
    {mltISRC, "tblDetail.ISRC", TText::F, 53, kNoImage},
    {mltMedia, "tblDetail.Media", TText::F, 57, kNoImage},
    {mltSoftwareSetting, "tblDetail.Software_Settings", TText::F, 58, kNoImage},
    {mltItemType, "tblDetail.ItemType", TText::F, 59, kNoImage},
    {mltPlayCounter, "tblDetail.PlayCounter", TText::F, 60, kNoImage},
    {mltAddedDate, "tblDetail.AddedDate", TText::F, 61, kNoImage},
    {mltLastPlayed, "tblDetail.LastPlayed", TText::F, 62, kNoImage},
    {mltCountry, "tblCountries.CountryName", TText::F, 66, kNoImage},
    {mltArtistFirstLetter, "tblArtists.ArtistName", TText::V, 94, 376},
    {mltAlbumFirstLetter, "tblAlbums.AlbumName", TText::V, 95, 375},
    {mltTitleFirstLetter, "tblDetail.title", TText::V, 96, 387},
    {mltGenreCategory, "tblGenreCategories.genre_style_name", TText::F, 64, 381},
    {mltGenreStyle, "tblGenreStyles.genre_style_name", TText::F, 65, 381},
    {mltRecYearDecade, "tblDetail.recyear", TText::V, 97, 385},
    {mltRelYearDecade, "tblDetail.relyear", TText::V, 98, 386},
    {mltObscure, "tblDetail.Obscure", TText::F, 74, 297},
    {mltCustom1, "tblDetail.Custom1", TText::Custom, 1, kNoImage},
    {mltCustom2, "tblDetail.Custom2", TText::Custom, 2, kNoImage},
    {mltCustom3, "tblDetail.Custom3", TText::Custom, 3, kNoImage},
    {mltCustom4, "tblDetail.Custom4", TText::Custom, 4, kNoImage},
    {mltCustom5, "tblDetail.Custom5", TText::Custom, 5, kNoImage},
    {mltHasLyrics, "tblDetail.haslyrics", TText::F, 81, kNoImage},
    {mltHasPictures, "tblDetail.pics", TText::F, 78, kNoImage},
    {mltAlbumArtistFirstLetter, "tblAlbums.AlbumArtist", TText::V, 115, 376},
    {mltFavouriteTracksFirstLetter, "tblDetail.title", TText::Undefined, 0, 387},
    {mltFavouriteArtistsItem, "tblArtists.ArtistName", TText::Undefined, 0, 376},
    {mltFavouriteAlbumsItem, "tblAlbums.AlbumName", TText::Undefined, 0, 375},
};

// Display texts of the roots and the other named types; " 1" to " 5" follow the user-defined roots' text.
struct TNamedRow
{
  TMusicLibraryType Type;
  TText Text;
  int Number;
  // Put behind the translated text untranslated and as it stands, so it carries its own leading
  // space.
  const char *Suffix;
};

// mltFileBrowserRoot has no row because its text comes from the session. A type that also had a
// row in kFields would not be looked up here, since GetFieldNameByNodeType tries that table first.
const TNamedRow kNamed[] = {
    {mltNone, TText::V, 92, ""},
    {mltCategory, TText::V, 93, ""},
    {mltMyComputerRoot, TText::V, 100, ""},
    {mltArtistRoot, TText::V, 1, ""},
    {mltAlbumRoot, TText::V, 2, ""},
    {mltTitleRoot, TText::V, 52, ""},
    {mltGenreRoot, TText::V, 3, ""},
    {mltRecYearRoot, TText::F, 9, ""},
    {mltRelYearRoot, TText::F, 32, ""},
    {mltRatingRoot, TText::V, 5, ""},
    {mltMoodRoot, TText::V, 11, ""},
    {mltSituationRoot, TText::V, 12, ""},
    {mltReleaseTypeRoot, TText::V, 18, ""},
    {mltFileDateRoot, TText::V, 9, ""},
    {mltQualityRoot, TText::V, 30, ""},
    {mltSeriesRoot, TText::V, 42, ""},
    {mltGroupingRoot, TText::V, 47, ""},
    {mltUserDefinedRoot, TText::V, 99, " 1"},
    {mltUserCategoriesRoot, TText::V, 49, ""},
    {mltLibraryVolumeRoot, TText::V, 7, ""},
    {mltPlayingHistoryRoot, TText::V, 53, ""},
    {mltDuplicatesRoot, TText::V, 29, ""},
    {mltUntaggedItemsRoot, TText::V, 46, ""},
    {mltUnavailableItemsRoot, TText::V, 48, ""},
    {mltPublishersRoot, TText::V, 54, ""},
    {mltArtistRelationsRoot, TText::V, 55, ""},
    {mltEntireLibrary, TText::V, 107, ""},
    {mltAddedDateRoot, TText::F, 61, ""},
    {mltDevicesRoot, TText::V, 108, ""},
    {mltUserDefinedRoot2, TText::V, 99, " 2"},
    {mltUserDefinedRoot3, TText::V, 99, " 3"},
    {mltUserDefinedRoot4, TText::V, 99, " 4"},
    {mltUserDefinedRoot5, TText::V, 99, " 5"},
    {mltFavouriteRoot, TText::V, 109, ""},
    {mltAlbumArtistRoot, TText::V, 114, ""},
    {mltFavouriteTracksRoot, TText::V, 110, ""},
    {mltFavouriteAlbumsRoot, TText::V, 112, ""},
    {mltFavouriteArtistsRoot, TText::V, 111, ""},
};

// Searches the table from the top and returns null for a type without a column, which callers must
// check. The pointer leads into the static table, so it stays valid and is not to be deleted.
const TFieldRow *FieldRow(TMusicLibraryType type)
{
  for (const TFieldRow &row : kFields)
    if (row.Type == type)
      return &row;
  return nullptr;
}

// Turns the text kind and number of a table row into the words to show. Kind decides how number is
// read: as an entry of one of two translation sections or as a custom field counted from 1.
QString Text(const TExplorerContext &context, TText kind, int number)
{
  // A context that was not filled by FromSession may have no translation engine; the program-wide
  // one then takes its place.
  const TTavrinTranslationEngine &tr =
      context.Translation ? *context.Translation : TTavrinTranslationEngine::GetInstance();
  switch (kind) {
  case TText::F:
    return tr.GetSectionString(QStringLiteral("QueryBuilderListFields"), number);
  case TText::V:
    return tr.CustomViewString(number);
  case TText::Custom:
    // Custom fields count from 1 and the list from 0, so mltCustom3 reads index 2. The size check
    // yields an empty text when no session has filled the names.
    return number - 1 < context.CustomFieldNames.size() ? context.CustomFieldNames.at(number - 1) : QString();
  case TText::Undefined:
    return QStringLiteral("undefined");
  case TText::None:
    break;
  }
  return {};
}

// Both ends count as inside. Plain int arguments accept enumeration values as well as raw numbers
// such as an AID.
bool Between(int v, int low, int high)
{
  return v >= low && v <= high;
}

} // namespace

// Takes a snapshot: a setting changed later does not reach a context already made. The context
// keeps the two pointers it is given, so the objects behind them must live as long as it is used.
TExplorerContext TExplorerContext::FromSession(TAdoConnection *connection, const TQueryFieldDataController *fields)
{
  TExplorerContext c;
  c.Engine = TDatabaseConnection::ConnectionType();
  c.Connection = connection;
  c.Fields = fields;
  c.Translation = &TTavrinTranslationEngine::GetInstance();
  // Without a session the sort settings, DateDiff and custom names keep the defaults of a new
  // TExplorerContext; the rest is filled regardless.
  if (const TTavrinSession *s = TTavrinSession::GetInstance()) {
    c.UseSortOrder = s->UseSortOrder();
    c.SortOrderDisplaySortValue = s->SortOrderDisplaySortValue();
    c.DateDiff = s->DateDiff();
    // The order matters, since Text finds the name of custom field n at index n - 1.
    c.CustomFieldNames = {s->CustField1(), s->CustField2(), s->CustField3(), s->CustField4(), s->CustField5()};
  }
  c.VariousArtists = Glo()->VariousArtists();
  return c;
}

// A ContentListOf function set in the context replaces the stored settings. Its list is returned
// as it comes, while the list from LoadMLTypeListForRootNode has been filtered to editable types.
TIntegerList TExplorerContext::ContentList(TMusicLibraryType root) const
{
  TIntegerList list;
  if (ContentListOf)
    list = ContentListOf(root);
  else
    TCustomBrowserViewHelper::LoadMLTypeListForRootNode(root, list);
  return list;
}

// Builds the path of a folder node from the display names along its chain, unless the context
// brings its own FolderPathOf.
QString TExplorerContext::FolderPath(const TMusicLibraryChain &chain) const
{
  if (FolderPathOf)
    return FolderPathOf(chain);
  QString path;
  // Level 0 is the top-level node and not part of the path. A chain of root, "/", "home", "music"
  // gives "/", then "/home", then "/home/music": the slash is added only where the path does not
  // already end in one. An empty chain or a lone root gives an empty path.
  for (int level = 1; level < chain.size(); ++level) {
    if (level == 1)
      path = chain.at(level).DisplayName;
    else
      path += (path.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + chain.at(level).DisplayName;
  }
  return path;
}

// The first range runs over the unbroken block of roots in the enumeration; the others were placed
// outside it and are tested separately. mltSelectionRoot and the roots for favourite tracks,
// albums and artists do not count, so getMLRootNodeType walks past them to an ancestor.
bool TCustomBrowserViewHelper::IsMLRootNodeType(TMusicLibraryType t)
{
  return Between(t, mltMyComputerRoot, mltFileBrowserRoot) || t == mltEntireLibrary || t == mltAddedDateRoot ||
         t == mltDevicesRoot || Between(t, mltUserDefinedRoot2, mltAlbumArtistRoot);
}

// A narrower choice than IsMLRootNodeType. The gap between the first two ranges leaves out
// mltFileDateRoot, which lies between mltReleaseTypeRoot and mltQualityRoot.
bool TCustomBrowserViewHelper::CanCustomizeRoot(TMusicLibraryType t)
{
  return Between(t, mltArtistRoot, mltReleaseTypeRoot) || Between(t, mltQualityRoot, mltUserDefinedRoot) ||
         t == mltLibraryVolumeRoot || t == mltPublishersRoot || Between(t, mltUserDefinedRoot2, mltUserDefinedRoot5) ||
         t == mltAlbumArtistRoot;
}

// Walks from the node up towards the top level, so with nested roots the nearest one wins. The
// node itself is tested too, and mltNone means that the chain, perhaps empty, holds no root.
TMusicLibraryType TCustomBrowserViewHelper::getMLRootNodeType(const TMusicLibraryChain &chain)
{
  for (auto it = chain.crbegin(); it != chain.crend(); ++it)
    if (IsMLRootNodeType(it->NodeType))
      return it->NodeType;
  return mltNone;
}

// Takes an int because it also judges raw numbers from stored lists. Each type accepted here has a
// row in kFields and thus a column; keep it so when a range grows. mltPath, mltFilename and the
// three favourite types have a column but are refused, and mltCategory falls between two ranges.
bool TCustomBrowserViewHelper::IsEditableNodeType(int t)
{
  return t == mltRating || Between(t, mltArtist, mltCountry) || Between(t, mltArtistFirstLetter, mltRelYearDecade) ||
         Between(t, mltObscure, mltCustom5) || t == mltHasLyrics || t == mltHasPictures ||
         t == mltAlbumArtistFirstLetter;
}

// Replaces the content of AList with the stored levels of a root, in their stored order and
// without the types that IsEditableNodeType refuses.
void TCustomBrowserViewHelper::LoadMLTypeListForRootNode(TMusicLibraryType ANodeType, TIntegerList &AList)
{
  TIntegerList stored;
  {
    TRegTavrin reg;
    reg.GetMusicLibraryNodeContents(ANodeType, stored);
  }
  // A level without a column would give a condition without a left side: such types are skipped like text.
  AList.Clear();
  for (int i = 0; i < stored.Count(); ++i)
    if (IsEditableNodeType(stored[i]))
      AList.Add(stored[i]);
}

// Collects the editable types not yet in AList, in the order of the enumeration. AResult is not
// cleared first, so the caller passes an empty list unless it wants them appended.
void TCustomBrowserViewHelper::GetEditableNodesList(const TIntegerList &AList, TIntegerList &AResult)
{
  for (int t = 0; t < kMusicLibraryTypeCount; ++t)
    if (IsEditableNodeType(t) && AList.IndexOf(t) < 0)
      AResult.Add(t);
}

// An empty string means the type has no column and cannot be used in a condition.
QString TCustomBrowserViewHelper::getDBFieldNameByNodeType(TMusicLibraryType t)
{
  const TFieldRow *row = FieldRow(t);
  return row ? QString::fromLatin1(row->Column) : QString();
}

// Works in two steps: first the column may give way to its sort-order counterpart, then
// first-letter and decade types wrap the result. With sort order on, mltArtistFirstLetter thus
// takes the first character of tblArtists.ArtistSortOrder.
QString TCustomBrowserViewHelper::getDBFieldNameForSQLQByNodeType(const TExplorerContext &AContext,
                                                                  TMusicLibraryType t, const QString &AFieldName)
{
  QString e = AFieldName;
  if (AContext.UseSortOrder) {
    switch (t) {
    case mltArtist:
    case mltArtistFirstLetter:
    case mltFavouriteArtistsItem:
      e = QStringLiteral("tblArtists.ArtistSortOrder");
      break;
    case mltTitle:
    case mltTitleFirstLetter:
    case mltFavouriteTracksFirstLetter:
      // Appended to the caller's field name, unlike the other cases, which replace it:
      // tblDetail.title becomes tblDetail.titlesortorder. AFieldName must therefore end in the
      // title column.
      e += QStringLiteral("sortorder");
      break;
    case mltAlbum:
    case mltAlbumFirstLetter:
    case mltFavouriteAlbumsItem:
      e = QStringLiteral("tblAlbums.AlbumSortOrder");
      break;
    case mltAlbumArtist:
    case mltAlbumArtistFirstLetter:
      e = QStringLiteral("tblAlbums.ArtistSortOrder");
      break;
    default:
      break;
    }
  }
  switch (t) {
  case mltArtistFirstLetter:
  case mltAlbumFirstLetter:
  case mltTitleFirstLetter:
  case mltAlbumArtistFirstLetter:
  case mltFavouriteTracksFirstLetter:
    return sqlfunctions::FirstCharacter(AContext.Engine, e);
  // The remainder is subtracted because engines divide differently. For 1987, one with
  // whole-number division computes 198 - 0 and one with fractions 198.7 - 0.7, and both arrive at
  // 198.
  case mltRecYearDecade:
  case mltRelYearDecade:
    // Whole-number division on every engine: 1987 gives 198.
    return QStringLiteral("((%1/10) - ((%1 %2 10)/10))").arg(e, QStringLiteral("%"));
  default:
    return e;
  }
}

// Looks in kFields, then at the file browser root, then in kNamed. A type found nowhere, such as
// mltFileDateYear, shows as "undefined".
QString TCustomBrowserViewHelper::GetFieldNameByNodeType(const TExplorerContext &AContext, TMusicLibraryType t)
{
  if (const TFieldRow *row = FieldRow(t))
    return Text(AContext, row->Text, row->Number);
  if (t == mltFileBrowserRoot) {
    const TTavrinSession *s = TTavrinSession::GetInstance();
    return s ? s->MyComputerName() : QString();
  }
  for (const TNamedRow &row : kNamed)
    if (row.Type == t)
      return Text(AContext, row.Text, row.Number) + QLatin1String(row.Suffix);
  return QStringLiteral("undefined");
}

// AID is the value of the node, and only the types with a case of their own look at it; the others
// take the image of their row.
int TCustomBrowserViewHelper::GetIconForFieldByMLType(TMusicLibraryType t, int AID)
{
  switch (t) {
  case mltReleaseType: {
    // Indexed directly by AID, so the range check must match the number of entries, here 15 for 0
    // to 14.
    static const int images[] = {155, 33, 34, 35, 101, 102, 103, 111, 126, 227, 228, 299, 300, 349, 350};
    return Between(AID, 0, 14) ? images[AID] : 396;
  }
  case mltQuality:
    // Quality 1 to 5 gives images 121 to 125; 0 or an unknown value gets the general one.
    return Between(AID, 1, 5) ? 120 + AID : 397;
  case mltItemType: {
    static const int images[] = {422, 420, 421, 418, kNoImage, 423, 424, 427, 160, 417, kNoImage, 425, 426};
    return Between(AID, 0, 12) ? images[AID] : kNoImage;
  }
  case mltObscure: {
    // Only exact values match: 51 gives image 2 and 255 gives image 10, while 52 falls through to
    // 297.
    static const int steps[] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
    for (int i = 0; i < 11; ++i)
      if (steps[i] == AID)
        return i;
    return 297;
  }
  default: {
    const TFieldRow *row = FieldRow(t);
    return row ? row->Image : kNoImage;
  }
  }
}

} // namespace tavrin
