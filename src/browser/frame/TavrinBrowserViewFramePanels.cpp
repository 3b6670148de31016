/*
 * Shows, hides and docks the side panels of the browser frame and keeps each panel's command,
 * stored setting and session flag in step with it. The toggles read the panel's real visibility,
 * change it through SetDockVisible, then write the setting and update the command's check mark and
 * image; the restore methods go the other way, from setting to panel. The play queue can sit in
 * the bottom panel or in a right sidebar tab, and the session's ActivePlayerInRSB flag tells the
 * rest of the code which. The later methods fill the view toolbar, switch the right sidebar's
 * pages and pass focus or refresh marks to the embedded views.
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
#include "foundation/IntegerList.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/KVXToolbarManager.h"
#include "shell/views/ViewManager.h"
#include "ui/look/KVX2010Skin.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace tavrin {

namespace {

// Both accessors return references to shared objects looked up on each call, so the global object
// and its settings must exist before any method here runs.
TRegTavrin &PanelsReg() { return *Glo()->Reg(); }
TTavrinSession &PanelsSession() { return *TTavrinSession::GetInstance(); }

// The image index an action shows: the panel commands carry one per state.
void SetImage(QAction *AAction, int AImage) { AAction->setProperty("ImageIndex", AImage); }

} // namespace

// Raises FChangingPanels while the dock changes, so code that runs synchronously from setVisible
// can tell a change made here from one made elsewhere. The flag is simply lowered at the end, not
// put back to an earlier value. Change docks through this method rather than with setVisible
// directly.
void TTavrinBrowserViewFrame::SetDockVisible(QDockWidget *ADock, bool AVisible)
{
  FChangingPanels = true;
  ADock->setVisible(AVisible);
  FChangingPanels = false;
}

// isVisibleTo answers whether the panel would show if FInner were shown. Unlike isVisible, it
// gives the right state while the window itself is still hidden or minimized, for example during
// start.
bool TTavrinBrowserViewFrame::GetLeftSidebarVisible() const
{
  return Dock(QStringLiteral("LefTSpTBXMultiDockablePanel"))->isVisibleTo(FInner);
}

bool TTavrinBrowserViewFrame::GetRightSidebarVisible() const
{
  return Dock(QStringLiteral("RighTSpTBXMultiDockablePanel"))->isVisibleTo(FInner);
}

bool TTavrinBrowserViewFrame::GetPlayQueueVisible() const
{
  return Dock(QStringLiteral("BottomTBXDockablePanel"))->isVisibleTo(FInner);
}

// The new state is the opposite of what the panel shows now, not of the action's check mark, which
// is then set to match. With the panel shown, show becomes false, the setting is stored as false,
// the action is unchecked and its image becomes 353.
void TTavrinBrowserViewFrame::LeftSidebarToggle()
{
  const bool show = !GetLeftSidebarVisible();
  SetDockVisible(Dock(QStringLiteral("LefTSpTBXMultiDockablePanel")), show);
  PanelsReg().SetPREFS_LeftSideBarVisible(show);
  // The action is looked up by name and used without a null check, as elsewhere in this code, so
  // the named actions must be registered in FFrameActions before the panel methods are called.
  QAction *a = FFrameActions.value(QStringLiteral("LeftSidebarAction"));
  a->setChecked(show);
  SetImage(a, show ? 354 : 353);
}

void TTavrinBrowserViewFrame::RightSidebarToggle()
{
  const bool show = !GetRightSidebarVisible();
  SetDockVisible(Dock(QStringLiteral("RighTSpTBXMultiDockablePanel")), show);
  PanelsReg().SetPREFS_RightSideBarVisible(show);
  QAction *a = FFrameActions.value(QStringLiteral("RightSidebarAction"));
  a->setChecked(show);
  SetImage(a, show ? 358 : 357);
  // Only a sidebar that has just been opened gets its content brought up to date. Hiding it ends
  // here and spares the reload.
  if (!show)
    return;
  if (IsNowPlayingActive()) {
    if (auto *page = Calls<INowPlayingPageView>(BrowserViewNames::EAR))
      page->ReloadData();
  } else if (IsSummaryActive()) {
    RefreshSummaryView();
  }
}

void TTavrinBrowserViewFrame::BottomBarToggle()
{
  const bool show = !GetPlayQueueVisible();
  SetDockVisible(Dock(QStringLiteral("BottomTBXDockablePanel")), show);
  PanelsReg().SetPREFS_BottomBarVisible(show);
  QAction *a = FFrameActions.value(QStringLiteral("BottomBarAction"));
  a->setChecked(show);
  SetImage(a, show ? 356 : 355);
}

// Applies the stored visibility to the panels without writing any setting back. The play queue
// part depends on ActivePlayerInRSB, which the docking methods set, so it gives the right result
// only once the docking place is known.
void TTavrinBrowserViewFrame::ApplySidebarSettings()
{
  TRegTavrin &reg = PanelsReg();
  const bool left = reg.PREFS_LeftSideBarVisible();
  const bool right = reg.PREFS_RightSideBarVisible();
  SetDockVisible(Dock(QStringLiteral("LefTSpTBXMultiDockablePanel")), left);
  SetDockVisible(Dock(QStringLiteral("RighTSpTBXMultiDockablePanel")), right);
  QAction *leftAction = FFrameActions.value(QStringLiteral("LeftSidebarAction"));
  QAction *rightAction = FFrameActions.value(QStringLiteral("RightSidebarAction"));
  leftAction->setChecked(left);
  SetImage(leftAction, left ? 354 : 353);
  rightAction->setChecked(right);
  SetImage(rightAction, right ? 358 : 357);

  QAction *bottom = FFrameActions.value(QStringLiteral("BottomBarAction"));
  QAction *toRSB = FFrameActions.value(QStringLiteral("DockAPInRSBAction"));
  QAction *toMain = FFrameActions.value(QStringLiteral("DockAPInMainViewAction"));
  QDockWidget *queueDock = Dock(QStringLiteral("BottomTBXDockablePanel"));
  // With the queue in the right sidebar, its bottom panel stays hidden whatever
  // PREFS_BottomBarVisible says, and only the command that moves it back is enabled.
  if (PanelsSession().ActivePlayerInRSB()) {
    bottom->setEnabled(false);
    toRSB->setEnabled(false);
    toMain->setEnabled(true);
    SetDockVisible(queueDock, false);
  } else {
    // Docked in the main window the stored visibility decides, and the command's image follows the panel.
    bottom->setEnabled(true);
    toRSB->setEnabled(true);
    toMain->setEnabled(false);
    SetDockVisible(queueDock, reg.PREFS_BottomBarVisible());
  }
  // Reads the panel instead of the setting, because the two differ when the queue is in the
  // sidebar: the setting may be true while the panel is hidden, and the command then shows
  // unchecked with image 355.
  bottom->setChecked(queueDock->isVisibleTo(FInner));
  SetImage(bottom, queueDock->isVisibleTo(FInner) ? 356 : 355);
  // Comes last because it overrides both branches above: for this player type the panel and its
  // command are hidden wherever the queue is docked.
  if (reg.PREFS_PlayerType() == 4) {
    SetDockVisible(queueDock, false);
    bottom->setVisible(false);
  }
}

// Moves the play queue view from the bottom panel to a fourth tab of the right sidebar. It can be
// called again without harm: it returns at once when the session flag is set and the tab exists,
// and otherwise adds the tab only if there are fewer than four.
void TTavrinBrowserViewFrame::DockAPInRSB()
{
  if (PanelsSession().ActivePlayerInRSB() && FRightTabs->count() > 3)
    return;
  if (FRightTabs->count() < 4)
    FRightTabs->addTab(FFrameActions.value(QStringLiteral("BottomBarAction"))->text());
  FFrameActions.value(QStringLiteral("BottomBarAction"))->setEnabled(false);
  FFrameActions.value(QStringLiteral("DockAPInRSBAction"))->setEnabled(false);
  FFrameActions.value(QStringLiteral("DockAPInMainViewAction"))->setEnabled(true);
  // The view is released from the bottom panel's manager before the sidebar's manager takes it, so
  // it is not registered with both. The index check below keeps it from being registered twice
  // under the same name.
  FSummaryViewManager->UnregisterAllViews(true);
  if (TTavrinAbstractBrowserSubViewFrame *queue = View(BrowserViewNames::NowPlaying))
    if (FQuickEditViewManager->FindViewIndexByName(QString::fromUtf8(BrowserViewNames::NowPlaying)) < 0)
      FQuickEditViewManager->RegisterView(queue, QString::fromUtf8(BrowserViewNames::NowPlaying), vmtSubView);
  SetDockVisible(Dock(QStringLiteral("BottomTBXDockablePanel")), false);
  PanelsSession().SetActivePlayerInRSB(true);
  PanelsReg().SetPREFS_DockAPInRSB(true);
}

// The reverse of DockAPInRSB. It does nothing unless the session flag says the queue is in the
// sidebar, so a caller that needs the setup done regardless has to set that flag first, as
// InitPlayQueueDock does.
void TTavrinBrowserViewFrame::DockAPInMainView()
{
  if (!PanelsSession().ActivePlayerInRSB())
    return;
  // The queue's tab is the last of four, index 3. The count check keeps the three fixed tabs in
  // place when the queue's tab was never added.
  if (FRightTabs->count() == 4)
    FRightTabs->removeTab(3);
  FRightTabs->setCurrentIndex(0);
  // Called directly because setCurrentIndex(0) signals no change when tab 0 is already current.
  UpdateRightSidebarCaption();
  QAction *bottom = FFrameActions.value(QStringLiteral("BottomBarAction"));
  bottom->setEnabled(true);
  QDockWidget *queueDock = Dock(QStringLiteral("BottomTBXDockablePanel"));
  // When the user moves the queue back, the bottom panel is opened and that is stored. While
  // FNoRegWrite is set, at start, the stored visibility is used instead and left alone, so a panel
  // the user had hidden stays hidden.
  const bool visible = FNoRegWrite ? PanelsReg().PREFS_BottomBarVisible() : true;
  SetDockVisible(queueDock, visible);
  if (!FNoRegWrite)
    PanelsReg().SetPREFS_BottomBarVisible(visible);
  bottom->setChecked(visible);
  FFrameActions.value(QStringLiteral("DockAPInRSBAction"))->setEnabled(true);
  FFrameActions.value(QStringLiteral("DockAPInMainViewAction"))->setEnabled(false);
  // The sidebar's manager gives up the view before the bottom panel's manager registers it,
  // mirroring the order in DockAPInRSB.
  FQuickEditViewManager->UnregisterView(QString::fromUtf8(BrowserViewNames::NowPlaying));
  if (View(BrowserViewNames::NowPlaying)) {
    FSummaryViewManager->UnregisterAllViews(true);
    FSummaryViewManager->RegisterView(View(BrowserViewNames::NowPlaying),
                                      QString::fromUtf8(BrowserViewNames::NowPlaying), vmtSubView);
    // ForceEmbed is raised for this one call only and lowered again, so later embeds through the
    // same manager follow its normal course.
    FSummaryViewManager->ForceEmbed = true;
    FSummaryViewManager->EmbedInto(QString::fromUtf8(BrowserViewNames::NowPlaying));
    FSummaryViewManager->ForceEmbed = false;
  }
  PanelsSession().SetActivePlayerInRSB(false);
  PanelsReg().SetPREFS_DockAPInRSB(false);
}

// Puts the queue in its stored place at start by running the same docking methods the commands
// use. FNoRegWrite is held for the whole run so that the stored bottom panel visibility is read
// and not replaced.
void TTavrinBrowserViewFrame::InitPlayQueueDock()
{
  FNoRegWrite = true;
  if (PanelsReg().PREFS_DockAPInRSB()) {
    DockAPInRSB();
    // Docking back names the right sidebar after its tab; docking there at start has to as well.
    UpdateRightSidebarCaption();
  } else {
    // DockAPInMainView returns early when the flag is false, which would leave the queue view
    // unregistered at start. Setting it to true first makes the method run in full, and the method
    // clears it again at its end.
    PanelsSession().SetActivePlayerInRSB(true);
    DockAPInMainView();
  }
  FNoRegWrite = false;
  Glo()->SetActionRef(FFrameActions.value(QStringLiteral("DockAPInRSBAction")),
                      FFrameActions.value(QStringLiteral("DockAPInMainViewAction")));
}

bool TTavrinBrowserViewFrame::TrackFilterImageOn() const { return FTrackFilterOn; }

void TTavrinBrowserViewFrame::SetTrackFilterImageOn(bool AOn)
{
  FTrackFilterOn = AOn;
  QAction *a = FFrameActions.value(QStringLiteral("ToggleTrackFilterAction"));
  SetImage(a, AOn ? 361 : 360);
  a->setChecked(AOn);
}

// Two filter displays exist, a dock panel and an inner panel, and UseNewTrackFilter chooses
// between them. Showing, hiding and this test all branch on it, so they have to keep agreeing on
// which display is meant.
bool TTavrinBrowserViewFrame::GetContentFilterVisible() const
{
  if (PanelsSession().UseNewTrackFilter())
    return Dock(QStringLiteral("TrackFilterTBXDockablePanel"))->isVisibleTo(FInner);
  return FFileFilterPanel->isVisibleTo(FInner);
}

void TTavrinBrowserViewFrame::ToggleTrackFilter()
{
  if (GetContentFilterVisible())
    HideContentFilter();
  else
    ShowContentFilter();
}

void TTavrinBrowserViewFrame::ShowContentFilter()
{
  SetTrackFilterImageOn(true);
  PanelsSession().SetTrackFilterShown(true);
  if (PanelsSession().UseNewTrackFilter()) {
    SetDockVisible(Dock(QStringLiteral("TrackFilterTBXDockablePanel")), true);
    if (auto *filter = Calls<IThreeColumnFilterView>(BrowserViewNames::ITunesFilter))
      filter->ExecuteDefaultAction();
  } else {
    if (auto *quick = Calls<IQuickFilterView>(BrowserViewNames::QuickFilter))
      quick->SetCaptionPanelVisible(true);
    FFileFilterPanel->setVisible(true);
  }
  PanelsReg().SetDBE_TrackFilter(true);
}

void TTavrinBrowserViewFrame::HideContentFilter()
{
  SetTrackFilterImageOn(false);
  if (PanelsSession().UseNewTrackFilter()) {
    SetDockVisible(Dock(QStringLiteral("TrackFilterTBXDockablePanel")), false);
  } else {
    if (auto *quick = Calls<IQuickFilterView>(BrowserViewNames::QuickFilter))
      quick->SetCaptionPanelVisible(false);
    FFileFilterPanel->setVisible(false);
  }
  PanelsReg().SetDBE_TrackFilter(false);
  PanelsSession().SetTrackFilterShown(false);
}

// Goes through the show and hide methods so that the command image, session flag and panel all
// agree with the stored setting. The collapsed state is applied afterwards, whether or not the
// filter is shown, and the panel's fixed height follows it: 23 when collapsed, 89 when open.
void TTavrinBrowserViewFrame::RestoreContentFilter()
{
  if (PanelsReg().DBE_TrackFilter())
    ShowContentFilter();
  else
    HideContentFilter();
  const bool collapsed = PanelsReg().PREFS_TrackFilterCollapsed();
  if (auto *quick = Calls<IQuickFilterView>(BrowserViewNames::QuickFilter))
    quick->SetCollapsed(collapsed);
  FFileFilterPanel->setFixedHeight(collapsed ? 23 : 89);
}

void TTavrinBrowserViewFrame::ToggleAPIC()
{
  // The check mark has been toggled by the trigger.
  if (FFrameActions.value(QStringLiteral("ToggleAPICAction"))->isChecked())
    ShowPicturesPane();
  else
    HidePicturesPane();
}

// Sets the check mark itself, since it is also called from RestorePicturesPane, where no trigger
// has toggled the action.
void TTavrinBrowserViewFrame::ShowPicturesPane()
{
  FFrameActions.value(QStringLiteral("ToggleAPICAction"))->setChecked(true);
  SetDockVisible(Dock(QStringLiteral("APICTBXDockablePanel")), true);
  PanelsReg().SetDBE_APICPanel(true);
  PanelsSession().SetPicturesPaneVisible(true);
}

void TTavrinBrowserViewFrame::HidePicturesPane()
{
  FFrameActions.value(QStringLiteral("ToggleAPICAction"))->setChecked(false);
  SetDockVisible(Dock(QStringLiteral("APICTBXDockablePanel")), false);
  PanelsReg().SetDBE_APICPanel(false);
  PanelsSession().SetPicturesPaneVisible(false);
}

void TTavrinBrowserViewFrame::RestorePicturesPane()
{
  if (PanelsReg().DBE_APICPanel())
    ShowPicturesPane();
  else
    HidePicturesPane();
}

// Stores the filter choice separately for each browser, then applies it to the matching view. Any
// value other than the album and custom browsers is handled as the artist browser. The setting is
// stored even if the view cannot be reached through Calls.
void TTavrinBrowserViewFrame::BrowserFilterToggle(TBrowserSubViews AView, bool AChecked)
{
  const char *view = nullptr;
  switch (AView) {
  case bsvAlbumBrowser:
    PanelsReg().SetDBE_AVFilterVisible(AChecked);
    view = BrowserViewNames::AlbumBrowser;
    break;
  case bsvCustomBrowser:
    PanelsReg().SetDBE_CVFilterVisible(AChecked);
    view = BrowserViewNames::CustomBrowser;
    break;
  default:
    PanelsReg().SetArtistBrowserFilterVisible(AChecked);
    view = BrowserViewNames::ArtistBrowser;
    break;
  }
  if (auto *browser = Calls<ILeftBrowserView>(QString::fromUtf8(view)))
    browser->SetFilterPanelVisible(AChecked);
  UpdateLeftSplitterMinSize();
}

void TTavrinBrowserViewFrame::ShowToolbarsToggle(bool AChecked)
{
  PanelsReg().SetPREFS_ExplorersShowToolbars(AChecked);
  for (const char *name : {BrowserViewNames::CustomBrowser, BrowserViewNames::ArtistBrowser,
                           BrowserViewNames::AlbumBrowser, BrowserViewNames::Playlists})
    if (auto *browser = Calls<ILeftBrowserView>(QString::fromUtf8(name)))
      browser->SetToolbarVisible(AChecked);
  if (auto *queue = Calls<IPlayQueueView>(BrowserViewNames::NowPlaying))
    queue->SetToolbarVisible(AChecked);
}

// Embeds the page that belongs to the selected tab and refreshes it. Splitter size and caption are
// updated first, so they also follow an index outside 0 to 3, such as the -1 a tab bar reports
// when it has no current tab.
void TTavrinBrowserViewFrame::RightTabChanged(int AIndex)
{
  UpdateRightSplitterMinSize();
  UpdateRightSidebarCaption();
  // The order must match the tab order, since the tab index picks the name. Index 3 is the queue's
  // place and is reached only while DockAPInRSB has added that tab.
  static const char *const names[] = {BrowserViewNames::EAR, BrowserViewNames::Summary, BrowserViewNames::QuickEdit,
                                      BrowserViewNames::NowPlaying};
  if (AIndex < 0 || AIndex > 3)
    return;
  try {
    FQuickEditViewManager->EmbedInto(QString::fromUtf8(names[AIndex]));
  } catch (...) {
    // A page that fails to embed is given up quietly; going on would show and refresh whichever
    // view was active before.
    return;
  }
  if (TView *v = FQuickEditViewManager->ActiveView())
    if (auto *sub = dynamic_cast<TTavrinAbstractBrowserSubViewFrame *>(v->Frame()))
      sub->ShowView();
  if (AIndex == 1)
    RefreshSummaryView();
  else if (AIndex == 2)
    if (auto *quick = Calls<IQuickEditView>(BrowserViewNames::QuickEdit))
      quick->Populate();
}

void TTavrinBrowserViewFrame::UpdateRightSidebarCaption()
{
  const int tab = FRightTabs->currentIndex();
  QString caption;
  // The three fixed tabs name the sidebar by their own text, while the queue's tab takes the
  // command's current text. With no current tab the index is -1 and the caption is left empty.
  if (tab >= 0 && tab <= 2)
    caption = FRightTabs->tabText(tab);
  else if (tab == 3)
    caption = FFrameActions.value(QStringLiteral("BottomBarAction"))->text();
  TKVX2010Skin::UpdateDockableCaption(Dock(QStringLiteral("RighTSpTBXMultiDockablePanel")), caption);
}

void TTavrinBrowserViewFrame::RebuildViewToolbar()
{
  const TBrowserSubViews kind = ActiveSubView();
  if (kind == FOldView)
    return;
  FOldView = bsvUndefined;
  if (kind == bsvUndefined)
    return;
  // Painting is held back while the bar is emptied and refilled, to avoid flicker. The early
  // returns stand above this line, so updates are turned on again on the way out.
  FViewToolbar->setUpdatesEnabled(false);
  FViewToolbar->clear();
  auto addButton = [this](QAction *AAction, bool AText) {
    FViewToolbar->addAction(AAction);
    if (auto *button = qobject_cast<QToolButton *>(FViewToolbar->widgetForAction(AAction))) {
      button->setToolButtonStyle(AText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
      // A command with a menu (the Playlists button) opens it on a click, also when it got the menu later.
      const auto popup = [button, AAction] {
        button->setPopupMode(AAction->menu() ? QToolButton::InstantPopup : QToolButton::DelayedPopup);
      };
      popup();
      // The button is the connection's context object, so the connection ends when the button is
      // destroyed, while the action lives on and may get new buttons in later rebuilds.
      connect(AAction, &QAction::changed, button, popup);
    }
  };
  if (kind == bsvMusicInformationBrowser) {
    addButton(FFrameActions.value(QStringLiteral("MIBBackAction")), true);
    addButton(FFrameActions.value(QStringLiteral("MIBNextAction")), true);
    FViewToolbar->addSeparator();
    addButton(FFrameActions.value(QStringLiteral("RefreshAction")), false);
    FViewToolbar->addSeparator();
    addButton(FFrameActions.value(QStringLiteral("MIBHomeAction")), false);
    // The music browser's favourites: its menu of the pages kept, opened from the button.
    if (TTavrinAbstractBrowserSubViewFrame *view = View(QString::fromLatin1(BrowserViewNames::MIBBrowserFileList)))
      if (auto *favourites = view->findChild<QMenu *>(QStringLiteral("FavTBXPopupMenu"), Qt::FindDirectChildrenOnly)) {
        FViewToolbar->addSeparator();
        addButton(favourites->menuAction(), true);
      }
  } else {
    TIntegerList ids, flags;
    // ids and flags run in parallel, with separators counted in both. For a command, a separator
    // and a command with flags 1, 0 and nothing further, the first button shows its text and the
    // last, at index 2 beyond the flags, shows only its icon.
    PanelsReg().GetToolbarData(int(kind), ids, flags);
    for (int i = 0; i < ids.Count(); ++i) {
      const int id = ids[i];
      if (id == TKVXToolbarManager::SeparatorID) {
        FViewToolbar->addSeparator();
        continue;
      }
      const TKVXToolbarItem *item = FToolbarManager->GetItemByID(id);
      if (!item || !item->Action)
        continue; // an id no command stands for is left out
      addButton(item->Action, i < flags.Count() && flags[i] == 1);
    }
  }
  auto *spacer = new QWidget(FViewToolbar);
  spacer->setObjectName(QStringLiteral("ViewToolbarSpacer"));
  // The expanding spacer takes up the free width and so pushes the panel buttons that follow to
  // the far end of the bar.
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  FViewToolbar->addWidget(spacer);
  for (const char *name : {"LeftSidebarAction", "BottomBarAction", "ToggleTrackFilterAction", "RightSidebarAction"})
    addButton(FFrameActions.value(QString::fromLatin1(name)), false);
  FViewToolbar->setUpdatesEnabled(true);
}

// Submenus missing from FSubMenus come back null and are skipped. Disabling the menu's action
// greys out its entry in the parent menu, so the submenu cannot be opened from there.
void TTavrinBrowserViewFrame::SetTagMenusEnabled(bool AEnabled)
{
  for (const char *name : {"MMSetRatingTBXSubmenuItem", "MMSetRelTypeTBXSubmenuItem", "MMSetQualityTBXSubmenuItem",
                           "MMSetPopularityTBXSubmenuItem", "TagsAdvancedSpTBXSubmenuItem"})
    if (QMenu *m = FSubMenus.value(QString::fromLatin1(name)))
      m->menuAction()->setEnabled(AEnabled);
}

// Marks the views that are out of sight so they can catch up later; the active left view is left
// out. The cast gives null for frames of another type, and these are passed over.
void TTavrinBrowserViewFrame::MarkViewsForRefresh()
{
  TTavrinAbstractBrowserSubViewFrame *active = ActiveLeftView();
  for (int i = 0; i < FViewManager->Count(); ++i)
    if (auto *v = dynamic_cast<TTavrinAbstractBrowserSubViewFrame *>(FViewManager->View(i)->Frame()); v && v != active)
      v->SetNeedsRefresh(true);
}

void TTavrinBrowserViewFrame::FocusNowPlaying()
{
  if (!GetPlayQueueVisible())
    return;
  if (auto *queue = Calls<IPlayQueueView>(BrowserViewNames::NowPlaying))
    queue->FocusTree(); // a tree that cannot take the focus is left as it is
}

// The artist browser is left out and keeps the focus as it is; for the other views the active left
// view decides which control takes it.
void TTavrinBrowserViewFrame::FocusSidebar()
{
  if (ActiveSubView() == bsvArtistBrowser)
    return;
  if (auto *browser = Calls<ILeftBrowserView>(ActiveLeftView()))
    browser->FocusMainControl();
}

} // namespace tavrin
