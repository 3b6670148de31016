// The attached portable players as the manager lists them, over the in-process detector and players.

#include "services/devices/mtp/MTPManager.h"
#include "services/devices/mtp/MTPItems.h"

#include "common/TestSupport.h"
#include "platform/mtp/FakeMTPDevice.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::mtp;
using namespace tavrin::test;

namespace {

// The library stands in for detection and is shared with the manager, so a test can attach or
// detach players while the manager still shows its earlier list. The paths are built from dir and
// therefore declared after it; their last value switches detailed logging on.
struct MTPManagerTest : ::testing::Test
{
  QString dir = MakeTempDir(QStringLiteral("mtpman"));
  std::shared_ptr<TFakeMTPLibrary> library = std::make_shared<TFakeMTPLibrary>();
  TMTPManagerPaths paths{QDir(dir).filePath(QStringLiteral("logs")), QDir(dir).filePath(QStringLiteral("tmp")), true};

  // Makes a player and plugs it in. Its folder is named by the part of the location after the
  // colon, so "001:004" lives in "004", and two players in one test need different numbers there.
  // The product is fixed, which gives IDs such as "001:004 04e8:1234". The returned device can
  // still be changed until the next listing reads it.
  std::shared_ptr<TFakeMTPDevice> Attach(const QString &ALocation, std::uint16_t AVendor, QList<TFakeMTPDevice::TStorage> AStorages,
                                         const QString &AName = QString())
  {
    auto device = std::make_shared<TFakeMTPDevice>(QDir(dir).filePath(ALocation.section(QLatin1Char(':'), 1)), AStorages);
    device->FriendlyName = AName;
    device->SerialNumber = QStringLiteral("SER") + ALocation;
    library->Attach(TMTPRawDevice{ALocation, AVendor, 0x1234}, device);
    return device;
  }
};

} // namespace

