/*
 * Exercises compaction, removal, version checks and naming rules for databases against real SQLite
 * files, a fake SQL Server executor and, when one is available, a live MariaDB server. Compaction
 * results are judged from outside by the sqlite3 program, whose report before the call must equal
 * the one after it. Removal tests put an entry in a recent list, call the removal function, then
 * look at the returned flag, the error text, the list and, where there is one, the database
 * itself. The cases of a table-driven test run in order inside one test body and share its paths,
 * so the compaction loop clears leftovers before it starts a new case.
 */
#include "services/dbadmin/DatabaseOperations.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/settings/PasswordProtectionTesting.h"
#include "database/CorvalentiDbLib.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform_ado/AdoTestEngines.h"
#include "services/dbadmin/RecentDBManager.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace tavrin {
namespace {

// What SQLite's own shell says of a database (the program's name collation loaded): its integrity and each
// table's row count.
QString SqliteToolReport(const QString &AFile)
{
  // These arguments come first in both kinds of call: the collation is loaded before the SQL runs,
  // and the SQL text is appended after the file name.
  const QStringList load = {QStringLiteral("-cmd"),
                            QStringLiteral(".load %1").arg(test::BuildPath(TAVRIN_SQLITE_COLLATION)), AFile};
  QByteArray out;
  // Only this first run has its exit code checked. A later failure shows up as missing tables or
  // empty counts in the string, which then differs from a good report.
  if (test::RunProgram(QStringLiteral("sqlite3"), load + QStringList{QStringLiteral("PRAGMA integrity_check;")}, &out) != 0)
    return QStringLiteral("sqlite3 failed");
  QString report = QString::fromUtf8(out).trimmed();
  QByteArray tables;
  test::RunProgram(QStringLiteral("sqlite3"),
                   load + QStringList{QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;")},
                   &tables);
  QString counts;
  // Splitting empty output still yields one empty element, so a database without tables would
  // otherwise lead to a query on a table with no name.
  for (const QByteArray &table : tables.trimmed().split('\n')) {
    if (table.isEmpty())
      continue;
    QByteArray count;
    test::RunProgram(QStringLiteral("sqlite3"),
                     load + QStringList{QStringLiteral("SELECT COUNT(*) FROM \"%1\";").arg(QString::fromUtf8(table))},
                     &count);
    // The trailing space closes the number. With the space put after the integrity result, an
    // entry can be searched for as " tblDetail=300 " without also matching 3000 or a longer table
    // name.
    counts += QString::fromUtf8(table + "=" + count.trimmed() + " ");
  }
  return report + QLatin1Char(' ') + counts;
}

// The helper writes to the same Source path each time it is called and expects no file there,
// because its CREATE statements would fail on a database that already has the tables.
class DatabaseCompactionTest : public ::testing::Test
{
protected:
  QString Dir = test::MakeTempDir(QStringLiteral("compact"));
  QString Source = Dir + QStringLiteral("/music.db");

  // A collection with tracks, half of them deleted again so that the file has free pages.
  void MakeCollection(bool AWithTracks = true)
  {
    TAdoConnectParams p;
    p.File = Source;
    TAdoConnection con(p);
    if (!AWithTracks) {
      // This makes a sound database that lacks tblDetail: sqlite3 reports "ok other=0 ", yet
      // compaction has to reject the copy.
      con.Execute(QStringLiteral("CREATE TABLE other (a INTEGER)"));
      return;
    }
    schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
    // The recursive query numbers rows from 1 to 3000 and spreads them over 40 paths, "/music/0"
    // to "/music/39".
    con.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                               "INSERT INTO tblDetail (path, filename) SELECT '/music/' || (i % 40), "
                               "'track ' || i || '.mp3' FROM n"));
    // Keeps the ids divisible by 10: of 1 to 3000 that leaves 300 rows, the count the tests look
    // for. The nine tenths removed leave the space that compaction must give back.
    con.Execute(QStringLiteral("DELETE FROM tblDetail WHERE detail_id % 10 != 0"));
    con.Close();
  }
};

