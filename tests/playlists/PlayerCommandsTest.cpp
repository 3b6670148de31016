// The player commands and the reactions to a track's end and a counted play, over a player whose answers the test
// sets and a real playlist data module; the one-second guard against a second end is stopped by hand.

#include "playlists/PlayerCommands.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/DataModuleFixture.h"
#include "playlists/CommandTestPlayer.h"
#include "database/TavrinDataModule.h"
#include "playlists/PLSDataModule.h"
#include "tageditor/PendingJobList.h"

#include <functional>
#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace test;
using TCommandPlayer = test::TCommandTestPlayer;

class PlayerCommandsTest : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    Music = MakeTempDir(QStringLiteral("cmdmusic"));
    Module = std::make_unique<TPLSDataModule>(&Con(), Glo()->Session(), false);
    Module->SetRecentFile(MakeTempDir(QStringLiteral("cmddata")) + QStringLiteral("/recent.xml"));
    Module->SetPlayer(&Player);
    for (int i = 0; i < 4; ++i) {
      const QString file = Music + QStringLiteral("/e%1.mp3").arg(i);
      WriteAll(file, "x");
      Module->NowPlayingList().AddEntry(-1, file, 60, QStringLiteral("A"), QStringLiteral("e%1").arg(i), 0, -1,
                                        QString(), QString(), 0, 0, 0, QString(), QString());
    }
    Commands = std::make_unique<TPlayerCommands>([this] { return &Player; }, [this] { return Module.get(); },
                                                 [this](bool) { return Allow; });
  }
  void TearDown() override
  {
    Commands.reset();
    Module.reset();
    DataModuleOnVolumeTest::TearDown();
  }
  int Active() { return Module->NowPlayingList().ActiveIndex(); }

  QString Music;
  TCommandPlayer Player;
  std::unique_ptr<TPLSDataModule> Module;
  std::unique_ptr<TPlayerCommands> Commands;
  bool Allow = true;
};

TEST_P(PlayerCommandsTest, VolumeStepsAndSeeks)
{
  struct Case
  {
    void (TPlayerCommands::*Command)();
    const char *Name;
    int From, To;
  };
  const Case volume[] = {
      {&TPlayerCommands::VolumeUp, "up", 100, 125},       {&TPlayerCommands::VolumeUp, "up", 240, 255},
      {&TPlayerCommands::VolumeDown, "down", 9, 1},       {&TPlayerCommands::VolumeDown, "down", 8, 0},
      {&TPlayerCommands::TrayVolumeUp, "tray up", 230, 255}, {&TPlayerCommands::TrayVolumeUp, "tray up", 100, 125},
      {&TPlayerCommands::TrayVolumeDown, "tray down", 25, 0}, {&TPlayerCommands::TrayVolumeDown, "tray down", 100, 75},
      {&TPlayerCommands::TrayVolumeDown, "tray down", 24, 0},
  };
  for (const Case &c : volume) {
    SCOPED_TRACE(std::string(c.Name) + " from " + std::to_string(c.From));
    Player.Vol = c.From;
    ((*Commands).*c.Command)();
    EXPECT_EQ(Player.Vol, c.To);
  }
  const Case seeks[] = {
      {&TPlayerCommands::Forward, "forward", 10, 15}, {&TPlayerCommands::Forward, "forward", 95, 95},
      {&TPlayerCommands::Forward, "forward", 94, 99}, {&TPlayerCommands::Rewind, "rewind", 6, 1},
      {&TPlayerCommands::Rewind, "rewind", 5, 0},     {&TPlayerCommands::Rewind, "rewind", 50, 45},
  };
  Player.State = psPlaying;
  for (const Case &c : seeks) {
    SCOPED_TRACE(std::string(c.Name) + " from " + std::to_string(c.From));
    Player.Pos = c.From;
    ((*Commands).*c.Command)();
    EXPECT_EQ(Player.Pos, c.To);
  }
  // Not while paused, and not when the guard refuses.
  Player.State = psPaused;
  Player.Pos = 10;
  Commands->Forward();
  EXPECT_EQ(Player.Pos, 10);
  Player.State = psPlaying;
  Allow = false;
  Commands->Rewind();
  EXPECT_EQ(Player.Pos, 10);
}

