// Devices in the program on a virtual X display, as a user meets them. A music-explorer folder sent to a portable
// player: the test build's in-process player attached, the folder "Tones" (its tracks in CD1 and CD2) added to the
// library, opened in the explorer from the keyboard, its pop-up menu's "Copy to Device" and the player clicked, the
// player's "Music" folder taken in "Select destination folder", the progress window, and the player's tree
// afterwards. An iPod announced by a stand-in of the storage daemon on the program's system bus after the start:
// a folder copied to it through the same menu (read back by libgpod's checker), its node in the explorer showing its
// tracks in the device track list, a playlist made from the node's menu, the device's tracks put into it from the
// list's own menu (read back by the checker) and shown under its node, and the node's Eject Device reaching the
// daemon. The pictures docs/screenshots/devices.png and ipod-view.png come from here (TAVRIN_SCREENSHOT_TO names a
// file in the pictures' folder). The play queue's selected entry sent from the File menu: only it reaches the
// player, not the track list's selection.
#include "app/KeyedDisplayTest.h"

#include "common/FakeIpod.h"
#include "common/FakeUDisks2.h"
#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "foundation/Paths.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QThread>
#include <QJsonArray>
#include <QJsonObject>

namespace tavrin::test {
namespace {

class DeviceSendOnDisplayTest : public TKeyedDisplayTest
{
protected:
  static QStringList TreeUnder(const QString &ARoot)
  {
    QStringList tree;
    for (QDirIterator it(ARoot, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();) {
      const QString path = it.next();
      tree << path.mid(ARoot.size() + 1) + (QFileInfo(path).isDir() ? QStringLiteral("/") : QString());
    }
    tree.sort();
    return tree;
  }
  // The rows of a menu window that hold text, top to bottom, as the centres of their bands (a separator's thin
  // line is no band): found in a picture of the window, left of the submenu arrows and right of the icons.
  QList<int> MenuRows(const QString &AWindow)
  {
    const QString shot = MakeTempDir(QStringLiteral("menu")) + QStringLiteral("/menu.png");
    DisplayTool(Display(), QStringLiteral("import"), {QStringLiteral("-display"), Display(), QStringLiteral("-window"),
                                                      AWindow, shot});
    const QImage image(shot);
    QList<int> rows;
    int start = -1;
    for (int y = 0; y <= image.height(); ++y) {
      bool ink = false;
      for (int x = 28; y < image.height() && x < image.width() - 28 && !ink; ++x)
        ink = qGray(image.pixel(x, y)) < 215;
      if (ink && start < 0)
        start = y;
      if (!ink && start >= 0) {
        if (y - start >= 5)
          rows << (start + y) / 2;
        start = -1;
      }
    }
    return rows;
  }
  // The window that maps after the keys or the click, not one of those mapped before.
  QString NewWindow(TProgramRun &ARun, const QSet<QString> &ABefore)
  {
    QString found;
    (void)QTest::qWaitFor(
        [&] {
          const QSet<QString> now = VisibleWindows(Display(), ARun) - ABefore;
          found = now.isEmpty() ? QString() : *now.begin();
          return !found.isEmpty();
        },
        10000);
    return found;
  }
  static void Shot(const QString &AName)
  {
    const QByteArray keep = qgetenv("TAVRIN_SCREENSHOT_TO");
    if (!keep.isEmpty())
      SettledScreenPicture(Display(), QDir(QFileInfo(QString::fromLocal8Bit(keep)).absolutePath()).filePath(AName));
  }
  // The explorer's "My Computer", then each level opened and its first folder taken, down to AFolder (the explorer
  // lists the library's folders only).
  void OpenExplorerFolder(const QString &AWindow, const QString &AFolder)
  {
    const QString drive = paths::MountPointOf(AFolder);
    const int levels =
        int(QFileInfo(AFolder).path().mid(drive.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts).size());
    ASSERT_TRUE(ClickIn(AWindow, 86, 168));
    for (int i = 0; i < levels + 2; ++i) {
      ASSERT_TRUE(Keys({QStringLiteral("Right")}));
      QTest::qWait(700);
      ASSERT_TRUE(Keys({QStringLiteral("Down")}));
      QTest::qWait(300);
    }
  }
  // The pop-up menu of the explorer's current node (the Menu key); its window and text rows.
  QString NodeMenu(TProgramRun &ARun, QList<int> &ARows)
  {
    const QSet<QString> before = VisibleWindows(Display(), ARun);
    if (!Keys({QStringLiteral("Menu")}))
      return {};
    const QString menu = NewWindow(ARun, before);
    if (!menu.isEmpty()) {
      QTest::qWait(500);
      ARows = MenuRows(menu);
    }
    return menu;
  }
  // Row ARow of the menu clicked: the submenu it opens and its rows.
  QString OpenSubmenu(TProgramRun &ARun, const QString &AMenu, int ARow, QList<int> &ARows)
  {
    const QSet<QString> before = VisibleWindows(Display(), ARun);
    if (!ClickIn(AMenu, 60, ARow))
      return {};
    const QString submenu = NewWindow(ARun, before);
    if (!submenu.isEmpty()) {
      QTest::qWait(500);
      ARows = MenuRows(submenu);
    }
    return submenu;
  }
  bool ClickIn(const QString &AWindow, int AX, int AY)
  {
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QString::number(AX),
                QString::number(AY), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
  }
};

TEST_F(DeviceSendOnDisplayTest, AnExplorerFolderGoesToThePlayersMusicFolder)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no ffmpeg or ImageMagick";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString tones = run->Home() + QStringLiteral("/music/Tones");
  ASSERT_TRUE(QDir().mkpath(tones + QStringLiteral("/CD1")) && QDir().mkpath(tones + QStringLiteral("/CD2")));
  for (const char *file : {"CD1/01 Low.mp3", "CD1/02 Middle.mp3", "CD2/01 High.mp3"})
    ASSERT_NO_FATAL_FAILURE(MakeTone(tones + QLatin1Char('/') + QLatin1String(file), 330,
                                     {QStringLiteral("title=") + QFileInfo(QLatin1String(file)).baseName(),
                                      QStringLiteral("artist=Generator"), QStringLiteral("album=Tones")},
                                     20));
  // The player: a storage whose "Music" folder is there from the start.
  const QString player = run->Home() + QStringLiteral("/player");
  ASSERT_TRUE(QDir().mkpath(player + QStringLiteral("/65537/Music")));
  UsePseudoPlayer(*run, player);
  QString window;
  ASSERT_NO_FATAL_FAILURE(StartWithLibrary(*run, window, run->Home() + QStringLiteral("/music")));
  ASSERT_FALSE(window.isEmpty());

