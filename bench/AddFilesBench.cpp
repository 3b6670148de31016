// Adding files to a new library: files per second of the add-files job, beside the bare facade read of the
// same files on the same number of threads, in the same run.
//
// The corpus (5,000 files in the eight formats, ten to an album folder with a cover) is made once by
// tests/libraryupdate/make_add_tree.py into TAVRIN_BENCH_CACHE (default ~/.cache/tavrin-bench) and reused.
// TAVRIN_BENCH_THREADS sets the reader threads (default 4). With TAVRIN_TEST_MYSQL_* set, the job also runs
// against that MariaDB server.
#include "BenchClock.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "tags/QWJAudioFile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <time.h>

using namespace tavrin;

namespace {

constexpr int kFiles = 5000;

QString CacheFolder()
{
  const QByteArray env = qgetenv("TAVRIN_BENCH_CACHE");
  return env.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache/tavrin-bench") : QString::fromLocal8Bit(env);
}

int Threads()
{
  const int n = qEnvironmentVariableIntValue("TAVRIN_BENCH_THREADS");
  return n > 0 ? n : 4;
}

struct TCorpus
{
  QStringList Files;
  QStringList Pictures;
};

const TCorpus &Corpus()
{
  static const TCorpus corpus = [] {
    const QString dir = CacheFolder() + QStringLiteral("/addfiles-%1").arg(kFiles);
    if (!QDir(dir).exists()) {
      QDir().mkpath(CacheFolder());
      const QString tmp = dir + QStringLiteral(".tmp");
      QDir(tmp).removeRecursively();
      if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                            {QStringLiteral(TAVRIN_ADD_TREE_SCRIPT), tmp, QStringLiteral("--bench"),
                             QString::number(kFiles)}) != 0 ||
          !QDir().rename(tmp, dir))
        std::abort();
    }
    TCorpus c;
    for (QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      const QString f = it.next();
      (f.endsWith(QLatin1String(".jpg")) ? c.Pictures : c.Files) << f;
    }
    c.Files.sort();
    c.Pictures.sort();
    return c;
  }();
  return corpus;
}

// The facade alone: every file loaded once, the files shared out among the threads.
void BM_BareFacadeRead(benchmark::State &state)
{
  const TCorpus &c = Corpus();
  for (auto _ : state) {
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads(); ++t)
      threads.emplace_back([&] {
        TQWJAudioFile file;
        for (int i = next++; i < c.Files.size(); i = next++) {
          try {
            file.LoadFromFile(c.Files.at(i));
          } catch (const Exception &) {
          }
          benchmark::DoNotOptimize(file.Title());
        }
      });
    for (std::thread &t : threads)
      t.join();
  }
  state.SetItemsProcessed(state.iterations() * c.Files.size());
  state.counters["threads"] = Threads();
}

// A new library with one volume, in a new database; without the search index (and its triggers) when
// ASearchIndex is false, to show what keeping it costs an import.
void MakeLibrary(const TAdoConnectParams &AParams, TDatabaseType AEngine, bool ASearchIndex = true)
{
  TAdoConnection con(AParams);
  schema::CreateSchema(con, AEngine, schema::kCurrentMinor);
  if (!ASearchIndex && AEngine == dtAccess) {
    for (const char *trigger : {"tblDetailSearch_ai", "tblDetailSearch_ad", "tblDetailSearch_au"})
      con.Execute(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
    con.Execute(QStringLiteral("DROP TABLE tblDetailSearch"));
  }
  con.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
  con.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
}

// The add-files job over the corpus; only the job itself is timed when a state is given.
void Import(benchmark::State *state, const TAdoConnectParams &AParams, TDatabaseType AEngine,
            bool ASearchIndex = true)
{
  const TCorpus &c = Corpus();
  if (state)
    state->PauseTiming();
  MakeLibrary(AParams, AEngine, ASearchIndex);
  DbSession().SetDatabaseType(uint8_t(AEngine));
  DbSession().SetConnectionParams(AParams);
  TFileVolumeList list;
  for (const QString &f : c.Files)
    list.AddItem(f, 1, true);
  TManagementDataModule module;
  TAddFilesManager job(list, AParams, true, QString(), c.Pictures, &module);
  job.SetReaderThreads(Threads());
  if (state)
    state->ResumeTiming();
  job.Start();
  job.Wait();
  if (job.FilesAdded() != c.Files.size()) {
    if (!state)
      std::abort();
    state->SkipWithError("not every file was added");
  }
}

using bench::ProcessCpuMs;

void BM_AddFilesSqlite(benchmark::State &state)
{
  Corpus();
  const double cpu = ProcessCpuMs();
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    TAdoConnectParams params;
    params.File = dir.path() + QStringLiteral("/bench.db");
    state.ResumeTiming();
    Import(&state, params, dtAccess, state.range(0) != 0);
  }
  state.SetItemsProcessed(state.iterations() * Corpus().Files.size());
  state.counters["threads"] = Threads();
  state.counters["search_index"] = double(state.range(0));
  // Including the making of each new database, a few milliseconds.
  state.counters["process_cpu_ms"] = (ProcessCpuMs() - cpu) / double(state.iterations());
}

