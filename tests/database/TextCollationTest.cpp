/*
 * Runs the same text comparisons on SQLite and MariaDB and expects equal answers from both. The
 * fixture takes its connection from the base class and picks the database type that each test
 * hands to CreateSchema, so a test must create the schema before it adds rows. AddFiller then
 * makes the tables large enough for plan checks, Count reads one number, and UsesIndex searches
 * the text of a query plan. One test starts from a schema without collations and upgrades it
 * twice; the last compares the path length check with what the columns store.
 */
#include "database/DatabaseSchema.h"
#include "database/UpgradeDataModule.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;
using namespace tavrin::schema;

namespace {

// Names compare ignoring case by Unicode rules and keep accents apart; paths compare byte for byte. Both engines
// give the same answers, and the look-ups go through their indexes.
class TextCollationTest : public TEngineTest
{
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    // A skip raised in the base SetUp returns only from that function, so it has to be asked for
    // here before the engine is used.
    if (IsSkipped())
      return;
    // dtAccess is the type used for the SQLite run; every engine that is not MySQL gets it.
    FEngine = IsMySql() ? dtMySQL : dtAccess;
  }
  // Rows enough that the server's planner prefers an index to reading the table.
  void AddFiller()
  {
    // One transaction spans all 800 inserts; otherwise each insert would be committed by itself,
    // which is slow on SQLite.
    TAdoTransaction transaction(*FCon);
    // The numbers 0 to 399 are not padded with zeros, and the range tests count on exactly this
    // set.
    for (int i = 0; i < 400; ++i) {
      FCon->Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES (?)"), {QStringLiteral("filler %1").arg(i)});
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename) VALUES (?, ?)"),
                    {QStringLiteral("/filler/%1").arg(i), QStringLiteral("f%1.mp3").arg(i)});
    }
    transaction.Commit();
  }
  int Count(const QString &sql, const QVariantList &values)
  {
    return FCon->Scalar(sql, values).toInt();
  }
  // The plan of the statement names the index.
  bool UsesIndex(const QString &sql, const QVariantList &values, const QString &index)
  {
    // Plain EXPLAIN on SQLite lists bytecode; EXPLAIN QUERY PLAN is the form that describes the
    // indexes.
    const QString explain = IsMySql() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ");
    QStringList plan;
    // The engines lay out their plans in different columns, so every field of every row is joined
    // into one text and searched as a whole.
    for (auto rs = FCon->Query(explain + sql, values); !rs->Eof(); rs->MoveNext())
      for (int i = 0; i < rs->FieldCount(); ++i)
        plan << rs->Field(i).toString();
    SCOPED_TRACE(plan.join(QLatin1Char(' ')).toStdString());
    return plan.join(QLatin1Char(' ')).contains(index, Qt::CaseInsensitive);
  }

  TDatabaseType FEngine = dtAccess;
};

struct TCompareCase
{
  const char *Name;
  const char *Column; // "ArtistName" or "path"
  const char *A;
  const char *B;
  // True when the column must treat A and B as equal, for look-ups and for grouping alike.
  bool Same;
};

// Most name pairs hold letters outside ASCII because SQLite's built-in NOCASE folds only A to Z
// and would fail them. The trailing blank catches a collation that pads, under which "/Music/A"
// and "/Music/A " would be equal.
const TCompareCase kCases[] = {
    {"Latin case", "ArtistName", "Beyoncé", "BEYONCÉ", true},
    {"Latin case with ring", "ArtistName", "Ångström", "ångström", true},
    {"Greek case", "ArtistName", "ΑΛΦΑ", "αλφα", true},
    {"Cyrillic case", "ArtistName", "Москва", "МОСКВА", true},
    {"accent", "ArtistName", "Beyonce", "Beyoncé", false},
    {"accent on a capital", "ArtistName", "Elan", "Élan", false},
    {"other letters", "ArtistName", "Abba", "Abbe", false},
    {"path by case", "path", "/Music/A", "/music/a", false},
    {"path with a trailing blank", "path", "/Music/A", "/Music/A ", false},
    {"same path", "path", "/Music/Ä", "/Music/Ä", true},
};

