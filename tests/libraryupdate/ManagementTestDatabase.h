#pragma once

// A collection database at the current schema on each engine, made the session's database for the test.
#include "platform_ado/AdoTestEngines.h"

#include "core/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"

namespace tavrin::test {

class TManagementEngineTest : public TEngineTest
{
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    if (IsSkipped())
      return;
    FEngine = IsMySql() ? dtMySQL : dtAccess;
    schema::CreateSchema(*FCon, FEngine, schema::kCurrentMinor);
    DbSession().SetDatabaseType(uint8_t(FEngine));
    DbSession().SetConnectionParams(FDb->Params());
    DbSession().SetAddingFiles(false);
  }
  void TearDown() override
  {
    DbSession().SetDatabaseType(0);
    DbSession().SetConnectionParams(TAdoConnectParams());
  }

  TDatabaseType FEngine = dtAccess;
};

} // namespace tavrin::test
