// The cover-flow control offscreen: the animation's arithmetic (a picture 300 px away moves 20 px on the first
// tick, the skew's inner edge, the zoom's minimum of 2), the scroll bar's geometry, selection clamping and
// refused settings, the layout's targets and windows, the input (drags, clicks, typed lookup, Page keys, the
// wheel), the loader (an unreadable file shows the default picture, dragging pauses it, navigation restarts its
// pass, only the rendering window is prepared after End on 5,000 covers) and the frame's pixels.

#include "browser/coverflow/CoverStrip.h"
#include "browser/coverflow/GUIMotions.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

namespace tavrin::test {
namespace {

class CoverFlowControl : public ::testing::Test
{
protected:
  void Fill(TGUIMotions &AControl, int ACount, const QString &APrefix = QStringLiteral("Album "))
  {
    for (int i = 0; i < ACount; ++i)
      AControl.Add().Caption = APrefix + QString::number(i);
  }
  static QImage Solid(QColor AColour, int ASize = 64)
  {
    QImage image(ASize, ASize, QImage::Format_RGB32);
    image.fill(AColour);
    return image;
  }
  // The strip the frame-pixel cases look at: 100 px pictures on black, no caption.
  static void PixelLayout(TGUIMotions &AControl)
  {
    AControl.resize(900, 800);
    AControl.SetPictureWidth(100);
    AControl.SetPictureHeight(100);
    AControl.SetBackColor(Qt::black);
    AControl.SetCaptionMode(cmNone);
  }
  static void Settle(TGUIMotions &AControl, int ATicks = 400)
  {
    for (int i = 0; i < ATicks; ++i)
      AControl.CarouselTimerTick();
  }
  // The frame once the strip has settled with ASelected in front.
  static QImage SettledFrame(TGUIMotions &AControl, int ASelected)
  {
    AControl.StartRendering();
    AControl.SelectImage(ASelected);
    Settle(AControl, 800);
    return AControl.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  static void Key(TGUIMotions &AControl, int AKey, const QString &AText = QString())
  {
    QKeyEvent event(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
    QCoreApplication::sendEvent(&AControl, &event);
  }
};

TEST_F(CoverFlowControl, ApproachRuleAndVersion)
{
  double x = 0;
  EXPECT_FALSE(GUIMotionsApproach(x, 300, 300.0 / 15, 0.005));
  EXPECT_DOUBLE_EQ(x, 20);
  x = 299.996;
  EXPECT_TRUE(GUIMotionsApproach(x, 300, 0.1, 0.005));
  EXPECT_DOUBLE_EQ(x, 300);
  x = 310;
  GUIMotionsApproach(x, 300, 2, 0.005);
  EXPECT_DOUBLE_EQ(x, 308);
  EXPECT_TRUE(TGUIMotions::GetVersionString().startsWith(QLatin1String("1.1.0.2")));
}

TEST_F(CoverFlowControl, SelectionClampsAndRefusedSettingsChangeNothing)
{
  TGUIMotions c;
  EXPECT_EQ(c.GetCurrentSelectedImage(), 0);
  c.NextImage();
  Key(c, Qt::Key_Right);
  EXPECT_EQ(c.GetCurrentSelectedImage(), 0);
  EXPECT_EQ(c.Image(0), nullptr);
  Fill(c, 10);
  c.StartRendering();
  c.SelectImage(-5);
  EXPECT_EQ(c.GetCurrentSelectedImage(), 0);
  c.SelectImage(13);
  EXPECT_EQ(c.GetCurrentSelectedImage(), 9);
  EXPECT_EQ(c.Image(10), nullptr);
  c.SetSkewPercentage(101);
  EXPECT_EQ(c.SkewPercentage(), 80);
  c.SetSelectedScaleFactor(0.4);
  EXPECT_DOUBLE_EQ(c.SelectedScaleFactor(), 2.0);
  c.SetPictureWidthZoomed(100);
  EXPECT_EQ(c.PictureWidthZoomed(), 200);
  c.StopRendering();
}

TEST_F(CoverFlowControl, FirstTickTargetsSkewAndZoom)
{
  TGUIMotions c;
  c.resize(881, 400);
  c.SetPictureWidth(128);
  c.SetPictureHeight(128);
  c.SetPictureDistance(70);
  Fill(c, 200);
  c.StartRendering();
  c.SelectImage(100);
  // Windows: n = round(539.5 / 58) = 9, first visible 90, end 881 div 58 + 101 = 116.
  EXPECT_EQ(c.FirstVisibleImage(), 90);
  EXPECT_EQ(c.ShowImageCount(), 116);
  EXPECT_EQ(c.GetRenderingCount(), 116);
  // Targets: the selected one in the middle, the neighbours a picture width (k = 1) beside it, then 70 apart.
  const double c0 = (881 - 128) / 2;
  EXPECT_DOUBLE_EQ(c.Image(100)->TargetX(), c0);
  EXPECT_DOUBLE_EQ(c.Image(101)->TargetX(), c0 + 128);
  EXPECT_DOUBLE_EQ(c.Image(103)->TargetX(), c0 + 128 + 140);
  EXPECT_DOUBLE_EQ(c.Image(99)->TargetX(), c0 - 128);
  c.SetSelectedScaleFactor(1.5);  // k stays 1: the same gap
  EXPECT_DOUBLE_EQ(c.Image(101)->TargetX(), c0 + 128);
  c.SetSelectedScaleFactor(2.0);
  // A picture 300 px from its target covers 20 px on the first tick.
  TGUIMotionsImage &far = *c.Image(102);
  const double before = far.X();
  const double distance = far.TargetX() - before;
  c.CarouselTimerTick();
  EXPECT_NEAR(c.Image(102)->X() - before, distance / 15, 1e-9);
  // Settled: the selected picture twice the size, a left neighbour's inner edge from y 12 to y 116 (p = 12).
  Settle(c, 600);
  EXPECT_NEAR(c.Image(100)->ScaleX(), 2.0, 1e-6);
  EXPECT_DOUBLE_EQ(c.Image(102)->X(), c.Image(102)->TargetX());
  const auto &left = c.Image(99)->Vertices();
  EXPECT_NEAR(left[1].Y, 12, 0.01);
  EXPECT_NEAR(left[3].Y, 116, 0.01);
  EXPECT_NEAR(left[0].Y, 0, 0.01);
  EXPECT_NEAR(left[2].Y, 128, 0.01);
  const auto &right = c.Image(101)->Vertices();
  EXPECT_NEAR(right[0].Y, 12, 0.01);
  EXPECT_NEAR(right[2].Y, 116, 0.01);
  // Zoomed with PictureWidthZoomed 350 over PictureWidth 200: the scale is the minimum 2, not 1.75.
  c.SetPictureWidth(200);
  c.SetPictureHeight(200);
  c.SetPictureWidthZoomed(350);
  c.SetPictureHeightZoomed(350);
  c.SelectImage(100);
  Settle(c, 600);
  c.Zoom();
  Settle(c, 600);
  EXPECT_NEAR(c.Image(100)->ScaleX(), 2.0, 1e-6);
  EXPECT_EQ(c.Image(100)->ImageZoomed(), zZoomedIn);
  c.StopRendering();
}

TEST_F(CoverFlowControl, ScrollBarGeometry)
{
  TGUIMotions c;
  Fill(c, 11);
  TGUIMotionsScrollBar bar;
  bar.Visible = true;
  bar.Width = 250;
  bar.SlideWidth = 30;
  c.SetScrollBar(bar);
  EXPECT_DOUBLE_EQ(c.SliderXForImage(0), 12.5);
  EXPECT_DOUBLE_EQ(c.SliderXForImage(1) - c.SliderXForImage(0), 19.5);
  EXPECT_DOUBLE_EQ(c.SliderXForImage(10), 250 - 30 - 12.5);
  c.SetSliderX(c.SliderXForImage(4));
  EXPECT_EQ(c.GetImageAtSlider(), 4);
  c.SetSliderX(5);  // outside the track: ignored
  EXPECT_EQ(c.GetImageAtSlider(), 4);
}

TEST_F(CoverFlowControl, InputDragsClicksLookupPagesAndWheel)
{
  TGUIMotions c;
  c.resize(1000, 400);
  Fill(c, 30);
  c.Image(7)->Caption = QStringLiteral("Abba Gold");
  c.Image(9)->Caption = QStringLiteral("ABC");
  c.StartRendering();
  c.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
  c.SelectImage(10);
  Settle(c);
  c.repaint();
  // A drag of 2.5 picture widths to the right: 2 images toward the start (2.5 goes to the even 2).
  QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(&c, QPoint(600, 110));
  QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(600, 110));
  EXPECT_EQ(c.GetCurrentSelectedImage(), 8);
  Settle(c);
  c.repaint();
  // 1 px across and 10 down is a click: on the picture right of the selection, it is selected.
  const QRect right = c.Image(9)->DrawnRect();
  const QPoint at(right.right() - 5, right.center().y());
  QTest::mousePress(&c, Qt::LeftButton, {}, at);
  QTest::mouseMove(&c, at + QPoint(1, 10));
  QTest::mouseRelease(&c, Qt::LeftButton, {}, at + QPoint(1, 10));
  EXPECT_EQ(c.GetCurrentSelectedImage(), 9);
  // Typed lookup: "a" then "b" selects the first caption starting with "ab" in any case, "Abba Gold".
  Key(c, Qt::Key_A, QStringLiteral("a"));
  Key(c, Qt::Key_B, QStringLiteral("b"));
  EXPECT_EQ(c.GetCurrentSelectedImage(), 7);
  Key(c, Qt::Key_Z, QStringLiteral("z"));  // "abz" matches nothing: the lookup is cleared
  Key(c, Qt::Key_A, QStringLiteral("a"));
  Key(c, Qt::Key_B, QStringLiteral("b"));
  Key(c, Qt::Key_C, QStringLiteral("c"));
  EXPECT_EQ(c.GetCurrentSelectedImage(), 9);
  // Page keys: 10 forward, ending at the last; 10 back, ending at the first.
  Key(c, Qt::Key_PageDown);
  EXPECT_EQ(c.GetCurrentSelectedImage(), 19);
  Key(c, Qt::Key_PageDown);
  EXPECT_EQ(c.GetCurrentSelectedImage(), 29);
  Key(c, Qt::Key_PageUp);
  EXPECT_EQ(c.GetCurrentSelectedImage(), 19);
  Key(c, Qt::Key_PageUp);
  Key(c, Qt::Key_PageUp);
  EXPECT_EQ(c.GetCurrentSelectedImage(), 0);
  // The wheel turned back on the first item stays there.
  QWheelEvent wheel(QPointF(50, 50), c.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&c, &wheel);
  EXPECT_EQ(c.GetCurrentSelectedImage(), 0);
  QWheelEvent forward(QPointF(50, 50), c.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&c, &forward);
  EXPECT_EQ(c.GetCurrentSelectedImage(), 1);
  // The zoom and selected events come for the first item too.
  int zoomed = -1;
  c.OnImageZoomed = [&](int AIndex, const QRect &) { zoomed = AIndex; };
  c.SelectImage(0);
  Settle(c);
  c.Zoom();
  Settle(c);
  c.repaint();
  EXPECT_EQ(zoomed, 0);
  c.StopRendering();
}

TEST_F(CoverFlowControl, LoaderShowsDefaultForUnreadableFilesPausesWhileDraggingAndKeepsToTheWindow)
{
  const QString dir = MakeTempDir(QStringLiteral("covers"));
  QImage red = Solid(Qt::red, 300);
  ASSERT_TRUE(red.save(dir + QStringLiteral("/red.png")));
  WriteAll(dir + QStringLiteral("/broken.jpg"), "not a picture");
  TGUIMotions c;
  c.resize(800, 300);
  c.SetDefaultPicture(Solid(Qt::blue));
  for (int i = 0; i < 5000; ++i) {
    TGUIMotionsImage &image = c.Add();
    image.ThreadedPictureLocation = dir + (i == 1 ? QStringLiteral("/broken.jpg") : QStringLiteral("/red.png"));
    image.ThreadStatus = stInitialized;
  }
  c.SetImageLoading(ilLoadOnDemandAndRelease);
  c.SetMouseDragging(true);
  c.StartRendering();
  QTest::qWait(50);
  EXPECT_EQ(c.PreparedCount(), 0);  // nothing read while the host drags
  EXPECT_EQ(c.Image(0)->ThreadStatus, stInitialized);
  c.SetMouseDragging(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.LoaderIdle(); }, 20000));
  c.repaint();
  EXPECT_EQ(c.Image(1)->ThreadStatus, stLoaded);
  EXPECT_TRUE(c.Image(1)->ShowsDefault());
  EXPECT_TRUE(c.Image(0)->Prepared());
  EXPECT_FALSE(c.Image(0)->ShowsDefault());
  // End: the pass restarts at the new window; only [first visible, end) is prepared.
  Key(c, Qt::Key_End);
  EXPECT_EQ(c.GetCurrentSelectedImage(), 4999);
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.LoaderIdle(); }, 20000));
  c.repaint();
  const int first = c.FirstVisibleImage();
  EXPECT_EQ(c.GetRenderingCount(), 5000);
  for (int i = 0; i < 5000; ++i)
    if (c.Image(i)->Prepared() != (i >= first))
      ADD_FAILURE() << "item " << i << (c.Image(i)->Prepared() ? " prepared" : " not prepared");
  EXPECT_LE(c.PreparedBytes(), qint64(48) << 20);
  EXPECT_EQ(c.WindowThreadDecodes(), 0);
  c.StopRendering();
}

