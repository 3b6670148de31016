// The scrobble cache as a user with a long offline stretch meets it: 2,000 distinct plays queued one by one, each
// saved at once, then sent and removed one by one, the file rewritten after every change (4,000 writes of a
// document up to 2,000 plays long). Beside it, in the same run, the same documents written by a bare QSaveFile
// after each change. The writes wait for the disc, so the figures are wall time.
//
// Usage: bench_scrobble_cache [--scratch=FOLDER] [benchmark options]
//   The files live in a scratch folder below FOLDER (default: the current folder; a disc, not a memory file system).
#include "services/online/lastfm/AudioScrobblerCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

using namespace tavrin;

namespace {

QString g_scrobbleScratch = QStringLiteral(".");
constexpr int kScrobblePlays = 2000;

QString ScrobbleArtist(int AIndex) { return QStringLiteral("Artist %1 & Friends").arg(AIndex % 97); }
QString ScrobbleTitle(int AIndex) { return QStringLiteral("Title n\u00ba %1 \u2013 live").arg(AIndex); }
QDateTime ScrobbleTime(int AIndex)
{
  return QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(qint64(AIndex) * 241);
}

void BM_ScrobbleCache(benchmark::State &AState)
{
  for (auto _ : AState) {
    AState.PauseTiming();
    QTemporaryDir dir(g_scrobbleScratch + QStringLiteral("/scrobble-XXXXXX"));
    auto cache = std::make_unique<TAudioScrobblerCache>(dir.filePath(QStringLiteral("ScrobblerCache.xml")));
    AState.ResumeTiming();
    for (int i = 0; i < kScrobblePlays; ++i)
      cache->AddItemToCache(ScrobbleArtist(i), ScrobbleTitle(i), QStringLiteral("Album"), 241, ScrobbleTime(i), true);
    while (cache->Count() > 0)
      cache->DeleteFirstEntry();
  }
  AState.counters["writes"] = 2 * kScrobblePlays;
}

// The same documents, made the same way, written by QSaveFile after each change.
void BM_ScrobbleCacheBareSaveFile(benchmark::State &AState)
{
  for (auto _ : AState) {
    AState.PauseTiming();
    QTemporaryDir dir(g_scrobbleScratch + QStringLiteral("/scrobble-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("ScrobblerCache.xml"));
    std::vector<TAudioScrobblerItem> items;
    const auto write = [&] {
      QSaveFile file(path);
      file.open(QIODevice::WriteOnly);
      file.write(TAudioScrobblerCache::FileContent(items));
      file.commit();
    };
    AState.ResumeTiming();
    for (int i = 0; i < kScrobblePlays; ++i) {
      TAudioScrobblerItem item;
      item.SetArtist(ScrobbleArtist(i));
      item.SetTitle(ScrobbleTitle(i));
      item.SetAlbum(QStringLiteral("Album"));
      item.SetLength(241);
      item.SetTimeStamp(TAudioScrobblerCache::FormatTimeStamp(ScrobbleTime(i)));
      items.push_back(std::move(item));
      write();
    }
    while (!items.empty()) {
      items.erase(items.begin());
      write();
    }
  }
  AState.counters["writes"] = 2 * kScrobblePlays;
}

} // namespace

BENCHMARK(BM_ScrobbleCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ScrobbleCacheBareSaveFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv)
{
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--scratch=", 10) == 0)
      g_scrobbleScratch = QString::fromLocal8Bit(argv[i] + 10);
    else
      argv[out++] = argv[i];
  }
  argc = out;
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
