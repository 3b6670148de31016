// The now-playing alert: when it is wanted, as a table over a player whose answers the test sets; and the Notify
// calls a fake notification server on the session bus receives (picture, expiry, the previous alert replaced),
// and under Wayland the panel's alerts and information windows taking that road instead of windows.
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "services/player/NullPlayer.h"
#include "player/FakeNotificationServer.h"
#include "player/panel/InternalPlayerFrame.h"
#include "player/panel/NowPlayingAlert.h"
#include "player/panel/NowPlayingToaster.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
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
  test::TFakeNotificationServer server;
  ASSERT_TRUE(server.Register(bus));
  TNowPlayingAlert alert;
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // Tag values are plain text: the body, which servers may read as markup, carries them as entities.
  alert.Show(QStringLiteral("Artist - Title"), QStringLiteral("Rock & Roll <b>Live</b> <img src=\"/x.png\">"),
             picture, 6);
  ASSERT_TRUE(QTest::qWaitFor([&] { return alert.LastID() == 41; }, 10000));
  alert.Show(QStringLiteral("Artist - Next"), QStringLiteral("Album"), QImage(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return alert.LastID() == 42; }, 10000));
  ASSERT_EQ(server.Calls.size(), 2);
  const auto &first = server.Calls[0];
  EXPECT_EQ(first.Replaces, 0u);
  EXPECT_EQ(first.Summary, "Artist - Title");
  EXPECT_EQ(first.Body, "Rock &amp; Roll &lt;b&gt;Live&lt;/b&gt; &lt;img src=\"/x.png\"&gt;");
  EXPECT_EQ(first.Timeout, 6000);
  EXPECT_EQ(first.Width, 3);
  EXPECT_EQ(first.Height, 2);
  EXPECT_EQ(first.Channels, 4);
  EXPECT_EQ(first.Bytes, 3 * 2 * 4);
  const auto &second = server.Calls[1];
  EXPECT_EQ(second.Replaces, 41u);
  EXPECT_EQ(second.Width, 0) << "no picture, no image data";
  EXPECT_EQ(second.Timeout, 1000) << "at least a second";
  server.Unregister(bus);
}

// Where a notification server runs the panel's alert and its information windows go to it; where none runs they
// are windows, except under Wayland, where a window can neither place itself nor stay on top.
TEST_F(NowPlayingAlertTest, ThePanelsAlertsReachANotificationServerWhereOneRuns)
{
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected())
    GTEST_SKIP() << "no session bus";
  test::TFakeNotificationServer server;
  TTavrinSession &s = *Glo()->Session();
  TRegTavrin &reg = *Glo()->Reg();
  s.SetForceHideNowPlayingToaster(false);
  s.SetNoDesktopAlert(false);
  s.SetDesktopAlertsWhenInactive(false);
  reg.SetPREFS_ShowHintWindow(true);
  reg.SetPREFS_DesktopAlertDuration(4);
  TAlertPlayer *player = nullptr;
  auto panel = TTavrinAbstractBrowserSubViewFrame::CreateView<TInternalPlayerFrame>(
      false, [&player](int) -> std::unique_ptr<TAbstractPlayer> {
        auto p = std::make_unique<TAlertPlayer>();
        player = p.get();
        return p;
      });
  ASSERT_NE(player, nullptr);
  struct Case
  {
    const char *Name, *Platform;
    bool Server, Window;
  };
  const Case cases[] = {{"X11, no server", "xcb", false, true},
                        {"Wayland", "wayland", true, false},
                        {"X11 with a server", "xcb", true, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    SetAlertPlatformName(QString::fromLatin1(c.Platform));
    if (c.Server && !bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications"))) {
      ASSERT_TRUE(server.Register(bus));
    }
    // The program hears of the server's coming (and of the earlier test's server going) from the bus.
    ASSERT_TRUE(QTest::qWaitFor([&c] { return TNowPlayingAlert::ServerRunning() == c.Server; }, 10000));
    server.Calls.clear();
    panel->ShowNowPlayingInformation(true);
    panel->ShowInfoWindow(QStringLiteral("Library"), QStringLiteral("12 files added"));
    if (c.Window) {
      ASSERT_NE(panel->Toaster(), nullptr);
      panel->Toaster()->CloseHard();
      EXPECT_TRUE(server.Calls.isEmpty());
      continue;
    }
    EXPECT_EQ(panel->Toaster(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&server] { return server.Calls.size() == 2; }, 10000));
    EXPECT_EQ(server.Calls[0].Timeout, 4000);
    EXPECT_EQ(server.Calls[1].Summary, QStringLiteral("Library"));
    EXPECT_EQ(server.Calls[1].Body, QStringLiteral("12 files added"));
  }
  SetAlertPlatformName(QString());
  panel.reset();
  server.Unregister(bus);
}

} // namespace
} // namespace tavrin
