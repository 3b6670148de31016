/*
 * Drives the playlist module against a real database on both engines: the now-playing queue,
 * stored playlists, random picks, limiters, smart playlists and web radio. The fixture owns the
 * session, a recording player, a fake track selection and the list of shown messages; Make builds
 * a module on top of them, and building another on the same database stands for a restart. Tests
 * put rows and files in place with Track, call the module, then read the result from the queue or
 * straight from tblEntries. Work that ends on another thread is waited for with qWaitFor, which
 * keeps the event loop running.
 */
#include "services/playlists/PLSDataModule.h"

#include "common/AudioFixtures.h"
#include "common/HungOpens.h"
#include "core/settings/RegTavrin.h"
#include "core/global/Z9Global.h"
#include "database/DataModuleFixture.h"
#include "services/PlaylistTablesFixture.h"
#include "services/player/NullPlayer.h"
#include "services/playlists/TavrinPlaylistFile.h"
#include "services/playlists/SmartPlaylistManager.h"
#include "database/DatabaseFromHelper.h"
#include "libraryupdate/LibraryRemoval.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/audio/AudioOutput.h"
#include "services/player/BassPlayer.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <map>
#include <utility>

namespace tavrin {
namespace {

using namespace test;

// A player that plays whatever it is given and remembers it.
class TRecordingPlayer : public TNullPlayer
{
public:
  QStringList Played;
  // A name ending, compared with case, that IsSupported refuses; the tests on refused formats use
  // .wav files for it.
  QString Unsupported = QStringLiteral(".wav");
  bool Playing = false;
  // Takes effect at once and opens nothing, so a test can read Played right after the call.
  void Play(const QString &AFilename) override
  {
    Played << AFilename;
    Playing = true;
  }
  void Stop() override { Playing = false; }
  TPlayerState GetPlayerState() const override { return Playing ? psPlaying : psStopped; }
  bool IsSupported(const QString &AFilename) const override { return !AFilename.endsWith(Unsupported); }
};

// The boxes and pickers of the windows above, recorded.
class TRecordingPLSUI : public IPLSUserInterface
{
public:
  // Points at the fixture's list, because the module owns this object and the messages must still
  // be readable when the module is replaced.
  QStringList *Shown;
  // What the picker answers; -1 stands for no volume chosen.
  int Volume = -1;
  // Set by a test to put the files into the library; left empty, the request adds nothing but
  // still reports that it is done.
  std::function<void(const QStringList &, int)> Add;
  explicit TRecordingPLSUI(QStringList *AShown) : Shown(AShown) {}
  void ShowUnsupportedFormat(const QString &AFilename) override { *Shown << QStringLiteral("unsupported ") + AFilename; }
  void ShowFileBeingTagged(const QString &AFilename) override { *Shown << QStringLiteral("tagged ") + AFilename; }
  // With AnswerLater the picker answers when the test calls Answer, after the caller has returned.
  bool AnswerLater = false;
  std::function<void(int)> Pending;
  void SelectVolume(int, std::function<void(int)> ADone) override
  {
    *Shown << QStringLiteral("select volume");
    if (AnswerLater)
      Pending = std::move(ADone);
    else
      ADone(Volume);
  }
  // Empties Pending before the call, so a callback that asks for a volume again can store its new
  // request. With nothing pending the call would throw, so check Pending first.
  void Answer() { std::exchange(Pending, {})(Volume); }
  void AddFilesToDatabase(const QStringList &AFiles, int AVolumeID, std::function<void()> ADone) override
  {
    if (Add)
      Add(AFiles, AVolumeID);
    // Called with or without an Add hook, since the caller goes on with its work from here.
    ADone();
  }
};

// Hands out copies of two lists the test fills, one for the selected lines and one for the whole
// view.
class TFakeSelection : public ITrackSelection
{
public:
  std::vector<TTrackSelectionNode> Selected, All;
  bool Database = true;
  std::vector<TTrackSelectionNode> Nodes(bool ASelectedOnly) const override { return ASelectedOnly ? Selected : All; }
  bool ShowsDatabase() const override { return Database; }
};

class PLSDataModule : public PlaylistTablesTest
{
protected:
  void SetUp() override
  {
    PlaylistTablesTest::SetUp();
    // A skip or fatal failure in the base SetUp ends that function alone, so it has to be asked
    // for here before going on without a database.
    if (IsSkipped() || HasFatalFailure())
      return;
    Music = MakeTempDir(QStringLiteral("music"));
    Recent = MakeTempDir(QStringLiteral("data")) + QStringLiteral("/recent.xml");
  }
  // The module works on the base fixture's connection, so it has to go before that does.
  void ReleaseModules() override { Module.reset(); }
  // Replaces the module while the database, session and player stay. The new one is constructed
  // before the old one is destroyed, and UI then points into the new one.
  TPLSDataModule &Make()
  {
    Module = std::make_unique<TPLSDataModule>(&Con(), &Session, false);
    Module->SetRecentFile(Recent);
    Module->SetPlayer(&Player);
    auto ui = std::make_unique<TRecordingPLSUI>(&Shown);
    // The plain pointer is taken before ownership moves to the module; it is valid as long as that
    // module lives.
    UI = ui.get();
    Module->SetUserInterface(std::move(ui));
    Module->SetTrackSelection(&Selection);
    return *Module;
  }
  // A track whose file exists unless AExists is false.
  int Track(const QString &AName, int ASeconds = 100, qint64 ASize = 1000, bool AExists = true, QVariant AAlbum = {})
  {
    if (AExists)
      WriteAll(Music + QLatin1Char('/') + AName, "x");
    const int id = AddTrack(FVolume, Music, AName, 0, AAlbum);
    // The apostrophe in the artist runs through the statements that handle these tracks, and the
    // title equals the file name, so sorting by title sorts by name.
    Con().Execute(QStringLiteral("UPDATE tblDetail SET songlength = ?, filesize = ?, artist = ?, title = ? WHERE detail_id = ?"),
                  {ASeconds, ASize, QStringLiteral("Art'ist"), AName, id});
    return id;
  }
  // The queue's order as bare file names, since the folder is a temporary one whose path differs
  // between runs.
  QStringList QueueFiles()
  {
    QStringList files;
    for (int i = 0; i < Module->NowPlayingList().EntryCount(); ++i)
      files << QFileInfo(Module->NowPlayingList().GetEntry(i)->Filename).fileName();
    return files;
  }
  QStringList Names(const QStringList &AFiles)
  {
    QStringList names;
    for (const QString &f : AFiles)
      names << QFileInfo(f).fileName();
    return names;
  }
  // Limits a query to the fixture's volume, with the id as a bound value; a caller may append an
  // ORDER BY to it.
  TSQLCondition AllTracks() { return Module->TrackSelect(TSQLCondition(QStringLiteral("tblDetail.volume_id = ?"), {FVolume})); }
  QStringList Orders(int APlaylist)
  {
    return Column(QStringLiteral("SELECT order_id FROM tblEntries WHERE playlist_id = ? ORDER BY order_id"), {APlaylist});
  }

