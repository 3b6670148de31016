#pragma once

// The album picture scaler in its first, plain form, kept as the reference that a faster one must match byte for
// byte: the tests compare against it and the picture benchmark measures it beside the one in use.

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrin::reference {

// The resampler as it was first written: clamped taps, weights in 1/256 steps, the horizontal pass into an int
// buffer and the vertical pass rounded by 1/65536. Any faster form must give these pixels exactly.
inline QImage TriangleResample(const QImage &Source, int AWidth, int AHeight)
{
  if (AWidth <= 0 || AHeight <= 0 || Source.isNull())
    return QImage();
  const QImage src = Source.convertToFormat(QImage::Format_RGB888);
  // Weights per destination sample along one axis, kept in 1/256 steps.
  struct Contrib
  {
    int first = 0;
    std::vector<int> w;
  };
  auto weights = [](int srcLen, int dstLen) {
    std::vector<Contrib> out(dstLen);
    const double scale = double(dstLen) / double(srcLen);
    const double width = scale < 1.0 ? 1.0 / scale : 1.0;
    const double fscale = scale < 1.0 ? scale : 1.0;
    for (int i = 0; i < dstLen; ++i) {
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
  std::vector<int> tmp(size_t(AWidth) * sh * 3);
  for (int y = 0; y < sh; ++y) {
    const uchar *line = src.constScanLine(y);
    for (int x = 0; x < AWidth; ++x) {
      int acc[3] = {0, 0, 0};
      const Contrib &c = cx[x];
      for (size_t k = 0; k < c.w.size(); ++k) {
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
      for (int ch = 0; ch < 3; ++ch)
        out[x * 3 + ch] = uchar(std::clamp(int((acc[ch] + 32768) >> 16), 0, 255));
    }
  }
  return dst;
}

// An album JPEG made by the first form: decoded, made 24-bit, shrunk by the resampler above into the box and
// drawn centred on the background with a painter. Only the path a cover without transparency takes.
inline QByteArray NormalisePictureToJpeg(const QString &AFilename, int ABox, const QColor &ABackground, int AQuality)
{
  QImageReader reader(AFilename);
  QImage picture = reader.read();
  if (picture.isNull() || picture.hasAlphaChannel())
    return QByteArray();
  picture = picture.convertToFormat(QImage::Format_RGB888);
  if (picture.width() > ABox || picture.height() > ABox) {
    const QSize size = picture.width() > picture.height()
                           ? QSize(ABox, int(std::nearbyint(double(ABox) * picture.height() / picture.width())))
                           : QSize(int(std::nearbyint(double(ABox) * picture.width() / picture.height())), ABox);
    const QImage work = TriangleResample(picture, size.width(), size.height());
    QImage target(ABox, ABox, QImage::Format_RGB888);
    target.fill(ABackground);
    QPainter p(&target);
    p.drawImage((ABox - size.width()) / 2, (ABox - size.height()) / 2, work);
    p.end();
    picture = target;
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPEG", AQuality);
  return jpeg;
}

} // namespace tavrin::reference
