#pragma once

// A device copy job over a copy thread: the thread's progress relayed to the job's own thread, the latest report on
// one queued call at a time (so a busy window never holds the copy up), and its results taken once it has ended,
// before the shell's end handler runs. A job says how its progress shows and which results it takes.

#include "core/global/DeviceCopyJob.h"
#include "services/devices/encode/EncodeThread.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

namespace tavrin {

// A copy thread's progress as the shell shows it.
inline TDeviceCopyProgress DeviceCopyProgress(TDeviceCopyOperation AOperation, int AItem, int AItems, int APercent,
                                              const QString &AFile)
{
  return TDeviceCopyProgress{AOperation, AItem, AItems, APercent, AFile};
}

template <typename TWorker> class TRelayedCopyJob : public QObject, public IDeviceCopyJob
{
public:
  // Stops a copy still running and waits for it.
  ~TRelayedCopyJob() override { StopWorker(); }

  void SetThreadMethod(std::function<void()> AMethod) override { FThreadMethod = std::move(AMethod); }
  void SetOnDone(std::function<void()> AHandler) override { FOnDone = std::move(AHandler); }
  void Start() override
  {
    FStarted = true;
    BeforeStart();
    FWorker->start();
  }
  void Pause() override { FWorker->Pause(); }
  void Resume() override { FWorker->Unpause(); }
  void Cancel() override { FWorker->Cancel(); }
  bool Cancelled() const override { return FWorker->Cancelled(); }
  bool Running() const override { return FStarted && !FFinished; }
  TDeviceCopyProgress Progress() const override { return FShown; }
  QList<TMTPInfoItem> InfoList() const override { return FInfoList; }
  TSyncSummary Summary() const override { return FSummary; }

  TWorker &Worker() { return *FWorker; }

protected:
  TRelayedCopyJob(std::unique_ptr<TWorker> AWorker, QObject *AParent) : QObject(AParent), FWorker(std::move(AWorker))
  {
    // Called in the worker.
    FWorker->SetThreadMethod([this] {
      FRelay.Post(this, [this] {
        if (FFinished)
          return;
        FShown = ShownProgress();
        if (FThreadMethod)
          FThreadMethod();
      });
    });
    QObject::connect(
        FWorker.get(), &QThread::finished, this, [this] { Finish(); }, Qt::QueuedConnection);
  }

  void StopWorker()
  {
    FWorker->Cancel();
    FWorker->Unpause();
    FWorker->wait();
  }
  // The worker's latest progress as the shell shows it.
  virtual TDeviceCopyProgress ShownProgress() const = 0;
  virtual void BeforeStart() {}
  // Fills FInfoList and FSummary once the worker has ended, in the job's thread.
  virtual void TakeResults() = 0;

  std::unique_ptr<TWorker> FWorker;
  QList<TMTPInfoItem> FInfoList;
  TSyncSummary FSummary;

private:
  void Finish()
  {
    FWorker->wait();
    FFinished = true;
    FShown = ShownProgress();
    TakeResults();
    if (FOnDone)
      FOnDone();
  }

  std::function<void()> FThreadMethod, FOnDone;
  TCoalescedRelay FRelay;
  TDeviceCopyProgress FShown;
  bool FStarted = false, FFinished = false;
};

} // namespace tavrin
