/*
 * Turns typed search words into SQL conditions, runs them on test databases and checks which track
 * ids come back. The first tests use a library with fixed rows and compare with ids written out by
 * hand. The later ones build their own database and run each word twice, through the index and as
 * a plain scan, with the scan as the reference. They change rows between rounds, so an index that
 * misses an insert, an update or a delete shows as a difference. Sets written out by hand
 * accompany those comparisons, because two searches that are wrong in the same way would still
 * agree.
 */
#include "common/TestSupport.h"
#include "database/SearchIndex.h"
#include "database/TavrinDataModule.h"
#include "query/QueryTestLibrary.h"
#include "services/query/SQLSearchManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The library comes from Of() and is held by a plain pointer, so the fixture doesn't own it. Tests
// must leave its rows alone, because the expected ids are fixed numbers.
class SQLSearchManagerTest : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    // Stands before the library is fetched, so an engine that isn't available is skipped and never
    // asked for its data.
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FLib = &TQueryTestLibrary::Of(GetParam());
  }
  TQueryTestLibrary *FLib = nullptr;
};

// The fixture: 1 O'Brien, 2 пётр, 3 東京, 4 ÄRZTE, 5 Arzte; subtracks 6 "Sub Artist"/"Part One" and
// 7 "o'brien"/"Part Two" of track 1.
TEST_P(SQLSearchManagerTest, EverySearchTypeWithAwkwardWordsFindsTheExpectedTracks)
{
  // Each row holds one search and the ids it must give. The wildcards work in exact searches too:
  // "O*N" covers all of "O'Brien", and "?RZTE" finds both 4 and 5 because the mark stands for "Ä"
  // as well as "A". " 2010 " shows that blanks around a year are ignored. The same word "rzte"
  // finds 4 and 5 in the medium band and nothing in the short one, so there the band alone
  // decides.
  struct TRow
  {
    const char *Name;
    TSQLSearchType Type;
    QString Term;
    bool Exact;
    TSQLSearchLengthArg Band;
    std::set<int> Tracks;
  } rows[] = {
      {"artist part, other case", sstArtist, QStringLiteral("BRIEN"), false, sslaUndefined, {1}},
      {"artist exact with apostrophe", sstArtist, QStringLiteral("o'brien"), true, sslaUndefined, {1}},
      {"exact keeps the star as a wildcard", sstArtist, QStringLiteral("O*N"), true, sslaUndefined, {1}},
      {"question mark is one character", sstArtist, QStringLiteral("?RZTE"), true, sslaUndefined, {4, 5}},
      {"cyrillic other case", sstArtist, QStringLiteral("ПЁТ"), false, sslaUndefined, {2}},
      {"all: path and genre fold case", sstAll, QStringLiteral("ROCK"), false, sslaUndefined, {1, 2}},
      {"all: a backslash", sstAll, QStringLiteral("\\"), false, sslaUndefined, {1, 5}},
      {"all: the escape character", sstAll, QStringLiteral("!"), false, sslaUndefined, {1, 3}},
      {"all: a typed percent sign is a wildcard", sstAll, QStringLiteral("50%f"), false, sslaUndefined, {4}},
      {"all: a year as text", sstAll, QStringLiteral("2010"), false, sslaUndefined, {3}},
      {"album bracket", sstAlbum, QStringLiteral("[br"), false, sslaUndefined, {2}},
      {"title emoji", sstTitle, QStringLiteral("🎵"), false, sslaUndefined, {3}},
      {"path folds case", sstPath, QStringLiteral("/M/R"), false, sslaUndefined, {1, 2}},
      {"genre", sstGenre, QStringLiteral("jazz"), true, sslaUndefined, {3}},
      {"publisher", sstPublisher, QStringLiteral("LABEL"), false, sslaUndefined, {1}},
      {"recording year", sstRecYear, QStringLiteral("1999"), false, sslaUndefined, {1}},
      {"a year that is no number finds nothing", sstRecYear, QStringLiteral("abc"), false, sslaUndefined, {}},
      {"release year", sstRelYear, QStringLiteral(" 2010 "), false, sslaUndefined, {3}},
      {"medium band", sstArtist, QStringLiteral("rzte"), false, sslaMedium, {4, 5}},
      {"short band", sstArtist, QStringLiteral("rzte"), false, sslaShort, {}},
      {"long band", sstAll, QStringLiteral("jazz"), false, sslaLong, {3}},
      {"similar artists", sstSimilar, QStringLiteral("O'BRIEN"), false, sslaUndefined, {2, 3}},
      {"iPod fields", sstAll_iPod, QStringLiteral("slash"), false, sslaUndefined, {1}},
  };
  // The similar-artists search needs an artist's id, and the query builder has no connection of
  // its own, so the caller passes this function to look the name up.
  const auto lookup = [&](const QString &artist) {
    return TTavrinDataModule::GetArtistIDByArtist(FLib->Connection(), artist);
  };
  for (const TRow &row : rows) {
    SCOPED_TRACE(row.Name);
    const TSQLCondition c = TSQLSearchManager::GetSQLQuery(FLib->Type(), row.Type, row.Term, row.Band, row.Exact, lookup);
    // Holds for the rows that expect no tracks too: the year "abc" must give a condition that
    // matches nothing. An empty condition would mean that there is no restriction to apply.
    ASSERT_FALSE(c.IsEmpty());
    EXPECT_EQ(FLib->Tracks(c), row.Tracks) << c.SQL.toStdString();
  }
  // An artist that the lookup doesn't know gives an empty condition, unlike the year "abc" above.
  // Callers have to test IsEmpty() before they put the SQL behind a WHERE.
  EXPECT_TRUE(TSQLSearchManager::GetSQLQuery(FLib->Type(), sstSimilar, QStringLiteral("nobody"), sslaUndefined, false,
                                             lookup)
                  .IsEmpty());
  // GetAllSQL is given a finished pattern with its own percent signs, whereas GetSQLQuery above is
  // given the bare word.
  EXPECT_EQ(FLib->Tracks(TSQLSearchManager::GetAllSQL(FLib->Type(), QStringLiteral("%k\\s%"))), (std::set<int>{1}));
}

