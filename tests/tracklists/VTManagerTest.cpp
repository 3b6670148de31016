// The track-list manager over a node model of cached tracks: header clicks rotate the three sort levels, the
// stored sort orders by path then file name, ties keep their order, grouping kinds and ids ignore letter case,
// rows move by drag and by the Move Up/Down commands, the album list and the tag-kind sort keys.

#include "database/VTManager.h"

#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/cache/TrackDataCache.h"
#include "viewkit/columns/CellPainting.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// A tree as the manager sees one: the model, a selection, the header's sort glyph and the change handler.
class VTMTree : public TVTTree
{
public:
  // The selection takes the model's address, which works because FModel is declared before
  // FSelection and members are built in declaration order. Swapping the two declarations would
  // hand over a model that does not exist yet.
  VTMTree() : FSelection(&FModel) {}
  TTrackNodeModel &NodeModel() override { return FModel; }
  // The interface asks for a mutable selection from a const method, and inside that method
  // FSelection is const, so the cast is needed.
  QItemSelectionModel *SelectionModel() const override { return const_cast<QItemSelectionModel *>(&FSelection); }
  int SortColumn() const override { return FSortColumn; }
  bool SortAscending() const override { return FAscending; }
  // Only notes what the manager asked for and does not touch the rows. A test can therefore check
  // the sort glyph through FSortColumn and FAscending, and the real row order through Ids(),
  // independently of each other.
  void SetSortColumn(int AColumn, bool AAscending) override
  {
    FSortColumn = AColumn;
    FAscending = AAscending;
  }
  // Keeps the last value and does not count, so any nesting seen through FEventsOn must come from
  // the manager's own counting.
  void SetChangeEventsEnabled(bool AEnabled) override { FEventsOn = AEnabled; }
  void ScrollToNode(TTrackNodeModel::TNode ANode, bool) override { FScrolledTo = ANode; }
  void SetNodeExpanded(TTrackNodeModel::TNode, bool) override {}

  TTrackNodeModel FModel;
  QItemSelectionModel FSelection;
  int FSortColumn = -1;
  bool FAscending = true;
  bool FEventsOn = true;
  // Starts as "no node", so a scroll target read by a test comes from a ScrollToNode call.
  TTrackNodeModel::TNode FScrolledTo = TTrackNodeModel::kNoNode;
};

// One track for Fill(). Track may be left out, as the rows below do, and is then 0.
struct VTMRow
{
  int ID;
  const char *Path;
  const char *File;
  const char *Artist;
  int Track = 0;
};

