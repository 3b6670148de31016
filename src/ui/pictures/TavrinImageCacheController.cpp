/*
 * Looks thumbnails up for the views and has a worker thread decode those that are absent.
 * Thumbnail queues a request, Run reads and decodes it, and a queued call brings the image back to
 * the loader's own thread, where Deliver caches it and emits Arrived. FLock guards the request
 * list, the busy and stop flags and the generation; the cache and FAsked have no lock and belong
 * to the main thread. Reset and Forget raise the generation, which makes results of earlier reads
 * worthless.
 */
#include "ui/pictures/TavrinImageCacheController.h"

#include "core/pictures/AlbumPictureCacheManager.h"
#include "core/pictures/PictureScaler.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QThread>

#include <atomic>

namespace tavrin {

namespace {

std::atomic<int> GMainThreadDecodes{0};

} // namespace

// ---- the cache

TTavrinImageCacheController::TTavrinImageCacheController(int AMaxCache, qint64 ABudget)
    : FMaxCache(AMaxCache), FBudget(ABudget)
{
}

const TTavrinImageCacheItem *TTavrinImageCacheController::FindItemByID(int AID, int ABox)
{
  const auto it = FItems.find(Key(AID, ABox));
  if (it == FItems.end())
    return nullptr;
  // splice moves the list node without invalidating the stored iterator. The returned pointer
  // leads into the hash, so use it before the next insertion or removal.
  FUses.splice(FUses.begin(), FUses, it->Use);
  return &it->Item;
}

void TTavrinImageCacheController::AddItem(TTavrinImageCacheItem AItem)
{
  const quint64 key = Key(AItem.ID, AItem.Box);
  const auto old = FItems.find(key);
  if (old != FItems.end()) {
    // The old entry leaves the byte count, the use list and the hash together; otherwise its bytes
    // would be counted twice and its key would stand in the list twice.
    FBytes -= old->Item.Bytes();
    FUses.erase(old->Use);
    FItems.erase(old);
  }
  FBytes += AItem.Bytes();
  // Pushed before the insert, because the entry stores the iterator of this new node.
  FUses.push_front(key);
  FItems.insert(key, TEntry{std::move(AItem), FUses.begin()});
  Evict();
}

void TTavrinImageCacheController::Evict()
{
  // The least recently drawn pictures go; empty items cost nothing and stay.
  auto it = FUses.end();
  while ((PictureCount() > FMaxCache || FBytes > FBudget) && it != FUses.begin()) {
    --it;
    const auto entry = FItems.find(*it);
    // The newest picture is spared when only the byte budget is exceeded, so a single picture
    // larger than the budget still stays and can be drawn. Over the count limit even the newest
    // goes.
    if (entry->Item.IsEmpty() || (it == FUses.begin() && PictureCount() <= FMaxCache))
      continue;
    FBytes -= entry->Item.Bytes();
    FItems.erase(entry);
    it = FUses.erase(it);
  }
}

void TTavrinImageCacheController::DeleteItemByID(int AID)
{
  // The box size is part of the key, so an ID alone cannot be looked up in the hash and the whole
  // list is walked.
  for (auto it = FUses.begin(); it != FUses.end();) {
    const auto entry = FItems.find(*it);
    if (entry->Item.ID == AID) {
      FBytes -= entry->Item.Bytes();
      FItems.erase(entry);
      it = FUses.erase(it);
    } else {
      ++it;
    }
  }
}

void TTavrinImageCacheController::Flush()
{
  FItems.clear();
  FUses.clear();
  FBytes = 0;
}

void TTavrinImageCacheController::SetMaxCache(int AValue)
{
  // Negative values become 0, and with 0 each picture added is evicted at once while empty items
  // stay.
  FMaxCache = qMax(0, AValue);
  Flush();
}

void TTavrinImageCacheController::SetBudget(qint64 AValue)
{
  FBudget = AValue;
  Evict();
}

int TTavrinImageCacheController::NumberOfEmptyItems() const
{
  int empty = 0;
  for (const TEntry &entry : FItems)
    empty += entry.Item.IsEmpty() ? 1 : 0;
  return empty;
}

QString TTavrinImageCacheController::Statistics() const
{
  return QStringLiteral("Capacity: %1\rItems: %2\rEmpty Items: %3\rPicture Items: %4")
      .arg(FMaxCache)
      .arg(Count())
      .arg(NumberOfEmptyItems())
      .arg(PictureCount());
}

// ---- the loader

namespace {

class TAlbumThumbnailSource : public TThumbnailSource
{
public:
  std::optional<QByteArray> Read(int AID) override { return TAlbumPictureCacheManager::GetInstance().TryGetPicture(AID); }
};

} // namespace

TThumbnailLoader::TThumbnailLoader()
    : TThumbnailLoader(std::make_unique<TAlbumThumbnailSource>(),
                       // The JPEG is not in memory yet: the album picture queue reads it and has the views
                       // repainted, which asks again.
                       [](int AAlbumID) { TAlbumPictureCacheQueue::GetInstance().QueueItem(AAlbumID); }, 100000)
{
}

// With the 64 MiB budget a large AMaxCache is rarely the limit: a 96 x 96 thumbnail at 4 bytes a
// pixel takes 36864 bytes, so about 1820 fit.
TThumbnailLoader::TThumbnailLoader(std::unique_ptr<TThumbnailSource> ASource, std::function<void(int)> AOnMissing,
                                   int AMaxCache)
    : FCache(AMaxCache, 64LL << 20), FSource(std::move(ASource)), FOnMissing(std::move(AOnMissing))
{
  // Started in the body, once all members that Run uses are constructed.
  FWorker = std::thread([this] { Run(); });
}

TThumbnailLoader::~TThumbnailLoader()
{
  {
    std::lock_guard lock(FLock);
    FStop = true;
    FRequests.clear();
  }
  FWake.notify_all();
  // Joined before the members are destroyed; a decode in progress is finished first.
  FWorker.join();
}

TThumbnailLoader &TThumbnailLoader::Albums()
{
  static TThumbnailLoader loader;
  return loader;
}

QImage TThumbnailLoader::DecodeThumbnail(const QByteArray &AJpeg, int ABox)
{
  if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
    ++GMainThreadDecodes;
  QByteArray bytes = AJpeg;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(kPictureAllocationMiB);
  // Read from the header without decoding the pixels. When it is invalid, the picture is decoded
  // in full and the check after reading scales it.
  const QSize size = reader.size();
  // A large picture is decoded at a smaller scale where the format can (JPEG halves as it reads).
  if (size.isValid() && (size.width() > ABox || size.height() > ABox))
    reader.setScaledSize(RescaledPictureSize(size, ABox, ABox));
  QImage image = reader.read();
  // A null image ends up as an empty cache item, so a picture that cannot be decoded is treated
  // like an album without one and not asked for at each paint.
  if (image.isNull())
    return image;
  // For example 1000 x 500 in a box of 96 becomes 96 x 48; smaller pictures are left as they are.
  if (image.width() > ABox || image.height() > ABox)
    image = image.scaled(ABox, ABox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image.convertToFormat(QImage::Format_RGB32);
}

int TThumbnailLoader::MainThreadDecodes()
{
  return GMainThreadDecodes.load();
}

const QImage *TThumbnailLoader::Thumbnail(int AAlbumID, int ABox)
{
  if (const TTavrinImageCacheItem *item = FCache.FindItemByID(AAlbumID, ABox))
    return item->IsEmpty() ? nullptr : &item->Image;
  // The same packing as the cache's Key: album 5 at 96 gives 5 * 65536 + 96 = 327776.
  const quint64 key = (quint64(quint32(AAlbumID)) << 16) | quint16(ABox);
  // Repeated paints while the decode is on its way add no second request.
  if (FAsked.contains(key))
    return nullptr;
  FAsked.insert(key, true);
  {
    std::lock_guard lock(FLock);
    FRequests.emplace_back(AAlbumID, ABox);
  }
  FWake.notify_one();
  return nullptr;
}

bool TThumbnailLoader::KnownEmpty(int AAlbumID, int ABox) const
{
  // The lookup moves the item to the front of the use list, hence the const_cast: asking counts as
  // a use.
  const TTavrinImageCacheItem *item =
      const_cast<TTavrinImageCacheController &>(FCache).FindItemByID(AAlbumID, ABox);
  return item && item->IsEmpty();
}

quint64 TThumbnailLoader::Generation()
{
  std::lock_guard lock(FLock);
  return FGeneration;
}

void TThumbnailLoader::Adopt(int AAlbumID, int ABox, QImage AImage, quint64 AGeneration)
{
  if (AGeneration == Generation())
    FCache.AddItem(TTavrinImageCacheItem{AAlbumID, ABox, std::move(AImage)});
}

void TThumbnailLoader::Reset()
{
  {
    std::lock_guard lock(FLock);
    FRequests.clear();
    // A decode already running is not interrupted; its result carries the old number and is
    // dropped on arrival.
    ++FGeneration;
  }
  FAsked.clear();
  FCache.Flush();
}

void TThumbnailLoader::Forget(int AAlbumID)
{
  FCache.DeleteItemByID(AAlbumID);
  // A decode of the old picture may be on its way: what is on its way is dropped, and asked again by the next
  // paint.
  {
    std::lock_guard lock(FLock);
    ++FGeneration;
  }
  // Cleared for all ids, because the new generation also discards results of other albums still on
  // their way. Requests not yet started stay queued and take the new generation when they are
  // picked up.
  FAsked.clear();
}

bool TThumbnailLoader::WaitIdle(int AMaxMs)
{
  std::unique_lock lock(FLock);
  // Idle means the worker has nothing left; its last results may still wait in the event queue and
  // not be in the cache yet.
  return FIdle.wait_for(lock, std::chrono::milliseconds(AMaxMs), [this] { return FRequests.empty() && !FBusy; });
}

void TThumbnailLoader::Run()
{
  for (;;) {
    std::pair<int, int> request;
    quint64 generation = 0;
    {
      std::unique_lock lock(FLock);
      FBusy = false;
      if (FRequests.empty())
        FIdle.notify_all();
      FWake.wait(lock, [this] { return FStop || !FRequests.empty(); });
      if (FStop) {
        lock.unlock();
        // Destroyed here to keep the source in the worker thread, and after the unlock so that its
        // destructor does not run under FLock.
        FSource.reset();
        return;
      }
      // The newest request first: what the user scrolled to last is on screen now.
      request = FRequests.back();
      FRequests.pop_back();
      FBusy = true;
      // Taken before the read, so a Reset or Forget during the read or decode is noticed.
      generation = FGeneration;
    }
    // Named copies, not a structured binding: clang before 16 cannot capture one in the lambda below.
    const int id = request.first;
    const int box = request.second;
    std::optional<QByteArray> jpeg;
    try {
      jpeg = FSource->Read(id);
    } catch (const std::exception &) {
      // An exception counts as not readable now; leaving the thread function, it would end the
      // program.
      jpeg.reset();
    }
    QImage image;
    if (jpeg && !jpeg->isEmpty())
      image = DecodeThumbnail(*jpeg, box);
    const bool missing = !jpeg.has_value();
    QMetaObject::invokeMethod(
        this,
        [this, id, box, generation, image = std::move(image), missing]() mutable {
          {
            std::lock_guard lock(FLock);
            // Checked again on arrival, since the generation can change while the call waits.
            // FAsked is left alone: it was cleared with the change, and the key may now belong to
            // a newer request.
            if (generation != FGeneration)
              return;
          }
          Deliver(id, box, std::move(image), missing);
        },
        Qt::QueuedConnection);
  }
}

void TThumbnailLoader::Deliver(int AAlbumID, int ABox, QImage AImage, bool AMissing)
{
  const quint64 key = (quint64(quint32(AAlbumID)) << 16) | quint16(ABox);
  // Removed before the outcome is known, so an id whose JPEG was missing can be asked for again.
  // Nothing is cached for it.
  FAsked.remove(key);
  if (AMissing) {
    if (FOnMissing)
      FOnMissing(AAlbumID);
    return;
  }
  FCache.AddItem(TTavrinImageCacheItem{AAlbumID, ABox, std::move(AImage)});
  // Emitted after the item is stored, so views that repaint directly find it; empty results are
  // signalled too.
  Q_EMIT Arrived();
}

} // namespace tavrin
