/*
 * Opens the main database connection, tests and upgrades what it opened, and falls back to an
 * empty file database for the run when that fails. ConnectDBE drives this: OpenConnection opens
 * and checks the database, VerifyWriteAccess tries a write, the schema is upgraded, and
 * PublishConnection hands the parameters to the session for the workers. FConnection is shared by
 * these steps and must be closed before it is pointed elsewhere. For a file database, a stamp
 * noted when the module is destroyed lets the next start skip the costly page check. The remaining
 * methods back up and restore SQL Server databases, end idle MySQL sessions and look up artists
 * and tracks.
 */
#include "database/TavrinDataModule.h"

#include "foundation/Journal.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/MySQLNullValues.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "database/SQLLike.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <mysql.h>
#include <sys/stat.h>

namespace tavrin {

namespace {

// Both "D:\Backup" and "D:\Backup\" give one separator at the end, so a file name can be appended
// directly. An empty path would turn into a lone separator, which is why BackupMSSQLDatabase
// returns before calling this with one.
QString WithBackslash(const QString &path)
{
  return path.endsWith(QLatin1Char('\\')) ? path : path + QLatin1Char('\\');
}

// Doubling the apostrophe keeps it inside the literal: O'Neil becomes N'O''Neil'. The N prefix
// makes it a Unicode literal, so characters outside the server's code page survive.
QString QuotedTSql(const QString &text)
{
  return QStringLiteral("N'%1'").arg(QString(text).replace(QLatin1Char('\''), QStringLiteral("''")));
}

// Only the closing bracket ends a bracketed name, so it alone is doubled: a]b becomes [a]]b].
QString BracketedTSql(const QString &name)
{
  return QStringLiteral("[%1]").arg(QString(name).replace(QStringLiteral("]"), QStringLiteral("]]")));
}

// One filled field is enough, since a file database has no host and a server has no file. With all
// three empty there is no earlier database for ConnectDBE to go back to.
bool HasTarget(const TAdoConnectParams &p)
{
  return !p.File.isEmpty() || !p.Host.isEmpty() || !p.Database.isEmpty();
}

// ODBC serves two engines, told apart by the driver name alone: any driver other than
// kPostgreOdbcDriver counts as SQL Server.
TDatabaseType TypeOf(const TAdoConnectParams &p)
{
  switch (p.Engine) {
  case TAdoEngine::Sqlite:
    return dtAccess;
  case TAdoEngine::MySql:
    return dtMySQL;
  case TAdoEngine::Odbc:
    return p.OdbcDriver == QLatin1String(kPostgreOdbcDriver) ? dtPostgre : dtMSSQL;
  }
  return dtUndefined;
}

// The description of the open database for the session (no password in it).
QString Describe(const TAdoConnectParams &p)
{
  // A set password becomes "*" and an unset one stays empty, so the text still tells whether one
  // was given.
  return TDatabaseConnection::GetConnectionStringByParams(TypeOf(p), p.File, p.Database, p.Host, p.User,
                                                          p.Password.IsEmpty() ? QString() : QStringLiteral("*"),
                                                          p.Port);
}

} // namespace

// Builds a text that changes when the file or its write-ahead log is written or replaced: path,
// then device:inode:size:change time of each, such as "/m/a.db|2049:77:8192:1700000000.5|none". An
// empty result means the state could not be established, and OpenConnection then runs the full
// check. The nanoseconds are not padded with zeros, which does no harm because stamps are compared
// for equality and not sorted.
QString DatabaseFileStamp(const QString &AFile)
{
  const auto stamp = [](const QString &AName) -> QString {
    struct stat st
    {
    };
    // The change time is read rather than the modification time, because a program can set the
    // latter back at will. Anything but a regular file gets no stamp.
    if (::stat(QFile::encodeName(AName).constData(), &st) != 0 || !S_ISREG(st.st_mode))
      return {};
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_ctim.tv_sec))
        .arg(qint64(st.st_ctim.tv_nsec));
  };
  const QString file = stamp(AFile);
  if (file.isEmpty())
    return {};
  const QString log = AFile + QStringLiteral("-wal");
  QString logStamp = stamp(log);
  // A log that is there but cannot be stamped may hold unknown changes, so the whole stamp is
  // given up. A log that is absent is an ordinary state and is recorded as "none".
  if (logStamp.isEmpty() && QFile::exists(log))
    return {};
  if (logStamp.isEmpty())
    logStamp = QStringLiteral("none");
  return AFile + QLatin1Char('|') + file + QLatin1Char('|') + logStamp;
}

// Deletes whatever has this name first, so a caller must be sure the file may be lost: the
// constructor calls it after finding no file, FallbackDatabaseFile with a fresh GUID. After two
// failed attempts it returns without an error; the failure is in the log and shows itself when the
// file is opened.
void CreateCollectionDatabaseFile(const QString &AFilename)
{
  QDir().mkpath(QFileInfo(AFilename).absolutePath());
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The log and shared-memory files go too, as SQLite would otherwise take a leftover log as
    // belonging to the new database. They are cleared again before the second attempt, which may
    // find a half-made file.
    for (const char *suffix : {"", "-wal", "-shm"})
      QFile::remove(AFilename + QLatin1String(suffix));
    if (TCorvalentiDbLib::CreateAccessDatabase(AFilename))
      return;
    AddToLog(QStringLiteral("Error creating database: ") + AFilename, elError);
  }
}

