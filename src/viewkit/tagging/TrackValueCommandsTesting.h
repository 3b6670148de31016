#pragma once

// Tests only: the field changes the views hand to ChangeFieldOfTracks recorded in place of the run (the hook's
// answer is the function's; ADone runs at once after a true one). None: the program's run.

#include "core/global/Z9DataTypes.h"

#include <QVariant>

#include <functional>

namespace tavrin {

class TToolFileList;

void SetFieldOfTracksHook(std::function<bool(TTagChangeType, const QVariant &, const TToolFileList &)> AHook);

} // namespace tavrin
