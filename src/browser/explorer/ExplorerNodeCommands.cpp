/*
 * Turns the SQL statement behind an explorer node into file lists, an export query or queue
 * entries, and decides which nodes accept drops, stand for volumes or hold play history. The
 * functions keep no state apart from a constant sort clause; the caller supplies the connection,
 * the queue and a statement that selects track ids. That statement goes inside an IN list, so the
 * file lists, the export and the queue share one track order and differ in the columns they read.
 */
#include "browser/explorer/ExplorerNodeCommands.h"

#include "database/explorer/CustomBrowserViewHelper.h"
#include "database/TavrinDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "tags/ToolFileList.h"

#include <QFileInfo>

namespace tavrin {

namespace {

// The rows of a node's statement, in the node's order: path, file name, id, then AColumns.
TSQLCondition NodeRowsStatement(const QString &AColumns, const TSQLCondition &AStatement)
{
  // ReadNodeFiles reads path, file name and id by position 0, 1 and 2, so AColumns may only follow
  // them. Rows with a Parent_Detail_ID are dropped here even when the node's statement selects
  // them.
  TSQLCondition sql(QStringLiteral("SELECT tblDetail.path, tblDetail.filename, tblDetail.detail_id") + AColumns +
                    QStringLiteral(" FROM tblDetail WHERE tblDetail.Parent_Detail_ID IS NULL AND "
                                   "tblDetail.detail_id IN ("));
  // Appended as a condition and not as plain text, because ReadNodeFiles binds the values of the
  // combined object.
  sql += AStatement;
  sql += QStringLiteral(")");
  sql += TExplorerNodeCommands::NodeTrackOrder();
  return sql;
}

void ReadNodeFiles(TAdoConnection &AConnection, const TSQLCondition &AStatement,
                   const std::function<void(const QString &, int)> &AFile)
{
  // An empty statement would leave an empty IN list, so nothing is read and AFile is not called.
  if (AStatement.IsEmpty())
    return;
  const TSQLCondition sql = NodeRowsStatement(QString(), AStatement);
  AConnection.ReadRows(sql.SQL, sql.Values, [&AFile](const TAdoRow &ARow) {
    AFile(TTavrinDataModule::JoinFilename(ARow.Value(0).toString(), ARow.Value(1).toString()), ARow.Value(2).toInt());
    return true;
  });
}

} // namespace

bool TExplorerNodeCommands::IsPlayHistoryNode(TMusicLibraryType AType)
{
  return AType == mltPlayingHistoryYear || AType == mltPlayingHistoryMonth || AType == mltPlayingHistoryDay;
}

bool TExplorerNodeCommands::DeletePlayHistory(TAdoConnection &AConnection, TDatabaseType AEngine,
                                              const TMusicLibraryChain &AChain)
{
  if (AChain.isEmpty() || !IsPlayHistoryNode(AChain.last().NodeType))
    return false;
  // The ancestors' ids are the year and month of a month or a day.
  const auto ancestorId = [&AChain](int AUp) {
    // Counts up from the end of the chain. With root, year, month and day (size 4), AUp 1 gives
    // index 2, the month, and AUp 2 gives index 1, the year. A chain too short for the step gives
    // -1.
    const qsizetype i = AChain.size() - 1 - AUp;
    return i >= 0 ? AChain[i].ID : -1;
  };
  using H = TCustomBrowserViewHelper;
  const TMusicLibraryNode &node = AChain.last();
  TSQLCondition statement;
  // The guard at the top lets three types through, so the default branch can only be a day.
  switch (node.NodeType) {
  case mltPlayingHistoryYear: statement = H::GetTimelineYearQueryDelete(AEngine, node.ID); break;
  case mltPlayingHistoryMonth: statement = H::GetTimelineMonthQueryDelete(AEngine, ancestorId(1), node.ID); break;
  default: statement = H::GetTimelineDayQueryDelete(AEngine, ancestorId(2), ancestorId(1), node.ID); break;
  }
  AConnection.Execute(statement.SQL, statement.Values);
  return true;
}

bool TExplorerNodeCommands::AcceptsTrackDrop(TMusicLibraryType AShownType, TMusicLibraryType ADropType, bool ASameNode)
{
  // Tracks of a computer folder go to another folder or into a category.
  if (AShownType == mltPath)
    return (ADropType == mltPath && !ASameNode) || ADropType == mltCategory;
  // Reached for tracks that do not come from a folder node. A folder as target falls to the
  // default and is refused, and ASameNode plays no part for these types.
  switch (ADropType) {
  case mltRating:
  case mltArtist:
  case mltTitle:
  case mltAlbum:
  case mltRecYear:
  case mltGenre:
  case mltPublisher:
  case mltRelYear:
  case mltReleaseType:
  case mltCategory:
  case mltUncategorizedGenresChild: return true;
  default: return false;
  }
}

QList<int> TExplorerNodeCommands::VolumesOfNode(TAdoConnection &AConnection, TMusicLibraryType AType, int AID)
{
  QList<int> volumes;
  TSQLCondition sql;
  switch (AType) {
  // A volume answers with its own id without a query.
  case mltVolume: return {AID};
  case mltLibrary:
    sql = TSQLCondition(QStringLiteral("SELECT Volume_ID FROM tblVolumes WHERE Library_ID = ? ORDER BY Volume_ID"),
                        {AID});
    break;
  case mltLibraryVolumeRoot: sql = TSQLCondition(QStringLiteral("SELECT Volume_ID FROM tblVolumes ORDER BY Volume_ID")); break;
  // Leaves before ReadRows, so the empty statement is not run for other node types.
  default: return volumes;
  }
  AConnection.ReadRows(sql.SQL, sql.Values, [&volumes](const TAdoRow &ARow) {
    volumes << ARow.Value(0).toInt();
    return true;
  });
  return volumes;
}

const QString &TExplorerNodeCommands::NodeTrackOrder()
{
  // Built once and returned by reference. The text starts with a space because NodeRowsStatement
  // joins it directly to the closing bracket of the IN list.
  static const QString order = QStringLiteral(" ORDER BY tblDetail.Album, tblDetail.Album_ID, tblDetail.current_cd, "
                                              "tblDetail.current_track, tblDetail.path, tblDetail.filename");
  return order;
}

QStringList TExplorerNodeCommands::NodeFiles(TAdoConnection &AConnection, const TSQLCondition &AStatement)
{
  QStringList files;
  ReadNodeFiles(AConnection, AStatement, [&files](const QString &AFile, int) { files << AFile; });
  return files;
}

void TExplorerNodeCommands::NodeToolFiles(TAdoConnection &AConnection, const TSQLCondition &AStatement,
                                          bool AExistingOnly, TToolFileList &AFiles)
{
  ReadNodeFiles(AConnection, AStatement, [&AFiles, AExistingOnly](const QString &AFile, int AID) {
    // The disk is asked for each row only when AExistingOnly is set; otherwise files that are
    // missing on disk are listed too.
    if (!AExistingOnly || QFileInfo::exists(AFile))
      AFiles.AddFile(AFile, AID, true);
  });
}

TSQLCondition TExplorerNodeCommands::ExportStatement(const TSQLCondition &AStatement)
{
  // The text starts with a comma as it is joined directly to detail_id. The added columns
  // therefore begin at position 3: artist is 3, album is 6 and songlength is 11. A reader that
  // goes by position depends on this order.
  return NodeRowsStatement(QStringLiteral(", tblDetail.artist, tblDetail.title, tblDetail.subtitle, tblDetail.album, "
                                          "tblDetail.remix, tblDetail.current_track, tblDetail.total_tracks, "
                                          "tblDetail.bitrate, tblDetail.songlength"),
                           AStatement);
}

int TExplorerNodeCommands::EnqueueNode(IPlayQueueContext &AQueue, const TSQLCondition &AStatement,
                                       const TQueryContentLimiter &ALimiter, TEnqueueKind AKind, bool AClearFirst)
{
  // Checked before the queue is touched, so playing an empty node with AClearFirst leaves the
  // queue as it was.
  if (AStatement.IsEmpty())
    return -1;
  // The statement selects the node's ids; the queue reads whole tracks for them.
  TSQLCondition condition(QStringLiteral("tblDetail.detail_id IN ("));
  condition += AStatement;
  condition += QStringLiteral(")");
  // AClearFirst counts only together with AndPlay; Next and Last leave the existing entries in
  // place.
  if (AKind == TEnqueueKind::AndPlay && AClearFirst)
    AQueue.Clear();
  // The last argument is true for AndPlay and Next, which insert after the playing entry, and
  // false for Last, which adds at the end.
  const int first = AQueue.EnqueueStatement(condition, NodeTrackOrder(), ALimiter, AKind != TEnqueueKind::Last);
  // A negative index means that no entry was added, so there is nothing to start.
  if (AKind == TEnqueueKind::AndPlay && first >= 0)
    AQueue.PlayEntry(first);
  return first;
}

} // namespace tavrin