// Opens nothing yet; it sees to it that the recent-file setting names a file, and ConnectDBE makes
// the connection later.
TTavrinDataModule::TTavrinDataModule()
{
  AddToLog(QStringLiteral("Tavrin DataModule Constructor"), elBegin);
  DatabaseUI().UpdateSplashText(QStringLiteral("Connecting to database..."));
  TRegTavrinDatabaseSettings &settings = DatabaseSettings();
  if (!QFile::exists(settings.RecentAccessDatabase())) {
    AddToLog(QStringLiteral("DB does not exists"), elInfo);
    // The name is appended as it is, so the data path must end with a separator.
    const QString path = settings.TavrinDataPath() + QStringLiteral("default.db");
    // A default database that is there already (the settings were lost) is taken as it is, never replaced.
    if (!QFile::exists(path)) {
      AddToLog(QStringLiteral("Will create database:") + path, elInfo, true);
      CreateNewDefaultDatabase(path);
      AddToLog(QStringLiteral("Created new database"), elInfo, true);
    }
    settings.SetRecentAccessDatabase(path);
    AddToLog(QStringLiteral("Registry set to new database"), elInfo);
  }
  FSucessfullConnect = false;
  AddToLog(QStringLiteral("Tavrin DataModule Constructor"), elEnd);
}

TTavrinDataModule::~TTavrinDataModule()
{
  AddToLog(QStringLiteral("Tavrin DataModule Destructor"), elBegin);
  // The pointer is withdrawn only while it is still this module's, so a connection registered by
  // someone else since then stays in place.
  if (TDatabaseCommandHelper::MainConnection() == &FConnection)
    TDatabaseCommandHelper::SetMainConnection(nullptr);
  try {
    FConnection.Close();
  } catch (...) {
    // a destructor must not throw; the server ends the session itself
  }
  // Must follow the Close: closing the last connection lets SQLite move the log into the file and
  // delete it, which changes the stamp. One taken earlier would not match at the next start.
  RememberSoundFile();
  // The fallback served this run only; one that holds what the user added stays for them to find.
  if (!FFallbackFile.isEmpty() && IsUnusedFallback(FFallbackFile))
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
      QFile::remove(FFallbackFile + suffix);
  AddToLog(QStringLiteral("Tavrin DataModule Destructor"), elEnd);
}

// Marks the session as having a new database. Fallback files are made through
// CreateCollectionDatabaseFile directly and leave that mark alone.
void TTavrinDataModule::CreateNewDefaultDatabase(const QString &AFilename)
{
  AddToLog(QStringLiteral("CreateNewDefaultDatabase"), elBegin);
  CreateCollectionDatabaseFile(AFilename);
  DbSession().SetNewDatabaseCreated(true);
  AddToLog(QStringLiteral("CreateNewDefaultDatabase"), elEnd);
}

// Throws when the open fails or the file is damaged, and in the latter case closes the connection
// first; ConnectDBE and ConnectToCleanAccess catch it. Servers are opened without the page check.
void TTavrinDataModule::OpenConnection(const TAdoConnectParams &params)
{
  // Cleared first, so that after a failed open or check RememberSoundFile has no file to vouch
  // for.
  FSoundFile.clear();
  // Read before the open, which may leave a log beside the file.
  const bool file = params.Engine == TAdoEngine::Sqlite;
  const QString stamp = file ? DatabaseFileStamp(params.File) : QString();
  FConnection.SetParams(params);
  FConnection.Open();
  // A damaged file is found before anything is written into it (the write test, the upgrade). A file left as
  // this program noted it after finding it sound has not been written since: its check (which reads every page
  // of the file) is not run again, but for a fault below the file (a disk's) at least once a week.
  if (file) {
    // The note: the stamp and, after the last "|", when the file was last checked (seconds since 1970, UTC).
    const QString note = DatabaseSettings().CheckedDatabaseFile();
    // The last "|" is the one wanted, since the stamp contains some itself:
    // "/m/a.db|...|none|1700000000" splits into the stamp and 1700000000. A note without a "|" or
    // with no number after it leaves dated false and leads to a check.
    const qsizetype cut = note.lastIndexOf(QLatin1Char('|'));
    bool dated = false;
    const qint64 checkedAt = cut < 0 ? 0 : note.mid(cut + 1).toLongLong(&dated);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The old time is kept when the check is skipped. Were it set to now at each start, daily use
    // would push the weekly check off for good.
    FSoundFileCheckedAt = checkedAt;
    // A check time in the future means the clock was set back, so the age of the note says nothing
    // and the check is run.
    if (stamp.isEmpty() || !dated || note.left(cut) != stamp || now < checkedAt ||
        now - checkedAt >= kSoundFileCheckSeconds) {
      // The argument 1 stops at the first problem found, which is enough here; an intact database
      // answers with the single row "ok".
      const QString check = FConnection.Scalar(QStringLiteral("PRAGMA quick_check(1)")).toString();
      if (check != QLatin1String("ok")) {
        FConnection.Close();
        throw EAdoError(QStringLiteral("The file is damaged (%1)").arg(check));
      }
      FSoundFileCheckedAt = now;
    }
    FSoundFile = params.File;
  }
}

