/*
 * Queries and controls the player on the application's thread, whatever thread the caller is on.
 * The methods wrap their work in a lambda and hand it to OnPlayerThread, which fetches the player
 * there and returns when the work has ended. Without a player the work is skipped, so the queries
 * answer with their initial values: an empty file name or false.
 */
#include "player/TagEditorPlayerService.h"

#include "core/global/Z9Global.h"
#include "player/AbstractPlayer.h"

#include <QCoreApplication>
#include <QThread>

namespace tavrin {

TTagEditorPlayerService::TTagEditorPlayerService(TPlayerSource ASource) : FSource(std::move(ASource))
{
  if (!FSource)
    FSource = [] { return qobject_cast<TAbstractPlayer *>(Glo()->Player()); };
}

void TTagEditorPlayerService::OnPlayerThread(const std::function<void(TAbstractPlayer &)> &AWork) const
{
  auto run = [this, &AWork] {
    if (TAbstractPlayer *player = FSource())
      AWork(*player);
  };
  QCoreApplication *app = QCoreApplication::instance();
  // A blocking queued call from the application's own thread would deadlock, so run is called
  // directly there. Blocking also keeps the captured references valid until the work is done.
  if (!app || QThread::currentThread() == app->thread())
    run();
  else
    QMetaObject::invokeMethod(app, run, Qt::BlockingQueuedConnection);
}

QString TTagEditorPlayerService::ActiveFile() const
{
  QString file;
  OnPlayerThread([&file](TAbstractPlayer &APlayer) { file = APlayer.ActiveFile(); });
  return file;
}

bool TTagEditorPlayerService::IsPlaying() const
{
  bool playing = false;
  OnPlayerThread([&playing](TAbstractPlayer &APlayer) { playing = APlayer.IsPlaying(); });
  return playing;
}

void TTagEditorPlayerService::Suspend()
{
  OnPlayerThread([](TAbstractPlayer &APlayer) { APlayer.Suspend(); });
}

bool TTagEditorPlayerService::IsSuspended() const
{
  bool suspended = false;
  OnPlayerThread([&suspended](TAbstractPlayer &APlayer) { suspended = APlayer.IsSuspended(); });
  return suspended;
}

void TTagEditorPlayerService::Stop()
{
  OnPlayerThread([](TAbstractPlayer &APlayer) { APlayer.Stop(); });
}

void TTagEditorPlayerService::Resume(bool AStartPlay, const QString &AFile)
{
  OnPlayerThread([AStartPlay, &AFile](TAbstractPlayer &APlayer) { APlayer.Resume(AStartPlay, AFile); });
}

} // namespace tavrin
