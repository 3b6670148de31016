// The music explorer's node SQL and expansion on the file database and on MariaDB, over the query engine's
// test library with its browsing rows: every node type selects a hand-written set of tracks, every default
// root's levels expand to the expected children.

#include "database/QueryFieldDataController.h"
#include "database/explorer/CustomBrowserViewHelper.h"
#include "query/QueryTestLibrary.h"

#include "core/RegTavrin.h"

#include <QDate>

#include <optional>

namespace tavrin::test {
namespace {

using H = TCustomBrowserViewHelper;
using Ids = std::set<int>;

TMusicLibraryNode N(TMusicLibraryType type, const QString &caption = QString(), int id = -1,
                    const QString &sortValue = QString())
{
  TMusicLibraryNode n;
  n.NodeType = type;
  n.DisplayName = caption;
  n.ID = id;
  n.SortValue = sortValue;
  return n;
}

int DayNumber(int y, int m, int d)
{
  return int(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

const TQueryFieldDataController &Fields()
{
  static const TQueryFieldDataController fields(qltCustomBrowser, TestTranslation(),
                                                {"C1", "C2", "C3", "C4", "C5"});
  return fields;
}

TExplorerContext Context(TQueryTestLibrary &lib)
{
  TExplorerContext c;
  c.Engine = lib.Type();
  c.Connection = &lib.Connection();
  c.Fields = &Fields();
  c.Translation = &TestTranslation();
  c.VariousArtists = QStringLiteral("Various Artists");
  return c;
}

Ids Range(int from, int to)
{
  Ids ids;
  for (int i = from; i <= to; ++i)
    ids.insert(i);
  return ids;
}

Ids Join(Ids a, const Ids &b)
{
  a.insert(b.begin(), b.end());
  return a;
}

struct TNodeCase
{
  const char *Name;
  TMusicLibraryChain Chain;
  bool Recursion;
  std::optional<Ids> Expected;  // nullopt: the node stands for no tracks (empty condition)
  TSQLCondition Filter = {};
  QList<int> Levels = {};  // the root's levels when not the default
  bool SortOrder = false;
};

std::vector<TNodeCase> NodeCases()
{
  const auto artistRoot = N(mltArtistRoot);
  const auto letterB = N(mltArtistFirstLetter, "B");
  const auto bjork = N(mltArtist, "Björk", 101);
  const auto aaRoot = N(mltAlbumArtistRoot);
  const auto va = N(mltAlbumArtist, "VARIOUS ARTISTS");
  const auto computer = N(mltMyComputerRoot);
  const auto m = N(mltPath, "/m");
  const auto folder = [&](const char *name) { return TMusicLibraryChain{computer, m, N(mltPath, name)}; };
  const auto fileYear = [](int y) { return N(mltFileDateYear, QString::number(y), y); };
  const auto history = N(mltPlayingHistoryRoot);
  const auto added = N(mltAddedDateRoot);
  const TSQLCondition rating255(QStringLiteral("tblDetail.rating = ?"), {255});
  const Ids abba = Join({102}, Range(105, 111));
  const Ids allWithPath = Join(Range(1, 5), Range(100, 111));
  return {
      // Default levels of the artist root: letter, artist, album.
      {"artist letter B", {artistRoot, letterB}, true, Ids{100, 103, 104}},
      {"artist letter B without recursion", {artistRoot, letterB}, false, std::nullopt},
      {"artist letter outside the BMP", {artistRoot, N(mltArtistFirstLetter, "𝄞")}, true, Ids{101}},
      {"artist letter Ä is not A", {artistRoot, N(mltArtistFirstLetter, "ä")}, true, Ids{4}},
      {"artist letter A", {artistRoot, N(mltArtistFirstLetter, "A")}, true, Join({5}, abba)},
      {"artist letter A with a filter", {artistRoot, N(mltArtistFirstLetter, "A")}, true, Ids{106, 111},
       TSQLCondition(QStringLiteral("tblDetail.title = ?"), {QStringLiteral("SOS")})},
      {"artist", {artistRoot, letterB, bjork}, true, Ids{100, 103, 104}},
      {"album leaf", {artistRoot, letterB, bjork, N(mltAlbum, "Solo", 102)}, false, Ids{103}},
      {"album of the same name", {artistRoot, letterB, bjork, N(mltAlbum, "Solo", 103)}, false, Ids{104}},
      {"album leaf with a filter", {artistRoot, letterB, bjork, N(mltAlbum, "Hits", 100)}, false, Ids{100}, rating255},
      {"artist sort-order letter", {artistRoot, N(mltArtistFirstLetter, "C")}, true, Ids{101}, {}, {}, true},
      {"caption holding SQL", {artistRoot, N(mltArtistFirstLetter, "x' OR 1=1 --")}, true, Ids{}},
      // Album-artist root with the various-artists node beside the letters.
      {"various-artists node", {aaRoot, va}, true, Ids{100, 101, 102}},
      {"various-artists node without recursion", {aaRoot, va}, false, std::nullopt},
      {"album below the various-artists node", {aaRoot, va, N(mltAlbum, "Hits", 100)}, false, Ids{100, 101}},
      {"album artist under a letter", {aaRoot, N(mltAlbumArtistFirstLetter, "B"), N(mltAlbumArtist, "björk")}, true,
       Ids{103, 104}},
      // Genre root: category, style, genre (names compared ignoring case, also against tblGenres).
      {"genre category", {N(mltGenreRoot), N(mltGenreCategory, "guitar music")}, true, Ids{1, 2, 102}},
      {"genre", {N(mltGenreRoot), N(mltGenreCategory, "Guitar Music"), N(mltGenreStyle, "Hard Rock"), N(mltGenre, "ROCK")},
       true, Ids{1, 2, 102}},
      {"recording decade", {N(mltRecYearRoot), N(mltRecYearDecade, "1980's", 1980)}, true, Ids{100, 101, 102}},
      {"recording year", {N(mltRecYearRoot), N(mltRecYearDecade, "1980's", 1980), N(mltRecYear, "1987", 1987)}, true,
       Ids{100}},
      {"rating 10", {N(mltRatingRoot), N(mltRating, "", 10)}, true, Ids{3, 100}},
      {"rating 1", {N(mltRatingRoot), N(mltRating, "", 1)}, true, Ids{5, 102}},
      {"quality leaf", {N(mltQualityRoot), N(mltQuality, "Excellent", 5)}, false, Ids{3, 100}},
      {"library", {N(mltLibraryVolumeRoot), N(mltLibrary, "archive", 2)}, true, Range(100, 111)},
      {"volume", {N(mltLibraryVolumeRoot), N(mltLibrary, "Archive", 2), N(mltVolume, "usb", 2)}, true, Range(100, 111)},
      {"added date at midnight", {N(mltUserDefinedRoot), N(mltAddedDate, "", DayNumber(2026, 1, 1))}, true, Ids{101}},
      {"added date a second before", {N(mltUserDefinedRoot), N(mltAddedDate, "", DayNumber(2025, 12, 31))}, true, Ids{100}},
      {"has lyrics: no or unknown", {N(mltUserDefinedRoot3), N(mltHasLyrics, "No", 0)}, false,
       Join({2, 3, 4, 5}, Range(100, 111)), {}, {mltHasLyrics}},
      {"has lyrics: yes", {N(mltUserDefinedRoot3), N(mltHasLyrics, "Yes", 1)}, false, Ids{1}, {}, {mltHasLyrics}},
      {"level deeper than the root's list keeps its ancestors' tests",
       {N(mltUserDefinedRoot3), N(mltHasLyrics, "Yes", 1), N(mltArtist, "x", 1)}, true, Ids{1}, {}, {mltHasLyrics}},
      // Folders: byte for byte, wildcards and quotes are characters.
      {"folder and below", folder("rock"), true, Ids{2, 100}},
      {"folder alone", folder("rock"), false, Ids{2}},
      {"folder with %", folder("100%"), true, Ids{102}},
      {"folder with _", folder("a_b"), true, Ids{105}},
      {"folder with brackets", folder("[x]"), true, Ids{107}},
      {"folder with quote and backslash", folder("it's\\odd"), true, Ids{104}},
      {"folder in upper case", {computer, N(mltPath, "/M")}, true, Ids{108}},
      {"volume root", {computer, N(mltPath, "/")}, true, allWithPath},
      {"folder /m", {computer, m}, true, Join(Join(Range(1, 5), Range(100, 107)), {111})},
      {"folder with a filter", folder("rock"), true, Ids{100}, rating255},
      {"unavailable drive", {N(mltUnavailableItemsRoot), N(mltUnavailableItemsDrive, "USB (/m/rock)")}, true, Ids{2, 100}},
      // Categories: a loop ends.
      {"category loop", {N(mltUserCategoriesRoot), N(mltCategory, "Loop A", 10)}, true, Ids{100, 101, 102}},
      {"category alone", {N(mltUserCategoriesRoot), N(mltCategory, "Loop A", 10)}, false, Ids{100}},
      {"category with a filter", {N(mltUserCategoriesRoot), N(mltCategory, "Favs", 1)}, false, Ids{3}, rating255},
      // File dates: unsigned, also from 2044 on.
      {"file year 2043", {N(mltFileDateRoot), fileYear(2043)}, true, Ids{100}},
      {"file year 2044", {N(mltFileDateRoot), fileYear(2044)}, true, Ids{101}},
      {"file year 2100", {N(mltFileDateRoot), fileYear(2100)}, true, Ids{105}},
      {"file year without recursion", {N(mltFileDateRoot), fileYear(2026)}, false, std::nullopt},
      {"file month January", {N(mltFileDateRoot), fileYear(2026), N(mltFileDateMonth, "", 1)}, true, Ids{102}},
      {"file month December", {N(mltFileDateRoot), fileYear(2043), N(mltFileDateMonth, "", 12)}, true, Ids{100}},
      {"file day", {N(mltFileDateRoot), fileYear(2026), N(mltFileDateMonth, "", 2), N(mltFileDateDay, "", 1)}, false,
       Ids{103}},
      {"file day at the year's end", {N(mltFileDateRoot), fileYear(2025), N(mltFileDateMonth, "", 12), N(mltFileDateDay, "", 31)},
       false, Ids{104}},
      // Play history and added dates.
      {"history year", {history, N(mltPlayingHistoryYear, "", 2026)}, true, Ids{1, 3, 100, 101, 102}},
      {"history year without recursion", {history, N(mltPlayingHistoryYear, "", 2026)}, false, std::nullopt},
      {"history month", {history, N(mltPlayingHistoryYear, "", 2026), N(mltPlayingHistoryMonth, "", 1)}, true,
       Ids{1, 3, 100, 101}},
      {"history day at midnight",
       {history, N(mltPlayingHistoryYear, "", 2026), N(mltPlayingHistoryMonth, "", 2), N(mltPlayingHistoryDay, "", 1)},
       false, Ids{102}},
      {"added year", {added, N(mltAddedDateYear, "", 2026)}, true, Ids{1, 2, 3, 5, 101, 102}},
      {"added month", {added, N(mltAddedDateYear, "", 2025), N(mltAddedDateMonth, "", 12)}, true, Ids{100}},
      {"added day", {added, N(mltAddedDateYear, "", 2026), N(mltAddedDateMonth, "", 1), N(mltAddedDateDay, "", 1)},
       false, Ids{101}},
      // Untagged fields.
      {"untagged title", {N(mltUntaggedItemsRoot), N(mltUntaggedTitle)}, false, Ids{4}},
      {"untagged genre", {N(mltUntaggedItemsRoot), N(mltUntaggedGenre)}, false, Ids{4, 5}},
      {"untagged rating", {N(mltUntaggedItemsRoot), N(mltUntaggedRating)}, false, Join({2, 101, 104}, Range(105, 111))},
      {"untagged recording year", {N(mltUntaggedItemsRoot), N(mltUntaggedRecYear)}, false, Join({2, 3, 104}, Range(105, 111))},
      {"untagged rating with a filter", {N(mltUntaggedItemsRoot), N(mltUntaggedRating)}, false, Ids{106, 111},
       TSQLCondition(QStringLiteral("tblDetail.title = ?"), {QStringLiteral("SOS")})},
      // Artist relations.
      {"relations artist", {N(mltArtistRelationsRoot), N(mltRelationsArtist, "O'Brien", 1)}, true, Ids{1}},
      {"relations artist without recursion", {N(mltArtistRelationsRoot), N(mltRelationsArtist, "O'Brien", 1)}, false,
       std::nullopt},
      {"relations album", {N(mltArtistRelationsRoot), N(mltRelationsArtist, "O'Brien", 1), N(mltRelationsRelatedArtistAlbum, "", 1)},
       false, Ids{1}},
      // Genres without category.
      {"genres without category", {N(mltGenreRoot), N(mltUncategorizedGenres)}, true, Ids{3, 100, 101, 104}},
      {"genre without category", {N(mltGenreRoot), N(mltUncategorizedGenres), N(mltUncategorizedGenresChild, "JAZZ")}, false,
       Ids{3, 104}},
      // Whole library and favourites.
      {"entire library with a filter", {N(mltEntireLibrary)}, true, Ids{3, 100}, rating255},
      {"entire library", {N(mltEntireLibrary)}, true, std::nullopt},
      {"favourite tracks", {N(mltFavouriteRoot), N(mltFavouriteTracksRoot)}, true, Ids{100, 101}},
      {"favourite albums", {N(mltFavouriteRoot), N(mltFavouriteAlbumsRoot)}, true, Ids{1, 100, 101, 103, 104}},
      {"favourite artists", {N(mltFavouriteRoot), N(mltFavouriteArtistsRoot)}, true, Ids{1, 100, 103, 104}},
      {"favourite track letter", {N(mltFavouriteRoot), N(mltFavouriteTracksRoot), N(mltFavouriteTracksFirstLetter, "z")},
       true, Ids{100, 101}},
      {"favourite artist", {N(mltFavouriteRoot), N(mltFavouriteArtistsRoot), N(mltFavouriteArtistsItem, "Björk", 101)},
       true, Ids{100, 103, 104}},
      {"favourite album", {N(mltFavouriteRoot), N(mltFavouriteAlbumsRoot), N(mltFavouriteAlbumsItem, "Hits", 100)}, true,
       Ids{100, 101}},
      {"root of a customisable list", {artistRoot}, true, std::nullopt},
      {"duplicates root", {N(mltDuplicatesRoot)}, true, std::nullopt},
  };
}

class ExplorerNodes : public TEngineTest
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FLib = &TQueryTestLibrary::WithBrowsing(GetParam());
  }
  TExplorerContext Ctx(const QList<int> &levels = {}, bool sortOrder = false)
  {
    TExplorerContext c = Context(*FLib);
    c.UseSortOrder = sortOrder;
    if (!levels.isEmpty())
      c.ContentListOf = [levels](TMusicLibraryType) {
        TIntegerList l;
        for (int t : levels)
          l.Add(t);
        return l;
      };
    return c;
  }
  TQueryTestLibrary *FLib = nullptr;
};

TEST_P(ExplorerNodes, EachNodeSelectsItsTracks)
{
  for (const TNodeCase &c : NodeCases()) {
    SCOPED_TRACE(c.Name);
    bool force = true;
    TSQLCondition sub(QStringLiteral("x"));
    TQueryContentLimiter limiter;
    limiter.UseLimiter = true;
    const TSQLCondition sql =
        H::GetFileListSQL(Ctx(c.Levels, c.SortOrder), c.Chain, c.Filter, force, c.Recursion, sub, limiter);
    EXPECT_FALSE(force);
    EXPECT_TRUE(sub.IsEmpty());
    EXPECT_FALSE(sql.SQL.contains(QLatin1String("OR 1=1"))) << sql.SQL.toStdString();
    const bool unavailable = c.Chain.last().NodeType == mltUnavailableItemsDrive;
    EXPECT_EQ(limiter.UseLimiter, unavailable);
    if (unavailable) {
      EXPECT_EQ(limiter.Limiter, ltUnavailable);
    }
    if (!c.Expected) {
      EXPECT_TRUE(sql.IsEmpty()) << sql.SQL.toStdString();
      continue;
    }
    ASSERT_FALSE(sql.IsEmpty());
    EXPECT_EQ(FLib->Tracks(sql), *c.Expected) << sql.SQL.toStdString();
  }
}

TEST_P(ExplorerNodes, SelectionRootAsksItsCallback)
{
  bool force = false;
  TSQLCondition sub;
  TQueryContentLimiter limiter;
  const TSQLCondition chosen(QStringLiteral("tblDetail.Detail_ID = ?"), {3});
  EXPECT_EQ(H::GetFileListSQL(Ctx(), {N(mltSelectionRoot)}, {}, force, true, sub, limiter, [&] { return chosen; }),
            chosen);
  EXPECT_TRUE(H::GetFileListSQL(Ctx(), {N(mltSelectionRoot)}, {}, force, true, sub, limiter).IsEmpty());
}

TEST_P(ExplorerNodes, DuplicatesAreCompleteStatements)
{
  struct TCase
  {
    const char *Name;
    int Criterion;
    TSQLCondition Filter;
    std::optional<Ids> Expected;
  };
  const TCase cases[] = {
      {"same file", 0, {}, Ids{106, 111}},
      {"artist and title", 1, {}, Ids{106, 111}},
      {"artist, title and remix (no remix)", 2, {}, Ids{}},
      {"title and length (no length)", 4, {}, Ids{}},
      {"same file with a filter", 0, TSQLCondition(QStringLiteral("tblDetail.Detail_ID <> ?"), {111}), Ids{}},
      {"same file with a filter that keeps both", 0, TSQLCondition(QStringLiteral("tblDetail.title = ?"), {QStringLiteral("SOS")}),
       Ids{106, 111}},
      {"unknown criterion", 9, {}, std::nullopt},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    bool force = false;
    TSQLCondition sub;
    TQueryContentLimiter limiter;
    const TSQLCondition sql = H::GetFileListSQL(Ctx(), {N(mltDuplicatesRoot), N(mltDuplicateItem, "", c.Criterion)},
                                                c.Filter, force, true, sub, limiter);
    EXPECT_TRUE(force);
    if (!c.Expected) {
      EXPECT_TRUE(sql.IsEmpty());
      continue;
    }
    const auto ids = FLib->Ids(sql.SQL, sql.Values);
    EXPECT_EQ(ids, *c.Expected) << sql.SQL.toStdString();
  }
}

TEST_P(ExplorerNodes, HistoryDeletesRemoveExactlyTheirRows)
{
  struct TCase
  {
    const char *Name;
    TSQLCondition Statement;
    Ids Removed;
  };
  const TDatabaseType e = FLib->Type();
  const TCase cases[] = {
      {"year 2025", H::GetTimelineYearQueryDelete(e, 2025), {100}},
      {"month January 2026", H::GetTimelineMonthQueryDelete(e, 2026, 1), {1, 2, 101, 103}},
      {"day at midnight", H::GetTimelineDayQueryDelete(e, 2026, 2, 1), {102}},
      {"day 6 January", H::GetTimelineDayQueryDelete(e, 2026, 1, 6), {1}},
      {"a year without plays", H::GetTimelineYearQueryDelete(e, 1999), {}},
  };
  const QString all = QStringLiteral("SELECT History_ID FROM tblHistory");
  const Ids before = FLib->Ids(all);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TAdoTransaction transaction(FLib->Connection());
    FLib->Connection().Execute(c.Statement.SQL, c.Statement.Values);
    Ids removed;
    const Ids after = FLib->Ids(all);
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::inserter(removed, removed.end()));
    EXPECT_EQ(removed, c.Removed);
  }
  EXPECT_EQ(FLib->Ids(all), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, ExplorerNodes, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
