#pragma once

// The add-files job: a worker thread that brings a list of audio files (or of items described by tag caches
// and property records) into the collection database over a connection of its own, and the wrapper that runs
// it for owners that only want to hear when it is done.
//
// Both live in the thread that creates them (the main thread) and report through Qt signals, which reach the
// main thread queued: no worker waits on the main thread. Pause, Unpause and Terminate only ask and return.

#include "core/files/FileVolumeList.h"
#include "core/global/Z9DataTypes.h"
#include "platform/ado/AdoTypes.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace tavrin {

class TManagementDataModule;
class TAddFilesWorker;
class TFunctionThread;

// The worker's current phase.
enum TAddFilesStatus {
  afsUndefined,
  afsAddingFiles,
  afsAlbumHandling,
  afsLocatingPictures,
  afsAddingPictures,
  afsUpdateAlbums,
  afsUpdateStructure,
  afsCommiting
};

// Where the items come from.
enum TAddToDBMode {
  damUndefined,
  damFiles,
  damCustomCDA,
  damCustomItems,
  damItunesImport,
  damWMPImport,
  damKVXImport
};

// The progress values of one report: while adding files the index of the current file in the whole list, the
// end index of its chunk, the same index again and the number of files; in the album phases the position and
// the number of albums.
struct TAddFilesProgress
{
  TAddFilesStatus Status = afsUndefined;
  int Iterator = 0;
  int IteratorMax = 0;
  int TotalIterator = 0;
  int TotalFiles = 0;
};

// One file that could not be added: its name and the failure line written for it.
struct TAddFilesFailure
{
  QString Filename;
  QString Line;
};

class TAddFilesManager : public QObject
{
  Q_OBJECT

public:
  // Copies the list and the found pictures (one path per entry) and makes sure the database can be reached:
  // a failure to connect raises (EAdoError) and no thread runs. The worker opens its own connection in its
  // thread. AManagement writes the rows (nullptr: the global one).
  TAddFilesManager(const TFileVolumeList &AFileList, const TAdoConnectParams &AConnection, bool AChunkMode,
                   const QString &AExcludeList, const QStringList &AFoundPictures,
                   TManagementDataModule *AManagement = nullptr, QObject *AParent = nullptr);
  // The same without the check in the creating thread: the worker connects first in its own thread, and a
  // failure to connect ends it at once with StartError set.
  struct TConnectInWorker {};
  TAddFilesManager(TConnectInWorker, const TFileVolumeList &AFileList, const TAdoConnectParams &AConnection,
                   bool AChunkMode, const QString &AExcludeList, const QStringList &AFoundPictures,
                   TManagementDataModule *AManagement = nullptr, QObject *AParent = nullptr);
  // Asks a running worker to end and waits for it.
  ~TAddFilesManager() override;
  TAddFilesManager(const TAddFilesManager &) = delete;
  TAddFilesManager &operator=(const TAddFilesManager &) = delete;

  // --- Set before Start --------------------------------------------------------------------------------------
  TAddToDBMode AddMode() const { return FAddMode; }
  void SetAddMode(TAddToDBMode AValue) { FAddMode = AValue; }
  const QString &CDID() const { return FCDID; }
  void SetCDID(const QString &AValue) { FCDID = AValue; }
  // Item n belongs to file n of the list (the modes with helper data).
  const std::vector<TAddCustomHelperItemClass> &HelperList() const { return FHelperList; }
  void SetHelperList(std::vector<TAddCustomHelperItemClass> AValue) { FHelperList = std::move(AValue); }
  bool LookupPicturesInTags() const { return FLookupPicturesInTags; }
  void SetLookupPicturesInTags(bool AValue) { FLookupPicturesInTags = AValue; }
  // Threads that read files ahead of the writer (0: one per core, at most 8).
  void SetReaderThreads(int AValue) { FReaderThreads = AValue; }
  // The background of album pictures that do not fill their square (default: the window colour, read when the
  // job is made; a job made outside the main thread is given it).
  void SetPictureBackground(const QColor &AValue) { FBackground = AValue; }
  // Where the add log and the failure file go (default: the program's logs folder).
  void SetLogsFolder(const QString &AValue) { FLogsFolder = AValue; }

  // --- Life cycle ------------------------------------------------------------------------------------------------
  // Starts the worker thread; a worker is started once.
  void Start();
  // Takes effect at the next file, chunk or album; the readers stop too.
  void Pause();
  void Unpause();
  bool IsPaused() const { return FIsPaused.load(); }
  // Asks the worker to end after its current step; returns at once. Before Start it keeps the worker from
  // doing anything.
  void Terminate();
  bool IsTerminating() const { return FTerminated.load(); }
  bool IsRunning() const;
  // Blocks until the worker thread has ended (not for the main thread while the job runs: use Finished).
  void Wait();
  // After the end: waits for the thread and lets go of what the job holds; the session's NoErrorDialogs is
  // cleared.
  void FreeAllocatedData();

