#pragma once

// A rating shown as one frame of a picture strip of eleven frames (0 to 10 half stars). While the pointer is
// over it, it shows the rating under the pointer; a click reports that rating to the owner, which reads
// TrackedRating and sets Rating. Left and Right choose the rating from the keyboard, Space and Enter click.

#include "ui/controls/AccessibleControl.h"

#include <QImage>
#include <QWidget>

namespace tavrin {

class TQWJRatingControl : public QWidget, public IAccessibleControl
{
  Q_OBJECT

public:
  explicit TQWJRatingControl(QWidget *owner = nullptr);

  const QImage &RatingPicture() const { return FRatingPicture; }
  // Copies the strip and sizes the control to one frame.
  void SetRatingPicture(const QImage &APicture);
  int Rating() const { return FRating; }
  void SetRating(int v);
  int TrackedRating() const { return FTrackedRating; }
  // The rating under a pointer at x: x over a tenth of the strip's width, halves to even, 0 to 10.
  int RatingAt(int x) const;
  // The frame a paint shows.
  int ShownFrame() const;
  QImage Render() const;

  QAccessible::Role AccessibleRole() const override { return QAccessible::Slider; }
  void AccessibleClick() override { Q_EMIT OnRatingClick(); }

Q_SIGNALS:
  void OnChange();
  void OnRatingClick();
  void OnMouseEnter();
  void OnMouseLeave();

protected:
  void paintEvent(QPaintEvent *) override;
  void mouseMoveEvent(QMouseEvent *) override;
  void mousePressEvent(QMouseEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;
  void enterEvent(QEnterEvent *) override;
  void leaveEvent(QEvent *) override;
  void keyPressEvent(QKeyEvent *) override;
  void focusOutEvent(QFocusEvent *) override;

private:
  QImage FRatingPicture;
  int FRating = 0;
  int FTrackedRating = 0;
  bool FInControl = false;
  bool FKeyTracking = false;
  bool FPressed = false;
};

} // namespace tavrin
