/*
 * Turns application events into work on the browser frame and its sub views. OnTavrinEvent acts on
 * the frame itself: its panels, docks, actions and the view concerned. DelegateEvent mostly passes
 * events on to the browser event manager, often under another event type, and handles a database
 * change itself. Views are reached through Calls with an interface and a view name, and a null
 * result means that the step is skipped. Switches the user can also set are written to the
 * registry settings, while passing state such as the active list goes to the session.
 */
#include "browser/frame/TavrinBrowserViewFrame.h"

#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/mainwindow/TavrinMainForm.h"
#include "shell/views/ViewManager.h"
#include "ui/look/KVX2010Skin.h"

#include <QAction>
#include <QDockWidget>
#include <QPointer>
#include <QTimer>

namespace tavrin {

namespace {

TRegTavrin &EventsReg() { return *Glo()->Reg(); }
TTavrinSession &EventsSession() { return *TTavrinSession::GetInstance(); }

} // namespace

// The sender is left unnamed because no case uses it. Event types without a case end in default
// and change nothing, so a new event needs its own case here or in DelegateEvent.
void TTavrinBrowserViewFrame::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *)
{
  switch (AEventType) {
  case plStartNextTrack:
    if (auto *queue = Calls<IPlayQueueView>(BrowserViewNames::NowPlaying))
      queue->PlayActiveItem();
    break;
  case plToolbarChanged:
    FOldView = bsvUndefined;
    RebuildViewToolbar();
    break;
  case plInternalPlayerRatingUpdated:
    // Nothing is reloaded while the right sidebar is hidden. When it is shown, just the page in
    // front is brought up to date, with the now playing page tested before the summary.
    if (GetRightSidebarVisible()) {
      if (IsNowPlayingActive()) {
        if (auto *page = Calls<INowPlayingPageView>(BrowserViewNames::EAR))
          page->ReloadData();
      } else if (IsSummaryActive()) {
        RefreshSummaryView();
      }
    }
    break;
  case dvgClearTrackFilter:
    if (auto *filter = Calls<IThreeColumnFilterView>(BrowserViewNames::ITunesFilter))
      filter->ClearFilter();
    break;
  case dvgHideMainMenuBar:
    // Panel, check mark and stored preference change together, so the menu and the next start
    // agree with the screen. In Qt, setChecked sends toggled but not triggered, so handlers
    // connected to triggered do not run from here.
    FNavigationEmbedPanel->hide();
    FActions.ViewMainMenuBarAction->setChecked(false);
    EventsReg().SetPREFS_NavigationBar(false);
    break;
  case dvgShowMainMenuBar:
    FNavigationEmbedPanel->show();
    FActions.ViewMainMenuBarAction->setChecked(true);
    EventsReg().SetPREFS_NavigationBar(true);
    break;
  case dvgRefreshViews:
    Glo()->AddToPlayerLog(QStringLiteral("TavrinBrowserViewFrame: dvgRefreshViews"));
    RefreshViews(false);
    break;
  case dvgRefreshViewsFromThread: {
    // The job that sent it has just closed its own connection; the main one is reopened after a short pause.
    QPointer<TTavrinBrowserViewFrame> self(this);
    // The call returns at once and the lambda runs from the event loop 250 ms later. With the
    // frame as context object, Qt drops the call if the frame is destroyed first, and the QPointer
    // test covers the same case inside the lambda.
    QTimer::singleShot(250, this, [self] {
      if (!self)
        return;
      // The connection is renewed only if the top window is the main form and has its data module.
      // In any other window this step is skipped and the refresh below still runs.
      if (auto *main = dynamic_cast<TTavrinMainForm *>(self->window()); main && main->DataModule())
        main->DataModule()->RefreshConnection();
      // Must follow RefreshConnection, so that the views load their data after the main connection
      // has been renewed.
      self->RefreshViews(false);
    });
    break;
  }
  case dvgMarkViewsForRefresh:
    MarkViewsForRefresh();
    break;
  case dvgActionManagerExecuted:
    break; // the "Actions" menu is filled by the command module when it opens
  case dvgRefreshLeftSidebarTitle:
    // A view named Albums with the filter "live" gives the caption "Albums (live)", and with no
    // filter just "Albums". Both parts go into one arg call, so a "%1" typed into the filter is
    // not taken for a placeholder.
    if (TTavrinAbstractBrowserSubViewFrame *v = ActiveLeftView()) {
      const QString filter = EventsSession().LSBFilter();
      const QString caption =
          filter.isEmpty() ? v->ViewName() : QStringLiteral("%1 (%2)").arg(v->ViewName(), filter);
      TKVX2010Skin::UpdateDockableCaption(Dock(QStringLiteral("LefTSpTBXMultiDockablePanel")), caption);
    }
    break;
  case dvgResetFilters:
    if (auto *quick = Calls<IQuickFilterView>(BrowserViewNames::QuickFilter)) {
      // The flag is set around ResetClick only, so that the reset does not set off a refresh of
      // its own, and it is cleared straight after so that later filter changes work as usual.
      quick->SetDoNotRefresh(true);
      quick->ResetClick();
      quick->SetDoNotRefresh(false);
    }
    break;
  case dvgChangeToMIB: {
    // The list is fetched once and its flag is held while the action is triggered. trigger() runs
    // its directly connected handlers before it returns, so the view switch happens between the
    // two calls and the flag can be cleared right after it.
    auto *mibList = Calls<ITrackListView>(BrowserViewNames::MIBBrowserFileList);
    if (mibList)
      mibList->SetNoRefreshOnShow(true);
    FFrameActions.value(QStringLiteral("MIBViewAction"))->trigger();
    if (mibList)
      mibList->SetNoRefreshOnShow(false);
    break;
  }
  case dvgExplorerSourceFolder:
    FFrameActions.value(QStringLiteral("ExplorerFolderAction"))->trigger();
    break;
  case mibUpdateActions:
    UpdateMIBButtons();
    break;
  case dvgSetFocusToNowPlaying:
    FocusNowPlaying();
    break;
  case dvgTracklistUpdated:
    // Only the list of the current view mode is filled again. In other modes, the details list
    // among them, this event does nothing.
    switch (ActiveViewMode()) {
    case bvmThumbnails:
      if (auto *l = Calls<ITrackListView>(BrowserViewNames::ThumbnailsFileList))
        l->PopulateAlbumView(true);
      break;
    case bvmAlbumDetails:
      if (auto *l = Calls<ITrackListView>(BrowserViewNames::AlbumDetailsFileList))
        l->PopulateView();
      break;
    case bvmCoverFlow:
      if (auto *l = Calls<ITrackListView>(BrowserViewNames::CoverflowFileList))
        l->PopulateView();
      break;
    default:
      break;
    }
    break;
  case dvgViewDetails:
    ShowDetailsList();
    break;
  case dvgViewThumbnails:
    ShowThumbnailsList();
    break;
  case dvgViewAlbumDetails:
    ShowAlbumDetailsList();
    break;
  case dvgViewCoverflow:
    ShowCoverflowList();
    break;
  case dvgViewFB:
  case dvgViewIpod: {
    const bool fb = AEventType == dvgViewFB;
    EventsSession().SetMusicExplorerView(fb ? mevFileBrowser : mevIPod);
    // The View menu holds this same action and not a copy, so hiding it here also removes the
    // entry there.
    FFrameActions.value(QStringLiteral("ToggleTrackFilterAction"))->setVisible(false);
    // With the new track filter the dock is hidden. Otherwise its present state is passed back in.
    // isVisibleTo(FInner) tells whether the dock would show once FInner is shown, so a minimised
    // or not yet shown window is not mistaken for a closed dock.
    SetDockVisible(Dock(QStringLiteral("TrackFilterTBXDockablePanel")),
                   EventsSession().UseNewTrackFilter() ? false
                                                       : Dock(QStringLiteral("TrackFilterTBXDockablePanel"))->isVisibleTo(FInner));
    if (!EventsSession().UseNewTrackFilter())
      FFileFilterPanel->setVisible(false);
    EnableActionsFor(fb ? tlpFileBrowser : tlpIPod);
    const char *list = fb ? BrowserViewNames::FBFileList : BrowserViewNames::IPodList;
    // The embedded list and the active control name in the session come from the same variable and
    // must stay in step.
    FViewManagerFilesList->EmbedInto(QString::fromLatin1(list));
    EventsSession().SetActiveControlName(QString::fromLatin1(list));
    break;
  }
  case dvgRefreshSummary: {
    const QString active = ActiveLeftName();
    // The summary is refreshed only while one of these five views is active on the left. The loop
    // ends at the first match, so the details list is refreshed once at most.
    for (const char *name : {BrowserViewNames::AlbumBrowser, BrowserViewNames::ArtistBrowser,
                             BrowserViewNames::CustomBrowser, BrowserViewNames::SimpleSearch,
                             BrowserViewNames::Playlists})
      if (active == QLatin1String(name)) {
        if (auto *details = Calls<ITrackListView>(BrowserViewNames::DatabaseBrowserFileList))
          details->RefreshSummary();
        break;
      }
    break;
  }
  case qfToggleCollapseState: {
    const bool collapsed = AValue.toBool();
    if (auto *quick = Calls<IQuickFilterView>(BrowserViewNames::QuickFilter))
      quick->SetCollapsed(collapsed);
    // The panel has a fixed height that the layout cannot change: 23 pixels when collapsed, 89
    // when open. It must follow the view's own collapsed state set just above.
    FFileFilterPanel->setFixedHeight(collapsed ? 23 : 89);
    EventsReg().SetPREFS_TrackFilterCollapsed(collapsed);
    break;
  }
  case qfQuickFilterClosed:
    HideContentFilter();
    break;
  case artHideFilter:
  case artShowFilter:
    // One body serves both events: artShowFilter gives true for the check mark and the setting,
    // artHideFilter gives false. The album and custom view pairs below work alike.
    FFrameActions.value(QStringLiteral("ArtistBrowserFilterAction"))->setChecked(AEventType == artShowFilter);
    EventsReg().SetArtistBrowserFilterVisible(AEventType == artShowFilter);
    UpdateLeftSplitterMinSize();
    break;
  case albShowFilter:
  case albHideFilter:
    FFrameActions.value(QStringLiteral("AlbumViewFilterAction"))->setChecked(AEventType == albShowFilter);
    EventsReg().SetDBE_AVFilterVisible(AEventType == albShowFilter);
    UpdateLeftSplitterMinSize();
    break;
  case cbfShowFilter:
  case cbfHideFilter:
    FFrameActions.value(QStringLiteral("CustomViewFilterAction"))->setChecked(AEventType == cbfShowFilter);
    EventsReg().SetDBE_CVFilterVisible(AEventType == cbfShowFilter);
    UpdateLeftSplitterMinSize();
    break;
  case itfUpdateCustomArgument:
    if (auto *filter = Calls<IThreeColumnFilterView>(BrowserViewNames::ITunesFilter))
      filter->SetCustomArg(AValue);
    break;
  case apPlayTrack:
    if (auto *queue = Calls<IPlayQueueView>(BrowserViewNames::NowPlaying))
      queue->PlayItem(AValue.toInt());
    break;
  default:
    break;
  }
}