// The manager, the session and the cache are singletons that outlive each test, so SetUp puts them
// into a known state. The stored sort fields behind Glo()->Reg() are not reset here; the tests
// that change them set path and file name again at their end.
class VTManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TestTranslation();
    Manager().SetActiveTree(&FTree);
    Manager().SetSortLevels({});
    Manager().SetDoNotApplyGrouping(true);
    Manager().SetOnMovedItems({});
    Manager().SetNoSortToggle(false);
    // Whether a drag runs decides what MoveSelectionTo and DragDrop do, so each test begins
    // outside one.
    Manager().EndDrag();
    DbSession().SetUseXPSorting(false);
    DbSession().SetUseSortOrder(false);
    TDataCacheManager::GetInstance().ClearCache();
    // The order fixes the column numbers: path 0, file name 1, artist 2, track 3, last played 4.
    // ModelStaysConsistentThroughSortsAndMoves uses the literal 2 for the artist, so a column
    // inserted before it breaks that test.
    FTree.FModel.SetColumns({{"cn_path", "Path"}, {"cn_filename", "Filename"}, {"cn_artist", "Artist"},
                             {"cn_track", "Track"}, {"cn_LastPlayed", "Last played"}});
  }
  void TearDown() override
  {
    // FTree is destroyed with the fixture while the manager lives on, so the manager has to let go
    // of the tree first.
    Manager().ForgetTree(&FTree);
    Manager().SetDoNotApplyGrouping(false);
    TDataCacheManager::GetInstance().ClearCache();
  }
  static TVTManager &Manager() { return TVTManager::GetInstance(); }

  // Builds the list in two places joined by the track id: the texts go into the cache, and the
  // model gets a node that carries just the type and the id. Rows appear in the order given, which
  // the tests on ties rely on. A test may call it again to start with a new list.
  void Fill(const std::vector<VTMRow> &ARows)
  {
    FTree.FModel.Clear();
    for (const VTMRow &row : ARows) {
      auto track = std::make_shared<TKVXTrack>();
      track->ID = row.ID;
      track->SetPath(QString::fromUtf8(row.Path));
      track->SetFileName(QString::fromUtf8(row.File));
      track->SetArtist(QString::fromUtf8(row.Artist));
      track->CurrentTrack = row.Track;
      // The track is cached before its node is added, so a node's id can be looked up from the
      // moment the row exists.
      TDataCacheManager::GetInstance().Cache().Replace(track);
      FTree.FModel.AddNode(TTrackNodeModel::kNoNode, tnkTrack, row.ID);
    }
  }
  // Reads the ids of the top-level nodes in display order. Children are not visited, so the
  // subtrack with id 9 in the last test does not show up in the result.
  std::vector<int> Ids() const
  {
    std::vector<int> ids;
    for (int i = 0; i < FTree.FModel.ChildCount(TTrackNodeModel::kNoNode); ++i)
      ids.push_back(FTree.FModel.Record(FTree.FModel.Child(TTrackNodeModel::kNoNode, i)).ID);
    return ids;
  }
  // Takes row numbers, not track ids, and replaces the former selection. The Rows flag matters:
  // selectedRows() reports a row only when all of its columns are selected.
  void Select(std::initializer_list<int> ARows)
  {
    FTree.FSelection.clearSelection();
    for (const int row : ARows)
      FTree.FSelection.select(FTree.FModel.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  VTMTree FTree;
};

// Checks the rotation alone, without a tree. Clicking cn_title on artist, album, track gives title
// ascending, then artist and album with their old directions, and track is gone. A click on the
// column already in front is covered by HeaderClicksSortFlipAndRotate.
TEST(VTManagerRules, HeaderClickRotatesTheThreeLevels)
{
  using L = TSortLevels;
  const L start{TInternalSortItem{"cn_artist", false}, TInternalSortItem{"cn_album", true},
                TInternalSortItem{"cn_track", false}};
  struct Case
  {
    const char *Name;
    L Levels;
    const char *Clicked;
    L Expected;
  } cases[] = {
      {"a new column pushes the others down, level 3 drops out", start, "cn_title",
       L{TInternalSortItem{"cn_title", true}, start[0], start[1]}},
      {"level 2 moves to the front with its direction", start, "cn_album", L{start[1], start[0], start[2]}},
      {"level 3 moves to the front, the others follow in order", start, "cn_track", L{start[2], start[0], start[1]}},
      {"ids compare ignoring case", start, "CN_ALBUM", L{start[1], start[0], start[2]}},
      {"into empty levels", L{}, "cn_path", L{TInternalSortItem{"cn_path", true}, {}, {}}},
      {"one level, clicked again elsewhere",
       L{TInternalSortItem{"cn_path", true}, {}, {}}, "cn_filename",
       L{TInternalSortItem{"cn_filename", true}, TInternalSortItem{"cn_path", true}, {}}},
  };
  for (const Case &c : cases) {
    // All cases share one expectation line, so the trace is what names the failing case.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(RotateSortLevels(c.Levels, QString::fromUtf8(c.Clicked)), c.Expected);
  }
}

// To is the new place of the first selected row, and the others shift by the same distance. With
// {1, 4} to 3 the distance is 2: row 4 lands at 6 and row 1 at 3. The ends differ: moving down, a
// last row that cannot move is skipped and the rest still move, while moving up, a blocked first
// row holds back the whole selection.
TEST(VTManagerRules, RowsMoveAsAGroupAndNeverLeaveTheList)
{
  const std::vector<int32_t> rows{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case
  {
    const char *Name;
    std::vector<int> Selected;
    int To;
    std::vector<int32_t> Expected;
  } cases[] = {
      {"two adjacent rows down by three stay adjacent and in order", {2, 3}, 5, {0, 1, 4, 5, 6, 2, 3, 7, 8, 9}},
      {"two rows up by one", {2, 3}, 1, {0, 2, 3, 1, 4, 5, 6, 7, 8, 9}},
      {"a move onto the first selected row moves nothing", {4}, 4, rows},
      {"up past the first row: the row stays", {0}, -1, rows},
      {"down past the last row: the row stays", {9}, 10, rows},
      {"the very last row stays, the others move past it", {8, 9}, 9, {0, 1, 2, 3, 4, 5, 6, 7, 9, 8}},
      {"upwards the selection stops at the top", {0, 3}, -1, rows},
      {"rows apart keep their distance", {1, 4}, 3, {0, 2, 3, 1, 5, 6, 4, 7, 8, 9}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MoveRows(rows, c.Selected, c.To), c.Expected);
  }
}

// The target is where the top selected row lands: the row under the pointer minus the pressed row
// plus the top row. Over 8 that is 8 - 5 + 4 = 7, and the bottom row lands at 8 - 5 + 6 = 9, the
// last of ten. Over 9 the bottom would reach 10, so the move is refused.
TEST(VTManagerRules, DragOverAndDropTargets)
{
  TDragReorder drag;
  drag.StartIndex = 5;
  drag.Start(4, 6);  // rows 4 to 6 selected, pressed on 5
  struct Case
  {
    const char *Name;
    int Over;
    bool Moves;
    int Target;
  } cases[] = {
      {"on the start row nothing moves", 5, false, -1},
      {"one row up", 4, true, 3},
      {"up to where the top reaches row 0", 1, true, 0},
      {"up past the top", 0, false, -1},
      {"down inside the list", 8, true, 7},
      {"down until the bottom reaches the last row", 8, true, 7},
      {"down past the last row", 9, false, 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(drag.CanMoveTo(c.Over, 10), c.Moves);
    // Target is compared for permitted moves only; in the refused cases the table's value is not
    // read.
    if (c.Moves) {
      EXPECT_EQ(drag.TargetOf(c.Over), c.Target);
    }
  }
  // The start row is a special case: the plain sum would give 4, but the result is -1 for "no
  // move".
  EXPECT_EQ(drag.TargetOf(5), -1);
}

// Column ids without a kind of their own, known (cn_artist) or unknown (cn_unknown), group as
// text.
TEST(VTManagerRules, GroupingKindsIgnoreLetterCase)
{
  struct Case
  {
    const char *Id;
    TVTGroupingType Type;
  } cases[] = {{"cn_obscure", gtPopularity},   {"cn_Obscure", gtPopularity}, {"CN_OBSCURE", gtPopularity},
               {"cn_lastplayed", gtLastPlayed}, {"cn_LastPlayed", gtLastPlayed}, {"cn_rating", gtRating},
               {"cn_releasetype", gtReleaseType}, {"cn_quality", gtQuality},    {"cn_addeddate", gtAddedDate},
               {"cn_bitrate", gtBitrate},       {"cn_enctype", gtEncodingType}, {"cn_size", gtSize},
               {"cn_artist", gtText},           {"cn_unknown", gtText}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(TVTManager::GroupingTypeOf(QString::fromUtf8(c.Id)), c.Type);
  }
}

// The key is a hundred per item type plus the tag flags, so tracks sort by type first and by flags
// within it. WavPack with flags 4 gives 800 + 4 = 804. The types without tag kinds give 0 and drop
// their flags.
TEST(VTManagerRules, TagKindKeysByItemType)
{
  struct Case
  {
    const char *Name;
    TDatabaseItemTypes Type;
    uint8_t Tags;
    double Key;
  } cases[] = {{"MPEG", ditMPEG, 3, 3},           {"Musepack", ditMPEGPlus, 1, 101},
               {"Ogg Vorbis", ditOggVorbis, 2, 202}, {"WMA", ditWMAASF, 0, 300},
               {"FLAC", ditFLAC, 2, 402},          {"M4A", ditM4A, 0, 500},
               {"Monkey's Audio", ditMonkeyAudio, 1, 601}, {"WAVE", ditWAVE, 0, 700},
               {"WavPack", ditWAVEPack, 4, 804},   {"CD audio sorts as 0 whatever its flags", ditCDAudio, 7, 0},
               {"custom media", ditCustomMedia, 7, 0}, {"playlist items", ditPlaylist, 1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TKVXTrack t;
    t.ItemType = c.Type;
    t.Tags = c.Tags;
    // Comparing doubles for equality is fine here, as small whole numbers are represented exactly.
    EXPECT_EQ(TVTManager::SortNumber(t, QStringLiteral("cn_tags")), c.Key);
  }
  EXPECT_EQ(TVTManager::SortKindOf(QStringLiteral("CN_TAGS")), TVTManager::TSortKind::Number);
  EXPECT_EQ(TVTManager::SortKindOf(QStringLiteral("cn_lastplayed")), TVTManager::TSortKind::Number);
  EXPECT_EQ(TVTManager::SortKindOf(QStringLiteral("cn_iscover")), TVTManager::TSortKind::Number);
  EXPECT_EQ(TVTManager::SortKindOf(QStringLiteral("cn_nothing")), TVTManager::TSortKind::None);
}

TEST_F(VTManagerTest, HeaderClicksSortFlipAndRotate)
{
  Fill({{1, "/b", "2.mp3", "Cy"}, {2, "/a", "1.mp3", "Ann"}, {3, "/c", "3.mp3", "Bob"}});
  const int artist = FTree.FModel.IndexOfColumnId("cn_artist");
  // Starts with two levels in use, so the click below shows both being pushed down one place while
  // the artist takes the front.
  Manager().SetSortLevels({TInternalSortItem{"cn_path", true}, TInternalSortItem{"cn_filename", true}, {}});

  Manager().HeaderClick(artist);
  EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 1})) << "a new column sorts ascending";
  EXPECT_EQ(FTree.FSortColumn, artist);
  EXPECT_TRUE(FTree.FAscending);
  EXPECT_EQ(Manager().SortLevels()[0].ColumnName, "cn_artist");
  EXPECT_EQ(Manager().SortLevels()[1].ColumnName, "cn_path");
  EXPECT_EQ(Manager().SortLevels()[2].ColumnName, "cn_filename");

  // Flipping affects the front level only when its own column is clicked again: Cy, Bob, Ann now
  // gives 1, 3, 2.
  Manager().HeaderClick(artist);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 2})) << "the same column again flips the direction";
  EXPECT_FALSE(FTree.FAscending);
  EXPECT_FALSE(Manager().SortLevels()[0].Ascending);

  // With the toggle off, a repeated click sorts again in the direction already set, so neither the
  // glyph nor the rows change.
  Manager().SetNoSortToggle(true);
  Manager().HeaderClick(artist);
  EXPECT_FALSE(FTree.FAscending) << "FNoSortToggle keeps the direction";
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 2}));
  Manager().SetNoSortToggle(false);

  Manager().HeaderClick(-1);
  EXPECT_EQ(FTree.FSortColumn, artist) << "a click outside the columns does nothing";
}

