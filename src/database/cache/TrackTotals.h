#pragma once

// The total length and size of a list of cached tracks, kept for the list and the cache's generation it was summed
// at: a title line asked again for the same rows (Select All after the list's own line) reads no track again.

#include "database/cache/TrackDictionary.h"

#include <cstdint>
#include <vector>

namespace tavrin {

class TTrackTotals
{
public:
  struct TSums
  {
    int64_t Length = 0;  // seconds
    int64_t Size = 0;    // bytes
  };

  // The sums over AIDs (ids not cached count nothing).
  TSums Of(const TTrackDictionary &ACache, const std::vector<int32_t> &AIDs);

private:
  std::vector<int32_t> FIDs;
  uint64_t FGeneration = 0;
  bool FValid = false;
  TSums FSums;
};

} // namespace tavrin
