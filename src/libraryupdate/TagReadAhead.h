#pragma once

// Files read ahead on several threads, each with a tag reader of its own, handed one by one to a consumer that
// takes them in list order. The add-files job reads its track rows this way; a device plan reads its files' tags.

#include "foundation/WorkerThread.h"
#include "tags/QWJAudioFile.h"

#include <QThread>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace tavrin {

// The readers a job starts unless told otherwise: one per core it may use, at most 8.
inline int DefaultTagReaderThreads()
{
  return std::clamp(QThread::idealThreadCount(), 1, 8);
}

// Lowers the calling thread's priority a step below the thread it works beside, so that where both meet on a
// core the other goes first.
inline void GiveWayOnSharedCores()
{
  const id_t self = id_t(gettid());
  errno = 0;
  if (const int nice = getpriority(PRIO_PROCESS, self); errno == 0)
    setpriority(PRIO_PROCESS, self, std::min(nice + 5, 19));
}

// Reads the records of files 0..ACount-1 on AThreads workers, at most AWindow ahead of the one taken last.
// The readers wait at AGate before each file (false ends the reading) and hand their records over through a
// guarded queue, not by signals, so the consumer needs no event loop. ARead must be safe to call on several
// threads at once; it is given the reader's own tag reader to load the file into.
template <typename TRecord> class TTagReadAhead
{
  using TReadyMap = std::map<int, TRecord>;

public:
  using TReadFunction = std::function<TRecord(int AIndex, TQWJAudioFile &AFile)>;
  // ABetween, when given, runs on a reader after each record it has handed over; ADiscard, when given, is
  // handed every record that was read but never taken.
  TTagReadAhead(int ACount, int AThreads, int AWindow, TReadFunction ARead, std::function<bool()> AGate = {},
                std::function<void()> ABetween = {}, std::function<void(TRecord &)> ADiscard = {})
      : FCount(ACount), FWindow(std::max(1, AWindow)), FBatch(std::max(1, FWindow / 8)), FRead(std::move(ARead)),
        FGate(std::move(AGate)),
        FBetween(std::move(ABetween)), FDiscard(std::move(ADiscard))
  {
    // Room for a node of every record the window lets the readers hold at once: no record needs a new one.
    FSpareNodes.reserve(size_t(FWindow) + size_t(std::max(1, AThreads)) + 1);
    FAhead.reserve(size_t(FBatch));
    for (int i = 0; i < std::clamp(AThreads, 1, std::max(1, ACount)); ++i) {
      FThreads.push_back(std::make_unique<TFunctionThread>([this] { ReaderLoop(); }));
      FThreads.back()->start();
    }
  }

  ~TTagReadAhead()
  {
    {
      std::lock_guard lock(FLock);
      FStop = true;
    }
    FReaders.notify_all();
    FConsumer.notify_all();
    for (const std::unique_ptr<TFunctionThread> &t : FThreads)
      t->wait();
    if (FDiscard) {
      for (auto &[index, record] : FReady)
        FDiscard(record);
      for (; FAheadAt < FAhead.size(); ++FAheadAt)
        FDiscard(FAhead[FAheadAt].second);
    }
  }

  TTagReadAhead(const TTagReadAhead &) = delete;
  TTagReadAhead &operator=(const TTagReadAhead &) = delete;

  // The record of file AIndex (taken in rising order); nothing when the gate ended the reading first. The
  // records read right after it come along at once, up to a batch of them, and are handed out from here: the
  // lock the readers share is taken once for a run of records, not once for each.
  std::optional<TRecord> Take(int AIndex)
  {
    for (; FAheadAt < FAhead.size(); ++FAheadAt) {
      auto &[index, record] = FAhead[FAheadAt];
      if (index == AIndex) {
        ++FAheadAt;
        return std::move(record);
      }
      if (index > AIndex)
        break;
      if (FDiscard)
        FDiscard(record);
    }
    FAhead.clear();
    FAheadAt = 0;
    std::unique_lock lock(FLock);
    FWanted = AIndex;
    WakeReaders();
    FConsumer.wait(lock, [&] { return FReady.count(AIndex) > 0 || FStop; });
    const auto it = FReady.find(AIndex);
    if (it == FReady.end())
      return std::nullopt;
    TRecord record = TakeNode(it);
    for (int next = AIndex + 1; next < AIndex + FBatch; ++next) {
      const auto following = FReady.find(next);
      if (following == FReady.end())
        break;
      FAhead.emplace_back(next, TakeNode(following));
    }
    // The window still counts from the record handed out: those taken along lie within it.
    FTaken = AIndex + 1 + int(FAhead.size());
    FWanted = AIndex + 1;
    WakeReaders();
    return record;
  }

  // Whether the record of file AIndex is read, so that Take(AIndex) would not wait.
  bool Ready(int AIndex)
  {
    if (FAheadAt < FAhead.size())
      return FAhead[FAheadAt].first <= AIndex;
    std::lock_guard lock(FLock);
    return FReady.count(AIndex) > 0 || FStop;
  }

  // Every record from the next one not taken to the last, in order, once all are read (fewer when the gate
  // ended the reading: those read up to the first one missing). The readers then run on without a window.
  std::vector<TRecord> TakeAll()
  {
    std::unique_lock lock(FLock);
    FWanted = FCount;
    FAll = true;
    FReaders.notify_all();
    FConsumer.wait(lock, [&] { return FDone == FCount || FStop; });
    std::vector<TRecord> records;
    records.reserve(FAhead.size() - FAheadAt + FReady.size());
    for (; FAheadAt < FAhead.size(); ++FAheadAt)
      records.push_back(std::move(FAhead[FAheadAt].second));
    int taken = 0;
    for (auto it = FReady.begin(); it != FReady.end() && it->first == FTaken + taken; ++taken) {
      records.push_back(std::move(it->second));
      it = FReady.erase(it);
    }
    FTaken += taken;
    return records;
  }

  // Records the consumer is done with, destroyed on a reader: their memory comes from the readers' own allocator
  // arenas, and freeing it on the consumer's thread kept the consumer waiting on the readers' arena locks.
  void Release(std::vector<TRecord> &&ARecords)
  {
    std::lock_guard lock(FLock);
    if (FSpent.empty())
      FSpent = std::move(ARecords);
    else
      std::move(ARecords.begin(), ARecords.end(), std::back_inserter(FSpent));
    ARecords.clear();
  }

private:
  // The record of a node of FReady, taken out; the node is kept for a record to come. Called with the lock held.
  TRecord TakeNode(typename TReadyMap::iterator AIt)
  {
    typename TReadyMap::node_type node = FReady.extract(AIt);
    TRecord record = std::move(node.mapped());
    if (FSpareNodes.size() < FSpareNodes.capacity())
      FSpareNodes.push_back(std::move(node));
    return record;
  }

  // Readers waiting on a full window are woken once it has room for a batch of files (an eighth of it), not for
  // each record taken: a wake per record woke every reader, and they took the consumer's core from it. Called
  // with the lock held.
  void WakeReaders()
  {
    if (FReadersWaiting > 0 && FNext + FBatch <= FWanted + FWindow)
      FReaders.notify_all();
  }

  void ReaderLoop()
  {
    // The readers run ahead of a consumer that is the slower side: where they meet on a core, it goes first.
    GiveWayOnSharedCores();
    TQWJAudioFile file;
    for (;;) {
      int index;
      {
        std::unique_lock lock(FLock);
        const auto mayRead = [this] { return FStop || FNext >= FCount || FNext < FWanted + FWindow; };
        if (!mayRead()) {
          ++FReadersWaiting;
          FReaders.wait(lock, mayRead);
          --FReadersWaiting;
        }
        if (FStop || FNext >= FCount)
          return;
        index = FNext++;
      }
      if (FGate && !FGate()) {
        {
          std::lock_guard lock(FLock);
          FStop = true;
        }
        FReaders.notify_all();
        FConsumer.notify_all();
        return;
      }
      TRecord record = FRead(index, file);
      bool wanted;
      std::vector<TRecord> spent;
      {
        std::lock_guard lock(FLock);
        spent.swap(FSpent);
        if (FSpareNodes.empty()) {
          FReady.emplace(index, std::move(record));
        } else {
          typename TReadyMap::node_type node = std::move(FSpareNodes.back());
          FSpareNodes.pop_back();
          node.key() = index;
          node.mapped() = std::move(record);
          FReady.insert(std::move(node));
        }
        ++FDone;
        // Only the record the consumer waits for wakes it: a wake per record costs more than reading a small one.
        wanted = FAll ? FDone == FCount : index == FWanted;
      }
      if (wanted)
        FConsumer.notify_one();
      if (FBetween)
        FBetween();
    }
  }

  const int FCount;
  const int FWindow;
  const int FBatch;
  TReadFunction FRead;
  std::function<bool()> FGate;
  std::function<void()> FBetween;
  std::function<void(TRecord &)> FDiscard;
  std::mutex FLock;
  std::condition_variable FReaders;   // a reader may read on, or the reading ends
  std::condition_variable FConsumer;  // the record waited for is there, or the reading ends
  int FNext = 0;
  int FWanted = 0;
  int FTaken = 0;
  int FDone = 0;
  int FReadersWaiting = 0;
  bool FAll = false;
  bool FStop = false;
  TReadyMap FReady;
  // The nodes of records taken, for the records read next. A node freed on the consumer's thread waited, under
  // the lock every reader needs, on the allocator lock of the reader that made it: a reader put off the core
  // while holding that lock (they give way to the consumer) held the consumer up for a scheduler tick.
  std::vector<typename TReadyMap::node_type> FSpareNodes;
  // Records taken with the one asked for, the consumer's alone: FAhead[FAheadAt] on are still to be handed out.
  std::vector<std::pair<int, TRecord>> FAhead;
  size_t FAheadAt = 0;
  std::vector<TRecord> FSpent;
  std::vector<std::unique_ptr<TFunctionThread>> FThreads;
};

} // namespace tavrin
