// The play-queue view over a real playlist data module: the model under QAbstractItemModelTester, removing,
// clearing, trimming, block moves by keys and drags, Enqueue Next, drops of files, folders, playlist files and
// page links, a commit the party-mode guard refuses, and the header saved in the order the user sees.

#include "playlists/nowplaying/NowPlayingFrame.h"
#include "playlists/views/TrackPicker.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"

#include "core/XmlTestSupport.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "database/DataModuleFixture.h"
#include "services/PlaylistTablesFixture.h"
#include "services/player/NullPlayer.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/QueueDrop.h"
#include "playlists/nowplaying/ActivePlaylistColumnManager.h"
#include "playlists/nowplaying/NowPlayingDelegate.h"
#include "playlists/nowplaying/NowPlayingModel.h"
#include "playlists/nowplaying/SelectAPColumnsForm.h"
#include "foundation/Journal.h"
#include "viewkit/columns/ColumnChooserForm.h"
#include "ui/dragdrop/DragTypes.h"
#include "ui/dragdrop/TrackMimeData.h"
#include "core/global/ActiveViewQueries.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "ui/look/ResourceDataModule.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QPushButton>

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QScopeGuard>
#include <QHeaderView>
#include <QTest>
#include <QTextDocument>
#include <QTreeView>

namespace tavrin {
namespace {

using namespace test;

class TQueueViewPlayer : public TNullPlayer
{
public:
  bool IsSupported(const QString &AFilename) const override { return AFilename.endsWith(QLatin1String(".mp3")); }
};

class TQueueViewTrackListSelection : public ITrackSelection
{
public:
  std::vector<TTrackSelectionNode> Selected;
  // Every row of the list when set; the selection alone otherwise.
  std::vector<TTrackSelectionNode> All;
  std::vector<TTrackSelectionNode> Nodes(bool ASelectedOnly) const override
  {
    return ASelectedOnly || All.empty() ? Selected : All;
  }
};

class NowPlayingView : public PlaylistTablesTest
{
protected:
  void SetUp() override
  {
    PlaylistTablesTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    Music = MakeTempDir(QStringLiteral("qmusic"));
    Data = MakeTempDir(QStringLiteral("qdata"));
    Module = std::make_unique<TPLSDataModule>(&Con(), &Session, false);
    Module->SetRecentFile(Data + QStringLiteral("/recent.xml"));
    Module->SetPlayer(&Player);
  }
  void ReleaseModules() override
  {
    View.reset();
    Module.reset();
  }
  TNowPlayingList &Queue() { return Module->NowPlayingList(); }
  // A queue of entries "e0".."e<n-1>" (files outside the library).
  void Fill(int ACount)
  {
    for (int i = 0; i < ACount; ++i)
      Queue().AddEntry(-1, Music + QStringLiteral("/e%1.mp3").arg(i), 60, QStringLiteral("Artist"),
                       QStringLiteral("e%1").arg(i), 0, -1, QString(), QString(), 0, 0, 0, QString(), QString());
  }
  TNowPlayingFrame &Make()
  {
    View = TTavrinAbstractBrowserSubViewFrame::CreateView<TNowPlayingFrame>(false, Module.get(), &Session);
    View->SetColumnsFile(Data + QStringLiteral("/apcolumns.xml"));
    View->InitializeColumns();
    View->SetCommandGuard([this](bool) { return Allow; });
    View->SetConfirm([this](const QString &, std::function<void()> AOnYes) {
      ++Asked;
      if (Yes)
        AOnYes();
    });
    View->Populate();
    return *View;
  }
  QStringList Titles()
  {
    QStringList titles;
    for (int i = 0; i < Queue().EntryCount(); ++i)
      titles << Queue().GetEntry(i)->Title;
    return titles;
  }
  QStringList RowTitles()
  {
    QStringList titles;
    for (int r = 0; r < View->Model()->rowCount(); ++r)
      titles << Queue().GetEntry(Queue().FindIndexID(View->Model()->RowIndexID(r)))->Title;
    return titles;
  }
  void Select(const QList<int> &ARows)
  {
    QItemSelection s;
    for (int r : ARows)
      s.select(View->Model()->index(r, 0), View->Model()->index(r, View->Model()->columnCount() - 1));
    View->Tree()->selectionModel()->select(s, QItemSelectionModel::ClearAndSelect);
  }
  QStringList Files()
  {
    QStringList files;
    for (int i = 0; i < Queue().EntryCount(); ++i)
      files << QFileInfo(Queue().GetEntry(i)->Filename).fileName();
    return files;
  }

  // A library track of the music folder as the track list drags it, its record titled ATitle when one is given.
  TDraggedTrack DraggedLibraryTrack(const QString &AName, const QString &ATitle = QString())
  {
    WriteAll(Music + QLatin1Char('/') + AName, "x");
    auto track = std::make_shared<TKVXTrack>();
    track->ID = AddTrack(FVolume, Music, AName);
    track->SetPath(Music);
    track->SetFileName(AName);
    if (!ATitle.isEmpty())
      track->SetTitle(ATitle);
    TDraggedTrack t;
    t.DetailID = track->ID;
    t.Filename = Music + QLatin1Char('/') + AName;
    t.Record = track;
    return t;
  }
  // The track list selects another library track by the time a drag lands; the module reads that list.
  void SelectOtherTrack(const QString &AName)
  {
    const TDraggedTrack other = DraggedLibraryTrack(AName);
    TTrackSelectionNode node;
    node.Track = *other.Record;
    OtherSelection.Selected = {node};
    Module->SetTrackSelection(&OtherSelection);
  }

