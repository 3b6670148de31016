#pragma once

// The file browser's page of the options dialog.

namespace tavrin {

// Registers it with the options dialog; the composition root calls it once at start.
void RegisterTrackListsOptionsPages();

} // namespace tavrin
