/*
 * Shows a flat list of albums as a scrolling grid of cells, optionally split into collapsible
 * groups with a band above each. The model holds album pointers and answers captions and ids; the
 * view maps rows to rectangles and back. Relayout turns cell size, viewport width and groups into
 * a column count and one top position per group, and hit testing, scrolling, selection and
 * painting read those, so a change to any input must end in Relayout. Positions are kept in
 * content coordinates, and the scroll offset is applied at the edges. Drawing and drops are handed
 * to callbacks that the owner sets.
 */
#include "browser/albums/ThumbnailGrid.h"

#include "database/cache/AlbumInformationCache.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace tavrin {

void TThumbnailAlbumModel::SetAlbums(std::vector<const TKVXAlbumInformationItem *> AAlbums)
{
  // The reset makes attached views drop indexes into the old list. The vector keeps plain
  // pointers, so the items must stay alive as long as they are listed here.
  beginResetModel();
  FAlbums = std::move(AAlbums);
  endResetModel();
}

QString TThumbnailAlbumModel::Caption(const TKVXAlbumInformationItem &AItem) const
{
  QString caption = FShowSortOrder ? AItem.ArtistSortOrder + QStringLiteral(" - ") + AItem.AlbumSortOrder
                                   : AItem.AlbumArtist + QStringLiteral(" - ") + AItem.Album;
  // The year goes into a literal of its own, so a "%1" inside an artist or album name is left
  // alone. A year of 0 or less adds nothing.
  if (AItem.ReleaseYear > 0)
    caption += QStringLiteral(" (%1)").arg(AItem.ReleaseYear);
  return caption;
}

int TThumbnailAlbumModel::rowCount(const QModelIndex &AParent) const
{
  // The list is flat: a valid parent is an album, and albums have no children.
  return AParent.isValid() ? 0 : int(FAlbums.size());
}

QVariant TThumbnailAlbumModel::data(const QModelIndex &AIndex, int ARole) const
{
  const TKVXAlbumInformationItem *item = Album(AIndex.row());
  if (!item || AIndex.column() != 0)
    return QVariant();
  switch (ARole) {
  case Qt::DisplayRole:
  case Qt::AccessibleTextRole: return Caption(*item);
  case AlbumIDRole: return item->AlbumID;
  default: return QVariant();
  }
}

// ---------------------------------------------------------------------------------------------------------------

