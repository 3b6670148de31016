// The frame's two event tables as one: each event with its value, the calls the fake views record and the
// settings it leaves; the database switch and its flag; events neither table lists.

#include "BrowserFrameFixture.h"

#include "shell/views/NavigationBar.h"
#include "core/files/ExternalApplicationManager.h"
#include "shell/views/ViewManager.h"

#include <QDockWidget>
#include <QMenu>

namespace tavrin::test {
namespace {

// Adds the recording step the tests below share: send one event, then return what the fake views
// logged for it, in the order it was logged.
class BrowserFrameEventsTest : public BrowserFrameTest
{
protected:
  // The calls made by one event, the views' own hearing of it left out.
  QStringList CallsFor(bool ADelegate, TTavrinEvent AEvent, const QVariant &AValue)
  {
    // Calls logged while the frame was built, or by an earlier event, would otherwise count as
    // calls of this one. The log is not cleared again afterwards, so a caller can still search the
    // unfiltered entries.
    Log.Calls.clear();
    // The two routes differ: DelegateEvent is called directly on the frame, while CastNotification
    // goes through the event manager to its registered listeners.
    if (ADelegate)
      Frame->DelegateEvent(AEvent, AValue, nullptr);
    else
      BrowserEventManager().CastNotification(AEvent, AValue);
    QStringList out;
    // The colon in front and the space behind match the whole event name, so a name that merely
    // begins the same way is kept. For plNewPlaylistCreated the entries naming that event go, but
    // "SimpleSearch:event cbfNewPlaylist 3" stays, because it is a different event sent on.
    const QString own = QStringLiteral(":event %1 ").arg(QString::fromLatin1(TavrinEventName(AEvent)));
    for (const QString &c : std::as_const(Log.Calls))
      if (!c.contains(own))
        out << c;
    return out;
  }
};

// The rows run in order on one frame, so state carries over: the menu bar is hidden before it is
// shown, and the filter panel is collapsed to 23 pixels before it is opened to 89. Each later row
// thus proves a real change back. A row that switched the track list would also alter what the
// dvgTracklistUpdated row expects.
TEST_F(BrowserFrameEventsTest, EventTable)
{
  Make();
  TRegTavrin &reg = *Glo()->Reg();
  struct TRow
  {
    bool Delegate;
    TTavrinEvent Event;
    QVariant Value;
    QStringList Calls;
    // Left as {} this is an empty function, which tests false and selects the strict comparison.
    // When set, it checks state or the raw log, and re-broadcasts are left out of the comparison
    // with Calls.
    std::function<bool()> After;
  };
  const QList<TRow> rows = {
      {false, plStartNextTrack, -1, {"Now Playing:PlayActiveItem"}, {}},
      {false, apPlayTrack, 4, {"Now Playing:PlayItem(4)"}, {}},
      {false, dvgClearTrackFilter, -1, {"ITunesFilter:ClearFilter"}, {}},
      {false, itfUpdateCustomArgument, QStringLiteral("genre = 'x'"), {"ITunesFilter:SetCustomArg(genre = 'x')"}, {}},
      {false, dvgResetFilters, -1,
       {"QuickFilter:SetDoNotRefresh(1)", "QuickFilter:ResetClick", "QuickFilter:SetDoNotRefresh(0)"}, {}},
      {false, dvgHideMainMenuBar, -1, {},
       [&] { return !Frame->NavigationEmbedPanel()->isVisibleTo(Frame.get()) && !reg.PREFS_NavigationBar() &&
                    !Actions->ViewMainMenuBarAction->isChecked(); }},
      {false, dvgShowMainMenuBar, -1, {},
       [&] { return Frame->NavigationEmbedPanel()->isVisibleTo(Frame.get()) && reg.PREFS_NavigationBar() &&
                    Actions->ViewMainMenuBarAction->isChecked(); }},
      {false, qfToggleCollapseState, true, {"QuickFilter:SetCollapsed(1)"},
       [&] { return Frame->FileFilterPanel()->height() == 23 && reg.PREFS_TrackFilterCollapsed(); }},
      {false, qfToggleCollapseState, false, {"QuickFilter:SetCollapsed(0)"},
       [&] { return Frame->FileFilterPanel()->height() == 89 && !reg.PREFS_TrackFilterCollapsed(); }},
      {false, albShowFilter, -1, {}, [&] { return reg.DBE_AVFilterVisible() && FrameAction("AlbumViewFilterAction")->isChecked(); }},
      {false, albHideFilter, -1, {}, [&] { return !reg.DBE_AVFilterVisible(); }},
      {false, artShowFilter, -1, {}, [&] { return reg.ArtistBrowserFilterVisible(); }},
      {false, artHideFilter, -1, {}, [&] { return !reg.ArtistBrowserFilterVisible(); }},
      {false, cbfShowFilter, -1, {}, [&] { return reg.DBE_CVFilterVisible(); }},
      {false, cbfHideFilter, -1, {}, [&] { return !reg.DBE_CVFilterVisible(); }},
      // The details list is shown: a finished query fills nothing more.
      {false, dvgTracklistUpdated, -1, {}, {}},
      {false, dvgRefreshSummary, -1, {"DatabaseBrowserFileList:RefreshSummary"}, {}},
      // Re-broadcasts under the views' numbers (each fake hears them; the first one stands for all).
      {true, plNewPlaylistCreated, 3, {}, [&] { return Log.Calls.contains("SimpleSearch:event cbfNewPlaylist 3"); }},
      {true, plWebradioDeleted, 5, {}, [&] { return Log.Calls.contains("SimpleSearch:event cbfDeleteWebradio 5"); }},
      {true, plPlaylistDeleted, 6, {}, [&] { return Log.Calls.contains("SimpleSearch:event cbfDeletePlaylist 6"); }},
      {true, spNewSmartPlaylist, 8, {}, [&] { return Log.Calls.contains("SimpleSearch:event cbfNewSmartPlaylist 8"); }},
      {true, ghRateFilesDBE, 51, {"DatabaseBrowserFileList:RateFiles(51)"}, {}},
      {true, ghRateFilesActivePlaylist, 76, {"Now Playing:RateFiles(76)"}, {}},
      // The music explorer is shown, not the music browser: the suggestion reaches no view.
      {true, mibSuggestArtist, QStringLiteral("Artist"), {}, {}},
      // Events that neither table lists.
      {false, dvgNewLibrary, 1, {}, {}},
      {true, dvgNewLibrary, 1, {}, {}},
      {true, heNone, -1, {}, {}},
  };
  for (const TRow &row : rows) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                     .arg(row.Delegate ? "delegate" : "cast", TavrinEventName(row.Event), row.Value.toString())
                     .toStdString());
    // The event must be sent before After runs, since After reads the settings, widgets and log
    // entries the event leaves behind.
    const QStringList calls = CallsFor(row.Delegate, row.Event, row.Value);
    QStringList expected = row.Calls;
    if (row.After) {
      EXPECT_TRUE(row.After());
      // The re-broadcast is heard by every fake; the rows check it above.
      QStringList own;
      // For plNewPlaylistCreated the fakes' cbfNewPlaylist entries drop out here and the remainder
      // must equal the empty Calls. A direct call such as "QuickFilter:SetCollapsed(1)" has no
      // ":event " in it and stays, so an unexpected call still fails a row that has After.
      for (const QString &c : calls)
        if (!c.contains(QStringLiteral(":event ")))
          own << c;
      EXPECT_EQ(own, expected);
    } else {
      // Without After nothing more is filtered: an extra call, a changed order or an event sent on
      // under another name fails the row. This is what shows that the unlisted events do nothing
      // to the views.
      EXPECT_EQ(calls, expected);
    }
  }
}

