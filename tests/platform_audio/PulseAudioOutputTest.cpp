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

TEST(PulseAudioOutputTest, WhatWePlayArrivesExact)
{
  const QByteArray server = qgetenv("TAVRIN_TEST_PULSE_SERVER");
  const QString sink = QString::fromLocal8Bit(qgetenv("TAVRIN_TEST_PULSE_SINK"));
  if (server.isEmpty() || sink.isEmpty())
    GTEST_SKIP() << "no private PulseAudio server (scripts/pulseaudio-test-server.sh did not start one)";
  setenv("PULSE_SERVER", server.constData(), 1);
  const QString dir = test::MakeTempDir(QStringLiteral("pulse"));
  const QString file = dir + QStringLiteral("/tone.flac");
  ASSERT_EQ(test::RunTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", file, "synth", "1", "sine", "300-900",
                                  "sine", "500", "gain", "-6"}),
            QString());
  const std::vector<float> expected = test::FfmpegDecode(file);
  const qint64 before = QFileInfo(sink).size();

  QString error;
  auto output = CreatePulseAudioOutput(500, error);
  ASSERT_TRUE(output) << error.toStdString();
  {
    TAudioEngine engine(std::move(output), 500);
    std::mutex m;
    std::condition_variable cv;
    bool ended = false;
    engine.SetNoticeHandler([&](const TAudioNotice &n) {
      if (n.Kind == TAudioNoticeKind::Ended) {
        std::lock_guard lock(m);
        ended = true;
        cv.notify_all();
      }
    });
    const auto h = engine.CreateStream(file, {}, error);
    ASSERT_NE(h, 0u) << error.toStdString();
    engine.Play(h, false);
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return ended; }));
  } // the output drains before it closes
  // The sink writes on its own clock; wait until all of it is in the file.
  std::vector<float> arrived;
  size_t at = std::string::npos;
  size_t first = 0;
  while (first < expected.size() && expected[first] == 0.0f)
    ++first;
  for (int attempt = 0; attempt < 100; ++attempt) {
    QFile f(sink);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(before);
    const QByteArray data = f.readAll();
    arrived.assign(reinterpret_cast<const float *>(data.constData()),
                   reinterpret_cast<const float *>(data.constData()) + data.size() / 4);
    const auto it = std::search(arrived.begin(), arrived.end(), expected.begin() + first,
                                expected.begin() + first + 512);
    if (it != arrived.end()) {
      at = size_t(it - arrived.begin()) - first;
      if (arrived.size() >= at + expected.size())
        break;
    }
    QThread::msleep(50);
  }
  ASSERT_NE(at, std::string::npos) << "the signal never arrived";
  ASSERT_GE(arrived.size(), at + expected.size());
  const std::vector<float> got(arrived.begin() + at, arrived.begin() + at + expected.size());
  EXPECT_TRUE(got == expected) << "max difference " << test::MaxDifference(got, expected);
}

} // namespace
} // namespace tavrin
