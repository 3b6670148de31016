// The main function of the benchmarks that need no more than a Qt core application around Google Benchmark.
// With TAVRIN_BENCH_GLOBAL (the benchmarks of the layers above core) it also makes the global object, which the
// program always has, its settings in folders of this run so that no benchmark touches the user's own.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#ifdef TAVRIN_BENCH_GLOBAL
#include "BenchSettings.h"
#include "core/settings/TavrinSession.h"
#endif

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
#ifdef TAVRIN_BENCH_GLOBAL
  QTemporaryDir settings(QDir::tempPath() + QStringLiteral("/tavrin-bench-XXXXXX"));
  if (!tavrin::StartBenchGlobal(settings))
    return 2;
#endif
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
#ifdef TAVRIN_BENCH_GLOBAL
  tavrin::FreeGlo();
  tavrin::TTavrinSession::FreeInstance();
#endif
  return 0;
}