  // The explorer's "My Computer", then each level opened and its first folder taken, down to "Tones".
  const QString drive = paths::MountPointOf(tones);
  const int levels = int(QFileInfo(tones).path().mid(drive.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts).size());
  ASSERT_TRUE(ClickIn(window, 86, 168));
  for (int i = 0; i < levels + 2; ++i) {
    ASSERT_TRUE(Keys({QStringLiteral("Right")}));
    QTest::qWait(700);
    ASSERT_TRUE(Keys({QStringLiteral("Down")}));
    QTest::qWait(300);
  }
  // Its pop-up menu; the eighth entry is "Copy to Device", whose submenu lists the player second (after the
  // header).
  QString submenu;
  for (int attempt = 0; attempt < 2 && submenu.isEmpty(); ++attempt) {
    const QSet<QString> before = VisibleWindows(Display(), *run);
    ASSERT_TRUE(Keys({QStringLiteral("Menu")}));
    const QString menu = NewWindow(*run, before);
    ASSERT_FALSE(menu.isEmpty()) << WindowNames(*run).toStdString();
    QTest::qWait(500);
    const QList<int> rows = MenuRows(menu);
    ASSERT_GE(rows.size(), 8) << rows.size();
    const QSet<QString> withMenu = VisibleWindows(Display(), *run);
    ASSERT_TRUE(ClickIn(menu, 60, rows[7]));
    submenu = NewWindow(*run, withMenu);
    if (submenu.isEmpty())
      Keys({QStringLiteral("Escape")});
  }
  ASSERT_FALSE(submenu.isEmpty()) << WindowNames(*run).toStdString();
  QTest::qWait(500);
  const QList<int> deviceRows = MenuRows(submenu);
  // Plays For Sure Devices, Pseudo Player, iPod Devices, (none), Refresh.
  ASSERT_EQ(deviceRows.size(), 5) << run->JournalText().right(3000).toStdString();
  {
    const QByteArray keep = qgetenv("TAVRIN_SCREENSHOT_TO");
    if (!keep.isEmpty())
      SettledScreenPicture(Display(),
                           QDir(QFileInfo(QString::fromLocal8Bit(keep)).absolutePath()).filePath(QStringLiteral("devices.png")));
  }
  ASSERT_TRUE(ClickIn(submenu, 60, deviceRows[1]));

