/*
 * Checks decoding and playback of local files by comparing the samples that come out with
 * references made by ffmpeg and sox. The fixture encodes a short synthetic signal into many
 * formats once for the suite, and the tests share that directory. The decoder tests open files
 * directly and cover format equality, length, seeking and broken input. The engine tests play the
 * files into a null output instead, whose tap collects the frames, and wait for the end notice
 * before they compare or free anything. Samples are interleaved stereo floats, so a frame count is
 * doubled wherever it becomes an index or a size.
 */
#include "common/AudioFixtures.h"
#include "common/FifoWatchdog.h"
#include "common/TestSupport.h"

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioEngine.h"
#include "platform/fileio/NativeFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <condition_variable>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

// Returns an empty vector when the open fails or when the rewind's seek fails. AError receives the
// text of the open alone, and is written on success too, so callers judge by the samples and use
// the text as the failure message.
std::vector<float> DecodeAll(const QString &AFile, bool AAccurate = false, QString *AError = nullptr,
                             bool ARewind = false)
{
  QString error;
  auto dec = TAudioDecoder::Open(AFile, {AAccurate, 5000}, nullptr, error);
  if (AError)
    *AError = error;
  std::vector<float> all;
  if (!dec)
    return all;
  // Reads 1000 frames before seeking back, so the decoder has a position and state to undo. Those
  // frames are dropped: after a correct seek, the loop below yields the same samples as a decode
  // that never moved.
  if (ARewind) {
    std::vector<float> some(1000 * kAudioChannels);
    dec->Read(some.data(), 1000);
    if (!dec->Seek(0))
      return all;
  }
  std::vector<float> buf(4096 * kAudioChannels);
  for (;;) {
    const int64_t n = dec->Read(buf.data(), 4096);
    if (n <= 0)
      break;
    // Read counts frames while the vector counts floats, and a read may be short. Only the filled
    // part is appended: 100 frames add 200 floats, and stale samples from the previous pass stay
    // out.
    all.insert(all.end(), buf.begin(), buf.begin() + n * kAudioChannels);
  }
  return all;
}

// One row of the format table. Tolerance is looked at only when Native is false; the 0 in the
// native rows plays no part, because those are compared for equality.
struct Format
{
  const char *Name;
  const char *File;
  bool Native; // 44100 Hz stereo at the source: the decode must equal ffmpeg's to the bit
  double Tolerance;
};

// Every format the tag library reads, made by its own tool from one 1.5 s stereo signal.
const Format kFormats[] = {
  {"wav 16-bit", "s16.wav", true, 0},           {"wav 24-bit", "s24.wav", true, 0},
  {"wav float", "f32.wav", true, 0},            {"wav mono", "mono.wav", false, 1e-6},
  {"wav 48 kHz", "r48.wav", false, 1e-6},       {"flac 16-bit", "s16.flac", true, 0},
  {"flac 24-bit", "s24.flac", true, 0},         {"mp3 CBR", "cbr.mp3", true, 0},
  {"mp3 VBR", "vbr.mp3", true, 0},              {"mp2", "x.mp2", true, 0},
  {"wma", "x.wma", true, 0},                    {"aac in m4a", "aac.m4a", true, 0},
  {"alac in m4a", "alac.m4a", true, 0},         {"ogg vorbis", "x.ogg", true, 0},
  {"wavpack", "x.wv", true, 0},                 {"wavpack hybrid", "hybrid.wv", true, 0},
  {"musepack", "x.mpc", true, 0},              {"monkey's audio", "x.ape", true, 0},
};

