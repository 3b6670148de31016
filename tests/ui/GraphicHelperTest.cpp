/*
 * Checks the static helpers of TQWJGraphicHelper, from sizes, file names and colour arithmetic to
 * gradients, the themed button, picture conversion and resampling. Two tests take their expected
 * values from outside programs, Python and ImageMagick, instead of constants. The conversion tests
 * share a fixture that points the helper's temporary folder at a fresh directory before the test
 * and resets it afterwards. The button test switches the shared theme flag and leaves it on when
 * it ends.
 */
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/QWJGraphicHelperTesting.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

using namespace tavrin;
using tavrin::test::MakeTempDir;

TEST(GraphicHelper, AspectRectKeepsRatioAndTruncates)
{
  // The smaller of the two box-to-picture ratios decides, and a picture that fits is not enlarged.
  // For 100x300 in 300x150 the ratios are 3 and 0.5, giving 50x150; for 300x200 in 100x100 the
  // height is 66.67, cut to 66.
  struct Row
  {
    const char *name;
    int imgX, imgY, boxW, boxH, w, h;
  } rows[] = {
      {"landscape into square", 400, 300, 200, 200, 200, 150},
      {"portrait into square", 300, 400, 200, 200, 150, 200},
      {"fits as it is", 100, 50, 200, 200, 100, 50},
      {"wide box, tall picture", 100, 300, 300, 150, 50, 150},
      {"truncated, not rounded", 300, 200, 100, 100, 100, 66},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    QRect adj;
    TQWJGraphicHelper::GetAspectRect(QRect(0, 0, r.boxW, r.boxH), adj, r.imgX, r.imgY);
    EXPECT_EQ(adj, QRect(0, 0, r.w, r.h));
  }
  // A picture of zero width has no ratio, so the output rectangle must keep what the caller put in
  // it; the odd numbers make any write visible.
  QRect untouched(1, 2, 3, 4);
  TQWJGraphicHelper::GetAspectRect(QRect(0, 0, 10, 10), untouched, 0, 5);
  EXPECT_EQ(untouched, QRect(1, 2, 3, 4));
}

TEST(GraphicHelper, FileNamesAndTypes)
{
  const QString dir = MakeTempDir();
  // With both the plain name and "Copy of" taken, the helper has to go on to the numbered form.
  // Only the existence of the files matters, not their content.
  test::WriteAll(dir + QStringLiteral("/cover.jpg"), "x");
  test::WriteAll(dir + QStringLiteral("/Copy of cover.jpg"), "x");
  EXPECT_EQ(TQWJGraphicHelper::GetUniqueFilename(dir, QStringLiteral("cover.jpg"), QString(), QStringLiteral(".jpg")),
            dir + QStringLiteral("/Copy (1) of cover.jpg"));
  // A slash in the wanted name would point into a subfolder, so it becomes an underscore; the
  // prefix goes in front and the extension appears once.
  EXPECT_EQ(TQWJGraphicHelper::GetUniqueFilename(dir, QStringLiteral("a/b.png"), QStringLiteral("p_"), QStringLiteral(".png")),
            dir + QStringLiteral("/p_a_b.png"));
  EXPECT_TRUE(TQWJGraphicHelper::IsImageFile(QStringLiteral("x/Cover.Jpeg")));
  EXPECT_FALSE(TQWJGraphicHelper::IsImageFile(QStringLiteral("cover.tif")));
  // The dot here belongs to the folder, so only the last part of the path may decide the type.
  EXPECT_FALSE(TQWJGraphicHelper::IsJPEGFile(QStringLiteral("folder.jpg/cover")));
}

TEST(GraphicHelper, ColourArithmetic)
{
  // 60 percent of the way from black to white is 255 * 60 / 100 = 153, which is 0x99.
  EXPECT_EQ(TQWJGraphicHelper::NewColor(0x000000, 60), TColor(0x999999));
  // Without saturation the hue of 123 has no effect, and 0.5 * 255 = 127.5 is cut to 127.
  const TRGBrec grey = TQWJGraphicHelper::HSVtoRGB({123, 0, 0.5});
  EXPECT_EQ(grey.r, 127);
  EXPECT_EQ(grey.g, 127);
  EXPECT_EQ(grey.b, 127);
  const THSVRec black = TQWJGraphicHelper::RGBtoHSV({0, 0, 0});
  // Black has no hue; -1 marks that and is not an angle.
  EXPECT_EQ(black.h, -1);
  EXPECT_EQ(black.s, 0);
  EXPECT_EQ(black.v, 0);
}