TEST_P(PlayerCommandsTest, TransportStopThenNextAndTrackEnds)
{
  Module->NowPlayingList().SetActiveIndex(0);
  Commands->Play();
  EXPECT_EQ(Player.Calls, QStringList{"play e0.mp3"});
  // Play on a paused player goes on.
  Commands->Pause();
  Commands->Play();
  EXPECT_EQ(Player.Calls, (QStringList{"play e0.mp3", "pause", "pause"}));
  Player.Calls.clear();

  Commands->Next();
  EXPECT_EQ(Active(), 1);
  EXPECT_EQ(Player.Calls, QStringList{"play e1.mp3"});
  Commands->Previous();
  EXPECT_EQ(Active(), 0);
  Player.Calls.clear();

  // After Stop, Next only lets go of the stop: the queue stays.
  Commands->Stop();
  EXPECT_TRUE(Player.HardStop());
  Commands->Next();
  EXPECT_EQ(Active(), 0);
  EXPECT_FALSE(Player.HardStop());
  EXPECT_EQ(Player.Calls, (QStringList{"stop", "stop"}));
  // A refused guard keeps Stop from stopping a playing player.
  Player.State = psPlaying;
  Allow = false;
  Commands->Stop();
  EXPECT_EQ(Player.State, psPlaying);
  Allow = true;

  // The end of a track moves the queue on (this player is not the built-in one: it runs Next); a second end
  // within the second is dropped, one after it is handled.
  Player.Calls.clear();
  Commands->StreamEnded();
  EXPECT_EQ(Active(), 1);
  Commands->StreamEnded();
  EXPECT_EQ(Active(), 1);
  Commands->ChangeTrackTimer().stop();
  Commands->StreamEnded();
  EXPECT_EQ(Active(), 2);
  EXPECT_EQ(Player.Calls, (QStringList{"play e1.mp3", "play e2.mp3"}));
  // Stopped by the user, the end leaves the queue alone.
  Commands->ChangeTrackTimer().stop();
  Player.SetHardStop(true);
  Commands->StreamEnded();
  EXPECT_EQ(Active(), 2);
}

TEST_P(PlayerCommandsTest, OnePlayCounterJobPerFile)
{
  TTavrinSession &s = *Glo()->Session();
  const bool saved = s.SavePCNT();
  s.SetSavePCNT(true);
  TPendingJobList::GetShared()->ClearJobs();
  Module->NowPlayingList().SetActiveIndex(0);
  Commands->Play();
  Commands->PlayCounted();
  Commands->PlayCounted(); // the next subtrack of the same file
  EXPECT_EQ(TPendingJobList::GetShared()->Count(), 1);
  Commands->Next();
  Commands->PlayCounted();
  EXPECT_EQ(TPendingJobList::GetShared()->Count(), 2);
  TPendingJobList::GetShared()->ClearJobs();
  s.SetSavePCNT(saved);
}

TEST_P(PlayerCommandsTest, RatingGoesToTheLibraryRowAndAPendingTagJob)
{
  QString path, name;
  TTavrinDataModule::SplitFilename(Music + QStringLiteral("/e0.mp3"), path, name);
  const int id = AddTrack(FVolume, path, name);
  Commands->SetDataModule([this] { return FDm.get(); });
  TPendingJobList &jobs = *TPendingJobList::GetShared();
  jobs.ClearJobs();
  auto rowRating = [&] { return Con().Scalar(QStringLiteral("SELECT rating FROM tblDetail WHERE detail_id=?"), {id}); };

  // Nothing plays: nothing is rated.
  EXPECT_FALSE(Commands->RateActiveSong(7));
  Module->NowPlayingList().SetActiveIndex(0);
  Commands->Play();
  struct Case
  {
    int Level;
    QVariant Row; // null: no rating
    int Stored;
  };
  const Case cases[] = {{7, 178, 178}, {10, 255, 255}, {1, 25, 25}, {0, QVariant(), 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Level);
    ASSERT_TRUE(Commands->RateActiveSong(c.Level));
    const QVariant row = rowRating();
    EXPECT_EQ(row.isNull() || row.toInt() == 0, c.Row.isNull());
    if (!c.Row.isNull()) {
      EXPECT_EQ(row.toInt(), c.Row.toInt());
    }
    EXPECT_EQ(Module->NowPlayingList().GetEntry(0)->Rating, c.Stored);
  }
  // One waiting tag job for the file, holding the last value (a job of the same kind is replaced).
  ASSERT_EQ(jobs.Count(), 1);
  ASSERT_TRUE(jobs.First().has_value());
  EXPECT_EQ(jobs.First()->Filename, Music + QStringLiteral("/e0.mp3"));
  EXPECT_EQ(jobs.First()->Value.toInt(), 0);

  // A file outside the library: no row changes, its tag still waits for the player to let go of it.
  Commands->Next();
  ASSERT_TRUE(Commands->RateActiveSong(8));
  EXPECT_EQ(jobs.Count(), 2);
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE rating=204")).toInt(), 0);
  // The party-mode guard refusing: nothing changes.
  Allow = false;
  EXPECT_FALSE(Commands->RateActiveSong(3));
  EXPECT_EQ(jobs.Count(), 2);
  jobs.ClearJobs();
}

