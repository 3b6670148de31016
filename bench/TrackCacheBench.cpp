// The track cache over the query engine's library of 100,000 tracks whose files exist (empty) in a temporary
// folder: CacheEntries for the whole list (every row read by the load worker) and PopulateTree of all its
// nodes, with the files looked for (browse mode 0) and without (browse mode 1). Beside it, in the same run and on
// the same database: the floor, the same 80 columns of every row read with the engine's C API alone into a plain
// struct; the forward-only read of the ADO layer into the same struct; and a record set over all the rows, read
// into the same struct and read as QVariants. On the file database always, on MariaDB too when the test server is
// running (TAVRIN_TEST_MYSQL_*). Time per run and the peak resident memory of each run; for the cache also the heap
// it holds after the load per track (held_B_per_track), beside the size of a row's data (data_B_per_track: the
// bytes of its texts and eight for each number of the 80 columns), and of what it holds the size of a track record,
// the texts' pool and the cache's table.

#include "BenchCorpus.h"

#include "core/helpers/LargeBlocks.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseFromHelper.h"
#include "database/cache/TrackCacheThread.h"
#include "database/cache/TrackDataCache.h"
#include "platform/ado/AdoRow.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <mysql.h>
#include <sqlite3.h>

#include <array>
#include <charconv>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <time.h>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

// The peak resident set is reset before a run and read after it (Linux 4.0 and later). What the earlier runs
// freed is handed back first: glibc keeps it resident in the arena of the load thread that made it, and a run
// whose thread gets another arena would count it too.
void ResetPeakRss()
{
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakRssMb()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

struct TLibrary
{
  QTemporaryDir Folder;
  TAdoConnectParams Params;
  std::unique_ptr<TAdoConnection> Main;
};

// The libraries live to the end of the process; the folders of their files (100,000 each) go with it.
struct TFolderRemover
{
  std::vector<QString> Paths;
  ~TFolderRemover()
  {
    for (const QString &path : Paths)
      QDir(path).removeRecursively();
  }
};

TLibrary *MakeLibrary(TDatabaseType AEngine)
{
  static TFolderRemover remover;
  auto *l = new TLibrary;
  remover.Paths.push_back(l->Folder.path());
  std::unique_ptr<TAdoConnection> con;
  if (AEngine == dtAccess) {
    l->Params.File = l->Folder.path() + QStringLiteral("/collection.db");
    con = std::make_unique<TAdoConnection>(l->Params);
  } else {
    con.reset(NewMariaDatabase(QStringLiteral("tavrin_bench_track_cache")));
    if (!con) {
      delete l;
      return nullptr;
    }
    l->Params = con->Params();
  }
  Fill(*con, AEngine);
  // The paths move under the temporary folder, where each file exists, empty.
  con->Execute(AEngine == dtAccess ? QStringLiteral("UPDATE tblDetail SET path = ? || path")
                                   : QStringLiteral("UPDATE tblDetail SET path = CONCAT(?, path)"),
               {l->Folder.path()});
  con->Execute(AEngine == dtAccess ? QStringLiteral("ANALYZE") : QStringLiteral("ANALYZE TABLE tblDetail"));
  for (auto rs = con->Query(QStringLiteral("SELECT path, filename FROM tblDetail")); !rs->Eof(); rs->MoveNext()) {
    const QString folder = rs->Field(0).toString();
    QDir().mkpath(folder);
    if (!QFile(folder + QLatin1Char('/') + rs->Field(1).toString()).open(QIODevice::WriteOnly))
      qFatal("cannot make the library's files");
  }
  con->Close();
  return l;
}

// The library on an engine, made once, and made the session's database.
TLibrary *Library(TDatabaseType AEngine)
{
  static TLibrary *file = MakeLibrary(dtAccess);
  static TLibrary *maria = MakeLibrary(dtMySQL);
  TLibrary *l = AEngine == dtAccess ? file : maria;
  if (!l)
    return nullptr;
  TTavrinSession &s = DbSession();
  if (s.DatabaseType() != AEngine || !l->Main) {
    s.SetDatabaseType(AEngine);
    s.SetConnectionParams(l->Params);
    s.SetUseCache(true);
    if (!l->Main)
      l->Main = std::make_unique<TAdoConnection>(l->Params);
    TDatabaseCommandHelper::SetMainConnection(l->Main.get());
    TDataCacheManager::GetInstance().ClearCache();
  }
  return l;
}

bool Skip(benchmark::State &state, TLibrary *ALibrary)
{
  if (ALibrary)
    return false;
  state.SkipWithError("no MariaDB server: TAVRIN_TEST_MYSQL_HOST and _PORT are not set");
  return true;
}

// Runs AOnce, which answers the rows it read, once per iteration, with the peak resident memory reset before.
template <class TOnce> void Measure(benchmark::State &state, TOnce AOnce, const std::function<void()> &ABefore = {})
{
  double peak = 0;
  int64_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (ABefore)
      ABefore();
    ResetPeakRss();
    state.ResumeTiming();
    rows = AOnce();
    peak = std::max(peak, PeakRssMb());
  }
  state.counters["tracks"] = double(rows);
  state.counters["peak_rss_MB"] = peak;
}

