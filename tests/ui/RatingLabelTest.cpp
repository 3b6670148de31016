// The rating control, the smooth label and the field colours.
#include "core/settings/RegTavrin.h"
#include "ui/controls/QWJComponentsColorHelper.h"
#include "ui/controls/QWJQualityLabel.h"
#include "ui/controls/QWJRatingControl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace tavrin;

namespace {

// Eleven frames 100 x 16, frame k a grey of level 20 k.
QImage RatingStrip()
{
  QImage img(100, 16 * 11, QImage::Format_RGB32);
  for (int k = 0; k < 11; ++k)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 100; ++x)
        img.setPixel(x, k * 16 + y, qRgb(20 * k, 20 * k, 20 * k));
  return img;
}

int FrameShown(const TQWJRatingControl &c) { return qRed(c.Render().pixel(50, 8)) / 20; }

} // namespace

TEST(RatingControl, PointerPositionGivesTheRating)
{
  TQWJRatingControl c;
  c.SetRatingPicture(RatingStrip());
  EXPECT_EQ(c.size(), QSize(100, 16));
  c.show(); // pointer moves reach a shown control
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
  QSignalSpy change(&c, &TQWJRatingControl::OnChange);
  const struct
  {
    int x, rating;
  } cases[] = {{5, 0}, {15, 2}, {99, 10}, {0, 0}, {25, 2}, {35, 4}, {50, 5}};
  int moves = 0;
  for (const auto &k : cases) {
    QTest::mouseMove(&c, QPoint(k.x, 8));
    ++moves;
    EXPECT_EQ(c.TrackedRating(), k.rating) << k.x;
    EXPECT_EQ(FrameShown(c), k.rating) << k.x;
  }
  EXPECT_EQ(change.count(), moves);
  // A click reports; the owner sets the rating it reads.
  QObject::connect(&c, &TQWJRatingControl::OnRatingClick, [&c] { c.SetRating(c.TrackedRating()); });
  QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(50, 8));
  EXPECT_EQ(c.Rating(), 5);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&c, &leave);
  c.SetRating(7);
  EXPECT_EQ(FrameShown(c), 7);
  c.setEnabled(false);
  EXPECT_EQ(FrameShown(c), 0);
}

TEST(RatingControl, KeyboardChoosesAndClicks)
{
  TQWJRatingControl c;
  c.SetRatingPicture(RatingStrip());
  c.SetRating(4);
  QSignalSpy clicks(&c, &TQWJRatingControl::OnRatingClick);
  QTest::keyClick(&c, Qt::Key_Right);
  QTest::keyClick(&c, Qt::Key_Right);
  EXPECT_EQ(c.TrackedRating(), 6);
  EXPECT_EQ(FrameShown(c), 6);
  QTest::keyClick(&c, Qt::Key_Return);
  EXPECT_EQ(clicks.count(), 1);
  for (int i = 0; i < 12; ++i)
    QTest::keyClick(&c, Qt::Key_Left);
  EXPECT_EQ(c.TrackedRating(), 0);
}

TEST(RatingControl, NoPictureGivesZero)
{
  TQWJRatingControl c;
  EXPECT_EQ(c.RatingAt(50), 0);
}

TEST(QualityLabel, OpacityIsClampedAndZeroDrawsNothing)
{
  TQWJQualityLabel l;
  l.SetOpacity(300);
  EXPECT_EQ(l.Opacity(), 256);
  l.SetOpacity(-5);
  EXPECT_EQ(l.Opacity(), 0);
  l.setText(QStringLiteral("Title"));
  l.resize(80, 20);
  QImage blank(80, 20, QImage::Format_RGB32);
  blank.fill(l.palette().color(QPalette::Window));
  EXPECT_EQ(l.Render(), blank);
}

TEST(QualityLabel, HalfOpacityBlendsHalfWayWithoutSupersampling)
{
  TQWJQualityLabel l;
  l.resize(120, 30);
  QPalette pal = l.palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, Qt::black);
  l.setPalette(pal);
  l.setAutoFillBackground(true);
  QFont f = l.font();
  f.setPixelSize(20);
  f.setBold(true);
  l.setFont(f);
  l.setText(QStringLiteral("IIII"));
  l.SetQuality(plqNormal);
  l.SetOpacity(256);
  const QImage full = l.Render();
  l.SetOpacity(128);
  const QImage half = l.Render();
  int checked = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) {
      const int c = qRed(full.pixel(x, y));
      // c + (128 * (255 - c)) / 256, truncating.
      EXPECT_EQ(qRed(half.pixel(x, y)), c + (128 * (255 - c)) / 256);
      checked += c == 0;
    }
  EXPECT_GT(checked, 10); // the text had solid pixels
}

TEST(QualityLabel, TilesLeaveNoSeams)
{
  // Wider than one tile at factor 2 (128 pixels): the tiled drawing equals one drawing of the whole label at
  // twice the size, averaged down.
  TQWJQualityLabel l;
  l.resize(300, 24);
  QPalette pal = l.palette();
  pal.setColor(QPalette::Window, QColor(0xF0, 0xE0, 0xD0));
  pal.setColor(QPalette::WindowText, QColor(0x20, 0x30, 0x80));
  l.setPalette(pal);
  l.setAutoFillBackground(true);
  QFont f = l.font();
  f.setPixelSize(14);
  l.setFont(f);
  l.setText(QStringLiteral("A long title that runs across several tiles of the label"));
  l.SetQuality(plqResampling2x);
  const QImage tiled = l.Render();

  QImage big(600, 48, QImage::Format_RGB32);
  big.fill(pal.color(QPalette::Window));
  {
    QPainter p(&big);
    QFont bf = f;
    bf.setPixelSize(28);
    p.setFont(bf);
    p.setPen(pal.color(QPalette::WindowText));
    p.drawText(QRect(0, 0, 600, 48), int(l.alignment()) | Qt::TextSingleLine, l.text());
  }
  int differing = 0, inked = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 300; ++x) {
      int s[3] = {0, 0, 0};
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          const QRgb p = big.pixel(2 * x + i, 2 * y + j);
          s[0] += qRed(p);
          s[1] += qGreen(p);
          s[2] += qBlue(p);
        }
      const QRgb want = qRgb(s[0] / 4, s[1] / 4, s[2] / 4);
      differing += tiled.pixel(x, y) != want;
      inked += want != pal.color(QPalette::Window).rgb();
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(inked, 100);
  // Four times: same text, drawn.
  l.SetQuality(plqResampling4x);
  EXPECT_NE(l.Render(), tiled);
}

TEST(ComponentsColorHelper, SettingsAndPalette)
{
  TRegTavrin reg;
  reg.SetDTE_ChangedColor(0x123456);
  reg.SetDTE_ChangedFN2TColor(0x654321);
  reg.SetDTE_LockedColor(0xABCDEF);
  EXPECT_EQ(TQWJComponentsColorHelper::CHANGED_COLOR(), 0x123456u);
  EXPECT_EQ(TQWJComponentsColorHelper::FNT2_COLOR(), 0x654321u);
  EXPECT_EQ(TQWJComponentsColorHelper::LOCKED_COLOR(), 0xABCDEFu);
  EXPECT_EQ(TQWJComponentsColorHelper::NORMAL_COLOR(), FromQColor(QApplication::palette().color(QPalette::Base)));
  EXPECT_EQ(TQWJComponentsColorHelper::DISABLED_COLOR(), FromQColor(QApplication::palette().color(QPalette::Button)));
}
