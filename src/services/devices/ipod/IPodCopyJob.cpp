/*
 * Runs a TDevSyncIPodCopyThread as a device copy job and frames it with the device's own steps.
 * BeforeStart locks the device; TakeResults fetches the worker's list and summary, saves the
 * device's changes, ends the sync, unlocks and, when asked, ejects. FLocked records whether the
 * lock is still held, so that it is released once, by TakeResults or by the destructor.
 */
#include "services/devices/ipod/IPodCopyJob.h"

namespace tavrin {

// AInputs has been moved into the worker by the time the members are set, so the device index is
// read back from FWorker.
TDevSyncIPodCopyWaitThread::TDevSyncIPodCopyWaitThread(TIPodDeviceManager &AManager, TIpodCopyInputs AInputs,
                                                       const TToolFileList &AConversions, bool AEjectAfterSync,
                                                       ITagDetailUpdater *ACommand, QObject *AParent)
    : TRelayedCopyJob(std::make_unique<TDevSyncIPodCopyThread>(AManager, std::move(AInputs), AConversions, ACommand),
                      AParent),
      FManager(AManager), FDeviceIndex(FWorker->Inputs().DeviceIndex), FEjectAfterSync(AEjectAfterSync)
{
}

TDevSyncIPodCopyWaitThread::~TDevSyncIPodCopyWaitThread()
{
  // The worker uses the device until it ends, so it is stopped before the lock is given up.
  StopWorker();
  if (FLocked)
    FManager.UnlockDevice(FDeviceIndex);
}

void TDevSyncIPodCopyWaitThread::BeforeStart()
{
  FManager.LockDevice(FDeviceIndex);
  FLocked = true;
}

TDeviceCopyProgress TDevSyncIPodCopyWaitThread::ProgressOf(const TIpodCopyProgress &AProgress)
{
  TDeviceCopyOperation operation = TDeviceCopyOperation::Undefined;
  switch (AProgress.Operation) {
  case dsicoTranscoding:
    operation = TDeviceCopyOperation::Transcoding;
    break;
  case dsicoCopyingFiles:
    operation = TDeviceCopyOperation::CopyingFiles;
    break;
  case dsicoDeletingFiles:
    operation = TDeviceCopyOperation::DeletingFiles;
    break;
  case dsicoCopyingPictures:
    operation = TDeviceCopyOperation::CopyingPictures;
    break;
  case dsicoUpdatingPlaylists:
    operation = TDeviceCopyOperation::UpdatingPlaylists;
    break;
  case dsicoUndefined:
    break;
  }
  return DeviceCopyProgress(operation, AProgress.CurrentItem, AProgress.MaxItems, AProgress.Percent,
                            AProgress.ActiveFile);
}

void TDevSyncIPodCopyWaitThread::TakeResults()
{
  FInfoList = FWorker->InfoList();
  FInformation = FWorker->Summary();
  FSummary = TSyncSummary{FInformation.SynchronizedFiles, FInformation.UpToDateFiles, FInformation.FailedFiles};
  // The write gives the tracks new ids: the manager's id follower has the library keep the ones the device now has.
  try {
    // Saving and ending the sync each catch their own exception and turn it into a line of the
    // list, so that a failure here still reaches the unlock.
    FManager.SaveChanges(FDeviceIndex);
  } catch (const Exception &e) {
    FInfoList.append(TMTPInfoItem{mtpitError, e.Message()});
  }
  // The device leaves its sync screen however the run ended.
  try {
    FManager.EndSync(FDeviceIndex);
  } catch (const Exception &e) {
    FInfoList.append(TMTPInfoItem{mtpitError, e.Message()});
  }
  FManager.UnlockDevice(FDeviceIndex);
  FLocked = false;
  // A run the user cancelled leaves the device attached.
  if (FEjectAfterSync && !Cancelled())
    FManager.EjectDevice(FDeviceIndex);
}

} // namespace tavrin
