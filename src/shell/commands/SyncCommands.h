#pragma once

// The commands that bring the library in step with the disk for given folders or volumes (the music explorer's
// "Update" and "Update Folder..."): the synchronisation runs in its worker, its progress goes to the status bar
// and, when the setting asks for it, to a progress window; "Cancel" asks while the worker waits. At the end the
// caches are renewed and the new files it found go to the add job, whose picture search runs off the main thread.

#include "core/files/FileVolumeList.h"
#include "libraryupdate/SyncWorker.h"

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

private:
  bool JobsRunning() const;
  bool Start(const TFileVolumeList &AFolders, bool ANoVerbose);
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
  bool FSyncAborted = false;
  bool FNoVerbose = false;
  // The new files of the last run wait for their pictures before they go to the add job.
  bool FHandingOver = false;
  QPointer<QThread> FPictureSearch;
};

} // namespace tavrin
