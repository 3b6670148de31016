/*
 * Runs one synchronisation to a portable player, from the first checks to the end of the copy.
 * PerformMTPSync checks, asks and gathers the files, then a planner thread works on the player,
 * and its result reaches HandOverMTPRun on the main thread. The stages share one reference-counted
 * state, and the player's session travels with it: opened first, used by the planner, then moved
 * into the copy job. TMTPSyncDevices offers this run and the player list to the synchronisation
 * window.
 */
#include "devices/mtp/MTPSyncRun.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/UserFolders.h"
#include "foundation/WorkerThread.h"
#include "services/devices/mtp/MTPCopyJob.h"
#include "services/devices/mtp/MTPSyncPlan.h"
#include "services/devices/sync/SyncLibraryLookups.h"
#include "services/devices/sync/SyncLog.h"
#include "shell/commands/DeviceCopyJobs.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace tavrin {

namespace {

QString MTPMiscText(int AIndex, const char *AFallback)
{
  const QString text = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return text.isEmpty() ? QString::fromUtf8(AFallback) : text;
}

QString MTPSyncText(int AIndex, const char *AFallback)
{
  const QString text = TTavrinTranslationEngine::GetInstance().DeviceSyncString(AIndex);
  return text.isEmpty() ? QString::fromUtf8(AFallback) : text;
}

// Kept alive by the callbacks that hold it: the planner's function, its finished handler and the
// copy's end callback. The last to go deletes the state and with it the picture folder, which
// QTemporaryDir removes on destruction. Manager and Jobs are borrowed and must outlive the run.
struct TMTPRunState
{
  TMTPManager *Manager = nullptr;
  TDeviceSyncRequest Request;
  TDeviceCopyJobs *Jobs = nullptr;
  std::function<void(bool)> OnEnd;
  std::unique_ptr<mtp::TMTPDeviceSession> Session;
  // The album pictures made for the player, kept until the copy has sent them.
  std::shared_ptr<QTemporaryDir> Pictures;
  TMTPSyncPlan Plan;
  QString Failure; // the player stopped answering while the plan was made

  void Log(const QString &AText) const
  {
    if (Request.Log)
      Request.Log->WriteSyncLog(AText);
  }
  // The closing step of a run that got past the first checks. A caller that still holds the
  // session drops it first, so the refresh does not meet it.
  void End(bool ACopied)
  {
    Log(QStringLiteral("PerformDeviceSync - End"));
    // The player's list is read again after every copy (and after a run that stopped).
    Manager->Refresh();
    OnEnd(ACopied);
  }
};

// Called once the planner has ended, so Plan and Failure are no longer being written and can be
// read without a lock.
void HandOverMTPRun(const std::shared_ptr<TMTPRunState> &AState)
{
  TMTPRunState &run = *AState;
  for (const QString &line : std::as_const(run.Plan.Log))
    run.Log(line);
  TNewProgressForm::DeleteProgress();
  if (!run.Failure.isEmpty()) {
    run.Log(run.Failure);
    MessageDlg(QStringLiteral("Unable to access your device: ") + run.Failure, mtError, QMessageBox::Ok);
    run.Session.reset();
    run.End(false);
    return;
  }
  // Problems are told but do not stop the run: what the plan did manage is still copied.
  for (const QString &problem : std::as_const(run.Plan.Problems)) {
    run.Log(problem);
    MessageDlg(problem, mtError, QMessageBox::Ok);
  }
  const TDeviceSyncTemplate &tpl = *run.Request.Template;
  // The session moves into the job, so run.Session is null from here on. CopyList is passed
  // without a move and can still be counted below.
  auto job = std::make_unique<TMTPCopyWaitThread>(std::move(run.Session), run.Plan.CopyList, run.Request.DeleteStrays,
                                                  run.Plan.DeviceFolders, run.Plan.PreserveRootFolders,
                                                  run.Plan.RootID, run.Plan.Pictures);
  if (run.Plan.Conversions.Count() > 0)
    job->Worker().SetConversions(run.Plan.Destinations, run.Plan.Conversions,
                                 BuildSyncEncodeParams(tpl, *Glo()->Reg(), SyncTranscodingFolder(*Glo()->Reg())));
  // SourceFilename wins when it is set: an item with source a.flac and current file a.mp3 adds
  // a.flac.
  QStringList held;
  for (const TSyncFilenameItem &item : std::as_const(run.Plan.Destinations))
    if (item.CopyItem)
      held << (item.SourceFilename.isEmpty() ? item.CurrentFilename : item.SourceFilename);
  const int total = int(run.Plan.CopyList.size());
  // The callback holds the state, so the pictures stay on disk until the copy ends. Without a job
  // runner, or when it declines, started is false and the run ends here instead.
  const bool started =
      run.Jobs && run.Jobs->Run(std::move(job), total, [AState] { AState->End(true); }, held);
  if (!started)
    run.End(false);
}

} // namespace

