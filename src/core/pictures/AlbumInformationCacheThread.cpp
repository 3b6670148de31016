#include "core/pictures/AlbumInformationCacheThread.h"

#include "core/pictures/AlbumPictureCacheManager.h"
#include "foundation/IntegerList.h"
#include "platform/ado/AdoConnection.h"

#include <exception>
#include <memory>

namespace tavrin {

TAlbumInformationCacheThread::TAlbumInformationCacheThread(TAlbumPictureCacheQueue &AQueue, QObject *AReceiver)
    : FQueue(AQueue), FReceiver(AReceiver)
{
}

TAlbumInformationCacheThread::~TAlbumInformationCacheThread()
{
  {
    QMutexLocker lock(&FLock);
    FStop = true;
    FWake.wakeAll();
  }
  requestInterruption();
  wait();
}

void TAlbumInformationCacheThread::ReadBatch(TAdoConnectParams AParams, std::vector<int32_t> AIDList)
{
  QMutexLocker lock(&FLock);
  FBatch = TBatch{std::move(AParams), std::move(AIDList)};
  FWake.wakeAll();
}

void TAlbumInformationCacheThread::Disconnect()
{
  QMutexLocker lock(&FLock);
  FDisconnect = true;
  FWake.wakeAll();
}

int TAlbumInformationCacheThread::ReadPictures(TAdoConnection &ACon, const std::vector<int32_t> &AIDs,
                                               const std::function<bool()> &AStopped,
                                               const std::function<void(int32_t, QByteArrayView)> &AEach)
{
  const auto stopped = [&AStopped] { return AStopped && AStopped(); };
  int statements = 0;
  for (const QString &ids : CommaBatches(AIDs, kIdsPerStatement)) {
    if (stopped())
      break;
    ++statements;
    ACon.ReadRows(QStringLiteral("SELECT Album_ID, AlbumPicture FROM tblAlbums WHERE Album_ID IN (%1)").arg(ids), {},
                  [&](const TAdoRow &ARow) {
                    if (stopped())
                      return false;
                    AEach(ARow.Int(0), ARow.Utf8(1));
                    return true;
                  });
  }
  return statements;
}

void TAlbumInformationCacheThread::run()
{
  // Opened here by its first statement: the connection belongs to this thread.
  std::unique_ptr<TAdoConnection> con;
  for (;;) {
    std::optional<TBatch> batch;
    bool disconnect = false;
    {
      QMutexLocker lock(&FLock);
      while (!FBatch && !FDisconnect && !FStop)
        FWake.wait(&FLock);
      if (FStop)
        break;
      std::swap(disconnect, FDisconnect);
      batch.swap(FBatch);
    }
    if (disconnect)
      con.reset();
    if (!batch)
      continue;
    QString failure;
    try {
      if (!con)
        con = std::make_unique<TAdoConnection>(std::move(batch->Params));
      ReadPictures(
          *con, batch->IDList, [this] { return isInterruptionRequested(); },
          [this](int32_t AAlbumID, QByteArrayView APicture) { FQueue.AddResult(AAlbumID, APicture.toByteArray()); });
    } catch (const std::exception &e) {
      failure = QString::fromUtf8(e.what());
      // The next batch connects anew.
      con.reset();
    }
    TAlbumPictureCacheQueue *queue = &FQueue;
    InvokeQueued(FReceiver, [queue, failure] { queue->Completion(failure); });
  }
}

} // namespace tavrin
