// The iPod manager over a fake iPod made by libgpod and a stand-in of the storage daemon on the test's session bus:
// the devices read from the mounted file systems, a file's tags as the device gets them, the results of a copy of
// several files (each result code, a format the device does not play), the daemon's notices (the first one only
// broadcasts, the next re-reads, none while the program closes) and an eject the daemon refuses.
#include "services/devices/ipod/IPodManager.h"

#include "common/FakeIpod.h"
#include "common/FakeUDisks2.h"
#include "common/TestSupport.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TavrinEventListener.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

const QString PodDrive = QStringLiteral("/org/freedesktop/UDisks2/drives/Apple_iPod");

void Settle(int AMs = 300)
{
  for (QDeadlineTimer deadline(AMs); !deadline.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

template <typename TDone> bool WaitUntil(TDone ADone, int AMs = 10000)
{
  for (QDeadlineTimer deadline(AMs); !ADone() && !deadline.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return ADone();
}

struct TDeviceEvents : ITavrinEventListener
{
  QStringList Heard;
  QString ListenerUniqueID() const override { return QStringLiteral("ipod-manager-test"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *) override
  {
    if (AEventType == heDevicesRefreshed)
      Heard << QStringLiteral("refreshed");
    else if (AEventType == dvgIPodAttached || AEventType == dvgIPodUndocked)
      Heard << AValue.toString();
  }
};

struct TIPodManagerFixture : ::testing::Test
{
  std::unique_ptr<TFakeUDisks2> Fake;
  QStringList Errors;
  QList<TIpodCopyResultItem> Results;
  TIpodCopySummary Summary;
  std::unique_ptr<TIPodDeviceManager> Manager;

  void SetUp() override
  {
    if (!QDBusConnection::sessionBus().isConnected())
      GTEST_SKIP() << "no session bus";
    Fake = std::make_unique<TFakeUDisks2>();
    ASSERT_TRUE(Fake->Connected());
  }
  void TearDown() override
  {
    Manager.reset();
    if (TTavrinSession *session = TTavrinSession::GetInstance())
      session->SetClosing(false);
  }

  void MakeManager()
  {
    TIPodManagerWindows windows;
    windows.ErrorBox = [this](const QString &AText) { Errors << AText; };
    windows.ShowCopyResult = [this](const QList<TIpodCopyResultItem> &AItems, const TIpodCopySummary &ASummary) {
      Results = AItems;
      Summary = ASummary;
    };
    Manager = std::make_unique<TIPodDeviceManager>(
        std::make_unique<udisks::TUDisks2>(QDBusConnection::sessionBus(), Fake->Service()), std::move(windows));
  }

  // A fake iPod on a block device of its own, mounted.
  QString Plug(const QString &ADevice, const QString &ALabel, bool ANotify)
  {
    const QString root = MakeFakeIpod();
    EXPECT_FALSE(root.isEmpty());
    Fake->AddFileSystem(ADevice, PodDrive + ADevice.section(u'/', -1), root, ALabel, ANotify);
    return root;
  }
};

} // namespace

TEST(IPodTrackFromTags, SendsTheTagsAsTheDeviceShowsThem)
{
  struct TCase
  {
    const char *What;
    TIpodTagValues Tags;
    QString Title;
    int Stars;
    bool Compilation;
  };
  auto tags = [](QString ARemix, int ARating, TReleaseType AType) {
    TIpodTagValues v;
    v.Title = QStringLiteral("Song");
    v.Remix = std::move(ARemix);
    v.Rating = ARating;
    v.ReleaseType = AType;
    return v;
  };
  const QList<TCase> cases = {
      {"remix", tags(QStringLiteral("Live"), 0, rtAlbum), QStringLiteral("Song (Live)"), 0, false},
      {"no remix", tags({}, 0, rtAlbum), QStringLiteral("Song"), 0, false},
      {"7 of 10", tags({}, TQWJClassHelper::UpsizeRating(7), rtAlbum), QStringLiteral("Song"), 3, false},
      {"10 of 10", tags({}, TQWJClassHelper::UpsizeRating(10), rtAlbum), QStringLiteral("Song"), 5, false},
      {"sampler", tags({}, 0, rtSampler), QStringLiteral("Song"), 0, true},
      {"soundtrack", tags({}, 0, rtSoundtrack), QStringLiteral("Song"), 0, true},
      {"compilation", tags({}, 0, rtCompilation), QStringLiteral("Song"), 0, true},
      {"live performance", tags({}, 0, rtLivePerformance), QStringLiteral("Song"), 0, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    const ipod::TIpodTrackRecord r = IpodTrackFromTags(QStringLiteral("/m/a.mp3"), c.Tags);
    EXPECT_EQ(r.Title, c.Title);
    EXPECT_EQ(r.Rating, c.Stars);
    EXPECT_EQ(r.Compilation, c.Compilation);
  }
  TIpodTagValues odd;
  odd.TrackNumber = -1;
  odd.TotalTracks = -1;
  odd.CDNumber = -1;
  odd.TotalCDs = -1;
  odd.DurationSeconds = 181;
  odd.Lyrics = QStringLiteral("la la");
  const ipod::TIpodTrackRecord r = IpodTrackFromTags(QStringLiteral("/m/a.mp3"), odd);
  EXPECT_EQ(r.TrackNumber, 0);
  EXPECT_EQ(r.TotalTracks, 0);
  EXPECT_EQ(r.CDNumber, 0);
  EXPECT_EQ(r.TotalCDs, 0);
  EXPECT_EQ(r.Length, 181000);
  EXPECT_TRUE(r.HasLyrics);
  EXPECT_EQ(r.File, QStringLiteral("/m/a.mp3"));
}

TEST(IPodDeviceDescription, TakesEveryChildAsADevice)
{
  const QList<TIPodDevice> devices = ParseIPodDeviceDescription(
      QStringLiteral("<devices><device drive-letter=\"/media/a\" drive-name=\"A\" db-version=\"x\" family=\"Classic\" "
                     "family-id=\"35\" serial=\"0x1\" available-free-space=\"120\" total-size=\"76000\" "
                     "is-writable=\"TRUE\"/><other drive-letter=\"/media/b\"/></devices>"),
      2);
  ASSERT_EQ(devices.size(), 2);
  EXPECT_EQ(devices[0].DriveLetter, QStringLiteral("/media/a"));
  EXPECT_EQ(devices[0].DBVersion, 0);
  EXPECT_EQ(devices[0].FamilyID, 35);
  EXPECT_EQ(devices[0].FreeSpace, 120u);
  EXPECT_EQ(devices[0].TotalSpace, 76000u);
  EXPECT_TRUE(devices[0].IsWritable);
  EXPECT_EQ(devices[0].FriendlyName, QStringLiteral("A (120 Mb free)"));
  EXPECT_EQ(devices[1].Index, 2);
  EXPECT_FALSE(devices[1].IsWritable);
  EXPECT_TRUE(ParseIPodDeviceDescription(QStringLiteral("not xml"), 0).isEmpty());
}

TEST_F(TIPodManagerFixture, ReadsTheIpodsAmongTheMountedFileSystems)
{
  const QString root = Plug(QStringLiteral("/dev/sdb1"), QStringLiteral("JOE'S IPOD"), false);
  Fake->AddFileSystem(QStringLiteral("/dev/sdc1"), QStringLiteral("/org/freedesktop/UDisks2/drives/Stick"),
                      MakeTempDir(QStringLiteral("stick")), QStringLiteral("STICK"));
  MakeManager();
  ASSERT_TRUE(Manager->RefreshDevices());
  ASSERT_EQ(Manager->GetCount(), 1);
  EXPECT_TRUE(Manager->GetAnyDevices());
  const TIPodDevice *device = Manager->GetDevice(0);
  EXPECT_EQ(device->DriveLetter, root);
  EXPECT_EQ(device->DriveName, QStringLiteral("JOE'S IPOD"));
  EXPECT_EQ(device->SerialNumber, FakeIpodGuid);
  EXPECT_EQ(device->Family, QStringLiteral("Classic"));
  EXPECT_TRUE(device->IsWritable);
  EXPECT_TRUE(Manager->FriendlyName(0).startsWith(QStringLiteral("JOE'S IPOD (")));
  EXPECT_EQ(Manager->Serial(0), FakeIpodGuid);
  EXPECT_EQ(Manager->PlaylistCount(0), 1);
  EXPECT_EQ(Manager->PlaylistCount(5), 0);
  EXPECT_EQ(Manager->NumberOfOTGPlaylists(-1), 0);
  bool master = false;
  QString name = QStringLiteral("x");
  int tracks = -1;
  Manager->GetPlaylistInfo(0, 7, master, name, tracks);
  EXPECT_TRUE(name.isEmpty());
  EXPECT_FALSE(master);
  ASSERT_NE(TTavrinSession::GetInstance(), nullptr);
  EXPECT_TRUE(TTavrinSession::GetInstance()->DotNet35Installed());
}

TEST_F(TIPodManagerFixture, CopiesFilesAndReportsEachResult)
{
  const QString root = Plug(QStringLiteral("/dev/sdb1"), QStringLiteral("POD"), false);
  MakeManager();
  ASSERT_TRUE(Manager->RefreshDevices());
  const QString music = MakeTempDir(QStringLiteral("music"));
  const QString song = music + QStringLiteral("/song.mp3");
  ASSERT_TRUE(MakeSilentMp3(song));
  const QString other = music + QStringLiteral("/other.mp3");
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                  QStringLiteral("anullsrc=r=44100:cl=mono"), QStringLiteral("-t"),
                                                  QStringLiteral("0.5"), QStringLiteral("-metadata"),
                                                  QStringLiteral("title=Other Song"), QStringLiteral("-metadata"),
                                                  QStringLiteral("artist=Band"), QStringLiteral("-c:a"),
                                                  QStringLiteral("libmp3lame"), other}),
            0);
  const QString unsupported = music + QStringLiteral("/notes.xyz");
  QFile(song).copy(unsupported);

  struct TCase
  {
    const char *What;
    QStringList Files;
    std::uint64_t Free;  // 0: the file system's own
    QStringList Items;
    TIpodCopySummary Summary;
  };
  const QList<TCase> cases = {
      {"copied, then the same again, and a format the device does not play",
       {song, song, unsupported}, 0,
       {QStringLiteral("File \"song.mp3\" copied"), QStringLiteral("File \"song.mp3\" already exists on the device"),
        QStringLiteral("File format of file \"notes.xyz\" is not supported")},
       {1, 1, 1, 3}},
      {"no room", {other}, 100, {QStringLiteral("There is not enough room on the device")}, {0, 1, 0, 1}},
      {"gone", {music + QStringLiteral("/gone.mp3")}, 0, {QStringLiteral("Undefined error: The file ")}, {0, 1, 0, 1}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    Manager->Connector().SetFreeSpaceProbe(
        c.Free ? ipod::TIpodConnector::TFreeSpaceProbe([&c](const QString &) { return c.Free; }) : nullptr);
    Results.clear();
    Manager->CopyFilesToDevice(0, c.Files, -1);
    // The device leaves its sync screen, whatever the files' results.
    EXPECT_FALSE(Manager->InSync());
    EXPECT_EQ(Summary, c.Summary);
    ASSERT_EQ(Results.size(), c.Items.size());
    for (int i = 0; i < c.Items.size(); ++i) {
      EXPECT_TRUE(Results[i].Text.startsWith(c.Items[i])) << Results[i].Text.toStdString();
      EXPECT_EQ(Results[i].Error, i > 0 || c.Summary.FilesCopied == 0);
    }
  }
  // Only the one file reached the device, saved; the unsupported one was never passed on.
  const QJsonArray tracks = ReadFakeIpod(root).value(QStringLiteral("tracks")).toArray();
  ASSERT_EQ(tracks.size(), 1);
  EXPECT_EQ(QFileInfo(root + tracks[0].toObject().value(QStringLiteral("file")).toString()).size(),
            QFileInfo(song).size());
  EXPECT_EQ(Manager->LastAddedTrack().TrackID, 0);  // the last add failed: it names no track

  // Each file goes with its own tags (read ahead, past a file the device does not play): the other song is new,
  // the first one is there already.
  Manager->Connector().SetFreeSpaceProbe(nullptr);
  Results.clear();
  Manager->CopyFilesToDevice(0, {unsupported, other, song}, -1);
  ASSERT_EQ(Results.size(), 3);
  EXPECT_EQ(Results[1].Text, QStringLiteral("File \"other.mp3\" copied"));
  EXPECT_EQ(Results[2].Text, QStringLiteral("File \"song.mp3\" already exists on the device"));
  EXPECT_EQ(ReadFakeIpod(root).value(QStringLiteral("tracks")).toArray().size(), 2);
}

TEST_F(TIPodManagerFixture, TheFirstNoticeOnlyBroadcastsTheNextReReads)
{
  Plug(QStringLiteral("/dev/sdb1"), QStringLiteral("FIRST"), false);
  MakeManager();
  ASSERT_TRUE(Manager->RefreshDevices());
  Manager->EnableNotifications();
  ASSERT_TRUE(Manager->ListeningActive());
  ASSERT_TRUE(WaitUntil([this] { return Manager->UDisks().FileSystemsKnown(); }));
  TDeviceEvents events;
  ApplicationEventManager().RegisterListener(&events);
  BrowserEventManager().RegisterListener(&events);

  // A second iPod while the first is known: only the broadcast.
  Plug(QStringLiteral("/dev/sdc1"), QStringLiteral("SECOND"), true);
  ASSERT_TRUE(WaitUntil([&events] { return !events.Heard.isEmpty(); }));
  Settle();
  EXPECT_EQ(events.Heard, QStringList({QStringLiteral("refreshed")}));
  EXPECT_EQ(Manager->GetCount(), 1);

  // The next notice reads the devices again.
  events.Heard.clear();
  Plug(QStringLiteral("/dev/sdd1"), QStringLiteral("THIRD"), true);
  ASSERT_TRUE(WaitUntil([&events] { return events.Heard.size() >= 2; }));
  Settle();
  EXPECT_EQ(events.Heard, QStringList({QStringLiteral("refreshed"), QStringLiteral("attached")}));
  EXPECT_EQ(Manager->GetCount(), 3);

  events.Heard.clear();
  Fake->RemoveFileSystem(QStringLiteral("/dev/sdc1"));
  ASSERT_TRUE(WaitUntil([&events] { return events.Heard.size() >= 2; }));
  EXPECT_EQ(events.Heard, QStringList({QStringLiteral("refreshed"), QStringLiteral("disconnected")}));
  EXPECT_EQ(Manager->GetCount(), 2);

  // A file system that is no iPod is no news.
  events.Heard.clear();
  Fake->AddFileSystem(QStringLiteral("/dev/sde1"), QStringLiteral("/org/freedesktop/UDisks2/drives/Stick"),
                      MakeTempDir(QStringLiteral("stick")), QStringLiteral("STICK"), true);
  Settle(600);
  EXPECT_TRUE(events.Heard.isEmpty());

  // While the program closes nothing more is broadcast.
  TTavrinSession::GetInstance()->SetClosing(true);
  Fake->RemoveFileSystem(QStringLiteral("/dev/sdd1"));
  Settle(600);
  EXPECT_TRUE(events.Heard.isEmpty());
  EXPECT_EQ(Manager->GetCount(), 2);

  Manager->DisableNotifications();
  EXPECT_FALSE(Manager->ListeningActive());
  ApplicationEventManager().UnregisterListener(events.ListenerUniqueID());
  BrowserEventManager().UnregisterListener(events.ListenerUniqueID());
}

TEST_F(TIPodManagerFixture, AnEjectTheDaemonRefusesLeavesTheDevice)
{
  const QString first = Plug(QStringLiteral("/dev/sdb1"), QStringLiteral("FIRST"), false);
  const QString second = Plug(QStringLiteral("/dev/sdc1"), QStringLiteral("SECOND"), false);
  Fake->FailPowerOff(PodDrive + QStringLiteral("sdb1"),
                     {QStringLiteral("org.freedesktop.UDisks2.Error.Failed"), QStringLiteral("Error powering off: busy")});
  MakeManager();
  ASSERT_TRUE(Manager->RefreshDevices());
  ASSERT_EQ(Manager->GetCount(), 2);
  const int refused = Manager->DriveLetter(0) == first ? 0 : 1;

  EXPECT_FALSE(Manager->EjectDevice(refused));
  EXPECT_EQ(Errors, QStringList({QStringLiteral("Error powering off: busy")}));
  EXPECT_EQ(Manager->GetCount(), 2);

  EXPECT_TRUE(Manager->EjectDevice(1 - refused));
  EXPECT_EQ(Manager->IpodRemoveDriveLetter(), second);
  ASSERT_EQ(Manager->GetCount(), 1);
  EXPECT_EQ(Manager->DriveLetter(0), first);
  // The device left keeps answering through its own index.
  EXPECT_EQ(Manager->PlaylistCount(0), 1);
  EXPECT_TRUE(Manager->CanWrite(0));
}