TEST_F(DatabaseCompactionTest, CopyIsCheckedThenRenamedOverTheSource)
{
  ASSERT_TRUE(test::HaveProgram(QStringLiteral("sqlite3")));
  // Names the state prepared before the call. Plain needs no extra step, while Missing also skips
  // the checks that follow, since there is no file to inspect.
  enum Setup { Plain, StaleCopy, MainOpen, CacheRunning, NoTrackTable, HeldElsewhere, Missing };
  struct Case
  {
    const char *Name;
    Setup What;
    TCompactResult Result;
    const char *MessagePart;
  } cases[] = {
    {"plain", Plain, TCompactResult::Compacted, ""},
    {"stale copy removed first", StaleCopy, TCompactResult::Compacted, ""},
    {"main connection closed and opened again", MainOpen, TCompactResult::Compacted, ""},
    {"refused while the cache runs", CacheRunning, TCompactResult::BackgroundCacheActive, "background caching"},
    {"copy failing its check", NoTrackTable, TCompactResult::Failed, "tblDetail"},
    {"log held by another connection", HeldElsewhere, TCompactResult::Failed, "in use"},
    {"no database", Missing, TCompactResult::Failed, "does not exist"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // All cases use one path. A log or shared-memory file left by the previous case would be taken
    // as belonging to the new database, and an old copy would blur the stale copy case.
    for (const QString &f : {Source, Source + QStringLiteral("-wal"), Source + QStringLiteral("-shm"),
                             CompactCopyName(Source)})
      QFile::remove(f);
    if (c.What != Missing)
      MakeCollection(c.What != NoTrackTable);
    ::chmod(QFile::encodeName(Source).constData(), 0640);
    // Text that is no database at all sits under the copy's name, so the case passes only if
    // compaction gets rid of it instead of opening or extending it.
    if (c.What == StaleCopy)
      test::WriteAll(CompactCopyName(Source), "stale, not a database");
    // Taken before the connections below are opened. The bytes are read after sqlite3 has exited,
    // so whatever the tool itself does to the file is already in them.
    const QString before = c.What == Missing ? QString() : SqliteToolReport(Source);
    const qint64 sizeBefore = QFileInfo(Source).size();
    const QByteArray bytesBefore = c.What == Missing ? QByteArray() : test::ReadAll(Source);

    TAdoConnectParams p;
    p.File = Source;
    // Without this, opening a connection could create the file, and the missing database case
    // depends on there being none.
    p.CreateFile = false;
    // Both are local to the loop body, so they are closed before the next case deletes the files.
    std::unique_ptr<TAdoConnection> main, other;
    if (c.What == MainOpen) {
      main = std::make_unique<TAdoConnection>(p);
      main->Open();
    }
    // Running a query makes this second connection really use the file. It has to live until after
    // CompactFileDatabase returns, or the call would find nothing in its way.
    if (c.What == HeldElsewhere) {
      other = std::make_unique<TAdoConnection>(p);
      other->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail"));
    }
    // The second argument is null in all cases but MainOpen, so compaction must also work when no
    // main connection is given.
    const TCompactOutcome outcome = CompactFileDatabase(Source, main.get(), c.What == CacheRunning);
    EXPECT_EQ(outcome.Result, c.Result) << qPrintable(outcome.Message);
    // An empty MessagePart is contained in any string, so successful cases put no demand on the
    // message.
    EXPECT_TRUE(outcome.Message.contains(QString::fromLatin1(c.MessagePart))) << qPrintable(outcome.Message);
    // Released before sqlite3 looks at the file, so the report is not taken while this connection
    // still holds it.
    other.reset();
    if (c.What == Missing)
      continue;
    // Holds for successes and failures alike: integrity, table names and row counts must be the
    // same as before the call.
    EXPECT_EQ(SqliteToolReport(Source), before);
    if (c.Result == TCompactResult::Compacted) {
      EXPECT_TRUE(before.startsWith(QLatin1String("ok ")) && before.contains(QLatin1String(" tblDetail=300 ")))
        << qPrintable(before);
      // With nine tenths of the rows deleted, the file must fall below three quarters of its size:
      // one of 400000 bytes has to end up under 300000.
      EXPECT_LT(QFileInfo(Source).size(), sizeBefore * 3 / 4) << "the free pages are gone";
      EXPECT_FALSE(QFileInfo::exists(CompactCopyName(Source))) << "only the database is left";
      // The source had mode 0640, so the file renamed into place must carry that mode too. Qt
      // reports the owner's bits twice, as Owner and as User, when the process owns the file.
      EXPECT_EQ(QFileInfo(Source).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                     QFile::WriteUser | QFile::ReadGroup);
    } else if (c.What != HeldElsewhere) {
      // A refusal or a failed copy must not alter a single byte. The case with the other
      // connection is held only to the report comparison above.
      EXPECT_EQ(test::ReadAll(Source), bytesBefore) << "the source is untouched";
    }
    if (main) {
      // The caller's own connection object is checked, not a new one: it has to be usable again
      // after the file beneath it was replaced.
      EXPECT_TRUE(main->Connected()) << "opened again";
      EXPECT_EQ(main->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail")).toInt(), 300);
    }
  }
}

// The names of server databases reach the statements as quoted identifiers.
TEST(DatabaseStatementsTest, NamesAreQuotedForTheServer)
{
  // The closing quote character is doubled within the name: a backtick for MySQL, a right square
  // bracket for SQL Server. Thus "a]b" becomes [a]]b], and the semicolon in the second case stays
  // part of one identifier. For dtAccess no statement is made.
  struct Case
  {
    TDatabaseType Type;
    QString Name;
    QString Drop;
  } cases[] = {
    {dtMySQL, QStringLiteral("my lib"), QStringLiteral("DROP DATABASE `my lib`")},
    {dtMySQL, QStringLiteral("a`b; DROP DATABASE x"), QStringLiteral("DROP DATABASE `a``b; DROP DATABASE x`")},
    {dtMSSQL, QStringLiteral("a]b"), QStringLiteral("DROP DATABASE [a]]b]")},
    {dtMSSQL, QStringLiteral("M\u00fcsik"), QStringLiteral("DROP DATABASE [M\u00fcsik]")},
    {dtAccess, QStringLiteral("x"), QString()},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DropDatabaseStatement(c.Type, c.Name), c.Drop);

  const std::vector<TOptimizeStep> steps = OptimizeSteps(QStringLiteral("lib]x"));
  // Must stop the test on a mismatch, because the loop below uses the step index on an array of
  // five names.
  ASSERT_EQ(steps.size(), 5u);
  const char *tables[] = {"tblAlbums", "tblArtist_x_Detail", "tblArtists", "tblComments", "tblDetail"};
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].Progress, QStringLiteral("Optimizing %1").arg(QLatin1String(tables[i])));
    EXPECT_EQ(steps[i].Statement, QStringLiteral("DBCC INDEXDEFRAG ([lib]]x], '%1')").arg(QLatin1String(tables[i])));
  }
}

