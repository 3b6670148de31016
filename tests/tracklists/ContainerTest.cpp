// The track-list container over rows of its own: header clicks rotate the levels and flip the direction unless
// FNoSortToggle is set, stored sorts order path then file name with ties kept, drag-over and drop cases, the
// selection's totals and id texts, paths compared byte for byte, a missing colour giving defaults and a journal
// line, extension icons compared exactly.

#include "tracklists/container/QWJContainer.h"

#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "foundation/Journal.h"
#include "platform/registry/Registry.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// The tests fill a container bound to a real tree view with a few rows, drive it through its
// public calls or mouse clicks, and read the resulting order back as a list of ids. Rows are
// addressed by position, while expectations name ids, so a row can be followed wherever it moves.
// The fixture makes a new tree and container for each test, but the session's view and the stored
// settings lie outside it. Tests that depend on those set them before the container reads them.
struct ContainerRow
{
  int ID;
  const char *Path;
  const char *File;
  const char *Artist;
  // In seconds; 3725 is shown as 01:02:05.
  int Length = 60;
};

class ContainerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TestTranslation();
    // The view decides which stored sort levels are read, so the tests start from the database
    // one.
    DbSession().SetMusicExplorerView(mevDatabase);
    FContainer = std::make_unique<TQWJContainer>(&FTree, cttAFE);
    // Header clicks go by these positions: 0 is the path, 1 the file name, 2 the artist.
    FContainer->Model().SetColumns({{"cn_path", "Path"}, {"cn_filename", "Filename"}, {"cn_artist", "Artist"}});
  }
  void Fill(const std::vector<ContainerRow> &ARows)
  {
    std::vector<TInfoStruct> rows;
    for (const ContainerRow &r : ARows) {
      TInfoStruct info;
      info.ID = r.ID;
      info.SetPath(QString::fromUtf8(r.Path));
      info.SetFileName(QString::fromUtf8(r.File));
      info.SetArtist(QString::fromUtf8(r.Artist));
      info.iLength = r.Length;
      // Same size and bitrate for each row, so two selected rows total 2000 and average 128.
      info.Size = 1000;
      info.Bitrate = 128;
      rows.push_back(info);
    }
    FContainer->Model().SetRows(std::move(rows));
  }
  std::vector<int> Ids()
  {
    std::vector<int> ids;
    for (int i = 0; i < FContainer->Model().Count(); ++i)
      ids.push_back(FContainer->Model().Row(i).ID);
    return ids;
  }
  // Takes row positions, not ids, and replaces the previous selection. Without the clearing, the
  // rows of an earlier call would stay selected, since Select only adds.
  void Select(std::initializer_list<int> ARows)
  {
    FTree.selectionModel()->clearSelection();
    for (const int row : ARows)
      FTree.selectionModel()->select(FContainer->Model().index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  // Declared before the container, which is given its address: members are destroyed in reverse
  // order, so the container goes while the tree still exists.
  QTreeView FTree;
  std::unique_ptr<TQWJContainer> FContainer;
};

TEST_F(ContainerTest, HeaderClicksRotateLevelsAndFlipUnlessToggleIsOff)
{
  Fill({{1, "/b", "2", "Cy"}, {2, "/a", "1", "Ann"}, {3, "/c", "3", "Bob"}});
  // Checks the model's signals and indexes during the sorts below and aborts the run on a
  // violation.
  QAbstractItemModelTester tester(&FContainer->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  // cn_track isn't a column of this list; it fills the third level so that the click has something
  // to push out.
  FContainer->SetSortLevels({TInternalSortItem{"cn_path", true}, TInternalSortItem{"cn_filename", false},
                             TInternalSortItem{"cn_track", true}});
  // Artist ascending is Ann, Bob, Cy, thus ids 2, 3, 1; the second click reverses that to 1, 3, 2.
  FContainer->HeaderClick(2);
  EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(FContainer->SortLevels()[0], (TInternalSortItem{"cn_artist", true}));
  EXPECT_EQ(FContainer->SortLevels()[1], (TInternalSortItem{"cn_path", true}));
  EXPECT_EQ(FContainer->SortLevels()[2], (TInternalSortItem{"cn_filename", false})) << "old level 3 is pushed out";
  FContainer->HeaderClick(2);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 2}));
  EXPECT_FALSE(FContainer->SortAscending());
  FContainer->SetNoSortToggle(true);
  FContainer->HeaderClick(2);
  EXPECT_FALSE(FContainer->SortAscending()) << "FNoSortToggle keeps the direction";
  FContainer->SetNoSortToggle(false);
  // Level 2 clicked: it becomes level 1 and the old level 1 level 2.
  FContainer->HeaderClick(0);
  EXPECT_EQ(FContainer->SortLevels()[0].ColumnName, "cn_path");
  EXPECT_EQ(FContainer->SortLevels()[1].ColumnName, "cn_artist");
  EXPECT_TRUE(FContainer->SortAscending()) << "a new sort column sorts ascending";
}

