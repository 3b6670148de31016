#pragma once

// Tracks moved into an existing album: each file goes into the album's folder (where it lies elsewhere) under
// its own name, with the same no-overwrite move as "Folder (Move)..." (TrackFileTransfer.h), its row takes the
// album, and the album's name goes into its tags and row. Afterwards the target and the source albums are
// summed up again and album rows no track uses go. Runs on a worker with its own connection.
//
//   QHash<QString, QString> moved;
//   const TTagUpdateResult result = MoveTracksToAlbum(album, tracks, sources, context, &moved);
//   // then on the main thread: the track cache and the play queue follow moved

#include "services/tagwrite/TagUpdateManager.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace tavrin {

// ATracks: file and detail id of each track; ASources: the albums they came from. A track whose file is missing
// or held by a running or pending job stays as it is and is reported failed; so is every track when the album
// has no tracks of its own to give it a folder, or that folder belongs to no volume. AMoved (may be null) gets
// the old and new path of every file that moved.
TTagUpdateResult MoveTracksToAlbum(int AAlbumID, const QList<QPair<QString, int>> &ATracks, const QList<int> &ASources,
                                   const TTagUpdateContext &AContext, QHash<QString, QString> *AMoved = nullptr);

} // namespace tavrin
