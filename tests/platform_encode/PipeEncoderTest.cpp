// The encoder pipe and the helper runner against real programs: the WAV stream a program reads is what we
// promised, a program that fails or hangs is seen as such, and typed options split into the words we mean.
#include "platform/encode/PcmSink.h"
#include "platform/encode/ToolRunner.h"

#include "common/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>

#include <thread>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

QString Script(const QString &ADir, const QString &AName, const QByteArray &ABody)
{
  const QString path = ADir + QLatin1Char('/') + AName;
  WriteAll(path, "#!/bin/sh\n" + ABody);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

TEST(SplitCommandWordsTest, QuotesGroupAndNothingElseIsSpecial)
{
  const struct
  {
    QString Text;
    QStringList Words;
  } cases[] = {
      {QStringLiteral("-b 192"), {QStringLiteral("-b"), QStringLiteral("192")}},
      {QStringLiteral("  -V   2  "), {QStringLiteral("-V"), QStringLiteral("2")}},
      {QStringLiteral("--tt \"a b\" -h"), {QStringLiteral("--tt"), QStringLiteral("a b"), QStringLiteral("-h")}},
      {QStringLiteral("x;rm $(y) `z` 'q r'"),
       {QStringLiteral("x;rm"), QStringLiteral("$(y)"), QStringLiteral("`z`"), QStringLiteral("'q"), QStringLiteral("r'")}},
      {QStringLiteral("a\"b c\"d"), {QStringLiteral("ab cd")}},
      {QStringLiteral("\"\" x"), {QString(), QStringLiteral("x")}},
      {QString(), {}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(SplitCommandWords(c.Text), c.Words) << c.Text.toStdString();
}

TEST(PipeEncoderTest, TheProgramReadsTheHeaderAndEverySample)
{
  const QString dir = MakeTempDir(QStringLiteral("pipe"));
  const QString out = dir + QStringLiteral("/got.wav");
  const QString cat = Script(dir, QStringLiteral("take"), "cat > \"$1\"\n");
  const TPcmFormat format{48000, 1};
  QByteArray samples;
  for (int i = 0; i < 100000; ++i)
    samples.append(char(i & 0xFF));
  TPipeEncoder encoder;
  ASSERT_TRUE(encoder.Start(cat, {out}, format, samples.size()));
  // Fewer bytes than promised: the rest comes as silence, so the header stays true.
  ASSERT_TRUE(encoder.Write(samples.constData(), samples.size() - 1000));
  ASSERT_TRUE(encoder.Finish()) << encoder.Error().toStdString();
  const QByteArray got = ReadAll(out);
  ASSERT_EQ(got.size(), 44 + samples.size());
  EXPECT_EQ(got.left(44), WaveHeader(format, samples.size()));
  EXPECT_EQ(got.mid(44, samples.size() - 1000), samples.left(samples.size() - 1000));
  EXPECT_EQ(got.right(1000), QByteArray(1000, '\0'));
  // ffprobe agrees with the header.
  QByteArray probe;
  ASSERT_EQ(RunProgram(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                       QStringLiteral("stream=sample_rate,channels,codec_name"), QStringLiteral("-of"),
                       QStringLiteral("csv=p=0"), out}, &probe), 0);
  EXPECT_EQ(probe.trimmed(), QByteArray("pcm_s16le,48000,1"));
}

TEST(PipeEncoderTest, FailingAndHungProgramsAreSeen)
{
  const QString dir = MakeTempDir(QStringLiteral("pipebad"));
  const QByteArray block(1 << 20, 'x');
  {
    // Reads everything, then fails (a full disc).
    TPipeEncoder encoder;
    ASSERT_TRUE(encoder.Start(Script(dir, QStringLiteral("fail"), "cat > /dev/null\necho no room >&2\nexit 1\n"), {},
                              TPcmFormat{}, block.size()));
    EXPECT_TRUE(encoder.Write(block.constData(), block.size()));
    EXPECT_FALSE(encoder.Finish());
    EXPECT_EQ(encoder.ExitCode(), 1);
    EXPECT_TRUE(encoder.Output().contains("no room"));
  }
  {
    // Ends at once: the header or the samples fail to go, whichever comes after its end; this process is not
    // ended by SIGPIPE.
    TPipeEncoder encoder;
    const bool started = encoder.Start(Script(dir, QStringLiteral("quit"), "exit 0\n"), {}, TPcmFormat{}, block.size());
    EXPECT_FALSE(started && encoder.Write(block.constData(), block.size()));
  }
  {
    // Never reads: a stop ends the write and the program.
    std::atomic<bool> stop{false};
    TPipeEncoder encoder(&stop);
    ASSERT_TRUE(encoder.Start(Script(dir, QStringLiteral("hang"), "exec sleep 600\n"), {}, TPcmFormat{}, block.size()));
    std::thread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      stop = true;
    });
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(encoder.Write(block.constData(), block.size()));
    stopper.join();
    encoder.Abort();
    EXPECT_FALSE(encoder.IsRunning());
    EXPECT_LT(t.elapsed(), 20000);
  }
  TPipeEncoder missing;
  EXPECT_FALSE(missing.Start(dir + QStringLiteral("/nowhere"), {}, TPcmFormat{}, 0));
}

TEST(ToolRunnerTest, ExitTimeLimitAndStop)
{
  const QString dir = MakeTempDir(QStringLiteral("tool"));
  const TToolRun ok = RunTool(Script(dir, QStringLiteral("ok"), "printf '%s|' \"$@\"\n"), {QStringLiteral("a b"), QStringLiteral("\"c\"")}, 10000);
  EXPECT_TRUE(ok.Ok());
  EXPECT_EQ(ok.Output, QByteArray("a b|\"c\"|"));
  const TToolRun bad = RunTool(Script(dir, QStringLiteral("bad"), "exit 3\n"), {}, 10000);
  EXPECT_FALSE(bad.Ok());
  EXPECT_EQ(bad.ExitCode, 3);
  const TToolRun slow = RunTool(Script(dir, QStringLiteral("slow"), "exec sleep 600\n"), {}, 300);
  EXPECT_TRUE(slow.TimedOut);
  std::atomic<bool> stop{true};
  const TToolRun stopped = RunTool(Script(dir, QStringLiteral("slow2"), "exec sleep 600\n"), {}, 60000, &stop);
  EXPECT_TRUE(stopped.Stopped);
  EXPECT_FALSE(RunTool(dir + QStringLiteral("/nowhere"), {}, 1000).Started);
}

} // namespace
} // namespace tavrin
