// The music explorer's devices, over a fake device manager: the devices root shows only with a manager; a device
// lists its playlists but the master and one that cannot be read, then its on-the-go playlists; the device menu's
// states per node; selecting a device or a playlist tells the device track list which; ejecting, refreshing and
// the playlist commands reach the manager and leave the tree right.

#include "browser/explorer/CustomBrowserViewFrame.h"
#include "browser/explorer/NewIpodPlaylistForm.h"
#include "browser/explorer/ExplorerDevices.h"
#include "browser/explorer/MusicLibraryModel.h"
#include "browser/ExplorerTestSupport.h"
#include "browser/FakeConditionRow.h"
#include "viewkit/filters/FilterFrame.h"
#include "common/TestTranslation.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TavrinEventListener.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/cache/MusicExplorerCache.h"
#include "platform_ado/AdoTestEngines.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavrin::test {
namespace {

// One playlist of a fake device. TFakeDevice holds these in a list, and the position there is the
// index TFakeIPodManager answers for and the one its recorded calls show. The tests fill the lists
// by hand, let the explorer or the name form read them through the manager, and compare the nodes,
// captions and recorded calls.
struct TFakeDevicePlaylist
{
  QString Name;
  bool Master = false;
  // GetPlaylistInfo throws for such an entry, yet PlaylistCount still counts it, so the playlists
  // after it keep their indexes.
  bool Unreadable = false;
};

// A device as the manager reports it. Its index is its position in TFakeIPodManager::Devices, so
// it shifts down when a device before it is ejected.
struct TFakeDevice
{
  // Mount is what DriveLetter returns. The ejection and attach tests use paths equal to it, below
  // it, or merely starting like it.
  QString Name, Mount;
  QList<TFakeDevicePlaylist> Playlists;
  int OnTheGo = 0;
  // Independent of OnTheGo: whether the device supports on-the-go playlists, not whether it has
  // some now.
  bool OTG = true;
};

// Commands are only written to Calls; the playlist lists are never changed by them. After a
// "delete 0 3" the same playlist is therefore still at index 3, and a test can run several
// commands on the same rows. Ejecting is the one command that alters Devices, and only while
// EjectWorks is set.
class TFakeIPodManager : public TIPodManager
{
public:
  int GetCount() const override { return int(Devices.size()); }
  QString FriendlyName(int ADevice) const override { return Devices.at(ADevice).Name; }
  QString DriveLetter(int ADevice) const override { return Devices.at(ADevice).Mount; }
  bool GetAnyDevices() const override { return !Devices.isEmpty(); }
  // Only counts. Devices stays as the test left it, so Rereads tells a rebuild after a new reading
  // from a rebuild out of the list at hand.
  void RefreshDeviceList() override { ++Rereads; }
  bool EjectDevice(int ADevice) override
  {
    // Recorded before the outcome is decided, so a failed ejection leaves "eject 0" in Calls too,
    // while a question answered with No leaves nothing.
    Calls << QStringLiteral("eject %1").arg(ADevice);
    if (!EjectWorks)
      return false;
    Devices.removeAt(ADevice);
    return true;
  }
  // Asked for a node whose device has gone too.
  bool SupportsOTG(int ADevice) const override { return Devices.value(ADevice).OTG; }
  void UpdateFriendlyName(int) override {}
  int PlaylistCount(int ADevice) const override { return int(Devices.at(ADevice).Playlists.size()); }
  // For an unreadable playlist it throws before it writes to any out parameter, so the caller gets
  // neither a name nor a master flag. The indexes must be in range because at() checks them only
  // by assertion.
  void GetPlaylistInfo(int ADevice, int APlaylist, bool &AMaster, QString &AName, int &ATracks) const override
  {
    const TFakeDevicePlaylist &p = Devices.at(ADevice).Playlists.at(APlaylist);
    if (p.Unreadable)
      throw std::runtime_error("unreadable");
    AMaster = p.Master;
    AName = p.Name;
    ATracks = 3;
  }
  int NumberOfOTGPlaylists(int ADevice) const override { return Devices.at(ADevice).OnTheGo; }
  void CreateNewPlaylist(int ADevice, const QString &AName) override
  {
    Calls << QStringLiteral("new %1 %2").arg(ADevice).arg(AName);
  }
  void ChangePlaylistName(int ADevice, int APlaylist, const QString &AName) override
  {
    Calls << QStringLiteral("rename %1 %2 %3").arg(ADevice).arg(APlaylist).arg(AName);
  }
  void DeletePlaylist(int ADevice, int APlaylist) override
  {
    Calls << QStringLiteral("delete %1 %2").arg(ADevice).arg(APlaylist);
  }
  // AOTGNumber counts from zero among the on-the-go playlists, apart from the normal ones: the
  // node with ID 9999 arrives here as 0.
  void DeleteOTGPlaylist(int ADevice, int AOTGNumber) override
  {
    Calls << QStringLiteral("delete-otg %1 %2").arg(ADevice).arg(AOTGNumber);
  }
  void CreatePlaylistFromOTG(int ADevice, int AOTGNumber, const QString &AName) override
  {
    Calls << QStringLiteral("from-otg %1 %2 %3").arg(ADevice).arg(AOTGNumber).arg(AName);
  }
  // Kept in the same list as the commands, so a test sees not only that the device was saved but
  // after which change.
  void SaveDevice(int ADevice) override { Calls << QStringLiteral("save %1").arg(ADevice); }
  QString SuggestedOTGName(int) const override { return QStringLiteral("On-The-Go 1"); }
  void SyncPlayDataToLibrary() override { Calls << QStringLiteral("sync"); }
  void RefreshView() override {}