// The list file's path is set when the fixture is constructed, before SetUp, and gtest constructs
// a new fixture for each test. SetUp then runs ahead of the test body, so the setting is in force
// before a list is filled with passwords.
class ServerDatabaseRemovalTest : public ::testing::Test
{
protected:
  void SetUp() override { SetSecretServiceAllowed(false); }
  QString File = test::MakeTempDir(QStringLiteral("recent")) + QStringLiteral("/recent-databases.xml");
};

// SQL Server's removal, on a fake of the connection: the login used, the statement, the list after.
TEST_F(ServerDatabaseRemovalTest, SqlServerDropOnAFake)
{
  // Kept means the removal failed: the entry stays and the call returns false. Integrated is
  // expected only where the user name is empty.
  struct Case
  {
    const char *Name;
    QString User;
    bool Drop;
    bool ServerRefuses;
    bool Kept;
    bool Integrated;
  } cases[] = {
    {"list only runs nothing", QStringLiteral("sa"), false, false, false, false},
    {"drop with the login", QStringLiteral("sa"), true, false, false, false},
    {"drop without a user: integrated", QString(), true, false, false, true},
    {"refused drop keeps the entry", QStringLiteral("sa"), true, true, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TRecentDBManager recent(File);
    recent.AddDatabaseToRecentList(dtMSSQL, QStringLiteral("lib]1"), QStringLiteral("srv"), c.User,
                                   QStringLiteral("pw"), 0);
    QStringList statements;
    TAdoConnectParams used;
    QString error;
    // The last argument stands in for the server. It records the login and the statement, and
    // throws as a refusing server would; RemoveServerDatabase must turn that exception into a
    // false result and an error text.
    const bool ok = RemoveServerDatabase(recent, dtMSSQL, QStringLiteral("lib]1"), QStringLiteral("srv"), c.User,
                                         QStringLiteral("pw"), 0, c.Drop, error,
                                         [&](const TAdoConnectParams &p, const QString &sql) {
                                           used = p;
                                           statements << sql;
                                           if (c.ServerRefuses)
                                             throw EAdoError(QStringLiteral("Cannot drop the database"));
                                         });
    EXPECT_EQ(ok, !c.Kept);
    EXPECT_EQ(statements, c.Drop ? QStringList{QStringLiteral("DROP DATABASE [lib]]1]")} : QStringList());
    // A second manager reads the file again, so the check covers what was stored and not just the
    // list in memory.
    TRecentDBManager back(File);
    back.LoadFromFile();
    EXPECT_EQ(back.MSSQLDBs().size(), c.Kept ? 1u : 0u);
    if (c.Kept) {
      EXPECT_EQ(error, QStringLiteral("Error removing database from server:\r\nCannot drop the database"));
    }
    // In the list-only case the fake is not called and the recorded login keeps its defaults, so
    // there is nothing to compare.
    if (c.Drop) {
      EXPECT_EQ(used.IntegratedLogin, c.Integrated);
      EXPECT_EQ(used.Host, QStringLiteral("srv"));
      // The login names no database, so the connection does not sit in the one about to be
      // dropped.
      EXPECT_TRUE(used.Database.isEmpty());
      // The password "pw" is passed in all cases, yet an integrated login must not carry it along.
      EXPECT_EQ(used.Password.Reveal(), c.Integrated ? QString() : QStringLiteral("pw"));
    }
  }
}

// On the private MariaDB server: awkward names dropped for real, a refused drop keeping its entry.
TEST_F(ServerDatabaseRemovalTest, MariaDbDropWithAwkwardNames)
{
  if (!test::HaveTestMariaDb())
    GTEST_SKIP() << "no MariaDB server";
  const TAdoConnectParams server = test::TestMariaDbServer();
  // A connection of the test's own, kept apart from the one used for removal, creates the
  // databases and checks whether they exist.
  TAdoConnection admin(server);
  // The name travels as a bound parameter, so backticks, spaces and umlauts need no quoting here.
  auto exists = [&](const QString &AName) {
    return admin.Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"),
                        {AName}).toInt() == 1;
  };
  // The process id keeps test runs that share a server at the same time from creating or dropping
  // each other's databases.
  const QString tag = QString::number(QCoreApplication::applicationPid());
  const QStringList names = {QStringLiteral("tavrin drop ") + tag, QStringLiteral("tavrin`drop") + tag,
                             QStringLiteral("tavrin_dr\u00f6p_") + tag};
  for (const QString &name : names) {
    SCOPED_TRACE(name.toStdString());
    admin.Execute(TCorvalentiDbLib::CreateDatabaseStatement(dtMySQL, name));
    ASSERT_TRUE(exists(name));
    TRecentDBManager recent(File);
    recent.AddDatabaseToRecentList(dtMySQL, name, server.Host, server.User, server.Password.Reveal(), server.Port);
    QString error;
    // No executor is passed in this test, so removal uses its real connection. With the drop flag
    // false, only the list entry may go.
    EXPECT_TRUE(RemoveServerDatabase(recent, dtMySQL, name, server.Host, server.User, server.Password.Reveal(),
                                     server.Port, false, error));
    EXPECT_TRUE(exists(name)) << "list only";
    // The list-only removal has just taken the entry out, so it is added again for the real drop.
    recent.AddDatabaseToRecentList(dtMySQL, name, server.Host, server.User, server.Password.Reveal(), server.Port);
    EXPECT_TRUE(RemoveServerDatabase(recent, dtMySQL, name, server.Host, server.User, server.Password.Reveal(),
                                     server.Port, true, error))
      << qPrintable(error);
    EXPECT_FALSE(exists(name));
    EXPECT_TRUE(recent.MySQLDBs().empty());
  }
  // The database is gone already: the server refuses, the entry stays.
  TRecentDBManager recent(File);
  // The loop has dropped names[0], so a second DROP DATABASE is a genuine refusal without any
  // special rights being needed.
  recent.AddDatabaseToRecentList(dtMySQL, names[0], server.Host, server.User, server.Password.Reveal(), server.Port);
  QString error;
  EXPECT_FALSE(RemoveServerDatabase(recent, dtMySQL, names[0], server.Host, server.User, server.Password.Reveal(),
                                    server.Port, true, error));
  // Only the fixed prefix is compared, because the rest is the server's own wording.
  EXPECT_TRUE(error.startsWith(QLatin1String("Error removing database from server:\r\n"))) << qPrintable(error);
  EXPECT_EQ(recent.MySQLDBs().size(), 1u);
}

