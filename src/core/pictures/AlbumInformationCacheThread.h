#pragma once

// The worker of the album picture queue: reads the pictures of each batch of albums it is handed over a
// connection of its own, gives them to the queue and has the queue's completion run in the main thread. The
// connection stays open while batches follow one another and is closed when the queue goes idle.

#include "foundation/WorkerThread.h"
#include "platform/ado/AdoTypes.h"

#include <QByteArrayView>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace tavrin {

class TAdoConnection;
class TAlbumPictureCacheQueue;

class TAlbumInformationCacheThread : public TWorkerThread
{
public:
  // Ids in one statement's IN list.
  static constexpr int kIdsPerStatement = 500;

  // AQueue receives the pictures, and its completion runs in AReceiver's thread after each batch.
  TAlbumInformationCacheThread(TAlbumPictureCacheQueue &AQueue, QObject *AReceiver);
  ~TAlbumInformationCacheThread() override;

  // Reads the batch (its own copy of the ids) on a connection made from AParams, or on the one still open.
  void ReadBatch(TAdoConnectParams AParams, std::vector<int32_t> AIDList);
  // Closes the connection before anything else it is handed.
  void Disconnect();

  // The album id and picture of each album of AIDs found (the picture empty when it has none), read on ACon,
  // at most kIdsPerStatement ids to a statement; AStopped, asked before each statement and row, ends it early.
  // The bytes are valid only inside the call. Answers the statements run.
  static int ReadPictures(TAdoConnection &ACon, const std::vector<int32_t> &AIDs, const std::function<bool()> &AStopped,
                          const std::function<void(int32_t, QByteArrayView)> &AEach);

protected:
  void run() override;

private:
  struct TBatch
  {
    TAdoConnectParams Params;
    std::vector<int32_t> IDList;
  };

  TAlbumPictureCacheQueue &FQueue;
  QObject *const FReceiver;
  // Standard ones: ThreadSanitizer sees a wait give the lock up (inside Qt's wait it cannot).
  std::mutex FLock;
  std::condition_variable FWake;
  std::optional<TBatch> FBatch;
  bool FDisconnect = false;
  bool FStop = false;
};

} // namespace tavrin
