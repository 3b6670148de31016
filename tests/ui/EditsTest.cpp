// The spin edit, the colour edit and the link label.
#include "ui/controls/ColorPickerButton.h"
#include "ui/controls/QWJHTMLColorEditEx.h"
#include "ui/controls/QWJSpinEditXP.h"
#include "ui/controls/QWJURLLabel.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/QWJGraphicHelperTesting.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace tavrin;

// Drives the spin edit, the colour edit and the link label with key, mouse and focus events and
// checks their text, signals, focus and rendered pixels. The spin edit is tested through its inner
// field and arrow buttons, which the tests reach by its accessors. The arrow cases get a new
// control each, while the typing steps of the colour edit build on one another. The last test
// switches themes off for the whole program and has to leave them on.
TEST(SpinEdit, PartsAndLayout)
{
  TQWJSpinEditXP s;
  EXPECT_EQ(s.width(), 80);
  EXPECT_EQ(s.SpinEditText(), QStringLiteral("0"));
  // QRect::right() is left + width - 1, so 79 is the last column of a control 80 wide: the buttons
  // sit flush at the edge.
  EXPECT_EQ(s.SpinButton()->geometry().right(), 79);
  EXPECT_EQ(s.SpinEditControl()->width(), 80 - s.SpinButton()->width());
  s.AdjustWidth(120);
  EXPECT_EQ(s.width(), 120);
  EXPECT_EQ(s.SpinButton()->geometry().right(), 119);
  // The field gives way while the buttons keep their width, so the two parts fill the control
  // again.
  EXPECT_EQ(s.SpinEditControl()->width(), 120 - s.SpinButton()->width());
  // The glyphs are our own compiled-in pictures.
  EXPECT_FALSE(s.SpinButton()->UpButton()->Glyph.isNull());
  EXPECT_FALSE(s.SpinButton()->DownButton()->Glyph.isNull());
  // Milliseconds: a held arrow waits 400 before repeating, then steps every 100.
  EXPECT_EQ(s.SpinButton()->UpButton()->autoRepeatDelay(), 400);
  EXPECT_EQ(s.SpinButton()->UpButton()->autoRepeatInterval(), 100);
}

TEST(SpinEdit, ArrowsAndKeysFollowTheLimits)
{
  // Limits, the text before, the way the value is stepped, and the text after. Arrow clicks and
  // keys are separate ways in and have to agree.
  struct Case
  {
    int min, max;
    QString text;
    enum { ArrowUp, ArrowDown, KeyUp, KeyDown } how;
    QString shown;
  };
  // Limits 0 and 0 are equal and so switch limiting off: 5000 goes to 5001 and -7 to -8. With 1 to
  // 10, a step up from 10 or down from 1 leaves the text as it is.
  const Case cases[] = {
      {0, 0, QStringLiteral(""), Case::ArrowUp, QStringLiteral("1")},      // empty: 1
      {0, 0, QStringLiteral("abc"), Case::ArrowUp, QStringLiteral("1")},   // no number: 1
      {0, 0, QStringLiteral("-1"), Case::ArrowUp, QStringLiteral("1")},    // -1 stands for no number: 0 skipped
      {0, 0, QStringLiteral("5000"), Case::ArrowUp, QStringLiteral("5001")}, // equal limits: no limit
      {0, 0, QStringLiteral("-7"), Case::KeyDown, QStringLiteral("-8")},
      {1, 10, QStringLiteral("10"), Case::ArrowUp, QStringLiteral("10")},
      {1, 10, QStringLiteral("10"), Case::KeyUp, QStringLiteral("10")},
      {1, 10, QStringLiteral("1"), Case::ArrowDown, QStringLiteral("1")},
      {1, 10, QStringLiteral("1"), Case::KeyDown, QStringLiteral("1")},
      {1, 10, QStringLiteral("4"), Case::KeyUp, QStringLiteral("5")},
      {0, 0, QStringLiteral(""), Case::KeyUp, QStringLiteral("1")},
  };
  for (const Case &c : cases) {
    // A new control per case, so no text or limit is left from the one before.
    TQWJSpinEditXP s;
    s.SetMinValue(c.min);
    s.SetMaxValue(c.max);
    s.SetSpinEditText(c.text);
    switch (c.how) {
    case Case::ArrowUp: QTest::mouseClick(s.SpinButton()->UpButton(), Qt::LeftButton); break;
    case Case::ArrowDown: QTest::mouseClick(s.SpinButton()->DownButton(), Qt::LeftButton); break;
    case Case::KeyUp: QTest::keyClick(s.SpinEditControl(), Qt::Key_Up); break;
    case Case::KeyDown: QTest::keyClick(s.SpinEditControl(), Qt::Key_Down); break;
    }
    EXPECT_EQ(s.SpinEditText(), c.shown) << c.min << ".." << c.max << " '" << c.text.toStdString() << "' " << c.how;
  }
}

