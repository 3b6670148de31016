// The browser frame in the program on a virtual X display, for a fresh user: the view keys show their browsers,
// a sidebar is toggled and the left dock is dragged wider; after a SIGTERM and a restart the last browser, the
// panels and the widths come back ("toolbars.ini" read by Python's configparser). A small library made by ffmpeg,
// added through the add-files dialog (Ctrl+Ins), ends in the frame's refresh of its views.
#include "app/ProgramRun.h"

#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <memory>
#include <optional>

#include <signal.h>

namespace tavrin::test {
namespace {

class BrowserFrameOnDisplayTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Desktop.Start(QStringLiteral("1280x800x24"), TWindowManager::None); }
  static void TearDownTestSuite() { Desktop.Stop(); }

  std::unique_ptr<TProgramRun> OnDisplay(const QString &home) { return Desktop.Program(home); }
  std::optional<QString> Xdo(const QStringList &args) { return DisplayTool(Display(), QStringLiteral("xdotool"), args); }
  static const QString &Display() { return Desktop.Display; }

  QString MappedWindow(TProgramRun &run) { return MainWindowOf(Display(), run); }
  QRect Geometry(const QString &window) { return WindowGeometry(Display(), window); }
  // Presses a key in the window and waits for the journal line it leads to (the n-th such line).
  void Press(TProgramRun &run, const QString &window, const QString &key, const QString &line)
  {
    const int before = int(run.JournalText().count(line));
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                     QStringLiteral("--clearmodifiers"), key})
                    .has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return int(run.JournalText().count(line)) > before; }, 20000))
        << "no \"" << line.toStdString() << "\" after " << key.toStdString() << "\n"
        << run.JournalText().right(3000).toStdString();
  }
  static QJsonObject ToolbarsIni(const QString &home)
  {
    const QString path = home + QStringLiteral("/data/Corvalenti Software/Tavrin 7/toolbars.ini");
    QByteArray out;
    const int rc = RunProgram(SystemPython(),
                              {QStringLiteral("-c"),
                               QStringLiteral("import configparser, json, sys\n"
                                              "c = configparser.ConfigParser(interpolation=None)\n"
                                              "c.optionxform = str\n"
                                              "c.read(sys.argv[1], encoding='utf-8')\n"
                                              "print(json.dumps({s: dict(c[s]) for s in c.sections()}))\n"),
                               path},
                              &out);
    EXPECT_EQ(rc, 0);
    return QJsonDocument::fromJson(out).object();
  }
  static QString Value(const QJsonObject &ini, const char *section, const char *key)
  {
    return ini[QStringLiteral("toolbars") + QLatin1String(section)].toObject()[QLatin1String(key)].toString();
  }

  // A picture of the whole display once what the program paints has settled: it differs from APrevious (the
  // picture before the last keys; empty when none) and two pictures in a row are the same.
  QByteArray SettledPicture(const QString &path, const QByteArray &APrevious = QByteArray())
  {
    auto take = [&] {
      DisplayTool(Display(), QStringLiteral("import"),
                  {QStringLiteral("-display"), Display(), QStringLiteral("-window"), QStringLiteral("root"), path});
      QFile f(path);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QByteArray last = take();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const QByteArray now = take();
          const bool settled = now != APrevious && now == last;
          last = now;
          return settled;
        },
        10000));
    return last;
  }
  // Where a developer wants the pictures kept (the folder of TAVRIN_SCREENSHOT_TO); empty when nowhere.
  static QString PictureFolder()
  {
    const QByteArray keep = qgetenv("TAVRIN_SCREENSHOT_TO");
    return keep.isEmpty() || !HaveProgram(QStringLiteral("import")) ? QString()
                                                                     : QFileInfo(QString::fromLocal8Bit(keep)).absolutePath();
  }

  // A value of the user's "Preferences" settings as the program last saved them; -1 when not there.
  static int Preference(const QString &home, const QString &name)
  {
    int value = -1;
    WithUserSettings(home, [&] {
      TRegistry reg(HKEY_CURRENT_USER);
      if (reg.OpenKeyReadOnly(TRegTavrin::KeyPath(QStringLiteral("Preferences"))) && reg.ValueExists(name))
        value = reg.ReadInteger(name);
    });
    return value;
  }

  static TDesktopOnDisplay Desktop;
};
TDesktopOnDisplay BrowserFrameOnDisplayTest::Desktop;

