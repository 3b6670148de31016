#pragma once

// The synchronisation of the library with the disk: a worker thread that, for a list of library folders, rereads
// the rows of files that changed, finds files the library does not know, moves the rows of moved files, deletes
// the rows of files that are gone (when asked) and brings the artist, genre and album tables up to date. New
// files are only collected; the owner hands them to the add job afterwards.
//
// A folder that cannot be seen as it should (missing, unreadable, an empty folder where a disk is mounted, a
// file that cannot be looked at, or none of its rows' files there) is offline: nothing below it is deleted.

#include "core/files/FileVolumeList.h"
#include "platform/ado/AdoTypes.h"
#include "foundation/WorkerThread.h"

#include <QColor>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <vector>

namespace tavrin {

class TAdoConnection;
class TAlbumDetailUpdateDataModule;
class TManagementDataModule;

enum TSynchronizeOperation { soUndefined, soUpdated, soRemapped, soDeleted, soAdded };

struct TSynchronizeResultItem
{
  QString Filename;
  TSynchronizeOperation Operation = soUndefined;
};

// What the synchronisation did to each file, in the order it happened.
class TSynchronizeResultList
{
public:
  void AddItem(const QString &AFilename, TSynchronizeOperation AOperation) { FItems.push_back({AFilename, AOperation}); }
  int Count() const { return int(FItems.size()); }
  const TSynchronizeResultItem &Item(int AIndex) const { return FItems.at(size_t(AIndex)); }
  // How many items have that operation.
  int CountOf(TSynchronizeOperation AOperation) const;
  // One line per item ("Updated: ", "Remapped: ", "Deleted: ", "Added: " and the file); none for soUndefined.
  void DebugToFile(const QString &AFilename) const;

private:
  std::vector<TSynchronizeResultItem> FItems;
};

// One file: a row of the library or a file found on disk (DetailID -1).
struct TSynchronizeItem
{
  QString Filename;
  quint32 TimeStamp = 0;  // the packed local date-time of TQWJAbstractFile::FileAge
  qint64 FileSize = 0;
  int VolumeID = -1;
  int DetailID = -1;
  bool MarkedForDelete = false;
  bool HasMultipleArtists = false;
  QString Artist;
  bool NeedsUpdate = false;
  int Folder = -1;  // the index of the chosen folder it belongs to
};

// An album picture waiting to be stored at the end of the update step.
struct TNewAlbumPictureItem
{
  int AlbumID = -1;
  QString PictureFilename;
  bool IsNew = false;
  bool FromTags = false;  // a picture taken from the tags: placed by the tag-picture settings first
};

// The album pictures of one run; an album counts as handled once it has an item, even one without a picture.
class TNewAlbumPictureList
{
public:
  void AddItem(int AAlbumID, const QString &APicture, bool AIsNew, bool AFromTags);
  int Count() const { return int(FItems.size()); }
  const TNewAlbumPictureItem &Item(int AIndex) const { return FItems.at(size_t(AIndex)); }
  // Whether the album has an item; AHasPicture then says whether its first item names a picture.
  bool AlbumIsInList(int AAlbumID, bool &AHasPicture) const;

private:
  std::vector<TNewAlbumPictureItem> FItems;
  QHash<int, int> FFirstOfAlbum;
};

enum TSynchronizeFilesStatus {
  sfsUndefined,
  sfsLocatingFiles,
  sfsUpdatingFiles,
  sfsLocatingNewFiles,
  sfsLocatingMissingFiles,
  sfsRemovingUnavailableFiles,
  sfsUpdateArtistGenre,
  sfsUpdateAlbumInfo
};

// A snapshot of the worker's position, handed to the owner's thread.
struct TSyncProgress
{
  TSynchronizeFilesStatus Status = sfsUndefined;
  int TotalIterator = 0;
  int MaxIterator = 9;
  int Iterator = 0;
  int IteratorMax = 0;
  int FoundFiles = 0;
  int Percent = 0;
};

class TSynchronizeFilesManager : public TWorkerThread
{
  Q_OBJECT

public:
  // ADirectoryList: the folders (each with its volume); AConnection: the database the worker opens its own
  // connection to; AFilterList: the ";"-separated masks of audio files. The management and album modules are
  // only called with the worker's connection.
  TSynchronizeFilesManager(const TFileVolumeList &ADirectoryList, const TAdoConnectParams &AConnection,
                           const QString &AFilterList, bool AAddPicturesFromTags, bool AAddPicturesFromFolders,
                           TManagementDataModule &AManagement, TAlbumDetailUpdateDataModule &AAlbumUpdate,
                           QObject *AParent = nullptr);
  // Stops a running worker and waits for it.
  ~TSynchronizeFilesManager() override;

  bool ForceSync() const { return FForceSync; }
  void SetForceSync(bool AValue) { FForceSync = AValue; }
  bool RemoveUnavailable() const { return FRemoveUnavailable; }
  void SetRemoveUnavailable(bool AValue) { FRemoveUnavailable = AValue; }
  bool AddPicturesFromTags() const { return FAddPicturesFromTags; }
  bool AddPicturesFromFolders() const { return FAddPicturesFromFolders; }

  // Safe from any thread. A paused worker waits at its next check point; Stop resumes it and ends the run
  // there, rolling back the open transaction.
  void Pause();
  void Unpause();
  bool IsPaused() const;
  void Stop();

  TSyncProgress Progress() const;

