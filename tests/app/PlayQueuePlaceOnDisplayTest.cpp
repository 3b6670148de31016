// The play queue keeps its place as a user works it, in the program on a virtual X display with the null sound
// output: tracks added to the library, one played by a double click, three more selected and put into the queue
// by Enter, then the panel's Next plays the entry after the playing one; a double click and Enter on a queue
// entry play it. Two rows of the track list dragged with the mouse onto the queue go into it as the drag carried
// them. The program's answers on the bus say what plays and what the queue holds.
#include "app/KeyedDisplayTest.h"

#include "common/AudioFixtures.h"
#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QtCore/qtestsupport_core.h>

#include <signal.h>

namespace tavrin::test {
namespace {

class PlayQueuePlaceOnDisplayTest : public TKeyedDisplayTest
{
protected:
  // The queue entry's text (artist, title, length, file, rating, tab-separated).
  static QString Entry(int index)
  {
    return Bus({QStringLiteral("org.tavrin.Tavrin7.Messages.Text"), QStringLiteral("int32:119"),
                QStringLiteral("int32:%1").arg(index)});
  }
  bool Click(const QString &window, int x, int y, int count = 1)
  {
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
                QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count), QStringLiteral("1")})
        .has_value();
  }
};

// Five tracks added to the library; the collection shown; a double click on the first plays it (1 of 1); the
// next three selected (a click, a Shift+click) and Enter, while it plays: they go in after it and the first of
// them plays (entry 2), not the last one clicked; Next plays entry 3. In the queue a double click on entry 4 and
// Enter on entry 1 play those.
TEST_F(PlayQueuePlaceOnDisplayTest, EnterPlaysTheFirstOfTheSelectionAndNextGoesOnFromIt)
{
  if (Display().isEmpty() || !HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no Xvfb, xdotool or ffmpeg";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = run->Home() + QStringLiteral("/music");
  ASSERT_TRUE(QDir().mkpath(music));
  for (int i = 1; i <= 5; ++i)
    ASSERT_EQ(RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                 QStringLiteral("sine=frequency=%1:duration=40:sample_rate=44100").arg(200 + 100 * i),
                                 "-ac", "2", "-metadata", "artist=Generator", "-metadata",
                                 QStringLiteral("title=Tone %1").arg(i), "-metadata", "album=Place", "-metadata",
                                 QStringLiteral("track=%1").arg(i), music + QStringLiteral("/0%1 Tone.mp3").arg(i)}),
              QString());
  // The null output; no crossfade, so that each change of track is at once and Next is never held by a fade.
  WithUserSettings(run->Home(), [] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    reg.WriteInteger(QStringLiteral("BASS Sound Device"), 0);
    reg.WriteBool(QStringLiteral("BASS Use Crossfader"), false);
  });
  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString window = MainWindowOf(Display(), *run);
  ASSERT_FALSE(window.isEmpty());
  AddFolderToLibrary(*run, window, music);
  if (HasFatalFailure())
    return;
  // "Entire Collection", then a double click on the first row, until it plays (the list fills after the click).
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        Click(window, 95, 150);
        Click(window, 400, 167, 2);
        return QTest::qWaitFor([] { return Command(115) == 1; }, 2000);
      },
      30000))
      << run->JournalText().right(3000).toStdString();
  EXPECT_EQ(Command(117), 1);
  EXPECT_EQ(Command(121), 0);

  // Rows 2 to 4: a click on the second, Shift and a click on the fourth (which holds the focus), Enter.
  ASSERT_TRUE(Click(window, 400, 185));
  ASSERT_TRUE(Xdo({QStringLiteral("keydown"), QStringLiteral("shift")}).has_value());
  ASSERT_TRUE(Click(window, 400, 221));
  ASSERT_TRUE(Xdo({QStringLiteral("keyup"), QStringLiteral("shift")}).has_value());
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(117) == 4; }, 15000)) << Command(117);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Entry(i).section(QLatin1Char('\t'), 1, 1), QStringLiteral("Tone %1").arg(i + 1)) << "in order after it";
  EXPECT_TRUE(QTest::qWaitFor([] { return Command(121) == 1 && Command(115) == 1; }, 15000))
      << "entry 2 plays, not " << Command(121) + 1;

  // The panel's Next (its fourth button): entry 3.
  ASSERT_TRUE(Click(window, 160, 631));
  EXPECT_TRUE(QTest::qWaitFor([] { return Command(121) == 2 && Command(115) == 1; }, 15000)) << Command(121);

  // In the queue: a double click on entry 4, then Enter on entry 1, each plays it.
  ASSERT_TRUE(Click(window, 220, 494, 2));
  EXPECT_TRUE(QTest::qWaitFor([] { return Command(121) == 3 && Command(115) == 1; }, 15000)) << Command(121);
  ASSERT_TRUE(Click(window, 220, 452));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  EXPECT_TRUE(QTest::qWaitFor([] { return Command(121) == 0 && Command(115) == 1; }, 15000)) << Command(121);
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

