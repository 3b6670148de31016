/*
 * Backs up a made-up user profile to a zip archive, restores archives into a second profile and
 * checks the results mostly with outside tools: Python's zipfile and configparser, zipinfo, the
 * sqlite3 shell and the MariaDB client. An error that the program's own writer and reader share
 * would therefore still show. BackupProfile builds the files and the sources that point at them,
 * and its Backup method runs the job; RestoreProfile adds the target profile and counts the
 * callbacks a restore makes. Tests adjust Sources before they call Backup, because the job is
 * built there. The MariaDB round trip needs a server named in the environment and is skipped
 * without one.
 */
#include "services/dbadmin/backup/BackupJob.h"
#include "services/dbadmin/backup/RestoreJob.h"

#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/DumpRegistry.h"
#include "core/settings/RegTavrin.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "foundation/UserFolders.h"
#include "services/dbadmin/RecentDBManager.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace tavrin {
namespace {

// Runs SQL on a database file (made when missing) with SQLite itself; false with the message on failure.
bool BackupSql(const QString &AFile, const char *ASql)
{
  sqlite3 *db = nullptr;
  bool ok = sqlite3_open(QFile::encodeName(AFile).constData(), &db) == SQLITE_OK;
  char *error = nullptr;
  if (ok)
    ok = sqlite3_exec(db, ASql, nullptr, nullptr, &error) == SQLITE_OK;
  if (error) {
    ADD_FAILURE() << error;
    sqlite3_free(error);
  }
  // Also reached after a failed open: SQLite normally hands out a handle even then, and closing a
  // null one does nothing.
  sqlite3_close(db);
  return ok;
}

// Runs a script with -c, so that AArgs arrive as sys.argv[1] onwards, and returns what it printed.
// A non-zero exit, such as from a failed assert in the script, fails the test with Python's error
// text, but the caller still carries on with the output.
QString BackupPython(const QString &AScript, const QStringList &AArgs)
{
  QByteArray out;
  QByteArray err;
  const int rc = test::RunProgram(test::SystemPython(), QStringList{QStringLiteral("-c"), AScript} + AArgs, &out, &err);
  EXPECT_EQ(rc, 0) << err.toStdString();
  return QString::fromUtf8(out);
}

// The archive's file names (folders left out), sorted, one a line, as Python's zipfile reads them.
QString ArchiveFiles(const QString &AArchive)
{
  // testzip reads every entry and checks its CRC, so a damaged archive fails here before any names
  // are compared. The final newline comes from print, which is why expected lists end in one.
  return BackupPython(QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
print('\n'.join(sorted(n for n in z.namelist() if not n.endswith('/'))))
)"),
                      {AArchive});
}

// The index as configparser reads it: "section.key=value", one a line, in the file's order.
QString ArchiveIndex(const QString &AArchive)
{
  // By default configparser would lower-case the keys and treat percent signs in values as
  // references; both are turned off to show the index as written. A section or key that occurs
  // twice raises an error and fails the test.
  return BackupPython(QStringLiteral(R"(
import sys, zipfile, configparser
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c.read_string(zipfile.ZipFile(sys.argv[1]).read('index.qzv').decode('utf-8'))
for s in c.sections():
    for k, v in c[s].items():
        print(f'{s}.{k}={v}')
)"),
                      {AArchive});
}

