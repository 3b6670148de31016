/*
 * Writes and reads the isfavourite column of track, album and artist rows. SetFavourites is the
 * bulk path: it updates the rows one id at a time through Set, brings cached albums into line,
 * drops cached detail id lists and then announces the albums. That order matters, because
 * receivers of the notice may read the caches straight away.
 */
#include "database/Favourites.h"

#include "core/events/TavrinBaseEventManager.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/cache/SQLDetailIDCache.h"
#include "foundation/IntegerList.h"
#include "platform/ado/AdoConnection.h"

namespace tavrin::favourites {

namespace {

// One row per kind of favourite: the table and its key column.
struct TFavouriteTable
{
  const char *Table, *Key;
};

TFavouriteTable TableOf(TKind AKind)
{
  // Track leaves the switch and shares the final return, so a value outside the enumeration also
  // ends up at tblDetail.
  switch (AKind) {
  case TKind::Album: return {"tblAlbums", "album_id"};
  case TKind::Artist: return {"tblArtists", "artist_id"};
  case TKind::Track: break;
  }
  return {"tblDetail", "detail_id"};
}

} // namespace

void Set(TAdoConnection &ACon, TKind AKind, int AID, bool AFavourite)
{
  const TFavouriteTable table = TableOf(AKind);
  // Only the id can be bound as a parameter; table and key names must be part of the text, and
  // they come from TableOf's fixed literals. Clearing an album gives "UPDATE tblAlbums SET
  // isfavourite = NULL WHERE album_id = ?".
  ACon.Execute(QStringLiteral("UPDATE %1 SET isfavourite = %2 WHERE %3 = ?")
                   .arg(QLatin1String(table.Table), AFavourite ? QStringLiteral("1") : QStringLiteral("NULL"),
                        QLatin1String(table.Key)),
               {AID});
}

bool IsTrackFavourite(TAdoConnection &ACon, int ADetailID)
{
  // An unmarked track holds NULL, which toInt turns into 0.
  return ACon.Scalar(QStringLiteral("SELECT isfavourite FROM tblDetail WHERE detail_id = ?"), {ADetailID}).toInt() == 1;
}

void TrackIDs(TAdoConnection &ACon, TIntegerList &AList)
{
  AList.Clear();
  for (auto rs = ACon.Query(QStringLiteral("SELECT detail_id FROM tblDetail WHERE isfavourite = 1")); !rs->Eof();
       rs->MoveNext())
    AList.Add(rs->Field(0).toInt());
}

} // namespace tavrin::favourites

namespace tavrin {

void SetFavourites(TAdoConnection &AConnection, favourites::TKind AKind, const TIntegerList &AIDList, bool AFavourite)
{
  if (AIDList.Count() == 0)
    return;
  TAlbumInformationCache &albums = TAlbumInformationCache::GetInstance();
  QList<int> albumIDs;
  for (int i = 0; i < AIDList.Count(); ++i) {
    const int id = AIDList.Items(i);
    favourites::Set(AConnection, AKind, id, AFavourite);
    if (AKind == favourites::TKind::Album) {
      albumIDs << id;
      // A clone is changed and handed back, rather than the cached item being edited in place.
      // With no clone the cache is left alone.
      if (std::unique_ptr<TKVXAlbumInformationItem> item = albums.CloneItem(id)) {
        item->IsFavourite = AFavourite;
        albums.AddItem(std::move(item));
      }
    }
  }
  TSQLDetailIDCacheClass::GetInstance().RemoveItemsByType({});
  // The album views shown take the flag at once, whichever view ran the command.
  if (!albumIDs.isEmpty())
    BrowserEventManager().CastNotification(albAlbumCached, QVariant::fromValue(albumIDs));
}

} // namespace tavrin
