// The tag editor's field controls offscreen: a table per rule over the lockable controls (loading unlocked and
// locked, typing and typing back, Locked against a padlock click, Alt+L against L and Ctrl+L, F2, the colour
// of each state read from the inner control's palette, disabled and locked together), then what single
// controls add (the people summary, the several-artists state, the memo's caret, the quick edit fields).
#include "tageditor/controls/QWJButtonEdit.h"
#include "tageditor/controls/QWJCombo.h"
#include "tageditor/controls/QWJComboButton.h"
#include "tageditor/controls/QWJEdit.h"
#include "tageditor/controls/QWJEditEx.h"
#include "tageditor/controls/QWJGenre.h"
#include "tageditor/controls/QWJMemo.h"

#include "ui/controls/QWJGraphicCheckbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tavrin;

namespace {

// One row per control. The callbacks hide the different signatures of the controls, so one test
// body can run over all of them.
struct TFieldCase
{
  const char *Name;
  // The field gets the given widget as its parent; the tests delete it at the end of a round.
  std::function<TQWJFieldPanel *(QWidget *)> Make;
  // The rows pass the value as both the shown text and the original, so an unlocked load starts
  // unmodified.
  std::function<void(TQWJFieldPanel *, const QString &)> SetDefault;
  std::function<QString(TQWJFieldPanel *)> Text;
  std::function<void(TQWJFieldPanel *, bool)> Enable;
  // Loading a locked field reports it modified.
  bool LockedLoadModified;
  // The colour of a field that is disabled and locked.
  TFieldColour DisabledAndLocked;
  // With a button, F2 is used up by the field and does not arrive at OnKeyDown.
  bool HasButton;
};

// Unchecked cast: T has to be the class that Make of the same row creates.
template <typename T> T *As(TQWJFieldPanel *APanel) { return static_cast<T *>(APanel); }

// Reads the inner widget instead of asking the field, so the tests see what the user sees. The
// last branch relies on the control being a plain text edit when it is neither a line edit nor a
// combo box.
QString InnerText(TQWJFieldPanel *APanel)
{
  if (auto *line = qobject_cast<QLineEdit *>(APanel->InnerControl()))
    return line->text();
  if (auto *combo = qobject_cast<QComboBox *>(APanel->InnerControl()))
    return combo->currentText();
  return qobject_cast<QPlainTextEdit *>(APanel->InnerControl())->toPlainText();
}

// Where the keys of the inner control go (a combo box's line edit).
// Where the keyboard delivers a field's keys: the inner control (an editable combo box, not its line edit, has the
// focus).
QWidget *KeyTarget(TQWJFieldPanel *APanel) { return APanel->InnerControl(); }

// What shows a field's colour: an editable combo box's line edit.
QWidget *PaintTarget(TQWJFieldPanel *APanel)
{
  // lineEdit() is null for a combo box that is not editable; the box itself is then the one to
  // look at.
  if (auto *combo = qobject_cast<QComboBox *>(APanel->InnerControl()); combo && combo->lineEdit())
    return combo->lineEdit();
  return APanel->InnerControl();
}

std::vector<TFieldCase> LockableCases()
{
  return {
      {"ButtonEdit", [](QWidget *o) { return new TQWJButtonEdit(o); },
       [](TQWJFieldPanel *p, const QString &v) { As<TQWJButtonEdit>(p)->SetDefault(v, v); }, InnerText,
       [](TQWJFieldPanel *p, bool e) { As<TQWJButtonEdit>(p)->SetcEnabled(e); }, true, TFieldColour::Disabled, true},
      {"Combo", [](QWidget *o) { return new TQWJCombo(o); },
       [](TQWJFieldPanel *p, const QString &v) { As<TQWJCombo>(p)->SetDefault(v, v, false); }, InnerText,
       [](TQWJFieldPanel *p, bool e) {
         // This row repaints by an explicit UpdateColor() after the change; the other rows expect
         // SetcEnabled() to do it alone.
         As<TQWJCombo>(p)->SetcEnabled(e);
         As<TQWJCombo>(p)->UpdateColor();
       },
       true, TFieldColour::Locked, false},
      {"ComboButton", [](QWidget *o) { return new TQWJComboButton(o); },
       [](TQWJFieldPanel *p, const QString &v) { As<TQWJComboButton>(p)->SetDefault(v, v, false); }, InnerText,
       [](TQWJFieldPanel *p, bool e) { As<TQWJComboButton>(p)->SetcEnabled(e); }, true, TFieldColour::Locked, true},
      {"SimpleGenre",
       [](QWidget *o) {
         // Enabled here, as the memo is below, because the tests type into the field and expect
         // the normal colour right after loading.
         auto *g = new TQWJSimpleGenre(o);
         g->SetcEnabled(true);
         return g;
       },
       [](TQWJFieldPanel *p, const QString &v) { As<TQWJSimpleGenre>(p)->SetDefault(v, v); }, InnerText,
       [](TQWJFieldPanel *p, bool e) { As<TQWJSimpleGenre>(p)->SetcEnabled(e); }, false, TFieldColour::Disabled, false},
      {"Memo",
       [](QWidget *o) {
         auto *m = new TQWJMemo(o);
         m->SetcEnabled(true);
         return m;
       },
       [](TQWJFieldPanel *p, const QString &v) { As<TQWJMemo>(p)->SetDefault(v, v); }, InnerText,
       [](TQWJFieldPanel *p, bool e) { As<TQWJMemo>(p)->SetcEnabled(e); }, false, TFieldColour::Locked, false},
  };
}

class FieldControls : public ::testing::Test
{
protected:
  // Takes the colour from the widget's palette, not from the field's state, so a state change that
  // forgets to repaint is noticed.
  TColor Painted(TQWJFieldPanel *APanel) { return TQWJFieldPanel::PaintedColour(PaintTarget(APanel)); }
  // Parent of all the fields. A field left over when an ASSERT ends a test early is destroyed with
  // it, and fields that are locals of a test go before it and leave their parent by themselves.
  QWidget FOwner;
};

} // namespace

