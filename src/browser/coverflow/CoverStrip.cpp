/*
 * Draws a cover image onto a four-cornered strip, cut along the diagonal from AB to AC into two
 * triangles that each have their own affine map. PaintCoverStrip does it with QPainter for corners
 * in any position; RasterCoverStrip writes the pixels itself, column by column, for strips with
 * upright sides. The corners run top left, top right, bottom left, bottom right in both.
 * RasterCoverStrip returns false before touching the target when it cannot handle the input, so a
 * caller can still use PaintCoverStrip.
 */
#include "browser/coverflow/CoverStrip.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// The affine map taking the triangle AFrom onto ATo.
QTransform CoverTriangleMap(const QPointF (&AFrom)[3], const QPointF (&ATo)[3])
{
  const double s00 = AFrom[1].x() - AFrom[0].x(), s01 = AFrom[2].x() - AFrom[0].x();
  const double s10 = AFrom[1].y() - AFrom[0].y(), s11 = AFrom[2].y() - AFrom[0].y();
  const double d00 = ATo[1].x() - ATo[0].x(), d01 = ATo[2].x() - ATo[0].x();
  const double d10 = ATo[1].y() - ATo[0].y(), d11 = ATo[2].y() - ATo[0].y();
  const double det = s00 * s11 - s01 * s10;
  // The determinant is twice the triangle's signed area; a flat triangle has no inverse and gets
  // the identity.
  if (std::abs(det) < 1e-12)
    return QTransform();
  // A = D * S^-1
  const double i00 = s11 / det, i01 = -s01 / det, i10 = -s10 / det, i11 = s00 / det;
  const double a00 = d00 * i00 + d01 * i10, a01 = d00 * i01 + d01 * i11;
  const double a10 = d10 * i00 + d11 * i10, a11 = d10 * i01 + d11 * i11;
  const double tx = ATo[0].x() - (a00 * AFrom[0].x() + a01 * AFrom[0].y());
  const double ty = ATo[0].y() - (a10 * AFrom[0].x() + a11 * AFrom[0].y());
  // QTransform takes its matrix by rows of m11, m12, m21, m22, so a10 comes before a01. Mapping
  // (0,0), (100,0), (0,100) onto (10,20), (60,20), (10,120) gives a00 = 0.5, a11 = 1 and the
  // offset 10, 20.
  return QTransform(a00, a10, a01, a11, tx, ty);
}

// One triangle: the image's corners AUV (in pixels) drawn onto the points AXY, as a polygon filled with the
// image under the affine map (a textured fill: no clipping needed).
void PaintCoverTriangle(QPainter &APainter, const QImage &AImage, const QPointF (&AUV)[3], const QPointF (&AXY)[3])
{
  QBrush brush(AImage);
  brush.setTransform(CoverTriangleMap(AUV, AXY));
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(brush);
  APainter.drawPolygon(QPolygonF({AXY[0], AXY[1], AXY[2]}));
}

bool StripFormat(QImage::Format AFormat)
{
  // Both hold one quint32 per pixel that the blend can use as it is; plain ARGB32 is not
  // premultiplied and would blend wrongly.
  return AFormat == QImage::Format_RGB32 || AFormat == QImage::Format_ARGB32_Premultiplied;
}

// Premultiplied pixel arithmetic: AX times AA / 255 per channel, and the blend of AX and AY at AF / 256.
inline quint32 StripByteMul(quint32 AX, quint32 AA)
{
  // Two channels are handled at once, 16 bits apart; 255 * 255 plus the rounding terms still fits
  // 16 bits, so none spills over. Example: 200 times 128 gives 100.
  quint32 t = (AX & 0xff00ffu) * AA;
  t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
  quint32 x = ((AX >> 8) & 0xff00ffu) * AA;
  x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
  return x | t;
}

inline quint32 StripLerp(quint32 AX, quint32 AY, quint32 AF)
{
  // AF runs from 0 to 256 inclusive, and 256 gives exactly AY. Example: 100 and 200 at 64 give
  // (100 * 192 + 200 * 64) / 256 = 125.
  const quint32 g = 256 - AF;
  const quint32 rb = (((AX & 0xff00ffu) * g + (AY & 0xff00ffu) * AF) >> 8) & 0xff00ffu;
  const quint32 ag = (((AX >> 8) & 0xff00ffu) * g + ((AY >> 8) & 0xff00ffu) * AF) & 0xff00ff00u;
  return rb | ag;
}

inline void StripPut(quint32 &ADst, quint32 ASrc)
{
  const quint32 a = ASrc >> 24;
  if (a == 255 || ADst == 0)
    ADst = ASrc;
  else if (ASrc != 0)
    ADst = ASrc + StripByteMul(ADst, 255 - a);
}

} // namespace

