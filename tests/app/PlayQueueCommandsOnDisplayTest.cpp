// The play queue's pop-up menu, its column chooser and the tray icon's menu in the running program on a virtual X
// display, opened by the pointer and keys as a user would. The tray needs a tray to live in: the small XEmbed tray
// "trayer" stands in for a desktop's panel.
#include "app/ProgramRun.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QtCore/qtestsupport_core.h>

#include <memory>

#include <signal.h>

namespace tavrin::test {
namespace {

class PlayQueueCommandsOnDisplayTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Desktop.Start(QStringLiteral("1280x800x24"), TWindowManager::None); }
  static void TearDownTestSuite() { Desktop.Stop(); }

  std::optional<QString> Xdo(const QStringList &args) { return DisplayTool(Desktop.Display, QStringLiteral("xdotool"), args); }
  // The whole display, taken again until two pictures in a row are the same.
  QByteArray Picture(const QString &path)
  {
    bool settled = false;
    QByteArray picture = SettledScreenPicture(Desktop.Display, path, &settled);
    EXPECT_TRUE(settled);
    return picture;
  }
  // Keeps a picture in the folder TAVRIN_SCREENSHOT_DIR names, when it names one.
  static void Keep(const QString &picture, const char *name)
  {
    const QString dir = qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
      return;
    QFile::remove(dir + QLatin1Char('/') + QLatin1String(name));
    QFile::copy(picture, dir + QLatin1Char('/') + QLatin1String(name));
  }
  // A fresh user whose last queue holds four tracks, rated 5, 3, 0 and 4 stars.
  std::unique_ptr<TProgramRun> RunWithQueue()
  {
    std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
    const QString music = run->Home() + QStringLiteral("/music");
    QDir().mkpath(music);
    QByteArray xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"Tavrin Playlist\">\r\n"
                     "<header>  <field name=\"name\" content=\"Recent Playlist\"/>  <field name=\"comment\" content=\"\"/>"
                     "  <field name=\"picture\" content=\"\"/>  <field name=\"activeid\" content=\"-1\"/></header>\r\n"
                     "<entries>\r\n";
    const struct { const char *Title, *Artist; int Rating; } rows[] = {
        {"First Light", "The Band", 255}, {"Second Wind", "The Band", 153}, {"Third Time", "Other Band", 0},
        {"Last Call", "Other Band", 204}};
    int i = 0;
    for (const auto &row : rows) {
      const QString file = music + QStringLiteral("/%1.mp3").arg(++i);
      WriteAll(file, "not audio");
      xml += QStringLiteral("<entry file=\"%1\" artist=\"%2\" title=\"%3\" length=\"%4\" dbid=\"-1\" rating=\"%5\" "
                            "bpm=\"-1\" album=\"Songs\" genre=\"Rock\" relyear=\"1999\" recyear=\"0\" popularity=\"0\" "
                            "mood=\"\" situation=\"\"/>\r\n")
                 .arg(file, QLatin1String(row.Artist), QLatin1String(row.Title))
                 .arg(140 + i * 61)
                 .arg(row.Rating)
                 .toUtf8();
    }
    xml += "</entries></xmldata>\r\n";
    const QString queue = run->Home() + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/recent.xml");
    QDir().mkpath(QFileInfo(queue).absolutePath());
    WriteAll(queue, xml);
    run->Environment().insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    run->Process().setProcessEnvironment(run->Environment());
    return run;
  }

  // The small XEmbed tray at the top right of the display, once it has mapped its window. A tray that ends before
  // it has (it can lose its start to a busy display) is started again; its output is shown when none maps.
  void StartTray(QProcess &tray)
  {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), Desktop.Display);
    tray.setProcessEnvironment(env);
    tray.setProcessChannelMode(QProcess::MergedChannels);
    const auto start = [&] {
      tray.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                                            QStringLiteral("right"), QStringLiteral("--widthtype"),
                                            QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("24")});
      return tray.waitForStarted();
    };
    ASSERT_TRUE(start());
    QByteArray output;
    int starts = 1;
    const bool mapped = QTest::qWaitFor(
        [&] {
          if (tray.state() == QProcess::NotRunning && starts < 3) {
            output += tray.readAll() + QByteArrayLiteral("[trayer ended: ") + QByteArray::number(tray.exitCode()) +
                      "]\n";
            ++starts;
            if (!start())
              return false;
          }
          return !Xdo({QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("trayer")})
                      .value_or(QString())
                      .trimmed()
                      .isEmpty();
        },
        // A tray on a loaded two-core machine can take longer than ten seconds to map its window.
        30000);
    output += tray.readAll();
    ASSERT_TRUE(mapped) << "trayer started " << starts << " times; its output:\n" << output.constData();
  }
  // The program's icon: its window named after it inside the tray (the main window is named "Tavrin"); empty
  // when none appears within the time given.
  QString TrayIconWindow(int ms)
  {
    QString icon;
    (void)QTest::qWaitFor(
        [&] {
          const QString tree = DisplayTool(Desktop.Display, QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
                                   .value_or(QString());
          static const QRegularExpression line(QStringLiteral("(0x[0-9a-f]+) \"Tavrin 7\""));
          const QRegularExpressionMatch match = line.match(tree);
          icon = match.hasMatch() ? QString::number(match.captured(1).toULongLong(nullptr, 16)) : QString();
          return !icon.isEmpty();
        },
        ms);
    return icon;
  }

  static TDesktopOnDisplay Desktop;
};
TDesktopOnDisplay PlayQueueCommandsOnDisplayTest::Desktop;

