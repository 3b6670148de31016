// The music explorer's tree over the browsing library, on the file database and on MariaDB: the roots by the
// stored order and visibility lists, children built by the worker (checked by QAbstractItemModelTester), a
// cached first level waiting for the cache, the selection sent to the track lists (one change for a held
// arrow key, none for a right click, a cleared list for a root), the tracks of the selection against a
// hand-written query, and a refresh that keeps the user's place or takes the next node.

#include "playlists/PlayQueueContext.h"
#include "browser/explorer/ExplorerPickerTree.h"
#include "viewkit/pickers/TrackPickerTree.h"
#include "browser/MusicExplorerCacheThread.h"
#include "browser/explorer/CustomBrowserViewFrame.h"
#include "browser/explorer/ExplorerMenus.h"
#include "browser/explorer/MusicLibraryItem.h"
#include "browser/explorer/MusicLibraryModel.h"
#include "viewkit/filters/FilterFrame.h"
#include "browser/BrowserTestSupport.h"
#include "browser/ExplorerTestSupport.h"
#include "browser/FakeConditionRow.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TavrinEventListener.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/cache/MusicExplorerCache.h"
#include "services/player/NullPlayer.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/NavigationRequests.h"
#include "shell/commands/ToolWindows.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "tags/ToolFileList.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"
#include "query/QueryTestLibrary.h"

#include <QAbstractItemModelTester>
#include <QPushButton>
#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QMessageBox>
#include <QFile>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace tavrin::test {
namespace {

const char *const kExplorerDefaultOrder =
    "126;69;131;93;90;70;142;71;72;73;76;75;74;77;78;79;81;82;91;83;80;127;87;84;137;138;139;140;141;86;85;88;89;92";

// What the explorer casts to the track lists.
class TExplorerCastRecorder : public ITavrinEventListener
{
public:
  TExplorerCastRecorder() { BrowserEventManager().RegisterListener(this); }
  ~TExplorerCastRecorder() override { BrowserEventManager().UnregisterListener(ListenerUniqueID()); }
  QString ListenerUniqueID() const override { return QStringLiteral("ExplorerCastRecorder"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &, QObject *AObject) override
  {
    if (AEventType == cbfMusicLibraryChange) {
      Changes << AObject->property("ID").toInt();
      LastSQL = AObject->property("SQL").value<TSQLCondition>();
      LastType = AObject->property("NodeType").toInt();
    } else if (AEventType == dvgClearFileList) {
      ++Clears;
    }
  }
  QList<int> Changes;
  int Clears = 0;
  TSQLCondition LastSQL;
  int LastType = -1;
};

// The tool windows as the explorer hands them the node's files, and its writes.
class TExplorerToolsRecorder : public IExplorerWrites
{
public:
  // The tag editors, the rename window and the playlist export record their requests; there is no analyser.
  void RegisterWindows()
  {
    for (const TExplorerTool tool : {TExplorerTool::EditTagsAdvanced, TExplorerTool::EditTags, TExplorerTool::RenameFiles})
      RegisterToolWindow(ExplorerToolWindow(tool), [this, tool](const TToolWindowRequest &ARequest) {
        Tool = tool;
        Files.clear();
        const QVariantList ids = ARequest.Argument.toList();
        for (int i = 0; i < ARequest.Files.size(); ++i)
          Files << QStringLiteral("%1 %2").arg(ids.value(i).toInt()).arg(ARequest.Files[i]);
        return true;
      });
    RegisterToolWindow(QStringLiteral("PlaylistExport"), [this](const TToolWindowRequest &ARequest) {
      Exported = StatementOfRequest(ARequest);
      return false;
    });
  }
  static void RemoveWindows()
  {
    for (const TExplorerTool tool : {TExplorerTool::EditTagsAdvanced, TExplorerTool::EditTags, TExplorerTool::RenameFiles})
      RegisterToolWindow(ExplorerToolWindow(tool), {});
    RegisterToolWindow(QStringLiteral("PlaylistExport"), {});
  }
  QStringList RemoveTracks(const QList<QPair<QString, int>> &ATracks, bool AKeepFiles) override
  {
    for (const auto &[file, id] : ATracks)
      Removed << QStringLiteral("%1 %2%3").arg(id).arg(file, AKeepFiles ? QStringLiteral(" (rows only)") : QString());
    return {};
  }
  QStringList Removed;
  bool ChangeTag(const QStringList &AFiles, TTagChangeType AType, const QString &AValue) override
  {
    Changes << QStringLiteral("%1=%2 %3").arg(int(AType)).arg(AValue, AFiles.join(QLatin1Char(',')));
    return true;
  }
  bool MoveTracksToAlbum(const QStringList &AFiles, int AAlbumID, const QString &AAlbumFolder, int, bool,
                         std::function<void(const QList<QPair<QString, QString>> &)> AMovedDone) override
  {
    Changes << QStringLiteral("album %1 in %2 %3").arg(AAlbumID).arg(AAlbumFolder, AFiles.join(QLatin1Char(',')));
    if (AMovedDone)
      AMovedDone({});
    return true;
  }
  bool ChangeTitleBySortOrder(const QStringList &AFiles, const QString &ASortOrder) override
  {
    Changes << QStringLiteral("title by sort order %1 %2").arg(ASortOrder, AFiles.join(QLatin1Char(',')));
    return true;
  }
  std::optional<TExplorerTool> Tool;
  QStringList Changes;
  QStringList Files;
  TSQLCondition Exported;
};

class MusicExplorerTree : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FLib = &TQueryTestLibrary::WithBrowsing(GetParam());
    TestTranslation();
    SetQuickFilterConditionRowFactory(std::make_unique<TFakeConditionRowFactory>());
    ForgetStoredFilter();
    QFile::remove(TFilterFrame::StateFilePath(QStringLiteral("MediaLibrary.xml")));
    TMusicExplorerCache::GetInstance().SetFilter(TSQLCondition());
    TMusicExplorerCache::GetInstance().SetMountPointsSource(
        [] { return QStringList{QStringLiteral("/media/usb"), QStringLiteral("/")}; });
    TMusicExplorerCache::GetInstance().ClearCache();
    TTavrinSession::GetInstance()->SetMusicExplorerCacheThreadActive(false);
    Glo()->Reg()->SetMusicLibraryRootOrderList(QString::fromLatin1(kExplorerDefaultOrder));
    Glo()->Reg()->SetMusicLibraryRootVisibleList(QString(QStringLiteral("1;").repeated(34)));
  }
  void TearDown() override
  {
    FFrame.reset();
    TExplorerToolsRecorder::RemoveWindows();
    SetQuickFilterConditionRowFactory(nullptr);
    TMusicExplorerCache::GetInstance().SetMountPointsSource(&SystemMountPoints);
    TMusicExplorerCache::GetInstance().ClearCache();
    TTavrinSession::GetInstance()->SetMusicExplorerCacheThreadActive(false);
  }

  TCustomBrowserEnvironment Environment()
  {
    TCustomBrowserEnvironment env = BrowsingEnvironment(*FLib);
    if (!FNoWrites)
      env.Writes = FRecorder;
    if (FSortCaptions)
      env.Context = [context = env.Context] {
        TExplorerContext c = context();
        c.UseSortOrder = true;
        c.SortOrderDisplaySortValue = true;
        return c;
      };
    return env;
  }
  // The nodes show sort orders as their captions.
  bool FSortCaptions = false;
  // The frame's writes and, from UseRecorder on, the tool windows record what the frame hands them.
  std::shared_ptr<TExplorerToolsRecorder> UseRecorder()
  {
    FRecorder->RegisterWindows();
    return FRecorder;
  }
  std::shared_ptr<TExplorerToolsRecorder> FRecorder = std::make_shared<TExplorerToolsRecorder>();
  // The frame is made without writes.
  bool FNoWrites = false;

