// The dialogs' push button, the task button, the picture-strip button and the lock switch.
#include "ui/controls/QWJBitBtn.h"
#include "ui/controls/QWJBitmapButton.h"
#include "ui/controls/QWJGraphicCheckbox.h"
#include "ui/controls/QWJTaskButton.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/QWJGraphicHelperTesting.h"

#include "WithoutTypeInformation.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace tavrin;

namespace {

// A strip of n frames, 20 x 10 each, frame k filled with kFrameColours[k].
const QColor kFrameColours[8] = {Qt::gray, Qt::white, Qt::yellow, Qt::blue, Qt::darkGray, Qt::green, Qt::cyan, Qt::red};

// Frame k covers the pixel rows 10k to 10k + 9 in one flat colour, so one pixel is enough to
// identify it. At most eight frames are possible, one for each entry of kFrameColours. The format
// has no alpha, so the colours come back unblended.
QImage Strip(int frames)
{
  QImage img(20, 10 * frames, QImage::Format_RGB32);
  for (int k = 0; k < frames; ++k)
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x)
        img.setPixelColor(x, k * 10 + y, kFrameColours[k]);
  return img;
}

// The strip frame a button shows, read back from its painting.
int ShownFrame(TQWJBitmapButton &b)
{
  // The point (10, 5) is the middle of a 20 x 10 frame, away from its edges. A colour that belongs
  // to no frame gives -1, which no expectation takes for a frame.
  const QColor c = b.Render().pixelColor(10, 5);
  for (int k = 0; k < 8; ++k)
    if (c == kFrameColours[k])
      return k;
  return -1;
}

// Three buttons side by side in one parent, which owns and deletes them; the array holds plain
// pointers that are valid as long as the Group lives.
struct Group
{
  QWidget parent;
  TQWJBitmapButton *b[3];
  explicit Group(int groupIndex, bool allowAllUp)
  {
    parent.resize(200, 50);
    for (int i = 0; i < 3; ++i) {
      b[i] = new TQWJBitmapButton(&parent);
      b[i]->SetPicture(Strip(4));
      // Steps of 30 leave a gap between buttons 20 wide, so none covers another.
      b[i]->move(30 * i, 0);
      b[i]->SetGroupIndex(groupIndex);
    }
    // Set on one button only, and after all three have joined the group, since the setting spreads
    // to the other members.
    b[0]->SetAllowAllUp(allowAllUp);
  }
  // Gives one letter per button from left to right, so "--D" means that only the third is down.
  QString Downs() const
  {
    QString s;
    for (auto *x : b)
      s += x->Down() ? QLatin1Char('D') : QLatin1Char('-');
    return s;
  }
};

} // namespace

// The strip's height is divided by the number of frames: 40 / 4 = 10, and for two states 80 / 8 =
// 10. The mode is set before the picture, so the taller strip is taken as eight frames.
TEST(BitmapButton, PictureSizesTheButtonToOneFrame)
{
  TQWJBitmapButton b;
  EXPECT_EQ(b.size(), QSize(22, 23));
  b.SetPicture(Strip(4));
  EXPECT_EQ(b.size(), QSize(20, 10));
  b.SetTwoState(true);
  b.SetPicture(Strip(8));
  EXPECT_EQ(b.size(), QSize(20, 10));
}

