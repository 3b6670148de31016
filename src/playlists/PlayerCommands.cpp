/*
 * Carries out the player's commands, reacts to the engine's events and stores values the user
 * gives the playing song. Install ties the methods to the actions and registers the object as
 * listener and queue context. Playing mostly means setting the queue's active index and then
 * calling PlayActiveEntry, in that order. A value goes from ValueTarget to WriteActiveValue or
 * WriteSubtrackValue, which update the database at once and leave the tag to a pending job. Player
 * and queue are looked up per call and can be null.
 */
#include "playlists/PlayerCommands.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9DataTypes.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "foundation/QWJClassHelperBase.h"
#include "core/helpers/QWJClassHelper.h"
#include "database/TavrinDataModule.h"
#include "services/player/BassPlayer.h"
#include "services/player/CUEPointsHandler.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "services/playlists/PLSDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "services/tagwrite/PendingJobList.h"
#include "tags/QWJAudioFile.h"
#include "libraryupdate/ManagementDataModule.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace tavrin {

// The queue context's place becomes two flags for EnqueueFiles: AndPlay gives true and false, Last
// gives false and true, and Next gives false for both, which inserts after the active entry
// without playing.
TPlayerCommands::TPlayerCommands(TPlayerSource APlayer, TQueueSource AQueue, TGuard AGuard)
  : FPlayer(std::move(APlayer)), FQueue(std::move(AQueue)), FGuard(std::move(AGuard)),
    FListenerID(TQWJClassHelperBase::GetNewGUID()),
    FQueueContext([this] { return Queue(); },
                  [this](const QStringList &AFiles, const QString &AActive, TEnqueuePlace APlace) {
                    return EnqueueFiles(AFiles, AActive, APlace == TEnqueuePlace::AndPlay,
                                        APlace == TEnqueuePlace::Last);
                  })
{
  FChangeTrackTimer.setSingleShot(true);
  // StreamEnded asks whether this timer is running to drop stream ends that follow too closely.
  FChangeTrackTimer.setInterval(1000);
}

TPlayerCommands::~TPlayerCommands()
{
  if (FActions)
    FActions->SetPlaySubtrack({});
  // The object registers as listener in Install, so one that was not installed has nothing to take
  // back.
  if (FInstalled)
    ApplicationEventManager().UnregisterListener(FListenerID);
}

TAbstractPlayer *TPlayerCommands::Player() const
{
  return FPlayer ? FPlayer() : nullptr;
}

TPLSDataModule *TPlayerCommands::Queue() const
{
  return FQueue ? FQueue() : nullptr;
}

bool TPlayerCommands::Allowed(bool AAllowOnNormalRestriction) const
{
  // A guard given at construction decides alone; the action module is asked only without one, and
  // with neither the command is allowed. StreamEnded relies on this when it swaps the guard.
  if (FGuard)
    return FGuard(AAllowOnNormalRestriction);
  TActionDataModule *actions = TActionDataModule::Instance();
  return !actions || actions->CommandAllowed(AAllowOnNormalRestriction);
}

void TPlayerCommands::Play()
{
  TAbstractPlayer *p = Player();
  // On a paused player Pause is the toggle that resumes, so the track goes on from where it
  // stands. FForceUnpause skips this: Next has then moved to another entry, and resuming would
  // bring back the old one.
  if (p && p->IsPaused() && !FForceUnpause)
    p->Pause();
  else if (TPLSDataModule *q = Queue())
    q->PlayActiveEntry(false);
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI, -1);
}

void TPlayerCommands::Pause()
{
  if (TAbstractPlayer *p = Player())
    p->Pause();
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI, -1);
}

void TPlayerCommands::Stop()
{
  TAbstractPlayer *p = Player();
  if (!p)
    return;
  const TPlayerState state = p->PlayerState();
  // Permission matters only while something plays or is paused; otherwise there is no playback to
  // interrupt.
  if ((state == psPlaying || state == psPaused) && !Allowed(false))
    return;
  try {
    Glo()->SavePlayerLog();
    Glo()->ClearPlayerLog();
    // Marked before the engine stops, so that whatever reacts to the stop can tell the user's Stop
    // from a track that ran out.
    p->SetHardStop(true);
    p->Stop();
  } catch (const std::exception &) {
    // A failing engine has stopped as far as it can; the reactions below still run.
  }
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI, -1);
  // StreamEnded sets this flag before it calls Stop, as the notification would otherwise lead
  // straight back into StreamEnded. The flag holds for one Stop and is cleared below.
  if (!DoNotNotifyMainForm)
    ApplicationEventManager().CastNotification(puOnStreamEnded, -1);
  DoNotNotifyMainForm = false;
}