  TCustomBrowserViewFrame &Frame()
  {
    if (!FFrame) {
      FFrame = TTavrinAbstractBrowserSubViewFrame::CreateView<TCustomBrowserViewFrame>(false, Environment());
      FTester = std::make_unique<QAbstractItemModelTester>(FFrame->Model(),
                                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
      FFrame->resize(300, 600);
      FFrame->show();
      FFrame->PopulateWithDefaultNodes();
    }
    return *FFrame;
  }

  void WaitSettled()
  {
    ASSERT_TRUE(QTest::qWaitFor([this] { return !FFrame->Busy(); }, 20000));
  }

  // Expands the node and waits for its children.
  QModelIndex Expand(const QModelIndex &AIndex)
  {
    Frame().Tree()->expand(AIndex);
    [this] { WaitSettled(); }();
    return AIndex;
  }

  QModelIndex Child(const QModelIndex &AParent, const QString &ACaption)
  {
    return ChildByCaption(*Frame().Model(), AParent, ACaption);
  }

  QStringList Captions(const QModelIndex &AParent)
  {
    QStringList out;
    TMusicLibraryModel &m = *Frame().Model();
    for (int row = 0; row < m.rowCount(AParent); ++row)
      out << m.index(row, 0, AParent).data().toString();
    return out;
  }

  void Select(const QModelIndex &AIndex)
  {
    Frame().Tree()->setCurrentIndex(AIndex);
  }

  TQueryTestLibrary *FLib = nullptr;
  std::unique_ptr<TCustomBrowserViewFrame> FFrame;
  std::unique_ptr<QAbstractItemModelTester> FTester;
};

TEST_P(MusicExplorerTree, RootsFollowTheStoredOrderAndVisibility)
{
  const auto cv = [](int n) { return TestTranslation().CustomViewString(n); };
  struct TCase
  {
    const char *Order, *Visible;
    QStringList Expected;
  };
  const TCase cases[] = {
      // A repeated number counts once; the visible list goes by position in the list without repeats.
      {"70;70;71", "1;0;1", {cv(1)}},
      {"71;70", "1", {cv(2), cv(1)}},
      {"x;999;70", "1;1;1", {cv(1)}},
      {"126;69;131", "1;0;1", {cv(107)}},
      {"70;71", "0;1", {cv(2)}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Order);
    Glo()->Reg()->SetMusicLibraryRootOrderList(QString::fromLatin1(c.Order));
    Glo()->Reg()->SetMusicLibraryRootVisibleList(QString::fromLatin1(c.Visible));
    Frame().PopulateWithDefaultNodes();
    EXPECT_EQ(Captions(QModelIndex()), c.Expected);
  }
  // The default lists: every root but the devices (no device manager here), the entire library first.
  Glo()->Reg()->SetMusicLibraryRootOrderList(QString::fromLatin1(kExplorerDefaultOrder));
  Glo()->Reg()->SetMusicLibraryRootVisibleList(QString(QStringLiteral("1;").repeated(34)));
  Frame().PopulateWithDefaultNodes();
  EXPECT_EQ(Frame().Model()->rowCount(), 33);
  EXPECT_EQ(Captions(QModelIndex()).value(0), cv(107));
  EXPECT_FALSE(Frame().Model()->hasChildren(Frame().FindRootNode(mltEntireLibrary)));
  EXPECT_FALSE(Frame().FindRootNode(mltDevicesRoot).isValid());
}

TEST_P(MusicExplorerTree, ChildrenComeFromTheWorkerLevelByLevel)
{
  Frame();
  const QModelIndex artists = Expand(Frame().FindRootNode(mltArtistRoot));
  // The letters from the cache (filled by the worker, as no cache thread runs), in cache order.
  EXPECT_TRUE(TMusicExplorerCache::GetInstance().IsCached(mltArtistFirstLetter));
  const std::optional<TMusicExplorerCacheItem> cached =
      TMusicExplorerCache::GetInstance().GetCacheItem(mltArtistFirstLetter);
  ASSERT_TRUE(cached);
  EXPECT_EQ(Captions(artists), cached->Cache);
  const QModelIndex a = Expand(Child(artists, QStringLiteral("A")));
  EXPECT_EQ(Captions(a), (QStringList{"ABBA", "Arzte"}));
  const QModelIndex bjork = Expand(Child(Expand(Child(artists, QStringLiteral("B"))), QStringLiteral("Björk")));
  EXPECT_EQ(Captions(bjork), (QStringList{"Hits", "Solo", "Solo"}));
  // Albums are leaves: their expander goes at the first expansion.
  const QModelIndex solo = Child(bjork, QStringLiteral("Solo"));
  EXPECT_EQ(solo.data(TMusicLibraryModel::NodeTypeRole).toInt(), int(mltAlbum));

  struct TCase
  {
    TMusicLibraryType Root;
    QStringList Expected;
  };
  const auto cv = [](int n) { return TestTranslation().CustomViewString(n); };
  const TCase cases[] = {
      // Nested categories: the loop is not below the categories root; the first level has none.
      {mltUserCategoriesRoot, {}},
      {mltDuplicatesRoot, {cv(37), cv(38), cv(39), cv(40), cv(41)}},
      {mltFavouriteRoot, {cv(110), cv(111), cv(112)}},
      // Drives: one per mount point holding folders, "label (mount point)".
      {mltMyComputerRoot, {"(/)", "(/media/usb)"}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(int(c.Root));
    EXPECT_EQ(Captions(Expand(Frame().FindRootNode(c.Root))), c.Expected);
  }
  // Folders below a drive: names compare byte for byte ("/M" is not "/m").
  const QModelIndex slash = Expand(Child(Frame().FindRootNode(mltMyComputerRoot), QStringLiteral("(/)")));
  EXPECT_EQ(Captions(slash), (QStringList{"M", "m", "media"}));
  const QModelIndex m = Expand(Child(slash, QStringLiteral("m")));
  EXPECT_EQ(Captions(m), (QStringList{"100%", "1000", "[x]", "a_b", "axb", "it's\\odd", "Jazz", "misc", "Rock", "rock", "rockabilly"}));
  // File dates: years 0 left out, years past 2043 kept.
  const QModelIndex years = Expand(Frame().FindRootNode(mltFileDateRoot));
  EXPECT_EQ(Captions(years), (QStringList{"2025", "2026", "2043", "2044", "2100"}));
  EXPECT_EQ(Captions(Expand(Child(years, QStringLiteral("2026")))),
            (QStringList{TestTranslation().MonthString(1), TestTranslation().MonthString(2)}));
}

TEST_P(MusicExplorerTree, ACachedLevelFilledAfterTheExpansionFillsTheNode)
{
  Frame();
  // The cache thread runs and has not filled the letters: the root shows its loading row.
  TTavrinSession::GetInstance()->SetMusicExplorerCacheThreadActive(true);
  const QModelIndex artists = Frame().FindRootNode(mltArtistRoot);
  Frame().Tree()->expand(artists);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().Model()->IsLoadingRow(Frame().Model()->index(0, 0, artists)); }));
  QTest::qWait(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().Busy(); }));
  EXPECT_EQ(Frame().Model()->rowCount(artists), 1);
  // The thread fills the type: the node gets its children.
  TExplorerContext context;
  context.Engine = FLib->Type();
  context.Connection = &FLib->Connection();
  context.Translation = &TestTranslation();
  context.VariousArtists = QStringLiteral("Various Artists");
  ASSERT_TRUE(TMusicExplorerCache::GetInstance().FillItem(mltArtistFirstLetter, context));
  WaitSettled();
  EXPECT_TRUE(Captions(artists).contains(QStringLiteral("A")));
  EXPECT_FALSE(Frame().Model()->IsLoading(artists));

  // A fill that never comes: the node is built once the cache thread ends.
  Frame().PopulateWithDefaultNodes();
  TMusicExplorerCache::GetInstance().ClearCache();
  const QModelIndex albums = Frame().FindRootNode(mltAlbumRoot);
  Frame().Tree()->expand(albums);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().Model()->IsLoadingRow(Frame().Model()->index(0, 0, albums)); }));
  TTavrinSession::GetInstance()->SetMusicExplorerCacheThreadActive(false);
  Q_EMIT MusicExplorerCacheThreadSignals().Ended();
  WaitSettled();
  EXPECT_FALSE(Captions(albums).isEmpty());
  EXPECT_FALSE(Frame().Model()->IsLoadingRow(Frame().Model()->index(0, 0, albums)));
}

