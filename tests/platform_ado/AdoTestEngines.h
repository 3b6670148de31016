#pragma once

// The engines that the database tests run on: the file database always, MariaDB when the test command has
// started a server (TAVRIN_TEST_MYSQL_*), each test in a database of its own that is dropped afterwards.
#include "common/TestSupport.h"
#include "platform/ado/AdoConnection.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <atomic>
#include <cstdlib>

namespace tavrin::test {

enum class TTestEngine { Sqlite, MariaDb };

inline std::string EngineName(const ::testing::TestParamInfo<TTestEngine> &info)
{
  return info.param == TTestEngine::Sqlite ? "Sqlite" : "MariaDb";
}

inline bool HaveTestMariaDb()
{
  return std::getenv("TAVRIN_TEST_MYSQL_HOST") && std::getenv("TAVRIN_TEST_MYSQL_PORT");
}

// Server login of the test server, without a database.
inline TAdoConnectParams TestMariaDbServer()
{
  TAdoConnectParams p;
  p.Engine = TAdoEngine::MySql;
  p.Host = QString::fromLocal8Bit(std::getenv("TAVRIN_TEST_MYSQL_HOST"));
  p.Port = QString::fromLocal8Bit(std::getenv("TAVRIN_TEST_MYSQL_PORT")).toInt();
  p.User = QString::fromLocal8Bit(std::getenv("TAVRIN_TEST_MYSQL_USER"));
  p.Password.Set(QString::fromLocal8Bit(std::getenv("TAVRIN_TEST_MYSQL_PASSWORD")));
  return p;
}

// A fresh empty database on the engine; dropped (MariaDB) when the object goes.
class TTestDatabase
{
public:
  explicit TTestDatabase(TTestEngine engine) : FEngine(engine)
  {
    if (engine == TTestEngine::Sqlite) {
      FParams.Engine = TAdoEngine::Sqlite;
      FParams.File = MakeTempDir(QStringLiteral("db")) + QStringLiteral("/test.db");
    } else {
      static std::atomic<int> counter{0};
      FParams = TestMariaDbServer();
      FParams.Database = QStringLiteral("tavrin_t%1_%2")
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(12))
                             .arg(counter++);
      TAdoConnection server(TestMariaDbServer());
      server.Execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(FParams.Database));
    }
  }
  ~TTestDatabase()
  {
    if (FEngine == TTestEngine::MariaDb) {
      try {
        TAdoConnection server(TestMariaDbServer());
        server.Execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(FParams.Database));
      } catch (...) {
      }
    }
  }
  const TAdoConnectParams &Params() const { return FParams; }

private:
  TTestEngine FEngine;
  TAdoConnectParams FParams;
};

// Skips a MariaDB case when no server was started for the tests.
#define TAVRIN_SKIP_WITHOUT_ENGINE(engine)                                                                     \
  do {                                                                                                         \
    if ((engine) == ::tavrin::test::TTestEngine::MariaDb && !::tavrin::test::HaveTestMariaDb())                \
      GTEST_SKIP() << "no MariaDB server: TAVRIN_TEST_MYSQL_HOST and _PORT are not set";                       \
  } while (0)

// A test run once per engine, each time on a fresh empty database (FCon, not yet opened).
class TEngineTest : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
  }
  bool IsMySql() const { return GetParam() == TTestEngine::MariaDb; }

  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
};

} // namespace tavrin::test

// Texts in test failures.
inline void PrintTo(const QString &text, std::ostream *out)
{
  *out << '"' << text.toStdString() << '"';
}
