/*
 * Carries a folder synchronisation from the window's inputs to a running copy. PerformFolderSync
 * asks, gathers the files and prepares the planner's input on the calling thread; a worker thread
 * then fills the plan, and HandOver, back on the main thread, deletes strays and starts the copy
 * job. One TRunState, held by shared pointer in each callback, carries inputs, plan and end
 * callback through these steps, so it outlives the function that made it. Every path ends in one
 * call of OnEnd, with true only from the copy's own end.
 */
#include "devices/sync/FolderSyncRun.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/WorkerThread.h"
#include "services/devices/sync/FolderCopyJob.h"
#include "services/devices/sync/FolderSyncPlan.h"
#include "services/devices/sync/SyncLibraryLookups.h"
#include "services/devices/sync/SyncLog.h"
#include "shell/commands/DeviceCopyJobs.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"

#include <QCoreApplication>

#include <memory>

namespace tavrin {

namespace {

// Takes the translated text, or AFallback when the translation is empty, and only then fills in
// the arguments, so both texts need the same placeholders.
QString DS(int AIndex, const QString &AFallback, const QStringList &AArgs = {})
{
  const QString text = TTavrinTranslationEngine::GetInstance().DeviceSyncString(AIndex);
  return FillTemplate(text.isEmpty() ? AFallback : text, AArgs);
}

QString DeleteQuestion()
{
  const QString text = TTavrinTranslationEngine::GetInstance().MiscString(345);
  return text.isEmpty() ? QStringLiteral("Files on the device or in the folder that are not in the synchronization list "
                                         "will be deleted. Do you want to continue?")
                        : text;
}

// The planner thread writes Plan and the main thread reads it only after waiting for that thread,
// which is why no lock is needed. Inputs.Template stays the caller's object.
struct TRunState
{
  TFolderSyncRunInputs Inputs;
  std::function<void(bool)> OnEnd;
  QString TranscodingFolder;
  TFolderSyncPlan Plan;

