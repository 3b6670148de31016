// The process's CPU while a track plays in real time, with the player panel shown (on the display the run has,
// Xvfb for the figures) beside the same playback without any window, in the same run. Goal: the panel adds at
// most 1 % of one core. The sound goes to the default output (PulseAudio where it runs), else to the null output
// paced like a sound card. The track is made by ffmpeg at start.
#include "BenchSettings.h"
#include "core/settings/TavrinSession.h"
#include "platform/audio/AudioOutput.h"
#include "services/player/BassPlayer.h"
#include "player/panel/InternalPlayerFrame.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace tavrin {
namespace {

constexpr int kSeconds = 60;

QString Track()
{
  static QTemporaryDir dir;
  static const QString file = [] {
    const QString f = dir.filePath(QStringLiteral("tone.flac"));
    QProcess::execute(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                       QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("sine=frequency=440:duration=%1").arg(kSeconds + 10), QStringLiteral("-ac"),
                       QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("flac"), f});
    return f;
  }();
  return file;
}

double CpuSeconds()
{
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::unique_ptr<TAbstractPlayer> MakePlayer()
{
  QString error;
  std::unique_ptr<TAudioOutput> output = CreateAudioOutput(-1, 500, error);
  if (!output)
    output = std::make_unique<TNullAudioOutput>(1.0);
  return std::make_unique<TBassPlayer>(nullptr, nullptr, std::move(output));
}

// Plays the track for kSeconds of wall time with the event loop running; the CPU share of one core.
void Measure(benchmark::State &AState, TAbstractPlayer &APlayer)
{
  for (auto _ : AState) {
    APlayer.Play(Track());
    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // The event loop waits for events as the program's does.
    QEventLoop loop;
    QTimer::singleShot(kSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = CpuSeconds() - cpu0;
    AState.counters["cpu_percent_of_one_core"] = cpu / (double(wall.elapsed()) / 1000.0) * 100.0;
    APlayer.Stop();
  }
}

// The reference: the same player and playback without any window.
void BM_PlaybackWithoutWindow(benchmark::State &AState)
{
  std::unique_ptr<TAbstractPlayer> player = MakePlayer();
  player->InitializePlayer(nullptr);
  Measure(AState, *player);
}

// The panel shown, following the player through its notifications.
void BM_PlaybackWithPanelShown(benchmark::State &AState)
{
  auto panel = TTavrinAbstractBrowserSubViewFrame::CreateView<TInternalPlayerFrame>(
      false, [](int) { return MakePlayer(); });
  panel->resize(1000, 68);
  panel->show();
  Measure(AState, *panel->Player());
}

BENCHMARK(BM_PlaybackWithoutWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PlaybackWithPanelShown)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace tavrin

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  QTemporaryDir settings(QDir::tempPath() + QStringLiteral("/tavrin-bench-XXXXXX"));
  if (!tavrin::StartBenchGlobal(settings))
    return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavrin::FreeGlo();
  tavrin::TTavrinSession::FreeInstance();
  return 0;
}
