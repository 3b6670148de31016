// The player panel as a user works it, in the program on a virtual X display with the null sound output: two
// tracks made by ffmpeg wait in the queue; a click on Play plays the first, Space pauses it, a click on Next plays
// the second, the keyboard seeks and sets the volume. The program's answers on the bus say what it does.
#include "app/ProgramRun.h"

#include "common/AudioFixtures.h"
#include "common/TestSupport.h"
#include "player/FakeNotificationServer.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QImage>
#include <QtEndian>
#include <QtCore/qtestsupport_core.h>

#include <signal.h>

#include <algorithm>
#include <optional>

namespace tavrin::test {
namespace {

class PlayerPanelOnDisplayTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Desktop.Start(QStringLiteral("1280x800x24")); }
  static void TearDownTestSuite() { Desktop.Stop(); }

  static std::optional<QString> Tool(const QStringList &args)
  {
    return DisplayTool(Desktop.Display, QStringLiteral("xdotool"), args);
  }
  // One numbered command on the program's bus object; its answer.
  static int Command(int command, int argument = 0)
  {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), Desktop.Bus->Address());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--print-reply=literal"),
             QStringLiteral("--dest=org.tavrin.Tavrin7"), QStringLiteral("/org/tavrin/Tavrin7"),
             QStringLiteral("org.tavrin.Tavrin7.Messages.Command"), QStringLiteral("int32:%1").arg(command),
             QStringLiteral("int32:%1").arg(argument)});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
      return -100;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().section(QLatin1Char(' '), -1).toInt();
  }
  // The program started on the display; its main window once it listens on the bus (empty when it did not).
  static QString StartProgram(TProgramRun &run)
  {
    run.Start();
    const QString window = MainWindowOf(Desktop.Display, run);
    return !window.isEmpty() && run.WaitForJournal(QStringLiteral("Notifications enabled")) ? window : QString();
  }
  // The user's choice: alerts also while the program is the active one.
  static void AlertsAlsoWhileActive(TProgramRun &run)
  {
    WithUserSettings(run.Home(), [] {
      TRegistry reg(HKEY_CURRENT_USER);
      ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
      reg.WriteInteger(QStringLiteral("Desktop Alerts When Inactive"), 0);
    });
  }
  // Tones for the run, as PreparePlayerTones makes them, with a crossfade of one second (the shortest the
  // settings offer) instead of six: a track change then settles within a second instead of leaving the test waiting
  // out the fade in real time, and the player still crossfades.
  static void PrepareTones(TProgramRun &run, const QStringList &files, int from, int step, int seconds,
                           bool queued = true)
  {
    ASSERT_NO_FATAL_FAILURE(PreparePlayerTones(run, files, from, step, seconds, queued));
    WithUserSettings(run.Home(), [] {
      TRegistry reg(HKEY_CURRENT_USER);
      ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
      reg.WriteInteger(QStringLiteral("BASS Crossfade Interval"), 1);
    });
  }
  static QString MusicFolder(TProgramRun &run)
  {
    const QString music = run.Home() + QStringLiteral("/music");
    QDir().mkpath(music);
    return music;
  }
  // A tool run on the program's bus; its output, or nothing when it failed.
  static std::optional<QString> OnBus(const QString &program, const QStringList &args)
  {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), Desktop.Bus->Address());
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
      return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }
  static std::optional<QString> Playerctl(const QStringList &args)
  {
    return OnBus(QStringLiteral("playerctl"), QStringList{QStringLiteral("-p"), QStringLiteral("tavrin")} + args);
  }
  // The panel in a picture of the program's window taken now; empty when none could be taken.
  static QRect PanelOf(TProgramRun &run, const QString &window)
  {
    const QString shot = run.Home() + QStringLiteral("/panel.png");
    QFile::remove(shot);
    if (!DisplayTool(Desktop.Display, QStringLiteral("import"),
                     {QStringLiteral("-display"), Desktop.Display, QStringLiteral("-window"), window, shot}))
      return {};
    return PlayerPanelIn(QImage(shot));
  }

  static TDesktopOnDisplay Desktop;
};
TDesktopOnDisplay PlayerPanelOnDisplayTest::Desktop;

