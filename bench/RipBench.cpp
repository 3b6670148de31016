// Ripping a ten-track, forty-minute disc image (distinct tones and noise per track, made at start by sox) to MP3
// at the ripper's default -b 160: the rip job (each track read through libcdio, piped into lame, the file named
// by the default folder template) beside the image's samples of the same tracks piped straight into the same lame
// command, in the same run.
#include "services/discs/rip/CDRipJob.h"

#include "BenchSpawn.h"

#include "core/helpers/QWJClassHelper.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace tavrin {
namespace {

constexpr int kRipBenchTracks = 10;
constexpr int kRipBenchSeconds = 240;
constexpr qint64 kTrackBytes = qint64(kRipBenchSeconds) * 75 * 2352;

struct RipBenchImage
{
  QTemporaryDir Dir;
  QString Cue, Bin, Header;
  RipBenchImage()
  {
    // The WAV header of one track (all are as long): what the encoder reads before a track's samples.
    Header = QDir(Dir.path()).filePath(QStringLiteral("track.hdr"));
    QFile header(Header);
    if (header.open(QIODevice::WriteOnly)) {
      const auto le = [](quint32 AValue, int ABytes) {
        QByteArray b;
        for (int i = 0; i < ABytes; ++i)
          b += char((AValue >> (8 * i)) & 0xff);
        return b;
      };
      header.write("RIFF" + le(quint32(36 + kTrackBytes), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(2, 2) +
                   le(44100, 4) + le(44100 * 4, 4) + le(4, 2) + le(16, 2) + "data" + le(quint32(kTrackBytes), 4));
    }
    Bin = QDir(Dir.path()).filePath(QStringLiteral("disc.bin"));
    Cue = QDir(Dir.path()).filePath(QStringLiteral("disc.cue"));
    QByteArray cue = "FILE \"disc.bin\" BINARY\n";
    QFile bin(Bin);
    if (!bin.open(QIODevice::WriteOnly))
      return;
    for (int i = 0; i < kRipBenchTracks; ++i) {
      const QString raw = QDir(Dir.path()).filePath(QStringLiteral("t.raw"));
      bench::SpawnAndWait({QStringLiteral("sox"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                           QStringLiteral("2"), QStringLiteral("-n"), QStringLiteral("-b"), QStringLiteral("16"),
                           QStringLiteral("-e"), QStringLiteral("signed"), QStringLiteral("-L"), QStringLiteral("-t"),
                           QStringLiteral("raw"), raw, QStringLiteral("synth"),
                           QStringLiteral("%1s").arg(kRipBenchSeconds * 44100), QStringLiteral("sine"),
                           QString::number(220 + 41 * i), QStringLiteral("pinknoise"), QStringLiteral("vol"),
                           QStringLiteral("0.5")},
                          true);
      QFile part(raw);
      if (!part.open(QIODevice::ReadOnly))
        return;
      bin.write(part.readAll());
      const int start = i * kRipBenchSeconds * 75;
      cue += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:00\n")
                 .arg(i + 1, 2, 10, QLatin1Char('0'))
                 .arg(start / 75 / 60, 2, 10, QLatin1Char('0'))
                 .arg(start / 75 % 60, 2, 10, QLatin1Char('0'))
                 .toLatin1();
    }
    QFile sheet(Cue);
    if (sheet.open(QIODevice::WriteOnly))
      sheet.write(cue);
  }
};

RipBenchImage &Image()
{
  static RipBenchImage image;
  return image;
}

void BM_RipJobToMp3(benchmark::State &AState)
{
  RipBenchImage &image = Image();
  int round = 0;
  int ripped = 0;
  TFRW_TemplateHandling folders;
  for (auto _ : AState) {
    const QString out = QDir(image.Dir.path()).filePath(QStringLiteral("ours%1").arg(round++));
    QDir().mkpath(out);
    TFRW_TemplateHandling::CreateDefaultFile(out + QStringLiteral(".xml"), out);
    folders.LoadTemplate(out + QStringLiteral(".xml"));
    TToolFileList items;
    TCDRipJob::AddTickedRows(items, image.Cue, QList<bool>(kRipBenchTracks, true));
    TEncodeParams params;
    params.EncoderMode = emToMP3;
    params.LamePreset = TQWJClassHelper::GetLAMEPreset(2);
    std::optional<TCDRipOutcome> outcome;
    // The job's end is waited for as the program's own event loop waits: idle until an event comes. (Calling
    // processEvents with a time limit in a loop spun a core that the encoder wanted.)
    QEventLoop loop;
    TCDRipHooks hooks;
    hooks.Done = [&outcome, &loop](const TCDRipOutcome &AOutcome) {
      outcome = AOutcome;
      loop.quit();
    };
    TCDRipJob job(params, items, folders.Template(), out, QString(), hooks);
    job.Start();
    if (!outcome)
      loop.exec();
    if (outcome->Result == TCDRipResult::Done)
      ripped += outcome->Items;
  }
  AState.counters["tracks"] = benchmark::Counter(kRipBenchTracks, benchmark::Counter::kIsIterationInvariantRate);
  AState.counters["ripped"] = double(ripped) / double(AState.iterations());
}

void BM_ImageSamplesIntoLame(benchmark::State &AState)
{
  RipBenchImage &image = Image();
  int round = 0;
  for (auto _ : AState) {
    const QString out = QDir(image.Dir.path()).filePath(QStringLiteral("ref%1/").arg(round++));
    QDir().mkpath(out);
    for (int i = 0; i < kRipBenchTracks; ++i)
      // Names and offsets reach the shell as arguments, never inside its script.
      bench::SpawnShellAndWait(QStringLiteral("tail -c +\"$2\" \"$1\" 2>/dev/null | head -c \"$3\" | cat \"$5\" - | "
                                              "lame -b 160 - \"$4\" 2>/dev/null"),
                               {image.Bin, QString::number(i * kTrackBytes + 1), QString::number(kTrackBytes),
                                out + QStringLiteral("%1.mp3").arg(i), image.Header});
  }
  AState.counters["tracks"] = benchmark::Counter(kRipBenchTracks, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_RipJobToMp3)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ImageSamplesIntoLame)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
} // namespace tavrin
