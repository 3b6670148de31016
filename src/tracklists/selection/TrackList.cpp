/*
 * Works on the selected flags of a row's tracks and on the focused index that range selection
 * starts from. Whole-list operations put the focus on 0, single selections move it to their item,
 * and a range leaves it alone. The cache is asked only where a track's file state or ids are
 * needed.
 */
#include "tracklists/selection/TrackList.h"

#include "database/cache/TrackDataCache.h"

#include <algorithm>
#include <stdexcept>

namespace tavrin {

// The cache is held by reference, so one passed in must outlive the list.
TTrackList::TTrackList(const TTrackDictionary *ACache)
    : FCache(ACache ? *ACache : TDataCacheManager::GetInstance().Cache())
{
}

void TTrackList::AddItem(int32_t AKey) { FItems.push_back({AKey, false}); }

// at() throws std::out_of_range outside the list; a negative index turns into a huge size_t and
// throws too.
TTrackItem &TTrackList::GetItem(int AIndex) { return FItems.at(size_t(AIndex)); }

const TTrackItem &TTrackList::GetItem(int AIndex) const { return FItems.at(size_t(AIndex)); }

int TTrackList::SelectedCount() const
{
  return int(std::count_if(FItems.begin(), FItems.end(), [](const TTrackItem &i) { return i.Selected; }));
}

void TTrackList::SelectAll()
{
  for (TTrackItem &item : FItems)
    item.Selected = true;
  FFocusedItem = 0;
}

void TTrackList::UnselectAll()
{
  for (TTrackItem &item : FItems)
    item.Selected = false;
  FFocusedItem = 0;
}

void TTrackList::InvertSelection()
{
  for (TTrackItem &item : FItems)
    item.Selected = !item.Selected;
  FFocusedItem = 0;
}

void TTrackList::SelectUnavailable()
{
  for (TTrackItem &item : FItems) {
    const TTrackPtr track = FCache.Find(item.Key);
    // Overwrites the old flag either way, so an earlier selection does not survive.
    item.Selected = track && !track->FileExists;
  }
  FFocusedItem = 0;
}

void TTrackList::SetSelectedItem(int AIndex, bool AClean)
{
  if (AClean)
    for (TTrackItem &item : FItems)
      item.Selected = false;
  // An index outside the list throws here, after the clean-up but before the focus moves.
  GetItem(AIndex).Selected = true;
  FFocusedItem = AIndex;
}

void TTrackList::SetSelectedItemToggle(int AIndex, bool AClean)
{
  if (AClean)
    for (TTrackItem &item : FItems)
      item.Selected = false;
  if (AIndex < 0 || AIndex >= Count())
    return;
  // After a clean-up the flag is false, so the toggle then selects; without one, a selected track
  // is unselected.
  FItems[size_t(AIndex)].Selected = !FItems[size_t(AIndex)].Selected;
  FFocusedItem = AIndex;
}

void TTrackList::SelectItemsFromFocusedItem(int AToIndex, bool AClean)
{
  // Checked before a flag changes, so a throw leaves the selection as it was. A new list has focus
  // -1 and throws here.
  if (FFocusedItem < 0 || FFocusedItem >= Count() || AToIndex < 0 || AToIndex >= Count())
    throw std::out_of_range("TTrackList::SelectItemsFromFocusedItem: index outside the list");
  if (AClean)
    for (TTrackItem &item : FItems)
      item.Selected = false;
  // Focus 5 and AToIndex 2 give 2 to 5, both ends selected.
  const int first = std::min(FFocusedItem, AToIndex), last = std::max(FFocusedItem, AToIndex);
  for (int i = first; i <= last; ++i)
    FItems[size_t(i)].Selected = true;
}

template <class Field> QString TTrackList::JoinSelected(Field AField) const
{
  QString result;
  for (const TTrackItem &item : FItems) {
    if (!item.Selected)
      continue;
    const TTrackPtr track = FCache.Find(item.Key);
    if (!track)
      continue;
    // Testing the result, not the position, avoids stray commas: ids 4 and 9 around an uncached
    // key give "4,9".
    if (!result.isEmpty())
      result += QLatin1Char(',');
    result += QString::number(AField(*track));
  }
  return result;
}

QString TTrackList::SelectedIDList() const
{
  return JoinSelected([](const TKVXTrack &t) { return t.ID; });
}

QString TTrackList::SelectedEntryIDList() const
{
  return JoinSelected([](const TKVXTrack &t) { return t.EntryID; });
}

} // namespace tavrin