  TTavrinSession Session{QStringList()};
  TRecordingPlayer Player;
  TFakeSelection Selection;
  TRecordingPLSUI *UI = nullptr;
  QStringList Shown;
  // Declared after the session, player, selection and message list, so it is destroyed before the
  // objects it points to.
  std::unique_ptr<TPLSDataModule> Module;
  QString Music, Recent;
};

TEST_P(PLSDataModule, NowPlayingRowIsMadeOnce)
{
  Make();
  const int id = Module->NowPlayingID();
  EXPECT_GT(id, 0);
  // A second module on the same database has to find the row the first one made instead of adding
  // another.
  Make();
  EXPECT_EQ(Module->NowPlayingID(), id);
  EXPECT_EQ(Column(QStringLiteral("SELECT name FROM tblPlaylists WHERE system = 1")), QStringList{u"Now Playing"_qs});
}

TEST_P(PLSDataModule, QueueSurvivesARestartWithNoneActive)
{
  Make();
  const int a = Track(u"a.mp3"_qs), b = Track(u"b.mp3"_qs);
  TNowPlayingList &list = Module->NowPlayingList();
  // The ampersand and the quotes must come back unchanged after storing and loading.
  list.AddEntry(a, Music + u"/a.mp3"_qs, 100, u"A&B"_qs, u"Title \"1\""_qs, 204, -1, {}, {}, 1999, 1998, 5, {}, {});
  list.AddEntry(b, Music + u"/b.mp3"_qs, 50, {}, {}, 0, 120, {}, {}, 0, 0, 0, {}, {});
  // An entry without a library row, marked by id -1, must survive as well.
  list.AddEntry(-1, u"https://radio.example/x"_qs, 0, {}, u"Radio"_qs, 0, -1, {}, {}, 0, 0, 0, {}, {});
  // Set before storing, so the -1 expected after loading shows that the active place is
  // deliberately not brought back.
  list.SetActiveIndex(1);
  Module->StoreNowPlayingPlayList();

  Module = std::make_unique<TPLSDataModule>(&Con(), &Session, false);
  Module->SetRecentFile(Recent);
  Module->SetPlayer(&Player);
  Module->LoadNowPlayingPlayList();
  TNowPlayingList &back = Module->NowPlayingList();
  ASSERT_EQ(back.EntryCount(), 3);
  EXPECT_EQ(back.ActiveIndex(), -1);
  EXPECT_EQ(back.GetEntry(0)->Artist, u"A&B"_qs);
  EXPECT_EQ(back.GetEntry(0)->Title, u"Title \"1\""_qs);
  EXPECT_EQ(back.GetEntry(1)->Title, u"b.mp3"_qs); // an empty title shows the file's name
  EXPECT_EQ(back.GetEntry(2)->DatabaseID, -1);
  // With no entry active the call starts at the top of the queue, which moves the active index
  // from -1 to 0.
  EXPECT_TRUE(Module->PlayActiveEntry(false));
  EXPECT_EQ(Player.Played, QStringList{Music + u"/a.mp3"_qs});
  EXPECT_EQ(back.ActiveIndex(), 0);
}

TEST_P(PLSDataModule, PlayActiveEntryTable)
{
  Make();
  TNowPlayingList &list = Module->NowPlayingList();
  // No entry active on a next step: the end mode decides.
  Session.SetAutoEnqueueMode(apemAddRandomTrackSameArtist);
  // The queue is empty and this test has put no track in the library, so there is nothing by the
  // same artist to go on with.
  EXPECT_FALSE(Module->PlayActiveEntry(true));
  Session.SetAutoEnqueueMode(apemAddRandomTrack);
  // Cleared first, so that the true found below can come from the call alone.
  Session.SetForcePlayFirstFile(false);
  EXPECT_TRUE(Module->PlayActiveEntry(true));
  EXPECT_TRUE(Session.ForcePlayFirstFile());
  // A stream plays without a file; in a web-service call it does not.
  Module->AddURL(u"https://radio.example/live"_qs, QString(), -1);
  // AddURL puts the stream in the queue without making it the active entry.
  list.SetActiveIndex(0);
  EXPECT_TRUE(Module->PlayActiveEntry(false));
  Session.SetWebServiceCall(true);
  EXPECT_FALSE(Module->PlayActiveEntry(false));
  // Reset, so that the refusal below is due to the format and not to the web-service call.
  Session.SetWebServiceCall(false);
  // An unsupported format is refused with the message.
  WriteAll(Music + u"/x.wav"_qs, "x");
  // The file exists, so a missing file cannot be the cause of the refusal.
  list.AddEntry(-1, Music + u"/x.wav"_qs, 1, {}, {}, 0, -1, {}, {}, 0, 0, 0, {}, {});
  list.SetActiveIndex(1);
  EXPECT_FALSE(Module->PlayActiveEntry(false));
  EXPECT_EQ(Shown, QStringList{u"unsupported "_qs + Music + u"/x.wav"_qs});
}

// The built-in player on the null output, its files on a file system that answers late: an entry played while
// its file still opens keeps its place in the queue and plays once the file has opened, also when it is chosen
// again meanwhile (a second double click); another entry chosen meanwhile takes the place and plays, and the
// late open of the first does not take it back.
TEST_P(PLSDataModule, AnEntryWhoseFileOpensLateKeepsItsPlace)
{
  Make();
  const QString hung = Music + u"/hung.flac"_qs, other = Music + u"/other.flac"_qs;
  for (const QString &file : {hung, other})
    ASSERT_EQ(test::RunTool(u"ffmpeg"_qs, {u"-v"_qs, u"error"_qs, u"-y"_qs, u"-f"_qs, u"lavfi"_qs, u"-i"_qs,
                                          u"sine=frequency=440:duration=20:sample_rate=44100"_qs, u"-ac"_qs, u"2"_qs,
                                          file}),
              QString());
  Glo()->Reg()->SetPREFS_BASSUseCrossfader(false);
  // The null output lets the real player run on a machine without a sound device.
  TBassPlayer player(nullptr, nullptr, std::make_unique<TNullAudioOutput>());
  player.InitializePlayer(nullptr);
  Module->SetPlayer(&player);
  TNowPlayingList &list = Module->NowPlayingList();
  for (const QString &file : {hung, other})
    list.AddEntry(-1, file, 20, {}, {}, 0, -1, {}, {}, 0, 0, 0, {}, {});
  // Chosen holds the entries played one right after the other, Place the active index expected
  // both during and after the open, and Plays the file that must end up playing.
  const struct
  {
    const char *Name;
    std::vector<int> Chosen;
    int Place;
    QString Plays;
  } cases[] = {
      {"played", {0}, 0, hung},
      {"chosen again while it opens", {0, 0}, 0, hung},
      {"another chosen while it opens", {0, 1}, 1, other},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // Made anew for each row; opens block from here until Release.
    test::THungOpens opens;
    for (const int entry : c.Chosen)
      Module->PlayEntry(entry);
    // An open has to be blocked before the index is checked, or the check would not fall into the
    // time the file is opening.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opens.Waiting() > 0; }, 15000));
    EXPECT_EQ(list.ActiveIndex(), c.Place) << "while the file opens";
    opens.Release();
    // Playing alone is not enough: in the last row the open of entry 0 may still be pending, and
    // its late end is what must not move the index back from 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opens.Waiting() == 0 && player.PlayerState() == psPlaying; }, 15000))
        << int(player.PlayerState());
    QTest::qWait(300); // the notices of every open that has ended
    EXPECT_EQ(player.PlayerState(), psPlaying);
    EXPECT_EQ(player.ActiveFile(), c.Plays);
    EXPECT_EQ(list.ActiveIndex(), c.Place);
    // Leaves the player stopped, so that the next row cannot pass on the playing state of this
    // one.
    player.Stop();
  }
}

TEST_P(PLSDataModule, HistoryWritesReachTheModule)
{
  Make();
  const int a = Track(u"a.mp3"_qs);
  TNowPlayingList &list = Module->NowPlayingList();
  list.AddEntry(a, Music + u"/a.mp3"_qs, 100, {}, {}, 0, -1, {}, {}, 0, 0, 0, {}, {});
  // No track has id 4242, so this entry stands for one deleted from the library after it was
  // queued.
  list.AddEntry(4242, Music + u"/gone.mp3"_qs, 100, {}, {}, 0, -1, {}, {}, 0, 0, 0, {}, {});
  list.SetActiveIndex(0);
  std::vector<TPLSPlayCounterChanged> changes;
  Module->OnPlayCounterChanged = [&](const TPLSPlayCounterChanged &c) { changes.push_back(c); };
  Module->AddToHistoryEx();
  // The play is recorded by a background writer. Once it reports that it has stopped, the change
  // must already have been delivered, as it is checked without a further wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Module->HistoryWriterRunning(); }, 20000));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].DetailID, a);
  EXPECT_EQ(changes[0].PlayCount, 1);
  // A track gone from the library: the entry is unlinked so its next play is not recorded again.
  list.SetActiveIndex(1);
  Module->AddToHistoryEx();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Module->HistoryWriterRunning(); }, 20000));
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(list.GetEntry(1)->DatabaseID, -1);
  // A file outside the library records nothing.
  Module->AddToHistoryEx();
  // The entry now carries id -1, so no writer is even started and nothing has to be waited for.
  EXPECT_FALSE(Module->HistoryWriterRunning());
}

