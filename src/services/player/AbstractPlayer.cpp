/*
 * Keeps the engine-independent state of playback: listening counters, stored volumes and what a
 * suspension must bring back. The play timer drives InternalTimerTick, which measures listening
 * time and fires the submit and play-count events, each guarded by a flag that a new track or
 * subtrack clears. Fades run as blocking steps through the virtual GetVolume and SetVolume, with
 * the fade timer completing the second half of a fade-up. Suspend and Resume build on both parts:
 * they save the counters, fade out and stop, then play, seek, restore and fade in.
 */
#include "services/player/AbstractPlayer.h"

#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"

#include <QThread>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace tavrin {

namespace {
// Two ticks make one second of listening; the divisions by 2 of FPlayTimer and FSubtrackTimer
// depend on this value.
constexpr int kPlayTimerMs = 500;
constexpr int kFadeStepMs = 20;

// With the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double AValue)
{
  return int(std::nearbyint(AValue));
}
} // namespace

TAbstractPlayer::TAbstractPlayer(TTavrinSession *ASession, QObject *AParent) : QObject(AParent), FSession(ASession)
{
  FTimer.setInterval(kPlayTimerMs);
  connect(&FTimer, &QTimer::timeout, this, &TAbstractPlayer::PlayTimerFired);
  FTimer.start();
  // The interval is set here without starting the timer; FadeUpAndWait starts it when part of a
  // fade is left.
  FFadeTimer.setInterval(kFadeStepMs);
  connect(&FFadeTimer, &QTimer::timeout, this, &TAbstractPlayer::FadeTimerTick);
}

TAbstractPlayer::~TAbstractPlayer()
{
  FTimer.stop();
  FFadeTimer.stop();
}

TTavrinSession *TAbstractPlayer::Session() const
{
  if (FSession)
    return FSession;
  return Glo()->Session();
}

void TAbstractPlayer::PlayerLog(const QString &AText) const
{
  Glo()->AddToPlayerLog(AText);
}

// Zero or a negative speed counts as 1.0. Speed 2 gives intervals of 250 ms and 10 ms; the lower
// bound of 1 matters because a QTimer with interval 0 fires on every pass of the event loop.
void TAbstractPlayer::SetClockSpeed(double ASpeed)
{
  FClockSpeed = ASpeed > 0 ? ASpeed : 1.0;
  FTimer.setInterval(std::max(1, int(kPlayTimerMs / FClockSpeed)));
  FFadeTimer.setInterval(std::max(1, int(kFadeStepMs / FClockSpeed)));
}

void TAbstractPlayer::Fire(const TPlayerEvent &AEvent)
{
  if (AEvent)
    AEvent(this);
}

void TAbstractPlayer::DoTrackChange()
{
  Fire(OnTrackChange);
}

void TAbstractPlayer::Play(const QString &)
{
  ResetInternalValues();
}

void TAbstractPlayer::PlayNoEnqueue(const QString &AFilename)
{
  // The qualified call bypasses an engine's override of Play, so this resets the counters and
  // starts nothing.
  TAbstractPlayer::Play(AFilename);
}

void TAbstractPlayer::ResetInternalValues()
{
  FHardStop = false;
  FPlayTimer = 0;
  FSubmittedToAudioScrobbler = false;
  FPlaycounterUpdated = false;
  FSubtrackTimer = 0;
  FPlayingSubtrack = false;
}

// AValue is in half-second ticks, while SubtrackTimer() answers seconds: 20 set here reads back as
// 10. Clearing both flags lets the next subtrack raise its own events; FPlayTimer runs on.
void TAbstractPlayer::SetSubtrackTimer(int AValue)
{
  FSubtrackTimer = AValue;
  FSubmittedToAudioScrobbler = false;
  FPlaycounterUpdated = false;
}

void TAbstractPlayer::DisableInternalTimers()
{
  FTimer.stop();
  FFadeTimer.stop();
}

void TAbstractPlayer::EnableInternalTimers()
{
  FTimer.start();
  FFadeTimer.start();
}

