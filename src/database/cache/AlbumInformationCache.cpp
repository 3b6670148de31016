#include "database/cache/AlbumInformationCache.h"

#include "foundation/Journal.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseCommandHelper.h"
#include "database/SQLIdLists.h"

#include <QElapsedTimer>
#include <QLocale>

namespace tavrin {

namespace {

const char *const kAlbumColumns =
    "tblAlbums.Album_ID, tblAlbums.AlbumPicturePath, tblAlbums.AlbumArtist, tblAlbums.Releasetype, "
    "tblAlbums.AvgRating, tblAlbums.ReleaseYear, tblAlbums.AlbumLabel, tblAlbums.TotalCDs, tblAlbums.TotalLength, "
    "tblAlbums.TotalSize, tblAlbums.AlbumSubtitle, tblAlbums.isfavourite, tblAlbums.AlbumName, "
    "tblAlbums.TotalItems, tblAlbums.AlbumSortorder, tblAlbums.ArtistSortOrder, tblAlbums.PartOfSeries, "
    "tblAlbums.LendOutDate, tblAlbums.LendOutTo, tblAlbums.AddedDate";

QString DisplayedAlbumArtist(const QString &AArtist)
{
  if (AArtist.isEmpty())
    return Glo()->EmptyArtist();
  return AArtist.left(1).toUpper() + AArtist.mid(1);
}

} // namespace

QString TAlbumInformationCache::SelectFacts(bool AWithPicture)
{
  return QStringLiteral("SELECT %1%2 FROM tblAlbums WHERE album_id IN (%3) ")
      .arg(QLatin1String(kAlbumColumns),
           AWithPicture ? QStringLiteral(", tblAlbums.AlbumPicture") : QString(), QStringLiteral("%1"));
}

std::unique_ptr<TKVXAlbumInformationItem> TAlbumInformationCache::ItemFromRow(const TAdoRecordset &rs)
{
  auto item = std::make_unique<TKVXAlbumInformationItem>();
  const auto f = [&](int i) { return rs.Field(i); };
  item->AlbumID = f(0).toInt();
  item->OriginalPicturePath = f(1).toString();
  item->AlbumArtist = DisplayedAlbumArtist(f(2).toString());
  item->ReleaseType = quint8(f(3).toInt());
  item->Rating = quint8(f(4).toInt());
  item->ReleaseYear = f(5).toInt();
  item->Publisher = f(6).toString();
  item->CDs = quint8(f(7).toInt());
  item->AlbumLength = f(8).toInt();
  item->Size = f(9).toLongLong();
  item->AlbumSubtitle = f(10).toString();
  item->IsFavourite = f(11).toInt() == 1;
  item->Album = f(12).toString();
  item->TotalItems = f(13).toInt();
  item->AlbumSortOrder = f(14).toString();
  item->ArtistSortOrder = f(15).toString();
  item->PartOfSeries = f(16).toString();
  // A day number; an album never lent out has no date.
  item->LendOutDate = f(17).isNull() ? QString()
                                     : QLocale().toString(QDate(1899, 12, 30).addDays(f(17).toLongLong()),
                                                          QLocale::ShortFormat);
  item->LendOutTo = f(18).toString();
  item->AddedDate = f(19).toDateTime();
  if (rs.FieldCount() > 20)
    item->PicStream = f(20).toByteArray();
  return item;
}

void TKVXAlbumInformationItem::Clone(const TKVXAlbumInformationItem &ASource)
{
  const QByteArray pictures = PicStream;
  *this = ASource;
  PicStream = pictures;
}

TAlbumInformationCache &TAlbumInformationCache::GetInstance()
{
  static TAlbumInformationCache instance;
  return instance;
}

void TAlbumInformationCache::CacheItem(int AAlbumID, TAdoConnection *AConnection)
{
  CacheItems(TIntegerList{AAlbumID}, AConnection);
}

void TAlbumInformationCache::CacheItems(const TIntegerList &AIDList, TAdoConnection *AConnection)
{
  QElapsedTimer timer;
  timer.start();
  std::vector<int32_t> missing;
  {
    QMutexLocker lock(&FLock);
    for (int32_t id : AIDList.Values())
      if (!FCache.count(id))
        missing.push_back(id);
  }
  if (missing.empty())
    return;
  TConnectionLease lease;
  if (!AConnection) {
    lease = TDatabaseCommandHelper::CreateConnection();
    AConnection = lease.Get();
  }
  std::vector<std::unique_ptr<TKVXAlbumInformationItem>> items;
  sqlids::ReadRows(*AConnection, SelectFacts(false), missing, kBatchSize, {},
                   [&items](TAdoRecordset &rs) { items.push_back(ItemFromRow(rs)); });
  {
    QMutexLocker lock(&FLock);
    for (auto &item : items) {
      const int id = item->AlbumID;
      // Another thread may have cached it meanwhile: the first one stays, as a reader may hold it.
      FCache.emplace(id, std::move(item));
    }
  }
  AddToLog(QStringLiteral("TAlbumInformationCache.CacheAlbumEntries: %1").arg(timer.elapsed()), elInfo, true);
}

void TAlbumInformationCache::RemoveItemsFromCache(const TIntegerList &AIDList)
{
  QMutexLocker lock(&FLock);
  for (int32_t id : AIDList.Values())
    FCache.erase(id);
}

void TAlbumInformationCache::Recache(const TIntegerList &AIDList, TAdoConnection *AConnection)
{
  RemoveItemsFromCache(AIDList);
  CacheItems(AIDList, AConnection);
}

void TAlbumInformationCache::ClearCache()
{
  QMutexLocker lock(&FLock);
  FCache.clear();
  AddToLog(QStringLiteral("TAlbumInformationCache.ClearCache: %1").arg(FCache.size()), elInfo, true);
}

std::unique_ptr<TKVXAlbumInformationItem> TAlbumInformationCache::CloneItem(int AAlbumID) const
{
  QMutexLocker lock(&FLock);
  const auto it = FCache.find(AAlbumID);
  if (it == FCache.end())
    return nullptr;
  return std::make_unique<TKVXAlbumInformationItem>(*it->second);
}

void TAlbumInformationCache::AddItem(std::unique_ptr<TKVXAlbumInformationItem> AItem)
{
  if (!AItem)
    return;
  QMutexLocker lock(&FLock);
  const int id = AItem->AlbumID;
  FCache[id] = std::move(AItem);
}

bool TAlbumInformationCache::AddItemIfMissing(std::unique_ptr<TKVXAlbumInformationItem> AItem)
{
  if (!AItem)
    return false;
  QMutexLocker lock(&FLock);
  const int id = AItem->AlbumID;
  return FCache.try_emplace(id, std::move(AItem)).second;
}

bool TAlbumInformationCache::Contains(int AAlbumID) const
{
  QMutexLocker lock(&FLock);
  return FCache.count(AAlbumID) != 0;
}

int TAlbumInformationCache::Count() const
{
  QMutexLocker lock(&FLock);
  return int(FCache.size());
}

} // namespace tavrin
