// Sending to devices outside a synchronisation, over an in-process MTP player and a fake iPod made by libgpod
// behind a stand-in of the storage daemon: the device submenu with and without devices, a folder's tree made on
// the player parents first and then copied, a send refused for one kilobyte too many (nothing copied, the player
// released), three tracks to the iPod read back by libgpod's own checker, an eject refused while the iPod's file
// plays, the order in which each send command refuses, and the iPod choice the eject asks.
#include "devices/send/DeviceSendCommands.h"

#include "devices/ipod/SelectIPodForm.h"

#include "common/FakeIpod.h"
#include "common/FakeUDisks2.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/settings/TavrinSession.h"
#include "platform/mtp/FakeMTPDevice.h"
#include "services/devices/ipod/IPodManager.h"
#include "services/devices/mtp/MTPManager.h"
#include "shell/commands/ActionDataModule.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "ui/forms/ProgressForms.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QComboBox>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Runs the event loop in passes until ADone holds or AMs milliseconds have gone by, so that queued
// signals and timers of the code under test are delivered while the test waits. The condition is
// read once more after the loop, so a state reached in the last pass still counts as success.
template <typename TDone> bool WaitUntil(TDone ADone, int AMs = 20000)
{
  for (QDeadlineTimer deadline(AMs); !ADone() && !deadline.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return ADone();
}

// Flattens a menu into one string per action so that a whole menu compares as one text. The
// suffixes come in a fixed order: state, bold, picture. A disabled bold heading gives "iPod
// Devices [off] [bold]", an enabled player with picture 0 gives "Walker [0]", a separator gives
// "-".
QStringList MenuLines(const QMenu &AMenu)
{
  QStringList lines;
  for (const QAction *a : AMenu.actions()) {
    if (a->isSeparator()) {
      lines << QStringLiteral("-");
      continue;
    }
    QString line = a->text();
    if (!a->isEnabled())
      line += QStringLiteral(" [off]");
    if (a->font().bold())
      line += QStringLiteral(" [bold]");
    // The property is tested for being set and not for its number: an unset one would also convert
    // to 0 and could not be told from picture 0.
    if (a->property("ImageIndex").isValid())
      line += QStringLiteral(" [%1]").arg(a->property("ImageIndex").toInt());
    lines << line;
  }
  return lines;
}

// Makes the parent folders first, as opening a file for writing creates none. The ASSERT leaves
// only this helper, so a test goes on after a failed open, with the failure recorded. Sizes are in
// bytes, while the players' free space is given in kilobytes.
void WriteBytes(const QString &AFile, qint64 ASize)
{
  QDir().mkpath(QFileInfo(AFile).path());
  QFile f(AFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(ASize, 'x'));
}

// Each test attaches the devices it needs, then calls MakeCommands, then sends. The commands get
// raw pointers to the managers and callbacks that read this fixture, so both have to outlive them.
struct DeviceSendCommands : ::testing::Test
{
  QString Dir;
  // Shared with the manager made in SetUp, so a player attached here later is found by that
  // manager's next refresh.
  std::shared_ptr<mtp::TFakeMTPLibrary> Library = std::make_shared<mtp::TFakeMTPLibrary>();
  std::shared_ptr<mtp::TFakeMTPDevice> Player;
  std::unique_ptr<TMTPManager> MTP;
  std::unique_ptr<TFakeUDisks2> UDisks;
  std::unique_ptr<TIPodDeviceManager> IPods;
  std::unique_ptr<TActionDataModule> Actions;
  std::unique_ptr<TDeviceSendCommands> Commands;
  QStringList Boxes;
  QList<QPair<QString, int>> Selected;
  // Read through callbacks at the moment of a command, like Selected, so a test may change them
  // after MakeCommands.
  QString Folder, Playing;
  // The folder the user picks on the player ("" cancels); how often the browser was opened.
  QString PickFolder = QStringLiteral("Music");
  int FolderAsked = 0;
  // What happens while the user picks the folder.
  std::function<void()> WhileChoosing;

  void SetUp() override
  {
    TestTranslation();
    Dir = MakeTempDir(QStringLiteral("send"));
    // The session is one object for the whole process. Its flags are written before each test
    // because a test may have left them changed, as the one about the order of refusals does with
    // the MTP flag.
    TTavrinSession &session = *TTavrinSession::GetInstance();
    session.SetDotNet35Installed(true);
    session.SetMTPManagerAvailable(true);
    session.SetDeviceSyncRunning(false);
    MTP = std::make_unique<TMTPManager>(
        Library, TMTPManagerPaths{Dir + QStringLiteral("/logs"), Dir + QStringLiteral("/tmp"), false});
    Actions = std::make_unique<TActionDataModule>(nullptr);
    // Keeps each message text in Boxes and answers with a default result, so no dialog waits for a
    // user. The tests compare Boxes as a whole, which also catches a box too many.
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      Boxes << ARequest.Text;
      return TMessageAnswer{};
    });
  }
  void TearDown() override
  {
    // The interceptor is global and captures this fixture, so it has to go before the fixture
    // does.
    SetMessageInterceptor({});
    // The commands go first: they hold a reference to Actions and raw pointers to the managers.
    Commands.reset();
    Actions.reset();
    IPods.reset();
    TTavrinSession::GetInstance()->SetDeviceSyncRunning(false);
  }

  // Plugs in a player with one storage and AFreeKB kilobytes free. Its content is a real folder on
  // disk, named after the storage's ID, in which Music is made beforehand; that is the folder
  // PickFolder names, and the tree of an untouched player is therefore "Music/".
  void AttachPlayer(qint64 AFreeKB)
  {
    QDir().mkpath(Dir + QStringLiteral("/player/65537/Music"));
    Player = std::make_shared<mtp::TFakeMTPDevice>(Dir + QStringLiteral("/player"),
                                                   QList<mtp::TFakeMTPDevice::TStorage>{{QStringLiteral("65537"),
                                                                                         64 * 1024, AFreeKB}});
    Player->FriendlyName = QStringLiteral("Walker");
    Library->Attach(mtp::TMTPRawDevice{QStringLiteral("001:004"), 0x054c, 0x0a10}, Player);
    // The tests send to the player by its index 0 right afterwards, so it has to be in the
    // manager's list by then.
    MTP->RefreshNow();
  }
  // A fake iPod mounted; false when there is no session bus for the daemon's stand-in.
  QString AttachIPod()
  {
    if (!QDBusConnection::sessionBus().isConnected())
      return {};
    UDisks = std::make_unique<TFakeUDisks2>();
    const QString root = MakeFakeIpod();
    UDisks->AddFileSystem(QStringLiteral("/dev/sdb1"), QStringLiteral("/org/freedesktop/UDisks2/drives/Apple_iPod"),
                          root, QStringLiteral("POD"), false);
    IPods = std::make_unique<TIPodDeviceManager>(
        std::make_unique<udisks::TUDisks2>(QDBusConnection::sessionBus(), UDisks->Service()), TIPodManagerWindows{});
    // The mount folder goes back to the caller, which uses it to read the iPod's content. A
    // refresh that returns false gives the same empty string as a missing bus.
    return IPods->RefreshDevices() ? root : QString();
  }
  // Takes the managers as they are at this moment. Before AttachIPod the iPod pointer is null, so
  // a test that attaches an iPod later has to call this again; the new commands then replace the
  // old ones.
  void MakeCommands()
  {
    TDeviceSendServices services;
    services.MTP = MTP.get();
    services.IPods = IPods.get();
    services.SelectedFiles = [this] { return Selected; };
    services.SelectedFolder = [this] { return Folder; };
    services.PlayingFile = [this] { return Playing; };
    // Stands in for the folder browser and answers before it returns. The counter lets a test
    // prove that a refusal came before the user was asked.
    services.ChooseMTPFolder = [this](mtp::TMTPDeviceSession &ASession, const QString &, QWidget *,
                                      std::function<void(const QString &)> ADone) {
      ++FolderAsked;
      if (WhileChoosing)
        WhileChoosing();
      // The answer is the folder's object ID on the device and not its path. Both a cancel and a
      // path the device does not have end as an empty ID.
      const auto folder = PickFolder.isEmpty() ? std::nullopt : ASession.ObjectAtPath(PickFolder);
      ADone(folder ? folder->ID : QString());
    };
    services.ChooseIPod = [](QWidget *, std::function<void(int)> ADone) { ADone(0); };
    Commands = std::make_unique<TDeviceSendCommands>(*Actions, std::move(services));
  }
};

} // namespace