  QList<TFakeDevice> Devices;
  QStringList Calls;
  int Rereads = 0;
  bool EjectWorks = true;
};

// A device with the master, two playlists, one that cannot be read and one on-the-go playlist.
TFakeDevice PodWithPlaylists(const QString &AName = QStringLiteral("Pod"), const QString &AMount = QStringLiteral("/media/pod"))
{
  // The indexes are Pod 0, Gym 1, Broken 2 and Road 3. With the master and Broken left out, the
  // tree rows are Gym 0, Road 1 and the on-the-go playlist 2, so row and playlist index differ.
  return {AName, AMount,
          {{QStringLiteral("Pod"), true}, {QStringLiteral("Gym"), false}, {QStringLiteral("Broken"), false, true},
           {QStringLiteral("Road"), false}},
          1, true};
}

TEST(ExplorerDeviceNodes, PlaylistsButTheMasterAndTheUnreadableThenOnTheGo)
{
  TestTranslation();
  TFakeIPodManager pods;
  // The second device has no playlists of either kind, which covers a device node without
  // children.
  pods.Devices = {PodWithPlaylists(), {QStringLiteral("Empty"), QStringLiteral("/media/e"), {}, 0, false}};
  const QList<TMusicLibraryNode> devices = BuildDeviceNodes(pods);
  ASSERT_EQ(devices.size(), 2);
  EXPECT_EQ(devices.at(1).DisplayName, QStringLiteral("Empty"));
  // The node's ID is the device's index in the manager, not a lasting identity.
  EXPECT_EQ(devices.at(1).ID, 1);
  EXPECT_EQ(devices.at(1).NodeType, mltDeviceItem);
  EXPECT_EQ(devices.at(1).ImageIndex, 372);

  const QList<TMusicLibraryNode> nodes = BuildDevicePlaylistNodes(pods, 0, QStringLiteral("On-The-Go-%d (on iPod)"));
  QStringList seen;
  for (const TMusicLibraryNode &n : nodes) {
    EXPECT_EQ(n.NodeType, mltDeviceItemPlaylist);
    EXPECT_EQ(n.ImageIndex, 24);
    seen << QStringLiteral("%1=%2").arg(n.DisplayName).arg(n.ID);
  }
  // The IDs are the manager's playlist indexes: Road keeps 3 although Broken at 2 gets no node.
  // On-the-go playlists are numbered from 9999, and the %d of the caption format takes a number
  // counted from 1.
  EXPECT_EQ(seen, QStringList({"Gym=1", "Road=3", "On-The-Go-1 (on iPod)=9999"}));
  pods.Devices[0].OnTheGo = 2;
  EXPECT_EQ(BuildDevicePlaylistNodes(pods, 0, QStringLiteral("OTG %d")).last().DisplayName, QStringLiteral("OTG 2"));
  // The second on-the-go playlist follows on: 9999 + 1 = 10000, captioned with 2.
  EXPECT_EQ(BuildDevicePlaylistNodes(pods, 0, QStringLiteral("OTG %d")).last().ID, 10000);
  EXPECT_TRUE(BuildDevicePlaylistNodes(pods, 1, QStringLiteral("OTG %d")).isEmpty());
}

TEST(ExplorerDeviceNodes, MenuStatesPerNode)
{
  using S = TDeviceMenuState;
  struct TCase
  {
    TMusicLibraryType Type;
    int ID;
    // OTG says whether the device supports on-the-go playlists, Shown whether the device track
    // list is the view on display.
    bool OTG, Shown;
    // Eject, New, Edit, Delete, From on-the-go (enabled, visible), Sync; '-' where the state stays.
    const char *States;
  };
  // Read "0111010" as Eject off, New on, Edit on, Delete on, From on-the-go disabled but visible,
  // Sync off. The rows show that Sync needs both a device node and Shown, that visibility of From
  // on-the-go follows OTG, and that an on-the-go playlist can be deleted but not edited.
  const TCase cases[] = {
      {mltNone, -1, true, true, "0000-0"},
      {mltDeviceItem, 0, true, false, "1100110"},
      {mltDeviceItem, 0, false, true, "1100101"},
      {mltDeviceItemPlaylist, 2, true, true, "0111010"},
      {mltDeviceItemPlaylist, 9999, true, true, "0101110"},
      {mltDeviceItemPlaylist, 9999, false, false, "0101100"},
      {mltArtist, 3, true, true, "------"},
  };
  const QStringList names = {"EjectDeviceAction",     "NewIPodPlaylistAction", "EditIPodPlaylistAction",
                             "DeleteIPodPlaylistAction", "CreatePlaylistFromOTGPlaylistAction", "SyncIpodToLibAction"};
  for (const TCase &c : cases) {
    const QHash<QString, S> states = DeviceMenuStates(c.Type, c.ID, c.OTG, c.Shown);
    QString got;
    for (const QString &name : names) {
      // An action missing from the hash gives a single '-', even the one that otherwise gives two
      // digits. That is why the artist row has six characters and a device row seven.
      const auto state = states.constFind(name);
      if (state == states.constEnd())
        got += QLatin1Char('-');
      else if (name.startsWith(QLatin1String("CreatePlaylistFromOTG")))
        got += QStringLiteral("%1%2").arg(int(state->Enabled)).arg(int(state->Visible));
      else
        got += QString::number(int(state->Enabled));
    }
    EXPECT_EQ(got, QString::fromLatin1(c.States)) << "type " << int(c.Type) << " id " << c.ID;
  }
}

// Writes down the device events sent through the browser event manager while it lives. Tests
// create it after the tree is expanded, so that only the casts of the step under test are counted.
class TDeviceCastRecorder : public ITavrinEventListener
{
public:
  TDeviceCastRecorder() { BrowserEventManager().RegisterListener(this); }
  // Unregistering goes by the ID, which is a fixed string, so two recorders alive at once would
  // share it.
  ~TDeviceCastRecorder() override { BrowserEventManager().UnregisterListener(ListenerUniqueID()); }
  QString ListenerUniqueID() const override { return QStringLiteral("DeviceCastRecorder"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override
  {
    if (AEventType == devSelectDevice)
      Casts << QStringLiteral("device %1").arg(AValue.toInt());
    else if (AEventType == devSelectDevicePlaylist) {
      // The cast gives null both for a missing object and for one of another type; the entry then
      // reads "playlist without data" and the comparison fails with a clear text.
      const auto *p = dynamic_cast<const TDevicePlaylistObject *>(AObject);
      Casts << (p ? QStringLiteral("playlist %1 %2 %3")
                        .arg(AValue.toInt())
                        .arg(p->Playlist.DeviceIndex)
                        .arg(p->Playlist.PlaylistIndex)
                  : QStringLiteral("playlist without data"));
    } else if (AEventType == dvgClearFileList)
      ++Clears;
  }
  QStringList Casts;
  int Clears = 0;
};

// Runs the real browser frame over a test library and FPods. The frame is built on the first call
// of Frame(), so a test may still change FPods.Devices before that and have the first tree show
// it.
class ExplorerDevices : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Skips when the engine is not available. GoogleTest calls TearDown after a skipped SetUp as
    // well, so the clean-up there has to cope with a frame that was never built.
    TAVRIN_SKIP_WITHOUT_ENGINE(TTestEngine::Sqlite);
    FLib = &TQueryTestLibrary::WithBrowsing(TTestEngine::Sqlite);
    TestTranslation();
    SetQuickFilterConditionRowFactory(std::make_unique<TFakeConditionRowFactory>());
    // The cache is one instance for the whole process; nodes left by an earlier test would
    // otherwise be found by this one.
    TMusicExplorerCache::GetInstance().ClearCache();
    TTavrinSession::GetInstance()->SetMusicExplorerCacheThreadActive(false);
    Glo()->Reg()->SetMusicLibraryRootOrderList(QStringLiteral(
        "126;69;131;93;90;70;142;71;72;73;76;75;74;77;78;79;81;82;91;83;80;127;87;84;137;138;139;140;141;86;85;88;89;92"));
    // One flag for each of the 34 entries of the order list above. Both lists have to keep the
    // same length when a root is added.
    Glo()->Reg()->SetMusicLibraryRootVisibleList(QString(QStringLiteral("1;").repeated(34)));
    FPods.Devices = {PodWithPlaylists()};
    // Only a pointer to the member is handed over. It has to be registered before the frame fills
    // its roots, because without a manager there is no devices root.
    TIPodManager::Register(&FPods);
  }
  void TearDown() override
  {
    // The frame goes first, while the manager and the condition row factory it was built with are
    // still registered.
    FFrame.reset();
    TIPodManager::Register(nullptr);
    SetQuickFilterConditionRowFactory(nullptr);
    TMusicExplorerCache::GetInstance().ClearCache();
  }
  TCustomBrowserViewFrame &Frame()
  {
    if (!FFrame) {
      TCustomBrowserEnvironment env = BrowsingEnvironment(*FLib);
      // Reads FPlaying when it is called, so a test can change the playing file after the frame
      // exists.
      env.PlayingFile = [this] { return FPlaying; };
      FFrame = TTavrinAbstractBrowserSubViewFrame::CreateView<TCustomBrowserViewFrame>(false, env);
      FFrame->resize(300, 600);
      FFrame->show();
      FFrame->PopulateWithDefaultNodes();
    }
    return *FFrame;
  }
  // Looked up anew on each call: a refresh replaces nodes, and a plain QModelIndex kept from
  // before must not be used afterwards.
  QModelIndex Devices() { return Frame().FindRootNode(mltDevicesRoot); }
  // Hands the index back so that calls can be nested, as in expanding the root and then the device
  // found below it.
  QModelIndex Expanded(const QModelIndex &AIndex)
  {
    Frame().Tree()->expand(AIndex);
    return AIndex;
  }
  // Runs the menu item of the node's menu.
  void Run(const QModelIndex &ANode, const char *AItem)
  {
    // The menu belongs to this function and is gone when it returns, so the action is looked up
    // and triggered while it is alive.
    std::unique_ptr<QMenu> menu(Frame().BuildPopupMenu(ANode));
    QAction *item = menu->findChild<QAction *>(QLatin1String(AItem));
    // A fatal assertion leaves only Run, not the test that called it; the test goes on with the
    // failure recorded.
    ASSERT_TRUE(item);
    item->trigger();
  }
  // Waits for a visible message box, presses the given button and returns the box's text. This
  // works after Run because the question does not block: the trigger has already returned when the
  // box is answered. If no box comes before the wait runs out, the expectation fails and the text
  // is empty.
  static QString Answer(QMessageBox::StandardButton AButton)
  {
    QString text;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
          // Taken before the click, which may close and destroy the box.
          text = box->text();
          box->button(AButton)->click();
          return true;
        }
      return false;
    }));
    return text;
  }
  // The device playlist's name box: the name typed, then OK.
  static void EnterName(const QString &AName)
  {
    EXPECT_TRUE(QTest::qWaitFor([&] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = dynamic_cast<TNewIpodPlaylist *>(w); dialog && dialog->isVisible()) {
          // The text has to be in place before the click, since the form enables OK according to
          // the name.
          dialog->PlaylistNameComboBox->setEditText(AName);
          dialog->OKButton->click();
          return true;
        }
      return false;
    }));
  }

  TQueryTestLibrary *FLib = nullptr;
  TFakeIPodManager FPods;
  QString FPlaying;
  // Declared last and so destroyed first, before the manager and the FPlaying string its
  // environment reads.
  std::unique_ptr<TCustomBrowserViewFrame> FFrame;
};

