/*
 * Exercises the static database helpers: one-shot statements and scalars, the leasing of
 * connections, the check whether a database is a collection, and the TLS requirement at login. The
 * helpers take no connection parameters; they work from the session's database type and parameters
 * and from a registered main connection, so the fixture sets these up and clears them again. The
 * SQLite engine runs under the type dtAccess, MariaDB under dtMySQL.
 */
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseTestEnvironment.h"
#include "database/DatabaseSchema.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

#include <QFile>

#include <thread>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class DatabaseCommandHelperTest : public TEngineTest
{
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the code
    // below would go on without a usable connection.
    if (IsSkipped())
      return;
    FType = IsMySql() ? dtMySQL : dtAccess;
    schema::CreateSchema(*FCon, FType, schema::kCurrentMinor);
    // The schema is in place; from here on the helpers use connections of their own or the
    // registered one.
    FCon->Close();
    DbSession().SetDatabaseType(FType);
    DbSession().SetConnectionParams(FDb->Params());
  }
  void TearDown() override
  {
    // The main connection is a local of the test body and already destroyed, so the helper must
    // not keep its address for the next test.
    TDatabaseCommandHelper::SetMainConnection(nullptr);
    ResetDatabaseSession();
  }
  TDatabaseType FType = dtAccess;
};

