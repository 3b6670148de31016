// The frame's track-list commands: each command of the action list reaches the list the session's view state
// names (the play queue, the file browser, the iPod list, the album details, the cover flow or the main list), the
// lists' status follows a changed selection, columns and sorting pass the party-mode guard, and the profile of each
// kind of list enables them.

#include "BrowserFrameFixture.h"

#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "shell/commands/PartyModePasswordFormTesting.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// The main track list, logging into the views' log as "Main".
class TrackListCommandsMain : public ITrackListCommands
{
public:
  explicit TrackListCommandsMain(TFakeViewLog &ALog) : FLog(ALog) {}
  // The main list is never empty here, so ListHasItems in the log steers the fake views alone,
  // above all the play queue.
  bool HasItems() const override { return true; }
  bool SelectAll() override { return Logged("SelectAll"); }
  bool SelectNone() override { return Logged("SelectNone"); }
  bool SelectInvert() override { return Logged("SelectInvert"); }
  bool SelectUnavailable() override { return Logged("SelectUnavailable"); }
  void MoveUp() override { Logged("MoveUp"); }
  void MoveDown() override { Logged("MoveDown"); }
  void AutoFitColumns() override
  {
    // The cursor is looked at while the command runs. The added word "waiting" thus proves that
    // the hourglass was set before the columns are fitted, which could not be seen after the
    // trigger returns.
    Logged(QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor
               ? "AutoFitColumns waiting"
               : "AutoFitColumns");
  }
  void ConfigureColumns(std::function<void(const QString &)> AStore) override
  {
    Logged("ConfigureColumns");
    if (AStore && !FLog.ChosenTemplate.isEmpty())
      AStore(FLog.ChosenTemplate);
  }
  // True makes the list count as a playlist, whose order must not be changed by sorting.
  bool InPlaylistMode() const override { return PlaylistMode; }
  void ChangeSorting(std::function<void(bool)> ADone) override
  {
    Logged("ChangeSorting");
    // Calls back at once with the answer of the sorting window, so a ResortView that follows from
    // OK is logged after ChangeSorting.
    ADone(FLog.SortingOk);
  }
  void ResortView() override { Logged("ResortView"); }
  bool PlaylistMode = false;

private:
  bool Logged(const char *ACall)
  {
    // Uses the same form as the entries of the views, so one filter and one comparison serve both.
    FLog.Calls << QStringLiteral("Main:") + QString::fromLatin1(ACall);
    return FLog.SelectionAnswer;
  }
  TFakeViewLog &FLog;
};

// Adds a recorder for the main track list to the fake views. The list a command should reach
// depends on the session's active control, explorer view and track-list mode; the tests set these
// and then compare which name appears in the log.
class BrowserFrameTrackListCommandsTest : public BrowserFrameTest
{
protected:
  void SetUp() override
  {
    BrowserFrameTest::SetUp();
    // Shared, because the frame is handed a share too while the fixture keeps its own beyond the
    // end of the frame.
    MainCommands = std::make_shared<TrackListCommandsMain>(Log);
    Main = MainCommands.get();
  }
  // The frame, running the recorder's commands for the main track list.
  TTavrinBrowserViewFrame &MakeWithMain()
  {
    TTavrinBrowserViewFrame &frame = Make();
    // Given once the frame exists; until then the commands for the main list have no recorder to
    // reach.
    frame.SetMainTrackListCommands(MainCommands);
    return frame;
  }
  void TearDown() override
  {
    // A hook set by a test may refer to that test's local variables, so it must not stay behind.
    SetPartyModePasswordExecHook({});
    TTavrinSession &s = *TTavrinSession::GetInstance();
    // The session is a single shared object. Focus, views and party mode would otherwise carry
    // over from the test that changed them.
    s.SetActiveControlName(QString());
    s.SetMusicExplorerView(mevDatabase);
    s.SetTracklistViewMode(tvmDetails);
    s.SetPartyModeActive(false);
    BrowserFrameTest::TearDown();
  }
  // The calls the track-list commands made (events of one kind kept apart: whether the status went out).
  QStringList CommandCalls() const
  {
    QStringList calls;
    // Leaves out events and creations, then keeps everything from the main list and, from the
    // views, the calls whose names start like a track-list command. "Now Playing:SelectAll" stays
    // and "MIB:ShowView" goes. A new command with another beginning has to be added to the
    // pattern, or a view's call of it would go unnoticed.
    for (const QString &c : Log.Calls)
      if (!c.contains(QLatin1String(":event ")) && !c.contains(QLatin1String(":Create(")) &&
          (c.startsWith(QLatin1String("Main:")) || c.contains(QRegularExpression(QStringLiteral(
                                                       ":(Select|Move|AutoFit|Configure|ChangeSorting|ResortView)")))))
        calls << c;
    return calls;
  }
  bool Casted(const char *AEvent) const
  {
    // One view that hears the events stands for all listeners. The entry is compared as a whole,
    // so an event with a value other than -1 does not count.
    return Log.Calls.contains(QStringLiteral("DatabaseBrowserFileList:event %1 -1").arg(QLatin1String(AEvent)));
  }
  std::shared_ptr<TrackListCommandsMain> MainCommands;
  TrackListCommandsMain *Main = nullptr;
};