void TPlayerCommands::Next()
{
  if (!Allowed(false))
    return;
  TAbstractPlayer *p = Player();
  TPLSDataModule *q = Queue();
  if (auto *bass = qobject_cast<TBassPlayer *>(p)) {
    // A crossfade is already changing the track, so a further press is ignored until it is over.
    if (bass->IsCrossfading())
      return;
    if (bass->UsingCrossfader()) {
      if (bass->IsPlaying() && !bass->IsPaused()) {
        // With the crossfader the queue's index does not move here. The direction is noted and the
        // file preloaded; StreamEnded later reads the direction and moves the index to match.
        bass->SetChangeTrackDirection(ctdNext);
        bass->PreloadNextTrack(Glo()->GetNextFilename());
      } else if (q) {
        // Idle or paused, there is nothing to fade from: the index moves at once and Play starts
        // the new entry. The flag is lowered again right after, or the Play button could no longer
        // resume a pause.
        FForceUnpause = true;
        q->NowPlayingList().Next();
        Play();
        FForceUnpause = false;
      }
      return;
    }
  }
  if (p && p->HardStop()) {
    // After the user's Stop the queue stays where it is.
    p->SetHardStop(false);
    p->Stop();
    return;
  }
  if (!q)
    return;
  q->NowPlayingList().Next();
  q->PlayActiveEntry(true);
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI, q->NowPlayingList().ActiveIndex());
}

void TPlayerCommands::Previous()
{
  if (!Allowed(false))
    return;
  TAbstractPlayer *p = Player();
  TPLSDataModule *q = Queue();
  if (auto *bass = qobject_cast<TBassPlayer *>(p)) {
    if (bass->IsCrossfading())
      return;
    if (bass->UsingCrossfader()) {
      // A paused track is preloaded over here too, unlike in Next. The other branch therefore runs
      // only when nothing plays or is paused, and Play needs no FForceUnpause.
      if (bass->IsPlaying() || bass->IsPaused()) {
        bass->SetChangeTrackDirection(ctdPrevious);
        bass->PreloadNextTrack(Glo()->GetPreviousFilename());
      } else if (q) {
        q->NowPlayingList().Previous();
        Play();
      }
      return;
    }
  }
  if (!q)
    return;
  q->NowPlayingList().Previous();
  q->PlayActiveEntry(true);
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI, -1);
}

void TPlayerCommands::Forward()
{
  TAbstractPlayer *p = Player();
  if (!Allowed(false) || !p || !p->IsPlaying())
    return;
  const int position = p->Position();
  // The jump is left out when it would reach the end. With a length of 200, position 194 goes to
  // 199, while 195 stays where it is.
  if (position + 5 < p->Length())
    p->SetPosition(position + 5);
}

void TPlayerCommands::Rewind()
{
  TAbstractPlayer *p = Player();
  if (!Allowed(false) || !p || !p->IsPlaying())
    return;
  const int position = p->Position();
  // Near the start the position stops at 0: from 12 it goes to 7, from 3 to 0 and not to -2.
  p->SetPosition(position > 5 ? position - 5 : 0);
}

void TPlayerCommands::SetVolume(int AValue)
{
  // The range is enforced here, whatever a caller passes.
  if (TAbstractPlayer *p = Player())
    p->SetVolume(std::clamp(AValue, 0, 255));
}

void TPlayerCommands::VolumeUp()
{
  if (const TAbstractPlayer *p = Player())
    SetVolume(std::min(255, p->Volume() + 25));
}

void TPlayerCommands::VolumeDown()
{
  // Stops at 0 instead of going below it: 9 becomes 1, and 8 or less becomes 0.
  if (const TAbstractPlayer *p = Player())
    SetVolume(p->Volume() >= 9 ? p->Volume() - 8 : 0);
}

void TPlayerCommands::TrayVolumeUp()
{
  // The limit joins the steps without a jump: 230 becomes 255 by adding 25, and from 231 on the
  // value is 255 directly.
  if (const TAbstractPlayer *p = Player())
    SetVolume(p->Volume() < 231 ? p->Volume() + 25 : 255);
  // The tray commands announce the new volume themselves, for listeners that show it.
  ApplicationEventManager().CastNotification(heUpdatePlayerVolume, -1);
}

