// The player side of the tag editor's narrow player: a tag write on the playing file, through the tag writers'
// own path on a worker thread as the tag-update thread runs it, suspends the built-in player (the file closed
// while it is written) and resumes it where it was; a paused player comes back paused; another file leaves the
// player alone.
#include "common/AudioFixtures.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "platform/audio/AudioOutput.h"
#include "services/player/BassPlayer.h"
#include "services/player/TagEditorPlayerService.h"
#include "services/tagwrite/CacheHandler.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/ThrededTagUpdateManager.h"

#include <gtest/gtest.h>

#include <QTest>

#include <atomic>
#include <thread>

namespace tavrin {
namespace {

// Encodes one tone into two MP3 files for the whole suite and gives each test a fresh player on a
// null audio output. The service finds that player through a callable. SetUp registers the service
// globally, along with a save check and an MPEG writer that notes what the service reports during
// a write; the tests compare that note with the player's state afterwards.
class TagEditorPlayerService : public ::testing::Test
{
protected:
  // The first failing tool leaves its message in Problem, and the steps after it are not run. Each
  // SetUp then asserts that Problem is empty.
  static void SetUpTestSuite()
  {
    Dir = new QString(test::MakeTempDir(QStringLiteral("tagplayer")));
    const QString wav = *Dir + QStringLiteral("/tone.wav");
    Problem = new QString(test::RunTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"),
                                                               QStringLiteral("44100"), QStringLiteral("-c"),
                                                               QStringLiteral("2"), wav, QStringLiteral("synth"),
                                                               QStringLiteral("8"), QStringLiteral("sine"),
                                                               QStringLiteral("440")}));
    if (Problem->isEmpty())
      *Problem = test::RunTool(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, Mp3(QStringLiteral("a"))});
    if (Problem->isEmpty() && !QFile::copy(Mp3(QStringLiteral("a")), Mp3(QStringLiteral("b"))))
      *Problem = QStringLiteral("no copy");
  }
  static void TearDownTestSuite()
  {
    delete Dir;
    delete Problem;
  }
  static QString Mp3(const QString &AName) { return *Dir + QLatin1Char('/') + AName + QStringLiteral(".mp3"); }

  // The skip comes before the look at Problem, so a machine without the tools reports a skipped
  // test, not a broken setup.
  void SetUp() override
  {
    if (!test::HaveProgram(QStringLiteral("sox")) || !test::HaveProgram(QStringLiteral("lame")))
      GTEST_SKIP() << "sox or lame missing";
    ASSERT_TRUE(Problem->isEmpty()) << Problem->toStdString();
    Glo()->Reg()->SetPREFS_PlayerVolume(255);
    Glo()->Reg()->SetPREFS_BASSUseCrossfader(false);
    Player = std::make_unique<TBassPlayer>(nullptr, nullptr, std::make_unique<TNullAudioOutput>(2.0));
    Player->InitializePlayer(nullptr);
    Service = std::make_shared<TTagEditorPlayerService>([this] { return Player.get(); });
    SetTagEditorPlayer(Service);
    TagUpdateServices::SetSaveCheck(std::make_shared<TCacheHandlerSaveCheck>(Service));
    // While the writer has the file: what the player is doing, asked as the tag-update thread asks.
    TagCacheWriters::Override(TCacheWriterKind::MPEG, [this](const TCacheWriteJob &AJob) {
      // Runs on the worker thread, inside ApplyTags. DuringWrite needs no lock because the tests
      // read it after the worker was joined.
      DuringWrite = {Service->IsSuspended(), Service->IsPlaying(), Service->ActiveFile()};
      WriteMPEGTags(AJob);
    });
  }
  // GoogleTest calls this after a skipped or failed SetUp too, when Player and Service may still
  // be null. The writer and the service's callable both capture the fixture, so the global hooks
  // are withdrawn before the objects they use go.
  void TearDown() override
  {
    TagCacheWriters::Override(TCacheWriterKind::MPEG, {});
    TagUpdateServices::SetSaveCheck(nullptr);
    SetTagEditorPlayer(nullptr);
    Service.reset();
    Player.reset();
  }

  // Gives the file a new title on a worker thread, the main thread serving the player meanwhile; true when
  // the write succeeded.
  bool WriteTitleOnWorker(const QString &AFile, const QString &ATitle)
  {
    // done is set last, and also when the file can't be loaded, so the wait below ends either way.
    std::atomic_bool done = false, written = false;
    std::thread worker([&] {
      TQWJAudioFile master;
      if (master.LoadFromFile(AFile)) {
        master.SetTitle(ATitle);
        written = TThrededTagUpdateManager::ApplyTags(TCacheWriteJob::OfMaster(AFile, master, false, false), -1,
                                                      false, nullptr, false, nullptr);
      }
      done = true;
    });
    const bool ended = QTest::qWaitFor([&] { return done.load(); }, 60000);
    // Joined even after a timeout: the thread refers to this function's locals, and destroying a
    // joinable std::thread ends the program.
    worker.join();
    return ended && written;
  }
  // Loads the file anew, so the title comes from disk and not from the object that wrote it.
  static QString TitleOf(const QString &AFile)
  {
    TQWJAudioFile read;
    return read.LoadFromFile(AFile) ? read.Title() : QString();
  }
  bool PlayUntil(const QString &AFile, int ASeconds)
  {
    Player->Play(AFile);
    return QTest::qWaitFor([&] { return Player->GetPosition() >= ASeconds; }, 30000);
  }

  // Suspended and Playing start out opposite to what a suspended player reports, so a writer that
  // was never reached can't pass the first test.
  struct TSeen
  {
    bool Suspended = false, Playing = true;
    QString File;
  };
  std::unique_ptr<TBassPlayer> Player;
  std::shared_ptr<TTagEditorPlayerService> Service;
  TSeen DuringWrite;
  static QString *Dir;
  static QString *Problem;
};
QString *TagEditorPlayerService::Dir = nullptr;
QString *TagEditorPlayerService::Problem = nullptr;

