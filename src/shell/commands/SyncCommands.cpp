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
#include "foundation/JobList.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/RecursiveScan.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/library/SyncProgressForm.h"
#include "shell/library/SynchronizeFilesForm.h"
#include "shell/mainwindow/TrayIcon.h"
#include "ui/forms/MessageBoxes.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>

namespace tavrin {

namespace {

QString SyncActionText(int AIndex) { return TTavrinTranslationEngine::GetInstance().ActionDMString(AIndex); }
QString SyncNum(int AValue) { return QString::number(AValue); }
TTavrinSession &SyncSession() { return *TTavrinSession::GetInstance(); }
void SyncLog(const QString &AText) { Glo()->AddToLog(AText, true); }

// The status bar's picture while a synchronisation runs.
constexpr int kSyncStatusImage = 203;

} // namespace

TSyncCommands::TSyncCommands(TActionDataModule &AActions, TAddFilesCommands &AAddFiles, QWidget *AOwner)
    : QObject(&AActions), FActions(AActions), FAddFiles(AAddFiles), FOwner(AOwner)
{
}

TSyncCommands::~TSyncCommands()
{
  // A run still going at the end of the program is stopped; the runner's destructor waits for its worker.
  if (FRunner) {
    QObject::disconnect(FRunner.get(), nullptr, this, nullptr);
    if (FRunner->Running()) {
      FRunner->Resume();
      FRunner->Stop();
    }
  }
  FRunner.reset();
  delete FSyncProgressForm.data();
}

TAlbumDetailUpdateDataModule *TSyncCommands::AlbumUpdate() const
{
  return FAlbumUpdate ? FAlbumUpdate : dynamic_cast<TAlbumDetailUpdateDataModule *>(Glo()->ADUDM());
}

TSyncRunner &TSyncCommands::EnsureRunner()
{
  if (!FRunner) {
    TAlbumDetailUpdateDataModule *albums = AlbumUpdate();
    TSyncRunnerServices services;
    services.JobsAreRunning = [] { return TJobList::GetInstance().HasRunningJobs(); };
    services.PauseBackgroundCacheThread = [this] {
      if (TBackgroundCacheControl *c = FAddFiles.BackgroundCacheControl())
        c->PauseBackgroundCacheThread();
    };
    services.ResumeBackgroundCacheThread = [this] {
      if (TBackgroundCacheControl *c = FAddFiles.BackgroundCacheControl())
        c->ResumeBackgroundCacheThread();
    };
    // Kept until the run's end has refreshed the caches; the add job comes after that.
    services.AddNewFiles = [this](const TFileVolumeList &AFiles) { FNewFiles.CopyFrom(AFiles); };
    FRunner = std::make_unique<TSyncRunner>(*FAddFiles.Management(), *albums, std::move(services));
    QObject::connect(FRunner.get(), &TSyncRunner::ProgressChanged, this,
                     [this](const TSyncProgress &AProgress) { UpdateSynchronizeProgress(AProgress); });
    QObject::connect(FRunner.get(), &TSyncRunner::Finished, this,
                     [this](bool AStopped, const TSynchronizeResultList &, const QStringList &) {
                       OnSynchronizeDone(AStopped);
                     });
  }
  return *FRunner;
}

bool TSyncCommands::RefusedByRunningJobs()
{
  if (!TJobList::GetInstance().HasRunningJobs() && !(FRunner && FRunner->Running()) && !FAddFiles.AddThreadActive())
    return false;
  MessageDlg(SyncActionText(3), mtInformation, QMessageBox::Ok);
  return true;
}

void TSyncCommands::SynchronizeWizardActionExecute()
{
  if (!FActions.CommandAllowed(false) || RefusedByRunningJobs())
    return;
  if (SyncSession().DeviceSyncRunning()) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().DeviceSyncString(35), mtError, QMessageBox::Ok);
    return;
  }
  TTavrinDataModule *dm = FAddFiles.DataModule();
  if (!dm || !FAddFiles.Management() || !AlbumUpdate()) {
    FActions.ShowNotAvailable(FActions.SynchronizeWizardAction);
    return;
  }
  TSynchronizeFilesForm::SynchronizeFiles(
      FOwner, dm->DBEConnection(), *Glo()->Reg(), TFileVolumeList(), false, false,
      [this](bool AAccepted, const TFileVolumeList &AFolders) {
        if (!AAccepted || AFolders.Count() == 0)
          return;
        StartRun(AFolders, TRunKind::Wizard);
      });
}