TEST_P(PLSDataModule, LimiterTable)
{
  Make();
  // Seconds and sizes are picked so that the second track breaks both limits. For 10 minutes: 300
  // fits, 400 more makes 700 and is passed over, 200 makes 500, 30 makes 530. For 3 gigabytes: 2
  // fits, 2 more makes 4 and is passed over, then the half and the 10 bytes fit.
  Track(u"1.mp3"_qs, 300, 2LL << 30);
  Track(u"2.mp3"_qs, 400, 2LL << 30);
  Track(u"3.mp3"_qs, 200, 1LL << 29);
  // The one track without a file, which separates the available and unavailable limiters.
  Track(u"4.mp3"_qs, 30, 10, false);
  struct Case
  {
    const char *Name;
    TQueryContentLimiter Limiter;
    // The two targets treat a track that breaks the limit differently: the queue skips it and
    // tries the next, giving 1, 3 and 4, while the string list stops there and holds just 1. A
    // value of 0 means no limit for songs but nothing at all for minutes.
    QStringList Queue, Strings;
  } cases[] = {
      {"minutes", {ltMinutes, 10, ltsbUndefined, true}, {"1.mp3", "3.mp3", "4.mp3"}, {"1.mp3"}},
      {"songs 0 takes all", {ltSongs, 0, ltsbUndefined, true}, {"1.mp3", "2.mp3", "3.mp3", "4.mp3"},
       {"1.mp3", "2.mp3", "3.mp3", "4.mp3"}},
      {"songs 3 by lowest length? by title", {ltSongs, 3, ltsbTitle, true}, {"1.mp3", "2.mp3", "3.mp3"},
       {"1.mp3", "2.mp3", "3.mp3"}},
      {"gigabytes", {ltGigabytes, 3, ltsbUndefined, true}, {"1.mp3", "3.mp3", "4.mp3"}, {"1.mp3"}},
      {"limiter off ignores random", {ltSongs, 1, ltsbRandom, false}, {"1.mp3", "2.mp3", "3.mp3", "4.mp3"},
       {"1.mp3", "2.mp3", "3.mp3", "4.mp3"}},
      {"unavailable", {ltUnavailable, 0, ltsbUndefined, true}, {"4.mp3"}, {"4.mp3"}},
      {"minutes 0 takes nothing", {ltMinutes, 0, ltsbUndefined, true}, {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Transfers add to what is in the queue, so each row starts with an empty one.
    Module->ClearNowPlaying();
    TSQLCondition sql = AllTracks();
    // The skipping depends on the row order, so the test fixes it; the rows with the limiter off
    // or without a sort keep it.
    sql += QStringLiteral(" ORDER BY tblDetail.detail_id");
    Module->TransferPlaylistToNowPlayingBySQL(sql, c.Limiter, false);
    EXPECT_EQ(QueueFiles(), c.Queue);
    QStringList strings;
    Module->TransferPlaylistToStringListBySQL(sql, c.Limiter, strings);
    EXPECT_EQ(Names(strings), c.Strings);
  }
  // Random order with the available files: each existing file once.
  std::map<QString, int> firsts;
  // A given file stays away from the front in all 40 rounds with a chance of (2/3)^40, about 1 in
  // 11 million, so the check after the loop hardly fails by luck.
  for (int round = 0; round < 40; ++round) {
    Module->ClearNowPlaying();
    Module->TransferPlaylistToNowPlayingBySQL(AllTracks(), {ltAvailable, 0, ltsbRandom, true}, false);
    QStringList got = QueueFiles();
    // Three and not four, because 4.mp3 has no file. Being fatal, it also guards the front()
    // below.
    ASSERT_EQ(got.size(), 3);
    ++firsts[got.front()];
    got.sort();
    EXPECT_EQ(got, (QStringList{u"1.mp3"_qs, u"2.mp3"_qs, u"3.mp3"_qs}));
  }
  EXPECT_EQ(firsts.size(), 3u); // every file came first at least once
}

TEST_P(PLSDataModule, RandomPickersAreUniform)
{
  Make();
  std::vector<int> ids;
  for (int i = 0; i < 5; ++i)
    ids.push_back(Track(QStringLiteral("%1.mp3").arg(i)));
  // Gives the five tracks the same artist, genre and year, so each picker has the same five to
  // choose from. The values hold a quote, a backslash and the LIKE wildcards to show that they are
  // compared as plain text.
  Con().Execute(QStringLiteral("UPDATE tblDetail SET artist = ?, genre = ?, relyear = 1977"),
                {QStringLiteral("O'Brien \\ 50% _x"), QStringLiteral("Rock_%")});
  using Picker = std::function<int()>;
  const std::pair<const char *, Picker> pickers[] = {
      {"any", [&] { return Module->GetRandomDetailID(); }},
      {"artist", [&] { return Module->GetRandomDetailIDSameArtist(QStringLiteral("O'Brien \\ 50% _x")); }},
      {"genre", [&] { return Module->GetRandomDetailIDSameGenre(QStringLiteral("Rock_%")); }},
      {"year", [&] { return Module->GetRandomDetailIDSameYear(1977); }},
  };
  for (const auto &[name, pick] : pickers) {
    SCOPED_TRACE(name);
    std::map<int, int> counts;
    for (int i = 0; i < 10000; ++i)
      ++counts[pick()];
    // An answer of -1 or a foreign id would show up as a sixth key.
    ASSERT_EQ(counts.size(), 5u);
    // 10000 picks over five tracks give 2000 each with a standard deviation of 40, so a margin of
    // 300 is over seven deviations wide and still catches a picker that favours a track.
    for (const int id : ids)
      EXPECT_NEAR(counts[id], 2000, 300) << id;
  }
  // Used as a pattern this would match the stored artist, and so would the next line's text the
  // genre if case were ignored; -1 shows that neither is treated as one.
  EXPECT_EQ(Module->GetRandomDetailIDSameArtist(QStringLiteral("O'Brien %")), -1);
  EXPECT_EQ(Module->GetRandomDetailIDSameGenre(QStringLiteral("rock__")), -1);
  // Ten asked of five: every existing one, in result order.
  EXPECT_EQ(Module->AddRandomTracks(TSQLCondition(QStringLiteral("tblDetail.genre = ?"), {QStringLiteral("Rock_%")}), 10, false), 5);
  // Asking for ten takes each of the five once rather than repeating some to fill the number.
  EXPECT_EQ(QueueFiles(), (QStringList{u"0.mp3"_qs, u"1.mp3"_qs, u"2.mp3"_qs, u"3.mp3"_qs, u"4.mp3"_qs}));
  Module->ClearNowPlaying();
  // The answer is the queue position of the first track added, 0 in an empty queue.
  EXPECT_EQ(Module->AddRandomDetailIDFromType(QStringLiteral("O'Brien \\ 50% _x"), 2, aesmArtist, -1), 0);
  EXPECT_EQ(Module->NowPlayingList().EntryCount(), 2);
  // The year arrives as text; one that is not a plain number is refused with -1 instead of
  // becoming part of the condition.
  EXPECT_EQ(Module->AddRandomDetailIDFromType(QStringLiteral("1977 OR 1=1"), 2, aesmYear, -1), -1);
}

TEST_P(PLSDataModule, StoredPlaylists)
{
  Make();
  const int rock = Module->CreateNewPlaylist(u"Rock"_qs, u"it's \\ 100% _"_qs, u"/p/x.jpg"_qs, -1);
  // Differs from "Rock (1)" in case, and still makes that name count as taken, so the next free
  // one is "Rock (2)".
  Module->CreateNewPlaylist(u"rock (1)"_qs, {}, {}, -1);
  EXPECT_EQ(Module->GetUniquePlaylistName(u"Rock"_qs), u"Rock (2)"_qs);
  EXPECT_EQ(Module->GetUniquePlaylistName(u"Jazz"_qs), u"Jazz"_qs);
  // Percent and underscore must not match other names: the name is free and comes back as it is.
  EXPECT_EQ(Module->GetUniquePlaylistName(u"50%_x'"_qs), u"50%_x'"_qs);
  const std::unique_ptr<TPlaylistItem> item = Module->GetPlaylist(rock);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->Comment, u"it's \\ 100% _"_qs);
  QStringList names = Module->GetAllPlaylistNames().split(u"\r\n"_qs);
  // Sorted here because the order of the names is not what is tested.
  names.sort();
  EXPECT_EQ(names, (QStringList{u"Rock"_qs, u"rock (1)"_qs}));
  Module->GetAllPlaylists();
  // The system row of the now-playing queue is not counted among the playlists.
  EXPECT_EQ(Module->PlaylistCount(), 2);

  // Order ids: 0, 1, 2; after deleting the second, two more get 3 and 4.
  const int a = Track(u"a.mp3"_qs), b = Track(u"b.mp3"_qs), c = Track(u"c.mp3"_qs);
  Module->AddItemsToPlaylistFromIDList(rock, {a, b, c});
  EXPECT_EQ(Orders(rock), (QStringList{u"0"_qs, u"1"_qs, u"2"_qs}));
  Module->DeleteEntriesByDetail({b}, rock);
  // New entries continue after the highest order id, 2. Counting the two entries left would give 2
  // again and collide with c.
  Module->AddItemsToPlaylistFromIDList(rock, {a, b});
  EXPECT_EQ(Orders(rock), (QStringList{u"0"_qs, u"2"_qs, u"3"_qs, u"4"_qs}));
  EXPECT_EQ(Module->GetPlaylistItemCount(rock), 4);
  EXPECT_EQ(Names(QStringList{Module->GetFirstFilenameForPlaylist(rock)}), QStringList{u"a.mp3"_qs});

  // A shuffle keeps the duplicates.
  Module->RandomizePlaylist(rock);
  // Compared as a sorted list, since the shuffled order cannot be known: a is in twice and must
  // stay so.
  QStringList ids = Column(QStringLiteral("SELECT detail_id FROM tblEntries WHERE playlist_id = ?"), {rock});
  ids.sort();
  QStringList expected{QString::number(a), QString::number(a), QString::number(b), QString::number(c)};
  expected.sort();
  EXPECT_EQ(ids, expected);
  // The shuffle also renumbers, which closes the gap left at 1.
  EXPECT_EQ(Orders(rock), (QStringList{u"0"_qs, u"1"_qs, u"2"_qs, u"3"_qs}));

  // A shuffle that fails midway leaves the playlist as it was.
  RefuseInsertsInto(QStringLiteral("tblEntries"));
  EXPECT_THROW(Module->RandomizePlaylist(rock), Exception);
  // The trigger has to go again, or later inserts into tblEntries would fail too.
  Con().Execute(QStringLiteral("DROP TRIGGER refuse"));
  EXPECT_EQ(Orders(rock), (QStringList{u"0"_qs, u"1"_qs, u"2"_qs, u"3"_qs}));

  // Device synchronisation: rows in order, orders 0, 1, 2 ...
  QStringList files;
  // Besides filling files, the call adds a record of the playlist to IpodSyncPlaylists.
  Module->GetAllFilesInPlaylistIPodSync(rock, files);
  ASSERT_EQ(Module->IpodSyncPlaylists().size(), 1u);
  EXPECT_EQ(Module->IpodSyncPlaylists()[0].Entries.size(), 4u);
  EXPECT_EQ(Module->IpodSyncPlaylists()[0].Entries[3].Order, 3);
  EXPECT_EQ(Module->IpodSyncPlaylists()[0].Name, u"Rock"_qs);
  // An unknown playlist adds no record, so the count stays at 1.
  Module->GetAllFilesInPlaylistIPodSync(99999, files);
  EXPECT_EQ(Module->IpodSyncPlaylists().size(), 1u);

  // A deleted playlist leaves no entries.
  Module->DeletePlaylist(rock);
  EXPECT_FALSE(Module->PlaylistExists(rock));
  EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM tblEntries WHERE playlist_id = ?"), {rock}), QStringList{u"0"_qs});

  // Web radio.
  const int station = Module->CreateNewWebradio(u"https://r.example/a?b=1&c='2'"_qs, u"Ra'dio"_qs, -1);
  EXPECT_EQ(Module->AddWebRadioToNowPlaying(station), 0);
  EXPECT_EQ(Module->NowPlayingList().GetEntry(0)->Title, u"Ra'dio"_qs);
  Module->DeleteWebradio(station);
  // The station's row is gone, so there is nothing to queue and the answer is -1.
  EXPECT_EQ(Module->AddWebRadioToNowPlaying(station), -1);
}

TEST_P(PLSDataModule, FilesLookedUpByTheHundredAnswerAsOneByOne)
{
  Make();
  // 450 tracks in one folder (more than two statements' worth), files of the same name in other folders, a
  // file the library holds twice.
  const QStringList numbered = AddNumberedTracks(FVolume, Music, 1000, 450);
  const int other = AddTrack(FVolume, Music + u"/sub"_qs, u"1001"_qs);
  const int twiceFirst = AddTrack(FVolume, Music, u"twice.mp3"_qs);
  // A second row for the same path; the lookups must settle on the first of the two.
  AddTrack(FVolume, Music, u"twice.mp3"_qs);
  const int odd = AddTrack(FVolume, Music + u"/it's 100%_"_qs, u"Ünïcode 'x'.mp3"_qs);
  QStringList files;
  for (const QString &name : numbered)
    files << Music + QLatin1Char('/') + name;
  // In order: the same name in a subfolder, a repeated file, a difference in case, the file held
  // twice, a folder without rows, a path with quotes and wildcards, a trailing blank, and an empty
  // name. Those differing in case, folder or blank, and the empty one, give -1.
  files << Music + u"/sub/1001"_qs << Music + u"/1001"_qs << Music + u"/TWICE.mp3"_qs << Music + u"/twice.mp3"_qs
        << Music + u"/other/1002"_qs << Music + u"/it's 100%_/Ünïcode 'x'.mp3"_qs << Music + u"/twice.mp3 "_qs
        << QString();
  const QList<int> ids = Module->DetailIDsForFiles(files);
  // One answer for each name, at the same index, repeated and unknown names included. The loop
  // below relies on it.
  ASSERT_EQ(ids.size(), files.size());
  // The single lookup serves as the reference, so both ways have to agree on the odd names as
  // well.
  for (qsizetype i = 0; i < files.size(); ++i)
    EXPECT_EQ(ids.at(i), Module->DetailIDForFile(files.at(i))) << files.at(i).toStdString();
  EXPECT_EQ(ids.at(0), 1000);
  EXPECT_EQ(ids.at(449), 1449);
  EXPECT_EQ(ids.mid(450), (QList<int>{other, 1001, -1, twiceFirst, -1, odd, -1, -1}));
  EXPECT_TRUE(Module->DetailIDsForFiles({}).isEmpty());
}

TEST_P(PLSDataModule, StarRounding)
{
  Make();
  struct Case
  {
    int Average;
    int Expected;
  } cases[] = {{200, 204}, {143, 153}, {140, 127}, {115, 127}, {255, 255}};
  // The expected values fit half-star steps of 25.5 with the fraction cut off. Between 127.5 and
  // 153 the middle is 140.25, so 140 goes down to 127 and 143 up to 153; 115 lies just above the
  // middle of 102 and 127.5 and becomes 127.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Average);
    const int list = Module->CreateNewPlaylist(QStringLiteral("s%1").arg(c.Average), {}, {}, -1);
    const int t = Track(QStringLiteral("r%1.mp3").arg(c.Average), 3725, 3LL << 20);
    Con().Execute(QStringLiteral("UPDATE tblDetail SET rating = ? WHERE detail_id = ?"), {c.Average, t});
    Module->AddItemsToPlaylistFromIDList(list, {t});
    // The playlist holds one track, so the average is that track's own rating.
    const TPLSStatistics s = Module->GetStatisticsForPlaylist(list);
    EXPECT_EQ(s.Count, 1);
    EXPECT_EQ(s.Rating, c.Expected);
    EXPECT_FALSE(s.LengthString.isEmpty());
    EXPECT_FALSE(s.Size.isEmpty());
  }
  // An empty playlist is reported with a count of -1, not 0.
  EXPECT_EQ(Module->GetStatisticsForPlaylist(Module->CreateNewPlaylist(u"empty"_qs, {}, {}, -1)).Count, -1);
}