// The flag has to be seen from inside the event, because it is down again once the call returns.
// The fake player's log entry carries its value at that moment, and the check after the call
// covers the reset.
TEST_F(BrowserFrameEventsTest, DatabaseChangeResetsTheViewsAndFlagsOnlyMeanwhile)
{
  Make();
  for (bool winamp : {false, true}) {
    SCOPED_TRACE(winamp);
    TTavrinSession::GetInstance()->SetWinampInUse(winamp);
    // The order counts, as the lists are compared entry by entry.
    QStringList expected = {"ITunesFilter:ClearFilter",        "ThumbnailsFileList:ReconnectDataSets",
                            "AlbumBrowser:ResetPosition",      "CustomBrowser:ResetPosition",
                            "AlbumDetailsFileList:ClearItems", "ThumbnailsFileList:ClearItems",
                            "ArtistBrowser:SetRebuildList(1)", "AlbumBrowser:SetRebuildList(1)"};
    // With Winamp in use this call must be missing, so that pass checks the flag only after the
    // event, not during it.
    if (!winamp)
      expected << "Now Playing:ClearAll changing=1";
    EXPECT_EQ(CallsFor(true, heDatabaseChanged, -1), expected);
    EXPECT_FALSE(TTavrinSession::GetInstance()->ChangingDatabaseInProgress());
  }
  // The session is a singleton that outlives this test; left at true, the setting would reach the
  // tests that run after it.
  TTavrinSession::GetInstance()->SetWinampInUse(false);
}

