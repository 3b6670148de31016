// The player panel as a user works it, in the program on a virtual X display with the null sound output: two
// tracks made by ffmpeg wait in the queue; a click on Play plays the first, Space pauses it, a click on Next plays
// the second, the keyboard seeks and sets the volume. The program's answers on the bus say what it does.
#include "app/ProgramRun.h"

#include "common/AudioFixtures.h"
#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtCore/qtestsupport_core.h>

#include <signal.h>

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
  // The panel's place in a picture of the window: the rows and columns of its own colour.
  static QRect PanelIn(const QImage &shot)
  {
    const QRgb panel = qRgb(214, 234, 240);
    int top = -1, bottom = -1, left = -1;
    const int x = shot.width() / 2;
    for (int y = shot.height() - 1; y >= 0; --y)
      if (shot.pixel(x, y) == panel) {
        if (bottom < 0)
          bottom = y;
        top = y;
      } else if (bottom >= 0 && bottom - y > 70) {
        break;
      }
    if (top < 0)
      return {};
    for (int cx = 0; cx < shot.width(); ++cx)
      if (shot.pixel(cx, top + 1) == panel) {
        left = cx;
        break;
      }
    return QRect(QPoint(left, top), QPoint(x, bottom));
  }

  static TDesktopOnDisplay Desktop;
};
TDesktopOnDisplay PlayerPanelOnDisplayTest::Desktop;

TEST_F(PlayerPanelOnDisplayTest, PlayPauseNextSeekAndVolumeFromThePanel)
{
  if (Desktop.Display.isEmpty() || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or import";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = run->Home() + QStringLiteral("/music");
  QDir().mkpath(music);
  const QString tracks[] = {music + QStringLiteral("/01 First.flac"), music + QStringLiteral("/02 Second.flac")};
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                 QStringLiteral("sine=frequency=%1:duration=40").arg(330 + 110 * i), "-ac", "2",
                                 "-c:a", "flac", "-metadata", "artist=Generated", "-metadata",
                                 QStringLiteral("title=Tone %1").arg(i + 1), "-metadata", "album=Test Tones",
                                 "-metadata", "genre=Ambient", tracks[i]}),
              QString());
  const QString queueFile = run->Home() + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/recent.xml");
  QDir().mkpath(QFileInfo(queueFile).absolutePath());
  QByteArray xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"Tavrin Playlist\">\r\n"
                   "<header>  <field name=\"name\" content=\"Recent Playlist\"/>  <field name=\"comment\" content=\"\"/>"
                   "  <field name=\"picture\" content=\"\"/>  <field name=\"activeid\" content=\"0\"/></header>\r\n"
                   "<entries>\r\n";
  for (int i = 0; i < 2; ++i)
    xml += QStringLiteral("<entry file=\"%1\" artist=\"Generated\" title=\"Tone %2\" length=\"40\" dbid=\"-1\" "
                          "rating=\"0\" bpm=\"-1\" album=\"\" genre=\"\" relyear=\"0\" recyear=\"0\" popularity=\"0\" "
                          "mood=\"\" situation=\"\"/>\r\n")
               .arg(tracks[i].toHtmlEscaped())
               .arg(i + 1)
               .toUtf8();
  xml += "</entries></xmldata>\r\n";
  WriteAll(queueFile, xml);
  // The null output: nothing is heard, the clock runs as a sound card's would.
  WithUserSettings(run->Home(), [] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    reg.WriteInteger(QStringLiteral("BASS Sound Device"), 0);
  });

  run->Start();
  const QString window = MainWindowOf(Desktop.Display, *run);
  ASSERT_FALSE(window.isEmpty()) << qPrintable(run->JournalText());
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("Notifications enabled")));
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
  const QRect panel = PanelIn(QImage(shot));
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

} // namespace
} // namespace tavrin::test