// Within /a, 3.mp3 (ids 4 and 5) comes before 9.mp3 (id 2); within /b, 1.mp3 (id 3) comes before
// 2.mp3 (id 1). Ids 4 and 5 are equal on both levels, so only a stable sort guarantees 4 before 5.
TEST_F(VTManagerTest, StoredSortIsPathThenFileNameAndTiesKeepTheirOrder)
{
  Fill({{1, "/b", "2.mp3", "X"}, {2, "/a", "9.mp3", "X"}, {3, "/b", "1.mp3", "X"}, {4, "/a", "3.mp3", "X"},
        {5, "/a", "3.mp3", "X"}});
  // ApplyStoredSorting takes its levels from these stored fields, not from SetSortLevels.
  Glo()->Reg()->SetSortField1(QStringLiteral("cn_path"));
  Glo()->Reg()->SetAscendingSort1(true);
  Glo()->Reg()->SetSortField2(QStringLiteral("cn_filename"));
  Glo()->Reg()->SetAscendingSort2(true);
  Glo()->Reg()->SetSortField3(QString());
  Manager().ApplyStoredSorting(false);
  EXPECT_EQ(Ids(), (std::vector<int>{4, 5, 2, 3, 1})) << "rows 4 and 5 tie and keep their order";

  // A stored id in another letter case still finds its column.
  Glo()->Reg()->SetSortField1(QStringLiteral("CN_Artist"));
  Glo()->Reg()->SetSortField2(QString());
  Fill({{1, "/", "a", "b"}, {2, "/", "b", "a"}, {3, "/", "c", "a"}});
  Manager().ApplyStoredSorting(false);
  EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 1}));

  // With every level empty the order stays.
  Glo()->Reg()->SetSortField1(QString());
  // The rows are filled as 3, 1, 2 on purpose: sorting by file name would give 1, 2, 3 and by
  // artist 3, 2, 1, so either sort would be noticed.
  Fill({{3, "/", "c", "a"}, {1, "/", "a", "b"}, {2, "/", "b", "a"}});
  Manager().ApplyStoredSorting(false);
  EXPECT_EQ(Ids(), (std::vector<int>{3, 1, 2}));
  // The stored fields outlive the fixture, so later tests find path and file name again.
  Glo()->Reg()->SetSortField1(QStringLiteral("cn_path"));
  Glo()->Reg()->SetSortField2(QStringLiteral("cn_filename"));
}

