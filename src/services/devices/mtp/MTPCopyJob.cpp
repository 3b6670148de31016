/*
 * Runs a copy thread on a session this object owns and turns the thread's reports into state that
 * can be read on the owner's side. Updates start in the worker and are relayed to this object's
 * thread, which stores the shown progress and calls the caller's method. The end arrives there
 * too, as a queued signal; the worker's messages and counts are then taken over and the done
 * handler runs last, so it finds them complete.
 */
#include "MTPCopyJob.h"

namespace tavrin {

// The worker keeps a reference to the session, so FSession has to be declared, and thus
// initialised, before FWorker.
TMTPCopyWaitThread::TMTPCopyWaitThread(std::unique_ptr<mtp::TMTPDeviceSession> ASession, QList<TMTPFolderItem> AFileList,
                                       bool ADeleteFolders, QList<TMTPFolderItem> ADeviceFolders,
                                       QStringList APreserveRootFolders, QString ARootID, QList<TMTPFolderItem> APictures,
                                       QObject *AParent)
    : QObject(AParent), FSession(std::move(ASession)),
      FWorker(std::make_unique<TMTPCopyThread>(*FSession, std::move(AFileList), ADeleteFolders, std::move(ADeviceFolders),
                                               std::move(APreserveRootFolders), std::move(ARootID), std::move(APictures)))
{
  Connect();
}

TMTPCopyWaitThread::TMTPCopyWaitThread(std::unique_ptr<mtp::TMTPDeviceSession> ASession, QList<TMTPFolderItem> AFileList,
                                       QObject *AParent)
    : QObject(AParent), FSession(std::move(ASession)),
      FWorker(std::make_unique<TMTPCopyThread>(*FSession, std::move(AFileList)))
{
  Connect();
}

void TMTPCopyWaitThread::Connect()
{
  FWorker->SetThreadMethod([this] { OnInternalThreadUpdate(); });
  // QThread emits finished in the worker, so the queued connection is what brings the end to this
  // object's thread.
  connect(FWorker.get(), &QThread::finished, this, [this] { OnInternalThreadDone(); }, Qt::QueuedConnection);
}

TMTPCopyWaitThread::~TMTPCopyWaitThread()
{
  // Cancel comes before Unpause so that a paused run wakes up cancelled and sends no further file.
  // The worker has to be gone before the session it refers to is released.
  FWorker->Cancel();
  FWorker->Unpause();
  FWorker->wait();
  FWorker.reset();
  FSession->Release();
}

void TMTPCopyWaitThread::Start()
{
  FStarted = true;
  FWorker->start();
}

TDeviceCopyProgress TMTPCopyWaitThread::ProgressOf(const TMTPCopyProgress &AProgress)
{
  TDeviceCopyProgress progress;
  switch (AProgress.Operation) {
  case mtpoTranscoding: progress.Operation = TDeviceCopyOperation::Transcoding; break;
  case mtpoCopying: progress.Operation = TDeviceCopyOperation::CopyingFiles; break;
  case mtpoCopyingPictures: progress.Operation = TDeviceCopyOperation::CopyingPictures; break;
  case mtpoDeletingFolders: progress.Operation = TDeviceCopyOperation::DeletingFolders; break;
  case mtpoUndefined: break;
  }
  progress.Iterator = AProgress.CurrentIndex;
  progress.Items = AProgress.TotalFiles;
  // 512 of 2048 bytes gives 51200 / 2048 = 25. MaxValue is 0 until the first byte report of a
  // file, hence the test.
  progress.Percent = AProgress.MaxValue ? int(AProgress.CurrentValue * 100 / AProgress.MaxValue) : 0;
  progress.ActiveFile = AProgress.CurrentFileName;
  return progress;
}

// In the worker.
void TMTPCopyWaitThread::OnInternalThreadUpdate()
{
  FRelay.Post(this, [this] {
    // An update queued before the end can run after it and would replace the final state.
    if (FFinished)
      return;
    // A stage without files (no pictures, nothing to copy) shows nothing.
    const TMTPCopyProgress progress = FWorker->Progress();
    if (progress.TotalFiles <= 0)
      return;
    FCurrentItemStatus = QStringLiteral("Copying file %1 of %2").arg(progress.CurrentFile).arg(progress.TotalFiles);
    FShown = ProgressOf(progress);
    if (FThreadMethod)
      FThreadMethod();
  });
}

void TMTPCopyWaitThread::OnInternalThreadDone()
{
  // Messages and summary have no lock in the worker, so they are read only after it has ended.
  FWorker->wait();
  FFinished = true;
  // The player is free for others as soon as the copy is over.
  FSession->Release();
  FShown = ProgressOf(FWorker->Progress());
  FInfoList = FWorker->InformationMessages();
  FSummary = FWorker->Summary();
  if (FOnDone)
    FOnDone();
}

} // namespace tavrin
