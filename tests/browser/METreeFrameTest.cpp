// The embedded library tree of the pickers over the browsing library, on the file database and on MariaDB: its
// fixed roots, children from the worker (checked by QAbstractItemModelTester) with check boxes on everything but
// the roots, the selection node's condition from the host, a node's tracks with the levels below it against a
// hand-written query, and the folder of a folder node.

#include "browser/explorer/METreeFrame.h"
#include "browser/explorer/MusicLibraryModel.h"
#include "browser/ExplorerTestSupport.h"
#include "core/global/Z9DataTypes.h"
#include "database/DatabaseFromHelper.h"
#include "database/cache/MusicExplorerCache.h"
#include "query/QueryTestLibrary.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <algorithm>

namespace tavrin::test {
namespace {

class EmbeddedLibraryTree : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FLib = &TQueryTestLibrary::WithBrowsing(GetParam());
    TestTranslation();
    // The tree never reads the explorer's cache: an empty one shows it.
    TMusicExplorerCache::GetInstance().ClearCache();
    FFrame = std::make_unique<TMETreeFrame>(nullptr, BrowsingEnvironment(*FLib));
    FTester = std::make_unique<QAbstractItemModelTester>(FFrame->Model(),
                                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
    FFrame->resize(300, 500);
    FFrame->show();
  }
  void TearDown() override
  {
    FTester.reset();
    FFrame.reset();
  }

  QModelIndex Expand(const QModelIndex &AIndex)
  {
    FFrame->Tree()->expand(AIndex);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !FFrame->Busy(); }, 20000));
    return AIndex;
  }
  QModelIndex Child(const QModelIndex &AParent, const char *ACaption)
  {
    return ChildByCaption(*FFrame->Model(), AParent, QString::fromUtf8(ACaption));
  }
  QModelIndex Root(TMusicLibraryType AType)
  {
    for (int row = 0; row < FFrame->Model()->rowCount(); ++row) {
      const QModelIndex index = FFrame->Model()->index(row, 0);
      if (index.data(TMusicLibraryModel::NodeTypeRole).toInt() == int(AType))
        return index;
    }
    return QModelIndex();
  }
  TSQLCondition Condition(const QModelIndex &ANode)
  {
    TQueryContentLimiter limiter;
    TSQLCondition sub(QStringLiteral("stale"));
    bool force = false;
    const TSQLCondition sql = FFrame->GetFileListSQLForSelectedNode(ANode, limiter, sub, force);
    EXPECT_TRUE(sub.IsEmpty()) << "the subtrack condition is cleared";
    return sql;
  }
  QList<int> TrackIDs(const TSQLCondition &AWhere)
  {
    TSQLCondition sql(QStringLiteral("SELECT tblDetail.detail_id "));
    sql += TDatabaseFromHelper::GetFromArgument(AWhere.SQL + QStringLiteral(" tblDetail.detail_id"), true, false,
                                                FLib->Type());
    sql += QStringLiteral(" WHERE ");
    sql += AWhere;
    return SortedIDs(sql);
  }
  QList<int> SortedIDs(const TSQLCondition &ASQL)
  {
    QList<int> out;
    for (auto rs = FLib->Connection().Query(ASQL.SQL, ASQL.Values); !rs->Eof(); rs->MoveNext())
      out << rs->Field(0).toInt();
    std::sort(out.begin(), out.end());
    return out;
  }

  TQueryTestLibrary *FLib = nullptr;
  std::unique_ptr<TMETreeFrame> FFrame;
  std::unique_ptr<QAbstractItemModelTester> FTester;
};