// Level 1 is empty, so the first level in use is the second, file name descending. A real sort by
// it would give 1, 2; the rows staying at 2, 1 shows that only the glyph was set.
TEST_F(VTManagerTest, ApplySortingOnlyShowsTheFirstStoredLevel)
{
  Fill({{2, "/b", "1", "a"}, {1, "/a", "2", "b"}});
  Glo()->Reg()->SetSortField1(QString());
  Glo()->Reg()->SetSortField2(QStringLiteral("cn_filename"));
  Glo()->Reg()->SetAscendingSort2(false);
  Manager().ApplySorting(false);
  EXPECT_EQ(FTree.FSortColumn, FTree.FModel.IndexOfColumnId("cn_filename"));
  EXPECT_FALSE(FTree.FAscending);
  EXPECT_EQ(Ids(), (std::vector<int>{2, 1})) << "the rows came sorted and stay";
  Glo()->Reg()->SetSortField1(QStringLiteral("cn_path"));
  Glo()->Reg()->SetAscendingSort2(true);
}

// Plain character order would leave the rows as filled, because "1" comes before "9" and "T"
// before "t". Comparing digits by value and ignoring case gives 1, 9, 10, which is the exact
// reverse.
TEST_F(VTManagerTest, LogicalOrderSortsNumbersAsNumbers)
{
  Fill({{1, "/", "Track 10", "a"}, {2, "/", "Track 9", "a"}, {3, "/", "track 1", "a"}});
  DbSession().SetUseXPSorting(true);
  Manager().SortByColumnEx(QStringLiteral("cn_filename"), true, false);
  EXPECT_EQ(Ids(), (std::vector<int>{3, 2, 1}));
  DbSession().SetUseXPSorting(false);
}

