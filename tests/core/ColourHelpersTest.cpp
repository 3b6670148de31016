/*
 * Checks colour arithmetic, text shortening, header columns and the picture of an empty list
 * against fixed expectations. Each test calls static helpers directly and shares no state with the
 * others. Text widths are measured with the same font metrics that the helper gets, so the
 * expectations hold for whichever font is really loaded.
 */
#include "core/helpers/QWJClassHelper.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

namespace tavrin {
namespace {

TEST(ColourHelpersTest, ArithmeticFollowsTheTable)
{
  // The rows fix rounding and limits as well as the formulas. Half of 255, 101 and 3 is 127.5,
  // 50.5 and 1.5, and GetHalfBrightRGB cuts these to 127, 50 and 1, while NewColor turns black at
  // 50 into 128. GrayColor of 30, 60, 90 gives their mean 60 plus 10, so 70; white stops at 240.
  const struct {
    const char *what;
    QColor got, want;
  } rows[] = {
      {"NewColor black 50", TQWJClassHelper::NewColor(Qt::black, 50), QColor(128, 128, 128)},
      {"NewColor black 150", TQWJClassHelper::NewColor(Qt::black, 150), QColor(255, 255, 255)},
      {"GetShadeColor white 10", TQWJClassHelper::GetShadeColor(Qt::white, 10), QColor(245, 247, 245)},
      {"GetShadeColor black 10", TQWJClassHelper::GetShadeColor(Qt::black, 10), QColor(0, 0, 0)},
      {"GrayColor white 50", TQWJClassHelper::GrayColor(Qt::white, 50), QColor(240, 240, 240)},
      {"GrayColor 30,60,90 10", TQWJClassHelper::GrayColor(QColor(30, 60, 90), 10), QColor(70, 70, 70)},
      {"GetHalfBrightRGB 0.5", TQWJClassHelper::GetHalfBrightRGB(QColor(255, 101, 3), 0.5), QColor(127, 50, 1)},
      {"BGR red", TQWJClassHelper::ColorFromBGR(0x0000FF), QColor(255, 0, 0)},
      {"BGR light red memo", TQWJClassHelper::ColorFromBGR(0xEFEFFF), QColor(0xFF, 0xEF, 0xEF)},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.got.toRgb(), r.want);
  }
  // Red sits in the lowest byte: 0x12, 0x34, 0x56 becomes 0x563412.
  EXPECT_EQ(TQWJClassHelper::ColorToBGR(QColor(0x12, 0x34, 0x56)), 0x563412u);
  EXPECT_EQ(TQWJClassHelper::ConvertToHTMLColor(Qt::red, false), QStringLiteral("#FF0000"));
  // With the flag set, the alpha byte comes first, before red.
  EXPECT_EQ(TQWJClassHelper::ConvertToHTMLColor(Qt::red, true), QStringLiteral("#FFFF0000"));
}

TEST(ColourHelpersTest, ShortenStringEndsOnAnExactFit)
{
  const QFontMetrics m(QFont(QStringLiteral("DejaVu Sans"), 10));
  const QString text = QStringLiteral("Appetite for Destruction");
  const int ellipsis = m.horizontalAdvance(QStringLiteral("..."));
  EXPECT_EQ(TQWJClassHelper::ShortenString(m, QString(), 100, false, 0), QString());
  EXPECT_EQ(TQWJClassHelper::ShortenString(m, text, 0, false, 0), QString());
  EXPECT_EQ(TQWJClassHelper::ShortenString(m, text, ellipsis - 1, false, 0), QString());
  // Room for the ellipsis alone still yields an empty string, not bare dots.
  EXPECT_EQ(TQWJClassHelper::ShortenString(m, text, ellipsis, false, 0), QString());
  // Every width up to the whole text, exact fits among them, ends with a start of the text that fits.
  for (int width = ellipsis + 1; width <= m.horizontalAdvance(text) + ellipsis; ++width) {
    // The ellipsis is expected at each width, even at the last ones, where the text alone would
    // fit.
    SCOPED_TRACE(width);
    const QString shown = TQWJClassHelper::ShortenString(m, text, width, false, 0);
    ASSERT_TRUE(shown.endsWith(QStringLiteral("...")));
    EXPECT_TRUE(text.startsWith(shown.chopped(3)));
    EXPECT_LE(m.horizontalAdvance(shown), width);
  }
  // A fixed ellipsis width that makes a prefix fit exactly (the search used to loop there).
  const int exact = m.horizontalAdvance(text.left(4)) + 10;
  // The width equals "Appe" plus the fixed ellipsis width of 10, yet "App..." is expected: a
  // prefix has to be narrower than the room left, not equal to it.
  EXPECT_EQ(TQWJClassHelper::ShortenString(m, text, exact, false, 10), text.left(3) + QStringLiteral("..."));
}

TEST(ColourHelpersTest, TheLastVisibleColumnSkipsHiddenOnes)
{
  QStandardItemModel model(0, 5);
  QTreeView tree;
  tree.setModel(&model);
  QHeaderView &header = *tree.header();
  EXPECT_EQ(TQWJClassHelper::LastVisibleColumn(header), 4);
  header.hideSection(4);
  header.hideSection(3);
  EXPECT_EQ(TQWJClassHelper::LastVisibleColumn(header), 2);
  EXPECT_TRUE(TQWJClassHelper::IsLastVisibleColumn(header, 2));
  for (int i = 0; i < 3; ++i)
    header.hideSection(i);
  // With all five columns hidden the answer is 0, so a result of 0 does not prove that column 0 is
  // visible.
  EXPECT_EQ(TQWJClassHelper::LastVisibleColumn(header), 0);
}

TEST(ColourHelpersTest, AnEmptyListShowsItsTextsInTheirBands)
{
  const QImage picture = TQWJClassHelper::PaintEmptyTextInGridEx(QSize(300, 120), QFont(), QStringLiteral("Empty"),
                                                                 QStringLiteral("Drop files here"), QString(), 10);
  EXPECT_EQ(picture.format(), QImage::Format_RGB888);
  // Looks for a pixel that is not pure white in the rows from top up to, but not including,
  // bottom.
  auto inkIn = [&](int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (picture.pixelColor(x, y) != QColor(Qt::white))
          return true;
    return false;
  };
  // Rows 0 to 9 stay blank, the title lies in 10 to 29 and the hint in 30 to 49.
  EXPECT_FALSE(inkIn(0, 10));
  EXPECT_TRUE(inkIn(10, 30));
  EXPECT_TRUE(inkIn(30, 50));
  EXPECT_FALSE(inkIn(50, 120)) << "no extra text, nothing below the hint";
}

} // namespace
} // namespace tavrin
