#pragma once

// The iPod's play data brought into the library and into the files' tags, item by item in a worker of its own
// with a connection of its own, and the plays newer than the library knew collected for Last.fm. Progress goes
// to the owner's thread by queued calls; the collected plays come back, sorted by their time, in the
// completion. A pause takes effect before the next item; a cancel ends the run after the item in work.

#include "core/global/Z9DataTypes.h"
#include "database/PUIDCalculation.h"
#include "platform/ado/AdoTypes.h"

#include <QList>
#include <QString>

#include <functional>

namespace tavrin {

class TTavrinDataModule;
class TAudioScrobblerCache;

class TSyncIpodWithLastFMThread : public TPausableWorkerThread
{
public:
  // AProgress(index, item count - 1, file) and ADone(collected plays) run on the thread that makes the worker.
  TSyncIpodWithLastFMThread(TTavrinDataModule &ADataModule, TAdoConnectParams AParams, QList<TSyncIpodPCNTItem> AItems,
                            bool AUpdateLastFM, QString ADevSerial,
                            std::function<void(int, int, const QString &)> AProgress,
                            std::function<void(const QList<TLastFMIPodItem> &)> ADone, QObject *AParent = nullptr);
  ~TSyncIpodWithLastFMThread() override;
  // Items merged so far (for the owner after the end).
  int ItemsDone() const;

  // The plays of a finished run queued in the scrobble cache (those after day 2000, each at its local time),
  // the file saved once; the number queued.
  static int QueuePlays(TAudioScrobblerCache &ACache, const QList<TLastFMIPodItem> &APlays);

protected:
  void run() override;

private:
  void Finished();

  TTavrinDataModule &FDataModule;
  TAdoConnectParams FParams;
  QList<TSyncIpodPCNTItem> FSyncItemList;
  bool FUpdateLastFM;
  QString FDevSerial;
  std::function<void(int, int, const QString &)> FProgress;
  std::function<void(const QList<TLastFMIPodItem> &)> FDone;
  QList<TLastFMIPodItem> FLastFMLocalCache;
  int FItemsDone = 0;
};

} // namespace tavrin