// Builds the same menu twice, first with no device at all and a null iPod manager, then with one
// device of each kind.
TEST_F(DeviceSendCommands, TheMenuListsEachKindWithNoneWhereThereAreNone)
{
  MakeCommands();
  QMenu menu;
  Commands->BuildMTPMenu(menu, false);
  EXPECT_EQ(MenuLines(menu).join(u'|').toStdString(),
            "Plays For Sure Devices [off] [bold]|(none) [off]|iPod Devices [off] [bold]|(none) [off]|-|Refresh");
  // The last line is the shared refresh action itself and not a new one with the same caption, so
  // triggering it from the menu runs the common command.
  EXPECT_EQ(menu.actions().last(), Actions->RefreshMTPDevicesAction);

  // A player without an icon file takes picture 0; the iPod picture 1.
  AttachPlayer(1024 * 1024);
  if (AttachIPod().isEmpty())
    GTEST_SKIP() << "no session bus for the iPod";
  // The first commands were made while there was no iPod manager, so they would still list
  // "(none)".
  MakeCommands();
  // The menu still holds the lines of the first build. The expected text has none of them, so
  // building has to replace the old content and not add to it.
  Commands->BuildMTPMenu(menu, true);
  EXPECT_EQ(MenuLines(menu).join(u'|').toStdString(),
            ("Plays For Sure Devices [off] [bold]|Walker [0]|iPod Devices [off] [bold]|" + IPods->FriendlyName(0) +
             " [1]|-|Refresh")
                .toStdString());
}