TEST_F(ExplorerDevices, TheRootShowsOnlyWithADeviceManager)
{
  ASSERT_TRUE(Devices().isValid());
  // The root just above, also the node that takes the selection when the last device is ejected;
  // the default order must therefore not put the devices root at row 0.
  const QModelIndex before = Devices().sibling(Devices().row() - 1, 0);
  EXPECT_TRUE(before.isValid()) << "the devices root is not the first root by default";
  Expanded(Devices());
  ASSERT_EQ(Frame().Model()->rowCount(Devices()), 1);
  const QModelIndex pod = Expanded(Frame().Model()->index(0, 0, Devices()));
  EXPECT_EQ(pod.data().toString(), QStringLiteral("Pod"));
  // Gym, Road and one on-the-go playlist: four playlists minus the master and the unreadable one,
  // plus one.
  ASSERT_EQ(Frame().Model()->rowCount(pod), 3);
  EXPECT_EQ(Frame().Model()->index(2, 0, pod).data().toString(), QStringLiteral("On-The-Go-1 (on iPod)"));
  EXPECT_EQ(Frame().Model()->index(2, 0, pod).data(TMusicLibraryModel::NodeIDRole).toInt(), 9999);

  // Unregistering alone does not change a tree already built; filling it again drops the root.
  TIPodManager::Register(nullptr);
  Frame().PopulateWithDefaultNodes();
  EXPECT_FALSE(Devices().isValid());
}

