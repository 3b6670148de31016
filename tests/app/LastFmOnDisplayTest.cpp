// Last.fm and the update check as a user meets them, in the program on a virtual X display with the null sound
// output, the online services played by the stand-ins on 127.0.0.1: the user types the Last.fm account, the API
// key and the shared secret into the options dialog's Last.fm page; a 40-second track played reaches the
// submission server; resting on the time display opens the status window; "Love this track" in the Last.fm
// fly-out reaches the 2.0 API signed with the user's secret; the Help menu's "Check For Program Updates..." asks
// the update server. The pictures docs/screenshots/options-lastfm.png, lastfm-status.png and update-check.png come
// from here.
#include "app/ProgramRun.h"

#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "online/OnlineStandIn.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QtCore/qtestsupport_core.h>

#include <signal.h>

namespace tavrin::test {
namespace {

class LastFmOnDisplayTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Desktop.Start(QStringLiteral("1280x800x24")); }
  static void TearDownTestSuite() { Desktop.Stop(); }
  static std::optional<QString> Tool(const QStringList &args)
  {
    return DisplayTool(Desktop.Display, QStringLiteral("xdotool"), args);
  }
  static bool Import(const QString &window, const QString &path, const QRect &crop = {})
  {
    QFile::remove(path);
    QStringList args{QStringLiteral("-display"), Desktop.Display, QStringLiteral("-window"), window};
    if (crop.isValid())
      args << QStringLiteral("-crop")
           << QStringLiteral("%1x%2+%3+%4").arg(crop.width()).arg(crop.height()).arg(crop.left()).arg(crop.top())
           << QStringLiteral("+repage");
    return DisplayTool(Desktop.Display, QStringLiteral("import"), args << path).has_value() && QFile::exists(path);
  }
  // The picture kept beside TAVRIN_SCREENSHOT_TO under AName.
  static void Keep(const QString &APath, const QString &AName)
  {
    const QString keep = QString::fromLocal8Bit(qgetenv("TAVRIN_SCREENSHOT_TO"));
    if (keep.isEmpty())
      return;
    const QString target = QDir(QFileInfo(keep).absolutePath()).filePath(AName);
    QFile::remove(target);
    QFile::copy(APath, target);
  }
  // A window of the program that was not there before, at least AMinHeight high (a tool tip is not one).
  static QString NewWindow(TProgramRun &run, const QSet<QString> &before, int AMinHeight = 60, int ms = 10000)
  {
    QString found;
    (void)QTest::qWaitFor(
        [&] {
          for (const QString &w : VisibleWindows(Desktop.Display, run))
            if (!before.contains(w) && WindowGeometry(Desktop.Display, w).height() >= AMinHeight)
              found = w;
          return !found.isEmpty();
        },
        ms);
    return found;
  }

  static TDesktopOnDisplay Desktop;
};
TDesktopOnDisplay LastFmOnDisplayTest::Desktop;

TEST_F(LastFmOnDisplayTest, APlayedTrackIsScrobbledLovedAndItsStatusShown)
{
  if (Desktop.Display.isEmpty() || !HaveProgram(QStringLiteral("import")) || !HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no Xvfb, xdotool, openbox, import or ffmpeg";
  TOnlineStandIn server("/tests/online/online_standin.py");
  ASSERT_GT(server.Port(), 0);
  server.SetConfig({{"handshake", "UPTODATE\nch\n{submit}\nINTERVAL 1\n"},
                    {"submit", "OK\n"},
                    {"api_secret", "shh-9f3"},
                    {"update", "No updates found."}});
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = run->Home() + QStringLiteral("/music");
  ASSERT_TRUE(QDir().mkpath(music));
  ASSERT_NO_FATAL_FAILURE(PreparePlayerTones(*run, {music + QStringLiteral("/01 Tone.mp3")}, 440, 0, 40));
  const int port = server.Port();
  // The services' addresses are not in the options dialog: they point at the stand-ins before the start.
  WithUserSettings(run->Home(), [port] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    const QString at = QStringLiteral("http://127.0.0.1:%1").arg(port);
    reg.WriteString(QStringLiteral("AudioScrobbler URL"), at + QStringLiteral("/"));
    reg.WriteString(QStringLiteral("LastFMApiURL"), at + QStringLiteral("/2.0/"));
    reg.WriteString(QStringLiteral("UpdateServer"), at);
    reg.WriteInteger(QStringLiteral("AutoCheckForUpdates"), 0);
  });
  run->Start();
  const QString window = MainWindowOf(Desktop.Display, *run);
  ASSERT_FALSE(window.isEmpty()) << qPrintable(run->JournalText());
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("Notifications enabled")));
  ASSERT_TRUE(Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}).has_value());

  // Ctrl+O, then "Last" typed into the page list (which has the focus) reaches the Last.fm page; Tab goes
  // through its fields in order: user name, password, API key, shared secret, then "Enable Last.fm scrobbling",
  // which Space ticks (off for a new user). Return is OK.
  QSet<QString> before = VisibleWindows(Desktop.Display, *run);
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("ctrl+o")}).has_value());
  const QString options = NewWindow(*run, before, 200, 30000);
  ASSERT_FALSE(options.isEmpty()) << "Ctrl+O opened no options window";
  ASSERT_EQ(Tool({QStringLiteral("getwindowname"), options}).value_or(QString()).trimmed(), QStringLiteral("Options"));
  auto type = [&](const QString &AText) {
    return Tool({QStringLiteral("type"), QStringLiteral("--window"), options, AText}).has_value() &&
           Tool({QStringLiteral("getwindowname"), options}).has_value();  // a round trip: the keys are taken
  };
  auto key = [&](const QString &AKey) {
    return Tool({QStringLiteral("key"), QStringLiteral("--window"), options, AKey}).has_value() &&
           Tool({QStringLiteral("getwindowname"), options}).has_value();
  };
  ASSERT_TRUE(type(QStringLiteral("Last")));
  for (const char *field : {"listener", "pa55word", "key-1", "shh-9f3"}) {
    ASSERT_TRUE(key(QStringLiteral("Tab")));
    ASSERT_TRUE(type(QLatin1String(field)));
  }
  ASSERT_TRUE(key(QStringLiteral("Tab")));
  ASSERT_TRUE(key(QStringLiteral("space")));
  const QString optionsShot = run->Home() + QStringLiteral("/options-lastfm.png");
  ASSERT_TRUE(Import(options, optionsShot));
  Keep(optionsShot, QStringLiteral("options-lastfm.png"));
  ASSERT_TRUE(key(QStringLiteral("Return")));
  ASSERT_TRUE(WaitUntilUnmapped(Desktop.Display, *run, options)) << "OK did not close the options window";
  ASSERT_TRUE(Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}).has_value());
  QTest::qWait(1500);  // the window drawn again with the settings applied

  const QString shot = run->Home() + QStringLiteral("/panel.png");
  ASSERT_TRUE(Import(window, shot));
  const QImage picture(shot);
  const QRect panel = PlayerPanelIn(picture);
  ASSERT_TRUE(panel.isValid() && panel.height() >= 60);
  auto move = [&](int x, int y) {
    return Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y)})
        .has_value();
  };
  // Play (the second button from the left): the track plays to its end, and at half of it counts as played.
  const int middleY = panel.top() + panel.height() / 2;
  ASSERT_TRUE(move(panel.left() + 4 + 36 + 4 + 24, middleY));
  ASSERT_TRUE(Tool({QStringLiteral("click"), QStringLiteral("1")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.CountOf(QStringLiteral("submit")) == 1; }, 45000))
      << qPrintable(run->JournalText());
  const QJsonObject submitted = server.Records().constLast();
  EXPECT_TRUE(submitted.value("body").toString().contains(QStringLiteral("&a[0]=Generated&t[0]=Tone%201&b[0]=Test%20Tones")))
      << qPrintable(submitted.value("body").toString());

  // The time display: right of the picture (48), the position slider (300) and the row's spacing. Resting there
  // for a second opens the status window over it.
  const int timeX = panel.left() + 4 + 172 + 48 + 4 + 300 + 45;
  int timeY = -1;
  for (int y = panel.bottom(); y > panel.top() + panel.height() / 2 && timeY < 0; --y)
    for (int x = timeX - 30; x < timeX + 30; ++x)
      if (qGray(picture.pixel(x, y)) < 120) {
        timeY = y - 6;
        break;
      }
  if (timeY < 0)
    timeY = panel.top() + 50;
  before = VisibleWindows(Desktop.Display, *run);
  ASSERT_TRUE(move(timeX, timeY));
  const QString status = NewWindow(*run, before);
  ASSERT_FALSE(status.isEmpty()) << "no status window over the time display at " << timeX << "," << timeY;
  QTest::qWait(1500);  // a refresh of its texts
  const QRect statusBox = WindowGeometry(Desktop.Display, status);
  const QRect mainBox = WindowGeometry(Desktop.Display, window);
  EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(statusBox))
      << statusBox.x() << "," << statusBox.y() << " " << statusBox.width() << "x" << statusBox.height() << " main "
      << mainBox.x() << "," << mainBox.y() << " " << mainBox.width() << "x" << mainBox.height() << " time at " << timeX
      << "," << timeY;
  const QString statusShot = run->Home() + QStringLiteral("/lastfm-status.png");
  ASSERT_TRUE(Import(QStringLiteral("root"), statusShot,
                     statusBox.united(QRect(mainBox.left() + panel.left(), mainBox.top() + panel.top(), 700,
                                            panel.height()))
                         .adjusted(-8, -8, 8, 8)
                         .intersected(QRect(0, 0, 1280, 800))));
  Keep(statusShot, QStringLiteral("lastfm-status.png"));
  // Away from it: a click elsewhere closes the pop-up.
  ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40"), QStringLiteral("click"),
                    QStringLiteral("1")})
                  .has_value());
  EXPECT_TRUE(WaitUntilUnmapped(Desktop.Display, *run, status));

  // "Love this track", the fly-out's third row over the Last.fm button (the fourth of the right-hand buttons).
  int column = -1;
  for (int x = picture.width() - 1; x > picture.width() / 2; --x)
    if (picture.pixel(x, panel.top() + 14) != qRgb(214, 234, 240))
      column = x;
  ASSERT_GT(column, 0);
  const int lastFmX = column + 3 * 20 + 9, rowY = panel.top() + 37;
  before = VisibleWindows(Desktop.Display, *run);
  ASSERT_TRUE(move(lastFmX - 30, rowY));
  ASSERT_TRUE(move(lastFmX, rowY));
  const QString flyOut = NewWindow(*run, before);
  ASSERT_FALSE(flyOut.isEmpty()) << "no fly-out over the Last.fm button";
  const QRect flyOutBox = WindowGeometry(Desktop.Display, flyOut);
  ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QString::number(flyOutBox.left() + 60),
                    QString::number(flyOutBox.top() + 8 + 4 + 11 + 2 * 22), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const QJsonObject &r : server.Records())
          if (r.value("kind").toString() == QLatin1String("api") &&
              r.value("body").toString().contains(QStringLiteral("method=track.love")))
            return true;
        return false;
      },
      15000))
      << qPrintable(run->JournalText());
  QStringList methods;
  for (const QJsonObject &r : server.Records())
    if (r.value("kind").toString() == QLatin1String("api"))
      methods << r.value("body").toString().section(QLatin1Char('&'), 0, 0);
  EXPECT_EQ(methods, (QStringList{"method=auth.getMobileSession", "method=track.love"}));
  ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")}).has_value());

  // Help, "Check For Program Updates...": the dialog, then OK asks the server and shows its answer.
  before = VisibleWindows(Desktop.Display, *run);
  ASSERT_TRUE(Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}).has_value());
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"), QStringLiteral("alt+h"),
                    QStringLiteral("Down"), QStringLiteral("Return")})
                  .has_value());
  const QString check = NewWindow(*run, before);
  ASSERT_FALSE(check.isEmpty()) << "no update check window";
  QTest::qWait(500);
  const QString checkShot = run->Home() + QStringLiteral("/update-check.png");
  ASSERT_TRUE(Import(check, checkShot));
  Keep(checkShot, QStringLiteral("update-check.png"));
  before = VisibleWindows(Desktop.Display, *run);
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("Return")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.CountOf(QStringLiteral("update")) == 1; }, 15000));
  const QString answer = NewWindow(*run, before);
  EXPECT_FALSE(answer.isEmpty()) << "no answer shown";
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("Return")}).has_value());

  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
  // The settings typed were kept; the password and the shared secret not in clear.
  bool userKept = false;
  for (QDirIterator it(run->Home() + QStringLiteral("/config"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    QFile f(it.next());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    userKept = userKept || text.contains("listener");
    EXPECT_FALSE(text.contains("pa55word") || text.contains("shh-9f3")) << qPrintable(f.fileName());
  }
  EXPECT_TRUE(userKept) << "the user name typed was not saved";
  // No secret of the user went to the journal.
  const QString journal = run->JournalText();
  for (const char *secret : {"pa55word", "shh-9f3", "sk-listener"})
    EXPECT_FALSE(journal.contains(QLatin1String(secret))) << secret;
}

} // namespace
} // namespace tavrin::test