TEST_P(DatabaseCommandHelperTest, ScalarsAndStatements)
{
  TAdoConnection main(FDb->Params());
  TDatabaseCommandHelper::SetMainConnection(&main);
  TDatabaseCommandHelper::ExecSQL(QStringLiteral("INSERT INTO tblCountries (CountryName) VALUES (?)"), {QStringLiteral("Côte d'Ivoire")});
  TDatabaseCommandHelper::ExecSQL(QStringLiteral("INSERT INTO tblCountries (CountryName) VALUES (NULL)"));
  EXPECT_EQ(TDatabaseCommandHelper::ExecScalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries"), 0), 2);
  // No row gives -1, while a row with a NULL field gives 0. The number after the statement is the
  // index of the column to read.
  EXPECT_EQ(TDatabaseCommandHelper::ExecScalar(QStringLiteral("SELECT Country_ID FROM tblCountries WHERE 1 = 0"), 0), -1);
  EXPECT_EQ(TDatabaseCommandHelper::ExecScalar(QStringLiteral("SELECT Country_ID, CountryName FROM tblCountries WHERE CountryName IS NULL"), 1), 0)
      << "a NULL field counts as 0";
  EXPECT_EQ(TDatabaseCommandHelper::ExecScalarString(QStringLiteral("SELECT CountryName FROM tblCountries WHERE Country_ID = 1"), 0),
            QStringLiteral("Côte d'Ivoire"));
  EXPECT_EQ(TDatabaseCommandHelper::ExecScalarString(QStringLiteral("SELECT CountryName FROM tblCountries WHERE 1 = 0"), 0), QString());
  EXPECT_THROW(TDatabaseCommandHelper::ExecSQL(QStringLiteral("INSERT INTO nowhere VALUES (1)")), EAdoError);

  // A caller's own connection stays open for its next statement.
  TConnectionLease own = TDatabaseCommandHelper::CreateConnection(true);
  TDatabaseCommandHelper::ExecSQLWithCon(QStringLiteral("DELETE FROM tblCountries WHERE CountryName IS NULL"), own.Get());
  EXPECT_TRUE(own->Connected());
  EXPECT_EQ(TDatabaseCommandHelper::ExecScalarCon(QStringLiteral("SELECT COUNT(*) FROM tblCountries"), 0, own.Get()), 1);
}

TEST_P(DatabaseCommandHelperTest, TheFileDatabaseSharesTheMainConnectionWithTheMainThreadOnly)
{
  TAdoConnection main(FDb->Params());
  TDatabaseCommandHelper::SetMainConnection(&main);
  // The lease below may hand out this very connection, so it is opened by its owner first.
  main.Open();
  TConnectionLease lease = TDatabaseCommandHelper::CreateConnection(false);
  if (FType == dtAccess) {
    EXPECT_EQ(lease.Get(), &main);
    // Work of the main connection's open transaction is seen by the helper's queries, and goes with it.
    main.BeginTrans();
    TDatabaseCommandHelper::ExecSQL(QStringLiteral("INSERT INTO tblCountries (CountryName) VALUES ('in transaction')"));
    // The row is not committed yet; a separate connection would not count it.
    EXPECT_EQ(TDatabaseCommandHelper::ExecScalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries"), 0), 1);
    // Leaves the table empty, which the worker's count at the end relies on.
    main.RollbackTrans();
  } else {
    EXPECT_NE(lease.Get(), &main);
  }
  lease.Release();
  EXPECT_TRUE(main.Connected()) << "freeing a lent connection leaves it open";
  // A worker always gets a connection of its own.
  int count = -2;
  std::thread worker([&] {
    TConnectionLease mine = TDatabaseCommandHelper::CreateConnection(false);
    count = mine.Get() == &main ? -3 : TDatabaseCommandHelper::ExecScalarCon(QStringLiteral("SELECT COUNT(*) FROM tblCountries"), 0, mine.Get());
  });
  // Joined before count is read, as the thread writes to it by reference.
  worker.join();
  EXPECT_EQ(count, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseCommandHelperTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

TEST(DatabaseCommandHelperTestDatabase, TellsCollectionDatabasesApart)
{
  TTestDatabase empty(TTestEngine::Sqlite);
  const QString file = empty.Params().File;
  { TAdoConnection(empty.Params()).Execute(QStringLiteral("CREATE TABLE tblGenreStyles (x INT)")); }
  // One of the two expected tables is not enough; the next step adds the other.
  EXPECT_FALSE(TDatabaseCommandHelper::TestDatabase(dtAccess, file, {}, {}, {}, {}, 0)) << "no version table";
  { TAdoConnection(empty.Params()).Execute(QStringLiteral("CREATE TABLE tblVersion (version VARCHAR(32))")); }
  EXPECT_TRUE(TDatabaseCommandHelper::TestDatabase(dtAccess, file, {}, {}, {}, {}, 0));
  EXPECT_FALSE(TDatabaseCommandHelper::TestDatabase(dtAccess, file + QStringLiteral(".missing"), {}, {}, {}, {}, 0));
  EXPECT_FALSE(QFile::exists(file + QStringLiteral(".missing"))) << "testing makes no file";

  // Stands after the SQLite checks, so those run even without a server.
  if (!HaveTestMariaDb())
    GTEST_SKIP() << "no MariaDB server: TAVRIN_TEST_MYSQL_HOST and _PORT are not set";
  // A server whose table names are case-sensitive and that holds only the lower-case style table.
  TTestDatabase db(TTestEngine::MariaDb);
  {
    TAdoConnection con(db.Params());
    con.Execute(QStringLiteral("CREATE TABLE tblVersion (version VARCHAR(32))"));
    con.Execute(QStringLiteral("CREATE TABLE tblgenrestyles (x INT)"));
  }
  const TAdoConnectParams &p = db.Params();
  EXPECT_TRUE(TDatabaseCommandHelper::TestDatabase(dtMySQL, {}, p.Database, p.Host, p.User, p.Password.Reveal(), p.Port));
  // A refused login is answered with false and not with an exception.
  EXPECT_FALSE(TDatabaseCommandHelper::TestDatabase(dtMySQL, {}, p.Database, p.Host, p.User, QStringLiteral("wrong"), p.Port));
}

TEST(AdoTls, ARequiredTlsLoginFailsWhereTheServerOffersNone)
{
  if (!HaveTestMariaDb())
    GTEST_SKIP() << "no MariaDB server: TAVRIN_TEST_MYSQL_HOST and _PORT are not set";
  TAdoConnectParams p = TestMariaDbServer();
  TAdoConnection plain(p);
  const QString ssl = plain.Scalar(QStringLiteral("SELECT @@have_ssl")).toString();
  // The status row is a name and a value, so field 1 is the cipher; it is empty on an unencrypted
  // connection.
  const QString cipher = plain.Query(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'"))->Field(1).toString();
  if (ssl == QLatin1String("YES")) {
    EXPECT_FALSE(cipher.isEmpty()) << "TLS is used where the server offers it";
  } else {
    // With Require the login must fail rather than fall back to an unencrypted connection.
    p.Tls = TAdoTls::Require;
    EXPECT_THROW(TAdoConnection(p).Open(), EAdoError);
  }
}

} // namespace
