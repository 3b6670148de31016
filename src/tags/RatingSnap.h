#pragma once

#include <QtGlobal>

namespace tavrin {

// A rating read from any tag as the program stores it: below 0 or above 255 gives 0, anything else the
// class helper's nearest rating step. The tag readers reach the class helper through this one function
// instead of including its large header everywhere.
quint8 SnapRating(qint32 ARating);

} // namespace tavrin
