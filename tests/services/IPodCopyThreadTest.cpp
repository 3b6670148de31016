// The iPod copy job over a fake iPod made by libgpod, read back by libgpod's own checker: a library file already on
// the device stays (its id stored), one whose device copy differs in size is sent again, a device track nothing
// matched goes only when deletion is asked, a file of two synchronised playlists is added once and ends in both in
// their order, the ids stored follow the renumbering of the database's write, a run without files still makes
// the missing playlists, album artwork reaches the added tracks only, ReplayGain reaches the device as the iTunNORM
// comment (read by mutagen), the removal of strays comes after pictures and playlists, and a cancel during the
// conversions leaves the device as it was.
#include "services/devices/ipod/IPodCopyJob.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "foundation/TagSessionValues.h"
#include "services/devices/ipod/IPodSyncPlan.h"
#include "services/devices/sync/SyncPlanning.h"

#include "common/FakeIpod.h"
#include "common/FakeUDisks2.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QScopeGuard>
#include <QSet>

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

// A short FLAC with its tags and any further "key=value" metadata.
bool MakeTaggedFlac(const QString &AFile, const QString &ATitle, const QStringList &AMore = {})
{
  QStringList args = {QStringLiteral("-v"),        QStringLiteral("error"),
                      QStringLiteral("-y"),        QStringLiteral("-f"),
                      QStringLiteral("lavfi"),     QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=330:duration=3"),
                      QStringLiteral("-metadata"), QStringLiteral("title=") + ATitle,
                      QStringLiteral("-metadata"), QStringLiteral("artist=Band"),
                      QStringLiteral("-metadata"), QStringLiteral("album=Tour"),
                      QStringLiteral("-metadata"), QStringLiteral("track=1/1")};
  for (const QString &more : AMore)
    args << QStringLiteral("-metadata") << more;
  return RunProgram(QStringLiteral("ffmpeg"), args << AFile) == 0;
}

// Conversion of what the device does not play to MP3 through LAME.
TDeviceSyncTemplate ToMp3Template()
{
  TDeviceSyncTemplate tpl;
  tpl.DevicePath = QStringLiteral("/");
  tpl.SupportedFileFormats = QStringLiteral("*.MP3;");
  tpl.UseTranscoding = true;
  tpl.EncodingMode = emToMP3;
  tpl.LAMEPreset = 3;
  return tpl;
}

