#pragma once

// The progress window of every owner of an encode job (the converter, the CD ripper, the audio CD burner): the
// overall bar, the current file with its own bar, and Cancel, which the owner binds to its stop. The owner
// dismisses it.

#include <QDialog>

#include "services/devices/encode/EncodeThread.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tavrin {

class TQWJGradientPanel;

class TTranscodeProgressForm : public QDialog
{
public:
  explicit TTranscodeProgressForm(QWidget *AOwner);

  void SetCDRipTexts();
  void SetBurnTexts();
  // The current file's name, cut in the middle of its path when it does not fit.
  void SetCurrentFile(const QString &AFile);
  // A report of the encode job of ATotal files: the overall bar at its current file, and while a file is encoded
  // its number, its name (ACurrentFile), its bar and position; the step it is at otherwise.
  void ShowProgress(const TEncodeProgress &AProgress, int ATotal, const QString &ACurrentFile);
  QString CurrentFile() const { return FCurrentFile; }
  // Closes the window for its owner (the job ended or was stopped); the window goes.
  void Dismiss();

  TQWJGradientPanel *MainPanel = nullptr;
  QLabel *Label2 = nullptr;        // overall progress text
  QProgressBar *ProgressBar1 = nullptr; // files done
  QLabel *Label5 = nullptr;        // the current file
  QLabel *Label4 = nullptr;        // what happens to it
  QProgressBar *ProgressBar2 = nullptr; // the current file, to 101
  QPushButton *CancelButton = nullptr;

protected:
  void resizeEvent(QResizeEvent *AEvent) override;
  // Escape and the window's close button ask the owner's stop as Cancel does; the window stays until its owner
  // dismisses it.
  void reject() override;

private:
  QString FCurrentFile;
};

} // namespace tavrin
