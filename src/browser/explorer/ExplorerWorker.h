#pragma once

// The music explorer's worker: one thread with a database connection of its own that runs the queries building
// a node's children, one after the other, and hands each result back to the main thread by a queued call.

#include "foundation/WorkerThread.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace tavrin {

class TAdoConnection;
class TConnectionLease;

class TExplorerWorker
{
public:
  // AOpen opens the worker's connection (in the worker, at its first job).
  explicit TExplorerWorker(std::function<TConnectionLease()> AOpen);
  ~TExplorerWorker();
  TExplorerWorker(const TExplorerWorker &) = delete;
  TExplorerWorker &operator=(const TExplorerWorker &) = delete;

  // Runs AJob in the worker on its connection; AJob hands its result on with InvokeQueued. A job posted after
  // the worker was told to stop does not run.
  void Post(std::function<void(TAdoConnection &)> AJob);

private:
  class TThread;
  std::unique_ptr<TThread> FThread;
};

} // namespace tavrin
