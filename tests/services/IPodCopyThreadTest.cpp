// The iPod copy job over a fake iPod made by libgpod, read back by libgpod's own checker: a library file already on
// the device stays (its id stored), one whose device copy differs in size is sent again, a device track nothing
// matched goes only when deletion is asked, a file of two synchronised playlists is added once and ends in both in
// their order, the ids stored follow the renumbering of the database's write, and a run without files still makes
// the missing playlists.
#include "services/devices/ipod/IPodCopyJob.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "services/devices/ipod/IPodSyncPlan.h"

#include "common/FakeIpod.h"
#include "common/FakeUDisks2.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// A short MP3 with its tags; ABitrate changes its size, not its length.
bool MakeTaggedMp3(const QString &AFile, const QString &ATitle, const QString &ATrack, int ABitrate = 64)
{
  return RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"),
                                               QStringLiteral("error"),
                                               QStringLiteral("-y"),
                                               QStringLiteral("-f"),
                                               QStringLiteral("lavfi"),
                                               QStringLiteral("-i"),
                                               QStringLiteral("sine=frequency=440:sample_rate=44100"),
                                               QStringLiteral("-t"),
                                               QStringLiteral("2"),
                                               QStringLiteral("-metadata"),
                                               QStringLiteral("title=") + ATitle,
                                               QStringLiteral("-metadata"),
                                               QStringLiteral("artist=Band"),
                                               QStringLiteral("-metadata"),
                                               QStringLiteral("album=Tour"),
                                               QStringLiteral("-metadata"),
                                               QStringLiteral("track=") + ATrack,
                                               QStringLiteral("-c:a"),
                                               QStringLiteral("libmp3lame"),
                                               QStringLiteral("-b:a"),
                                               QStringLiteral("%1k").arg(ABitrate),
                                               AFile}) == 0;
}

struct TIPodCopyFixture : ::testing::Test
{
  std::unique_ptr<TFakeUDisks2> Fake;
  std::unique_ptr<TIPodDeviceManager> Manager;
  QString Root, Music;
  // The ids the job stored, by file, the last one winning.
  QHash<QString, int> Stored;

  void SetUp() override
  {
    if (!QDBusConnection::sessionBus().isConnected())
      GTEST_SKIP() << "no session bus";
    Fake = std::make_unique<TFakeUDisks2>();
    ASSERT_TRUE(Fake->Connected());
    Root = MakeFakeIpod();
    ASSERT_FALSE(Root.isEmpty());
    Fake->AddFileSystem(QStringLiteral("/dev/sdb1"), QStringLiteral("/org/freedesktop/UDisks2/drives/Apple_iPod"), Root,
                        QStringLiteral("POD"), false);
    Manager = std::make_unique<TIPodDeviceManager>(
        std::make_unique<udisks::TUDisks2>(QDBusConnection::sessionBus(), Fake->Service()), TIPodManagerWindows{});
    ASSERT_TRUE(Manager->RefreshDevices());
    // As the library does after every write of the device.
    Manager->SetIDFollower(
        [this](const QString &, const QHash<int, int> &AOldToNew) { FollowStoredIpodIds(Stored, AOldToNew); });
    Music = MakeTempDir(QStringLiteral("music"));
  }
  void TearDown() override { Manager.reset(); }

  // Files put on the device before the run, and the database written.
  void Preload(const QStringList &AFiles)
  {
    for (const QString &file : AFiles)
      ASSERT_EQ(Manager->CopyFileToDevice(0, file, -1), ipod::arCopied) << file.toStdString();
    Manager->SaveChanges(0);
  }