// Each case builds a new group, plays its clicks in order and compares the pattern. OnClick is
// counted separately from the state: in group 1 a second click on the down button changes nothing
// but is still reported.
TEST(BitmapButton, GroupsFollowTheirClicks)
{
  struct Case
  {
    int group;
    bool allowAllUp;
    std::vector<int> clicks;
    const char *downs;
  };
  const Case cases[] = {
      {0, false, {0}, "---"},          // without a group a button never stays down
      {0, false, {0, 0}, "---"},
      {1, false, {0}, "D--"},
      {1, false, {0, 0}, "D--"},       // clicking the down button again keeps it down
      {1, false, {0, 2}, "--D"},       // the group keeps one button down
      {1, true, {0, 0}, "---"},        // all up allowed: the second click raises it
      {1, true, {0, 1, 1}, "---"},
  };
  for (const Case &c : cases) {
    Group g(c.group, c.allowAllUp);
    QSignalSpy clicks(g.b[0], &TQWJBitmapButton::OnClick);
    int expectedClicks0 = 0;
    for (int i : c.clicks) {
      QTest::mouseClick(g.b[i], Qt::LeftButton, {}, QPoint(5, 5));
      // Counts the clicks aimed at the first button, the only one the spy listens to; for {0, 1,
      // 1} that is 1.
      expectedClicks0 += i == 0;
    }
    EXPECT_EQ(g.Downs(), QString::fromLatin1(c.downs)) << "group " << c.group << " allow " << c.allowAllUp;
    EXPECT_EQ(clicks.count(), expectedClicks0);
    // A button that is down shows the pressed frame, the others do not.
    for (auto *x : g.b)
      EXPECT_EQ(ShownFrame(*x) == 3, x->Down());
  }
}

// The value is set on the middle button and read on its neighbours on both sides. It also lets the
// last down button be raised from code, leaving the whole group up.
TEST(BitmapButton, AllowAllUpReachesTheWholeGroup)
{
  Group g(2, false);
  g.b[1]->SetAllowAllUp(true);
  EXPECT_TRUE(g.b[0]->AllowAllUp());
  EXPECT_TRUE(g.b[2]->AllowAllUp());
  g.b[2]->SetDown(true);
  g.b[2]->SetDown(false);
  EXPECT_EQ(g.Downs(), QStringLiteral("---"));
}

TEST(BitmapButton, ReleaseOutsideDoesNotClick)
{
  QWidget parent;
  auto *b = new TQWJBitmapButton(&parent);
  b->SetPicture(Strip(4));
  QSignalSpy clicks(b, &TQWJBitmapButton::OnClick);
  QSignalSpy states(b, &TQWJBitmapButton::OnButtonStateChanged);
  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(b->ButtonState(), bsDown);
  EXPECT_EQ(ShownFrame(*b), 3);
  // The point lies outside the 20 x 10 button, so the held button goes up before the release.
  // Whether the release counts as a click depends on where the pointer is then.
  QTest::mouseMove(b, QPoint(50, 50));
  EXPECT_EQ(b->ButtonState(), bsUp);
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(b->ButtonState(), bsUp);
  // An assertion, because the next two lines read entries 0 and 1, which must exist.
  ASSERT_GE(states.count(), 2);
  EXPECT_EQ(states.at(0).at(0).value<TButtonState>(), bsUp); // the previous state
  EXPECT_EQ(states.at(1).at(0).value<TButtonState>(), bsDown);

  // In a group a release outside keeps a down button down.
  b->SetGroupIndex(3);
  b->SetDown(true);
  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-3, 40));
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_TRUE(b->Down());
  // bsExclusive is the resting state of a group button that stays down, as opposed to bsDown while
  // the mouse holds it.
  EXPECT_EQ(b->ButtonState(), bsExclusive);
}

// The first four frames serve the unchecked state and the next four the checked one, in the order
// disabled, normal, hot, pressed. Checked adds 4 to the frame number, so normal goes from 1 to 5,
// and disabled and hot show as 4 and 6. Clicks switch the half and send OnClick but not OnChecked,
// which SetChecked sends.
TEST(BitmapButton, TwoStateAlternatesHalvesWithoutOnChecked)
{
  TQWJBitmapButton b;
  b.SetTwoState(true);
  b.SetPicture(Strip(8));
  QSignalSpy checked(&b, &TQWJBitmapButton::OnChecked);
  QSignalSpy clicks(&b, &TQWJBitmapButton::OnClick);
  EXPECT_EQ(ShownFrame(b), 1);
  const int expected[] = {5, 1, 5};
  for (int frame : expected) {
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(&b, QPoint(100, 100)); // away, so the normal frame shows
    // The leave event is sent by hand, since moving the simulated pointer does not by itself end
    // the hover state, and a hovered button would show its hot frame.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&b, &leave);
    EXPECT_EQ(ShownFrame(b), frame);
  }
  EXPECT_EQ(checked.count(), 0);
  EXPECT_EQ(clicks.count(), 3);
  // Three clicks have left the button checked, so this is a real change and is reported once.
  b.SetChecked(false);
  EXPECT_EQ(checked.count(), 1);
  EXPECT_EQ(ShownFrame(b), 1);
  // The frames of the states: disabled, hot.
  b.SetChecked(true);
  b.setEnabled(false);
  EXPECT_EQ(ShownFrame(b), 4);
  EXPECT_EQ(b.ButtonState(), bsDisabled);
  b.setEnabled(true);
  EXPECT_EQ(b.ButtonState(), bsUp);
  // The widget is never shown, so no real enter event would arrive; it is built here and delivered
  // directly.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(&b, &enter);
  EXPECT_EQ(ShownFrame(b), 6);
}

