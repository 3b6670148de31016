// Files sent to a portable player: 2,000 files of the generated corpus (distinct files of eight formats, tags
// differing file by file) in 50 folders made on the in-process player and sent by the copy thread with their
// tags, beside QFile::copy of the same files into the same 50 folders on disk, in the same run. Both start from
// nothing: the folders are made in the timed part.
// Options: --corpus=FOLDER --files=N (per format; 250 gives the 2,000 files).
#include "services/devices/mtp/MTPCopyThread.h"

#include "CorpusBenchMain.h"
#include "platform/mtp/FakeMTPDevice.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tavrin {
namespace {

QString g_corpus;
int g_perFormat = 0;
QStringList g_files;
std::unique_ptr<QTemporaryDir> g_scratch;

const QStringList &Files()
{
  if (g_files.isEmpty()) {
    const QString folder = bench::CorpusFolder(g_corpus, g_perFormat);
    QStringList all;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      const QString file = it.next();
      if (!file.contains(QStringLiteral("/.base/")))
        all << file;
    }
    all.sort(Qt::CaseInsensitive);
    const int step = std::max(1, int(all.size() / 2000));
    for (int i = 0; i < all.size() && g_files.size() < 2000; i += step)
      g_files << all[i];
    g_scratch = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavrin-sendbench-XXXXXX"));
  }
  return g_files;
}

QString FreshTarget(const char *AKind)
{
  static int round = 0;
  const QString target = g_scratch->path() + QStringLiteral("/%1-%2").arg(QLatin1String(AKind)).arg(round++);
  QDir().mkpath(target);
  return target;
}

QString FolderName(int AIndex) { return QStringLiteral("Artist %1/Album %2").arg(AIndex % 10).arg(AIndex % 50); }

void BM_MTPSend(benchmark::State &AState)
{
  const QStringList &files = Files();
  int sent = 0;
  for (auto _ : AState) {
    AState.PauseTiming();
    mtp::TFakeMTPDevice device(FreshTarget("player"), {{QStringLiteral("1"), 64LL * 1024 * 1024, 64LL * 1024 * 1024}});
    auto session = device.OpenSession(QStringLiteral("1"));
    AState.ResumeTiming();
    // The folders as the engine makes them, parents first, then the copy.
    const QString root = session->StorageRoot(QStringLiteral("1"));
    QHash<QString, QString> ids;
    QList<TMTPFolderItem> items;
    for (int i = 0; i < files.size(); ++i) {
      const QString folder = FolderName(i);
      if (!ids.contains(folder)) {
        const QString artist = folder.section(QLatin1Char('/'), 0, 0);
        if (!ids.contains(artist))
          ids.insert(artist, session->CreateFolder(root, artist));
        ids.insert(folder, session->CreateFolder(ids[artist], folder.section(QLatin1Char('/'), 1)));
      }
      items << TMTPFolderItem{files[i], ids[folder], {}, {}, QFileInfo(files[i]).size(), 0, {}};
    }
    TMTPCopyThread copy(*session, items);
    copy.start();
    copy.wait();
    sent += copy.Summary().SynchronizedFiles;
  }
  AState.counters["files"] = double(files.size());
  AState.counters["sent"] = double(sent) / double(AState.iterations());
}

void BM_QFileCopy(benchmark::State &AState)
{
  const QStringList &files = Files();
  for (auto _ : AState) {
    AState.PauseTiming();
    const QString target = FreshTarget("qfile");
    AState.ResumeTiming();
    for (int i = 0; i < files.size(); ++i) {
      const QString folder = target + QLatin1Char('/') + FolderName(i);
      QDir().mkpath(folder);
      QFile::copy(files[i], folder + QLatin1Char('/') + QFileInfo(files[i]).fileName());
    }
  }
  AState.counters["files"] = double(files.size());
}

BENCHMARK(BM_MTPSend)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_QFileCopy)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
} // namespace tavrin

int main(int argc, char **argv)
{
  return tavrin::bench::RunCorpusBenchmarks(argc, argv, tavrin::g_corpus, tavrin::g_perFormat, 250, [] {
    tavrin::g_scratch.reset();
  });
}
