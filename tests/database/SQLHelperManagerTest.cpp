/*
 * Runs the statements that TSQLHelperManager builds against a real collection schema on SQLite and
 * MariaDB, and compares the rows they leave behind. SetUp fills the same small collection for each
 * engine test, so the expected lists are worked out from that fixture. Within a test the
 * statements run one after another on the same rows, and a later check sees what an earlier
 * statement changed. Texts for engines that are not run here are checked as strings only.
 */
#include "database/DatabaseSchema.h"
#include "database/SQLHelperManager.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Each engine's statement, run on that engine over the same small collection, has the same effect.
class SQLHelperManagerTest : public TEngineTest
{
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    // A skip raised in the base SetUp ends only that function, so this one has to return by itself
    // before it uses the connection.
    if (IsSkipped())
      return;
    // The SQLite run takes the dtAccess statements: that type stands for the file database.
    FType = GetParam() == TTestEngine::Sqlite ? dtAccess : dtMySQL;
    schema::CreateSchema(*FCon, FType, schema::kCurrentMinor);
    // Rows refer to each other by number, so the order of the inserts matters. Abba becomes artist
    // 1 and Alias artist 4; Cat, Style and Other become genre styles 1, 2 and 3. A row put in
    // between shifts the ids that later rows and the tests rely on.
    const char *fixture[] = {
        "INSERT INTO tblLibraries (LibraryName, LibraryType) VALUES ('L', 0)",
        "INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (1, 'V')",
        "INSERT INTO tblAlbums (AlbumName, AlbumSortOrder, Downloaded) VALUES ('A1', 'Sort A1', 0)",
        "INSERT INTO tblAlbums (AlbumName, Downloaded) VALUES ('no tracks', 0)",
        "INSERT INTO tblAlbums (AlbumName, Downloaded) VALUES ('downloaded', 1)",
        "INSERT INTO tblArtists (ArtistName, ArtistSortOrder) VALUES ('Abba', 'Abba, The')",
        "INSERT INTO tblArtists (ArtistName) VALUES ('Unused')",
        "INSERT INTO tblArtists (ArtistName, Biography) VALUES ('Has Bio', 'text')",
        "INSERT INTO tblArtists (ArtistName) VALUES ('Alias')",
        "INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES (1, 4, 99)",
        ("INSERT INTO tblDetail (Volume_ID, Album_ID, artist, recyear, relyear, genre, publisher) VALUES "
         "(1, 1, 'Abba', 1987, 1991, 'Pop', 'Label A')"),
        "INSERT INTO tblDetail (Volume_ID, Album_ID, artist, recyear, relyear) VALUES (1, 1, 'Abba', 1980, 1980)",
        "INSERT INTO tblDetail (Volume_ID, Album_ID, Parent_Detail_ID, artist) VALUES (1, 1, 999, 'orphan sub')",
        "INSERT INTO tblDetail (Volume_ID, Album_ID, Parent_Detail_ID, artist) VALUES (1, 1, 1, 'kept sub')",
        "INSERT INTO tblArtist_x_Detail (Detail_ID, artist, OrderNumber) VALUES (1, 'Abba', 1)",
        "INSERT INTO tblGenreStyles (genre_style_name) VALUES ('Cat')",
        "INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) VALUES ('Style', 1)",
        "INSERT INTO tblGenreStyles (genre_style_name) VALUES ('Other')",
        "INSERT INTO tblGenres (GenreName, genre_style_id) VALUES ('Pop', 2)",
        "INSERT INTO tblGenres (GenreName, genre_style_id) VALUES ('Direct', 1)",
        "INSERT INTO tblGenres (GenreName, genre_style_id) VALUES ('Elsewhere', 3)",
        "INSERT INTO tblGenres (GenreName) VALUES ('Mapped')",
        "INSERT INTO tblGenres (GenreName, GenreDefinition) VALUES ('Defined', 'x')",
        "INSERT INTO tblGenreStyleMap (genre_name, genre_style_id) VALUES ('Mapped', 3)",
        "INSERT INTO tblCountries (CountryName) VALUES ('Used')",
        "INSERT INTO tblCountries (CountryName) VALUES ('Unused')",
        "UPDATE tblArtists SET Country_ID = 1 WHERE Artist_ID = 1",
        "INSERT INTO tblLabels (LabelName) VALUES ('Label A')",
        "INSERT INTO tblLabels (LabelName) VALUES ('Label B')",
    };
    for (const char *sql : fixture)
      FCon->Execute(QString::fromLatin1(sql));
  }

  // Collects the first field of each row in the order of the query, with NULL written as the text
  // "NULL" so that a blanked value shows up in the expected list. A query that can give several
  // rows needs its own ORDER BY.
  QStringList Column(const QString &sql)
  {
    QStringList values;
    for (auto rs = FCon->Query(sql); !rs->Eof(); rs->MoveNext())
      values << (rs->Field(0).isNull() ? QStringLiteral("NULL") : rs->Field(0).toString());
    return values;
  }

  TDatabaseType FType = dtAccess;
};

