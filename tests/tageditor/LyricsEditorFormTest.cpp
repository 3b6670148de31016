// The long-text dialogs: the text comes back on OK only (also after a download), blank downloads change nothing,
// an audio-CD track is never played, and the artist's page address cannot be bent by the artist's name.
#include "PlayFileRecorder.h"
#include "tageditor/dialogs/LyricsEditorForm.h"
#include "tageditor/spreadsheet/FileListTaggerForm.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace tavrin {
namespace {

// The forms are driven in-process through their real buttons, actions and keys. Where a download
// is needed, a test installs this fake with SetLongTextDownloads, opens a form through its static
// function, looks the window up among the top-level widgets and closes it with OK or Cancel. The
// answer comes through a callback into an optional, so "not called" stays distinct from "called
// with empty text". The fake is shared with the installed service, so its Answer can change while
// a form is open.
struct TLongTextFakeDownloads : TFileListTaggerDownloads
{
  QString Answer;
  QString DownloadLyrics(QWidget *, const QString &, const QString &) override { return Answer; }
  // Reports success even for a blank Answer, so keeping the old biography can't depend on a failed
  // download.
  bool DownloadArtistInfo(QWidget *, const QString &, QString &, QString &ABiography) override
  {
    ABiography = Answer;
    return true;
  }
};

// Finds the form by its type because the static openers are not asked for a pointer. The
// visibility check passes over forms closed in earlier rounds. With none open the result is null,
// which the callers assert on.
template <class F> F *LongTextOpenForm()
{
  F *found = nullptr;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = dynamic_cast<F *>(w); f && f->isVisible())
      found = f;
  return found;
}

// The form must have buttons with these object names, as the lookup is not checked for null.
// Running the event loop once lets queued work finish before the caller compares the answer.
void LongTextClose(QDialog *AForm, bool AOK)
{
  AForm->findChild<QPushButton *>(AOK ? QStringLiteral("OKButton") : QStringLiteral("CancelButton"))->click();
  QApplication::processEvents();
}

TEST(LongTextForms, TextComesBackOnOKOnlyAndBlankDownloadsChangeNothing)
{
  auto downloads = std::make_shared<TLongTextFakeDownloads>();
  SetLongTextDownloads(downloads);
  struct Case
  {
    bool Lyrics;
    QString Download;  // empty: no download
    bool OK;
    // nullopt means that the callback must not run at all.
    std::optional<QString> Answer;
  };
  const Case cases[] = {
    {true, {}, true, QStringLiteral("old text")},
    {true, {}, false, std::nullopt},
    {true, QStringLiteral("new words"), false, std::nullopt},
    {true, QStringLiteral("new words"), true, QStringLiteral("new words")},
    {true, QStringLiteral("  \n\t "), true, QStringLiteral("old text")},
    {false, QStringLiteral("a life"), false, std::nullopt},
    {false, QStringLiteral("a life"), true, QStringLiteral("a life")},
    {false, QStringLiteral("   "), true, QStringLiteral("old text")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Lyrics << " '" << c.Download.toStdString() << "' " << c.OK);
    // Declared inside the loop so that an answer from one case can't satisfy the next.
    std::optional<QString> answer;
    const auto done = [&answer](const QString &AText) { answer = AText; };
    TLongTextForm *form = nullptr;
    if (c.Lyrics) {
      TLyricsEditorForm::EditLyrics(nullptr, QStringLiteral("Artist"), QStringLiteral("Album"),
                                    QStringLiteral("old text"), QStringLiteral("/m/a.mp3"), QStringLiteral("Title"), done);
      form = LongTextOpenForm<TLyricsEditorForm>();
    } else {
      TEditBiographyForm::EditBio(nullptr, QStringLiteral("Artist"), QStringLiteral("old text"), done);
      form = LongTextOpenForm<TEditBiographyForm>();
    }
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Memo()->toPlainText(), QStringLiteral("old text"));
    // Tests for empty, not blank: "   " still triggers a download, and the form then has to keep
    // "old text".
    if (!c.Download.isEmpty()) {
      downloads->Answer = c.Download;
      form->DownloadAction()->trigger();
    }
    LongTextClose(form, c.OK);
    // Comparing the optionals also catches a Cancel that hands back the unchanged text.
    EXPECT_EQ(answer, c.Answer);
  }
  // The fake is global state, so it is taken out again before other tests run.
  SetLongTextDownloads(nullptr);
}

