/*
 * Drives the playlist tree, its commands, its menus and the playlist dialogs against a database
 * and files in temporary folders. The fixture empties the playlist tables and builds the data
 * module; a test then usually adds folders, playlists and tracks, and calls Make(), which puts the
 * view on top of a tree store. The tree reads a node's children when the node is opened, so the
 * helpers expand nodes on their way down. Questions the view would ask a user go to a scripted
 * object that answers from queues and logs into the fixture. Outcomes are checked in the tree's
 * texts, in the tables, in the play queue and in the events sent.
 */
#include "playlists/views/PlaylistFrame.h"

#include "viewkit/menus/MenuItems.h"
#include "browser/frame/TavrinBrowserViewFrame.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TavrinEventListener.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DataModuleFixture.h"
#include "database/DatabaseCommandHelper.h"
#include "database/cache/SQLDetailIDCache.h"
#include "services/player/NullPlayer.h"
#include "PlaylistTexts.h"
#include "services/playlists/PLSDataModule.h"
#include "playlists/PanelPlaylistMenusFiller.h"
#include "playlists/PlayQueueContext.h"
#include "services/playlists/SmartPlaylistManager.h"
#include "playlists/views/NewPlaylistDialog.h"
#include "playlists/views/ExportPlaylistDialog.h"
#include "playlists/views/ImportPlaylistsDialog.h"
#include "playlists/views/PlaylistChooser.h"
#include "playlists/views/PlaylistCommands.h"
#include "playlists/views/PlaylistExport.h"
#include "playlists/views/PlaylistImport.h"
#include "playlists/views/PlaylistMenus.h"
#include "playlists/views/PlaylistTreeModel.h"
#include "playlists/views/PlaylistTreeStore.h"
#include "playlists/views/TrackPicker.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/NavigationSources.h"
#include "shell/commands/ToolWindows.h"
#include "ui/dragdrop/TrackMimeData.h"
#include "ui/look/ResourceDataModule.h"
#include "playlists/nowplaying/NowPlayingFrame.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QScreen>
#include <QSplitter>
#include <QGuiApplication>

#include <deque>

namespace tavrin {
namespace {

using namespace test;

// A smart playlist file with one condition, the artist containing "Art". Track() stores exactly
// that artist for each track it makes, so this query finds all of a test's tracks, and tests that
// enqueue or export it can count on the full number.
const QByteArray kQuery = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template id=\"#Tavrin2_dbq\" description=\"x\" "
                          "version=\"1\">\n<helptext content=\"Best of\"/>\n<combine value=\"0\"/>\n<subtracks "
                          "value=\"0\"/>\n<fields>\n<field type=\"1\" name=\"tblDetail.artist\" argument=\"0\" "
                          "value=\"Art\" operator=\"AND\"/>\n</fields>\n</template>\n";

// The answers a user would give, in order; every question asked is recorded.
class TScriptedDialogs : public IPlaylistFrameDialogs
{
public:
  // The log belongs to the fixture, not to this object, so a test can read it while the frame owns
  // the dialogs. TearDown() destroys the frame, and this object with it, while the log still
  // exists.
  QStringList *Asked;
  // Answers for AskName(), used up from the front, one for each question. An empty queue means the
  // user cancels.
  std::deque<QString> Names;
  // Pairs of name and comment for PlaylistDetails(), used up from the front like the names.
  std::deque<std::pair<QString, QString>> Details;
  // The answer to each confirmation. It starts as true, so a delete command goes through unless a
  // test sets it to false.
  bool Yes = true;
  explicit TScriptedDialogs(QStringList *AAsked) : Asked(AAsked) {}
  bool Confirm(const QString &AText) override
  {
    *Asked << QStringLiteral("confirm ") + AText;
    return Yes;
  }
  // The prefix "error " is what tests look for to tell a refusal from a question in the same log.
  void Error(const QString &AText) override { *Asked << QStringLiteral("error ") + AText; }
  // Logs the names offered as already taken before it answers, so a cancelled question is recorded
  // too. With Jazz and Rock present the entry reads "name [Jazz,Rock]". The answer is handed over
  // with its blanks, which leaves any trimming to the view.
  bool AskName(const QString &, const QString &, QString &AValue, const QString &, const QStringList &AExisting) override
  {
    *Asked << QStringLiteral("name [") + AExisting.join(QLatin1Char(',')) + QLatin1Char(']');
    // Cancelling leaves AValue as the caller set it.
    if (Names.empty())
      return false;
    AValue = Names.front();
    Names.pop_front();
    return true;
  }
  // Unlike the other questions this one is not logged, so tests that count the entries of Asked do
  // not see it.
  bool PlaylistDetails(TPLSDataModule &, QString &AName, QString &AComment, bool) override
  {
    if (Details.empty())
      return false;
    // The pair is copied into both out parameters through references, which has to happen before
    // pop_front() destroys it.
    std::tie(AName, AComment) = Details.front();
    Details.pop_front();
    return true;
  }
  // What the picker answers, unless UsePicker is set: then the real picker is shown and that plays the user's
  // part in it.
  TSelectDBTrackForm::TPicked Picked;
  std::function<void(TSelectDBTrackForm &)> UsePicker;
  void PickTracks(QWidget *AParent, TSelectDBTrackForm::TPickedHandler ADone) override
  {
    if (UsePicker) {
      // The handler moves into the real picker, so the caller gets its answer only when UsePicker
      // brings the form to its end, for example by clicking OK. The recorded answer below reaches
      // the caller before this method returns.
      UsePicker(*TSelectDBTrackForm::SelectTracks(QString(), true, AParent, std::move(ADone)));
      return;
    }
    ADone(Picked);
  }
  bool StreamAddress(QString &AAddress, QString &ATitle, bool) override
  {
    // The title is two blanks on purpose: it counts as no title, and the channel test expects the
    // address to be stored in its place.
    AAddress = QStringLiteral("https://radio.example/live");
    ATitle = QStringLiteral("  ");
    return true;
  }
};

// Keeps the events in the order they came, so a test can count one kind and also ask which came
// last.
class TEventCounter : public ITavrinEventListener
{
public:
  QList<TTavrinEvent> Events;
  // TearDown() unregisters by this name, so it has to stay the same for the life of the object.
  QString ListenerUniqueID() const override { return QStringLiteral("PlaylistsViewTestCounter"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &, QObject *) override { Events << AEventType; }
  int Count(TTavrinEvent AEvent) const { return int(Events.count(AEvent)); }
};

// The track list's selection as a test sets it; the flag of Nodes() is ignored. The drag tests put
// a track in here that is not in the drag, so a drop that read the selection instead of its own
// data would add the wrong track and fail.
class TFakeTracks : public ITrackSelection
{
public:
  std::vector<TTrackSelectionNode> Selected;
  std::vector<TTrackSelectionNode> Nodes(bool) const override { return Selected; }
};

// Shared ground of the view tests. SetUp() builds the module but no view: a test first fills the
// tables and folders, then calls Make(). Frame and Dialogs are null until then, so Node(),
// Children() and the commands need Make() first.
class PlaylistsView : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    // The base class may skip the test or fail, for instance when an engine cannot be used. The
    // rest needs its connection, so nothing more is set up.
    if (IsSkipped() || HasFatalFailure())
      return;
    LoadPlaylistTexts();
    // The tables are emptied here as well as in TearDown(), so rows left by an interrupted run do
    // not show up in the tree.
    Clean();
    Smart = MakeTempDir(QStringLiteral("smart"));
    Music = MakeTempDir(QStringLiteral("music"));
    Module = std::make_unique<TPLSDataModule>(&Con(), &Session, false);
    Module->SetRecentFile(MakeTempDir(QStringLiteral("data")) + QStringLiteral("/recent.xml"));
    Module->SetPlayer(&Player);
    Module->SetTrackSelection(&Tracks);
    BrowserEventManager().RegisterListener(&Counter);
  }
  void TearDown() override
  {
    // The order matters: the listener goes first so that nothing is counted during the teardown,
    // then the frame, which holds the module's address and a callback into it, and the module
    // last.
    BrowserEventManager().UnregisterListener(Counter.ListenerUniqueID());
    Frame.reset();
    Module.reset();
    // Clean() runs SQL, so it is left out when the base class never got as far as creating FDm.
    if (FDm)
      Clean();
    DataModuleOnVolumeTest::TearDown();
  }
  void Clean()
  {
    // Entries go before playlists and playlists before folders, so no row outlives the one it
    // refers to. The deletes have no condition, so system playlists go as well. The tracks in
    // tblDetail are not touched here.
    for (const char *table : {"tblEntries", "tblPlaylists", "tblPlaylistFolders", "tblWebradio", "tblWebradioFolders"})
      Con().Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
  }
  // Builds the view over the current state of the tables and the smart playlist folder. Rows that
  // a test inserts with SQL after a node was read are not seen until RebuildTree().
  TPlaylistFrame &Make()
  {
    // The callback looks up Module each time it is called, so the module has to live as long as
    // the frame that owns this store.
    auto store = std::make_unique<TPlaylistTreeStore>(Con(), Smart, [this](int AFolder) { return Module->GetStatisticsForFolder(AFolder); });
    Frame = TTavrinAbstractBrowserSubViewFrame::CreateView<TPlaylistFrame>(false, Module.get(), &Session, std::move(store));
    auto dialogs = std::make_unique<TScriptedDialogs>(&Asked);
    // The address is taken before the move, because the frame owns the dialogs afterwards. The
    // pointer is good as long as Frame lives.
    Dialogs = dialogs.get();
    Frame->SetDialogs(std::move(dialogs));
    // This guard and the check after it answer true every time, so the commands run although no
    // main window is there to say that the view is the active one.
    Frame->SetCommandGuard([](bool) { return true; });
    Frame->SetActiveCheck([] { return true; });
    Frame->resize(400, 600);
    return *Frame;
  }
  // Writes the row directly instead of going through the view. A null parent is the top level, the
  // same condition that the tests query with IS NULL. The table name is put into the text because
  // SQL cannot bind one as a value.
  int Folder(const QString &AName, QVariant AParent = QVariant(), const char *ATable = "tblPlaylistFolders")
  {
    Con().Execute(QStringLiteral("INSERT INTO %1 (folder_name, folder_parent_id) VALUES (?, ?)").arg(QLatin1String(ATable)),
                  {AName, AParent});
    // Has to follow the insert directly on the same connection, or it would give the id of another
    // row.
    return int(Con().LastInsertId());
  }
  // A folder of -1 is the top level. The module makes the playlist, so what it does beyond the
  // insert happens here too.
  int Playlist(const QString &AName, int AFolder = -1, const QString &AComment = QString())
  {
    return Module->CreateNewPlaylist(AName, AComment, QString(), AFolder);
  }
  // Makes a track with known values: a file of one byte, 60 seconds, artist "Art" and the file
  // name with its extension as title. Twelve of them therefore add up to exactly 12 minutes, and
  // kQuery finds each one. The file is no real audio, so a test that plays it has to replace it.
  int Track(const QString &AName)
  {
    WriteAll(Music + QLatin1Char('/') + AName, "x");
    const int id = AddTrack(FVolume, Music, AName);
    Con().Execute(QStringLiteral("UPDATE tblDetail SET songlength = 60, artist = 'Art', title = ? WHERE detail_id = ?"), {AName, id});
    return id;
  }
  // The node of the names below a section's root, e.g. (pntPlaylist, {"Rock", "Mix"}); expands on the way.
  QModelIndex Node(TPlaylistNodeType ASection, const QStringList &ATexts)
  {
    // Names are compared with the node's plain text, without the details the tree draws behind it.
    // {"Mix"} therefore finds a playlist shown as "Mix (Party, 12 files, ...)".
    QModelIndex at = Frame->Model()->Root(ASection);
    for (const QString &text : ATexts) {
      // An unread node has no rows yet, so it must be opened before its children can be searched.
      Expand(at);
      QModelIndex found;
      for (int r = 0; r < Frame->Model()->rowCount(at) && !found.isValid(); ++r)
        if (Frame->Model()->index(r, 0, at).data().toString() == text)
          found = Frame->Model()->index(r, 0, at);
      // A name that is not there gives an invalid index, which tests check with isValid() before
      // they go on.
      if (!found.isValid())
        return QModelIndex();
      at = found;
    }
    return at;
  }
  // A playlist without tracks as the tree shows it.
  static QString Empty(const QString &AName)
  {
    // The word comes from the loaded language file, so the expectation follows the text there.
    // Without such a text the name stands alone.
    const QString none = PlaylistBrowserText(16);
    return none.isEmpty() ? AName : AName + u" ("_qs + none + u")"_qs;
  }
  // Opens a node as a click on its expander does.
  void Expand(const QModelIndex &ANode)
  {
    // The children are read directly, so rowCount() is right as soon as this returns. A node
    // already read is not read again, which keeps indexes into it valid.
    if (Frame->Model()->canFetchMore(ANode))
      Frame->Model()->fetchMore(ANode);
    Frame->Tree()->expand(ANode);
  }
  // Joins each child's name and the details drawn behind it with a blank, so "Mix" and "(Party, 12
  // files, ...)" come out as one text. The order is that of the tree, and the comparisons depend
  // on it.
  QStringList Children(const QModelIndex &AParent)
  {
    Expand(AParent);
    QStringList texts;
    for (int r = 0; r < Frame->Model()->rowCount(AParent); ++r) {
      const QModelIndex i = Frame->Model()->index(r, 0, AParent);
      const QString extra = i.data(TPlaylistTreeModel::StaticTextRole).toString();
      texts << (extra.isEmpty() ? i.data().toString() : i.data().toString() + QLatin1Char(' ') + extra);
    }
    return texts;
  }
  QString Root(TPlaylistNodeType ASection) { return Frame->Model()->Root(ASection).data().toString(); }
  // Returns the first column of each row as text, so ids have to be compared as strings, such as
  // QString::number(kept). A result without rows gives an empty list, so a test that takes element
  // [0] relies on the row being there.
  QStringList Column(const QString &ASql, const QVariantList &AValues = {})
  {
    QStringList values;
    for (auto rs = Con().Query(ASql, AValues); !rs->Eof(); rs->MoveNext())
      values << rs->Field(0).toString();
    return values;
  }

