#include "tagtools/actions/BPMDetection.h"

#include <QMutex>

#include <cmath>

namespace tavrin {

namespace {

QMutex &BPMDetectorLock()
{
  static QMutex lock;
  return lock;
}

TBPMDetector &BPMDetectorSlot()
{
  static TBPMDetector detector;
  return detector;
}

} // namespace

void SetBPMDetector(TBPMDetector ADetector)
{
  QMutexLocker lock(&BPMDetectorLock());
  BPMDetectorSlot() = std::move(ADetector);
}

TBPMDetector BPMDetector()
{
  QMutexLocker lock(&BPMDetectorLock());
  return BPMDetectorSlot();
}

QString BPMText(double ABPM)
{
  return QString::number(qint64(std::nearbyint(ABPM)));
}

} // namespace tavrin
