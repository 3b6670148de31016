// The player commands and the reactions to a track's end and a counted play, over a player whose answers the test
// sets and a real playlist data module; the one-second guard against a second end is stopped by hand.

#include "playlists/PlayerCommands.h"
#include "core/settings/RegTavrin.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/DataModuleFixture.h"
#include "playlists/CommandTestPlayer.h"
#include "database/TavrinDataModule.h"
#include "services/playlists/PLSDataModule.h"
#include "player/panel/GenreMenu.h"
#include "common/AudioFixtures.h"
#include "services/tagwrite/PendingJobList.h"
#include "libraryupdate/ManagementDataModule.h"
#include "tags/ThrededTagUpdateManager.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "common/TestSupport.h"
#include "database/cache/TrackDataCache.h"
#include "shell/views/ViewContext.h"
#include "shell/commands/ActionDataModule.h"
#include "tracklists/database/DatabaseBrowserFileListView.h"

#include <functional>
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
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
  // The queue's first file as a library track whose row the commands write; no tag job waits. Its row's id.
  int AddFirstEntryToLibrary()
  {
    QString path, name;
    TTavrinDataModule::SplitFilename(Music + QStringLiteral("/e0.mp3"), path, name);
    const int id = AddTrack(FVolume, path, name);
    Commands->SetDataModule([this] { return FDm.get(); });
    TPendingJobList::GetShared()->ClearJobs();
    return id;
  }
  // A two-second MP3 of three subtracks (40, 25 and 30 s long); empty when ffmpeg failed.
  QString WriteMix()
  {
    const QString mix = Music + QStringLiteral("/mix.mp3");
    const QString &xml = MixXML;
    // ffmpeg writes the subtrack list as the user text frame the tag reader knows it by.
    const QString error = RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "anullsrc=r=44100:cl=mono",
                                             "-t", "2", "-c:a", "libmp3lame", "-id3v2_version", "3", "-metadata",
                                             QStringLiteral("#Tavrin2 MixTag=") + xml, mix});
    EXPECT_EQ(error, QString());
    return error.isEmpty() ? mix : QString();
  }

  QString Music;
  const QString MixXML = QStringLiteral(
      "<Tracks><Track><Title>A</Title><SongLength>40</SongLength></Track><Track><Title>B</Title>"
      "<SongLength>25</SongLength></Track><Track><Title>C</Title><SongLength>30</SongLength></Track></Tracks>");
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
  const int id = AddFirstEntryToLibrary();
  TPendingJobList &jobs = *TPendingJobList::GetShared();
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

// Reads a file's tags with mutagen: its POPM ratings and the subtrack list, one a line.
QString MutagenRatingAndMix(const QString &AFile)
{
  QByteArray out;
  const int rc = RunProgram(SystemPython(),
                            {QStringLiteral("-c"),
                             QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                                            "print([p.rating for p in t.getall('POPM')])\n"
                                            "print([str(x) for x in t.getall('TXXX') if 'MixTag' in x.desc])"),
                             AFile},
                            &out);
  return rc == 0 ? QString::fromUtf8(out).trimmed() : QStringLiteral("<mutagen failed>");
}

