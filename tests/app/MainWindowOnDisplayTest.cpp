// The program on a virtual X display, for a fresh user: its main window maps; a size and place given to it with
// xdotool survive a SIGTERM and a restart. Xvfb runs no window manager, so the window's X geometry is its client
// geometry and is compared exactly.
#include "app/ProgramRun.h"

#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHives.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QtCore/qtestsupport_core.h>

#include <memory>
#include <optional>

#include <signal.h>

namespace tavrin::test {
namespace {

// The window's placement as the program stores it in the user's settings of that home.
void StorePlacement(const QString &home, const QString &text)
{
  WithUserSettings(home, [&] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    reg.WriteString(QStringLiteral("Window Options"), text);
  });
}

class MainWindowOnDisplayTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Desktop.Start(QStringLiteral("1600x1200x24"), TWindowManager::None); }
  static void TearDownTestSuite() { Desktop.Stop(); }

  std::unique_ptr<TProgramRun> OnDisplay(const QString &home) { return Desktop.Program(home); }

  // Runs a tool on the display; its standard output, or nothing when it failed.
  std::optional<QString> Tool(const QString &program, const QStringList &args)
  {
    return DisplayTool(Desktop.Display, program, args);
  }

  // The child's main window, waited for; empty when none mapped.
  QString MappedWindow(TProgramRun &run) { return MainWindowOf(Desktop.Display, run); }

  // The window's place and size as the X server has them (no frame: no window manager).
  QRect Geometry(const QString &window) { return WindowGeometry(Desktop.Display, window); }

  // The next run's journal alone tells when its placement is applied.
  static void ClearJournal(TProgramRun &run)
  {
    for (const QString &name : QDir(run.LogsFolder()).entryList({QStringLiteral("*.mjf")}, QDir::Files))
      QFile::remove(run.LogsFolder() + QLatin1Char('/') + name);
  }

  static void SetNormalPlacement(const QString &home) { StorePlacement(home, QStringLiteral("0|40|30|1150|700")); }

  static TDesktopOnDisplay Desktop;
};
TDesktopOnDisplay MainWindowOnDisplayTest::Desktop;

TEST_F(MainWindowOnDisplayTest, APlaceAndSizeGivenToTheWindowSurviveSigtermAndRestart)
{
  if (Desktop.Display.isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  std::unique_ptr<TProgramRun> first = OnDisplay(QString());
  first->Start();
  // The placement is applied on the first activation: only after it does a change of ours stand.
  ASSERT_TRUE(first->WaitForJournal(QStringLiteral("] Activate - Elapsed"))) << qPrintable(first->JournalText());
  const QString window = MappedWindow(*first);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped";
  const QRect fresh = Geometry(window);
  EXPECT_GT(fresh.width(), 300) << "fresh user's window " << fresh.width() << "x" << fresh.height();
  EXPECT_GT(fresh.height(), 200);

  // The window as a fresh user first sees it; identify reads back the picture import took.
  if (HaveProgram(QStringLiteral("import")) && HaveProgram(QStringLiteral("identify"))) {
    const QString shot = first->Home() + QStringLiteral("/main-window.png");
    ASSERT_TRUE(Tool(QStringLiteral("import"), {QStringLiteral("-display"), Desktop.Display, QStringLiteral("-window"), window, shot}).has_value());
    EXPECT_EQ(Tool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%wx%h"), shot}).value_or(QString()),
              QStringLiteral("%1x%2").arg(fresh.width()).arg(fresh.height()));
    const QByteArray keep = qgetenv("TAVRIN_SCREENSHOT_TO"); // where a developer wants the picture kept
    if (!keep.isEmpty()) {
      QFile::remove(QString::fromLocal8Bit(keep));
      QFile::copy(shot, QString::fromLocal8Bit(keep));
    }
  }

  EXPECT_EQ(first->Stop(SIGTERM), 0) << first->StdErr().constData();
  ClearJournal(*first);

  // A fresh user's window starts maximised, and with no window manager nothing drops that state when the window
  // is resized: the user's placement is set to a normal window first.
  SetNormalPlacement(first->Home());
  std::unique_ptr<TProgramRun> normal = OnDisplay(first->Home());
  normal->Start();
  ASSERT_TRUE(normal->WaitForJournal(QStringLiteral("] Activate - Elapsed")));
  const QString window2 = MappedWindow(*normal);
  ASSERT_FALSE(window2.isEmpty());
  EXPECT_EQ(Geometry(window2), QRect(40, 30, 1150, 700)) << "the normal placement set before the start";
  const QRect wanted(137, 91, 1203, 717);
  ASSERT_TRUE(Tool(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QStringLiteral("--sync"), window2,
                                                QString::number(wanted.width()), QString::number(wanted.height())})
                   .has_value());
  ASSERT_TRUE(Tool(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QStringLiteral("--sync"), window2,
                                                QString::number(wanted.x()), QString::number(wanted.y())})
                   .has_value());
  ASSERT_EQ(Geometry(window2), wanted) << "the X server did not take the new geometry";
  // The program reads its X events in order: once it has acted on keys sent after the move (F9 then F12: at least
  // one of them changes the view), it has seen the configure events too, however slow a loaded machine makes it.
  const QString viewChanged = QStringLiteral("TavrinBrowserViewFrame.ViewChanged ");
  const int changesBefore = int(normal->JournalText().count(viewChanged));
  ASSERT_TRUE(Tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window2,
                                                QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                                QStringLiteral("F9"), QStringLiteral("F12")})
                  .has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return int(normal->JournalText().count(viewChanged)) > changesBefore; }, 20000))
      << "the program did not act on F9 or F12";
  EXPECT_EQ(normal->Stop(SIGTERM), 0) << normal->StdErr().constData();
  ClearJournal(*normal);

  std::unique_ptr<TProgramRun> second = OnDisplay(first->Home());
  second->Start();
  ASSERT_TRUE(second->WaitForJournal(QStringLiteral("] Activate - Elapsed")));
  const QString again = MappedWindow(*second);
  ASSERT_FALSE(again.isEmpty()) << "no main window mapped on restart";
  const QRect restored = Geometry(again);
  EXPECT_EQ(restored, wanted) << "restored " << restored.x() << "," << restored.y() << " " << restored.width() << "x"
                              << restored.height();
  EXPECT_EQ(second->Stop(SIGTERM), 0);
}

