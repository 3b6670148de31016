// Pixel checks of the panels, row and header painters and the marquee bar.
#include "ui/controls/MarqueeBar.h"
#include "ui/controls/QWJGradientPanel.h"
#include "ui/look/VistaListviewPainter.h"
#include "ui/look/QWJGraphicHelperTesting.h"
#include "ReplayedPainting.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QRubberBand>
#include <QSignalSpy>
#include <QTest>

using namespace tavrin;

namespace {
// Turns a TColor, with blue in the high byte and red in the low one, into the QColor that
// pixelColor returns, so the expected colours can be written as TColor values.
QColor C(TColor c) { return ToQColor(c); }
} // namespace

TEST(GradientPanel, EqualColoursAreSolidInEveryStyle)
{
  // With equal ends every step between them is the same colour, so a pixel that differs was missed
  // or wrongly mixed. The points take in two opposite corners, the middle and a spot near the
  // lower left corner.
  for (TGradientStyle s : {gsHorizontal, gsVertical, gsVerticalCenter, gsHorizontalCenter, gsElliptic, gsRectangle}) {
    SCOPED_TRACE(int(s));
    TQWJGradientPanel panel;
    panel.resize(40, 30);
    panel.SetBeginColor(0x336699);
    panel.SetEndColor(0x336699);
    panel.SetGradientStyle(s);
    const QImage img = panel.Render();
    for (QPoint pt : {QPoint(0, 0), QPoint(39, 29), QPoint(20, 15), QPoint(3, 27)})
      EXPECT_EQ(img.pixelColor(pt), C(0x336699));
  }
}

TEST(GradientPanel, VerticalRunsFromBeginToEnd)
{
  // No style is set, so this also fixes the vertical gradient as the default. With 256 rows for
  // 256 levels, row y has the grey level y, and row 128 is (128, 128, 128).
  TQWJGradientPanel panel;
  panel.resize(10, 256);
  panel.SetBeginColor(0x000000);
  panel.SetEndColor(0xFFFFFF);
  const QImage img = panel.Render();
  EXPECT_EQ(img.pixelColor(5, 0), QColor(0, 0, 0));
  EXPECT_EQ(img.pixelColor(5, 255), QColor(255, 255, 255)) << "the last stripe has exactly the end colour";
  EXPECT_EQ(img.pixelColor(5, 128), QColor(128, 128, 128));
}

// The panel is not filled with its window colour first where its look sets every pixel: at any size, no pixel
// of those looks is left in that colour (the looks that leave some keep the fill).
TEST(GradientPanel, LooksPaintedWithoutAFirstFillLeaveNoPixelUnpainted)
{
  // Magenta cannot come from a gradient between two greys, so a pixel of this colour can only be
  // one that was left unpainted.
  const QColor window(0xFF, 0x00, 0xFF);
  for (TGradientStyle s : {gsHorizontal, gsVertical, gsVerticalCenter, gsHorizontalCenter})
    for (QSize size : {QSize(1, 1), QSize(3, 300), QSize(300, 3), QSize(257, 255), QSize(2, 2)})
      for (bool search : {false, true}) {
        SCOPED_TRACE(testing::Message() << int(s) << " " << size.width() << "x" << size.height() << " " << search);
        TQWJGradientPanel panel;
        QPalette pal = panel.palette();
        pal.setColor(QPalette::Window, window);
        panel.setPalette(pal);
        panel.resize(size);
        panel.SetBeginColor(0x000000);
        panel.SetEndColor(0xFEFEFE);
        panel.SetGradientStyle(s);
        panel.IsSearchPanel = search;
        const QImage img = panel.Render();
        // Counting first gives one failure per panel with the number of missed pixels, instead of
        // one failure for each pixel.
        int unpainted = 0;
        for (int y = 0; y < img.height(); ++y)
          for (int x = 0; x < img.width(); ++x)
            unpainted += img.pixelColor(x, y) == window;
        EXPECT_EQ(unpainted, 0);
      }
  // A ribbon one pixel high paints no band of gradient: the window colour shows, as before.
  TQWJGradientPanel ribbon;
  QPalette pal = ribbon.palette();
  pal.setColor(QPalette::Window, window);
  ribbon.setPalette(pal);
  // With only one row, the fill is all that can show, so this look must not lose it.
  ribbon.resize(5, 1);
  ribbon.SetIsRibbon(true);
  EXPECT_EQ(ribbon.Render().pixelColor(2, 0), window);
}

TEST(GradientPanel, FixedLooksAndTheirPriority)
{
  // Several flags may be set at once, and the first of ribbon, navbar and search wins. The bottom
  // row tells them apart: 0x606060 for the ribbon, 0x353535 for the navbar and 0x303030 for the
  // search look. The panel is 100 rows high, so y = 50 is where the lower half starts.
  struct Row
  {
    const char *name;
    bool ribbon, navbar, search;
    int y;
    TColor expected;
  } rows[] = {
      {"ribbon first row", true, false, false, 0, 0x363636},
      {"ribbon band 2 solid", true, false, false, 7, 0x5C5C5C},
      {"ribbon last row", true, false, false, 99, 0x606060},
      {"ribbon wins over navbar", true, true, false, 99, 0x606060},
      {"navbar top", false, true, false, 0, 0x090909},
      {"navbar lower half starts", false, true, false, 50, 0x1F1F1F},
      {"navbar wins over search", false, true, true, 99, 0x353535},
      {"search row 0", false, false, true, 0, 0x383838},
      {"search body", false, false, true, 50, 0xEDEDED},
      {"search last row", false, false, true, 99, 0x303030},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    TQWJGradientPanel panel;
    panel.resize(20, 100);
    panel.SetIsRibbon(r.ribbon);
    panel.IsNavBar = r.navbar;
    panel.IsSearchPanel = r.search;
    EXPECT_EQ(panel.Render().pixelColor(10, r.y), C(r.expected));
  }
}

TEST(GradientPanel, RoundedCornerBlendsForegroundOverBackground)
{
  // A white panel with a black rounding background makes the result depend on the coverage alone:
  // the background adds nothing, and each pixel is a * 255 / 256.
  TQWJGradientPanel panel;
  panel.resize(20, 20);
  panel.SetBeginColor(0xFFFFFF);
  panel.SetEndColor(0xFFFFFF);
  panel.RoundLeftTopCorner = panel.RoundRightBottomCorner = true;
  panel.RoundingFGColor = 0xFFFFFF;
  panel.RoundingBGColor = 0x000000;
  const QImage img = panel.Render();
  // 25 % is a = 63: 63 * 255 / 256 = 62; even 100 % is the foreground scaled by 255/256.
  EXPECT_EQ(img.pixelColor(0, 0), QColor(62, 62, 62));
  // Here a = 242, since 242 * 255 / 256 = 241.
  EXPECT_EQ(img.pixelColor(1, 1), QColor(241, 241, 241));
  // A fully covered pixel of the corner ends at 254 and an untouched one stays at 255, so this
  // also shows that the corner's mask reaches as far as (3, 3).
  EXPECT_EQ(img.pixelColor(3, 3), QColor(254, 254, 254));
  // The opposite corner is the mirror image of the first, so its outermost pixel has the same 25
  // percent.
  EXPECT_EQ(img.pixelColor(19, 19), QColor(62, 62, 62));
  EXPECT_EQ(img.pixelColor(19, 0), QColor(255, 255, 255)) << "corner not rounded";
}

TEST(GradientPanel, GripStartsLeftOfANarrowPanel)
{
  TQWJGradientPanel panel;
  panel.resize(30, 10);
  panel.SetBeginColor(0xC0C0C0);
  panel.SetEndColor(0xC0C0C0);
  panel.Align = alTop;
  panel.PaintGrip = true;
  // Loaded is called once Align and PaintGrip have their values, as it is in the grip look of the
  // painted panel test.
  panel.Loaded();
  const QImage img = panel.Render();
  // (30 - 40) div 2 = -5: dot 2 has its origin at x = 3, its dark pixel (1, 0) at x = 4.
  EXPECT_EQ(img.pixelColor(4, 1), C(TQWJGraphicHelper::GetShadeColor(0xC0C0C0, 80)));
}

// A panel paints straight onto its window; what shows is exactly its look as Render gives it, in every look.
TEST(GradientPanel, PaintedPanelShowsItsRenderedLook)
{
  // Each entry changes a panel that already has its size and its two colours, so an entry names
  // only what sets its look apart.
  struct Row
  {
    const char *name;
    std::function<void(TQWJGradientPanel &)> set;
  } rows[] = {
      {"ribbon with rounded corners", [](TQWJGradientPanel &p) {
         p.SetIsRibbon(true);
         p.RoundLeftTopCorner = p.RoundRightBottomCorner = true;
         p.RoundingFGColor = 0xFFFFFF;
         p.RoundingBGColor = 0x363636;
       }},
      {"navbar", [](TQWJGradientPanel &p) { p.IsNavBar = true; }},
      {"search with grip", [](TQWJGradientPanel &p) {
         p.IsSearchPanel = true;
         p.Align = alTop;
         p.PaintGrip = true;
         p.Loaded();
       }},
      {"elliptic", [](TQWJGradientPanel &p) { p.SetGradientStyle(gsElliptic); }},
      {"horizontal, bevels and caption", [](TQWJGradientPanel &p) {
         p.SetGradientStyle(gsHorizontal);
         p.BevelOuter = bvRaised;
         p.BevelInner = bvLowered;
         p.Caption = QStringLiteral("Caption");
       }},
      {"gradient border", [](TQWJGradientPanel &p) { p.GradientBorder = true; }},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    TQWJGradientPanel panel;
    panel.resize(120, 70);
    panel.SetBeginColor(0x102030);
    panel.SetEndColor(0xF0E0D0);
    r.set(panel);
    // grab sends the panel through its real painting, while Render builds the look by itself.
    // QImage's comparison also looks at the format, so the grabbed picture is converted first.
    const QImage painted = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage rendered = panel.Render();
    ASSERT_EQ(painted.size(), rendered.size());
    EXPECT_TRUE(painted == rendered);
  }
}

// Windows are made anew at each opening, so a panel's background is copied from what a panel of the same look
// and size painted before. Each panel, painted after others of its size, shows its own look: the same pixels
// as its steps replayed from a recording (a recording is never copied from kept pictures).
TEST(GradientPanel, KeptBackgroundsShowEachPanelsOwnLook)
{
  // Neighbouring looks mostly differ in one property, such as an end colour or the window colour
  // behind an ellipse. If that property were left out when kept pictures are told apart, a panel
  // would show the background of an earlier one.
  struct Look
  {
    const char *name;
    std::function<void(TQWJGradientPanel &)> set;
  } looks[] = {
      {"vertical", [](TQWJGradientPanel &) {}},
      {"vertical, other end colour", [](TQWJGradientPanel &p) { p.SetEndColor(0x30F0E0); }},
      {"vertical, other begin colour", [](TQWJGradientPanel &p) { p.SetBeginColor(0x000000); }},
      {"horizontal", [](TQWJGradientPanel &p) { p.SetGradientStyle(gsHorizontal); }},
      {"ribbon with corners", [](TQWJGradientPanel &p) {
         p.SetIsRibbon(true);
         p.RoundLeftTopCorner = true;
         p.RoundingFGColor = 0xFFFFFF;
         p.RoundingBGColor = 0x363636;
       }},
      {"navbar", [](TQWJGradientPanel &p) { p.IsNavBar = true; }},
      {"search", [](TQWJGradientPanel &p) { p.IsSearchPanel = true; }},
      {"elliptic on its window colour", [](TQWJGradientPanel &p) { p.SetGradientStyle(gsElliptic); }},
      {"elliptic on another window colour", [](TQWJGradientPanel &p) {
         p.SetGradientStyle(gsElliptic);
         QPalette pal = p.palette();
         pal.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
         p.setPalette(pal);
       }},
  };
  // The widths differ by one pixel, so a picture kept for 90 must not be used for 91.
  for (QSize size : {QSize(90, 60), QSize(91, 60)})
    for (int round = 0; round < 2; ++round) // the second round finds every look kept
      for (const Look &l : looks) {
        SCOPED_TRACE(testing::Message() << l.name << " " << size.width() << " round " << round);
        // A new panel each time, so nothing held in the widget itself can supply the background.
        TQWJGradientPanel panel;
        panel.resize(size);
        panel.SetBeginColor(0x102030);
        panel.SetEndColor(0xF0E0D0);
        l.set(panel);
        const QImage painted = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(painted == ReplayedPainting(panel));
        EXPECT_TRUE(panel.Render() == painted);
      }
}