TEST(SpinEdit, TypingAndLeavingClamps)
{
  QWidget w;
  auto *s = new TQWJSpinEditXP(&w);
  s->SetMinValue(1);
  s->SetMaxValue(10);
  w.show();
  // The field sends the beeps, not the spin edit. The count runs through the whole test: 1, then
  // 3, then 5.
  QSignalSpy beeps(s->SpinEditControl(), &TQWJSpinEditEditControl::Beeped);
  s->SpinEditControl()->setFocus();
  s->SpinEditControl()->clear();
  QTest::keyClicks(s->SpinEditControl(), QStringLiteral("2x0"));
  // 20 is above the maximum of 10 but stays while typing; the limits apply when the field is left.
  EXPECT_EQ(s->SpinEditText(), QStringLiteral("20"));
  EXPECT_EQ(beeps.count(), 1); // the letter
  // The event is sent by hand, so the clamping on leaving is tested without a real change of
  // focus.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(s->SpinEditControl(), &out);
  EXPECT_EQ(s->SpinEditText(), QStringLiteral("10"));

  // Read-only: the arrows and keys beep and change nothing.
  s->SpinEditControl()->setReadOnly(true);
  QTest::keyClick(s->SpinEditControl(), Qt::Key_Up);
  // Read-only is set on the field, yet the arrow button has to obey it as well. One key and one
  // click bring the beeps from 1 to 3.
  QTest::mouseClick(s->SpinButton()->DownButton(), Qt::LeftButton);
  EXPECT_EQ(s->SpinEditText(), QStringLiteral("10"));
  EXPECT_EQ(beeps.count(), 3);

  // Without the editor only control characters other than backspace pass.
  s->SpinEditControl()->setReadOnly(false);
  s->SpinEditControl()->EditorEnabled = false;
  // The caret goes behind "10" so that Backspace would have a digit to delete if it got through.
  s->SpinEditControl()->setCursorPosition(2);
  QTest::keyClick(s->SpinEditControl(), Qt::Key_5);
  QTest::keyClick(s->SpinEditControl(), Qt::Key_Backspace);
  EXPECT_EQ(s->SpinEditText(), QStringLiteral("10"));
  EXPECT_EQ(beeps.count(), 5);
}

// Tab reaches the spin edit's field wherever the control is placed (the arrows are no stops), Shift+Tab comes back
// to it, and a press on an arrow gives the field the focus.
TEST(SpinEdit, TabReachesItsField)
{
  QWidget w;
  auto *layout = new QVBoxLayout(&w);
  // Tab follows the order in which the children are created: before, spin, after.
  auto *before = new QLineEdit(&w);
  auto *spin = new TQWJSpinEditXP(&w);
  auto *after = new QLineEdit(&w);
  for (QWidget *c : {static_cast<QWidget *>(before), static_cast<QWidget *>(spin), static_cast<QWidget *>(after)})
    layout->addWidget(c);
  w.show();
  w.activateWindow();
  // Without an active window QApplication::focusWidget() can be null, and the key clicks below
  // would have no target.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  before->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(before->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // The focus lands on the inner field, not on the spin edit around it.
  EXPECT_EQ(QApplication::focusWidget(), spin->SpinEditControl());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
  // Qt reports Shift+Tab as Key_Backtab with Shift held.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), spin->SpinEditControl());
  // The focus is moved away first, or the press on the arrow would have nothing to prove.
  before->setFocus(Qt::OtherFocusReason);
  QTest::mousePress(spin->SpinButton()->UpButton(), Qt::LeftButton);
  QTest::mouseRelease(spin->SpinButton()->UpButton(), Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), spin->SpinEditControl());
}