// The handler comes back only when the count returns to zero. The extra EnableEvents must not push
// the count below zero, or the next DisableEvents would no longer match its own end.
TEST_F(VTManagerTest, DisableEventsNests)
{
  Manager().DisableEvents();
  Manager().DisableEvents();
  EXPECT_FALSE(FTree.FEventsOn);
  Manager().EnableEvents();
  EXPECT_FALSE(FTree.FEventsOn) << "the inner pair's end leaves the handler off";
  Manager().EnableEvents();
  EXPECT_TRUE(FTree.FEventsOn) << "the outer pair's end puts it back";
  Manager().EnableEvents();
  EXPECT_TRUE(FTree.FEventsOn) << "an unpaired end changes nothing";
  EXPECT_EQ(Manager().EventsDisabled(), 0);
}

TEST_F(VTManagerTest, MoveUpAndDownMoveTheSelectionOutsideADrag)
{
  Fill({{1, "/", "a", "a"}, {2, "/", "b", "a"}, {3, "/", "c", "a"}, {4, "/", "d", "a"}});
  int moved = 0;
  // The callback refers to a local of this test; the next SetUp replaces it with an empty one.
  Manager().SetOnMovedItems([&] { ++moved; });
  Select({1, 2});
  Manager().MoveSelectionUp();
  EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 1, 4}));
  EXPECT_EQ(moved, 1);
  QModelIndexList selected = FTree.FSelection.selectedRows();
  ASSERT_EQ(selected.size(), 2) << "the selection follows its rows";
  // The order of selectedRows() is not something to rely on, so the two ids are added up: 2 + 3.
  EXPECT_EQ(FTree.FModel.Record(FTree.FModel.NodeOf(selected[0])).ID + FTree.FModel.Record(FTree.FModel.NodeOf(selected[1])).ID, 5);
  Manager().MoveSelectionUp();
  EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 1, 4})) << "the first row cannot go up";
  // From 2, 3, 1, 4 the first step gives 1, 2, 3, 4 and the second 1, 4, 2, 3. The selection has
  // to travel with its rows for the second step to move the same tracks.
  Manager().MoveSelectionDown();
  Manager().MoveSelectionDown();
  EXPECT_EQ(Ids(), (std::vector<int>{1, 4, 2, 3}));
  // Dropping outside a drag moves nothing.
  Manager().MoveSelectionTo(0);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 4, 2, 3}));
}

