// View switching and the command profiles, the panels and the play queue's docking, the view toolbar, the
// commands routed to the active view, and the queries before and after a view is shown.

#include "BrowserFrameFixture.h"

#include "shell/views/NavigationBar.h"
#include "core/global/Z9GlobalServices.h"
#include "database/TavrinDataModule.h"
#include "database/cache/SQLDetailIDCache.h"
#include "foundation/IntegerList.h"
#include "foundation/JobList.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/Importers.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/commands/KVXToolbarManager.h"
#include "shell/library/ImportManager.h"
#include "shell/views/ViewManager.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace tavrin::test {
namespace {

using BrowserFrameViewsTest = BrowserFrameTest;

// Records the application events (status bar and plug-in notices).
class TAppEventRecorder : public ITavrinEventListener
{
public:
  // The recorder is registered from construction to destruction, so a test picks the events it
  // sees by where it declares the object: declared after Make, it misses the events of the start.
  TAppEventRecorder() { ApplicationEventManager().RegisterListener(this); }
  ~TAppEventRecorder() override { ApplicationEventManager().UnregisterListener(ListenerUniqueID()); }
  // The destructor hands this same string to UnregisterListener, so it must stay constant while
  // the recorder lives.
  QString ListenerUniqueID() const override { return QStringLiteral("{app-event-recorder}"); }
  // Keeps the event's name in order of arrival and drops its value and sender, so a test can tell
  // that an event came but not what it carried.
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &, QObject *) override
  {
    Events << QString::fromLatin1(TavrinEventName(AEventType));
  }
  QStringList Events;
};

// Runs the six profiles over the whole table, twice for each profile with opposite starting
// states. The second start is what tells a command that was set from one that was left alone.
TEST_F(BrowserFrameViewsTest, ProfileTableCellByCell)
{
  // A row's string is indexed by the profile number, so the characters must stay in the order of
  // the enumeration. For example "110100" means enabled for profiles 0, 1 and 3 and disabled for
  // 2, 4 and 5.
  TTavrinBrowserViewFrame &f = Make();
  // The table as the program's design gives it: D, AD, T, CF, FB, iPod; "-" leaves the state as it is.
  const std::pair<const char *, const char *> table[] = {
      {"SendToMMTBXSubmenuItem", "110100"},         {"MMExternalApplicationTBXSubmenuItem", "100110"},
      {"TranscodeAction", "111110"},                {"actProperties", "110110"},
      {"MoveToAlbumAction", "110100"},              {"TagEditorAction", "111110"},
      {"FileListTaggerAction", "111110"},           {"actNewSTE", "111110"},
      {"actLyrics3TagEditor", "100100"},            {"CopyFilesAction", "111110"},
      {"MoveFilesAction", "111110"},                {"MoveUpAction", "100100"},
      {"MoveDownAction", "100100"},                 {"EditToolbarAction", "111100"},
      {"ColumnsTBXSubmenuItem", "111111"},          {"ContentViewTBXSubmenuItem", "111100"},
      {"actAutoFitColumns", "110111"},              {"SortingAction", "100110"},
      {"ToggleTrackFilterAction", "111100"},        {"ToggleAPICAction", "111110"},
      {"ViewDetailsAction", "1111-0"},              {"ViewAlbumDetailsAction", "1111-0"},
      {"ViewThumbnailsAction", "1111-0"},           {"ViewCoverflowAction", "1111-0"},
      {"MMSetRatingTBXSubmenuItem", "111100"},      {"MMSetRelTypeTBXSubmenuItem", "111100"},
      {"MMSetQualityTBXSubmenuItem", "111100"},     {"MMSetPopularityTBXSubmenuItem", "111100"},
      {"TagsAdvancedSpTBXSubmenuItem", "111110"},   {"actExtractAttachedPictures", "10010-"},
      {"AutoTrackAction", "10011-"},                {"MMRemoveFieldsTBXSubmenuItem", "10010-"},
      {"MMRemoveTagsTBXSubmenuItem", "10011-"},     {"MMSwitchFieldsTBXSubmenuItem", "10011-"},
      {"MMCopyTagsTBXSubmenuItem", "10011-"},       {"MainMenuPlaylistsTBXSubmenuItem", "111100"},
      {"BSTBXSubmenuItem", "110100"},               {"actFRWizard", "111110"},
      {"DataCDAction", "111110"},                   {"actCDBWizard", "111110"},
      {"actMLWizard", "100000"},                    {"ReportsAction", "111100"},
      {"actMPEGAnalyzer", "111110"},                {"ActionManagerSpTBXSubmenuItem", "100110"},
      {"ResetPlayCounterAction", "100100"},         {"WriteTagsFromDatabaseAction", "100100"},
      {"RemapPathAction", "100100"},                {"LocalBrowseAlbumInMIBAction", "100100"},
      {"LocalBrowseArtistInMIBAction", "100100"},   {"BrowseFolderAction", "111110"},
      {"EnqueueAndPlayAction", "111110"},           {"PlayNextAction", "111110"},
      {"EnqueueAction", "111110"},                  {"ViewPicturesAction", "----1-"},
  };
  // The names in the table belong to three kinds of owner, tried in turn: the frame's own actions,
  // the command module's actions, then submenus, whose enabled state is that of their menu action.
  // A name unknown to all three gives null.
  auto stateOf = [&](const QString &AName) -> QAction * {
    if (QAction *a = f.FrameAction(AName))
      return a;
    if (QAction *a = Actions->FindAction(AName))
      return a;
    QMenu *m = f.SubMenu(AName);
    return m ? m->menuAction() : nullptr;
  };
  for (int profile = 0; profile < 6; ++profile) {
    // A '-' cell must come out as it went in: ViewDetailsAction under profile 4 is expected
    // disabled when it started disabled and enabled when it started enabled. The '0' and '1' cells
    // must give the same result from both starts.
    for (bool before : {false, true}) {
      // Every command set to the opposite of "before" first, so that a kept state shows as kept.
      // (A hidden command is always disabled: each is shown for the test.)
      for (const auto &[name, cells] : table) {
        stateOf(QString::fromLatin1(name))->setVisible(true);
        stateOf(QString::fromLatin1(name))->setEnabled(before);
      }
      f.EnableActionsFor(TTrackListProfile(profile));
      for (const auto &[name, cells] : table) {
        SCOPED_TRACE(QStringLiteral("%1 profile %2").arg(name).arg(profile).toStdString());
        QAction *a = stateOf(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr);
        const char cell = cells[profile];
        EXPECT_EQ(a->isEnabled(), cell == '-' ? before : cell == '1');
      }
    }
    // Profiles 0 to 3 show the view mode buttons, 4 and 5 hide them, whichever state the commands
    // started in.
    EXPECT_EQ(f.NavBar()->ViewModeButtonsVisible(), profile < 4);
  }
}