// Writes the note that OpenConnection compares at the next start. Call it with the connection
// closed, so that the stamp describes the file as it is left.
void TTavrinDataModule::RememberSoundFile()
{
  // There is room for one note, so a fallback file must not push out the note of the user's own
  // database.
  if (FSoundFile.isEmpty() || FSoundFile == FFallbackFile)
    return;
  const QString stamp = DatabaseFileStamp(FSoundFile);
  // Without a stamp the note becomes empty, which makes the next start run the check.
  const QString note = stamp.isEmpty() ? QString() : stamp + QLatin1Char('|') + QString::number(FSoundFileCheckedAt);
  if (note != DatabaseSettings().CheckedDatabaseFile())
    DatabaseSettings().SetCheckedDatabaseFile(note);
}

// The parameters in the session are the ones to connect with; the string beside them has its
// password masked and serves as a description.
void TTavrinDataModule::PublishConnection()
{
  TTavrinSession &session = DbSession();
  session.SetConnectionParams(FConnection.Params());
  session.SetConnectionString(Describe(FConnection.Params()));
}

// Returns true when a usable database is open at the end, which may be the fallback instead of the
// one asked for. An empty AFilename means the recent file from the settings; the name matters only
// when the engine is the file database.
bool TTavrinDataModule::ConnectDBE(const QString &AFilename)
{
  TTavrinSession &session = DbSession();
  // Taken before anything is closed or changed, because a failed write test further down returns
  // to this database and engine.
  const TAdoConnectParams previousParams = FConnection.Params();
  const int previousType = session.DatabaseType();
  AddToLog(QStringLiteral("ConnectDBE"), elBegin);
  bool result = true;
  FSucessfullConnect = true;
  TDatabaseCommandHelper::SetMainConnection(&FConnection);

  const QString jetPath = AFilename.isEmpty() ? DatabaseSettings().RecentAccessDatabase() : AFilename;
  TDatabaseType type = TDatabaseConnection::ConnectionType();
  if (type == dtMySQL && TDatabaseConnection::GetDatabaseNameFromRegistry().contains(QLatin1Char('\''))) {
    DatabaseUI().ShowMessage(TDatabaseMessageKind::Error,
                             QStringLiteral("Apostrophe sign (') in database name not allowed.\r\nAccess database "
                                            "will be used instead."));
    type = dtAccess;
  }
  switch (type) {
  case dtAccess:
    AddToLog(QStringLiteral("Access DB: ") + jetPath, elInfo);
    session.SetDatabaseType(dtAccess);
    break;
  case dtMSSQL:
    AddToLog(QStringLiteral("SQL Server DB: ") + TDatabaseConnection::GetDatabaseServerFromRegistry(), elInfo);
    session.SetDatabaseType(dtMSSQL);
    break;
  case dtMySQL:
    AddToLog(QStringLiteral("MySQL DB: ") + TDatabaseConnection::GetDatabaseServerFromRegistry(), elInfo);
    session.SetDatabaseType(dtMySQL);
    break;
  // Any other type leaves the session's type as it was.
  default:
    break;
  }

  FConnection.Close();
  TAdoConnectParams params;
  bool haveParams = true;
  try {
    params = type == dtAccess
                 ? TDatabaseConnection::GetConnectionParamsByParams(dtAccess, jetPath, {}, {}, {}, {}, 0)
                 : TDatabaseConnection::ActiveConnectionParams();
  } catch (const Exception &) {
    // Only noted here and thrown again inside the next try, so that missing parameters take the
    // same way to the fallback as a failed open.
    haveParams = false;
  }
  AddToLog(QStringLiteral("Before connect"), elInfo);
  bool fellBack = false;
  try {
    if (!haveParams)
      throw EAdoError(QStringLiteral("Unknown Database Type"));
    OpenConnection(params);
    // The id of this session is noted so that KillSleepingMySQLProcesses can spare it.
    if (session.DatabaseType() == dtMySQL)
      GetMainMySQLProcessID(TDatabaseConnection::GetDatabaseNameFromRegistry());
  } catch (const Exception &e) {
    FSucessfullConnect = false;
    AddToLog(QStringLiteral("ExceptionConnect: %1 %2").arg(e.Message(), e.ClassName()), elError);
    // The settings stay as they are, so the next start tries the same database again.
    FSucessfullConnect = ConnectToCleanAccess(
        type == dtAccess ? QStringLiteral("Unable to open the database file %1: %2").arg(jetPath, e.Message())
                         : QStringLiteral("Unable to connect to the database server: %1").arg(e.Message()));
    // From here on the fallback is left out of the write test, and its path is not stored as the
    // recent file.
    fellBack = true;
  }
  AddToLog(QStringLiteral("After connect"), elInfo);
  // Stored only if the caller named a file and that file itself opened. With an empty AFilename
  // the path came from this setting in the first place.
  if (FSucessfullConnect && !fellBack && session.DatabaseType() == dtAccess && !AFilename.isEmpty()) {
    AddToLog(QStringLiteral("Store Access to registry"), elInfo);
    DatabaseSettings().SetRecentAccessDatabase(AFilename);
  }

  AddToLog(QStringLiteral("Check connection status"), elInfo);
  if (!FConnection.Connected() || !FSucessfullConnect) {
    result = false;
  } else {
    AddToLog(QStringLiteral("Successfull connect"), elInfo);
    QString error;
    if (!fellBack && !VerifyWriteAccess(FConnection, error)) {
      AddToLog(QStringLiteral("Verify write access failed"), elError);
      try {
        FConnection.Close();
        if (!HasTarget(previousParams))
          throw EAdoError(QStringLiteral("There is no previous database"));
        // A previous type outside the range from dtAccess to dtMySQL is not written to the
        // settings.
        if (previousType >= dtAccess && previousType <= dtMySQL)
          DatabaseSettings().SetDatabaseType(previousType);
        session.SetDatabaseType(uint8_t(previousType));
        // Goes through the same damage check as the first open. If it throws, or if there was no
        // previous database, the handler below turns to the empty one.
        OpenConnection(previousParams);
        FSucessfullConnect = true;
        DatabaseUI().ShowMessage(TDatabaseMessageKind::Error,
                                 QStringLiteral("Unable to connect to the selected database: ") + error);
      } catch (const Exception &) {
        FSucessfullConnect = ConnectToCleanAccess(QStringLiteral("Unable to connect to the selected database: ") + error);
        fellBack = true;
      }
    }
    // Tested again because the write test may have ended in a fallback that could not be opened
    // either.
    if (FConnection.Connected() && FSucessfullConnect) {
      AddToLog(QStringLiteral("Successfull connect(2)"), elInfo);
      TQWJBConnection data;
      data.DBFile = TDatabaseConnection::GetDatabasePathFromRegistry();
      data.DBName = TDatabaseConnection::GetDatabaseNameFromRegistry();
      data.DBServer = TDatabaseConnection::GetDatabaseServerFromRegistry();
      data.DBUser = TDatabaseConnection::GetUsernameFromRegistry();
      AddToLog(QStringLiteral("ConData - DBFile: ") + data.DBFile, elInfo);
      AddToLog(QStringLiteral("ConData - DBName: ") + data.DBName, elInfo);
      AddToLog(QStringLiteral("ConData - DBServer: ") + data.DBServer, elInfo);
      AddToLog(QStringLiteral("ConData - DBUser: ") + data.DBUser, elInfo);
      // Read after the other names are logged and, unlike them, kept out of the log.
      data.DBPassword = TDatabaseConnection::GetPasswordFromRegistry();
      data.DBPort = TDatabaseConnection::GetPortFromRegistry();
      AddToLog(QStringLiteral("ConData - DBPort: %1").arg(data.DBPort), elInfo);
      // Runs for the reopened previous database and for the fallback as well, not just for the one
      // asked for. DatabaseUpgradeProgress is called back to show how far it is.
      FSucessfullConnect = TCorvalentiDbLib::UpgradeDatabase(
          FConnection, [this] { DatabaseUpgradeProgress(); }, data, true, 0);
      AddToLog(QStringLiteral("After DB upgrade"), elInfo);
      if (FConnection.Connected() && FSucessfullConnect) {
        AddToLog(QStringLiteral("Successfull connect(3)"), elInfo);
        session.SetMSDEActive(session.DatabaseType() == dtMSSQL);
        // Workers open what the main connection has open, whichever way it got there.
        PublishConnection();
        AddToLog(QStringLiteral("Calc differing today"), elInfo);
        try {
          CalculateDateDiff();
        } catch (const Exception &) {
          // without the offset dates are shown as the server keeps them
        }
      } else {
        AddToLog(QStringLiteral("Fail: ConnectToCleanAccess DB"), elError);
        // The connection is still open here, but a schema that is not current cannot be used, so
        // the fallback replaces it and its outcome becomes the result.
        result = ConnectToCleanAccess(QStringLiteral("The database could not be brought up to date."));
      }
    } else {
      result = false;
    }
  }
  AddToLog(QStringLiteral("ConnectDBE"), elEnd);
  return result;
}

