#include "common/AudioFixtures.h"
#include "common/KillLoop.h"

#include "platform/fileio/FileEdit.h"
#include "tags/mp4/M4AFile.h"
#include "tags/mp4/M4ATag.h"
#include "tags/mp4/M4AWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The frames of every track as ffmpeg decodes and copies them.
QByteArray Frames(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("ffmpeg"), {"-v", "error", "-i", AFile, "-map", "0:a", "-map", "0:d?", "-c:d", "copy", "-f",
                                        "framemd5", "-"},
             &out, nullptr, 120000);
  QByteArray frames;
  for (const QByteArray &line : out.split('\n'))
    if (!line.startsWith('#'))
      frames += line + '\n';
  return frames;
}

} // namespace

// Saves killed at random moments, in place and by rewrite, with the movie before and after the media data: each
// file reads as the old or the new items, its media data unchanged, and ffmpeg decodes it as before.
TEST(M4AKillLoop, EveryFileIsTheOldOrTheNewOne)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg missing";
  const QString dir = MakeTempDir(QStringLiteral("m4a-kill"));
  SetFileEditUndoFolder(MakeTempDir(QStringLiteral("m4a-kill-undo")));
  const QString files = dir + QStringLiteral("/files");
  QDir().mkpath(files);
  const QStringList sine{"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:a", "aac"};
  ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"), sine + QStringList{files + "/last.m4a"}), QString());
  ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"), sine + QStringList{"-movflags", "+faststart", files + "/first.m4a"}),
            QString());
  ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"), sine + QStringList{"-movflags", "+faststart", files + "/rewritten.m4a"}),
            QString());
  QHash<QString, QByteArray> frames;
  TKillLoop loop;
  loop.Files = {files + "/last.m4a", files + "/first.m4a", files + "/rewritten.m4a"};
  for (const QString &file : loop.Files)
    frames[file] = Frames(file);
  // B needs more room than A leaves: the first B is a rewrite, later ones fit the "free" atom; one file is
  // always rewritten.
  loop.Write = [](const QString &APath, bool ASetB) {
    TFileEditOptions options;
    options.ForceRewrite = APath.endsWith(QLatin1String("rewritten.m4a"));
    TM4AWriter::SaveTag(
        APath,
        [ASetB](TM4ATag &ATag) {
          ATag.PrepareForSave();
          ATag.SetContentByKey("\xA9nam", ASetB ? QStringLiteral("B") : QStringLiteral("A"));
          ATag.SetContentByKey("\xA9" "cmt", ASetB ? QString(3000, QLatin1Char('b')) : QString());
        },
        options);
  };
  loop.Read = [](const QString &APath) {
    TKillLoopState state;
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly)) {
      state.Error = file.errorString();
      return state;
    }
    TM4AFile m4a;
    m4a.LoadFromStream(file, APath, 0);
    TM4ATag tag;
    const TM4AAtom *mdat = m4a.FindAtomByName("mdat");
    if (!mdat || !m4a.LoadTag(file, tag)) {
      state.Error = QStringLiteral("no media data or items");
      return state;
    }
    state.TagSet = tag.PropertyGetter()->GetTitle();
    file.seek(qint64(mdat->Offset));
    state.Audio = QCryptographicHash::hash(file.read(qint64(mdat->Size)), QCryptographicHash::Md5);
    return state;
  };
  loop.Finally = [&frames](const QString &APath) {
    return Frames(APath) == frames[APath] ? QString() : QStringLiteral("ffmpeg decodes it differently");
  };
  const TKillLoopResult result = RunKillLoop(loop);
  EXPECT_EQ(result.Failures.join(QLatin1Char('\n')).toStdString(), "");
  EXPECT_GE(result.Kills, 200);
  EXPECT_GT(result.SeenA, 0);
  EXPECT_GT(result.SeenB, 0);
  SetFileEditUndoFolder(QString());
}