TEST_P(MusicExplorerTree, SelectionReachesTheTrackLists)
{
  Frame();
  TExplorerCastRecorder casts;
  const QModelIndex artists = Expand(Frame().FindRootNode(mltArtistRoot));
  const QModelIndex bjork = Expand(Child(Expand(Child(artists, QStringLiteral("B"))), QStringLiteral("Björk")));

  // A root other than the entire library clears the list and sends no query.
  Select(artists);
  EXPECT_EQ(casts.Clears, 1);
  EXPECT_TRUE(casts.Changes.isEmpty());
  // The entire library: every track, by an empty condition.
  Select(Frame().FindRootNode(mltEntireLibrary));
  ASSERT_EQ(casts.Changes.size(), 1);
  EXPECT_TRUE(casts.LastSQL.IsEmpty());

  struct TCase
  {
    QModelIndex Node;
    const char *Sql;
    QVariantList Values;
  };
  const TCase cases[] = {
      // An album below an artist: that artist's tracks of it (another artist's track of the album is not).
      {Child(bjork, QStringLiteral("Hits")),
       "SELECT d.Detail_ID FROM tblDetail d JOIN tblArtist_x_Detail x ON x.Detail_ID = d.Detail_ID "
       "WHERE d.Album_ID = ? AND x.Artist_ID = ?",
       {100, 101}},
      // Recursion on: an artist shows the tracks of its whole branch.
      {bjork, "SELECT Detail_ID FROM tblArtist_x_Detail WHERE Artist_ID = ?", {101}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Sql);
    casts.Changes.clear();
    Select(c.Node);
    ASSERT_EQ(casts.Changes.size(), 1);
    EXPECT_EQ(casts.Changes.front(), c.Node.data(TMusicLibraryModel::NodeIDRole).toInt());
    EXPECT_EQ(FLib->Tracks(casts.LastSQL), FLib->Ids(QString::fromLatin1(c.Sql), c.Values));
  }

  // Holding Down over ten nodes sends one change, for the node where the key is let go.
  const QModelIndex years = Expand(Frame().FindRootNode(mltFileDateRoot));
  Expand(Child(years, QStringLiteral("2026")));
  Select(Frame().FindRootNode(mltEntireLibrary));
  casts.Changes.clear();
  casts.Clears = 0;
  QTreeView *tree = Frame().Tree();
  tree->setFocus();
  QKeyEvent first(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(tree, &first);
  for (int i = 0; i < 9; ++i) {
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(tree, &up);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(tree, &down);
  }
  EXPECT_TRUE(casts.Changes.isEmpty()) << casts.Changes.front() << " " << casts.LastType;
  EXPECT_EQ(casts.Clears, 0);
  QKeyEvent last(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(tree, &last);
  const TMusicLibraryNode *landed = Frame().Model()->NodeOf(tree->currentIndex());
  ASSERT_TRUE(landed);
  EXPECT_NE(tree->currentIndex(), Frame().FindRootNode(mltEntireLibrary));
  EXPECT_EQ(casts.Changes.size() + casts.Clears, 1) << landed->DisplayName.toStdString();

  // A left click applies the node clicked, once: the view makes it current before it selects it.
  casts.Changes.clear();
  casts.Clears = 0;
  const QModelIndex solo = Child(bjork, QStringLiteral("Solo"));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(solo).center());
  ASSERT_EQ(casts.Changes.size(), 1);
  EXPECT_EQ(casts.Changes.front(), solo.data(TMusicLibraryModel::NodeIDRole).toInt());
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                    tree->visualRect(Frame().FindRootNode(mltEntireLibrary)).center());
  ASSERT_EQ(casts.Changes.size(), 2);
  EXPECT_TRUE(casts.LastSQL.IsEmpty());

  // A right click on another node keeps the selected node and the shown tracks.
  Select(Child(bjork, QStringLiteral("Hits")));
  casts.Changes.clear();
  casts.Clears = 0;
  const QModelIndex other = Child(bjork, QStringLiteral("Solo"));
  const QPoint at = tree->visualRect(other).center();
  QTest::mousePress(tree->viewport(), Qt::RightButton, Qt::NoModifier, at);
  QTest::mouseRelease(tree->viewport(), Qt::RightButton, Qt::NoModifier, at);
  EXPECT_EQ(tree->currentIndex(), Child(bjork, QStringLiteral("Hits")));
  EXPECT_TRUE(casts.Changes.isEmpty());
  EXPECT_EQ(casts.Clears, 0);
}

TEST_P(MusicExplorerTree, RefreshKeepsTheDeepPlaceOrTakesTheNextNode)
{
  Frame();
  TExplorerCastRecorder casts;
  const QModelIndex artists = Expand(Frame().FindRootNode(mltArtistRoot));
  const QModelIndex bjork = Expand(Child(Expand(Child(artists, QStringLiteral("B"))), QStringLiteral("Björk")));
  Select(Child(bjork, QStringLiteral("Hits")));
  casts.Changes.clear();

  Frame().RefreshActionExecute();
  WaitSettled();
  QTreeView *tree = Frame().Tree();
  const QModelIndex now = tree->currentIndex();
  EXPECT_EQ(now.data().toString(), QStringLiteral("Hits"));
  EXPECT_EQ(now.parent().data().toString(), QStringLiteral("Björk"));
  EXPECT_TRUE(tree->isExpanded(now.parent()));
  // The node is applied again: the list re-reads its tracks.
  EXPECT_EQ(casts.Changes, QList<int>{100});

  // The focused artist is gone after the refresh (here: filtered away): the next node in tree order is taken.
  const QModelIndex a = Expand(Child(Frame().FindRootNode(mltArtistRoot), QStringLiteral("A")));
  Select(Child(a, QStringLiteral("ABBA")));
  TFakeConditionRow::NextCondition = TSQLCondition(QStringLiteral("tblDetail.artist <> ?"), {QStringLiteral("ABBA")});
  static_cast<TFakeConditionRow *>(Frame().FilterFrame()->ConditionRow())->Take();
  Frame().FilterFrame()->ApplyButton()->click();
  WaitSettled();
  EXPECT_EQ(tree->currentIndex().data().toString(), QStringLiteral("Arzte"));
  // The cache follows the filter.
  EXPECT_EQ(TMusicExplorerCache::GetInstance().Filter(), TFakeConditionRow::NextCondition);
  Frame().FilterFrame()->ResetButton()->click();
  WaitSettled();
  EXPECT_TRUE(TMusicExplorerCache::GetInstance().Filter().IsEmpty());
}

// A refresh with nothing highlighted (a new user's library just added) highlights the entire library, and the list
// shows all its tracks.
TEST_P(MusicExplorerTree, ARefreshWithNothingHighlightedTakesTheEntireLibrary)
{
  Frame();
  WaitSettled();
  ASSERT_FALSE(Frame().Model()->NodeOf(Frame().Tree()->currentIndex()));
  TExplorerCastRecorder casts;
  Frame().RefreshActionExecute();
  WaitSettled();
  EXPECT_EQ(Frame().Tree()->currentIndex(), Frame().FindRootNode(mltEntireLibrary));
  ASSERT_EQ(casts.Changes.size(), 1);
  EXPECT_EQ(casts.LastType, int(mltEntireLibrary));
  EXPECT_TRUE(casts.LastSQL.IsEmpty());
  EXPECT_EQ(casts.Clears, 0);
}