TThumbnailGrid::TThumbnailGrid(QWidget *AParent) : QAbstractItemView(AParent)
{
  setSelectionMode(ExtendedSelection);
  setSelectionBehavior(SelectItems);
  // Without tracking, moves arrive only while a button is held, and the hot row could not follow
  // the mouse.
  setMouseTracking(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(24);
}

void TThumbnailGrid::SetCellSize(const QSize &ACell)
{
  FCell = ACell;
  Relayout();
}

void TThumbnailGrid::SetGroups(std::vector<TThumbnailGroup> AGroups)
{
  FGrouped = !AGroups.empty();
  FGroups = std::move(AGroups);
  Relayout();
}

void TThumbnailGrid::SetAllGroupsExpanded(bool AExpanded)
{
  // An ungrouped grid keeps its single group open, since it has no band to open it from.
  for (TThumbnailGroup &g : FGroups)
    g.Expanded = AExpanded || !FGrouped;
  Relayout();
}

void TThumbnailGrid::ClearHot()
{
  if (FHotRow < 0)
    return;
  FHotRow = -1;
  viewport()->update();
  Q_EMIT HotRowChanged(-1);
}

void TThumbnailGrid::Relayout()
{
  const int rows = model() ? model()->rowCount(rootIndex()) : 0;
  // Ungrouped rows become one open group over the whole model, so the geometry code needs no
  // second path. Grouped rows keep the First and Count given to SetGroups.
  if (!FGrouped)
    FGroups = {TThumbnailGroup{0, rows, QString(), QString(), -1, true}};
  // At least one column, even when the viewport is narrower than a cell; later divisions by
  // FColumns rely on it. A 500 wide viewport with 140 wide cells gives 3.
  FColumns = std::max(1, viewport()->width() / std::max(1, FCell.width()));
  FTops.clear();
  int y = 0;
  for (const TThumbnailGroup &g : FGroups) {
    FTops.push_back(y);
    y += BandHeight();
    // Rounds up to whole lines: 7 albums in 3 columns give (7 + 2) / 3 = 3 lines. A collapsed
    // group takes up its band alone.
    if (g.Expanded)
      y += (g.Count + FColumns - 1) / FColumns * FCell.height();
  }
  // Comes after the loop because it reads FTops, and because a new scroll range can show or hide
  // the scroll bar, which resizes the viewport and runs Relayout again through resizeEvent.
  updateGeometries();
  viewport()->update();
}

int TThumbnailGrid::ContentHeight() const
{
  if (FGroups.empty())
    return 0;
  const TThumbnailGroup &last = FGroups.back();
  return FTops.back() + BandHeight() + (last.Expanded ? (last.Count + FColumns - 1) / FColumns * FCell.height() : 0);
}

void TThumbnailGrid::updateGeometries()
{
  const int height = ContentHeight();
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
  QAbstractItemView::updateGeometries();
}

int TThumbnailGrid::GroupOfRow(int ARow) const
{
  // The last group that starts at or before the row.
  const auto it = std::upper_bound(FGroups.begin(), FGroups.end(), ARow,
                                   [](int r, const TThumbnailGroup &g) { return r < g.First; });
  // Groups must be sorted by First. With groups starting at 0, 5 and 9, row 5 finds the one at 9
  // and steps back to the one at 5. A negative row lands on begin and has no group.
  if (it == FGroups.begin())
    return -1;
  const int g = int(it - FGroups.begin()) - 1;
  return ARow < FGroups[size_t(g)].First + FGroups[size_t(g)].Count ? g : -1;
}

QRect TThumbnailGrid::CellRect(int ARow) const
{
  const int g = GroupOfRow(ARow);
  if (g < 0 || !FGroups[size_t(g)].Expanded)
    return QRect();
  const int i = ARow - FGroups[size_t(g)].First;
  return QRect((i % FColumns) * FCell.width(), FTops[size_t(g)] + BandHeight() + (i / FColumns) * FCell.height(),
               FCell.width(), FCell.height());
}

QRect TThumbnailGrid::visualRect(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid())
    return QRect();
  const QRect cell = CellRect(AIndex.row());
  return cell.isNull() ? QRect() : cell.translated(0, -verticalOffset());
}

int TThumbnailGrid::verticalOffset() const { return verticalScrollBar()->value(); }

void TThumbnailGrid::scrollTo(const QModelIndex &AIndex, ScrollHint AHint)
{
  const QRect cell = CellRect(AIndex.row());
  if (cell.isNull())
    return;
  const int top = verticalOffset(), height = viewport()->height();
  if (AHint == PositionAtCenter)
    verticalScrollBar()->setValue(cell.center().y() - height / 2);
  else if (AHint == PositionAtTop || cell.top() < top)
    verticalScrollBar()->setValue(cell.top() - (FGrouped && AIndex.row() < FColumns ? BandHeight() : 0));
  else if (AHint == PositionAtBottom || cell.bottom() > top + height)
    verticalScrollBar()->setValue(cell.bottom() - height + 1);
}