// The floor under any import into the file database: the same track rows, as the job stored them, inserted
// again into a new database by one prepared statement, in one transaction or in pieces of the add job's chunk
// size, with nothing else (no albums, artists, pictures or reading). The track table's indexes make most of it.
void BM_TrackRowsAloneSqlite(benchmark::State &state)
{
  QTemporaryDir dir;
  TAdoConnectParams first;
  first.File = dir.path() + QStringLiteral("/first.db");
  Import(nullptr, first, dtAccess);
  QString sql;
  std::vector<QVariantList> rows;
  {
    TAdoConnection con(first);
    auto rs = con.Query(QStringLiteral("SELECT * FROM tblDetail ORDER BY Detail_ID"));
    QStringList columns, marks;
    for (int c = 0; c < rs->FieldCount(); ++c)
      if (rs->FieldName(c).compare(QLatin1String("Album_ID"), Qt::CaseInsensitive) != 0) {
        columns << rs->FieldName(c);
        marks << QStringLiteral("?");
      }
    sql = QStringLiteral("INSERT INTO tblDetail (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u','));
    for (; !rs->Eof(); rs->MoveNext()) {
      QVariantList row;
      for (int c = 0; c < rs->FieldCount(); ++c)
        if (rs->FieldName(c).compare(QLatin1String("Album_ID"), Qt::CaseInsensitive) != 0)
          row << rs->Field(c);
      rows.push_back(std::move(row));
    }
  }
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TAdoConnectParams params;
    params.File = dir.path() + QStringLiteral("/again-%1.db").arg(++round);
    MakeLibrary(params, dtAccess);
    TAdoConnection con(params);
    state.ResumeTiming();
    // Committed in pieces of the given size, as the add job commits a chunk of 300 files at a time; 0: all at once.
    const size_t piece = state.range(0) > 0 ? size_t(state.range(0)) : rows.size();
    for (size_t start = 0; start < rows.size(); start += piece) {
      TAdoTransaction transaction(con);
      for (size_t i = start; i < std::min(rows.size(), start + piece); ++i)
        con.Execute(sql, rows[i]);
      transaction.Commit();
    }
  }
  state.SetItemsProcessed(state.iterations() * qint64(rows.size()));
}

void BM_AddFilesMariaDb(benchmark::State &state)
{
  if (qEnvironmentVariableIsEmpty("TAVRIN_TEST_MYSQL_HOST")) {
    state.SkipWithError("no MariaDB server: TAVRIN_TEST_MYSQL_HOST is not set");
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    TAdoConnectParams server;
    server.Engine = TAdoEngine::MySql;
    server.Host = qEnvironmentVariable("TAVRIN_TEST_MYSQL_HOST");
    server.Port = qEnvironmentVariableIntValue("TAVRIN_TEST_MYSQL_PORT");
    server.User = qEnvironmentVariable("TAVRIN_TEST_MYSQL_USER");
    server.Password.Set(qEnvironmentVariable("TAVRIN_TEST_MYSQL_PASSWORD"));
    TAdoConnectParams params = server;
    params.Database = QStringLiteral("tavrin_bench_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    TAdoConnection(server).Execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(params.Database));
    state.ResumeTiming();
    Import(&state, params, dtMySQL);
    state.PauseTiming();
    TAdoConnection(server).Execute(QStringLiteral("DROP DATABASE `%1`").arg(params.Database));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Corpus().Files.size());
  state.counters["threads"] = Threads();
}

BENCHMARK(BM_BareFacadeRead)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
// 1: with the search index the schema makes; 0: without it.
BENCHMARK(BM_AddFilesSqlite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_TrackRowsAloneSqlite)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_AddFilesMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
