#pragma once

// What the two burner windows share: their drive and speed boxes (a TDriveChooser the window makes), the first
// drive search 200 ms after the window shows, no closing while a search or a job runs, and the hand-over of the
// message a burn ended with.

#include "discs/burn/DriveChooser.h"
#include "ui/forms/UIBaseForm.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QVBoxLayout;

namespace tavrin {

class TBurnerForm : public TUIBaseForm
{
public:
  TBurnerForm(QWidget *AOwner, const QString &AName) : TUIBaseForm(AOwner, AName) {}

  virtual void RefreshDrives() = 0;
  bool Scanning() const { return FDrives && FDrives->Scanning(); }
  const QList<TDeviceStruct> &Devices() const { return FDrives->Devices(); }

  QComboBox *DriveBox = nullptr;
  QComboBox *SpeedBox = nullptr;

  // Told at the end of each burn (a refused one too) with the message the user was shown.
  std::function<void(bool ADone, const QString &AMessage)> OnBurnEnded;

protected:
  // A job of the window runs (a conversion, a burn): the window does not close meanwhile.
  virtual bool Working() const = 0;
  // The row of the drive and speed boxes, added to ALayout, with the chooser over them searching with AMask.
  QHBoxLayout *AddDriveRow(QVBoxLayout *ALayout, const TDriveSource &ASource, std::uint16_t AMask);
  void showEvent(QShowEvent *AEvent) override;
  void closeEvent(QCloseEvent *AEvent) override;
  void reject() override;

  TDriveChooser *FDrives = nullptr;

private:
  bool FShownOnce = false;
};

} // namespace tavrin
