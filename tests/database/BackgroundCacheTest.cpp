/*
 * Runs the background cache thread on a test database and checks what it leaves in the track,
 * album and picture caches. Those caches are process-wide singletons, so the fixture empties them
 * around each test, and a test steers the thread through table rows, session switches, the picture
 * queue flag and entries cached beforehand. A test prepares these first, then creates and starts
 * the thread, waits for it, and only then compares its batches and the caches. The last test
 * instead keeps several threads busy on the caches at once.
 */
#include "database/DataModuleFixture.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/cache/BackgroundCacheThread.h"
#include "database/cache/ContentCache.h"
#include "database/cache/TrackDataCache.h"

#include "core/pictures/AlbumPictureCacheManager.h"
#include "core/settings/TavrinSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <optional>
#include <thread>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class BackgroundCache : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    // A skip or fatal failure in the base SetUp ends only that function, so it is checked here
    // before the session and the caches are touched.
    if (IsSkipped() || HasFatalFailure())
      return;
    DbSession().SetUseCache(true);
    DbSession().SetDBBrowseMode(1);
    TDataCacheManager::GetInstance().ClearCache();
    TAlbumInformationCache::GetInstance().ClearCache();
    Pictures().ClearCache();
  }
  // gtest calls this after a skipped or failed SetUp too, so it may run when the settings above
  // were never made.
  void TearDown() override
  {
    // The picture queue test can return on a failed ASSERT with this flag still true; the thread
    // of a later test would then hold its albums back.
    TAlbumPictureCacheQueue::GetInstance().SetWorking(false);
    TDataCacheManager::GetInstance().ClearCache();
    TAlbumInformationCache::GetInstance().ClearCache();
    Pictures().ClearCache();
    DbSession().SetDBBrowseMode(0);
    DataModuleOnVolumeTest::TearDown();
  }
  static TTrackDictionary &Tracks() { return TDataCacheManager::GetInstance().Cache(); }
  static TAlbumInformationCache &Albums() { return TAlbumInformationCache::GetInstance(); }
  static TAlbumPictureCacheManager &Pictures() { return TAlbumPictureCacheManager::GetInstance(); }
  // The program starts the thread at idle priority; here it runs at the normal one, as an idle thread gets no
  // time at all while other tests keep every core busy.
  void RunThread(TBackgroundCacheThread &AThread)
  {
    // ASSERT_TRUE returns from this helper only, so after a timeout the calling test still runs
    // its own checks.
    AThread.start();
    ASSERT_TRUE(AThread.wait(120000));
    EXPECT_EQ(AThread.Failure(), QString());
  }
  int AddAlbum(const QString &AName, const QString &AArtist, const QVariant &APicture)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumArtist, AlbumPicture) VALUES (?, ?, ?)"),
                  {AName, AArtist, APicture});
    return int(Con().LastInsertId());
  }
};

TEST_P(BackgroundCache, AnEmptyLibraryEndsAtOnceWithoutAlbums)
{
  // The album row has no tracks beside it. Without tracks the thread ends before the album stage,
  // so the album count stays 0 although tblAlbums has a row.
  AddAlbum(QStringLiteral("Lonely"), QStringLiteral("x"), QVariant());
  auto thread = TBackgroundCacheThread::CreateThread();
  RunThread(*thread);
  EXPECT_TRUE(thread->TrackBatches().empty());
  EXPECT_FALSE(thread->DetailItemsCached());
  EXPECT_EQ(Albums().Count(), 0);
  thread->FreeAllocatedData();
}

