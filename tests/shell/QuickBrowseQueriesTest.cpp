// The tray's quick-browse lists on the file database and on MariaDB: apostrophes, "%" and "_" in names and in
// the filter, untitled albums and tracks, the year -1, subtracks left out.
#include "ShellFixture.h"

#include "database/DatabaseSchema.h"
#include "platform_ado/AdoTestEngines.h"
#include "shell/mainwindow/QuickBrowseQueries.h"

namespace tavrin::test {
namespace {

// Builds a fresh library on the engine given as the test parameter, fills tblDetail with a small
// fixed set of rows, and lets the tests put the quick-browse functions to it. Both tests read the
// same rows, so a row added or changed in SetUp can alter the expected lists of either one. The
// connection in FCon is opened on the database held by FDb, so FDb has to outlive it.
class QuickBrowseQueriesTest : public ShellTest, public ::testing::WithParamInterface<TTestEngine>
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    // On a skip FDb and FCon stay null. TearDown still runs then, and resetting a null pointer
    // does nothing.
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    FCon->Open();
    // The tables must exist before the first INSERT below. The SQLite engine takes the dtAccess
    // flavour of the schema, the other engine dtMySQL.
    schema::CreateSchema(*FCon, GetParam() == TTestEngine::Sqlite ? dtAccess : dtMySQL, schema::kCurrentMinor);
    struct Row
    {
      QString Artist, Album, AlbumSubtitle, Genre;
      int AlbumID, Year, Cd, Track;
      QString Title, Subtitle, Remix;
      int Rating, Length;
      bool Subtrack;
    };
    // Album 1 is entered with its tracks in the order 2, 1, 0, so a list that comes back as 0, 1,
    // 2 was sorted by the query and not by insertion. The "Hidden" album has nothing but a
    // subtrack. "A_B" and "AxB" share genre and year, so a "_" taken as a wildcard would bring
    // back both.
    const Row rows[] = {
        {QStringLiteral("O'Brien"), QStringLiteral("Don't Stop"), QStringLiteral("Deluxe"), QStringLiteral("Rock & Roll"), 1, 1999, 1, 2, QStringLiteral("Second"), QString(), QString(), 127, 60, false},
        {QStringLiteral("O'Brien"), QStringLiteral("Don't Stop"), QStringLiteral("Deluxe"), QStringLiteral("Rock & Roll"), 1, 1999, 1, 1, QStringLiteral("It's"), QStringLiteral("Live"), QStringLiteral("Club Mix"), 255, 185, false},
        {QStringLiteral("O'Brien"), QStringLiteral("Don't Stop"), QStringLiteral("Deluxe"), QStringLiteral("Rock & Roll"), 1, 1999, 1, 0, QString(), QString(), QString(), 0, 7, false},
        {QStringLiteral("O'Brien"), QStringLiteral("Hidden"), QString(), QStringLiteral("Rock & Roll"), 9, 1999, 1, 1, QStringLiteral("Part"), QString(), QString(), 0, 7, true},
        {QStringLiteral("100% Pure"), QStringLiteral("Percent"), QString(), QStringLiteral("Pop"), 2, -1, 1, 1, QStringLiteral("P"), QString(), QString(), 0, 7, false},
        {QStringLiteral("A_B"), QStringLiteral("Under"), QString(), QStringLiteral("Pop"), 3, 2001, 1, 1, QStringLiteral("U"), QString(), QString(), 0, 7, false},
        {QStringLiteral("AxB"), QStringLiteral("Ex"), QString(), QStringLiteral("Pop"), 4, 2001, 1, 1, QStringLiteral("X"), QString(), QString(), 0, 7, false},
        {QStringLiteral("A%Z"), QStringLiteral("Pct"), QString(), QStringLiteral("Jazz"), 5, 0, 1, 1, QStringLiteral("Z"), QString(), QString(), 0, 7, false},
        {QStringLiteral("a\\c"), QStringLiteral(""), QString(), QStringLiteral("Jazz"), 6, 1990, 1, 1, QStringLiteral("B"), QString(), QString(), 0, 7, false},
    };
    int id = 1;
    for (const Row &r : rows) {
      // The values are bound as parameters, so apostrophes, backslashes and percent signs reach
      // the table unchanged on both engines. A subtrack gets a parent id of 1, any other row a
      // NULL one.
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, filename, artist, album, AlbumSubtitle, genre, album_id, relyear, "
                                   "current_cd, current_track, title, subtitle, remix, rating, songlength, Parent_Detail_ID) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, QStringLiteral("/m/%1.mp3").arg(id), r.Artist, r.Album, r.AlbumSubtitle, r.Genre, r.AlbumID,
                     r.Year, r.Cd, r.Track, r.Title, r.Subtitle, r.Remix, r.Rating, r.Length,
                     r.Subtrack ? QVariant(1) : QVariant()});
      ++id;
    }
  }
  void TearDown() override
  {
    // The connection closes before the database it points to goes away.
    FCon.reset();
    FDb.reset();
    ShellTest::TearDown();
  }
  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
};