void TSyncCommands::SynchronizeFolder(const QString &AFolder)
{
  if (!FActions.CommandAllowed(false) || RefusedByRunningJobs())
    return;
  TTavrinDataModule *dm = FAddFiles.DataModule();
  if (!dm || !FAddFiles.Management() || !AlbumUpdate())
    return;
  QString folder = AFolder;
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
    folder.chop(1);
  TFileVolumeList one;
  one.AddItem(folder, dm->GetVolumeIDForPath(folder), true);
  TSynchronizeFilesForm::SynchronizeFiles(FOwner, dm->DBEConnection(), *Glo()->Reg(), one, false, false,
                                          [this](bool AAccepted, const TFileVolumeList &AFolders) {
                                            if (AAccepted && AFolders.Count() > 0)
                                              StartRun(AFolders, TRunKind::FolderOrVolume);
                                          });
}

void TSyncCommands::SynchronizeVolume(int AVolumeID)
{
  if (!FActions.CommandAllowed(false) || RefusedByRunningJobs())
    return;
  TTavrinDataModule *dm = FAddFiles.DataModule();
  if (!dm || !FAddFiles.Management() || !AlbumUpdate())
    return;
  TFileVolumeList files;
  dm->GetFilesForVolume(AVolumeID, files);
  if (files.Count() == 0)
    return;
  FNoVerbose = true;
  StartRun(files, TRunKind::FolderOrVolume);
}

void TSyncCommands::AutoScanFolders()
{
  if (FAddFiles.AddThreadActive() || !FActions.CommandAllowed(false) || TJobList::GetInstance().HasRunningJobs() ||
      SyncSession().ToolActive() || (FRunner && FRunner->Running()))
    return;
  TTavrinDataModule *dm = FAddFiles.DataModule();
  if (!dm || !FAddFiles.Management() || !AlbumUpdate())
    return;
  SyncLog(QStringLiteral("TActionDataModule.AutoScanFolders (enter)"));
  FNoVerbose = true;
  TFileVolumeList folders;
  dm->GetAutoSyncPaths(folders);
  for (int i = 0; i < folders.Count(); ++i)
    SyncLog(QStringLiteral("AutoScan: ") + folders.GetItem(i).Filename());
  if (folders.Count() > 0)
    StartRun(folders, TRunKind::Automatic);
  else
    FNoVerbose = false;
  SyncLog(QStringLiteral("TActionDataModule.AutoScanFolders (leave)"));
}

void TSyncCommands::KillAutoScanThread()
{
  if (!FAutoScanActive || !FRunner || !FRunner->Running())
    return;
  FRunner->Resume();
  FRunner->Stop();
}

void TSyncCommands::PauseSyncThread()
{
  if (SyncSession().SyncThreadRunning() && FRunner && FRunner->Running() && !FSyncThreadPaused) {
    FRunner->Pause();
    FSyncThreadPaused = true;
  }
}

void TSyncCommands::ResumeSyncThread()
{
  if (!FSyncThreadPaused)
    return;
  FSyncThreadPaused = false;
  if (FRunner)
    FRunner->Resume();
}