  TTavrinSession Session{QStringList()};
  TQueueViewTrackListSelection OtherSelection;
  TQueueViewPlayer Player;
  std::unique_ptr<TPLSDataModule> Module;
  std::unique_ptr<TNowPlayingFrame> View;
  QString Music, Data;
  bool Allow = true, Yes = true;
  int Asked = 0;
};

TEST_P(NowPlayingView, ModelFollowsTheQueueUnderTheTester)
{
  Fill(5);
  Make();
  QAbstractItemModelTester tester(View->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(View->Model()->rowCount(), 5);
  EXPECT_EQ(View->Model()->columnCount(), 14);
  EXPECT_EQ(View->Model()->data(View->Model()->index(3, 0)).toString(), QStringLiteral("4"));
  Queue().AddEntry(-1, QStringLiteral("http://radio.example/live"), 0, QStringLiteral("x"), QStringLiteral("Radio"), 0,
                   120, QString(), QString(), 2001, 0, 0, QString(), QString());
  View->Populate();
  Select({1, 5});
  View->RemoveSelected();
  EXPECT_EQ(RowTitles(), (QStringList{"e0", "e2", "e3", "e4"}));
  // A stream shows no length, BPM, file name or year.
  for (int32_t id : {TNowPlayingModel::npcLength, TNowPlayingModel::npcBPM, TNowPlayingModel::npcFilename,
                     TNowPlayingModel::npcRelYear})
    EXPECT_EQ(TNowPlayingModel::CellText(TPLSEntryItem{-1, QStringLiteral("HTTP://r.example/"), 61, {}, {}, {}, true, 0,
                                                       {}, 120, {}, {}, 0, 2001},
                                         id, 0, {}),
              QString());
  EXPECT_EQ(TNowPlayingModel::CellText(*Queue().GetEntry(0), TNowPlayingModel::npcLength, 0, {}), QStringLiteral("01:00"));
}

TEST_P(NowPlayingView, RemoveAfterRandomizeRemovesTheRowsShown)
{
  Fill(10);
  Queue().SetActiveIndex(4);
  Make();
  View->Randomize();
  Select({1, 3, 8});
  const QStringList shown = RowTitles();
  View->RemoveSelected();
  QStringList expected = shown;
  for (int r : {8, 3, 1})
    expected.removeAt(r);
  EXPECT_EQ(Titles(), expected);
  EXPECT_EQ(RowTitles(), expected);
  // The active entry was first after the shuffle and is still the active one.
  ASSERT_NE(Queue().ActiveEntry(), nullptr);
  EXPECT_EQ(Queue().ActiveEntry()->Title, QStringLiteral("e4"));
}

TEST_P(NowPlayingView, EnqueueNextPutsTheSelectionAfterThePlayingTrack)
{
  struct TCase { bool Crossfading; QStringList Order; };
  for (const TCase &c : {TCase{false, {"e0", "e1", "e2", "e7", "e3", "e4", "e5", "e6", "e8", "e9"}},
                         TCase{true, {"e0", "e1", "e2", "e3", "e7", "e4", "e5", "e6", "e8", "e9"}}}) {
    SCOPED_TRACE(c.Crossfading);
    Queue().Clear();
    Fill(10);
    Queue().SetActiveIndex(2);
    Session.SetIsCrossfading(c.Crossfading);
    Make();
    Select({7});
    View->EnqueueNext();
    EXPECT_EQ(Titles(), c.Order);
    EXPECT_EQ(Queue().ActiveIndex(), 2);
  }
}

TEST_P(NowPlayingView, ClearFollowsTheDatabaseChangeMode)
{
  struct TCase { bool Changing; int Mode; bool Confirm; bool NoWarning; int Asked; bool Cleared; };
  const TCase cases[] = {
      {true, 1, true, false, 0, false},  // a database change leaves the queue alone
      {true, 0, true, false, 0, true},   // ... or clears it without a question
      {true, 2, false, false, 1, true},  // ... or asks
      {false, 1, true, false, 1, true},  // otherwise the confirmation setting decides
      {false, 1, false, false, 0, true},
      {false, 1, true, true, 0, true},   // a caller that said so is not asked
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.Changing).arg(c.Mode).arg(c.Confirm).arg(c.NoWarning).toStdString());
    Queue().Clear();
    Fill(3);
    Make();
    Session.SetChangingDatabaseInProgress(c.Changing);
    Glo()->Reg()->SetAPChangeDBClearMode(uint8_t(c.Mode));
    Glo()->Reg()->SetConfirmAPClear(c.Confirm);
    View->SetNoWarningOnClear(c.NoWarning);
    Asked = 0;
    View->Clear();
    EXPECT_EQ(Asked, c.Asked);
    EXPECT_EQ(Queue().EntryCount(), c.Cleared ? 0 : 3);
    EXPECT_EQ(View->Model()->rowCount(), Queue().EntryCount());
  }
  Session.SetChangingDatabaseInProgress(false);
  Glo()->Reg()->SetAPChangeDBClearMode(2);
  Glo()->Reg()->SetConfirmAPClear(true);
  // Answered No, nothing changes.
  Fill(3);
  View->Populate();
  Yes = false;
  View->Clear();
  EXPECT_EQ(Queue().EntryCount(), 3);
}

TEST_P(NowPlayingView, PlayedEntriesBeyondTheRetainedAreTrimmed)
{
  struct TCase { int Setting; int Active; int Count; int NewActive; };
  for (const TCase &c : {TCase{4, 7, 8, 5}, TCase{4, 5, 10, 5}, TCase{9, 7, 10, 7}, TCase{0, 7, 3, 0}, TCase{1, 0, 10, 0}}) {
    SCOPED_TRACE(c.Setting);
    Queue().Clear();
    Fill(10);
    Queue().SetActiveIndex(c.Active);
    Make();
    Glo()->Reg()->SetPREFS_AutoEnqueueRetainNumTracks(c.Setting);
    View->TrimPlayedEntries();
    EXPECT_EQ(Queue().EntryCount(), c.Count);
    EXPECT_EQ(Queue().ActiveIndex(), c.NewActive);
    EXPECT_EQ(Queue().ActiveEntry()->Title, QStringLiteral("e%1").arg(c.Active));
    EXPECT_EQ(View->Model()->rowCount(), c.Count);
  }
  Glo()->Reg()->SetPREFS_AutoEnqueueRetainNumTracks(9);
}

TEST_P(NowPlayingView, BlockMovesByDragAndKeys)
{
  // Grabbed at row 4 of the block 3..5: dropped on row 1 the block takes rows 0..2; dropped on the last row the
  // block's bottom would leave the list, so nothing moves.
  EXPECT_EQ(TNowPlayingFrame::DragTarget(4, 3, 5, 1, 9), std::optional<int>(0));
  EXPECT_EQ(TNowPlayingFrame::DragTarget(4, 3, 5, 9, 9), std::nullopt);
  EXPECT_EQ(TNowPlayingFrame::DragTarget(4, 3, 5, 8, 9), std::optional<int>(7));
  EXPECT_EQ(TNowPlayingFrame::DragTarget(4, 3, 5, 0, 9), std::nullopt);
  Fill(10);
  Queue().SetActiveIndex(4);
  Make();
  Select({3, 4, 5});
  EXPECT_TRUE(View->DropRows(4, 1));
  EXPECT_EQ(Titles(), (QStringList{"e3", "e4", "e5", "e0", "e1", "e2", "e6", "e7", "e8", "e9"}));
  EXPECT_EQ(Queue().ActiveIndex(), 1);
  EXPECT_EQ(RowTitles(), Titles());
  const QStringList before = Titles();
  Select({3, 4, 5});
  EXPECT_FALSE(View->DropRows(4, 9));
  EXPECT_EQ(Titles(), before);
  // By keys: the selection follows its rows; at the end of the list Move Down does nothing.
  Select({8, 9});
  View->Tree()->setFocus();
  QTest::keyClick(View->Tree(), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Titles().mid(6), (QStringList{"e6", "e8", "e9", "e7"}));
  QTest::keyClick(View->Tree(), Qt::Key_Down, Qt::ControlModifier);
  QTest::keyClick(View->Tree(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Titles().mid(6), (QStringList{"e6", "e7", "e8", "e9"}));
  QTest::keyClick(View->Tree(), Qt::Key_Delete);
  EXPECT_EQ(Titles().mid(6), (QStringList{"e6", "e7"}));
}

TEST_P(NowPlayingView, ARefusedCommitBringsTheRowsBackToTheQueue)
{
  Fill(5);
  Make();
  Select({1});
  Allow = false;
  View->MoveSelectionDown();
  EXPECT_EQ(Titles(), (QStringList{"e0", "e1", "e2", "e3", "e4"}));
  EXPECT_EQ(RowTitles(), Titles());
  // The row still selected is the one showing e1, and Remove reaches exactly that entry.
  Allow = true;
  View->RemoveSelected();
  EXPECT_EQ(Titles(), (QStringList{"e0", "e2", "e3", "e4"}));
}

TEST_P(NowPlayingView, EnqueueFilesTakesThePickersItemsEachOnce)
{
  Fill(1);
  Make();
  QDir().mkpath(Music + QStringLiteral("/folder"));
  for (const char *name : {"folder/a.mp3", "folder/b.mp3", "out.mp3", "lib1.mp3", "lib2.mp3"})
    WriteAll(Music + QLatin1Char('/') + QLatin1String(name), "x");
  const int lib1 = AddTrack(FVolume, Music, QStringLiteral("lib1.mp3"));
  const int lib2 = AddTrack(FVolume, Music, QStringLiteral("lib2.mp3"));
  const QString out = Music + QStringLiteral("/out.mp3");
  View->EnqueuePicked({{-1, Music + QStringLiteral("/folder"), true}, {lib2, Music + QStringLiteral("/lib2.mp3"), false},
                       {-1, out, false}, {lib1, Music + QStringLiteral("/lib1.mp3"), false},
                       {-1, out, false}, {lib2, Music + QStringLiteral("/lib2.mp3"), false}});
  // The library tracks by id at once; the folder's files and the outside file once the folder is walked.
  EXPECT_EQ(Files().mid(1), (QStringList{"lib2.mp3", "lib1.mp3"}));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !View->FolderScanRunning(); }));
  EXPECT_EQ(Files().mid(1), (QStringList{"lib2.mp3", "lib1.mp3", "a.mp3", "b.mp3", "out.mp3"}));
  EXPECT_EQ(View->Model()->rowCount(), Queue().EntryCount());
}

TEST_P(NowPlayingView, DropsOfFilesFoldersPlaylistsAndLinks)
{
  Fill(5);
  Make();
  QDir().mkpath(Music + QStringLiteral("/folder/sub"));
  for (const char *name : {"folder/b.mp3", "folder/a.mp3", "folder/sub/c.mp3", "folder/cover.jpg", "p1.mp3", "p2.mp3",
                           "lone.gif", "x.mp3"})
    WriteAll(Music + QLatin1Char('/') + QLatin1String(name), "x");
  WriteAll(Music + QStringLiteral("/list.m3u"), "p1.mp3\np2.mp3\n");
  const auto url = [this](const char *AName) { return QUrl::fromLocalFile(Music + QLatin1Char('/') + QLatin1String(AName)); };

  // A lone picture adds nothing; among other files it is offered like them (the player refuses it here).
  View->DropUrls({url("lone.gif")}, -1);
  EXPECT_EQ(Queue().EntryCount(), 5);
  // A folder is appended with its audio files, subfolders included.
  View->DropUrls({url("folder")}, -1);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !View->FolderScanRunning(); }));
  EXPECT_EQ(Files().mid(5), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
  // A playlist file dropped on row 3 puts its entries at 3 and 4, a file after it at 5.
  View->DropUrls({url("list.m3u"), url("x.mp3")}, 3);
  EXPECT_EQ(Files().mid(2, 5), (QStringList{"e2.mp3", "p1.mp3", "p2.mp3", "x.mp3", "e3.mp3"}));
  EXPECT_EQ(View->Model()->rowCount(), Queue().EntryCount());

  // A page link that enqueues an album.
  Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES ('A')"));
  const int album = int(Con().LastInsertId());
  WriteAll(Music + QStringLiteral("/al.mp3"), "x");
  AddTrack(FVolume, Music, QStringLiteral("al.mp3"), 0, album);
  const int count = Queue().EntryCount();
  View->DropLink(QStringLiteral("javascript:window.external.playalbum('%1');").arg(album), 1);
  ASSERT_EQ(Queue().EntryCount(), count + 1);
  EXPECT_EQ(Files().at(1), QStringLiteral("al.mp3"));
  View->DropLink(QStringLiteral("javascript:window.external.playalbum('x');"), 1);
  View->DropLink(QStringLiteral("https://example.org/('17');"), 1);
  EXPECT_EQ(Queue().EntryCount(), count + 1);
}