void TPlayerCommands::TrayVolumeDown()
{
  if (const TAbstractPlayer *p = Player())
    SetVolume(p->Volume() > 24 ? p->Volume() - 25 : 0);
  ApplicationEventManager().CastNotification(heUpdatePlayerVolume, -1);
}

bool TPlayerCommands::RunViewEnqueue(IViewContext &AView, TEnqueueKind AKind, QAction *AAction)
{
  // The view gets the first chance to enqueue its own selection. True tells the caller that the
  // command has been dealt with, even when all that happened was the not-available message.
  if (AView.EnqueueSelection(AKind))
    return true;
  // An empty optional means that the view has no tracks to offer and leads to the message. A list
  // that is present but empty goes to EnqueueTracks, which adds nothing and shows no message.
  if (const std::optional<QList<int>> ids = AView.EnqueueTrackIDs())
    FQueueContext.EnqueueTracks(*ids, AKind, false);
  else if (FActions && AAction)
    FActions->ShowNotAvailable(AAction);
  return true;
}

bool TPlayerCommands::RunModeEnqueue(TEnqueueKind AKind, QAction *AAction)
{
  const QString view = CurrentViewContextName();
  // False hands the database file list back to the caller, which inserts its tracks through the
  // queue module.
  if (view == QLatin1String(BrowserViewNames::DatabaseBrowserFileList))
    return false;
  return RunViewEnqueue(ViewContext(view), AKind, AAction);
}

void TPlayerCommands::EnqueueAndPlay()
{
  if (!Allowed(false))
    return;
  TTavrinSession &s = *Glo()->Session();
  QAction *action = FActions ? FActions->EnqueueAndPlayAction : nullptr;
  // Decided before the clearing below, so the queue is still untouched when the file browser's
  // view takes over. EnqueueFiles does its own clearing under the same setting.
  if (s.ActiveControlName() == QLatin1String("FBFileList") || s.MusicExplorerView() == mevFileBrowser) {
    RunViewEnqueue(ViewContext(BrowserViewNames::FBFileList), TEnqueueKind::AndPlay, action);
    return;
  }
  TPLSDataModule *q = Queue();
  if (!q)
    return;
  // Must come before the view puts its tracks in, or they would be cleared with the rest;
  // RunViewEnqueue itself asks for no clearing.
  if (s.ClearPlaylistBeforePlay())
    q->ClearNowPlaying();
  if (RunModeEnqueue(TEnqueueKind::AndPlay, action))
    return;
  // StreamEnded reads this at the end of the queue: unless repeat is on, it then only sets the
  // queued auto-enqueue mark and does not move through the list.
  if (s.ClearPlaylistBeforePlay() && !Glo()->Reg()->PREFS_TransferAllItems())
    s.SetDoubleClickedLastTrack(true);
  // The first track put in plays, and the others follow it in order; only when the whole list went in with the
  // track the user pointed at (the transfer-all setting) does that one, the focused one, play.
  const int index = q->InsertItemsAfterItemEx(-1, Glo()->Reg()->PREFS_TransferAllItems());
  // Nothing went in, so the active entry and what is playing stay as they are.
  if (index == -1)
    return;
  q->NowPlayingList().SetActiveIndex(index);
  q->PlayActiveEntry(false);
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI, -1);
}

void TPlayerCommands::EnqueueNext()
{
  if (!Allowed(true))
    return;
  QAction *action = FActions ? FActions->PlayNextAction : nullptr;
  // The file browser's command puts its own selection in; nothing more is taken from the hidden database list.
  if (Glo()->Session()->MusicExplorerView() == mevFileBrowser) {
    RunViewEnqueue(ViewContext(BrowserViewNames::FBFileList), TEnqueueKind::Next, action);
    return;
  }
  if (RunModeEnqueue(TEnqueueKind::Next, action))
    return;
  if (TPLSDataModule *q = Queue())
    q->InsertItemsAfterItemEx(-1, false);
}