TEST_F(BrowserFrameTrackListCommandsTest, SelectionCommandsReachTheListThatApplies)
{
  // Control, Explorer, Mode and QueueHasFiles describe the state before the command; Call is the
  // single entry expected after it.
  struct Case
  {
    const char *Name;
    const char *Control;
    TMusicExplorerView Explorer;
    TTracklistViewMode Mode;
    bool QueueHasFiles;
    const char *Action;
    const char *Call;
    bool Status; // dvgTracklistUpdateStatus goes out
  };
  // A play queue that has the focus and holds files takes the command. Without it the file browser
  // or the iPod list is next, by the explorer view, and after these the track-list mode chooses
  // between album details, cover flow and the main list. Selecting unavailable files passes over
  // the file browser and the iPod list: with the iPod view and album details set, it reaches the
  // album details. The status event goes out for the main list and the cover flow only.
  const Case cases[] = {
      {"main list, select all", "", mevDatabase, tvmDetails, true, "SelectAllAction", "Main:SelectAll", true},
      {"main list, none", "", mevDatabase, tvmDetails, true, "SelectNoneAction", "Main:SelectNone", true},
      {"main list, invert", "", mevDatabase, tvmDetails, true, "SelectInvertedAction", "Main:SelectInvert", true},
      {"main list, unavailable", "", mevDatabase, tvmDetails, true, "SelectUnavailableAction",
       "Main:SelectUnavailable", true},
      {"play queue with the focus", "NowPlayingFrame", mevDatabase, tvmDetails, true, "SelectAllAction",
       "Now Playing:SelectAll", false},
      {"empty play queue: the main list", "NowPlayingFrame", mevDatabase, tvmDetails, false, "SelectInvertedAction",
       "Main:SelectInvert", true},
      {"file browser", "", mevFileBrowser, tvmDetails, true, "SelectAllAction", "FBFileList:SelectAll", false},
      {"unavailable skips the file browser", "", mevFileBrowser, tvmDetails, true, "SelectUnavailableAction",
       "Main:SelectUnavailable", true},
      {"iPod list", "", mevIPod, tvmDetails, true, "SelectNoneAction", "IPodList:SelectNone", false},
      {"unavailable skips the iPod list", "", mevIPod, tvmAlbumDetails, true, "SelectUnavailableAction",
       "AlbumDetailsFileList:SelectUnavailable", false},
      {"album details", "", mevDatabase, tvmAlbumDetails, true, "SelectAllAction", "AlbumDetailsFileList:SelectAll",
       false},
      {"cover flow", "", mevDatabase, tvmCoverflow, true, "SelectAllAction", "CoverflowFileList:SelectAll", true},
  };
  MakeWithMain();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TTavrinSession &s = *TTavrinSession::GetInstance();
    s.SetActiveControlName(QString::fromLatin1(c.Control));
    s.SetMusicExplorerView(c.Explorer);
    s.SetTracklistViewMode(c.Mode);
    Log.ListHasItems = c.QueueHasFiles;
    // Cleared after the session has been set up, so that only what the trigger causes is compared.
    Log.Calls.clear();
    QAction *action = Actions->FindAction(QString::fromLatin1(c.Action));
    ASSERT_TRUE(Actions->HasHandler(action));
    // trigger() does nothing on a disabled action. Enabling it here keeps the test about the
    // choice of the list, not about the profiles.
    action->setEnabled(true);
    action->trigger();
    // Comparing the whole list also proves that no second list got the command.
    EXPECT_EQ(CommandCalls(), QStringList{QString::fromLatin1(c.Call)});
    EXPECT_EQ(Casted("dvgTracklistUpdateStatus"), c.Status);
  }
  // A refused select all (an empty list, or the user said No) leaves the status alone.
  TTavrinSession::GetInstance()->SetActiveControlName(QString());
  // The last case left the cover flow on, so the state is led back to the main list.
  TTavrinSession::GetInstance()->SetMusicExplorerView(mevDatabase);
  TTavrinSession::GetInstance()->SetTracklistViewMode(tvmDetails);
  Log.SelectionAnswer = false;
  Log.Calls.clear();
  Actions->SelectAllAction->trigger();
  // The command does arrive; it is only its false answer that holds the status event back.
  EXPECT_EQ(CommandCalls(), QStringList{QStringLiteral("Main:SelectAll")});
  EXPECT_FALSE(Casted("dvgTracklistUpdateStatus"));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(BrowserFrameTrackListCommandsTest, MoveCommandsAndTheirProfiles)
{
  MakeWithMain();
  TTavrinSession &s = *TTavrinSession::GetInstance();
  // The details profile switches the move commands on; without it the triggers below might have no
  // effect.
  Frame->EnableActionsFor(tlpDetails);
  ASSERT_TRUE(Actions->MoveUpAction->isEnabled());
  Log.Calls.clear();
  Actions->MoveUpAction->trigger();
  Actions->MoveDownAction->trigger();
  // From here the play queue has the focus and takes the move. Once it is said to be empty, the
  // next one goes to the main list again, which gives the last two expected entries.
  s.SetActiveControlName(QStringLiteral("NowPlayingFrame"));
  Actions->MoveDownAction->trigger();
  Log.ListHasItems = false;
  Actions->MoveUpAction->trigger();
  EXPECT_EQ(CommandCalls(), (QStringList{QStringLiteral("Main:MoveUp"), QStringLiteral("Main:MoveDown"),
                                         QStringLiteral("Now Playing:MoveDown"), QStringLiteral("Main:MoveUp")}));
  // Where the rows have no manual order the commands are off and do nothing.
  struct Case
  {
    TTrackListProfile Profile;
    bool Move, AutoFit, Sorting;
  };
  // Moving needs rows with an order of their own, which the details and the cover flow have.
  // Sorting is also open to the file browser, and the thumbnails allow none of the three.
  const Case cases[] = {
      {tlpDetails, true, true, true},       {tlpAlbumDetails, false, true, false}, {tlpThumbnails, false, false, false},
      {tlpCoverflow, true, true, true},     {tlpFileBrowser, false, true, true},   {tlpIPod, false, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.Profile));
    Frame->EnableActionsFor(c.Profile);
    EXPECT_EQ(Actions->MoveUpAction->isEnabled(), c.Move);
    EXPECT_EQ(Actions->MoveDownAction->isEnabled(), c.Move);
    EXPECT_EQ(Actions->actAutoFitColumns->isEnabled(), c.AutoFit);
    EXPECT_EQ(Actions->SortingAction->isEnabled(), c.Sorting);
    Log.Calls.clear();
    // Triggered on purpose even where it is disabled: the log must then stay empty, and it must
    // have an entry where moving is allowed.
    Actions->MoveUpAction->trigger();
    EXPECT_EQ(CommandCalls().isEmpty(), !c.Move);
  }
}

