/*
 * Draws the moving train from seven pictures that BuildSegments prepares and Render copies into
 * place. BuildSegments derives segment size and number of positions from the widget's size; Tick
 * moves FStep on and asks for a repaint; paintEvent shows what Render returns. FBuiltFor and
 * FBuiltThemed record what the pictures were built for, so Render rebuilds them after a change of
 * size or look, and the bar colour and gradient setters force the same by clearing FBuiltFor.
 */
#include "ui/controls/MarqueeBar.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// Rows are indexed by TMarqueeGradientStyle, so they must keep the order of its enumerators.
// Columns are the segments from the leading one back; each value is added to all three channels.
constexpr int kGradient[3][7] = {{0, 0, 0, 0, 0, 0, 0}, {0, 16, 32, 48, 64, 80, 96}, {96, 64, 32, 0, 32, 64, 96}};

TColor Lighten(TColor c, int n)
{
  return RGBColor(std::min(GetRValue(c) + n, 255), std::min(GetGValue(c) + n, 255), std::min(GetBValue(c) + n, 255));
}
TColor Darken(TColor c, int n)
{
  return RGBColor(std::max(GetRValue(c) - n, 0), std::max(GetGValue(c) - n, 0), std::max(GetBValue(c) - n, 0));
}

// Gradient fill of at most 255 bands (at least 2); the remainder rows at the bottom take the end colour.
void GradientFill(QPainter &p, const QRect &r, TColor from, TColor to)
{
  const int h = r.height();
  if (h <= 0)
    return;
  // At least two bands keep the divisor bands - 1 above zero. With 300 rows there are 255 bands of
  // one row, and the 45 rows left over are filled below.
  const int bands = std::clamp(h, 2, 255);
  const int bandHeight = std::max(1, h / bands);
  int y = r.top();
  for (int k = 0; k < bands && y <= r.bottom(); ++k, y += bandHeight) {
    const TColor c = RGBColor(GetRValue(from) + (GetRValue(to) - GetRValue(from)) * k / (bands - 1),
                              GetGValue(from) + (GetGValue(to) - GetGValue(from)) * k / (bands - 1),
                              GetBValue(from) + (GetBValue(to) - GetBValue(from)) * k / (bands - 1));
    p.fillRect(QRect(r.left(), y, r.width(), bandHeight), ToQColor(c));
  }
  if (y <= r.bottom())
    p.fillRect(QRect(r.left(), y, r.width(), r.bottom() - y + 1), ToQColor(to));
}

} // namespace

TMarqueeBar::TMarqueeBar(QWidget *owner) : QWidget(owner)
{
  const QPalette pal = QApplication::palette();
  FBackColor = FromQColor(pal.color(QPalette::Button));
  FBarColor = FromQColor(pal.color(QPalette::Highlight));
  FBorderColor = FromQColor(pal.color(QPalette::Mid));
  setAttribute(Qt::WA_OpaquePaintEvent);
  FTimer.setInterval(FAnimationSpeed);
  QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Tick(); });
  // A hidden widget gets its resize event only when it is shown, so the segments are built
  // explicitly here.
  resize(145, 17);
  BuildSegments();
}

void TMarqueeBar::SetActive(bool v)
{
  if (v) {
    FTimer.start();
  } else {
    FTimer.stop();
    // At step 0 Render draws no segment, so a stopped bar is empty.
    FStep = 0;
    update();
  }
}

void TMarqueeBar::SetAnimationSpeed(int v)
{
  FAnimationSpeed = std::abs(v);
  FTimer.setInterval(FAnimationSpeed);
}

void TMarqueeBar::SetBarColor(TColor c)
{
  FBarColor = c;
  // An invalid size equals no widget size, so the next Render rebuilds the segments.
  FBuiltFor = QSize();
  update();
}

void TMarqueeBar::SetGradientStyle(TMarqueeGradientStyle s)
{
  FGradientStyle = s;
  FBuiltFor = QSize();
  update();
}

void TMarqueeBar::Tick()
{
  ++FStep;
  // The train needs seven steps more than the bar has positions to run out on the right. With 17
  // positions FStep goes from 0 to 24, and both ends of that range show an empty bar.
  if (FStep > FSteps + 7)
    FStep = 0;
  update();
}

TColor TMarqueeBar::AdjustedBarColor(TColor c)
{
  const QColor q = ToQColor(c);
  static const TColor pure[] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF};
  // HSL with hue on 0..254 and the others on 0..255, as the look was designed in.
  const int lum = q.lightness();
  // Fully saturated colours keep their hue but get a fixed softer saturation and lightness.
  if (std::find(std::begin(pure), std::end(pure), c & 0xFFFFFF) != std::end(pure)) {
    QColor soft;
    soft.setHsl(q.hslHue(), 90, 140);
    return FromQColor(soft);
  }
  // Darkening leaves room for the gradient: white becomes 191 per channel, 64 levels below the
  // clamp in Lighten.
  if (lum > 200)
    return Darken(c, 64);
  if (lum <= 64)
    return Lighten(c, 32);
  return c;
}

QColor TMarqueeBar::SegmentColor(int i) const
{
  return i >= 0 && i < 7 && !FSegments[i].isNull() ? FSegments[i].pixelColor(0, 0) : QColor();
}

