#include "tags/RatingSnap.h"

#include "core/QWJClassHelper.h"

namespace tavrin {

quint8 SnapRating(qint32 ARating)
{
  if (ARating < 0 || ARating > 255)
    ARating = 0;
  return TQWJClassHelper::CheckRatingBounds(quint8(ARating));
}

} // namespace tavrin
