/*
 * Shows a rating of 0 to 10 as one frame of a picture and lets the pointer or the arrow keys
 * preview another. The preview lives in FTrackedRating; the event handlers leave FRating alone, so
 * a click merely emits OnRatingClick and storing the choice through SetRating is left to the
 * receiver.
 */
#include "ui/controls/QWJRatingControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tavrin {

TQWJRatingControl::TQWJRatingControl(QWidget *owner) : QWidget(owner)
{
  IAccessibleControl::Register(this);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

void TQWJRatingControl::SetRatingPicture(const QImage &APicture)
{
  FRatingPicture = APicture;
  // Eleven frames stand one above the other, rating 0 at the top: a picture of 80 x 176 makes the
  // control 80 x 16. A null picture leaves the size as it was.
  if (!APicture.isNull())
    resize(APicture.width(), APicture.height() / 11);
  update();
}

void TQWJRatingControl::SetRating(int v)
{
  FRating = std::clamp(v, 0, 10);
  update();
}

int TQWJRatingControl::RatingAt(int x) const
{
  // With a width of 80 a step is 8: x = 30 gives 3.75 and rating 4, x = 20 gives 2.5 and rating 2.
  // Without a picture the step is 0 and must not be divided by.
  const double step = FRatingPicture.width() / 10.0;
  if (step <= 0)
    return 0;
  // The default rounding mode takes halves to the even neighbour.
  return std::clamp(int(std::nearbyint(x / step)), 0, 10);
}

int TQWJRatingControl::ShownFrame() const
{
  if (!isEnabled())
    return 0;
  return FInControl || FKeyTracking ? FTrackedRating : FRating;
}

QImage TQWJRatingControl::Render() const
{
  QImage img(size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(palette().color(QPalette::Window));
  QPainter p(&img);
  const int h = height();
  p.drawImage(QPoint(0, 0), FRatingPicture, QRect(0, ShownFrame() * h, width(), h));
  if (hasFocus())
    IAccessibleControl::DrawFocusFrame(p, this, rect().adjusted(0, 0, -1, -1));
  return img;
}

void TQWJRatingControl::paintEvent(QPaintEvent *)
{
  const QImage img = Render();
  QPainter p(this);
  p.drawImage(0, 0, img);
}

void TQWJRatingControl::mouseMoveEvent(QMouseEvent *e)
{
  if (!isEnabled())
    return;
  FInControl = true;
  FTrackedRating = RatingAt(int(e->position().x()));
  update();
  Q_EMIT OnChange();
}

void TQWJRatingControl::mousePressEvent(QMouseEvent *e) { FPressed = e->button() == Qt::LeftButton; }

void TQWJRatingControl::mouseReleaseEvent(QMouseEvent *e)
{
  // A click needs the left button both pressed and released, with the release inside; dragging off
  // cancels it.
  const bool click = FPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  FPressed = false;
  if (click)
    Q_EMIT OnRatingClick();
}

void TQWJRatingControl::enterEvent(QEnterEvent *)
{
  FInControl = true;
  update();
  Q_EMIT OnMouseEnter();
}

void TQWJRatingControl::leaveEvent(QEvent *)
{
  FInControl = false;
  update();
  Q_EMIT OnMouseLeave();
}

void TQWJRatingControl::keyPressEvent(QKeyEvent *e)
{
  if (!isEnabled())
    return QWidget::keyPressEvent(e);
  if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
    const int from = FKeyTracking || FInControl ? FTrackedRating : FRating;
    FTrackedRating = std::clamp(from + (e->key() == Qt::Key_Right ? 1 : -1), 0, 10);
    FKeyTracking = true;
    update();
    Q_EMIT OnChange();
  } else if (IAccessibleControl::IsClickKey(e)) {
    // With no preview active FTrackedRating may hold an old value, so the click is made to stand
    // for the stored rating.
    if (!FKeyTracking && !FInControl)
      FTrackedRating = FRating;
    Q_EMIT OnRatingClick();
  } else {
    QWidget::keyPressEvent(e);
  }
}

void TQWJRatingControl::focusOutEvent(QFocusEvent *e)
{
  // Without focus the display returns to FRating, unless the pointer is still inside.
  FKeyTracking = false;
  update();
  QWidget::focusOutEvent(e);
}

} // namespace tavrin