void TPlayerCommands::EnqueueLast()
{
  if (Glo()->IsInMIB())
    return;
  QAction *action = FActions ? FActions->EnqueueAction : nullptr;
  if (Glo()->Session()->MusicExplorerView() == mevFileBrowser) {
    RunViewEnqueue(ViewContext(BrowserViewNames::FBFileList), TEnqueueKind::Last, action);
    return;
  }
  if (RunModeEnqueue(TEnqueueKind::Last, action))
    return;
  if (TPLSDataModule *q = Queue(); q && q->AppendToNowNowPlayingEx(true, false) != -1)
    BrowserEventManager().CastNotification(plRefreshNowPlayingUI, -1);
}

// Returns the index of the entry to play, or -1. When an active file name is given but that file
// is not added, the result is -1 and nothing starts, although other files may have gone in.
int TPlayerCommands::EnqueueFiles(const QStringList &AFiles, const QString &AActiveFilename, bool APlay, bool ALast)
{
  if (!Allowed(false))
    return -1;
  TPLSDataModule *q = Queue();
  if (!q)
    return -1;
  if (Glo()->Session()->ClearPlaylistBeforePlay())
    q->ClearNowPlaying();
  TNowPlayingList &list = q->NowPlayingList();
  // After the active entry the files keep their list order; with no active entry they go to the end.
  int position = (!ALast && list.ActiveIndex() >= 0) ? list.ActiveIndex() + 1 : -1;
  int toPlay = -1, first = -1;
  for (const QString &file : AFiles) {
    // The entry count before and after the call shows whether the file was taken.
    const int before = list.EntryCount();
    q->AddOrInsertFileToNowPlayingList(file, position);
    if (list.EntryCount() == before)
      continue; // a format the player does not take
    // With entry 2 active the position starts at 3: if the first and third files are taken and the
    // second is refused, they land at 3 and 4, without a gap. When appending, position stays -1
    // and the index is that of the newest entry.
    const int at = position < 0 ? list.EntryCount() - 1 : position++;
    if (first == -1)
      first = at;
    // Of duplicates in the list the first one taken is played.
    if (toPlay == -1 && !AActiveFilename.isEmpty() && file == AActiveFilename)
      toPlay = at;
  }
  if (AActiveFilename.isEmpty())
    toPlay = first;
  BrowserEventManager().CastNotification(plNowPlayingChanged, -1);
  // The list is announced as changed before playback starts, and the entry plays only if the
  // caller asked for it.
  if (APlay && toPlay != -1)
    q->PlayEntry(toPlay);
  return toPlay;
}

void TPlayerCommands::PlaySubtrack(const QString &AFilename, int ASubtrack)
{
  if (!Allowed(false))
    return;
  TQWJAudioFile tags;
  // Stays 0 when the tags cannot be loaded or hold no subtracks, and the file then plays from its
  // start.
  int offset = 0;
  if (tags.LoadFromFile(AFilename)) {
    TCUEPointsHandler cue;
    cue.SetXML(tags.Subtracks());
    // Subtrack n starts where subtrack n - 1 ends.
    if (cue.HasSubtracks())
      offset = cue.GetOffset(ASubtrack - 1);
  }
  PlayFileFromOffset(AFilename, offset);
}

void TPlayerCommands::PlayFileFromOffset(const QString &AFilename, int ASeconds)
{
  if (!Allowed(false))
    return;
  TPLSDataModule *q = Queue();
  TAbstractPlayer *p = Player();
  if (!q || !p)
    return;
  TTavrinSession &s = *Glo()->Session();
  if (s.ClearPlaylistBeforePlay())
    q->ClearNowPlaying();
  const int offset = ASeconds;
  int index = q->NowPlayingList().ActiveIndex();
  // A file that is already the player's active one uses the active entry again; another file is
  // appended first.
  if (p->ActiveFile() != AFilename) {
    const int before = q->NowPlayingList().EntryCount();
    q->AddOrInsertFileToNowPlayingList(AFilename, -1);
    // The count tells whether the file was taken: appended to 7 entries it stands at index 7,
    // while a refused one gives -1 and ends the command below.
    index = q->NowPlayingList().EntryCount() > before ? q->NowPlayingList().EntryCount() - 1 : -1;
    BrowserEventManager().CastNotification(plNowPlayingChanged, -1);
  }
  if (index == -1)
    return;
  // Raised only around the start of playback, so that later tracks show their toaster as usual.
  s.SetForceHideNowPlayingToaster(true);
  q->NowPlayingList().SetActiveIndex(index);
  q->PlayActiveEntry(false);
  s.SetForceHideNowPlayingToaster(false);
  // The position can be set only now, since it is to apply to the stream that PlayActiveEntry has
  // just started.
  p->SetPosition(offset);
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI, -1);
}

