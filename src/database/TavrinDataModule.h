#pragma once

#include <functional>

#include "database/CorvalentiDbLib.h"
#include "database/DatabaseCommandHelper.h"
#include "core/helpers/SQLCondition.h"
#include "database/DatabaseConnection.h"
#include "database/PlaylistExportTarget.h"
#include "platform/ado/AdoConnection.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

class QImage;
class QIODevice;

namespace tavrin {

class TFileVolumeList;
struct TPlaycounterChanger;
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
  // Notes the file database found sound at its open as it stands now, so that the next open that finds it so
  // (nothing written since) need not check it again, unless its last check is kSoundFileCheckSeconds old: when
  // the program ends, and after the connection is closed. A write after it only makes the next open check the file.
  void RememberSoundFile();
  static constexpr qint64 kSoundFileCheckSeconds = 7 * 24 * 3600;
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
  // The statements of UpdateLyrics on the given connection; AStep hears each step for the trace.
  static void ReplaceLyrics(TAdoConnection &ACon, int ADetailID, const QString &ALyrics,
                            const std::function<void(const QString &)> &AStep = {});

  // The calling thread's connection for a lookup: the one given, the main connection on its own thread, or a
  // connection of its own.
  TConnectionLease CallerConnection(TAdoConnection *AGiven);

  // The database track list's quick filter, with its bound values (empty: none).
  const TSQLCondition &DBECustRSFilter() const { return FDBECustRSFilter; }
  void SetDBECustRSFilter(const TSQLCondition &AFilter) { FDBECustRSFilter = AFilter; }

  // ---- Libraries, volumes and volume paths (TavrinDataModuleVolumes.cpp) ----
  // Folders of track rows are kept without a trailing "/" ("/" for the root), volume paths with one; paths
  // compare byte for byte (foundation/Paths.h).
  QString GetLibraryName(int ACollectionID);
  int GetLibraryIcon(int ACollectionID);
  void UpdateLibraryIcon(int ALibID, int AIcon);
  int GetLibraryID(const QString &ALibraryName);
  int GetLibraryIDAudioFiles(const QString &ALibraryName);
  int GetLibraryIDByVolumeID(int AVolumeID);
  int GetFirstLibraryID();
  void GetLibraries(int AType, QStringList &AResult);
  void GetAllLibraries(QStringList &AResult);
  // Through the new-library dialog (LibraryServices); -1 when it gives no name.
  int CreateLibrary();
  bool DeleteLibrary(int ALibID);
  QString GetVolumeName(int AVolID);
  static QString GetVolumeName(TAdoConnection &AConnection, int AVolID);
  QString GetVolumeName(int ALibID, int AVolID);
  QString GetVolumeNameByDetailID(int ADetailID, int &AVolID);
  int GetVolumeID(int ALibraryID, const QString &AVolumeName);
  // Raises EAdoError when the volume does not exist or has no icon.
  int GetVolumeType(int AID);
  bool VolumeExists(int AID);
  bool VolumeIsEmpty(int AID);
  void GetAllVolumes(QStringList &AResult);
  void GetAllVolumesInLibrary(int ALibID, QStringList &AResult, bool AClearList);
  int CreateNewVolume(int ALibraryID, const QString &AName, int AIcon, bool &AError);
  // Through the new-volume dialog (LibraryServices); -1 when it fails or gives no name.
  int CreateVolume(int ALibraryID, int &AIconIndex, bool &AError);
  int GetFirstVolumeID();
  void ChangeLibraryForVolume(int AVolumeID, int ANewLibID);
  bool DeleteVolume(int AVolID, bool AUpdate);
  void ChangeVolumeForItem(int AID, int ANewVolumeID);
  void ChangeVolumeForItemByFilename(const QString &AFilename, int ANewVolumeID);
  void MoveItemsToVolume(int AVolumeID, const QString &ADetailString);
  // The volume of the tracks in exactly that folder; -1 when none lies there.
  int GetVolumeIDForPath(const QString &APath);
  void AddVolumePath(int AVolID, const QString &APath);
  // The same on a connection of the caller's (a worker's).
  static void AddVolumePath(TAdoConnection &AConnection, int AVolID, const QString &APath);
  void GetVolumePaths(TFileVolumeList &AList);
  static void GetVolumePaths(TAdoConnection &AConnection, TFileVolumeList &AList);
  void GetVolumePaths(QStringList &AList, int AVolumeID);
  void GetFilesForVolume(int AVolumeID, TFileVolumeList &AList);
  // The creation day (yyyymmdd) and time (hhmmss, read as a number) that a new volume stores.
  static void VolumeCreationStamp(const QDateTime &ANow, int &ADate, int &ATime);

