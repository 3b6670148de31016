/*
 * Runs library synchronisations and leads each from its command to the add job. The entry points
 * check party mode and running jobs, gather folders and meet in Start, which builds a new runner,
 * wires its signals and sets the session's flags. Progress reports go to the status bar, the tray
 * icon and the progress window if there is one; OnSynchronizeDone takes the flags back, renews the
 * caches and lets the runner go. New files arrive through a service callback and wait in
 * AddNewFiles for a picture search on a thread of its own. Dialogs answer through callbacks, so
 * state is checked again when they do.
 */
#include "shell/commands/SyncCommands.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "database/cache/SQLDetailIDCache.h"
#include "database/cache/TrackDataCache.h"
#include "foundation/IntegerList.h"
#include "foundation/Paths.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/RecursiveScan.h"
#include "libraryupdate/SyncRunner.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/library/SyncProgressForm.h"
#include "shell/library/SynchronizeFilesForm.h"
#include "shell/mainwindow/TrayIcon.h"
#include "ui/forms/MessageBoxes.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QThread>

namespace tavrin {

namespace {

QString SyncActionDM(int AIndex) { return TTavrinTranslationEngine::GetInstance().ActionDMString(AIndex); }

TTavrinSession &SyncSession() { return *TTavrinSession::GetInstance(); }

} // namespace

TSyncCommands::TSyncCommands(TActionDataModule &AActions, TAddFilesCommands &AAddFiles, QWidget *AOwner)
    : QObject(&AActions), FActions(AActions), FAddFiles(AAddFiles), FOwner(AOwner)
{
}

TSyncCommands::~TSyncCommands()
{
  // A run still going at the end of the program is stopped; the runner waits for its worker, and its end
  // reaches no command any more.
  if (FRunner) {
    FRunner->disconnect(this);
    FRunner->Stop();
  }
  FRunner.reset();
  // Cutting the connection also drops the handler that would have released the thread and started
  // the add job, so the thread is waited for and deleted here. The pointer is null once a finished
  // search has been released.
  if (FPictureSearch) {
    FPictureSearch->disconnect(this);
    FPictureSearch->wait();
    delete FPictureSearch.data();
  }
  delete FProgressForm.data();
}

TSyncProgressForm *TSyncCommands::ProgressForm() const { return FProgressForm; }

// The handing-over flag covers the gap in which the runner may be gone and the add job has not
// begun. Without it a second run could start while the picture search is still out.
bool TSyncCommands::Running() const { return (FRunner && FRunner->Running()) || FHandingOver; }

bool TSyncCommands::JobsRunning() const
{
  return Running() || FAddFiles.AddFilesThread() || FAddFiles.FileAddWaitThread() ||
         Glo()->CheckIfJobsAreRunning(true, true, true, true, true);
}

// The texts take position and maximum as their two values; the two closing steps have a text
// without numbers. An undefined status gives the empty string.
QString TSyncCommands::StatusText(const TSyncProgress &AProgress)
{
  const QString position = QString::number(AProgress.Iterator), maximum = QString::number(AProgress.IteratorMax);
  switch (AProgress.Status) {
  case sfsLocatingFiles: return FillTemplate(SyncActionDM(37), {position, maximum});
  case sfsUpdatingFiles: return FillTemplate(SyncActionDM(38), {position, maximum});
  case sfsLocatingNewFiles:
    // The percentage is joined to the template before it is filled: 42 adds " (42%)".
    return FillTemplate(SyncActionDM(39) + QStringLiteral(" (%1%)").arg(AProgress.Percent), {position, maximum});
  case sfsLocatingMissingFiles: return FillTemplate(SyncActionDM(40), {position, maximum});
  case sfsRemovingUnavailableFiles: return FillTemplate(SyncActionDM(41), {position, maximum});
  case sfsUpdateArtistGenre: return SyncActionDM(54);
  case sfsUpdateAlbumInfo: return SyncActionDM(55);
  case sfsUndefined: break;
  }
  return QString();
}

void TSyncCommands::SynchronizeWizardActionExecute()
{
  if (!FActions.CommandAllowed(false))
    return;
  if (JobsRunning()) {
    MessageDlg(SyncActionDM(3), mtInformation, QMessageBox::Ok);
    return;
  }
  if (SyncSession().DeviceSyncRunning()) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().DeviceSyncString(35), mtError, QMessageBox::Ok);
    return;
  }
  TTavrinDataModule *data = FAddFiles.DataModule();
  if (!data || !FAddFiles.Management()) {
    FActions.ShowNotAvailable(FActions.SynchronizeWizardAction);
    return;
  }
  // The dialog answers through the callback, and a job may have started in the meantime, so
  // JobsRunning is asked once more before the run starts.
  TSynchronizeFilesForm::SynchronizeFiles(FOwner, data->DBEConnection(), *Glo()->Reg(), TFileVolumeList(), false,
                                          false, [this](bool AAccepted, const TFileVolumeList &AFolders) {
                                            if (AAccepted && AFolders.Count() > 0 && !JobsRunning())
                                              Start(AFolders, false, TRunKind::Wizard);
                                          });
}

