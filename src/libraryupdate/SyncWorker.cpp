#include "libraryupdate/SyncWorker.h"

#include "core/Journal.h"
#include "core/Paths.h"
#include "core/TavrinSession.h"
#include "core/Z9Global.h"
#include "database/DatabaseSchema.h"
#include "database/SQLPaths.h"
#include "database/TavrinDataModule.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"
#include "tags/QWJAbstractFile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

// Pieces of work commit when they reach this many items or this age, so that the main thread can write
// between them.
constexpr int kPieceItems = 200;
constexpr qint64 kPieceMilliseconds = 1000;

// A transaction cut into bounded pieces. A stop rolls back the open piece; an exception leaves it to the
// destructor, which rolls it back.
class TBoundedTransaction
{
public:
  explicit TBoundedTransaction(TAdoConnection &ACon) : FCon(ACon)
  {
    FCon.BeginTrans();
    FAge.start();
  }
  ~TBoundedTransaction()
  {
    if (FCon.InTransaction()) {
      try {
        FCon.RollbackTrans();
      } catch (...) {
      }
    }
  }
  TBoundedTransaction(const TBoundedTransaction &) = delete;
  TBoundedTransaction &operator=(const TBoundedTransaction &) = delete;
  // After each item.
  void Tick()
  {
    if (++FItems < kPieceItems && FAge.elapsed() < kPieceMilliseconds)
      return;
    FCon.CommitTrans();
    FCon.BeginTrans();
    FItems = 0;
    FAge.restart();
  }
  void Finish(bool AStopped)
  {
    if (!FCon.InTransaction())
      return;
    if (AStopped)
      FCon.RollbackTrans();
    else
      FCon.CommitTrans();
  }

private:
  TAdoConnection &FCon;
  QElapsedTimer FAge;
  int FItems = 0;
};

struct TStat
{
  bool Exists = false;
  int Error = 0;  // errno when the file could not be looked at
  qint64 Size = 0;
  quint32 Stamp = 0;
  bool IsDir = false;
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
  s.IsDir = S_ISDIR(st.st_mode);
  return s;
}

// A missing file is one the file system says is not there; any other failure means it cannot be seen.
bool IsMissingError(int AError) { return AError == ENOENT || AError == ENOTDIR; }

bool FolderIsEmpty(const QString &AFolder)
{
  DIR *dir = ::opendir(QFile::encodeName(AFolder).constData());
  if (!dir)
    return true;
  bool empty = true;
  while (const dirent *entry = ::readdir(dir)) {
    if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0) {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  return empty;
}

// The nearest folder above the path that exists.
QString NearestExistingFolder(QString APath)
{
  while (APath != QStringLiteral("/") && !APath.isEmpty()) {
    APath = paths::FolderOf(paths::WithoutTrailingSlash(APath));
    const TStat s = StatFile(APath);
    if (s.Exists && s.IsDir)
      return APath;
  }
  return QStringLiteral("/");
}

// Whether a name survives the round trip through the file system's encoding: a name that is not valid UTF-8
// would never be found again under the text it is stored as.
bool IsValidName(const QString &AFilename)
{
  return !AFilename.contains(QChar::ReplacementCharacter) &&
         QFile::decodeName(QFile::encodeName(AFilename)) == AFilename;
}

// The lower-case extensions of a ";"-separated mask list ("*.MP3;*.FLAC;"); "*" for "*.*".
QSet<QString> MaskExtensions(const QString &AFilterList)
{
  QSet<QString> extensions;
  for (const QString &mask : AFilterList.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (mask.startsWith(QStringLiteral("*.")))
      extensions.insert(mask.mid(2).toLower());
  return extensions;
}

// The files of the masks in the folder and below it: regular files, links followed, each real folder entered
// once, hidden folders left out.
void WalkFolder(const QString &AFolder, const QSet<QString> &AExtensions, QSet<QPair<dev_t, ino_t>> &ASeen,
                QStringList &AFiles)
{
  const QByteArray encoded = QFile::encodeName(AFolder);
  struct stat own;
  if (::stat(encoded.constData(), &own) != 0 || ASeen.contains({own.st_dev, own.st_ino}))
    return;
  ASeen.insert({own.st_dev, own.st_ino});
  DIR *dir = ::opendir(encoded.constData());
  if (!dir)
    return;
  QStringList folders;
  while (const dirent *entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.')
      continue;
    const QString name = QFile::decodeName(entry->d_name);
    const QString path = paths::Join(AFolder, name);
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN || type == DT_LNK) {
      struct stat st;
      if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        continue;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
      folders.append(path);
    } else if (type == DT_REG) {
      const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
      if (AExtensions.contains(QStringLiteral("*")) || (dot > 0 && AExtensions.contains(name.mid(dot + 1).toLower())))
        AFiles.append(path);
    }
  }
  ::closedir(dir);
  for (const QString &folder : std::as_const(folders))
    WalkFolder(folder, AExtensions, ASeen, AFiles);
}

} // namespace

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
  : QThread(AParent), FConnectParams(AConnection), FFilterList(AFilterList),
    FAddPicturesFromTags(AAddPicturesFromTags), FAddPicturesFromFolders(AAddPicturesFromFolders),
    FManagement(AManagement), FAlbumUpdate(AAlbumUpdate)
{
  qRegisterMetaType<TSyncProgress>();
  FDirectoryList.CopyFrom(ADirectoryList);
  for (int i = 0; i < FDirectoryList.Count(); ++i)
    FFolders.append(paths::WithoutTrailingSlash(FDirectoryList.GetItem(i).Filename()));
  FOfflineReasons = QStringList(FFolders.size(), QString());
  FManagement.ClearAffectedArtistList();
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
  FLogFilename = (Glo() ? Glo()->GetLogsFolder() : QDir::tempPath() + QLatin1Char('/')) + QStringLiteral("synk-log-") +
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
}

