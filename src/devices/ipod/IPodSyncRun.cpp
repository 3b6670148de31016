#include "devices/ipod/IPodSyncRun.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/WorkerThread.h"
#include "services/devices/ipod/IPodCopyJob.h"
#include "services/devices/ipod/IPodSyncPlan.h"
#include "services/devices/sync/SyncLibraryLookups.h"
#include "services/devices/sync/SyncLog.h"
#include "shell/commands/DeviceCopyJobs.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace tavrin {

namespace {

QString IpodMiscText(int AIndex, const char *AFallback)
{
  const QString text = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return text.isEmpty() ? QString::fromUtf8(AFallback) : text;
}

QString IpodSyncText(int AIndex, const QString &AFallback)
{
  const QString text = TTavrinTranslationEngine::GetInstance().DeviceSyncString(AIndex);
  return text.isEmpty() ? AFallback : text;
}

struct TIpodRunState
{
  TIPodDeviceManager *Manager = nullptr;
  TDeviceSyncRequest Request;
  TDeviceCopyJobs *Jobs = nullptr;
  TIpodSyncLibrary Library;
  std::function<void(bool)> OnEnd;
  QString Serial;
  TSyncSelection Selection;
  TIpodSyncPlan Plan;

  void Log(const QString &AText) const
  {
    if (Request.Log)
      Request.Log->WriteSyncLog(AText);
  }
};

void HandOverIpodRun(const std::shared_ptr<TIpodRunState> &AState)
{
  TIpodRunState &run = *AState;
  for (const QString &line : std::as_const(run.Plan.Log))
    run.Log(line);
  TIPodDeviceManager &manager = *run.Manager;
  const TDeviceSyncTemplate &tpl = *run.Request.Template;
  TIpodCopyInputs in;
  try {
    if (run.Library.ClearIDs)
      run.Library.ClearIDs(run.Serial);
    run.Log(QStringLiteral("ClearIpodSyncIDS"));
    const int count = manager.PlaylistCount(run.Request.Index);
    for (int i = 0; i < count; ++i) {
      bool master = false;
      QString name;
      int tracks = 0;
      manager.GetPlaylistInfo(run.Request.Index, i, master, name, tracks);
      in.AddedPlaylists.append(TLocalIpodPlaylistItem{name, QString(), i, 0});
    }
  } catch (const Exception &e) {
    TNewProgressForm::DeleteProgress();
    MessageDlg(e.Message(), mtError, QMessageBox::Ok);
    run.OnEnd(false);
    return;
  }
  TNewProgressForm::DeleteProgress();
  in.Destinations = run.Plan.Destinations;
  in.DeviceIndex = run.Request.Index;
  in.DevSerial = run.Serial;
  in.DeviceTracks = run.Plan.DeviceTracks;
  in.FilesOnPlaylists = run.Selection.FilesOnPlaylists();
  in.Playlists = SyncedIpodPlaylists(in.FilesOnPlaylists);
  in.DeleteTracks = run.Request.DeleteStrays;
  in.CopyPictures = run.Request.SyncPictures;
  in.CopyThumbnails = tpl.TransferThumbnailsIPodMode;
  in.PictureConversionMode = tpl.ConvertImagesToIPod;
  in.EncodeParams = BuildSyncEncodeParams(tpl, *Glo()->Reg(), SyncTranscodingFolder(*Glo()->Reg()));
  in.StoreID = run.Library.StoreID;
  if (const std::optional<TAdoConnectParams> library =
          run.Library.Connection ? run.Library.Connection() : std::nullopt) {
    // One lookup for the run, its connection opened in the copy's thread with the first picture.
    auto lookup = std::make_shared<std::unique_ptr<TSyncLibraryLookup>>();
    in.PictureOf = [lookup, params = *library](const QString &AFile, bool AThumbnail) -> QString {
      if (!*lookup)
        *lookup = std::make_unique<TSyncLibraryLookup>(params);
      const int album = (*lookup)->AlbumIDOf(AFile);
      return album < 0 ? QString() : (*lookup)->PictureOf(album, AThumbnail);
    };
  }
  const int total = int(in.Destinations.size());
  QStringList held;
  for (const TSyncFilenameItem &item : std::as_const(in.Destinations)) {
    held << item.CurrentFilename;
    if (!item.SourceFilename.isEmpty())
      held << item.SourceFilename;
  }
  auto job = std::make_unique<TDevSyncIPodCopyWaitThread>(manager, std::move(in), run.Plan.Conversions,
                                                          run.Request.EjectAfterSync, nullptr);
  const bool started = run.Jobs && run.Jobs->Run(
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

void PerformIpodSync(TIPodDeviceManager &AManager, const TDeviceSyncRequest &ARequest, TDeviceCopyJobs *AJobs,
                     TIpodSyncLibrary ALibrary, std::function<void(bool ACopied)> AOnEnd)
{
  if (!ARequest.Template || ARequest.Template->Count() == 0) {
    AOnEnd(false);
    return;
  }
  if (!TTavrinSession::GetInstance()->DotNet35Installed()) {
    MessageDlg(IpodMiscText(488, "The iPod layer is not available."), mtError, QMessageBox::Ok);
    AOnEnd(false);
    return;
  }
  auto state = std::make_shared<TIpodRunState>();
  state->Manager = &AManager;
  state->Request = ARequest;
  state->Jobs = AJobs;
  state->Library = std::move(ALibrary);
  state->OnEnd = std::move(AOnEnd);
  TIpodRunState &run = *state;
  const TIPodDevice *device = AManager.GetDevice(ARequest.Index);
  run.Serial = device ? device->SerialNumber : QString();
  try {
    if (!device || !AManager.CanWrite(ARequest.Index)) {
      MessageDlg(IpodMiscText(473, "The iPod cannot be written."), mtError, QMessageBox::Ok);
      run.OnEnd(false);
      return;
    }
    AManager.LockDevice(ARequest.Index);
    AManager.UnlockDevice(ARequest.Index);
  } catch (const Exception &) {
    MessageDlg(IpodMiscText(472, "The iPod cannot be reached."), mtError, QMessageBox::Ok);
    run.OnEnd(false);
    return;
  }
  run.Log(QStringLiteral("PerformDeviceSync - Begin"));
  if (ARequest.DeleteStrays &&
      !DSAConfirm(IpodMiscText(345,
                               "Files on the device or in the folder that are not in the synchronization list will be "
                               "deleted. Do you want to continue?"),
                  QStringLiteral("DeviceSync continue"))) {
    run.OnEnd(false);
    return;
  }
  TDeviceSyncTemplate &tpl = *ARequest.Template;
  TNewProgressForm::ShowProgressDialog(tpl.Count(), ptSynchronizingIPod, false);
  if (tpl.SupportedFileFormats.isEmpty())
    tpl.CreateDefaultSupportedFormatsM4A();
  const QStringList extensions = SyncExtensions(tpl.SupportedFileFormats);
  TNewProgressForm::UpdateProgress(IpodSyncText(5, QStringLiteral("Reading the files on the device...")));
  QList<TIPodTrack> tracks;
  try {
    tracks = ReadIpodTracks(AManager.Connector(), AManager.ConnectorIndex(ARequest.Index));
  } catch (const Exception &e) {
    TNewProgressForm::DeleteProgress();
    MessageDlg(e.Message(), mtError, QMessageBox::Ok);
    run.OnEnd(false);
    return;
  }
  CollectSyncItemFiles(tpl, extensions, ARequest.Sources, run.Selection);
  TNewProgressForm::UpdateProgressEx(QString(), 0, int(run.Selection.FilesToAdd().size()),
                                     IpodSyncText(7, QStringLiteral("Building the list of files")));
  TIpodSyncInputs in;
  in.Template = ARequest.Template;
  in.Files = run.Selection.FilesToAdd();
  in.TranscodingFolder = SyncTranscodingFolder(*Glo()->Reg());
  in.DeviceTracks = std::move(tracks);
  // The plan reads every file's tags: off the main thread, its result back by a queued call.
  auto *planner = new TFunctionThread([state, in] { state->Plan = PlanIpodSync(in); });
  QObject::connect(planner, &QThread::finished, qApp, [state, planner] {
    planner->wait();
    planner->deleteLater();
    HandOverIpodRun(state);
  });
  planner->start();
}

} // namespace tavrin
