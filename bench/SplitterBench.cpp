// Splitting a two-hour mix (128 kbit/s stereo, 24 subtracks of five minutes, made at start from ten minutes of
// lame output repeated) into one file per subtrack: our splitter beside mp3splt at the same points, in frame mode
// (every frame read, as ours does) and in its default mode (seeks by bitrate), over the same file in the same run.
#include "core/global/Z9Global.h"
#include "core/helpers/SubtrackManager.h"
#include "tags/QWJAudioFile.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tagtools/splitter/MPEGSplitter.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace tavrin {
namespace {

// The two constants must agree with the audio the corpus builds: 24 parts of 300 s are 7200 s,
// which is the 12 copies of a 600 s recording written in the constructor. Change one and the copy
// count has to follow.
constexpr int kSplitterBenchParts = 24;
constexpr int kSplitterBenchPartSeconds = 300;

// Gives the number of leading bytes the tag takes, or 0 without a tag, so the caller can remove
// that many in either case.
qint64 SplitterBenchID3v2Size(const QByteArray &ABytes)
{
  if (!ABytes.startsWith("ID3"))
    return 0;
  qint64 size = 0;
  // Bytes 6 to 9 hold the size with seven bits each, high byte first: 00 00 02 01 is 2 * 128 + 1 =
  // 257. The ten header bytes are not part of it, so the result is 267.
  for (int i = 6; i < 10; ++i)
    size = (size << 7) | (quint8(ABytes[i]) & 0x7F);
  return size + 10;
}

bool SplitterBenchRun(const QString &AProgram, const QStringList &AArgs)
{
  QProcess p;
  p.start(AProgram, AArgs);
  // Waits without a time limit. A program that cannot be started also ends here as false, and the
  // exit code means something only after a normal exit.
  return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Dir is the first member and so is destroyed last; its destructor deletes the folder with every
// file made here.
struct SplitterBenchCorpus
{
  QTemporaryDir Dir;
  QString Mix;
  QString Plain;
  QStringList Points;
  SplitterBenchCorpus()
  {
    const QString wav = Dir.filePath(QStringLiteral("ten.wav"));
    const QString ten = Dir.filePath(QStringLiteral("ten.mp3"));
    SplitterBenchRun(QStringLiteral("sox"), {QStringLiteral("-R"), QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                             QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                                             QStringLiteral("600"), QStringLiteral("sine"), QStringLiteral("200-6000"),
                                             QStringLiteral("pinknoise"), QStringLiteral("vol"), QStringLiteral("0.4")});
    // With -t lame writes no info frame, which would otherwise repeat a ten-minute frame count at
    // the head of each copy.
    SplitterBenchRun(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-t"), QStringLiteral("-b"),
                                              QStringLiteral("128"), wav, ten});
    QFile::remove(wav);
    QFile in(ten);
    if (!in.open(QIODevice::ReadOnly))
      return;
    QByteArray audio = in.readAll();
    // Without this, a tag would stand between the frames at every joint of the repeated audio.
    audio.remove(0, SplitterBenchID3v2Size(audio));
    Plain = Dir.filePath(QStringLiteral("plain.mp3"));
    QFile out(Plain);
    if (!out.open(QIODevice::WriteOnly))
      return;
    for (int i = 0; i < 12; ++i)
      out.write(audio);
    // Closing flushes the buffered tail; the copy below reads the file from disk.
    out.close();
    Mix = Dir.filePath(QStringLiteral("mix.mp3"));
    QFile::copy(Plain, Mix);
    TSubtrackManager manager;
    for (int i = 0; i < kSplitterBenchParts; ++i) {
      TSubtrack s;
      s.Title = QStringLiteral("Part %1").arg(i + 1);
      s.SongLength = kSplitterBenchPartSeconds;
      manager.AddSubtrack(s);
      // Minutes and seconds as mp3splt reads them: part 23 starts at 23 * 300 / 60 = "115.00". The
      // fixed ".00" holds only while a part lasts whole minutes.
      Points << QStringLiteral("%1.00").arg(i * kSplitterBenchPartSeconds / 60);
    }
    // 24 parts need 25 points, the last one closing the final part.
    Points << QStringLiteral("EOF");
    TQWJAudioFile af;
    af.LoadFromFile(Mix);
    af.SetSubtracks(manager.ToXML());
    const QString cache = Glo()->GetUniqueID32Filename();
    af.SaveID3v2CacheAsFile(cache);
    TThrededTagUpdateManager::ApplyCachedTags(Mix, cache, QString(), QString(), -1, false, false, nullptr, true, false,
                                              nullptr);
  }
};

SplitterBenchCorpus &SplitterCorpus()
{
  // Built on the first call, which both benchmarks make before their timed loop, so making the
  // corpus is not measured.
  static SplitterBenchCorpus corpus;
  return corpus;
}

void BM_TavrinSplitter(benchmark::State &AState)
{
  SplitterBenchCorpus &corpus = SplitterCorpus();
  int files = 0;
  for (auto _ : AState) {
    // A fresh folder per iteration keeps earlier output out of the result. Its making and removal
    // are timed, here and for mp3splt alike.
    QTemporaryDir out(corpus.Dir.filePath(QStringLiteral("oursXXXXXX")));
    TMPEGSplitter splitter(out.path());
    splitter.SetCheckJobs(false);
    splitter.DoSplitFile(corpus.Mix);
    if (splitter.Error())
      AState.SkipWithError(splitter.ErrorMessage().toUtf8().constData());
    files = splitter.ExtractedCount();
  }
  AState.counters["files"] = files;
}

void SplitterBenchMp3splt(benchmark::State &AState, bool AFrameMode)
{
  SplitterBenchCorpus &corpus = SplitterCorpus();
  int files = 0;
  for (auto _ : AState) {
    QTemporaryDir out(corpus.Dir.filePath(QStringLiteral("theirsXXXXXX")));
    QStringList args{QStringLiteral("-q"), QStringLiteral("-d"), out.path(), QStringLiteral("-o"), QStringLiteral("@n")};
    if (AFrameMode)
      args << QStringLiteral("-f");
    if (!SplitterBenchRun(QStringLiteral("mp3splt"), args + QStringList{corpus.Plain} + corpus.Points))
      AState.SkipWithError("mp3splt failed");
    // Counted from the folder, so it must happen before out goes out of scope and deletes it.
    files = int(QDir(out.path()).entryList({QStringLiteral("*.mp3")}, QDir::Files).size());
  }
  AState.counters["files"] = files;
}

void BM_Mp3spltFrameMode(benchmark::State &AState) { SplitterBenchMp3splt(AState, true); }
void BM_Mp3spltDefault(benchmark::State &AState) { SplitterBenchMp3splt(AState, false); }

// Wall time is the common measure: mp3splt works in a child process, whose CPU time this process's
// own clock does not include.
BENCHMARK(BM_TavrinSplitter)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Mp3spltFrameMode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Mp3spltDefault)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
} // namespace tavrin
