#include "BytesBuilder.h"
#include "FormatCorpus.h"
#include "common/TestSupport.h"

#include "tags/other/AudioHeaders.h"
#include "tags/vorbis/QWJAudioFileOGGVorbisFile.h"

#include <QFile>

#include <cmath>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

QByteArray MPC7(quint32 frames, quint8 profileNibble, bool joint, quint8 versionByte = 0x07)
{
  return Bytes()
      .Raw("MP+")
      .U8(versionByte)
      .U32LE(frames)
      .U8(0)
      .U8(0)
      .U8(quint8(profileNibble << 4)) // sample rate index 0: 44100
      .U8(joint ? 0x40 : 0)
      .Zeros(20)
      .Data;
}

// A Monkey's Audio 3.99 descriptor and header.
QByteArray Monkey(quint16 level, quint32 blocksPerFrame, quint32 finalBlocks, quint32 frames)
{
  return Bytes()
      .Raw("MAC ")
      .U16LE(3990)
      .U16LE(0)
      .U32LE(52)
      .U32LE(24)
      .Zeros(20 + 16)
      .U16LE(level)
      .U16LE(0)
      .U32LE(blocksPerFrame)
      .U32LE(finalBlocks)
      .U32LE(frames)
      .U16LE(16)
      .U16LE(2)
      .U32LE(44100)
      .Zeros(100)
      .Data;
}

} // namespace

TEST(AudioHeaders, Musepack7ProfilesVersionsAndDuration)
{
  struct Case
  {
    const char *Label;
    QByteArray Data;
    QString Version, Profile;
    int Channels;
    double Duration;
  };
  const Case cases[] = {
      {"SV7 Standard", MPC7(10000, 0xA, true), QStringLiteral("MPC/MusePack SV7"), QStringLiteral("Standard"), 2, 261},
      {"SV7.1 Insane", MPC7(44100, 0xC, false, 0x17), QStringLiteral("MPC/MusePack SV71"), QStringLiteral("Insane"), 1,
       1152},
      {"SV7 unknown nibble", MPC7(0, 0x2, false), QStringLiteral("MPC/MusePack SV7"), QStringLiteral("Unknown"), 1, 0},
  };
  for (const Case &c : cases) {
    auto device = Device(c.Data);
    const TMPCHeader h = ReadMPCHeader(*device, 0);
    ASSERT_TRUE(h.Valid) << c.Label;
    EXPECT_EQ(h.Version, c.Version) << c.Label;
    EXPECT_EQ(h.ProfileName, c.Profile) << c.Label;
    EXPECT_EQ(h.Channels, c.Channels) << c.Label;
    EXPECT_EQ(h.Duration, c.Duration) << c.Label;
  }
  for (const QByteArray &bad : {QByteArray("MP+\x07", 4), QByteArray(32, 'x'), QByteArray()}) {
    auto device = Device(bad);
    EXPECT_FALSE(ReadMPCHeader(*device, 0).Valid);
  }
}

