/*
 * Walks a list of folders in a worker thread and reports to the owner through queued calls, so
 * both callbacks run in the owner's thread. Start may be followed by Cancel, which just sets a
 * flag and requests interruption; the end is still announced through the thread's finished signal,
 * where the results of a cancelled walk are emptied.
 */
#include "playlists/nowplaying/NowPlayingFolderScan.h"

#include "foundation/WorkerThread.h"
#include "libraryupdate/RecursiveScan.h"

#include <QPointer>

namespace tavrin {

TNowPlayingFolderScan::TNowPlayingFolderScan(const QStringList &AFolders, const QString &AFilter, QObject *AParent)
    : QObject(AParent), FFolders(AFolders), FFilter(AFilter)
{
}

TNowPlayingFolderScan::~TNowPlayingFolderScan()
{
  // The worker uses this object's members, so they must outlive it.
  if (FThread) {
    FThread->requestInterruption();
    FThread->wait();
  }
}

void TNowPlayingFolderScan::Start(std::function<void(int)> AProgress, std::function<void()> ADone)
{
  FProgress = std::move(AProgress);
  FDone = std::move(ADone);
  // One slot per folder is made before the thread starts, so the worker assigns by index without
  // resizing, and folders not reached keep an empty list.
  FFiles.assign(size_t(FFolders.size()), QStringList());
  FRunning = true;
  // The worker writes only FFiles, which the owner reads after wait().
  FThread = std::make_unique<TFunctionThread>([this] {
    int found = 0;
    QThread *self = QThread::currentThread();
    for (qsizetype i = 0; i < FFolders.size() && !self->isInterruptionRequested(); ++i) {
      TRecursiveScan scan;
      // Runs in the worker. The count is copied into the queued call because found goes on
      // changing.
      scan.SetOnFileCollected([this, &found](const QString &, qint64, qint64) {
        // The first file and every 64th after it.
        if (found++ % 64 == 0)
          InvokeQueued(this, [this, count = found] {
            if (FRunning && !FCancelled && FProgress)
              FProgress(count);
          });
      });
      scan.AddDirectories(FFolders.at(i), FFilter);
      FFiles[size_t(i)] = scan.FileList();
    }
  });
  connect(
      FThread.get(), &QThread::finished, this,
      [this] {
        FThread->wait();
        FRunning = false;
        if (FCancelled)
          FFiles.assign(size_t(FFolders.size()), QStringList());
        if (FDone)
          FDone();
      },
      Qt::QueuedConnection);
  FThread->start();
}

void TNowPlayingFolderScan::Cancel()
{
  FCancelled = true;
  if (FThread)
    FThread->requestInterruption();
}

} // namespace tavrin