// Holding works in two stages: the press starts a 100 ms timer, and when that fires it stops and
// hands over to a 50 ms timer that clicks on each tick. The test calls both timer handlers itself,
// so the click counts do not depend on how fast the machine is.
TEST(BitmapButton, HeldButtonRepeatsOnItsTimers)
{
  TQWJBitmapButton b;
  b.SetPicture(Strip(4));
  QSignalSpy clicks(&b, &TQWJBitmapButton::OnClick);
  // Must be set before the press, which is when the button decides whether to start the first
  // timer.
  b.CanRepeat = true;
  QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(b.StartTimer().isActive());
  EXPECT_EQ(b.StartTimer().interval(), 100);
  EXPECT_FALSE(b.RepeatTimer().isActive());
  b.StartTimerFired();
  EXPECT_FALSE(b.StartTimer().isActive());
  EXPECT_TRUE(b.RepeatTimer().isActive());
  EXPECT_EQ(b.RepeatTimer().interval(), 50);
  // The hand-over between the timers does not click; the first click comes with the first tick of
  // the repeat timer.
  EXPECT_EQ(clicks.count(), 0);
  for (int i = 0; i < 3; ++i)
    b.RepeatTimerFired();
  EXPECT_EQ(clicks.count(), 3);
  QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicks.count(), 4); // the release inside clicks once more
  EXPECT_FALSE(b.CanRepeat);
  EXPECT_FALSE(b.StartTimer().isActive());
  EXPECT_FALSE(b.RepeatTimer().isActive());
  // The next press does not repeat: every release clears the wish.
  QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(b.StartTimer().isActive());
  QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
}