bool TPlayerCommands::NextEnabled() const
{
  // Once installed, the action's own state counts, because StreamEnded and the track-change event
  // switch it; the queue alone would not show that.
  if (FActions)
    return FActions->NextAction->isEnabled();
  TPLSDataModule *q = Queue();
  return q && q->NowPlayingList().NextIndex() >= 0;
}

// Moves the queue on when a stream ends. The checks come in order: the end without automatic
// enqueueing, the user's stop, then the one-second lock; only after these is the index changed.
void TPlayerCommands::StreamEnded()
{
  TAbstractPlayer *p = Player();
  TPLSDataModule *q = Queue();
  if (!p || !q)
    return;
  TTavrinSession &s = *Glo()->Session();
  TNowPlayingList &list = q->NowPlayingList();
  auto *bass = qobject_cast<TBassPlayer *>(p);
  const int mode = s.AutoEnqueueMode();
  // The end of the queue without automatic enqueueing: stop, and Next has nowhere to go.
  if (bass && mode == 1 && (bass->NoNextFile() || bass->ActiveFile().isEmpty())) {
    DoNotNotifyMainForm = true;
    // The guard is replaced for this one Stop, which must not be refused: an early return would
    // leave DoNotNotifyMainForm set and silence the next real stop. Stop also raises the hard-stop
    // mark, which the check further down looks at.
    const auto guard = std::exchange(FGuard, [](bool) { return true; });
    Stop();
    FGuard = guard;
    if (FActions)
      FActions->NextAction->setEnabled(false);
  }
  // Stopped by the user: the panel shows that nothing plays; the queue stays.
  if (p->HardStop())
    return;
  // An end within a second of the last one is not handled.
  if (FChangeTrackTimer.isActive())
    return;
  // Started only by an end that is handled, so dropped ones do not prolong the lock. Of ends at 0,
  // 0.6 and 1.2 seconds the first and third are handled.
  FChangeTrackTimer.start();
  // Other engines keep no direction, and for them the end of a stream leads to the next track.
  const TChangeTrackDirection direction = bass ? bass->ChangeTrackDirection() : ctdNext;
  if (list.NextIndex() >= 0) {
    // Other engines need Next, which moves the index and also starts the entry. For the Bass
    // player only the index is moved here, to follow the track change it makes itself.
    if (!bass) {
      Next();
    } else if (direction == ctdNext) {
      if (s.AutoEnqueueForceFirstTrack())
        list.First();
      else if (!bass->IsCrossfading())
        list.Next();
    } else if (direction == ctdPrevious) {
      list.Previous();
    }
  } else if (bass) {
    // Reached when the queue has no next entry. A track marked by EnqueueAndPlay as the last one
    // leaves the queue alone, unless repeat is on.
    if (!s.DoubleClickedLastTrack() || s.RepeatActive()) {
      if (s.AutoEnqueueForceFirstTrack()) {
        list.First();
      } else if (s.AutoEnqueueNoMoreTracks()) {
        // New tracks are requested in modes other than 1, 8 and 9, and only without repeat; the
        // mark is set before the event so that listeners find it. Modes 8 and 9 stop, with or
        // without repeat. Mode 1, and repeat in the remaining modes, do neither.
        if (mode != 1 && mode != 8 && mode != 9 && !s.RepeatActive()) {
          s.SetAutoEnqueueForcedNewTracks(true);
          ApplicationEventManager().CastNotification(heForceAutoEnqueue, -1);
        } else if (mode == 8 || mode == 9) {
          // This Stop does send its notification; a StreamEnded that follows from it returns at
          // the checks above, as the timer is already running.
          Stop();
        }
      } else if (direction == ctdNext) {
        list.Next();
      } else if (direction == ctdPrevious) {
        list.Previous();
      } else {
        Glo()->AddToPlayerLog(QStringLiteral("STOP: Perform Stream End 2"));
        ApplicationEventManager().CastNotification(heForceAutoEnqueue, -1);
      }
    } else {
      s.SetQueuedAutoEnqueue(true);
    }
  }
  // The request for the first track holds for one stream end, whichever branch was taken.
  s.SetAutoEnqueueForceFirstTrack(false);
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI, list.ActiveIndex());
}

