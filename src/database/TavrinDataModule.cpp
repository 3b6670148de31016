#include "database/TavrinDataModule.h"

#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/DatabaseSessionSync.h"
#include "database/SQLLike.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <mysql.h>

namespace tavrin {

namespace {

QString WithBackslash(const QString &path)
{
  return path.endsWith(QLatin1Char('\\')) ? path : path + QLatin1Char('\\');
}

QString QuotedTSql(const QString &text)
{
  return QStringLiteral("N'%1'").arg(QString(text).replace(QLatin1Char('\''), QStringLiteral("''")));
}

QString BracketedTSql(const QString &name)
{
  return QStringLiteral("[%1]").arg(QString(name).replace(QStringLiteral("]"), QStringLiteral("]]")));
}

bool HasTarget(const TAdoConnectParams &p)
{
  return !p.File.isEmpty() || !p.Host.isEmpty() || !p.Database.isEmpty();
}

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
  return TDatabaseConnection::GetConnectionStringByParams(TypeOf(p), p.File, p.Database, p.Host, p.User,
                                                          p.Password.IsEmpty() ? QString() : QStringLiteral("*"),
                                                          p.Port);
}

} // namespace

void CreateCollectionDatabaseFile(const QString &AFilename)
{
  QDir().mkpath(QFileInfo(AFilename).absolutePath());
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const char *suffix : {"", "-wal", "-shm"})
      QFile::remove(AFilename + QLatin1String(suffix));
    if (TCorvalentiDbLib::CreateAccessDatabase(AFilename))
      return;
    DatabaseLog(6, QStringLiteral("Error creating database: ") + AFilename);
  }
}

TTavrinDataModule::TTavrinDataModule()
{
  DatabaseLog(2, QStringLiteral("Tavrin DataModule Constructor"));
  DatabaseUI().UpdateSplashText(QStringLiteral("Connecting to database..."));
  TDatabaseSettingsStore &settings = DatabaseSettings();
  if (!QFile::exists(settings.RecentAccessDatabase())) {
    DatabaseLog(4, QStringLiteral("DB does not exists"));
    const QString path = settings.TavrinDataPath() + QStringLiteral("default.db");
    // A default database that is there already (the settings were lost) is taken as it is, never replaced.
    if (!QFile::exists(path)) {
      DatabaseLog(4, QStringLiteral("Will create database:") + path, true);
      CreateNewDefaultDatabase(path);
      DatabaseLog(4, QStringLiteral("Created new database"), true);
    }
    settings.SetRecentAccessDatabase(path);
    DatabaseLog(4, QStringLiteral("Registry set to new database"));
  }
  FSucessfullConnect = false;
  DatabaseLog(3, QStringLiteral("Tavrin DataModule Constructor"));
}

TTavrinDataModule::~TTavrinDataModule()
{
  DatabaseLog(2, QStringLiteral("Tavrin DataModule Destructor"));
  if (TDatabaseCommandHelper::MainConnection() == &FConnection)
    TDatabaseCommandHelper::SetMainConnection(nullptr);
  try {
    FConnection.Close();
  } catch (...) {
  }
  DatabaseLog(3, QStringLiteral("Tavrin DataModule Destructor"));
}

void TTavrinDataModule::CreateNewDefaultDatabase(const QString &AFilename)
{
  DatabaseLog(2, QStringLiteral("CreateNewDefaultDatabase"));
  CreateCollectionDatabaseFile(AFilename);
  DbSession().NewDatabaseCreated = true;
  DatabaseLog(3, QStringLiteral("CreateNewDefaultDatabase"));
}

void TTavrinDataModule::OpenConnection(const TAdoConnectParams &params)
{
  FConnection.SetParams(params);
  FConnection.Open();
}

