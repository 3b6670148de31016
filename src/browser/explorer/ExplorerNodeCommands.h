#pragma once

// The music explorer's commands on the library data behind a node.

#include "database/DatabaseConnection.h"
#include "database/explorer/MusicLibraryTypes.h"

namespace tavrin {

class TAdoConnection;

class TExplorerNodeCommands
{
public:
  // Whether the node is a year, month or day of the play history.
  static bool IsPlayHistoryNode(TMusicLibraryType AType);
  // Deletes the plays of a play-history node (its year, month or day; the node last in the chain, its ancestors
  // before it) in one statement. False, deleting nothing, for any other node.
  static bool DeletePlayHistory(TAdoConnection &AConnection, TDatabaseType AEngine, const TMusicLibraryChain &AChain);
};

} // namespace tavrin
