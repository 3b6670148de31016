#pragma once

// The album and artist browsers' pages of the options dialog.

namespace tavrin {

// Registers them with the options dialog; the composition root calls it once at start.
void RegisterBrowserOptionsPages();

} // namespace tavrin