bool TTavrinDataModule::ConnectDBE(const QString &AFilename)
{
  TDatabaseSession &session = DbSession();
  const TAdoConnectParams previousParams = FConnection.Params();
  const int previousType = session.DatabaseType;
  DatabaseLog(2, QStringLiteral("ConnectDBE"));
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
    DatabaseLog(4, QStringLiteral("Access DB: ") + jetPath);
    session.DatabaseType = dtAccess;
    break;
  case dtMSSQL:
    DatabaseLog(4, QStringLiteral("SQL Server DB: ") + TDatabaseConnection::GetDatabaseServerFromRegistry());
    session.DatabaseType = dtMSSQL;
    break;
  case dtMySQL:
    DatabaseLog(4, QStringLiteral("MySQL DB: ") + TDatabaseConnection::GetDatabaseServerFromRegistry());
    session.DatabaseType = dtMySQL;
    break;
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
    haveParams = false;
  }
  DatabaseLog(4, QStringLiteral("Before connect"));
  bool fellBack = false;
  try {
    if (!haveParams)
      throw EAdoError(QStringLiteral("Unknown Database Type"));
    OpenConnection(params);
    if (session.DatabaseType == dtMySQL)
      GetMainMySQLProcessID(TDatabaseConnection::GetDatabaseNameFromRegistry());
  } catch (const Exception &e) {
    FSucessfullConnect = false;
    DatabaseLog(6, QStringLiteral("ExceptionConnect: %1 %2").arg(e.Message(), e.ClassName()));
    if (type == dtMSSQL || type == dtMySQL || type == dtPostgre)
      // The server settings stay as they are, so the next start tries the server again.
      DatabaseUI().ShowMessage(TDatabaseMessageKind::Error,
                               QStringLiteral("Unable to connect to the database server: %1\r\nA new local database "
                                              "is used for now; the server settings are kept.")
                                   .arg(e.Message()));
    FSucessfullConnect = ConnectToCleanAccess();
    fellBack = true;
  }
  DatabaseLog(4, QStringLiteral("After connect"));
  if (FSucessfullConnect && !fellBack && session.DatabaseType == dtAccess && !AFilename.isEmpty()) {
    DatabaseLog(4, QStringLiteral("Store Access to registry"));
    DatabaseSettings().SetRecentAccessDatabase(AFilename);
  }

  DatabaseLog(4, QStringLiteral("Check connection status"));
  if (!FConnection.Connected() || !FSucessfullConnect) {
    result = false;
  } else {
    DatabaseLog(4, QStringLiteral("Successfull connect"));
    QString error;
    if (!fellBack && !VerifyWriteAccess(FConnection, error)) {
      DatabaseLog(6, QStringLiteral("Verify write access failed"));
      try {
        FConnection.Close();
        if (!HasTarget(previousParams))
          throw EAdoError(QStringLiteral("There is no previous database"));
        if (previousType >= dtAccess && previousType <= dtMySQL)
          DatabaseSettings().SetDatabaseType(previousType);
        session.DatabaseType = previousType;
        OpenConnection(previousParams);
        FSucessfullConnect = true;
        DatabaseUI().ShowMessage(TDatabaseMessageKind::Error,
                                 QStringLiteral("Unable to connect to the selected database: ") + error);
      } catch (const Exception &) {
        FSucessfullConnect = ConnectToCleanAccess();
        fellBack = true;
      }
    }
    if (FConnection.Connected() && FSucessfullConnect) {
      DatabaseLog(4, QStringLiteral("Successfull connect(2)"));
      TQWJBConnection data;
      data.DBFile = TDatabaseConnection::GetDatabasePathFromRegistry();
      data.DBName = TDatabaseConnection::GetDatabaseNameFromRegistry();
      data.DBServer = TDatabaseConnection::GetDatabaseServerFromRegistry();
      data.DBUser = TDatabaseConnection::GetUsernameFromRegistry();
      DatabaseLog(4, QStringLiteral("ConData - DBFile: ") + data.DBFile);
      DatabaseLog(4, QStringLiteral("ConData - DBName: ") + data.DBName);
      DatabaseLog(4, QStringLiteral("ConData - DBServer: ") + data.DBServer);
      DatabaseLog(4, QStringLiteral("ConData - DBUser: ") + data.DBUser);
      data.DBPassword = TDatabaseConnection::GetPasswordFromRegistry();
      data.DBPort = TDatabaseConnection::GetPortFromRegistry();
      DatabaseLog(4, QStringLiteral("ConData - DBPort: %1").arg(data.DBPort));
      FSucessfullConnect = TCorvalentiDbLib::UpgradeDatabase(
          FConnection, [this] { DatabaseUpgradeProgress(); }, data, true, 0);
      DatabaseLog(4, QStringLiteral("After DB upgrade"));
      if (FConnection.Connected() && FSucessfullConnect) {
        DatabaseLog(4, QStringLiteral("Successfull connect(3)"));
        session.MSDEActive = session.DatabaseType == dtMSSQL;
        // Workers open what the main connection has open, whichever way it got there.
        session.ConnectionParams = FConnection.Params();
        session.ConnectionString = Describe(FConnection.Params());
        DatabaseLog(4, QStringLiteral("Calc differing today"));
        try {
          CalculateDateDiff();
        } catch (const Exception &) {
        }
      } else {
        DatabaseLog(6, QStringLiteral("Fail: ConnectToCleanAccess DB"));
        result = ConnectToCleanAccess();
      }
    } else {
      result = false;
    }
  }
  SyncDatabaseSessionWithGlobal();
  DatabaseLog(3, QStringLiteral("ConnectDBE"));
  return result;
}

