// The device track list over a fake iPod made by libgpod behind a stand-in of the storage daemon, read back by
// libgpod's own checker: the rows the device's tracks give (the "Synchronized" column "Yes" for the ids the library
// holds), a playlist reordered and applied, a second move reset, the on-the-go list's title, Delete with nothing
// selected and with a track selected (over a library on each engine: its links to the device still name the same
// tracks after the write renumbered them), Add to Playlist with its choice of playlists, a device gone giving
// deviceDead, the play-queue commands and the double click, the copies to and from the device, the header's column
// templates and the device's play data taken into the library.
#include "tracklists/ipod/IPodFrame.h"

#include "tracklists/ipod/SelectIPodPlaylistForm.h"

#include "common/FakeIpod.h"
#include "common/FakeUDisks2.h"
#include "common/TestSupport.h"
#include "database/DataModuleFixture.h"
#include "foundation/IntegerList.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TavrinEventListener.h"
#include "services/devices/ipod/IPodManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "services/player/LastFMController.h"
#include "core/xml/TemplateParser.h"
#include "shell/commands/ToolWindows.h"
#include "shell/views/ViewContext.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/ProgressForms.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTreeView>

#include <optional>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

struct TDeadEvents : ITavrinEventListener
{
  QList<int> Dead;
  QString ListenerUniqueID() const override { return QStringLiteral("ipod-frame-test"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *) override
  {
    if (AEventType == deviceDead)
      Dead << AValue.toInt();
  }
};

// A fake iPod with three tracks and a playlist of them, its manager and the device track list over it.
struct TFramedIpod
{
  QString Root;
  std::unique_ptr<TFakeUDisks2> UDisks;
  std::unique_ptr<TIPodDeviceManager> Manager;
  std::unique_ptr<TIPodFrame> Frame;
  QStringList Boxes;
  int Answer = mrYes;
  bool Tick = false;  // the boxes' don't-show-again box

  void MakeDevice()
  {
    if (!QDBusConnection::sessionBus().isConnected())
      GTEST_SKIP() << "no session bus";
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      GTEST_SKIP() << "no ffmpeg";
    UDisks = std::make_unique<TFakeUDisks2>();
    Root = MakeFakeIpod();
    ASSERT_FALSE(Root.isEmpty());
    UDisks->AddFileSystem(QStringLiteral("/dev/sdb1"), QStringLiteral("/org/freedesktop/UDisks2/drives/Apple_iPod"),
                          Root, QStringLiteral("POD"), false);
    Manager = std::make_unique<TIPodDeviceManager>(
        std::make_unique<udisks::TUDisks2>(QDBusConnection::sessionBus(), UDisks->Service()), TIPodManagerWindows{});
    ASSERT_TRUE(Manager->RefreshDevices());
    // Three tracks on two albums, added out of album order; a playlist of them in the order added.
    const QString music = MakeTempDir(QStringLiteral("library"));
    const struct
    {
      const char *Title, *Album, *Track;
    } tracks[] = {{"Gamma", "Beta Album", "1"}, {"Alpha", "Alpha Album", "2"}, {"Beta", "Alpha Album", "1"}};
    for (const auto &t : tracks) {
      const QString file = music + QLatin1Char('/') + QLatin1String(t.Title) + QStringLiteral(".mp3");
      ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                           {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                            QStringLiteral("-i"), QStringLiteral("anullsrc=r=44100:cl=mono"), QStringLiteral("-t"),
                            QStringLiteral("1"), QStringLiteral("-metadata"), QStringLiteral("title=") + QLatin1String(t.Title),
                            QStringLiteral("-metadata"), QStringLiteral("album=") + QLatin1String(t.Album),
                            QStringLiteral("-metadata"), QStringLiteral("track=") + QLatin1String(t.Track),
                            QStringLiteral("-metadata"), QStringLiteral("artist=Band"), QStringLiteral("-c:a"),
                            QStringLiteral("libmp3lame"), file}),
                0);
      ASSERT_EQ(Manager->CopyFileToDevice(0, file, -1), ipod::arCopied);
    }
    Manager->CreateNewPlaylist(0, QStringLiteral("Mix"));
    Manager->SaveChanges(0);
    QList<int> ids;
    for (const QJsonValue &t : ReadFakeIpod(Root).value(QStringLiteral("tracks")).toArray())
      ids << t.toObject().value(QStringLiteral("id")).toInt();
    Manager->Connector().CopyFilesToPlaylist(0, MixIndex(), ipod::TIpodConnector::TrackListText(ids, true));
    Manager->SaveChanges(0);
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      Boxes << ARequest.Text;
      return TMessageAnswer{Answer, Tick};
    });
    MakeFrame();
  }
  // The device track list on the device's manager and AServices' library.
  void MakeFrame(TIPodViewServices AServices = {})
  {
    AServices.Manager = Manager.get();
    Frame = TTavrinAbstractBrowserSubViewFrame::CreateView<TIPodFrame>(false, std::move(AServices));
  }
  void ClearDevice()
  {
    SetMessageInterceptor({});
    Frame.reset();
  }
  int MixIndex()
  {
    for (int p = 0; p < Manager->PlaylistCount(0); ++p) {
      bool master = false;
      QString name;
      int count = 0;
      Manager->GetPlaylistInfo(0, p, master, name, count);
      if (name == u"Mix")
        return p;
    }
    return -1;
  }
  QString Cell(int ARow, const char *AColumn)
  {
    TQWJContainerModel &model = Frame->Container().Model();
    return model.data(model.index(ARow, model.IndexOfColumnId(QLatin1String(AColumn)))).toString();
  }
  QStringList Titles()
  {
    QStringList titles;
    for (int r = 0; r < Frame->Container().Model().Count(); ++r)
      titles << Frame->Container().Model().Row(r).Title();
    return titles;
  }
  QStringList CheckedTitles(const QString &APlaylist)
  {
    const QJsonObject dump = ReadFakeIpod(Root);
    QStringList titles;
    for (const int id : CheckedPlaylist(dump, APlaylist))
      titles << CheckedTrack(dump, id).value(QStringLiteral("title")).toString();
    return titles;
  }
  void Select(int ARow)
  {
    Frame->Tree()->selectionModel()->select(Frame->Container().Model().index(ARow, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
};

struct IPodFrame : ::testing::Test, TFramedIpod
{
  void SetUp() override { MakeDevice(); }
  void TearDown() override { ClearDevice(); }
};

// The same over a library on each engine: the library's links to the device's tracks (tblIpod).
class IPodFrameLibrary : public DataModuleOnVolumeTest, public TFramedIpod
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    MakeDevice();
    if (IsSkipped() || HasFatalFailure())
      return;
    Manager->SetIDFollower([this](const QString &ASerial, const QHash<int, int> &AOldToNew) {
      FDm->FollowIPodIDs(ASerial, AOldToNew);
    });
  }
  void TearDown() override
  {
    ClearDevice();
    DataModuleOnVolumeTest::TearDown();
  }
  // A library track of the file /m/AName.
  void LibraryTrack(const QString &AName)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, artist, title) VALUES (?, '/m', ?, "
                                 "'Band', ?)"),
                  {FVolume, AName + QStringLiteral(".mp3"), AName});
  }
};

} // namespace

