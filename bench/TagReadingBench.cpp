// Reads a generated corpus of distinct files (500 per format by default: MP3, FLAC, Ogg Vorbis, MP4, WMA, WAV,
// Musepack, WavPack) through our facade and through TagLib, tags and audio properties both, one format at a
// time and in the same run, and reports files per second (items_per_second) for each.
// Usage: bench_tag_reading [--corpus=FOLDER] [--files=N] [benchmark options]
// The corpus is made once by make_bench_corpus.py and kept in FOLDER (default: beside the program).
#include "tags/QWJAudioFile.h"

#include "BenchCorpus.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const char *const kFormats[] = {"mp3", "flac", "ogg", "m4a", "wma", "wav", "mpc", "wv"};

std::map<std::string, std::vector<QString>> g_files;

void LoadCorpus(const QString &folder)
{
  for (const char *format : kFormats) {
    const QDir dir(folder + QLatin1Char('/') + QLatin1String(format));
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
      g_files[format].push_back(dir.filePath(name));
  }
}

// What a library update reads of every file: a new facade, the file, a few tags and the audio properties.
void BM_Facade(benchmark::State &state, const std::string &format)
{
  const std::vector<QString> &files = g_files[format];
  qint64 checksum = 0;
  for (auto _ : state) {
    for (const QString &file : files) {
      tavrin::TQWJAudioFile facade;
      facade.LoadFromFile(file);
      checksum += facade.Title().size() + facade.Artist().size() + facade.Album().size() +
                  facade.CurrentTrack() + facade.ActiveFileClass()->Duration() +
                  facade.ActiveFileClass()->Bitrate();
    }
  }
  benchmark::DoNotOptimize(checksum);
  state.SetItemsProcessed(state.iterations() * qint64(files.size()));
}

void BM_TagLib(benchmark::State &state, const std::string &format)
{
  const std::vector<QString> &files = g_files[format];
  qint64 checksum = 0;
  for (auto _ : state) {
    for (const QString &file : files) {
      const QByteArray path = QFile::encodeName(file);
      TagLib::FileRef ref(path.constData(), true, TagLib::AudioProperties::Average);
      if (TagLib::Tag *tag = ref.tag())
        checksum += tag->title().size() + tag->artist().size() + tag->album().size() + tag->track();
      if (TagLib::AudioProperties *p = ref.audioProperties())
        checksum += p->lengthInSeconds() + p->bitrate();
    }
  }
  benchmark::DoNotOptimize(checksum);
  state.SetItemsProcessed(state.iterations() * qint64(files.size()));
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QString root;
  int files = 0;
  std::vector<char *> rest = tavrin::bench::CorpusOptions(argc, argv, root, files, 500);
  LoadCorpus(tavrin::bench::CorpusFolder(root, files));
  for (const char *format : kFormats) {
    const std::string f = format;
    benchmark::RegisterBenchmark(("Facade/" + f).c_str(), BM_Facade, f)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("TagLib/" + f).c_str(), BM_TagLib, f)->Unit(benchmark::kMillisecond);
  }
  int count = int(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