  TIpodCopyInputs Inputs(const QStringList &AFiles)
  {
    TIpodCopyInputs in;
    for (const QString &file : AFiles) {
      TSyncFilenameItem item;
      item.CurrentFilename = file;
      item.CopyItem = true;
      in.Destinations << item;
    }
    in.DevSerial = QStringLiteral("SERIAL");
    in.DeviceTracks = ReadIpodTracks(Manager->Connector(), 0);
    for (int i = 0; i < Manager->PlaylistCount(0); ++i) {
      bool master = false;
      QString name;
      int count = 0;
      Manager->GetPlaylistInfo(0, i, master, name, count);
      in.AddedPlaylists << TLocalIpodPlaylistItem{name, QString(), i, 0};
    }
    in.StoreID = [this](const QString &, const QString &AFile, int AID) { Stored[AFile] = AID; };
    in.IsSupported = [](const QString &AFile) { return AFile.endsWith(QStringLiteral(".mp3")); };
    return in;
  }

  // Runs the job to its end; its results.
  // AEject: eject after the run; ACancelled: the user cancels it as the copying begins (the job held at its first
  // file until then).
  std::unique_ptr<TDevSyncIPodCopyWaitThread> Run(TIpodCopyInputs AInputs,
                                                  const TToolFileList &AConversions = TToolFileList(),
                                                  bool AEject = false, bool ACancelled = false)
  {
    auto job = std::make_unique<TDevSyncIPodCopyWaitThread>(*Manager, std::move(AInputs), AConversions, AEject, nullptr);
    bool done = false;
    job->SetOnDone([&done] { done = true; });
    if (ACancelled) {
      job->Pause();
      job->SetThreadMethod([j = job.get()] {
        if (j->Progress().Operation == TDeviceCopyOperation::CopyingFiles)
          j->Cancel();
      });
    }
    job->Start();
    for (QDeadlineTimer deadline(30000); !done && !deadline.hasExpired();)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(done);
    return job;
  }

  QStringList Messages(const TDevSyncIPodCopyWaitThread &AJob, TMPTInfoType AType) const
  {
    QStringList texts;
    for (const TMTPInfoItem &item : AJob.InfoList())
      if (item.InfoType == AType)
        texts << item.InformationMessage;
    return texts;
  }
};

// The checker's tracks by title: their ids.
QHash<QString, int> IdsByTitle(const QJsonObject &ADump)
{
  QHash<QString, int> ids;
  for (const QJsonValue &t : ADump.value(QStringLiteral("tracks")).toArray())
    ids.insert(t.toObject().value(QStringLiteral("title")).toString(),
               t.toObject().value(QStringLiteral("id")).toInt());
  return ids;
}

} // namespace

