#pragma once

// What the program's composition root calls once, before the main window is made: message boxes for the
// database layer and the settings store, and the tool-window look for the core's own windows.

namespace tavrin {

void InstallShellServices();

} // namespace tavrin