TEST_P(PlayerCommandsTest, SubtracksTakeTheirValuesAndTheMixItsAverageRating)
{
  const QString mix = WriteMix();
  ASSERT_FALSE(mix.isEmpty());
  QString path, name;
  TTavrinDataModule::SplitFilename(mix, path, name);
  const int parent = AddTrack(FVolume, path, name);
  QList<int> rows;
  for (int n = 1; n <= 3; ++n) {
    rows << AddTrack(FVolume, path, name + QStringLiteral("#%1").arg(n));
    Con().Execute(QStringLiteral("UPDATE tblDetail SET Parent_Detail_ID = ?, current_track = ? WHERE detail_id = ?"),
                  {parent, n, rows.back()});
  }
  TManagementDataModule management;
  Commands->SetDataModule([this] { return FDm.get(); });
  Commands->SetManagementModule([&] { return &management; });
  TPendingJobList &jobs = *TPendingJobList::GetShared();
  jobs.ClearJobs();
  Commands->PlaySubtrack(mix, 0);
  Player.CPH().SetXML(MixXML);
  const int entry = Active();
  auto column = [&](int ASubtrack, const char *AColumn) {
    return Con().Scalar(QStringLiteral("SELECT %1 FROM tblDetail WHERE detail_id = ?").arg(QLatin1String(AColumn)),
                        {rows[ASubtrack]});
  };

  struct Case
  {
    const char *Name;
    int Position; // the subtracks span 0-40, 40-65 and 65-95 s
    std::function<bool()> Run;
    int Subtrack;
    const char *Column;
    QString Stored;
    int QueueRating; // the mix's average in the queue
  };
  const Case cases[] = {
      {"rating of the second", 50, [&] { return Commands->RateActiveSong(8); }, 1, "rating", "204", 204},
      // 204 and 102 average 153: three stars.
      {"rating of the first", 10, [&] { return Commands->RateActiveSong(4); }, 0, "rating", "102", 153},
      {"genre of the third", 80, [&] { return Commands->SetActiveSongGenre(QStringLiteral(" Drum & Bass ")); }, 2,
       "genre", "Drum & Bass", 153},
      {"popularity of the third", 80, [&] { return Commands->SetActiveSongPopularity(9); }, 2, "obscure", "229", 153},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Player.Pos = c.Position;
    ASSERT_TRUE(c.Run());
    EXPECT_EQ(column(c.Subtrack, c.Column).toString(), c.Stored);
    EXPECT_EQ(Module->NowPlayingList().GetEntry(entry)->Rating, c.QueueRating);
  }
  // Popularity left the third subtrack's genre alone; the mix's own row is untouched.
  EXPECT_EQ(Player.CPH().GetGenre(2), QStringLiteral("Drum & Bass"));
  EXPECT_EQ(Player.CPH().GetObscure(2), 229);
  EXPECT_EQ(column(2, "genre").toString(), QStringLiteral("Drum & Bass"));
  EXPECT_TRUE(Con().Scalar(QStringLiteral("SELECT rating FROM tblDetail WHERE detail_id = ?"), {parent}).toInt() == 0);

  // One waiting tag job for the mix, the later changes built on the earlier ones: its cache, once applied, gives
  // the file the average and the whole new list.
  ASSERT_EQ(jobs.Count(), 1);
  const TPendingJobItem job = *jobs.First();
  EXPECT_EQ(job.PendingJobType, pjtApplyTag);
  EXPECT_EQ(job.DatabaseID, parent);
  ASSERT_TRUE(TThrededTagUpdateManager::ApplyCachedTags(job.Filename, job.ID3v2Cache, QString(), QString(), -1,
                                                        false, false, nullptr, false, false, nullptr));
  const QString tags = MutagenRatingAndMix(mix);
  EXPECT_TRUE(tags.startsWith(QStringLiteral("[153]"))) << tags.toStdString();
  for (const char *value : {"<Rating>102</Rating>", "<Rating>204</Rating>", "<Genre>Drum&#32;&amp;&#32;Bass</Genre>",
                            "<Obscure>229</Obscure>"})
    EXPECT_TRUE(tags.contains(QLatin1String(value))) << value << "\n" << tags.toStdString();
  jobs.ClearJobs();
}