void TSyncCommands::StartRun(const TFileVolumeList &AFolders, TRunKind AKind)
{
  TRegTavrin *reg = Glo()->Reg();
  TSyncRunner &runner = EnsureRunner();
  FSyncAborted = false;
  FNewFiles.Clear();
  TSyncRunner::TOptions options;
  options.FilterList = reg->AddFileTypeList();
  options.AddPicturesFromTags = reg->PREFS_SyncAddPicturesFromTags();
  options.AddPicturesFromFolders = reg->PREFS_SyncAddPicturesFromFolders();
  options.Automatic = AKind == TRunKind::Automatic;
  if (AKind == TRunKind::Wizard) {
    options.RemoveUnavailable = reg->DBE_RemoveUnavailableOnSync();
    options.ForceSync = reg->DBE_ForceSync();
    // A forced run rereads every file: their rows are cached first, so that the views show the new values.
    if (options.ForceSync && FAddFiles.DataModule()) {
      TIntegerList ids;
      for (int i = 0; i < AFolders.Count(); ++i) {
        QList<int> some;
        FAddFiles.DataModule()->AddDetailIDsFromPath(AFolders.GetItem(i).Filename(), some);
        for (int id : some)
          ids.Add(id);
      }
      TDataCacheManager::GetInstance().CacheEntriesFromList(ids);
    }
  }
  FFirstProgress = true;
  if (!runner.Start(AFolders, SyncSession().ConnectionParams(), options)) {
    FNoVerbose = false;
    return;
  }
  SyncSession().SetSyncThreadRunning(true);
  if (AKind == TRunKind::Wizard)
    SyncSession().SetUpdateLibraryActive(true);
  FAutoScanActive = AKind == TRunKind::Automatic;
  if (QWidget *button = Glo()->StatusbarButton()) {
    QObject::disconnect(button, nullptr, this, nullptr);
    if (auto *push = qobject_cast<QAbstractButton *>(button))
      QObject::connect(push, &QAbstractButton::clicked, this,
                       [this] { FActions.StopSynchronizeThreadAction->trigger(); });
    button->show();
  }
  FSyncPictureList.clear();
  for (int i = 0; i < AFolders.Count(); ++i) {
    const QString path = AFolders.GetItem(i).Filename();
    if (!FSyncPictureList.contains(path))
      FSyncPictureList << path;
  }
  if (AKind != TRunKind::Automatic && reg->PREFS_ShowSyncProgress()) {
    SyncSession().SetSyncProgressActive(true);
    delete FSyncProgressForm.data();
    FSyncProgressForm = new TSyncProgressForm(FOwner);
    QObject::connect(FSyncProgressForm->CancelButton(), &QAbstractButton::clicked, this,
                     [this] { FActions.StopSynchronizeThreadAction->trigger(); });
    FSyncProgressForm->setWindowModality(FOwner ? Qt::WindowModal : Qt::ApplicationModal);
    FSyncProgressForm->open();
  } else {
    SyncSession().SetSyncProgressActive(false);
  }
}

QString TSyncCommands::StatusText(const TSyncProgress &AProgress)
{
  const TSyncProgress &p = AProgress;
  const QStringList position = {SyncNum(p.Iterator), SyncNum(p.IteratorMax)};
  switch (p.Status) {
  case sfsLocatingFiles: return FillTemplate(SyncActionText(37), position);
  case sfsUpdatingFiles: return FillTemplate(SyncActionText(38), position);
  case sfsLocatingNewFiles:
    return FillTemplate(SyncActionText(39) + QStringLiteral(" (") + SyncNum(p.Percent) + QStringLiteral("%%)"),
                        position);
  case sfsLocatingMissingFiles: return FillTemplate(SyncActionText(40), position);
  case sfsRemovingUnavailableFiles: return FillTemplate(SyncActionText(41), position);
  case sfsUpdateArtistGenre: return SyncActionText(54);
  case sfsUpdateAlbumInfo: return SyncActionText(55);
  case sfsUndefined: break;
  }
  return QString();
}

QString TSyncCommands::DetailText(const TSyncProgress &AProgress)
{
  switch (AProgress.Status) {
  case sfsLocatingFiles: return SyncActionText(49);
  case sfsUpdatingFiles: return SyncActionText(50);
  case sfsLocatingNewFiles: return SyncActionText(51);
  case sfsLocatingMissingFiles: return SyncActionText(52);
  case sfsRemovingUnavailableFiles: return SyncActionText(53);
  case sfsUpdateArtistGenre: return SyncActionText(56);
  case sfsUpdateAlbumInfo: return SyncActionText(57);
  case sfsUndefined: break;
  }
  return QString();
}

