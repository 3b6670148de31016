// The browser frame in the program on a virtual X display, for a fresh user: the view keys show their browsers,
// a sidebar is toggled and the left dock is dragged wider; after a SIGTERM and a restart the last browser, the
// panels and the widths come back ("toolbars.ini" read by Python's configparser). A small library made by ffmpeg,
// added through the add-files dialog (Ctrl+Ins), ends in the frame's refresh of its views.
#include "app/ProgramRun.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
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
  static void SetUpTestSuite()
  {
    Bus = new TPrivateBus();
    Display = StartXvfb(X, QStringLiteral("1280x800x24"));
  }
  static void TearDownTestSuite()
  {
    StopXvfb(X);
    delete Bus;
    Bus = nullptr;
  }

  std::unique_ptr<TProgramRun> OnDisplay(const QString &home)
  {
    auto run = std::make_unique<TProgramRun>(Bus->Address(), home);
    run->UseDisplay(Display);
    return run;
  }
  std::optional<QString> Xdo(const QStringList &args) { return DisplayTool(Display, QStringLiteral("xdotool"), args); }

  QString MappedWindow(TProgramRun &run)
  {
    return Xdo({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--all"),
                QStringLiteral("--pid"), QString::number(run.Process().processId()), QStringLiteral("--name"),
                QStringLiteral("^Tavrin")})
        .value_or(QString())
        .split(QLatin1Char('\n'))
        .first()
        .trimmed();
  }
  QRect Geometry(const QString &window)
  {
    const QString out = Xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}).value_or(QString());
    QRect r;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
      const int v = line.section(QLatin1Char('='), 1).toInt();
      if (line.startsWith(QLatin1String("X=")))
        r.moveLeft(v);
      else if (line.startsWith(QLatin1String("Y=")))
        r.moveTop(v);
      else if (line.startsWith(QLatin1String("WIDTH=")))
        r.setWidth(v);
      else if (line.startsWith(QLatin1String("HEIGHT=")))
        r.setHeight(v);
    }
    return r;
  }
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

  static TPrivateBus *Bus;
  static QProcess *X;
  static QString Display;
};
TPrivateBus *BrowserFrameOnDisplayTest::Bus = nullptr;
QProcess *BrowserFrameOnDisplayTest::X = nullptr;
QString BrowserFrameOnDisplayTest::Display;

TEST_F(BrowserFrameOnDisplayTest, ViewKeysPanelsAndWidthsSurviveSigtermAndRestart)
{
  if (Display.isEmpty())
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
  for (int step = 10; step <= 100; step += 10)
    ASSERT_TRUE(move(edgeX + step));
  ASSERT_TRUE(Xdo({QStringLiteral("mouseup"), QStringLiteral("1")}).has_value());

  const QByteArray keep = qgetenv("TAVRIN_SCREENSHOT_TO");
  if (!keep.isEmpty() && HaveProgram(QStringLiteral("import")))
    DisplayTool(Display, QStringLiteral("import"),
                {QStringLiteral("-display"), Display, QStringLiteral("-window"), window, QString::fromLocal8Bit(keep)});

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
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  QTemporaryDir music;
  ASSERT_TRUE(music.isValid());
  for (int i = 1; i <= 3; ++i) {
    QByteArray err;
    const QString file = music.filePath(QStringLiteral("%1 Tone.mp3").arg(i, 2, 10, QLatin1Char('0')));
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

  std::unique_ptr<TProgramRun> run = OnDisplay(QString());
  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString window = MappedWindow(*run);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped";

  // The add command's key opens the dialog; the folder goes into its custom folder line, clicked and typed in, and Return presses OK.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                   QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+Insert")})
                  .has_value());
  QString dialog;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        dialog = Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(run->Process().processId()), QStringLiteral("--name"),
                      QStringLiteral("^Add Files To Library$")})
                     .value_or(QString())
                     .split(QLatin1Char('\n'))
                     .first()
                     .trimmed();
        return !dialog.isEmpty();
      },
      20000))
      << "the add-files dialog did not open\n"
      << run->JournalText().right(3000).toStdString();
  // The custom folder line lies just above the button bar, across the dialog's middle.
  const QRect d = Geometry(dialog);
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(d.x() + d.width() * 2 / 3),
                   QString::number(d.y() + d.height() - 64), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Tab")}).has_value());
  ASSERT_TRUE(Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), music.path()}).has_value());
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Return")}).has_value());
  QTest::qWait(3000);
  DisplayTool(Display, QStringLiteral("import"), {QStringLiteral("-display"), Display, QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("/tmp/frame-dbg3.png")});

  // The job ends, then the frame refreshes its active view.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return MissingInOrder(run->JournalText(), {QStringLiteral("Invoke Add"),
                                                   QStringLiteral("TavrinBrowserViewFrame.RefreshActionExecute"),
                                                   QStringLiteral("RefreshActiveView")})
            .isEmpty();
      },
      60000))
      << "no refresh after the add job: "
      << MissingInOrder(run->JournalText(), {QStringLiteral("Invoke Add"),
                                             QStringLiteral("TavrinBrowserViewFrame.RefreshActionExecute"),
                                             QStringLiteral("RefreshActiveView")})
             .toStdString()
      << "\n"
      << run->JournalText().right(4000).toStdString();
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