TEST_F(TagEditorPlayerService, AWriteOnThePlayingFileSuspendsAndResumesPlayback)
{
  const QString file = Mp3(QStringLiteral("a"));
  ASSERT_TRUE(PlayUntil(file, 2));
  EXPECT_EQ(Service->ActiveFile(), file);
  EXPECT_TRUE(Service->IsPlaying());
  const int before = Player->GetPosition();

  ASSERT_TRUE(WriteTitleOnWorker(file, QStringLiteral("Written while playing")));
  EXPECT_TRUE(DuringWrite.Suspended);
  EXPECT_FALSE(DuringWrite.Playing);
  EXPECT_TRUE(DuringWrite.File.isEmpty()) << "the player still had the file open: " << DuringWrite.File.toStdString();
  EXPECT_EQ(TitleOf(file), QStringLiteral("Written while playing"));

  EXPECT_FALSE(Player->IsSuspended());
  EXPECT_EQ(Player->PlayerState(), psPlaying);
  EXPECT_EQ(Player->ActiveFile(), file);
  EXPECT_GE(Player->GetPosition(), before) << "resumed where it was";
  // psPlaying alone would not show that the stream moves, so the position has to advance by a
  // second.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Player->GetPosition() >= before + 1; }, 30000)) << "and plays on";
}

TEST_F(TagEditorPlayerService, APausedPlayerComesBackPausedAndAnotherFileIsLeftAlone)
{
  const QString file = Mp3(QStringLiteral("a"));
  ASSERT_TRUE(PlayUntil(file, 1));
  Player->Pause();
  // The write starts once the pause has taken effect; before that the player could still be
  // suspended while playing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Player->PlayerState() == psPaused; }, 30000));
  const int before = Player->GetPosition();
  ASSERT_TRUE(WriteTitleOnWorker(file, QStringLiteral("Written while paused")));
  EXPECT_TRUE(DuringWrite.Suspended);
  EXPECT_EQ(Player->PlayerState(), psPaused);
  EXPECT_GE(Player->GetPosition(), before);

  // The other file is written while this one stays open and paused.
  const QString other = Mp3(QStringLiteral("b"));
  ASSERT_TRUE(WriteTitleOnWorker(other, QStringLiteral("Other")));
  // The second write has replaced the note of the first. The paused file is still reported as
  // open, which it is not during a suspension.
  EXPECT_FALSE(DuringWrite.Suspended);
  EXPECT_EQ(DuringWrite.File, file);
  EXPECT_EQ(TitleOf(other), QStringLiteral("Other"));
  EXPECT_EQ(Player->PlayerState(), psPaused);
}

TEST_F(TagEditorPlayerService, WithoutAPlayerItAnswersNothingAndDoesNothing)
{
  TTagEditorPlayerService none([] { return nullptr; });
  EXPECT_TRUE(none.ActiveFile().isEmpty());
  EXPECT_FALSE(none.IsPlaying());
  EXPECT_FALSE(none.IsSuspended());
  none.Suspend();
  none.Stop();
  none.Resume(true, Mp3(QStringLiteral("a")));
  // The fixture's player was never started in this test, and the service asks its own callable,
  // which returns null.
  EXPECT_NE(Player->PlayerState(), psPlaying) << "the other player was not touched";
}

} // namespace
} // namespace tavrin
