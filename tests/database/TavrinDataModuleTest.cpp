/*
 * Plays program starts and switches of database through TTavrinDataModule and checks which
 * database ends up open, what the user is told and what the settings keep. A start is a new module
 * and a ConnectDBE with an empty name; a later start in the same test finds the settings and data
 * folder the earlier one left, in several tests after ResetDatabaseSession. ConnectDBE is expected
 * to succeed even when the wanted database cannot be used, so the tests look at the opened file
 * and the recorded messages. The tests at the end check lists and texts without opening a
 * database.
 */
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseTestEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/TavrinDataModule.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>

#include <atomic>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Takes the place of the message boxes and keeps their texts; the kind of message is dropped.
struct TRecordingUi : TDatabaseUserInterface
{
  // Belongs to the fixture and has to outlive this object.
  QStringList *Messages;
  explicit TRecordingUi(QStringList *m) : Messages(m) {}
  void ShowMessage(TDatabaseMessageKind, const QString &text) override { *Messages << text; }
};

// Damage inside a sound file: the root page of the library table overwritten in place.
void OverwriteLibrariesRoot(const QString &AFile)
{
  // Both numbers come from SQLite itself, through a connection that is gone before the file is
  // written to directly.
  qint64 page = 0, root = 0;
  {
    TAdoConnectParams p;
    p.File = AFile;
    TAdoConnection con(p);
    page = con.Scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    root = con.Scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'tblLibraries'")).toLongLong();
  }
  QFile f(AFile);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // SQLite counts pages from 1: with pages of 4096 bytes, root page 5 starts at byte 16384. The
  // header and the schema are on page 1, which stays whole, so the file still opens and the fault
  // shows only when the table is read.
  ASSERT_TRUE(f.seek((root - 1) * page));
  ASSERT_EQ(f.write(QByteArray(int(page), '\xAB')), page);
}

// Each test starts as a first start does: empty settings, a fresh session, an empty data folder.
class TavrinDataModuleTest : public DatabaseSettingsTest
{
protected:
  void SetUp() override
  {
    DatabaseSettingsTest::SetUp();
    // Installed after the base set-up, so that messages from the first module on are recorded.
    SetDatabaseUserInterface(std::make_unique<TRecordingUi>(&FMessages));
  }
  void TearDown() override
  {
    // The recorder points into FMessages, so it is removed while the fixture still exists.
    SetDatabaseUserInterface(nullptr);
    DatabaseSettingsTest::TearDown();
  }
  // The default database made by a first start, with enough rows for several pages (so that a cut file still
  // opens), and closed.
  QString DefaultDatabaseOfSeveralPages()
  {
    TTavrinDataModule dm;
    EXPECT_TRUE(dm.ConnectDBE(QString()));
    // The texts are 80 to 96 characters long, about 28,000 together, which no single page of 4096
    // bytes can hold.
    for (int i = 0; i < 300; ++i)
      dm.DBEConnection().Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES (?)"),
                                 {QStringLiteral("library %1 ").arg(i).repeated(8)});
    return FSettings->TavrinDataPath() + QStringLiteral("default.db");
  }
  QStringList DataFiles() const
  {
    // Sorted by name and limited to *.db, so that a journal beside a database is not counted.
    return QDir(FSettings->TavrinDataPath()).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name);
  }

  // What the user would have been shown, in order; tests with several starts clear it between
  // them.
  QStringList FMessages;
};

