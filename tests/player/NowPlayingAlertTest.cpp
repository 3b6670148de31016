// The now-playing alert: when it is wanted, as a table over a player whose answers the test sets; and the Notify
// calls a fake notification server on the session bus receives (picture, expiry, the previous alert replaced).
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "player/NullPlayer.h"
#include "player/panel/NowPlayingAlert.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QTest>

namespace tavrin {
namespace {

class TAlertPlayer : public TNullPlayer
{
public:
  TPlayerState State = psPlaying;
  bool Stream = false;
  QString File = QStringLiteral("/music/a.flac");
  TPlayerState GetPlayerState() const override { return State; }
  bool GetNetStream() const override { return Stream; }
  QString GetActiveFile() const override { return File; }
};

// Stands for the desktop's notification server: keeps each Notify call and answers ids from 41 on.
class TFakeNotificationServer : public QDBusVirtualObject
{
public:
  struct TCall
  {
    uint Replaces = 0;
    QString Summary, Body;
    int Timeout = 0;
    int Width = 0, Height = 0, Channels = 0;
    qsizetype Bytes = 0;
  };
  QList<TCall> Calls;

  QString introspect(const QString &) const override { return QString(); }
  bool handleMessage(const QDBusMessage &AMessage, const QDBusConnection &AConnection) override
  {
    if (AMessage.member() != QLatin1String("Notify") || AMessage.arguments().size() != 8)
      return false;
    const QList<QVariant> a = AMessage.arguments();
    TCall c;
    c.Replaces = a[1].toUInt();
    c.Summary = a[3].toString();
    c.Body = a[4].toString();
    c.Timeout = a[7].toInt();
    const QVariantMap hints = qdbus_cast<QVariantMap>(a[6]);
    if (hints.contains(QStringLiteral("image-data"))) {
      const QDBusArgument image = hints.value(QStringLiteral("image-data")).value<QDBusArgument>();
      int stride = 0, bits = 0;
      bool alpha = false;
      QByteArray data;
      image.beginStructure();
      image >> c.Width >> c.Height >> stride >> alpha >> bits >> c.Channels >> data;
      image.endStructure();
      c.Bytes = data.size();
    }
    Calls << c;
    AConnection.send(AMessage.createReply(QVariant::fromValue(uint(40 + Calls.size()))));
    return true;
  }
};

class NowPlayingAlertTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TRegTavrin::EnsureDataFiles();
    if (!Glo())
      CreateGlo();
  }
};

TEST_F(NowPlayingAlertTest, WantedOnlyForAPlayingFileAndWhenInactiveIfAskedSo)
{
  TTavrinSession &s = *Glo()->Session();
  TAlertPlayer p;
  struct Case
  {
    const char *Name;
    TPlayerState State;
    bool Stream, Hide, OnlyInactive, Active, Force, Wanted;
  };
  const Case cases[] = {
      {"playing, user elsewhere", psPlaying, false, false, true, false, false, true},
      {"playing, user in the program", psPlaying, false, false, true, true, false, false},
      {"the tray's forced alert", psPlaying, false, false, true, true, true, true},
      {"alerts also while active", psPlaying, false, false, false, true, false, true},
      {"paused", psPaused, false, false, false, false, false, false},
      {"a stream", psPlaying, true, false, false, false, true, false},
      {"hidden by a command", psPlaying, false, true, false, false, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    p.State = c.State;
    p.Stream = c.Stream;
    s.SetForceHideNowPlayingToaster(c.Hide);
    s.SetDesktopAlertsWhenInactive(c.OnlyInactive);
    EXPECT_EQ(TNowPlayingAlert::Wanted(&p, c.Force, c.Active), c.Wanted);
  }
  s.SetForceHideNowPlayingToaster(false);
  EXPECT_FALSE(TNowPlayingAlert::Wanted(nullptr, true, false));
}

TEST_F(NowPlayingAlertTest, NotifyCarriesThePictureAndReplacesThePreviousAlert)
{
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected())
    GTEST_SKIP() << "no session bus";
  TFakeNotificationServer server;
  ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &server));
  ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
  TNowPlayingAlert alert;
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(Qt::red);
  alert.Show(QStringLiteral("Artist - Title"), QStringLiteral("Album"), picture, 6);
  ASSERT_TRUE(QTest::qWaitFor([&] { return alert.LastID() == 41; }, 10000));
  alert.Show(QStringLiteral("Artist - Next"), QStringLiteral("Album"), QImage(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return alert.LastID() == 42; }, 10000));
  ASSERT_EQ(server.Calls.size(), 2);
  const auto &first = server.Calls[0];
  EXPECT_EQ(first.Replaces, 0u);
  EXPECT_EQ(first.Summary, "Artist - Title");
  EXPECT_EQ(first.Body, "Album");
  EXPECT_EQ(first.Timeout, 6000);
  EXPECT_EQ(first.Width, 3);
  EXPECT_EQ(first.Height, 2);
  EXPECT_EQ(first.Channels, 4);
  EXPECT_EQ(first.Bytes, 3 * 2 * 4);
  const auto &second = server.Calls[1];
  EXPECT_EQ(second.Replaces, 41u);
  EXPECT_EQ(second.Width, 0) << "no picture, no image data";
  EXPECT_EQ(second.Timeout, 1000) << "at least a second";
  bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
  bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
}

} // namespace
} // namespace tavrin