void TSynchronizeFilesManager::Unpause()
{
  QMutexLocker lock(&FPauseLock);
  FPaused = false;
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

bool TSynchronizeFilesManager::FolderReadable(const QString &AFolder, int *AError)
{
  const TStat s = StatFile(AFolder);
  int error = s.Error;
  if (s.Exists && !s.IsDir)
    error = ENOTDIR;
  else if (s.Exists && ::access(QFile::encodeName(AFolder).constData(), R_OK | X_OK) != 0)
    error = errno;
  if (AError)
    *AError = error;
  return error == 0;
}

void TSynchronizeFilesManager::LocateFiles(TAdoConnection &ACon)
{
  const TDatabaseType engine = schema::EngineOf(ACon);
  QSet<int> seen;
  SetLoop(0, int(FFolders.size()));
  for (int f = 0; f < FFolders.size(); ++f) {
    if (CheckPoint())
      return;
    SetLoop(f + 1, int(FFolders.size()));
    Report();
    const QString &folder = FFolders[f];
    Log(QStringLiteral("AddAllFilesFromPath: ") + folder);
    const TSQLCondition inFolder = sqlpaths::FolderAndBelow(engine, QStringLiteral("path"), folder);
    for (auto rs = ACon.Query(QStringLiteral("SELECT filename, file_timestamp, Volume_ID, filesize, path, detail_id, "
                                             "TotalArtists, Artist FROM tblDetail WHERE ") +
                                  inFolder.SQL,
                              inFolder.Values);
         !rs->Eof(); rs->MoveNext()) {
      if (CheckPoint())
        return;
      if (rs->Field(0).isNull() || rs->Field(4).isNull())
        continue;
      TSynchronizeItem item;
      item.DetailID = rs->Field(5).toInt();
      if (seen.contains(item.DetailID))
        continue;
      seen.insert(item.DetailID);
      item.Filename = paths::Join(rs->Field(4).toString(), rs->Field(0).toString());
      item.TimeStamp = quint32(rs->Field(1).toLongLong());
      item.VolumeID = rs->Field(2).toInt();
      item.FileSize = rs->Field(3).toLongLong();
      item.HasMultipleArtists = rs->Field(6).toInt() > 1;
      item.Artist = rs->Field(7).toString();
      item.Folder = f;
      FExistingFiles.insert(item.Filename);
      const TStat s = StatFile(item.Filename);
      if (s.Exists) {
        // A file replaced by an older copy has an older stamp: any difference of stamp or size counts.
        item.NeedsUpdate = item.TimeStamp != s.Stamp || item.FileSize != s.Size;
        FUpdateList.push_back(std::move(item));
      } else if (IsMissingError(s.Error)) {
        FDeletedList.push_back(std::move(item));
      } else if (FOfflineReasons[f].isEmpty()) {
        FOfflineReasons[f] = QStringLiteral("%1 cannot be looked at (%2)")
                                 .arg(item.Filename, QString::fromLocal8Bit(strerror(s.Error)));
      }
    }
  }
  Log(QStringLiteral("Step 1 completed"));
}

void TSynchronizeFilesManager::UpdateFiles(TAdoConnection &ACon)
{
  Log(QStringLiteral("UpdateFiles::Start"));
  Log(QStringLiteral("Total items to check: %1").arg(FUpdateList.size()));
  FlushLog();
  TBoundedTransaction transaction(ACon);
  const int count = int(FUpdateList.size());
  SetLoop(0, count);
  bool stopped = false;
  for (int i = 0; i < count; ++i) {
    if ((stopped = CheckPoint()))
      break;
    SetLoop(i + 1, count);
    if (i + 1 == 1 || (i + 1) % 32 == 31)
      Report();
    const TSynchronizeItem &item = FUpdateList[size_t(i)];
    if (!FForceSync && !item.NeedsUpdate)
      continue;
    Log(QStringLiteral("Perform sync for file"));
    FAnyChanges = true;
    FResultList.AddItem(item.Filename, soUpdated);
    TDetailUpdateOutcome outcome;
    const QString result = FManagement.DBUpdateMP3DetailByFilename(item.Filename, &ACon, nullptr, &outcome);
    Log(QStringLiteral("Database updated"));
    FUpdatedList.append(item.Filename);
    if (TTavrinSession::GetInstance()->DetailedLogging()) {
      Log(QStringLiteral("Update File: %1 db-ts: %2, file-ts: %3")
              .arg(item.Filename)
              .arg(item.TimeStamp)
              .arg(TQWJAbstractFile::FileAge(item.Filename)));
      Log(QStringLiteral("Res: ") + result);
    }
    FManagement.AddToAffectedListByID(item.DetailID, item.Artist, item.HasMultipleArtists, &ACon);
    transaction.Tick();
  }
  transaction.Finish(stopped || CheckPoint());
}

void TSynchronizeFilesManager::LocateNewFiles()
{
  const bool detailed = TTavrinSession::GetInstance()->DetailedLogging();
  if (detailed) {
    Log(QStringLiteral("Directories to process:"));
    Log(FDirectoryList.ToText());
    FlushLog();
  }
  SetLoop(0, int(FFolders.size()));
  for (int f = 0; f < FFolders.size(); ++f) {
    if (CheckPoint())
      return;
    SetLoop(f + 1, int(FFolders.size()));
    Report();
    QStringList found;
    QSet<QPair<dev_t, ino_t>> seen;
    WalkFolder(FFolders[f], MaskExtensions(FFilterList), seen, found);
    QElapsedTimer ticks;
    ticks.start();
    for (qsizetype i = 0; i < found.size(); ++i) {
      if (CheckPoint())
        return;
      {
        QMutexLocker lock(&FProgressLock);
        FProgress.Percent = int(i * 100 / found.size());
      }
      const QString &file = found[i];
      if (FExistingFiles.contains(file))
        continue;
      if (!IsValidName(file)) {
        Log(QStringLiteral("Found new file: ") + file + QStringLiteral(" but its name is not valid UTF-8"));
        AddToLog(QStringLiteral("Synchronisation: a file name that is not valid UTF-8 is left out: ") + file, elError);
        continue;
      }
      const TStat s = StatFile(file);
      if (!s.Exists || s.Size == 0) {
        if (detailed)
          Log(QStringLiteral("Found new file: ") + file + QStringLiteral(" but excluded because of path length"));
        continue;
      }
      TSynchronizeItem item;
      item.Filename = file;
      item.TimeStamp = s.Stamp;
      item.FileSize = s.Size;
      item.VolumeID = FDirectoryList.GetItem(f).VolumeID();
      item.Folder = f;
      FNewFilesList.push_back(std::move(item));
      // One file met below two chosen folders is new once.
      FExistingFiles.insert(file);
      {
        QMutexLocker lock(&FProgressLock);
        FProgress.FoundFiles = int(FNewFilesList.size());
      }
      if (FNewFilesList.size() % 32 == 31)
        Report();
      if (detailed)
        Log(QStringLiteral("Found new file: ") + file);
    }
    Log(QStringLiteral("Total ticks: %1").arg(ticks.elapsed()));
  }
}

void TSynchronizeFilesManager::MatchMovedFiles(TAdoConnection &ACon)
{
  const bool detailed = TTavrinSession::GetInstance()->DetailedLogging();
  // Each new file is matched once, by its exact name and size.
  QHash<QPair<QString, qint64>, QList<size_t>> candidates;
  for (size_t i = 0; i < FNewFilesList.size(); ++i)
    candidates[{paths::NameOf(FNewFilesList[i].Filename), FNewFilesList[i].FileSize}].append(i);

  TBoundedTransaction transaction(ACon);
  const int count = int(FDeletedList.size());
  SetLoop(0, count);
  bool stopped = false;
  for (int m = 0; m < count; ++m) {
    if ((stopped = CheckPoint()))
      break;
    SetLoop(m + 1, count);
    Report();
    TSynchronizeItem &missing = FDeletedList[size_t(m)];
    auto it = candidates.find({paths::NameOf(missing.Filename), missing.FileSize});
    if (it == candidates.end() || it->isEmpty())
      continue;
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
        FResultList.AddItem(found.Filename, soUpdated);
        FManagement.DBUpdateMP3DetailByFilename(found.Filename, &ACon);
        FManagement.AddToAffectedListByID(missing.DetailID, missing.Artist, missing.HasMultipleArtists, &ACon);
      } catch (const Exception &e) {
        Log(QStringLiteral("M2 Exception: %1 Msg: %2").arg(e.ClassName(), e.Message()));
        FlushLog();
      }
    }
    missing.MarkedForDelete = true;
    found.MarkedForDelete = true;
    transaction.Tick();
  }
  transaction.Finish(stopped || CheckPoint());
  const auto marked = [](const TSynchronizeItem &i) { return i.MarkedForDelete; };
  std::erase_if(FDeletedList, marked);
  std::erase_if(FNewFilesList, marked);
}

