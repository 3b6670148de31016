#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoDriver.h"
#include "platform/ado/AdoRecordset.h"
#include "platform/ado/OdbcDriver.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QThread>

#include <thread>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class AdoEngineTest : public TEngineTest
{
protected:
  QString AutoKey() const
  {
    return IsMySql() ? QStringLiteral("INT AUTO_INCREMENT PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY");
  }
};

// Texts that break hand-made SQL: they must come back unchanged through bound values, through a LIKE on an
// escaped pattern and through the rows of a query.
const QStringList kNastyTexts = {
    QStringLiteral("O'Brien"),         QStringLiteral("back\\slash\\"), QStringLiteral("100% _sure_"),
    QStringLiteral("\"quoted\"; --"),  QStringLiteral("Ünïcödé ß"),     QStringLiteral("日本語のタイトル"),
    QStringLiteral("Мой путь"),        QStringLiteral("a?b"),           QStringLiteral("emoji 🎵"),
    QString(),
};

TEST_P(AdoEngineTest, ValuesRoundTripThroughBoundParameters)
{
  FCon->Execute(QStringLiteral("CREATE TABLE t (id %1, txt VARCHAR(255) NULL, n BIGINT NULL, r FLOAT NULL, "
                               "d DATETIME NULL, b LONGBLOB NULL)")
                    .arg(AutoKey()));
  const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58));
  QByteArray blob;
  for (int i = 0; i < 3000; ++i)
    blob.append(char(i % 256));
  for (const QString &text : kNastyTexts) {
    FCon->Execute(QStringLiteral("INSERT INTO t (txt, n, r, d, b) VALUES (?, ?, ?, ?, ?)"),
                  {text.isNull() ? QVariant() : QVariant(text), qint64(1) << 40, 0.5, when, blob});
    const qint64 id = FCon->LastInsertId();
    auto rs = FCon->Query(QStringLiteral("SELECT txt, n, r, d, b FROM t WHERE id = ?"), {id});
    ASSERT_EQ(rs->RecordCount(), 1);
    if (text.isNull())
      EXPECT_TRUE(rs->FieldByName(QStringLiteral("TXT")).isNull());
    else
      EXPECT_EQ(rs->FieldByName(QStringLiteral("txt")).toString(), text);
    EXPECT_EQ(rs->FieldByName(QStringLiteral("n")).toLongLong(), qint64(1) << 40);
    EXPECT_DOUBLE_EQ(rs->FieldByName(QStringLiteral("r")).toDouble(), 0.5);
    EXPECT_EQ(rs->FieldByName(QStringLiteral("d")).toDateTime(), when);
    EXPECT_EQ(rs->FieldByName(QStringLiteral("b")).toByteArray(), blob);
    if (!text.isNull()) {
      // Equality and an escaped LIKE find exactly this row.
      EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT count(*) FROM t WHERE txt = ?"), {text}).toInt(), 1) << text.toStdString();
      QString pattern = text;
      pattern.replace(QStringLiteral("!"), QStringLiteral("!!"))
          .replace(QStringLiteral("%"), QStringLiteral("!%"))
          .replace(QStringLiteral("_"), QStringLiteral("!_"));
      EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT count(*) FROM t WHERE txt LIKE ? ESCAPE '!'"), {pattern}).toInt(), 1)
          << text.toStdString();
    }
  }
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), kNastyTexts.size());
}

TEST_P(AdoEngineTest, TransactionsCommitAndRollBack)
{
  FCon->Execute(QStringLiteral("CREATE TABLE t (v INT)"));
  if (IsMySql())
    FCon->Execute(QStringLiteral("ALTER TABLE t ENGINE=INNODB"));
  {
    TAdoTransaction tr(*FCon);
    FCon->Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    tr.Commit();
  }
  try {
    TAdoTransaction tr(*FCon);
    FCon->Execute(QStringLiteral("INSERT INTO t VALUES (2)"));
    FCon->Execute(QStringLiteral("INSERT INTO no_such_table VALUES (3)"));
    tr.Commit();
    FAIL() << "the insert into a missing table did not raise";
  } catch (const EAdoError &e) {
    EXPECT_FALSE(e.Message().isEmpty());
  }
  EXPECT_FALSE(FCon->InTransaction());
  auto rs = FCon->Query(QStringLiteral("SELECT v FROM t"));
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Field(0).toInt(), 1);
  EXPECT_THROW(FCon->CommitTrans(), EAdoError);
}

