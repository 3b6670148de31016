/*
 * Checks two process-wide caches. The album cache is filled from a real collection database on
 * each engine: albums are read once, read again only on Recache, and handed out as clones that
 * later changes do not touch. Large requests are covered both as sparse ids and as close ids read
 * over their range, and worker threads recache while the main thread clones. The statement cache
 * needs no database: its entries carry the explorer type the session had when they were added, and
 * are dropped by that type.
 */
#include "database/CollectionTestDatabase.h"
#include "database/DatabaseTestEnvironment.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/cache/SQLDetailIDCache.h"

#include "core/settings/TavrinSession.h"

#include <QLocale>

#include <atomic>
#include <thread>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The cache is one instance for the whole process, so it is emptied before and after each test;
// otherwise albums of one test's database could answer for equal ids in the next.
class AlbumInformation : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    // A skip in the base SetUp only leaves that function, so it has to be asked for here.
    if (IsSkipped())
      return;
    Cache().ClearCache();
  }
  void TearDown() override { Cache().ClearCache(); }
  static TAlbumInformationCache &Cache() { return TAlbumInformationCache::GetInstance(); }
  int AddAlbum(const QString &AName, const QString &AArtist)
  {
    // AvgRating is NULL on purpose: the cached item must show it as 0.
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumArtist, AvgRating, TotalCDs, TotalSize, "
                                 "isfavourite) VALUES (?, ?, NULL, 2, 700, 1)"),
                  {AName, AArtist});
    return int(FCon->LastInsertId());
  }
};

TEST_P(AlbumInformation, AlbumsAreReadOnceWithTheirShownForms)
{
  const int a = AddAlbum(QStringLiteral("First"), QStringLiteral("abba"));
  const int b = AddAlbum(QStringLiteral("Second"), QString());
  const int c = AddAlbum(QStringLiteral("Third"), QStringLiteral("Ünder"));
  // Album c has to enter the cache before the UPDATE below; its old name then proves that the
  // later CacheItems passed over it.
  Cache().CacheItem(c, FCon.get());
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumName = 'Changed'"));
  // Reads a and b, already renamed, skips the cached c, and finds no row for 999.
  Cache().CacheItems({a, b, c, 999}, FCon.get());
  EXPECT_EQ(Cache().Count(), 3);  // the unknown id is not cached
  const auto first = Cache().CloneItem(a);
  ASSERT_TRUE(first);
  // The stored "abba" is shown with a capital first letter.
  EXPECT_EQ(first->AlbumArtist, QStringLiteral("Abba"));
  EXPECT_EQ(first->Rating, 0);
  EXPECT_EQ(first->CDs, 2);
  EXPECT_EQ(first->Size, 700);
  EXPECT_TRUE(first->IsFavourite);
  EXPECT_EQ(first->LendOutTo, QString());
  EXPECT_EQ(first->LendOutDate, QString());  // never lent out: no date, not 30 December 1899
  EXPECT_EQ(Cache().CloneItem(b)->AlbumArtist, QString());  // the empty-artist text, none without the global object
  // Cached before the change, so not read again.
  EXPECT_EQ(Cache().CloneItem(c)->Album, QStringLiteral("Third"));

  // A reader's clone outlives a recache, which reads the album afresh.
  Cache().Recache({c}, FCon.get());
  EXPECT_EQ(Cache().CloneItem(c)->Album, QStringLiteral("Changed"));
  TKVXAlbumInformationItem copy;
  // Clone copies the album's facts but leaves the target's own PicStream as it was.
  copy.PicStream = "picture";
  copy.Clone(*Cache().CloneItem(a));
  EXPECT_EQ(copy.Album, QStringLiteral("Changed"));
  EXPECT_EQ(copy.PicStream, QByteArray("picture"));
}