TEST_F(TIPodCopyFixture, SendsWhatTheDeviceLacksKeepsWhatItHasAndRemovesTheRestOnlyWhenAsked)
{
  const QString a = Music + QStringLiteral("/a.mp3"), b = Music + QStringLiteral("/b.mp3"),
                oldB = Music + QStringLiteral("/old/b.mp3"), c = Music + QStringLiteral("/c.mp3");
  QDir().mkpath(Music + QStringLiteral("/old"));
  ASSERT_TRUE(MakeTaggedMp3(a, QStringLiteral("Alpha"), QStringLiteral("1/3")));
  ASSERT_TRUE(MakeTaggedMp3(b, QStringLiteral("Beta"), QStringLiteral("2/3")));
  ASSERT_TRUE(MakeTaggedMp3(oldB, QStringLiteral("Beta"), QStringLiteral("2/3"), 128)); // same song, other size
  ASSERT_TRUE(MakeTaggedMp3(c, QStringLiteral("Gamma"), QStringLiteral("3/3")));
  ASSERT_NE(QFileInfo(b).size(), QFileInfo(oldB).size());

  for (const bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "deletion on" : "deletion off");
    Preload(remove ? QStringList{} : QStringList{a, oldB, c});
    TIpodCopyInputs in = Inputs({a, b});
    // a is in two synchronised playlists: after b in "Mix", alone in "Road".
    in.FilesOnPlaylists = {
        {QStringLiteral("Mix"), b, 0, 0}, {QStringLiteral("Mix"), a, 0, 1}, {QStringLiteral("Road"), a, 0, 0}};
    in.Playlists = SyncedIpodPlaylists(in.FilesOnPlaylists);
    in.DeleteTracks = remove;
    Stored.clear();
    const auto job = Run(std::move(in));

    const QJsonObject dump = ReadFakeIpod(Root);
    const QHash<QString, int> ids = IdsByTitle(dump);
    // One Beta only, the library's size; Gamma only without deletion.
    int betas = 0;
    for (const QJsonValue &t : dump.value(QStringLiteral("tracks")).toArray())
      if (t.toObject().value(QStringLiteral("title")).toString() == u"Beta") {
        ++betas;
        EXPECT_EQ(QFileInfo(Root + t.toObject().value(QStringLiteral("file")).toString()).size(), QFileInfo(b).size());
      }
    EXPECT_EQ(betas, 1);
    EXPECT_EQ(ids.contains(QStringLiteral("Gamma")), !remove);
    ASSERT_TRUE(ids.contains(QStringLiteral("Alpha")));
    // The ids kept in the library are the ones the device has after its write.
    EXPECT_EQ(Stored.value(a, -1), ids.value(QStringLiteral("Alpha")));
    EXPECT_EQ(Stored.value(b, -1), ids.value(QStringLiteral("Beta")));
    EXPECT_EQ(CheckedPlaylist(dump, QStringLiteral("Mix")),
              (QList<int>{ids.value(QStringLiteral("Beta")), ids.value(QStringLiteral("Alpha"))}));
    EXPECT_EQ(CheckedPlaylist(dump, QStringLiteral("Road")), QList<int>{ids.value(QStringLiteral("Alpha"))});

    const TIpodInformationSummary s = job->InformationSummary();
    if (!remove) {
      // a was there: kept, not sent again.
      EXPECT_EQ(s.SynchronizedFiles, 1);
      EXPECT_EQ(s.UpToDateFiles, 1);
      EXPECT_EQ(s.DeletedFiles, 0);
      EXPECT_EQ(Messages(*job, mtpitInformation), QStringList{QStringLiteral("File %1 is already up-to-date").arg(a)});
    } else {
      // The second run finds a and b from the first; Gamma, which nothing matched, goes.
      EXPECT_EQ(s.SynchronizedFiles, 0);
      EXPECT_EQ(s.UpToDateFiles, 2);
      EXPECT_EQ(s.DeletedFiles, 1);
      EXPECT_TRUE(Messages(*job, mtpitInformation).contains(QStringLiteral("Track \"Band - Gamma\" deleted")));
      EXPECT_TRUE(
          Messages(*job, mtpitInformation).contains(QStringLiteral("All contents on the device are up-to-date")));
    }
    EXPECT_EQ(s.FailedFiles, 0);
  }
}

TEST_F(TIPodCopyFixture, ARunWithoutFilesStillMakesTheMissingPlaylists)
{
  TIpodCopyInputs in = Inputs({});
  TIPodPlaylist list;
  list.PlaylistName = QStringLiteral("Rock & Roll");
  in.Playlists = {list};
  const auto job = Run(std::move(in));
  EXPECT_EQ(Messages(*job, mtpitInformation), QStringList{QStringLiteral("All contents on the device are up-to-date")});
  bool found = false;
  for (const QJsonValue &p : ReadFakeIpod(Root).value(QStringLiteral("playlists")).toArray())
    found = found || p.toObject().value(QStringLiteral("name")).toString() == u"Rock & Roll";
  EXPECT_TRUE(found);
  // The playlist knows its place on the device.
  const int made = job->Worker().Playlists().first().IPodID;
  ASSERT_GE(made, 1); // after the master playlist
  bool master = true;
  QString name;
  int count = -1;
  Manager->GetPlaylistInfo(0, made, master, name, count);
  EXPECT_EQ(name, QStringLiteral("Rock & Roll"));
  EXPECT_FALSE(master);
}

