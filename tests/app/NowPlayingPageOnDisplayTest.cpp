// The right sidebar's now-playing page in the program on a virtual X display, as a new user meets it: an album of
// tones with a red cover added to the library, the first track played by a double click; the page shows that
// track's title and its cover, and "Queue Next" of its right-click menu puts the suggested tracks after the
// playing entry. The picture docs/screenshots/now-playing-page.png comes from here (TAVRIN_SCREENSHOT_TO names a
// file in the folder the pictures go to).
#include "app/KeyedDisplayTest.h"

#include "common/AudioFixtures.h"
#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QtCore/qtestsupport_core.h>

#include <signal.h>

namespace tavrin::test {
namespace {

class NowPlayingPageOnDisplayTest : public TKeyedDisplayTest
{
protected:
  static QString Entry(int index)
  {
    return Bus({QStringLiteral("org.tavrin.Tavrin7.Messages.Text"), QStringLiteral("int32:119"),
                QStringLiteral("int32:%1").arg(index)});
  }
  bool Click(const QString &window, int x, int y, int button = 1, int count = 1)
  {
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
                QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count), QString::number(button)})
        .has_value();
  }
  QImage Shot(const QString &window, const QString &folder)
  {
    const QString path = QDir(folder).filePath(QStringLiteral("screen.png"));
    DisplayTool(Display(), QStringLiteral("import"),
                {QStringLiteral("-display"), Display(), QStringLiteral("-window"), window, path});
    return QImage(path);
  }
  // The page the view shows now, by the journal's last line about it.
  static QString ShownPage(TProgramRun &run)
  {
    const QString journal = run.JournalText();
    const QString tag = QStringLiteral("TEARFrame.Navigate: ");
    const qsizetype at = journal.lastIndexOf(tag);
    if (at < 0)
      return QString();
    return journal.mid(at + tag.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
  }
};

TEST_F(NowPlayingPageOnDisplayTest, ThePlayingTracksPageAndItsSuggestionsQueuedNext)
{
  if (Display().isEmpty() || !HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool, ffmpeg or import";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = run->Home() + QStringLiteral("/music/Red Album");
  ASSERT_TRUE(QDir().mkpath(music));
  QImage cover(300, 300, QImage::Format_RGB32);
  cover.fill(QColor(220, 40, 30));
  ASSERT_TRUE(cover.save(music + QStringLiteral("/folder.jpg"), "JPEG", 95));
  for (int i = 1; i <= 5; ++i)
    ASSERT_EQ(RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                 QStringLiteral("sine=frequency=%1:duration=60:sample_rate=44100").arg(200 + 100 * i),
                                 "-ac", "2", "-metadata", "artist=Generator", "-metadata", "genre=Ambient", "-metadata",
                                 QStringLiteral("title=Tone %1").arg(i), "-metadata", "album=Red Album", "-metadata",
                                 QStringLiteral("track=%1").arg(i), music + QStringLiteral("/0%1 Tone.mp3").arg(i)}),
              QString());
  // The null output, no crossfade; the right sidebar on its now-playing page.
  WithUserSettings(run->Home(), [] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    reg.WriteInteger(QStringLiteral("BASS Sound Device"), 0);
    reg.WriteBool(QStringLiteral("BASS Use Crossfader"), false);
    reg.WriteInteger(QStringLiteral("Last RSBTab"), 0);
    reg.WriteBool(QStringLiteral("Right Sidebar"), true);
  });
  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString window = MainWindowOf(Display(), *run);
  ASSERT_FALSE(window.isEmpty());
  // Before anything plays, the empty page.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ShownPage(*run).isEmpty(); }, 20000))
      << run->JournalText().right(3000).toStdString();
  AddFolderToLibrary(*run, window, run->Home() + QStringLiteral("/music"));
  if (HasFatalFailure())
    return;
  // "Entire Collection", then a double click on the first row, until it plays.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        Click(window, 95, 150);
        Click(window, 400, 167, 1, 2);
        return QTest::qWaitFor([] { return Command(115) == 1; }, 2000);
      },
      30000))
      << run->JournalText().right(3000).toStdString();
  ASSERT_EQ(Command(117), 1);
  const QString first = Entry(0).section(QLatin1Char('\t'), 1, 1);

  // The page of the playing track: its title, and its cover in the sidebar.
  QString page;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        page = ShownPage(*run);
        QFile f(page);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("id=\"title\">" + first.toUtf8());
      },
      30000))
      << page.toStdString() << "\n" << QFileInfo(page).dir().entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
  QImage shot;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        shot = Shot(window, run->Home());
        return PixelsNear(shot.copy(shot.width() * 2 / 3, 0, shot.width() / 3, shot.height()), QColor(220, 40, 30)) >
               2000;
      },
      20000))
      << "no red cover in the right sidebar";
  Picture(window, QStringLiteral("now-playing-page.png"));

  // A right click on the page, the suggested tracks' "Queue Next": they follow the playing entry in the page's
  // order.
  QFile f(page);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString list =
      QString::fromUtf8(f.readAll()).section(QStringLiteral("id=\"suggested\""), 1).section(QStringLiteral("</ol>"), 0, 0);
  QStringList suggested;
  const QRegularExpression item(QStringLiteral("<li data-id=\"\\d+\">([^<]*) - Generator</li>"));
  for (auto it = item.globalMatch(list); it.hasNext();)
    suggested << it.next().captured(1);
  ASSERT_FALSE(suggested.isEmpty()) << list.toStdString();
  ASSERT_TRUE(Click(window, shot.width() - 120, shot.height() / 2, 3));
  QTest::qWait(500);
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Return")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Command(117) == 1 + int(suggested.size()); }, 15000))
      << Command(117) << " entries, " << suggested.size() << " suggested";
  EXPECT_EQ(Command(121), 0) << "the playing entry stays";
  QStringList queued;
  for (int i = 1; i <= int(suggested.size()); ++i)
    queued << Entry(i).section(QLatin1Char('\t'), 1, 1);
  EXPECT_EQ(queued, suggested);
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().right(3000).constData();
}

} // namespace
} // namespace tavrin::test