  TTavrinSession Session{QStringList()};
  // Plays nothing but records each file it is told to play. It accepts any file and reports that
  // it is playing from the first Play() on, since the list is never emptied.
  class TPlayed : public TNullPlayer
  {
  public:
    QStringList Played;
    void Play(const QString &AFilename) override { Played << AFilename; }
    bool IsSupported(const QString &) const override { return true; }
    TPlayerState GetPlayerState() const override { return Played.isEmpty() ? psStopped : psPlaying; }
  } Player;
  TFakeTracks Tracks;
  TEventCounter Counter;
  // Declared after Session, Player and Tracks, whose addresses it holds. Members are destroyed in
  // reverse order, so the module goes before them even without TearDown().
  std::unique_ptr<TPLSDataModule> Module;
  std::unique_ptr<TPlaylistFrame> Frame;
  // Owned by Frame; only set by Make() and not to be used once the frame is gone.
  TScriptedDialogs *Dialogs = nullptr;
  QStringList Asked;
  // Temporary folders: Smart holds the smart playlist files that the tree store lists, Music the
  // track files that Track() writes.
  QString Smart, Music;
};

// Fills all three sections before the view exists, then opens them one at a time and compares
// names, order and details. Folders come before playlists and each group is in name order,
// although the rows were made in another order.
TEST_P(PlaylistsView, SectionsShowTheirNodesAsTheyAreOpened)
{
  const int rock = Folder(QStringLiteral("Rock"));
  Folder(QStringLiteral("Jazz"));
  Folder(QStringLiteral("Hard"), rock);
  const int mix = Playlist(QStringLiteral("Mix"), rock, QStringLiteral("Party"));
  // Twelve tracks of 60 seconds give the "12 files, 12 minutes, 0 seconds" expected below.
  for (int i = 0; i < 12; ++i)
    Module->AddDetailItemToPlaylist(mix, Track(QStringLiteral("t%1.mp3").arg(i)), i);
  Playlist(QStringLiteral("Empty"));
  Playlist(QStringLiteral("Alpha"));
  Folder(QStringLiteral("News"), QVariant(), "tblWebradioFolders");
  Module->CreateNewWebradio(QStringLiteral("https://a.example/x"), QStringLiteral("Channel A"), -1);
  WriteAll(Smart + QStringLiteral("/Top.xml"), kQuery);
  // An XML file that holds no query must not turn up as a smart playlist. The expected list names
  // only Decades and Top.
  WriteAll(Smart + QStringLiteral("/notes.xml"), "<?xml version=\"1.0\"?><notes/>");
  QDir().mkpath(Smart + QStringLiteral("/Decades"));
  WriteAll(Smart + QStringLiteral("/Decades/80s.xml"), kQuery);
  Make();
  TPlaylistTreeModel &model = *Frame->Model();
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.Loads(), 0); // nothing is read before a root opens
  EXPECT_EQ(Children(model.Root(pntSmartPlaylist)), (QStringList{u"Decades"_qs, u"Top"_qs}));
  EXPECT_EQ(Children(Node(pntSmartPlaylist, {u"Decades"_qs})), QStringList{u"80s"_qs});
  EXPECT_EQ(Children(model.Root(pntPlaylist)), (QStringList{u"Jazz"_qs, u"Rock"_qs, Empty(u"Alpha"_qs), Empty(u"Empty"_qs)}));
  const QStringList rockChildren = Children(Node(pntPlaylist, {u"Rock"_qs}));
  ASSERT_EQ(rockChildren.size(), 2);
  EXPECT_EQ(rockChildren[0], u"Hard"_qs);
  EXPECT_EQ(rockChildren[1].toStdString(), "Mix (Party, 12 files, 12 minutes, 0 seconds)");
  EXPECT_EQ(Children(model.Root(pntWebradio)), (QStringList{u"News"_qs, u"Channel A"_qs}));
  // An empty folder loses its expander once read.
  const QModelIndex jazz = Node(pntPlaylist, {u"Jazz"_qs});
  // An unread folder claims to have children, so that it can be opened at all. Only reading it
  // shows that Jazz is empty.
  EXPECT_TRUE(model.hasChildren(jazz));
  Expand(jazz);
  EXPECT_FALSE(model.hasChildren(jazz));
  EXPECT_EQ(Node(pntWebradio, {u"Channel A"_qs}).data(Qt::ToolTipRole).toString(), u"Channel A\rhttps://a.example/x"_qs);
  EXPECT_EQ(Node(pntSmartPlaylist, {u"Top"_qs}).data(Qt::ToolTipRole).toString().toStdString(), "Artist contains Art");
  // Every node read: the model's structure checked whole.
  Frame->ExpandCollapse();
  QAbstractItemModelTester tester(Frame->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  // The three roots, then Decades, 80s and Top, then Jazz, Rock, Hard, Mix, Alpha and Empty, then
  // News and Channel A: 3 + 3 + 6 + 2 = 14.
  EXPECT_EQ(model.AllNodes().size(), 14);
}

// The track lists reload on cbfPlaylistBrowserChange, so one selection may send it only once. The
// count stays at 1 when the same node is applied again, and a rebuild has to send it again even
// with the optimized refresh switched on.
TEST_P(PlaylistsView, ASelectionIsHandedToTheTrackListsOnce)
{
  const int a = Playlist(QStringLiteral("A"));
  Playlist(QStringLiteral("B"));
  Module->CreateNewWebradio(QStringLiteral("https://a.example/x"), QStringLiteral("Radio"), -1);
  Make();
  const QModelIndex first = Node(pntPlaylist, {u"A"_qs});
  ASSERT_TRUE(first.isValid());
  Frame->Tree()->setCurrentIndex(first);
  EXPECT_EQ(Counter.Count(cbfPlaylistBrowserChange), 1);
  EXPECT_EQ(Session.SelectedPlaylistID(), a);
  Frame->ApplyNode(first); // a second click on the node shown
  EXPECT_EQ(Counter.Count(cbfPlaylistBrowserChange), 1);
  Session.SetOptimizedRefresh(true);
  Frame->RebuildTree(); // a refresh of the same node hands it on again
  // A lower bound, because the rebuild may hand the node on more than once; what counts is that it
  // does so at all.
  EXPECT_GE(Counter.Count(cbfPlaylistBrowserChange), 2);
  Frame->Tree()->setCurrentIndex(Node(pntWebradio, {u"Radio"_qs}));
  // A channel has no track list of its own, so choosing one clears the list and resets the
  // selected playlist to -1.
  EXPECT_EQ(Counter.Events.last(), dvgClearFileList);
  EXPECT_EQ(Session.SelectedPlaylistID(), -1);
}

// Separates the two notions the view keeps: the current node, which drives the track lists, and
// the context node, which the menu commands act on. A right click on Gone must change only the
// second, or the wrong playlist would be removed.
TEST_P(PlaylistsView, ARightClickKeepsTheSelectionAndRemovesItsOwnNode)
{
  Playlist(QStringLiteral("Keep"));
  const int gone = Playlist(QStringLiteral("Gone"));
  Make();
  Frame->show();
  // The row's rectangle and the mouse events need a window that is laid out and shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame.get()));
  const QModelIndex keep = Node(pntPlaylist, {u"Keep"_qs});
  const QModelIndex other = Node(pntPlaylist, {u"Gone"_qs});
  Frame->Tree()->setCurrentIndex(keep);
  // visualRect() is in the coordinates of the viewport, so the events below are sent to the
  // viewport and not to the tree.
  const QPoint at = Frame->Tree()->visualRect(other).center();
  QTest::mousePress(Frame->Tree()->viewport(), Qt::RightButton, {}, at);
  QTest::mouseRelease(Frame->Tree()->viewport(), Qt::RightButton, {}, at);
  EXPECT_EQ(Frame->Tree()->currentIndex(), keep);
  EXPECT_EQ(Frame->ContextNode(), other);
  // The removal asks for confirmation first, and the scripted dialogs say yes by default.
  Frame->Action(QStringLiteral("RemovePlaylistAction"))->trigger();
  // System playlists are left out here, as the module may keep some of its own in the same table.
  EXPECT_EQ(Column(QStringLiteral("SELECT name FROM tblPlaylists WHERE system = 0")), QStringList{u"Keep"_qs});
  EXPECT_FALSE(Module->PlaylistExists(gone));
  EXPECT_EQ(Frame->Tree()->currentIndex().data().toString(), u"Keep"_qs);
  EXPECT_EQ(Children(Frame->Model()->Root(pntPlaylist)).size(), 1);
}

// Deleting Top must also take Mid and Low below it, with the playlists and entries in them. Other,
// with its playlist Kept, is there to show that the deletion stops at the folder's own branch.
TEST_P(PlaylistsView, DeletingANestedFolderLeavesNoPlaylistsEntriesOrFolders)
{
  const int top = Folder(QStringLiteral("Top"));
  const int mid = Folder(QStringLiteral("Mid"), top);
  const int low = Folder(QStringLiteral("Low"), mid);
  const int other = Folder(QStringLiteral("Other"));
  const int t = Track(QStringLiteral("a.mp3"));
  // One playlist on each level, all with the same track, so a level that was missed would leave a
  // playlist and an entry behind. They do not share the entries, so the one of Kept has to
  // survive.
  for (int folder : {top, mid, low}) {
    const int p = Playlist(QStringLiteral("P%1").arg(folder), folder);
    Module->AddDetailItemToPlaylist(p, t, 0);
  }
  const int kept = Playlist(QStringLiteral("Kept"), other);
  Module->AddDetailItemToPlaylist(kept, t, 0);
  Make();
  Frame->SetContextNode(Node(pntPlaylist, {u"Top"_qs}));
  Frame->DeleteFolder();
  EXPECT_EQ(Column(QStringLiteral("SELECT folder_name FROM tblPlaylistFolders")), QStringList{u"Other"_qs});
  EXPECT_EQ(Column(QStringLiteral("SELECT name FROM tblPlaylists WHERE system = 0")), QStringList{u"Kept"_qs});
  EXPECT_EQ(Column(QStringLiteral("SELECT playlist_id FROM tblEntries")), QStringList{QString::number(kept)});
  EXPECT_EQ(Children(Frame->Model()->Root(pntPlaylist)), (QStringList{u"Other"_qs}));
}

// Runs the folder commands one after the other on the same tree, so later steps build on the
// folders that earlier ones made.
TEST_P(PlaylistsView, FolderCommandsTable)
{
  const int rock = Folder(QStringLiteral("Rock"));
  Folder(QStringLiteral("Jazz"));
  Folder(QStringLiteral("Live"), rock);
  Playlist(QStringLiteral("Loose"));
  Make();
  // A new folder while a top-level playlist is the context node goes to the top level.
  Frame->SetContextNode(Node(pntPlaylist, {u"Loose"_qs}));
  Dialogs->Names = {u"  New One "_qs};
  Frame->NewFolder();
  // Only the names of the level the folder will go to are offered as taken. Live is not among
  // them, since it lies below Rock.
  EXPECT_EQ(Asked.last(), u"name [Jazz,Rock]"_qs);
  EXPECT_EQ(Column(QStringLiteral("SELECT folder_name FROM tblPlaylistFolders WHERE folder_parent_id IS NULL ORDER BY folder_name")),
            (QStringList{u"Jazz"_qs, u"New One"_qs, u"Rock"_qs}));
  // The same name in other case changes nothing.
  Frame->SetContextNode(Node(pntPlaylist, {u"Rock"_qs}));
  Dialogs->Names = {u"ROCK"_qs};
  Frame->RenameFolder();
  EXPECT_EQ(Column(QStringLiteral("SELECT folder_name FROM tblPlaylistFolders WHERE folder_id = ?"), {rock}), QStringList{u"Rock"_qs});
  // A folder onto its own sub-folder is refused while dragging; onto a folder with a sub-folder of its name, with
  // text 20 and nothing moved.
  const QModelIndex rockNode = Node(pntPlaylist, {u"Rock"_qs});
  const QModelIndex live = Node(pntPlaylist, {u"Rock"_qs, u"Live"_qs});
  EXPECT_FALSE(Frame->CanDropNode(rockNode, live));
  EXPECT_FALSE(Frame->CanDropNode(rockNode, rockNode));
  EXPECT_FALSE(Frame->CanDropNode(rockNode, Frame->Model()->Root(pntWebradio)));
  // Gives Jazz a sub-folder with the same name as the one about to be dropped. The row is inserted
  // by SQL, so the tree has to be rebuilt to know it.
  Folder(QStringLiteral("Live"), Column(QStringLiteral("SELECT folder_id FROM tblPlaylistFolders WHERE folder_name = 'Jazz'"))[0].toInt());
  Frame->RebuildTree();
  Asked.clear();
  EXPECT_FALSE(Frame->DropNode(Node(pntPlaylist, {u"Rock"_qs, u"Live"_qs}), Node(pntPlaylist, {u"Jazz"_qs})));
  // The one entry is the message to the user. Together with the unchanged count below Rock it
  // shows that the refusal comes before anything is moved.
  EXPECT_EQ(Asked.size(), 1);
  EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM tblPlaylistFolders WHERE folder_parent_id = ?"), {rock}), QStringList{u"1"_qs});
  // A playlist moves into a folder.
  EXPECT_TRUE(Frame->DropNode(Node(pntPlaylist, {u"Loose"_qs}), Node(pntPlaylist, {u"Rock"_qs})));
  EXPECT_EQ(Column(QStringLiteral("SELECT folder_id FROM tblPlaylists WHERE name = 'Loose'")), QStringList{QString::number(rock)});
}

// Smart playlist folders are real folders on disk, so a typed name becomes part of a path. The
// test makes sure that neither a new name, a rename nor a move can lead out of the smart playlist
// folder.
TEST_P(PlaylistsView, SmartPlaylistFoldersStayInsideTheirFolder)
{
  QDir().mkpath(Smart + QStringLiteral("/Old/Inner"));
  WriteAll(Smart + QStringLiteral("/Old/Top.xml"), kQuery);
  Make();
  // The parent folder, a name with a separator, the folder itself and only blanks: each must end
  // in an error. The log is cleared in each round because the question is logged too, and last()
  // must be the answer to this name.
  for (const QString &bad : {u".."_qs, u"a/b"_qs, u"."_qs, u"  "_qs}) {
    Frame->SetContextNode(Frame->Model()->Root(pntSmartPlaylist));
    Dialogs->Names = {bad};
    Asked.clear();
    Frame->NewFolder();
    EXPECT_TRUE(Asked.last().startsWith(u"error"_qs)) << bad.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(Smart + QStringLiteral("/a")));
  EXPECT_EQ(QDir(Smart).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{u"Old"_qs});
  Frame->SetContextNode(Node(pntSmartPlaylist, {u"Old"_qs}));
  Dialogs->Names = {u"../../Escaped"_qs};
  Frame->RenameFolder();
  // The refused rename leaves the folder where it was.
  EXPECT_TRUE(QFileInfo::exists(Smart + QStringLiteral("/Old")));
  // A folder cannot go into its own sub-folder, even on disk.
  EXPECT_FALSE(Frame->Store().MoveSmartPath(Smart + QStringLiteral("/Old"), Smart + QStringLiteral("/Old/Inner")));
  // The system's temporary folder is not the smart playlist folder, so the store has to refuse it
  // as a target.
  EXPECT_FALSE(Frame->Store().MoveSmartPath(Smart + QStringLiteral("/Old/Top.xml"), QDir::tempPath()));
  // A deleted folder goes to the trash of the desktop.
  QDir().mkpath(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")));
  Frame->SetContextNode(Node(pntSmartPlaylist, {u"Old"_qs}));
  Frame->DeleteFolder();
  EXPECT_FALSE(QFileInfo::exists(Smart + QStringLiteral("/Old")));
  // The place the desktop trash specification gives for deleted files below XDG_DATA_HOME, which
  // is read from the environment here as well.
  const QString trash = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash/files");
  bool found = false;
  // The trash may rename a folder whose name is already taken in it, so any folder that holds
  // Top.xml counts.
  for (QDirIterator it(trash, QDir::Dirs | QDir::NoDotAndDotDot); it.hasNext();)
    found = found || (QFileInfo::exists(it.next() + QStringLiteral("/Top.xml")));
  EXPECT_TRUE(found) << trash.toStdString();
}

// The expanded folders are stored as a list of ids. Restoring stops at the first folder that no
// longer exists, so C stays closed although it is still there, because the deleted B comes before
// it.
TEST_P(PlaylistsView, ExpandedFoldersOpenAgainUpToTheFirstOneGone)
{
  const int a = Folder(QStringLiteral("A"));
  const int b = Folder(QStringLiteral("B"));
  const int c = Folder(QStringLiteral("C"));
  Playlist(QStringLiteral("x"), a);
  Playlist(QStringLiteral("y"), b);
  Playlist(QStringLiteral("z"), c);
  // The list is written before B is deleted, and it holds one part that is no number.
  Glo()->Reg()->SetPBExpandedNodes(QStringLiteral("%1,junk,%2,%3").arg(a).arg(b).arg(c));
  Con().Execute(QStringLiteral("DELETE FROM tblPlaylists WHERE folder_id = ?"), {b});
  Con().Execute(QStringLiteral("DELETE FROM tblPlaylistFolders WHERE folder_id = ?"), {b});
  Make();
  Frame->RestoreExpandedFolders();
  QTreeView *tree = Frame->Tree();
  const QModelIndex root = Frame->Model()->Root(pntPlaylist);
  EXPECT_TRUE(tree->isExpanded(root));
  EXPECT_TRUE(tree->isExpanded(Frame->Model()->FindChild(root, ptFolder, a)));
  EXPECT_FALSE(tree->isExpanded(Frame->Model()->FindChild(root, ptFolder, c)));
  Frame->SaveExpandedFolders();
  // Saving writes what is open now, so the ids that could not be restored drop out and only A
  // remains.
  EXPECT_EQ(Glo()->Reg()->PBExpandedNodes(), QString::number(a));
}

// Follows the length of the play queue through the commands: 1 entry at the start, 3 after the
// playlist, 2 after the smart playlist that clears first, 3 after the channel.
TEST_P(PlaylistsView, EnqueueingAndChannelsTable)
{
  const int p = Playlist(QStringLiteral("P"));
  const int t1 = Track(QStringLiteral("one.mp3")), t2 = Track(QStringLiteral("two.mp3"));
  Module->AddDetailItemToPlaylist(p, t1, 0);
  Module->AddDetailItemToPlaylist(p, t2, 1);
  WriteAll(Smart + QStringLiteral("/Art.xml"), kQuery);
  Make();
  TNowPlayingList &queue = Module->NowPlayingList();
  // An entry without a library track, so it can be seen whether a command adds to the queue or
  // replaces it.
  queue.AddEntry(-1, u"https://other.example/s"_qs, 0, {}, u"Other"_qs, 0, -1, {}, {}, 0, 0, 0, {}, {});
  Frame->SetContextNode(Node(pntPlaylist, {u"P"_qs}));
  Frame->EnqueuePlaylist(TPlaylistFrame::emLast);
  EXPECT_EQ(queue.EntryCount(), 3);
  // Enqueue Last of a smart playlist with "Clear playlist on play" empties the queue first.
  Glo()->Reg()->SetPREFS_ClearPlaylistOnAdd(true);
  Frame->SetContextNode(Node(pntSmartPlaylist, {u"Art"_qs}));
  Frame->EnqueueSmartPlaylist(TPlaylistFrame::emLast);
  // The setting outlives this test, so it is switched off again before the next command and for
  // the tests that follow.
  Glo()->Reg()->SetPREFS_ClearPlaylistOnAdd(false);
  // The three old entries are gone and the two tracks found by kQuery are in. Without the clearing
  // it would be 5.
  EXPECT_EQ(queue.EntryCount(), 2);
  EXPECT_EQ(queue.GetEntry(0)->DatabaseID, t1);
  // A channel without a title is stored with its address as title.
  Frame->SetContextNode(Frame->Model()->Root(pntWebradio));
  Frame->AddChannel();
  EXPECT_EQ(Column(QStringLiteral("SELECT title FROM tblWebradio")), QStringList{u"https://radio.example/live"_qs});
  Frame->SetContextNode(Node(pntWebradio, {u"https://radio.example/live"_qs}));
  Frame->EnqueueChannel(TPlaylistFrame::emNext);
  EXPECT_EQ(queue.EntryCount(), 3);
}

// Without Shift a drop copies, with Shift it moves. After the copy From still has both tracks;
// after the move it has lost the dragged one, and To holds the same track twice, since a playlist
// may repeat a track.
TEST_P(PlaylistsView, ShiftMovesTracksBetweenPlaylists)
{
  const int from = Playlist(QStringLiteral("From")), to = Playlist(QStringLiteral("To"));
  const int t1 = Track(QStringLiteral("one.mp3")), t2 = Track(QStringLiteral("two.mp3"));
  Module->AddDetailItemToPlaylist(from, t1, 0);
  Module->AddDetailItemToPlaylist(from, t2, 1);
  Make();
  Frame->Tree()->setCurrentIndex(Node(pntPlaylist, {u"From"_qs}));
  const int entry = Column(QStringLiteral("SELECT entry_id FROM tblEntries WHERE detail_id = ?"), {t1})[0].toInt();
  TTrackDrag drag;
  drag.Source = QLatin1String(kTrackListDragSource);
  TDraggedTrack dragged;
  dragged.DetailID = t1;
  dragged.Filename = Music + u"/one.mp3"_qs;
  // A move has to know which row to take out of the source. The track id alone would not do, as
  // the same track can be in a playlist more than once.
  dragged.EntryID = entry;
  drag.Tracks = {dragged};
  // What the list selects by the time the drag lands is not what was dragged.
  TTrackSelectionNode node;
  node.Track.ID = t2;
  Tracks.Selected = {node};
  const auto details = [this](int AID) {
    return Column(u"SELECT Detail_ID FROM tblEntries WHERE Playlist_ID = ? ORDER BY Order_ID"_qs, {AID});
  };
  Frame->DropTracks(Node(pntPlaylist, {u"To"_qs}), drag, false);
  EXPECT_EQ(Module->GetPlaylistItemCount(from), 2);
  EXPECT_EQ(details(to), QStringList{QString::number(t1)});
  Frame->DropTracks(Node(pntPlaylist, {u"To"_qs}), drag, true);
  EXPECT_EQ(details(from), QStringList{QString::number(t2)});
  EXPECT_EQ(details(to), (QStringList{QString::number(t1), QString::number(t1)}));
}

// What a drop onto a playlist adds, read from the drop's data alone: the track list's tracks by their ids, the
// play queue's entries by their files, the files of a file manager; other data (albums dragged from the album
// browser) is refused on the way. The track list's selection is never read.
TEST_P(PlaylistsView, ADropOnAPlaylistAddsWhatItsDataCarries)
{
  const int t1 = Track(QStringLiteral("one.mp3")), t2 = Track(QStringLiteral("two.mp3"));
  const int selected = Track(QStringLiteral("selected.mp3"));
  TTrackSelectionNode node;
  node.Track.ID = selected;
  Tracks.Selected = {node};
  const QString one = Music + u"/one.mp3"_qs, two = Music + u"/two.mp3"_qs;
  // Builds a drag with t2 before t1, the reverse of the order they were made in, so the result
  // shows that the drag's order is kept. Without ids each track carries -1 and a queue entry,
  // which leaves the file name as the one way to find it.
  const auto tracksOf = [&](const char *ASource, bool AIDs) {
    TTrackDrag drag;
    drag.Source = QLatin1String(ASource);
    for (const auto &[id, file] : {std::pair{t2, two}, std::pair{t1, one}}) {
      TDraggedTrack t;
      t.DetailID = AIDs ? id : -1;
      t.Filename = file;
      t.QueueEntry = AIDs ? QString() : u"{entry}"_qs;
      drag.Tracks.push_back(t);
    }
    return std::unique_ptr<QMimeData>(new TTrackMimeData(drag, {}));
  };
  struct TCase
  {
    const char *Name;
    // A function rather than the data itself, so each case makes fresh data that its round owns
    // and deletes.
    std::function<std::unique_ptr<QMimeData>()> Data;
    bool Accepted;
    QStringList Details;
  };
  const TCase cases[] = {
      {"tracks of the track list", [&] { return tracksOf(kTrackListDragSource, true); }, true,
       {QString::number(t2), QString::number(t1)}},
      {"entries of the play queue", [&] { return tracksOf(kPlayQueueDragSource, false); }, true,
       {QString::number(t2), QString::number(t1)}},
      {"files of a file manager",
       [&] {
         auto data = std::make_unique<QMimeData>();
         data->setUrls({QUrl::fromLocalFile(one)});
         return data;
       },
       true, {QString::number(t1)}},
      {"albums of the album browser",
       [] {
         auto data = std::make_unique<QMimeData>();
         data->setData(u"application/x-tavrin-album-ids"_qs, "3");
         return data;
       },
       false, {}},
  };
  // Each case has a playlist of its own, named after the case. They are made before the view, so
  // the tree finds them when the section opens.
  QList<int> targets;
  for (const TCase &c : cases)
    targets << Playlist(QString::fromLatin1(c.Name));
  Make();
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // The address of the loop variable minus the start of the array gives the case's position.
    // This works only because c is a reference into the array and not a copy.
    const int target = targets[&c - cases];
    const QModelIndex at = Node(pntPlaylist, {QString::fromLatin1(c.Name)});
    ASSERT_TRUE(at.isValid());
    const std::unique_ptr<QMimeData> data = c.Data();
    // A row and column of -1 mean a drop onto the node itself rather than between two nodes.
    EXPECT_EQ(Frame->Model()->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, at), c.Accepted);
    // Called for the refused data too: even then the playlist has to stay empty.
    Frame->Model()->dropMimeData(data.get(), Qt::CopyAction, -1, -1, at);
    EXPECT_EQ(Column(u"SELECT Detail_ID FROM tblEntries WHERE Playlist_ID = ? ORDER BY Order_ID"_qs, {target}),
              c.Details);
  }
}


