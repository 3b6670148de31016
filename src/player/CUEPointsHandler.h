#pragma once

#include <QList>

namespace tavrin {

// The subtracks of the playing file as the player's timer needs them: how many there are and how long each
// one is. The subtrack tools fill it from the file's cue points.
class TCUEPointsHandler
{
public:
  void SetSubtrackLengths(const QList<int> &ASeconds) { FLengths = ASeconds; }
  void Clear() { FLengths.clear(); }
  bool HasCUEPoints() const { return !FLengths.isEmpty(); }
  int GetItemCount() const { return int(FLengths.size()); }
  // Length of subtrack AIndex in seconds; 0 out of range.
  int GetTimeInSeconds(int AIndex) const { return AIndex >= 0 && AIndex < FLengths.size() ? FLengths[AIndex] : 0; }
  // End of subtrack AIndex: the lengths of subtracks 0 to AIndex added; 0 for -1.
  int GetOffset(int AIndex) const
  {
    int sum = 0;
    for (int i = 0; i <= AIndex && i < FLengths.size(); ++i)
      sum += FLengths[i];
    return sum;
  }

private:
  QList<int> FLengths;
};

} // namespace tavrin
