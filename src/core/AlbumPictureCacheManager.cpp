/*
 * Keeps album pictures in one process-wide hash behind a mutex. TryGetPicture looks up and copies
 * under a single lock, so callers need not pair it with Contains, whose answer may be out of date
 * once the lock is released.
 */
#include "core/AlbumPictureCacheManager.h"

namespace tavrin {

TAlbumPictureCacheManager &TAlbumPictureCacheManager::GetInstance()
{
  static TAlbumPictureCacheManager instance;
  return instance;
}

void TAlbumPictureCacheManager::AddItemFromStream(const QByteArray &AStream, int AAlbumID)
{
  QMutexLocker lock(&FLock);
  FCache.insert(AAlbumID, AStream);
}

bool TAlbumPictureCacheManager::Contains(int AAlbumID) const
{
  QMutexLocker lock(&FLock);
  return FCache.contains(AAlbumID);
}

std::optional<QByteArray> TAlbumPictureCacheManager::TryGetPicture(int AAlbumID) const
{
  QMutexLocker lock(&FLock);
  const auto it = FCache.constFind(AAlbumID);
  if (it == FCache.constEnd())
    return std::nullopt;
  // The copy stays valid after the entry is replaced or removed.
  return it.value();
}

void TAlbumPictureCacheManager::DeleteItemFromCache(int AAlbumID)
{
  QMutexLocker lock(&FLock);
  FCache.remove(AAlbumID);
}

void TAlbumPictureCacheManager::ClearCache()
{
  QMutexLocker lock(&FLock);
  FCache.clear();
}

} // namespace tavrin
