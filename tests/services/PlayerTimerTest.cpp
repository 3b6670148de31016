// The player abstraction on a fake engine: the play timer is ticked by hand.
#include "services/player/AbstractPlayer.h"

#include "core/settings/TavrinSession.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tavrin {
namespace {

// Engine state sits in public fields that a test sets, and the inherited timer, fade and suspend
// code sees it through the overridden getters. Calls and Volumes record the order of engine calls,
// which the final state alone would not show.
class FakePlayer : public TAbstractPlayer
{
public:
  explicit FakePlayer(TTavrinSession *ASession) : TAbstractPlayer(ASession) { DisableInternalTimers(); }
  TPlayerState State = psPlaying;
  int LengthSeconds = 0;
  int PositionSeconds = 0;
  bool Stream = false;
  QStringList Calls;
  QList<int> Volumes;
  TPlayerState GetPlayerState() const override { return State; }
  int GetLength() const override { return LengthSeconds; }
  int GetPosition() const override { return PositionSeconds; }
  bool GetNetStream() const override { return Stream; }
  void SetVolume(int v) override
  {
    FPlayerVolume = uint8_t(v);
    Volumes << v;
  }
  void Pause() override
  {
    // The volume is recorded with the call, so a test can tell a silent pause, Pause@0, from one
    // that could be heard.
    Calls << QStringLiteral("Pause@%1").arg(FPlayerVolume);
    // A toggle: any state but psPaused, psStopped included, becomes psPaused.
    State = State == psPaused ? psPlaying : psPaused;
  }
  void Play(const QString &f) override
  {
    TAbstractPlayer::Play(f);
    Calls << QStringLiteral("Play");
    State = psPlaying;
  }
  void Stop() override
  {
    Calls << QStringLiteral("Stop");
    State = psStopped;
  }
  void SetPosition(int s) override { PositionSeconds = s; }
  QString GetActiveFile() const override { return QStringLiteral("/music/a.flac"); }
  void WaitFadeStep() override {}
};

class PlayerTimerTest : public ::testing::Test
{
protected:
  TTavrinSession Session{QStringList()};
  void SetUp() override { Session.SetPlayCounterUpdateInterval(60); }
  // Ticks until the event has fired; the tick count at that moment, or -1.
  static int TicksUntil(FakePlayer &APlayer, TAbstractPlayer::TPlayerEvent &AEvent, int AMaxTicks)
  {
    // tick is declared outside the loop so that the handler can read it during TickPlayTimer. It
    // counts from 1, and only the first firing is kept.
    int fired = -1, tick = 0;
    AEvent = [&](TAbstractPlayer *) {
      if (fired < 0)
        fired = tick;
    };
    for (tick = 1; tick <= AMaxTicks && fired < 0; ++tick)
      APlayer.TickPlayTimer();
    return fired;
  }
};

TEST_F(PlayerTimerTest, SubmitAndPlayCountFireOncePerTrackAtTheirThresholds)
{
  struct Case
  {
    const char *Name;
    int Length;
    bool Stream;
    bool PlayCount; // which event is measured
    // Two ticks make a second. Submitting is due at half the length, at most 240 s: 31 s gives 15
    // whole seconds, tick 30. Counting is due at half the length or the 60 s from SetUp, whichever
    // comes first: 100 s gives tick 100, 600 s gives tick 120.
    int ExpectedTick;
  } cases[] = {
    {"31 s track submits at 15 s", 31, false, false, 30},
    {"30 s track never submits", 30, false, false, -1},
    {"10 min track submits at 240 s", 600, false, false, 480},
    {"100 s track counts at 50 s", 100, false, true, 100},
    {"10 min track counts at the 60 s interval", 600, false, true, 120},
    {"unknown length counts at the interval, not at once", 0, false, true, 120},
    {"stream never submits", 600, true, false, -1},
    {"stream never counts", 600, true, true, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    FakePlayer p(&Session);
    p.LengthSeconds = c.Length;
    p.Stream = c.Stream;
    p.Play(QString());
    // 1300 ticks are 650 s, longer than the longest track here, so -1 means the event did not come
    // during the whole track.
    const int tick = TicksUntil(p, c.PlayCount ? p.OnUpdatePlaycounterEvent : p.OnAudioScrobblerSubmitTimer, 1300);
    EXPECT_EQ(tick, c.ExpectedTick);
  }
}

TEST_F(PlayerTimerTest, PausingStopsTheCountAndSubtracksCountAgain)
{
  FakePlayer p(&Session);
  p.LengthSeconds = 100;
  p.Play(QString());
  int counted = 0;
  p.OnUpdatePlaycounterEvent = [&](TAbstractPlayer *) { ++counted; };
  for (int i = 0; i < 60; ++i)
    p.TickPlayTimer();
  p.State = psPaused;
  for (int i = 0; i < 200; ++i)
    p.TickPlayTimer();
  EXPECT_EQ(p.PlayTimer(), 30u);
  EXPECT_EQ(counted, 0);
  p.State = psPlaying;
  // 40 more ticks bring the 30 s to 50 s, half of the track.
  for (int i = 0; i < 40; ++i)
    p.TickPlayTimer();
  EXPECT_EQ(counted, 1);

  // A file of two subtracks: the second one counts against its own length after the panel resets the timer.
  p.CPH().SetSubtrackLengths({50, 40});
  p.SetPlayingSubtrack(true);
  // Past the 50 s of the first subtrack, so the player is in the one with index 1.
  p.PositionSeconds = 60;
  p.SetSubtrackTimer(0);
  for (int i = 0; i < 40; ++i)
    p.TickPlayTimer();
  EXPECT_EQ(counted, 2); // half of 40 s after 20 s
  EXPECT_EQ(p.CurrentSubtrack(), 1);
}

TEST_F(PlayerTimerTest, SecondsToSubmit)
{
  FakePlayer p(&Session);
  p.LengthSeconds = 20;
  p.Play(QString());
  EXPECT_EQ(p.SecondsToSubmit(), 0);
  p.LengthSeconds = 100;
  for (int i = 0; i < 20; ++i)
    p.TickPlayTimer();
  // 20 ticks are 10 s, which leaves 40 s to the half of 100 s. Once the 50 s are reached the
  // result is -1, while a track too short to submit gives 0.
  EXPECT_EQ(p.SecondsToSubmit(), 40);
  for (int i = 0; i < 80; ++i)
    p.TickPlayTimer();
  EXPECT_EQ(p.SecondsToSubmit(), -1);
}

TEST_F(PlayerTimerTest, FadesMuteAndForcePause)
{
  FakePlayer p(&Session);
  p.SetVolume(200);
  p.Volumes.clear();
  p.QuickFadeDown();
  ASSERT_EQ(p.Volumes.size(), 21); // twenty steps, then the final 0
  // Each step takes off a twentieth of 200: 190, 180 and so on down to 0.
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(p.Volumes[i], 200 - 10 * (i + 1));
  EXPECT_TRUE(p.FadedDown());
  EXPECT_EQ(p.UserVolume(), 200); // what is saved at the end is the user's volume, not the fade's 0
  p.QuickFadeUp();
  EXPECT_GE(p.GetVolume(), 100);

  p.SetVolume(173);
  p.Mute();
  EXPECT_EQ(p.GetVolume(), 0);
  EXPECT_EQ(p.UserVolume(), 173);
  p.Unmute();
  EXPECT_EQ(p.GetVolume(), 173);

  p.Calls.clear();
  p.State = psPlaying;
  // A playing player is left alone; a paused one is toggled back to playing.
  p.ForcePause();
  EXPECT_TRUE(p.Calls.isEmpty());
  p.State = psPaused;
  p.ForcePause();
  EXPECT_EQ(p.State, psPlaying);
}

TEST_F(PlayerTimerTest, ResumeOfAPausedPlayerPausesBeforeItIsHeard)
{
  FakePlayer p(&Session);
  p.SetVolume(120);
  p.PositionSeconds = 42;
  p.State = psPaused;
  p.Suspend();
  EXPECT_TRUE(p.IsSuspended());
  EXPECT_EQ(p.UserVolume(), 120);
  // Drops what Suspend recorded, so index 0 is the first call made by Resume.
  p.Calls.clear();
  p.Resume(false);
  // Played and paused while the volume is still 0; the fade-up comes after.
  ASSERT_GE(p.Calls.size(), 2);
  EXPECT_EQ(p.Calls[0], QStringLiteral("Play"));
  EXPECT_EQ(p.Calls[1], QStringLiteral("Pause@0"));
  EXPECT_EQ(p.State, psPaused);
  EXPECT_EQ(p.PositionSeconds, 42);
  EXPECT_FALSE(p.IsSuspended());
}

TEST(PlayerDisplayTest, TrackTimeTexts)
{
  struct Case
  {
    int Seconds;
    // Without hours the minutes run on past 59: 7384 s is 123 min and 4 s. A negative time shows
    // as zero.
    bool Hours;
    const char *Text;
  } cases[] = {{3599, false, "59:59"}, {3600, true, "01:00:00"}, {0, false, "00:00"}, {-5, false, "00:00"},
               {7384, false, "123:04"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(TAbstractPlayer::FormatTrackTime(c.Seconds, c.Hours), QLatin1String(c.Text));
  }
}

} // namespace
} // namespace tavrin
