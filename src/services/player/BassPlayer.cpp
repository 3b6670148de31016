// The built-in player: start-up, loading and starting a stream, and the transport operations.
#include "services/player/BassPlayer.h"

#include "core/helpers/QWJClassHelper.h"
#include "foundation/Paths.h"
#include "foundation/WorkerThread.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9Global.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace tavrin {

namespace {
// Period of the stall watchdog at normal clock speed; InitializePlayer divides it by the output's
// clock speed, so on a faster clock the timer fires more often.
constexpr int kWatchdogMs = 50;
// How long the main thread waits for a file's open before it leaves the rest to the open's notice: a local
// file opens well within it, one on a slow or hung file system does not hold the window.
constexpr int kFileOpenWaitMs = 200;
constexpr int64_t kUncPrescanLimit = 0xC00000; // 12 MiB
} // namespace

// Only reads settings and starts the watchdog timer; no audio device is opened here. A passed
// output waits in FPendingOutput until InitializePlayer moves it into the engine, so most
// transport calls do nothing before that call.
TBassPlayer::TBassPlayer(TRegTavrin *AReg, TTavrinSession *ASession, std::unique_ptr<TAudioOutput> AOutput,
                         QObject *AParent)
  : TAbstractPlayer(ASession, AParent), FReg(AReg), FPendingOutput(std::move(AOutput))
{
  FInternalSongTimer.setInterval(kWatchdogMs);
  connect(&FInternalSongTimer, &QTimer::timeout, this, &TBassPlayer::OnInternalSongTimer);
  FInternalSongTimer.start();
  // The patterns are kept in upper case because IsSupported turns the suffix to upper case before
  // it looks it up: "song.flac" is searched as "*.FLAC". An entry in lower case would never match.
  FExtensionList = {QStringLiteral("*.MP3"), QStringLiteral("*.MP2"), QStringLiteral("*.OGG"),
                    QStringLiteral("*.FLA"), QStringLiteral("*.FLAC"), QStringLiteral("*.MPC"),
                    QStringLiteral("*.MP+"),
                    // AAC and ALAC decoding is part of our decoder, so MP4 files are always registered.
                    QStringLiteral("*.M4A"), QStringLiteral("*.M4B"), QStringLiteral("*.MP4"),
                    QStringLiteral("*.M4P"), QStringLiteral("*.WMA"), QStringLiteral("*.WMF"),
                    QStringLiteral("*.APE"), QStringLiteral("*.CDA"), QStringLiteral("*.WAV"),
                    QStringLiteral("*.WAVE"), QStringLiteral("*.WV")};
  PlayerLog(QStringLiteral("BASS_AAC found - format registered"));
  FInternalState = psStopped;
  FPlayerVolume = uint8_t(Reg()->PREFS_PlayerVolume());
  FCrossFader = Reg()->PREFS_BASSUseCrossfader();
  FCrossfadeInterval = uint8_t(Reg()->PREFS_BASSCrossfadeInterval());
  static const std::pair<float, float> kBands[10] = {{80, 4},    {170, 4},  {310, 4},   {600, 4},   {1000, 5},
                                                     {3000, 6},  {6000, 5}, {10000, 4}, {12000, 3}, {14000, 3}};
  for (int i = 0; i < 10; ++i)
    FEQBands.BandPara[size_t(i)] = kBands[i];
}

TBassPlayer::~TBassPlayer()
{
  FInternalSongTimer.stop();
  // The user's volume, never what a fade, a suspension or a mute left behind.
  Reg()->SetPREFS_PlayerVolume(UserVolume());
  FreeBothStreams();
  // Resetting the engine here ends it while the other members still exist. Left to the implicit
  // destruction it would outlive almost all of them, as it is declared near the top of the class,
  // and its notice handler holds this object.
  FEngine.reset();
}

TRegTavrin *TBassPlayer::Reg() const
{
  return FReg ? FReg : Glo()->Reg();
}

void TBassPlayer::DoStateChange()
{
  Fire(OnStateChange);
}

void TBassPlayer::DoVolumeChange()
{
  Fire(OnVolumeChange);
}