  // ---- Path and volume-path maintenance (TavrinDataModulePaths.cpp) ----
  // Moves the listed tracks from one mount point to another: a folder under AOldRoot gets ANewRoot in its
  // place; other folders stay. One transaction.
  void ChangeDriveLetterForItems(const QString &AOldRoot, const QString &ANewRoot, const QString &AInSQL);
  // The same on a connection of the caller's (a worker's).
  static void ChangeDriveLetterForItems(TAdoConnection &AConnection, const QString &AOldRoot, const QString &ANewRoot,
                                        const QString &AInSQL);
  void ChangePathForItem(int ADetailID, const QString &ANewPath, int ANewVolumeID);
  // The same on a connection of the caller's (a worker's).
  static void ChangePathForItem(TAdoConnection &AConnection, int ADetailID, const QString &ANewPath, int ANewVolumeID);
  // Every track in AOldPath or below it moves to the same place under ANewPath; one transaction.
  void ChangePathForItemsInPath(const QString &AOldPath, const QString &ANewPath);
  void UpdatePathForAlbumItems(int AAlbumID, const QString &ANewPath);
  // Album pictures in AOldPath or below it move to the same place under ANewPath; one transaction.
  void UpdateAlbumPicturePaths(const QString &AOldPath, const QString &ANewPath);
  // Merges folders (one a line) into the volume's folders and keeps only the top-most; one transaction.
  void UpdateVolumePaths(const QString &APathList, int AVolID);
  // The same on a connection of the caller's, inside the caller's transaction.
  static void MergeVolumePaths(TAdoConnection &AConnection, const QString &APathList, int AVolID);
  // The volume of a file's folder (of the folder itself when APath ends with "/").
  int CalculateVolumeIDForPath(const QString &APath, bool &AIsNewPath);
  // The same over registered folders read before (GetVolumePaths): ADefaultVolume when no folder holds the path.
  static int CalculateVolumeIDForPath(const TFileVolumeList &AVolumePaths, const QString &APath, int ADefaultVolume,
                                      bool &AIsNewPath);
  int GetDefaultVolume();
  // The volume new files go to, on a worker's connection: AConfigured when it belongs to a library, else the
  // first volume; -1 when the database has none (nothing is created).
  static int GetDefaultVolume(TAdoConnection &AConnection, int AConfigured);
  void GetAutoSyncPaths(TFileVolumeList &AList);
  void AddDetailIDsFromPath(const QString &APath, QList<int> &AList);