  void Log(const QString &AText) const
  {
    if (Inputs.Log)
      Inputs.Log->WriteSyncLog(AText);
  }
};

// Must run on the main thread and after the planner has ended: it reads the finished plan and
// works on the shared progress window.
void HandOver(const std::shared_ptr<TRunState> &AState)
{
  TRunState &run = *AState;
  // The planner leaves its messages in the plan, and they reach the window's log here, on the main
  // thread.
  for (const QString &line : run.Plan.Log)
    run.Log(line);
  run.Log(QStringLiteral("Remove files"));
  // Strays can only be told apart once the plan is known, and they go before the copy job is
  // started.
  if (run.Inputs.DeleteStrays) {
    TNewProgressForm::UpdateProgressEx(QString(), 0, 0, DS(8, QStringLiteral("Removing files from the device")));
    for (const QString &removed : RemoveStrayTargetFiles(run.Inputs.Template->DevicePath, run.Plan))
      run.Log(QStringLiteral("Removed: ") + removed);
  }
  TNewProgressForm::DeleteProgress();
  const TEncodeParams params = BuildSyncEncodeParams(*run.Inputs.Template, *Glo()->Reg(), run.TranscodingFolder);
  auto job = std::make_unique<TDevSyncFolderCopyWaitThread>(run.Plan, run.Inputs.Template->DevicePath, params, nullptr);
  const TDeviceSyncTemplate &tpl = *run.Inputs.Template;
  if (run.Inputs.Library && tpl.TransferImagesFolderMode) {
    TFolderPictureOptions pictures;
    pictures.CopyImages = true;
    pictures.CopyThumbs = tpl.TransferThumbnailsFolderMode;
    pictures.ConvertPictureMode = tpl.ConvertImagesTo;
    pictures.RenamePictureTo = tpl.RenameImageToName;
    // Called in the copy's thread only: the lookup's connection opens there.
    auto lookup = std::make_shared<TSyncLibraryLookup>(*run.Inputs.Library);
    pictures.PictureOf = [lookup](int AAlbumID, bool AThumbnail) { return lookup->PictureOf(AAlbumID, AThumbnail); };
    job->Worker().SetPictureOptions(std::move(pictures));
  }
  const int total = int(run.Plan.Destinations.size());
  // The files the copy reads are held for it while it runs, the sources of converted files too.
  QStringList held;
  for (const TSyncFilenameItem &item : run.Plan.Destinations) {
    held << item.CurrentFilename;
    if (item.TranscodeItem && !item.SourceFilename.isEmpty())
      held << item.SourceFilename;
  }
  // The end callback holds AState, which keeps the plan and the inputs alive while the copy runs.
  // Without Jobs, or when Run answers false, the end is reported below with false instead.
  const bool started = run.Inputs.Jobs && run.Inputs.Jobs->Run(
                                              std::move(job), total,
                                              [AState] {
                                                AState->Log(QStringLiteral("PerformDeviceSync - End"));
                                                AState->OnEnd(true);
                                              },
                                              held);
  if (!started) {
    run.Log(QStringLiteral("PerformDeviceSync - End"));
    run.OnEnd(false);
  }
}

} // namespace

// AOnEnd must hold a function, as it is called unchecked. It can run before this function returns:
// an empty template or a refused question ends the run at once.
void PerformFolderSync(TFolderSyncRunInputs AInputs, std::function<void(bool ACopied)> AOnEnd)
{
  if (!AInputs.Template || AInputs.Template->Count() == 0) {
    AOnEnd(false);
    return;
  }
  auto state = std::make_shared<TRunState>();
  state->Inputs = std::move(AInputs);
  state->OnEnd = std::move(AOnEnd);
  TRunState &run = *state;
  TDeviceSyncTemplate &tpl = *run.Inputs.Template;
  run.Log(QStringLiteral("PerformDeviceSync - Begin"));
  // Asked before the progress window opens, so a refusal has nothing to close and has touched no
  // file.
  if (run.Inputs.DeleteStrays &&
      !DSAConfirm(DeleteQuestion(), QStringLiteral("DeviceSync continue"))) {
    run.OnEnd(false);
    return;
  }
  TNewProgressForm::ShowProgressDialog(tpl.Count(), ptSynchronizingDevice, false);
  if (tpl.SupportedFileFormats.isEmpty())
    tpl.CreateDefaultSupportedFormats();
  const QStringList extensions = SyncExtensions(tpl.SupportedFileFormats);
  run.Log(QStringLiteral("Extensions: "));
  run.Log(extensions.join(QLatin1Char('\n')));
  run.Log(QStringLiteral("1. Get Tracks On Device"));
  TNewProgressForm::UpdateProgress(DS(5, QStringLiteral("Reading the files on the device...")));
  run.Log(QStringLiteral("2. Build result list"));
  TSyncSelection selection;
  CollectSyncItemFiles(tpl, extensions, run.Inputs.Sources, selection, [](int AItem) {
    TNewProgressForm::UpdateProgress(
        DS(6, QStringLiteral("Collecting the files of item %d..."), {QString::number(AItem + 1)}));
  });
  TNewProgressForm::UpdateProgressEx(QString(), 0, int(selection.FilesToAdd().size()),
                                     DS(7, QStringLiteral("Building the list of files")));
  run.TranscodingFolder = SyncTranscodingFolder(*Glo()->Reg());

  // The plan reads every file's tags: off the main thread, its result back by a queued call.
  TFolderSyncInputs in;
  in.Files = selection.FilesToAdd();
  in.TranscodingFolder = run.TranscodingFolder;
  in.AudioFilter = run.Inputs.Sources.AudioFilter.isEmpty() ? TTavrinSession::GetInstance()->AllAudioFilesFilter()
                                                            : run.Inputs.Sources.AudioFilter;
  in.UnknownArtist = DS(12, QStringLiteral("Unknown Artist"));
  in.UnknownAlbum = DS(11, QStringLiteral("Unknown Album"));
  // The planner reads the caller's template through this pointer in its own thread, so the
  // template must not change until that thread has finished.
  in.Template = state->Inputs.Template;
  // Albums are looked up only for the sake of pictures; without that option the plan is made with
  // no database connection.
  const std::optional<TAdoConnectParams> library = tpl.TransferImagesFolderMode ? state->Inputs.Library : std::nullopt;
  auto *planner = new TFunctionThread([state, in, library] {
    if (!library) {
      state->Plan = PlanFolderSync(in);
      return;
    }
    // The albums of the files, on the planner's own connection, made and closed in its thread.
    TSyncLibraryLookup lookup(*library);
    TFolderSyncInputs withAlbums = in;
    withAlbums.AlbumIDOf = [&lookup](const QString &AFile) { return lookup.AlbumIDOf(AFile); };
    state->Plan = PlanFolderSync(withAlbums);
  });
  // With qApp as context the slot runs in the main thread, not in the planner's. finished() is
  // emitted shortly before the thread really ends, so wait() closes that gap before the object is
  // given up for deletion.
  QObject::connect(planner, &QThread::finished, qApp, [state, planner] {
    planner->wait();
    planner->deleteLater();
    HandOver(state);
  });
  planner->start();
}

} // namespace tavrin
