/*
 * Builds the list of database fields a query or filter can use, each with a translated caption, a
 * data type and a column name. Build turns the fixed catalogue rows into field objects through
 * AddField and sorts them by caption, after which the find methods translate names into positions
 * in that sorted list. A position depends on the list type, the language and the custom names, so
 * it holds only for the controller that gave it. CatalogueColumn works on the fixed rows alone and
 * needs no controller.
 */
#include "database/QueryFieldDataController.h"

#include "foundation/IntegerList.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"

#include <algorithm>

namespace tavrin {

namespace {

// Caption: a number of the "QueryBuilderListFields" section, or one of these.
constexpr int kNoCaption = 0;
constexpr int kCustom1 = -1;  // -1 .. -5: the user's custom field names
constexpr int kFixed = -10;   // the fixed text of the row

// The rows are filled by position, so the order of these members must match the initialisers
// below.
struct TCatalogueRow
{
  // A positive number asks the translation engine for the text; zero leaves the caption empty, and
  // negative numbers are the special cases above.
  int Caption;
  const char *Fixed;
  TQueryDataType Kind;
  const char *Column;
  // False keeps the field out of the numbering of FindFilterIndexByDatabaseName.
  bool Filter;
  bool Subtracks;
  // The row is left out of every list type but qltQueryBuilder, as with the two brackets.
  bool BuilderOnly;
};

// In the order of construction; the list is sorted by caption afterwards.
const TCatalogueRow kCatalogueRows[] = {
    {kNoCaption, "", qdtUndefined, "", true, false, false},
    {1, "", qdtRating, "tblDetail.rating", true, true, false},
    {2, "", qdtText, "tblDetail.path", true, false, false},
    {3, "", qdtText, "tblDetail.filename", true, false, false},
    {4, "", qdtText, "tblDetail.artist", true, true, false},
    {5, "", qdtText, "tblDetail.title", true, true, false},
    {6, "", qdtText, "tblDetail.subtitle", true, true, false},
    {7, "", qdtText, "tblDetail.album", true, false, false},
    {8, "", qdtText, "tblDetail.remix", true, true, false},
    {9, "", qdtValue, "tblDetail.recyear", true, false, false},
    {10, "", qdtTime, "tblDetail.songlength", true, true, false},
    {11, "", qdtSize, "tblDetail.filesize", true, false, false},
    {12, "", qdtValue, "tblDetail.bpm", true, true, false},
    {13, "", qdtText, "tblDetail.genre", true, true, false},
    {14, "", qdtValue, "tblDetail.current_track", true, true, false},
    {15, "", qdtValue, "tblDetail.total_tracks", true, true, false},
    {16, "", qdtValue, "tblDetail.current_cd", true, false, false},
    {17, "", qdtValue, "tblDetail.total_cds", true, false, false},
    {18, "", qdtBoolean, "tblDetail.vbr_cbr", true, false, false},
    {19, "", qdtValue, "tblDetail.bitrate", true, false, false},
    {20, "", qdtValue, "tblDetail.frequency", true, false, false},
    {21, "", qdtText, "tblDetail.tempo", true, true, false},
    {22, "", qdtText, "tblDetail.mood", true, true, false},
    {23, "", qdtText, "tblDetail.preference", true, true, false},
    {24, "", qdtText, "tblDetail.situation", true, true, false},
    {26, "", qdtText, "tblDetail.comment", true, false, false},
    {27, "", qdtText, "tblDetail.composer", true, true, false},
    {28, "", qdtText, "tblDetail.copyright", true, false, false},
    {29, "", qdtText, "tblDetail.encoded_by", true, false, false},
    {30, "", qdtText, "tblDetail.produced", true, false, false},
    {31, "", qdtText, "tblDetail.publisher", true, false, false},
    {32, "", qdtValue, "tblDetail.relyear", true, true, false},
    {33, "", qdtText, "tblDetail.lyricist", true, true, false},
    {34, "", qdtText, "tblDetail.AlbumSubtitle", true, false, false},
    {35, "", qdtText, "tblDetail.lang", true, false, false},
    {36, "", qdtText, "tblDetail.org_artist", true, false, false},
    {37, "", qdtText, "tblDetail.org_title", true, false, false},
    {38, "", qdtText, "tblDetail.org_lyricist", true, false, false},
    {39, "", qdtValue, "tblDetail.orgyear", true, false, false},
    {40, "", qdtText, "tblDetail.band_orch", true, false, false},
    {41, "", qdtText, "tblDetail.conductor", true, true, false},
    {42, "", qdtRelType, "tblDetail.releasetype", true, false, false},
    {43, "", qdtText, "tblDetail.partofseries", true, false, false},
    {44, "", qdtText, "tblAlbums.AlbumArtist", true, false, false},
    {45, "", qdtQuality, "tblDetail.quality", true, false, false},
    {46, "", qdtText, "tblLibraries.LibraryName", true, true, false},
    {47, "", qdtText, "tblVolumes.VolumeName", true, true, false},
    {48, "", qdtBoolean, "tblDetail.mixmaster", true, false, true},
    {49, "", qdtBoolean, "tblDetail.HasMultipleComments", true, false, true},
    {50, "", qdtText, "tblDetail.grouping", true, false, false},
    {51, "", qdtText, "tblDetail.catalog_id", true, false, false},
    {52, "", qdtRating, "tblAlbums.AvgRating", true, false, false},
    {53, "", qdtText, "tblDetail.ISRC", true, false, false},
    {54, "", qdtText, "tblDetail.ArtistSortOrder", true, false, false},
    {55, "", qdtText, "tblDetail.AlbumSortOrder", true, false, false},
    {56, "", qdtText, "tblDetail.TitleSortOrder", true, false, false},
    {57, "", qdtText, "tblDetail.Media", true, false, false},
    {58, "", qdtText, "tblDetail.Software_Settings", true, false, false},
    {59, "", qdtFormat, "tblDetail.ItemType", true, false, false},
    {60, "", qdtValue, "tblDetail.PlayCounter", true, false, false},
    {61, "", qdtDate, "tblDetail.AddedDate", false, false, false},
    {62, "", qdtDate, "tblDetail.LastPlayed", false, false, false},
    {64, "", qdtText, "tblGenreCategories.genre_style_name", true, false, false},
    {65, "", qdtText, "tblGenreStyles.genre_style_name", true, false, false},
    {66, "", qdtText, "tblCountries.CountryName", true, false, false},
    {67, "", qdtText, "tblDetail.FileOwner", true, false, false},
    {74, "", qdtObscure, "tblDetail.Obscure", true, true, false},
    {75, "", qdtText, "tblAlbums.ArtistSortOrder", true, false, false},
    {78, "", qdtValue, "tblDetail.Pics", true, false, false},
    {79, "", qdtValue, "tblDetail.track_gain", true, false, false},
    {80, "", qdtValue, "tblDetail.album_gain", true, false, false},
    {kCustom1, "", qdtText, "tblDetail.Custom1", true, false, false},
    {kCustom1 - 1, "", qdtText, "tblDetail.Custom2", true, false, false},
    {kCustom1 - 2, "", qdtText, "tblDetail.Custom3", true, false, false},
    {kCustom1 - 3, "", qdtText, "tblDetail.Custom4", true, false, false},
    {kCustom1 - 4, "", qdtText, "tblDetail.Custom5", true, false, false},
    {81, "", qdtBoolean, "tblDetail.haslyrics", true, false, false},
    {kFixed, "(", qdtOpenPara, "(", false, false, true},
    {kFixed, ")", qdtClosePara, ")", false, false, true},
    {63, "", qdtDate, "tblHistory.PlayedDate", false, false, true},
    {68, "", qdtText, "tblArtists.BornName", true, false, true},
    {69, "", qdtBoolean, "tblArtists.IsArtist", true, false, true},
    {70, "", qdtValue, "tblArtists.Formed", true, false, true},
    {71, "", qdtValue, "tblArtists.Disbanded", true, false, true},
    {72, "", qdtValue, "tblArtists.TotalItems", true, false, true},
    {73, "", qdtRating, "tblArtists.AvgRating", true, false, true},
    {76, "", qdtText, "tblLyrics.Lyrics", false, false, true},
    {77, "", qdtText, "tblAlbums.LendOutTo", false, false, true},
    {kFixed, "Category", qdtCategory, "tblCategory_x_Detail.Category_ID", false, false, true},
    {82, "", qdtBoolean, "tblDetail.puid", true, false, true},
    {83, "", qdtBoolean, "tblDetail.isfavourite", true, false, true},
    {84, "", qdtBoolean, "tblArtists.isfavourite", true, false, true},
    {85, "", qdtBoolean, "tblAlbums.isfavourite", true, false, true},
};

// The order is that of the Custom1 to Custom5 columns. Without a session the list is empty, and
// those five fields then get empty captions.
QStringList SessionCustomNames()
{
  const TTavrinSession *session = TTavrinSession::GetInstance();
  if (session == nullptr)
    return {};
  return {session->CustField1(), session->CustField2(), session->CustField3(), session->CustField4(),
          session->CustField5()};
}

} // namespace

TQueryFieldDataController::TQueryFieldDataController(TQueryListType AListType, const TTavrinTranslationEngine &engine,
                                                     const QStringList &customNames)
{
  Build(AListType, engine, customNames);
}

TQueryFieldDataController::TQueryFieldDataController(TQueryListType AListType)
{
  Build(AListType, TTavrinTranslationEngine::GetInstance(), SessionCustomNames());
}

// The captions are fixed at the first call: a language or custom field name changed later does not
// show in this instance. The session and the translations should therefore be ready before
// anything asks for it.
const TQueryFieldDataController &TQueryFieldDataController::GetInstance()
{
  // A function-local static is made exactly once, also when a worker thread asks first.
  static const TQueryFieldDataController instance(qltQueryBuilder);
  return instance;
}

void TQueryFieldDataController::Build(TQueryListType AListType, const TTavrinTranslationEngine &engine,
                                      const QStringList &customNames)
{
  for (const TCatalogueRow &row : kCatalogueRows) {
    if (row.BuilderOnly && AListType != qltQueryBuilder)
      continue;
    QString caption;
    // The custom captions count downwards from -1, so subtracting turns them into a list index: -1
    // gives 0, -3 gives -1 - (-3) = 2 and -5 gives 4. A list that is too short yields an empty
    // caption instead of failing, because value() checks the index.
    if (row.Caption > 0)
      caption = engine.QueryBuilderListFieldsString(row.Caption);
    else if (row.Caption <= kCustom1 && row.Caption > kCustom1 - 5)
      caption = customNames.value(kCustom1 - row.Caption);
    else if (row.Caption == kFixed)
      caption = QString::fromLatin1(row.Fixed);
    // AddField takes the subtrack flag before the filter flag, the reverse of their order in the
    // row; both are bool, so the compiler would not notice a swap.
    AddField(row.Kind, caption, QString::fromLatin1(row.Column), row.Subtracks, row.Filter);
  }
  // Empty captions come first, and two empty ones count as equal, which the sort needs for a
  // consistent order. Being stable, the sort keeps catalogue order among equals, so the undefined
  // row, first in the catalogue, stays at index 0.
  std::stable_sort(FFieldList.begin(), FFieldList.end(), [](const auto &a, const auto &b) {
    if (a->Name().isEmpty() || b->Name().isEmpty())
      return a->Name().isEmpty() && !b->Name().isEmpty();
    return QString::localeAwareCompare(a->Name(), b->Name()) < 0;
  });
}

void TQueryFieldDataController::AddField(TQueryDataType AType, const QString &AName, const QString &ADatabaseFieldName,
                                         bool ASubtrackCompilant, bool AFilterCompilant)
{
  auto field = std::make_unique<TQueryField>();
  field->SetDataType(AType);
  field->SetName(AName);
  field->SetDatabaseField(ADatabaseFieldName);
  field->SetSubtracksCompilant(ASubtrackCompilant);
  field->SetFilterCompilant(AFilterCompilant);
  FFieldList.push_back(std::move(field));
}

// A negative index is read as 0, so the -1 of a failed search leads to the undefined field rather
// than an error. An index at or past the end throws EListError.
const TQueryField &TQueryFieldDataController::GetField(int Index) const
{
  if (Index < 0)
    Index = 0;
  if (Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return *FFieldList[size_t(Index)];
}

// Expects the name with its table, such as "tblDetail.genre", in any letter case; -1 when no field
// has it.
int TQueryFieldDataController::FindIndexByDatabaseName(const QString &AName) const
{
  for (int i = 0; i < Count(); ++i)
    if (FFieldList[size_t(i)]->DatabaseField().compare(AName, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// Reaches only tblDetail columns: "genre" is sought as "tblDetail.genre". A name that already
// carries its table gets the prefix twice and is not found.
int TQueryFieldDataController::FindIndexByShortDatabaseName(const QString &AName) const
{
  return FindIndexByDatabaseName(QStringLiteral("tblDetail.") + AName);
}

// Compares the caption, so the result depends on language and custom names. Captions need not be
// unique, and the first in sorted order wins; an empty name finds index 0.
int TQueryFieldDataController::FindIndexByFullName(const QString &AName) const
{
  for (int i = 0; i < Count(); ++i)
    if (FFieldList[size_t(i)]->Name().compare(AName, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// Gives the 1-based place among the filterable fields, not an index for GetField. The undefined
// field counts as place 1. A match at index 5 with two unfilterable fields before it gives 5 - 2 +
// 1 = 4. A column that exists but cannot be filtered, such as "tblDetail.AddedDate", gives -1.
int TQueryFieldDataController::FindFilterIndexByDatabaseName(const QString &AName) const
{
  int skipped = 0;
  for (int i = 0; i < Count(); ++i) {
    const TQueryField &field = *FFieldList[size_t(i)];
    if (!field.FilterCompilant()) {
      ++skipped;
      continue;
    }
    if (field.DatabaseField().compare(AName, Qt::CaseInsensitive) == 0)
      return i - skipped + 1;
  }
  return -1;
}

QString TQueryFieldDataController::GetFieldList(bool AExcludeEmpty) const
{
  QString result;
  for (const auto &field : FFieldList) {
    // With the empty captions kept, line n of the text belongs to field n. Leaving them out moves
    // the lines up by the number of empty captions, which is at least one for the undefined field.
    if (AExcludeEmpty && field->Name().isEmpty())
      continue;
    result += field->Name() + QStringLiteral("\r\n");
  }
  // Removes the last line break, and with it any blank lines or spaces at the end; a leading empty
  // line stays.
  while (!result.isEmpty() && result.back().isSpace())
    result.chop(1);
  return result;
}

// Both name and type must fit a row: "TBLDETAIL.RATING" with qdtRating gives "tblDetail.rating",
// with qdtText an empty string. The answer is the catalogue's own spelling, never the caller's
// text. Builder-only rows are searched too, but brackets and the undefined row are refused because
// they name no column.
QString TQueryFieldDataController::CatalogueColumn(const QString &AName, TQueryDataType AType)
{
  for (const TCatalogueRow &row : kCatalogueRows)
    if (row.Kind == AType && AType != qdtOpenPara && AType != qdtClosePara && AType != qdtUndefined &&
        AName.compare(QLatin1String(row.Column), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(row.Column);
  return {};
}

} // namespace tavrin