// Nobody asked for this run, so its refusals are silent: it returns without a message and leaves
// the work to a later call.
void TSyncCommands::AutoScanFolders()
{
  // Under party mode the run waits: the idle timer must not put the password question up unasked.
  if (SyncSession().PartyModeActive() || FAddFiles.AddThreadActive() || JobsRunning() || SyncSession().ToolActive())
    return;
  TTavrinDataModule *data = FAddFiles.DataModule();
  if (!data)
    return;
  Glo()->AddToLog(QStringLiteral("TActionDataModule.AutoScanFolders (enter)"), true);
  TFileVolumeList folders;
  data->GetAutoSyncPaths(folders);
  for (int i = 0; i < folders.Count(); ++i)
    Glo()->AddToLog(QStringLiteral("AutoScan: ") + folders.GetItem(i).Filename(), true);
  if (folders.Count() > 0)
    Start(folders, true, TRunKind::Automatic);
  Glo()->AddToLog(QStringLiteral("TActionDataModule.AutoScanFolders (leave)"), true);
}

void TSyncCommands::KillAutoScanThread()
{
  if (!FAutoScanActive || !FRunner || !FRunner->Running())
    return;
  // Resume goes before Stop, so that a worker held by a pause is moving again when it is told to
  // end. A run the user started is left alone by the test above.
  FRunner->Resume();
  FRunner->Stop();
}

void TSyncCommands::PauseSyncThread()
{
  // The flag records that the pause came from here, so a second call does not pause again and
  // ResumeSyncThread leaves alone a pause it did not make, such as the one behind the cancel
  // question.
  if (SyncSession().SyncThreadRunning() && FRunner && FRunner->Running() && !FSyncThreadPaused) {
    FRunner->Pause();
    FSyncThreadPaused = true;
  }
}

void TSyncCommands::ResumeSyncThread()
{
  if (!FSyncThreadPaused)
    return;
  // The flag falls even when the runner has gone, so that it cannot block the pause of a later
  // run.
  FSyncThreadPaused = false;
  if (FRunner)
    FRunner->Resume();
}

void TSyncCommands::ShowSynchronizationResults()
{
  // The results are shown once: after this SynchronizationMessagesAvailable says false until new
  // messages are added.
  TInformationResultForm::DisplayMTPResult(FInformationMessages, FInformationSummary);
  FInformationMessages.clear();
  FInformationSummary = TInformationSummary();
}