// Two rows of the track list (a click, a Shift+click) dragged by the mouse onto the empty queue: the drop's own
// data names the two files, from the database track list, and the queue holds them in the list's order.
TEST_F(PlayQueuePlaceOnDisplayTest, RowsDraggedFromTheTrackListGoIntoTheQueue)
{
  if (Display().isEmpty() || !HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no Xvfb, xdotool or ffmpeg";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = run->Home() + QStringLiteral("/music");
  ASSERT_TRUE(QDir().mkpath(music));
  for (int i = 1; i <= 4; ++i)
    ASSERT_NO_FATAL_FAILURE(MakeTone(music + QStringLiteral("/0%1 Drop.mp3").arg(i), 200 + 100 * i,
                                     {QStringLiteral("artist=Generator"), QStringLiteral("title=Drop %1").arg(i),
                                      QStringLiteral("album=Dropped"), QStringLiteral("track=%1").arg(i)}));
  QString window;
  StartWithLibrary(*run, window, music);
  if (HasFatalFailure())
    return;
  ASSERT_EQ(Command(117), 0) << "a fresh user's queue is empty";
  const auto move = [&](int x, int y) {
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("--sync"),
                QString::number(x), QString::number(y)})
        .has_value();
  };
  const QString line = QStringLiteral("NowPlayingFrame.DropTracks 2 from VSTDBE: %1/02 Drop.mp3 .. %1/03 Drop.mp3")
                           .arg(music);
  // "Entire Collection", rows 2 and 3 selected, then row 2 pressed, moved down past the drag distance and on
  // over the queue in steps, released there; again until the list had filled when the rows were clicked.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        Click(window, 95, 150);
        if (!Click(window, 400, 185))
          return false;
        Xdo({QStringLiteral("keydown"), QStringLiteral("shift")});
        Click(window, 400, 203);
        Xdo({QStringLiteral("keyup"), QStringLiteral("shift")});
        if (!move(400, 185) || !Xdo({QStringLiteral("mousedown"), QStringLiteral("1")}))
          return false;
        for (const auto &[x, y] : {std::pair{400, 192}, {398, 200}, {390, 215}, {360, 260}, {320, 320}, {280, 380},
                                   {250, 430}, {230, 460}, {225, 465}})
          move(x, y);
        Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
        return QTest::qWaitFor([&] { return run->JournalText().contains(QStringLiteral("NowPlayingFrame.DropTracks")); },
                               3000);
      },
      60000))
      << run->JournalText().right(3000).toStdString();
  EXPECT_TRUE(run->JournalText().contains(line)) << run->JournalText().right(2000).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(117) == 2; }, 15000)) << Command(117);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Entry(i).section(QLatin1Char('\t'), 1, 1), QStringLiteral("Drop %1").arg(i + 2));
    EXPECT_EQ(Entry(i).section(QLatin1Char('\t'), 3, 3), music + QStringLiteral("/0%1 Drop.mp3").arg(i + 2));
  }
  Picture(window, QStringLiteral("drop-onto-queue.png"));
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

