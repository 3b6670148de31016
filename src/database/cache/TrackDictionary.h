#pragma once

#include "core/helpers/KVXTrack.h"

#include <QMutex>

#include <memory>
#include <unordered_map>
#include <vector>

namespace tavrin {

// A cached track. It never changes once cached: a reload puts a new one in its place, so any thread may keep
// what it read for as long as it likes.
using TTrackPtr = std::shared_ptr<const TKVXTrack>;

// Detail id to track, shared by the main thread and the cache's workers; one lock guards every access and
// nothing that points into the map leaves it.
class TTrackDictionary
{
public:
  TTrackPtr Find(int32_t AID) const;
  bool Contains(int32_t AID) const;
  // False, and nothing changed, when the id is already cached.
  bool InsertIfMissing(int32_t AID, TTrackPtr ATrack);
  // InsertIfMissing for each track under its ID, all under one lock, with room made first for AExpected more
  // tracks (a load's remaining rows) so that the map grows once.
  void InsertMissing(const std::vector<TTrackPtr> &ATracks, int64_t AExpected = 0);
  void Replace(int32_t AID, TTrackPtr ATrack);
  // Replaces only an entry that is there.
  bool ReplaceExisting(int32_t AID, TTrackPtr ATrack);
  void Remove(int32_t AID);
  void Clear();
  int64_t Count() const;
  // The ids of the list that are not cached, in list order.
  template <typename Ids> std::vector<int32_t> Missing(const Ids &AIDs) const
  {
    std::vector<int32_t> result;
    QMutexLocker lock(&FLock);
    for (const int32_t id : AIDs)
      if (!FMap.count(id))
        result.push_back(id);
    return result;
  }
  // The first cached track that matches, or null.
  template <typename Pred> TTrackPtr FindIf(Pred APred) const
  {
    QMutexLocker lock(&FLock);
    for (const auto &[id, track] : FMap)
      if (APred(*track))
        return track;
    return nullptr;
  }

private:
  mutable QMutex FLock;
  std::unordered_map<int32_t, TTrackPtr> FMap;
};

} // namespace tavrin
