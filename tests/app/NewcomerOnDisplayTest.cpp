// The program as a newcomer meets it, on a virtual X display with a window manager (openbox), as a desktop runs
// it: the splash is gone once the main window shows, every key of the command table answers with a window (its
// own, or the message that it is not there yet), and at 200 % on a 1920 x 1080 screen the window fits.
#include "app/ProgramRun.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QtCore/qtestsupport_core.h>

#include <memory>

#include <signal.h>

namespace tavrin::test {
namespace {

class NewcomerOnDisplayTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    Desktop.Start(QStringLiteral("1920x1080x24"));
    Display = Desktop.Display;
  }
  static void TearDownTestSuite() { Desktop.Stop(); }

  std::unique_ptr<TProgramRun> OnDisplay() { return Desktop.Program(QString()); }

  std::optional<QString> Tool(const QString &program, const QStringList &args)
  {
    return DisplayTool(Display, program, args);
  }

  QSet<QString> VisibleWindows(TProgramRun &run) { return test::VisibleWindows(Display, run); }
  QString MainWindow(TProgramRun &run) { return MainWindowOf(Display, run); }

  QString WindowType(const QString &window)
  {
    return Tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE")})
        .value_or(QString());
  }

  // Waits until a window of the program other than those given is mapped; empty when none came in 15 s.
  QString WaitForNewWindow(TProgramRun &run, const QSet<QString> &known)
  {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
      for (const QString &w : VisibleWindows(run))
        if (!known.contains(w))
          return w;
      if (run.Process().waitForFinished(100))
        break;
    }
    return QString();
  }

  // A window of the program other than those given that is mapped now; empty when none is.
  QString FirstNewWindow(TProgramRun &run, const QSet<QString> &known)
  {
    QTest::qWait(500);
    for (const QString &w : VisibleWindows(run))
      if (!known.contains(w))
        return w;
    return QString();
  }
  bool WaitUntilGone(TProgramRun &run, const QString &window) { return WaitUntilUnmapped(Display, run, window); }

  // The program's mapped window of that name; empty when none is.
  QString NamedWindow(TProgramRun &run, const QString &name)
  {
    for (const QString &w : VisibleWindows(run))
      if (Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), w}).value_or(QString()).trimmed() == name)
        return w;
    return QString();
  }
  // The window activated, then the keys pressed one by one.
  void KeysTo(const QString &AWindow, const QStringList &AKeys)
  {
    Tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), AWindow});
    for (const QString &k : AKeys)
      Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), k});
  }

  QRect Geometry(const QString &window) { return WindowGeometry(Display, window); }

  static TDesktopOnDisplay Desktop;
  static QString Display;
};
TDesktopOnDisplay NewcomerOnDisplayTest::Desktop;
QString NewcomerOnDisplayTest::Display;

// A key of the command table as xdotool names it ("Shift+Ctrl+Ins" -> "shift+ctrl+Insert").
QString XdotoolKey(const QString &shortcut)
{
  QStringList parts;
  for (const QString &part : shortcut.split(QLatin1Char('+'))) {
    if (part == QLatin1String("Ctrl") || part == QLatin1String("Shift") || part == QLatin1String("Alt"))
      parts << part.toLower();
    else if (part == QLatin1String("Ins"))
      parts << QStringLiteral("Insert");
    else if (part.size() == 1)
      parts << part.toLower();
    else
      parts << part;
  }
  return parts.join(QLatin1Char('+'));
}

