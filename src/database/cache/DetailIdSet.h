#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrin {

// A set of detail ids in one flat array (open addressing), for the lists of 100,000 ids the cache walks: no heap
// node per id.
class TDetailIdSet
{
public:
  explicit TDetailIdSet(size_t AExpected = 0) { Grow(AExpected); }

  // False when the id was there already.
  bool Insert(int32_t AID)
  {
    if (AID == kFree) {
      const bool added = !FHasFree;
      FHasFree = true;
      return added;
    }
    if ((FCount + 1) * 2 > FSlots.size())
      Grow(FCount + 1);
    const size_t mask = FSlots.size() - 1;
    for (size_t i = Home(AID) & mask;; i = (i + 1) & mask) {
      if (FSlots[i] == AID)
        return false;
      if (FSlots[i] == kFree) {
        FSlots[i] = AID;
        ++FCount;
        return true;
      }
    }
  }

  bool Contains(int32_t AID) const
  {
    if (AID == kFree)
      return FHasFree;
    const size_t mask = FSlots.size() - 1;
    for (size_t i = Home(AID) & mask;; i = (i + 1) & mask) {
      if (FSlots[i] == AID)
        return true;
      if (FSlots[i] == kFree)
        return false;
    }
  }

private:
  static constexpr int32_t kFree = INT32_MIN;
  static size_t Home(int32_t AID)
  {
    const uint32_t h = uint32_t(AID) * 0x9E3779B1u;
    return size_t(h ^ (h >> 15));
  }

  void Grow(size_t ACount)
  {
    size_t size = 16;
    while (size < ACount * 2)
      size *= 2;
    if (size <= FSlots.size())
      return;
    std::vector<int32_t> old(size, kFree);
    old.swap(FSlots);
    FCount = 0;
    for (const int32_t id : old)
      if (id != kFree)
        Insert(id);
  }

  std::vector<int32_t> FSlots;
  size_t FCount = 0;
  bool FHasFree = false;
};

} // namespace tavrin
