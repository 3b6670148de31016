#include "core/pictures/AlbumPictureCacheManager.h"
#include "core/events/TavrinBaseEventManager.h"

#include "core/pictures/AlbumInformationCacheThread.h"
#include "core/pictures/PictureScaler.h"
#include "core/settings/TavrinSession.h"
#include "foundation/IntegerList.h"
#include "foundation/Journal.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace tavrin {

namespace {

std::unique_ptr<TAlbumPictureViews> &AlbumPictureViews()
{
  static std::unique_ptr<TAlbumPictureViews> views;
  return views;
}

// A JPEG ends with its end-of-image marker; one cut short still decodes (the decoder fills the rest with grey),
// so without the marker the picture counts as damaged. Bytes after the marker are allowed.
bool JpegComplete(const QByteArray &AJpeg)
{
  return AJpeg.startsWith("\xFF\xD8") && AJpeg.lastIndexOf("\xFF\xD9") >= 2;
}

} // namespace

void SetAlbumPictureViews(std::unique_ptr<TAlbumPictureViews> AViews)
{
  AlbumPictureViews() = std::move(AViews);
}

bool TKVXAlbumCacheItem::AssignToBitmap(QImage &ABitmap, int AXSize, int AYSize) const
{
  if (IsEmpty() || AXSize <= 0 || AYSize <= 0 || !JpegComplete(PictureStream))
    return false;
  QImage picture;
  if (!picture.loadFromData(PictureStream, "JPEG") || picture.isNull())
    return false;
  picture = picture.convertToFormat(QImage::Format_RGB888);
  const QColor background = WindowBackgroundColour();
  if (picture.width() >= AXSize && picture.height() >= AYSize) {
    ABitmap = ScalePictureIntoBox(picture, AXSize, AYSize, background);
    return true;
  }
  // Smaller in either direction: as it is, from the top-left corner (a wider one is cut at the right edge).
  QImage work(AXSize, AYSize, QImage::Format_RGB888);
  work.fill(background);
  const int width = std::min(AXSize, picture.width());
  for (int y = 0; y < std::min(AYSize, picture.height()); ++y)
    std::memcpy(work.scanLine(y), picture.constScanLine(y), size_t(width) * 3);
  ABitmap = work;
  return true;
}

TAlbumPictureCacheManager &TAlbumPictureCacheManager::GetInstance()
{
  static TAlbumPictureCacheManager instance;
  return instance;
}

void TAlbumPictureCacheManager::CacheAlbumEntries(TAdoConnection &ACon, const TIntegerList &AAlbumIDList)
{
  QElapsedTimer timer;
  timer.start();
  std::vector<int32_t> missing;
  {
    QMutexLocker lock(&FLock);
    for (int32_t id : AAlbumIDList.Values())
      if (!FCache.contains(id) && std::find(missing.begin(), missing.end(), id) == missing.end())
        missing.push_back(id);
  }
  if (missing.empty())
    return;
  TAlbumInformationCacheThread::ReadPictures(ACon, missing, {}, [this](int32_t AAlbumID, QByteArrayView APicture) {
    AddItemIfMissing(APicture.toByteArray(), AAlbumID);
  });
  qDebug().noquote() << QStringLiteral("TAlbumPictureCacheManager.CacheAlbumEntries: %1").arg(timer.elapsed());
}

