/*
 * Checks how stored settings and hand-passed values become a connection text and a set of connect
 * parameters. The first two tests write through the fixture's FSettings and read the result from
 * the static calls of TDatabaseConnection; the last one passes its values straight to the ByParams
 * calls. Text and parameters are compared apart because they differ: the text masks the password,
 * while the parameters carry the real one.
 */
#include "database/DatabaseConnection.h"
#include "database/DatabaseTestEnvironment.h"
#include "platform/ado/OdbcDriver.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

using DatabaseConnectionTest = tavrin::test::DatabaseSettingsTest;

TEST_F(DatabaseConnectionTest, MissingEngineMeansTheFileDatabaseOnTheRecentPath)
{
  FSettings->SetRecentAccessDatabase(QStringLiteral("/home/u/Data/default.db"));
  // No database type is stored yet, so dtAccess is the fallback. The has_value check has to follow
  // this call, or it could not catch a default being written back.
  EXPECT_EQ(TDatabaseConnection::ConnectionType(), dtAccess);
  EXPECT_FALSE(FSettings->DatabaseType().has_value()) << "reading the engine writes nothing";
  // The text names the Jet provider although the parameters built from the same setting select
  // SQLite, so the engine in use cannot be told from the text.
  EXPECT_EQ(TDatabaseConnection::ActiveConnectionString(),
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/u/Data/default.db;Persist Security Info=True"));
  const TAdoConnectParams p = TDatabaseConnection::ActiveConnectionParams();
  EXPECT_EQ(p.Engine, TAdoEngine::Sqlite);
  EXPECT_EQ(p.File, QStringLiteral("/home/u/Data/default.db"));
  EXPECT_FALSE(p.CreateFile);
  // For the file engine a path argument takes the place of the stored one; the server engines in
  // the next test are given a path too and must ignore it.
  EXPECT_EQ(TDatabaseConnection::ActiveConnectionParams(QStringLiteral("/x/other.db")).File, QStringLiteral("/x/other.db"));
  EXPECT_EQ(TDatabaseConnection::GetDatabaseAsString(), QStringLiteral("Type: Access:,  Name: default.db"));
  // 0x104 is 260; 0x104 & 0xFF leaves 4, the number the next test also uses for PostgreSQL.
  FSettings->SetDatabaseType(0x104); // only the low byte counts
  EXPECT_EQ(TDatabaseConnection::ConnectionType(), dtPostgre);
  EXPECT_EQ(TDatabaseConnection::GetDatabaseTypeAsString(), QStringLiteral("Unknown Database Type"));
}

TEST_F(DatabaseConnectionTest, ServerTextsFollowTheTemplatesAndNeverShowThePassword)
{
  FSettings->SetDatabaseServerName(QStringLiteral("db.local"));
  FSettings->SetDatabaseName(QStringLiteral("music"));
  FSettings->SetDatabaseUserName(QStringLiteral("sa"));
  FSettings->SetDatabasePassword(QStringLiteral("s3cret;x"));
  const struct
  {
    int type;
    // An empty password drops the whole PASSWORD item. For SQL Server an empty user switches to
    // integrated security, and the password is left out even though one is set.
    const char *user, *password;
    // Port 0 stands for the engine's default, 3306 in the MySQL text and 5432 in the PostgreSQL
    // text, while 3307 is taken as given. The SQL Server texts name no port.
    int port;
    const char *text;
  } cases[] = {
      {2, "sa", "s3cret;x", 0,
       "Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;Password=*****;Initial Catalog=music; Data Source=db.local"},
      {2, "sa", "", 0, "Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;Initial Catalog=music; Data Source=db.local"},
      {2, "", "s3cret;x", 0,
       "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=True;Initial Catalog=music; Data Source=db.local"},
      {3, "sa", "s3cret;x", 0,
       "Provider=MSDASQL.1; DRIVER={MySQL ODBC 5.1 Driver}; SERVER=db.local; DATABASE=music; USER=sa; PASSWORD=*****; "
       "PORT=3306; OPTION=35;Pooling=false;"},
      {3, "sa", "", 3307,
       "Provider=MSDASQL.1; DRIVER={MySQL ODBC 5.1 Driver}; SERVER=db.local; DATABASE=music; USER=sa; PORT=3307; "
       "OPTION=35;Pooling=false;"},
      {4, "sa", "s3cret;x", 0,
       "Provider=MSDASQL.1; DRIVER={PostgreSql ANSI}; SERVER=db.local; PORT=5432; DATABASE=music; USER=sa; PASSWORD=*****;"},
  };
  // Every row rewrites all four settings, so no row inherits a user, password or port from the one
  // before it.
  for (const auto &c : cases) {
    FSettings->SetDatabaseType(c.type);
    FSettings->SetDatabaseUserName(QString::fromLatin1(c.user));
    FSettings->SetDatabasePassword(QString::fromLatin1(c.password));
    FSettings->SetDatabasePort(c.port);
    EXPECT_EQ(TDatabaseConnection::ActiveConnectionString(QStringLiteral("/ignored.db")), QString::fromLatin1(c.text));
  }
  // Relies on type 4 still being set by the last row; a row of another engine added after it would
  // change what is read here.
  EXPECT_TRUE(TDatabaseConnection::GetDatabaseAsString().isEmpty()); // engine 4 has no description
  FSettings->SetDatabaseType(3);
  EXPECT_EQ(TDatabaseConnection::GetDatabaseAsString(), QStringLiteral("Type: MySQL:,  Server: db.local,  Name: music"));
}

TEST_F(DatabaseConnectionTest, ParametersKeepEveryValueApart)
{
  // A database name that would add attributes to a connection text stays one value.
  const QString name = QStringLiteral("x;SERVER=evil;DATABASE=y");
  TAdoConnectParams my = TDatabaseConnection::GetConnectionParamsByParams(dtMySQL, {}, name, QStringLiteral("h"),
                                                                          QStringLiteral("u"), QStringLiteral("p'w"), 0);
  EXPECT_EQ(my.Engine, TAdoEngine::MySql);
  // Port 0 went in, so the default is already filled in when the parameters are built.
  EXPECT_EQ(my.Port, 3306);
  EXPECT_EQ(my.Database, name);
  // The apostrophe comes back unescaped: the parameters hold raw values, and quoting happens when
  // a text is made from them.
  EXPECT_EQ(my.Password.Reveal(), QStringLiteral("p'w"));

  TAdoConnectParams ms = TDatabaseConnection::GetConnectionParamsByParams(dtMSSQL, {}, name, QStringLiteral("srv\\inst"),
                                                                          QStringLiteral("sa"), QStringLiteral("pw"), 1433);
  EXPECT_EQ(ms.Engine, TAdoEngine::Odbc);
  EXPECT_EQ(ms.OdbcDriver, QStringLiteral("FreeTDS"));
  // The braces keep the semicolons inside the database name from starting new attributes. The
  // password pw shows as a single asterisk.
  EXPECT_EQ(OdbcConnectionText(ms, true),
            QStringLiteral("DRIVER=FreeTDS;SERVER=srv\\inst;PORT=1433;DATABASE={x;SERVER=evil;DATABASE=y};UID=sa;PWD=*;"
                           "Encryption=request;"));
  TAdoConnectParams windows = TDatabaseConnection::GetConnectionParamsByParams(dtMSSQL, {}, QStringLiteral("music"),
                                                                               QStringLiteral("srv"), {}, QStringLiteral("pw"), 0);
  // No user means a Windows login, so the password that was passed is dropped instead of being
  // carried along.
  EXPECT_TRUE(windows.IntegratedLogin);
  EXPECT_TRUE(windows.Password.IsEmpty());

  // By parameters: no DATABASE item without a name, the password joined without a blank.
  EXPECT_EQ(TDatabaseConnection::GetConnectionStringByParams(dtMySQL, {}, {}, QStringLiteral("h"), QStringLiteral("u"),
                                                             QStringLiteral("p"), 0),
            QStringLiteral("Provider=MSDASQL.1; DRIVER={MySQL ODBC 5.1 Driver}; SERVER=h;  USER=u;PASSWORD=*****; PORT=3306; "
                           "OPTION=35;Pooling=false;"));
  EXPECT_EQ(TDatabaseConnection::GetConnectionStringByParams(dtMSSQL, {}, {}, QStringLiteral("h"), QStringLiteral("u"), {}, 0),
            QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;User ID=u;Data Source=h"));
  EXPECT_EQ(TDatabaseConnection::GetConnectionParamsByParams(dtPostgre, {}, QStringLiteral("other"), QStringLiteral("far"),
                                                             {}, {}, 0).Host,
            QStringLiteral("localhost"));
  // An undefined engine gives an empty text but makes the parameter call throw, so callers have to
  // handle the two differently.
  EXPECT_TRUE(TDatabaseConnection::GetConnectionStringByParams(dtUndefined, {}, {}, {}, {}, {}, 0).isEmpty());
  EXPECT_THROW(TDatabaseConnection::GetConnectionParamsByParams(dtUndefined, {}, {}, {}, {}, {}, 0), EAdoError);
  EXPECT_EQ(TDatabaseConnection::ConnectionStringAccessCreateDB(QStringLiteral("/a.db")),
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a.db;Jet OLEDB:Engine Type=5"));
}

} // namespace