TEST_F(BrowserFrameViewsTest, SwitchingFromAlbumsToSearchStoresAndWidensTheLeftDock)
{
  // Stored before Make because the frame picks its first browser from this setting while it
  // starts; 1 opens the album browser, as the assertion below confirms.
  Glo()->Reg()->SetPREFS_LastView(1);
  TTavrinBrowserViewFrame &f = Make();
  ASSERT_EQ(f.ActiveSubView(), bsvAlbumBrowser);
  f.SetLeftDockWidth(200);
  ASSERT_EQ(f.LeftDockWidth(), 200);
  // The trace already holds the widths set during the start and by the call above. Its length is
  // kept so that mid(before) yields just those set by the switch.
  const int before = f.LeftWidthTrace().size();
  FrameAction("SimpleSearchAction")->trigger();
  // Leaving the album browser stores the dock's current width, 200, under that browser's own
  // setting, before the search applies its width.
  EXPECT_EQ(Glo()->Reg()->AlbumBrowserLSBSize(), 200);
  // Widened to 272 first, then set to the search's stored width (276), which the 240 minimum leaves.
  EXPECT_EQ(f.LeftWidthTrace().mid(before), (QList<int>{272, 276}));
  EXPECT_EQ(f.LeftDockWidth(), 276);
  EXPECT_EQ(f.Dock(QStringLiteral("LefTSpTBXMultiDockablePanel"))->minimumWidth(), 240);
  // A search width below the minimum is widened to 240.
  FrameAction("AlbumBrowserAction")->trigger();
  // Changed while the album browser is shown, so that the next switch to the search reads 150 and
  // has to raise it to the minimum.
  Glo()->Reg()->SetSearchLSBSize(150);
  FrameAction("SimpleSearchAction")->trigger();
  EXPECT_EQ(f.LeftWidthTrace().last(), 240);
  // The trace holds the requested width, which is there at once; the dock's real width follows
  // from the layout, so it is polled while events run.
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.LeftDockWidth() == 240; }));
}

TEST_F(BrowserFrameViewsTest, ViewKeysStayAfterTheLocalKeysAreCleared)
{
  // The frame has finished its start when Make returns, so the shortcuts below are the ones left
  // after the start has cleared the local keys.
  Make();
  const std::pair<const char *, QKeyCombination> keys[] = {
      {"CustomBrowserViewAction", Qt::Key_F8}, {"ArtistBrowserAction", Qt::Key_F9}, {"AlbumBrowserAction", Qt::Key_F10},
      {"MIBViewAction", Qt::Key_F11},          {"PlaylistViewAction", Qt::Key_F12}, {"SimpleSearchAction", Qt::Key_F3},
  };
  for (const auto &[name, key] : keys)
    EXPECT_EQ(FrameAction(name)->shortcut(), QKeySequence(key)) << name;
  // The counterpart of the loop above: these commands must have lost their keys, or the test would
  // also pass if nothing had been cleared.
  for (const char *name : {"MIBBackAction", "MIBNextAction", "MIBHomeAction", "LocalBrowseAlbumInMIBAction"})
    EXPECT_TRUE(FrameAction(name)->shortcut().isEmpty()) << name;
}

TEST_F(BrowserFrameViewsTest, ChoosingTheShownBrowserAgainShowsItOnce)
{
  TTavrinBrowserViewFrame &f = Make();
  FrameAction("ArtistBrowserAction")->trigger();
  QToolBar *bar = f.ViewToolbar();
  // The list holds action pointers in order, so a rebuild that created fresh separators or other
  // actions would compare unequal even if the bar looked the same.
  const QList<QAction *> toolbar = bar->actions();
  // Drops the calls of the first switch, so that the count of one below belongs to the second
  // trigger alone.
  Log.Calls.clear();
  FrameAction("ArtistBrowserAction")->trigger();
  EXPECT_EQ(CallsOf(QStringLiteral("ArtistBrowser")).filter(QStringLiteral("ShowView")).size(), 1);
  EXPECT_EQ(bar->actions(), toolbar) << "the toolbar was rebuilt";
  EXPECT_TRUE(FrameAction("ArtistBrowserAction")->isChecked());
  EXPECT_FALSE(FrameAction("AlbumBrowserAction")->isChecked());
}