// Every key of the command table whose command can run (a command designed without a handler stays disabled),
// read from the sources, as a reader of the menus would.
QStringList CommandKeys()
{
  // The selection commands of the track lists change the selection without a window of their own:
  // BrowserFrameTrackListCommandsTest runs them. The enqueue commands put the active list's selection into the
  // play queue, nothing when none is selected: PlayerCommandsTest runs them.
  static const QStringList ActsWithoutWindow = {QStringLiteral("SelectAllAction"), QStringLiteral("SelectInvertedAction"),
                                                QStringLiteral("EnqueueAndPlayAction"), QStringLiteral("PlayNextAction"),
                                                QStringLiteral("EnqueueAction")};
  QStringList keys;
  const QString table =
      QString::fromUtf8(ReadAll(tavrin::test::SourcePath("/src/shell/commands/ActionTable.inc")));
  static const QRegularExpression row(
      QString::fromLatin1(R"re(TAVRIN_ACTION\((\w+), "[^"]*", "[^"]*", "([^"]+)", -?\d+, (\w+)\))re"));
  for (auto it = row.globalMatch(table); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(3) != QLatin1String("NoHandler") && !ActsWithoutWindow.contains(m.captured(1)) &&
        m.captured(1) != QLatin1String("ExitAction"))
      keys << XdotoolKey(m.captured(2));
  }
  // The browser frame's own keys (F3, F8 to F12, Ctrl+F11, Ctrl+F12, F5) switch views and panels without a
  // window of their own: BrowserFrameOnDisplayTest presses them. Exit's key ends the program: its own test below.
  return keys;
}

// Ctrl+Q runs File > Exit: its question, then the program's normal end.
TEST_F(NewcomerOnDisplayTest, CtrlQEndsTheProgramAsFileExitDoes)
{
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or xprop";
  std::unique_ptr<TProgramRun> run = OnDisplay();
  run->Start();
  const QString main = MainWindow(*run);
  ASSERT_FALSE(main.isEmpty()) << qPrintable(run->JournalText());
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled")));
  ASSERT_TRUE(Tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), main}).has_value());
  ASSERT_TRUE(Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+q")})
                  .has_value());
  // Exit's own question, "Do you really want to exit Tavrin?", with Yes as its default button.
  const QString question = WaitForNewWindow(*run, {main});
  ASSERT_FALSE(question.isEmpty()) << "Ctrl+Q did nothing";
  KeysTo(question, {QStringLiteral("Return")});
  EXPECT_EQ(run->WaitForExit(30000), 0) << qPrintable(run->JournalText().right(2000));
}

TEST_F(NewcomerOnDisplayTest, NoSplashIsMappedOnceTheMainWindowShows)
{
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or xprop";
  std::unique_ptr<TProgramRun> run = OnDisplay();
  run->Start();
  const QString main = MainWindow(*run);
  ASSERT_FALSE(main.isEmpty()) << qPrintable(run->JournalText());
  // The main window's first paint and a round trip through the server, then every mapped window is looked at.
  Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), main});
  const QSet<QString> windows = VisibleWindows(*run);
  EXPECT_TRUE(windows.contains(main));
  for (const QString &w : windows)
    EXPECT_FALSE(WindowType(w).contains(QStringLiteral("_NET_WM_WINDOW_TYPE_SPLASH")))
        << "a splash is still mapped: window " << qPrintable(w);
  EXPECT_EQ(run->Stop(SIGTERM), 0);
}

TEST_F(NewcomerOnDisplayTest, EveryKeyOfTheCommandTableAnswersWithAWindow)
{
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or xprop";
  const QStringList keys = CommandKeys();
  ASSERT_GT(keys.size(), 8) << "the table was not read";
  std::unique_ptr<TProgramRun> run = OnDisplay();
  run->Start();
  const QString main = MainWindow(*run);
  ASSERT_FALSE(main.isEmpty()) << qPrintable(run->JournalText());
  const QSet<QString> before = VisibleWindows(*run);
  QStringList silent, stuck;
  for (const QString &key : keys) {
    SCOPED_TRACE(key.toStdString());
    ASSERT_TRUE(Tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), main}).has_value());
    ASSERT_TRUE(Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key}).has_value());
    const QString answer = WaitForNewWindow(*run, before);
    if (answer.isEmpty()) {
      silent << key;
      continue;
    }
    // The message or the command's window closes with Escape.
    Tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), answer});
    Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    // A window that asks before it closes (the Add Audio CD wizard) is answered with its default, Yes.
    QSet<QString> known = before;
    known << answer;
    if (const QString question = VisibleWindows(*run).contains(answer) ? FirstNewWindow(*run, known) : QString();
        !question.isEmpty())
      KeysTo(question, {QStringLiteral("Return")});
    if (!WaitUntilGone(*run, answer))
      stuck << key;
  }
  EXPECT_TRUE(silent.isEmpty()) << "keys that did nothing: " << qPrintable(silent.join(QStringLiteral(", ")));
  EXPECT_TRUE(stuck.isEmpty()) << "windows that Escape did not close: " << qPrintable(stuck.join(QStringLiteral(", ")));
  EXPECT_EQ(run->Stop(SIGTERM), 0);
}

TEST_F(NewcomerOnDisplayTest, AtTwiceTheScaleTheMainWindowFitsAFullHdScreen)
{
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or xprop";
  std::unique_ptr<TProgramRun> run = OnDisplay();
  run->Environment().insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
  run->Process().setProcessEnvironment(run->Environment());
  run->Start();
  const QString main = MainWindow(*run);
  ASSERT_FALSE(main.isEmpty()) << qPrintable(run->JournalText());
  Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), main});
  const QRect g = Geometry(main);
  EXPECT_GT(g.width(), 0);
  EXPECT_LE(g.width(), 1920) << g.width() << "x" << g.height();
  EXPECT_LE(g.height(), 1080) << g.width() << "x" << g.height();
  EXPECT_EQ(run->Stop(SIGTERM), 0);
}