bool TSyncCommands::SynchronizeVolumes(const QList<int> &AVolumes)
{
  if (!FActions.CommandAllowed(false))
    return false;
  if (JobsRunning()) {
    MessageDlg(SyncActionDM(3), mtInformation, QMessageBox::Ok);
    return false;
  }
  TTavrinDataModule *data = FAddFiles.DataModule();
  if (!data)
    return false;
  // The folders of all volumes go into one list, each with the id of its volume, because a run
  // takes a single list. Two folders of volume 3 and one of volume 7 make one run over three
  // items.
  TFileVolumeList folders;
  for (int volume : AVolumes) {
    TFileVolumeList ofVolume;
    data->GetFilesForVolume(volume, ofVolume);
    for (int i = 0; i < ofVolume.Count(); ++i)
      folders.AddItem(ofVolume.GetItem(i).Filename(), volume, true);
  }
  if (folders.Count() == 0)
    return false;
  return Start(folders, true);
}

void TSyncCommands::SynchronizeFolder(const QString &AFolder)
{
  if (!FActions.CommandAllowed(false))
    return;
  if (JobsRunning()) {
    MessageDlg(SyncActionDM(3), mtInformation, QMessageBox::Ok);
    return;
  }
  TTavrinDataModule *data = FAddFiles.DataModule();
  if (!data)
    return;
  // The slash goes first, so "/music/rock/" and "/music/rock" give the same list entry and the
  // same volume lookup.
  const QString folder = paths::WithoutTrailingSlash(AFolder);
  TFileVolumeList list;
  list.AddItem(folder, data->GetVolumeIDForPath(folder), true);
  // The update dialog shows the folder checked; OK runs it with the options chosen there.
  TSynchronizeFilesForm::SynchronizeFiles(FOwner, data->DBEConnection(), *Glo()->Reg(), list, false, false,
                                          [this](bool AAccepted, const TFileVolumeList &AFolders) {
                                            // No count is tested here, since Start refuses an
                                            // empty list itself.
                                            if (AAccepted && !JobsRunning())
                                              Start(AFolders, false);
                                          });
}

