// The roll-down pop-up: where it goes, what closes it and what does not, the roll-down steps and sizing.
#include "ui/forms/DropDownForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tavrin;

namespace {

// A pop-up with an edit box inside, opened by a form.
class DropDownFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FForm = std::make_unique<QWidget>();
    FForm->setObjectName(QStringLiteral("OwnerForm"));
    FForm->setGeometry(20, 20, 400, 300);
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    FPopup = new TfmDropDown(FForm.get());
    FEdit = new QLineEdit(FPopup);
    FEdit->setObjectName(QStringLiteral("Edit"));
    static_cast<QVBoxLayout *>(FPopup->layout())->addWidget(FEdit);
    FPopup->SetAnimateDropDown(false);
  }

  void Open(int x = 40, int y = 60, int w = 200, int h = 120)
  {
    FPopup->RollDownForm(FForm.get(), x, y, w, h);
    ASSERT_TRUE(FPopup->isVisible());
    FEdit->setFocus();
  }

  std::unique_ptr<QWidget> FForm;
  TfmDropDown *FPopup = nullptr;
  QLineEdit *FEdit = nullptr;
};

TEST_F(DropDownFormTest, OpensAtOnceAndClosesOnEscapeAndOutsideClickButNotOnMove)
{
  QSignalSpy closed(FPopup, &TfmDropDown::Closed);
  EXPECT_FALSE(FPopup->RolledDownOnce());
  EXPECT_EQ(FPopup->DropDownState(), ddsHidden);
  Open();
  // RollDownForm returned with the pop-up open: no loop of its own.
  EXPECT_EQ(FPopup->DropDownState(), ddsShown);
  EXPECT_TRUE(FPopup->RolledDownOnce());
  EXPECT_EQ(FPopup->geometry(), QRect(40, 60, 200, 120));
  EXPECT_EQ(FPopup->DropDownPosition(), ddpBelow);

  // Other keys reach the control inside.
  QTest::keyClicks(FEdit, QStringLiteral("ab"));
  EXPECT_EQ(FEdit->text(), QStringLiteral("ab"));
  EXPECT_TRUE(FPopup->isVisible());
  // Moving the mouse outside, or inside, leaves it open.
  QTest::mouseMove(FForm.get(), QPoint(380, 280));
  QTest::mouseMove(FEdit, QPoint(5, 5));
  EXPECT_TRUE(FPopup->isVisible());
  EXPECT_EQ(closed.count(), 0);

  QTest::keyClick(FEdit, Qt::Key_Escape);
  EXPECT_FALSE(FPopup->isVisible());
  EXPECT_EQ(FPopup->DropDownState(), ddsHidden);
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(FEdit->text(), QStringLiteral("ab"));

  // Reused: open again, then a click outside closes it.
  Open();
  QTest::mouseClick(FPopup, Qt::LeftButton, {}, QPoint(350, 250));
  EXPECT_FALSE(FPopup->isVisible());
  EXPECT_EQ(closed.count(), 2);

  // A click inside (on the content) does not.
  Open();
  QTest::mouseClick(FEdit, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(FPopup->isVisible());
  // Closing by code ends it too.
  FPopup->close();
  EXPECT_EQ(closed.count(), 3);
  EXPECT_EQ(FPopup->DropDownState(), ddsHidden);
}

TEST_F(DropDownFormTest, NeedsAParentFormAndKeepsTheSizeForNegativeValues)
{
  try {
    FPopup->RollDownForm(nullptr, 0, 0, 10, 10);
    FAIL() << "no error without a parent form";
  } catch (const EDropDownError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("DropDownForm must have a parent form."));
  }
  EXPECT_FALSE(FPopup->isVisible());
  FPopup->resize(150, 90);
  Open(30, 40, -1, -1);
  EXPECT_EQ(FPopup->size(), QSize(150, 90));
  FPopup->close();
}

struct TPlaceCase
{
  QPoint Origin;
  QSize Size;
  bool Above;
  QRect Expected;
};

TEST(DropDownPlacement, FlipsAboveNearTheBottomOfA1024x768WorkArea)
{
  const QRect work(0, 0, 1024, 768 - 40); // a panel at the bottom
  const TPlaceCase cases[] = {
      {{100, 100}, {200, 150}, false, {100, 100, 200, 150}},
      {{100, 578}, {200, 150}, false, {100, 578, 200, 150}}, // the last row just fits
      {{100, 579}, {200, 150}, true, {100, 429, 200, 150}},
      {{100, 700}, {200, 150}, true, {100, 550, 200, 150}},
      // Taller than the room above: no higher than the work area's top.
      {{10, 700}, {200, 900}, true, {10, 0, 200, 900}},
  };
  for (const TPlaceCase &c : cases) {
    bool above = !c.Above;
    EXPECT_EQ(TfmDropDown::PlaceFor(c.Origin, c.Size, work, above), c.Expected) << c.Origin.y();
    EXPECT_EQ(above, c.Above) << c.Origin.y();
  }
}