// The double click is reported only if the button was already down when it came. The group index
// is needed for that, because a button without a group does not stay down.
TEST(BitmapButton, DoubleClickOnADownButton)
{
  Group g(1, false);
  QSignalSpy dbl(g.b[0], &TQWJBitmapButton::OnDblClick);
  QTest::mouseDClick(g.b[0], Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(dbl.count(), 0);
  g.b[0]->SetDown(true);
  QTest::mouseDClick(g.b[0], Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(dbl.count(), 1);
}

// Captions from the language file carry accelerator marks; the lock draws and measures them without the mark.
TEST(GraphicCheckbox, CaptionWithAnAcceleratorMarkShowsWithoutIt)
{
  TQWJGraphicCheckbox marked, plain;
  for (TQWJGraphicCheckbox *box : {&marked, &plain}) {
    box->SetAutoSize(true);
    box->SetCheckCaption(box == &marked ? QStringLiteral("&Genre") : QStringLiteral("Genre"));
  }
  // If the mark were measured as a character, the marked box would be wider; comparing the
  // pictures also catches a mark that is drawn.
  EXPECT_EQ(marked.width(), plain.width());
  EXPECT_EQ(marked.Render(), plain.Render());
}

TEST(GraphicCheckbox, ClickTogglesTheLock)
{
  TQWJGraphicCheckbox box;
  EXPECT_EQ(box.height(), 23);
  box.SetAutoSize(true);
  EXPECT_EQ(box.width(), 29); // empty caption
  box.SetCheckCaption(QStringLiteral("Artist"));
  // The fixed part is the 29 pixels measured with an empty caption, and the text's own width is
  // added to it.
  EXPECT_EQ(box.width(), QFontMetrics(box.font()).horizontalAdvance(QStringLiteral("Artist")) + 29);
  QSignalSpy spy(&box, &TQWJGraphicCheckbox::OnCheckBoxClick);
  const QImage locked = TQWJGraphicHelper::LoadPNGResource(QStringLiteral("LOCKED"));
  const QImage unlocked = TQWJGraphicHelper::LoadPNGResource(QStringLiteral("UNLOCKED"));
  ASSERT_FALSE(locked.isNull());
  // If both pictures were alike, shows() could not tell the two states apart and the checks below
  // would prove nothing.
  ASSERT_NE(locked, unlocked);
  // Looks for the picture at its place 2 pixels in from the top left corner. Only fully opaque
  // pixels are compared, since half-transparent ones are mixed with the background.
  auto shows = [&box](const QImage &pic) {
    const QImage img = box.Render();
    for (int y = 0; y < pic.height(); ++y)
      for (int x = 0; x < pic.width(); ++x)
        if (pic.pixelColor(x, y).alpha() == 255 && img.pixelColor(x + 2, y + 2) != pic.pixelColor(x, y))
          return false;
    return true;
  };
  EXPECT_TRUE(shows(unlocked));
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(spy.count(), 1);
  EXPECT_TRUE(shows(locked));
  // Released outside: no click.
  QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(4, 4));
  // Row 40 lies below the box, which is 23 high.
  QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(4, 40));
  EXPECT_TRUE(box.Checked());
  QTest::keyClick(&box, Qt::Key_Space);
  EXPECT_FALSE(box.Checked());
  // One report from the mouse click and one from the space bar; the release outside added none.
  EXPECT_EQ(spy.count(), 2);
}

// The click handler runs first and the menu opens after it, so a handler can still prepare the
// menu. It opens with its top left corner at the button's bottom left.
TEST(BitBtn, DropDownMenuOpensAfterTheClick)
{
  QWidget parent;
  parent.resize(200, 100);
  auto *b = new TQWJBitBtn(&parent);
  b->setGeometry(10, 10, 90, 25);
  b->setText(QStringLiteral("Options"));
  QMenu menu;
  menu.addAction(QStringLiteral("One"));
  b->SetDropDownMenu(&menu);
  parent.show();
  // Starts as true so that the check below also fails if the handler never ran.
  bool menuOpenAtClick = true;
  int clicks = 0;
  QObject::connect(b, &QPushButton::clicked, [&] {
    ++clicks;
    menuOpenAtClick = menu.isVisible();
  });
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(menuOpenAtClick);
  EXPECT_TRUE(menu.isVisible());
  EXPECT_EQ(menu.pos(), b->mapToGlobal(QPoint(0, b->height())));
  // Hidden again so that the next visibility check cannot be met by the menu already open.
  menu.hide();
  // Released outside: no click, no menu.
  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(20, 10));
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(20, 60));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(menu.isVisible());
  // Enter clicks from the keyboard, and the menu follows.
  QTest::keyClick(b, Qt::Key_Return);
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(menu.isVisible());
  menu.hide();
}

