// The older generation's system database moved into the current stores, read through a stand-in for mdb-export
// (no Debian tool writes a Jet file) that prints mdb-export's CSV for the tables the file holds.
#include "services/dbadmin/backup/StandardDBConverter.h"

#include "common/TestSupport.h"
#include "core/files/ExternalApplicationManager.h"
#include "core/global/StartupManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/PasswordProtection.h"
#include "core/settings/PasswordProtectionTesting.h"
#include "core/settings/RegTavrin.h"
#include "database/cache/ContentCache.h"
#include "services/dbadmin/RecentDBManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrin {
namespace {

class StandardDBConverterTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SetSecretServiceAllowed(false);
    QDir().mkpath(Dir + QStringLiteral("/tables"));
    // The script logs each argument on its own line in calls.txt, then takes the sixth as the
    // table name and prints tables/<name>.csv. Without that file it writes an error and exits with
    // 1, as for a table that does not exist. The converter's argument order therefore matters: a
    // table name in another position would find nothing.
    test::WriteAll(Tool, QByteArray("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '") + Dir.toUtf8() +
                             "/calls.txt'\nf='" + Dir.toUtf8() +
                             "/tables/'\"$6\"'.csv'\n[ -f \"$f\" ] || { echo \"Error: Table $6 does not exist\" >&2; exit 1; }\n"
                             "cat \"$f\"\n");
    // The shell has to read the script as well as the system having to start it, so the owner
    // needs both rights.
    QFile::setPermissions(Tool, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  }
  // Puts a table into the pretended database. It has to be called before the conversion, since the
  // script looks for the CSV when it is run.
  void Table(const QString &AName, const QByteArray &ACsv) { test::WriteAll(Dir + QStringLiteral("/tables/") + AName + QStringLiteral(".csv"), ACsv); }
  QString Dir = test::MakeTempDir(QStringLiteral("stddb"));
  // Built from Dir, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  QString Tool = Dir + QStringLiteral("/mdb-export");
};

