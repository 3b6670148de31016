/*
 * Creates the player the settings name, publishes it to the global object and the optional
 * current-player holder, and forwards its events as application notifications. Replacing or
 * destroying it runs in a fixed order: events off, published pointers cleared, then the player
 * freed, so nobody is left with a pointer to a dead player. A null player steps in when creation
 * fails, and a locked copy of the active file name serves other threads.
 */
#include "services/player/PlayerManager.h"

#include "foundation/Journal.h"

#include "core/settings/RegTavrin.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "services/player/BassPlayer.h"
#include "services/player/NullPlayer.h"

namespace tavrin {

std::shared_ptr<TPlayerActiveFileCopy> TPlayerActiveFileCopy::Shared()
{
  static const std::shared_ptr<TPlayerActiveFileCopy> copy = std::make_shared<TPlayerActiveFileCopy>();
  return copy;
}

QString TPlayerActiveFileCopy::ActiveFile() const
{
  // The lock is held while the string is copied out, so a reader cannot meet a half-made change by
  // Set.
  QMutexLocker lock(&FLock);
  return FFilename;
}

void TPlayerActiveFileCopy::Set(const QString &AFilename)
{
  QMutexLocker lock(&FLock);
  FFilename = AFilename;
}

TPlayerManager::TPlayerManager(QObject *AOwner, TPlayerFactory AFactory, TRegTavrin *AReg,
                               TFileNotAvailableNotice ANotice, TCurrentPlayer *ACurrent)
  : FOwner(AOwner), FFactory(std::move(AFactory)), FReg(AReg), FNotice(std::move(ANotice)), FCurrent(ACurrent)
{
  if (!FFactory)
    FFactory = [](int AKind) -> std::unique_ptr<TAbstractPlayer> {
      // Kinds 2 to 4 drove Windows programs (Windows Media Player, iTunes, Winamp), which do not exist here:
      // settings carried over from such a setup play with the built-in player.
      if (AKind >= 2 && AKind <= 4)
        AddToLog(QStringLiteral("Player type %1 drives a program that does not exist here: the built-in player "
                                "plays instead").arg(AKind),
                 elWarning);
      if (AKind >= 1 && AKind <= 4)
        return std::make_unique<TBassPlayer>();
      // Any other kind gives null, which InitializePlayer replaces with the null player.
      return nullptr;
    };
  InitializePlayer();
}

TPlayerManager::~TPlayerManager()
{
  // Unhooked first, so that events raised while the player is being destroyed reach no listener.
  Unhook();
  Release();
  FPlayer.reset();
  TPlayerActiveFileCopy::Shared()->Set(QString());
}

void TPlayerManager::Release()
{
  // Cleared only if it is still this manager's player; one set by somebody else stays.
  if (Glo()->Player() == FPlayer.get())
    Glo()->SetPlayer(nullptr);
  if (FCurrent && FCurrent->Player() == FPlayer.get())
    FCurrent->Set(nullptr);
}

void TPlayerManager::Unhook()
{
  if (!FPlayer)
    return;
  for (auto *event : {&FPlayer->OnVolumeChange, &FPlayer->OnTimer, &FPlayer->OnTrackChange, &FPlayer->OnTrackEnded,
                      &FPlayer->OnStateChange, &FPlayer->OnAudioScrobblerSubmitTimer,
                      &FPlayer->OnUpdatePlaycounterEvent})
    *event = nullptr;
}

void TPlayerManager::Hook()
{
  auto forward = [](TTavrinEvent AEvent) {
    return [AEvent](TAbstractPlayer *ASender) {
      // The copy is updated before the notification goes out, so a listener that reads it finds
      // the file this event belongs to.
      TPlayerActiveFileCopy::Shared()->Set(ASender->ActiveFile());
      ApplicationEventManager().CastNotification(AEvent, QVariant(-1));
    };
  };
  FPlayer->OnTimer = forward(puOnTimer);
  FPlayer->OnTrackChange = forward(puOnTrackChange);
  FPlayer->OnTrackEnded = forward(puOnStreamEnded);
  FPlayer->OnStateChange = forward(puOnStateChanged);
  FPlayer->OnVolumeChange = forward(puOnVolumeChanged);
  FPlayer->OnAudioScrobblerSubmitTimer = forward(puOnAudioScrobblerSubmit);
  FPlayer->OnUpdatePlaycounterEvent = forward(puOnUpdatePlayCounter);
}

void TPlayerManager::InitializePlayer()
{
  if (FPlayer) {
    Unhook();
    Release();
    FPlayer.reset(); // its destructor saves what it keeps (the built-in player's volume)
  }
  TRegTavrin *reg = FReg ? FReg : Glo()->Reg();
  const int kind = reg->PREFS_PlayerType();
  try {
    FPlayer = FFactory(kind);
    if (FPlayer)
      FPlayer->InitializePlayer(FOwner);
  } catch (...) {
    // A player that was made but threw while initializing is dropped too. The null player then
    // takes its place, so Hook and the lines after it can use FPlayer unchecked.
    FPlayer.reset();
  }
  if (!FPlayer)
    FPlayer = std::make_unique<TNullPlayer>();
  // A file the built-in player cannot find (moved or renamed since it was listed) is said so once the play call
  // has returned.
  if (auto *builtIn = qobject_cast<TBassPlayer *>(FPlayer.get()); builtIn && FNotice)
    QObject::connect(builtIn, &TBassPlayer::FileNotAvailable, builtIn, FNotice, Qt::QueuedConnection);
  // Hooked only after initialization, so events raised during it are not forwarded; the file copy
  // is therefore set by hand at the end.
  Hook();
  Glo()->SetPlayer(FPlayer.get(), qobject_cast<TBassPlayer *>(FPlayer.get()) != nullptr);
  if (FCurrent)
    FCurrent->Set(FPlayer.get());
  TPlayerActiveFileCopy::Shared()->Set(FPlayer->ActiveFile());
}

} // namespace tavrin