// A screen smaller than the window's own first size, and no window manager to maximise it.
class SmallScreenOnDisplayTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Screen.Start(QStringLiteral("1024x768x24"), TWindowManager::None); }
  static void TearDownTestSuite() { Screen.Stop(); }
  static TDesktopOnDisplay Screen;
};
TDesktopOnDisplay SmallScreenOnDisplayTest::Screen;

// The first start fits the screen; a normal window's size that the user left comes back as it was.
TEST_F(SmallScreenOnDisplayTest, TheFirstStartFitsTheScreenAndAStoredSizeIsKept)
{
  if (Screen.Display.isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  const QRect screen(0, 0, 1024, 768);
  const struct
  {
    const char *name, *stored;
    QRect wanted; // empty: anything inside the screen
  } rows[] = {
      {"first start", nullptr, QRect()},
      {"a normal window", "0|20|10|900|700", QRect(20, 10, 900, 700)},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<TProgramRun> run = Screen.Program(QString());
    if (row.stored)
      StorePlacement(run->Home(), QString::fromLatin1(row.stored));
    run->Start();
    ASSERT_TRUE(run->WaitForJournal(QStringLiteral("] Activate - Elapsed"))) << qPrintable(run->JournalText());
    const QString window = MainWindowOf(Screen.Display, *run);
    ASSERT_FALSE(window.isEmpty()) << "no main window mapped";
    const QRect g = WindowGeometry(Screen.Display, window);
    EXPECT_TRUE(screen.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
    if (!row.wanted.isEmpty()) {
      EXPECT_EQ(g, row.wanted);
    }
    EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
  }
}

// A 1600 x 1000 screen at 200 % is 800 x 500 to the program: the main window and the add-music chooser fit it,
// and the main window's least size, as it tells the window manager, is smaller than the screen (the window can
// be made smaller than the whole screen) and well inside 960 x 540.
class HighScaleOnDisplayTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Screen.Start(QStringLiteral("1600x1000x24"), TWindowManager::Openbox); }
  static void TearDownTestSuite() { Screen.Stop(); }
  static TDesktopOnDisplay Screen;
};
TDesktopOnDisplay HighScaleOnDisplayTest::Screen;

// The least size of the window's WM_NORMAL_HINTS, in the display's pixels; empty when it gives none.
QSize LeastSizeOf(const QString &display, const QString &window)
{
  const QString hints = DisplayTool(display, QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_NORMAL_HINTS")})
                            .value_or(QString());
  static const QRegularExpression least(QStringLiteral("minimum size: (\\d+) by (\\d+)"));
  const QRegularExpressionMatch m = least.match(hints);
  return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
}

TEST_F(HighScaleOnDisplayTest, TheMainWindowAndTheChooserFitAndTheWindowCanBeMadeSmaller)
{
  if (Screen.Display.isEmpty())
    GTEST_SKIP() << "no Xvfb, xdotool or openbox";
  std::unique_ptr<TProgramRun> run = Screen.Program(QString(), true);
  run->Environment().insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
  run->Process().setProcessEnvironment(run->Environment());
  run->Start();
  const QString main = MainWindowOf(Screen.Display, *run);
  ASSERT_FALSE(main.isEmpty()) << qPrintable(run->JournalText());
  const QRect screen(0, 0, 1600, 1000);
  const QSize least = LeastSizeOf(Screen.Display, main);
  ASSERT_TRUE(least.isValid());
  EXPECT_LT(least.width(), 1600) << least.width() << "x" << least.height();
  EXPECT_LT(least.height(), 1000) << least.width() << "x" << least.height();
  EXPECT_LE(least.width(), 2 * 960);
  EXPECT_LE(least.height(), 2 * 540);
  QString chooser;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const QString &w : VisibleWindows(Screen.Display, *run))
          if (DisplayTool(Screen.Display, QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), w}).value_or(QString()).trimmed() ==
              QLatin1String("Add Music Wizard"))
            chooser = w;
        return !chooser.isEmpty();
      },
      20000));
  // Sizes only: with the static gravity of Qt's windows xdotool counts openbox's frame into the place twice.
  for (const QString &w : {main, chooser}) {
    const QRect g = WindowGeometry(Screen.Display, w);
    EXPECT_GT(g.width(), 0);
    EXPECT_LE(g.width(), screen.width()) << qPrintable(w) << " " << g.width() << "x" << g.height();
    EXPECT_LE(g.height(), screen.height()) << qPrintable(w) << " " << g.width() << "x" << g.height();
  }
  EXPECT_EQ(run->Stop(SIGTERM), 0);
}

} // namespace
} // namespace tavrin::test
