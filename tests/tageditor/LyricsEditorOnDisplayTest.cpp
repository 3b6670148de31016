// "Edit Lyrics" on a virtual X display of 1024x768, from the keyboard: typed words land in the memo, Escape
// closes it without handing anything back. The window is this test program itself, run again with the child
// test's filter; it tells what happens in a report file. Set TAVRIN_LYRICS_EDITOR_SCREENSHOT to a file to keep the
// picture (docs/screenshots/edit-lyrics.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/TestTranslation.h"
#include "tageditor/dialogs/LyricsEditorForm.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Two processes work together here: the fixture's test starts a display and runs this executable
// again, and the child test shows the form there. This variable carries the report file's path to
// the child, which turns form signals into report lines. The parent waits for those lines between
// its key strokes, so "ready" must come before typing and "typed" before Escape.
const char *const kLyricsEditorReport = "TAVRIN_LYRICS_EDITOR_REPORT";

TEST(LyricsEditorOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kLyricsEditorReport);
  // In an ordinary run of all tests the variable is unset, and the child test skips itself.
  if (!out.Asked())
    GTEST_SKIP() << "run by LyricsEditorOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  TLyricsEditorForm::EditLyrics(nullptr, QStringLiteral("Night Drive"), QStringLiteral("Tunnels"),
                                QStringLiteral("Headlights over the water,\nthe radio low.\n"), QStringLiteral("/music/a.mp3"),
                                QStringLiteral("Lights"), [&](const QString &) { say(QStringLiteral("handed back")); });
  TLyricsEditorForm *form = nullptr;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = dynamic_cast<TLyricsEditorForm *>(w))
      form = f;
  ASSERT_NE(form, nullptr);
  // Reports only once the last word is complete, so the parent doesn't press Escape halfway
  // through the typing.
  QObject::connect(form->Memo(), &QPlainTextEdit::textChanged, form, [&] {
    if (form->Memo()->toPlainText().endsWith(QLatin1String("stars")))
      say(QStringLiteral("typed"));
  });
  bool closed = false;
  QObject::connect(form, &QDialog::finished, form, [&](int AResult) {
    say(QStringLiteral("closed\t%1").arg(AResult));
    closed = true;
  });
  // Without this the words would go in before the existing lyrics, and the endsWith check would
  // never hold.
  form->Memo()->moveCursor(QTextCursor::End);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  const QRect frame = form->frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  // Said last, once the signals are connected and the window is exposed, because the parent starts
  // sending input on it.
  say(QStringLiteral("ready"));
  // Longer than the parent's two 15-second waits after "ready" together, yet a lost Escape still
  // ends the child.
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 120000));
  QCoreApplication::processEvents();
}

class LyricsEditorOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1024x768x24"), QStringLiteral("lyricseditor")); }
};

TEST_F(LyricsEditorOnDisplay, TypesIntoTheMemoAndEscapeHandsNothingBack)
{
  // Set only around the start: the child inherits it, while this process does not keep it.
  qputenv(kLyricsEditorReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=LyricsEditorOnDisplayChild.ShowsTheWindow")});
  qunsetenv(kLyricsEditorReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 90000));
  // The typed keys go to whichever window has the focus, so --sync waits until the focus has
  // moved.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FindWindow(QStringLiteral("Edit Lyrics"))}));
  ASSERT_TRUE(Xdo({QStringLiteral("type"), QStringLiteral("and stars")}));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("typed"); }, 0, 15000));
  ShootReportedWindow(QSize(1024, 768), QStringLiteral("edit-lyrics.png"), "TAVRIN_LYRICS_EDITOR_SCREENSHOT");
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Escape")}));
  // 0 is QDialog::Rejected, so Escape counts as Cancel.
  EXPECT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("closed\t0"); }, 0, 15000));
  // No waiting here: the form has already reported closing, so the lines written so far are
  // enough.
  EXPECT_FALSE(WaitForLine([](const QString &l) { return l == QLatin1String("handed back"); }, 0, 0));
}

} // namespace
} // namespace tavrin
