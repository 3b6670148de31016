/*
 * Implements a slider drawn from pictures, with its range, position, drag state and off-screen
 * buffer in a base class and the drawing and mouse hit tests in TQWJPNGSlider. A paint calls
 * Render, which has Compose draw into the buffer and then copies the result to the widget. A press
 * on the thumb starts a drag, moves go through DragStep, and the release ends it. Position setters
 * send no signals; the input handlers send OnChange themselves. The end of the code detects
 * processor features once and keeps the result.
 */
#include "ui/controls/QWJPNGSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <exception>

namespace tavrin {

// ---- shared --------------------------------------------------------------------------------------------------

TQWJPNGSliderBase::TQWJPNGSliderBase(QWidget *owner) : QWidget(owner)
{
  IAccessibleControl::Register(this);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves must arrive with no button held, or the thumb would not highlight under the mouse.
  setMouseTracking(true);
  resize(0, 0);
}

void TQWJPNGSliderBase::SetThumbNormal(const QImage &v)
{
  FThumbNormal = v;
  // The control takes its height from the thumb picture; the width is left alone.
  resize(width(), v.height());
}

void TQWJPNGSliderBase::SetMinimum(int v)
{
  if (v == FMin)
    return;
  FMin = v;
  if (FPosition < v)
    FPosition = v;
  update();
}

void TQWJPNGSliderBase::SetMaximum(int v)
{
  // Zero and negative limits are ignored. A position above the new maximum is pulled down to it
  // without a signal.
  if (v <= 0 || v == FMax)
    return;
  FMax = v;
  if (FPosition > v)
    FPosition = v;
  update();
}

void TQWJPNGSliderBase::SetPosition(int v)
{
  // Values outside the limits are clamped: with limits 0 to 100, 130 becomes 100. An unchanged
  // result causes no repaint.
  v = std::max(FMin, std::min(v, FMax));
  if (v == FPosition)
    return;
  FPosition = v;
  update();
}

void TQWJPNGSliderBase::SetOrientation(TSliderOrientation v)
{
  if (v != FOrientation) {
    FOrientation = v;
    update();
  }
}

void TQWJPNGSliderBase::SetAltBufferDimensions(int AWidth, int AHeight)
{
  FAltBuffer = QImage(AWidth, AHeight, QImage::Format_RGB32);
  FAltBuffer.fill(Qt::black);
  resize(AWidth, AHeight);
}

void TQWJPNGSliderBase::PrepareGraphics()
{
  // Compose draws this converted copy, not FOverlay, so a new overlay shows only after this has
  // run.
  FTmpOverlay = FOverlay.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TQWJPNGSliderBase::Loaded()
{
  FAltBuffer = QImage(size(), QImage::Format_RGB32);
  FAltBuffer.fill(Qt::black);
}

QImage TQWJPNGSliderBase::Render()
{
  if (!UseAltBuffer)
    return {};
  // The buffer is kept between paints and replaced only when the size no longer matches. A control
  // of zero width or height gives a null image, which the next check turns into an empty result.
  if (FAltBuffer.isNull() || FAltBuffer.size() != size()) {
    FAltBuffer = QImage(size(), QImage::Format_RGB32);
    FAltBuffer.fill(Qt::black);
    qDebug() << "Refresh scratchpad(1)";
  }
  if (FAltBuffer.isNull())
    return {};
  try {
    // The painter's scope ends with the try block, so it is finished before the buffer is returned
    // or, after an exception, replaced.
    QPainter p(&FAltBuffer);
    Compose(p);
    if (hasFocus())
      IAccessibleControl::DrawFocusFrame(p, this, rect().adjusted(0, 0, -1, -1));
  } catch (const std::exception &) {
    FAltBuffer = QImage(size(), QImage::Format_RGB32);
    qDebug() << "Refresh scratchpad(2)";
    return {};
  }
  return FAltBuffer;
}

void TQWJPNGSliderBase::paintEvent(QPaintEvent *)
{
  const QImage img = Render();
  if (img.isNull())
    return;
  QPainter p(this);
  p.drawImage(0, 0, img);
}

void TQWJPNGSliderBase::ThumbPicture(QPainter &p, int x, int y) const
{
  // Dragging takes precedence over highlighting, and a missing picture for either state falls back
  // to the normal thumb.
  const QImage &thumb = FTracking ? FThumbClicked : FHighlighted ? FThumbHighlighted : FThumbNormal;
  p.drawImage(x, y, thumb.isNull() ? FThumbNormal : thumb);
}

void TQWJPNGSliderBase::StartDrag(const QPoint &APoint)
{
  FTracking = true;
  FTrackingPoint = APoint;
  // The starting position serves twice: DragStep measures from it, and the release compares with
  // it to decide on OnChange.
  FTrackingPosition = FPosition;
  Q_EMIT OnStartTracking();
}

void TQWJPNGSliderBase::EndDrag()
{
  FTracking = false;
  Q_EMIT OnEndTracking();
}

void TQWJPNGSliderBase::mouseReleaseEvent(QMouseEvent *e)
{
  if (e->button() != Qt::LeftButton || !FTracking)
    return;
  // OnEndTracking goes out before OnChange, and OnChange is left out when the thumb ends where it
  // began.
  EndDrag();
  if (FPosition != FTrackingPosition)
    Q_EMIT OnChange();
  update();
}

void TQWJPNGSliderBase::leaveEvent(QEvent *)
{
  FHighlighted = false;
  FWasTracking = FTracking;
  update();
}

int TQWJPNGSliderBase::ThumbTravel(int ARoom) const
{
  const int range = FMax - FMin;
  if (ARoom <= 0 || range <= 0)
    return 0;
  // Multiplies before dividing because integer division drops the fraction: with 200 pixels of
  // room, limits 0 to 100 and position 25, the thumb is 50 pixels along. The check above prevents
  // a division by zero.
  return ARoom * (FPosition - FMin) / range;
}

void TQWJPNGSliderBase::DragStep(int ADelta, int ARoom)
{
  // A track no longer than its thumb, or equal limits: the thumb stays where it is.
  const int range = FMax - FMin;
  // Counts from the start of the drag and not from the previous step, so rounding does not add up.
  // With limits 0 to 100, 180 pixels of room and a start at 50, moving 18 pixels gives 60.
  if (ARoom > 0 && range > 0)
    SetPosition(FTrackingPosition + range * ADelta / ARoom);
  if (ExecuteOnChange)
    Q_EMIT OnChange();
  Q_EMIT OnTracking();
}

void TQWJPNGSliderBase::keyPressEvent(QKeyEvent *e)
{
  // The keyboard moves by a twentieth of the range (at least one step), as a user expects of a slider.
  const int step = std::max(1, (FMax - FMin) / 20);
  int next = FPosition;
  switch (e->key()) {
  case Qt::Key_Left:
  case Qt::Key_Up: next -= step; break;
  case Qt::Key_Right:
  case Qt::Key_Down: next += step; break;
  case Qt::Key_Home: next = FMin; break;
  case Qt::Key_End: next = FMax; break;
  default: QWidget::keyPressEvent(e); return;
  }
  const int before = FPosition;
  // SetPosition clamps, so a key pressed at the end of the range changes nothing and sends no
  // OnChange.
  SetPosition(next);
  if (FPosition != before)
    Q_EMIT OnChange();
}

// ---- horizontal ----------------------------------------------------------------------------------------------

TQWJPNGSlider::TQWJPNGSlider(QWidget *owner) : TQWJPNGSliderBase(owner) {}

int TQWJPNGSlider::getSliderPos() const { return ThumbTravel(FTrack.width() - FThumbNormal.width()); }

void TQWJPNGSlider::UpdateThumbBounds()
{
  const int t = getSliderPos(), w = FThumbNormal.width();
  // The second corner is included in the rectangle, hence the -1. Both sides of the hit area come
  // from the thumb's width.
  FThumbBounds = QRect(QPoint(t + Offset.x(), Offset.y()), QPoint(t + w + Offset.x() - 1, Offset.y() + w - 1));
}

void TQWJPNGSlider::Compose(QPainter &p)
{
  // With equal limits nothing is drawn, and the buffer keeps what it held.
  if (FMax == FMin)
    return;
  UpdateThumbBounds();
  const int t = getSliderPos();
  if (!FAltBgImage.isNull())
    p.drawImage(0, 0, FAltBgImage);
  p.drawImage(Offset, FTrack);
  // The overlay marks the part already passed, so its cut width grows with the position. Without a
  // painted thumb it reaches one thumb width further.
  const int w = PaintThumb ? t + Offset.x() : t + FThumbNormal.width() + Offset.x();
  p.drawImage(Offset, FTmpOverlay, QRect(0, 0, w, FTmpOverlay.height() + Offset.y()));
  if (!FAltOverlay.isNull())
    p.drawImage(t + Offset.x() - 8, 0, FAltOverlay);
  if (PaintThumb)
    ThumbPicture(p, t + Offset.x(), Offset.y());
}

void TQWJPNGSlider::mousePressEvent(QMouseEvent *e)
{
  if (e->button() != Qt::LeftButton)
    return;
  // The position may have changed since the last paint, so the bounds are computed afresh before
  // the hit test.
  UpdateThumbBounds();
  const QPoint pt = e->position().toPoint();
  if (FThumbBounds.contains(pt)) {
    StartDrag(pt);
  } else if (Clickable && QRect(Offset, FTrack.size()).contains(pt)) {
    if (FTracking)
      EndDrag();
    // FTracking stays false here: a click on the track jumps once and starts no drag, and the
    // release then does nothing.
    FTrackingPoint = pt;
    FTrackingPosition = FPosition;
    const int trackW = FTrack.width();
    if (trackW > FThumbNormal.width() && FMax != FMin) {
      const int x = pt.x() - Offset.x();
      // With a 200-pixel track, a 20-pixel thumb, limits 0 to 100 and a control 200 pixels wide, x
      // = 150 gives 75 here. Below, d is 3 and extra is 1 + 10 = 11, halved to 5, so the position
      // becomes 80.
      int pos = int(std::nearbyint(double(x) * FMax / trackW));
      // Pulls the jump towards the ends, more the further from the middle.
      const int h = trackW / 2;
      const int d = std::abs(x - h) / 16;
      int extra = int(std::trunc(double(d) * (FMax - FMin) / 255.0)) + FThumbNormal.width() / 2;
      extra = width() <= 100 ? extra * 2 : extra / 2;
      pos += x < h ? -extra : extra;
      SetPosition(pos);
      Q_EMIT OnChange();
    }
  }
  update();
}

void TQWJPNGSlider::mouseMoveEvent(QMouseEvent *e)
{
  const QPoint pt = e->position().toPoint();
  if (FTracking) {
    if (FOrientation == slHorizontal)
      DragStep(pt.x() - FTrackingPoint.x(), FTrack.width() - FThumbNormal.width());
    else
      DragStep(FTrackingPoint.y() - pt.y(), FTrack.height() - FThumbNormal.height());
    return;
  }
  const bool was = FHighlighted;
  FHighlighted = FThumbBounds.contains(pt);
  // The former state counts too, so that moving off the thumb also repaints and removes the
  // highlight.
  if (FHighlighted || was)
    update();
}


// ---- processor features --------------------------------------------------------------------------------------

std::uint8_t DetectCPUFeatures()
{
  // One bit per feature, so a processor with all four gives 15. On other architectures the result
  // stays 0.
  std::uint8_t bits = 0;
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  bits |= 1; // every processor this program runs on has CPUID and is of family 5 or later
  if (__builtin_cpu_supports("mmx"))
    bits |= 2;
  if (__builtin_cpu_supports("sse"))
    bits |= 4;
  if (__builtin_cpu_supports("sse2"))
    bits |= 8;
#endif
  return bits;
}

std::uint8_t CPUFeatures()
{
  // A local static is initialised on the first call only, even with several threads, so detection
  // runs once.
  static const std::uint8_t bits = DetectCPUFeatures();
  return bits;
}

} // namespace tavrin