// The arrow is three rows of 5, 3 and 1 pixels. For a button of 80 x 25 the centre is x0 = 70 and
// y0 = 22 / 2 = 11, so row 10 spans 68 to 72, row 11 spans 69 to 71, and row 12 is 70 alone.
TEST(BitBtn, DropDownArrowAndBothLooks)
{
  QMenu menu;
  for (bool themed : {true, false}) {
    SetGraphicThemesEnabled(themed);
    TQWJBitBtn b;
    b.resize(80, 25);
    const QImage plain = b.Render();
    b.SetDropDownMenu(&menu);
    const QImage img = b.Render();
    const QColor arrow = b.palette().color(QPalette::WindowText);
    const int x0 = 80 - 10, y0 = (25 - 3) / 2;
    for (int x = x0 - 2; x <= x0 + 2; ++x)
      EXPECT_EQ(img.pixelColor(x, y0 - 1), arrow) << themed;
    for (int x = x0 - 1; x <= x0 + 1; ++x)
      EXPECT_EQ(img.pixelColor(x, y0), arrow) << themed;
    EXPECT_EQ(img.pixelColor(x0, y0 + 1), arrow) << themed;
    // The pixel beside the tip has to be free, which shows that the shape really narrows.
    EXPECT_NE(img.pixelColor(x0 - 1, y0 + 1), arrow) << themed;
    // The button without a menu has no arrow colour at this spot, so the arrow comes from the
    // menu.
    EXPECT_NE(plain.pixelColor(x0, y0), arrow) << themed;
  }
  // The look is a global setting, so it is put back for the tests that follow.
  SetGraphicThemesEnabled(true);
}

TEST(TaskButton, ClickWithAndWithoutAction)
{
  TQWJTaskButton b;
  EXPECT_EQ(b.size(), QSize(116, 22));
  QSignalSpy clicks(&b, &TQWJTaskButton::OnClick);
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(30, 10));
  EXPECT_EQ(clicks.count(), 1);

  QAction action(QStringLiteral("Shuffle"));
  // Checkable, so that each trigger flips the action's state and the button has something new to
  // read.
  action.setCheckable(true);
  QSignalSpy triggered(&action, &QAction::triggered);
  b.SetAction(&action);
  EXPECT_EQ(b.Caption(), QStringLiteral("Shuffle"));
  EXPECT_FALSE(b.Checked());
  // With an action set, a click triggers it, then the button reads caption and check mark from it
  // again and sends OnClick.
  b.Click();
  EXPECT_EQ(triggered.count(), 1);
  EXPECT_TRUE(b.Checked()); // re-read from the action
  EXPECT_EQ(clicks.count(), 2);

  // ExecActionOnly: the action runs, the button neither refreshes nor reports.
  b.ExecActionOnly = true;
  action.setText(QStringLiteral("Renamed"));
  b.Click();
  EXPECT_EQ(triggered.count(), 2);
  // The second trigger has switched the action off while the button still shows checked and the
  // old caption, which proves that it did not read the action again.
  EXPECT_FALSE(action.isChecked());
  EXPECT_TRUE(b.Checked());
  EXPECT_EQ(b.Caption(), QStringLiteral("Shuffle"));
  EXPECT_EQ(clicks.count(), 2);

  // While closing, a click ends early: the action's count stays at 2.
  b.IsClosing = true;
  b.Click();
  EXPECT_EQ(triggered.count(), 2);
}

// With a menu set, a click opens it in place of sending OnClick, and the button stays pushed until
// the menu hides. The call returns while the menu is still open, so the open state can be checked
// right after it.
TEST(TaskButton, DropDownCycle)
{
  QWidget parent;
  auto *b = new TQWJTaskButton(&parent);
  QMenu menu;
  menu.addAction(QStringLiteral("One"));
  b->SetDropDownMenu(&menu);
  parent.show();
  QSignalSpy clicks(b, &TQWJTaskButton::OnClick);
  b->Click();
  EXPECT_TRUE(b->PopupDown());
  EXPECT_TRUE(b->IsPushed());
  EXPECT_TRUE(menu.isVisible());
  // The menu opens to the right of the button, level with its top edge.
  EXPECT_EQ(menu.pos(), b->mapToGlobal(QPoint(b->width(), 0)));
  menu.hide();
  EXPECT_FALSE(b->PopupDown());
  EXPECT_FALSE(b->IsPushed());
  EXPECT_EQ(clicks.count(), 0);
  // The pushed look while open differs from the idle one.
  const QImage idle = b->Render();
  b->Click();
  EXPECT_NE(b->Render(), idle);
  menu.hide();
}