// One dialog serves all cases, so SetValues() also has to clear what the previous case left. The
// warning and the OK button are checked apart, because an empty name blocks OK without a warning.
TEST(NewPlaylistDialogTest, ValidationTable)
{
  TNewPlaylistDialogBaseForm dialog(nullptr, {u"Rock"_qs, u"Jazz"_qs});
  struct TCase
  {
    bool Edit;
    QString Org, Typed;
    bool Warning, OK;
  };
  const TCase cases[] = {
      {false, {}, u"rock"_qs, true, false},      // taken in other case
      {false, {}, u"Pop"_qs, false, true},
      {false, {}, QString(), false, false},      // empty
      {false, {}, u"  "_qs, false, true},        // blanks count as a name here
      {true, u"Rock"_qs, u"Rock"_qs, false, true}, // unchanged in edit mode
      {true, u"Rock"_qs, u"ROCK"_qs, true, false}, // only the case changed
      {true, u"Rock"_qs, u"Jazz"_qs, true, false},
  };
  for (const TCase &c : cases) {
    dialog.SetValues(c.Org, QString(), c.Edit);
    dialog.NameBox()->setEditText(c.Typed);
    // The dialog is never shown, so isVisible() would be false for each case. isHidden() tells
    // whether the label itself was hidden.
    EXPECT_EQ(!dialog.WarningLabel()->isHidden(), c.Warning) << c.Typed.toStdString();
    EXPECT_EQ(dialog.OKButton()->isEnabled(), c.OK) << c.Typed.toStdString();
  }
}