TEST_F(ExplorerDevices, SelectingTellsTheDeviceTrackListWhich)
{
  FPods.Devices << PodWithPlaylists(QStringLiteral("Second"), QStringLiteral("/media/second"));
  Expanded(Devices());
  // The second device, so that a device index stuck at 0 would show in the casts.
  const QModelIndex second = Expanded(Frame().Model()->index(1, 0, Devices()));
  TDeviceCastRecorder casts;
  Frame().Tree()->setCurrentIndex(second);
  Frame().Tree()->setCurrentIndex(Frame().Model()->index(0, 0, second));
  Frame().Tree()->setCurrentIndex(Frame().Model()->index(2, 0, second));
  // A device goes out as the event's value. For a playlist the value is -1 and the object carries
  // the device and the playlist index: row 0 is Gym with index 1, row 2 the on-the-go playlist
  // with 9999.
  EXPECT_EQ(casts.Casts, QStringList({"device 1", "playlist -1 1 1", "playlist -1 1 9999"}));
}

TEST_F(ExplorerDevices, EjectingTheOnlyDeviceSelectsTheNodeBeforeTheRoot)
{
  const QModelIndex before = Devices().sibling(Devices().row() - 1, 0);
  const QModelIndex pod = Frame().Model()->index(0, 0, Expanded(Devices()));
  ASSERT_TRUE(pod.isValid());

  // The file being played is on the device: it stays.
  FPlaying = QStringLiteral("/media/pod/Music/a.mp3");
  QString refused;
  // The refusal is caught here instead of opening a box. The lambda writes to the local string, so
  // the guard below removes it before that string goes.
  SetMessageInterceptor([&refused](const TMessageRequest &ARequest) {
    refused = ARequest.Text;
    return TMessageAnswer{int(mrOk), false};
  });
  const auto clear = qScopeGuard([] { SetMessageInterceptor(nullptr); });
  Run(pod, "EjectDeviceAction");
  // The text is compared with the translated message, not with a literal, so a change of wording
  // leaves the test intact.
  EXPECT_EQ(refused, TTavrinTranslationEngine::GetInstance().MiscString(484));
  EXPECT_TRUE(FPods.Calls.isEmpty());

  // No keeps it; a failed ejection keeps it too.
  FPlaying = QStringLiteral("/media/podcasts/b.mp3");
  // "/media/podcasts/b.mp3" begins with the characters of "/media/pod" but does not lie on the
  // device. A plain prefix comparison would refuse here; instead the question must come.
  Run(pod, "EjectDeviceAction");
  EXPECT_TRUE(Answer(QMessageBox::No).contains(QStringLiteral("Pod")));
  EXPECT_TRUE(FPods.Calls.isEmpty());
  FPods.EjectWorks = false;
  Run(pod, "EjectDeviceAction");
  Answer(QMessageBox::Yes);
  // Exactly one entry: the manager was asked once, for the attempt that failed, and not for the
  // two before it.
  EXPECT_EQ(FPods.Calls, QStringList({"eject 0"}));
  EXPECT_TRUE(pod.isValid() && Frame().Model()->rowCount(Devices()) == 1);

  FPods.EjectWorks = true;
  TDeviceCastRecorder casts;
  Run(pod, "EjectDeviceAction");
  Answer(QMessageBox::Yes);
  EXPECT_EQ(Frame().Model()->rowCount(Devices()), 0);
  // The devices root stays, now without children, and the selection moves to the root before it.
  // The device track list is told to clear, at least once.
  EXPECT_EQ(Frame().Tree()->currentIndex(), before);
  EXPECT_GE(casts.Clears, 1);
}

