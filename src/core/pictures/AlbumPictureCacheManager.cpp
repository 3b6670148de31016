#include "core/pictures/AlbumPictureCacheManager.h"

#include <QDeadlineTimer>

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

bool TAlbumPictureCacheManager::AddItemIfMissing(const QByteArray &AStream, int AAlbumID)
{
  QMutexLocker lock(&FLock);
  if (FCache.contains(AAlbumID))
    return false;
  FCache.insert(AAlbumID, AStream);
  return true;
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

TAlbumPictureCacheQueue &TAlbumPictureCacheQueue::GetInstance()
{
  static TAlbumPictureCacheQueue instance;
  return instance;
}

bool TAlbumPictureCacheQueue::IsWorking() const
{
  QMutexLocker lock(&FLock);
  return FWorking;
}

void TAlbumPictureCacheQueue::SetWorking(bool AWorking)
{
  QMutexLocker lock(&FLock);
  FWorking = AWorking;
  if (!AWorking)
    FIdle.wakeAll();
}

bool TAlbumPictureCacheQueue::WaitWhileWorking(int AMaxMs) const
{
  QMutexLocker lock(&FLock);
  if (FWorking)
    FIdle.wait(&FLock, QDeadlineTimer(AMaxMs));
  return !FWorking;
}

} // namespace tavrin