// May be called again: with an engine in place, only the volume and the equalizer settings are
// applied anew. After a failed start FEngine is still null, so a later call tries to create an
// output again.
void TBassPlayer::InitializePlayer(QObject *)
{
  if (!FBASSLoaded)
    return;
  const int buffer = Reg()->PREFS_BASSBuffer();
  if (!FEngine) {
    std::unique_ptr<TAudioOutput> output = std::move(FPendingOutput);
    QString error;
    if (!output)
      output = CreateAudioOutput(Reg()->PREFS_BASSSoundDevice(), buffer, error);
    if (!output) {
      FErrorMessage = QStringLiteral("Error initializing audio");
      FBASSInitialized = false;
      PlayerLog(FErrorMessage + QStringLiteral(": ") + error);
      return;
    }
    const double speed = output->ClockSpeed();
    FEngine = std::make_unique<TAudioEngine>(std::move(output), buffer);
    // Unpaced output: the timers run as fast as they can follow.
    SetClockSpeed(speed > 0 ? speed : 50.0);
    // At speed 50 the 50 ms period becomes 1 ms. The lower bound matters above that: at speed 100
    // the division gives 0.5, cut to 0, and a Qt timer of 0 ms fires on every pass of the event
    // loop.
    FInternalSongTimer.setInterval(std::max(1, int(kWatchdogMs / ClockSpeed())));
    FEngine->SetNoticeHandler([this](const TAudioNotice &ANotice) {
      // Mixer and decoder threads only hand the notice on; the main thread acts on it.
      InvokeQueued(this, [this, ANotice] { HandleNotice(ANotice); });
    });
  }
  // Must be set before SetVolume below, which returns at once while the player is not initialized.
  FBASSInitialized = true;
  FDX8EffectReady = true;
  SetVolume(FPlayerVolume);
  FUseEqualizer = Reg()->PREFS_PlayerEqualizer();
  LoadEQSettings();
}

// Decides by the last suffix alone and does not open the file; a name without a suffix is not
// supported.
bool TBassPlayer::IsSupported(const QString &AFilename) const
{
  const QString ext = QFileInfo(AFilename).suffix().toUpper();
  return !ext.isEmpty() && FExtensionList.contains(QStringLiteral("*.") + ext);
}

int64_t TBassPlayer::SecondsToFrames(double ASeconds) const
{
  // Rounds to the nearest frame: 1.5 s gives 66150 frames at 44100 Hz. Zero and negative times
  // give 0.
  return ASeconds <= 0 ? 0 : int64_t(std::llround(ASeconds * kAudioRate));
}

int64_t TBassPlayer::GetLengthMs() const
{
  if (!FEngine || FInternalState == psLoading)
    return 0;
  // An unknown length, reported as zero or less, becomes 0, so callers cannot tell it from an
  // empty track. 441000 frames give 10000 ms.
  const int64_t frames = FEngine->Length(GetActiveItem().Stream);
  return frames <= 0 ? 0 : frames * 1000 / kAudioRate;
}

int TBassPlayer::GetLength() const
{
  return int(GetLengthMs() / 1000);
}

int64_t TBassPlayer::ActiveSongPos() const
{
  return FEngine ? FEngine->Position(GetActiveItem().Stream) : -1;
}

int TBassPlayer::GetPosition() const
{
  if (!FEngine || FInternalState == psLoading)
    return 0;
  const int64_t pos = FEngine->Position(GetActiveItem().Stream);
  // Both divisions cut down, so the second shown is the last one completed: 66150 frames are 1500
  // ms and give 1.
  return pos <= 0 ? 0 : int(pos * 1000 / kAudioRate / 1000);
}

int TBassPlayer::GetVolume() const
{
  // Reports 0 while a file or station is loading, although FPlayerVolume keeps the real value; do
  // not save what this returns as the user's volume.
  return FBASSInitialized && FInternalState != psLoading ? FPlayerVolume : 0;
}

void TBassPlayer::SetVolume(int AValue)
{
  if (!FBASSInitialized)
    return;
  FPlayerVolume = uint8_t(std::clamp(AValue, 0, 255));
  // The global stream volume in ten-thousandths, as the settings have always counted it.
  FEngine->SetGlobalVolume(float(FPlayerVolume * 10000 / 255) / 10000.0f);
}