TEST_P(TextCollationTest, NamesFoldCasePathsCompareByteForByte)
{
  CreateSchema(*FCon, FEngine, kCurrentMinor);
  AddFiller();
  for (const TCompareCase &c : kCases) {
    SCOPED_TRACE(c.Name);
    const QString a = QString::fromUtf8(c.A);
    const QString b = QString::fromUtf8(c.B);
    const bool name = qstrcmp(c.Column, "ArtistName") == 0;
    const QString table = name ? QStringLiteral("tblArtists") : QStringLiteral("tblDetail");
    const QString column = QLatin1String(c.Column);
    // Clears both spellings before and after each case. If the rows of "Latin case" stayed,
    // "accent" would count three rows for "Beyoncé" instead of one.
    FCon->Execute(QStringLiteral("DELETE FROM %1 WHERE %2 IN (?, ?)").arg(table, column), {a, b});
    FCon->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {a});
    FCon->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {b});
    // Both spellings are stored as separate rows, so a look-up by either one finds 2 when they are
    // equal and only its own row when they are not.
    const int expected = c.Same ? 2 : 1;
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column), {a}), expected);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column), {b}), expected);
    // Grouping must follow the same rule as the equals sign: equal spellings fall into one group,
    // others into two. The alias g is there because MariaDB demands a name for a derived table.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM (SELECT %2 FROM %1 WHERE %2 IN (?, ?) GROUP BY %2) g")
                        .arg(table, column),
                    {a, b}),
              c.Same ? 1 : 2);
    FCon->Execute(QStringLiteral("DELETE FROM %1 WHERE %2 IN (?, ?)").arg(table, column), {a, b});
  }
}

TEST_P(TextCollationTest, LookUpsUseTheIndexes)
{
  CreateSchema(*FCon, FEngine, kCurrentMinor);
  AddFiller();
  EXPECT_TRUE(UsesIndex(QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE ArtistName = ?"), {QStringLiteral("ABBA")},
                        QStringLiteral("idx_tblArtists_artistname")));
  // A prefix of a folder: every path below "/filler/".
  EXPECT_TRUE(UsesIndex(QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE path >= ? AND path < ?"),
                        {QStringLiteral("/filler/1"), QStringLiteral("/filler/2")}, QStringLiteral("idx_tblDetail_path")));
  // Text order puts 1, 10 to 19 and 100 to 199 between the bounds: 1 + 10 + 100 = 111.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE path >= ? AND path < ?"),
                  {QStringLiteral("/filler/1"), QStringLiteral("/filler/2")}),
            111);
  // A prefix of a name, in any case.
  EXPECT_TRUE(UsesIndex(QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE ArtistName >= ? AND ArtistName < ?"),
                        {QStringLiteral("FILLER 1"), QStringLiteral("FILLER 2")},
                        QStringLiteral("idx_tblArtists_artistname")));
  // The same 111 numbers, reached with capital bounds. In byte order "f" sorts after "F", so every
  // filler name would lie above "FILLER 2" and the count would be 0.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName >= ? AND ArtistName < ?"),
                  {QStringLiteral("FILLER 1"), QStringLiteral("FILLER 2")}),
            111);
}

