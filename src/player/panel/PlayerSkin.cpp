/*
 * Draws the panel's pictures with QPainter from fixed colours and simple shapes and returns each
 * as a new image, so calls share no state beyond the constant ink colour. Images are premultiplied
 * ARGB and are filled before painting, because a new QImage holds undefined pixels. In the button
 * and rating strips frame n starts at n times the frame height, and whoever cuts them up depends
 * on that order. ButtonStrip works out each frame's state and face, then hands the glyph to
 * DrawGlyph.
 */
#include "player/panel/PlayerSkin.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace tavrin::PlayerSkin {

namespace {

const QColor kInk(2, 48, 61);

// Shapes are placed by fractions of ARect, so they scale with the button. The pen, brush and font
// set here stay on the painter; ButtonStrip sets its pen and brush again for each frame.
void DrawGlyph(QPainter &APainter, TPlayerGlyph AGlyph, const QRectF &ARect, const QColor &AColor)
{
  APainter.setPen(QPen(AColor, 1.6));
  APainter.setBrush(AColor);
  const qreal l = ARect.left(), t = ARect.top(), w = ARect.width(), h = ARect.height();
  // x0 is the left edge and x1 the right one in both directions; the flag only picks the side of
  // the tip.
  auto tri = [&](qreal x0, qreal x1, bool right) {
    QPolygonF p;
    if (right)
      p << QPointF(x0, t) << QPointF(x1, t + h / 2) << QPointF(x0, t + h);
    else
      p << QPointF(x1, t) << QPointF(x0, t + h / 2) << QPointF(x1, t + h);
    APainter.drawPolygon(p);
  };
  switch (AGlyph) {
  case TPlayerGlyph::Previous:
    APainter.drawRect(QRectF(l, t, w * 0.15, h));
    tri(l + w * 0.2, l + w, false);
    break;
  case TPlayerGlyph::Play: tri(l + w * 0.15, l + w * 0.95, true); break;
  case TPlayerGlyph::Pause:
    APainter.drawRect(QRectF(l + w * 0.15, t, w * 0.25, h));
    APainter.drawRect(QRectF(l + w * 0.6, t, w * 0.25, h));
    break;
  case TPlayerGlyph::Stop: APainter.drawRect(QRectF(l + w * 0.1, t + h * 0.1, w * 0.8, h * 0.8)); break;
  case TPlayerGlyph::Next:
    tri(l, l + w * 0.8, true);
    APainter.drawRect(QRectF(l + w * 0.85, t, w * 0.15, h));
    break;
  case TPlayerGlyph::Mute: {
    QPolygonF p;
    p << QPointF(l, t + h * 0.35) << QPointF(l + w * 0.3, t + h * 0.35) << QPointF(l + w * 0.6, t)
      << QPointF(l + w * 0.6, t + h) << QPointF(l + w * 0.3, t + h * 0.65) << QPointF(l, t + h * 0.65);
    APainter.drawPolygon(p);
    APainter.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock: from -60
    // over 120 degrees gives a sound wave bulging to the right.
    APainter.drawArc(QRectF(l + w * 0.45, t + h * 0.2, w * 0.4, h * 0.6), -60 * 16, 120 * 16);
    break;
  }
  default: {
    // The toggles: a letter each.
    static const char *const letters[] = {"", "", "", "", "", "", "A", "L", "V", "EQ", "X", "R", "\xc3\x97", "I", "O",
                                          "\xe2\x96\xbe"};
    QFont f = APainter.font();
    f.setBold(true);
    f.setPixelSize(int(h));
    APainter.setFont(f);
    // The enum value is the index, so the table must follow the order of TPlayerGlyph: AutoEnqueue
    // is 6 and takes "A", Equalizer is 9 and takes "EQ". The first six entries are empty because
    // those glyphs have cases above. A new enumerator needs an entry here or its own case.
    APainter.drawText(ARect, Qt::AlignCenter, QString::fromUtf8(letters[int(AGlyph)]));
    break;
  }
  }
}

} // namespace

