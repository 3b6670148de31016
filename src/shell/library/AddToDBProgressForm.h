#pragma once

// The window that shows the add-files job: the status of the current chunk and the progress over all files.
// The command module drives it from the job's progress signals and binds its Cancel button. "Hide" and closing
// it leave the job running; once closed the window deletes itself.

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tavrin {

class TQWJGradientPanel;

class TAddToDBProgressForm : public QDialog
{
public:
  explicit TAddToDBProgressForm(QWidget *owner = nullptr);

  // With AMax -1 the chunk bar and both buttons are hidden; otherwise both bars run from 0 to AMax at ACurrent
  // and the status text is emptied.
  void SetParams(int ACurrent, int AMax);
  // No close button, no Hide or Cancel: the job must end by itself.
  void SetUncloseable();
  bool Uncloseable() const { return FUncloseable; }
  // "Hide" (and a close by the user): the job goes on without the window, which deletes itself.
  void CloseButtonClick();
  // What Cancel runs (the command module's stop command).
  void SetOnCancel(std::function<void()> AOnCancel) { FOnCancel = std::move(AOnCancel); }
  // The command module's own close at the end of the job (also when uncloseable); the window deletes itself.
  void CloseFromJob();

  TQWJGradientPanel *MainPanel() const { return FMainPanel; }
  QLabel *ProgressImage() const { return FProgressImage; }
  QLabel *CurrentStatusDynamicLabel() const { return FCurrentStatusDynamicLabel; }
  QLabel *FFDynamicLabel() const { return FFFDynamicLabel; }
  QProgressBar *ProgressBar() const { return FProgressBar; }
  QProgressBar *TotalProgressBar() const { return FTotalProgressBar; }
  QPushButton *CloseButton() const { return FCloseButton; }
  QPushButton *CancelButton() const { return FCancelButton; }

  // Escape: as "Hide", unless the window is uncloseable.
  void reject() override;

protected:
  void closeEvent(QCloseEvent *e) override;

private:
  TQWJGradientPanel *FMainPanel;
  QLabel *FProgressImage, *FCurrentStatusDynamicLabel, *FFFDynamicLabel;
  QProgressBar *FProgressBar, *FTotalProgressBar;
  QPushButton *FCloseButton, *FCancelButton;
  void Dismiss();

  std::function<void()> FOnCancel;
  bool FUncloseable = false;
};

} // namespace tavrin
