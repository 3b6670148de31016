#include "database/DataModuleFixture.h"
#include "database/VTManager.h"
#include "database/cache/FolderListings.h"
#include "database/cache/TrackCacheThread.h"
#include "database/cache/TrackDataCache.h"
#include "database/cache/TrackTotals.h"
#include "foundation/Paths.h"

#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>
#include <random>
#include <set>

using namespace tavrin;
using namespace tavrin::test;

namespace {

TDataCacheManager &Manager() { return TDataCacheManager::GetInstance(); }

// What a load showed in its window.
struct TRecordingWindow : TCacheProgressWindow
{
  struct TLog
  {
    QStringList Labels;
    std::vector<int> Percents;
    int Opened = 0, Closed = 0, Destroyed = 0;
    bool CancelHidden = false;
    bool CancelOnOpen = false;
  };
  explicit TRecordingWindow(TLog &ALog) : Log(ALog) {}
  ~TRecordingWindow() override { ++Log.Destroyed; }
  void SetProgress(int APercent, const QString &ALabel) override
  {
    Log.Percents.push_back(APercent);
    Log.Labels << ALabel;
  }
  void SetCancelHandler(std::function<void()> AHandler) override { Cancel = std::move(AHandler); }
  void HideCancelButton() override { Log.CancelHidden = true; }
  void Open() override
  {
    ++Log.Opened;
    if (Log.CancelOnOpen)
      Cancel();
  }
  void Close() override { ++Log.Closed; }
  TLog &Log;
  std::function<void()> Cancel;
};

class TrackCache : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    DbSession().SetUseCache(true);
    DbSession().SetInPlaylistMode(false);
    DbSession().SetHardUseLimiter(false);
    DbSession().SetDBBrowseMode(0);
    DbSession().SetUpdatedRating(-1);
    TVTManager::GetInstance().SetLimiter({});
    TVTManager::GetInstance().SetReadAborted(false);
    Manager().ClearCache();
    Manager().SetWindowFactory([this] { return std::make_unique<TRecordingWindow>(FWindow); });
  }
  void TearDown() override
  {
    Manager().SetWindowFactory({});
    Manager().ClearCache();
    TVTManager::GetInstance().SetLimiter({});
    DbSession().SetHardUseLimiter(false);
    DbSession().SetInPlaylistMode(false);
    DbSession().SetDBBrowseMode(0);
    DataModuleOnVolumeTest::TearDown();
  }
  // Starts a request and handles events until its done call ran.
  void Run(const std::function<void(TDataCacheManager::TDoneCall)> &ARequest)
  {
    bool done = false;
    ARequest([&] { done = true; });
    EXPECT_TRUE(Manager().IsCaching() || !done) << "the done call is queued, never made before the request returns";
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(done);
    EXPECT_FALSE(Manager().IsCaching());
  }
  void Cache(const TSQLCondition &ASQL) { Run([&](auto done) { Manager().CacheEntries(ASQL, -1, done); }); }
  void CacheAll() { Cache(TSQLCondition(QStringLiteral("SELECT detail_id FROM tblDetail ORDER BY detail_id"))); }
  void Set(int AID, const QString &AAssignments, const QVariantList &AValues)
  {
    QVariantList values = AValues;
    values << AID;
    Con().Execute(QStringLiteral("UPDATE tblDetail SET %1 WHERE detail_id = ?").arg(AAssignments), values);
  }
  std::vector<int32_t> Roots(const TTrackNodeModel &ATree)
  {
    std::vector<int32_t> ids;
    for (int i = 0; i < ATree.ChildCount(TTrackNodeModel::kNoNode); ++i)
      ids.push_back(ATree.Record(ATree.Child(TTrackNodeModel::kNoNode, i)).ID);
    return ids;
  }
  TRecordingWindow::TLog FWindow;
};

TEST_P(TrackCache, ARowBecomesATrackWithEveryField)
{
  const int id = AddTrack(FVolume, QStringLiteral("/music"), QStringLiteral("song.flac"));
  Set(id,
      QStringLiteral("artist = ?, title = ?, album = ?, songlength = ?, filesize = ?, rating = ?, AlbumArtist = ?, "
                     "haslyrics = 1, orgyear = 1970, PlayCounter = 7, LastPlayed = ?, puid = ?, "
                     "Custom5 = ?, mixmaster = 1, HasMultipleComments = 2, ItemType = 1"),
      {QStringLiteral("Artist"), QString::fromUtf8("T\xC3\xADtle & <more>"), QStringLiteral("Album"), 125,
       qint64(5) * 1024 * 1024 * 1024, 102, QStringLiteral("Band"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)),
       QStringLiteral("puid-1"), QStringLiteral("c5")});
  Cache(TSQLCondition(QStringLiteral("SELECT detail_id FROM tblDetail WHERE artist = ?"), {QStringLiteral("Artist")}));
  const TTrackPtr t = Manager().GetItemByKey(id);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->ID, id);
  EXPECT_EQ(t->LibraryName(), QStringLiteral("Music"));
  EXPECT_EQ(t->VolumeName(), QStringLiteral("Disk"));
  EXPECT_EQ(t->Path(), QStringLiteral("/music"));
  EXPECT_EQ(t->FileName(), QStringLiteral("song.flac"));
  EXPECT_EQ(t->Title(), QString::fromUtf8("T\xC3\xADtle & <more>"));
  EXPECT_EQ(t->iLength, 125);
  EXPECT_EQ(t->Length(), QStringLiteral("02:05"));
  EXPECT_EQ(t->Size, qint64(5) * 1024 * 1024 * 1024);
  EXPECT_EQ(t->Rating, 102);
  EXPECT_EQ(t->AlbumArtistSortOrder(), QStringLiteral("Band")) << "an empty sort order takes the album artist";
  EXPECT_TRUE(t->HasLyrics);
  EXPECT_TRUE(t->HasMultipleComments);
  EXPECT_TRUE(t->IsCover);
  EXPECT_FALSE(t->IsMix);
  EXPECT_EQ(t->Playcounter, 7u);
  EXPECT_EQ(t->LastPlayed().date(), QDate(2024, 5, 6));
  EXPECT_EQ(t->puid(), QStringLiteral("puid-1"));
  EXPECT_EQ(t->Custom5(), QStringLiteral("c5"));
  EXPECT_EQ(t->EntryID, -1);
  EXPECT_EQ(t->FileFormat, TQWJClassHelper::GetFileFormatByExtension(QStringLiteral("song.flac")));
  EXPECT_FALSE(t->FileExists);
  EXPECT_EQ(Manager().VisibleIDs(), std::vector<int32_t>{id});
  EXPECT_EQ(FWindow.Opened, 1);
  EXPECT_EQ(FWindow.Closed, 1);

  // A mix master gets the placeholder child that makes it expandable.
  TTrackNodeModel tree;
  Manager().PopulateTree(tree, true, true);
  ASSERT_EQ(Roots(tree), std::vector<int32_t>{id});
  const auto root = tree.Child(TTrackNodeModel::kNoNode, 0);
  ASSERT_EQ(tree.ChildCount(root), 1);
  EXPECT_EQ(tree.Record(tree.Child(root, 0)).Kind, tnkSubtrack);
  EXPECT_EQ(tree.Record(tree.Child(root, 0)).ID, 0);
  EXPECT_TRUE(TVTManager::GetInstance().NeedToRefreshAlbumList());
}