TEST_F(DropDownFormTest, AboveTheOriginTheSizeHandlesAreAtTheTop)
{
  const QRect work = FForm->screen()->availableGeometry();
  Open(50, work.bottom() - 20, 200, 100);
  EXPECT_EQ(FPopup->DropDownPosition(), ddpAbove);
  EXPECT_EQ(FPopup->geometry(), QRect(50, work.bottom() - 120, 200, 100));
  // Above: top-right corner both ways, top edge the height, right edge the width; nothing at the bottom.
  EXPECT_EQ(FPopup->SizeEdgesAt(QPoint(197, 2)), Qt::TopEdge | Qt::RightEdge);
  EXPECT_EQ(FPopup->SizeEdgesAt(QPoint(50, 2)), Qt::Edges(Qt::TopEdge));
  EXPECT_EQ(FPopup->SizeEdgesAt(QPoint(197, 50)), Qt::Edges(Qt::RightEdge));
  EXPECT_EQ(FPopup->SizeEdgesAt(QPoint(50, 98)), Qt::Edges());
  FPopup->close();

  Open(50, 60, 200, 100);
  EXPECT_EQ(FPopup->DropDownPosition(), ddpBelow);
  EXPECT_EQ(FPopup->SizeEdgesAt(QPoint(192, 92)), Qt::BottomEdge | Qt::RightEdge);
  EXPECT_EQ(FPopup->SizeEdgesAt(QPoint(50, 97)), Qt::Edges(Qt::BottomEdge));
  EXPECT_EQ(FPopup->SizeEdgesAt(QPoint(50, 2)), Qt::Edges());
  // Dragging the corner sizes both ways.
  QTest::mousePress(FPopup, Qt::LeftButton, {}, QPoint(197, 97));
  {
    // A drag with the button held, as the window system reports it.
    const QPoint to(227, 117);
    QMouseEvent drag(QEvent::MouseMove, to, FPopup->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FPopup, &drag);
  }
  QTest::mouseRelease(FPopup, Qt::LeftButton, {}, QPoint(227, 117));
  EXPECT_EQ(FPopup->size(), QSize(230, 120));
  EXPECT_TRUE(FPopup->isVisible());
  FPopup->close();

  FPopup->SetSizable(false);
  Open(50, 60, 200, 100);
  EXPECT_EQ(FPopup->SizeEdgesAt(QPoint(197, 97)), Qt::Edges());
  FPopup->close();
}

TEST(DropDownAnimation, StepsOfTheRollDown)
{
  struct
  {
    int Height, Resolution, Step, Steps;
  } cases[] = {{100, 16, 6, 17}, {160, 16, 10, 16}, {10, 16, 1, 10}, {5, 16, 0, 5}, {40, 0, 40, 1}, {0, 16, 0, 0}};
  for (const auto &c : cases) {
    EXPECT_EQ(TfmDropDown::AnimationStepHeight(c.Height, c.Resolution), c.Step) << c.Height << " " << c.Resolution;
    EXPECT_EQ(TfmDropDown::AnimationSteps(c.Height, c.Resolution), c.Steps) << c.Height << " " << c.Resolution;
  }
}

TEST_F(DropDownFormTest, RollsDownOnATimerAndIsShownAfterTheLastStep)
{
  FPopup->SetAnimateDropDown(true);
  FPopup->SetAnimationResolution(4);
  FPopup->SetRollDownSpeed(60000); // the test steps it
  EXPECT_EQ(FPopup->RollDownSpeed(), 60000);
  Open(40, 60, 200, 100);
  EXPECT_EQ(FPopup->DropDownState(), ddsExpanding);
  EXPECT_TRUE(FPopup->AnimationTimer().isActive());
  for (int i = 0; i < 3; ++i)
    FPopup->AnimationTick();
  EXPECT_EQ(FPopup->DropDownState(), ddsExpanding);
  FPopup->AnimationTick();
  EXPECT_EQ(FPopup->DropDownState(), ddsShown);
  EXPECT_FALSE(FPopup->AnimationTimer().isActive());
  FPopup->close();

  // On its own timer.
  FPopup->SetRollDownSpeed(1);
  Open(40, 60, 200, 100);
  EXPECT_TRUE(QTest::qWaitFor([&] { return FPopup->DropDownState() == ddsShown; }));
  // Closed while still rolling: hidden, timer stopped.
  FPopup->close();
  FPopup->SetRollDownSpeed(60000);
  Open(40, 60, 200, 100);
  FPopup->close();
  EXPECT_EQ(FPopup->DropDownState(), ddsHidden);
  EXPECT_FALSE(FPopup->AnimationTimer().isActive());
}

} // namespace
