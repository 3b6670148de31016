#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tavrin {

class TAdoConnection;
class TAlbumInformationCacheThread;
class TIntegerList;

// One album's picture as the cache holds it: the JPEG stored with the album, empty when the album has none. A
// lookup hands out a copy that shares the bytes, so a reader keeps what it looked up while workers replace or
// drop the entry, and may draw it in any thread.
class TKVXAlbumCacheItem
{
public:
  TKVXAlbumCacheItem() = default;
  TKVXAlbumCacheItem(int32_t AAlbumID, QByteArray APictureStream)
      : AlbumID(AAlbumID), PictureStream(std::move(APictureStream))
  {
  }

  bool IsEmpty() const { return PictureStream.isEmpty(); }
  void ReleaseStream() { PictureStream = QByteArray(); }
  // Draws the picture into ABitmap at AXSize x AYSize: a picture at least that wide and high is scaled into the
  // box (on the window colour), a smaller one is copied unscaled to the top-left corner. An empty entry, or a
  // picture that does not decode as a whole JPEG, leaves ABitmap as it was; false then. Decoding takes time:
  // views call it from the threads that prepare their pictures, not from the main thread.
  bool AssignToBitmap(QImage &ABitmap, int AXSize, int AYSize) const;

  int32_t AlbumID = 0;
  QByteArray PictureStream;
};

// Album pictures (the JPEG stored with each album) kept in memory by album id. Workers add to it while the
// views read it, so every access takes the one lock, which is never held during a query.
class TAlbumPictureCacheManager
{
public:
  static TAlbumPictureCacheManager &GetInstance();

  // Loads, on ACon, the pictures of the albums of the list that are not cached yet, 500 ids to a statement. An
  // entry that another thread added meanwhile stays as it is. A query error reaches the caller; what was added
  // before it stays.
  void CacheAlbumEntries(TAdoConnection &ACon, const TIntegerList &AAlbumIDList);
  // Loads the album's picture again (after a new one was stored for it).
  void CacheAlbumEntry(TAdoConnection &ACon, int32_t AAlbumID);
  // The album's picture: a new entry, or the cached one replaced.
  void AddItemFromStream(const QByteArray &AStream, int AAlbumID);
  // A new entry only when the album is not cached (the test and the insertion under the one lock); true when added.
  bool AddItemIfMissing(const QByteArray &AStream, int AAlbumID);
  // A cached album is known to have no picture now: its entry stays, empty.
  void RemovePicture(int AAlbumID);
  bool Contains(int AAlbumID) const;
  // The cached picture (empty when the album is known to have none); nothing when the album is not cached.
  std::optional<QByteArray> TryGetPicture(int AAlbumID) const;
  // The same as an item, to draw.
  std::optional<TKVXAlbumCacheItem> TryGetItem(int AAlbumID) const;
  void DeleteItemFromCache(int AAlbumID);
  void ClearCache();
  int Count() const;

private:
  mutable QMutex FLock;
  QHash<int, QByteArray> FCache;
};

// What the picture queue asks of the views once a batch is in the cache: the content pane painted again, which
// queues the albums still missing. The browser frame registers it; until then nothing is repainted. Set and
// called in the main thread.
class TAlbumPictureViews
{
public:
  virtual ~TAlbumPictureViews() = default;
  virtual void RepaintContentPane() = 0;
};
// Setting nullptr puts back the default, which repaints nothing.
void SetAlbumPictureViews(std::unique_ptr<TAlbumPictureViews> AViews);

// The loading of album pictures in batches for the views: QueueItem, from the main thread, collects the albums
// the views miss, and one worker with a connection of its own loads up to 15 at a time; the end of each batch
// puts its pictures into the cache in the main thread and has the views repainted. Whoever else reads album
// pictures in bulk gives way while it loads: it asks IsWorking and waits on WaitWhileWorking, which wakes as
// soon as the loading ends.
class TAlbumPictureCacheQueue
{
public:
  static constexpr int kBatchSize = 15;

  static TAlbumPictureCacheQueue &GetInstance();
  ~TAlbumPictureCacheQueue();

  // Asks for the album's picture. While the worker is idle, a batch of the queued albums not cached yet (each
  // once) is taken from the front of the queue and handed to it. Main thread.
  void QueueItem(int AAlbumID);
  // Forgets the waiting albums, the running batch and what its worker read so far (the worker reads on, and
  // its end comes as usual); the next batch connects anew. Main thread.
  void ClearQueue();
  bool IsWorking() const;
  // Set by the queue's worker at the start and the end of each batch.
  void SetWorking(bool AWorking);
  // Returns when the loading has ended or after AMaxMs; true when it is not loading.
  bool WaitWhileWorking(int AMaxMs) const;
  // The albums waiting, and those of the running batch (for the tests).
  int QueuedCount() const;
  std::vector<int32_t> Batch() const;

private:
  friend class TAlbumInformationCacheThread;
  TAlbumPictureCacheQueue();
  // Hands the worker a batch of the waiting albums not cached yet, when it is idle.
  void StartBatch();
  // The worker hands each picture it read (empty for an album without one).
  void AddResult(int32_t AAlbumID, QByteArray APicture);
  // The end of a batch, in the main thread: its pictures into the cache, the views repainted.
  void Completion(const QString &AFailure);

  // Standard ones: ThreadSanitizer sees a wait give the lock up (inside Qt's wait it cannot).
  mutable std::mutex FLock;
  mutable std::condition_variable FIdle;
  bool FWorking = false;
  std::deque<int32_t> FQueue;
  std::vector<int32_t> FIDList;
  std::vector<std::pair<int32_t, QByteArray>> FAlbumCache;
  // Main thread only: the worker, made with the first batch, and the object its ends are delivered to.
  QObject FReceiver;
  std::unique_ptr<TAlbumInformationCacheThread> FWorkerThread;
};

} // namespace tavrin
