/*
 * Runs an import from another program's library, from the menu entry to the hand-over of the
 * tracks. Import settles the target volume, StartRun starts the thread and shows its progress,
 * ProgressStep and CancelStep act while it runs, and DoneStep passes the filled item list on.
 * Picking a volume and adding tracks go through the functions in TServices, which ProgramServices
 * binds to the data modules. Finished marks the end of a run, and a run started by
 * RunProgramImporter is deleted on it.
 */
#include "shell/library/ImportManager.h"

#include "foundation/Journal.h"
#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/cache/MusicExplorerCache.h"
#include "database/cache/SQLDetailIDCache.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/library/VolumePicker.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>

namespace tavrin {

// Replaces the entries of an earlier call, known by their ImporterIndex property, and leaves the
// menu's other entries in place.
void FillImportMenu(QMenu &AMenu, QObject *AContext, std::function<void(int)> AImport)
{
  // actions() returns a list of its own, so removing entries from the menu does not disturb the
  // loop.
  for (QAction *a : AMenu.actions())
    if (a->property("ImporterIndex").isValid()) {
      AMenu.removeAction(a);
      a->deleteLater();
    }
  const IZQImportManager *importers = Glo()->ImportManager();
  if (!importers)
    return;
  const QString prefix = TTavrinTranslationEngine::GetInstance().MiscString(514);
  for (int i = 0; i < importers->Count(); ++i) {
    QAction *a = AMenu.addAction((prefix.isEmpty() ? QStringLiteral("Import from") : prefix) +
                                 QStringLiteral(" \"%1\"").arg(importers->ImporterName(i)));
    a->setProperty("ImporterIndex", i);
    // AContext bounds the connection: once it is destroyed, the entry no longer calls AImport.
    QObject::connect(a, &QAction::triggered, AContext, [AImport, i] { AImport(i); });
  }
}

void RunImporter(TAddFilesCommands &AAdd, int AIndex, QWidget *AOwner, QObject *AParent)
{
  if (AAdd.DataModule() && AAdd.Management())
    TKVXImportManager::RunProgramImporter(*AAdd.DataModule(), *AAdd.Management(), AIndex, AOwner, AParent);
}

// Returns null without an import manager or for an index outside 0 to Count() - 1. Otherwise the
// run deletes itself after Finished, so the pointer must not be kept beyond that.
TKVXImportManager *TKVXImportManager::RunProgramImporter(TTavrinDataModule &ADataModule,
                                                         TManagementDataModule &AManagement, int AIndex,
                                                         QWidget *AOwner, QObject *AParent)
{
  const IZQImportManager *importers = Glo()->ImportManager();
  if (!importers || AIndex < 0 || AIndex >= importers->Count())
    return nullptr;
  // The run asks for the volume, shows its progress and hands the tracks to the add job.
  auto *run = new TKVXImportManager(ProgramServices(ADataModule, AManagement), AOwner);
  run->setParent(AParent);
  // Connected before Import, which can emit Finished before it returns. The deletion is deferred
  // because the signal comes from inside the run's own methods.
  QObject::connect(run, &TKVXImportManager::Finished, run, &QObject::deleteLater);
  AddToLog(QStringLiteral("Import with ") + importers->ImporterName(AIndex), elInfo);
  run->Import({importers->ImporterName(AIndex), importers->ImporterFile(AIndex), AIndex});
  return run;
}

// The functions hold both modules by reference, so the modules have to outlive the run.
TKVXImportManager::TServices TKVXImportManager::ProgramServices(TTavrinDataModule &ADataModule,
                                                               TManagementDataModule &AManagement)
{
  TServices s;
  s.LibraryHasTracks = [&ADataModule] { return ADataModule.GetNumberOfTracksInDB() > 0; };
  s.SelectVolume = [](QWidget *AOwner, std::function<void(int)> ADone) {
    // When the picker returns false, -1 is passed on as the answer, so the run ends instead of
    // waiting for a choice.
    if (!tavrin::SelectVolume(AOwner, -1, ADone))
      ADone(-1);
  };
  s.FirstVolume = [&ADataModule] { return ADataModule.GetFirstVolumeID(); };
  s.AddTracks = [&ADataModule, &AManagement](TKVXImportTrackList &AItems, int AVolumeID) {
    return AddImportTracksToVolume(AManagement, AItems, AVolumeID, [&ADataModule](const QString &APaths, int AVolID) {
      ADataModule.UpdateVolumePaths(APaths, AVolID);
    });
  };
  return s;
}

TKVXImportManager::TKVXImportManager(TServices AServices, QWidget *AOwner)
  : FServices(std::move(AServices)), FOwner(AOwner)
{
}

TKVXImportManager::~TKVXImportManager()
{
  if (FProgress)
    FProgress->close();
}

// Returns whether a run is under way, which includes an open volume picker. A call during either
// is refused, and since the thread object is kept after the run, one manager serves one import. A
// library without tracks takes the first volume and asks nothing.
bool TKVXImportManager::Import(const TZQImporter &AImporter)
{
  if (FImportThread || FPicking)
    return false;
  if (FServices.LibraryHasTracks && FServices.LibraryHasTracks()) {
    if (!FServices.SelectVolume) {
      StartRun(AImporter, -1);
      return false;
    }
    // The picker may answer at once or later, from its own window.
    FPicking = true;
    // The pointer covers an answer that comes after this object is gone, FPicking a second answer,
    // since StartRun clears it.
    QPointer<TKVXImportManager> self(this);
    FServices.SelectVolume(FOwner, [self, AImporter](int AVolumeID) {
      if (self && self->FPicking)
        self->StartRun(AImporter, AVolumeID);
    });
    // A picker that answered at once has been through StartRun by now: a volume leaves a thread
    // and gives true, -1 leaves neither and gives false.
    return FPicking || FImportThread;
  }
  StartRun(AImporter, FServices.FirstVolume ? FServices.FirstVolume() : -1);
  return bool(FImportThread);
}

void TKVXImportManager::StartRun(const TZQImporter &AImporter, int AVolumeID)
{
  FPicking = false;
  FVolID = AVolumeID;
  // -1 stands for no volume, whether the picker gave it or no service was there to ask.
  if (FVolID == -1) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(298), mtInformation, QMessageBox::Ok);
    Q_EMIT Finished(false);
    return;
  }

  // The thread gets a pointer to FItemList, which is read here again in DoneStep, after the thread
  // has finished.
  FImportThread = std::make_unique<TKVXImportThread>(AImporter.Filename, &FItemList);
  FImportThread->SetCacheFolder(FServices.CacheFolder);
  // The signals come from the worker's side; queued connections run the slots in the thread this
  // object lives in, where widgets may be touched.
  connect(FImportThread.get(), &TKVXImportThread::Progress, this, &TKVXImportManager::ProgressStep,
          Qt::QueuedConnection);
  connect(FImportThread.get(), &QThread::finished, this, &TKVXImportManager::DoneStep, Qt::QueuedConnection);

  FProgress = new TSmallProgressForm(FOwner);
  FProgress->setWindowModality(Qt::WindowModal);
  // No cancel while the importer itself runs; the extraction may be cancelled.
  FProgress->CancelButton()->setEnabled(false);
  connect(FProgress->CancelButton(), &QPushButton::clicked, this, &TKVXImportManager::CancelStep);

  AddToLog(QStringLiteral("import started: ") + QDateTime::currentDateTime().toString(Qt::ISODate));
  FImpStart = QDateTime::currentMSecsSinceEpoch();
  FImportThread->start();
  FProgress->open();
}

