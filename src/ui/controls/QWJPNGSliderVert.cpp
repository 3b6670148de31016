/*
 * Lays out, paints and steers a slider whose thumb moves downwards as the position grows. ThumbTop
 * supplies the offset along the track that both painting and hit testing use. A press either
 * starts a drag on the thumb or, with Clickable set, jumps to the pointed place; later moves feed
 * the drag logic of the base class.
 */
#include "ui/controls/QWJPNGSliderVert.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace tavrin {

TQWJPNGSliderVert::TQWJPNGSliderVert(QWidget *owner) : TQWJPNGSliderBase(owner) {}

// With a track of 100, a thumb of 20, limits 0 to 100 and position 25, the thumb starts at 80 x 25
// / 100 = 20.
int TQWJPNGSliderVert::ThumbTop() const { return ThumbTravel(FTrack.height() - FThumbNormal.height()); }

void TQWJPNGSliderVert::UpdateThumbBounds()
{
  const int y = ThumbTop();
  FThumbBounds = QRect(0, y, FThumbNormal.width(), FThumbNormal.height());
  if (UseAltBuffer)
    FThumbBounds.translate(Offset);
}

void TQWJPNGSliderVert::Compose(QPainter &p)
{
  UpdateThumbBounds();
  const int y = ThumbTop();
  p.drawImage(0, 0, FAltBgImage);
  p.drawImage(Offset, FTrack);
  if (PaintThumb) {
    // The filled part lies below the thumb.
    if (y < FTmpOverlay.height())
      p.drawImage(QPoint(Offset.x(), y + Offset.y()), FTmpOverlay,
                  QRect(0, y, FTmpOverlay.width(), FTmpOverlay.height() - y));
  } else {
    p.drawImage(Offset, FTmpOverlay, QRect(0, 0, FTmpOverlay.width(), y + FThumbNormal.height()));
  }
  p.drawImage(4, y + Offset.y() - 8, FAltOverlay);
  if (PaintThumb)
    ThumbPicture(p, Offset.x() - 1, y + Offset.y());
}

void TQWJPNGSliderVert::mousePressEvent(QMouseEvent *e)
{
  if (e->button() != Qt::LeftButton)
    return;
  // The position or the pictures may have changed since the last paint, so the hit test needs
  // fresh bounds.
  UpdateThumbBounds();
  const QPoint pt = e->position().toPoint();
  if (FThumbBounds.contains(pt)) {
    StartDrag(pt);
  } else if (Clickable && rect().contains(pt)) {
    if (FTracking)
      EndDrag();
    FTrackingPoint = pt;
    // A track no higher than its thumb, or equal limits: nowhere to jump to.
    if (height() > 0 && FMax != FMin && FTrack.height() > FThumbNormal.height()) {
      SetPosition(int(std::nearbyint(double(pt.y()) * FMax / height())));
      // SetPosition stays silent, so the jump is announced here, even when it lands on the old
      // position.
      Q_EMIT OnChange();
    }
  } else {
    return;
  }
  update();
}

void TQWJPNGSliderVert::mouseDoubleClickEvent(QMouseEvent *e) { mousePressEvent(e); }

void TQWJPNGSliderVert::mouseMoveEvent(QMouseEvent *e)
{
  const QPoint pt = e->position().toPoint();
  if (FTracking) {
    DragStep(pt.y() - FTrackingPoint.y(), FTrack.height() - FThumbNormal.height());
    return;
  }
  const bool was = FHighlighted;
  FHighlighted = FThumbBounds.contains(pt);
  if (FHighlighted != was)
    update();
}


} // namespace tavrin