TEST_F(ExplorerDevices, RefreshOnAPlaylistRebuildsTheDevicesRoot)
{
  const QModelIndex pod = Expanded(Frame().Model()->index(0, 0, Expanded(Devices())));
  const QModelIndex gym = Frame().Model()->index(0, 0, pod);
  // The manager knows the second device at once, the tree only after the refresh.
  FPods.Devices << PodWithPlaylists(QStringLiteral("Second"), QStringLiteral("/media/second"));
  // Started from a playlist two levels below the root, so the command has to find its way up to
  // the root and not just reload the node it was called on.
  Run(gym, "RefreshIpodDevicesAction");
  EXPECT_EQ(FPods.Rereads, 1);
  const QModelIndex root = Devices();
  EXPECT_EQ(root.data(TMusicLibraryModel::NodeTypeRole).toInt(), int(mltDevicesRoot));
  ASSERT_EQ(Frame().Model()->rowCount(root), 2);
  EXPECT_EQ(Frame().Model()->index(1, 0, root).data().toString(), QStringLiteral("Second"));

  // With every device gone the root loses its expander.
  FPods.Devices.clear();
  // The node is still in the tree while its device is already gone. Building its menu asks
  // SupportsOTG with an index past the end, which value() answers with a default device.
  Run(Frame().Model()->index(0, 0, root), "RefreshIpodDevicesAction");
  EXPECT_EQ(Frame().Model()->rowCount(Devices()), 0);
  EXPECT_FALSE(Frame().Model()->hasChildren(Devices()));
}

