// What the track lists read of others: the browsers' request objects by their property names, the artist ids of
// a selection (looked up on each engine, never added), and the list's own "Played" column whatever a template
// says of it.

#include "TemplateTestFiles.h"
#include "TrackListTestDoubles.h"

#include "common/TestTranslation.h"
#include "core/events/TrackListRequest.h"
#include "database/DataModuleFixture.h"
#include "database/cache/TrackDictionary.h"
#include "foundation/IntegerList.h"
#include "tracklists/TrackListsRegistration.h"
#include "tracklists/database/DatabaseBrowserFileListView.h"
#include "viewkit/selection/SelectionManager.h"

#include <QHeaderView>
#include <QTemporaryDir>

namespace tavrin::test {
namespace {

TEST(TrackListRequest, ReadsWhatTheBrowsersObjectsCarry)
{
  TTrackListRequest written;
  written.SQL = TSQLCondition(QStringLiteral("tblDetail.Artist = ?"), {QStringLiteral("O'Hara")});
  written.SubSQL = TSQLCondition(QStringLiteral("tblSubtracks.Parent_ID = ?"), {7});
  written.Limiter.Limiter = ltSongs;
  written.Limiter.Value = 25;
  written.Limiter.UseLimiter = true;
  written.ForceNoProgress = true;
  written.PlaylistItem = true;
  written.ForceCustomSQL = true;
  written.NodeType = 116;
  const std::unique_ptr<QObject> object = written.MakeObject();
  const TTrackListRequest read = TTrackListRequest::Read(*object);
  EXPECT_EQ(read.SQL, written.SQL);
  EXPECT_EQ(read.SubSQL, written.SubSQL);
  EXPECT_EQ(read.Limiter.Limiter, ltSongs);
  EXPECT_EQ(read.Limiter.Value, 25);
  EXPECT_TRUE(read.Limiter.UseLimiter);
  EXPECT_TRUE(read.ForceNoProgress && read.PlaylistItem && read.ForceCustomSQL);
  EXPECT_EQ(read.NodeType, 116);

  // Declared properties, a text of the program's own as the condition; what is missing keeps its default.
  TrackListTestPlaylistItem item;
  item.FSQL = QStringLiteral("tblEntries.Playlist_ID = 3");
  item.FSubSQL = QStringLiteral("tblSubtracks.Playlist_ID = 3");
  item.FPlaylistItem = true;
  const TTrackListRequest fromItem = TTrackListRequest::Read(item);
  EXPECT_EQ(fromItem.SQL, TSQLCondition(QStringLiteral("tblEntries.Playlist_ID = 3")));
  EXPECT_EQ(fromItem.SubSQL.SQL, "tblSubtracks.Playlist_ID = 3");
  EXPECT_TRUE(fromItem.PlaylistItem);
  EXPECT_FALSE(fromItem.Limiter.UseLimiter);
  EXPECT_EQ(fromItem.NodeType, 0);

  // The search names its subtrack condition "SubtrackSQL"; a value of another type is no condition.
  QObject search;
  search.setProperty("SQL", 42);
  search.setProperty("SubtrackSQL", QVariant::fromValue(TSQLCondition(QStringLiteral("x = ?"), {1})));
  search.setProperty("Limiter", QStringLiteral("not a limiter"));
  const TTrackListRequest fromSearch = TTrackListRequest::Read(search);
  EXPECT_TRUE(fromSearch.SQL.IsEmpty());
  EXPECT_EQ(fromSearch.SubSQL, TSQLCondition(QStringLiteral("x = ?"), {1}));
  EXPECT_FALSE(fromSearch.Limiter.UseLimiter);
}

// --- The artist ids of a selection.

class DistinctArtists : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    FManager.SetActiveTree(&FTree.View);
  }
  int AddArtist(const QString &AName)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistSortOrder) VALUES (?, ?)"), {AName, AName});
    return int(Con().LastInsertId());
  }
  TTrackNodeModel::TNode AddRow(int32_t AID, const QString &AArtist)
  {
    auto t = std::make_shared<TKVXTrack>();
    t->ID = AID;
    t->SetArtist(AArtist);
    FCache.Replace(t);
    return FTree.Model.AddNode(TTrackNodeModel::kNoNode, tnkTrack, AID);
  }
  int Count(const QString &ATable) { return Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + ATable).toInt(); }
  static QList<int> Ids(const TIntegerList &AList)
  {
    QList<int> ids;
    for (int i = 0; i < AList.Count(); ++i)
      ids << AList[i];
    return ids;
  }

  TTrackDictionary FCache;
  TrackListTestTree FTree;
  TSelectionManager FManager{&FCache};
};

