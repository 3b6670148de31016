// Converting 20 distinct three-minute FLAC files (tones and noise made at start by sox) to MP3 at -b 192: the
// encode job (decode, pipe into lame, tags copied, output moved into place) beside ffmpeg decoding the same
// files into the same lame command, in the same run.
#include "services/devices/encode/EncodeThread.h"

#include "BenchSpawn.h"

#include "core/helpers/QWJClassHelper.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace tavrin {
namespace {

constexpr int kEncodeBenchFiles = 20;
// A track decodes to 180 s x 44,100 samples x 2 channels x 2 bytes = 31,752,000 bytes of PCM, so
// one round pipes about 635 MB.
constexpr int kEncodeBenchSeconds = 180;

// Owns the sources and, in numbered subfolders, the outputs of both benchmarks. The temporary
// folder goes with the object, so the paths in Files hold only while it lives.
struct EncodeBenchCorpus
{
  QTemporaryDir Dir;
  QStringList Files;
  EncodeBenchCorpus()
  {
    for (int i = 0; i < kEncodeBenchFiles; ++i) {
      const QString file = QDir(Dir.path()).filePath(QStringLiteral("track %1.flac").arg(i, 2, 10, QLatin1Char('0')));
      // The tone rises with the index, from 220 Hz for track 00 to 220 + 37 x 19 = 923 Hz for
      // track 19, which keeps the sources distinct.
      bench::SpawnAndWait({QStringLiteral("sox"), QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                           QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), file,
                           QStringLiteral("synth"), QString::number(kEncodeBenchSeconds), QStringLiteral("sine"),
                           QString::number(220 + 37 * i), QStringLiteral("pinknoise"), QStringLiteral("vol"),
                           QStringLiteral("0.5")},
                          true);
      bench::SpawnAndWait({QStringLiteral("metaflac"), QStringLiteral("--set-tag=TITLE=Track %1").arg(i),
                           QStringLiteral("--set-tag=ARTIST=Bench Artist"), file},
                          true);
      // A track that sox could not make is left out, and the files counter then starts from fewer
      // than 20.
      if (QFile::exists(file))
        Files << file;
    }
  }
};

// Built on the first call and shared after it. Both benchmarks call it before their loop, so
// making the sources is not timed.
EncodeBenchCorpus &Corpus()
{
  static EncodeBenchCorpus corpus;
  return corpus;
}

void BM_EncodeJobFlacToMp3(benchmark::State &AState)
{
  EncodeBenchCorpus &corpus = Corpus();
  int round = 0;
  int encoded = 0;
  for (auto _ : AState) {
    const QString out = QDir(corpus.Dir.path()).filePath(QStringLiteral("ours%1/").arg(round++));
    QDir().mkpath(out);
    TToolFileList list;
    for (const QString &f : corpus.Files)
      list.AddFile(f, -1, false);
    TEncodeParams params;
    params.EncoderMode = emToMP3;
    // Has to stay in step with the -b 192 in BM_FfmpegIntoLame, or the two sides time different
    // encodes.
    params.LamePreset = TQWJClassHelper::GetLAMEPreset(3);
    params.CustomFolder = out;
    // Only a pointer is stored, so the list must outlive the job; declared first, it is destroyed
    // last.
    params.FileList = &list;
    TEncodeThread job(params, nullptr);
    job.start();
    job.wait();
    for (int i = 0; i < job.FileList().Count(); ++i)
      encoded += job.FileList().GetModified(i);
  }
  // Multiplied by the iterations and divided by the time: 20 files over 2 rounds in 10 s read as 4
  // a second.
  AState.counters["files"] = benchmark::Counter(double(corpus.Files.size()), benchmark::Counter::kIsIterationInvariantRate);
  AState.counters["encoded"] = double(encoded) / double(AState.iterations());
}

void BM_FfmpegIntoLame(benchmark::State &AState)
{
  EncodeBenchCorpus &corpus = Corpus();
  int round = 0;
  for (auto _ : AState) {
    const QString out = QDir(corpus.Dir.path()).filePath(QStringLiteral("ref%1/").arg(round++));
    QDir().mkpath(out);
    for (int i = 0; i < corpus.Files.size(); ++i)
      // File names reach the shell as arguments, never inside its script.
      bench::SpawnShellAndWait(QStringLiteral("ffmpeg -v error -i \"$1\" -f wav - | lame --quiet -b 192 - \"$2\""),
                               {corpus.Files[i], out + QStringLiteral("%1.mp3").arg(i)});
  }
  AState.counters["files"] = benchmark::Counter(double(corpus.Files.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// The work runs in another thread and in child processes, so only wall time covers it.
BENCHMARK(BM_EncodeJobFlacToMp3)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_FfmpegIntoLame)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
} // namespace tavrin