TEST_P(PlayerCommandsTest, OfflineOnlyTheLibraryTakesTheValues)
{
  const int id = AddFirstEntryToLibrary();
  TPendingJobList &jobs = *TPendingJobList::GetShared();
  TTavrinSession &session = *Glo()->Session();
  session.SetOfflineMode(true);
  Module->NowPlayingList().SetActiveIndex(0);
  Commands->Play();
  struct Case
  {
    const char *Name;
    std::function<bool()> Run;
    bool Taken;
  };
  // e0 is in the library, e1 is not.
  const Case cases[] = {
      {"rating in the library", [&] { return Commands->RateActiveSong(6); }, true},
      {"quality in the library", [&] { return Commands->SetActiveSongQuality(4); }, true},
      {"rating outside", [&] { Commands->Next(); return Commands->RateActiveSong(2); }, false},
      {"genre outside", [&] { return Commands->SetActiveSongGenre(QStringLiteral("Pop")); }, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Run(), c.Taken);
    EXPECT_EQ(jobs.Count(), 0);
  }
  session.SetOfflineMode(false);
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT rating FROM tblDetail WHERE detail_id = ?"), {id}).toInt(), 153);
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT quality FROM tblDetail WHERE detail_id = ?"), {id}).toInt(), 4);
  // Nothing took the outside file's rating: its queue entry keeps none.
  EXPECT_EQ(Module->NowPlayingList().GetEntry(1)->Rating, 0);
  EXPECT_EQ(Module->NowPlayingList().GetEntry(1)->Genre, QString());
}

TEST_P(PlayerCommandsTest, AnOutsideFilesValuesReachItsTagOnceThePlayerLetsGo)
{
  const QString file = Music + QStringLiteral("/outside.mp3");
  ASSERT_EQ(RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "anullsrc=r=44100:cl=mono", "-t", "1", "-c:a",
                               "libmp3lame", file}),
            QString());
  Module->NowPlayingList().AddEntry(-1, file, 1, QStringLiteral("A"), QStringLiteral("outside"), 0, -1, QString(),
                                    QString(), 0, 0, 0, QString(), QString());
  Commands->SetDataModule([this] { return FDm.get(); });
  TPendingJobList &jobs = *TPendingJobList::GetShared();
  jobs.ClearJobs();
  Module->NowPlayingList().SetActiveIndex(4);
  Commands->Play();
  ASSERT_EQ(Player.File, file);
  ASSERT_TRUE(Commands->RateActiveSong(8));
  ASSERT_TRUE(Commands->SetActiveSongGenre(QStringLiteral("Drum & Bass")));
  ASSERT_EQ(jobs.Count(), 2);
  // The player lets go; the waiting jobs are carried out as the program's timer does.
  Commands->Stop();
  while (std::optional<TPendingJobItem> job = jobs.TakeFirst()) {
    const TTagUpdateResult result =
      TTagUpdateManager::UpdateFiles({job->Filename}, job->Value, job->UpdateType, false, false, true, {});
    EXPECT_TRUE(result.Failures().isEmpty() && !result.Refused()) << job->UpdateType;
  }
  QByteArray out;
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                                       "print([p.rating for p in t.getall('POPM')], t['TCON'].text)"),
                        file},
                       &out),
            0);
  EXPECT_EQ(QString::fromUtf8(out).trimmed(), QStringLiteral("[204] ['Drum & Bass']"));
}