TEST_F(BrowserFrameViewsTest, FiltersSetTheLeftMinimum)
{
  Glo()->Reg()->SetPREFS_LastView(1);
  TTavrinBrowserViewFrame &f = Make();
  QDockWidget *left = f.Dock(QStringLiteral("LefTSpTBXMultiDockablePanel"));
  f.SetLeftDockWidth(200);
  // Without a filter the left dock may shrink to 20, which is why the width of 200 is accepted.
  // Showing the filter raises the minimum to 320 and pushes the dock out from 200 to 320.
  EXPECT_EQ(left->minimumWidth(), 20);
  FrameAction("AlbumViewFilterAction")->trigger();
  EXPECT_TRUE(Glo()->Reg()->DBE_AVFilterVisible());
  EXPECT_TRUE(Log.Calls.contains(QStringLiteral("AlbumBrowser:SetFilterPanelVisible(1)")));
  EXPECT_EQ(left->minimumWidth(), 320);
  EXPECT_EQ(f.LeftDockWidth(), 320);
}

// The recent SQL decides whether the album details are filled. The first half runs with it empty,
// the second with a statement in it.
TEST_F(BrowserFrameViewsTest, AlbumDetailsBeforeAnyQueryIsEmbeddedButNotFilled)
{
  TTavrinBrowserViewFrame &f = Make();
  TAppEventRecorder app;
  Log.Calls.clear();
  Log.RecentSQL.clear();
  f.ShowAlbumDetailsList();
  EXPECT_EQ(f.TrackListViewManager().ActiveViewName(), QStringLiteral("AlbumDetailsFileList"));
  EXPECT_FALSE(Log.Calls.contains(QStringLiteral("AlbumDetailsFileList:PopulateView")));
  EXPECT_FALSE(Log.Calls.contains(QStringLiteral("DatabaseBrowserFileList:RequeryForAlbumDetails")));
  EXPECT_FALSE(app.Events.contains(QStringLiteral("plgEnablePluginActions")));
  // With a query: re-read, filled, plug-in actions on.
  Log.RecentSQL = QStringLiteral("SELECT 1");
  // Goes back to the details list first, so that the next call is a real change of view and not a
  // repeat of the one already shown.
  f.ShowDetailsList();
  f.ShowAlbumDetailsList();
  // The log was not cleared since the first half, but the checks there proved these entries
  // absent, so they can only come from the second showing.
  EXPECT_TRUE(Log.Calls.contains(QStringLiteral("DatabaseBrowserFileList:RequeryForAlbumDetails")));
  EXPECT_TRUE(Log.Calls.contains(QStringLiteral("AlbumDetailsFileList:PopulateView")));
  EXPECT_TRUE(app.Events.contains(QStringLiteral("plgEnablePluginActions")));
}

TEST_F(BrowserFrameViewsTest, MusicBrowserHidesTheSummaryAndQuickEditTabs)
{
  TTavrinBrowserViewFrame &f = Make();
  TAppEventRecorder app;
  // Selects a tab that the music browser hides, so that the return to index 0 below is a visible
  // change and not the state the tabs were already in.
  f.RightTabs()->setCurrentIndex(1);
  EXPECT_TRUE(f.IsSummaryActive());
  FrameAction("MIBViewAction")->trigger();
  EXPECT_TRUE(f.IsInMIB());
  EXPECT_EQ(f.ActiveSubView(), bsvMusicInformationBrowser);
  EXPECT_EQ(f.RightTabs()->currentIndex(), 0);
  EXPECT_FALSE(f.RightTabs()->isTabVisible(1));
  EXPECT_FALSE(f.RightTabs()->isTabVisible(2));
  EXPECT_FALSE(f.NavBar()->ViewModeButtonsVisible());
  EXPECT_EQ(f.TrackListViewManager().ActiveViewName(), QStringLiteral("MIBBrowserFileList"));
  EXPECT_TRUE(app.Events.contains(QStringLiteral("heShowMIBStatusBar")));
  // Leaving the music browser has to undo its changes: both tabs are visible again and the
  // standard status bar is announced.
  FrameAction("AlbumBrowserAction")->trigger();
  EXPECT_TRUE(f.RightTabs()->isTabVisible(1));
  EXPECT_TRUE(f.RightTabs()->isTabVisible(2));
  EXPECT_TRUE(app.Events.contains(QStringLiteral("heShowStandardStatusBar")));
  // The same active browser is chosen again after the list: the details list came back.
  EXPECT_EQ(f.TrackListViewManager().ActiveViewName(), QStringLiteral("DatabaseBrowserFileList"));
}

// While the music browser is shown the main menu holds its list's own File, Edit and Advanced menus in place of
// the frame's (its Tools stays the frame's: the list has none); back in another browser the frame's return, and
// going to the music browser again shows each of the list's menus once.
TEST_F(BrowserFrameViewsTest, MusicBrowserLinksItsListsMenusIntoTheMainMenu)
{
  TTavrinBrowserViewFrame &f = Make();
  // Lists the main menu as the user sees it, by object name and in order. Hidden menus are left
  // out, so a menu that is hidden and one that is removed count the same.
  const auto bar = [&f] {
    QStringList names;
    for (QAction *a : f.MainMenu()->actions())
      if (a->menu() && a->isVisible())
        names << a->menu()->objectName();
    return names;
  };
  const QStringList own = bar();
  ASSERT_TRUE(own.contains("FileTBXSubmenuItem") && own.contains("ToolsTBXSubmenuItem")) << own.join(' ').toStdString();
  // The expected bar is made by swapping three names in place, so the test checks the positions of
  // the linked menus too, and that the remaining ones have not moved.
  QStringList linked = own;
  linked.replace(linked.indexOf("FileTBXSubmenuItem"), "MIBFile");
  linked.replace(linked.indexOf("EdiTSpTBXSubmenuItem"), "MIBEdit");
  linked.replace(linked.indexOf("AdvancedSpTBXSubmenuItem"), "MIBAdvanced");
  // The second round catches menus left behind by the first: one linked twice or not taken out
  // again would add a name to the list.
  for (int round = 0; round < 2; ++round) {
    FrameAction("MIBViewAction")->trigger();
    ASSERT_TRUE(f.IsInMIB());
    EXPECT_EQ(bar(), linked);
    FrameAction("AlbumBrowserAction")->trigger();
    EXPECT_EQ(bar(), own);
  }
}