QModelIndex TThumbnailGrid::indexAt(const QPoint &APoint) const
{
  if (!model() || FGroups.empty())
    return QModelIndex();
  const int y = APoint.y() + verticalOffset();
  const auto it = std::upper_bound(FTops.begin(), FTops.end(), y);
  if (it == FTops.begin())
    return QModelIndex();
  const size_t g = size_t(it - FTops.begin()) - 1;
  const TThumbnailGroup &group = FGroups[g];
  const int inside = y - FTops[g] - BandHeight();
  // A negative inside means the point is on the band. A negative x needs its own test, as integer
  // division would round -5 to column 0.
  if (inside < 0 || !group.Expanded || APoint.x() < 0)
    return QModelIndex();
  const int column = APoint.x() / FCell.width();
  if (column >= FColumns)
    return QModelIndex();
  const int i = inside / FCell.height() * FColumns + column;
  // The empty places after the last album of a group, and the space below the last group, give an
  // i past Count and so no index.
  return i < group.Count ? model()->index(group.First + i, 0, rootIndex()) : QModelIndex();
}

std::vector<int> TThumbnailGrid::RowsIn(const QRect &AViewportRect) const
{
  std::vector<int> rows;
  const QRect area = AViewportRect.translated(0, verticalOffset());
  for (size_t g = 0; g < FGroups.size(); ++g) {
    const TThumbnailGroup &group = FGroups[g];
    if (!group.Expanded || group.Count == 0)
      continue;
    const int top = FTops[g] + BandHeight();
    const int lines = (group.Count + FColumns - 1) / FColumns;
    if (top > area.bottom() || top + lines * FCell.height() <= area.top())
      continue;
    const int firstLine = std::max(0, (area.top() - top) / FCell.height());
    const int lastLine = std::min(lines - 1, (area.bottom() - top) / FCell.height());
    const int firstColumn = std::max(0, area.left() / FCell.width());
    const int lastColumn = std::min(FColumns - 1, area.right() / FCell.width());
    for (int line = firstLine; line <= lastLine; ++line)
      for (int column = firstColumn; column <= lastColumn; ++column) {
        const int i = line * FColumns + column;
        if (i < group.Count)
          rows.push_back(group.First + i);
      }
  }
  return rows;
}

QModelIndex TThumbnailGrid::moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers)
{
  const int count = model() ? model()->rowCount(rootIndex()) : 0;
  if (count == 0)
    return QModelIndex();
  const QModelIndex current = currentIndex();
  int row = current.isValid() ? current.row() : -1;
  // A page is the whole lines that fit, at least one, times the columns: 450 high with 100 high
  // cells and 3 columns moves 12 rows.
  const int page = std::max(1, viewport()->height() / FCell.height()) * FColumns;
  switch (ACursorAction) {
  case MoveLeft:
  case MovePrevious: row = std::max(0, row - 1); break;
  case MoveRight:
  case MoveNext: row = std::min(count - 1, row + 1); break;
  // With no current album row is -1, and adding FColumns to that would land in the middle of a
  // line, so up and down start at the first album.
  case MoveUp: row = row < 0 ? 0 : std::max(0, row - FColumns); break;
  case MoveDown: row = row < 0 ? 0 : std::min(count - 1, row + FColumns); break;
  case MovePageUp: row = std::max(0, row - page); break;
  case MovePageDown: row = std::min(count - 1, std::max(0, row) + page); break;
  case MoveHome: row = 0; break;
  case MoveEnd: row = count - 1; break;
  }
  return model()->index(row, 0, rootIndex());
}

void TThumbnailGrid::setSelection(const QRect &ARect, QItemSelectionModel::SelectionFlags AFlags)
{
  QItemSelection selection;
  // A rubber band covers a block of cells, not a run of rows, so every row goes in as a range of
  // its own. The rectangle may have been dragged up or left, hence normalized(). An empty result
  // is still passed on, so flags that clear the old selection take effect.
  for (const int row : RowsIn(ARect.normalized())) {
    const QModelIndex index = model()->index(row, 0, rootIndex());
    selection.merge(QItemSelection(index, index), QItemSelectionModel::Select);
  }
  selectionModel()->select(selection, AFlags);
}