bool TTavrinDataModule::ConnectToCleanAccess()
{
  try {
    if (FConnection.Connected())
      FConnection.Close();
    TDatabaseSession &session = DbSession();
    session.DatabaseType = dtAccess;
    session.ChangedDBFromMSDE = true;
    const QString path =
        DatabaseSettings().TavrinDataPath() + QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".db");
    DatabaseLog(4, QStringLiteral("Creating new database: %1").arg(path));
    CreateCollectionDatabaseFile(path);
    DatabaseLog(4, QStringLiteral("Try to reconnect: ") + path);
    OpenConnection(TDatabaseConnection::GetConnectionParamsByParams(dtAccess, path, {}, {}, {}, {}, 0));
    DatabaseLog(4, QStringLiteral("Corrected connection string: ") + Describe(FConnection.Params()));
    DatabaseSettings().SetRecentAccessDatabase(path);
    session.ConnectionParams = FConnection.Params();
    session.ConnectionString = Describe(FConnection.Params());
    session.MSDEActive = false;
    session.DateDiff = 0;
    return true;
  } catch (const Exception &e) {
    DatabaseLog(6, QStringLiteral("ConnectToCleanAccess: ") + e.Message());
    return false;
  }
}

bool TTavrinDataModule::VerifyWriteAccess(TAdoConnection &AConnection, QString &AErrorMsg)
{
  QString step;
  try {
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
    DatabaseLog(6, QStringLiteral("Unable to write to the database: ") + step);
    return false;
  }
}

void TTavrinDataModule::RefreshConnection()
{
  DatabaseLog(4, QStringLiteral("-->(RefreshConnection) Disconnect"));
  try {
    FConnection.Close();
  } catch (const Exception &e) {
    DatabaseLog(6, QStringLiteral("-->(RefreshConnection) Disconnect Ex: %1 %2").arg(e.Message(), e.ClassName()));
    return;
  }
  DatabaseLog(4, QStringLiteral("-->(RefreshConnection) Disconnected"));
  DatabaseLog(4, QStringLiteral("-->(RefreshConnection) Connect"));
  try {
    FConnection.Open();
    DatabaseLog(4, QStringLiteral("-->(RefreshConnection) Connected"));
  } catch (const Exception &e) {
    DatabaseLog(6, QStringLiteral("-->(RefreshConnection) Connected Ex: %1 %2").arg(e.Message(), e.ClassName()));
  }
}

bool TTavrinDataModule::CheckMyODBCDriverVersion()
{
  return true;
}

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

int TTavrinDataModule::MSSQLVersionFromText(const QString &AVersionText)
{
  if (AVersionText.contains(QLatin1String("SQL Server 2005")))
    return 2005;
  if (AVersionText.contains(QLatin1String("SQL Server 2008")))
    return 2008;
  return 2000;
}

