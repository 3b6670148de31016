/*
 * Holds the main track list's commands in one lazily made slot that is not left empty; setting new
 * ones destroys the old, so earlier references must not be kept.
 */
#include "shell/views/BrowserSubViewCalls.h"

namespace tavrin {

namespace {

std::unique_ptr<ITrackListCommands> &MainTrackListCommandsSlot()
{
  static std::unique_ptr<ITrackListCommands> slot = std::make_unique<ITrackListCommands>();
  return slot;
}

} // namespace

ITrackListCommands &MainTrackListCommands() { return *MainTrackListCommandsSlot(); }

void SetMainTrackListCommands(std::unique_ptr<ITrackListCommands> ACommands)
{
  MainTrackListCommandsSlot() = ACommands ? std::move(ACommands) : std::make_unique<ITrackListCommands>();
}

} // namespace tavrin