TEST_F(CoverFlowControl, FramePixelsFrontTwiceTheSizeSlantedEdgesAndFadingReflection)
{
  TGUIMotions c;
  PixelLayout(c);
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
  for (const QColor &colour : colours)
    c.Add().Picture = Solid(colour, 100);
  const QImage frame = SettledFrame(c, 1);
  // The front (green) picture is 200 px wide, centred; its reflection starts under it at alpha 150 of 255.
  const QRect front = c.Image(1)->DrawnRect();
  EXPECT_EQ(front.width(), 200);
  EXPECT_EQ(front.height(), 200);
  const int cx = front.center().x();
  EXPECT_EQ(QColor(frame.pixel(cx, front.top() + 5)), QColor(Qt::green));
  const QColor top(frame.pixel(cx, front.bottom() + 3));
  EXPECT_NEAR(top.green(), 150, 6);
  const QColor low(frame.pixel(cx, front.bottom() + 195));
  EXPECT_LE(low.green(), 8);
  // The left (red) picture's inner edge is 80 % as tall as its outer edge: its top falls 10 px from the outer
  // edge to the inner one, so 45 px in (left of the front picture) the top rows are background.
  const QRect left = c.Image(0)->DrawnRect();
  EXPECT_EQ(left.width(), 100);
  EXPECT_EQ(QColor(frame.pixel(left.left() + 2, left.top() + 1)), QColor(Qt::red));
  EXPECT_EQ(QColor(frame.pixel(left.left() + 45, left.top() + 1)), QColor(Qt::black));
  EXPECT_EQ(QColor(frame.pixel(left.left() + 45, left.top() + 8)), QColor(Qt::red));
  c.StopRendering();
}