TEST_F(IPodFrame, TheDeviceIsListedInAlbumOrderWithTheStoredIdsSynchronized)
{
  const QJsonArray tracks = ReadFakeIpod(Root).value(QStringLiteral("tracks")).toArray();
  int alphaID = 0;
  for (const QJsonValue &t : tracks)
    if (t.toObject().value(QStringLiteral("title")).toString() == u"Alpha")
      alphaID = t.toObject().value(QStringLiteral("id")).toInt();
  QString askedSerial;
  MakeFrame({.SyncIDs = [&](const QString &ASerial) {
    askedSerial = ASerial;
    return QList<int>{alphaID};
  }});
  Frame->PopulateByDevice(0);
  EXPECT_EQ(askedSerial, Manager->GetDevice(0)->SerialNumber);
  EXPECT_EQ(Titles(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
  EXPECT_EQ(Cell(0, "cn_synchronized"), QStringLiteral("No"));
  EXPECT_EQ(Cell(1, "cn_synchronized"), QStringLiteral("Yes"));
  const TInfoStruct &alpha = Frame->Container().Model().Row(1);
  EXPECT_EQ(alpha.Album(), QStringLiteral("Alpha Album"));
  EXPECT_EQ(alpha.Artist(), QStringLiteral("Band"));
  EXPECT_EQ(alpha.CurrentTrack, 2);
  EXPECT_EQ(alpha.ID, alphaID);
  EXPECT_EQ(alpha.iLength, 1);
  // The row's file is the device's file under its mount point.
  QString file;
  for (const QJsonValue &t : tracks)
    if (t.toObject().value(QStringLiteral("id")).toInt() == alphaID)
      file = Root + t.toObject().value(QStringLiteral("file")).toString();
  EXPECT_EQ(alpha.Path() + QLatin1Char('/') + alpha.FileName(), file);
  EXPECT_TRUE(QFileInfo::exists(file));
  EXPECT_TRUE(Frame->TitleLabel()->text().contains(QStringLiteral("3 items"))) << Frame->TitleLabel()->text().toStdString();
  // The whole device keeps its order: no moving there.
  EXPECT_FALSE(Frame->Action(QStringLiteral("MoveUpAction"))->isEnabled());
  Select(1);
  Frame->MoveUp();
  EXPECT_EQ(Titles(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
  EXPECT_FALSE(Frame->PlaylistDirtyPanel()->isVisibleTo(Frame.get()));
}

TEST_F(IPodFrame, APlaylistReorderedIsAppliedAndASecondMoveReset)
{
  const int mix = MixIndex();
  ASSERT_GE(mix, 0);
  Frame->PopulatePlaylist(0, mix);
  EXPECT_EQ(Frame->ActiveDevice(), 0);
  EXPECT_EQ(Titles(), (QStringList{QStringLiteral("Gamma"), QStringLiteral("Alpha"), QStringLiteral("Beta")}));
  EXPECT_FALSE(Frame->PlaylistDirtyPanel()->isVisibleTo(Frame.get()));
  Select(2);
  Frame->Action(QStringLiteral("MoveUpAction"))->trigger();
  EXPECT_EQ(Titles(), (QStringList{QStringLiteral("Gamma"), QStringLiteral("Beta"), QStringLiteral("Alpha")}));
  EXPECT_TRUE(Frame->PlaylistDirtyPanel()->isVisibleTo(Frame.get()));
  Frame->Action(QStringLiteral("ApplyOrderAction"))->trigger();
  EXPECT_EQ(CheckedTitles(QStringLiteral("Mix")),
            (QStringList{QStringLiteral("Gamma"), QStringLiteral("Beta"), QStringLiteral("Alpha")}));
  EXPECT_FALSE(Frame->PlaylistDirtyPanel()->isVisibleTo(Frame.get()));

  Select(0);
  Frame->Action(QStringLiteral("MoveDownAction"))->trigger();
  EXPECT_TRUE(Frame->PlaylistDirtyPanel()->isVisibleTo(Frame.get()));
  Frame->Action(QStringLiteral("ResetOrderAction"))->trigger();
  EXPECT_EQ(Titles(), (QStringList{QStringLiteral("Gamma"), QStringLiteral("Beta"), QStringLiteral("Alpha")}));
  EXPECT_FALSE(Frame->PlaylistDirtyPanel()->isVisibleTo(Frame.get()));
  EXPECT_EQ(CheckedTitles(QStringLiteral("Mix")),
            (QStringList{QStringLiteral("Gamma"), QStringLiteral("Beta"), QStringLiteral("Alpha")}));
}

TEST_F(IPodFrame, TheSecondOnTheGoListIsTitledByItsNumber)
{
  auto writeOtg = [this](const QString &AName, const QList<quint32> &AIndexes) {
    ASSERT_TRUE(WriteFakeIpodOTG(Root, AName, AIndexes));
  };
  writeOtg(QStringLiteral("OTGPlaylistInfo"), {});
  writeOtg(QStringLiteral("OTGPlaylistInfo_1"), {0});
  writeOtg(QStringLiteral("OTGPlaylistInfo_2"), {2, 1});
  // The device read again, with the lists made on it.
  Manager->Connector().Refresh();
  ASSERT_TRUE(Manager->RefreshDevices());
  ASSERT_EQ(Manager->NumberOfOTGPlaylists(0), 2);
  Frame->PopulatePlaylist(0, kFirstOTGPlaylist + 1);
  EXPECT_TRUE(Frame->TitleLabel()->text().endsWith(QStringLiteral("On-The-Go-2 (on iPod)")))
      << Frame->TitleLabel()->text().toStdString();
  EXPECT_EQ(Titles(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Alpha")}));
}

TEST_F(IPodFrame, DeleteAsksForASelectionThenRemovesTheSelectedTrack)
{
  Frame->PopulateByDevice(0);
  Frame->Action(QStringLiteral("DeleteTracksAction"))->trigger();
  EXPECT_EQ(Boxes, QStringList{QStringLiteral("Please select one or more tracks first.")});
  EXPECT_EQ(ReadFakeIpod(Root).value(QStringLiteral("tracks")).toArray().size(), 3);

  // "No" keeps it; "Yes" removes it from the device, the other two stay listed.
  Select(0);
  Answer = mrNo;
  Frame->Action(QStringLiteral("DeleteTracksAction"))->trigger();
  EXPECT_EQ(ReadFakeIpod(Root).value(QStringLiteral("tracks")).toArray().size(), 3);
  Select(0);
  Answer = mrYes;
  Boxes.clear();
  Frame->Action(QStringLiteral("DeleteTracksAction"))->trigger();
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_EQ(Boxes[0].toStdString(), "Do you want to delete the 1 selected tracks from the device?");
  const QJsonArray left = ReadFakeIpod(Root).value(QStringLiteral("tracks")).toArray();
  ASSERT_EQ(left.size(), 2);
  for (const QJsonValue &t : left)
    EXPECT_NE(t.toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Beta"));
  EXPECT_EQ(Titles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
}

TEST_F(IPodFrame, ADeviceGoneClearsTheListAndIsReportedDead)
{
  Frame->PopulateByDevice(0);
  ASSERT_EQ(Frame->Container().Model().Count(), 3);
  TDeadEvents events;
  BrowserEventManager().RegisterListener(&events);
  ASSERT_TRUE(QDir(Root + QStringLiteral("/iPod_Control")).removeRecursively());
  Frame->PopulateByDevice(0);
  BrowserEventManager().UnregisterListener(events.ListenerUniqueID());
  EXPECT_EQ(events.Dead, QList<int>{0});
  EXPECT_EQ(Frame->Container().Model().Count(), 0);
  EXPECT_EQ(Frame->ActiveDevice(), -1);
}

TEST_F(IPodFrame, AddToPlaylistOffersThePlaylistsButTheMasterAndAddsTheSelection)
{
  Manager->CreateNewPlaylist(0, QStringLiteral("Road"));
  Manager->SaveChanges(0);
  Frame->PopulateByDevice(0);
  // Beta and Gamma, the first and last rows.
  QItemSelectionModel *selection = Frame->Tree()->selectionModel();
  selection->select(Frame->Container().Model().index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  selection->select(Frame->Container().Model().index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  Frame->Action(QStringLiteral("AddToPlaylistAction"))->trigger();
  TSelectIPodPlaylistForm *form = nullptr;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = dynamic_cast<TSelectIPodPlaylistForm *>(w); f && f->isVisible())
      form = f;
  ASSERT_TRUE(form);
  QStringList offered;
  for (int i = 0; i < form->PLSComboBox->count(); ++i)
    offered << form->PLSComboBox->itemText(i);
  EXPECT_EQ(offered, (QStringList{QStringLiteral("Mix"), QStringLiteral("Road")}));
  form->PLSComboBox->setCurrentIndex(1);
  form->OKButton->click();
  EXPECT_EQ(CheckedTitles(QStringLiteral("Road")), (QStringList{QStringLiteral("Beta"), QStringLiteral("Gamma")}));
  // A playlist shown takes no tracks from itself.
  Frame->PopulatePlaylist(0, MixIndex());
  EXPECT_FALSE(Frame->Action(QStringLiteral("AddToPlaylistAction"))->isEnabled());
}

// Deleting a track lets the device's write renumber the others: the library's links then still name the files
// they named, read back from the device by libgpod's checker, and the deleted track's link is gone.
TEST_P(IPodFrameLibrary, AfterADeleteTheLibrarysIdsStillNameTheSameDeviceTracks)
{
  const QString serial = Manager->Serial(0);
  ASSERT_FALSE(serial.isEmpty());
  for (const QJsonValue &t : ReadFakeIpod(Root).value(QStringLiteral("tracks")).toArray()) {
    const QString title = t.toObject().value(QStringLiteral("title")).toString();
    LibraryTrack(title);
    FDm->UpdateIPodID(serial, QStringLiteral("/m/") + title + QStringLiteral(".mp3"),
                      t.toObject().value(QStringLiteral("id")).toInt());
  }
  Frame->PopulateByDevice(0);
  ASSERT_EQ(Titles(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
  QHash<QString, int> before;
  for (const QJsonValue &t : ReadFakeIpod(Root).value(QStringLiteral("tracks")).toArray())
    before.insert(t.toObject().value(QStringLiteral("title")).toString(), t.toObject().value(QStringLiteral("id")).toInt());
  // Alpha was added second: the track added after it moves onto its id.
  Select(1);
  Answer = mrYes;
  Frame->Action(QStringLiteral("DeleteTracksAction"))->trigger();

  const QJsonArray left = ReadFakeIpod(Root).value(QStringLiteral("tracks")).toArray();
  ASSERT_EQ(left.size(), 2);
  bool renumbered = false;
  for (const QJsonValue &t : left) {
    const QJsonObject track = t.toObject();
    const QString title = track.value(QStringLiteral("title")).toString();
    const int id = track.value(QStringLiteral("id")).toInt();
    renumbered = renumbered || id != before.value(title);
    EXPECT_TRUE(QFileInfo::exists(Root + track.value(QStringLiteral("file")).toString()));
    int detail = 0;
    EXPECT_EQ(FDm->GetFilenameByIPodID(serial, id, detail), QStringLiteral("/m/") + title + QStringLiteral(".mp3"))
        << title.toStdString();
  }
  EXPECT_TRUE(renumbered) << "the write kept every id: the case shows nothing";
  TIntegerList ids;
  FDm->GetIPodSyncIDList(serial, ids);
  EXPECT_EQ(ids.Count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, IPodFrameLibrary, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

namespace {

// The play queue as the list's commands reach it: the files, the one to play, where they go.
class TFilesQueue : public IPlayQueueContext
{
public:
  struct TEnqueued
  {
    QStringList Files;
    QString Active;
    TEnqueuePlace Place;
  };
  std::vector<TEnqueued> Enqueued;
  int EnqueueFiles(const QStringList &AFiles, const QString &AActive, TEnqueuePlace APlace) override
  {
    Enqueued.push_back({AFiles, AActive, APlace});
    return 0;
  }
};

template <typename T> T *VisibleTopLevel()
{
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = dynamic_cast<T *>(w); f && f->isVisible())
      return f;
  return nullptr;
}

} // namespace

// The play-queue commands and the double click put the selected rows' device files into the queue, the first
// selected one to play; the double click goes where the session's enqueue mode says.
TEST_F(IPodFrame, ThePlayQueueCommandsEnqueueTheSelectedDeviceFiles)
{
  Frame->PopulateByDevice(0);
  TFilesQueue queue;
  std::optional<TViewContextRegistration> registered;
  registered.emplace(QLatin1String(PlayQueueContextName), queue);
  // Gamma, then Beta (rows 2 and 0).
  Select(2);
  Frame->Tree()->selectionModel()->select(Frame->Container().Model().index(0, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const QString gamma = TIPodContainer::FullNameOf(Frame->Container().Model().Row(2)),
                beta = TIPodContainer::FullNameOf(Frame->Container().Model().Row(0));
  ASSERT_TRUE(gamma.startsWith(Root) && QFileInfo(gamma).isFile()) << gamma.toStdString();
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const struct
  {
    const char *Action; // empty: a double click
    int Mode;           // the session's enqueue mode for a double click
    TEnqueuePlace Place;
  } cases[] = {{"EnqueueAction", 0, TEnqueuePlace::AndPlay},
               {"EnqueueNextAction", 0, TEnqueuePlace::Next},
               {"EnqueueLastAction", 0, TEnqueuePlace::Last},
               {"", 0, TEnqueuePlace::AndPlay},
               {"", 1, TEnqueuePlace::Next},
               {"", 2, TEnqueuePlace::Last}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(*c.Action ? c.Action : "double click") + " " + std::to_string(c.Mode));
    queue.Enqueued.clear();
    session.SetNowPlayingEnqueueMode(uint8_t(c.Mode));
    if (*c.Action)
      Frame->Action(QLatin1String(c.Action))->trigger();
    else
      Frame->DoubleClickActionExecute();
    ASSERT_EQ(queue.Enqueued.size(), 1u);
    const QStringList files = queue.Enqueued[0].Files;
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()), (QSet<QString>{gamma, beta}));
    EXPECT_EQ(queue.Enqueued[0].Place, c.Place);
    EXPECT_TRUE(queue.Enqueued[0].Active == gamma || queue.Enqueued[0].Active == beta);
  }
  session.SetNowPlayingEnqueueMode(0);
  // Nothing selected: nothing goes.
  queue.Enqueued.clear();
  Frame->SelectNone();
  Frame->Action(QStringLiteral("EnqueueLastAction"))->trigger();
  EXPECT_TRUE(queue.Enqueued.empty());
}

// Copy Tracks from Device: nothing selected gives the information; the selected tracks land in the folder picked,
// named after artist and title, with the device file's bytes.
TEST_F(IPodFrame, CopyTracksFromDeviceCopiesTheSelectionIntoTheFolderPicked)
{
  Frame->PopulateByDevice(0);
  Boxes.clear();
  Frame->Action(QStringLiteral("CopyFromDeviceAction"))->trigger();
  EXPECT_EQ(Boxes.size(), 1);
  EXPECT_FALSE(VisibleTopLevel<TBrowseForFolderForm>());

  Select(0); // Beta
  Frame->Tree()->selectionModel()->select(Frame->Container().Model().index(2, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows); // Gamma
  Frame->Action(QStringLiteral("CopyFromDeviceAction"))->trigger();
  TBrowseForFolderForm *folder = VisibleTopLevel<TBrowseForFolderForm>();
  ASSERT_TRUE(folder);
  const QString target = MakeTempDir(QStringLiteral("copied"));
  folder->BrowseTo(target);
  folder->OKButton()->click();
  const QStringList copied = QDir(target).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(copied, (QStringList{QStringLiteral("Band - Beta.mp3"), QStringLiteral("Band - Gamma.mp3")}));
  for (const int row : {0, 2}) {
    const TInfoStruct &r = Frame->Container().Model().Row(row);
    QFile device(TIPodContainer::FullNameOf(r)),
        copy(target + QStringLiteral("/Band - ") + r.Title() + QStringLiteral(".mp3"));
    ASSERT_TRUE(device.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(device.readAll(), copy.readAll()) << r.Title().toStdString();
  }
}

// Copy Tracks to Device with a playlist shown: the picker's files and the audio files below its folder reach the
// device and that playlist (read back by libgpod's checker); what the device does not play stays behind.
TEST_F(IPodFrame, CopyTracksToDeviceSendsThePickersFilesIntoThePlaylistShown)
{
  const QString music = MakeTempDir(QStringLiteral("picked"));
  QDir().mkpath(music + QStringLiteral("/sub"));
  const auto tone = [](const QString &AFile, const QString &ATitle) {
    return RunProgram(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                       QStringLiteral("-i"), QStringLiteral("anullsrc=r=44100:cl=mono"), QStringLiteral("-t"),
                       QStringLiteral("1"), QStringLiteral("-metadata"), QStringLiteral("title=") + ATitle,
                       QStringLiteral("-metadata"), QStringLiteral("artist=Other"), QStringLiteral("-c:a"),
                       QStringLiteral("libmp3lame"), AFile}) == 0;
  };
  ASSERT_TRUE(tone(music + QStringLiteral("/one.mp3"), QStringLiteral("One")));
  ASSERT_TRUE(tone(music + QStringLiteral("/sub/two.mp3"), QStringLiteral("Two")));
  QFile notes(music + QStringLiteral("/sub/notes.txt"));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.close();
  const QString loose = music + QStringLiteral("/loose.mp3");
  ASSERT_TRUE(tone(loose, QStringLiteral("Loose")));
  QString mask;
  RegisterModelessToolWindow(QStringLiteral("LibraryTrackPicker"), [&](const TToolWindowRequest &ARequest) {
    mask = ARequest.Argument.toString();
    ARequest.Answer(QVariantList{QStringList{music + QStringLiteral("/sub")}, QStringList{loose}});
    return true;
  });
  const auto unregister = qScopeGuard([] { RegisterModelessToolWindow(QStringLiteral("LibraryTrackPicker"), {}); });
  Frame->PopulatePlaylist(0, MixIndex());
  Frame->Action(QStringLiteral("CopyToDeviceAction"))->trigger();
  EXPECT_EQ(mask, TTavrinSession::IPodAudioFilesFilter());
  EXPECT_EQ(CheckedTitles(QStringLiteral("Mix")),
            (QStringList{QStringLiteral("Gamma"), QStringLiteral("Alpha"), QStringLiteral("Beta"),
                         QStringLiteral("Loose"), QStringLiteral("Two")}));
  EXPECT_EQ(ReadFakeIpod(Root).value(QStringLiteral("tracks")).toArray().size(), 5);
  // The list shows the playlist with its new tracks.
  EXPECT_EQ(Frame->Container().Model().Count(), 5);
}

// The header's menu: "Columns" (the command, then the device's column templates, the one shown in bold) and
// Auto-fit; a template chosen is shown, kept for the next start (also as the list's column file), and is the bold
// one the next time.
TEST_F(IPodFrame, TheColumnsMenuOffersTheDevicesTemplatesAndKeepsTheChoice)
{
  const QString root = MakeTempDir(QStringLiteral("ipodtemplates"));
  TTemplateParser::SetLocations(root, MakeTempDir(QStringLiteral("ipodprogram")));
  const auto restore = qScopeGuard([] { TTemplateParser::SetLocations(QString(), QString()); });
  const QString columns = TTemplateParser::KindFolder(ttIpodColumns);
  ASSERT_TRUE(QDir().mkpath(columns));
  const QString mine = columns + QStringLiteral("/ipod.xml"), other = columns + QStringLiteral("/Other.xml");
  Frame->Container().SaveColumns(mine, QStringLiteral("Mine"));
  Frame->Container().SaveColumns(other, QStringLiteral("Other"));
  Frame->LoadColumnTemplate(mine);
  const auto bold = [this] {
    Frame->RebuildColumnsMenu();
    const QList<QAction *> entries = Frame->ColumnsMenu()->actions();
    QHash<QString, bool> marks;
    EXPECT_EQ(entries.value(0)->objectName(), QStringLiteral("ConfigureColumnsAction"));
    for (QAction *entry : entries.mid(2))
      marks.insert(entry->text(), entry->font().bold());
    return marks;
  };
  EXPECT_EQ(bold(), (QHash<QString, bool>{{QStringLiteral("Mine"), true}, {QStringLiteral("Other"), false}}));
  for (QAction *entry : Frame->ColumnsMenu()->actions())
    if (entry->text() == u"Other")
      entry->trigger();
  EXPECT_EQ(Glo()->Reg()->IPodBrowserColumnTemplate(), other);
  EXPECT_EQ(Frame->Container().ColumnFile(), other);
  EXPECT_EQ(Glo()->Reg()->ReadStringDef(TRegTavrin::KeyPath(QLatin1String(kIPodListKey)), QStringLiteral("Column File"),
                                        QString()),
            other);
  EXPECT_EQ(bold(), (QHash<QString, bool>{{QStringLiteral("Mine"), false}, {QStringLiteral("Other"), true}}));
  const QList<QAction *> header = Frame->HeaderMenu()->actions();
  ASSERT_EQ(header.size(), 3);
  EXPECT_EQ(header[0]->menu(), Frame->ColumnsMenu());
  EXPECT_EQ(header[2]->objectName(), QStringLiteral("AutoFitColumnsAction"));
}

// Synchronize iPod Playdata to Library: nothing selected gives the information; the plays the device counted since
// the library last saw it (given to the device by libgpod's checker, as a device that played it does) reach the
// library track its id names, on a worker behind the progress window; Cancel answered No lets the run go on. With
// Last.fm to be updated, the Last.fm controller is asked to submit its cache once the run has ended.
TEST_P(IPodFrameLibrary, ThePlaysTheDeviceCountedReachTheLibraryTracks)
{
  struct TPosting : TLastFMController
  {
    int &Posts;
    explicit TPosting(int &APosts) : Posts(APosts) {}
    void PostCache() override { ++Posts; }
  };
  int posts = 0;
  SetLastFMController(std::make_unique<TPosting>(posts));
  TTavrinSession &session = *Glo()->Session();
  session.SetLastFMUserName(QStringLiteral("listener"));
  session.SetLastFMPassword(QStringLiteral("secret"));
  Glo()->Reg()->SetUpdateLastFmWhenSyncPCNTIpod(true);
  const auto lastFm = qScopeGuard([&session] {
    SetLastFMController(nullptr);
    session.SetLastFMUserName(QString());
    session.SetLastFMPassword(QString());
    Glo()->Reg()->SetUpdateLastFmWhenSyncPCNTIpod(false);
  });
  const qint64 played = QDateTime(QDate(2026, 3, 1), QTime(10, 0)).toSecsSinceEpoch();
  ASSERT_EQ(RunProgram(BuildPath(TAVRIN_IPOD_CHECK),
                       {QStringLiteral("plays"), Root, QStringLiteral("Beta"), QStringLiteral("4"),
                        QString::number(played)}),
            0);
  ASSERT_TRUE(Manager->RefreshDevices());
  const QString serial = Manager->Serial(0);
  for (const QJsonValue &t : ReadFakeIpod(Root).value(QStringLiteral("tracks")).toArray()) {
    const QString title = t.toObject().value(QStringLiteral("title")).toString();
    LibraryTrack(title);
    FDm->UpdateIPodID(serial, QStringLiteral("/m/") + title + QStringLiteral(".mp3"),
                      t.toObject().value(QStringLiteral("id")).toInt());
  }
  MakeFrame({.PlayData = {[this] { return FDm.get(); }, [this] { return Con().Params(); }}});
  Frame->PopulateByDevice(0);
  Boxes.clear();
  Frame->Action(QStringLiteral("SyncBackAction"))->trigger();
  EXPECT_EQ(Boxes.size(), 1);
  EXPECT_FALSE(Frame->PlayDataSyncRunning());
  EXPECT_EQ(posts, 0);

  Frame->SelectAll();
  Frame->Action(QStringLiteral("SyncBackAction"))->trigger();
  ASSERT_TRUE(Frame->PlayDataSyncRunning());
  ASSERT_TRUE(Frame->PlayDataProgress());
  EXPECT_TRUE(Frame->PlayDataProgress()->isVisible());
  Boxes.clear();
  Answer = mrNo;
  Frame->Action(QStringLiteral("CancelPCNTSyncAction"))->trigger();
  EXPECT_EQ(Boxes, QStringList{QStringLiteral("Do you really want to cancel the synchronization?")});
  EXPECT_TRUE(QTest::qWaitFor([this] { return !Frame->PlayDataSyncRunning(); }, 60000));
  EXPECT_FALSE(Frame->PlayDataProgress());
  EXPECT_EQ(posts, 1);
  const auto counter = [this](const char *ATitle) {
    return Con()
        .Query(QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE title = ?"), {QLatin1String(ATitle)})
        ->Field(0)
        .toInt();
  };
  EXPECT_EQ(counter("Beta"), 4);
  EXPECT_EQ(counter("Alpha"), 0);
  EXPECT_EQ(counter("Gamma"), 0);
}

// A device whose database libgpod cannot write (a phone's model in its SysInfo) keeps its play data where they
// cannot be read either: the command warns and runs nothing, and the warning ticked away stays away.
TEST_F(IPodFrame, ThePlayDataOfAPhoneAreRefusedWithAWarningThatCanBeKeptAway)
{
  const QString sysinfo = Root + QStringLiteral("/iPod_Control/Device/SysInfo");
  QByteArray info = ReadAll(sysinfo);
  ASSERT_TRUE(info.contains("ModelNumStr: MB147"));
  WriteAll(sysinfo, info.replace("ModelNumStr: MB147", "ModelNumStr: MA712"));
  ASSERT_TRUE(Manager->RefreshDevices());
  ASSERT_FALSE(Manager->CanWrite(0));
  const auto restore = qScopeGuard(
      [] { DSAIdentsSetState(DSADefaultStorage(), QStringLiteral("datasync_iphone"), true); });
  Frame->PopulateByDevice(0);
  Frame->SelectAll();
  const QStringList warning{QStringLiteral("The play data of this device cannot be read.")};
  Answer = mrOk;
  for (const bool tick : {false, true}) {
    Boxes.clear();
    Tick = tick;
    Frame->Action(QStringLiteral("SyncBackAction"))->trigger();
    EXPECT_EQ(Boxes, warning) << tick;
    EXPECT_FALSE(Frame->PlayDataSyncRunning());
  }
  Boxes.clear();
  Frame->Action(QStringLiteral("SyncBackAction"))->trigger();
  EXPECT_EQ(Boxes, QStringList());
  EXPECT_FALSE(Frame->PlayDataSyncRunning());
}

// The title follows the selection: the device's totals, the one selected track, or how many of how many are
// selected; a change of the selection tells the other views the current row's file.
TEST_F(IPodFrame, TheTitleFollowsTheSelection)
{
  Frame->PopulateByDevice(0);
  struct TFiles : ITavrinEventListener
  {
    QStringList Files;
    QString ListenerUniqueID() const override { return QStringLiteral("ipod-frame-files"); }
    void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *) override
    {
      if (AEventType == qeChangeFile)
        Files << AValue.toString();
    }
  } files;
  BrowserEventManager().RegisterListener(&files);
  const auto unregister = qScopeGuard([&files] { BrowserEventManager().UnregisterListener(files.ListenerUniqueID()); });
  const QString device = Manager->FriendlyName(0);
  EXPECT_TRUE(Frame->TitleLabel()->text().startsWith(QStringLiteral("iPod - ") + device + QStringLiteral(": 3 items, ")))
      << Frame->TitleLabel()->text().toStdString();
  Frame->Tree()->setCurrentIndex(Frame->Container().Model().index(0, 0)); // Beta
  EXPECT_TRUE(Frame->TitleLabel()->text().startsWith(QStringLiteral("iPod - ") + device +
                                                     QStringLiteral(": 1/3 items selected, Band - Beta, ")))
      << Frame->TitleLabel()->text().toStdString();
  ASSERT_FALSE(files.Files.isEmpty());
  EXPECT_EQ(files.Files.last(), TIPodContainer::FullNameOf(Frame->Container().Model().Row(0)));
  Frame->SelectAll();
  EXPECT_TRUE(Frame->TitleLabel()->text().contains(QStringLiteral(": 3/3 items selected, ")))
      << Frame->TitleLabel()->text().toStdString();
  EXPECT_TRUE(Frame->TitleLabel()->text().endsWith(QStringLiteral(" selected")));
}

// Rows dragged with the mouse: in a playlist the dragged row takes its new place (Apply writes it), the session's
// track-list dragging flag set while the drag lasts; a plain click on a selected row chooses it alone; in the
// whole device's list a drag changes no order.
TEST_F(IPodFrame, APlaylistsRowsDraggedWithTheMouseTakeTheirNewPlace)
{
  Frame->resize(700, 400);
  Frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame.get()));
  QWidget *viewport = Frame->Tree()->viewport();
  const auto centre = [this](int ARow) {
    return Frame->Tree()->visualRect(Frame->Container().Model().index(ARow, 0)).center();
  };
  bool flagged = false;
  const auto drag = [&](int AFrom, int ATo) {
    QTest::mousePress(viewport, Qt::LeftButton, {}, centre(AFrom));
    QTest::mouseMove(viewport, centre(AFrom) + QPoint(0, QApplication::startDragDistance() + 2));
    QTest::mouseMove(viewport, centre(ATo));
    flagged = TTavrinSession::GetInstance()->FBModeDragging();
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(ATo));
  };
  Frame->PopulatePlaylist(0, MixIndex());
  ASSERT_EQ(Titles(), (QStringList{QStringLiteral("Gamma"), QStringLiteral("Alpha"), QStringLiteral("Beta")}));
  Select(2); // Beta up to the top
  drag(2, 0);
  EXPECT_TRUE(flagged);
  EXPECT_FALSE(TTavrinSession::GetInstance()->FBModeDragging());
  EXPECT_EQ(Titles(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("Alpha")}));
  EXPECT_TRUE(Frame->PlaylistDirtyPanel()->isVisibleTo(Frame.get()));
  Frame->Action(QStringLiteral("ApplyOrderAction"))->trigger();
  EXPECT_EQ(CheckedTitles(QStringLiteral("Mix")),
            (QStringList{QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("Alpha")}));

  Frame->SelectAll();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, centre(1));
  EXPECT_EQ(Frame->Container().SelectedRows(), std::vector<int>{1});

  Frame->PopulateByDevice(0);
  const QStringList whole = Titles();
  Select(2);
  drag(2, 0);
  EXPECT_EQ(Titles(), whole);
}
