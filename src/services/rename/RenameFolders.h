#pragma once

// What follows the moves of a rename run: the files that accompany an album folder (pictures and the like) go
// with the last audio file that leaves it, album rows follow their moved pictures, and folders left empty go
// to the desktop's trash, climbing no higher than the destination folder and the library folders the files
// came from.

#include "services/rename/RenameRunner.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace tavrin {

class TAdoConnection;

using TMovedFile = std::pair<QString, QString>; // old path, new path

class TRenameFolders
{
public:
  // The accompanying-file pattern of the setting: "*" every file, "jpg,png" those extensions, empty none.
  static QString AccompanyingPattern(const QString &ASetting);
  // Whether the folder's last component begins with "cd" or "disc", up to four characters and 1 to 4 digits.
  static bool IsDiscFolder(const QString &AFolder);
  // Moves the accompanying files of every folder the moved items left with no audio file (AAudioMasks, e.g.
  // "*.mp3") into the new folder of its last moved item (the parent of a disc folder); from a disc folder its
  // parent's files go too. Never replaces a file; answers the files that moved.
  static std::vector<TMovedFile> MoveAccompanyingFiles(const std::vector<TRenameJobItem> &AItems, const QString &APattern,
                                                       const QStringList &AAudioMasks);
  // Album rows whose picture moved name its new path (one transaction, bound values). Raises on a database error.
  static void UpdateAlbumPicturePaths(TAdoConnection &ACon, const std::vector<TMovedFile> &AMoved);
  // Every folder of AFolders that is empty goes to the trash, then its parents while they are empty, stopping
  // at the folders of AStopAt (and above them). Answers the folders trashed.
  static QStringList RemoveEmptiedFolders(const QStringList &AFolders, const QStringList &AStopAt);
  // On the worker, after the files of a move run moved: the accompanying files (AAccompanying: their pattern,
  // empty for none), the albums of the moved rows, and the emptied folders (with ARemoveEmpty).
  static void FinishMoves(const std::vector<TRenameJobItem> &AItems, TAdoConnection *ACon, const QString &AAccompanying,
                          const QStringList &AAudioMasks, const QStringList &AStops, bool ARemoveEmpty);
};

} // namespace tavrin
