/*
 * Scales pictures and turns picture files into JPEG data of a limited size. NormalisePictureToJpeg
 * checks and decodes the file, flattens transparency, then hands the picture to
 * ScalePictureIntoBox, which works out the size with RescaledPictureSize and centres the result on
 * a background. The smooth path goes through TrianglePictureResample, the fast one through Qt's
 * own scaling. A null image or an empty array stands for failure throughout.
 */
#include "core/PictureScaler.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrin {

QImage TrianglePictureResample(const QImage &Source, int AWidth, int AHeight)
{
  if (AWidth <= 0 || AHeight <= 0 || Source.isNull())
    return QImage();
  // Both passes below index three bytes per pixel, so the format is fixed first; an alpha channel
  // is dropped here.
  const QImage src = Source.convertToFormat(QImage::Format_RGB888);
  // Weights per destination sample along one axis, kept in 1/256 steps.
  struct Contrib
  {
    int first = 0;
    std::vector<int> w;
  };
  // Example for 4 samples to 2: scale is 0.5 and the triangle reaches 2 samples each way. Sample 0
  // has its centre at 0.5 and covers -2 to 3, with weights 0, 32, 96, 96, 32, 0, which add up to
  // 256.
  auto weights = [](int srcLen, int dstLen) {
    std::vector<Contrib> out(dstLen);
    const double scale = double(dstLen) / double(srcLen);
    const double width = scale < 1.0 ? 1.0 / scale : 1.0;
    const double fscale = scale < 1.0 ? scale : 1.0;
    for (int i = 0; i < dstLen; ++i) {
      // The halves align pixel centres rather than left edges; without them the picture would
      // shift when scaled.
      const double center = (i + 0.5) / scale - 0.5;
      const int left = int(std::floor(center - width));
      const int right = int(std::ceil(center + width));
      std::vector<double> raw;
      double sum = 0;
      for (int j = left; j <= right; ++j) {
        const double d = std::abs(center - j) * fscale;
        const double wt = d < 1.0 ? 1.0 - d : 0.0;
        raw.push_back(wt);
        sum += wt;
      }
      Contrib c;
      c.first = left;
      int isum = 0;
      for (double wt : raw) {
        const int iw = sum > 0 ? int(std::lround(wt / sum * 256.0)) : 0;
        c.w.push_back(iw);
        isum += iw;
      }
      // Rounding may leave the sum off 256: the largest weight takes the difference.
      if (!c.w.empty()) {
        auto it = std::max_element(c.w.begin(), c.w.end());
        *it += 256 - isum;
      }
      out[i] = std::move(c);
    }
    return out;
  };
  const int sw = src.width(), sh = src.height();
  const auto cx = weights(sw, AWidth);
  const auto cy = weights(sh, AHeight);
  // Horizontal pass first. The sums stay scaled by 256 (at most 255 * 256), so nothing is rounded
  // until the vertical pass is done.
  std::vector<int> tmp(size_t(AWidth) * sh * 3);
  for (int y = 0; y < sh; ++y) {
    const uchar *line = src.constScanLine(y);
    for (int x = 0; x < AWidth; ++x) {
      int acc[3] = {0, 0, 0};
      const Contrib &c = cx[x];
      for (size_t k = 0; k < c.w.size(); ++k) {
        // Contributions may lie outside the picture, such as sample -1 above; they repeat the edge
        // pixel, so borders do not darken.
        const int sx = std::clamp(c.first + int(k), 0, sw - 1);
        for (int ch = 0; ch < 3; ++ch)
          acc[ch] += line[sx * 3 + ch] * c.w[k];
      }
      for (int ch = 0; ch < 3; ++ch)
        tmp[(size_t(y) * AWidth + x) * 3 + ch] = acc[ch];
    }
  }
  QImage dst(AWidth, AHeight, QImage::Format_RGB888);
  for (int y = 0; y < AHeight; ++y) {
    uchar *out = dst.scanLine(y);
    const Contrib &c = cy[y];
    for (int x = 0; x < AWidth; ++x) {
      long acc[3] = {0, 0, 0};
      for (size_t k = 0; k < c.w.size(); ++k) {
        const int sy = std::clamp(c.first + int(k), 0, sh - 1);
        for (int ch = 0; ch < 3; ++ch)
          acc[ch] += long(tmp[(size_t(sy) * AWidth + x) * 3 + ch]) * c.w[k];
      }
      // Two passes of 1/256 weights make a factor of 65536: adding half of it before the shift by
      // 16 rounds to nearest.
      for (int ch = 0; ch < 3; ++ch)
        out[x * 3 + ch] = uchar(std::clamp(int((acc[ch] + 32768) >> 16), 0, 255));
    }
  }
  return dst;
}