TEST_F(ContainerTest, AMouseClickOnAHeaderSortsAscendingFirst)
{
  // The header flips its own glyph on a click; the first click on a column still sorts it ascending.
  Fill({{1, "/b", "2", "Cy"}, {2, "/a", "1", "Ann"}, {3, "/c", "3", "Bob"}});
  // The click goes through the header's own mouse handling, so the columns must be laid out and
  // the window exposed first.
  FTree.resize(600, 300);
  FTree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&FTree));
  QHeaderView *header = FTree.header();
  // Ten pixels into the artist column, clear of the edge where a press would begin resizing.
  const QPoint artist(header->sectionViewportPosition(2) + 10, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, artist);
  EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 1}));
  EXPECT_TRUE(FContainer->SortAscending());
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, artist);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 2}));
  // The header's arrow has to agree with the container's direction after both have reacted to the
  // same click.
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(ContainerTest, StoredSortPathThenFileNameTiesKept)
{
  // Folder /a holds file names 9, 3, 3 (ids 2, 4, 5) and /b holds 2, 1 (ids 1, 3). By path then
  // name that is 4, 5, 2, 3, 1, with 4 before 5 because equal rows keep their order.
  Fill({{1, "/b", "2", "x"}, {2, "/a", "9", "x"}, {3, "/b", "1", "x"}, {4, "/a", "3", "x"}, {5, "/a", "3", "x"}});
  TRegTavrin &reg = *Glo()->Reg();
  reg.SetSortField1(QStringLiteral("cn_path"));
  // Upper case on purpose: the column has to be found whatever the case of the stored name. Were
  // this level ignored, the order would be 2, 4, 5, 1, 3.
  reg.SetSortField2(QStringLiteral("CN_FILENAME"));
  reg.SetSortField3(QString());
  reg.SetAscendingSort1(true);
  reg.SetAscendingSort2(true);
  FContainer->ApplySorting(false);
  EXPECT_EQ(Ids(), (std::vector<int>{4, 5, 2, 3, 1}));
  // The file browser reads its own levels.
  DbSession().SetMusicExplorerView(mevFileBrowser);
  reg.SetSortAFEField1(QStringLiteral("cn_artist"));
  reg.SetSortAFEField2(QString());
  reg.SetSortAFEField3(QString());
  FContainer->ReadSortColumns();
  EXPECT_EQ(FContainer->SortLevels()[0].ColumnName, "cn_artist");
  DbSession().SetMusicExplorerView(mevDatabase);
  // Empty levels leave the order.
  FContainer->SetSortLevels({});
  Fill({{3, "/c", "3", "a"}, {1, "/a", "1", "b"}});
  // With true the container sorts by the levels it holds, here none. Reading the stored cn_path
  // level again would give 1, 3.
  FContainer->ApplySorting(true);
  EXPECT_EQ(Ids(), (std::vector<int>{3, 1}));
}