TEST_P(PlayerCommandsTest, PanelPlaylistMenusAddThePlayingFileAndPlayAPlaylist)
{
  const int id = AddFirstEntryToLibrary();
  const int list = Module->CreateNewPlaylist(QStringLiteral("Mine"), {}, {}, -1);
  // The installed commands' queue context hands the panel its menus.
  TActionDataModule actions(nullptr);
  Commands->Install(actions);
  ASSERT_NE(PlayQueueContext(), nullptr);
  IPanelPlaylistMenus *menus = PlayQueueContext()->PanelPlaylistMenus();
  ASSERT_NE(menus, nullptr);
  QMenu add, play, smart;
  auto item = [&](QMenu &AMenu) -> QAction * {
    for (QAction *a : AMenu.actions())
      if (a->data().toInt() == list && !a->isSeparator())
        return a;
    return nullptr;
  };
  const QString playing = Music + QStringLiteral("/e0.mp3");
  menus->Fill(add, play, smart, playing);
  // No playlist holds a track yet: nothing to play; the add menu offers "Mine".
  ASSERT_NE(item(add), nullptr);
  item(add)->trigger();
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblEntries WHERE Playlist_ID = ? AND Detail_ID = ?"),
                         {list, id})
                .toInt(),
            1);
  // Played, the playlist replaces the queue.
  menus->Fill(add, play, smart, playing);
  ASSERT_NE(item(play), nullptr);
  item(play)->trigger();
  EXPECT_EQ(Module->NowPlayingList().EntryCount(), 1);
  EXPECT_EQ(Module->NowPlayingList().GetEntry(0)->Filename, playing);
  // The lyrics dialogs' Play: the file plays at once and the queue keeps what it holds.
  Player.Calls.clear();
  PlayQueueContext()->PlayFileNow(Music + QStringLiteral("/e3.mp3"));
  EXPECT_EQ(Player.Calls, QStringList{QStringLiteral("play now e3.mp3")});
  EXPECT_EQ(Module->NowPlayingList().EntryCount(), 1);
  Commands.reset();
}

class TCommandsSelection : public ITrackSelection
{
public:
  std::vector<TTrackSelectionNode> Selected;
  std::vector<TTrackSelectionNode> Nodes(bool) const override { return Selected; }
};

TEST_P(PlayerCommandsTest, FileBrowserFilesGoAfterTheActiveEntryInTheirOrder)
{
  QStringList files;
  for (const char *name : {"f1.mp3", "f2.mp3", "f3.mp3"}) {
    files << Music + QLatin1Char('/') + QLatin1String(name);
    WriteAll(files.back(), "x");
  }
  auto names = [this] {
    QStringList list;
    for (int i = 0; i < Module->NowPlayingList().EntryCount(); ++i)
      list << QFileInfo(Module->NowPlayingList().GetEntry(i)->Filename).completeBaseName();
    return list;
  };
  struct Case
  {
    const char *Name;
    int Active;          // before, from 0; -1 none
    bool Empty;          // start from an empty queue
    int ActiveFile;      // which file is the active one (-1: none)
    bool Play, Last;
    QStringList Queue;   // after
    int Plays;           // the entry that plays, from 0; -1 none
  };
  const Case cases[] = {
      // Entry 4 active: the three files become entries 5, 6 and 7; Enqueue and Play with the second plays 6.
      {"next", 3, false, -1, false, false, {"e0", "e1", "e2", "e3", "f1", "f2", "f3"}, -1},
      {"and play", 3, false, 1, true, false, {"e0", "e1", "e2", "e3", "f1", "f2", "f3"}, 5},
      {"next mid-queue", 1, false, -1, false, false, {"e0", "e1", "f1", "f2", "f3", "e2", "e3"}, -1},
      {"last", 1, false, -1, false, true, {"e0", "e1", "e2", "e3", "f1", "f2", "f3"}, -1},
      // An empty queue takes them in list order and the first one plays.
      {"empty", -1, true, -1, true, false, {"f1", "f2", "f3"}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Empty)
      Module->ClearNowPlaying();
    else {
      Module->ClearNowPlaying();
      for (int i = 0; i < 4; ++i)
        Module->NowPlayingList().AddEntry(-1, Music + QStringLiteral("/e%1.mp3").arg(i), 60, QStringLiteral("A"),
                                          QStringLiteral("e%1").arg(i), 0, -1, QString(), QString(), 0, 0, 0,
                                          QString(), QString());
    }
    Module->NowPlayingList().SetActiveIndex(c.Active);
    Player.Calls.clear();
    const int played = Commands->EnqueueFiles(files, c.ActiveFile < 0 ? QString() : files[c.ActiveFile], c.Play,
                                              c.Last);
    EXPECT_EQ(names(), c.Queue);
    if (c.Plays >= 0) {
      EXPECT_EQ(played, c.Plays);
      EXPECT_EQ(Active(), c.Plays);
      EXPECT_EQ(Player.Calls, QStringList{QStringLiteral("play ") + names()[c.Plays] + QStringLiteral(".mp3")});
    } else {
      EXPECT_TRUE(Player.Calls.isEmpty());
      EXPECT_EQ(Active(), c.Active);
    }
  }
  // The guard refusing: nothing goes in.
  Allow = false;
  const int before = Module->NowPlayingList().EntryCount();
  EXPECT_EQ(Commands->EnqueueFiles(files, QString(), true, false), -1);
  EXPECT_EQ(Module->NowPlayingList().EntryCount(), before);
}