// Seeks in whole seconds within the known length. While a track loads, or when its length is
// unknown, GetLengthMs gives 0 and a seek to any later second is ignored; so is every seek during
// a crossfade.
void TBassPlayer::SetPosition(int ASeconds)
{
  if (!FEngine || FIsCrossfading)
    return;
  const int64_t lengthMs = GetLengthMs();
  if (int64_t(ASeconds) * 1000 > lengthMs)
    return;
  int64_t targetMs = int64_t(ASeconds) * 1000;
  // With the crossfader on, a seek stops at least two seconds before the end. In a 180 s track a
  // seek to 179 leaves 1000 ms, so the target becomes 178000 ms, frame 7849800. A track shorter
  // than two seconds goes to its start.
  if (FCrossFader && lengthMs - targetMs < 2000)
    targetMs = std::max<int64_t>(0, lengthMs - 2000);
  const int64_t frame = targetMs * kAudioRate / 1000;
  TBassAudioItem &item = ActiveItem();
  if (!FEngine->SetPosition(item.Stream, frame))
    return;
  // A seek back before the end takes back a handover decided for the old position.
  FDecodeEnded.remove(item.Stream);
  // The jump may have passed the preload point, so the test runs now with the new position.
  TestIfNextSongShouldBePreloaded(frame);
}

// Toggles between playing and paused. In other states, and during a crossfade when two streams are
// in use, it returns without a state event.
void TBassPlayer::Pause()
{
  if (FIsCrossfading || !FEngine)
    return;
  if (FInternalState == psPlaying) {
    FInternalState = psPaused;
    FEngine->Pause(ActiveItem().Stream);
  } else if (FInternalState == psPaused) {
    FEngine->Play(ActiveItem().Stream, false);
    FInternalState = psPlaying;
  } else {
    return;
  }
  DoStateChange();
}

void TBassPlayer::Stop()
{
  Q_EMIT CrossfadeIndicatorChanged(false);
  FActiveFile.clear();
  FreeBothStreams();
  FInternalState = psStopped;
  FIsCrossfading = false;
  DoStateChange();
}

void TBassPlayer::RestartTrack()
{
  // A copy is needed because Stop clears FActiveFile. Stop also leaves the state at psStopped, so
  // the Play that follows cannot take its crossfade branch and loads the file afresh.
  const QString file = FActiveFile;
  Stop();
  Play(file);
}

// Empties the slot but keeps Filename and IsNetStream, which callers still read or set themselves.
// With the handle at 0 and Loading at None, a late notice for the freed stream no longer matches
// the slot and StreamLoadFinished drops it.
void TBassPlayer::FreeItem(TBassAudioItem &AItem)
{
  if (AItem.Stream && FEngine) {
    FEngine->FreeStream(AItem.Stream);
    FDecodeEnded.remove(AItem.Stream);
  }
  AItem.Stream = 0;
  AItem.OpenedGain.reset();
  AItem.NextTrackLoadedAndReady = false;
  AItem.Loading = TSlotLoad::None;
}

void TBassPlayer::FreeBothStreams()
{
  FreeItem(FStreamHandleA);
  FreeItem(FStreamHandleB);
  // Slot A becomes the active one again, so a reference or index taken before this call may now
  // stand for the wrong slot.
  FActiveHandle = 0;
  FStreamHandleA.Filename.clear();
  FStreamHandleB.Filename.clear();
  FHandoverArmed = false;
  // Nothing is left to load or to switch to.
  FLoadingSong = false;
  FSwitchNextQueued = false;
}

bool TBassPlayer::CrossfadeUsableNow()
{
  if (!CrossfadeUsable())
    return false;
  const TBassAudioItem &active = GetActiveItem();
  // A station has no end to run into, so the remaining time is not asked for.
  if (active.IsNetStream)
    return true;
  // A position of -1 counts as the start. With a length of 200000 ms and frame 8775900 (199 s),
  // exactly 1.0 s remains and a crossfade is still allowed.
  const double remaining = (GetLengthMs() - double(std::max<int64_t>(0, ActiveSongPos())) * 1000 / kAudioRate) / 1000.0;
  return remaining >= 1.0;
}

