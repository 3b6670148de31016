#pragma once

// The load of the track cache: a worker that reads the rows of a list of detail ids into tracks, in statements of
// at most 6000 ids, and the thread that runs it and turns its row count into a percentage for the main thread.

#include "database/cache/TrackDictionary.h"

#include "foundation/WorkerThread.h"
#include "platform/ado/AdoRow.h"

#include <QHash>

#include <atomic>
#include <functional>
#include <vector>

namespace tavrin {

class TAdoConnection;
class TAdoRecordset;

// The 80 columns a track is read from; in subtrack mode the library and volume names are the constants 0, 0.
QString TrackSelectList(bool ASubtrackMode);

class TDataCacheThread : public TWorkerThread
{
  Q_OBJECT
public:
  static constexpr int kBatchSize = 6000;

  // ACon is created by the caller and opened, used and closed here only; AStop ends the load after the row being
  // read. In update mode only ids the cache holds are read, into new tracks kept in Updated().
  TDataCacheThread(TAdoConnection &ACon, std::vector<int32_t> AIDList, TTrackDictionary &ACache, bool ASubtrackMode,
                   int AParentKey, bool AUpdateMode, const std::atomic<bool> &AStop);

  // Called at the first row and every 128th, in the loading thread, with the rows read so far.
  std::function<void(int64_t ARows)> OnProcessItem;

  // The load itself, in the calling thread (run() calls it; the percentage thread calls it in its own thread,
  // so that no thread is started only to wait for this one).
  void Load();

  const std::vector<TTrackPtr> &Updated() const { return FUpdated; }
  // The statements run, for the tests of batching.
  int QueryCount() const { return FQueryCount; }
  QString Failure() const { return FFailure; }

  static QString GetIDListAsString(const std::vector<int32_t> &AList, int64_t AStart, int64_t AEnd);
  static bool CheckFileExists(const TKVXTrack &AData);
  static QString FormatTime(int64_t i, bool IncludeHour);
  // Fills ATrack from the current row of a result read with TrackSelectList.
  static void PopulateTrackFromDataset(const TAdoRecordset &ADataSet, TKVXTrack &ATrack, const TKVXTrack *AParent,
                                       int32_t ACurrentID, bool ASubtrackMode);
  // What the rows of one load share: the pool their texts go into (the cache's), the kind and display name of
  // each file extension and the text of each length, each worked out once, and each column's last text.
  struct TRowContext
  {
    struct TFormat
    {
      QByteArray Extension;
      TQWJAudioFileFileTypes Type = aftUnknown;
      uint32_t Name = 0;
    };
    explicit TRowContext(TKVXTrackTextsRef ATexts);
    const TFormat &FormatOf(QByteArrayView AFileName, TKVXTrackTexts::TWriter &AWriter);
    uint32_t LengthOf(int32_t ASeconds, TKVXTrackTexts::TWriter &AWriter);

    TKVXTrackTextsRef Texts;
    std::vector<TFormat> Formats;
    size_t LastFormat = 0;
    std::vector<uint32_t> Lengths;
    // The id of each text field in the row before: rows in id order often repeat their neighbour's folder,
    // artist and album, which then need no look-up.
    uint32_t Last[kKVXTrackTexts] = {};
    uint8_t BrowseMode;
    int32_t UpdatedRating;
    // Browse mode 0 leaves FileExists false, for the caller to look for the files itself.
    bool FilesLookedForLater = false;
    // The values of the row being read.
    std::vector<TAdoCell> Cells;
  };
  // The same straight from a statement's row; AContext is shared by the rows of one load.
  static void PopulateTrackFromRow(const TAdoRow &ARow, TKVXTrack &ATrack, const TKVXTrack *AParent,
                                   int32_t ACurrentID, bool ASubtrackMode, TRowContext &AContext);
  // Whether the file AFileName in the folder APath (stored texts) exists.
  static bool FileExists(QByteArrayView APath, QByteArrayView AFileName);
  // Tracks made in arrays, one heap block for many (up to a huge page's worth), each track's pointer sharing its
  // array's count: what a load makes its tracks in.
  class TTrackMaker
  {
  public:
    // AExpected: how many tracks are still to come, at most.
    TKVXTrack &Next(size_t AExpected);
    // The track Next gave, now counted.
    TTrackPtr Keep();

  private:
    std::shared_ptr<TKVXTrack[]> FChunk;
    size_t FUsed = 0, FCapacity = 0;
  };

protected:
  void run() override;

private:
  TAdoConnection &FCon;
  std::vector<int32_t> FIDList;
  TTrackDictionary &FCache;
  bool FSubtrackMode;
  int FParentKey;
  bool FUpdateMode;
  const std::atomic<bool> &FStop;
  std::vector<TTrackPtr> FUpdated;
  int FQueryCount = 0;
  QString FFailure;
};

// Runs the worker's load in its own thread and reports its progress as whole percentages, one call per change,
// queued to AReceiver's thread. Ends when the load ends.
class TDataCacheWaitThread : public TWorkerThread
{
  Q_OBJECT
public:
  TDataCacheWaitThread(TAdoConnection &ACon, std::vector<int32_t> AIDList, TTrackDictionary &ACache,
                       bool ASubtrackMode, int AParentKey, bool AUpdateMode);
  ~TDataCacheWaitThread() override;

  // Receives the percentage in the thread of AReceiver.
  void SetThreadMethod(QObject *AReceiver, std::function<void(int APercent)> AMethod);
  // Asks the worker to stop, once.
  void TerminateThread();
  double PercentComplete() const { return FPercentComplete.load(); }

  // After the end: the worker's results.
  const TDataCacheThread &Worker() const { return *FWorker; }

protected:
  void run() override;

private:
  void OnInternalThreadUpdate(int64_t ARows);

  std::unique_ptr<TDataCacheThread> FWorker;
  std::atomic<bool> FStop{false};
  std::atomic<bool> FForceTerminated{false};
  int64_t FIteratorMax = 0;
  int FOldPercent = 0;
  std::atomic<double> FPercentComplete{0};
  QObject *FReceiver = nullptr;
  std::function<void(int)> FThreadMethod;
};

} // namespace tavrin
