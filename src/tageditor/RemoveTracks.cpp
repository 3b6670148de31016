#include "tageditor/RemoveTracks.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseConnection.h"
#include "database/SQLIdLists.h"
#include "database/TavrinDataModule.h"
#include "database/cache/SQLDetailIDCache.h"
#include "foundation/IntegerList.h"
#include "foundation/Journal.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/shell/Shell.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolCommands.h"
#include "tageditor/TagFieldCommand.h"
#include "viewkit/removal/RemoveItemsForm.h"
#include "viewkit/selection/SelectionManager.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QFileInfo>

namespace tavrin {

namespace {

// The removal of the tracks from the library, their files to the trash unless kept, on a worker behind the
// progress window; a file the trash refused keeps its row and is named.
void StartTrackRemoval(const QList<QPair<QString, int>> &ATracks, bool AKeepFiles, TManagementDataModule *AModule)
{
  if (!AModule || ATracks.isEmpty())
    return;
  StartDirectRun(
      [ATracks, AKeepFiles, AModule](const TTagUpdateContext &AContext) {
        TTagUpdateResult result;
        if (!AContext.Connection)
          return result;
        const TRemoveTracksResult removed = RemoveTracksFromLibrary(ATracks, AKeepFiles, *AModule, *AContext.Connection);
        for (const QString &f : removed.NotTrashed)
          result.Files.append({f, TTagFileOutcome::Failed,
                               QStringLiteral("could not be moved to the trash; it stays in the library")});
        return result;
      },
      int(ATracks.size()), AModule, [] {
        // Track lists read fresh ids afterwards.
        TSQLDetailIDCacheClass::GetInstance().RemoveItems({});
        BrowserEventManager().CastNotification(dvgUpdateSummary, -1);
      });
}

// A running device synchronisation refuses a removal (an error); with AAlsoJobs files being added and a library
// update refuse it too.
bool RemovalRefusedWhileBusy(bool AAlsoJobs)
{
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  TTavrinSession &session = *TTavrinSession::GetInstance();
  if (AAlsoJobs && session.AddingFiles()) {
    MessageDlg(tm.ActionDMString(4), mtInformation, QMessageBox::Ok);
    return true;
  }
  if (AAlsoJobs && session.UpdateLibraryActive()) {
    MessageDlg(tm.ActionDMString(59), mtInformation, QMessageBox::Ok);
    return true;
  }
  if (session.DeviceSyncRunning()) {
    MessageDlg(tm.DeviceSyncString(35), mtError, QMessageBox::Ok);
    return true;
  }
  return false;
}

} // namespace

void InstallRemoveTracksCommand(TActionDataModule &AActions, TManagementDataModule *AModule)
{
  const QPointer<TActionDataModule> actions(&AActions);
  AActions.SetHandler(AActions.RecycleBinListviewAction, [actions, AModule] {
    if (!actions || !actions->CommandAllowed(false) || RemovalRefusedWhileBusy(true))
      return;
    const QList<QPair<QString, int>> tracks = SelectedTracks();
    const bool hard = actions->HardDelete;
    actions->HardDelete = false;
    if (tracks.isEmpty())
      return;
    TRemoveItemsForm::RemoveItems(QApplication::activeWindow(), int(tracks.size()), hard,
                                  [tracks, AModule](const TRemoveItemsAnswer &AAnswer) {
                                    StartTrackRemoval(tracks, AAnswer.LibraryOnly, AModule);
                                  });
  });
  // "Remove...": the selected tracks whose files are there go to the trash and from the library.
  const auto removeFiles = [actions, AModule] {
    if (!actions || RemovalRefusedWhileBusy(false) || !actions->CommandAllowed(false))
      return;
    QList<QPair<QString, int>> tracks;
    for (const auto &track : actions->SelectedToolFiles(true))
      if (QFileInfo(track.first).isFile())
        tracks << track;
    StartTrackRemoval(tracks, false, AModule);
  };
  AActions.SetHandler(AActions.actDeleteFiles, removeFiles);
  AActions.SetHandler(AActions.SendToRecycleBinAction, removeFiles);
  // "Remove..." of the delegation menu: the file browser's own removal while it is shown, else the library's.
  AActions.SetHandler(AActions.RemoveDelegateAction, [actions] {
    if (!actions || RemovalRefusedWhileBusy(true))
      return;
    TToolCommandViews &views = ToolCommandViews();
    if (views.FileBrowserActive() && views.ExecuteViewAction(TToolCommandView::FileBrowser, QStringLiteral("DeleteAction")))
      return;
    actions->RecycleBinListviewAction->trigger();
  });
}

} // namespace tavrin
