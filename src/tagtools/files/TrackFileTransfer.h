#pragma once

// Copying and moving the selection's audio files into a folder, each under its own name, from a worker.
//
// A move never replaces a file: a name taken in the folder (also by a file made there meanwhile) leaves the
// track where it is. Across file systems the file is copied, synced, compared and only then deleted. A library
// track's row takes the new folder and volume in the same step; when the row cannot, the file goes back, so a
// file and its row never part. A copy makes a new file, or replaces a taken name only where the caller was
// allowed to (through TFileReplacer: the old file or the whole new one, never half of one).
//
//   const TTrackTransferResult moved = MoveTracksToFolder(tracks, "/music/new/", volume, &connection);
//   // then on the main thread: the track cache and the play queue follow moved.Moved

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

class TAdoConnection;

struct TTrackTransferResult
{
  // The files done: old path to new path.
  QHash<QString, QString> Moved;
  QStringList Done;
  // The files left as they were, each with the reason.
  QList<QPair<QString, QString>> Failed;
};

// Called before each file (its number from 0 and its path); answers false to stop before that file.
using TTrackTransferProgress = std::function<bool(int AIndex, const QString &AFile)>;

// The target of AFile in AFolder (with or without a trailing delimiter).
QString TransferTarget(const QString &AFile, const QString &AFolder);

// Copies each file into AFolder. A target that exists is replaced only when it is in AReplace (as
// TransferTarget names it), else the file is passed over (not failed).
TTrackTransferResult CopyTracksToFolder(const QStringList &AFiles, const QString &AFolder,
                                        const QSet<QString> &AReplace, const TTrackTransferProgress &AProgress = {});

// Moves each track (file, detail id; -1: no library row) into AFolder; with AConnection the row of each moved
// library track takes the folder and AVolumeID in the same step, else the move is undone.
TTrackTransferResult MoveTracksToFolder(const QList<QPair<QString, int>> &ATracks, const QString &AFolder,
                                        int AVolumeID, TAdoConnection *AConnection,
                                        const TTrackTransferProgress &AProgress = {});

// Moves files that a window lists without their library ids into AFolder: each file's library row, found by its
// path, follows it to the volume whose path holds the folder (else the default volume: AConfiguredVolume while it
// exists, or the first). When the library has no volume for the folder nothing moves and ANoVolume is set.
// Without AConnection (no library open) the files move alone.
TTrackTransferResult MoveFilesToFolder(const QStringList &AFiles, const QString &AFolder, int AConfiguredVolume,
                                       TAdoConnection *AConnection, bool &ANoVolume,
                                       const TTrackTransferProgress &AProgress = {});

} // namespace tavrin