TEST_F(StandardDBConverterTest, EveryListMovesIntoTheCurrentStores)
{
  const auto &tables = TStandardDBConverter::TransferTables();
  // Pins the length of the transfer list, so a table added to it or dropped from it has to be
  // reflected here.
  ASSERT_EQ(tables.size(), 29u);
  // Each table gets one quoted and one bare value, for example "tblProduced one" in quotes and
  // tblProduced two without, so both CSV forms are parsed.
  for (const TTransferTableItem &item : tables)
    if (item.TableName != QLatin1String("tblTempos")) // a table the file lacks is skipped
      Table(item.TableName, "Value\r\n\"" + item.TableName.toUtf8() + " one\"\r\n" + item.TableName.toUtf8() + " two\r\n");
  // A header without rows is a table that exists but is empty, unlike tblTempos, for which the
  // script fails.
  Table(QStringLiteral("tblDBPicsExclude"), "ExcludeString\r\n");
  // The second name contains a comma inside its quotes. Splitting that row at every comma would
  // give five fields instead of four and shift the path, the parameters and the default flag.
  Table(QStringLiteral("tblAppLinks"), "AppName,AppPath,AppParams,isdefault\r\n"
                                       "Editor,/usr/bin/editor,\"%file%\",0\r\n"
                                       "\"Player, big\",/usr/bin/player,--enqueue %files%,1\r\n");
  const QByteArray oldForm = TPasswordProtection::EncryptDecryptPassword(QStringLiteral("server-pw")).toUtf8();
  // A quote inside a quoted CSV field is written twice, so a"b becomes a""b. The protected form
  // may contain quotes, and the field would otherwise end early.
  const QByteArray oldCsv = QByteArray(oldForm).replace("\"", "\"\"");
  // One row for each type from 0 to 3. Type 0 is expected among the Access entries, 1 among the
  // MSSQL ones and 3 among the MySQL ones.
  Table(QStringLiteral("tblDatabases"),
        "database_path,database_filename,database_is_active,database_last_time,database_type,database_user,"
        "database_password,database_port\r\n"
        "/music,lib.mdb,1,45000.5,0,,,0\r\n"
        "sqlhost,music,0,45001,1,sa,\"" + oldCsv + "\",1433\r\n"
        "pghost,music,0,45002,2,pg,,5432\r\n"
        "dbhost,tavrin,0,45003,3,me,\"" + oldCsv + "\",3306\r\n");
  // The application list is shared by the whole process, so it is pointed at a file in this test's
  // folder before the move fills it.
  TExternalApplicationManager &apps = TExternalApplicationManager::GetInstance();
  apps.SetFileName(Dir + QStringLiteral("/extapps.xml"));
  apps.LoadFromFile();
  Glo()->Reg()->SetDBPicsExcludeList(QStringLiteral("cover-back;"));
  const QString recentFile = Dir + QStringLiteral("/recent-databases.xml");
  {
    // Seeds the list with an entry that must be gone afterwards. The braces end this manager
    // before the conversion works on the same file.
    TRecentDBManager old(recentFile);
    old.AddDatabaseToRecentList(dtAccess, QStringLiteral("/old/kept.db"), QString(), QString(), QString(), 0);
  }

  // No systemdb2007.dat is created in this test: the script only logs the path and answers from
  // the tables folder.
  TStandardDBConverter::ConvertStandardDB(Dir + QStringLiteral("/systemdb2007.dat"), recentFile, Tool);

  QStringList values;
  TContentCacheManager::GetInstance().GetStrings(QStringLiteral("Produced Note"), values);
  EXPECT_TRUE(values.contains(QStringLiteral("tblProduced one")) && values.contains(QStringLiteral("tblProduced two")))
      << values.join(u'|').toStdString();
  TContentCacheManager::GetInstance().GetStrings(QStringLiteral("cn_artist_functions"), values);
  EXPECT_TRUE(values.contains(QStringLiteral("tblArtistCommands two")));
  EXPECT_EQ(Glo()->Reg()->DBPicsExcludeList(), QString()) << "an empty exclusion table empties the setting";

  ASSERT_EQ(apps.AppList().size(), 2u);
  EXPECT_EQ(apps.AppList()[1]->AppName, QStringLiteral("Player, big"));
  EXPECT_EQ(apps.AppList()[1]->AppParams, QStringLiteral("--enqueue %files%"));
  EXPECT_TRUE(apps.AppList()[1]->IsDefault);
  EXPECT_FALSE(apps.AppList()[0]->IsDefault);

  TRecentDBManager recent(recentFile);
  recent.LoadFromFile();
  ASSERT_EQ(recent.AccessDBs().size(), 1u) << "the old list is replaced";
  EXPECT_EQ(recent.AccessDBs()[0].Filename, QStringLiteral("lib.mdb"));
  EXPECT_TRUE(recent.AccessDBs()[0].IsActive);
  ASSERT_EQ(recent.MSSQLDBs().size(), 1u);
  EXPECT_EQ(recent.MSSQLDBs()[0].Password, QStringLiteral("server-pw"));
  EXPECT_EQ(recent.MSSQLDBs()[0].Port, 1433);
  ASSERT_EQ(recent.MySQLDBs().size(), 1u) << "type 2 is dropped";
  EXPECT_EQ(recent.MySQLDBs()[0].User, QStringLiteral("me"));
  EXPECT_EQ(recent.MySQLDBs()[0].Password, QStringLiteral("server-pw"));
  // Read as raw bytes, because the manager hands passwords back in the clear and would not show
  // how they are stored.
  const QByteArray stored = test::ReadAll(recentFile);
  EXPECT_FALSE(stored.contains("server-pw")) << "stored in the current protected form";
  EXPECT_FALSE(stored.contains(oldForm)) << "not in the old form either";
  // The log has one argument to a line, so this shows the database path directly followed by the
  // table name.
  EXPECT_TRUE(test::ReadAll(Dir + QStringLiteral("/calls.txt")).contains("systemdb2007.dat\ntblDatabases\n"));
}

// The start-up runs the move once and puts the file aside, so that the next start does not run it again.
TEST_F(StandardDBConverterTest, StartupMovesTheFileAsideAfterTheMove)
{
  struct TConvertingServices : TStartupServices
  {
    // A local struct cannot reach the fixture's members, so the tool and the list's path are
    // copied into it.
    QString Tool;
    QString Recent;
    bool ConvertStandardDB(const QString &AFile) override
    {
      TStandardDBConverter::ConvertStandardDB(AFile, Recent, Tool);
      return true;
    }
  };
  auto services = std::make_unique<TConvertingServices>();
  services->Tool = Tool;
  services->Recent = Dir + QStringLiteral("/recent-databases.xml");
  // Ownership passes on here and the local pointer is left null, so both paths have to be set
  // before.
  SetStartupServices(std::move(services));
  const QString data = Dir + QStringLiteral("/data/");
  QDir().mkpath(data);
  // The content is only a marker, by which the file put aside can be recognised as the same one.
  test::WriteAll(data + QStringLiteral("systemdb2007.dat"), "jet");
  Table(QStringLiteral("tblDatabases"), "database_path,database_filename,database_is_active,database_last_time,"
                                        "database_type,database_user,database_password,database_port\r\n");
  TStartupManager::ConvertLegacyDatabase(data);
  // Takes the test's services out again, so that later tests in this process do not run with them.
  SetStartupServices(nullptr);
  EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("systemdb2007.dat")));
  EXPECT_EQ(test::ReadAll(data + QStringLiteral("(backup)systemdb2007.dat")), QByteArray("jet"));
  EXPECT_TRUE(test::ReadAll(Dir + QStringLiteral("/calls.txt")).contains("systemdb2007.dat\ntblDatabases\n"));
}

} // namespace
} // namespace tavrin
