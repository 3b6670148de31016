#pragma once

// The music explorer's folder commands that change the disk and the library together. A folder is renamed on
// disk first (never over an existing one); then, in one transaction, every library row whose folder is the old
// one or lies below it (byte for byte) gets the new folder in its place: the tracks, the volume folders and the
// album picture paths. When the library cannot be changed the folder is renamed back and the error says so.

#include "database/DatabaseConnection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

class TAdoConnection;

class TExplorerFolderCommands
{
public:
  // Why a typed folder name cannot be used (empty when it can): empty, ".", "..", a "/" or a NUL in it.
  static QString CheckFolderName(const QString &AName);
  // The folder's new path: its parent and the name.
  static QString RenamedPath(const QString &AFolder, const QString &AName);
  // Renames AFolder to ANewName in its parent folder, on disk and in the library. False with AError set when it
  // did not happen; the disk and the library are then as they were. ABeforeCommit runs inside the transaction
  // after the rows were rewritten (tests make it fail).
  static bool RenameFolder(TAdoConnection &AConnection, TDatabaseType AEngine, const QString &AFolder,
                           const QString &ANewName, QString &AError,
                           const std::function<void()> &ABeforeCommit = {});
  // Asks the desktop's file manager to show the properties of a file or folder. Answers at once; when no file
  // manager takes the request, AFailed runs later with the error.
  static void ShowProperties(const QString &APath, std::function<void(const QString &AError)> AFailed);
  // Moves AFolder into ATargetParent, keeping its name, on disk and in the library, as RenameFolder does; the
  // moved tracks get the volume AVolume (-1: they keep theirs), and with AAddVolumePath the new folder becomes a
  // folder of that volume. Across file systems the folder is copied and the original removed once the library
  // has followed. Refused: a target inside the folder, a taken name. False with AError set when it did not
  // happen; the disk and the library are then as they were.
  static bool MoveFolder(TAdoConnection &AConnection, TDatabaseType AEngine, const QString &AFolder,
                         const QString &ATargetParent, int AVolume, bool AAddVolumePath, QString &AError,
                         const std::function<void()> &ABeforeCommit = {});
  // Copies AFolder with everything below it into ATargetParent (the library does not change); a taken name
  // gets " (2)", " (3)"... The copy's path, empty with AError set when it failed (a partial copy is removed).
  // Blocks: run it off the main thread.
  static QString CopyFolder(const QString &AFolder, const QString &ATargetParent, QString &AError);
  // The folder's place after a move into ATargetParent.
  static QString MovedPath(const QString &AFolder, const QString &ATargetParent);
  // Moves the files that lie in AFolder or below it to the same place below ATarget (only the leading folder is
  // replaced, byte for byte), never over an existing file, each with its track: the track gets the new folder
  // and name and the volume AVolume (-1: it keeps its own); with AAddVolumePath, ATarget becomes a folder of that
  // volume. A file whose track cannot follow is put back. Across file systems a file is copied and the original
  // removed once its track followed. Answers the files that moved (old and new name) and, for the others, the
  // file's name with why it stayed. ABeforeCommit runs in each file's transaction (tests make it fail).
  struct TFileMoves
  {
    QList<QPair<QString, QString>> Moved;
    QStringList Failed;
  };
  static TFileMoves MoveFilesToFolder(TAdoConnection &AConnection, TDatabaseType AEngine, const QString &AFolder,
                                      const QString &ATarget, const QStringList &AFiles, int AVolume,
                                      bool AAddVolumePath, const std::function<void(const QString &)> &ABeforeCommit = {});
  // Tracks dropped on an album: each file outside the album's folder (compared ignoring case) moves there under
  // its name as MoveFilesToFolder moves it, and every track that is in the album's folder then takes the album's
  // id; a track that cannot go keeps its place and its album and is named with why. An empty AAlbumFolder (an
  // album without tracks) leaves the files where they are.
  struct TAlbumMoves
  {
    // Where the tracks that took the album are now.
    QStringList Files;
    // Old and new place of each file that moved.
    QList<QPair<QString, QString>> Moved;
    // The albums they came from.
    QList<int> SourceAlbums;
    QStringList Failed;
  };
  static TAlbumMoves MoveTracksToAlbum(TAdoConnection &AConnection, TDatabaseType AEngine, const QStringList &AFiles,
                                       int AAlbumID, const QString &AAlbumFolder, int AVolume, bool AAddVolumePath);
  // Creates ANewName in AFolder; false with AError set when the name is refused or the folder cannot be made.
  static bool NewFolder(const QString &AFolder, const QString &ANewName, QString &AError);
};

} // namespace tavrin
