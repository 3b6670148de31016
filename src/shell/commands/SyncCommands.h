#pragma once

// The commands that bring the library in step with the disk: "Update Library..." over the folders its dialog
// gives, given folders or volumes (the music explorer's "Update" and "Update Folder..."), and the automatic run
// over the folders chosen for it that the idle timer starts. The synchronisation runs in its worker, its progress
// goes to the status bar and, when the setting asks for it, to a progress window; "Cancel" asks while the worker
// waits. At the end the caches are renewed and the new files it found go to the add job, whose picture search
// runs off the main thread.

#include "core/files/FileVolumeList.h"
#include "libraryupdate/SyncWorker.h"
#include "ui/forms/InformationResultForm.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QThread;
class QWidget;

namespace tavrin {

class TActionDataModule;
class TAddFilesCommands;
class TAlbumDetailUpdateDataModule;
class TManagementDataModule;
class TSyncProgressForm;
class TSyncRunner;

class TSyncCommands : public QObject
{
public:
  TSyncCommands(TActionDataModule &AActions, TAddFilesCommands &AAddFiles, QWidget *AOwner);
  ~TSyncCommands() override;

  // "Update Library...": the update dialog gives the folders; refused while a job or a device synchronisation
  // runs.
  void SynchronizeWizardActionExecute();
  // The run on the set interval over the folders chosen for it: no window, no removal, nothing forced, and
  // nothing while a job, the add commands or a tool window are busy.
  void AutoScanFolders();
  // Ends a running automatic run (a tool window opens).
  void KillAutoScanThread();
  // The tag editors pause a running synchronisation around their own work, and resume only what they paused.
  void PauseSyncThread();
  void ResumeSyncThread();
  // Result messages that device copies collect, shown on request from the status bar.
  void AddInformationMessage(const TInformationItem &AItem) { FInformationMessages << AItem; }
  // A device copy starts with no results.
  void ClearInformationMessages()
  {
    FInformationMessages.clear();
    FInformationSummary = TInformationSummary();
  }
  TInformationSummary &InformationSummary() { return FInformationSummary; }
  bool SynchronizationMessagesAvailable() const { return !FInformationMessages.isEmpty(); }
  void ShowSynchronizationResults();

  // Re-reads the files of the volumes' folders (a library's volumes, or every volume, in one run); the new files
  // are added without a progress window. False, starting nothing, when a job runs (the user is told) or the
  // volumes have no folders.
  bool SynchronizeVolumes(const QList<int> &AVolumes);
  // Re-reads one folder (with or without a trailing "/") after the update dialog has shown it for confirmation.
  void SynchronizeFolder(const QString &AFolder);
  // "Cancel" of a running synchronisation: asks while the worker waits; Yes ends the run.
  void StopSynchronizeThreadActionExecute();

  // The status bar's text for a progress report.
  static QString StatusText(const TSyncProgress &AProgress);

  // State, for the windows and for tests.
  TSyncRunner *Runner() const { return FRunner.get(); }
  // A run goes, or its new files are on their way to the add job.
  bool Running() const;
  TSyncProgressForm *ProgressForm() const;
  bool Aborted() const { return FSyncAborted; }
  bool AutoScanActive() const { return FAutoScanActive; }

private:
  bool JobsRunning() const;
  enum class TRunKind { Wizard, FolderOrVolume, Automatic };
  bool Start(const TFileVolumeList &AFolders, bool ANoVerbose, TRunKind AKind = TRunKind::FolderOrVolume);
  void UpdateSynchronizeProgress(const TSyncProgress &AProgress);
  void OnSynchronizeDone(bool AStopped);
  void AddNewFiles(const TFileVolumeList &AFiles);

  TActionDataModule &FActions;
  TAddFilesCommands &FAddFiles;
  QPointer<QWidget> FOwner;
  std::unique_ptr<TAlbumDetailUpdateDataModule> FAlbums;
  TManagementDataModule *FAlbumsManagement = nullptr;
  std::unique_ptr<TSyncRunner> FRunner;
  QPointer<TSyncProgressForm> FProgressForm;
  QStringList FSyncPictureList;
  QList<TInformationItem> FInformationMessages;
  TInformationSummary FInformationSummary;
  bool FSyncAborted = false;
  bool FNoVerbose = false;
  bool FAutoScanActive = false;
  bool FSyncThreadPaused = false;
  // The new files of the last run wait for their pictures before they go to the add job.
  bool FHandingOver = false;
  QPointer<QThread> FPictureSearch;
};

} // namespace tavrin
