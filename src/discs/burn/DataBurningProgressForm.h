#pragma once

// "Burning Data CD/DVD. Please wait.": the data burn's worker run behind a status line and one bar; the window
// closes itself when the worker ends, accepted when the burn succeeded.

#include "services/discs/burn/DataBurningThread.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;

namespace tavrin {

class TDataBurningProgressForm : public QDialog
{
public:
  TDataBurningProgressForm(QWidget *AOwner, TDriveSource ASource);
  ~TDataBurningProgressForm() override;

  void SetDoc(const TImageDoc *ADoc) { FDoc = ADoc; }
  void SetDevice(const TDeviceStruct &ADevice) { FDevice = ADevice; }

  QLabel *StatusLabel = nullptr;
  QProgressBar *ProgressBar = nullptr;

protected:
  void showEvent(QShowEvent *AEvent) override;
  void closeEvent(QCloseEvent *AEvent) override;
  void reject() override {}

private:
  void OnProgress(int ACode, qint64 AValue, const QString &AText);

  TDriveSource FSource;
  const TImageDoc *FDoc = nullptr;
  TDeviceStruct FDevice;
  std::unique_ptr<TDataBurningThread> FThread;
  int FResult = 0;
};

} // namespace tavrin
