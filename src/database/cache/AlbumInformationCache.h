#pragma once

#include "foundation/IntegerList.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace tavrin {

class TAdoConnection;
class TAdoRecordset;
class TAdoRow;

// One album's facts as the album views show them.
class TKVXAlbumInformationItem
{
public:
  QByteArray PicStream;  // the album picture's bytes, when a loader filled them
  int AlbumID = 0;
  QString Album;
  QString Genre;
  QString AlbumArtist;
  QString Publisher;
  int ReleaseYear = 0;
  quint8 Rating = 0;
  quint8 ReleaseType = 0;
  quint8 CDs = 0;
  qint64 Size = 0;
  int AlbumLength = 0;
  QString AlbumSubtitle;
  bool IsFavourite = false;
  int TotalItems = 0;
  QString AlbumSortOrder;
  QString ArtistSortOrder;
  QString PartOfSeries;
  QString LendOutDate;
  QString LendOutTo;
  QDateTime AddedDate;
  QString OriginalPicturePath;

  // Every field of ASource but the picture bytes, which stay as they are.
  void Clone(const TKVXAlbumInformationItem &ASource);
};

// The facts of many albums at once, loaded from the album rows in batches, shared by the views and the
// workers that write album rows. One lock guards the dictionary; the database is read outside it. Items are
// freed only under the lock, and readers take a clone.
class TAlbumInformationCache
{
public:
  static TAlbumInformationCache &GetInstance();

  void CacheItem(int AAlbumID, TAdoConnection *AConnection = nullptr);
  // Loads the listed albums not cached yet, on AConnection or the calling thread's own connection, in
  // statements of at most kBatchSize ids.
  void CacheItems(const TIntegerList &AIDList, TAdoConnection *AConnection = nullptr);
  void RemoveItemsFromCache(const TIntegerList &AIDList);
  // After album rows changed: the listed albums are read again.
  void Recache(const TIntegerList &AIDList, TAdoConnection *AConnection = nullptr);
  void ClearCache();

  // A copy of the album's item (its picture bytes included), or nothing when it is not cached.
  std::unique_ptr<TKVXAlbumInformationItem> CloneItem(int AAlbumID) const;
  // Adds an item made elsewhere (the background loader); an item of the same album is replaced.
  void AddItem(std::unique_ptr<TKVXAlbumInformationItem> AItem);
  // The same when no item of that album is there; false, and nothing changed, when one is.
  bool AddItemIfMissing(std::unique_ptr<TKVXAlbumInformationItem> AItem);
  // AddItemIfMissing of each item, under one lock.
  void AddItemsIfMissing(std::vector<std::unique_ptr<TKVXAlbumInformationItem>> AItems);
  bool Contains(int AAlbumID) const;
  int Count() const;

  // The album rows' statement, with "%1" for the id list; with the picture as a last column when asked.
  static QString SelectFacts(bool AWithPicture);
  // One item from a row of that statement.
  static std::unique_ptr<TKVXAlbumInformationItem> ItemFromRow(const TAdoRecordset &rs);
  // The fact columns of that statement, in its order (the album id first), for a statement of one's own; and an
  // item from the first kFactColumns columns of a row of it (the columns after them are the caller's).
  static QString FactColumns();
  static std::unique_ptr<TKVXAlbumInformationItem> ItemFromFacts(const TAdoRow &ARow);
  // The same into an item of the caller's (every fact field written), for a reader of many rows that keeps none.
  static void FillFromFacts(const TAdoRow &ARow, TKVXAlbumInformationItem &AItem);
  static constexpr int kFactColumns = 20;
  // On the file database, the indexes an album list is read from (made when the database lacks them): the fact
  // columns (an album's row holds its picture, so reading the facts from the rows reads every picture's pages), and
  // the albums' tracks with their volumes (whether an album has a track in a library, without reading the track).
  static void EnsureListIndexes(TAdoConnection &ACon);

  static constexpr int kBatchSize = 6000;  // ids in one statement
  static constexpr size_t kRangeRead = 1000;  // from this many albums of close ids on, their id range is read

private:
  mutable QMutex FLock;
  std::map<int, std::unique_ptr<TKVXAlbumInformationItem>> FCache;
};

} // namespace tavrin
