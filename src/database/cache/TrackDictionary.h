#pragma once

#include "core/helpers/KVXTrack.h"

#include <QMutex>

#include <iterator>
#include <memory>
#include <vector>

namespace tavrin {

// A cached track. It never changes once cached: a reload puts a new one in its place, so any thread may keep
// what it read for as long as it likes.
using TTrackPtr = std::shared_ptr<const TKVXTrack>;

// Detail id to track, shared by the main thread and the cache's workers; one lock guards every access and
// nothing that points into the table leaves it. A track is kept under its own ID. The table is one flat array of
// track pointers (open addressing: 16 bytes a slot, a quarter of them free), not a heap node per track.
class TTrackDictionary
{
public:
  TTrackDictionary();

  TTrackPtr Find(int32_t AID) const;
  bool Contains(int32_t AID) const;
  // False, and nothing changed, when a track of that ID is already cached.
  bool InsertIfMissing(TTrackPtr ATrack);
  // InsertIfMissing for each track, all under one lock, with room made first for AExpected more tracks (a load's
  // remaining rows) so that the table grows once. The tracks inserted are moved out of ATracks.
  void InsertMissing(std::vector<TTrackPtr> &ATracks, int64_t AExpected = 0);
  void Replace(TTrackPtr ATrack);
  // Replaces only a track that is there.
  bool ReplaceExisting(TTrackPtr ATrack);
  void Remove(int32_t AID);
  // Empties the cache; its tracks' texts go to a new pool.
  void Clear();
  int64_t Count() const;
  // The pool of texts the tracks of this cache share: what a load fills its tracks' texts into.
  TKVXTrackTextsRef Texts() const;
  // The heap the table itself holds (the tracks are counted where they are made).
  size_t TableBytes() const;

  // The ids of the list that are not cached, in list order.
  template <typename Ids> std::vector<int32_t> Missing(const Ids &AIDs) const
  {
    std::vector<int32_t> result;
    // Each id's slot and track are far apart in memory: ForEachOf asks for them some ids ahead.
    ForEachOf(AIDs, [&](int32_t AID, const TKVXTrack *ATrack) {
      if (!ATrack)
        result.push_back(AID);
    });
    return result;
  }
  // AEach(id, track) for each id of the list in its order, with the cached track or null, all under one lock:
  // AEach must not call the dictionary.
  template <typename Ids, typename Each> void ForEachOf(const Ids &AIDs, Each AEach) const
  {
    QMutexLocker lock(&FLock);
    // A list in another order than the ids (by artist, say) meets a slot and a track in memory apart for each id:
    // both are asked for some ids ahead, the slot first.
    constexpr size_t kSlotAhead = 16, kTrackAhead = 8;
    const size_t count = size_t(std::size(AIDs));
    const auto begin = std::begin(AIDs);
    for (size_t i = 0; i < count; ++i) {
      if (i + kSlotAhead < count)
        __builtin_prefetch(&FSlots[Home(begin[i + kSlotAhead])]);
      if (i + kTrackAhead < count) {
        if (const TKVXTrack *ahead = FSlots[Home(begin[i + kTrackAhead])].get()) {
          __builtin_prefetch(&ahead->ID);
          __builtin_prefetch(&ahead->Rating);  // beside the flags
        }
      }
      const int32_t id = begin[i];
      AEach(id, FSlots[SlotOf(id)].get());
    }
  }
  // The first cached track that matches, or null.
  template <typename Pred> TTrackPtr FindIf(Pred APred) const
  {
    QMutexLocker lock(&FLock);
    for (const TTrackPtr &track : FSlots)
      if (track && APred(*track))
        return track;
    return nullptr;
  }

private:
  // Where AID is, or the free slot where it would go.
  size_t SlotOf(int32_t AID) const;
  size_t Home(int32_t AID) const;
  // Room for ACount tracks in all.
  void Reserve(size_t ACount);
  void EraseSlot(size_t ASlot);

  mutable QMutex FLock;
  std::vector<TTrackPtr> FSlots;
  size_t FCount = 0;
  TKVXTrackTextsRef FTexts;
};

} // namespace tavrin
