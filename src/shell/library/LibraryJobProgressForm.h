#pragma once

// What the progress windows of the library jobs (adding files, synchronising) share: a heading panel, the
// status and a second text, a bar for the current step and one for the whole job, and "Hide" and "Cancel".
// The windows differ in their texts, in what "Hide" does and in how they end.

#include <QDialog>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tavrin {

class TQWJGradientPanel;

class TLibraryJobProgressForm : public QDialog
{
public:
  // With AMax -1 the step bar and both buttons are hidden; otherwise both bars run from 0 to AMax at ACurrent
  // and the status text is emptied.
  void SetParams(int ACurrent, int AMax);
  // No close button, no Hide or Cancel: the job must end by itself.
  void SetUncloseable();
  bool Uncloseable() const { return FUncloseable; }
  // "Hide": the job goes on without the window.
  virtual void CloseButtonClick() = 0;

  TQWJGradientPanel *MainPanel() const { return FMainPanel; }
  QLabel *CurrentStatusDynamicLabel() const { return FCurrentStatusDynamicLabel; }
  QLabel *FFDynamicLabel() const { return FFFDynamicLabel; }
  QProgressBar *ProgressBar() const { return FProgressBar; }
  QProgressBar *TotalProgressBar() const { return FTotalProgressBar; }
  QPushButton *CloseButton() const { return FCloseButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  QGroupBox *ProgressGroup() const { return FGroup; }

protected:
  struct TTexts
  {
    const char *ObjectName;
    QString Title;
    QString Heading;
    const char *InfoName;
    QString Info;
    const char *GroupName;
  };
  // The window's parts in their places; the subclass adds what it has of its own (a picture at the start of
  // the heading row, a line above the progress group) and translates the window.
  TLibraryJobProgressForm(QWidget *AOwner, const TTexts &ATexts);

  // The heading panel's row: picture, then heading and text.
  QHBoxLayout *HeadingRow() const { return FHeadingRow; }
  // Inserts a widget between the heading panel and the progress group.
  void InsertAboveProgress(QWidget *AWidget);

private:
  TQWJGradientPanel *FMainPanel;
  QHBoxLayout *FHeadingRow;
  QLabel *FCurrentStatusDynamicLabel, *FFFDynamicLabel;
  QProgressBar *FProgressBar, *FTotalProgressBar;
  QPushButton *FCloseButton, *FCancelButton;
  QGroupBox *FGroup;
  bool FUncloseable = false;
};

} // namespace tavrin
