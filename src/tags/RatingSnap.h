#pragma once

#include <QtGlobal>

namespace tavrin {

// A rating read from any tag as the program stores it: below 0 or above 255 gives 0, anything else the
// class helper's nearest rating step. Kept apart so that tag code need not include the class helper, whose
// file-type enumeration header clashes with the tag model's own.
quint8 SnapRating(qint32 ARating);

} // namespace tavrin
