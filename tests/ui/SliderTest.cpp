// The picture sliders, the processor probe and the browser tab set.
#include "ui/controls/QWJPNGSlider.h"
#include "ui/controls/QWJPNGSliderVert.h"
#include "ui/controls/QWJTBXImageTabSet.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using namespace tavrin;

namespace {

QImage Solid(int w, int h, QColor c)
{
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(c);
  return img;
}

// A horizontal slider with a track 200 wide at (0, 0), a thumb 10 x 10, painted.
void Dress(TQWJPNGSliderBase &s, int trackLength, int thumb, bool vertical)
{
  // Each picture has its own colour, so a single pixel tells the thumb in its normal state (red)
  // from the track and from its other states.
  s.SetTrack(vertical ? Solid(10, trackLength, Qt::gray) : Solid(trackLength, 10, Qt::gray));
  s.SetOverlay(vertical ? Solid(10, trackLength, Qt::green) : Solid(trackLength, 10, Qt::green));
  s.SetThumbNormal(Solid(thumb, thumb, Qt::red));
  s.SetThumbHighlighted(Solid(thumb, thumb, Qt::yellow));
  s.SetThumbClicked(Solid(thumb, thumb, Qt::blue));
  s.PrepareGraphics();
  s.PaintThumb = true;
  // Needed wherever pixels are looked at: without the buffer Render() gives a null image.
  s.UseAltBuffer = true;
  if (vertical)
    s.SetAltBufferDimensions(10, trackLength);
  else
    s.SetAltBufferDimensions(trackLength, 10);
}

} // namespace

TEST(PNGSlider, LimitsAndPosition)
{
  TQWJPNGSlider s;
  EXPECT_EQ(s.size(), QSize(0, 0));
  s.SetPosition(150);
  EXPECT_EQ(s.Position(), 100);
  // A maximum of zero or below is refused and leaves 100 in place.
  s.SetMaximum(0);
  EXPECT_EQ(s.Maximum(), 100);
  s.SetMaximum(-5);
  EXPECT_EQ(s.Maximum(), 100);
  s.SetMaximum(60);
  EXPECT_EQ(s.Position(), 60);
  // Accepted although it is above the maximum of 60; the position follows the new minimum.
  s.SetMinimum(70);
  EXPECT_EQ(s.Position(), 70);
}

TEST(PNGSlider, ThumbPositions)
{
  struct Case
  {
    int track, thumb, min, max, position, offset;
  };
  // The offset is (position - min) x (track - thumb) / (max - min): 50 x 190 / 100 = 95, and with
  // limits 20 to 100 at position 60 it is 40 x 190 / 80 = 95.
  const Case cases[] = {
      {200, 10, 0, 100, 50, 95},
      {200, 10, 0, 100, 0, 0},
      {200, 10, 0, 100, 100, 190},
      {200, 10, 20, 100, 60, 95},
      {10, 10, 0, 100, 50, 0},   // track no wider than the thumb: stays at the start
      {5, 10, 0, 100, 80, 0},
      {0, 10, 0, 100, 80, 0},    // no track at all
  };
  for (const Case &c : cases) {
    for (bool vertical : {false, true}) {
      std::unique_ptr<TQWJPNGSliderBase> s;
      if (vertical)
        s = std::make_unique<TQWJPNGSliderVert>();
      else
        s = std::make_unique<TQWJPNGSlider>();
      Dress(*s, c.track, c.thumb, vertical);
      // The limits come before the position, which is clamped to the limits in force when it is
      // set.
      s->SetMinimum(c.min);
      s->SetMaximum(c.max);
      s->SetPosition(c.position);
      const QImage img = s->Render();
      const int at = vertical ? static_cast<TQWJPNGSliderVert &>(*s).ThumbTop()
                              : static_cast<TQWJPNGSlider &>(*s).getSliderPos();
      EXPECT_EQ(at, c.offset) << c.track << " " << c.position << " vertical " << vertical;
      if (c.track >= 200) {
        // The thumb's first pixel is where it should be (the vertical thumb sits one pixel left).
        const QPoint p = vertical ? QPoint(1, c.offset) : QPoint(c.offset, 1);
        EXPECT_EQ(img.pixelColor(p), QColor(Qt::red)) << c.position;
      }
    }
  }
}