// The volume picker and the add-files job, recorded; the job adds the files as tracks of the volume.
class TImportUI : public IPLSUserInterface
{
public:
  QStringList *Asked;
  // The volume a user would pick; -1 is a user who declines.
  int Volume = -1;
  std::function<void(const QStringList &)> Add;
  explicit TImportUI(QStringList *AAsked) : Asked(AAsked) {}
  // The answer is given before this returns, as is the one of AddFilesToDatabase(). An import
  // therefore ends within the call to Import(), and the test can read its results on the next
  // line.
  void SelectVolume(int, std::function<void(int)> ADone) override
  {
    *Asked << QStringLiteral("select volume");
    ADone(Volume);
  }
  void AddFilesToDatabase(const QStringList &AFiles, int, std::function<void()> ADone) override
  {
    // Without a function set, nothing is added, but ADone still runs, since the import waits for
    // it.
    if (Add)
      Add(AFiles);
    ADone();
  }
};

// Five files go through one import: a playlist with unknown files, the same known list twice, a
// file with another extension and a name that is too long. Results come in the order of the files,
// one for each, also where no playlist was made.
TEST_P(PlaylistsView, ImportTable)
{
  auto ui = std::make_unique<TImportUI>(&Asked);
  // The module owns the object after the move, so the plain pointer is kept to change its answers
  // later.
  TImportUI *importUI = ui.get();
  Module->SetUserInterface(std::move(ui));
  const int a = Track(QStringLiteral("a.mp3")), b = Track(QStringLiteral("b.mp3"));
  WriteAll(Music + QStringLiteral("/new.mp3"), "x");
  WriteAll(Music + QStringLiteral("/declined.mp3"), "x");
  // Takes the name Party, so the imported one has to become "Party (1)".
  Playlist(QStringLiteral("Party"));
  const QString dir = MakeTempDir(QStringLiteral("import"));
  const QString party = dir + QStringLiteral("/Party.m3u");
  // Five lines follow the header, and three of them end as entries: a.mp3, new.mp3 once it has
  // been added, and b.mp3. The entries are numbered 0, 1 and 2 without gaps for the lines that
  // were dropped.
  WriteAll(party, (QStringLiteral("#EXTM3U\n%1/a.mp3\n%1/missing.mp3\nhttps://radio.example/live\n%1/new.mp3\n%1/b.mp3\n")
                       .arg(Music)).toUtf8());
  const QString pls = dir + QStringLiteral("/Known.pls");
  WriteAll(pls, (QStringLiteral("[playlist]\nFile1=%1/b.mp3\nFile2=%1/a.mp3\nNumberOfEntries=2\n").arg(Music)).toUtf8());
  const QString longName = dir + QLatin1Char('/') + QString(200, QLatin1Char('L')) + QStringLiteral(".m3u");
  WriteAll(longName, (Music + QStringLiteral("/a.mp3\n")).toUtf8());
  const QString text = dir + QStringLiteral("/notes.txt");
  WriteAll(text, (Music + QStringLiteral("/a.mp3\n")).toUtf8());
  const QString declined = dir + QStringLiteral("/Vol. 2.m3u");
  WriteAll(declined, (QStringLiteral("%1/declined.mp3\n%1/b.mp3\n").arg(Music)).toUtf8());

  importUI->Volume = FVolume;
  // Does what the real job would do, adding each file as a track, so that the importer finds it
  // when it goes on.
  importUI->Add = [this](const QStringList &AFiles) {
    for (const QString &f : AFiles)
      AddTrack(FVolume, Music, QFileInfo(f).fileName());
  };
  QList<TPlaylistImportResult> results;
  TPlaylistImporter importer(*Module);
  importer.Import({party, pls, pls, text, longName}, {}, [&results](const QList<TPlaylistImportResult> &AResults) { results = AResults; });
  // Stops here if the number is wrong, because the checks below index into the list.
  ASSERT_EQ(results.size(), 5);
  EXPECT_EQ(results[0].Name, u"Party (1)"_qs);
  const QStringList partyIDs = Column(QStringLiteral("SELECT detail_id FROM tblEntries WHERE playlist_id = ? ORDER BY order_id"), {results[0].PlaylistID});
  ASSERT_EQ(partyIDs.size(), 3); // the missing file and the stream give no entry; the new file was added
  EXPECT_EQ(partyIDs[0], QString::number(a));
  EXPECT_EQ(partyIDs[2], QString::number(b));
  EXPECT_EQ(Column(QStringLiteral("SELECT order_id FROM tblEntries WHERE playlist_id = ? ORDER BY order_id"), {results[0].PlaylistID}),
            (QStringList{u"0"_qs, u"1"_qs, u"2"_qs}));
  EXPECT_EQ(Asked.count(u"select volume"_qs), 1); // only the file with a file unknown asked
  // The list is imported twice and both names were free at the start, so the second one has to
  // take account of the playlist the first one just made.
  EXPECT_EQ(results[1].Name, u"Known"_qs);
  EXPECT_EQ(results[2].Name, u"Known (1)"_qs);
  EXPECT_EQ(results[2].Entries, 2);
  EXPECT_EQ(results[3].PlaylistID, -1); // another extension: no playlist
  EXPECT_EQ(results[4].Name.size(), TPlaylistImporter::kMaxName);
  // Declining the volume keeps what the library knows, with the whole name of the file.
  importUI->Volume = -1;
  importer.Import({declined}, {}, [&results](const QList<TPlaylistImportResult> &AResults) { results = AResults; });
  ASSERT_EQ(results.size(), 1);
  // Only the last extension is cut off, so the dot inside the name stays.
  EXPECT_EQ(results[0].Name, u"Vol. 2"_qs);
  // Only b.mp3 is in the library. The file declined.mp3 exists on disk but has no track and gets
  // none without a volume.
  EXPECT_EQ(results[0].Entries, 1);
}

// The texts of a menu, sub-menus as "name{...}" and disabled ones marked "-".
QString MenuText(const QMenu *AMenu)
{
  QStringList parts;
  for (const QAction *a : AMenu->actions()) {
    if (a->isSeparator()) {
      parts << u"|"_qs;
      continue;
    }
    QString text = a->text();
    // Sub-menus are written out by the same function, so nested folders show as nested braces.
    if (a->menu())
      text += QLatin1Char('{') + MenuText(a->menu()) + QLatin1Char('}');
    // The mark is put in front after the sub-menu's text, so a disabled folder without playlists
    // reads "-Inner{}".
    if (!a->isEnabled())
      text = QLatin1Char('-') + text;
    parts << text;
  }
  return parts.join(QLatin1Char(' '));
}

// Fills the same two menus again and again as the tables grow, so each build also has to remove
// what the last one left. The action for a new playlist belongs to the test and has to survive
// that.
TEST_P(PlaylistsView, PlaylistMenusTable)
{
  QMenu add, play;
  QAction newItem(u"Add to New Playlist..."_qs);
  QList<int> added;
  PlaylistMenus::BuildPlaylistMenus(&add, &play, &newItem, Con(), [&added](int AID) { added << AID; }, [](int) {});
  // Without playlists the item for a new one and its separator are still there, while the play
  // menu has nothing to offer and is disabled.
  EXPECT_EQ(MenuText(&add), u"Add to New Playlist... |"_qs);
  EXPECT_FALSE(play.isEnabled());
  const int outer = Folder(QStringLiteral("Outer"));
  Folder(QStringLiteral("Inner"), outer);
  PlaylistMenus::BuildPlaylistMenus(&add, &play, &newItem, Con(), [&added](int AID) { added << AID; }, [](int) {});
  // A folder is disabled when there is no playlist anywhere below it, which here holds for Outer
  // as well as Inner. A playlist in Outer enables it later, while Inner stays disabled.
  EXPECT_EQ(MenuText(&add), u"Add to New Playlist... | -Outer{-Inner{}}"_qs);
  EXPECT_FALSE(play.isEnabled());
  const int p = Playlist(QStringLiteral("Mine"), outer);
  Playlist(QStringLiteral("Top"));
  PlaylistMenus::BuildPlaylistMenus(&add, &play, &newItem, Con(), [&added](int AID) { added << AID; }, [](int) {});
  EXPECT_EQ(MenuText(&add), u"Add to New Playlist... | Outer{-Inner{} Mine} Top"_qs);
  EXPECT_TRUE(play.isEnabled());
  // Item 0 is the new playlist, 1 the separator and 2 the folder Outer; inside it, 0 is Inner and
  // 1 is Mine.
  add.actions()[2]->menu()->actions()[1]->trigger();
  EXPECT_EQ(added, QList<int>{p});

  WriteAll(Smart + QStringLiteral("/Party.xml"), kQuery);
  WriteAll(Smart + QStringLiteral("/Empty.xml"), "");
  QDir().mkpath(Smart + QStringLiteral("/Sub"));
  WriteAll(Smart + QStringLiteral("/Sub/Deep.xml"), kQuery);
  QMenu smart;
  PlaylistMenus::FillSmartPlaylistMenu(&smart, Smart, [](const QString &) {});
  // The empty file is left out, and the sub-folder comes before the file although Party sorts
  // before Sub by name.
  EXPECT_EQ(MenuText(&smart), u"Sub{Deep} Party"_qs);
}

