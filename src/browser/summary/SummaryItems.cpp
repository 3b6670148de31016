/*
 * Turns album and artist records into the XML of the summary pages, and an album id into a record
 * an event can carry. Each path works on the main connection, so the calls belong on the main
 * thread. The XML methods take a plain QObject and cast it to its carrier; another object, or
 * null, gives nullopt.
 */
#include "browser/summary/SummaryItems.h"

#include "browser/albums/AlbumViewDataModule.h"
#include "database/DatabaseCommandHelper.h"
#include "services/musicinfo/data/MIBDataOperations.h"

namespace tavrin {

std::unique_ptr<QObject> TAlbumItemObject::ForAlbum(int AAlbumID)
{
  if (AAlbumID < 0)
    return nullptr;
  // The main thread's shared connection, as the view that asks reads its page.
  TAlbumViewDataModule albums(
      [] { return TDatabaseCommandHelper::UseConnection(TDatabaseCommandHelper::MainConnection()); });
  std::unique_ptr<TDBAlbumItem> item = albums.LoadAlbumItem(AAlbumID);
  // The carrier holds its own copy of the record, so item may end here.
  return item ? std::make_unique<TAlbumItemObject>(*item) : nullptr;
}

std::optional<QString> TLibrarySummarySources::AlbumXML(QObject *AItem, const QString &APicturePrefix)
{
  const auto *album = qobject_cast<TAlbumItemObject *>(AItem);
  if (!album)
    return std::nullopt;
  TAlbumViewDataModule albums(
      [] { return TDatabaseCommandHelper::UseConnection(TDatabaseCommandHelper::MainConnection()); });
  return albums.AlbumXML(album->Item, APicturePrefix);
}

std::optional<QString> TLibrarySummarySources::ArtistXML(QObject *AItem, const QString &APicturePrefix)
{
  const auto *artist = qobject_cast<TArtistItemObject *>(AItem);
  if (!artist)
    return std::nullopt;
  // Declared before data, so the connection goes back only after data is destroyed.
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(TDatabaseCommandHelper::MainConnection());
  TMIBDataOperations data(*con);
  return artist->Item.ToXML(data, APicturePrefix);
}

} // namespace tavrin
