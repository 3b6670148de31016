#pragma once

// The play history writer: records one play (a tblHistory row, the track's last-played time and play counter) in
// a worker on a connection of its own, and hands the result to the main thread.

#include "platform/ado/AdoTypes.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

namespace tavrin {

class TAdoConnection;
class TFunctionThread;

class TAddToHistoryThread : public QObject
{
  Q_OBJECT

public:
  // ASubtrackID -1: the whole file was played; otherwise the detail id of the played subtrack.
  static TAddToHistoryThread *CreateThread(int ADetailID, const TAdoConnectParams &AConnection, int ASubtrackID);
  ~TAddToHistoryThread() override;

  // Runs in the main thread once the worker has ended; the object frees itself after it.
  std::function<void(TAddToHistoryThread &)> OnTerminate;
  // Starts the worker.
  void Start();

  int DetailID() const { return FDetailID; }
  int PlayCounter() const { return FPlayCounter; }
  QDateTime LastPlayed() const { return FLastPlayed; }
  // True when the history row and the counter were written.
  bool Result() const { return FResult; }

  // The writing itself, on the caller's connection: the history row(s) and the counters in one transaction, the
  // counter raised by the database so that writers at once lose no play. False, with a journal line, when it
  // failed (nothing written) or the track has no row (only its history row written).
  static bool Record(TAdoConnection &ACon, int ADetailID, int ASubtrackID, const QDateTime &ANow, int &APlayCounter);

private:
  TAddToHistoryThread(int ADetailID, const TAdoConnectParams &AConnection, int ASubtrackID);
  void Run();

  int FSubtrackID;
  int FDetailID;
  TAdoConnectParams FConnection;
  int FPlayCounter = 0;
  QDateTime FLastPlayed;
  bool FResult = false;
  std::unique_ptr<TFunctionThread> FThread;
};

} // namespace tavrin
