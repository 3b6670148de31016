// A disc is ejected from its drive through the storage daemon (a stand-in of it on the test's session bus); a
// disc image is never ejected, and its handler never called.
#include "platform/audiocd/AudioCD.h"

#include "common/FakeUDisks2.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace tavrin;
using namespace tavrin::test;

TEST(EjectDisc, ADiscIsEjectedFromItsDriveAndAnImageNever)
{
  if (!QDBusConnection::sessionBus().isConnected())
    GTEST_SKIP() << "no session bus";
  const QString drive = QStringLiteral("/org/freedesktop/UDisks2/drives/TSST_DVD_1");
  TFakeUDisks2 fake;
  fake.AddBlock(QStringLiteral("/dev/sr0"), drive);
  udisks::TUDisks2 udisks(QDBusConnection::sessionBus(), fake.Service());
  const QString image = MakeTempDir(QStringLiteral("image")) + QStringLiteral("/disc.cue");
  WriteAll(image, "FILE \"disc.bin\" BINARY\n");

  bool imageAnswered = false;
  EXPECT_FALSE(audiocd::EjectDisc(udisks, image, [&imageAnswered](bool, const QString &) { imageAnswered = true; }));
  std::optional<std::pair<bool, QString>> outcome;
  EXPECT_TRUE(audiocd::EjectDisc(udisks, QStringLiteral("/dev/sr0"),
                                 [&outcome](bool AOk, const QString &AWhy) { outcome = std::pair(AOk, AWhy); }));
  for (QDeadlineTimer deadline(20000); !outcome && !deadline.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->first) << outcome->second.toStdString();
  EXPECT_FALSE(imageAnswered);
  EXPECT_EQ(fake.Calls, QStringList{QStringLiteral("Eject %1 0").arg(drive)});
}