TEST_P(SQLSearchManagerTest, SubtrackSearchesFindSubtrackRows)
{
  // The ids are those of the subtracks, not of their parent. "BRIEN" gives 7 alone: the parent's
  // artist is O'Brien too, but that doesn't bring in subtrack 6, whose own artist is "Sub Artist".
  struct TRow
  {
    const char *Name;
    TSQLSearchType Type;
    QString Term;
    std::set<int> Subtracks;
  } rows[] = {
      {"artist", sstArtist, QStringLiteral("BRIEN"), {7}},
      {"title", sstTitle, QStringLiteral("part"), {6, 7}},
      {"all", sstAll, QStringLiteral("sub"), {6}},
      {"album", sstAlbum, QStringLiteral("\\"), {6, 7}},
  };
  for (const TRow &row : rows) {
    SCOPED_TRACE(row.Name);
    const TSQLCondition c =
        TSQLSearchManager::GetSQLQueryForSubtracks(FLib->Type(), row.Type, row.Term, sslaUndefined, false);
    EXPECT_EQ(FLib->Subtracks(c), row.Subtracks) << c.SQL.toStdString();
  }
  // A path search has no form for subtracks and answers with an empty condition, so the caller
  // must not run it as a query.
  EXPECT_TRUE(TSQLSearchManager::GetSQLQueryForSubtracks(FLib->Type(), sstPath, QStringLiteral("x"), sslaUndefined, false)
                  .IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, SQLSearchManagerTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

// Needs no database: it checks the builder's text, its bound values and the mapping from a name to
// a search type.
TEST(SQLSearchManagerWords, EmptyWordsAndSearchTypes)
{
  // Counts the calls of the last function passed, which an empty word must trigger exactly once
  // along with the empty condition.
  int told = 0;
  EXPECT_TRUE(TSQLSearchManager::GetSQLQuery(dtAccess, sstAll, QString(), sslaUndefined, false, {}, [&] { ++told; })
                  .IsEmpty());
  EXPECT_EQ(told, 1);
  // The names are matched in any case. The second argument turns "ALL" into the iPod variant, and
  // a name that isn't known, such as "composer", falls back to the search over everything.
  EXPECT_EQ(TSQLSearchManager::GetSearchType(QStringLiteral("Artist"), false), sstArtist);
  EXPECT_EQ(TSQLSearchManager::GetSearchType(QStringLiteral("ALL"), true), sstAll_iPod);
  EXPECT_EQ(TSQLSearchManager::GetSearchType(QStringLiteral("composer"), false), sstAll);
  EXPECT_EQ(TSQLSearchManager::GetSearchType(QStringLiteral("similar"), false), sstSimilar);
  // "[" opens a character set in a SQL Server LIKE pattern, so it is escaped with "!": the typed
  // a[b' is bound as %a![b'%. The apostrophe needs no escape because the word travels as a bound
  // value and not inside the SQL.
  const TSQLCondition all = TSQLSearchManager::GetSQLQuery(dtMSSQL, sstAll, QStringLiteral("a[b'"), sslaShort, false);
  EXPECT_EQ(all.Values.size(), 35);
  EXPECT_EQ(all.Values.front(), QVariant(QStringLiteral("%a![b'%")));
  // The closing bracket before AND matters: AND binds tighter than OR, so without it the length
  // limit would apply to the last alternative only.
  EXPECT_TRUE(all.SQL.endsWith(QLatin1String(") AND (tblDetail.songlength<180)")));
  EXPECT_FALSE(all.SQL.contains(QLatin1Char('\'')) && all.SQL.contains(QLatin1String("a[b")));
}

} // namespace

namespace {

// The trigram index only narrows: every search gives the scan's tracks, also after rows change.
TEST(SQLSearchIndexTest, IndexedSearchesEqualTheScanAndFollowChanges)
{
  // This part only reads the library, apart from making sure that the index is there. The row
  // changes further down use a database of their own.
  TQueryTestLibrary &lib = TQueryTestLibrary::Of(TTestEngine::Sqlite);
  searchindex::Ensure(lib.Connection());
  searchindex::Ensure(lib.Connection());  // made once
  for (const char *word : {"brien", "ROCK", "!ban", "slash", "50%f", "o*ien", "ПЁТР", "2010", "\\", "a\"b", "ORS"}) {
    SCOPED_TRACE(word);
    for (const bool exact : {false, true}) {
      const QString term = QString::fromUtf8(word);
      // The two searches differ in the last argument alone, so a difference between the sets can
      // only come from the index.
      const auto search = [&](bool index) {
        return lib.Tracks(
            TSQLSearchManager::GetSQLQuery(dtAccess, sstAll, term, sslaUndefined, exact, {}, {}, index));
      };
      EXPECT_EQ(search(true), search(false));
    }
  }

  // A separate database, because the inserts, updates and deletes below would upset other tests
  // that count on the fixed rows of the library above.
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection c(db.Params());
  schema::CreateSchema(c, dtAccess, schema::kCurrentMinor);
  c.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'L')"));
  c.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'V')"));
  // This row goes in before Ensure is called and the next one after it. The counts below need both
  // to be found.
  c.Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, title) VALUES (1, 1, 'Before kvasa')"));
  searchindex::Ensure(c);
  // Returns a number of rows, not ids, which is enough here as at most two tracks hold the word.
  const auto found = [&](const char *word) {
    const TSQLCondition w =
        TSQLSearchManager::GetSQLQuery(dtAccess, sstAll, QLatin1String(word), sslaUndefined, false, {}, {}, true);
    return int(c.Query(QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE ") + w.SQL, w.Values)->RecordCount());
  };
  // The count follows the rows: 1 at first, 2 once a comment holds the word, 1 again when the
  // first title is replaced, and 0 after the second row is deleted. The replaced title must be
  // found under its new word as well, so an update has to remove the old text and add the new.
  EXPECT_EQ(found("KVASA"), 1);
  c.Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, comment) VALUES (2, 1, 'more kvasa')"));
  EXPECT_EQ(found("kvasa"), 2);
  c.Execute(QStringLiteral("UPDATE tblDetail SET title = 'after' WHERE Detail_ID = 1"));
  EXPECT_EQ(found("kvasa"), 1);
  EXPECT_EQ(found("after"), 1);
  c.Execute(QStringLiteral("DELETE FROM tblDetail WHERE Detail_ID = 2"));
  EXPECT_EQ(found("kvasa"), 0);
}

} // namespace

