#pragma once

#include <QString>

namespace tavrin {

// The natural ("logical") order of names as file managers show them: runs of digits compare as numbers,
// letters without regard to case.
class TXPSorter
{
public:
  TXPSorter() = default;
  static bool XPSortingAvailable() { return true; }
  bool XPSortingPossible() const { return true; }
  // Negative, 0 or positive.
  int XPSort(const QString &a, const QString &b) const { return Compare(a, b); }
  static int Compare(const QString &a, const QString &b);
};

} // namespace tavrin
