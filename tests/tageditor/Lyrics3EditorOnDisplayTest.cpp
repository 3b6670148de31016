// "Edit Lyrics3 v2.0 Tags" and "Linked Picture" on a virtual X display of 1024x768, from the keyboard: typed words
// and Ctrl with the keypad plus (the player at 65 seconds) land in the lyrics, Alt+P shows the pictures page, Alt+A
// opens the picture dialog, whose fields take the typed description and time stamp; Escape closes the dialog and
// then the editor, which asks about the changed file first. The window is this test program itself, run again
// with the child test's filter; it tells what happens in a report file. Set TAVRIN_LYRICS3_EDITOR_SCREENSHOT and
// TAVRIN_LINKED_PICTURE_SCREENSHOT to files to keep the pictures (docs/screenshots/lyrics3-editor.png and
// linked-picture.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "ToneFixtures.h"
#include "common/TestTranslation.h"
#include "tageditor/LyricsTimeStamps.h"
#include "tageditor/dialogs/Lyrics3ToolBaseForm.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Runs the editor in a child process and steers it from outside with real key events. The two
// environment variables carry the report file's path and the list of audio files to the child,
// which opens the editor and writes a line to the report whenever something observable happens.
// The parent sends keys and waits for the matching line before the next step, so the two processes
// stay in step without fixed delays. The child test skips itself when no report was asked for, as
// in an ordinary run of the whole program.
const char *const kLyrics3EditorReport = "TAVRIN_LYRICS3_EDITOR_REPORT";
const char *const kLyrics3EditorFiles = "TAVRIN_LYRICS3_EDITOR_FILES";

TEST(Lyrics3EditorOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kLyrics3EditorReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by Lyrics3EditorOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  // Any question is answered No, so the changed lyrics are dropped and the closing callback gets
  // false, reported as "closed" with 0.
  SetMessageInterceptor([&](const TMessageRequest &) {
    say(QStringLiteral("asked"));
    return TMessageAnswer{mrNo, false};
  });
  bool closed = false;
  const QStringList files = qEnvironmentVariable(kLyrics3EditorFiles).split(QLatin1Char('\n'));
  ASSERT_TRUE(TLyrics3ToolBaseForm::InvokeLyrics3TagEditor(files, {}, nullptr, [&](bool AWritten) {
    say(QStringLiteral("closed\t%1").arg(int(AWritten)));
    closed = true;
  }));
  // The call above hands back no window, so the editor is found by its type among the top-level
  // widgets.
  TLyrics3ToolBaseForm *form = nullptr;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = dynamic_cast<TLyrics3ToolBaseForm *>(w))
      form = f;
  ASSERT_NE(form, nullptr);
  form->TimeStamp = [] { return LyricsTimeStamp(65); };
  // The first file must be loaded before its lyrics are replaced below.
  ASSERT_TRUE(QTest::qWaitFor([form] { return !form->Busy(); }));
  // The trailing line break leaves an empty last line, where the caret waits for the typed words.
  form->LyricsMemo()->setPlainText(QStringLiteral("Headlights over the water\n"));
  form->LyricsMemo()->moveCursor(QTextCursor::End);
  // The text matches only once the stamp stands before the words, so typing alone reports nothing.
  QObject::connect(form->LyricsMemo(), &QPlainTextEdit::textChanged, form, [&] {
    if (form->LyricsMemo()->toPlainText().endsWith(QLatin1String("[01:05]the radio low")))
      say(QStringLiteral("stamped"));
  });
  QObject::connect(form->Pages(), &QTabWidget::currentChanged, form,
                   [&](int APage) { say(QStringLiteral("page\t%1").arg(APage)); });
  // The picture dialog as it opens and fills.
  QTimer watch;
  QString last;
  // Polled every 50 ms, and a state is reported only when it differs from the last one. "picture
  // gone" needs a dialog seen earlier, so the time before the first one opens stays silent.
  QObject::connect(&watch, &QTimer::timeout, form, [&] {
    QString state = QStringLiteral("no picture dialog");
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *d = dynamic_cast<TLinkedImageToolBaseForm *>(w); d && d->isVisible())
        state = QStringLiteral("picture\t%1\t%2").arg(d->DescriptionEdit()->text(), d->TimeStampEdit()->displayText());
    if (state == last)
      return;
    if (last.startsWith(QLatin1String("picture\t")) && !state.startsWith(QLatin1String("picture\t")))
      say(QStringLiteral("picture gone"));
    else if (state.startsWith(QLatin1String("picture\t")))
      say(state);
    last = state;
  });
  watch.start(50);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  // Measured after the window is exposed and written before "ready", so the place is already in
  // the report when the parent goes on.
  const QRect frame = form->frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  say(QStringLiteral("ready"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 120000));
  QCoreApplication::processEvents();
  // The interceptor refers to locals of this test and has to go before they do.
  SetMessageInterceptor({});
}