TEST_P(TrackCache, TheBrowseModeDecidesWhetherFilesAreLookedFor)
{
  const QString dir = MakeTempDir(QStringLiteral("files"));
  ASSERT_TRUE(QFile(dir + QStringLiteral("/here.mp3")).open(QIODevice::WriteOnly));
  const int here = AddTrack(FVolume, dir, QStringLiteral("here.mp3"));
  const int gone = AddTrack(FVolume, dir, QStringLiteral("gone.mp3"));
  const int playlist = AddTrack(FVolume, QString(), QStringLiteral("list"));
  Set(playlist, QStringLiteral("ItemType = ?"), {int(ditPlaylist)});
  const struct
  {
    const char *Name;
    uint8_t Mode;
    bool Here, Gone, Playlist;
  } kCases[] = {
      {"looked for", 0, true, false, true},
      {"all present", 1, true, true, true},
      {"all missing", 2, false, false, false},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.Name);
    DbSession().SetDBBrowseMode(c.Mode);
    Manager().ClearCache();
    CacheAll();
    EXPECT_EQ(Manager().GetItemByKey(here)->FileExists, c.Here);
    EXPECT_EQ(Manager().GetItemByKey(gone)->FileExists, c.Gone);
    EXPECT_EQ(Manager().GetItemByKey(playlist)->FileExists, c.Playlist);
  }
}

// Over several statements (each track array a huge page or less), in any order of the list, files are looked for
// track by track, also by a reload.
TEST_P(TrackCache, FilesAreLookedForInEveryStatementOfALoadAndOfAReload)
{
  const QString dir = MakeTempDir(QStringLiteral("many"));
  constexpr int kCount = 7000;
  AddNumberedTracks(FVolume, dir, 1, kCount);
  const auto exists = [](int AID) { return AID % 3 == 0 || AID == kCount; };
  for (int id = 1; id <= kCount; ++id) {
    if (exists(id)) {
      ASSERT_TRUE(QFile(dir + QLatin1Char('/') + QString::number(id)).open(QIODevice::WriteOnly));
    }
  }
  Cache(TSQLCondition(QStringLiteral("SELECT detail_id FROM tblDetail ORDER BY detail_id DESC")));
  ASSERT_EQ(Manager().Cache().Count(), kCount);
  for (int id = 1; id <= kCount; ++id) {
    const TTrackPtr track = Manager().GetItemByKey(id);
    ASSERT_TRUE(track) << id;
    ASSERT_EQ(track->FileExists, exists(id)) << id;
    ASSERT_EQ(track->FileName(), QString::number(id));
  }
  ASSERT_TRUE(QFile::remove(dir + QStringLiteral("/3")));
  ASSERT_TRUE(QFile(dir + QStringLiteral("/1")).open(QIODevice::WriteOnly));
  Run([&](auto done) { Manager().UpdateAffectedIDs({3, 1, 2}, done); });
  EXPECT_FALSE(Manager().GetItemByKey(3)->FileExists);
  EXPECT_TRUE(Manager().GetItemByKey(1)->FileExists);
  EXPECT_FALSE(Manager().GetItemByKey(2)->FileExists);
  EXPECT_TRUE(Manager().GetItemByKey(6)->FileExists);
}

// A load keeps one block for a text that repeats from row to row, and looks files up by the stored bytes of
// names outside ASCII, in a folder given with a trailing slash too.
TEST_P(TrackCache, TracksOfOneLoadShareRepeatedTextsAndFindFilesByTheirStoredNames)
{
  const QString dir = MakeTempDir(QStringLiteral("shared"));
  const QString name = QString::fromUtf8("Bj\xC3\xB6rk \xE6\x9D\xB1\xE4\xBA\xAC.flac");
  ASSERT_TRUE(QFile(dir + QLatin1Char('/') + name).open(QIODevice::WriteOnly));
  const int first = AddTrack(FVolume, dir, name);
  const int second = AddTrack(FVolume, dir + QLatin1Char('/'), QStringLiteral("missing.flac"));
  const int third = AddTrack(FVolume, dir + QStringLiteral("//"), name);
  for (const int id : {first, second, third})
    Set(id, QStringLiteral("artist = ?, album = ?, genre = ?, title = ?"),
        {QStringLiteral("Artist"), QStringLiteral("Album"), QStringLiteral("Jazz"), QStringLiteral("Same title")});
  CacheAll();
  const TTrackPtr a = Manager().GetItemByKey(first), b = Manager().GetItemByKey(second),
                  c = Manager().GetItemByKey(third);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->Utf8(TKVXTrackText::Artist).data(), b->Utf8(TKVXTrackText::Artist).data());
  EXPECT_EQ(a->Utf8(TKVXTrackText::Album).data(), c->Utf8(TKVXTrackText::Album).data());
  EXPECT_EQ(a->Utf8(TKVXTrackText::Genre).data(), c->Utf8(TKVXTrackText::Genre).data());
  EXPECT_EQ(a->Utf8(TKVXTrackText::LibraryName).data(), b->Utf8(TKVXTrackText::LibraryName).data());
  EXPECT_EQ(a->Genre(), QStringLiteral("Jazz"));
  EXPECT_EQ(a->Title(), c->Title());
  EXPECT_EQ(a->FileName(), name);
  EXPECT_EQ(a->AudioFormat(), c->AudioFormat());
  EXPECT_EQ(a->FileFormat, aftFLAC);
  EXPECT_TRUE(a->FileExists);
  EXPECT_FALSE(b->FileExists);
  EXPECT_TRUE(c->FileExists);
}

