/*
 * Connects menu actions to handlers that turn the current selection into a tag-changing run. The
 * set commands pass the selected tracks to an invoke method of the command module, while the
 * views' value changes go through one dispatcher that picks the function for the field type. Field
 * removal, numbering and the counter reset first ask whether the command is allowed, then collect
 * their files or tracks and hand a closure to StartDirectRun. The handlers outlive the installing
 * call, so they hold copies of what they need and a guarded pointer to the command module.
 */
#include "tageditor/TagFieldCommand.h"

#include "core/global/Z9Global.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/PlayHistory.h"
#include "database/TavrinDataModule.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/UserFolders.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "tageditor/editor/AutoTrackNumberForm.h"
#include "tags/QWJAudioFile.h"
#include "database/DatabaseConnection.h"
#include "foundation/Journal.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "viewkit/tagging/TagProgressForm.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "viewkit/tagging/TagUpdateRunner.h"
#include "viewkit/tagging/TrackValueCommands.h"
#include "services/tagwrite/TagFieldCommand.h"
#include "tags/ToolFileList.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>

namespace tavrin {

// Everything is read at the moment of the call, so a caller that wants the present connection,
// active window and offline mode has to ask again for each command and not keep the result.
TTrackValueServices LibraryTrackValueServices(const TLibraryModules &AModules)
{
  TTrackValueServices services;
  services.Params = TDatabaseConnection::ActiveConnectionParams();
  services.Module = AModules.Management;
  services.Albums = AModules.Albums;
  services.Owner = QApplication::activeWindow();
  services.Offline = TTavrinSession::GetInstance()->OfflineMode();
  return services;
}

void InstallTagFieldCommands(TActionDataModule &AActions, TLibraryModules AModules)
{
  // A QPointer turns null when the module is destroyed. The handlers test it before use, so one
  // that is triggered late returns and does not touch a dead object.
  const QPointer<TActionDataModule> actions(&AActions);
  // The set commands: every selected track, its file on disc or not (the row takes the value then).
  auto install = [&](QAction *AAction, void (TActionDataModule::*AInvoke)(const QList<QPair<QString, int>> &)) {
    // The handler names its captures: the outer lambda captures by reference, and those references
    // end with this function, while the handler stays installed.
    AActions.SetHandler(AAction, [actions, AInvoke] {
      if (!actions)
        return;
      const QList<QPair<QString, int>> tracks = SelectedTracks();
      if (!tracks.isEmpty())
        ((*actions).*AInvoke)(tracks);
    });
  };
  install(AActions.SetRatingAction, &TActionDataModule::InvokeRateFiles);
  install(AActions.SetObscureAction, &TActionDataModule::InvokeChangeObscure);
  install(AActions.actSetQuality, &TActionDataModule::InvokeChangeQuality);
  install(AActions.SetReleaseTypeAction, &TActionDataModule::InvokeChangeReleasetype);
  // The views' field commands on their own tracks.
  AActions.SetTrackValueCommand([AModules](TTagChangeType AType, const QVariant &AValue,
                                           const QList<QPair<QString, int>> &ATracks) {
    // Built anew for each command, so a change of connection or offline mode since installation is
    // taken into account.
    const TTrackValueServices services = LibraryTrackValueServices(AModules);
    // Album, publisher and artist carry text; the other types go through toInt, which gives 0 for
    // text that is not a number. Another text field would therefore need a case of its own.
    switch (AType) {
    case tctAlbum: ChangeAlbumNameOfTracks(ATracks, AValue.toString(), services); break;
    case tctPublisher: ChangePublisherOfTracks(ATracks, AValue.toString(), services); break;
    case tctArtist: ChangeArtistOfTracks(ATracks, AValue.toString(), services); break;
    default: ChangeValueOfTracks(ATracks, AType, AValue.toInt(), services); break;
    }
  });

  // "Remove Fields": the field goes from the selected files that exist, their rows follow; an album removed
  // re-derives the albums of those tracks; album rows no track uses any longer go.
  auto removeField = [&](QAction *AAction, TTagChangeType AType) {
    AActions.SetHandler(AAction, [actions, AType, AModules] {
      if (!actions || !actions->CommandAllowed(false))
        return;
      std::vector<std::unique_ptr<TFileListItemEx>> items;
      // The result matters only when no existing file is left: if it is true the user gets a
      // message, otherwise the handler ends silently.
      const bool nothingUsable = TSelectionManager::GetInstance().GetSelectedFileItemList(items);
      QStringList files;
      for (const auto &item : items)
        if (item->Exists)
          files << item->Filename;
      if (files.isEmpty()) {
        if (nothingUsable)
          MessageDlg(Glo()->TM()->MiscString(63), mtInformation, QMessageBox::Ok);
        return;
      }
      TAlbumDetailUpdateDataModule *albums = AModules.Albums;
      // The run works on its own copy of the paths, so a later change of the selection does not
      // affect it. The count passed along covers existing files only: with five selected and two
      // missing it is 3.
      StartDirectRun(
          [files, AType, albums](const TTagUpdateContext &AContext) {
            return RemoveFieldFromFiles(files, AType, albums, AContext);
          },
          int(files.size()), AModules.Management);
    });
  };
  removeField(AActions.actDeleteArtist, tctArtist);
  removeField(AActions.actDeleteTitle, tctTitle);
  removeField(AActions.actDeleteComment, tctComment);
  removeField(AActions.actDeleteGenre, tctGenre);
  removeField(AActions.actDeleteAlbum, tctAlbum);
  removeField(AActions.actDeleteRecYear, tctRecYear);
  removeField(AActions.actDeleteRelYear, tctRelYear);
  removeField(AActions.actDeleteCD, tctCD);
  removeField(AActions.actDeleteTrack, tctTrack);

  // "Auto Track Numbering...": the selected files numbered in list order from the number the user gives.
  AActions.SetHandler(AActions.AutoTrackAction, [actions, AModules] {
    if (!actions || !actions->CommandAllowed(false))
      return;
    QStringList files;
    // The order of this list decides the numbers, so it is passed on unsorted.
    TSelectionManager::GetInstance().GetSelectedFileList(files, true);
    if (files.isEmpty())
      return;
    // The dialog receives both variables by name and the run uses what they hold afterwards; 1 and
    // false are the values it starts from.
    int start = 1;
    bool useTotal = false;
    // Without acceptance no run is started, only a refresh of the views is announced.
    if (TAutoTrackNumberForm::AutoTrackNumbering(start, useTotal, QApplication::activeWindow()) != QDialog::Accepted) {
      BrowserEventManager().CastNotification(dvgRefreshViews, -1);
      return;
    }
    StartDirectRun(
        [files, start, useTotal](const TTagUpdateContext &AContext) {
          return TTagUpdateManager::ApplyAutoTrackNumber(files, start, useTotal, AContext);
        },
        int(files.size()), AModules.Management);
  });

  // "Reset Play Counter": the tracks' playing history goes from the library and their files' counter frames
  // are emptied; a file without an ID3v2 tag kind keeps its tag as it is.
  AActions.SetHandler(AActions.ResetPlayCounterAction, [actions, AModules] {
    if (!actions || !actions->CommandAllowed(false))
      return;
    // Tracks are taken as pairs of path and id and not filtered by existence as in field removal,
    // because the history belongs to the library and not to the file.
    const QList<QPair<QString, int>> tracks = SelectedTracks();
    if (tracks.isEmpty())
      return;
    StartDirectRun([tracks](const TTagUpdateContext &AContext) { return ResetPlayCounters(tracks, AContext); },
                   int(tracks.size()), AModules.Management);
  });
}

} // namespace tavrin