namespace {

// A database made by the schema alone: the file database has the index from the start and every search gives the
// scan's tracks on both engines, for words of every awkward kind, before and after the rows change.
class SearchIndexEngines : public ::testing::TestWithParam<TTestEngine>
{
protected:
  // Every test gets a new database, so it may change rows freely. The volume names library 1 and
  // the tracks name volume 1, hence this order of inserts.
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    FType = DatabaseTypeOf(GetParam());
    schema::CreateSchema(*FCon, FType, schema::kCurrentMinor);
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'L')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'V')"));
  }

  // Fills a single text column, so a hit for a row can be traced to that column. The column name
  // is put into the SQL text because a name can't be a bound parameter; the value is bound, so
  // quotes and backslashes arrive as they are.
  void Track(int id, const char *column, const QString &value)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, %1) VALUES (?, 1, ?)")
                      .arg(QLatin1String(column)),
                  {id, value});
  }

  // With index false this is the reference, the plain scan. The ids are gathered in a set, so the
  // order in which the engine returns its rows plays no part in a comparison.
  std::set<int> Found(const QString &word, bool exact, bool index)
  {
    const TSQLCondition w = TSQLSearchManager::GetSQLQuery(FType, sstAll, word, sslaUndefined, exact, {}, {}, index);
    std::set<int> ids;
    for (auto rs = FCon->Query(QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE ") + w.SQL, w.Values); !rs->Eof();
         rs->MoveNext())
      ids.insert(rs->Field(0).toInt());
    return ids;
  }

  // Declared before the connection on purpose: members are destroyed in reverse order, so the
  // connection closes before its database goes away.
  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  TDatabaseType FType = dtAccess;
};