void TAbstractPlayer::PlayTimerFired()
{
  // A handler that raises does not stop the timer: the next tick runs normally.
  try {
    InternalTimerTick();
  } catch (...) {
    // see above: the next tick runs normally
  }
}

void TAbstractPlayer::InternalTimerTick()
{
  // Paused or loading time is not counted as listening.
  if (!GetIsPlaying())
    return;
  ++FPlayTimer;
  ++FSubtrackTimer;
  int seconds = 0;
  int length = 0;
  MeasureListening(seconds, length);
  const int half = length / 2;
  const bool stream = GetNetStream();
  // A track of 200 seconds is submitted after 100, one of 600 after 240, and one of 30 or less not
  // at all. The flag is set before the event, so a handler that raises is not called again on the
  // next tick, which then goes on to the play counter.
  if (!FSubmittedToAudioScrobbler && !stream && length > 30 && (seconds >= 240 || seconds >= half)) {
    FSubmittedToAudioScrobbler = true;
    Fire(OnAudioScrobblerSubmitTimer);
  }
  // Without a known length only the interval counts: half of nothing would count a play at once.
  const int interval = int(Session()->PlayCounterUpdateInterval());
  // With an interval of 60, a track of 100 seconds counts after 50 and one of 300 after 60.
  if (!FPlaycounterUpdated && !stream && (seconds >= interval || (length > 0 && seconds >= half))) {
    FPlaycounterUpdated = true;
    Fire(OnUpdatePlaycounterEvent);
  }
  Fire(OnTimer);
  Q_EMIT Timer();
}

// Listening time and length of the track, or of the playing subtrack.
void TAbstractPlayer::MeasureListening(int &ASeconds, int &ALength) const
{
  if (FPlayingSubtrack) {
    ASeconds = FSubtrackTimer / 2;
    ALength = FCPH.GetTimeInSeconds(CurrentSubtrack());
  } else {
    ASeconds = int(FPlayTimer / 2);
    ALength = GetLength();
  }
}

// Seconds of listening left until the submit event, -1 once it has fired. A 300-second track heard
// for 40 gives min(150, 240) - 40 = 110.
int TAbstractPlayer::SecondsToSubmit() const
{
  if (FSubmittedToAudioScrobbler)
    return -1;
  if (GetLength() < 30)
    return 0;
  int seconds = 0;
  int length = 0;
  MeasureListening(seconds, length);
  return std::min(length / 2, 240) - seconds;
}

// Each offset acts as the end of its subtrack, and a shared boundary belongs to the earlier one.
// With offsets 100 and 250, position 100 gives 0, 101 and 250 give 1, and 300 gives -1. The
// offsets must ascend.
int TAbstractPlayer::CurrentSubtrack() const
{
  const int count = FCPH.GetItemCount();
  if (count == 0)
    return -1;
  const int p = GetPosition();
  if (p <= FCPH.GetOffset(0))
    return 0;
  for (int i = 1; i < count; ++i)
    if (FCPH.GetOffset(i - 1) <= p && p <= FCPH.GetOffset(i))
      return i;
  return -1;
}

void TAbstractPlayer::Mute()
{
  FStoredMuteVolume = uint8_t(GetVolume());
  SetVolume(0);
  FMuted = true;
}

void TAbstractPlayer::Unmute()
{
  FMuted = false;
  SetVolume(FStoredMuteVolume);
}

// The mute is asked first: a fade-down begun while muted stores the silent volume in
// FStoredVolume, whereas FStoredMuteVolume still holds the user's.
int TAbstractPlayer::UserVolume() const
{
  if (FMuted)
    return FStoredMuteVolume;
  if (FFadedDown || FIsSuspended)
    return FStoredVolume;
  return FPlayerVolume;
}

void TAbstractPlayer::FadeDown()
{
  // The ratio is the number of steps: 30 steps of 20 ms make a fade of about 600 ms, and the quick
  // fades with 20 take about 400 ms.
  FFadeRatio = 30.0;
  StartFadeDown();
}

void TAbstractPlayer::FadeUp()
{
  FFadeRatio = 30.0;
  StartFadeUp();
}

