/*
 * Blanks the disc of one drive on a worker thread and offers the arithmetic for its progress bar.
 * EraseAmount gives kilobytes, EraseEstimateSeconds divides them by the write speed, and
 * EraseTickMs spreads the seconds over the bar. The run emits Estimated before the blanking call
 * and Blanked after it; when the drive cannot be opened or is not ready, only Failed is emitted.
 */
#include "services/discs/burn/DeviceEraser.h"

namespace tavrin {

using namespace disc;

// Only the types marked as growing add the disc's size for a full erase. A CD-RW with 734003200
// bytes used and free together gives 40960 + 716800 = 757760 KB.
std::int64_t EraseAmount(int ADiscType, bool AFullErase, std::int64_t AUsedBytes, std::int64_t AFreeBytes)
{
  std::int64_t base = 0;
  bool grows = false;
  switch (ADiscType) {
  case DISC_TYPE_CDRW:
    base = 40960;
    grows = true;
    break;
  case DISC_TYPE_DVDRAM:
  case DISC_TYPE_DVDRWRO:
  case DISC_TYPE_DVDRWSR:
  case DISC_TYPE_DVDPLUSRW:
    base = 716800;
    grows = true;
    break;
  case DISC_TYPE_DDCDRW: base = 716800; break;
  case DISC_TYPE_BDR:
  case DISC_TYPE_BDRE: base = 153600; break;
  default: return 0;
  }
  if (AFullErase && grows)
    base += (AUsedBytes + AFreeBytes) / 1024;
  return base;
}

// Whole seconds, rounded down: 757760 KB at 1764 KB/s gives 429, and thus a tick of 4290 ms.
int EraseEstimateSeconds(std::int64_t AAmount, std::uint32_t AWriteSpeed)
{
  return AWriteSpeed == 0 ? 0 : int(AAmount / std::int64_t(AWriteSpeed));
}

int EraseTickMs(int AEstimateSeconds)
{
  return AEstimateSeconds * 1000 / 100;
}

// Erasability is tested first, so a blank disc that cannot be erased is refused without a
// question.
TEraseCheck CheckErase(const TDeviceStruct &ADevice)
{
  if (!ADevice.isErasable)
    return TEraseCheck::NotErasable;
  return ADevice.isBlank ? TEraseCheck::AskBlank : TEraseCheck::Erase;
}

TDeviceEraser::TDeviceEraser(TDriveSource ASource, QObject *AParent)
    : TWorkerThread(AParent), FSource(std::move(ASource))
{
}

TDeviceEraser::~TDeviceEraser()
{
  wait();
}

void TDeviceEraser::run()
{
  TBurnResult opened;
  std::unique_ptr<TBurnerDrive> drive = FSource.Open(m_p_device.name, opened);
  if (!drive) {
    Q_EMIT Failed(QStringLiteral("Cannot create optical drive object! Selected device could be busy"));
    return;
  }
  if (!drive->TestUnitReady().Ok()) {
    Q_EMIT Failed(QStringLiteral("Unit is not ready"));
    return;
  }
  TDriveSpeeds speeds;
  const std::uint32_t speed = drive->GetSpeeds(speeds).Ok() ? speeds.CurrentWrite : 0;
  const int estimate = EraseEstimateSeconds(
      EraseAmount(m_p_device.disctype, m_p_device.isFullErase, m_p_device.used_size, m_p_device.free_size), speed);
  // Without an estimate the disc is blanked all the same; the bar then runs without one.
  Q_EMIT Estimated(estimate);
  // Blank takes the fast flag, the reverse of isFullErase.
  const bool blanked = drive->Blank(!m_p_device.isFullErase).Ok();
  Q_EMIT Blanked(blanked);
  // The disc is ejected only after a successful blanking, so Failed can still follow
  // Blanked(true).
  if (blanked && FEjectAfter && !drive->Eject().Ok())
    Q_EMIT Failed(QStringLiteral("Eject failed"));
}

} // namespace tavrin
