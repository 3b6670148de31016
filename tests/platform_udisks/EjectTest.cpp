// Ejecting a drive's medium through the storage daemon, against a stand-in of it on the test's session bus: the
// device resolved to its block object, the block's drive ejected; a device the daemon does not know, one in no
// drive, a drive that refuses and a daemon that is not there each fail with their reason; the handler of an
// object gone before the answer is never called.
#include "platform/udisks/UDisks2.h"

#include "common/FakeUDisks2.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace tavrin;
using namespace tavrin::test;

namespace {

const QString Drive = QStringLiteral("/org/freedesktop/UDisks2/drives/TSST_DVD_1");

struct TOutcome
{
  bool Ok = false;
  QString Why;
};

std::optional<TOutcome> WaitFor(const std::optional<TOutcome> &AOutcome)
{
  for (QDeadlineTimer deadline(20000); !AOutcome && !deadline.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return AOutcome;
}

} // namespace

TEST(UDisks2Eject, EjectsTheDriveOfTheDeviceOrSaysWhyNot)
{
  if (!QDBusConnection::sessionBus().isConnected())
    GTEST_SKIP() << "no session bus";
  TFakeUDisks2 fake;
  ASSERT_TRUE(fake.Connected());
  fake.AddBlock(QStringLiteral("/dev/sr0"), Drive);
  fake.AddBlock(QStringLiteral("/dev/sr1"), QStringLiteral("/org/freedesktop/UDisks2/drives/Busy"));
  fake.FailEject(QStringLiteral("/org/freedesktop/UDisks2/drives/Busy"),
                 {QStringLiteral("org.freedesktop.UDisks2.Error.Failed"), QStringLiteral("Error ejecting /dev/sr1: busy")});
  fake.AddBlock(QStringLiteral("/dev/loop0"), QStringLiteral("/"));

  struct TCase
  {
    QString Service;
    QString Device;
    bool Ok;
    QString Why;  // a part of the reason
    QStringList Calls;
  };
  const QString service = fake.Service();
  const QList<TCase> cases = {
      {service, QStringLiteral("/dev/sr0"), true, {}, {QStringLiteral("Eject %1 0").arg(Drive)}},
      {service, QStringLiteral("/dev/sr1"), false, QStringLiteral("Error ejecting /dev/sr1: busy"),
       {QStringLiteral("Eject /org/freedesktop/UDisks2/drives/Busy 0")}},
      {service, QStringLiteral("/dev/sr9"), false, QStringLiteral("knows no device /dev/sr9"), {}},
      {service, QStringLiteral("/dev/loop0"), false, QStringLiteral("/dev/loop0 is in no drive"), {}},
      {QStringLiteral("org.tavrin.test.NoStorageDaemon"), QStringLiteral("/dev/sr0"), false,
       QStringLiteral("org.tavrin.test.NoStorageDaemon"), {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Device.toStdString() + " on " + c.Service.toStdString());
    fake.Calls.clear();
    udisks::TUDisks2 udisks(QDBusConnection::sessionBus(), c.Service);
    std::optional<TOutcome> outcome;
    udisks.EjectDrive(c.Device, [&outcome](bool AOk, const QString &AWhy) { outcome = TOutcome{AOk, AWhy}; });
    ASSERT_TRUE(WaitFor(outcome));
    EXPECT_EQ(outcome->Ok, c.Ok);
    EXPECT_TRUE(outcome->Why.contains(c.Why)) << outcome->Why.toStdString();
    EXPECT_EQ(outcome->Ok, outcome->Why.isEmpty());
    EXPECT_EQ(fake.Calls, c.Calls);
  }
}

TEST(UDisks2Eject, AHandlerWhoseObjectIsGoneIsNotCalled)
{
  if (!QDBusConnection::sessionBus().isConnected())
    GTEST_SKIP() << "no session bus";
  TFakeUDisks2 fake;
  fake.AddBlock(QStringLiteral("/dev/sr0"), Drive);
  bool called = false;
  auto udisks = std::make_unique<udisks::TUDisks2>(QDBusConnection::sessionBus(), fake.Service());
  udisks->EjectDrive(QStringLiteral("/dev/sr0"), [&called](bool, const QString &) { called = true; });
  udisks.reset();
  // Long enough for the daemon to answer the first step.
  for (QDeadlineTimer deadline(500); !deadline.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(called);
  EXPECT_TRUE(fake.Calls.isEmpty());
}
