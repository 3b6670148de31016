/*
 * Runs the database upgrade from version 2.0 to 2.44 on a real SQLite and a real MariaDB database
 * and checks what becomes of schema and rows. The tests build a schema at a chosen minor version,
 * put rows in with plain SQL, call UpgradeDataBase on the same connection and read single values
 * back. The first test walks the whole chain and compares the result with a newly created schema,
 * the second blocks one step halfway, and the third starts from versions the chain does not act
 * on. The rating helper used for mixes is checked on its own at the end, without a database.
 */
#include "database/DatabaseSchema.h"
#include "database/SQLHelperManager.h"
#include "database/UpgradeDataModule.h"
#include "database/DatabaseEnvironment.h"
#include "database/SchemaSnapshot.h"
#include "database/SearchIndex.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// FCon, the connection all helpers share, comes from the base fixture. The tests are parameterised
// by engine, so expectations that hold for one engine only have to branch on FEngine.
class UpgradeChainTest : public TEngineTest
{
protected:
  // The SQLite run uses the dtAccess type and the MariaDB run dtMySQL. FEngine is set here because
  // its initialiser would be right for SQLite only.
  void SetUp() override
  {
    TEngineTest::SetUp();
    FEngine = GetParam() == TTestEngine::Sqlite ? dtAccess : dtMySQL;
  }

  // Also covers a test body that ends by an exception before its own reset. The recorder in the
  // first test points at a local list, so it must not stay registered for the next test.
  void TearDown() override { SetDatabaseUserInterface(nullptr); }

  // Reads without a WHERE clause, so it relies on tblVersion holding a single row.
  QString Version() { return FCon->Scalar(QStringLiteral("SELECT version FROM tblVersion")).toString(); }
  // Hands back the raw variant so that callers can tell NULL apart with isNull(). After toInt() a
  // NULL and a 0 look the same.
  QVariant Value(const QString &sql, const QVariantList &values = {}) { return FCon->Scalar(sql, values); }

  // A small collection as a database of version 2.0 held it.
  void FillVersion20()
  {
    // The inserts refer to each other by literal IDs (library 1, volume 1, album 1, tracks 1 and
    // 2), so this needs empty tables with counters starting at 1, and the order of the inserts
    // within a table matters.
    auto &c = *FCon;
    c.Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType) VALUES ('Music', 0)"));
    c.Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (1, 'Disk')"));
    // Three cases for the path clean-up: a folder without its closing delimiter, a folder nested
    // in the first, and an unrelated one. Expected afterwards are /music/ and /other/.
    for (const char *p : {"/music", "/music/rock/", "/other/"})
      c.Execute(QStringLiteral("INSERT INTO tblVolumePaths (Volume_ID, Path) VALUES (1, ?)"), {QString::fromLatin1(p)});
    c.Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES ('Main Man')"));
    c.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumArtist, Downloaded) VALUES ('Först Album', 'Main Man', 0)"));
    c.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, Downloaded) VALUES ('Kept without tracks', 1)"));
    // Neither tracks nor a download mark: the one album of the three that the upgrade is expected
    // to remove.
    c.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, Downloaded) VALUES ('Empty', 0)"));
    // Track 1: two artists through the featured artist, a text BPM, no rating.
    c.Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, Album_ID, Artist_ID, path, filename, artist, "
                             "artistsortorder, featured_artist, FeaturedArtistFunction, title, album, bpm, rating, "
                             "mixmaster, AddedDate) VALUES (1, 1, 1, '/music/rock', 'a ''quoted'' name.mp3', "
                             "'Main Man', 'Main Man', 'Guest', 'feat.', 'Süße Nacht', 'Först Album', '128', 0, 0, ?)"),
              {QDateTime(QDate(2008, 1, 2), QTime(3, 4, 5))});
    // Track 2: a mix with sub-tracks, a BPM that is no number.
    c.Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, Album_ID, Artist_ID, path, filename, artist, title, "
                             "bpm, mixmaster) VALUES (1, 1, 1, '/music/rock', 'mix.mp3', 'Main Man', 'Mix', 'fast', 1)"));
    // The genre is not in tblGenres, which gets only 'Rock' below, so the upgrade has to add it.
    // The BPM starts with digits and goes on with letters; 140 is expected to survive.
    c.Execute(QStringLiteral("INSERT INTO tblSubtracks (Detail_ID, artist, title, genre, bpm, rating, rel_year) VALUES "
                             "(2, 'Sub Artist', 'Part 1', 'Nu Genre', '140abc', 255, 1999)"));
    c.Execute(QStringLiteral("INSERT INTO tblSubtracks (Detail_ID, artist, title, rating) VALUES (2, 'Main Man', 'Part 2', 102)"));
    // Plays of track 1: the last one is what LastPlayed shows; one play with an impossible date.
    const int plays[][6] = {{2009, 5, 1, 10, 0, 0}, {2010, 6, 2, 11, 30, 15}, {2010, 2, 30, 0, 0, 0}};
    // All three plays count towards PlayCounter, but 30 February gives no date, so only two rows
    // end up with a PlayedDate.
    for (const auto &p : plays)
      c.Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, history_year, history_month, history_day, "
                               "history_hour, history_minute, history_second) VALUES (1, ?, ?, ?, ?, ?, ?)"),
                {p[0], p[1], p[2], p[3], p[4], p[5]});
    c.Execute(QStringLiteral("INSERT INTO tblGenres (GenreName) VALUES ('Rock')"));
    c.Execute(QStringLiteral("INSERT INTO tblPlaylists (Name, System) VALUES ('Now Playing', 1)"));
    // Hangs a playlist entry on track 1, so that deleting the track later has something to take
    // along.
    c.Execute(QStringLiteral("INSERT INTO tblEntries (Playlist_ID, Detail_ID, Order_ID) VALUES (1, 1, 0)"));
  }

  TDatabaseType FEngine = dtAccess;
};