TEST_P(AdoEngineTest, ErrorsCarryTheEngineMessage)
{
  try {
    FCon->Execute(QStringLiteral("SELEC 1"));
    FAIL();
  } catch (const EAdoError &e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("syntax"), Qt::CaseInsensitive)) << e.what();
  }
  EXPECT_THROW(FCon->Execute(QStringLiteral("SELECT ?"), {1, 2}), EAdoError);
  // The connection stays usable after a failure.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT 41 + 1")).toInt(), 42);
  EXPECT_FALSE(FCon->Scalar(QStringLiteral("SELECT 1 FROM (SELECT 1 AS x) AS s WHERE x = 2")).isValid());
}

TEST_P(AdoEngineTest, AConnectionBelongsToTheThreadThatOpenedIt)
{
  FCon->Open();
  bool raised = false;
  std::thread other([&] {
    try {
      FCon->Scalar(QStringLiteral("SELECT 1"));
    } catch (const EAdoError &) {
      raised = true;
    }
  });
  other.join();
  EXPECT_TRUE(raised);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT 1")).toInt(), 1);
}

TEST_P(AdoEngineTest, ScriptsRunStatementByStatement)
{
  FCon->Execute(QStringLiteral("CREATE TABLE t (v INT); INSERT INTO t VALUES (1); INSERT INTO t VALUES (2); "));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT sum(v) FROM t")).toInt(), 3);
  EXPECT_EQ(FCon->Execute(QStringLiteral("UPDATE t SET v = v + 10")), 2);
}