TEST_P(SQLHelperManagerTest, DecadesDeletesAndHousekeeping)
{
  QList<int> decades;
  // Tracks without years give a NULL decade of their own.
  for (auto rs = FCon->Query(TSQLHelperManager::GetDBQCustomViewDecadelist(FType)); !rs->Eof(); rs->MoveNext())
    if (!rs->Field(0).isNull())
      decades << rs->Field(0).toInt();
  // A decade is the year without its last digit. Track 1 has 1987 and 1991, track 2 has 1980
  // twice; recording years alone would give just 198, so 199 comes from the release year.
  EXPECT_EQ(decades, (QList<int>{198, 199}));
  decades.clear();
  // Each condition filters its own year: 1987 passes the first and 1980 the second, and both give
  // 198, listed once. No single track meets both conditions, so joining them with AND would find
  // nothing. The sub-tracks have NULL years and pass neither.
  for (auto rs = FCon->Query(TSQLHelperManager::GetDBQCustomViewDecadelistArg(FType, QStringLiteral("tblDetail.recyear > 1985"),
                                                                              QStringLiteral("tblDetail.relyear < 1985")));
       !rs->Eof(); rs->MoveNext())
    decades << rs->Field(0).toInt();
  EXPECT_EQ(decades, (QList<int>{198}));

  // "no tracks" goes, while "downloaded" has no tracks either but is kept by its Downloaded flag.
  FCon->Execute(TSQLHelperManager::GetDBQDeleteUnmatchedAlbumRecords(FType));
  EXPECT_EQ(Column(QStringLiteral("SELECT AlbumName FROM tblAlbums ORDER BY Album_ID")),
            (QStringList{QStringLiteral("A1"), QStringLiteral("downloaded")}));
  // The orphan names parent 999, which does not exist; the kept one names track 1.
  FCon->Execute(TSQLHelperManager::GetDBQDeleteUnmatchedSubtrackRecords(FType));
  EXPECT_EQ(Column(QStringLiteral("SELECT artist FROM tblDetail WHERE Parent_Detail_ID IS NOT NULL")),
            (QStringList{QStringLiteral("kept sub")}));
  // An unused country loses its whole row, unlike the artists, genres and labels below, which keep
  // the row and lose only the name.
  FCon->Execute(TSQLHelperManager::GetDBQHousekeepMibCountry(FType));
  EXPECT_EQ(Column(QStringLiteral("SELECT CountryName FROM tblCountries")), (QStringList{QStringLiteral("Used")}));
  // Unused has neither tracks, biography nor relation, so its name becomes NULL. Has Bio and Alias
  // have no tracks either; Alias differs from Unused only by being the related artist of Abba.
  FCon->Execute(TSQLHelperManager::GetDBQHousekeepMibArtist(FType));
  EXPECT_EQ(Column(QStringLiteral("SELECT ArtistName FROM tblArtists ORDER BY Artist_ID")),
            (QStringList{QStringLiteral("Abba"), QStringLiteral("NULL"), QStringLiteral("Has Bio"), QStringLiteral("Alias")}));
  // Of five genres, Pop is used by track 1 and Defined has a definition, which leaves Direct,
  // Elsewhere and Mapped to lose their names.
  FCon->Execute(TSQLHelperManager::GetDBQHousekeepMibGenre(FType));
  EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM tblGenres WHERE GenreName IS NULL")), (QStringList{QStringLiteral("3")}));
  FCon->Execute(TSQLHelperManager::GetDBQHousekeepMibPublisher(FType));
  EXPECT_EQ(Column(QStringLiteral("SELECT LabelName FROM tblLabels ORDER BY Label_ID")),
            (QStringList{QStringLiteral("Label A"), QStringLiteral("NULL")}));
}