TEST_P(UpgradeChainTest, AnEarlyDatabaseBecomesAFreshOneAndKeepsItsRows)
{
  schema::CreateSchema(*FCon, FEngine, 0);
  EXPECT_EQ(Version(), QStringLiteral("2.0"));
  FillVersion20();

  QStringList splash;
  struct TRecorder : TDatabaseUserInterface
  {
    QStringList *Lines;
    explicit TRecorder(QStringList *l) : Lines(l) {}
    // The prefix keeps messages apart from splash lines. Since both go into one list, a message
    // during the upgrade also breaks the expected line count and shows up in the failure text.
    void ShowMessage(TDatabaseMessageKind, const QString &text) override { *Lines << QStringLiteral("message ") + text; }
    void UpdateSplashText(const QString &text) override { *Lines << text; }
  };
  // Ownership of the recorder passes to the interface, while the list it writes to stays in this
  // test.
  SetDatabaseUserInterface(std::make_unique<TRecorder>(&splash));
  TUpgradeDataModule::UpgradeDataBase(*FCon);
  SetDatabaseUserInterface(nullptr);

  EXPECT_EQ(Version(), QStringLiteral("2.44"));
  // One heading plus one line for each step from 2.1 to 2.44: 1 + 44 = 45. A new step in the chain
  // changes this number and the final version strings. It is an ASSERT because the lines below
  // index into the list.
  ASSERT_EQ(splash.size(), 45) << splash.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(splash.front(), QStringLiteral("Upgrading Database"));
  EXPECT_EQ(splash[1], QStringLiteral("-Version 2.1"));
  EXPECT_EQ(splash.back(), QStringLiteral("-Version 2.44"));

  // Declared before its connection, so the connection object is destroyed first.
  TTestDatabase freshDb(GetParam());
  TAdoConnection fresh(freshDb.Params());
  schema::CreateSchema(fresh, FEngine, schema::kCurrentMinor);
  // Ties the two ways to a current schema together: a change the snapshot covers that is made only
  // in the upgrade steps, or only in CreateSchema, fails here.
  EXPECT_EQ(SchemaSnapshot(*FCon), SchemaSnapshot(fresh));

  // The rows, carried through every step.
  EXPECT_EQ(Value(QStringLiteral("SELECT filename FROM tblDetail WHERE Detail_ID = 1")).toString(),
            QStringLiteral("a 'quoted' name.mp3"));
  EXPECT_EQ(Value(QStringLiteral("SELECT bpm FROM tblDetail WHERE Detail_ID = 1")).toInt(), 128);
  EXPECT_EQ(Value(QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE Detail_ID = 1")).toInt(), 3);
  // A NULL converts to an invalid QDateTime, which equals the default one. The two earlier valid
  // plays are not used in its place.
  EXPECT_EQ(Value(QStringLiteral("SELECT LastPlayed FROM tblDetail WHERE Detail_ID = 1")).toDateTime(), QDateTime())
      << "the last play has an impossible date and is skipped";
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblHistory WHERE PlayedDate IS NOT NULL")).toInt(), 2);
  EXPECT_EQ(Value(QStringLiteral("SELECT PlayedDate FROM tblHistory WHERE History_ID = 2")).toDateTime(),
            QDateTime(QDate(2010, 6, 2), QTime(11, 30, 15)));
  // The featured artist became a second artist row, and the track's artist text joins both.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail WHERE Detail_ID = 1")).toInt(), 2);
  EXPECT_EQ(Value(QStringLiteral("SELECT artist FROM tblDetail WHERE Detail_ID = 1")).toString(),
            QStringLiteral("Main Man feat. Guest"));
  EXPECT_EQ(Value(QStringLiteral("SELECT TotalItems FROM tblArtists WHERE ArtistName = 'Main Man'")).toInt(), 2);
  // The sub-tracks are rows of their own below the mix; the mix's rating is their half-star average.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE Parent_Detail_ID = 2")).toInt(), 2);
  // Sub-tracks are looked up by title, since their new Detail_ID is not fixed by this test.
  EXPECT_EQ(Value(QStringLiteral("SELECT bpm FROM tblDetail WHERE title = 'Part 1'")).toInt(), 140);
  EXPECT_EQ(Value(QStringLiteral("SELECT relyear FROM tblDetail WHERE title = 'Part 1'")).toInt(), 1999);
  // The average is 178.5, exactly seven half stars of 25.5, and is stored as 178.
  EXPECT_EQ(Value(QStringLiteral("SELECT rating FROM tblDetail WHERE Detail_ID = 2")).toInt(), HalfStarRating((255 + 102) / 2.0));
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblGenres WHERE GenreName = 'Nu Genre'")).toInt(), 1);
  // Genre styles came with their map; "Rock" got its style.
  EXPECT_GT(Value(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles WHERE genre_style_parent_id IS NULL")).toInt(), 20);
  // The same style name is expected on two rows, so a name alone does not identify a style.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles WHERE genre_style_name = 'Cast Recordings'")).toInt(), 2);
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyleMap WHERE genre_name = 'Électronique'")).toInt(), 1);
  EXPECT_FALSE(Value(QStringLiteral("SELECT genre_style_id FROM tblGenres WHERE GenreName = 'Rock'")).isNull());
  // The nested folder of the volume went; every folder ends with the delimiter.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblVolumePaths")).toInt(), 2);
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblVolumePaths WHERE Path = '/music/'")).toInt(), 1);
  // Albums: the one without tracks goes unless it was downloaded; the others got paths and sort orders.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblAlbums")).toInt(), 2);
  EXPECT_EQ(Value(QStringLiteral("SELECT AlbumPath FROM tblAlbums WHERE Album_ID = 1")).toString(), QStringLiteral("/music/rock"));
  EXPECT_EQ(Value(QStringLiteral("SELECT AlbumSortOrder FROM tblAlbums WHERE Album_ID = 1")).toString(), QStringLiteral("Först Album"));
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblEntries")).toInt(), 1);
  // The file database got its search index, filled with the rows it had.
  EXPECT_EQ(searchindex::Exists(*FCon), FEngine == dtAccess);
  if (FEngine == dtAccess) {
    // Upper case on purpose: the stored file name has 'quoted' in lower case, so the match has to
    // ignore case. The condition carries its own bound values, which must be passed along with its
    // SQL.
    const TSQLCondition candidates = searchindex::Candidates(QStringLiteral("QUOTED"));
    EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(Detail_ID) FROM tblDetail WHERE ") + candidates.SQL,
                    candidates.Values)
                  .toString(),
              QStringLiteral("1"));
    // and the rows' folded values, which a word of two letters is matched against.
    const TSQLCondition folded = searchindex::FoldedMatch(QStringLiteral("%'Q%"));
    EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(Detail_ID) FROM tblDetail WHERE ") + folded.SQL, folded.Values)
                  .toString(),
              QStringLiteral("1"));
  }

  // The chain finds nothing more to do, and the keys hold: deleting a track takes its rows along.
  TUpgradeDataModule::UpgradeDataBase(*FCon);
  // A second run on a current database must leave the schema as it was.
  EXPECT_EQ(SchemaSnapshot(*FCon), SchemaSnapshot(fresh));
  FCon->Execute(QStringLiteral("DELETE FROM tblDetail WHERE Detail_ID = 1"));
  // Counted without a filter, because all three plays belonged to track 1.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblHistory")).toInt(), 0);
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblEntries")).toInt(), 0);
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail WHERE Detail_ID = 1")).toInt(), 0);
}

TEST_P(UpgradeChainTest, AFailingStepLeavesTheLastGoodVersion)
{
  schema::CreateSchema(*FCon, FEngine, 0);
  FillVersion20();
  // A table in the way of step 2.9 -> 2.10.
  FCon->Execute(QStringLiteral("CREATE TABLE tblGenreStyles (x INT)"));
  // The failure must not escape as an exception, which would fail the test. The steps before it
  // stay in place. Note that 2.10 follows 2.9: the minor version is a whole number, not a decimal
  // fraction.
  TUpgradeDataModule::UpgradeDataBase(*FCon);
  EXPECT_EQ(Version(), QStringLiteral("2.9"));
  // Still the two original tracks, so the sub-tracks become rows of their own only in a later
  // step. PlayCounter, by contrast, is already filled at 2.9.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblDetail")).toInt(), 2);
  EXPECT_EQ(Value(QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE Detail_ID = 1")).toInt(), 3);

  // Once the obstacle is gone the next run goes on from there.
  FCon->Execute(QStringLiteral("DROP TABLE tblGenreStyles"));
  TUpgradeDataModule::UpgradeDataBase(*FCon);
  EXPECT_EQ(Version(), QStringLiteral("2.44"));
}

TEST_P(UpgradeChainTest, VersionsOutsideTheChainAreLeftAlone)
{
  schema::CreateSchema(*FCon, FEngine, schema::kCurrentMinor);
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, Downloaded) VALUES ('orphan', 0)"));
  // Downloaded is 2 here and 1 in the other test; both values protect an album without tracks.
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, Downloaded) VALUES ('downloaded', 2)"));
  for (const char *version : {"3.0", "2.5a", "", "2.44"}) {
    FCon->Execute(QStringLiteral("UPDATE tblVersion SET version = ?"), {QString::fromLatin1(version)});
    TUpgradeDataModule::UpgradeDataBase(*FCon);
    EXPECT_EQ(Version(), QString::fromLatin1(version));
  }
  // The clean-up ran all the same.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblAlbums")).toInt(), 1);
  // A version row beginning with "D" is never overwritten.
  TUpgradeDataModule module(*FCon);
  FCon->Execute(QStringLiteral("UPDATE tblVersion SET version = 'D1'"));
  // Called directly, since the rule sits in the setter: the call returns without effect on the
  // row.
  module.SetDBVersion(QStringLiteral("2.44"));
  EXPECT_EQ(Version(), QStringLiteral("D1"));
}

// Each TEST_P above runs once per engine, so a MariaDB server must be reachable for the second
// set.
INSTANTIATE_TEST_SUITE_P(Engines, UpgradeChainTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

// The expected values follow steps of 25.5, with the half rounded up and the stored number cut to
// an integer. 63.75 is 2.5 steps, so it becomes 3 steps, 76.5, stored as 76. 12 is under half a
// step and gives 0, while 13 is just over and gives 25. An average above the range, such as 300,
// is held at 255.
TEST(HalfStarRating, RoundsToHalfStars)
{
  const struct
  {
    double average;
    int stored;
  } cases[] = {{0, 0}, {12, 0}, {13, 25}, {140, 127}, {250, 255}, {255, 255}, {300, 255}, {102, 102}, {63.75, 76}};
  for (const auto &c : cases)
    EXPECT_EQ(HalfStarRating(c.average), c.stored) << c.average;
}

} // namespace
