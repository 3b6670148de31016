#pragma once

// The user-interface library's windows for core (core/global/CoreWindows.h): the splash, the report answer boxes
// and the settings store's error boxes as message boxes.

#include "core/global/CoreWindows.h"

#include <memory>

namespace tavrin {

std::unique_ptr<TCoreWindows> CreateUiCoreWindows();

} // namespace tavrin
