#pragma once

// Storing the subtracks the subtrack editor made: the file's subtrack XML goes into an ID3v2 tag cache first, and
// only once that cache is written do the library rows follow, all in one transaction (a failure rolls the rows
// back and takes the cache away again, so the file and the library never disagree about what was saved).
// Removing a file's subtracks writes the cache without them, deletes the rows and writes the cache into the file.
// Both run on a connection of their own, so a worker thread can do them while the window waits for its end.
//
//   TSubtrackSaveInput in{file, rows, rating};
//   const TSubtrackStoreOutcome out = SaveSubtracks(in, ownConnection, Glo()->GetUniqueID32Filename());

#include "core/global/Z9DataTypes.h"
#include "core/helpers/SubtrackManager.h"

#include <QString>

#include <vector>

namespace tavrin {

class TAdoConnection;
struct TAdoConnectParams;

// The subtracks of a file from its library rows (ordered by their numbers), on a connection of its own; errors
// of the query reach the caller. A subtrack whose artists are one link carries no multiple-artists text.
TSubtrackManager CreateSubtracksFromDatabase(const TAdoConnectParams &AParams, int AParentID);

struct TSubtrackSaveInput
{
  QString Filename;
  // The grid's rows in order. DetailID: a positive id rewrites that row, 0 adds one, -1 leaves the subtrack
  // without a row. The file's subtrack rows that none of them names go.
  std::vector<TSubtrack> Subtracks;
  // The file's own rating (the rows' average).
  int AverageRating = 0;
  bool SaveTaggingTime = false;
  bool CompatibleMode = false;
};

struct TSubtrackStoreOutcome
{
  // The cache and the rows were both written (a removal: there were subtracks and they are gone).
  bool Done = false;
  // The ID3v2 cache written; empty when none is left.
  QString CacheFile;
  // The file's own row, -1 when it is not in the library.
  int ParentID = -1;
  // What went wrong, for the user; empty when nothing did.
  QString Error;
};

// The subtrack XML of the rows as the file's tag carries it.
QString SubtrackXMLOf(const std::vector<TSubtrack> &ASubtracks);

// Writes ACacheFile (the file's tags with the new subtrack XML and rating), then the rows: those no subtrack names
// any more (removed in the grid, or replaced by an import) deleted, each subtrack numbered by its place and
// rewritten, added or passed over by its DetailID, the file flagged as having subtracks, the artist and genre
// tables brought up to date. A file that is not in the library gets the cache only: rows without a parent would
// belong to no track.
TSubtrackStoreOutcome SaveSubtracks(const TSubtrackSaveInput &AInput, TAdoConnection &ACon, const QString &ACacheFile);

struct TSubtrackRemoveInput
{
  QString Filename;
  bool SaveTaggingTime = false;
  bool CompatibleMode = false;
  bool UseAPE2AndID3v2 = false;
  bool IgnoreReadOnly = false;
  // A save of the file still waits for the tag writer: its rows are there although the file has no subtracks yet.
  bool PendingSave = false;
};

// Nothing when the file carries no subtrack XML and no save waits (Done false, no error). Otherwise writes
// ACacheFile without the subtracks (when the file has some), deletes the file's subtrack rows and clears its flag
// in one transaction, and writes the cache into the file (the file's own row is left as it is).
TSubtrackStoreOutcome RemoveSubtracks(const TSubtrackRemoveInput &AInput, TAdoConnection &ACon,
                                      const QString &ACacheFile);

// Writes ACacheFile into AFilename as the removal does (for a standalone save, whose cache is not left to the
// background writer); the error text, empty when it was written.
QString ApplySubtrackCache(const QString &AFilename, const QString &ACacheFile, const TAdoConnectParams &AParams,
                           bool AUseAPE2AndID3v2, bool AIgnoreReadOnly);

} // namespace tavrin
