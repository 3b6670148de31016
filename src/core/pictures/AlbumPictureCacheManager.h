#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QWaitCondition>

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
  // A new entry only when the album is not cached (the test and the insertion under the one lock); true when added.
  bool AddItemIfMissing(const QByteArray &AStream, int AAlbumID);
  bool Contains(int AAlbumID) const;
  // The cached picture (empty when the album is known to have none); nothing when the album is not cached.
  std::optional<QByteArray> TryGetPicture(int AAlbumID) const;
  void DeleteItemFromCache(int AAlbumID);
  void ClearCache();

private:
  mutable QMutex FLock;
  QHash<int, QByteArray> FCache;
};

// The loading of album pictures in batches for the views. Whoever else reads album pictures in bulk gives way
// while it loads: it asks IsWorking and waits on WaitWhileWorking, which wakes as soon as the loading ends.
class TAlbumPictureCacheQueue
{
public:
  static TAlbumPictureCacheQueue &GetInstance();

  bool IsWorking() const;
  // Set by the queue's worker at the start and the end of each batch.
  void SetWorking(bool AWorking);
  // Returns when the loading has ended or after AMaxMs; true when it is not loading.
  bool WaitWhileWorking(int AMaxMs) const;

private:
  mutable QMutex FLock;
  mutable QWaitCondition FIdle;
  bool FWorking = false;
};

} // namespace tavrin
