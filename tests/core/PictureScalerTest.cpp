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
// faster scaler changes no stored picture.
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
       "e3fe996bca588b809654c956abfa7df76f4c928c"},
      {"grey cover", "grey.jpg", {333, 333}, QImage::Format_Grayscale8, false,
       "813b411e7a8fc2c42eae29645c4ec205724c55bc"},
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

// The album JPEG of a decoded picture: scaled into the box and encoded as the stored ones are.
QByteArray AlbumJpegOf(const QImage &APicture, const QColor &ABackground, int AQuality)
{
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(ScalePictureIntoBox(APicture, 128, 128, ABackground).save(&buffer, "JPEG", AQuality));
  return jpeg;
}

// JPEG covers of the kinds ImageMagick writes give the album JPEG of the pixels ImageMagick itself decodes from
// them: however the file is decoded, a stored thumbnail shows the same pixels. Files of other kinds, cut short or
// small enough to be kept as they are give the album JPEG of what Qt's reader decodes. The orientation a file's
// Exif block states is not applied (Qt's reader does not apply it either).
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
  };
  const auto options = [](std::initializer_list<const char *> AList) {
    QStringList list;
    for (const char *option : AList)
      list << QString::fromLatin1(option);
    return list;
  };
  const TCase cases[] = {
      {"4:2:0", {420, 300}, options({"-sampling-factor", "4:2:0"}), Magick},
      {"4:2:2, odd size", {331, 257}, options({"-sampling-factor", "4:2:2"}), Magick},
      {"4:4:4", {300, 300}, options({"-sampling-factor", "4:4:4"}), Magick},
      {"progressive", {500, 400}, options({"-interlace", "JPEG"}), Magick},
      {"restart markers", {380, 300}, options({"-define", "jpeg:restart-interval=2"}), Magick},
      {"grey", {333, 333}, options({"-colorspace", "Gray"}), Magick},
      {"tall, low quality", {90, 700}, options({"-quality", "40"}), Magick},
      {"Exif orientation", {420, 300}, {}, Magick, true},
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
      ASSERT_EQ(test::RunProgram(convert,
                                 {QStringLiteral("-define"), QStringLiteral("jpeg:dct-method=islow"), file,
                                  QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:-")},
                                 &raw),
                0);
      ASSERT_EQ(raw.size(), qsizetype(c.Size.width()) * c.Size.height() * 3);
      decoded = QImage(c.Size, QImage::Format_RGB888);
      for (int y = 0; y < c.Size.height(); ++y)
        std::memcpy(decoded.scanLine(y), raw.constData() + qsizetype(y) * c.Size.width() * 3,
                    size_t(c.Size.width()) * 3);
    } else {
      decoded = QImageReader(file).read();
      ASSERT_FALSE(decoded.isNull());
      if (decoded.format() != QImage::Format_RGB32)
        decoded = decoded.convertToFormat(QImage::Format_RGB888);
    }
    const QByteArray jpeg = NormalisePictureToJpeg(file, 128, back, false, 85);
    ASSERT_FALSE(jpeg.isEmpty());
    EXPECT_TRUE(jpeg == AlbumJpegOf(decoded, back, 85));
  }
}

} // namespace
