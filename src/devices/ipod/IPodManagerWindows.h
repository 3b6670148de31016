#pragma once

// What the iPod manager shows, as the program's windows: its error and information boxes, the hourglass over a
// busy session, and the copy results in the result window.

#include "services/devices/ipod/IPodManager.h"

namespace tavrin {

TIPodManagerWindows ProgramIPodManagerWindows();

} // namespace tavrin
