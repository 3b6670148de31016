// Opening a network address without blocking the caller: the engine answers with a notice, and freeing the
// stream gives up a connection that has not answered yet.
#include "common/AudioFixtures.h"
#include "common/LoopbackHttpServer.h"

#include "platform/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace tavrin {
namespace {

class Notices
{
public:
  void operator()(const TAudioNotice &ANotice)
  {
    std::lock_guard lock(FMutex);
    FAll.push_back(ANotice);
    FCond.notify_all();
  }
  // The first notice of that kind for the stream, waited for (bounded: a hang fails the test).
  std::optional<TAudioNotice> WaitFor(TAudioNoticeKind AKind, uint32_t AStream, int AMs = 20000)
  {
    std::unique_lock lock(FMutex);
    std::optional<TAudioNotice> found;
    FCond.wait_for(lock, std::chrono::milliseconds(AMs), [&] {
      for (const TAudioNotice &n : FAll)
        if (n.Kind == AKind && n.Stream == AStream) {
          found = n;
          return true;
        }
      return false;
    });
    return found;
  }
  int Count(uint32_t AStream)
  {
    std::lock_guard lock(FMutex);
    return int(std::count_if(FAll.begin(), FAll.end(), [&](const TAudioNotice &n) { return n.Stream == AStream; }));
  }

private:
  std::mutex FMutex;
  std::condition_variable FCond;
  std::vector<TAudioNotice> FAll;
};

class NetworkStreamTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    Dir = new QString(test::MakeTempDir(QStringLiteral("netstream")));
    File = new QString(*Dir + QStringLiteral("/tone.flac"));
    Error = new QString(test::RunTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", *File, "synth", "1.5",
                                              "sine", "200-1200", "sine", "440", "gain", "-6"}));
  }
  static void TearDownTestSuite()
  {
    delete Dir;
    delete File;
    delete Error;
  }
  void SetUp() override { ASSERT_TRUE(Error->isEmpty()) << Error->toStdString(); }
  static QString *Dir;
  static QString *File;
  static QString *Error;
};
QString *NetworkStreamTest::Dir = nullptr;
QString *NetworkStreamTest::File = nullptr;
QString *NetworkStreamTest::Error = nullptr;

QString Address(int APort)
{
  return QStringLiteral("http://127.0.0.1:%1/live").arg(APort);
}

TEST_F(NetworkStreamTest, OpenReturnsBeforeTheServerAnswersThenLoadsAndPlays)
{
  test::LoopbackHttpServer server(test::ReadAll(*File), "200 OK", "audio/flac", /*AHeld=*/true);
  ASSERT_GT(server.Port(), 0);
  auto output = std::make_unique<TNullAudioOutput>(0.0);
  std::mutex m;
  std::vector<float> heard;
  output->SetTap([&](const float *f, int64_t n) {
    std::lock_guard lock(m);
    heard.insert(heard.end(), f, f + n * 2);
  });
  TAudioEngine engine(std::move(output), 500);
  Notices notices;
  engine.SetNoticeHandler([&](const TAudioNotice &n) { notices(n); });
  // The server holds its answer: an open that waited for the first frames would never return here.
  const auto h = engine.OpenStream(Address(server.Port()), {});
  ASSERT_NE(h, 0u);
  EXPECT_TRUE(engine.IsNetwork(h));
  EXPECT_EQ(engine.Length(h), -1);
  EXPECT_FALSE(notices.WaitFor(TAudioNoticeKind::Loaded, h, 200));
  server.Release();
  ASSERT_TRUE(notices.WaitFor(TAudioNoticeKind::Loaded, h));
  EXPECT_FALSE(notices.WaitFor(TAudioNoticeKind::LoadFailed, h, 0));
  ASSERT_TRUE(engine.Play(h, false));
  ASSERT_TRUE(notices.WaitFor(TAudioNoticeKind::Ended, h));
  // A station that runs dry is a stall filled with silence (the null output outruns the loopback): what is
  // heard besides it is the whole decode, in order.
  const std::vector<float> expected = test::FfmpegDecode(*File);
  std::lock_guard lock(m);
  const std::vector<float> sound = test::WithoutSilence(heard);
  EXPECT_TRUE(sound == test::WithoutSilence(expected)) << test::MaxDifference(sound, test::WithoutSilence(expected));
}

TEST_F(NetworkStreamTest, FreeingAStreamThatIsStillConnectingGivesItUp)
{
  test::LoopbackHttpServer server(test::ReadAll(*File), "200 OK", "audio/flac", /*AHeld=*/true);
  TAudioEngine engine(std::make_unique<TNullAudioOutput>(0.0), 500);
  Notices notices;
  engine.SetNoticeHandler([&](const TAudioNotice &n) { notices(n); });
  const auto h = engine.OpenStream(Address(server.Port()), {});
  ASSERT_NE(h, 0u);
  // Freed while its request waits for the answer: the open is interrupted, not waited out (5 s time-out;
  // a hang would fail the suite's time limit).
  for (int i = 0; i < 200 && server.Requests() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(server.Requests(), 1);
  EXPECT_TRUE(engine.FreeStream(h));
  EXPECT_FALSE(engine.IsValid(h));
  EXPECT_EQ(notices.Count(h), 0);
}

TEST_F(NetworkStreamTest, AddressesThatDoNotGiveAudioFailWithTheirError)
{
  test::LoopbackHttpServer missing(QByteArray("not here"), "404 Not Found", "text/plain");
  test::LoopbackHttpServer words(QByteArray("no audio here\n").repeated(200), "200 OK", "text/plain");
  int closedPort = 0;
  {
    test::LoopbackHttpServer gone{QByteArray()};
    closedPort = gone.Port(); // its socket is closed when it goes: nothing listens there
  }
  struct Case
  {
    const char *Name;
    int Port;
  } cases[] = {{"answered 404", missing.Port()}, {"not audio", words.Port()}, {"nothing listening", closedPort}};
  TAudioEngine engine(std::make_unique<TNullAudioOutput>(0.0), 500);
  Notices notices;
  engine.SetNoticeHandler([&](const TAudioNotice &n) { notices(n); });
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto h = engine.OpenStream(Address(c.Port), {});
    ASSERT_NE(h, 0u);
    const auto failed = notices.WaitFor(TAudioNoticeKind::LoadFailed, h);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->Text.isEmpty());
    EXPECT_FALSE(notices.WaitFor(TAudioNoticeKind::Loaded, h, 0));
    // A failed stream played ends at once instead of stalling.
    ASSERT_TRUE(engine.Play(h, false));
    EXPECT_TRUE(notices.WaitFor(TAudioNoticeKind::Ended, h));
    EXPECT_TRUE(engine.FreeStream(h));
  }
}

} // namespace
} // namespace tavrin