// The CPU time of the calling thread.
double ThreadCpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The heap in use, in every arena, mapped blocks included, and the large blocks the cache maps itself.
double HeapInUse()
{
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd + LargeBlocksMappedBytes());
}

QByteArray TrackSelect(TDatabaseType AEngine);

// The bytes of the texts of the 80 columns of every row and eight for each number, per row.
double DataBytesPerRow(TLibrary &ALibrary, TDatabaseType AEngine)
{
  TAdoConnection con(ALibrary.Params);
  double bytes = 0;
  int64_t rows = 0;
  con.ReadRows(QString::fromUtf8(TrackSelect(AEngine)), {}, [&](const TAdoRow &ARow) {
    for (int c = 0; c < 80; ++c) {
      const TAdoCell cell = ARow.Cell(c);
      bytes += cell.Kind == TAdoValueKind::Integer || cell.Kind == TAdoValueKind::Real ? 8 : double(cell.Bytes.size());
    }
    ++rows;
    return true;
  });
  con.Close();
  return rows ? bytes / double(rows) : 0;
}

void CacheAndPopulate(benchmark::State &state, TDatabaseType AEngine, int ABrowseMode)
{
  TLibrary *library = Library(AEngine);
  if (Skip(state, library))
    return;
  const double dataPerRow = DataBytesPerRow(*library, AEngine);
  double heldPerTrack = 0, poolPerTrack = 0, tablePerTrack = 0, mainCpu = 0, populate = 0;
  DbSession().SetDBBrowseMode(uint8_t(ABrowseMode));
  TDataCacheManager &manager = TDataCacheManager::GetInstance();
  const TSQLCondition all(QStringLiteral("SELECT tblDetail.detail_id FROM tblDetail ORDER BY tblDetail.artist"));
  Measure(
      state,
      [&] {
        const double before = HeapInUse();
        const double cpuBefore = ThreadCpuMs();
        bool done = false;
        manager.CacheEntries(all, -1, [&] { done = true; });
        while (!done)
          QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double count = double(std::max<int64_t>(1, manager.Cache().Count()));
        heldPerTrack = (HeapInUse() - before) / count;
        poolPerTrack = double(manager.Cache().Texts()->HeldBytes()) / count;
        tablePerTrack = double(manager.Cache().TableBytes()) / count;
        TTrackNodeModel tree;
        const double populateBefore = ThreadCpuMs();
        manager.PopulateTree(tree, true, false);
        populate += ThreadCpuMs() - populateBefore;
        mainCpu += ThreadCpuMs() - cpuBefore;
        return int64_t(tree.ChildCount(TTrackNodeModel::kNoNode));
      },
      [&] { manager.ClearCache(); });
  state.counters["held_B_per_track"] = heldPerTrack;
  state.counters["data_B_per_track"] = dataPerRow;
  state.counters["held_per_data"] = dataPerRow > 0 ? heldPerTrack / dataPerRow : 0;
  // The main thread's share of the CPU time (the ids' query, the look-ups, the tree), and the tree's alone.
  state.counters["main_cpu_ms"] = mainCpu / double(state.iterations());
  state.counters["populate_ms"] = populate / double(state.iterations());
  // Of what is held: the record, the texts' pool and the table of the cache.
  state.counters["record_B"] = double(sizeof(TKVXTrack));
  state.counters["texts_B_per_track"] = poolPerTrack;
  state.counters["table_B_per_track"] = tablePerTrack;
}

