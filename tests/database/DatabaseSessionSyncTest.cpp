/*
 * Checks that one sync call carries the connect values from the shared database session to the
 * program's session, and the adding and logging flags the other way.
 */
#include "core/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSessionSync.h"

#include <gtest/gtest.h>

using namespace tavrin;

TEST(DatabaseSessionSync, CopiesTheConnectValuesOutAndTheFlagsIn)
{
  TTavrinSession session(QStringList{QStringLiteral("tavrin")});
  session.SetAddingFiles(true);
  session.SetDetailedLogging(true);
  // DbSession() is shared, so it is reset here and again at the end to keep these values out of
  // other tests.
  DbSession() = TDatabaseSession();
  DbSession().DatabaseType = 3;
  DbSession().ConnectionString = QStringLiteral("SERVER=db; PASSWORD=*****;");
  DbSession().DateDiff = 2;
  DbSession().MySQLMainProcessID = 77;
  DbSession().ChangedDBFromMSDE = true;
  SyncDatabaseSession(session);
  EXPECT_EQ(session.DatabaseType(), 3);
  EXPECT_EQ(session.ConnectionString(), QStringLiteral("SERVER=db; PASSWORD=*****;"));
  EXPECT_EQ(session.DateDiff(), 2);
  EXPECT_EQ(session.MySQLMainProcessID(), 77);
  EXPECT_TRUE(session.ChangedDBFromMSDE());
  EXPECT_TRUE(DbSession().AddingFiles);
  EXPECT_TRUE(DbSession().DetailedLogging);
  DbSession() = TDatabaseSession();
}