TEST_P(PlayerCommandsTest, GenreQualityAndPopularityGoToTheLibraryRowAndPendingTagJobs)
{
  const QString file = Music + QStringLiteral("/e0.mp3");
  QString path, name;
  TTavrinDataModule::SplitFilename(file, path, name);
  const int id = AddTrack(FVolume, path, name);
  Commands->SetDataModule([this] { return FDm.get(); });
  TPendingJobList &jobs = *TPendingJobList::GetShared();
  jobs.ClearJobs();
  auto row = [&](const char *AColumn) {
    return Con().Scalar(QStringLiteral("SELECT %1 FROM tblDetail WHERE detail_id=?").arg(QLatin1String(AColumn)), {id});
  };
  auto job = [&](TTagChangeType AType) {
    const int i = jobs.IndexOfJob(pjtUpdateValue, file, AType);
    return i >= 0 ? jobs.GetItem(i).Value : QVariant(QStringLiteral("<no job>"));
  };

  EXPECT_FALSE(Commands->SetActiveSongGenre(QStringLiteral("Jazz")));
  EXPECT_FALSE(Commands->SetActiveSongQuality(3));
  EXPECT_FALSE(Commands->SetActiveSongPopularity(3));
  EXPECT_EQ(jobs.Count(), 0);
  Module->NowPlayingList().SetActiveIndex(0);
  Commands->Play();

  struct Case
  {
    const char *Name;
    std::function<bool()> Run;
    const char *Column;
    TTagChangeType Type;
    QVariant Stored; // null: the row holds no value
    QVariant Job;
  };
  const Case cases[] = {
      {"genre, trimmed", [&] { return Commands->SetActiveSongGenre(QStringLiteral("  Rock & Roll ")); }, "genre",
       tctGenre, QStringLiteral("Rock & Roll"), QStringLiteral("Rock & Roll")},
      {"genre cleared", [&] { return Commands->SetActiveSongGenre(QString()); }, "genre", tctGenre, QVariant(),
       QString()},
      {"quality 5", [&] { return Commands->SetActiveSongQuality(5); }, "quality", tctQuality, 5, 5},
      {"quality out of range", [&] { return Commands->SetActiveSongQuality(9); }, "quality", tctQuality, 5, 5},
      {"quality none", [&] { return Commands->SetActiveSongQuality(0); }, "quality", tctQuality, 0, 0},
      {"popularity 1", [&] { return Commands->SetActiveSongPopularity(1); }, "obscure", tctObscure, 25, 25},
      {"popularity 10", [&] { return Commands->SetActiveSongPopularity(10); }, "obscure", tctObscure, 255, 255},
      {"popularity 8", [&] { return Commands->SetActiveSongPopularity(8); }, "obscure", tctObscure, 204, 204},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(c.Run());
    const QVariant stored = row(c.Column);
    if (c.Stored.isNull())
      EXPECT_TRUE(stored.isNull() || stored.toString().isEmpty()) << stored.toString().toStdString();
    else
      EXPECT_EQ(stored.toString(), c.Stored.toString());
    EXPECT_EQ(job(c.Type).toString(), c.Job.toString());
  }
  // One waiting job per field of the file, each with its last value.
  EXPECT_EQ(jobs.Count(), 3);
  Commands->SetActiveSongGenre(QStringLiteral("Blues"));
  EXPECT_EQ(Module->NowPlayingList().GetEntry(0)->Genre, QStringLiteral("Blues"));

  // The party-mode guard refusing: nothing changes.
  Allow = false;
  EXPECT_FALSE(Commands->SetActiveSongGenre(QStringLiteral("Pop")));
  EXPECT_FALSE(Commands->SetActiveSongQuality(1));
  EXPECT_FALSE(Commands->SetActiveSongPopularity(1));
  EXPECT_EQ(row("genre").toString(), QStringLiteral("Blues"));
  EXPECT_EQ(row("obscure").toInt(), 204);
  jobs.ClearJobs();
}

INSTANTIATE_TEST_SUITE_P(Engines, PlayerCommandsTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin
