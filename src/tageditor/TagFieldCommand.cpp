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
#include "tageditor/TagProgressForm.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "tageditor/TagUpdateRunner.h"
#include "tageditor/TrackValueCommands.h"
#include "services/tagwrite/TagFieldCommand.h"
#include "tags/ToolFileList.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>

namespace tavrin {

TTagFieldCommand::TTagFieldCommand(std::unique_ptr<TToolFileList> AList, QVariant AValue, TTagChangeType AType,
                                   TAdoConnectParams AParams, TManagementDataModule *AModule, QWidget *AOwner)
  : FList(std::move(AList)), FValue(std::move(AValue)), FType(AType), FParams(std::move(AParams)), FModule(AModule),
    FOwner(AOwner)
{
}

TTagFieldCommand::TTagFieldCommand(TDirectJob AJob, int ACount, TAdoConnectParams AParams,
                                   TManagementDataModule *AModule, QWidget *AOwner)
  : FDirectJob(std::move(AJob)), FCount(ACount), FParams(std::move(AParams)), FModule(AModule), FOwner(AOwner)
{
}

TTagFieldCommand::~TTagFieldCommand()
{
  // The worker is a child and waits for its thread when it goes; the list outlives it.
  delete FRunner;
}

void TTagFieldCommand::Start()
{
  TToolFileList *list = FList.get();
  TDirectJob job = FDirectJob;
  if (!job) {
    // The edits and rows, then the files from the same edits, all on the worker; the settings the writes read
    // are taken here, on the main thread.
    auto writeErrors = std::make_shared<QList<TTagSaveError>>();
    FListWriteErrors = writeErrors;
    job = [list, value = FValue, type = FType, followUp = FFollowUp, settings = TTagWriteService::TSettings::FromSession(),
           writeErrors](const TTagUpdateContext &AContext) {
      TFieldListRun run = ChangeFieldOfList(*list, value, type, AContext, settings, followUp);
      *writeErrors = std::move(run.WriteErrors);
      return std::move(run.Result);
    };
  }
  FRunner = new TTagUpdateRunner(FParams, FModule, TTagUpdateOptions::FromSession(), std::move(job), this);
  if (FOwner) {
    FProgress = new TTagProgressForm(FOwner);
    FProgress->setAttribute(Qt::WA_DeleteOnClose);
    FProgress->setWindowModality(Qt::WindowModal);
    FProgress->SetParams(0, list ? list->Count() : FCount);
    FRunner->FollowIn(FProgress);
    FProgress->show();
  }
  connect(FRunner, &QThread::finished, this, &TTagFieldCommand::ManagerFinished);
  FRunner->start();
}

void TTagFieldCommand::ManagerFinished()
{
  FResult = FRunner->Result();
  if (FListWriteErrors)
    FWriteErrors = *FListWriteErrors;
  Finish();
}

void TTagFieldCommand::Finish()
{
  const QList<TTagFileResult> failures = FResult.Failures();
  if (FShowFailures && !FResult.Refused() && (!failures.isEmpty() || !FWriteErrors.isEmpty())) {
    QStringList lines;
    for (const TTagFileResult &f : failures)
      lines << (f.Filename.isEmpty() ? f.Reason : QStringLiteral("%1: %2").arg(QFileInfo(f.Filename).fileName(), f.Reason));
    for (const TTagSaveError &e : FWriteErrors)
      lines << QStringLiteral("%1: %2").arg(QFileInfo(e.ExceptionFile).fileName(), e.ExceptionMessage);
    for (const QString &l : lines)
      AddToLog(QStringLiteral("Tag change: ") + l, elWarning);
    MessageDlg(QStringLiteral("These files could not be changed:\r\n\r\n") + lines.join(QStringLiteral("\r\n")), mtWarning,
               QMessageBox::Ok);
  }
  Q_EMIT Finished(FResult, FWriteErrors);
  deleteLater();
}

// ---------------------------------------------------------------------------------------------------------------

QList<QPair<QString, int>> SelectedTracks()
{
  std::vector<std::unique_ptr<TFileListItemEx>> items;
  TSelectionManager::GetInstance().GetSelectedFileItemList(items);
  QList<QPair<QString, int>> tracks;
  for (const auto &item : items)
    tracks.append({item->Filename, item->DatabaseID});
  return tracks;
}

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

void StartDirectRun(TTagFieldCommand::TDirectJob AJob, int ACount, TManagementDataModule *AModule,
                    std::function<void()> AFinished, QWidget *AOwner)
{
  auto *run = new TTagFieldCommand(std::move(AJob), ACount, TDatabaseConnection::ActiveConnectionParams(), AModule,
                                   AOwner ? AOwner : QApplication::activeWindow());
  QObject::connect(run, &TTagFieldCommand::Finished, run, [AFinished] {
    if (AFinished)
      AFinished();
    BrowserEventManager().CastNotification(dvgRefreshViews, -1);
  });
  run->Start();
}

void InstallTagFieldCommands(TActionDataModule &AActions, TLibraryModules AModules)
{
  const QPointer<TActionDataModule> actions(&AActions);
  // The set commands: every selected track, its file on disc or not (the row takes the value then).
  auto install = [&](QAction *AAction, void (TActionDataModule::*AInvoke)(const QList<QPair<QString, int>> &)) {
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
    const TTrackValueServices services = LibraryTrackValueServices(AModules);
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
    TSelectionManager::GetInstance().GetSelectedFileList(files, true);
    if (files.isEmpty())
      return;
    int start = 1;
    bool useTotal = false;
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
    const QList<QPair<QString, int>> tracks = SelectedTracks();
    if (tracks.isEmpty())
      return;
    StartDirectRun([tracks](const TTagUpdateContext &AContext) { return ResetPlayCounters(tracks, AContext); },
                   int(tracks.size()), AModules.Management);
  });
}

} // namespace tavrin