TEST_P(TrackCache, IdsAreReadInStatementsOfAtMost6000)
{
  AddNumberedTracks(FVolume, QStringLiteral("/m"), 1, 6001);
  const struct
  {
    const char *Name;
    int Count;
    int Queries;
  } kCases[] = {{"none", 0, 0}, {"one statement", 6000, 1}, {"two statements", 6001, 2}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.Name);
    std::vector<int32_t> ids;
    for (int i = 1; i <= c.Count; ++i)
      ids.push_back(i);
    TTrackDictionary cache;
    TAdoConnection con(DbSession().ConnectionParams());
    std::atomic<bool> stop{false};
    TDataCacheThread worker(con, ids, cache, false, -1, false, stop);
    std::vector<int64_t> calls;
    worker.OnProcessItem = [&](int64_t ARows) { calls.push_back(ARows); };
    worker.start();
    ASSERT_TRUE(worker.wait(60000));
    EXPECT_EQ(worker.Failure(), QString());
    EXPECT_EQ(worker.QueryCount(), c.Queries);
    EXPECT_EQ(cache.Count(), c.Count);
    if (c.Count > 0) {
      // At the first row and every 128th after.
      EXPECT_EQ(calls.front(), 1);
      EXPECT_EQ(calls.at(1), 127);
      EXPECT_EQ(calls.at(2), 255);
    }
  }
}

// Dense stretches of ids are read as ranges, sparse ones by their lists: either way exactly the ids asked for
// become tracks, the progress counts only those, and a track cached before stays the one held.
TEST_P(TrackCache, DenseAndSparseIdsReadExactlyTheTracksAskedFor)
{
  AddNumberedTracks(FVolume, QStringLiteral("/m"), 1, 400);
  TTrackDictionary cache;
  const auto load = [&](std::vector<int32_t> AIds, bool AUpdate) {
    TAdoConnection con(DbSession().ConnectionParams());
    std::atomic<bool> stop{false};
    TDataCacheThread worker(con, std::move(AIds), cache, false, -1, AUpdate, stop);
    int64_t last = 0;
    worker.OnProcessItem = [&](int64_t ARows) { last = ARows; };
    worker.start();
    EXPECT_TRUE(worker.wait(60000));
    EXPECT_EQ(worker.Failure(), QString());
    return std::pair{last, worker.Updated()};
  };
  // Every third id of 1 to 300: sparse, read by its list.
  std::vector<int32_t> thirds;
  for (int32_t id = 3; id <= 300; id += 3)
    thirds.push_back(id);
  load(thirds, false);
  EXPECT_EQ(cache.Count(), int64_t(thirds.size()));
  const TTrackPtr before = cache.Find(9);
  // 1 to 300, a third of them cached: the rest read as one range, the cached ones left alone.
  std::vector<int32_t> all;
  for (int32_t id = 300; id >= 1; --id)
    all.push_back(id);
  const auto [progress, updated] = load(all, false);
  EXPECT_EQ(cache.Count(), 300);
  EXPECT_EQ(cache.Find(9), before);
  EXPECT_FALSE(cache.Find(301)) << "a row of the range not asked for";
  EXPECT_LE(progress, 200) << "only the rows asked for count";
  for (int32_t id = 1; id <= 300; ++id)
    ASSERT_EQ(cache.Find(id)->FileName(), QString::number(id));
  // A reload of a few ids far apart and one not cached: only the cached ones, each once.
  const auto [reloadProgress, reloaded] = load({1, 150, 299, 350, 150}, true);
  std::vector<int32_t> ids;
  for (const TTrackPtr &track : reloaded)
    ids.push_back(track->ID);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 150, 299}));
}

TEST_P(TrackCache, TheWindowCountsUpToBelowAHundredAndCancelKeepsWhatWasRead)
{
  AddNumberedTracks(FVolume, QStringLiteral("/m"), 1, 3000);
  Manager().SetForceNoCancelButton(true);
  CacheAll();
  Manager().SetForceNoCancelButton(false);
  EXPECT_TRUE(FWindow.CancelHidden);
  ASSERT_FALSE(FWindow.Percents.empty());
  EXPECT_TRUE(std::is_sorted(FWindow.Percents.begin(), FWindow.Percents.end()));
  EXPECT_LE(FWindow.Percents.back(), 99);
  EXPECT_FALSE(FWindow.Labels.contains(QStringLiteral("100% cached so far")));
  EXPECT_EQ(FWindow.Labels.last(), QStringLiteral("%1% cached so far").arg(FWindow.Percents.back()));
  EXPECT_EQ(Manager().Cache().Count(), 3000) << "the blank track went with the clear";

  Manager().ClearCache();
  FWindow = {};
  FWindow.CancelOnOpen = true;
  CacheAll();
  EXPECT_TRUE(TVTManager::GetInstance().ReadAborted());
  EXPECT_LT(Manager().Cache().Count(), 3000);
  EXPECT_EQ(FWindow.Closed, 1);
  // The ids are known; the next request reads what the cancel left out.
  FWindow = {};
  CacheAll();
  EXPECT_EQ(Manager().Cache().Count(), 3000);
}

// The program's end while a list is read: the worker is stopped and waited for, the window goes (it belongs to the
// main window, and this manager outlives the application), and neither the done call nor a request that waited runs.
TEST_P(TrackCache, TheEndStopsALoadAndDropsItsWindow)
{
  AddNumberedTracks(FVolume, QStringLiteral("/m"), 1, 3000);
  bool done = false, waited = false;
  Manager().CacheEntries(TSQLCondition(QStringLiteral("SELECT detail_id FROM tblDetail ORDER BY detail_id")), -1,
                         [&] { done = true; });
  Manager().CacheEntriesFromList({1, 2, 3}, [&] { waited = true; });
  ASSERT_TRUE(Manager().IsCaching());
  ASSERT_EQ(FWindow.Opened, 1);
  Manager().Shutdown();
  EXPECT_FALSE(Manager().IsCaching());
  EXPECT_EQ(FWindow.Destroyed, 1);
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 300)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(done);
  EXPECT_FALSE(waited);
  EXPECT_EQ(FWindow.Opened, 1) << "no load after the end";
  // A manager made ready again (as the next test does) loads as before.
  Manager().SetWindowFactory([this] { return std::make_unique<TRecordingWindow>(FWindow); });
  CacheAll();
  EXPECT_EQ(Manager().Cache().Count(), 3000);
}

TEST_P(TrackCache, UseCacheOffPlaylistModeAndClearing)
{
  const int a = AddTrack(FVolume, QStringLiteral("/m"), QStringLiteral("a.mp3"));
  const int b = AddTrack(FVolume, QStringLiteral("/m"), QStringLiteral("b.mp3"));
  EXPECT_TRUE(Manager().GetItemByKey(0) == nullptr) << "cleared by the fixture";
  Cache(TSQLCondition(QStringLiteral("SELECT detail_id FROM tblDetail WHERE detail_id = ?"), {a}));
  DbSession().SetUseCache(false);
  Cache(TSQLCondition(QStringLiteral("SELECT detail_id FROM tblDetail WHERE detail_id = ?"), {b}));
  DbSession().SetUseCache(true);
  EXPECT_FALSE(Manager().GetItemByKey(a)) << "without the cache only the current list stays";
  EXPECT_TRUE(Manager().GetItemByKey(b));

  // A playlist lists a track as often as it holds it; other lists once.
  const TSQLCondition twice(QStringLiteral("SELECT detail_id, 42 FROM tblDetail UNION ALL SELECT detail_id, 43 FROM "
                                           "tblDetail ORDER BY 2, 1"));
  for (const bool playlist : {false, true}) {
    SCOPED_TRACE(playlist ? "playlist" : "list");
    DbSession().SetInPlaylistMode(playlist);
    Manager().ClearCache();
    Cache(TSQLCondition(QStringLiteral("SELECT detail_id FROM tblDetail")));
    Cache(twice);
    TTrackNodeModel tree;
    Manager().PopulateTree(tree, true, false);
    EXPECT_EQ(Roots(tree).size(), playlist ? 4u : 2u);
    EXPECT_EQ(Manager().GetItemByKey(a)->EntryID, playlist ? 43 : -1);
  }
}

// Rows written through a connection of its own, as another program on the same library writes them, show in the
// list after a refresh; a refresh with nothing changed leaves the cached list and tracks answering.
TEST_P(TrackCache, ARefreshDropsTheCachedListsWhenAnotherConnectionChangedTheRows)
{
  const int first = AddTrack(FVolume, QStringLiteral("/m"), QStringLiteral("a.mp3"));
  const TSQLCondition all(QStringLiteral("SELECT detail_id FROM tblDetail ORDER BY detail_id"));
  Cache(all);
  ASSERT_EQ(Manager().VisibleIDs(), std::vector<int32_t>{first});
  const TTrackPtr held = Manager().GetItemByKey(first);
  ASSERT_TRUE(held);

  EXPECT_FALSE(Manager().DropIfLibraryChanged()) << "nothing changed";
  EXPECT_EQ(TSQLDetailIDCacheClass::GetInstance().Count(), 1);
  Cache(all);
  EXPECT_EQ(Manager().GetItemByKey(first), held) << "the cached track answers; nothing was read again";

  TAdoConnection other(DbSession().ConnectionParams());
  const auto insert = [&](const QString &AName) {
    other.Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename) VALUES (?, ?, ?)"),
                  {FVolume, QStringLiteral("/m"), AName});
    return int32_t(other.LastInsertId());
  };
  const int32_t second = insert(QStringLiteral("b.mp3"));
  Cache(all);
  EXPECT_EQ(Manager().VisibleIDs(), std::vector<int32_t>{first}) << "until a refresh the list comes from the cache";

  EXPECT_TRUE(Manager().DropIfLibraryChanged());
  EXPECT_EQ(TSQLDetailIDCacheClass::GetInstance().Count(), 0);
  EXPECT_FALSE(Manager().GetItemByKey(first)) << "the tracks go with the lists";
  Cache(all);
  EXPECT_EQ(Manager().VisibleIDs(), (std::vector<int32_t>{first, second}));
  EXPECT_TRUE(Manager().GetItemByKey(second));
  EXPECT_FALSE(Manager().DropIfLibraryChanged()) << "read again under the new state";

  // One row removed and one added: the count stays, the newest id does not.
  other.Execute(QStringLiteral("DELETE FROM tblDetail WHERE detail_id = ?"), {first});
  const int32_t third = insert(QStringLiteral("c.mp3"));
  EXPECT_TRUE(Manager().DropIfLibraryChanged());
  Cache(all);
  EXPECT_EQ(Manager().VisibleIDs(), (std::vector<int32_t>{second, third}));

  // A removal alone.
  other.Execute(QStringLiteral("DELETE FROM tblDetail WHERE detail_id = ?"), {second});
  EXPECT_TRUE(Manager().DropIfLibraryChanged());
  Cache(all);
  EXPECT_EQ(Manager().VisibleIDs(), std::vector<int32_t>{third});
}