TEST_F(PlayerPanelOnDisplayTest, PlayPauseNextSeekAndVolumeFromThePanel)
{
  if (Desktop.Display.isEmpty() || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or import";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = MusicFolder(*run);
  const QString tracks[] = {music + QStringLiteral("/01 First.flac"), music + QStringLiteral("/02 Second.flac")};
  ASSERT_NO_FATAL_FAILURE(PrepareTones(*run, {tracks[0], tracks[1]}, 330, 110, 40));

  const QString window = StartProgram(*run);
  ASSERT_FALSE(window.isEmpty()) << qPrintable(run->JournalText());
  ASSERT_EQ(Command(117), 2) << "the queue of two tracks";
  const QString shot = run->Home() + QStringLiteral("/panel.png");
  auto take = [&] {
    QFile::remove(shot);
    return DisplayTool(Desktop.Display, QStringLiteral("import"),
                       {QStringLiteral("-display"), Desktop.Display, QStringLiteral("-window"), window, shot})
               .has_value() &&
           QFile::exists(shot);
  };
  ASSERT_TRUE(take());
  const QRect panel = PlayerPanelIn(QImage(shot));
  ASSERT_TRUE(panel.isValid() && panel.height() >= 60) << panel.x() << "," << panel.y() << " " << panel.height();
  // The buttons from the left: Previous (36), Play (48), Stop (36), Next (36), four pixels apart.
  const int y = panel.top() + panel.height() / 2;
  const int playX = panel.left() + 4 + 36 + 4 + 24;
  const int nextX = panel.left() + 4 + 36 + 4 + 48 + 4 + 36 + 4 + 18;
  auto click = [&](int x) {
    return Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                 QString::number(y), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
  };
  ASSERT_TRUE(Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}).has_value());

  // Play: the first track plays.
  ASSERT_TRUE(click(playX));
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(115) == 1; }, 15000))
      << qPrintable(run->JournalText()) << " panel at " << panel.x() << "," << panel.y() << " " << panel.width() << "x" << panel.height();
  EXPECT_EQ(Command(121), 0);
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(122) >= 1; }, 15000));

  // Space on the focused Play button pauses; the position holds.
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("space")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(116) == 1; }, 10000));
  const int held = Command(122);
  QTest::qWait(1500);
  EXPECT_EQ(Command(122), held);

  // Next plays the second track.
  ASSERT_TRUE(click(nextX));
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(121) == 1 && Command(115) == 1; }, 15000));

  // Tab from Next reaches the position slider: Home, then five steps of two seconds.
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("Tab")}).has_value());
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("Home")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(122) <= 1; }, 10000));
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("Right")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(122) >= 10; }, 10000)) << Command(122);
  EXPECT_LE(Command(122), 14);

  // Two more Tabs reach the volume slider: Home silences, End gives full volume.
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Tab")}).has_value());
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("Home")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(109) == 0; }, 10000)) << Command(109);
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("End")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(109) == 100; }, 10000)) << Command(109);

  // The window as the user sees it now, kept where a developer asks.
  ASSERT_TRUE(take());
  if (const QByteArray keep = qgetenv("TAVRIN_PLAYER_PANEL_SCREENSHOT"); !keep.isEmpty()) {
    QFile::remove(QString::fromLocal8Bit(keep));
    QFile::copy(shot, QString::fromLocal8Bit(keep));
  }
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

