/*
 * Single slots change through Put, which writes a slot and its key together; Reserve and EraseSlot
 * use it to keep each track reachable by probing from its home slot. The public methods take FLock
 * and call these private ones, which take no lock themselves, as the mutex is not recursive. Room
 * is made before a slot is looked up, since growing moves the tracks.
 */
#include "database/cache/TrackDictionary.h"

#include <algorithm>

namespace tavrin {

namespace {

// Slots for ACount tracks: at most three quarters of them used.
size_t SlotsFor(size_t ACount) { return std::max<size_t>(16, ACount + ACount / 3 + 1); }

} // namespace

TTrackDictionary::TTrackDictionary() : FSlots(SlotsFor(0)), FKeys(SlotsFor(0)), FTexts(TKVXTrackTextsRef::Create())
{
}

TTrackPtr TTrackDictionary::Put(size_t ASlot, TTrackPtr ATrack)
{
  // Growing the table and closing a gap come through here too, so one change can raise the number
  // by more than one.
  ++FGeneration;
  FKeys[ASlot] = ATrack ? KeyOf(*ATrack) : 0;
  return std::exchange(FSlots[ASlot], std::move(ATrack));
}

void TTrackDictionary::Reserve(size_t ACount)
{
  // With 16 slots, 12 tracks fit (48 <= 48); the 13th makes a table of 13 + 4 + 1 = 18. The free
  // slots left are also what ends the probe in SlotOf.
  if (ACount * 4 <= FSlots.size() * 3)
    return;
  TSlots old(SlotsFor(ACount));
  old.swap(FSlots);
  // SlotOf probes FKeys, so it must have the new size and be empty before the first track is put
  // back.
  FKeys.assign(FSlots.size(), 0);
  for (TTrackPtr &track : old)
    if (track) {
      const size_t slot = SlotOf(track->ID);
      Put(slot, std::move(track));
    }
}

void TTrackDictionary::EraseSlot(size_t ASlot)
{
  // Moves back the tracks after it that would not be found past the gap (linear probing has no tombstones).
  const size_t size = FSlots.size();
  size_t gap = ASlot;
  Put(gap, nullptr);
  for (size_t i = gap + 1 == size ? 0 : gap + 1; FKeys[i]; i = i + 1 == size ? 0 : i + 1) {
    const size_t home = Home(int32_t(uint32_t(FKeys[i])));
    // The track stays when its home lies cyclically after the gap and no later than its slot.
    const bool stays = gap <= i ? (home > gap && home <= i) : (home > gap || home <= i);
    // With 16 slots and the gap at 14, a track in slot 1 stays if its home is 15, 0 or 1, but
    // moves if it is 14, as a probe from there would end at the gap.
    if (!stays) {
      Put(gap, Put(i, nullptr));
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
  return FKeys[SlotOf(AID)] != 0;
}

bool TTrackDictionary::InsertIfMissing(TTrackPtr ATrack)
{
  QMutexLocker lock(&FLock);
  Reserve(FCount + 1);
  const size_t slot = SlotOf(ATrack->ID);
  if (FKeys[slot])
    return false;
  Put(slot, std::move(ATrack));
  ++FCount;
  return true;
}

void TTrackDictionary::InsertMissing(std::vector<TTrackPtr> &ATracks, int64_t AExpected)
{
  QMutexLocker lock(&FLock);
  Reserve(FCount + size_t(std::max<int64_t>(AExpected, int64_t(ATracks.size()))));
  for (TTrackPtr &track : ATracks) {
    // Of two tracks with the same ID the first goes in and the second stays in ATracks.
    const size_t slot = SlotOf(track->ID);
    if (!FKeys[slot]) {
      Put(slot, std::move(track));
      ++FCount;
    }
  }
}

void TTrackDictionary::Replace(TTrackPtr ATrack)
{
  TTrackPtr old;  // freed outside the lock
  QMutexLocker lock(&FLock);
  Reserve(FCount + 1);
  const size_t slot = SlotOf(ATrack->ID);
  if (!FKeys[slot])
    ++FCount;
  old = Put(slot, std::move(ATrack));
}

bool TTrackDictionary::ReplaceExisting(TTrackPtr ATrack)
{
  TTrackPtr old;
  QMutexLocker lock(&FLock);
  const size_t slot = SlotOf(ATrack->ID);
  if (!FKeys[slot])
    return false;
  old = Put(slot, std::move(ATrack));
  return true;
}

void TTrackDictionary::Remove(int32_t AID)
{
  // Declared before the lock and so destroyed after it: emptying the slot frees no track while the
  // lock is held.
  TTrackPtr old;
  QMutexLocker lock(&FLock);
  const size_t i = SlotOf(AID);
  if (!FKeys[i])
    return;
  old = FSlots[i];
  EraseSlot(i);
  --FCount;
}

void TTrackDictionary::Clear()
{
  TSlots old(SlotsFor(0));
  TKeys keys(old.size(), 0);
  TKVXTrackTextsRef texts = TKVXTrackTextsRef::Create();
  QMutexLocker lock(&FLock);
  old.swap(FSlots);
  keys.swap(FKeys);
  FCount = 0;
  // The swaps go round Put, so the number is raised here.
  ++FGeneration;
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

uint64_t TTrackDictionary::Generation() const
{
  QMutexLocker lock(&FLock);
  return FGeneration;
}

size_t TTrackDictionary::TableBytes() const
{
  QMutexLocker lock(&FLock);
  return LargeBlockBytes(FSlots.capacity() * sizeof(TTrackPtr)) + LargeBlockBytes(FKeys.capacity() * sizeof(uint64_t));
}

} // namespace tavrin