bool TTavrinDataModule::IsSQL2000OrMSDE(TAdoConnection &AConnection, bool checkMSSQL)
{
  if (checkMSSQL && TDatabaseConnection::ConnectionType() != dtMSSQL)
    return false;
  return MSSQLVersionFromText(AConnection.Scalar(QStringLiteral("SELECT @@version")).toString()) == 2000;
}

bool TTavrinDataModule::UpdateNeeded()
{
  const bool needed = FUpdateNeeded;
  FUpdateNeeded = false;
  return needed;
}

void TTavrinDataModule::CalculateDateDiff()
{
  TDatabaseSession &session = DbSession();
  if (session.DatabaseType == dtAccess) {
    session.DateDiff = 0;
    return;
  }
  const QDateTime now = QDateTime::currentDateTime();
  const QDateTime t(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
  FConnection.Execute(QStringLiteral("INSERT INTO tmp (dfield) VALUES (?)"), {t});
  const qint64 id = FConnection.LastInsertId();
  const QString sql = session.DatabaseType == dtMSSQL
                          ? QStringLiteral("SELECT id, cast(convert(float, dfield) AS INT) FROM tmp WHERE id=?")
                          : QStringLiteral("SELECT id, datediff(dfield, '1899-12-30') FROM tmp WHERE id=?");
  auto rs = FConnection.Query(sql, {id});
  if (rs->Eof())
    throw EAdoError(QStringLiteral("The day number could not be read"));
  const qint64 server = qint64(std::trunc(rs->Field(1).toDouble()));
  session.DateDiff = int(QDate(1899, 12, 30).daysTo(t.date()) - server);
  FConnection.Execute(QStringLiteral("DELETE FROM tmp WHERE id=?"), {id});
}

int TTavrinDataModule::GetMSSQLVersion()
{
  const QVariant v = FConnection.Scalar(QStringLiteral("SELECT @@version"));
  return v.isValid() ? MSSQLVersionFromText(v.toString()) : 2000;
}

void TTavrinDataModule::EnableMSSQLSnapshots(TAdoConnection *ACommand)
{
  TAdoConnection &con = ACommand ? *ACommand : FConnection;
  try {
    const QString name = con.Scalar(QStringLiteral("SELECT DB_NAME()")).toString();
    if (!name.isEmpty())
      con.Execute(QStringLiteral("ALTER DATABASE %1 SET READ_COMMITTED_SNAPSHOT on").arg(BracketedTSql(name)));
  } catch (const Exception &e) {
    DatabaseUI().ShowMessage(TDatabaseMessageKind::Error, QStringLiteral("%1 %2").arg(e.Message(), e.ClassName()));
  }
}

QString TTavrinDataModule::BackupMSSQLStatement(const QString &ADatabaseName, const QString &AServerFile)
{
  return QStringLiteral("BACKUP DATABASE %1 TO DISK = %2 WITH NOFORMAT, INIT,  NAME = %3, SKIP, NOREWIND, NOUNLOAD,  "
                        "STATS = 10")
      .arg(BracketedTSql(ADatabaseName), QuotedTSql(AServerFile), QuotedTSql(QStringLiteral("mssqlbackup")));
}

QString TTavrinDataModule::RestoreMSSQLStatement(const QString &ADatabaseName, const QString &ABackupFile)
{
  return QStringLiteral("RESTORE DATABASE %1 FROM DISK = %2 WITH FILE = 1,  NOUNLOAD,  REPLACE,  STATS = 10")
      .arg(BracketedTSql(ADatabaseName), QuotedTSql(ABackupFile));
}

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
    QFile::remove(target);
    if (!QFile::copy(serverFile, target))
      throw EAdoError(QStringLiteral("Cannot copy %1 to %2").arg(serverFile, target));
    return target;
  } catch (const Exception &e) {
    AErrMsg = QStringLiteral("%1 %2").arg(e.Message(), e.ClassName());
    return QString();
  }
}

