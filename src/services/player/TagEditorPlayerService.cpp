#include "services/player/TagEditorPlayerService.h"

#include "foundation/WorkerThread.h"
#include "services/player/AbstractPlayer.h"

#include <QCoreApplication>
#include <QThread>

namespace tavrin {

TTagEditorPlayerService::TTagEditorPlayerService(TPlayerSource ASource) : FSource(std::move(ASource)) {}

void TTagEditorPlayerService::OnPlayerThread(const std::function<void(TAbstractPlayer &)> &AWork) const
{
  auto run = [this, &AWork] {
    if (TAbstractPlayer *player = FSource ? FSource() : nullptr)
      AWork(*player);
  };
  QCoreApplication *app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread())
    run();
  else
    InvokeBlocking(app, run);
}

QString TTagEditorPlayerService::ActiveFile() const
{
  QString file;
  OnPlayerThread([&file](TAbstractPlayer &APlayer) { file = APlayer.ActiveFile(); });
  return file;
}

bool TTagEditorPlayerService::Flag(bool (TAbstractPlayer::*AFlag)() const) const
{
  bool value = false;
  OnPlayerThread([&value, AFlag](TAbstractPlayer &APlayer) { value = (APlayer.*AFlag)(); });
  return value;
}

bool TTagEditorPlayerService::IsPlaying() const { return Flag(&TAbstractPlayer::IsPlaying); }

void TTagEditorPlayerService::Suspend()
{
  OnPlayerThread([](TAbstractPlayer &APlayer) { APlayer.Suspend(); });
}

bool TTagEditorPlayerService::IsSuspended() const { return Flag(&TAbstractPlayer::IsSuspended); }

void TTagEditorPlayerService::Stop()
{
  OnPlayerThread([](TAbstractPlayer &APlayer) { APlayer.Stop(); });
}

QString TTagEditorPlayerService::Timestamp() const
{
  QString stamp = QStringLiteral("[00:00]");
  OnPlayerThread([&stamp](TAbstractPlayer &APlayer) { stamp = APlayer.Timestamp(); });
  return stamp;
}

void TTagEditorPlayerService::Resume(bool AStartPlay, const QString &AFile)
{
  OnPlayerThread([AStartPlay, &AFile](TAbstractPlayer &APlayer) { APlayer.Resume(AStartPlay, AFile); });
}

} // namespace tavrin