TEST_P(BackgroundCache, TracksInBatchesThenAlbumsWithTheirPictures)
{
  AddNumberedTracks(FVolume, QStringLiteral("/m"), 1, 6000);
  // Gives all rows one title, so that the hand-made entry 17 can be told from a loaded one.
  Con().Execute(QStringLiteral("UPDATE tblDetail SET title = 'Row'"));
  // What a cache holds already is never replaced.
  auto mine = std::make_shared<TKVXTrack>();
  // 17 is also the ID of a row, so the entry takes that track's place: the count ends at 6000, not
  // 6001.
  mine->ID = 17;
  mine->SetTitle(QStringLiteral("Mine"));
  Tracks().InsertIfMissing(mine);
  const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0") + QByteArray(" picture bytes");
  const int lower = AddAlbum(QStringLiteral("A"), QStringLiteral("abba"), jpeg);
  const int empty = AddAlbum(QStringLiteral("B"), QString(), QVariant());
  const int known = AddAlbum(QStringLiteral("C"), QStringLiteral("Known"), QVariant());
  const int drawn = AddAlbum(QStringLiteral("D"), QStringLiteral("Drawn"), jpeg);
  // Must come before the UPDATE below: the cache then holds C while the row says Changed, and
  // finding C at the end proves that the row was not read again.
  Albums().CacheItem(known, &Con());
  Con().Execute(QStringLiteral("UPDATE tblAlbums SET AlbumName = 'Changed' WHERE Album_ID = ?"), {known});
  // A picture the views loaded already stays as it is.
  Pictures().AddItemFromStream(QByteArray("mine"), drawn);

  auto thread = TBackgroundCacheThread::CreateThread();
  RunThread(*thread);
  // The second batch starts at 3000, where the first ended. Its pair ends in 5999, yet track 6000
  // must be cached as well, which the checks below cover.
  EXPECT_EQ(thread->TrackBatches(), (std::vector<std::pair<int, int>>{{0, 3000}, {3000, 5999}}));
  EXPECT_EQ(Tracks().Count(), 6000);
  EXPECT_EQ(Tracks().Find(17)->Title(), QStringLiteral("Mine"));
  EXPECT_EQ(Tracks().Find(5999)->Title(), QStringLiteral("Row"));
  EXPECT_EQ(Tracks().Find(6000)->ID, 6000);

  EXPECT_EQ(Albums().Count(), 4);
  // The row holds abba; the cached item has the artist with a capital letter.
  EXPECT_EQ(Albums().CloneItem(lower)->AlbumArtist, QStringLiteral("Abba"));
  EXPECT_EQ(Albums().CloneItem(lower)->PicStream, jpeg);
  EXPECT_TRUE(Albums().CloneItem(empty)->PicStream.isEmpty());
  EXPECT_EQ(Albums().CloneItem(known)->Album, QStringLiteral("C")) << "cached albums are not read again";
  // The pictures of the albums it read: an album without one gets an empty entry.
  struct TPicture
  {
    const char *Name;
    int Album;
    // nullopt stands for no entry at all, an empty array for an entry without a picture; the
    // comparison keeps the two apart.
    std::optional<QByteArray> Expected;
  };
  const TPicture pictures[] = {
      {"a picture", lower, jpeg},
      {"no picture: an empty entry", empty, QByteArray()},
      {"an album cached before is not read", known, std::nullopt},
      {"a picture loaded before stays", drawn, QByteArray("mine")},
  };
  for (const TPicture &p : pictures) {
    SCOPED_TRACE(p.Name);
    EXPECT_EQ(Pictures().TryGetPicture(p.Album), p.Expected);
  }
  thread->FreeAllocatedData();
}

TEST_P(BackgroundCache, AlbumsWaitWhileThePictureQueueLoads)
{
  AddNumberedTracks(FVolume, QStringLiteral("/m"), 1, 10);
  const int album = AddAlbum(QStringLiteral("A"), QStringLiteral("a"), QByteArray("\xFF\xD8\xFF"));
  TAlbumPictureCacheQueue &queue = TAlbumPictureCacheQueue::GetInstance();
  // Set before the thread starts, or it could pass the album stage before the flag is seen.
  queue.SetWorking(true);
  auto thread = TBackgroundCacheThread::CreateThread();
  thread->start();
  // The tracks are read meanwhile; the albums wait for the queue.
  QElapsedTimer timer;
  timer.start();
  while (Tracks().Count() < 10 && timer.elapsed() < 60000)
    QThread::yieldCurrentThread();
  ASSERT_EQ(Tracks().Count(), 10);
  // A false result means that the thread still runs after 300 ms. Its 10 tracks are in by now, so
  // only the albums can be pending.
  EXPECT_FALSE(thread->wait(300));
  EXPECT_EQ(Albums().Count(), 0);
  queue.SetWorking(false);
  ASSERT_TRUE(thread->wait(60000));
  EXPECT_EQ(thread->Failure(), QString());
  EXPECT_EQ(Albums().Count(), 1);
  EXPECT_EQ(Pictures().TryGetPicture(album), QByteArray("\xFF\xD8\xFF"));
  thread->FreeAllocatedData();
}

TEST_P(BackgroundCache, AClosingSessionStopsItAndANewOneStartsFromTheFirstTrack)
{
  AddNumberedTracks(FVolume, QStringLiteral("/m"), 1, 400);
  // Set before the thread is created and cleared only after it has ended, so the whole run sees a
  // closing session.
  DbSession().SetClosing(true);
  auto closing = TBackgroundCacheThread::CreateThread();
  RunThread(*closing);
  DbSession().SetClosing(false);
  EXPECT_TRUE(closing->TrackBatches().empty()) << "a closing session stops it too";

  auto second = TBackgroundCacheThread::CreateThread();
  RunThread(*second);
  ASSERT_FALSE(second->TrackBatches().empty());
  EXPECT_EQ(second->TrackBatches().front().first, 0);
  EXPECT_EQ(Tracks().Count(), 400);
}