TEST_P(PlayerCommandsTest, EnqueueCommandsTakeTheListsSelectionOrTheViewsOwnCommand)
{
  TCommandsSelection selection;
  for (const char *name : {"s1.mp3", "s2.mp3"}) {
    WriteAll(Music + QLatin1Char('/') + QLatin1String(name), "x");
    TTrackSelectionNode node;
    node.Track.SetPath(Music + QLatin1Char('/'));
    node.Track.SetFileName(QString::fromLatin1(name));
    node.Focused = QLatin1String(name) == QLatin1String("s2.mp3");
    selection.Selected.push_back(node);
  }
  Module->SetTrackSelection(&selection);
  TTavrinSession &s = *Glo()->Session();
  const auto savedView = s.MusicExplorerView();
  const auto savedMode = s.TracklistViewMode();
  s.SetMusicExplorerView(mevDatabase);
  s.SetTracklistViewMode(tvmDetails);
  auto names = [this] {
    QStringList list;
    for (int i = 0; i < Module->NowPlayingList().EntryCount(); ++i)
      list << QFileInfo(Module->NowPlayingList().GetEntry(i)->Filename).completeBaseName();
    return list;
  };
  // Enqueue and Play: after the active entry. The first of the selection plays, so that the rest follow it in
  // order; only when the whole list went in with the track the user pointed at (the transfer-all setting) does
  // that one, the focused one, play.
  TRegTavrin &reg = *Glo()->Reg();
  const bool savedTransfer = reg.PREFS_TransferAllItems();
  struct TEnqueueAndPlayCase
  {
    const char *Name;
    bool TransferAll;
    int Active;
    const char *Plays;
  };
  for (const TEnqueueAndPlayCase &c : {TEnqueueAndPlayCase{"a selection", false, 2, "play s1.mp3"},
                                       TEnqueueAndPlayCase{"the whole list", true, 3, "play s2.mp3"}}) {
    SCOPED_TRACE(c.Name);
    reg.SetPREFS_TransferAllItems(c.TransferAll);
    Module->ClearNowPlaying();
    for (int i = 0; i < 4; ++i)
      Module->NowPlayingList().AddEntry(-1, Music + QStringLiteral("/e%1.mp3").arg(i), 60, QStringLiteral("A"),
                                        QStringLiteral("e%1").arg(i), 0, -1, QString(), QString(), 0, 0, 0, QString(),
                                        QString());
    Player.Calls.clear();
    Module->NowPlayingList().SetActiveIndex(1);
    Commands->EnqueueAndPlay();
    EXPECT_EQ(names(), (QStringList{"e0", "e1", "s1", "s2", "e2", "e3"}));
    EXPECT_EQ(Active(), c.Active);
    EXPECT_EQ(Player.Calls, QStringList{QLatin1String(c.Plays)});
  }
  reg.SetPREFS_TransferAllItems(savedTransfer);
  // Enqueue Next: after the active entry; Enqueue Last: at the end; neither plays.
  Player.Calls.clear();
  Commands->EnqueueNext();
  EXPECT_EQ(names(), (QStringList{"e0", "e1", "s1", "s2", "s1", "s2", "e2", "e3"}));
  Commands->EnqueueLast();
  EXPECT_EQ(names().mid(8), (QStringList{"s1", "s2"}));
  EXPECT_TRUE(Player.Calls.isEmpty());

  // Where the main pane shows another list, its context answers: the file browser enqueues its own selection
  // (only its command runs), the album details hand their tracks, which go in after the active entry; the
  // thumbnails, which are not there, put nothing in.
  class TOwnEnqueue : public IViewContext
  {
  public:
    QStringList Ran;
    bool EnqueueSelection(TEnqueuePlace APlace) override
    {
      Ran << QStringLiteral("fb %1").arg(int(APlace));
      return true;
    }
  };
  class THandedTracks : public IViewContext
  {
  public:
    QList<int> IDs;
    std::optional<QList<int>> SelectedTrackIDs() const override { return IDs; }
  };
  TOwnEnqueue fileBrowser;
  THandedTracks details;
  for (const char *name : {"s2.mp3", "s1.mp3"}) {
    QString path, file;
    TTavrinDataModule::SplitFilename(Music + QLatin1Char('/') + QLatin1String(name), path, file);
    details.IDs << AddTrack(FVolume, path, file);
  }
  const TViewContextRegistration fbContext(QLatin1String(BrowserViewNames::FBFileList), fileBrowser);
  const TViewContextRegistration adContext(QLatin1String(BrowserViewNames::AlbumDetailsFileList), details);
  const int count = Module->NowPlayingList().EntryCount();
  s.SetMusicExplorerView(mevFileBrowser);
  Commands->EnqueueAndPlay();
  Commands->EnqueueNext();
  Commands->EnqueueLast();
  EXPECT_EQ(fileBrowser.Ran, (QStringList{"fb 0", "fb 1", "fb 2"}));
  EXPECT_EQ(Module->NowPlayingList().EntryCount(), count);
  s.SetMusicExplorerView(mevDatabase);
  s.SetTracklistViewMode(tvmAlbumDetails);
  Module->NowPlayingList().SetActiveIndex(0);
  Player.Calls.clear();
  Commands->EnqueueNext();
  EXPECT_EQ(names().mid(1, 2), (QStringList{"s2", "s1"}));
  EXPECT_EQ(Module->NowPlayingList().EntryCount(), count + 2);
  EXPECT_TRUE(Player.Calls.isEmpty());
  s.SetTracklistViewMode(tvmThumbnails);
  Commands->EnqueueNext();
  Commands->EnqueueLast();
  EXPECT_EQ(Module->NowPlayingList().EntryCount(), count + 2);
  EXPECT_EQ(fileBrowser.Ran.size(), 3);
  s.SetMusicExplorerView(savedView);
  s.SetTracklistViewMode(savedMode);
  Module->SetTrackSelection(nullptr);
}