TEST_F(TavrinDataModuleTest, FirstStartCreatesTheFileDatabaseAndTheNextStartOpensItAgain)
{
  const QString expected = FSettings->TavrinDataPath() + QStringLiteral("default.db");
  ASSERT_TRUE(expected.startsWith(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Corvalenti Software/Tavrin 7/Data/")));
  {
    TTavrinDataModule dm;
    // True before ConnectDBE is called: building the module is enough to make the default
    // database.
    EXPECT_TRUE(DbSession().NewDatabaseCreated());
    ASSERT_TRUE(dm.ConnectDBE(QString()));
    EXPECT_EQ(FSettings->RecentAccessDatabase(), expected);
    EXPECT_EQ(DbSession().DatabaseType(), dtAccess);
    EXPECT_EQ(DbSession().DateDiff(), 0);
    EXPECT_EQ(dm.DBEConnection().Params().File, expected);
    EXPECT_EQ(dm.DBEConnection().Scalar(QStringLiteral("SELECT version FROM tblVersion")).toString(), QStringLiteral("2.44"));
    EXPECT_EQ(dm.DBEConnection().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries")).toInt(), 0)
        << "the write test leaves nothing behind";
    // This row is the proof, at the second start, that the same file was opened and not made anew.
    dm.DBEConnection().Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('mine')"));
    // On the file database the main thread's helper queries share the main connection.
    EXPECT_EQ(TDatabaseCommandHelper::CreateConnection(false).Get(), &dm.DBEConnection());
    // With true the caller gets a connection of its own, as the worker threads below ask for.
    EXPECT_NE(TDatabaseCommandHelper::CreateConnection(true).Get(), &dm.DBEConnection());
    EXPECT_EQ(DbSession().ConnectionParams().File, expected);
    EXPECT_FALSE(DbSession().ConnectionString().isEmpty());
  }
  // The first module is closed by now. The reset clears the session, including its note of a new
  // database, while the settings still name the file.
  ResetDatabaseSession();
  TTavrinDataModule again;
  EXPECT_FALSE(DbSession().NewDatabaseCreated());
  ASSERT_TRUE(again.ConnectDBE(QString()));
  EXPECT_EQ(again.DBEConnection().Scalar(QStringLiteral("SELECT LibraryName FROM tblLibraries")).toString(), QStringLiteral("mine"));
  EXPECT_EQ(DataFiles(), QStringList{QStringLiteral("default.db")});
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(QLatin1Char('|')).toStdString();
}

// With no recent database in the settings the module arrives at the default name again, and has to
// open the file it finds there. The single row would be gone had the file been made anew.
TEST_F(TavrinDataModuleTest, LostSettingsDoNotReplaceAnExistingDefaultDatabase)
{
  {
    TTavrinDataModule dm;
    ASSERT_TRUE(dm.ConnectDBE(QString()));
    dm.DBEConnection().Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('keep me')"));
  }
  FSettings->SetRecentAccessDatabase(QString());
  TTavrinDataModule dm;
  ASSERT_TRUE(dm.ConnectDBE(QString()));
  EXPECT_EQ(dm.DBEConnection().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblLibraries")).toInt(), 1);
}

TEST_F(TavrinDataModuleTest, AnUnreachableServerIsReportedAndItsSettingsKept)
{
  // A port on which nothing answers: taken from a listener that is closed again.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const int port = probe.serverPort();
  // The port was free a moment ago, so a connection to it is refused at once and the test need not
  // wait for a timeout.
  probe.close();
  FSettings->SetDatabaseType(dtMySQL);
  FSettings->SetDatabaseServerName(QStringLiteral("127.0.0.1"));
  FSettings->SetDatabaseName(QStringLiteral("music"));
  FSettings->SetDatabaseUserName(QStringLiteral("u"));
  FSettings->SetDatabasePassword(QStringLiteral("pw-not-to-be-shown"));
  FSettings->SetDatabasePort(port);

  TTavrinDataModule dm;
  // Succeeds although the server cannot be reached, because a file database takes its place.
  ASSERT_TRUE(dm.ConnectDBE(QString()));
  ASSERT_EQ(FMessages.size(), 1);
  EXPECT_TRUE(FMessages[0].startsWith(QStringLiteral("Unable to connect to the database server")));
  // The message may carry the reason for the failure, but not the password it was tried with.
  EXPECT_FALSE(FMessages[0].contains(QStringLiteral("pw-not-to-be-shown")));
  // The session runs on a new file database; the configured server stays for the next start.
  EXPECT_EQ(DbSession().DatabaseType(), dtAccess);
  EXPECT_TRUE(DbSession().ChangedDBFromMSDE());
  // Settings and session differ on purpose here: the session says dtAccess for this run, the
  // settings still say dtMySQL.
  EXPECT_EQ(FSettings->DatabaseType(), std::optional<int>(dtMySQL));
  EXPECT_EQ(FSettings->DatabaseServerName(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(FSettings->DatabasePort(), port);
  const QString file = dm.DBEConnection().Params().File;
  EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QLatin1Char('{'))) << file.toStdString();
  EXPECT_EQ(DbSession().ConnectionParams().File, file) << "workers open what the main connection has open";
  EXPECT_EQ(dm.DBEConnection().Scalar(QStringLiteral("SELECT version FROM tblVersion")).toString(), QStringLiteral("2.44"));
}

TEST_F(TavrinDataModuleTest, SwitchingToAReadOnlyFileReturnsToThePreviousDatabase)
{
  TTavrinDataModule dm;
  ASSERT_TRUE(dm.ConnectDBE(QString()));
  const QString first = dm.DBEConnection().Params().File;
  // A collection file whose write test fails: its country table refuses inserts.
  const QString locked = MakeTempDir() + QStringLiteral("/locked.db");
  CreateCollectionDatabaseFile(locked);
  {
    TAdoConnectParams p;
    p.File = locked;
    TAdoConnection con(p);
    // The file opens and reads as usual, and only an insert into tblCountries fails, which is what
    // the write test tries.
    con.Execute(QStringLiteral("CREATE TRIGGER no_writes BEFORE INSERT ON tblCountries BEGIN SELECT RAISE(ABORT, 'read only'); END"));
  }
  // True means that a database is open, not that it is the one asked for; the next line tells
  // which.
  ASSERT_TRUE(dm.ConnectDBE(locked));
  EXPECT_EQ(dm.DBEConnection().Params().File, first);
  ASSERT_EQ(FMessages.size(), 1);
  EXPECT_TRUE(FMessages[0].contains(QStringLiteral("writing permissions")));
  EXPECT_EQ(FSettings->RecentAccessDatabase(), locked) << "as the original stores the switch before the test";
}

// A collection file that cannot serve is never written, the user is told why, the settings keep naming it,
// and the empty file database that stands in for it is one and the same at every start.
TEST_F(TavrinDataModuleTest, ADamagedOrUnwritableFileDatabaseIsReportedAndKept)
{
  // One way to spoil a database file, and the words the message must hold for it.
  struct TCase
  {
    const char *Name;
    // Gets the path of a closed database and changes the file in place.
    std::function<void(const QString &)> Damage;
    const char *Reason; // in the message
  };
  const std::vector<TCase> cases = {
      {"cut in the middle",
       [](const QString &file) {
         // The first half keeps page 1 with the header, so the file is still taken for a database
         // and the complaint is about its content.
         QFile f(file);
         ASSERT_TRUE(f.resize(f.size() / 2));
       },
       "malformed"},
      {"a page overwritten in place, its times set back",
       [](const QString &file) {
         // The times are read before the damage, to be put back after it.
         struct stat before
         {
         };
         ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
         OverwriteLibrariesRoot(file);
         // Size and modification time are now what they were before. The change time is not, as
         // utimensat cannot set it, and the damage has to be noticed at this very start.
         const struct timespec times[2] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
       },
       "damaged"},
      {"random bytes",
       [](const QString &file) {
         // 65536 bytes are filled as 16384 numbers of four bytes. The fixed seed gives the same
         // noise in each run, and without SQLite's header the file cannot be opened at all.
         QByteArray noise(64 * 1024, Qt::Uninitialized);
         QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
         WriteAll(file, noise);
       },
       "Unable to open the database file"},
      {"refusing writes",
       [](const QString &file) {
         TAdoConnectParams p;
         p.File = file;
         // The connection is a temporary that ends with this statement, so the file is closed
         // before its bytes are read for the comparison.
         TAdoConnection(p).Execute(QStringLiteral(
             "CREATE TRIGGER no_writes BEFORE INSERT ON tblCountries BEGIN SELECT RAISE(ABORT, 'read only'); END"));
       },
       "writing permissions"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case begins as a first start: files left by the case before would spoil the counts
    // below, and the old setting would name a file that is gone.
    QDir(FSettings->TavrinDataPath()).removeRecursively();
    FSettings->SetRecentAccessDatabase(QString());
    const QString mine = DefaultDatabaseOfSeveralPages();
    c.Damage(mine);
    // Taken after the damage, since it is the damaged file that must stay as it is.
    const QByteArray before = ReadAll(mine);
    QStringList fallbacks;
    for (int start = 0; start < 2; ++start) {
      ResetDatabaseSession();
      FMessages.clear();
      TTavrinDataModule dm;
      ASSERT_TRUE(dm.ConnectDBE(QString()));
      ASSERT_EQ(FMessages.size(), 1) << FMessages.join(QLatin1Char('|')).toStdString();
      EXPECT_TRUE(FMessages[0].contains(QLatin1String(c.Reason))) << FMessages[0].toStdString();
      EXPECT_TRUE(FMessages[0].contains(QStringLiteral("this run only"))) << FMessages[0].toStdString();
      EXPECT_EQ(FSettings->RecentAccessDatabase(), mine) << "the next start tries the user's database again";
      const QString file = dm.DBEConnection().Params().File;
      EXPECT_NE(file, mine);
      EXPECT_EQ(DbSession().ConnectionParams().File, file) << "workers open what the main connection has open";
      EXPECT_EQ(dm.DBEConnection().Scalar(QStringLiteral("SELECT version FROM tblVersion")).toString(),
                QStringLiteral("2.44"));
      fallbacks << file;
      EXPECT_EQ(DataFiles().size(), 2) << DataFiles().join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(ReadAll(mine), before) << "the failed file is left as it was";
    EXPECT_EQ(DataFiles(), QStringList{QStringLiteral("default.db")}) << "the empty fallback is gone with its run";
  }
}

// A start skips the whole-file check of a file left as it was noted, but not for longer than a week: a fault below
// the file (a disk's) that leaves its stamp as it was is then found.
TEST_F(TavrinDataModuleTest, AFileNotCheckedForAWeekIsCheckedThoughItsStampIsUnchanged)
{
  const QString mine = DefaultDatabaseOfSeveralPages();
  // The note is the file's stamp, a bar, and the time of the last whole check in seconds. The
  // first start must have written it, or the rest of this test would show nothing.
  ASSERT_TRUE(FSettings->CheckedDatabaseFile().startsWith(DatabaseFileStamp(mine) + QLatin1Char('|')));
  OverwriteLibrariesRoot(mine);
  // As a fault under the file leaves it: the note still holds for it, its check eight days old.
  const qint64 eightDays = 8 * 24 * 3600;
  // The stamp is taken after the damage, so it fits the file as it is now; a stale one would cause
  // the check by itself. Eight days are 691200 seconds, more than the 604800 of a week, so age is
  // the one reason left to check.
  FSettings->SetCheckedDatabaseFile(DatabaseFileStamp(mine) + QLatin1Char('|') +
                                    QString::number(QDateTime::currentSecsSinceEpoch() - eightDays));
  ResetDatabaseSession();
  TTavrinDataModule dm;
  ASSERT_TRUE(dm.ConnectDBE(QString()));
  ASSERT_EQ(FMessages.size(), 1) << FMessages.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(FMessages[0].contains(QLatin1String("damaged"))) << FMessages[0].toStdString();
  EXPECT_NE(dm.DBEConnection().Params().File, mine);
}

// File permissions do not hold for root: run as another user (setpriv --reuid) to exercise this one.
TEST_F(TavrinDataModuleTest, AReadOnlyFileDatabaseIsReportedAndKept)
{
  if (geteuid() == 0)
    GTEST_SKIP() << "root may write a read-only file: run the test as another user";
  const QString mine = FSettings->TavrinDataPath() + QStringLiteral("default.db");
  {
    // The file has to be made and closed while it may still be written.
    TTavrinDataModule dm;
    ASSERT_TRUE(dm.ConnectDBE(QString()));
  }
  // The owner loses the right to write as well, and the test runs as the owner.
  ASSERT_TRUE(QFile::setPermissions(mine, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  const QByteArray before = ReadAll(mine);
  ResetDatabaseSession();
  TTavrinDataModule dm;
  ASSERT_TRUE(dm.ConnectDBE(QString()));
  ASSERT_EQ(FMessages.size(), 1) << FMessages.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(FMessages[0].contains(QStringLiteral("this run only"))) << FMessages[0].toStdString();
  EXPECT_NE(dm.DBEConnection().Params().File, mine);
  EXPECT_EQ(FSettings->RecentAccessDatabase(), mine);
  EXPECT_EQ(ReadAll(mine), before);
}

TEST_F(TavrinDataModuleTest, AFallbackThatWasUsedIsNotTakenAgain)
{
  TTavrinDataModule first;
  ASSERT_TRUE(first.ConnectDBE(QString()));
  const QString mine = first.DBEConnection().Params().File;
  // The module itself lives on to the end of the test, so its connection is closed by hand before
  // the file is overwritten.
  first.DBEConnection().Close();
  // A run of one letter has no SQLite header, so the next start has to fall back.
  WriteAll(mine, QByteArray(8192, 'x'));
  QString used;
  {
    TTavrinDataModule dm;
    ASSERT_TRUE(dm.ConnectDBE(QString()));
    used = dm.DBEConnection().Params().File;
    dm.DBEConnection().Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('added meanwhile')"));
  }
  TTavrinDataModule dm;
  ASSERT_TRUE(dm.ConnectDBE(QString()));
  EXPECT_NE(dm.DBEConnection().Params().File, used);
  EXPECT_EQ(DataFiles().size(), 3);
}

// Workers copy the session's connection parameters while the main thread connects elsewhere.
TEST_F(TavrinDataModuleTest, WorkersReadTheConnectionWhileAConnectRewritesIt)
{
  // The main thread switches between two files while four workers keep copying the parameters and
  // opening connections. A worker may see either file, but never a mixture or an empty name.
  TTavrinDataModule dm;
  ASSERT_TRUE(dm.ConnectDBE(QString()));
  const QString first = dm.DBEConnection().Params().File;
  const QString second = MakeTempDir() + QStringLiteral("/second.db");
  CreateCollectionDatabaseFile(second);
  std::atomic<bool> stop{false};
  // Counted by all workers at once, hence atomic. They are checked on the main thread after the
  // joins, not inside the workers.
  std::atomic<int> reads{0}, strange{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      while (!stop) {
        const TAdoConnectParams p = DbSession().ConnectionParams();
        // A copy taken halfway through a change would show a path that is neither of the two.
        if (p.File != first && p.File != second)
          ++strange;
        TConnectionLease lease = TDatabaseCommandHelper::CreateConnection(true);
        if (lease->Params().File.isEmpty())
          ++strange;
        ++reads;
      }
    });
  // Even rounds go to the second file, odd ones to the first. The sixth round, with i = 5, ends on
  // the first, which the last check relies on.
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(dm.ConnectDBE(i % 2 ? first : second));
  // The workers use this function's locals by reference, so they must be stopped and joined before
  // it returns.
  stop = true;
  for (std::thread &w : workers)
    w.join();
  // Without a single read the zero below would prove nothing.
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(strange.load(), 0);
  EXPECT_EQ(DbSession().ConnectionParams().File, first);
}

TEST_F(TavrinDataModuleTest, MariaDbConnectMeasuresTheDayOffsetAndKnowsItsOwnSession)
{
  if (!HaveTestMariaDb())
    GTEST_SKIP() << "no MariaDB server: TAVRIN_TEST_MYSQL_HOST and _PORT are not set";
  TTestDatabase db(TTestEngine::MariaDb);
  const TAdoConnectParams server = db.Params();
  // The module gets a database of its own beside the test one, with "_c" added to the name, made
  // by the program's own routine.
  ASSERT_TRUE(TCorvalentiDbLib::CreateMYSQLDatabase(server.Database + QStringLiteral("_c"), server.Host, server.User,
                                                    server.Password.Reveal(), server.Port));
  FSettings->SetDatabaseType(dtMySQL);
  FSettings->SetDatabaseServerName(server.Host);
  FSettings->SetDatabaseName(server.Database + QStringLiteral("_c"));
  FSettings->SetDatabaseUserName(server.User);
  FSettings->SetDatabasePassword(server.Password.Reveal());
  FSettings->SetDatabasePort(server.Port);
  {
    TTavrinDataModule dm;
    ASSERT_TRUE(dm.ConnectDBE(QString()));
    EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(DbSession().DatabaseType(), dtMySQL);
    EXPECT_EQ(DbSession().DateDiff(), 0);
    // The session's stored number must be the server's number for the main connection, as the
    // clean-up of idle sessions goes by such numbers to spare it.
    EXPECT_EQ(DbSession().MySQLMainProcessID(), dm.DBEConnection().Scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong());
    EXPECT_EQ(dm.DBEConnection().Scalar(QStringLiteral("SELECT COUNT(*) FROM tmp")).toInt(), 0);
    EXPECT_FALSE(DbSession().ConnectionString().contains(server.Password.Reveal()));

    // Ratings below a half star and a BPM of 0 mean none on MySQL; not while files are being added.
    dm.DBEConnection().Execute(QStringLiteral("INSERT INTO tblDetail (rating, bpm) VALUES (10, 0)"));
    // While files are being added the call must leave the row alone, so the rating of 10 is still
    // there. The same call after the flag is cleared turns both values into NULL.
    DbSession().SetAddingFiles(true);
    dm.FixMySQLNULLBugs();
    EXPECT_EQ(dm.DBEConnection().Scalar(QStringLiteral("SELECT rating FROM tblDetail")).toInt(), 10);
    DbSession().SetAddingFiles(false);
    dm.FixMySQLNULLBugs();
    EXPECT_TRUE(dm.DBEConnection().Scalar(QStringLiteral("SELECT rating FROM tblDetail")).isNull());
    EXPECT_TRUE(dm.DBEConnection().Scalar(QStringLiteral("SELECT bpm FROM tblDetail")).isNull());
    // Nothing here sleeps for a minute: the clean-up runs and ends no session.
    TAdoConnection other(TDatabaseConnection::ActiveConnectionParams());
    // Opened at once, so that a second session of this program exists on the server when the
    // clean-up runs.
    other.Open();
    dm.KillSleepingMySQLProcesses(server.Database + QStringLiteral("_c"), 100);
    EXPECT_EQ(other.Scalar(QStringLiteral("SELECT 1")).toInt(), 1);
  }
  // Done through a connection to the server itself, after the module's own has ended with its
  // block.
  TAdoConnection(TestMariaDbServer()).Execute(QStringLiteral("DROP DATABASE `%1_c`").arg(server.Database));
}

TEST(TavrinDataModuleServer, OnlyIdleSessionsOfThisProgramAreEnded)
{
  const QString db = QStringLiteral("music");
  // Each entry is a session's number, its database, its seconds in the present state and its
  // command.
  const QList<TMySQLProcess> processes = {
      {10, db, 61, QStringLiteral("Sleep")},           // ours, idle: ended
      {11, db, 60, QStringLiteral("Sleep")},           // idle exactly a minute: kept
      {12, QStringLiteral("other"), 500, QStringLiteral("Sleep")},
      {13, QStringLiteral("Music"), 500, QStringLiteral("Sleep")},  // another database by case
      {14, db, 500, QStringLiteral("Query")},
      {15, db, 500, QStringLiteral("Sleep")},          // the main connection
      {16, db, 500, QStringLiteral("Sleep")},          // another client's session
      {17, db, 900, QStringLiteral("Sleep")},          // ours
  };
  // A session is ended when its database matches exactly, it has slept for more than 60 seconds,
  // it is in the list of our own and it is not the main one. 15 is in the list but is the main
  // session; 16 fits in all else but is not in the list.
  EXPECT_EQ(TTavrinDataModule::SleepingProcessesToKill(processes, db, 15, {10, 11, 12, 13, 14, 15, 17}),
            (QList<qint64>{10, 17}));
  // With -1 no session counts as the main one, so 15 is ended like the others would be; 10 and 17
  // stay because the list does not name them.
  EXPECT_EQ(TTavrinDataModule::SleepingProcessesToKill(processes, db, -1, {15}), (QList<qint64>{15}));
}

TEST(TavrinDataModuleServer, SqlServerTextsQuoteNamesAndFiles)
{
  EXPECT_EQ(TTavrinDataModule::MSSQLVersionFromText(QStringLiteral("Microsoft SQL Server 2008 (SP1) - 10.0.2531.0")), 2008);
  EXPECT_EQ(TTavrinDataModule::MSSQLVersionFromText(QStringLiteral("Microsoft SQL Server 2005 - 9.00.5000.00")), 2005);
  // A year the parser does not know gives 2000, and so does an empty text.
  EXPECT_EQ(TTavrinDataModule::MSSQLVersionFromText(QStringLiteral("Microsoft SQL Server 2019 (RTM)")), 2000);
  EXPECT_EQ(TTavrinDataModule::MSSQLVersionFromText(QString()), 2000);
  // A closing bracket is doubled inside the bracketed name, a quote inside the text literal: my]db
  // becomes [my]]db] and o'k becomes o''k. The comparison is exact, down to the double spaces.
  EXPECT_EQ(TTavrinDataModule::BackupMSSQLStatement(QStringLiteral("my]db"), QStringLiteral("C:\\b\\o'k\\mssqlbackup.bak")),
            QStringLiteral("BACKUP DATABASE [my]]db] TO DISK = N'C:\\b\\o''k\\mssqlbackup.bak' WITH NOFORMAT, INIT,  "
                           "NAME = N'mssqlbackup', SKIP, NOREWIND, NOUNLOAD,  STATS = 10"));
  // With its quote doubled the whole path stays one literal, and what follows the quote is not run
  // as a statement.
  EXPECT_EQ(TTavrinDataModule::RestoreMSSQLStatement(QStringLiteral("music"), QStringLiteral("x'; DROP TABLE t; --")),
            QStringLiteral("RESTORE DATABASE [music] FROM DISK = N'x''; DROP TABLE t; --' WITH FILE = 1,  NOUNLOAD,  "
                           "REPLACE,  STATS = 10"));
}

} // namespace

TEST(CorvalentiDbLibList, TheNamesAreTheTextsOfTheRootsChildren)
{
  // An element's text includes that of elements nested in it, so the second name is "R&B 2" with
  // the entity decoded. An empty element still counts and gives an empty name.
  EXPECT_EQ(TCorvalentiDbLib::ParseDatabaseList(
                QStringLiteral("<?xml version=\"1.0\"?><list><db>Music</db><db>R&amp;B <b>2</b></db><db/></list>")),
            QStringList({QStringLiteral("Music"), QStringLiteral("R&B 2"), QString()}));
  // The list is never closed, so the text is not well-formed and gives no names at all, not even
  // the one already read.
  EXPECT_EQ(TCorvalentiDbLib::ParseDatabaseList(QStringLiteral("<list><db>Music</db>")), QStringList());
  EXPECT_EQ(TCorvalentiDbLib::ParseDatabaseList(QString()), QStringList());
}