TEST(PNGSlider, ClickAndDragFireOnChangeOnce)
{
  TQWJPNGSlider s;
  Dress(s, 200, 10, false);
  s.Clickable = true;
  s.Render();
  QSignalSpy change(&s, &TQWJPNGSlider::OnChange);
  QSignalSpy start(&s, &TQWJPNGSlider::OnStartTracking), end(&s, &TQWJPNGSlider::OnEndTracking);
  QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(150, 5));
  EXPECT_EQ(change.count(), 1);
  // 150 x 100 / 200 = 75, pulled right by (|150 - 100| div 16) x 100 / 255 + 5 = 6, halved (wider than 100): 3.
  EXPECT_EQ(s.Position(), 78);
  s.Render();
  // Position 78 puts the thumb near x = 148. Two pixels further in is still on the 10-pixel thumb,
  // so the press starts a drag and is not a click on the track.
  const int thumbX = s.getSliderPos() + 2;
  change.clear();
  QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(thumbX, 5));
  EXPECT_TRUE(s.IsTracking());
  QTest::mouseMove(&s, QPoint(thumbX - 38, 5));
  QTest::mouseMove(&s, QPoint(thumbX - 19, 5));
  EXPECT_EQ(change.count(), 0);
  QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(thumbX - 19, 5));
  EXPECT_EQ(change.count(), 1);
  // The drag is measured from the press point and not summed over the moves: it went 38 pixels
  // left but ended 19 left, so 78 - 10 = 68.
  EXPECT_EQ(s.Position(), 68); // 100 x -19 div 190 = -10
  // The earlier click on the track did not start tracking; only the drag counts here.
  EXPECT_EQ(start.count(), 1);
  EXPECT_EQ(end.count(), 1);
  // A drag that ends where it started: no OnChange.
  s.Render();
  const int x2 = s.getSliderPos() + 2;
  QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(x2, 5));
  QTest::mouseMove(&s, QPoint(x2 + 30, 5));
  QTest::mouseMove(&s, QPoint(x2, 5));
  QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(x2, 5));
  EXPECT_EQ(change.count(), 1);
  // ExecuteOnChange: every step reports.
  s.ExecuteOnChange = true;
  QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(x2, 5));
  QTest::mouseMove(&s, QPoint(x2 + 30, 5));
  QTest::mouseMove(&s, QPoint(x2 + 40, 5));
  QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(x2 + 40, 5));
  // Three reports more than before for a press, two moves and a release, against a single one at
  // the release without ExecuteOnChange. Pressing at x2 again works because the previous drag
  // brought the thumb back there.
  EXPECT_EQ(change.count(), 4);
}

TEST(PNGSlider, NoDivisionByZeroOnAShortTrack)
{
  // With a 10-pixel thumb these tracks leave no travel. A track of 10 makes track - thumb, by
  // which a drag is divided, exactly 0; a track of 0 does the same to the track length, by which a
  // click is divided.
  for (int track : {0, 5, 10}) {
    for (bool vertical : {false, true}) {
      std::unique_ptr<TQWJPNGSliderBase> s;
      if (vertical)
        s = std::make_unique<TQWJPNGSliderVert>();
      else
        s = std::make_unique<TQWJPNGSlider>();
      Dress(*s, track, 10, vertical);
      // Larger than the tracks, so that the events at (12, 12) and (15, 15) fall inside the
      // widget.
      s->resize(20, 20);
      s->Clickable = true;
      s->SetPosition(40);
      s->Render();
      QTest::mousePress(s.get(), Qt::LeftButton, {}, QPoint(2, 2));
      QTest::mouseMove(s.get(), QPoint(15, 15));
      QTest::mouseRelease(s.get(), Qt::LeftButton, {}, QPoint(15, 15));
      QTest::mouseClick(s.get(), Qt::LeftButton, {}, QPoint(12, 12));
      EXPECT_EQ(s->Position(), 40) << track << " vertical " << vertical;
    }
  }
}