// Shown again after another view filled the track list, the explorer sends the highlighted node once more, so the
// list shows what the tree highlights: the entire library, a node deep in a branch, a root (an empty list).
TEST_P(MusicExplorerTree, ShownAgainTheListTakesTheHighlightedNode)
{
  Frame().ShowView(); // the first show builds the tree
  WaitSettled();
  TExplorerCastRecorder casts;
  const QModelIndex artists = Expand(Frame().FindRootNode(mltArtistRoot));
  const QModelIndex bjork = Expand(Child(Expand(Child(artists, QStringLiteral("B"))), QStringLiteral("Björk")));
  const struct
  {
    const char *Name;
    QModelIndex Node;
    int Changes, Clears;
  } cases[] = {
      {"entire library", Frame().FindRootNode(mltEntireLibrary), 1, 0},
      {"album of an artist", Child(bjork, QStringLiteral("Hits")), 1, 0},
      {"a root", artists, 0, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Select(c.Node);
    casts.Changes.clear();
    casts.Clears = 0;
    Frame().ShowView();
    EXPECT_EQ(casts.Changes.size(), c.Changes);
    EXPECT_EQ(casts.Clears, c.Clears);
    if (c.Changes > 0) {
      EXPECT_EQ(casts.Changes.front(), c.Node.data(TMusicLibraryModel::NodeIDRole).toInt());
      EXPECT_EQ(casts.LastType, Frame().Model()->NodeOf(c.Node)->NodeType);
    }
    EXPECT_EQ(Frame().Tree()->currentIndex(), c.Node);
  }
}

// Another view asks for a place: an artist (case ignored, through its letter), a folder (byte for byte, the
// deepest existing one when the path goes on), the file browser's folder as a plain value; a filter that could
// hide the place is reset first.
TEST_P(MusicExplorerTree, BrowsingToAPlaceOpensTheTreeDownToIt)
{
  Frame();
  QTreeView *tree = Frame().Tree();
  TFakeConditionRow::NextCondition = TSQLCondition(QStringLiteral("tblDetail.artist <> ?"), {QStringLiteral("Björk")});
  static_cast<TFakeConditionRow *>(Frame().FilterFrame()->ConditionRow())->Take();
  Frame().FilterFrame()->ApplyButton()->click();
  WaitSettled();
  const struct
  {
    TMusicLibraryType Root;
    const char *Argument;
    bool AsFinder;
    QStringList Place;  // the selected node's caption and its parents'
  } cases[] = {
      {mltArtistRoot, "björk", true, {"Björk", "B"}},
      {mltMyComputerRoot, "/m/rockabilly/", true, {"rockabilly", "m", "(/)"}},
      {mltMyComputerRoot, "/m/Rock/No Such Folder", true, {"Rock", "m", "(/)"}},
      {mltMyComputerRoot, "/m/Jazz", false, {"Jazz", "m", "(/)"}},
      {mltRecYearRoot, "1987", true, {"1987", "1980's"}},
      // The genre root shows categories first, and this genre has none: the root is the place.
      {mltGenreRoot, "pop", true, {}},
  };
  // The file browser's list was shown: a library node brings the library's track list back.
  TTavrinSession::GetInstance()->SetMusicExplorerView(mevFileBrowser);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Argument);
    TMusicLibraryFinder finder(c.Root, QString::fromUtf8(c.Argument));
    if (c.AsFinder)
      Frame().OnTavrinEvent(dvgBrowseInMusicLibrary, QVariant(-1), &finder);
    else
      Frame().OnTavrinEvent(dvgBrowseInMusicLibrary, QString::fromUtf8(c.Argument), nullptr);
    WaitSettled();
    QStringList place;
    for (QModelIndex i = tree->currentIndex(); i.isValid() && i.parent().isValid(); i = i.parent())
      place << i.data().toString();
    EXPECT_EQ(place, c.Place);
    if (c.Place.isEmpty()) {
      EXPECT_EQ(tree->currentIndex(), Frame().FindRootNode(c.Root));
    }
    EXPECT_TRUE(tree->selectionModel()->isSelected(tree->currentIndex()));
    EXPECT_TRUE(Frame().FilterFrame()->GetSQLArgument(false).IsEmpty()) << "the filter was reset";
    EXPECT_EQ(TTavrinSession::GetInstance()->MusicExplorerView(), mevDatabase);
  }
}

// The playlists' track picker embeds the explorer's tree once the browser registered it, the entire library current.
TEST_P(MusicExplorerTree, TheTrackPickersTreeIsTheExplorersOnceRegistered)
{
  EXPECT_EQ(MakeTrackPickerTree(nullptr), nullptr);
  RegisterExplorerPickerTree();
  const auto forget = qScopeGuard([] { SetTrackPickerTreeFactory(nullptr); });
  QWidget parent;
  const std::unique_ptr<ITrackPickerTree> tree = MakeTrackPickerTree(&parent);
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->Widget()->objectName(), QStringLiteral("METreeFrame1"));
  const std::optional<TTrackPickerNode> node = tree->SelectedNode();
  ASSERT_TRUE(node);
  EXPECT_TRUE(node->IsRoot);
  EXPECT_TRUE(node->IsEntireLibrary);
  EXPECT_TRUE(node->Where.IsEmpty());
}

TEST_P(MusicExplorerTree, RightClickOpensTheNodesMenuWithItsStatesAndKeepsTheShownTracks)
{
  Frame();
  const QModelIndex slash = Expand(Child(Expand(Frame().FindRootNode(mltMyComputerRoot)), QStringLiteral("(/)")));
  const QModelIndex folder = Child(slash, QStringLiteral("m"));
  const QModelIndex artists = Expand(Frame().FindRootNode(mltArtistRoot));
  const QModelIndex letter = Frame().Model()->index(0, 0, artists);
  Select(Frame().FindRootNode(mltEntireLibrary));
  const struct
  {
    QModelIndex Node;
    TExplorerMenu Menu;
    bool Rename; // "Rename" of library folders: a folder, not a drive
  } cases[] = {
      {Frame().FindRootNode(mltArtistRoot), TExplorerMenu::GenericRoot, false},
      {letter, TExplorerMenu::Generic, false},
      {slash, TExplorerMenu::Drives, false},
      {folder, TExplorerMenu::Drives, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Node.data().toString().toStdString());
    ASSERT_TRUE(c.Node.isValid());
    QTreeView *tree = Frame().Tree();
    tree->scrollTo(c.Node);
    const QPoint at = tree->visualRect(c.Node).center();
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // The menu's items in order, with the states the node kind gives them.
    const TMusicLibraryNode *node = Frame().Model()->NodeOf(c.Node);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(TExplorerMenus::GetPopupMenuForNodeType(node->NodeType), c.Menu);
    int depth = 0;
    for (QModelIndex p = c.Node.parent(); p.isValid(); p = p.parent())
      ++depth;
    QList<TExplorerMenuEntry> expected = TExplorerMenus::PopupFor({node->NodeType, depth, node->ImageIndex});
    // Without devices "Copy to Device" has nothing to offer.
    for (TExplorerMenuEntry &e : expected)
      if (e.Name == QLatin1String("CopyToDeviceMenu"))
        e.Enabled = false;
    QList<TExplorerMenuEntry> shown;
    for (QAction *a : menu->actions())
      shown.append({a->isSeparator() ? QStringLiteral("|") : a->objectName(), a->isSeparator() || a->isEnabled()});
    EXPECT_EQ(shown, expected);
    const QAction *rename = menu->findChild<QAction *>(QStringLiteral("RenameFolderAction"));
    EXPECT_EQ(rename && rename->isEnabled(), c.Rename);
    menu->close();
    // The menu key opens the same menu for the focused node.
    const QModelIndex before = tree->currentIndex();
    tree->setCurrentIndex(c.Node);
    const QPoint inside = tree->visualRect(c.Node).center();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, inside, tree->viewport()->mapToGlobal(inside));
    QApplication::sendEvent(tree->viewport(), &menuKey);
    auto *keyMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(keyMenu, nullptr);
    EXPECT_EQ(keyMenu->actions().size(), expected.size());
    keyMenu->close();
    tree->setCurrentIndex(before);
    // The right click showed a menu only: the tracks shown stay those of the node selected before.
    EXPECT_EQ(tree->currentIndex(), Frame().FindRootNode(mltEntireLibrary));
  }
}

// A player that remembers what it was told to play.
class TExplorerQueuePlayer : public TNullPlayer
{
public:
  QStringList Played;
  void Play(const QString &AFilename) override { Played << AFilename; }
  bool IsSupported(const QString &) const override { return true; }
};