TEST_F(ContainerTest, DragReorderingCases)
{
  Fill({{1, "/", "a", "x"}, {2, "/", "b", "x"}, {3, "/", "c", "x"}, {4, "/", "d", "x"}, {5, "/", "e", "x"},
        {6, "/", "f", "x"}});
  Select({1, 2});
  // Sets the start row that drag distances are measured from; the selected rows are 1 and 2.
  FContainer->MouseDown(1);
  FContainer->StartDrag();
  bool move = false;
  struct Case
  {
    const char *Name;
    int Over;
    bool Accept, Move;
  } cases[] = {{"the start row", 1, true, false},    {"one up", 0, true, true},  {"two down", 3, true, true},
               {"the bottom row reached", 4, true, true}, {"the bottom would pass the last row", 5, true, false},
               {"no row", -1, false, false}, {"past the rows", 6, false, false}};
  // The distance is the row under the mouse minus start row 1, applied to the whole selection.
  // Over row 4 it is 3, taking the lower selected row from 2 to 5, the last one. Over row 5 it
  // would be 4 and lead past the end, so the drag is accepted but nothing moves.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FContainer->DragOver(c.Over, false, move), c.Accept);
    EXPECT_EQ(move, c.Move);
  }
  FContainer->DragDrop(1);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5, 6})) << "a drop on the start row moves nothing";
  // Distance 3 again: ids 2 and 3 go from positions 1 and 2 to 4 and 5, and ids 4, 5 and 6 close
  // up above them.
  FContainer->DragDrop(4);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 4, 5, 6, 2, 3})) << "two adjacent rows dragged down by three stay together";
  FContainer->EndDrag();
  FContainer->MoveSelection(0);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 4, 5, 6, 2, 3})) << "no move outside a drag";
  FContainer->SetIsDirectUpdating(true);
  FContainer->StartDrag();
  FContainer->MoveSelection(0);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 4, 5, 6, 2, 3})) << "no move while the owner refills";
  FContainer->EndDrag();
}

