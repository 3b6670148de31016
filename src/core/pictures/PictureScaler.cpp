#include "core/pictures/PictureScaler.h"

#include <climits>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <type_traits>
#include <vector>

#include <jpeglib.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tavrin {

namespace {

// The taps of one axis in flat arrays: destination sample i takes the source samples Index[k] with weights
// Weight[k] for k in [Start[i], Start[i + 1]). Weights are in 1/256 steps; taps beyond an edge repeat the edge
// sample and are merged into it, and taps of weight 0 are left out, which changes no sum.
struct TAxisTaps
{
  std::vector<int> Start;
  std::vector<int> Index;
  std::vector<int> Weight;
  bool NonNegative = true;
};

TAxisTaps TriangleTaps(int ASourceLength, int ADestLength)
{
  TAxisTaps taps;
  taps.Start.reserve(size_t(ADestLength) + 1);
  const double scale = double(ADestLength) / double(ASourceLength);
  const double width = scale < 1.0 ? 1.0 / scale : 1.0;
  const double fscale = scale < 1.0 ? scale : 1.0;
  std::vector<double> raw;
  std::vector<int> weights;
  for (int i = 0; i < ADestLength; ++i) {
    const double center = (i + 0.5) / scale - 0.5;
    const int left = int(std::floor(center - width));
    const int right = int(std::ceil(center + width));
    raw.clear();
    weights.clear();
    double sum = 0;
    for (int j = left; j <= right; ++j) {
      const double d = std::abs(center - j) * fscale;
      raw.push_back(d < 1.0 ? 1.0 - d : 0.0);
      sum += raw.back();
    }
    int isum = 0;
    for (double wt : raw) {
      weights.push_back(sum > 0 ? int(std::lround(wt / sum * 256.0)) : 0);
      isum += weights.back();
    }
    // Rounding may leave the sum off 256: the largest weight takes the difference.
    *std::max_element(weights.begin(), weights.end()) += 256 - isum;
    const size_t first = taps.Index.size();
    taps.Start.push_back(int(first));
    taps.NonNegative = taps.NonNegative && *std::min_element(weights.begin(), weights.end()) >= 0;
    for (size_t k = 0; k < weights.size(); ++k) {
      if (weights[k] == 0)
        continue;
      const int at = std::clamp(left + int(k), 0, ASourceLength - 1);
      if (taps.Index.size() > first && taps.Index.back() == at) {
        taps.Weight.back() += weights[k];
      } else {
        taps.Index.push_back(at);
        taps.Weight.push_back(weights[k]);
      }
    }
  }
  taps.Start.push_back(int(taps.Index.size()));
  return taps;
}

// The taps of the last few lengths a thread scaled between: covers of a few usual sizes share them.
std::shared_ptr<const TAxisTaps> KeptTriangleTaps(int ASourceLength, int ADestLength)
{
  struct TKept
  {
    int Source, Dest;
    std::shared_ptr<const TAxisTaps> Taps;
  };
  thread_local std::deque<TKept> kept;
  for (const TKept &k : kept)
    if (k.Source == ASourceLength && k.Dest == ADestLength)
      return k.Taps;
  if (kept.size() >= 32)
    kept.pop_front();
  kept.push_back({ASourceLength, ADestLength, std::make_shared<const TAxisTaps>(TriangleTaps(ASourceLength, ADestLength))});
  return kept.back().Taps;
}

// ASum[i] = ALine[i] * AWeight (AFirst) or ASum[i] += ALine[i] * AWeight, over a whole row of bytes. Blocks of
// a fixed length, read into a local array first, let the compiler use vector instructions at -O2.
template <class TSum>
void AddWeightedRow(TSum *ASum, const uchar *ALine, int AWeight, int ALength, bool AFirst)
{
  constexpr int kBlock = 16;
  int i = 0;
  for (; i + kBlock <= ALength; i += kBlock) {
    uchar in[kBlock];
    std::memcpy(in, ALine + i, kBlock);
    TSum *sum = ASum + i;
    if (AFirst)
      for (int j = 0; j < kBlock; ++j)
        sum[j] = TSum(in[j] * AWeight);
    else
      for (int j = 0; j < kBlock; ++j)
        sum[j] = TSum(sum[j] + in[j] * AWeight);
  }
  for (; i < ALength; ++i)
    ASum[i] = TSum((AFirst ? 0 : ASum[i]) + ALine[i] * AWeight);
}

#ifdef __SSE2__
// The 16-bit form, the usual one, spelt out: the compiler widened the bytes one by one, which made this loop
// most of an album picture's scaling. The products and sums wrap at 16 bits exactly as the plain form's do.
template <>
void AddWeightedRow<quint16>(quint16 *ASum, const uchar *ALine, int AWeight, int ALength, bool AFirst)
{
  const __m128i weight = _mm_set1_epi16(short(AWeight));
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 16 <= ALength; i += 16) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(ALine + i));
    __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(in, zero), weight);
    __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(in, zero), weight);
    auto *sum = reinterpret_cast<__m128i *>(ASum + i);
    if (!AFirst) {
      low = _mm_add_epi16(low, _mm_loadu_si128(sum));
      high = _mm_add_epi16(high, _mm_loadu_si128(sum + 1));
    }
    _mm_storeu_si128(sum, low);
    _mm_storeu_si128(sum + 1, high);
  }
  for (; i < ALength; ++i)
    ASum[i] = quint16((AFirst ? 0 : ASum[i]) + ALine[i] * AWeight);
}
#endif

