#include "database/PUIDCalculation.h"

#include "foundation/Journal.h"
#include "platform/fingerprint/AcousticFingerprint.h"

#include <QMutexLocker>

namespace tavrin {

TGetPUIDWaitThread::TGetPUIDWaitThread(const QStringList &AFileList, const QString &AKey, QObject *AParent)
    : TPausableWorkerThread(AParent), FFiles(AFileList), FKey(AKey)
{
  qRegisterMetaType<TPUIDNotification>();
}

TGetPUIDWaitThread::~TGetPUIDWaitThread()
{
  TerminateThread();
  wait();
}

void TPausableWorkerThread::PauseThread()
{
  QMutexLocker lock(&FLock);
  FPaused = true;
}

void TPausableWorkerThread::UnpauseThread()
{
  QMutexLocker lock(&FLock);
  FPaused = false;
  FResumed.wakeAll();
}

void TPausableWorkerThread::TerminateThread()
{
  QMutexLocker lock(&FLock);
  FAborted = true;
  FResumed.wakeAll();
}

bool TPausableWorkerThread::Aborted() const
{
  QMutexLocker lock(&FLock);
  return FAborted;
}

bool TPausableWorkerThread::Paused() const
{
  QMutexLocker lock(&FLock);
  return FPaused;
}

QString TGetPUIDWaitThread::PUID() const
{
  QMutexLocker lock(&FLock);
  return FPUID;
}

QString TGetPUIDWaitThread::PUIDFilename() const
{
  QMutexLocker lock(&FLock);
  return FFilename;
}

bool TPausableWorkerThread::Proceed()
{
  QMutexLocker lock(&FLock);
  while (FPaused && !FAborted)
    FResumed.wait(&FLock);
  return !FAborted;
}

void TGetPUIDWaitThread::Notify(const TPUIDNotification &ANotice)
{
  // Checked and sent under the lock, so that nothing follows TerminateThread.
  QMutexLocker lock(&FLock);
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
      QMutexLocker lock(&FLock);
      FPUID = puid;
      FFilename = file;
    }
    Notify({file, QString(), i, count, true, puid});
  }
}

} // namespace tavrin