// A step still queued when the form is gone is dropped. The first extraction step enables Cancel.
void TKVXImportManager::ProgressStep(int AState, int ACurrent, int ATotal)
{
  if (!FProgress)
    return;
  FProgress->SetParams(ACurrent, ATotal, ImportProgressText(AState, ACurrent, ATotal), QString());
  if (AState == isExtractingFiles)
    FProgress->CancelButton()->setEnabled(true);
}

void TKVXImportManager::CancelStep()
{
  if (!FImportThread)
    return;
  // The thread is paused while the question is open.
  FImportThread->Pause();
  const int answer = MessageDlg(QStringLiteral("Cancel import?"), mtConfirmation, QMessageBox::Yes | QMessageBox::No);
  // The cancel is set before Unpause, so that the thread finds it when it goes on. Unpause runs
  // for both answers, or the thread would stay paused.
  if (answer == mrYes)
    FImportThread->CancelThread();
  FImportThread->Unpause();
}

void TKVXImportManager::DoneStep()
{
  if (FProgress)
    FProgress->close();
  FCancelled = FImportThread->Cancelled();
  const qint64 end = QDateTime::currentMSecsSinceEpoch();
  AddToLog(QStringLiteral("import ended: ") + QDateTime::currentDateTime().toString(Qt::ISODate));
  AddToLog(QStringLiteral("import ticks: %1").arg(end - FImpStart));
  // Tested before success, so a cancelled run ends without an error message.
  if (FCancelled) {
    Q_EMIT Finished(false);
    return;
  }
  if (!FImportThread->Succeeded()) {
    // The run's tracks are not handed on one by one to fail: the user hears why at once.
    MessageDlg(QStringLiteral("The import failed: %1").arg(FImportThread->ErrorText()), mtError, QMessageBox::Ok);
    Q_EMIT Finished(false);
    return;
  }
  if (FServices.AddTracks)
    FAddJob = FServices.AddTracks(FItemList, FVolID);
  // Emptied before Finished, so a receiver that reads through these caches does not get entries
  // from before the import. Finished(true) tells that the run itself succeeded and says nothing of
  // the add job's result.
  TMusicExplorerCache::GetInstance().ClearCache();
  TAlbumInformationCache::GetInstance().ClearCache();
  TSQLDetailIDCacheClass::GetInstance().ClearCache();
  Q_EMIT Finished(true);
}

} // namespace tavrin