// The tree must exist on the player before its files can go in: Album is needed for CD1 and CD2,
// and those for the two tracks.
TEST_F(DeviceSendCommands, AFolderIsMadeOnThePlayerParentsFirstThenCopied)
{
  AttachPlayer(1024 * 1024);
  const QString music = MakeTempDir(QStringLiteral("library"));
  Folder = music + QStringLiteral("/Album");
  WriteBytes(Folder + QStringLiteral("/CD1/one.mp3"), 3000);
  WriteBytes(Folder + QStringLiteral("/CD2/two.mp3"), 4000);
  // Not a music file: it is missing from the player's tree expected below, although its folder is
  // sent.
  WriteBytes(Folder + QStringLiteral("/CD2/notes.txt"), 10);
  MakeCommands();
  // The files are given with CD2 first, yet the result starts with the sent folder and has CD1
  // before CD2. The order thus comes from the paths and not from the input, and a parent precedes
  // what lies in it.
  EXPECT_EQ(TDeviceSendCommands::FoldersToCreate(Folder, {Folder + QStringLiteral("/CD2/two.mp3"),
                                                          Folder + QStringLiteral("/CD1/one.mp3")}),
            (QStringList{Folder, Folder + QStringLiteral("/CD1"), Folder + QStringLiteral("/CD2")}));

  Commands->SendFolderToMTPDevice(0);
  EXPECT_EQ(FolderAsked, 1);
  // The send returns while the copy is still running, so the outcome can be looked at only after
  // the waits below.
  ASSERT_TRUE(Commands->Copying());
  ASSERT_TRUE(Commands->ProgressForm());
  EXPECT_TRUE(Commands->ProgressForm()->isVisible());
  ASSERT_TRUE(WaitUntil([this] { return !Commands->Copying(); }));
  // Waited for separately, because the progress window may go a little later than the copying
  // state.
  EXPECT_TRUE(WaitUntil([this] { return Commands->ProgressForm() == nullptr; }));
  EXPECT_EQ(Player->Tree(QStringLiteral("65537")).join(u'|').toStdString(),
            "Music/|Music/Album/|Music/Album/CD1/|Music/Album/CD1/one.mp3|Music/Album/CD2/|Music/Album/CD2/two.mp3");
  EXPECT_EQ(QFileInfo(Player->StorageFolder(QStringLiteral("65537")) + QStringLiteral("/Music/Album/CD2/two.mp3")).size(),
            4000);
  // The copy's end refreshes the list, whose probe holds a session of its own for a moment.
  EXPECT_TRUE(WaitUntil([this] { return !MTP->Refreshing(); }));
  EXPECT_EQ(Player->OpenSessions(), 0);
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(u'\n').toStdString();
}