TEST_P(MusicExplorerTree, QueueCommandsAndDragsTakeTheNodesTracksInAlbumAndTrackOrder)
{
  Frame();
  TTavrinSession session{QStringList()};
  TPLSDataModule queue(&FLib->Connection(), &session, false);
  queue.SetRecentFile(QDir::temp().filePath(QStringLiteral("explorer-queue-recent-%1.xml").arg(int(GetParam()))));
  TExplorerQueuePlayer player;
  queue.SetPlayer(&player);
  TPlayQueueContext queueContext([&queue] { return &queue; });
  const TViewContextRegistration registered(QLatin1String(PlayQueueContextName), queueContext);

  const auto files = [this](const char *AWhere, const QVariantList &AValues) {
    QStringList out;
    auto rs = FLib->Connection().Query(
        QStringLiteral("SELECT d.path, d.filename FROM tblDetail d WHERE d.Parent_Detail_ID IS NULL AND d.Detail_ID IN "
                       "(%1) ORDER BY d.Album, d.Album_ID, d.current_cd, d.current_track, d.path, d.filename")
            .arg(QLatin1String(AWhere)),
        AValues);
    for (; !rs->Eof(); rs->MoveNext())
      out << rs->Field(0).toString() + QLatin1Char('/') + rs->Field(1).toString();
    return out;
  };
  const auto entries = [&queue] {
    QStringList out;
    for (int i = 0; i < queue.NowPlayingList().EntryCount(); ++i)
      out << queue.NowPlayingList().GetEntry(i)->Filename;
    return out;
  };

  const QModelIndex artists = Expand(Frame().FindRootNode(mltArtistRoot));
  const QModelIndex bjork = Expand(Child(Expand(Child(artists, QStringLiteral("B"))), QStringLiteral("Björk")));
  const QStringList artist = files("SELECT Detail_ID FROM tblArtist_x_Detail WHERE Artist_ID = ?", {101});
  const QStringList hits = files("SELECT x.Detail_ID FROM tblArtist_x_Detail x JOIN tblDetail a ON a.Detail_ID = "
                                 "x.Detail_ID WHERE a.Album_ID = ? AND x.Artist_ID = ?",
                                 {100, 101});
  ASSERT_GT(artist.size(), hits.size());
  ASSERT_FALSE(hits.isEmpty());

  using K = TExplorerNodeCommands::TEnqueueKind;
  // Last: the whole branch below the artist, at the end, whatever the list shows.
  EXPECT_EQ(Frame().EnqueueNode(bjork, K::Last), 0);
  EXPECT_EQ(entries(), artist);
  EXPECT_TRUE(player.Played.isEmpty());
  // Next: after the playing entry.
  queue.NowPlayingList().SetActiveIndex(0);
  EXPECT_EQ(Frame().EnqueueNode(Child(bjork, QStringLiteral("Hits")), K::Next), 1);
  QStringList expected = artist;
  for (qsizetype i = 0; i < hits.size(); ++i)
    expected.insert(1 + i, hits[i]);
  EXPECT_EQ(entries(), expected);
  // A root other than the entire library stands for no tracks: nothing changes.
  EXPECT_EQ(Frame().EnqueueNode(artists, K::Last), -1);
  EXPECT_EQ(entries(), expected);
  // And Play, with the queue cleared first: the album alone, its first track playing.
  session.SetClearPlaylistBeforePlay(true);
  TTavrinSession::GetInstance()->SetClearPlaylistBeforePlay(true);
  EXPECT_EQ(Frame().EnqueueNode(Child(bjork, QStringLiteral("Hits")), K::AndPlay), 0);
  TTavrinSession::GetInstance()->SetClearPlaylistBeforePlay(false);
  EXPECT_EQ(entries(), hits);
  EXPECT_EQ(player.Played, QStringList{hits.front()});
  queue.ClearNowPlaying();

  // A dragged node carries itself and its files in the same order, which the queue view takes as dropped files;
  // a root is not dragged.
  TMusicLibraryModel &model = *Frame().Model();
  for (const QModelIndex &node : {bjork, Child(bjork, QStringLiteral("Hits"))}) {
    SCOPED_TRACE(node.data().toString().toStdString());
    std::unique_ptr<QMimeData> mime(model.mimeData({node}));
    ASSERT_TRUE(mime);
    EXPECT_EQ(QString::fromLatin1(mime->data(QLatin1String(TMusicLibraryModel::NodeMimeType))),
              QStringLiteral("%1;%2;%3")
                  .arg(model.SerialOf(node))
                  .arg(node.data(TMusicLibraryModel::NodeTypeRole).toInt())
                  .arg(node.data(TMusicLibraryModel::NodeIDRole).toInt()));
    QStringList dropped;
    for (const QUrl &url : mime->urls())
      dropped << url.toLocalFile();
    EXPECT_EQ(dropped, node == bjork ? artist : hits);
  }
  EXPECT_FALSE(std::unique_ptr<QMimeData>(model.mimeData({artists})));
  EXPECT_FALSE(std::unique_ptr<QMimeData>(model.mimeData({Frame().FindRootNode(mltEntireLibrary)})));

  // Dragged out of the tree onto the queue: while the drag lasts the session says a node is dragged, and the
  // queue's drop has the explorer append the selected node's tracks at the end (nothing plays); a root is refused
  // and adds nothing, as does a drop after the drag ended.
  TTavrinSession &shared = *TTavrinSession::GetInstance();
  struct TDragCase { const char *Name; QModelIndex Node; bool Root; QStringList Added; };
  for (const TDragCase &c : {TDragCase{"an album", Child(bjork, QStringLiteral("Hits")), false, hits},
                             TDragCase{"an artist", bjork, false, artist},
                             TDragCase{"a root", artists, true, {}}}) {
    SCOPED_TRACE(c.Name);
    queue.ClearNowPlaying();
    player.Played.clear();
    Frame().Tree()->selectionModel()->setCurrentIndex(c.Node, QItemSelectionModel::ClearAndSelect);
    Frame().NodeDragging(true);
    EXPECT_TRUE(shared.MusicLibraryDragging());
    EXPECT_EQ(Frame().MusicLibraryDragNodeIsRoot(), c.Root);
    Frame().EnqueueAndPlayDragNode();
    EXPECT_EQ(entries(), c.Added);
    EXPECT_TRUE(player.Played.isEmpty());
    Frame().NodeDragging(false);
    EXPECT_FALSE(shared.MusicLibraryDragging());
    EXPECT_TRUE(Frame().MusicLibraryDragNodeIsRoot());
    Frame().EnqueueAndPlayDragNode();
    EXPECT_EQ(entries(), c.Added);
  }

  // A dragged node gives what the explorer shows of it: under a filter on the album, the artist's drag appends that
  // album's tracks alone (its queue commands above take the whole node whatever the filter).
  TFakeConditionRow::NextCondition = TSQLCondition(QStringLiteral("tblDetail.Album_ID = ?"), {100});
  static_cast<TFakeConditionRow *>(Frame().FilterFrame()->ConditionRow())->Take();
  Frame().FilterFrame()->ApplyButton()->click();
  WaitSettled();
  const QModelIndex filtered = Child(
      Expand(Child(Expand(Frame().FindRootNode(mltArtistRoot)), QStringLiteral("B"))), QStringLiteral("Björk"));
  ASSERT_TRUE(filtered.isValid());
  queue.ClearNowPlaying();
  Frame().Tree()->selectionModel()->setCurrentIndex(filtered, QItemSelectionModel::ClearAndSelect);
  Frame().NodeDragging(true);
  Frame().EnqueueAndPlayDragNode();
  Frame().NodeDragging(false);
  EXPECT_EQ(entries(), hits);
  Frame().FilterFrame()->ResetButton()->click();
  WaitSettled();
  queue.ClearNowPlaying();
}