// The panel plays a FLAC track and an MP3 one (null output); then playerctl, as a desktop's controls do over
// MPRIS, reads the status and the metadata, pauses (the property change seen on the bus), skips, seeks and sets
// the volume.
TEST_F(PlayerPanelOnDisplayTest, PlayerctlControlsWhatThePanelPlays)
{
  if (Desktop.Display.isEmpty() || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or import";
  if (!HaveProgram(QStringLiteral("playerctl")) || !HaveProgram(QStringLiteral("dbus-monitor")))
    GTEST_SKIP() << "no playerctl or dbus-monitor";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = MusicFolder(*run);
  const QString tracks[] = {music + QStringLiteral("/01 First.flac"), music + QStringLiteral("/02 Second.mp3")};
  ASSERT_NO_FATAL_FAILURE(PrepareTones(*run, {tracks[0], tracks[1]}, 440, 220, 30));
  const QString window = StartProgram(*run);
  ASSERT_FALSE(window.isEmpty()) << qPrintable(run->JournalText());
  ASSERT_EQ(Command(117), 2);

  const QString shot = run->Home() + QStringLiteral("/panel.png");
  QFile::remove(shot);
  ASSERT_TRUE(DisplayTool(Desktop.Display, QStringLiteral("import"),
                          {QStringLiteral("-display"), Desktop.Display, QStringLiteral("-window"), window, shot})
                  .has_value());
  const QRect panel = PlayerPanelIn(QImage(shot));
  ASSERT_TRUE(panel.isValid() && panel.height() >= 60);
  const int y = panel.top() + panel.height() / 2;
  auto click = [&](int x) {
    return Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                 QString::number(y), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
  };
  ASSERT_TRUE(Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}).has_value());
  ASSERT_TRUE(click(panel.left() + 4 + 36 + 4 + 24));
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(115) == 1; }, 15000)) << run->StdErr().constData();
  // Volume 50 % is 128 of 255.
  Command(108, 50);
  ASSERT_EQ(Command(109), 50);

  // Space pauses (the position holds); the panel's Next plays the second track, an MP3.
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("space")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(116) == 1; }, 10000));
  const int held = Command(122);
  QTest::qWait(1200);
  EXPECT_EQ(Command(122), held);
  ASSERT_TRUE(click(panel.left() + 4 + 36 + 4 + 48 + 4 + 36 + 4 + 18));
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(121) == 1 && Command(115) == 1; }, 15000));

  // playerctl, as a desktop's controls: status and metadata, then pause with the change seen on the bus.
  ASSERT_TRUE(QTest::qWaitFor([] { return Playerctl({QStringLiteral("status")}) == QStringLiteral("Playing"); },
                              10000));
  ASSERT_TRUE(QTest::qWaitFor(
      [] { return Playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:title")}) == QStringLiteral("Tone 2"); },
      10000))
      << Playerctl({QStringLiteral("metadata")}).value_or(QStringLiteral("(failed)")).toStdString();
  QProcess monitor;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), Desktop.Bus->Address());
  monitor.setProcessEnvironment(env);
  monitor.start(QStringLiteral("dbus-monitor"),
                {QStringLiteral("--session"),
                 QStringLiteral("type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                                "path='/org/mpris/MediaPlayer2'")});
  ASSERT_TRUE(monitor.waitForStarted());
  // The monitor is listening once the bus has told it its name.
  QByteArray seen;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (seen += monitor.readAllStandardOutput()).contains("NameAcquired"); }, 5000));
  seen.clear();
  ASSERT_TRUE(Playerctl({QStringLiteral("play-pause")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(116) == 1; }, 10000));
  EXPECT_EQ(Playerctl({QStringLiteral("status")}), QStringLiteral("Paused"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        seen += monitor.readAllStandardOutput();
        return seen.contains("PlaybackStatus") && seen.contains("Paused");
      },
      10000))
      << seen.constData();
  monitor.kill();
  monitor.waitForFinished();
  // Play-pause again plays (a press within 250 ms of the last one counts as the key's repeat: the user's pace,
  // not a wait for anything); previous and next move through the queue.
  QTest::qWait(300);
  ASSERT_TRUE(Playerctl({QStringLiteral("play-pause")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(115) == 1; }, 10000));
  QTest::qWait(300);
  ASSERT_TRUE(Playerctl({QStringLiteral("previous")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(121) == 0 && Command(115) == 1; }, 15000));
  QTest::qWait(300);
  ASSERT_TRUE(Playerctl({QStringLiteral("next")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(121) == 1 && Command(115) == 1; }, 15000));
  // Position and volume.
  ASSERT_TRUE(Playerctl({QStringLiteral("position"), QStringLiteral("12")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(122) >= 12 && Command(122) <= 14; }, 10000)) << Command(122);
  const double position = Playerctl({QStringLiteral("position")}).value_or(QString()).toDouble();
  EXPECT_GE(position, 12.0);
  EXPECT_LE(position, 16.0);
  ASSERT_TRUE(Playerctl({QStringLiteral("volume"), QStringLiteral("0.25")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(109) == 25; }, 10000)) << Command(109);
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