// A picture for the album artwork.
bool MakeCover(const QString &AFile)
{
  return RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                                               QStringLiteral("color=c=blue:s=200x200"), QStringLiteral("-frames:v"),
                                               QStringLiteral("1"), AFile}) == 0;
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
  // ACancelAt: the user cancels as soon as the copy reports this step (taken in the copy's own thread, so nothing of
  // the step after it has begun).
  std::unique_ptr<TDevSyncIPodCopyWaitThread> Run(TIpodCopyInputs AInputs,
                                                  const TToolFileList &AConversions = TToolFileList(),
                                                  bool AEject = false, bool ACancelled = false,
                                                  TDevSyncIpodOperation ACancelAt = dsicoUndefined)
  {
    auto job = std::make_unique<TDevSyncIPodCopyWaitThread>(*Manager, std::move(AInputs), AConversions, AEject, nullptr);
    bool done = false;
    job->SetOnDone([&done] { done = true; });
    if (ACancelAt != dsicoUndefined)
      job->Worker().SetThreadMethod([w = &job->Worker(), ACancelAt] {
        if (w->Progress().Operation == ACancelAt)
          w->Cancel();
      });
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
  ASSERT_TRUE(MakeTaggedFlac(flac, QStringLiteral("Delta")));
  const QString transcoding = MakeTempDir(QStringLiteral("transcoding"));
  const TDeviceSyncTemplate tpl = ToMp3Template();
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

// Album artwork goes to the tracks the run added, each its own file's picture: not to a track the device had, not
// to the track added before a copy that failed; the strays go only after the pictures and the playlists are done.
TEST_F(TIPodCopyFixture, ArtworkReachesEachAddedTrackOnlyAndStraysGoLast)
{
  const QString alpha = Music + QStringLiteral("/alpha.mp3"), twin = Music + QStringLiteral("/twin.mp3"),
                beta = Music + QStringLiteral("/beta.mp3"), gamma = Music + QStringLiteral("/gamma.mp3"),
                stray = Music + QStringLiteral("/stray.mp3"), cover = Music + QStringLiteral("/cover.png");
  ASSERT_TRUE(MakeTaggedMp3(alpha, QStringLiteral("Alpha"), QStringLiteral("1/4")));
  ASSERT_TRUE(QFile::copy(alpha, twin)); // the same song elsewhere: the device refuses it once Alpha is there
  ASSERT_TRUE(MakeTaggedMp3(beta, QStringLiteral("Beta"), QStringLiteral("2/4")));
  ASSERT_TRUE(MakeTaggedMp3(gamma, QStringLiteral("Gamma"), QStringLiteral("3/4")));
  ASSERT_TRUE(MakeTaggedMp3(stray, QStringLiteral("Stray"), QStringLiteral("4/4")));
  ASSERT_TRUE(MakeCover(cover));
  Preload({gamma, stray});

  TIpodCopyInputs in = Inputs({alpha, twin, beta, gamma});
  in.CopyPictures = true;
  in.DeleteTracks = true;
  // Alpha has no picture; the twin, Beta and Gamma (on the device already) have one.
  in.PictureOf = [&](const QString &AFile, bool) { return AFile == alpha ? QString() : cover; };
  in.FilesOnPlaylists = {{QStringLiteral("Mix"), beta, 0, 0}, {QStringLiteral("Mix"), alpha, 0, 1}};
  in.Playlists = SyncedIpodPlaylists(in.FilesOnPlaylists);
  const auto job = Run(std::move(in));

  const QJsonObject dump = ReadFakeIpod(Root);
  QHash<QString, bool> thumbnails;
  for (const QJsonValue &t : dump.value(QStringLiteral("tracks")).toArray())
    thumbnails.insert(t.toObject().value(QStringLiteral("title")).toString(),
                      t.toObject().value(QStringLiteral("thumbnails")).toBool());
  const QHash<QString, bool> expected = {
      {QStringLiteral("Alpha"), false}, {QStringLiteral("Beta"), true}, {QStringLiteral("Gamma"), false}};
  EXPECT_EQ(thumbnails, expected);
  const TIpodInformationSummary s = job->InformationSummary();
  EXPECT_EQ(s.SynchronizedFiles, 2);
  EXPECT_EQ(s.UpToDateFiles, 1);
  EXPECT_EQ(s.FailedFiles, 1);
  EXPECT_EQ(s.DeletedFiles, 1);
  EXPECT_EQ(Messages(*job, mtpitError), QStringList{QStringLiteral("The track \"%1\" already exists on the device").arg(twin)});
  const QHash<QString, int> ids = IdsByTitle(dump);
  EXPECT_EQ(CheckedPlaylist(dump, QStringLiteral("Mix")),
            (QList<int>{ids.value(QStringLiteral("Beta")), ids.value(QStringLiteral("Alpha"))}));

  // In the run's log: pictures, then the playlists' order, then the removal.
  const QStringList &log = job->Worker().Log();
  const auto first = [&log](const QString &AText) {
    for (int i = 0; i < log.size(); ++i)
      if (log[i].contains(AText))
        return i;
    return -1;
  };
  const int art = first(QStringLiteral("]Add Album Art")), order = first(QStringLiteral("]Processing entries")),
            removal = first(QStringLiteral("]Delete track: Band - Stray"));
  EXPECT_GE(art, 0);
  EXPECT_LT(art, order);
  EXPECT_LT(order, removal);
}

// With the iTunes tags setting on, a file's ReplayGain track gain reaches the device as the iTunNORM comment, also
// when a file before it in the run has gone since the planning (that one listed as failed).
TEST_F(TIPodCopyFixture, ReplayGainReachesTheDeviceAsITunNorm)
{
  const QString gone = Music + QStringLiteral("/gone.mp3"), song = Music + QStringLiteral("/song.mp3");
  ASSERT_TRUE(MakeTaggedMp3(song, QStringLiteral("Song"), QStringLiteral("1/1")));
  // The gain as mp3gain stores it, in an APEv2 tag.
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys\nfrom mutagen.apev2 import APEv2\nt = APEv2()\n"
                                       "t['REPLAYGAIN_TRACK_GAIN'] = '-6.00 dB'\nt.save(sys.argv[1])"),
                        song}),
            0);
  TagSessionValues().SetStoreiTunesTags(true);
  const auto restore = qScopeGuard([] { TagSessionValues().SetStoreiTunesTags(false); });
  const auto job = Run(Inputs({gone, song}));

  const QJsonArray tracks = ReadFakeIpod(Root).value(QStringLiteral("tracks")).toArray();
  ASSERT_EQ(tracks.size(), 1);
  // 1000 and 2500 times 10^0.6, rounded: 3981 and 9953.
  EXPECT_EQ(ITunNormOf(Root + tracks[0].toObject().value(QStringLiteral("file")).toString()),
            QStringLiteral(" 00000F8D 00000F8D 000026E1 000026E1 00024CA8 00024CA8 00007FFF 00007FFF 00024CA8 00024CA8"));
  EXPECT_EQ(Messages(*job, mtpitError), QStringList{QStringLiteral("File %1 could not be read").arg(gone)});
  EXPECT_EQ(job->InformationSummary().SynchronizedFiles, 1);
  EXPECT_EQ(job->InformationSummary().FailedFiles, 1);
}