TEST_P(TrackCache, AReloadReplacesTheTrackAndKeepsWhatReadersHold)
{
  const int id = AddTrack(FVolume, QStringLiteral("/old"), QStringLiteral("old.mp3"));
  const int other = AddTrack(FVolume, QStringLiteral("/old"), QStringLiteral("other.mp3"));
  Set(id, QStringLiteral("title = ?"), {QStringLiteral("Before")});
  CacheAll();
  const TTrackPtr held = Manager().GetItemByKey(id);
  Set(id, QStringLiteral("title = ?"), {QStringLiteral("After")});
  Run([&](auto done) { Manager().UpdateItemByID(id, done); });
  EXPECT_EQ(held->Title(), QStringLiteral("Before"));
  EXPECT_EQ(Manager().GetItemByKey(id)->Title(), QStringLiteral("After"));
  EXPECT_EQ(FWindow.Opened, 1) << "reloads show no window";

  Set(other, QStringLiteral("title = ?"), {QStringLiteral("Other")});
  Run([&](auto done) { Manager().UpdateItemByFilename(QStringLiteral("/old/other.mp3"), done); });
  EXPECT_EQ(Manager().GetItemByKey(other)->Title(), QStringLiteral("Other"));
  Run([&](auto done) { Manager().UpdateItemByFilename(QStringLiteral("/old/none.mp3"), done); });
  Run([&](auto done) { Manager().UpdateAffectedIDs({id, 999999}, done); });
  EXPECT_FALSE(Manager().GetItemByKey(999999)) << "a reload adds nothing";

  // A renamed file keeps no trace of its old name.
  Manager().UpdateFilename(QStringLiteral("/old/old.mp3"), QStringLiteral("/new/place/new.mp3"));
  EXPECT_EQ(Manager().GetItemByKey(id)->Path(), QStringLiteral("/new/place"));
  EXPECT_EQ(Manager().GetItemByKey(id)->FileName(), QStringLiteral("new.mp3"));
  Manager().UpdatePath(other, QStringLiteral("/elsewhere"));
  EXPECT_EQ(Manager().GetItemByKey(other)->Path(), QStringLiteral("/elsewhere"));
  Manager().RemoveItemByID(other);
  EXPECT_FALSE(Manager().GetItemByKey(other));
  EXPECT_EQ(held->Path(), QStringLiteral("/old"));
}

// A tag save reloads its rows into the cache on a worker; a rename that moves one of the files while that reload
// is under way names the track anew, and the reload, which read the row before the move, keeps the new name.
TEST_P(TrackCache, AFileMovedWhileAReloadReadsItsRowKeepsItsNewName)
{
  const int id = AddTrack(FVolume, QStringLiteral("/old"), QStringLiteral("old.mp3"));
  CacheAll();
  Set(id, QStringLiteral("genre = ?"), {QStringLiteral("Drone Ambient")});
  Run([&](auto done) {
    Manager().UpdateAffectedIDs({id}, done);
    ASSERT_TRUE(Manager().IsCaching());
    Manager().UpdateFilenameByID(id, QStringLiteral("/new/place/new.mp3"));
    EXPECT_EQ(Manager().GetItemByKey(id)->Path(), QStringLiteral("/new/place")) << "at once, before the reload ends";
  });
  const TTrackPtr track = Manager().GetItemByKey(id);
  EXPECT_EQ(paths::Join(track->Path(), track->FileName()), QStringLiteral("/new/place/new.mp3"));
  EXPECT_EQ(track->Genre(), QStringLiteral("Drone Ambient")) << "the rest of the reload's row is taken";
  // A later reload reads the row as it is then.
  Set(id, QStringLiteral("path = ?, filename = ?"), {QStringLiteral("/new/place"), QStringLiteral("new.mp3")});
  Set(id, QStringLiteral("genre = ?"), {QStringLiteral("Ambient")});
  Run([&](auto done) { Manager().UpdateAffectedIDs({id}, done); });
  EXPECT_EQ(Manager().GetItemByKey(id)->Genre(), QStringLiteral("Ambient"));
  EXPECT_EQ(Manager().GetItemByKey(id)->FileName(), QStringLiteral("new.mp3"));
}

TEST_P(TrackCache, SubtracksShowTheirParentsFormatAndNoFile)
{
  const int parent = AddTrack(FVolume, QStringLiteral("/mix"), QStringLiteral("mix.flac"));
  Set(parent, QStringLiteral("mixmaster = 1, bitrate = 900, filesize = 12345, frequency = 48000, ItemType = 1"), {});
  std::vector<int> children;
  for (const auto &[cd, track] : {std::pair{1, 2}, {2, 1}, {1, 1}}) {
    const int id = AddTrack(FVolume, QStringLiteral("/mix"), QStringLiteral("mix.flac"));
    Set(id, QStringLiteral("Parent_Detail_ID = ?, current_cd = ?, current_track = ?, bitrate = 1, filesize = 2"),
        {parent, cd, track});
    children.push_back(id);
  }
  CacheAll();
  Manager().RemoveItemByID(children[0]);
  Manager().RemoveItemByID(children[1]);
  Manager().RemoveItemByID(children[2]);
  TTrackNodeModel tree;
  Manager().PopulateTree(tree, true, false);
  const auto node = tree.Child(TTrackNodeModel::kNoNode, 0);
  ASSERT_EQ(tree.Record(node).ID, parent);
  FWindow = {};
  Run([&](auto done) { Manager().CacheSubtrackEntries(tree, node, parent, done); });
  EXPECT_EQ(FWindow.Opened, 0);
  ASSERT_EQ(tree.ChildCount(node), 3);
  const std::vector<int> order = {children[2], children[0], children[1]};  // by CD, then track
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto &r = tree.Record(tree.Child(node, i));
    EXPECT_EQ(r.Kind, tnkSubtrack);
    EXPECT_EQ(r.ID, order[size_t(i)]);
    const TTrackPtr t = Manager().GetItemByKey(r.ID);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Bitrate, 900);
    EXPECT_EQ(t->Size, 12345);
    EXPECT_EQ(t->Frequency, 48000);
    EXPECT_EQ(t->Path(), QString());
    EXPECT_EQ(t->FileName(), QString());
    EXPECT_EQ(t->LibraryName(), QString());
  }
}

