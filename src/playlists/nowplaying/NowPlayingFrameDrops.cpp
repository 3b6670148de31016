// The play queue's drops from the program's other views: what a drag carries, whether the list takes it, and
// where the additions go.

#include "playlists/nowplaying/NowPlayingFrame.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/QueueDrop.h"
#include "ui/controls/EnumFormats.h"
#include "ui/dragdrop/TrackMimeData.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTimer>
#include <QTreeView>

namespace tavrin {

// Boils the mime data down to flags and album IDs, so that TakesDrag and Drop judge a drag by the
// same reading. Several flags can be set at once; choosing among them is left to QueueDropSource.
TQueueDragData TNowPlayingFrame::DragDataOf(const QMimeData &AData, bool AOwnRows)
{
  TQueueDragData data;
  data.OwnRows = AOwnRows;
  TEnumFormats formats(&AData);
  data.Tracks = formats.HasOwnType(tdtTracks);
  data.ExplorerNode = formats.HasOwnType(tdtExplorerNodes);
  data.PlaylistNode = formats.HasOwnType(tdtPlaylistNodes);
  if (formats.HasOwnType(tdtAlbums))
    data.AlbumIDs = ParseDraggedAlbumIDs(formats.OwnData(tdtAlbums));
  if (AData.hasUrls()) {
    const QList<QUrl> urls = AData.urls();
    // One address that is not a local file turns the whole drag into links: two files and one web
    // address give LocalFiles false and Links true. An empty list counts as local files, because
    // all_of holds for no elements.
    data.LocalFiles = std::all_of(urls.begin(), urls.end(), [](const QUrl &u) { return u.isLocalFile(); });
    data.Links = !data.LocalFiles;
  }
  return data;
}

bool TNowPlayingFrame::TakesDrag(const QMimeData &AData, bool AOwnRows) const
{
  return QueueTakesDrag(QueueDropSource(DragDataOf(AData, AOwnRows), Session()), Session(), FDraggingAllowed,
                        Glo()->MusicLibraryDragNodeIsRoot());
}

void TNowPlayingFrame::Drop(const QMimeData &AData, TQueueDropMode AMode, int ARow, QObject *ASource)
{
  const TQueueDragData data = DragDataOf(AData, false);
  const TQueueDropSource source = QueueDropSource(data, Session());
  // The position suits the kind of source, but DropData and AppendDroppedSelection below get the
  // raw row instead, with -1 standing for a drop on no row.
  const int position = QueueDropPosition(source, AMode, ARow);
  AddToLog(QStringLiteral("---- Drag and Drop ----"), elInfo);
  switch (source) {
  case TQueueDropSource::ExplorerNode: {
    // The explorer appends its dragged node's tracks through its own enqueue and has the rows rebuilt.
    AddToLog(QStringLiteral("Glo.Session.MusicLibraryDragging"), elInfo);
    Glo()->EnqueueAndPlayDragNodeML();
    break;
  }
  case TQueueDropSource::TrackList:
  case TQueueDropSource::Files:
  case TQueueDropSource::Link:
    if (source == TQueueDropSource::Files)
      FNumberOfInvolvedFiles = int(AData.urls().size());
    DropData(AData, position, AMode == TQueueDropMode::Nowhere ? -1 : ARow);
    break;
  case TQueueDropSource::AlbumDetails: {
    // The album details answer with their selected tracks, after the row (after the playing entry for -1).
    TNowPlayingList &queue = Queue();
    // A copy rather than a pointer, since a pointer into the queue need not survive the additions
    // the notification brings about.
    std::optional<TPLSEntryItem> active;
    if (const TPLSEntryItem *a = queue.ActiveEntry())
      active = *a;
    // The notification is not asked what it added, so the entry count before and after tells. Only
    // additions made before the call returns are seen here.
    const int before = queue.EntryCount();
    BrowserEventManager().CastNotification(albdetDropFiles, position);
    if (queue.EntryCount() != before) {
      queue.SyncActiveIndex(active ? &*active : nullptr);
      Populate();
    }
    break;
  }
  case TQueueDropSource::AlbumBrowser:
    InsertTrackListTracks(position, true, nullptr);
    break;
  case TQueueDropSource::Albums:
  case TQueueDropSource::WebRadio:
  case TQueueDropSource::Playlist:
  case TQueueDropSource::SmartPlaylist:
    // Nothing added means no rebuild and no message to the other listeners, so a fruitless drop
    // leaves the rows as they are.
    if (AddQueueDrop(*FPLSDM, Session(), source, data, position) > 0) {
      Populate();
      BrowserEventManager().CastNotification(plNowPlayingItemsChanged, ListenerUniqueID());
    }
    break;
  case TQueueDropSource::OwnRows:
  case TQueueDropSource::Nothing:
    // qobject_cast gives null for a null source, so a drag that names no source widget falls to
    // the repaint branch, as does one from the list itself.
    if (qobject_cast<QAbstractItemView *>(ASource) != nullptr && ASource != FTree) {
      // The row travels to AppendDroppedSelection through this field, so it has to be set before
      // the call.
      FDroppedIndex = AMode == TQueueDropMode::Nowhere ? -1 : ARow;
      AppendDroppedSelection(ASource);
    } else {
      FDropListener->PendingRepaint();
    }
    break;
  }
}

void TNowPlayingFrame::AppendDroppedSelection(QObject *ASource)
{
  if (qobject_cast<QAbstractItemView *>(ASource) == nullptr)
    return;
  const TBrowserSubViews view = Glo()->ActiveSubView();
  // The test relies on the order of the enum: a sub view declared between these two is accepted,
  // one declared outside them is refused.
  if (view < bsvAlbumBrowser || view > bsvPlaylistBrowser)
    return;
  TNowPlayingList &queue = Queue();
  std::optional<TPLSEntryItem> active;
  if (const TPLSEntryItem *a = queue.ActiveEntry())
    active = *a;
  const int before = queue.EntryCount();
  // With -1 the tracks go to the end; with 4, say, they are inserted after entry 4.
  if (FDroppedIndex == -1)
    FPLSDM->AppendToNowNowPlayingEx(true, false);
  else
    FPLSDM->InsertItemsAfterItemEx(FDroppedIndex, false);
  if (queue.EntryCount() != before) {
    // The active index is settled before Populate, so that the rebuilt rows are shown against the
    // right active entry.
    queue.SyncActiveIndex(active ? &*active : nullptr);
    queue.RefreshNowPlayingList(false);
    Populate();
  }
  UpdateSummary();
  UpdateCommandStates();
}

int TNowPlayingFrame::LastSelectedIndex() const
{
  int last = -1;
  // selectedRows promises no order, so the maximum is sought: rows 5, 2 and 7 give 7, and no
  // selection gives -1.
  for (const QModelIndex &i : FTree->selectionModel()->selectedRows())
    last = std::max(last, i.row());
  return last;
}

void TNowPlayingFrame::PendingRepaint()
{
  if (FRepaintTimer == nullptr) {
    FRepaintTimer = new QTimer(this);
    FRepaintTimer->setSingleShot(true);
    FRepaintTimer->setInterval(200);
    connect(FRepaintTimer, &QTimer::timeout, this, [this] { FTree->viewport()->update(); });
  }
  // Starting a running timer begins its 200 ms again, so a burst ends in one repaint: calls at 0,
  // 100 and 150 ms repaint at about 350 ms.
  FRepaintTimer->start();
}

bool TNowPlayingFrame::RepaintPending() const
{
  return FRepaintTimer != nullptr && FRepaintTimer->isActive();
}

} // namespace tavrin