// The files are made once for the suite because encoding them is slow compared with reading them.
// Tests add files of their own to the same directory, so a new name must not collide with one that
// is already used there.
class AudioFormatsTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    Dir = new QString(test::MakeTempDir(QStringLiteral("audio")));
    const QString d = *Dir + QLatin1Char('/');
    auto run = [](const QString &p, const QStringList &a) {
      const QString e = test::RunTool(p, a);
      if (!e.isEmpty())
        Errors->append(e);
    };
    // Must exist before the first call of run: the lambda above reaches the list through the
    // static pointer when it is called, not when it is defined.
    Errors = new QStringList;
    // The two channels differ, a sweep from 200 to 3000 Hz in one and a steady 440 Hz in the
    // other, so swapped or merged channels would show in a comparison.
    const QStringList synth{QStringLiteral("synth"), QStringLiteral("1.5"), QStringLiteral("sine"),
                            QStringLiteral("200-3000"), QStringLiteral("sine"), QStringLiteral("440"),
                            QStringLiteral("gain"), QStringLiteral("-3")};
    run(QStringLiteral("sox"), QStringList{"-n", "-r", "44100", "-c", "2", "-b", "16", d + "s16.wav"} + synth);
    run(QStringLiteral("sox"), QStringList{"-n", "-r", "44100", "-c", "2", "-b", "24", d + "s24.wav"} + synth);
    run(QStringLiteral("sox"), QStringList{"-n", "-r", "44100", "-c", "2", "-e", "float", "-b", "32", d + "f32.wav"} + synth);
    run(QStringLiteral("sox"), QStringList{"-n", "-r", "44100", "-c", "1", "-b", "16", d + "mono.wav"} + synth);
    run(QStringLiteral("sox"), QStringList{"-n", "-r", "48000", "-c", "2", "-b", "16", d + "r48.wav"} + synth);
    // From here on the encoders read the wav files made above, so those have to come first.
    run(QStringLiteral("flac"), {"-s", "-f", "-o", d + "s16.flac", d + "s16.wav"});
    run(QStringLiteral("flac"), {"-s", "-f", "-o", d + "s24.flac", d + "s24.wav"});
    run(QStringLiteral("lame"), {"--quiet", "-b", "128", d + "s16.wav", d + "cbr.mp3"});
    run(QStringLiteral("lame"), {"--quiet", "-V", "2", d + "s16.wav", d + "vbr.mp3"});
    // Only the first element spells out its type. It fixes the list's element as a pair of C
    // strings, and the bare braces after it convert to that.
    for (const auto &[codec, file] : {std::pair{"mp2", "x.mp2"}, {"wmav2", "x.wma"}, {"aac", "aac.m4a"}, {"alac", "alac.m4a"}})
      run(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", d + "s16.wav", "-c:a", codec, d + file});
    run(QStringLiteral("oggenc"), {"-Q", "-q", "3", "-o", d + "x.ogg", d + "s16.wav"});
    run(QStringLiteral("wavpack"), {"-q", "-y", d + "s16.wav", "-o", d + "x.wv"});
    run(QStringLiteral("wavpack"), {"-q", "-y", "-b256", d + "s16.wav", "-o", d + "hybrid.wv"});
    run(QStringLiteral("mpcenc"), {"--silent", "--overwrite", d + "s16.wav", d + "x.mpc"});
    // No encoder of its own is packaged for the test machines: a 0.5 s tone made once with libjmac-java
    // ("java -jar jmac.jar c2", from sox's 16-bit stereo synth).
    if (!QFile::copy(tavrin::test::SourcePath("/tests/data/audio/monkeys-audio.ape"), d + "x.ape"))
      Errors->append(QStringLiteral("tests/data/audio/monkeys-audio.ape is missing"));
  }
  static void TearDownTestSuite()
  {
    delete Dir;
    delete Errors;
  }
  // Valid only between the suite's set-up and tear-down, as Dir is null before and deleted after.
  static QString Path(const char *AFile) { return *Dir + QLatin1Char('/') + QLatin1String(AFile); }
  static QString *Dir;
  static QStringList *Errors;
};
QString *AudioFormatsTest::Dir = nullptr;
QStringList *AudioFormatsTest::Errors = nullptr;

TEST_F(AudioFormatsTest, EveryFormatDecodesAsFfmpegDoes)
{
  // The set-up only collects tool failures. They are reported here, all messages together, before
  // a missing file could look like a decoder error.
  ASSERT_TRUE(Errors->isEmpty()) << Errors->join(QLatin1Char('\n')).toStdString();
  for (const Format &f : kFormats) {
    SCOPED_TRACE(f.Name);
    QString error;
    const std::vector<float> ours = DecodeAll(Path(f.File), false, &error);
    ASSERT_FALSE(ours.empty()) << error.toStdString();
    const std::vector<float> theirs = test::FfmpegDecode(Path(f.File), true);
    // Lengths are compared first, so a single frame lost or added fails on its own. For s16.wav,
    // 1.5 s at 44100 Hz is 66150 frames, or 132300 floats.
    ASSERT_EQ(ours.size(), theirs.size());
    if (f.Native)
      EXPECT_TRUE(ours == theirs) << "max difference " << test::MaxDifference(ours, theirs);
    else
      EXPECT_LE(test::MaxDifference(ours, theirs), f.Tolerance);
    // The pre-scan for an exact length leaves the decode as it is.
    EXPECT_TRUE(DecodeAll(Path(f.File), true) == ours);
    // Back to the start (a restart), with and without the scan's index.
    EXPECT_TRUE(DecodeAll(Path(f.File), false, nullptr, true) == ours);
    EXPECT_TRUE(DecodeAll(Path(f.File), true, nullptr, true) == ours);
  }
}

