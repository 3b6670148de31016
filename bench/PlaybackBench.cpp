// CPU per second of audio: a bare libavformat/libavcodec decode beside our whole playback path (decoder
// thread, resampler, mixer, null output as fast as it goes), plain and with the equalizer and a crossfade.
// Inputs: distinct files per format made at start by the formats' own tools.
#include "platform/audio/AudioEngine.h"

#include "BenchSpawn.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

namespace tavrin {
namespace {

constexpr int kFilesPerFormat = 8;
constexpr int kSecondsPerFile = 10;
const char *const kFormats[] = {"mp3", "flac", "ogg", "m4a"};

struct Corpus
{
  QTemporaryDir Dir;
  QStringList Files[4];
  Corpus()
  {
    for (int i = 0; i < kFilesPerFormat; ++i) {
      // Each file its own signal: a sweep, a tone and noise in proportions of its own.
      const QString wav = Dir.path() + QStringLiteral("/s%1.wav").arg(i);
      bench::SpawnAndWait({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth",
                           QString::number(kSecondsPerFile), "sine",
                           QStringLiteral("%1-%2").arg(80 + 37 * i).arg(4000 + 500 * i), "pinknoise", "sine",
                           QString::number(220 + 55 * i), "gain", "-9"});
      const QString base = Dir.path() + QStringLiteral("/s%1.").arg(i);
      bench::SpawnAndWait({"lame", "--quiet", "-V", "2", wav, base + "mp3"});
      bench::SpawnAndWait({"flac", "-s", "-f", "-o", base + "flac", wav});
      bench::SpawnAndWait({"oggenc", "-Q", "-o", base + "ogg", wav});
      bench::SpawnAndWait({"ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "aac", base + "m4a"});
      for (int f = 0; f < 4; ++f)
        Files[f] << base + QLatin1String(kFormats[f]);
    }
  }
};

Corpus &TheCorpus()
{
  static Corpus corpus;
  return corpus;
}

void BareDecode(const QString &AFile)
{
  AVFormatContext *fmt = nullptr;
  if (avformat_open_input(&fmt, AFile.toUtf8().constData(), nullptr, nullptr) < 0)
    return;
  avformat_find_stream_info(fmt, nullptr);
  const AVCodec *codec = nullptr;
  const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  AVCodecContext *ctx = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(ctx, fmt->streams[index]->codecpar);
  avcodec_open2(ctx, codec, nullptr);
  AVPacket *pkt = av_packet_alloc();
  AVFrame *frame = av_frame_alloc();
  while (av_read_frame(fmt, pkt) >= 0) {
    if (pkt->stream_index == index && avcodec_send_packet(ctx, pkt) >= 0)
      while (avcodec_receive_frame(ctx, frame) >= 0)
        benchmark::DoNotOptimize(frame->data[0]);
    av_packet_unref(pkt);
  }
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&ctx);
  avformat_close_input(&fmt);
}

// Context switches of the whole process so far, every thread's: on a virtual machine each hand-off between the
// decoder and mixer threads costs as much as decoding a few milliseconds of audio.
long ContextSwitches()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw + usage.ru_nivcsw;
}

void SetCounters(benchmark::State &AState, int AFiles, long ASwitchesBefore)
{
  const double audioSeconds = double(AFiles) * kSecondsPerFile;
  AState.counters["audio_s"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
  AState.counters["switches_per_audio_s"] =
    double(ContextSwitches() - ASwitchesBefore) / (audioSeconds * double(std::max<int64_t>(1, AState.iterations())));
}

void BM_BareDecode(benchmark::State &AState)
{
  const QStringList &files = TheCorpus().Files[AState.range(0)];
  const long switches = ContextSwitches();
  for (auto _ : AState)
    for (const QString &f : files)
      BareDecode(f);
  AState.SetLabel(kFormats[AState.range(0)]);
  SetCounters(AState, int(files.size()), switches);
}

// Plays every file of the format through the engine; with AEffects each one with all ten bands and a
// second stream crossfading under it the whole time.
void PlayThrough(const QStringList &AFiles, bool AEffects)
{
  // Declared before the engine, so that they outlive its threads: the mixer may still be handing out the
  // second stream's end when the first one's has let this function return.
  std::mutex m;
  std::condition_variable cv;
  std::set<uint32_t> ended; // both streams of a crossfade end, in either order
  TAudioEngine engine(std::make_unique<TNullAudioOutput>(0.0), 500);
  engine.SetNoticeHandler([&](const TAudioNotice &n) {
    if (n.Kind == TAudioNoticeKind::Ended) {
      std::lock_guard lock(m);
      ended.insert(n.Stream);
      cv.notify_all();
    }
  });
  for (int i = 0; i < AFiles.size(); ++i) {
    QString error;
    const auto h = engine.CreateStream(AFiles[i], {}, error);
    TAudioEngine::THandle other = 0;
    if (AEffects) {
      other = engine.CreateStream(AFiles[(i + 1) % AFiles.size()], {}, error);
      for (auto s : {h, other}) {
        for (int b = 0; b < 10; ++b)
          engine.SetEqBand(s, b, {float(80 * (b + 1) * (b + 1)), 4.0f, float(b % 2 ? 6 : -6)});
        engine.SetEqualizer(s, true);
        engine.SetGain(s, 0.8f);
      }
      engine.SetVolume(other, 0.0f);
      engine.SlideVolume(other, 1.0f, kSecondsPerFile * 1000);
      engine.SlideVolume(h, 0.0f, kSecondsPerFile * 1000);
      engine.Play(other, false);
    }
    engine.Play(h, false);
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return ended.count(h) > 0; });
    lock.unlock();
    engine.FreeStream(h);
    if (other)
      engine.FreeStream(other);
  }
}

void BM_OurPath(benchmark::State &AState)
{
  const QStringList &files = TheCorpus().Files[AState.range(0)];
  const long switches = ContextSwitches();
  for (auto _ : AState)
    PlayThrough(files, false);
  AState.SetLabel(kFormats[AState.range(0)]);
  SetCounters(AState, int(files.size()), switches);
}

void BM_OurPathEqualizerCrossfade(benchmark::State &AState)
{
  const QStringList &files = TheCorpus().Files[AState.range(0)];
  const long switches = ContextSwitches();
  for (auto _ : AState)
    PlayThrough(files, true);
  AState.SetLabel(kFormats[AState.range(0)]);
  SetCounters(AState, int(files.size()), switches);
}

// With repetitions, the minimum beside the median: on a shared machine other work only ever adds time.
double Minimum(const std::vector<double> &AValues)
{
  return AValues.empty() ? 0.0 : *std::min_element(AValues.begin(), AValues.end());
}

BENCHMARK(BM_BareDecode)->DenseRange(0, 3)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Minimum);
BENCHMARK(BM_OurPath)->DenseRange(0, 3)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Minimum);
BENCHMARK(BM_OurPathEqualizerCrossfade)->DenseRange(0, 3)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Minimum);

} // namespace
} // namespace tavrin

BENCHMARK_MAIN();