// The free space is 1000 KB. The files take 1000 KB and 1 KB, so both together need 1001 KB and
// are refused, while a.mp3 alone needs exactly 1000 KB and is accepted: the limit itself still
// fits.
TEST_F(DeviceSendCommands, OneKilobyteTooManyIsRefusedAndNothingCopied)
{
  AttachPlayer(1000);
  const QString music = MakeTempDir(QStringLiteral("library"));
  WriteBytes(music + QStringLiteral("/a.mp3"), 1000 * 1024);
  WriteBytes(music + QStringLiteral("/b.mp3"), 1024);
  struct TCase
  {
    const char *What;
    std::function<void()> Send;
  };
  const QList<TCase> cases = {
      {"the selection", [&] { Commands->SendToMTPDevice(0); }},
      {"the folder", [&] { Commands->SendFolderToMTPDevice(0); }},
  };
  // The selection and the folder hold the same two files, so both cases miss the limit by the same
  // kilobyte.
  Selected = {{music + QStringLiteral("/a.mp3"), 1}, {music + QStringLiteral("/b.mp3"), 2}};
  Folder = music;
  MakeCommands();
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    Boxes.clear();
    c.Send();
    EXPECT_EQ(Boxes, QStringList{QStringLiteral("Not enough free space available on the device")});
    // The space is checked before the folder browser opens, so the user does not choose a target
    // for nothing. The session opened for the check has to be closed again on this path too.
    EXPECT_EQ(FolderAsked, 0);
    EXPECT_FALSE(Commands->Copying());
    EXPECT_EQ(Player->OpenSessions(), 0);
    EXPECT_EQ(Player->Tree(QStringLiteral("65537")), QStringList{QStringLiteral("Music/")});
  }
  // With the one kilobyte less it goes.
  Selected.removeLast();
  Commands->SendToMTPDevice(0);
  ASSERT_TRUE(WaitUntil([this] { return !Commands->Copying(); }));
  EXPECT_EQ(Player->Tree(QStringLiteral("65537")), (QStringList{QStringLiteral("Music/"), QStringLiteral("Music/a.mp3")}));
}

