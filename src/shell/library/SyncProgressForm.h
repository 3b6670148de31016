#pragma once

// The progress window of a synchronisation: status, step and the step's progress, "Hide" (the run goes on)
// and "Cancel" (the shell gives it the stop action). Filled by queued calls from the run's progress.

#include "libraryupdate/SyncWorker.h"
#include "shell/library/LibraryJobProgressForm.h"

namespace tavrin {

class TSyncProgressForm : public TLibraryJobProgressForm
{
public:
  explicit TSyncProgressForm(QWidget *AOwner = nullptr);

  // The run has ended: the progress goes, "Close" ends the window.
  void HideControls();
  void CloseButtonClick() override;
  // What the shell's progress method shows of the worker's position.
  void ShowProgress(const TSyncProgress &AProgress);
  static QString StatusText(TSynchronizeFilesStatus AStatus);

  QLabel *SyncDoneLabel() const { return FDone; }
  QGroupBox *GroupBox1() const { return ProgressGroup(); }

private:
  QLabel *FDone;
};

} // namespace tavrin