  // ---- Track-row queries (TavrinDataModuleTracks.cpp) ----
  // Id lists are text of comma-separated ids; only whole numbers in them count.
  void DeleteSingleItem(int id);
  void DeleteSubtracks(int AParentID);
  void DeleteSeveralItems(const QString &AIDList);
  // Whether a track lies in the folder or below it.
  bool DirectoryExistsInDB(const QString &APath);
  // The tracks in the folder (and below it when ARecursive), one line each: the name, or the full name.
  QString GetAllFilesInPath(const QString &APath, bool ARecursive, bool AFilenamesOnly);
  void UpdateFileName(const QString &AFilename, int AID);
  void RemapFilename(int id, const QString &Newname);
  void ChangeFilenames(const QString &ACurrentName, const QString &ANewName);
  // The tracks of moved files, now all in NewPath: their folder and volume, and the folder among the volume's
  // paths; one transaction, nothing changed on an error.
  void BatchChangePathEx(const QList<int> &AIDList, const QString &NewPath);
  void UpdateObscureForFileByID(int ADetailID, int AObscure);
  void UpdateRatingForFileByID(int ADetailID, int ARating);
  void UpdateAlbumForFileByID(int ADetailID, const QString &AAlbum);
  void UpdateGenreForFileByID(int ADetailID, const QString &AGenre);
  void UpdateQualityForFileByID(int ADetailID, int AQuality);
  // Values for the files whose tags cannot be written: those missing on disk, or all in offline mode.
  void UpdateObscureForUnavailableFiles(const TToolFileList &AList, int AObscure);
  void UpdateObscureForUnavailableFiles(const QStringList &AList, int AObscure);
  void UpdateRatingForUnavailableFiles(const TToolFileList &AList, int ARating);
  void UpdateRatingForUnavailableFiles(const QStringList &AList, int ARating);
  void UpdateReleaseTypeForUnavailableFiles(const TToolFileList &AList, int AReleaseType);
  void UpdateQualityTypeForUnavailableFiles(const TToolFileList &AList, int AQuality);
  void UpdateAlbumForUnavailableFiles(const TToolFileList &AList, const QString &AAlbum);
  void UpdateAlbumForUnavailableFiles(const QStringList &AList, const QString &AAlbum);
  void UpdateGenreForUnavailableFiles(const QStringList &AList, const QString &AGenre);
  void UpdateYearForUnavailableFiles(const QStringList &AList, int AYear);
  void UpdateArtistForUnavailableFiles(const TToolFileList &AList, const QString &AArtist);
  // The rows (and their artist links) take the artist, with its known sort order, on the connection given.
  static void SetArtistOfRows(TAdoConnection &AConnection, const QList<int> &ADetailIDs, const QString &AArtist);
  // The genre, and the artist (with its stored sort order), of the tracks whose files cannot be tagged (missing,
  // or every one with AOffline), on a connection of the caller's (a worker's).
  static void UpdateGenreForUnavailableFiles(TAdoConnection &ACon, const QStringList &AFiles, const QString &AGenre,
                                             bool AOffline);
  static void UpdateArtistForUnavailableFiles(TAdoConnection &ACon, const QStringList &AFiles, const QString &AArtist,
                                              bool AOffline);
  QString GetLyrics(int ADetailID, bool ARemoveChars);
  void CreateNewCategory(const QString &AName, int AParentID, int AIcon);
  void UpdateCategory(int ACategoryID, const QString &AName, int AIcon);
  void UpdateCategoryParentID(int ACategoryID, int ANewParentID);
  void DeleteCategory(int ACategoryID);
  void GetItemsInCategory(int ACategoryID, QList<int> &AList);
  void InsertIntoCategory(int ACategoryID, int ADetailID);
  void DeleteFromCategory(int ACategoryID, int ADetailID);
  void DeleteFromAllCategories(int ADetailID);
  bool AlbumHasPicture(int AAlbumID);
  void UpdateCDID(int AAlbumID, const QString &ACDID);
  // -1 without a row, 0 for a track without album; with AWithSubtrack a subtrack answers its parent's album.
  // On the caller's connection, or on one of its own.
  static int GetAlbumIDForDetailItem(int AID, TAdoConnection *AConnection, bool AWithSubtrack);
  int GetAlbumIDFromFilename(const QString &AFilename, TAdoConnection *AConnection = nullptr);
  void GetAlbumNameAndArtistByID(int AAlbumID, QString &AName, QString &AArtist);
  int PlayedTracksCount();
  int GetNumberOfTracksInDB();
  bool DBIsEmpty();
  bool IsFavourite(int AID);
  QString GetFirstArtist(int AID);
  QString GetFilenameBySubtrackID(int ASubtrackID, int &ASubtrack);
  static QString GetFilenameBySubtrackID(TAdoConnection &AConnection, int ASubtrackID, int &ASubtrack);
  void GetFileListFromIDList(const QList<int> &AIDIntList, QStringList &AFileList, bool AExistCheck);
  QString GetMIBBio(int AArtistID);
  // The artist's picture written to a file (AFilename when AForceFilename, else a new name in the temporary
  // folder); the file's name, empty when there is no picture.
  QString GetMIBArtistPicture(const QString &AArtist, const QString &AFilename, bool AForceFilename);
  // The same, with the biography (left alone when the artist is unknown), the new name made with AFilePrefix.
  QString GetMIBArtistPicture(const QString &AArtist, QString &ABiography, const QString &AFilePrefix);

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
  // The same on a worker's own connection.
  static void FixMySQLNULLBugs(TAdoConnection &ACon);
  void DatabaseUpgradeProgress();

