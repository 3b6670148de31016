#pragma once

#include "services/player/AbstractPlayer.h"
#include "services/player/CurrentPlayer.h"

#include "tags/TagUpdateServices.h"

#include <QMutex>

#include <functional>
#include <memory>

namespace tavrin {

class TRegTavrin;

// The playing file as other threads may read it: the player's own answer belongs to the main thread, so the
// player manager keeps this copy up to date with every event of its player. One for the process.
class TPlayerActiveFileCopy : public IPlayerActiveFile
{
public:
  static std::shared_ptr<TPlayerActiveFileCopy> Shared();
  QString ActiveFile() const override;
  void Set(const QString &AFilename);

private:
  mutable QMutex FLock;
  QString FFilename;
};

// Owns the one current player and turns its seven events into application notifications.
class TPlayerManager
{
public:
  // Makes the player of a kind (1 the built-in player); null when the kind is unknown or not built here.
  using TPlayerFactory = std::function<std::unique_ptr<TAbstractPlayer>(int AKind)>;

  // Tells the user of a file the built-in player cannot find: the text, and the ident of the box that silences it.
  using TFileNotAvailableNotice = std::function<void(const QString &AMessage, const QString &AIdent)>;

  // A null factory makes the built-in player for kind 1 from the program's settings; without a notice a missing
  // file is only not played. ACurrent, when given, holds the manager's player while it lives.
  explicit TPlayerManager(QObject *AOwner, TPlayerFactory AFactory = nullptr, TRegTavrin *AReg = nullptr,
                          TFileNotAvailableNotice ANotice = nullptr, TCurrentPlayer *ACurrent = nullptr);
  static std::unique_ptr<TPlayerManager> CreateWithOwner(QObject *AOwner) { return std::make_unique<TPlayerManager>(AOwner); }
  ~TPlayerManager();
  TPlayerManager(const TPlayerManager &) = delete;
  TPlayerManager &operator=(const TPlayerManager &) = delete;

  // Frees the current player first, then makes the one the settings name (a null player when that fails); the
  // global object holds the new one.
  void InitializePlayer();
  TAbstractPlayer *Player() const { return FPlayer.get(); }

private:
  void Unhook();
  void Hook();
  // The global object and the current player let go of the manager's player.
  void Release();

  QObject *FOwner;
  TPlayerFactory FFactory;
  TRegTavrin *FReg;
  TFileNotAvailableNotice FNotice;
  TCurrentPlayer *FCurrent;
  std::unique_ptr<TAbstractPlayer> FPlayer;
};

} // namespace tavrin
