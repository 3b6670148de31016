// The music explorer's node SQL and expansion on the file database and on MariaDB, over the query engine's
// test library with its browsing rows: every node type selects a hand-written set of tracks, every default
// root's levels expand to the expected children.

#include "database/QueryFieldDataController.h"
#include "database/explorer/CustomBrowserViewHelper.h"
#include "query/QueryTestLibrary.h"

#include "core/settings/RegTavrin.h"

#include <QDate>

#include <optional>

namespace tavrin::test {
namespace {

using H = TCustomBrowserViewHelper;
using TrackIds = std::set<int>;

// Parts a case leaves out stay neutral: an empty caption and sort value, and -1 as the id. Letter
// and folder cases give a caption alone, while rating, month and day cases leave the caption empty
// and carry their number in the id, so a new case has to fill the part its node type is matched
// by.
TMusicLibraryNode Node(TMusicLibraryType type, const QString &caption = QString(), int id = -1,
                    const QString &sortValue = QString())
{
  TMusicLibraryNode n;
  n.NodeType = type;
  n.DisplayName = caption;
  n.ID = id;
  n.SortValue = sortValue;
  return n;
}

// Counts the days from 30 December 1899, the day zero of OLE automation dates. 1 January 2026
// becomes 46023 and 31 December 2025 becomes 46022; the two added-date cases under the
// user-defined root pass these numbers as node ids.
int DayNumber(int y, int m, int d)
{
  return int(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// Built on the first call and kept until the program ends, because Context() hands out its address
// and the tests keep copies of that context.
const TQueryFieldDataController &Fields()
{
  static const TQueryFieldDataController fields(qltCustomBrowser, TestTranslation(),
                                                {"C1", "C2", "C3", "C4", "C5"});
  return fields;
}

// The context holds bare pointers to the library's connection, the shared field data and the
// translation, so it must not be used after the library is gone. The sort-order flag and the
// callback for a root's levels are left at their defaults; the fixture's Ctx() sets them where a
// case asks for it.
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

// Both ends belong to the result: Range(105, 111) holds seven ids. A start above the end gives an
// empty set.
TrackIds Range(int from, int to)
{
  TrackIds ids;
  for (int i = from; i <= to; ++i)
    ids.insert(i);
  return ids;
}

// The first set is taken by value and extended, so the caller's set stays as it was. Ids present
// in both sets count once.
TrackIds Join(TrackIds a, const TrackIds &b)
{
  a.insert(b.begin(), b.end());
  return a;
}

// One row of the table: the path from a root down to the selected node, and what it has to select.
// The last node of the chain is the one asked about, the nodes before it add their own tests.
// Expected tells two empty outcomes apart: nullopt wants no condition at all, an empty set wants a
// condition that matches no track. The trailing members have defaults so that a plain case can
// stop after Expected.
struct TNodeCase
{
  const char *Name;
  TMusicLibraryChain Chain;
  bool Recursion;
  std::optional<TrackIds> Expected;  // nullopt: the node stands for no tracks (empty condition)
  TSQLCondition Filter = {};
  QList<int> Levels = {};  // the root's levels when not the default
  bool SortOrder = false;
};

// The expected ids are written by hand against the rows of the browsing library, so a change to
// those rows means going through this table again. Names are UTF-8 literals that turn into QString
// in Node().
std::vector<TNodeCase> NodeCases()
{
  const auto artistRoot = Node(mltArtistRoot);
  const auto letterB = Node(mltArtistFirstLetter, "B");
  const auto bjork = Node(mltArtist, "Björk", 101);
  const auto aaRoot = Node(mltAlbumArtistRoot);
  // Written in capitals on purpose: the context spells it "Various Artists", so the cases below
  // also check that the two are compared ignoring case.
  const auto va = Node(mltAlbumArtist, "VARIOUS ARTISTS");
  const auto computer = Node(mltMyComputerRoot);
  const auto m = Node(mltPath, "/m");
  // Builds the three-step chain of computer, "/m" and one folder name. It captures the local nodes
  // by reference, which holds because it is called only while this function runs.
  const auto folder = [&](const char *name) { return TMusicLibraryChain{computer, m, Node(mltPath, name)}; };
  // The year goes into both the caption and the id, unlike the months and days below, which carry
  // an id only.
  const auto fileYear = [](int y) { return Node(mltFileDateYear, QString::number(y), y); };
  const auto history = Node(mltPlayingHistoryRoot);
  const auto added = Node(mltAddedDateRoot);
  // Cuts a node's tracks down to those rated 255: the folder "rock" with its subfolders gives 2
  // and 100, and with this filter only 100.
  const TSQLCondition rating255(QStringLiteral("tblDetail.rating = ?"), {255});
  // Track 102 and the seven tracks 105 to 111. The letter A adds track 5 to them.
  const TrackIds abba = Join({102}, Range(105, 111));
  const TrackIds allWithPath = Join(Range(1, 5), Range(100, 111));
  // Names are matched ignoring case but folders are not: "guitar music" finds its three tracks,
  // while "/M" finds track 108 only. Albums go by id, since two are called "Solo": id 102 gives
  // track 103 and id 103 gives track 104. Without recursion a letter or a year above the leaf
  // level yields nullopt, whereas a folder or a category still yields what lies directly in it, so
  // "rock" gives 2 alone. In the category loop the recursive case has to come to an end with 100,
  // 101 and 102.
  return {
      // Default levels of the artist root: letter, artist, album.
      {"artist letter B", {artistRoot, letterB}, true, TrackIds{100, 103, 104}},
      {"artist letter B without recursion", {artistRoot, letterB}, false, std::nullopt},
      {"artist letter outside the BMP", {artistRoot, Node(mltArtistFirstLetter, "𝄞")}, true, TrackIds{101}},
      {"artist letter Ä is not A", {artistRoot, Node(mltArtistFirstLetter, "ä")}, true, TrackIds{4}},
      {"artist letter A", {artistRoot, Node(mltArtistFirstLetter, "A")}, true, Join({5}, abba)},
      {"artist letter A with a filter", {artistRoot, Node(mltArtistFirstLetter, "A")}, true, TrackIds{106, 111},
       TSQLCondition(QStringLiteral("tblDetail.title = ?"), {QStringLiteral("SOS")})},
      {"artist", {artistRoot, letterB, bjork}, true, TrackIds{100, 103, 104}},
      {"album leaf", {artistRoot, letterB, bjork, Node(mltAlbum, "Solo", 102)}, false, TrackIds{103}},
      {"album of the same name", {artistRoot, letterB, bjork, Node(mltAlbum, "Solo", 103)}, false, TrackIds{104}},
      {"album leaf with a filter", {artistRoot, letterB, bjork, Node(mltAlbum, "Hits", 100)}, false, TrackIds{100}, rating255},
      {"artist sort-order letter", {artistRoot, Node(mltArtistFirstLetter, "C")}, true, TrackIds{101}, {}, {}, true},
      {"caption holding SQL", {artistRoot, Node(mltArtistFirstLetter, "x' OR 1=1 --")}, true, TrackIds{}},
      // Album-artist root with the various-artists node beside the letters.
      {"various-artists node", {aaRoot, va}, true, TrackIds{100, 101, 102}},
      {"various-artists node without recursion", {aaRoot, va}, false, std::nullopt},
      {"album below the various-artists node", {aaRoot, va, Node(mltAlbum, "Hits", 100)}, false, TrackIds{100, 101}},
      {"album artist under a letter", {aaRoot, Node(mltAlbumArtistFirstLetter, "B"), Node(mltAlbumArtist, "björk")}, true,
       TrackIds{103, 104}},
      // Genre root: category, style, genre (names compared ignoring case, also against tblGenres).
      {"genre category", {Node(mltGenreRoot), Node(mltGenreCategory, "guitar music")}, true, TrackIds{1, 2, 102}},
      {"genre", {Node(mltGenreRoot), Node(mltGenreCategory, "Guitar Music"), Node(mltGenreStyle, "Hard Rock"), Node(mltGenre, "ROCK")},
       true, TrackIds{1, 2, 102}},
      {"recording decade", {Node(mltRecYearRoot), Node(mltRecYearDecade, "1980's", 1980)}, true, TrackIds{100, 101, 102}},
      {"recording year", {Node(mltRecYearRoot), Node(mltRecYearDecade, "1980's", 1980), Node(mltRecYear, "1987", 1987)}, true,
       TrackIds{100}},
      {"rating 10", {Node(mltRatingRoot), Node(mltRating, "", 10)}, true, TrackIds{3, 100}},
      {"rating 1", {Node(mltRatingRoot), Node(mltRating, "", 1)}, true, TrackIds{5, 102}},
      {"quality leaf", {Node(mltQualityRoot), Node(mltQuality, "Excellent", 5)}, false, TrackIds{3, 100}},
      {"library", {Node(mltLibraryVolumeRoot), Node(mltLibrary, "archive", 2)}, true, Range(100, 111)},
      {"volume", {Node(mltLibraryVolumeRoot), Node(mltLibrary, "Archive", 2), Node(mltVolume, "usb", 2)}, true, Range(100, 111)},
      {"added date at midnight", {Node(mltUserDefinedRoot), Node(mltAddedDate, "", DayNumber(2026, 1, 1))}, true, TrackIds{101}},
      {"added date a second before", {Node(mltUserDefinedRoot), Node(mltAddedDate, "", DayNumber(2025, 12, 31))}, true, TrackIds{100}},
      {"has lyrics: no or unknown", {Node(mltUserDefinedRoot3), Node(mltHasLyrics, "No", 0)}, false,
       Join({2, 3, 4, 5}, Range(100, 111)), {}, {mltHasLyrics}},
      {"has lyrics: yes", {Node(mltUserDefinedRoot3), Node(mltHasLyrics, "Yes", 1)}, false, TrackIds{1}, {}, {mltHasLyrics}},
      {"level deeper than the root's list keeps its ancestors' tests",
       {Node(mltUserDefinedRoot3), Node(mltHasLyrics, "Yes", 1), Node(mltArtist, "x", 1)}, true, TrackIds{1}, {}, {mltHasLyrics}},
      // Folders: byte for byte, wildcards and quotes are characters.
      {"folder and below", folder("rock"), true, TrackIds{2, 100}},
      {"folder alone", folder("rock"), false, TrackIds{2}},
      {"folder with %", folder("100%"), true, TrackIds{102}},
      {"folder with _", folder("a_b"), true, TrackIds{105}},
      {"folder with brackets", folder("[x]"), true, TrackIds{107}},
      {"folder with quote and backslash", folder("it's\\odd"), true, TrackIds{104}},
      {"folder in upper case", {computer, Node(mltPath, "/M")}, true, TrackIds{108}},
      {"volume root", {computer, Node(mltPath, "/")}, true, allWithPath},
      {"folder /m", {computer, m}, true, Join(Join(Range(1, 5), Range(100, 107)), {111})},
      {"folder with a filter", folder("rock"), true, TrackIds{100}, rating255},
      {"unavailable drive", {Node(mltUnavailableItemsRoot), Node(mltUnavailableItemsDrive, "USB (/m/rock)")}, true, TrackIds{2, 100}},
      // Categories: a loop ends.
      {"category loop", {Node(mltUserCategoriesRoot), Node(mltCategory, "Loop A", 10)}, true, TrackIds{100, 101, 102}},
      {"category alone", {Node(mltUserCategoriesRoot), Node(mltCategory, "Loop A", 10)}, false, TrackIds{100}},
      {"category with a filter", {Node(mltUserCategoriesRoot), Node(mltCategory, "Favs", 1)}, false, TrackIds{3}, rating255},
      // File dates: unsigned, also from 2044 on.
      {"file year 2043", {Node(mltFileDateRoot), fileYear(2043)}, true, TrackIds{100}},
      {"file year 2044", {Node(mltFileDateRoot), fileYear(2044)}, true, TrackIds{101}},
      {"file year 2100", {Node(mltFileDateRoot), fileYear(2100)}, true, TrackIds{105}},
      {"file year without recursion", {Node(mltFileDateRoot), fileYear(2026)}, false, std::nullopt},
      {"file month January", {Node(mltFileDateRoot), fileYear(2026), Node(mltFileDateMonth, "", 1)}, true, TrackIds{102}},
      {"file month December", {Node(mltFileDateRoot), fileYear(2043), Node(mltFileDateMonth, "", 12)}, true, TrackIds{100}},
      {"file day", {Node(mltFileDateRoot), fileYear(2026), Node(mltFileDateMonth, "", 2), Node(mltFileDateDay, "", 1)}, false,
       TrackIds{103}},
      {"file day at the year's end", {Node(mltFileDateRoot), fileYear(2025), Node(mltFileDateMonth, "", 12), Node(mltFileDateDay, "", 31)},
       false, TrackIds{104}},
      // Play history and added dates.
      {"history year", {history, Node(mltPlayingHistoryYear, "", 2026)}, true, TrackIds{1, 3, 100, 101, 102}},
      {"history year without recursion", {history, Node(mltPlayingHistoryYear, "", 2026)}, false, std::nullopt},
      {"history month", {history, Node(mltPlayingHistoryYear, "", 2026), Node(mltPlayingHistoryMonth, "", 1)}, true,
       TrackIds{1, 3, 100, 101}},
      {"history day at midnight",
       {history, Node(mltPlayingHistoryYear, "", 2026), Node(mltPlayingHistoryMonth, "", 2), Node(mltPlayingHistoryDay, "", 1)},
       false, TrackIds{102}},
      {"added year", {added, Node(mltAddedDateYear, "", 2026)}, true, TrackIds{1, 2, 3, 5, 101, 102}},
      {"added month", {added, Node(mltAddedDateYear, "", 2025), Node(mltAddedDateMonth, "", 12)}, true, TrackIds{100}},
      {"added day", {added, Node(mltAddedDateYear, "", 2026), Node(mltAddedDateMonth, "", 1), Node(mltAddedDateDay, "", 1)},
       false, TrackIds{101}},
      // Untagged fields.
      {"untagged title", {Node(mltUntaggedItemsRoot), Node(mltUntaggedTitle)}, false, TrackIds{4}},
      {"untagged genre", {Node(mltUntaggedItemsRoot), Node(mltUntaggedGenre)}, false, TrackIds{4, 5}},
      {"untagged rating", {Node(mltUntaggedItemsRoot), Node(mltUntaggedRating)}, false, Join({2, 101, 104}, Range(105, 111))},
      {"untagged recording year", {Node(mltUntaggedItemsRoot), Node(mltUntaggedRecYear)}, false, Join({2, 3, 104}, Range(105, 111))},
      {"untagged rating with a filter", {Node(mltUntaggedItemsRoot), Node(mltUntaggedRating)}, false, TrackIds{106, 111},
       TSQLCondition(QStringLiteral("tblDetail.title = ?"), {QStringLiteral("SOS")})},
      // Artist relations.
      {"relations artist", {Node(mltArtistRelationsRoot), Node(mltRelationsArtist, "O'Brien", 1)}, true, TrackIds{1}},
      {"relations artist without recursion", {Node(mltArtistRelationsRoot), Node(mltRelationsArtist, "O'Brien", 1)}, false,
       std::nullopt},
      {"relations album", {Node(mltArtistRelationsRoot), Node(mltRelationsArtist, "O'Brien", 1), Node(mltRelationsRelatedArtistAlbum, "", 1)},
       false, TrackIds{1}},
      // Genres without category.
      {"genres without category", {Node(mltGenreRoot), Node(mltUncategorizedGenres)}, true, TrackIds{3, 100, 101, 104}},
      {"genre without category", {Node(mltGenreRoot), Node(mltUncategorizedGenres), Node(mltUncategorizedGenresChild, "JAZZ")}, false,
       TrackIds{3, 104}},
      // Whole library and favourites.
      {"entire library with a filter", {Node(mltEntireLibrary)}, true, TrackIds{3, 100}, rating255},
      {"entire library", {Node(mltEntireLibrary)}, true, std::nullopt},
      {"favourite tracks", {Node(mltFavouriteRoot), Node(mltFavouriteTracksRoot)}, true, TrackIds{100, 101}},
      {"favourite albums", {Node(mltFavouriteRoot), Node(mltFavouriteAlbumsRoot)}, true, TrackIds{1, 100, 101, 103, 104}},
      {"favourite artists", {Node(mltFavouriteRoot), Node(mltFavouriteArtistsRoot)}, true, TrackIds{1, 100, 103, 104}},
      {"favourite track letter", {Node(mltFavouriteRoot), Node(mltFavouriteTracksRoot), Node(mltFavouriteTracksFirstLetter, "z")},
       true, TrackIds{100, 101}},
      {"favourite artist", {Node(mltFavouriteRoot), Node(mltFavouriteArtistsRoot), Node(mltFavouriteArtistsItem, "Björk", 101)},
       true, TrackIds{100, 103, 104}},
      {"favourite album", {Node(mltFavouriteRoot), Node(mltFavouriteAlbumsRoot), Node(mltFavouriteAlbumsItem, "Hits", 100)}, true,
       TrackIds{100, 101}},
      {"root of a customisable list", {artistRoot}, true, std::nullopt},
      {"duplicates root", {Node(mltDuplicatesRoot)}, true, std::nullopt},
  };
}

// Runs once for each engine and gives every test the browsing library of that engine. The tests
// share its rows, so one that changes them has to put them back, as the history test does with a
// transaction.
class ExplorerNodes : public TEngineTest
{
protected:
  void SetUp() override
  {
    // Has to come before the library is fetched, so that an engine missing on this machine leads
    // to a skipped test and not to a failed connection.
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FLib = &TQueryTestLibrary::WithBrowsing(GetParam());
  }
  // Without levels the callback stays unset and each root uses its default levels; that is what
  // the cases with an empty Levels rely on.
  TExplorerContext Ctx(const QList<int> &levels = {}, bool sortOrder = false)
  {
    TExplorerContext c = Context(*FLib);
    c.UseSortOrder = sortOrder;
    // The callback ignores which root it is asked about and gives the same levels for any of them.
    // The list is captured by value because the returned context outlives the argument.
    if (!levels.isEmpty())
      c.ContentListOf = [levels](TMusicLibraryType) {
        TIntegerList l;
        for (int t : levels)
          l.Add(t);
        return l;
      };
    return c;
  }
  // Not owned: it points at the library that WithBrowsing() returned by reference.
  TQueryTestLibrary *FLib = nullptr;
};

// Takes each case through GetFileListSQL and runs the resulting condition against the library.
// Besides the tracks it checks the output arguments, which tell the caller how the condition is to
// be used.
TEST_P(ExplorerNodes, EachNodeSelectsItsTracks)
{
  for (const TNodeCase &c : NodeCases()) {
    SCOPED_TRACE(c.Name);
    // The three outputs start with the opposite of what is expected. A call that merely left them
    // alone would therefore fail, which shows that GetFileListSQL resets them itself.
    bool force = true;
    TSQLCondition sub(QStringLiteral("x"));
    TQueryContentLimiter limiter;
    limiter.UseLimiter = true;
    const TSQLCondition sql =
        H::GetFileListSQL(Ctx(c.Levels, c.SortOrder), c.Chain, c.Filter, force, c.Recursion, sub, limiter);
    EXPECT_FALSE(force);
    EXPECT_TRUE(sub.IsEmpty());
    // Captions must reach the database as bound values. The case with the caption "x' OR 1=1 --"
    // would show its text here if it were pasted into the statement; bound, it is just a letter no
    // artist has.
    EXPECT_FALSE(sql.SQL.contains(QLatin1String("OR 1=1"))) << sql.SQL.toStdString();
    // Of the node types in the table, only a drive that is not available needs the limiter; for
    // the others the true set above has to come back as false.
    const bool unavailable = c.Chain.last().NodeType == mltUnavailableItemsDrive;
    EXPECT_EQ(limiter.UseLimiter, unavailable);
    if (unavailable) {
      EXPECT_EQ(limiter.Limiter, ltUnavailable);
    }
    // Nothing to run in this case: the empty condition itself is the answer, and the caller has to
    // tell it from a condition without hits.
    if (!c.Expected) {
      EXPECT_TRUE(sql.IsEmpty()) << sql.SQL.toStdString();
      continue;
    }
    // Stops the whole test, not just this case, because running an empty condition below would say
    // nothing about the node.
    ASSERT_FALSE(sql.IsEmpty());
    EXPECT_EQ(FLib->Tracks(sql), *c.Expected) << sql.SQL.toStdString();
  }
}

// The selection root has no condition of its own. What the callback returns is passed on
// unchanged, and without a callback the result is empty.
TEST_P(ExplorerNodes, SelectionRootAsksItsCallback)
{
  bool force = false;
  TSQLCondition sub;
  TQueryContentLimiter limiter;
  const TSQLCondition chosen(QStringLiteral("tblDetail.Detail_ID = ?"), {3});
  EXPECT_EQ(H::GetFileListSQL(Ctx(), {Node(mltSelectionRoot)}, {}, force, true, sub, limiter, [&] { return chosen; }),
            chosen);
  EXPECT_TRUE(H::GetFileListSQL(Ctx(), {Node(mltSelectionRoot)}, {}, force, true, sub, limiter).IsEmpty());
}

// For a duplicates node the result is a full statement and not a condition to be put behind a
// WHERE. The flag named force reports this, and so the test runs the text through Ids() instead of
// Tracks().
TEST_P(ExplorerNodes, DuplicatesAreCompleteStatements)
{
  struct TCase
  {
    const char *Name;
    // Travels as the id of the duplicate node; 9 stands for a number that no criterion uses.
    int Criterion;
    TSQLCondition Filter;
    std::optional<TrackIds> Expected;
  };
  // Tracks 106 and 111 are the only pair here. The filter applies before the tracks are compared:
  // with 111 filtered out, 106 has no partner left and the result is empty, not 106 alone. A
  // missing remix or length never makes two tracks equal, hence the empty sets for 2 and 4.
  const TCase cases[] = {
      {"same file", 0, {}, TrackIds{106, 111}},
      {"artist and title", 1, {}, TrackIds{106, 111}},
      {"artist, title and remix (no remix)", 2, {}, TrackIds{}},
      {"title and length (no length)", 4, {}, TrackIds{}},
      {"same file with a filter", 0, TSQLCondition(QStringLiteral("tblDetail.Detail_ID <> ?"), {111}), TrackIds{}},
      {"same file with a filter that keeps both", 0, TSQLCondition(QStringLiteral("tblDetail.title = ?"), {QStringLiteral("SOS")}),
       TrackIds{106, 111}},
      {"unknown criterion", 9, {}, std::nullopt},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    bool force = false;
    TSQLCondition sub;
    TQueryContentLimiter limiter;
    const TSQLCondition sql = H::GetFileListSQL(Ctx(), {Node(mltDuplicatesRoot), Node(mltDuplicateItem, "", c.Criterion)},
                                                c.Filter, force, true, sub, limiter);
    // It starts as false and has to be true for the unknown criterion as well, although that one
    // yields no statement.
    EXPECT_TRUE(force);
    if (!c.Expected) {
      EXPECT_TRUE(sql.IsEmpty());
      continue;
    }
    const auto ids = FLib->Ids(sql.SQL, sql.Values);
    EXPECT_EQ(ids, *c.Expected) << sql.SQL.toStdString();
  }
}

// Each statement runs inside a transaction that is never committed, so every case starts from the
// full history and the shared library is unchanged afterwards. The ids are those of history rows,
// not of tracks.
TEST_P(ExplorerNodes, HistoryDeletesRemoveExactlyTheirRows)
{
  struct TCase
  {
    const char *Name;
    TSQLCondition Statement;
    TrackIds Removed;
  };
  const TDatabaseType e = FLib->Type();
  // The play at midnight on 1 February 2026 is row 102. It has to go with its own day and must be
  // missing from the January set, so the end of a period is exclusive.
  const TCase cases[] = {
      {"year 2025", H::GetTimelineYearQueryDelete(e, 2025), {100}},
      {"month January 2026", H::GetTimelineMonthQueryDelete(e, 2026, 1), {1, 2, 101, 103}},
      {"day at midnight", H::GetTimelineDayQueryDelete(e, 2026, 2, 1), {102}},
      {"day 6 January", H::GetTimelineDayQueryDelete(e, 2026, 1, 6), {1}},
      {"a year without plays", H::GetTimelineYearQueryDelete(e, 1999), {}},
  };
  const QString all = QStringLiteral("SELECT History_ID FROM tblHistory");
  const TrackIds before = FLib->Ids(all);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Declared inside the loop so that it ends with the pass, which rolls the delete back before
    // the next case.
    TAdoTransaction transaction(FLib->Connection());
    FLib->Connection().Execute(c.Statement.SQL, c.Statement.Values);
    TrackIds removed;
    const TrackIds after = FLib->Ids(all);
    // Removed rows are those in before but not in after. The algorithm needs both ranges sorted,
    // which std::set provides.
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::inserter(removed, removed.end()));
    EXPECT_EQ(removed, c.Removed);
  }
  // Proves that the rollbacks worked; rows lost here would upset other tests on the same library.
  EXPECT_EQ(FLib->Ids(all), before);
}

// An engine that is not available is skipped in SetUp, so both can be listed without a condition.
INSTANTIATE_TEST_SUITE_P(Engines, ExplorerNodes, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
