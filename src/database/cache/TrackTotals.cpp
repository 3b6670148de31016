#include "database/cache/TrackTotals.h"

namespace tavrin {

TTrackTotals::TSums TTrackTotals::Of(const TTrackDictionary &ACache, const std::vector<int32_t> &AIDs)
{
  // Read before the sums: a change made while they are taken leaves an older generation, which the next call
  // does not take for the cache's.
  const uint64_t generation = ACache.Generation();
  if (FValid && FGeneration == generation && FIDs == AIDs)
    return FSums;
  TSums sums;
  ACache.ForEachOf(AIDs, [&](int32_t, const TKVXTrack *ATrack) {
    if (ATrack) {
      sums.Length += ATrack->iLength;
      sums.Size += ATrack->Size;
    }
  });
  FIDs = AIDs;
  FGeneration = generation;
  FSums = sums;
  FValid = true;
  return sums;
}

} // namespace tavrin