TEST_F(PlayQueueCommandsOnDisplayTest, PopupMenuAndColumnChooserOpenFromTheList)
{
  if (Desktop.Display.isEmpty() || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool or import";
  std::unique_ptr<TProgramRun> run = RunWithQueue();
  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString window = MainWindowOf(Desktop.Display, *run);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped";
  const QString picture = MakeTempDir(QStringLiteral("queuecmd")) + QStringLiteral("/shot.png");
  const QByteArray before = Picture(picture);
  // A fresh user's play queue lies below the content pane, its second row 466 pixels below the window's top on
  // this screen: a click selects it, a right click opens the menu.
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("220"),
                   QStringLiteral("466"), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(Xdo({QStringLiteral("click"), QStringLiteral("3")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Picture(picture) != before; }, 15000)) << "no menu";
  Keep(picture, "play-queue-menu.png");
  // Up from the top of the menu reaches its last item, "Change Columns...".
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")}).has_value());
  QString chooser;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        chooser = Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                       QStringLiteral("^Change Columns$")})
                      .value_or(QString())
                      .trimmed();
        return !chooser.isEmpty();
      },
      15000))
      << "no column chooser";
  // Genre found by typing, then unticked by Space; OK builds the header again without it. The keys wait for the
  // chooser to hold the keyboard (with no window manager its focus can come after it is mapped).
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), chooser}).has_value());
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("g"), QStringLiteral("e")}).has_value());
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("space")}).has_value());
  const QByteArray chooserShown = Picture(picture);
  Keep(picture, "play-queue-columns.png");
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Return")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Picture(picture) != chooserShown; }, 15000));
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
  const QString columns = QString::fromUtf8(
      ReadAll(run->Home() + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/apcolumns.xml")));
  EXPECT_TRUE(columns.contains(QLatin1String("<column name=\"Genre\" id=\"6\" width=\"89\" visible=\"0\"/>")))
      << qPrintable(columns);
}

TEST_F(PlayQueueCommandsOnDisplayTest, TrayIconMenuOpensInATray)
{
  if (Desktop.Display.isEmpty() || !HaveProgram(QStringLiteral("import")) || !HaveProgram(QStringLiteral("trayer")))
    GTEST_SKIP() << "no Xvfb, xdotool, import or trayer";
  QProcess tray;
  ASSERT_NO_FATAL_FAILURE(StartTray(tray));
  std::unique_ptr<TProgramRun> run = RunWithQueue();
  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString icon = TrayIconWindow(15000);
  ASSERT_FALSE(icon.isEmpty()) << "no tray icon";
  const QString picture = MakeTempDir(QStringLiteral("traymenu")) + QStringLiteral("/shot.png");
  const QByteArray before = Picture(picture);
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), icon, QStringLiteral("11"), QStringLiteral("11"),
                   QStringLiteral("click"), QStringLiteral("3")})
                  .has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Picture(picture) != before; }, 15000)) << "no tray menu";
  Keep(picture, "tray-menu.png");
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Escape")}).has_value());
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
  tray.terminate();
  tray.waitForFinished();
}

// A tray started after the program (a panel that comes up late, or is restarted) still gets the program's icon,
// and the icon is the program's picture, not an empty square.
TEST_F(PlayQueueCommandsOnDisplayTest, ATrayStartedLaterGetsTheProgramsIcon)
{
  if (Desktop.Display.isEmpty() || !HaveProgram(QStringLiteral("import")) || !HaveProgram(QStringLiteral("trayer")))
    GTEST_SKIP() << "no Xvfb, xdotool, import or trayer";
  std::unique_ptr<TProgramRun> run = RunWithQueue();
  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  ASSERT_TRUE(MainWindowOf(Desktop.Display, *run).size() > 0) << "no main window mapped";
  QProcess tray;
  ASSERT_NO_FATAL_FAILURE(StartTray(tray));
  const QString icon = TrayIconWindow(20000);
  ASSERT_FALSE(icon.isEmpty()) << "the icon did not dock in the tray that came later";
  const QString picture = MakeTempDir(QStringLiteral("trayicon")) + QStringLiteral("/icon.png");
  // The icon's ground is the program's dark blue; an icon without a picture shows none of it.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        QFile::remove(picture);
        DisplayTool(Desktop.Display, QStringLiteral("import"),
                    {QStringLiteral("-display"), Desktop.Display, QStringLiteral("-window"), icon, picture});
        const QImage shot(picture);
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
          for (int x = 0; x < shot.width(); ++x)
            dark += shot.pixelColor(x, y).name() == QLatin1String("#3a4c66");
        return dark >= shot.width() * shot.height() / 4;
      },
      15000))
      << "the tray icon shows no picture of the program";
  const QString screen = MakeTempDir(QStringLiteral("trayscreen")) + QStringLiteral("/screen.png");
  Picture(screen);
  Keep(screen, "tray-icon.png");
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
  tray.terminate();
  tray.waitForFinished();
}

} // namespace
} // namespace tavrin::test