TEST_P(PLSDataModule, FolderWithUnknownFiles)
{
  Make();
  // Twelve files in a folder tree, four of them not in the library.
  const QString folder = Music + u"/Album 50%_'s"_qs;
  QDir().mkpath(folder + u"/CD2"_qs);
  QStringList walk;
  // Files 0 to 5 go into the folder and 6 to 11 into CD2, so walk lists them in the order the
  // module must find them. Every third, 0, 3, 6 and 9, stays out of the library.
  for (int i = 0; i < 12; ++i) {
    const QString file = (i < 6 ? folder : folder + u"/CD2"_qs) + QStringLiteral("/%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
    WriteAll(file, "x");
    walk << file;
    if (i % 3 != 0)
      AddTrack(FVolume, QFileInfo(file).absolutePath(), QFileInfo(file).fileName());
  }
  const int list = Module->CreateNewPlaylist(u"F"_qs, {}, {}, -1);
  Module->AddFilesToPlaylistFromFileList(list, {folder});
  // Without a volume nothing is added, not even the eight files the library knows.
  EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM tblEntries WHERE playlist_id = ?"), {list}), QStringList{u"0"_qs});
  EXPECT_EQ(Shown, QStringList{u"select volume"_qs});

  UI->Volume = FVolume;
  // Puts the unknown files into the library, as the module looks for their ids once the adding is
  // reported done.
  UI->Add = [&](const QStringList &AFiles, int AVolume) {
    for (const QString &f : AFiles)
      AddTrack(AVolume, QFileInfo(f).absolutePath(), QFileInfo(f).fileName());
  };
  // The file given again by name and a name differing in case are their own entries or none. The volume is
  // chosen after the call has returned, as a dialog answers.
  UI->AnswerLater = true;
  int finished = 0;
  // walk[1] lies in the folder already and 01.MP3 differs from it in case. The result must still
  // be the twelve files, so neither gives a thirteenth entry.
  Module->AddFilesToPlaylistFromFileList(list, {folder, walk[1], folder + u"/01.MP3"_qs}, [&] { ++finished; });
  // The call has returned while the volume is still open, so the callback must not have run yet.
  EXPECT_EQ(finished, 0);
  ASSERT_TRUE(UI->Pending);
  UI->Answer();
  EXPECT_EQ(finished, 1);
  QStringList got;
  // Read by order id, so it is the order of the entries that is compared and not just their
  // presence: newly added files have to stand between the known ones.
  for (auto rs = Con().Query(QStringLiteral("SELECT tblDetail.path, tblDetail.filename FROM tblEntries INNER JOIN "
                                            "tblDetail ON tblDetail.detail_id = tblEntries.detail_id WHERE "
                                            "playlist_id = ? ORDER BY order_id"),
                             {list});
       !rs->Eof(); rs->MoveNext())
    got << rs->Field(0).toString() + u"/"_qs + rs->Field(1).toString();
  EXPECT_EQ(got, walk);
}

TEST_P(PLSDataModule, InsertPositions)
{
  Make();
  TNowPlayingList &list = Module->NowPlayingList();
  // Three selected tracks with ids 100 to 102, the middle one focused; the ids tell below where
  // each one landed.
  for (int i = 0; i < 3; ++i) {
    TTrackSelectionNode node;
    node.Track.SetPath(Music);
    node.Track.SetFileName(QStringLiteral("s%1.mp3").arg(i));
    node.Track.ID = 100 + i;
    node.Focused = i == 1;
    Selection.Selected.push_back(node);
  }
  struct Case
  {
    const char *Name;
    bool Crossfading;
    int AtIndex;
    int First;
  } cases[] = {{"crossfading", true, -1, 7}, {"not crossfading", false, -1, 6}, {"at index 3", true, 3, 4}};
  // With entry 5 active the insert goes to 6. During a crossfade it goes one further, to 7, so the
  // entry right after the active one keeps its place. An index given by the caller wins over both:
  // after 3 comes 4.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Module->ClearNowPlaying();
    // Eight entries, so that the insert at 6 or 7 lies inside the queue and differs from appending
    // at 8.
    for (int i = 0; i < 8; ++i)
      Module->AddURL(QStringLiteral("http://q.example/%1").arg(i), QString(), -1);
    list.SetActiveIndex(5);
    Session.SetIsCrossfading(c.Crossfading);
    EXPECT_EQ(Module->InsertItemsAfterItemEx(c.AtIndex, false), c.First);
    // The tracks must stand together and in the order they were selected.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(list.GetEntry(c.First + i)->DatabaseID, 100 + i);
  }
  Session.SetIsCrossfading(false);
  EXPECT_EQ(Module->InsertItemsAfterItemEx(-1, true), 7); // the focused one

  // A track and its child line: one entry.
  Module->ClearNowPlaying();
  // A copy of the first node, so it names the same track; its Kind marks it as a line below that
  // track. The node given Kind 1 gets no entry of its own either, so three selected nodes leave
  // one entry.
  TTrackSelectionNode child = Selection.Selected[0];
  child.Kind = 2;
  TTrackSelectionNode other = Selection.Selected[2];
  other.Kind = 1;
  Selection.Selected = {Selection.Selected[0], child, other};
  EXPECT_EQ(Module->AppendToNowNowPlayingEx(true, false), 0);
  EXPECT_EQ(list.EntryCount(), 1);

  // A stream address with no title.
  const int at = Module->AddURL(u"https://s.example/live"_qs, QString(), -1);
  // Without a title the address is shown instead.
  EXPECT_EQ(list.GetEntry(at)->Title, u"https://s.example/live"_qs);
  EXPECT_EQ(list.GetEntry(at)->DatabaseID, -1);
}