TEST_F(MTPManagerTest, OneEntryPerStorageAndEachPlayerOnceInTheDevicesString)
{
  Attach(QStringLiteral("001:004"), 0x04e8, {{QStringLiteral("65537"), 100, 50}, {QStringLiteral("131073"), 200, 20}},
         QStringLiteral("Galaxy"));
  // Apple's are the iPod side's: never opened, never listed.
  Attach(QStringLiteral("001:005"), kAppleVendorID, {{QStringLiteral("1"), 100, 50}}, QStringLiteral("iPhone"));
  Attach(QStringLiteral("002:007"), 0x0781, {{QStringLiteral("65537"), 100, 50}});
  library->AttachUnopenable(TMTPRawDevice{QStringLiteral("003:001"), 0x0e21, 1});

  TMTPManager manager(library, paths);
  // Creating a manager lists nothing; the list stays empty until a refresh is asked for.
  EXPECT_FALSE(manager.AnyDevices());
  EXPECT_TRUE(manager.DevicesString().isEmpty());
  manager.RefreshNow();
  // Two entries come from the first player and one from the third. The Apple one is left out, and
  // so is the one that cannot be opened.
  ASSERT_EQ(manager.Count(), 3);
  // Three players were tried: the two that are listed and the one that refuses to open. The Apple
  // one is ruled out by its vendor ID before any attempt.
  EXPECT_EQ(library->Probes(), 3);

  // The first player's two rows differ only in Storage. Index is 0 in all three rows, so it is not
  // an entry's place in the list.
  struct Row
  {
    const char *ID, *Name, *Serial, *Storage;
    int Index;
  };
  const Row rows[] = {{"001:004 04e8:1234", "Galaxy", "SER001:004", "65537", 0},
                      {"001:004 04e8:1234", "Galaxy", "SER001:004", "131073", 0},
                      {"002:007 0781:1234", "Fake Player", "SER002:007", "65537", 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TMTPDevice &d = manager.GetDevice(i);
    EXPECT_EQ(d.ID, QString::fromLatin1(rows[i].ID));
    EXPECT_EQ(d.Name, QString::fromLatin1(rows[i].Name)); // the model without a friendly name
    EXPECT_EQ(d.SerialNumber, QString::fromLatin1(rows[i].Serial));
    EXPECT_EQ(d.Storage, QString::fromLatin1(rows[i].Storage));
    EXPECT_EQ(d.Index, rows[i].Index);
    // These players offer no icon, which leaves the path empty and is not an error.
    EXPECT_TRUE(d.Icon.isEmpty());
  }
  // Three entries but two IDs, joined by a bar: the player with two storages appears once.
  EXPECT_EQ(manager.DevicesString(), QStringLiteral("001:004 04e8:1234|002:007 0781:1234"));

  // Entry 1 is the player's second storage: its session works on that storage.
  auto session = manager.OpenSession(1);
  EXPECT_EQ(session->Capacity(), 200);
  // Unplugging does not change the list by itself, so entry 2 is still there and fails only when
  // opened. Number 3 is past the last entry and throws the same exception, so a caller has one
  // kind of error to catch.
  library->Detach(QStringLiteral("002:007 0781:1234"));
  EXPECT_THROW(manager.OpenSession(2), EMTPError);
  EXPECT_THROW(manager.OpenSession(3), EMTPError);
}

TEST_F(MTPManagerTest, TheListIsReadOnAWorkerAndSwappedInOnTheManagersThread)
{
  TMTPManager manager(library, paths);
  Attach(QStringLiteral("001:004"), 0x04e8, {{QStringLiteral("1"), 100, 50}}, QStringLiteral("First"));
  manager.RefreshNow();
  ASSERT_EQ(manager.Count(), 1);
  EXPECT_EQ(manager.DevicesString(), QStringLiteral("001:004 04e8:1234"));

  Attach(QStringLiteral("001:009"), 0x04e8, {{QStringLiteral("1"), 100, 50}}, QStringLiteral("Second"));
  // The spy is connected before Refresh is called, so no signal can be missed.
  QSignalSpy spy(&manager, &TMTPManager::Refreshed);
  QThread *seenOn = nullptr;
  // A functor connected without a context object runs on whichever thread emits the signal, so
  // this records where the manager really emits it.
  QObject::connect(&manager, &TMTPManager::Refreshed, [&] { seenOn = QThread::currentThread(); });
  manager.Refresh();
  manager.Refresh(); // asked again while the first runs: one more listing follows
  // Until the list arrives the old one stays.
  EXPECT_EQ(manager.Count(), 1);
  ASSERT_TRUE(spy.wait(10000));
  EXPECT_EQ(seenOn, QThread::currentThread());
  EXPECT_EQ(manager.Count(), 2);
  // Both signals may arrive within the first wait. Waiting again without this check would then run
  // into the time limit.
  if (spy.count() < 2) {
    ASSERT_TRUE(spy.wait(10000));
  }
  // Two requests lead to two listings, and the manager counts as refreshing until the second is
  // in.
  EXPECT_FALSE(manager.Refreshing());
  EXPECT_EQ(manager.GetDevice(1).Name, QStringLiteral("Second"));
}

TEST_F(MTPManagerTest, ThePlayersIconGivesItsSixteenPixelImageOrNothing)
{
  if (!HaveProgram(QStringLiteral("icotool")))
    GTEST_SKIP() << "icoutils is not installed";
  // Makes a plain red square of the given size and returns its path, so it can be called right
  // inside icotool's argument list.
  const auto png = [&](const QString &AName, int ASize) {
    EXPECT_EQ(RunProgram(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("%1x%1").arg(ASize),
                                                     QStringLiteral("xc:#ff0000"), QStringLiteral("png32:") + QDir(dir).filePath(AName)}),
              0);
    return QDir(dir).filePath(AName);
  };
  // One icon holds a 16 and a 32 pixel image, the other only the 32 pixel one.
  const QString with16 = QDir(dir).filePath(QStringLiteral("with16.fil"));
  const QString only32 = QDir(dir).filePath(QStringLiteral("only32.fil"));
  ASSERT_EQ(RunProgram(QStringLiteral("icotool"), {QStringLiteral("-c"), QStringLiteral("-o"), with16, QStringLiteral("-b"), QStringLiteral("32"),
                                                    png(QStringLiteral("a.png"), 16), png(QStringLiteral("b.png"), 32)}),
            0);
  ASSERT_EQ(RunProgram(QStringLiteral("icotool"), {QStringLiteral("-c"), QStringLiteral("-o"), only32, QStringLiteral("-b"), QStringLiteral("32"), png(QStringLiteral("c.png"), 32)}), 0);
  // The icon source is set on the returned device before the refresh, which is when the manager
  // reads it.
  Attach(QStringLiteral("001:001"), 0x04e8, {{QStringLiteral("1"), 1, 1}})->IconSource = with16;
  Attach(QStringLiteral("001:002"), 0x04e8, {{QStringLiteral("1"), 1, 1}})->IconSource = only32;

  TMTPManager manager(library, paths);
  manager.RefreshNow();
  ASSERT_EQ(manager.Count(), 2);
  const TMTPDevice &first = manager.GetDevice(0), &second = manager.GetDevice(1);
  EXPECT_TRUE(QFile::exists(first.RawIcon));
  ASSERT_FALSE(first.Icon.isEmpty());
  // The 16 pixel image goes into a file of its own, apart from the raw icon.
  EXPECT_TRUE(QFileInfo(first.Icon).fileName().startsWith(QStringLiteral("dev_{")));
  QByteArray listing;
  ASSERT_EQ(RunProgram(QStringLiteral("icotool"), {QStringLiteral("-l"), first.Icon}, &listing), 0);
  EXPECT_TRUE(listing.contains("--width=16 --height=16 --bit-depth=32")) << listing.constData();
  EXPECT_TRUE(QFile::exists(second.RawIcon));
  // Each player's raw icon needs a name of its own, or the second would overwrite the first.
  EXPECT_NE(second.RawIcon, first.RawIcon);
  // Without a 16 pixel image the small icon stays empty. The larger one is not scaled down, though
  // the raw file is kept.
  EXPECT_TRUE(second.Icon.isEmpty());
}