TEST_F(BrowserFrameViewsTest, EveryToggleIsWrittenAtOnce)
{
  TTavrinBrowserViewFrame &f = Make();
  TRegTavrin &reg = *Glo()->Reg();
  struct TRow
  {
    // A row ties a command to the setting it writes and, where there is one, to the panel it
    // shows. An empty Shown means that the stored value alone is checked.
    const char *Action;
    std::function<bool()> Stored;
    std::function<bool()> Shown;
  };
  const TRow rows[] = {
      {"LeftSidebarAction", [&] { return reg.PREFS_LeftSideBarVisible(); }, [&] { return f.GetLeftSidebarVisible(); }},
      {"RightSidebarAction", [&] { return reg.PREFS_RightSideBarVisible(); }, [&] { return f.GetRightSidebarVisible(); }},
      {"BottomBarAction", [&] { return reg.PREFS_BottomBarVisible(); }, [&] { return f.GetPlayQueueVisible(); }},
      {"ToggleTrackFilterAction", [&] { return reg.DBE_TrackFilter(); }, [&] { return f.GetContentFilterVisible(); }},
      {"ToggleAPICAction", [&] { return reg.DBE_APICPanel(); },
       [&] { return f.Dock(QStringLiteral("APICTBXDockablePanel"))->isVisibleTo(f.Inner()); }},
      {"ShowToolbarsAction", [&] { return reg.PREFS_ExplorersShowToolbars(); }, {}},
      {"CustomViewFilterAction", [&] { return reg.DBE_CVFilterVisible(); }, {}},
  };
  for (const TRow &row : rows) {
    SCOPED_TRACE(row.Action);
    // Two presses cover both directions whatever the setting was at first, and leave it as it was
    // found. The setting is read right after the trigger, with no closing of the frame in between.
    for (int i = 0; i < 2; ++i) {
      const bool was = row.Stored();
      FrameAction(row.Action)->trigger();
      EXPECT_NE(row.Stored(), was);
      if (row.Shown) {
        EXPECT_EQ(row.Shown(), row.Stored());
      }
    }
  }
  // The quick filter shows its caption panel with its panel.
  // The three-column filter (the setting's choice here) fills itself when shown.
  ASSERT_TRUE(TTavrinSession::GetInstance()->UseNewTrackFilter());
  Log.Calls.clear();
  FrameAction("ToggleTrackFilterAction")->trigger();
  // The whole log is compared, so the default action must be the one call made, with no call to
  // the quick filter.
  EXPECT_EQ(Log.Calls, QStringList{"ITunesFilter:ExecuteDefaultAction"});
  EXPECT_FALSE(f.FileFilterPanel()->isVisibleTo(&f));
  // The frame is ended before the filter choice changes, and a new one is made under the new
  // choice. The reference f is not used after this.
  End();
  // The quick filter shows its caption panel with its panel.
  TTavrinSession::GetInstance()->SetUseNewTrackFilter(false);
  TTavrinBrowserViewFrame &quick = Make();
  const bool before = quick.GetContentFilterVisible();
  Log.Calls.clear();
  FrameAction("ToggleTrackFilterAction")->trigger();
  EXPECT_NE(quick.GetContentFilterVisible(), before);
  // The expected argument is the new state: a filter that was hidden gives
  // SetCaptionPanelVisible(1), one that was shown gives 0. Triggering from either state is
  // therefore fine.
  EXPECT_EQ(Log.Calls, QStringList{QStringLiteral("QuickFilter:SetCaptionPanelVisible(%1)").arg(!before)});
  EXPECT_EQ(quick.FileFilterPanel()->isVisibleTo(&quick), !before);
  EXPECT_EQ(Glo()->Reg()->DBE_TrackFilter(), !before);
  // The dock of the three-column filter must stay hidden while the quick filter is in use,
  // whichever way the toggle went.
  EXPECT_FALSE(quick.Dock(QStringLiteral("TrackFilterTBXDockablePanel"))->isVisibleTo(quick.Inner()));
}