// Statements with values are prepared once per connection and run again: each run has its own values and
// sees the tables as they are then, changed on this connection or on another, and a failed run leaves the
// text usable.
TEST_P(AdoEngineTest, AStatementRunAgainSeesTheTablesOfTheMoment)
{
  const QString insert = QStringLiteral("INSERT INTO t (a) VALUES (?)");
  const QString count = QStringLiteral("SELECT count(*) FROM t WHERE a = ?");
  const QString all = QStringLiteral("SELECT * FROM t WHERE a >= ? ORDER BY a");
  FCon->Execute(QStringLiteral("CREATE TABLE t (id %1, a INT UNIQUE)").arg(AutoKey()));
  for (int i = 1; i <= 3; ++i) {
    FCon->Execute(insert, {i});
    EXPECT_EQ(FCon->LastInsertId(), i);
  }
  EXPECT_EQ(FCon->Scalar(count, {2}).toInt(), 1);
  EXPECT_EQ(FCon->Scalar(count, {7}).toInt(), 0);
  EXPECT_THROW(FCon->Execute(insert, {2}), EAdoError);
  FCon->Execute(insert, {4});
  EXPECT_EQ(FCon->Scalar(count, {4}).toInt(), 1);
  EXPECT_EQ(FCon->Query(all, {0})->FieldCount(), 2);

  // More columns, added here and then by another connection.
  FCon->Execute(QStringLiteral("ALTER TABLE t ADD COLUMN b VARCHAR(10)"));
  EXPECT_EQ(FCon->Query(all, {0})->FieldCount(), 3);
  TAdoConnection other(FDb->Params());
  other.Execute(QStringLiteral("ALTER TABLE t ADD COLUMN c VARCHAR(10)"));
  other.Execute(QStringLiteral("UPDATE t SET c = 'x'"));
  auto rows = FCon->Query(all, {4});
  ASSERT_EQ(rows->FieldCount(), 4);
  EXPECT_EQ(rows->FieldByName(QStringLiteral("c")).toString(), QStringLiteral("x"));

  // Gone, then made anew with another type in the same place.
  FCon->Execute(QStringLiteral("DROP TABLE t"));
  EXPECT_THROW(FCon->Scalar(count, {2}), EAdoError);
  FCon->Execute(QStringLiteral("CREATE TABLE t (a VARCHAR(10))"));
  FCon->Execute(insert, {QStringLiteral("07")});
  rows = FCon->Query(all, {QStringLiteral("0")});
  ASSERT_EQ(rows->FieldCount(), 1);
  EXPECT_EQ(rows->Field(0), QVariant(QStringLiteral("07")));

  // Many other texts in between leave the first one working.
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT ? + %1").arg(i), {1}).toInt(), i + 1);
  EXPECT_EQ(FCon->Scalar(count, {QStringLiteral("07")}).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, AdoEngineTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

TEST(AdoSqlite, OpensInWalModeWithForeignKeysAndRejectsNonDatabases)
{
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  EXPECT_EQ(con.Scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
  EXPECT_EQ(con.Scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
  EXPECT_GT(con.Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 0);

  TAdoConnectParams junk;
  junk.File = MakeTempDir() + QStringLiteral("/junk.db");
  WriteAll(junk.File, QByteArray(4096, 'x'));
  TAdoConnection bad(junk);
  EXPECT_THROW(bad.Open(), EAdoError);
  EXPECT_FALSE(bad.Connected());

  TAdoConnectParams missing;
  missing.File = MakeTempDir() + QStringLiteral("/missing.db");
  missing.CreateFile = false;
  EXPECT_THROW(TAdoConnection(missing).Open(), EAdoError);
  EXPECT_FALSE(QFile::exists(missing.File));
}

// A statement's text is prepared once and run again: each run has its own values, sees the schema as it is
// then, and a failed run leaves nothing behind that blocks the next or the file.
TEST(AdoSqlite, AStatementRunAgainTakesItsOwnValuesAndTheSchemaOfTheMoment)
{
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  const QString insert = QStringLiteral("INSERT INTO t (a) VALUES (?)");
  const QString count = QStringLiteral("SELECT count(*) FROM t WHERE a = ?");
  const QString all = QStringLiteral("SELECT * FROM t");
  con.Execute(QStringLiteral("CREATE TABLE t (a INTEGER UNIQUE)"));
  for (int i = 1; i <= 3; ++i)
    con.Execute(insert, {i});
  con.Execute(insert, {QVariant()});
  EXPECT_EQ(con.Scalar(count, {2}).toInt(), 1);
  EXPECT_EQ(con.Scalar(count, {7}).toInt(), 0);
  EXPECT_EQ(con.Query(all)->FieldCount(), 1);
  // A duplicate fails alone; the same text then runs with another value.
  EXPECT_THROW(con.Execute(insert, {2}), EAdoError);
  con.Execute(insert, {4});
  EXPECT_EQ(con.Scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 5);
  // The schema changes between two runs of one text.
  con.Execute(QStringLiteral("ALTER TABLE t ADD COLUMN b TEXT"));
  EXPECT_EQ(con.Query(all)->FieldCount(), 2);
  con.Execute(QStringLiteral("DROP TABLE t"));
  EXPECT_THROW(con.Scalar(count, {2}), EAdoError);
  con.Execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
  EXPECT_EQ(con.Scalar(count, {2}).toInt(), 0);
  // Nothing kept is still running: the file can be rebuilt, and a second connection writes beside it.
  con.Execute(QStringLiteral("VACUUM"));
  TAdoConnection other(db.Params());
  other.Execute(insert, {2});
  EXPECT_EQ(con.Scalar(count, {2}).toInt(), 1);
  con.Close();
  con.Open();
  EXPECT_EQ(con.Scalar(count, {2}).toInt(), 1);
}


// The texts of one statement share one buffer when bound: each value is stored as the bytes Qt's own UTF-8 gives
// for it (hex() reads them back untouched), an empty text stays a text, and the numbers beside them keep their
// values.
TEST(AdoSqlite, TheTextsOfOneStatementAreStoredEachAsItsOwnUtf8)
{
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  const QString longText(100000, QChar(0xE9));
  const QList<QVariant> values = {QString(),
                                  QStringLiteral(""),
                                  QStringLiteral("x"),
                                  qint64(-5),
                                  QString(QChar(0xD800)) + QStringLiteral("lone"),
                                  true,
                                  longText,
                                  QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)),
                                  QStringLiteral("日本 🎵"),
                                  int(7),
                                  QVariant::fromValue(QStringView(u"view").toString())};
  QStringList columns, marks;
  for (qsizetype i = 0; i < values.size(); ++i) {
    columns << QStringLiteral("c%1").arg(i);
    marks << QStringLiteral("?");
  }
  con.Execute(QStringLiteral("CREATE TABLE t (%1)").arg(columns.join(u',')));
  con.Execute(QStringLiteral("INSERT INTO t VALUES (%1)").arg(marks.join(u',')), values);
  for (qsizetype i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    const QString column = columns[i];
    const QVariant &v = values[i];
    const QString type = con.Scalar(QStringLiteral("SELECT typeof(%1) FROM t").arg(column)).toString();
    if (v.isNull()) {
      EXPECT_EQ(type, QStringLiteral("null"));
    } else if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QDateTime) {
      EXPECT_EQ(type, QStringLiteral("text"));
      const QByteArray utf8 = (v.typeId() == QMetaType::QString ? v.toString() : AdoDateTimeText(v.toDateTime())).toUtf8();
      EXPECT_EQ(con.Scalar(QStringLiteral("SELECT hex(%1) FROM t").arg(column)).toString().toLatin1(),
                utf8.toHex().toUpper());
    } else {
      EXPECT_EQ(type, QStringLiteral("integer"));
      EXPECT_EQ(con.Scalar(QStringLiteral("SELECT %1 FROM t").arg(column)).toLongLong(), v.toLongLong());
    }
  }
}
// The names' collation of every file-database connection: equal exactly when Qt's Unicode case folding makes
// the texts equal, ordered as the folded texts; bytes that are not UTF-8 compare as themselves.
TEST(AdoSqlite, TheNameCollationFoldsCaseByUnicodeRules)
{
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  // Blobs cast to text, so that broken UTF-8 reaches the collation as it is.
  const QString eq = QStringLiteral("SELECT CAST(? AS TEXT) = CAST(? AS TEXT) COLLATE %1").arg(QLatin1String(kSqliteNameCollation));
  const QString lt = QStringLiteral("SELECT CAST(? AS TEXT) < CAST(? AS TEXT) COLLATE %1").arg(QLatin1String(kSqliteNameCollation));
  const char *texts[] = {"abc", "ABC", "Beyoncé", "BEYONCÉ", "Beyonce", "ΣΊΣΥΦΟΣ", "σίσυφος", "Straße",
                         "STRASSE", "Ǆ", "ǆ", "ǅ", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", "ab", ""};
  for (const char *a : texts)
    for (const char *b : texts) {
      const QByteArray ba(a), bb(b);
      SCOPED_TRACE(std::string(a) + " / " + b);
      const QString fa = QString::fromUtf8(ba).toCaseFolded(), fb = QString::fromUtf8(bb).toCaseFolded();
      EXPECT_EQ(con.Scalar(eq, {ba, bb}).toInt() == 1, fa == fb);
      EXPECT_EQ(con.Scalar(lt, {ba, bb}).toInt() == 1, fa.toUcs4() < fb.toUcs4());
    }
  struct TBroken
  {
    const char *Name;
    QByteArray A, B;
    bool Same;
  } broken[] = {
      {"stray byte after a letter of another case", QByteArray("a\xFF"), QByteArray("A\xFF"), true},
      {"two stray bytes", QByteArray("a\xFF"), QByteArray("a\xFE"), false},
      {"cut sequence", QByteArray("a\xC3"), QByteArray("a\xC3\xA9"), false},
      {"stray byte and the letter it would start", QByteArray("\xC3"), QByteArray("\xC3\x83"), false},
  };
  for (const TBroken &c : broken) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(con.Scalar(eq, {c.A, c.B}).toInt() == 1, c.Same);
  }
}

TEST(AdoMariaDb, KnowsTheServerSessionsItOpened)
{
  if (!HaveTestMariaDb())
    GTEST_SKIP() << "no MariaDB server: TAVRIN_TEST_MYSQL_HOST and _PORT are not set";
  TAdoConnection a(TestMariaDbServer());
  a.Open();
  const qint64 id = a.ServerProcessId();
  EXPECT_GT(id, 0);
  EXPECT_EQ(a.Scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong(), id);
  EXPECT_TRUE(TAdoConnection::OwnServerProcessIds().contains(id));
  a.Close();
  EXPECT_FALSE(TAdoConnection::OwnServerProcessIds().contains(id));

  TAdoConnectParams wrong = TestMariaDbServer();
  wrong.Password.Set(QStringLiteral("not the password"));
  try {
    TAdoConnection(wrong).Open();
    FAIL();
  } catch (const EAdoError &e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("denied"), Qt::CaseInsensitive)) << e.what();
    EXPECT_FALSE(e.Message().contains(QLatin1String("not the password")));
  }
}

