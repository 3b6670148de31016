#pragma once

// The play queue's and the playlists' pages of the options dialog.

namespace tavrin {

// Registers them with the options dialog; the composition root calls it once at start.
void RegisterPlaylistsOptionsPages();

} // namespace tavrin
