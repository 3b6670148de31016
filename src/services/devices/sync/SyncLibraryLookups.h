#pragma once

// What a synchronisation asks the library while it runs on a worker: the album of each file (the planner) and an
// album's picture (the copy). Each lookup opens a connection of its own with its first statement, in the thread
// that uses it, and answers from it alone; an album's thumbnail is written into a folder the lookup owns and
// removes with itself.

#include "platform/ado/AdoConnection.h"

#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tavrin {

class TSyncLibraryLookup
{
public:
  explicit TSyncLibraryLookup(TAdoConnectParams AParams);
  ~TSyncLibraryLookup();

  // The album of a library file, -1 for a file outside the library (or a database that cannot be read). The
  // rows of a folder are read once, with its first file.
  int AlbumIDOf(const QString &AFile);
  // With AThumbnail the album's stored thumbnail written out as a JPEG file, else the album's picture file as
  // the library names it; empty when there is none.
  QString PictureOf(int AAlbumID, bool AThumbnail);

private:
  TAdoConnection FConnection;
  QString FFolder;             // the folder whose rows FAlbums holds
  QHash<QString, int> FAlbums; // file name: album
  std::unique_ptr<QTemporaryDir> FThumbnails;
  bool FBroken = false; // the database could not be read: no more tries
};

} // namespace tavrin
