#pragma once

// The music explorer's commands on the library data behind a node.

#include "core/helpers/SQLCondition.h"
#include "database/DatabaseConnection.h"
#include "database/explorer/MusicLibraryTypes.h"
#include "core/global/Z9DataTypes.h"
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

// The tools of a node's "Tools" menu.
enum class TExplorerTool { EditTagsAdvanced = 1, EditTags, RenameFiles, AnalyzeFiles };

// The tools a node's files go to and the playlist export; the program registers the windows it has.
class IExplorerTools
{
public:
  virtual ~IExplorerTools() = default;
  virtual bool HasTool(TExplorerTool ATool) const = 0;
  // Opens the tool on the files; false when it did not open (a file a running job holds, no files).
  virtual bool OpenTool(TExplorerTool ATool, const TToolFileList &AFiles) = 0;
  // Asks for a playlist file and writes the tracks of the statement (ExportStatement) to it.
  virtual void ExportPlaylist(const TSQLCondition &AStatement) = 0;
  // Removes the tracks (file and id) from the library, their files to the trash unless AKeepFiles; a file that
  // cannot go to the trash keeps its row. The files that stayed.
  virtual QStringList RemoveTracks(const QList<QPair<QString, int>> &ATracks, bool AKeepFiles) = 0;
  // Writes one field's value (a rating, release type, quality, popularity or artist, as the tag commands take
  // them) into the files' tags and library rows behind the tag progress window; false when nothing started (no
  // files, a file a running job holds, no tag commands in the program).
  virtual bool ChangeField(TTagChangeType AType, const QVariant &AValue, const TToolFileList &AFiles)
  {
    (void)AType, (void)AValue, (void)AFiles;
    return false;
  }
  // The same; ADone runs on the main thread once the files and rows are written (never when nothing started).
  virtual bool ChangeFieldThen(TTagChangeType AType, const QVariant &AValue, const TToolFileList &AFiles,
                               std::function<void()> ADone)
  {
    if (!ChangeField(AType, AValue, AFiles))
      return false;
    if (ADone)
      ADone();
    return true;
  }
  // "Rename Artist": the new name asked for, then the artist renamed in every track that has it alone.
  virtual void RenameArtist(const QString &AArtist, int AArtistID) { (void)AArtist, (void)AArtistID; }
  // Tracks dropped on an album: the files outside the album's folder move into it (MoveTracksToAlbum), then
  // the album's name is written into their tags and rows and the albums they left and joined are summed up
  // again; off the main thread behind the tag progress window. AMovedDone gets the old and new place of each
  // moved file, in the main thread, when it is done. False when the program cannot.
  virtual bool MoveTracksToAlbum(const QStringList &AFiles, int AAlbumID, const QString &AAlbumFolder, int AVolume,
                                 bool AAddVolumePath,
                                 std::function<void(const QList<QPair<QString, QString>> &AMoved)> AMovedDone)
  {
    Q_UNUSED(AFiles);
    Q_UNUSED(AAlbumID);
    Q_UNUSED(AAlbumFolder);
    Q_UNUSED(AVolume);
    Q_UNUSED(AAddVolumePath);
    Q_UNUSED(AMovedDone);
    return false;
  }
  // A title node showing sort orders: the files take ASortOrder as their title sort order and, as their title,
  // the title of the tracks that have that sort order (read before it is written); off the main thread, the views
  // refreshed after; false when the program cannot.
  virtual bool ChangeTitleBySortOrder(const QStringList &AFiles, const QString &ASortOrder)
  {
    Q_UNUSED(AFiles);
    Q_UNUSED(ASortOrder);
    return false;
  }
  // Writes AValue into one field of the files' tags and rows, off the main thread, the views refreshed after;
  // false when the program cannot (nothing is written).
  virtual bool ChangeTag(const QStringList &AFiles, TTagChangeType AType, const QString &AValue)
  {
    Q_UNUSED(AFiles);
    Q_UNUSED(AType);
    Q_UNUSED(AValue);
    return false;
  }
};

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
  // The tools; null when the program has none (the commands then say they are not available).
  static void SetTools(std::shared_ptr<IExplorerTools> ATools);
  static IExplorerTools *Tools();
  static int EnqueueNode(IPlayQueueContext &AQueue, const TSQLCondition &AStatement,
                         const TQueryContentLimiter &ALimiter, TEnqueueKind AKind, bool AClearFirst);
};

} // namespace tavrin
