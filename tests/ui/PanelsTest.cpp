// The caption panel and the framed panel.
#include "ui/controls/QWJCaptionPanel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

using namespace tavrin;

namespace {

struct Panel
{
  QWidget parent;
  TQWJCaptionPanel *p;
  Panel()
  {
    parent.resize(300, 300);
    p = new TQWJCaptionPanel(&parent);
    p->setGeometry(0, 0, 200, 120);
    p->Caption = QStringLiteral("Filter");
    p->Loaded();
    parent.show();
    p->Render(); // places the buttons
  }
};

} // namespace

TEST(CaptionPanel, CollapsingKeepsTheLoadedHeight)
{
  Panel f;
  EXPECT_EQ(f.p->StoredHeight(), 120);
  EXPECT_EQ(f.p->contentsRect().top(), 19);
  f.p->SetCollapsed(true);
  EXPECT_EQ(f.p->height(), 20);
  f.p->resize(200, 80); // a later height is not remembered
  f.p->SetCollapsed(false);
  EXPECT_EQ(f.p->height(), 120);
  f.p->SetCaptionHeight(25);
  f.p->SetCollapsed(true);
  EXPECT_EQ(f.p->height(), 26);
  EXPECT_EQ(f.p->contentsRect().top(), 25);
}

TEST(CaptionPanel, ButtonsAndTheirBorders)
{
  Panel f;
  const QRect close = f.p->BtnRect(), collapse = f.p->CollapseBtnRect();
  EXPECT_EQ(close, QRect(200 - 2 - 17, 1, 17, 17));
  EXPECT_EQ(collapse.left() + collapse.width(), close.left() - 1);
  QSignalSpy closed(f.p, &TQWJCaptionPanel::OnBtnClick), collapsed(f.p, &TQWJCaptionPanel::OnCollapseBtnClick),
      caption(f.p, &TQWJCaptionPanel::OnCaptionClick);
  // On a border: not a button click (strictly inside only).
  const QPoint borders[] = {QPoint(close.left(), 8), QPoint(close.left() + 17, 8), QPoint(close.left() + 5, 1),
                            QPoint(collapse.left(), 8)};
  for (const QPoint &pt : borders) {
    QTest::mouseClick(f.p, Qt::LeftButton, {}, pt);
    EXPECT_EQ(closed.count(), 0) << pt.x() << "," << pt.y();
    EXPECT_EQ(collapsed.count(), 0) << pt.x() << "," << pt.y();
  }
  EXPECT_EQ(caption.count(), 3); // those inside the caption band are clicks on the caption
  // The close button hides the panel before its event; the collapse button toggles before its own.
  bool visibleAtEvent = true, collapsedAtEvent = false;
  QObject::connect(f.p, &TQWJCaptionPanel::OnBtnClick, [&] { visibleAtEvent = f.p->isVisible(); });
  QObject::connect(f.p, &TQWJCaptionPanel::OnCollapseBtnClick, [&] { collapsedAtEvent = f.p->Collapsed(); });
  QTest::mouseClick(f.p, Qt::LeftButton, {}, collapse.center());
  EXPECT_EQ(collapsed.count(), 1);
  EXPECT_TRUE(collapsedAtEvent);
  EXPECT_EQ(f.p->height(), 20);
  QTest::mouseClick(f.p, Qt::LeftButton, {}, close.center());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(visibleAtEvent);
  EXPECT_FALSE(f.p->isVisible());
  EXPECT_EQ(caption.count(), 3);
}

TEST(CaptionPanel, CaptionClicksAndDoubleClick)
{
  Panel f;
  QSignalSpy collapsed(f.p, &TQWJCaptionPanel::OnCollapseBtnClick), caption(f.p, &TQWJCaptionPanel::OnCaptionClick);
  QTest::mouseClick(f.p, Qt::LeftButton, {}, QPoint(40, 10));
  EXPECT_EQ(caption.count(), 1);
  QTest::mouseClick(f.p, Qt::LeftButton, {}, QPoint(40, 60)); // below the band
  EXPECT_EQ(caption.count(), 1);
  QTest::mouseDClick(f.p, Qt::LeftButton, {}, QPoint(40, 10));
  EXPECT_EQ(collapsed.count(), 1);
  EXPECT_TRUE(f.p->Collapsed());
  // Both buttons hidden: the whole band answers with OnCaptionClick.
  f.p->SetButtonVisible(false);
  f.p->SetCollapseButtonVisible(false);
  EXPECT_TRUE(f.p->BtnRect().isEmpty());
  EXPECT_TRUE(f.p->CollapseBtnRect().isEmpty());
  caption.clear();
  for (int x : {10, 150, 185, 195})
    QTest::mouseClick(f.p, Qt::LeftButton, {}, QPoint(x, 8));
  EXPECT_EQ(caption.count(), 4);
}

TEST(CaptionPanel, KeyboardAndAccessibleName)
{
  Panel f;
  QSignalSpy collapsed(f.p, &TQWJCaptionPanel::OnCollapseBtnClick), closed(f.p, &TQWJCaptionPanel::OnBtnClick);
  QTest::keyClick(f.p, Qt::Key_Space);
  EXPECT_TRUE(f.p->Collapsed());
  QTest::keyClick(f.p, Qt::Key_Return);
  EXPECT_FALSE(f.p->Collapsed());
  EXPECT_EQ(collapsed.count(), 2);
  QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f.p);
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Filter"));
  QTest::keyClick(f.p, Qt::Key_Escape);
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(f.p->isVisible());
}

TEST(CaptionPanel, Looks)
{
  Panel f;
  // The default look: the dock band's gradient from 0xFDFDFD, white line under the bar.
  QImage img = f.p->Render();
  EXPECT_EQ(img.pixelColor(60, 19), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(0, 119), QColor(Qt::white)); // the two-pixel frame below the band
  EXPECT_EQ(img.pixelColor(1, 60), QColor(Qt::white));
  // The close glyph: its first row 11000011 in 0x333333.
  const QRect close = f.p->BtnRect();
  const int gx = close.left() + (17 - 8) / 2, gy = close.top() + (17 - 7) / 2;
  EXPECT_EQ(img.pixelColor(gx, gy), ToQColor(0x333333));
  EXPECT_EQ(img.pixelColor(gx + 7, gy), ToQColor(0x333333));
  EXPECT_NE(img.pixelColor(gx + 3, gy), ToQColor(0x333333));
  // The product's look: the band's top row 0x866F37, its last row 0x6D5920.
  f.p->KVXLook = true;
  img = f.p->Render();
  EXPECT_EQ(img.pixelColor(3, 1), ToQColor(0x866F37));
  EXPECT_EQ(img.pixelColor(3, 18), ToQColor(0x6D5920));
}

TEST(XPPanel, ColoursOfTheBody)
{
  TQWJXPPanel panel;
  panel.resize(100, 60);
  panel.SetFrameColor(0x0000FF);
  panel.SetInteriorColor(0x00FF00);
  const QImage img = panel.Render();
  EXPECT_EQ(img.pixelColor(0, 30), ToQColor(0x0000FF));
  EXPECT_EQ(img.pixelColor(50, 30), ToQColor(0x00FF00));
  panel.UseSystemColors = true;
  EXPECT_EQ(panel.Render().pixelColor(50, 30), ToQColor(TQWJGraphicHelper::GetTaskColor(true)));
}