  // "Select destination folder" opens on the player's music root; OK takes it.
  const QString browser = FocusedWindow(*run, QStringLiteral("^Select destination folder$"));
  ASSERT_FALSE(browser.isEmpty()) << WindowNames(*run).toStdString() << "\n"
                                  << run->JournalText().right(3000).toStdString();
  QTest::qWait(500);
  const QSet<QString> withBrowser = VisibleWindows(Display(), *run);
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  // The small progress window shows while the files go, and closes at the end.
  bool progressShown = false;
  const QStringList expected{QStringLiteral("Music/"),
                             QStringLiteral("Music/Tones/"),
                             QStringLiteral("Music/Tones/CD1/"),
                             QStringLiteral("Music/Tones/CD1/01 Low.mp3"),
                             QStringLiteral("Music/Tones/CD1/02 Middle.mp3"),
                             QStringLiteral("Music/Tones/CD2/"),
                             QStringLiteral("Music/Tones/CD2/01 High.mp3")};
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const QString &w : VisibleWindows(Display(), *run) - withBrowser)
          progressShown = progressShown ||
                          Xdo({QStringLiteral("getwindowname"), w}).value_or(QString()).trimmed() == u"Working...";
        return TreeUnder(player + QStringLiteral("/65537")) == expected &&
               VisibleWindows(Display(), *run).size() == 1;
      },
      60000))
      << TreeUnder(player + QStringLiteral("/65537")).join(u',').toStdString() << "\n"
      << WindowNames(*run).toStdString();
  EXPECT_TRUE(progressShown);
  for (const char *file : {"CD1/01 Low.mp3", "CD1/02 Middle.mp3", "CD2/01 High.mp3"})
    EXPECT_EQ(QFileInfo(player + QStringLiteral("/65537/Music/Tones/") + QLatin1String(file)).size(),
              QFileInfo(tones + QLatin1Char('/') + QLatin1String(file)).size())
        << file;
  EXPECT_EQ(run->Stop(SIGTERM), 0);
}