QString TPlayerCommands::ValueTarget(bool AAllowOnNormalRestriction) const
{
  TAbstractPlayer *p = Player();
  const QString file = p ? p->ActiveFile() : QString();
  // An empty result tells the callers to do nothing. A stream has no file to keep a value in, and
  // permission is asked last, only when there is a file to change.
  if (file.isEmpty() || TQWJClassHelperBase::IsStream(file) || !Allowed(AAllowOnNormalRestriction))
    return QString();
  return file;
}

bool TPlayerCommands::WriteActiveValue(const QString &AFile, const QVariant &AValue, TTagChangeType AType,
                                       const std::function<void(TTavrinDataModule &, int)> &AWriteRow)
{
  TNowPlayingMetaDataManager &meta = TNowPlayingMetaDataManager::GetInstance();
  TTavrinDataModule *dm = FDataModule ? FDataModule() : nullptr;
  // The ID in the now-playing data counts only if it belongs to this file; otherwise the path is
  // looked up. An ID still at -1 means that the file is not in the library.
  int id = meta.Data().ActiveFile == AFile ? meta.Data().DatabaseID : -1;
  if (id < 0 && dm)
    id = dm->GetDetailIDForFile(AFile);
  const bool offline = Glo()->Session()->OfflineMode();
  // Offline the files are not written: a file outside the library has nowhere to keep the value.
  if (id < 0 && offline)
    return false;
  // The row changes at once, the tag later. With a data module, ID 42 online gives both the row
  // and a job, and offline the row alone; ID -1 online gives a job alone, and offline the method
  // has already returned false.
  if (id >= 0 && dm)
    AWriteRow(*dm, id);
  // The tag is written when the player lets go of the file; a file outside the library takes the same road.
  if (!offline)
    TPendingJobList::GetShared()->AddItem(pjtUpdateValue, AFile, QString(), QString(), QString(), AValue, AType,
                                          TQWJClassHelperBase::GetNewGUID(), false, id);
  return true;
}

int TPlayerCommands::ActiveSubtrack() const
{
  TAbstractPlayer *p = Player();
  // -1 covers both no player and a file without subtracks, so callers test for 0 or more.
  return p && p->CPH().HasSubtracks() ? p->CurrentSubtrack() : -1;
}

// The caller must have put the new value into the player's subtrack list first, as the tag is
// built from that list. A player must exist too; callers make sure of it by coming here only when
// ActiveSubtrack gives 0 or more.
bool TPlayerCommands::WriteSubtrackValue(const QString &AFile, bool ASetRating,
                                         const std::function<void(TManagementDataModule &)> &AWriteRow)
{
  TAbstractPlayer *p = Player();
  TManagementDataModule *management = FManagement ? FManagement() : nullptr;
  if (management)
    AWriteRow(*management);
  // Offline the tag is left alone, and the change counts as done.
  if (Glo()->Session()->OfflineMode())
    return true;
  // The file's tag with its new subtrack list goes into a cache that waits for the player to let go of the file.
  // A cache that waits already holds the file's tag as it is to become: the new one starts from it and takes its
  // place, so that the changes it holds are not lost.
  TPendingJobList &jobs = *TPendingJobList::GetShared();
  const int waiting = jobs.IndexOfJob(pjtApplyTag, AFile, tctUndefined);
  const QString previous = waiting >= 0 ? jobs.GetItem(waiting).ID3v2Cache : QString();
  TQWJAudioFile file;
  // Without a waiting cache, or when its file is gone, the audio file's own tag is the starting
  // point. Two changes in a row thus add up: the second loads the cache that holds the first.
  if (!file.LoadFromFile(QFileInfo::exists(previous) ? previous : AFile))
    return false;
  // Only a rating changes the average that stands for the whole file; a genre or popularity change
  // leaves it alone.
  if (ASetRating)
    file.SetRating(p->CPH().AverageRating());
  file.SetSubtracks(p->CPH().XML());
  const QString cache = Glo()->GetUniqueID32Filename();
  file.SaveID3v2CacheAsFile(cache);
  // The cache's existence is the test that saving worked. On failure the waiting job and its cache
  // are still in place.
  if (!QFileInfo::exists(cache))
    return false;
  TTavrinDataModule *dm = FDataModule ? FDataModule() : nullptr;
  jobs.AddItem(pjtApplyTag, AFile, cache, QString(), QString(), -1, tctUndefined, TQWJClassHelperBase::GetNewGUID(),
               false, dm ? dm->GetDetailIDForFile(AFile) : -1);
  // Removed last: the new cache was built from this file, and the new job has to be in the list
  // before the old one's data goes.
  if (!previous.isEmpty())
    QFile::remove(previous);
  return true;
}

