#include "core/pictures/PictureScaler.h"
#include "core/ReferencePictureScaler.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace tavrin;

namespace {

// The picture's own pixels are red; what the box adds is the background.
TEST(PictureScaler, LargePicturesShrinkIntoTheBoxCentredAndSmallOnesStayAsTheyAre)
{
  const QColor back(10, 20, 30);
  struct TCase
  {
    const char *Name;
    QSize Source;
    QSize Result;
    QRect Picture;  // where the red pixels are
  };
  const std::vector<TCase> cases = {
      {"landscape takes the width", {300, 150}, {128, 128}, {0, 32, 128, 64}},
      {"portrait takes the height", {150, 300}, {128, 128}, {32, 0, 64, 128}},
      {"square fills the box", {500, 500}, {128, 128}, {0, 0, 128, 128}},
      {"just too wide", {129, 20}, {128, 128}, {0, 54, 128, 20}},
      {"small picture is not enlarged", {100, 50}, {100, 50}, {0, 0, 100, 50}},
      {"exact fit is kept", {128, 128}, {128, 128}, {0, 0, 128, 128}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    QImage source(c.Source, QImage::Format_ARGB32);
    source.fill(Qt::red);
    const QImage out = ScalePictureIntoBox(source, 128, 128, back);
    ASSERT_EQ(out.size(), c.Result);
    // Sample inside the picture (away from its filtered edge) and in each band of background.
    const QRect inner = c.Picture.adjusted(1, 1, -2, -2);
    EXPECT_EQ(out.pixelColor(inner.center()).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(out.pixelColor(inner.topLeft()).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(out.pixelColor(inner.bottomRight()).rgb(), QColor(Qt::red).rgb());
    if (c.Picture.top() > 0) {
      EXPECT_EQ(out.pixelColor(64, c.Picture.top() - 1).rgb(), back.rgb());
      EXPECT_EQ(out.pixelColor(64, c.Picture.bottom() + 1).rgb(), back.rgb());
    }
    if (c.Picture.left() > 0) {
      EXPECT_EQ(out.pixelColor(c.Picture.left() - 1, 64).rgb(), back.rgb());
      EXPECT_EQ(out.pixelColor(c.Picture.right() + 1, 64).rgb(), back.rgb());
    }
  }
  EXPECT_TRUE(ScalePictureIntoBox(QImage(), 128, 128, back).isNull());
}

// A picture whose every pixel differs from its neighbours in each channel (noise over gradients), so that a
// wrong weight, tap or channel shows; alpha varies too where the format has it.
QImage PatternPicture(int AWidth, int AHeight, QImage::Format AFormat)
{
  QImage picture(AWidth, AHeight, QImage::Format_ARGB32);
  quint32 seed = 0x9E3779B9u ^ quint32(AWidth * 7919 + AHeight);
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = int(seed >> 26);  // 0..63
      const int r = (x * 255 / std::max(AWidth - 1, 1) + noise) & 0xFF;
      const int g = (y * 255 / std::max(AHeight - 1, 1) + 3 * noise) & 0xFF;
      const int b = ((x + y) * 5 + int(seed >> 24)) & 0xFF;
      const int a = 64 + int((seed >> 8) & 0xBF);
      picture.setPixel(x, y, qRgba(r, g, b, a));
    }
  return picture.convertToFormat(AFormat);
}

TEST(PictureScaler, TriangleResampleGivesThePixelsOfTheFirstForm)
{
  struct TCase
  {
    const char *Name;
    QSize Source;
    QSize Target;
    QImage::Format Format;
  };
  const TCase cases[] = {
      {"cover shrunk into the album box", {420, 420}, {128, 128}, QImage::Format_RGB32},
      {"odd sizes shrunk", {331, 257}, {128, 99}, QImage::Format_RGB888},
      {"enlarged", {7, 5}, {29, 13}, QImage::Format_RGB888},
      {"enlarged one way, shrunk the other", {10, 300}, {41, 17}, QImage::Format_RGB32},
      {"one pixel wide", {1, 50}, {1, 20}, QImage::Format_RGB888},
      {"one pixel made larger", {1, 1}, {3, 4}, QImage::Format_RGB32},
      {"tall", {20, 400}, {6, 128}, QImage::Format_RGB888},
      {"wide", {400, 20}, {128, 6}, QImage::Format_RGB32},
      {"same size", {50, 37}, {50, 37}, QImage::Format_RGB888},
      {"large ratio", {2000, 9}, {3, 2}, QImage::Format_RGB888},
      {"with alpha", {60, 40}, {33, 22}, QImage::Format_ARGB32},
      {"premultiplied alpha", {61, 45}, {32, 23}, QImage::Format_ARGB32_Premultiplied},
      {"grey", {90, 70}, {31, 24}, QImage::Format_Grayscale8},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QImage source = PatternPicture(c.Source.width(), c.Source.height(), c.Format);
    const QImage out = TrianglePictureResample(source, c.Target.width(), c.Target.height());
    const QImage expected = tavrin::reference::TriangleResample(source, c.Target.width(), c.Target.height());
    ASSERT_EQ(out.format(), QImage::Format_RGB888);
    ASSERT_EQ(out.size(), c.Target);
    EXPECT_TRUE(out == expected);
  }
  EXPECT_TRUE(TrianglePictureResample(QImage(), 10, 10).isNull());
  EXPECT_TRUE(TrianglePictureResample(PatternPicture(5, 5, QImage::Format_RGB32), 0, 10).isNull());
}

// The album JPEGs are the same bytes as those the first form of the scaler made (digests taken from it), so a
// faster scaler changes no stored picture; but JPEG covers about twice the box or more are decoded at a reduced
// size now, and their digests are this form's (their pixels are checked against ImageMagick below).
TEST(PictureScaler, AlbumJpegsKeepTheirBytes)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct TCase
  {
    const char *Name;
    const char *File;
    QSize Size;
    QImage::Format Format;
    bool FillBackground;
    const char *Sha1;
  };
  const TCase cases[] = {
      {"photo-like cover", "cover.jpg", {420, 380}, QImage::Format_RGB32, false,
       "c29074cfc12252e204566aee11e3aafac9fa744b"},
      {"grey cover", "grey.jpg", {333, 333}, QImage::Format_Grayscale8, false,
       "52759c7c5d90c8e13b5515dfabcd291f47f1ad7d"},
      {"wide picture", "wide.png", {500, 137}, QImage::Format_RGB888, false,
       "5ea4233a4974c15dcd8377fa5d8c0ab906c82712"},
      {"tall bitmap", "tall.bmp", {90, 700}, QImage::Format_RGB32, false,
       "46444a78b69e869c178bf9a19321de14f247bcf3"},
      {"picture that fits", "small.png", {100, 90}, QImage::Format_RGB32, false,
       "e48914e67633bd896860aa14895470ab711cc2c9"},
      {"transparency dropped", "alpha.png", {300, 200}, QImage::Format_ARGB32, false,
       "013ea4592aeb3c6204c96329f52c8a7affded96d"},
      {"transparency on the background", "alpha.png", {300, 200}, QImage::Format_ARGB32, true,
       "ad64e4d974a9135deb1d864d0fce8f0bdafc59a5"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = dir.filePath(QString::fromLatin1(c.File));
    if (!QFile::exists(file)) {
      ASSERT_TRUE(PatternPicture(c.Size.width(), c.Size.height(), c.Format).save(file, nullptr, 92));
    }
    const QByteArray jpeg = NormalisePictureToJpeg(file, 128, QColor(200, 210, 220), c.FillBackground, 85);
    ASSERT_FALSE(jpeg.isEmpty());
    EXPECT_EQ(QCryptographicHash::hash(jpeg, QCryptographicHash::Sha1).toHex().toStdString(), c.Sha1);
  }
}

// The album JPEG of a decoded picture: scaled into the box (to AFitted when given) and encoded as the stored ones
// are.
QByteArray AlbumJpegOf(const QImage &APicture, const QColor &ABackground, int AQuality, QSize AFitted = {})
{
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  const QImage boxed = AFitted.isValid() ? FitPictureIntoBox(APicture, AFitted, 128, 128, ABackground)
                                         : ScalePictureIntoBox(APicture, 128, 128, ABackground);
  EXPECT_TRUE(boxed.save(&buffer, "JPEG", AQuality));
  return jpeg;
}

// JPEG covers of the kinds ImageMagick writes give the album JPEG of the pixels ImageMagick itself decodes from
// them: however the file is decoded, a stored thumbnail shows the same pixels. Files of other kinds, cut short or
// small enough to be kept as they are give the album JPEG of what Qt's reader decodes. A cover about twice the size
// it takes in the box or more is decoded reduced by 2, 4 or 8, as ImageMagick decodes it when told the least size
// wanted, and scaled to the place its full size takes. The orientation a file's Exif block states is not applied
// (Qt's reader does not apply it either).
TEST(PictureScaler, JpegCoversGiveThePixelsImageMagickDecodes)
{
  const QString convert = QStringLiteral("/usr/bin/convert");
  if (!QFileInfo::exists(convert))
    GTEST_SKIP() << "ImageMagick is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  enum TReference { Magick, QtReader };
  struct TCase
  {
    const char *Name;
    QSize Size;
    QStringList Options;
    TReference Reference;
    bool Rotated = false;    // an Exif block saying "turn by 90 degrees" put in
    int KeepPercent = 100;   // the file cut short
    int Reduced = 1;         // decoded at 1/2, 1/4 or 1/8 of its size
  };
  const auto options = [](std::initializer_list<const char *> AList) {
    QStringList list;
    for (const char *option : AList)
      list << QString::fromLatin1(option);
    return list;
  };
  const TCase cases[] = {
      {"4:2:0", {420, 300}, options({"-sampling-factor", "4:2:0"}), Magick, false, 100, 2},
      {"4:2:2, odd size", {331, 257}, options({"-sampling-factor", "4:2:2"}), Magick, false, 100, 2},
      {"4:4:4", {300, 300}, options({"-sampling-factor", "4:4:4"}), Magick, false, 100, 2},
      {"progressive, in full", {500, 400}, options({"-interlace", "JPEG"}), Magick},
      {"restart markers", {380, 300}, options({"-define", "jpeg:restart-interval=2"}), Magick, false, 100, 2},
      {"grey", {333, 333}, options({"-colorspace", "Gray"}), Magick, false, 100, 2},
      {"tall, low quality", {90, 700}, options({"-quality", "40"}), Magick, false, 100, 4},
      {"just above the box, in full", {200, 160}, options({"-sampling-factor", "4:2:0"}), Magick},
      {"halved to the box exactly", {256, 256}, {}, Magick, false, 100, 2},
      {"four times", {600, 560}, {}, Magick, false, 100, 4},
      {"eight times, 4:2:2", {1100, 1000}, options({"-sampling-factor", "4:2:2"}), Magick, false, 100, 8},
      {"Exif orientation", {420, 300}, {}, Magick, true, 100, 2},
      {"CMYK", {300, 300}, options({"-colorspace", "CMYK"}), QtReader},
      {"cut short", {420, 300}, {}, QtReader, false, 60},
      {"fits the box", {120, 90}, {}, QtReader},
  };
  const QColor back(200, 210, 220);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString source = dir.filePath(QStringLiteral("source.png")), file = dir.filePath(QStringLiteral("cover.jpg"));
    ASSERT_TRUE(PatternPicture(c.Size.width(), c.Size.height(), QImage::Format_RGB32).save(source));
    ASSERT_EQ(test::RunProgram(convert, QStringList{source} << c.Options << file), 0);
    QFile edit(file);
    ASSERT_TRUE(edit.open(QIODevice::ReadOnly));
    QByteArray bytes = edit.readAll();
    edit.close();
    if (c.Rotated) {
      // APP1 "Exif": a little-endian TIFF header and one entry, Orientation (0x112) = 6.
      const QByteArray exif = QByteArray("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 32);
      bytes.insert(2, QByteArray("\xFF\xE1") + char(0) + char(exif.size() + 2) + exif);
    }
    bytes.truncate(bytes.size() * c.KeepPercent / 100);
    ASSERT_TRUE(edit.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edit.write(bytes);
    edit.close();

    QImage decoded;
    if (c.Reference == Magick) {
      QByteArray raw;
      QStringList args = {QStringLiteral("-define"), QStringLiteral("jpeg:dct-method=islow")};
      // ImageMagick reduces by the whole part of the least ratio of the sides to the size it is told.
      if (c.Reduced > 1)
        args << QStringLiteral("-define")
             << QStringLiteral("jpeg:size=%1x%2").arg(c.Size.width() / c.Reduced).arg(c.Size.height() / c.Reduced);
      args << file << QStringLiteral("-depth") << QStringLiteral("8") << QStringLiteral("rgb:-");
      ASSERT_EQ(test::RunProgram(convert, args, &raw), 0);
      const QSize size((c.Size.width() + c.Reduced - 1) / c.Reduced, (c.Size.height() + c.Reduced - 1) / c.Reduced);
      ASSERT_EQ(raw.size(), qsizetype(size.width()) * size.height() * 3);
      decoded = QImage(size, QImage::Format_RGB888);
      for (int y = 0; y < size.height(); ++y)
        std::memcpy(decoded.scanLine(y), raw.constData() + qsizetype(y) * size.width() * 3,
                    size_t(size.width()) * 3);
    } else {
      decoded = QImageReader(file).read();
      ASSERT_FALSE(decoded.isNull());
      if (decoded.format() != QImage::Format_RGB32)
        decoded = decoded.convertToFormat(QImage::Format_RGB888);
    }
    const QByteArray jpeg = NormalisePictureToJpeg(file, 128, back, false, 85);
    ASSERT_FALSE(jpeg.isEmpty());
    const QSize fitted = c.Reference == Magick ? RescaledPictureSize(c.Size, 128, 128) : QSize();
    EXPECT_TRUE(jpeg == AlbumJpegOf(decoded, back, 85, fitted));
  }
}

// Thumbnails of photo-like JPEG covers stay close to what an independent scaler makes of the same file, ImageMagick's
// triangle filter over the picture decoded in full, whether the cover is decoded in full or reduced: over sizes
// about the box, twice, four and eight times it, either way round and grey, the reduced decoding may lose only a
// little of the likeness that decoding in full (the first form) has. (ImageMagick's pixels differ from either by
// their own filter: a few dB below a perfect match in colour.)
TEST(PictureScaler, ThumbnailsOfJpegCoversStayCloseToAnIndependentScaler)
{
  const QString convert = QStringLiteral("/usr/bin/convert");
  if (!QFileInfo::exists(convert))
    GTEST_SKIP() << "ImageMagick is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct TCase
  {
    const char *Name;
    QSize Size;
    bool Grey = false;
  };
  const TCase cases[] = {
      {"just above the box", {140, 133}}, {"twice, square", {256, 256}}, {"landscape cover", {460, 300}},
      {"portrait cover", {300, 460}},     {"grey cover", {333, 333}, true}, {"four times", {620, 512}},
      {"eight times", {1100, 1030}},      {"long and thin", {1500, 200}},
  };
  // The peak signal-to-noise ratio of the picture's place in a thumbnail against ImageMagick's pixels, in dB.
  const auto likeness = [](const QByteArray &AJpeg, const QByteArray &ARaw, QSize AFitted) {
    const QImage thumbnail = QImage::fromData(AJpeg).convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(thumbnail.size(), QSize(128, 128));
    const QPoint at((128 - AFitted.width()) / 2, (128 - AFitted.height()) / 2);
    double squares = 0;
    for (int y = 0; y < AFitted.height(); ++y) {
      const uchar *ours = thumbnail.constScanLine(at.y() + y) + at.x() * 3;
      const uchar *theirs = reinterpret_cast<const uchar *>(ARaw.constData()) + qsizetype(y) * AFitted.width() * 3;
      for (int i = 0; i < AFitted.width() * 3; ++i)
        squares += double(ours[i] - theirs[i]) * (ours[i] - theirs[i]);
    }
    const double mean = squares / (double(AFitted.width()) * AFitted.height() * 3);
    return 10 * std::log10(255.0 * 255.0 / std::max(mean, 1e-6));
  };
  const QColor back(200, 210, 220);
  int seed = 0;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = dir.filePath(QStringLiteral("cover%1.jpg").arg(seed));
    QStringList make = {QStringLiteral("-seed"), QString::number(++seed), QStringLiteral("-size"),
                        QStringLiteral("%1x%2").arg(c.Size.width()).arg(c.Size.height()),
                        QStringLiteral("plasma:fractal"), QStringLiteral("-quality"), QStringLiteral("92")};
    if (c.Grey)
      make << QStringLiteral("-colorspace") << QStringLiteral("Gray");
    ASSERT_EQ(test::RunProgram(convert, make << file), 0);
    const QSize fitted = RescaledPictureSize(c.Size, 128, 128);
    QByteArray raw;
    ASSERT_EQ(test::RunProgram(convert,
                               {file, QStringLiteral("-filter"), QStringLiteral("Triangle"), QStringLiteral("-resize"),
                                QStringLiteral("%1x%2!").arg(fitted.width()).arg(fitted.height()),
                                QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:-")},
                               &raw),
              0);
    ASSERT_EQ(raw.size(), qsizetype(fitted.width()) * fitted.height() * 3);
    const double now = likeness(NormalisePictureToJpeg(file, 128, back, false, 100), raw, fitted);
    const double first = likeness(reference::NormalisePictureToJpeg(file, 128, back, 100), raw, fitted);
    // Within 1 dB of the likeness in full, or above 40 dB (an error of 2.6 levels RMS, which no eye sees).
    EXPECT_GE(now, 30.0);
    EXPECT_GE(now, std::min(first - 1.0, 40.0)) << "in full " << first << " dB";
  }
}

} // namespace
