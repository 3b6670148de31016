/*
 * Runs a folder copy through the general copy job: it creates the worker thread for the plan,
 * translates the worker's progress into the form shared by device copies, and takes over its
 * information list and summary.
 */
#include "FolderCopyJob.h"

namespace tavrin {

TDevSyncFolderCopyWaitThread::TDevSyncFolderCopyWaitThread(const TFolderSyncPlan &APlan, const QString &ADevicePath,
                                                           const TEncodeParams &AParams, ITagDetailUpdater *ACommand,
                                                           QObject *AParent)
    : TRelayedCopyJob(std::make_unique<TDevSyncFolderCopyThread>(APlan, ADevicePath, AParams, ACommand), AParent)
{
}

TDeviceCopyProgress TDevSyncFolderCopyWaitThread::ProgressOf(const TFolderCopyProgress &AProgress)
{
  TDeviceCopyOperation operation = TDeviceCopyOperation::Undefined;
  // There is no default label, so a compiler can warn when a new operation is not mapped; an
  // unmapped value is reported as Undefined.
  switch (AProgress.Operation) {
  case dsfoTranscoding:
    operation = TDeviceCopyOperation::Transcoding;
    break;
  case dsfoCopyingFiles:
    operation = TDeviceCopyOperation::CopyingFiles;
    break;
  case dsfoCopyingPictures:
    operation = TDeviceCopyOperation::CopyingPictures;
    break;
  case dsfoUndefined:
    break;
  }
  return DeviceCopyProgress(operation, AProgress.CurrentItem, AProgress.MaxItems, AProgress.Percent,
                            AProgress.ActiveFile);
}

void TDevSyncFolderCopyWaitThread::TakeResults()
{
  FInfoList = FWorker->InfoList();
  FSummary = FWorker->Summary();
}

} // namespace tavrin
