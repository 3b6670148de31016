#include "core/settings/RegTavrin.h"
#include "database/DatabaseConnection.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "database/DatabaseTestEnvironment.h"
#include "database/TavrinDataModule.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tavrin;

namespace {

// The database layer over the real settings store: a first start leaves the engine unset (the file
// database), records the new file as Recent Database, and the next start finds it there.
TEST(RegTavrinDatabaseSettings, AFirstStartThroughTheSettingsStore)
{
  TRegTavrin reg;
  reg.Registry().OpenKey(TRegTavrin::ProductKey() + QStringLiteral("Preferences"), true);
  reg.Registry().DeleteValue(QStringLiteral("DatabaseType"));
  reg.Registry().CloseKey();
  reg.SetPREFS_RecentAccessDatabase(QString());
  tavrin::test::ResetDatabaseSession();
  {
    TTavrinDataModule dm;
    ASSERT_TRUE(dm.ConnectDBE(QString()));
  }
  EXPECT_FALSE(DatabaseSettings().DatabaseType().has_value());
  EXPECT_EQ(TDatabaseConnection::ConnectionType(), dtAccess);
  const QString recent = reg.PREFS_RecentAccessDatabase();
  EXPECT_EQ(recent, TRegTavrin::GetTavrinDataPath() + QStringLiteral("default.db"));
  EXPECT_TRUE(QFile::exists(recent));

  DatabaseSettings().SetDatabaseType(dtMySQL);
  DatabaseSettings().SetDatabaseName(QStringLiteral("music"));
  DatabaseSettings().SetDatabasePassword(QStringLiteral("geheim"));
  EXPECT_EQ(reg.PREFS_DatabaseType(), int(dtMySQL));
  EXPECT_EQ(TDatabaseConnection::GetDatabaseNameFromRegistry(), QStringLiteral("music"));
  EXPECT_EQ(TDatabaseConnection::GetPasswordFromRegistry(), QStringLiteral("geheim"));
  tavrin::test::ResetDatabaseSession();
}

} // namespace
