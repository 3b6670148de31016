// The play queue keeps its place as a user works it, in the program on a virtual X display with the null sound
// output: tracks added to the library, one played by a double click, three more selected and put into the queue
// by Enter, then the panel's Next plays the entry after the playing one; a double click and Enter on a queue
// entry play it. The program's answers on the bus say what plays.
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

} // namespace
} // namespace tavrin::test