  // The pieces of the above that do not need a server.
  static int MSSQLVersionFromText(const QString &AVersionText);
  static QString BackupMSSQLStatement(const QString &ADatabaseName, const QString &AServerFile);
  static QString RestoreMSSQLStatement(const QString &ADatabaseName, const QString &ABackupFile);
  // The idle sessions to end: asleep for more than 60 seconds on that database, opened by this program, and
  // not its main connection.
  static QList<qint64> SleepingProcessesToKill(const QList<TMySQLProcess> &AProcesses, const QString &ADBName,
                                              qint64 AMainId, const QSet<qint64> &AOwnIds);

  // ---- Play history and play counts (TavrinDataModuleHistory.cpp) ----
  // The functions of database/PlayHistory.h (which new code calls with its own connection) on ACon, else the
  // calling thread's own connection. ADate: a day number with the time as fraction, from which the caller has
  // taken the session's DateDiff. A failed insert is logged.
  void AddToHistory(int ADetailID, double ADate, TAdoConnection *ACon = nullptr);
  bool HistoryExistsForItem(int ADetailID, double ADate, TAdoConnection *ACon = nullptr);
  // 0 for an unknown track.
  int GetPlaycounterForFileByID(int ADetailID);
  // Short date and long time of the locale (no time at midnight); empty when unknown or not after day 0.
  QString GetLastPlayedForFileByID(int ADetailID);
  // "<playing-history>", an "<entry value=...>" line per play in date order, "</playing-history>".
  QString GetPlayingHistoryForDetailID(int ADetailID);
  // The track's counter and last-played date reset and its history removed.
  void ClearPlayingHistory(int AID);
  // One play of the parent's subtrack ASubtrack (0-based) now: its counter, last-played date and a history
  // row; APC gets the new count, the previous last play and the earliest play. Nothing while the main
  // connection is inside a transaction.
  void UpdateSubtrackPlaycount(int AParentID, int ASubtrack, TPlaycounterChanger &APC);
  // The date-time a history day number stands for: the offset added back, cut to whole seconds.
  static QDateTime HistoryDateTime(double ADate, int ADateDiff);
  // The day number (time as fraction) of a date-time, the form AddToHistory takes.
  static double DayNumber(const QDateTime &AWhen);
  // The display form of a stored date-time (short date, long time unless it is midnight).
  static QString PlayedDateText(const QDateTime &AWhen);

