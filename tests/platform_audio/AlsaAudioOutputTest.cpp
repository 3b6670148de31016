// Our ALSA output through a private configuration whose PCM writes to a file (ALSA's file plugin over its
// null device, which takes the frames at once): what the engine plays arrives exact.
#include "common/AudioFixtures.h"

#include "platform/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace tavrin {
namespace {

TEST(AlsaAudioOutputTest, WhatWePlayArrivesExactInAFilePcm)
{
  const QString dir = test::MakeTempDir(QStringLiteral("alsa"));
  const QString raw = dir + QStringLiteral("/out.raw");
  test::WriteAll(dir + QStringLiteral("/asoundrc"),
                 QStringLiteral("pcm.tavrin_test {\n  type file\n  slave.pcm \"null\"\n  file \"%1\"\n  format \"raw\"\n}\n")
                   .arg(raw)
                   .toUtf8());
  // The system's configuration first: it defines the plugins' types.
  setenv("ALSA_CONFIG_PATH", QStringLiteral("/usr/share/alsa/alsa.conf:%1/asoundrc").arg(dir).toLocal8Bit().constData(), 1);
  const QString file = dir + QStringLiteral("/tone.flac");
  ASSERT_EQ(test::RunTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", file, "synth", "0.5", "sine", "300-900",
                                  "sine", "500", "gain", "-6"}),
            QString());
  QString error;
  auto output = CreateAlsaAudioOutput(QStringLiteral("tavrin_test"), 500, error);
  ASSERT_TRUE(output) << error.toStdString();
  {
    TAudioEngine engine(std::move(output), 500);
    std::mutex m;
    std::condition_variable cv;
    bool ended = false;
    engine.SetNoticeHandler([&](const TAudioNotice &n) {
      std::lock_guard lock(m);
      ended = ended || n.Kind == TAudioNoticeKind::Ended;
      cv.notify_all();
    });
    const auto h = engine.CreateStream(file, {}, error);
    ASSERT_NE(h, 0u) << error.toStdString();
    engine.Play(h, false);
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return ended; }));
  } // the output drains and closes its file
  const std::vector<float> expected = test::FfmpegDecode(file);
  const std::vector<float> arrived = test::ReadFloatFile(raw);
  ASSERT_GE(arrived.size(), expected.size());
  EXPECT_TRUE(std::vector<float>(arrived.begin(), arrived.begin() + expected.size()) == expected)
    << "max difference " << test::MaxDifference(arrived, expected);
}

} // namespace
} // namespace tavrin