// Once installed, the commands answer as the program's play queue: the other views' tracks go in through them,
// the first played for And Play; they stop answering when they go.
TEST_P(PlayerCommandsTest, InstalledCommandsAnswerAsThePlayQueue)
{
  ASSERT_EQ(PlayQueueContext(), nullptr);
  QList<int> ids;
  for (const char *name : {"q1.mp3", "q2.mp3"}) {
    WriteAll(Music + QLatin1Char('/') + QLatin1String(name), "x");
    QString path, file;
    TTavrinDataModule::SplitFilename(Music + QLatin1Char('/') + QLatin1String(name), path, file);
    ids << AddTrack(FVolume, path, file);
  }
  TActionDataModule actions(nullptr);
  Commands->Install(actions);
  IPlayQueueContext *queue = PlayQueueContext();
  ASSERT_NE(queue, nullptr);
  const int count = Module->NowPlayingList().EntryCount();
  EXPECT_EQ(queue->EnqueueTracks(ids, TEnqueuePlace::Last, false), count);
  EXPECT_TRUE(Player.Calls.isEmpty());
  EXPECT_EQ(queue->EnqueueTracks(ids, TEnqueuePlace::AndPlay, true), 0);
  EXPECT_EQ(Module->NowPlayingList().EntryCount(), 2) << "emptied first";
  EXPECT_EQ(Player.Calls, QStringList{QStringLiteral("play q1.mp3")});
  EXPECT_EQ(queue->EnqueueTracks({}, TEnqueuePlace::Next, false), -1);
  Commands.reset();
  EXPECT_EQ(PlayQueueContext(), nullptr);
}

