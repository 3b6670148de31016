#include "app/AlbumViewEnqueue.h"

#include "app/ProgramServices.h"

#include "core/events/TavrinBaseEventManager.h"
#include "browser/albums/AlbumBrowserViewFrame.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "libraryupdate/LibraryRemoval.h"
#include "services/playlists/PLSDataModule.h"
#include "playlists/PlayerCommands.h"
#include "tracklists/albums/AlbumDetailsFileList.h"
#include "tracklists/albums/ThumbnailBrowserFileList.h"

namespace tavrin {

namespace {

// The tracks into the queue: after the playing entry, or at the end; with AndPlay the first of them plays.
void EnqueueAlbumViewTracks(const std::vector<int32_t> &AIDs, TPlayerCommands::TEnqueueKind AKind)
{
  TPLSDataModule *queue = ProgramQueue();
  if (!queue || AIDs.empty())
    return;
  const QList<int> ids(AIDs.begin(), AIDs.end());
  const int at = AKind == TPlayerCommands::TEnqueueKind::Last ? queue->NowPlayingList().EntryCount() - 1 : -1;
  const int first = queue->InsertItemsAfterItemByIDLIst(ids, at, -1);
  if (AKind == TPlayerCommands::TEnqueueKind::AndPlay && first >= 0) {
    queue->NowPlayingList().SetActiveIndex(first);
    queue->PlayActiveEntry(false);
  }
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI, -1);
}

} // namespace

void RegisterAlbumViewEnqueue()
{
  TPlayerCommands::SetViewEnqueue(TPlayerCommands::TEnqueueView::Thumbnails, [](TPlayerCommands::TEnqueueKind AKind) {
    if (const TThumbnailBrowserFileList *view = TThumbnailBrowserFileList::LiveInstance())
      EnqueueAlbumViewTracks(view->GetSelectedIDList(), AKind);
  });
  TPlayerCommands::SetViewEnqueue(TPlayerCommands::TEnqueueView::AlbumDetails, [](TPlayerCommands::TEnqueueKind AKind) {
    if (const TAlbumDetailsFileList *view = TAlbumDetailsFileList::LiveInstance())
      EnqueueAlbumViewTracks(view->EnqueueIDList(), AKind);
  });
  // The album browser's albums, which come without the player commands' own clearing of the queue.
  SetAlbumBrowserEnqueue([](const std::vector<int32_t> &AIDs, TAlbumEnqueueKind AKind) {
    const TPlayerCommands::TEnqueueKind kind = AKind == aekAndPlay ? TPlayerCommands::TEnqueueKind::AndPlay
                                               : AKind == aekNext  ? TPlayerCommands::TEnqueueKind::Next
                                                                   : TPlayerCommands::TEnqueueKind::Last;
    if (kind == TPlayerCommands::TEnqueueKind::AndPlay && TTavrinSession::GetInstance()->ClearPlaylistBeforePlay())
      if (TPLSDataModule *queue = ProgramQueue())
        queue->ClearNowPlaying();
    EnqueueAlbumViewTracks(AIDs, kind);
  });
  // Tracks removed from the library by any view stay in the queue as plain files.
  SetRemovedTracksListener([](const QList<int> &AIDs) {
    if (TPLSDataModule *queue = ProgramQueue())
      queue->TracksRemoved(AIDs);
  });
}

} // namespace tavrin
