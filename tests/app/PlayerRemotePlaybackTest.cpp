// Next and Previous from outside the window (the bus, the tray) follow the same rules as the panel's buttons.
#include "playlists/PlayerRemotePlayback.h"

#include "core/global/Z9Global.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "services/playlists/PLSDataModule.h"
#include "playlists/PlayerCommands.h"
#include "playlists/CommandTestPlayer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace tavrin::test {
namespace {

// Each case builds on the queue position the one before it left: "next" moves the active index
// from 0 to 1, "previous" takes it back to 0, and the last three expect it to stay at 0.
// Reordering the table therefore changes the expected indexes.
TEST(PlayerRemotePlayback, NextAndPreviousRunThePlayerCommands)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TAdoConnectParams params;
  params.Engine = TAdoEngine::Sqlite;
  params.File = dir.filePath(QStringLiteral("c.db"));
  TAdoConnection con(params);
  con.Open();
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  TCommandTestPlayer player;
  TPLSDataModule queue(&con, Glo()->Session(), false);
  queue.SetRecentFile(dir.filePath(QStringLiteral("recent.xml")));
  queue.SetPlayer(&player);
  // Each entry points to a file that exists on disk with one byte in it; the test player records
  // the file names it is told to play, such as "play r1.mp3".
  for (int i = 0; i < 3; ++i) {
    const QString file = dir.filePath(QStringLiteral("r%1.mp3").arg(i));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
    f.close();
    queue.NowPlayingList().AddEntry(-1, file, 60, QStringLiteral("A"), QStringLiteral("r%1").arg(i), 0, -1, QString(),
                                    QString(), 0, 0, 0, QString(), QString());
  }
  bool allow = true;
  // The guard captures allow by reference, so each case switches it without building the commands
  // again.
  TPlayerCommands commands([&] { return &player; }, [&] { return &queue; }, [&](bool) { return allow; });
  TPlayerRemotePlayback remote([&] { return &player; }, [&] { return &queue; });
  // The commands are set through the class, not through the object remote, so the setting would
  // outlive this test.
  TPlayerRemotePlayback::SetCommands(&commands);
  queue.NowPlayingList().SetActiveIndex(0);
  commands.Play();
  // The start on r0.mp3 is only preparation; its record is dropped.
  player.Calls.clear();

  struct Case
  {
    const char *Name;
    bool Allow;
    bool HardStop;
    void (TPlayerRemotePlayback::*Command)();
    int Active;
    QStringList Calls;
  };
  const Case cases[] = {
      {"next", true, false, &TPlayerRemotePlayback::Next, 1, {QStringLiteral("play r1.mp3")}},
      {"previous", true, false, &TPlayerRemotePlayback::Previous, 0, {QStringLiteral("play r0.mp3")}},
      // After the user's Stop, Next lets go of the stop and the queue stays where it is.
      {"next after stop", true, true, &TPlayerRemotePlayback::Next, 0, {QStringLiteral("stop")}},
      // The party-mode guard refusing: nothing moves.
      {"next refused", false, false, &TPlayerRemotePlayback::Next, 0, {}},
      {"previous refused", false, false, &TPlayerRemotePlayback::Previous, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    allow = c.Allow;
    // Set before the command runs; the check at the end of the loop expects the flag to be down in
    // each case, including the one that raised it.
    player.SetHardStop(c.HardStop);
    player.Calls.clear();
    (remote.*c.Command)();
    EXPECT_EQ(queue.NowPlayingList().ActiveIndex(), c.Active);
    EXPECT_EQ(player.Calls, c.Calls);
    EXPECT_FALSE(player.HardStop());
  }
  // commands is a local object, so the pointer to it must be gone before the test returns.
  TPlayerRemotePlayback::SetCommands(nullptr);
}

} // namespace
} // namespace tavrin::test
