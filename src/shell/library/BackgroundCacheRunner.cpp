#include "shell/library/BackgroundCacheRunner.h"

#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/cache/BackgroundCacheThread.h"

namespace tavrin {

TBackgroundCacheRunner::TBackgroundCacheRunner(std::function<void(bool)> AShowStatus, QObject *AParent)
    : QObject(AParent), FShowStatus(std::move(AShowStatus))
{
}

TBackgroundCacheRunner::~TBackgroundCacheRunner()
{
  PauseBackgroundCacheThread();
}

void TBackgroundCacheRunner::OnIdle()
{
  if (FThread || !DbSession().UseCache() || DbSession().Closing())
    return;
  if (FShowStatus)
    FShowStatus(true);
  FThread = TBackgroundCacheThread::CreateThread();
  TBackgroundCacheThread *thread = FThread.get();
  connect(thread, &QThread::finished, this, [this, thread] { EndHandler(thread); }, Qt::QueuedConnection);
  DbSession().SetBackgroundCacheThreadActive(true);
  thread->start(QThread::IdlePriority);
}

void TBackgroundCacheRunner::EndHandler(TBackgroundCacheThread *AThread)
{
  // A pause ends the thread and frees it before this queued call arrives.
  if (FThread.get() != AThread || !DbSession().BackgroundCacheThreadActive())
    return;
  FThread->FreeAllocatedData();
  if (FShowStatus)
    FShowStatus(false);
  DbSession().SetBackgroundCacheThreadActive(false);
  Q_EMIT ThreadEnded();
}

void TBackgroundCacheRunner::PauseBackgroundCacheThread()
{
  if (!FThread || !DbSession().BackgroundCacheThreadActive())
    return;
  FThread->requestInterruption();
  FThread->wait();  // stops after the row it reads
  FThread->FreeAllocatedData();
  if (FShowStatus)
    FShowStatus(false);
  DbSession().SetBackgroundCacheThreadActive(false);
  FPaused = true;
}

void TBackgroundCacheRunner::ResumeBackgroundCacheThread()
{
  if (!FPaused)
    return;
  FPaused = false;
  // The next idle time starts a new thread, from the first track again.
  FThread.reset();
}

} // namespace tavrin
