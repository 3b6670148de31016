/*
 * Drives one worker thread at a time, with FWorker doubling as the running flag: Start sets it and
 * WorkerEnded clears it. Stop only asks the worker to end, so the results, the resumed cache
 * thread and the new files all wait for WorkerEnded, reached by the queued finished signal or
 * directly from the destructor.
 */
#include "libraryupdate/SyncRunner.h"

#include "foundation/JobList.h"

namespace tavrin {

TSyncRunner::TSyncRunner(TManagementDataModule &AManagement, TAlbumDetailUpdateDataModule &AAlbumUpdate,
                         TSyncRunnerServices AServices, QObject *AParent)
  : QObject(AParent), FManagement(AManagement), FAlbumUpdate(AAlbumUpdate), FServices(std::move(AServices))
{
}

TSyncRunner::~TSyncRunner()
{
  if (FWorker) {
    FWorker->Stop();
    FWorker->wait();
    // The queued finished signal can no longer be delivered to this object, so the closing work is
    // called directly; wait() has made isFinished() true, which it requires.
    WorkerEnded();
  }
}

bool TSyncRunner::Start(const TFileVolumeList &AFolders, const TAdoConnectParams &AConnection,
                        const TOptions &AOptions)
{
  if (FWorker || AFolders.Count() == 0 || (FServices.JobsAreRunning && FServices.JobsAreRunning()))
    return false;
  // Remembers whether this run did the pausing, since WorkerEnded resumes the cache thread only
  // then.
  FPausedCache = !AOptions.Automatic && FServices.PauseBackgroundCacheThread;
  if (FPausedCache)
    FServices.PauseBackgroundCacheThread();
  FStopped = false;
  FWorker = std::make_unique<TSynchronizeFilesManager>(AFolders, AConnection, AOptions.FilterList,
                                                       AOptions.AddPicturesFromTags, AOptions.AddPicturesFromFolders,
                                                       FManagement, FAlbumUpdate);
  FWorker->SetRemoveUnavailable(AOptions.RemoveUnavailable);
  FWorker->SetForceSync(AOptions.ForceSync);
  connect(FWorker.get(), &TSynchronizeFilesManager::ProgressChanged, this, &TSyncRunner::ProgressChanged,
          Qt::QueuedConnection);
  connect(FWorker.get(), &QThread::finished, this, &TSyncRunner::WorkerEnded, Qt::QueuedConnection);
  TJobList::GetInstance().AddJobItem(jtSynchronizing, QString(), QString());
  FWorker->start();
  return true;
}

void TSyncRunner::Pause()
{
  if (FWorker)
    FWorker->Pause();
}

void TSyncRunner::Resume()
{
  if (FWorker)
    FWorker->Unpause();
}

void TSyncRunner::Stop()
{
  if (!FWorker)
    return;
  FStopped = true;
  FWorker->Stop();
}

void TSyncRunner::WorkerEnded()
{
  if (!FWorker || !FWorker->isFinished())
    return;
  // Moved out first, so that FWorker no longer blocks a Start made from the callbacks below; the
  // local keeps the worker's result lists alive until Finished has been emitted.
  const std::unique_ptr<TSynchronizeFilesManager> worker = std::move(FWorker);
  TFileVolumeList newFiles;
  worker->GetNewFilesList(newFiles);
  worker->FreeAllocatedData();
  TJobList::GetInstance().RemoveJob(jtSynchronizing, QString());
  if (FPausedCache && FServices.ResumeBackgroundCacheThread)
    FServices.ResumeBackgroundCacheThread();
  FPausedCache = false;
  // A cancelled run starts no add job of its own.
  if (!FStopped && newFiles.Count() > 0 && FServices.AddNewFiles)
    FServices.AddNewFiles(newFiles);
  Q_EMIT Finished(FStopped, worker->ResultList(), worker->OfflineFolders());
}

} // namespace tavrin
