// Reads a generated corpus of distinct files (500 per format by default: MP3, FLAC, Ogg Vorbis, MP4, WMA, WAV,
// Musepack, WavPack) through our facade and through TagLib, tags and audio properties both, one format at a
// time and in the same run, and reports files per second (items_per_second) for each.
// For MP3 also the least any reader does (ReadFloor: open, read the tag's bytes and the last 128, close).
// Usage: bench_tag_reading [--corpus=FOLDER] [--files=N] [benchmark options]
// The corpus is made once by make_bench_corpus.py and kept in FOLDER (default: beside the program).
#include "tags/QWJAudioFile.h"

#include "TagBenchCorpus.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

// The least any reader of an MP3 file's tags does: open it, learn its size, read the ID3v2 tag whole (its size
// from the first ten bytes) and the last 128 bytes where an ID3v1 tag would be, close it. No parsing.
void BM_ReadFloor(benchmark::State &state, const std::string &format)
{
  const std::vector<QString> &files = g_files[format];
  std::vector<QByteArray> paths;
  for (const QString &file : files)
    paths.push_back(QFile::encodeName(file));
  std::vector<char> buffer;
  qint64 checksum = 0;
  for (auto _ : state) {
    for (const QByteArray &path : paths) {
      const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
      struct stat info;
      if (fd < 0 || ::fstat(fd, &info) != 0) {
        state.SkipWithError("a corpus file cannot be read");
        return;
      }
      unsigned char header[10] = {};
      qint64 tag = 0;
      if (::pread(fd, header, sizeof header, 0) == qint64(sizeof header) && std::memcmp(header, "ID3", 3) == 0)
        tag = (qint64(header[6] & 0x7f) << 21 | qint64(header[7] & 0x7f) << 14 | qint64(header[8] & 0x7f) << 7 |
               qint64(header[9] & 0x7f)) + 10;
      buffer.resize(size_t(tag + 128));
      checksum += ::pread(fd, buffer.data(), size_t(tag), 0);
      checksum += ::pread(fd, buffer.data() + tag, 128, qMax<qint64>(0, info.st_size - 128));
      ::close(fd);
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
    if (f == "mp3")
      benchmark::RegisterBenchmark(("ReadFloor/" + f).c_str(), BM_ReadFloor, f)->Unit(benchmark::kMillisecond);
  }
  int count = int(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