// The add-music chooser greets the first start with the keyboard on its first button; Space there opens the
// add-files dialog. With its box cleared by keys the next start goes without it.
TEST_F(NewcomerOnDisplayTest, TheAddMusicChooserGreetsTheFirstStartUntilItsBoxIsCleared)
{
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or xprop";
  std::unique_ptr<TProgramRun> first = Desktop.Program(QString(), true);
  first->Start();
  const QString main = MainWindow(*first);
  ASSERT_FALSE(main.isEmpty()) << qPrintable(first->JournalText());
  const auto named = [&](TProgramRun &run, const QString &name) { return NamedWindow(run, name); };
  QString chooser;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !(chooser = named(*first, QStringLiteral("Add Music Wizard"))).isEmpty(); },
                              20000));
  const auto keys = [&](const QString &AWindow, const QStringList &AKeys) { KeysTo(AWindow, AKeys); };
  keys(chooser, {QStringLiteral("space")});
  QString add;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !(add = named(*first, QStringLiteral("Add Files To Library"))).isEmpty(); }, 15000));
  keys(add, {QStringLiteral("Escape")});
  ASSERT_TRUE(WaitUntilGone(*first, add));
  // An empty library: "Update Library" takes no focus, so Tab goes Rip, Import, the box, Close.
  keys(chooser, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space"),
                 QStringLiteral("Tab"), QStringLiteral("space")});
  ASSERT_TRUE(WaitUntilGone(*first, chooser));
  EXPECT_EQ(first->Stop(SIGTERM), 0);

  std::unique_ptr<TProgramRun> second = Desktop.Program(first->Home());
  second->Start();
  ASSERT_FALSE(MainWindow(*second).isEmpty()) << qPrintable(second->JournalText());
  ASSERT_TRUE(second->WaitForJournal(QStringLiteral("MainForm: Notifications enabled")));
  EXPECT_TRUE(named(*second, QStringLiteral("Add Music Wizard")).isEmpty());
  EXPECT_EQ(second->Stop(SIGTERM), 0);
}

// The chooser stands over the middle of the main window; once its first import has ended, "Update Library" is
// on and takes the keyboard after "Add files to Library...", as any button does.
TEST_F(NewcomerOnDisplayTest, TheAddMusicChooserIsCentredAndOffersUpdateLibraryAfterTheFirstImport)
{
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or xprop";
  const QString music = MakeTempDir(QStringLiteral("chooser-music"));
  QByteArray err;
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                        QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=1"), QStringLiteral("-metadata"),
                        QStringLiteral("title=First"), music + QStringLiteral("/01 First.mp3")},
                       nullptr, &err, 60000),
            0)
      << err.constData();
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString(), true);
  run->Start();
  const QString main = MainWindow(*run);
  ASSERT_FALSE(main.isEmpty()) << qPrintable(run->JournalText());
  const auto named = [&](const QString &name) { return NamedWindow(*run, name); };
  const auto keys = [&](const QString &AWindow, const QStringList &AKeys) { KeysTo(AWindow, AKeys); };
  QString chooser;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !(chooser = named(QStringLiteral("Add Music Wizard"))).isEmpty(); }, 20000));
  const QPoint offCentre = Geometry(chooser).center() - Geometry(main).center();
  EXPECT_LE(offCentre.manhattanLength(), 40) << offCentre.x() << "," << offCentre.y();

  keys(chooser, {QStringLiteral("space")});
  QString add;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !(add = named(QStringLiteral("Add Files To Library"))).isEmpty(); }, 15000));
  keys(add, {QStringLiteral("Tab")});
  Tool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), music});
  Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("(RefreshConnection) Connected"))) << qPrintable(run->JournalText().right(3000));
  // The job's closing message; Return closes it and the chooser is what is left over the main window.
  QString end;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        end = Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed();
        return !end.isEmpty() && end != main && end != chooser && end != add && VisibleWindows(*run).contains(end);
      },
      20000));
  Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(WaitUntilGone(*run, end));
  keys(chooser, {QStringLiteral("Tab"), QStringLiteral("space")});
  QString update;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !(update = named(QStringLiteral("Update Library"))).isEmpty(); }, 15000))
      << "the keyboard went past a disabled Update Library";
  EXPECT_EQ(run->Stop(SIGTERM), 0);
}

} // namespace
} // namespace tavrin::test
