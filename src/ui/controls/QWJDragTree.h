#pragma once

// A checkable list whose entries the user reorders by dragging the selected block or by the move commands: the
// column and field choosers. Columns: the check box, the name, the tab number, the alignment ("Left", "Center"
// or "Right"). Only drags that start in the list itself are taken, and only where the whole block still fits.

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>
#include <QTreeView>

namespace tavrin {

struct TQWJDragTreeItem
{
  QString Name;
  QString Width;
  QString Alignment;
  int Tab = 0;
  int LoadedAt = 0; // the line of the list it was loaded from
  bool Checked = false;
};

class TQWJDragTreeModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

  const QList<TQWJDragTreeItem> &Items() const { return FItems; }
  void SetItems(const QList<TQWJDragTreeItem> &AItems);
  void SetItem(int AIndex, const TQWJDragTreeItem &AItem);
  // Moves the entry at AFrom so that it stands at ATo afterwards.
  void MoveItem(int AFrom, int ATo);

private:
  QList<TQWJDragTreeItem> FItems;
  QVariant FHeaders[4];
};

class TQWJDragTree : public QTreeView
{
  Q_OBJECT

public:
  explicit TQWJDragTree(QWidget *AOwner = nullptr);

  TQWJDragTreeModel *Model() const { return FModel; }
  int ItemCount() const { return int(FModel->Items().size()); }
  const TQWJDragTreeItem &Item(int AIndex) const { return FModel->Items().at(AIndex); }

  // One entry per "name=value" line with a name, ticked when the value is "1".
  void SetItemsFromStringList(const QStringList &AList);
  QString GetItemText(int AIndex) const;
  int GetItemTab(int AIndex) const;
  bool IsItemChecked(int AIndex) const;
  bool AnyItemsChecked() const;
  void SetTab(int ATab);
  void All();
  void None();
  void MoveSelectionUp();
  void MoveSelectionDown();
  // The number of entries; the owning window sets it before moving entries (0 moves nothing down).
  int MaxItemIndex() const { return FMaxItemIndex; }
  void SetMaxItemIndex(int v) { FMaxItemIndex = v; }

  // The drag inside the list: where it started and the selected block at that moment; whether the block may be
  // dropped at ATarget; the drop, which moves the block so that the start entry lands on ATarget.
  void BeginDrag(int AStartIndex);
  bool DragOverAllowed(int ATarget) const;
  void DropAt(int ATarget);

protected:
  void mousePressEvent(QMouseEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void dragEnterEvent(QDragEnterEvent *AEvent) override;
  void dragMoveEvent(QDragMoveEvent *AEvent) override;
  void dropEvent(QDropEvent *AEvent) override;
  void drawRow(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;

private:
  QList<int> SelectedRows() const;
  void MoveSelection(int ACount);

  TQWJDragTreeModel *FModel;
  int FMaxItemIndex = 0;
  int FDragStart = -1;
  int FDragTop = -1, FDragBottom = -1;
  int FDistanceTop = 0, FDistanceBottom = 0;
};

} // namespace tavrin