TEST_P(DistinctArtists, LooksEachArtistUpOnceAndAddsNone)
{
  const int bob = AddArtist(QStringLiteral("Bob"));
  const int ann = AddArtist(QStringLiteral("Ann"));
  const int before = Count(QStringLiteral("tblArtists"));
  AddRow(1, QStringLiteral("Bob"));
  const TTrackNodeModel::TNode second = AddRow(2, QStringLiteral("ANN"));
  AddRow(3, QStringLiteral("bob"));
  const TTrackNodeModel::TNode unknown = AddRow(4, QStringLiteral("Ann feat. Bob"));
  AddRow(5, QString());
  AddRow(6, QStringLiteral("Ann"));

  TIntegerList all;
  all.Add(99); // the list is emptied first
  FManager.GetDistinctArtistIDs(all, false, &Con());
  EXPECT_EQ(Ids(all), (QList<int>{bob, ann}));

  // The selection alone: an artist without a row gives no id.
  FTree.View.selectionModel()->select(FTree.Model.IndexOf(unknown), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  TIntegerList selected;
  FManager.GetDistinctArtistIDs(selected, true, &Con());
  EXPECT_TRUE(Ids(selected).isEmpty());
  FTree.View.selectionModel()->select(FTree.Model.IndexOf(second), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  FManager.GetDistinctArtistIDs(selected, true, &Con());
  EXPECT_EQ(Ids(selected), QList<int>{ann});

  // Reading a selection wrote nothing.
  EXPECT_EQ(Count(QStringLiteral("tblArtists")), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, DistinctArtists, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

// --- The list's own "Played" column.

TEST(TrackListPlayedColumn, OneAtTheEndWhateverTheTemplateSaysAndItsShowingKept)
{
  RegisterTrackLists();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("played.xml"));
  // A template that names the column itself, twice, in two spellings.
  WriteTemplateFile(file, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                          "<ColumnsTemplate id=\"#z9_columns_dbe\" description=\"Played\" version=\"3.8\">\r\n"
                          "<column name=\"cn_played\" displayname=\"P\" width=\"30\" visible=\"1\"/>\r\n"
                          "<column name=\"cn_title\" displayname=\"Title\" width=\"140\" visible=\"1\"/>\r\n"
                          "<column name=\"cn_Played\" displayname=\"P\" width=\"30\" visible=\"1\"/>\r\n"
                          "</ColumnsTemplate>\r\n");
  TrackListTestTree tree;
  TVTManager &manager = TVTManager::GetInstance();
  manager.SetActiveTree(&tree);
  const auto shown = [&] {
    QStringList columns;
    for (const TTrackColumn &c : tree.Model.Columns())
      columns << QStringLiteral("%1:%2:%3").arg(c.ID).arg(c.Width).arg(c.Visible);
    return columns;
  };
  for (const bool visible : {true, false}) {
    SCOPED_TRACE(visible);
    manager.PlayedColumnVisible(visible);
    manager.CreateColumnsFromFile(file);
    EXPECT_EQ(shown(), (QStringList{"cn_title:140:1", QStringLiteral("cn_Played:120:%1").arg(visible)}));
    EXPECT_EQ(tree.Model.Columns().back().Caption, "Played");
  }
  // Shown again on the loaded columns; a playlist's list hides it again.
  manager.PlayedColumnVisible(true);
  EXPECT_EQ(shown().last(), "cn_Played:120:1");
  manager.PlayedColumnVisible(false);
  EXPECT_EQ(shown().last(), "cn_Played:120:0");
  // Saving never writes it.
  manager.SaveColumns(file);
  const TColumnTemplate saved = LoadTemplateFile(file);
  EXPECT_FALSE(saved.Items().empty());
  for (const TColumnItem &item : saved.Items())
    EXPECT_NE(item.ColumnName.toLower(), "cn_played");
  manager.ForgetTree(&tree);
}

// A column the user dragged or resized in the header is saved where and as wide as it was left.
TEST(TrackListColumnsSaved, InTheHeadersOrderAndWidths)
{
  RegisterTrackLists();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("dragged.xml"));
  WriteColumnTemplate(file, QStringLiteral("Dragged"),
                      {QStringLiteral("cn_artist"), QStringLiteral("cn_title"), QStringLiteral("cn_album")}, 100);
  std::unique_ptr<TDatabaseBrowserFileListView> view =
      TTavrinAbstractBrowserSubViewFrame::CreateView<TDatabaseBrowserFileListView>(false);
  view->LoadColumns(file);
  QHeaderView *header = view->Tree()->header();
  const TTrackNodeModel &model = view->NodeModel();
  header->moveSection(header->visualIndex(model.IndexOfColumnId(QStringLiteral("cn_album"))), 0);
  header->resizeSection(model.IndexOfColumnId(QStringLiteral("cn_title")), 333);
  view->SaveColumns(file);
  const TColumnTemplate saved = LoadTemplateFile(file);
  QStringList kept;
  for (const TColumnItem &item : saved.Items())
    kept << QStringLiteral("%1:%2").arg(item.ColumnName).arg(item.Width);
  EXPECT_EQ(kept, (QStringList{"cn_album:100", "cn_artist:100", "cn_title:333"}));
  // Loaded again, the list shows that order.
  view->LoadColumns(file);
  QStringList ids;
  for (const TTrackColumn &c : view->NodeModel().Columns())
    ids << c.ID;
  EXPECT_EQ(ids, (QStringList{"cn_album", "cn_artist", "cn_title", "cn_Played"}));
  TVTManager::GetInstance().ForgetTree(view.get());
}

} // namespace
} // namespace tavrin::test