// Far more ids than one statement may carry, on every engine; one in fifty is an album.
TEST_P(AlbumInformation, TwoHundredThousandIdsAreCachedInBatches)
{
  // MariaDB by default reads || as a logical OR, so the name has to be joined with CONCAT there.
  const QString name = IsMySql() ? QStringLiteral("CONCAT('A', n * 50)") : QStringLiteral("'A' || (n * 50)");
  // The recursion below takes 4000 steps, and a lower session limit would cut the series short.
  if (IsMySql())
    FCon->Execute(QStringLiteral("SET SESSION max_recursive_iterations = 10000"));
  // With n from 1 to 4000 the ids run 50, 100, 150 and so on up to 200000, each album named after
  // its id.
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName) WITH RECURSIVE c(n) AS (SELECT 1 UNION "
                               "ALL SELECT n + 1 FROM c WHERE n < 4000) SELECT n * 50, %1 FROM c")
                    .arg(name));
  TIntegerList ids;
  for (int i = 1; i <= 200000; ++i)
    ids.Add(i);
  Cache().CacheItems(ids, FCon.get());
  EXPECT_EQ(Cache().Count(), 4000);
  // 199950 is 3999 * 50 and so an album; 199999 is no multiple of 50 and must stay absent although
  // it was asked for.
  EXPECT_EQ(Cache().CloneItem(199950)->Album, QStringLiteral("A199950"));
  EXPECT_FALSE(Cache().CloneItem(199999));
}

// A library's worth of close ids is read over their range: the albums asked for, and only those, each with the
// same facts as the id-list read gives.
TEST_P(AlbumInformation, ManyCloseIdsReadOverTheirRangeGiveTheSameFacts)
{
  TIntegerList asked;
  {
    // One transaction spares a commit for each of the 1500 inserts; it is committed before the
    // cache reads.
    TAdoTransaction transaction(*FCon);
    for (int i = 1; i <= 1500; ++i) {
      FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumSubtitle, TotalCDs, "
                                   "TotalSize, isfavourite, LendOutDate, LendOutTo, ReleaseYear) "
                                   "VALUES (?, ?, ?, ?, 2, ?, ?, ?, ?, 1990)"),
                    {i, QStringLiteral("Album %1").arg(i), i % 2 ? QStringLiteral("artist %1").arg(i) : QString(),
                     QStringLiteral("sub"), qint64(i) * 1000000, i % 3 == 0 ? 1 : 0,
                     i % 4 == 0 ? QVariant(45000 + i) : QVariant(), i % 4 == 0 ? QStringLiteral("Ann") : QString()});
      // Each fifth id is left out, so 1200 are asked for. The gaps, such as 5 and 1500, have rows
      // inside or at the end of the range and must still not be cached.
      if (i % 5 != 0)
        asked.Add(i);
    }
    transaction.Commit();
  }
  // With fewer ids than kRangeRead the first read would go by id list too, and the comparison
  // below would prove nothing.
  ASSERT_GE(size_t(asked.Count()), TAlbumInformationCache::kRangeRead);
  Cache().CacheItems(asked, FCon.get());
  EXPECT_EQ(Cache().Count(), asked.Count());
  EXPECT_FALSE(Cache().Contains(5));
  EXPECT_FALSE(Cache().Contains(1500));
  // The samples cover the variants: 1 and 1499 have an artist and no loan, 4 is lent out without
  // an artist, 12 is lent out and a favourite.
  for (const int id : {1, 4, 12, 1499}) {
    SCOPED_TRACE(id);
    // Held as a clone, so the Recache below cannot change it and both reads can be compared.
    const auto ranged = Cache().CloneItem(id);
    ASSERT_TRUE(ranged);
    Cache().Recache({id}, FCon.get());  // one id: the id-list read
    const auto listed = Cache().CloneItem(id);
    ASSERT_TRUE(listed);
    EXPECT_EQ(ranged->Album, QStringLiteral("Album %1").arg(id));
    EXPECT_EQ(ranged->Album, listed->Album);
    EXPECT_EQ(ranged->AlbumArtist, listed->AlbumArtist);
    EXPECT_EQ(ranged->AlbumSubtitle, listed->AlbumSubtitle);
    EXPECT_EQ(ranged->Size, qint64(id) * 1000000);
    EXPECT_EQ(ranged->Size, listed->Size);
    EXPECT_EQ(ranged->IsFavourite, listed->IsFavourite);
    EXPECT_EQ(ranged->LendOutDate, listed->LendOutDate);
    EXPECT_EQ(ranged->LendOutDate.isEmpty(), id % 4 != 0);
    EXPECT_EQ(ranged->LendOutTo, listed->LendOutTo);
    EXPECT_EQ(ranged->ReleaseYear, 1990);
    EXPECT_EQ(ranged->CDs, listed->CDs);
    EXPECT_EQ(ranged->AddedDate, listed->AddedDate);
  }
  EXPECT_EQ(Cache().CloneItem(1)->AlbumArtist, QStringLiteral("Artist 1"));
}