TEST_P(PLSDataModule, AlbumsAndSingleTracks)
{
  Make();
  Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES ('A')"));
  // Read right after the insert, before the tracks below add rows on the same connection.
  const int album = int(Con().LastInsertId());
  // Added out of playing order, so that album order cannot be mistaken for the order of the ids.
  // The file of t1 is missing.
  const int t3 = Track(u"t3.mp3"_qs, 1, 1, true, album);
  const int t1 = Track(u"t1.mp3"_qs, 1, 1, false, album);
  const int t2 = Track(u"t2.mp3"_qs, 1, 1, true, album);
  const int cd1 = Track(u"cd1.mp3"_qs, 1, 1, true, album);
  Con().Execute(QStringLiteral("UPDATE tblDetail SET current_cd = 2, current_track = 1 WHERE detail_id IN (?, ?, ?)"),
                {t1, t2, t3});
  Con().Execute(QStringLiteral("UPDATE tblDetail SET current_track = 2 WHERE detail_id = ?"), {t2});
  Con().Execute(QStringLiteral("UPDATE tblDetail SET current_track = 3 WHERE detail_id = ?"), {t3});
  // CD 1 with track 9 has to come before CD 2 with track 2, which shows that the disc is compared
  // first.
  Con().Execute(QStringLiteral("UPDATE tblDetail SET current_cd = 1, current_track = 9 WHERE detail_id = ?"), {cd1});
  EXPECT_EQ(Module->EnqueueAlbumToActivePlaylist(album, -1), 0);
  // The track without a file, t1, is left out.
  EXPECT_EQ(QueueFiles(), (QStringList{u"cd1.mp3"_qs, u"t2.mp3"_qs, u"t3.mp3"_qs}));

  // One track by id: a moved file is not available and changes nothing.
  bool available = true;
  // available starts as true, so the false below is set by the call.
  EXPECT_EQ(Module->AppendToNowNowPlayingCOM(t1, available, false, true), -1);
  EXPECT_FALSE(available);
  EXPECT_EQ(Module->NowPlayingList().EntryCount(), 3);
  EXPECT_EQ(Module->AppendToNowNowPlayingCOM(t2, available, false, true), 3);
  EXPECT_TRUE(available);
  // An unsupported format answers the position though nothing is inserted.
  WriteAll(Music + u"/w.wav"_qs, "x");
  const int wav = AddTrack(FVolume, Music, u"w.wav"_qs);
  // The position after index 1 is answered although the refused format leaves the queue at four
  // entries; a missing file answers -1 instead.
  EXPECT_EQ(Module->InsertItemsAfterItemCOM(wav, 1), 2);
  EXPECT_EQ(Module->NowPlayingList().EntryCount(), 4);
  EXPECT_EQ(Module->InsertItemsAfterItemCOM(t1, 1), -1);
  // Inserts after entry 0 and answers where the track named last landed: t1 has no file and is
  // skipped, t3 goes to 1 and t2 to 2.
  EXPECT_EQ(Module->InsertItemsAfterItemByIDLIst({t1, t3, t2}, 0, t2), 2);
  EXPECT_EQ(QueueFiles(), (QStringList{u"cd1.mp3"_qs, u"t3.mp3"_qs, u"t2.mp3"_qs, u"t2.mp3"_qs, u"t3.mp3"_qs, u"t2.mp3"_qs}));

  // A stored playlist with a missing file still gives its entry.
  const int list = Module->CreateNewPlaylist(u"P"_qs, {}, {}, -1);
  Module->AddItemsToPlaylistFromIDList(list, {t1, t2});
  // Replaces the queue rather than adding to it. Unlike the album above, the stored playlist keeps
  // t1 although its file is missing.
  EXPECT_EQ(Module->TransferPlaylistToNowPlaying(list, false, false), 0);
  EXPECT_EQ(QueueFiles(), (QStringList{u"t1.mp3"_qs, u"t2.mp3"_qs}));
}