TEST_F(BrowserFrameTrackListCommandsTest, AutoFitFollowsTheExplorerView)
{
  struct Case
  {
    const char *Name;
    TMusicExplorerView Explorer;
    TTracklistViewMode Mode;
    const char *Call;
  };
  // Only the main list is fitted under the hourglass. The cover flow passes its command on to the
  // main list too, whereas selecting in that mode goes to the cover flow's own list. Without an
  // explorer view nothing is called.
  const Case cases[] = {
      {"details: the main list, with the hourglass", mevDatabase, tvmDetails, "Main:AutoFitColumns waiting"},
      {"cover flow: the main list too", mevDatabase, tvmCoverflow, "Main:AutoFitColumns waiting"},
      {"album details", mevDatabase, tvmAlbumDetails, "AlbumDetailsFileList:AutoFitColumns"},
      {"file browser", mevFileBrowser, tvmDetails, "FBFileList:AutoFitColumns"},
      {"iPod list", mevIPod, tvmDetails, "IPodList:AutoFitColumns"},
      {"no explorer view", mevUndefined, tvmDetails, ""},
  };
  MakeWithMain();
  Frame->EnableActionsFor(tlpDetails);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TTavrinSession::GetInstance()->SetMusicExplorerView(c.Explorer);
    TTavrinSession::GetInstance()->SetTracklistViewMode(c.Mode);
    Log.Calls.clear();
    Actions->actAutoFitColumns->trigger();
    // Joined into one text, so that the case without a call can be written as an empty string.
    EXPECT_EQ(CommandCalls().join(QLatin1Char('|')).toStdString(), c.Call);
    // The wait cursor has to be taken off again, or the whole application would keep it.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // the normal cursor again
  }
}

