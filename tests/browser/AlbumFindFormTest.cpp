// The find dialog of the album and artist browsers, offscreen: OK only for a text that is not blank, "From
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
#include <QTimer>

namespace tavrin::test {
namespace {

// Runs AStep on the dialog once it is shown modally.
void OnDialog(std::function<void(TAlbumFindForm &)> AStep)
{
  QTimer::singleShot(0, [AStep] {
    auto *form = qobject_cast<TAlbumFindForm *>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    AStep(*form);
  });
}

TEST(AlbumFindForm, BlankTextsAndTheOrigin)
{
  TTavrinTranslationEngine::SetInstance(&TestTranslation());
  TTavrinSession &session = *TTavrinSession::GetInstance();
  session.SetLastSearchedAlbum(QStringLiteral("   "));
  session.SetBackwardsABSearch(false);
  TAlbumBrowserTemplateRecord record = TAlbumBrowserTemplateRecord::Defaults();
  QString album = QStringLiteral("old");
  bool forward = false, fromStart = false;
  OnDialog([](TAlbumFindForm &AForm) {
    EXPECT_EQ(AForm.windowTitle(), QStringLiteral("Find Album"));
    EXPECT_EQ(AForm.FieldLabel()->text(), QStringLiteral("Album"));
    EXPECT_FALSE(AForm.OKButton()->isEnabled()) << "a remembered text of blanks";
    EXPECT_FALSE(AForm.FromSelectedButton()->isEnabled());
    EXPECT_TRUE(AForm.FromStartButton()->isChecked());
    AForm.SearchEdit()->setText(QStringLiteral("  Blue Moon "));
    EXPECT_TRUE(AForm.OKButton()->isEnabled());
    AForm.BackwardButton()->setChecked(true);
    AForm.OKButton()->click();
  });
  ASSERT_TRUE(TAlbumFindForm::FindAlbum(record, false, album, forward, fromStart));
  EXPECT_EQ(album, QStringLiteral("Blue Moon"));
  EXPECT_FALSE(forward);
  EXPECT_TRUE(fromStart);
  EXPECT_EQ(session.LastSearchedAlbum(), QStringLiteral("  Blue Moon "));
  EXPECT_TRUE(session.BackwardsABSearch());

  // With a selection "From selected" is ticked; Cancel changes nothing.
  OnDialog([](TAlbumFindForm &AForm) {
    EXPECT_TRUE(AForm.FromSelectedButton()->isEnabled() && AForm.FromSelectedButton()->isChecked());
    EXPECT_TRUE(AForm.BackwardButton()->isChecked());
    AForm.SearchEdit()->setText(QStringLiteral("else"));
    AForm.reject();
  });
  EXPECT_FALSE(TAlbumFindForm::FindAlbum(record, true, album, forward, fromStart));
  EXPECT_EQ(session.LastSearchedAlbum(), QStringLiteral("  Blue Moon "));

  // The artist's own remembered values.
  session.SetLastSearchedArtist(QStringLiteral("Abba"));
  session.SetBackwardsARBSearch(false);
  QString artist;
  OnDialog([](TAlbumFindForm &AForm) {
    EXPECT_EQ(AForm.windowTitle(), QStringLiteral("Find Artist"));
    EXPECT_EQ(AForm.SearchEdit()->text(), QStringLiteral("Abba"));
    EXPECT_TRUE(AForm.ForwardButton()->isChecked());
    AForm.OKButton()->click();
  });
  ASSERT_TRUE(TAlbumFindForm::FindArtist(false, artist, forward, fromStart));
  EXPECT_EQ(artist, QStringLiteral("Abba"));
  EXPECT_TRUE(forward);
  EXPECT_TRUE(session.BackwardsABSearch()) << "the album's direction stays its own";
}

} // namespace
} // namespace tavrin::test