// Workers recache albums on their own connections while the main thread clones items.
TEST_P(AlbumInformation, RecachingThreadsAndCloningReadersRunTogether)
{
  TIntegerList ids;
  for (int i = 0; i < 50; ++i)
    ids.Add(AddAlbum(QStringLiteral("Album %1").arg(i), QStringLiteral("artist")));
  Cache().CacheItems(ids, FCon.get());
  std::atomic<bool> failed{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < 3; ++t)
    workers.emplace_back([&, params = FDb->Params()] {
      try {
        TAdoConnection own(params);
        for (int round = 0; round < 10; ++round)
          Cache().Recache(ids, &own);
      } catch (...) {
        failed = true;
      }
    });
  // A clone is whole whenever one is had (an album may be between its removal and its new item).
  int broken = 0;
  for (int round = 0; round < 2000; ++round)
    if (auto item = Cache().CloneItem(ids[round % ids.Count()]))
      broken += item->AlbumArtist != QStringLiteral("Artist");
  // Only after the join is the count reliable: no album is then between its removal and its new
  // item.
  for (auto &w : workers)
    w.join();
  EXPECT_FALSE(failed);
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(Cache().Count(), 50);
}

INSTANTIATE_TEST_SUITE_P(Engines, AlbumInformation, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

TEST(SQLDetailIDCache, EntriesAreFoundByTextAndDroppedByNodeType)
{
  TSQLDetailIDCacheClass &cache = TSQLDetailIDCacheClass::GetInstance();
  cache.ClearCache();
  TTavrinSession &session = DbSession();
  // The type is set on the session before the text is added, because the cache takes an entry's
  // type from there.
  const auto add = [&](const QString &ASQL, TMusicLibraryType AType, std::initializer_list<int32_t> AIds) {
    session.SetActiveMusicExplorerType(AType);
    cache.AddToCache(ASQL, TIntegerList(AIds));
  };
  add(QStringLiteral("SELECT a"), mltArtist, {1});
  // The same text under another type makes a second entry, so five are cached in all.
  add(QStringLiteral("SELECT a"), mltEntireLibrary, {2});
  add(QStringLiteral("SELECT * FROM tblPlaylists"), mltEntireLibrary, {3});
  add(QStringLiteral("select * from TBLENTRIES"), mltAlbum, {4});
  add(QStringLiteral("SELECT b"), mltGenre, {5});
  session.SetActiveMusicExplorerType(0);

  ASSERT_TRUE(cache.GetFromCache(QStringLiteral("SELECT a")));
  EXPECT_EQ(cache.GetFromCache(QStringLiteral("SELECT a"))->IDList.Values(), std::vector<int32_t>{1});  // the older
  // Statement texts are compared with case.
  EXPECT_FALSE(cache.GetFromCache(QStringLiteral("select a")));
  // Drops the tblPlaylists and the TBLENTRIES statements, here without regard to case: 5 entries
  // become 3.
  cache.RemovePlaylistEntries();
  EXPECT_EQ(cache.Count(), 3);
  TMusicLibraryTypes keep;
  keep.set(mltEntireLibrary);
  // The set names the types to keep. The artist and genre entries go, which uncovers the second
  // "SELECT a".
  cache.RemoveItems(keep);  // the oldest entry (mltArtist) included
  ASSERT_EQ(cache.Count(), 1);
  EXPECT_EQ(cache.GetFromCache(QStringLiteral("SELECT a"))->MusicExplorerType, mltEntireLibrary);
  TMusicLibraryTypes genre;
  genre.set(mltGenre);
  // Here the set names the types to drop; the genre entry is already gone, so the count stays at
  // 1.
  cache.RemoveItemsByType(genre);
  EXPECT_EQ(cache.Count(), 1);
  // An empty set drops everything, whatever its type.
  cache.RemoveItemsByType(TMusicLibraryTypes());
  EXPECT_EQ(cache.Count(), 0);
}

} // namespace
