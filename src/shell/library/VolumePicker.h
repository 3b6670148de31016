#pragma once

// The volume picker of database administration, which lets the user choose (or create) a library and a volume.
// That subsystem registers it; the windows that need a target volume (the add-files dialog, the import) ask
// through here.

#include <QtGlobal>

#include <functional>

class QWidget;

namespace tavrin {

// Given the library to preselect (-1: none), it calls back once with the chosen volume (-1 for none).
using TSelectVolume = std::function<void(QWidget *AOwner, int ALibraryID, std::function<void(int)> ADone)>;

void SetSelectVolume(TSelectVolume APicker);
// False, and ADone is not called, when no picker is registered.
bool SelectVolume(QWidget *AOwner, int ALibraryID, std::function<void(int)> ADone);

} // namespace tavrin
