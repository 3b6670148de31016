// The find dialog of the album and artist browsers, offscreen: it opens without waiting for its answer; OK only for a text that is not blank, "From
// selected" only with a selection, the text remembered as typed and returned trimmed, the direction remembered.

#include "browser/albums/AlbumFindForm.h"
#include "common/TestTranslation.h"
#include "core/settings/TavrinSession.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QTest>

namespace tavrin::test {
namespace {

// What the dialog answered on OK; none until then.
struct TFindAnswer
{
  bool Given = false;
  QString Text;
  bool Forward = false, FromStart = false;
  TAlbumFindForm::TFound Callback()
  {
    return [this](const QString &AText, bool AForward, bool AFromStart) {
      Given = true;
      Text = AText;
      Forward = AForward;
      FromStart = AFromStart;
    };
  }
};

TEST(AlbumFindForm, BlankTextsAndTheOrigin)
{
  TTavrinTranslationEngine::SetInstance(&TestTranslation());
  TTavrinSession &session = *TTavrinSession::GetInstance();
  session.SetLastSearchedAlbum(QStringLiteral("   "));
  session.SetBackwardsABSearch(false);
  TAlbumBrowserTemplateRecord record = TAlbumBrowserTemplateRecord::Defaults();
  QWidget owner;
  owner.show();

  // The dialog is open, window-modal, and the call has come back: nothing waited for the answer.
  TFindAnswer album;
  QPointer<TAlbumFindForm> form = TAlbumFindForm::FindAlbum(record, false, &owner, album.Callback());
  ASSERT_FALSE(form.isNull());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowModality(), Qt::WindowModal);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Find Album"));
  EXPECT_EQ(form->FieldLabel()->text(), QStringLiteral("Album"));
  EXPECT_FALSE(form->OKButton()->isEnabled()) << "a remembered text of blanks";
  EXPECT_FALSE(form->FromSelectedButton()->isEnabled());
  EXPECT_TRUE(form->FromStartButton()->isChecked());
  form->SearchEdit()->setText(QStringLiteral("  Blue Moon "));
  EXPECT_TRUE(form->OKButton()->isEnabled());
  form->BackwardButton()->setChecked(true);
  form->OKButton()->click();
  ASSERT_TRUE(album.Given);
  EXPECT_EQ(album.Text, QStringLiteral("Blue Moon"));
  EXPECT_FALSE(album.Forward);
  EXPECT_TRUE(album.FromStart);
  EXPECT_EQ(session.LastSearchedAlbum(), QStringLiteral("  Blue Moon "));
  EXPECT_TRUE(session.BackwardsABSearch());
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 5000)) << "the closed dialog is deleted";

  // With a selection "From selected" is ticked; Cancel answers nothing and changes nothing.
  TFindAnswer cancelled;
  form = TAlbumFindForm::FindAlbum(record, true, &owner, cancelled.Callback());
  EXPECT_TRUE(form->FromSelectedButton()->isEnabled() && form->FromSelectedButton()->isChecked());
  EXPECT_TRUE(form->BackwardButton()->isChecked());
  form->SearchEdit()->setText(QStringLiteral("else"));
  form->reject();
  EXPECT_FALSE(cancelled.Given);
  EXPECT_EQ(session.LastSearchedAlbum(), QStringLiteral("  Blue Moon "));

  // The artist's own remembered values.
  session.SetLastSearchedArtist(QStringLiteral("Abba"));
  session.SetBackwardsARBSearch(false);
  TFindAnswer artist;
  form = TAlbumFindForm::FindArtist(false, &owner, artist.Callback());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Find Artist"));
  EXPECT_EQ(form->SearchEdit()->text(), QStringLiteral("Abba"));
  EXPECT_TRUE(form->ForwardButton()->isChecked());
  form->OKButton()->click();
  ASSERT_TRUE(artist.Given);
  EXPECT_EQ(artist.Text, QStringLiteral("Abba"));
  EXPECT_TRUE(artist.Forward);
  EXPECT_TRUE(session.BackwardsABSearch()) << "the album's direction stays its own";
}

} // namespace
} // namespace tavrin::test
