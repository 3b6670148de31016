/*
 * Reads each disc on a worker thread of its own, tagged with a generation number. The worker
 * queues its result to this object, where Answer passes it on only if no newer Read has begun.
 */
#include "services/discs/disc/DiscReader.h"

#include "foundation/WorkerThread.h"

#include <algorithm>

namespace tavrin {

TDiscReader::TDiscReader(TAnswer AAnswer, QObject *AParent) : QObject(AParent), FAnswer(std::move(AAnswer)) {}

TDiscReader::~TDiscReader()
{
  // The workers capture this and queue calls to it, so none may still run when the object goes
  // away.
  for (const std::unique_ptr<TFunctionThread> &worker : FWorkers)
    worker->wait();
}

void TDiscReader::Read(const QString &ADevice)
{
  const int generation = ++FGeneration;
  auto worker = std::make_unique<TFunctionThread>([this, generation, ADevice] {
    TDiscReading reading;
    reading.Device = ADevice;
    reading.Toc = audiocd::ReadToc(ADevice, reading.Why);
    if (reading.Toc)
      reading.FreedbId = audiocd::FreedbId(*reading.Toc);
    InvokeQueued(this, [this, generation, reading] { Answer(generation, reading); });
  });
  worker->start();
  FWorkers.push_back(std::move(worker));
}

bool TDiscReader::IsReading() const
{
  return std::any_of(FWorkers.begin(), FWorkers.end(),
                     [](const std::unique_ptr<TFunctionThread> &AWorker) { return !AWorker->isFinished(); });
}

void TDiscReader::Answer(int AGeneration, const TDiscReading &AReading)
{
  // The workers that have handed their answer over end now; the finished ones are let go.
  std::erase_if(FWorkers, [](const std::unique_ptr<TFunctionThread> &AWorker) {
    // A worker that has queued its answer but not yet ended stays in the list, for a later Answer
    // or the destructor to collect.
    return AWorker->isFinished() && AWorker->wait();
  });
  if (AGeneration == FGeneration && FAnswer)
    FAnswer(AReading);
}

} // namespace tavrin
