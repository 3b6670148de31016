#pragma once

// Fills the track cache with every track row, then the album information cache with every album row and the
// album picture cache with its picture, while the program is idle, over a connection of its own. It only adds
// what a cache lacks, each test and insertion under that cache's lock, gives way to the album picture queue
// while that loads, and stops at a request or when the session closes.

#include "foundation/IntegerList.h"
#include "database/cache/TrackDictionary.h"

#include "foundation/WorkerThread.h"

#include <memory>
#include <utility>
#include <vector>

namespace tavrin {

class TAdoConnection;
class TAlbumInformationCache;
class TAlbumPictureCacheManager;
class TAlbumPictureCacheQueue;

class TBackgroundCacheThread : public TWorkerThread
{
  Q_OBJECT
public:
  static constexpr int kTrackBatch = 3000;
  static constexpr int kAlbumBatch = 500;

  // Made (not started) in the owner's thread; the connection is opened by the thread itself.
  static std::unique_ptr<TBackgroundCacheThread> CreateThread();
  TBackgroundCacheThread(TTrackDictionary &ATracks, TAlbumInformationCache &AAlbums,
                         TAlbumPictureCacheManager &APictures, const TAlbumPictureCacheQueue &APictureQueue);
  ~TBackgroundCacheThread() override;

  // Starts over with the track phase at the next run.
  void ClearCache();
  // Frees the lists and the connection; the owner calls it after the end.
  void FreeAllocatedData();

  bool DetailItemsCached() const { return FDetailItemsCached; }
  // The index ranges of the track batches read, first and last index both included (for the tests).
  const std::vector<std::pair<int, int>> &TrackBatches() const { return FTrackBatches; }
  QString Failure() const { return FFailure; }

protected:
  void run() override;

private:
  bool Stopped() const;
  bool TrackStep();
  bool AlbumStep();

  TTrackDictionary &FTracks;
  TAlbumInformationCache &FAlbums;
  TAlbumPictureCacheManager &FPictures;
  const TAlbumPictureCacheQueue &FPictureQueue;
  std::unique_ptr<TAdoConnection> FCon;
  TIntegerList FIDList;
  int FIterator = 0;
  bool FDetailItemsCached = false;
  std::vector<std::pair<int, int>> FTrackBatches;
  QString FFailure;
};

} // namespace tavrin
