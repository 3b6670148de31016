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
#include "tageditor/TagUpdateManager.h"
#include "tageditor/TagUpdateRunner.h"
#include "tageditor/TrackValueCommands.h"
#include "tags/ThrededTagUpdateManager.h"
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
  // Both workers are children and wait for their threads when they go; the list outlives them.
  delete FRunner;
  delete FWriter;
}

void TTagFieldCommand::Start()
{
  TToolFileList *list = FList.get();
  TDirectJob job = FDirectJob;
  if (!job)
    job = [list, value = FValue, type = FType, followUp = FFollowUp](const TTagUpdateContext &AContext) {
      TTagUpdateResult result = TTagUpdateManagerEx::UpdateFiles(*list, value, type, true, true, AContext);
      if (followUp)
        followUp(AContext);
      return result;
    };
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
  if (FDirectJob || !FResult.AnyWritten()) {
    Finish();
    return;
  }
  // The caches the manager wrote go into the files; the writer copies the list. Only those: a file the change
  // passed over has no cache, and writing one would empty its tags.
  const TTagUpdateOptions options = TTagUpdateOptions::FromSession();
  TToolFileList written(FList->CacheFolder());
  written.CopyFrom(*FList, true);
  FWriter = new TThrededTagUpdateManager(written, true, options.UseAPE2AndID3v1, options.IgnoreReadOnly, this);
  connect(FWriter, &QThread::finished, this, &TTagFieldCommand::WriterFinished);
  FWriter->start();
}

void TTagFieldCommand::WriterFinished()
{
  FWriteErrors = FWriter->ErrorList();
  FWriter->FreeAllocatedData();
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

TTrackValueServices LibraryTrackValueServices()
{
  TTrackValueServices services;
  services.Params = TDatabaseConnection::ActiveConnectionParams();
  services.Module = dynamic_cast<TManagementDataModule *>(Glo()->MMDM());
  services.Albums = dynamic_cast<TAlbumDetailUpdateDataModule *>(Glo()->ADUDM());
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

namespace {

// After the album field of the files changed: their rows read again from their tags, the artist and genre
// tables, and the albums of the tracks derived anew.
void InvokeAlbumHandler(const QStringList &AFiles, TManagementDataModule &AModule, TAlbumDetailUpdateDataModule *AAlbums,
                        TAdoConnection &AConnection)
{
  TTavrinDataModule::FixMySQLNULLBugs(AConnection);
  for (const QString &f : AFiles)
    AModule.DBUpdateMP3DetailByFilename(f, &AConnection, &AConnection);
  AModule.UpdateArtistAndGenreTable(&AConnection, &AConnection, false);
  if (AAlbums)
    AAlbums->PerformAlbumUpgrade(AFiles, true, &AConnection);
}

} // namespace

void InstallTagFieldCommands(TActionDataModule &AActions)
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
  AActions.SetTrackValueCommand([](TTagChangeType AType, const QVariant &AValue, const QList<QPair<QString, int>> &ATracks) {
    const TTrackValueServices services = LibraryTrackValueServices();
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
    AActions.SetHandler(AAction, [actions, AType] {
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
      auto *module = dynamic_cast<TManagementDataModule *>(Glo()->MMDM());
      auto *albums = dynamic_cast<TAlbumDetailUpdateDataModule *>(Glo()->ADUDM());
      StartDirectRun(
          [files, AType, albums](const TTagUpdateContext &AContext) {
            TTagUpdateResult result = TTagUpdateManager::DeleteTagInFiles(files, AType, AContext);
            if (AContext.Module && AContext.Connection) {
              if (AType == tctAlbum)
                InvokeAlbumHandler(files, *AContext.Module, albums, *AContext.Connection);
              AContext.Module->DeleteUnmatchedRecords(false, AContext.Connection);
            }
            return result;
          },
          int(files.size()), module);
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
  AActions.SetHandler(AActions.AutoTrackAction, [actions] {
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
        int(files.size()), dynamic_cast<TManagementDataModule *>(Glo()->MMDM()));
  });

  // "Reset Play Counter": the tracks' playing history goes from the library and their files' counter frames
  // are emptied; a file without an ID3v2 tag kind keeps its tag as it is.
  AActions.SetHandler(AActions.ResetPlayCounterAction, [actions] {
    if (!actions || !actions->CommandAllowed(false))
      return;
    const QList<QPair<QString, int>> tracks = SelectedTracks();
    if (tracks.isEmpty())
      return;
    StartDirectRun([tracks](const TTagUpdateContext &AContext) { return ResetPlayCounters(tracks, AContext); },
                   int(tracks.size()), dynamic_cast<TManagementDataModule *>(Glo()->MMDM()));
  });
}

TTagUpdateResult ResetPlayCounters(const QList<QPair<QString, int>> &ATracks, const TTagUpdateContext &AContext)
{
  TTagUpdateResult result;
  const TTagUpdateOptions &options = AContext.Options;
  for (int i = 0; i < ATracks.size(); ++i) {
    const auto &[file, id] = ATracks[i];
    if (AContext.Progress)
      AContext.Progress(i + 1, int(ATracks.size()), file);
    TTagFileResult one{file, TTagFileOutcome::PassedOver, QString()};
    try {
      if (id != -1 && AContext.Connection)
        playhistory::Clear(*AContext.Connection, id);
      if (QFileInfo::exists(file)) {
        TQWJAudioFile af;
        af.LoadFromFile(file);
        if (af.SupportsID3v2()) {
          TContainedTags tags;
          af.GetTags(tags);
          af.RemapTagContentsToID3v2();
          af.ClearPCNT();
          const QString base = TempFolder() + QLatin1Char('/') + TQWJClassHelperBase::GetNewGUID();
          const QString id3v2 = base + QStringLiteral(".ID32");
          const QString id3v1 = tags.ID3v1 ? base + QStringLiteral(".ID31") : QString();
          const QString lyrics3 = tags.Lyrics3v2 ? base + QStringLiteral(".L3") : QString();
          af.SaveID3v2CacheAsFile(id3v2);
          if (!id3v1.isEmpty())
            af.SaveID3v1CacheAsFile(id3v1);
          if (!lyrics3.isEmpty())
            af.SaveLyrics3v2CacheAsFile(lyrics3);
          QList<TTagSaveError> errors;
          const bool written = TThrededTagUpdateManager::ApplyCachedTags(
              file, id3v2, id3v1, lyrics3, id, options.UseAPE2AndID3v1, options.IgnoreReadOnly, nullptr, false, false,
              &errors);
          for (const QString &f : {id3v2, id3v1, lyrics3})
            if (!f.isEmpty())
              QFile::remove(f);
          one.Outcome = written ? TTagFileOutcome::Written : TTagFileOutcome::Failed;
          if (!written)
            one.Reason = errors.isEmpty() ? QStringLiteral("the tags were not written") : errors.front().ExceptionMessage;
        }
      }
    } catch (const std::exception &e) {
      one.Outcome = TTagFileOutcome::Failed;
      one.Reason = QString::fromUtf8(e.what());
    }
    result.Files.append(one);
  }
  return result;
}

} // namespace tavrin