// Picking a folder adds the tracks of its files and of its sub-folders. The walk runs in the
// background, so the command returns while the playlist is still empty.
TEST_P(PlaylistsView, AddTracksFromAPickedFolderWalksItInAWorker)
{
  const QString folder = MakeTempDir(QStringLiteral("picked"));
  QDir().mkpath(folder + QStringLiteral("/sub"));
  QList<int> ids;
  for (const char *name : {"b.mp3", "sub/a.mp3"}) {
    const QString file = folder + QLatin1Char('/') + QLatin1String(name);
    WriteAll(file, "x");
    ids << AddTrack(FVolume, QFileInfo(file).absolutePath(), QFileInfo(file).fileName());
  }
  // Neither a playable file nor a track, so the count waited for below is 2.
  WriteAll(folder + QStringLiteral("/notes.txt"), "x");
  const int list = Playlist(QStringLiteral("Picked"));
  Make();
  Frame->SetContextNode(Node(pntPlaylist, {u"Picked"_qs}));
  Dialogs->Picked.Type = TSelectDBTrackForm::stFolder;
  Dialogs->Picked.Folder = folder;
  Frame->AddFilesToPlaylist();
  // The walk's files come back through the event loop: nothing is added before.
  EXPECT_EQ(Module->GetPlaylistItemCount(list), 0);
  // Waiting keeps the event loop running, which is how the files arrive. The 30 seconds are only a
  // limit; the wait ends as soon as both tracks are in.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Module->GetPlaylistItemCount(list) == 2; }, 30000));
  // The file in the folder itself comes before the one in the sub-folder, although a.mp3 sorts
  // before b.mp3.
  EXPECT_EQ(Column(u"SELECT Detail_ID FROM tblEntries WHERE Playlist_ID = ? ORDER BY Order_ID"_qs, {list}),
            (QStringList{QString::number(ids[0]), QString::number(ids[1])}));
}

TEST_P(PlaylistsView, ToolbarPlaylistsButtonBuildsItsMenusAsTheyOpen)
{
  TActionDataModule actions(nullptr);
  // The menus read the playlists through this program-wide connection. It points into the fixture,
  // so it is set back to null at the end of the test.
  TDatabaseCommandHelper::SetMainConnection(&Con());
  InstallPlaylistCommands(actions, [this] { return Module.get(); });
  QAction *button = actions.FindAction(u"PlaylistsFakeAction"_qs);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->menu(), nullptr);
  QMenu *menu = button->menu();
  const QString newItem = actions.FindAction(u"AddToNewPlaylistAction"_qs)->text();
  // The order of the cases matters: the first needs an empty table, and the playlist made for the
  // second stays for the rest of the test.
  const struct
  {
    const char *Playlist;  // made before the menu opens
    QString Shown;
  } cases[] = {
      {nullptr, u"Add To Playlist{"_qs + newItem + u" |} -Play Playlist{}"_qs},
      {"Mine", u"Add To Playlist{"_qs + newItem + u" | Mine} Play Playlist{Mine}"_qs},
  };
  for (const auto &c : cases) {
    if (c.Playlist)
      Playlist(QString::fromLatin1(c.Playlist));
    // Sends the signal a menu gives just before it opens, so the filling runs without a menu on
    // the screen.
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(MenuText(menu), c.Shown);
  }
  // A second install leaves the menu as it is.
  InstallPlaylistCommands(actions, [this] { return Module.get(); });
  EXPECT_EQ(button->menu(), menu);

  // An album menu, filled by the play queue's context: the view's own new item first; each item adds the album's
  // tracks as the view answers them.
  TActionDataModule::SetInstance(&actions);
  TPlayQueueContext queue([this] { return Module.get(); });
  const TViewContextRegistration asQueue(QLatin1String(PlayQueueContextName), queue);
  const int one = Track(QStringLiteral("one.mp3")), two = Track(QStringLiteral("two.mp3"));
  const int mine = Con().Scalar(u"SELECT Playlist_ID FROM tblPlaylists WHERE Name = 'Mine'"_qs).toInt();
  QMenu album;
  int asked = 0;
  // Counts how often the view is asked for its tracks. They must be asked for when an item runs
  // and not when the menu is filled, since the selection can change in between. The reversed order
  // shows that the view's order is kept.
  FillAlbumPlaylistMenu(album, u"AddToNewPlaylistCFAction"_qs, [&asked, one, two] {
    ++asked;
    return QList<int>{two, one};
  });
  EXPECT_EQ(asked, 0) << "asked when an item runs";
  EXPECT_EQ(MenuText(&album), actions.FindAction(u"AddToNewPlaylistCFAction"_qs)->text() + u" | Mine"_qs);
  // Item 2 is the playlist, after the view's own new item and the separator.
  album.actions().at(2)->trigger();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Column(u"SELECT Detail_ID FROM tblEntries WHERE Playlist_ID = ? ORDER BY Order_ID"_qs, {mine}),
            (QStringList{QString::number(two), QString::number(one)}));
  // The action module is a local of this test, so the program-wide pointer to it has to go before
  // the test ends.
  TActionDataModule::SetInstance(nullptr);
  TDatabaseCommandHelper::SetMainConnection(nullptr);
}

// The album views' answers, fixed.
class TFixedAlbumViewSources : public TNavigationSources
{
public:
  QList<int> Details, Thumbnails;
  QList<int> AlbumDetailsSelectedTrackIDs() const override { return Details; }
  QList<int> ThumbnailSelectedTrackIDs() const override { return Thumbnails; }
};

// Each view mode has its own selection, and the library list keeps its one while another view is
// shown. Adding to a playlist has to take the tracks of the view that is shown, never those of a
// hidden one.
TEST_P(PlaylistsView, AddItemsTakeOnlyTheTrackListShown)
{
  TActionDataModule actions(nullptr);
  TDatabaseCommandHelper::SetMainConnection(&Con());
  InstallPlaylistCommands(actions, [this] { return Module.get(); });
  const int listed = Track(QStringLiteral("listed.mp3")), picked = Track(QStringLiteral("picked.mp3"));
  const int first = Track(QStringLiteral("first.mp3")), second = Track(QStringLiteral("second.mp3"));
  // The library list keeps its selection whatever the mode.
  TTrackSelectionNode node;
  node.Track.ID = listed;
  Tracks.Selected = {node};
  auto sources = std::make_unique<TFixedAlbumViewSources>();
  sources->Details = {picked};
  sources->Thumbnails = {second, first};
  SetNavigationSources(std::move(sources));
  const int mine = Playlist(QStringLiteral("Mine"));
  // This is the program's session and not the fixture's, so its mode would carry over into later
  // tests.
  TTavrinSession &session = *TTavrinSession::GetInstance();
  // Runs on each way out, also when an ASSERT ends the test early. The mode is saved when the
  // guard is made, before the loop below changes it.
  const auto restore = qScopeGuard([&session, was = session.TracklistViewMode()] {
    session.SetTracklistViewMode(was);
    SetNavigationSources(nullptr);
    TDatabaseCommandHelper::SetMainConnection(nullptr);
  });
  const auto entries = [this](int AID) {
    return Column(u"SELECT Detail_ID FROM tblEntries WHERE Playlist_ID = ? ORDER BY Order_ID"_qs, {AID});
  };
  const auto ids = [](std::initializer_list<int> AIDs) {
    QStringList text;
    for (const int id : AIDs)
      text << QString::number(id);
    return text;
  };

  // A playlist's item in the view toolbar's Playlists menu.
  QMenu *menu = actions.FindAction(u"PlaylistsFakeAction"_qs)->menu();
  // The details and cover flow modes take the library list. The other two ask the album views, and
  // the thumbnails' tracks are added in the order the view gives them.
  const struct
  {
    TTracklistViewMode Mode;
    QStringList Added;
  } cases[] = {
      {tvmDetails, ids({listed})},
      {tvmAlbumDetails, ids({picked})},
      {tvmThumbnails, ids({second, first})},
      {tvmCoverflow, ids({listed})},
  };
  for (const auto &c : cases) {
    // Each round starts with an empty playlist, so it shows what this mode added and nothing else.
    Con().Execute(u"DELETE FROM tblEntries"_qs);
    session.SetTracklistViewMode(c.Mode);
    Q_EMIT menu->aboutToShow();
    QAction *item = nullptr;
    // The playlist's id is kept in the item's data. The item is looked up anew in each round
    // because the menu is filled again each time it opens.
    for (QAction *a : menu->findChild<QMenu *>(u"ToolbarAddToPlaylistMenu"_qs)->actions())
      if (!a->isSeparator() && a->data().toInt() == mine)
        item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(entries(mine), c.Added) << int(c.Mode);
  }

  // The plain Add to New Playlist... takes the same source.
  session.SetTracklistViewMode(tvmAlbumDetails);
  // The action opens a modal dialog, so trigger() does not return until that is closed. The timer
  // fires inside the dialog's own event loop, every 10 milliseconds, and does nothing until the
  // dialog is the active one; then it types the name and clicks OK.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto *dialog = dynamic_cast<TNewPlaylistDialogBaseForm *>(QApplication::activeModalWidget())) {
      dialog->NameBox()->setEditText(u"Fresh"_qs);
      dialog->OKButton()->click();
    }
  });
  answer.start(10);
  actions.FindAction(u"AddToNewPlaylistAction"_qs)->trigger();
  answer.stop();
  const int fresh = Con().Scalar(u"SELECT Playlist_ID FROM tblPlaylists WHERE Name = 'Fresh'"_qs).toInt();
  EXPECT_EQ(entries(fresh), ids({picked}));
}

// The browser frame's main menu "Playlists": as it opens, the playlists fill its Add To Playlist and Play Playlist
// submenus (found below the menu that opens, by their names).
TEST_P(PlaylistsView, MainMenuPlaylistsFillsItsSubmenusAsItOpens)
{
  QWidget window;
  TActionDataModule actions(&window);
  TDatabaseCommandHelper::SetMainConnection(&Con());
  InstallPlaylistCommands(actions, [this] { return Module.get(); });
  std::unique_ptr<TTavrinBrowserViewFrameBase> base(TTavrinBrowserViewFrameFactory().Create(actions));
  auto *frame = static_cast<TTavrinBrowserViewFrame *>(base.get());
  Playlist(QStringLiteral("Mine"));
  QMenu *playlists = frame->SubMenu(u"MainMenuPlaylistsTBXSubmenuItem"_qs);
  ASSERT_NE(playlists, nullptr);
  // The signal goes to the upper menu only, yet both sub-menus have to be filled by it.
  Q_EMIT playlists->aboutToShow();
  for (const char *name : {"AddToPlaylisTSpTBXSubmenuItem", "PlayPlaylistsTBXSubmenuItem"}) {
    SCOPED_TRACE(name);
    const QMenu *sub = frame->SubMenu(QLatin1String(name));
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(MenuText(sub).contains(u"Mine"_qs)) << MenuText(sub).toStdString();
  }
  // The callback given to InstallPlaylistCommands() reaches into this fixture. An empty filler
  // keeps a browser frame of a later test from calling it.
  SetBrowserMenuFiller(u"MainMenuPlaylistsTBXSubmenuItem"_qs, {});
  TDatabaseCommandHelper::SetMainConnection(nullptr);
}

TEST_P(PlaylistsView, PanelsAddToPlaylistTellsTheTrackListsOnceTheFileIsIn)
{
  TActionDataModule actions(nullptr);
  TActionDataModule::SetInstance(&actions);
  TDatabaseCommandHelper::SetMainConnection(&Con());
  const int track = Track(QStringLiteral("playing.mp3"));
  const int list = Playlist(QStringLiteral("Mine"));
  TPanelPlaylistMenusFiller menus([this] { return Module.get(); });
  QMenu add, play, smart;
  // The panel knows only the file it is playing. Its path is that of the track made above, which
  // is how the right track gets into the playlist.
  menus.Fill(add, play, smart, Music + QStringLiteral("/playing.mp3"));
  // The panel's own Add to New Playlist... comes first.
  EXPECT_EQ(add.actions().value(0), actions.FindAction(u"AddToNewPlaylistIPAction"_qs));
  QAction *mine = nullptr;
  for (QAction *a : add.actions())
    if (!a->isSeparator() && a->data().toInt() == list)
      mine = a;
  ASSERT_NE(mine, nullptr);
  // Making the playlist may have sent the same event, so the count starts here.
  const int before = Counter.Count(cbfPlaylistUpdated);
  mine->trigger();
  EXPECT_EQ(Column(u"SELECT Detail_ID FROM tblEntries WHERE Playlist_ID = ?"_qs, {list}), QStringList{QString::number(track)});
  EXPECT_EQ(Counter.Count(cbfPlaylistUpdated), before + 1);
  TDatabaseCommandHelper::SetMainConnection(nullptr);
  TActionDataModule::SetInstance(nullptr);
}

