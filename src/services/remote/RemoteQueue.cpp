/*
 * Carries requests from outside over to the play queue and tells its views through the event
 * manager. The three functions that add share one shape: empty the queue if asked, note the entry
 * count, insert, then compare the count again. That comparison decides the answer and whether
 * anything plays, because the position the queue returns does not prove that an entry was put.
 */
#include "services/remote/RemoteQueue.h"

#include "core/events/TavrinBaseEventManager.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"

#include <optional>

namespace tavrin {

namespace {

void Play(TPLSDataModule &AQueue, int APosition)
{
  // PlayActiveEntry takes no position, so the active index must be set before it.
  AQueue.NowPlayingList().SetActiveIndex(APosition);
  AQueue.PlayActiveEntry(false);
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI);
}

} // namespace

bool QueueLibraryTrack(TPLSDataModule &AQueue, int ADetailID, TRemoteQueueMode AMode, bool AClearFirst)
{
  TNowPlayingList &list = AQueue.NowPlayingList();
  if (AMode == TRemoteQueueMode::Play && AClearFirst)
    AQueue.ClearNowPlaying();
  // Counted after the clear, so the comparison measures the insertion alone: a queue of 5 that was
  // just emptied starts from 0.
  const int before = list.EntryCount();
  const int position = AQueue.InsertItemsAfterItemCOM(ADetailID, AMode == TRemoteQueueMode::Last ? before : -1);
  if (list.EntryCount() == before)
    return false;
  if (AMode == TRemoteQueueMode::Play && position >= 0)
    Play(AQueue, position);
  return true;
}

int QueueLibraryTracks(TPLSDataModule &AQueue, const QList<int> &ADetailIDs, TRemoteQueueMode AMode, bool AClearFirst)
{
  TNowPlayingList &list = AQueue.NowPlayingList();
  if (AMode == TRemoteQueueMode::Play && AClearFirst)
    AQueue.ClearNowPlaying();
  const int before = list.EntryCount();
  if (AMode == TRemoteQueueMode::Last) {
    for (const int id : ADetailIDs) {
      bool available = false;
      AQueue.AppendToNowNowPlayingCOM(id, available, false, false);
    }
    // One notification after the loop covers the whole batch.
    BrowserEventManager().CastNotification(plNowPlayingChanged);
  } else {
    const int position = AQueue.InsertItemsAfterItemByIDLIst(ADetailIDs, -1, -1);
    if (AMode == TRemoteQueueMode::Play && position >= 0 && list.EntryCount() > before)
      Play(AQueue, position);
  }
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI);
  // An id that adds no entry lowers the number: three ids of which one is skipped give 2.
  return list.EntryCount() - before;
}

bool QueuePlaylist(TPLSDataModule &AQueue, int APlaylistID, TRemoteQueueMode AMode, bool AClearFirst)
{
  TNowPlayingList &list = AQueue.NowPlayingList();
  if (AMode == TRemoteQueueMode::Play && AClearFirst)
    AQueue.ClearNowPlaying();
  const int before = list.EntryCount();
  const int position = AQueue.TransferPlaylistToNowPlaying(APlaylistID, AMode == TRemoteQueueMode::Play, true);
  // The transfer answers where the entries would go even when there were none: only a queue that grew plays.
  if (list.EntryCount() == before)
    return false;
  if (AMode == TRemoteQueueMode::Play && position >= 0)
    AQueue.PlayEntry(position);
  return true;
}

void ClearQueue(TPLSDataModule &AQueue)
{
  AQueue.ClearNowPlaying();
  BrowserEventManager().CastNotification(plNowPlayingItemsChanged, QString());
}

void PlayQueuePosition(TPLSDataModule &AQueue, int APosition)
{
  if (APosition < 0 || APosition >= AQueue.NowPlayingList().EntryCount())
    return;
  // Starting the track is left to whoever listens for apPlayTrack; this function does not touch
  // the active index.
  BrowserEventManager().CastNotification(apPlayTrack, APosition);
}

bool RemoveQueuePosition(TPLSDataModule &AQueue, int APosition)
{
  TNowPlayingList &list = AQueue.NowPlayingList();
  const TPLSEntryItem *entry = list.GetEntry(APosition);
  if (APosition < 0 || APosition >= list.EntryCount() || !entry)
    return false;
  // The playing entry keeps its place in the count (none when it is the one removed).
  std::optional<TPLSEntryItem> active;
  // A copy, not a pointer, because the deletion below changes the list the entry lives in and
  // SyncActiveIndex needs its values afterwards.
  if (list.ActiveIndex() >= 0 && list.ActiveIndex() < list.EntryCount())
    active = *list.GetEntry(list.ActiveIndex());
  list.DeleteItemByIndexID(entry->IndexID);
  list.SyncActiveIndex(active ? &*active : nullptr);
  BrowserEventManager().CastNotification(plNowPlayingItemsChanged, QString());
  return true;
}

} // namespace tavrin