TEST_P(TrackCache, TheLimiterTakesTracksWhileTheTotalStaysBelowItsBound)
{
  const QString dir = MakeTempDir(QStringLiteral("limit"));
  ASSERT_TRUE(QFile(dir + QStringLiteral("/2.mp3")).open(QIODevice::WriteOnly));
  const qint64 gib = qint64(1) << 30;
  // Lengths in seconds and sizes: the third track would not fit the bounds below, the fourth would.
  const std::vector<std::pair<int, qint64>> rows = {{60, gib}, {60, gib}, {120, 2 * gib}, {10, 1}};
  std::vector<int32_t> ids;
  for (size_t i = 0; i < rows.size(); ++i) {
    ids.push_back(AddTrack(FVolume, dir, QStringLiteral("%1.mp3").arg(i + 1)));
    Set(ids.back(), QStringLiteral("songlength = ?, filesize = ?"), {rows[i].first, rows[i].second});
  }
  CacheAll();
  DbSession().SetHardUseLimiter(true);
  const struct
  {
    const char *Name;
    TQueryLimiterType Limiter;
    int Value;
    std::vector<int32_t> Expected;
  } kCases[] = {
      {"two songs", ltSongs, 2, {ids[0], ids[1]}},
      {"no song limit", ltSongs, 0, ids},
      {"three minutes", ltMinutes, 3, {ids[0], ids[1]}},
      {"one hour", ltHours, 1, ids},
      {"3 GiB: the 64-bit total stops at the third", ltGigabytes, 3, {ids[0], ids[1]}},
      {"3000 GiB", ltGigabytes, 3000, ids},
      {"2049 MiB", ltMegabytes, 2049, {ids[0], ids[1]}},
      {"available", ltAvailable, 0, {ids[1]}},
      {"unavailable", ltUnavailable, 0, {ids[0], ids[2], ids[3]}},
      {"undefined", ltUndefined, 0, ids},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.Name);
    TVTManager::GetInstance().SetLimiter({int32_t(c.Limiter), c.Value, ltsbUndefined, true});
    TTrackNodeModel tree;
    Manager().PopulateTree(tree, true, false);
    EXPECT_EQ(Roots(tree), c.Expected);
  }
  // At random each track comes once.
  TVTManager::GetInstance().SetLimiter({ltSongs, 0, ltsbRandom, true});
  TTrackNodeModel tree;
  Manager().PopulateTree(tree, true, false);
  std::vector<int32_t> random = Roots(tree);
  std::sort(random.begin(), random.end());
  EXPECT_EQ(random, ids);
  // Switched off, the limiter's kind stays and nothing is limited.
  TVTManager::GetInstance().ClearUseLimiter();
  EXPECT_EQ(TVTManager::GetInstance().Limiter().Limiter, ltSongs);
  Manager().PopulateTree(tree, true, false);
  EXPECT_EQ(Roots(tree), ids);
}

TEST_P(TrackCache, GroupingByAColumnOfAnyCase)
{
  const struct
  {
    const char *Name, *Grouping;
    int Year;
  } kRows[] = {{"a.mp3", "Live", 1999}, {"b.mp3", "live", 2001}, {"c.mp3", "Live", 10}, {"", "Studio", 1999}};
  std::vector<int32_t> ids;
  for (const auto &r : kRows) {
    ids.push_back(AddTrack(FVolume, QStringLiteral("/g"), QString::fromLatin1(r.Name)));
    Set(ids.back(), QStringLiteral("grouping = ?, recyear = ?"), {QString::fromLatin1(r.Grouping), r.Year});
  }
  CacheAll();
  TTrackNodeModel tree;
  Manager().PopulateTree(tree, true, false);
  const auto groups = [&] {
    std::vector<std::pair<QString, std::vector<int32_t>>> result;
    for (int i = 0; i < tree.ChildCount(TTrackNodeModel::kNoNode); ++i) {
      const auto g = tree.Child(TTrackNodeModel::kNoNode, i);
      EXPECT_EQ(tree.Record(g).Kind, tnkGroup);
      EXPECT_TRUE(tree.Record(g).Expanded);
      std::vector<int32_t> members;
      for (int j = 0; j < tree.ChildCount(g); ++j)
        members.push_back(tree.Record(tree.Child(g, j)).ID);
      result.emplace_back(tree.Record(g).Caption, members);
    }
    return result;
  };
  // Keys differing in case are different groups; a track without file name is left out.
  Manager().ApplyGrouping(tree, QStringLiteral("CN_GROUPING"), true);
  const auto byGrouping = groups();
  ASSERT_EQ(byGrouping.size(), 2u);
  EXPECT_EQ(byGrouping[0].second.size() + byGrouping[1].second.size(), 3u);
  // Numbers sort by value, here descending: 2001, 1999, 10.
  Manager().ApplyGrouping(tree, QStringLiteral("cn_recyear"), false);
  const auto byYear = groups();
  ASSERT_EQ(byYear.size(), 3u);
  EXPECT_EQ(byYear[0], std::make_pair(QStringLiteral("2001"), std::vector<int32_t>{ids[1]}));
  EXPECT_EQ(byYear[1], std::make_pair(QStringLiteral("1999"), std::vector<int32_t>{ids[0]}));
  EXPECT_EQ(byYear[2], std::make_pair(QStringLiteral("10"), std::vector<int32_t>{ids[2]}));
  EXPECT_FALSE(Manager().AscendingGrouping());

  Manager().RerenderTreeWithoutGrouping(tree);
  EXPECT_EQ(Roots(tree), (std::vector<int32_t>{ids[1], ids[0], ids[2]}));
  EXPECT_TRUE(TDataCacheManager::IsIntegerField(QStringLiteral("CN_LASTPLAYED")));
  EXPECT_FALSE(TDataCacheManager::IsIntegerField(QStringLiteral("cn_title")));
}