TEST_F(BrowserFrameOnDisplayTest, ViewKeysPanelsAndWidthsSurviveSigtermAndRestart)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  std::unique_ptr<TProgramRun> first = OnDisplay(QString());
  first->Start();
  ASSERT_TRUE(first->WaitForJournal(QStringLiteral("] Activate - Elapsed"))) << qPrintable(first->JournalText());
  const QString window = MappedWindow(*first);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped";
  // Keys go to the window once the start-up has settled (its last step enables the notifications).
  ASSERT_TRUE(first->WaitForJournal(QStringLiteral("MainForm: Notifications enabled")));
  ASSERT_TRUE(first->JournalText().contains(QStringLiteral("TavrinBrowserViewFrame.ViewChanged CustomBrowser")))
      << "the fresh user's first browser is the music explorer";

  const std::pair<const char *, const char *> keys[] = {
      {"F9", "ArtistBrowser"}, {"F11", "MIB"}, {"F12", "Playlists"}, {"F3", "SimpleSearch"},
      {"F8", "CustomBrowser"}, {"F10", "AlbumBrowser"},
  };
  for (const auto &[key, view] : keys)
    Press(*first, window, QString::fromLatin1(key),
          QStringLiteral("TavrinBrowserViewFrame.ViewChanged ") + QLatin1String(view));

  // The left dock's edge dragged 100 pixels to the right (the album browser's width is 276 for a new user).
  const QRect g = Geometry(window);
  const int edgeX = g.x() + 276 + 3, y = g.y() + g.height() / 2;
  auto move = [&](int x) {
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x), QString::number(y)}).has_value();
  };
  ASSERT_TRUE(move(edgeX - 1) && move(edgeX));
  ASSERT_TRUE(Xdo({QStringLiteral("mousedown"), QStringLiteral("1")}).has_value());
  for (int step = 10; step <= 90; step += 10)
    ASSERT_TRUE(move(edgeX + step));
  // The window applies a separator's move on its next turn of the event loop and drops a move still pending when
  // the button comes up; the last steps are small and given time, so a busy machine loses at most a few pixels.
  ASSERT_TRUE(move(edgeX + 96));
  QTest::qWait(300);
  ASSERT_TRUE(move(edgeX + 100));
  QTest::qWait(500);
  ASSERT_TRUE(Xdo({QStringLiteral("mouseup"), QStringLiteral("1")}).has_value());

  const QByteArray keep = qgetenv("TAVRIN_SCREENSHOT_TO");
  if (!keep.isEmpty() && HaveProgram(QStringLiteral("import")))
    DisplayTool(Display(), QStringLiteral("import"),
                {QStringLiteral("-display"), Display(), QStringLiteral("-window"), window, QString::fromLocal8Bit(keep)});

  // The right sidebar hidden by its key (Ctrl+F12), the play queue left as it is.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                   QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+F12")})
                  .has_value());
  Xdo({QStringLiteral("getwindowname"), window}); // a round trip so the program has read the key
  EXPECT_EQ(first->Stop(SIGTERM), 0) << first->StdErr().constData();

  const QJsonObject ini = ToolbarsIni(first->Home());
  EXPECT_EQ(Value(ini, "RighTSpTBXMultiDockablePanel", "Visible"), QStringLiteral("0"));
  EXPECT_EQ(Value(ini, "BottomTBXDockablePanel", "Visible"), QStringLiteral("1"));
  const int left = Value(ini, "LefTSpTBXMultiDockablePanel", "Size").toInt();
  EXPECT_NEAR(left, 376, 8) << "the dragged width";

  std::unique_ptr<TProgramRun> second = OnDisplay(first->Home());
  second->Start();
  ASSERT_TRUE(second->WaitForJournal(QStringLiteral("] Activate - Elapsed")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return second->JournalText().contains(QStringLiteral("TavrinBrowserViewFrame.ViewChanged AlbumBrowser")); },
      20000))
      << "the last browser is not shown again";
  const QString again = MappedWindow(*second);
  ASSERT_FALSE(again.isEmpty());
  EXPECT_EQ(second->Stop(SIGTERM), 0);
  const QJsonObject ini2 = ToolbarsIni(first->Home());
  EXPECT_EQ(Value(ini2, "RighTSpTBXMultiDockablePanel", "Visible"), QStringLiteral("0"));
  EXPECT_EQ(Value(ini2, "LefTSpTBXMultiDockablePanel", "Size").toInt(), left) << "the width after the restart";
}