TEST_F(VTManagerTest, DragOverAcceptsTrackRowsAndDropMovesWhileDragging)
{
  Fill({{1, "/", "a", "a"}, {2, "/", "b", "a"}, {3, "/", "c", "a"}, {4, "/", "d", "a"}, {5, "/", "e", "a"}});
  Select({0, 1});
  // The press on row 1 is the start row, and it has to come before StartDrag. Since it is the
  // second of the two selected rows, the selection's top lies one row above the pointer.
  Manager().MouseDown(1);
  Manager().StartDrag();
  EXPECT_TRUE(Manager().Dragging());
  bool move = false;
  EXPECT_TRUE(Manager().DragOver(3, false, move));
  EXPECT_TRUE(move);
  EXPECT_FALSE(Manager().DragOver(-1, false, move)) << "no row under the point";
  EXPECT_FALSE(Manager().DragOver(3, true, move)) << "the nowhere mode";
  // This session flag is shared by everything, so it is cleared again right after the one check
  // that needs it.
  DbSession().SetActivePlaylistDragging(true);
  EXPECT_FALSE(Manager().DragOver(3, false, move)) << "a drag from the active playlist";
  DbSession().SetActivePlaylistDragging(false);
  Manager().DragDrop(&FTree, 1);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5})) << "a drop on the start row moves nothing";
  // The top selected row goes to 3 - 1 + 0 = 2, so ids 1 and 2 end up at rows 2 and 3.
  Manager().DragDrop(&FTree, 3);
  EXPECT_EQ(Ids(), (std::vector<int>{3, 4, 1, 2, 5}));
  Manager().EndDrag();
  EXPECT_FALSE(Manager().Dragging());
}