void TAlbumPictureCacheManager::CacheAlbumEntry(TAdoConnection &ACon, int32_t AAlbumID)
{
  DeleteItemFromCache(AAlbumID);
  CacheAlbumEntries(ACon, TIntegerList{AAlbumID});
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

void TAlbumPictureCacheManager::RemovePicture(int AAlbumID)
{
  QMutexLocker lock(&FLock);
  const auto it = FCache.find(AAlbumID);
  if (it != FCache.end())
    *it = QByteArray();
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

std::optional<TKVXAlbumCacheItem> TAlbumPictureCacheManager::TryGetItem(int AAlbumID) const
{
  std::optional<QByteArray> picture = TryGetPicture(AAlbumID);
  if (!picture)
    return std::nullopt;
  return TKVXAlbumCacheItem(AAlbumID, std::move(*picture));
}

void TAlbumPictureCacheManager::DeleteItemFromCache(int AAlbumID)
{
  QMutexLocker lock(&FLock);
  FCache.remove(AAlbumID);
}

void TAlbumPictureCacheManager::ClearCache()
{
  QHash<int, QByteArray> old;
  int count = 0;
  {
    QMutexLocker lock(&FLock);
    old.swap(FCache);
    count = int(FCache.size());
  }
  // The pictures are freed outside the lock.
  old.clear();
  qDebug().noquote() << QStringLiteral("TAlbumPictureCacheManager.ClearCache: %1").arg(count);
}

int TAlbumPictureCacheManager::Count() const
{
  QMutexLocker lock(&FLock);
  return int(FCache.size());
}

TAlbumPictureCacheQueue &TAlbumPictureCacheQueue::GetInstance()
{
  static TAlbumPictureCacheQueue instance;
  return instance;
}

TAlbumPictureCacheQueue::TAlbumPictureCacheQueue()
{
  // The workers' ends are delivered to the main thread, whichever thread asked first for the queue.
  if (QCoreApplication *app = QCoreApplication::instance())
    FReceiver.moveToThread(app->thread());
}

TAlbumPictureCacheQueue::~TAlbumPictureCacheQueue()
{
  // Ends the worker at the end of the process; what it still reads is not wanted any more.
  FWorkerThread.reset();
}

void TAlbumPictureCacheQueue::QueueItem(int AAlbumID)
{
  {
    std::lock_guard lock(FLock);
    FQueue.push_back(AAlbumID);
  }
  StartBatch();
}

void TAlbumPictureCacheQueue::StartBatch()
{
  const TAlbumPictureCacheManager &cache = TAlbumPictureCacheManager::GetInstance();
  std::vector<int32_t> batch;
  {
    std::lock_guard lock(FLock);
    if (FWorking)
      return;
    while (!FQueue.empty() && int(batch.size()) < kBatchSize) {
      const int32_t id = FQueue.front();
      FQueue.pop_front();
      if (!cache.Contains(id) && std::find(batch.begin(), batch.end(), id) == batch.end())
        batch.push_back(id);
    }
    if (batch.empty())
      return;
    FIDList = batch;
    FWorking = true;
  }
  if (!FWorkerThread) {
    FWorkerThread = std::make_unique<TAlbumInformationCacheThread>(*this, &FReceiver);
    FWorkerThread->start();
  }
  FWorkerThread->ReadBatch(TTavrinSession::GetInstance()->ConnectionParams(), std::move(batch));
}

void TAlbumPictureCacheQueue::AddResult(int32_t AAlbumID, QByteArray APicture)
{
  std::lock_guard lock(FLock);
  FAlbumCache.emplace_back(AAlbumID, std::move(APicture));
}

void TAlbumPictureCacheQueue::Completion(const QString &AFailure)
{
  if (!AFailure.isEmpty())
    AddToLog(QStringLiteral("TAlbumInformationCacheThread: %1").arg(AFailure), elError);
  std::vector<std::pair<int32_t, QByteArray>> results;
  {
    std::lock_guard lock(FLock);
    results.swap(FAlbumCache);
    FIDList.clear();
  }
  // An album without a picture gets an empty entry, so that the views do not ask for it again.
  TAlbumPictureCacheManager &cache = TAlbumPictureCacheManager::GetInstance();
  for (auto &[id, picture] : results)
    cache.AddItemIfMissing(picture, id);
  results.clear();
  // Idle before the views paint again, so that what they still miss starts the next batch.
  SetWorking(false);
  if (const std::unique_ptr<TAlbumPictureViews> &views = AlbumPictureViews())
    views->RepaintContentPane();
  BrowserEventManager().CastNotification(albAlbumCached, -1);
  // Albums still waiting need no later request: the next batch starts now.
  StartBatch();
  // No batch followed: the worker's connection is closed until the views ask again.
  if (!IsWorking())
    FWorkerThread->Disconnect();
}

void TAlbumPictureCacheQueue::ClearQueue()
{
  {
    std::lock_guard lock(FLock);
    FQueue.clear();
    FIDList.clear();
    FAlbumCache.clear();
  }
  // The caches are reset when another database is opened: the next batch connects anew.
  if (FWorkerThread)
    FWorkerThread->Disconnect();
}

int TAlbumPictureCacheQueue::QueuedCount() const
{
  std::lock_guard lock(FLock);
  return int(FQueue.size());
}

std::vector<int32_t> TAlbumPictureCacheQueue::Batch() const
{
  std::lock_guard lock(FLock);
  return FIDList;
}

bool TAlbumPictureCacheQueue::IsWorking() const
{
  std::lock_guard lock(FLock);
  return FWorking;
}

void TAlbumPictureCacheQueue::SetWorking(bool AWorking)
{
  {
    std::lock_guard lock(FLock);
    FWorking = AWorking;
  }
  if (!AWorking)
    FIdle.notify_all();
}

bool TAlbumPictureCacheQueue::WaitWhileWorking(int AMaxMs) const
{
  std::unique_lock lock(FLock);
  if (FWorking)
    FIdle.wait_for(lock, std::chrono::milliseconds(AMaxMs), [this] { return !FWorking; });
  return !FWorking;
}

} // namespace tavrin
