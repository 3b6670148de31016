/*
 * Searches the drives on a worker thread and fills the two boxes from the result. Refresh clears
 * the old lists and starts the thread, ScanEnded takes over the devices and selects the first, and
 * Select lists the speeds of the chosen drive. In between, FScanning makes SelectedIndex return -1
 * and Select do nothing, since the box then holds a text and no drive.
 */
#include "discs/burn/DriveChooser.h"

#include <QApplication>
#include <QComboBox>

namespace tavrin {

TDriveChooser::TDriveChooser(QComboBox *ADrives, QComboBox *ASpeeds, TDriveSource ASource, std::uint16_t AMask,
                             QObject *AParent)
    : QObject(AParent), FDrives(ADrives), FSpeedBox(ASpeeds), FSource(std::move(ASource)), FMask(AMask)
{
  connect(FDrives, &QComboBox::currentIndexChanged, this, &TDriveChooser::Select);
}

TDriveChooser::~TDriveChooser()
{
  if (FDeviceFindThread)
    FDeviceFindThread->wait();
}

int TDriveChooser::SelectedIndex() const
{
  const int index = FDrives->currentIndex();
  return !FScanning && index >= 0 && index < FDevices.size() ? index : -1;
}

void TDriveChooser::Refresh(const QString &ASearchingDrives, const QString &ASearchingSpeeds)
{
  if (FScanning)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FScanning = true;
  FDevices.clear();
  FSpeeds.clear();
  FDrives->setEnabled(false);
  FSpeedBox->setEnabled(false);
  FDrives->blockSignals(true);
  FDrives->clear();
  FDrives->addItem(ASearchingDrives);
  FDrives->blockSignals(false);
  FSpeedBox->clear();
  FSpeedBox->addItem(ASearchingSpeeds);
  if (OnScanStarted)
    OnScanStarted();
  if (FDeviceFindThread)
    FDeviceFindThread->wait();
  FDeviceFindThread = std::make_unique<TDeviceSearcher>(FSource);
  FDeviceFindThread->CalculateWhat(FMask);
  connect(FDeviceFindThread.get(), &QThread::finished, this, &TDriveChooser::ScanEnded, Qt::QueuedConnection);
  FDeviceFindThread->start();
}

void TDriveChooser::ScanEnded()
{
  FDeviceFindThread->wait();
  FDevices = FDeviceFindThread->GetDevices();
  FDrives->blockSignals(true);
  FDrives->clear();
  for (const TDeviceStruct &device : std::as_const(FDevices))
    FDrives->addItem(DriveCaption(device));
  FDrives->blockSignals(false);
  FSpeedBox->clear();
  // Cleared before Select(0), which returns at once while a search runs.
  FScanning = false;
  FDrives->setEnabled(true);
  FSpeedBox->setEnabled(true);
  QApplication::restoreOverrideCursor();
  if (!FDevices.isEmpty()) {
    FDrives->setCurrentIndex(0);
    // The box already stands on entry 0 after being filled with its signals blocked, so
    // setCurrentIndex emits nothing and Select has to be called directly.
    Select(0);
  }
  if (OnScanEnded)
    OnScanEnded();
}

void TDriveChooser::Select(int AIndex)
{
  if (FScanning || AIndex < 0 || AIndex >= FDevices.size())
    return;
  FSpeeds.clear();
  for (const CDDVD_SPEED &speed : FDevices[AIndex].speeds)
    FSpeeds << speed.pSpeedX;
  FSpeedBox->clear();
  FSpeedBox->addItems(FSpeeds);
  // The last speed is chosen; an empty list gives -1, no selection.
  FSpeedBox->setCurrentIndex(int(FSpeeds.size()) - 1);
  if (OnDriveSelected)
    OnDriveSelected(AIndex);
}

} // namespace tavrin
