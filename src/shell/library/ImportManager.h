#pragma once

// The import command: the target volume, the importer's run under a small progress window, then the tracks to
// the add job. Nothing waits in a nested loop: the window opens window-modal and the run's end comes as a
// queued call.

#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/Importers.h"
#include "ui/forms/ProgressForms.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace tavrin {

class TAddFilesCommands;
class TManagementDataModule;
class TTavrinDataModule;

// Fills an "Import" menu anew as it opens: the importer items of the fill before go, then one item per importer
// of the program's import manager ("Import from "<name>"", its index in the property "ImporterIndex") that calls
// AImport with the index. The menu's other items stay.
void FillImportMenu(QMenu &AMenu, QObject *AContext, std::function<void(int AIndex)> AImport);
// Runs importer AIndex with the add-files commands' modules (nothing while they are not there).
void RunImporter(TAddFilesCommands &AAdd, int AIndex, QWidget *AOwner, QObject *AParent);

class TKVXImportManager : public QObject
{
  Q_OBJECT

public:
  // What the run needs of its surroundings, given by the caller.
  struct TServices
  {
    // Whether the library holds tracks already; then the user picks the volume, which is called back (-1: none
    // picked), else the first volume is taken.
    std::function<bool()> LibraryHasTracks;
    std::function<void(QWidget *AOwner, std::function<void(int)> ADone)> SelectVolume;
    std::function<int()> FirstVolume;
    // Hands the run's tracks to the add job for the volume; answers the job started (or nullptr).
    std::function<TAddFilesWaitThread *(TKVXImportTrackList &, int)> AddTracks;
    // Where the tag caches go; the program's temporary folder when empty.
    QString CacheFolder;
  };

  // The program's own: the main data module's volumes, the registered volume picker (no library preselected)
  // and the management module's add job. Both modules outlive the manager.
  static TServices ProgramServices(TTavrinDataModule &ADataModule, TManagementDataModule &AManagement);
  // Runs importer AIndex of the program's import manager with the program's services; the run belongs to
  // AParent and frees itself once over. nullptr when there is no such importer.
  static TKVXImportManager *RunProgramImporter(TTavrinDataModule &ADataModule, TManagementDataModule &AManagement,
                                               int AIndex, QWidget *AOwner, QObject *AParent);

  TKVXImportManager(TServices AServices, QWidget *AOwner = nullptr);
  ~TKVXImportManager() override;

  // Starts the importer's run, once the volume is known; false when nothing was or will be started (no volume
  // picked, a run already going on). A run that does not start still ends with Finished(false).
  bool Import(const TZQImporter &AImporter);

  TSmallProgressForm *ProgressForm() const { return FProgress; }
  TKVXImportThread *ImportThread() const { return FImportThread.get(); }
  // The add job the tracks went to; it frees itself after its Done.
  TAddFilesWaitThread *AddJob() const { return FAddJob; }
  bool Cancelled() const { return FCancelled; }

Q_SIGNALS:
  // The run is over; AAdded: its tracks went to the add job.
  void Finished(bool AAdded);

private:
  void StartRun(const TZQImporter &AImporter, int AVolumeID);
  void ProgressStep(int AState, int ACurrent, int ATotal);
  void CancelStep();
  void DoneStep();

  TServices FServices;
  QWidget *FOwner;
  QPointer<TSmallProgressForm> FProgress;
  std::unique_ptr<TKVXImportThread> FImportThread;
  TKVXImportTrackList FItemList;
  QPointer<TAddFilesWaitThread> FAddJob;
  int FVolID = -1;
  bool FPicking = false;
  bool FCancelled = false;
  qint64 FImpStart = 0;
};

} // namespace tavrin
