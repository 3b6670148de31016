// The number, masked and track-pair fields offscreen: zero shown as empty and equal to an empty original,
// typing 0 empties the field, the two numbers of a pair locked and compared on their own, the quick edit
// panel's pair, and the masked field's full text.
#include "tageditor/controls/QWJImageCombo.h"
#include "tageditor/controls/QWJSpeedButtonMaskEdit.h"
#include "ui/controls/QWJSpeedButtonSpin.h"
#include "tageditor/controls/QWJTrack.h"

#include "ui/controls/QWJGraphicCheckbox.h"
#include "ui/controls/QWJSpinEditXP.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Callers pass the inner edit or combo box, not the surrounding field, and compare the result with
// FieldColour() of a state, so the checks do not depend on concrete colour values.
TColor NumberPainted(QWidget *AControl) { return TQWJFieldPanel::PaintedColour(AControl); }

} // namespace

TEST(NumberControls, TheNumberFieldShowsZeroAsEmpty)
{
  // Declared before the field so that it is destroyed after it: a child on the stack leaves its
  // parent in its own destructor, while a parent destroyed first would try to delete it.
  QWidget owner;
  TQWJSpeedButtonSpin bpm(&owner);
  bpm.SetcEnabled(true);
  bpm.SetDefault(0, 0, true);
  EXPECT_TRUE(bpm.IsEmpty());
  EXPECT_EQ(bpm.Value(), -1);
  EXPECT_FALSE(bpm.State());
  EXPECT_EQ(NumberPainted(bpm.SpinEdit()->SpinEditControl()), TQWJFieldPanel::FieldColour(TFieldColour::Normal));

  bpm.SetDefault(QStringLiteral("120"), QStringLiteral("120"), true);
  EXPECT_EQ(bpm.Value(), 120);
  QTest::keyClick(bpm.SpinEdit()->SpinEditControl(), Qt::Key_End);
  // Backspace turns 120 into 12, which differs from the original; the 0 typed below makes it 120
  // again. State() therefore compares with the original and does not remember that keys were
  // pressed.
  QTest::keyClick(bpm.SpinEdit()->SpinEditControl(), Qt::Key_Backspace);
  EXPECT_TRUE(bpm.State());
  EXPECT_EQ(NumberPainted(bpm.SpinEdit()->SpinEditControl()), TQWJFieldPanel::FieldColour(TFieldColour::Changed));
  QTest::keyClicks(bpm.SpinEdit()->SpinEditControl(), QStringLiteral("0"));
  EXPECT_FALSE(bpm.State());

  // Typing 0 into an empty field empties it at once.
  bpm.SetDefault(QStringLiteral("x"), QStringLiteral("y"), false);
  EXPECT_TRUE(bpm.IsEmpty());
  QTest::keyClicks(bpm.SpinEdit()->SpinEditControl(), QStringLiteral("0"));
  EXPECT_TRUE(bpm.IsEmpty());
  EXPECT_FALSE(bpm.State());

  // A negative minimum is raised to 0, so no permitted number can be mistaken for the -1 of an
  // empty field.
  bpm.SetMinValue(-5);
  EXPECT_EQ(bpm.SpinEdit()->MinValue(), 0);

  // Disabled and locked: disabled.
  bpm.SetLocked(true);
  EXPECT_EQ(NumberPainted(bpm.SpinEdit()->SpinEditControl()), TQWJFieldPanel::FieldColour(TFieldColour::Locked));
  bpm.SetcEnabled(false);
  EXPECT_EQ(NumberPainted(bpm.SpinEdit()->SpinEditControl()), TQWJFieldPanel::FieldColour(TFieldColour::Disabled));
}

TEST(NumberControls, ThePairLocksAndComparesEachNumber)
{
  QWidget owner;
  TQWJTrack track(&owner);
  track.SetcEnabled(true);
  QSignalSpy changes(&track, &TQWJTrack::SpinOnChange);
  track.SetDefaultCurrentAndTotal(0, 12);
  track.SetCurrentAndTotal(0, 12);
  EXPECT_TRUE(track.SpinEdit1()->SpinEditText().isEmpty());
  EXPECT_EQ(track.TotalTrack(), 12);
  EXPECT_FALSE(track.State());

  track.SetLocked2(true);
  // The locked half alone ignores the call: 3 is taken, 14 is dropped and the total stays 12. The
  // 3 against an original of 0 makes the pair modified.
  track.SetCurrentAndTotal(3, 14);
  EXPECT_EQ(track.CurrentTrack(), 3);
  EXPECT_EQ(track.TotalTrack(), 12);
  EXPECT_TRUE(track.State());
  EXPECT_EQ(NumberPainted(track.SpinEdit2()->SpinEditControl()), TQWJFieldPanel::FieldColour(TFieldColour::Locked));

  // With the lock off, setting the total from code still emits no SpinOnChange, while setting the
  // current number emits one. The spy is cleared because the earlier setters may have emitted too.
  changes.clear();
  track.SetLocked2(false);
  track.SetTotalTrack(13);
  EXPECT_EQ(changes.count(), 0);
  track.SetCurrentTrack(4);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(NumberPainted(track.SpinEdit1()->SpinEditControl()), TQWJFieldPanel::FieldColour(TFieldColour::Changed));

  // Alt+L locks the number whose edit has the keys.
  QTest::keyClick(track.SpinEdit2()->SpinEditControl(), Qt::Key_L, Qt::AltModifier);
  EXPECT_TRUE(track.Locked2());
  EXPECT_FALSE(track.Locked1());
  // The second number is still locked from Alt+L, so this also shows that the disabled colour wins
  // over the locked one.
  track.SetcEnabled(false);
  EXPECT_EQ(NumberPainted(track.SpinEdit2()->SpinEditControl()), TQWJFieldPanel::FieldColour(TFieldColour::Disabled));
}

TEST(NumberControls, TheQuickEditPairComesBackUnmodifiedAndEmptiesWhenDisabled)
{
  QWidget owner;
  TQWJTrackEx pair(&owner);
  // No separate originals are given: the numbers set here are what State() compares with, so
  // typing 5 and deleting it again returns to unmodified.
  pair.SetCurrent(0);
  pair.SetTotal(0);
  QTest::keyClicks(pair.SpinEdit1()->SpinEditControl(), QStringLiteral("5"));
  EXPECT_TRUE(pair.State());
  QTest::keyClick(pair.SpinEdit1()->SpinEditControl(), Qt::Key_Backspace);
  EXPECT_FALSE(pair.State());
  // SetNewTotal() changes the shown total but not the number it is compared with.
  pair.SetNewTotal(9);
  EXPECT_TRUE(pair.State());
  pair.SetcEnabled(false);
  EXPECT_EQ(pair.Current(), -1);
  EXPECT_EQ(pair.Total(), -1);
}

TEST(NumberControls, TheMaskedFieldComparesItsFullText)
{
  QWidget owner;
  TQWJSpeedButtonMaskEdit date(&owner);
  date.SetEditMask(QStringLiteral("99-99;_"));
  // The setters take the bare digits and the mask supplies the dash, which EditFullText()
  // includes: 0512 becomes 05-12.
  date.SetDefault(QStringLiteral("0512"));
  EXPECT_EQ(date.EditFullText(), QStringLiteral("05-12"));
  EXPECT_FALSE(date.State());
  date.SetEditMaskText(QStringLiteral("0613"));
  EXPECT_TRUE(date.State());
  EXPECT_EQ(NumberPainted(date.Edit()), TQWJFieldPanel::FieldColour(TFieldColour::Changed));
  date.SetEditMaskText(QStringLiteral("0512"));
  EXPECT_FALSE(date.State());
  date.SetLocked(true);
  // The lock keeps 05-12 on show against the new default, and the field then counts as modified
  // though nobody typed in it.
  date.SetDefault(QStringLiteral("0101"));
  EXPECT_TRUE(date.State());
  EXPECT_EQ(date.EditFullText(), QStringLiteral("05-12"));
  // Disabled and locked: disabled.
  date.SetcEnabled(false);
  date.UpdateColor();
  EXPECT_EQ(NumberPainted(date.Edit()), TQWJFieldPanel::FieldColour(TFieldColour::Disabled));
}