QByteArray TrackSelect(TDatabaseType AEngine)
{
  const QString list = TrackSelectList(false);
  return QStringLiteral("SELECT %1 %2")
      .arg(list, TDatabaseFromHelper::GetFromArgument(list, true, false, AEngine))
      .toUtf8();
}

// What the floor and the forward-only read fill for each row: numbers as numbers, texts as bytes.
struct TPlainRow
{
  std::array<int64_t, 80> Numbers{};
  std::array<double, 80> Reals{};
  std::array<std::string, 80> Texts;
};

// One value as the layer hands it, into the row as the floor fills it.
void Put(TPlainRow &ARow, int AColumn, const TAdoCell &ACell)
{
  switch (ACell.Kind) {
  case TAdoValueKind::Integer:
    ARow.Numbers[size_t(AColumn)] = ACell.Int;
    break;
  case TAdoValueKind::Real:
    ARow.Reals[size_t(AColumn)] = ACell.Real;
    break;
  default:
    ARow.Texts[size_t(AColumn)].assign(ACell.Bytes.data(), size_t(ACell.Bytes.size()));
  }
}

// The floor on the file database: prepare, step and the column calls, nothing else. With AStat, also a stat of
// each row's file (folder, slash, name), as browse mode 0 asks whether each file is there: what the file checks
// cost at the least on one thread, beside the floor, not in place of it.
void SqliteFloor(benchmark::State &state, TLibrary &ALibrary, bool AStat = false)
{
  const QByteArray sql = TrackSelect(dtAccess);
  const QByteArray file = QFile::encodeName(ALibrary.Params.File);
  Measure(state, [&] {
    sqlite3 *db = nullptr;
    // Unlocked, as the layer opens its connections (each belongs to one thread).
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
      qFatal("%s", sqlite3_errmsg(db));
    TPlainRow row;
    int64_t rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int c = 0; c < 80; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
          row.Numbers[size_t(c)] = sqlite3_column_int64(stmt, c);
          break;
        case SQLITE_FLOAT:
          row.Reals[size_t(c)] = sqlite3_column_double(stmt, c);
          break;
        case SQLITE_TEXT:
          row.Texts[size_t(c)].assign(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                      size_t(sqlite3_column_bytes(stmt, c)));
          break;
        default:
          row.Texts[size_t(c)].clear();
        }
      }
      if (AStat) {
        std::string file = row.Texts[3];
        file += '/';
        file += row.Texts[4];
        struct stat info;
        row.Numbers[0] = ::stat(file.c_str(), &info) == 0;
      }
      benchmark::DoNotOptimize(row);
      ++rows;
    }
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return rows;
  });
}

// The floor on MariaDB: the text protocol's query, stored result and fetched rows, numbers parsed. With AStream,
// the rows are fetched as they come from the server (mysql_use_result), not held by the client library first.
void MariaFloor(benchmark::State &state, TLibrary &ALibrary, bool AStream = false)
{
  const QByteArray sql = TrackSelect(dtMySQL);
  const TAdoConnectParams &p = ALibrary.Params;
  const QByteArray host = p.Host.toUtf8(), user = p.User.toUtf8(), password = p.Password.Reveal().toUtf8(),
                   database = p.Database.toUtf8();
  Measure(state, [&] {
    MYSQL *db = mysql_init(nullptr);
    mysql_optionsv(db, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(db, host.constData(), user.constData(), password.constData(), database.constData(),
                            unsigned(p.Port), nullptr, 0) ||
        mysql_real_query(db, sql.constData(), (unsigned long)sql.size()) != 0)
      qFatal("%s", mysql_error(db));
    MYSQL_RES *res = AStream ? mysql_use_result(db) : mysql_store_result(db);
    MYSQL_FIELD *fields = mysql_fetch_fields(res);
    TPlainRow row;
    int64_t rows = 0;
    while (MYSQL_ROW values = mysql_fetch_row(res)) {
      const unsigned long *lengths = mysql_fetch_lengths(res);
      for (int c = 0; c < 80; ++c) {
        const char *v = values[c];
        if (!v) {
          row.Texts[size_t(c)].clear();
          continue;
        }
        switch (fields[c].type) {
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_LONGLONG:
          std::from_chars(v, v + lengths[c], row.Numbers[size_t(c)]);
          break;
        case MYSQL_TYPE_FLOAT:
        case MYSQL_TYPE_DOUBLE:
          std::from_chars(v, v + lengths[c], row.Reals[size_t(c)]);
          break;
        default:
          row.Texts[size_t(c)].assign(v, lengths[c]);
        }
      }
      benchmark::DoNotOptimize(row);
      ++rows;
    }
    mysql_free_result(res);
    mysql_close(db);
    return rows;
  });
}

