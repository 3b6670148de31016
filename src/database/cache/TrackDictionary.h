#pragma once

#include "core/helpers/KVXTrack.h"
#include "core/helpers/LargeBlocks.h"

#include <QMutex>

#include <iterator>
#include <memory>
#include <vector>

namespace tavrin {

// A cached track. It never changes once cached: a reload puts a new one in its place, so any thread may keep
// what it read for as long as it likes.
using TTrackPtr = std::shared_ptr<const TKVXTrack>;

// Whether a track is the master of a mix: its row in a list has its subtracks below it.
inline bool IsMixMaster(const TKVXTrack &ATrack) { return ATrack.MixMasterID == 1 && !ATrack.IsMix; }

// What a list must know of an id to give it a row: whether its track is cached, and whether that track is a mix
// master (IsMixMaster).
struct TTrackRowFacts
{
  bool Cached = false;
  bool MixMaster = false;
};

// Detail id to track, shared by the main thread and the cache's workers; one lock guards every access and
// nothing that points into the table leaves it. A track is kept under its own ID. The table is one flat array of
// track pointers (open addressing: 16 bytes a slot, a quarter of them free), not a heap node per track, beside a
// flat array of the slots' keys (8 bytes a slot): a look-up probes the keys alone and reads no track.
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
  // A number that changes whenever a track is put in, replaced or removed: what was read of the cache at one
  // generation still holds while the generation is the same.
  uint64_t Generation() const;

  // The ids of the list that are not cached, in list order.
  template <typename Ids> std::vector<int32_t> Missing(const Ids &AIDs) const
  {
    std::vector<int32_t> result;
    ForEachRowOf(AIDs, false, [&](int32_t AID, TTrackRowFacts AFacts) {
      if (!AFacts.Cached)
        result.push_back(AID);
    });
    return result;
  }
  // AEach(id, facts) for each id of the list in its order, all under one lock, from the keys alone: no track is
  // read. With ADistinct a cached id is passed over after its first time. AEach must not call the dictionary.
  template <typename Ids, typename Each> void ForEachRowOf(const Ids &AIDs, bool ADistinct, Each AEach) const
  {
    QMutexLocker lock(&FLock);
    // One bit a slot: the slot of a cached id stands for it.
    std::vector<uint64_t> met(ADistinct ? (FKeys.size() + 63) / 64 : 0);
    constexpr size_t kAhead = 16;
    const size_t count = size_t(std::size(AIDs));
    const auto begin = std::begin(AIDs);
    for (size_t i = 0; i < count; ++i) {
      if (i + kAhead < count)
        __builtin_prefetch(&FKeys[Home(begin[i + kAhead])]);
      const int32_t id = begin[i];
      const size_t slot = SlotOf(id);
      const uint64_t key = FKeys[slot];
      if (key && ADistinct) {
        uint64_t &word = met[slot / 64];
        const uint64_t bit = uint64_t(1) << (slot % 64);
        if (word & bit)
          continue;
        word |= bit;
      }
      AEach(id, TTrackRowFacts{key != 0, (key & kMixMasterKey) != 0});
    }
  }
  // AEach(id, track) for each id of the list in its order, with the cached track or null, all under one lock:
  // AEach must not call the dictionary.
  template <typename Ids, typename Each> void ForEachOf(const Ids &AIDs, Each AEach) const
  {
    QMutexLocker lock(&FLock);
    // A list in another order than the ids (by artist, say) meets a key, a slot and a track in memory apart for
    // each id: they are asked for some ids ahead, the key first.
    constexpr size_t kKeyAhead = 24, kSlotAhead = 16, kTrackAhead = 8;
    const size_t count = size_t(std::size(AIDs));
    const auto begin = std::begin(AIDs);
    for (size_t i = 0; i < count; ++i) {
      if (i + kKeyAhead < count)
        __builtin_prefetch(&FKeys[Home(begin[i + kKeyAhead])]);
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
  // A slot's key: the id in the low half, kUsedKey and kMixMasterKey above it; 0 for a free slot.
  static constexpr uint64_t kUsedKey = uint64_t(1) << 32, kMixMasterKey = uint64_t(1) << 33;
  static uint64_t KeyOf(const TKVXTrack &ATrack)
  {
    return uint64_t(uint32_t(ATrack.ID)) | kUsedKey | (IsMixMaster(ATrack) ? kMixMasterKey : 0);
  }
  // Where AID is, or the free slot where it would go.
  size_t SlotOf(int32_t AID) const
  {
    const size_t size = FKeys.size();
    size_t i = Home(AID);
    while (FKeys[i] && uint32_t(FKeys[i]) != uint32_t(AID))
      i = i + 1 == size ? 0 : i + 1;
    return i;
  }
  size_t Home(int32_t AID) const
  {
    // Spread the ids (often consecutive) over 32 bits, then onto the table without a division.
    const uint32_t mixed = uint32_t(AID) * 0x9E3779B1u;
    return size_t((uint64_t(mixed) * FKeys.size()) >> 32);
  }
  // Puts ATrack into the slot (its key with it) and answers the track it replaces.
  TTrackPtr Put(size_t ASlot, TTrackPtr ATrack);
  // Room for ACount tracks in all.
  void Reserve(size_t ACount);
  void EraseSlot(size_t ASlot);

  // The table of a whole list is made at once: from the kernel, its pages in one call.
  using TSlots = std::vector<TTrackPtr, TLargeBlockAllocator<TTrackPtr>>;
  using TKeys = std::vector<uint64_t, TLargeBlockAllocator<uint64_t>>;
  mutable QMutex FLock;
  TSlots FSlots;
  TKeys FKeys;  // beside FSlots, one a slot
  size_t FCount = 0;
  uint64_t FGeneration = 0;
  TKVXTrackTextsRef FTexts;
};

} // namespace tavrin