// The bytes of a source pixel: its size and where red, green and blue are.
template <int kSize, int kRed, int kGreen, int kBlue>
struct TPixelLayout
{
  static constexpr int Size = kSize, Red = kRed, Green = kGreen, Blue = kBlue;
};
using TLayoutRgb888 = TPixelLayout<3, 0, 1, 2>;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
using TLayoutRgb32 = TPixelLayout<4, 2, 1, 0>;
#else
using TLayoutRgb32 = TPixelLayout<4, 1, 2, 3>;
#endif

// Each destination row: the weighted source rows summed byte by byte into TSum, then the taps along the row
// summed into TAcc and rounded. The sums are exact integers, so this order gives the same result as filtering
// along the rows first. The result goes into ADest's APlace.
template <class TSum, class TAcc, class TLayout>
void ResampleRows(const QImage &ASource, QImage &ADest, const QRect &APlace, const TAxisTaps &AX, const TAxisTaps &AY)
{
  const int rowBytes = ASource.width() * TLayout::Size;
  // One sum more than the row has: the four-lane read of a 24-bit row's last pixel takes it (and drops it).
  std::vector<TSum> column(static_cast<size_t>(rowBytes) + 1);
  const auto round = [](TAcc ASum) { return uchar(std::clamp<TAcc>((ASum + 32768) >> 16, 0, 255)); };
  // Plain pointers and sizes in locals: the byte stores below could otherwise alias them and force reloads.
  const TSum *sums = column.data();
  const int *start = AX.Start.data(), *index = AX.Index.data(), *weight = AX.Weight.data();
  const int width = APlace.width(), height = APlace.height();
  for (int y = 0; y < height; ++y) {
    const int first = AY.Start[y], last = AY.Start[y + 1];
    if (first == last)
      std::fill(column.begin(), column.begin() + rowBytes, TSum(0));
    for (int k = first; k < last; ++k)
      AddWeightedRow(column.data(), ASource.constScanLine(AY.Index[k]), AY.Weight[k], rowBytes, k == first);
    uchar *out = ADest.scanLine(APlace.top() + y) + APlace.left() * 3;
#ifdef __SSE2__
    if constexpr (std::is_same_v<TSum, quint16>) {
      // A pixel's four 16-bit sums at once (of a 24-bit pixel, its three and the next one's first, not used),
      // each product taken whole to 32 bits from its low and high halves.
      for (int x = 0; x < width; ++x) {
        __m128i acc = _mm_setzero_si128();
        for (int k = start[x], end = start[x + 1]; k < end; ++k) {
          const __m128i p = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(sums + index[k] * TLayout::Size));
          const __m128i w = _mm_set1_epi16(short(weight[k]));
          acc = _mm_add_epi32(acc, _mm_unpacklo_epi16(_mm_mullo_epi16(p, w), _mm_mulhi_epu16(p, w)));
        }
        // Red, green and blue into the first three lanes, rounded, clamped to 0..255 by the saturating packs
        // (as round does) and stored four bytes at once: the fourth is the next pixel's first, written after.
        if constexpr (TLayout::Red != 0)
          acc = _mm_shuffle_epi32(acc, _MM_SHUFFLE(3, TLayout::Blue, TLayout::Green, TLayout::Red));
        const __m128i rounded = _mm_srai_epi32(_mm_add_epi32(acc, _mm_set1_epi32(32768)), 16);
        const __m128i packed = _mm_packs_epi32(rounded, rounded);
        const quint32 bytes = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed)));
        if (x + 1 < width) {
          std::memcpy(out + x * 3, &bytes, 4);
        } else {
          out[x * 3] = uchar(bytes);
          out[x * 3 + 1] = uchar(bytes >> 8);
          out[x * 3 + 2] = uchar(bytes >> 16);
        }
      }
      continue;
    }