// Albums without artwork in aspect-ratio mode (as the cover-flow view sets it) show the default picture whole:
// the front one twice the size, its neighbours slanted as a cover is; a real cover beside them keeps its shape.
TEST_F(CoverFlowControl, FramePixelsDefaultPictureInAspectRatioMode)
{
  TGUIMotions c;
  PixelLayout(c);
  c.SetImageMode(imAspectRatio);
  c.SetDefaultPicture(Solid(Qt::yellow, 100));
  c.Add();
  c.Add();
  c.Add().Picture = Solid(Qt::red, 100);
  const QImage frame = SettledFrame(c, 1);
  const QRect front = c.Image(1)->DrawnRect();
  EXPECT_EQ(front.width(), 200);
  EXPECT_EQ(front.height(), 200);
  for (const int y : {front.top() + 5, front.center().y(), front.bottom() - 5})
    EXPECT_EQ(QColor(frame.pixel(front.center().x(), y)), QColor(Qt::yellow)) << y;
  const QRect left = c.Image(0)->DrawnRect();
  EXPECT_EQ(left.width(), 100);
  EXPECT_GE(left.height(), 80);
  EXPECT_EQ(QColor(frame.pixel(left.left() + 2, left.top() + 1)), QColor(Qt::yellow));
  EXPECT_EQ(QColor(frame.pixel(left.left() + 2, left.bottom() - 1)), QColor(Qt::yellow));
  EXPECT_EQ(QColor(frame.pixel(left.left() + 45, left.top() + 12)), QColor(Qt::yellow));
  const QRect right = c.Image(2)->DrawnRect();
  EXPECT_EQ(QColor(frame.pixel(right.right() - 2, right.center().y())), QColor(Qt::red));
  c.StopRendering();
}