TEST_P(SearchIndexEngines, EveryWordFindsTheScansTracksAsRowsChange)
{
  // The schema alone must have made the index on SQLite and must not have made one on MariaDB;
  // Ensure is not called in this test.
  EXPECT_EQ(searchindex::Exists(*FCon), FType == dtAccess);
  Track(1, "title", QStringLiteral("Kvasa Nostra"));
  Track(2, "comment", QStringLiteral("more KVASA here"));
  Track(3, "title", QStringLiteral("Ärzte Straße"));
  Track(4, "title", QStringLiteral("50% off_sale"));
  Track(5, "artist", QStringLiteral("O'Brien \"Quoted\""));
  // U+212A is the Kelvin sign, a character of its own whose lower case is the plain "k". A search
  // for "kvasa" has to find this row, as the set {1, 2, 6} below demands.
  Track(6, "title", QStringLiteral("\u212Avasa with a Kelvin sign"));
  Track(7, "album", QStringLiteral("Crème brûlée"));
  Track(8, "title", QStringLiteral("xy ab"));
  Track(9, "genre", QStringLiteral("ÉCLAIR"));
  Track(10, "path", QStringLiteral("/Music/Ärzte/"));
  Track(11, "filename", QStringLiteral("track_01.mp3"));
  Track(12, "relyear", QStringLiteral("2010"));
  Track(13, "publisher", QStringLiteral("a!b\\c"));
  Track(14, "title", QStringLiteral("ſtraße with a long s"));
  Track(16, "title", QStringLiteral("Öl und Bier"));
  Track(17, "artist", QStringLiteral("ÆBLE"));
  Track(18, "album", QStringLiteral("Weißbier"));
  Track(19, "comment", QStringLiteral("ösen Æther"));
  Track(20, "filename", QStringLiteral("x"));
  // An empty text, and row 20 above has a single letter: both are too short to hold even one group
  // of three characters, so a trigram index alone has nothing to offer for them.
  Track(21, "title", QStringLiteral(""));
  Track(22, "title", QStringLiteral("😀o"));

  // The list mixes words that contain a run of three letters with shorter ones and with words cut
  // up by wildcards, such as "k*sa", since a trigram can't be looked up for those. Several come in
  // both cases, to check that folding agrees with the scan outside ASCII too.
  const char *const words[] = {"kvasa",  "KVASA",    "vas",      "ärz",    "ÄRZTE",  "arzte",   "STRASSE",
                               "straße", "50%",      "% off",    "f_s",    "off_sale", "o'brien", "\"quoted\"",
                               "brûl",   "BRÛLÉE",   "ab",       "b",      "é",      "éclair",  "track_01",
                               "2010",   "01",       "a!b\\c",   "!b\\",   "k*sa",   "v?sa",    "ſtr",
                               "str",    "\"",       "'",        "%",      "_",      "ost",     "nothing here",
                               // one and two letters, outside ASCII and in either case, wildcards among them
                               "o",      "O",        "x",        "X",      "1",      "ö",       "Ö",
                               "æ",      "Æ",        "ß",        "ss",     "SS",     "öl",      "ÖL",
                               "Öl",     "æb",       "ÆB",       "iß",     "IS",     "øl",      "😀",
                               "😀O",    "_o",       "o_",       "?",      "*",      "%%",      "_%",
                               "%_",     "__",       "!",        "!!",     "!%",     "%!",      "ö*",
                               "?Æ",     "e_t"};
  // Runs the whole list, each word as a part and as an exact term, and puts the stage into the
  // trace so that a failure tells whether it came before or after the changes.
  const auto compare = [&](const char *stage) {
    for (const char *w : words)
      for (const bool exact : {false, true}) {
        const QString word = QString::fromUtf8(w);
        SCOPED_TRACE(std::string(stage) + " " + w + (exact ? " exact" : ""));
        EXPECT_EQ(Found(word, exact, true), Found(word, exact, false));
      }
  };
  compare("inserted");
  if (FType == dtAccess) {  // else the table would compare the scan with itself
    // The index argument is left out here, so this also pins that the index is used unless the
    // caller declines it, even for a single letter.
    EXPECT_TRUE(TSQLSearchManager::GetSQLQuery(FType, sstAll, QStringLiteral("ö"), sslaUndefined, false)
                    .SQL.contains(QLatin1String("tavrin_search")));
  }
  // Fixed sets, in case index and scan should err together. "Ö" gives 16 and 19, by "Öl" and
  // "ösen", but no row with a plain "o" only. The exact "x" gives 20 and not 8, whose title merely
  // begins with that letter.
  EXPECT_EQ(Found(QStringLiteral("kvasa"), false, true), (std::set<int>{1, 2, 6}));
  EXPECT_EQ(Found(QStringLiteral("Ö"), false, true), (std::set<int>{16, 19}));
  EXPECT_EQ(Found(QStringLiteral("æ"), false, true), (std::set<int>{17, 19}));
  EXPECT_EQ(Found(QStringLiteral("x"), true, true), (std::set<int>{20}));
  EXPECT_EQ(Found(QStringLiteral("ÄRZTE"), false, true), (std::set<int>{3, 10}));
  EXPECT_EQ(Found(QStringLiteral("ab"), false, true), (std::set<int>{8}));

  // Row 1 loses the word from its title and gains it in its comment in the same statement, so it
  // must still be found for "kvasa" but no longer for "nostra".
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET title = 'gone', comment = 'kvasa again' WHERE Detail_ID = 1"));
  // A play count changes none of the text, and row 2 must be found exactly as before.
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 3 WHERE Detail_ID = 2"));
  FCon->Execute(QStringLiteral("DELETE FROM tblDetail WHERE Detail_ID IN (3, 6)"));
  Track(15, "composer", QStringLiteral("Kvasar"));
  // Covers a text that becomes NULL and one that was empty: row 17 loses its artist "ÆBLE", and
  // row 21 gets its first real title.
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET title = 'ÖÖ', artist = NULL WHERE Detail_ID IN (17, 21)"));
  // The id itself changes while the text stays. The emoji must then lead to 23, and nothing may be
  // left under 22.
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET Detail_ID = 23 WHERE Detail_ID = 22"));
  compare("changed");
  EXPECT_EQ(Found(QStringLiteral("öö"), false, true), (std::set<int>{17, 21}));
  EXPECT_EQ(Found(QStringLiteral("😀"), false, true), (std::set<int>{23}));
  // 1 by its new comment, 2 untouched, and 15 because "Kvasar" contains the word; 6 was deleted.
  EXPECT_EQ(Found(QStringLiteral("kvasa"), false, true), (std::set<int>{1, 2, 15}));
  EXPECT_EQ(Found(QStringLiteral("nostra"), false, true), (std::set<int>{}));
}

