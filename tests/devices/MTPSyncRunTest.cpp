// A synchronisation to a portable player from the window's side, over the in-process player behind the MTP
// manager: each reason to stop before anything changes (no player layer, no room left, the player gone, No to the
// delete question) shows its one box, leaves the player as it was and no session open; Yes sends the folder
// item's files (the FLAC one converted to MP3) into artist/album folders, removes the stray track and nothing
// else, brings the results to the status bar's list and logs the run from its beginning to its end.
#include "devices/mtp/MTPSyncRun.h"

#include "ConverterFixture.h"
#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "platform/mtp/FakeMTPDevice.h"
#include "services/devices/sync/SyncLog.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/DeviceCopyJobs.h"
#include "shell/commands/SyncCommands.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

QString PlayerTone(const QString &AFile, const QString &ATitle)
{
  QDir().mkpath(QFileInfo(AFile).path());
  EXPECT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                        QStringLiteral("-i"), QStringLiteral("sine=duration=2"), QStringLiteral("-metadata"),
                        QStringLiteral("title=") + ATitle, QStringLiteral("-metadata"), QStringLiteral("artist=Band"),
                        QStringLiteral("-metadata"), QStringLiteral("album=Record"), AFile}),
            0);
  return AFile;
}

TEST(MTPSyncRun, StopsBeforeAnyChangeOrSendsTheItemsAndRemovesStrays)
{
  for (const char *tool : {"ffmpeg", "ffprobe", "lame"})
    if (!HaveProgram(QString::fromLatin1(tool)))
      GTEST_SKIP() << tool << " is missing";
  const QString dir = MakeTempDir(QStringLiteral("mtp run"));
  const QString player = dir + QStringLiteral("/player");
  for (const char *file : {"/65537/Old/Gone.mp3", "/65537/Music/keep.txt"}) {
    QDir().mkpath(QFileInfo(player + QLatin1String(file)).path());
    WriteAll(player + QLatin1String(file), "x");
  }
  auto library = std::make_shared<mtp::TFakeMTPLibrary>();
  auto device = std::make_shared<mtp::TFakeMTPDevice>(
      player, QList<mtp::TFakeMTPDevice::TStorage>{{QStringLiteral("65537"), 64 * 1024, 32 * 1024}});
  device->FriendlyName = QStringLiteral("Walker");
  const mtp::TMTPRawDevice raw{QStringLiteral("001:004"), 0x054c, 0x0a10};
  library->Attach(raw, device);
  TMTPManager manager(library, TMTPManagerPaths{dir + QStringLiteral("/logs"), dir + QStringLiteral("/tmp"), false});
  manager.RefreshNow();
  ASSERT_EQ(manager.Count(), 1);

  const QString lib = dir + QStringLiteral("/library");
  PlayerTone(lib + QStringLiteral("/one.mp3"), QStringLiteral("One"));
  PlayerTone(lib + QStringLiteral("/two.flac"), QStringLiteral("Two"));
  Glo()->Reg()->SetPREFS_Transcoder_TempPath(MakeTempDir(QStringLiteral("mtp transcoding")));
  TActionDataModule actions(nullptr);
  TMTPSyncDevices players(manager, &actions.DeviceCopyJobs());
  TSyncLog log;
  TDeviceSyncTemplate tpl;
  tpl.SyncMode = dsmMTPDevice;
  tpl.SupportedFileFormats = QStringLiteral("*.MP3;");
  tpl.UseTranscoding = true;
  tpl.EncodingMode = emToMP3;
  tpl.LAMEPreset = 3;
  tpl.AddDevice(dstFolder, 0, QString(), lib);
  TDeviceSyncRequest request;
  request.Index = 0;
  request.Template = &tpl;
  request.DeleteStrays = true;
  request.Sources.AudioFilter = QStringLiteral("*.mp3;*.flac;");
  request.Log = &log;
  const auto run = [&](int AAnswer, int AWait) {
    TAnsweredBoxes boxes(AAnswer);
    std::optional<bool> copied;
    players.Synchronize(request, [&](bool ACopied) { copied = ACopied; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return copied.has_value(); }, AWait));
    return std::make_pair(copied.value_or(false), boxes.Texts);
  };
  TTavrinSession &session = *TTavrinSession::GetInstance();
  session.SetDotNet35Installed(true);
  session.SetDeviceSyncRunning(false);
  const QStringList before = device->Tree(QStringLiteral("65537"));

  struct Refusal
  {
    const char *Name;
    std::function<void()> Arrange, Restore;
    int Answer;
    const char *Box;
  };
  const Refusal refusals[] = {
      {"no player layer", [&] { session.SetDotNet35Installed(false); }, [&] { session.SetDotNet35Installed(true); },
       mrOk, ""},
      {"no room left", [&] { device->SetFreeKB(QStringLiteral("65537"), 0); },
       [&] { device->SetFreeKB(QStringLiteral("65537"), 32 * 1024); }, mrOk, "not enough free space"},
      {"the player gone", [&] { library->Detach(raw.ID()); }, [&] { library->Attach(raw, device); }, mrOk,
       "Unable to access your device: "},
      {"No to the question", [] {}, [] {}, mrNo, "will be deleted"},
  };
  for (const Refusal &r : refusals) {
    SCOPED_TRACE(r.Name);
    r.Arrange();
    const auto [copied, boxes] = run(r.Answer, 5000);
    r.Restore();
    EXPECT_FALSE(copied);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QLatin1String(r.Box))) << boxes[0].toStdString();
    EXPECT_EQ(device->Tree(QStringLiteral("65537")), before);
    // The run's end refreshes the list, whose probe holds a session of its own for a moment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.Refreshing(); }, 5000));
    EXPECT_EQ(device->OpenSessions(), 0);
  }

  const auto [copied, boxes] = run(mrYes, 120000);
  EXPECT_TRUE(copied);
  EXPECT_EQ(boxes.size(), 1); // the question alone
  EXPECT_EQ(device->Tree(QStringLiteral("65537")),
            (QStringList{QStringLiteral("Band/"), QStringLiteral("Band/Record/"), QStringLiteral("Band/Record/one.mp3"),
                         QStringLiteral("Band/Record/two.mp3"), QStringLiteral("Music/"), QStringLiteral("Music/keep.txt")}));
  EXPECT_EQ(CodecOf(player + QStringLiteral("/65537/Band/Record/two.mp3")), QStringLiteral("mp3"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.Refreshing(); }, 5000));
  EXPECT_EQ(device->OpenSessions(), 0);
  const TInformationSummary &summary = actions.Sync().InformationSummary();
  EXPECT_EQ(summary.SynchronizedFiles, 2);
  EXPECT_EQ(summary.TotalFiles, 2);
  EXPECT_TRUE(log.Lines().first().endsWith(QStringLiteral("]PerformDeviceSync - Begin")));
  EXPECT_TRUE(log.Lines().last().endsWith(QStringLiteral("]PerformDeviceSync - End")));
  EXPECT_FALSE(log.Lines().filter(QStringLiteral("Delete file: Old/Gone.mp3")).isEmpty());
}

} // namespace
} // namespace tavrin