// Every cache of these threads used at once: the background thread, loads, reloads and clears of the track
// cache, a content cache rebuild, and readers in other threads. Meant for the ThreadSanitizer build; in the
// others it checks that nothing a reader holds changes under it.
TEST_P(BackgroundCache, AllCachesAtOnce)
{
  constexpr int kCount = 800;
  AddNumberedTracks(FVolume, QStringLiteral("/m"), 1, kCount);
  Con().Execute(QStringLiteral("UPDATE tblDetail SET genre = 'G', title = 'T'"));
  TDataCacheManager &manager = TDataCacheManager::GetInstance();
  TContentCacheManager &content = TContentCacheManager::GetInstance();
  // The fixture does not empty this cache, so the test does it at both ends. A genre left from
  // elsewhere would break the limit of one that the readers check.
  content.Clear();

  std::atomic<bool> stop{false};
  std::atomic<int64_t> reads{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r)
    readers.emplace_back([&, r] {
      int32_t id = r;
      while (!stop.load()) {
        // Walks through 1 to 800 and round again: 799 gives 800, and 800 gives 1. The readers
        // start at 1, 2 and 3.
        id = id % kCount + 1;
        // A miss is no failure, as the track may not be loaded yet or may have just been cleared.
        if (const TTrackPtr t = manager.GetItemByKey(id)) {
          EXPECT_EQ(t->ID, id);
          EXPECT_TRUE(t->Title() == QStringLiteral("T") || t->Title() == QStringLiteral("U"));
        }
        QStringList genres;
        content.GetStrings(QStringLiteral("cn_genre"), genres);
        // The list is empty until the rebuild has filled it, then holds G alone.
        EXPECT_LE(genres.size(), 1);
        ++reads;
        std::this_thread::yield();
      }
    });

  auto background = TBackgroundCacheThread::CreateThread();
  background->start();
  TSyncComboThread *rebuild = TSyncComboThread::CreateThread(content);
  rebuild->start();

  // Makes a request and handles this thread's events until its callback has set done, so the
  // requests of a round follow each other while the other threads go on.
  const auto run = [&](const std::function<void(TDataCacheManager::TDoneCall)> &ARequest) {
    bool done = false;
    ARequest([&] { done = true; });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_TRUE(done);
  };
  for (int round = 0; round < 3; ++round) {
    // The bounds are 0, 50 and 100, so the rounds ask for 800, 750 and 700 tracks, which overlap
    // with those the background thread reads.
    run([&](auto done) {
      manager.CacheEntries(TSQLCondition(QStringLiteral("SELECT detail_id FROM tblDetail WHERE detail_id > ?"),
                                         {round * 50}),
                           -1, done);
    });
    // Track 1 becomes U, track 2 is written as T again and track 3 becomes U, which is why the
    // readers accept both titles.
    Con().Execute(QStringLiteral("UPDATE tblDetail SET title = ? WHERE detail_id = ?"),
                  {round % 2 ? QStringLiteral("T") : QStringLiteral("U"), round + 1});
    run([&](auto done) { manager.UpdateAffectedIDs({round + 1, round + 2}, done); });
    content.AddCacheItem(QStringLiteral("cn_mood"), QStringLiteral("Mood %1").arg(round));
    if (round == 1)
      manager.ClearCache();
  }
  // The rebuild has to end before its thread object is deleted, and before the final genre check,
  // which expects the full list.
  ASSERT_TRUE(rebuild->wait(60000));
  delete rebuild;
  // The background thread need not finish its work here: it is asked to stop, and its data is
  // freed only after it has ended.
  background->requestInterruption();
  ASSERT_TRUE(background->wait(60000));
  background->FreeAllocatedData();
  // The readers stop last, so they also overlap with the end of the other threads.
  stop = true;
  for (auto &t : readers)
    t.join();
  EXPECT_GT(reads.load(), 0);
  QStringList genres;
  content.GetStrings(QStringLiteral("cn_genre"), genres);
  EXPECT_EQ(genres, QStringList{QStringLiteral("G")});
  content.Clear();
}

INSTANTIATE_TEST_SUITE_P(Engines, BackgroundCache, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
