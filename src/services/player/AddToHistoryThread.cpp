#include "services/player/AddToHistoryThread.h"

#include "base/Exception.h"
#include "foundation/Journal.h"
#include "foundation/WorkerThread.h"
#include "platform/ado/AdoConnection.h"

#include <QRandomGenerator>

#include <chrono>
#include <thread>

namespace tavrin {

TAddToHistoryThread::TAddToHistoryThread(int ADetailID, const TAdoConnectParams &AConnection, int ASubtrackID)
    : FSubtrackID(ASubtrackID), FDetailID(ADetailID), FConnection(AConnection)
{
}

TAddToHistoryThread::~TAddToHistoryThread() = default;

TAddToHistoryThread *TAddToHistoryThread::CreateThread(int ADetailID, const TAdoConnectParams &AConnection,
                                                       int ASubtrackID)
{
  return new TAddToHistoryThread(ADetailID, AConnection, ASubtrackID);
}

void TAddToHistoryThread::Start()
{
  FThread = std::make_unique<TFunctionThread>([this] { Run(); });
  // The end reaches this object's (the main) thread queued; the worker has finished by then.
  connect(FThread.get(), &QThread::finished, this, [this] {
    FThread->wait();
    if (OnTerminate)
      OnTerminate(*this);
    deleteLater();
  });
  FThread->start();
}

void TAddToHistoryThread::Run()
{
  const QDateTime now = QDateTime::currentDateTime();
  // Whole seconds: the form every engine stores and compares alike.
  FLastPlayed = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
  try {
    TAdoConnection con(FConnection);
    con.Open();
    FResult = Record(con, FDetailID, FSubtrackID, FLastPlayed, FPlayCounter);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Error applying play counter. %1, Class: %2").arg(e.Message(), e.ClassName()), elError);
    FResult = false;
  }
}

namespace {

// Raises the counter of one track and sets its last play; false when the track has no row.
bool RaisePlayCounter(TAdoConnection &ACon, int ADetailID, const QDateTime &ANow, bool ACount)
{
  const QString sql =
      ACount ? QStringLiteral(
                   "UPDATE tblDetail SET LastPlayed = ?, PlayCounter = COALESCE(PlayCounter, 0) + 1 WHERE detail_id = ?")
             : QStringLiteral("UPDATE tblDetail SET LastPlayed = ? WHERE detail_id = ?");
  return ACon.Execute(sql, {ANow, ADetailID}) > 0;
}

} // namespace

bool TAddToHistoryThread::Record(TAdoConnection &ACon, int ADetailID, int ASubtrackID, const QDateTime &ANow,
                                 int &APlayCounter)
{
  const QString history = QStringLiteral("INSERT INTO tblHistory (detail_id, PlayedDate) VALUES (?, ?)");
  for (int attempt = 1;; ++attempt) {
    try {
      // The counter rows first: the update takes their locks before the history rows (whose key points at them)
      // are written, so two writers of one track queue behind each other instead of meeting in a deadlock.
      TAdoTransaction transaction(ACon);
      bool found;
      int counted;
      if (ASubtrackID == -1) {
        found = RaisePlayCounter(ACon, ADetailID, ANow, true);
        counted = ADetailID;
      } else {
        found = RaisePlayCounter(ACon, ASubtrackID, ANow, true);
        // The file's own counter stays; it gets the time, and a history row at its first play only.
        found = RaisePlayCounter(ACon, ADetailID, ANow, false) && found;
        counted = ASubtrackID;
      }
      if (!found) {
        // A track gone from the library since it was queued: no track row is made, and the history (whose rows
        // must name a track) gets none either.
        AddToLog(QStringLiteral("Error applying play counter. The track %1 is not in the library").arg(counted),
                 elError);
        return false;
      }
      if (ASubtrackID == -1) {
        ACon.Execute(history, {ADetailID, ANow});
      } else {
        ACon.Execute(history, {ASubtrackID, ANow});
        if (ACon.Query(QStringLiteral("SELECT detail_id FROM tblHistory WHERE detail_id = ?"), {ADetailID})->Eof())
          ACon.Execute(history, {ADetailID, ANow});
      }
      const QVariant counter =
          ACon.Scalar(QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE detail_id = ?"), {counted});
      transaction.Commit();
      APlayCounter = counter.toInt();
      return true;
    } catch (const Exception &e) {
      // A server that broke a deadlock by ending this transaction asks for it to be run again.
      if (attempt == 8 || !e.Message().contains(QLatin1String("try restarting transaction"), Qt::CaseInsensitive)) {
        AddToLog(QStringLiteral("Error applying play counter. %1, Class: %2").arg(e.Message(), e.ClassName()),
                 elError);
        return false;
      }
      std::this_thread::sleep_for(
          std::chrono::milliseconds(5 * attempt + QRandomGenerator::global()->bounded(5 * attempt)));
    }
  }
}

} // namespace tavrin
