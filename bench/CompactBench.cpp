// Compacting a file database of about 500 MB as the database window does it (the copy written, checked and
// renamed over the database, the main connection closed and opened again), beside the sqlite3 tool's own
// "VACUUM INTO" of the same file, in the same run. Each round starts from a fresh copy of the library, made
// outside the timed part for both alike.
//
// The library (the collection's schema, 560,000 track rows, every third deleted again, as a library that lost
// part of its music) is made once into TAVRIN_BENCH_CACHE (default ~/.cache/tavrin-bench)/compact-500mb.
#include "BenchCache.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "services/dbadmin/DatabaseOperations.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <chrono>
#include <cstdlib>

using namespace tavrin;

namespace {

QString CompactBenchFolder()
{
  return bench::BenchCacheFolder() + QStringLiteral("/compact-500mb");
}

// The library made once; its path.
QString CompactBenchLibrary()
{
  const QString folder = CompactBenchFolder();
  const QString file = folder + QStringLiteral("/library.db");
  if (QFileInfo(file).size() > 300LL * 1024 * 1024)
    return file;
  QDir().mkpath(folder);
  QFile::remove(file);
  TAdoConnectParams p;
  p.File = file;
  TAdoConnection con(p);
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  con.Execute(QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 560000) "
    "INSERT INTO tblDetail (path, filename, artist, title, album, songlength, bitrate) "
    "SELECT printf('/home/user/Music/Artist %04d/Album %05d', i / 200, i / 12), "
    "printf('%02d Track number %d of a rather long title.mp3', i % 12 + 1, i), printf('Artist %04d', i / 200), "
    "printf('Track number %d of a rather long title', i), printf('Album %05d', i / 12), 200 + i % 300, 320 FROM n"));
  con.Execute(QStringLiteral("DELETE FROM tblDetail WHERE detail_id % 3 = 0"));
  con.Close();
  return file;
}

struct TCompactRound
{
  QString Work;
  explicit TCompactRound(const QString &ALibrary)
  {
    Work = CompactBenchFolder() + QStringLiteral("/work.db");
    for (const QString &f : {Work, CompactCopyName(Work), Work + QStringLiteral("-wal"), Work + QStringLiteral("-shm")})
      QFile::remove(f);
    QFile::copy(ALibrary, Work);
  }
};

void BM_CompactFileDatabase(benchmark::State &state)
{
  const QString library = CompactBenchLibrary();
  for (auto _ : state) {
    TCompactRound round(library);
    TAdoConnectParams p;
    p.File = round.Work;
    p.CreateFile = false;
    TAdoConnection main(p);
    main.Open();
    const auto start = std::chrono::steady_clock::now();
    const TCompactOutcome outcome = CompactFileDatabase(round.Work, &main, false);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (outcome.Result != TCompactResult::Compacted) {
      state.SkipWithError(outcome.Message.toStdString().c_str());
      return;
    }
  }
  state.counters["MB"] = double(QFileInfo(library).size()) / (1024.0 * 1024.0);
}

void BM_Sqlite3VacuumInto(benchmark::State &state)
{
  const QString library = CompactBenchLibrary();
  for (auto _ : state) {
    TCompactRound round(library);
    const auto start = std::chrono::steady_clock::now();
    const int rc = QProcess::execute(QStringLiteral("sqlite3"),
                                     {QStringLiteral("-cmd"),
                                      QStringLiteral(".load %1").arg(QString::fromUtf8(TAVRIN_SQLITE_COLLATION)),
                                      round.Work, QStringLiteral("VACUUM INTO '%1'").arg(CompactCopyName(round.Work))});
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (rc != 0) {
      state.SkipWithError("sqlite3 failed");
      return;
    }
  }
}

} // namespace

BENCHMARK(BM_Sqlite3VacuumInto)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CompactFileDatabase)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