// Python's colorsys is the independent reference for the HSV conversion.
TEST(GraphicHelper, HsvMatchesColorsys)
{
  // Red, green and blue each lead in some sample, one has red and green tied, and the last is a
  // grey without hue.
  const int samples[][3] = {{255, 0, 0}, {12, 200, 99}, {250, 250, 10}, {1, 2, 3}, {200, 100, 255}, {77, 77, 77}};
  QString script = QStringLiteral("import colorsys\n");
  // One line is printed per sample, in order, so line i belongs to sample i. colorsys gives the
  // hue as 0 to 1, hence the factor 360.
  for (const auto &s : samples)
    script += QStringLiteral("h,sa,v=colorsys.rgb_to_hsv(%1/255,%2/255,%3/255); print('%.6f %.6f %.6f' % (h*360,sa,v))\n")
                  .arg(s[0]).arg(s[1]).arg(s[2]);
  QByteArray out;
  ASSERT_EQ(test::RunProgram(test::SystemPython(), {QStringLiteral("-c"), script}, &out), 0);
  const QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), int(std::size(samples)));
  for (size_t i = 0; i < std::size(samples); ++i) {
    SCOPED_TRACE(lines[int(i)].toStdString());
    const QStringList f = lines[int(i)].split(QLatin1Char(' '));
    const THSVRec hsv = TQWJGraphicHelper::RGBtoHSV({samples[i][0], samples[i][1], samples[i][2]});
    if (hsv.s > 0) { // colorsys says 0 where the hue is undefined
      EXPECT_NEAR(hsv.h, f[0].toDouble(), 1e-4);
    }
    EXPECT_NEAR(hsv.s, f[1].toDouble(), 1e-5);
    EXPECT_NEAR(hsv.v, f[2].toDouble(), 1e-5);
    // The way back may lose one level, because HSVtoRGB cuts fractions off.
    const TRGBrec back = TQWJGraphicHelper::HSVtoRGB(hsv);
    EXPECT_NEAR(back.r, samples[i][0], 1);
    EXPECT_NEAR(back.g, samples[i][1], 1);
    EXPECT_NEAR(back.b, samples[i][2], 1);
  }
}

TEST(GraphicHelper, GradientsRowByRow)
{
  // Two rows show just the begin and end colours. TColor holds red in its low byte, so 0x0000FF is
  // red and 0xFF0000 is blue.
  QImage img(4, 2, QImage::Format_RGB32);
  QPainter p(&img);
  TQWJGraphicHelper::PaintGradient(p, QRect(0, 0, 4, 2), 0x0000FF, 0xFF0000);
  p.end();
  EXPECT_EQ(img.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(3, 1), QColor(0, 0, 255));

  QImage n(1, 3, QImage::Format_RGB32);
  QPainter q(&n);
  TQWJGraphicHelper::FillGradientNormal(q, QRect(0, 0, 1, 3), 0x000000, 0x646464);
  q.end();
  EXPECT_EQ(n.pixelColor(0, 2), QColor(0, 0, 0)) << "start colour at the bottom";
  EXPECT_EQ(n.pixelColor(0, 1), QColor(50, 50, 50));
  EXPECT_EQ(n.pixelColor(0, 0), QColor(100, 100, 100));
}

TEST(GraphicHelper, DrawButtonOnlyWithVisualThemes)
{
  const QRect r(2, 2, 60, 24);
  // Each call paints on a fresh image filled with (1, 2, 3), the colour that stands for "not
  // painted" in the checks below.
  auto draw = [&](bool hover, bool pushed) {
    QImage img(64, 28, QImage::Format_RGB32);
    img.fill(QColor(1, 2, 3));
    QPainter p(&img);
    TQWJGraphicHelper::DrawButton(p, r, hover, pushed);
    return img;
  };
  SetGraphicThemesEnabled(false);
  QImage blank(64, 28, QImage::Format_RGB32);
  blank.fill(QColor(1, 2, 3));
  EXPECT_EQ(draw(false, false), blank) << "without themes the caller keeps its own drawing";
  SetGraphicThemesEnabled(true);
  const QImage normal = draw(false, false), pushed = draw(false, true);
  EXPECT_NE(normal, blank);
  EXPECT_NE(pushed, normal) << "a pressed button looks pressed";
  // The rectangle covers columns 2 to 61 and rows 2 to 25, so both corners of the image lie
  // outside it.
  EXPECT_EQ(normal.pixelColor(0, 0), QColor(1, 2, 3)) << "nothing outside the rectangle";
  EXPECT_EQ(normal.pixelColor(63, 27), QColor(1, 2, 3));
  EXPECT_NE(normal.pixelColor(32, 14), QColor(1, 2, 3));
}

