#pragma once

// The acoustic fingerprint ids (PUIDs) of a list of files, calculated in a thread of their own: per file a
// notice before the calculation and one with its result, both queued to the receiver's thread. The run can be
// paused before its next step, resumed, and ended before its next file; an ended run sends no more notices.

#include "foundation/WorkerThread.h"

#include <QMetaType>
#include <QStringList>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace tavrin {

struct TPUIDNotification
{
  QString Filename;
  QString Operation;
  int CurrentIterator = 0;  // 0-based index of the file
  int MaxIterator = 0;      // number of files
  bool IsResult = false;
  QString ResultingPUID;
};

// A worker that can be paused before its next step, resumed, and ended; a paused run that is ended does not stay
// waiting. Subclasses call Proceed() at each step and guard what they hand out with FLock.
class TPausableWorkerThread : public TWorkerThread
{
public:
  using TWorkerThread::TWorkerThread;

  void PauseThread();
  void UnpauseThread();
  void TerminateThread();
  bool Aborted() const;
  bool Paused() const;

protected:
  // Waits while paused; false when the run was ended meanwhile.
  bool Proceed();

  // The standard library's, whose waits ThreadSanitizer follows (a QMutex's unlock inside QWaitCondition::wait
  // happens in Qt's uninstrumented library).
  mutable std::mutex FLock;
  bool FAborted = false;

private:
  std::condition_variable FResumed;
  bool FPaused = false;
};

class TGetPUIDWaitThread : public TPausableWorkerThread
{
  Q_OBJECT

public:
  // AKey is the AcoustID application key; without one every PUID stays empty (and the journal says why).
  TGetPUIDWaitThread(const QStringList &AFileList, const QString &AKey, QObject *AParent = nullptr);
  ~TGetPUIDWaitThread() override;

  // The PUID of the last file handled and that file (empty before the first).
  QString PUID() const;
  QString PUIDFilename() const;

Q_SIGNALS:
  void Notification(const tavrin::TPUIDNotification &ANotice);

protected:
  void run() override;

private:
  void Notify(const TPUIDNotification &ANotice);

  const QStringList FFiles;
  const QString FKey;
  QString FPUID, FFilename;
};

} // namespace tavrin

Q_DECLARE_METATYPE(tavrin::TPUIDNotification)