void TTavrinBrowserViewFrame::ShowPlayingPictures()
{
  // The action's check mark is the switch for the pane, so with it off no picture is loaded on a
  // track change.
  if (!FFrameActions.value(QStringLiteral("ToggleAPICAction"))->isChecked())
    return;
  if (auto *pane = Calls<IPicturesPaneView>(BrowserViewNames::PicturesPane))
    pane->ShowNowPlayingAPICInPanel();
}

// Most cases translate an application event into the browser's own event type and send value and
// sender on unchanged.
void TTavrinBrowserViewFrame::DelegateEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject)
{
  TTavrinBrowserEventManager &browser = BrowserEventManager();
  switch (AEventType) {
  case heDatabaseChanged: {
    if (auto *filter = Calls<IThreeColumnFilterView>(BrowserViewNames::ITunesFilter))
      filter->ClearFilter();
    auto *thumbs = Calls<ITrackListView>(BrowserViewNames::ThumbnailsFileList);
    if (thumbs)
      thumbs->ReconnectDataSets();
    auto *albums = Calls<ILeftBrowserView>(BrowserViewNames::AlbumBrowser);
    if (albums)
      albums->ResetPosition();
    if (auto *explorer = Calls<ILeftBrowserView>(BrowserViewNames::CustomBrowser))
      explorer->ResetPosition();
    if (auto *details = Calls<ITrackListView>(BrowserViewNames::AlbumDetailsFileList))
      details->ClearItems();
    if (thumbs)
      thumbs->ClearItems();
    if (auto *artists = Calls<ILeftBrowserView>(BrowserViewNames::ArtistBrowser))
      artists->SetRebuildList(true);
    if (albums)
      albums->SetRebuildList(true);
    // The flag marks the session while the play queue is emptied. The handler clears it before
    // rethrowing, so an exception from ClearAll cannot leave the session marked as changing. With
    // Winamp in use the queue is left alone.
    EventsSession().SetChangingDatabaseInProgress(true);
    try {
      if (!EventsSession().WinampInUse())
        if (auto *queue = Calls<IPlayQueueView>(BrowserViewNames::NowPlaying))
          queue->ClearAll();
    } catch (...) {
      EventsSession().SetChangingDatabaseInProgress(false);
      throw;
    }
    EventsSession().SetChangingDatabaseInProgress(false);
    break;
  }
  case plNewPlaylistCreated:
    browser.CastNotification(cbfNewPlaylist, AValue, AObject);
    break;
  case plNewWebradioCreated:
    browser.CastNotification(cbfNewWebradio, AValue, AObject);
    break;
  case plWebradioModified:
    browser.CastNotification(cbfWebradioModified, AValue, AObject);
    break;
  case plWebradioDeleted:
    browser.CastNotification(cbfDeleteWebradio, AValue, AObject);
    break;
  case plPlaylistUpdated:
    browser.CastNotification(cbfPlaylistUpdated, AValue, AObject);
    break;
  case plPlaylistModified:
    browser.CastNotification(cbfPlaylistModified, AValue, AObject);
    break;
  case plPlaylistDeleted:
    browser.CastNotification(cbfDeletePlaylist, AValue, AObject);
    break;
  case plMetaDataReady:
    if (TTavrinAbstractBrowserSubViewFrame *page = View(BrowserViewNames::EAR)) {
      // A page that is not in front, or any page in mini mode, is only marked and can reload
      // later. The page in view is reloaded now.
      if (ActiveRightName() != QLatin1String(BrowserViewNames::EAR) || EventsSession().MiniMode())
        page->SetNeedsRefresh(true);
      else if (auto *ear = Calls<INowPlayingPageView>(page))
        ear->ReloadData();
    }
    // The playing track's data is read by now, its album picture among it.
    ShowPlayingPictures();
    break;
  case ghRateFilesDBE:
    if (auto *details = Calls<ITrackListView>(BrowserViewNames::DatabaseBrowserFileList))
      details->RateFiles(AValue.toInt());
    break;
  case ghRateFilesActivePlaylist:
    if (auto *queue = Calls<IPlayQueueView>(BrowserViewNames::NowPlaying))
      queue->RateFiles(AValue.toInt());
    break;
  case spNewSmartPlaylist:
    browser.CastNotification(cbfNewSmartPlaylist, AValue, AObject);
    break;
  case spUpdatedSmartPlaylist:
    browser.CastNotification(cbfUpdatedSmartPlaylist, AValue, AObject);
    break;
  case spDeletedSmartPlaylist:
    browser.CastNotification(cbfDeletedSmartPlaylist, AValue, AObject);
    break;
  case dvgIPodAttached:
  // Both events keep their type, but the receivers get a null sender.
  case dvgIPodUndocked:
    browser.CastNotification(AEventType, AValue, nullptr);
    break;
  case artSelectAndViewArtist:
  case albSelectAndViewAlbum:
    browser.CastNotification(AEventType, AValue, AObject);
    break;
  case mibSuggestArtist:
  case mibSuggestAlbum:
    // Suggestions are dropped unless this view is the active one on the left.
    if (ActiveLeftName() == QLatin1String(BrowserViewNames::MIB))
      browser.CastNotification(AEventType, AValue, AObject);
    break;
  default:
    break;
  }
}

} // namespace tavrin
