#pragma once

#include <QString>

#include <functional>

namespace tavrin {

// Tests only: a hook asked before each same-file-system rename of a move; answering true makes the move behave
// as if the two paths lay on different file systems (EXDEV). nullptr puts the plain behaviour back.
void SetCrossDeviceHook(std::function<bool(const QString &AFrom, const QString &ATo)> AHook);

} // namespace tavrin