// Gives the path of an empty database in the data folder, an old one if possible. The names are
// sorted, so the same file is found at each start while it stays unused.
QString TTavrinDataModule::FallbackDatabaseFile()
{
  // A fallback of an earlier run that nothing was added to is used again rather than leaving one more empty
  // file behind at each start.
  static const QRegularExpression guidName(QStringLiteral("^\\{[0-9A-Fa-f-]{36}\\}\\.db$"));
  const QDir folder(DatabaseSettings().TavrinDataPath());
  for (const QString &name : folder.entryList({QStringLiteral("{*}.db")}, QDir::Files, QDir::Name)) {
    // The wildcard also lets through names such as "{notes}.db". The expression demands the 36
    // characters of a GUID, 32 digits and 4 hyphens, so other files are not considered.
    if (!guidName.match(name).hasMatch())
      continue;
    const QString path = folder.filePath(name);
    if (IsUnusedFallback(path))
      return path;
  }
  // The braces are needed for a later start to recognise the file by the expression above.
  const QString path = folder.filePath(QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".db"));
  AddToLog(QStringLiteral("Creating new database: %1").arg(path), elInfo);
  CreateCollectionDatabaseFile(path);
  return path;
}

// True only for a readable database of the current schema version without libraries, tracks or
// playlists. The destructor deletes a file on the strength of this answer, so any new table that
// holds the user's own data should be counted here too.
bool TTavrinDataModule::IsUnusedFallback(const QString &APath)
{
  try {
    TAdoConnection con(TDatabaseConnection::GetConnectionParamsByParams(dtAccess, APath, {}, {}, {}, {}, 0));
    return con.Scalar(QStringLiteral("SELECT version FROM tblVersion")).toString() == QLatin1String(schema::kCurrentVersion) &&
           con.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblLibraries")).toInt() == 0 &&
           con.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail")).toInt() == 0 &&
           con.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblPlaylists")).toInt() == 0;
  } catch (const Exception &) {
    return false; // a database that cannot be read is not taken as empty
  }
}

