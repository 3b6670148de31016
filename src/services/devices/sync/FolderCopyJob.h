#pragma once

// The folder copy as a device copy job: it runs the copy thread and relays its progress to the thread that made
// it, the latest report on one queued call at a time, so a busy window never holds the copy up.

#include "FolderCopyThread.h"
#include "RelayedCopyJob.h"

namespace tavrin {

class TDevSyncFolderCopyWaitThread : public TRelayedCopyJob<TDevSyncFolderCopyThread>
{
public:
  // The plan is copied; ACommand (may be none) stores carried tags into library rows.
  TDevSyncFolderCopyWaitThread(const TFolderSyncPlan &APlan, const QString &ADevicePath, const TEncodeParams &AParams,
                               ITagDetailUpdater *ACommand, QObject *AParent = nullptr);

  TDeviceCopyKind Kind() const override { return TDeviceCopyKind::Folder; }

  static TDeviceCopyProgress ProgressOf(const TFolderCopyProgress &AProgress);

private:
  TDeviceCopyProgress ShownProgress() const override { return ProgressOf(FWorker->Progress()); }
  void TakeResults() override;
};

} // namespace tavrin
