// The file membership panel over the test libraries: a file's playlists (two in one folder, one in none) and
// categories, "Remove..." deleting exactly the chosen membership row, and a file outside the library.
#include "tageditor/properties/FilePropertiesFrame.h"

#include "common/TestSupport.h"
#include "libraryupdate/ManagementTestDatabase.h"

#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Fills a library database with one file that has memberships and one that has none, then drives
// the properties panel against it. SetUp writes the rows and keeps their IDs in the fixture's
// fields, the tests load files into the panel through Populate, and Count reads the database back,
// so that the panel's lists and the stored rows are checked apart from each other. The suite runs
// once for each of the two engines named at the end.
class FileMembershipPanel : public TManagementEngineTest
{
protected:
  void SetUp() override
  {
    TManagementEngineTest::SetUp();
    // A skip raised in the base SetUp ends just that function; without this check the inserts
    // below would still run for a skipped engine.
    if (IsSkipped())
      return;
    FDir = MakeTempDir(QStringLiteral("membership"));
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, title, mixmaster) VALUES (?, ?, 'Member', 0)"),
                  {FDir, QStringLiteral("member.mp3")});
    // Read straight after its own INSERT, since the next one replaces the connection's last ID.
    FDetail = int(FCon->LastInsertId());
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, title, mixmaster) VALUES (?, ?, 'Lonely', 0)"),
                  {FDir, QStringLiteral("lonely.mp3")});
    FCon->Execute(QStringLiteral("INSERT INTO tblPlaylistFolders (folder_name, folder_parent_id) VALUES ('Road', 0)"));
    const int folder = int(FCon->LastInsertId());
    // The first element names std::pair, which fixes the list's type for the other two. Morning
    // and Evening share the folder; Loose gets a NULL folder_id, so its row must show an empty
    // folder name.
    for (const auto &[name, inFolder] : {std::pair{"Morning", true}, {"Evening", true}, {"Loose", false}}) {
      FCon->Execute(QStringLiteral("INSERT INTO tblPlaylists (Name, folder_id) VALUES (?, ?)"),
                    {QLatin1String(name), inFolder ? QVariant(folder) : QVariant()});
      const int playlist = int(FCon->LastInsertId());
      FPlaylists << playlist;
      FCon->Execute(QStringLiteral("INSERT INTO tblEntries (Playlist_ID, Detail_ID, Order_ID) VALUES (?, ?, 1)"),
                    {playlist, FDetail});
    }
    FCon->Execute(QStringLiteral("INSERT INTO tblCategories (Category_name, Category_Parent_ID, Category_icon) "
                                 "VALUES ('Calm', 0, 3)"));
    FCategory = int(FCon->LastInsertId());
    FCon->Execute(QStringLiteral("INSERT INTO tblCategory_x_Detail (Category_ID, Detail_ID) VALUES (?, ?)"),
                  {FCategory, FDetail});
  }
  // The table name is spliced into the text because SQL cannot bind an identifier. Both tables
  // asked for here have a Detail_ID column.
  int Count(const char *ATable) const
  {
    return FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Detail_ID = ?").arg(QLatin1String(ATable)), {FDetail})
        .toInt();
  }
  QString FDir;
  int FDetail = -1, FCategory = -1;
  QList<int> FPlaylists;
};

TEST_P(FileMembershipPanel, ListsAndRemovesTheFilesMemberships)
{
  TFilePropertiesFrame panel;
  int id = 0;
  ASSERT_TRUE(panel.Populate(FDir + QStringLiteral("/member.mp3"), id));
  EXPECT_EQ(id, FDetail);
  QStandardItemModel *playlists = panel.PlaylistModel();
  ASSERT_EQ(playlists->rowCount(), 3);
  QStringList rows;
  for (int r = 0; r < playlists->rowCount(); ++r)
    rows << playlists->item(r, 0)->text() + QLatin1Char('|') + playlists->item(r, 1)->text();
  // Sorted, so the check does not depend on the order in which the panel lists the playlists.
  rows.sort();
  EXPECT_EQ(rows, (QStringList{QStringLiteral("Evening|Road"), QStringLiteral("Loose|"), QStringLiteral("Morning|Road")}));
  ASSERT_EQ(panel.CategoryModel()->rowCount(), 1);
  EXPECT_EQ(panel.CategoryModel()->item(0)->text(), QStringLiteral("Calm"));
  // Without a selected row the buttons do nothing.
  EXPECT_FALSE(panel.PlaylistRemoveButton()->isEnabled());
  // Called directly, because a click on the disabled button would never reach the method.
  panel.RemoveFromPlaylist();
  EXPECT_EQ(Count("tblEntries"), 3);
  EXPECT_FALSE(panel.RefreshNeeded());
  // The chosen playlist's entry goes, and only that one.
  int morning = -1;
  // The row is looked up by name for the same reason: its position in the model is not fixed by
  // the test.
  for (int r = 0; r < playlists->rowCount(); ++r)
    if (playlists->item(r)->text() == QLatin1String("Morning"))
      morning = r;
  panel.PlaylistList()->selectionModel()->select(playlists->index(morning, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_TRUE(panel.PlaylistRemoveButton()->isEnabled());
  panel.PlaylistRemoveButton()->click();
  EXPECT_EQ(playlists->rowCount(), 2);
  EXPECT_EQ(Count("tblEntries"), 2);
  // FPlaylists[0] is Morning, the first one inserted. The total falling from 3 to 2 would not tell
  // which entry went.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblEntries WHERE Playlist_ID = ?"), {FPlaylists[0]}).toInt(), 0);
  EXPECT_TRUE(panel.RefreshNeeded());
  panel.CategoryList()->selectionModel()->select(panel.CategoryModel()->index(0, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  panel.CategoryRemoveButton()->click();
  EXPECT_EQ(panel.CategoryModel()->rowCount(), 0);
  EXPECT_EQ(Count("tblCategory_x_Detail"), 0);
}

TEST_P(FileMembershipPanel, AFileWithoutMembershipsOrOutsideTheLibraryShowsEmptyLists)
{
  TFilePropertiesFrame panel;
  int id = 0;
  EXPECT_TRUE(panel.Populate(FDir + QStringLiteral("/lonely.mp3"), id));
  EXPECT_GT(id, 0);
  EXPECT_EQ(panel.PlaylistModel()->rowCount(), 0);
  EXPECT_EQ(panel.CategoryModel()->rowCount(), 0);
  // The ID still holds the lonely file's positive value here, so -1 proves that a failed lookup
  // overwrites it.
  EXPECT_FALSE(panel.Populate(FDir + QStringLiteral("/elsewhere.mp3"), id));
  EXPECT_EQ(id, -1);
  EXPECT_EQ(panel.PlaylistModel()->rowCount(), 0);
  // The empty lists paint their texts without trouble.
  panel.resize(500, 400);
  EXPECT_FALSE(panel.grab().isNull());
}

INSTANTIATE_TEST_SUITE_P(Engines, FileMembershipPanel, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