TEST(NumberControls, TheImageComboByPositionAndByPictureNumber)
{
  QWidget owner;
  TQWJImageCombo rating(&owner);
  for (const auto &[caption, image] : {std::pair{"Unrated", 0}, std::pair{"Poor", 1}, std::pair{"Good", 2},
                                       std::pair{"Also good", 2}, std::pair{"Best", 3}})
    rating.AddItem(QString::fromLatin1(caption), image);
  // The first argument selects, the second is the original. Positions 2 and 3 carry the same
  // picture number 2 and still count as different, because positions are compared.
  rating.SetDefault(2, 3);
  EXPECT_EQ(rating.ItemIndex(), 2);
  EXPECT_TRUE(rating.State());
  EXPECT_EQ(NumberPainted(rating.ComboBox()), TQWJFieldPanel::FieldColour(TFieldColour::Changed));

  // Two entries with one picture number: the first; a number nobody carries: the selection stays.
  rating.SetDefaultByImageIndex(2, 0);
  EXPECT_EQ(rating.ItemIndex(), 2);
  EXPECT_FALSE(rating.State());
  rating.SetDefaultByImageIndex(9, 0);
  EXPECT_EQ(rating.ItemIndex(), 2);
  EXPECT_FALSE(rating.State());

  // Sorted by caption: positions follow the new order, picture numbers still find their entry.
  rating.SortEntries();
  EXPECT_EQ(rating.Items(), (QStringList{QStringLiteral("Also good"), QStringLiteral("Best"), QStringLiteral("Good"),
                                         QStringLiteral("Poor"), QStringLiteral("Unrated")}));
  // After sorting, position 1 is Best with picture 3; picture 1 belongs to Poor, now at position 3
  // instead of 1.
  rating.SetDefault(1, 1);
  EXPECT_EQ(rating.ImageIndex(), 3);
  rating.SetDefaultByImageIndex(1, 0);
  EXPECT_EQ(rating.Items()[rating.ItemIndex()], QStringLiteral("Poor"));

  // Locked: the selection stays and the field counts as modified.
  rating.SetLocked(true);
  rating.SetDefault(0, 0);
  EXPECT_EQ(rating.Items()[rating.ItemIndex()], QStringLiteral("Poor"));
  EXPECT_TRUE(rating.State());
  rating.SetcEnabled(false);
  rating.UpdateColor();
  // Here the locked colour wins over the disabled one, the reverse of the number and masked
  // fields.
  EXPECT_EQ(NumberPainted(rating.ComboBox()), TQWJFieldPanel::FieldColour(TFieldColour::Locked));
}

TEST(NumberControls, TheQuickEditImageComboComparesPositions)
{
  QWidget owner;
  TQWJComboBoxExEx quality(&owner);
  quality.addItems({QStringLiteral("Unknown"), QStringLiteral("Poor"), QStringLiteral("Good")});
  // Attached after filling, since QComboBox selects its first entry when items go into an empty
  // box, and the count below is about SetDefault() alone.
  QSignalSpy changes(&quality, &TQWJComboBoxEx::OnComboChange);
  quality.SetDefault(1);
  EXPECT_FALSE(quality.State());
  EXPECT_EQ(changes.count(), 0);
  quality.SetNewText(QStringLiteral("Good"));
  EXPECT_TRUE(quality.State());
  quality.setCurrentIndex(1);
  EXPECT_FALSE(quality.State());
  // The text form keeps the position it had.
  quality.SetDefault(QStringLiteral("Good"));
  EXPECT_EQ(quality.currentIndex(), 2);
  // The text form moved the selection to 2 but the original is still 1, so going back to 1 is
  // unmodified.
  quality.setCurrentIndex(1);
  EXPECT_FALSE(quality.State());
}
