/*
 * Keeps one process-wide picture measurer in a mutex-guarded slot and falls back to one that
 * answers all zeros.
 */
#include "tags/PictureMeasurer.h"

#include <QMutex>

namespace tavrin {

namespace {

class TNoMeasurer : public TPictureMeasurer
{
public:
  TPictureSize Measure(const QByteArray &) const override { return {}; }
};

struct TMeasurerSlot
{
  QMutex Lock;
  std::shared_ptr<const TPictureMeasurer> Measurer;
};

// Built on first use, so a registration made during another unit's static initialisation still
// finds it constructed.
TMeasurerSlot &Slot()
{
  static TMeasurerSlot slot;
  return slot;
}

} // namespace

const TPictureMeasurer &PictureMeasurer()
{
  static const TNoMeasurer none;
  QMutexLocker lock(&Slot().Lock);
  return Slot().Measurer ? *Slot().Measurer : none;
}

void SetPictureMeasurer(std::unique_ptr<TPictureMeasurer> AMeasurer)
{
  QMutexLocker lock(&Slot().Lock);
  Slot().Measurer = std::move(AMeasurer);
}

} // namespace tavrin