QRegion TThumbnailGrid::visualRegionForSelection(const QItemSelection &ASelection) const
{
  QRegion region;
  const QRect view = viewport()->rect();
  for (const QItemSelectionRange &range : ASelection)
    for (int row = range.top(); row <= range.bottom(); ++row) {
      // Rows of collapsed groups have a null rectangle, which intersects nothing.
      const QRect rect = visualRect(model()->index(row, 0, rootIndex()));
      if (rect.intersects(view))
        region += rect;
    }
  return region;
}

void TThumbnailGrid::paintEvent(QPaintEvent *AEvent)
{
  QPainter painter(viewport());
  const QRect area = AEvent->rect();
  painter.fillRect(area, palette().color(QPalette::Base));
  if (!model())
    return;
  const int offset = verticalOffset();
  if (FGrouped && PaintBand)
    for (size_t g = 0; g < FGroups.size(); ++g) {
      const QRect band(0, FTops[g] - offset, viewport()->width(), BandHeight());
      if (band.intersects(area))
        PaintBand(painter, band, FGroups[g]);
    }
  if (!PaintCell)
    return;
  const QItemSelectionModel *selection = selectionModel();
  for (const int row : RowsIn(area)) {
    const QModelIndex index = model()->index(row, 0, rootIndex());
    // Saved and restored around the callback, so a pen, font or clip it sets does not carry over
    // to the next cell.
    painter.save();
    PaintCell(painter, CellRect(row).translated(0, -offset), row, selection && selection->isSelected(index),
              row == FHotRow);
    painter.restore();
  }
}

void TThumbnailGrid::resizeEvent(QResizeEvent *AEvent)
{
  QAbstractItemView::resizeEvent(AEvent);
  Relayout();
}

void TThumbnailGrid::mouseMoveEvent(QMouseEvent *AEvent)
{
  QAbstractItemView::mouseMoveEvent(AEvent);
  const QModelIndex index = indexAt(AEvent->position().toPoint());
  const int row = index.isValid() ? index.row() : -1;
  // HotRowChanged is sent on a change of row, with -1 when the mouse is over no cell;
  // MouseMovedOver below is sent for every move.
  if (row != FHotRow) {
    FHotRow = row;
    viewport()->update();
    Q_EMIT HotRowChanged(row);
  }
  Q_EMIT MouseMovedOver(row, AEvent->position().toPoint());
}

void TThumbnailGrid::leaveEvent(QEvent *AEvent)
{
  QAbstractItemView::leaveEvent(AEvent);
  ClearHot();
}

void TThumbnailGrid::dragEnterEvent(QDragEnterEvent *AEvent)
{
  // Judged by the data alone, wherever the mouse enters: a refused enter would keep the later move
  // events away, and the drag could not reach a cell. dragMoveEvent then checks for the cell.
  if (AcceptsDrop && AcceptsDrop(*AEvent->mimeData()))
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TThumbnailGrid::dragMoveEvent(QDragMoveEvent *AEvent)
{
  if (AcceptsDrop && AcceptsDrop(*AEvent->mimeData()) && indexAt(AEvent->position().toPoint()).isValid())
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TThumbnailGrid::dropEvent(QDropEvent *AEvent)
{
  const QModelIndex at = indexAt(AEvent->position().toPoint());
  // The callback's answer decides whether the drag source sees the drop as accepted.
  if (at.isValid() && Drop && Drop(at.row(), *AEvent->mimeData()))
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TThumbnailGrid::rowsInserted(const QModelIndex &AParent, int AStart, int AEnd)
{
  QAbstractItemView::rowsInserted(AParent, AStart, AEnd);
  Relayout();
}

void TThumbnailGrid::reset()
{
  QAbstractItemView::reset();
  FHotRow = -1;
  // An ungrouped grid takes its row count from the model and can be laid out at once. A grouped
  // one still holds the groups of the former rows, so the owner has to follow a model reset with
  // SetGroups, which does the layout.
  if (!FGrouped)
    Relayout();
}

} // namespace tavrin
