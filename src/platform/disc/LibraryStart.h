#pragma once

// libburn and libisofs are started once for the process and keep their messages in queues of their own (none is
// printed): the failing call's caller reads its text from there.

#include "platform/disc/BurnerDrive.h"

#include <mutex>

namespace tavrin::disc {

void StartDiscLibraries();
// libburn's drive management (scan, grab, release) is not safe from two threads at once.
std::mutex &DriveManagementMutex();
// The worst message libburn queued since the last call, as a failure (AFallback when it queued none).
TBurnResult LibburnFailure(const QString &AFallback);
// Likewise for libisofs, with its error code's own text when it queued nothing.
TBurnResult IsofsFailure(int AError, const QString &AFallback);

} // namespace tavrin::disc
