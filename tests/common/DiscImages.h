#pragma once

// Audio CD images made at test time: each audio track a sine tone by sox as raw CD samples (16-bit little-endian
// stereo at 44100 Hz), a data track zeros, joined into one BIN file with a CUE sheet that libcdio and cd-info read.

#include "common/TestSupport.h"

#include <QFile>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

namespace tavrin::test {

struct TDiscImageTrack
{
  int Frames = 0;  // 75 a second, 2352 bytes each
  int Tone = 0;    // Hz; 0 for a data track
};

struct TDiscImage
{
  QString Cue;
  QString Bin;
  QList<int> Starts;  // each track's first frame in the BIN
};

inline QString CueTime(int AFrames)
{
  return QStringLiteral("%1:%2:%3")
      .arg(AFrames / 75 / 60, 2, 10, QLatin1Char('0'))
      .arg(AFrames / 75 % 60, 2, 10, QLatin1Char('0'))
      .arg(AFrames % 75, 2, 10, QLatin1Char('0'));
}

// Needs sox; the test skips without it (HaveProgram).
inline TDiscImage MakeDiscImage(const QList<TDiscImageTrack> &ATracks, const QString &AHint = QStringLiteral("disc"))
{
  TDiscImage image;
  const QString dir = MakeTempDir(AHint);
  image.Bin = dir + QStringLiteral("/disc.bin");
  image.Cue = dir + QStringLiteral("/disc.cue");
  QByteArray bin;
  QByteArray cue = "FILE \"disc.bin\" BINARY\n";
  int number = 1;
  for (const TDiscImageTrack &t : ATracks) {
    image.Starts.append(int(bin.size() / 2352));
    cue += QStringLiteral("  TRACK %1 %2\n    INDEX 01 %3\n")
               .arg(number++, 2, 10, QLatin1Char('0'))
               .arg(t.Tone ? QStringLiteral("AUDIO") : QStringLiteral("MODE1/2352"), CueTime(image.Starts.last()))
               .toLatin1();
    if (!t.Tone) {
      bin += QByteArray(qsizetype(t.Frames) * 2352, '\0');
      continue;
    }
    const QString raw = dir + QStringLiteral("/track.raw");
    QByteArray err;
    EXPECT_EQ(RunProgram(QStringLiteral("sox"),
                         {QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2"),
                          QStringLiteral("-n"), QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"),
                          QStringLiteral("signed"), QStringLiteral("-L"), QStringLiteral("-t"), QStringLiteral("raw"),
                          raw, QStringLiteral("synth"), QStringLiteral("%1s").arg(t.Frames * 588),
                          QStringLiteral("sine"), QString::number(t.Tone), QStringLiteral("vol"),
                          QStringLiteral("0.5")},
                         nullptr, &err),
              0)
        << err.toStdString();
    const QByteArray samples = ReadAll(raw);
    EXPECT_EQ(samples.size(), qsizetype(t.Frames) * 2352);
    bin += samples;
    QFile::remove(raw);
  }
  WriteAll(image.Bin, bin);
  WriteAll(image.Cue, cue);
  return image;
}

} // namespace tavrin::test