class Lyrics3EditorOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override
  {
    for (const char *tool : {"lame", "sox"})
      if (!test::HaveProgram(QLatin1String(tool)))
        GTEST_SKIP() << tool << " is missing";
    SetUpDisplay(QStringLiteral("1024x768x24"), QStringLiteral("lyrics3editor"));
  }
};

TEST_F(Lyrics3EditorOnDisplay, StampsLyricsLinksAPictureAndAsksBeforeClosing)
{
  QByteArray error;
  ASSERT_TRUE(test::MakeTaggedTones(FFolder, {QStringLiteral("night.mp3"), QStringLiteral("drive.mp3")},
                                    test::TitledOriginalTagging, error))
      << error.toStdString();
  // Set just for the start of the child, which inherits them, and removed right after so that
  // nothing run later from this process takes itself for the child.
  qputenv(kLyrics3EditorReport, FReport.toLocal8Bit());
  // Joined by a line break, the separator at which the child splits the list.
  qputenv(kLyrics3EditorFiles, (FFolder + QStringLiteral("/night.mp3\n") + FFolder + QStringLiteral("/drive.mp3")).toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=Lyrics3EditorOnDisplayChild.ShowsTheWindow")});
  qunsetenv(kLyrics3EditorReport);
  qunsetenv(kLyrics3EditorFiles);
  // Builds a predicate for one exact report line. It keeps the bare pointer, which is enough for
  // the string literals passed here.
  const auto line = [](const char *AText) { return [AText](const QString &l) { return l == QLatin1String(AText); }; };
  ASSERT_TRUE(WaitForLine(line("ready"), 0, 90000));
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FindWindow(QStringLiteral("Edit Lyrics3 v2.0 Tags"))}));
  ASSERT_TRUE(Xdo({QStringLiteral("type"), QStringLiteral("the radio low")}));
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Home"), QStringLiteral("ctrl+KP_Add")}));
  ASSERT_TRUE(WaitForLine(line("stamped"), 0, 15000));
  ShootReportedWindow(QSize(1024, 768), QStringLiteral("lyrics3-editor.png"), "TAVRIN_LYRICS3_EDITOR_SCREENSHOT");
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("alt+p")}));
  ASSERT_TRUE(WaitForLine(line("page\t1"), 0, 15000));
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("alt+a")}));
  // The dialog opens with an empty description and the time at 00:00.
  ASSERT_TRUE(WaitForLine(line("picture\t\t00:00"), 0, 15000));
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FindWindow(QStringLiteral("Linked Picture"))}));
  ASSERT_TRUE(Xdo({QStringLiteral("type"), QStringLiteral("Front cover")}));
  ASSERT_TRUE(WaitForLine(line("picture\tFront cover\t00:00"), 0, 15000));
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Tab")}));
  // Digits alone: the field supplies the colon, giving 01:30.
  ASSERT_TRUE(Xdo({QStringLiteral("type"), QStringLiteral("0130")}));
  ASSERT_TRUE(WaitForLine(line("picture\tFront cover\t01:30"), 0, 15000));
  ShootReportedWindow(QSize(1024, 768), QStringLiteral("linked-picture.png"), "TAVRIN_LINKED_PICTURE_SCREENSHOT");
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Escape")}));
  // Waited for so that the second Escape goes to the editor and not to a dialog still closing.
  ASSERT_TRUE(WaitForLine(line("picture gone"), 0, 15000));
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Escape")}));
  EXPECT_TRUE(WaitForLine(line("asked"), 0, 15000));
  EXPECT_TRUE(WaitForLine(line("closed\t0"), 0, 15000));
}

} // namespace
} // namespace tavrin