TEST(TaskButton, CheckedHighlightAndHideCheck)
{
  TQWJTaskButton b;
  const QImage plain = b.Render();
  b.SetChecked(true);
  const QImage checked = b.Render();
  // The check square's gradient starts at 0xFBE8D1 (red low) on its first inner row.
  EXPECT_EQ(checked.pixelColor(5, 1), ToQColor(0xFBE8D1));
  // Hides only the drawing: the button is still checked, yet looks like the unchecked one.
  b.HideCheck = true;
  EXPECT_EQ(b.Render(), plain);
}

// Assistive tools ask about every object that takes the focus, the web engine's page items among them, whose
// classes carry no type information: our controls' interface is given to our controls only, and asking about the
// others crashes nothing.
TEST(ClickableControls, ObjectsWithoutTypeInformationAreAskedAboutSafely)
{
  QWidget parent;
  auto *ours = new TQWJBitBtn(&parent);
  ours->setText(QStringLiteral("&Close"));
  QWidget *widget = test::MakeWidgetWithoutTypeInformation(&parent);
  QObject *object = test::MakeObjectWithoutTypeInformation(&parent);
  // A plain object that is no widget gets no interface at all, whereas the widget below gets the
  // one Qt supplies.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(object), nullptr);
  QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(widget);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->role(), QAccessible::Client) << "Qt's own interface of a plain widget";
  QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(ours);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Close"));
}

TEST(ClickableControls, FocusKeysRoleAndName)
{
  QWidget parent;
  auto *bitmap = new TQWJBitmapButton(&parent);
  bitmap->setObjectName(QStringLiteral("PlayButton"));
  bitmap->SetPicture(Strip(4));
  auto *lock = new TQWJGraphicCheckbox(&parent);
  lock->SetCheckCaption(QStringLiteral("Lock artist"));
  auto *bit = new TQWJBitBtn(&parent);
  bit->setText(QStringLiteral("&Close"));
  auto *task = new TQWJTaskButton(&parent);
  // This button has a caption and a tool tip; the name expected below is the caption. The picture
  // button has no text, so its object name is used.
  task->SetCaption(QStringLiteral("Repeat"));
  task->setToolTip(QStringLiteral("Repeat the list"));
  struct Row
  {
    QWidget *w;
    QAccessible::Role role;
    const char *name;
  };
  const Row rows[] = {{bitmap, QAccessible::Button, "PlayButton"},
                      {lock, QAccessible::CheckBox, "Lock artist"},
                      {bit, QAccessible::Button, "Close"},
                      {task, QAccessible::Button, "Repeat"}};
  for (const Row &r : rows) {
    EXPECT_EQ(r.w->focusPolicy(), Qt::StrongFocus);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(r.w);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), r.role) << r.name;
    EXPECT_EQ(iface->text(QAccessible::Name), QString::fromLatin1(r.name));
  }
  QAccessibleInterface *lockIface = QAccessible::queryAccessibleInterface(lock);
  EXPECT_TRUE(lockIface->state().checkable);
  EXPECT_FALSE(lockIface->state().checked);
  // Pressing through the accessibility interface must toggle the lock just as a mouse click does,
  // and the interface's state has to follow at once.
  lockIface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(lock->Checked());
  EXPECT_TRUE(lockIface->state().checked);

  // Space and Enter click each of them.
  QSignalSpy s1(bitmap, &TQWJBitmapButton::OnClick), s2(task, &TQWJTaskButton::OnClick);
  // The spies are created after the press above, so they count the key clicks alone: three keys,
  // hence 3 for each control.
  QSignalSpy s3(bit, &QPushButton::clicked), s4(lock, &TQWJGraphicCheckbox::OnCheckBoxClick);
  for (auto key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
    for (QWidget *w : {static_cast<QWidget *>(bitmap), static_cast<QWidget *>(task), static_cast<QWidget *>(bit),
                       static_cast<QWidget *>(lock)})
      QTest::keyClick(w, key);
  EXPECT_EQ(s1.count(), 3);
  EXPECT_EQ(s2.count(), 3);
  EXPECT_EQ(s3.count(), 3);
  EXPECT_EQ(s4.count(), 3);
}