// A procedure answers with several results, of which a run reads the first; the rest must not stand in the way
// of the next statement, nor of the same call again.
TEST(AdoMariaDb, AProcedureOfSeveralResultsLeavesTheConnectionUsable)
{
  if (!HaveTestMariaDb())
    GTEST_SKIP() << "no MariaDB server: TAVRIN_TEST_MYSQL_HOST and _PORT are not set";
  TTestDatabase db(TTestEngine::MariaDb);
  TAdoConnection con(db.Params());
  con.Execute(QStringLiteral("CREATE PROCEDURE two(x INT) BEGIN SELECT x; SELECT x + 1; END"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(con.Scalar(QStringLiteral("CALL two(?)"), {i}).toInt(), i);
    EXPECT_EQ(con.Scalar(QStringLiteral("SELECT ? * 2"), {i}).toInt(), 2 * i);
  }
}

TEST(AdoSecret, KeepsNoReadableCopy)
{
  TAdoSecret s(QStringLiteral("hunter2-geheim"));
  TAdoConnectParams p;
  p.Password = s;
  EXPECT_EQ(p.Password.Reveal(), QStringLiteral("hunter2-geheim"));
  TAdoSecret empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.Reveal(), QString());
}

TEST(AdoOdbc, ConnectionTextKeepsEveryValueInsideItsBraces)
{
  TAdoConnectParams p;
  p.Engine = TAdoEngine::Odbc;
  p.OdbcDriver = QStringLiteral("FreeTDS");
  p.Host = QStringLiteral("db.example;UID=sa");
  p.Port = 1433;
  p.Database = QStringLiteral("my;db=x");
  p.User = QStringLiteral("user'1");
  p.Password.Set(QStringLiteral("p;w=d{x"));
  EXPECT_EQ(OdbcConnectionText(p, true),
            QStringLiteral("DRIVER=FreeTDS;SERVER={db.example;UID=sa};PORT=1433;DATABASE={my;db=x};"
                           "UID=user'1;PWD=*;Encryption=request;"));
  EXPECT_TRUE(OdbcConnectionText(p, false).contains(QStringLiteral("PWD={p;w=d{x};")));
  p.Tls = TAdoTls::Require;
  EXPECT_TRUE(OdbcConnectionText(p, true).endsWith(QStringLiteral("Encryption=require;")));
  p.IntegratedLogin = true;
  EXPECT_FALSE(OdbcConnectionText(p, true).contains(QStringLiteral("UID=user")));
  EXPECT_TRUE(OdbcConnectionText(p, true).contains(QStringLiteral("Trusted_Connection=Yes;")));
  p.IntegratedLogin = false;
  p.Password.Set(QStringLiteral("x};UID={sa"));
  EXPECT_THROW(OdbcConnectionText(p, false), EAdoError);
}