// The panel's menus and player mode as a user reaches them: the pop-up menu's Edit submenu, the subtrack list of
// a mix (a click on its title), a double-click that makes the window a strip of the panel, and the strip's menu
// that brings the window back. The pictures are kept where TAVRIN_SCREENSHOT_TO says.
TEST_F(PlayerPanelOnDisplayTest, PanelMenusSubtracksAndPlayerMode)
{
  if (Desktop.Display.isEmpty() || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or import";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = MusicFolder(*run);
  const QString tracks[] = {music + QStringLiteral("/01 Mix.mp3"), music + QStringLiteral("/02 Second.flac")};
  ASSERT_NO_FATAL_FAILURE(PrepareTones(*run, {tracks[0], tracks[1]}, 440, 220, 60));
  // The mix's subtracks in its tag, as ffmpeg writes a tag it has no name for.
  const QString mixed = music + QStringLiteral("/mix-tagged.mp3");
  ASSERT_EQ(RunTool("ffmpeg",
                    {"-v", "error", "-y", "-i", tracks[0], "-c", "copy", "-id3v2_version", "3", "-metadata",
                     QStringLiteral("#Tavrin2 MixTag=<Tracks><Track><Artist>Ann</Artist><Title>Opening</Title>"
                                    "<SongLength>20</SongLength><Rating>204</Rating></Track><Track><Artist>Bo</Artist>"
                                    "<Title>Middle &amp; More</Title><SongLength>25</SongLength><Rating>153</Rating>"
                                    "</Track><Track><Artist>Cy</Artist><Title>Closing</Title><SongLength>15</SongLength>"
                                    "<Rating>102</Rating></Track></Tracks>"),
                     mixed}),
            QString());
  ASSERT_TRUE(QFile::remove(tracks[0]) && QFile::rename(mixed, tracks[0]));
  const QString window = StartProgram(*run);
  ASSERT_FALSE(window.isEmpty()) << qPrintable(run->JournalText());
  const QString shot = run->Home() + QStringLiteral("/panel.png");
  QFile::remove(shot);
  ASSERT_TRUE(DisplayTool(Desktop.Display, QStringLiteral("import"),
                          {QStringLiteral("-display"), Desktop.Display, QStringLiteral("-window"), window, shot})
                  .has_value());
  const QRect panel = PlayerPanelIn(QImage(shot));
  ASSERT_TRUE(panel.isValid() && panel.height() >= 60);
  const int y = panel.top() + panel.height() / 2;
  auto at = [&](int x, int yy, const QStringList &what) {
    return Tool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                            QString::number(yy)} +
                what)
        .has_value();
  };
  ASSERT_TRUE(Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}).has_value());
  ASSERT_TRUE(at(panel.left() + 4 + 36 + 4 + 24, y, {QStringLiteral("click"), QStringLiteral("1")}));
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(115) == 1 && Command(122) >= 1; }, 15000));
  const QString keep = QString::fromLocal8Bit(qgetenv("TAVRIN_SCREENSHOT_TO"));
  auto picture = [&](const QString &name) {
    if (keep.isEmpty())
      return;
    const QString path = QDir(QFileInfo(keep).absolutePath()).filePath(name);
    DisplayTool(Desktop.Display, QStringLiteral("import"),
                {QStringLiteral("-display"), Desktop.Display, QStringLiteral("-window"), QStringLiteral("root"), path});
  };
  const QSet<QString> mainOnly{window};
  auto popupOpen = [&] { return VisibleWindows(Desktop.Display, *run).size() > mainOnly.size(); };

  // The title of a mix opens its subtrack list.
  const int titleX = panel.left() + 4 + 36 + 4 + 48 + 4 + 36 + 4 + 36 + 4 + 48 + 4 + 40;
  ASSERT_TRUE(at(titleX, panel.top() + 12, {QStringLiteral("click"), QStringLiteral("1")}));
  ASSERT_TRUE(QTest::qWaitFor(popupOpen, 10000)) << "no subtrack list";
  picture(QStringLiteral("player-panel-subtracks.png"));
  // Its third entry goes to the third subtrack's start (45 s), a second in.
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                    QStringLiteral("Return")})
                  .has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(122) >= 46 && Command(122) <= 48; }, 10000)) << Command(122);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popupOpen(); }, 5000));

  // The pop-up menu, its Edit submenu open.
  ASSERT_TRUE(at(titleX, y, {QStringLiteral("click"), QStringLiteral("3")}));
  ASSERT_TRUE(QTest::qWaitFor(popupOpen, 10000)) << "no pop-up menu";
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Right")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Desktop.Display, *run).size() >= 3; }, 10000));
  picture(QStringLiteral("player-panel-menu.png"));
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popupOpen(); }, 5000));

  // A double-click on the info line (past its genre word): player mode, the window a borderless strip 68
  // pixels high.
  const QRect normal = WindowGeometry(Desktop.Display, window);
  const int infoX = panel.left() + 500, infoY = 30;
  ASSERT_TRUE(at(infoX, panel.top() + infoY,
                 {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return WindowGeometry(Desktop.Display, window).height() <= 80; }, 10000))
      << WindowGeometry(Desktop.Display, window).height();
  picture(QStringLiteral("player-mode.png"));
  // In player mode a press moves the strip; its pop-up menu's "Standard Mode" (above "Always on Top", shown in
  // this mode only) brings the window back as it was.
  ASSERT_TRUE(at(infoX, infoY, {QStringLiteral("click"), QStringLiteral("3")}));
  ASSERT_TRUE(QTest::qWaitFor(popupOpen, 10000)) << "no pop-up menu in player mode";
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")})
                  .has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return WindowGeometry(Desktop.Display, window).height() >= normal.height() - 40; },
                              10000))
      << WindowGeometry(Desktop.Display, window).height();
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

