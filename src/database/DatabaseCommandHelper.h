#pragma once

#include "database/DatabaseConnection.h"
#include "platform/ado/AdoConnection.h"

#include <memory>

namespace tavrin {

// A connection handed out by the command helper: either the main connection, lent, or one of the caller's
// own, closed and freed when the lease ends (or at FreeConnection).
class TConnectionLease
{
public:
  TConnectionLease() = default;
  static TConnectionLease Borrow(TAdoConnection *connection);
  static TConnectionLease Own(std::unique_ptr<TAdoConnection> connection);
  TAdoConnection *operator->() const { return Get(); }
  TAdoConnection &operator*() const { return *Get(); }
  TAdoConnection *Get() const { return FOwned ? FOwned.get() : FBorrowed; }
  bool IsShared() const { return !FOwned && FBorrowed; }
  void Release();

private:
  std::unique_ptr<TAdoConnection> FOwned;
  TAdoConnection *FBorrowed = nullptr;
};

// The factory of the database objects of one query, and one-line runners. On the file database the
// queries of the main thread share the main connection (so they see its open transaction); on the servers,
// and in every other thread, each call gets a connection of its own from the session's connection.
class TDatabaseCommandHelper
{
public:
  // The main connection, registered by the main data module (nullptr when there is none).
  static void SetMainConnection(TAdoConnection *connection);
  static TAdoConnection *MainConnection();

  static TConnectionLease CreateConnection(bool AForce = false);
  static TConnectionLease CreateConnection(const TAdoConnectParams &AParams, bool AForce);
  static void FreeConnection(TConnectionLease &AConnection) { AConnection.Release(); }
  // The caller's connection when it gives one (so its statements join the caller's transaction), else this
  // thread's own as CreateConnection gives it.
  static TConnectionLease UseConnection(TAdoConnection *AGiven)
  {
    return AGiven ? TConnectionLease::Borrow(AGiven) : CreateConnection();
  }

  // A query's rows; a null connection means the main connection.
  static std::unique_ptr<TAdoRecordset> OpenDataSet(TAdoConnection *AConnection, const QString &ASQL,
                                                    const QVariantList &AValues = {});

  static int ExecScalar(const QString &ASQL, int AField, const QVariantList &AValues = {});
  static int ExecScalarCon(const QString &ASQL, int AField, TAdoConnection *AConnection,
                           const QVariantList &AValues = {});
  static QString ExecScalarString(const QString &ASQL, int AField, const QVariantList &AValues = {});
  static void ExecSQL(const QString &ASQL, const QVariantList &AValues = {});
  static void ExecSQLWithCon(const QString &ASQL, TAdoConnection *ACon, const QVariantList &AValues = {});

  // Whether the database can be opened and holds the collection tables.
  static bool TestDatabase(TDatabaseType ADatabaseType, const QString &AFilename, const QString &ADatabaseName,
                           const QString &AServerName, const QString &AUserName, const QString &APassword,
                           int APort);
};

} // namespace tavrin
