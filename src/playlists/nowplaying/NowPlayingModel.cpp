/*
 * Presents the play queue to Qt's views as a table that stores only a row count and, after a drag,
 * a row order. A request goes from the row through RowPosition to a queue position, and the entry
 * is read from the queue at that moment. RebuildRows takes over the queue's count and drops a
 * moved order, while ReorderRows changes the order alone. Between a change of the queue and the
 * next RebuildRows the count can be out of date, so readers also check the position against the
 * queue's present size.
 */
#include "playlists/nowplaying/NowPlayingModel.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "services/playlists/NowPlayingList.h"
#include "ui/dragdrop/TrackMimeData.h"

#include <QMimeData>
#include <QTextDocument>

#include <algorithm>

namespace tavrin {

TNowPlayingModel::TNowPlayingModel(TNowPlayingList &AQueue, QObject *AParent) : QAbstractTableModel(AParent), FQueue(AQueue)
{
}

// IDs and captions belong together by place, so both change within one reset. A caption list that
// is too short leaves the remaining headers empty.
void TNowPlayingModel::SetColumns(const std::vector<int32_t> &AIDs, const QStringList &ACaptions)
{
  beginResetModel();
  FIDs = AIDs;
  FCaptions = ACaptions;
  endResetModel();
}

int32_t TNowPlayingModel::ColumnID(int ASection) const
{
  if (ASection == 0)
    return npcNumber;
  // The IDs are shifted by one because of the "#" section: with IDs {1, 0, 3}, section 1 gives 1,
  // section 3 gives 3 and section 4 gives -1, for which CellText returns no text.
  return ASection > 0 && ASection <= int(FIDs.size()) ? FIDs[size_t(ASection - 1)] : -1;
}

void TNowPlayingModel::RebuildRows()
{
  beginResetModel();
  FRowCount = FQueue.EntryCount();
  // An empty list means that row k shows entry k again, so any order left from dragging ends here.
  FPositions.clear();
  endResetModel();
}

// AOrder must name each row from 0 to FRowCount - 1 once; the size is checked here, the contents
// are up to the caller. From an unmoved list, {2, 0, 1, 3} makes FPositions {2, 0, 1, 3}; a
// following {1, 0, 2, 3} makes it {0, 2, 1, 3}, as orders build on the rows shown, not on the
// queue.
void TNowPlayingModel::ReorderRows(const QList<int> &AOrder)
{
  if (AOrder.size() != FRowCount)
    return;
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Read after the signal, because views answer it by saving their selection and current row as
  // persistent indexes, which then have to be in this list.
  const QModelIndexList before = persistentIndexList();
  std::vector<int> newRowOf(size_t(FRowCount), -1);
  std::vector<int> positions;
  positions.reserve(size_t(FRowCount));
  for (int i = 0; i < AOrder.size(); ++i) {
    const int from = AOrder.at(i);
    // RowPosition still reads the old FPositions here, which is why the new order is gathered
    // apart and moved in after the loop.
    positions.push_back(RowPosition(from));
    // The inverse of AOrder, from old row to new row: {2, 0, 1, 3} gives {1, 2, 0, 3}, so an index
    // on old row 2 moves to row 0.
    newRowOf[size_t(from)] = i;
  }
  FPositions = std::move(positions);
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex &i : before)
    after << index(newRowOf[size_t(i.row())], i.column());
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString TNowPlayingModel::RowIndexID(int ARow) const
{
  const int position = RowPosition(ARow);
  // RowPosition only knows the rows as last built; the second bound keeps a queue that has shrunk
  // since from being read past its end.
  return position >= 0 && position < FQueue.EntryCount() ? FQueue.GetEntry(position)->IndexID : QString();
}

int TNowPlayingModel::RowOfIndexID(const QString &AIndexID) const
{
  const int position = AIndexID.isEmpty() ? -1 : FQueue.FindIndexID(AIndexID);
  if (position < 0)
    return -1;
  // An entry added since the rows were built has a position but no row yet, hence the check
  // against FRowCount.
  if (FPositions.empty())
    return position < FRowCount ? position : -1;
  // Looks the position up in reverse: with FPositions {2, 0, 1}, queue position 0 is found in row
  // 1.
  const auto it = std::find(FPositions.begin(), FPositions.end(), position);
  return it == FPositions.end() ? -1 : int(it - FPositions.begin());
}

QString TNowPlayingModel::CellText(const TPLSEntryItem &AEntry, int32_t AID, int ARow, const QStringList &APopularityNames)
{
  const bool stream = TQWJClassHelperBase::IsStream(AEntry.Filename);
  const auto year = [stream](int32_t AYear) { return AYear < 1 || stream ? QString() : QString::number(AYear); };
  switch (AID) {
  case npcArtist:
    // Without the global object or its translations a stream falls back to the artist in its
    // entry, so the function also works before those exist.
    if (stream && Glo() != nullptr && Glo()->TM() != nullptr)
      return Glo()->TM()->MiscString(187);
    return AEntry.Artist;
  case npcTitle: return AEntry.Title;
  case npcLength:
    // Minutes are not split into hours: 245 seconds read "04:05" and 3725 read "62:05".
    return stream ? QString() : QString::asprintf("%.2u:%.2u", AEntry.Length / 60, AEntry.Length % 60);
  case npcBPM: return AEntry.BPM < 1 || stream ? QString() : QString::number(AEntry.BPM);
  case npcAlbum: return AEntry.Album;
  case npcGenre: return AEntry.Genre;
  case npcFilename: return stream ? QString() : AEntry.Filename;
  case npcRelYear: return year(AEntry.ReleaseYear);
  case npcRecYear: return year(AEntry.RecordingYear);
  case npcPopularity: {
    const int level = TQWJClassHelper::DownsizeObscure(uint8_t(AEntry.Popularity));
    // Zero means no popularity and stays empty. A level beyond the names given also stays empty,
    // so at() is never reached out of range, even before SetPopularityNames was called.
    return AEntry.Popularity == 0 || level >= APopularityNames.size() ? QString() : APopularityNames.at(level);
  }
  case npcMood: return AEntry.Mood;
  case npcSituation: return AEntry.Situation;
  // The number follows the row and not the queue position, so the list stays numbered from 1
  // downwards while rows are dragged.
  case npcNumber: return QString::number(ARow + 1);
  default: return QString(); // the rating is drawn; unknown ids stay empty
  }
}

int TNowPlayingModel::rowCount(const QModelIndex &AParent) const
{
  return AParent.isValid() ? 0 : FRowCount;
}

int TNowPlayingModel::columnCount(const QModelIndex &AParent) const
{
  return AParent.isValid() ? 0 : int(FIDs.size()) + 1;
}

QVariant TNowPlayingModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!checkIndex(AIndex, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return QVariant();
  const int position = RowPosition(AIndex.row());
  if (position < 0 || position >= FQueue.EntryCount())
    return QVariant();
  const TPLSEntryItem *entry = FQueue.GetEntry(position);
  const int32_t id = ColumnID(AIndex.column());
  switch (ARole) {
  case Qt::DisplayRole:
    return CellText(*entry, id, AIndex.row(), FPopularityNames);
  case Qt::ToolTipRole: {
    // A tag value is text, never markup: the tool tip would read "<b>" or an "<img>" naming a file as rich text.
    const QString text = CellText(*entry, id, AIndex.row(), FPopularityNames);
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
  }
  case RatingRole: return int(entry->Rating);
  case PopularityRole: return int(entry->Popularity);
  case ExistsRole: return entry->Exists;
  case ActiveRole: {
    // Two entries of one file differ by their key: only the active one is marked.
    const TPLSEntryItem *active = FQueue.ActiveIndex() >= 0 ? FQueue.ActiveEntry() : nullptr;
    return active != nullptr && active->IndexID == entry->IndexID;
  }
  case Qt::AccessibleTextRole:
    return CellText(*entry, id, AIndex.row(), FPopularityNames);
  default:
    return QVariant();
  }
}

QVariant TNowPlayingModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 || ASection >= columnCount())
    return QVariant();
  return ASection == 0 ? QStringLiteral("#") : FCaptions.value(ASection - 1);
}

