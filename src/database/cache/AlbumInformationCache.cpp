#include "database/cache/AlbumInformationCache.h"

#include "foundation/Journal.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseCommandHelper.h"
#include "database/SQLIdLists.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoDriver.h"
#include "platform/ado/AdoRow.h"

#include <QElapsedTimer>
#include <algorithm>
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
  const QChar first = AArtist.front();
  if (first.toUpper() == first)
    return AArtist;
  return AArtist.left(1).toUpper() + AArtist.mid(1);
}

} // namespace

QString TAlbumInformationCache::SelectFacts(bool AWithPicture)
{
  return QStringLiteral("SELECT %1%2 FROM tblAlbums WHERE album_id IN (%3) ")
      .arg(QLatin1String(kAlbumColumns),
           AWithPicture ? QStringLiteral(", tblAlbums.AlbumPicture") : QString(), QStringLiteral("%1"));
}

namespace {

// The columns of a record set and of a streamed row, read alike: a row's texts are decoded straight from the
// engine's, without a QVariant on the way.
struct TRecordsetFacts
{
  const TAdoRecordset &R;
  QString Text(int i) const { return R.Field(i).toString(); }
  qint64 Int(int i) const { return R.Field(i).toLongLong(); }
  bool IsNull(int i) const { return R.Field(i).isNull(); }
  QDateTime DateTime(int i) const { return R.Field(i).toDateTime(); }
};

struct TRowFacts
{
  const TAdoRow &R;
  QString Text(int i) const { return R.Text(i); }
  qint64 Int(int i) const { return R.Int64(i); }
  bool IsNull(int i) const { return R.IsNull(i); }
  QDateTime DateTime(int i) const { return R.DateTime(i); }
};

// The fact columns of a streamed row taken in one call, each read as TRowFacts reads it: one engine call per
// column rather than one per question (kind, then bytes, then length).
struct TCellFacts
{
  TAdoCell C[TAlbumInformationCache::kFactColumns];
  explicit TCellFacts(const TAdoRow &ARow) { ARow.Cells(C, TAlbumInformationCache::kFactColumns); }
  // The value as the row's Value() gives it, for the conversions the plain readers leave to QVariant.
  QVariant Variant(int i) const
  {
    switch (C[i].Kind) {
    case TAdoValueKind::Integer: return QVariant(C[i].Int);
    case TAdoValueKind::Real: return QVariant(C[i].Real);
    case TAdoValueKind::Bytes: return QVariant(C[i].Bytes.toByteArray());
    case TAdoValueKind::Text: return QVariant(QString::fromUtf8(C[i].Bytes));
    case TAdoValueKind::DateTime: return AdoParseDateTime(C[i].Bytes);
    default: return QVariant();
    }
  }
  QString Text(int i) const
  {
    switch (C[i].Kind) {
    case TAdoValueKind::Null: return QString();
    case TAdoValueKind::Text:
    case TAdoValueKind::Bytes: return QString::fromUtf8(C[i].Bytes);
    default: return Variant(i).toString();
    }
  }
  qint64 Int(int i) const
  {
    switch (C[i].Kind) {
    case TAdoValueKind::Integer: return C[i].Int;
    case TAdoValueKind::Null: return 0;
    default: return Variant(i).toLongLong();
    }
  }
  bool IsNull(int i) const { return C[i].Kind == TAdoValueKind::Null; }
  QDateTime DateTime(int i) const { return IsNull(i) ? QDateTime() : Variant(i).toDateTime(); }
};

// One item from the fact columns of a row.
template <class TFacts> void FillFromFields(const TFacts &f, TKVXAlbumInformationItem *item)
{
  item->AlbumID = int(f.Int(0));
  item->OriginalPicturePath = f.Text(1);
  item->AlbumArtist = DisplayedAlbumArtist(f.Text(2));
  item->ReleaseType = quint8(f.Int(3));
  item->Rating = quint8(f.Int(4));
  item->ReleaseYear = int(f.Int(5));
  item->Publisher = f.Text(6);
  item->CDs = quint8(f.Int(7));
  item->AlbumLength = int(f.Int(8));
  item->Size = f.Int(9);
  item->AlbumSubtitle = f.Text(10);
  item->IsFavourite = f.Int(11) == 1;
  item->Album = f.Text(12);
  item->TotalItems = int(f.Int(13));
  item->AlbumSortOrder = f.Text(14);
  item->ArtistSortOrder = f.Text(15);
  item->PartOfSeries = f.Text(16);
  // A day number; an album never lent out has no date.
  item->LendOutDate =
      f.IsNull(17) ? QString() : QLocale().toString(QDate(1899, 12, 30).addDays(f.Int(17)), QLocale::ShortFormat);
  item->LendOutTo = f.Text(18);
  item->AddedDate = f.DateTime(19);
}

template <class TFacts> std::unique_ptr<TKVXAlbumInformationItem> ItemFromFields(const TFacts &f)
{
  auto item = std::make_unique<TKVXAlbumInformationItem>();
  FillFromFields(f, item.get());
  return item;
}

} // namespace