void PerformMTPSync(TMTPManager &AManager, const TDeviceSyncRequest &ARequest, TDeviceCopyJobs *AJobs,
                    TMTPSyncLibrary ALibrary, std::function<void(bool ACopied)> AOnEnd)
{
  // This exit and the next call AOnEnd directly: there is no state yet, so nothing is logged and
  // the player list is not refreshed.
  if (!ARequest.Template || ARequest.Template->Count() == 0 || ARequest.Index < 0 ||
      ARequest.Index >= AManager.Count()) {
    AOnEnd(false);
    return;
  }
  if (!TTavrinSession::GetInstance()->DotNet35Installed()) {
    MessageDlg(MTPMiscText(488, "Portable players cannot be synchronised in this installation."), mtError,
               QMessageBox::Ok);
    AOnEnd(false);
    return;
  }
  auto state = std::make_shared<TMTPRunState>();
  state->Manager = &AManager;
  state->Request = ARequest;
  state->Jobs = AJobs;
  state->OnEnd = std::move(AOnEnd);
  TMTPRunState &run = *state;
  run.Log(QStringLiteral("PerformDeviceSync - Begin"));
  const TMTPDevice device = AManager.GetDevice(ARequest.Index);
  try {
    run.Session = AManager.OpenSession(ARequest.Index);
    if (run.Session->FreeSpace() <= 0) {
      MessageDlg(MTPSyncText(18, "There is not enough free space on the device."), mtError, QMessageBox::Ok);
      run.Session.reset();
      run.End(false);
      return;
    }
  } catch (const Exception &e) {
    run.Session.reset();
    MessageDlg(QStringLiteral("Unable to access your device: ") + e.Message(), mtError, QMessageBox::Ok);
    run.End(false);
    return;
  }
  // As in the other runs: nothing is removed unless the user agrees.
  if (ARequest.DeleteStrays &&
      !DSAConfirm(MTPMiscText(345, "Files on the device or in the folder that are not in the synchronization list will be "
                                "deleted. Do you want to continue?"),
                  QStringLiteral("DeviceSync continue"))) {
    run.Session.reset();
    run.End(false);
    return;
  }
  TDeviceSyncTemplate &tpl = *ARequest.Template;
  TNewProgressForm::ShowProgressDialog(tpl.Count(), ptSynchronizingDevice, false);
  if (tpl.SupportedFileFormats.isEmpty())
    tpl.CreateDefaultSupportedFormatsMTP();
  const QStringList extensions = SyncExtensions(tpl.SupportedFileFormats);
  TNewProgressForm::UpdateProgress(MTPSyncText(5, "Reading the files on the device..."));
  TSyncSelection selection;
  CollectSyncItemFiles(tpl, extensions, ARequest.Sources, selection, [](int AItem) {
    TNewProgressForm::UpdateProgress(
        FillTemplate(MTPSyncText(6, "Collecting the files of item %d..."), {QString::number(AItem + 1)}));
  });
  TNewProgressForm::UpdateProgressEx(QString(), 0, int(selection.FilesToAdd().size()),
                                     MTPSyncText(7, "Building the list of files"));
  // QTemporaryDir makes the folder at once, with random letters in place of XXXXXX. If that fails,
  // isValid() is false and the plan gets an empty picture folder name.
  run.Pictures = std::make_shared<QTemporaryDir>(TempFolder() + QStringLiteral("mtp-pictures-XXXXXX"));
  TMTPSyncInputs in;
  in.Template = ARequest.Template;
  in.Files = selection.FilesToAdd();
  in.Storage = device.Storage;
  in.DeleteStrays = ARequest.DeleteStrays;
  in.AudioFilter = ARequest.Sources.AudioFilter.isEmpty() ? TTavrinSession::GetInstance()->AllAudioFilesFilter()
                                                          : ARequest.Sources.AudioFilter;
  in.TranscodingFolder = SyncTranscodingFolder(*Glo()->Reg());
  in.PictureFolder = run.Pictures->isValid() ? run.Pictures->path() : QString();
  in.UnknownArtist = MTPSyncText(12, "Unknown Artist");
  in.UnknownAlbum = MTPSyncText(11, "Unknown Album");
  // Asked for before the planner starts, and only when the template wants pictures. No value means
  // the plan is made without album lookups.
  const std::optional<TAdoConnectParams> library = tpl.TransferImages && ALibrary ? ALibrary() : std::nullopt;
  // The plan reads every file's tags and talks to the player: off the main thread, the session held there for
  // the time, the result back by a queued call.
  auto *planner = new TFunctionThread([state, in, library] {
    try {
      if (!library) {
        state->Plan = PrepareMTPSync(*state->Session, in);
        return;
      }
      // The lookup is created and used on the planner thread. The two callbacks below refer to
      // this local object, so they are valid only until this function ends.
      TSyncLibraryLookup lookup(*library);
      TMTPSyncInputs withAlbums = in;
      withAlbums.AlbumIDOf = [&lookup](const QString &AFile) { return lookup.AlbumIDOf(AFile); };
      withAlbums.PictureOf = [&lookup](int AAlbumID, bool AThumbnail) { return lookup.PictureOf(AAlbumID, AThumbnail); };
      state->Plan = PrepareMTPSync(*state->Session, withAlbums);
    } catch (const Exception &e) {
      // An exception must not leave the thread function; its text is carried over for
      // HandOverMTPRun to report.
      state->Failure = e.Message();
    }
  });
  // finished is emitted from the worker, and qApp as context brings the handler to the main
  // thread. The signal comes just before the thread has really ended, so wait() closes that gap
  // before the object is deleted.
  QObject::connect(planner, &QThread::finished, qApp, [state, planner] {
    planner->wait();
    planner->deleteLater();
    HandOverMTPRun(state);
  });
  planner->start();
}

