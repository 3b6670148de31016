/*
 * Hands every caller the same function-local static, which C++ initialises once even when several
 * threads arrive together.
 */
#include "foundation/TagSessionValues.h"

namespace tavrin {

TTagSessionValues &TagSessionValues()
{
  static TTagSessionValues values;
  return values;
}

} // namespace tavrin
