#pragma once

// Tests over the collection schema on each engine. A server takes seconds to make the schema, so each engine's
// database is made once for the test suite and every test starts with the collection tables emptied.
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
    // Rows that point at others go first.
    FCon->Execute(QStringLiteral("UPDATE tblGenreStyles SET genre_style_parent_id = NULL"));
    for (const char *table : {"tblLyrics", "tblArtist_x_Detail", "tblAlbumReview", "tblDetail", "tblAlbums",
                              "tblGenres", "tblGenreStyles", "tblArtists"})
      FCon->Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
  }
  bool IsMySql() const { return GetParam() == TTestEngine::MariaDb; }

  TTestDatabase *FDb = nullptr;
  std::unique_ptr<TAdoConnection> FCon;

private:
  static std::map<TTestEngine, std::unique_ptr<TTestDatabase>> &Databases()
  {
    static std::map<TTestEngine, std::unique_ptr<TTestDatabase>> databases;
    return databases;
  }
};

} // namespace tavrin::test