// The other tests recognise a state by its colour, so two equal colours would let them pass on the
// wrong state.
TEST_F(FieldControls, TheFieldColoursDiffer)
{
  const QList<TColor> colours = {TQWJFieldPanel::FieldColour(TFieldColour::Normal),
                                 TQWJFieldPanel::FieldColour(TFieldColour::Changed),
                                 TQWJFieldPanel::FieldColour(TFieldColour::Locked),
                                 TQWJFieldPanel::FieldColour(TFieldColour::Disabled)};
  // Compares each pair once: four colours give six comparisons.
  for (int i = 0; i < colours.size(); ++i)
    for (int j = i + 1; j < colours.size(); ++j)
      EXPECT_NE(colours[i], colours[j]) << i << " " << j;
}

// Takes each control through one fixed sequence: load, edit, undo the edit, load while locked,
// load while unlocked, disable. Later steps build on the text and lock left by earlier ones, so
// their order matters.
TEST_F(FieldControls, LoadingTypingAndTypingBack)
{
  for (const TFieldCase &c : LockableCases()) {
    SCOPED_TRACE(c.Name);
    TQWJFieldPanel *field = c.Make(&FOwner);
    c.SetDefault(field, QStringLiteral("abc"));
    EXPECT_EQ(c.Text(field), QStringLiteral("abc"));
    EXPECT_FALSE(field->State());
    EXPECT_EQ(Painted(field), TQWJFieldPanel::FieldColour(TFieldColour::Normal));

    // Puts the caret behind "abc" wherever the load left it. The typed letter then gives "abcd"
    // and one Backspace gives exactly "abc" again.
    QTest::keyClick(KeyTarget(field), Qt::Key_End);
    QTest::keyClicks(KeyTarget(field), QStringLiteral("d"));
    EXPECT_TRUE(field->State());
    EXPECT_EQ(Painted(field), TQWJFieldPanel::FieldColour(TFieldColour::Changed));
    QTest::keyClick(KeyTarget(field), Qt::Key_Backspace);
    // The state follows from comparing with the original, so typing back clears it without a new
    // load.
    EXPECT_FALSE(field->State());
    EXPECT_EQ(Painted(field), TQWJFieldPanel::FieldColour(TFieldColour::Normal));

    // Locked: the next file's value does not replace the shown one; the field counts as modified where the
    // load sets the flag, else only by its comparison (unchanged here).
    field->SetLocked(true);
    EXPECT_EQ(Painted(field), TQWJFieldPanel::FieldColour(TFieldColour::Locked));
    c.SetDefault(field, QStringLiteral("next file"));
    EXPECT_EQ(c.Text(field), QStringLiteral("abc"));
    // After this load ButtonEdit, Combo and ComboButton count as modified, SimpleGenre and Memo do
    // not, although the text is "abc" in all five.
    EXPECT_EQ(field->State(), c.LockedLoadModified);

    // Unlocked, a load always ends unmodified.
    field->SetLocked(false);
    c.SetDefault(field, QStringLiteral("other"));
    EXPECT_FALSE(field->State());
    EXPECT_EQ(c.Text(field), QStringLiteral("other"));

    // Disabled, and disabled and locked.
    c.Enable(field, false);
    EXPECT_EQ(Painted(field), TQWJFieldPanel::FieldColour(TFieldColour::Disabled));
    field->SetLocked(true);
    // Disabled again after locking, so that the colour is worked out with both conditions in
    // force. ButtonEdit and SimpleGenre then show the disabled colour, the other three the locked
    // one.
    c.Enable(field, false);
    EXPECT_EQ(Painted(field), TQWJFieldPanel::FieldColour(c.DisabledAndLocked));
    delete field;
  }
}

