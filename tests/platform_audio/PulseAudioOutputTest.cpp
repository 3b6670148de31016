// Our output through a private PulseAudio server (started by the test command) whose sink writes to a file.
#include "common/AudioFixtures.h"

#include "platform/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace tavrin {
namespace {

class PulseAudioOutputTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    const QByteArray server = qgetenv("TAVRIN_TEST_PULSE_SERVER");
    FSink = QString::fromLocal8Bit(qgetenv("TAVRIN_TEST_PULSE_SINK"));
    if (server.isEmpty() || FSink.isEmpty())
      GTEST_SKIP() << "no private PulseAudio server (scripts/pulseaudio-test-server.sh did not start one)";
    setenv("PULSE_SERVER", server.constData(), 1);
    FFile = test::MakeTempDir(QStringLiteral("pulse")) + QStringLiteral("/tone.flac");
    ASSERT_EQ(test::RunTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", FFile, "synth", "1.5", "sine",
                                    "300-900", "sine", "500", "gain", "-6"}),
              QString());
    FExpected = test::FfmpegDecode(FFile);
    FBefore = QFileInfo(FSink).size();
  }

  // Whether the whole tone arrived in the sink, in order, waiting for the sink's own clock.
  bool Arrived() const
  {
    const std::vector<float> expected = test::WithoutSilence(FExpected);
    for (int attempt = 0; attempt < 100; ++attempt) {
      QFile f(FSink);
      if (!f.open(QIODevice::ReadOnly))
        return false;
      f.seek(FBefore);
      const QByteArray data = f.readAll();
      const auto *samples = reinterpret_cast<const float *>(data.constData());
      const std::vector<float> arrived = test::WithoutSilence(std::vector<float>(samples, samples + data.size() / 4));
      if (std::search(arrived.begin(), arrived.end(), expected.begin(), expected.end()) != arrived.end())
        return true;
      QThread::msleep(50);
    }
    return false;
  }

  QString FSink;
  QString FFile;
  std::vector<float> FExpected;
  qint64 FBefore = 0;
};

struct OutputEndWaiter
{
  std::mutex Mutex;
  std::condition_variable Cond;
  bool Ended = false;
  void operator()(const TAudioNotice &n)
  {
    if (n.Kind != TAudioNoticeKind::Ended)
      return;
    std::lock_guard lock(Mutex);
    Ended = true;
    Cond.notify_all();
  }
  bool Wait()
  {
    std::unique_lock lock(Mutex);
    return Cond.wait_for(lock, std::chrono::seconds(20), [&] { return Ended; });
  }
};

TEST_F(PulseAudioOutputTest, WhatWePlayArrivesExact)
{
  QString error;
  auto output = CreatePulseAudioOutput(500, error);
  ASSERT_TRUE(output) << error.toStdString();
  {
    TAudioEngine engine(std::move(output), 500);
    OutputEndWaiter waiter;
    engine.SetNoticeHandler([&](const TAudioNotice &n) { waiter(n); });
    const auto h = engine.CreateStream(FFile, {}, error);
    ASSERT_NE(h, 0u) << error.toStdString();
    engine.Play(h, false);
    ASSERT_TRUE(waiter.Wait());
  } // the output drains before it closes
  EXPECT_TRUE(Arrived());
}

// The server restarts a stream after an underrun (here: a pause) only once it holds a full buffer again; a
// tail shorter than that has to be pushed out, or neither it nor the end notice would ever come.
TEST_F(PulseAudioOutputTest, TailAfterAnUnderrunIsHeardAndEnds)
{
  constexpr int kBufferMs = 300;
  QString error;
  auto output = CreatePulseAudioOutput(kBufferMs, error);
  ASSERT_TRUE(output) << error.toStdString();
  {
    TAudioEngine engine(std::move(output), kBufferMs);
    OutputEndWaiter waiter;
    engine.SetNoticeHandler([&](const TAudioNotice &n) { waiter(n); });
    const auto h = engine.CreateStream(FFile, {}, error);
    ASSERT_NE(h, 0u) << error.toStdString();
    engine.Play(h, false);
    // Paused with less than a buffer left to write; the device plays out what it holds and runs dry.
    while (engine.Position(h) < 44100 && engine.IsActive(h) == TAudioActivity::Playing)
      QThread::msleep(5);
    engine.Pause(h);
    ASSERT_LT(engine.Length(h) - engine.Position(h), int64_t(kBufferMs) * 44100 / 1000);
    QThread::msleep(2 * kBufferMs);
    engine.Play(h, false);
    ASSERT_TRUE(waiter.Wait());
  }
  EXPECT_TRUE(Arrived());
}

} // namespace
} // namespace tavrin