TEST_P(NowPlayingView, HeaderIsSavedInTheOrderTheUserSees)
{
  Fill(2);
  WriteAll(Data + QStringLiteral("/apcolumns.xml"),
           "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"Tavrin Active Playlist Columns\">\r\n"
           "<columns>\r\n<column name=\"Artist\" id=\"0\" width=\"100\" visible=\"-1\"/>\r\n"
           "<column name=\"Title\" id=\"1\" width=\"120\" visible=\"-1\"/>\r\n"
           "<column name=\"Mine\" id=\"20\" width=\"70\" visible=\"-1\"/>\r\n</columns>\r\n</xmldata>\r\n");
  Make();
  // Shown wider than its columns: the last one keeps its width.
  View->resize(1600, 300);
  View->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(View.get()));
  QHeaderView *header = View->Tree()->header();
  ASSERT_EQ(header->count(), 1 + 3 + 11);
  EXPECT_EQ(View->Model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Mine"));
  EXPECT_EQ(View->Model()->data(View->Model()->index(0, 3)).toString(), QString());
  // The user drags Title before Artist and widens it; "#" stays first.
  header->moveSection(header->visualIndex(2), 1);
  header->resizeSection(2, 150);
  View->SaveColumns();
  const QString file = Data + QStringLiteral("/apcolumns.xml");
  EXPECT_EQ(XmllintErrors(file), QString());
  TActivePlaylistColumnManager saved;
  saved.LoadFromFile(file);
  ASSERT_GE(saved.Count(), 3);
  EXPECT_EQ(saved.Count(), 14);
  EXPECT_EQ(saved.Columns()[0].id, 1);
  EXPECT_EQ(saved.Columns()[0].width, 150);
  EXPECT_EQ(saved.Columns()[1].id, 0);
  EXPECT_EQ(saved.Columns()[2].Name, QStringLiteral("Mine"));
  EXPECT_FALSE(ReadAll(file).contains("id=\"99\""));
  EXPECT_EQ(saved.Columns()[9].id, 8);
  EXPECT_EQ(saved.Columns()[9].width, 60);
  // Hidden columns keep their widths.
  EXPECT_EQ(saved.Columns()[8].id, 4);
  EXPECT_EQ(saved.Columns()[8].width, 43);
  EXPECT_FALSE(saved.Columns()[8].visible);
}

TEST_P(NowPlayingView, LastActiveEntryIsKeptAndRestored)
{
  Fill(4);
  Make();
  const QString third = Queue().GetEntry(2)->Filename;
  struct TCase { QString Value; int Active; };
  for (const TCase &c : {TCase{QStringLiteral("2|") + third, 2}, TCase{third, -1}, TCase{QStringLiteral("1|") + third, -1},
                         TCase{QStringLiteral("x|") + third, -1}, TCase{QStringLiteral("  "), -1},
                         TCase{QStringLiteral("9|") + third, -1}}) {
    SCOPED_TRACE(c.Value.toStdString());
    Queue().SetActiveIndex(-1);
    EXPECT_EQ(View->RestoreLastFile(c.Value), c.Active >= 0);
    EXPECT_EQ(Queue().ActiveIndex(), c.Active);
  }
  Queue().SetActiveIndex(2);
  View.reset();
  EXPECT_EQ(Glo()->Reg()->PREFS_NowPlayingLastFile(), QStringLiteral("2|") + third);
  Make();
  Queue().SetActiveIndex(-1);
  View.reset();
  EXPECT_EQ(Glo()->Reg()->PREFS_NowPlayingLastFile(), QString());
}

TEST_P(NowPlayingView, ItsOwnItemsChangedBroadcastDoesNotRebuildItsRows)
{
  Fill(3);
  Make();
  Queue().AddEntry(-1, Music + QStringLiteral("/late.mp3"), 1, {}, QStringLiteral("late"), 0, -1, {}, {}, 0, 0, 0, {}, {});
  View->OnTavrinEvent(plNowPlayingItemsChanged, View->ListenerUniqueID(), nullptr);
  EXPECT_EQ(View->Model()->rowCount(), 3);
  View->OnTavrinEvent(plNowPlayingItemsChanged, QStringLiteral("{another view}"), nullptr);
  EXPECT_EQ(View->Model()->rowCount(), 4);
}

// A track's title edited in the library (its tags saved; the views told to refresh) shows in the queue's row, and
// the queue keeps it for the next start; an entry outside the library keeps its own.
TEST_P(NowPlayingView, EditedTitlesReachTheQueueAndWhatItKeeps)
{
  WriteAll(Music + QStringLiteral("/lib.mp3"), "x");
  const int id = AddTrack(FVolume, Music + QLatin1Char('/'), QStringLiteral("lib.mp3"));
  Con().Execute(QStringLiteral("UPDATE tblDetail SET title = 'Before', artist = 'Band', songlength = 61 WHERE detail_id = ?"),
                {id});
  Queue().AddEntry(id, Music + QStringLiteral("/lib.mp3"), 61, QStringLiteral("Band"), QStringLiteral("Before"), 0, -1,
                   {}, {}, 0, 0, 0, {}, {});
  Fill(1);
  Make();
  Con().Execute(QStringLiteral("UPDATE tblDetail SET title = 'After' WHERE detail_id = ?"), {id});
  View->OnTavrinEvent(dvgRefreshViews, -1, nullptr);
  EXPECT_EQ(RowTitles(), (QStringList{QStringLiteral("After"), QStringLiteral("e0")}));
  int titleColumn = -1;
  for (int c = 0; c < View->Model()->columnCount(); ++c)
    if (View->Model()->ColumnID(c) == TNowPlayingModel::npcTitle)
      titleColumn = c;
  EXPECT_EQ(View->Model()->index(0, titleColumn).data().toString(), QStringLiteral("After"));
  Module->StoreNowPlayingPlayList();
  const QString kept = QString::fromUtf8(ReadAll(Data + QStringLiteral("/recent.xml")));
  EXPECT_TRUE(kept.contains(QLatin1String("title=\"After\""))) << qPrintable(kept);
  EXPECT_FALSE(kept.contains(QLatin1String("Before"))) << qPrintable(kept);
}

