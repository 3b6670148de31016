#pragma once

#include "core/files/FileVolumeList.h"
#include "libraryupdate/SyncWorker.h"
#include "platform/ado/AdoTypes.h"

#include <QObject>

#include <functional>
#include <memory>

namespace tavrin {

class TAlbumDetailUpdateDataModule;
class TManagementDataModule;

// What a synchronisation needs from the layers above: whether another library job runs, the background cache
// thread paused around a run, and the add job that takes the new files.
struct TSyncRunnerServices
{
  std::function<bool()> JobsAreRunning;
  std::function<void()> PauseBackgroundCacheThread;
  std::function<void()> ResumeBackgroundCacheThread;
  std::function<void(const TFileVolumeList &)> AddNewFiles;
};

// One synchronisation run for the action list, in the main thread: refuses while other library jobs run,
// records the job, starts the worker, passes its progress on, stops it on request and, when it has ended,
// hands its new files to the add job.
class TSyncRunner : public QObject
{
  Q_OBJECT

public:
  struct TOptions
  {
    QString FilterList;
    bool RemoveUnavailable = false;
    bool ForceSync = false;
    bool AddPicturesFromTags = false;
    bool AddPicturesFromFolders = false;
    // The run on the set interval: the background cache thread is not paused for it.
    bool Automatic = false;
  };

  TSyncRunner(TManagementDataModule &AManagement, TAlbumDetailUpdateDataModule &AAlbumUpdate,
              TSyncRunnerServices AServices, QObject *AParent = nullptr);
  ~TSyncRunner() override;

  // Starts a run over the folders; false, with nothing started, while another library job (or this one) runs
  // or when there are no folders.
  bool Start(const TFileVolumeList &AFolders, const TAdoConnectParams &AConnection, const TOptions &AOptions);
  bool Running() const { return FWorker != nullptr; }
  // For the owner's question whether to cancel: the worker waits meanwhile.
  void Pause();
  void Resume();
  // Ends the run at the worker's next check point; its open transaction is rolled back.
  void Stop();
  // The worker of the current run (nullptr between runs).
  TSynchronizeFilesManager *Worker() const { return FWorker.get(); }

Q_SIGNALS:
  void ProgressChanged(const TSyncProgress &AProgress);
  // The run has ended (after the new files went to the add job); AStopped when it was told to stop.
  void Finished(bool AStopped, const TSynchronizeResultList &AResults, const QStringList &AOfflineFolders);

private:
  void WorkerEnded();

  TManagementDataModule &FManagement;
  TAlbumDetailUpdateDataModule &FAlbumUpdate;
  TSyncRunnerServices FServices;
  std::unique_ptr<TSynchronizeFilesManager> FWorker;
  bool FStopped = false;
  bool FPausedCache = false;
};

} // namespace tavrin