INSTANTIATE_TEST_SUITE_P(Engines, TrackCache, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

TEST(TrackCacheThreadText, IdSlicesAndTimes)
{
  const std::vector<int32_t> ids = {5, 6, 7, 8};
  EXPECT_EQ(TDataCacheThread::GetIDListAsString(ids, 1, 3), QStringLiteral("6,7"));
  EXPECT_EQ(TDataCacheThread::GetIDListAsString(ids, 3, 3), QString());
  EXPECT_EQ(TDataCacheThread::GetIDListAsString(ids, 2, 99), QStringLiteral("7,8"));
  EXPECT_EQ(TDataCacheThread::FormatTime(3725, true), QStringLiteral("01:02:05"));
  EXPECT_EQ(TDataCacheThread::FormatTime(3725, false), QStringLiteral("62:05"));
  EXPECT_EQ(TrackSelectList(true).left(6), QStringLiteral("0, 0, "));
  EXPECT_EQ(TrackSelectList(false).count(QLatin1Char(',')), 79);
}

} // namespace

namespace tavrin {
namespace {

// The folders' lists give the answer of a look at each file (QFileInfo, and the worker's own FileExists) for every
// kind of entry, asked once (looked at), twice and three times (from the list).
TEST(TrackCacheFolderListings, AnswerAsALookAtEachFile)
{
  const QByteArray dir = MakeTempDir(QStringLiteral("listings")).toUtf8();
  const QByteArray sub = dir + "/sub";
  ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(sub)));
  const QByteArray nonAscii = QByteArray("Bj\xC3\xB6rk \xE6\x9D\xB1.flac");
  for (const QByteArray &name : {QByteArray("a.mp3"), nonAscii, QByteArray("sub/inner.mp3")})
    ASSERT_TRUE(QFile(QString::fromUtf8(dir + '/' + name)).open(QIODevice::WriteOnly));
  ASSERT_EQ(::symlink((dir + "/a.mp3").constData(), (dir + "/link.mp3").constData()), 0);
  ASSERT_EQ(::symlink((dir + "/none.mp3").constData(), (dir + "/dangling.mp3").constData()), 0);
  const struct
  {
    QByteArray Folder, Name;
  } kCases[] = {
      {dir, "a.mp3"},          {dir + "/", "a.mp3"},       {dir + "//", nonAscii},    {dir, "missing.mp3"},
      {dir, "sub"},            {dir, "sub/inner.mp3"},     {dir, "sub/none.mp3"},     {dir, "link.mp3"},
      {dir, "dangling.mp3"},   {dir, QByteArray("a.mp3\0x", 7)}, {dir, "."},          {dir, ".."},
      {sub, "inner.mp3"},      {sub + "/", "a.mp3"},       {dir + "/none", "a.mp3"},  {"/", "tmp"},
      {"/", "no such entry"},  {"", "a.mp3"},
  };
  // Also by the folders' places (the texts of kCases stay put; copies of one text share its bytes): asked one by
  // one, and with more of each folder announced, so that a folder is read at its first question.
  TFolderListings listings, byPlace, byPlaceAnnounced;
  for (int round = 1; round <= 3; ++round) {
    for (const auto &c : kCases) {
      SCOPED_TRACE(QString::fromUtf8(c.Folder + " | " + c.Name + " | round " + QByteArray::number(round)).toStdString());
      const bool expected = TDataCacheThread::FileExists(c.Folder, c.Name);
      if (!c.Name.contains('\0') && !c.Folder.isEmpty()) {
        EXPECT_EQ(expected, QFileInfo::exists(QString::fromUtf8(c.Folder + '/' + c.Name)));
      }
      EXPECT_EQ(listings.Exists(c.Folder, c.Name), expected);
      EXPECT_EQ(byPlace.ExistsInKept(c.Folder, c.Name), expected);
      EXPECT_EQ(byPlaceAnnounced.ExistsInKept(c.Folder, c.Name, 3), expected);
    }
  }
  // A file made after its folder was read is seen only by a new load's lists: the lists are of one load.
  ASSERT_TRUE(QFile(QString::fromUtf8(dir + "/late.mp3")).open(QIODevice::WriteOnly));
  EXPECT_FALSE(listings.Exists(dir, "late.mp3"));
  EXPECT_FALSE(byPlaceAnnounced.ExistsInKept(dir, "late.mp3"));
  EXPECT_TRUE(TFolderListings().Exists(dir, "late.mp3"));
  EXPECT_TRUE(TFolderListings().ExistsInKept(dir, "late.mp3", 1));
}

} // namespace
} // namespace tavrin

