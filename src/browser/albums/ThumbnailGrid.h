#pragma once

// The grid of album pictures of the album thumbnail list: fixed cells in rows as wide as the window fits, under
// group bands when the albums are grouped. It lays out and paints only what is visible; the cells' look comes
// from the owner's painter. The model is a flat list of albums; the groups are runs of its rows.

#include <QAbstractItemView>
#include <QAbstractListModel>

#include <functional>
#include <vector>

class QPainter;

namespace tavrin {

class TKVXAlbumInformationItem;

// The albums of the list, pointing into the track-list manager's album list (which owns them).
class TThumbnailAlbumModel : public QAbstractListModel
{
  Q_OBJECT
public:
  enum Roles { AlbumIDRole = Qt::UserRole + 1 };
  using QAbstractListModel::QAbstractListModel;

  void SetAlbums(std::vector<const TKVXAlbumInformationItem *> AAlbums);
  const std::vector<const TKVXAlbumInformationItem *> &Albums() const { return FAlbums; }
  const TKVXAlbumInformationItem *Album(int ARow) const
  {
    return ARow >= 0 && ARow < int(FAlbums.size()) ? FAlbums[size_t(ARow)] : nullptr;
  }
  // Whether the captions show the sort-order values.
  void SetShowSortOrder(bool AValue) { FShowSortOrder = AValue; }
  // "Artist - Album (year)": the caption under a picture.
  QString Caption(const TKVXAlbumInformationItem &AItem) const;

  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;

private:
  std::vector<const TKVXAlbumInformationItem *> FAlbums;
  bool FShowSortOrder = false;
};

// One group: a run of rows with the same key.
struct TThumbnailGroup
{
  int First = 0;
  int Count = 0;
  QString Key;      // the text the group is known by ("A", "1998", "Undefined Artist")
  QString Caption;  // what its band shows
  int Image = -1;   // a rating or release-type picture, -1 none
  bool Expanded = true;
};

class TThumbnailGrid : public QAbstractItemView
{
  Q_OBJECT
public:
  explicit TThumbnailGrid(QWidget *AParent = nullptr);

  // Cells of ACell pixels; groups (empty: one ungrouped run of all rows, no band).
  void SetCellSize(const QSize &ACell);
  QSize CellSize() const { return FCell; }
  void SetGroups(std::vector<TThumbnailGroup> AGroups);
  const std::vector<TThumbnailGroup> &Groups() const { return FGroups; }
  void SetAllGroupsExpanded(bool AExpanded);
  int BandHeight() const { return FGrouped ? 24 : 0; }
  int Columns() const { return FColumns; }
  // The row under the mouse (-1 none).
  int HotRow() const { return FHotRow; }
  void ClearHot();

  // What draws a cell (rect in viewport coordinates) and a group's band.
  std::function<void(QPainter &, const QRect &, int ARow, bool ASelected, bool AHot)> PaintCell;
  std::function<void(QPainter &, const QRect &, const TThumbnailGroup &)> PaintBand;
  // Drops on a cell: whether the data is wanted, and what a drop on row ARow does (answers whether it took it).
  std::function<bool(const QMimeData &)> AcceptsDrop;
  std::function<bool(int ARow, const QMimeData &)> Drop;

  QRect visualRect(const QModelIndex &AIndex) const override;
  void scrollTo(const QModelIndex &AIndex, ScrollHint AHint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint &APoint) const override;
  // The cell of a row in content coordinates (not scrolled); empty for a row of a collapsed group.
  QRect CellRect(int ARow) const;
  // The rows whose cells meet a rectangle of the viewport.
  std::vector<int> RowsIn(const QRect &AViewportRect) const;

Q_SIGNALS:
  void HotRowChanged(int ARow);
  void MouseMovedOver(int ARow, const QPoint &AViewportPoint);

protected:
  QModelIndex moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers AModifiers) override;
  int horizontalOffset() const override { return 0; }
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex &) const override { return false; }
  void setSelection(const QRect &ARect, QItemSelectionModel::SelectionFlags AFlags) override;
  QRegion visualRegionForSelection(const QItemSelection &ASelection) const override;
  void paintEvent(QPaintEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;
  void mouseMoveEvent(QMouseEvent *AEvent) override;
  void leaveEvent(QEvent *AEvent) override;
  void dragEnterEvent(QDragEnterEvent *AEvent) override;
  void dragMoveEvent(QDragMoveEvent *AEvent) override;
  void dropEvent(QDropEvent *AEvent) override;
  void updateGeometries() override;
  void rowsInserted(const QModelIndex &AParent, int AStart, int AEnd) override;
  void reset() override;

private:
  void Relayout();
  int GroupOfRow(int ARow) const;
  int ContentHeight() const;

  QSize FCell{160, 186};
  std::vector<TThumbnailGroup> FGroups;
  std::vector<int> FTops;  // content y of each group's band
  bool FGrouped = false;
  int FColumns = 1;
  int FHotRow = -1;
};

} // namespace tavrin
