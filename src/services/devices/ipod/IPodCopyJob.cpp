#include "services/devices/ipod/IPodCopyJob.h"

#include "core/helpers/QWJClassHelper.h"

namespace tavrin {

TDevSyncIPodCopyWaitThread::TDevSyncIPodCopyWaitThread(TIPodDeviceManager &AManager, TIpodCopyInputs AInputs,
                                                       const TToolFileList &AConversions, bool AEjectAfterSync,
                                                       ITagDetailUpdater *ACommand, QObject *AParent)
    : QObject(AParent), FManager(AManager), FDeviceIndex(AInputs.DeviceIndex), FEjectAfterSync(AEjectAfterSync)
{
  FWorker = std::make_unique<TDevSyncIPodCopyThread>(AManager, std::move(AInputs), AConversions, ACommand);
  FWorker->SetThreadMethod([this] { OnInternalThreadUpdate(); });
  connect(FWorker.get(), &QThread::finished, this, [this] { OnInternalThreadDone(); }, Qt::QueuedConnection);
}

TDevSyncIPodCopyWaitThread::~TDevSyncIPodCopyWaitThread()
{
  FWorker->Cancel();
  FWorker->Unpause();
  FWorker->wait();
  if (FLocked)
    FManager.UnlockDevice(FDeviceIndex);
}

void TDevSyncIPodCopyWaitThread::Start()
{
  FStarted = true;
  FManager.LockDevice(FDeviceIndex);
  FLocked = true;
  FWorker->start();
}

TDeviceCopyProgress TDevSyncIPodCopyWaitThread::ProgressOf(const TIpodCopyProgress &AProgress)
{
  TDeviceCopyProgress progress;
  switch (AProgress.Operation) {
  case dsicoTranscoding: progress.Operation = TDeviceCopyOperation::Transcoding; break;
  case dsicoCopyingFiles: progress.Operation = TDeviceCopyOperation::CopyingFiles; break;
  case dsicoDeletingFiles: progress.Operation = TDeviceCopyOperation::DeletingFiles; break;
  case dsicoCopyingPictures: progress.Operation = TDeviceCopyOperation::CopyingPictures; break;
  case dsicoUpdatingPlaylists: progress.Operation = TDeviceCopyOperation::UpdatingPlaylists; break;
  case dsicoUndefined: break;
  }
  progress.Iterator = AProgress.CurrentItem;
  progress.Items = AProgress.MaxItems;
  progress.Percent = AProgress.Percent;
  progress.ActiveFile = AProgress.ActiveFile;
  return progress;
}

// In the worker.
void TDevSyncIPodCopyWaitThread::OnInternalThreadUpdate()
{
  FRelay.Post(this, [this] {
    if (FFinished)
      return;
    FShown = ProgressOf(FWorker->Progress());
    if (FThreadMethod)
      FThreadMethod();
  });
}

void TDevSyncIPodCopyWaitThread::OnInternalThreadDone()
{
  FWorker->wait();
  FFinished = true;
  FShown = ProgressOf(FWorker->Progress());
  FInfoList = FWorker->InfoList();
  FInformation = FWorker->Summary();
  FSummary = TSyncSummary{FInformation.SynchronizedFiles, FInformation.UpToDateFiles, FInformation.FailedFiles};
  const TIpodCopyInputs &in = FWorker->Inputs();
  try {
    // The write gives the tracks new ids: the library keeps the ones the device now has.
    const QList<ipod::TIpodIdChange> changes = FManager.SaveChanges(FDeviceIndex);
    const QHash<int, QStringList> &stored = FWorker->StoredIDs();
    if (in.StoreID)
      for (const ipod::TIpodIdChange &change : changes)
        for (const QString &file : stored.value(change.OldID))
          in.StoreID(in.DevSerial, file, change.NewID);
  } catch (const Exception &e) {
    FInfoList.append(TMTPInfoItem{mtpitError, e.Message()});
  }
  FManager.UnlockDevice(FDeviceIndex);
  FLocked = false;
  if (FEjectAfterSync)
    FManager.EjectDevice(FDeviceIndex);
  if (FOnDone)
    FOnDone();
}

} // namespace tavrin