// Separates the ways to change the lock: from code it is silent, by mouse it may raise
// OnCheckBoxClick, by Alt+L it toggles and the key goes no further. Other keys must pass through
// to OnKeyDown and leave the lock alone.
TEST_F(FieldControls, LockedAgainstAPadlockClickAndTheKeys)
{
  for (const TFieldCase &c : LockableCases()) {
    SCOPED_TRACE(c.Name);
    TQWJFieldPanel *field = c.Make(&FOwner);
    c.SetDefault(field, QStringLiteral("abc"));
    QSignalSpy clicks(field, &TQWJFieldPanel::OnCheckBoxClick);
    QList<QPair<int, Qt::KeyboardModifiers>> keys;
    QObject::connect(field, &TQWJFieldPanel::OnKeyDown, field, [&](int AKey, Qt::KeyboardModifiers AModifiers) {
      // The modifier keys' own presses go on too; the rule is about the keys they modify.
      if (AKey != Qt::Key_Alt && AKey != Qt::Key_Control && AKey != Qt::Key_Shift)
        keys << qMakePair(AKey, AModifiers);
    });
    // Locking from code must not look like a click, or code that sets a lock would set off the
    // handler meant for the user.
    field->SetLocked(true);
    EXPECT_TRUE(field->Locked());
    EXPECT_EQ(clicks.count(), 0);
    field->SetLocked(false);

    // The field is unlocked at this point, so a single click locks it, and the colour has to
    // follow at once.
    QTest::mouseClick(field->LockCheck(), Qt::LeftButton);
    EXPECT_TRUE(field->Locked());
    EXPECT_EQ(Painted(field), TQWJFieldPanel::FieldColour(TFieldColour::Locked));
    // The padlock raises its callback only where the field has one.
    const bool hasCallback = qstrcmp(c.Name, "SimpleGenre") != 0 && qstrcmp(c.Name, "Memo") != 0;
    EXPECT_EQ(clicks.count(), hasCallback ? 1 : 0);

    QTest::keyClick(KeyTarget(field), Qt::Key_L, Qt::AltModifier);
    EXPECT_FALSE(field->Locked());
    // Alt+L was consumed by the field: the list is still empty after the toggle.
    EXPECT_EQ(keys.count(), 0);
    QTest::keyClick(KeyTarget(field), Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(field->Locked());
    // These two leave the lock on and are both reported, in the order pressed and with their
    // modifiers.
    QTest::keyClick(KeyTarget(field), Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(KeyTarget(field), Qt::Key_L);
    EXPECT_TRUE(field->Locked());
    ASSERT_EQ(keys.count(), 2);
    EXPECT_EQ(keys[0], qMakePair(int(Qt::Key_L), Qt::KeyboardModifiers(Qt::ControlModifier)));
    EXPECT_EQ(keys[1], qMakePair(int(Qt::Key_L), Qt::KeyboardModifiers(Qt::NoModifier)));

    // Two keys are recorded by now. F2 leaves the count at 2 for a field with a button and raises
    // it to 3 for one without.
    const int before = int(keys.count());
    QTest::keyClick(KeyTarget(field), Qt::Key_F2);
    EXPECT_EQ(keys.count(), before + (c.HasButton ? 0 : 1));
    delete field;
  }
}

// The counterpart of the F2 check above: there the key is seen not to arrive, here it is seen to
// raise one button click.
TEST_F(FieldControls, F2PressesTheButtonOfTheButtonFields)
{
  TQWJButtonEdit edit(&FOwner);
  TQWJIPLEdit people(&FOwner);
  TQWJComboButton artist(&FOwner);
  QSignalSpy editClicks(&edit, &TQWJButtonEdit::OnButtonClick);
  // The people field is watched through the signal of TQWJButtonEdit, which it inherits.
  QSignalSpy peopleClicks(&people, &TQWJButtonEdit::OnButtonClick);
  QSignalSpy artistClicks(&artist, &TQWJComboButton::OnButtonClick);
  QTest::keyClick(edit.Edit(), Qt::Key_F2);
  QTest::keyClick(people.Edit(), Qt::Key_F2);
  // Sent to the combo box as a whole, which holds the focus, while the two fields above get it in
  // their line edit.
  QTest::keyClick(KeyTarget(&artist), Qt::Key_F2);
  EXPECT_EQ(editClicks.count(), 1);
  EXPECT_EQ(peopleClicks.count(), 1);
  EXPECT_EQ(artistClicks.count(), 1);
}

TEST_F(FieldControls, ThePlainEditPaintsOnlyItsLockAndItsEnabledState)
{
  TQWJEdit edit(&FOwner);
  QSignalSpy clicks(&edit, &TQWJFieldPanel::OnCheckBoxClick);
  edit.SetDefault(QStringLiteral("abc"));
  edit.SetEditText(QStringLiteral("abd"));
  EXPECT_TRUE(edit.State());
  edit.SetEditText(QStringLiteral("abc"));
  EXPECT_FALSE(edit.State());
  edit.SetLocked(true);
  EXPECT_EQ(clicks.count(), 0);
  // Loading while locked keeps "abc" on show, and the field counts as modified from then on.
  edit.SetDefault(QStringLiteral("next"));
  EXPECT_TRUE(edit.State());
  EXPECT_EQ(edit.EditText(), QStringLiteral("abc"));
  QTest::mouseClick(edit.LockCheck(), Qt::LeftButton); // unlocks
  EXPECT_EQ(clicks.count(), 1);
  // The state was modified at the last check, yet the unlocked field is expected in the normal
  // colour: this control does not paint its changes.
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(edit.Edit()), TQWJFieldPanel::FieldColour(TFieldColour::Normal));
  QTest::mouseClick(edit.LockCheck(), Qt::LeftButton);
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(edit.Edit()), edit.LockedColor());
  edit.SetcEnabled(false);
  // Being disabled wins over the lock in the colour. The lock itself is kept, so enabling the
  // field brings the locked colour back.
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(edit.Edit()), TQWJFieldPanel::FieldColour(TFieldColour::Disabled));
  edit.SetcEnabled(true);
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(edit.Edit()), edit.LockedColor());
}

// Goes through single controls whose modified state depends on more than the shown text: a hidden
// list, a flag for several artists, or an argument of the load.
TEST_F(FieldControls, PeopleSummaryAndWhatCountsAsModified)
{
  struct Case
  {
    QString List, Summary;
  };
  // The list alternates role and name lines. A role without a name is dropped: in "producer, X,
  // mixer" the last line has no partner, so the summary is "producer: X", and a lone "producer"
  // gives an empty one.
  for (const Case &c : {Case{QStringLiteral("producer\nX\nmixer\nY"), QStringLiteral("producer: X, mixer: Y")},
                        Case{QStringLiteral("producer\nX\nmixer"), QStringLiteral("producer: X")},
                        Case{QStringLiteral("producer"), QString()}, Case{QString(), QString()}})
    EXPECT_EQ(TQWJIPLEdit::Summary(c.List), c.Summary) << c.List.toStdString();

  TQWJIPLEdit people(&FOwner);
  people.SetDefault(QStringLiteral("producer"), QStringLiteral("producer"));
  // The edit shows the summary, which is empty here, while TextContent() still returns the raw
  // list. Saving from the shown text would lose it.
  EXPECT_TRUE(people.EditText().isEmpty());
  EXPECT_EQ(people.TextContent(), QStringLiteral("producer"));
  people.SetDefault(QStringLiteral("a\nb"), QStringLiteral("a\nb"));
  // SetEditText() takes the raw list too, and giving back the original list leaves the field
  // unmodified.
  people.SetEditText(QStringLiteral("a\nb"));
  EXPECT_FALSE(people.State());
  people.SetEditText(QStringLiteral("a\nc"));
  EXPECT_TRUE(people.State());

  TQWJButtonEdit web(&FOwner);
  web.SetReadOnly();
  web.SetLocked(true);
  web.SetEditText(QStringLiteral("changed"));
  // Read-only outranks both the lock and the changed text when the colour is chosen.
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(web.Edit()), TQWJFieldPanel::FieldColour(TFieldColour::Disabled));

  TQWJComboButton artist(&FOwner);
  artist.SetDefault(QStringLiteral("A"), QStringLiteral("A"), false);
  artist.SetDefaultMultiple(false);
  EXPECT_FALSE(artist.State());
  // The text is still the loaded "A": the differing several-artists state alone makes the field
  // modified.
  artist.SetMultipleState(true);
  EXPECT_TRUE(artist.State());

  TQWJCombo combo(&FOwner);
  // Text and original are equal, so it is the last argument that makes the field start as
  // modified.
  combo.SetDefault(QStringLiteral("text"), QStringLiteral("text"), true);
  EXPECT_TRUE(combo.State());
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(combo.ComboBox()), TQWJFieldPanel::FieldColour(TFieldColour::Changed));
  // Loaded with a text that differs from its original; setting the text to "orig" makes them
  // equal, which clears both state and colour.
  combo.SetDefault(QStringLiteral("text"), QStringLiteral("orig"), false);
  combo.SetEditText(QStringLiteral("orig"));
  EXPECT_FALSE(combo.State());
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(combo.ComboBox()), TQWJFieldPanel::FieldColour(TFieldColour::Normal));

  TQWJMemo memo(&FOwner);
  memo.SetcEnabled(true);
  // The first argument is shown and the second is the original, so a load can start out modified.
  memo.SetDefault(QStringLiteral("new lyrics"), QStringLiteral("old lyrics"));
  EXPECT_TRUE(memo.State());
  memo.SetEditText(QStringLiteral("line one\nline two"));
  // The two lines are set first because a caret can stand only where there is text; the position
  // must read back unchanged.
  memo.SetCaretPos(QPoint(3, 1));
  EXPECT_EQ(memo.CaretPos(), QPoint(3, 1));
}