bool TPlayerCommands::RateActiveSong(int ALevel)
{
  const QString file = ValueTarget(true);
  if (file.isEmpty())
    return false;
  TTavrinSession &s = *Glo()->Session();
  // From here to the end busy mark and update bracket are open, so a failed write is kept in done
  // instead of returning early, and both get closed.
  s.SetBusy(true);
  BrowserEventManager().CastNotification(plBeginUpdate, -1);
  // Clamped before the narrowing to eight bits, where -1 would turn into 255: -1 gives level 0 and
  // 12 gives level 10. The result is then converted to the scale used for storing.
  const uint8_t stored = TQWJClassHelper::UpsizeRating(uint8_t(std::clamp(ALevel, 0, 10)));
  s.SetUpdatedRating(stored);
  int queueValue = stored;
  bool done = false;
  if (const int subtrack = ActiveSubtrack(); subtrack >= 0) {
    // Set in the player's list first, because the average and the tag are both taken from there.
    Player()->CPH().SetRating(subtrack, stored);
    // The mix's own rating is the average of its subtracks', and that is what the queue shows.
    queueValue = Player()->CPH().AverageRating();
    done = WriteSubtrackValue(file, true, [&](TManagementDataModule &AModule) {
      AModule.RateSubtrack(file, subtrack, stored);
    });
  } else {
    done = WriteActiveValue(file, int(stored), tctRating,
                            [stored](TTavrinDataModule &ADm, int AID) { ADm.UpdateRatingForFileByID(AID, stored); });
  }
  if (done) {
    // The now-playing data get the rating as given, while the queue and the listeners get
    // queueValue, which for a subtrack is the average. After a failed write none of them is told.
    TNowPlayingMetaDataManager::GetInstance().SetRating(stored);
    if (TPLSDataModule *q = Queue())
      q->UpdateNowPlayingRating(file, queueValue);
    BrowserEventManager().CastNotification(plInternalPlayerRatingUpdated, queueValue);
    ApplicationEventManager().CastNotification(plInternalPlayerRatingUpdated, queueValue);
  }
  s.SetBusy(false);
  s.SetUpdatedRating(-1);
  BrowserEventManager().CastNotification(plEndUpdate, -1);
  return done;
}

bool TPlayerCommands::SetActiveSongGenre(const QString &AGenre)
{
  const QString file = ValueTarget(false);
  if (file.isEmpty())
    return false;
  const QString genre = AGenre.trimmed();
  if (const int subtrack = ActiveSubtrack(); subtrack >= 0) {
    // The player's list changes before the write, which builds the tag from it. The queue is
    // updated further down only if the write succeeds.
    Player()->CPH().SetGenre(subtrack, genre);
    if (!WriteSubtrackValue(file, false, [&](TManagementDataModule &AModule) {
          AModule.SetSubtrackGenre(file, subtrack, genre);
        }))
      return false;
  } else {
    if (!WriteActiveValue(file, genre, tctGenre,
                          [&genre](TTavrinDataModule &ADm, int AID) { ADm.UpdateGenreForFileByID(AID, genre); }))
      return false;
    TNowPlayingMetaDataManager::GetInstance().UpdateGenre(genre);
  }
  if (TPLSDataModule *q = Queue())
    q->UpdateNowPlayingGenre(file, genre);
  return true;
}

bool TPlayerCommands::SetActiveSongQuality(int ALevel)
{
  const QString file = ValueTarget(false);
  if (file.isEmpty())
    return false;
  // Kept on its 0 to 5 scale without conversion, and stored for the whole file even when it has
  // subtracks.
  const int quality = std::clamp(ALevel, 0, 5);
  return WriteActiveValue(file, quality, tctQuality,
                          [quality](TTavrinDataModule &ADm, int AID) { ADm.UpdateQualityForFileByID(AID, quality); });
}

