#pragma once

// What the burn workers tell their windows: a code and a value (for 9 and 80 a text), in the worker's order.
// The drive's callback numbers (platform/disc/BurnerDrive.h) become these codes.

#include <QList>
#include <QString>

#include <cstdint>

namespace tavrin {

enum TBurnProgressCode : int {
  bpAnalyzing = 4,
  bpResult = 5, // 1 success, 0 failure
  bpPercent = 6,
  bpCaching = 7,
  bpFinishing = 8,
  bpProcessingFile = 9, // the text is the file's path
  bpStatusText = 80,    // the text is the status
  bpClosingDisc = 81,
};

struct TBurnProgress
{
  int Code = 0;
  std::int64_t Value = 0;
  QString Text;

  bool operator==(const TBurnProgress &) const = default;
};

// The codes of the audio burn for a callback number (none for the numbers it does not show).
QList<TBurnProgress> AudioBurnProgressOf(int ANumber, std::int64_t AFirst, std::int64_t ASecond);
// The codes of the data burn: the audio burn's, and a write's start also shows "Writing...".
QList<TBurnProgress> DataBurnProgressOf(int ANumber, std::int64_t AFirst, std::int64_t ASecond);

// A percentage for a progress bar: 0 to 100.
int ClampedPercent(std::int64_t AValue);

} // namespace tavrin