// These two are not field panels around an inner control but the edit and the combo box
// themselves, so their colour is read from the object directly.
TEST_F(FieldControls, TheQuickEditFieldsKeepAnOriginalWithoutALock)
{
  TQWJEditEx edit(&FOwner);
  QSignalSpy changes(&edit, &TQWJEditEx::OnEditChange);
  edit.SetDefault(QStringLiteral("abc"));
  EXPECT_FALSE(edit.State());
  edit.SetNewText(QStringLiteral("abd"));
  EXPECT_TRUE(edit.State());
  // A lower bound, since the rule is that a change is reported, not how many signals it takes.
  EXPECT_GE(changes.count(), 1);
  edit.SetNewText(QStringLiteral("abc"));
  EXPECT_FALSE(edit.State());
  edit.SetcEnabled(false);
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(&edit), TQWJFieldPanel::FieldColour(TFieldColour::Disabled));

  TQWJComboBoxEx combo(&FOwner);
  combo.addItems({QStringLiteral("Rock"), QStringLiteral("Jazz")});
  // Loaded by index, counted from 0: 1 selects "Jazz".
  combo.SetDefault(1);
  EXPECT_EQ(combo.currentText(), QStringLiteral("Jazz"));
  EXPECT_FALSE(combo.State());
  // "Pop" is not among the items; a text from outside the list counts as a change as well.
  combo.SetNewText(QStringLiteral("Pop"));
  EXPECT_TRUE(combo.State());
  // Set before disabling, so the control has its own colour at hand when it paints the disabled
  // state.
  combo.SetDisabledColor(0x123456);
  combo.SetcEnabled(false);
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(&combo), TColor(0x123456));
}
