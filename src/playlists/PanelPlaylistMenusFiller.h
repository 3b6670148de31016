#pragma once

// The player panel's "Playlists && Smart Playlists" submenus from the playlists: the playing file added to a
// playlist, a playlist played, a smart playlist played.

#include <functional>

namespace tavrin {

class TPLSDataModule;

// Registers the filler with the panel; AModule gives the program's playlist data module (none: the items do
// nothing).
void RegisterPanelPlaylistMenus(std::function<TPLSDataModule *()> AModule);

} // namespace tavrin