TEST_P(PlayerCommandsTest, PlaySubtrackStartsAtTheSubtracksOffset)
{
  const QString mix = WriteMix();
  ASSERT_FALSE(mix.isEmpty());
  struct Case
  {
    int Subtrack, Offset, Entries;
  };
  // The first time the file is added at the end; then it is the playing file and only the position moves.
  const Case cases[] = {{2, 65, 5}, {0, 0, 5}, {1, 40, 5}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Subtrack);
    Player.Pos = -1;
    Commands->PlaySubtrack(mix, c.Subtrack);
    EXPECT_EQ(Player.Pos, c.Offset);
    EXPECT_EQ(Module->NowPlayingList().EntryCount(), c.Entries);
    EXPECT_EQ(Active(), 4);
    EXPECT_EQ(Player.File, mix);
  }
  EXPECT_FALSE(Glo()->Session()->ForceHideNowPlayingToaster());
  // A file without subtracks starts at 0.
  const QString plain = Music + QStringLiteral("/plain.mp3");
  ASSERT_EQ(RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "anullsrc=r=44100:cl=mono", "-t", "1",
                               "-c:a", "libmp3lame", plain}),
            QString());
  Player.Pos = -1;
  Commands->PlaySubtrack(plain, 3);
  EXPECT_EQ(Player.Pos, 0);
  EXPECT_EQ(Active(), 5);
}

TEST_P(PlayerCommandsTest, DoubleClickOnASubtrackRowPlaysFromItsStart)
{
  const QString mix = WriteMix();
  ASSERT_FALSE(mix.isEmpty());
  TActionDataModule actions(nullptr);
  TActionDataModule::SetInstance(&actions);
  Commands->Install(actions);
  DbSession().SetUseCache(true);
  DbSession().SetInPlaylistMode(false);
  DbSession().SetTracklistViewMode(tvmDetails);
  TDataCacheManager &cache = TDataCacheManager::GetInstance();
  cache.ClearCache();
  // The mix's row and its subtracks' rows, numbered from 0 as the library stores them.
  const int parent = AddTrack(FVolume, Music + QStringLiteral("/"), QStringLiteral("mix.mp3"));
  for (int n = 0; n < 3; ++n) {
    const int id = AddTrack(FVolume, Music + QStringLiteral("/"), QStringLiteral("mix.mp3#%1").arg(n + 1));
    Con().Execute(QStringLiteral("UPDATE tblDetail SET Parent_Detail_ID = ?, current_track = ? WHERE detail_id = ?"),
                  {parent, n, id});
  }
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TDatabaseBrowserFileListView>(false);
  view->resize(800, 400);
  view->show();
  auto idle = [&] { return !view->IsLoading() && !cache.IsCaching(); };
  view->UpdateListViewContents(TSQLCondition(QStringLiteral("tblDetail.detail_id = ?"), {parent}));
  ASSERT_TRUE(QTest::qWaitFor(idle, 30000));
  TTrackNodeModel &model = view->NodeModel();
  ASSERT_EQ(model.ChildCount(TTrackNodeModel::kNoNode), 1);
  const TTrackNodeModel::TNode node = model.Child(TTrackNodeModel::kNoNode, 0);
  bool listed = false;
  cache.CacheSubtrackEntries(model, node, parent, [&] { listed = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return listed; }, 30000));
  ASSERT_EQ(model.ChildCount(node), 3);
  view->Tree()->expand(model.IndexOf(node));

  struct Case
  {
    int Row, Offset;
  };
  // The first time the mix goes to the end of the queue; then it is the playing file and only the position moves.
  const Case cases[] = {{1, 40}, {2, 65}, {0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Row);
    Player.Pos = -1;
    const QRect row = view->Tree()->visualRect(model.IndexOf(model.Child(node, c.Row)));
    ASSERT_TRUE(row.isValid());
    QTest::mouseDClick(view->Tree()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(Player.File, mix);
    EXPECT_EQ(Player.Pos, c.Offset);
    EXPECT_EQ(Module->NowPlayingList().EntryCount(), 5);
    EXPECT_EQ(Active(), 4);
  }
  view.reset();
  cache.ClearCache();
  TActionDataModule::SetInstance(nullptr);
  // Player commands that are gone leave no command behind.
  Commands.reset();
  actions.PlaySubtrack(mix, 1);
}

