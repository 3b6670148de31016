// The in-process player every portable-player test stands on: it must keep the rules of a real one.

#include "platform/mtp/FakeMTPDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrin::mtp;

namespace {

// Makes the folders on the way and fills the file with ASize bytes. The file is closed at the
// return, so the caller finds it complete.
QString Write(const QString &APath, qint64 ASize)
{
  QDir().mkpath(QFileInfo(APath).path());
  QFile f(APath);
  f.open(QIODevice::WriteOnly);
  f.write(QByteArray(ASize, 'x'));
  return APath;
}

// Sources live in src and the player's files in dev under the same temporary folder, so a source
// never shows up on the player.
struct FakeMTPDeviceTest : ::testing::Test
{
  QTemporaryDir dir;
  QString Source(const QString &AName, qint64 ASize = 1000) { return Write(dir.filePath(QStringLiteral("src/") + AName), ASize); }
};

} // namespace

TEST_F(FakeMTPDeviceTest, ListsWhatTheFolderHeldAndWhatIsSentDepthFirst)
{
  // The folder named after the storage's id is what the player holds at the start, so these files
  // are written before the device is made.
  Write(dir.filePath(QStringLiteral("dev/65537/Music/X/Y/a.mp3")), 10);
  Write(dir.filePath(QStringLiteral("dev/65537/DCIM/p.jpg")), 10);
  TFakeMTPDevice device(dir.filePath(QStringLiteral("dev")), {{QStringLiteral("65537"), 8000, 4000}});
  auto session = device.OpenSession(QStringLiteral("65537"));
  const QString root = session->StorageRoot(QStringLiteral("65537"));

  QStringList names;
  // A depth of 1 gives the direct children only, and -1 the whole tree. Levels count from 0 at the
  // children of the folder asked.
  for (const TMTPObject &o : session->ListObjects(root, 1))
    names << o.Name;
  EXPECT_EQ(names, (QStringList{QStringLiteral("DCIM"), QStringLiteral("Music")}));

  QStringList all;
  for (const TMTPObject &o : session->ListObjects(root, -1))
    all << QStringLiteral("%1%2@%3").arg(o.Name).arg(o.IsFolder ? QStringLiteral("/") : QString()).arg(o.Level);
  EXPECT_EQ(all, (QStringList{QStringLiteral("DCIM/@0"), QStringLiteral("p.jpg@1"), QStringLiteral("Music/@0"),
                              QStringLiteral("X/@1"), QStringLiteral("Y/@2"), QStringLiteral("a.mp3@3")}));

  // Paths are matched without regard to case: music/x/Y finds Music/X/Y.
  const auto y = session->ObjectAtPath(QStringLiteral("music/x/Y"));
  ASSERT_TRUE(y);
  EXPECT_TRUE(y->IsFolder);
  session->SendFile(y->ID, Source(QStringLiteral("b.mp3")), {});
  EXPECT_EQ(device.Tree(QStringLiteral("65537")),
            (QStringList{QStringLiteral("DCIM/"), QStringLiteral("DCIM/p.jpg"), QStringLiteral("Music/"),
                         QStringLiteral("Music/X/"), QStringLiteral("Music/X/Y/"), QStringLiteral("Music/X/Y/a.mp3"),
                         QStringLiteral("Music/X/Y/b.mp3")}));
  EXPECT_FALSE(session->ObjectAtPath(QStringLiteral("Music/Z")));
}