// Playing a playlist replaces the queue even with the session's option to clear it switched off:
// the foreign entry is gone and playing starts at entry 0.
TEST_P(PlaylistsView, PlayingAPlaylistReplacesTheQueue)
{
  const int p = Playlist(QStringLiteral("P"));
  const int t = Track(QStringLiteral("one.mp3"));
  Module->AddDetailItemToPlaylist(p, t, 0);
  TNowPlayingList &queue = Module->NowPlayingList();
  queue.AddEntry(-1, u"https://other.example/s"_qs, 0, {}, u"Other"_qs, 0, -1, {}, {}, 0, 0, 0, {}, {});
  Session.SetClearPlaylistBeforePlay(false);
  PlaylistMenus::PlayPlaylist(*Module, p);
  ASSERT_EQ(queue.EntryCount(), 1);
  EXPECT_EQ(queue.GetEntry(0)->DatabaseID, t);
  EXPECT_EQ(queue.ActiveIndex(), 0);
}

// The name of an export file is built from the playlist's name. A separator becomes "_", a dot
// inside the name stays, and the extension may be given with or without its own dot. A taken name
// gets "Copy of", and after that a number, so no existing file is chosen.
TEST(PlaylistExportNamesTest, WholeNamesKeptAndTakenNamesCopied)
{
  const QString dir = MakeTempDir(QStringLiteral("export"));
  WriteAll(dir + QStringLiteral("/Mix.m3u"), "#EXTM3U\n");
  EXPECT_EQ(PlaylistMenus::ExportFilename(dir, u"Mix"_qs, u"m3u"_qs), dir + u"/Copy of Mix.m3u"_qs);
  EXPECT_EQ(PlaylistMenus::ExportFilename(dir, u"Mix/2"_qs, u"m3u"_qs), dir + u"/Mix_2.m3u"_qs);
  EXPECT_EQ(PlaylistMenus::ExportFilename(dir, u"Vol. 2"_qs, u".m3u"_qs), dir + u"/Vol. 2.m3u"_qs);
  WriteAll(dir + QStringLiteral("/Copy of Mix.m3u"), "#EXTM3U\n");
  EXPECT_EQ(PlaylistMenus::ExportFilename(dir, u"Mix"_qs, u"m3u"_qs), dir + u"/Copy (1) of Mix.m3u"_qs);
}

// The chooser's index of the first node with that text below AParent (folders read on the way).
QModelIndex ChooserNode(TSelectPlaylistForm &AForm, const QStringList &ATexts)
{
  TPlaylistTreeModel &model = AForm.Model();
  // The search starts at the invisible top, because the chooser's tree shows one section directly.
  // Node(), in contrast, starts at a section's root.
  QModelIndex at;
  for (const QString &text : ATexts) {
    if (model.canFetchMore(at))
      model.fetchMore(at);
    QModelIndex found;
    for (int r = 0; r < model.rowCount(at) && !found.isValid(); ++r)
      if (model.index(r, 0, at).data().toString() == text)
        found = model.index(r, 0, at);
    if (!found.isValid())
      return QModelIndex();
    at = found;
  }
  return at;
}