// A file another system named in its own encoding (bytes that are not UTF-8), as a playlist carries its name:
// opened by those bytes, it decodes as the same file under a plain name.
TEST_F(AudioFormatsTest, NamesThatAreNotUtf8OpenByTheirBytes)
{
  // The space after \xE9 and the dot after \xFF also end the hex escapes; a hex digit there would
  // be read as part of them. Neither byte is valid UTF-8 in this place.
  const QByteArray native = QFile::encodeName(*Dir) + "/caf\xE9 \xFF.flac";
  // A hard link gives the same data a second name without a copy. It works because both names lie
  // in one directory, hence on one file system.
  ASSERT_EQ(::link(QFile::encodeName(Path("s16.flac")).constData(), native.constData()), 0);
  QString error;
  const std::vector<float> decoded = DecodeAll(FileNameFromNative(native), true, &error);
  EXPECT_FALSE(decoded.empty()) << error.toStdString();
  EXPECT_TRUE(decoded == DecodeAll(Path("s16.flac")));
}

// Nothing is read from the decoder before its length is asked, so the number has to come from the
// open with the accurate option.
TEST_F(AudioFormatsTest, AccurateLengthCountsTheDecodedFrames)
{
  for (const char *file : {"vbr.mp3", "cbr.mp3", "s16.flac", "x.ogg", "aac.m4a"}) {
    SCOPED_TRACE(file);
    QString error;
    auto dec = TAudioDecoder::Open(Path(file), {true, 5000}, nullptr, error);
    ASSERT_TRUE(dec) << error.toStdString();
    const int64_t frames = int64_t(test::FfmpegDecode(Path(file)).size() / 2);
    // Within one packet of what a full decode gives (containers differ in how they trim the last one).
    EXPECT_NEAR(double(dec->LengthFrames()), double(frames), 2048.0);
  }
}

TEST_F(AudioFormatsTest, ExactSeekInVbrMp3MatchesTheFullDecode)
{
  QString error;
  auto dec = TAudioDecoder::Open(Path("vbr.mp3"), {true, 5000}, nullptr, error);
  ASSERT_TRUE(dec) << error.toStdString();
  const std::vector<float> full = test::FfmpegDecode(Path("vbr.mp3"));
  // The targets descend, so the second and third seeks go backwards. None is a multiple of the
  // 1152 samples of an MPEG-1 Layer III frame (44100 is 38 × 1152 + 324), so landing on a frame
  // boundary is not enough.
  for (int64_t target : {int64_t(44100), int64_t(22050 + 7), int64_t(1000)}) {
    SCOPED_TRACE(target);
    ASSERT_TRUE(dec->Seek(target));
    std::vector<float> got(4096 * 2);
    const int64_t n = dec->Read(got.data(), 4096);
    ASSERT_GT(n, 0);
    const std::vector<float> ours(got.begin(), got.begin() + n * 2);
    // Cut to the n frames really read. Target 1000 starts at float 2000, and the furthest end,
    // 44100 + 4096 = 48196 frames, still lies inside the 66150 of the signal.
    const std::vector<float> theirs(full.begin() + target * 2, full.begin() + (target + n) * 2);
    EXPECT_LE(test::MaxDifference(ours, theirs), 1e-6);
  }
}

TEST_F(AudioFormatsTest, BrokenFilesFailWithTheirError)
{
  const QString d = *Dir + QLatin1Char('/');
  test::WriteAll(d + "empty.mp3", QByteArray());
  test::WriteAll(d + "text.flac", QByteArray("this is no audio file at all, just words\n").repeated(50));
  const QByteArray flac = test::ReadAll(Path("s16.flac"));
  // Half of the file keeps the header at its start, so this case opens and then runs out of data.
  test::WriteAll(d + "truncated.flac", flac.left(flac.size() / 2));
  struct Case
  {
    const char *Name;
    QString File;
    bool Opens;
  } cases[] = {{"empty", d + "empty.mp3", false},
               {"not audio", d + "text.flac", false},
               {"missing", d + "missing.wav", false},
               {"truncated", d + "truncated.flac", true},
               {"a FIFO", d + "fifo.mp3", false},
               {"a device", QStringLiteral("/dev/zero"), false}};
  // Made before the loop because the watchdog is given this path for every case, not just for the
  // FIFO's own.
  ASSERT_EQ(::mkfifo(QFile::encodeName(d + "fifo.mp3").constData(), 0600), 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    QString error;
    std::unique_ptr<TAudioDecoder> dec;
    // Nobody writes to the FIFO: an open of it would wait for ever.
    EXPECT_FALSE(test::HungOnFifo(d + "fifo.mp3", [&] { dec = TAudioDecoder::Open(c.File, {}, nullptr, error); }, 10));
    EXPECT_EQ(bool(dec), c.Opens) << error.toStdString();
    if (!dec) {
      EXPECT_FALSE(error.isEmpty());
      continue;
    }
    // What is there plays, then the source ends.
    std::vector<float> buf(8192);
    int64_t total = 0;
    for (int64_t n; (n = dec->Read(buf.data(), 4096)) > 0;)
      total += n;
    EXPECT_GT(total, 0);
    // 1.5 × 44100 is the 66150 frames of the whole signal; the truncated file must stay strictly
    // below it.
    EXPECT_LT(total, int64_t(1.5 * 44100));
  }
}

