#pragma once

// The import command: the target volume, the importer's run under a small progress window, then the tracks to
// the add job. Nothing waits in a nested loop: the window opens window-modal and the run's end comes as a
// queued call.

#include "libraryupdate/Importers.h"
#include "ui/forms/ProgressForms.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace tavrin {

class TKVXImportManager : public QObject
{
  Q_OBJECT

public:
  // What the run needs of its surroundings, given by the caller.
  struct TServices
  {
    // Whether the library holds tracks already; then the user picks the volume (-1: none picked), else the
    // first volume is taken.
    std::function<bool()> LibraryHasTracks;
    std::function<int()> SelectVolume;
    std::function<int()> FirstVolume;
    // Hands the run's tracks to the add job for the volume.
    std::function<void(TKVXImportTrackList &, int)> AddTracks;
    // Where the tag caches go; the program's temporary folder when empty.
    QString CacheFolder;
  };

  TKVXImportManager(TServices AServices, QWidget *AOwner = nullptr);
  ~TKVXImportManager() override;

  // Starts the importer's run; false when nothing was started (no volume picked, no such importer).
  bool Import(const TZQImporter &AImporter);

  TSmallProgressForm *ProgressForm() const { return FProgress; }
  TKVXImportThread *ImportThread() const { return FImportThread.get(); }
  bool Cancelled() const { return FCancelled; }

Q_SIGNALS:
  // The run is over; AAdded: its tracks went to the add job.
  void Finished(bool AAdded);

private:
  void ProgressStep(int AState, int ACurrent, int ATotal);
  void CancelStep();
  void DoneStep();

  TServices FServices;
  QWidget *FOwner;
  QPointer<TSmallProgressForm> FProgress;
  std::unique_ptr<TKVXImportThread> FImportThread;
  TKVXImportTrackList FItemList;
  int FVolID = -1;
  bool FCancelled = false;
  qint64 FImpStart = 0;
};

} // namespace tavrin