// "Move Up" and "Move Down" move the selected rows one place without a drag; at the list's end nothing moves.
TEST_F(ContainerTest, MoveUpAndDownMoveTheSelectionOnePlace)
{
  struct Case
  {
    const char *Name;
    std::initializer_list<int> Selected;
    bool Up;
    std::vector<int> Ids;
  } cases[] = {
      {"one row up", {2}, true, {1, 3, 2, 4, 5}},
      {"two adjacent rows down", {1, 2}, false, {1, 4, 2, 3, 5}},
      {"two apart, up", {1, 3}, true, {2, 1, 4, 3, 5}},
      {"the first row up", {0}, true, {1, 2, 3, 4, 5}},
      {"the last row down", {4}, false, {1, 2, 3, 4, 5}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Filled anew for each case, so every expected order starts from 1 to 5.
    Fill({{1, "/", "a", "x"}, {2, "/", "b", "x"}, {3, "/", "c", "x"}, {4, "/", "d", "x"}, {5, "/", "e", "x"}});
    // For rows 1 and 3 moved up, ids 2 and 4 each change places with the row above, giving 2, 1,
    // 4, 3, 5; the gap between them stays.
    Select(c.Selected);
    if (c.Up)
      FContainer->MoveSelectionUp();
    else
      FContainer->MoveSelectionDown();
    EXPECT_EQ(Ids(), c.Ids);
  }
}

TEST_F(ContainerTest, SelectionTotalsAndIdTexts)
{
  Fill({{3, "/", "a", "x", 3725}, {9, "/", "b", "x", 100}, {4, "/", "c", "x", 1}});
  TSelectionStruct none = FContainer->GetSelectionInfo();
  EXPECT_EQ(none.NumFiles, 0);
  // An empty selection has no average length, so a text stands in for it, while the total is still
  // written as a time.
  EXPECT_EQ(none.AvgLength, "N/A");
  EXPECT_EQ(none.TotalLength, "00:00:00");
  EXPECT_EQ(none.AvgBitrate, 0);
  EXPECT_TRUE(FContainer->GetSelectedIDString(false).isEmpty());
  Select({0, 1});
  const TSelectionStruct two = FContainer->GetSelectionInfo();
  EXPECT_EQ(two.NumFiles, 2);
  EXPECT_EQ(two.TotalSize, 2000);
  // 3725 + 100 = 3825 seconds, which is 1 hour, 3 minutes and 45 seconds.
  EXPECT_EQ(two.TotalLength, "01:03:45");
  EXPECT_EQ(two.AvgLength, "00:31:52") << "1912.5 seconds to the even 1912";
  EXPECT_EQ(two.AvgBitrate, 128);
  EXPECT_EQ(FContainer->GetSelectedIDString(false), "detail_ID=3 OR detail_ID=9");
  EXPECT_EQ(FContainer->GetSelectedIDStringEx(), "3,9");
  QStringList files;
  // With the check on, /a and /b aren't found on disk: they are left out of the list and the call
  // answers true. With it off, both are listed unchecked and the answer is false.
  EXPECT_TRUE(FContainer->GetSelectedList(files, true, false)) << "missing files are reported";
  EXPECT_TRUE(files.isEmpty());
  EXPECT_FALSE(FContainer->GetSelectedList(files, false, false));
  EXPECT_EQ(files, (QStringList{"/a", "/b"}));
}

TEST_F(ContainerTest, PathsCompareByteForByte)
{
  // The two rows differ in case alone, so a comparison that ignored case would find either one for
  // the other's path.
  Fill({{1, "/Music", "song.mp3", "x"}, {2, "/music", "Song.mp3", "x"}});
  EXPECT_TRUE(FContainer->ItemExistInList("/music/Song.mp3"));
  EXPECT_FALSE(FContainer->ItemExistInList("/MUSIC/SONG.MP3"));
  // Only the folder's case is wrong here, and that is enough to leave the rating at 0.
  FContainer->UpdateRatingForActiveFile("/MUSIC/song.mp3", 200);
  EXPECT_EQ(FContainer->Model().Row(0).Rating, 0);
  FContainer->UpdateRatingForActiveFile("/Music/song.mp3", 200);
  EXPECT_EQ(FContainer->Model().Row(0).Rating, 200);
  // The full new path is split at its last slash into the row's folder and file name.
  FContainer->ChangeFilename("/music/Song.mp3", "/new/Name.mp3");
  EXPECT_EQ(FContainer->Model().Row(1).Path(), "/new");
  EXPECT_EQ(FContainer->Model().Row(1).FileName(), "Name.mp3");
  FContainer->IconExtension().Add(".mp3", 4);
  EXPECT_EQ(FContainer->IconExtension().GetImageIndexByExtension(".mp3"), 4);
  EXPECT_EQ(FContainer->IconExtension().GetImageIndexByExtension(".MP3"), -1);
}

TEST_F(ContainerTest, MissingColoursGiveDefaultsAndAJournalLine)
{
  TRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Corvalenti Software\\Tavrin 7\\Preferences\\Colors"), true));
  // All six values are removed first, so what an earlier run stored can't hide a missing one. Then
  // one gets a number and one a text, which leaves cEvenRows as the only usable colour.
  for (const char *name : {"cTagsMP3", "cNoTagsMP3", "cEvenRows", "cOddRows", "cTextColor", "cOfflineTextColor"})
    reg.DeleteValue(QLatin1String(name));
  reg.WriteInteger(QStringLiteral("cEvenRows"), 0x123456);
  reg.WriteString(QStringLiteral("cOddRows"), QStringLiteral("not a number"));
  // The journal is shared by the whole process: it is created here only when none exists, and only
  // then freed below.
  const bool ownJournal = !Journal();
  if (ownJournal)
    CreateJournal(false);
  FContainer->ReadGridColors();
  QFile journal(Journal()->FileName());
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  // Names come in the order the colours are read. cEvenRows is absent because it was readable,
  // while cOddRows is listed because it holds text.
  EXPECT_TRUE(journal.readAll().contains("List colours missing, defaults used: cTagsMP3, cNoTagsMP3, cOddRows, "
                                         "cTextColor, cOfflineTextColor"));
  journal.close();
  if (ownJournal)
    FreeJournal();
  const TVTColors defaults;
  EXPECT_EQ(FContainer->Colors().Rows[2], 0x123456u);
  EXPECT_EQ(FContainer->Colors().Rows[0], defaults.Rows[0]);
  EXPECT_EQ(FContainer->Colors().Rows[3], defaults.Rows[3]) << "a value of another type counts as missing";
  EXPECT_EQ(FContainer->Colors().OfflineText, defaults.OfflineText);
  // Replaces the text with a number, so later readers of this key find a value of the expected
  // type.
  reg.WriteInteger(QStringLiteral("cOddRows"), 0x010203);
}

} // namespace
} // namespace tavrin::test