TEST_P(MusicExplorerTree, TracksDroppedOnAValueNodeTakeItsValueInTheirTags)
{
  Frame();
  auto recorder = UseRecorder();
  // The first node of the type below the root, a few levels down at most.
  const auto firstOfType = [this](TMusicLibraryType ARoot, TMusicLibraryType AType) {
    QList<QModelIndex> level{Expand(Frame().FindRootNode(ARoot))};
    for (int depth = 0; depth < 3; ++depth) {
      QList<QModelIndex> next;
      for (const QModelIndex &parent : level)
        for (int row = 0; row < Frame().Model()->rowCount(parent); ++row) {
          const QModelIndex child = Frame().Model()->index(row, 0, parent);
          if (child.data(TMusicLibraryModel::NodeTypeRole).toInt() == int(AType))
            return child;
          next << child;
        }
      for (const QModelIndex &n : next.mid(0, 3))
        Expand(n);
      level = next.mid(0, 3);
    }
    return QModelIndex();
  };
  const QStringList files{QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")};
  const struct
  {
    TMusicLibraryType Root, Type;
    TTagChangeType Change;
  } cases[] = {
      {mltArtistRoot, mltArtist, tctArtist}, {mltTitleRoot, mltTitle, tctTitle},
      {mltGenreRoot, mltGenre, tctGenre},    {mltRelYearRoot, mltRelYear, tctRelYear},
      {mltRecYearRoot, mltRecYear, tctRecYear},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(int(c.Type));
    const QModelIndex node = firstOfType(c.Root, c.Type);
    ASSERT_TRUE(node.isValid());
    const QString caption = node.data().toString();
    recorder->Changes.clear();
    EXPECT_TRUE(Frame().DropTracksOnNode(node, files, false));
    EXPECT_EQ(recorder->Changes,
              QStringList{QStringLiteral("%1=%2 %3").arg(int(c.Change)).arg(caption, files.join(QLatin1Char(',')))});
    WaitSettled(); // the drop refreshed the tree
  }
  // A title node that shows sort orders hands its sort order on (the title is looked up with it), not a title.
  FLib->Connection().Execute(QStringLiteral("UPDATE tblDetail SET titlesortorder = ? WHERE Detail_ID = ?"),
                             {QStringLiteral("Zebra, The"), 100});
  const auto unsort = qScopeGuard([this] {
    FLib->Connection().Execute(QStringLiteral("UPDATE tblDetail SET titlesortorder = NULL WHERE Detail_ID = ?"), {100});
  });
  FTester.reset();
  FFrame.reset();
  FSortCaptions = true;
  TMusicExplorerCache::GetInstance().ClearCache();  // its lists hold titles, not sort orders
  const QModelIndex sorted = firstOfType(mltTitleRoot, mltTitle);
  ASSERT_TRUE(sorted.isValid());
  EXPECT_EQ(sorted.data().toString(), QStringLiteral("Zebra, The"));
  recorder->Changes.clear();
  EXPECT_TRUE(Frame().DropTracksOnNode(sorted, files, false));
  EXPECT_EQ(recorder->Changes, QStringList{QStringLiteral("title by sort order Zebra, The ") + files.join(QLatin1Char(','))});
  WaitSettled();

  // Without the program's tag writing the drop changes nothing and says so.
  FTester.reset();
  FFrame.reset();
  FNoWrites = true;
  int told = 0;
  SetMessageInterceptor([&told](const TMessageRequest &) {
    ++told;
    return TMessageAnswer{int(mrOk), false};
  });
  const auto quiet = qScopeGuard([] { SetMessageInterceptor({}); });
  EXPECT_FALSE(Frame().DropTracksOnNode(firstOfType(mltArtistRoot, mltArtist), files, false));
  EXPECT_EQ(told, 1);
}

// The file-browser branch: the drives but those left out, then the extra folders; below them the real folders,
// sorted, but those left out; a folder chosen shows its files in the file-browser list.
TEST_P(MusicExplorerTree, TheFileBrowserBranchShowsTheFoldersOnDisk)
{
  const QString extra = MakeTempDir(QStringLiteral("file-browser"));
  for (const char *dir : {"b", "a10", "a9", ".hidden", "left out", "a9/inner"})
    ASSERT_TRUE(QDir().mkpath(extra + QLatin1Char('/') + QLatin1String(dir)));
  ASSERT_TRUE(QFile(extra + QStringLiteral("/file.mp3")).open(QIODevice::WriteOnly));
  Glo()->Reg()->SetDBE_FBExtraPaths(extra + QStringLiteral("\r\n"));
  Glo()->Reg()->SetDBE_FBExcludePaths(QStringLiteral("/media/usb\n") + extra + QStringLiteral("/left out/"));
  const auto restore = qScopeGuard([] {
    Glo()->Reg()->SetDBE_FBExtraPaths(QString());
    Glo()->Reg()->SetDBE_FBExcludePaths(QString());
  });
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{int(mrOk), false}; });
  const auto quiet = qScopeGuard([] { SetMessageInterceptor({}); });
  TBrowserCastRecorder shown(cbfFBFolderSelected);

  const QModelIndex root = Expand(Frame().FindRootNode(mltFileBrowserRoot));
  QStringList tops;
  for (int row = 0; row < Frame().Model()->rowCount(root); ++row)
    tops << Frame().Model()->index(row, 0, root).data().toString();
  EXPECT_FALSE(tops.contains(DriveCaptionOf(QStringLiteral("/media/usb")))) << tops.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(tops.contains(DriveCaptionOf(QStringLiteral("/"))));
  ASSERT_EQ(tops.last(), extra);
  const QModelIndex top = Expand(Frame().Model()->index(Frame().Model()->rowCount(root) - 1, 0, root));
  QStringList folders;
  for (int row = 0; row < Frame().Model()->rowCount(top); ++row)
    folders << Frame().Model()->index(row, 0, top).data().toString();
  EXPECT_EQ(folders, (QStringList{".hidden", "a9", "a10", "b"}));
  const QModelIndex inner = Child(Expand(Child(top, QStringLiteral("a9"))), QStringLiteral("inner"));
  ASSERT_TRUE(inner.isValid());
  // With recursion on (as by default) the folder comes with its sub-folders; a top node (here the extra folder)
  // never does.
  ASSERT_TRUE(Glo()->Reg()->DBE_CustomViewAutoRecurse());
  Frame().Tree()->setCurrentIndex(inner);
  ASSERT_TRUE(QTest::qWaitFor([&shown] { return !shown.Values.isEmpty(); }));
  EXPECT_EQ(shown.Values.last(), QVariant(QVariantList{extra + QStringLiteral("/a9/inner/"), true}));
  Frame().Tree()->setCurrentIndex(top);
  ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown.Values.size() == 2; }));
  EXPECT_EQ(shown.Values.last().toString(), extra + QLatin1Char('/'));
  Frame().Tree()->setCurrentIndex(inner);
  ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown.Values.size() == 3; }));

  // "New Folder" and "Rename Folder" take their names from the input dialog; the folders are made and renamed on
  // disk, a refused name changes nothing.
  const auto answer = [](const QString &AText) {
    QInputDialog *dialog = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&dialog] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QInputDialog *>(w); d && d->isVisible())
          dialog = d;
      return dialog != nullptr;
    }));
    if (!dialog)
      return;
    dialog->setTextValue(AText);
    dialog->accept();
  };
  const struct
  {
    const char *Command, *Name, *Exists, *Gone;
  } steps[] = {
      {"FBNewFolderAction", "new one", "/a9/inner/new one", nullptr},
      {"FBNewFolderAction", "..", "/a9/inner", nullptr},
      {"FBRenameFolderAction", "renamed", "/a9/renamed", "/a9/inner"},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.Command);
    WaitSettled();
    const QModelIndex node = Child(Child(Child(Frame().FindRootNode(mltFileBrowserRoot), extra), QStringLiteral("a9")),
                                   QStringLiteral("inner"));
    ASSERT_TRUE(node.isValid());
    Frame().Tree()->setCurrentIndex(node);
    std::unique_ptr<QMenu> menu(Frame().BuildPopupMenu(node));
    QAction *command = menu->findChild<QAction *>(QString::fromLatin1(step.Command));
    ASSERT_TRUE(command && command->isEnabled());
    command->trigger();
    answer(QString::fromLatin1(step.Name));
    EXPECT_TRUE(QFileInfo(extra + QLatin1String(step.Exists)).isDir());
    if (step.Gone) {
      EXPECT_FALSE(QFileInfo::exists(extra + QLatin1String(step.Gone)));
    }
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
        box->close();  // the refusal's message
  }

  // Folders dragged onto folders: moved on the same drive, copied with Ctrl; never a top node, never into
  // itself or a folder inside it, never where it is.
  {
    WaitSettled();
    // Looked up afresh after every refresh (the tree is rebuilt).
    const auto topNode = [&] { return Child(Frame().FindRootNode(mltFileBrowserRoot), extra); };
    const auto at = [&](const QString &AName) { return Child(topNode(), AName); };
    const QModelIndex top = topNode();
    EXPECT_FALSE(Frame().AcceptsNodeDrop(top, at(QStringLiteral("b"))));
    EXPECT_FALSE(Frame().AcceptsNodeDrop(at(QStringLiteral("a9")), at(QStringLiteral("a9"))));
    EXPECT_FALSE(Frame().AcceptsNodeDrop(at(QStringLiteral("a9")), Child(Expand(at(QStringLiteral("a9"))), QStringLiteral("renamed"))));
    EXPECT_FALSE(Frame().AcceptsNodeDrop(at(QStringLiteral("a9")), topNode()));
    EXPECT_TRUE(Frame().DropNodeOnNode(at(QStringLiteral("a10")), at(QStringLiteral("b"))));
    WaitSettled();
    EXPECT_TRUE(QFileInfo(extra + QStringLiteral("/b/a10")).isDir());
    EXPECT_FALSE(QFileInfo::exists(extra + QStringLiteral("/a10")));
    EXPECT_TRUE(Frame().DropNodeOnNode(Child(Expand(at(QStringLiteral("b"))), QStringLiteral("a10")), at(QStringLiteral("a9")),
                                       Qt::ControlModifier));
    WaitSettled();
    EXPECT_TRUE(QFileInfo(extra + QStringLiteral("/a9/a10")).isDir());
    EXPECT_TRUE(QFileInfo(extra + QStringLiteral("/b/a10")).isDir());
  }

  // Files dragged from the file-browser list onto a folder: moved there, copied with Ctrl; only a file-browser
  // folder takes them.
  {
    WaitSettled();
    for (const char *f : {"/b/m.mp3", "/b/c.mp3"})
      ASSERT_TRUE(QFile(extra + QLatin1String(f)).open(QIODevice::WriteOnly));
    TTavrinSession::GetInstance()->SetFBModeDragging(true);
    const auto dragged = qScopeGuard([] { TTavrinSession::GetInstance()->SetFBModeDragging(false); });
    const auto dropOn = [this](const QModelIndex &ATarget, const char *AFile, Qt::KeyboardModifiers AModifiers) {
      QMimeData mime;
      mime.setUrls({QUrl::fromLocalFile(QString::fromUtf8(AFile))});
      Frame().Tree()->scrollTo(ATarget);
      const QPointF at = Frame().Tree()->visualRect(ATarget).center();
      // As a drag ends there: it enters, moves and drops.
      QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, AModifiers);
      QApplication::sendEvent(Frame().Tree()->viewport(), &enter);
      QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, AModifiers);
      QApplication::sendEvent(Frame().Tree()->viewport(), &drop);
      return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    };
    // Shown, so that the pointer can be over it.
    const auto a9 = [&] {
      return Child(Expand(Child(Expand(Frame().FindRootNode(mltFileBrowserRoot)), extra)), QStringLiteral("a9"));
    };
    EXPECT_EQ(dropOn(a9(), (extra + QStringLiteral("/b/m.mp3")).toUtf8().constData(), {}), Qt::MoveAction);
    WaitSettled();
    EXPECT_TRUE(QFileInfo(extra + QStringLiteral("/a9/m.mp3")).isFile());
    EXPECT_FALSE(QFileInfo::exists(extra + QStringLiteral("/b/m.mp3")));
    EXPECT_EQ(dropOn(a9(), (extra + QStringLiteral("/b/c.mp3")).toUtf8().constData(), Qt::ControlModifier), Qt::CopyAction);
    WaitSettled();
    EXPECT_TRUE(QFileInfo(extra + QStringLiteral("/a9/c.mp3")).isFile());
    EXPECT_TRUE(QFileInfo(extra + QStringLiteral("/b/c.mp3")).isFile());
    EXPECT_EQ(dropOn(Frame().FindRootNode(mltEntireLibrary), (extra + QStringLiteral("/b/c.mp3")).toUtf8().constData(), {}),
              Qt::IgnoreAction);
  }

  // "Remove Folder" after Yes: the folder goes to the trash, its tracks' rows out of the collection; a top node
  // offers nothing.
  auto tools = UseRecorder();
  FLib->Connection().Execute(
      QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename) VALUES (900, 2, ?, 'x.mp3')"),
      {extra + QStringLiteral("/b")});
  const auto unrow = qScopeGuard([this] { FLib->Connection().Execute(QStringLiteral("DELETE FROM tblDetail WHERE Detail_ID = 900")); });
  WaitSettled();
  const QModelIndex topNode = Child(Frame().FindRootNode(mltFileBrowserRoot), extra);
  std::unique_ptr<QMenu> topMenu(Frame().BuildPopupMenu(topNode));
  Frame().Tree()->setCurrentIndex(topNode);
  topMenu->findChild<QAction *>(QStringLiteral("FBRemoveFolderAction"))->trigger();
  EXPECT_FALSE(Frame().findChild<QMessageBox *>(QStringLiteral("RemoveFileBrowserFolderQuestion")));
  const QModelIndex b = Child(topNode, QStringLiteral("b"));
  Frame().Tree()->setCurrentIndex(b);
  std::unique_ptr<QMenu> menu(Frame().BuildPopupMenu(b));
  menu->findChild<QAction *>(QStringLiteral("FBRemoveFolderAction"))->trigger();
  auto *ask = Frame().findChild<QMessageBox *>(QStringLiteral("RemoveFileBrowserFolderQuestion"));
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->defaultButton(), ask->button(QMessageBox::No));
  ask->button(QMessageBox::Yes)->click();
  EXPECT_FALSE(QFileInfo::exists(extra + QStringLiteral("/b")));
  EXPECT_EQ(tools->Removed, QStringList{QStringLiteral("900 ") + extra + QStringLiteral("/b/x.mp3 (rows only)")});
  WaitSettled();
}

