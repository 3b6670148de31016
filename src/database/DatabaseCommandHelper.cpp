/*
 * Decides for each query whether it runs on the shared main connection or on one of its own, and
 * wraps the common one-line queries. CreateConnection makes the choice and returns a lease, which
 * frees an owned connection at its end and leaves a lent one alone. The Exec methods without a
 * connection argument go through it; those given a connection use that one, so their statements
 * stay in the caller's transaction.
 */
#include "database/DatabaseCommandHelper.h"

#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"

#include <QCoreApplication>
#include <QThread>

namespace tavrin {

namespace {
// Not owned here. Whoever registers it has to set it back to nullptr before freeing the
// connection, as leases and OpenDataSet use the bare pointer.
TAdoConnection *gMainConnection = nullptr;

// Tells "no row" from "no value": no row gives -1 and a NULL field gives 0. A stored -1 therefore
// looks the same as no row.
int FieldAsInt(const TAdoRecordset &rs, int field)
{
  if (rs.Eof())
    return -1;
  const QVariant v = rs.Field(field);
  return v.isNull() ? 0 : v.toInt();
}
} // namespace

TConnectionLease TConnectionLease::Borrow(TAdoConnection *connection)
{
  TConnectionLease lease;
  lease.FBorrowed = connection;
  return lease;
}

TConnectionLease TConnectionLease::Own(std::unique_ptr<TAdoConnection> connection)
{
  TConnectionLease lease;
  lease.FOwned = std::move(connection);
  return lease;
}

// Afterwards Get returns nullptr, so the lease must not be dereferenced again. A borrowed
// connection stays open.
void TConnectionLease::Release()
{
  FOwned.reset();
  FBorrowed = nullptr;
}

void TDatabaseCommandHelper::SetMainConnection(TAdoConnection *connection)
{
  gMainConnection = connection;
}

TAdoConnection *TDatabaseCommandHelper::MainConnection()
{
  return gMainConnection;
}

TConnectionLease TDatabaseCommandHelper::CreateConnection(bool AForce)
{
  return CreateConnection(DbSession().ConnectionParams(), AForce);
}

// Lends only when all four conditions hold: not forced, file database, a main connection
// registered, and the main thread running. AParams matters just for an owned connection; a lent
// one keeps the parameters it was opened with.
TConnectionLease TDatabaseCommandHelper::CreateConnection(const TAdoConnectParams &AParams, bool AForce)
{
  // The main connection belongs to the thread that opened it; a worker gets a connection of its own.
  const QCoreApplication *app = QCoreApplication::instance();
  const bool mainThread = app && QThread::currentThread() == app->thread();
  if (!AForce && DbSession().DatabaseType() == dtAccess && gMainConnection && mainThread)
    return TConnectionLease::Borrow(gMainConnection);
  return TConnectionLease::Own(std::make_unique<TAdoConnection>(AParams));
}

// Makes no connection of its own, because the lease would end on return while the caller is still
// reading the rows.
std::unique_ptr<TAdoRecordset> TDatabaseCommandHelper::OpenDataSet(TAdoConnection *AConnection, const QString &ASQL,
                                                                   const QVariantList &AValues)
{
  TAdoConnection *con = AConnection ? AConnection : gMainConnection;
  if (!con)
    throw EAdoError(QStringLiteral("There is no open database"));
  return con->Query(ASQL, AValues);
}

int TDatabaseCommandHelper::ExecScalar(const QString &ASQL, int AField, const QVariantList &AValues)
{
  // The lease has to outlive the recordset read through it; the temporary recordset goes at the
  // end of the return expression, before con.
  TConnectionLease con = CreateConnection(false);
  return FieldAsInt(*con->Query(ASQL, AValues), AField);
}

int TDatabaseCommandHelper::ExecScalarCon(const QString &ASQL, int AField, TAdoConnection *AConnection,
                                          const QVariantList &AValues)
{
  if (!AConnection)
    return ExecScalar(ASQL, AField, AValues);
  return FieldAsInt(*AConnection->Query(ASQL, AValues), AField);
}

// No row and a NULL field both come back as an empty string, so unlike ExecScalar this cannot tell
// them apart.
QString TDatabaseCommandHelper::ExecScalarString(const QString &ASQL, int AField, const QVariantList &AValues)
{
  TConnectionLease con = CreateConnection(false);
  auto rs = con->Query(ASQL, AValues);
  return rs->Eof() ? QString() : rs->Field(AField).toString();
}

void TDatabaseCommandHelper::ExecSQL(const QString &ASQL, const QVariantList &AValues)
{
  TConnectionLease con = CreateConnection(false);
  con->Execute(ASQL, AValues);
}

void TDatabaseCommandHelper::ExecSQLWithCon(const QString &ASQL, TAdoConnection *ACon, const QVariantList &AValues)
{
  if (!ACon)
    return ExecSQL(ASQL, AValues);
  ACon->Execute(ASQL, AValues);
}

// Silent, in contrast to TCorvalentiDbLib::TestServer: an Exception just means false.
bool TDatabaseCommandHelper::TestDatabase(TDatabaseType ADatabaseType, const QString &AFilename,
                                          const QString &ADatabaseName, const QString &AServerName,
                                          const QString &AUserName, const QString &APassword, int APort)
{
  try {
    TAdoConnection con(TDatabaseConnection::GetConnectionParamsByParams(ADatabaseType, AFilename, ADatabaseName,
                                                                        AServerName, AUserName, APassword, APort));
    // Selects no rows; only whether the table can be resolved counts. The inner catch turns a
    // missing table into false so that a second spelling can still be tried.
    auto probe = [&](const char *table) {
      try {
        con.Query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(QLatin1String(table)));
        return true;
      } catch (const EAdoError &) {
        return false;
      }
    };
    if (!probe("tblVersion"))
      return false;
    // Table names can be case-sensitive on a MySQL server, depending on its platform and settings,
    // so the lower-case spelling counts too.
    return probe("tblGenreStyles") || probe("tblgenrestyles");
  } catch (const Exception &) {
    return false;
  }
}

} // namespace tavrin