TEST_F(MTPManagerTest, DebugWritesItsLogOnlyWithDetailedLogging)
{
  Attach(QStringLiteral("001:004"), 0x04e8, {{QStringLiteral("65537"), 1, 1}, {QStringLiteral("131073"), 1, 1}}, QStringLiteral("P"));
  // The logs folder is not created by the test, so the manager has to see to that itself.
  const QString log = QDir(paths.LogsFolder).filePath(QStringLiteral("mtpmanlog.txt"));
  {
    // A copy of the paths with logging off. This manager has its own scope and is gone before the
    // second one starts, so the log's absence is checked before anything may write it.
    TMTPManagerPaths quiet = paths;
    quiet.DetailedLogging = false;
    TMTPManager manager(library, quiet);
    manager.RefreshNow();
    manager.Debug();
    EXPECT_FALSE(QFile::exists(log));
  }
  TMTPManager manager(library, paths);
  manager.RefreshNow();
  manager.Debug();
  // One line for each entry, not each player, and each ends in CR LF. The comparison covers the
  // whole file, so any extra text would fail it.
  EXPECT_EQ(ReadAll(log), QByteArray("ID: 001:004 04e8:1234, Name: P, Serial: SER001:004, Storage: 65537, Index: 0\r\n"
                                     "ID: 001:004 04e8:1234, Name: P, Serial: SER001:004, Storage: 131073, Index: 0\r\n"));
}

