// A synchronisation to an iPod from the window's side, over a fake iPod made by libgpod on a stand-in of the storage
// daemon: without the iPod layer an error and nothing else; with delete ticked the question comes first and No
// changes nothing on the device; Yes sends the folder item's files (the FLAC one converted to MP3, carrying its
// ReplayGain as the iTunNORM comment read by mutagen), removes the device's track that no longer belongs, writes
// the database (read back by libgpod's checker), clears and stores the device's ids in the library, brings the
// results to the status bar's list and logs the run from its beginning to its end.
#include "devices/ipod/IPodSyncRun.h"

#include "ConverterFixture.h"

#include "common/FakeIpod.h"
#include "common/FakeUDisks2.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "foundation/TagSessionValues.h"
#include "services/devices/sync/SyncLog.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/DeviceCopyJobs.h"
#include "shell/commands/SyncCommands.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

// AMore: further "key=value" metadata.
QString Tone(const QString &AFile, const QString &ATitle, const QStringList &AMore = {})
{
  QStringList args = {QStringLiteral("-v"),        QStringLiteral("error"),
                      QStringLiteral("-f"),        QStringLiteral("lavfi"),
                      QStringLiteral("-i"),        QStringLiteral("sine=duration=2"),
                      QStringLiteral("-metadata"), QStringLiteral("title=") + ATitle,
                      QStringLiteral("-metadata"), QStringLiteral("artist=Band"),
                      QStringLiteral("-metadata"), QStringLiteral("album=Record")};
  for (const QString &more : AMore)
    args << QStringLiteral("-metadata") << more;
  EXPECT_EQ(RunProgram(QStringLiteral("ffmpeg"), args << AFile), 0);
  return AFile;
}

QStringList Titles(const QJsonObject &ADump)
{
  QStringList titles;
  for (const QJsonValue &t : ADump.value(QStringLiteral("tracks")).toArray())
    titles << t.toObject().value(QStringLiteral("title")).toString();
  titles.sort();
  return titles;
}

TEST(IPodSyncRun, ChecksQuestionThenFilesSentAndStraysRemoved)
{
  for (const char *tool : {"ffmpeg", "ffprobe", "lame"})
    if (!HaveProgram(QString::fromLatin1(tool)))
      GTEST_SKIP() << tool << " is missing";
  if (!QDBusConnection::sessionBus().isConnected())
    GTEST_SKIP() << "no session bus";
  TFakeUDisks2 fake;
  ASSERT_TRUE(fake.Connected());
  const QString root = MakeFakeIpod();
  ASSERT_FALSE(root.isEmpty());
  fake.AddFileSystem(QStringLiteral("/dev/sdb1"), QStringLiteral("/org/freedesktop/UDisks2/drives/Apple_iPod"), root,
                     QStringLiteral("POD"), false);
  TIPodDeviceManager manager(std::make_unique<udisks::TUDisks2>(QDBusConnection::sessionBus(), fake.Service()),
                             TIPodManagerWindows{});
  ASSERT_TRUE(manager.RefreshDevices());
  const QString lib = MakeTempDir(QStringLiteral("ipod library"));
  Tone(lib + QStringLiteral("/one.mp3"), QStringLiteral("One"));
  Tone(lib + QStringLiteral("/two.flac"), QStringLiteral("Two"), {QStringLiteral("REPLAYGAIN_TRACK_GAIN=-6.00 dB")});
  // On the device from before, in no list of the run.
  const QString stray =
      Tone(MakeTempDir(QStringLiteral("elsewhere")) + QStringLiteral("/stray.mp3"), QStringLiteral("Stray"));
  ASSERT_EQ(manager.CopyFileToDevice(0, stray, -1), ipod::arCopied);
  manager.SaveChanges(0);
  Glo()->Reg()->SetPREFS_Transcoder_TempPath(MakeTempDir(QStringLiteral("ipod transcoding")));

  TActionDataModule actions(nullptr);
  TSyncLog log;
  TDeviceSyncTemplate tpl;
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
  QStringList cleared;
  QHash<QString, int> stored;
  manager.SetIDFollower(
      [&stored](const QString &, const QHash<int, int> &AOldToNew) { FollowStoredIpodIds(stored, AOldToNew); });
  const auto library = [&] {
    TIpodSyncLibrary l;
    l.ClearIDs = [&cleared](const QString &ASerial) { cleared << ASerial; };
    l.StoreID = [&stored](const QString &, const QString &AFile, int AID) { stored[AFile] = AID; };
    return l;
  };
  const auto run = [&](int AAnswer, int AWait) {
    TAnsweredBoxes boxes(AAnswer);
    std::optional<bool> copied;
    PerformIpodSync(manager, request, &actions.DeviceCopyJobs(), library(), [&](bool ACopied) { copied = ACopied; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return copied.has_value(); }, AWait));
    return std::make_pair(copied.value_or(false), boxes.Texts);
  };
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const QStringList before = Titles(ReadFakeIpod(root));

  session.SetDotNet35Installed(false);
  auto [copied, boxes] = run(mrOk, 5000);
  EXPECT_FALSE(copied);
  EXPECT_EQ(boxes.size(), 1);
  session.SetDotNet35Installed(true);
  std::tie(copied, boxes) = run(mrNo, 5000);
  EXPECT_FALSE(copied);
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("will be deleted"))) << boxes[0].toStdString();
  EXPECT_EQ(Titles(ReadFakeIpod(root)), before);
  EXPECT_TRUE(cleared.isEmpty());

  // With the iTunes tags setting the converted copy carries the gain as iTunes reads it.
  TagSessionValues().SetStoreiTunesTags(true);
  const auto restore = qScopeGuard([] { TagSessionValues().SetStoreiTunesTags(false); });
  std::tie(copied, boxes) = run(mrYes, 120000);
  EXPECT_TRUE(copied);
  const QJsonObject dump = ReadFakeIpod(root);
  EXPECT_EQ(Titles(dump), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
  for (const QJsonValue &t : dump.value(QStringLiteral("tracks")).toArray()) {
    const QJsonObject track = t.toObject();
    EXPECT_EQ(CodecOf(root + track.value(QStringLiteral("file")).toString()), QStringLiteral("mp3"));
    const QString source =
        lib + (track.value(QStringLiteral("title")).toString() == u"One" ? QStringLiteral("/one.mp3")
                                                                         : QStringLiteral("/two.flac"));
    EXPECT_EQ(stored.value(source, -1), track.value(QStringLiteral("id")).toInt()) << source.toStdString();
    // 1000 and 2500 times 10^0.6, rounded: 3981 and 9953; the MP3 had no gain.
    EXPECT_EQ(ITunNormOf(root + track.value(QStringLiteral("file")).toString()),
              source.endsWith(QStringLiteral(".flac"))
                  ? QStringLiteral(" 00000F8D 00000F8D 000026E1 000026E1 00024CA8 00024CA8 00007FFF 00007FFF "
                                   "00024CA8 00024CA8")
                  : QString());
  }
  EXPECT_EQ(cleared, QStringList{manager.GetDevice(0)->SerialNumber});
  const TInformationSummary &summary = actions.Sync().InformationSummary();
  EXPECT_EQ(summary.SynchronizedFiles, 2);
  EXPECT_EQ(summary.TotalFiles, 2);
  EXPECT_TRUE(log.Lines().first().endsWith(QStringLiteral("]PerformDeviceSync - Begin")));
  EXPECT_TRUE(log.Lines().last().endsWith(QStringLiteral("]PerformDeviceSync - End")));
}

} // namespace
} // namespace tavrin
