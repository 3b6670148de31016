// The track cache over the query engine's library of 100,000 tracks whose files exist (empty) in a temporary
// folder: CacheEntries for the whole list (every row read by the load worker) and PopulateTree of all its
// nodes, with the files looked for (browse mode 0) and without (browse mode 1), beside a bare read of the same
// 80 columns through the ADO layer, in the same run. Time per run and the peak resident memory of each run.

#include "BenchCorpus.h"

#include "core/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseFromHelper.h"
#include "database/cache/TrackCacheThread.h"
#include "database/cache/TrackDataCache.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <malloc.h>
#include <string>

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

TLibrary &Library()
{
  static TLibrary *library = [] {
    auto *l = new TLibrary;
    l->Params.File = l->Folder.path() + QStringLiteral("/collection.db");
    TAdoConnection con(l->Params);
    Fill(con, dtAccess);
    // The paths move under the temporary folder, where each file exists, empty.
    con.Execute(QStringLiteral("UPDATE tblDetail SET path = ? || path"), {l->Folder.path()});
    con.Execute(QStringLiteral("ANALYZE"));
    for (auto rs = con.Query(QStringLiteral("SELECT path, filename FROM tblDetail")); !rs->Eof(); rs->MoveNext()) {
      const QString folder = rs->Field(0).toString();
      QDir().mkpath(folder);
      if (!QFile(folder + QLatin1Char('/') + rs->Field(1).toString()).open(QIODevice::WriteOnly))
        qFatal("cannot make the library's files");
    }
    con.Close();
    TTavrinSession &s = DbSession();
    s.SetDatabaseType(dtAccess);
    s.SetConnectionParams(l->Params);
    s.SetUseCache(true);
    l->Main = std::make_unique<TAdoConnection>(l->Params);
    TDatabaseCommandHelper::SetMainConnection(l->Main.get());
    return l;
  }();
  return *library;
}

void CacheAndPopulate(benchmark::State &state, int ABrowseMode)
{
  Library();
  DbSession().SetDBBrowseMode(uint8_t(ABrowseMode));
  TDataCacheManager &manager = TDataCacheManager::GetInstance();
  const TSQLCondition all(QStringLiteral("SELECT tblDetail.detail_id FROM tblDetail ORDER BY tblDetail.artist"));
  double peak = 0;
  int64_t nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    manager.ClearCache();
    ResetPeakRss();
    state.ResumeTiming();
    bool done = false;
    manager.CacheEntries(all, -1, [&] { done = true; });
    while (!done)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    TTrackNodeModel tree;
    manager.PopulateTree(tree, true, false);
    nodes = tree.ChildCount(TTrackNodeModel::kNoNode);
    peak = std::max(peak, PeakRssMb());
  }
  state.counters["tracks"] = double(nodes);
  state.counters["peak_rss_MB"] = peak;
}

// The same 80 columns of every row read through the ADO layer into values, nothing kept.
void BareRead(benchmark::State &state)
{
  TLibrary &l = Library();
  const QString list = TrackSelectList(false);
  const QString sql = QStringLiteral("SELECT %1 %2").arg(list, TDatabaseFromHelper::GetFromArgument(list, true, false));
  double peak = 0;
  int64_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetPeakRss();
    state.ResumeTiming();
    TAdoConnection con(l.Params);
    auto rs = con.Query(sql);
    rows = 0;
    for (; !rs->Eof(); rs->MoveNext(), ++rows)
      for (int i = 0; i < 80; ++i)
        benchmark::DoNotOptimize(rs->Field(i));
    peak = std::max(peak, PeakRssMb());
  }
  state.counters["tracks"] = double(rows);
  state.counters["peak_rss_MB"] = peak;
}

BENCHMARK(BareRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(CacheAndPopulate, BrowseMode0_FilesLookedFor, 0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(CacheAndPopulate, BrowseMode1, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