class GraphicConversion : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FTemp = MakeTempDir();
    SetGraphicHelperTempFolder(FTemp);
  }
  // The folder is a setting of the helper and outlives the fixture, so it is reset for the tests
  // that follow.
  void TearDown() override { SetGraphicHelperTempFolder(QString()); }
  QString FTemp;
};

TEST_F(GraphicConversion, ConvertsBetweenTypesUnderUniqueNames)
{
  const QString a = MakeTempDir(), b = MakeTempDir();
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(a + QStringLiteral("/cover.png")));
  img.fill(Qt::blue);
  ASSERT_TRUE(img.save(b + QStringLiteral("/cover.png")));
  // Two pictures of the same name (two albums, two threads) must not end in the same file.
  const QString first = TQWJGraphicHelper::ConvertImageToJPG(a + QStringLiteral("/cover.png"));
  const QString second = TQWJGraphicHelper::ConvertImageToJPG(b + QStringLiteral("/cover.png"));
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.startsWith(FTemp));
  // JPEG is lossy, so the colour is only roughly kept; red in one file and blue in the other also
  // prove that neither overwrote the other.
  EXPECT_GT(QImage(first).pixelColor(4, 4).red(), 200);
  EXPECT_GT(QImage(second).pixelColor(4, 4).blue(), 200);
  // A picture already of the wanted type is not copied: its own path comes back.
  EXPECT_EQ(TQWJGraphicHelper::ConvertImageToPNG(a + QStringLiteral("/cover.png")), a + QStringLiteral("/cover.png"));
  // A bare signature without picture data cannot be decoded, and the failure is reported as an
  // empty path.
  test::WriteAll(a + QStringLiteral("/anim.gif"), "GIF89a");
  EXPECT_TRUE(TQWJGraphicHelper::ConvertImageToJPG(a + QStringLiteral("/anim.gif")).isEmpty());
}

// ImageMagick's triangle filter is the reference for the resampler.
TEST_F(GraphicConversion, TriangleResampleAgreesWithImageMagick)
{
  if (!test::HaveProgram(QStringLiteral("convert")) || !QFileInfo::exists(QStringLiteral("/usr/bin/convert")))
    GTEST_SKIP() << "ImageMagick is not installed";
  QImage src(64, 48, QImage::Format_RGB888);
  // Red and green rise evenly, while blue wraps from 255 to 2 where x + y goes from 85 to 86,
  // which gives the filter a sharp edge to handle.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      src.setPixelColor(x, y, QColor((x * 4) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
  const QString in = FTemp + QStringLiteral("/src.png"), out = FTemp + QStringLiteral("/ref.png");
  ASSERT_TRUE(src.save(in));
  ASSERT_EQ(test::RunProgram(QStringLiteral("/usr/bin/convert"),
                             {in, QStringLiteral("-filter"), QStringLiteral("Triangle"), QStringLiteral("-resize"),
                              QStringLiteral("32x24!"), out}),
            0);
  const QImage ref = QImage(out).convertToFormat(QImage::Format_RGB888);
  const QImage ours = TQWJGraphicHelper::TriangleResample(src, 32, 24);
  ASSERT_EQ(ours.size(), ref.size());
  // The edges are the implementer's choice: compare the inner pixels.
  int worst = 0;
  // Two pixels are left out on each side: columns 2 to 29 and rows 2 to 21 are compared.
  for (int y = 2; y < 22; ++y)
    for (int x = 2; x < 30; ++x) {
      const QColor a = ours.pixelColor(x, y), b = ref.pixelColor(x, y);
      worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                        std::abs(a.blue() - b.blue())});
    }
  EXPECT_LE(worst, 3);
}
