// The selection of one album row of the album-details view.

#include "database/cache/TrackDictionary.h"
#include "tracklists/selection/TrackList.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrin {
namespace {

// These tests pin down how a track list keeps a selected flag per row, one focused row, and the id
// strings built from the selected rows. The list holds only integer keys; the ids, entry ids and
// file-exists flags come from tracks in a separate cache, so a key may have no track behind it.
// The fixture fills both sides, a test then selects rows by index, and the outcome is read back as
// a string of flags plus the focus index.
TTrackPtr TrackListModelTrack(int32_t AID, int32_t AEntryID, bool AExists)
{
  auto t = std::make_shared<TKVXTrack>();
  t->ID = AID;
  t->EntryID = AEntryID;
  t->FileExists = AExists;
  return t;
}

// One character per row in list order, so ".x." means three rows with only row 1 selected.
QString TrackListModelFlags(const TTrackList &AList)
{
  QString flags;
  for (int i = 0; i < AList.Count(); ++i)
    flags += AList.GetItem(i).Selected ? QLatin1Char('x') : QLatin1Char('.');
  return flags;
}

class TrackListModelTest : public ::testing::Test
{
protected:
  // Tracks 100, 101, ... (the cache keeps a track under its id) with entry ids 500, 501, ...; the odd ones
  // are missing.
  void Fill(int ACount = 10)
  {
    for (int i = 0; i < ACount; ++i) {
      Cache.InsertIfMissing(TrackListModelTrack(100 + i, 500 + i, i % 2 == 0));
      List.AddItem(100 + i);
    }
  }
  // Declared before the list because the list is built with its address; members are destroyed in
  // reverse order, so the cache also outlives the list.
  TTrackDictionary Cache;
  TTrackList List{&Cache};
};

TEST_F(TrackListModelTest, StartsEmptyWithoutFocus)
{
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(List.FocusedItem(), -1);
  EXPECT_EQ(List.SelectedIDList(), QString());
  Fill(3);
  EXPECT_EQ(TrackListModelFlags(List), QStringLiteral("..."));
}

TEST_F(TrackListModelTest, ExpandsFromEightTracks)
{
  Fill(7);
  EXPECT_FALSE(List.CanExpand());
  // Key 2000 has no track in the cache, yet it counts as the eighth row.
  List.AddItem(2000);
  EXPECT_TRUE(List.CanExpand());
}

TEST_F(TrackListModelTest, IdListsFollowListOrderWithoutBlanks)
{
  // Items 2, 5 and 9 with the cached ids 120, 77 and 450.
  const int32_t keys[] = {3, 4, 120, 6, 8, 77, 9, 11, 13, 450};
  // The keys go in before their tracks are cached, so the lookup cannot be done once and for all
  // when a key is added.
  for (int32_t key : keys)
    List.AddItem(key);
  Cache.InsertIfMissing(TrackListModelTrack(120, 12, true));
  Cache.InsertIfMissing(TrackListModelTrack(77, 7, true));
  Cache.InsertIfMissing(TrackListModelTrack(450, 45, true));
  for (int i : {2, 5, 9})
    List.SetSelectedItemToggle(i, false);
  EXPECT_EQ(List.SelectedIDList(), QStringLiteral("120,77,450"));
  EXPECT_EQ(List.SelectedEntryIDList(), QStringLiteral("12,7,45"));
}

TEST_F(TrackListModelTest, KeysNotInTheCacheAreLeftOut)
{
  Fill(4);
  // Row 4 has no track and drops out of both id strings without leaving an empty place, while key
  // 103, in rows 3 and 5, is listed twice.
  List.AddItem(4242); // never cached
  List.AddItem(103);
  List.SelectAll();
  EXPECT_EQ(List.SelectedIDList(), QStringLiteral("100,101,102,103,103"));
  EXPECT_EQ(List.SelectedEntryIDList(), QStringLiteral("500,501,502,503,503"));
  // An uncached key is no missing file.
  List.SelectUnavailable();
  EXPECT_EQ(TrackListModelFlags(List), QStringLiteral(".x.x.x"));
  EXPECT_EQ(List.FocusedItem(), 0);
}

TEST_F(TrackListModelTest, ClickRules)
{
  Fill(); // the cache for the lists of the cases
  struct Case
  {
    const char *Name;
    // A plain function pointer: the lambdas capture nothing, so a case can act only on the list it
    // is handed.
    void (*Act)(TTrackList &);
    const char *Flags;
    int Focus;
  };
  const Case cases[] = {
      {"plain click", [](TTrackList &l) { l.SetSelectedItemToggle(3, true); }, "...x......", 3},
      {"plain click on the only selected track keeps it", [](TTrackList &l) {
         l.SetSelectedItemToggle(3, true);
         l.SetSelectedItemToggle(3, true);
       }, "...x......", 3},
      {"plain click after ctrl clicks keeps the clicked one alone", [](TTrackList &l) {
         l.SetSelectedItemToggle(3, false);
         l.SetSelectedItemToggle(5, false);
         l.SetSelectedItemToggle(5, true);
       }, ".....x....", 5},
      {"ctrl click on a selected track unselects it", [](TTrackList &l) {
         // Unselecting row 3 still moves the focus there, so the focused row need not be a
         // selected one.
         l.SetSelectedItemToggle(3, false);
         l.SetSelectedItemToggle(5, false);
         l.SetSelectedItemToggle(3, false);
       }, ".....x....", 3},
      {"ctrl clicks add", [](TTrackList &l) {
         l.SetSelectedItemToggle(3, true);
         l.SetSelectedItemToggle(7, false);
       }, "...x...x..", 7},
      {"shift range from the focus up, others kept", [](TTrackList &l) {
         // The focus moves to row 4 without selecting it; the range then takes rows 1 to 4, both
         // ends included, and false keeps row 8.
         l.SetSelectedItemToggle(8, false);
         l.SetFocusedItem(4);
         l.SelectItemsFromFocusedItem(1, false);
       }, ".xxxx...x.", 4},
      {"shift range down, clean", [](TTrackList &l) {
         // The second toggle leaves the focus on row 2, the range's fixed end: rows 2 to 5 are
         // selected, true drops row 0, and the focus stays put.
         l.SetSelectedItemToggle(0, false);
         l.SetSelectedItemToggle(2, false);
         l.SelectItemsFromFocusedItem(5, true);
       }, "..xxxx....", 2},
      {"toggle outside clears but keeps focus", [](TTrackList &l) {
         l.SetSelectedItem(6, false);
         l.SetSelectedItemToggle(-1, true);
       }, "..........", 6},
      {"toggle past the end clears", [](TTrackList &l) {
         l.SetSelectedItem(6, false);
         l.SetSelectedItemToggle(10, true);
       }, "..........", 6},
      {"set selected cleans", [](TTrackList &l) {
         l.SetSelectedItem(1, false);
         l.SetSelectedItem(2, true);
       }, "..x.......", 2},
      {"invert twice restores", [](TTrackList &l) {
         // The flags come back, but the focus does not: it goes from row 8 to row 0.
         l.SetSelectedItemToggle(1, false);
         l.SetSelectedItemToggle(8, false);
         l.InvertSelection();
         l.InvertSelection();
       }, ".x......x.", 0},
      {"invert", [](TTrackList &l) {
         l.SetSelectedItemToggle(1, false);
         l.InvertSelection();
       }, "x.xxxxxxxx", 0},
      {"select all", [](TTrackList &l) { l.SelectAll(); }, "xxxxxxxxxx", 0},
      {"unselect all", [](TTrackList &l) {
         l.SelectAll();
         l.SetFocusedItem(5);
         l.UnselectAll();
       }, "..........", 0},
      {"unavailable replaces the selection", [](TTrackList &l) {
         l.SetSelectedItem(0, false);
         l.SelectUnavailable();
       }, ".x.x.x.x.x", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh list for each case, so neither selection nor focus carries over from the one before.
    TTrackList list(&Cache);
    for (int i = 0; i < 10; ++i)
      list.AddItem(100 + i);
    c.Act(list);
    EXPECT_EQ(TrackListModelFlags(list).toStdString(), c.Flags);
    EXPECT_EQ(list.FocusedItem(), c.Focus);
  }
}

TEST_F(TrackListModelTest, RangeWithoutFocusIsRefused)
{
  Fill(3);
  // Adding rows sets no focus, so it is still -1 and the range has no starting row; the call
  // throws and leaves no row selected.
  EXPECT_THROW(List.SelectItemsFromFocusedItem(1, true), std::out_of_range);
  EXPECT_EQ(TrackListModelFlags(List), QStringLiteral("..."));
}

} // namespace
} // namespace tavrin