// Covers two things that need a copy lasting long enough to be observed: other sends during it,
// and a file that fails in it without stopping the rest.
TEST_F(DeviceSendCommands, ASecondSendIsRefusedWhileACopyRunsAndTheFailuresAreListedAtItsEnd)
{
  AttachPlayer(1024 * 1024);
  // A slow link, so that the copy is still running when the user sends again.
  Player->ChunkSize = 4 * 1024;
  // At 4 KB a chunk the 200 KB of a.mp3 make 50 chunks, and 20 ms for each stretches the copy to
  // about a second.
  Player->ChunkDelayMs = 20;
  const QString music = MakeTempDir(QStringLiteral("library"));
  const QString kept = music + QStringLiteral("/a.mp3"), gone = music + QStringLiteral("/b.mp3");
  WriteBytes(kept, 200 * 1024);
  WriteBytes(gone, 2 * 1024);
  Selected = {{kept, 1}, {gone, 2}};
  Folder = music;
  // The file disappears after the space was checked.
  WhileChoosing = [gone] { QFile::remove(gone); };
  MakeCommands();
  Commands->SendToMTPDevice(0);
  ASSERT_TRUE(Commands->Copying());
  WhileChoosing = {};
  // A value above 0 shows that data is really moving, so the sends below meet a copy in progress
  // and not one still being prepared.
  ASSERT_TRUE(WaitUntil([this] { return Commands->ProgressForm()->ProgressBar()->value() > 0; }));
  const struct
  {
    const char *What;
    std::function<void()> Send;
  } again[] = {{"the selection", [&] { Commands->SendToMTPDevice(0); }},
               {"the folder", [&] { Commands->SendFolderToMTPDevice(0); }}};
  for (const auto &c : again) {
    SCOPED_TRACE(c.What);
    Boxes.clear();
    c.Send();
    EXPECT_EQ(Boxes, QStringList{QStringLiteral("Files are being sent to a device. Please wait until that copy has ended.")});
    // Still the one question of the first send: the refusal comes before the browser.
    EXPECT_EQ(FolderAsked, 1);
    // The one open session belongs to the running copy. A refused send must neither add a second
    // nor close this one.
    EXPECT_EQ(Player->OpenSessions(), 1);
  }
  // Drops the refusals so that only the report at the copy's end is left to compare.
  Boxes.clear();
  ASSERT_TRUE(WaitUntil([this] { return !Commands->Copying(); }, 60000));
  // The report may appear after Copying has turned false, so it is waited for on its own.
  EXPECT_TRUE(WaitUntil([this] { return !Boxes.isEmpty(); }));
  EXPECT_EQ(Boxes, QStringList{QStringLiteral("1 file(s) could not be sent to the device.\n\nUnable to locate file: %1.")
                                   .arg(gone)});
  // The missing b.mp3 is reported but did not undo or prevent the copy of a.mp3.
  EXPECT_EQ(Player->Tree(QStringLiteral("65537")), (QStringList{QStringLiteral("Music/"), QStringLiteral("Music/a.mp3")}));
}

TEST_F(DeviceSendCommands, ThreeTracksGoToTheIPodAndItsPlayingFileKeepsItAttached)
{
  const QString root = AttachIPod();
  if (root.isEmpty())
    GTEST_SKIP() << "no session bus for the iPod";
  const QString music = MakeTempDir(QStringLiteral("library"));
  for (const char *name : {"One", "Two", "Three"}) {
    const QString file = music + QStringLiteral("/%1.mp3").arg(QLatin1String(name));
    // Half a second of silence as MP3, with a title and an artist written into the tags, so that
    // each track has real metadata and a playable length.
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("anullsrc=r=44100:cl=mono"), QStringLiteral("-t"),
                          QStringLiteral("0.5"), QStringLiteral("-metadata"), QStringLiteral("title=") + QLatin1String(name),
                          QStringLiteral("-metadata"), QStringLiteral("artist=Band"), QStringLiteral("-c:a"),
                          QStringLiteral("libmp3lame"), file}),
              0);
    Selected << qMakePair(file, 0);
  }
  MakeCommands();
  Commands->SendToIPod(0);
  // Read without any waiting: sending to the iPod has written both the files and the database by
  // the time the call returns.
  const QJsonArray tracks = ReadFakeIpod(root).value(QStringLiteral("tracks")).toArray();
  ASSERT_EQ(tracks.size(), 3);
  // The database and the disk have to agree: each track's path, which is relative to the mount
  // folder, must lead to a file that was copied.
  for (const QJsonValue &track : tracks)
    EXPECT_TRUE(QFileInfo::exists(root + track.toObject().value(QStringLiteral("file")).toString()));

  // The file playing lies on the iPod: the eject is refused and the iPod stays.
  Playing = root + tracks[0].toObject().value(QStringLiteral("file")).toString();
  Commands->EjectIpodDeviceActionExecute();
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_EQ(Boxes[0].toStdString(), "The device cannot be ejected while one of its files is playing.");
  EXPECT_EQ(IPods->GetCount(), 1);
  // The daemon received no call at all, so the refusal came before anything was unmounted or
  // powered off.
  EXPECT_TRUE(UDisks->Calls.isEmpty());
}

