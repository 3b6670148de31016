#pragma once

// What the tag editor asks of the player: the file it has open, and to let go of that file around a tag write.
// The player implements it and the program registers it; any thread may call, the player's side reaches the
// player on its own thread.

#include "tags/TagUpdateServices.h"

#include <QString>

#include <memory>

namespace tavrin {

class ITagEditorPlayer : public IPlayerActiveFile
{
public:
  virtual bool IsPlaying() const = 0;
  // Keeps position and counters of the active file for Resume.
  virtual void Suspend() = 0;
  virtual bool IsSuspended() const = 0;
  virtual void Stop() = 0;
  // Opens AFile again at the kept position, playing when AStartPlay, else paused.
  virtual void Resume(bool AStartPlay, const QString &AFile) = 0;
  // The position as a lyrics time stamp, "[01:23]".
  virtual QString Timestamp() const { return QStringLiteral("[00:00]"); }
};

// None until the player registers; nullptr takes it away again.
void SetTagEditorPlayer(std::shared_ptr<ITagEditorPlayer> APlayer);
std::shared_ptr<ITagEditorPlayer> TagEditorPlayer();

} // namespace tavrin
