#pragma once

// Applying the tag caches of audio files: one file (ApplyCachedTags), a list on a worker of its own, a list in
// the calling thread, and the notice that no tag thread runs any more.

#include "foundation/WorkerThread.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagUpdateServices.h"

#include <QMutex>
#include <QObject>
#include <QSet>
#include <QWaitCondition>

#include <memory>

namespace tavrin {

class TToolFileList;

class TThrededTagUpdateManager : public TWorkerThread
{
  Q_OBJECT

public:
  // Writes the caches into AFilename with the writer of its format, after the save check; on success deletes
  // the caches (".ape2" too) and, with ACommand and a database id other than -1, stores the file's new size,
  // time stamp and tags. Empty cache names mean no such cache. AErrorList collects failures; without it they
  // go to the journal and a dump file. False when nothing was written.
  static bool ApplyCachedTags(const QString &AFilename, const QString &AID3v2CacheFile,
                              const QString &AID3v1CacheFile, const QString &ALyrics3CacheFile, qint32 ADatabaseID,
                              bool AUseAPE2AndID3v2, bool AIgnoreReadOnly, ITagDetailUpdater *ACommand,
                              bool ACopyOriginalTags, bool AVerbose, QList<TTagSaveError> *AErrorList,
                              bool AForceClearWAVIntergerTags = false);
  // The same for a job: cache files by name, or the master the caller holds (the direct path, which writes no
  // cache file and so leaves none behind when the save fails). The job's CopyOriginalTags and IgnoreReadOnly
  // stand for the arguments above. AChecked: the save check the caller ran already, which the caller releases
  // (the writer only writes and reports); none: the registered check is asked and released here after the write.
  static bool ApplyTags(const TCacheWriteJob &AJob, qint32 ADatabaseID, bool AUseAPE2AndID3v2,
                        ITagDetailUpdater *ACommand, bool AVerbose, QList<TTagSaveError> *AErrorList,
                        const TSavePossible *AChecked = nullptr);
  // The job ApplyCachedTags writes: the caches by name, the APEv2 one beside the ID3v2 one.
  static TCacheWriteJob CachedJob(const QString &AFilename, const QString &AID3v2CacheFile,
                                  const QString &AID3v1CacheFile, const QString &ALyrics3CacheFile,
                                  bool AIgnoreReadOnly, bool ACopyOriginalTags, bool AForceClearWAVIntergerTags);
  // One file's write as a background run decides it, quietly (no question put to the user): written; held, when
  // something else has the file (the player, a job of the job list, another program's lock), so that it waits
  // for a later turn as a pending job; or failed, with AErrors telling why.
  enum class TApplyOutcome { Written, Held, Failed };
  // A file the player has open is held before any check.
  static TApplyOutcome ApplyOrHold(const TCacheWriteJob &AJob, qint32 ADatabaseID, bool AUseAPE2AndID3v2,
                                   ITagDetailUpdater *ACommand, const QSet<QString> &AHeldByJobs,
                                   QList<TTagSaveError> &AErrors);
  // The decision after a write of AFilename that failed in this thread: held or failed (then AErrors names it,
  // beyond the AErrorsBefore it had before the write). A caller that ran the save check itself releases it first.
  static TApplyOutcome HeldOrFailed(const QString &AFilename, const QSet<QString> &AHeldByJobs,
                                    QList<TTagSaveError> &AErrors, qsizetype AErrorsBefore);
  // The files the job list's other jobs hold; the list is the main thread's, so it is read there.
  static QSet<QString> FilesHeldByJobs();
  // Why the calling thread's last ApplyCachedTags failed: the file could not be opened / a new file could not
  // be created. The thread keeps such a file as a pending job only when something else holds it (the player,
  // another job, a lock of another program); otherwise it is one of the thread's failures.
  static bool LastSaveOpenFailed();
  static bool LastSaveCreateFailed();
  // The dump of a failed save with the current call stack; saved as "tagexception <time>.txt" in the logs
  // folder when ASave.
  static QString DumpCallstack(const QString &AFilename, const QString &AMessage, const QString &AClass, bool ASave);

  // Copies the caller's list when ACopyCacheListEntries; pending subtrack jobs go first.
  TThrededTagUpdateManager(const TToolFileList &ACacheList, bool ACopyCacheListEntries, bool AUseAPE2AndID3v2,
                           bool AIgnoreReadOnly, QObject *AParent = nullptr);
  ~TThrededTagUpdateManager() override;

  QString ActiveFile() const;
  int ActiveIndex() const;
  int MaxItems() const;
  // Read after the thread has ended.
  const QList<TTagSaveError> &ErrorList() const { return FErrorList; }
  bool IsPaused() const;
  // Holds the thread before its next file (never inside one) / lets it go on. Any thread may call them.
  void Pause();
  void Unpause();
  // Clears the session's tag-thread flag and wakes its waiters; the owner calls it when it has read ErrorList.
  void FreeAllocatedData();

Q_SIGNALS:
  // Reported to the owner's thread by queued calls.
  void CreateProgress(int AMaxItems);
  void UpdateProgress(int AActiveIndex, const QString &AActiveFile);
  void DeleteProgress();

protected:
  void run() override;

private:
  // The player's file, one another job of the job list holds, or one another program has locked.
  static bool IsHeldElsewhere(const QString &AFilename, const QSet<QString> &AHeldByJobs);

  std::unique_ptr<TToolFileList> FList;
  QSet<QString> FHeldByJobs;
  bool FUseAPE2AndID3v2;
  bool FIgnoreReadOnly;
  QList<TTagSaveError> FErrorList;
  mutable QMutex FLock;
  QWaitCondition FResumed;
  bool FPaused = false;
  QString FActiveFile;
  int FActiveIndex = -1;
  int FMaxItems = 0;
};

// Applies a list in the calling thread: every item, verbose, no database; the failures are returned.
class TNonThreadedTagManager
{
public:
  static QList<TTagSaveError> ApplyTagsFromFilelist(const TToolFileList &AFileList, bool AProgress);
};

// The session's tag-thread flag with a condition to wait on: set when a tag thread starts, cleared by its
// FreeAllocatedData.
namespace TagThreadState {
void SetRunning(bool ARunning);
bool Running();
// Blocks until no tag thread runs.
void WaitUntilIdle();
} // namespace TagThreadState

// Tells its owner, on the owner's thread, when no tag thread runs any more; it has no thread of its own. Every
// change of the session's tag-thread flag reaches it as a queued call: Looked is emitted each time the flag is
// looked at (a waiting window shows the running thread's progress then), Finished once it is clear. The owner
// shows its waiting window after Start and closes it on Finished, which always comes later (by the queue), also
// when no tag thread runs at all.
class TWaitForTagThread : public QObject
{
  Q_OBJECT

public:
  explicit TWaitForTagThread(QObject *AParent = nullptr);
  ~TWaitForTagThread() override;
  void Start();
  bool IsFinished() const { return FFinished; }

Q_SIGNALS:
  void Looked();
  void Finished();

private:
  friend void TagThreadState::SetRunning(bool);
  void Look();

  bool FStarted = false;
  bool FFinished = false;
};

} // namespace tavrin