TEST(SpinEdit, DefaultAndState)
{
  TQWJSpinEditXP s;
  QSignalSpy changes(&s, &TQWJSpinEditXP::OnChange);
  // A default of 0 is shown as an empty field, while 12 below is shown as "12". Setting it
  // replaces the initial "0" without a change signal.
  s.SetDefault(0);
  EXPECT_EQ(s.SpinEditText(), QString());
  EXPECT_FALSE(s.State());
  EXPECT_EQ(changes.count(), 0);
  QTest::keyClick(s.SpinEditControl(), Qt::Key_4);
  // State tells whether the value has moved away from the default; setting a default again clears
  // it.
  EXPECT_TRUE(s.State());
  EXPECT_EQ(changes.count(), 1);
  s.SetDefault(0);
  EXPECT_FALSE(s.State());
  s.SetDefault(12);
  EXPECT_EQ(s.SpinEditText(), QStringLiteral("12"));
  // A new value equal to the default does not count as a change of state; 13 does.
  s.SetNewValue(12);
  EXPECT_FALSE(s.State());
  s.SetNewValue(13);
  EXPECT_TRUE(s.State());
  // Counted from the start of the test: one for the typed 4 and two from the calls after it.
  EXPECT_EQ(changes.count(), 3);
  s.SetControlEnabled(false);
  EXPECT_FALSE(s.SpinEditControl()->isEnabled());
  EXPECT_FALSE(s.SpinButton()->UpButton()->isEnabled());
  EXPECT_FALSE(s.SpinButton()->DownButton()->isEnabled());
}

TEST(HTMLColorEdit, RGBColorReadsEitherCaseOfDigits)
{
  TQWJHTMLColorEditEx e;
  e.SetHTMLColor(QStringLiteral("#ff99Cc"));
  // The "#" is dropped, but the case of the digits is kept as given.
  EXPECT_EQ(e.HTMLColor(), QStringLiteral("ff99Cc"));
  EXPECT_EQ(e.RGBColor(), RGBColor(0xFF, 0x99, 0xCC));
  e.SetHTMLColor(QStringLiteral("##12#34567"));
  // Every "#" goes first, leaving "1234567", which is then cut to six digits.
  EXPECT_EQ(e.HTMLColor(), QStringLiteral("123456"));
  e.SetHTMLColor(QStringLiteral("7z"));
  EXPECT_EQ(e.RGBColor(), RGBColor(0, 0, 0x70)); // padded on the left, "z" counts as 0
  e.SetRGBColor(RGBColor(255, 0, 0));
  EXPECT_EQ(e.HTMLColor(), QStringLiteral("FF0000"));
  // The number holds red in its lowest byte, the text has red first: EE, FF, C0 gives "EEFFC0".
  e.SetRGBColor(0xC0FFEE);
  EXPECT_EQ(e.HTMLColor(), QStringLiteral("EEFFC0"));
  // Each byte becomes two digits, so the leading zeros stay.
  EXPECT_EQ(TQWJHTMLColorEditEx::ConvertToHTMLColor(0x0A0B0C), QStringLiteral("0C0B0A"));
}

TEST(HTMLColorEdit, OverwriteTyping)
{
  TQWJHTMLColorEditEx e;
  TColorPickerButton button;
  // The link works both ways: typed digits set the button's colour, and a colour picked through
  // the button comes back as text.
  e.SetColorButton(&button);
  e.setCursorPosition(0);
  struct Step
  {
    Qt::Key key;
    const char *text;
    int caret;
  };
  // Each step starts from the text and caret the one before left. Backspace does not shorten the
  // text: it puts a 0 over the digit before the caret and steps back, so "A30000" at 2 becomes
  // "A00000" at 1.
  const Step steps[] = {
      {Qt::Key_A, "A00000", 1},     // lower case typed becomes upper case, overwriting
      {Qt::Key_G, "A00000", 1},     // not a digit: nothing
      {Qt::Key_3, "A30000", 2},
      {Qt::Key_Backspace, "A00000", 1},
      {Qt::Key_F, "AF0000", 2},
  };
  for (const Step &s : steps) {
    QTest::keyClick(&e, s.key);
    EXPECT_EQ(e.text(), QString::fromLatin1(s.text)) << s.text;
    EXPECT_EQ(e.cursorPosition(), s.caret) << s.text;
  }
  EXPECT_EQ(button.SelectionColor(), RGBColor(0xAF, 0, 0));
  // Behind the sixth digit there is nothing to overwrite, so a further digit is ignored; so is
  // Backspace at the start.
  e.setCursorPosition(6);
  QTest::keyClick(&e, Qt::Key_1);
  EXPECT_EQ(e.text(), QStringLiteral("AF0000"));
  e.setCursorPosition(0);
  QTest::keyClick(&e, Qt::Key_Backspace);
  EXPECT_EQ(e.text(), QStringLiteral("AF0000"));
  e.clear();
  e.setCursorPosition(0);
  QTest::keyClick(&e, Qt::Key_7);
  // Typing into an emptied field fills the missing places with zeros, giving six digits again.
  EXPECT_EQ(e.text(), QStringLiteral("700000"));
  // A colour chosen in the dialog comes back into the field.
  button.Click();
  ASSERT_NE(button.Dialog(), nullptr);
  button.Dialog()->setCurrentColor(QColor(0x12, 0x34, 0x56));
  button.Dialog()->accept();
  EXPECT_EQ(e.text(), QStringLiteral("123456"));
}