void PaintCoverStrip(QPainter &APainter, const QImage &ATexture, const QPointF &AA, const QPointF &AB,
                     const QPointF &AC, const QPointF &AD)
{
  const double w = ATexture.width(), h = ATexture.height();
  PaintCoverTriangle(APainter, ATexture, {QPointF(0, 0), QPointF(w, 0), QPointF(0, h)}, {AA, AB, AC});
  PaintCoverTriangle(APainter, ATexture, {QPointF(0, h), QPointF(w, 0), QPointF(w, h)}, {AC, AB, AD});
}

bool RasterCoverStrip(QImage &ATarget, const QImage &ATexture, const QPointF &AA, const QPointF &AB,
                      const QPointF &AC, const QPointF &AD, bool ASmooth)
{
  if (ATarget.format() != QImage::Format_ARGB32_Premultiplied || !StripFormat(ATexture.format()) ||
      ATexture.isNull())
    return false;
  const double xl = AA.x(), xr = AB.x();
  // With upright sides the texture column depends on x alone, so one u serves a whole target
  // column. Mirrored and zero-width strips are refused too.
  if (std::abs(AC.x() - xl) > 1e-3 || std::abs(AD.x() - xr) > 1e-3 || xr - xl < 1e-6)
    return false;
  const int tw = ATarget.width(), th = ATarget.height();
  const int sw = ATexture.width(), sh = ATexture.height();
  const double dx = xr - xl, ya = AA.y(), yb = AB.y(), yc = AC.y(), yd = AD.y();
  // The texture rows per target row of each triangle: the first runs from the top edge (v = 0 on it) to the
  // diagonal b-c, the second from there to the bottom edge (v = sh on it).
  const double left = yc - ya, right = yd - yb;
  const double dv1 = left > 1e-9 ? sh / left : 0.0, dv2 = right > 1e-9 ? sh / right : 0.0;
  const uchar *src = ATexture.constBits();
  const qsizetype srcStride = ATexture.bytesPerLine();
  uchar *dst = ATarget.bits();
  const qsizetype dstStride = ATarget.bytesPerLine();
  const auto texel = [&](int AX, int AY) { return reinterpret_cast<const quint32 *>(src + AY * srcStride)[AX]; };
  // A column belongs to the strip when its centre does: from 10.3 to 12.6 that is 10, 11 and 12.
  // Strips sharing an edge neither overlap nor leave a gap.
  const int first = std::max(0, int(std::ceil(xl - 0.5))), end = std::min(tw, int(std::ceil(xr - 0.5)));
  for (int px = first; px < end; ++px) {
    const double s = (px + 0.5 - xl) / dx;
    const double top = ya + s * (yb - ya), diag = yc + s * (yb - yc), bottom = yc + s * (yd - yc);
    const double u = s * sw;
    int c0, c1;
    quint32 fu = 0;
    if (ASmooth) {
      // Texel centres lie at half positions. For u = 0.2, ix is -1 and fu 179, and both columns
      // clamp to 0, so the edge texel is used.
      const double fx = u - 0.5, ix = std::floor(fx);
      fu = quint32(std::lround((fx - ix) * 256));
      c0 = std::clamp(int(ix), 0, sw - 1);
      c1 = std::clamp(int(ix) + 1, 0, sw - 1);
    } else {
      c0 = c1 = std::clamp(int(u), 0, sw - 1);
    }
    const auto rows = [&](double AFrom, double ATo, double AV0, double ADv) {
      const int y0 = std::max(0, int(std::ceil(AFrom - 0.5))), y1 = std::min(th, int(std::ceil(ATo - 0.5)));
      // Starts at the first visible row: with AFrom = -20 and ADv = 2, row 0 begins at v = 41. The
      // half-open row range also keeps the diagonal from being blended twice.
      double v = AV0 + (y0 + 0.5 - AFrom) * ADv;
      for (int py = y0; py < y1; ++py, v += ADv) {
        quint32 &out = reinterpret_cast<quint32 *>(dst + py * dstStride)[px];
        if (!ASmooth) {
          StripPut(out, texel(c0, std::clamp(int(v), 0, sh - 1)));
          continue;
        }
        const double fy = v - 0.5, iy = std::floor(fy);
        const quint32 fv = quint32(std::lround((fy - iy) * 256));
        const int r0 = std::clamp(int(iy), 0, sh - 1), r1 = std::clamp(int(iy) + 1, 0, sh - 1);
        StripPut(out, StripLerp(StripLerp(texel(c0, r0), texel(c1, r0), fu),
                                StripLerp(texel(c0, r1), texel(c1, r1), fu), fv));
      }
    };
    if (dv1 > 0)
      rows(top, diag, 0.0, dv1);
    // Counted back from the bottom edge: with sh = 100, dv2 = 0.5 and 60 rows left, v starts at
    // 70. A side without height has a step of 0 and its triangle is skipped.
    if (dv2 > 0)
      rows(diag, bottom, sh - (bottom - diag) * dv2, dv2);
  }
  return true;
}

} // namespace tavrin
