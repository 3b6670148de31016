#pragma once

// The commands that bring files into the library: the add-files dialog, adding a given list of files or
// folders, and cancelling, pausing and resuming the add job. A scan thread first finds the files not yet in the
// library, then the add-files job writes them; both report to the main thread by queued signals, and the
// windows shown meanwhile are window-modal without an event loop of their own: each step goes on from the
// signal that ends the one before.

#include "core/files/FileVolumeList.h"
#include "libraryupdate/AddFilesManager.h"
#include "shell/library/AddToDBProgressForm.h"
#include "ui/forms/ProgressForms.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace tavrin {

class TActionDataModule;
class TBackgroundCacheControl;
class TFileAddWaitThread;
class TManagementDataModule;
class TTavrinDataModule;

class TAddFilesCommands : public QObject
{
public:
  TAddFilesCommands(TActionDataModule &AActions, QWidget *AOwner);
  ~TAddFilesCommands() override;

  // The main window's data module (volumes and their folders) and the management module (nullptr: the
  // global one).
  void SetDataModule(TTavrinDataModule *ADataModule) { FDataModule = ADataModule; }
  void SetManagement(TManagementDataModule *AManagement) { FManagement = AManagement; }
  TTavrinDataModule *DataModule() const { return FDataModule; }
  TManagementDataModule *Management() const;
  // The main window's background cache thread, paused while an add job runs (nullptr: there is none).
  void SetBackgroundCacheControl(TBackgroundCacheControl *AControl) { FBackgroundCache = AControl; }
  TBackgroundCacheControl *BackgroundCacheControl() const { return FBackgroundCache; }

  // The files and folders InvokeAddToDatabase adds.
  QStringList FileList;
  // The next add shows no progress window (the automatic scan and the volume synchronisation set it).
  bool NoVerbose = false;

  void AddFilesWizardActionExecute();
  void AddFilelistToDatabase(const QStringList &AFiles);
  // AFromPath: folders to look for pictures in (empty: below the files' root folders); ADefaultVolume: the
  // volume of files outside every registered folder (-1: the default volume).
  void InvokeAddToDatabase(const QStringList &AFromPath, bool AModal, int ADefaultVolume);
  void InvokeAddFilesThread(const TFileVolumeList &AList, const QStringList &AFoundPictures, bool AModal);
  void StopAddThreadActionExecute();
  void PauseAddThread();
  void ResumeAddThread();

  // The status bar's text for a progress report.
  static QString StatusText(const TAddFilesProgress &AProgress, bool AChunked);

  // State, for the windows and for tests.
  TAddFilesManager *AddFilesThread() const { return FAddFilesThread.get(); }
  TFileAddWaitThread *FileAddWaitThread() const { return FFileAddWaitThread; }
  TSmallProgressForm *SmallProgress() const { return FSmallProgress; }
  TAddToDBProgressForm *AddToDBProgressForm() const { return FAddToDBProgressForm; }
  bool AddThreadActive() const { return FAddThreadActive; }
  bool DuplicatesFound() const { return FDuplicatesFound; }
  // Threads reading ahead in the next job (0: the job's own choice); tests set it.
  int ReaderThreads = 0;

private:
  // Runs the scan over ADirList with a small window; AThen runs when it has ended.
  void StartScan(const TFileVolumeList &ADirList, bool AAffectedPathsOnly, bool APictures, const QString &AExcludeList,
                 std::function<void()> AThen);
  void OnAddingFilesProgress();
  void OnScanDone();
  void AfterWizardScan();
  void UpdateAddFilesProgress(const TAddFilesProgress &AProgress);
  void OnAddFilesDone();
  bool BuildAddFileVolumeList(int ADefaultVolume, TFileVolumeList &AList);

  TActionDataModule &FActions;
  QPointer<QWidget> FOwner;
  TTavrinDataModule *FDataModule = nullptr;
  TManagementDataModule *FManagement = nullptr;
  TBackgroundCacheControl *FBackgroundCache = nullptr;

  TFileAddWaitThread *FFileAddWaitThread = nullptr; // deleted after its end
  std::unique_ptr<TFileVolumeList> FScanResult;
  std::unique_ptr<QStringList> FScanPictures;
  std::unique_ptr<TAddFilesManager> FAddFilesThread;
  QPointer<TSmallProgressForm> FSmallProgress;
  QPointer<TAddToDBProgressForm> FAddToDBProgressForm;
  // The progress window while it shows the job's end; it closes itself, or goes with the commands.
  QPointer<TAddToDBProgressForm> FEndingProgressForm;
  QPointer<QWidget> FFailureForm;
  bool FAddThreadActive = false;
  bool FChunkedAdd = true;
  bool FDuplicatesFound = false;
  bool FNonValidFilesFound = false;
};

} // namespace tavrin
