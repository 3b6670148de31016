#pragma once

#include "database/CorvalentiDbLib.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseConnection.h"
#include "platform/ado/AdoConnection.h"

#include <QString>
#include <QStringList>

namespace tavrin {

class TIntegerList;
class TToolFileList;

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

  // --- Lookups of tracks, albums, artists, genres and styles -------------------------------------------------
  // Each runs on the connection given (ACon), else on the calling thread's own: the main connection on the
  // thread that owns it, a connection of its own elsewhere. Names compare ignoring case, folders and file names
  // byte for byte. A missing row gives the default named.

  // A full name's folder (up to the last "/", without it) and file part, as track rows store them.
  static void SplitFilename(const QString &AFilename, QString &APath, QString &AName);
  static QString JoinFilename(const QString &APath, const QString &AName);

  int GetDetailIDForFile(const QString &AFilename, TAdoConnection *ACon = nullptr);        // -1
  QString GetDatabaseVersion(TAdoConnection *AConnection = nullptr);                       // empty, errors too
  int GetAlbumIDFromAlbumAndArtist(const QString &AAlbum, const QString &AArtist, TAdoConnection *ACon = nullptr);
  int GetStyleIDByStyleName(const QString &AStyleName, QString &ACategoryName, int &ACategoryID,
                            TAdoConnection *ACon = nullptr);
  QString GetArtistByDetailID(int AID, TAdoConnection *ACon = nullptr);
  QString GetLengthFromTrack(int ADetailID, TAdoConnection *ACon = nullptr);               // "0"
  QString GetAlbumByDetailID(int AID, TAdoConnection *ACon = nullptr);
  QString GetTitleByDetailID(int AID, TAdoConnection *ACon = nullptr);
  QString GetGenreForDetailItem(int AID, TAdoConnection *ACon = nullptr);
  QString GetPublisherForDetailItem(int AID, TAdoConnection *ACon = nullptr);
  int GetReleaseYearForDetailItem(int AID, TAdoConnection *ACon = nullptr);                // -1
  int GetRecordingYearForDetailItem(int AID, TAdoConnection *ACon = nullptr);              // -1
  quint32 GetTimestampForItem(int AID, TAdoConnection *ACon = nullptr);                    // 0
  QString GetPublisherForAlbum(int AAlbumID, TAdoConnection *ACon = nullptr);
  int GetReleaseYearForAlbum(int AAlbumID, TAdoConnection *ACon = nullptr);                // -1
  QString GetAlbumReview(int AAlbumID, TAdoConnection *ACon = nullptr);
  QString GetPathForAlbum(int AAlbumID, TAdoConnection *ACon = nullptr);
  QString GetAlbumPicturePathByID(int AAlbumID, TAdoConnection *ACon = nullptr);
  QString GetAlbumPicturePathByDetailID(int ADetailID, TAdoConnection *ACon = nullptr);
  QString GetAlbumPicturePathByFilename(const QString &AFilename, TAdoConnection *ACon = nullptr);
  QString GetAlbumArtistByFilename(const QString &AFilename, TAdoConnection *ACon = nullptr);
  bool AlbumWithCDIDExists(const QString &ACDID, TAdoConnection *ACon = nullptr);         // false, errors too
  int GetSubtrackID(int AParentID, int ATrack, TAdoConnection *ADataSet = nullptr);        // -1
  int GetArtistIDForDetailItem(int ADBID, TAdoConnection *ACon = nullptr);                 // -1
  QString GetArtistFromArtistID(int AID, TAdoConnection *ACon = nullptr);
  QString GetArtistPictureFileName(int AArtistID, TAdoConnection *ACon = nullptr);
  int GetGenreIDByName(const QString &AGenre, TAdoConnection *ACon = nullptr);             // -1
  int GetGenreCategoryByID(const QString &AGenreCategory, TAdoConnection *ACon = nullptr); // -1
  int GetStyleIDByStyleAndCategory(const QString &ACategory, const QString &AStyle, TAdoConnection *ACon = nullptr);
  int GetStyleIDByGenreAndCategory(const QString &AGenreName, const QString &ACategoryName, int &ACategoryID,
                                   TAdoConnection *ACon = nullptr);
  int GetGenreIDByGenreStyleCategory(const QString &ACategory, const QString &AStyle, const QString &AGenre,
                                     TAdoConnection *ACon = nullptr);
  int GetGenreStyleIDByGenre(const QString &AGenre, int &AGenreID, TAdoConnection *ACon = nullptr);
  void GetGenreStyleByGenre(const QString &AGenre, QString &AStyle, TAdoConnection *ACon = nullptr);
  void GetGenreCategoryAndStyleByGenre(const QString &AGenre, QString &ACategory, QString &AStyle,
                                       TAdoConnection *ACon = nullptr);

