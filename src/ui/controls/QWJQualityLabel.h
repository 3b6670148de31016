#pragma once

// A label whose text is drawn anti-aliased by supersampling (drawn two or four times as large, then averaged
// down) and blended with an opacity against its background. Works in tiles of 256 supersampled pixels a side.

#include <QImage>
#include <QLabel>

namespace tavrin {

enum TQWJLabelQuality { plqNormal, plqResampling2x, plqResampling4x };

class TQWJQualityLabel : public QLabel
{
public:
  explicit TQWJQualityLabel(QWidget *owner = nullptr);

  TQWJLabelQuality Quality() const { return FQuality; }
  void SetQuality(TQWJLabelQuality v);
  int Opacity() const { return FOpacity; }
  // 0 (invisible) to 256 (opaque); values outside are clamped.
  void SetOpacity(int v);

  // Draws the label's text into ACanvas within ARect; with AMeasure only the extent is computed. Returns the
  // rectangle the text took.
  QRect DoDrawText(QImage &ACanvas, const QRect &ARect, int AFlags, bool AMeasure = false) const;
  // The label as painted: its background, then the text.
  QImage Render() const;

protected:
  void paintEvent(QPaintEvent *) override;

private:
  QRect DrawOnce(QImage &ACanvas, const QRect &ARect, int AFlags, const QColor &AColor, bool AMeasure) const;

  TQWJLabelQuality FQuality = plqResampling2x;
  int FOpacity = 256;
};

} // namespace tavrin