TEST_P(QuickBrowseQueriesTest, LevelsAndFiltersTakeNamesAsTheyAre)
{
  using namespace quickbrowse;
  TAdoConnection &c = *FCon;
  // Mode 1 lists initials, with "a\c" folded into "A"; mode 2 lists genres and mode 3 years, where
  // -1 and 0 are entries of their own.
  EXPECT_EQ(FirstLevel(c, 1, QString()), (QStringList{QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("O")}));
  EXPECT_EQ(FirstLevel(c, 2, QString()),
            (QStringList{QStringLiteral("Jazz"), QStringLiteral("Pop"), QStringLiteral("Rock & Roll")}));
  EXPECT_EQ(FirstLevel(c, 3, QString()), (QStringList{QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1990"),
                                                      QStringLiteral("1999"), QStringLiteral("2001")}));
  struct Case
  {
    int Mode;
    QString Key, Filter;
    QStringList Artists;
  };
  // The artists come back in an order that ignores case: compared as lower case, "%" sorts before
  // "\", then "_", then "x". With "A_" as a wildcard pattern the second row would also return
  // "AxB", and the keys "%" and "_" would match every artist instead of none.
  const Case cases[] = {
      {1, QStringLiteral("A"), QString(), {QStringLiteral("A%Z"), QStringLiteral("a\\c"), QStringLiteral("A_B"), QStringLiteral("AxB")}},
      {1, QStringLiteral("A"), QStringLiteral("A_"), {QStringLiteral("A_B")}},
      {1, QStringLiteral("A"), QStringLiteral("A%"), {QStringLiteral("A%Z")}},
      {1, QStringLiteral("A"), QStringLiteral("a\\"), {QStringLiteral("a\\c")}},
      {1, QStringLiteral("%"), QString(), {}},
      {1, QStringLiteral("_"), QString(), {}},
      {1, QStringLiteral("O"), QStringLiteral("o'b"), {QStringLiteral("O'Brien")}},
      {2, QStringLiteral("Rock & Roll"), QString(), {QStringLiteral("O'Brien")}},
      {2, QStringLiteral("x' OR '1'='1"), QString(), {}},
      {2, QStringLiteral("Pop"), QStringLiteral("100%"), {QStringLiteral("100% Pure")}},
      {3, QStringLiteral("-1"), QString(), {QStringLiteral("100% Pure")}},
      {3, QStringLiteral("2001"), QStringLiteral("A_"), {QStringLiteral("A_B")}},
      {3, QStringLiteral("nineteen"), QString(), {QStringLiteral("A%Z")}}, // not a number: year 0
  };
  for (const Case &k : cases)
    EXPECT_EQ(Artists(c, k.Mode, k.Key, k.Filter), k.Artists) << k.Mode << " " << qPrintable(k.Key) << " " << qPrintable(k.Filter);
  EXPECT_EQ(FirstLevel(c, 1, QStringLiteral("100%")), QStringList{QStringLiteral("1")});
  // "A%Z" and "a\c" are both Jazz, so a wildcard "_" would add that genre to the answer.
  EXPECT_EQ(FirstLevel(c, 2, QStringLiteral("A_")), QStringList{QStringLiteral("Pop")});
}

TEST_P(QuickBrowseQueriesTest, AlbumsAndTracksAreCaptionedAndSubtracksLeftOut)
{
  using namespace quickbrowse;
  // The artist is matched without regard to case, and one album comes back because "Hidden" holds
  // no main track.
  const std::vector<TAlbumItem> albums = Albums(*FCon, QStringLiteral("o'brien"));
  ASSERT_EQ(albums.size(), 1u);
  EXPECT_EQ(albums[0].AlbumID, 1);
  EXPECT_EQ(albums[0].Caption, QStringLiteral("Don't Stop[Deluxe] (1999)"));
  const std::vector<TAlbumItem> untitled = Albums(*FCon, QStringLiteral("a\\c"));
  ASSERT_EQ(untitled.size(), 1u);
  EXPECT_EQ(untitled[0].Caption, QStringLiteral("<Untitled Album> (1990)"));
  EXPECT_TRUE(Albums(*FCon, QStringLiteral("Nobody")).empty());

  // The last argument is the caption for a track without a title. Track number 0 gets no "0." in
  // front, and 185 seconds read as 03:05.
  const std::vector<TTrackItem> tracks = Tracks(*FCon, 1, QStringLiteral("O'Brien"), QStringLiteral("(untitled)"));
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_EQ(tracks[0].Caption, QStringLiteral("(untitled) (00:07)"));
  EXPECT_EQ(tracks[1].Caption, QStringLiteral("1. It's [Live] (Club Mix) (03:05)"));
  // Ratings are stored as 0..255 and shown as 0..10: 255 gives 10, and 127 / 25.5 = 4.98 gives 5.
  EXPECT_EQ(tracks[1].Rating, 10);
  EXPECT_EQ(tracks[2].Caption, QStringLiteral("2. Second (01:00)"));
  EXPECT_EQ(tracks[2].Rating, 5);
  // Album 1 exists, but not under this artist, so both the album and the artist have to match.
  EXPECT_TRUE(Tracks(*FCon, 1, QStringLiteral("A_B"), QString()).empty());
}

// Each test runs once per engine, and EngineName supplies the suffix that tells the two runs
// apart.
INSTANTIATE_TEST_SUITE_P(Engines, QuickBrowseQueriesTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