// The SQLite floor with a stat of every row's file.
void FloorWithFileChecks(benchmark::State &state)
{
  if (TLibrary *l = Library(dtAccess))
    SqliteFloor(state, *l, true);
}

// The MariaDB floor with its rows streamed.
void StreamedFloor(benchmark::State &state)
{
  TLibrary *l = Library(dtMySQL);
  if (!Skip(state, l))
    MariaFloor(state, *l, true);
}

void Floor(benchmark::State &state, TDatabaseType AEngine)
{
  TLibrary *l = Library(AEngine);
  if (Skip(state, l))
    return;
  if (AEngine == dtAccess)
    SqliteFloor(state, *l);
  else
    MariaFloor(state, *l);
}

// The ADO layer's forward-only read of the same rows into the same struct.
void ForwardRead(benchmark::State &state, TDatabaseType AEngine)
{
  TLibrary *l = Library(AEngine);
  if (Skip(state, l))
    return;
  const QString sql = QString::fromUtf8(TrackSelect(AEngine));
  Measure(state, [&] {
    TAdoConnection con(l->Params);
    TPlainRow row;
    int64_t rows = 0;
    con.ReadRows(sql, {}, [&](const TAdoRow &ARow) {
      for (int c = 0; c < 80; ++c)
        Put(row, c, ARow.Cell(c));
      benchmark::DoNotOptimize(row);
      ++rows;
      return true;
    });
    return rows;
  });
}

// The same 80 columns of every row held in a record set, then read through it: into the floor's struct (the
// values as the engine handed them), or each field as a QVariant (texts decoded into QStrings), nothing kept.
void RecordSet(benchmark::State &state, TDatabaseType AEngine, bool AAsValues)
{
  TLibrary *l = Library(AEngine);
  if (Skip(state, l))
    return;
  const QString sql = QString::fromUtf8(TrackSelect(AEngine));
  Measure(state, [&] {
    TAdoConnection con(l->Params);
    auto rs = con.Query(sql);
    TPlainRow row;
    int64_t rows = 0;
    for (; !rs->Eof(); rs->MoveNext(), ++rows) {
      for (int c = 0; c < 80; ++c) {
        if (AAsValues)
          benchmark::DoNotOptimize(rs->Field(c));
        else
          Put(row, c, rs->FieldCell(c));
      }
      benchmark::DoNotOptimize(row);
    }
    return rows;
  });
}

// CPU is the whole process's (the load runs on its own thread): on a shared machine it shows the work where the
// wall time also shows the waits for a core.
#define TAVRIN_ENGINE_BENCHMARK(function, name, ...)                                                             \
  BENCHMARK_CAPTURE(function, name, __VA_ARGS__)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()
#define TAVRIN_ENGINE_BENCHMARKS(engine, name)                                                                  \
  TAVRIN_ENGINE_BENCHMARK(Floor, name, engine);                                                                 \
  TAVRIN_ENGINE_BENCHMARK(ForwardRead, name, engine);                                                           \
  TAVRIN_ENGINE_BENCHMARK(RecordSet, name, engine, false);                                                      \
  TAVRIN_ENGINE_BENCHMARK(RecordSet, name##_Values, engine, true);                                              \
  TAVRIN_ENGINE_BENCHMARK(CacheAndPopulate, name##_BrowseMode0_FilesLookedFor, engine, 0);                      \
  TAVRIN_ENGINE_BENCHMARK(CacheAndPopulate, name##_BrowseMode1, engine, 1)

TAVRIN_ENGINE_BENCHMARKS(dtAccess, Sqlite);
BENCHMARK(FloorWithFileChecks)->Name("FloorWithFileChecks/Sqlite")->Unit(benchmark::kMillisecond)->Iterations(3)
    ->MeasureProcessCPUTime();
TAVRIN_ENGINE_BENCHMARKS(dtMySQL, MariaDb);
BENCHMARK(StreamedFloor)->Name("StreamedFloor/MariaDb")->Unit(benchmark::kMillisecond)->Iterations(3)
    ->MeasureProcessCPUTime();

} // namespace