// The equalizer as a user reaches it: the pointer rests on the panel's equalizer button, its fly-out opens,
// "Configure Equalizer..." opens the window a second later; On, a preset from the right-click menu, Esc. The
// bands are kept for the next start.
TEST_F(PlayerPanelOnDisplayTest, EqualizerFromItsFlyOut)
{
  if (Desktop.Display.isEmpty() || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or import";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString window = StartProgram(*run);
  ASSERT_FALSE(window.isEmpty()) << qPrintable(run->JournalText());
  const QString shot = run->Home() + QStringLiteral("/panel.png");
  ASSERT_TRUE(DisplayTool(Desktop.Display, QStringLiteral("import"),
                          {QStringLiteral("-display"), Desktop.Display, QStringLiteral("-window"), window, shot})
                  .has_value());
  const QImage picture(shot);
  const QRect panel = PlayerPanelIn(picture);
  ASSERT_TRUE(panel.isValid() && panel.height() >= 60);
  // The toggles under the volume: auto-enqueue, repeat, crossfade, Last.fm, equalizer, 18 pixels and 2 apart,
  // from the left of the right-hand column, which the mute button starts.
  const int rowY = panel.top() + 37;
  int column = -1;
  for (int x = picture.width() - 1; x > picture.width() / 2; --x)
    if (picture.pixel(x, panel.top() + 14) != qRgb(214, 234, 240))
      column = x; // the leftmost drawn pixel of the volume row, right of the middle
  ASSERT_GT(column, 0);
  const int eqX = column + 4 * 20 + 9;
  ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(eqX - 30),
                    QString::number(rowY)})
                  .has_value());
  ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(eqX),
                    QString::number(rowY)})
                  .has_value());
  // The fly-out, 222 x 111 (the button's tool tip may open too).
  QRect flyOutBox;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const QString &w : VisibleWindows(Desktop.Display, *run))
          if (w != window && WindowGeometry(Desktop.Display, w).size() == QSize(222, 111))
            flyOutBox = WindowGeometry(Desktop.Display, w);
        return flyOutBox.isValid();
      },
      10000))
      << "no fly-out over the equalizer button at " << eqX;
  // Its third row: the configure button.
  ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QString::number(flyOutBox.left() + 60),
                    QString::number(flyOutBox.top() + 8 + 4 + 2 * 22 + 11), QStringLiteral("click"),
                    QStringLiteral("1")})
                  .has_value());
  QString equalizer;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QString found = Tool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                    QStringLiteral("^Equalizer$")})
                                  .value_or(QString())
                                  .trimmed();
        equalizer = found.section(QLatin1Char('\n'), 0, 0);
        return !equalizer.isEmpty();
      },
      10000))
      << "no equalizer window";
  const QRect box = WindowGeometry(Desktop.Display, equalizer);
  // On (the first of the four buttons at the top right), then the right-click menu's "Rock".
  ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QString::number(box.right() - 12 - 4 * 28 + 12),
                    QString::number(box.top() + 18), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QString::number(box.left() + 40), QString::number(box.top() + 30),
                    QStringLiteral("click"), QStringLiteral("3")})
                  .has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Desktop.Display, *run).size() >= 3; }, 10000));
  // Rock is the ninth preset.
  QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
  for (int i = 0; i < 9; ++i)
    keys << QStringLiteral("Down");
  keys << QStringLiteral("Return");
  ASSERT_TRUE(Tool(keys).has_value());
  QTest::qWait(500);
  const QString keep = QString::fromLocal8Bit(qgetenv("TAVRIN_SCREENSHOT_TO"));
  if (!keep.isEmpty())
    DisplayTool(Desktop.Display, QStringLiteral("import"),
                {QStringLiteral("-display"), Desktop.Display, QStringLiteral("-window"), equalizer,
                 QDir(QFileInfo(keep).absolutePath()).filePath(QStringLiteral("equalizer.png"))});
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("Escape")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return Tool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                     QStringLiteral("^Equalizer$")})
            .value_or(QString())
            .trimmed()
            .isEmpty();
      },
      10000));
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
  // Rock's bytes 19 24 41 45 38 25 17 14 14 14: stored as -7 -4 4 6 3 -4 -8 -9 -9 -9, the preamp in the middle.
  QByteArray stored;
  QString settings;
  bool on = false;
  WithUserSettings(run->Home(), [&] {
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Corvalenti Software\\Tavrin 7\\EQ")))
      stored = reg.ReadBinaryData(QStringLiteral("EQData"));
    if (reg.OpenKeyReadOnly(TRegTavrin::KeyPath(QStringLiteral("Preferences")))) {
      settings = reg.ReadString(QStringLiteral("EqualizerSettings"));
      on = reg.ReadInteger(QStringLiteral("Equalizer")) != 0;
    }
  });
  ASSERT_EQ(stored.size(), 44);
  const int expected[11] = {-7, -4, 4, 6, 3, -4, -8, -9, -9, -9, 0};
  for (int i = 0; i < 11; ++i)
    EXPECT_EQ(qFromLittleEndian<qint32>(stored.constData() + 4 * i), expected[i]) << i;
  EXPECT_EQ(settings, QStringLiteral("8\r\n11\r\n19\r\n21\r\n18\r\n11\r\n7\r\n6\r\n6\r\n6\r\n15"));
  EXPECT_TRUE(on);
}