// Tracks dropped on an album go to it (into the folder of its tracks) once the user says Yes; No leaves them.
TEST_P(MusicExplorerTree, TracksDroppedOnAnAlbumJoinItAfterAsking)
{
  Frame();
  auto recorder = UseRecorder();
  const QModelIndex hits = Child(Expand(Child(Expand(Frame().FindRootNode(mltAlbumRoot)), QStringLiteral("H"))),
                                 QStringLiteral("Hits"));
  ASSERT_TRUE(hits.isValid());
  const QStringList files{QStringLiteral("/m/a.mp3")};
  for (const int answer : {int(mrNo), int(mrYes)}) {
    int asked = 0;
    SetMessageInterceptor([&asked, answer](const TMessageRequest &) {
      ++asked;
      return TMessageAnswer{answer, false};
    });
    const auto quiet = qScopeGuard([] { SetMessageInterceptor({}); });
    recorder->Changes.clear();
    EXPECT_EQ(Frame().DropTracksOnNode(hits, files, true), answer == int(mrYes));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(recorder->Changes, answer == int(mrYes) ? QStringList{QStringLiteral("album 100 in /m/rock/live /m/a.mp3")}
                                                      : QStringList());
    WaitSettled();
  }
}

TEST_P(MusicExplorerTree, ToolsAndTheExportTakeTheNodesTracksRenamingOnlyThoseOnDisk)
{
  Frame();
  auto recorder = UseRecorder();
  const QModelIndex artists = Expand(Frame().FindRootNode(mltArtistRoot));
  const QModelIndex bjork = Expand(Child(Expand(Child(artists, QStringLiteral("B"))), QStringLiteral("Björk")));
  // The artist's tracks by hand, in the node order.
  QStringList expected;
  QList<int> ids;
  for (auto rs = FLib->Connection().Query(
           QStringLiteral("SELECT d.Detail_ID, d.path, d.filename FROM tblDetail d JOIN tblArtist_x_Detail x ON "
                          "x.Detail_ID = d.Detail_ID WHERE d.Parent_Detail_ID IS NULL AND x.Artist_ID = ? ORDER BY "
                          "d.Album, d.Album_ID, d.current_cd, d.current_track, d.path, d.filename"),
           {101});
       !rs->Eof(); rs->MoveNext()) {
    ids << rs->Field(0).toInt();
    expected << QStringLiteral("%1 %2/%3").arg(ids.last()).arg(rs->Field(1).toString(), rs->Field(2).toString());
  }
  ASSERT_GE(ids.size(), 2);

  // The editors get every track, missing files too.
  for (TExplorerTool tool : {TExplorerTool::EditTags, TExplorerTool::EditTagsAdvanced}) {
    recorder->Files.clear();
    EXPECT_TRUE(Frame().InvokeToolForNode(bjork, tool));
    EXPECT_EQ(recorder->Tool, tool);
    EXPECT_EQ(recorder->Files, expected);
  }
  // Renaming takes the files that are there: none of the library's, then the one put on disk.
  recorder->Tool.reset();
  EXPECT_FALSE(Frame().InvokeToolForNode(bjork, TExplorerTool::RenameFiles));
  EXPECT_FALSE(recorder->Tool);
  const QString folder = QDir::temp().filePath(QStringLiteral("explorer-tools-%1").arg(int(GetParam())));
  QDir().mkpath(folder);
  const auto row = FLib->Connection().Query(QStringLiteral("SELECT path, filename FROM tblDetail WHERE Detail_ID = ?"),
                                            {ids.last()});
  const QString oldPath = row->Field(0).toString(), name = row->Field(1).toString();
  QFile(folder + QLatin1Char('/') + name).open(QIODevice::WriteOnly);
  FLib->Connection().Execute(QStringLiteral("UPDATE tblDetail SET path = ? WHERE Detail_ID = ?"), {folder, ids.last()});
  const auto restore = qScopeGuard([&] {
    FLib->Connection().Execute(QStringLiteral("UPDATE tblDetail SET path = ? WHERE Detail_ID = ?"),
                               {oldPath, ids.last()});
    QDir(folder).removeRecursively();
  });
  EXPECT_TRUE(Frame().InvokeToolForNode(bjork, TExplorerTool::RenameFiles));
  EXPECT_EQ(recorder->Files, QStringList{QStringLiteral("%1 %2/%3").arg(ids.last()).arg(folder, name)});
  // A tool the program has not: nothing opens, the user is told.
  QStringList messages;
  SetMessageInterceptor([&messages](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{int(mrOk), false};
  });
  const auto quiet = qScopeGuard([] { SetMessageInterceptor({}); });
  recorder->Tool.reset();
  EXPECT_FALSE(Frame().InvokeToolForNode(bjork, TExplorerTool::AnalyzeFiles));
  EXPECT_FALSE(recorder->Tool);
  EXPECT_EQ(messages, QStringList{TActionDataModule::NotAvailableText(QStringLiteral("Analyze Files..."))});

  // The export reads the entry's columns of the same tracks in the same order; a root exports nothing.
  ASSERT_TRUE(Frame().ExportNodePlaylist(bjork));
  QStringList exported;
  for (auto rs = FLib->Connection().Query(recorder->Exported.SQL, recorder->Exported.Values); !rs->Eof(); rs->MoveNext())
    exported << QStringLiteral("%1 %2/%3 %4")
                    .arg(rs->FieldByName(QStringLiteral("detail_id")).toInt())
                    .arg(rs->FieldByName(QStringLiteral("path")).toString(),
                         rs->FieldByName(QStringLiteral("filename")).toString(),
                         rs->FieldByName(QStringLiteral("title")).toString());
  ASSERT_EQ(exported.size(), expected.size());
  for (qsizetype i = 0; i + 1 < expected.size(); ++i)
    EXPECT_TRUE(exported[i].startsWith(expected[i] + QLatin1Char(' '))) << exported[i].toStdString();
  EXPECT_FALSE(Frame().ExportNodePlaylist(artists));
}

