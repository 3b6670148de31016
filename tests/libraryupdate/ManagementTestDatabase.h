#pragma once

// The collection database of the suite on each engine (made once, emptied before every test), made the
// session's database for the test.
#include "database/CollectionTestDatabase.h"

#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"

namespace tavrin::test {

class TManagementEngineTest : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    FEngine = IsMySql() ? dtMySQL : dtAccess;
    DbSession().SetDatabaseType(uint8_t(FEngine));
    DbSession().SetConnectionParams(FDb->Params());
    DbSession().SetAddingFiles(false);
  }
  void TearDown() override
  {
    DbSession().SetDatabaseType(0);
    DbSession().SetConnectionParams(TAdoConnectParams());
  }

  // Every INSERT into the table fails with "refused" from now on in this test (the trigger goes with the test).
  void RefuseInsertsInto(const QString &ATable)
  {
    if (IsMySql())
      FCon->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 FOR EACH ROW "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'")
                        .arg(ATable));
    else
      FCon->Execute(
          QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
              .arg(ATable));
  }

  TDatabaseType FEngine = dtAccess;
};

} // namespace tavrin::test
