#include "browser/explorer/ExplorerWorker.h"

#include "database/DatabaseCommandHelper.h"
#include "foundation/Journal.h"

#include <QMutex>
#include <QWaitCondition>

#include <deque>

namespace tavrin {

class TExplorerWorker::TThread : public TWorkerThread
{
public:
  explicit TThread(std::function<TConnectionLease()> AOpen) : FOpen(std::move(AOpen)) {}

  void Post(std::function<void(TAdoConnection &)> AJob)
  {
    QMutexLocker lock(&FLock);
    FJobs.push_back(std::move(AJob));
    FWake.wakeOne();
  }

  void Stop()
  {
    {
      QMutexLocker lock(&FLock);
      FStop = true;
      FJobs.clear();
      FWake.wakeOne();
    }
    wait();
  }

protected:
  void run() override
  {
    TConnectionLease connection;
    for (;;) {
      std::function<void(TAdoConnection &)> job;
      {
        QMutexLocker lock(&FLock);
        while (!FStop && FJobs.empty())
          FWake.wait(&FLock);
        if (FStop)
          break;
        job = std::move(FJobs.front());
        FJobs.pop_front();
      }
      try {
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
  QMutex FLock;
  QWaitCondition FWake;
  std::deque<std::function<void(TAdoConnection &)>> FJobs;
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
