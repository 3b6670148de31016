#pragma once

// Small functions every page writer of the music information shares.

#include <QString>

#include <cstdint>

namespace tavrin {

class TMIBHelper
{
public:
  static int Max(int A, int B) { return A > B ? A : B; }
  static int Min(int A, int B) { return A < B ? A : B; }
  // "%d days %.2d:%.2d:%.2d" with AIncludeDays above one day; else "%.2d:%.2d:%.2d" with AIncludeHour (hours
  // past 23); else "%.2d:%.2d" (minutes past 59).
  static QString FormatTime(qint64 ASeconds, bool AIncludeHour, bool AIncludeDays);
  // Every "[" as "[[]", for a LIKE pattern of the file database.
  static QString FixBracketsForAccess(const QString &AValue);
  // Snaps a stored rating to the nearest of the ten stored steps (0 stays 0).
  static uint8_t GetClosestRating(uint8_t ARating);
  // Rank and width of the most-played lists: the rank repeats for equal counts (1, 2, 2, 4); the width is
  // ACount * 120 / AFirstCount, halves to even.
  static int BarWidth(int ACount, int AFirstCount);
};

} // namespace tavrin
