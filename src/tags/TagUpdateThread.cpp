// The tag-update worker, the list applier of the calling thread, and the notice that no tag thread runs.
#include "tags/ThrededTagUpdateManager.h"

#include "foundation/JobList.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/TagSessionValues.h"
#include "tags/ToolFileList.h"
#include "tags/TagSettings.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tavrin {

namespace {

struct TThreadState
{
  QMutex Lock;
  QWaitCondition Changed;
  // Told of every change, by a queued call to its own thread.
  QList<TWaitForTagThread *> Waiters;
};

TThreadState &ThreadState()
{
  static TThreadState state;
  return state;
}

// The folder the list's caches live in (the program's temporary folder unless the list was given another).
QString CacheFolderOf(const TToolFileList &AList)
{
  if (AList.Count() > 0)
    return QFileInfo(AList.GetID3v2CacheFilename(0)).path();
  return TagSettings::TempPath();
}

// Why a file that something else may have held was not written after all, when the writer said nothing.
QString NotWrittenReason(const QString &AFilename, bool ACreateFailed)
{
  const QByteArray path = QFile::encodeName(AFilename);
  if (::access(path.constData(), F_OK) != 0)
    return QStringLiteral("The file is not there any more");
  if (ACreateFailed)
    return QStringLiteral("No new file can be made in its folder %1").arg(QFileInfo(AFilename).path());
  if (::access(path.constData(), R_OK | W_OK) != 0)
    return QStringLiteral("The file cannot be opened for writing: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
  return QStringLiteral("The file was not written");
}

} // namespace

namespace TagThreadState {

void SetRunning(bool ARunning)
{
  QMutexLocker lock(&ThreadState().Lock);
  TagSessionValues().SetTagThreadRunning(ARunning);
  ThreadState().Changed.wakeAll();
  // A waiter deleted before its call is delivered drops the call with it; one deleted before this point has left
  // the list (under the lock).
  for (TWaitForTagThread *waiter : std::as_const(ThreadState().Waiters))
    InvokeQueued(waiter, [waiter] { waiter->Look(); });
}

bool Running() { return TagSessionValues().TagThreadRunning(); }

void WaitUntilIdle()
{
  QMutexLocker lock(&ThreadState().Lock);
  while (TagSessionValues().TagThreadRunning())
    ThreadState().Changed.wait(&ThreadState().Lock);
}

} // namespace TagThreadState

TWaitForTagThread::TWaitForTagThread(QObject *AParent) : QObject(AParent) {}

TWaitForTagThread::~TWaitForTagThread()
{
  QMutexLocker lock(&ThreadState().Lock);
  ThreadState().Waiters.removeAll(this);
}

void TWaitForTagThread::Start()
{
  if (FStarted)
    return;
  FStarted = true;
  QMutexLocker lock(&ThreadState().Lock);
  ThreadState().Waiters.append(this);
  // The first look comes by the queue too, so that Finished follows the owner's showing its window.
  InvokeQueued(this, [this] { Look(); });
}

void TWaitForTagThread::Look()
{
  if (FFinished)
    return;
  Q_EMIT Looked();
  if (TagThreadState::Running())
    return;
  FFinished = true;
  {
    QMutexLocker lock(&ThreadState().Lock);
    ThreadState().Waiters.removeAll(this);
  }
  Q_EMIT Finished();
}

TThrededTagUpdateManager::TThrededTagUpdateManager(const TToolFileList &ACacheList, bool ACopyCacheListEntries,
                                                   bool AUseAPE2AndID3v2, bool AIgnoreReadOnly, QObject *AParent)
    : TWorkerThread(AParent), FList(std::make_unique<TToolFileList>(CacheFolderOf(ACacheList))),
      FUseAPE2AndID3v2(AUseAPE2AndID3v2),
      FIgnoreReadOnly(AIgnoreReadOnly)
{
  if (ACopyCacheListEntries)
    FList->CopyFrom(ACacheList, false);
  // Pending subtrack jobs go first: their caches name the file's master without the ".ID32".
  TJobList &jobs = TJobList::GetInstance();
  for (int i = 0; i < jobs.Count();) {
    const TJobItem &job = jobs.GetItem(i);
    if (job.JobType() != jtPendingSubtrack) {
      ++i;
      continue;
    }
    QString cache = QFileInfo(job.CacheFilename()).fileName();
    cache.replace(QStringLiteral(".ID32"), QString());
    FList->InsertItem(QString(), job.Filename(), cache, -1, true, true, true, 0);
    jobs.DeleteItem(i);
    i = 0;
  }
  FHeldByJobs = FilesHeldByJobs();
}

QSet<QString> TThrededTagUpdateManager::FilesHeldByJobs()
{
  QSet<QString> held;
  const TJobList &jobs = TJobList::GetInstance();
  for (int i = 0; i < jobs.Count(); ++i)
    if (jobs.GetItem(i).JobType() != jtTagging && !jobs.GetItem(i).Filename().isEmpty())
      held.insert(jobs.GetItem(i).Filename());
  return held;
}

bool TThrededTagUpdateManager::IsHeldElsewhere(const QString &AFilename, const QSet<QString> &AHeldByJobs)
{
  if (TagUpdateServices::PlayerActiveFile() == AFilename || AHeldByJobs.contains(AFilename))
    return true;
  // A lock of another program counts only on a file we may read and write: one we may not never frees itself.
  return ::access(QFile::encodeName(AFilename).constData(), R_OK | W_OK) == 0 &&
         TQWJClassHelperBase::IsFileInUse(AFilename);
}

TThrededTagUpdateManager::TApplyOutcome
TThrededTagUpdateManager::ApplyOrHold(const TCacheWriteJob &AJob, qint32 ADatabaseID, bool AUseAPE2AndID3v2,
                                      ITagDetailUpdater *ACommand, const QSet<QString> &AHeldByJobs,
                                      QList<TTagSaveError> &AErrors)
{
  const QString &file = AJob.Filename;
  if (TagUpdateServices::PlayerActiveFile() == file)
    return TApplyOutcome::Held;
  const qsizetype errorsBefore = AErrors.size();
  try {
    if (ApplyTags(AJob, ADatabaseID, AUseAPE2AndID3v2, ACommand, false, &AErrors))
      return TApplyOutcome::Written;
  } catch (const std::exception &e) {
    // Whatever escapes a file stops neither the caller nor its other files.
    TTagSaveError error;
    error.ExceptionMessage = QString::fromUtf8(e.what());
    error.ExceptionFile = file;
    AErrors << error;
    return TApplyOutcome::Failed;
  }
  return HeldOrFailed(file, AHeldByJobs, AErrors, errorsBefore);
}

TThrededTagUpdateManager::TApplyOutcome TThrededTagUpdateManager::HeldOrFailed(const QString &AFilename,
                                                                               const QSet<QString> &AHeldByJobs,
                                                                               QList<TTagSaveError> &AErrors,
                                                                               qsizetype AErrorsBefore)
{
  // Only a file that something else holds waits for a later turn, and is no error then. One that is gone, that
  // we may not open, or whose folder takes no new file would wait for ever unseen: it is named with the other
  // failures.
  const bool unopened = LastSaveCreateFailed() || LastSaveOpenFailed();
  if ((unopened || AErrors.size() == AErrorsBefore) && IsHeldElsewhere(AFilename, AHeldByJobs)) {
    AErrors.resize(AErrorsBefore);
    return TApplyOutcome::Held;
  }
  if (AErrors.size() == AErrorsBefore) {
    TTagSaveError error;
    error.ExceptionMessage = NotWrittenReason(AFilename, LastSaveCreateFailed());
    error.ExceptionFile = AFilename;
    AErrors << error;
  }
  return TApplyOutcome::Failed;
}

TThrededTagUpdateManager::~TThrededTagUpdateManager() { wait(); }

QString TThrededTagUpdateManager::ActiveFile() const
{
  QMutexLocker lock(&FLock);
  return FActiveFile;
}

int TThrededTagUpdateManager::ActiveIndex() const
{
  QMutexLocker lock(&FLock);
  return FActiveIndex;
}

int TThrededTagUpdateManager::MaxItems() const
{
  QMutexLocker lock(&FLock);
  return FMaxItems;
}

bool TThrededTagUpdateManager::IsPaused() const
{
  QMutexLocker lock(&FLock);
  return FPaused;
}

void TThrededTagUpdateManager::Pause()
{
  QMutexLocker lock(&FLock);
  FPaused = true;
}

void TThrededTagUpdateManager::Unpause()
{
  QMutexLocker lock(&FLock);
  FPaused = false;
  FResumed.wakeAll();
}

void TThrededTagUpdateManager::FreeAllocatedData() { TagThreadState::SetRunning(false); }

void TThrededTagUpdateManager::run()
{
  // The thread's own connection, made and used here only.
  const std::unique_ptr<ITagDetailUpdater> command = TagUpdateServices::CreateDetailUpdater();
  const int count = FList->Count();
  {
    QMutexLocker lock(&FLock);
    FMaxItems = count;
  }
  Q_EMIT CreateProgress(count);
  for (int i = 0; i < count; ++i) {
    const QString file = FList->GetFilename(i);
    {
      QMutexLocker lock(&FLock);
      while (FPaused)
        FResumed.wait(&FLock);
      FActiveIndex = i;
      FActiveFile = file;
    }
    if (FList->GetExists(i)) {
      const TCacheWriteJob job =
          CachedJob(file, FList->GetID3v2CacheFilename(i), FList->GetID3v1CacheFilename(i),
                    FList->GetLyrics3CacheFilename(i), FIgnoreReadOnly, FList->GetCopyOriginalContents(i),
                    FList->GetItem(i).ForceClearWAVIntergerTags);
      const bool pending = ApplyOrHold(job, FList->GetDatabaseID(i), FUseAPE2AndID3v2, command.get(), FHeldByJobs,
                                       FErrorList) == TApplyOutcome::Held;
      if (pending) {
        TPendingTagJob waiting;
        waiting.Filename = file;
        waiting.DatabaseID = FList->GetDatabaseID(i);
        waiting.CopyOriginalContents = FList->GetCopyOriginalContents(i);
        waiting.CacheName = FList->GetCacheName(i);
        waiting.Lyrics3CacheFile = FList->GetLyrics3CacheFilename(i);
        waiting.ID3v1CacheFile = FList->GetID3v1CacheFilename(i);
        waiting.ID3v2CacheFile = FList->GetID3v2CacheFilename(i);
        TagUpdateServices::PendingJobs()->AddApplyTagJob(waiting);
      }
    }
    Q_EMIT UpdateProgress(i, file);
  }
  Q_EMIT DeleteProgress();
  TagSessionValues().SetDeletingBPM(false);
}

QList<TTagSaveError> TNonThreadedTagManager::ApplyTagsFromFilelist(const TToolFileList &AFileList, bool AProgress)
{
  const TTagSessionValues &session = TagSessionValues();
  const bool ignoreReadOnly = session.IgnoreReadOnly();
  const bool useAPE2 = session.UseAPE2AndID3v1();
  const std::shared_ptr<ITagProgress> progress = AProgress ? TagUpdateServices::Progress() : nullptr;
  if (progress)
    progress->Show(AFileList.Count());
  QList<TTagSaveError> errors;
  for (int i = 0; i < AFileList.Count(); ++i) {
    if (progress)
      progress->Step(AFileList.GetFilename(i));
    TThrededTagUpdateManager::ApplyCachedTags(AFileList.GetFilename(i), AFileList.GetID3v2CacheFilename(i),
                                              AFileList.GetID3v1CacheFilename(i), AFileList.GetLyrics3CacheFilename(i),
                                              AFileList.GetDatabaseID(i), useAPE2, ignoreReadOnly, nullptr,
                                              AFileList.GetCopyOriginalContents(i), true, &errors,
                                              AFileList.GetItem(i).ForceClearWAVIntergerTags);
  }
  if (progress)
    progress->Close();
  return errors;
}

} // namespace tavrin
