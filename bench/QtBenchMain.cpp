// The main function of the benchmarks that need no more than a Qt core application around Google Benchmark.
// With TAVRIN_BENCH_GLOBAL (the benchmarks of the layers above core) it also makes the global object, which the
// program always has, its settings in folders of this run so that no benchmark touches the user's own.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#ifdef TAVRIN_BENCH_GLOBAL
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#endif

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
#ifdef TAVRIN_BENCH_GLOBAL
  QTemporaryDir settings(QDir::tempPath() + QStringLiteral("/tavrin-bench-XXXXXX"));
  if (!settings.isValid())
    return 2;
  for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TAVRIN_MACHINE_DIR"}) {
    const QString folder = settings.filePath(QLatin1String(var));
    QDir().mkpath(folder);
    qputenv(var, QFile::encodeName(folder));
  }
  tavrin::TRegTavrin::EnsureDataFiles();
  tavrin::CreateGlo();
#endif
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
#ifdef TAVRIN_BENCH_GLOBAL
  tavrin::FreeGlo();
  tavrin::TTavrinSession::FreeInstance();
#endif
  return 0;
}
