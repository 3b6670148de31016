#include "tags/TagText.h"

namespace tavrin {

QString TrimControls(const QString &AText)
{
  qsizetype begin = 0, end = AText.size();
  while (begin < end && AText[begin].unicode() <= 32)
    ++begin;
  while (end > begin && AText[end - 1].unicode() <= 32)
    --end;
  return begin == 0 && end == AText.size() ? AText : AText.mid(begin, end - begin);
}

} // namespace tavrin
