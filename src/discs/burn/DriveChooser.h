#pragma once

// The drive and speed boxes of the burner windows: the drive search behind them, its drives listed as
// "letter vendor product" with the first chosen, and the chosen drive's write speeds with the fastest chosen.
// While a search runs both boxes are disabled and show the window's texts for a running search.

#include "services/discs/burn/DeviceSearcher.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;

namespace tavrin {

class TDriveChooser : public QObject
{
public:
  TDriveChooser(QComboBox *ADrives, QComboBox *ASpeeds, TDriveSource ASource, std::uint16_t AMask,
                QObject *AParent);
  ~TDriveChooser() override;

  // Starts a search (none while one runs); the boxes show the two texts meanwhile.
  void Refresh(const QString &ASearchingDrives, const QString &ASearchingSpeeds);
  bool Scanning() const { return FScanning; }
  const TDriveSource &Source() const { return FSource; }
  QList<TDeviceStruct> &Devices() { return FDevices; }
  const QList<TDeviceStruct> &Devices() const { return FDevices; }
  // The chosen drive's index into Devices, -1 without one.
  int SelectedIndex() const;
  const QStringList &Speeds() const { return FSpeeds; }

  // Told when a search starts and after it ended (the boxes filled); and after a drive was chosen (its speeds
  // listed).
  std::function<void()> OnScanStarted;
  std::function<void()> OnScanEnded;
  std::function<void(int AIndex)> OnDriveSelected;

private:
  void ScanEnded();
  void Select(int AIndex);

  QComboBox *FDrives;
  QComboBox *FSpeedBox;
  TDriveSource FSource;
  std::uint16_t FMask;
  std::unique_ptr<TDeviceSearcher> FDeviceFindThread;
  QList<TDeviceStruct> FDevices;
  QStringList FSpeeds;
  bool FScanning = false;
};

} // namespace tavrin