void TBassPlayer::Play(const QString &AFilename)
{
  TAbstractPlayer::Play(AFilename);
  if (!FBASSInitialized)
    return;
  if (FCrossFader && Session()->BASSCrossfadeOnDoubleClick() &&
      (FInternalState == psPlaying || FInternalState == psPaused) && CrossfadeUsableNow()) {
    // A crossfade already under way is left to finish; the new request is dropped.
    if (FIsCrossfading)
      return;
    FCrossfadingTrackFromPlay = true;
    FForcedFadeTime = FCrossfadeInterval;
    // The file goes through the preload path while the current track keeps playing, so neither
    // stream is freed and no track or state event is sent from here.
    PreloadNext(AFilename, false);
    return;
  }
  Q_EMIT CrossfadeIndicatorChanged(false);
  const bool stream = TQWJClassHelper::IsStream(AFilename);
  if (FInternalState == psPlaying || FInternalState == psPaused)
    Stop();
  FreeBothStreams();
  // Set after FreeBothStreams, which decides the active slot, and before LoadNewSong, which
  // chooses between station and file by this flag and not by the name.
  ActiveItem().IsNetStream = stream;
  FPlayingStream = stream;
  if (stream || (paths::IsRegularFile(AFilename) && IsSupported(AFilename))) {
    FInternalState = psLoading;
    FActiveFile = AFilename;
    // A station connects on its stream's own thread: the player stays loading until the engine's notice.
    const TAudioLoad load = LoadNewSong(ActiveItem(), AFilename, stream);
    // Loading is set only after LoadNewSong, since its FreeItem call resets it to None. The
    // engine's notice is queued to this same thread, so it cannot be handled before the mark is in
    // place.
    if (load == TAudioLoad::Pending)
      ActiveItem().Loading = TSlotLoad::Play;
    else if (load == TAudioLoad::Loaded)
      StartPlay(ActiveItem());
    else
      FInternalState = psStopped;
    DoTrackChange();
    DoStateChange();
    if (load == TAudioLoad::Failed && !stream)
      TellIfProtected(AFilename);
  } else if (!paths::IsRegularFile(AFilename)) {
    Q_EMIT FileNotAvailable(QStringLiteral("File \"%1\" is not available.").arg(AFilename),
                            QStringLiteral("PLAYER_FNF"));
  }
}

// The caller must have set IsNetStream on the slot. On Pending the caller must also set Loading,
// or StreamLoadFinished will ignore the notice and the slot never goes on.
TAudioLoad TBassPlayer::LoadNewSong(TBassAudioItem &AItem, const QString &AName, bool AAsync)
{
  PlayerLog(QStringLiteral("[LoadNewSong]: ") + AName);
  FLoadingSong = true;
  // A slot being reloaded lets go of its old decoder and file first.
  FreeItem(AItem);
  AItem.Filename = AName;
  AItem.SwitchToNextTrackHandled = false;
  TAudioOpenOptions options;
  QString error;
  if (AItem.IsNetStream) {
    AItem.Stream = AAsync ? FEngine->OpenStream(AName, options) : FEngine->CreateStream(AName, options, error);
    AItem.PreloadPoint = 0;
    AItem.SongSize = -1;
    AItem.VolumeGain = 1.0;
    FStreamLoaded = AItem.Stream != 0 && !AAsync; // an asynchronous open is loaded at its notice
    if (!AItem.Stream) {
      FErrorMessage = QStringLiteral("Unable to load file");
      PlayerLog(QStringLiteral("Stream NOT Loaded OK: ") + error);
      return TAudioLoad::Failed;
    }
    ApplyGain(AItem);
    if (FUseEqualizer)
      SetEQ(AItem.Stream);
    return AAsync ? TAudioLoad::Pending : TAudioLoad::Loaded;
  }
  FStreamLoaded = false;
  options.AccurateLength = Session()->BASSUseAccurateVBR();
  if (options.AccurateLength && TQWJClassHelper::IsRemoteDrive(AName)) {
    PlayerLog(QStringLiteral("Test if UNC Accurate VBR should be used"));
    // A remote file of up to and including 12582912 bytes keeps the accurate length scan; one byte
    // more turns it off, so that a large file is not scanned over the network.
    if (QFileInfo(AName).size() > kUncPrescanLimit) {
      options.AccurateLength = false;
      PlayerLog(QStringLiteral("UNC: Accurate VBR not OK"));
    } else {
      PlayerLog(QStringLiteral("UNC: Accurate VBR OK"));
    }
  }
  // The tags' replay gain, the open and the length scan of a VBR file are read on the stream's thread, never on
  // this one.
  AItem.VolumeGain = 1.0;
  // Shared between the slot and the callback on the stream's thread: if the slot is freed while
  // the open still runs, the callback keeps the value alive and writes to it harmlessly. The
  // replay gain mode is copied here so that the thread does not touch the session.
  AItem.OpenedGain = std::make_shared<std::atomic<double>>(1.0);
  AItem.Stream =
      FEngine->OpenStream(AName, options, [gain = AItem.OpenedGain, AName, mode = Session()->ReplayGainMode()] {
        gain->store(ReadReplayGain(AName, mode));
      });
  if (FUseEqualizer)
    SetEQ(AItem.Stream);
  // Three ways on: Loaded finishes in FileLoaded below, Failed frees the slot, and Pending leaves
  // FileLoaded to StreamLoadFinished.
  const TAudioLoad load = FEngine->WaitLoaded(AItem.Stream, kFileOpenWaitMs, error);
  if (load == TAudioLoad::Failed) {
    PlayerLog(QStringLiteral("Stream NOT Loaded OK"));
    PlayerLog(QStringLiteral("Err: ") + error);
    FErrorMessage = QStringLiteral("Unable to load file");
    FreeItem(AItem);
    AItem.Filename = AName;
    return load;
  }
  if (load == TAudioLoad::Pending) {
    PlayerLog(QStringLiteral("Stream still opening: ") + AName);
    return load;
  }
  FileLoaded(AItem);
  return load;
}

