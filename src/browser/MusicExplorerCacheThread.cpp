#include "browser/MusicExplorerCacheThread.h"

#include "foundation/Journal.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/cache/MusicExplorerCache.h"

namespace tavrin {

namespace {

bool Closing()
{
  const TTavrinSession *s = TTavrinSession::GetInstance();
  return s && s->Closing();
}

void SetActive(bool AActive)
{
  if (TTavrinSession *s = TTavrinSession::GetInstance())
    s->SetMusicExplorerCacheThreadActive(AActive);
}

} // namespace

TMusicExplorerCacheThreadSignals &MusicExplorerCacheThreadSignals()
{
  static TMusicExplorerCacheThreadSignals signals;
  return signals;
}

TMusicExplorerCacheThread::TMusicExplorerCacheThread(TExplorerContext AContext, QObject *AParent)
    : TWorkerThread(AParent), FContext(std::move(AContext))
{
  // Pointers into the main thread's objects stay there; the value queries need none of them.
  FContext.Connection = nullptr;
  FContext.Fields = nullptr;
  FContext.Translation = nullptr;
}

void TMusicExplorerCacheThread::run()
{
  try {
    TMusicExplorerCache &cache = TMusicExplorerCache::GetInstance();
    TConnectionLease connection = TDatabaseCommandHelper::CreateConnection(true);
    TExplorerContext context = FContext;
    context.Connection = connection.Get();
    for (TMusicLibraryType type : TMusicExplorerCache::CacheTypeOrder()) {
      if (isInterruptionRequested() || Closing())
        break;
      cache.FillItem(type, context);
    }
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Music explorer cache thread: %1").arg(QString::fromUtf8(e.what())), elError);
  }
}

TMusicExplorerCacheThreadOwner::TMusicExplorerCacheThreadOwner(std::function<TExplorerContext()> AContextOf)
    : FContextOf(std::move(AContextOf))
{
}

TMusicExplorerCacheThreadOwner::~TMusicExplorerCacheThreadOwner()
{
  Stop();
}

bool TMusicExplorerCacheThreadOwner::StartIfIdle()
{
  const TTavrinSession *s = TTavrinSession::GetInstance();
  if (FThread || !s || !s->AppLoaded() || s->Closing() || TMusicExplorerCache::GetInstance().CacheFilled())
    return false;
  FThread = std::make_unique<TMusicExplorerCacheThread>(FContextOf ? FContextOf() : TExplorerContext());
  // The end handler runs in the main thread; a thread freed before it ran takes its queued call with it.
  QObject::connect(FThread.get(), &QThread::finished, FThread.get(), [] {
    SetActive(false);
    Q_EMIT MusicExplorerCacheThreadSignals().Ended();
  });
  FThread->start(QThread::IdlePriority);
  SetActive(true);
  return true;
}

void TMusicExplorerCacheThreadOwner::Stop()
{
  if (!FThread)
    return;
  FThread->requestInterruption();
  FThread->wait();
  FThread.reset();
  SetActive(false);
  Q_EMIT MusicExplorerCacheThreadSignals().Ended();
}

void TMusicExplorerCacheThreadOwner::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &, QObject *)
{
  if (AEventType == heRestartMECacheThread)
    Stop();
  else if (AEventType == heDatabaseChanged && FThread && FThread->isFinished())
    Stop();
}

} // namespace tavrin