// Files just rated elsewhere: their entries, the letter case of the names aside, take the rating the session
// holds meanwhile; the others keep theirs, and with no rating held nothing changes.
TEST_P(NowPlayingView, RatedFilesTakeTheHeldRating)
{
  Fill(3);
  Make();
  Queue().AddEntry(-1, Music + QStringLiteral("/e0.mp3"), 60, {}, QStringLiteral("again"), 51, -1, {}, {}, 0, 0, 0, {}, {});
  const QString rated = (Music + QStringLiteral("/E0.MP3\n")) + Music + QStringLiteral("/e2.mp3\n");
  struct Case
  {
    const char *Name;
    int Held;
    QList<int> Ratings;
  } cases[] = {{"nothing held", -1, {0, 0, 0, 51}}, {"held", 204, {204, 0, 204, 204}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Session.SetStoredActivePlaylistRating(c.Held);
    View->OnTavrinEvent(plRefreshRatings, rated, nullptr);
    QList<int> ratings;
    for (int i = 0; i < Queue().EntryCount(); ++i)
      ratings << Queue().GetEntry(i)->Rating;
    EXPECT_EQ(ratings, c.Ratings);
  }
  EXPECT_EQ(View->Model()->index(0, 0).data(TNowPlayingModel::RatingRole).toInt(), 204) << "the rows read the entries";
  Session.SetStoredActivePlaylistRating(-1);
}

TEST_P(NowPlayingView, CommandsFollowTheSelection)
{
  Fill(5);
  Queue().GetEntry(1)->Exists = false;
  Queue().GetEntry(3)->Exists = false;
  Make();
  const auto enabled = [this](const char *AName) { return View->Action(QLatin1String(AName))->isEnabled(); };
  const auto selected = [this] {
    QList<int> rows;
    for (const QModelIndex &i : View->Tree()->selectionModel()->selectedRows())
      rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  // Move Up and Move Down by the selection's ends.
  struct TMoveCase { QList<int> Rows; bool Up, Down; };
  for (const TMoveCase &c : {TMoveCase{{}, false, false}, TMoveCase{{0}, false, true}, TMoveCase{{2, 3}, true, true},
                             TMoveCase{{1, 4}, true, false}}) {
    Select(c.Rows);
    EXPECT_EQ(enabled("MoveUpAction"), c.Up) << c.Rows.size();
    EXPECT_EQ(enabled("MoveDownAction"), c.Down) << c.Rows.size();
  }
  Select({0, 1});
  View->Action(QStringLiteral("InvertSelectionAction"))->trigger();
  EXPECT_EQ(selected(), (QList<int>{2, 3, 4}));
  View->Action(QStringLiteral("SelectUnavailableAction"))->trigger();
  EXPECT_EQ(selected(), (QList<int>{1, 3}));
  View->Action(QStringLiteral("ClearSelectionAction"))->trigger();
  EXPECT_EQ(selected(), QList<int>());
  View->Tree()->setFocus();
  QTest::keyClick(View->Tree(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(selected().size(), 5);

  // The pop-up menu offers Enqueue Next only with a selection; a command this build lacks says so.
  View->PopupMenu()->popup(QPoint(0, 0));
  EXPECT_TRUE(enabled("MoveNextAction"));
  View->PopupMenu()->hide();
  Select({});
  View->PopupMenu()->popup(QPoint(0, 0));
  EXPECT_FALSE(enabled("MoveNextAction"));
  EXPECT_EQ(Session.ActiveControlName(), View->objectName());
  View->PopupMenu()->hide();
  // L is Enqueue Files..., which opens the library track picker.
  QStringList messages;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{mrOk, false};
  });
  int picked = 0;
  View->SetTrackPicker([&picked](const TSelectDBTrackForm::TPickedExHandler &ADone) { ++picked, ADone(false, {}); });
  QTest::keyClick(View->Tree(), Qt::Key_L);
  SetMessageInterceptor(nullptr);
  EXPECT_EQ(picked, 1);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// The tools get the selected files with their library ids (streams and files a job holds left out): the tag
// editors, the rename window through its registered opener, and the windows this build lacks say so. Properties
// and Examine Tags take the focused file; Enqueue URL... adds the stream the dialog answers at the end.
TEST_P(NowPlayingView, ToolsTakeTheSelectionWithItsIdsAndStreamsStayOut)
{
  Fill(3);
  Queue().GetEntry(0)->DatabaseID = 11;
  Queue().GetEntry(2)->DatabaseID = 13;
  Module->AddURL(QStringLiteral("http://radio.example/live"), QStringLiteral("Live"), -1);
  Make();
  const QString e0 = Music + QStringLiteral("/e0.mp3"), e1 = Music + QStringLiteral("/e1.mp3"),
                e2 = Music + QStringLiteral("/e2.mp3");
  QStringList messages;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{mrOk, false};
  });
  // The tag editors' windows as the tag editor registers them with the shell.
  QStringList editors;
  for (const bool advanced : {false, true})
    RegisterToolWindow(advanced ? QStringLiteral("TagEditor") : QStringLiteral("SpreadsheetTagger"),
                       [&editors, advanced](const TToolWindowRequest &ARequest) {
                         QStringList files;
                         const QVariantList ids = ARequest.Argument.toList();
                         for (int i = 0; i < ARequest.Files.size(); ++i)
                           files << QStringLiteral("%1=%2")
                                        .arg(QFileInfo(ARequest.Files[i]).fileName())
                                        .arg(ids.value(i, -1).toInt());
                         editors << (advanced ? QStringLiteral("advanced ") : QStringLiteral("spreadsheet ")) +
                                        files.join(QLatin1Char(' '));
                         return true;
                       });
  QList<TToolWindowRequest> renames;
  RegisterToolWindow(QStringLiteral("FileRenameWizard"), [&renames](const TToolWindowRequest &ARequest) {
    renames << ARequest;
    return true;
  });
  Select({0, 1, 2, 3});
  View->Action(QStringLiteral("TEsmAction"))->trigger();
  Select({2, 3});
  View->Action(QStringLiteral("EditTagsAction"))->trigger();
  EXPECT_EQ(editors, (QStringList{"spreadsheet e0.mp3=11 e1.mp3=-1 e2.mp3=13", "advanced e2.mp3=13"}));
  // Only the stream selected: no tool opens.
  Select({3});
  View->Action(QStringLiteral("EditTagsAction"))->trigger();
  View->Action(QStringLiteral("RenameFilesAction"))->trigger();
  EXPECT_EQ(editors.size(), 2);
  EXPECT_TRUE(renames.isEmpty());
  Select({0, 2});
  View->Action(QStringLiteral("RenameFilesAction"))->trigger();
  ASSERT_EQ(renames.size(), 1);
  EXPECT_EQ(renames[0].Files, (QStringList{e0, e2}));
  EXPECT_EQ(renames[0].Argument.toList(), (QVariantList{11, 13}));
  RegisterToolWindow(QStringLiteral("FileRenameWizard"), {});
  RegisterToolWindow(QStringLiteral("TagEditor"), {});
  RegisterToolWindow(QStringLiteral("SpreadsheetTagger"), {});
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

  // Windows this build has not got: each says it is not available (the stream says it has no properties).
  QList<TToolWindowRequest> shown;
  RegisterToolWindow(QStringLiteral("FileProperties"), [&shown](const TToolWindowRequest &ARequest) {
    shown << ARequest;
    return true;
  });
  View->Tree()->setCurrentIndex(View->Model()->index(2, 0));
  View->Action(QStringLiteral("PropertiesAction"))->trigger();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].Files, QStringList{e2});
  RegisterToolWindow(QStringLiteral("FileProperties"), {});
  View->Action(QStringLiteral("PropertiesAction"))->trigger();
  View->Action(QStringLiteral("TagExaminerAction"))->trigger();
  View->Action(QStringLiteral("AnalyzeFilesAction"))->trigger();
  View->Tree()->setCurrentIndex(View->Model()->index(3, 0));
  View->Action(QStringLiteral("PropertiesAction"))->trigger();
  ASSERT_EQ(messages.size(), 4);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(messages[i].contains(QLatin1String("not available"), Qt::CaseInsensitive)) << messages[i].toStdString();
  EXPECT_EQ(messages[3], QStringLiteral("Properties for a stream cannot be displayed"));

  // Enqueue URL...: the stream answered goes to the end; a cancelled dialog or a refused command adds nothing.
  struct TCase { bool Allowed, Ok; int Count; };
  for (const TCase &c : {TCase{true, true, 5}, TCase{true, false, 5}, TCase{false, true, 5}}) {
    Allow = c.Allowed;
    int asked = 0;
    View->SetURLQuestion([&asked, c](QString &AAddress, QString &ATitle) {
      ++asked;
      AAddress = QStringLiteral("http://radio.example/second");
      ATitle = QStringLiteral("Second");
      return c.Ok;
    });
    View->Action(QStringLiteral("AddURLAction"))->trigger();
    EXPECT_EQ(asked, c.Allowed ? 1 : 0);
    EXPECT_EQ(Queue().EntryCount(), c.Count);
  }
  Allow = true;
  EXPECT_EQ(Queue().GetEntry(4)->Filename, QStringLiteral("http://radio.example/second"));
  EXPECT_EQ(RowTitles().last(), QStringLiteral("Second"));
  SetMessageInterceptor(nullptr);
}

TEST_P(NowPlayingView, PlaylistsMenuAddsTheSelectedFilesAndPlaysAPlaylist)
{
  const int e0 = AddTrack(FVolume, Music, u"e0.mp3"_qs);
  AddTrack(FVolume, Music, u"e1.mp3"_qs);
  const int e2 = AddTrack(FVolume, Music, u"e2.mp3"_qs);
  Fill(3);
  Make();
  const int list = Module->CreateNewPlaylist(u"Mine"_qs, {}, {}, -1);
  auto *playlists = View->PopupMenu()->findChild<QMenu *>(u"NowPlayingPlaylistsMenu"_qs);
  ASSERT_NE(playlists, nullptr);
  auto *add = playlists->findChild<QMenu *>(u"NowPlayingAddToPlaylistMenu"_qs);
  auto *play = playlists->findChild<QMenu *>(u"NowPlayingPlayPlaylistMenu"_qs);
  ASSERT_TRUE(add && play);
  const auto item = [list](QMenu *AMenu) -> QAction * {
    for (QAction *a : AMenu->actions())
      if (!a->isSeparator() && !a->menu() && a->data().toInt() == list)
        return a;
    return nullptr;
  };
  Select({2, 0});
  Q_EMIT playlists->aboutToShow();
  ASSERT_NE(item(add), nullptr);
  item(add)->trigger();
  EXPECT_EQ(Module->GetPlaylistItemCount(list), 2);
  EXPECT_EQ(Con().Scalar(u"SELECT Detail_ID FROM tblEntries WHERE Playlist_ID = ? AND Order_ID = 0"_qs, {list}).toInt(), e0);
  EXPECT_EQ(Con().Scalar(u"SELECT Detail_ID FROM tblEntries WHERE Playlist_ID = ? AND Order_ID = 1"_qs, {list}).toInt(), e2);
  // Played, the playlist replaces the queue.
  Q_EMIT playlists->aboutToShow();
  ASSERT_NE(item(play), nullptr);
  item(play)->trigger();
  EXPECT_EQ(Titles().size(), 2);
  EXPECT_EQ(TNowPlayingFrame::ActiveQueue(), View.get());
}

TEST_P(NowPlayingView, SelectionCheckBeforeCommandsOnTheSelection)
{
  struct TCase { int Count; QList<int> Rows; bool SelectAllTracks; int Answer; bool Result; int Asked; int Selected; };
  const TCase cases[] = {
      {0, {}, false, mrYes, false, 1, 0},  // an empty list: "No files available"
      {4, {2}, false, mrYes, true, 0, 1},  // a selection goes on as it is
      {4, {}, true, mrNo, true, 0, 4},     // the session selects all without a question
      {4, {}, false, mrYes, true, 1, 4},
      {4, {}, false, mrNo, false, 1, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.Count).arg(c.SelectAllTracks).arg(c.Answer).toStdString());
    Queue().Clear();
    Fill(c.Count);
    Make();
    Select(c.Rows);
    Session.SetSelectAllTracks(c.SelectAllTracks);
    int asked = 0;
    SetMessageInterceptor([&](const TMessageRequest &) {
      ++asked;
      return TMessageAnswer{c.Answer, false};
    });
    EXPECT_EQ(View->ConfirmSelection(), c.Result);
    SetMessageInterceptor(nullptr);
    EXPECT_EQ(asked, c.Asked);
    EXPECT_EQ(View->Tree()->selectionModel()->selectedRows().size(), c.Selected);
  }
  Session.SetSelectAllTracks(false);
}

