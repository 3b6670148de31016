/*
 * Switches the browser frame between its left browsers and its track lists, and brings actions,
 * menus, docks, tabs and the summary in line with the view shown. ViewActionExecute stores the
 * width and columns of the browser being left, embeds the new one and then restores the new one's
 * values. HandleAfterViewChange records in FRefreshedOnViewChanged that it has shown the view, so
 * that the view is not shown twice. The session's explorer view and track list mode decide which
 * row of the profile table is applied and which list SyncTrackListToMode brings back. Minimum dock
 * widths are set after the view has changed, since they depend on the active browser.
 */
#include "browser/frame/TavrinBrowserViewFrame.h"

#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "shell/views/NavigationBar.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/views/ViewManager.h"
#include "ui/look/KVX2010Skin.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QTabBar>

#include <array>

namespace tavrin {

namespace {

TRegTavrin &ViewsReg() { return *Glo()->Reg(); }
TTavrinSession &ViewsSession() { return *TTavrinSession::GetInstance(); }

// One left browser: its action, navigation-bar item, view name, kind, and where its width and columns are kept.
struct TLeftBrowserRow
{
  TBrowserSubViews Kind;
  // Key into FFrameActions. The lookups use the result without a test, so the name must match a
  // registered frame action.
  const char *Action;
  int NavItem;
  const char *View;
  // Width and SetWidth must name the same setting: one is read when the browser opens, the other
  // is written when it is left.
  int (TRegTavrin::*Width)();
  void (TRegTavrin::*SetWidth)(const int &);
  // Null for a browser without a column template of its own, so test it before the call unless the
  // kind is known to have one.
  QString (TRegTavrin::*Columns)();
};

// Each kind and each view name appears once. Both searches stop at the first match, so a second
// row with the same kind or view would never be reached.
const TLeftBrowserRow kLeftBrowsers[] = {
    {bsvCustomBrowser, "CustomBrowserViewAction", 1, "CustomBrowser", &TRegTavrin::MediaLibraryLSBSize,
     &TRegTavrin::SetMediaLibraryLSBSize, &TRegTavrin::MusicLibraryColumnTemplate},
    {bsvArtistBrowser, "ArtistBrowserAction", 2, "ArtistBrowser", &TRegTavrin::ArtistBrowserLSBSize,
     &TRegTavrin::SetArtistBrowserLSBSize, &TRegTavrin::ArtistBrowserColumnTemplate},
    {bsvAlbumBrowser, "AlbumBrowserAction", 3, "AlbumBrowser", &TRegTavrin::AlbumBrowserLSBSize,
     &TRegTavrin::SetAlbumBrowserLSBSize, &TRegTavrin::AlbumBrowserColumnTemplate},
    {bsvPlaylistBrowser, "PlaylistViewAction", 4, "Playlists", &TRegTavrin::PlaylistBrowserLSBSize,
     &TRegTavrin::SetPlaylistBrowserLSBSize, &TRegTavrin::PlaylistBrowserColumnTemplate},
    {bsvMusicInformationBrowser, "MIBViewAction", 5, "MIB", &TRegTavrin::MIBLSBSize, &TRegTavrin::SetMIBLSBSize,
     nullptr},
    {bsvSimpleSearch, "SimpleSearchAction", 6, "SimpleSearch", &TRegTavrin::SearchLSBSize,
     &TRegTavrin::SetSearchLSBSize, &TRegTavrin::SearchColumnTemplate},
};

// Gives nullptr for a kind without a row, such as bsvUndefined when no left browser is active.
const TLeftBrowserRow *LeftBrowserRow(TBrowserSubViews AKind)
{
  for (const TLeftBrowserRow &row : kLeftBrowsers)
    if (row.Kind == AKind)
      return &row;
  return nullptr;
}

using TProfileRow = std::pair<const char *, std::array<int, 6>>;

} // namespace

// Says for each action which track list profiles enable it. The position in a row is the numeric
// value of TTrackListProfile, and callers cast TTracklistViewMode straight to it, so the first
// four columns must keep the order of the view modes. Example: actAutoFitColumns holds 0 in the
// third column, so the thumbnails profile disables it. The table is built once, on the first call.
const std::vector<TProfileRow> &TTavrinBrowserViewFrame::ProfileTable()
{
  // Details, album details, thumbnails, cover flow, file browser, iPod: 1 on, 0 off, -1 kept.
  static const std::vector<TProfileRow> table = {
      {"SendToMMTBXSubmenuItem", {1, 1, 0, 1, 0, 0}},
      {"MMExternalApplicationTBXSubmenuItem", {1, 0, 0, 1, 1, 0}},
      {"TranscodeAction", {1, 1, 1, 1, 1, 0}},
      {"actProperties", {1, 1, 0, 1, 1, 0}},
      {"MoveToAlbumAction", {1, 1, 0, 1, 0, 0}},
      {"TagEditorAction", {1, 1, 1, 1, 1, 0}},
      {"FileListTaggerAction", {1, 1, 1, 1, 1, 0}},
      {"actNewSTE", {1, 1, 1, 1, 1, 0}},
      {"actLyrics3TagEditor", {1, 0, 0, 1, 0, 0}},
      {"CopyFilesAction", {1, 1, 1, 1, 1, 0}},
      {"MoveFilesAction", {1, 1, 1, 1, 1, 0}},
      {"MoveUpAction", {1, 0, 0, 1, 0, 0}},
      {"MoveDownAction", {1, 0, 0, 1, 0, 0}},
      {"EditToolbarAction", {1, 1, 1, 1, 0, 0}},
      {"ColumnsTBXSubmenuItem", {1, 1, 1, 1, 1, 1}},
      {"ContentViewTBXSubmenuItem", {1, 1, 1, 1, 0, 0}},
      {"ViewModeButtons", {1, 1, 1, 1, 0, 0}},
      {"actAutoFitColumns", {1, 1, 0, 1, 1, 1}},
      {"SortingAction", {1, 0, 0, 1, 1, 0}},
      {"ToggleTrackFilterAction", {1, 1, 1, 1, 0, 0}},
      {"ToggleAPICAction", {1, 1, 1, 1, 1, 0}},
      {"ViewDetailsAction", {1, 1, 1, 1, -1, 0}},
      {"ViewAlbumDetailsAction", {1, 1, 1, 1, -1, 0}},
      {"ViewThumbnailsAction", {1, 1, 1, 1, -1, 0}},
      {"ViewCoverflowAction", {1, 1, 1, 1, -1, 0}},
      {"MMSetRatingTBXSubmenuItem", {1, 1, 1, 1, 0, 0}},
      {"MMSetRelTypeTBXSubmenuItem", {1, 1, 1, 1, 0, 0}},
      {"MMSetQualityTBXSubmenuItem", {1, 1, 1, 1, 0, 0}},
      {"MMSetPopularityTBXSubmenuItem", {1, 1, 1, 1, 0, 0}},
      {"TagsAdvancedSpTBXSubmenuItem", {1, 1, 1, 1, 1, 0}},
      {"actExtractAttachedPictures", {1, 0, 0, 1, 0, -1}},
      {"AutoTrackAction", {1, 0, 0, 1, 1, -1}},
      {"MMRemoveFieldsTBXSubmenuItem", {1, 0, 0, 1, 0, -1}},
      {"MMRemoveTagsTBXSubmenuItem", {1, 0, 0, 1, 1, -1}},
      {"MMSwitchFieldsTBXSubmenuItem", {1, 0, 0, 1, 1, -1}},
      {"MMCopyTagsTBXSubmenuItem", {1, 0, 0, 1, 1, -1}},
      {"MainMenuPlaylistsTBXSubmenuItem", {1, 1, 1, 1, 0, 0}},
      {"BSTBXSubmenuItem", {1, 1, 0, 1, 0, 0}},
      {"actFRWizard", {1, 1, 1, 1, 1, 0}},
      {"DataCDAction", {1, 1, 1, 1, 1, 0}},
      {"actCDBWizard", {1, 1, 1, 1, 1, 0}},
      {"actMLWizard", {1, 0, 0, 0, 0, 0}},
      {"ReportsAction", {1, 1, 1, 1, 0, 0}},
      {"actMPEGAnalyzer", {1, 1, 1, 1, 1, 0}},
      {"ActionManagerSpTBXSubmenuItem", {1, 0, 0, 1, 1, 0}},
      {"ResetPlayCounterAction", {1, 0, 0, 1, 0, 0}},
      {"WriteTagsFromDatabaseAction", {1, 0, 0, 1, 0, 0}},
      {"RemapPathAction", {1, 0, 0, 1, 0, 0}},
      {"LocalBrowseAlbumInMIBAction", {1, 0, 0, 1, 0, 0}},
      {"LocalBrowseArtistInMIBAction", {1, 0, 0, 1, 0, 0}},
      {"BrowseFolderAction", {1, 1, 1, 1, 1, 0}},
      {"EnqueueAndPlayAction", {1, 1, 1, 1, 1, 0}},
      {"PlayNextAction", {1, 1, 1, 1, 1, 0}},
      {"EnqueueAction", {1, 1, 1, 1, 1, 0}},
      {"ViewPicturesAction", {-1, -1, -1, -1, 1, -1}},
  };
  return table;
}

// Applies one column of ProfileTable. It changes only the enabled state of actions; their
// visibility is the work of UpdateActionsForView.
void TTavrinBrowserViewFrame::EnableActionsFor(TTrackListProfile AProfile)
{
  for (const auto &[name, states] : ProfileTable()) {
    const int state = states[size_t(AProfile)];
    // With -1 the action keeps the state left by the previous profile or by direct calls, as
    // ViewDetailsAction does under the file browser profile.
    if (state < 0)
      continue;
    const QString n = QString::fromLatin1(name);
    // This name stands for a group of buttons on the navigation bar, not for an action, so it is
    // handled before the lookups, and off means hidden rather than disabled.
    if (n == QLatin1String("ViewModeButtons")) {
      // The music browser's bar never shows them.
      if (FNavBar && !IsInMIB())
        state == 1 ? FNavBar->ShowViewModeButtons() : FNavBar->HideViewModeButtons();
      continue;
    }
    // A frame action, a command of the action list, or a menu of the frame.
    QAction *a = FFrameActions.value(n);
    // The first hit wins: a frame action hides a command or menu with the same name. A name found
    // nowhere is passed over silently, so a misspelt row in the table has no effect.
    if (!a)
      a = FActions.FindAction(n);
    if (!a)
      if (QMenu *m = FSubMenus.value(n))
        a = m->menuAction();
    if (a)
      a->setEnabled(state == 1);
  }
}

QString TTavrinBrowserViewFrame::ActiveLeftName() const { return FViewManager->ActiveViewName(); }

QString TTavrinBrowserViewFrame::ActiveRightName() const { return FQuickEditViewManager->ActiveViewName(); }

// Null when no view is active or when the active view's frame is not a browser sub view.
TTavrinAbstractBrowserSubViewFrame *TTavrinBrowserViewFrame::ActiveLeftView() const
{
  TView *v = FViewManager->ActiveView();
  return v ? dynamic_cast<TTavrinAbstractBrowserSubViewFrame *>(v->Frame()) : nullptr;
}

TBrowserSubViews TTavrinBrowserViewFrame::ActiveSubView() const
{
  TTavrinAbstractBrowserSubViewFrame *active = ActiveLeftView();
  // Without this return, a row whose View() gives null would compare equal to the missing active
  // view and its kind would be reported as shown.
  if (!active)
    return bsvUndefined;
  // The kind is found by comparing frame pointers, so it depends on the view really embedded and
  // not on which action is checked.
  for (const TLeftBrowserRow &row : kLeftBrowsers)
    if (View(QString::fromLatin1(row.View)) == active)
      return row.Kind;
  return bsvUndefined;
}

int TTavrinBrowserViewFrame::LeftDockWidth() const { return Dock(QStringLiteral("LefTSpTBXMultiDockablePanel"))->width(); }

int TTavrinBrowserViewFrame::RightDockWidth() const
{
  return Dock(QStringLiteral("RighTSpTBXMultiDockablePanel"))->width();
}

void TTavrinBrowserViewFrame::SetLeftDockWidth(int AWidth)
{
  // Records the width asked for, which may differ from the one the layout grants.
  // UpdateLeftSplitterMinSize reads the last entry.
  FLeftWidthTrace << AWidth;
  QDockWidget *dock = Dock(QStringLiteral("LefTSpTBXMultiDockablePanel"));
  FInner->resizeDocks({dock}, {AWidth}, Qt::Horizontal);
  // The layout applies the width at once, so that the next step reads it.
  if (FInner->layout())
    FInner->layout()->activate();
}

// Works like SetLeftDockWidth but keeps no trace of the requested width.
void TTavrinBrowserViewFrame::SetRightDockWidth(int AWidth)
{
  QDockWidget *dock = Dock(QStringLiteral("RighTSpTBXMultiDockablePanel"));
  FInner->resizeDocks({dock}, {AWidth}, Qt::Horizontal);
  if (FInner->layout())
    FInner->layout()->activate();
}

// Writes the dock width to the setting of the browser active at this moment, so it must run before
// another browser is embedded. With no known browser active nothing is stored.
void TTavrinBrowserViewFrame::StoreCurrentLSBSize()
{
  if (const TLeftBrowserRow *row = LeftBrowserRow(ActiveSubView()))
    (ViewsReg().*(row->SetWidth))(LeftDockWidth());
}

void TTavrinBrowserViewFrame::SaveActiveColumns()
{
  auto *details = Calls<ITrackListView>(BrowserViewNames::DatabaseBrowserFileList);
  if (!details)
    return;
  const TLeftBrowserRow *row = LeftBrowserRow(ActiveSubView());
  // The music information browser has no column getter, and an undefined view has no row; in both
  // cases SaveColumns gets an empty string.
  details->SaveColumns(row && row->Columns ? (ViewsReg().*(row->Columns))() : QString());
}

// Opens one left browser. AView must be a kind listed in kLeftBrowsers, because the row is used
// without a null test. The order matters: state of the old browser is saved first, then the new
// view is embedded, and only then are its width, minimum and columns applied.
void TTavrinBrowserViewFrame::ViewActionExecute(TBrowserSubViews AView)
{
  const TLeftBrowserRow *row = LeftBrowserRow(AView);
  TTavrinAbstractBrowserSubViewFrame *view = View(QString::fromLatin1(row->View));
  auto *details = Calls<ITrackListView>(BrowserViewNames::DatabaseBrowserFileList);
  // The custom browser drops the custom order before it is embedded; the other kinds drop it after
  // their view and track list are in place.
  if (AView == bsvCustomBrowser && details)
    details->ClearCustomOrderByArgument();
  if (FNavBar)
    FNavBar->MoveCursor(row->NavItem);
  ViewsSession().SetMusicExplorerView(mevDatabase);
  // Both calls look up the active browser, so they must come before EmbedInto. Afterwards the old
  // width and columns would be written under the new browser's settings.
  StoreCurrentLSBSize();
  SaveActiveColumns();
  // Cleared just before the change so that a true value further down can only come from
  // HandleAfterViewChange during this call.
  FRefreshedOnViewChanged = false;
  // The search view needs the left sidebar, so a hidden one is opened through its own action,
  // which keeps the action and the sidebar in step.
  if (AView == bsvSimpleSearch && !GetLeftSidebarVisible())
    FFrameActions.value(QStringLiteral("LeftSidebarAction"))->trigger();
  ApplicationEventManager().CastNotification(
      AView == bsvMusicInformationBrowser ? heShowMIBStatusBar : heShowStandardStatusBar, -1);
  // A dock 200 wide is 272 wide when the search view is embedded. The stored search width is
  // applied later, and the minimum of 240 after that.
  if (AView == bsvSimpleSearch && LeftDockWidth() < 272)
    SetLeftDockWidth(272);
  FViewManager->EmbedInto(QString::fromLatin1(row->View));
  if (AView == bsvMusicInformationBrowser) {
    // The music information browser brings its own file list, which replaces the track list of the
    // current mode.
    FViewManagerFilesList->EmbedInto(QString::fromLatin1(BrowserViewNames::MIBBrowserFileList));
    if (details)
      details->ClearCustomOrderByArgument();
    if (TTavrinAbstractBrowserSubViewFrame *mibList = View(BrowserViewNames::MIBBrowserFileList))
      mibList->ShowView();
    // UpdateActionsForView hides tabs 1 and 2 in this browser, so a summary or quick edit view on
    // the right gives way to tab 0.
    if (IsSummaryActive() || ActiveRightName() == QLatin1String(BrowserViewNames::QuickEdit)) {
      FRightTabs->setCurrentIndex(0);
      UpdateRightSidebarCaption();
    }
  } else {
    // Coming from the music information browser, the files area still holds that browser's list;
    // this puts back the list of the stored view mode.
    SyncTrackListToMode();
    if (details && AView != bsvCustomBrowser)
      details->ClearCustomOrderByArgument();
    if (details && (AView == bsvCustomBrowser || AView == bsvSimpleSearch || AView == bsvPlaylistBrowser))
      details->RefreshSummary();
    if (AView == bsvPlaylistBrowser)
      Glo()->UpdateStatusBar(QString(), 5, -1);
  }
  // Needed when the embedding did not run HandleAfterViewChange, for instance because no change
  // was reported; otherwise the view has been shown already.
  if (!FRefreshedOnViewChanged && AView != bsvMusicInformationBrowser && view)
    view->ShowView();
  // The stored width goes first and the minimum second, so that a stored width that is too small
  // gets corrected. Example: a search width of 200 is raised to 240 by UpdateLeftSplitterMinSize.
  SetLeftDockWidth((ViewsReg().*(row->Width))());
  UpdateLeftSplitterMinSize();
  // These four kinds all have a column getter, so it is called without a test. A kind whose
  // Columns is null must not be added here.
  if (AView == bsvAlbumBrowser || AView == bsvArtistBrowser || AView == bsvSimpleSearch ||
      AView == bsvPlaylistBrowser) {
    EnableActionsFor(tlpDetails);
    if (details)
      details->LoadColumns((ViewsReg().*(row->Columns))());
  } else if (AView == bsvCustomBrowser && ViewsSession().MusicExplorerView() == mevDatabase && details) {
    // The custom browser loads its columns but does not force the details profile, so its actions
    // keep the profile applied before.
    details->LoadColumns(ViewsReg().MusicLibraryColumnTemplate());
  }
  // Choosing the shown browser again toggled its check mark; it stays on.
  FFrameActions.value(QString::fromLatin1(row->Action))->setChecked(ActiveSubView() == AView);
}

// Must run while the old view is still active, since ActiveSubView reads the embedded view.
void TTavrinBrowserViewFrame::HandleBeforeViewChange() { FOldView = ActiveSubView(); }

void TTavrinBrowserViewFrame::HandleAfterViewChange()
{
  AddToLog(QStringLiteral("TavrinBrowserViewFrame.ViewChanged ") + ActiveLeftName(), elInfo);
  // Tells ViewActionExecute that the view is shown from here and needs no second ShowView.
  FRefreshedOnViewChanged = true;
  UpdateActionsForView();
  if (TTavrinAbstractBrowserSubViewFrame *v = ActiveLeftView()) {
    TKVX2010Skin::UpdateDockableCaption(Dock(QStringLiteral("LefTSpTBXMultiDockablePanel")), v->ViewName());
    v->ShowView();
  }
  RebuildViewToolbar();
  UpdateRightSplitterMinSize();
}

// Swaps four of the frame's menus for those of the music information file list while that browser
// is shown. Outside it list is null, so linked menus are hidden and the frame's own return.
void TTavrinBrowserViewFrame::LinkViewMenus()
{
  TTavrinAbstractBrowserSubViewFrame *list = IsInMIB() ? View(QString::fromLatin1(BrowserViewNames::MIBBrowserFileList)) : nullptr;
  for (const auto &[own, name] : {std::pair{"FileTBXSubmenuItem", "File"}, std::pair{"EdiTSpTBXSubmenuItem", "Edit"},
                                  std::pair{"ToolsTBXSubmenuItem", "Tools"},
                                  std::pair{"AdvancedSpTBXSubmenuItem", "Advanced"}}) {
    QMenu *frame = FSubMenus.value(QString::fromLatin1(own));
    if (!frame)
      continue;
    QMenu *linked = list ? list->ViewMenu(QString::fromLatin1(name)) : nullptr;
    // A view's menu shown before stays in the bar, hidden, beside the frame's.
    for (QAction *a : FMainMenu->actions())
      if (a->menu() && a->menu() != frame && a->property("LinkedInPlaceOf").toString() == QLatin1String(own))
        a->setVisible(a->menu() == linked);
    // The property marks a menu already placed in the bar. It is inserted once, in front of the
    // frame's menu; on later calls the loop above only changes its visibility.
    if (linked && linked->menuAction()->property("LinkedInPlaceOf").isNull()) {
      linked->menuAction()->setProperty("LinkedInPlaceOf", QString::fromLatin1(own));
      FMainMenu->insertAction(frame->menuAction(), linked->menuAction());
      linked->menuAction()->setVisible(true);
    }
    // One menu of each pair is visible: if the view offers no "Tools" menu, for example, the
    // frame's own stays.
    frame->menuAction()->setVisible(!linked);
  }
}

// Sets visibility, enabled and checked states for the active view, most of them by whether the
// music information browser is shown. The profile is applied near the end, so its 1 or 0 replaces
// an enabled state set earlier here for the same action, while -1 leaves it.
void TTavrinBrowserViewFrame::UpdateActionsForView()
{
  const bool m = IsInMIB();
  LinkViewMenus();
  for (QAction *a : {FActions.ViewDetailsAction, FActions.ViewThumbnailsAction, FActions.ViewAlbumDetailsAction,
                     FActions.ViewCoverflowAction})
    a->setVisible(!m);
  FActions.EditToolbarAction->setEnabled(!m);
  if (QMenu *content = FSubMenus.value(QStringLiteral("ContentViewTBXSubmenuItem")))
    content->menuAction()->setVisible(!m);
  for (const char *name : {"GenresOverviewAction", "CountriesOverviewAction", "PublishersOverviewAction"})
    FFrameActions.value(QString::fromLatin1(name))->setVisible(m);
  for (const char *name : {"LocalBrowseAlbumInMIBAction", "LocalBrowseArtistInMIBAction"})
    FFrameActions.value(QString::fromLatin1(name))->setEnabled(!m);
  for (const char *name : {"MIBBackAction", "MIBNextAction", "MIBHomeAction"})
    FFrameActions.value(QString::fromLatin1(name))->setEnabled(m);
  FActions.AddAlbumPicturesWizardAction->setVisible(true);

  // The right side moves to tab 0 before tabs 1 and 2 are hidden, so the current tab is not one of
  // those about to vanish.
  if (m && (IsSummaryActive() || ActiveRightName() == QLatin1String(BrowserViewNames::QuickEdit))) {
    FRightTabs->setCurrentIndex(0);
    UpdateRightSidebarCaption();
  }
  FRightTabs->setTabVisible(1, !m);
  FRightTabs->setTabVisible(2, !m);
  if (FNavBar) {
    if (m) {
      FNavBar->SetMIBPopup();
      FNavBar->HideViewModeButtons();
    } else {
      FNavBar->SetDBPopup();
      // Not final: in the file browser the profile applied below holds 0 for these buttons and
      // hides them again.
      FNavBar->ShowViewModeButtons();
    }
  }
  FFrameActions.value(QStringLiteral("MIBStatisticsAction"))->setVisible(m);
  for (const char *menu : {"ColumnsTBXSubmenuItem", "AddToPlaylisTSpTBXSubmenuItem"})
    if (QMenu *sub = FSubMenus.value(QString::fromLatin1(menu)))
      sub->menuAction()->setVisible(!m);
  FActions.ImportPlaylistsAction->setVisible(!m);
  FActions.actExportPlaylist->setVisible(!m);
  if (m)
    Glo()->UpdateStatusBar(QString(), 5, -1);
  for (QAction *a : {FActions.TagEditorAction, FActions.actFRWizard, FActions.ImportPlaylistsAction,
                     FActions.actExportPlaylist, FActions.FileListTaggerAction, FActions.EditToolbarAction})
    a->setEnabled(!m);
  if (QMenu *queue = FSubMenus.value(QStringLiteral("ActivePlaylistSpTBXSubmenuItem")))
    queue->menuAction()->setEnabled(!m);

  QAction *apic = FFrameActions.value(QStringLiteral("ToggleAPICAction"));
  apic->setVisible(true);
  // The picture panel follows the check mark of its action, in each browser.
  Dock(QStringLiteral("APICTBXDockablePanel"))->setVisible(apic->isChecked());

  QAction *filter = FFrameActions.value(QStringLiteral("ToggleTrackFilterAction"));
  if (m) {
    filter->setVisible(false);
    // FChangingPanels is true only around visibility changes made by code, so a handler that runs
    // during them can tell them from other changes. It must be reset on each path.
    FChangingPanels = true;
    // Both filter panels are hidden here, whichever one the session uses. The other branch touches
    // only the panel in use.
    Dock(QStringLiteral("TrackFilterTBXDockablePanel"))->setVisible(false);
    FFileFilterPanel->setVisible(false);
    FChangingPanels = false;
  } else {
    filter->setVisible(true);
    const bool show = ViewsSession().MusicExplorerView() == mevDatabase && TrackFilterImageOn();
    FChangingPanels = true;
    if (ViewsSession().UseNewTrackFilter())
      Dock(QStringLiteral("TrackFilterTBXDockablePanel"))->setVisible(show);
    else
      FFileFilterPanel->setVisible(show);
    FChangingPanels = false;
  }
  const TBrowserSubViews active = ActiveSubView();
  FFrameActions.value(QStringLiteral("AlbumViewFilterAction"))->setVisible(active == bsvAlbumBrowser);
  FFrameActions.value(QStringLiteral("CustomViewFilterAction"))->setVisible(active == bsvCustomBrowser);
  FFrameActions.value(QStringLiteral("ArtistBrowserFilterAction"))->setVisible(active == bsvArtistBrowser);
  const bool categories = ViewsSession().MusicExplorerView() == mevDatabase && !m;
  FActions.AddToCategoryAction->setVisible(categories);
  FActions.RemoveFromCategoryAction->setVisible(categories);
  FActions.LoadAlbumPictureFromTagsAction->setVisible(active == bsvAlbumBrowser);
  // At most one action ends up checked, and none if no browser is active. setChecked does not emit
  // triggered, so this does not start another view change through that signal.
  for (const TLeftBrowserRow &row : kLeftBrowsers)
    FFrameActions.value(QString::fromLatin1(row.Action))->setChecked(row.Kind == active);

  switch (ViewsSession().MusicExplorerView()) {
  case mevDatabase:
    // The cast relies on both enumerations sharing their first four values. Example: the
    // thumbnails mode is 2 and picks the third column.
    EnableActionsFor(TTrackListProfile(ViewsSession().TracklistViewMode()));
    break;
  case mevFileBrowser:
    EnableActionsFor(tlpFileBrowser);
    break;
  // Other explorer views, such as mevIPod, keep the enabled states they have.
  default:
    break;
  }
  // The album browser announces its selected album, or a null item if it gives no interface. Other
  // browsers send a file change without a file, and the music information browser sends nothing.
  if (active == bsvAlbumBrowser) {
    auto *albums = Calls<ILeftBrowserView>(BrowserViewNames::AlbumBrowser);
    BrowserEventManager().CastNotification(qeAlbumSelected, -1, albums ? albums->SelectedItem() : nullptr);
  } else if (!m) {
    BrowserEventManager().CastNotification(qeChangeFile, -1);
  }
}

void TTavrinBrowserViewFrame::EmbedTrackList(const char *AName)
{
  FViewManagerFilesList->EmbedInto(QString::fromLatin1(AName));
}

void TTavrinBrowserViewFrame::AlbumBrowserNotice()
{
  // The notice is for the album browser with contents of a single album only; with multiple album
  // contents switched on it is not needed.
  if (ActiveSubView() != bsvAlbumBrowser || ViewsSession().ShowMultipleAlbumContents())
    return;
  DSAMessageDlgEx(TTavrinTranslationEngine::GetInstance().MiscString(163), mtInformation, QMessageBox::Ok, mrOk,
                  QStringLiteral("AlbumBrowser ThumbnailView"), QString());
}

// Changes the track list mode: it records the mode in the session, applies its profile, embeds its
// list and fills it. AMode indexes the name table directly, so it must be one of the four modes.
void TTavrinBrowserViewFrame::TrackListSwitch(TTracklistViewMode AMode)
{
  // In the order of TTracklistViewMode, like the rows in SyncTrackListToMode; a new mode needs an
  // entry in both.
  static const char *const names[] = {BrowserViewNames::DatabaseBrowserFileList,
                                      BrowserViewNames::AlbumDetailsFileList, BrowserViewNames::ThumbnailsFileList,
                                      BrowserViewNames::CoverflowFileList};
  const char *name = names[AMode];
  // Either way the explorer view becomes mevDatabase, so choosing a mode also ends the file
  // browser or iPod state in the session.
  if (AMode == tvmDetails) {
    ViewsSession().SetMusicExplorerView(mevDatabase);
    ViewsSession().SetTracklistViewMode(tvmDetails);
    EnableActionsFor(tlpDetails);
  } else {
    EnableActionsFor(TTrackListProfile(AMode));
    ViewsSession().SetMusicExplorerView(mevDatabase);
    ViewsSession().SetTracklistViewMode(AMode);
  }
  if (FNavBar)
    FNavBar->UpdateViewButtons();
  EmbedTrackList(name);
  auto *list = Calls<ITrackListView>(QString::fromLatin1(name));
  switch (AMode) {
  // The details list is not filled again here; only the filter panel is brought back and a status
  // update is sent.
  case tvmDetails: {
    QAction *filter = FFrameActions.value(QStringLiteral("ToggleTrackFilterAction"));
    filter->setVisible(!IsInMIB());
    const bool show = TrackFilterImageOn();
    FChangingPanels = true;
    if (ViewsSession().UseNewTrackFilter())
      Dock(QStringLiteral("TrackFilterTBXDockablePanel"))->setVisible(show);
    else
      FFileFilterPanel->setVisible(show);
    FChangingPanels = false;
    BrowserEventManager().CastNotification(dvgTracklistUpdateStatus, -1);
    break;
  }
  case tvmAlbumDetails: {
    auto *details = Calls<ITrackListView>(BrowserViewNames::DatabaseBrowserFileList);
    // The return leaves the whole method, so the notice, the plugin notification and the sidebar
    // steps at the end are skipped too.
    if (!details || details->RecentSQL().isEmpty())
      return; // nothing was queried yet: the list stays empty
    QElapsedTimer t;
    t.start();
    // The album details are built from the details list's last query, so this must finish before
    // the list is populated. The logged time covers this step alone.
    details->RequeryForAlbumDetails();
    qDebug().noquote() << "-----> AlbumDetailsSort: " << t.elapsed();
    if (list)
      list->PopulateView();
    AlbumBrowserNotice();
    break;
  }
  case tvmThumbnails:
    if (list)
      list->PopulateAlbumView(true);
    AlbumBrowserNotice();
    break;
  case tvmCoverflow:
    if (list)
      list->PopulateView();
    AlbumBrowserNotice();
    break;
  }
  ApplicationEventManager().CastNotification(plgEnablePluginActions, -1);
  FFrameActions.value(QStringLiteral("RightSidebarAction"))->setEnabled(true);
  FFrameActions.value(QStringLiteral("LeftSidebarAction"))->setEnabled(true);
}

void TTavrinBrowserViewFrame::ShowDetailsList() { TrackListSwitch(tvmDetails); }
void TTavrinBrowserViewFrame::ShowAlbumDetailsList() { TrackListSwitch(tvmAlbumDetails); }
void TTavrinBrowserViewFrame::ShowThumbnailsList() { TrackListSwitch(tvmThumbnails); }
void TTavrinBrowserViewFrame::ShowCoverflowList() { TrackListSwitch(tvmCoverflow); }

// Brings the files area back to the list of the stored mode. It triggers the mode's action, so the
// switch takes the same path as a choice from the menu, and it does so only if another list is
// shown.
void TTavrinBrowserViewFrame::SyncTrackListToMode()
{
  if (ViewsSession().MusicExplorerView() != mevDatabase)
    return;
  struct TModeRow
  {
    const char *List;
    QAction *TActionDataModule::*Action;
  };
  static const TModeRow rows[] = {
      {BrowserViewNames::DatabaseBrowserFileList, &TActionDataModule::ViewDetailsAction},
      {BrowserViewNames::AlbumDetailsFileList, &TActionDataModule::ViewAlbumDetailsAction},
      {BrowserViewNames::ThumbnailsFileList, &TActionDataModule::ViewThumbnailsAction},
      {BrowserViewNames::CoverflowFileList, &TActionDataModule::ViewCoverflowAction},
  };
  const int mode = int(ViewsSession().TracklistViewMode());
  // The mode indexes a table of four rows, so a stored value such as 4 or -1 ends the call before
  // the lookup.
  if (mode < 0 || mode > 3)
    return;
  const TModeRow &row = rows[mode];
  if (FViewManagerFilesList->ActiveViewName() != QLatin1String(row.List))
    (FActions.*(row.Action))->trigger();
  // Set even when the right list was already shown, since the active control may have been another
  // one.
  ViewsSession().SetActiveControlName(QString::fromLatin1(row.List));
}

// Sets the left dock's minimum from the active browser: 240 for the search, 320 for a browser with
// its filter checked, 20 otherwise.
void TTavrinBrowserViewFrame::UpdateLeftSplitterMinSize()
{
  int minimum = 20;
  switch (ActiveSubView()) {
  case bsvAlbumBrowser:
    minimum = FFrameActions.value(QStringLiteral("AlbumViewFilterAction"))->isChecked() ? 320 : 20;
    break;
  case bsvCustomBrowser:
    minimum = FFrameActions.value(QStringLiteral("CustomViewFilterAction"))->isChecked() ? 320 : 20;
    break;
  case bsvArtistBrowser:
    minimum = FFrameActions.value(QStringLiteral("ArtistBrowserFilterAction"))->isChecked() ? 320 : 20;
    break;
  case bsvSimpleSearch:
    minimum = 240;
    break;
  default:
    break;
  }
  // The width before the minimum is set: a widget grows to a new minimum at once, its dock area does not.
  const int width = FLeftWidthTrace.isEmpty() ? LeftDockWidth() : std::min(LeftDockWidth(), FLeftWidthTrace.last());
  Dock(QStringLiteral("LefTSpTBXMultiDockablePanel"))->setMinimumWidth(minimum);
  // At the plain minimum of 20 the dock is never resized.
  if (minimum > 20 && width < minimum)
    SetLeftDockWidth(minimum);
}

void TTavrinBrowserViewFrame::UpdateRightSplitterMinSize()
{
  QDockWidget *right = Dock(QStringLiteral("RighTSpTBXMultiDockablePanel"));
  // Only tab 2 outside the music information browser needs the room. The width is read before the
  // minimum is set, so a dock at 280 is seen as too narrow and resized to 310.
  if (!IsInMIB() && FRightTabs->currentIndex() == 2) {
    const int width = RightDockWidth();
    right->setMinimumWidth(310);
    if (width < 310)
      SetRightDockWidth(310);
  } else {
    right->setMinimumWidth(20);
  }
}

void TTavrinBrowserViewFrame::ShowView()
{
  FActions.AddMusicWizardAction->setShortcut(QKeySequence());
  // Local actions and the three navigation actions lose their shortcuts each time the frame is
  // shown. as_const keeps the Qt container from detaching during the loop.
  for (QAction *a : std::as_const(FFrameActions))
    if (a->property("Category").toString() == QLatin1String("Local") ||
        QStringList{QStringLiteral("MIBBackAction"), QStringLiteral("MIBNextAction"), QStringLiteral("MIBHomeAction")}
            .contains(a->objectName()))
      a->setShortcut(QKeySequence());
  const TBrowserSubViews active = ActiveSubView();
  // An undefined view passes this test too, so the file change with an empty name is also sent
  // when no browser is active.
  if (active != bsvAlbumBrowser && active != bsvMusicInformationBrowser)
    BrowserEventManager().CastNotification(qeChangeFile, QString());
  if (auto *quick = Calls<IQuickFilterView>(BrowserViewNames::QuickFilter))
    quick->Anchorize();
}

// Chooses what the summary shows, in order of priority: the album selected in the thumbnails, then
// a track or item of the active left browser. One path is taken per call.
void TTavrinBrowserViewFrame::RefreshSummaryView()
{
  if (ViewsSession().TracklistViewMode() == tvmThumbnails) {
    auto *thumbs = Calls<ITrackListView>(BrowserViewNames::ThumbnailsFileList);
    // An ID of -1 means no album is selected; the method then goes on as in the other modes.
    if (thumbs && thumbs->SelectedAlbumID() != -1) {
      // The album item of the selected album comes with the album browser's data module; until it is there
      // the summary hears of the album by its id.
      BrowserEventManager().CastNotification(qeAlbumSelected, thumbs->SelectedAlbumID());
      return;
    }
  }
  auto *details = Calls<ITrackListView>(BrowserViewNames::DatabaseBrowserFileList);
  const QString selected = details ? details->SelectedFilename() : QString();
  const QString active = ActiveLeftName();
  const bool albums = active == QLatin1String(BrowserViewNames::AlbumBrowser);
  if (albums || active == QLatin1String(BrowserViewNames::ArtistBrowser)) {
    // A focused track first; else the album or artist the browser has selected.
    if (details && details->HasFocusedRow()) {
      BrowserEventManager().CastNotification(qeChangeFile, selected);
    } else {
      auto *browser = Calls<ILeftBrowserView>(active);
      // Here the ID is -1 and the item itself is passed, the reverse of the thumbnails case above,
      // which sends the ID alone.
      BrowserEventManager().CastNotification(albums ? qeAlbumSelected : qeArtistSelected, -1,
                                             browser ? browser->SelectedItem() : nullptr);
    }
  } else if (active == QLatin1String(BrowserViewNames::CustomBrowser)) {
    // The file browser refreshes from its own list. For mevIPod nothing is sent, so the summary
    // stays as it is.
    if (ViewsSession().MusicExplorerView() == mevFileBrowser) {
      if (auto *fb = Calls<ITrackListView>(BrowserViewNames::FBFileList))
        fb->RefreshSummary();
    } else if (ViewsSession().MusicExplorerView() != mevIPod) {
      // An empty name means no track is selected or there is no details list; the album summary is
      // then requested instead.
      if (!selected.isEmpty())
        BrowserEventManager().CastNotification(qeChangeFile, selected);
      else
        BrowserEventManager().CastNotification(cbfDisplayAlbumSummary, -1);
    }
  } else {
    // The remaining browsers send the name even if it is empty.
    BrowserEventManager().CastNotification(qeChangeFile, selected);
  }
}

} // namespace tavrin