void TAbstractPlayer::QuickFadeDown()
{
  FFadeRatio = 20.0;
  StartFadeDown();
}

void TAbstractPlayer::QuickFadeUp()
{
  FFadeRatio = 20.0;
  StartFadeUp();
}

void TAbstractPlayer::StartFadeDown()
{
  // Must be read before the fade changes the volume, as it is the target of the next fade-up.
  FStoredVolume = uint8_t(GetVolume());
  FadeDownAndWait();
  SetVolume(0);
  FFadedDown = true;
}

void TAbstractPlayer::WaitFadeStep()
{
  // A timed wait on the player's clock; nothing else wakes it.
  std::mutex m;
  std::condition_variable cv;
  std::unique_lock lock(m);
  // Microseconds keep the fraction of a step: speed 3 waits 6666 µs instead of 6 ms.
  cv.wait_for(lock, std::chrono::microseconds(int64_t(kFadeStepMs * 1000 / FClockSpeed)));
}

void TAbstractPlayer::FadeDownAndWait()
{
  const int start = GetVolume();
  const double step = start / FFadeRatio;
  // The exact value is carried along and rounded only for the engine, so rounding errors do not
  // add up: from 80 in 30 steps it runs 77.33, 74.67, 72 and sets 77, 75, 72.
  double running = start;
  // Bounded: an engine whose volume does not follow SetVolume ends after the planned steps.
  for (int i = 0; GetVolume() != 0 && i < int(FFadeRatio) + 2; ++i) {
    running -= step;
    SetVolume(std::max(0, RoundHalfEven(running)));
    WaitFadeStep();
  }
  WaitFadeHeard();
}

void TAbstractPlayer::StartFadeUp()
{
  FFadeDelta = FStoredVolume / FFadeRatio;
  FFadeFloatVol = 0;
  FadeUpAndWait();
}

// One step of a fade-up, called from the loop in FadeUpAndWait and from the fade timer. Either the
// engine's volume or the computed one reaching the target ends the fade, so an engine that does
// not follow SetVolume cannot keep the timer running.
void TAbstractPlayer::FadeTimerTick()
{
  if (GetVolume() < FStoredVolume && FFadeFloatVol < FStoredVolume) {
    FFadeFloatVol += FFadeDelta;
    SetVolume(std::min<int>(FStoredVolume, RoundHalfEven(FFadeFloatVol)));
  }
  if (GetVolume() >= FStoredVolume || FFadeFloatVol >= FStoredVolume) {
    SetVolume(FStoredVolume);
    FFadedDown = false;
    FFadeTimer.stop();
  }
}

void TAbstractPlayer::FadeUpAndWait()
{
  // The first half runs here step by step on the player's clock; the timer finishes the rest.
  const int half = FStoredVolume / 2;
  for (int i = 0; GetVolume() < half && i < int(FFadeRatio) + 2; ++i) {
    FadeTimerTick();
    WaitFadeStep();
  }
  // A fade that reached its target in the loop has already cleared FFadedDown and needs no timer.
  if (FFadedDown)
    FFadeTimer.start();
}

void TAbstractPlayer::ForcePause()
{
  if (GetPlayerState() == psPaused)
    Pause();
}

// In other states nothing is stored and FIsSuspended stays false, which makes a later Resume do
// nothing. Whether the player was paused is not kept; the caller passes that to Resume as
// AStartPlay.
void TAbstractPlayer::Suspend()
{
  const TPlayerState state = GetPlayerState();
  if (state != psPlaying && state != psPaused)
    return;
  FStoredPosition = uint32_t(std::max(0, GetPosition()));
  // Stop empties the engine's active file; Resume plays this one again.
  FStoredActiveFile = GetActiveFile();
  // Saved before the fade and Stop, so that ticks or resets during those cannot alter what Resume
  // brings back.
  FStoredPlayerData.StoredPlayTimer = FPlayTimer;
  FStoredPlayerData.StoredPlaycounterPerformed = FPlaycounterUpdated;
  FStoredPlayerData.StoredSubmittedToLastFM = FSubmittedToAudioScrobbler;
  FStoredPlayerData.StoredSubtrackTimer = uint32_t(FSubtrackTimer);
  FStoredPlayerData.StoredPlayingSubtracks = FPlayingSubtrack;
  QuickFadeDown();
  Stop();
  FIsSuspended = true;
}

void TAbstractPlayer::Resume(bool AStartPlay, const QString &AForceFile)
{
  if (!FIsSuspended)
    return;
  // Without these values a track resumed after its submission would be submitted and counted a
  // second time.
  auto restore = [this] {
    FPlayTimer = FStoredPlayerData.StoredPlayTimer;
    FPlaycounterUpdated = FStoredPlayerData.StoredPlaycounterPerformed;
    FSubmittedToAudioScrobbler = FStoredPlayerData.StoredSubmittedToLastFM;
    FSubtrackTimer = int32_t(FStoredPlayerData.StoredSubtrackTimer);
    FPlayingSubtrack = FStoredPlayerData.StoredPlayingSubtracks;
  };
  SetVolume(0);
  if (Session()->WinampInUse()) {
    ResumeActiveTrack();
    restore();
    WaitForPlayerState();
    SetPosition(int(FStoredPosition));
  } else {
    // The base Play clears the counters, so restore must follow it. The seek waits until the
    // engine has reached its state.
    Play(AForceFile.isEmpty() ? FStoredActiveFile : AForceFile);
    WaitForPlayerState();
    SetPosition(int(FStoredPosition));
    restore();
  }
  // A player that was paused pauses before its volume comes back, so nothing of it is heard.
  if (!AStartPlay)
    Pause();
  QuickFadeUp();
  // Cleared after the fade has begun, so UserVolume answers the stored volume throughout;
  // FFadedDown covers the part left to the timer.
  FIsSuspended = false;
}

// Without hours the minutes run past 59: 3725 seconds give "62:05", with hours "01:02:05".
// Negative times show as zero.
QString TAbstractPlayer::FormatTrackTime(int ASeconds, bool AWithHours)
{
  if (ASeconds < 0)
    ASeconds = 0;
  if (AWithHours)
    return QString::asprintf("%.2d:%.2d:%.2d", ASeconds / 3600, (ASeconds / 60) % 60, ASeconds % 60);
  return QString::asprintf("%.2d:%.2d", ASeconds / 60, ASeconds % 60);
}

// Shows the elapsed position, with hours from 3600 seconds on, and nothing while loading.
QString TAbstractPlayer::DisplayTimeTotalRemaining() const
{
  if (GetPlayerState() == psLoading)
    return QString();
  const int p = GetPosition();
  return FormatTrackTime(p, p >= 3600);
}

QString TAbstractPlayer::DisplayTimeNetStream() const
{
  return DisplayTimeTotalRemaining();
}

// Position 75 of 200 gives "-02:05"; a position past the end gives "-00:00".
QString TAbstractPlayer::DisplayTimeRemainingTotal() const
{
  if (GetPlayerState() == psLoading)
    return QString();
  const int r = GetLength() - GetPosition();
  return QStringLiteral("-") + FormatTrackTime(r, r >= 3600);
}

QString TAbstractPlayer::TotalLengthDisplay() const
{
  if (GetPlayerState() == psLoading)
    return QString();
  const QString label = Glo()->TM()->MiscString(543);
  const int l = GetLength();
  return label + QLatin1Char(' ') + FormatTrackTime(l, l >= 3600);
}

QString TAbstractPlayer::GetTrackingTimeString(int APosition) const
{
  return FormatTrackTime(APosition, APosition >= 3600);
}

// Counts from the given position instead of the engine's, and has no empty answer while loading.
QString TAbstractPlayer::GetTrackingTimeStringRemaining(int APosition) const
{
  const int r = GetLength() - APosition;
  return QStringLiteral("-") + FormatTrackTime(r, r >= 3600);
}

QString TAbstractPlayer::Timestamp() const
{
  return QLatin1Char('[') + FormatTrackTime(GetPosition(), false) + QLatin1Char(']');
}

} // namespace tavrin