TEST_F(ExplorerDevices, DeviceLayerEventsKeepTheNodesCurrent)
{
  // Held by reference for the whole test: rebuilding the devices root changes nodes inside the
  // model and does not replace the model.
  TMusicLibraryModel &m = *Frame().Model();
  const QModelIndex pod = m.index(0, 0, Expanded(Devices()));
  const auto captions = [&] {
    QStringList out;
    for (int row = 0; row < m.rowCount(Devices()); ++row)
      out << m.index(row, 0, Devices()).data().toString();
    return out;
  };
  // This frame's own ejection, reported back, rebuilds nothing.
  FPods.EjectWorks = false;
  Run(pod, "EjectDeviceAction");
  Answer(QMessageBox::Yes);
  FPods.Devices << PodWithPlaylists(QStringLiteral("Second"), QStringLiteral("/media/second"));
  // The report names the mount of the ejection that failed. Had the frame remembered that mount
  // regardless, it would skip the rebuild and Second would be missing.
  Frame().OnTavrinEvent(dvgIPodAttached, QStringLiteral("/media/pod"), nullptr);
  EXPECT_EQ(captions(), QStringList({"Pod", "Second"})) << "a failed ejection was taken for the frame's own";

  FPods.EjectWorks = true;
  Run(m.index(0, 0, Devices()), "EjectDeviceAction");
  Answer(QMessageBox::Yes);
  EXPECT_EQ(captions(), QStringList({"Second"}));
  FPods.Devices << PodWithPlaylists(QStringLiteral("Third"), QStringLiteral("/media/third"));
  // This time the ejection succeeded, so the report on the same mount is the frame's own. Third is
  // already in the manager's list and its absence from the tree proves that nothing was rebuilt.
  Frame().OnTavrinEvent(dvgIPodUndocked, QStringLiteral("/media/pod"), nullptr);
  EXPECT_EQ(captions(), QStringList({"Second"}));
  // Any other report rebuilds the root from the list the manager has, without reading it again.
  Frame().OnTavrinEvent(dvgIPodAttached, QStringLiteral("/media/third"), nullptr);
  EXPECT_EQ(captions(), QStringList({"Second", "Third"}));
  EXPECT_EQ(FPods.Rereads, 0);

  FPods.Devices[1].Name = QStringLiteral("Renamed");
  // The value is the device's index: only the caption at row 1 is read again.
  Frame().OnTavrinEvent(cbfUpdateIpodDevice, 1, nullptr);
  EXPECT_EQ(captions(), QStringList({"Second", "Renamed"}));
  TDeviceCastRecorder casts;
  // The node goes by its index alone. FPods still holds both devices, so a rebuild from the
  // manager would have shown Second again.
  Frame().OnTavrinEvent(dvgIpodEjected, 0, nullptr);
  EXPECT_EQ(captions(), QStringList({"Renamed"}));
  EXPECT_EQ(casts.Clears, 1);
}