// Where two reasons to refuse hold at once, the box shows which one is tested first. The order
// differs by command: for the player the selection looks at the running synchronisation first, the
// folder at the missing manager.
TEST_F(DeviceSendCommands, EachSendRefusesInItsOwnOrder)
{
  AttachPlayer(1024 * 1024);
  const QString music = MakeTempDir(QStringLiteral("library"));
  WriteBytes(music + QStringLiteral("/a.mp3"), 100);
  Selected = {{music + QStringLiteral("/a.mp3"), 1}};
  Folder = music;
  MakeCommands();
  const QString running = QStringLiteral("Your device is being synchronised. Please wait until that job has ended.");
  const QString noMTP = QStringLiteral("Portable players (MTP) cannot be reached: their support is not available.");
  struct TCase
  {
    const char *What;
    bool SyncRunning, MTPAvailable;
    std::function<void()> Send;
    QString Box;
  };
  // The first two rows set both obstacles and differ only in the command. The fourth shows that a
  // missing MTP manager does not matter to the iPod, where only the synchronisation counts.
  const QList<TCase> cases = {
      {"selection to the player: the running synchronisation first", true, false,
       [&] { Commands->SendToMTPDevice(0); }, running},
      {"folder to the player: the missing manager first", true, false, [&] { Commands->SendFolderToMTPDevice(0); },
       noMTP},
      {"selection to the player without the manager", false, false, [&] { Commands->SendToMTPDevice(0); }, noMTP},
      {"selection to the iPod while a synchronisation runs", true, false, [&] { Commands->SendToIPod(0); }, running},
      {"folder to the iPod while a synchronisation runs", true, true, [&] { Commands->SendFolderToIPod(0); }, running},
  };
  TTavrinSession &session = *TTavrinSession::GetInstance();
  // Listing the player may have opened sessions already, so the count is compared with this
  // starting value and not with 0.
  const int opened = Player->SessionsOpened();
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    session.SetDeviceSyncRunning(c.SyncRunning);
    session.SetMTPManagerAvailable(c.MTPAvailable);
    Boxes.clear();
    c.Send();
    EXPECT_EQ(Boxes, QStringList{c.Box});
    EXPECT_FALSE(Commands->Copying());
  }
  EXPECT_EQ(FolderAsked, 0);
  EXPECT_EQ(Player->SessionsOpened(), opened);
  EXPECT_EQ(Player->Tree(QStringLiteral("65537")), QStringList{QStringLiteral("Music/")});
}

TEST_F(DeviceSendCommands, TheIPodChoicePreselectsTheFirstAndCancelGivesNone)
{
  if (AttachIPod().isEmpty())
    GTEST_SKIP() << "no session bus for the iPod";
  // Each round makes a new form. The start value -2 is neither of the two possible answers, 0 for
  // the first iPod and -1 for a cancel, so it would show that the callback never ran.
  for (const bool ok : {true, false}) {
    int chosen = -2;
    TSelectIPodForm *form = TSelectIPodForm::SelectIPodDevice(*IPods, nullptr, [&chosen](int ADevice) { chosen = ADevice; });
    ASSERT_EQ(form->DeviceComboBox->count(), 1);
    EXPECT_EQ(form->DeviceComboBox->currentText(), IPods->FriendlyName(0));
    (ok ? form->OKButton : form->CancelButton)->click();
    EXPECT_EQ(chosen, ok ? 0 : -1);
  }
}
