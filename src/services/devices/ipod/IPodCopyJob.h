#pragma once

// The iPod copy as a device copy job: the device locked for the run, the copy thread started, its progress relayed
// to the thread that made the job (the latest report on one queued call at a time), and at the end the database
// written to the device (the ids that write renumbers followed into the library), the device unlocked and, when
// asked, ejected.

#include "services/devices/ipod/IPodCopyThread.h"

#include <QObject>

#include <memory>

namespace tavrin {

class TDevSyncIPodCopyWaitThread : public QObject, public IDeviceCopyJob
{
public:
  TDevSyncIPodCopyWaitThread(TIPodDeviceManager &AManager, TIpodCopyInputs AInputs, const TToolFileList &AConversions,
                             bool AEjectAfterSync, ITagDetailUpdater *ACommand, QObject *AParent = nullptr);
  // Stops a copy still running and waits for it.
  ~TDevSyncIPodCopyWaitThread() override;

  TDeviceCopyKind Kind() const override { return TDeviceCopyKind::IPod; }
  void SetThreadMethod(std::function<void()> AMethod) override { FThreadMethod = std::move(AMethod); }
  void SetOnDone(std::function<void()> AHandler) override { FOnDone = std::move(AHandler); }
  void Start() override;
  void Pause() override { FWorker->Pause(); }
  void Resume() override { FWorker->Unpause(); }
  void Cancel() override { FWorker->Cancel(); }
  bool Cancelled() const override { return FWorker->Cancelled(); }
  bool Running() const override { return FStarted && !FFinished; }
  TDeviceCopyProgress Progress() const override { return FShown; }
  QList<TMTPInfoItem> InfoList() const override { return FInfoList; }
  TSyncSummary Summary() const override { return FSummary; }

  TDevSyncIPodCopyThread &Worker() { return *FWorker; }
  const TIpodInformationSummary &InformationSummary() const { return FInformation; }
  bool EjectAfterSync() const { return FEjectAfterSync; }

  static TDeviceCopyProgress ProgressOf(const TIpodCopyProgress &AProgress);

private:
  void OnInternalThreadUpdate();
  void OnInternalThreadDone();

  TIPodDeviceManager &FManager;
  std::unique_ptr<TDevSyncIPodCopyThread> FWorker;
  int FDeviceIndex = 0;
  bool FEjectAfterSync = false;
  std::function<void()> FThreadMethod, FOnDone;
  TCoalescedRelay FRelay;
  TDeviceCopyProgress FShown;
  QList<TMTPInfoItem> FInfoList;
  TSyncSummary FSummary;
  TIpodInformationSummary FInformation;
  bool FStarted = false, FFinished = false, FLocked = false;
};

} // namespace tavrin