// A cancel during the conversions: nothing is added, no picture given, the device's playlist keeps its order and no
// stray is removed; the converted copies do not stay behind.
TEST_F(TIPodCopyFixture, ACancelDuringTheConversionsLeavesTheDeviceAsItWas)
{
  for (const char *tool : {"ffmpeg", "lame"})
    if (!HaveProgram(QString::fromLatin1(tool)))
      GTEST_SKIP() << tool << " is missing";
  const QString x = Music + QStringLiteral("/x.mp3"), y = Music + QStringLiteral("/y.mp3"),
                stray = Music + QStringLiteral("/stray.mp3"), added = Music + QStringLiteral("/new.mp3"),
                cover = Music + QStringLiteral("/cover.png");
  ASSERT_TRUE(MakeCover(cover));
  ASSERT_TRUE(MakeTaggedMp3(x, QStringLiteral("Xray"), QStringLiteral("1/5")));
  ASSERT_TRUE(MakeTaggedMp3(y, QStringLiteral("Yankee"), QStringLiteral("2/5")));
  ASSERT_TRUE(MakeTaggedMp3(stray, QStringLiteral("Stray"), QStringLiteral("3/5")));
  ASSERT_TRUE(MakeTaggedMp3(added, QStringLiteral("New"), QStringLiteral("4/5")));
  QStringList flacs;
  for (const QString &title : {QStringLiteral("One"), QStringLiteral("Two")}) {
    flacs << Music + u'/' + title + QStringLiteral(".flac");
    ASSERT_TRUE(MakeTaggedFlac(flacs.last(), title));
  }
  Manager->CreateNewPlaylist(0, QStringLiteral("Mix"));
  for (const QString &file : {x, y})
    ASSERT_EQ(Manager->CopyFileToDevice(0, file, 1), ipod::arCopied);
  Preload({stray});
  const auto titles = [](const QJsonObject &ADump, const QList<int> &AIds) {
    QStringList names;
    for (int id : AIds)
      names << CheckedTrack(ADump, id).value(QStringLiteral("title")).toString();
    return names;
  };
  const QJsonObject before = ReadFakeIpod(Root);
  const QStringList beforeTracks = titles(before, IdsByTitle(before).values());

  const QString transcoding = MakeTempDir(QStringLiteral("transcoding"));
  const TDeviceSyncTemplate tpl = ToMp3Template();
  TIpodSyncInputs plan;
  plan.Template = &tpl;
  plan.Files = QStringList{x, y, added} + flacs;
  plan.TranscodingFolder = transcoding;
  plan.DeviceTracks = ReadIpodTracks(Manager->Connector(), 0);
  const TIpodSyncPlan planned = PlanIpodSync(plan);
  ASSERT_EQ(planned.Conversions.Count(), 2);
  TIpodCopyInputs in = Inputs({});
  in.Destinations = planned.Destinations;
  in.DeviceTracks = planned.DeviceTracks;
  in.EncodeParams = BuildSyncEncodeParams(tpl, *Glo()->Reg(), transcoding);
  in.DeleteTracks = true;
  in.CopyPictures = true;
  in.PictureOf = [&cover](const QString &, bool) { return cover; };
  in.FilesOnPlaylists = {{QStringLiteral("Mix"), y, 0, 0}, {QStringLiteral("Mix"), x, 0, 1}};
  in.Playlists = SyncedIpodPlaylists(in.FilesOnPlaylists);
  const auto job = Run(std::move(in), planned.Conversions, false, false, dsicoTranscoding);

  EXPECT_TRUE(job->Cancelled());
  const QJsonObject after = ReadFakeIpod(Root);
  const QStringList afterTracks = titles(after, IdsByTitle(after).values());
  EXPECT_EQ(QSet<QString>(afterTracks.begin(), afterTracks.end()),
            QSet<QString>(beforeTracks.begin(), beforeTracks.end()));
  EXPECT_EQ(titles(after, CheckedPlaylist(after, QStringLiteral("Mix"))),
            (QStringList{QStringLiteral("Xray"), QStringLiteral("Yankee")}));
  for (const QJsonValue &t : after.value(QStringLiteral("tracks")).toArray())
    EXPECT_FALSE(t.toObject().value(QStringLiteral("thumbnails")).toBool());
  EXPECT_EQ(job->InformationSummary().SynchronizedFiles, 0);
  EXPECT_EQ(job->InformationSummary().DeletedFiles, 0);
  EXPECT_TRUE(QDir(transcoding).entryList(QDir::Files).isEmpty()) << QDir(transcoding).entryList().join(u' ').toStdString();
}