// Callers test JobsRunning directly before this call, because the previous runner is replaced
// without a question. Returns false with nothing started when there is no management module, no
// folder, or the runner refuses; only the last case tells the user.
bool TSyncCommands::Start(const TFileVolumeList &AFolders, bool ANoVerbose, TRunKind AKind)
{
  TManagementDataModule *management = FAddFiles.Management();
  if (!management || AFolders.Count() == 0)
    return false;
  // The album regrouping of the run works through the management module of the commands.
  if (!FAlbums || FAlbumsManagement != management) {
    // The album module is built on a reference to the management module, so it is kept from run to
    // run and rebuilt when that module is another object.
    FAlbums = std::make_unique<TAlbumDetailUpdateDataModule>(*management);
    FAlbumsManagement = management;
  }
  TSyncRunnerServices services;
  services.JobsAreRunning = [] { return Glo()->CheckIfJobsAreRunning(true, true, true, true, true); };
  services.AddNewFiles = [this](const TFileVolumeList &AFiles) { AddNewFiles(AFiles); };
  // The background cache thread reads the rows the run writes: it waits until the run has ended.
  services.PauseBackgroundCacheThread = [this] {
    if (TBackgroundCacheControl *cache = FAddFiles.BackgroundCacheControl())
      cache->PauseBackgroundCacheThread();
  };
  services.ResumeBackgroundCacheThread = [this] {
    if (TBackgroundCacheControl *cache = FAddFiles.BackgroundCacheControl())
      cache->ResumeBackgroundCacheThread();
  };
  FRunner = std::make_unique<TSyncRunner>(*management, *FAlbums, services);
  // The signals are connected before the runner starts, so that its first report is not missed.
  connect(FRunner.get(), &TSyncRunner::ProgressChanged, this,
          [this](const TSyncProgress &AProgress) { UpdateSynchronizeProgress(AProgress); });
  connect(FRunner.get(), &TSyncRunner::Finished, this, [this](bool AStopped) { OnSynchronizeDone(AStopped); });
  TRegTavrin *reg = Glo()->Reg();
  TSyncRunner::TOptions options;
  options.FilterList = reg->AddFileTypeList();
  // The automatic run neither removes nor forces anything.
  options.Automatic = AKind == TRunKind::Automatic;
  // With both settings on, a wizard run removes and forces, while an automatic run does neither,
  // whatever the settings say.
  options.RemoveUnavailable = !options.Automatic && reg->DBE_RemoveUnavailableOnSync();
  options.ForceSync = !options.Automatic && reg->DBE_ForceSync();
  // A forced run from the wizard rereads every file: their rows are cached first, so that the views show the new
  // values.
  if (AKind == TRunKind::Wizard && options.ForceSync && FAddFiles.DataModule()) {
    TIntegerList ids;
    for (int i = 0; i < AFolders.Count(); ++i) {
      QList<int> some;
      FAddFiles.DataModule()->AddDetailIDsFromPath(AFolders.GetItem(i).Filename(), some);
      for (int id : some)
        ids.Add(id);
    }
    TDataCacheManager::GetInstance().CacheEntriesFromList(ids);
  }
  options.AddPicturesFromTags = reg->PREFS_SyncAddPicturesFromTags();
  options.AddPicturesFromFolders = reg->PREFS_SyncAddPicturesFromFolders();
  FSyncAborted = false;
  FNoVerbose = ANoVerbose;
  // The session flags are set after a successful start, so a refusal has nothing to take back but
  // the runner itself.
  if (!FRunner->Start(AFolders, SyncSession().ConnectionParams(), options)) {
    FRunner.reset();
    MessageDlg(SyncActionDM(3), mtInformation, QMessageBox::Ok);
    return false;
  }
  SyncSession().SetSyncThreadRunning(true);
  if (AKind == TRunKind::Wizard)
    SyncSession().SetUpdateLibraryActive(true);
  FAutoScanActive = AKind == TRunKind::Automatic;
  // The root folders are kept past this call, because AddNewFiles looks for pictures in them when
  // the run delivers its new files.
  FSyncPictureList.clear();
  AFolders.GetRootDirectories(FSyncPictureList);
  if (QWidget *button = Glo()->StatusbarButton()) {
    // Connections to this object are cut first: if one were left from an earlier run, a single
    // click would trigger the stop action twice. Other listeners of the button keep theirs.
    QObject::disconnect(button, nullptr, this, nullptr);
    if (auto *push = qobject_cast<QAbstractButton *>(button))
      connect(push, &QAbstractButton::clicked, this, [this] { FActions.StopSynchronizeThreadAction->trigger(); });
    button->show();
  }
  if (AKind != TRunKind::Automatic && reg->PREFS_ShowSyncProgress()) {
    SyncSession().SetSyncProgressActive(true);
    FProgressForm = new TSyncProgressForm(FOwner);
    connect(FProgressForm->CancelButton(), &QPushButton::clicked, this,
            [this] { FActions.StopSynchronizeThreadAction->trigger(); });
    FProgressForm->setWindowModality(FOwner ? Qt::WindowModal : Qt::ApplicationModal);
    // The window is opened without a loop of its own, so Start returns and the reports arrive
    // through the normal event loop. The pointer turns null by itself if the window is deleted
    // early.
    FProgressForm->open();
  } else {
    SyncSession().SetSyncProgressActive(false);
  }
  return true;
}

void TSyncCommands::UpdateSynchronizeProgress(const TSyncProgress &AProgress)
{
  Glo()->UpdateStatusBar(StatusText(AProgress), 2, 203);
  TTrayIcon::SetTaskProgress(true, AProgress.TotalIterator, AProgress.MaxIterator);
  if (SyncSession().SyncProgressActive() && FProgressForm)
    FProgressForm->ShowProgress(AProgress);
}

