#pragma once

#include "database/CorvalentiDbLib.h"
#include "database/DatabaseConnection.h"
#include "platform/ado/AdoConnection.h"

#include <QString>

namespace tavrin {

// One row of "show processlist", as far as the clean-up of idle sessions reads it.
struct TMySQLProcess
{
  qint64 Id = 0;
  QString Db;
  qint64 Time = 0;
  QString Command;
};

// What the library holds about a track for the play queue.
struct TPlayEntryDetails
{
  QString Artist, Title, Album, Genre, Mood, Situation;
  uint32_t Length = 0;
  uint32_t Rating = 0;
  int32_t BPM = -1;
  int32_t ReleaseYear = 0, RecordingYear = 0, Popularity = 0;
};

// The central data module: owns the main connection, connects it to the configured database with all
// checks and fallbacks, and carries the operations that only the server engines need.
class TTavrinDataModule
{
public:
  // Makes sure a file database exists: a missing recent file database is created as "default.db" in the
  // user's data folder.
  TTavrinDataModule();
  ~TTavrinDataModule();
  TTavrinDataModule(const TTavrinDataModule &) = delete;
  TTavrinDataModule &operator=(const TTavrinDataModule &) = delete;

  TAdoConnection &DBEConnection() { return FConnection; }

  bool ConnectDBE(const QString &AFilename);
  bool VerifyWriteAccess(TAdoConnection &AConnection, QString &AErrorMsg);
  bool VerifyTavrinDatabase(TAdoConnection &, QString &) { return true; }
  void RefreshConnection();
  // MySQL is reached through MariaDB Connector/C, which is linked in: always there.
  bool CheckMyODBCDriverVersion();
  QString GetMyODBCVersion(int &AMajorVersion, int &AMinorVersion, int &ABuildVersion);
  bool IsSQL2000OrMSDE(TAdoConnection &AConnection, bool checkMSSQL);
  bool UpdateNeeded();
  // tblArtists.Artist_ID of an artist name (compared ignoring case), -1 when there is none.
  int GetArtistIDByArtist(const QString &AArtist) { return GetArtistIDByArtist(FConnection, AArtist); }
  static int GetArtistIDByArtist(TAdoConnection &AConnection, const QString &AArtist);
  // The queue's fields of a track by its detail id (NULL columns as empty or 0) and its full file name; for
  // an unknown id the details are empty and the name is "/". AFound tells which it was.
  QString GetPlayEntryDetailsByDetailID(int AID, TPlayEntryDetails &ADetails, bool *AFound = nullptr)
  {
    return GetPlayEntryDetailsByDetailID(FConnection, AID, ADetails, AFound);
  }
  static QString GetPlayEntryDetailsByDetailID(TAdoConnection &AConnection, int AID, TPlayEntryDetails &ADetails,
                                               bool *AFound = nullptr);
  void SetUpdateNeeded() { FUpdateNeeded = true; }
  QString DBECustRSFilter() const { return FDBECustRSFilter; }
  void SetDBECustRSFilter(const QString &AFilter) { FDBECustRSFilter = AFilter; }

  // Server engines.
  void CalculateDateDiff();
  int GetMSSQLVersion();
  void EnableMSSQLSnapshots(TAdoConnection *ACommand);
  QString BackupMSSQLDatabase(const QString &ABackupPath, const QString &APath, QString &AErrMsg);
  void RestoreMSSQLDatabase(const QString &ADBServer, const QString &ADBName, const QString &ABackupFile,
                            QString &AErrMsg, bool &AConnectError);
  void GetMainMySQLProcessID(const QString &ADatabaseName);
  void KillSleepingMySQLProcesses(const QString &ADBName, int ATimeout);
  void FixMySQLNULLBugs();
  void DatabaseUpgradeProgress();

  // The pieces of the above that do not need a server.
  static int MSSQLVersionFromText(const QString &AVersionText);
  static QString BackupMSSQLStatement(const QString &ADatabaseName, const QString &AServerFile);
  static QString RestoreMSSQLStatement(const QString &ADatabaseName, const QString &ABackupFile);
  // The idle sessions to end: asleep for more than 60 seconds on that database, opened by this program, and
  // not its main connection.
  static QList<qint64> SleepingProcessesToKill(const QList<TMySQLProcess> &AProcesses, const QString &ADBName,
                                              qint64 AMainId, const QSet<qint64> &AOwnIds);

private:
  // Opens the fallback file database for this run and tells the user why (AWhy) it is needed.
  bool ConnectToCleanAccess(const QString &AWhy);
  QString FallbackDatabaseFile();
  // Hands the open database to the session, for the workers' own connections.
  void PublishConnection();
  void CreateNewDefaultDatabase(const QString &AFilename);
  void OpenConnection(const TAdoConnectParams &params);

  TAdoConnection FConnection;
  TAdoConnection FBackupConnection;
  TAdoConnection FRestoreConnection;
  bool FSucessfullConnect = false;
  bool FUpdateNeeded = false;
  QString FDBECustRSFilter;
};

// Creates a new, empty collection file database (a file of that name is removed first); retried once.
void CreateCollectionDatabaseFile(const QString &AFilename);

} // namespace tavrin
