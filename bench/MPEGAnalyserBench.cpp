// The MPEG analyser's check of 1,000 distinct MP3 files beside mp3val over the same files, in the same run.
//
// The corpus is made once (in the cache folder given by TAVRIN_BENCH_MPEGA, else the system's temporary folder):
// twelve encodes by lame (constant, variable and average bitrates, mono and stereo, 22.05 to 48 kHz, 3 to 9
// seconds), each copied with an ID3v2 tag of its own size and text in front, and every third copy damaged as
// users' files are (garbage before the first frame, a cut frame, a cut end).
//
//   flock /tmp/tavrin-bench.lock taskset -c 0,1 build/release/bench/bench_mpeg_analyser
#include "tagtools/mpeg/MPEGCheckerObject.h"

#include "BenchSpawn.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

namespace {

constexpr int kMpegBenchFiles = 1000;

// An ID3v2.3 tag with one title frame and ASize bytes of padding.
QByteArray MpegBenchTag(const QString &ATitle, int APadding)
{
  const QByteArray text = QByteArray(1, '\0') + ATitle.toLatin1();
  QByteArray frame = "TIT2";
  for (int shift : {24, 16, 8, 0})
    frame += char((text.size() >> shift) & 0xFF);
  frame += QByteArray(2, '\0') + text;
  const int size = int(frame.size()) + APadding;
  QByteArray tag = "ID3";
  tag += char(3);
  tag += char(0);
  tag += char(0);
  for (int shift : {21, 14, 7, 0})
    tag += char((size >> shift) & 0x7F);
  return tag + frame + QByteArray(APadding, '\0');
}

const QStringList &MpegBenchCorpus()
{
  static const QStringList files = [] {
    const QString root = qEnvironmentVariableIsEmpty("TAVRIN_BENCH_MPEGA")
                             ? QDir::tempPath() + QStringLiteral("/tavrin-bench-mpega")
                             : qEnvironmentVariable("TAVRIN_BENCH_MPEGA");
    QDir().mkpath(root);
    QStringList list;
    for (int i = 0; i < kMpegBenchFiles; ++i)
      list << root + QStringLiteral("/f%1.mp3").arg(i, 4, 10, QLatin1Char('0'));
    if (QFile::exists(list.last()))
      return list;
    const QStringList modes[] = {{"-b", "128"},
                                 {"-V", "2"},
                                 {"--abr", "160"},
                                 {"-m", "m", "-b", "64"},
                                 {"-V", "5", "--resample", "22.05"},
                                 {"-b", "320"},
                                 {"-V", "0"},
                                 {"-b", "192", "--resample", "48"},
                                 {"-V", "7", "-m", "m"},
                                 {"-b", "96", "--resample", "32"},
                                 {"--abr", "112"},
                                 {"-V", "4"}};
    QList<QByteArray> encodes;
    for (int e = 0; e < 12; ++e) {
      const QString wav = root + QStringLiteral("/src%1.wav").arg(e);
      const QString mp3 = root + QStringLiteral("/src%1.mp3").arg(e);
      tavrin::bench::SpawnAndWait({"sox", "-R", "-n", "-r", "44100", "-c", "2", wav, "synth", QString::number(3 + e % 7),
                                   "sine", QStringLiteral("%1-%2").arg(100 + 40 * e).arg(3000 + 300 * e), "pinknoise",
                                   "vol", "0.4"},
                                  true);
      tavrin::bench::SpawnAndWait(QStringList{"lame", "--quiet"} + modes[e] + QStringList{wav, mp3}, true);
      QFile in(mp3);
      in.open(QIODevice::ReadOnly);
      encodes << in.readAll();
      QFile::remove(wav);
      QFile::remove(mp3);
    }
    QRandomGenerator rng(20261219);
    for (int i = 0; i < kMpegBenchFiles; ++i) {
      QByteArray audio = encodes[i % encodes.size()];
      switch (i % 9) {
      case 3:
        audio = QByteArray(int(rng.bounded(50, 3000)), char(0x5A)) + audio;
        break;
      case 6:
        audio.remove(audio.size() / 2, int(rng.bounded(50, 400)));
        break;
      case 8:
        audio.chop(int(rng.bounded(10, 300)));
        break;
      default:
        break;
      }
      QFile out(list[i]);
      out.open(QIODevice::WriteOnly);
      out.write(MpegBenchTag(QStringLiteral("Track %1").arg(i), int(rng.bounded(0, 4096))) + audio);
    }
    return list;
  }();
  return files;
}

void BM_CheckMPEG(benchmark::State &AState)
{
  const QStringList &files = MpegBenchCorpus();
  qint64 frames = 0;
  for (auto _ : AState) {
    for (const QString &file : files) {
      tavrin::TMPEGCheckerObject checker;
      tavrin::TBitrateItem item;
      benchmark::DoNotOptimize(checker.CheckMPEG(file, &item, false));
      benchmark::DoNotOptimize(checker.ExtractReport());
      frames += checker.SyncsRead();
    }
  }
  AState.counters["files"] =
      benchmark::Counter(double(files.size()) * AState.iterations(), benchmark::Counter::kIsRate);
  AState.counters["frames"] = double(frames) / double(AState.iterations());
}

// mp3val over the same files: one process reads them all, as a user would run it over a folder.
void BM_Mp3val(benchmark::State &AState)
{
  const QStringList &files = MpegBenchCorpus();
  for (auto _ : AState)
    tavrin::bench::SpawnAndWait(QStringList{QStringLiteral("mp3val")} + files, true);
  AState.counters["files"] =
      benchmark::Counter(double(files.size()) * AState.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_CheckMPEG)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Mp3val)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
