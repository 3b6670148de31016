#pragma once

// Each database test starts as a first start does: empty settings hives and data folders of its own, and a
// session with no database open.
#include "core/RegTavrinTestFixture.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/RegTavrinDatabaseSettings.h"

namespace tavrin::test {

inline void ResetDatabaseSession()
{
  TTavrinSession &s = DbSession();
  s.SetDatabaseType(0);
  s.SetConnectionString(QString());
  s.SetConnectionParams(TAdoConnectParams());
  s.SetMSDEActive(false);
  s.SetNewDatabaseCreated(false);
  s.SetChangedDBFromMSDE(false);
  s.SetQWJBMessage(QString());
  s.SetDateDiff(0);
  s.SetMySQLMainProcessID(-1);
  s.SetAddingFiles(false);
  s.SetAppLoaded(false);
}

class DatabaseSettingsTest : public StoreTest
{
protected:
  void SetUp() override
  {
    StoreTest::SetUp();
    ResetDatabaseSession();
    FSettings = &DatabaseSettings();
  }
  void TearDown() override { ResetDatabaseSession(); }

  TRegTavrinDatabaseSettings *FSettings = nullptr;
};

} // namespace tavrin::test
