/*
 * Draws label text enlarged on small tiles, averages the result down and mixes it with the
 * background. paintEvent calls Render, which fills the background and hands over to DoDrawText;
 * that settles flags and colours and calls DrawOnce, once for an enabled label and twice for a
 * disabled one. DrawOnce reads the background from the canvas itself, so the canvas must be filled
 * before the text is drawn.
 */
#include "ui/controls/QWJQualityLabel.h"

#include <QPainter>

#include <algorithm>
#include <exception>

namespace tavrin {

namespace qwjqualitylabel {

int FactorOf(TQWJLabelQuality q) { return q == plqResampling4x ? 4 : q == plqResampling2x ? 2 : 1; }

// Averages each f x f block of a premultiplied-free 32-bit picture down to one pixel (truncated mean per
// channel).
QImage AverageDown(const QImage &work, int f, int w, int h)
{
  // work must hold at least w x f by h x f pixels; for edge tiles the rest of it is ignored. With
  // f = 2 and reds of 10, 20, 30 and 41 the sum 101 gives 101 / 4 = 25.
  QImage out(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      int r = 0, g = 0, b = 0;
      for (int j = 0; j < f; ++j) {
        const auto *src = reinterpret_cast<const QRgb *>(work.constScanLine(y * f + j)) + x * f;
        for (int i = 0; i < f; ++i) {
          r += qRed(src[i]);
          g += qGreen(src[i]);
          b += qBlue(src[i]);
        }
      }
      const int n = f * f;
      dst[x] = qRgb(r / n, g / n, b / n);
    }
  }
  return out;
}

// Opacity 256 returns c and 0 returns bg. For c = 200, bg = 100 and opacity 64: 200 + 192 x (-100)
// / 256 = 200 - 75 = 125.
int Blend(int c, int bg, int opacity) { return c + ((256 - opacity) * (bg - c)) / 256; }

} // namespace qwjqualitylabel

TQWJQualityLabel::TQWJQualityLabel(QWidget *owner) : QLabel(owner) {}

void TQWJQualityLabel::SetQuality(TQWJLabelQuality v)
{
  if (v != FQuality) {
    FQuality = v;
    update();
  }
}

void TQWJQualityLabel::SetOpacity(int v)
{
  v = std::clamp(v, 0, 256);
  if (v != FOpacity) {
    FOpacity = v;
    update();
  }
}

QRect TQWJQualityLabel::DrawOnce(QImage &canvas, const QRect &R, int flags, const QColor &colour, bool measure) const
{
  using namespace qwjqualitylabel;
  if (R.left() < 0 || R.top() < 0 || R.right() < 0 || R.bottom() < 0 || FOpacity == 0)
    return {};
  const QString t = text();
  if (measure)
    return QFontMetrics(font()).boundingRect(R, flags, t);
  auto direct = [&] {
    QPainter p(&canvas);
    p.setFont(font());
    p.setPen(colour);
    QRect used;
    p.drawText(R, flags, t, &used);
    return used;
  };
  const int f = FactorOf(FQuality);
  if (f == 1 && FOpacity == 256)
    return direct();
  try {
    const QRect clip = R.intersected(canvas.rect());
    if (clip.isEmpty())
      return {};
    const int tileW = std::min(256 / f, R.width()), tileH = std::min(256 / f, R.height());
    QFont big = font();
    // pixelSize() is -1 for a font set in points, so the scaling has to use whichever unit the
    // font carries.
    if (big.pixelSize() > 0)
      big.setPixelSize(big.pixelSize() * f);
    else
      big.setPointSizeF(big.pointSizeF() * f);
    QRect used;
    QImage work(tileW * f, tileH * f, QImage::Format_RGB32);
    for (int ty = clip.top(); ty <= clip.bottom(); ty += tileH) {
      for (int tx = clip.left(); tx <= clip.right(); tx += tileW) {
        const int w = std::min(tileW, clip.right() + 1 - tx), h = std::min(tileH, clip.bottom() + 1 - ty);
        const QImage background = canvas.copy(tx, ty, w, h).convertToFormat(QImage::Format_RGB32);
        // The background stretched f times under the text.
        work.fill(Qt::black);
        {
          QPainter wp(&work);
          wp.drawImage(QRect(0, 0, w * f, h * f), background);
          wp.setFont(big);
          wp.setPen(colour);
          // The full label rectangle in this tile's enlarged coordinates, so that each tile lays
          // the text out alike and shows its own part. With f = 2, R.left() = 0 and tx = 128 it
          // begins at -256.
          const QRect scaled(R.left() * f - tx * f, R.top() * f - ty * f, R.width() * f, R.height() * f);
          QRect drawn;
          wp.drawText(scaled, flags, t, &drawn);
          // The extent covers the whole text even where the tile cuts it off, so one tile's is
          // enough. Sizes round up: with f = 4 a width of 101 becomes 104 / 4 = 26.
          if (used.isNull()) {
            drawn.translate(tx * f, ty * f);
            used = QRect(drawn.left() / f, drawn.top() / f, (drawn.width() + f - 1) / f, (drawn.height() + f - 1) / f);
          }
        }
        QImage small = AverageDown(work, f, w, h);
        for (int y = 0; y < h; ++y) {
          auto *px = reinterpret_cast<QRgb *>(small.scanLine(y));
          const auto *bg = reinterpret_cast<const QRgb *>(background.constScanLine(y));
          for (int x = 0; x < w; ++x)
            px[x] = qRgb(Blend(qRed(px[x]), qRed(bg[x]), FOpacity), Blend(qGreen(px[x]), qGreen(bg[x]), FOpacity),
                         Blend(qBlue(px[x]), qBlue(bg[x]), FOpacity));
        }
        QPainter cp(&canvas);
        // small already contains the background, so it replaces the canvas pixels.
        cp.setCompositionMode(QPainter::CompositionMode_Source);
        cp.drawImage(tx, ty, small);
      }
    }
    return used;
  } catch (const std::exception &) {
    return direct();
  }
}

QRect TQWJQualityLabel::DoDrawText(QImage &canvas, const QRect &R, int AFlags, bool measure) const
{
  int flags = AFlags | Qt::TextSingleLine;
  if (textFormat() == Qt::PlainText || !text().contains(QLatin1Char('&')))
    flags &= ~Qt::TextShowMnemonic;
  // The added space gives an empty label the height of a text line.
  if (measure && (text().isEmpty() || text() == QStringLiteral("&")))
    return QFontMetrics(font()).boundingRect(R, flags, text() + QLatin1Char(' '));
  if (!isEnabled()) {
    // The light copy goes first, one pixel down and to the right, so that the dark text lies over
    // it and looks engraved.
    DrawOnce(canvas, R.translated(1, 1), flags, palette().color(QPalette::Light), measure);
    return DrawOnce(canvas, R, flags, palette().color(QPalette::Dark), measure);
  }
  return DrawOnce(canvas, R, flags, palette().color(QPalette::WindowText), measure);
}

QImage TQWJQualityLabel::Render() const
{
  QImage img(size(), QImage::Format_RGB32);
  const QWidget *bgOwner = autoFillBackground() || parentWidget() == nullptr ? this : parentWidget();
  img.fill(bgOwner->palette().color(QPalette::Window));
  DoDrawText(img, contentsRect(), int(alignment()));
  return img;
}

void TQWJQualityLabel::paintEvent(QPaintEvent *)
{
  const QImage img = Render();
  QPainter p(this);
  p.drawImage(0, 0, img);
}

} // namespace tavrin