namespace tavrin {
namespace {

// The cache's table against a map, over random inserts, replacements and removals of ids that collide and wrap
// around the table's end, and a clear that gives its tracks' texts a new pool. A list's look-ups (the ids missing,
// each row's facts, a cached id once) answer what the map answers, mix masters included, whatever a replacement
// changed.
TEST(TrackCacheDictionary, KeepsWhatAMapKeeps)
{
  TTrackDictionary table;
  std::map<int32_t, TTrackPtr> reference;
  std::mt19937 random(11);
  const auto track = [&](int32_t AID) {
    auto t = std::make_shared<TKVXTrack>();
    t->ID = AID;
    // A mix master, a mix (a master's subtrack) or a plain track.
    t->MixMasterID = random() % 3 == 0 ? 1 : 0;
    t->IsMix = random() % 4 == 0;
    return t;
  };
  // The ends of the id range beside the narrow one: their keys must not read as a free slot.
  const std::vector<int32_t> edges{0, -1, INT32_MIN, INT32_MAX};
  const auto checkList = [&](int step) {
    std::vector<int32_t> list;
    for (int i = 0; i < 400; ++i)
      list.push_back(int32_t(random() % 320) - 60);
    list.insert(list.end(), edges.begin(), edges.end());
    list.insert(list.end(), list.begin(), list.begin() + 50);  // some ids twice
    std::vector<int32_t> missing, all, distinct;
    std::set<int32_t> met;
    for (const int32_t id : list) {
      const auto it = reference.find(id);
      if (it == reference.end()) {
        missing.push_back(id);
        continue;
      }
      all.push_back(id * 2 + (IsMixMaster(*it->second) ? 1 : 0));
      if (met.insert(id).second)
        distinct.push_back(id * 2 + (IsMixMaster(*it->second) ? 1 : 0));
    }
    ASSERT_EQ(table.Missing(list), missing) << "at " << step;
    for (const bool once : {false, true}) {
      std::vector<int32_t> rows, uncached;
      table.ForEachRowOf(list, once, [&](int32_t AID, TTrackRowFacts AFacts) {
        if (AFacts.Cached)
          rows.push_back(AID * 2 + (AFacts.MixMaster ? 1 : 0));
        else
          uncached.push_back(AID);
      });
      ASSERT_EQ(rows, once ? distinct : all) << "at " << step << (once ? " once" : "");
      ASSERT_EQ(uncached, missing) << "at " << step;
    }
  };
  for (int step = 0; step < 20000; ++step) {
    // Ids from a narrow range and a few far ones, some negative, and the ends of the range.
    const int32_t id = random() % 50 == 0   ? edges[random() % edges.size()]
                       : random() % 8 == 0 ? int32_t(random())
                                           : int32_t(random() % 300) - 50;
    switch (random() % 4) {
    case 0: {
      const TTrackPtr t = track(id);
      EXPECT_EQ(table.InsertIfMissing(t), reference.try_emplace(id, t).second);
      break;
    }
    case 1: {
      const TTrackPtr t = track(id);
      const bool there = reference.count(id) != 0;
      EXPECT_EQ(table.ReplaceExisting(t), there);
      if (there)
        reference[id] = t;
      break;
    }
    case 2:
      table.Remove(id);
      reference.erase(id);
      break;
    default: {
      const TTrackPtr t = track(id);
      table.Replace(t);
      reference[id] = t;
    }
    }
    if (step % 997 == 0) {
      for (int32_t probe = -60; probe < 260; ++probe) {
        const auto it = reference.find(probe);
        ASSERT_EQ(table.Find(probe), it == reference.end() ? nullptr : it->second) << probe << " at " << step;
      }
      for (const auto &[key, value] : reference)
        ASSERT_EQ(table.Find(key), value) << key << " at " << step;
      ASSERT_EQ(table.Count(), int64_t(reference.size()));
      checkList(step);
    }
  }
  ASSERT_FALSE(reference.empty());
  const TKVXTrackTextsRef before = table.Texts();
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_FALSE(table.Find(reference.begin()->first));
  EXPECT_NE(table.Texts(), before);
}

} // namespace
} // namespace tavrin

namespace tavrin {
namespace {

// A list's totals, kept between calls, always equal the sums over the cache as it stands: a replaced, removed or
// added track, another list of the same length, a cleared cache.
TEST(TrackCacheTotals, StayTheSumsOverTheCacheAsItStands)
{
  TTrackDictionary cache;
  const auto put = [&](int32_t AID, int32_t ALength, int64_t ASize) {
    auto t = std::make_shared<TKVXTrack>();
    t->ID = AID;
    t->iLength = ALength;
    t->Size = ASize;
    cache.Replace(t);
  };
  for (int32_t id = 1; id <= 5; ++id)
    put(id, id * 60, int64_t(id) << 32);  // sizes past 32 bits
  const auto direct = [&](const std::vector<int32_t> &AIDs) {
    TTrackTotals::TSums sums;
    for (const int32_t id : AIDs)
      if (const TTrackPtr t = cache.Find(id)) {
        sums.Length += t->iLength;
        sums.Size += t->Size;
      }
    return sums;
  };
  struct TStep
  {
    const char *Name;
    std::function<void()> Change;
    std::vector<int32_t> IDs;
  };
  const std::vector<TStep> steps{
      {"first", [] {}, {1, 2, 3}},
      {"same list again", [] {}, {1, 2, 3}},
      {"another list of the same length", [] {}, {3, 4, 5}},
      {"an id twice and one not cached", [] {}, {4, 4, 9}},
      {"a listed track reloaded", [&] { put(4, 1, 7); }, {4, 4, 9}},
      {"the missing id cached", [&] { put(9, 30, 3); }, {4, 4, 9}},
      {"a listed track removed", [&] { cache.Remove(4); }, {4, 4, 9}},
      {"a track outside the list replaced", [&] { put(1, 5, 5); }, {4, 4, 9}},
      {"the cache cleared", [&] { cache.Clear(); }, {4, 4, 9}},
  };
  TTrackTotals totals;
  for (const TStep &step : steps) {
    SCOPED_TRACE(step.Name);
    step.Change();
    const TTrackTotals::TSums got = totals.Of(cache, step.IDs), want = direct(step.IDs);
    EXPECT_EQ(got.Length, want.Length);
    EXPECT_EQ(got.Size, want.Size);
  }
}

} // namespace
} // namespace tavrin
