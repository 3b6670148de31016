// The built-in player: preloading the next track, the gapless handover, the crossfade and the stall watchdog.
#include "services/player/BassPlayer.h"

#include "core/helpers/QWJClassHelper.h"
#include "foundation/Paths.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"

#include <QFileInfo>

#include <cmath>

namespace tavrin {

void TBassPlayer::ComputePoints(TBassAudioItem &AItem)
{
  const double L = AItem.SongSize > 0 ? double(AItem.SongSize) / kAudioRate : 0.0;
  if (FCrossFader) {
    if (L >= 12) {
      AItem.PreloadPoint = SecondsToFrames(L - FCrossFadeStart);
      FUnableToUseCrossfade = false;
    } else {
      FUnableToUseCrossfade = true;
    }
  }
  if (!Session()->ContinousPlayback())
    FUnableToUseCrossfade = true;
  if (!CrossfadeUsable()) {
    double g = L - 8;
    g -= g <= 0.1 ? 0.2 : 0.1;
    AItem.PreloadPoint = SecondsToFrames(g);
  }
  // The track plays to its last decoded frame; the mixer hands over there.
  AItem.Endpoint = std::max<int64_t>(0, AItem.SongSize);
}

void TBassPlayer::TestIfNextSongShouldBePreloaded(int64_t APosition)
{
  const TBassAudioItem &active = GetActiveItem();
  // A station that is still connecting as the next track is the preload already under way.
  if (active.IsNetStream || !active.Stream || !FEngine || GetInactiveItem().Loading != TSlotLoad::None)
    return;
  PlayerLog(QStringLiteral("TestIfNextSongShouldBePreloadedPos: %1").arg(APosition));
  const TAudioActivity activity = FEngine->IsActive(active.Stream);
  // A file stream runs dry only while its decoder catches up: its position still decides.
  const bool preload =
    (activity == TAudioActivity::Playing || activity == TAudioActivity::Stalled) && APosition >= active.PreloadPoint;
  if (!preload || !Session()->ContinousPlayback())
    return;
  PlayerLog(QStringLiteral("[TestIfNextSongShouldBePreloaded: true]"));
  FChangeTrackDirection = ctdNext;
  FNextFileName = Glo()->GetNextFilename();
  PreloadNext(FNextFileName, true);
}

void TBassPlayer::PreloadNextTrack(const QString &AFilename)
{
  PreloadNext(AFilename, false);
}

void TBassPlayer::PreloadNext(const QString &AFilename, bool AFromPreloadTest)
{
  PlayerLog(QStringLiteral("[PreloadNextTrack]"));
  TBassAudioItem &active = ActiveItem();
  if (CrossfadeUsable() && !active.IsNetStream) {
    const double remaining =
      (GetLengthMs() - double(std::max<int64_t>(0, ActiveSongPos())) * 1000 / kAudioRate) / 1000.0;
    if (remaining < 1)
      FUnableToUseCrossfade = true;
    PlayerLog((remaining < 1 ? QStringLiteral("Unable to crossfade: ") : QStringLiteral("Possible to crossfade: ")) +
              QString::number(remaining));
  }
  if (active.IsNetStream && FCrossFader)
    FUnableToUseCrossfade = false;

  // A chosen track (Play, next, previous) that cannot be crossfaded into now plays at once: waiting for the
  // end of the playing track would let the queue's next one play instead.
  if (!AFromPreloadTest && !CrossfadeUsable()) {
    FCrossfadingTrackFromPlay = false;
    FForcedFadeTime = 0;
    FLoadingSong = false;
    const TChangeTrackDirection direction = FChangeTrackDirection;
    const QString file = AFilename;
    Play(file);
    FChangeTrackDirection = direction;
    return;
  }

  FPreloadFromTest = AFromPreloadTest;
  FHandoverArmed = false;
  FPreloadTried.clear();
  LoadPreload(AFilename);
}

void TBassPlayer::LoadPreload(QString AName)
{
  TBassAudioItem &active = ActiveItem();
  for (;;) {
    FNextFileName = AName;
    FNoNextFile = !(TQWJClassHelper::IsStream(AName) || (!AName.isEmpty() && paths::IsRegularFile(AName)));
    if (FNoNextFile) {
      PlayerLog(QStringLiteral("PreloadNextTrack: Last Track"));
      FreeItem(InactiveItem());
      InactiveItem().Filename.clear();
      if (active.Stream && FEngine)
        FEngine->SetSuccessor(active.Stream, 0);
      FForcedFadeTime = 0;
      FLoadingSong = false;
      // The playing track may have ended while the last candidate loaded: its switch (to nothing) is due.
      if (FSwitchNextQueued) {
        FSwitchNextQueued = false;
        SwitchToNextTrack();
      }
      return;
    }
    TBassAudioItem &next = InactiveItem();
    next.IsNetStream = TQWJClassHelper::IsStream(AName);
    // A station may take seconds to answer, a file on a hung file system for ever: the player goes on, and the
    // switch waits for the notice.
    const TAudioLoad load = LoadNewSong(next, AName, next.IsNetStream);
    if (load == TAudioLoad::Pending) {
      next.Loading = TSlotLoad::Preload;
      return;
    }
    if (load == TAudioLoad::Loaded)
      break;
    AName = PassOverUnloadable(AName, QString()); // LoadNewSong logged why
  }
  PreloadReady();
}

// A next file that cannot be loaded is reported and passed over; the queue is asked for the one after it, and
// no file is tried twice.
QString TBassPlayer::PassOverUnloadable(const QString &AName, const QString &AError)
{
  PlayerLog(QStringLiteral("Unable to load the next file: ") + AName +
            (AError.isEmpty() ? QString() : QStringLiteral(" (") + AError + QLatin1Char(')')));
  FPreloadTried.insert(AName);
  Glo()->MarkQueueFileMissing(AName);
  const QString name = Glo()->GetNextFilename();
  return FPreloadTried.contains(name) ? QString() : name;
}

void TBassPlayer::PreloadReady()
{
  ActiveItem().NextTrackLoadedAndReady = true;
  if (!CrossfadeUsable())
    PrepareNextTrackWithoutCrossfade();
  else
    PrepareNextTrackWithCrossfade();
  FForcedFadeTime = 0;
  FLoadingSong = false;
  if (FSwitchNextQueued) {
    PlayerLog(QStringLiteral("SwitchToNext queued"));
    FSwitchNextQueued = false;
    SwitchToNextTrack();
  }
}

void TBassPlayer::PrepareNextTrackWithoutCrossfade()
{
  PlayerLog(QStringLiteral("[PrepareNextTrackWithoutCrossfade]"));
  // The next track waits at its start; the mixer hands over to it after the playing track's last frame,
  // once the switch has checked it against the queue.
  FEngine->SetSuccessorPending(ActiveItem().Stream, true);
  ArmHandoverIfDue();
}

void TBassPlayer::PrepareNextTrackWithCrossfade()
{
  PlayerLog(QStringLiteral("[PrepareNextTrackWithCrossfade]"));
  TBassAudioItem &active = ActiveItem();
  TBassAudioItem &next = InactiveItem();
  double seconds = FCrossfadeInterval;
  if (!active.IsNetStream) {
    const double remaining =
      (GetLengthMs() - double(std::max<int64_t>(0, ActiveSongPos())) * 1000 / kAudioRate) / 1000.0;
    const double t = FForcedFadeTime != 0 ? FForcedFadeTime : FCrossfadeInterval;
    seconds = t > remaining ? std::nearbyint(remaining) : t;
  }
  const int ms = int(seconds * 1000);
  PlayerLog(QStringLiteral("FadeTime: %1").arg(ms));
  FEngine->SetVolume(next.Stream, 0.0f);
  StartPlay(next);
  FEngine->SlideVolume(next.Stream, 1.0f, ms);
  FEngine->SlideVolume(active.Stream, 0.0f, ms);
  FIsCrossfading = true;
  if (!FNoNextFile)
    Q_EMIT CrossfadeIndicatorChanged(true);
}

// The switch's queue check for a gapless handover, made once the playing track's decoder has reached its end
// (all that is left of it is buffered): a next file that the queue no longer names is replaced before the
// mixer may hand over to it.
void TBassPlayer::ArmHandoverIfDue()
{
  TBassAudioItem &active = ActiveItem();
  TBassAudioItem &next = InactiveItem();
  if (FHandoverArmed || FIsCrossfading || !active.Stream || !active.NextTrackLoadedAndReady ||
      !FDecodeEnded.contains(active.Stream))
    return;
  if (FPreloadFromTest) {
    const QString real = Glo()->GetNextFilename();
    if (real != FNextFileName || next.Filename != FNextFileName) {
      PlayerLog(QStringLiteral("NextDiffer: ") + FNextFileName + QStringLiteral(" real: ") + real);
      FPreloadFromTest = false; // the queue's answer is taken as it stands
      PreloadNext(real, true);
      FPreloadFromTest = true;
      if (FNoNextFile)
        return;
    }
  }
  if (!next.Stream || next.Loading != TSlotLoad::None)
    return;
  FHandoverArmed = true;
  FEngine->SetSuccessor(active.Stream, next.Stream);
}

void TBassPlayer::HandleNotice(const TAudioNotice &ANotice)
{
  if (!FEngine)
    return;
  const TBassAudioItem &active = GetActiveItem();
  const TBassAudioItem &inactive = GetInactiveItem();
  switch (ANotice.Kind) {
  case TAudioNoticeKind::DecodeEnded:
    FDecodeEnded.insert(ANotice.Stream);
    if (ANotice.Stream == active.Stream)
      ArmHandoverIfDue();
    break;
  case TAudioNoticeKind::Error:
    PlayerLog(QStringLiteral("Err: ") + ANotice.Text + QStringLiteral(" (") + (ANotice.Stream == active.Stream
                                                                              ? active.Filename
                                                                              : inactive.Filename) +
              QLatin1Char(')'));
    break;
  case TAudioNoticeKind::Metadata:
    if (ANotice.Stream == active.Stream)
      ReadStreamTitle(ANotice.Data, false);
    break;
  case TAudioNoticeKind::HandedOver:
    if (ANotice.Stream == active.Stream && ANotice.Next == inactive.Stream) {
      PlayerLog(QStringLiteral("[GaplessSkipSync]"));
      FinishHandover();
    }
    break;
  case TAudioNoticeKind::SlideDone:
    if (ANotice.Stream == inactive.Stream && FIsCrossfading) {
      PlayerLog(QStringLiteral("[FadeInDoneSync]"));
      SwitchToNextTrack();
    }
    break;
  case TAudioNoticeKind::Loaded:
  case TAudioNoticeKind::LoadFailed:
    StreamLoadFinished(ANotice.Stream, ANotice.Kind == TAudioNoticeKind::Loaded, ANotice.Text);
    break;
  case TAudioNoticeKind::Ended:
    if (ANotice.Stream == active.Stream) {
      PlayerLog(QStringLiteral("[PlayEndSync]"));
      PlayerLog(QStringLiteral("ActiveFile: ") + active.Filename);
      PlayerLog(QStringLiteral("InactiveFile: ") + inactive.Filename);
      HandlePlayEndSync();
    }
    break;
  }
}

void TBassPlayer::HandlePlayEndSync()
{
  PlayerLog(QStringLiteral("[HandlePlayEndSync]"));
  TBassAudioItem &active = ActiveItem();
  if (FLoadingSong || GetInactiveItem().Loading == TSlotLoad::Preload) {
    PlayerLog(QStringLiteral("Queue switch next"));
    FSwitchNextQueued = true;
  } else if (active.SwitchToNextTrackHandled) {
    PlayerLog(QStringLiteral("Already switched: ") + active.Filename);
  } else if (!CrossfadeUsable()) {
    PlayerLog(QStringLiteral("Switch to next track"));
    SwitchToNextTrack();
  } else if (!active.NextTrackLoadedAndReady) {
    PlayerLog(QStringLiteral("Switch to next track (xfade)"));
    FChangeTrackDirection = ctdNext;
    SwitchToNextTrack();
  }
}

void TBassPlayer::SwitchToNextTrack()
{
  PlayerLog(QStringLiteral("[SwitchToNextTrack]"));
  if (!Session()->ContinousPlayback()) {
    PlayerLog(QStringLiteral("not ContinousPlayback"));
    Q_EMIT ResetPlayerRequested();
    return;
  }
  FInternalSongTimer.stop();
  TBassAudioItem &active = ActiveItem();
  TBassAudioItem &next = InactiveItem();
  active.SwitchToNextTrackHandled = true;
  PlayerLog(QStringLiteral("SwitchFlag set: ") + active.Filename);
  {
    if (next.Stream && FEngine->IsActive(next.Stream) == TAudioActivity::Playing) {
      FEngine->SetVolume(next.Stream, 1.0f);
    } else {
      QString real = FNextFileName;
      bool differ = false;
      if (FPreloadFromTest || !active.NextTrackLoadedAndReady) {
        real = Glo()->GetNextFilename();
        differ = real != FNextFileName || next.Filename != FNextFileName;
        if (differ)
          PlayerLog(QStringLiteral("NextDiffer: ") + FNextFileName + QStringLiteral(" real: ") + real);
      }
      if (!differ && next.Loading == TSlotLoad::Preload) {
        // The right station is still connecting: it becomes the playing slot and starts at its notice.
        PlayerLog(QStringLiteral("Waiting for the next stream: ") + next.Filename);
        next.Loading = TSlotLoad::Switch;
      } else if (differ || !active.NextTrackLoadedAndReady) {
        if (FNextFileName.isEmpty())
          FChangeTrackDirection = ctdNext;
        FNextFileName = real;
        FNoNextFile = !(TQWJClassHelper::IsStream(real) || (!real.isEmpty() && paths::IsRegularFile(real)));
        if (!FNoNextFile) {
          PlayerLog(QStringLiteral("Force load next song: ") + real);
          next.IsNetStream = TQWJClassHelper::IsStream(real);
          const TAudioLoad load = LoadNewSong(next, real, next.IsNetStream);
          if (load == TAudioLoad::Failed) {
            Glo()->MarkQueueFileMissing(real);
          } else if (load == TAudioLoad::Pending) {
            next.Loading = TSlotLoad::Switch;
          } else {
            FEngine->SetVolume(next.Stream, 1.0f);
            StartPlay(next);
          }
        } else {
          FreeItem(next); // a stale preload never sounds
        }
      } else if (next.Stream) {
        FEngine->SetVolume(next.Stream, 1.0f);
        FEngine->Play(next.Stream, true);
        PlayerLog(QStringLiteral("Force started InactiveStream: ") + next.Filename);
      }
    }
  }
  PlayerLog(QStringLiteral("BASS_ChannelStop(ActiveStream.Stream): ") + active.Filename);
  PlayerLog(QStringLiteral("BASS_StreamFree(ActiveStream.Stream): ") + active.Filename);
  FreeItem(active);
  Q_EMIT CrossfadeIndicatorChanged(false);
  InternalEndNotification();
}

// The mixer has already gone on with the next track: what is left is the bookkeeping of the switch.
void TBassPlayer::FinishHandover()
{
  TBassAudioItem &active = ActiveItem();
  active.SwitchToNextTrackHandled = true;
  FInternalSongTimer.stop();
  FreeItem(active);
  Q_EMIT CrossfadeIndicatorChanged(false);
  InternalEndNotification();
}

void TBassPlayer::ResetStallState()
{
  FSameSongTicks = 0;
  FStallTicksCounter = 0;
  FStallTested = FStallTested2 = FStallTested3 = false;
  FChannelStopped = false;
}

void TBassPlayer::InternalEndNotification()
{
  PlayerLog(QStringLiteral("[InternalEndNotification]"));
  TBassAudioItem &old = ActiveItem();
  old.Filename.clear();
  old.NextTrackLoadedAndReady = false;
  FActiveHandle = FActiveHandle == 0 ? 1 : 0;
  TBassAudioItem &now = ActiveItem();
  FActiveFile = now.Stream ? FNextFileName : QString();
  FIsCrossfading = false;
  FPlayingStream = now.IsNetStream;
  FNextFileName.clear();
  FHandoverArmed = false;
  ResetInternalValues();
  PlayerLog(QString());
  ResetStallState();
  FSongPos = FOldSongPosition = 0;
  FInternalSongTimer.start();
  // Nothing follows: the player stops, and says so before the switch's events; a station that still connects
  // leaves it loading until its notice.
  if (!now.Stream && FInternalState != psStopped) {
    FInternalState = psStopped;
    DoStateChange();
  } else if (now.Stream && now.Loading != TSlotLoad::None && FInternalState != psLoading) {
    FInternalState = psLoading;
    DoStateChange();
  }
  Fire(OnTrackEnded);
  Fire(OnTrackChange);
  FCrossfadingTrackFromPlay = false;
  if (now.Stream && FDecodeEnded.contains(now.Stream))
    ArmHandoverIfDue();
}

// A track that stalled again after its recovery is skipped.
void TBassPlayer::GiveUpStalledTrack()
{
  FStallTested = false;
  FSameSongTicks = 0;
  FStallStoredPosition = 0;
  FChannelStopped = false;
  SwitchToNextTrack();
}

void TBassPlayer::LogRestartError()
{
  PlayerLog(QStringLiteral("BASS_ERROR_HANDLE handle is not a valid channel"));
}

void TBassPlayer::OnInternalSongTimer()
{
  if (!FEngine || (FInternalState != psPlaying && FInternalState != psPaused))
    return;
  const int limit = Session()->PlayerStallValueSeconds() * 20;
  TBassAudioItem &active = ActiveItem();
  const QString file = active.Filename;
  FInStallTest = false;
  FOldSongPosition = FSongPos;
  const int64_t pos = FEngine->Position(active.Stream);
  if (pos < 0) {
    PlayerLog(QStringLiteral("Stream not valid, (postest)"));
    RestartTrack();
    return;
  }
  FSongPos = pos;

  // Stages 1 and 2: the heard position does not move.
  if (FInternalState == psPlaying && !FChannelStopped && FSongPos == FOldSongPosition) {
    FInStallTest = true;
    ++FSameSongTicks;
    PlayerLog(QStringLiteral("StallTestTicks: %1 %2 %3").arg(file).arg(limit).arg(FSameSongTicks));
    if (FSameSongTicks > limit) {
      if (FStallTested) {
        PlayerLog(QStringLiteral("Player was stalled(2), pos: %1").arg(FSongPos));
        GiveUpStalledTrack();
        return;
      }
      PlayerLog(QStringLiteral("Player was stalled(1), pos: %1").arg(FSongPos));
      FStallTested = true;
      FSameSongTicks = 0;
      FStallStoredPosition = FSongPos;
      if (FEngine->Stop(active.Stream)) {
        PlayerLog(QStringLiteral("ChannelStopTest"));
        if (FEngine->Play(active.Stream, true)) {
          FEngine->SetPosition(active.Stream, FStallStoredPosition);
          FDecodeEnded.remove(active.Stream);
        } else {
          PlayerLog(QStringLiteral("Stream not valid, restarting(2)"));
          RestartTrack();
          return;
        }
      } else {
        PlayerLog(QStringLiteral("Stream not valid, restarting"));
        RestartTrack();
        return;
      }
    }
  } else if (FSongPos != FOldSongPosition) {
    // Frozen means frozen from one tick to the next; ticks of a moving position do not add up.
    FSameSongTicks = 0;
  }

  // Stage 3: the stream has run dry.
  if (!FChannelStopped && FEngine->IsActive(active.Stream) == TAudioActivity::Stalled) {
    FInStallTest = true;
    PlayerLog(QStringLiteral("Stalltest"));
    ++FStallTicksCounter;
    PlayerLog(QStringLiteral("StallTestTicks(2): %1 %2 %3").arg(file).arg(limit).arg(FStallTicksCounter));
    if (FStallTicksCounter > limit) {
      PlayerLog(QStringLiteral("Player was stalled(3)"));
      PlayerLog(QStringLiteral("Player was stalled(3), pos: %1").arg(FSongPos));
      if (FStallTested2) {
        GiveUpStalledTrack();
        return;
      }
      FStallTested2 = true;
      FSameSongTicks = 0;
      FStallTicksCounter = 0;
      FStallStoredPosition = FSongPos;
      FEngine->Stop(active.Stream);
      FChannelStopped = true;
    }
  } else if (!FChannelStopped) {
    if (FStallTicksCounter > 0)
      PlayerLog(QStringLiteral("not stalled (main)"));
    FStallTicksCounter = 0;
  }

  // Restart of a stopped channel.
  if (FChannelStopped) {
    ++FSameSongTicks;
    PlayerLog(QStringLiteral("FChannelStopped: %1").arg(FSameSongTicks));
    if (FSameSongTicks > 5) {
      FChannelStopped = false;
      PlayerLog(QStringLiteral("Channel restart test"));
      FSameSongTicks = 0;
      if (FEngine->Play(active.Stream, true)) {
        PlayerLog(QStringLiteral("Channel is restarted"));
        FEngine->SetPosition(active.Stream, FStallStoredPosition);
      } else {
        LogRestartError();
        if (FStallTested3) {
          ResetStallState();
          PlayerLog(QStringLiteral("Could not restart stream, switch to next track"));
          SwitchToNextTrack();
        } else {
          FStallTested3 = true;
          RestartTrack();
        }
      }
      return;
    }
  }

  // Preload when due (the handover itself is the mixer's).
  if (CrossfadeUsable() || !active.NextTrackLoadedAndReady) {
    if (!active.NextTrackLoadedAndReady) {
      if (FInStallTest)
        PlayerLog(QStringLiteral("[skipping test because of stall testing]"));
      else
        TestIfNextSongShouldBePreloaded(FSongPos);
    }
  }
}

} // namespace tavrin