TEST_P(EmbeddedLibraryTree, FixedRootsAndTheHostsSelectionNode)
{
  FFrame->PopulateWithDefaultNodes();
  const auto cv = [](int n) { return TestTranslation().CustomViewString(n); };
  QStringList captions;
  for (int row = 0; row < FFrame->Model()->rowCount(); ++row)
    captions << FFrame->Model()->index(row, 0).data().toString();
  EXPECT_EQ(captions, (QStringList{cv(107), cv(100), cv(1), cv(114), cv(2), cv(52), cv(71), cv(70), cv(109)}));
  // The entire library stands for every track: no condition, no children.
  const QModelIndex library = Root(mltEntireLibrary);
  EXPECT_FALSE(FFrame->Model()->hasChildren(library));
  EXPECT_TRUE(Condition(library).IsEmpty());

  // The selection node: nothing below it; its tracks are the host's, none without a callback.
  FFrame->AddSelectionNode();
  const QModelIndex selection = Root(mltSelectionRoot);
  ASSERT_TRUE(selection.isValid());
  EXPECT_EQ(selection.data().toString(), TestTranslation().MiscString(526));
  EXPECT_TRUE(Condition(selection).IsEmpty());
  Expand(selection);
  EXPECT_EQ(FFrame->Model()->rowCount(selection), 0);
  FFrame->SetGetSelectionArg([] { return TSQLCondition(QStringLiteral("tblDetail.Detail_ID IN (?, ?)"), {100, 102}); });
  EXPECT_EQ(TrackIDs(Condition(selection)), (QList<int>{100, 102}));
}