void TSyncCommands::UpdateSynchronizeProgress(const TSyncProgress &AProgress)
{
  const TSyncProgress &p = AProgress;
  FFirstProgress = false;
  const QString status = StatusText(p);
  Glo()->UpdateStatusBar(status, 2, kSyncStatusImage);
  TTrayIcon::SetTaskProgress(true, p.TotalIterator, p.MaxIterator);
  TSyncProgressForm *form = FSyncProgressForm;
  if (!SyncSession().SyncProgressActive() || !form)
    return;
  form->CurrentStatusDynamicLabel()->setText(status);
  form->TotalProgressBar()->setMaximum(p.MaxIterator);
  form->TotalProgressBar()->setValue(std::min(p.TotalIterator, p.MaxIterator));
  const int step = p.TotalIterator + 1;
  QStringList values = {SyncNum(step), SyncNum(std::max(step, form->TotalProgressBar()->maximum()))};
  if (p.Status == sfsLocatingNewFiles)
    values << SyncNum(p.FoundFiles);
  form->FFDynamicLabel()->setText(FillTemplate(DetailText(p), values));
  if (p.Status == sfsUpdatingFiles) {
    form->ProgressBar()->setMaximum(100);
    form->ProgressBar()->setValue(int(double(p.Iterator) / double(p.IteratorMax + 1) * 100.0));
  } else {
    form->ProgressBar()->setMaximum(p.IteratorMax + 1);
    form->ProgressBar()->setValue(std::min(p.Iterator, p.IteratorMax + 1));
  }
}

void TSyncCommands::OnSynchronizeDone(bool AStopped)
{
  FSyncAborted = FSyncAborted || AStopped;
  if (SyncSession().SyncProgressActive() && FSyncProgressForm) {
    SyncSession().SetSyncProgressActive(false);
    FSyncProgressForm->close();
  }
  FSyncProgressForm = nullptr;
  SyncSession().SetSyncThreadRunning(false);
  FSyncThreadPaused = false;
  if (!FSyncAborted) {
    SyncLog(QStringLiteral("AfterSync: Update Cache"));
    FAddFiles.Management()->UpdateCache();
    SyncLog(QStringLiteral("AfterSync: Cache updated"));
  }
  TSQLDetailIDCacheClass::GetInstance().ClearCache();
  BrowserEventManager().CastNotification(cbfRecacheRoots, QVariant(-1));
  TTrayIcon::SetTaskProgress(false, 0, 0);
  Glo()->UpdateStatusBar(QString(), 2, -1);
  SyncLog(QStringLiteral("AfterSync: Get new files"));
  SyncLog(QStringLiteral("AfterSync: New files: %1").arg(FNewFiles.Count()));
  if (QWidget *button = Glo()->StatusbarButton()) {
    QObject::disconnect(button, nullptr, this, nullptr);
    button->hide();
  }
  FAddFiles.Management()->DeleteUnmatchedRecords(false);
  SyncSession().SetUpdateLibraryActive(false);
  BrowserEventManager().CastNotification(dvgRefreshViewsFromThread, QVariant(-1));
  if (FNewFiles.Count() == 0) {
    TZ9Global::KillSleepingMySQLProcesses(SyncSession().ConnectionParams().Database);
  } else {
    QStringList pictures;
    if (Glo()->Reg()->DBE_AddDBLookupPictures()) {
      SyncLog(QStringLiteral("AfterSync: Find pictures to add"));
      TRecursiveScan::AddDirectoriesEx(QString::fromLatin1(kPictureMasks) + QLatin1Char(';'), FSyncPictureList,
                                       pictures);
    }
    SyncLog(QStringLiteral("AfterSync: Invoke add thread"));
    TFileVolumeList files;
    files.CopyFrom(FNewFiles);
    FNewFiles.Clear();
    FAddFiles.NoVerbose = FNoVerbose;
    FAddFiles.InvokeAddFilesThread(files, pictures, false);
  }
  FNoVerbose = false;
  FAutoScanActive = false;
}

void TSyncCommands::StopSynchronizeThreadActionExecute()
{
  if (!FRunner || !FRunner->Running())
    return;
  FRunner->Pause();
  const int answer = MessageDlg(SyncActionText(7), mtConfirmation, QMessageBox::Yes | QMessageBox::No);
  // The run may have ended meanwhile.
  if (!FRunner->Running())
    return;
  if (answer == mrYes) {
    FSyncAborted = true;
    FRunner->Resume();
    FRunner->Stop();
  } else {
    FRunner->Resume();
  }
}

void TSyncCommands::ShowSynchronizationResults()
{
  TInformationResultForm::DisplayMTPResult(FInformationMessages, FInformationSummary);
  FInformationMessages.clear();
  FInformationSummary = TInformationSummary();
}

} // namespace tavrin