// From the keyboard alone: Tab leaves the memo for the buttons (OK takes the text), and the tool buttons answer
// Alt and their underlined letter.
TEST(LongTextForms, TabLeavesTheMemoAndTheToolButtonsAnswerAltKeys)
{
  auto downloads = std::make_shared<TLongTextFakeDownloads>();
  downloads->Answer = QStringLiteral("downloaded words");
  SetLongTextDownloads(downloads);
  std::optional<QString> answer;
  TLyricsEditorForm::EditLyrics(nullptr, QStringLiteral("Artist"), QStringLiteral("Album"), QStringLiteral("old"),
                                QStringLiteral("/m/a.mp3"), QStringLiteral("Title"),
                                [&answer](const QString &AText) { answer = AText; });
  auto *form = LongTextOpenForm<TLyricsEditorForm>();
  ASSERT_TRUE(form);
  form->activateWindow();
  // Shortcuts and keyboard focus work only in the active window, so the keys wait for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  form->Memo()->setFocus();
  QTest::keyClick(form, Qt::Key_D, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->Memo()->toPlainText() == QLatin1String("downloaded words"); }));
  // Sets the focus again so that Tab starts from the memo, wherever the shortcut left it.
  form->Memo()->setFocus();
  QTest::keyClick(form->Memo(), Qt::Key_Tab);
  EXPECT_FALSE(form->Memo()->hasFocus());
  // A memo that took Tab as text would now hold a tab character.
  EXPECT_EQ(form->Memo()->toPlainText(), QStringLiteral("downloaded words"));
  // Tab goes on until OK, which Space presses.
  QWidget *ok = form->findChild<QPushButton *>(QStringLiteral("OKButton"));
  // At most ten Tabs: a focus chain that never reaches OK ends in the failed assertion below
  // instead of an endless loop.
  for (int i = 0; i < 10 && QApplication::focusWidget() != ok; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), ok);
  QTest::keyClick(ok, Qt::Key_Space);
  EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }));
  EXPECT_EQ(answer, std::optional<QString>(QStringLiteral("downloaded words")));
  SetLongTextDownloads(nullptr);
}

TEST(LongTextForms, CommentDialogHandsBackTheEditedTextOnOKOnly)
{
  for (const bool ok : {true, false}) {
    std::optional<QString> answer;
    TCOMMMultiLineForm::EditComment(nullptr, QStringLiteral("line 1\nline 2"),
                                    [&answer](const QString &AText) { answer = AText; });
    auto *form = LongTextOpenForm<TCOMMMultiLineForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->ContentMemo()->toPlainText(), QStringLiteral("line 1\nline 2"));
    QTest::keyClicks(form->ContentMemo(), QStringLiteral("!"));
    LongTextClose(form, ok);
    EXPECT_EQ(answer, ok ? std::optional<QString>(QStringLiteral("!line 1\nline 2")) : std::nullopt);
  }
}

TEST(LongTextForms, PlayLeavesAudioCDTracksAlone)
{
  // The two CD tracks differ in the case of their extension, so ".CDA" and ".cda" must both be
  // recognised.
  for (const auto &[file, played] : {std::pair{QStringLiteral("/m/song.flac"), true},
                                     std::pair{QStringLiteral("/media/cd/Track01.CDA"), false},
                                     std::pair{QStringLiteral("/media/cd/track02.cda"), false}}) {
    // A new recorder for each file, so the song played in the first round does not count against
    // the CD tracks.
    const TPlayFileRecorder player;
    // Built directly and never shown, since triggering an action needs no visible window.
    TLyricsEditorForm form(nullptr, QStringLiteral("A"), {}, {}, file, QStringLiteral("T"));
    form.PlayAction()->trigger();
    EXPECT_EQ(player.Played, played ? QStringList{file} : QStringList{}) << file.toStdString();
  }
}

TEST(LongTextForms, ArtistPageAddressKeepsTheNameInOnePathSegment)
{
  const QString base = QStringLiteral("https://lyrics.example.org/wiki/");
  struct Case
  {
    QString Base, Artist, Url;
  };
  // Spaces become underscores and reserved characters are percent-encoded: "AC/DC" gives AC%2FDC,
  // and a base without a final slash gets one. In "../../evil" the dots stay, but with both
  // slashes encoded it is one segment and can't climb out of /wiki/. A blank artist, a file
  // address or a base that is no address gives an empty URL.
  const Case cases[] = {
    {base, QStringLiteral("The Beatles"), QStringLiteral("https://lyrics.example.org/wiki/The_Beatles")},
    {QStringLiteral("https://lyrics.example.org/wiki"), QStringLiteral("AC/DC"),
     QStringLiteral("https://lyrics.example.org/wiki/AC%2FDC")},
    {base, QStringLiteral("Sigur Rós"), QStringLiteral("https://lyrics.example.org/wiki/Sigur_R%C3%B3s")},
    {base, QStringLiteral("a?b#c&d"), QStringLiteral("https://lyrics.example.org/wiki/a%3Fb%23c%26d")},
    {base, QStringLiteral("../../evil"), QStringLiteral("https://lyrics.example.org/wiki/..%2F..%2Fevil")},
    {base, QStringLiteral("   "), {}},
    {QStringLiteral("file:///etc/"), QStringLiteral("x"), {}},
    {QStringLiteral("not an address"), QStringLiteral("x"), {}},
  };
  for (const Case &c : cases) {
    const QUrl url = LyricsWikiArtistUrl(c.Base, c.Artist);
    // The default string form would decode some characters, such as %C3%B3 to ó, and so hide what
    // is really sent.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), c.Url) << c.Artist.toStdString();
    // An empty URL has no host to compare.
    if (!c.Url.isEmpty()) {
      EXPECT_EQ(url.host(), QStringLiteral("lyrics.example.org"));
    }
  }
}

} // namespace
} // namespace tavrin
