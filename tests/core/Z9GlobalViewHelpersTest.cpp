#include "core/global/ActiveViewQueries.h"
#include "foundation/JobList.h"
#include "core/settings/PasswordProtection.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "platform/registry/RegistryHives.h"

#include "common/TestSupport.h"
#include "core/settings/PasswordProtectionTesting.h"

#include <gtest/gtest.h>

#include <QDir>

namespace tavrin {
namespace {

// A browser frame with a selection, or another view.
struct FakeViews : TActiveViewQueries
{
  // Changed in mid-test through a kept reference, so the global object sees another view without a
  // second registration.
  bool browser = true;
  bool HasActiveView() const override { return true; }
  bool BrowserFrameActive() const override { return browser; }
  bool HasActiveListView() const override { return true; }
  // The exception lets the test see that the global object turns a failing answer into
  // bsvUndefined instead of passing it on.
  TBrowserSubViews ActiveSubView() const override { throw Exception(QStringLiteral("frame is closing")); }
  int GetSelectedLibraryID() const override { return 7; }
  bool MusicLibraryDragNodeIsRoot() const override { return false; }
};

class Z9GlobalViewHelpersTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    const QString dir = test::MakeTempDir(QStringLiteral("views"));
    // The variables have to be set before the hives reload and the global object is created, or
    // settings could come from the real user's directories.
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TAVRIN_MACHINE_DIR"}) {
      QDir().mkpath(dir + QLatin1Char('/') + QLatin1String(var));
      qputenv(var, QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(var)));
    }
    SetSecretServiceAllowed(false);
    TRegistryHives::Instance().Reload();
    CreateGlo();
  }
  void TearDown() override
  {
    SetActiveViewQueries(nullptr);
    TJobList::GetInstance().ClearJobs();
    FreeGlo();
    TTavrinSession::FreeInstance();
  }
};

TEST_F(Z9GlobalViewHelpersTest, QuestionsReachTheBrowserFrameOnlyWhenItIsActive)
{
  TZ9Global &g = *Glo();
  EXPECT_EQ(g.ActiveViewType(), uivUnknown);
  EXPECT_EQ(g.GetSelectedLibraryID(), -1);
  EXPECT_TRUE(g.MusicLibraryDragNodeIsRoot());

  auto views = std::make_unique<FakeViews>();
  // The reference is taken before the move, which leaves the pointer itself empty.
  FakeViews &fake = *views;
  SetActiveViewQueries(std::move(views));
  EXPECT_EQ(g.ActiveViewType(), uivDatabaseExplorer);
  EXPECT_EQ(g.GetSelectedLibraryID(), 7);
  EXPECT_FALSE(g.MusicLibraryDragNodeIsRoot());
  EXPECT_EQ(g.ActiveSubView(), bsvUndefined) << "a failing answer counts as undefined";

  fake.browser = false; // another view is active
  EXPECT_EQ(g.ActiveViewType(), uivUnknown);
  EXPECT_EQ(g.GetSelectedLibraryID(), -1);
  EXPECT_TRUE(g.MusicLibraryDragNodeIsRoot());
}

TEST_F(Z9GlobalViewHelpersTest, RunningJobsByKindAndTheTagThread)
{
  TZ9Global &g = *Glo();
  EXPECT_FALSE(g.CheckIfJobsAreRunning(true, false, false, false, false));
  TJobList::GetInstance().AddJobItem(jtRenaming, QStringLiteral("/music/a.mp3"), QString());
  EXPECT_TRUE(g.CheckIfJobsAreRunning(true, false, false, false, false));
  // The renaming job answers to the first and the fourth flag only; the other three together do
  // not find it.
  EXPECT_FALSE(g.CheckIfJobsAreRunning(false, true, true, false, true));
  EXPECT_TRUE(g.CheckIfJobsAreRunning(false, false, false, true, false));
  // The fifth flag asks about the session's tag thread: false with the renaming job alone, true
  // once the thread is marked as running.
  g.Session()->SetTagThreadRunning(true);
  EXPECT_TRUE(g.CheckIfJobsAreRunning(false, false, false, false, true));
  g.Session()->SetTagThreadRunning(false);
}

TEST_F(Z9GlobalViewHelpersTest, PlayerSettingsAreListedLineByLine)
{
  Glo()->Reg()->SetPREFS_PlayerType(4);
  Glo()->Reg()->SetPREFS_BASSUseCrossfader(true);
  const QStringList lines = Glo()->GetPlayerSettingsString().split(QStringLiteral("\r\n"));
  // Ten closing line breaks split the text into eleven parts, the last one empty. Asserted,
  // because the indexes below rely on it.
  ASSERT_EQ(lines.size(), 11) << "ten lines, each ending in a line break";
  EXPECT_EQ(lines.at(0), QStringLiteral("Player Type: Winamp"));
  EXPECT_EQ(lines.at(4), QStringLiteral("BASS Buffer: %1").arg(Glo()->Reg()->PREFS_BASSBuffer()));
  EXPECT_EQ(lines.at(5), QStringLiteral("Use Crossfading: Yes"));
  EXPECT_TRUE(lines.at(10).isEmpty());
}

} // namespace
} // namespace tavrin