QImage ButtonStrip(TPlayerGlyph AGlyph, int ASize, bool ATwoState)
{
  const int frames = ATwoState ? 8 : 4;
  QImage strip(ASize, ASize * frames, QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < frames; ++i) {
    const int kind = i % 4; // 0 disabled, 1 normal, 2 hot, 3 pressed
    // The second group of four repeats the states for the checked button: i = 6 gives kind 2 and
    // checked, the hot checked frame.
    const bool checked = i >= 4;
    // One pixel stays free on each side, so that the outline does not run into the neighbouring
    // frame.
    const QRectF cell(1, i * ASize + 1, ASize - 2, ASize - 2);
    QLinearGradient g(cell.topLeft(), cell.bottomLeft());
    // Disabled has the same face as normal; its grey glyph tells them apart.
    const QColor top = kind == 2 ? QColor(236, 248, 252) : kind == 3 ? QColor(150, 200, 215) : QColor(214, 234, 240);
    const QColor bottom = kind == 3 ? QColor(200, 230, 238) : QColor(160, 205, 220);
    g.setColorAt(0, checked ? top.darker(115) : top);
    g.setColorAt(1, checked ? bottom.darker(125) : bottom);
    p.setPen(QPen(QColor(90, 130, 145), 1));
    p.setBrush(g);
    p.drawEllipse(cell);
    // The margin is taken from both sides, leaving the glyph 0.4 * ASize - 2 pixels: 6 for a size
    // of 20, and nothing at 5.
    const qreal m = ASize * 0.3;
    // The play button is checked while nothing plays (it offers Play) and shows Pause while playing.
    const bool playButton = AGlyph == TPlayerGlyph::Play && ATwoState;
    const TPlayerGlyph glyph = playButton && !checked ? TPlayerGlyph::Pause : AGlyph;
    // Grey for disabled wins over checked. A checked button gets a red glyph, except play, for
    // which checked is just the stopped state.
    DrawGlyph(p, glyph, cell.adjusted(m, m, -m, -m),
              kind == 0 ? QColor(150, 160, 165) : checked && !playButton ? QColor(200, 60, 20) : kInk);
  }
  return strip;
}

QImage SliderTrack(int AWidth, int AHeight)
{
  QImage track(AWidth, AHeight, QImage::Format_ARGB32_Premultiplied);
  track.fill(Qt::transparent);
  QPainter p(&track);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(90, 130, 145));
  p.setBrush(QColor(230, 240, 244));
  // The groove is 6 pixels high whatever the image height, centred: for a height of 20 it runs
  // from 7 to 13.
  p.drawRoundedRect(QRectF(0.5, AHeight / 2.0 - 3, AWidth - 1, 6), 3, 3);
  return track;
}

QImage SliderOverlay(int AWidth, int AHeight)
{
  QImage overlay(AWidth, AHeight, QImage::Format_ARGB32_Premultiplied);
  overlay.fill(Qt::transparent);
  QPainter p(&overlay);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 130, 160));
  // Two pixels lower than the track and inset by one, so that with equal sizes the track's outline
  // stays visible around it.
  p.drawRoundedRect(QRectF(1, AHeight / 2.0 - 2, AWidth - 2, 4), 2, 2);
  return overlay;
}

QImage SliderThumb(int AHeight, bool AHighlighted)
{
  QImage thumb(AHeight, AHeight, QImage::Format_ARGB32_Premultiplied);
  thumb.fill(Qt::transparent);
  QPainter p(&thumb);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(60, 100, 115));
  p.setBrush(AHighlighted ? QColor(255, 255, 255) : QColor(220, 236, 242));
  p.drawEllipse(QRectF(2, 2, AHeight - 4, AHeight - 4));
  return thumb;
}

