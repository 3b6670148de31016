#pragma once

// The vertical picture slider of the equalizer: Minimum at the top. Shares the horizontal slider's pictures,
// limits and events (QWJPNGSlider.h).

#include "ui/controls/QWJPNGSlider.h"

namespace tavrin {

class TQWJPNGSliderVert : public TQWJPNGSliderBase
{
  Q_OBJECT

public:
  explicit TQWJPNGSliderVert(QWidget *owner = nullptr);

  // (track height - thumb height) x (Position - Minimum) / (Maximum - Minimum); 0 when either difference is
  // not positive.
  int ThumbTop() const;

protected:
  void Compose(QPainter &APainter) override;
  void UpdateThumbBounds() override;
  void mousePressEvent(QMouseEvent *) override;
  void mouseMoveEvent(QMouseEvent *) override;
  void mouseDoubleClickEvent(QMouseEvent *) override;
};

} // namespace tavrin
