#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>

#include <optional>

namespace tavrin {

// Album pictures (the JPEG stored with each album) kept in memory by album id. Workers add to it while the
// views read it, so every access takes the one lock.
class TAlbumPictureCacheManager
{
public:
  static TAlbumPictureCacheManager &GetInstance();

  // The album's picture: a new entry, or the cached one replaced.
  void AddItemFromStream(const QByteArray &AStream, int AAlbumID);
  bool Contains(int AAlbumID) const;
  // The cached picture (empty when the album is known to have none); nothing when the album is not cached.
  std::optional<QByteArray> TryGetPicture(int AAlbumID) const;
  void DeleteItemFromCache(int AAlbumID);
  void ClearCache();

private:
  mutable QMutex FLock;
  QHash<int, QByteArray> FCache;
};

} // namespace tavrin