TEST_P(NowPlayingView, ExportAndSummaryOfTheQueue)
{
  struct TNameCase { int Number; const char *Artist, *Title, *Name; };
  for (const TNameCase &c : {TNameCase{1, "A", "T", "1 - A - T"}, TNameCase{1, "", "T", "1 -  T"},
                             TNameCase{12, "A", "", "12 - A -"}, TNameCase{3, "", "", "3 - "}})
    EXPECT_EQ(TNowPlayingFrame::ExportDisplayName(c.Number, QLatin1String(c.Artist), QLatin1String(c.Title)),
              QLatin1String(c.Name));
  Session.SetAppLoaded(true);
  Make();
  EXPECT_EQ(View->SummaryCaption(), QStringLiteral("Play Queue (0 tracks, 00:00:00)"));
  Fill(4);
  Queue().GetEntry(2)->Artist.clear();
  Queue().GetEntry(3)->Length = 3600;
  View->Populate();
  EXPECT_EQ(View->SummaryCaption(), QStringLiteral("Play Queue (4 tracks, 01:03:00)"));
  // Rows 2 and 3 exported: numbered among the selected rows, an entry without artist leaves it out.
  Select({2, 3});
  const QString file = Data + QStringLiteral("/out.m3u");
  View->ExportSelection(file, 1, true, false);
  const QStringList lines = QString::fromUtf8(ReadAll(file)).split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts);
  EXPECT_EQ(lines, (QStringList{QStringLiteral("#EXTM3U"), QStringLiteral("#EXTINF:60,1 -  e2"), Music + QStringLiteral("/e2.mp3"),
                                QStringLiteral("#EXTINF:3600,2 - Artist - e3"), Music + QStringLiteral("/e3.mp3")}));
  Session.SetAppLoaded(false);
}

// A tag value shows in the row's tool tip as the text it is: markup in it (bold, a picture naming a file) is not
// read as rich text, as the tool tip would read it (Qt::mightBeRichText).
TEST_P(NowPlayingView, ToolTipsShowTagValuesAsText)
{
  Fill(1);
  const QString title = QStringLiteral("<b>Bold</b> & <img src=\"%1/e0.mp3\"> <i>x</i>").arg(Music);
  Queue().GetEntry(0)->Title = title;
  Queue().GetEntry(0)->Artist = QStringLiteral("Plain Artist");
  Make();
  for (int32_t id : {TNowPlayingModel::npcTitle, TNowPlayingModel::npcArtist}) {
    int column = -1;
    for (int c = 0; c < View->Model()->columnCount(); ++c)
      if (View->Model()->ColumnID(c) == id)
        column = c;
    ASSERT_GE(column, 0);
    const QModelIndex cell = View->Model()->index(0, column);
    const QString tip = cell.data(Qt::ToolTipRole).toString();
    SCOPED_TRACE(tip.toStdString());
    QTextDocument shown;
    if (Qt::mightBeRichText(tip))
      shown.setHtml(tip);
    else
      shown.setPlainText(tip);
    EXPECT_EQ(shown.toPlainText(), cell.data(Qt::DisplayRole).toString());
  }
}

TEST_P(NowPlayingView, RowsFollowTheDragAndTheQueueTakesTheOrderAtTheDrop)
{
  Fill(10);
  Queue().SetActiveIndex(4);
  Make();
  QAbstractItemModelTester tester(View->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  const QStringList start = Titles();
  const int titleColumn = 2; // "#", Artist, Title
  ASSERT_EQ(View->Model()->ColumnID(titleColumn), TNowPlayingModel::npcTitle);
  const auto selectedTitles = [&] {
    QStringList titles;
    for (const QModelIndex &i : View->Tree()->selectionModel()->selectedRows(titleColumn))
      titles << i.data().toString();
    titles.sort();
    return titles;
  };
  // Grabbed at row 4 of the block 3..5 and moved over row 2: the rows move at once, each showing its entry and
  // keeping its selection; the queue keeps its order until the drop.
  Select({3, 4, 5});
  View->BeginRowDrag(4);
  EXPECT_TRUE(Session.ActivePlaylistDragging());
  EXPECT_TRUE(View->DragRowsOver(2));
  const QStringList moved{"e0", "e3", "e4", "e5", "e1", "e2", "e6", "e7", "e8", "e9"};
  EXPECT_EQ(RowTitles(), moved);
  EXPECT_EQ(View->Model()->index(1, titleColumn).data().toString(), QStringLiteral("e3"));
  EXPECT_EQ(selectedTitles(), (QStringList{"e3", "e4", "e5"}));
  EXPECT_EQ(Titles(), start);
  // Where the block's bottom would leave the list it stays where it is.
  EXPECT_FALSE(View->DragRowsOver(9));
  EXPECT_EQ(RowTitles(), moved);
  View->EndRowDrag(true);
  EXPECT_FALSE(Session.ActivePlaylistDragging());
  EXPECT_EQ(Titles(), moved);
  EXPECT_EQ(RowTitles(), moved);
  EXPECT_EQ(Queue().ActiveEntry()->Title, QStringLiteral("e4"));

  // A drag that leaves the list and ends elsewhere changes nothing.
  View->BeginRowDrag(2);
  EXPECT_TRUE(View->DragRowsOver(6));
  EXPECT_NE(RowTitles(), moved);
  View->ReturnDraggedRows();
  EXPECT_EQ(RowTitles(), moved);
  EXPECT_TRUE(View->DragRowsOver(7));
  View->EndRowDrag(false);
  EXPECT_EQ(Titles(), moved);
  EXPECT_EQ(RowTitles(), moved);
  EXPECT_EQ(selectedTitles(), (QStringList{"e3", "e4", "e5"}));
}

TEST_P(NowPlayingView, RowsArePaintedByTheirState)
{
  TNowPlayingLook look;
  look.EvenRows = 0x0000FF;
  look.OddRows = 0x00FF00;
  struct TColourCase { bool Alt; int Row; TColor Colour; };
  for (const TColourCase &c : {TColourCase{false, 0, 0x0000FF}, TColourCase{false, 1, 0x0000FF},
                               TColourCase{true, 0, 0x00FF00}, TColourCase{true, 1, 0x0000FF}, TColourCase{true, 2, 0x00FF00}}) {
    look.AltRowColoring = c.Alt;
    EXPECT_EQ(look.RowColour(c.Row), c.Colour) << c.Alt << " " << c.Row;
  }
  // The pictures of the stored steps; any other value draws none.
  struct TPictureCase { int Stored, Picture; };
  for (const TPictureCase &c : {TPictureCase{0, 0}, TPictureCase{25, 1}, TPictureCase{127, 5}, TPictureCase{255, 10},
                                TPictureCase{30, -1}, TPictureCase{-1, -1}, TPictureCase{256, -1}})
    EXPECT_EQ(TNowPlayingDelegate::PictureOf(c.Stored), c.Picture) << c.Stored;

  // On screen: the alternating colours from the settings, the active entry in the painter's own background.
  Fill(4);
  Queue().SetActiveIndex(1);
  Queue().GetEntry(2)->Rating = 30;
  Queue().GetEntry(3)->Rating = 255;
  Session.SetUseAltRowColoring(true);
  TResourceDataModule resources;
  TResourceDataModule::SetInstance(&resources);
  Make();
  View->resize(700, 300);
  View->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(View.get()));
  const auto *delegate = dynamic_cast<const TNowPlayingDelegate *>(View->Tree()->itemDelegate());
  ASSERT_NE(delegate, nullptr);
  ASSERT_NE(delegate->Look().EvenRows, delegate->Look().OddRows);
  View->Tree()->setCurrentIndex(QModelIndex());
  const QImage shot = View->Tree()->viewport()->grab().toImage();
  const auto pixel = [&](int ARow) {
    const QRect r = View->Tree()->visualRect(View->Model()->index(ARow, 0));
    return shot.pixelColor(r.right() - 3, r.center().y());
  };
  EXPECT_EQ(pixel(0), ToQColor(delegate->Look().OddRows));
  EXPECT_EQ(pixel(2), ToQColor(delegate->Look().OddRows));
  EXPECT_EQ(pixel(3), ToQColor(delegate->Look().EvenRows));
  EXPECT_NE(pixel(1), ToQColor(delegate->Look().EvenRows));
  EXPECT_NE(pixel(1), ToQColor(delegate->Look().OddRows));
  // Five stars for 255; a value that is no step draws no picture.
  const auto ratingPixels = [&](int ARow, const QColor &ABackground) {
    const QRect r = View->Tree()->visualRect(View->Model()->index(ARow, 3)); // "#", Artist, Title, Rating
    int other = 0;
    for (int x = r.left() + 2; x < r.left() + 82 && x <= r.right(); ++x)
      for (int y = r.top() + 1; y < r.top() + 17 && y <= r.bottom(); ++y)
        other += shot.pixelColor(x, y) != ABackground;
    return other;
  };
  ASSERT_EQ(View->Model()->ColumnID(3), TNowPlayingModel::npcRating);
  EXPECT_GT(ratingPixels(3, ToQColor(delegate->Look().EvenRows)), 100);
  EXPECT_EQ(ratingPixels(2, ToQColor(delegate->Look().OddRows)), 0);
  TResourceDataModule::SetInstance(nullptr);
  Session.SetUseAltRowColoring(false);
}