// The version of a database against the one this program expects.
TEST(DatabaseVersionTest, EmptyOrOlderVersionNeedsAnUpgrade)
{
  const QString dir = test::MakeTempDir(QStringLiteral("version"));
  TAdoConnectParams p;
  p.File = dir + QStringLiteral("/v.db");
  {
    // The inner scope closes this connection before ReadDatabaseVersion opens the file through its
    // parameters.
    TAdoConnection con(p);
    schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  }
  EXPECT_EQ(ReadDatabaseVersion(p), TCorvalentiDbLib::CurrentDBVersion());
  EXPECT_FALSE(DatabaseNeedsUpgrade(ReadDatabaseVersion(p)));
  // This connection stays open while the version is read separately, so each change has to be
  // committed by the time Execute returns.
  TAdoConnection con(p);
  con.Execute(QStringLiteral("UPDATE tblVersion SET version = '2.40'"));
  EXPECT_TRUE(DatabaseNeedsUpgrade(ReadDatabaseVersion(p)));
  // An empty version table reads as an empty string rather than an error, and that counts as out
  // of date.
  con.Execute(QStringLiteral("DELETE FROM tblVersion"));
  EXPECT_EQ(ReadDatabaseVersion(p), QString());
  EXPECT_TRUE(DatabaseNeedsUpgrade(ReadDatabaseVersion(p)));
}

