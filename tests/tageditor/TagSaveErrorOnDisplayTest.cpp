// "Error Saving Tags" on a virtual X display of 1024x768, used from the keyboard alone: Down moves through the
// failed files, Return closes. The window is this test program itself, run again with the child test's filter; it
// tells what happens in a report file. Set TAVRIN_TAG_SAVE_ERRORS_SCREENSHOT to a file to keep the picture
// (docs/screenshots/tag-save-errors.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/TestTranslation.h"
#include "tageditor/dialogs/TagSaveErrorForm.h"

#include <QApplication>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Lets this program play two parts: the display test starts it again with a filter for the child
// test, and the child shows the window. The variable named here hands the child the path of the
// report file; without it the child test skips itself in an ordinary run. The child writes a line
// for each event, such as "ready", "row\t1" or "closed", and the parent waits for these lines
// between its key presses.
const char *const kTagSaveErrorsReport = "TAVRIN_TAG_SAVE_ERRORS_REPORT";

TEST(TagSaveErrorOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kTagSaveErrorsReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by TagSaveErrorOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  QList<TTagSaveError> errors;
  for (const char *file : {"/music/Night Drive/01 Intro.mp3", "/music/Night Drive/02 Tunnel.wma",
                           "/music/Night Drive/03 Lights.flac"}) {
    TTagSaveError e;
    e.ExceptionFile = QString::fromUtf8(file);
    e.ExceptionMessage = QStringLiteral("The file is read-only");
    // The extension picks the reason, so the three rows differ: 01 Intro.mp3 shows the plain
    // message, 02 Tunnel.wma the hint about a complete file, 03 Lights.flac the delete sentence.
    e.IsWMAError = e.ExceptionFile.endsWith(QLatin1String(".wma"));
    e.IsUnableToDelete = e.ExceptionFile.endsWith(QLatin1String(".flac"));
    errors << e;
  }
  TTagSaveErrorForm::ShowSaveTagErrors(nullptr, errors);
  TTagSaveErrorForm *form = nullptr;
  // ShowSaveTagErrors is given no place to hand the form back, so it is looked up among the
  // top-level windows.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = dynamic_cast<TTagSaveErrorForm *>(w))
      form = f;
  ASSERT_NE(form, nullptr);
  // Connected before "ready" is reported, so that the parent's first Down cannot be missed.
  QObject::connect(form->List()->selectionModel(), &QItemSelectionModel::currentChanged, form,
                   [&](const QModelIndex &ACurrent) { say(QStringLiteral("row\t%1").arg(ACurrent.row())); });
  bool closed = false;
  QObject::connect(form, &QDialog::finished, form, [&] {
    say(QStringLiteral("closed"));
    closed = true;
  });
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  const QRect frame = form->frameGeometry();
  // Reports x, y, width and height of the window with its frame, ahead of "ready", so a parent
  // that has read "ready" can count on this line too.
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  say(QStringLiteral("ready"));
  // Keeps the window open and its events running while the parent sends keys; without a close
  // within two minutes the child fails.
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 120000));
}

class TagSaveErrorOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1024x768x24"), QStringLiteral("tagsaveerrors")); }
};

TEST_F(TagSaveErrorOnDisplay, WalksTheFilesFromTheKeyboardAndCloses)
{
  // Set just for the start, as the child inherits the environment at that moment; unset right
  // after, so that nothing else started from this process takes itself for the child.
  qputenv(kTagSaveErrorsReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TagSaveErrorOnDisplayChild.ShowsTheWindow")});
  qunsetenv(kTagSaveErrorsReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 90000));
  // With --sync, xdotool returns once the window has the focus, so the Down that follows is not
  // lost.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FindWindow(QStringLiteral("Error Saving Tags"))}));
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Down")}));
  // Rows count from 0: Down from the first file reports row 1, which is 02 Tunnel.wma.
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("row\t1"); }, 0, 15000));
  ShootReportedWindow(QSize(1024, 768), QStringLiteral("tag-save-errors.png"), "TAVRIN_TAG_SAVE_ERRORS_SCREENSHOT");
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Return")}));
  EXPECT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("closed"); }, 0, 15000));
}

} // namespace
} // namespace tavrin
