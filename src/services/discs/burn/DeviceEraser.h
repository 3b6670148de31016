#pragma once

// Blanking a rewritable disc: a worker that checks the drive, estimates how long the blanking takes from the disc
// type and the drive's current write speed, blanks (fast: the table of contents only; full: the whole disc) and
// ejects when asked. It tells its window the estimate, the outcome and its failures as signals; the window shows
// the failures' messages.

#include "foundation/WorkerThread.h"
#include "platform/disc/BurnerDrive.h"
#include "services/discs/burn/DeviceSearcher.h"
#include "services/discs/burn/DeviceStruct.h"

#include <QObject>
#include <QString>

#include <cstdint>

namespace tavrin {

// The amount (KB) that blanking a disc of ADiscType covers; 0 for a type with no known amount.
std::int64_t EraseAmount(int ADiscType, bool AFullErase, std::int64_t AUsedBytes, std::int64_t AFreeBytes);
// The estimate in seconds at AWriteSpeed KB/s (0 when the speed is 0).
int EraseEstimateSeconds(std::int64_t AAmount, std::uint32_t AWriteSpeed);
// The progress timer's interval for an estimate: the bar moves one of a hundred steps per tick.
int EraseTickMs(int AEstimateSeconds);

// What erasing a drive's disc begins with: refused for a disc that is not erasable, a question first for a blank
// one.
enum class TEraseCheck { NotErasable, AskBlank, Erase };
TEraseCheck CheckErase(const TDeviceStruct &ADevice);

class TDeviceEraser : public TWorkerThread
{
  Q_OBJECT
public:
  explicit TDeviceEraser(TDriveSource ASource = DefaultDriveSource(), QObject *AParent = nullptr);
  ~TDeviceEraser() override;

  void SetDevice(const TDeviceStruct &ADevice) { m_p_device = ADevice; }
  void SetEjectAfter(bool AEject) { FEjectAfter = AEject; }

Q_SIGNALS:
  // The blanking starts, estimated at ASeconds (0: no estimate).
  void Estimated(int ASeconds);
  void Blanked(bool ASuccess);
  // A failure the window shows in a message box titled "Error".
  void Failed(const QString &AMessage);

protected:
  void run() override;

private:
  TDriveSource FSource;
  TDeviceStruct m_p_device;
  bool FEjectAfter = true;
};

} // namespace tavrin
