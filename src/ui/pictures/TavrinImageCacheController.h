#pragma once

// Ready-scaled thumbnails (albums, artists) for the views, kept by (album, size) within a count and a byte budget, the least
// recently drawn dropped first. The views never decode a picture: they look a thumbnail up, and when it is
// missing ask the loader, whose worker decodes the album's JPEG from the album picture cache and hands the
// image back queued; the views repaint when Arrived is signalled. An album whose JPEG is not cached yet is
// queued on the album picture queue, which casts the repaint when its batch is in.
//
//   TThumbnailLoader &loader = TThumbnailLoader::Albums();
//   if (const QImage *thumb = loader.Thumbnail(id, 96)) painter.drawImage(at, *thumb);
//   else draw the empty album (a request is on its way)

#include <QHash>
#include <QImage>
#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace tavrin {

// One thumbnail: the picture fitted into the box (never enlarged), or empty for an album without picture.
struct TTavrinImageCacheItem
{
  int ID = 0;
  int Box = 0;
  QImage Image;
  bool IsEmpty() const { return Image.isNull(); }
  qint64 Bytes() const { return Image.sizeInBytes(); }
};

// The cache itself: main thread only.
class TTavrinImageCacheController
{
public:
  // At most AMaxCache picture items (empty items are not counted) and ABudget bytes of pixels.
  explicit TTavrinImageCacheController(int AMaxCache = 100, qint64 ABudget = 64LL << 20);

  // The item of the album at that size, marked as just drawn; nullptr when absent.
  const TTavrinImageCacheItem *FindItemByID(int AID, int ABox);
  bool ItemExists(int AID, int ABox) const { return FItems.contains(Key(AID, ABox)); }
  // Adds (or replaces) an item; the least recently drawn picture items go first while the cache is over its
  // count or its budget.
  void AddItem(TTavrinImageCacheItem AItem);
  // Drops every size of the album.
  void DeleteItemByID(int AID);
  void Flush();

  int MaxCache() const { return FMaxCache; }
  // Stores the capacity and empties the cache.
  void SetMaxCache(int AValue);
  qint64 Budget() const { return FBudget; }
  void SetBudget(qint64 AValue);
  int Count() const { return int(FItems.size()); }
  int NumberOfEmptyItems() const;
  bool IsCacheFull() const { return PictureCount() >= FMaxCache; }
  int PictureCount() const { return Count() - NumberOfEmptyItems(); }
  qint64 Bytes() const { return FBytes; }
  QString Statistics() const;

private:
  static quint64 Key(int AID, int ABox) { return (quint64(quint32(AID)) << 16) | quint16(ABox); }
  void Evict();

  struct TEntry
  {
    TTavrinImageCacheItem Item;
    std::list<quint64>::iterator Use;
  };
  QHash<quint64, TEntry> FItems;
  std::list<quint64> FUses;  // front: most recently drawn
  int FMaxCache;
  qint64 FBudget;
  qint64 FBytes = 0;
};

// Where a loader's worker reads the stored JPEG of an id. Made in the main thread, then used and destroyed in the
// worker thread only (so a database connection it opens stays in that thread).
class TThumbnailSource
{
public:
  virtual ~TThumbnailSource() = default;
  // The stored JPEG (empty: no picture); nothing when it cannot be read now.
  virtual std::optional<QByteArray> Read(int AID) = 0;
};

// Decodes thumbnails in a worker thread of its own, one request at a time, newest requests first.
class TThumbnailLoader : public QObject
{
  Q_OBJECT

public:
  // The album loader: JPEGs from the album picture cache; one not in memory yet is queued on the album picture
  // queue.
  TThumbnailLoader();
  // JPEGs from ASource, at most AMaxCache pictures kept; AOnMissing (main thread, may be empty) hears of an id
  // whose JPEG could not be read (the next paint asks again).
  TThumbnailLoader(std::unique_ptr<TThumbnailSource> ASource, std::function<void(int)> AOnMissing, int AMaxCache);
  ~TThumbnailLoader() override;

  // The loader of the album views (made on first use in the main thread).
  static TThumbnailLoader &Albums();

  // The thumbnail when it is ready; otherwise nullptr, and it is on its way (asked once).
  const QImage *Thumbnail(int AAlbumID, int ABox);
  // True when the album is known to have no picture at that size.
  bool KnownEmpty(int AAlbumID, int ABox) const;
  TTavrinImageCacheController &Cache() { return FCache; }
  // A thumbnail decoded elsewhere (by DecodeThumbnail, at ABox; null: the album has no picture), kept as one of
  // the loader's own would be (main thread). AGeneration is Generation() from before its JPEG was read: after a
  // Reset or Forget since then the thumbnail may show an old picture and is dropped.
  void Adopt(int AAlbumID, int ABox, QImage AImage, quint64 AGeneration);
  quint64 Generation();
  // Forgets every request not started and every thumbnail (another database, a new picture).
  void Reset();
  // Drops the thumbnails of the id; a decode on its way is dropped too (the next paint asks again).
  void Forget(int AAlbumID);
  // Waits until the worker is idle (for the tests and benchmarks); false after AMaxMs.
  bool WaitIdle(int AMaxMs);

  // The decoding routine: AJpeg fitted into ABox x ABox on nothing (never enlarged). Counts the calls made in the
  // main thread, which should stay 0.
  static QImage DecodeThumbnail(const QByteArray &AJpeg, int ABox);
  static int MainThreadDecodes();

Q_SIGNALS:
  // Thumbnails arrived in the cache: the views repaint.
  void Arrived();

private:
  void Run();
  void Deliver(int AAlbumID, int ABox, QImage AImage, bool AMissing);

  TTavrinImageCacheController FCache;
  QHash<quint64, bool> FAsked;  // main thread: requests on their way
  std::mutex FLock;
  std::condition_variable FWake;
  std::condition_variable FIdle;
  std::deque<std::pair<int, int>> FRequests;
  std::unique_ptr<TThumbnailSource> FSource;  // the worker's
  std::function<void(int)> FOnMissing;
  bool FBusy = false;
  bool FStop = false;
  quint64 FGeneration = 0;
  std::thread FWorker;
};

} // namespace tavrin