// A database made before the collations gets them at the next upgrade, with every row and index.
TEST_P(TextCollationTest, TheUpgradeGivesAnOlderDatabaseTheCollationsAndKeepsItsRows)
{
  // Passed explicitly, this default-constructed set takes the place of the collations the other
  // tests get by leaving the argument out.
  const TTextCollations none;
  CreateSchema(*FCon, FEngine, kCurrentMinor, &none);
  FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('mine')"));
  // The literal 1 here and in the tblDetail inserts is the key the first row of each table
  // receives in a new database.
  FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (1, 'disc')"));
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES (?)"), {QStringLiteral("Ünïcode")});
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, artist, Album_ID, Volume_ID) VALUES (?, ?, ?, 1, 1)"),
                {QStringLiteral("/Music/Ä"), QStringLiteral("a.mp3"), QStringLiteral("Ωmega")});
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, artist, Album_ID, Volume_ID) VALUES (?, ?, ?, 1, 1)"),
                {QStringLiteral("/music/ä"), QStringLiteral("A.mp3"), QStringLiteral("ωMEGA")});
  // Shows that the upgrade makes the difference: neither stored spelling matches yet. It is
  // checked on SQLite only, since a server's default collation may already ignore case.
  if (!IsMySql()) {
    ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE artist = ?"), {QStringLiteral("ωmega")}), 0);
  }

  TUpgradeDataModule::UpgradeDataBase(*FCon);

  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail"), {}), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE artist = ?"), {QStringLiteral("ωmega")}), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE path = ?"), {QStringLiteral("/music/ä")}), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE AlbumName = ?"), {QStringLiteral("ÜNÏCODE")}), 1);
  // A row whose album or volume key had changed would drop out of the join, so 2 means both rows
  // kept their links.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail d JOIN tblAlbums a ON a.Album_ID = d.Album_ID "
                                 "JOIN tblVolumes v ON v.Volume_ID = d.Volume_ID"),
                  {}),
            2)
      << "keys still join";
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT version FROM tblVersion")).toString(), QStringLiteral("2.44"));
  if (IsMySql()) {
    const QString sql = QStringLiteral("SELECT COLLATION_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                       "DATABASE() AND TABLE_NAME = ? AND COLUMN_NAME = ?");
    EXPECT_EQ(FCon->Scalar(sql, {QStringLiteral("tblDetail"), QStringLiteral("artist")}).toString(),
              QStringLiteral("utf8mb4_uca1400_as_ci"));
    EXPECT_EQ(FCon->Scalar(sql, {QStringLiteral("tblDetail"), QStringLiteral("path")}).toString(),
              QStringLiteral("utf8mb4_nopad_bin"));
  }
  // Added only now, because the checks above count the whole table and expect 2 rows.
  AddFiller();
  EXPECT_TRUE(UsesIndex(QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE path = ?"), {QStringLiteral("/music/ä")},
                        QStringLiteral("idx_tblDetail_path")));
  // Done once: a second run finds nothing to change.
  const QString before = IsMySql() ? QString() : FCon->Scalar(QStringLiteral("SELECT group_concat(sql) FROM sqlite_master")).toString();
  // On SQLite the joined CREATE statements must stay identical; on MariaDB the second run only has
  // to finish without an exception.
  TUpgradeDataModule::UpgradeDataBase(*FCon);
  if (!IsMySql()) {
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT group_concat(sql) FROM sqlite_master")).toString(), before);
  }
}

// What the path columns keep is what the check lets through: 255 characters, counted as the engines count them.
TEST_P(TextCollationTest, APathLongerThanItsColumnIsRefused)
{
  CreateSchema(*FCon, FEngine, kCurrentMinor);
  const QString wide = QString::fromUtf8("\xF0\x9F\x8E\xB5"); // one character, two UTF-16 units
  struct TCase
  {
    const char *Name;
    QString Path;
    bool Fits;
  };
  // The middle case has 255 characters but 510 UTF-16 units, so a check built on QString's size
  // would wrongly refuse it.
  const TCase cases[] = {
      {"255 characters", QString(kPathWidth, QLatin1Char('a')), true},
      {"255 characters outside the BMP", wide.repeated(kPathWidth), true},
      {"256 characters", QString(kPathWidth + 1, QLatin1Char('a')), false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Fits) {
      EXPECT_NO_THROW(CheckPathFits(c.Path));
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path) VALUES (?)"), {c.Path});
      // Comparing with the full path finds nothing if the stored value was cut.
      EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE path = ?"), {c.Path}).toInt(), 1)
          << "stored whole";
    } else {
      try {
        CheckPathFits(c.Path);
        ADD_FAILURE() << "not refused";
      } catch (const EAdoError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("longer than the 255 characters")));
      }
      // SQLite does not enforce a declared column length, so only the server can be expected to
      // refuse the insert.
      if (IsMySql()) {
        EXPECT_THROW(FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path) VALUES (?)"), {c.Path}), EAdoError)
            << "the server refuses it as well rather than cutting it";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, TextCollationTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
