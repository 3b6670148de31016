#pragma once

// The player's pages of the options dialog: which player plays, the internal player, its add-ons and Last.fm.

namespace tavrin {

// Registers them with the options dialog; the composition root calls it once at start.
void RegisterPlayerOptionsPages();

} // namespace tavrin