TEST_F(BrowserFrameEventsTest, LeftSidebarTitleAndViewsMarkedForRefresh)
{
  TTavrinBrowserViewFrame &f = Make();
  QDockWidget *left = f.Dock(QStringLiteral("LefTSpTBXMultiDockablePanel"));
  // A filter left in the shared session by another test would appear in the first tooltip.
  TTavrinSession::GetInstance()->SetLSBFilter(QString());
  BrowserEventManager().CastNotification(dvgRefreshLeftSidebarTitle, -1);
  EXPECT_EQ(left->toolTip(), QStringLiteral("View CustomBrowser"));
  TTavrinSession::GetInstance()->SetLSBFilter(QStringLiteral("Rock"));
  BrowserEventManager().CastNotification(dvgRefreshLeftSidebarTitle, -1);
  EXPECT_EQ(left->toolTip(), QStringLiteral("View CustomBrowser (Rock)"));
  TTavrinSession::GetInstance()->SetLSBFilter(QString());

  BrowserEventManager().CastNotification(dvgMarkViewsForRefresh, -1);
  for (const char *name : {"SimpleSearch", "MIB", "Playlists", "ArtistBrowser", "AlbumBrowser"})
    EXPECT_TRUE(f.View(QString::fromLatin1(name))->NeedsRefresh()) << name;
  // These two must stay unmarked, which shows that the event picks its views rather than marking
  // whatever the frame holds.
  EXPECT_FALSE(f.View(QStringLiteral("CustomBrowser"))->NeedsRefresh());
  EXPECT_FALSE(f.View(QStringLiteral("DatabaseBrowserFileList"))->NeedsRefresh());
}

TEST_F(BrowserFrameEventsTest, TrackListEventsSwitchTheList)
{
  TTavrinBrowserViewFrame &f = Make();
  struct TRow
  {
    TTavrinEvent Event;
    const char *Shown;
    TBrowserViewMode Mode;
    // nullptr means that filling is not checked for the row, not that it is known to be absent.
    const char *Filled;
  };
  Log.RecentSQL = QStringLiteral("SELECT 1");
  // The order matters at the end: the iPod row comes last, and the tag menu check after the loop
  // relies on that list being the one shown.
  const TRow rows[] = {
      {dvgViewThumbnails, "ThumbnailsFileList", bvmThumbnails, "ThumbnailsFileList:PopulateAlbumView(1)"},
      {dvgViewAlbumDetails, "AlbumDetailsFileList", bvmAlbumDetails, "AlbumDetailsFileList:PopulateView"},
      {dvgViewCoverflow, "CoverflowFileList", bvmCoverFlow, "CoverflowFileList:PopulateView"},
      {dvgViewDetails, "DatabaseBrowserFileList", bvmDetails, nullptr},
      {dvgViewFB, "FBFileList", bvmUndefined, nullptr},
      {dvgViewIpod, "IPodList", bvmUndefined, nullptr},
  };
  for (const TRow &row : rows) {
    SCOPED_TRACE(TavrinEventName(row.Event));
    // A fill found below must then come from this row's switch. The log also holds other entries,
    // such as the fakes hearing the event, so it is searched rather than compared whole.
    Log.Calls.clear();
    BrowserEventManager().CastNotification(row.Event, -1);
    EXPECT_EQ(f.TrackListViewManager().ActiveViewName(), QString::fromLatin1(row.Shown));
    EXPECT_EQ(f.ActiveViewMode(), row.Mode);
    if (row.Filled) {
      EXPECT_TRUE(Log.Calls.contains(QString::fromLatin1(row.Filled)));
    }
  }
  // The file browser hides the content filter's command; the iPod list's profile disables the tag menus.
  EXPECT_FALSE(FrameAction("ToggleTrackFilterAction")->isVisible());
  EXPECT_FALSE(f.SubMenu(QStringLiteral("MMSetRatingTBXSubmenuItem"))->menuAction()->isEnabled());
  // While the file browser is shown a finished query fills nothing.
  BrowserEventManager().CastNotification(dvgViewFB, -1);
  // Cleared after the switch to the file browser, so that calls made by switching are not taken
  // for a fill by the finished query.
  Log.Calls.clear();
  BrowserEventManager().CastNotification(dvgTracklistUpdated, -1);
  for (const QString &c : std::as_const(Log.Calls))
    EXPECT_TRUE(c.contains(QStringLiteral(":event "))) << c.toStdString();
}