// Goes through the chooser's modes and checks when OK can be pressed. A single choice needs a
// playlist as the current node; an export needs a checked one and a folder that exists.
TEST_P(PlaylistsView, ChooserOKButtonTable)
{
  const int rock = Folder(QStringLiteral("Rock"));
  const int mix = Playlist(QStringLiteral("Mix"), rock);
  const int top = Playlist(QStringLiteral("Top"));
  WriteAll(Smart + QStringLiteral("/Art.xml"), kQuery);
  TPlaylistTreeStore store(Con(), Smart);
  const QString missing = Music + QStringLiteral("/no such folder");
  {
    TSelectPlaylistForm form(nullptr, store, pntPlaylist, TSelectPlaylistForm::cmSingle);
    // The form is not shown in this test. isVisibleTo() answers whether the panel would be visible
    // if it were.
    EXPECT_FALSE(form.ExportPanel()->isVisibleTo(&form));
    EXPECT_FALSE(form.OKButton()->isEnabled());
    form.Tree()->setCurrentIndex(ChooserNode(form, {u"Rock"_qs}));
    EXPECT_FALSE(form.OKButton()->isEnabled()) << "a folder";
    form.Tree()->setCurrentIndex(ChooserNode(form, {u"Rock"_qs, u"Mix"_qs}));
    EXPECT_TRUE(form.OKButton()->isEnabled());
    EXPECT_EQ(form.SelectedPlaylistID(), mix);
    EXPECT_EQ(form.SelectedPlaylistName(), u"Mix"_qs);
  }
  {
    // Multi: nothing checked gives the selected playlist; checked ones come in tree order.
    TSelectPlaylistForm form(nullptr, store, pntPlaylist, TSelectPlaylistForm::cmMulti);
    EXPECT_FALSE(form.OKButton()->isEnabled());
    form.Tree()->setCurrentIndex(ChooserNode(form, {u"Top"_qs}));
    EXPECT_TRUE(form.OKButton()->isEnabled());
    QStringList names;
    QList<int> ids;
    form.GetSelectedItems(names, ids);
    EXPECT_EQ(ids, QList<int>{top});
    // Nothing is checked yet, so the current node decides, and a folder is no playlist. Once
    // playlists are checked, the same folder no longer matters.
    form.Tree()->setCurrentIndex(ChooserNode(form, {u"Rock"_qs}));
    EXPECT_FALSE(form.OKButton()->isEnabled());
    form.Model().setData(ChooserNode(form, {u"Top"_qs}), Qt::Checked, Qt::CheckStateRole);
    form.Model().setData(ChooserNode(form, {u"Rock"_qs, u"Mix"_qs}), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(form.OKButton()->isEnabled());
    names.clear();
    ids.clear();
    form.GetSelectedItems(names, ids);
    // Top was checked first but Mix comes first in the tree, since folders are listed before
    // playlists.
    EXPECT_EQ(ids, (QList<int>{mix, top}));
    EXPECT_EQ(names, (QStringList{u"Mix"_qs, u"Top"_qs}));
  }
  {
    // Export: a checked playlist and an existing folder; the focus does not count.
    TSelectPlaylistForm form(nullptr, store, pntPlaylist, TSelectPlaylistForm::cmExport);
    EXPECT_TRUE(form.ExportPanel()->isVisibleTo(&form));
    EXPECT_EQ(form.TypeBox()->currentText(), u"M3U"_qs);
    form.Tree()->setCurrentIndex(ChooserNode(form, {u"Top"_qs}));
    EXPECT_FALSE(form.OKButton()->isEnabled());
    form.Model().setData(ChooserNode(form, {u"Top"_qs}), Qt::Checked, Qt::CheckStateRole);
    EXPECT_FALSE(form.OKButton()->isEnabled()) << "no destination";
    // Replaces the system's folder dialog with a fixed answer, here a folder that is not there.
    // The path is shown in the edit all the same, but OK has to stay off.
    form.SetFolderChooser([missing](const QString &) { return missing; });
    QTest::mouseClick(form.BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(form.DestinationEdit()->text(), missing);
    EXPECT_FALSE(form.OKButton()->isEnabled()) << "a folder that does not exist";
    form.DestinationEdit()->setText(Music);
    EXPECT_TRUE(form.OKButton()->isEnabled());
    form.Model().setData(ChooserNode(form, {u"Top"_qs}), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(form.OKButton()->isEnabled());
  }
  {
    // Smart playlists: picked by their file, exported only into an existing folder.
    TSelectPlaylistForm single(nullptr, store, pntSmartPlaylist, TSelectPlaylistForm::cmSingle);
    single.Tree()->setCurrentIndex(ChooserNode(single, {u"Art"_qs}));
    EXPECT_TRUE(single.OKButton()->isEnabled());
    // A smart playlist has no id, so its name is the full path of its file. The text shown in the
    // tree is given as the description.
    EXPECT_EQ(single.SelectedPlaylistName(), Smart + u"/Art.xml"_qs);
    EXPECT_EQ(single.SelectedPlaylistDescription(), u"Art"_qs);
    TSelectPlaylistForm form(nullptr, store, pntSmartPlaylist, TSelectPlaylistForm::cmExport);
    form.DestinationEdit()->setText(missing);
    form.Tree()->setCurrentIndex(ChooserNode(form, {u"Art"_qs}));
    form.Model().setData(ChooserNode(form, {u"Art"_qs}), Qt::Checked, Qt::CheckStateRole);
    EXPECT_FALSE(form.OKButton()->isEnabled());
  }
}

// What mpv plays of a playlist file, in order.
QStringList PlayedByMpv(const QString &AList)
{
  QByteArray played;
  // Sound and picture go nowhere, so no device is needed. For each file it starts, mpv prints a
  // line that begins with PLAYED, and these lines are the result. The exit code 0 is checked as
  // well.
  EXPECT_EQ(RunProgram(QStringLiteral("mpv"), {QStringLiteral("--no-config"), QStringLiteral("--ao=null"),
                                               QStringLiteral("--vo=null"), QStringLiteral("--term-playing-msg=PLAYED ${path}"),
                                               QStringLiteral("--playlist=") + AList},
                       &played),
            0)
      << AList.toStdString();
  QStringList got;
  // Paths are resolved against the folder of the list, so relative and absolute entries can be
  // compared alike. The mark "PLAYED " is 7 characters long, which mid(7) cuts off.
  for (const QString &line : QString::fromUtf8(played).split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("PLAYED ")))
      got << QDir::cleanPath(QFileInfo(AList).dir().absoluteFilePath(line.mid(7)));
  return got;
}

// Another player reads the exported files, so the test does not depend on this program's own
// reading of the format. It is skipped where mpv is not installed.
TEST_P(PlaylistsView, CheckedPlaylistsAreExportedAsFilesMpvPlays)
{
  if (!HaveProgram(QStringLiteral("mpv")))
    GTEST_SKIP() << "mpv is not installed";
  QStringList files;
  QList<int> tracks;
  for (const char *name : {"one.mp3", "two.mp3", "three.mp3"}) {
    tracks << Track(QString::fromLatin1(name));
    files << Music + QLatin1Char('/') + QLatin1String(name);
    // Track() wrote a single byte, which cannot be played. A real but silent MP3 takes its place
    // under the same name.
    QFile::remove(files.last());
    ASSERT_TRUE(MakeSilentMp3(files.last()));
  }
  const int mix = Playlist(QStringLiteral("Mix"));
  const int mix2 = Playlist(QStringLiteral("Mix/2"));
  const int vol = Playlist(QStringLiteral("Vol. 2"));
  // The three playlists differ in tracks and order, so a mix-up between the files would be
  // noticed.
  Module->AddItemsToPlaylistFromIDList(mix, {tracks[2], tracks[0]});
  Module->AddItemsToPlaylistFromIDList(mix2, {tracks[1]});
  Module->AddItemsToPlaylistFromIDList(vol, {tracks[0], tracks[1], tracks[2]});
  WriteAll(Smart + QStringLiteral("/Art.xml"), kQuery);
  const QString dest = MakeTempDir(QStringLiteral("exported"));
  // Takes the name Mix.m3u, so the M3U export has to go to "Copy of Mix.m3u". There is no Mix.pls,
  // so the PLS export keeps the plain name.
  WriteAll(dest + QStringLiteral("/Mix.m3u"), "#EXTM3U\r\n");
  TPlaylistTreeStore store(Con(), Smart);
  const struct
  {
    // The row of the type box, 0 for M3U and 1 for PLS. It is not the type number that
    // PlaylistExport takes.
    int Type;
    bool Relative;
  } kinds[] = {{0, false}, {1, true}};
  for (const auto &kind : kinds) {
    SCOPED_TRACE(kind.Type);
    TSelectPlaylistForm form(nullptr, store, pntPlaylist, TSelectPlaylistForm::cmExport);
    form.TypeBox()->setCurrentIndex(kind.Type);
    form.RelativeBox()->setChecked(kind.Relative);
    form.DestinationEdit()->setText(dest);
    for (const QString &name : {u"Mix"_qs, u"Mix/2"_qs, u"Vol. 2"_qs})
      form.Model().setData(ChooserNode(form, {name}), Qt::Checked, Qt::CheckStateRole);
    ASSERT_TRUE(form.OKButton()->isEnabled());
    const QStringList written = form.PerformExport(*Module);
    const QString ext = kind.Type == 0 ? u".m3u"_qs : u".pls"_qs;
    const QString first = kind.Type == 0 ? u"/Copy of Mix"_qs : u"/Mix"_qs;
    EXPECT_EQ(written, (QStringList{dest + first + ext, dest + u"/Mix_2"_qs + ext, dest + u"/Vol. 2"_qs + ext}));
    // The lines below use the elements 0 to 2, so a wrong number of files ends this round.
    if (written.size() != 3)
      continue;
    // The other player reads the M3U files and the longest PLS one (each run of it takes a while).
    if (kind.Type == 0) {
      EXPECT_EQ(PlayedByMpv(written[0]), (QStringList{files[2], files[0]}));
      EXPECT_EQ(PlayedByMpv(written[1]), QStringList{files[1]});
    }
    EXPECT_EQ(PlayedByMpv(written[2]), files);
  }
  // The file that was there before has kept its content.
  EXPECT_EQ(ReadAll(dest + QStringLiteral("/Mix.m3u")), QByteArray("#EXTM3U\r\n"));
  // A smart playlist: every track of its query.
  TSelectPlaylistForm smart(nullptr, store, pntSmartPlaylist, TSelectPlaylistForm::cmExport);
  smart.DestinationEdit()->setText(dest);
  smart.Model().setData(ChooserNode(smart, {u"Art"_qs}), Qt::Checked, Qt::CheckStateRole);
  const QStringList written = smart.PerformExport(*Module);
  ASSERT_EQ(written, QStringList{dest + u"/Art.m3u"_qs});
  QStringList played = PlayedByMpv(written[0]);
  // The test makes no promise on the order of a query's tracks, so both lists are sorted before
  // they are compared.
  played.sort();
  QStringList expected = files;
  expected.sort();
  EXPECT_EQ(played, expected);
}

// Checks which rows the import dialog collects. Chosen files are taken as they are, even twice; a
// scanned folder gives its playlist files in any case of the extension, but not the text file.
TEST(ImportPlaylistsDialogTest, RowsFromFilesAndScannedFolders)
{
  const QString dir = MakeTempDir(QStringLiteral("import-dialog"));
  QDir().mkpath(dir + QStringLiteral("/sub/deeper"));
  for (const char *name : {"/A.M3U", "/sub/b.pls", "/sub/deeper/c.m3u", "/sub/notes.txt", "/sub/d.m3u8"})
    WriteAll(dir + QLatin1String(name), "x");
  TImportPlaylistsForm form;
  form.SetFileChooser([] { return QStringList{u"/lists/one.m3u"_qs, u"/lists/two.pls"_qs}; });
  form.AddFiles();
  form.AddFiles();
  EXPECT_EQ(form.Files(), (QStringList{u"/lists/one.m3u"_qs, u"/lists/two.pls"_qs, u"/lists/one.m3u"_qs,
                                       u"/lists/two.pls"_qs}));
  // Rows 1 and 2 of the four are two.pls and the second one.m3u. Removing both at once leaves rows
  // 0 and 3, which shows that the rows are not mixed up while they are taken out.
  form.List()->selectionModel()->select(form.List()->model()->index(1, 0), QItemSelectionModel::Select);
  form.List()->selectionModel()->select(form.List()->model()->index(2, 0), QItemSelectionModel::Select);
  form.RemoveSelected();
  EXPECT_EQ(form.Files(), (QStringList{u"/lists/one.m3u"_qs, u"/lists/two.pls"_qs}));
  // A folder is scanned with its sub-folders for M3U, M3U8 and PLS files, in the background; it is remembered.
  QString asked;
  form.SetFolderChooser([&asked, dir](const QString &AStart) {
    asked = AStart;
    return dir;
  });
  Glo()->Reg()->SetDBE_AliasWLastFilePath(u"/last/place"_qs);
  form.AddFolders();
  EXPECT_EQ(asked, u"/last/place"_qs);
  EXPECT_EQ(Glo()->Reg()->DBE_AliasWLastFilePath(), dir);
  // Written as "not both", because the scan may already be over when this line runs. OK must not
  // be enabled while it is still going on.
  EXPECT_FALSE(form.OKButton()->isEnabled() && form.ScanRunning());
  ASSERT_TRUE(QTest::qWaitFor([&form] { return !form.ScanRunning(); }, 30000));
  EXPECT_TRUE(form.OKButton()->isEnabled());
  // The first two rows are the ones left from above. The rest is sorted, as the order in which a
  // scan finds files is not part of the test.
  QStringList rows = form.Files().mid(2);
  rows.sort();
  EXPECT_EQ(rows, (QStringList{dir + u"/A.M3U"_qs, dir + u"/sub/b.pls"_qs, dir + u"/sub/d.m3u8"_qs,
                               dir + u"/sub/deeper/c.m3u"_qs}));
}

// Follows the export dialog's file name through folder, type and name. The form is never shown, so
// the overwrite warning is checked with isVisibleTo().
TEST(ExportPlaylistDialogTest, ChoicesAndValidationTable)
{
  const QString dir = MakeTempDir(QStringLiteral("export-dialog"));
  WriteAll(dir + QStringLiteral("/Party.m3u"), "#EXTM3U\r\n");
  TExportPlaylistExForm form;
  // The home folder until another is given; one that does not exist keeps it.
  EXPECT_EQ(form.SelectedFolder(), QDir::homePath());
  form.SetPath(dir + QStringLiteral("/gone"));
  EXPECT_EQ(form.SelectedFolder(), QDir::homePath());
  form.SetPath(dir);
  EXPECT_EQ(form.SelectedFolder(), dir);
  // Stored types: 0 (never chosen) shows M3U, 3 M3U8.
  form.SetValues(QString(), 0, false, false);
  EXPECT_EQ(form.TypeBox()->currentText(), u"M3U"_qs);
  form.SetValues(QString(), 3, true, true);
  EXPECT_EQ(form.TypeBox()->currentText(), u"M3U8"_qs);
  EXPECT_TRUE(form.ExtendedBox()->isChecked());
  EXPECT_TRUE(form.RelativeBox()->isChecked());
  EXPECT_FALSE(form.OKButton()->isEnabled()) << "no file name";
  form.FilenameEdit()->setText(u"Party"_qs);
  EXPECT_TRUE(form.OKButton()->isEnabled());
  EXPECT_EQ(form.Type(), 3);
  // The extension comes from the type and the name is typed without it. Party.m3u8 does not exist,
  // so there is no warning, unlike for Party.m3u further down.
  EXPECT_EQ(form.FullFilename(), dir + u"/Party.m3u8"_qs);
  EXPECT_FALSE(form.InfoLabel()->isVisibleTo(&form));
  // The overwrite warning follows the file of the type chosen.
  form.TypeBox()->setCurrentIndex(0);
  EXPECT_TRUE(form.InfoLabel()->isVisibleTo(&form));
  form.TypeBox()->setCurrentIndex(1);
  EXPECT_FALSE(form.InfoLabel()->isVisibleTo(&form));
  EXPECT_EQ(form.FullFilename(), dir + u"/Party.pls"_qs);
  // "Add Folder..." makes one folder below the focused one and selects it; other names make nothing.
  for (const QString &name : {u"a/b"_qs, u".."_qs, QString()}) {
    // A name with a separator, the parent folder and an empty name: the selection has to stay on
    // the first folder. The listing further down shows that no folder was made either.
    form.SetNamePrompt([name] { return name; });
    form.AddFolder();
    EXPECT_EQ(form.SelectedFolder(), dir) << name.toStdString();
  }
  form.SetNamePrompt([] { return u"New Lists"_qs; });
  form.AddFolder();
  EXPECT_EQ(form.SelectedFolder(), dir + u"/New Lists"_qs);
  EXPECT_TRUE(QFileInfo(dir + u"/New Lists"_qs).isDir());
  EXPECT_EQ(QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{u"New Lists"_qs});
  // Back to the first track's folder.
  QDir().mkpath(dir + QStringLiteral("/music"));
  form.SetValues(dir + QStringLiteral("/music/one.mp3"), 1, false, false);
  // Goes to the folder of the file given to SetValues(), which here is below the folder selected
  // before.
  form.JumpToFirstFile();
  EXPECT_EQ(form.SelectedFolder(), dir + u"/music"_qs);
}

// Compares the written files byte by byte, so line ends, the header and the mark at the start all
// count.
TEST_P(PlaylistsView, ExportWritesWhatTheChoicesSay)
{
  const int one = Track(QStringLiteral("one.mp3"));
  const int p = Playlist(QStringLiteral("P"));
  Module->AddItemsToPlaylistFromIDList(p, {one});
  // The pattern of the title line. For a track by "Art" with the title "one.mp3" it gives "Art -
  // one.mp3", after the length of 60 seconds.
  Glo()->Reg()->SetPLSE_ExtendedFormat(u"%art - %tit"_qs);
  const struct
  {
    int Type;
    bool Extended, Relative;
    // Lines end with CR LF, and type 3 starts with the UTF-8 byte order mark. The mark is written
    // as hex escapes directly before the name, which works because "o" is no hex digit; a name
    // starting with "a" would be taken into the escape.
    QByteArray Content;
  } cases[] = {
      {1, false, true, "one.mp3\r\n"},
      {1, true, false, "#EXTM3U\r\n#EXTINF:60,Art - one.mp3\r\n" + (Music + u"/one.mp3"_qs).toUtf8() + "\r\n"},
      {3, false, true, "\xEF\xBB\xBFone.mp3\r\n"},
  };
  for (const auto &c : cases) {
    // The list is written next to the track, so the relative entry is the bare file name.
    const QString file = Music + QStringLiteral("/list.") + PlaylistExport::Extension(c.Type);
    PlaylistExport::ExportPlaylistUsingSQLNonVerbose(Module->GetExportSQLString(p), file, c.Extended, c.Relative, c.Type);
    EXPECT_EQ(ReadAll(file), c.Content) << c.Type << c.Extended << c.Relative;
  }
}

// A user's round on the display: a folder made, a playlist made in it, tracks picked for it, the playlist enqueued
// and played by a double click, a smart playlist enqueued last from its menu. The picture of the view beside the play
// queue, the smart playlist's menu open, is kept as playlists-view.png when TAVRIN_SCREENSHOT_DIR names a folder
// (run under xvfb-run with QT_QPA_PLATFORM=xcb).
TEST_P(PlaylistsView, AUsersRoundOnTheDisplay)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X display (xvfb-run, QT_QPA_PLATFORM=xcb)";
  QList<int> tracks;
  for (const char *t : {"Morning Song.mp3", "Noon Walk.mp3", "Evening Rain.mp3"})
    tracks << Track(QString::fromLatin1(t));
  Playlist(QStringLiteral("Road Trip"), -1, QStringLiteral("summer"));
  QDir().mkpath(Smart + QStringLiteral("/Moods"));
  WriteAll(Smart + QStringLiteral("/Art.xml"), kQuery);
  WriteAll(Smart + QStringLiteral("/Moods/Calm.xml"), kQuery);
  Module->CreateNewWebradio(QStringLiteral("https://radio.example/jazz"), QStringLiteral("Jazz Radio"), -1);
  Glo()->Reg()->SetPREFS_ClearPlaylistOnAdd(false);
  // The program's pictures, as the main window has them.
  TResourceDataModule resources;
  TResourceDataModule::SetInstance(&resources);
  Make();
  auto queue = TTavrinAbstractBrowserSubViewFrame::CreateView<TNowPlayingFrame>(false, Module.get(), &Session);
  // Adding the views makes the splitter their parent, while the unique pointers still own them.
  // They are taken out again at the end, before the splitter is destroyed.
  QSplitter window;
  window.setWindowTitle(QStringLiteral("Playlists"));
  window.addWidget(Frame.get());
  window.addWidget(queue.get());
  window.resize(1000, 640);
  window.setSizes({380, 620});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTreeView *tree = Frame->Tree();
  // A folder, then a playlist in it, its tracks from the picker.
  Frame->SetContextNode(Frame->Model()->Root(pntPlaylist));
  Dialogs->Names = {u"Holidays"_qs};
  Frame->NewFolder();
  Frame->SetContextNode(Node(pntPlaylist, {u"Holidays"_qs}));
  Dialogs->Details = {{u"Beach"_qs, u"sunny days"_qs}};
  Frame->NewPlaylist();
  const QModelIndex beach = Node(pntPlaylist, {u"Holidays"_qs, u"Beach"_qs});
  ASSERT_TRUE(beach.isValid());
  Frame->SetContextNode(QModelIndex()); // the keys act on the focused node
  tree->setCurrentIndex(beach);
  // The picker: a search for the tracks, all of them selected from the keyboard, OK.
  const QString dir = qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR");
  TSQLDetailIDCacheClass::GetInstance().ClearCache();
  // Plays the user in the real picker. An ASSERT in here leaves only this function, not the test,
  // so a failure also shows in the number of tracks checked after it.
  Dialogs->UsePicker = [&dir](TSelectDBTrackForm &AForm) {
    AForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&AForm));
    AForm.activateWindow();
    AForm.SearchEdit()->setFocus();
    QTest::keyClicks(AForm.SearchEdit(), QStringLiteral(".mp3"));
    QTest::keyClick(AForm.SearchEdit(), Qt::Key_Return);
    // The search runs in the background, so selecting all has to wait for its rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !AForm.IsLoading(); }, 30000));
    AForm.TrackView()->setFocus();
    QTest::keyClick(AForm.TrackView(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(AForm.OKButton()->isEnabled());
    if (!dir.isEmpty()) {
      QCoreApplication::processEvents();
      const QRect area = AForm.frameGeometry();
      EXPECT_TRUE(AForm.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                      .save(dir + QStringLiteral("/track-picker.png")));
    }
    QTest::mouseClick(AForm.OKButton(), Qt::LeftButton);
  };
  // The key stands for the command that adds tracks. It returns after the picker has been filled
  // in and closed, since UsePicker clicks OK itself.
  QTest::keyClick(tree, Qt::Key_L);
  // The function refers to a local of this test and must not be called again.
  Dialogs->UsePicker = nullptr;
  EXPECT_EQ(Module->GetPlaylistItemCount(Frame->Model()->NodeOf(beach)->ID), 3);
  // Enqueued and played by a double click.
  tree->scrollTo(beach);
  const QPoint at = tree->visualRect(beach).center();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  // The double click puts the three tracks into the queue and starts one of them, hence a single
  // file played.
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(Module->NowPlayingList().EntryCount(), 3);
  EXPECT_EQ(Player.Played.size(), 1);
  // A smart playlist enqueued last from its menu.
  const QModelIndex art = Node(pntSmartPlaylist, {u"Art"_qs});
  Expand(Node(pntSmartPlaylist, {u"Moods"_qs}));
  Expand(Frame->Model()->Root(pntWebradio));
  tree->scrollTo(art);
  QMenu *menu = Frame->BuildPopupMenu(art);
  // The menu's commands act on the context node, so it has to be set before the action is
  // triggered.
  Frame->SetContextNode(art);
  ASSERT_TRUE(menu);
  const int before = Module->NowPlayingList().EntryCount();
  Frame->Action(QStringLiteral("EnqueueSMPAction"))->trigger();
  EXPECT_EQ(before, 3);
  // The smart playlist finds all three tracks, and with clearing switched off they are added to
  // the three already there.
  EXPECT_EQ(Module->NowPlayingList().EntryCount(), 6);
  queue->Populate();
  menu->popup(tree->viewport()->mapToGlobal(tree->visualRect(art).topLeft() + QPoint(120, 0)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  if (!dir.isEmpty()) {
    EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible() && !menu->geometry().isEmpty(); }));
    QCoreApplication::processEvents();
    // The menu is a window of its own, so the picture is taken from the screen, over an area that
    // covers both windows.
    const QRect area = window.frameGeometry().united(menu->geometry());
    EXPECT_TRUE(window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(dir + QStringLiteral("/playlists-view.png")));
  }
  menu->close();
  delete menu;
  window.hide();
  // Without this the splitter would delete the two views as its children, and their unique
  // pointers would delete them again.
  Frame->setParent(nullptr);
  queue->setParent(nullptr);
  TResourceDataModule::SetInstance(nullptr);
}

