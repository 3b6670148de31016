#pragma once

// What the controls from outside (the web service, automation) do to the play queue with library tracks, albums
// and playlists. Each puts the tracks where the mode says, skips a track whose file is not here, and starts the
// first one put when it plays; the queue's views hear of the change. Main thread.

#include <QList>

namespace tavrin {

class TPLSDataModule;

enum class TRemoteQueueMode
{
  Play, // after the playing entry (at the end when none plays), then played
  Next, // after the playing entry, not played
  Last  // at the end, not played
};

// One library track. AClearFirst (the session's "clear before play", Play only) empties the queue first. False
// when the track was not put (no such track, no file here).
bool QueueLibraryTrack(TPLSDataModule &AQueue, int ADetailID, TRemoteQueueMode AMode, bool AClearFirst);
// Library tracks in their order: appended (Last) or put after the playing entry and the first of them played (Play).
// The number put.
int QueueLibraryTracks(TPLSDataModule &AQueue, const QList<int> &ADetailIDs, TRemoteQueueMode AMode, bool AClearFirst);
// A playlist's entries: appended, never clearing (Last), or put after the playing entry with the first of them
// played (Play). True when entries were put.
bool QueuePlaylist(TPLSDataModule &AQueue, int APlaylistID, TRemoteQueueMode AMode, bool AClearFirst);
// Empties the queue.
void ClearQueue(TPLSDataModule &AQueue);
// Plays the entry at a position (as a double click in the queue does); nothing for a position outside it.
void PlayQueuePosition(TPLSDataModule &AQueue, int APosition);
// Removes the entry at a position; false for a position outside the queue.
bool RemoveQueuePosition(TPLSDataModule &AQueue, int APosition);

} // namespace tavrin
