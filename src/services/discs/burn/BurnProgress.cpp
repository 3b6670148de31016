/*
 * Translates the drive's callback numbers and their two counters into the codes the burn windows
 * show.
 */
#include "services/discs/burn/BurnProgress.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

QList<TBurnProgress> AudioBurnProgressOf(int ANumber, std::int64_t AFirst, std::int64_t ASecond)
{
  switch (ANumber) {
  case 4: return {{bpAnalyzing, 0, {}}};
  case 6: return {{bpCaching, 0, {}}};
  case 8: return {{bpFinishing, 100, {}}};
  case 12:
    // The first counter is the total, the second the part done: 200 and 50 give 25. A total of
    // zero gives 0 instead of a division by zero.
    return {{bpPercent, AFirst > 0 ? std::llround(double(ASecond) / double(AFirst) * 100.0) : 0, {}}};
  case 40: return {{bpPercent, 0, {}}};
  case 41: return {{bpPercent, 100, {}}};
  default: return {};
  }
}

QList<TBurnProgress> DataBurnProgressOf(int ANumber, std::int64_t AFirst, std::int64_t ASecond)
{
  QList<TBurnProgress> codes = AudioBurnProgressOf(ANumber, AFirst, ASecond);
  if (ANumber == 40)
    codes << TBurnProgress{bpStatusText, 0, QStringLiteral("Writing...")};
  return codes;
}

int ClampedPercent(std::int64_t AValue)
{
  // Clamped in 64 bits before the narrowing, so a huge value gives 100 and cannot wrap.
  return int(std::clamp<std::int64_t>(AValue, 0, 100));
}

} // namespace tavrin