TEST_F(BrowserFrameViewsTest, PlayQueueDockedTwiceGivesOneTabAndComesBack)
{
  TTavrinBrowserViewFrame &f = Make();
  // Three tabs are the base for the counts below: docking makes four, with the play queue at index
  // 3, and undocking brings back three.
  ASSERT_EQ(f.RightTabs()->count(), 3);
  FrameAction("DockAPInRSBAction")->trigger();
  FrameAction("DockAPInRSBAction")->trigger(); // disabled: nothing
  // A disabled action ignores trigger(), so the second press above never reached the handler.
  // Enabling it by force runs the handler again while the queue is already docked, which must not
  // add a fifth tab.
  f.FrameAction(QStringLiteral("DockAPInRSBAction"))->setEnabled(true);
  FrameAction("DockAPInRSBAction")->trigger(); // even when run anyway
  EXPECT_EQ(f.RightTabs()->count(), 4);
  EXPECT_FALSE(f.GetPlayQueueVisible());
  EXPECT_FALSE(FrameAction("BottomBarAction")->isEnabled());
  EXPECT_TRUE(Glo()->Reg()->PREFS_DockAPInRSB());
  EXPECT_TRUE(TTavrinSession::GetInstance()->ActivePlayerInRSB());
  f.RightTabs()->setCurrentIndex(3);
  EXPECT_EQ(f.RightViewManager().ActiveViewName(), QStringLiteral("Now Playing"));
  // The view has moved, not been copied: the play queue's own manager is left with no view while
  // the right sidebar's manager has it.
  EXPECT_EQ(f.PlayQueueViewManager().Count(), 0);

  // The tab that was current goes away with the move, so the sidebar must fall back to its first
  // tab and activate that tab's view.
  FrameAction("DockAPInMainViewAction")->trigger();
  EXPECT_EQ(f.RightTabs()->count(), 3);
  EXPECT_EQ(f.RightTabs()->currentIndex(), 0);
  EXPECT_EQ(f.RightViewManager().ActiveViewName(), QStringLiteral("EAR"));
  EXPECT_TRUE(f.GetPlayQueueVisible());
  EXPECT_EQ(f.PlayQueueViewManager().ActiveViewName(), QStringLiteral("Now Playing"));
  EXPECT_FALSE(Glo()->Reg()->PREFS_DockAPInRSB());

  // The docking place is read at the next start (the reader no longer answers false whatever is stored).
  FrameAction("DockAPInRSBAction")->trigger();
  // The frame is ended and the program state restarted, so the second frame can know of the
  // docking just from what was stored.
  End();
  Restart();
  TTavrinBrowserViewFrame &again = Make();
  EXPECT_TRUE(Glo()->Reg()->PREFS_DockAPInRSB());
  EXPECT_EQ(again.RightTabs()->count(), 4);
  EXPECT_FALSE(again.GetPlayQueueVisible());
  EXPECT_EQ(again.Dock(QStringLiteral("RighTSpTBXMultiDockablePanel"))->toolTip(),
            again.RightTabs()->tabText(again.RightTabs()->currentIndex()))
      << "the right sidebar's caption names its tab";
}

TEST_F(BrowserFrameViewsTest, WinampHidesThePlayQueue)
{
  // Must be stored before Make, since the frame is checked as it comes out of its start. With this
  // player type both the queue and the command that would show it are hidden.
  Glo()->Reg()->SetPREFS_PlayerType(4);
  TTavrinBrowserViewFrame &f = Make();
  EXPECT_FALSE(f.GetPlayQueueVisible());
  EXPECT_FALSE(FrameAction("BottomBarAction")->isVisible());
}

// Turns a toolbar into a list of words that can be compared: "|" for a separator, "_" for an
// action without an object name, else the object name. Separators are tested first, so one is
// never taken for a nameless action.
QStringList ToolbarShape(QToolBar *ABar)
{
  QStringList out;
  for (QAction *a : ABar->actions())
    out << (a->isSeparator() ? QStringLiteral("|") : a->objectName().isEmpty() ? QStringLiteral("_") : a->objectName());
  return out;
}

// In the music browser the toolbar ends in its favourites menu, which opens on a click.
TEST_F(BrowserFrameViewsTest, MusicBrowserToolbarOpensTheFavourites)
{
  TTavrinBrowserViewFrame &f = Make();
  // The first visit is there so that the list view exists and can be given a menu; the toolbar
  // built here has no favourites yet.
  FrameAction("MIBViewAction")->trigger();
  TTavrinAbstractBrowserSubViewFrame *view = f.View(QStringLiteral("MIBBrowserFileList"));
  ASSERT_NE(view, nullptr);
  // The frame finds the menu by its object name among the view's children, so both the parent and
  // the name matter. The view owns the menu and deletes it.
  auto *favourites = new QMenu(QStringLiteral("Favourites"), view);
  favourites->setObjectName(QStringLiteral("FavTBXPopupMenu"));
  // The favourites are looked up when the toolbar is built, so the browser is left and entered
  // again to build it with the new menu.
  FrameAction("AlbumBrowserAction")->trigger();
  FrameAction("MIBViewAction")->trigger();
  const QList<QAction *> bar = f.ViewToolbar()->actions();
  ASSERT_TRUE(bar.contains(favourites->menuAction()));
  EXPECT_LT(bar.indexOf(FrameAction("MIBHomeAction")), bar.indexOf(favourites->menuAction()));
  auto *button = qobject_cast<QToolButton *>(f.ViewToolbar()->widgetForAction(favourites->menuAction()));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
  EXPECT_EQ(button->text(), QStringLiteral("Favourites"));
}