TEST_F(BrowserFrameOnDisplayTest, FilesAddedThroughTheDialogEndInTheFramesRefresh)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  // Two MP3 and one FLAC file of one album.
  QTemporaryDir music;
  ASSERT_TRUE(music.isValid());
  for (int i = 1; i <= 3; ++i) {
    QByteArray err;
    const QString file = music.filePath(QStringLiteral("%1 Tone.%2").arg(i, 2, 10, QLatin1Char('0')).arg(QLatin1String(i == 3 ? "flac" : "mp3")));
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("sine=frequency=%1:duration=1").arg(220 * i),
                          QStringLiteral("-metadata"), QStringLiteral("title=Tone %1").arg(i), QStringLiteral("-metadata"),
                          QStringLiteral("artist=Generator"), QStringLiteral("-metadata"), QStringLiteral("album=Tones"),
                          file},
                         nullptr, &err, 60000),
              0)
        << err.constData();
  }

  // The detailed log names each step of the frame's refresh (the tagging log) and of the add command (the journal).
  std::unique_ptr<TProgramRun> run = OnDisplay(QString());
  run->Start({QStringLiteral("/LOG_STARTUP")});
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString window = MappedWindow(*run);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped";
  const QString taggingLog = run->LogsFolder() + QStringLiteral("/taggingLog.txt");
  const QString refresh = QStringLiteral("TavrinBrowserViewFrame.RefreshActionExecute");
  // The log is written once something is logged in it.
  auto readTaggingLog = [&] {
    QFile f(taggingLog);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  const int refreshesBefore = int(readTaggingLog().count(refresh));

  // The add command's key opens the dialog; the keys go to it once it has the keyboard.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                   QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+Insert")})
                  .has_value());
  QString dialog;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        dialog = Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--all"),
                      QStringLiteral("--pid"), QString::number(run->Process().processId()), QStringLiteral("--name"),
                      QStringLiteral("^Add Files To Library$")})
                     .value_or(QString())
                     .split(QLatin1Char('\n'))
                     .first()
                     .trimmed();
        return !dialog.isEmpty() && Xdo({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed() == dialog;
      },
      20000))
      << "the add-files dialog did not open or take the keyboard\n"
      << run->JournalText().right(3000).toStdString();

  // From the folder tree Tab leads to the custom folder line; Return there presses OK.
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Tab")}).has_value());
  // A developer's picture of the dialog over the frame, once the typed folder is painted.
  const QString pictures = PictureFolder();
  const QByteArray beforeTyping =
      pictures.isEmpty() ? QByteArray() : SettledPicture(pictures + QStringLiteral("/add-files-dialog.png"));
  ASSERT_TRUE(Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), music.path()}).has_value());
  if (!pictures.isEmpty())
    SettledPicture(pictures + QStringLiteral("/add-files-dialog.png"), beforeTyping);
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Return")}).has_value());

  // The folder is scanned and the job started; when it ends the frame reopens the main connection and refreshes.
  const QStringList journalSteps = {QStringLiteral("AddRecScan - Rec: ") + music.path() + QLatin1Char('/'),
                                    QStringLiteral("Invoke Add"), QStringLiteral("(RefreshConnection) Connected")};
  ASSERT_TRUE(QTest::qWaitFor([&] { return MissingInOrder(run->JournalText(), journalSteps).isEmpty(); }, 60000))
      << "missing in the journal: " << MissingInOrder(run->JournalText(), journalSteps).toStdString() << "\n"
      << run->JournalText().right(4000).toStdString();
  // The refresh's steps, each logged as it starts, the status bar's counts last.
  const QStringList refreshSteps = {refresh, QStringLiteral("RefreshActiveView"),
                                    QStringLiteral("FCustomBrowser.RefreshAction.Execute"),
                                    QStringLiteral("FCustomBrowser.MarkViewsForRefresh"), QStringLiteral("UpdateStatusBar")};
  auto lastRefresh = [&] {
    const QString text = readTaggingLog();
    return text.count(refresh) > refreshesBefore ? text.mid(text.lastIndexOf(refresh)) : QString();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return MissingInOrder(lastRefresh(), refreshSteps).isEmpty(); }, 20000))
      << "the refresh after the job: missing " << MissingInOrder(lastRefresh(), refreshSteps).toStdString() << "\n"
      << readTaggingLog().right(2000).toStdString();
  EXPECT_FALSE(VisibleWindows(Display(), *run).contains(dialog)) << "the dialog did not close";
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();

  // The three tracks are in the collection (read by Python's sqlite3).
  QByteArray out;
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sqlite3, sys\n"
                                       "c = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                                       "for r in c.execute('SELECT filename, title FROM tblDetail ORDER BY filename'):\n"
                                       "    print('%s|%s' % r)\n"),
                        run->Home() + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/default.db")},
                       &out),
            0);
  EXPECT_EQ(QString::fromUtf8(out).trimmed().split(QLatin1Char('\n')),
            (QStringList{QStringLiteral("01 Tone.mp3|Tone 1"), QStringLiteral("02 Tone.mp3|Tone 2"),
                         QStringLiteral("03 Tone.flac|Tone 3")}));
}

