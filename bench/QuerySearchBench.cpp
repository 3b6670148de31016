// The one-box search over a generated library of 100,000 tracks: the all-fields search, from the condition
// to the detail ids, on the file database and on MariaDB (when the test command's server is there), beside a
// hand-written scan of the same columns and a two-letter word. The file database is made by the program's
// schema, so its search index is the one the schema makes and its triggers fill as the rows go in; the
// benchmark makes no index of its own.
//
// The library is deterministic: titles, artists, albums and comments are drawn from Latin, Cyrillic and CJK
// word lists with a fixed seed; the word "kvasa" stands in about 0.5 % of the tracks.

#include "BenchCorpus.h"
#include "database/SearchIndex.h"
#include "platform/ado/AdoConnection.h"
#include "services/query/SQLSearchManager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <set>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

// The file database, made once and kept between runs.
TAdoConnection &FileDatabase()
{
  static TAdoConnection *c = [] {
    const QString path = QDir::tempPath() + QStringLiteral("/tavrin-bench-search-v2.db");
    const bool exists = QFile::exists(path);
    TAdoConnectParams p;
    p.File = path;
    auto *con = new TAdoConnection(p);
    if (!exists)
      Fill(*con, dtAccess);
    return con;
  }();
  return *c;
}

TAdoConnection *MariaDatabase()
{
  static TAdoConnection *c = []() -> TAdoConnection * {
    TAdoConnection *con = NewMariaDatabase(QStringLiteral("tavrin_bench_search"));
    if (con)
      Fill(*con, dtMySQL);
    return con;
  }();
  return c;
}

std::set<qint64> RunSearch(TAdoConnection &c, TDatabaseType engine, const QString &term, bool index = true)
{
  const TSQLCondition where =
      TSQLSearchManager::GetSQLQuery(engine, sstAll, term, sslaUndefined, false, {}, {}, index);
  std::set<qint64> ids;
  for (auto rs = c.Query(QStringLiteral("SELECT tblDetail.Detail_ID FROM tblDetail WHERE ") + where.SQL, where.Values);
       !rs->Eof(); rs->MoveNext())
    ids.insert(rs->Field(0).toLongLong());
  return ids;
}

// The search as the program makes it: narrowed by the schema's index, checked against the scan's answer.
void BM_SearchAll_File(benchmark::State &state)
{
  TAdoConnection &c = FileDatabase();
  if (!searchindex::Exists(c)) {
    state.SkipWithError("the schema made no search index");
    return;
  }
  std::set<qint64> found;
  for (auto _ : state)
    found = RunSearch(c, dtAccess, QStringLiteral("kvasa"));
  if (found != RunSearch(c, dtAccess, QStringLiteral("kvasa"), false))
    state.SkipWithError("the indexed search and the scan disagree");
  state.counters["tracks"] = double(found.size());
}

// The same search scanning every row.
void BM_SearchAll_File_Scan(benchmark::State &state)
{
  TAdoConnection &c = FileDatabase();
  std::set<qint64> found;
  for (auto _ : state)
    found = RunSearch(c, dtAccess, QStringLiteral("kvasa"), false);
  state.counters["tracks"] = double(found.size());
}

void BM_SearchAll_File_TwoLetters(benchmark::State &state)
{
  TAdoConnection &c = FileDatabase();
  std::set<qint64> found;
  for (auto _ : state)
    found = RunSearch(c, dtAccess, QStringLiteral("ov"));
  state.counters["tracks"] = double(found.size());
}

// The reference: the same columns scanned by a hand-written statement with SQLite's own functions
// (instr over lower(), which folds ASCII only).
void BM_PlainScan_File(benchmark::State &state)
{
  TAdoConnection &c = FileDatabase();
  QStringList tests;
  for (const QString &column : TSQLSearchManager::AllColumns())
    tests << QStringLiteral("instr(lower(%1), ?1) > 0").arg(column);
  const QString sql = QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE ") + tests.join(QStringLiteral(" OR "));
  qint64 found = 0;
  for (auto _ : state)
    found = c.Query(sql, {QStringLiteral("kvasa")})->RecordCount();
  state.counters["tracks"] = double(found);
}

void BM_SearchAll_MariaDb(benchmark::State &state)
{
  TAdoConnection *c = MariaDatabase();
  if (c == nullptr) {
    state.SkipWithError("no MariaDB server: TAVRIN_TEST_MYSQL_HOST and _PORT are not set");
    return;
  }
  std::set<qint64> found;
  for (auto _ : state)
    found = RunSearch(*c, dtMySQL, QStringLiteral("kvasa"));
  state.counters["tracks"] = double(found.size());
}

BENCHMARK(BM_SearchAll_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAll_File_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAll_File_TwoLetters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScan_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAll_MariaDb)->Unit(benchmark::kMillisecond);

} // namespace