TEST_F(BrowserFrameViewsTest, ViewToolbarLayouts)
{
  TTavrinBrowserViewFrame &f = Make();
  // These close the toolbar of each browser tested here, after the commands of its own layout, so
  // the expected lists are the layout plus this tail.
  const QStringList panels = {"_", "LeftSidebarAction", "BottomBarAction", "ToggleTrackFilterAction",
                              "RightSidebarAction"};
  // The default layout of the music explorer.
  EXPECT_EQ(ToolbarShape(f.ViewToolbar()),
            QStringList({"AddMusicWizardAction", "SynchronizeWizardAction", "|", "FileListTaggerAction", "|",
                         "actFRWizard", "|", "actCDBWizard", "DeviceSyncAction"}) + panels);
  struct TCase
  {
    // Two parallel lists: the flag at an index belongs to the id at the same index. The flags may
    // be shorter than the ids.
    TIntegerList Ids, Flags;
    QStringList Shape;
  };
  // In the first case 7 and 39 name commands, while 4242 and -1 are unknown and leave no gap; it
  // has three flags for four ids. In the second, 9999 stands for a separator and may repeat. An
  // empty layout leaves just the panel buttons.
  const TCase cases[] = {
      {{7, 4242, -1, 39}, {1, 1, 1}, {"BrowseFolderAction", "TagExaminerAction"}},
      {{9999, 9999}, {}, {"|", "|"}},
      {{}, {}, {}},
  };
  for (const TCase &c : cases) {
    Glo()->Reg()->SetToolbarData(int(bsvArtistBrowser), c.Ids, c.Flags);
    FrameAction("ArtistBrowserAction")->trigger();
    EXPECT_EQ(ToolbarShape(f.ViewToolbar()), c.Shape + panels);
    // The text flags: shown beside the image where the flag is 1, a missing flag counts as image only.
    FrameAction("CustomBrowserViewAction")->trigger();
  }
  // plToolbarChanged rebuilds the shown browser's toolbar.
  Glo()->Reg()->SetToolbarData(int(bsvCustomBrowser), TIntegerList{22}, TIntegerList{0});
  // The custom browser is the one shown after the loop, so its bar must change on the notification
  // alone, without a switch of view.
  BrowserEventManager().CastNotification(plToolbarChanged, -1);
  EXPECT_EQ(ToolbarShape(f.ViewToolbar()), QStringList{"actSettings"} + panels);
  // The registry: forty items, each at its id.
  EXPECT_EQ(f.ToolbarManager().Count(), 40);
  for (int id = 0; id < 40; ++id)
    EXPECT_EQ(f.ToolbarManager().GetItemByID(id)->ID, id);
  EXPECT_EQ(f.ToolbarManager().GetItemByID(2)->Caption, QStringLiteral("Add Music..."));
  // The first id past the end gives null, and so does the separator's 9999, which is a mark in the
  // layout and no item in the registry.
  EXPECT_EQ(f.ToolbarManager().GetItemByID(40), nullptr);
  EXPECT_EQ(f.ToolbarManager().GetItemByID(9999), nullptr);
  // A command given a menu after the toolbar was built (the Playlists button) opens it on a click.
  QMenu playlistsMenu;
  QAction *playlists = Actions->FindAction(QStringLiteral("PlaylistsFakeAction"));
  Glo()->Reg()->SetToolbarData(int(bsvCustomBrowser), TIntegerList{37, 22}, TIntegerList{1, 0});
  BrowserEventManager().CastNotification(plToolbarChanged, -1);
  // Set after the bar was built and with no further notification, so the existing button itself
  // has to follow the change of its action.
  playlists->setMenu(&playlistsMenu);
  auto *menuButton = qobject_cast<QToolButton *>(f.ViewToolbar()->widgetForAction(playlists));
  auto *plainButton = qobject_cast<QToolButton *>(f.ViewToolbar()->widgetForAction(Actions->FindAction(QStringLiteral("actSettings"))));
  ASSERT_TRUE(menuButton && plainButton);
  EXPECT_EQ(menuButton->popupMode(), QToolButton::InstantPopup);
  EXPECT_EQ(plainButton->popupMode(), QToolButton::DelayedPopup);
  // Taking the menu away must put the button back to the delayed mode. It also detaches the local
  // menu from the action before that menu is destroyed.
  playlists->setMenu(nullptr);
  EXPECT_EQ(menuButton->popupMode(), QToolButton::DelayedPopup);
}

TEST_F(BrowserFrameViewsTest, ValueMenusRouteToTheRightPlace)
{
  TTavrinBrowserViewFrame &f = Make();
  TTavrinSession &s = *TTavrinSession::GetInstance();
  // The menu items are found by an object name made of the menu's name and the item's tag, such as
  // "MMSetRatingTBXSubmenuItem_1".
  auto item = [&](const char *AMenu, int ATag) {
    return f.findChild<QAction *>(QStringLiteral("%1_%2").arg(QLatin1String(AMenu)).arg(ATag));
  };
  // The active list's selection through the command module.
  item("MMSetRatingTBXSubmenuItem", 1)->trigger();
  EXPECT_EQ(Actions->Rating, 25);
  item("MMSetRatingTBXSubmenuItem", 0)->trigger();
  EXPECT_EQ(Actions->Rating, 0);
  item("MMSetRatingTBXSubmenuItem", 10)->trigger();
  EXPECT_EQ(Actions->Rating, 255);
  item("MMSetRelTypeTBXSubmenuItem", 14)->trigger();
  EXPECT_EQ(Actions->ReleaseType, 14);
  item("MMSetQualityTBXSubmenuItem", 3)->trigger();
  EXPECT_EQ(Actions->Quality, 3);
  item("MMSetPopularityTBXSubmenuItem", 2)->trigger();
  EXPECT_EQ(Actions->Obscure, 51);
  // The play queue with the focus wins over the album-details list.
  s.SetTracklistViewMode(tvmAlbumDetails);
  s.SetActiveControlName(QStringLiteral("NowPlayingFrame"));
  Log.Calls.clear();
  item("MMSetRatingTBXSubmenuItem", 1)->trigger();
  EXPECT_EQ(Log.Calls, QStringList{"Now Playing:RateFiles(25)"});
  // With the focus gone but the mode unchanged, the rating falls through to the album-details
  // list.
  s.SetActiveControlName(QString());
  Log.Calls.clear();
  item("MMSetRatingTBXSubmenuItem", 6)->trigger();
  EXPECT_EQ(Log.Calls, QStringList{"AlbumDetailsFileList:RateFiles(153)"});
  // The session is a shared object, so the mode is put back before the test ends.
  s.SetTracklistViewMode(tvmDetails);
}

