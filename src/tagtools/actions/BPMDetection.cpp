/*
 * Rounds a tempo to field text: 127.5 and 128.5 both give "128".
 */
#include "tagtools/actions/BPMDetection.h"

#include <cmath>

namespace tavrin {

QString BPMText(double ABPM)
{
  return QString::number(qint64(std::nearbyint(ABPM)));
}

} // namespace tavrin
