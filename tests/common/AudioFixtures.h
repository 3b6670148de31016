#pragma once

// Audio fixtures made at test time by the formats' own tools, and ffmpeg's decode as the oracle.
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tavrin::test {

// Runs a tool; an empty string when it worked, else what it said.
inline QString RunTool(const QString &AProgram, const QStringList &AArgs)
{
  QByteArray out, err;
  const int rc = RunProgram(AProgram, AArgs, &out, &err, 120000);
  return rc == 0 ? QString() : AProgram + QStringLiteral(": ") + QString::fromLocal8Bit(err);
}

// ffmpeg's decode as interleaved floats; at 44100 Hz stereo when AConvert, else in the file's own layout.
// A short MP3 tone made by ffmpeg, tagged with AArtist (and AAlbum when given); the tool's errors, empty when
// it worked.
inline QString MakeToneMp3(const QString &AFile, int AFrequency, const QString &AArtist,
                           const QString &AAlbum = QString())
{
  QStringList args = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                      QStringLiteral("-i"), QStringLiteral("sine=frequency=%1:duration=0.3").arg(AFrequency),
                      QStringLiteral("-metadata"), QStringLiteral("artist=") + AArtist};
  if (!AAlbum.isEmpty())
    args << QStringLiteral("-metadata") << QStringLiteral("album=") + AAlbum;
  args << QStringLiteral("-c:a") << QStringLiteral("libmp3lame") << AFile;
  return RunTool(QStringLiteral("ffmpeg"), args);
}

// A second of sound made by ffmpeg at AFile (its folder made), the format by the extension, with the tags given as
// "key=value".
inline QString MakeTaggedSecond(const QString &AFile, const QStringList &ATags)
{
  QDir().mkpath(QFileInfo(AFile).path());
  QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                   QStringLiteral("-i"), QStringLiteral("sine=duration=1")};
  for (const QString &tag : ATags)
    args << QStringLiteral("-metadata") << tag;
  EXPECT_EQ(RunProgram(QStringLiteral("ffmpeg"), args << AFile), 0) << qPrintable(AFile);
  return AFile;
}

inline std::vector<float> FfmpegDecode(const QString &AFile, bool AConvert = true, double AStartSeconds = -1)
{
  QStringList args{QStringLiteral("-v"), QStringLiteral("error")};
  if (AStartSeconds >= 0)
    args << QStringLiteral("-ss") << QString::number(AStartSeconds, 'f', 6);
  args << QStringLiteral("-i") << AFile;
  if (AConvert)
    args << QStringLiteral("-ar") << QStringLiteral("44100") << QStringLiteral("-ac") << QStringLiteral("2");
  args << QStringLiteral("-f") << QStringLiteral("f32le") << QStringLiteral("-");
  QByteArray out;
  RunProgram(QStringLiteral("ffmpeg"), args, &out, nullptr, 120000);
  std::vector<float> samples(size_t(out.size()) / sizeof(float));
  std::memcpy(samples.data(), out.constData(), samples.size() * sizeof(float));
  return samples;
}

inline std::vector<float> ReadFloatFile(const QString &AFile)
{
  const QByteArray data = ReadAll(AFile);
  std::vector<float> samples(size_t(data.size()) / sizeof(float));
  std::memcpy(samples.data(), data.constData(), samples.size() * sizeof(float));
  return samples;
}

// Largest absolute difference over the common length (and a length mismatch counts as infinite).
inline double MaxDifference(const std::vector<float> &A, const std::vector<float> &B)
{
  if (A.size() != B.size())
    return 1e30;
  double worst = 0;
  for (size_t i = 0; i < A.size(); ++i)
    worst = std::max(worst, double(std::abs(A[i] - B[i])));
  return worst;
}

// Runs of silence dropped: an output fills whatever time the stream had nothing (its start, a pause, an
// underrun on a loaded machine, a network stream that ran dry) with zeros, and the test tones never hold 64
// zero samples in a row.
inline std::vector<float> WithoutSilence(const std::vector<float> &ASamples)
{
  constexpr size_t kRun = 64;
  std::vector<float> out;
  out.reserve(ASamples.size());
  for (size_t i = 0; i < ASamples.size();) {
    size_t j = i;
    while (j < ASamples.size() && ASamples[j] == 0.0f)
      ++j;
    if (j - i < kRun)
      out.insert(out.end(), ASamples.begin() + i, ASamples.begin() + j);
    if (j < ASamples.size())
      out.push_back(ASamples[j]);
    i = j + 1;
  }
  return out;
}

} // namespace tavrin::test