TEST(PNGSliderVert, EqualLimitsKeepTheThumbAtTheStart)
{
  TQWJPNGSliderVert s;
  Dress(s, 200, 10, true);
  s.Clickable = true;
  // Maximum and position go to 50 first, then the minimum closes the range. With max - min = 0 the
  // thumb has to stay at 0, and neither the drag over 147 pixels nor the click at 120 may change
  // the position or emit OnChange.
  s.SetMaximum(50);
  s.SetPosition(50);
  s.SetMinimum(50);
  EXPECT_EQ(s.ThumbTop(), 0);
  s.Render();
  QSignalSpy change(&s, &TQWJPNGSliderVert::OnChange);
  QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(3, 3));
  QTest::mouseMove(&s, QPoint(3, 150));
  QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(3, 150));
  QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(3, 120));
  EXPECT_EQ(s.Position(), 50);
  EXPECT_EQ(change.count(), 0);
}

TEST(PNGSliderVert, ClickJumpsAndDragFollows)
{
  TQWJPNGSliderVert s;
  Dress(s, 200, 10, true);
  s.Render();
  QSignalSpy change(&s, &TQWJPNGSliderVert::OnChange);
  // Not clickable: a press beside the thumb does nothing.
  QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(3, 100));
  EXPECT_EQ(s.Position(), 0);
  EXPECT_EQ(change.count(), 0);
  s.Clickable = true;
  QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(3, 101)); // 101 x 100 / 200 = 50.5: to even, 50
  // The vertical slider takes the plain proportion, without the pull that a horizontal click adds.
  EXPECT_EQ(s.Position(), 50);
  EXPECT_EQ(change.count(), 1);
  s.Render();
  const int y = s.ThumbTop() + 2;
  QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(3, y));
  QTest::mouseMove(&s, QPoint(3, y + 38));
  QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(3, y + 38));
  EXPECT_EQ(s.Position(), 70); // 50 + 100 x 38 / 190
  EXPECT_EQ(change.count(), 2);
  // Without the buffer nothing is painted.
  s.UseAltBuffer = false;
  EXPECT_TRUE(s.Render().isNull());
}

TEST(CPUFeatures, ProbeMatchesTheCompiler)
{
  const std::uint8_t bits = DetectCPUFeatures();
  EXPECT_EQ(bits, CPUFeatures());
#if defined(__x86_64__)
  EXPECT_EQ(bits & 0x0F, 0x0F); // every x86-64 processor has MMX, SSE and SSE2
#endif
}

TEST(TBXImageTabSet, GradientTabsAndBorder)
{
  TQWJTBXImageTabSet tabs;
  tabs.setShape(QTabBar::RoundedNorth);
  tabs.addTab(QStringLiteral("Library"));
  tabs.addTab(QStringLiteral("Playlists"));
  // Sized after the tabs are added, as the size hint depends on them. The extra 60 pixels leave a
  // stretch beside the tabs, which the last check reads in the image's last column.
  tabs.resize(tabs.sizeHint().width() + 60, tabs.sizeHint().height());
  tabs.setCurrentIndex(0);
  const QImage img = tabs.Render();
  const QRect sel = tabs.tabRect(0), other = tabs.tabRect(1);
  // Pixels are read from both tab rectangles below, so both must lie inside the picture.
  ASSERT_TRUE(img.rect().contains(sel) && img.rect().contains(other))
      << sel.x() << "," << sel.width() << " " << other.x() << "," << other.width() << " in " << img.width();
  // The selected tab runs from 0xE8D7BB at its top to white; the other is plain 0xF4F4F4.
  EXPECT_LT(img.pixelColor(sel.center().x(), sel.top() + 1).red(), 0xC8);
  EXPECT_EQ(img.pixelColor(sel.left() + 3, sel.bottom()), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(other.left() + 3, other.top() + 4), ToQColor(0xF4F4F4));
  EXPECT_EQ(img.pixelColor(sel.left(), sel.center().y()), ToQColor(0xDBCBB4));
  // The strip beside the tabs is the light gradient.
  EXPECT_EQ(img.pixelColor(img.width() - 1, 0), ToQColor(0xFDFDFD));
}
