#pragma once

// What the tag-writer tests share: a fixture base that gives every test a private undo folder and skips the
// suite when a tool that its fixtures need is missing, and ffmpeg's md5 of a file's decoded audio.
#include "common/AudioFixtures.h"
#include "platform/fileio/FileEdit.h"

#include <gtest/gtest.h>

namespace tavrin::test {

// MD5 of the decoded audio as ffmpeg prints it ("MD5=..."); empty when ffmpeg cannot decode the file.
inline QString FfmpegAudioMd5(const QString &APath)
{
  QByteArray out;
  RunProgram(QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), APath, QStringLiteral("-map"),
              QStringLiteral("0:a"), QStringLiteral("-f"), QStringLiteral("md5"), QStringLiteral("-")},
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

  static inline QString FDir;
  static inline QString FMissing;
  QString FUndo;
};

} // namespace tavrin::test
