#pragma once

// The small window of a track-cache load: a percentage and Cancel. It opens window-modal without a nested
// event loop; the load's end closes it.

#include "database/cache/TrackDataCache.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tavrin {

class TCacheForm : public QDialog
{
public:
  explicit TCacheForm(QWidget *AOwner);

  QLabel *PercentLabel() const { return FPercentLabel; }
  QProgressBar *ProgressBar() const { return FProgressBar; }
  QPushButton *CancelButton() const { return FCancelButton; }

private:
  QLabel *FPercentLabel;
  QProgressBar *FProgressBar;
  QPushButton *FCancelButton;
};

// The window as the track cache drives it.
class TCacheFormWindow : public TCacheProgressWindow
{
public:
  explicit TCacheFormWindow(QWidget *AOwner);
  ~TCacheFormWindow() override;
  void SetProgress(int APercent, const QString &ALabel) override;
  void SetCancelHandler(std::function<void()> AHandler) override;
  void HideCancelButton() override;
  void Open() override;
  void Close() override;
  TCacheForm *Form() const { return FForm; }

private:
  TCacheForm *FForm;
  std::function<void()> FCancel;
  QPointer<QWidget> FActiveBefore; // the active window when the load began
};

} // namespace tavrin
