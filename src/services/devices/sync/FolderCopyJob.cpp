#include "FolderCopyJob.h"

namespace tavrin {

TDevSyncFolderCopyWaitThread::TDevSyncFolderCopyWaitThread(const TFolderSyncPlan &APlan, const QString &ADevicePath,
                                                           const TEncodeParams &AParams, ITagDetailUpdater *ACommand,
                                                           QObject *AParent)
    : QObject(AParent), FWorker(std::make_unique<TDevSyncFolderCopyThread>(APlan, ADevicePath, AParams, ACommand))
{
  FWorker->SetThreadMethod([this] { OnInternalThreadUpdate(); });
  connect(FWorker.get(), &QThread::finished, this, [this] { OnInternalThreadDone(); }, Qt::QueuedConnection);
}

TDevSyncFolderCopyWaitThread::~TDevSyncFolderCopyWaitThread()
{
  FWorker->Cancel();
  FWorker->Unpause();
  FWorker->wait();
}

void TDevSyncFolderCopyWaitThread::Start()
{
  FStarted = true;
  FWorker->start();
}

TDeviceCopyProgress TDevSyncFolderCopyWaitThread::ProgressOf(const TFolderCopyProgress &AProgress)
{
  TDeviceCopyProgress progress;
  switch (AProgress.Operation) {
  case dsfoTranscoding: progress.Operation = TDeviceCopyOperation::Transcoding; break;
  case dsfoCopyingFiles: progress.Operation = TDeviceCopyOperation::CopyingFiles; break;
  case dsfoCopyingPictures: progress.Operation = TDeviceCopyOperation::CopyingPictures; break;
  case dsfoUndefined: break;
  }
  progress.Iterator = AProgress.CurrentItem;
  progress.Items = AProgress.MaxItems;
  progress.Percent = AProgress.Percent;
  progress.ActiveFile = AProgress.ActiveFile;
  return progress;
}

// In the worker.
void TDevSyncFolderCopyWaitThread::OnInternalThreadUpdate()
{
  FRelay.Post(this, [this] {
    if (FFinished)
      return;
    FShown = ProgressOf(FWorker->Progress());
    if (FThreadMethod)
      FThreadMethod();
  });
}

void TDevSyncFolderCopyWaitThread::OnInternalThreadDone()
{
  FWorker->wait();
  FFinished = true;
  FShown = ProgressOf(FWorker->Progress());
  FInfoList = FWorker->InfoList();
  FSummary = FWorker->Summary();
  if (FOnDone)
    FOnDone();
}

} // namespace tavrin
