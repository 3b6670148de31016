#include "database/cache/TrackDictionary.h"

#include <algorithm>

namespace tavrin {

TTrackPtr TTrackDictionary::Find(int32_t AID) const
{
  QMutexLocker lock(&FLock);
  const auto it = FMap.find(AID);
  return it == FMap.end() ? nullptr : it->second;
}

bool TTrackDictionary::Contains(int32_t AID) const
{
  QMutexLocker lock(&FLock);
  return FMap.count(AID) != 0;
}

bool TTrackDictionary::InsertIfMissing(int32_t AID, TTrackPtr ATrack)
{
  QMutexLocker lock(&FLock);
  return FMap.try_emplace(AID, std::move(ATrack)).second;
}

void TTrackDictionary::InsertMissing(const std::vector<TTrackPtr> &ATracks, int64_t AExpected)
{
  QMutexLocker lock(&FLock);
  const size_t wanted = FMap.size() + size_t(std::max<int64_t>(AExpected, int64_t(ATracks.size())));
  if (wanted > FMap.bucket_count() * FMap.max_load_factor())
    FMap.reserve(wanted);
  for (const TTrackPtr &track : ATracks)
    FMap.try_emplace(track->ID, track);
}

void TTrackDictionary::Replace(int32_t AID, TTrackPtr ATrack)
{
  TTrackPtr old;  // freed outside the lock
  QMutexLocker lock(&FLock);
  TTrackPtr &slot = FMap[AID];
  old = std::move(slot);
  slot = std::move(ATrack);
}

bool TTrackDictionary::ReplaceExisting(int32_t AID, TTrackPtr ATrack)
{
  TTrackPtr old;
  QMutexLocker lock(&FLock);
  const auto it = FMap.find(AID);
  if (it == FMap.end())
    return false;
  old = std::move(it->second);
  it->second = std::move(ATrack);
  return true;
}

void TTrackDictionary::Remove(int32_t AID)
{
  TTrackPtr old;
  QMutexLocker lock(&FLock);
  const auto it = FMap.find(AID);
  if (it == FMap.end())
    return;
  old = std::move(it->second);
  FMap.erase(it);
}

void TTrackDictionary::Clear()
{
  std::unordered_map<int32_t, TTrackPtr> old;
  QMutexLocker lock(&FLock);
  old.swap(FMap);
}

int64_t TTrackDictionary::Count() const
{
  QMutexLocker lock(&FLock);
  return int64_t(FMap.size());
}

} // namespace tavrin