TEST_P(EmbeddedLibraryTree, CheckBoxesOnEveryLevelButTheRoots)
{
  FFrame->PopulateWithDefaultNodes();
  FFrame->EnableCheckSupport();
  FFrame->AddSelectionNode();
  QSignalSpy changes(FFrame.get(), &TMETreeFrame::CheckChanged);
  const QModelIndex artists = Expand(Root(mltArtistRoot));
  EXPECT_FALSE(TMusicExplorerCache::GetInstance().IsCached(mltArtistFirstLetter)) << "read, not cached";
  const QModelIndex letter = Expand(Child(artists, "B"));
  const QModelIndex bjork = Expand(Child(letter, "Björk"));
  const QModelIndex album = Child(bjork, "Hits");
  const QModelIndex live = Child(Expand(Child(Expand(Child(Expand(Root(mltMyComputerRoot)), "(/)")), "m")), "rock");
  for (const QModelIndex &index : {letter, bjork, album, live}) {
    SCOPED_TRACE(index.data().toString().toStdString());
    ASSERT_TRUE(index.isValid());
    EXPECT_TRUE(index.flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  }
  for (TMusicLibraryType root : {mltArtistRoot, mltMyComputerRoot, mltEntireLibrary}) {
    EXPECT_FALSE(Root(root).flags() & Qt::ItemIsUserCheckable) << int(root);
    EXPECT_FALSE(Root(root).data(Qt::CheckStateRole).isValid()) << int(root);
    EXPECT_FALSE(FFrame->Model()->setData(Root(root), Qt::Checked, Qt::CheckStateRole));
  }
  EXPECT_TRUE(Root(mltSelectionRoot).flags() & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(FFrame->AnyCheckedItems());
  EXPECT_EQ(changes.count(), 0);
  // Ticking a node deep in the tree is seen from the top.
  ASSERT_TRUE(FFrame->Model()->setData(album, Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(FFrame->AnyCheckedItems());
  EXPECT_EQ(FFrame->CheckedNodes(), QList<QModelIndex>{album});
  EXPECT_EQ(changes.count(), 1);
  FFrame->Model()->setData(album, Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_FALSE(FFrame->AnyCheckedItems());
}

TEST_P(EmbeddedLibraryTree, NodesStandForTheirTracksWithTheLevelsBelowAndFoldersForTheirPath)
{
  FFrame->PopulateWithDefaultNodes();
  // Björk is not the deepest level (her albums are below): her node stands for all her tracks.
  const QModelIndex bjork = Child(Expand(Child(Expand(Root(mltArtistRoot)), "B")), "Björk");
  ASSERT_TRUE(bjork.isValid());
  EXPECT_EQ(TrackIDs(Condition(bjork)),
            SortedIDs(TSQLCondition(QStringLiteral("SELECT Detail_ID FROM tblArtist_x_Detail WHERE Artist_ID = ?"),
                                    {101})));
  EXPECT_TRUE(FFrame->GetPathForNode(bjork).isEmpty());

  const QModelIndex slash = Child(Expand(Root(mltMyComputerRoot)), "(/)");
  const QModelIndex rock = Child(Expand(Child(Expand(slash), "m")), "rock");
  const QModelIndex live = Child(Expand(rock), "live");
  ASSERT_TRUE(live.isValid());
  const struct
  {
    QModelIndex Node;
    const char *Folder;
  } cases[] = {{slash, "/"}, {rock, "/m/rock/"}, {live, "/m/rock/live/"}};
  for (const auto &c : cases) {
    FFrame->Tree()->setCurrentIndex(c.Node);
    EXPECT_EQ(FFrame->GetSelectedFolderML(), QString::fromUtf8(c.Folder));
  }
  // The folder's tracks take its sub-folders too, never the folder whose name it prefixes.
  EXPECT_EQ(TrackIDs(Condition(rock)),
            SortedIDs(TSQLCondition(QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE path = ? OR path LIKE ?"),
                                    {QStringLiteral("/m/rock"), QStringLiteral("/m/rock/%")})));
}

TEST_P(EmbeddedLibraryTree, BrowsingToANodeSelectsItThroughItsLetter)
{
  FFrame->PopulateWithDefaultNodes();
  const struct
  {
    TMusicLibraryType Root;
    const char *Text;
    bool Browses;
    const char *Selected; // nullptr: nothing selected
  } cases[] = {
      {mltArtistRoot, "björk", true, "Björk"},
      {mltArtistRoot, "ABBA", true, "ABBA"},
      {mltTitleRoot, "zulu", true, "Zulu"},
      {mltAlbumRoot, "Solo", true, "Solo"},
      {mltArtistRoot, "Bob", true, nullptr},     // the letter is there, the artist is not
      {mltArtistRoot, "Queen", true, nullptr},   // no node for the letter
      {mltPublishersRoot, "EMI", false, nullptr}, // no such root in this tree
      {mltRelYearRoot, "1987", false, nullptr},  // not a root one browses to by caption
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    FFrame->Tree()->setCurrentIndex(QModelIndex());
    EXPECT_EQ(FFrame->BrowseToNode(c.Root, QString::fromUtf8(c.Text)), c.Browses);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !FFrame->Busy(); }, 20000));
    const QModelIndex current = FFrame->Tree()->currentIndex();
    if (!c.Selected) {
      EXPECT_FALSE(current.isValid());
      continue;
    }
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(current.data().toString(), QString::fromUtf8(c.Selected));
    // Below its root, through the letter level.
    EXPECT_EQ(current.parent().parent().data(TMusicLibraryModel::NodeTypeRole).toInt(), int(c.Root));
    EXPECT_TRUE(FFrame->Tree()->selectionModel()->isSelected(current));
  }
  // A second browse over branches already read selects at once.
  FFrame->Tree()->setCurrentIndex(QModelIndex());
  ASSERT_TRUE(FFrame->BrowseToNode(mltArtistRoot, QStringLiteral("Björk")));
  EXPECT_FALSE(FFrame->Busy());
  EXPECT_EQ(FFrame->Tree()->currentIndex().data().toString(), QStringLiteral("Björk"));
}

TEST_P(EmbeddedLibraryTree, BrowsingIsRefusedWhenTheRootsLevelsStartElsewhere)
{
  TCustomBrowserEnvironment env = BrowsingEnvironment(*FLib);
  const auto context = env.Context;
  env.Context = [context] {
    TExplorerContext c = context();
    // Artists by genre first: an artist's caption is not a child of the root.
    c.ContentListOf = [](TMusicLibraryType) {
      TIntegerList levels;
      levels.Add(mltGenre);
      levels.Add(mltArtist);
      return levels;
    };
    return c;
  };
  FTester.reset();
  FFrame = std::make_unique<TMETreeFrame>(nullptr, env);
  FFrame->PopulateWithDefaultNodes();
  EXPECT_FALSE(FFrame->BrowseToNode(mltArtistRoot, QStringLiteral("Björk")));
  EXPECT_FALSE(FFrame->Busy());
  EXPECT_FALSE(FFrame->Tree()->isExpanded(Root(mltArtistRoot)));
}

INSTANTIATE_TEST_SUITE_P(Engines, EmbeddedLibraryTree, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
