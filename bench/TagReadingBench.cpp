// Reads a generated corpus of distinct files (500 per format by default: MP3, FLAC, Ogg Vorbis, MP4, WMA, WAV,
// Musepack, WavPack) through our facade and through TagLib, tags and audio properties both, one format at a
// time and in the same run, and reports files per second (items_per_second) for each.
// Usage: bench_tag_reading [--corpus=FOLDER] [--files=N] [benchmark options]
// The corpus is made once by make_bench_corpus.py and kept in FOLDER (default: beside the program).
#include "tags/QWJAudioFile.h"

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

QString CorpusFolder(const QString &root, int files)
{
  QFile script(QStringLiteral(TAVRIN_BENCH_CORPUS_SCRIPT));
  script.open(QIODevice::ReadOnly);
  const QByteArray stamp = QCryptographicHash::hash(script.readAll(), QCryptographicHash::Md5).toHex().left(12);
  const QString folder = root + QStringLiteral("/%1-%2").arg(QString::fromLatin1(stamp)).arg(files);
  if (!QFileInfo::exists(folder)) {
    const QString work = folder + QStringLiteral(".work");
    QDir(work).removeRecursively();
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedChannels);
    make.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(TAVRIN_BENCH_CORPUS_SCRIPT), work, QString::number(files)});
    if (!make.waitForFinished(-1) || make.exitCode() != 0 || !QDir().rename(work, folder))
      qFatal("corpus generation failed");
  }
  return folder;
}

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
  QString root = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-corpus");
  int files = 500;
  std::vector<char *> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--corpus=", 9) == 0)
      root = QString::fromLocal8Bit(argv[i] + 9);
    else if (std::strncmp(argv[i], "--files=", 8) == 0)
      files = std::atoi(argv[i] + 8);
    else
      rest.push_back(argv[i]);
  }
  LoadCorpus(CorpusFolder(root, files));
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