TEST_P(PlayerCommandsTest, GenreMenuGroupsByCategoryAndStyle)
{
  for (const char *table : {"tblGenres", "tblGenreStyles"})
    Con().Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
  auto style = [this](const QString &AName, const QVariant &AParent) {
    Con().Execute(QStringLiteral("INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) VALUES (?, ?)"),
                  {AName, AParent});
    return Con().LastInsertId();
  };
  const qint64 rock = style(QStringLiteral("Rock"), QVariant());
  const qint64 electronic = style(QStringLiteral("Electronic"), QVariant());
  // The two categories share a style name: each keeps its own submenu.
  const qint64 rockExp = style(QStringLiteral("Experimental"), rock);
  const qint64 elecExp = style(QStringLiteral("Experimental"), electronic);
  const qint64 dance = style(QStringLiteral("Dance"), electronic);
  auto genre = [this](const QString &AName, const QVariant &AStyle) {
    Con().Execute(QStringLiteral("INSERT INTO tblGenres (GenreName, genre_style_id) VALUES (?, ?)"), {AName, AStyle});
  };
  genre(QStringLiteral("Noise"), rockExp);
  genre(QStringLiteral("Drum & Bass"), elecExp);
  genre(QStringLiteral("House"), dance);
  genre(QStringLiteral("It's Loose"), QVariant());
  genre(QString(), QVariant());

  const TGenreMenuData data = ReadGenreMenu(Con());
  QMenu menu;
  QStringList picked;
  int cleared = 0;
  TGenreMenuCommands commands;
  commands.Pick = [&picked](const QString &AGenre) { picked << AGenre; };
  commands.Clear = [&cleared] { ++cleared; };
  FillGenreMenu(menu, data, commands);
  // The menu as text: submenus indented, items in their order.
  std::function<void(QMenu &, int, QStringList &)> walk = [&walk](QMenu &AMenu, int ADepth, QStringList &AOut) {
    for (QAction *a : AMenu.actions()) {
      AOut << QString(ADepth * 2, QLatin1Char(' ')) + (a->isSeparator() ? QStringLiteral("-") : a->text());
      if (a->menu())
        walk(*a->menu(), ADepth + 1, AOut);
    }
  };
  QStringList shown;
  walk(menu, 0, shown);
  EXPECT_EQ(shown, (QStringList{"Electronic", "  Dance", "    House", "  Experimental", "    Drum && Bass", "Rock",
                                "  Experimental", "    Noise", "Uncategorized", "  It's Loose", "-", "Clear Genre",
                                "-", "Refresh"}));
  // The "&" doubled for the menu is stored single.
  menu.actions()[0]->menu()->actions()[1]->menu()->actions()[0]->trigger();
  menu.actions()[2]->menu()->actions()[0]->trigger();
  menu.actions()[4]->trigger();
  EXPECT_EQ(picked, (QStringList{"Drum & Bass", "It's Loose"}));
  EXPECT_EQ(cleared, 1);
  // The playing genre ticks its top-level item, whatever its letter case.
  CheckGenreMenu(menu, QStringLiteral("rock"));
  EXPECT_TRUE(menu.actions()[1]->isChecked());
  EXPECT_FALSE(menu.actions()[0]->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Engines, PlayerCommandsTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin
