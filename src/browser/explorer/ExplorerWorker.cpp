/*
 * Runs posted jobs in order on one low-priority thread with its own database connection. Post
 * queues a job under a mutex and wakes the loop, which takes one job at a time and runs it with
 * the lock released. Destroying the worker discards the queued jobs, lets a running one finish and
 * waits for the thread to end.
 */
#include "browser/explorer/ExplorerWorker.h"

#include "database/DatabaseCommandHelper.h"
#include "foundation/Journal.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace tavrin {

class TExplorerWorker::TThread : public TWorkerThread
{
public:
  explicit TThread(std::function<TConnectionLease()> AOpen) : FOpen(std::move(AOpen)) {}

  void Post(std::function<void(TAdoConnection &)> AJob)
  {
    std::lock_guard lock(FLock);
    FJobs.push_back(std::move(AJob));
    FWake.notify_one();
  }

  void Stop()
  {
    {
      std::lock_guard lock(FLock);
      FStop = true;
      FJobs.clear();
      FWake.notify_one();
    }
    wait();
  }

protected:
  void run() override
  {
    // Local to run, so the connection is opened, used and released in the worker thread.
    TConnectionLease connection;
    for (;;) {
      std::function<void(TAdoConnection &)> job;
      {
        std::unique_lock lock(FLock);
        FWake.wait(lock, [this] { return FStop || !FJobs.empty(); });
        if (FStop)
          break;
        // Moved out under the lock and run after it is released, so posting does not wait for a
        // running query.
        job = std::move(FJobs.front());
        FJobs.pop_front();
      }
      try {
        // If opening throws, this job is lost and logged, and the next job tries to open the
        // connection again.
        if (!connection.Get())
          connection = FOpen();
        job(*connection);
      } catch (const std::exception &e) {
        // The job reports its own failures; this is one that escaped it.
        AddToLog(QStringLiteral("Music explorer worker: %1").arg(QString::fromUtf8(e.what())), elError);
      }
    }
  }

private:
  std::function<TConnectionLease()> FOpen;
  // The standard library's, whose waits ThreadSanitizer follows (a QMutex's unlock inside QWaitCondition::wait
  // happens in Qt's uninstrumented library).
  std::mutex FLock;
  std::condition_variable FWake;
  std::deque<std::function<void(TAdoConnection &)>> FJobs;
  // Read and written under FLock, like FJobs, so the wait cannot miss a stop.
  bool FStop = false;
};

TExplorerWorker::TExplorerWorker(std::function<TConnectionLease()> AOpen)
    : FThread(std::make_unique<TThread>(std::move(AOpen)))
{
  FThread->start(QThread::LowPriority);
}

TExplorerWorker::~TExplorerWorker()
{
  FThread->Stop();
}

void TExplorerWorker::Post(std::function<void(TAdoConnection &)> AJob)
{
  FThread->Post(std::move(AJob));
}

} // namespace tavrin
