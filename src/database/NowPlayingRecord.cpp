/*
 * Keeps one process-wide shared record behind a mutex.
 */
#include "database/NowPlayingRecord.h"

#include <QMutex>
#include <QMutexLocker>

namespace tavrin {

namespace {

QMutex &Lock()
{
  static QMutex lock;
  return lock;
}

std::shared_ptr<INowPlayingRecord> &Slot()
{
  static std::shared_ptr<INowPlayingRecord> record;
  return record;
}

} // namespace

std::shared_ptr<INowPlayingRecord> NowPlayingRecord()
{
  QMutexLocker lock(&Lock());
  // The pointer is copied before the lock is released, so a reader's record outlives a
  // replacement.
  return Slot();
}

void SetNowPlayingRecord(std::shared_ptr<INowPlayingRecord> ARecord)
{
  QMutexLocker lock(&Lock());
  Slot() = std::move(ARecord);
}

} // namespace tavrin