TEST_F(DeviceSendOnDisplayTest, AnIPodAnnouncedAfterTheStartIsFilledShownGivenAPlaylistAndEjected)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no ffmpeg or ImageMagick";
  // The program's system bus: a private one where the storage daemon's stand-in answers under its own name.
  TPrivateBus system;
  ASSERT_FALSE(system.Address().isEmpty());
  // It answers from a thread of its own: the test's thread waits for the program without an event loop at times.
  struct TDaemon
  {
    QThread Thread;
    std::unique_ptr<TFakeUDisks2> Fake;
    explicit TDaemon(const QString &AAddress) : Fake(std::make_unique<TFakeUDisks2>(AAddress))
    {
      Thread.start();
      Fake->moveToThread(&Thread);
    }
    void Run(const std::function<void()> &AWork)
    {
      QMetaObject::invokeMethod(Fake.get(), AWork, Qt::BlockingQueuedConnection);
    }
    ~TDaemon()
    {
      Run([this] { Fake->moveToThread(QCoreApplication::instance()->thread()); });
      Thread.quit();
      Thread.wait();
    }
  } daemon(system.Address());
  ASSERT_TRUE(daemon.Fake->Connected());
  TFakeUDisks2 &udisks = *daemon.Fake;
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString tones = run->Home() + QStringLiteral("/music/Tones");
  ASSERT_TRUE(QDir().mkpath(tones));
  for (const char *title : {"Low", "High"})
    ASSERT_NO_FATAL_FAILURE(MakeTone(tones + QStringLiteral("/%1.mp3").arg(QLatin1String(title)), 330,
                                     {QStringLiteral("title=") + QLatin1String(title),
                                      QStringLiteral("artist=Generator"), QStringLiteral("album=Tones")},
                                     5));
  run->Environment().insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), system.Address());
  run->Process().setProcessEnvironment(run->Environment());
  QString window;
  // The detailed journal tells when the device track list has read the device.
  ASSERT_NO_FATAL_FAILURE(
      StartWithLibrary(*run, window, run->Home() + QStringLiteral("/music"), {QStringLiteral("/LOG_STARTUP")}));
  ASSERT_FALSE(window.isEmpty());

  // The iPod is plugged in: the daemon tells of its file system.
  const QString root = MakeFakeIpod();
  ASSERT_FALSE(root.isEmpty());
  daemon.Run([&] {
    udisks.AddFileSystem(QStringLiteral("/dev/sdb1"), QStringLiteral("/org/freedesktop/UDisks2/drives/Apple_iPod"),
                         root, QStringLiteral("POD"), true);
  });
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("Attached iPod")))
      << run->JournalText().right(3000).toStdString() << "\n" << run->StdErr().left(5000).constData();

  // The folder to the iPod: "Copy to Device", the iPod under its header (the fourth row).
  ASSERT_NO_FATAL_FAILURE(OpenExplorerFolder(window, tones));
  QList<int> rows;
  const QString menu = NodeMenu(*run, rows);
  ASSERT_FALSE(menu.isEmpty());
  ASSERT_GE(rows.size(), 8);
  QList<int> deviceRows;
  const QString submenu = OpenSubmenu(*run, menu, rows[7], deviceRows);
  ASSERT_FALSE(submenu.isEmpty());
  // Plays For Sure Devices, (none), iPod Devices, the iPod, Refresh.
  ASSERT_EQ(deviceRows.size(), 5);
  const QSet<QString> beforeCopy = VisibleWindows(Display(), *run) - QSet<QString>{menu, submenu};
  ASSERT_TRUE(ClickIn(submenu, 60, deviceRows[3]));
  QStringList titles;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        titles.clear();
        for (const QJsonValue &t : ReadFakeIpod(root).value(QStringLiteral("tracks")).toArray())
          titles << t.toObject().value(QStringLiteral("title")).toString();
        titles.sort();
        return titles == QStringList{QStringLiteral("High"), QStringLiteral("Low")};
      },
      30000))
      << titles.join(u',').toStdString() << "\n" << run->JournalText().right(3000).toStdString();
  // The copy's results window is closed.
  const QString results = NewWindow(*run, beforeCopy);
  if (!results.isEmpty()) {
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), results}).has_value());
    ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
    ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, results));
  }

  // The device's node: My Computer closed, then down to the Devices root and right to its first node (Right opens
  // a closed node and goes into an open one); the track list shows the device's two tracks.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value());
  ASSERT_TRUE(ClickIn(window, 86, 168));
  ASSERT_TRUE(Keys({QStringLiteral("Left")}));
  QTest::qWait(300);
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Right")}));
  QTest::qWait(700);
  ASSERT_TRUE(Keys({QStringLiteral("Right")}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return run->JournalText().contains(QStringLiteral("iPod list: device 0 (0), 2 tracks")); }, 10000))
      << run->JournalText().right(3000).toStdString();
  QTest::qWait(1000);

  // "New Playlist" of the node's menu (its fifth row): the name typed.
  rows.clear();
  const QString deviceMenu = NodeMenu(*run, rows);
  ASSERT_FALSE(deviceMenu.isEmpty());
  ASSERT_GE(rows.size(), 5) << rows.size();
  ASSERT_TRUE(ClickIn(deviceMenu, 60, rows[4]));
  const QString name = FocusedWindow(*run, QStringLiteral("^New Playlist$"));
  ASSERT_FALSE(name.isEmpty()) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Type(QStringLiteral("Road Trip")));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, name));
  // The explorer reads its tree again after the new playlist; then the device's node, under the open Devices root
  // below the closed My Computer, is chosen again, and the list reads the device again.
  QTest::qWait(1500);
  const QString listed = QStringLiteral("iPod list: device 0 (0), 2 tracks");
  const qsizetype before = run->JournalText().count(listed);
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value());
  // The Devices root first, so that the node's click is a change of node whichever node the reading left chosen.
  ASSERT_TRUE(ClickIn(window, 86, 186));
  QTest::qWait(700);
  ASSERT_TRUE(ClickIn(window, 120, 204));
  ASSERT_TRUE(QTest::qWaitFor([&] { return run->JournalText().count(listed) > before; }, 10000))
      << run->JournalText().right(3000).toStdString();
  // The node opened (the keypad's +, which leaves the selection) shows the new playlist.
  ASSERT_TRUE(Keys({QStringLiteral("KP_Add")}));
  QTest::qWait(700);

  // The device's two tracks into the new playlist: both rows of the list selected, its menu's "Add to Playlist"
  // (the fourth row from its end, before Move Up, Move Down and Delete), the one playlist offered taken with OK.
  ASSERT_TRUE(ClickIn(window, 320, 167));
  ASSERT_TRUE(Keys({QStringLiteral("ctrl+a")}));
  QTest::qWait(300);
  rows.clear();
  const QString listMenu = NodeMenu(*run, rows);
  ASSERT_FALSE(listMenu.isEmpty());
  ASSERT_GE(rows.size(), 8) << rows.size();
  ASSERT_TRUE(ClickIn(listMenu, 60, rows[rows.size() - 4]));
  const QString choice = FocusedWindow(*run, QStringLiteral("^Select Playlist$"));
  ASSERT_FALSE(choice.isEmpty()) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, choice));
  QStringList inList;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QJsonObject dump = ReadFakeIpod(root);
        inList.clear();
        for (const int id : CheckedPlaylist(dump, QStringLiteral("Road Trip")))
          inList << CheckedTrack(dump, id).value(QStringLiteral("title")).toString();
        inList.sort();
        return inList == QStringList{QStringLiteral("High"), QStringLiteral("Low")};
      },
      15000))
      << inList.join(u',').toStdString() << "\n" << run->JournalText().right(3000).toStdString();
  // The playlist's node shows its tracks in the list.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value());
  ASSERT_TRUE(ClickIn(window, 112, 222));
  QTest::qWait(1500);
  Shot(QStringLiteral("ipod-view.png"));
  // The device's node again, for its menu.
  ASSERT_TRUE(ClickIn(window, 120, 204));
  QTest::qWait(1000);

  // "Eject Device" of the node's menu (its third row), the question answered Yes: the daemon unmounts the file
  // system and powers the drive off.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value());
  rows.clear();
  const QString ejectMenu = NodeMenu(*run, rows);
  ASSERT_FALSE(ejectMenu.isEmpty());
  ASSERT_GE(rows.size(), 3);
  const QSet<QString> beforeQuestion = VisibleWindows(Display(), *run);
  ASSERT_TRUE(ClickIn(ejectMenu, 60, rows[2]));
  const QString question = NewWindow(*run, beforeQuestion - QSet<QString>{ejectMenu});
  ASSERT_FALSE(question.isEmpty()) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question}).has_value());
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  QStringList calls;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        daemon.Run([&] { calls = udisks.Calls; });
        return calls.size() >= 2;
      },
      30000))
      << calls.join(u',').toStdString() << "\n" << run->JournalText().right(3000).toStdString();
  EXPECT_TRUE(calls.first().startsWith(QStringLiteral("Unmount"))) << calls.join(u',').toStdString();
  EXPECT_EQ(run->Stop(SIGTERM), 0);
}