// Every cast of both event managers, with its value.
class TExplorerAllCasts : public ITavrinEventListener
{
public:
  TExplorerAllCasts()
  {
    BrowserEventManager().RegisterListener(this);
    ApplicationEventManager().RegisterListener(this);
  }
  ~TExplorerAllCasts() override
  {
    BrowserEventManager().UnregisterListener(ListenerUniqueID());
    ApplicationEventManager().UnregisterListener(ListenerUniqueID());
  }
  QString ListenerUniqueID() const override { return QStringLiteral("ExplorerAllCasts"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override
  {
    QString value = AValue.toString();
    if (auto *request = dynamic_cast<TFindMoreRequest *>(AObject))
      value = QStringLiteral("%1 %2").arg(int(request->Helper.FindType())).arg(request->Helper.Expression());
    Casts << QStringLiteral("%1:%2").arg(int(AEventType)).arg(value);
  }
  QStringList Casts;
};

TEST_P(MusicExplorerTree, BrowseAndSearchCommandsCastTheNodesArtistOrAlbum)
{
  Frame();
  const QModelIndex artists = Expand(Frame().FindRootNode(mltArtistRoot));
  const QModelIndex bjork = Expand(Child(Expand(Child(artists, QStringLiteral("B"))), QStringLiteral("Björk")));
  const QModelIndex hits = Child(bjork, QStringLiteral("Hits"));
  ASSERT_TRUE(hits.isValid());
  const int album = Frame().Model()->NodeOf(hits)->ID;
  const auto cast = [](TTavrinEvent AEvent, const QString &AValue) {
    return QStringLiteral("%1:%2").arg(int(AEvent)).arg(AValue);
  };
  struct TCase
  {
    const char *Name;
    QModelIndex Node;
    std::function<void()> Run;
    QStringList Casts;
  };
  const TCase cases[] = {
      {"the artist in the artist browser", bjork, [&] { Frame().BrowseNodeInItsBrowser(bjork); },
       {cast(heChangeToArtistBrowser, QStringLiteral("-1")), cast(artSelectAndViewArtist, QStringLiteral("Björk"))}},
      {"the album in the album browser", hits, [&] { Frame().BrowseNodeInItsBrowser(hits); },
       {cast(heChangeToAlbumBrowser, QStringLiteral("-1")), cast(albSelectAndViewAlbum, QString::number(album))}},
      {"similar artists in the search view", bjork, [&] { Frame().SearchForSimilarArtists(bjork); },
       {cast(heChangeToSimpleSearch, QStringLiteral("-1")),
        cast(dvgFindMoreFromSame, QStringLiteral("%1 Björk").arg(int(fmfsSimiliarArtists)))}},
      {"a root browses nowhere", artists, [&] { Frame().BrowseNodeInItsBrowser(artists); }, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TExplorerAllCasts casts;
    c.Run();
    // The casts of the commands, not the frame's own.
    const QList<TTavrinEvent> kinds{heChangeToArtistBrowser, artSelectAndViewArtist, heChangeToAlbumBrowser,
                                    albSelectAndViewAlbum,   heChangeToSimpleSearch, dvgFindMoreFromSame};
    QStringList seen;
    for (const QString &one : casts.Casts)
      if (kinds.contains(TTavrinEvent(one.section(QLatin1Char(':'), 0, 0).toInt())))
        seen << one;
    EXPECT_EQ(seen, c.Casts);
  }
}

TEST_P(MusicExplorerTree, RecurseSendsAllTheNodesTracksALibrarysAsStoredThere)
{
  Frame();
  TExplorerCastRecorder casts;
  const auto ids = [this](const TSQLCondition &ASQL) {
    QList<int> out;
    for (auto rs = FLib->Connection().Query(ASQL.SQL, ASQL.Values); !rs->Eof(); rs->MoveNext())
      out << rs->Field(0).toInt();
    std::sort(out.begin(), out.end());
    return out;
  };
  const QModelIndex artists = Expand(Frame().FindRootNode(mltArtistRoot));
  const QModelIndex bjork = Child(Expand(Child(artists, QStringLiteral("B"))), QStringLiteral("Björk"));
  Frame().RecurseNode(bjork);
  ASSERT_EQ(casts.Changes.size(), 1);
  EXPECT_EQ(ids(TCustomBrowserViewFrame::BuildTrackListSQL(casts.LastSQL, false, FLib->Type())),
            ids(TSQLCondition(QStringLiteral("SELECT Detail_ID FROM tblArtist_x_Detail WHERE Artist_ID = ?"), {101})));
  // A library, and a volume without tracks: their tracks as the library stores them, a full statement.
  const QModelIndex root = Expand(Frame().FindRootNode(mltLibraryVolumeRoot));
  const QModelIndex main = Child(root, QStringLiteral("Main"));
  ASSERT_TRUE(main.isValid());
  Frame().RecurseNode(main);
  ASSERT_EQ(casts.Changes.size(), 2);
  const QList<int> onMain = ids(TSQLCondition(QStringLiteral("SELECT detail_id FROM tblDetail WHERE volume_id = 1")));
  ASSERT_FALSE(onMain.isEmpty());
  EXPECT_EQ(ids(casts.LastSQL), onMain);
  Frame().RecurseNode(Child(Expand(Child(root, QStringLiteral("Archive"))), QStringLiteral("Spare")));
  ASSERT_EQ(casts.Changes.size(), 3);
  EXPECT_TRUE(ids(casts.LastSQL).isEmpty());
}

TEST_P(MusicExplorerTree, AddFilesAndUpdateOnALibraryOrVolumeNodeTakeItsVolumes)
{
  Frame();
  const QModelIndex root = Expand(Frame().FindRootNode(mltLibraryVolumeRoot));
  const QModelIndex archive = Expand(Child(root, QStringLiteral("Archive")));
  const QModelIndex artists = Frame().FindRootNode(mltArtistRoot);
  struct TCase
  {
    const char *Name;
    QModelIndex Node;
    QList<int> Volumes;
    int AddVolume;
  };
  // Libraries: Main (volume 1), Archive (volumes 2 and 3), Empty (none).
  const TCase cases[] = {
      {"the libraries root: every volume", root, {1, 2, 3}, -1},
      {"a library of one volume", Child(root, QStringLiteral("Main")), {1}, 1},
      {"a library of two", archive, {2, 3}, -1},
      {"a library without volumes", Child(root, QStringLiteral("Empty")), {}, -1},
      {"a volume", Child(archive, QStringLiteral("Spare")), {3}, 3},
      {"another root", artists, {}, -1},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(c.Node.isValid());
    const TMusicLibraryNode *node = Frame().Model()->NodeOf(c.Node);
    EXPECT_EQ(TExplorerNodeCommands::VolumesOfNode(FLib->Connection(), node->NodeType, node->ID), c.Volumes);
    Glo()->Reg()->SetDBE_ActiveAddVolumeID(99);
    EXPECT_EQ(Frame().AddFilesToNode(c.Node), c.AddVolume);
    EXPECT_EQ(Glo()->Reg()->DBE_ActiveAddVolumeID(), c.AddVolume);
    // "Update" reads the same volumes again.
    EXPECT_EQ(Frame().UpdateNode(c.Node), c.Volumes);
  }
  Glo()->Reg()->SetDBE_ActiveAddVolumeID(-1);
}

INSTANTIATE_TEST_SUITE_P(Engines, MusicExplorerTree, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