// The engine on a null output that hands over every frame.
class Capture
{
public:
  // The tap keeps a pointer to this object, so a Capture has to outlive the output's last
  // delivery. The tests declare it before the engine that takes over the output, and it is
  // therefore destroyed after it.
  explicit Capture(TNullAudioOutput *AOutput)
  {
    AOutput->SetTap([this](const float *f, int64_t n) {
      std::lock_guard lock(FMutex);
      FFrames.insert(FFrames.end(), f, f + n * 2);
    });
  }
  // Returns a copy made under the lock, so the caller can compare it while the tap may still be
  // appending.
  std::vector<float> Frames()
  {
    std::lock_guard lock(FMutex);
    return FFrames;
  }

private:
  std::mutex FMutex;
  std::vector<float> FFrames;
};

// Stores every notice instead of waking for one, so a notice that arrives before the test starts
// waiting is still found.
struct EndWaiter
{
  std::mutex Mutex;
  std::condition_variable Cond;
  std::vector<TAudioNotice> Notices;
  void operator()(const TAudioNotice &n)
  {
    std::lock_guard lock(Mutex);
    Notices.push_back(n);
    Cond.notify_all();
  }
  // Returns false on time-out. The stored notices are searched before the first sleep and again at
  // each wake-up, under the lock that guards the list.
  bool WaitFor(TAudioNoticeKind AKind, uint32_t AStream, int AMs = 20000)
  {
    std::unique_lock lock(Mutex);
    return Cond.wait_for(lock, std::chrono::milliseconds(AMs), [&] {
      for (const auto &n : Notices)
        if (n.Kind == AKind && n.Stream == AStream)
          return true;
      return false;
    });
  }
};

TEST_F(AudioFormatsTest, NullOutputGetsTheDecodeScaledByTheVolume)
{
  struct Case
  {
    const char *Name;
    const char *File;
    float Volume;
  } cases[] = {{"flac full volume", "s16.flac", 1.0f}, {"mp3 volume 127", "vbr.mp3", 0.498f}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    auto output = std::make_unique<TNullAudioOutput>(0.0);
    // The tap has to be set while the test still owns the output: the next line moves it into the
    // engine.
    Capture capture(output.get());
    TAudioEngine engine(std::move(output), 500);
    EndWaiter waiter;
    engine.SetNoticeHandler([&](const TAudioNotice &n) { waiter(n); });
    engine.SetGlobalVolume(c.Volume);
    QString error;
    const auto h = engine.CreateStream(Path(c.File), {}, error);
    ASSERT_NE(h, 0u) << error.toStdString();
    ASSERT_TRUE(engine.Play(h, false));
    ASSERT_TRUE(waiter.WaitFor(TAudioNoticeKind::Ended, h));
    std::vector<float> expected = test::FfmpegDecode(Path(c.File));
    for (float &s : expected)
      s *= c.Volume;
    // Vector equality covers the length as well, so extra silence before or after the sound fails
    // too. A sample of 0.5 at volume 0.498 must arrive as exactly the float product, about 0.249.
    EXPECT_TRUE(capture.Frames() == expected) << test::MaxDifference(capture.Frames(), expected);
  }
}

