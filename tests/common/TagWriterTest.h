#pragma once

// What the tag-writer tests share: a fixture base that gives every test a private undo folder, skips the suite
// when a tool that its fixtures need is missing and runs the kill loop, and ffmpeg's md5 of a file's decoded
// audio.
#include "common/AudioFixtures.h"
#include "common/KillLoop.h"
#include "platform/fileio/FileEdit.h"

#include <gtest/gtest.h>

namespace tavrin::test {

// MD5 of the decoded audio as ffmpeg prints it ("MD5=..."); empty when ffmpeg cannot decode the file. AInput
// goes before the file (decoder options).
inline QString FfmpegAudioMd5(const QString &APath, const QStringList &AInput = {})
{
  QByteArray out;
  RunProgram(QStringLiteral("ffmpeg"),
             QStringList{QStringLiteral("-v"), QStringLiteral("error")} + AInput +
                 QStringList{QStringLiteral("-i"), APath, QStringLiteral("-map"), QStringLiteral("0:a"),
                             QStringLiteral("-f"), QStringLiteral("md5"), QStringLiteral("-")},
             &out);
  return QString::fromLatin1(out.trimmed());
}

// Base of a writer suite TSuite: its SetUpTestSuite makes the fixtures in FDir and sets FMissing to what is
// missing (the tests then skip).
template <class TSuite>
class TTagWriterTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!FMissing.isEmpty())
      GTEST_SKIP() << FMissing.toStdString();
    FUndo = MakeTempDir(QStringLiteral("undo"));
    SetFileEditUndoFolder(FUndo);
  }
  void TearDown() override { SetFileEditUndoFolder(QString()); }

  // Empty when each tool is on PATH, else what is missing.
  static QString MissingTools(std::initializer_list<const char *> ATools)
  {
    for (const char *tool : ATools)
      if (!HaveProgram(QString::fromLatin1(tool)))
        return QString::fromLatin1(tool) + QStringLiteral(" missing");
    return QString();
  }

  // Runs the kill loop with a last check of each file (ffmpeg decodes it as before the loop, and AAlsoFinally
  // has nothing to say), and expects it to pass: every kill made, both tag sets seen, no undo record left.
  void ExpectKillLoopPasses(TKillLoop &ALoop, const std::function<QString(const QString &)> &AAlsoFinally = {})
  {
    QHash<QString, QString> decoded;
    for (const QString &file : ALoop.Files)
      decoded[file] = FfmpegAudioMd5(file, FDecodeOptions);
    ALoop.Finally = [&](const QString &APath) {
      if (FfmpegAudioMd5(APath, FDecodeOptions) != decoded[APath])
        return QStringLiteral("decodes differently");
      return AAlsoFinally ? AAlsoFinally(APath) : QString();
    };
    const TKillLoopResult result = RunKillLoop(ALoop);
    EXPECT_EQ(result.Failures.join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(result.Kills, ALoop.Kills);
    EXPECT_GT(result.SeenA, 0);
    EXPECT_GT(result.SeenB, 0);
    EXPECT_EQ(QDir(FUndo).entryList(QDir::Files), QStringList());
  }

  // ffmpeg's options for the kill loop's decoding.
  static inline QStringList FDecodeOptions;
  static inline QString FDir;
  static inline QString FMissing;
  QString FUndo;
};

} // namespace tavrin::test