QSize RescaledPictureSize(QSize ASource, int AXSize, int AYSize)
{
  if (ASource.width() <= 0 || ASource.height() <= 0)
    return {};
  // The longer side takes the full box and the other follows: 400x200 in a 100x100 box gives
  // 100x50, and 200x400 gives 50x100. A square source takes the second branch.
  if (ASource.width() > ASource.height())
    return {AXSize, int(std::nearbyint(double(AYSize) * ASource.height() / ASource.width()))};
  return {int(std::nearbyint(double(AXSize) * ASource.width() / ASource.height())), AYSize};
}

QImage ScalePictureIntoBox(const QImage &ASource, int AXSize, int AYSize, const QColor &ABackground,
                           bool AFastStretch, bool AForce)
{
  if (ASource.isNull())
    return {};
  // A picture that already fits comes back in its own size and format, without box or background.
  // AForce sends it through the scaling as well, which may enlarge it.
  if (ASource.width() <= AXSize && ASource.height() <= AYSize && !AForce)
    return ASource;
  const QSize size = RescaledPictureSize(ASource.size(), AXSize, AYSize);
  const QImage work = AFastStretch ? ASource.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                         .convertToFormat(QImage::Format_RGB888)
                                   : TrianglePictureResample(ASource, size.width(), size.height());
  QImage target(AXSize, AYSize, QImage::Format_RGB888);
  target.fill(ABackground);
  QPainter p(&target);
  p.drawImage((AXSize - size.width()) / 2, (AYSize - size.height()) / 2, work);
  return target;
}

QColor WindowBackgroundColour()
{
  // The palette belongs to the GUI application; a console program, or one with no application
  // object yet, gets white.
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    return QGuiApplication::palette().color(QPalette::Base);
  return QColor(Qt::white);
}

QByteArray NormalisePictureToJpeg(const QString &AFilename, int ABox, const QColor &ABackground, bool AFillBackground,
                                  int AQuality)
{
  QImageReader reader(AFilename);
  const bool bitmap = reader.format() == "bmp";
  // The size is known before decoding: a picture that is refused anyway is never decoded.
  const QSize announced = reader.size();
  // Exactly 2048x2048 still passes, and the product is taken in 64 bits so that large sizes cannot
  // overflow. Bitmaps are exempt from this limit.
  if (announced.isValid() && !bitmap && qint64(announced.width()) * announced.height() > 2048LL * 2048)
    return QByteArray();
  QImage picture = reader.read();
  if (picture.isNull())
    return QByteArray();
  const qint64 pixels = qint64(picture.width()) * picture.height();
  // Checked again on the decoded picture, because a reader may not announce a size. The lower
  // limit holds for bitmaps too: 4x6 is refused, 5x5 passes.
  if (pixels <= 24 || (!bitmap && pixels > 2048LL * 2048))
    return QByteArray();
  if (picture.hasAlphaChannel()) {
    // JPEG has no transparency, so the picture is painted over a solid colour; converting the
    // format alone would bring out whatever colour the transparent pixels hold.
    QImage flat(picture.size(), QImage::Format_RGB888);
    flat.fill(AFillBackground ? ABackground : QColor(Qt::black));
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    picture = flat;
  } else {
    picture = picture.convertToFormat(QImage::Format_RGB888);
  }
  const QImage scaled = ScalePictureIntoBox(picture, ABox, ABox, ABackground);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  // The clamp also turns -1, which Qt takes as its default quality, into 0.
  if (!scaled.save(&buffer, "JPEG", std::clamp(AQuality, 0, 100)))
    return QByteArray();
  return jpeg;
}

} // namespace tavrin