TMTPSyncDevices::TMTPSyncDevices(TMTPManager &AManager, TDeviceCopyJobs *AJobs, TMTPSyncLibrary ALibrary)
    : FManager(AManager), FJobs(AJobs), FLibrary(std::move(ALibrary))
{
  // FTelling is up while the handler runs. A handler that answers a new list by calling Refresh
  // would otherwise start another reading, whose result would call it again, without end.
  QObject::connect(&FManager, &TMTPManager::Refreshed, &FContext, [this] {
    if (!FListChanged)
      return;
    FTelling = true;
    FListChanged();
    FTelling = false;
  });
}

void TMTPSyncDevices::Refresh()
{
  if (!FTelling && !FManager.Refreshing())
    FManager.Refresh();
}

QString TMTPSyncDevices::Name(int AIndex) const { return FManager.GetDevice(AIndex).Name; }

QString TMTPSyncDevices::Serial(int AIndex) const { return FManager.GetDevice(AIndex).SerialNumber; }

QString TMTPSyncDevices::IconFile(int AIndex) const { return FManager.GetDevice(AIndex).Icon; }

QStringList TMTPSyncDevices::SupportedMasks(int AIndex) const
{
  if (AIndex < 0 || AIndex >= FManager.Count())
    return {};
  try {
    const std::unique_ptr<mtp::TMTPDeviceSession> session = FManager.OpenSession(AIndex);
    QStringList masks;
    for (const QString &extension : session->SupportedExtensions())
      masks << QStringLiteral("*.") + extension;
    return masks;
  } catch (const Exception &) {
    return {};
  }
}

void TMTPSyncDevices::Synchronize(const TDeviceSyncRequest &ARequest, std::function<void(bool ACopied)> AOnEnd)
{
  PerformMTPSync(FManager, ARequest, FJobs, FLibrary, std::move(AOnEnd));
}

} // namespace tavrin
