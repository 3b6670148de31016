#include "libraryupdate/SyncWorker.h"

#include "core/pictures/AlbumPictureCacheManager.h"
#include "core/files/FolderAvailability.h"
#include "foundation/IntegerList.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "core/pictures/PictureManager.h"
#include "core/pictures/PictureScaler.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseSchema.h"
#include "database/SQLPaths.h"
#include "database/TavrinDataModule.h"
#include "database/cache/AlbumInformationCache.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/RecursiveScan.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <sys/stat.h>

namespace tavrin {

namespace {

// Pieces of work commit when they reach this many written items or this age since their first write, so that
// the main thread can write between them.
constexpr int kPieceItems = 200;
constexpr qint64 kPieceMilliseconds = 1000;
// The album pictures are kept at this size.
constexpr int kAlbumPictureBox = 128;

// A transaction cut into bounded pieces. A stop rolls back the open piece; an exception leaves it to the
// destructor, which rolls it back.
class TBoundedTransaction
{
public:
  TBoundedTransaction(TAdoConnection &ACon, const std::function<void()> &AOnCommit)
    : FCon(ACon), FOnCommit(AOnCommit)
  {
    FCon.BeginTrans();
  }
  ~TBoundedTransaction()
  {
    if (FCon.InTransaction()) {
      try {
        FCon.RollbackTrans();
      } catch (...) {
        // a destructor must not throw; a lost connection has no transaction left
      }
    }
  }
  TBoundedTransaction(const TBoundedTransaction &) = delete;
  TBoundedTransaction &operator=(const TBoundedTransaction &) = delete;
  // After each item; the age counts from the piece's first write, so a long run of items that write nothing
  // keeps no piece open either.
  void Tick(bool AWrote)
  {
    if (AWrote && FItems++ == 0)
      FAge.start();
    if (FItems == 0 || (FItems < kPieceItems && FAge.elapsed() < kPieceMilliseconds))
      return;
    Commit();
    FCon.BeginTrans();
  }
  void Finish(bool AStopped)
  {
    if (!FCon.InTransaction())
      return;
    if (AStopped)
      FCon.RollbackTrans();
    else
      Commit();
  }

private:
  void Commit()
  {
    FCon.CommitTrans();
    FItems = 0;
    if (FOnCommit)
      FOnCommit();
  }