// "Advanced" → "External Applications", when it opens, holds the options entry, a separator and the programs in
// list order, as the settings list them then.
TEST_F(BrowserFrameEventsTest, ExternalApplicationsMenuListsTheProgramsWhenItOpens)
{
  TExternalApplicationManager &apps = TExternalApplicationManager::GetInstance();
  // The manager is a singleton, so its list may hold programs from elsewhere; the expected menu
  // has exactly the two added here.
  apps.AppList().clear();
  apps.AddItem(QStringLiteral("Scan"), QStringLiteral("/usr/bin/true"), true, QStringLiteral("%files%"));
  apps.AddItem(QStringLiteral("Edit"), QStringLiteral("/usr/bin/false"), false, QString());
  TTavrinBrowserViewFrame &f = Make();
  QMenu *menu = f.SubMenu(QStringLiteral("MMExternalApplicationTBXSubmenuItem"));
  ASSERT_NE(menu, nullptr);
  // Hidden actions may sit in the menu too, so positions are counted among the visible ones, as a
  // user would see them.
  const auto visible = [menu] {
    QList<QAction *> out;
    for (QAction *a : menu->actions())
      if (a->isVisible())
        out << a;
    return out;
  };
  const auto shown = [&visible] {
    QStringList out;
    for (QAction *a : visible())
      out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
  };
  // Emitting the signal by hand runs the connected handlers without opening a popup, which would
  // need a user to close it.
  Q_EMIT menu->aboutToShow();
  EXPECT_EQ(shown(), (QStringList{QStringLiteral("Options..."), QStringLiteral("-"), QStringLiteral("Scan"),
                                  QStringLiteral("Edit")}));
  // An ASSERT, because at() with an index past the end of the list would abort the whole test
  // program.
  ASSERT_EQ(visible().size(), 4);
  // Compares pointers: the entry has to be the shared action itself, not another one with the same
  // text.
  EXPECT_EQ(visible().at(0), Actions->FindAction(QStringLiteral("ExtAppsSettingsAction")));
  // The tooltip joins path and parameters with a bar, here "/usr/bin/true" and "%files%".
  EXPECT_EQ(visible().at(2)->toolTip(), QStringLiteral("/usr/bin/true|%files%"));

  // A second opening with a different list shows that old entries are replaced, not added to: four
  // visible entries become three, and Scan and Edit are gone.
  apps.AppList().clear();
  apps.AddItem(QStringLiteral("Other"), QStringLiteral("/usr/bin/env"), false, QString());
  Q_EMIT menu->aboutToShow();
  EXPECT_EQ(shown(), (QStringList{QStringLiteral("Options..."), QStringLiteral("-"), QStringLiteral("Other")}));
  apps.AppList().clear();
}

} // namespace
} // namespace tavrin::test
