#pragma once

// The windows of the tag-saving road: the progress of the threaded tag writer (Hide lets it go on in the
// background), and the wait for a previous tag update. Both window-modal, opened by their owner and closed on
// the worker's finished signal: no nested event loop.

#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tavrin {

class TQWJGradientPanel;

// The layout both windows share: a bevel line, the gradient header with picture, headline and explanation.
class TTagSavingForm : public QDialog
{
public:
  QLabel *HeaderLabel() const { return FHeaderLabel; }
  QLabel *LongLabel() const { return FLongLabel; }
  QLabel *ProgressImage() const { return FProgressImage; }
  TQWJGradientPanel *MainPanel() const { return FMainPanel; }

protected:
  TTagSavingForm(QWidget *AOwner, const QString &AName, const QString &ACaption, const QString &AHeader,
                 const QString &AText);
  // Translated, styled, centred on the main window; called by the subclasses once their controls exist.
  void Finish();

  QFrame *FBevel;
  TQWJGradientPanel *FMainPanel;
  QLabel *FProgressImage, *FHeaderLabel, *FLongLabel;
};

class TTagProgressForm : public TTagSavingForm
{
public:
  explicit TTagProgressForm(QWidget *AOwner);

  // AMax -1: only the texts stay visible; else the bar and the status text "%d of %d".
  void SetParams(int ACurrent, int AMax);
  // The line under the bar about the step a run is at; hidden while empty.
  void SetStepText(const QString &AText);

  QLabel *CurrentStatusDynamicLabel() const { return FStatus; }
  QLabel *StepLabel() const { return FStep; }
  QProgressBar *ProgressBar() const { return FProgressBar; }
  QPushButton *CloseButton() const { return FCloseButton; }
  QPushButton *CancelButton() const { return FCancelButton; }

private:
  QGroupBox *FGroup;
  QLabel *FStatusCaption, *FStatus, *FStep;
  QProgressBar *FProgressBar;
  QPushButton *FCloseButton, *FCancelButton;
};

class TUpdateWaitForm : public TTagSavingForm
{
public:
  explicit TUpdateWaitForm(QWidget *AOwner);
};

} // namespace tavrin