// What the server dialogs list, refuse and read.
TEST(ServerDatabaseDialogsTest, SystemDatabasesHiddenAndNamesRefused)
{
  test::TestTranslation();
  // The comparison is case-sensitive: "master" is hidden but "Master" is kept as a user's
  // database.
  EXPECT_EQ(UserDatabases(dtMSSQL, {QStringLiteral("master"), QStringLiteral("Master"), QStringLiteral("model"),
                                    QStringLiteral("msdb"), QStringLiteral("lib"), QStringLiteral("tempdb")}),
            (QStringList{QStringLiteral("Master"), QStringLiteral("lib")}));
  // The hidden names depend on the server type: "master" is an ordinary name on MySQL, and "sys"
  // stays in the list.
  EXPECT_EQ(UserDatabases(dtMySQL, {QStringLiteral("mysql"), QStringLiteral("information_schema"),
                                    QStringLiteral("master"), QStringLiteral("sys")}),
            (QStringList{QStringLiteral("master"), QStringLiteral("sys")}));
  // SQL Server names may not contain square brackets but may have an apostrophe; for MySQL it is
  // the other way round, and a backtick is accepted because quoting takes care of it. An empty
  // problem text means the name is allowed.
  struct Case
  {
    TDatabaseType Type;
    QString Name;
    bool Refused;
  } cases[] = {
    {dtMSSQL, QStringLiteral("lib]"), true},   {dtMSSQL, QStringLiteral("[lib"), true},
    {dtMSSQL, QStringLiteral("li'b"), false},  {dtMySQL, QStringLiteral("'lib"), true},
    {dtMySQL, QStringLiteral("li'b"), true},   {dtMySQL, QStringLiteral("lib]"), false},
    {dtMySQL, QStringLiteral("my lib`\u00e9"), false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(!NewDatabaseNameProblem(c.Type, c.Name).isEmpty(), c.Refused) << qPrintable(c.Name);
  EXPECT_TRUE(NewDatabaseNameProblem(dtMSSQL, QStringLiteral("a]")).contains(QLatin1String("square bracket")));
  EXPECT_EQ(DatabasePortFromText(QStringLiteral("3310")), 3310);
  // Text that is not wholly a number gives 0, not the leading 33, and so does empty text.
  EXPECT_EQ(DatabasePortFromText(QStringLiteral("33o6")), 0);
  EXPECT_EQ(DatabasePortFromText(QString()), 0);

  // On the private server: its list as the open dialog shows it.
  if (!test::HaveTestMariaDb())
    return;
  // Without a server the test has already returned as passed rather than skipped, since the checks
  // above need none.
  const TAdoConnectParams server = test::TestMariaDbServer();
  QStringList names;
  TCorvalentiDbLib::GetExistingMYSQLDatabases(server.Host, server.User, server.Password.Reveal(), server.Port, names);
  ASSERT_TRUE(names.contains(QStringLiteral("mysql")));
  const QStringList shown = UserDatabases(dtMySQL, names);
  EXPECT_FALSE(shown.contains(QStringLiteral("mysql")) || shown.contains(QStringLiteral("information_schema")));
  // Exactly two names may disappear, so a filter that hides too much fails here as well.
  EXPECT_EQ(shown.size(), names.size() - 2);
}

// A file database removed from disk goes to the trash with its log files; from the list only, it stays.
TEST_F(ServerDatabaseRemovalTest, FileDatabaseGoesToTheTrash)
{
  const QString dir = test::MakeTempDir(QStringLiteral("trashdb"));
  const QString file = dir + QStringLiteral("/old lib.db");
  // The contents are a single "x", so removal has to work without opening the file as a database.
  for (const char *suffix : {"", "-wal", "-shm"})
    test::WriteAll(file + QLatin1String(suffix), "x");
  TRecentDBManager recent(File);
  recent.AddDatabaseToRecentList(dtAccess, file, QString(), QString(), QString(), 0);
  QString error;
  // The name is given in other letter case than the stored entry, so the list lookup must ignore
  // case.
  ASSERT_TRUE(RemoveFileDatabase(recent, dir, QStringLiteral("OLD LIB.db"), false, error));
  EXPECT_TRUE(recent.AccessDBs().empty());
  EXPECT_TRUE(QFileInfo::exists(file)) << "list only";
  recent.AddDatabaseToRecentList(dtAccess, file, QString(), QString(), QString(), 0);
  ASSERT_TRUE(RemoveFileDatabase(recent, dir, QStringLiteral("old lib.db"), true, error)) << qPrintable(error);
  EXPECT_TRUE(recent.AccessDBs().empty());
  for (const char *suffix : {"", "-wal", "-shm"})
    EXPECT_FALSE(QFileInfo::exists(file + QLatin1String(suffix))) << suffix;
  // A missing file could also mean it was deleted outright; finding it in the trash listing shows
  // that it was moved there.
  const QString trash = test::DesktopTrashListing(dir);
  EXPECT_TRUE(trash.contains(QStringLiteral("old lib.db"))) << qPrintable(trash);
}

} // namespace
} // namespace tavrin
