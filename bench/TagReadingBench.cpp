// Reads every file of a generated mixed corpus (FLAC, Ogg, MP4, WMA, WAV, Musepack, WavPack; a few thousand
// files) through our facade and through TagLib, tags and audio properties both, and reports files per second.
// Usage: bench_tag_reading [--copies=N] [benchmark options]
#include "tags/QWJAudioFile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<QString> g_files;

void BuildCorpus(const QString &folder, int copies)
{
  const QString seed = folder + QStringLiteral("/seed");
  QProcess make;
  make.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TAVRIN_TAGS_CORPUS_SCRIPT), seed});
  make.waitForFinished(300000);
  if (make.exitCode() != 0)
    qFatal("corpus generation failed");
  const QStringList names = QDir(seed).entryList({QStringLiteral("t.*"), QStringLiteral("info.wav"),
                                                  QStringLiteral("hybrid.wv"), QStringLiteral("big.ogg")},
                                                 QDir::Files);
  for (int i = 0; i < copies; ++i)
    for (const QString &name : names) {
      const QString target = folder + QStringLiteral("/%1_%2").arg(i).arg(name);
      QFile::copy(seed + QLatin1Char('/') + name, target);
      g_files.push_back(target);
    }
}

void BM_Facade(benchmark::State &state)
{
  tavrin::TQWJAudioFile facade;
  qint64 checksum = 0;
  for (auto _ : state) {
    for (const QString &file : g_files) {
      facade.InvalidateTags(true, true, true, true, true);
      facade.LoadFromFile(file);
      checksum += facade.Title().size() + facade.Artist().size() + facade.Album().size() +
                  facade.CurrentTrack() + facade.ActiveFileClass()->Duration() +
                  facade.ActiveFileClass()->Bitrate();
    }
  }
  benchmark::DoNotOptimize(checksum);
  state.SetItemsProcessed(state.iterations() * qint64(g_files.size()));
}

void BM_TagLib(benchmark::State &state)
{
  qint64 checksum = 0;
  for (auto _ : state) {
    for (const QString &file : g_files) {
      const QByteArray path = QFile::encodeName(file);
      TagLib::FileRef ref(path.constData(), true, TagLib::AudioProperties::Average);
      if (TagLib::Tag *tag = ref.tag())
        checksum += tag->title().size() + tag->artist().size() + tag->album().size() + tag->track();
      if (TagLib::AudioProperties *p = ref.audioProperties())
        checksum += p->lengthInSeconds() + p->bitrate();
    }
  }
  benchmark::DoNotOptimize(checksum);
  state.SetItemsProcessed(state.iterations() * qint64(g_files.size()));
}

BENCHMARK(BM_Facade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagLib)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  int copies = 250; // 12 files a copy: 3000 files
  std::vector<char *> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--copies=", 9) == 0)
      copies = std::atoi(argv[i] + 9);
    else
      rest.push_back(argv[i]);
  }
  QTemporaryDir folder;
  BuildCorpus(folder.path(), copies);
  int count = int(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
