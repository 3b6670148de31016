// The mounted file systems through the storage daemon (a stand-in of it on the test's session bus): read with their
// labels, followed as the daemon tells of objects coming and going and of mount points changing, and a drive taken
// away (its file system unmounted, then the drive powered off), each refusal with the daemon's reason.
#include "platform/udisks/UDisks2.h"

#include "common/FakeUDisks2.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace tavrin;
using namespace tavrin::test;

namespace {

const QString PodDrive = QStringLiteral("/org/freedesktop/UDisks2/drives/Apple_iPod_000A27001A2B3C4D");
const QString StickDrive = QStringLiteral("/org/freedesktop/UDisks2/drives/Stick");

// Runs the event loop until the condition holds or AMs milliseconds have passed, and returns
// whether it holds. D-Bus answers and signals are delivered by this loop, so a plain sleep would
// never see them.
template <typename TDone> bool WaitUntil(TDone ADone, int AMs = 20000)
{
  // The condition is tested before events are processed, so one that already holds returns at
  // once.
  for (QDeadlineTimer deadline(AMs); !ADone() && !deadline.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asked once more, so that a condition met during the last pass counts even if the deadline ran
  // out with it.
  return ADone();
}

// Time for the daemon's notices to arrive, when none is expected.
void Settle()
{
  // There is no early way out: that nothing arrives can only be shown by waiting the whole time.
  for (QDeadlineTimer deadline(300); !deadline.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// Of three file systems only the two with a mount point are expected back. The comparison covers
// the order as well: loop3 is added last but expected first, ahead of sdb1.
TEST(UDisks2FileSystems, ReadsTheMountedOnesWithTheirLabels)
{
  if (!QDBusConnection::sessionBus().isConnected())
    GTEST_SKIP() << "no session bus";
  TFakeUDisks2 fake;
  fake.AddFileSystem(QStringLiteral("/dev/sdb1"), PodDrive, QStringLiteral("/media/user/IPOD"), QStringLiteral("IPOD"));
  // An empty mount point stands for a file system that is known but not mounted, so it must be
  // missing from the list.
  fake.AddFileSystem(QStringLiteral("/dev/sdc1"), StickDrive, {}, QStringLiteral("STICK"));
  // The drive path "/" is how the daemon says that a block device belongs to no drive; the result
  // is expected to carry an empty drive instead.
  fake.AddFileSystem(QStringLiteral("/dev/loop3"), QStringLiteral("/"), QStringLiteral("/mnt/image"), {});
  udisks::TUDisks2 udisks(QDBusConnection::sessionBus(), fake.Service());
  // The optional tells "no answer yet" from an answer with an empty list.
  std::optional<QList<udisks::TMountedFileSystem>> read;
  udisks.ReadFileSystems([&read](const QList<udisks::TMountedFileSystem> &AMounted, const QString &AWhy) {
    EXPECT_TRUE(AWhy.isEmpty()) << AWhy.toStdString();
    read = AMounted;
  });
  ASSERT_TRUE(WaitUntil([&read] { return read.has_value(); }));
  const QList<udisks::TMountedFileSystem> expected = {
      {QStringLiteral("/org/freedesktop/UDisks2/block_devices/loop3"), QStringLiteral("/dev/loop3"),
       QStringLiteral("/mnt/image"), {}, {}, false, false},
      {QStringLiteral("/org/freedesktop/UDisks2/block_devices/sdb1"), QStringLiteral("/dev/sdb1"),
       QStringLiteral("/media/user/IPOD"), QStringLiteral("IPOD"), PodDrive, true, false},
  };
  EXPECT_EQ(*read, expected);

  std::optional<QString> why;
  // No one owns this bus name. The handler must still be called, with a reason, or the caller
  // would wait forever.
  udisks::TUDisks2 absent(QDBusConnection::sessionBus(), QStringLiteral("org.tavrin.test.NoStorageDaemon"));
  absent.ReadFileSystems([&why](const QList<udisks::TMountedFileSystem> &, const QString &AWhy) { why = AWhy; });
  ASSERT_TRUE(WaitUntil([&why] { return why.has_value(); }));
  EXPECT_FALSE(why->isEmpty());
}

// Checks the signals against a running list of messages. The steps build on each other, since all
// of them after the first change the state that the one before left on /dev/sdb1.
TEST(UDisks2FileSystems, TellsOfFileSystemsComingAndGoingWhileWatched)
{
  if (!QDBusConnection::sessionBus().isConnected())
    GTEST_SKIP() << "no session bus";
  TFakeUDisks2 fake;
  fake.AddFileSystem(QStringLiteral("/dev/sdc1"), StickDrive, QStringLiteral("/media/user/STICK"), QStringLiteral("STICK"));
  udisks::TUDisks2 udisks(QDBusConnection::sessionBus(), fake.Service());
  QStringList told;
  bool ready = false;
  // The handlers are connected before the watch starts, so that a notice sent wrongly during the
  // start is caught too.
  QObject::connect(&udisks, &udisks::TUDisks2::Ready, [&ready] { ready = true; });
  QObject::connect(&udisks, &udisks::TUDisks2::FileSystemMounted, [&told](const udisks::TMountedFileSystem &AFs) {
    told << QStringLiteral("mounted %1 %2").arg(AFs.MountPoint, AFs.Label);
  });
  QObject::connect(&udisks, &udisks::TUDisks2::FileSystemUnmounted, [&told](const udisks::TMountedFileSystem &AFs) {
    told << QStringLiteral("unmounted %1").arg(AFs.MountPoint);
  });
  udisks.StartWatching();
  ASSERT_TRUE(WaitUntil([&ready] { return ready; }));
  EXPECT_TRUE(told.isEmpty());  // what is there at the start is the starting point, not news
  // The stick is known from the start although no signal told of it.
  ASSERT_EQ(udisks.FileSystems().size(), 1);

  struct TStep
  {
    const char *What;
    std::function<void()> Do;
    QStringList Told;
  };
  // The last step must name /mnt/pod, the mount point of the step before: once the device is gone
  // the daemon can no longer be asked, so the watcher has to remember what it last saw.
  const QList<TStep> steps = {
      {"plugged in, mounted",
       [&fake] {
         fake.AddFileSystem(QStringLiteral("/dev/sdb1"), PodDrive, QStringLiteral("/media/user/IPOD"),
                            QStringLiteral("IPOD"), true);
       },
       {QStringLiteral("mounted /media/user/IPOD IPOD")}},
      {"unmounted", [&fake] { fake.SetMountPoint(QStringLiteral("/dev/sdb1"), {}); },
       {QStringLiteral("unmounted /media/user/IPOD")}},
      {"mounted elsewhere", [&fake] { fake.SetMountPoint(QStringLiteral("/dev/sdb1"), QStringLiteral("/mnt/pod")); },
       {QStringLiteral("mounted /mnt/pod IPOD")}},
      {"unplugged", [&fake] { fake.RemoveFileSystem(QStringLiteral("/dev/sdb1")); },
       {QStringLiteral("unmounted /mnt/pod")}},
  };
  for (const TStep &step : steps) {
    SCOPED_TRACE(step.What);
    told.clear();
    step.Do();
    // Waiting for "at least" the expected number also ends when too many notices come; the exact
    // comparison after Settle then finds extra, late or doubled ones.
    EXPECT_TRUE(WaitUntil([&told, &step] { return told.size() >= step.Told.size(); }));
    Settle();
    EXPECT_EQ(told, step.Told);
  }

  // The stick is still mounted here, so the unmount that follows would be told if the watch were
  // still running.
  udisks.StopWatching();
  told.clear();
  fake.SetMountPoint(QStringLiteral("/dev/sdc1"), {});
  Settle();
  EXPECT_TRUE(told.isEmpty());
}

// Removing a drive takes two steps in a fixed order, unmount and then power off, and a failure in
// either ends it with the daemon's reason. The fake records the calls it gets, which shows how far
// each case went.
TEST(UDisks2FileSystems, TakesADriveAwayOrSaysWhyNot)
{
  if (!QDBusConnection::sessionBus().isConnected())
    GTEST_SKIP() << "no session bus";
  TFakeUDisks2 fake;
  fake.AddFileSystem(QStringLiteral("/dev/sdb1"), PodDrive, QStringLiteral("/media/a"), QStringLiteral("A"));
  fake.AddFileSystem(QStringLiteral("/dev/sdd1"), QStringLiteral("/org/freedesktop/UDisks2/drives/Busy"),
                     QStringLiteral("/media/busy"), {});
  // With the unmount refused, no PowerOff may follow: the drive would lose power under a file
  // system in use.
  fake.FailUnmount(QStringLiteral("/dev/sdd1"),
                   {QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy"), QStringLiteral("Error unmounting: target is busy")});
  fake.AddFileSystem(QStringLiteral("/dev/sde1"), QStringLiteral("/org/freedesktop/UDisks2/drives/Stuck"),
                     QStringLiteral("/media/stuck"), {});
  // Here the unmount succeeds and only the second step fails, so both calls are expected.
  fake.FailPowerOff(QStringLiteral("/org/freedesktop/UDisks2/drives/Stuck"),
                    {QStringLiteral("org.freedesktop.UDisks2.Error.Failed"), QStringLiteral("Error powering off drive")});

  struct TCase
  {
    QString MountPoint;
    bool Ok;
    QString Why;
    QStringList Calls;
  };
  // The last row names a place where nothing is mounted: it fails before any call reaches the
  // daemon, hence the empty list of calls.
  const QList<TCase> cases = {
      {QStringLiteral("/media/a"), true, {},
       {QStringLiteral("Unmount /org/freedesktop/UDisks2/block_devices/sdb1"), QStringLiteral("PowerOff ") + PodDrive}},
      {QStringLiteral("/media/busy"), false, QStringLiteral("target is busy"),
       {QStringLiteral("Unmount /org/freedesktop/UDisks2/block_devices/sdd1")}},
      {QStringLiteral("/media/stuck"), false, QStringLiteral("Error powering off drive"),
       {QStringLiteral("Unmount /org/freedesktop/UDisks2/block_devices/sde1"),
        QStringLiteral("PowerOff /org/freedesktop/UDisks2/drives/Stuck")}},
      {QStringLiteral("/media/nothing"), false, QStringLiteral("Nothing is mounted at /media/nothing"), {}},
  };
  // One object serves all the cases, and no watch is started, so RemoveDrive has to find the file
  // system at a mount point without one.
  udisks::TUDisks2 udisks(QDBusConnection::sessionBus(), fake.Service());
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.MountPoint.toStdString());
    // The fake is shared by the cases, so its record is emptied to hold the calls of this one
    // alone.
    fake.Calls.clear();
    std::optional<std::pair<bool, QString>> outcome;
    udisks.RemoveDrive(c.MountPoint, [&outcome](bool AOk, const QString &AWhy) { outcome = {AOk, AWhy}; });
    ASSERT_TRUE(WaitUntil([&outcome] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->first, c.Ok);
    EXPECT_TRUE(outcome->second.contains(c.Why)) << outcome->second.toStdString();
    EXPECT_EQ(fake.Calls, c.Calls);
  }
}