// Of the five tracks only three have an album id above zero. Id 7 occurs twice and is listed once,
// which leaves two entries, ordered by name: Alpha (5) before Zeta (7).
TEST_F(VTManagerTest, DistinctAlbumListListsEachAlbumOnceByName)
{
  Fill({{1, "/", "a", "a"}, {2, "/", "b", "a"}, {3, "/", "c", "a"}, {4, "/", "d", "a"}, {5, "/", "e", "a"}});
  const struct
  {
    int ID, Album;
    const char *Name;
  } albums[] = {{1, 7, "Zeta"}, {2, 0, "No id"}, {3, 5, "Alpha"}, {4, 7, "Zeta"}, {5, -1, "Negative"}};
  for (const auto &a : albums) {
    // The cached track is not changed in place: a changed copy with the same id replaces it.
    auto copy = std::make_shared<TKVXTrack>(*TDataCacheManager::GetInstance().GetItemByKey(a.ID));
    copy->Album_ID = a.Album;
    copy->SetAlbum(QString::fromUtf8(a.Name));
    TDataCacheManager::GetInstance().Cache().Replace(copy);
  }
  Manager().SetNeedToRefreshAlbumList(false);
  Manager().GetDistinctAlbumList();
  EXPECT_TRUE(Manager().AlbumList().empty()) << "only when a refresh was asked for";
  // The flag asks for one rebuild, and building the list clears it, as the last check shows.
  Manager().SetNeedToRefreshAlbumList(true);
  Manager().GetDistinctAlbumList();
  ASSERT_EQ(Manager().AlbumList().size(), 2u);
  EXPECT_EQ(Manager().AlbumList()[0]->AlbumID, 5);
  EXPECT_EQ(Manager().AlbumList()[0]->Album, "Alpha");
  EXPECT_EQ(Manager().AlbumList()[1]->AlbumID, 7);
  EXPECT_FALSE(Manager().NeedToRefreshAlbumList());
}

// The two files differ only in letter case. A comparison ignoring case would stop at row 0, which
// is id 1, so reaching id 2 proves the exact match.
TEST_F(VTManagerTest, FilesCompareByteForByte)
{
  Fill({{1, "/Music", "song.mp3", "a"}, {2, "/music", "Song.mp3", "a"}});
  Manager().ScrollToFile(QStringLiteral("/music/Song.mp3"), QString(), true);
  EXPECT_EQ(FTree.FModel.Record(FTree.FScrolledTo).ID, 2);
  Manager().UpdateRatingForActiveFile(QStringLiteral("/MUSIC/song.mp3"), 204);
  EXPECT_EQ(TDataCacheManager::GetInstance().GetItemByKey(1)->Rating, 0) << "another letter case is another file";
  Manager().UpdateRatingForActiveFile(QStringLiteral("/Music/song.mp3"), 204);
  EXPECT_EQ(TDataCacheManager::GetInstance().GetItemByKey(1)->Rating, 204);
}

TEST_F(VTManagerTest, ModelStaysConsistentThroughSortsAndMoves)
{
  Fill({{1, "/b", "2", "c"}, {2, "/a", "1", "b"}, {3, "/c", "3", "a"}, {4, "/a", "0", "a"}});
  // A child node under id 1 makes the sort and the move carry a subtree along, not just flat rows.
  FTree.FModel.AddNode(FTree.FModel.Child(TTrackNodeModel::kNoNode, 0), tnkSubtrack, 9);
  // The tester listens to the model's signals and checks its rules on every change; Fatal ends the
  // run at the first breach, so it is attached before the sort and the move.
  QAbstractItemModelTester tester(&FTree.FModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
  const QPersistentModelIndex kept(FTree.FModel.index(0, 2));  // row of id 1
  Manager().HeaderClick(FTree.FModel.IndexOfColumnId("cn_artist"));
  // Ids 3 and 4 share artist "a" and keep their filled order; then follow "b" and "c".
  EXPECT_EQ(Ids(), (std::vector<int>{3, 4, 2, 1}));
  ASSERT_TRUE(kept.isValid());
  EXPECT_EQ(kept.row(), 3) << "a persistent index follows its row";
  EXPECT_EQ(kept.column(), 2);
  EXPECT_EQ(FTree.FModel.headerData(2, Qt::Horizontal, TTrackNodeModel::ColumnIdRole).toString(), "cn_artist");
  EXPECT_EQ(FTree.FModel.rowCount(FTree.FModel.index(3, 0)), 1) << "the subtrack stays under its track";
  Select({0});
  Manager().MoveSelectionDown();
  EXPECT_EQ(Ids(), (std::vector<int>{4, 3, 2, 1}));
}

} // namespace
} // namespace tavrin::test
