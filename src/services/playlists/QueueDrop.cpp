/*
 * Turns a drag over the play queue into added entries: payload and session flags become one
 * source, the source is taken or refused, the pointer's place becomes a position, and the data
 * module makes the additions. The deciding functions change nothing, so they can run at each
 * pointer move. Adding reads the dragged playlist's id or file name from the session, which must
 * still hold them at that time.
 */
#include "services/playlists/QueueDrop.h"

#include "core/global/Z9DataTypes.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/SmartPlaylistManager.h"

#include <optional>

namespace tavrin {

QList<int> ParseDraggedAlbumIDs(const QByteArray &AData)
{
  QList<int> ids;
  for (const QByteArray &part : AData.split(',')) {
    bool ok = false;
    // An empty part fails the conversion too: "3,,x,0, 17" gives 3 and 17. Duplicates stay.
    const int id = part.trimmed().toInt(&ok);
    if (ok && id > 0)
      ids << id;
  }
  return ids;
}

TQueueDropSource QueueDropSource(const TQueueDragData &AData, const TTavrinSession &ASession)
{
  if (AData.OwnRows)
    return TQueueDropSource::OwnRows;
  if (AData.Tracks)
    return ASession.DraggingAlbumDetails() ? TQueueDropSource::AlbumDetails : TQueueDropSource::TrackList;
  // The music explorer says in the session while it drags one of its nodes; without that the drag's files count.
  if (AData.ExplorerNode && ASession.MusicLibraryDragging())
    return TQueueDropSource::ExplorerNode;
  // An empty id list, as when no id could be parsed, goes on to the later tests.
  if (!AData.AlbumIDs.isEmpty())
    return ASession.AlbumBrowserDragging() && !ASession.DraggingAlbum() ? TQueueDropSource::AlbumBrowser
                                                                         : TQueueDropSource::Albums;
  if (AData.PlaylistNode) {
    // The playlists view tells which node it drags in the session; a node it no longer drags adds nothing.
    if (ASession.PlaylistBrowserWebradioDragging())
      return TQueueDropSource::WebRadio;
    if (ASession.PlaylistBrowserPlaylistDragging())
      return TQueueDropSource::Playlist;
    if (ASession.PlaylistBrowserSmartPlaylistDragging())
      return TQueueDropSource::SmartPlaylist;
    // Ends here, so a node without a matching flag is not taken for files even when its data also
    // carries local addresses.
    return TQueueDropSource::Nothing;
  }
  if (AData.LocalFiles)
    return TQueueDropSource::Files;
  if (AData.Links)
    return TQueueDropSource::Link;
  return TQueueDropSource::Nothing;
}

bool QueueTakesDrag(TQueueDropSource ASource, const TTavrinSession &ASession, bool ADraggingAllowed,
                    bool AExplorerNodeIsRoot)
{
  if (ASession.CustomizingToolbar() || !ADraggingAllowed)
    return false;
  // Judged before the view test below, so a node that is not a root is taken in the mevIPod view
  // too.
  if (ASource == TQueueDropSource::ExplorerNode)
    return !AExplorerNodeIsRoot;
  if (ASession.MusicExplorerView() == mevIPod)
    return false;
  return ASource != TQueueDropSource::Nothing;
}

int QueueDropPosition(TQueueDropSource ASource, TQueueDropMode AMode, int ARow)
{
  if (AMode == TQueueDropMode::Nowhere || ARow < 0)
    return -1;
  // On row 4, a track list gives 4 for the upper part and 5 otherwise; albums give 4 in each case.
  if (ASource == TQueueDropSource::TrackList && AMode != TQueueDropMode::Above)
    return ARow + 1;
  return ARow;
}

int AddQueueDrop(TPLSDataModule &AModule, const TTavrinSession &ASession, TQueueDropSource ASource,
                 const TQueueDragData &AData, int APosition)
{
  TNowPlayingList &queue = AModule.NowPlayingList();
  // A copy stays valid whatever the additions do to the queue's storage; a pointer might not.
  std::optional<TPLSEntryItem> active;
  if (const TPLSEntryItem *a = queue.ActiveEntry())
    active = *a;
  const int before = queue.EntryCount();
  switch (ASource) {
  case TQueueDropSource::Albums:
    // Each album goes after the one before it, so the albums keep the order they were dragged in.
    AModule.EnqueueAlbumsToActivePlaylist(AData.AlbumIDs, APosition);
    break;
  case TQueueDropSource::WebRadio:
    AModule.AddWebRadioToNowPlaying(ASession.DraggingPlaylistID());
    break;
  case TQueueDropSource::Playlist:
    // Added to what the queue holds: a drop never empties the queue first.
    AModule.TransferPlaylistToNowPlaying(ASession.DraggingPlaylistID(), false, true);
    break;
  case TQueueDropSource::SmartPlaylist: {
    TQueryContentLimiter limiter;
    // This call also fills the limiter, so it has to run before the transfer that uses it. An
    // empty condition, as from a file that does not load, adds nothing.
    const TSQLCondition where = TSmartPlaylistManager::GetInstance().GetSQLForFile(
        ASession.SmartDraggingPlaylistFilename(), nullptr, limiter, &AModule.Connection());
    if (!where.IsEmpty())
      AModule.TransferPlaylistToNowPlayingBySQL(AModule.TrackSelect(where), limiter, false);
    break;
  }
  default:
    return 0;
  }
  const int added = queue.EntryCount() - before;
  AddToLog(QStringLiteral("Play queue drop: %1 entries at %2").arg(added).arg(APosition), elInfo);
  // Without additions the active index needs no new search; null says that no entry was active
  // before.
  if (added > 0)
    queue.SyncActiveIndex(active ? &*active : nullptr);
  return added;
}

} // namespace tavrin
