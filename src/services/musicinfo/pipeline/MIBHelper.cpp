/*
 * Formats times, escapes LIKE patterns, snaps ratings and scales bars for the page writers; the
 * functions keep no state.
 */
#include "services/musicinfo/pipeline/MIBHelper.h"

#include <cmath>

namespace tavrin {

QString TMIBHelper::FormatTime(qint64 ASeconds, bool AIncludeHour, bool AIncludeDays)
{
  const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  // Exactly 86400 seconds is not yet a day here and gives 24:00:00 with hours; 90061 gives "1 days
  // 01:01:01".
  if (AIncludeDays && ASeconds > 86400) {
    const qint64 days = ASeconds / 86400, rest = ASeconds % 86400;
    return QStringLiteral("%1 days %2:%3:%4")
        .arg(days)
        .arg(two(rest / 3600), two(rest % 3600 / 60), two(rest % 60));
  }
  if (AIncludeHour)
    return QStringLiteral("%1:%2:%3").arg(two(ASeconds / 3600), two(ASeconds % 3600 / 60), two(ASeconds % 60));
  return QStringLiteral("%1:%2").arg(two(ASeconds / 60), two(ASeconds % 60));
}

QString TMIBHelper::FixBracketsForAccess(const QString &AValue)
{
  QString s = AValue;
  return s.replace(QLatin1Char('['), QLatin1String("[[]"));
}

uint8_t TMIBHelper::GetClosestRating(uint8_t ARating)
{
  static const struct
  {
    int Upto;
    uint8_t Step;
  } kSteps[] = {{0, 0}, {26, 25}, {51, 51}, {77, 76}, {102, 102}, {128, 127}, {153, 153}, {179, 178}, {204, 204},
                {230, 229}};
  // The first entry whose bound is not below the rating wins, so the table must stay ascending: 60
  // gives 76, and anything above 230 gives 255.
  for (const auto &s : kSteps)
    if (ARating <= s.Upto)
      return s.Step;
  return 255;
}

int TMIBHelper::BarWidth(int ACount, int AFirstCount)
{
  if (AFirstCount <= 0)
    return 0;
  // With a first count of 16, a count of 3 is 22.5 and gives 22, while 5 is 37.5 and gives 38.
  return int(std::nearbyint(double(ACount) * 120.0 / double(AFirstCount)));  // the default mode rounds halves to even
}

} // namespace tavrin