// The play queue as the source of a send: the found tracks all selected and enqueued, the queue's second entry
// clicked, then File > Send To > Device > the player: only that entry goes, though the track list still has all three
// selected.
TEST_F(DeviceSendOnDisplayTest, TheQueuesSelectedEntryGoesToThePlayerFromTheFileMenu)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no ffmpeg or ImageMagick";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = run->Home() + QStringLiteral("/music");
  ASSERT_TRUE(QDir().mkpath(music));
  for (int n = 1; n <= 3; ++n)
    ASSERT_NO_FATAL_FAILURE(MakeTone(music + QStringLiteral("/0%1 Walk.mp3").arg(n), 220 * n,
                                     {QStringLiteral("title=Walk %1").arg(n), QStringLiteral("artist=Generator"),
                                      QStringLiteral("album=Tones"), QStringLiteral("track=%1").arg(n)},
                                     5));
  const QString player = run->Home() + QStringLiteral("/player");
  ASSERT_TRUE(QDir().mkpath(player + QStringLiteral("/65537/Music")));
  UsePseudoPlayer(*run, player);
  const QString window = StartAndFindWalks(*run, music);
  if (window.isEmpty() || HasFailure())
    return;
  // The found tracks: the first row clicked, Shift+End, "Enqueue Last" (Alt+Return); then the queue's second entry.
  ASSERT_TRUE(ClickIn(window, 340, 167));
  ASSERT_TRUE(Keys({QStringLiteral("shift+End"), QStringLiteral("alt+Return")}));
  QTest::qWait(800);
  ASSERT_TRUE(ClickIn(window, 220, 473));
  QTest::qWait(500);

  // File (Alt+F); "Send To" is its fifth row, "Device" the last of that submenu, the player the second of its list.
  const QSet<QString> before = VisibleWindows(Display(), *run);
  ASSERT_TRUE(Keys({QStringLiteral("alt+f")}));
  const QString file = NewWindow(*run, before);
  ASSERT_FALSE(file.isEmpty()) << WindowNames(*run).toStdString();
  QTest::qWait(500);
  const QList<int> fileRows = MenuRows(file);
  ASSERT_GE(fileRows.size(), 5);
  QList<int> sendRows, deviceRows;
  const QString sendTo = OpenSubmenu(*run, file, fileRows[4], sendRows);
  ASSERT_FALSE(sendTo.isEmpty() || sendRows.isEmpty()) << WindowNames(*run).toStdString();
  const QString device = OpenSubmenu(*run, sendTo, sendRows.last(), deviceRows);
  ASSERT_FALSE(device.isEmpty()) << WindowNames(*run).toStdString();
  ASSERT_EQ(deviceRows.size(), 5) << run->JournalText().right(3000).toStdString();
  ASSERT_TRUE(ClickIn(device, 60, deviceRows[1]));

  // "Select destination folder" on the player's music root; OK takes it.
  const QString browser = FocusedWindow(*run, QStringLiteral("^Select destination folder$"));
  ASSERT_FALSE(browser.isEmpty()) << WindowNames(*run).toStdString() << "\n"
                                  << run->JournalText().right(3000).toStdString();
  QTest::qWait(500);
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  const QStringList expected{QStringLiteral("Music/"), QStringLiteral("Music/02 Walk.mp3")};
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return TreeUnder(player + QStringLiteral("/65537")) == expected && VisibleWindows(Display(), *run).size() == 1; },
      60000))
      << TreeUnder(player + QStringLiteral("/65537")).join(u',').toStdString() << "\n"
      << WindowNames(*run).toStdString();
  EXPECT_EQ(run->Stop(SIGTERM), 0);
}

} // namespace
} // namespace tavrin::test