// The Last.fm fly-out with the user's Last.fm name and password set: resting on the button opens it above the
// button, 192 x 161; its first row switches Last.fm off, which the settings keep.
TEST_F(PlayerPanelOnDisplayTest, LastFmFlyOutSwitchesLastFmOff)
{
  if (Desktop.Display.isEmpty() || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or import";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  WithUserSettings(run->Home(), [] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    // Left in clear as an earlier version did; the program reads and seals it.
    reg.WriteString(QStringLiteral("LastFMUsername"), QStringLiteral("listener"));
    reg.WriteString(QStringLiteral("LastFMPassword"), QStringLiteral("secret"));
    reg.WriteInteger(QStringLiteral("UseLastFM"), 1);
  });
  const QString window = StartProgram(*run);
  ASSERT_FALSE(window.isEmpty()) << qPrintable(run->JournalText());
  const QString shot = run->Home() + QStringLiteral("/panel.png");
  ASSERT_TRUE(DisplayTool(Desktop.Display, QStringLiteral("import"),
                          {QStringLiteral("-display"), Desktop.Display, QStringLiteral("-window"), window, shot})
                  .has_value());
  const QImage picture(shot);
  const QRect panel = PlayerPanelIn(picture);
  ASSERT_TRUE(panel.isValid() && panel.height() >= 60);
  const int rowY = panel.top() + 37;
  int column = -1;
  for (int x = picture.width() - 1; x > picture.width() / 2; --x)
    if (picture.pixel(x, panel.top() + 14) != qRgb(214, 234, 240))
      column = x;
  ASSERT_GT(column, 0);
  const int lastFmX = column + 3 * 20 + 9;
  ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(lastFmX - 30),
                    QString::number(rowY)})
                  .has_value());
  ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(lastFmX),
                    QString::number(rowY)})
                  .has_value());
  QRect flyOutBox;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const QString &w : VisibleWindows(Desktop.Display, *run))
          if (w != window && WindowGeometry(Desktop.Display, w).size() == QSize(192, 161))
            flyOutBox = WindowGeometry(Desktop.Display, w);
        return flyOutBox.isValid();
      },
      10000))
      << "no fly-out over the Last.fm button at " << lastFmX;
  const QRect main = WindowGeometry(Desktop.Display, window);
  EXPECT_LT(flyOutBox.bottom(), main.top() + rowY);
  const QString keep = QString::fromLocal8Bit(qgetenv("TAVRIN_SCREENSHOT_TO"));
  if (!keep.isEmpty()) {
    // The fly-out over its corner of the panel.
    const QRect area = flyOutBox.united(QRect(main.left() + panel.left() + panel.width() / 2, main.top() + panel.top(),
                                              panel.width() / 2, panel.height()))
                           .adjusted(-8, -8, 8, 8)
                           .intersected(QRect(0, 0, 1280, 800));
    DisplayTool(Desktop.Display, QStringLiteral("import"),
                {QStringLiteral("-display"), Desktop.Display, QStringLiteral("-window"), QStringLiteral("root"),
                 QStringLiteral("-crop"),
                 QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.left()).arg(area.top()),
                 QDir(QFileInfo(keep).absolutePath()).filePath(QStringLiteral("lastfm-flyout.png"))});
  }
  // "Use Last.fm", the first row.
  ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QString::number(flyOutBox.left() + 60),
                    QString::number(flyOutBox.top() + 8 + 4 + 11), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  // The pointer leaves: the fly-out closes.
  ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QString::number(40), QString::number(40)}).has_value());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        for (const QString &w : VisibleWindows(Desktop.Display, *run))
          if (WindowGeometry(Desktop.Display, w) == flyOutBox)
            return false;
        return true;
      },
      10000));
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
  // The switch's change is in the settings the program saved.
  bool stillOn = true;
  WithUserSettings(run->Home(), [&] {
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly(TRegTavrin::KeyPath(QStringLiteral("Preferences"))))
      stillOn = reg.ReadInteger(QStringLiteral("UseLastFM")) != 0;
  });
  EXPECT_FALSE(stillOn);
}

