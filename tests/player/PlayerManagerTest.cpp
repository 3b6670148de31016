#include "services/player/PlayerManager.h"

#include "core/settings/RegTavrin.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "services/player/NullPlayer.h"
#include "services/player/BassPlayer.h"
#include "platform/audio/AudioOutput.h"
#include "foundation/Journal.h"
#include "common/TestSupport.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "player/panel/InternalPlayerFrame.h"

#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

class EventRecorder : public ITavrinEventListener
{
public:
  QString ListenerUniqueID() const override { return QStringLiteral("PlayerManagerTest"); }
  void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &, QObject *) override { Events << int(AEvent); }
  QList<int> Events;
};

class PlayerManagerTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TRegTavrin::EnsureDataFiles();
    if (!Glo())
      CreateGlo();
  }
  static void TearDownTestSuite()
  {
    FreeGlo();
    TTavrinSession::FreeInstance();
  }
};

TEST_F(PlayerManagerTest, EventsBecomeNotificationsAndAFailingKindGivesTheNullPlayer)
{
  QList<QString> log;
  struct Throwing : TNullPlayer
  {
    void InitializePlayer(QObject *) override { throw std::runtime_error("no such program"); }
  };
  TPlayerManager::TPlayerFactory factory = [&](int AKind) -> std::unique_ptr<TAbstractPlayer> {
    log << QStringLiteral("make %1").arg(AKind);
    if (AKind == 3)
      return std::make_unique<Throwing>();
    return std::make_unique<TNullPlayer>();
  };
  Glo()->Reg()->SetPREFS_PlayerType(1);
  TPlayerManager manager(nullptr, factory);
  EventRecorder recorder;
  ApplicationEventManager().RegisterListener(&recorder);
  TAbstractPlayer *first = manager.Player();
  ASSERT_TRUE(first);
  for (auto *event : {&first->OnTimer, &first->OnTrackChange, &first->OnTrackEnded, &first->OnStateChange,
                      &first->OnVolumeChange, &first->OnAudioScrobblerSubmitTimer, &first->OnUpdatePlaycounterEvent})
    (*event)(first);
  EXPECT_EQ(recorder.Events, (QList<int>{44, 45, 46, 47, 48, 49, 50}));

  // Another kind that fails to start: the old player is gone first, a working null player takes its place.
  Glo()->Reg()->SetPREFS_PlayerType(3);
  manager.InitializePlayer();
  EXPECT_TRUE(dynamic_cast<TNullPlayer *>(manager.Player()));
  EXPECT_FALSE(dynamic_cast<Throwing *>(manager.Player()));
  EXPECT_EQ(manager.Player()->PlayerState(), psUndefined);
  Glo()->Reg()->SetPREFS_PlayerType(9);
  manager.InitializePlayer();
  EXPECT_TRUE(manager.Player());
  EXPECT_EQ(log, (QList<QString>{"make 1", "make 3", "make 9"}));
  ApplicationEventManager().UnregisterListener(recorder.ListenerUniqueID());
  Glo()->Reg()->SetPREFS_PlayerType(1);
}

// The current player the manager is handed names its player through each change and none once it is gone:
// what the commands, the queue and the tag writer play on never outlives it.
TEST_F(PlayerManagerTest, TheCurrentPlayerFollowsTheManagersPlayer)
{
  Glo()->Reg()->SetPREFS_PlayerType(1);
  TCurrentPlayer current;
  {
    TPlayerManager manager(
        nullptr, [](int) -> std::unique_ptr<TAbstractPlayer> { return std::make_unique<TNullPlayer>(); }, nullptr,
        nullptr, &current);
    TAbstractPlayer *first = manager.Player();
    ASSERT_TRUE(first);
    EXPECT_EQ(current.Player(), first);
    manager.InitializePlayer();
    EXPECT_EQ(current.Player(), manager.Player());
  }
  EXPECT_EQ(current.Player(), nullptr);
  // A player the manager does not own stays named when the manager goes.
  TNullPlayer other;
  {
    TPlayerManager manager(
        nullptr, [](int) -> std::unique_ptr<TAbstractPlayer> { return std::make_unique<TNullPlayer>(); }, nullptr,
        nullptr, &current);
    current.Set(&other);
  }
  EXPECT_EQ(current.Player(), &other);
}

TEST_F(PlayerManagerTest, WindowsPlayerKindsPlayWithTheBuiltInPlayerAndSaySo)
{
  CreateJournal(false);
  struct Case
  {
    int Kind;
    bool BuiltIn, Noted;
  };
  // 2 to 4 were Windows Media Player, iTunes and Winamp; 0 and 5 are no kind at all.
  const Case cases[] = {{1, true, false}, {2, true, true}, {3, true, true}, {4, true, true}, {5, false, false},
                        {0, false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Kind);
    Glo()->Reg()->SetPREFS_PlayerType(c.Kind);
    TPlayerManager manager(nullptr);
    EXPECT_EQ(qobject_cast<TBassPlayer *>(manager.Player()) != nullptr, c.BuiltIn);
    EXPECT_EQ(Glo()->UsingInternalPlayer(), c.BuiltIn);
    const QString line = QStringLiteral("Player type %1 drives a program").arg(c.Kind);
    EXPECT_EQ(QString::fromUtf8(test::ReadAll(GetLogFolder() + JournalFileName())).contains(line), c.Noted);
  }
  FreeJournal();
  Glo()->Reg()->SetPREFS_PlayerType(1);
}

// Play on a file that is not there (renamed or moved away since it was listed) says so, with the panel's notice
// in a box the user can silence, and nothing plays.
TEST_F(PlayerManagerTest, AMissingFileSaysItIsNotAvailable)
{
  Glo()->Reg()->SetPREFS_PlayerType(1);
  TPlayerManager manager(
      nullptr,
      [](int) -> std::unique_ptr<TAbstractPlayer> {
        return std::make_unique<TBassPlayer>(nullptr, nullptr, std::make_unique<TNullAudioOutput>(50.0));
      },
      nullptr, &TInternalPlayerFrame::SayFileNotAvailable);
  ASSERT_TRUE(qobject_cast<TBassPlayer *>(manager.Player()));
  QList<TMessageRequest> shown;
  SetMessageInterceptor([&shown](const TMessageRequest &ARequest) {
    shown << ARequest;
    return TMessageAnswer{};
  });
  const auto restore = qScopeGuard([] { SetMessageInterceptor({}); });
  const QString gone = test::MakeTempDir(QStringLiteral("gone")) + QStringLiteral("/01 Renamed Away.mp3");
  manager.Player()->Play(gone);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 10000)) << "nothing was said";
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].Text, QStringLiteral("File \"%1\" is not available.").arg(gone));
  EXPECT_EQ(shown[0].Type, mtError);
  EXPECT_TRUE(shown[0].HasCheckBox);
  EXPECT_NE(manager.Player()->PlayerState(), psPlaying);
}

} // namespace
} // namespace tavrin