QImage RatingStrip()
{
  const int w = 80, h = 16;
  QImage strip(w, h * 11, QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  // Ten corners 36 degrees apart, starting at the top (y grows downwards), alternate between the
  // full radius and 0.45 of it.
  auto star = [](qreal cx, qreal cy, qreal r) {
    QPolygonF s;
    for (int i = 0; i < 10; ++i) {
      const qreal a = -M_PI / 2 + i * M_PI / 5;
      const qreal rr = i % 2 ? r * 0.45 : r;
      s << QPointF(cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    return s;
  };
  for (int frame = 0; frame <= 10; ++frame)
    for (int i = 0; i < 5; ++i) {
      const QPolygonF s = star(8 + i * 16, frame * h + 8, 7);
      p.setPen(QColor(90, 110, 120));
      p.setBrush(QColor(230, 236, 240));
      p.drawPolygon(s);
      // What is left for star i after the stars before it: frame 5 gives 5, 3, 1, -1, -3, so two
      // full stars, a half one and two empty.
      const int halves = frame - 2 * i;
      if (halves <= 0)
        continue;
      // The gold star is painted over the pale one, clipped to its left 8 pixels for a half.
      // Without the restore the clip would also cut off the next stars.
      p.save();
      p.setClipRect(QRectF(i * 16, frame * h, halves >= 2 ? 16 : 8, h));
      p.setBrush(QColor(250, 190, 30));
      p.drawPolygon(s);
      p.restore();
    }
  return strip;
}

QImage SubtracksIcon()
{
  QImage icon(12, 12, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(2, 48, 61));
  // Three lines of a list.
  for (int y : {2, 5, 8}) {
    // A 2-pixel bullet, a 1-pixel gap and a 9-pixel line fill the width of 12; without
    // antialiasing the edges stay sharp.
    p.drawRect(0, y, 2, 2);
    p.drawRect(3, y, 9, 2);
  }
  return icon;
}

QImage DefaultThumbnail()
{
  QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(214, 218, 224));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(110, 116, 126));
  p.setBrush(QColor(236, 238, 242));
  p.drawEllipse(QRectF(6, 6, 36, 36));
  p.setBrush(QColor(160, 166, 176));
  // Both circles are centred on 24, 24, which makes a disc with a hole.
  p.drawEllipse(QRectF(19, 19, 10, 10));
  return image;
}

QImage EqualizerBack(QSize ASize)
{
  QImage back(ASize, QImage::Format_ARGB32_Premultiplied);
  back.fill(Qt::transparent);
  QPainter p(&back);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, ASize.height());
  g.setColorAt(0, QColor(232, 244, 248));
  g.setColorAt(1, QColor(168, 208, 222));
  p.setPen(QPen(QColor(60, 100, 115), 1.5));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(1, 1, ASize.width() - 2, ASize.height() - 2), 10, 10);
  // The caption bar.
  p.setPen(Qt::NoPen);
  // An alpha of 40 only tints the bar, so the gradient shows through.
  p.setBrush(QColor(2, 48, 61, 40));
  p.drawRoundedRect(QRectF(4, 4, ASize.width() - 8, 28), 7, 7);
  return back;
}

QImage EqualizerTrack()
{
  QImage track(7, 218, QImage::Format_ARGB32_Premultiplied);
  track.fill(Qt::transparent);
  QPainter p(&track);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(90, 130, 145));
  p.setBrush(QColor(236, 244, 247));
  p.drawRoundedRect(QRectF(0.5, 0.5, 6, 217), 3, 3);
  // The middle, 0 dB.
  p.setPen(QColor(90, 130, 145));
  // 109 is half the height of 218; the mark must move if the height changes.
  p.drawLine(QPointF(1, 109), QPointF(6, 109));
  return track;
}

QImage EqualizerThumb(bool AHighlighted, bool APreamp)
{
  QImage thumb(9, 14, QImage::Format_ARGB32_Premultiplied);
  thumb.fill(Qt::transparent);
  QPainter p(&thumb);
  p.setRenderHint(QPainter::Antialiasing);
  // Outline and highlight are derived from this one colour, so the preamp differs from the bands
  // here alone.
  const QColor base = APreamp ? QColor(250, 190, 30) : QColor(40, 130, 160);
  p.setPen(base.darker(150));
  p.setBrush(AHighlighted ? base.lighter(140) : base);
  p.drawRoundedRect(QRectF(0.5, 0.5, 8, 13), 3, 3);
  return thumb;
}

QImage EqualizerOverlay(bool APreamp)
{
  // The same size as EqualizerTrack, so both line up at one origin; the alpha of 120 lets the
  // groove show through.
  QImage overlay(7, 218, QImage::Format_ARGB32_Premultiplied);
  overlay.fill(Qt::transparent);
  QPainter p(&overlay);
  p.setPen(Qt::NoPen);
  p.setBrush(APreamp ? QColor(250, 190, 30, 120) : QColor(40, 130, 160, 120));
  p.drawRoundedRect(QRectF(1.5, 1, 4, 216), 2, 2);
  return overlay;
}

} // namespace tavrin::PlayerSkin
