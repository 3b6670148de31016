/*
 * Runs through a file list in a worker thread, fingerprinting each file and looking the print up.
 * The base class's pause and abort flags share FLock with the last result, and run() passes
 * through Proceed() before each calculation and each lookup.
 */
#include "database/PUIDCalculation.h"

#include "foundation/Journal.h"
#include "platform/fingerprint/AcousticFingerprint.h"

namespace tavrin {

TGetPUIDWaitThread::TGetPUIDWaitThread(const QStringList &AFileList, const QString &AKey, QObject *AParent)
    : TPausableWorkerThread(AParent), FFiles(AFileList), FKey(AKey)
{
  qRegisterMetaType<TPUIDNotification>();
}

// Ending the run also wakes a paused one, so wait() can return; the members must outlive run(),
// which uses them.
TGetPUIDWaitThread::~TGetPUIDWaitThread()
{
  TerminateThread();
  wait();
}

void TPausableWorkerThread::PauseThread()
{
  std::lock_guard lock(FLock);
  FPaused = true;
}

void TPausableWorkerThread::UnpauseThread()
{
  std::lock_guard lock(FLock);
  FPaused = false;
  FResumed.notify_all();
}

void TPausableWorkerThread::TerminateThread()
{
  std::lock_guard lock(FLock);
  FAborted = true;
  FResumed.notify_all();
}

bool TPausableWorkerThread::Aborted() const
{
  std::lock_guard lock(FLock);
  return FAborted;
}

bool TPausableWorkerThread::Paused() const
{
  std::lock_guard lock(FLock);
  return FPaused;
}

QString TGetPUIDWaitThread::PUID() const
{
  std::lock_guard lock(FLock);
  return FPUID;
}

QString TGetPUIDWaitThread::PUIDFilename() const
{
  std::lock_guard lock(FLock);
  return FFilename;
}

bool TPausableWorkerThread::Proceed()
{
  std::unique_lock lock(FLock);
  // Ending overrides a pause, and the predicate is tested again after every wake-up.
  FResumed.wait(lock, [this] { return !FPaused || FAborted; });
  return !FAborted;
}

void TGetPUIDWaitThread::Notify(const TPUIDNotification &ANotice)
{
  // Checked and sent under the lock, so that nothing follows TerminateThread.
  std::lock_guard lock(FLock);
  // FLock is not recursive, so a slot run directly in this thread must not call PUID() or
  // Aborted().
  if (!FAborted)
    Q_EMIT Notification(ANotice);
}

void TGetPUIDWaitThread::run()
{
  const int count = int(FFiles.size());
  for (int i = 0; i < count; ++i) {
    const QString &file = FFiles.at(i);
    if (!Proceed())
      return;
    Notify({file, QStringLiteral("Calculating MusicBrainz PUID"), i, count, false, QString()});
    QString why, puid;
    if (const auto print = fingerprint::Calculate(file, why)) {
      if (!Proceed())
        return;
      puid = fingerprint::Lookup(*print, FKey, why);
    }
    if (puid.isEmpty())
      AddToLog(QStringLiteral("No PUID for %1: %2").arg(file, why), elWarning);
    {
      // Stored before the result notice, so its receiver already finds this file's values.
      std::lock_guard lock(FLock);
      FPUID = puid;
      FFilename = file;
    }
    Notify({file, QString(), i, count, true, puid});
  }
}

} // namespace tavrin