TEST_F(AudioFormatsTest, EqualizerBandsMatchSoxEqualizer)
{
  // The player's ten bands (centre, width in semitones) with gains of both signs.
  const TEqBandParams bands[10] = {{80, 4, 6},    {170, 4, -4},   {310, 4, 3},   {600, 4, -6},  {1000, 5, 9},
                                   {3000, 6, -9}, {6000, 5, 12},  {10000, 4, -3}, {12000, 3, 5}, {14000, 3, -12}};
  // Quiet enough that no band's boost clips in sox's integer pipeline.
  ASSERT_EQ(test::RunTool(QStringLiteral("sox"), {"-D", Path("f32.wav"), *Dir + "/quiet.wav", "gain", "-24"}), QString());
  // The output type f32 is headerless raw floats, which can be read back as they are. Widths are
  // given to sox in octaves: the band {1000, 5, 9} becomes "equalizer 1000 0.4166666667o 9", since
  // 5 / 12 octave is five semitones.
  QStringList args{"-D", *Dir + "/quiet.wav", "-t", "f32", *Dir + "/eq.f32"};
  for (const auto &b : bands)
    args << "equalizer" << QString::number(b.Center) << QString::number(b.Bandwidth / 12.0, 'g', 10) + "o"
         << QString::number(b.Gain);
  ASSERT_EQ(test::RunTool(QStringLiteral("sox"), args), QString());
  const std::vector<float> sox = test::ReadFloatFile(*Dir + "/eq.f32");

  auto output = std::make_unique<TNullAudioOutput>(0.0);
  Capture capture(output.get());
  TAudioEngine engine(std::move(output), 500);
  EndWaiter waiter;
  engine.SetNoticeHandler([&](const TAudioNotice &n) { waiter(n); });
  QString error;
  const auto h = engine.CreateStream(*Dir + "/quiet.wav", {}, error);
  ASSERT_NE(h, 0u);
  // All bands are set and the equalizer is switched on before Play, so the filters act from the
  // first sample, as they do in sox's run.
  for (int i = 0; i < 10; ++i)
    engine.SetEqBand(h, i, bands[i]);
  engine.SetEqualizer(h, true);
  engine.Play(h, false);
  ASSERT_TRUE(waiter.WaitFor(TAudioNoticeKind::Ended, h));
  // sox runs the chain on 32-bit integers between effects: agreement to about 1e-5 of full scale.
  EXPECT_LE(test::MaxDifference(capture.Frames(), sox), 2e-4);
}

// Two streams at once, each through all ten bands and the gain stage, crossfading, round after round on fresh
// engines (as the playback benchmark does): both ends come every time, and the sanitizer builds see no fault.
TEST_F(AudioFormatsTest, CrossfadesWithTheEqualizerRunCleanRoundAfterRound)
{
  // Each round pairs a file with its successor, and the index wraps: round 3 plays s16.flac
  // against aac.m4a. Sixteen rounds give each of the four pairs four turns.
  const char *const files[] = {"aac.m4a", "x.ogg", "vbr.mp3", "s16.flac"};
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE(round);
    // Before the engine, so that it outlives the engine's threads.
    EndWaiter waiter;
    TAudioEngine engine(std::make_unique<TNullAudioOutput>(0.0), 500);
    engine.SetNoticeHandler([&](const TAudioNotice &n) { waiter(n); });
    QString error;
    const auto a = engine.CreateStream(Path(files[round % 4]), {}, error);
    const auto b = engine.CreateStream(Path(files[(round + 1) % 4]), {}, error);
    ASSERT_TRUE(a && b) << error.toStdString();
    for (const auto s : {a, b}) {
      // Centres grow with the square of the band number, 80, 320, 720 and so on up to 8000 Hz,
      // well below half the sample rate. Gains alternate between -6 and 6, so cuts and boosts are
      // both in the chain.
      for (int band = 0; band < 10; ++band)
        engine.SetEqBand(s, band, {float(80 * (band + 1) * (band + 1)), 4.0f, float(band % 2 ? 6 : -6)});
      engine.SetEqualizer(s, true);
      engine.SetGain(s, 0.8f);
    }
    // Silenced before its slide is started, so that the fade-in rises from zero.
    engine.SetVolume(b, 0.0f);
    engine.SlideVolume(b, 1.0f, 1500);
    engine.SlideVolume(a, 0.0f, 1500);
    engine.Play(b, false);
    engine.Play(a, false);
    // Notices are matched by stream, so it does not matter which of the two ends first.
    ASSERT_TRUE(waiter.WaitFor(TAudioNoticeKind::Ended, a));
    ASSERT_TRUE(waiter.WaitFor(TAudioNoticeKind::Ended, b));
    // A stream that has ended keeps its handle, and freeing it must still succeed.
    EXPECT_TRUE(engine.FreeStream(a));
    EXPECT_TRUE(engine.FreeStream(b));
  }
}

} // namespace
} // namespace tavrin