// Eject after the synchronisation: a run to its end ejects the device; a run the user cancelled leaves it attached.
TEST_F(TIPodCopyFixture, EjectAfterTheRunOnlyWhenItWasNotCancelled)
{
  const QString a = Music + QStringLiteral("/a.mp3");
  ASSERT_TRUE(MakeTaggedMp3(a, QStringLiteral("Alpha"), QStringLiteral("1/1")));
  for (const bool cancelled : {true, false}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "to its end");
    Fake->Calls.clear();
    const auto job = Run(Inputs({a}), TToolFileList(), true, cancelled);
    EXPECT_EQ(job->Cancelled(), cancelled);
    // The device leaves its sync screen however the run ended.
    EXPECT_FALSE(Manager->InSync());
    EXPECT_EQ(Manager->GetCount(), cancelled ? 1 : 0);
    EXPECT_EQ(Fake->Calls.filter(QStringLiteral("PowerOff")).size(), cancelled ? 0 : 1)
        << Fake->Calls.join(u' ').toStdString();
  }
}

TEST_F(TIPodCopyFixture, AConvertedFileIsSentOnceAndFoundOnTheDeviceAfterwards)
{
  for (const char *tool : {"ffmpeg", "ffprobe", "lame"})
    if (!HaveProgram(QString::fromLatin1(tool)))
      GTEST_SKIP() << tool << " is missing";
  const QString flac = Music + QStringLiteral("/delta.flac");
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                        QStringLiteral("-i"), QStringLiteral("sine=frequency=330:duration=3"),
                        QStringLiteral("-metadata"), QStringLiteral("title=Delta"), QStringLiteral("-metadata"),
                        QStringLiteral("artist=Band"), QStringLiteral("-metadata"), QStringLiteral("album=Tour"),
                        QStringLiteral("-metadata"), QStringLiteral("track=1/1"), flac}),
            0);
  const QString transcoding = MakeTempDir(QStringLiteral("transcoding"));
  TDeviceSyncTemplate tpl;
  tpl.DevicePath = QStringLiteral("/");
  tpl.SupportedFileFormats = QStringLiteral("*.MP3;");
  tpl.UseTranscoding = true;
  tpl.EncodingMode = emToMP3;
  tpl.LAMEPreset = 3;
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "second run" : "first run");
    TIpodSyncInputs plan;
    plan.Template = &tpl;
    plan.Files = {flac};
    plan.TranscodingFolder = transcoding;
    plan.DeviceTracks = ReadIpodTracks(Manager->Connector(), 0);
    const TIpodSyncPlan planned = PlanIpodSync(plan);
    ASSERT_EQ(planned.Destinations.size(), 1);
    // The second run finds the converted form on the device and converts nothing.
    EXPECT_EQ(planned.Destinations[0].CopyItem, !again);
    EXPECT_EQ(planned.Conversions.Count(), again ? 0 : 1);
    TIpodCopyInputs in = Inputs({});
    in.Destinations = planned.Destinations;
    in.DeviceTracks = planned.DeviceTracks;
    in.EncodeParams = BuildSyncEncodeParams(tpl, *Glo()->Reg(), transcoding);
    Stored.clear();
    const auto job = Run(std::move(in), planned.Conversions);

    const QJsonArray tracks = ReadFakeIpod(Root).value(QStringLiteral("tracks")).toArray();
    ASSERT_EQ(tracks.size(), 1);
    const QJsonObject track = tracks[0].toObject();
    EXPECT_EQ(track.value(QStringLiteral("title")).toString(), QStringLiteral("Delta"));
    EXPECT_TRUE(track.value(QStringLiteral("file")).toString().endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive))
        << track.value(QStringLiteral("file")).toString().toStdString();
    // The library file keeps the device's id of its converted form.
    EXPECT_EQ(Stored.value(flac, -1), track.value(QStringLiteral("id")).toInt());
    EXPECT_EQ(job->InformationSummary().SynchronizedFiles, again ? 0 : 1);
    EXPECT_EQ(job->InformationSummary().UpToDateFiles, again ? 1 : 0);
    // The converted copy is the job's own: gone once it is on the device.
    EXPECT_TRUE(QDir(transcoding).entryList(QDir::Files).isEmpty());
  }
}