  // Read after the worker has ended.
  void GetNewFilesList(TFileVolumeList &AResult) const;
  const TSynchronizeResultList &ResultList() const { return FResultList; }
  // The chosen folders found offline, each with why.
  QStringList OfflineFolders() const { return FOfflineFolders; }
  bool AnyChanges() const { return FAnyChanges; }
  QStringList LogLines() const { return FLog; }
  // The changed files whose rows were kept because they could not be read or written, each with why.
  QStringList NotUpdatedFiles() const { return FNotUpdated; }
  // The folders, one a line.
  QString PictureDirectoryList() const;
  // Clears the session's flags of a running synchronisation.
  void FreeAllocatedData();

Q_SIGNALS:
  // Queued to the owner's thread: per folder in steps 1 and 3, every 32nd item of the long loops, per item of
  // steps 4 and 5, once in steps 7 and 8.
  void ProgressChanged(const TSyncProgress &AProgress);

protected:
  void run() override;

private:
  // A file the walk of a chosen folder met, with what it saw of it.
  struct TWalkedFile
  {
    QString Filename;
    qint64 FileSize = 0;
    qint64 Modified = 0;  // seconds since the epoch: made a local stamp by the worker, off the walk's thread
    int NameAt = 0;  // where the name begins, after the folder's "/"
    bool HasRow = false;
    QStringView Name() const { return QStringView(Filename).sliced(NameAt); }
    quint32 TimeStamp() const;
  };
  // The files the walk met in one folder (its text up to and with the "/" that ends it), by name.
  struct TWalkedFolder
  {
    QString Prefix;
    std::vector<int> Files;  // in the walk's order until the first look-up sorts them by name
    bool Sorted = false;
    size_t Cursor = 0;  // the place after the last name found: the rows of a folder mostly come in name order
  };
  // The walk of one chosen folder. A row is matched by its folder, looked up once for the rows of that folder
  // (they come together), and then by its name among that folder's files: no look-up keyed by every whole path.
  struct TFolderWalk
  {
    std::vector<TWalkedFile> Files;
    std::vector<TWalkedFolder> Folders;
    QHash<QString, int> FolderIndex;
    QStringList Skipped;  // what the walk passed over, each line with why
    // The walk's file named AName (which holds no "/") in the folder of that index; with two files of the same
    // text, the last the walk met. -1 when the walk met none.
    int Find(int AFolder, QStringView AName);
  };
  enum class TReportRate { Never, EveryItem, Every32nd };

  // Waits while paused; true when the worker has been told to stop.
  bool CheckPoint();
  // One loop of a step over ACount items: a check point before each item, the position set and progress
  // reported at ARate, and with ACon the items' writes in bounded transaction pieces (AItem answers whether it
  // wrote; AOnCommit runs after each piece is committed). A stop rolls back the open piece. True when the loop
  // ran to its end.
  bool RunItems(int ACount, TReportRate ARate, TAdoConnection *ACon, const std::function<bool(int)> &AItem,
                const std::function<void()> &AOnCommit = {});
  void Report();
  void SetStep(int AStep, TSynchronizeFilesStatus AStatus);
  void SetLoop(int AIterator, int AIteratorMax);
  void Log(const QString &AText);
  void FlushLog();
  void NotUpdated(const QString &AFilename, const QString &AWhy);

  void LocateFiles(TAdoConnection &ACon);
  void WalkFolder(int AFolder);
  void UpdateFiles(TAdoConnection &ACon);
  static void LoadArtists(TAdoConnection &ACon, TSynchronizeItem &AItem);
  void CollectAlbumPictures(TAdoConnection &ACon, const QString &AFilename, int AAlbumID, bool AHasPictures);
  void StoreAlbumPictures(TAdoConnection &ACon);
  void LocateNewFiles();
  void MatchMovedFiles(TAdoConnection &ACon);
  void FindOfflineFolders();
  void RemoveUnavailableFiles(TAdoConnection &ACon);
  void ReportAdded();
  void DropExtractedPictures();

  TFileVolumeList FDirectoryList;
  QStringList FFolders;  // the chosen folders as track rows keep them
  TAdoConnectParams FConnectParams;
  QString FFilterList;
  bool FAddPicturesFromTags;
  bool FAddPicturesFromFolders;
  QColor FPictureBackground{Qt::white};
  int FThumbnailQuality = 100;
  TManagementDataModule &FManagement;
  TAlbumDetailUpdateDataModule &FAlbumUpdate;
  bool FForceSync = false;
  bool FRemoveUnavailable = false;

  mutable QMutex FPauseLock;
  QWaitCondition FResumed;
  bool FPaused = false;
  std::atomic<bool> FPauseAsked{false};  // FPaused, read without the lock

  mutable QMutex FProgressLock;
  TSyncProgress FProgress;

  QStringList FLog;
  QStringList FNotUpdated;
  QString FLogFilename;
  bool FAnyChanges = false;
  QStringList FUpdatedList;
  QSet<QString> FExistingFiles;
  std::vector<TSynchronizeItem> FUpdateList, FDeletedList, FNewFilesList;
  // The albums whose tracks were deleted: their track counts and lengths are recomputed at the end.
  QSet<int> FAlbumsOfDeleted;
  // Of the rows whose files are there, only those to be read again are kept in FUpdateList, each with its
  // place among all of them (step 2 counts over all, as its progress shows); the others are counted per
  // chosen folder.
  std::vector<int> FUpdatePlaces;
  int FPresentCount = 0;
  std::vector<int> FPresentPerFolder;
  // Per chosen folder: its files as the one walk of step 1 found them; step 3 takes the new ones from it.
  std::vector<TFolderWalk> FWalks;
  TNewAlbumPictureList FNewAlbumPictureList;
  // Pictures taken out of tags into temporary files: removed when the run ends.
  QStringList FExtractedPictures;
  // Per chosen folder: why it is offline (empty: online).
  QStringList FOfflineReasons;
  QStringList FOfflineFolders;
  TSynchronizeResultList FResultList;
};

} // namespace tavrin

Q_DECLARE_METATYPE(tavrin::TSyncProgress)