#endif
    for (int x = 0; x < width; ++x) {
      TAcc r = 0, g = 0, b = 0;
      for (int k = start[x], end = start[x + 1]; k < end; ++k) {
        const TSum *p = sums + index[k] * TLayout::Size;
        const TAcc w = weight[k];
        r += p[TLayout::Red] * w;
        g += p[TLayout::Green] * w;
        b += p[TLayout::Blue] * w;
      }
      out[x * 3] = round(r);
      out[x * 3 + 1] = round(g);
      out[x * 3 + 2] = round(b);
    }
  }
}

// ASource resampled into APlace of ADest (24-bit, holding APlace); false when the source cannot be converted.
bool ResampleInto(const QImage &ASource, QImage &ADest, const QRect &APlace)
{
  // Decoders give 32-bit pixels: those are read in place rather than copied to 24-bit first.
  const bool wide = ASource.format() == QImage::Format_RGB32;
  const QImage src = wide || ASource.format() == QImage::Format_RGB888 ? ASource
                                                                        : ASource.convertToFormat(QImage::Format_RGB888);
  if (src.isNull())
    return false;
  const std::shared_ptr<const TAxisTaps> keptX = KeptTriangleTaps(src.width(), APlace.width()),
                                         keptY = KeptTriangleTaps(src.height(), APlace.height());
  const TAxisTaps &cx = *keptX, &cy = *keptY;
  // Each destination sample's weights sum to 256: with none below 0 a column sum stays within 255 * 256 and a
  // pixel's within 255 * 65536, so 16 and 32 bits hold them. Rounding can in principle push a weight below 0.
  if (cx.NonNegative && cy.NonNegative) {
    if (wide)
      ResampleRows<quint16, qint32, TLayoutRgb32>(src, ADest, APlace, cx, cy);
    else
      ResampleRows<quint16, qint32, TLayoutRgb888>(src, ADest, APlace, cx, cy);
  } else {
    if (wide)
      ResampleRows<qint32, qint64, TLayoutRgb32>(src, ADest, APlace, cx, cy);
    else
      ResampleRows<qint32, qint64, TLayoutRgb888>(src, ADest, APlace, cx, cy);
  }
  return true;
}

// AImage (24-bit) filled with an opaque AColour outside AKeep, row by row: QImage::fill paints a 24-bit image
// through QPainter, which took as long as scaling an album picture.
void FillRgb888Around(QImage &AImage, const QColor &AColour, const QRect &AKeep)
{
  const uchar pixel[3] = {uchar(AColour.red()), uchar(AColour.green()), uchar(AColour.blue())};
  const auto fill = [&pixel](uchar *ALine, int AFrom, int ATo) {
    for (int x = AFrom; x < ATo; ++x)
      std::memcpy(ALine + x * 3, pixel, 3);
  };
  for (int y = 0; y < AImage.height(); ++y) {
    uchar *line = AImage.scanLine(y);
    if (y >= AKeep.top() && y <= AKeep.bottom()) {
      fill(line, 0, AKeep.left());
      fill(line, AKeep.right() + 1, AImage.width());
    } else {
      fill(line, 0, AImage.width());
    }
  }
}

} // namespace

QImage TrianglePictureResample(const QImage &ASource, int AWidth, int AHeight)
{
  if (AWidth <= 0 || AHeight <= 0 || ASource.isNull())
    return QImage();
  QImage dst(AWidth, AHeight, QImage::Format_RGB888);
  if (dst.isNull() || !ResampleInto(ASource, dst, dst.rect()))
    return QImage();
  return dst;
}

QSize RescaledPictureSize(QSize ASource, int AXSize, int AYSize)
{
  if (ASource.width() <= 0 || ASource.height() <= 0)
    return {};
  if (ASource.width() > ASource.height())
    return {AXSize, int(std::nearbyint(double(AYSize) * ASource.height() / ASource.width()))};
  return {int(std::nearbyint(double(AXSize) * ASource.width() / ASource.height())), AYSize};
}

