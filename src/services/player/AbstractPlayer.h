#pragma once

#include "services/player/CUEPointsHandler.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace tavrin {

class TTavrinSession;
class TTavrinTranslationEngine;

enum TPlayerState : uint8_t { psUndefined = 0, psPlaying = 1, psPaused = 2, psStopped = 3, psLoading = 4 };

// What Suspend keeps for Resume.
struct TStoredPlayerData
{
  uint32_t StoredPlayTimer = 0;
  bool StoredPlaycounterPerformed = false;
  bool StoredSubmittedToLastFM = false;
  uint32_t StoredSubtrackTimer = 0;
  bool StoredPlayingSubtracks = false;
};

// The one interface through which the program plays music, whatever engine does it. It counts listening time
// on a 500 ms timer, raises the submit and play-count events once per track (or subtrack), fades, mutes and
// frees the playing file around tag writes (Suspend/Resume). Main thread only; QtCore only.
class TAbstractPlayer : public QObject
{
  Q_OBJECT

public:
  using TPlayerEvent = std::function<void(TAbstractPlayer *ASender)>;

  // The session gives the play-count interval and the stream/Winamp flags; null uses the program's.
  explicit TAbstractPlayer(TTavrinSession *ASession = nullptr, QObject *AParent = nullptr);
  ~TAbstractPlayer() override;

  // --- Engine operations (the base does nothing or answers the neutral value) -----------------------------
  virtual void FadeUpAndWait();
  virtual void FadeDownAndWait();
  virtual void WaitForPlayerState() {}
  virtual void InternalTimerTick();
  virtual void DoTrackChange();
  virtual bool GetNetStream() const { return FPlayingStream; }
  virtual bool GetIsPlaying() const { return GetPlayerState() == psPlaying; }
  virtual TPlayerState GetPlayerState() const { return psUndefined; }
  virtual QString GetActiveFile() const { return QString(); }
  virtual int GetLength() const { return 0; }
  virtual int GetVolume() const { return FPlayerVolume; }
  virtual int GetPosition() const { return 0; }
  virtual void SetPosition(int) {}
  virtual void SetVolume(int) {}
  virtual bool GetPlayerStarted() const { return false; }
  virtual void OnNextPrevious() {}
  virtual void Play(const QString &AFilename);
  virtual void PlayNoEnqueue(const QString &AFilename);
  virtual void ResumeActiveTrack() {}
  virtual void Pause() {}
  virtual void Stop() {}
  virtual void Mute();
  virtual void Unmute();
  virtual void CreateNewPlaylist(const QString &, const QStringList &) {}
  virtual void InitializePlayer(QObject *) {}
  virtual void ChangeActiveFilename(const QString &) {}
  virtual bool IsSupported(const QString &) const { return false; }

  // --- Properties ------------------------------------------------------------------------------------------
  TPlayerState PlayerState() const { return GetPlayerState(); }
  bool IsPlaying() const { return GetIsPlaying(); }
  bool IsPaused() const { return GetPlayerState() == psPaused; }
  QString ActiveFile() const { return GetActiveFile(); }
  int Length() const { return GetLength(); }
  int Position() const { return GetPosition(); }
  int Volume() const { return GetVolume(); }
  bool NetStream() const { return GetNetStream(); }
  bool PlayingStream() const { return FPlayingStream; }
  bool PlayerStarted() const { return GetPlayerStarted(); }
  bool IsSuspended() const { return FIsSuspended; }
  bool IsMuted() const { return FMuted; }
  bool FadedDown() const { return FFadedDown; }
  bool HardStop() const { return FHardStop; }
  void SetHardStop(bool AValue) { FHardStop = AValue; }
  bool PlayingSubtrack() const { return FPlayingSubtrack; }
  void SetPlayingSubtrack(bool AValue) { FPlayingSubtrack = AValue; }
  TCUEPointsHandler &CPH() { return FCPH; }
  uint32_t PlayTimer() const { return FPlayTimer / 2; }
  int SubtrackTimer() const { return FSubtrackTimer / 2; }
  uint32_t StoredSubtrackTimer() const { return FStoredPlayerData.StoredSubtrackTimer; }
  void SetSubtrackTimer(int AValue);
  // The volume the user chose: what a fade, a suspension or a mute took away is counted back.
  int UserVolume() const;

  // --- Events (each fires with the player as sender) --------------------------------------------------------
  TPlayerEvent OnTimer, OnTrackChange, OnTrackEnded, OnStateChange, OnVolumeChange, OnAudioScrobblerSubmitTimer,
    OnUpdatePlaycounterEvent;

  void DisableInternalTimers();
  void EnableInternalTimers();
  void ResetInternalValues();
  void FadeDown();
  void FadeUp();
  void QuickFadeDown();
  void QuickFadeUp();
  void ForcePause();
  void Suspend();
  void Resume(bool AStartPlay, const QString &AForceFile = QString());
  int SecondsToSubmit() const;
  int CurrentSubtrack() const;

  // --- Display texts ---------------------------------------------------------------------------------------
  static QString FormatTrackTime(int ASeconds, bool AWithHours);
  QString DisplayTimeTotalRemaining() const;
  QString DisplayTimeNetStream() const;
  QString DisplayTimeRemainingTotal() const;
  QString TotalLengthDisplay() const;
  QString GetTrackingTimeString(int APosition) const;
  QString GetTrackingTimeStringRemaining(int APosition) const;
  QString Timestamp() const;

  // How many seconds of audio pass per second of real time; the timers and fades follow it.
  double ClockSpeed() const { return FClockSpeed; }
  void SetClockSpeed(double ASpeed);
  // Runs one play-timer tick now (tests drive the counting with it instead of the clock).
  void TickPlayTimer() { PlayTimerFired(); }

Q_SIGNALS:
  void Timer();

protected:
  void StartFadeDown();
  void StartFadeUp();
  void FadeTimerTick();
  // Waits one fade step of the player's clock (20 ms of audio).
  virtual void WaitFadeStep();
  // A fade-down returns once its last step has been heard.
  virtual void WaitFadeHeard() {}
  void Fire(const TPlayerEvent &AEvent);
  void PlayerLog(const QString &AText) const;
  TTavrinSession *Session() const;
  void PlayTimerFired();
  void MeasureListening(int &ASeconds, int &ALength) const;

  TCUEPointsHandler FCPH;
  bool FPlayingSubtrack = false;
  TStoredPlayerData FStoredPlayerData;
  uint32_t FPlayTimer = 0;
  bool FSubmittedToAudioScrobbler = false;
  bool FPlaycounterUpdated = false;
  int32_t FSubtrackTimer = 0;
  bool FIsSuspended = false;
  uint32_t FStoredPosition = 0;
  QString FStoredActiveFile;
  bool FHardStop = false;
  QTimer FTimer;
  uint8_t FStoredMuteVolume = 0;
  uint8_t FStoredVolume = 0;
  double FFadeDelta = 0;
  double FFadeFloatVol = 0;
  double FFadeRatio = 30.0;
  bool FFadedDown = false;
  QTimer FFadeTimer;
  bool FPlayingStream = false;
  uint8_t FPlayerVolume = 0;
  bool FMuted = false;

private:
  TTavrinSession *FSession;
  double FClockSpeed = 1.0;
};

} // namespace tavrin