// What a nearer picture covers of a farther one is left out only where the nearer one is opaque: a front
// picture with a transparent band shows the left picture through it; the reflections lie on the background
// colour, made again when it changes.
TEST_F(CoverFlowControl, FramePixelsSeeThroughTransparentPicturesAndReflectionsOnTheBackground)
{
  TGUIMotions c;
  PixelLayout(c);
  QImage holed(100, 100, QImage::Format_ARGB32);
  holed.fill(Qt::green);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 30; ++x)
      holed.setPixelColor(x, y, Qt::transparent);
  c.Add().Picture = Solid(Qt::red, 100);
  c.Add().Picture = holed;
  c.Add().Picture = Solid(Qt::blue, 100);
  c.StartRendering();
  c.SelectImage(1);
  Settle(c, 800);
  QImage frame = c.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect front = c.Image(1)->DrawnRect();
  const QRect left = c.Image(0)->DrawnRect();
  const int y = front.center().y();
  ASSERT_GT(left.right(), front.left() + 12);
  ASSERT_LT(left.top(), y);
  EXPECT_EQ(QColor(frame.pixel(front.left() + 10, y)), QColor(Qt::red));
  EXPECT_EQ(QColor(frame.pixel(front.left() + 100, y)), QColor(Qt::green));
  // The blue picture's reflection at alpha 150 on black, then on grey.
  const QRect right = c.Image(2)->DrawnRect();
  const QPoint under(right.right() - 5, right.bottom() + 3);
  EXPECT_NEAR(QColor(frame.pixel(under)).blue(), 150, 6);
  c.SetBackColor(QColor(100, 100, 100));
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.LoaderIdle(); }, 20000));
  Settle(c, 800);
  frame = c.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QColor grey(frame.pixel(c.Image(2)->DrawnRect().right() - 5, c.Image(2)->DrawnRect().bottom() + 3));
  EXPECT_NEAR(grey.blue(), 150 + 100 * 105 / 255, 6);
  EXPECT_NEAR(grey.red(), 100 * 105 / 255, 6);
  c.StopRendering();
}