TEST_F(BrowserFrameTrackListCommandsTest, ConfigureColumnsStoresTheTemplateOfTheBrowserShown)
{
  MakeWithMain();
  TTavrinSession &s = *TTavrinSession::GetInstance();
  TRegTavrin &reg = *Glo()->Reg();
  // The settings keep only templates that exist.
  const QString dir = MakeTempDir(QStringLiteral("columns"));
  const QString mine = dir + QStringLiteral("/Mine.xml"), flow = dir + QStringLiteral("/Flow.xml");
  // Opening for writing is enough to make an empty file; its content does not matter here.
  for (const QString &f : {mine, flow}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  Log.ChosenTemplate = mine;
  // The music explorer shows the list: its template setting takes the file.
  Log.Calls.clear();
  Actions->actConfigureColumns->trigger();
  EXPECT_EQ(CommandCalls(), QStringList{QStringLiteral("Main:ConfigureColumns")});
  const TBrowserSubViews shown = Frame->ActiveSubView();
  // The setting to look at depends on the browser shown. With the custom browser, which is active
  // on a first start, it is the music library's template.
  const QString stored = shown == bsvCustomBrowser     ? reg.MusicLibraryColumnTemplate()
                         : shown == bsvAlbumBrowser    ? reg.AlbumBrowserColumnTemplate()
                         : shown == bsvArtistBrowser   ? reg.ArtistBrowserColumnTemplate()
                         : shown == bsvPlaylistBrowser ? reg.PlaylistBrowserColumnTemplate()
                         : shown == bsvSimpleSearch    ? reg.SearchColumnTemplate()
                                                       : mine;
  EXPECT_EQ(stored, mine) << int(shown);
  // The cover flow's own list and setting.
  s.SetTracklistViewMode(tvmCoverflow);
  // A second file name, so the cover flow's setting cannot be mistaken for the one stored before.
  Log.ChosenTemplate = flow;
  Log.Calls.clear();
  Actions->actConfigureColumns->trigger();
  EXPECT_EQ(CommandCalls(), QStringList{QStringLiteral("CoverflowFileList:ConfigureColumns")});
  EXPECT_EQ(reg.CoverflowTemplate(), flow);
  // Lists that keep their templates themselves.
  for (const auto &[explorer, mode, call] :
       {std::tuple{mevFileBrowser, tvmDetails, "FBFileList:ConfigureColumns"},
        std::tuple{mevIPod, tvmDetails, "IPodList:ConfigureColumns"},
        std::tuple{mevDatabase, tvmAlbumDetails, "AlbumDetailsFileList:ConfigureColumns"}}) {
    SCOPED_TRACE(call);
    s.SetMusicExplorerView(explorer);
    s.SetTracklistViewMode(mode);
    Log.Calls.clear();
    Actions->actConfigureColumns->trigger();
    EXPECT_EQ(CommandCalls(), QStringList{QString::fromLatin1(call)});
  }
  EXPECT_EQ(reg.CoverflowTemplate(), flow);
}

TEST_F(BrowserFrameTrackListCommandsTest, SortingReadsAndSortsAgainAfterOk)
{
  MakeWithMain();
  TTavrinSession &s = *TTavrinSession::GetInstance();
  // Sorting is off in some profiles, and a disabled action would log nothing.
  Frame->EnableActionsFor(tlpDetails);
  Actions->SortingAction->trigger();
  // The list is sorted again only after the window has answered OK, and the caption is repainted
  // with it.
  EXPECT_EQ(CommandCalls(), (QStringList{QStringLiteral("Main:ChangeSorting"), QStringLiteral("Main:ResortView")}));
  EXPECT_TRUE(Casted("dvgRepaintCaption"));
  // Cancel sorts nothing.
  Log.SortingOk = false;
  Log.Calls.clear();
  Actions->SortingAction->trigger();
  EXPECT_EQ(CommandCalls(), QStringList{QStringLiteral("Main:ChangeSorting")});
  EXPECT_FALSE(Casted("dvgRepaintCaption"));
  // The cover flow's list is sorted again too.
  Log.SortingOk = true;
  s.SetTracklistViewMode(tvmCoverflow);
  Log.Calls.clear();
  Actions->SortingAction->trigger();
  // The sorting window is still the main list's, but both lists have to be sorted again because
  // both show the changed order.
  EXPECT_EQ(CommandCalls(), (QStringList{QStringLiteral("Main:ChangeSorting"), QStringLiteral("Main:ResortView"),
                                         QStringLiteral("CoverflowFileList:ResortView")}));
  // The file browser sorts itself through its own command.
  s.SetTracklistViewMode(tvmDetails);
  s.SetMusicExplorerView(mevFileBrowser);
  // The explorer view alone does not switch the actions; the profile of the file browser is set as
  // well, and it allows sorting.
  Frame->EnableActionsFor(tlpFileBrowser);
  Log.Calls.clear();
  Actions->SortingAction->trigger();
  EXPECT_EQ(CommandCalls(),
            (QStringList{QStringLiteral("FBFileList:ChangeSorting"), QStringLiteral("FBFileList:ResortView")}));
  // A playlist keeps its order: a message and nothing else.
  s.SetMusicExplorerView(mevDatabase);
  // The refusal comes before the sorting window: not even ChangeSorting may be logged.
  Main->PlaylistMode = true;
  Messages.clear();
  Log.Calls.clear();
  Actions->SortingAction->trigger();
  EXPECT_TRUE(CommandCalls().isEmpty());
  ASSERT_EQ(Messages.size(), 1);
  // Compared with the translated text and not with a literal, so the test does not depend on the
  // wording.
  EXPECT_EQ(Messages[0], TTavrinTranslationEngine::GetInstance().MiscString(513));
}

TEST_F(BrowserFrameTrackListCommandsTest, PartyModeGuardsColumnsAndSortingOnly)
{
  MakeWithMain();
  Frame->EnableActionsFor(tlpDetails);
  TTavrinSession::GetInstance()->SetPartyModeActive(true);
  int asked = 0;
  // Answers in place of the password window, which would otherwise wait for input. It refuses each
  // time and counts how often it was asked.
  SetPartyModePasswordExecHook([&](TPartyModePasswordForm *) {
    ++asked;
    return int(QDialog::Rejected);
  });
  Log.Calls.clear();
  for (QAction *a : {Actions->SelectAllAction, Actions->MoveUpAction, Actions->actAutoFitColumns,
                     Actions->actConfigureColumns, Actions->SortingAction})
    a->trigger();
  // Five commands are triggered. Select all and move up run without a question; fitting columns,
  // configuring columns and sorting each ask once, which makes three, and are stopped by the
  // refusal.
  EXPECT_EQ(CommandCalls(), (QStringList{QStringLiteral("Main:SelectAll"), QStringLiteral("Main:MoveUp")}));
  EXPECT_EQ(asked, 3);
}

TEST_F(BrowserFrameTrackListCommandsTest, CommandsOutliveNoFrame)
{
  MakeWithMain();
  // Only the frame goes; the actions and the recorder are held by the fixture and live on. A
  // handler left on an action could therefore still write to the log, so an empty log shows that
  // the frame took its handlers along.
  Frame.reset();
  Log.Calls.clear();
  Actions->SelectAllAction->trigger();
  Actions->SortingAction->trigger();
  EXPECT_TRUE(CommandCalls().isEmpty());
}

} // namespace
} // namespace tavrin::test