Qt::ItemFlags TNowPlayingModel::flags(const QModelIndex &AIndex) const
{
  // Views ask for the flags of the invalid index when a drag is over the empty area or between
  // rows; without this flag such drops would be refused.
  if (!AIndex.isValid())
    return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
         Qt::ItemNeverHasChildren;
}

Qt::DropActions TNowPlayingModel::supportedDropActions() const
{
  return Qt::CopyAction | Qt::MoveAction;
}

QStringList TNowPlayingModel::mimeTypes() const
{
  return {QLatin1String(RowsMimeType), TTrackMimeData::MimeType(), QStringLiteral("text/uri-list")};
}

QMimeData *TNowPlayingModel::mimeData(const QModelIndexList &AIndexes) const
{
  QList<int> rows;
  for (const QModelIndex &i : AIndexes)
    if (i.column() == 0)
      rows << i.row();
  // Indexes come in the order of selection; sorting makes the drag carry the entries in the order
  // shown.
  std::sort(rows.begin(), rows.end());
  // The dragged entries as tracks (a playlist takes their files). No files for other programs: the queue's own
  // drags never offered them, and the views that take files would take these too.
  TTrackDrag drag;
  drag.Source = QLatin1String(kPlayQueueDragSource);
  QStringList keys;
  for (const int row : rows) {
    const int position = RowPosition(row);
    if (position < 0 || position >= FQueue.EntryCount())
      continue;
    const TPLSEntryItem &entry = *FQueue.GetEntry(position);
    keys << entry.IndexID;
    TDraggedTrack t;
    t.DetailID = entry.DatabaseID;
    t.Filename = entry.Filename;
    t.QueueEntry = entry.IndexID;
    drag.Tracks.push_back(std::move(t));
  }
  // The caller takes ownership of the returned object, as Qt expects of mimeData.
  auto *mime = new TTrackMimeData(std::move(drag), {});
  mime->setData(QLatin1String(RowsMimeType), keys.join(QLatin1Char('\n')).toUtf8());
  return mime;
}

} // namespace tavrin
