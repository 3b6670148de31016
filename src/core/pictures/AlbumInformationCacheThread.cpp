/*
 * Runs a loop that reads album pictures on a database connection owned by the worker thread.
 * ReadBatch and Disconnect leave their request in fields guarded by FLock and wake run, which
 * takes both out under the lock and reads without holding it. Each picture goes to the queue as
 * its row arrives, and a queued call to the queue's Completion ends the batch, failed or not.
 */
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
    std::lock_guard lock(FLock);
    FStop = true;
  }
  FWake.notify_all();
  // FStop ends only the wait for work; the interruption flag stops a read in progress at its next
  // row or statement.
  requestInterruption();
  wait();
}

void TAlbumInformationCacheThread::ReadBatch(TAdoConnectParams AParams, std::vector<int32_t> AIDList)
{
  {
    std::lock_guard lock(FLock);
    // One slot, not a list: a batch the worker has not yet taken would be replaced.
    FBatch = TBatch{std::move(AParams), std::move(AIDList)};
  }
  FWake.notify_all();
}

void TAlbumInformationCacheThread::Disconnect()
{
  {
    std::lock_guard lock(FLock);
    FDisconnect = true;
  }
  FWake.notify_all();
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
                    // False ends this statement's rows, and the test at the head of the loop then
                    // skips the remaining statements.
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
      std::unique_lock lock(FLock);
      FWake.wait(lock, [this] { return FBatch || FDisconnect || FStop; });
      if (FStop)
        break;
      std::swap(disconnect, FDisconnect);
      batch.swap(FBatch);
    }
    // Closed before the batch is looked at, so a batch pending together with a disconnect connects
    // with its own Params; on a connection still open they go unused.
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
    // Needed after a failure too: until Completion clears FWorking, the queue starts no further
    // batch.
    TAlbumPictureCacheQueue *queue = &FQueue;
    InvokeQueued(FReceiver, [queue, failure] { queue->Completion(failure); });
  }
}

} // namespace tavrin
