#pragma once

// The main of the benchmarks that work over the generated corpus with the program's global object: an offscreen
// application, the corpus options, private settings folders, the benchmarks, then AFree (the benchmark's own
// scratch data) before the global object goes.

#include "BenchSettings.h"
#include "TagBenchCorpus.h"
#include "core/settings/TavrinSession.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <functional>

namespace tavrin::bench {

inline int RunCorpusBenchmarks(int argc, char **argv, QString &ACorpus, int &AFiles, int ADefaultFiles,
                               const std::function<void()> &AFree)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<char *> rest = CorpusOptions(argc, argv, ACorpus, AFiles, ADefaultFiles);
  int count = int(rest.size());
  benchmark::Initialize(&count, rest.data());
  QTemporaryDir settings(QDir::tempPath() + QStringLiteral("/tavrin-bench-XXXXXX"));
  if (!StartBenchGlobal(settings))
    return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (AFree)
    AFree();
  FreeGlo();
  TTavrinSession::FreeInstance();
  return 0;
}

} // namespace tavrin::bench