TEST_P(PLSDataModule, SmartPlaylistSelectsMatchTheQueryEngine)
{
  Make();
  const int a = Track(u"a.mp3"_qs), b = Track(u"b.mp3"_qs);
  Track(u"c.mp3"_qs);
  // The searched text stands inside a's artist and is the whole of b's, while the third track
  // keeps the one Track gave it and must not be found.
  Con().Execute(QStringLiteral("UPDATE tblDetail SET artist = ? WHERE detail_id = ?"), {QStringLiteral("x O'B 50%_ y"), a});
  Con().Execute(QStringLiteral("UPDATE tblDetail SET artist = ? WHERE detail_id = ?"), {QStringLiteral("O'B 50%_"), b});
  Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES ('A')"));
  Con().Execute(QStringLiteral("UPDATE tblDetail SET album_id = ?"), {Con().LastInsertId()});
  const QString file = MakeTempDir(QStringLiteral("smart")) + u"/Mix.xml"_qs;
  // A smart playlist with a single condition on the artist and its limiter switched off. The value
  // holds a quote and both wildcards, which have to be taken literally.
  WriteAll(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template id=\"#Tavrin2_dbq\" description=\"Mix\" version=\"1\">\n"
                 "<helptext content=\"x\"/>\n<combine value=\"0\"/>\n<subtracks value=\"0\"/>\n<fields>\n<field type=\"1\" "
                 "name=\"tblDetail.artist\" argument=\"0\" value=\"O&apos;B 50%_\" operator=\"AND\"/>\n</fields>\n"
                 "<limiter type=\"1\" value=\"0\" select-by=\"0\" use=\"0\"/>\n</template>\n");
  // Runs a select and returns its ids sorted. A statement the engine refuses is reported together
  // with its text, and the test goes on to the other selects.
  auto ids = [&](const TSQLCondition &ASQL) {
    QStringList result;
    try {
      for (auto rs = Con().Query(ASQL.SQL, ASQL.Values); !rs->Eof(); rs->MoveNext())
        result << rs->FieldByName(u"detail_id"_qs).toString();
    } catch (const Exception &e) {
      ADD_FAILURE() << e.Message().toStdString() << " in " << ASQL.SQL.toStdString();
    }
    result.sort();
    return result;
  };
  // The query engine's own search of the file.
  TQueryContentLimiter limiter;
  const TSQLCondition where = TSmartPlaylistManager::GetInstance().GetSQLForFile(file, nullptr, limiter, &Con());
  const QString select = u"SELECT tblDetail.detail_id "_qs;
  // The manager gives just the condition, so the FROM part is worked out from the text of the
  // select and the condition together.
  const TSQLCondition own(select + TDatabaseFromHelper::GetFromArgument(select + where.SQL, true, false,
                                                                         IsMySql() ? dtMySQL : dtAccess) +
                              u" WHERE "_qs + where.SQL,
                          where.Values);
  const QStringList expected{QString::number(a), QString::number(b)};
  EXPECT_EQ(ids(own), expected);
  TSmartPlaylistEntry entry;
  entry.Filename = file;
  EXPECT_EQ(ids(entry.GetSmartPlaylistSQL(nullptr, limiter, &Con())), expected);
  // The third way to the same tracks: the condition by hand, the playlist entry and the module
  // must agree.
  EXPECT_EQ(ids(Module->GetSMPSQL(file, limiter)), expected);
  QStringList files;
  Module->GetAllFilesInSmartPlaylist(file, files);
  EXPECT_EQ(Names(files), (QStringList{u"a.mp3"_qs, u"b.mp3"_qs}));
}

