// The "Tavrin 2010" skin: its colours against an outside computation, its option table, and the painter's
// drawing of items, side-panel caption bars and toolbar backgrounds, pixel by pixel.
#include "ui/look/KVX2010Painter.h"
#include "common/TestSupport.h"
#include "ui/look/KVX2010Skin.h"
#include "ui/look/QWJStyleManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

using namespace tavrin;

namespace {

// Opaque, because QImage::pixel() on an RGB32 image returns alpha 0xFF, so a raw comparison with
// this value tells whether a pixel was left untouched.
constexpr QRgb kSkinBackdrop = 0xFF102030;

QImage SkinCanvas(int w, int h)
{
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(kSkinBackdrop);
  return img;
}

// The TColor literals in these tests have blue in the high byte and red in the low one: 0xEBBEA0
// is red A0, green BE, blue EB.
QColor SkinC(TColor c) { return ToQColor(c); }

// Row k of n rows of the helper's vertical gradient.
TColor SkinGradientRow(TColor top, TColor bottom, int k, int n)
{
  // Multiplies before dividing, and the division truncates towards zero; the expected rows depend
  // on both. From 0xFBF5E1 to 0xFBDABE, row 1 of 20: red 225 - 35 / 19 = 224, green 245 - 27 / 19
  // = 244, blue stays 251, giving 0xFBF4E0. Row 0 is exactly the top colour and row n - 1 the
  // bottom one; n must be at least 2, or the divisor is zero.
  auto ch = [&](int a, int b) { return a + (b - a) * k / (n - 1); };
  return RGBColor(ch(GetRValue(top), GetRValue(bottom)), ch(GetGValue(top), GetGValue(bottom)),
                  ch(GetBValue(top), GetBValue(bottom)));
}

// Runs the script with the palette colours as arguments and returns one string per non-empty
// output line. If python3 cannot be started, needs more than 30 seconds or ends with a non-zero
// code, the list is empty, which the caller's size check turns into a failure.
QStringList PythonSkinColours(const QStringList &args)
{
  QProcess py;
  py.start(QStringLiteral("python3"), QStringList{tavrin::test::SourcePath("/tests/ui/skin_palette.py")} + args);
  if (!py.waitForFinished(30000) || py.exitCode() != 0)
    return {};
  return QString::fromLatin1(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Puts the application palette back when the scope ends. A failed ASSERT returns from the test at
// once, but the destructor still runs then, so the colours set here do not leak into later tests
// of the process.
struct SkinPaletteScope
{
  QPalette saved = QApplication::palette();
  ~SkinPaletteScope() { QApplication::setPalette(saved); }
};

} // namespace

TEST(Skin, ColoursFollowThePaletteAsPythonComputesThem)
{
  SkinPaletteScope restore;
  TKVX2010Skin *skin = TKVX2010Skin::Instance();
  // Two palettes: the second is set while the skin lives, so the colours must follow the change.
  const QStringList palettes[] = {
      {QStringLiteral("#D4D0C8"), QStringLiteral("#FFFFFF"), QStringLiteral("#808080"), QStringLiteral("#316AC5"),
       QStringLiteral("#000000")},
      {QStringLiteral("#3B3F45"), QStringLiteral("#1E2024"), QStringLiteral("#14161A"), QStringLiteral("#E07B13"),
       QStringLiteral("#F1F1F1")},
  };
  for (const QStringList &colours : palettes) {
    SCOPED_TRACE(colours.join(QLatin1Char(' ')).toStdString());
    QPalette pal = QApplication::palette();
    pal.setColor(QPalette::Button, QColor(colours[0]));
    pal.setColor(QPalette::Base, QColor(colours[1]));
    pal.setColor(QPalette::Dark, QColor(colours[2]));
    pal.setColor(QPalette::Highlight, QColor(colours[3]));
    pal.setColor(QPalette::ButtonText, QColor(colours[4]));
    QApplication::setPalette(pal);
    const QStringList expected = PythonSkinColours(colours);
    // Has to stop the test rather than go on: the loop below reads expected[0] to expected[22],
    // and the empty list of a failed script run would be indexed out of range.
    ASSERT_EQ(expected.size(), 23);
    for (int i = 0; i < 23; ++i)
      EXPECT_EQ(ToQColor(skin->Color(i)).name(QColor::HexRgb).toUpper(), expected[i]) << "C" << i;
    // The table is filled from the new colours too.
    EXPECT_EQ(skin->Options(skncToolbarItem, sknsHotTrack).Body.Color1, skin->Color(14));
  }
}

TEST(Skin, OptionTableAfterAllCopies)
{
  TKVX2010Skin *skin = TKVX2010Skin::Instance();
  // Expected values go through the skin's own colours, so the table can be checked under whatever
  // application palette is in force.
  auto C = [&](int i) { return skin->Color(i); };
  // Colour 12 with 15 added to each channel and capped at 255: a channel of 0x80 becomes 0x8F,
  // while 0xF8 would give 263 and is held at 255.
  const TColor lighter12 = RGBColor(std::min(GetRValue(C(12)) + 15, 255), std::min(GetGValue(C(12)) + 15, 255),
                                    std::min(GetBValue(C(12)) + 15, 255));
  const TColor window = FromQColor(QApplication::palette().color(QPalette::Base));
  // One expected table entry. A part is written as its kind followed by its colours; colours left
  // out, or a part written as {}, keep the type's defaults, and the skin's entry has to match
  // those as well.
  struct Row
  {
    TSpTBXSkinComponentsType component;
    TSpTBXSkinStatesType state;
    TSpTBXSkinPart body, borders;
    TColor text;
  };
  const Row rows[] = {
      {skncDock, sknsNormal, {2, C(0), C(1)}, {}, clNone},
      {skncToolbar, sknsNormal, {1, C(2), C(3)}, {2, C(5), C(4)}, clNone},
      {skncMenuBar, sknsNormal, {1, 0x000000, 0x090909}, {}, clNone},
      {skncToolbarItem, sknsNormal, {}, {}, 0x555555},
      {skncToolbarItem, sknsDisabled, {}, {}, 0xBFBFBF},
      {skncToolbarItem, sknsCheckedAndHotTrack, {1, C(12), C(13)}, {0, C(8), C(8)}, 0x555555},
      {skncMenuBarItem, sknsNormal, {}, {}, 0xCDCDCD},
      {skncMenuBarItem, sknsHotTrack, {1, C(14), C(15)}, {0, C(8), C(8)}, 0x555555},
      {skncMenuBarItem, sknsChecked, {1, C(10), C(11)}, {0, C(8), C(8)}, clNone},
      {skncMenuItem, sknsNormal, {}, {0, 0xFFFFFF}, 0x555555},
      {skncMenuItem, sknsDisabled, {}, {0, 0xFFFFFF}, 0x8D8D8D},
      {skncMenuItem, sknsPushed, {1, C(12), C(13)}, {0, C(8), C(8)}, 0x555555},
      {skncListItem, sknsHotTrack, {1, C(14), C(15)}, {0, C(8), C(8)}, clNone},
      {skncRadioButton, sknsNormal, {}, {0, C(22), C(22)}, clNone},
      {skncRadioButton, sknsPushed, {1, C(12), C(13)}, {0, C(8), C(8)}, clNone},
      {skncEditButton, sknsNormal, {1, C(2), C(3)}, {0, window, window}, clNone},
      {skncEditButton, sknsHotTrack, {1, C(14), C(15)}, {0, C(8), C(8)}, clNone},
      {skncButton, sknsCheckedAndHotTrack, {1, lighter12, C(13)}, {1, C(18), C(18), C(19), C(20)}, clNone},
      {skncEditFrame, sknsHotTrack, {}, {1, clNone, clNone, C(3), C(3)}, clNone},
      {skncTrackBar, sknsNormal, {0, C(6), 0xFFFFFF}, {0, C(22), C(22)}, clNone},
      {skncTrackBarButton, sknsPushed, {1, C(12), C(13)}, {0, C(22), C(22)}, clNone},
      {skncHeader, sknsHotTrack, {1, C(14), C(15)}, {0, C(19), C(20)}, clNone},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << "component " << r.component << " state " << r.state);
    const TSpTBXSkinOptionEntry &e = skin->Options(r.component, r.state);
    EXPECT_EQ(e.Body, r.body);
    EXPECT_EQ(e.Borders, r.borders);
    EXPECT_EQ(e.TextColor, r.text);
  }
  // So a button's outer frame (18) has the colour of a toolbar's bottom and right lines (4), and
  // its inner frame starts in the colour of the toolbar's top and left lines (5).
  EXPECT_EQ(C(18), C(4));
  EXPECT_EQ(C(19), C(5));
  EXPECT_EQ(C(21), 0xFFFFFFu);
  // The title bar's text is white when hot or pushed although those states are not its own; a state the
  // component does not have gives no colour.
  EXPECT_EQ(skin->GetTextColor(skncDockablePanelTitleBar, sknsHotTrack), 0xFFFFFFu);
  EXPECT_EQ(skin->GetTextColor(skncDockablePanelTitleBar, sknsPushed), 0xFFFFFFu);
  EXPECT_EQ(skin->GetTextColor(skncDockablePanelTitleBar, sknsChecked), clNone);
  EXPECT_EQ(skin->GetTextColor(skncToolbar, sknsHotTrack), clNone);
  EXPECT_EQ(skin->GetTextColor(skncToolbarItem, sknsDisabled), 0xBFBFBFu);
}

TEST(Skin, FillKindsAndFramesByPixel)
{
  TKVX2010Skin *skin = TKVX2010Skin::Instance();
  auto paint = [&](TSpTBXSkinComponentsType c, TSpTBXSkinStatesType s) {
    QImage img = SkinCanvas(40, 20);
    QPainter p(&img);
    skin->PaintSkinElement(p, img.rect(), c, s);
    return img;
  };
  // Kind 1 body (vertical) inside a square kind 2 frame: top and left in the first colour, bottom and right in
  // the second.
  const QImage toolbar = paint(skncToolbar, sknsNormal);
  EXPECT_EQ(toolbar.pixelColor(0, 0), SkinC(skin->Color(5)));
  EXPECT_EQ(toolbar.pixelColor(20, 0), SkinC(skin->Color(5)));
  EXPECT_EQ(toolbar.pixelColor(20, 19), SkinC(skin->Color(4)));
  EXPECT_EQ(toolbar.pixelColor(39, 10), SkinC(skin->Color(4)));
  // The frame takes one pixel on each side and the gradient runs over what is left: its first
  // colour is on row 1 and its last on row 18, not on rows 0 and 19.
  EXPECT_EQ(toolbar.pixelColor(20, 1), SkinC(skin->Color(2)));
  EXPECT_EQ(toolbar.pixelColor(20, 18), SkinC(skin->Color(3)));
  // Kind 2 body: horizontal, no frame.
  const QImage dock = paint(skncDock, sknsNormal);
  EXPECT_EQ(dock.pixelColor(0, 10), SkinC(skin->Color(0)));
  EXPECT_EQ(dock.pixelColor(39, 10), SkinC(skin->Color(1)));
  // Kind 1 on the menu bar: black at the top, $090909 at the bottom.
  const QImage bar = paint(skncMenuBar, sknsNormal);
  EXPECT_EQ(bar.pixelColor(5, 0), SkinC(0x000000));
  EXPECT_EQ(bar.pixelColor(5, 19), SkinC(0x090909));
  // Kind 0 frame of a hot item in the highlight colour; rounded button frames leave the corner pixel alone.
  const QImage item = paint(skncToolbarItem, sknsHotTrack);
  EXPECT_EQ(item.pixelColor(0, 10), SkinC(skin->Color(8)));
  EXPECT_EQ(item.pixelColor(20, 5), SkinC(skin->Color(14)));
  const QImage button = paint(skncButton, sknsNormal);
  EXPECT_EQ(button.pixel(0, 0), kSkinBackdrop);
  // Only the corner pixel itself is left out; its neighbour already has the outer frame's colour.
  // The inner frame lies one pixel further in and is read at (2, 1).
  EXPECT_EQ(button.pixelColor(1, 0), SkinC(skin->Color(18)));
  EXPECT_EQ(button.pixelColor(39, 10), SkinC(skin->Color(18)));
  EXPECT_EQ(button.pixelColor(2, 1), SkinC(skin->Color(19)));
  // An item in its normal state has nothing to paint.
  EXPECT_EQ(paint(skncToolbarItem, sknsNormal), SkinCanvas(40, 20));
}

TEST(SkinPainter, ButtonItemStates)
{
  constexpr int W = 100, H = 22; // the inset gradient has 20 rows
  struct Row
  {
    const char *name;
    TSpTBXMenuItemInfo info;
    bool paintDefault;
    // Expected at x = 50: rows 0, 1 and 2 (clNone: untouched).
    TColor row0, row1, row2;
  };
  auto info = [](bool enabled, bool hot, bool pushed, bool checked, bool menuBar = false) {
    TSpTBXMenuItemInfo i;
    i.Enabled = enabled;
    i.HotTrack = hot;
    i.Pushed = pushed;
    i.Checked = checked;
    i.IsOnMenuBar = menuBar;
    return i;
  };
  // The gradient counts from y = 1 whether or not the inner frame is drawn over that row, so y = 2
  // is gradient row 1 of 20 either way: 0xFBF4E0 for the hot look. That is why the hot rows with
  // and without an inner frame share this value.
  const TColor hotRow1 = SkinGradientRow(0xFBF5E1, 0xFBDABE, 1, 20);
  const Row rows[] = {
      {"disabled, neither hot nor checked: nothing, and no default", info(false, false, false, false), false, clNone,
       clNone, clNone},
      {"disabled and hot", info(false, true, false, false), false, 0xD9D9D9, 0xF0F0F0,
       SkinGradientRow(0xFAFAFB, 0xE5E5E5, 1, 20)},
      {"enabled, plain: default painting", info(true, false, false, false), true, clNone, clNone, clNone},
      {"hot", info(true, true, false, false), false, 0xEBBEA0, 0xFBF8EE, hotRow1},
      {"hot on a menu bar: no inner frame", info(true, true, false, false, true), false, 0xEBBEA0, 0xFBF5E1, hotRow1},
      {"pushed, not hot", info(true, false, true, false), false, 0xEBBEA0, 0xFBF8EE,
       SkinGradientRow(0xFBE8D1, 0xFBDABE, 1, 20)},
      {"pushed and hot", info(true, true, true, false), false, 0xEBBEA0, 0xFBF8EE,
       SkinGradientRow(0xFBDABE, 0xF0D1B6, 1, 20)},
      {"checked: no inner frame", info(true, false, false, true), false, 0xEBBEA0, 0xFBE8D1,
       SkinGradientRow(0xFBE8D1, 0xFBDABE, 1, 20)},
      {"checked and hot", info(true, true, false, true), false, 0xEBBEA0, 0xFBF5E1, hotRow1},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    QImage img = SkinCanvas(W, H);
    QPainter p(&img);
    // Starts as the opposite of what is expected, so the check fails if the painter returns
    // without writing the flag.
    bool paintDefault = !r.paintDefault;
    TKVX2010Painter::DrawButtonItem(nullptr, p, img.rect(), r.info, pstPrePaint, paintDefault);
    p.end();
    EXPECT_EQ(paintDefault, r.paintDefault);
    const TColor expected[] = {r.row0, r.row1, r.row2};
    for (int y = 0; y < 3; ++y) {
      if (expected[y] == clNone) {
        EXPECT_EQ(img.pixel(50, y), kSkinBackdrop) << "row " << y;
      } else {
        EXPECT_EQ(img.pixelColor(50, y), SkinC(expected[y])) << "row " << y;
      }
    }
    // Only a state that draws a frame can show the rounded corner; where nothing is painted the
    // check would prove nothing.
    if (r.row0 != clNone) {
      EXPECT_EQ(img.pixel(0, 0), kSkinBackdrop) << "rounded corner";
    }
  }
  // Any stage but the pre-paint asks for the default painting and paints nothing.
  QImage img = SkinCanvas(W, H);
  QPainter p(&img);
  // Preset to false, so the true expected below has to come from the painter. The hot item does
  // paint in the pre-paint stage, so an unchanged canvas is due to the stage alone.
  bool paintDefault = false;
  TKVX2010Painter::DrawButtonItem(nullptr, p, img.rect(), info(true, true, false, false), pstPostPaint, paintDefault);
  p.end();
  EXPECT_TRUE(paintDefault);
  EXPECT_EQ(img, SkinCanvas(W, H));
}

TEST(SkinPainter, CheckedMenuItemPaintsTheGutterOverTheHotRow)
{
  QWidget owner;
  // Checked and HotTrack are set for both pictures and only ItemChecked differs, so a difference
  // between the two is the glyph.
  auto paint = [&](bool itemChecked) {
    TSpTBXMenuItemInfo i;
    i.HotTrack = true;
    i.Checked = true;
    i.IsVertical = true;
    i.ItemChecked = itemChecked;
    i.State = sknsCheckedAndHotTrack;
    QImage img = SkinCanvas(120, 22);
    QPainter p(&img);
    bool paintDefault = true;
    TKVX2010Painter::DrawButtonItem(&owner, p, img.rect(), i, pstPrePaint, paintDefault);
    EXPECT_FALSE(paintDefault);
    return img;
  };
  const QImage plain = paint(false), glyph = paint(true);
  // The row in the hot look with both frames ...
  EXPECT_EQ(plain.pixelColor(60, 0), SkinC(0xEBBEA0));
  EXPECT_EQ(plain.pixelColor(60, 1), SkinC(0xFBF8EE));
  EXPECT_EQ(plain.pixelColor(60, 2), SkinC(SkinGradientRow(0xFBF5E1, 0xFBDABE, 1, 20)));
  // ... then the 22-pixel gutter in $FBDABE to $F0D1B6, checked so without the inner frame.
  EXPECT_EQ(plain.pixelColor(10, 1), SkinC(0xFBDABE));
  EXPECT_EQ(plain.pixelColor(10, 20), SkinC(0xF0D1B6));
  // Column 21 is the last of the gutter's 22 and carries its frame. Column 22 is the first where
  // the hot row shows again, at y = 10 in gradient row 9: 0xFBE9D1.
  EXPECT_EQ(plain.pixelColor(21, 10), SkinC(0xEBBEA0)) << "the gutter's outer frame";
  EXPECT_EQ(plain.pixelColor(22, 10), SkinC(SkinGradientRow(0xFBF5E1, 0xFBDABE, 9, 20)));
  // The check glyph goes into the gutter only.
  EXPECT_NE(glyph.copy(0, 0, 22, 22), plain.copy(0, 0, 22, 22));
  EXPECT_EQ(glyph.copy(22, 0, 98, 22), plain.copy(22, 0, 98, 22));
}

TEST(SkinPainter, SplitButtonRightPartAndArrow)
{
  QWidget owner;
  QPalette pal = owner.palette();
  // A colour used by no other expectation of this test, so finding it shows that the arrow takes
  // the owner's WindowText.
  pal.setColor(QPalette::WindowText, QColor(0x12, 0x34, 0x56));
  owner.setPalette(pal);
  TSpTBXMenuItemInfo i;
  i.HotTrack = true;
  i.IsSplit = true;
  i.HasArrow = true;
  i.ComboPart = cpSplitRight;
  i.ComboRect = QRect(40, 0, 14, 22);
  QImage img = SkinCanvas(54, 22);
  QPainter p(&img);
  bool paintDefault = true;
  TKVX2010Painter::DrawButtonItem(&owner, p, img.rect(), i, pstPrePaint, paintDefault);
  p.end();
  EXPECT_FALSE(paintDefault);
  EXPECT_EQ(img.pixelColor(47, 0), SkinC(0xEBBEA0)) << "the right part's own frame";
  EXPECT_EQ(img.pixelColor(40, 10), SkinC(0xEBBEA0));
  // The arrow: x = (40 + 54) div 2 - 1 = 46, y = (0 + 22) div 2 - 1 = 10, pointing down.
  const QColor text(0x12, 0x34, 0x56);
  // The arrow has rows of five, three and one pixels: x = 44 to 48 on y = 10, 45 to 47 on y = 11
  // and 46 on y = 12. The ends of the rows are checked here and pixels just outside them below, so
  // an arrow that is shifted or too large fails.
  for (QPoint pt : {QPoint(44, 10), QPoint(48, 10), QPoint(45, 11), QPoint(47, 11), QPoint(46, 12)})
    EXPECT_EQ(img.pixelColor(pt), text) << pt.x() << "," << pt.y();
  for (QPoint pt : {QPoint(43, 10), QPoint(49, 10), QPoint(45, 12), QPoint(47, 12), QPoint(46, 13)})
    EXPECT_NE(img.pixelColor(pt), text) << pt.x() << "," << pt.y();

  // A right part that gets no colours asks for the default painting.
  i.HotTrack = false;
  // paintDefault is still false from the first call, so the true expected below must be written by
  // this one.
  QImage none = SkinCanvas(54, 22);
  QPainter q(&none);
  TKVX2010Painter::DrawButtonItem(&owner, q, none.rect(), i, pstPrePaint, paintDefault);
  EXPECT_TRUE(paintDefault);
}

TEST(SkinPainter, DockablePanelCaptionBarsByTag)
{
  QWidget panel;
  // The widget's dynamic property Tag chooses the bar, so one panel serves for several tags. It
  // has neither title nor tool tip here, which keeps text out of the pixel checks.
  auto paint = [&](int tag, bool &paintDefault) {
    panel.setProperty("Tag", tag);
    QImage img = SkinCanvas(100, 20);
    QPainter p(&img);
    TKVX2010Painter::DrawDockablePanel(&panel, p, img.rect(), pstPrePaint, paintDefault);
    return img;
  };
  bool paintDefault = true;
  const QImage one = paint(1, paintDefault);
  EXPECT_FALSE(paintDefault);
  // Work rows 1 to 18, right edge two pixels in; the left corners rounded by single pixels.
  EXPECT_EQ(one.pixelColor(50, 1), SkinC(0x66511A));
  EXPECT_EQ(one.pixelColor(50, 18), SkinC(0x4D3801));
  EXPECT_EQ(one.pixelColor(50, 19), SkinC(0xFFFFFF)) << "the white last row";
  EXPECT_EQ(one.pixel(50, 0), kSkinBackdrop);
  EXPECT_EQ(one.pixel(98, 10), kSkinBackdrop);
  // The corner steps through three shades: white at the corner, 0xACA083 one pixel away along each
  // edge and 0x705D2B two pixels away. Column 0 repeats the steps upwards from row 18.
  EXPECT_EQ(one.pixelColor(0, 1), SkinC(0xFFFFFF));
  EXPECT_EQ(one.pixelColor(1, 1), SkinC(0xACA083));
  EXPECT_EQ(one.pixelColor(0, 2), SkinC(0xACA083));
  EXPECT_EQ(one.pixelColor(2, 1), SkinC(0x705D2B));
  EXPECT_EQ(one.pixelColor(0, 3), SkinC(0x705D2B));
  EXPECT_EQ(one.pixelColor(0, 18), SkinC(0xFFFFFF));
  EXPECT_EQ(one.pixelColor(0, 17), SkinC(0xACA083));
  EXPECT_EQ(one.pixelColor(0, 16), SkinC(0x705D2B));

  const QImage two = paint(2, paintDefault);
  EXPECT_EQ(two.pixelColor(99, 1), SkinC(0xFFFFFF));
  EXPECT_EQ(two.pixelColor(98, 1), SkinC(0xD8C89D));
  EXPECT_EQ(two.pixelColor(99, 3), SkinC(0xBEA257));
  EXPECT_EQ(two.pixelColor(0, 1), SkinC(0xB79744)) << "tag 2 leaves the left corners square";

  const QImage five = paint(5, paintDefault);
  EXPECT_EQ(five.pixelColor(0, 1), SkinC(0xFDFDFD));
  EXPECT_EQ(five.pixelColor(99, 18), SkinC(0xDADADA));

  const QImage seven = paint(7, paintDefault);
  EXPECT_TRUE(paintDefault) << "no row for tag 7";
  EXPECT_EQ(seven, SkinCanvas(100, 20));
}

TEST(SkinPainter, DockablePanelShowsItsHintOnlyWithoutACaption)
{
  QWidget panel;
  panel.setProperty("Tag", 1);
  // Returns the rightmost x with a pure white pixel, or -1 when there is none. Skipping three
  // columns on each side and reading rows 3 to 16 only keeps out the white corner pixels and the
  // white last row of the tag 1 bar, so what is found is text.
  auto whiteInBody = [&](int width) {
    QImage img = SkinCanvas(width, 20);
    QPainter p(&img);
    bool paintDefault = true;
    TKVX2010Painter::DrawDockablePanel(&panel, p, img.rect(), pstPrePaint, paintDefault);
    p.end();
    int rightmost = -1;
    for (int y = 3; y < 17; ++y)
      for (int x = 3; x < width - 3; ++x)
        if (img.pixelColor(x, y) == Qt::white)
          rightmost = std::max(rightmost, x);
    return rightmost;
  };
  panel.setWindowTitle(QStringLiteral("Library"));
  panel.setToolTip(QStringLiteral("Music Explorer"));
  EXPECT_EQ(whiteInBody(200), -1) << "a caption of its own: the painter draws no text";
  // Has to come after the first measurement: the call empties the window title and puts the text
  // into the tool tip, and the empty title is what makes the painter draw the hint.
  TKVX2010Skin::UpdateDockableCaption(&panel, QStringLiteral("Music Explorer and a long tail of words"));
  EXPECT_TRUE(panel.windowTitle().isEmpty());
  EXPECT_EQ(panel.toolTip(), QStringLiteral("Music Explorer and a long tail of words"));
  EXPECT_GT(whiteInBody(300), 10) << "the hint in white";
  // At a width of 80 the last white column allowed is 63, which leaves columns 64 to 79 free as
  // the 16-pixel right margin.
  const int narrow = whiteInBody(80);
  EXPECT_GT(narrow, 3);
  EXPECT_LE(narrow, 80 - 16 - 1) << "cut before the right margin";
}

TEST(SkinPainter, ToolbarBackgroundByTag)
{
  constexpr int W = 60, H = 24;
  QWidget toolbar;
  auto paint = [&](int tag) {
    toolbar.setProperty("Tag", tag);
    QImage img = SkinCanvas(W, H);
    QPainter p(&img);
    bool paintDefault = true;
    TKVX2010Painter::DrawToolbarBackground(&toolbar, p, img.rect(), pstPrePaint, paintDefault);
    EXPECT_FALSE(paintDefault);
    return img;
  };
  // The expected base is drawn by the same helper, so the test pins the colours and the area the
  // painter passes, not the curve of the gradient.
  QImage base = SkinCanvas(W, H);
  {
    QPainter p(&base);
    TQWJGraphicHelper::PaintIrregularGradient(p, base.rect(), 0xFCFCFC, 0xE3DDDA, false);
  }
  EXPECT_EQ(paint(0), base) << "tag 0: only the base gradient";

  const QImage one = paint(1);
  EXPECT_EQ(one.pixelColor(30, 0), SkinC(0xFFFFFF));
  EXPECT_EQ(one.pixelColor(30, H - 1), SkinC(0xDADADA));
  for (int x : {0, W - 1}) {
    // Step towards the middle: +1 from the left edge, -1 from the right. For x = 59 the neighbours
    // read are 58 and 57, so both sides are held to the same corner shades.
    const int in = x == 0 ? 1 : -1;
    EXPECT_EQ(one.pixelColor(x, 0), SkinC(0xF5F5F5));
    EXPECT_EQ(one.pixelColor(x + in, 0), SkinC(0xF4F4F4));
    EXPECT_EQ(one.pixelColor(x, 1), SkinC(0xF4F4F4));
    EXPECT_EQ(one.pixelColor(x, H - 1), SkinC(0xF3F3F3));
    EXPECT_EQ(one.pixelColor(x + in, H - 1), SkinC(0xF0F0F0));
    EXPECT_EQ(one.pixelColor(x, H - 2), SkinC(0xF0F0F0));
    EXPECT_EQ(one.pixelColor(x + 2 * in, H - 1), SkinC(0xE4E4E4));
    EXPECT_EQ(one.pixelColor(x, H - 3), SkinC(0xE4E4E4));
  }
  const QImage three = paint(3);
  // Tag 3 turns tag 1's corner shades upside down: 0xF3F3F3 and 0xF0F0F0 now begin the top row,
  // and 0xF5F5F5 and 0xF4F4F4 end the bottom one.
  EXPECT_EQ(three.pixelColor(0, 0), SkinC(0xF3F3F3));
  EXPECT_EQ(three.pixelColor(1, 0), SkinC(0xF0F0F0));
  EXPECT_EQ(three.pixelColor(W - 1, H - 1), SkinC(0xF5F5F5));
  EXPECT_EQ(three.pixelColor(W - 2, H - 1), SkinC(0xF4F4F4));
  EXPECT_EQ(three.pixelColor(W - 3, H - 1), SkinC(0xE4E4E4));

  const QImage two = paint(2);
  EXPECT_EQ(two.pixelColor(30, 0), SkinC(0xD4D4D4));
  EXPECT_EQ(two.pixelColor(30, 1), SkinC(0xFEFEFE));
  EXPECT_EQ(two.pixelColor(30, H - 2), SkinC(0xF4F4F4));
  EXPECT_EQ(two.pixelColor(30, H - 1), SkinC(0xD4D4D4));
  QImage strip = SkinCanvas(W, H);
  {
    QPainter p(&strip);
    TQWJGraphicHelper::PaintIrregularGradient(p, QRect(0, 1, 2, H - 2), 0xFDFDFD, 0xDADADA, false);
  }
  // Rows 0, 1, 22 and 23 carry the lines checked above, so the comparison runs from 2 to 21.
  // Columns 1 and 58 must both follow the side strip, while the middle must still show the bare
  // base gradient.
  for (int y = 2; y < H - 2; ++y) {
    EXPECT_EQ(two.pixel(1, y), strip.pixel(1, y)) << y;
    EXPECT_EQ(two.pixel(W - 2, y), strip.pixel(1, y)) << y;
    EXPECT_EQ(two.pixel(30, y), base.pixel(30, y)) << y;
  }
}

TEST(Skin, ApplySpTBXStylesHooksTheToolbarFamilyOnly)
{
  QMainWindow window;
  auto *toolbar = window.addToolBar(QStringLiteral("Main"));
  toolbar->setProperty("Tag", 1);
  QAction *action = toolbar->addAction(QStringLiteral("Play"));
  auto *dock = new QDockWidget(QStringLiteral("Library"), &window);
  dock->setProperty("Tag", 1);
  dock->setWidget(new QWidget);
  window.addDockWidget(Qt::LeftDockWidgetArea, dock);
  window.menuBar()->addMenu(QStringLiteral("&File"));
  auto *button = new QPushButton(QStringLiteral("OK"));
  window.setCentralWidget(button);
  window.resize(400, 300);
  window.show();
  // Remembered before the styles are applied, since the check below compares pointers: the button
  // must keep the very same style object.
  QStyle *before = button->style();
  TQWJStyleManager::GetInstance()->ApplySpTBXStyles(&window);
  // The toolbar makes this button for the action, so it has to be asked for. The ASSERT guards the
  // loop below, which calls methods through the pointer.
  auto *toolButton = qobject_cast<QToolButton *>(toolbar->widgetForAction(action));
  ASSERT_NE(toolButton, nullptr);
  for (QWidget *w : {static_cast<QWidget *>(toolbar), static_cast<QWidget *>(toolButton),
                     static_cast<QWidget *>(dock), static_cast<QWidget *>(window.menuBar())}) {
    EXPECT_EQ(w->style(), TKVX2010Skin::Instance()) << w->metaObject()->className();
    EXPECT_TRUE(TKVX2010Painter::IsHooked(w)) << w->metaObject()->className();
  }
  EXPECT_EQ(button->style(), before) << "plain buttons keep their style";
  EXPECT_FALSE(TKVX2010Painter::IsHooked(button));
  // The toolbar draws through the painter: tag 1's corner pixel.
  const QImage bar = toolbar->grab().toImage();
  // grab() makes the toolbar paint itself, so these corners show that the hook works in a real
  // window and not only when the painter is called directly.
  EXPECT_EQ(bar.pixelColor(0, 0), SkinC(0xF5F5F5));
  EXPECT_EQ(bar.pixelColor(bar.width() - 1, bar.height() - 1), SkinC(0xF3F3F3));
  // The menu bar's body is the skin's dark one.
  const QImage menu = window.menuBar()->grab().toImage();
  EXPECT_EQ(menu.pixelColor(menu.width() - 2, 0), SkinC(0x000000));
  // The side panel's caption bar is the tag's gradient.
  const QImage title = dock->grab().toImage();
  // The bar's first gradient colour is sought in the top six rows of the middle column, so the
  // test does not depend on how far below the dock's edge the bar begins.
  bool found = false;
  for (int y = 0; y < 6 && !found; ++y)
    found = title.pixelColor(title.width() / 2, y) == SkinC(0x66511A);
  EXPECT_TRUE(found);
}
