#pragma once

// The iPod copy as a device copy job: the device locked for the run, the copy thread started, its progress relayed
// to the thread that made the job (the latest report on one queued call at a time), and at the end the database
// written to the device (the ids that write renumbers followed into the library), the device unlocked and, when
// asked and the run was not cancelled, ejected.

#include "services/devices/ipod/IPodCopyThread.h"
#include "services/devices/sync/RelayedCopyJob.h"

namespace tavrin {

class TDevSyncIPodCopyWaitThread : public TRelayedCopyJob<TDevSyncIPodCopyThread>
{
public:
  TDevSyncIPodCopyWaitThread(TIPodDeviceManager &AManager, TIpodCopyInputs AInputs, const TToolFileList &AConversions,
                             bool AEjectAfterSync, ITagDetailUpdater *ACommand, QObject *AParent = nullptr);
  // Stops a copy still running, waits for it and unlocks the device.
  ~TDevSyncIPodCopyWaitThread() override;

  TDeviceCopyKind Kind() const override { return TDeviceCopyKind::IPod; }
  const TIpodInformationSummary &InformationSummary() const { return FInformation; }
  bool EjectAfterSync() const { return FEjectAfterSync; }

  static TDeviceCopyProgress ProgressOf(const TIpodCopyProgress &AProgress);

private:
  TDeviceCopyProgress ShownProgress() const override { return ProgressOf(FWorker->Progress()); }
  void BeforeStart() override;
  void TakeResults() override;

  TIPodDeviceManager &FManager;
  int FDeviceIndex = 0;
  bool FEjectAfterSync = false;
  TIpodInformationSummary FInformation;
  bool FLocked = false;
};

} // namespace tavrin