TEST(GradientPanel, DragMovesItselfOrItsParentByTheOutline)
{
  // The window owns the holder and the holder owns the panel, so each pass starts with new widgets
  // and a click count of zero.
  for (TWhoToMove who : {mwSelf, mwParent}) {
    SCOPED_TRACE(int(who));
    QWidget window;
    window.resize(400, 300);
    auto *holder = new QWidget(&window);
    holder->setGeometry(20, 20, 300, 200);
    auto *panel = new TQWJGradientPanel(holder);
    panel->setGeometry(10, 10, 100, 40);
    panel->MoveWho = who;
    window.show();
    // The outline and the moved widget are compared in the coordinates of that widget's parent:
    // the holder for mwSelf, the window for mwParent.
    QWidget *moved = who == mwSelf ? static_cast<QWidget *>(panel) : holder;
    const QPoint start = moved->pos();
    QSignalSpy clicks(panel, &TQWJGradientPanel::OnClick);
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(5, 5));
    // The outline exists only between press and release. The test stops here if it is missing,
    // because the next line uses the pointer.
    ASSERT_NE(panel->MoveOutline(), nullptr);
    EXPECT_EQ(panel->MoveOutline()->geometry(), moved->geometry());
    // From (5, 5) to (25, 15) is a shift of (20, 10). The panel stays in place during the drag, so
    // the release below can use the same local position.
    QTest::mouseMove(panel, QPoint(25, 15));
    EXPECT_EQ(panel->MoveOutline()->geometry(), moved->geometry().translated(20, 10)) << "the outline follows";
    EXPECT_EQ(moved->pos(), start) << "nothing moves before the release";
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(25, 15));
    EXPECT_EQ(panel->MoveOutline(), nullptr);
    EXPECT_EQ(moved->pos(), start + QPoint(20, 10));
    EXPECT_EQ(clicks.count(), 0) << "a drag is no click";

    // A drag that ends where it started moves nothing and is a click.
    const QPoint now = moved->pos();
    // The count was zero after the real drag, so the one click found below comes from this press
    // and release.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(moved->pos(), now);
    EXPECT_EQ(clicks.count(), 1);
  }
}

TEST(GradientPanel, ClickDoubleClickAndHover)
{
  QWidget window;
  window.resize(200, 100);
  auto *panel = new TQWJGradientPanel(&window);
  panel->setGeometry(0, 0, 100, 40);
  window.show();
  QSignalSpy click(panel, &TQWJGradientPanel::OnClick), dbl(panel, &TQWJGradientPanel::OnDblClick),
      enter(panel, &TQWJGradientPanel::OnEnter), exit(panel, &TQWJGradientPanel::OnExit);
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(50, 20));
  EXPECT_EQ(click.count(), 1);
  QTest::mouseClick(panel, Qt::RightButton, {}, QPoint(50, 20));
  EXPECT_EQ(click.count(), 1) << "the right button does not click";
  // x = 150 lies beyond the panel's width of 100 but still in the window. A click needs both the
  // press and the release on the panel.
  QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(50, 20));
  QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(150, 20));
  EXPECT_EQ(click.count(), 1) << "released outside: no click";
  QTest::mouseDClick(panel, Qt::LeftButton, {}, QPoint(50, 20));
  EXPECT_EQ(dbl.count(), 1);
  // The events are built and sent by hand, so the result does not depend on where the real mouse
  // pointer is. The panel sits at the window's origin, so local and window positions are equal.
  QEnterEvent in(QPointF(5, 5), QPointF(5, 5), panel->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(panel, &in);
  QEvent out(QEvent::Leave);
  QApplication::sendEvent(panel, &out);
  EXPECT_EQ(enter.count(), 1);
  EXPECT_EQ(exit.count(), 1);
}

TEST(HeaderPanel, ExtraCaptionAndLines)
{
  // The header is never shown, so isVisible would be false for its labels in any case; isHidden
  // tells whether the label itself was hidden.
  TQWJHeaderPanel header;
  EXPECT_EQ(header.size(), QSize(360, 64));
  EXPECT_TRUE(header.ExtraLabel()->isHidden());
  header.SetExtraCaption(QStringLiteral("more"));
  EXPECT_FALSE(header.ExtraLabel()->isHidden());
  header.SetExtraCaption(QString());
  EXPECT_TRUE(header.ExtraLabel()->isHidden());
  EXPECT_TRUE(header.BevelVisible());
  // The gradient line takes the place of the bevel, so the two are not shown together.
  header.SetGradientLine(true);
  EXPECT_FALSE(header.BevelVisible());
  // An unknown picture name must leave the label without a picture rather than fail.
  header.SetResName(QStringLiteral("no-such-picture-anywhere"));
  EXPECT_TRUE(header.PictureLabel()->pixmap().isNull());
}

TEST(RowPainter, ThreeCellsMakeOneRoundedBox)
{
  // The image starts black, so the corner pixels found in the window colour below were painted by
  // the cell itself and not merely left out.
  QImage img(30, 10, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  const int mode = TVistaListviewPainter::GetPaintMode(true, true);
  ASSERT_EQ(mode, 3);
  // Three cells of ten pixels each share one box: the first flag after the mode rounds the left
  // end and the next one the right end. The middle cell has neither, so its lines run straight to
  // both sides.
  TVistaListviewPainter::DrawVSTListItem(p, QRect(0, 0, 10, 10), mode, true, false, false);
  TVistaListviewPainter::DrawVSTListItem(p, QRect(10, 0, 10, 10), mode, false, false, false);
  TVistaListviewPainter::DrawVSTListItem(p, QRect(20, 0, 10, 10), mode, false, true, false);
  p.end();
  // Read from the palette and not written as a constant, because the base colour depends on the
  // style in use.
  const QColor window = QApplication::palette().color(QPalette::Base);
  EXPECT_EQ(img.pixelColor(0, 0), window) << "rounded left end";
  EXPECT_EQ(img.pixelColor(1, 1), C(0xFEF6E4));
  EXPECT_EQ(img.pixelColor(15, 0), C(0xFCE7B7)) << "straight top line in the middle";
  EXPECT_EQ(img.pixelColor(15, 9), C(0xFCE7B7));
  EXPECT_EQ(img.pixelColor(29, 0), window) << "rounded right end";
  // Column 28 mirrors column 1 in a row 30 pixels wide, so both ends must have the same inner
  // colour.
  EXPECT_EQ(img.pixelColor(28, 1), C(0xFEF6E4));
}

TEST(RowPainter, SelectionRaisesTheMode)
{
  // The same mode gives a different outline once the row is selected: mode 1 has 0xECE3FF alone
  // and 0xDBCAFF when selected. A selected row is therefore drawn even with mode 0.
  struct Row
  {
    const char *name;
    int mode;
    bool selected;
    TColor outer;
  } rows[] = {
      {"none selected: selected look", 0, true, 0xCEBBF4},
      {"hot selected: hot-and-selected look", 1, true, 0xDBCAFF},
      {"hot only", 1, false, 0xECE3FF},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    TVistaListviewPainter::DrawAPItem(p, QRect(0, 0, 10, 10), r.mode, false, false, r.selected, false);
    p.end();
    // The middle of the top row is on the outline and away from the corners, which may be rounded.
    EXPECT_EQ(img.pixelColor(5, 0), C(r.outer));
  }
  // Without a selection mode 0 must leave the black image as it is, even with both end flags set.
  QImage untouched(4, 4, QImage::Format_RGB32);
  untouched.fill(Qt::black);
  QPainter p(&untouched);
  TVistaListviewPainter::DrawAPItem(p, QRect(0, 0, 4, 4), 0, true, true, false, false);
  p.end();
  EXPECT_EQ(untouched.pixelColor(2, 2), QColor(Qt::black)) << "mode 0 paints nothing";
  EXPECT_EQ(TVistaListviewPainter::PlaylistColours(2, true).Outer, TColor(0xC3B1E7));
  EXPECT_EQ(TVistaListviewPainter::PlaylistColours(3, true).GradientBottom, TColor(0xD5C8F2));
}

TEST(HeaderPainter, SortedColumnAndSeparator)
{
  // The black fill shows which rows the painter skips: row 0 stays black and the gradient starts
  // in row 1. The separator takes the last two columns, white at 18 and grey at 19.
  QImage img(20, 20, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  TVSTHeaderPainter::Instance().AdvancedHeaderDraw(p, QRect(0, 0, 20, 20), true);
  p.end();
  EXPECT_EQ(img.pixelColor(5, 0), QColor(Qt::black)) << "the sorted gradient leaves the top row";
  EXPECT_EQ(img.pixelColor(5, 1), C(0xEAEAEA));
  EXPECT_EQ(img.pixelColor(18, 1), C(0xFFFFFF));
  EXPECT_EQ(img.pixelColor(19, 1), C(0xC5C5C5));
  // A single row leaves no distance to spread the two colours over, so it gets the begin colour.
  QImage one(5, 1, QImage::Format_RGB32);
  QPainter q(&one);
  TVSTHeaderPainter::PaintGradient(q, QRect(0, 0, 5, 1), 0x123456, 0x654321);
  q.end();
  EXPECT_EQ(one.pixelColor(2, 0), C(0x123456));
}

TEST(MarqueeBar, GeometryOfTheSegments)
{
  // The theme flag is shared by the whole program and decides the segment size, so it is set
  // before each bar is made.
  SetGraphicThemesEnabled(false);
  TMarqueeBar classic;
  EXPECT_EQ(classic.SegmentSize(), QSize(8, 13));
  EXPECT_EQ(classic.Steps(), 14);
  EXPECT_EQ(classic.width(), 144);
  SetGraphicThemesEnabled(true);
  TMarqueeBar themed;
  EXPECT_EQ(themed.SegmentSize(), QSize(6, 11));
  // A negative speed is not kept as given: -100 reads back as 100, and the timer gets the same
  // number.
  classic.SetAnimationSpeed(-100);
  EXPECT_EQ(classic.AnimationSpeed(), 100);
  EXPECT_EQ(classic.TimerInterval(), 100);
}

TEST(MarqueeBar, StoppingClearsTheBarAtOnce)
{
  // The classic look draws the bar colour as given, and without a border the pixel (3, 5) falls
  // inside a segment at the left.
  SetGraphicThemesEnabled(false);
  TMarqueeBar bar;
  bar.SetBackColor(0xFFFFFF);
  bar.SetBarColor(0x0000FF);
  bar.SetBorderStyle(bsNone);
  bar.SetActive(true);
  // No event loop runs in this test, so the steps come from these calls and not from the timer.
  for (int i = 0; i < 5; ++i)
    bar.Tick();
  EXPECT_NE(bar.Render().pixelColor(3, 5), QColor(Qt::white)) << "a segment is drawn";
  // Stopping must reset the step and empty the picture in the same call, without waiting for
  // another tick.
  bar.SetActive(false);
  EXPECT_EQ(bar.CurrentStep(), 0);
  EXPECT_EQ(bar.Render().pixelColor(3, 5), QColor(Qt::white));
  // Further ticks on a stopped bar must not start the train again, even after enough of them for a
  // whole run.
  for (int i = 0; i < 14 + 8; ++i)
    bar.Tick();
  EXPECT_EQ(bar.CurrentStep(), 0) << "the train has left the bar";
  // The flag outlives the test, so the themed look is switched back on for those that follow.
  SetGraphicThemesEnabled(true);
}

TEST(MarqueeBar, PureColoursSoftenInTheThemedLook)
{
  // Pure red keeps its hue of 0 but moves to saturation 90 and lightness 140. One unit of
  // tolerance is needed because the colour is stored in whole RGB levels and converted back.
  const QColor soft = ToQColor(TMarqueeBar::AdjustedBarColor(0x0000FF));
  EXPECT_EQ(soft.hslHue(), 0);
  EXPECT_NEAR(soft.hslSaturation(), 90, 1);
  EXPECT_NEAR(soft.lightness(), 140, 1);
  // Each channel goes from 240 to 176, which is 0xB0; in the dark case below, 16 becomes 48, which
  // is 0x30.
  EXPECT_EQ(TMarqueeBar::AdjustedBarColor(0xF0F0F0), TColor(0xB0B0B0)) << "light colours darken by 64";
  EXPECT_EQ(TMarqueeBar::AdjustedBarColor(0x101010), TColor(0x303030)) << "dark colours lighten by 32";
}