TEST_F(ExplorerDevices, PlaylistCommandsReachTheManager)
{
  // Each command refreshes the tree: the nodes are looked up again once it has settled.
  const auto pod = [this] {
    // Reads FFrame directly and does not build it, so Frame() must have run before the first call.
    // Both uses below see to that: in C++17 the object a member function is called on is evaluated
    // before its arguments.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !FFrame->Busy(); }));
    return Expanded(Frame().Model()->index(0, 0, Expanded(Devices())));
  };
  const auto node = [&](int ARow) { return Frame().Model()->index(ARow, 0, pod()); };
  ASSERT_EQ(Frame().Model()->rowCount(pod()), 3);
  Run(pod(), "NewIPodPlaylistAction");
  EnterName(QStringLiteral("Fresh"));
  // Row 1 is Road, whose playlist index is 3; that index, not the row, has to reach the manager.
  Run(node(1), "EditIPodPlaylistAction");
  EnterName(QStringLiteral("Long Road"));
  // Row 2 is the on-the-go playlist with ID 9999, passed on as number 0.
  Run(node(2), "CreatePlaylistFromOTGPlaylistAction");
  EnterName(QStringLiteral("Kept"));
  Run(node(1), "DeleteIPodPlaylistAction");
  Answer(QMessageBox::Yes);
  Run(node(2), "DeleteIPodPlaylistAction");
  Answer(QMessageBox::Yes);
  // The Delete key asks the same.
  Frame().Tree()->setCurrentIndex(node(1));
  Frame().Delete();
  Answer(QMessageBox::Yes);
  // The play data are taken over only from the device track list shown.
  Run(pod(), "SyncIpodToLibAction");
  TTavrinSession *session = TTavrinSession::GetInstance();
  const TMusicExplorerView view = session->MusicExplorerView();
  // The session outlives the test, so the view is put back even when an assertion ends the test
  // early.
  const auto restore = qScopeGuard([session, view] { session->SetMusicExplorerView(view); });
  session->SetMusicExplorerView(mevIPod);
  Run(pod(), "SyncIpodToLibAction");
  // Each change is written to the device at once.
  EXPECT_EQ(FPods.Calls, QStringList({"new 0 Fresh", "save 0", "rename 0 3 Long Road", "save 0", "from-otg 0 0 Kept",
                                      "save 0", "delete 0 3", "save 0", "delete-otg 0 0", "save 0", "delete 0 3",
                                      "save 0", "sync"}));
}