std::unique_ptr<TKVXAlbumInformationItem> TAlbumInformationCache::ItemFromRow(const TAdoRecordset &rs)
{
  std::unique_ptr<TKVXAlbumInformationItem> item = ItemFromFields(TRecordsetFacts{rs});
  if (rs.FieldCount() > kFactColumns)
    item->PicStream = rs.Field(kFactColumns).toByteArray();
  return item;
}

std::unique_ptr<TKVXAlbumInformationItem> TAlbumInformationCache::ItemFromFacts(const TAdoRow &ARow)
{
  // A row of QVariants makes each cell's bytes afresh: its columns are read one at a time.
  if (ARow.HoldsValues() || ARow.ColumnCount() < kFactColumns)
    return ItemFromFields(TRowFacts{ARow});
  return ItemFromFields(TCellFacts{ARow});
}

void TAlbumInformationCache::FillFromFacts(const TAdoRow &ARow, TKVXAlbumInformationItem &AItem)
{
  if (ARow.HoldsValues() || ARow.ColumnCount() < kFactColumns)
    FillFromFields(TRowFacts{ARow}, &AItem);
  else
    FillFromFields(TCellFacts{ARow}, &AItem);
}

QString TAlbumInformationCache::FactColumns()
{
  return QLatin1String(kAlbumColumns);
}

void TAlbumInformationCache::EnsureListIndexes(TAdoConnection &ACon)
{
  // The servers keep long values outside the row; their text columns would also pass the key length there.
  if (ACon.Engine() != TAdoEngine::Sqlite)
    return;
  // The album id first: the lists that read by id are read in the index's order.
  ACon.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_tblAlbums_facts ON tblAlbums (%1)")
                   .arg(FactColumns().remove(QStringLiteral("tblAlbums."))));
  ACon.Execute(
      QStringLiteral("CREATE INDEX IF NOT EXISTS idx_tblDetail_album_volume ON tblDetail (Album_ID, Volume_ID)"));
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
  std::sort(missing.begin(), missing.end());
  // Many albums of close ids (a whole library's): one pass over their id range reads them quicker than looking
  // each one up from an id list.
  const qint64 span = qint64(missing.back()) - missing.front() + 1;
  if (missing.size() >= kRangeRead && span <= 2 * qint64(missing.size())) {
    AConnection->ReadRows(
        QStringLiteral("SELECT %1 FROM tblAlbums WHERE tblAlbums.Album_ID BETWEEN ? AND ?").arg(FactColumns()),
        {missing.front(), missing.back()}, [&](const TAdoRow &ARow) {
          if (std::binary_search(missing.begin(), missing.end(), int32_t(ARow.Int64(0))))
            items.push_back(ItemFromFacts(ARow));
          return true;
        });
  } else {
    sqlids::ReadRows(*AConnection, SelectFacts(false), missing, kBatchSize, {},
                     [&items](TAdoRecordset &rs) { items.push_back(ItemFromRow(rs)); });
  }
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

void TAlbumInformationCache::AddItemsIfMissing(std::vector<std::unique_ptr<TKVXAlbumInformationItem>> AItems)
{
  {
    QMutexLocker lock(&FLock);
    for (std::unique_ptr<TKVXAlbumInformationItem> &item : AItems)
      if (item) {
        const int id = item->AlbumID;
        FCache.try_emplace(id, std::move(item));
      }
  }
  // The items already cached are freed outside the lock.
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