void TSyncCommands::OnSynchronizeDone(bool AStopped)
{
  if (FProgressForm) {
    SyncSession().SetSyncProgressActive(false);
    FProgressForm->close();
    FProgressForm = nullptr;
  }
  TManagementDataModule *management = FAddFiles.Management();
  // A stopped or cancelled run skips the cache update; the clean-up below is done in either case.
  if (!FSyncAborted && !AStopped && management)
    management->UpdateCache();
  // After an update the user asked for, the views read lists and tracks afresh: rows another program wrote since
  // they were cached show too. The automatic run keeps the tracks, which it reloaded where it changed them.
  if (!FAutoScanActive)
    TDataCacheManager::GetInstance().ClearCache();
  else
    TSQLDetailIDCacheClass::GetInstance().ClearCache();
  TTrayIcon::SetTaskProgress(false, 0, 0);
  Glo()->UpdateStatusBar(QString(), 2, -1);
  if (QWidget *button = Glo()->StatusbarButton()) {
    QObject::disconnect(button, nullptr, this, nullptr);
    button->hide();
  }
  // Albums whose tracks all went are removed.
  if (management)
    management->DeleteUnmatchedRecords(false, FAddFiles.DataModule() ? &FAddFiles.DataModule()->DBEConnection() : nullptr);
  SyncSession().SetSyncThreadRunning(false);
  SyncSession().SetUpdateLibraryActive(false);
  // These flags fall late on purpose of order: the choice of cache above still needs to know
  // whether the run was automatic.
  FAutoScanActive = false;
  FSyncThreadPaused = false;
  TZ9Global::KillSleepingMySQLProcesses(SyncSession().ConnectionParams().Database);
  BrowserEventManager().CastNotification(cbfRecacheRoots, QVariant(-1));
  BrowserEventManager().CastNotification(dvgRefreshViewsFromThread, QVariant(-1));
  // The runner is released after the signal that called us has returned.
  if (FRunner)
    FRunner.release()->deleteLater();
}

void TSyncCommands::AddNewFiles(const TFileVolumeList &AFiles)
{
  // The pictures of the updated folders are looked for off the main thread; the add job starts afterwards.
  auto files = std::make_shared<TFileVolumeList>();
  // The list belongs to the caller and the search outlives this call, so it is copied. The shared
  // pointers keep files and pictures alive until the finished handler has used them; the worker
  // alone writes the pictures, and they are read after it has ended.
  files->CopyFrom(AFiles);
  auto pictures = std::make_shared<QStringList>();
  // With the picture setting off the roots are empty: the thread then ends without searching, and
  // the files still take the same way to the add job.
  const QStringList roots = Glo()->Reg()->DBE_AddDBLookupPictures() ? FSyncPictureList : QStringList();
  const bool noVerbose = FNoVerbose;
  FHandingOver = true;
  QThread *search = FPictureSearch = QThread::create([roots, pictures] {
    if (!roots.isEmpty())
      TRecursiveScan::AddDirectoriesEx(QString::fromLatin1(kPictureMasks) + QLatin1Char(';'), roots, *pictures);
  });
  connect(search, &QThread::finished, this, [this, search, files, pictures, noVerbose] {
    search->deleteLater();
    FHandingOver = false;
    FAddFiles.NoVerbose = noVerbose;
    FAddFiles.InvokeAddFilesThread(*files, *pictures, false);
  });
  search->start();
}

void TSyncCommands::StopSynchronizeThreadActionExecute()
{
  if (!FRunner || !FRunner->Running())
    return;
  FRunner->Pause();
  auto *ask = new QMessageBox(QMessageBox::Question, QString(), SyncActionDM(7), QMessageBox::Yes | QMessageBox::No,
                              FOwner);
  ask->setAttribute(Qt::WA_DeleteOnClose);
  // No nested event loop: the worker waits until the answer comes back.
  connect(ask, &QMessageBox::finished, this, [this](int AResult) {
    // The run may have ended, and its runner been released, while the question was open; then
    // there is nothing left to resume or stop.
    if (!FRunner || !FRunner->Running())
      return;
    if (AResult == QMessageBox::Yes) {
      // Set before the stop, so that OnSynchronizeDone already sees the run as aborted and leaves
      // the cache update out.
      FSyncAborted = true;
      FRunner->Resume();
      FRunner->Stop();
    } else {
      // Any answer but Yes, closing the box included, lets the worker go on.
      FRunner->Resume();
    }
  });
  ask->open();
}

} // namespace tavrin