// Tracks that leave the library stay in the queue as plain files: the removal tells the queue (in a queued call, as
// removals run on workers) of the rows that went and of no others.
TEST_P(PLSDataModule, TracksRemovedFromTheLibraryStayInTheQueueUnlinked)
{
  Make();
  const int gone = Track(u"gone.mp3"_qs), refused = Track(u"refused.mp3"_qs), kept = Track(u"kept.mp3"_qs);
  // gone.mp3 is queued twice, since one removed row has to unlink each entry that refers to it.
  Module->InsertItemsAfterItemByIDLIst({gone, refused, kept, gone}, -1, -1);
  ASSERT_EQ(QueueFiles(), (QStringList{u"gone.mp3"_qs, u"refused.mp3"_qs, u"kept.mp3"_qs, u"gone.mp3"_qs}));
  SetRemovedTracksListener([this](const QList<int> &AIDs) { Module->TracksRemoved(AIDs); });
  // Takes the listener away however the test ends, also when an ASSERT returns early; it holds a
  // pointer to this fixture and would otherwise be called after the fixture is gone.
  struct TPutBack
  {
    ~TPutBack() { SetRemovedTracksListener({}); }
  } putBack;
  TManagementDataModule management;
  // The last argument does the deleting and answers whether it worked. It refuses refused.mp3, so
  // that track must keep its library row.
  const TRemoveTracksResult removed = RemoveTracksFromLibrary(
      {{Music + u"/gone.mp3"_qs, gone}, {Music + u"/refused.mp3"_qs, refused}}, false, management, Con(),
      [](const QString &AFile) { return !AFile.endsWith(u"refused.mp3"_qs) && QFile::remove(AFile); });
  ASSERT_EQ(removed.Removed, QList<int>{gone});
  const TNowPlayingList &list = Module->NowPlayingList();
  // The news arrives as a queued call, which runs when the event loop does; this wait keeps it
  // running.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.GetEntry(0)->DatabaseID == -1; }, 10000));
  // The second entry of the same track is changed in the same call, so it needs no wait of its
  // own.
  EXPECT_EQ(list.GetEntry(3)->DatabaseID, -1);
  EXPECT_EQ(list.GetEntry(1)->DatabaseID, refused) << "a file the trash refused keeps its row and its link";
  EXPECT_EQ(list.GetEntry(2)->DatabaseID, kept);
  // Unlinking changes the id alone: entries and order stay, even for the file that is now gone
  // from the disc.
  EXPECT_EQ(QueueFiles(), (QStringList{u"gone.mp3"_qs, u"refused.mp3"_qs, u"kept.mp3"_qs, u"gone.mp3"_qs}));
}

// Runs each test above once per engine, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, PLSDataModule, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin
