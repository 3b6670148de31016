#include "core/PictureScaler.h"

#include <gtest/gtest.h>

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

} // namespace