// The ODBC path checked against a real ODBC driver: SQLite's, which needs no server.
TEST(AdoOdbc, RunsStatementsThroughARealDriver)
{
  const QByteArray drivers = [] {
    QByteArray out;
    RunProgram(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d")}, &out);
    return out;
  }();
  if (!drivers.contains("[SQLite3]"))
    GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
  TAdoConnectParams p;
  p.Engine = TAdoEngine::Odbc;
  p.OdbcDriver = QStringLiteral("SQLite3");
  p.Database = MakeTempDir() + QStringLiteral("/odbc.db");
  TAdoConnection con(p);
  con.Execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, txt VARCHAR(255), n INTEGER)"));
  for (const QString &text : kNastyTexts) {
    if (text.isNull())
      continue;
    con.Execute(QStringLiteral("INSERT INTO t (txt, n) VALUES (?, ?)"), {text, 7});
    const qint64 id = con.LastInsertId();
    auto rs = con.Query(QStringLiteral("SELECT txt, n FROM t WHERE id = ?"), {id});
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->FieldByName(QStringLiteral("txt")).toString(), text);
    EXPECT_EQ(rs->FieldByName(QStringLiteral("n")).toInt(), 7);
  }
  {
    TAdoTransaction tr(con);
    con.Execute(QStringLiteral("DELETE FROM t"));
  } // rolled back
  EXPECT_EQ(con.Scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), kNastyTexts.size() - 1);
  EXPECT_THROW(con.Execute(QStringLiteral("SELEC 1")), EAdoError);
}

} // namespace

namespace {

// Every numeric type a caller may hold, as 10 of that type.
const struct
{
  const char *Name;
  QVariant Value;
} NumericValues[] = {
    {"int", QVariant::fromValue(int(10))},          {"uint", QVariant::fromValue(uint(10))},
    {"longlong", QVariant::fromValue(qint64(10))},  {"ulonglong", QVariant::fromValue(quint64(10))},
    {"long", QVariant::fromValue(long(10))},        {"ulong", QVariant::fromValue(ulong(10))},
    {"short", QVariant::fromValue(short(10))},      {"ushort", QVariant::fromValue(ushort(10))},
    {"char", QVariant::fromValue(char(10))},        {"schar", QVariant::fromValue<signed char>(10)},
    {"uchar", QVariant::fromValue<uchar>(10)},      {"double", QVariant::fromValue(10.0)},
    {"float", QVariant::fromValue(10.0f)},
};

} // namespace

TEST(AdoValueKindTest, EveryNumericTypeBindsAndComparesAsANumber)
{
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  con.Open();
  for (const auto &row : NumericValues) {
    SCOPED_TRACE(row.Name);
    // Bound as a number, never as the text of a character.
    EXPECT_EQ(con.Scalar(QStringLiteral("SELECT ? + 1"), {row.Value}).toDouble(), 11.0);
    // Compared as a number: 10 is above 9 (as texts "10" would sort first).
    EXPECT_GT(AdoCompareValues(row.Value, QVariant(9)), 0);
  }
}