TEST_P(SQLHelperManagerTest, UpdatesThroughJoins)
{
  // Style 1 is a category with child style 2: genres on either lose their style.
  FCon->Execute(TSQLHelperManager::GetDBQZeroOutGenreStyleIDOnTblGenres(FType, 1));
  // In order: Pop had child style 2 and Direct had style 1, so both are cleared; Elsewhere keeps
  // 3; Mapped and Defined had no style yet. The mapping must therefore run after this check, as it
  // gives Mapped a style.
  EXPECT_EQ(Column(QStringLiteral("SELECT genre_style_id FROM tblGenres ORDER BY Genre_ID")),
            (QStringList{QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("3"), QStringLiteral("NULL"),
                         QStringLiteral("NULL")}));
  FCon->Execute(TSQLHelperManager::GetDBQMapGenreStyleIDToGenre(FType));
  EXPECT_EQ(Column(QStringLiteral("SELECT genre_style_id FROM tblGenres WHERE GenreName = 'Mapped'")), (QStringList{QStringLiteral("3")}));
  // Only the children of the category are deleted: Style goes and Cat itself stays.
  FCon->Execute(TSQLHelperManager::GetDBQDeleteStylesByCategoryID(FType, 1));
  EXPECT_EQ(Column(QStringLiteral("SELECT genre_style_name FROM tblGenreStyles ORDER BY genre_style_id")),
            (QStringList{QStringLiteral("Cat"), QStringLiteral("Other")}));

  // All four tracks belong to album 1, so DISTINCT gives a single value only if the sub-tracks
  // were updated as well.
  FCon->Execute(TSQLHelperManager::GetDBQUpdateAlbumSortOrderFromAlbums(FType));
  EXPECT_EQ(Column(QStringLiteral("SELECT DISTINCT albumsortorder FROM tblDetail")), (QStringList{QStringLiteral("Sort A1")}));
  // The fixture row carries the name Abba without an id; the id is looked up by that name.
  FCon->Execute(TSQLHelperManager::GetDBQUpdateArtistIDinArtistDetailNull(FType));
  EXPECT_EQ(Column(QStringLiteral("SELECT Artist_ID FROM tblArtist_x_Detail")), (QStringList{QStringLiteral("1")}));
  // A caller's own parts: the table name counts only on SQL Server and on the file database.
  FCon->Execute(TSQLHelperManager::GetDBQGenericJoinUpdateQuery(
      FType, QStringLiteral("tblDetail"), QStringLiteral("tblArtists INNER JOIN tblDetail ON tblArtists.ArtistName = tblDetail.artist"),
      QStringLiteral("SET tblDetail.artistsortorder = tblArtists.ArtistSortOrder, tblDetail.comment = 'it''s, set'"),
      QStringLiteral("WHERE tblDetail.recyear = 1987;")));
  // The join matches tracks 1 and 2, both by Abba, and the WHERE part narrows it to track 1,
  // recorded in 1987.
  EXPECT_EQ(Column(QStringLiteral("SELECT artistsortorder FROM tblDetail ORDER BY Detail_ID")),
            (QStringList{QStringLiteral("Abba, The"), QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL")}));
  // The literal holds a doubled quote, a comma and the word "set", so rewriting the SET part for
  // an engine must not cut inside quoted text.
  EXPECT_EQ(Column(QStringLiteral("SELECT comment FROM tblDetail WHERE Detail_ID = 1")), (QStringList{QStringLiteral("it's, set")}));

  auto akas = FCon->Query(TSQLHelperManager::GetDBQGetAkasForArtistByArtistID(FType, 1));
  // Fatal on purpose, since the lines below read fields of the current row and need one to be
  // there.
  ASSERT_EQ(akas->RecordCount(), 1);
  EXPECT_EQ(akas->Field(0).toString(), QStringLiteral("Alias"));
  EXPECT_EQ(akas->Field(1).toInt(), 99);
  // The alias must still be listed when no track carries its name, so the missing track value
  // arrives as NULL instead of dropping the row.
  EXPECT_TRUE(akas->Field(3).isNull()) << "the alias has no tracks";
}

INSTANTIATE_TEST_SUITE_P(Engines, SQLHelperManagerTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

TEST(SQLHelperManagerTexts, EnginesWithoutAFormGetNothing)
{
  using S = TSQLHelperManager;
  // These statements take nothing but the engine, so one loop can check them through function
  // pointers. Those with further arguments are called one by one below.
  const QList<QString (*)(TDatabaseType)> plain = {
      &S::GetDBQCustomViewDecadelist,         &S::GetDBQDeleteUnmatchedAlbumRecords,
      &S::GetDBQDeleteUnmatchedSubtrackRecords, &S::GetDBQHousekeepMibCountry,
      &S::GetDBQHousekeepMibArtist,           &S::GetDBQHousekeepMibGenre,
      &S::GetDBQHousekeepMibPublisher,        &S::GetDBQMapGenreStyleIDToGenre,
      &S::GetDBQUpdateAlbumSortOrderFromAlbums, &S::GetDBQUpdateArtistIDinDetail,
      &S::GetDBQUpdateArtistIDinDetailNull,   &S::GetDBQUpdateArtistIDinArtistDetailNull,
      &S::GetDBQUpdateArtistIDinSubtracksNull, &S::GetDBQUpdateArtistSortOrderFromArtists};
  int postgre = 0;
  for (auto f : plain) {
    EXPECT_TRUE(f(dtUndefined).isEmpty());
    EXPECT_FALSE(f(dtMSSQL).isEmpty());
    // Counts the statements that do have a PostgreSQL form.
    postgre += f(dtPostgre).isEmpty() ? 0 : 1;
  }
  EXPECT_EQ(postgre, 3); // decades, unmatched albums, unmatched sub-tracks
  EXPECT_FALSE(S::GetDBQDeleteStylesByCategoryID(dtPostgre, 1).isEmpty());
  EXPECT_TRUE(S::GetDBQGetAkasForArtistByArtistID(dtPostgre, 1).isEmpty());
  EXPECT_TRUE(S::GetDBQZeroOutGenreStyleIDOnTblGenres(dtUndefined, 7).isEmpty());

  // SQL Server texts, which no server here can run.
  EXPECT_EQ(S::GetDBQDeleteUnmatchedAlbumRecords(dtMSSQL),
            QStringLiteral("DELETE FROM tblAlbums FROM tblAlbums LEFT JOIN tblDetail ON tblAlbums.album_id = "
                           "tblDetail.album_id WHERE (tblDetail.album_id Is Null) AND tblAlbums.Downloaded = 0;"));
  // SQL Server names the target table first and puts the join in a FROM after SET. MySQL takes the
  // join right after UPDATE, so the table name "T" does not appear in its text.
  EXPECT_EQ(S::GetDBQGenericJoinUpdateQuery(dtMSSQL, QStringLiteral("T"), QStringLiteral("J"), QStringLiteral("SET x"),
                                            QStringLiteral("WHERE y")),
            QStringLiteral("UPDATE T SET x FROM J WHERE y"));
  EXPECT_EQ(S::GetDBQGenericJoinUpdateQuery(dtMySQL, QStringLiteral("T"), QStringLiteral("J"), QStringLiteral("SET x"),
                                            QStringLiteral("WHERE y")),
            QStringLiteral("UPDATE J SET x WHERE y"));
  EXPECT_TRUE(S::GetDBQGetAkasForArtistByArtistID(dtMSSQL, 5).contains(QStringLiteral("SELECT DISTINCT TOP 1000 tblRelatedArtists")));
  EXPECT_TRUE(S::GetDBQCustomViewDecadelist(dtMSSQL).contains(QStringLiteral("(tblDetail.recyear % 10)")));
}

} // namespace
