/*
 * Range check precedes the quint8 cast, which would turn 300 into 44.
 */
#include "tags/RatingSnap.h"

#include "foundation/QWJClassHelperBase.h"

namespace tavrin {

quint8 SnapRating(qint32 ARating)
{
  if (ARating < 0 || ARating > 255)
    ARating = 0;
  return TQWJClassHelperBase::CheckRatingBounds(quint8(ARating));
}

} // namespace tavrin