// Runs once per opened file, from LoadNewSong or from StreamLoadFinished, and only after the open
// has ended, because the gain and the length are not final before that.
void TBassPlayer::FileLoaded(TBassAudioItem &AItem)
{
  PlayerLog(QStringLiteral("Stream Loaded OK"));
  if (AItem.OpenedGain) {
    AItem.VolumeGain = AItem.OpenedGain->load();
    AItem.OpenedGain.reset();
  }
  PlayerLog(QStringLiteral("Gain: %1").arg(AItem.VolumeGain));
  ApplyGain(AItem);
  FStreamLoaded = true;
  // Only a load into the playing slot clears the flag; preloading the next track leaves the
  // current track's setting alone.
  if (&AItem == &ActiveItem())
    FUnableToUseCrossfade = false;
  AItem.SongSize = FEngine->Length(AItem.Stream);
  ComputePoints(AItem);
}

void TBassPlayer::TellIfProtected(const QString &AFilename)
{
  if (IsProtectedWMAFile(AFilename))
    Q_EMIT InformationMessage(Glo()->TM()->MiscString(357));
}

// Sets the state to playing or stopped by the engine's answer but sends no state event; Play and
// StreamLoadFinished do that afterwards. FLoadingSong is cleared in both cases.
void TBassPlayer::StartPlay(TBassAudioItem &AItem)
{
  AItem.SwitchToNextTrackHandled = false;
  PlayerLog(QStringLiteral("SwitchFlag set: ") + AItem.Filename);
  if (AItem.IsNetStream) {
    if (FEngine->Play(AItem.Stream, true)) {
      FInternalState = psPlaying;
      ReadStreamTitle(FEngine->Metadata(AItem.Stream), true);
    } else {
      FInternalState = psStopped;
    }
  } else {
    PlayerLog(QStringLiteral("[StartPlay]: ") + AItem.Filename);
    if (FEngine->Play(AItem.Stream, true)) {
      PlayerLog(QStringLiteral("Stream started OK"));
      FInternalState = psPlaying;
    } else {
      PlayerLog(QStringLiteral("Stream NOT started OK"));
      PlayerLog(QStringLiteral("Err: handle is not a valid channel. code: 5"));
      FInternalState = psStopped;
    }
  }
  FLoadingSong = false;
}

QString TBassPlayer::ParseStreamTitle(const QByteArray &AMeta, bool &AFound)
{
  static const QByteArray kKey("StreamTitle=");
  AFound = false;
  const qsizetype at = AMeta.indexOf(kKey);
  if (at < 0)
    return QString();
  AFound = true;
  qsizetype start = at + kKey.size();
  if (start < AMeta.size() && (AMeta[start] == '\'' || AMeta[start] == '"'))
    ++start;
  // The value ends at its closing "';", not at a ";" inside the title.
  qsizetype end = AMeta.indexOf("';", start);
  if (end < 0) {
    end = AMeta.size();
    // A block cut off before its closing mark is used to its end, less trailing quotes, semicolons
    // and the zero bytes that pad ICY blocks: StreamTitle='Song; followed by zeros gives "Song".
    while (end > start && (AMeta[end - 1] == '\'' || AMeta[end - 1] == ';' || AMeta[end - 1] == '\0'))
      --end;
  }
  const QByteArray raw = AMeta.mid(start, end - start);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The type must stay QString: decode returns a lazy object, and the conversion to QString does
  // the decoding, so hasError means something only after it. Being stateless, the decoder also
  // reports a sequence cut off at the end as an error, and the text is then read as Latin-1.
  QString text = utf8.decode(raw);
  if (utf8.hasError())
    text = QString::fromLatin1(raw);
  return text;
}

