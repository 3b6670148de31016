#pragma once

// The selection inside one album row of the album-details view: the row's tracks in order, each by its key in
// the track cache with a selected flag, and the focused track. Clicks, Shift-clicks and Ctrl-clicks of the view
// end here; commands read the selected tracks' ids.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace tavrin {

class TTrackDictionary;

struct TTrackItem
{
  int32_t Key = 0;
  bool Selected = false;
};

class TTrackList
{
public:
  // ACache is where keys are looked up; the process-wide track cache when null.
  explicit TTrackList(const TTrackDictionary *ACache = nullptr);

  void AddItem(int32_t AKey);
  TTrackItem &GetItem(int AIndex);
  const TTrackItem &GetItem(int AIndex) const;
  int Count() const { return int(FItems.size()); }
  int SelectedCount() const;
  // More than seven tracks: the view offers to expand the row.
  bool CanExpand() const { return Count() > 7; }
  int FocusedItem() const { return FFocusedItem; }
  void SetFocusedItem(int AValue) { FFocusedItem = AValue; }

  void SelectAll();
  void UnselectAll();
  void InvertSelection();
  // Selects exactly the tracks whose file is missing. A key the cache does not hold is never taken for a
  // missing file: it stays unselected.
  void SelectUnavailable();
  void SetSelectedItem(int AIndex, bool AClean);
  // An index outside the list changes nothing (after the clean-up AClean asks for).
  void SetSelectedItemToggle(int AIndex, bool AClean);
  // Selects from the focused track to AToIndex, either way; the focus stays.
  void SelectItemsFromFocusedItem(int AToIndex, bool AClean);

  // The cached tracks' ids (entry ids) of the selected tracks in list order, joined by ","; keys the cache does
  // not hold are left out.
  QString SelectedIDList() const;
  QString SelectedEntryIDList() const;

private:
  template <class Field> QString JoinSelected(Field AField) const;

  const TTrackDictionary &FCache;
  std::vector<TTrackItem> FItems;
  int FFocusedItem = -1;
};

} // namespace tavrin
