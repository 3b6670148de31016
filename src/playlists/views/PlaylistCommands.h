#pragma once

// The action list's playlist commands, which the playlists subsystem answers: Add to New Playlist, Import Playlists,
// Add files/folders, and the automatic-enqueue commands (Configure Auto Enqueue, Enqueue Random Tracks, Enqueue
// Similar Tracks). Installed when the main window is made.

#include <functional>

namespace tavrin {

class TActionDataModule;
class TPLSDataModule;

void InstallPlaylistCommands(TActionDataModule &AActions, std::function<TPLSDataModule *()> AModule);

} // namespace tavrin