// One entry of the archive written to a file.
void ExtractFromArchive(const QString &AArchive, const QString &AEntry, const QString &ATarget)
{
  BackupPython(QStringLiteral(
                   "import sys, zipfile\nopen(sys.argv[3], 'wb').write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
               {AArchive, AEntry, ATarget});
}

// Runs the sqlite3 shell and trims its output. The exit code is not looked at: a failed query
// leaves the expected text out, and the caller's comparison catches that.
QString SqliteShell(const QString &AFile, const QString &ASql)
{
  QByteArray out;
  test::RunProgram(QStringLiteral("sqlite3"), {AFile, ASql}, &out);
  return QString::fromUtf8(out).trimmed();
}

// The working folders (GUIDs in braces) in the private temporary folder.
QStringList WorkingFolders()
{
  // Tests compare this list from before and after a job instead of expecting it to be empty, so
  // folders that were already there do not matter.
  return QDir(TempFolder()).entryList({QStringLiteral("{*}")}, QDir::Dirs | QDir::Hidden);
}

// A user's profile: the file database in use, three more in the recent list (one of them missing), the system
// files, templates with one of the program's own sets, and artist pictures.
class BackupProfile : public ::testing::Test
{
protected:
  void SetUp() override
  {
    QDir().mkpath(Data);
    // WAL mode is stored in the database file, so later connections write to a log beside it too.
    // While one of them is open, a plain copy of default.db alone could miss committed rows.
    ASSERT_TRUE(BackupSql(Data + QStringLiteral("default.db"),
                          "PRAGMA journal_mode=WAL; CREATE TABLE tracks(id INTEGER PRIMARY KEY, title TEXT);"
                          "INSERT INTO tracks(title) VALUES ('Jóga'), ('Hunter');"));
    QDir().mkpath(Root + QStringLiteral("/dbs"));
    for (const char *name : {"one.db", "two.db"})
      ASSERT_TRUE(BackupSql(Root + QStringLiteral("/dbs/") + QLatin1String(name), "CREATE TABLE t(x); INSERT INTO t VALUES (1);"));
    for (const char *name : {"ContentCache.xml", "extapps.xml", "recent-databases.xml", "AutoCorrection.xml"})
      test::WriteAll(Data + QLatin1String(name), QByteArray("<") + name + "/>");
    QDir().mkpath(Base + QStringLiteral("Templates/Album Browser"));
    QDir().mkpath(Base + QStringLiteral("Templates/Summary/Default"));
    test::WriteAll(Base + QStringLiteral("Templates/Album Browser/grid.xml"), "<grid/>");
    // The backup takes this set along like any other template; the restore leaves it out.
    test::WriteAll(Base + QStringLiteral("Templates/Summary/Default/summary.html"), "<html/>");
    QDir().mkpath(Root + QStringLiteral("/Artist Pictures"));
    // The name is not plain ASCII, so the archive listing also shows whether entry names keep
    // their encoding.
    test::WriteAll(Root + QStringLiteral("/Artist Pictures/Björk.jpg"), "jpeg");

    Sources.UserBasePath = Base;
    // The active database is given apart from the others and lands in DB/ in the archive, while
    // those of the list below go to Databases/.
    Sources.ActiveDatabase = Data + QStringLiteral("default.db");
    // The missing file stands between the two real ones: two.db reaches the archive only if the
    // job carries on after a failed copy.
    Sources.Databases = {Root + QStringLiteral("/dbs/one.db"), Root + QStringLiteral("/dbs/missing.db"),
                         Root + QStringLiteral("/dbs/two.db")};
    Sources.ContentCacheFile = Data + QStringLiteral("ContentCache.xml");
    Sources.ExternalAppsFile = Data + QStringLiteral("extapps.xml");
    Sources.RecentDatabasesFile = Data + QStringLiteral("recent-databases.xml");
    Sources.AutoCorrectionFile = Data + QStringLiteral("AutoCorrection.xml");
    Sources.TemplateRoot = Base + QStringLiteral("Templates");
    Sources.ArtistPicturesFolder = Root + QStringLiteral("/Artist Pictures");
    Sources.DumpSettings = [] { return TDumpRegistry::DumpRegistry(false); };
  }

  // Builds the job from Sources as they stand at the call and keeps its messages in Status,
  // replacing those of the call before. A failed run is recorded as a test failure but does not
  // stop the test, so the path is returned either way.
  QString Backup(const TBackupOptions &AOptions = {}, const QDateTime &ANow = QDateTime::currentDateTime())
  {
    TBackupJob job(Sources, AOptions);
    EXPECT_TRUE(job.Run(Destination, ANow)) << job.Error().toStdString();
    Status = job.Status();
    return job.ArchivePath();
  }

  // These members are initialised in the order of declaration, and the paths below build on Root,
  // Base and Data. Moving one above the member it uses would read a string not yet constructed.
  QString Root = test::MakeTempDir(QStringLiteral("bkprofile"));
  QString Base = Root + QStringLiteral("/Tavrin 7/");
  QString Data = Base + QStringLiteral("Data/");
  // SetUp does not make this folder or its parent; the job has to.
  QString Destination = Root + QStringLiteral("/backups/new");
  TBackupSources Sources;
  QStringList Status;
};

TEST_F(BackupProfile, ArchiveHoldsEveryPartAndItsIndex)
{
  const QStringList before = WorkingFolders();
  // 7 March 2026, 9:05 gives 260307 - 09.05 in the file name: year, month and day in two digits
  // each, and a dot in the time instead of a colon.
  const QString archive = Backup({}, QDateTime(QDate(2026, 3, 7), QTime(9, 5)));
  EXPECT_EQ(archive, Destination + QStringLiteral("/tavrin backup 260307 - 09.05.zip"));

  // Python sorts by code point, so names that start with a capital come before index.qzv and
  // templates.
  EXPECT_EQ(ArchiveFiles(archive).toStdString(),
            "Artist Pictures/Björk.jpg\n"
            "DB/AutoCorrection.xml\n"
            "DB/ContentCache.xml\n"
            "DB/default.db\n"
            "DB/extapps.xml\n"
            "DB/recent-databases.xml\n"
            "Databases/one.db\n"
            "Databases/two.db\n"
            "Registry/registry.xml\n"
            "index.qzv\n"
            "templates/Album Browser/grid.xml\n"
            "templates/Summary/Default/summary.html\n");
  // Here the order counts as well as the content. BackupIncludes has keys for six parts and none
  // for the artist pictures, although these are in the archive.
  EXPECT_EQ(ArchiveIndex(archive).toStdString(),
            "Version.BackupVersion=7\n"
            "Variables.UserBasePath=" + Base.toStdString() + "\n"
            "DB.ActiveDB=DB/default.db\n"
            "DB.ContentCache=DB/ContentCache.xml\n"
            "DB.ExternalApplications=DB/extapps.xml\n"
            "DB.RecentDatabases=DB/recent-databases.xml\n"
            "DB.AutoCorrect=DB/AutoCorrection.xml\n"
            "BackupIncludes.UserOptions=1\n"
            "BackupIncludes.AccessDB=1\n"
            "BackupIncludes.SystemDB=1\n"
            "BackupIncludes.Templates=1\n"
            "BackupIncludes.MSSQL=0\n"
            "BackupIncludes.MYSQL=0\n");

  // Info-ZIP's own listing agrees, folders included.
  QByteArray listing;
  // ArchiveFiles drops folder entries, so they are checked here. MSSQL/ and MySQL/ are expected
  // even though this backup puts nothing into them.
  ASSERT_EQ(test::RunProgram(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive}, &listing), 0);
  for (const char *folder : {"Registry/", "DB/", "Databases/", "MSSQL/", "MySQL/", "templates/"})
    EXPECT_TRUE(listing.split('\n').contains(folder)) << folder;

  // A database that cannot be copied costs one status message and not the backup: Backup has
  // already expected Run to succeed.
  const QStringList failed = Status.filter(QStringLiteral("Failed to copy file"));
  ASSERT_EQ(failed.size(), 1) << Status.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(failed[0].contains(QStringLiteral("missing.db")));
  EXPECT_EQ(Status.last(), QStringLiteral("All done."));

  // The copy is opened with no log beside it, so rows that had stayed behind in the original's log
  // would be missing from the query below.
  const QString copy = Root + QStringLiteral("/copy.db");
  ExtractFromArchive(archive, QStringLiteral("DB/default.db"), copy);
  EXPECT_EQ(SqliteShell(copy, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
  EXPECT_EQ(SqliteShell(copy, QStringLiteral("SELECT group_concat(title) FROM tracks")), QStringLiteral("Jóga,Hunter"));
  EXPECT_EQ(WorkingFolders(), before) << "the working folder with its copies is gone";
}

TEST_F(BackupProfile, EveryOptionOffGivesSixZerosAndNoDatabaseKeys)
{
  TBackupOptions none;
  // The two server databases are not switched off here, yet the index must say 0 for them as well.
  none.UserOptions = none.AccessDB = none.SystemFiles = none.Templates = none.ArtistPictures = false;
  const QString archive = Backup(none);
  EXPECT_EQ(ArchiveFiles(archive).toStdString(), "index.qzv\n");
  // Keys are printed, not bare section names, so this proves that no DB key was written, not that
  // the section itself is absent.
  EXPECT_EQ(ArchiveIndex(archive).toStdString(),
            "Version.BackupVersion=7\n"
            "Variables.UserBasePath=" + Base.toStdString() + "\n"
            "BackupIncludes.UserOptions=0\n"
            "BackupIncludes.AccessDB=0\n"
            "BackupIncludes.SystemDB=0\n"
            "BackupIncludes.Templates=0\n"
            "BackupIncludes.MSSQL=0\n"
            "BackupIncludes.MYSQL=0\n");
}

// A second backup in the same minute is an archive of its own, not entries added to the first one's.
TEST_F(BackupProfile, SecondBackupInTheSameMinuteGetsAnArchiveOfItsOwn)
{
  const QDateTime now(QDate(2026, 12, 29), QTime(4, 30));
  const QString first = Backup({}, now);
  const QString second = Backup({}, now);
  EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("tavrin backup 261229 - 04.30 (2).zip"));
  // Both archives are read after the second run. Entries added to the first one by mistake would
  // make its list longer than the other.
  EXPECT_EQ(ArchiveFiles(first), ArchiveFiles(second));
}

// The database in use is written to all through the backup: the archive's copy is still a sound database.
TEST_F(BackupProfile, DatabaseWrittenDuringTheBackupIsSoundInTheArchive)
{
  // About 95 characters in each of 50,000 rows make some 5 MB, so that copying takes long enough
  // for the writer to get in between.
  ASSERT_TRUE(BackupSql(Sources.ActiveDatabase,
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
                        "INSERT INTO tracks(title) SELECT printf('title %08d %s', i, hex(randomblob(40))) FROM n;"));
  std::atomic<bool> stop{false};
  std::atomic<int> writes{0};
  std::thread writer([&] {
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(Sources.ActiveDatabase).constData(), &db);
    // Wait up to two seconds for a lock, since a clash with the backup would otherwise fail the
    // statement at once.
    sqlite3_busy_timeout(db, 2000);
    while (!stop) {
      // random() is drawn anew for each row, so a transaction changes about one row in 97,
      // scattered over the whole file, and adds one. A copy that mixed pages from before and after
      // would not pass the integrity check. A failure part way can leave the transaction open, and
      // the next BEGIN would then be refused; hence the ROLLBACK.
      if (sqlite3_exec(db,
                       "BEGIN; UPDATE tracks SET title = title || 'x' WHERE id % 97 = abs(random() % 97);"
                       "INSERT INTO tracks(title) VALUES (hex(randomblob(200))); COMMIT;",
                       nullptr, nullptr, nullptr) == SQLITE_OK)
        ++writes;
      else
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
  });
  // Three committed transactions show that the writer is at work before the backup starts.
  while (writes < 3)
    std::this_thread::yield();
  TBackupOptions databasesOnly;
  databasesOnly.UserOptions = databasesOnly.SystemFiles = databasesOnly.Templates = databasesOnly.ArtistPictures = false;
  const QString archive = Backup(databasesOnly);
  stop = true;
  writer.join();
  const QString copy = Root + QStringLiteral("/during.db");
  ExtractFromArchive(archive, QStringLiteral("DB/default.db"), copy);
  EXPECT_EQ(SqliteShell(copy, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
  // Two rows from SetUp and the 50,000 added above. The writer inserts and never deletes, so the
  // count can only be higher.
  EXPECT_GE(SqliteShell(copy, QStringLiteral("SELECT count(*) FROM tracks")).toInt(), 50002);
  EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("-wal"))) << "one file, no log beside it";
}

// The dump tool, a script of the test's own, records what it was called with and how its option file looked.
TEST_F(BackupProfile, DumpToolGetsTheLoginInAPrivateOptionFileOnly)
{
  const QString bin = test::MakeTempDir(QStringLiteral("fakebin"));
  const QString record = bin + QStringLiteral("/record.txt");
  // The script cuts the option name off its first argument to get the file's path. It records the
  // seven arguments one a line, then the option file's mode and path, then the environment. The
  // mode has to be taken while the tool runs, because the file is expected to be gone afterwards.
  // What it echoes last stands for the dump.
  test::WriteAll(bin + QStringLiteral("/mariadb-dump"),
                 QByteArray("#!/bin/sh\n"
                            "opt=\"${1#--defaults-extra-file=}\"\n"
                            "{ printf '%s\\n' \"$@\"; echo mode=$(stat -c %a \"$opt\"); echo file=$opt; env; } > '") +
                     record.toUtf8() + "'\necho 'CREATE TABLE t (x int);'\n");
  // The shell has to read the script in order to run it, so permission to execute would not be
  // enough.
  QFile::setPermissions(bin + QStringLiteral("/mariadb-dump"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // The space and the quotes test the escaping in the option file. The searches below look only
  // for the first word, which they find however the rest is quoted.
  const QString password = QStringLiteral("s3cr3t \"pw\"");
  Sources.Engine = dtMySQL;
  Sources.MySqlBinFolder = bin;
  Sources.MySqlLogin = {QStringLiteral("db.example"), 3307, QStringLiteral("me"), password};
  // The backtick must reach the tool unchanged as an argument but be doubled inside a quoted name
  // in SQL.
  Sources.MySqlDatabase = QStringLiteral("music`lib");
  TBackupOptions mysqlOnly;
  mysqlOnly.UserOptions = mysqlOnly.AccessDB = mysqlOnly.SystemFiles = mysqlOnly.Templates = false;
  mysqlOnly.ArtistPictures = false;
  mysqlOnly.MySQL = true;
  const QString archive = Backup(mysqlOnly);

  const QString seen = QString::fromUtf8(test::ReadAll(record));
  const QStringList lines = seen.split(QLatin1Char('\n'));
  // Entries up to index 8 are read below.
  ASSERT_GE(lines.size(), 9) << seen.toStdString();
  // The client tools accept this option only as the first argument.
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("--defaults-extra-file=") + TempFolder()));
  EXPECT_EQ(lines.mid(1, 6), (QStringList{QStringLiteral("--host=db.example"), QStringLiteral("--port=3307"),
                                          QStringLiteral("--hex-blob"), QStringLiteral("--add-drop-database"),
                                          QStringLiteral("--add-drop-table"), QStringLiteral("music`lib")}));
  EXPECT_EQ(lines[7], QStringLiteral("mode=600"));
  EXPECT_FALSE(seen.contains(QStringLiteral("s3cr3t"))) << "no password in the arguments or the environment";
  // mid(5) takes off the leading file= and leaves the path.
  EXPECT_FALSE(QFileInfo::exists(lines[8].mid(5))) << "the option file is gone";
  EXPECT_FALSE(Status.join(QLatin1Char('\n')).contains(QStringLiteral("s3cr3t")));

  const QString dump = Root + QStringLiteral("/dump.sql");
  ExtractFromArchive(archive, QStringLiteral("MySQL/mysqldb.sql"), dump);
  // Called with a plain database name, the tool writes no CREATE DATABASE or USE itself. The job
  // puts these in front, with CRLF line ends, and the tool's output follows unchanged.
  EXPECT_EQ(test::ReadAll(dump), QByteArray("DROP DATABASE IF EXISTS `music``lib`; \r\n"
                                            "CREATE DATABASE IF NOT EXISTS `music``lib`;\r\n"
                                            "USE `music``lib`;\r\n"
                                            "CREATE TABLE t (x int);\n"));
  EXPECT_EQ(TMySqlClientTools::OptionFileText(Sources.MySqlLogin),
            QByteArray("[client]\nuser=\"me\"\npassword=\"s3cr3t \\\"pw\\\"\"\n"));
}

// ---- Restore ------------------------------------------------------------------------------------------------

class RestoreProfile : public BackupProfile
{
protected:
  // A fresh profile to restore into.
  QString NewRoot = test::MakeTempDir(QStringLiteral("rsprofile"));
  // Only NewRoot exists at the start. Tests can therefore tell from the mere existence of NewBase
  // whether a restore wrote into the profile.
  QString NewBase = NewRoot + QStringLiteral("/Tavrin 7/");
  QString NewData = NewBase + QStringLiteral("Data/");

  // The callbacks capture the fixture and count their calls. RestoreSettings really loads the file
  // into the settings; CloseMainConnection only counts, as these tests open no main connection.
  TRestoreTargets Targets()
  {
    TRestoreTargets t;
    t.UserBasePath = NewBase;
    t.TemplateRoot = NewBase + QStringLiteral("Templates/");
    t.LogFile = NewRoot + QStringLiteral("/logs/tavrin-restore.txt");
    t.RestoreSettings = [this](const QString &AFile) {
      ++SettingsRestored;
      TXMLRestoreRegistry::RestoreRegistryFromXMLFile(AFile);
    };
    t.CloseMainConnection = [this] { ++Disconnected; };
    return t;
  }
  int SettingsRestored = 0;
  int Disconnected = 0;
};

TEST_F(RestoreProfile, RoundTripPutsEveryPartBackAndEndsOnTheRestoredDatabase)
{
  TRegTavrin &reg = *Glo()->Reg();
  TRegTavrinDatabaseSettings db(reg);
  reg.SetPREFS_MIBTemplate(QStringLiteral("Dark"));
  reg.SetCustomMIBURL(QStringLiteral("http://mine.example/"));
  const QString archive = Backup();
  // Changed after the backup, so that the old address can come back only from the archive.
  reg.SetCustomMIBURL(QStringLiteral("changed"));
  // The settings now name the server engine; the restore has to switch them to the file database
  // it brings back.
  db.SetDatabaseType(dtMySQL);
  // The fresh profile already has a database of the active one's name: it is kept.
  QDir().mkpath(NewData);
  // This content is no database, so it is easy to tell whether the file was overwritten. The
  // restored database must take another name beside it.
  test::WriteAll(NewData + QStringLiteral("default.db"), "theirs");

  TRestoreJob job(Targets(), {});
  ASSERT_EQ(job.Run(archive), TRestoreOutcome::Completed) << job.Error().toStdString();
  EXPECT_EQ(job.Version(), QStringLiteral("7"));
  EXPECT_EQ(test::ReadAll(NewData + QStringLiteral("default.db")), QByteArray("theirs"));
  const QString active = job.RestoredActiveDatabase();
  EXPECT_EQ(QFileInfo(active).path() + QLatin1Char('/'), NewData);
  EXPECT_NE(QFileInfo(active).fileName(), QStringLiteral("default.db"));
  EXPECT_EQ(SqliteShell(active, QStringLiteral("SELECT count(*) FROM tracks")), QStringLiteral("2"));
  for (const char *name : {"one.db", "two.db", "ContentCache.xml", "extapps.xml", "AutoCorrection.xml"})
    EXPECT_TRUE(QFileInfo::exists(NewData + QLatin1String(name))) << name;
  // The file that was there and the restored one. A third would mean that the active database had
  // been restored twice.
  EXPECT_TRUE(QDir(NewData).entryList({QStringLiteral("*default*")}).size() == 2) << "the active database once";
  EXPECT_TRUE(QFileInfo::exists(NewBase + QStringLiteral("Templates/Album Browser/grid.xml")));
  EXPECT_FALSE(QFileInfo::exists(NewBase + QStringLiteral("Templates/Summary"))) << "the program's own sets stay";
  EXPECT_FALSE(QFileInfo::exists(NewBase + QStringLiteral("Artist Pictures"))) << "artist pictures are not restored";

  EXPECT_EQ(SettingsRestored, 1);
  EXPECT_EQ(Disconnected, 1);
  EXPECT_EQ(reg.CustomMIBURL(), QStringLiteral("http://mine.example/")) << "the settings are the backup's";
  // The template was Dark when the backup was made. Default here shows that the restore resets the
  // template choices after it has loaded the backup's settings.
  EXPECT_EQ(reg.PREFS_MIBTemplate(), QStringLiteral("Default"));
  EXPECT_EQ(reg.PREFS_NowPlayingTemplate(), QStringLiteral("Default"));
  EXPECT_EQ(reg.PREFS_SummaryTemplate(), QStringLiteral("Default"));
  EXPECT_EQ(db.DatabaseType(), std::optional<int>(dtAccess));
  EXPECT_EQ(db.RecentAccessDatabase(), active);

  TRecentDBManager recent(NewData + QStringLiteral("recent-databases.xml"));
  recent.LoadFromFile();
  // The recent list in the backup was a bare placeholder without databases, so this entry is the
  // restore's own work.
  ASSERT_FALSE(recent.AccessDBs().empty());
  EXPECT_EQ(recent.AccessDBs()[0].Path + QLatin1Char('/') + recent.AccessDBs()[0].Filename, active);
  EXPECT_TRUE(recent.AccessDBs()[0].IsActive);
  EXPECT_TRUE(test::ReadAll(Targets().LogFile).contains("Activating user database: "));
}

// Without a database restored, the engine and database stay as the settings say: no switch to an empty new
// database.
TEST_F(RestoreProfile, NoDatabaseRestoredKeepsTheEngine)
{
  TRegTavrinDatabaseSettings db(*Glo()->Reg());
  db.SetDatabaseType(dtMySQL);
  db.SetRecentAccessDatabase(QStringLiteral("/keep/this.db"));
  TBackupOptions noDatabases;
  noDatabases.AccessDB = false;
  const QString archive = Backup(noDatabases);
  TRestoreOptions options;
  // With the settings left out, the engine and path checked below cannot simply have been written
  // back from the backup.
  options.UserOptions = false;
  TRestoreJob job(Targets(), options);
  ASSERT_EQ(job.Run(archive), TRestoreOutcome::Completed);
  EXPECT_TRUE(job.RestoredActiveDatabase().isEmpty());
  EXPECT_EQ(db.DatabaseType(), std::optional<int>(dtMySQL));
  EXPECT_EQ(db.RecentAccessDatabase(), QStringLiteral("/keep/this.db"));
}

// Archives that stop the restore before anything is changed.
TEST_F(RestoreProfile, ArchivesThatStopTheRestoreChangeNothing)
{
  // The first three cases carry a valid version 7 index, so only the odd entry can stop them. In
  // the link case DB points at /etc, and DB/x would be written through it. The doubled backslashes
  // leave an escape for Python, which turns it into a line break.
  const struct
  {
    const char *Name;
    const char *Entries;  // Python: a list of (name, text, is_link)
    TRestoreOutcome Outcome;
  } cases[] = {
      {"parent", "[('index.qzv', '[Version]\\nBackupVersion=7\\n', 0), ('../x', 'x', 0)]", TRestoreOutcome::UnsafeEntry},
      {"absolute", "[('index.qzv', '[Version]\\nBackupVersion=7\\n', 0), ('/tmp/abs-x', 'x', 0)]",
       TRestoreOutcome::UnsafeEntry},
      {"link", "[('index.qzv', '[Version]\\nBackupVersion=7\\n', 0), ('DB', '/etc', 1), ('DB/x', 'x', 0)]",
       TRestoreOutcome::UnsafeEntry},
      {"version 8", "[('index.qzv', '[Version]\\nBackupVersion=8\\n', 0), ('DB/x', 'x', 0)]", TRestoreOutcome::BadVersion},
      {"no version", "[('index.qzv', '[Variables]\\nUserBasePath=/x\\n', 0)]", TRestoreOutcome::BadVersion},
      {"no index", "[('readme.txt', 'just a zip', 0)]", TRestoreOutcome::NoIndex},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString archive = NewRoot + QStringLiteral("/") + QLatin1String(c.Name) + QStringLiteral(".zip");
    // To mark a link, the entry says it was made on Unix (system 3) and carries the Unix file mode
    // in the upper 16 bits of its attributes; the entry's text is then the link's target.
    BackupPython(QStringLiteral(R"(
import sys, zipfile, stat, ast
z = zipfile.ZipFile(sys.argv[1], 'w')
for name, text, link in ast.literal_eval(sys.argv[2]):
    i = zipfile.ZipInfo(name)
    if link:
        i.create_system = 3
        i.external_attr = (stat.S_IFLNK | 0o777) << 16
    z.writestr(i, text)
)"),
                 {archive, QLatin1String(c.Entries)});
    const QStringList before = WorkingFolders();
    TRestoreJob job(Targets(), {});
    EXPECT_EQ(job.Run(archive), c.Outcome) << job.Error().toStdString();
    EXPECT_FALSE(QFileInfo::exists(NewBase)) << "nothing written into the profile";
    // This is where ../x would land if it were unpacked into NewBase.
    EXPECT_FALSE(QFileInfo::exists(NewRoot + QStringLiteral("/x")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/abs-x")));
    // Neither callback may have run: the archive has to be judged before the connection is closed
    // or a setting touched.
    EXPECT_EQ(Disconnected, 0);
    EXPECT_EQ(SettingsRestored, 0);
    EXPECT_EQ(WorkingFolders(), before);
  }
  TRestoreJob notZip(Targets(), {});
  test::WriteAll(NewRoot + QStringLiteral("/plain.zip"), "not a zip");
  // A file that exists but is no zip counts as an archive without an index; only a missing file
  // gives NoArchive.
  EXPECT_EQ(notZip.Run(NewRoot + QStringLiteral("/plain.zip")), TRestoreOutcome::NoIndex);
  EXPECT_EQ(notZip.Run(NewRoot + QStringLiteral("/none.zip")), TRestoreOutcome::NoArchive);
}

// ---- The MariaDB database on the test command's server ------------------------------------------------------

QString BackupEnv(const char *AName) { return QString::fromLocal8Bit(std::getenv(AName)); }

TEST_F(RestoreProfile, MariaDbDumpRestoresIntoADroppedDatabase)
{
  if (BackupEnv("TAVRIN_TEST_MYSQL_HOST").isEmpty())
    GTEST_SKIP() << "no MariaDB server: TAVRIN_TEST_MYSQL_HOST and _PORT are not set";
  const QString bin = TMySqlClientTools::DefaultBinFolder();
  const QString client = TMySqlClientTools::FindClientTool(bin);
  ASSERT_FALSE(client.isEmpty());
  const TMySqlLogin login{BackupEnv("TAVRIN_TEST_MYSQL_HOST"), BackupEnv("TAVRIN_TEST_MYSQL_PORT").toInt(),
                          BackupEnv("TAVRIN_TEST_MYSQL_USER"), BackupEnv("TAVRIN_TEST_MYSQL_PASSWORD")};
  // The process id keeps test runs that share a server out of each other's databases.
  const QString name = QStringLiteral("tavrin_backup_%1").arg(QCoreApplication::applicationPid());
  // Runs statements through the command-line client. The two options leave bare values without
  // headings or a table frame, so results can be compared as text.
  const auto sql = [&](const QString &AStatements) {
    const TMySqlToolResult r = TMySqlClientTools::Run(
        client, login, {QStringLiteral("--batch"), QStringLiteral("--skip-column-names"), QStringLiteral("-e"), AStatements});
    EXPECT_TRUE(r.Ok()) << r.Error.toStdString();
    return QString::fromUtf8(r.Output).trimmed();
  };
  // Values a dump could garble: letters outside ASCII, a blob with a zero byte, NULL beside an
  // empty blob, and a title that ends in both kinds of quote.
  sql(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4; USE `%1`;"
                     "CREATE TABLE tracks (id INT PRIMARY KEY, title VARCHAR(200), art BLOB);"
                     "INSERT INTO tracks VALUES (1, 'Jóga', X'00FF10'), (2, 'Hunter', NULL), (3, 'ß\\'\"', X'');")
          .arg(name));
  // One value stands for all the rows. The result also names the table, which is the same before
  // and after, so the whole text can be compared.
  const QString checksum = QStringLiteral("CHECKSUM TABLE `%1`.tracks").arg(name);
  const QString before = sql(checksum);

  Sources.Engine = dtMySQL;
  Sources.MySqlBinFolder = bin;
  Sources.MySqlLogin = login;
  Sources.MySqlDatabase = name;
  TBackupOptions mysqlOnly;
  mysqlOnly.UserOptions = mysqlOnly.AccessDB = mysqlOnly.SystemFiles = mysqlOnly.Templates = false;
  mysqlOnly.ArtistPictures = false;
  mysqlOnly.MySQL = true;
  const QString archive = Backup(mysqlOnly);
  EXPECT_FALSE(Status.filter(QStringLiteral("Backed up database")).isEmpty()) << Status.join(QLatin1Char('\n')).toStdString();
  // With the database gone, the restore can succeed only if the dump creates it again.
  sql(QStringLiteral("DROP DATABASE `%1`").arg(name));

  // The tool folder and login come from the targets. The database name is not passed, because the
  // dump's own USE statement selects it.
  TRestoreTargets targets = Targets();
  targets.MySqlBinFolder = bin;
  targets.MySqlLogin = login;
  TRestoreOptions restoreMySql;
  restoreMySql.UserOptions = restoreMySql.AccessDB = restoreMySql.SystemFiles = restoreMySql.Templates = false;
  restoreMySql.MySQL = true;
  TRestoreJob job(targets, restoreMySql);
  ASSERT_EQ(job.Run(archive), TRestoreOutcome::Completed);
  EXPECT_TRUE(job.RestoredMySql()) << job.Status().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(sql(checksum), before);
  EXPECT_FALSE(job.Status().join(QLatin1Char('\n')).contains(login.Password));
  sql(QStringLiteral("DROP DATABASE `%1`").arg(name));
}

} // namespace
} // namespace tavrin
