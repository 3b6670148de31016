#include "services/player/TagEditorPlayer.h"

#include <QMutex>
#include <QMutexLocker>

namespace tavrin {

namespace {

// Any thread asks for the player, the main thread sets it: under a lock.
struct TTagEditorPlayerSlot
{
  QMutex Lock;
  std::shared_ptr<ITagEditorPlayer> Player;
};

TTagEditorPlayerSlot &TagEditorPlayerSlot()
{
  static TTagEditorPlayerSlot slot;
  return slot;
}

} // namespace

void SetTagEditorPlayer(std::shared_ptr<ITagEditorPlayer> APlayer)
{
  QMutexLocker lock(&TagEditorPlayerSlot().Lock);
  TagEditorPlayerSlot().Player = std::move(APlayer);
}

std::shared_ptr<ITagEditorPlayer> TagEditorPlayer()
{
  QMutexLocker lock(&TagEditorPlayerSlot().Lock);
  return TagEditorPlayerSlot().Player;
}

} // namespace tavrin