bool TPlayerCommands::SetActiveSongPopularity(int ALevel)
{
  const QString file = ValueTarget(false);
  if (file.isEmpty())
    return false;
  // Clamped to 0 to 10 like a rating and then converted by its own scale, UpsizeObscure.
  const uint8_t stored = TQWJClassHelper::UpsizeObscure(uint8_t(std::clamp(ALevel, 0, 10)));
  if (const int subtrack = ActiveSubtrack(); subtrack >= 0) {
    Player()->CPH().SetObscure(subtrack, stored);
    return WriteSubtrackValue(file, false, [&](TManagementDataModule &AModule) {
      AModule.SetSubtrackObscure(file, subtrack, stored);
    });
  }
  if (!WriteActiveValue(file, int(stored), tctObscure,
                        [stored](TTavrinDataModule &ADm, int AID) { ADm.UpdateObscureForFileByID(AID, stored); }))
    return false;
  TNowPlayingMetaDataManager::GetInstance().UpdateObscure(stored);
  return true;
}

void TPlayerCommands::PlayCounted()
{
  TAbstractPlayer *p = Player();
  TPLSDataModule *q = Queue();
  if (!p || !q)
    return;
  // The history gets its entry before the checks below, which concern only the counter in the
  // file's tag.
  q->AddToHistoryEx();
  const QString file = p->ActiveFile();
  // A further subtrack of the file played before counts no second time in its tag.
  if (!Glo()->Session()->SavePCNT() || file.isEmpty() || !TQWJClassHelperBase::SupportsID3v2(file) ||
      file == FPreviousPlayingFile)
    return;
  // Remembered only when a job is queued. With counting on and files that can carry the tag, plays
  // of A, A, B, A give three jobs: the second A is skipped and the last one counts again.
  FPreviousPlayingFile = file;
  const TPLSEntryItem *entry = q->NowPlayingList().ActiveEntry();
  TPendingJobList::GetShared()->AddItem(pjtPlayCounter, file, QString(), QString(), QString(), -1, tctPlayCounter,
                                        TQWJClassHelperBase::GetNewGUID(), false, entry ? entry->DatabaseID : -1);
}

void TPlayerCommands::Install(TActionDataModule &AActions)
{
  FActions = &AActions;
  FInstalled = true;
  // Pairs actions with methods; a further command without arguments needs only its line in this
  // table.
  const std::pair<QAction *, void (TPlayerCommands::*)()> commands[] = {
      {AActions.PlayAction, &TPlayerCommands::Play},
      {AActions.PauseAction, &TPlayerCommands::Pause},
      {AActions.StopAction, &TPlayerCommands::Stop},
      {AActions.NextAction, &TPlayerCommands::Next},
      {AActions.PreviousAction, &TPlayerCommands::Previous},
      {AActions.ForwardAction, &TPlayerCommands::Forward},
      {AActions.RewindAction, &TPlayerCommands::Rewind},
      {AActions.VolumeUpAction, &TPlayerCommands::VolumeUp},
      {AActions.VolumeDownAction, &TPlayerCommands::VolumeDown},
      {AActions.TrayVolumeUpAction, &TPlayerCommands::TrayVolumeUp},
      {AActions.TrayVolumeDownAction, &TPlayerCommands::TrayVolumeDown},
      {AActions.EnqueueAndPlayAction, &TPlayerCommands::EnqueueAndPlay},
      {AActions.PlayNextAction, &TPlayerCommands::EnqueueNext},
      {AActions.EnqueueAction, &TPlayerCommands::EnqueueLast},
  };
  // The method pointer is copied into the handler, since the table is gone when the action fires.
  for (const auto &[action, command] : commands)
    AActions.SetHandler(action, [this, command = command] { (this->*command)(); });
  AActions.SetPlaySubtrack([this](const QString &AFilename, int ASubtrack) { PlaySubtrack(AFilename, ASubtrack); });
  ApplicationEventManager().RegisterListener(this);
  // From here on other views can find the queue under this name.
  FQueueRegistration.emplace(QLatin1String(PlayQueueContextName), FQueueContext);
}

void TPlayerCommands::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &, QObject *)
{
  switch (AEventType) {
  case puOnStreamEnded: StreamEnded(); break;
  case puOnUpdatePlayCounter: PlayCounted(); break;
  // One entry in the queue is enough to enable Next, even when the last one plays; this lifts the
  // block that StreamEnded sets at the end of the queue.
  case puOnTrackChange:
    // A track plays: Next has somewhere to go again when the queue does.
    if (FActions)
      if (TPLSDataModule *q = Queue())
        FActions->NextAction->setEnabled(q->NowPlayingList().NextIndex() >= 0 || q->NowPlayingList().EntryCount() > 0);
    break;
  default: break;
  }
}

} // namespace tavrin