TEST(URLLabel, HoverSwapsTheLookAndBack)
{
  QWidget parent;
  auto *l = new TQWJURLLabel(&parent);
  l->resize(120, 40);
  l->SetCaption(QStringLiteral("Visit"));
  EXPECT_TRUE(l->LabelFont.underline());
  EXPECT_EQ(l->FontColor, 0xFF0000u);
  // The hover values must differ from the normal left and top, or the swap could not be seen.
  l->HoverAlignment = Qt::AlignRight;
  l->HoverLayout = tlBottom;
  std::vector<std::string> order;
  // Hovered() is read at the moment of the signal. On entering it is still false and on leaving
  // still true if the signal comes ahead of the swap.
  QObject::connect(l, &TQWJURLLabel::OnMouseEnter, [&] { order.push_back(l->Hovered() ? "enter-after" : "enter-before"); });
  QObject::connect(l, &TQWJURLLabel::OnMouseLeave, [&] { order.push_back(l->Hovered() ? "leave-before" : "leave-after"); });
  const QImage normal = l->Render();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(l, &enter);
  EXPECT_TRUE(l->Hovered());
  EXPECT_EQ(l->Alignment, Qt::AlignRight);
  EXPECT_EQ(l->Layout, tlBottom);
  EXPECT_EQ(l->FontColor, 0x0000FFu);
  EXPECT_FALSE(l->LabelFont.underline());
  // The hover caption is aligned to the bottom right of the 120x40 label, so a pixel near the top
  // left shows the plain hover colour.
  EXPECT_EQ(l->Render().pixelColor(2, 2), ToQColor(l->HoverColor));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(l, &leave);
  EXPECT_EQ(l->Alignment, Qt::AlignLeft);
  EXPECT_EQ(l->Layout, tlTop);
  EXPECT_TRUE(l->LabelFont.underline());
  // Leaving has to bring back the whole look, not just the fields compared above.
  EXPECT_EQ(l->Render(), normal);
  // The events fire before the swap in both directions.
  EXPECT_EQ(order, (std::vector<std::string>{"enter-before", "leave-before"}));

  QSignalSpy clicks(l, &TQWJURLLabel::OnClick);
  QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::keyClick(l, Qt::Key_Space);
  QTest::keyClick(l, Qt::Key_Enter);
  // The mouse, Space and Enter each count as one click.
  EXPECT_EQ(clicks.count(), 3);
  QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(l);
  EXPECT_EQ(iface->role(), QAccessible::Link);
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Visit"));
}

TEST(SpinEdit, ArrowLooksWithAndWithoutThemes)
{
  TQWJSpinEditXP s;
  TTimerSpeedButton *up = s.SpinButton()->UpButton();
  SetGraphicThemesEnabled(false);
  const QImage classic = up->Render();
  // The glyph's apex pixel (our own picture, dark grey) sits in the arrow's middle.
  const QImage &glyph = up->Glyph;
  // The glyph is drawn unscaled and centred, so its pixel (3, 1) is found at this origin plus (3,
  // 1).
  const QPoint origin((up->width() - glyph.width()) / 2, (up->height() - glyph.height()) / 2);
  EXPECT_EQ(classic.pixelColor(origin + QPoint(3, 1)), glyph.pixelColor(3, 1));
  // This serves the comparison and also puts the shared setting back for later tests.
  SetGraphicThemesEnabled(true);
  EXPECT_NE(up->Render(), classic);
}
