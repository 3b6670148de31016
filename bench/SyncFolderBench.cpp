// A synchronisation to a folder over the generated corpus (distinct files of eight formats, tags differing file
// by file): planning every file (tags read, folders and conversions decided) beside a loop that reads the same
// files' tags through the same facade, in turns; then copying 2,000 planned files into their artist/album folders
// (about a hundred) beside QFile::copy of the same sources to the same paths, in the same run.
// Options: --corpus=FOLDER --files=N (per format; 2,500 gives 20,000 files).
#include "services/devices/sync/FolderCopyThread.h"
#include "services/devices/sync/FolderSyncPlan.h"

#include "CorpusBenchMain.h"
#include "tags/QWJAudioFile.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <string>

namespace tavrin {
namespace {

QString g_corpus;
int g_perFormat = 0;
QStringList g_files;        // every file of the corpus
QStringList g_copyFiles;    // the copy's 2,000, spread over about a hundred albums
std::unique_ptr<QTemporaryDir> g_scratch;

const QStringList &Files()
{
  if (g_files.isEmpty()) {
    const QString folder = bench::CorpusFolder(g_corpus, g_perFormat);
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      const QString file = it.next();
      if (!file.contains(QStringLiteral("/.base/")))
        g_files << file;
    }
    g_files.sort(Qt::CaseInsensitive);
    g_scratch = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavrin-syncbench-XXXXXX"));
  }
  return g_files;
}

TDeviceSyncTemplate &Template(const QString &ATarget, bool ATranscode)
{
  static TDeviceSyncTemplate t;
  t.DevicePath = ATarget;
  t.SupportedFileFormats = QStringLiteral("*.MP3;*.M4A;*.FLAC;*.OGG;*.WAV;*.WMA;*.MPC;*.WV;");
  t.UseTranscoding = ATranscode;
  t.EncodingMode = emToMP3;
  t.LAMEPreset = 3;
  return t;
}

TFolderSyncPlan Plan(const QStringList &AFiles, const QString &ATarget, bool ATranscode)
{
  TFolderSyncInputs in;
  in.Template = &Template(ATarget, ATranscode);
  in.Files = AFiles;
  in.TranscodingFolder = g_scratch->path() + QStringLiteral("/transcoding/");
  in.AudioFilter = QStringLiteral("*.mp3;*.m4a;*.flac;*.ogg;*.wav;*.wma;*.mpc;*.wv;");
  in.UnknownArtist = QStringLiteral("Unknown Artist");
  in.UnknownAlbum = QStringLiteral("Unknown Album");
  return PlanFolderSync(in);
}

// The copy's plan: the corpus's albums are nearly one file each, so the files are spread over a hundred
// artist/album folders, as a collection of twenty-track albums would be.
TFolderSyncPlan CopyPlan(const QStringList &AFiles, const QString &ATarget)
{
  TFolderSyncPlan plan = Plan(AFiles, ATarget, false);
  for (int i = 0; i < plan.Destinations.size(); ++i) {
    TSyncFilenameItem &item = plan.Destinations[i];
    item.DestinationFilename = ATarget + QStringLiteral("/Artist %1/Album %2/").arg(i % 10).arg(i % 100) +
                               QFileInfo(item.CurrentFilename).fileName();
  }
  return plan;
}

QString FreshTarget(const char *AKind)
{
  static int round = 0;
  const QString target = g_scratch->path() + QStringLiteral("/%1-%2").arg(QLatin1String(AKind)).arg(round++);
  QDir().mkpath(target);
  return target;
}

// The reference: every file's tags read through the facade, in one loop.
qint64 FacadeTagLoop(const QStringList &AFiles)
{
  qint64 checksum = 0;
  for (const QString &file : AFiles) {
    TQWJAudioFile tags;
    if (tags.LoadFromFile(file))
      checksum += tags.Artist().size() + tags.AlbumArtist().size() + tags.Album().size();
  }
  return checksum;
}

// Planning beside the reference, in turns: each round reads every file's tags through the facade, then plans the
// same files. Whichever runs first reads what the page cache lacks (the corpus is larger than what a busy machine
// keeps), so the first round's reference pays for both; from the second round on both find the same cache. The
// time is planning's; the counters give both in every round, and the last round's ratio.
void BM_PlanBesideTagLoop(benchmark::State &AState)
{
  const QStringList &files = Files();
  qint64 checksum = 0;
  int round = 0;
  double facade = 0, planning = 0;
  for (auto _ : AState) {
    ++round;
    QElapsedTimer clock;
    clock.start();
    checksum += FacadeTagLoop(files);
    facade = double(clock.nsecsElapsed()) / 1e6;
    const QString target = FreshTarget("plan");
    clock.restart();
    const TFolderSyncPlan plan = Plan(files, target, true);
    planning = double(clock.nsecsElapsed()) / 1e6;
    AState.SetIterationTime(planning / 1000.0);
    if (plan.Destinations.size() != files.size())
      AState.SkipWithError("not every file was planned");
    AState.counters["facade_ms_" + std::to_string(round)] = facade;
    AState.counters["plan_ms_" + std::to_string(round)] = planning;
  }
  benchmark::DoNotOptimize(checksum);
  AState.counters["files"] = double(files.size());
  AState.counters["ratio"] = planning / facade;
}

const QStringList &CopyFiles()
{
  if (g_copyFiles.isEmpty()) {
    const QStringList &files = Files();
    const int step = std::max(1, int(files.size() / 2000));
    for (int i = 0; i < files.size() && g_copyFiles.size() < 2000; i += step)
      g_copyFiles << files[i];
  }
  return g_copyFiles;
}

void BM_FolderCopyThread(benchmark::State &AState)
{
  const QStringList &files = CopyFiles();
  int copied = 0;
  QSet<QString> folders;
  for (auto _ : AState) {
    AState.PauseTiming();
    const QString target = FreshTarget("copy");
    const TFolderSyncPlan plan = CopyPlan(files, target);
    for (const TSyncFilenameItem &item : plan.Destinations)
      folders.insert(QFileInfo(item.DestinationFilename).path());
    TDevSyncFolderCopyThread copy(plan, target, TEncodeParams(), nullptr);
    AState.ResumeTiming();
    copy.start();
    copy.wait();
    copied += copy.Summary().SynchronizedFiles;
  }
  AState.counters["files"] = double(files.size());
  AState.counters["copied"] = double(copied) / double(AState.iterations());
  AState.counters["folders"] = double(folders.size()) / double(AState.iterations());
}

void BM_QFileCopy(benchmark::State &AState)
{
  const QStringList &files = CopyFiles();
  for (auto _ : AState) {
    AState.PauseTiming();
    const QString target = FreshTarget("qfile");
    const TFolderSyncPlan plan = CopyPlan(files, target);
    AState.ResumeTiming();
    // Each folder made once, as the copy thread makes them.
    QSet<QString> made;
    for (const TSyncFilenameItem &item : plan.Destinations) {
      const QString folder = QFileInfo(item.DestinationFilename).path();
      if (!made.contains(folder)) {
        QDir().mkpath(folder);
        made.insert(folder);
      }
      QFile::copy(item.CurrentFilename, item.DestinationFilename);
    }
  }
  AState.counters["files"] = double(files.size());
}

BENCHMARK(BM_PlanBesideTagLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_FolderCopyThread)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_QFileCopy)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
} // namespace tavrin

int main(int argc, char **argv)
{
  return tavrin::bench::RunCorpusBenchmarks(argc, argv, tavrin::g_corpus, tavrin::g_perFormat, 2500, [] {
    tavrin::g_scratch.reset();
  });
}
