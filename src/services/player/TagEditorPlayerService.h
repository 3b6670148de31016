#pragma once

// The player as the tag editor sees it: the file it has open, and letting go of that file around a tag write
// (Suspend, Stop, Resume). Any thread may call: each call runs on the main thread, where the player lives, with
// the player in use at that moment (none: empty answers, nothing done); a caller on another thread waits for it.

#include "services/player/TagEditorPlayer.h"

#include <functional>

namespace tavrin {

class TAbstractPlayer;

class TTagEditorPlayerService : public ITagEditorPlayer
{
public:
  // Answers the player in use, on the main thread (null: none).
  using TPlayerSource = std::function<TAbstractPlayer *()>;
  explicit TTagEditorPlayerService(TPlayerSource ASource);

  QString ActiveFile() const override;
  bool IsPlaying() const override;
  void Suspend() override;
  bool IsSuspended() const override;
  void Stop() override;
  void Resume(bool AStartPlay, const QString &AFile) override;
  QString Timestamp() const override;

private:
  // Runs AWork with the player on the main thread and waits for it.
  void OnPlayerThread(const std::function<void(TAbstractPlayer &)> &AWork) const;
  // One of the player's flags, false without a player.
  bool Flag(bool (TAbstractPlayer::*AFlag)() const) const;

  TPlayerSource FSource;
};

} // namespace tavrin
