#pragma once

// The folder where benchmarks keep the inputs they make once (corpora, libraries, profiles) between runs:
// TAVRIN_BENCH_CACHE, or ~/.cache/tavrin-bench.

#include <QByteArray>
#include <QDir>
#include <QString>

namespace tavrin::bench {

inline QString BenchCacheFolder()
{
  const QByteArray env = qgetenv("TAVRIN_BENCH_CACHE");
  return env.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache/tavrin-bench") : QString::fromLocal8Bit(env);
}

} // namespace tavrin::bench