void TTavrinDataModule::RestoreMSSQLDatabase(const QString &ADBServer, const QString &ADBName,
                                             const QString &ABackupFile, QString &AErrMsg, bool &AConnectError)
{
  AErrMsg.clear();
  AConnectError = false;
  const bool closedMain = DbSession().MSDEActive;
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
      for (auto rs = FRestoreConnection.Query(QStringLiteral("sp_who")); !rs->Eof(); rs->MoveNext())
        if (rs->FieldByName(QStringLiteral("dbname")).toString().compare(ADBName, Qt::CaseInsensitive) == 0)
          sessions << rs->FieldByName(QStringLiteral("spid")).toLongLong();
    } catch (const Exception &) {
    }
    for (qint64 id : sessions) {
      try {
        FRestoreConnection.Execute(QStringLiteral("KILL %1").arg(id));
      } catch (const Exception &) {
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

void TTavrinDataModule::GetMainMySQLProcessID(const QString &ADatabaseName)
{
  Q_UNUSED(ADatabaseName);
  // The server's own id of this very connection, rather than the first session found on the database, which
  // may be another client's.
  DbSession().MySQLMainProcessID = FConnection.Connected() ? FConnection.ServerProcessId() : -1;
}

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

void TTavrinDataModule::KillSleepingMySQLProcesses(const QString &ADBName, int ATimeout)
{
  Q_UNUSED(ATimeout);
  const qint64 mainId = DbSession().MySQLMainProcessID;
  DatabaseLog(4, QStringLiteral("KillSleepingMySQLProcesses, mainid: %1").arg(mainId), true);
  QList<TMySQLProcess> processes;
  for (auto rs = FConnection.Query(QStringLiteral("show processlist")); !rs->Eof(); rs->MoveNext()) {
    TMySQLProcess p{rs->FieldByName(QStringLiteral("Id")).toLongLong(), rs->FieldByName(QStringLiteral("db")).toString(),
                    rs->FieldByName(QStringLiteral("Time")).toLongLong(),
                    rs->FieldByName(QStringLiteral("Command")).toString()};
    DatabaseLog(4, QStringLiteral("pid: %1, db: %2, time: %3, cmd: %4").arg(p.Id).arg(p.Db).arg(p.Time).arg(p.Command),
                true);
    processes << p;
  }
  for (qint64 id : SleepingProcessesToKill(processes, ADBName, mainId, TAdoConnection::OwnServerProcessIds())) {
    DatabaseLog(4, QStringLiteral("Killing prcess: %1").arg(id), true);
    FConnection.Execute(QStringLiteral("kill %1").arg(id));
  }
}

void TTavrinDataModule::FixMySQLNULLBugs()
{
  if (DbSession().DatabaseType != dtMySQL || DbSession().AddingFiles)
    return;
  try {
    FConnection.Execute(QStringLiteral("UPDATE tblDetail SET rating = NULL WHERE rating < 25"));
  } catch (const Exception &e) {
    DatabaseLog(6, QStringLiteral("Except:FixMySQLNULLBugs: %1").arg(e.Message()));
  }
  try {
    FConnection.Execute(QStringLiteral("UPDATE tblDetail SET bpm = NULL WHERE bpm = 0"));
  } catch (const Exception &e) {
    DatabaseLog(6, QStringLiteral("Except:FixMySQLNULLBugs(bpm): %1").arg(e.Message()));
  }
}

void TTavrinDataModule::DatabaseUpgradeProgress()
{
  DatabaseUI().UpdateSplashText(DbSession().QWJBMessage);
}

int TTavrinDataModule::GetArtistIDByArtist(TAdoConnection &AConnection, const QString &AArtist)
{
  const TDatabaseType engine = schema::EngineOf(AConnection);
  const QVariant id = AConnection.Scalar(
      QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE %1 = ?")
          .arg(sqllike::CaseInsensitiveOperand(engine, QStringLiteral("ArtistName"))),
      {AArtist});
  return id.isValid() && !id.isNull() ? id.toInt() : -1;
}

} // namespace tavrin