// A node of the music explorer dragged by the mouse onto the empty queue: the node below the "Album" root (the
// album, or its letter) goes in through the explorer's enqueue, all four tracks in the album's order, not the
// files the drag carries as well.
TEST_F(PlayQueuePlaceOnDisplayTest, AMusicExplorerNodeDraggedOntoTheQueueGoesInThroughTheExplorer)
{
  if (Display().isEmpty() || !HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no Xvfb, xdotool or ffmpeg";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = run->Home() + QStringLiteral("/music");
  ASSERT_TRUE(QDir().mkpath(music));
  for (int i = 1; i <= 4; ++i)
    ASSERT_NO_FATAL_FAILURE(MakeTone(music + QStringLiteral("/0%1 Node.mp3").arg(i), 200 + 100 * i,
                                     {QStringLiteral("artist=Generator"), QStringLiteral("title=Node %1").arg(i),
                                      QStringLiteral("album=Dragged"), QStringLiteral("track=%1").arg(i)}));
  QString window;
  StartWithLibrary(*run, window, music);
  if (HasFatalFailure())
    return;
  ASSERT_EQ(Command(117), 0) << "a fresh user's queue is empty";
  const auto move = [&](int x, int y) {
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("--sync"),
                QString::number(x), QString::number(y)})
        .has_value();
  };
  // The "Album" root opened by its arrow; its first node pressed, moved past the drag distance and on over the
  // queue in steps, released there; again until the root's nodes had come when it was pressed.
  ASSERT_TRUE(Click(window, 10, 258));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (!move(70, 276) || !Xdo({QStringLiteral("mousedown"), QStringLiteral("1")}))
          return false;
        for (const auto &[x, y] : {std::pair{76, 282}, {85, 292}, {110, 320}, {160, 370}, {220, 420}, {280, 460},
                                   {320, 480}, {340, 490}, {345, 492}})
          move(x, y);
        Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
        return QTest::qWaitFor(
            [&] { return run->JournalText().contains(QStringLiteral("Glo.Session.MusicLibraryDragging")); }, 3000);
      },
      60000))
      << run->JournalText().right(3000).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(117) == 4; }, 15000)) << Command(117);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Entry(i).section(QLatin1Char('\t'), 3, 3), music + QStringLiteral("/0%1 Node.mp3").arg(i + 1));
  EXPECT_FALSE(run->JournalText().contains(QStringLiteral("NowPlayingFrame.DropTracks")));
  Picture(window, QStringLiteral("explorer-node-onto-queue.png"));
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

// An album of the album browser dragged by the mouse onto the empty queue: its track goes in, and the picture
// docs/screenshots/play-queue-drop.png shows the queue after the drop.
TEST_F(PlayQueuePlaceOnDisplayTest, AnAlbumDraggedFromTheAlbumBrowserGoesIntoTheQueue)
{
  if (Display().isEmpty() || !HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no Xvfb, xdotool or ffmpeg";
  const QString music = MakeTempDir(QStringLiteral("albumdrop"));
  QStringList files;
  ASSERT_NO_FATAL_FAILURE(MakeTwoCoveredAlbums(music, files));
  std::unique_ptr<TProgramRun> run;
  QString window;
  StartWithLibraryInView(run, window, music, QStringLiteral("F10"), QStringLiteral("AlbumBrowser"));
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("TAlbumBrowserViewFrame.CreateAlbumList: 2 albums")))
      << run->JournalText().right(3000).toStdString();
  ASSERT_EQ(Command(117), 0) << "a fresh user's queue is empty";
  const auto move = [&](int x, int y) {
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("--sync"),
                QString::number(x), QString::number(y)})
        .has_value();
  };
  // The first cover pressed, moved past the drag distance and on over the queue in steps, released there; again
  // until the browser had laid its albums out when the cover was pressed.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (!move(60, 190) || !Xdo({QStringLiteral("mousedown"), QStringLiteral("1")}))
          return false;
        for (const auto &[x, y] : {std::pair{66, 196}, {75, 205}, {100, 240}, {160, 300}, {250, 380}, {350, 440},
                                   {450, 490}, {540, 515}, {550, 520}})
          move(x, y);
        Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
        return QTest::qWaitFor([&] { return run->JournalText().contains(QStringLiteral("---- Drag and Drop ----")); },
                               3000);
      },
      60000))
      << run->JournalText().right(3000).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(117) == 1; }, 15000)) << Command(117);
  EXPECT_EQ(Entry(0).section(QLatin1Char('\t'), 3, 3), files[0]);
  Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("700"), QStringLiteral("560")});
  Picture(window, QStringLiteral("play-queue-drop.png"));
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