// Opens the empty database in place of one that failed and tells the user why. Returns false when
// even that cannot be opened; the message then gives AWhy alone, and the second error goes to the
// log.
bool TTavrinDataModule::ConnectToCleanAccess(const QString &AWhy)
{
  try {
    if (FConnection.Connected())
      FConnection.Close();
    TTavrinSession &session = DbSession();
    session.SetDatabaseType(dtAccess);
    session.SetChangedDBFromMSDE(true);
    const QString path = FallbackDatabaseFile();
    AddToLog(QStringLiteral("Try to reconnect: ") + path, elInfo);
    OpenConnection(TDatabaseConnection::GetConnectionParamsByParams(dtAccess, path, {}, {}, {}, {}, 0));
    // Set after the open succeeded, as the destructor may delete the file named here and
    // RememberSoundFile leaves it out of the note.
    FFallbackFile = path;
    AddToLog(QStringLiteral("Corrected connection string: ") + Describe(FConnection.Params()), elInfo);
    // The settings keep naming the database that failed: this one serves this run only, and the next start
    // tries the user's own database again.
    PublishConnection();
    // Set here as well as in ConnectDBE, which after a failed upgrade returns without reaching its
    // own assignments. A file database has no server whose day numbers could differ, hence the
    // offset 0.
    session.SetMSDEActive(false);
    session.SetDateDiff(0);
    DatabaseUI().ShowMessage(TDatabaseMessageKind::Error,
                             AWhy + QStringLiteral("\r\nAn empty database is used for this run only; the database "
                                                   "that failed is left as it is and tried again at the next start."));
    return true;
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("ConnectToCleanAccess: ") + e.Message(), elError);
    DatabaseUI().ShowMessage(TDatabaseMessageKind::Error, AWhy);
    return false;
  }
}

// Tries the three kinds of write on one row: it is inserted, renamed and deleted under its new
// name, so nothing remains after a success. The caller gets a general text for the user, while the
// step that failed goes to the log.
bool TTavrinDataModule::VerifyWriteAccess(TAdoConnection &AConnection, QString &AErrorMsg)
{
  QString step;
  try {
    // Set before each statement, so in the handler it names the one that threw.
    step = QStringLiteral("Before insert");
    AConnection.Execute(QStringLiteral("INSERT INTO tblCountries (CountryName) values ('TestCountry'); "));
    step = QStringLiteral("Before update");
    AConnection.Execute(
        QStringLiteral("UPDATE tblCountries SET CountryName = 'TestCountry2' WHERE CountryName = 'TestCountry'; "));
    step = QStringLiteral("Before delete");
    AConnection.Execute(QStringLiteral("DELETE FROM tblCountries WHERE CountryName = 'TestCountry2'; "));
    return true;
  } catch (const Exception &) {
    AErrorMsg = QStringLiteral(
        "Unable to write to the database.\r\nPlease verify that you have writing permissions to the database.");
    AddToLog(QStringLiteral("Unable to write to the database: ") + step, elError);
    return false;
  }
}

// Closes and reopens with the same parameters, without the damage check, write test or upgrade of
// ConnectDBE. Database errors are logged and not passed on, so a caller has to ask the connection
// whether it is open. If closing fails, no reopening is tried.
void TTavrinDataModule::RefreshConnection()
{
  AddToLog(QStringLiteral("-->(RefreshConnection) Disconnect"), elInfo);
  try {
    FConnection.Close();
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("-->(RefreshConnection) Disconnect Ex: %1 %2").arg(e.Message(), e.ClassName()), elError);
    return;
  }
  AddToLog(QStringLiteral("-->(RefreshConnection) Disconnected"), elInfo);
  AddToLog(QStringLiteral("-->(RefreshConnection) Connect"), elInfo);
  try {
    FConnection.Open();
    AddToLog(QStringLiteral("-->(RefreshConnection) Connected"), elInfo);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("-->(RefreshConnection) Connected Ex: %1 %2").arg(e.Message(), e.ClassName()), elError);
  }
}

// Passes whatever GetMyODBCVersion reports; no version is compared.
bool TTavrinDataModule::CheckMyODBCDriverVersion()
{
  return true;
}

// Reports the version of the linked MySQL client library: "8.0.36" gives 8, 0 and 36. A part that
// is not a plain number, such as "36-log", reads as 0. With fewer than three parts all numbers
// stay 0 and the text is "Not installed".
QString TTavrinDataModule::GetMyODBCVersion(int &AMajorVersion, int &AMinorVersion, int &ABuildVersion)
{
  const QStringList parts = QString::fromLatin1(mysql_get_client_info()).split(QLatin1Char('.'));
  AMajorVersion = AMinorVersion = ABuildVersion = 0;
  if (parts.size() >= 3) {
    AMajorVersion = parts[0].toInt();
    AMinorVersion = parts[1].toInt();
    ABuildVersion = parts[2].toInt();
  }
  const QString text = QStringLiteral("%1.%2.%3").arg(AMajorVersion).arg(AMinorVersion).arg(ABuildVersion);
  return text == QLatin1String("0.0.0") ? QStringLiteral("Not installed") : text;
}