  // ---- Detail-item XML, artist fragments, playlist data, status-bar figures (TavrinDataModuleExport.cpp) ----
  // The file facts of a track as a FileData document, one element a line; database errors reach the caller.
  QString ExportDetailItemToXML(int ADetailID);
  // The type FileData names for a file: by its extension, else by the stored item type (an audio CD track).
  static QString FileDataType(const QString &AFilename, int AItemType);
  // The track's <artists> fragment added to ARes as one entry, its lines joined; answers the first artist's
  // name. On AConnection when given, else this thread's own. A query that cannot be opened gives an empty
  // fragment; any other failure adds nothing.
  QString ExportMultipleArtistsToXML(int ADetailID, TAdoConnection *AConnection, QStringList &ARes);
  // The fragment of the largest artist group of the tracks of that artist text (compared ignoring case), one
  // entry a line; answers the first artist's name. Query errors reach the caller.
  static QString ExportMultipleArtistsToXMLByArtistName(const QString &AName, TAdoConnection *AConnection, QStringList &ARes);
  // Fills the playlist from the rows of the statement, which gives the eleven columns of an entry.
  static void FillupPlaylistData(IPlaylistExportTarget &ATargetPlaylist, const QString &AExportFormat,
                                 const TSQLCondition &ASQL);
  // The collection totals of the status bar: albums not downloaded, tracks of the albums, artists with tracks.
  // They never raise: a failure gives 0 (or the "none" texts).
  void GetStatusbarDataEx(int &AAlbum, int &ATrack, int &AArtists);
  void GetStatusbarData(QString &AAlbum, QString &ATrack, QString &AArtists);
  void GetStatusbarDataArtists(QString &AAlbum, QString &ATrack);

  // ---- Favourites, suggestions, iPod play data, fingerprints (TavrinDataModuleFavourites.cpp) ----
  // The favourite flags are database/Favourites.h (which new code calls with its own connection) on the main
  // connection.
  void InsertIntoTrackFavourites(int ADetailID);
  void RemoveTrackFromFavourites(int ADetailID);
  void AddAlbumToFavourites(int AAlbumID);
  void RemoveAlbumFromFavourites(int AAlbumID);
  void AddArtistToFavourites(int AArtistID);
  void RemoveArtistFromFavourites(int AArtistID);
  void GetFavouriteTrackIDs(TIntegerList &AList);
  // XML documents of the web service, each on a connection of its own. AID -2 gives an empty text, another
  // negative id the playing track; a track not in the database gives an empty text.
  QString GetSuggestedTracks(int AID);
  QString GetFavouriteTracksFromArtist();
  QString GetFavouriteUserTracks();
  // The link between library tracks and the track ids of an iPod's own database. Database errors of the
  // first two are logged, not raised.
  void UpdateIPodID(const QString &ADeviceSerial, const QString &AFilename, int ANewID);
  void ClearIpodSyncIDS(const QString &ADeviceSerial);
  // After a write of the device gave its tracks new ids: each stored id of the device that AOldToNew holds
  // becomes the track's new id, and the links of tracks no longer on the device go (logged, not raised).
  void FollowIPodIDs(const QString &ADeviceSerial, const QHash<int, int> &AOldToNew);
  void GetIPodSyncIDList(const QString &ADeviceSerial, TIntegerList &AList);
  // The full file name; empty (and ADatabaseID -1) when there is none.
  QString GetFilenameByIPodID(const QString &ADeviceSerial, int AIPodID, int &ADatabaseID);
  QString GetFilenameByDetailID(int ADetailID);
  // Merges the play data an iPod reports for one track (ARating is not taken over). The plays made on the device
  // since it was last seen raise PlayCounter; a count below the stored one (a reset device) adds none. A date
  // after day 2000 sets LastPlayed, adds a play to the history and, when later than the device's last seen one,
  // asks for a Last.fm play. The device row, the track row and the history change in one transaction on ACon,
  // else on the calling thread's connection. False when it failed: nothing changed, the failure is logged,
  // ANewPlayCounter is 0 and no Last.fm play is asked for.
  bool UpdateIPodFields(const QString &ADeviceSerial, int AID, int ARating, int APlayCounter,
                        const QDateTime &ALastPlayed, int &ANewPlayCounter, bool &AShouldSyncToLastFm,
                        TAdoConnection *ACon = nullptr);
  // Fingerprints: the PUIDs stored for an artist's tracks, and the existing files of the artist that have none.
  void GetPUIDsByArtistID(int AArtistID, QStringList &AResult);
  void GetFilelistForPUIDCalculating(int AArtistID, QStringList &AList);
  // The PUID of one file, empty when none was found. Blocks the calling thread (a worker's) until the
  // calculation has ended.
  QString GetPUIDForFile(const QString &AFilename);
  // Stores the PUID and marks the track checked.
  void UpdatePUIDForFile(int ADBID, const QString &APUID);