// AMeta is the block a notice carried, not the stream's latest: two blocks read in quick succession (a stream
// decoded ahead of playback) give two notices, and each title is reported.
void TBassPlayer::ReadStreamTitle(const QByteArray &AMeta, bool AInitial)
{
  bool found = false;
  const QString title = ParseStreamTitle(AMeta, found);
  // A later block without a title leaves the shown title as it is; only the first read at the
  // start puts up the placeholder. A title that is present but empty is shown empty.
  if (!found && !AInitial)
    return;
  const QString shown = found ? title : QStringLiteral("<No Metadata Received>");
  Session()->SetSHOUTCastMetaData(shown);
  Q_EMIT StreamTitleChanged(shown);
}

// A plain timed wait of 20 ms divided by the clock speed, 400 microseconds at speed 50. Nothing
// else can reach the local condition variable, so nothing notifies it. The calling thread is
// blocked meanwhile.
void TBassPlayer::WaitFadeStep()
{
  std::mutex m;
  std::condition_variable cv;
  std::unique_lock lock(m);
  cv.wait_for(lock, std::chrono::microseconds(int64_t(20000 / ClockSpeed())));
}

void TBassPlayer::WaitFadeHeard()
{
  if (FEngine)
    FEngine->WaitHeard(2000);
}

// The engine's answer to an asynchronous station open, for the slot that waits for it.
void TBassPlayer::StreamLoadFinished(uint32_t AStream, bool ALoaded, const QString &AError)
{
  TBassAudioItem &active = ActiveItem();
  TBassAudioItem &next = InactiveItem();
  // Handle 0 is ruled out first because an empty slot also holds 0 and would match.
  TBassAudioItem *item = AStream == 0 ? nullptr : AStream == active.Stream ? &active : AStream == next.Stream ? &next : nullptr;
  if (!item || item->Loading == TSlotLoad::None)
    return; // a stream given up before it connected
  const TSlotLoad load = item->Loading;
  // Cleared before anything below runs, so that a load started from here can mark the slot anew
  // and a second notice for this open finds nothing to do.
  item->Loading = TSlotLoad::None;
  if (ALoaded && !item->IsNetStream)
    FileLoaded(*item);
  if (load == TSlotLoad::Preload) {
    if (ALoaded) {
      PlayerLog(QStringLiteral("Stream Loaded OK: ") + item->Filename);
      PreloadReady();
    } else {
      // Copied because the slot's name is cleared before PassOverUnloadable needs it.
      const QString name = item->Filename;
      PlayerLog(QStringLiteral("Stream NOT Loaded OK: ") + AError);
      FreeItem(*item);
      item->Filename.clear();
      LoadPreload(PassOverUnloadable(name, AError));
    }
    return;
  }
  if (!ALoaded) {
    FStreamLoaded = false;
    FErrorMessage = QStringLiteral("Unable to load file");
    PlayerLog(QStringLiteral("Stream NOT Loaded OK: ") + AError);
    // The queue's station that the switch went on to is as missing as a next file that does not load.
    if (load == TSlotLoad::Switch)
      Glo()->MarkQueueFileMissing(item->Filename);
    const QString name = item->Filename;
    const bool file = !item->IsNetStream;
    FreeItem(*item);
    FLoadingSong = false;
    FInternalState = psStopped;
    DoStateChange();
    if (file && load == TSlotLoad::Play)
      TellIfProtected(name);
    return;
  }
  FStreamLoaded = true;
  // The stream's own volume goes to full before it starts; the user's level is applied separately
  // through the global volume in SetVolume.
  FEngine->SetVolume(item->Stream, 1.0f);
  StartPlay(*item);
  DoStateChange();
}

} // namespace tavrin
