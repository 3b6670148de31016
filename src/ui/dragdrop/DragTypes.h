#pragma once

// The drag types of our own that the views put on their drags besides the tracks' (TrackMimeData.h), one name each
// for the source that makes the drag and every target that reads it.

namespace tavrin {

// The album browser's albums: their ids, "3,4,17", in the order shown.
inline constexpr const char *kAlbumIDsMimeType = "application/x-tavrin-album-ids";
// A music-explorer node: "serial;node type;id".
inline constexpr const char *kExplorerNodeMimeType = "application/x-tavrin-explorer-nodes";
// A node of the playlists view; which node it is the view keeps in the session while it drags.
inline constexpr const char *kPlaylistNodeMimeType = "application/x-tavrin-playlist-node";

} // namespace tavrin
