// The favourite flags on both engines: set is 1, cleared is NULL (never 0), only the listed rows change, and a
// cached album takes the flag its views paint.
#include "tageditor/FavouriteCommands.h"

#include "common/TestSupport.h"
#include "core/events/TavrinBaseEventManager.h"
#include "database/cache/AlbumInformationCache.h"
#include "foundation/IntegerList.h"
#include "libraryupdate/ManagementTestDatabase.h"

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The album ids each albAlbumCached names.
class TAlbumCastRecorder : public ITavrinEventListener
{
public:
  // The manager is given a bare pointer, so the registration lasts as long as the object: the
  // destructor takes it back by the same ID that ListenerUniqueID() returns.
  TAlbumCastRecorder() { BrowserEventManager().RegisterListener(this); }
  ~TAlbumCastRecorder() override { BrowserEventManager().UnregisterListener(ListenerUniqueID()); }
  QString ListenerUniqueID() const override { return QStringLiteral("AlbumCastRecorder"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *) override
  {
    if (AEventType == albAlbumCached)
      Named << AValue.value<QList<int>>();
  }
  // One inner list per event in order of arrival, so comparing the whole checks the number of
  // events as well as their ids.
  QList<QList<int>> Named;
};

class FavouriteCommandsTest : public TManagementEngineTest
{
protected:
  // The flag of a row as stored: "1", "NULL" or another value.
  QString Flag(const char *ATable, const char *AKey, int AID)
  {
    // Table and column names cannot be bound as parameters, so they are put into the text; the id
    // is bound.
    const QVariant v = FCon->Scalar(QStringLiteral("SELECT isfavourite FROM %1 WHERE %2 = ?").arg(QLatin1String(ATable), QLatin1String(AKey)), {AID});
    // A null variant would turn into an empty string, hence the test first. A stored 0 comes back
    // as "0" and matches neither expected value.
    return v.isNull() ? QStringLiteral("NULL") : v.toString();
  }
};

TEST_P(FavouriteCommandsTest, SetIsOneAndClearedIsNull)
{
  QList<int> tracks, albums, artists;
  for (int i = 0; i < 3; ++i) {
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, title, mixmaster) VALUES ('/m', ?, 't', 0)"),
                  {QStringLiteral("%1.mp3").arg(i)});
    // Read right after its own insert, before the next one replaces it.
    tracks << int(FCon->LastInsertId());
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES (?)"), {QStringLiteral("Album %1").arg(i)});
    albums << int(FCon->LastInsertId());
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES (?)"), {QStringLiteral("Artist %1").arg(i)});
    artists << int(FCon->LastInsertId());
  }
  TAlbumInformationCache::GetInstance().ClearCache();
  // Cached while no flag is set yet, so the entry can turn true later only through SetFavourites.
  // The album at index 1 is used because it is both set and cleared below.
  TAlbumInformationCache::GetInstance().CacheItem(albums[1], FCon.get());
  ASSERT_TRUE(TAlbumInformationCache::GetInstance().Contains(albums[1]));

  // IDs refers to the lists above, which have to be filled before the loop and outlive it.
  const struct
  {
    favourites::TKind Kind;
    const char *Table, *Key;
    const QList<int> &IDs;
  } kinds[] = {{favourites::TKind::Track, "tblDetail", "detail_id", tracks},
               {favourites::TKind::Album, "tblAlbums", "Album_ID", albums},
               {favourites::TKind::Artist, "tblArtists", "Artist_ID", artists}};
  for (const auto &k : kinds) {
    SCOPED_TRACE(k.Table);
    // Made anew for each kind, so events of an earlier round are not counted.
    TAlbumCastRecorder casts;
    SetFavourites(*FCon, k.Kind, TIntegerList{k.IDs[0], k.IDs[1]}, true);
    // The album views are told which albums changed; tracks and artists change no album.
    const QList<QList<int>> named =
        k.Kind == favourites::TKind::Album ? QList<QList<int>>{{k.IDs[0], k.IDs[1]}} : QList<QList<int>>{};
    // Compared before the clearing call, so these are the events of the setting call alone.
    EXPECT_EQ(casts.Named, named);
    EXPECT_EQ(Flag(k.Table, k.Key, k.IDs[0]), QStringLiteral("1"));
    EXPECT_EQ(Flag(k.Table, k.Key, k.IDs[1]), QStringLiteral("1"));
    EXPECT_EQ(Flag(k.Table, k.Key, k.IDs[2]), QStringLiteral("NULL"));
    if (k.Kind == favourites::TKind::Album) {
      EXPECT_TRUE(TAlbumInformationCache::GetInstance().CloneItem(albums[1])->IsFavourite);
    }
    // Clears one of the two set rows: the flags go from 1, 1, NULL to 1, NULL, NULL.
    SetFavourites(*FCon, k.Kind, TIntegerList{k.IDs[1]}, false);
    EXPECT_EQ(Flag(k.Table, k.Key, k.IDs[0]), QStringLiteral("1"));
    EXPECT_EQ(Flag(k.Table, k.Key, k.IDs[1]), QStringLiteral("NULL"));
    if (k.Kind == favourites::TKind::Album) {
      EXPECT_FALSE(TAlbumInformationCache::GetInstance().CloneItem(albums[1])->IsFavourite);
    }
  }
  // The cache is a singleton that outlives this test, so its album must not reach the next
  // engine's run.
  TAlbumInformationCache::GetInstance().ClearCache();
}

INSTANTIATE_TEST_SUITE_P(Engines, FavouriteCommandsTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