// The slanted faces are made column by column; Qt's raster engine, filling each triangle with the picture under
// its affine map, is the reference: the same texel lands on each pixel (a texel's step aside at most, where the
// two round differently) and the same pixels are covered, but for a few along the edges. Smoothed, the two
// interpolate alike. Edges that are not upright are left to the painter.
TEST_F(CoverFlowControl, SlantedFacesMatchQtsTexturedTriangles)
{
  // Each texel its own colour: red by column, green by row; one with transparency.
  QImage texture(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < texture.height(); ++y)
    for (int x = 0; x < texture.width(); ++x)
      texture.setPixel(x, y, qRgb(x * 4, y * 5, 128));
  QImage halfClear = texture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < halfClear.width(); ++x)
      halfClear.setPixel(x, y, qPremultiply(qRgba(x * 4, y * 5, 128, 100)));
  struct TCase
  {
    const char *Name;
    QPointF A, B, C, D;
    const QImage *Texture;
  };
  const TCase cases[] = {
      {"flat, unscaled", {0, 0}, {64, 0}, {0, 48}, {64, 48}, &texture},
      {"inner edge shorter on the right", {2, 1}, {100, 12}, {2, 101}, {100, 90}, &texture},
      {"inner edge shorter on the left", {0.5, 20}, {130.5, 0}, {0.5, 110}, {130.5, 140}, &texture},
      {"twice the size, fractional", {3.3, 2.7}, {131.3, 2.7}, {3.3, 98.7}, {131.3, 98.7}, &texture},
      {"reaching out of the image", {-20, -10}, {150, 5}, {-20, 180}, {150, 170}, &texture},
      {"partly transparent", {1, 4}, {90, 0}, {1, 70}, {90, 80}, &halfClear},
  };
  for (const TCase &k : cases) {
    SCOPED_TRACE(k.Name);
    for (const bool smooth : {false, true}) {
      SCOPED_TRACE(smooth ? "smooth" : "nearest");
      QImage qt(140, 150, QImage::Format_ARGB32_Premultiplied), ours(qt.size(), qt.format());
      qt.fill(Qt::transparent);
      ours.fill(Qt::transparent);
      {
        QPainter p(&qt);
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        PaintCoverStrip(p, *k.Texture, k.A, k.B, k.C, k.D);
      }
      ASSERT_TRUE(RasterCoverStrip(ours, *k.Texture, k.A, k.B, k.C, k.D, smooth));
      int covered = 0, coverage = 0, interior = 0, colour = 0;
      double error = 0;
      for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x) {
          const QRgb a = qt.pixel(x, y), b = ours.pixel(x, y);
          if (qAlpha(a) == 0 && qAlpha(b) == 0)
            continue;
          ++covered;
          if ((qAlpha(a) == 0) != (qAlpha(b) == 0)) {
            ++coverage;
            continue;
          }
          // Along the edges Qt's smoothing reaches the far side of the picture (a brush repeats): the colours are
          // compared inside.
          const auto inside = [&](int AX, int AY) {
            for (int dy = -1; dy <= 1; ++dy)
              for (int dx = -1; dx <= 1; ++dx)
                if (!qt.rect().contains(AX + dx, AY + dy) || qAlpha(qt.pixel(AX + dx, AY + dy)) == 0)
                  return false;
            return true;
          };
          if (!inside(x, y))
            continue;
          ++interior;
          const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
          error += d;
          if (d > (smooth ? 6 : 10))
            ++colour;
        }
      ASSERT_GT(covered, 1000);
      EXPECT_LT(coverage, covered / 40) << coverage << " of " << covered;
      EXPECT_LT(colour, interior / 50) << colour << " of " << interior;
      EXPECT_LT(error / interior, smooth ? 1.5 : 2.0);
    }
  }
  QImage target(50, 50, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::transparent);
  EXPECT_FALSE(RasterCoverStrip(target, texture, {0, 0}, {40, 5}, {10, 40}, {40, 45}, false));
  EXPECT_FALSE(RasterCoverStrip(target, texture.convertToFormat(QImage::Format_RGB888), {0, 0}, {40, 0}, {0, 40},
                                {40, 40}, false));
  EXPECT_EQ(target.pixel(20, 20), 0u);
}

// The caption is drawn once and copied after: it shows in its colour and follows a new colour and text.
TEST_F(CoverFlowControl, CaptionFollowsItsTextAndColour)
{
  TGUIMotions c;
  PixelLayout(c);
  c.SetCaptionMode(cmFileName);
  QFont font = c.CaptionFont();
  font.setPixelSize(30);
  c.SetCaptionFont(font);
  c.Add().Caption = QStringLiteral("WWWW");
  c.Add().Caption = QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMM");
  c.StartRendering();
  Settle(c);
  const auto count = [&](QColor AColour) {
    const QImage frame = c.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = frame.height() - 60; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x)
        n += QColor(frame.pixel(x, y)) == AColour;
    return n;
  };
  const int short_ = count(Qt::white);
  EXPECT_GT(short_, 20);
  c.SetCaptionColor(Qt::yellow);
  c.update();
  EXPECT_EQ(count(Qt::white), 0);
  EXPECT_GT(count(Qt::yellow), 20);
  c.SelectImage(1);
  Settle(c);
  EXPECT_GT(count(Qt::yellow), 3 * short_);
  c.StopRendering();
}

} // namespace
} // namespace tavrin::test
