#include "database/DatabaseSchema.h"
#include "database/SQLPaths.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class SQLPathsTest : public TEngineTest
{
};

TEST_P(SQLPathsTest, FolderAndBelowIsBytewise)
{
  if (IsSkipped())
    return;
  const TDatabaseType engine = IsMySql() ? dtMySQL : dtAccess;
  FCon->Execute(QStringLiteral("CREATE TABLE t (id INT, path VARCHAR(255))"));
  const QStringList paths = {"/m/rock", "/m/rock/a", "/m/rockabilly", "/m/100%", "/m/100%/x", "/m/1000",
                             "/M/rock", "/m/a_b", "/m/axb", "/m/ü", "/m/Ü/x", "/m/it's", "/m/[x]", "/m/rock/b/c"};
  for (int i = 0; i < paths.size(); ++i)
    FCon->Execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {i, paths[i]});
  struct TRow
  {
    const char *Folder;
    QStringList Expected;
  } rows[] = {
      {"/m/rock", {"/m/rock", "/m/rock/a", "/m/rock/b/c"}},
      {"/m/rock/", {"/m/rock", "/m/rock/a", "/m/rock/b/c"}},
      {"/m/100%", {"/m/100%", "/m/100%/x"}},
      {"/m/a_b", {"/m/a_b"}},
      {"/M", {"/M/rock"}},
      {"/m/ü", {"/m/ü"}},
      {"/m/it's", {"/m/it's"}},
      {"/m/[x]", {"/m/[x]"}},
      {"/", paths},
  };
  for (const TRow &row : rows) {
    SCOPED_TRACE(row.Folder);
    const TSQLCondition c = sqlpaths::FolderAndBelow(engine, QStringLiteral("path"), QString::fromUtf8(row.Folder));
    auto rs = FCon->Query(QStringLiteral("SELECT path FROM t WHERE ") + c.SQL + QStringLiteral(" ORDER BY id"), c.Values);
    QStringList got;
    for (; !rs->Eof(); rs->MoveNext())
      got << rs->Field(0).toString();
    QStringList expected = row.Expected;
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, SQLPathsTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
