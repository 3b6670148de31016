#pragma once

// The music explorer's commands on the library data behind a node.

#include "core/helpers/SQLCondition.h"
#include "database/DatabaseConnection.h"
#include "database/explorer/MusicLibraryTypes.h"
#include "core/global/Z9DataTypes.h"
#include "browser/explorer/ExplorerWrites.h"
#include "shell/views/ViewContext.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace tavrin {

class TAdoConnection;
class TToolFileList;

class TExplorerNodeCommands
{
public:
  enum class TEnqueueKind { AndPlay, Next, Last };

  // Whether the node is a year, month or day of the play history.
  static bool IsPlayHistoryNode(TMusicLibraryType AType);
  // Deletes the plays of a play-history node (its year, month or day; the node last in the chain, its ancestors
  // before it) in one statement. False, deleting nothing, for any other node.
  static bool DeletePlayHistory(TAdoConnection &AConnection, TDatabaseType AEngine, const TMusicLibraryChain &AChain);

  // Whether tracks dragged from a track list may be dropped on a node of ADropType, the list showing the tracks
  // of a node of AShownType (ASameNode: the drop node is that node).
  static bool AcceptsTrackDrop(TMusicLibraryType AShownType, TMusicLibraryType ADropType, bool ASameNode);
  // The volumes a library or volume node stands for: a volume itself, a library its volumes, the libraries root
  // every volume (by id); none for other nodes. "Update" and "Add Files to Library..." act on these.
  static QList<int> VolumesOfNode(TAdoConnection &AConnection, TMusicLibraryType AType, int AID);

  // The order a node's tracks go into the queue: album by album, each by disc and track.
  static const QString &NodeTrackOrder();
  // Puts the tracks of a node's statement (the ids the track list would show) into the queue: after the playing
  // entry and played (AndPlay; the queue cleared first with AClearFirst), after the playing entry (Next), or at
  // the end (Last). Nothing for an empty statement. The index of the first added entry, -1 when none.
  // The files (path and name) of a node's statement, in the node's track order.
  static QStringList NodeFiles(TAdoConnection &AConnection, const TSQLCondition &AStatement);
  // The same files with their ids for a tool: all of them, or with AExistingOnly those found on disk.
  static void NodeToolFiles(TAdoConnection &AConnection, const TSQLCondition &AStatement, bool AExistingOnly,
                            TToolFileList &AFiles);
  // The statement a playlist export reads for a node's statement: the entry's columns, in the node's order.
  static TSQLCondition ExportStatement(const TSQLCondition &AStatement);
  static int EnqueueNode(IPlayQueueContext &AQueue, const TSQLCondition &AStatement,
                         const TQueryContentLimiter &ALimiter, TEnqueueKind AKind, bool AClearFirst);
};

} // namespace tavrin