TEST_F(BrowserFrameViewsTest, RefreshStepsEachRunAndCtrlEmptiesTheCaches)
{
  CreateJournal(false);
  TTavrinBrowserViewFrame &f = Make();
  // The cache is shared as well; it is emptied first so that the counts of 1 and 0 below concern
  // the one entry added here.
  TSQLDetailIDCacheClass::GetInstance().ClearCache();
  TSQLDetailIDCacheClass::GetInstance().AddToCache(QStringLiteral("SELECT 1"), TIntegerList{1, 2});
  Log.Calls.clear();
  // With false the caches are kept, which the count of 1 shows, while the views are refreshed all
  // the same.
  f.RefreshViews(false);
  EXPECT_EQ(TSQLDetailIDCacheClass::GetInstance().Count(), 1);
  EXPECT_TRUE(Log.Calls.contains(QStringLiteral("CustomBrowser:ExecuteRefreshAction")));
  EXPECT_TRUE(Log.Calls.contains(QStringLiteral("Now Playing:ExecuteRefreshAction")));
  // Ctrl+F5 empties the caches first.
  QTest::keyClick(Window.get(), Qt::Key_F5, Qt::ControlModifier);
  EXPECT_EQ(TSQLDetailIDCacheClass::GetInstance().Count(), 0);
  // A failing step is journalled and the next steps still run.
  Log.RefreshRaises = QStringLiteral("CustomBrowser");
  Log.Calls.clear();
  f.RefreshViews(false);
  EXPECT_TRUE(Log.Calls.contains(QStringLiteral("Now Playing:ExecuteRefreshAction")));
  // Marking the other browsers as due for a refresh is a step too, and must still have happened
  // after the failure.
  EXPECT_TRUE(f.View(QStringLiteral("AlbumBrowser"))->NeedsRefresh());
  QFile journal(GetLogFolder() + JournalFileName());
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  EXPECT_TRUE(journal.readAll().contains("Refresh: RefreshActiveView failed: refresh failed"));
  // The frame is ended while the journal still exists, and the journal is freed after it.
  End();
  FreeJournal();
}

TEST_F(BrowserFrameViewsTest, JobLogAndImportMenu)
{
  TTavrinBrowserViewFrame &f = Make();
  const QString path = GetLogFolder() + QStringLiteral("job-log.txt");
  TJobList &jobs = TJobList::GetInstance();
  jobs.ClearJobs();
  // With no jobs the log is still written, as an empty file.
  f.WriteJobLog();
  QFile empty(path);
  ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
  EXPECT_TRUE(empty.readAll().isEmpty());
  // Closed before the next WriteJobLog, which writes to the same path.
  empty.close();
  // Five jobs give four lines: the renaming job for /m/b.mp3 has no line in the log. The jobs
  // without a file are written as "running", the others with their path, in the order they were
  // added.
  jobs.AddJobItem(jtAddingFiles, QString(), QString());
  jobs.AddJobItem(jtTagging, QStringLiteral("/m/a.mp3"), QString());
  jobs.AddJobItem(jtRenaming, QStringLiteral("/m/b.mp3"), QString());
  jobs.AddJobItem(jtPendingSubtrack, QStringLiteral("/m/c.flac"), QString());
  jobs.AddJobItem(jtSynchronizing, QString(), QString());
  f.WriteJobLog();
  QFile log(path);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(log.readAll(), QByteArray("Job: Adding files running\nJob: Tagging file:/m/a.mp3\n"
                                      "Job: Pending Subtrack update:/m/c.flac\nJob: Synchronizing files running\n"));
  jobs.ClearJobs();
  // No importers: the menu opens with nothing to choose.
  QMenu *import = f.ImportMenu();
  // Emitting the signal runs the code that fills the menu without opening a popup. A placeholder
  // entry may be there, as long as it cannot be chosen.
  Q_EMIT import->aboutToShow();
  for (QAction *a : import->actions())
    EXPECT_FALSE(a->isVisible() && a->isEnabled()) << a->text().toStdString();
}