// The now-playing alert when a track starts: a 353 x 107 window that comes to rest in the bottom-right corner of
// the work area, and goes when clicked.
TEST_F(PlayerPanelOnDisplayTest, NowPlayingAlertAtTheCornerGoesWhenClicked)
{
  if (Desktop.Display.isEmpty() || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or import";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = MusicFolder(*run);
  ASSERT_NO_FATAL_FAILURE(PrepareTones(*run, {music + QStringLiteral("/01 First.flac")}, 330, 110, 40));
  AlertsAlsoWhileActive(*run);
  const QString window = StartProgram(*run);
  ASSERT_FALSE(window.isEmpty()) << qPrintable(run->JournalText());
  const QRect panel = PanelOf(*run, window);
  ASSERT_TRUE(panel.isValid() && panel.height() >= 60);
  ASSERT_TRUE(Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}).has_value());
  ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                    QString::number(panel.left() + 4 + 36 + 4 + 24), QString::number(panel.top() + panel.height() / 2),
                    QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(115) == 1; }, 15000));
  // The alert settles at the corner of the screen (the whole screen is the work area here).
  QString alert;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const QString &w : VisibleWindows(Desktop.Display, *run))
          if (WindowGeometry(Desktop.Display, w) == QRect(1280 - 353, 800 - 107, 353, 107))
            alert = w;
        return !alert.isEmpty();
      },
      10000))
      << "no alert at the corner";
  const QString keep = QString::fromLocal8Bit(qgetenv("TAVRIN_SCREENSHOT_TO"));
  if (!keep.isEmpty())
    DisplayTool(Desktop.Display, QStringLiteral("import"),
                {QStringLiteral("-display"), Desktop.Display, QStringLiteral("-window"), alert,
                 QDir(QFileInfo(keep).absolutePath()).filePath(QStringLiteral("desktop-alert.png"))});
  ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QString::number(1280 - 200), QString::number(800 - 50),
                    QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !VisibleWindows(Desktop.Display, *run).contains(alert); }, 5000));
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

// A desktop's controls and its notification server, as a session with both has them: playerctl's play-pause
// starts a stopped program's queue at its first entry, and each track change reaches the notification server on
// the session bus (a small fake of it here) instead of a window; tag values go into the body as text, the
// server's markup characters escaped; the next track's notification replaces the first.
TEST_F(PlayerPanelOnDisplayTest, PlayerctlStartsTheQueueAndTrackChangesReachTheNotificationServer)
{
  if (Desktop.Display.isEmpty() || !HaveProgram(QStringLiteral("playerctl")))
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or playerctl";
  QDBusConnection bus = QDBusConnection::connectToBus(Desktop.Bus->Address(), QStringLiteral("fake-notifications"));
  ASSERT_TRUE(bus.isConnected());
  TFakeNotificationServer server;
  ASSERT_TRUE(server.Register(bus));
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = MusicFolder(*run);
  const QStringList tracks{music + QStringLiteral("/01 First.flac"), music + QStringLiteral("/02 Second.flac")};
  ASSERT_NO_FATAL_FAILURE(PrepareTones(*run, tracks, 330, 110, 40));
  for (const QString &track : tracks)
    ASSERT_EQ(RunTool("metaflac", {"--remove-tag=ALBUM", "--set-tag=ALBUM=Rock & Roll <b>Live</b>", track}), QString());
  AlertsAlsoWhileActive(*run);
  const QString window = StartProgram(*run);
  ASSERT_FALSE(window.isEmpty()) << qPrintable(run->JournalText());
  ASSERT_EQ(Command(115), 0) << "stopped at the start";

  ASSERT_TRUE(Playerctl({QStringLiteral("play-pause")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(115) == 1; }, 15000)) << "play-pause started nothing";
  EXPECT_EQ(Command(121), 0) << "the queue's first entry";
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Calls.size() == 1; }, 15000)) << "no notification";
  EXPECT_EQ(server.Calls[0].Summary, QStringLiteral("Generated - Tone 1"));
  EXPECT_TRUE(server.Calls[0].Body.startsWith(QStringLiteral("Rock &amp; Roll &lt;b&gt;Live&lt;/b&gt;\n")))
      << server.Calls[0].Body.toStdString();
  for (const QString &w : VisibleWindows(Desktop.Display, *run))
    EXPECT_EQ(w, window) << "an alert window besides the notification";

  QTest::qWait(300); // past the key's repeat time
  ASSERT_TRUE(Playerctl({QStringLiteral("next")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Calls.size() == 2; }, 20000)) << "no notification for the next track";
  EXPECT_EQ(server.Calls[1].Summary, QStringLiteral("Generated - Tone 2"));
  EXPECT_EQ(server.Calls[1].Replaces, 41u) << "the next track's notification replaces the first";
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
  server.Unregister(bus);
  QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
}