TEST_P(NowPlayingView, TracksDroppedFromTheTrackListGoWhereThePointerIs)
{
  // Two library tracks dragged from the track list; by the time they land another track is selected there.
  TTrackDrag drag;
  drag.Source = QLatin1String(kTrackListDragSource);
  drag.Tracks = {DraggedLibraryTrack(QStringLiteral("t1.mp3")), DraggedLibraryTrack(QStringLiteral("t2.mp3"))};
  SelectOtherTrack(QStringLiteral("selected.mp3"));
  struct TCase { int Position; QStringList Files; };
  for (const TCase &c : {TCase{2, {"e0.mp3", "e1.mp3", "t1.mp3", "t2.mp3", "e2.mp3", "e3.mp3"}},
                         TCase{3, {"e0.mp3", "e1.mp3", "e2.mp3", "t1.mp3", "t2.mp3", "e3.mp3"}},
                         TCase{-1, {"e0.mp3", "e1.mp3", "e2.mp3", "e3.mp3", "t1.mp3", "t2.mp3"}}}) {
    SCOPED_TRACE(c.Position);
    Queue().Clear();
    Fill(4);
    Queue().SetActiveIndex(2);
    Make();
    View->DropTracks(drag, c.Position);
    EXPECT_EQ(Files(), c.Files);
    EXPECT_EQ(Queue().ActiveEntry()->Title, QStringLiteral("e2"));
    EXPECT_EQ(View->Model()->rowCount(), Queue().EntryCount());
    EXPECT_GE(Queue().GetEntry(c.Position < 0 ? 4 : c.Position)->DatabaseID, 0);
  }
  Module->SetTrackSelection(nullptr);
}

// What a drop onto the list adds, read from the drop's data alone: the track list's tracks with the records
// the list showed (their titles, not the files' tags), the same tracks from another process by their files, files
// of a file manager by their files; data with neither adds nothing. The track list's selection is never read.
TEST_P(NowPlayingView, ADropAddsWhatItsDataCarries)
{
  TTrackDrag drag;
  drag.Source = QLatin1String(kTrackListDragSource);
  drag.Tracks = {DraggedLibraryTrack(QStringLiteral("d1.mp3"), QStringLiteral("Listed d1.mp3")),
                 DraggedLibraryTrack(QStringLiteral("d2.mp3"), QStringLiteral("Listed d2.mp3"))};
  SelectOtherTrack(QStringLiteral("selected.mp3"));
  const auto restore = qScopeGuard([this] { Module->SetTrackSelection(nullptr); });
  const QStringList files = {drag.Tracks[0].Filename, drag.Tracks[1].Filename};

  const auto own = [&] { return std::make_unique<TTrackMimeData>(drag, files); };
  const auto bytesOnly = [&] {
    auto data = std::make_unique<QMimeData>();
    const std::unique_ptr<TTrackMimeData> made = own();
    for (const QString &format : made->formats())
      data->setData(format, made->data(format));
    return data;
  };
  const auto filesOnly = [&] {
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(files[0]), QUrl::fromLocalFile(files[1])});
    return data;
  };
  const auto albums = [] {
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("application/x-tavrin-album-ids"), "3,4");
    return data;
  };
  struct TCase
  {
    const char *Name;
    std::function<std::unique_ptr<QMimeData>()> Data;
    QStringList Files, Titles;
  };
  const TCase cases[] = {
      {"the track list's tracks", own, {"d1.mp3", "d2.mp3"}, {"Listed d1.mp3", "Listed d2.mp3"}},
      {"the same from another process", bytesOnly, {"d1.mp3", "d2.mp3"}, {}},
      {"files of a file manager", filesOnly, {"d1.mp3", "d2.mp3"}, {}},
      {"album ids", albums, {}, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Queue().Clear();
    Fill(2);
    Make();
    const std::unique_ptr<QMimeData> data = c.Data();
    View->DropData(*data, -1, -1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !View->FolderScanRunning(); }));
    EXPECT_EQ(Files().mid(2), c.Files);
    if (!c.Titles.isEmpty()) {
      EXPECT_EQ(Titles().mid(2), c.Titles);
    }
    EXPECT_EQ(View->Model()->rowCount(), Queue().EntryCount());
  }
}

TEST_P(NowPlayingView, DroppedFoldersAreWalkedInAWorkerThatCanBeStopped)
{
  QDir().mkpath(Music + QStringLiteral("/big/sub"));
  for (int i = 0; i < 130; ++i)
    WriteAll(Music + QStringLiteral("/big/%1/t%2.mp3").arg(i % 2 ? QStringLiteral("sub") : QString()).arg(i, 3, 10, QLatin1Char('0')), "x");
  WriteAll(Music + QStringLiteral("/single.mp3"), "x");
  Fill(2);
  Make();
  const QUrl big = QUrl::fromLocalFile(Music + QStringLiteral("/big"));

  // The drop returns at once: the bar shows the walk, the folder's files wait for its end, a file dropped
  // meanwhile goes in at once.
  View->DropUrls({big}, 1);
  EXPECT_TRUE(View->FolderScanRunning());
  EXPECT_TRUE(View->FolderScanBar()->isVisibleTo(View.get()));
  View->DropUrls({QUrl::fromLocalFile(Music + QStringLiteral("/single.mp3"))}, -1);
  EXPECT_EQ(Queue().EntryCount(), 3);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !View->FolderScanRunning(); }));
  EXPECT_FALSE(View->FolderScanBar()->isVisibleTo(View.get()));
  ASSERT_EQ(Queue().EntryCount(), 133);
  // In walk order at the drop's row, the rest after them.
  EXPECT_EQ(Files().mid(0, 3), (QStringList{"e0.mp3", "t001.mp3", "t003.mp3"}));
  EXPECT_EQ(Files().mid(131), (QStringList{"e1.mp3", "single.mp3"}));
  EXPECT_EQ(View->FolderScanLabel()->text(), QStringLiteral("Looking for audio files... 129 found"));
  EXPECT_EQ(View->Model()->rowCount(), 133);

  // Stopped, the walk adds nothing.
  View->DropUrls({big}, -1);
  EXPECT_TRUE(View->FolderScanRunning());
  QTest::mouseClick(View->FolderScanBar()->findChild<QPushButton *>(QStringLiteral("FolderScanCancelButton")), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !View->FolderScanRunning(); }));
  EXPECT_EQ(Queue().EntryCount(), 133);
  // A second walk waits for the first: a folder dropped meanwhile is refused.
  View->DropUrls({big}, -1);
  View->DropUrls({QUrl::fromLocalFile(Music + QStringLiteral("/big/sub"))}, -1);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !View->FolderScanRunning(); }));
  EXPECT_EQ(Queue().EntryCount(), 263);
  // A view closed during a walk stops it.
  View->DropUrls({big}, -1);
  View.reset();
}