// The play queue is shown and hidden by keyboard through the View menu (Alt+V, Panes, Play Queue), its setting
// written at once. The menu offers no docking command (both docking items are hidden and have no key), so the
// place comes from the stored setting: with "DockAPInRSB" set the play queue starts as a tab of the right
// sidebar, its own panel hidden and its menu toggle without effect; both settings survive the run.
TEST_F(BrowserFrameOnDisplayTest, PlayQueueByKeyboardFromTheViewMenuAndItsStoredDockingPlace)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  const QString bottomBar = QStringLiteral("Bottom Bar");
  auto toggleFromTheMenu = [&](const QString &window) {
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                     QStringLiteral("--clearmodifiers"), QStringLiteral("alt+v")})
                    .has_value());
    // Views, Toolbars, Columns, Panes; Navigation Bar, Left Sidebar, Right Sidebar, Content Pane, Play Queue.
    ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("Down"),
                     QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Down"),
                     QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Right"),
                     QStringLiteral("Return"), QStringLiteral("Escape"), QStringLiteral("Escape"),
                     QStringLiteral("Escape")})
                    .has_value());
  };

  std::unique_ptr<TProgramRun> first = OnDisplay(QString());
  first->Start();
  ASSERT_TRUE(first->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(first->JournalText());
  const QString window = MappedWindow(*first);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped";
  const QString home = first->Home();
  EXPECT_EQ(Preference(home, QStringLiteral("DockAPInRSB")), 0) << "a fresh user's play queue is in the main window";
  ASSERT_NO_FATAL_FAILURE(toggleFromTheMenu(window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Preference(home, bottomBar) == 0; }, 20000)) << "the play queue was not hidden";
  ASSERT_NO_FATAL_FAILURE(toggleFromTheMenu(window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Preference(home, bottomBar) == 1; }, 20000)) << "the play queue was not shown";
  EXPECT_EQ(first->Stop(SIGTERM), 0) << first->StdErr().constData();
  EXPECT_EQ(Value(ToolbarsIni(home), "BottomTBXDockablePanel", "Visible"), QStringLiteral("1"));

  // Docked in the right sidebar by the stored setting.
  WithUserSettings(home, [] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    reg.WriteBool(QStringLiteral("DockAPInRSB"), true);
  });
  std::unique_ptr<TProgramRun> second = OnDisplay(home);
  second->Start();
  ASSERT_TRUE(second->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(second->JournalText());
  const QString again = MappedWindow(*second);
  ASSERT_FALSE(again.isEmpty());
  if (const QString pictures = PictureFolder(); !pictures.isEmpty())
    SettledPicture(pictures + QStringLiteral("/browser-frame-play-queue-docked.png"));
  // The menu's toggle does nothing while the play queue is docked; the right sidebar's key after it shows when
  // the program has read the keys.
  ASSERT_NO_FATAL_FAILURE(toggleFromTheMenu(again));
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), again, QStringLiteral("key"),
                   QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+F12")})
                  .has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Preference(home, QStringLiteral("Right Sidebar")) == 0; }, 20000))
      << "the right sidebar's key was not acted on";
  EXPECT_EQ(Preference(home, bottomBar), 1) << "the disabled toggle changed the play queue";
  EXPECT_EQ(second->Stop(SIGTERM), 0) << second->StdErr().constData();
  const QJsonObject ini = ToolbarsIni(home);
  EXPECT_EQ(Value(ini, "BottomTBXDockablePanel", "Visible"), QStringLiteral("0")) << "the docked play queue's own panel";
  EXPECT_EQ(Value(ini, "RighTSpTBXMultiDockablePanel", "Visible"), QStringLiteral("0"));
  EXPECT_EQ(Preference(home, QStringLiteral("DockAPInRSB")), 1) << "the docking place is kept";
}

} // namespace
} // namespace tavrin::test
