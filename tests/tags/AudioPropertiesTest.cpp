// Audio properties of MP4 and Ogg Vorbis files made at test time by ffmpeg and oggenc, read through the facade
// and compared with what ffprobe reports for the same files.
#include "common/AudioFixtures.h"

#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

struct TPropertiesFixture
{
  const char *File;
  QStringList Tool; // the program, then its arguments; %1 is the source, %2 the file made
  bool Stereo;      // made from the stereo source
};

// ffprobe's view of the first audio stream.
QJsonObject ProbeAudioStream(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("ffprobe"),
             {"-v", "error", "-select_streams", "a:0", "-show_entries",
              "stream=sample_rate,channels,bits_per_raw_sample,bit_rate,duration", "-of", "json", AFile},
             &out);
  return QJsonDocument::fromJson(out).object()[QStringLiteral("streams")].toArray().first().toObject();
}

} // namespace

TEST(AudioProperties, MP4AndOggFilesReadAsFfprobeReadsThem)
{
  for (const char *tool : {"ffmpeg", "ffprobe", "oggenc"})
    if (!HaveProgram(QString::fromLatin1(tool)))
      GTEST_SKIP() << tool << " missing";
  const QString dir = MakeTempDir(QStringLiteral("audio-properties"));
  const QString mono = dir + QStringLiteral("/mono.wav"), stereo = dir + QStringLiteral("/stereo.wav");
  ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=3",
                                               "-c:a", "pcm_s16le", mono}),
            QString());
  ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"), {"-v", "error", "-i", mono, "-ac", "2", stereo}), QString());

  const QStringList ffmpeg{"ffmpeg", "-v", "error", "-i", "%1"};
  const TPropertiesFixture fixtures[] = {
      {"aac-stereo.m4a", ffmpeg + QStringList{"-c:a", "aac", "-b:a", "128k", "%2"}, true},
      // AAC's sample entry says two channels whatever the stream holds; its decoder configuration tells.
      {"aac-mono-22k.m4a", ffmpeg + QStringList{"-ar", "22050", "-c:a", "aac", "-b:a", "48k", "%2"}, false},
      {"aac-5.1.m4a", ffmpeg + QStringList{"-af", "pan=5.1|c0=c0|c1=c1|c2=c0|c3=c1|c4=c0|c5=c1", "-c:a", "aac", "%2"},
       true},
      // Rates above 65535 Hz do not fit the sample entry's 16.16 field, which then holds 0.
      {"aac-96k.m4a", ffmpeg + QStringList{"-ar", "96000", "-c:a", "aac", "%2"}, true},
      {"alac-16.m4a", ffmpeg + QStringList{"-c:a", "alac", "%2"}, true},
      {"alac-24-96k.m4a", ffmpeg + QStringList{"-ar", "96000", "-sample_fmt", "s32p", "-c:a", "alac", "%2"}, false},
      {"alac-192k.m4a", ffmpeg + QStringList{"-ar", "192000", "-c:a", "alac", "%2"}, true},
      {"vorbis-q5.ogg", {"oggenc", "-Q", "-q", "5", "-o", "%2", "%1"}, true},
      {"vorbis-managed.ogg", {"oggenc", "-Q", "--managed", "-b", "128", "-m", "96", "-M", "160", "-o", "%2", "%1"},
       true},
      {"vorbis-mono-48k.ogg", {"oggenc", "-Q", "-q", "2", "--resample", "48000", "-o", "%2", "%1"}, false},
  };
  for (const TPropertiesFixture &f : fixtures) {
    SCOPED_TRACE(f.File);
    const QString file = dir + QLatin1Char('/') + QLatin1String(f.File);
    QStringList args = f.Tool.mid(1);
    for (QString &arg : args)
      arg = arg == QLatin1String("%1") ? (f.Stereo ? stereo : mono) : arg == QLatin1String("%2") ? file : arg;
    ASSERT_EQ(RunTool(f.Tool.front(), args), QString());
    const QJsonObject probe = ProbeAudioStream(file);
    ASSERT_FALSE(probe.isEmpty());

    TQWJAudioFile facade;
    ASSERT_TRUE(facade.LoadFromFile(file));
    const TQWJAbstractFile *reader = facade.ActiveFileClass();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(int(reader->SampleRate()), probe[QStringLiteral("sample_rate")].toString().toInt());
    EXPECT_EQ(int(reader->Channels()), probe[QStringLiteral("channels")].toInt());
    EXPECT_EQ(reader->Duration(), quint32(std::lround(probe[QStringLiteral("duration")].toString().toDouble())));
    // Lossless files give their sample depth; AAC has none.
    if (const QString bits = probe[QStringLiteral("bits_per_raw_sample")].toString(); bits.toInt() > 0) {
      EXPECT_EQ(reader->BitsPerSample(), bits.toInt());
    }
    // Vorbis: the identification header's nominal rate, which ffprobe reports too. MP4: the media data over the
    // movie's length; ffprobe divides the same samples by the track's length, which counts the encoder's priming
    // samples too (1024 for AAC), so the two differ by up to a per cent on a short file.
    const double kbits = probe[QStringLiteral("bit_rate")].toString().toDouble() / 1000;
    EXPECT_NEAR(reader->Bitrate(), kbits, std::max(1.0, kbits / 100));
  }
  QDir(dir).removeRecursively();
}