  // ---- Album and artist pictures (TavrinDataModulePictures.cpp) ----
  // The album picture of a track file (or of an album) written to a new temporary file, which the caller owns;
  // empty without a row or without picture bytes. AOriginalName gets the stored picture file name.
  QString GetMIBAlbumPicture(const QString &AFilename, QString &AOriginalName, const QString &AFilePrefix);
  QString GetMIBAlbumPictureByID(int AAlbumID, QString &AOriginalName, const QString &AFilePrefix);
  // A 24-bit bitmap of ASize x ASize: the track's album picture (JPEG) fitted with its proportions on the window
  // colour, or the empty-album picture.
  void GetAlbumPictureForHintEx(int ADetailID, QIODevice &AStream, int ASize);
  // The picture files of the playing track's album and artist, or the skin's stand-ins.
  QString GetNowPlayingPicture();
  QString GetActiveArtistPicture();
  // Writes the artist's stored picture to AFilename; empties the name when there is none or it cannot be written.
  void ExtractArtistPicture(int AArtistID, QString &AFilename, TAdoConnection *ACon = nullptr);
  // A new file in the private temporary folder holding ABytes, created exclusively, named from the prefix
  // (reduced to a plain name), a new GUID and ".jpg".
  static QString SaveTemporaryPicture(const QString &APrefix, const QByteArray &ABytes);
  // The picture drawn where an album has none.
  static QImage EmptyAlbumPicture(int ASize);

  // ---- Track rows: further queries (TavrinDataModuleTracks.cpp) ----
  // The album's CD id and review on the caller's connection (workers write them inside their own transaction).
  static void UpdateCDID(TAdoConnection &ACon, int AAlbumID, const QString &ACDID);
  // Writes the album's review; an existing one is replaced only with AOverwrite.
  static void UpdateAlbumReview(TAdoConnection &ACon, int AAlbumID, const QString &AContent, bool AOverwrite);
  // The stored picture file of the album of the file's track; empty when the file has no row.
  QString GetOriginalPictureForFile(const QString &AFilename, TAdoConnection *ACon = nullptr);

private:
  // The engine of the main connection, for the engine-specific pieces of SQL.
  TDatabaseType Engine() const;
  // Opens the fallback file database for this run and tells the user why (AWhy) it is needed.
  bool ConnectToCleanAccess(const QString &AWhy);
  QString FallbackDatabaseFile();
  // Whether a fallback file holds nothing a user put there (no library, track or playlist).
  static bool IsUnusedFallback(const QString &APath);
  // Hands the open database to the session, for the workers' own connections.
  void PublishConnection();
  void CreateNewDefaultDatabase(const QString &AFilename);
  void OpenConnection(const TAdoConnectParams &params);

  TAdoConnection FConnection;
  TAdoConnection FBackupConnection;
  TAdoConnection FRestoreConnection;
  bool FSucessfullConnect = false;
  bool FUpdateNeeded = false;
  TSQLCondition FDBECustRSFilter;
  // The fallback file this run uses, if any: removed at the end when nothing was put into it.
  QString FFallbackFile;
  // The file database found sound at its open (checked, or unchanged since it was noted after a check), and
  // when it was last checked (seconds since 1970).
  QString FSoundFile;
  qint64 FSoundFileCheckedAt = 0;
};

// Creates a new, empty collection file database (a file of that name is removed first); retried once.
void CreateCollectionDatabaseFile(const QString &AFilename);

// A file database as it stands, for a later open to know it untouched since: the device, inode, size and change
// time of the file and of the write-ahead log beside it (or that there is none). Every write, truncation or
// replacement of a file sets its change time anew, and unlike the modification time no program can set it back.
// Empty when the file cannot be read.
QString DatabaseFileStamp(const QString &AFile);

} // namespace tavrin