// The importers the global object read, each once however often the menu opens; an item runs its importer, and
// the tracks it reports reach the library through the add job.
TEST_F(BrowserFrameViewsTest, ImportMenuItemsRunTheirImporterIntoTheLibrary)
{
  const QString folder = MakeTempDir(QStringLiteral("importers"));
  MakeImporter(folder, 2);
  // Takes the place of the normal import manager and reads the test's folder instead of the
  // default place.
  struct TFolderImporters : TZQImportManager
  {
    QString Folder;
    void ReadImporters() override { TZQImportManager::ReadImporters(Folder); }
  };
  struct TImportersFactory : TZ9GlobalServiceFactory
  {
    QString Folder;
    std::unique_ptr<IZQImportManager> CreateImportManager() override
    {
      auto importers = std::make_unique<TFolderImporters>();
      importers->Folder = Folder;
      return importers;
    }
  };
  // Puts the default factory back when the test leaves its scope, also when an ASSERT returns
  // early, so that later tests do not get the importers of this one.
  struct TResetFactory
  {
    ~TResetFactory() { SetGlobalServiceFactory(nullptr); }
  } resetFactory;
  auto factory = std::make_unique<TImportersFactory>();
  factory->Folder = folder;
  SetGlobalServiceFactory(std::move(factory));
  // The factory has to be in place by now, because this is where the global object creates the
  // manager and reads the importers.
  Glo()->InitializePlugins();
  ASSERT_EQ(Glo()->ImportManager()->Count(), 1);

  // The two data modules are locals lent to the command module, so End at the bottom closes the
  // frame while both still exist.
  TTavrinDataModule data;
  ASSERT_TRUE(data.ConnectDBE(QString()));
  TManagementDataModule management;
  TTavrinBrowserViewFrame &f = Make();
  Actions->AddFiles().SetDataModule(&data);
  Actions->AddFiles().SetManagement(&management);
  QMenu *import = f.ImportMenu();
  Q_EMIT import->aboutToShow();
  Q_EMIT import->aboutToShow();
  QList<QAction *> items;
  for (QAction *a : import->actions())
    if (a->property("ImporterIndex").isValid())
      items << a;
  ASSERT_EQ(items.size(), 1);
  EXPECT_TRUE(items[0]->text().endsWith(QStringLiteral(" \"Test\""))) << items[0]->text().toStdString();

  items[0]->trigger();
  // The run belongs to the frame as a child object and is found by its type; it must exist as soon
  // as the trigger returns.
  auto *run = f.findChild<TKVXImportManager *>();
  ASSERT_NE(run, nullptr) << "the item started no import";
  QPointer<TAddFilesWaitThread> job;
  bool handedOn = false;
  // The add job is fetched inside the handler because the run frees itself after its end and could
  // no longer be asked for it.
  QObject::connect(run, &TKVXImportManager::Finished, [&](bool AAdded) {
    handedOn = AAdded;
    job = run->AddJob();
  });
  QPointer<TKVXImportManager> watched(run);
  // The guarded pointer turns null when the run is deleted, so waiting for null proves that it
  // ended and was freed. The add job is awaited in the same way before the database is read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 30000)) << "the run was not freed after its end";
  EXPECT_TRUE(handedOn);
  ASSERT_TRUE(QTest::qWaitFor([&] { return job.isNull(); }, 60000)) << "the add job did not end";
  QStringList rows;
  // The order is fixed by file name so that the two rows of the importer, made with a count of 2,
  // can be compared as a list.
  for (auto rs = data.DBEConnection().Query(QStringLiteral("SELECT path, filename FROM tblDetail ORDER BY filename"));
       !rs->Eof(); rs->MoveNext())
    rows << rs->Field(0).toString() + QLatin1Char('/') + rs->Field(1).toString();
  EXPECT_EQ(rows, (QStringList{QStringLiteral("/music/A/0.mp3"), QStringLiteral("/music/A/1.mp3")}));
  End();
}

TEST_F(BrowserFrameViewsTest, QueriesBeforeAnyViewAndAfter)
{
  // Makes the frame without showing a view, so the queries meet a frame that has no active
  // browser: they answer undefined or -1, and a dragged node counts as the root.
  TTavrinBrowserViewFrame &f = Make(false);
  EXPECT_EQ(f.ActiveSubView(), bsvUndefined);
  EXPECT_FALSE(f.IsInMIB());
  EXPECT_EQ(f.CurrentlyShownAlbums(), -1);
  EXPECT_EQ(f.SelectedLibraryID(), -1);
  EXPECT_EQ(Glo()->ActiveSubView(), bsvUndefined);
  EXPECT_TRUE(Glo()->MusicLibraryDragNodeIsRoot());
  // The part of the start that Make(false) left out, run by hand: the docks first, then the last
  // view.
  f.RestoreDocks();
  f.RestoreLastView();
  // Forwarded by the global object, the music explorer's dragged node too.
  EXPECT_EQ(Glo()->ActiveSubView(), bsvCustomBrowser);
  EXPECT_EQ(f.SelectedLibraryID(), 7);
  EXPECT_EQ(Glo()->GetSelectedLibraryID(), 7);
  EXPECT_FALSE(Glo()->MusicLibraryDragNodeIsRoot());
  Log.DragNodeIsRoot = true;
  EXPECT_TRUE(Glo()->MusicLibraryDragNodeIsRoot());
  Log.DragNodeIsRoot = false;
  Log.Calls.clear();
  Glo()->EnqueueAndPlayDragNodeML();
  EXPECT_EQ(Log.Calls, QStringList{"CustomBrowser:EnqueueAndPlayDragNode"});
  // The playlists view: no library, no explorer node, and the active album falls back to the track list.
  FrameAction("PlaylistViewAction")->trigger();
  // The logged answer was set back to false above, so true here comes from the lack of an explorer
  // node and not from the browser.
  EXPECT_TRUE(Glo()->MusicLibraryDragNodeIsRoot());
  Log.Calls.clear();
  Glo()->EnqueueAndPlayDragNodeML();
  EXPECT_FALSE(Log.Calls.contains(QStringLiteral("CustomBrowser:EnqueueAndPlayDragNode")));
  EXPECT_EQ(f.SelectedLibraryID(), -1);
  EXPECT_EQ(f.SelectedAlbumID(), -1);
  // The view itself still gives no album, as just checked, so the 12 returned below has to come
  // from the track list.
  Log.SelectedAlbumID = 12;
  EXPECT_EQ(f.GetActiveAlbumID(), 12);
  // The file browser: no view mode.
  BrowserEventManager().CastNotification(dvgViewFB, -1);
  EXPECT_EQ(f.ActiveViewMode(), bvmUndefined);
  Log.QuickEditModified = true;
  EXPECT_TRUE(f.IsQuickEditorModified());
}

} // namespace
} // namespace tavrin::test