// The path questions over item lists, and an object's path walked up from the player.
TEST(MTPHelperTest, PathsAndIdsOverItemLists)
{
  const QList<TMTPFolderItem> items{{QStringLiteral("Music/Artist/Album/"), QStringLiteral("7"), {}, {}, 0, 0, {}},
                                    {QStringLiteral("Music/Artist/Album/t.mp3"), QStringLiteral("9"), {}, {}, 4096, 0, {}}};
  // The whole path has to match, with letter case ignored. The parent "Music/Artist/" is only the
  // beginning of both paths and finds nothing.
  EXPECT_EQ(TMTPHelper::FindObjectID(items, QStringLiteral("music/ARTIST/album/")), QStringLiteral("7"));
  EXPECT_TRUE(TMTPHelper::FindObjectID(items, QStringLiteral("Music/Artist/")).isEmpty());
  // A folder's own path ends in "/": it lies in itself, before its files.
  EXPECT_EQ(TMTPHelper::FindObjectIDByPath(items, QStringLiteral("MUSIC/Artist/album/")), QStringLiteral("7"));
  // With the folder's own item dropped, the file directly inside it answers with its ID 9.
  EXPECT_EQ(TMTPHelper::FindObjectIDByPath(items.mid(1), QStringLiteral("Music/Artist/Album/")), QStringLiteral("9"));
  // Only items lying directly in the asked folder count. Both of these are deeper, so "Music/"
  // gives an empty ID.
  EXPECT_TRUE(TMTPHelper::FindObjectIDByPath(items, QStringLiteral("Music/")).isEmpty());
  EXPECT_EQ(TMTPHelper::GetSizeByID(items, QStringLiteral("9")), 4096);
  // An unknown ID gives size 0. "90" also shows that IDs are compared whole, as it merely begins
  // with the 9 that exists.
  EXPECT_EQ(TMTPHelper::GetSizeByID(items, QStringLiteral("90")), 0);

  const struct
  {
    // Paths go in with a closing slash. The parent keeps its slash and the last name loses it. A
    // folder at the top has "/" as its parent, not an empty string.
    const char *Path, *Parent, *Last;
  } folders[] = {{"A/B/", "A/", "B"}, {"A/", "/", "A"}, {"A/B/C/", "A/B/", "C"}};
  for (const auto &f : folders) {
    EXPECT_EQ(TMTPHelper::GetParentFolder(QString::fromLatin1(f.Path)), QString::fromLatin1(f.Parent)) << f.Path;
    EXPECT_EQ(TMTPHelper::GetLastFolderName(QString::fromLatin1(f.Path)), QString::fromLatin1(f.Last)) << f.Path;
  }
}

TEST(MTPHelperTest, AnObjectsFullPathAndItsBrowserRow)
{
  const QString dir = MakeTempDir(QStringLiteral("mtpfull"));
  QDir().mkpath(QDir(dir).filePath(QStringLiteral("1/A/B")));
  WriteAll(QDir(dir).filePath(QStringLiteral("1/A/B/t.mp3")), "abc");
  // The temporary folder is the player itself here, and "1" inside it is the storage, so paths on
  // the player start at A.
  TFakeMTPDevice device(dir, {{QStringLiteral("1"), 1, 1}});
  auto session = device.OpenSession(QStringLiteral("1"));
  const auto b = session->ObjectAtPath(QStringLiteral("A/B"));
  const auto t = session->ObjectAtPath(QStringLiteral("A/B/t.mp3"));
  // Both are optional results that are dereferenced below, so the test stops here if either was
  // not found.
  ASSERT_TRUE(b && t);
  EXPECT_EQ(TMTPHelper::GetFullPath(*session, *b), QStringLiteral("A/B/"));
  EXPECT_EQ(TMTPHelper::GetFullPath(*session, *t), QStringLiteral("A/B/t.mp3"));
  // A copy of the file that claims a parent the player does not have. The walk up cannot reach the
  // root, and the result is empty, not the partial path "t.mp3".
  TMTPObject orphan = *t;
  orphan.ParentID = QStringLiteral("999");
  EXPECT_TRUE(TMTPHelper::GetFullPath(*session, orphan).isEmpty());

  const TMTPBrowserRow row = TMTPHelper::MapObjectToData(*b);
  // The row says that the folder has children although they are not loaded yet, so a browser can
  // show it as expandable before listing it.
  EXPECT_TRUE(row.IsFolder && row.HasChildren && row.Initialised && !row.ChildrenLoaded);
  EXPECT_EQ(row.DisplayName, QStringLiteral("B"));
  // B lies one folder below the top, which makes its level 1.
  EXPECT_EQ(row.Level, 1);
  EXPECT_FALSE(TMTPHelper::MapObjectToData(*t).HasChildren);
}
