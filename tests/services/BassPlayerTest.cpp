// The built-in player on the null output, its clock faster than real time, with a real play queue.
#include "common/AudioFixtures.h"
#include "common/FifoWatchdog.h"
#include "common/HungOpens.h"
#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"

#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9Global.h"
#include "platform/audio/AudioDecoderTesting.h"
#include "platform/audio/AudioOutput.h"
#include "services/player/BassPlayer.h"
#include "services/playlists/NowPlayingList.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QThread>

#include <condition_variable>
#include <cstring>
#include <mutex>

#include <sys/stat.h>

namespace tavrin {
namespace {

// Playback speed as a multiple of real time, handed to the null output: the 4.5 s signal runs
// through in roughly 0.23 s. Tests that must catch the player in the middle of a track pass a
// lower speed to PlayerRig instead.
constexpr double kSpeed = 20.0;

// Spins the event loop until the condition holds (bounded, so that a hang fails the test).
bool WaitUntil(const std::function<bool()> &ACondition, int AMs = 30000)
{
  QElapsedTimer t;
  t.start();
  while (!ACondition()) {
    if (t.elapsed() > AMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

// One player, its null output and its queue, wired together for a single test. The output's tap
// collects what would be heard in Heard, the player's callbacks write a text log into Events, and
// the end-of-track callback moves the queue. The queue is registered in the global Glo object, so
// two rigs alive at once would replace each other's queue.
class PlayerRig
{
public:
  explicit PlayerRig(double ASpeed = kSpeed)
  {
    auto output = std::make_unique<TNullAudioOutput>(ASpeed);
    // Ownership of the output goes to the player below. This raw pointer stays behind for SetTap
    // and SetFrozen and must not be used once Player is gone.
    Output = output.get();
    // Set before the player receives the output, so that not even the first frames are missed. The
    // count n is in frames of two interleaved floats, hence n * 2 samples: 100 frames append 200
    // floats.
    Output->SetTap([this](const float *f, int64_t n) {
      std::lock_guard lock(Mutex);
      Heard.insert(Heard.end(), f, f + n * 2);
    });
    Player = std::make_unique<TBassPlayer>(nullptr, nullptr, std::move(output));
    Player->InitializePlayer(nullptr);
    Glo()->SetPlayQueue(&Queue);
    // Stands for the main window's end-of-track reaction: the queue follows the player's direction.
    Player->OnTrackEnded = [this](TAbstractPlayer *) {
      // Logged before the queue moves. The position of "ended" relative to the "change:" entries
      // is part of what the event order test compares.
      Events << QStringLiteral("ended");
      if (Player->ChangeTrackDirection() == ctdPrevious)
        Queue.Previous();
      else
        Queue.Next();
    };
    // When playback is over the active file is empty, so the last entry of a full run is a bare
    // "change:".
    Player->OnTrackChange = [this](TAbstractPlayer *) { Events << QStringLiteral("change:") + Player->ActiveFile(); };
    // The state goes in as its enum number, and the event order test spells those numbers out.
    // Reordering the enumerators would break its expected list.
    Player->OnStateChange = [this](TAbstractPlayer *) { Events << QStringLiteral("state:%1").arg(int(Player->PlayerState())); };
  }
  // The player has to go first. Members are destroyed in reverse order, so without the explicit
  // reset Events would die before Player, and a callback fired while the player shuts down would
  // append to a dead list. The global queue pointer is cleared only when no player is left to use
  // it.
  ~PlayerRig()
  {
    Player.reset();
    Glo()->SetPlayQueue(nullptr);
  }
  // Entries differ in nothing but the file name; the other arguments are the same neutral values
  // for each one. Files are appended in order, so on a fresh rig the entry's index equals its
  // place in AFiles.
  void Enqueue(const QStringList &AFiles)
  {
    for (const QString &f : AFiles)
      Queue.AddEntry(-1, f, 0, {}, {}, 0, -1, {}, {}, 0, 0, 0, {}, {});
  }
  // Needs at least one entry in the queue, because entry 0 is dereferenced. The active index is
  // set before Play so that the end-of-track callback steps on from 0 to 1.
  void PlayFirst()
  {
    Queue.SetActiveIndex(0);
    Player->Play(Queue.GetEntry(0)->Filename);
  }
  // Returns at once if the player is stopped already, so it is useful only after Play. A file or
  // station that is still loading does not count as stopped and keeps the wait going.
  bool WaitStopped(int AMs = 30000)
  {
    return WaitUntil([this] { return Player->PlayerState() == psStopped; }, AMs);
  }
  // Returns a copy made under the lock, so the caller can examine it while the output goes on
  // appending. The samples are interleaved stereo: the size is twice the number of frames, and
  // frame i starts at index i * 2.
  std::vector<float> Frames()
  {
    std::lock_guard lock(Mutex);
    return Heard;
  }

  // Guards Heard, which the output's tap fills while a test may be reading it.
  std::mutex Mutex;
  std::vector<float> Heard;
  TNullAudioOutput *Output = nullptr;
  TNowPlayingList Queue;
  std::unique_ptr<TBassPlayer> Player;
  QStringList Events;
};

// Joins the parts in order with nothing between them, which is exactly what a gapless queue has to
// sound like.
std::vector<float> Concat(const std::vector<std::vector<float>> &AParts)
{
  std::vector<float> all;
  for (const auto &p : AParts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The audio files are made once for the whole suite in a temporary directory, since encoding them
// takes many tool runs. The settings live in the global Glo object and outlast a test, so SetUp
// puts them back before each one.
class BassPlayerTest : public ::testing::Test
{
protected:
  // Failed tools are collected in Errors rather than asserted here. SetUp then asserts that the
  // list is empty, so a missing encoder fails the tests with its message before their bodies run.
  static void SetUpTestSuite()
  {
    TRegTavrin::EnsureDataFiles();
    // Glo may exist already if something else in the same process has created it.
    if (!Glo())
      CreateGlo();
    Dir = new QString(test::MakeTempDir(QStringLiteral("player")));
    Errors = new QStringList;
    const QString d = *Dir + QLatin1Char('/');
    // RunTool returns an empty string on success and a message otherwise.
    auto run = [](const QString &p, const QStringList &a) {
      const QString e = test::RunTool(p, a);
      if (!e.isEmpty())
        Errors->append(e);
    };
    // One 4.5 s signal, and the same cut into three parts at frames that fall inside codec blocks.
    run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", d + "whole.wav", "synth", "4.5", "sine", "100-2000",
                "sine", "330", "gain", "-6"});
    // Each pair is a start and a length in samples, and the last part runs to the end. The cuts
    // join without gap or overlap: 61111 + 70001 = 131112, which leaves 67338 of the 198450 frames
    // (4.5 s at 44100 Hz) for the third part.
    const QStringList cuts[3] = {{"trim", "0s", "61111s"}, {"trim", "61111s", "70001s"}, {"trim", "131112s"}};
    // Every part is encoded from its own WAV file, so each encoder sees three separate tracks and
    // knows nothing of the neighbouring audio. FLAC and WavPack give the samples back exactly;
    // MP3, Vorbis and AAC do not, and have a test of their own.
    for (int i = 0; i < 3; ++i) {
      const QString part = d + QStringLiteral("part%1.wav").arg(i);
      run("sox", QStringList{d + "whole.wav", part} + cuts[i]);
      run("flac", {"-s", "-f", "-o", d + QStringLiteral("part%1.flac").arg(i), part});
      run("wavpack", {"-q", "-y", part, "-o", d + QStringLiteral("part%1.wv").arg(i)});
      run("lame", {"--quiet", "-V", "4", part, d + QStringLiteral("part%1.mp3").arg(i)});
      run("oggenc", {"-Q", "-o", d + QStringLiteral("part%1.ogg").arg(i), part});
      run("ffmpeg", {"-v", "error", "-y", "-i", part, "-c:a", "aac", d + QStringLiteral("part%1.m4a").arg(i)});
    }
    // Constant tracks for the crossfade, and a 10 s one.
    for (const auto &[name, value, seconds] : {std::tuple{"a.wav", "0.5", "16"}, {"b.wav", "0.25", "16"},
                                              {"ten.wav", "0.125", "10"}, {"c.wav", "0.375", "3"}})
      run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                     QStringLiteral("aevalsrc=%1|%1:s=44100:d=%2").arg(value, seconds), "-c:a", "pcm_f32le",
                     d + name});
    // B again as a 16-bit FLAC for a station to send (0.25 is exact in 16 bits).
    run("ffmpeg", {"-v", "error", "-y", "-i", d + "b.wav", "-c:a", "flac", "-sample_fmt", "s16", d + "b.flac"});
    // Several tests wait for or check particular texts in the player log, so changing the wording
    // of those log lines affects them.
    Glo()->Session()->SetDetailedLogging(true);
  }
  static void TearDownTestSuite()
  {
    FreeGlo();
    TTavrinSession::FreeInstance();
    delete Dir;
    delete Errors;
  }
  // A failed assertion here keeps the test body from running. The values are the baseline the
  // exact sample comparisons rely on: full volume, no equalizer, no crossfader. Tests that need
  // something else change it after this point and need not restore it.
  void SetUp() override
  {
    ASSERT_TRUE(Errors->isEmpty()) << Errors->join('\n').toStdString();
    TTavrinSession *s = Glo()->Session();
    s->SetContinousPlayback(true);
    s->SetBASSUseAccurateVBR(true);
    s->SetBASSCrossfadeOnDoubleClick(true);
    s->SetRepeatActive(false);
    // Under this mode the track gain tag is applied, which the replay gain and hung file tests
    // depend on.
    s->SetReplayGainMode(1);
    s->SetPlayerStallValueSeconds(15);
    // 255 is full volume, at which the output must equal the decoded samples bit for bit.
    Glo()->Reg()->SetPREFS_PlayerVolume(255);
    Glo()->Reg()->SetPREFS_BASSUseCrossfader(false);
    Glo()->Reg()->SetPREFS_PlayerEqualizer(false);
    Glo()->Reg()->SetPREFS_PlayerEqualizerSettings(QString());
    // Tests search the whole log for a text, so lines left from an earlier test could satisfy a
    // wait too soon.
    Glo()->ClearPlayerLog();
  }
  static QString Path(const QString &AFile) { return *Dir + QLatin1Char('/') + AFile; }
  // The three parts in playing order; AExt comes without the dot.
  static QStringList Parts(const QString &AExt)
  {
    return {Path("part0." + AExt), Path("part1." + AExt), Path("part2." + AExt)};
  }
  // Created in SetUpTestSuite and freed in TearDownTestSuite, so Path and Parts work only between
  // the two.
  static QString *Dir;
  static QStringList *Errors;
};
QString *BassPlayerTest::Dir = nullptr;
QStringList *BassPlayerTest::Errors = nullptr;

// Compares every sample for equality with ffmpeg's decode of the uncut file. One lost, repeated or
// silent frame at a join, or at either end, shifts or lengthens the result and fails the test.
TEST_F(BassPlayerTest, LosslessPartsPlayGaplessAsTheUncutSignal)
{
  const std::vector<float> whole = test::FfmpegDecode(Path("whole.wav"));
  for (const QString ext : {"flac", "wav", "wv"}) {
    SCOPED_TRACE(ext.toStdString());
    PlayerRig rig;
    rig.Enqueue(Parts(ext));
    rig.PlayFirst();
    ASSERT_TRUE(rig.WaitStopped());
    EXPECT_TRUE(rig.Frames() == whole) << "max difference " << test::MaxDifference(rig.Frames(), whole)
                                       << " frames " << rig.Frames().size() / 2 << " of " << whole.size() / 2
                                       << rig.Events.join(' ').toStdString() << Glo()->PlayerLog().join('\n').toStdString();
    EXPECT_EQ(rig.Queue.ActiveIndex(), -1); // moved along to the end and past it
    EXPECT_TRUE(rig.Player->ActiveFile().isEmpty());
  }
}

// A lossy codec does not return the original signal, so the reference is ffmpeg's decode of each
// part, joined. Samples that an encoder adds at the start or end of a track would show up at the
// joins if the player treated them differently from ffmpeg.
TEST_F(BassPlayerTest, LossyQueuesPlayTheConcatenationOfTheirDecodes)
{
  for (const QString ext : {"mp3", "ogg", "m4a"}) {
    SCOPED_TRACE(ext.toStdString());
    std::vector<std::vector<float>> parts;
    for (const QString &f : Parts(ext))
      parts.push_back(test::FfmpegDecode(f));
    const std::vector<float> expected = Concat(parts);
    PlayerRig rig;
    rig.Enqueue(Parts(ext));
    rig.PlayFirst();
    ASSERT_TRUE(rig.WaitStopped());
    EXPECT_TRUE(rig.Frames() == expected) << "max difference " << test::MaxDifference(rig.Frames(), expected);
  }
}

// Pins the sequence the callbacks see. Between the two files there is "ended" and then the new
// file's "change:", with no state event, because a gapless switch never leaves the playing state.
// After the last file the state changes first.
TEST_F(BassPlayerTest, SwitchEventsComeInOrderAndTheLastOneStops)
{
  PlayerRig rig;
  rig.Enqueue({Path("part0.flac"), Path("part1.flac")});
  rig.PlayFirst();
  ASSERT_TRUE(rig.WaitStopped());
  const QStringList expected{QStringLiteral("change:") + Path("part0.flac"), QStringLiteral("state:1"),
                             QStringLiteral("ended"), QStringLiteral("change:") + Path("part1.flac"),
                             // nothing follows: stopped first, then the switch's own events
                             QStringLiteral("state:3"), QStringLiteral("ended"), QStringLiteral("change:")};
  EXPECT_EQ(rig.Events, expected);
}

TEST_F(BassPlayerTest, CrossfadeRampsLinearlyBetweenTwoConstantTracks)
{
  Glo()->Reg()->SetPREFS_BASSUseCrossfader(true);
  // At this speed the tolerance of 0.7 s allowed for the start of the fade is about 70 ms of real
  // time.
  PlayerRig rig(10.0);
  // Both values are in seconds. For the 16 s track A the fade starts 10 s before the end, at 6 s,
  // and is over at 12 s, so the last 4 s of A are not heard. B starts with the fade and ends at
  // about 22 s.
  rig.Player->SetCrossFadeStart(10);
  rig.Player->SetCrossfadeInterval(6);
  rig.Enqueue({Path("a.wav"), Path("b.wav")});
  rig.PlayFirst();
  ASSERT_TRUE(rig.WaitStopped(60000));
  const std::vector<float> out = rig.Frames();
  const int64_t frames = int64_t(out.size() / 2);
  // A exact until the fade, which starts at L - 10 s within the buffer and a watchdog tick.
  int64_t fade = 0;
  // 0.5 is exact in a float, so the first sample that differs marks the fade. The ramp's very
  // first frame still has the value 0.5, which is why the checks further down leave a frame or two
  // of room.
  while (fade < frames && out[size_t(fade) * 2] == 0.5f)
    ++fade;
  // The level every half second, used only as the message when the fade starts at the wrong place.
  std::string env;
  for (int64_t i = 0; i < frames; i += kAudioRate / 2)
    env += std::to_string(out[size_t(i) * 2]) + " ";
  EXPECT_NEAR(double(fade) / kAudioRate, 6.0, 0.7) << env;
  const int64_t ramp = 6 * kAudioRate;
  ASSERT_GE(frames, fade + ramp);
  double worst = 0;
  // Every 97th frame of the left channel is enough to see the shape. The expected value is a plain
  // linear mix: 0.4375 after a quarter of the ramp, 0.375 at half. An equal-power curve would rise
  // above this line and fail.
  for (int64_t i = 0; i < ramp; i += 97) {
    const double r = double(i) / ramp;
    worst = std::max(worst, std::abs(out[size_t(fade + i) * 2] - (0.5 * (1 - r) + 0.25 * r)));
  }
  EXPECT_LE(worst, 0.005); // linear within 1 % of full scale
  // Then B alone, exact, to its end.
  for (int64_t i = fade + ramp + 1; i < frames; ++i)
    ASSERT_EQ(out[size_t(i) * 2], 0.25f) << "frame " << i;
  // B counts from the first frame of the fade, so its full 16 s must be there: nothing skipped at
  // its start and nothing cut at its end.
  EXPECT_NEAR(double(frames - fade), 16.0 * kAudioRate, 2.0);
}

// With the crossfader on, a 10 s track is too short for it, and the player has to fall back to the
// gapless switch. The output must then be 10 s of 0.125 followed directly by 3 s of 0.375, with no
// mixed values between.
TEST_F(BassPlayerTest, ShortTrackWithCrossfadeOnIsPreloadedAndGapless)
{
  Glo()->Reg()->SetPREFS_BASSUseCrossfader(true);
  PlayerRig rig;
  rig.Enqueue({Path("ten.wav"), Path("c.wav")});
  rig.PlayFirst();
  // This and the preload point are read straight after PlayFirst, so the decision has to be made
  // by the time Play returns.
  EXPECT_TRUE(rig.Player->UnableToUseCrossfade());
  EXPECT_EQ(rig.Player->GetActiveItem().PreloadPoint, int64_t(1.9 * kAudioRate)); // 8.1 s before the end
  ASSERT_TRUE(rig.WaitStopped());
  std::vector<float> expected(size_t(13 * kAudioRate) * 2, 0.375f);
  // The vector was filled with the second track's level throughout; the first 10 s, two samples
  // per frame, are overwritten with the first track's.
  std::fill(expected.begin(), expected.begin() + 10 * kAudioRate * 2, 0.125f);
  EXPECT_TRUE(rig.Frames() == expected);
}

TEST_F(BassPlayerTest, PlayWhileACrossfadeIsUnusableSwitchesAtOnce)
{
  Glo()->Reg()->SetPREFS_BASSUseCrossfader(true);
  PlayerRig rig;
  rig.Enqueue({Path("ten.wav"), Path("c.wav"), Path("a.wav")});
  rig.PlayFirst();
  ASSERT_TRUE(WaitUntil([&] { return rig.Player->GetPosition() >= 1; }));
  // A double click on the third entry: it plays now, not the queue's next one after the end.
  rig.Queue.SetActiveIndex(2);
  rig.Player->Play(Path("a.wav"));
  // The test runs no events between Play and these checks, so the switch has to be complete when
  // Play returns.
  EXPECT_EQ(rig.Player->ActiveFile(), Path("a.wav"));
  EXPECT_EQ(rig.Player->PlayerState(), psPlaying);
}

TEST_F(BassPlayerTest, VolumeAndReplayGainScaleTheOutput)
{
  // The tag goes onto a copy, because metaflac changes the file in place and other tests expect
  // part0.flac without a gain.
  ASSERT_EQ(test::RunTool("cp", {Path("part0.flac"), Path("gain.flac")}), QString());
  ASSERT_EQ(test::RunTool("metaflac", {"--set-tag=REPLAYGAIN_TRACK_GAIN=-6.02 dB", Path("gain.flac")}), QString());
  const std::vector<float> plain = test::FfmpegDecode(Path("part0.flac"));
  // Factor is what every sample of the plain decode is multiplied by. Volume 127 expects 0.498 and
  // not the quotient 127 / 255 = 0.49804: with a tolerance of 1e-6 the two are distinct. A gain of
  // -6.02 dB is 10^(-0.301), about 0.5. With the equalizer on, the same tagged file must come out
  // unscaled.
  struct Case
  {
    const char *Name;
    int Volume;
    bool Equalizer;
    double Factor;
  } cases[] = {{"volume 127", 127, false, 0.498},
               {"track gain -6.02 dB", 255, false, std::pow(10.0, -6.02 / 20)},
               {"equalizer on: the flat preamp instead", 255, true, 1.0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // All the settings are in place before the rig below creates and initializes its player.
    Glo()->Reg()->SetPREFS_PlayerEqualizer(c.Equalizer);
    Glo()->Reg()->SetPREFS_PlayerEqualizerSettings(
      c.Equalizer ? QStringLiteral("15\n15\n15\n15\n15\n15\n15\n15\n15\n15\n15") : QString());
    Glo()->Reg()->SetPREFS_PlayerVolume(c.Volume);
    PlayerRig rig;
    // The volume case plays the untagged file so that its factor is not mixed with the track gain;
    // the other two share the tagged copy.
    rig.Enqueue({c.Volume == 127 ? Path("part0.flac") : Path("gain.flac")});
    rig.PlayFirst();
    ASSERT_TRUE(rig.WaitStopped());
    const std::vector<float> out = rig.Frames();
    // The loop indexes both vectors, so differing lengths have to end the test here.
    ASSERT_EQ(out.size(), plain.size());
    double worst = 0;
    for (size_t i = 0; i < out.size(); ++i)
      worst = std::max(worst, std::abs(double(out[i]) - plain[i] * c.Factor));
    EXPECT_LE(worst, 1e-6);
  }
}

TEST_F(BassPlayerTest, SuspendEndsSilentWithTheFileClosedAndResumeGoesOn)
{
  PlayerRig rig(4.0);
  rig.Enqueue({Path("a.wav")});
  rig.PlayFirst();
  ASSERT_TRUE(WaitUntil([&] { return rig.Player->GetPosition() >= 2; }));
  // Suspend returns only when the fade is done: the samples are read right after it, without a
  // wait, and the last one must be silent.
  rig.Player->Suspend();
  EXPECT_TRUE(rig.Player->IsSuspended());
  EXPECT_EQ(rig.Player->BASSActiveStream(), 0u); // the file is closed for the tag writer
  const std::vector<float> before = rig.Frames();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before.back(), 0.0f);
  // Down in steps no larger than one of the twenty fade steps of 255.
  double biggest = 0;
  // Compares each left sample with the one a frame earlier; only drops count, since a rise gives a
  // negative difference. A twentieth of 255 is 12.75, rounded up to 13, so on a level of 0.5 one
  // step may be at most 0.5 * 13 / 255, about 0.0255. An abrupt cut to silence would show 0.5.
  for (size_t i = 2; i < before.size(); i += 2)
    biggest = std::max(biggest, double(before[i - 2] - before[i]));
  EXPECT_LE(biggest, 0.5 * 13.0 / 255 + 1e-6);
  rig.Player->Resume(true);
  EXPECT_EQ(rig.Player->PlayerState(), psPlaying);
  // Playback goes on from where it was suspended and not from the start, and the fade must not
  // have lowered the user's volume.
  EXPECT_GE(rig.Player->GetPosition(), 2);
  EXPECT_EQ(rig.Player->UserVolume(), 255);
}

// Two entries cannot be loaded at all and are marked as not existing. The third is a FLAC cut in
// half, which loads and must play as far as it decodes before the queue moves on.
TEST_F(BassPlayerTest, BrokenFilesInTheQueueAreSkippedAndTheQueueGoesOn)
{
  const QByteArray flac = test::ReadAll(Path("part1.flac"));
  test::WriteAll(Path("empty.flac"), QByteArray());
  test::WriteAll(Path("words.mp3"), QByteArray("no audio here\n").repeated(100));
  test::WriteAll(Path("half.flac"), flac.left(flac.size() / 2));
  PlayerRig rig;
  rig.Enqueue({Path("part0.flac"), Path("empty.flac"), Path("words.mp3"), Path("half.flac"), Path("part2.flac")});
  rig.PlayFirst();
  ASSERT_TRUE(rig.WaitStopped());
  EXPECT_FALSE(rig.Queue.GetEntry(1)->Exists);
  EXPECT_FALSE(rig.Queue.GetEntry(2)->Exists);
  const std::vector<float> expected = Concat({test::FfmpegDecode(Path("part0.flac")),
                                              test::FfmpegDecode(Path("half.flac")),
                                              test::FfmpegDecode(Path("part2.flac"))});
  // Only the length is compared. It shows that the unusable files added no silence and that the
  // cut one contributed as many frames as ffmpeg gets from it.
  EXPECT_EQ(rig.Frames().size(), expected.size());
  EXPECT_TRUE(rig.Events.contains(QStringLiteral("change:") + Path("part2.flac")));
}

// A FIFO named like an audio file, in the queue or played by name: nobody writes to it, so an open would block
// the main thread for ever. It is left out as not available, and the queue goes on.
TEST_F(BassPlayerTest, FifosAreNotOpenedAndTheQueueGoesOn)
{
  const QString fifo = Path("fifo.mp3");
  // mkfifo fails if the name is taken, which is why the test removes the FIFO again at its end.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  PlayerRig rig;
  QStringList unavailable;
  QObject::connect(rig.Player.get(), &TBassPlayer::FileNotAvailable,
                   [&](const QString &, const QString &ACode) { unavailable << ACode; });
  // The main thread's own timer keeps firing while the player works.
  int ticks = 0;
  // The timer fires only when the main thread returns to its event loop, so its ticks stand for a
  // responsive main thread.
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(1);
  const bool hung = test::HungOnFifo(fifo, [&] {
    // Played by name first, with the queue still empty: the player has to be stopped when Play
    // returns, not waiting for a writer.
    rig.Player->Play(fifo);
    EXPECT_EQ(rig.Player->PlayerState(), psStopped);
    rig.Enqueue({Path("part0.flac"), fifo, Path("part2.flac")});
    rig.PlayFirst();
    EXPECT_TRUE(rig.WaitStopped());
  }, 20);
  EXPECT_FALSE(hung);
  EXPECT_GT(ticks, 0);
  // The FIFO is met twice, by name and in the queue, yet there is exactly one notice. In the queue
  // it is passed over and its entry is marked as not existing.
  EXPECT_EQ(unavailable, QStringList{QStringLiteral("PLAYER_FNF")});
  EXPECT_FALSE(rig.Queue.GetEntry(1)->Exists);
  const std::vector<float> expected = Concat({test::FfmpegDecode(Path("part0.flac")), test::FfmpegDecode(Path("part2.flac"))});
  EXPECT_EQ(rig.Frames().size(), expected.size());
  QFile::remove(fifo);
}

// A file on a slow or hung file system, played, preloaded as the next track or stopped while it opens: no file is
// opened on the main thread, whose own timer keeps firing while the open hangs; once the file system answers
// the file plays at its replay gain (read with the open) and the queue goes on.
TEST_F(BassPlayerTest, FilesOnAHungFileSystemDoNotHoldTheMainThread)
{
  // A tagged copy, so the gain reaches this file alone and part1.flac stays as the plain
  // reference.
  ASSERT_EQ(test::RunTool("cp", {Path("part1.flac"), Path("hung.flac")}), QString());
  ASSERT_EQ(test::RunTool("metaflac", {"--set-tag=REPLAYGAIN_TRACK_GAIN=-6.02 dB", Path("hung.flac")}), QString());
  const std::vector<float> first = test::FfmpegDecode(Path("part0.flac"));
  std::vector<float> second = test::FfmpegDecode(Path("part1.flac"));
  // The reference for the held file is scaled by its track gain, about 0.5. If the gain were lost
  // because the open finished late, the result would be twice too loud.
  for (float &f : second)
    f = float(f * std::pow(10.0, -6.02 / 20));
  const std::vector<float> third = test::FfmpegDecode(Path("part2.flac"));
  // The moment at which the open hangs: for the file being played, for the next one during
  // preload, or for a file the user stops before it has opened.
  enum class TWhen { Played, Preloaded, StoppedWhileHung };
  struct Case
  {
    const char *Name;
    TWhen When;
    QStringList Queue;
    std::vector<float> Heard;
  } cases[] = {
      {"played", TWhen::Played, {Path("hung.flac"), Path("part2.flac")}, Concat({second, third})},
      {"preloaded", TWhen::Preloaded, {Path("part0.flac"), Path("hung.flac"), Path("part2.flac")},
       Concat({first, second, third})},
      {"stopped while it opens", TWhen::StoppedWhileHung, {Path("hung.flac"), Path("part2.flac")}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Glo()->ClearPlayerLog();
    // Declared before the rig, so the rig and its player are destroyed while this object still
    // exists.
    test::THungOpens opens;
    PlayerRig rig;
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(1);
    rig.Enqueue(c.Queue);
    rig.PlayFirst();
    // Waits until exactly one open is stuck, so that the following checks really run during the
    // hang.
    ASSERT_TRUE(WaitUntil([&] { return opens.Waiting() == 1; }, 15000));
    if (c.When == TWhen::Preloaded) {
      // The file before it has ended while the next one still opens: the switch waits for it.
      ASSERT_TRUE(WaitUntil([&] { return Glo()->PlayerLog().join('\n').contains("Queue switch next"); }))
        << Glo()->PlayerLog().join('\n').toStdString();
      // The output holds all of the first file and not one frame more: waiting for the next file
      // adds no silence.
      EXPECT_TRUE(rig.Frames() == first);
    } else {
      EXPECT_EQ(rig.Player->PlayerState(), psLoading);
      EXPECT_EQ(rig.Player->ActiveFile(), Path("hung.flac"));
    }
    const int before = ticks;
    // Runs the event loop for 100 ms with the open still stuck; the tick count has to grow in that
    // time.
    WaitUntil([] { return false; }, 100);
    EXPECT_GT(ticks, before);
    if (c.When == TWhen::StoppedWhileHung) {
      rig.Player->Stop();
      EXPECT_EQ(opens.Waiting(), 1); // Stop did not wait for the open
      EXPECT_EQ(rig.Player->PlayerState(), psStopped);
    }
    opens.Release();
    // An open that completes after Stop must not bring the file back to life, so the player is
    // watched for another 300 ms.
    if (c.When == TWhen::StoppedWhileHung) {
      EXPECT_FALSE(WaitUntil([&] { return rig.Player->PlayerState() != psStopped; }, 300));
    } else {
      ASSERT_TRUE(rig.WaitStopped()) << Glo()->PlayerLog().join('\n').toStdString();
    }
    ASSERT_EQ(rig.Frames().size(), c.Heard.size());
    // Not an exact comparison, because the gain is multiplied in here and in the player separately
    // and may round differently.
    EXPECT_LE(test::MaxDifference(rig.Frames(), c.Heard), 1e-6);
    // Covers the whole case, including opens that did not hang.
    EXPECT_EQ(opens.OnMainThread(), QStringList());
  }
}

TEST_F(BassPlayerTest, ProtectedWmaThatDoesNotLoadGetsTheNotice)
{
  // ffmpeg's WMA; mutagen sets the protection flag; cut behind the header, a file no longer plays while its
  // tags still read.
  const QString wma = Path("plain.wma");
  ASSERT_EQ(test::RunTool("ffmpeg", {"-v", "error", "-y", "-i", Path("part1.wav"), "-c:a", "wmav2", wma}), QString());
  const QByteArray plain = test::ReadAll(wma);
  // The read below takes bytes 16 to 23: an ASF object starts with a 16-byte identifier, followed
  // by its size in 64 bits.
  ASSERT_GT(plain.size(), 30);
  uint64_t headerSize = 0;
  std::memcpy(&headerSize, plain.constData() + 16, 8); // the ASF header object's size (little-endian)
  ASSERT_LT(headerSize, uint64_t(plain.size()));
  const QString flag = QStringLiteral("from mutagen.asf import ASF, ASFBoolAttribute\n"
                                      "import sys\n"
                                      "f = ASF(sys.argv[1]); f['Is_Protected'] = [ASFBoolAttribute(True)]; f.save()\n");
  // The notice needs both conditions. The other two rows take away one each: a broken file without
  // the flag, and a flagged file that plays.
  struct Case
  {
    const char *Name;
    bool Protected;
    bool Cut;
    bool Notice;
  } cases[] = {{"protected, does not load", true, true, true},
               {"unprotected, does not load", false, true, false},
               {"protected, plays", true, false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // The loop variable is a reference into the array, so the pointer difference is the row
    // number: case0.wma, case1.wma, case2.wma.
    const QString file = Path(QStringLiteral("case%1.wma").arg(int(&c - cases)));
    test::WriteAll(file, plain);
    if (c.Protected) {
      ASSERT_EQ(test::RunTool(test::SystemPython(), {"-c", flag, file}), QString());
    }
    if (c.Cut) {
      // The file and its header size are read again, because saving the flag may have changed the
      // header's length. Cutting by the size of the plain file could hit the tags.
      const QByteArray tagged = test::ReadAll(file);
      uint64_t size = 0;
      std::memcpy(&size, tagged.constData() + 16, 8);
      test::WriteAll(file, tagged.left(qsizetype(size) + 50)); // the data object's head, no packets
    }
    PlayerRig rig;
    QStringList notices;
    QObject::connect(rig.Player.get(), &TBassPlayer::InformationMessage, [&](const QString &t) { notices << t; });
    rig.Player->Play(file);
    ASSERT_TRUE(rig.WaitStopped());
    EXPECT_EQ(notices.size(), c.Notice ? 1 : 0);
    if (c.Notice) {
      EXPECT_EQ(notices.value(0), Glo()->TM() ? Glo()->TM()->MiscString(357) : QString());
    }
  }
}

TEST_F(BassPlayerTest, StationsLoadWithoutBlockingThePlayer)
{
  const QByteArray flac = test::ReadAll(Path("part1.flac"));
  {
    SCOPED_TRACE("loads, then plays");
    // The server holds its answer until Release, which makes the loading state last as long as the
    // test needs it. It is declared before the rig, so the player goes away first.
    test::LoopbackHttpServer server(flac, "200 OK", "audio/flac", /*AHeld=*/true);
    PlayerRig rig;
    rig.Player->Play(QStringLiteral("http://127.0.0.1:%1/live").arg(server.Port()));
    // Back before the station has answered: loading, with the station as the active file.
    EXPECT_EQ(rig.Player->PlayerState(), psLoading);
    EXPECT_EQ(rig.Player->ActiveFile(), QStringLiteral("http://127.0.0.1:%1/live").arg(server.Port()));
    server.Release();
    EXPECT_TRUE(WaitUntil([&] { return rig.Player->PlayerState() == psPlaying; }));
    // The playing state alone does not show that sound arrives, so the test also waits for the
    // first samples.
    EXPECT_TRUE(WaitUntil([&] { return !rig.Frames().empty(); }));
    rig.Player->Stop();
  }
  {
    SCOPED_TRACE("stopped while loading");
    test::LoopbackHttpServer server(flac, "200 OK", "audio/flac", /*AHeld=*/true);
    PlayerRig rig;
    rig.Player->Play(QStringLiteral("http://127.0.0.1:%1/live").arg(server.Port()));
    EXPECT_EQ(rig.Player->PlayerState(), psLoading);
    rig.Player->Stop();
    server.Release();
    // The answer released after Stop must be dropped: for 300 ms the state stays stopped, and no
    // sample may reach the output.
    EXPECT_FALSE(WaitUntil([&] { return rig.Player->PlayerState() != psStopped; }, 300));
    EXPECT_TRUE(rig.Frames().empty());
  }
  {
    SCOPED_TRACE("does not answer with audio");
    test::LoopbackHttpServer server(QByteArray("not here"), "404 Not Found", "text/plain");
    PlayerRig rig;
    rig.Player->Play(QStringLiteral("http://127.0.0.1:%1/live").arg(server.Port()));
    // A station that fails to load leads from loading to stopped, so the wait ends without an
    // explicit Stop.
    ASSERT_TRUE(rig.WaitStopped());
    EXPECT_TRUE(Glo()->PlayerLog().join('\n').contains(QStringLiteral("Stream NOT Loaded OK")));
  }
}

// A station as the next queue entry connects on its own thread: the file before it plays on, and the switch
// waits for the station's notice or passes over a station that does not answer with audio.
TEST_F(BassPlayerTest, StationsPreloadWithoutBlockingTheSwitch)
{
  const QByteArray flac = test::ReadAll(Path("part1.flac"));
  const std::vector<float> first = test::FfmpegDecode(Path("part0.flac"));
  const std::vector<float> station = test::FfmpegDecode(Path("part1.flac"));
  const std::vector<float> third = test::FfmpegDecode(Path("part2.flac"));
  // Takes a port the system has just handed out and lets its server go, which gives an address
  // where a connection is refused.
  int closedPort = 0;
  {
    test::LoopbackHttpServer gone{QByteArray()};
    closedPort = gone.Port(); // nothing listens there once it is gone
  }
  // What becomes of the station's entry: heard between the two files, skipped as unusable, or left
  // alone because the user stopped the player.
  enum class Outcome { Plays, PassedOver, Stopped };
  struct Case
  {
    const char *Name;
    QByteArray Status;
    bool Refused;   // nothing listens at the address
    bool Held;      // the answer waits until the playing file has ended
    bool StopWhileLoading;
    Outcome Expect;
  } cases[] = {
    {"answer held past the end of the file", "200 OK", false, true, false, Outcome::Plays},
    {"answers at once", "200 OK", false, false, false, Outcome::Plays},
    {"connection refused", "200 OK", true, false, false, Outcome::PassedOver},
    {"answered 404", "404 Not Found", false, false, false, Outcome::PassedOver},
    {"stopped while it connects", "200 OK", false, true, true, Outcome::Stopped},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Glo()->ClearPlayerLog();
    // Also created for the refused case, where the address below points to the closed port
    // instead.
    test::LoopbackHttpServer server(c.Status.startsWith("200") ? flac : QByteArray("not here"), c.Status,
                                    c.Status.startsWith("200") ? "audio/flac" : "text/plain", c.Held);
    const QString address = QStringLiteral("http://127.0.0.1:%1/live").arg(c.Refused ? closedPort : server.Port());
    PlayerRig rig;
    rig.Enqueue({Path("part0.flac"), address, Path("part2.flac")});
    rig.PlayFirst();
    if (c.Held) {
      // The file is shorter than the preload distance: the station is asked for at once. Its end comes while
      // the station still holds its answer, and the switch waits instead of the player.
      ASSERT_TRUE(WaitUntil([&] { return server.Requests() == 1; }));
      ASSERT_TRUE(WaitUntil([&] { return Glo()->PlayerLog().join('\n').contains("Queue switch next"); }))
        << Glo()->PlayerLog().join('\n').toStdString();
      // Until the station is ready the finished file stays the active one, and the output has its
      // samples and nothing after them.
      EXPECT_EQ(rig.Player->ActiveFile(), Path("part0.flac"));
      EXPECT_TRUE(rig.Frames() == first);
      if (c.StopWhileLoading)
        rig.Player->Stop();
      server.Release();
    }
    if (c.StopWhileLoading) {
      EXPECT_FALSE(WaitUntil([&] { return rig.Player->PlayerState() != psStopped; }, 300));
      EXPECT_TRUE(rig.Frames() == first);
      // Stopping says nothing about the station, so its entry is not marked as missing the way a
      // failed one is.
      EXPECT_TRUE(rig.Queue.GetEntry(1)->Exists);
      continue;
    }
    ASSERT_TRUE(rig.WaitStopped()) << Glo()->PlayerLog().join('\n').toStdString();
    // The station loads from the loopback more slowly than the null output plays: its stalls are silence.
    const std::vector<float> heard = test::WithoutSilence(rig.Frames());
    // The queue goes on after the station either way.
    const std::vector<float> expected = test::WithoutSilence(
      c.Expect == Outcome::Plays ? Concat({first, station, third}) : Concat({first, third}));
    // Silence was taken out of both sides. Samples that are silent in the files themselves
    // therefore disappear from the expected signal too and cause no mismatch.
    EXPECT_TRUE(heard == expected) << test::MaxDifference(heard, expected) << " frames " << heard.size() / 2
                                   << " of " << expected.size() / 2;
    EXPECT_EQ(rig.Queue.GetEntry(1)->Exists, c.Expect == Outcome::Plays);
    // A station that is passed over never becomes the active file, not even briefly, so no change
    // event carries its address.
    EXPECT_EQ(rig.Events.contains(QStringLiteral("change:") + address), c.Expect == Outcome::Plays);
    if (c.Expect == Outcome::PassedOver) {
      EXPECT_TRUE(Glo()->PlayerLog().join('\n').contains(QStringLiteral("Unable to load the next file: ") + address));
      EXPECT_TRUE(rig.Events.contains(QStringLiteral("change:") + Path("part2.flac")));
    }
  }
}

TEST_F(BassPlayerTest, CrossfadeIntoAStationStartsOnceItHasConnected)
{
  Glo()->Reg()->SetPREFS_BASSUseCrossfader(true);
  test::LoopbackHttpServer server(test::ReadAll(Path("b.flac")), "200 OK", "audio/flac", /*AHeld=*/true);
  const QString address = QStringLiteral("http://127.0.0.1:%1/live").arg(server.Port());
  PlayerRig rig(10.0);
  rig.Player->SetCrossFadeStart(10);
  rig.Player->SetCrossfadeInterval(6);
  rig.Enqueue({Path("a.wav"), address});
  rig.PlayFirst();
  // Asked for 10 s before the end; the fade waits for the answer and goes on from the position then.
  ASSERT_TRUE(WaitUntil([&] { return server.Requests() == 1; }));
  // The fade is due 6 s into the 16 s track, but with the answer held it may not begin. The check
  // is repeated after 8 s, well past the due point.
  EXPECT_FALSE(rig.Player->IsCrossfading());
  ASSERT_TRUE(WaitUntil([&] { return rig.Player->GetPosition() >= 8; }));
  EXPECT_FALSE(rig.Player->IsCrossfading());
  server.Release();
  ASSERT_TRUE(WaitUntil([&] { return rig.Player->ActiveFile() == address; }))
    << Glo()->PlayerLog().join('\n').toStdString();
  ASSERT_TRUE(rig.WaitStopped());
  const QString log = Glo()->PlayerLog().join('\n');
  EXPECT_TRUE(log.contains("[PrepareNextTrackWithCrossfade]"));
  // A exact until the answer came, then the fade, then the station (B) alone to its end.
  const std::vector<float> out = rig.Frames();
  // More than the length of A alone must have been played, since the station goes on after A has
  // faded out.
  ASSERT_GT(out.size(), size_t(16 * kAudioRate) * 2);
  for (int64_t i = 0; i < 8 * kAudioRate; i += 441)
    ASSERT_EQ(out[size_t(i) * 2], 0.5f) << "frame " << i;
  const std::vector<float> sound = test::WithoutSilence(out);
  // Guards the subtraction in the loop below: with less than one second of sound the unsigned
  // start index would wrap around.
  ASSERT_GT(sound.size(), size_t(kAudioRate) * 2);
  for (size_t i = sound.size() - size_t(kAudioRate) * 2; i < sound.size(); ++i)
    ASSERT_EQ(sound[i], 0.25f) << "sample " << i;
}

// The first freeze is only logged and leaves the track alone. The count is not reset when playback
// recovers, so the second freeze is logged as (2) and moves on to the next entry.
TEST_F(BassPlayerTest, FrozenOutputGivesStageOneThenASecondFreezeSkips)
{
  // One second instead of the suite's 15, so that the stall is noticed soon.
  Glo()->Session()->SetPlayerStallValueSeconds(1);
  PlayerRig rig(4.0);
  rig.Enqueue({Path("a.wav"), Path("b.wav")});
  rig.PlayFirst();
  ASSERT_TRUE(WaitUntil([&] { return rig.Player->GetPosition() >= 1; }));
  rig.Output->SetFrozen(true);
  ASSERT_TRUE(WaitUntil([&] { return Glo()->PlayerLog().join('\n').contains("Player was stalled(1)"); }));
  EXPECT_EQ(rig.Player->ActiveFile(), Path("a.wav"));
  rig.Output->SetFrozen(false);
  // Lets the position advance again after the thaw, which proves that the first stage left the
  // track playable.
  ASSERT_TRUE(WaitUntil([&] { return rig.Player->GetPosition() >= 2; }));
  rig.Output->SetFrozen(true);
  // The next file becomes active while the output is still frozen, so the skip cannot depend on
  // the current track reaching its end.
  ASSERT_TRUE(WaitUntil([&] { return rig.Player->ActiveFile() == Path("b.wav"); }));
  EXPECT_TRUE(Glo()->PlayerLog().join('\n').contains("Player was stalled(2)"));
  rig.Output->SetFrozen(false);
}

TEST_F(BassPlayerTest, StreamTitles)
{
  // The title ends at a quote followed by a semicolon, not at the first semicolon, or "Hall &
  // Oates; Live" would be cut short. Bytes that are not valid UTF-8, such as a lone f6, are read
  // as Latin-1. Without the closing pair the rest of the block is the title, and without a
  // StreamTitle field nothing is found.
  struct Case
  {
    const char *Name;
    QByteArray Meta;
    bool Found;
    QString Title;
  } cases[] = {
    {"plain", "StreamTitle='Artist - Title';StreamUrl='';", true, "Artist - Title"},
    {"semicolon inside", "StreamTitle='Hall & Oates; Live - Rich Girl';", true, "Hall & Oates; Live - Rich Girl"},
    {"utf-8", "StreamTitle='Bj\xc3\xb6rk - J\xc3\xb3ga';", true, QStringLiteral("Bj\u00f6rk - J\u00f3ga")},
    {"latin-1", "StreamTitle='Bj\xf6rk';", true, QStringLiteral("Bj\u00f6rk")},
    {"no closing", "StreamTitle='Open end", true, "Open end"},
    {"none", "StreamUrl='x';", false, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    bool found = false;
    EXPECT_EQ(TBassPlayer::ParseStreamTitle(c.Meta, found), c.Title);
    EXPECT_EQ(found, c.Found);
  }
}

} // namespace
} // namespace tavrin

namespace tavrin {
namespace {

TEST_F(BassPlayerTest, IcyStreamTitlesThenAStalledStreamReachesStageThree)
{
  const QString mp3 = Path("stream.mp3");
  ASSERT_EQ(test::RunTool("lame", {"--quiet", "-b", "128", Path("whole.wav"), mp3}), QString());
  QProcess server;
  server.start(test::SystemPython(), {tavrin::test::SourcePath("/tests/services/icy_server.py"), mp3, "15"});
  // The script writes its port as the first line of its output, so this wait also shows that it
  // has started. Text that is not a number becomes 0 and fails the check below.
  ASSERT_TRUE(server.waitForReadyRead(10000));
  const int port = server.readLine().trimmed().toInt();
  ASSERT_GT(port, 0);
  Glo()->Session()->SetPlayerStallValueSeconds(1);
  PlayerRig rig(2.0);
  QStringList titles;
  QObject::connect(rig.Player.get(), &TBassPlayer::StreamTitleChanged, [&](const QString &t) { titles << t; });
  rig.Player->Play(QStringLiteral("http://127.0.0.1:%1/live").arg(port));
  // Known as soon as Play returns, before any title or audio has been waited for.
  EXPECT_TRUE(rig.Player->PlayingStream());
  // Stage three is reached on a station with no queue behind it. The titles seen so far are
  // printed if it does not come within 20 s.
  EXPECT_TRUE(WaitUntil([&] { return Glo()->PlayerLog().join('\n').contains("Player was stalled(3)"); }, 20000))
    << titles.join('|').toStdString();
  ASSERT_FALSE(titles.isEmpty());
  // The placeholder is reported before the first real title. The two titles after it check the
  // semicolon and the non-ASCII letters over a live connection, not just in the parser.
  EXPECT_EQ(titles.first(), QStringLiteral("<No Metadata Received>"));
  EXPECT_TRUE(titles.contains(QStringLiteral("Hall & Oates; Live - Rich Girl")));
  EXPECT_TRUE(titles.contains(QStringLiteral("Bj\u00f6rk - J\u00f3ga")));
  // The player lets go of the stream before its server is killed, and the wait makes sure that the
  // process has ended before its QProcess object is destroyed.
  rig.Player->Stop();
  server.kill();
  server.waitForFinished();
}

} // namespace
} // namespace tavrin
