// The track list follows the view the user is in, in the program on a virtual X display, for a fresh user: a
// library of two artists made by ffmpeg is added (Ctrl+Ins); the list's caption (its journal line) counts every
// track; the artist browser (F9) shows an artist's tracks, and back in the music explorer (F8) the highlighted
// "Entire Collection" shows all of them again. The picture docs/screenshots/view-lists.png comes from here.
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QRegularExpression>

#include <signal.h>

namespace tavrin::test {
namespace {

class ViewListsOnDisplayTest : public TKeyedDisplayTest
{
protected:
  // The count of the list's caption after the last change, -1 before the first.
  static int CaptionCount(TProgramRun &ARun)
  {
    static const QRegularExpression line(QStringLiteral("TDatabaseBrowserFileListView\\.Caption: (\\d+) tracks"));
    int count = -1;
    for (auto it = line.globalMatch(ARun.JournalText()); it.hasNext();)
      count = it.next().captured(1).toInt();
    return count;
  }
  void Press(TProgramRun &ARun, const QString &AWindow, const QString &AKey, const QString &AView)
  {
    const QString line = QStringLiteral("TavrinBrowserViewFrame.ViewChanged ") + AView;
    const int before = int(ARun.JournalText().count(line));
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), AWindow, QStringLiteral("key"),
                     QStringLiteral("--clearmodifiers"), AKey})
                    .has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return int(ARun.JournalText().count(line)) > before; }, 20000))
        << ARun.JournalText().right(3000).toStdString();
  }
};

TEST_F(ViewListsOnDisplayTest, TheListShowsTheTracksOfTheViewShown)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = run->Home() + QStringLiteral("/music");
  ASSERT_TRUE(QDir().mkpath(music));
  int n = 0;
  for (const char *artist : {"Aurora Lines", "Aurora Lines", "Aurora Lines", "Brass Tram", "Brass Tram"}) {
    ++n;
    MakeTone(music + QStringLiteral("/%1 Track.mp3").arg(n), 220 * n,
             {QStringLiteral("title=Song %1").arg(n), QStringLiteral("artist=") + QLatin1String(artist),
              QStringLiteral("album=Album ") + QLatin1String(artist)});
  }
  if (HasFatalFailure())
    return;
  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString window = MainWindowOf(Display(), *run);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped";
  AddFolderToLibrary(*run, window, music);
  if (HasFatalFailure())
    return;
  // Right after the import the list counts the library's tracks.
  EXPECT_TRUE(QTest::qWaitFor([&] { return CaptionCount(*run) == 5; }, 20000))
      << CaptionCount(*run) << "\n" << run->JournalText().right(4000).toStdString();
  Picture(window, QStringLiteral("view-lists.png"));
  // The first artist of the artist browser, clicked: its three tracks.
  Press(*run, window, QStringLiteral("F9"), QStringLiteral("ArtistBrowser"));
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("150"),
                   QStringLiteral("190"), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  EXPECT_TRUE(QTest::qWaitFor([&] { return CaptionCount(*run) == 3; }, 20000))
      << CaptionCount(*run) << "\n" << run->JournalText().right(4000).toStdString();
  // Back in the music explorer, "Entire Collection" still highlighted: every track again.
  Press(*run, window, QStringLiteral("F8"), QStringLiteral("CustomBrowser"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return CaptionCount(*run) == 5; }, 20000))
      << CaptionCount(*run) << "\n" << run->JournalText().right(4000).toStdString();
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
