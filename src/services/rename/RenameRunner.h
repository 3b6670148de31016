#pragma once

// Moves, renames or copies a list of files to their new paths, keeping the library rows in step, in chunks: the
// intent record of a chunk (RenameJournal.h) is written and fsynced, its files are moved (never replacing a
// file, SafeFileMove.h), its rows commit in one transaction, and the record is removed. When the rows cannot be
// written the chunk's files are moved back. Copies leave the rows alone. Runs on any thread; the connection is
// the caller's own.

#include "platform/fileio/SafeFileMove.h"

#include <QString>

#include <functional>
#include <vector>

namespace tavrin {

class TAdoConnection;

struct TRenameJobItem
{
  QString OldPath;
  QString NewPath;
  int DetailID = -1;    // the library row, -1 when the file is not in the library
  int NewVolumeID = -1; // the row's new volume, -1 to keep its volume
  QString NewVolumeName;

  // What happened: Modified is set when the file is at its new path (or copied there).
  bool Modified = false;
  TFileMoveResult Result = TFileMoveResult::Failed;
  QString Error;
};

struct TRenameRunOptions
{
  bool CopyMode = false;
  int ChunkSize = 5000;
  QString JournalFile; // empty: TRenameJournal::DefaultFile()
  // Called from the running thread after each file, with the count so far.
  std::function<void(int ADone, int ATotal)> Progress;
  // Asked before each chunk; true stops the run there (what was done stays done).
  std::function<bool()> Cancelled;
};

class TRenameRunner
{
public:
  // Fills the outcome fields of each item. Items whose old and new paths are equal are left as they are.
  static void Run(std::vector<TRenameJobItem> &AItems, TAdoConnection *ACon, const TRenameRunOptions &AOptions);

  // The row of a moved file names its new place (and volume when ANewVolumeID is not -1).
  static void SetRowPath(TAdoConnection &ACon, int ADetailID, const QString &APath, int ANewVolumeID = -1);
  // The same for many rows, in few statements.
  static void SetRowPaths(TAdoConnection &ACon, const std::vector<const TRenameJobItem *> &AItems);
};

} // namespace tavrin
