#pragma once

// Library data written into the files' tags: the library folders the user ticks in "Synchronize Library Data To
// Files", the tracks below them, and a tag cache per track built from its row, which the background tag writer
// then writes into the file. Folders compare byte for byte; a folder takes its own tracks and those below it,
// never a sibling whose name only starts the same ("/music2" is not in "/music").

#include "database/DatabaseConnection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

class TAdoConnection;
class TManagementDataModule;
class TToolFileList;

// One folder of the tree: its name (for a top entry the whole root), its full path and a volume id.
struct TLibraryTagFolder
{
  QString Name;
  QString Path;
  int VolumeID = -1;
};

// The three choices of the window.
struct TLibraryTagOptions
{
  // Fill only the empty fields of the file's tags from the row; otherwise the row's values go over them.
  bool Merge = false;
  // Also an ID3v1.1 cache (written where the file's kind has such a tag).
  bool ID3v1 = true;
  // Pass over a file whose age on disc is not older than the row's stored stamp (a stamp of 0 is always taken).
  bool OnlyNewer = true;
};

class TLibraryToTags
{
public:
  TLibraryToTags(TAdoConnection &AConnection, TDatabaseType AEngine) : FConnection(AConnection), FEngine(AEngine) {}

  // The volumes' roots, each once, in path order.
  QList<TLibraryTagFolder> RootFolders();
  // The folders directly below AFolder that hold library tracks (in them or further down), sorted by name, each
  // with the volume of its first track.
  QList<TLibraryTagFolder> SubFolders(const QString &AFolder);
  // The library tracks in the folders (and below them) into AResult, which is emptied first: each track once,
  // however the folders nest. Answers how many were taken.
  int CollectTracks(const QStringList &AFolders, bool AOnlyNewer, TToolFileList &AResult);
  // The caches of every entry of AList from its row: a file that is gone or cannot be read keeps its modified
  // flag clear and gets no cache; the others are marked modified. AProgress is told each file before its turn.
  static void PrepareCaches(TToolFileList &AList, const TLibraryTagOptions &AOptions, TManagementDataModule &AModule,
                            TAdoConnection *AConnection, const std::function<void(const QString &)> &AProgress = {});

private:
  TAdoConnection &FConnection;
  TDatabaseType FEngine;
};

} // namespace tavrin
