#pragma once

// The shell's side of a device synchronisation's copy (a folder, an iPod, a portable player): the job the
// synchronisation window hands over runs behind its progress window, its reports go to the window, the status bar
// and the taskbar, "Cancel" asks while the job waits, and at the end its messages and counts become the results
// that status bar item 7 shows. One job at a time; the session's DeviceSyncRunning covers it.

#include "core/global/DeviceCopyJob.h"
#include "shell/library/LibraryJobProgressForm.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QMessageBox;

namespace tavrin {

class TSyncCommands;

// "Synchronizing Files": the folder job's window (the iPod's and the portable player's have their own caption and
// text over the same parts). "Hide" closes it and the job goes on.
class TDevSyncProgressForm : public TLibraryJobProgressForm
{
public:
  explicit TDevSyncProgressForm(QWidget *AOwner = nullptr, TDeviceCopyKind AKind = TDeviceCopyKind::Folder);
  // AMax -1 hides the bar (the status text stays); otherwise the bar runs to AMax at ACurrent and the status
  // text is emptied.
  void SetParams(int ACurrent, int AMax);
  void CloseButtonClick() override { close(); }
};

// What one progress report shows.
struct TDeviceCopyReport
{
  QString WindowText;    // the status text of the window
  QString StatusBarText; // empty: the status bar keeps its text
  bool BarVisible = true;
  int BarMax = 0, BarPosition = 0;
  // The taskbar's position (-1: unchanged).
  int TaskCurrent = -1, TaskMax = 0;
};
TDeviceCopyReport DeviceCopyReport(TDeviceCopyKind AKind, const TDeviceCopyProgress &AProgress);

class TDeviceCopyJobs : public QObject
{
public:
  // AOwner: the window the progress window belongs to (may be none).
  TDeviceCopyJobs(TSyncCommands &AResults, QWidget *AOwner, QObject *AParent = nullptr);
  ~TDeviceCopyJobs() override;

  // Runs AJob: the results so far are emptied, ATotalFiles becomes the summary's total, the files the job
  // touches (AJobFiles) are held in the job list while it runs, the progress window opens (window-modal, no
  // nested loop) and AOnEnd runs once the job has ended and its results are in. False (the job is not started)
  // while another runs.
  bool Run(std::unique_ptr<IDeviceCopyJob> AJob, int ATotalFiles, std::function<void()> AOnEnd = {},
           const QStringList &AJobFiles = {});
  // Status bar item 7: its hint and picture once a job has ended (none while one runs); a click on it shows
  // the results.
  static QLabel *ResultsItem();
  // "Cancel" of the window and the status bar: the job waits while DeviceSync 31 asks; Yes ends it after the
  // current file, No lets it go on.
  void StopSyncActionExecute();

  bool Running() const { return FJob != nullptr; }
  IDeviceCopyJob *Job() const { return FJob.get(); }
  TDevSyncProgressForm *ProgressForm() const { return FProgressForm; }
  QMessageBox *CancelQuestion() const { return FQuestion; }

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void UpdateProgress();
  void OnDone();

  TSyncCommands &FResults;
  QPointer<QWidget> FOwner;
  std::unique_ptr<IDeviceCopyJob> FJob;
  std::unique_ptr<IDeviceCopyJob> FEndedJob; // until the call that ended it has returned
  QPointer<TDevSyncProgressForm> FProgressForm;
  QPointer<QMessageBox> FQuestion;
  std::function<void()> FOnEnd;
  int FTotalFiles = 0;
};

} // namespace tavrin
