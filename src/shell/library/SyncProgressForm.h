#pragma once

// The progress window of a synchronisation: status, step and the step's progress, "Hide" (the run goes on)
// and "Cancel" (the shell gives it the stop action). Filled by queued calls from the run's progress.

#include "libraryupdate/SyncWorker.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tavrin {

class TQWJGradientPanel;

class TSyncProgressForm : public QDialog
{
public:
  explicit TSyncProgressForm(QWidget *AOwner = nullptr);

  // AMax -1: a run without counts (no bars, no buttons); else both bars go to AMax and ACurrent.
  void SetParams(int ACurrent, int AMax);
  void SetUncloseable();
  // The run has ended: the progress goes, "Close" ends the window.
  void HideControls();
  void CloseButtonClick();
  // What the shell's progress method shows of the worker's position.
  void ShowProgress(const TSyncProgress &AProgress);
  static QString StatusText(TSynchronizeFilesStatus AStatus);

  QLabel *CurrentStatusDynamicLabel() const { return FStatus; }
  QLabel *FFDynamicLabel() const { return FFound; }
  QLabel *SyncDoneLabel() const { return FDone; }
  QProgressBar *ProgressBar() const { return FProgressBar; }
  QProgressBar *TotalProgressBar() const { return FTotalProgressBar; }
  QPushButton *CloseButton() const { return FCloseButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  QGroupBox *GroupBox1() const { return FGroup; }

private:
  TQWJGradientPanel *FMainPanel;
  QLabel *FStatus, *FFound, *FDone;
  QProgressBar *FProgressBar, *FTotalProgressBar;
  QPushButton *FCloseButton, *FCancelButton;
  QGroupBox *FGroup;
};

} // namespace tavrin
