#pragma once

// The commands that keep the library in step with the disk: "Update Library..." with its dialog, one folder or
// one volume from the music explorer, and the automatic run the idle timer starts. A run shows its progress in
// the status bar and, when the user wants it, in a progress window; "Cancel" asks first. After the run the
// caches are refreshed and the new files it found go to the add job. Nothing waits in a nested event loop: the
// dialog and the window are window-modal and each step goes on from the signal that ends the one before.

#include "core/files/FileVolumeList.h"
#include "libraryupdate/SyncRunner.h"
#include "shell/library/SyncProgressForm.h"
#include "ui/forms/InformationResultForm.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QWidget;

namespace tavrin {

class TActionDataModule;
class TAddFilesCommands;
class TAlbumDetailUpdateDataModule;

class TSyncCommands : public QObject
{
public:
  TSyncCommands(TActionDataModule &AActions, TAddFilesCommands &AAddFiles, QWidget *AOwner);
  ~TSyncCommands() override;

  // The album module the runs update albums with (nullptr: the global one).
  void SetAlbumUpdate(TAlbumDetailUpdateDataModule *AModule) { FAlbumUpdate = AModule; }
  TAlbumDetailUpdateDataModule *AlbumUpdate() const;

  void SynchronizeWizardActionExecute();
  void StopSynchronizeThreadActionExecute();
  // A folder of the library (the dialog confirms it first) and a whole volume (no dialog, no progress window
  // for the adding that follows).
  void SynchronizeFolder(const QString &AFolder);
  void SynchronizeVolume(int AVolumeID);
  // The run on the set interval, over the folders chosen for it; no window.
  void AutoScanFolders();
  void KillAutoScanThread();
  // The tag editors pause a running synchronisation around their own work.
  void PauseSyncThread();
  void ResumeSyncThread();

  // Result messages that device copies collect, shown on request from the status bar.
  void AddInformationMessage(const TInformationItem &AItem) { FInformationMessages << AItem; }
  TInformationSummary &InformationSummary() { return FInformationSummary; }
  bool SynchronizationMessagesAvailable() const { return !FInformationMessages.isEmpty(); }
  void ShowSynchronizationResults();

  // The status bar's text for a position of the run.
  static QString StatusText(const TSyncProgress &AProgress);
  static QString DetailText(const TSyncProgress &AProgress);

  // State, for tests.
  TSyncRunner *Runner() const { return FRunner.get(); }
  TSyncProgressForm *ProgressForm() const { return FSyncProgressForm; }
  bool AutoScanActive() const { return FAutoScanActive; }
  bool SyncAborted() const { return FSyncAborted; }
  const QStringList &SyncPictureList() const { return FSyncPictureList; }

private:
  enum class TRunKind { Wizard, FolderOrVolume, Automatic };
  // Refuses (with the message) while another library job runs.
  bool RefusedByRunningJobs();
  void StartRun(const TFileVolumeList &AFolders, TRunKind AKind);
  void UpdateSynchronizeProgress(const TSyncProgress &AProgress);
  void OnSynchronizeDone(bool AStopped);
  TSyncRunner &EnsureRunner();

  TActionDataModule &FActions;
  TAddFilesCommands &FAddFiles;
  QPointer<QWidget> FOwner;
  TAlbumDetailUpdateDataModule *FAlbumUpdate = nullptr;
  std::unique_ptr<TSyncRunner> FRunner;
  QPointer<TSyncProgressForm> FSyncProgressForm;
  TFileVolumeList FNewFiles;
  QStringList FSyncPictureList;
  QList<TInformationItem> FInformationMessages;
  TInformationSummary FInformationSummary;
  bool FAutoScanActive = false;
  bool FSyncAborted = false;
  bool FSyncThreadPaused = false;
  bool FNoVerbose = false;
  bool FFirstProgress = true;
};

} // namespace tavrin
