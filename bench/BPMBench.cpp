// The tempo of 100 distinct FLAC tracks (click patterns of different tempos, pitches and lengths under a noise
// bed, made at start by sox; FLAC since this sox reads no MP3): our detection beside bpm-tools fed the decoded
// samples by sox, as its manual shows, over the same files in the same run.
#include "services/tempo/BASSBPMManager.h"

#include "BenchSpawn.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace tavrin {
namespace {

constexpr int kBPMBenchTracks = 100;

struct BPMBenchCorpus
{
  QTemporaryDir Dir;
  QStringList Files;
  std::vector<double> Tempos;
  BPMBenchCorpus()
  {
    for (int i = 0; i < kBPMBenchTracks; ++i) {
      const double bpm = 70.0 + i * 1.1;
      const int seconds = 20 + i % 11;
      const QString file = QDir(Dir.path()).filePath(QStringLiteral("track%1.flac").arg(i, 3, 10, QLatin1Char('0')));
      const QString click = QStringLiteral("synth 0.015 square %1 vol 0.4 pad 0 %2 repeat %3")
                                .arg(150 + 7 * i)
                                .arg(60.0 / bpm - 0.015, 0, 'f', 6)
                                .arg(int(seconds * bpm / 60.0) - 1);
      bench::SpawnShellAndWait(QStringLiteral("sox -n -r 44100 -c 2 -t wav - %1 2>/dev/null | sox -m -t wav - -t wav \"|sox -n -r 44100 -c 2 "
                              "-t wav - synth %2 pinknoise vol 0.03\" \"$1\" 2>/dev/null")
                   .arg(click)
                   .arg(seconds),
               {file});
      if (QFile::exists(file)) {
        Files << file;
        Tempos.push_back(bpm);
      }
    }
  }
};

// Whether AFound is the tempo or an octave of it, within one BPM there.
bool BPMBenchHit(double AFound, double ATempo)
{
  for (const double octave : {0.5, 1.0, 2.0})
    if (std::abs(AFound - ATempo * octave) <= octave)
      return true;
  return false;
}

BPMBenchCorpus &BPMCorpus()
{
  static BPMBenchCorpus corpus;
  return corpus;
}

void BM_TavrinBPM(benchmark::State &AState)
{
  const BPMBenchCorpus &corpus = BPMCorpus();
  int hits = 0;
  for (auto _ : AState)
    for (qsizetype i = 0; i < corpus.Files.size(); ++i)
      hits += BPMBenchHit(TBASSBPMManager::GetBPMForFile(corpus.Files[i], 120), corpus.Tempos[size_t(i)]);
  AState.counters["tracks"] =
      benchmark::Counter(double(corpus.Files.size()), benchmark::Counter::kIsIterationInvariantRate);
  AState.counters["right"] = double(hits) / double(AState.iterations());
}

void BM_BpmToolsFedBySox(benchmark::State &AState)
{
  const BPMBenchCorpus &corpus = BPMCorpus();
  const QString out = QDir(corpus.Dir.path()).filePath(QStringLiteral("bpm.txt"));
  int hits = 0;
  for (auto _ : AState)
    for (qsizetype i = 0; i < corpus.Files.size(); ++i) {
      // File names reach the shell as arguments, never inside its script.
      bench::SpawnShellAndWait(QStringLiteral("sox \"$1\" -t raw -r 44100 -e float -c 1 - | bpm > \"$2\""), {corpus.Files[i], out});
      QFile answer(out);
      const double found = answer.open(QIODevice::ReadOnly) ? answer.readAll().trimmed().toDouble() : 0;
      hits += BPMBenchHit(found, corpus.Tempos[size_t(i)]);
    }
  AState.counters["tracks"] =
      benchmark::Counter(double(corpus.Files.size()), benchmark::Counter::kIsIterationInvariantRate);
  AState.counters["right"] = double(hits) / double(AState.iterations());
}

BENCHMARK(BM_TavrinBPM)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_BpmToolsFedBySox)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
} // namespace tavrin