  TAdoConnection &FCon;
  const std::function<void()> &FOnCommit;
  QElapsedTimer FAge;
  int FItems = 0;
};

struct TStat
{
  bool Exists = false;
  int Error = 0;  // errno when the file could not be looked at
  qint64 Size = 0;
  quint32 Stamp = 0;
};

TStat StatFile(const QString &AFilename)
{
  TStat s;
  struct stat st;
  if (::stat(QFile::encodeName(AFilename).constData(), &st) != 0) {
    s.Error = errno;
    return s;
  }
  s.Exists = true;
  s.Size = qint64(st.st_size);
  s.Stamp = TQWJAbstractFile::DosTime(st.st_mtime);
  return s;
}

// A missing file is one the file system says is not there; any other failure means it cannot be seen.
bool IsMissingError(int AError) { return AError == ENOENT || AError == ENOTDIR; }

} // namespace

void TNewAlbumPictureList::AddItem(int AAlbumID, const QString &APicture, bool AIsNew, bool AFromTags)
{
  if (!FFirstOfAlbum.contains(AAlbumID))
    FFirstOfAlbum.insert(AAlbumID, int(FItems.size()));
  FItems.push_back({AAlbumID, APicture, AIsNew, AFromTags});
}

bool TNewAlbumPictureList::AlbumIsInList(int AAlbumID, bool &AHasPicture) const
{
  const auto it = FFirstOfAlbum.constFind(AAlbumID);
  if (it == FFirstOfAlbum.constEnd())
    return false;
  AHasPicture = !FItems.at(size_t(*it)).PictureFilename.isEmpty();
  return true;
}

int TSynchronizeResultList::CountOf(TSynchronizeOperation AOperation) const
{
  return int(std::count_if(FItems.begin(), FItems.end(),
                           [AOperation](const TSynchronizeResultItem &i) { return i.Operation == AOperation; }));
}

void TSynchronizeResultList::DebugToFile(const QString &AFilename) const
{
  static const char *const kTexts[] = {nullptr, "Updated: %1", "Remapped: %1", "Deleted: %1", "Added: %1"};
  QByteArray text;
  for (const TSynchronizeResultItem &item : FItems)
    if (item.Operation != soUndefined)
      text += QString::fromLatin1(kTexts[item.Operation]).arg(item.Filename).toUtf8() + '\n';
  ReplaceFileContent(AFilename, text);
}

TSynchronizeFilesManager::TSynchronizeFilesManager(const TFileVolumeList &ADirectoryList,
                                                   const TAdoConnectParams &AConnection, const QString &AFilterList,
                                                   bool AAddPicturesFromTags, bool AAddPicturesFromFolders,
                                                   TManagementDataModule &AManagement,
                                                   TAlbumDetailUpdateDataModule &AAlbumUpdate, QObject *AParent)
  : TWorkerThread(AParent), FConnectParams(AConnection), FFilterList(AFilterList),
    FAddPicturesFromTags(AAddPicturesFromTags), FAddPicturesFromFolders(AAddPicturesFromFolders),
    FManagement(AManagement), FAlbumUpdate(AAlbumUpdate)
{
  qRegisterMetaType<TSyncProgress>();
  FDirectoryList.CopyFrom(ADirectoryList);
  for (int i = 0; i < FDirectoryList.Count(); ++i)
    FFolders.append(paths::WithoutTrailingSlash(FDirectoryList.GetItem(i).Filename()));
  FOfflineReasons = QStringList(FFolders.size(), QString());
  // The pictures are scaled on the worker; the window colour and the setting are read here, in the owner's
  // thread.
  if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
    FPictureBackground = WindowBackgroundColour();
  FThumbnailQuality = int(Glo()->Reg()->DBE_ThumbnailQuality());
  FManagement.ClearAffectedArtistList();
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
  FLogFilename = GetLogFolder() + QStringLiteral("synk-log-") +
                 stamp + QStringLiteral(".txt");
  TTavrinSession::GetInstance()->SetSyncThreadRunning(true);
  TTavrinSession::GetInstance()->SetNoErrorDialogs(true);
}

TSynchronizeFilesManager::~TSynchronizeFilesManager()
{
  Stop();
  wait();
}

void TSynchronizeFilesManager::FreeAllocatedData()
{
  TTavrinSession::GetInstance()->SetNoErrorDialogs(false);
  TTavrinSession::GetInstance()->SetSyncThreadRunning(false);
}

void TSynchronizeFilesManager::Pause()
{
  QMutexLocker lock(&FPauseLock);
  FPaused = true;
  FPauseAsked.store(true);
}

void TSynchronizeFilesManager::Unpause()
{
  QMutexLocker lock(&FPauseLock);
  FPaused = false;
  FPauseAsked.store(false);
  FResumed.wakeAll();
}

bool TSynchronizeFilesManager::IsPaused() const
{
  QMutexLocker lock(&FPauseLock);
  return FPaused;
}

void TSynchronizeFilesManager::Stop()
{
  requestInterruption();
  Unpause();
}

bool TSynchronizeFilesManager::CheckPoint()
{
  // Called for every row and file: the lock is taken only once a pause was asked for.
  if (!FPauseAsked.load())
    return isInterruptionRequested();
  QMutexLocker lock(&FPauseLock);
  while (FPaused)
    FResumed.wait(&FPauseLock);
  return isInterruptionRequested();
}

TSyncProgress TSynchronizeFilesManager::Progress() const
{
  QMutexLocker lock(&FProgressLock);
  return FProgress;
}

void TSynchronizeFilesManager::Report()
{
  Q_EMIT ProgressChanged(Progress());
}

void TSynchronizeFilesManager::SetStep(int AStep, TSynchronizeFilesStatus AStatus)
{
  QMutexLocker lock(&FProgressLock);
  FProgress.TotalIterator = AStep;
  FProgress.Status = AStatus;
}

void TSynchronizeFilesManager::SetLoop(int AIterator, int AIteratorMax)
{
  QMutexLocker lock(&FProgressLock);
  FProgress.Iterator = AIterator;
  FProgress.IteratorMax = AIteratorMax;
}

void TSynchronizeFilesManager::Log(const QString &AText)
{
  FLog.append(QStringLiteral("[%1]%2").arg(QDateTime::currentDateTime().toString(Qt::ISODate), AText));
}

void TSynchronizeFilesManager::NotUpdated(const QString &AFilename, const QString &AWhy)
{
  const QString text = QStringLiteral("Not updated: %1: %2").arg(AFilename, AWhy);
  Log(text);
  FNotUpdated.append(text);
  FlushLog();
}

void TSynchronizeFilesManager::FlushLog()
{
  if (!TTavrinSession::GetInstance()->DetailedLogging())
    return;
  try {
    ReplaceFileContent(FLogFilename, FLog.join(QLatin1Char('\n')).toUtf8() + '\n');
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Synchronisation log: ") + e.Message(), elError);
  }
}

QString TSynchronizeFilesManager::PictureDirectoryList() const
{
  return FFolders.join(QLatin1Char('\n')).trimmed();
}

void TSynchronizeFilesManager::GetNewFilesList(TFileVolumeList &AResult) const
{
  AResult.Clear();
  for (const TSynchronizeItem &item : FNewFilesList)
    AResult.AddItem(item.Filename, item.VolumeID, true);
}

bool TSynchronizeFilesManager::RunItems(int ACount, TReportRate ARate, TAdoConnection *ACon,
                                        const std::function<bool(int)> &AItem, const std::function<void()> &AOnCommit)
{
  std::optional<TBoundedTransaction> transaction;
  if (ACon)
    transaction.emplace(*ACon, AOnCommit);
  SetLoop(0, ACount);
  bool stopped = false;
  for (int i = 0; i < ACount; ++i) {
    if ((stopped = CheckPoint()))
      break;
    SetLoop(i + 1, ACount);
    if (ARate == TReportRate::EveryItem || (ARate == TReportRate::Every32nd && (i == 0 || (i + 1) % 32 == 31)))
      Report();
    const bool wrote = AItem(i);
    if (transaction)
      transaction->Tick(wrote);
  }
  stopped = stopped || CheckPoint();
  if (transaction)
    transaction->Finish(stopped);
  return !stopped;
}

quint32 TSynchronizeFilesManager::TWalkedFile::TimeStamp() const
{
  return TQWJAbstractFile::DosTime(time_t(Modified));
}

int TSynchronizeFilesManager::TFolderWalk::Find(int AFolder, QStringView AName)
{
  TWalkedFolder &folder = Folders[size_t(AFolder)];
  std::vector<int> &list = folder.Files;
  const auto nameOf = [this](int AFile) { return Files[size_t(AFile)].Name(); };
  const auto before = [&nameOf](int A, int B) { return nameOf(A) < nameOf(B); };
  if (!folder.Sorted) {
    // The walk gives a folder's names in the order of their bytes, which is that of the text too but for
    // characters beyond U+FFFF; equal texts keep the walk's order.
    if (!std::is_sorted(list.begin(), list.end(), before))
      std::stable_sort(list.begin(), list.end(), before);
    folder.Sorted = true;
  }
  size_t at = folder.Cursor;
  if (at >= list.size() || nameOf(list[at]) != AName) {
    at = size_t(std::lower_bound(list.begin(), list.end(), AName,
                                 [&nameOf](int AFile, QStringView AText) { return nameOf(AFile) < AText; }) -
                list.begin());
    if (at == list.size() || nameOf(list[at]) != AName)
      return -1;
  }
  while (at + 1 < list.size() && nameOf(list[at + 1]) == AName)
    ++at;
  folder.Cursor = at + 1;
  return list[at];
}

void TSynchronizeFilesManager::WalkFolder(int AFolder)
{
  TFolderWalk &walk = FWalks[size_t(AFolder)];
  TRecursiveScan scan;
  scan.SetSkipSystemFolders(true);
  // A folder's files come together but for those of its subfolders walked among them: the folder is looked up
  // only when it changes.
  int current = -1;
  scan.SetOnFileCollected([&walk, &current](const QString &APath, qint64 ASize, qint64 AModified) {
    const int nameAt = int(APath.lastIndexOf(QLatin1Char('/'))) + 1;
    const QStringView prefix = QStringView(APath).first(nameAt);
    if (current < 0 || walk.Folders[size_t(current)].Prefix != prefix) {
      const QString text = prefix.toString();
      const auto it = walk.FolderIndex.constFind(text);
      if (it != walk.FolderIndex.constEnd()) {
        current = *it;
      } else {
        current = int(walk.Folders.size());
        walk.FolderIndex.insert(text, current);
        walk.Folders.push_back({text, {}, false, 0});
      }
    }
    walk.Folders[size_t(current)].Files.push_back(int(walk.Files.size()));
    walk.Files.push_back({APath, ASize, AModified, nameAt, false});
  });
  // The walk runs beside the worker: what it passes over is logged by the worker once the walk has ended.
  scan.SetOnEntrySkipped([&walk](const QString &APath, const QString &AReason) {
    walk.Skipped.append(QStringLiteral("%1 is passed over: %2").arg(APath, AReason));
  });
  scan.SetStopCheck([this] { return isInterruptionRequested(); });
  scan.AddDirectories(paths::WithTrailingSlash(FFolders[AFolder]), FFilterList);
}

void TSynchronizeFilesManager::LocateFiles(TAdoConnection &ACon)
{
  const TDatabaseType engine = schema::EngineOf(ACon);
  QSet<int> seen;
  FWalks.assign(size_t(FFolders.size()), TFolderWalk());
  FPresentPerFolder.assign(size_t(FFolders.size()), 0);
  RunItems(int(FFolders.size()), TReportRate::EveryItem, nullptr, [&](int f) {
    const QString &folder = FFolders[f];
    Log(QStringLiteral("AddAllFilesFromPath: ") + folder);
    // One walk serves this step and the search for new files: a row's file that the walk met needs no look
    // of its own. The walk, the file system's part, runs on a thread of its own while the rows are read here;
    // they are matched once both are in.
    TFolderWalk &walk = FWalks[size_t(f)];
    std::exception_ptr walkFailed;
    const auto walkOnce = [this, f, &walkFailed] {
      try {
        WalkFolder(f);
      } catch (...) {
        walkFailed = std::current_exception();
      }
    };
    // Its destructor waits for it, also when the rows' reading throws.
    TFunctionThread walker(walkOnce);
    walker.start();
    // A thread that could not be made neither runs nor has run: the walk then comes first, as it would alone.
    const bool walking = walker.isRunning() || walker.isFinished();
    if (!walking)
      walkOnce();
    const TSQLCondition inFolder = sqlpaths::FolderAndBelow(engine, QStringLiteral("path"), folder);
    // Only what tells whether a file changed; the few rows that are re-read fetch their artists then. A
    // folder's text is decoded once for its rows (they come together).
    struct TRow
    {
      QString Name;
      int Prefix;
      qint64 TimeStamp;
      int VolumeID;
      qint64 FileSize;
      int DetailID;
    };
    std::vector<TRow> rows;
    QStringList prefixes;
    QByteArray rowFolder;
    ACon.ReadRows(QStringLiteral("SELECT filename, file_timestamp, Volume_ID, filesize, path, detail_id "
                                 "FROM tblDetail WHERE ") +
                      inFolder.SQL,
                  inFolder.Values, [&](const TAdoRow &ARow) {
      if (CheckPoint())
        return false;
      if (ARow.IsNull(0) || ARow.IsNull(4))
        return true;
      if (const QByteArrayView path = ARow.Utf8(4); path != rowFolder || prefixes.isEmpty() ||
                                                    prefixes.constLast().isEmpty()) {
        rowFolder = path.toByteArray();
        prefixes.append(paths::WithTrailingSlash(ARow.Text(4)));
      }
      rows.push_back({ARow.Text(0), int(prefixes.size()) - 1, ARow.Int64(1), ARow.Int(2), ARow.Int64(3), ARow.Int(5)});
      return true;
    });
    if (walking)
      walker.wait();
    if (walkFailed)
      std::rethrow_exception(walkFailed);
    for (const QString &text : std::as_const(walk.Skipped)) {
      Log(text);
      AddToLog(QStringLiteral("Synchronisation: ") + text, elWarning);
    }
    // An item whose file the walk met shares the walk's text; the rows' own names go once the folder is matched.
    // Otherwise every row's name would be a string of its own, kept to the end of the run: megabytes of fresh
    // heap, each page faulted in.
    int rowPrefix = -1;
    int rowWalkFolder = -1;  // the walk's folder of the row's folder, -1 when the walk met no file in it
    QString joined;
    for (const TRow &row : rows) {
      if (CheckPoint())
        return false;
      const QString &prefix = prefixes[row.Prefix];
      if (row.Prefix != rowPrefix) {
        rowPrefix = row.Prefix;
        rowWalkFolder = walk.FolderIndex.value(prefix, -1);
      }
      // The row's file is the walk's file of the same text: that of the folder and the name, unless a name
      // holds a "/" of its own (or the folder ends without one) and the text is to be cut at its last "/".
      const QString &name = row.Name;
      int walked = -1;
      if (prefix.endsWith(QLatin1Char('/')) && !name.contains(QLatin1Char('/'))) {
        if (rowWalkFolder >= 0)
          walked = walk.Find(rowWalkFolder, name);
      } else {
        joined = prefix + name;
        if (const qsizetype cut = joined.lastIndexOf(QLatin1Char('/')); cut >= 0)
          if (const int folder = walk.FolderIndex.value(joined.first(cut + 1), -1); folder >= 0)
            walked = walk.Find(folder, QStringView(joined).sliced(cut + 1));
      }
      // The walk's files that have a row are not new; a row met again below a second chosen folder marks its
      // file in that folder's walk too, and is counted once.
      if (walked >= 0)
        walk.Files[size_t(walked)].HasRow = true;
      const int id = row.DetailID;
      // One statement gives each row once: only a second chosen folder can bring it again.
      if (FFolders.size() > 1) {
        if (seen.contains(id))
          continue;
        seen.insert(id);
      }
      TSynchronizeItem item;
      item.DetailID = id;
      item.Filename = walked >= 0 ? walk.Files[size_t(walked)].Filename : prefix + name;
      item.TimeStamp = quint32(row.TimeStamp);
      item.VolumeID = row.VolumeID;
      item.FileSize = row.FileSize;
      item.Folder = f;
      // A file the walk did not meet (a hidden folder, another extension, 0 bytes, gone) is looked at alone
      // before it counts as missing; a row the walk cannot know of keeps its file from being taken as new.
      TStat s;
      if (walked >= 0) {
        const TWalkedFile &file = walk.Files[size_t(walked)];
        s.Exists = true;
        s.Size = file.FileSize;
        s.Stamp = file.TimeStamp();
      } else {
        FExistingFiles.insert(item.Filename);
        s = StatFile(item.Filename);
      }
      if (s.Exists) {
        // A file replaced by an older copy has an older stamp: any difference of stamp or size counts.
        item.NeedsUpdate = item.TimeStamp != s.Stamp || item.FileSize != s.Size;
        ++FPresentPerFolder[size_t(f)];
        if (FForceSync || item.NeedsUpdate) {
          FUpdatePlaces.push_back(FPresentCount);
          FUpdateList.push_back(std::move(item));
        }
        ++FPresentCount;
      } else if (IsMissingError(s.Error)) {
        FDeletedList.push_back(std::move(item));
      } else if (FOfflineReasons[f].isEmpty()) {
        FOfflineReasons[f] = QStringLiteral("%1 cannot be looked at (%2)")
                                 .arg(item.Filename, QString::fromLocal8Bit(strerror(s.Error)));
      }
    }
    return false;
  });
  Log(QStringLiteral("Step 1 completed"));
}

void TSynchronizeFilesManager::LoadArtists(TAdoConnection &ACon, TSynchronizeItem &AItem)
{
  // Read before the row is written again: the artists it had are the ones affected.
  if (auto rs = ACon.Query(QStringLiteral("SELECT TotalArtists, Artist FROM tblDetail WHERE detail_id = ?"),
                           {AItem.DetailID});
      !rs->Eof()) {
    AItem.HasMultipleArtists = rs->Field(0).toInt() > 1;
    AItem.Artist = rs->Field(1).toString();
  }
}

void TSynchronizeFilesManager::UpdateFiles(TAdoConnection &ACon)
{
  Log(QStringLiteral("UpdateFiles::Start"));
  Log(QStringLiteral("Total items to check: %1").arg(FPresentCount));
  FlushLog();
  size_t next = 0;
  const bool completed = RunItems(FPresentCount, TReportRate::Every32nd, &ACon, [&](int i) {
    if (next >= FUpdateList.size() || FUpdatePlaces[next] != i)
      return false;
    TSynchronizeItem &item = FUpdateList[next++];
    if (!FForceSync && !item.NeedsUpdate)
      return false;
    Log(QStringLiteral("Perform sync for file"));
    LoadArtists(ACon, item);
    TDetailUpdateOutcome outcome;
    const QString result = FManagement.DBUpdateMP3DetailByFilename(item.Filename, &ACon, nullptr, &outcome);
    if (!result.isEmpty()) {
      // The row keeps what it had; the next run tries again, since its stamp still differs.
      NotUpdated(item.Filename, result);
      return false;
    }
    FAnyChanges = true;
    FResultList.AddItem(item.Filename, soUpdated);
    Log(QStringLiteral("Database updated"));
    CollectAlbumPictures(ACon, item.Filename, outcome.AlbumID, outcome.HasPictures);
    Log(QStringLiteral("AlbumPictures handled"));
    FlushLog();
    FUpdatedList.append(item.Filename);
    if (TTavrinSession::GetInstance()->DetailedLogging()) {
      Log(QStringLiteral("Update File: %1 db-ts: %2, file-ts: %3")
              .arg(item.Filename)
              .arg(item.TimeStamp)
              .arg(TQWJAbstractFile::FileAge(item.Filename)));
      Log(QStringLiteral("Res: ") + result);
    }
    FManagement.AddToAffectedListByID(item.DetailID, item.Artist, item.HasMultipleArtists, &ACon);
    return true;
  });
  if (completed)
    StoreAlbumPictures(ACon);
}

void TSynchronizeFilesManager::CollectAlbumPictures(TAdoConnection &ACon, const QString &AFilename, int AAlbumID,
                                                    bool AHasPictures)
{
  // A row in no album reads as album 0.
  if (AAlbumID <= 0 || (!FAddPicturesFromTags && !FAddPicturesFromFolders))
    return;
  bool hasPicture = false;
  if (FNewAlbumPictureList.AlbumIsInList(AAlbumID, hasPicture))
    return;
  QString storedPicture, albumPath;
  if (auto rs = ACon.Query(QStringLiteral("SELECT AlbumPicturePath, AlbumPath FROM tblAlbums WHERE Album_ID = ?"),
                           {AAlbumID});
      !rs->Eof()) {
    storedPicture = rs->Field(0).toString();
    albumPath = rs->Field(1).toString();
  }
  if (AHasPictures && FAddPicturesFromTags) {
    if (!storedPicture.isEmpty() && QFileInfo::exists(storedPicture)) {
      FNewAlbumPictureList.AddItem(AAlbumID, storedPicture, false, false);
      return;
    }
    QString extracted;
    try {
      TQWJAudioFile file;
      if (file.LoadFromFile(AFilename))
        extracted = file.ExtractOptimalFrontPicture();
    } catch (const Exception &e) {
      Log(QStringLiteral("Picture from tags: %1 %2").arg(e.ClassName(), e.Message()));
    }
    if (!extracted.isEmpty())
      FExtractedPictures.append(extracted);
    FNewAlbumPictureList.AddItem(AAlbumID, extracted, true, true);
    return;
  }
  if (!FAddPicturesFromFolders)
    return;
  if (!storedPicture.isEmpty()) {
    FNewAlbumPictureList.AddItem(AAlbumID, storedPicture, false, false);
    return;
  }
  TRecursiveScan scan;
  if (!albumPath.isEmpty())
    scan.AddDirectories(albumPath, QString::fromLatin1(kPictureMasks));
  // A picture found in the folders is the user's own file: it is stored where it is, never placed (copied
  // or moved) as a picture out of the tags is.
  FNewAlbumPictureList.AddItem(AAlbumID, scan.FileList().value(0), true, false);
}

void TSynchronizeFilesManager::StoreAlbumPictures(TAdoConnection &ACon)
{
  // The caches hear of a picture only once its piece is committed.
  std::vector<std::pair<int, QByteArray>> pending;
  const auto committed = [this, &pending, &ACon] {
    TIntegerList ids;
    for (const auto &[album, jpeg] : pending) {
      TAlbumPictureCacheManager::GetInstance().AddItemFromStream(jpeg, album);
      ids.Add(album);
    }
    pending.clear();
    try {
      if (ids.Count() > 0)
        TAlbumInformationCache::GetInstance().Recache(ids, &ACon);
    } catch (const Exception &e) {
      Log(QStringLiteral("Album information: %1 %2").arg(e.ClassName(), e.Message()));
    }
  };
  RunItems(
      FNewAlbumPictureList.Count(), TReportRate::Never, &ACon,
      [&](int i) {
        const TNewAlbumPictureItem &item = FNewAlbumPictureList.Item(i);
        if (!item.IsNew || item.PictureFilename.isEmpty())
          return false;
        try {
          QString picture = item.PictureFilename;
          bool keepPath = true;
          if (item.FromTags) {
            QString name, artist, folder;
            if (auto rs = ACon.Query(
                    QStringLiteral("SELECT AlbumName, AlbumArtist, AlbumPath FROM tblAlbums WHERE Album_ID = ?"),
                    {item.AlbumID});
                !rs->Eof()) {
              name = rs->Field(0).toString();
              artist = rs->Field(1).toString();
              folder = rs->Field(2).toString();
            }
            // The temporary file is kept as the album's picture path only where the settings placed a copy.
            bool error = false;
            const QString placed = TPictureManager::CopyPictureFromAdd(picture, artist, name, folder, error);
            keepPath = !error && placed != picture;
            picture = placed;
          }
          const QByteArray jpeg =
              NormalisePictureToJpeg(picture, kAlbumPictureBox, FPictureBackground, false, FThumbnailQuality);
          if (jpeg.isEmpty())
            return false;
          if (ACon.Execute(
                  QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath = ?, AlbumPicture = ? WHERE album_id = ?"),
                  {keepPath ? QVariant(picture) : QVariant(), jpeg, item.AlbumID}) > 0)
            pending.emplace_back(item.AlbumID, jpeg);
          return true;
        } catch (const Exception &e) {
          Log(QStringLiteral("Album picture %1: %2 %3").arg(item.AlbumID).arg(e.ClassName(), e.Message()));
          return false;
        }
      },
      committed);
}

void TSynchronizeFilesManager::DropExtractedPictures()
{
  for (const QString &file : std::as_const(FExtractedPictures))
    QFile::remove(file);
  FExtractedPictures.clear();
}

void TSynchronizeFilesManager::LocateNewFiles()
{
  const bool detailed = TTavrinSession::GetInstance()->DetailedLogging();
  if (detailed) {
    Log(QStringLiteral("Directories to process:"));
    Log(FDirectoryList.ToText());
    FlushLog();
  }
  RunItems(int(FFolders.size()), TReportRate::EveryItem, nullptr, [&](int f) {
    const std::vector<TWalkedFile> &found = FWalks[size_t(f)].Files;
    QElapsedTimer ticks;
    ticks.start();
    int percent = -1;
    for (size_t i = 0; i < found.size(); ++i) {
      if (CheckPoint())
        return false;
      if (const int now = int(qint64(i) * 100 / qint64(found.size())); now != percent) {
        percent = now;
        QMutexLocker lock(&FProgressLock);
        FProgress.Percent = now;
      }
      const TWalkedFile &file = found[i];
      if (file.HasRow || FExistingFiles.contains(file.Filename))
        continue;
      if (!IsFaithfulFileName(file.Filename)) {
        Log(QStringLiteral("Found new file: ") + file.Filename + QStringLiteral(" but its name is not valid UTF-8"));
        AddToLog(QStringLiteral("Synchronisation: a file name that is not valid UTF-8 is left out: ") + file.Filename,
                 elError);
        continue;
      }
      // The walk takes no file of 0 bytes.
      TSynchronizeItem item;
      item.Filename = file.Filename;
      item.TimeStamp = file.TimeStamp();
      item.FileSize = file.FileSize;
      item.VolumeID = FDirectoryList.GetItem(f).VolumeID();
      item.Folder = f;
      FNewFilesList.push_back(std::move(item));
      // One file met below two chosen folders is new once.
      FExistingFiles.insert(file.Filename);
      {
        QMutexLocker lock(&FProgressLock);
        FProgress.FoundFiles = int(FNewFilesList.size());
      }
      if (FNewFilesList.size() % 32 == 31)
        Report();
      if (detailed)
        Log(QStringLiteral("Found new file: ") + file.Filename);
    }
    Log(QStringLiteral("Total ticks: %1").arg(ticks.elapsed()));
    return false;
  });
  FWalks.clear();
}

void TSynchronizeFilesManager::MatchMovedFiles(TAdoConnection &ACon)
{
  const bool detailed = TTavrinSession::GetInstance()->DetailedLogging();
  // Each new file is matched once, by its exact name and size.
  QHash<QPair<QString, qint64>, QList<size_t>> candidates;
  for (size_t i = 0; i < FNewFilesList.size(); ++i)
    candidates[{paths::NameOf(FNewFilesList[i].Filename), FNewFilesList[i].FileSize}].append(i);

  RunItems(int(FDeletedList.size()), TReportRate::EveryItem, &ACon, [&](int m) {
    TSynchronizeItem &missing = FDeletedList[size_t(m)];
    // A row below an offline folder waits for its disk.
    if (!FOfflineReasons[missing.Folder].isEmpty())
      return false;
    auto it = candidates.find({paths::NameOf(missing.Filename), missing.FileSize});
    if (it == candidates.end() || it->isEmpty())
      return false;
    TSynchronizeItem &found = FNewFilesList[it->takeFirst()];
    if (detailed) {
      Log(QStringLiteral("Match-item: new: ") + found.Filename + QStringLiteral(" old: ") + missing.Filename);
      FlushLog();
    }
    FResultList.AddItem(missing.Filename, soRemapped);
    try {
      // The row takes the folder and the volume of the place where the file was found.
      ACon.Execute(QStringLiteral("UPDATE tblDetail SET path = ?, volume_id = ? WHERE detail_id = ?"),
                   {paths::FolderOf(found.Filename), found.VolumeID, missing.DetailID});
      FAnyChanges = true;
      FUpdatedList.append(found.Filename);
    } catch (const Exception &e) {
      Log(QStringLiteral("M1 Exception: %1 Msg: %2").arg(e.ClassName(), e.Message()));
      FlushLog();
    }
    if (missing.TimeStamp != found.TimeStamp || FForceSync) {
      try {
        if (detailed)
          Log(QStringLiteral("Update needed"));
        LoadArtists(ACon, missing);
        if (const QString result = FManagement.DBUpdateMP3DetailByFilename(found.Filename, &ACon);
            !result.isEmpty()) {
          NotUpdated(found.Filename, result);
        } else {
          FResultList.AddItem(found.Filename, soUpdated);
          FManagement.AddToAffectedListByID(missing.DetailID, missing.Artist, missing.HasMultipleArtists, &ACon);
        }
      } catch (const Exception &e) {
        Log(QStringLiteral("M2 Exception: %1 Msg: %2").arg(e.ClassName(), e.Message()));
        FlushLog();
      }
    }
    missing.MarkedForDelete = true;
    found.MarkedForDelete = true;
    return true;
  });
  const auto marked = [](const TSynchronizeItem &i) { return i.MarkedForDelete; };
  std::erase_if(FDeletedList, marked);
  std::erase_if(FNewFilesList, marked);
}

void TSynchronizeFilesManager::FindOfflineFolders()
{
  std::vector<int> present = FPresentPerFolder, missing(size_t(FFolders.size()), 0);
  present.resize(size_t(FFolders.size()), 0);
  for (const TSynchronizeItem &item : FDeletedList)
    ++missing[size_t(item.Folder)];
  for (int f = 0; f < FFolders.size(); ++f) {
    QString &reason = FOfflineReasons[f];
    if (reason.isEmpty()) {
      switch (paths::FolderState(FFolders[f])) {
      case paths::TFolderState::fsPresent:
        break;
      case paths::TFolderState::fsGone:
        reason = QStringLiteral("the folder is missing");
        break;
      case paths::TFolderState::fsOffline:
        reason = QStringLiteral("the folder cannot be read, or its disk is not there");
        break;
      }
    }
    if (reason.isEmpty() && missing[size_t(f)] > 0 && present[size_t(f)] == 0)
      reason = QStringLiteral("none of its files is there");
  }
  // A missing file below an empty or unreadable folder is what an unmounted disk leaves behind. The answer
  // depends only on the file's folder.
  QHash<QString, bool> offlineBelow;
  for (const TSynchronizeItem &item : FDeletedList) {
    QString &reason = FOfflineReasons[item.Folder];
    if (!reason.isEmpty())
      continue;
    const QString folder = paths::FolderOf(item.Filename);
    auto it = offlineBelow.find(folder);
    if (it == offlineBelow.end())
      it = offlineBelow.insert(folder, paths::FolderState(item.Filename) == paths::TFolderState::fsOffline);
    if (*it)
      reason = QStringLiteral("%1 is missing below an empty or unreadable folder, as an unmounted disk leaves it")
                   .arg(item.Filename);
  }
  for (int f = 0; f < FFolders.size(); ++f) {
    if (FOfflineReasons[f].isEmpty())
      continue;
    const int kept = missing[size_t(f)];
    const QString text = QStringLiteral("Offline: %1: %2; %3 rows of missing files kept")
                             .arg(FFolders[f], FOfflineReasons[f])
                             .arg(kept);
    FOfflineFolders.append(FFolders[f] + QStringLiteral(": ") + FOfflineReasons[f]);
    Log(text);
    AddToLog(QStringLiteral("Synchronisation: ") + text, elWarning);
  }
}

void TSynchronizeFilesManager::RemoveUnavailableFiles(TAdoConnection &ACon)
{
  const bool completed = RunItems(int(FDeletedList.size()), TReportRate::EveryItem, &ACon, [&](int i) {
    const TSynchronizeItem &item = FDeletedList[size_t(i)];
    if (!FOfflineReasons[item.Folder].isEmpty())
      return false;
    if (TTavrinSession::GetInstance()->DetailedLogging())
      Log(QStringLiteral("Deleting file: ") + item.Filename);
    const QVariant album = ACon.Scalar(QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id = ?"), {item.DetailID});
    if (!album.isNull())
      FAlbumsOfDeleted.insert(album.toInt());
    ACon.Execute(QStringLiteral("DELETE FROM tblDetail WHERE detail_id = ?"), {item.DetailID});
    FAnyChanges = true;
    FResultList.AddItem(item.Filename, soDeleted);
    return true;
  });
  if (!completed)
    return;

  // A volume path goes only when its folder is gone from a disk that is there and no row lies below it.
  const TDatabaseType engine = schema::EngineOf(ACon);
  RunItems(int(FFolders.size()), TReportRate::EveryItem, &ACon, [&](int f) {
    const QString &folder = FFolders[f];
    if (paths::FolderState(folder) != paths::TFolderState::fsGone)
      return false;
    const TSQLCondition below = sqlpaths::FolderAndBelow(engine, QStringLiteral("path"), folder);
    if (ACon.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE ") + below.SQL, below.Values).toInt() > 0)
      return false;
    ACon.Execute(QStringLiteral("DELETE FROM tblVolumePaths WHERE Path = ? OR Path = ?"),
                 {paths::WithTrailingSlash(folder), folder});
    return true;
  });
}

void TSynchronizeFilesManager::ReportAdded()
{
  RunItems(int(FNewFilesList.size()), TReportRate::Never, nullptr, [&](int i) {
    FResultList.AddItem(FNewFilesList[size_t(i)].Filename, soAdded);
    return false;
  });
}

void TSynchronizeFilesManager::run()
{
  const auto step = [this](int ANumber, TSynchronizeFilesStatus AStatus, const QString &ATitle) {
    Log(ATitle);
    SetStep(ANumber, AStatus);
  };
  const auto endStep = [this] {
    Log(QString());
    FlushLog();
  };
  try {
    TAdoConnection con(FConnectParams);
    con.Open();

    step(1, sfsLocatingFiles, QStringLiteral("Step 1 - Find all existing and removed available files"));
    if (!CheckPoint())
      LocateFiles(con);
    endStep();

    step(2, sfsUpdatingFiles, QStringLiteral("Step 2 - Update all files that needs to be updated"));
    if (!CheckPoint())
      UpdateFiles(con);
    endStep();

    step(3, sfsLocatingNewFiles, QStringLiteral("Step 3 - Find new files"));
    if (!CheckPoint())
      LocateNewFiles();
    endStep();

    step(4, sfsLocatingMissingFiles, QStringLiteral("Step 4 - Match new files with removed files"));
    // Offline folders are judged first: the rows of an unmounted disk are not moved onto copies elsewhere.
    if (!CheckPoint()) {
      FindOfflineFolders();
      MatchMovedFiles(con);
    }
    endStep();

    step(5, sfsRemovingUnavailableFiles,
         QStringLiteral("Step 5 - Remove files that no longer exists and are not matched"));
    if (!CheckPoint() && FRemoveUnavailable)
      RemoveUnavailableFiles(con);
    endStep();

    step(6, sfsRemovingUnavailableFiles,
         QStringLiteral("Step 6 - Add all files that should be added to the SynchronizeResult list"));
    if (!CheckPoint())
      ReportAdded();
    endStep();

    step(7, sfsUpdateArtistGenre, QStringLiteral("Step 7 - Update Artist and Genre Table"));
    endStep();
    Report();
    if (!CheckPoint() && FAnyChanges)
      FManagement.UpdateArtistAndGenreTable(&con, nullptr, false);

    step(8, sfsUpdateAlbumInfo, QStringLiteral("Step 8 - Update album related information"));
    endStep();
    Report();
    if (!CheckPoint() && FAnyChanges) {
      TTavrinDataModule::FixMySQLNULLBugs(con);
      Log(QStringLiteral("Album upgrade"));
      FAlbumUpdate.PerformAlbumUpgrade(FUpdatedList, false, &con);
      // The albums that lost tracks would go on counting them.
      for (int album : std::as_const(FAlbumsOfDeleted))
        FManagement.UpdateAlbumSummaryByAlbumID(album, &con);
    }
  } catch (const Exception &e) {
    Log(QStringLiteral("Exception: "));
    Log(QStringLiteral("----------------------------------"));
    Log(QStringLiteral("Class: ") + e.ClassName());
    Log(QStringLiteral("Message: ") + e.Message());
    Log(QString());
    FlushLog();
    AddToLog(QStringLiteral("Synchronisation: %1 %2").arg(e.ClassName(), e.Message()), elError);
  }
  DropExtractedPictures();
  Log(QStringLiteral("Step 9 - Synchronization done"));
  Log(QString());
  FlushLog();
}

} // namespace tavrin
