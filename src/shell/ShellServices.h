#pragma once

// What the program's composition root calls once, before the main window is made: message boxes for the
// database layer, and the tool-window look for the windows not built on the form base (ui/forms/FormLook.h).

namespace tavrin {

void InstallShellServices();

} // namespace tavrin
