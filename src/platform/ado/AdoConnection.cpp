/*
 * Runs SQL through one engine driver and delivers the rows as record sets, callbacks or single
 * values. Statements and transaction calls reach the engine through Driver(), which opens the
 * connection on first use and checks the calling thread. Write scopes nest by way of the
 * connection's transaction flag and savepoint count, so they have to end innermost first. A set
 * shared by the whole process, guarded by a mutex, holds the server ids of open sessions.
 */
#include "platform/ado/AdoConnection.h"

#include "platform/ado/AdoDriver.h"

#include <QMutex>
#include <QThread>


namespace tavrin {

namespace {
QMutex gProcessIdsLock;
QSet<qint64> gProcessIds;
} // namespace

void AdoNoField(int AIndex)
{
  throw EAdoError(QStringLiteral("There is no field %1").arg(AIndex));
}

TAdoConnection::TAdoConnection() = default;

TAdoConnection::TAdoConnection(TAdoConnectParams params) : FParams(std::move(params)) {}

TAdoConnection::~TAdoConnection()
{
  try {
    Close();
  } catch (...) {
    // a destructor must not throw; the driver frees the handle whatever Close says
  }
}

void TAdoConnection::SetParams(TAdoConnectParams params)
{
  Close();
  FParams = std::move(params);
}

void TAdoConnection::Open()
{
  Close();
  std::unique_ptr<TAdoDriver> driver;
  switch (FParams.Engine) {
  case TAdoEngine::Sqlite:
    driver = MakeSqliteDriver();
    break;
  case TAdoEngine::MySql:
    driver = MakeMariaDbDriver();
    break;
  case TAdoEngine::Odbc:
    driver = MakeOdbcDriver();
    break;
  }
  // The driver stays local until it has opened: if this throws, FDriver is still null and the next
  // statement tries again.
  driver->Open(FParams);
  FServerProcessId = driver->ServerProcessId();
  FDriver = std::move(driver);
  FOwner = QThread::currentThread();
  if (FServerProcessId > 0) {
    QMutexLocker lock(&gProcessIdsLock);
    gProcessIds.insert(FServerProcessId);
  }
}

void TAdoConnection::Close()
{
  if (!FDriver)
    return;
  if (FServerProcessId > 0) {
    QMutexLocker lock(&gProcessIdsLock);
    gProcessIds.remove(FServerProcessId);
  }
  FDriver->Close();
  FDriver.reset();
  FInTransaction = false;
  FServerProcessId = -1;
  FOwner = nullptr;
}

TAdoDriver &TAdoConnection::Driver()
{
  // Opening makes the calling thread the owner, so a connection that was closed may go on in
  // another thread.
  if (!FDriver)
    Open();
  else if (FOwner != QThread::currentThread())
    throw EAdoError(QStringLiteral("A database connection is used by a thread that does not own it"));
  return *FDriver;
}

qint64 TAdoConnection::Execute(const QString &sql, const QVariantList &values)
{
  return Driver().Run(sql, values, false).RowsAffected;
}

std::unique_ptr<TAdoRecordset> TAdoConnection::Query(const QString &sql, const QVariantList &values)
{
  // The rows are packed as the engine hands them over; each value is converted when it is read.
  struct TSink final : TAdoRowSink
  {
    QStringList Names;
    TAdoRowStore Rows;
    void Columns(const TAdoRow &AColumns) override
    {
      Names.clear();
      Rows = TAdoRowStore();
      for (int c = 0; c < AColumns.ColumnCount(); ++c)
        Names << AColumns.ColumnName(c);
    }
    bool Row(const TAdoRow &ARow) override
    {
      Rows.Add(ARow);
      return true;
    }
    bool OnlyKeepsRows() const override { return true; }
  } sink;
  Driver().Read(sql, values, sink);
  return std::make_unique<TAdoRecordset>(std::move(sink.Names), std::move(sink.Rows));
}

void TAdoConnection::ReadRows(const QString &sql, const QVariantList &values, TAdoRowSink &ASink)
{
  Driver().Read(sql, values, ASink);
}

void TAdoConnection::ReadRows(const QString &sql, const QVariantList &values,
                              const std::function<bool(const TAdoRow &)> &AEach)
{
  struct TSink final : TAdoRowSink
  {
    const std::function<bool(const TAdoRow &)> &Each;
    explicit TSink(const std::function<bool(const TAdoRow &)> &AEach) : Each(AEach) {}
    bool Row(const TAdoRow &ARow) override { return Each(ARow); }
  } sink(AEach);
  ReadRows(sql, values, sink);
}

qint64 TAdoDriver::Read(const QString &sql, const QVariantList &values, TAdoRowSink &ASink)
{
  // The whole result is in memory before the sink sees its first row; a false from Row ends the
  // handing over, not the query. Columns is called even when there are no rows.
  const TAdoRawResult result = Run(sql, values, true);
  const QVariantList none;
  ASink.Columns(TAdoVariantRow(result.Names, none));
  for (const QVariantList &row : result.Rows)
    if (!ASink.Row(TAdoVariantRow(result.Names, row)))
      break;
  return result.RowsAffected;
}

QVariant TAdoConnection::Scalar(const QString &sql, const QVariantList &values)
{
  // The complete result is fetched for one value, so the query should be narrow.
  const TAdoRawResult r = Driver().Run(sql, values, true);
  if (r.Rows.empty() || r.Rows.front().isEmpty())
    return QVariant();
  return r.Rows.front().front();
}

void TAdoConnection::BeginTrans()
{
  if (FInTransaction)
    throw EAdoError(QStringLiteral("A transaction is already open on this connection"));
  Driver().Begin();
  FInTransaction = true;
  // Close leaves this count alone; resetting it here makes the first nested scope of each
  // transaction tavrin_sp1.
  FSavepoints = 0;
}

void TAdoConnection::CommitTrans()
{
  if (!FInTransaction)
    throw EAdoError(QStringLiteral("No transaction is open on this connection"));
  // Cleared before the driver commits, so that after a failed COMMIT the flag is false and the
  // write scope's destructor sends a plain ROLLBACK instead of calling RollbackTrans, which would
  // throw.
  FInTransaction = false;
  Driver().Commit();
}

void TAdoConnection::RollbackTrans()
{
  if (!FInTransaction)
    throw EAdoError(QStringLiteral("No transaction is open on this connection"));
  FInTransaction = false;
  Driver().Rollback();
}

qint64 TAdoConnection::LastInsertId()
{
  return Driver().LastInsertId();
}

TAdoWriteScope::TAdoWriteScope(TAdoConnection &connection) : FConnection(connection)
{
  if (!FConnection.InTransaction()) {
    FConnection.BeginTrans();
    return;
  }
  // Nested scopes on one connection get names of their own, by depth: the same few texts come again and again,
  // and the connection's prepared statements keep them rather than each new name pushing out one in use.
  FSavepoint = QStringLiteral("tavrin_sp%1").arg(FConnection.FSavepoints + 1);
  // Counted only once the savepoint exists: if this throws, no destructor runs to lower the count.
  // With two open, the new one is tavrin_sp3 and the count becomes 3.
  FConnection.Execute(QStringLiteral("SAVEPOINT ") + FSavepoint);
  ++FConnection.FSavepoints;
}

TAdoWriteScope::~TAdoWriteScope()
{
  if (FDone)
    return;
  try {
    if (FSavepoint.isEmpty()) {
      if (FConnection.InTransaction())
        FConnection.RollbackTrans();
      else
        FConnection.Execute(QStringLiteral("ROLLBACK"));  // a COMMIT that failed leaves the transaction open
    } else {
      // Rolling back to a savepoint undoes the work but keeps the savepoint itself; the release
      // then removes it from the transaction.
      FConnection.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + FSavepoint);
      FConnection.Execute(QStringLiteral("RELEASE SAVEPOINT ") + FSavepoint);
    }
  } catch (...) {
    // a destructor must not throw: it runs while the failure that left the scope unwinds
  }
  // Outside the try, so the count falls even when the statements above fail. A Commit whose
  // release threw has not lowered it yet.
  if (!FSavepoint.isEmpty())
    --FConnection.FSavepoints;
}

void TAdoWriteScope::Commit()
{
  if (FSavepoint.isEmpty())
    FConnection.CommitTrans();
  else {
    // Releasing keeps the changes as part of the enclosing transaction, whose rollback would still
    // undo them.
    FConnection.Execute(QStringLiteral("RELEASE SAVEPOINT ") + FSavepoint);
    --FConnection.FSavepoints;
  }
  // Set last, so a commit that throws leaves the destructor to roll back.
  FDone = true;
}

QSet<qint64> TAdoConnection::OwnServerProcessIds()
{
  QMutexLocker lock(&gProcessIdsLock);
  return gProcessIds;
}

} // namespace tavrin