TEST_F(FakeMTPDeviceTest, ASendIntoAFolderHoldingTheNameIsRefusedAsExisting)
{
  TFakeMTPDevice device(dir.filePath(QStringLiteral("dev")), {{QStringLiteral("1"), 8000, 4000}});
  auto session = device.OpenSession(QStringLiteral("1"));
  const QString root = session->StorageRoot(QStringLiteral("1"));
  const QString folder = session->CreateFolder(root, QStringLiteral("Music"));
  ASSERT_FALSE(folder.isEmpty());
  session->SendFile(folder, Source(QStringLiteral("Song.mp3")), {});
  // Caught by hand and not with a throw check, because the message has to carry the code. The two
  // names differ in case only and still clash.
  try {
    session->SendFile(folder, Source(QStringLiteral("SONG.MP3")), {});
    FAIL() << "a second send of one name went through";
  } catch (const EMTPError &e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("0x80070050"))) << e.Message().toStdString();
  }
  // The player itself may hold two of one name: both are listed, each with its id.
  device.AddFile(folder, QStringLiteral("Song.mp3"), "other");
  const QList<TMTPObject> list = session->ListObjects(folder, 1);
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].Name, list[1].Name);
  EXPECT_NE(list[0].ID, list[1].ID);
  EXPECT_EQ(list[1].Size, 5);
  // A deleted folder takes what it holds.
  EXPECT_TRUE(session->DeleteObject(folder));
  EXPECT_FALSE(session->ObjectExists(list[0].ID));
  EXPECT_TRUE(device.Tree(QStringLiteral("1")).isEmpty());
}

TEST_F(FakeMTPDeviceTest, SendsReportProgressInChunksAndTakeTheirSpace)
{
  TFakeMTPDevice device(dir.filePath(QStringLiteral("dev")), {{QStringLiteral("1"), 8000, 4000}});
  // 10000 bytes go in two full chunks and a rest of 1808, so the sink sees 4096, 8192 and 10000.
  device.ChunkSize = 4096;
  auto session = device.OpenSession(QStringLiteral("1"));
  QList<quint64> seen;
  session->SetProgressSink([&](quint64 ACurrent, quint64 AMax) {
    EXPECT_EQ(AMax, 10000u);
    seen << ACurrent;
  });
  session->SendFile(session->StorageRoot(QStringLiteral("1")), Source(QStringLiteral("a.mp3"), 10000), {});
  EXPECT_EQ(seen, (QList<quint64>{4096, 8192, 10000}));
  // The free space and the capacity are not counted in bytes: the 10000 bytes sent take 10 from
  // the free 4000, and the capacity stays as it was.
  EXPECT_EQ(session->FreeSpace(), 4000 - 10);
  EXPECT_EQ(session->Capacity(), 8000);
  // More than there is room for is refused and leaves nothing behind.
  EXPECT_THROW(session->SendFile(session->StorageRoot(QStringLiteral("1")), Source(QStringLiteral("big.mp3"), 5000 * 1024), {}),
               EMTPError);
  // The sink is still set and expects a maximum of 10000, so the refused send must also fail
  // before it reports progress.
  EXPECT_EQ(device.Tree(QStringLiteral("1")), QStringList{QStringLiteral("a.mp3")});
}

TEST_F(FakeMTPDeviceTest, SessionsAreCountedUntilReleasedAndRefuseCallsAfter)
{
  auto device = std::make_shared<TFakeMTPDevice>(dir.filePath(QStringLiteral("dev")),
                                                 QList<TFakeMTPDevice::TStorage>{{QStringLiteral("1"), 10, 10}});
  TFakeMTPLibrary library;
  const TMTPRawDevice raw{QStringLiteral("001:004"), 0x04e8, 0x6860};
  // The vendor and product numbers are written as four hex digits, with the leading zero kept;
  // library.Open takes a device by this text.
  EXPECT_EQ(raw.ID(), QStringLiteral("001:004 04e8:6860"));
  library.Attach(raw, device);
  {
    auto session = library.Open(raw.ID(), QStringLiteral("1"));
    EXPECT_EQ(device->OpenSessions(), 1);
    session->Release();
    EXPECT_EQ(device->OpenSessions(), 0);
    EXPECT_THROW(session->ListObjects(QStringLiteral("s1"), 1), EMTPError);
  }
  {
    // Here the session is not released by hand; leaving the block has to do it. In the block
    // above, the end of an already released session must not count down a second time.
    auto session = library.Open(raw.ID(), QStringLiteral("1"));
  }
  EXPECT_EQ(device->OpenSessions(), 0);
  // Counts every opening and does not go down with a release.
  EXPECT_EQ(device->SessionsOpened(), 2);
  EXPECT_THROW(library.Open(QStringLiteral("002:001 1234:5678"), QStringLiteral("1")), EMTPError);
}