void TMarqueeBar::BuildSegments()
{
  const bool themed = TQWJGraphicHelper::ThemesEnabled();
  const int w = width(), h = height();
  const TColor base = themed ? AdjustedBarColor(FBarColor) : FBarColor;
  // A themed bar 17 high gets segments of 6 by 11, a classic one 8 by 13.
  FSegmentSize = themed ? QSize((h - 4) / 2, h - 6) : QSize((h - 1) / 2, h - 4);
  for (int i = 0; i < 7; ++i) {
    const TColor c = Lighten(base, kGradient[FGradientStyle][i]);
    QImage img(std::max(FSegmentSize.width(), 1), std::max(FSegmentSize.height(), 1), QImage::Format_RGB32);
    QPainter p(&img);
    if (themed) {
      const int sh = FSegmentSize.height();
      // The three fills together cover the height: for 11 rows they take 6, 2 and 3.
      const int half = sh / 2 + 1;
      GradientFill(p, QRect(0, 0, img.width(), half), c, Lighten(c, 48));
      GradientFill(p, QRect(0, half, img.width(), 2), Lighten(c, 40), Darken(c, 8));
      GradientFill(p, QRect(0, half + 2, img.width(), sh - half - 2), Darken(c, 8), Lighten(c, 16));
    } else {
      img.fill(ToQColor(c));
    }
    FSegments[i] = img;
  }
  // Each position is a segment plus a gap of 2. A themed bar of 145 by 17 has 141 / 8 = 17
  // positions and is narrowed to 17 * 8 + 4 = 140. The test guards the division, since a height of
  // 0 makes the themed slot 0 wide.
  FSteps = FSegmentSize.width() + 2 > 0 ? (w - 4) / (FSegmentSize.width() + 2) : 0;
  const int fitted = (FSegmentSize.width() + 2) * FSteps + 4;
  FBuiltThemed = themed;
  if (fitted != w && !FAdjustingWidth) {
    // A visible widget gets its resize event inside resize, and the flag keeps that from starting
    // a nested build.
    FAdjustingWidth = true;
    resize(fitted, h);
    FAdjustingWidth = false;
  }
  FBuiltFor = size();
}

void TMarqueeBar::resizeEvent(QResizeEvent *e)
{
  QWidget::resizeEvent(e);
  if (!FAdjustingWidth)
    BuildSegments();
}

QImage TMarqueeBar::Render()
{
  const bool themed = TQWJGraphicHelper::ThemesEnabled();
  if (FBuiltFor != size() || FBuiltThemed != themed)
    BuildSegments();
  // Read after the rebuild, which may have changed the width.
  const int W = width(), H = height();
  FBuffer = QImage(std::max(W, 1), std::max(H, 1), QImage::Format_RGB32);
  QPainter p(&FBuffer);
  TColor back = FBackColor, border = FBorderColor;
  if (FParented && parentWidget()) {
    back = FromQColor(parentWidget()->palette().color(QPalette::Window));
    border = Darken(back, 64);
  }
  if (themed && DefaultStyled) {
    back = 0xFFFFFF;
    border = Darken(0xFFFFFF, 160);
  }
  if (!themed) {
    p.fillRect(0, 0, W, H, ToQColor(back));
    if (FBorderStyle == bsFlat || FParented) {
      p.setPen(ToQColor(border));
      p.drawRect(0, 0, W - 1, H - 1);
    } else if (FBorderStyle == bs3D) {
      p.setPen(ToQColor(Lighten(back, 64)));
      p.drawRect(0, 0, W - 1, H - 1);
      p.setPen(ToQColor(Darken(back, 64)));
      p.drawLine(0, H - 1, 0, 0);
      p.drawLine(0, 0, W - 1, 0);
    }
  } else {
    p.fillRect(0, 0, W, H, ToQColor(back));
    if (FBorderStyle != bsNone) {
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(ToQColor(border));
      p.setBrush(ToQColor(back));
      p.drawRoundedRect(QRect(0, 0, W - 1, H - 1), 3, 2);
      if (FBorderStyle == bs3D || DefaultStyled) {
        p.setPen(ToQColor(Darken(back, 64)));
        p.drawLine(W - 1, 1, 1, 1);
        p.drawLine(1, 2, 1, H - 1);
      }
    }
  }
  // The leading segment is at FStep - 1 and the others follow to its left. At step 3 positions 2,
  // 1 and 0 are drawn and the loop ends; at step 20 of 17 positions the first three are already
  // past the end and the other four take 16 down to 13.
  for (int i = 1; i <= 7; ++i) {
    const int pos = FStep - i;
    if (pos < 0)
      break;
    if (pos < FSteps) {
      const int x = pos * (FSegmentSize.width() + 2) + (themed ? 3 : 2);
      p.drawImage(x, themed ? 3 : 2, FSegments[i - 1]);
    }
  }
  return FBuffer;
}

void TMarqueeBar::paintEvent(QPaintEvent *)
{
  if (!isVisible())
    return;
  const QImage img = Render();
  QPainter p(this);
  p.drawImage(0, 0, img);
}

} // namespace tavrin
