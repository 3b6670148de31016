#pragma once

// The portable-player copy as a device copy job: it owns the player's session for the copy, runs the copy
// thread, relays its progress to the thread that made the job (the latest report on one queued call at a time)
// and releases the session when the copy ends, however it ends.

#include "MTPCopyThread.h"

#include "core/global/DeviceCopyJob.h"

#include <QObject>

#include <memory>

namespace tavrin {

class TMTPCopyWaitThread : public QObject, public IDeviceCopyJob
{
public:
  // A synchronisation's copy (the copy thread's arguments).
  TMTPCopyWaitThread(std::unique_ptr<mtp::TMTPDeviceSession> ASession, QList<TMTPFolderItem> AFileList,
                     bool ADeleteFolders, QList<TMTPFolderItem> ADeviceFolders, QStringList APreserveRootFolders,
                     QString ARootID, QList<TMTPFolderItem> APictures, QObject *AParent = nullptr);
  // A plain copy of a file list.
  TMTPCopyWaitThread(std::unique_ptr<mtp::TMTPDeviceSession> ASession, QList<TMTPFolderItem> AFileList,
                     QObject *AParent = nullptr);
  // Stops a copy still running, waits for it and releases the session.
  ~TMTPCopyWaitThread() override;

  // The copy thread, for its settings before the start.
  TMTPCopyThread &Worker() { return *FWorker; }

  TDeviceCopyKind Kind() const override { return TDeviceCopyKind::MTP; }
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
  // "Copying file 2 of 5" while a stage with files runs.
  QString CurrentItemStatus() const { return FCurrentItemStatus; }

  static TDeviceCopyProgress ProgressOf(const TMTPCopyProgress &AProgress);

private:
  void Connect();
  void OnInternalThreadUpdate();
  void OnInternalThreadDone();

  std::unique_ptr<mtp::TMTPDeviceSession> FSession;
  std::unique_ptr<TMTPCopyThread> FWorker;
  std::function<void()> FThreadMethod, FOnDone;
  TCoalescedRelay FRelay;
  TDeviceCopyProgress FShown;
  QString FCurrentItemStatus;
  QList<TMTPInfoItem> FInfoList;
  TSyncSummary FSummary;
  bool FStarted = false, FFinished = false;
};

} // namespace tavrin