QImage ScalePictureIntoBox(const QImage &ASource, int AXSize, int AYSize, const QColor &ABackground,
                           bool AFastStretch, bool AForce)
{
  if (ASource.isNull())
    return {};
  if (ASource.width() <= AXSize && ASource.height() <= AYSize && !AForce)
    return ASource;
  return FitPictureIntoBox(ASource, RescaledPictureSize(ASource.size(), AXSize, AYSize), AXSize, AYSize, ABackground,
                           AFastStretch);
}

QImage FitPictureIntoBox(const QImage &ASource, QSize AFitted, int AXSize, int AYSize, const QColor &ABackground,
                         bool AFastStretch)
{
  if (ASource.isNull())
    return {};
  const QPoint at((AXSize - AFitted.width()) / 2, (AYSize - AFitted.height()) / 2);
  const QRect place(at, AFitted);
  if (!AFastStretch && !place.isEmpty() && QRect(0, 0, AXSize, AYSize).contains(place) &&
      ABackground.alpha() == 255) {
    // The usual case: the picture resampled straight into its place in the box.
    QImage target(AXSize, AYSize, QImage::Format_RGB888);
    if (target.isNull() || !ResampleInto(ASource, target, place))
      return {};
    FillRgb888Around(target, ABackground, place);
    return target;
  }
  const QImage work = AFastStretch ? ASource.scaled(AFitted, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                         .convertToFormat(QImage::Format_RGB888)
                                   : TrianglePictureResample(ASource, AFitted.width(), AFitted.height());
  QImage target(AXSize, AYSize, QImage::Format_RGB888);
  target.fill(ABackground);
  // Both are 24-bit: the picture's rows are copied into the box as they are.
  const QRect copied = QRect(at, work.size()).intersected(target.rect());
  for (int y = copied.top(); y <= copied.bottom(); ++y)
    std::memcpy(target.scanLine(y) + copied.left() * 3, work.constScanLine(y - at.y()) + (copied.left() - at.x()) * 3,
                size_t(copied.width()) * 3);
  return target;
}

QColor WindowBackgroundColour()
{
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    return QGuiApplication::palette().color(QPalette::Base);
  return QColor(Qt::white);
}

QByteArray NormalisePictureToJpeg(const QString &AFilename, int ABox, const QColor &ABackground, bool AFillBackground,
                                  int AQuality)
{
  return NormalisePictureFile(AFilename, ABox, ABackground, AFillBackground, AQuality).Jpeg;
}

namespace {

// The width and height a Windows bitmap's header claims; invalid when it is no such header.
QSize BitmapHeaderSize(const QString &AFilename)
{
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    return QSize();
  const QByteArray header = file.read(26);
  if (header.size() < 26 || !header.startsWith("BM"))
    return QSize();
  const auto int32 = [&header](int AAt) {
    return qint32(quint32(uchar(header[AAt])) | quint32(uchar(header[AAt + 1])) << 8 |
                  quint32(uchar(header[AAt + 2])) << 16 | quint32(uchar(header[AAt + 3])) << 24);
  };
  const qint64 width = int32(18), height = qAbs(qint64(int32(22)));
  if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
    return QSize();
  return QSize(int(width), int(height));
}

// JPEG files of the usual kinds (YCbCr or grey) decoded by libjpeg straight into 24-bit rows. Qt's reader asks
// the same library for the same decoding (its defaults) but then widens every pixel to 32 bits, which took as long
// as the decoding itself. Only POD state lives between setjmp and a longjmp from the library's error handler.
class TPlainJpegDecoder
{
public:
  explicit TPlainJpegDecoder(const QByteArray &AData) : FData(AData)
  {
    FInfo.err = jpeg_std_error(&FError.Manager);
    FError.Manager.error_exit = [](j_common_ptr AInfo) {
      std::longjmp(reinterpret_cast<TError *>(AInfo->err)->Jump, 1);
    };
    // Warnings are counted, not printed: a file that raises one is left to Qt's reader.
    FError.Manager.output_message = [](j_common_ptr) {};
  }
  ~TPlainJpegDecoder()
  {
    if (FCreated)
      jpeg_destroy_decompress(&FInfo);
  }
  TPlainJpegDecoder(const TPlainJpegDecoder &) = delete;
  TPlainJpegDecoder &operator=(const TPlainJpegDecoder &) = delete;

  // The header read and the file found to be of a kind decoded here; its size then set.
  bool ReadHeader(QSize &ASize)
  {
    if (setjmp(FError.Jump))
      return false;
    jpeg_create_decompress(&FInfo);
    FCreated = true;
    jpeg_mem_src(&FInfo, reinterpret_cast<const unsigned char *>(FData.constData()),
                 static_cast<unsigned long>(FData.size()));
    if (jpeg_read_header(&FInfo, TRUE) != JPEG_HEADER_OK)
      return false;
    const bool plain = (FInfo.jpeg_color_space == JCS_YCbCr && FInfo.num_components == 3) ||
                       (FInfo.jpeg_color_space == JCS_GRAYSCALE && FInfo.num_components == 1);
    if (!plain || FInfo.image_width == 0 || FInfo.image_height == 0 || FInfo.image_width > INT_MAX ||
        FInfo.image_height > INT_MAX)
      return false;
    ASize = QSize(int(FInfo.image_width), int(FInfo.image_height));
    return true;
  }

  // The size the pixels are decoded at: the header's, or, for a picture about twice AAtLeast each way or more, the
  // library's own reduced decoding by 2, 4 or 8 (its fast ones), the most that keeps AAtLeast. The reduction sums
  // each 8 x 8 block's frequencies at the smaller size, a sound shrink, and leaves the rest to the scaler; it
  // saves most of the decoding and scaling of a large picture. Files in several scans keep their full size.
  bool DecodedSize(QSize AAtLeast, QSize &ASize)
  {
    if (setjmp(FError.Jump))
      return false;
    FInfo.out_color_space = JCS_RGB;
    FInfo.scale_num = 1;
    FInfo.scale_denom = 1;
    if (!FInfo.progressive_mode && AAtLeast.width() > 0 && AAtLeast.height() > 0)
      for (unsigned denom : {8u, 4u, 2u}) {
        // The library rounds a reduced side up.
        if ((FInfo.image_width + denom - 1) / denom >= unsigned(AAtLeast.width()) &&
            (FInfo.image_height + denom - 1) / denom >= unsigned(AAtLeast.height())) {
          FInfo.scale_denom = denom;
          break;
        }
      }
    jpeg_calc_output_dimensions(&FInfo);
    if (FInfo.output_width == 0 || FInfo.output_height == 0)
      return false;
    ASize = QSize(int(FInfo.output_width), int(FInfo.output_height));
    return true;
  }

  // The pixels into AImage (24-bit, of the size DecodedSize gave); false on an error or a warning.
  bool ReadRows(QImage &AImage)
  {
    uchar *const bits = AImage.bits();
    const qsizetype stride = AImage.bytesPerLine();
    const unsigned width = unsigned(AImage.width()), height = unsigned(AImage.height());
    if (setjmp(FError.Jump))
      return false;
    if (!jpeg_start_decompress(&FInfo) || FInfo.output_components != 3 || FInfo.output_height != height ||
        FInfo.output_width != width)
      return false;
    while (FInfo.output_scanline < FInfo.output_height) {
      JSAMPROW rows[4];
      const unsigned at = FInfo.output_scanline;
      const unsigned count = std::min(4u, FInfo.output_height - at);
      for (unsigned i = 0; i < count; ++i)
        rows[i] = bits + stride * qsizetype(at + i);
      if (jpeg_read_scanlines(&FInfo, rows, count) == 0)
        return false;
    }
    jpeg_finish_decompress(&FInfo);
    return FError.Manager.num_warnings == 0;
  }

private:
  struct TError
  {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
  };
  const QByteArray &FData;
  jpeg_decompress_struct FInfo{};
  TError FError{};
  bool FCreated = false;
};

// A decoded picture (24- or 32-bit, opaque) scaled into the box, to AFitted when given, and encoded.
TNormalisedPicture EncodeAlbumPicture(const QImage &APicture, int ABox, const QColor &ABackground, int AQuality,
                                      QSize AFitted = {})
{
  TNormalisedPicture result;
  const QImage scaled = AFitted.isValid() ? FitPictureIntoBox(APicture, AFitted, ABox, ABox, ABackground)
                                          : ScalePictureIntoBox(APicture, ABox, ABox, ABackground);
  QBuffer buffer(&result.Jpeg);
  buffer.open(QIODevice::WriteOnly);
  if (!scaled.save(&buffer, "JPEG", std::clamp(AQuality, 0, 100))) {
    result.Jpeg.clear();
    return result;
  }
  result.Verdict = TPictureVerdict::Made;
  return result;
}

// Decoded pictures up to this size use a buffer their thread keeps (a 600 x 600 one).
constexpr qsizetype kKeptDecodeBytes = 600 * 600 * 3;

// Files larger than this are left to Qt's reader, which reads them in pieces.
constexpr qint64 kPlainJpegMaxBytes = 64LL << 20;

// A JPEG file of the usual kind that is larger than the box, decoded here; nothing (a null picture) leaves the file
// to Qt's reader: any other file, a JPEG of another kind, one with a fault, or one that fits the box as it is (that
// one is stored as decoded, with what Qt's reader keeps of its header). ATooLarge is set when the size is refused.
// AFitted is the size the picture takes in the box; the picture may be decoded smaller, not below that. The
// picture may lie in a buffer of the thread's: it is to be used before the thread reads the next one.
QImage ReadPlainJpeg(const QString &AFilename, int ABox, bool &ATooLarge, QSize &AFitted)
{
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kPlainJpegMaxBytes || file.peek(3) != "\xFF\xD8\xFF")
    return {};
  const QByteArray data = file.readAll();
  TPlainJpegDecoder decoder(data);
  QSize size;
  if (!decoder.ReadHeader(size) || (size.width() <= ABox && size.height() <= ABox) ||
      qint64(size.width()) * size.height() <= 24)
    return {};
  if (qint64(size.width()) * size.height() > 2048LL * 2048) {
    ATooLarge = true;
    return {};
  }
  AFitted = RescaledPictureSize(size, ABox, ABox);
  QSize decoded;
  if (!decoder.DecodedSize(AFitted, decoded))
    return {};
  // The pixels of a picture of the usual sizes go into a buffer the thread keeps: a new one for every cover was
  // handed back to the system and taken again each time.
  thread_local std::vector<uchar> kept;
  const qsizetype stride = (qsizetype(decoded.width()) * 3 + 3) & ~qsizetype(3);
  const qsizetype bytes = stride * decoded.height();
  QImage picture;
  if (bytes <= kKeptDecodeBytes) {
    if (kept.size() < size_t(bytes))
      kept.resize(size_t(bytes));
    picture = QImage(kept.data(), decoded.width(), decoded.height(), stride, QImage::Format_RGB888);
  } else {
    picture = QImage(decoded, QImage::Format_RGB888);
  }
  if (picture.isNull() || !decoder.ReadRows(picture))
    return {};
  return picture;
}

} // namespace