void TSynchronizeFilesManager::FindOfflineFolders()
{
  std::vector<int> present(size_t(FFolders.size()), 0), missing(size_t(FFolders.size()), 0);
  for (const TSynchronizeItem &item : FUpdateList)
    ++present[size_t(item.Folder)];
  for (const TSynchronizeItem &item : FDeletedList)
    ++missing[size_t(item.Folder)];
  QHash<QString, bool> emptyAbove;
  for (int f = 0; f < FFolders.size(); ++f) {
    QString &reason = FOfflineReasons[f];
    int error = 0;
    if (reason.isEmpty() && !FolderReadable(FFolders[f], &error))
      reason = QStringLiteral("the folder is missing or cannot be read (%1)").arg(QString::fromLocal8Bit(strerror(error)));
    if (reason.isEmpty() && missing[size_t(f)] > 0 && present[size_t(f)] == 0)
      reason = QStringLiteral("none of its files is there");
  }
  // An empty folder above a missing file is what an unmounted disk leaves behind.
  for (const TSynchronizeItem &item : FDeletedList) {
    QString &reason = FOfflineReasons[item.Folder];
    if (!reason.isEmpty())
      continue;
    const QString above = NearestExistingFolder(item.Filename);
    auto it = emptyAbove.find(above);
    if (it == emptyAbove.end())
      it = emptyAbove.insert(above, FolderIsEmpty(above));
    if (*it)
      reason = QStringLiteral("%1 is empty, as an unmounted disk leaves it").arg(above);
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
  bool stopped = false;
  {
    TBoundedTransaction transaction(ACon);
    const int count = int(FDeletedList.size());
    SetLoop(0, count);
    for (int i = 0; i < count; ++i) {
      if ((stopped = CheckPoint()))
        break;
      SetLoop(i + 1, count);
      Report();
      const TSynchronizeItem &item = FDeletedList[size_t(i)];
      if (!FOfflineReasons[item.Folder].isEmpty())
        continue;
      if (TTavrinSession::GetInstance()->DetailedLogging())
        Log(QStringLiteral("Deleting file: ") + item.Filename);
      ACon.Execute(QStringLiteral("DELETE FROM tblDetail WHERE detail_id = ?"), {item.DetailID});
      FAnyChanges = true;
      FResultList.AddItem(item.Filename, soDeleted);
      transaction.Tick();
    }
    transaction.Finish(stopped || CheckPoint());
  }
  if (stopped || CheckPoint())
    return;

  // A volume path goes only when its folder is gone from a disk that is there and no row lies below it.
  const TDatabaseType engine = schema::EngineOf(ACon);
  TBoundedTransaction transaction(ACon);
  for (int f = 0; f < FFolders.size(); ++f) {
    if ((stopped = CheckPoint()))
      break;
    Report();
    const QString &folder = FFolders[f];
    const TStat s = StatFile(folder);
    if (s.Exists || !IsMissingError(s.Error) || FolderIsEmpty(NearestExistingFolder(folder)))
      continue;
    const TSQLCondition below = sqlpaths::FolderAndBelow(engine, QStringLiteral("path"), folder);
    if (ACon.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE ") + below.SQL, below.Values).toInt() > 0)
      continue;
    ACon.Execute(QStringLiteral("DELETE FROM tblVolumePaths WHERE Path = ? OR Path = ?"),
                 {paths::WithTrailingSlash(folder), folder});
    transaction.Tick();
  }
  transaction.Finish(stopped || CheckPoint());
}

void TSynchronizeFilesManager::ReportAdded()
{
  for (const TSynchronizeItem &item : FNewFilesList) {
    if (CheckPoint())
      return;
    FResultList.AddItem(item.Filename, soAdded);
  }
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
    if (!CheckPoint())
      MatchMovedFiles(con);
    endStep();

    step(5, sfsRemovingUnavailableFiles,
         QStringLiteral("Step 5 - Remove files that no longer exists and are not matched"));
    if (!CheckPoint() && FRemoveUnavailable) {
      FindOfflineFolders();
      RemoveUnavailableFiles(con);
    }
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
  Log(QStringLiteral("Step 9 - Synchronization done"));
  Log(QString());
  FlushLog();
}

} // namespace tavrin
