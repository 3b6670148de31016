#pragma once

// Tests over the collection schema on each engine. A server takes seconds to make the schema, so each engine's
// database is made once for the test suite and every test starts with every table but the version row emptied
// and the triggers a test made to fail a write dropped.
#include "database/DatabaseSchema.h"
#include "platform_ado/AdoTestEngines.h"

#include <map>

namespace tavrin::test {

class TCollectionEngineTest : public ::testing::TestWithParam<TTestEngine>
{
protected:
  static void TearDownTestSuite() { Databases().clear(); }
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    std::unique_ptr<TTestDatabase> &slot = Databases()[GetParam()];
    if (!slot) {
      auto db = std::make_unique<TTestDatabase>(GetParam());
      TAdoConnection con(db->Params());
      schema::CreateSchema(con, schema::EngineOf(con), schema::kCurrentMinor);
      slot = std::move(db);
    }
    FDb = slot.get();
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    EmptyCollection(*FCon, IsMySql());
  }
  bool IsMySql() const { return GetParam() == TTestEngine::MariaDb; }

  TTestDatabase *FDb = nullptr;
  std::unique_ptr<TAdoConnection> FCon;

  static void EmptyCollection(TAdoConnection &ACon, bool AMySql)
  {
    QStringList triggers;
    for (auto rows = ACon.Query(AMySql ? QStringLiteral("SELECT TRIGGER_NAME FROM information_schema.TRIGGERS "
                                                        "WHERE TRIGGER_SCHEMA = DATABASE()")
                                       : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
         !rows->Eof(); rows->MoveNext())
      triggers << rows->Field(0).toString();
    // The search index's own triggers stay, so that the index follows the rows deleted below.
    for (const QString &trigger : triggers)
      if (!trigger.startsWith(QLatin1String("tblDetailSearch_")))
        ACon.Execute(QStringLiteral("DROP TRIGGER %1").arg(trigger));
    // One round trip; the keys are off while rows that point at each other go.
    QString sql = AMySql ? QStringLiteral("SET FOREIGN_KEY_CHECKS = 0; START TRANSACTION;")
                         : QStringLiteral("PRAGMA foreign_keys = OFF; BEGIN;");
    for (const QString &table : schema::TablesAt(schema::kCurrentMinor))
      if (table.compare(QLatin1String("tblVersion"), Qt::CaseInsensitive) != 0)
        sql += QStringLiteral(" DELETE FROM %1;").arg(table);
    sql += AMySql ? QStringLiteral(" COMMIT; SET FOREIGN_KEY_CHECKS = 1;")
                  : QStringLiteral(" COMMIT; PRAGMA foreign_keys = ON;");
    ACon.Execute(sql);
  }

private:
  static std::map<TTestEngine, std::unique_ptr<TTestDatabase>> &Databases()
  {
    static std::map<TTestEngine, std::unique_ptr<TTestDatabase>> databases;
    return databases;
  }
};

} // namespace tavrin::test
