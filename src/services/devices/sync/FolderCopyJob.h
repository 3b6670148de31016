#pragma once

// The folder copy as a device copy job: it runs the copy thread and relays its progress to the thread that made
// it, the latest report on one queued call at a time, so a busy window never holds the copy up.

#include "FolderCopyThread.h"

#include "core/global/DeviceCopyJob.h"

#include <QObject>

#include <memory>

namespace tavrin {

class TDevSyncFolderCopyWaitThread : public QObject, public IDeviceCopyJob
{
public:
  // The plan is copied; ACommand (may be none) stores carried tags into library rows.
  TDevSyncFolderCopyWaitThread(const TFolderSyncPlan &APlan, const QString &ADevicePath, const TEncodeParams &AParams,
                               ITagDetailUpdater *ACommand, QObject *AParent = nullptr);
  // Stops a copy still running and waits for it.
  ~TDevSyncFolderCopyWaitThread() override;

  TDeviceCopyKind Kind() const override { return TDeviceCopyKind::Folder; }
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

  TDevSyncFolderCopyThread &Worker() { return *FWorker; }

  static TDeviceCopyProgress ProgressOf(const TFolderCopyProgress &AProgress);

private:
  void OnInternalThreadUpdate();
  void OnInternalThreadDone();

  std::unique_ptr<TDevSyncFolderCopyThread> FWorker;
  std::function<void()> FThreadMethod, FOnDone;
  TCoalescedRelay FRelay;
  TDeviceCopyProgress FShown;
  QList<TMTPInfoItem> FInfoList;
  TSyncSummary FSummary;
  bool FStarted = false, FFinished = false;
};

} // namespace tavrin