  // --- What the job reports ------------------------------------------------------------------------------------
  // The values of the last report.
  TAddFilesProgress Progress() const;
  TAddFilesStatus AddFilesStatus() const { return Progress().Status; }
  int Iterator() const { return Progress().Iterator; }
  int IteratorMax() const { return Progress().IteratorMax; }
  int TotalIterator() const { return Progress().TotalIterator; }
  int TotalFiles() const { return Progress().TotalFiles; }
  // After the end: the files that failed and the file they were saved to ("add-fail-..."; empty when none).
  bool AnyFailingFiles() const;
  QList<TAddFilesFailure> Failures() const;
  QString FailingFilename() const;
  // After the end: the add log file (written only with detailed logging), empty when none was written.
  QString LogFilename() const;
  // Track rows written by this job.
  int FilesAdded() const { return FFilesAdded.load(); }
  // After the end of a worker that connects in its own thread: why it could not reach the database (empty
  // when it could).
  QString StartError() const;
  // After the end: why the job stopped before it had written every file (a full disc, a database server gone),
  // empty when nothing stopped it; the files not written are among the failures.
  QString JobError() const;

Q_SIGNALS:
  // Reported in the worker thread, received queued in the owner's thread.
  void ProgressChanged(const tavrin::TAddFilesProgress &AProgress);
  // The worker has ended (completed or terminated).
  void Finished();

private:
  friend class TAddFilesWorker;
  TAddFilesManager(bool AConnectNow, const TFileVolumeList &AFileList, const TAdoConnectParams &AConnection,
                   bool AChunkMode, const QString &AExcludeList, const QStringList &AFoundPictures,
                   TManagementDataModule *AManagement, QObject *AParent);
  void Report(const TAddFilesProgress &AProgress);
  // Blocks while paused; false when the worker is asked to end.
  bool WaitWhilePaused();
  void Run();
  // The first cause that stopped the job is kept.
  void SetJobError(const QString &ACause);

  TFileVolumeList FFileList;
  TAdoConnectParams FConnectionParams;
  bool FChunkMode;
  QString FExcludeList;
  QStringList FFoundPictures;
  TManagementDataModule *FManagement;
  TAddToDBMode FAddMode = damFiles;
  QString FCDID;
  std::vector<TAddCustomHelperItemClass> FHelperList;
  bool FLookupPicturesInTags = false;
  int FReaderThreads = 0;
  QString FLogsFolder;
  // Of the album pictures, taken in the creating thread.
  QColor FBackground{Qt::white};
  int FThumbnailQuality = 100;

  // The pause gate: the worker and its readers wait on it.
  mutable std::mutex FGateLock;
  std::condition_variable FGate;
  std::atomic<bool> FIsPaused{false};
  std::atomic<bool> FTerminated{false};

  mutable std::mutex FStateLock;
  TAddFilesProgress FProgress;
  QList<TAddFilesFailure> FFailures;
  QString FFailingFilename;
  QString FLogFilename;
  std::atomic<int> FFilesAdded{0};
  bool FConnectInWorker = false;
  QString FStartError;
  QString FJobError;

  std::unique_ptr<TFunctionThread> FThread;  // running Run
  std::atomic<bool> FRunning{false};
  bool FStarted = false;
};

// Runs the worker for owners that show a small progress window: the worker connects in its own thread (the
// owner's thread never waits for the database), a cancel before the start keeps it from doing anything, and its
// progress and end reach the owner's thread by queued signals. No thread of its own: the name is the old one.
class TAddFilesWaitThread : public QObject
{
  Q_OBJECT

public:
  TAddFilesWaitThread(const TFileVolumeList &AFileList, const TAdoConnectParams &AConnection, TAddToDBMode AAddMode,
                      const std::vector<TAddCustomHelperItemClass> &AHelperList, const QString &AExcludeList,
                      const QStringList &AFoundPictures, const QString &ACDID,
                      TManagementDataModule *AManagement = nullptr, QObject *AParent = nullptr);
  ~TAddFilesWaitThread() override;

  void Start();
  // Asks the worker to end (or, when it does not exist yet, keeps it from starting) and returns.
  void CancelThread();
  // Blocks until the job has ended (tests, and owners that are not the main thread).
  void Wait();

  bool Cancelled() const { return FCancelled.load(); }
  TAddToDBMode AddMode() const { return FAddMode; }
  // The values of the last report that reached the main thread.
  const TAddFilesProgress &Progress() const { return FProgress; }
  TAddFilesStatus AddFilesStatus() const { return FProgress.Status; }
  int Iterator() const { return FProgress.Iterator; }
  int IteratorMax() const { return FProgress.IteratorMax; }
  int TotalIterator() const { return FProgress.TotalIterator; }
  int TotalFiles() const { return FProgress.TotalFiles; }
  // After Done: what the worker left behind.
  bool AnyFailingFiles() const { return !FFailingFilename.isEmpty(); }
  const QString &FailingFilename() const { return FFailingFilename; }
  // A failure to reach the database (the worker was never made); empty otherwise.
  const QString &StartError() const { return FStartError; }
  // Why the job stopped before it had written every file (TAddFilesManager::JobError); empty otherwise.
  const QString &JobError() const { return FJobError; }
  // Track rows the job wrote.
  int FilesAdded() const { return FFilesAdded; }

Q_SIGNALS:
  void ProgressChanged(const tavrin::TAddFilesProgress &AProgress);
  // The worker has ended and been released; received in the main thread.
  void Done();

private:
  void WorkerEnded();

  TAddToDBMode FAddMode;
  std::unique_ptr<TAddFilesManager> FWorker;  // made with the job, released at its end
  std::atomic<bool> FCancelled{false};
  TAddFilesProgress FProgress;
  QString FFailingFilename;
  QString FStartError;
  QString FJobError;
  int FFilesAdded = 0;
};

} // namespace tavrin

Q_DECLARE_METATYPE(tavrin::TAddFilesProgress)