TEST_P(NowPlayingView, ColumnChooserEditsTheColumnsFile)
{
  Fill(2);
  Session.SetDetailedLogging(true);
  Make();
  Session.SetDetailedLogging(false);
  // The header's building, logged step by step (the file did not exist yet) and written to the log file.
  QStringList steps;
  for (const QString &line : View->ColumnLog())
    steps << line.mid(line.indexOf(QLatin1Char(']')) + 1);
  ASSERT_GE(steps.size(), 9);
  steps = steps.mid(steps.size() - 9);
  EXPECT_EQ(steps, (QStringList{"InitializeColumns::", "Before BuildColumns", "::BuildColumns", "File does not exist",
                                "BuildColumns::", "After BuildColumns", "Before PrepareColumns", "After PrepareColumns",
                                "::InitializeColumns"}));
  EXPECT_TRUE(View->ColumnLog().front().startsWith(QLatin1Char('[')));
  EXPECT_EQ(QString::fromUtf8(ReadAll(GetLogFolder() + QStringLiteral("apcolumnlog.txt"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
            View->ColumnLog());

  Allow = false;
  View->ChangeColumns();
  EXPECT_EQ(View->ColumnChooser(), nullptr);
  Allow = true;
  View->ChangeColumns();
  TSelectAPColumnsForm *form = View->ColumnChooser();
  ASSERT_NE(form, nullptr);
  TColumnChooserTree *tree = form->Tree();
  ASSERT_EQ(tree->ItemCount(), 13);
  const auto select = [&](int ARow) {
    tree->selectionModel()->select(tree->model()->index(ARow, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree->setCurrentIndex(tree->model()->index(ARow, 1));
  };
  // The width of the rating picture is not edited; nothing selected, nothing is.
  struct TWidthCase { int Row; bool Enabled; int Width; };
  for (const TWidthCase &c : {TWidthCase{2, false, 80}, TWidthCase{0, true, 136}, TWidthCase{-1, false, -1}}) {
    if (c.Row < 0)
      tree->clearSelection();
    else
      select(c.Row);
    EXPECT_EQ(form->WidthEdit()->isEnabled(), c.Enabled) << c.Row;
    EXPECT_EQ(form->UpAction()->isEnabled(), c.Row > 0) << c.Row;
    if (c.Width >= 0) {
      EXPECT_EQ(form->WidthEdit()->value(), c.Width);
    }
  }
  // Artist widened and moved below Title, Title unticked; typing "ge" finds Genre by its name.
  select(0);
  form->WidthEdit()->setValue(150);
  form->DownAction()->trigger();
  tree->Model()->setData(tree->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  tree->setFocus();
  QTest::keyClicks(tree, QStringLiteral("ge"));
  EXPECT_EQ(tree->Item(tree->currentIndex().row()).Name, QStringLiteral("Genre"));
  form->accept();
  const QString file = Data + QStringLiteral("/apcolumns.xml");
  EXPECT_EQ(XmllintErrors(file), QString());
  TActivePlaylistColumnManager saved;
  saved.LoadFromFile(file);
  ASSERT_EQ(saved.Count(), 13);
  EXPECT_EQ(saved.Columns()[0].id, 1);
  EXPECT_FALSE(saved.Columns()[0].visible);
  EXPECT_EQ(saved.Columns()[1].id, 0);
  EXPECT_EQ(saved.Columns()[1].width, 150);
  // The header follows at once.
  EXPECT_EQ(View->Model()->ColumnID(1), TNowPlayingModel::npcTitle);
  EXPECT_TRUE(View->Tree()->header()->isSectionHidden(1));
  EXPECT_EQ(View->Tree()->header()->sectionSize(2), 150);
}

class NowPlayingDrops : public NowPlayingView
{
protected:
  // The queue e0..e4 with e2 playing, shown.
  void ShowFiveWithTheThirdPlaying()
  {
    Queue().Clear();
    Fill(5);
    Queue().SetActiveIndex(2);
    Make();
    View->resize(700, 400);
    View->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(View.get()));
  }
};

// Where the pointer is over the list: the upper part, the middle or the lower part of a row, or below the rows.
enum TPointerAt { paUpper, paMiddle, paLower, paBelow };

// Drags AData over the list to ARow as Qt hands a drag to it (enter, move, drop); answers whether the list took
// the drag; a drop happens only then.
bool DragOnto(TNowPlayingFrame &AView, const QMimeData &AData, int ARow, TPointerAt AAt)
{
  QTreeView *tree = AView.Tree();
  QPoint at;
  if (AAt == paBelow) {
    const QRect last = tree->visualRect(AView.Model()->index(AView.Model()->rowCount() - 1, 1));
    at = QPoint(last.center().x(), last.bottom() + 20);
  } else {
    const QRect rect = tree->visualRect(AView.Model()->index(ARow, 1));
    at = QPoint(rect.center().x(), AAt == paUpper ? rect.top() + 1 : AAt == paLower ? rect.bottom() - 1 : rect.center().y());
  }
  QDragEnterEvent enter(at, Qt::CopyAction, &AData, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tree->viewport(), &enter);
  if (!enter.isAccepted())
    return false;
  QDragMoveEvent move(at, Qt::CopyAction, &AData, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tree->viewport(), &move);
  if (!move.isAccepted())
    return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &AData, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tree->viewport(), &drop);
  return drop.isAccepted();
}

// The music explorer as the browser frame answers for it while it drags a node: whether the node is a root, and
// its enqueue, which appends the node's tracks and tells the queue's view to rebuild its rows.
class TDraggingExplorer : public TActiveViewQueries
{
public:
  explicit TDraggingExplorer(std::function<void()> AEnqueue) : FEnqueue(std::move(AEnqueue)) {}
  bool HasActiveView() const override { return true; }
  bool BrowserFrameActive() const override { return true; }
  bool MusicLibraryDragNodeIsRoot() const override { return Root; }
  void EnqueueAndPlayDragNodeML() const override { FEnqueue(); }
  bool Root = false;

private:
  std::function<void()> FEnqueue;
};

// The drops from the program's views as the list meets them, each onto a queue e0..e4 with e2 playing: tracks of
// the track list on or below row 2 after it, above it before it; albums at the row, several in their order; the
// album browser's albums as every track its track list shows (l1..l3, l2 selected), at the row; a music-explorer
// node's tracks through the explorer's enqueue at the end wherever it is dropped (not the files the drag also
// carries), its root refused; a station, a playlist and a smart playlist (only its tracks) of the playlists view
// below the rows; refused while the toolbar is customised, with dragging off and while the device view shows. The
// playing entry stays the playing one.
TEST_P(NowPlayingDrops, DropsFromTheOtherViewsGoWhereTheyWereDropped)
{
  const int a = AddAlbumTracks(Music, QStringLiteral("a"), 2), b = AddAlbumTracks(Music, QStringLiteral("b"), 3);
  const QStringList bIds = Column(QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id = ? ORDER BY current_track"), {b});
  const int playlist = AddPlaylistOf({bIds[2], bIds[0]});
  const int station = Module->CreateNewWebradio(QStringLiteral("https://radio.example/s"), QStringLiteral("Station"), -1);
  const QString smart = Data + QStringLiteral("/Mix.xml");
  Con().Execute(QStringLiteral("UPDATE tblDetail SET artist = ? WHERE album_id = ?"), {QStringLiteral("O'Brien"), a});
  WriteArtistSmartPlaylist(smart, "O&apos;Brien");
  TTrackDrag drag;
  drag.Source = QLatin1String(kTrackListDragSource);
  drag.Tracks = {DraggedLibraryTrack(QStringLiteral("t1.mp3"))};
  // What the active track list shows beside the album browser.
  for (const char *name : {"l1.mp3", "l2.mp3", "l3.mp3"}) {
    TTrackSelectionNode row;
    row.Track = *DraggedLibraryTrack(QLatin1String(name)).Record;
    OtherSelection.All.push_back(row);
  }
  OtherSelection.Selected = {OtherSelection.All[1]};
  Module->SetTrackSelection(&OtherSelection);
  const auto restore = qScopeGuard([this] { Module->SetTrackSelection(nullptr); });

  const auto tracks = [&] { return std::unique_ptr<QMimeData>(new TTrackMimeData(drag, {drag.Tracks[0].Filename})); };
  const auto albums = [](QList<int> AIDs) {
    return [AIDs] {
      QStringList ids;
      for (int id : AIDs)
        ids << QString::number(id);
      auto data = std::make_unique<QMimeData>();
      data->setData(QLatin1String(kAlbumIDsMimeType), ids.join(QLatin1Char(',')).toLatin1());
      return data;
    };
  };
  const auto node = [] {
    auto data = std::make_unique<QMimeData>();
    data->setData(QLatin1String(kPlaylistNodeMimeType), "node");
    return data;
  };
  // The explorer's node of album a, the files of a track list beside it.
  const auto explorerNode = [&] {
    auto data = std::make_unique<QMimeData>();
    data->setData(QLatin1String(kExplorerNodeMimeType), "7;4;" + QByteArray::number(a));
    data->setUrls({QUrl::fromLocalFile(drag.Tracks[0].Filename)});
    return data;
  };
  auto explorerQueries = std::make_unique<TDraggingExplorer>([&] {
    Module->EnqueueAlbumToActivePlaylist(a, -1);
    View->OnTavrinEvent(plRefreshNowPlayingUI, -1, nullptr);
  });
  TDraggingExplorer &explorer = *explorerQueries;
  SetActiveViewQueries(std::move(explorerQueries));
  const auto forgetExplorer = qScopeGuard([] { SetActiveViewQueries(nullptr); });
  enum TFlag { fNone, fRadio, fPlaylist, fSmart, fAlbumBrowser, fExplorer, fExplorerRoot, fCustomizing, fNoDragging,
               fDeviceView };
  struct TCase
  {
    const char *Name;
    std::function<std::unique_ptr<QMimeData>()> Data;
    TFlag Flag;
    int Row;
    TPointerAt At;
    bool Taken;
    QStringList Files;
  };
  const TCase cases[] = {
      {"tracks on row 2", tracks, fNone, 2, paMiddle, true, {"e0.mp3", "e1.mp3", "e2.mp3", "t1.mp3", "e3.mp3", "e4.mp3"}},
      {"tracks below row 2", tracks, fNone, 2, paLower, true, {"e0.mp3", "e1.mp3", "e2.mp3", "t1.mp3", "e3.mp3", "e4.mp3"}},
      {"tracks above row 2", tracks, fNone, 2, paUpper, true, {"e0.mp3", "e1.mp3", "t1.mp3", "e2.mp3", "e3.mp3", "e4.mp3"}},
      {"an album on row 2", albums({a}), fNone, 2, paMiddle, true, {"e0.mp3", "e1.mp3", "a1.mp3", "a2.mp3", "e2.mp3", "e3.mp3", "e4.mp3"}},
      {"albums in their order", albums({b, a}), fNone, 1, paLower, true,
       {"e0.mp3", "b1.mp3", "b2.mp3", "b3.mp3", "a1.mp3", "a2.mp3", "e1.mp3", "e2.mp3", "e3.mp3", "e4.mp3"}},
      {"the album browser's album on row 2", albums({b}), fAlbumBrowser, 2, paLower, true,
       {"e0.mp3", "e1.mp3", "l1.mp3", "l2.mp3", "l3.mp3", "e2.mp3", "e3.mp3", "e4.mp3"}},
      {"the album browser's albums below the rows", albums({b, a}), fAlbumBrowser, -1, paBelow, true,
       {"e0.mp3", "e1.mp3", "e2.mp3", "e3.mp3", "e4.mp3", "l1.mp3", "l2.mp3", "l3.mp3"}},
      {"an explorer node on row 2", explorerNode, fExplorer, 2, paMiddle, true, {"e0.mp3", "e1.mp3", "e2.mp3", "e3.mp3", "e4.mp3", "a1.mp3", "a2.mp3"}},
      {"an explorer node below the rows", explorerNode, fExplorer, -1, paBelow, true, {"e0.mp3", "e1.mp3", "e2.mp3", "e3.mp3", "e4.mp3", "a1.mp3", "a2.mp3"}},
      {"an explorer root", explorerNode, fExplorerRoot, 2, paMiddle, false, {"e0.mp3", "e1.mp3", "e2.mp3", "e3.mp3", "e4.mp3"}},
      {"a station", node, fRadio, -1, paBelow, true, {"e0.mp3", "e1.mp3", "e2.mp3", "e3.mp3", "e4.mp3", "s"}},
      {"a playlist", node, fPlaylist, -1, paBelow, true, {"e0.mp3", "e1.mp3", "e2.mp3", "e3.mp3", "e4.mp3", "b3.mp3", "b1.mp3"}},
      {"a smart playlist", node, fSmart, -1, paBelow, true, {"e0.mp3", "e1.mp3", "e2.mp3", "e3.mp3", "e4.mp3", "a1.mp3", "a2.mp3"}},
      {"a node no longer dragged", node, fNone, -1, paBelow, false, {"e0.mp3", "e1.mp3", "e2.mp3", "e3.mp3", "e4.mp3"}},
      {"while customising the toolbar", albums({a}), fCustomizing, 2, paMiddle, false, {"e0.mp3", "e1.mp3", "e2.mp3", "e3.mp3", "e4.mp3"}},
      {"with dragging off", tracks, fNoDragging, 2, paMiddle, false, {"e0.mp3", "e1.mp3", "e2.mp3", "e3.mp3", "e4.mp3"}},
      {"while the device view shows", albums({a}), fDeviceView, 2, paMiddle, false, {"e0.mp3", "e1.mp3", "e2.mp3", "e3.mp3", "e4.mp3"}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_FATAL_FAILURE(ShowFiveWithTheThirdPlaying());
    // As the playlists view sets them while it drags a node.
    Session.SetPlaylistBrowserWebradioDragging(c.Flag == fRadio);
    Session.SetPlaylistBrowserPlaylistDragging(c.Flag == fPlaylist);
    Session.SetPlaylistBrowserSmartPlaylistDragging(c.Flag == fSmart);
    Session.SetDraggingPlaylistID(c.Flag == fRadio ? station : playlist);
    Session.SetSmartDraggingPlaylistFilename(smart);
    Session.SetAlbumBrowserDragging(c.Flag == fAlbumBrowser);
    Session.SetMusicLibraryDragging(c.Flag == fExplorer || c.Flag == fExplorerRoot);
    explorer.Root = c.Flag == fExplorerRoot;
    Session.SetCustomizingToolbar(c.Flag == fCustomizing);
    Session.SetMusicExplorerView(c.Flag == fDeviceView ? mevIPod : mevDatabase);
    View->SetDraggingAllowed(c.Flag != fNoDragging);
    const std::unique_ptr<QMimeData> data = c.Data();
    EXPECT_EQ(DragOnto(*View, *data, c.Row, c.At), c.Taken);
    QStringList files = Files();
    if (c.Flag == fSmart)
      std::sort(files.begin() + 5, files.end());
    EXPECT_EQ(files, c.Files);
    EXPECT_EQ(View->Model()->rowCount(), Queue().EntryCount());
    ASSERT_NE(Queue().ActiveEntry(), nullptr);
    EXPECT_EQ(Queue().ActiveEntry()->Title, QStringLiteral("e2"));
  }
  Session.SetCustomizingToolbar(false);
  Session.SetAlbumBrowserDragging(false);
  Session.SetMusicLibraryDragging(false);
  Session.SetMusicExplorerView(mevDatabase);
}

// The album details' tracks: the queue names the row under the pointer (no + 1 below its middle, -1 below the
// rows) and the album details answer with their selected tracks after it, as the stand-in here does.
struct TAlbumDetailsAnswer : ITavrinEventListener
{
  explicit TAlbumDetailsAnswer(std::function<void(int)> AAnswer) : Answer(std::move(AAnswer))
  {
    BrowserEventManager().RegisterListener(this);
  }
  ~TAlbumDetailsAnswer() override { BrowserEventManager().UnregisterListener(ListenerUniqueID()); }
  QString ListenerUniqueID() const override { return QStringLiteral("AlbumDetailsAnswer"); }
  void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &AValue, QObject *) override
  {
    if (AEvent == albdetDropFiles) {
      Told << AValue.toInt();
      Answer(AValue.toInt());
    }
  }
  std::function<void(int)> Answer;
  QList<int> Told;
};

TEST_P(NowPlayingDrops, TheAlbumDetailsAreToldTheRowTheirTracksWereDroppedOn)
{
  const TDraggedTrack detail = DraggedLibraryTrack(QStringLiteral("d1.mp3"));
  TTrackDrag drag;
  drag.Source = QStringLiteral("VSTAlbumDetails");
  drag.Tracks = {detail};
  TAlbumDetailsAnswer details([&](int AAfter) { Module->InsertItemsAfterItemByIDLIst({detail.DetailID}, AAfter, -1); });
  struct TCase { int Row; TPointerAt At; int Told; QStringList Files; };
  for (const TCase &c : {TCase{2, paLower, 2, {"e0.mp3", "e1.mp3", "e2.mp3", "d1.mp3", "e3.mp3", "e4.mp3"}},
                         TCase{1, paUpper, 1, {"e0.mp3", "e1.mp3", "d1.mp3", "e2.mp3", "e3.mp3", "e4.mp3"}},
                         TCase{-1, paBelow, -1, {"e0.mp3", "e1.mp3", "e2.mp3", "d1.mp3", "e3.mp3", "e4.mp3"}}}) {
    SCOPED_TRACE(c.Row);
    ASSERT_NO_FATAL_FAILURE(ShowFiveWithTheThirdPlaying());
    details.Told.clear();
    Session.SetDraggingAlbumDetails(true);
    TTrackMimeData data(drag, {detail.Filename});
    EXPECT_TRUE(DragOnto(*View, data, c.Row, c.At));
    Session.SetDraggingAlbumDetails(false);
    EXPECT_EQ(details.Told, QList<int>{c.Told});
    EXPECT_EQ(Files(), c.Files);
    EXPECT_EQ(View->Model()->rowCount(), Queue().EntryCount());
    EXPECT_EQ(Queue().ActiveEntry()->Title, QStringLiteral("e2"));
  }
}

// The active track list's selection dropped from another list of the album, custom, search or playlist view:
// below the rows appended, on a row inserted after it; from another view nothing.
class TFakeActiveView : public TActiveViewQueries
{
public:
  explicit TFakeActiveView(TBrowserSubViews AView) : FView(AView) {}
  bool HasActiveView() const override { return true; }
  bool BrowserFrameActive() const override { return true; }
  TBrowserSubViews ActiveSubView() const override { return FView; }

private:
  TBrowserSubViews FView;
};

class TRecordingDropListener : public IDropListener
{
public:
  void DisplayDropIndexDebug(int AIndex) override { Told << AIndex; }
  void PendingRepaint() override { ++Repaints; }
  QList<int> Told;
  int Repaints = 0;
};

TEST_P(NowPlayingDrops, AnotherListsSelectionAndWhatTheListenerIsTold)
{
  SelectOtherTrack(QStringLiteral("selected.mp3"));
  const auto restore = qScopeGuard([this] {
    Module->SetTrackSelection(nullptr);
    SetActiveViewQueries(nullptr);
  });
  QTreeView other;
  QMimeData nothingOfOurs;
  nothingOfOurs.setText(QStringLiteral("x"));
  struct TCase { TBrowserSubViews View; TQueueDropMode Mode; int Row; QStringList Files; int Dropped; };
  for (const TCase &c : {TCase{bsvAlbumBrowser, TQueueDropMode::Nowhere, -1, {"e0.mp3", "e1.mp3", "e2.mp3", "selected.mp3"}, -1},
                         TCase{bsvPlaylistBrowser, TQueueDropMode::On, 0, {"e0.mp3", "selected.mp3", "e1.mp3", "e2.mp3"}, 0},
                         TCase{bsvArtistBrowser, TQueueDropMode::On, 0, {"e0.mp3", "e1.mp3", "e2.mp3"}, 0}}) {
    SCOPED_TRACE(int(c.View));
    Queue().Clear();
    Fill(3);
    Queue().SetActiveIndex(1);
    Make();
    SetActiveViewQueries(std::make_unique<TFakeActiveView>(c.View));
    View->Drop(nothingOfOurs, c.Mode, c.Row, &other);
    EXPECT_EQ(Files(), c.Files);
    EXPECT_EQ(View->DroppedIndex(), c.Dropped);
    EXPECT_EQ(Queue().ActiveEntry()->Title, QStringLiteral("e1"));
  }

  // Moving its own rows, the list tells the row under the pointer; at the drop, and for a drop of nothing it
  // knows, a repaint 200 ms later.
  TRecordingDropListener listener;
  View->SetListener(&listener);
  Select({1});
  EXPECT_EQ(View->LastSelectedIndex(), 1);
  View->BeginRowDrag(1);
  View->DragRowsOver(0);
  View->DragRowsOver(2);
  View->EndRowDrag(true);
  EXPECT_EQ(listener.Told, (QList<int>{0, 2}));
  EXPECT_EQ(listener.Repaints, 1);
  View->Drop(nothingOfOurs, TQueueDropMode::On, 0, nullptr);
  EXPECT_EQ(listener.Repaints, 2);
  View->SetListener(nullptr);
  View->PendingRepaint();
  EXPECT_TRUE(View->RepaintPending());
  EXPECT_TRUE(QTest::qWaitFor([this] { return !View->RepaintPending(); }, 1000));
}

INSTANTIATE_TEST_SUITE_P(Engines, NowPlayingView, ::testing::Values(TTestEngine::Sqlite), EngineName);

// The drops from the other views on both engines.
INSTANTIATE_TEST_SUITE_P(Engines, NowPlayingDrops, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin
