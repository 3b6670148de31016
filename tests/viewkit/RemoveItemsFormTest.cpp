/*
 * Drives the removal window through its static openers and checks what the user sees and what the
 * callback receives. One test runs a table of removals: for each row it opens the window twice,
 * clicks one of the two radio buttons, clicks the option box and accepts. The other builds the
 * question for a named album, opens it with Ask() and rejects it. The callbacks write into locals
 * of the test, so the answer is compared after accept() or reject() has run.
 */
#include "viewkit/removal/RemoveItemsForm.h"

#include "common/TestTranslation.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <optional>

namespace tavrin {
namespace {

QString Misc(int AIndex) { return test::TestTranslation().MiscString(AIndex); }

struct TRemovalCase
{
  const char *Name;
  // Binds one opener with its count and flags already fixed, so the loop has to supply just the
  // owner and the callback.
  std::function<TRemoveItemsForm *(QWidget *, TRemoveItemsDone)> Open;
  QString Caption, Question, First, Second;
  // The last three fields default to a window without an option box and with the second choice
  // unselected. Aggregate rows fill fields in order, so the shift row spells out false and an
  // empty text to reach SecondPreselected.
  bool OptionShown = false;
  QString OptionText;
  bool SecondPreselected = false;
};

// Each removal's window as the user meets it, then both answers.
TEST(RemoveItemsForm, EachRemovalAsksItsOwnQuestion)
{
  const QString caption = QStringLiteral("Remove Items");
  const QString libraryOnly = QStringLiteral("Remove items from library only");
  const QString both = QStringLiteral("Remove items from the library and from the computer");
  const QString folders = QStringLiteral("Remove all files in the folder and all sub folders");
  const std::vector<TRemovalCase> cases = {
      {"items", [](QWidget *o, TRemoveItemsDone d) { return TRemoveItemsForm::RemoveItems(o, 4, false, d); }, caption,
       QStringLiteral("Remove the 4 selected items?"), libraryOnly, both},
      {"items, shift held", [](QWidget *o, TRemoveItemsDone d) { return TRemoveItemsForm::RemoveItems(o, 4, true, d); },
       caption, QStringLiteral("Remove the 4 selected items?"), libraryOnly, both, false, QString(), true},
      {"playlist items",
       [](QWidget *o, TRemoveItemsDone d) { return TRemoveItemsForm::RemoveItemsPLS(o, 2, false, d); }, Misc(470),
       FillTemplate(Misc(471), {QStringLiteral("2")}), Misc(86), Misc(87)},
      {"several albums", [](QWidget *o, TRemoveItemsDone d) { return TRemoveItemsForm::RemoveSeveralAlbums(o, d); },
       caption, Misc(85), libraryOnly, both},
      {"from a path", [](QWidget *o, TRemoveItemsDone d) { return TRemoveItemsForm::RemoveFromPath(o, 12, d); },
       caption, QStringLiteral("Remove the 12 files found in this folder?"), libraryOnly, both, true, folders},
      {"database file", [](QWidget *o, TRemoveItemsDone d) { return TRemoveItemsForm::RemoveDatabase(o, false, d); },
       caption, Misc(129), Misc(130), Misc(131)},
      {"database file, delete preselected",
       [](QWidget *o, TRemoveItemsDone d) { return TRemoveItemsForm::RemoveDatabase(o, true, d); }, caption,
       Misc(129), Misc(130), Misc(131), false, QString(), true},
      {"server database",
       [](QWidget *o, TRemoveItemsDone d) { return TRemoveItemsForm::RemoveMSDEDatabase(o, false, d); }, caption,
       Misc(129), Misc(130), Misc(133)},
      {"album picture", [](QWidget *o, TRemoveItemsDone d) { return TRemoveItemsForm::RemoveAlbumPicture(o, d); },
       Misc(388), Misc(389), Misc(390), Misc(391)},
      {"artist picture", [](QWidget *o, TRemoveItemsDone d) { return TRemoveItemsForm::RemoveArtistPicture(o, d); },
       Misc(570), Misc(571), Misc(390), Misc(391)},
  };
  for (const TRemovalCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each choice gets its own owner, form and empty answer, so nothing from the first round can
    // satisfy the checks of the second.
    for (const bool second : {false, true}) {
      QWidget owner;
      std::optional<TRemoveItemsAnswer> answer;
      QPointer<TRemoveItemsForm> form = c.Open(&owner, [&](const TRemoveItemsAnswer &A) { answer = A; });
      ASSERT_TRUE(form);
      EXPECT_EQ(form->windowTitle(), c.Caption);
      EXPECT_EQ(form->QueryLabel()->text(), c.Question);
      EXPECT_EQ(form->DBOnlyRadioButton()->text(), c.First);
      EXPECT_EQ(form->FileAndDBRadioButton()->text(), c.Second);
      // The preselection has to be read before the click below, which changes it.
      EXPECT_EQ(form->FileAndDBRadioButton()->isChecked(), c.SecondPreselected);
      // isHidden() reports the box's own hiding. isVisible() would also be false whenever a parent
      // is not on screen.
      EXPECT_EQ(!form->OptionCheckBox()->isHidden(), c.OptionShown);
      if (c.OptionShown) {
        EXPECT_EQ(form->OptionCheckBox()->text(), c.OptionText);
      }
      // The option box follows the choice: it cannot be ticked while the first choice stands.
      QTest::mouseClick(second ? form->FileAndDBRadioButton() : form->DBOnlyRadioButton(), Qt::LeftButton, {},
                        QPoint(5, 5));
      EXPECT_EQ(form->OptionCheckBox()->isEnabled(), second);
      // click() does nothing on a disabled button, so with the first choice the box stays
      // unticked. With the second choice it is ticked even where it is hidden, and the answer must
      // still report Option as false there.
      form->OptionCheckBox()->click();
      form->accept();
      // No event loop turn lies between accept() and this check, so the callback has to run inside
      // accept().
      ASSERT_TRUE(answer.has_value());
      EXPECT_EQ(answer->LibraryOnly, !second);
      EXPECT_EQ(answer->Option, c.OptionShown && second);
    }
  }
}

TEST(RemoveItemsForm, AlbumNamedAndCancelTellsNothing)
{
  // RemoveAlbumQuestion() yields plain data, so its texts can be checked before any window exists.
  const TRemoveItemsQuestion album = RemoveAlbumQuestion(QStringLiteral("Blue Train"));
  EXPECT_EQ(album.Question, QStringLiteral("Remove the album \"Blue Train\"?"));
  EXPECT_TRUE(album.ShowOption);
  EXPECT_EQ(album.OptionText, Misc(179));
  QWidget owner;
  bool told = false;
  QPointer<TRemoveItemsForm> form = TRemoveItemsForm::Ask(&owner, album, [&](const TRemoveItemsAnswer &) { told = true; });
  EXPECT_FALSE(form->OptionCheckBox()->isEnabled());
  form->reject();
  // The form goes away through a deferred delete event. Without sending those events here the form
  // would still exist and the null check below would fail.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Checked after the deletion as well as the rejection, so a callback made while the form is
  // destroyed would show too.
  EXPECT_FALSE(told);
  EXPECT_TRUE(form.isNull());
}

} // namespace
} // namespace tavrin