// The playlist-file windows from the keyboard on the display: a playlist checked with Space in the chooser, the
// folder typed, Enter; a file name and a type chosen in the export dialog, Enter; files added to the import dialog
// with its button, Enter. Their pictures are kept as export-playlists.png, export-playlist.png and
// import-playlists.png when TAVRIN_SCREENSHOT_DIR names a folder.
TEST_P(PlaylistsView, PlaylistFileWindowsFromTheKeyboardOnTheDisplay)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X display (xvfb-run, QT_QPA_PLATFORM=xcb)";
  const int one = Track(QStringLiteral("one.mp3"));
  Module->AddItemsToPlaylistFromIDList(Playlist(QStringLiteral("Road Trip"), -1, QStringLiteral("summer")), {one});
  Playlist(QStringLiteral("Quiet"), Folder(QStringLiteral("Evenings")));
  TResourceDataModule resources;
  TResourceDataModule::SetInstance(&resources);
  const QString dir = qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR");
  // Does nothing without a folder for pictures. Otherwise the window is painted and pending events
  // are handled first, so the screen shows the latest state when it is grabbed.
  const auto shoot = [&dir](QWidget &AWindow, const QString &AName) {
    if (dir.isEmpty())
      return;
    AWindow.repaint();
    QCoreApplication::processEvents();
    const QRect area = AWindow.frameGeometry();
    EXPECT_TRUE(AWindow.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(dir + AName));
  };
  const QString dest = MakeTempDir(QStringLiteral("keys"));
  TPlaylistTreeStore store(Con(), Smart, [this](int AFolder) { return Module->GetStatisticsForFolder(AFolder); });
  {
    TSelectPlaylistForm form(nullptr, store, pntPlaylist, TSelectPlaylistForm::cmExport);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    form.Tree()->setFocus();
    form.Tree()->expand(ChooserNode(form, {u"Evenings"_qs}));
    form.Tree()->setCurrentIndex(ChooserNode(form, {u"Road Trip"_qs}));
    // Space checks the current node, as it does for a user; the export then takes what is checked.
    QTest::keyClick(form.Tree(), Qt::Key_Space);
    EXPECT_EQ(form.Model().CheckedItems().size(), 1);
    form.DestinationEdit()->setFocus();
    QTest::keyClicks(form.DestinationEdit(), dest);
    ASSERT_TRUE(form.OKButton()->isEnabled());
    shoot(form, QStringLiteral("/export-playlists.png"));
    QTest::keyClick(form.DestinationEdit(), Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Closing the dialog writes nothing yet; the files come from this call. The next block needs
    // the file, as its overwrite warning depends on Road Trip.m3u being there.
    EXPECT_EQ(form.PerformExport(*Module), QStringList{dest + u"/Road Trip.m3u"_qs});
  }
  {
    TExportPlaylistExForm form;
    // The root folder is read in the background; the dialog brings the selected folder into view after it.
    bool rootRead = false;
    // Connected before the path is set, so the signal for the root folder cannot be missed.
    QObject::connect(qobject_cast<QFileSystemModel *>(form.FolderTree()->model()), &QFileSystemModel::directoryLoaded,
                     &form, [&rootRead](const QString &APath) { rootRead = rootRead || APath == u"/"_qs; });
    form.SetPath(dest);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    form.FilenameEdit()->setFocus();
    QTest::keyClicks(form.FilenameEdit(), QStringLiteral("Road Trip"));
    EXPECT_TRUE(form.InfoLabel()->isVisible()) << "Road Trip.m3u is there";
    form.TypeBox()->setFocus();
    // One row down changes the type from M3U to PLS. There is no Road Trip.pls in the folder, so
    // the warning disappears.
    QTest::keyClick(form.TypeBox(), Qt::Key_Down);
    EXPECT_FALSE(form.InfoLabel()->isVisible());
    QTreeView *folders = form.FolderTree();
    // Waits until the root has been read and the selected folder is in the middle of the tree.
    // Before that, rows still coming in could move it away again.
    EXPECT_TRUE(QTest::qWaitFor([folders, &rootRead] {
      return rootRead && folders->indexAt(folders->viewport()->rect().center()) == folders->currentIndex();
    }));
    shoot(form, QStringLiteral("/export-playlist.png"));
    QTest::keyClick(form.FilenameEdit(), Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.FullFilename(), dest + u"/Road Trip.pls"_qs);
  }
  {
    TImportPlaylistsForm form;
    form.SetFileChooser([dest] { return QStringList{dest + u"/Road Trip.m3u"_qs, dest + u"/Road Trip.pls"_qs}; });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    QPushButton *add = form.findChild<QPushButton *>(QStringLiteral("AddFilesButton"));
    ASSERT_TRUE(add);
    add->setFocus();
    QTest::keyClick(add, Qt::Key_Space);
    EXPECT_EQ(form.Files().size(), 2);
    form.List()->setFocus();
    QTest::keyClick(form.List(), Qt::Key_Down);
    shoot(form, QStringLiteral("/import-playlists.png"));
    QTest::keyClick(form.List(), Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  TResourceDataModule::SetInstance(nullptr);
}

// The manager is one object for the whole program, so what it learned about a file in one call is
// still there in the next. A file that changed in between has to be looked at again, in both
// directions.
TEST(SmartPlaylistListingTest, AChangedFileIsLookedAtAgain)
{
  const QString dir = MakeTempDir(QStringLiteral("listing"));
  WriteAll(dir + QStringLiteral("/A.xml"), kQuery);
  WriteAll(dir + QStringLiteral("/B.xml"), kQuery);
  const auto list = [&dir] {
    QStringList files;
    TSmartPlaylistManager::GetInstance().GetSmartPlaylistsInFolder(dir, files);
    for (QString &f : files)
      f = QFileInfo(f).fileName();
    return files;
  };
  EXPECT_EQ(list(), (QStringList{u"A.xml"_qs, u"B.xml"_qs}));
  // B becomes another kind of file, then a query again.
  WriteAll(dir + QStringLiteral("/B.xml"), "<?xml version=\"1.0\"?><template id=\"#Tavrin2_advsearch\"/>");
  // B.xml is still a template, but with another id, so it no longer counts as a smart playlist.
  EXPECT_EQ(list(), QStringList{u"A.xml"_qs});
  WriteAll(dir + QStringLiteral("/B.xml"), kQuery);
  EXPECT_EQ(list(), (QStringList{u"A.xml"_qs, u"B.xml"_qs}));
  // Any case of the extension and hidden files count, in name order; a folder so named and other files do not.
  WriteAll(dir + QStringLiteral("/C.XML"), kQuery);
  WriteAll(dir + QStringLiteral("/.hidden.xml"), kQuery);
  WriteAll(dir + QStringLiteral("/notes.txt"), kQuery);
  QDir().mkpath(dir + QStringLiteral("/D.xml"));
  // D.xml is a folder and notes.txt has the wrong extension, although its content is a query.
  // Neither may be listed.
  EXPECT_EQ(list(), (QStringList{u".hidden.xml"_qs, u"A.xml"_qs, u"B.xml"_qs, u"C.XML"_qs}));
}

// The chooser other windows open for one playlist's files (the data burner's "Add from Playlist..."): the files in
// the playlist's order after OK, no answer after Cancel.
TEST_P(PlaylistsView, TheChooserAnswersOnePlaylistsFilesInItsOrder)
{
  TActionDataModule actions(nullptr);
  TDatabaseCommandHelper::SetMainConnection(&Con());
  InstallPlaylistCommands(actions, [this] { return Module.get(); });
  const int a = Track(QStringLiteral("a.mp3")), b = Track(QStringLiteral("b.mp3"));
  const int mix = Playlist(QStringLiteral("Mix"));
  // The order b, a, b, with one track twice, shows that the answer is neither sorted nor freed of
  // repeats.
  Module->AddItemsToPlaylistFromIDList(mix, {b, a, b});
  Playlist(QStringLiteral("Other"));
  for (const bool choose : {true, false}) {
    // Queued before the modal chooser opens, so it runs in the chooser's own event loop. Without
    // it, the call below would wait for a user.
    QTimer::singleShot(0, [choose] {
      auto *form = dynamic_cast<TSelectPlaylistForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->Tree()->setCurrentIndex(ChooserNode(*form, {u"Mix"_qs}));
      choose ? form->accept() : form->reject();
    });
    // Stays empty if no answer is given at all, which differs from an answer without files.
    std::optional<QStringList> answer;
    TToolWindowRequest request;
    request.Mode = QStringLiteral("Files");
    request.Answer = [&answer](const QVariant &AAnswer) { answer = AAnswer.toStringList(); };
    EXPECT_EQ(OpenToolWindow(QStringLiteral("PlaylistChooser"), request, QString()), choose);
    if (choose)
      EXPECT_EQ(answer, (QStringList{Music + u"/b.mp3"_qs, Music + u"/a.mp3"_qs, Music + u"/b.mp3"_qs}));
    else
      EXPECT_FALSE(answer.has_value());
  }
  TDatabaseCommandHelper::SetMainConnection(nullptr);
}

// Runs each TEST_P of the fixture once on SQLite and once on MariaDB, with the engine in the
// test's name. The plain TESTs above need no database of the fixture and run once.
INSTANTIATE_TEST_SUITE_P(Engines, PlaylistsView, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin
