#pragma once

#include "services/player/AbstractPlayer.h"

#include "platform/audio/AudioEngine.h"

#include <QSet>
#include <QStringList>

#include <array>
#include <atomic>
#include <memory>

namespace tavrin {

class TRegTavrin;

enum TChangeTrackDirection : uint8_t { ctdUndefined = 0, ctdNext = 1, ctdPrevious = 2 };

// What a slot whose station is still connecting does once the engine says how the open went.
enum class TSlotLoad : uint8_t {
  None,    // nothing is loading
  Play,    // Play: start it, or stop with the error
  Preload, // the next track: prepare the switch, or pass over to the queue's next file
  Switch,  // the switch has made it the playing slot: start it, or stop and mark its queue entries missing
};

// One stream slot of the built-in player. Positions count frames at 44100 Hz.
struct TBassAudioItem
{
  TAudioEngine::THandle Stream = 0;
  bool SwitchToNextTrackHandled = false;
  bool IsNetStream = false;
  int64_t SongSize = 0;     // frames; -1 when not known
  int64_t PreloadPoint = 0; // the next track is loaded when the playing stream passes it
  int64_t Endpoint = 0;     // the last frames of the track
  QString Filename;
  double VolumeGain = 1.0;
  // A file's replay gain as its stream's thread reads it from the tags before the open; taken at the load.
  std::shared_ptr<std::atomic<double>> OpenedGain;
  bool NextTrackLoadedAndReady = false;
  TSlotLoad Loading = TSlotLoad::None;
};

struct TEQBands
{
  uint16_t Bands = 10;
  std::array<std::pair<float, float>, 10> BandPara{}; // centre Hz, bandwidth semitones
};
using TEQGains = std::array<float, 10>;

// The built-in player over our audio layer: two stream slots so that the next track is loaded while the
// current one plays, a gapless handover made by the mixer or a crossfade, a 50 ms stall watchdog, and the
// equalizer and gain stage. Main thread only; the mixer's notices reach it as queued calls.
class TBassPlayer : public TAbstractPlayer
{
  Q_OBJECT

public:
  // Null settings, session or output: the program's settings and session, and the output the settings name.
  explicit TBassPlayer(TRegTavrin *AReg = nullptr, TTavrinSession *ASession = nullptr,
                       std::unique_ptr<TAudioOutput> AOutput = nullptr, QObject *AParent = nullptr);
  ~TBassPlayer() override;

  // --- Start-up and transport ------------------------------------------------------------------------------
  void InitializePlayer(QObject *AOwner) override;
  bool IsSupported(const QString &AFilename) const override;
  TPlayerState GetPlayerState() const override { return FInternalState; }
  QString GetActiveFile() const override { return FActiveFile; }
  void ChangeActiveFilename(const QString &ANewFilename) override { FActiveFile = ANewFilename; }
  void PlayNoEnqueue(const QString &AFilename) override { Play(AFilename); }
  int GetLength() const override;
  int GetPosition() const override;
  int64_t GetLengthMs() const;
  int GetVolume() const override;
  void SetVolume(int AValue) override;
  void SetPosition(int ASeconds) override;
  void Play(const QString &AFilename) override;
  void Pause() override;
  void Stop() override;
  void RestartTrack();

  // --- Preload, switch and watchdog ------------------------------------------------------------------------
  // Loads the file as the next track and crossfades into it, or switches to it at once when a crossfade
  // cannot be made now (the next and previous commands and Play call it).
  void PreloadNextTrack(const QString &AFilename);
  void TestIfNextSongShouldBePreloaded(int64_t APosition);
  void SwitchToNextTrack();
  void OnInternalSongTimer();
  // Runs one watchdog tick now (tests drive the watchdog with it instead of the clock).
  void TickWatchdog() { OnInternalSongTimer(); }

  // --- Equalizer and gain stage ----------------------------------------------------------------------------
  bool UseEqualizer() const { return FUseEqualizer; }
  void SetUseEqualizer(bool AValue);
  void SetEQ(TAudioEngine::THandle AStream = 0);
  void StopEQ();
  bool SetAEQGain(int ABandNum, float AEQGain);
  const TEQGains &EQGains() const { return FEQGains; }
  const TEQBands &EQBands() const { return FEQBands; }
  void SetEQGains(const TEQGains &AGains);
  double Preamp() const { return FPreamp; }
  void SetPreamp(double AValue);
  void SetNormalization(bool AValue, TAudioEngine::THandle AStream = 0);
  double ReplayGain() const { return FReplayGain; }
  void SetReplayGain(double AValue) { FReplayGain = AValue; } // each file's own gain applies
  void LoadEQSettings();
  // The replay-gain factor of a file by the session's mode (1 track, 2 album, 0 off).
  static double ReadReplayGain(const QString &AFilename, int AMode);
  // A WMA file whose tags mark it protected (it plays nowhere but where its licence is).
  static bool IsProtectedWMAFile(const QString &AFilename);

  // --- Properties ------------------------------------------------------------------------------------------
  bool PauseQueued() const { return FPauseQueued; }
  void SetPauseQueued(bool AValue) { FPauseQueued = AValue; }
  bool IsCrossfading() const { return FIsCrossfading; }
  bool CrossfadingTrackFromPlay() const { return FCrossfadingTrackFromPlay; }
  bool UsingCrossfader() const { return FCrossFader; }
  void SetUsingCrossfader(bool AValue) { FCrossFader = AValue; }
  int CrossfadeInterval() const { return FCrossfadeInterval; }
  void SetCrossfadeInterval(int AValue) { FCrossfadeInterval = uint8_t(AValue); }
  int CrossFadeStart() const { return FCrossFadeStart; }
  void SetCrossFadeStart(int AValue) { FCrossFadeStart = uint8_t(AValue); }
  bool NoNextFile() const { return FNoNextFile; }
  QString NextFile() const { return FNextFileName; }
  TChangeTrackDirection ChangeTrackDirection() const { return FChangeTrackDirection; }
  void SetChangeTrackDirection(TChangeTrackDirection AValue) { FChangeTrackDirection = AValue; }
  bool AccurateVBR() const { return FAccurateVBR; }
  bool BASSLoaded() const { return FBASSLoaded; }
  bool BASSInitialized() const { return FBASSInitialized; }
  QString ErrorMessage() const { return FErrorMessage; }
  bool UnableToUseCrossfade() const { return FUnableToUseCrossfade; }
  TAudioEngine::THandle BASSActiveStream() const { return GetActiveItem().Stream; }
  QString ActiveFilename() const { return GetActiveItem().Filename; }
  QString InactiveFilename() const { return GetInactiveItem().Filename; }
  int64_t ActiveSongPos() const;
  const TBassAudioItem &GetActiveItem() const { return FActiveHandle == 0 ? FStreamHandleA : FStreamHandleB; }
  const TBassAudioItem &GetInactiveItem() const { return FActiveHandle == 0 ? FStreamHandleB : FStreamHandleA; }
  TAudioEngine *Engine() const { return FEngine.get(); }
  QStringList ExtensionList() const { return FExtensionList; }

  // The stream title of an ICY metadata block: the quoted value after "StreamTitle=" up to its "';" (UTF-8,
  // else ISO-8859-1); AFound false when the block has no title.
  static QString ParseStreamTitle(const QByteArray &AMeta, bool &AFound);

Q_SIGNALS:
  void CrossfadeIndicatorChanged(bool AOn);
  void ResetPlayerRequested();
  void StreamTitleChanged(const QString &ATitle);
  // "File "%s" is not available." under the identifier "PLAYER_FNF".
  void FileNotAvailable(const QString &AMessage, const QString &AIdentifier);
  // A protected WMA file: the translated miscellaneous text 357.
  void InformationMessage(const QString &AText);

protected:
  void WaitFadeStep() override;
  void WaitFadeHeard() override;

private:
  TBassAudioItem &ActiveItem() { return FActiveHandle == 0 ? FStreamHandleA : FStreamHandleB; }
  TBassAudioItem &InactiveItem() { return FActiveHandle == 0 ? FStreamHandleB : FStreamHandleA; }
  TRegTavrin *Reg() const;
  void DoStateChange();
  void DoVolumeChange();
  // Opens AName into the slot. A file opens on its stream's own thread: Loaded when it opened within a moment,
  // Pending when it takes longer (a slow or hung file system) and StreamLoadFinished goes on at its notice. A
  // station with AAsync is Pending at once.
  TAudioLoad LoadNewSong(TBassAudioItem &AItem, const QString &AName, bool AAsync = false);
  // What a file's slot takes from its opened stream: the replay gain read with the open, the length and the
  // preload and end points.
  void FileLoaded(TBassAudioItem &AItem);
  void StreamLoadFinished(uint32_t AStream, bool ALoaded, const QString &AError);
  // Loads AName, or the queue's next file after each one that does not load, into the free slot; a station
  // connects on its own thread and PreloadReady follows its notice.
  void LoadPreload(QString AName);
  void PreloadReady();
  // A next file that did not load: reported, marked missing in the queue, and the queue's next one not yet
  // tried in this preload (empty when none is left).
  QString PassOverUnloadable(const QString &AName, const QString &AError);
  void StartPlay(TBassAudioItem &AItem);
  // A file that did not load and whose tags mark it protected: the notice that it plays nowhere else.
  void TellIfProtected(const QString &AFilename);
  void FreeItem(TBassAudioItem &AItem);
  void FreeBothStreams();
  void ComputePoints(TBassAudioItem &AItem);
  bool CrossfadeUsable() const { return FCrossFader && !FUnableToUseCrossfade; }
  bool CrossfadeUsableNow();
  void PreloadNext(const QString &AFilename, bool AFromPreloadTest);
  void PrepareNextTrackWithoutCrossfade();
  void PrepareNextTrackWithCrossfade();
  void ArmHandoverIfDue();
  void HandleNotice(const TAudioNotice &ANotice);
  void HandlePlayEndSync();
  void FinishHandover();
  void InternalEndNotification();
  void ResetStallState();
  void ApplyGain(TBassAudioItem &AItem);
  void ReadStreamTitle(const QByteArray &AMeta, bool AInitial);
  int64_t SecondsToFrames(double ASeconds) const;
  void LogRestartError();
  void GiveUpStalledTrack();

  TRegTavrin *FReg;
  std::unique_ptr<TAudioOutput> FPendingOutput;
  std::unique_ptr<TAudioEngine> FEngine;
  bool FPauseQueued = false;
  bool FSwitchNextQueued = false;
  bool FLoadingSong = false;
  int64_t FSongPos = 0;
  int64_t FOldSongPosition = 0;
  int FSameSongTicks = 0;
  int FStallTicksCounter = 0;
  bool FStallTested = false, FStallTested2 = false, FStallTested3 = false;
  bool FInStallTest = false;
  bool FChannelStopped = false;
  int64_t FStallStoredPosition = 0;
  bool FIsCrossfading = false;
  bool FCrossfadingTrackFromPlay = false;
  QTimer FInternalSongTimer;
  bool FUnableToUseCrossfade = false;
  TEQBands FEQBands;
  TEQGains FEQGains{};
  int FForcedFadeTime = 0;
  QStringList FExtensionList;
  bool FAccurateVBR = true;
  bool FStreamLoaded = false;
  TBassAudioItem FStreamHandleA, FStreamHandleB;
  uint8_t FActiveHandle = 0;
  bool FCrossFader = true;
  QString FNextFileName;
  TChangeTrackDirection FChangeTrackDirection = ctdUndefined;
  TPlayerState FInternalState = psStopped;
  bool FBASSLoaded = true;
  bool FBASSInitialized = false;
  QString FErrorMessage;
  bool FDX8EffectReady = false;
  QString FActiveFile;
  double FReplayGain = 1.0;
  bool FUseEqualizer = false;
  double FPreamp = 1.0;
  uint8_t FCrossfadeInterval = 6;
  uint8_t FCrossFadeStart = 10;
  bool FNoNextFile = false;
  // Streams whose decoders have reached their end (the handover can be decided for them).
  QSet<TAudioEngine::THandle> FDecodeEnded;
  // The preload came from the preload test, so the switch checks it against the queue first.
  bool FPreloadFromTest = false;
  // The files one preload has tried: none is tried twice.
  QSet<QString> FPreloadTried;
  bool FHandoverArmed = false;
};

} // namespace tavrin
