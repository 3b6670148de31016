/*
 * Routes the frame's commands to the list or view they concern and answers the main window's
 * questions about what is selected. InstallTrackListCommands binds the command module's actions to
 * the handlers; each handler reads the session's state or the active views when it runs and picks
 * its target from that. Views are looked up by name and cast to a small interface, so a view that
 * is absent or lacks the interface gives nullptr and the command does nothing or the query returns
 * its fallback. The main track list is the exception: its commands are held in
 * FMainTrackListCommands, which must be set before a handler runs. Results that concern other
 * parts go out as notifications of the event manager.
 */
#include "browser/frame/TavrinBrowserViewFrame.h"

#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/cache/MusicExplorerCache.h"
#include "database/cache/SQLDetailIDCache.h"
#include "database/cache/TrackDataCache.h"
#include "foundation/JobList.h"
#include "foundation/Journal.h"
#include "platform/fileio/FileReplacer.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/views/ToolbarOptionsForm.h"
#include "shell/views/ViewManager.h"
#include "tags/TagUpdateServices.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

namespace tavrin {

namespace {

// Looked up at each use, so routing follows the mode and the focus of that moment.
TTavrinSession &CommandsSession() { return *TTavrinSession::GetInstance(); }

// One step of the refresh: its journal line first; a failure is journalled and the next step runs.
void RefreshStep(const QString &AName, const std::function<void()> &AStep)
{
  Glo()->AddToTaggingLog(AName);
  try {
    AStep();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Refresh: %1 failed: %2").arg(AName, QString::fromUtf8(e.what())), elError);
  } catch (...) {
    // Catches thrown values that do not derive from std::exception; uncaught, they would leave
    // RefreshViews and skip its remaining steps.
    AddToLog(QStringLiteral("Refresh: %1 failed").arg(AName), elError);
  }
}

// The hourglass while the columns are fitted, the normal cursor again whatever happens.
struct TFrameWaitCursor
{
  // Qt keeps override cursors on a stack, so this push needs exactly one matching pop.
  TFrameWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TFrameWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  // A copy would pop the cursor stack a second time when it is destroyed, so copying is ruled out.
  TFrameWaitCursor(const TFrameWaitCursor &) = delete;
  TFrameWaitCursor &operator=(const TFrameWaitCursor &) = delete;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Track-list commands

void TTavrinBrowserViewFrame::InstallTrackListCommands()
{
  // The handlers outlive no frame: the command module may stay after the frame is gone.
  const QPointer<TTavrinBrowserViewFrame> frame(this);
  // The outer lambda may hold references because it is used only within this call. The handler it
  // stores lives longer and therefore copies both the guarded pointer and the member pointer. Once
  // the frame is destroyed the QPointer reads null and a trigger does nothing.
  auto handle = [&](QAction *AAction, void (TTavrinBrowserViewFrame::*AHandler)()) {
    FActions.SetHandler(AAction, [frame, AHandler] {
      if (frame)
        (frame.data()->*AHandler)();
    });
  };
  const std::pair<QAction *, TSelectionCommand> selection[] = {
      {FActions.SelectAllAction, scSelectAll},
      {FActions.SelectNoneAction, scSelectNone},
      {FActions.SelectInvertedAction, scSelectInvert},
      {FActions.SelectUnavailableAction, scSelectUnavailable},
  };
  // The init capture copies the command into the handler: C++17 does not let a lambda capture a
  // structured binding by its plain name, and the array is gone after this method.
  for (const auto &[action, command] : selection)
    FActions.SetHandler(action, [frame, c = command] {
      if (frame)
        frame->SelectionCommand(c);
    });
  // One loop binds both actions; true goes with up, false with down. The flag is copied because
  // the list of pairs lives no longer than the loop.
  for (const auto &[action, up] : {std::pair{FActions.MoveUpAction, true}, std::pair{FActions.MoveDownAction, false}})
    FActions.SetHandler(action, [frame, u = up] {
      if (frame)
        frame->MoveSelection(u);
    });
  handle(FActions.actAutoFitColumns, &TTavrinBrowserViewFrame::AutoFitColumnsCommand);
  handle(FActions.actConfigureColumns, &TTavrinBrowserViewFrame::ConfigureColumnsCommand);
  handle(FActions.SortingAction, &TTavrinBrowserViewFrame::SortingCommand);
  handle(FActions.SortingActionAFEAction, &TTavrinBrowserViewFrame::SortingAFECommand);
  handle(FActions.EditToolbarAction, &TTavrinBrowserViewFrame::EditToolbarCommand);
}

void TTavrinBrowserViewFrame::SetMainTrackListCommands(std::shared_ptr<ITrackListCommands> ACommands)
{
  // The pointer is never left null by this method: without commands a plain ITrackListCommands
  // takes their place. MainTrackListCommands() dereferences it without a test, and its callers
  // rely on that.
  FMainTrackListCommands = ACommands ? std::move(ACommands) : std::make_shared<ITrackListCommands>();
}

// Gives nullptr when no view of the name exists or the view does not implement the commands, so
// callers must test the result.
ITrackListCommands *TTavrinBrowserViewFrame::ListCommands(const char *AViewName) const
{
  return Calls<ITrackListCommands>(QString::fromLatin1(AViewName));
}

// Tries the lists in a fixed order and stops at the first that applies, even when that list turns
// out to be missing; the command then does nothing instead of reaching the main track list.
void TTavrinBrowserViewFrame::SelectionCommand(TSelectionCommand ACommand)
{
  // Returns what the list reports, or false when there is no list, so callers may pass the result
  // of ListCommands untested.
  const auto run = [ACommand](ITrackListCommands *AList) {
    if (!AList)
      return false;
    switch (ACommand) {
    case scSelectAll:
      return AList->SelectAll();
    case scSelectNone:
      return AList->SelectNone();
    case scSelectInvert:
      return AList->SelectInvert();
    case scSelectUnavailable:
      return AList->SelectUnavailable();
    }
    // Reached only for a value outside the four enumerators.
    return false;
  };
  TTavrinSession &session = CommandsSession();
  // The first list that applies: the play queue when it has the focus and a file, the file browser, the iPod
  // list (neither selects unavailable files), the album details, the cover flow, else the main track list.
  if (session.ActiveControlName() == QLatin1String("NowPlayingFrame"))
    if (ITrackListCommands *queue = ListCommands(BrowserViewNames::NowPlaying); queue && queue->HasItems()) {
      // The result is dropped here and in the next three branches; the status notification belongs
      // to the last branch alone.
      run(queue);
      return;
    }
  // In file browser mode scSelectAll ends here, while scSelectUnavailable passes this test and the
  // iPod one and is decided by the album details and cover flow tests below.
  if (ACommand != scSelectUnavailable && session.MusicExplorerView() == mevFileBrowser) {
    run(ListCommands(BrowserViewNames::FBFileList));
    return;
  }
  if (ACommand != scSelectUnavailable && session.MusicExplorerView() == mevIPod) {
    run(ListCommands(BrowserViewNames::IPodList));
    return;
  }
  // Must come before the mode test below, which tells only the cover flow from the main list.
  if (session.AlbumDetailsIsActive()) {
    run(ListCommands(BrowserViewNames::AlbumDetailsFileList));
    return;
  }
  // Still null when the cover flow view has no commands; run then returns false and no
  // notification is sent.
  ITrackListCommands *list = session.TracklistViewMode() == tvmCoverflow
                                 ? ListCommands(BrowserViewNames::CoverflowFileList)
                                 : &MainTrackListCommands();
  if (run(list))
    BrowserEventManager().CastNotification(dvgTracklistUpdateStatus, -1);
}

// Knows just two targets, the play queue and the main track list. A focused but empty queue does
// not count, so the move then goes to the main list.
void TTavrinBrowserViewFrame::MoveSelection(bool AUp)
{
  ITrackListCommands *list = &MainTrackListCommands();
  if (CommandsSession().ActiveControlName() == QLatin1String("NowPlayingFrame"))
    if (ITrackListCommands *queue = ListCommands(BrowserViewNames::NowPlaying); queue && queue->HasItems())
      list = queue;
  if (AUp)
    list->MoveUp();
  else
    list->MoveDown();
}

// Picks the list by the explorer view first and looks at the track list mode only for the
// database. Any view without a case leaves the list null and nothing is fitted.
void TTavrinBrowserViewFrame::AutoFitColumnsCommand()
{
  if (!FActions.CommandAllowed(false))
    return;
  ITrackListCommands *list = nullptr;
  switch (CommandsSession().MusicExplorerView()) {
  case mevIPod:
    list = ListCommands(BrowserViewNames::IPodList);
    break;
  case mevFileBrowser:
    list = ListCommands(BrowserViewNames::FBFileList);
    break;
  case mevDatabase:
    // Only the album details have a list of their own here; every other mode, the cover flow
    // included, fits the columns of the main track list.
    if (CommandsSession().TracklistViewMode() == tvmAlbumDetails) {
      // Only noted here; the shared call after the switch does the fitting.
      list = ListCommands(BrowserViewNames::AlbumDetailsFileList);
    } else {
      // Lives to the end of this block, so the hourglass covers the main list's fitting and goes
      // away even if that throws.
      TFrameWaitCursor wait;
      MainTrackListCommands().AutoFitColumns();
    }
    break;
  default:
    break;
  }
  if (list)
    list->AutoFitColumns();
}

void TTavrinBrowserViewFrame::ConfigureColumnsCommand()
{
  if (!FActions.CommandAllowed(false))
    return;
  TTavrinSession &session = CommandsSession();
  // The explorer view outranks the track list mode: with mevFileBrowser and tvmAlbumDetails both
  // set, the file browser's list is the one configured.
  const char *own = session.MusicExplorerView() == mevFileBrowser    ? BrowserViewNames::FBFileList
                    : session.MusicExplorerView() == mevIPod         ? BrowserViewNames::IPodList
                    : session.TracklistViewMode() == tvmAlbumDetails ? BrowserViewNames::AlbumDetailsFileList
                                                                     : nullptr;
  if (own) { // these lists store their templates themselves
    // An empty callback is passed since there is nothing for the frame to store. A missing list
    // also ends the command instead of falling back to the main list.
    if (ITrackListCommands *list = ListCommands(own))
      list->ConfigureColumns({});
    return;
  }
  const bool coverflow = session.TracklistViewMode() == tvmCoverflow;
  ITrackListCommands *list = coverflow ? ListCommands(BrowserViewNames::CoverflowFileList) : &MainTrackListCommands();
  if (!list)
    return;
  // The template chosen becomes the one of the cover flow, or of the browser the list shows.
  const TBrowserSubViews view = ActiveSubView();
  // Both values are captured by copy when the command starts. If the user changes the view before
  // the callback runs, the template still goes to the view the columns were configured for, and
  // the callback does not need the frame.
  list->ConfigureColumns([coverflow, view](const QString &AFile) {
    TRegTavrin &reg = *Glo()->Reg();
    // The cover flow wins over the browser: configured with the album browser on the left, it
    // changes the cover flow template and leaves the album browser's alone.
    if (coverflow) {
      reg.SetCoverflowTemplate(AFile);
      return;
    }
    switch (view) {
    case bsvAlbumBrowser:
      reg.SetAlbumBrowserColumnTemplate(AFile);
      break;
    case bsvCustomBrowser:
      reg.SetMusicLibraryColumnTemplate(AFile);
      break;
    case bsvSimpleSearch:
      reg.SetSearchColumnTemplate(AFile);
      break;
    case bsvPlaylistBrowser:
      reg.SetPlaylistBrowserColumnTemplate(AFile);
      break;
    case bsvArtistBrowser:
      reg.SetArtistBrowserColumnTemplate(AFile);
      break;
    // For the other views no template is stored by this callback.
    default:
      break;
    }
  });
}

void TTavrinBrowserViewFrame::SortingCommand()
{
  if (!FActions.CommandAllowed(false))
    return;
  ITrackListCommands &main = MainTrackListCommands();
  // Tested before the file browser, so a main list in playlist mode shows the message and ends the
  // command whichever explorer view is set.
  if (main.InPlaylistMode()) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(513), mtInformation, QMessageBox::Ok);
    return;
  }
  if (CommandsSession().MusicExplorerView() == mevFileBrowser) {
    // Goes through the action, whose handler is SortingAFECommand.
    FActions.SortingActionAFEAction->trigger();
    return;
  }
  const QPointer<TTavrinBrowserViewFrame> frame(this);
  // Nothing is sorted yet; the views are resorted in the callback, and only when it reports
  // success while the frame still exists.
  main.ChangeSorting([frame](bool AOk) {
    if (!AOk || !frame)
      return;
    frame->MainTrackListCommands().ResortView();
    // The mode is read when the callback runs, not when the command started, so the cover flow is
    // resorted if it is the mode by then.
    if (CommandsSession().TracklistViewMode() == tvmCoverflow)
      if (ITrackListCommands *coverflow = frame->ListCommands(BrowserViewNames::CoverflowFileList))
        coverflow->ResortView();
    BrowserEventManager().CastNotification(dvgRepaintCaption, -1);
  });
}

void TTavrinBrowserViewFrame::SortingAFECommand()
{
  ITrackListCommands *list = ListCommands(BrowserViewNames::FBFileList);
  if (!list)
    return;
  const QPointer<TTavrinBrowserViewFrame> frame(this);
  // The callback looks the list up again by name instead of keeping the pointer above, which would
  // dangle if the view had been freed in between.
  list->ChangeSorting([frame](bool AOk) {
    if (AOk && frame)
      if (ITrackListCommands *fb = frame->ListCommands(BrowserViewNames::FBFileList))
        fb->ResortView();
  });
}

void TTavrinBrowserViewFrame::EditToolbarCommand()
{
  // The toolbar of the view shown; the frame builds it again from the stored layout.
  TToolbarOptionsForm::EditToolbar(FActions, int(ActiveSubView()), window(), [](bool AStored) {
    // A layout that was not stored sends no notification, so the toolbar stays as it is. The
    // lambda captures nothing and does not depend on the frame's lifetime.
    if (AStored)
      BrowserEventManager().CastNotification(plToolbarChanged, -1);
  });
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

void TTavrinBrowserViewFrame::RefreshViews(bool AWithCtrl)
{
  // The order matters: the caches are emptied and the library check made before any view
  // refreshes, or a view could fill itself again from the old entries. The active view comes next,
  // then the marking of views, the play queue and the status bar. Each step runs through
  // RefreshStep, so one failure does not stop the rest.
  Glo()->AddToTaggingLog(QStringLiteral("TavrinBrowserViewFrame.RefreshActionExecute"));
  if (AWithCtrl) {
    RefreshStep(QStringLiteral("TMusicExplorerCache.Clear"), [] { TMusicExplorerCache::GetInstance().ClearCache(); });
    RefreshStep(QStringLiteral("TAlbumInformationCache.Clear"),
                [] { TAlbumInformationCache::GetInstance().ClearCache(); });
    RefreshStep(QStringLiteral("TSQLDetailIDCacheClass.Clear"),
                [] { TSQLDetailIDCacheClass::GetInstance().ClearCache(); });
  }
  // Another program on the same library may have added or removed rows since the lists were cached.
  RefreshStep(QStringLiteral("TDataCacheManager.DropIfLibraryChanged"),
              [] { TDataCacheManager::GetInstance().DropIfLibraryChanged(); });
  // Read once and captured, so the view that is refreshed is the one shown when this step began.
  const TBrowserSubViews active = ActiveSubView();
  // At most one branch runs. The album and artist browsers are tested before the iPod mode, so
  // while one of them is active it is refreshed and the iPod list is not.
  RefreshStep(QStringLiteral("RefreshActiveView"), [this, active] {
    auto *browser = Calls<ILeftBrowserView>(ActiveLeftView());
    if (active == bsvAlbumBrowser || active == bsvArtistBrowser) {
      if (browser) {
        browser->SetRebuildList(true);
        browser->ExecuteRefreshAction();
        browser->SetRebuildList(false);
      }
    } else if (CommandsSession().MusicExplorerView() == mevIPod) {
      if (TTavrinAbstractBrowserSubViewFrame *ipod = View(BrowserViewNames::IPodList))
        ipod->RefreshView();
    } else if (active == bsvCustomBrowser || active == bsvPlaylistBrowser) {
      if (active == bsvCustomBrowser)
        Glo()->AddToTaggingLog(QStringLiteral("FCustomBrowser.RefreshAction.Execute"));
      if (browser)
        browser->ExecuteRefreshAction();
    } else if (active == bsvMusicInformationBrowser) {
      // Here the list inside the music-information view is refreshed, not the left view itself.
      if (auto *list = Calls<ITrackListView>(BrowserViewNames::MIBBrowserFileList))
        list->ExecuteRefreshAction();
    } else if (active == bsvSimpleSearch) {
      if (TTavrinAbstractBrowserSubViewFrame *search = ActiveLeftView())
        search->RefreshView();
    }
  });
  // Runs even when the refresh of the active view failed.
  RefreshStep(QStringLiteral("FCustomBrowser.MarkViewsForRefresh"), [this] { MarkViewsForRefresh(); });
  RefreshStep(QStringLiteral("FNowPlaying.RefreshAction.Execute"), [this] {
    if (auto *queue = Calls<IPlayQueueView>(BrowserViewNames::NowPlaying))
      queue->ExecuteRefreshAction();
  });
  RefreshStep(QStringLiteral("UpdateStatusBar"), [] { Glo()->UpdateGeneralStatusbar(); });
}

void TTavrinBrowserViewFrame::SetValueFromMenu(TValueMenu AMenu, int ATag)
{
  TTavrinSession &session = CommandsSession();
  // The play queue when it has the focus, else the album-details or thumbnail list when shown, else the
  // selection of the active list through the command module.
  if (session.ActiveControlName() == QLatin1String("NowPlayingFrame")) {
    if (auto *queue = Calls<IPlayQueueView>(BrowserViewNames::NowPlaying))
      queue->RateFiles(AMenu == vmRating ? TQWJClassHelper::UpsizeRating(uint8_t(ATag)) : ATag);
    return;
  }
  // Only one list is chosen; the album details win if both tests hold. With neither, the value
  // goes through the command module below.
  const char *list = session.AlbumDetailsIsActive()      ? BrowserViewNames::AlbumDetailsFileList
                     : session.AlbumThumbnailsIsActive() ? BrowserViewNames::ThumbnailsFileList
                                                         : nullptr;
  if (list) {
    if (auto *l = Calls<ITrackListView>(QString::fromLatin1(list)))
      l->RateFiles(AMenu == vmRating ? TQWJClassHelper::UpsizeRating(uint8_t(ATag)) : ATag);
    return;
  }
  // A trigger carries no argument, so each case first puts the value into the module's field and
  // then triggers the action. Swapped, the action would run with the field's earlier value.
  switch (AMenu) {
  case vmRating:
    FActions.Rating = TQWJClassHelper::UpsizeRating(uint8_t(ATag));
    FActions.SetRatingAction->trigger();
    break;
  case vmReleaseType:
    // The tag is the index of the menu item's image here, not the release type, and has to be
    // converted first.
    FActions.ReleaseType = quint8(TZ9GlobalNames::GetReleaseTypeByImageIndex(ATag));
    FActions.SetReleaseTypeAction->trigger();
    break;
  case vmQuality:
    // The tag is narrowed to eight bits: 255 stays 255, but 256 would become 0, so menu tags have
    // to lie in 0 to 255.
    FActions.Quality = quint8(ATag);
    FActions.actSetQuality->trigger();
    break;
  case vmPopularity:
    FActions.Obscure = TQWJClassHelper::UpsizeObscure(uint8_t(ATag));
    FActions.SetObscureAction->trigger();
    break;
  }
}

// Collects all lines in memory first and writes them in one go, the running jobs before the
// pending tag jobs. With no jobs the text is empty and the file is still written.
void TTavrinBrowserViewFrame::WriteJobLog()
{
  QByteArray text;
  const TJobList &jobs = TJobList::GetInstance();
  for (int i = 0; i < jobs.Count(); ++i) {
    const TJobItem &job = jobs.GetItem(i);
    switch (job.JobType()) {
    case jtAddingFiles:
      text += "Job: Adding files running\n";
      break;
    case jtSynchronizing:
      text += "Job: Synchronizing files running\n";
      break;
    case jtTagging:
      text += "Job: Tagging file:" + job.Filename().toUtf8() + "\n";
      break;
    case jtPendingSubtrack:
      text += "Job: Pending Subtrack update:" + job.Filename().toUtf8() + "\n";
      break;
    // Jobs of other types leave no line.
    default:
      break;
    }
  }
  // These come from a second list, kept apart from TJobList.
  for (const TPendingTagJob &job : TagUpdateServices::DefaultPendingJobs().Jobs())
    text += "Apply tag pending: " + job.Filename.toUtf8() + "\n";
  const QString path = GetLogFolder() + QStringLiteral("job-log.txt");
  try {
    TFileReplaceOptions options;
    options.CreateFolder = true;
    TFileReplacer out(path, options);
    out.Write(text);
    // Comes after the complete write; if Write throws, Commit is not reached.
    out.Commit();
  } catch (const std::exception &e) {
    // A failure to write ends in the journal and does not reach the caller.
    AddToLog(QStringLiteral("\"%1\" could not be written: %2").arg(path, QString::fromUtf8(e.what())), elError);
  }
}

void TTavrinBrowserViewFrame::RemoveFromSubView()
{
  // What is removed is decided by the active left view's own Delete(); without such a view nothing
  // happens.
  if (TTavrinAbstractBrowserSubViewFrame *v = ActiveLeftView())
    v->Delete();
}

void TTavrinBrowserViewFrame::RemoveFromFileList()
{
  // Works from the track list shown, not from the focus; in the other list modes the command does
  // nothing.
  if (ActiveViewMode() == bvmDetails)
    FActions.RecycleBinListviewAction->trigger();
}

// Sent as a notification, so no album browser has to exist at this point.
void TTavrinBrowserViewFrame::RepaintAlbumBrowser() { BrowserEventManager().CastNotification(albAlbumCached, -1); }

void TTavrinBrowserViewFrame::SaveActivePlaylist()
{
  if (auto *queue = Calls<IPlayQueueView>(BrowserViewNames::NowPlaying))
    queue->SaveActivePlaylist();
}

void TTavrinBrowserViewFrame::ReloadEARData()
{
  // While the right sidebar is hidden the page is not reloaded.
  if (GetRightSidebarVisible())
    if (auto *page = Calls<INowPlayingPageView>(BrowserViewNames::EAR))
      page->ReloadData();
}

void TTavrinBrowserViewFrame::ResetAlbumBrowserIndex()
{
  // Reaches the album browser by name, so its position is reset even when another left view is
  // active.
  if (auto *albums = Calls<ILeftBrowserView>(BrowserViewNames::AlbumBrowser))
    albums->ResetPosition();
}

QString TTavrinBrowserViewFrame::FocusedControlName() const
{
  // The name is that of the focused widget itself; its parents are not searched. Empty when
  // nothing in the application has the focus.
  const QWidget *focus = QApplication::focusWidget();
  return focus ? focus->objectName() : QString();
}

ILeftBrowserView *TTavrinBrowserViewFrame::LocalBrowseSource() const
{
  // The album browser's or music explorer's tree has the focus.
  const QString focus = FocusedControlName();
  const TBrowserSubViews active = ActiveSubView();
  // View and control must match as a pair: "VST" focused while the album browser is active gives
  // nullptr, and so do the other left views. Callers then return -1 or an empty string.
  if ((active == bsvAlbumBrowser && focus == QLatin1String("VDT")) ||
      (active == bsvCustomBrowser && focus == QLatin1String("VST")))
    return Calls<ILeftBrowserView>(ActiveLeftView());
  return nullptr;
}

int TTavrinBrowserViewFrame::LocalBrowseAlbumID() const
{
  const ILeftBrowserView *source = LocalBrowseSource();
  return source ? source->SelectedAlbumID() : -1;
}

QString TTavrinBrowserViewFrame::LocalBrowseArtist() const
{
  const ILeftBrowserView *source = LocalBrowseSource();
  return source ? source->SelectedArtist() : QString();
}

void TTavrinBrowserViewFrame::BrowseAlbumInMIB(int AAlbumID)
{
  // The music browser that shows it comes with its subsystem.
  FActions.BrowseAlbumInMIBAction->setData(AAlbumID);
  // The action takes the album from its data, so the data must be set before this trigger. It
  // stays on the action afterwards.
  FActions.BrowseAlbumInMIBAction->trigger();
}

void TTavrinBrowserViewFrame::TriggerMIBViewAction(const QString &AName)
{
  // Only direct children are searched, so an action of the same name deeper in the view is not run
  // by mistake. QAction::trigger does nothing on a disabled action, so the view's own state still
  // applies.
  if (TTavrinAbstractBrowserSubViewFrame *view = View(QString::fromLatin1(BrowserViewNames::MIBBrowserFileList)))
    if (auto *action = view->findChild<QAction *>(AName, Qt::FindDirectChildrenOnly))
      action->trigger();
}

void TTavrinBrowserViewFrame::UpdateMIBButtons()
{
  TTavrinAbstractBrowserSubViewFrame *view = View(QString::fromLatin1(BrowserViewNames::MIBBrowserFileList));
  // While another left view is active the two buttons keep the state they had.
  if (!view || !IsInMIB())
    return;
  // Pairs each frame action with the view's own. Both frame actions must already be in
  // FFrameActions, since the looked-up pointer is used without a test.
  for (const auto &[frame, own] : {std::pair{"MIBBackAction", "BackAction"}, std::pair{"MIBNextAction", "NextAction"}})
    if (auto *action = view->findChild<QAction *>(QLatin1String(own), Qt::FindDirectChildrenOnly))
      FFrameActions.value(QLatin1String(frame))->setEnabled(action->isEnabled());
}

void TTavrinBrowserViewFrame::BrowseArtistInMIB(const QString &AArtist)
{
  // The artist's name travels as the action's data, as the album's ID does in BrowseAlbumInMIB.
  FActions.BrowseThisArtistAction->setData(AArtist);
  FActions.BrowseThisArtistAction->trigger();
}

// Finds the folder in three stages: the file browser's selection in that mode, otherwise a choice
// by the focused control and the active view, and last an override for the database list. An empty
// string means that no folder applies.
QString TTavrinBrowserViewFrame::ExplorerFolder() const
{
  QString folder;
  const QString focus = FocusedControlName();
  auto *details = Calls<ITrackListView>(BrowserViewNames::DatabaseBrowserFileList);
  // The folder of the details list's selected file, worked out once for the cases below:
  // "D:/Music/a.mp3" gives "D:/Music". The empty name is tested first because QFileInfo would turn
  // it into a path of its own.
  const QString selectedFolder =
      details && !details->SelectedFilename().isEmpty() ? QFileInfo(details->SelectedFilename()).path() : QString();
  if (CommandsSession().MusicExplorerView() == mevFileBrowser) {
    if (auto *fb = Calls<ITrackListView>(BrowserViewNames::FBFileList))
      folder = fb->SelectedFilename().isEmpty() ? QString() : QFileInfo(fb->SelectedFilename()).path();
  } else if (const QWidget *c = QApplication::focusWidget()) {
    // Only the direct parent is looked at, so a control nested deeper in the play queue is handled
    // by the active view's case instead.
    const QWidget *parent = c->parentWidget();
    if (parent && parent->objectName() == QLatin1String("NowPlayingFrame")) {
      // Another control of the play queue leaves the folder empty; the left view is not asked.
      if (focus == QLatin1String("VST"))
        if (auto *queue = Calls<IPlayQueueView>(BrowserViewNames::NowPlaying))
          folder = queue->SelectedFolder();
    } else {
      switch (ActiveSubView()) {
      case bsvAlbumBrowser:
        // With the album tree focused the album's folder is taken, otherwise that of the selected
        // track.
        if (focus != QLatin1String("VDT"))
          folder = selectedFolder;
        else if (auto *albums = Calls<ILeftBrowserView>(BrowserViewNames::AlbumBrowser))
          folder = albums->SelectedFolder();
        break;
      case bsvCustomBrowser:
        // Other controls leave the folder empty here; the selected track is not used as a
        // substitute.
        if (focus == QLatin1String("newVST"))
          folder = SelectedMLFolder();
        break;
      default:
        folder = selectedFolder;
        break;
      }
    }
  }
  // Stands after all the cases and replaces their result, even with an empty string when no track
  // is selected.
  if (focus == QLatin1String("VSTDBE"))
    folder = selectedFolder;
  return folder;
}

void TTavrinBrowserViewFrame::ExploreFolderOf(const QString &AFolder) { TZ9Global::ExploreFolder(AFolder); }

bool TTavrinBrowserViewFrame::FrameSessionIsFileBrowser() const
{
  return CommandsSession().MusicExplorerView() == mevFileBrowser;
}

// ---------------------------------------------------------------------------------------------------------------
// Queries

bool TTavrinBrowserViewFrame::IsInMIB() const
{
  return FViewManager->ActiveView() && ActiveLeftName() == QLatin1String(BrowserViewNames::MIB);
}

TBrowserViewMode TTavrinBrowserViewFrame::ActiveViewMode() const
{
  // Goes by the list the view manager holds, not by the session's track list mode. Any other name,
  // an empty one included, gives bvmUndefined.
  const QString name = FViewManagerFilesList->ActiveViewName();
  if (name == QLatin1String(BrowserViewNames::DatabaseBrowserFileList))
    return bvmDetails;
  if (name == QLatin1String(BrowserViewNames::ThumbnailsFileList))
    return bvmThumbnails;
  if (name == QLatin1String(BrowserViewNames::AlbumDetailsFileList))
    return bvmAlbumDetails;
  if (name == QLatin1String(BrowserViewNames::CoverflowFileList))
    return bvmCoverFlow;
  return bvmUndefined;
}

bool TTavrinBrowserViewFrame::IsSummaryActive() const
{
  TView *v = FQuickEditViewManager->ActiveView();
  // The test of Frame() keeps two null pointers from comparing equal, which would report the
  // summary as active before its view is made.
  return v && v->Frame() && v->Frame() == View(BrowserViewNames::Summary);
}

bool TTavrinBrowserViewFrame::IsNowPlayingActive() const
{
  return ActiveRightName() == QLatin1String(BrowserViewNames::EAR);
}

bool TTavrinBrowserViewFrame::IsQuickEditorModified() const
{
  auto *quick = Calls<IQuickEditView>(BrowserViewNames::QuickEdit);
  // False as well when there is no quick editor, so callers need not ask whether it was made.
  return quick && quick->IsModified();
}

QString TTavrinBrowserViewFrame::SelectedFilename() const
{
  // Reads the database details list, whichever track list is shown.
  auto *details = Calls<ITrackListView>(BrowserViewNames::DatabaseBrowserFileList);
  return details ? details->SelectedFilename() : QString();
}

// Name serves twice, as the frame's method and as the explorer's method it forwards to, so the two
// must be spelled alike and return compatible types. The fallback covers both another left view
// being active and an explorer that cannot be reached.
#define TAVRIN_EXPLORER_QUERY(Type, Name, Fallback)                                                            \
  Type TTavrinBrowserViewFrame::Name() const                                                                   \
  {                                                                                                            \
    if (ActiveLeftName() != QLatin1String(BrowserViewNames::CustomBrowser))                                    \
      return Fallback;                                                                                         \
    auto *explorer = Calls<ILeftBrowserView>(BrowserViewNames::CustomBrowser);                                 \
    return explorer ? explorer->Name() : Fallback;                                                             \
  }
// With the playlists on the left, for example, SelectedLibraryID() gives -1, SelectedArtist() an
// empty string and MusicLibraryDragNodeIsRoot() true.
TAVRIN_EXPLORER_QUERY(int, SelectedLibraryID, -1)
TAVRIN_EXPLORER_QUERY(int, SelectedVolumeID, -1)
TAVRIN_EXPLORER_QUERY(int, SelectedCategoryID, -1)
TAVRIN_EXPLORER_QUERY(int, SelectedAlbumID, -1)
TAVRIN_EXPLORER_QUERY(QString, SelectedArtist, QString())
TAVRIN_EXPLORER_QUERY(bool, MusicLibraryDragNodeIsRoot, true)
#undef TAVRIN_EXPLORER_QUERY

void TTavrinBrowserViewFrame::EnqueueAndPlayDragNodeML() const
{
  if (ActiveLeftName() != QLatin1String(BrowserViewNames::CustomBrowser))
    return;
  if (auto *explorer = Calls<ILeftBrowserView>(BrowserViewNames::CustomBrowser))
    explorer->EnqueueAndPlayDragNode();
}

QString TTavrinBrowserViewFrame::SelectedMLFolder() const
{
  // Does not ask whether the explorer is the active view, unlike the queries above. ExplorerFolder
  // calls it only in its bsvCustomBrowser case.
  auto *explorer = Calls<ILeftBrowserView>(BrowserViewNames::CustomBrowser);
  return explorer ? explorer->SelectedFolder() : QString();
}

int TTavrinBrowserViewFrame::SelectedPlaylistID() const
{
  // A playlist still selected in a view that is no longer active is not reported.
  if (ActiveSubView() != bsvPlaylistBrowser)
    return -1;
  auto *playlists = Calls<ILeftBrowserView>(BrowserViewNames::Playlists);
  return playlists ? playlists->SelectedPlaylistID() : -1;
}

QString TTavrinBrowserViewFrame::SelectedActivePlaylistFiles() const
{
  auto *queue = Calls<IPlayQueueView>(BrowserViewNames::NowPlaying);
  return queue ? queue->SelectedFiles() : QString();
}

QString TTavrinBrowserViewFrame::AlbumViewFilter() const
{
  // The filter is read even while another left view is active, and AlbumBrowserFilterActive
  // follows it in that.
  auto *albums = Calls<ILeftBrowserView>(BrowserViewNames::AlbumBrowser);
  return albums ? albums->FilterSQL() : QString();
}

QString TTavrinBrowserViewFrame::CustomViewFilter() const
{
  auto *explorer = Calls<ILeftBrowserView>(BrowserViewNames::CustomBrowser);
  return explorer ? explorer->FilterSQL() : QString();
}

bool TTavrinBrowserViewFrame::AlbumBrowserFilterActive() const { return !AlbumViewFilter().isEmpty(); }

bool TTavrinBrowserViewFrame::ArtistBrowserFilterActive() const
{
  auto *artists = Calls<ILeftBrowserView>(BrowserViewNames::ArtistBrowser);
  return artists && !artists->FilterSQL().isEmpty();
}

int TTavrinBrowserViewFrame::CurrentlyShownAlbums() const
{
  const TBrowserSubViews active = ActiveSubView();
  // -1 means that the view has no album count, which differs from a count of 0.
  if (active != bsvAlbumBrowser && active != bsvArtistBrowser)
    return -1;
  auto *browser = Calls<ILeftBrowserView>(ActiveLeftView());
  return browser ? browser->ShownItemCount() : -1;
}

// Asks the sources in order: the music-information list, the active left browser, then the track
// list of the current mode. -1 stands for no album throughout.
int TTavrinBrowserViewFrame::GetActiveAlbumID() const
{
  if (IsInMIB()) {
    auto *list = Calls<ITrackListView>(BrowserViewNames::MIBBrowserFileList);
    // Final for this view: a -1 is returned as it is, without trying the other sources.
    return list ? list->SelectedAlbumID() : -1;
  }
  int id = -1;
  switch (ActiveSubView()) {
  case bsvCustomBrowser:
  case bsvAlbumBrowser:
  case bsvArtistBrowser:
    if (auto *browser = Calls<ILeftBrowserView>(ActiveLeftView()))
      id = browser->SelectedAlbumID();
    break;
  default:
    break;
  }
  // A browser with an album selected settles it: with 42 there and 7 in the track list the result
  // is 42. With -1 there the track list is asked and gives 7.
  if (id != -1)
    return id;
  const char *list = nullptr;
  switch (CommandsSession().TracklistViewMode()) {
  case tvmAlbumDetails:
    list = BrowserViewNames::AlbumDetailsFileList;
    break;
  case tvmThumbnails:
    list = BrowserViewNames::ThumbnailsFileList;
    break;
  // The cover flow shares the details case, so its album is read from the database details list.
  case tvmDetails:
  case tvmCoverflow:
    list = BrowserViewNames::DatabaseBrowserFileList;
    break;
  }
  auto *l = list ? Calls<ITrackListView>(QString::fromLatin1(list)) : nullptr;
  return l ? l->SelectedAlbumID() : -1;
}

} // namespace tavrin
