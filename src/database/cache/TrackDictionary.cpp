#include "database/cache/TrackDictionary.h"

#include <algorithm>

namespace tavrin {

namespace {

// Slots for ACount tracks: at most three quarters of them used.
size_t SlotsFor(size_t ACount) { return std::max<size_t>(16, ACount + ACount / 3 + 1); }

} // namespace

TTrackDictionary::TTrackDictionary() : FSlots(SlotsFor(0)), FTexts(TKVXTrackTextsRef::Create()) {}

size_t TTrackDictionary::Home(int32_t AID) const
{
  // Spread the ids (often consecutive) over 32 bits, then onto the table without a division.
  const uint32_t mixed = uint32_t(AID) * 0x9E3779B1u;
  return size_t((uint64_t(mixed) * FSlots.size()) >> 32);
}

size_t TTrackDictionary::SlotOf(int32_t AID) const
{
  const size_t size = FSlots.size();
  size_t i = Home(AID);
  while (FSlots[i] && FSlots[i]->ID != AID)
    i = i + 1 == size ? 0 : i + 1;
  return i;
}

void TTrackDictionary::Reserve(size_t ACount)
{
  if (ACount * 4 <= FSlots.size() * 3)
    return;
  std::vector<TTrackPtr> old(SlotsFor(ACount));
  old.swap(FSlots);
  for (TTrackPtr &track : old)
    if (track)
      FSlots[SlotOf(track->ID)] = std::move(track);
}

void TTrackDictionary::EraseSlot(size_t ASlot)
{
  // Moves back the tracks after it that would not be found past the gap (linear probing has no tombstones).
  const size_t size = FSlots.size();
  size_t gap = ASlot;
  FSlots[gap].reset();
  for (size_t i = gap + 1 == size ? 0 : gap + 1; FSlots[i]; i = i + 1 == size ? 0 : i + 1) {
    const size_t home = Home(FSlots[i]->ID);
    // The track stays when its home lies cyclically after the gap and no later than its slot.
    const bool stays = gap <= i ? (home > gap && home <= i) : (home > gap || home <= i);
    if (!stays) {
      FSlots[gap] = std::move(FSlots[i]);
      gap = i;
    }
  }
}

TTrackPtr TTrackDictionary::Find(int32_t AID) const
{
  QMutexLocker lock(&FLock);
  return FSlots[SlotOf(AID)];
}

bool TTrackDictionary::Contains(int32_t AID) const
{
  QMutexLocker lock(&FLock);
  return bool(FSlots[SlotOf(AID)]);
}

bool TTrackDictionary::InsertIfMissing(TTrackPtr ATrack)
{
  QMutexLocker lock(&FLock);
  Reserve(FCount + 1);
  TTrackPtr &slot = FSlots[SlotOf(ATrack->ID)];
  if (slot)
    return false;
  slot = std::move(ATrack);
  ++FCount;
  return true;
}

void TTrackDictionary::InsertMissing(std::vector<TTrackPtr> &ATracks, int64_t AExpected)
{
  QMutexLocker lock(&FLock);
  Reserve(FCount + size_t(std::max<int64_t>(AExpected, int64_t(ATracks.size()))));
  for (TTrackPtr &track : ATracks) {
    TTrackPtr &slot = FSlots[SlotOf(track->ID)];
    if (!slot) {
      slot = std::move(track);
      ++FCount;
    }
  }
}

void TTrackDictionary::Replace(TTrackPtr ATrack)
{
  TTrackPtr old;  // freed outside the lock
  QMutexLocker lock(&FLock);
  Reserve(FCount + 1);
  TTrackPtr &slot = FSlots[SlotOf(ATrack->ID)];
  if (!slot)
    ++FCount;
  old = std::exchange(slot, std::move(ATrack));
}

bool TTrackDictionary::ReplaceExisting(TTrackPtr ATrack)
{
  TTrackPtr old;
  QMutexLocker lock(&FLock);
  TTrackPtr &slot = FSlots[SlotOf(ATrack->ID)];
  if (!slot)
    return false;
  old = std::exchange(slot, std::move(ATrack));
  return true;
}

void TTrackDictionary::Remove(int32_t AID)
{
  TTrackPtr old;
  QMutexLocker lock(&FLock);
  const size_t i = SlotOf(AID);
  if (!FSlots[i])
    return;
  old = FSlots[i];
  EraseSlot(i);
  --FCount;
}

void TTrackDictionary::Clear()
{
  std::vector<TTrackPtr> old(SlotsFor(0));
  TKVXTrackTextsRef texts = TKVXTrackTextsRef::Create();
  QMutexLocker lock(&FLock);
  old.swap(FSlots);
  FCount = 0;
  std::swap(FTexts, texts);
  lock.unlock();  // the old tracks and their pool are freed outside the lock
}

int64_t TTrackDictionary::Count() const
{
  QMutexLocker lock(&FLock);
  return int64_t(FCount);
}

TKVXTrackTextsRef TTrackDictionary::Texts() const
{
  QMutexLocker lock(&FLock);
  return FTexts;
}

size_t TTrackDictionary::TableBytes() const
{
  QMutexLocker lock(&FLock);
  return FSlots.capacity() * sizeof(TTrackPtr);
}

} // namespace tavrin