// The name box of a device playlist: the device's playlists offered (the master one too, an unreadable one left
// out); a name that exists in any letter case is refused, except the renamed playlist's own name as it is.
TEST(NewIpodPlaylistForm, ANameThatExistsInAnyLetterCaseIsRefusedButTheRenamedOnesOwn)
{
  TestTranslation();
  TFakeIPodManager pods;
  pods.Devices = {PodWithPlaylists()};
  pods.Devices[0].Playlists.append({QStringLiteral("Rock"), false});
  // The typed name is checked against all readable names. "Rock" to "rock" is refused because only
  // the exact own name is excepted, and "pod" because the master counts. An empty name disables OK
  // but shows no warning.
  const struct
  {
    const char *Editing; // empty: a new playlist
    const char *Typed;
    bool OK, Warning;
  } cases[] = {{"Rock", "rock", false, true}, {"Rock", "Rock", true, false}, {"Rock", "Jazz", true, false},
               {"Rock", "Gym", false, true},  {"Rock", "", false, false},    {"", "rock", false, true},
               {"", "Rock", false, true},     {"", "pod", false, true},     {"", "Jazz", true, false},
               {"", "", false, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Editing) + " -> " + c.Typed);
    // A value no form returns here, so that an empty answer can be told from a callback that never
    // ran.
    QString answer = QStringLiteral("none");
    TNewIpodPlaylist *form =
        *c.Editing ? TNewIpodPlaylist::EditIpodPlaylist(pods, 0, QLatin1String(c.Editing), nullptr,
                                                       [&answer](const QString &AName) { answer = AName; })
                   : TNewIpodPlaylist::NewIpodPlaylist(pods, 0, nullptr,
                                                      [&answer](const QString &AName) { answer = AName; });
    ASSERT_NE(form, nullptr);
    QStringList offered;
    for (int i = 0; i < form->PlaylistNameComboBox->count(); ++i)
      offered << form->PlaylistNameComboBox->itemText(i);
    EXPECT_EQ(offered, (QStringList{"Pod", "Gym", "Road", "Rock"}));
    EXPECT_EQ(form->PlaylistNameComboBox->currentText(), QLatin1String(c.Editing));
    form->PlaylistNameComboBox->setEditText(QLatin1String(c.Typed));
    EXPECT_EQ(form->OKButton->isEnabled(), c.OK);
    // isVisibleTo asks whether the label would show if the form did, which holds whether or not
    // the form is on the screen yet.
    EXPECT_EQ(form->WarningImage->isVisibleTo(form), c.Warning);
    EXPECT_EQ(form->WarningLabel->isVisibleTo(form), c.Warning);
    if (c.OK) {
      form->OKButton->click();
      EXPECT_EQ(answer, QLatin1String(c.Typed));
    } else {
      // Cancelling also calls back, with an empty name, so a caller always learns that the form is
      // done.
      form->reject();
      EXPECT_EQ(answer, QString());
    }
    // Processes pending deleteLater calls, so a closed form is gone before the next case opens its
    // own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A playlist from an on-the-go list starts with the name the device suggests.
  QString made;
  TNewIpodPlaylist *otg = TNewIpodPlaylist::NewOTGPlaylist(pods, 0, nullptr, [&made](const QString &AName) { made = AName; });
  ASSERT_NE(otg, nullptr);
  EXPECT_EQ(otg->PlaylistNameComboBox->currentText(), QStringLiteral("On-The-Go 1"));
  EXPECT_TRUE(otg->OKButton->isEnabled());
  otg->OKButton->click();
  EXPECT_EQ(made, QStringLiteral("On-The-Go 1"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Without a device nothing opens and the name is empty at once.
  pods.Devices.clear();
  QString answer = QStringLiteral("none");
  // The callback runs inside the call, not later from the event loop; the answer is checked
  // straight after it.
  EXPECT_EQ(TNewIpodPlaylist::NewIpodPlaylist(pods, 0, nullptr, [&answer](const QString &AName) { answer = AName; }),
            nullptr);
  EXPECT_EQ(answer, QString());
}

} // namespace
} // namespace tavrin::test
