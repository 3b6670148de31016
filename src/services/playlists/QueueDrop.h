#pragma once

// What a drop onto the play queue adds, decided apart from the list that takes it: where the drag comes from (its
// data, and the drag flags the source views set in the session), whether the queue takes it, where the additions
// go, and the additions themselves through the playlist data module.

#include <QList>
#include <QString>

namespace tavrin {

class TPLSDataModule;
class TTavrinSession;

// The sources in the order a drop tests them; the first that fits decides.
enum class TQueueDropSource {
  Nothing,
  TrackList,     // tracks of a track list (the database list, the cover flow's track pane)
  ExplorerNode,  // a node of the music explorer, while it drags it: the explorer appends the node's tracks
  AlbumDetails,  // tracks of the album details: the view puts its selected tracks in when told the row
  Albums,        // album ids dragged as albums (the album details' picture), in their order
  AlbumBrowser,  // albums of the album browser: every track of the active track list, which shows them
  WebRadio,      // a station of the playlists view
  Playlist,      // a playlist of the playlists view
  SmartPlaylist, // a smart playlist of the playlists view: only the tracks its condition selects
  OwnRows,       // the queue's own rows, moved while the pointer moves
  Files,         // files and folders from outside the program
  Link           // a link of the program's own pages
};

// Where the pointer is: over no row, in the upper part of a row, on it, in its lower part.
enum class TQueueDropMode { Nowhere, Above, On, Below };

// What a drag's data carries, by the program's own drag types (read from the drag by the list).
struct TQueueDragData
{
  bool OwnRows = false;      // the queue's own rows
  bool Tracks = false;       // tracks of another list
  bool ExplorerNode = false; // a music-explorer node
  bool PlaylistNode = false; // a node of the playlists view
  QList<int> AlbumIDs;       // albums of the album browser
  bool LocalFiles = false;   // addresses, all of them local files
  bool Links = false;        // addresses, not all local files
};

// The album ids of the album browser's drag data ("3,4,17"); what is not a positive number is left out.
QList<int> ParseDraggedAlbumIDs(const QByteArray &AData);

TQueueDropSource QueueDropSource(const TQueueDragData &AData, const TTavrinSession &ASession);

// Whether the queue takes a drag over it (its own rows are judged by the row under the pointer instead): never
// while the toolbar is being customised or when dragging is off, not while the music explorer shows a device's
// view, an explorer node only when it is not a root.
bool QueueTakesDrag(TQueueDropSource ASource, const TTavrinSession &ASession, bool ADraggingAllowed,
                    bool AExplorerNodeIsRoot);

// The position a drop adds at (-1: at the end): tracks of a track list go before a row when dropped on its upper
// part, after it elsewhere on it; everything else goes at the row itself.
int QueueDropPosition(TQueueDropSource ASource, TQueueDropMode AMode, int ARow);

// Adds what a drop of albums, a station, a playlist or a smart playlist carries at APosition (-1: at the end);
// answers the number of entries added. The active entry stays the active one.
int AddQueueDrop(TPLSDataModule &AModule, const TTavrinSession &ASession, TQueueDropSource ASource,
                 const TQueueDragData &AData, int APosition);

} // namespace tavrin
