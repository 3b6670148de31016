// A synchronisation to a folder from the window's side: with delete ticked the question comes first and any
// answer but Yes changes nothing on the target; Yes removes the stray audio (a text file stays), the folder
// item's files land under artist/album with the converted one as MP3 (ffprobe), the results reach the status
// bar's list, and the log tells the run from its beginning to its end.
#include "devices/sync/FolderSyncRun.h"

#include "ConverterFixture.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "services/devices/sync/SyncLog.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/DeviceCopyJobs.h"
#include "shell/commands/SyncCommands.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

QStringList FilesUnder(const QString &ARoot)
{
  QStringList files;
  for (QDirIterator it(ARoot, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    files << it.next().mid(ARoot.size() + 1);
  files.sort();
  return files;
}

TEST(FolderSyncRun, QuestionThenStraysRemovedAndFilesCopied)
{
  for (const char *tool : {"ffmpeg", "ffprobe", "lame"})
    if (!HaveProgram(QString::fromLatin1(tool)))
      GTEST_SKIP() << tool << " is missing";
  const QString lib = MakeTempDir(QStringLiteral("run library"));
  const QString target = MakeTempDir(QStringLiteral("run target"));
  Glo()->Reg()->SetPREFS_Transcoder_TempPath(MakeTempDir(QStringLiteral("run transcoding")));
  const auto tone = [&](const QString &AName, const QString &AArtist, const QString &AAlbum) {
    const QString file = lib + QLatin1Char('/') + AName;
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("sine=duration=1"), QStringLiteral("-metadata"),
                          QStringLiteral("artist=") + AArtist, QStringLiteral("-metadata"),
                          QStringLiteral("album=") + AAlbum, file}),
              0);
  };
  tone(QStringLiteral("one.mp3"), QStringLiteral("Band"), QStringLiteral("Record"));
  tone(QStringLiteral("two.flac"), QStringLiteral("Band"), QStringLiteral("Record"));
  WriteAll(target + QStringLiteral("/stray.mp3"), "not a song of the list");
  WriteAll(target + QStringLiteral("/notes.txt"), "kept");

  TActionDataModule actions(nullptr);
  TSyncLog log;
  TDeviceSyncTemplate tpl;
  tpl.DevicePath = target;
  tpl.SupportedFileFormats = QStringLiteral("*.MP3;");
  tpl.UseTranscoding = true;
  tpl.EncodingMode = emToMP3;
  tpl.LAMEPreset = 3;
  tpl.AddDevice(dstFolder, 0, QString(), lib);
  const auto inputs = [&] {
    TFolderSyncRunInputs in;
    in.Template = &tpl;
    in.DeleteStrays = true;
    in.Sources.AudioFilter = QStringLiteral("*.mp3;*.flac;");
    in.Log = &log;
    in.Jobs = &actions.DeviceCopyJobs();
    return in;
  };
  const QStringList before = FilesUnder(target);
  {
    TAnsweredBoxes no(mrNo);
    std::optional<bool> copied;
    PerformFolderSync(inputs(), [&](bool ACopied) { copied = ACopied; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return copied.has_value(); }, 5000));
    EXPECT_FALSE(*copied);
    ASSERT_EQ(no.Texts.size(), 1);
    EXPECT_TRUE(no.Texts[0].contains(QStringLiteral("will be deleted"))) << no.Texts[0].toStdString();
    EXPECT_EQ(FilesUnder(target), before);
  }
  TAnsweredBoxes yes(mrYes);
  std::optional<bool> copied;
  PerformFolderSync(inputs(), [&](bool ACopied) { copied = ACopied; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return copied.has_value(); }, 120000));
  EXPECT_TRUE(*copied);
  EXPECT_FALSE(TTavrinSession::GetInstance()->DeviceSyncRunning());
  EXPECT_EQ(FilesUnder(target), (QStringList{QStringLiteral("Band/Record/one.mp3"), QStringLiteral("Band/Record/two.mp3"),
                                             QStringLiteral("notes.txt")}));
  EXPECT_EQ(CodecOf(target + QStringLiteral("/Band/Record/two.mp3")), QStringLiteral("mp3"));
  const TInformationSummary &summary = actions.Sync().InformationSummary();
  EXPECT_EQ(summary.SynchronizedFiles, 2);
  EXPECT_EQ(summary.TotalFiles, 2);
  EXPECT_TRUE(log.Lines().first().endsWith(QStringLiteral("]PerformDeviceSync - Begin")));
  EXPECT_TRUE(log.Lines().last().endsWith(QStringLiteral("]PerformDeviceSync - End")));
  EXPECT_EQ(log.Lines().filter(QStringLiteral("PerformDeviceSync - Begin")).size(), 2);
}

} // namespace
} // namespace tavrin