INSTANTIATE_TEST_SUITE_P(Engines, SearchIndexEngines, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace

namespace {

// A word of one or two letters is matched against the folded values held in memory once a search has read them.
// Every later write, by the searching connection, another connection, another process (SQLite's own shell), a
// batch add or a transaction undone, is seen by the next search on either connection: each gives the rows of the
// LIKE over every column.
TEST(SQLSearchFoldedValues, ShortWordsFollowEveryWriterOfTheLibrary)
{
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection c(db.Params());
  schema::CreateSchema(c, dtAccess, schema::kCurrentMinor);
  // A second connection to the same file, open during all the changes, so that it can both write
  // and search while the first one holds values it has read.
  TAdoConnection other(db.Params());
  c.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'L')"));
  c.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'V')"));
  // Takes the connection as an argument, so the same insert can come from either side.
  const auto track = [](TAdoConnection &on, int id, const char *column, const char *value) {
    on.Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, %1) VALUES (?, 1, ?)").arg(QLatin1String(column)),
               {id, QString::fromUtf8(value)});
  };
  track(c, 1, "title", "Love Overdrive");
  track(c, 2, "artist", "Öl und Wasser");
  track(c, 3, "album", "50% off_sale");
  track(c, 4, "comment", "Straße");
  track(c, 5, "title", "nothing");
  // The other process writes through the program's name collation and folding, as its triggers need.
  const auto shell = [&](const char *sql) {
    // With -bail the shell stops at the first error and returns a failure code, so a statement
    // that did not run is reported here and not as a puzzling difference in a later search.
    QByteArray err;
    EXPECT_EQ(test::RunProgram(QStringLiteral("sqlite3"),
                               {QStringLiteral("-bail"), QStringLiteral("-cmd"),
                                QStringLiteral(".load %1").arg(test::BuildPath(TAVRIN_SQLITE_COLLATION)),
                                db.Params().File, QString::fromUtf8(sql)},
                               nullptr, &err),
              0)
        << err.toStdString();
  };
  // Each call builds a new condition and runs it on the given connection. With folded false it
  // scans the columns, which gives the truth as that connection sees it at that moment.
  const auto found = [](TAdoConnection &on, const QString &word, bool folded) {
    const TSQLCondition w = TSQLSearchManager::GetSQLQuery(dtAccess, sstAll, word, sslaUndefined, false, {}, {}, folded);
    std::set<int> ids;
    for (auto rs = on.Query(QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE ") + w.SQL, w.Values); !rs->Eof();
         rs->MoveNext())
      ids.insert(rs->Field(0).toInt());
    return ids;
  };
  // Checks both connections after each step, since a write through one must also reach what the
  // other has in memory. Each is compared with its own scan, not with the other connection.
  const auto compare = [&](const std::string &stage) {
    for (TAdoConnection *on : {&c, &other})
      for (const char *w : {"o", "OV", "ö", "Öl", "ß", "ss", "%", "_", "v_", "f_", "0%", "é", "😀", "!"}) {
        SCOPED_TRACE(stage + (on == &c ? " (searching connection) " : " (other connection) ") + w);
        EXPECT_EQ(found(*on, QString::fromUtf8(w), true), found(*on, QString::fromUtf8(w), false));
      }
  };
  // Makes sure that a word of two letters really takes the route under test; otherwise each
  // comparison would set the scan against itself.
  ASSERT_TRUE(TSQLSearchManager::GetSQLQuery(dtAccess, sstAll, QStringLiteral("ov"), sslaUndefined, false)
                  .SQL.contains(QLatin1String("tavrin_search_ids")));
  // Also makes the first read, so values are already held when the changes begin. Only "Love
  // Overdrive" contains "ov" at this point.
  EXPECT_EQ(found(c, QStringLiteral("ov"), true), (std::set<int>{1}));

  // The steps run in this order and build on each other's rows: track 6 is added by one step and
  // deleted, then restored, by a later one. Moving a step changes the final sets.
  const struct
  {
    const char *Stage;
    std::function<void()> Change;
  } changes[] = {
      {"read", [] {}},
      {"edited here", [&] { c.Execute(QStringLiteral("UPDATE tblDetail SET title = 'Övid' WHERE Detail_ID = 5")); }},
      {"added by another connection", [&] { track(other, 6, "genre", "ovation"); }},
      {"edited by another connection",
       [&] { other.Execute(QStringLiteral("UPDATE tblDetail SET album = NULL, title = 'ok' WHERE Detail_ID = 3")); }},
      {"edited by another process", [&] { shell("UPDATE tblDetail SET comment = 'Sträßchen 😀' WHERE Detail_ID = 4;"); }},
      {"added by another process",
       [&] { shell("INSERT INTO tblDetail (Detail_ID, Volume_ID, publisher) VALUES (7, 1, 'ÉDITIONS_ov');"); }},
      {"deleted by another process", [&] { shell("DELETE FROM tblDetail WHERE Detail_ID = 1;"); }},
      {"id changed", [&] { c.Execute(QStringLiteral("UPDATE tblDetail SET Detail_ID = 9 WHERE Detail_ID = 2")); }},
      {"added in a batch",
       [&] {
         // The batch is finished before the commit, so its work is part of the same transaction as
         // the rows. No ids are given: 9 is the highest in use by then, so the two rows become 10
         // and 11.
         TAdoWriteScope write(c);
         searchindex::TInsertBatch batch(c);
         c.Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, title) VALUES (1, 'Batch ov'), (1, 'ölig')"));
         batch.Finish();
         write.Commit();
       }},
      {"undone",
       [&] {
         {
           // The scope ends without Commit, so both statements are undone: track 5 is "Övid" again
           // and track 6 is back.
           TAdoWriteScope write(c);
           c.Execute(QStringLiteral("UPDATE tblDetail SET title = 'ÖV sieben' WHERE Detail_ID = 5"));
           c.Execute(QStringLiteral("DELETE FROM tblDetail WHERE Detail_ID = 6"));
           // The writing connection sees its own uncommitted rows here and the other one doesn't,
           // so each must agree with its own scan. The search also reads values that are about to
           // become wrong.
           compare("inside the transaction");
         }
         // One more write follows the undo before the next search. The values read inside the
         // transaction must not be taken for current ones after it.
         c.Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 2 WHERE Detail_ID = 5"));
       }},
  };
  for (const auto &change : changes) {
    change.Change();
    compare(change.Stage);
  }
  // 6 is back after the undone delete, 7 ends in "_ov" and 10 came with the batch. Track 1 is
  // gone, and "Övid" in track 5 doesn't count for a plain "o".
  EXPECT_EQ(found(c, QStringLiteral("ov"), true), (std::set<int>{6, 7, 10}));
  // Asked through the other connection: 5 is "Övid", 9 is the former track 2 under its new id, and
  // 11 is "ölig" from the batch.
  EXPECT_EQ(found(other, QStringLiteral("ö"), true), (std::set<int>{5, 9, 11}));
}

} // namespace
