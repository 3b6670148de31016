#pragma once

// "Erase rewriteable disc": fast (table of contents only) or full blanking of the disc in a drive, at a chosen
// speed, with an estimated progress, from either burner window. EraseDisc checks the disc first (not erasable:
// refused; blank: asked), opens the window over its owner and tells ADone whether the disc was erased.

#include "services/discs/burn/DeviceEraser.h"
#include "ui/forms/UIBaseForm.h"

#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace tavrin {

class TEraseDiscForm : public TUIBaseForm
{
public:
  TEraseDiscForm(QWidget *AOwner, TDeviceStruct &ADevice, const QStringList &ASpeeds, TDriveSource ASource);
  ~TEraseDiscForm() override;

  // The disc is checked, then the window opens; ADone(true) once the disc was erased.
  static void EraseDisc(QWidget *AOwner, TDeviceStruct &ADevice, const QStringList &ASpeeds, TDriveSource ASource,
                        std::function<void(bool AErased)> ADone);

  bool Succeeded() const { return FSuccess; }

  QRadioButton *FastEraseButton = nullptr;
  QRadioButton *FullEraseButton = nullptr;
  QComboBox *SpeedBox = nullptr;
  QCheckBox *EjectCheckBox = nullptr;
  QLabel *ProgressLabel = nullptr;
  QProgressBar *ProgressBar = nullptr;
  QPushButton *EraseButton = nullptr;
  QPushButton *CancelFormButton = nullptr;
  QTimer Timer1;

protected:
  void closeEvent(QCloseEvent *AEvent) override;
  void reject() override;

private:
  void EraseClick();
  void OnEstimated(int ASeconds);
  void OnFinished();

  TDeviceStruct &FDevice;
  TDriveSource FSource;
  std::unique_ptr<TDeviceEraser> FThread;
  bool FSuccess = false;
  bool FErasing = false;
};

} // namespace tavrin