// From a fresh start to sound, as a newcomer goes: the user adds a folder of a FLAC and an MP3 track ("Add Files
// To Library", its custom folder), shows the whole collection and double-clicks the first track (the whole list
// goes to the queue, as the user chose in the settings); the private
// PulseAudio server's sink receives ffmpeg's decode of it times the volume, sample for sample once aligned. The
// track list's Space pauses (the position holds), the panel's Next plays the second track, and playerctl pauses
// and skips back.
TEST_F(PlayerPanelOnDisplayTest, WhatPlaysArrivesAtTheSoundServerSampleForSample)
{
  const QByteArray server = qgetenv("TAVRIN_TEST_PULSE_SERVER");
  const QString sink = QString::fromLocal8Bit(qgetenv("TAVRIN_TEST_PULSE_SINK"));
  if (Desktop.Display.isEmpty() || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or import";
  if (server.isEmpty() || sink.isEmpty())
    GTEST_SKIP() << "no private PulseAudio server (scripts/pulseaudio-test-server.sh did not start one)";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = MusicFolder(*run);
  const QString tracks[] = {music + QStringLiteral("/01 First.flac"), music + QStringLiteral("/02 Second.mp3")};
  ASSERT_NO_FATAL_FAILURE(PrepareTones(*run, {tracks[0], tracks[1]}, 440, 220, 30, false));
  // The default device: the sound server.
  WithUserSettings(run->Home(), [] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    reg.WriteInteger(QStringLiteral("BASS Sound Device"), -1);
    // The user's choice in the settings: a double click hands the whole list to the queue.
    reg.WriteInteger(QStringLiteral("Transfer All Files"), 1);
  });
  run->Environment().insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(server));
  run->Process().setProcessEnvironment(run->Environment());
  const QString window = StartProgram(*run);
  ASSERT_FALSE(window.isEmpty()) << qPrintable(run->JournalText());
  const qint64 before = QFileInfo(sink).size();
  ASSERT_TRUE(Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}).has_value());
  // Volume 50 % is 128 of 255.
  Command(108, 50);
  ASSERT_EQ(Command(109), 50);
  // "Add Files To Library" (Ctrl+Insert), the folder typed as its custom folder, OK.
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("ctrl+Insert")}).has_value());
  QString dialog;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        dialog = Tool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                       QStringLiteral("^Add Files To Library$")})
                     .value_or(QString())
                     .trimmed()
                     .section(QLatin1Char('\n'), 0, 0);
        return !dialog.isEmpty();
      },
      15000))
      << "no Add Files dialog";
  // The custom folder's line, 61 pixels above the dialog's bottom.
  const QRect box = WindowGeometry(Desktop.Display, dialog);
  ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), dialog, QString::number(box.width() / 2 + 80),
                    QString::number(box.height() - 61), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(Tool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), music}).has_value());
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("Return")}).has_value());
  // The whole collection in the track list, then a double click on its first row, until the track plays (the
  // folder is added in the background).
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("95"),
              QStringLiteral("153"), QStringLiteral("click"), QStringLiteral("1")});
        Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("340"),
              QStringLiteral("170"), QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
              QStringLiteral("1")});
        return QTest::qWaitFor([] { return Command(115) == 1; }, 2000);
      },
      40000))
      << qPrintable(run->JournalText());
  EXPECT_EQ(Command(121), 0) << "the first track";
  EXPECT_EQ(Command(117), 2) << "the whole list in the queue";
  // Two seconds from the fifth on are compared.
  std::vector<float> decoded = WithoutSilence(FfmpegDecode(tracks[0]));
  std::vector<float> expected(decoded.begin() + 5 * 44100 * 2, decoded.begin() + 7 * 44100 * 2);
  const float gain = float(128 * 10000 / 255) / 10000.0f;
  for (float &v : expected)
    v *= gain;
  std::vector<float> heard;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        QFile f(sink);
        if (!f.open(QIODevice::ReadOnly))
          return false;
        f.seek(before);
        const QByteArray data = f.readAll();
        const auto *samples = reinterpret_cast<const float *>(data.constData());
        heard = WithoutSilence(std::vector<float>(samples, samples + data.size() / 4));
        return std::search(heard.begin(), heard.end(), expected.begin(), expected.end()) != heard.end();
      },
      30000))
      << "heard " << heard.size() << " samples";

  // Space on the track list, which the double click left with the keyboard, pauses; the position holds. Then the
  // panel's Next plays the second track.
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("space")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(116) == 1; }, 10000));
  const int held = Command(122);
  QTest::qWait(1500);
  EXPECT_EQ(Command(122), held);
  const QRect panel = PanelOf(*run, window);
  ASSERT_TRUE(panel.isValid() && panel.height() >= 60);
  ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                    QString::number(panel.left() + 4 + 36 + 4 + 48 + 4 + 36 + 4 + 18),
                    QString::number(panel.top() + panel.height() / 2), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(121) == 1 && Command(115) == 1; }, 15000));
  // playerctl, as a desktop's controls: pause, then back to the first track.
  if (HaveProgram(QStringLiteral("playerctl"))) {
    // A pause during the crossfade that Next starts is let pass by the player, as the Play/Pause key is: asked
    // again until the fade is over.
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
          Playerctl({QStringLiteral("pause")});
          return QTest::qWaitFor([] { return Command(116) == 1; }, 1000);
        },
        30000))
        << "playerctl pause";
    Playerctl({QStringLiteral("previous")});
    EXPECT_TRUE(QTest::qWaitFor([] { return Command(121) == 0; }, 10000)) << "playerctl previous";
  }
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
