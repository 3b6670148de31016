// The music explorer cache thread over a real database: it fills every kept list on a connection of its own,
// a new filter stops it and a new thread fills the lists for that filter, and shut-down waits for it.

#include "database/DataModuleFixture.h"

#include "browser/MusicExplorerCacheThread.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/settings/TavrinSession.h"
#include "database/cache/MusicExplorerCache.h"

#include <QSignalSpy>

namespace tavrin::test {
namespace {

class MusicExplorerCacheThreadTest : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    Cache().SetFilter({});
    Cache().ClearCache();
    Cache().SetMountPointsSource([] { return QStringList{"/", "/mnt/a"}; });
    Session().SetAppLoaded(true);
    Session().SetClosing(false);
    const QList<std::pair<QString, int>> rows = {
        {"/mnt/a/x", 255}, {"/mnt/a/y", 0}, {"/home/u", 255}, {"/home/v", 51}};
    for (const auto &[path, rating] : rows)
      Con().Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, title, grouping, rating) "
                                   "VALUES (?, ?, 'f.mp3', ?, ?, ?)"),
                    {FVolume, path, path.mid(1), QStringLiteral("g") + QString::number(rating), rating});
  }
  void TearDown() override
  {
    if (!IsSkipped()) {
      Session().SetAppLoaded(false);
      Session().SetMusicExplorerCacheThreadActive(false);
      Cache().SetFilter({});
      Cache().ClearCache();
      Cache().SetMountPointsSource({});
    }
    DataModuleOnVolumeTest::TearDown();
  }
  static TMusicExplorerCache &Cache() { return TMusicExplorerCache::GetInstance(); }
  static TTavrinSession &Session() { return *TTavrinSession::GetInstance(); }
  TExplorerContext Ctx() const
  {
    TExplorerContext c;
    c.Engine = IsMySql() ? dtMySQL : dtAccess;
    return c;
  }
};

TEST_P(MusicExplorerCacheThreadTest, FillsEveryKeptListAndEndsInactive)
{
  TMusicExplorerCacheThreadOwner owner([this] { return Ctx(); });
  Session().SetAppLoaded(false);
  EXPECT_FALSE(owner.StartIfIdle());  // not before the program has loaded
  Session().SetAppLoaded(true);
  QSignalSpy cached(&Cache(), &TMusicExplorerCache::ItemCached);
  ASSERT_TRUE(owner.StartIfIdle());
  EXPECT_TRUE(Session().MusicExplorerCacheThreadActive());
  EXPECT_FALSE(owner.StartIfIdle());  // one at a time
  ASSERT_TRUE(owner.Thread()->wait());
  EXPECT_TRUE(Cache().CacheFilled());
  // Each list was announced, in the thread's order.
  ASSERT_EQ(cached.size(), TMusicExplorerCache::CacheTypeOrder().size());
  for (int i = 0; i < cached.size(); ++i)
    EXPECT_EQ(cached.at(i).at(0).toInt(), int(TMusicExplorerCache::CacheTypeOrder().at(i)));
  EXPECT_EQ(Cache().GetCacheItem(mltPath)->Cache, (QStringList{"/home/u", "/home/v", "/mnt/a/x", "/mnt/a/y"}));
  EXPECT_EQ(Cache().DrivesCache(), (QStringList{"/", "/mnt/a"}));
  // The end handler runs in the main thread.
  QCoreApplication::processEvents();
  EXPECT_FALSE(Session().MusicExplorerCacheThreadActive());
  // A filled cache starts no thread; a database change drops the finished one.
  EXPECT_FALSE(owner.StartIfIdle());
  owner.OnTavrinEvent(heDatabaseChanged, -1, nullptr);
  EXPECT_EQ(owner.Thread(), nullptr);
}

TEST_P(MusicExplorerCacheThreadTest, ANewFilterRestartsTheThreadForIt)
{
  TMusicExplorerCacheThreadOwner owner([this] { return Ctx(); });
  ApplicationEventManager().RegisterListener(&owner);
  ASSERT_TRUE(owner.StartIfIdle());
  // Whether it has finished or not, the new filter stops it and empties every list.
  Cache().SetFilter(TSQLCondition(QStringLiteral("tblDetail.rating = ?"), {255}));
  EXPECT_EQ(owner.Thread(), nullptr);
  EXPECT_FALSE(Session().MusicExplorerCacheThreadActive());
  EXPECT_FALSE(Cache().CacheFilled());
  ASSERT_TRUE(owner.StartIfIdle());
  ASSERT_TRUE(owner.Thread()->wait());
  EXPECT_TRUE(Cache().CacheFilled());
  EXPECT_EQ(Cache().GetCacheItem(mltPath)->Cache, (QStringList{"/home/u", "/mnt/a/x"}));
  EXPECT_EQ(Cache().GetCacheItem(mltGrouping)->Cache, (QStringList{"g255"}));
  ApplicationEventManager().UnregisterListener(owner.ListenerUniqueID());
}

TEST_P(MusicExplorerCacheThreadTest, ClosingStopsBeforeTheNextList)
{
  Session().SetClosing(true);
  TMusicExplorerCacheThread thread(Ctx());
  thread.start();
  ASSERT_TRUE(thread.wait());
  for (TMusicLibraryType t : TMusicExplorerCache::CacheTypeOrder())
    EXPECT_FALSE(Cache().IsCached(t));
  Session().SetClosing(false);
  // Shut-down of a running thread: the owner's end waits for it.
  {
    TMusicExplorerCacheThreadOwner owner([this] { return Ctx(); });
    ASSERT_TRUE(owner.StartIfIdle());
  }
  EXPECT_FALSE(Session().MusicExplorerCacheThreadActive());
}

INSTANTIATE_TEST_SUITE_P(Engines, MusicExplorerCacheThreadTest,
                         ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin::test