TNormalisedPicture NormalisePictureFile(const QString &AFilename, int ABox, const QColor &ABackground,
                                        bool AFillBackground, int AQuality)
{
  TNormalisedPicture result;
  bool tooLarge = false;
  QSize fitted;
  if (const QImage plain = ReadPlainJpeg(AFilename, ABox, tooLarge, fitted); !plain.isNull() || tooLarge) {
    if (tooLarge) {
      result.Verdict = TPictureVerdict::TooLarge;
      return result;
    }
    return EncodeAlbumPicture(plain, ABox, ABackground, AQuality, fitted);
  }
  QImageReader reader(AFilename);
  reader.setAllocationLimit(kPictureAllocationMiB);
  const bool bitmap = reader.format() == "bmp";
  // The size is known before decoding: a picture that is refused anyway is never decoded. Qt's bitmap reader
  // gives no size for a header beyond its own limit, so that header is read here.
  QSize announced = reader.size();
  if (bitmap && !announced.isValid())
    announced = BitmapHeaderSize(AFilename);
  if (announced.isValid()) {
    const qint64 pixels = qint64(announced.width()) * announced.height();
    if (bitmap ? pixels > kMaxBitmapPixels : pixels > 2048LL * 2048) {
      result.Verdict = TPictureVerdict::TooLarge;
      return result;
    }
  }
  QImage picture = reader.read();
  if (picture.isNull())
    return result;
  const qint64 pixels = qint64(picture.width()) * picture.height();
  if (pixels <= 24) {
    result.Verdict = TPictureVerdict::TooSmall;
    return result;
  }
  if (!bitmap && pixels > 2048LL * 2048) {
    result.Verdict = TPictureVerdict::TooLarge;
    return result;
  }
  if (picture.hasAlphaChannel()) {
    QImage flat(picture.size(), QImage::Format_RGB888);
    flat.fill(AFillBackground ? ABackground : QColor(Qt::black));
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    picture = flat;
  } else if (picture.format() != QImage::Format_RGB32) {
    // The scaler and the JPEG writer read 32-bit pixels as they are; other forms become 24-bit here.
    picture = picture.convertToFormat(QImage::Format_RGB888);
  }
  return EncodeAlbumPicture(picture, ABox, ABackground, AQuality);
}

} // namespace tavrin