// Looks for the product name in the server's version text, so "SQL Server 2008 R2" counts as 2008.
// Any other text, an empty one included, gives 2000.
int TTavrinDataModule::MSSQLVersionFromText(const QString &AVersionText)
{
  if (AVersionText.contains(QLatin1String("SQL Server 2005")))
    return 2005;
  if (AVersionText.contains(QLatin1String("SQL Server 2008")))
    return 2008;
  return 2000;
}

// With checkMSSQL the engine in the settings is asked first, and the query is not sent to another
// kind of server. Without it the caller must know that AConnection leads to SQL Server.
bool TTavrinDataModule::IsSQL2000OrMSDE(TAdoConnection &AConnection, bool checkMSSQL)
{
  if (checkMSSQL && TDatabaseConnection::ConnectionType() != dtMSSQL)
    return false;
  return MSSQLVersionFromText(AConnection.Scalar(QStringLiteral("SELECT @@version")).toString()) == 2000;
}

// Reading the flag clears it, so one request is reported once and a second call returns false
// until it is set again.
bool TTavrinDataModule::UpdateNeeded()
{
  const bool needed = FUpdateNeeded;
  FUpdateNeeded = false;
  return needed;
}

// Finds how many days the server's day numbers lie behind those counted from 1899-12-30, by
// storing a date and reading it back as a number. For 2024-01-01 the count is 45292; SQL Server
// counts from 1900-01-01 and gives 45290, so the offset is 2, while the MySQL expression gives
// 45292 and 0. Throws on failure, which ConnectDBE tolerates.
void TTavrinDataModule::CalculateDateDiff()
{
  TTavrinSession &session = DbSession();
  if (session.DatabaseType() == dtAccess) {
    session.SetDateDiff(0);
    return;
  }
  const QDateTime now = QDateTime::currentDateTime();
  // The milliseconds are dropped because a server may round them: SQL Server's datetime would turn
  // 23:59:59.999 into the next day, and the offset would be one day out.
  const QDateTime t(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
  FConnection.Execute(QStringLiteral("INSERT INTO tmp (dfield) VALUES (?)"), {t});
  // The row is read and deleted by its own id, so rows that other clients put into tmp meanwhile
  // are not mixed up with it.
  const qint64 id = FConnection.LastInsertId();
  const QString sql = session.DatabaseType() == dtMSSQL
                          ? QStringLiteral("SELECT id, cast(convert(float, dfield) AS INT) FROM tmp WHERE id=?")
                          : QStringLiteral("SELECT id, datediff(dfield, '1899-12-30') FROM tmp WHERE id=?");
  auto rs = FConnection.Query(sql, {id});
  if (rs->Eof())
    throw EAdoError(QStringLiteral("The day number could not be read"));
  const qint64 server = qint64(std::trunc(rs->Field(1).toDouble()));
  session.SetDateDiff(int(QDate(1899, 12, 30).daysTo(t.date()) - server));
  FConnection.Execute(QStringLiteral("DELETE FROM tmp WHERE id=?"), {id});
}

// Asks the main connection, which must lead to SQL Server; no answer counts as 2000.
int TTavrinDataModule::GetMSSQLVersion()
{
  const QVariant v = FConnection.Scalar(QStringLiteral("SELECT @@version"));
  return v.isValid() ? MSSQLVersionFromText(v.toString()) : 2000;
}

// Works on the main connection when ACommand is null. An error is shown to the user and not
// thrown.
void TTavrinDataModule::EnableMSSQLSnapshots(TAdoConnection *ACommand)
{
  TAdoConnection &con = ACommand ? *ACommand : FConnection;
  try {
    const QString name = con.Scalar(QStringLiteral("SELECT DB_NAME()")).toString();
    // ALTER DATABASE takes no parameter for the name, so it goes into the text in brackets.
    if (!name.isEmpty())
      con.Execute(QStringLiteral("ALTER DATABASE %1 SET READ_COMMITTED_SNAPSHOT on").arg(BracketedTSql(name)));
  } catch (const Exception &e) {
    DatabaseUI().ShowMessage(TDatabaseMessageKind::Error, QStringLiteral("%1 %2").arg(e.Message(), e.ClassName()));
  }
}

// INIT overwrites the backup sets already in the file, so the new one is the first, which is what
// FILE = 1 in RestoreMSSQLStatement reads. The three values are filled in by a single arg call;
// chained calls would replace a "%2" occurring in a database name.
QString TTavrinDataModule::BackupMSSQLStatement(const QString &ADatabaseName, const QString &AServerFile)
{
  return QStringLiteral("BACKUP DATABASE %1 TO DISK = %2 WITH NOFORMAT, INIT,  NAME = %3, SKIP, NOREWIND, NOUNLOAD,  "
                        "STATS = 10")
      .arg(BracketedTSql(ADatabaseName), QuotedTSql(AServerFile), QuotedTSql(QStringLiteral("mssqlbackup")));
}

// REPLACE lets the restore overwrite an existing database of that name, so its present contents
// are lost.
QString TTavrinDataModule::RestoreMSSQLStatement(const QString &ADatabaseName, const QString &ABackupFile)
{
  return QStringLiteral("RESTORE DATABASE %1 FROM DISK = %2 WITH FILE = 1,  NOUNLOAD,  REPLACE,  STATS = 10")
      .arg(BracketedTSql(ADatabaseName), QuotedTSql(ABackupFile));
}

// The server writes the backup into ABackupPath, and this program then copies it to APath, so both
// must reach the folder under the same name. Returns the path of the copy, or an empty string with
// AErrMsg set. An empty ABackupPath gives an empty string and no error.
QString TTavrinDataModule::BackupMSSQLDatabase(const QString &ABackupPath, const QString &APath, QString &AErrMsg)
{
  AErrMsg.clear();
  if (ABackupPath.isEmpty())
    return QString();
  const QString serverFile = WithBackslash(ABackupPath) + QStringLiteral("mssqlbackup.bak");
  try {
    FBackupConnection.SetParams(TDatabaseConnection::ActiveConnectionParams());
    FBackupConnection.Execute(BackupMSSQLStatement(TDatabaseConnection::GetDatabaseNameFromRegistry(), serverFile));
    const QString target = QDir(APath).filePath(QStringLiteral("mssqlbackup.bak"));
    // QFile::copy does not overwrite, so the copy of an earlier backup has to go first.
    QFile::remove(target);
    if (!QFile::copy(serverFile, target))
      throw EAdoError(QStringLiteral("Cannot copy %1 to %2").arg(serverFile, target));
    return target;
  } catch (const Exception &e) {
    AErrMsg = QStringLiteral("%1 %2").arg(e.Message(), e.ClassName());
    return QString();
  }
}

// Restores through a connection to master, since a database cannot be restored while the restoring
// session itself uses it. AConnectError tells a server that could not be reached from a restore
// that failed. Once the server was reached, the main connection is closed at the end whatever the
// outcome, and the caller has to open it again.
void TTavrinDataModule::RestoreMSSQLDatabase(const QString &ADBServer, const QString &ADBName,
                                             const QString &ABackupFile, QString &AErrMsg, bool &AConnectError)
{
  AErrMsg.clear();
  AConnectError = false;
  const bool closedMain = DbSession().MSDEActive();
  if (closedMain)
    FConnection.Close();
  try {
    FRestoreConnection.SetParams(
        TDatabaseConnection::GetConnectionParamsByParams(dtMSSQL, {}, QStringLiteral("master"), ADBServer, {}, {}, 0));
    FRestoreConnection.Open();
  } catch (const Exception &e) {
    AConnectError = true;
    AErrMsg = QStringLiteral("%1 %2").arg(e.Message(), e.ClassName());
    return;
  }
  if (closedMain) {
    QList<qint64> sessions;
    try {
      // The ids are gathered first and the sessions ended afterwards, so no KILL is sent while
      // this result is still being read. Sessions left in the database would block the restore.
      for (auto rs = FRestoreConnection.Query(QStringLiteral("sp_who")); !rs->Eof(); rs->MoveNext())
        if (rs->FieldByName(QStringLiteral("dbname")).toString().compare(ADBName, Qt::CaseInsensitive) == 0)
          sessions << rs->FieldByName(QStringLiteral("spid")).toLongLong();
    } catch (const Exception &) {
      // no session list: nothing to end
    }
    for (qint64 id : sessions) {
      try {
        // KILL accepts no parameter; the id is a number, so it can be put into the text directly.
        FRestoreConnection.Execute(QStringLiteral("KILL %1").arg(id));
      } catch (const Exception &) {
        // a session that ended meanwhile needs no KILL
      }
    }
  }
  try {
    FRestoreConnection.Execute(RestoreMSSQLStatement(ADBName, ABackupFile));
  } catch (const Exception &e) {
    AErrMsg = QStringLiteral("%1 %2").arg(e.Message(), e.ClassName());
  }
  FConnection.Close();
}

// Without a connection the id is -1, which matches no session, as SleepingProcessesToKill
// considers only ids above 0.
void TTavrinDataModule::GetMainMySQLProcessID(const QString &ADatabaseName)
{
  Q_UNUSED(ADatabaseName);
  // The server's own id of this very connection, rather than the first session found on the database, which
  // may be another client's.
  DbSession().SetMySQLMainProcessID(FConnection.Connected() ? int32_t(FConnection.ServerProcessId()) : -1);
}

// Picks sessions that are idle for more than 60 seconds, on this database, opened by this process
// and not the main one. With main id 5 and own ids 5, 7 and 8, a session 7 asleep for 61 seconds
// is picked; 8 at exactly 60 is not, nor is another client's 9.
QList<qint64> TTavrinDataModule::SleepingProcessesToKill(const QList<TMySQLProcess> &AProcesses,
                                                         const QString &ADBName, qint64 AMainId,
                                                         const QSet<qint64> &AOwnIds)
{
  QList<qint64> ids;
  for (const TMySQLProcess &p : AProcesses)
    if (p.Command == QLatin1String("Sleep") && p.Time > 60 && p.Id > 0 && p.Db == ADBName && p.Id != AMainId &&
        AOwnIds.contains(p.Id))
      ids << p.Id;
  return ids;
}

// ATimeout has no effect; the limit is the 60 seconds in SleepingProcessesToKill.
void TTavrinDataModule::KillSleepingMySQLProcesses(const QString &ADBName, int ATimeout)
{
  Q_UNUSED(ATimeout);
  const qint64 mainId = DbSession().MySQLMainProcessID();
  AddToLog(QStringLiteral("KillSleepingMySQLProcesses, mainid: %1").arg(mainId), elInfo, true);
  QList<TMySQLProcess> processes;
  // The list is read to its end before the first kill, which goes over the same connection.
  for (auto rs = FConnection.Query(QStringLiteral("show processlist")); !rs->Eof(); rs->MoveNext()) {
    TMySQLProcess p{rs->FieldByName(QStringLiteral("Id")).toLongLong(), rs->FieldByName(QStringLiteral("db")).toString(),
                    rs->FieldByName(QStringLiteral("Time")).toLongLong(),
                    rs->FieldByName(QStringLiteral("Command")).toString()};
    AddToLog(QStringLiteral("pid: %1, db: %2, time: %3, cmd: %4").arg(p.Id).arg(p.Db).arg(p.Time).arg(p.Command), elInfo, true);
    processes << p;
  }
  for (qint64 id : SleepingProcessesToKill(processes, ADBName, mainId, TAdoConnection::OwnServerProcessIds())) {
    AddToLog(QStringLiteral("Killing prcess: %1").arg(id), elInfo, true);
    FConnection.Execute(QStringLiteral("kill %1").arg(id));
  }
}

void TTavrinDataModule::FixMySQLNULLBugs()
{
  tavrin::FixMySQLNULLBugs(FConnection);
}

void TTavrinDataModule::FixMySQLNULLBugs(TAdoConnection &ACon)
{
  // The namespace must be written out: inside the class the bare name finds this method itself,
  // which would call itself without end.
  tavrin::FixMySQLNULLBugs(ACon);
}

// Called from within the upgrade; it shows the message the session holds at that moment, so the
// message has to be set before the call.
void TTavrinDataModule::DatabaseUpgradeProgress()
{
  DatabaseUI().UpdateSplashText(DbSession().QWJBMessage());
}

// Compares without regard to case, in the way the connection's own engine needs it. Returns -1
// when there is no such artist.
int TTavrinDataModule::GetArtistIDByArtist(TAdoConnection &AConnection, const QString &AArtist)
{
  const TDatabaseType engine = schema::EngineOf(AConnection);
  const QVariant id = AConnection.Scalar(
      QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE %1 = ?")
          .arg(sqllike::CaseInsensitiveOperand(engine, QStringLiteral("ArtistName"))),
      {AArtist});
  return id.isValid() && !id.isNull() ? id.toInt() : -1;
}

// Fills ADetails and returns the track's full path. Without a row ADetails is left at its defaults
// and "/" is returned; AFound, which may be null, is the plain way to tell the two outcomes apart.
QString TTavrinDataModule::GetPlayEntryDetailsByDetailID(TAdoConnection &AConnection, int AID,
                                                         TPlayEntryDetails &ADetails, bool *AFound)
{
  ADetails = TPlayEntryDetails();
  ADetails.BPM = 0;
  const auto rs = AConnection.Query(
      QStringLiteral("SELECT path, filename, artist, title, songlength, subtitle, remix, rating, bpm, album, "
                     "AlbumSubtitle, genre, RelYear, RecYear, Obscure, mood, situation FROM tblDetail "
                     "WHERE detail_id = ?"),
      {AID});
  const bool found = rs && !rs->Eof();
  if (AFound)
    *AFound = found;
  if (!found)
    return QStringLiteral("/");
  // A NULL column reads as an empty text here and as 0 through the next helper, so rows with gaps
  // need no special care.
  const auto text = [&](const char *AName) { return rs->FieldByName(QLatin1String(AName)).toString(); };
  const auto number = [&](const char *AName) { return rs->FieldByName(QLatin1String(AName)).toLongLong(); };
  ADetails.Artist = text("artist");
  ADetails.Title = TQWJClassHelper::GetTitleString(text("title"), text("subtitle"), text("remix"));
  ADetails.Album = TQWJClassHelper::GetAlbumString(text("album"), text("AlbumSubtitle"));
  ADetails.Length = uint32_t(number("songlength"));
  ADetails.Rating = uint32_t(number("rating"));
  ADetails.BPM = int32_t(number("bpm"));
  ADetails.Genre = text("genre");
  ADetails.ReleaseYear = int32_t(number("RelYear"));
  ADetails.RecordingYear = int32_t(number("RecYear"));
  ADetails.Popularity = int32_t(number("Obscure"));
  ADetails.Mood = text("mood");
  ADetails.Situation = text("situation");
  QString path = text("path");
  // The folder may be stored with or without its closing "/": "/music/a" and "/music/a/" both give
  // "/music/a/x.mp3". An empty folder stands for the root and gives "/x.mp3".
  if (path.endsWith(QLatin1Char('/')))
    path.chop(1);
  return path + QLatin1Char('/') + text("filename");
}

} // namespace tavrin
