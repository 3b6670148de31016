#pragma once

#include "platform/ado/AdoRecordset.h"
#include "platform/ado/AdoRow.h"
#include "platform/ado/AdoTypes.h"

#include <QSet>

#include <functional>
#include <memory>

class QThread;

namespace tavrin {

class TAdoDriver;

// One connection to a database. It opens with its first statement when it is not open yet. A connection
// belongs to the thread that opened it; another thread that uses it gets an EAdoError.
class TAdoConnection
{
public:
  TAdoConnection();
  explicit TAdoConnection(TAdoConnectParams params);
  ~TAdoConnection();
  TAdoConnection(const TAdoConnection &) = delete;
  TAdoConnection &operator=(const TAdoConnection &) = delete;

  const TAdoConnectParams &Params() const { return FParams; }
  void SetParams(TAdoConnectParams params);  // closes an open connection first
  TAdoEngine Engine() const { return FParams.Engine; }

  void Open();
  void Close();
  bool Connected() const { return FDriver != nullptr; }

  // Runs a statement with "?" placeholders for `values`; answers the rows affected. Without values the text
  // may hold several statements.
  qint64 Execute(const QString &sql, const QVariantList &values = {});
  // Runs a query and hands its rows to a client-side record set.
  std::unique_ptr<TAdoRecordset> Query(const QString &sql, const QVariantList &values = {});
  // Runs a query and hands its rows one at a time, as the engine steps through them, to ASink (or AEach, which
  // answers false to stop); nothing is held. The read for callers that fill records of their own.
  void ReadRows(const QString &sql, const QVariantList &values, TAdoRowSink &ASink);
  void ReadRows(const QString &sql, const QVariantList &values, const std::function<bool(const TAdoRow &)> &AEach);
  // The first field of the first row; an invalid QVariant when there is no row.
  QVariant Scalar(const QString &sql, const QVariantList &values = {});

  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const { return FInTransaction; }

  // The key of the last row inserted on this connection.
  qint64 LastInsertId();
  // The server's id of this session (MySQL); -1 elsewhere.
  qint64 ServerProcessId() const { return FServerProcessId; }

  // The MySQL sessions that this process has open now.
  static QSet<qint64> OwnServerProcessIds();

private:
  TAdoDriver &Driver();

  TAdoConnectParams FParams;
  std::unique_ptr<TAdoDriver> FDriver;
  QThread *FOwner = nullptr;
  bool FInTransaction = false;
  // The write scopes' savepoints open in the transaction, innermost last.
  int FSavepoints = 0;
  qint64 FServerProcessId = -1;
  friend class TAdoWriteScope;
};

// Commits on Commit(), rolls back when it goes out of scope without one (an exception on the way).
class TAdoTransaction
{
public:
  explicit TAdoTransaction(TAdoConnection &connection) : FConnection(connection) { FConnection.BeginTrans(); }
  ~TAdoTransaction()
  {
    if (!FDone) {
      try {
        FConnection.RollbackTrans();
      } catch (...) {
        // a destructor must not throw; a connection that failed has no transaction left
      }
    }
  }
  void Commit()
  {
    FConnection.CommitTrans();
    FDone = true;
  }

private:
  TAdoConnection &FConnection;
  bool FDone = false;
};

// Statements that stand or fall together: a transaction of their own, or, when the connection is already inside
// one (a caller's chunk), a savepoint in it, so that a failure undoes only these statements and leaves the
// caller's transaction open. Rolls back unless committed.
class TAdoWriteScope
{
public:
  explicit TAdoWriteScope(TAdoConnection &connection);
  ~TAdoWriteScope();
  TAdoWriteScope(const TAdoWriteScope &) = delete;
  TAdoWriteScope &operator=(const TAdoWriteScope &) = delete;
  void Commit();

private:
  TAdoConnection &FConnection;
  QString FSavepoint;  // empty: a transaction of its own
  bool FDone = false;
};

} // namespace tavrin
