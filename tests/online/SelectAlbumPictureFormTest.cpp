// "Select Picture" offscreen: per mode and with or without an original, which choice is offered and checked and
// what the dialog answers; the action module's picture commands asking through it (OK and Cancel).

#include "online/pictures/SelectAlbumPictureForm.h"

#include "core/translation/TavrinTranslationEngine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <optional>

namespace tavrin::test {
namespace {

using namespace Qt::StringLiterals;
using TType = TActionDataModule::TAlbumPictureType;

// Checks the picture choice first on the form alone and then through the action module's command.
// With an original, that choice is enabled and preselected; without one it is disabled and the
// thumbnail is the answer. The mode decides nothing but the note beside the thumbnail. In the
// second test the answer comes through a callback after a button is pressed, so the test has to
// find the open form and wait.
TEST(SelectAlbumPictureFormTest, ChoicesPerModeAndOriginal)
{
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  struct TCase
  {
    TSelectAlbumPictureForm::TMode Mode;
    bool OriginalExists;
    TType Answer;
    QString Note;
  };
  // Written out here, while the other two notes are taken from the language file by number.
  const QString tagsNote = u"The thumbnail from the Album view will be applied to the files. The size of this picture "
                           u"is at most 128*128 pixels."_s;
  const TCase cases[] = {
      {TSelectAlbumPictureForm::spmTags, true, TActionDataModule::aptOriginal, tagsNote},
      {TSelectAlbumPictureForm::spmTags, false, TActionDataModule::aptThumbnail, tagsNote},
      {TSelectAlbumPictureForm::spmArtist, true, TActionDataModule::aptOriginal, tr.MiscString(567)},
      {TSelectAlbumPictureForm::spmArtist, false, TActionDataModule::aptThumbnail, tr.MiscString(567)},
      {TSelectAlbumPictureForm::spmFolder, true, TActionDataModule::aptOriginal, tr.MiscString(558)},
      {TSelectAlbumPictureForm::spmFolder, false, TActionDataModule::aptThumbnail, tr.MiscString(558)},
  };
  for (const TCase &c : cases) {
    TSelectAlbumPictureForm form(nullptr, c.Mode);
    form.InitDialog(c.OriginalExists);
    EXPECT_EQ(form.OriginalChoice()->isEnabled(), c.OriginalExists) << int(c.Mode);
    EXPECT_EQ(form.PictureType(), c.Answer) << int(c.Mode) << c.OriginalExists;
    EXPECT_EQ(form.ThumbnailNote()->text(), c.Note) << int(c.Mode);
    // Form and expectation may read the same language text, so they would agree even on a
    // placeholder in angle brackets; this catches that.
    EXPECT_FALSE(c.Note.startsWith(u'<')) << "a text of the language file: " << c.Note.toStdString();
    // The thumbnail can always be chosen instead.
    form.ThumbnailChoice()->setChecked(true);
    EXPECT_EQ(form.PictureType(), TActionDataModule::aptThumbnail);
  }
}

TEST(SelectAlbumPictureFormTest, TheCommandsAskThroughIt)
{
  TActionDataModule actions(nullptr);
  // Has to come before the commands, which ask through the installed form.
  InstallSelectAlbumPictureForm(actions);
  // Looks for a visible form, because one that was answered may still be among the top-level
  // widgets.
  const auto open = [] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *form = dynamic_cast<TSelectAlbumPictureForm *>(w); form && form->isVisible())
        return form;
    // The cast gives both returns the same type, which the lambda's deduced return type needs.
    return static_cast<TSelectAlbumPictureForm *>(nullptr);
  };
  // An artist's picture into tags, the original there: OK takes the original.
  std::optional<TType> answer;
  // The call must return with the dialog still open, or the code below could not press OK. The
  // optional tells "not answered yet" from an answer of aptUndefined.
  actions.ChooseAlbumPictureType(true, false, [&answer](TType AType) { answer = AType; }, true);
  TSelectAlbumPictureForm *form = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (form = open()) != nullptr; }, 5000));
  EXPECT_EQ(form->ThumbnailNote()->text(), TTavrinTranslationEngine::GetInstance().MiscString(567));
  form->findChild<QPushButton *>(u"OKButton"_s)->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
  EXPECT_EQ(*answer, TActionDataModule::aptOriginal);
  // Into a folder without an original: Cancel answers nothing chosen.
  answer.reset();
  actions.ChooseAlbumPictureType(false, true, [&answer](TType AType) { answer = AType; });
  // The first dialog had the original checked, so waiting for a checked thumbnail makes sure that
  // this is the second one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (form = open()) != nullptr && form->ThumbnailChoice()->isChecked(); }, 5000));
  EXPECT_FALSE(form->OriginalChoice()->isEnabled());
  form->findChild<QPushButton *>(u"CancelButton"_s)->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
  // Cancel does call back, with aptUndefined; a caller is not left waiting.
  EXPECT_EQ(*answer, TActionDataModule::aptUndefined);
}

} // namespace
} // namespace tavrin::test