  // Lists by album and artist.
  void GetAlbumDetailIDList(TIntegerList &AList, int AAlbumID, TAdoConnection *ADataSet = nullptr,
                            bool AClearList = true);
  void GetAlbumDetailIDAndFilenameList(TIntegerList &AIDList, QStringList &AFileList, int AAlbumID,
                                       TAdoConnection *ACon = nullptr);
  QString GetAllFilesInAlbum(int AAlbumID, TAdoConnection *ACon = nullptr);
  void GetAllFilesInAlbum(int AAlbumID, TToolFileList &AResult, bool AClearList, TAdoConnection *ACon = nullptr);
  void GetAllFilesInAlbum(int AAlbumID, TIntegerList &AResult, TAdoConnection *ACon = nullptr);
  // The ids each followed by a comma.
  QString GetDetailIDForAlbum(int AAlbumID, TAdoConnection *ACon = nullptr);
  // AAlbumList: album ids joined by commas (anything else in it is dropped); the track ids joined by commas.
  QString GetDetailIDsForAlbumIDs(const QString &AAlbumList, TAdoConnection *ACon = nullptr);
  void GetArtistDetailIDList(TIntegerList &AList, int AArtistID, TAdoConnection *ADataSet = nullptr);
  void GetArtistDetailToolFileList(TToolFileList &AList, int AArtistID, TAdoConnection *ADataSet = nullptr);
  // The first column of every row of the caller's statement, run with its bound values.
  void GetDetailIDList(TIntegerList &AList, const QString &ASQL, const QVariantList &AValues = {},
                       TAdoConnection *ADataSet = nullptr);
  QString GetGenresForAlbum(int AAlbumID, TAdoConnection *ACon = nullptr);
  void GetGenresFromTblGenre(QStringList &AList, TAdoConnection *ACon = nullptr);

  // Small updates.
  void ChangeAlbumIDInDetail(int ADetailID, int AAlbumID, TAdoConnection *ACon = nullptr);
  void ChangeStyleForGenre(int ANewStyleID, int AGenreID, TAdoConnection *ACon = nullptr);
  void ChangeCategoryForStyle(int ANewCategoryID, int AStyleID, TAdoConnection *ACon = nullptr);
  void UpdatePublisherForFileByID(int ADetailID, const QString &APublisher, TAdoConnection *ACon = nullptr);
  // Every file of the list in offline mode, else those whose file is missing.
  void UpdatePublisherForUnavailableFiles(const TToolFileList &AFileList, const QString &APublisher,
                                          TAdoConnection *ACon = nullptr);
  // Removes artists, genres, labels and countries that nothing uses any more.
  void HousekeepMIBTables(TAdoConnection *ACon = nullptr);

  // Replaces the track's lyrics by ALyrics trimmed (none when that is empty), on ACon or the calling thread's
  // own connection. AOverwrite does not change this.
  void UpdateLyrics(TAdoConnection *ACon, int ADetailID, const QString &ALyrics, bool AOverwrite);

  // The calling thread's connection for a lookup: the one given, the main connection on its own thread, or a
  // connection of its own.
  TConnectionLease CallerConnection(TAdoConnection *AGiven);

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