TEST(AudioHeaders, Musepack8FromTheEncoderMatchesMutagen)
{
  TAVRIN_NEED_CORPUS();
  const auto &corpus = FormatCorpus::Get();
  const QJsonObject info = corpus.Expected(QStringLiteral("t.mpc"))[QStringLiteral("mutagen_info")].toObject();
  QFile file(corpus.Path(QStringLiteral("t.mpc")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const TMPCHeader h = ReadMPCHeader(file, 0);
  ASSERT_TRUE(h.Valid);
  EXPECT_TRUE(h.IsSV8);
  EXPECT_EQ(h.Version, QStringLiteral("MPC/MusePack SV8"));
  EXPECT_EQ(int(h.SampleRate), info[QStringLiteral("sample_rate")].toInt());
  EXPECT_EQ(h.Channels, info[QStringLiteral("channels")].toInt());
  EXPECT_EQ(h.Duration, std::floor(info[QStringLiteral("length")].toDouble()));
  // mutagen's bit rate counts the whole file; ours leaves the tags out, so it is a little lower.
  const int bitrate = h.RecalculateBitrate(0, 0, 0);
  EXPECT_NEAR(bitrate, info[QStringLiteral("bitrate")].toInt() / 1000.0, 2);

  // A stream whose packets never include SH and EI ends at the end of the stream.
  auto device = Device(QByteArray("MPCK") + QByteArray("XX\x05", 3) + "ab" + QByteArray("YY\x80\x80\x80\x80\x80\x80\x80\x80\x80\x01", 12));
  EXPECT_FALSE(ReadMPCHeader(*device, 0).Valid);
  auto stuck = Device(QByteArray("MPCKXX\x00", 7) + QByteArray(20, 'z'));
  EXPECT_FALSE(ReadMPCHeader(*stuck, 0).Valid);
}

TEST(AudioHeaders, MonkeysAudioHeader)
{
  struct Case
  {
    quint16 Level;
    QString Profile;
  };
  for (const Case &c : {Case{3000, QStringLiteral("High")}, Case{3500, QStringLiteral("3500")},
                        Case{7000, QStringLiteral("7000")}}) {
    auto device = Device(Monkey(c.Level, 73728 * 4, 1000, 48));
    const TMonkeyHeader h = ReadMonkeyHeader(*device, 0);
    ASSERT_TRUE(h.Valid);
    EXPECT_EQ(h.TotalSamples, 13861864);
    EXPECT_EQ(std::lround(h.Duration), 314);
    EXPECT_EQ(h.ProfileName, c.Profile);
    EXPECT_EQ(h.Version, QStringLiteral("Monkey Audio (v. 3.99)"));
    EXPECT_EQ(RecalculateLosslessBitrate(h, 0, 0, 0), std::lround(h.FileSize * 8 / h.Duration / 1000));
  }
  auto empty = Device(Monkey(2000, 73728, 0, 0));
  EXPECT_FALSE(ReadMonkeyHeader(*empty, 0).Valid);
  auto cut = Device(Monkey(2000, 73728, 1, 1).left(30));
  EXPECT_FALSE(ReadMonkeyHeader(*cut, 0).Valid);
  // Counts whose product no sample count holds: not a header, and no overflow on the way.
  auto huge = Device(Monkey(2000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF));
  EXPECT_FALSE(ReadMonkeyHeader(*huge, 0).Valid);
}

// A header whose length its file's bytes cannot hold at any bit rate the format reaches gives no length.
TEST(AudioHeaders, ALengthTheFileCannotHoldIsNoLength)
{
  // 176 bytes that claim 58 years (1,100,000,000 frames of 73,728 samples at 44.1 kHz).
  auto device = Device(Monkey(2000, 73728, 1000, 1100000000));
  const TMonkeyHeader h = ReadMonkeyHeader(*device, 0);
  ASSERT_TRUE(h.Valid);
  EXPECT_EQ(h.Duration, 0);
  EXPECT_EQ(RecalculateLosslessBitrate(h, 0, 0, 0), 0);
  // Musepack of 4,000,000,000 frames in 32 bytes.
  auto mpc = Device(MPC7(4000000000u, 0xA, true));
  const TMPCHeader m = ReadMPCHeader(*mpc, 0);
  ASSERT_TRUE(m.Valid);
  EXPECT_EQ(m.Duration, 0);
}

// Lengths from damaged headers turn into whole seconds without an undefined conversion: beyond the range
// they give the largest duration.
TEST(AudioHeaders, DurationsOfAnyLengthAreWholeSeconds)
{
  const struct
  {
    const char *Name;
    double Seconds;
    quint32 Whole;
  } cases[] = {
      {"negative", -5.0, 0},
      {"not a number", std::nan(""), 0},
      {"half rounds to even", 2.5, 2},
      {"more than half", 2.51, 3},
      {"largest", 4294967295.0, 0xFFFFFFFFu},
      {"just beyond", 4294967296.0, 0xFFFFFFFFu},
      {"far beyond", 1e300, 0xFFFFFFFFu},
      {"infinite", HUGE_VAL, 0xFFFFFFFFu},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(WholeSeconds(c.Seconds), c.Whole);
  }
  // An Ogg Vorbis file whose last granule position is the largest there is.
  QFile ogg(tavrin::test::SourcePath("/tests/data/tags/fuzz/ogg/duration_overflow.ogg"));
  ASSERT_TRUE(ogg.open(QIODevice::ReadOnly));
  TQWJAudioFileOGGVorbisFile vorbis;
  vorbis.LoadFromStream(ogg, ogg.fileName(), 0);
  ASSERT_TRUE(vorbis.Exists());
  EXPECT_EQ(vorbis.Duration(), 0xFFFFFFFFu);
}

TEST(AudioHeaders, WavPackLosslessAndHybridMatchFfprobe)
{
  TAVRIN_NEED_CORPUS();
  const auto &corpus = FormatCorpus::Get();
  struct Case
  {
    const char *File;
    bool Hybrid;
  };
  for (const Case &c : {Case{"t.wv", false}, Case{"hybrid.wv", true}}) {
    const QString name = QString::fromLatin1(c.File);
    const QJsonObject expected = corpus.Expected(name);
    QFile file(corpus.Path(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TWavPackHeader h = ReadWavPackHeader(file, 0);
    ASSERT_TRUE(h.Valid) << c.File;
    EXPECT_EQ(h.Hybrid, c.Hybrid);
    EXPECT_EQ(int(h.SampleRate), expected[QStringLiteral("sample_rate")].toInt()) << c.File;
    EXPECT_EQ(h.Channels, expected[QStringLiteral("channels")].toInt()) << c.File;
    EXPECT_NEAR(h.Duration, expected[QStringLiteral("duration")].toDouble(), 0.01) << c.File;
    if (c.Hybrid) { // from size and duration, as ffprobe does
      EXPECT_NEAR(h.Bitrate, expected[QStringLiteral("bit_rate")].toInt() / 1000.0, 3) << c.File;
    } else { // lossless reports the bit rate of its PCM
      EXPECT_EQ(std::lround(h.Bitrate), 1411) << c.File;
    }
  }
  // Only a block header, no RIFF header inside it.
  auto bare = Device(Bytes().Raw("wvpk").U32LE(100).U16LE(0x410).Zeros(100).Data);
  EXPECT_FALSE(ReadWavPackHeader(*bare, 0).Valid);
}
