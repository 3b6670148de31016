// The reflection test of cover thumbnails: the white rows at the bottom counted on JPEG files, the whiteness
// threshold, and the moved thumbnail read back by Pillow.

#include "common/TestSupport.h"
#include "core/pictures/ReflectionTest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

namespace tavrin {
namespace {

// A 128 x 128 JPEG of quality 100: dark grey with AWhite white rows at the bottom.
QString ThumbnailWithWhiteRows(const QString &ADir, int AWhite)
{
  QImage image(128, 128, QImage::Format_RGB888);
  image.fill(QColor(60, 60, 60));
  for (int y = 128 - AWhite; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      image.setPixelColor(x, y, Qt::white);
  const QString file = ADir + QStringLiteral("/white%1.jpg").arg(AWhite);
  EXPECT_TRUE(image.save(file, "JPEG", 100));
  return file;
}

TEST(PictureReflection, WhiteRowsAtTheBottomDecide)
{
  const QString dir = test::MakeTempDir(QStringLiteral("reflect"));
  const struct
  {
    int White;
    bool Reflects;
    int Height;
  } cases[] = {{0, true, 0}, {5, true, 5}, {11, true, 11}, {12, false, 0}, {40, false, 0}};
  for (const auto &c : cases) {
    int height = -1;
    EXPECT_EQ(TReflectionTest::CanReflect(ThumbnailWithWhiteRows(dir, c.White), height), c.Reflects) << c.White;
    EXPECT_EQ(height, c.Height) << c.White;
  }
  int height = -1;
  EXPECT_FALSE(TReflectionTest::CanReflect(dir + QStringLiteral("/missing.jpg"), height));
  EXPECT_EQ(height, 0);
  // A file that is there but no JPEG.
  QImage png(16, 16, QImage::Format_RGB888);
  png.fill(Qt::black);
  ASSERT_TRUE(png.save(dir + QStringLiteral("/png.jpg"), "PNG"));
  EXPECT_THROW(TReflectionTest::CanReflect(dir + QStringLiteral("/png.jpg"), height), EReflectionPictureError);

  // 235 in every channel is white; 234 in one is not.
  QImage row(3, 1, QImage::Format_RGB888);
  row.fill(QColor(235, 235, 235));
  EXPECT_TRUE(TReflectionTest::LineIsWhite(row, 0));
  row.setPixelColor(1, 0, QColor(234, 255, 255));
  EXPECT_FALSE(TReflectionTest::LineIsWhite(row, 0));
}

TEST(PictureReflection, TheMovedThumbnailStartsWithItsWhiteRows)
{
  const QString dir = test::MakeTempDir(QStringLiteral("reflect"));
  // Nothing to move: the file stays as it is.
  const QString untouched = ThumbnailWithWhiteRows(dir, 0);
  const QByteArray before = test::ReadAll(untouched);
  TReflectionTest::AdjustPicture(untouched, 0);
  EXPECT_EQ(test::ReadAll(untouched), before);

  const QString file = ThumbnailWithWhiteRows(dir, 5);
  int height = 0;
  ASSERT_TRUE(TReflectionTest::CanReflect(file, height));
  TReflectionTest::AdjustPicture(file, height);
  QByteArray out, err;
  ASSERT_EQ(test::RunProgram(test::SystemPython(),
                             {QStringLiteral("-c"),
                              QStringLiteral("import sys\nfrom PIL import Image\n"
                                             "f = Image.open(sys.argv[1])\n"
                                             "i = f.convert('RGB')\n"
                                             "print(f.format, *i.size)\n"
                                             "for y in range(7): print(y, min(min(i.getpixel((x, y))) for x in range(128)))\n"),
                              file},
                             &out, &err),
            0)
      << err.constData();
  const QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 8) << out.constData();
  EXPECT_EQ(lines[0], QStringLiteral("JPEG 128 128"));
  for (int y = 0; y < 5; ++y)
    EXPECT_GE(lines[1 + y].section(QLatin1Char(' '), 1).toInt(), 235) << lines[1 + y].toStdString();
  // Below them the grey content begins.
  EXPECT_LT(lines[7].section(QLatin1Char(' '), 1).toInt(), 100) << lines[7].toStdString();
  // The content now reaches the bottom edge: nothing left to move.
  ASSERT_TRUE(TReflectionTest::CanReflect(file, height));
  EXPECT_EQ(height, 0);
}

} // namespace
} // namespace tavrin
