#pragma once

// A file database of the current schema in a test's folder, made the program's main connection.

#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"

#include <memory>

namespace tavrin::test {

inline std::unique_ptr<TAdoConnection> OpenFileCollection(const QString &ADir)
{
  TAdoConnectParams params;
  params.Engine = TAdoEngine::Sqlite;
  params.File = ADir + QStringLiteral("/collection.db");
  auto con = std::make_unique<TAdoConnection>(params);
  schema::CreateSchema(*con, dtAccess, schema::kCurrentMinor);
  TDatabaseCommandHelper::SetMainConnection(con.get());
  DbSession().SetDatabaseType(uint8_t(dtAccess));
  DbSession().SetConnectionParams(params);
  return con;
}

} // namespace tavrin::test
