/*
 * Shows a flat list of entries that can be ticked and reordered by dragging or by method calls.
 * The model owns the entries and announces each change, which keeps the view and its selection in
 * step. A left press records where the drag began and how far the selection reaches on either
 * side; drag moves test the target row against that, and a drop turns the distance into a shift of
 * the whole selection. All reordering ends in the model's single-row move, so the order in which
 * selected rows are moved matters.
 */
#include "ui/controls/QWJDragTree.h"

#include "ui/controls/AccessibleControl.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace tavrin {

namespace {

// The values are the column numbers and also index FHeaders; dcCount must stay last.
enum TDragTreeColumn
{
  dcCheck,
  dcName,
  dcTab,
  dcAlignment,
  dcCount
};

// Every entry 18 pixels high.
class TDragTreeRowDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override
  {
    return {QStyledItemDelegate::sizeHint(o, i).width(), 18};
  }
};

} // namespace

int TQWJDragTreeModel::rowCount(const QModelIndex &parent) const
{
  // A valid parent has no rows, which is what keeps the tree flat.
  return parent.isValid() ? 0 : int(FItems.size());
}

int TQWJDragTreeModel::columnCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : dcCount;
}

QVariant TQWJDragTreeModel::data(const QModelIndex &index, int role) const
{
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const TQWJDragTreeItem &item = FItems.at(index.row());
  if (role == Qt::CheckStateRole && index.column() == dcCheck)
    return item.Checked ? Qt::Checked : Qt::Unchecked;
  // The tick column shows no text, so a screen reader is given the entry's name there.
  if (role == Qt::AccessibleTextRole && index.column() == dcCheck)
    return item.Name;
  if (role != Qt::DisplayRole)
    return {};
  switch (index.column()) {
  case dcName:
    return item.Name;
  case dcTab:
    return item.Tab;
  case dcAlignment:
    return item.Alignment;
  default:
    return {};
  }
}

bool TQWJDragTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
      role != Qt::CheckStateRole || index.column() != dcCheck)
    return false;
  // Only Qt::Checked ticks the entry; a partial state clears it.
  FItems[index.row()].Checked = value.toInt() == Qt::Checked;
  Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

QVariant TQWJDragTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || section < 0 || section >= dcCount)
    return {};
  if (role == Qt::DisplayRole || role == Qt::DecorationRole)
    return FHeaders[section].toMap().value(QString::number(role));
  return {};
}

bool TQWJDragTreeModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
  if (orientation != Qt::Horizontal || section < 0 || section >= dcCount ||
      (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::DecorationRole))
    return false;
  QVariantMap m = FHeaders[section].toMap();
  // Values are keyed by the role number as text. EditRole, the default role of setHeaderData, is
  // stored under DisplayRole's key "0", where headerData looks for it.
  m.insert(QString::number(role == Qt::EditRole ? int(Qt::DisplayRole) : role), value);
  FHeaders[section] = m;
  Q_EMIT headerDataChanged(orientation, section, section);
  return true;
}

Qt::ItemFlags TQWJDragTreeModel::flags(const QModelIndex &index) const
{
  if (!index.isValid())
    return Qt::NoItemFlags;
  // Items are not drop-enabled; the view's own drag handlers decide where a drop may land.
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  if (index.column() == dcCheck)
    f |= Qt::ItemIsUserCheckable;
  return f;
}

void TQWJDragTreeModel::SetItems(const QList<TQWJDragTreeItem> &AItems)
{
  // The reset makes the view drop its selection and current entry.
  beginResetModel();
  FItems = AItems;
  endResetModel();
}

void TQWJDragTreeModel::SetItem(int AIndex, const TQWJDragTreeItem &AItem)
{
  if (AIndex < 0 || AIndex >= FItems.size())
    return;
  FItems[AIndex] = AItem;
  Q_EMIT dataChanged(index(AIndex, 0), index(AIndex, dcCount - 1));
}

void TQWJDragTreeModel::MoveItem(int AFrom, int ATo)
{
  if (AFrom == ATo || AFrom < 0 || ATo < 0 || AFrom >= FItems.size() || ATo >= FItems.size())
    return;
  // Qt wants the row to insert before, counted before the move, while QList::move takes the final
  // position. Moving row 1 to 3 therefore passes 4, and moving 3 to 1 passes 1. The equal case has
  // returned already, as beginMoveRows refuses a move onto itself.
  beginMoveRows({}, AFrom, AFrom, {}, ATo > AFrom ? ATo + 1 : ATo);
  FItems.move(AFrom, ATo);
  endMoveRows();
}

TQWJDragTree::TQWJDragTree(QWidget *AOwner) : QTreeView(AOwner), FModel(new TQWJDragTreeModel(this))
{
  setObjectName(QStringLiteral("QWJDragTree"));
  IAccessibleControl::NameAfterComponent(this);
  setModel(FModel);
  setItemDelegate(new TDragTreeRowDelegate(this));
  setRootIsDecorated(false);
  setIndentation(0);
  // Holds because the delegate gives every row the same height, and lets the view measure just
  // one.
  setUniformRowHeights(true);
  setSelectionMode(ExtendedSelection);
  setSelectionBehavior(SelectRows);
  setAllColumnsShowFocus(true);
  setEditTriggers(NoEditTriggers);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(DragDrop);
  QFont headerFont(QStringLiteral("Tahoma"));
  headerFont.setPixelSize(11);
  header()->setFont(headerFont);
  header()->setFixedHeight(16);
}

void TQWJDragTree::SetItemsFromStringList(const QStringList &AList)
{
  QList<TQWJDragTreeItem> items;
  for (int i = 0; i < AList.size(); ++i) {
    const QString &line = AList.at(i);
    // The first '=' splits the line: "A=1" is a ticked A, while "A", "A=0" and "A=b=1" all give an
    // unticked A.
    const int eq = line.indexOf(QLatin1Char('='));
    TQWJDragTreeItem item;
    item.Name = eq < 0 ? line : line.left(eq);
    if (item.Name.isEmpty())
      continue;
    item.Checked = eq >= 0 && line.mid(eq + 1) == QLatin1String("1");
    // The position in the given list, not the row: skipped lines still count. From "A=1", "",
    // "B=0", B lands in row 1 with LoadedAt 2.
    item.LoadedAt = i;
    items.append(item);
  }
  FModel->SetItems(items);
}

QString TQWJDragTree::GetItemText(int AIndex) const
{
  return AIndex >= 0 && AIndex < ItemCount() ? Item(AIndex).Name : QString();
}

int TQWJDragTree::GetItemTab(int AIndex) const
{
  return AIndex >= 0 && AIndex < ItemCount() ? Item(AIndex).Tab : 0;
}

bool TQWJDragTree::IsItemChecked(int AIndex) const
{
  return AIndex >= 0 && AIndex < ItemCount() && Item(AIndex).Checked;
}

bool TQWJDragTree::AnyItemsChecked() const
{
  return std::any_of(FModel->Items().begin(), FModel->Items().end(), [](const auto &i) { return i.Checked; });
}

QList<int> TQWJDragTree::SelectedRows() const
{
  QList<int> rows;
  for (const QModelIndex &i : selectionModel()->selectedRows(0))
    rows.append(i.row());
  // The selection model promises no order, and callers take the first and last elements as the top
  // and bottom rows.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TQWJDragTree::SetTab(int ATab)
{
  for (int r : SelectedRows()) {
    // Edits a copy and hands it back through SetItem, so that the view is told of the change.
    TQWJDragTreeItem item = Item(r);
    item.Tab = ATab;
    FModel->SetItem(r, item);
  }
}

void TQWJDragTree::All()
{
  for (int r = 0; r < ItemCount(); ++r)
    FModel->setData(FModel->index(r, dcCheck), Qt::Checked, Qt::CheckStateRole);
}

void TQWJDragTree::None()
{
  for (int r = 0; r < ItemCount(); ++r)
    FModel->setData(FModel->index(r, dcCheck), Qt::Unchecked, Qt::CheckStateRole);
}

void TQWJDragTree::MoveSelection(int ACount)
{
  // The selection follows the moved rows through the model's move notices.
  const QList<int> rows = SelectedRows();
  if (ACount == 0 || rows.isEmpty())
    return;
  if (ACount < 0) {
    // Upwards: each selected entry in front of the entry ACount places before it, the first selected first;
    // the rows below keep their places while the ones above move.
    for (int r : rows)
      if (r + ACount >= 0)
        FModel->MoveItem(r, r + ACount);
  } else {
    // Downwards: each behind the entry ACount places after it, the last selected first.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
      if (*it + ACount < ItemCount())
        FModel->MoveItem(*it, *it + ACount);
  }
}

void TQWJDragTree::MoveSelectionUp()
{
  const QList<int> rows = SelectedRows();
  // With row 0 selected nothing moves at all; otherwise row 0 would stay while a selected row 1
  // jumped over it.
  if (!rows.isEmpty() && rows.first() != 0)
    MoveSelection(-1);
}

void TQWJDragTree::MoveSelectionDown()
{
  const QList<int> rows = SelectedRows();
  if (!rows.isEmpty() && rows.last() < FMaxItemIndex - 1)
    MoveSelection(1);
}

void TQWJDragTree::BeginDrag(int AStartIndex)
{
  FDragStart = AStartIndex;
  const QList<int> rows = SelectedRows();
  FDragTop = rows.isEmpty() ? AStartIndex : rows.first();
  FDragBottom = rows.isEmpty() ? AStartIndex : rows.last();
  // For rows 2, 3 and 5 grabbed at 3, the distances are 1 above and 2 below.
  FDistanceTop = AStartIndex - FDragTop;
  FDistanceBottom = FDragBottom - AStartIndex;
}

bool TQWJDragTree::DragOverAllowed(int ATarget) const
{
  if (FDragStart < 0 || ATarget < 0 || ATarget >= ItemCount() || ATarget == FDragStart)
    return false;
  // The whole selection has to fit, not just the grabbed row. In the example above with 8 entries,
  // target 1 is allowed (1 - 1 = 0) and 0 is not; 5 is allowed (5 + 2 = 7) and 6 is not.
  if (ATarget < FDragStart)
    return ATarget - FDistanceTop >= 0;
  return ATarget + FDistanceBottom <= ItemCount() - 1;
}

void TQWJDragTree::DropAt(int ATarget)
{
  // Grabbed at 3 and dropped on 1, the shift is -2: rows 2, 3 and 5 go to 0, 1 and 3.
  if (DragOverAllowed(ATarget))
    MoveSelection(ATarget - FDragStart);
}

void TQWJDragTree::mousePressEvent(QMouseEvent *AEvent)
{
  // The base class updates the selection first; BeginDrag measures what is selected after that.
  QTreeView::mousePressEvent(AEvent);
  const QModelIndex i = indexAt(AEvent->position().toPoint());
  if (AEvent->button() == Qt::LeftButton && i.isValid())
    BeginDrag(i.row());
}

void TQWJDragTree::keyPressEvent(QKeyEvent *AEvent)
{
  // Space ticks or clears the current entry from whichever column holds the focus.
  const QModelIndex current = currentIndex();
  if (AEvent->key() == Qt::Key_Space && AEvent->modifiers() == Qt::NoModifier && current.isValid()) {
    FModel->setData(FModel->index(current.row(), dcCheck), IsItemChecked(current.row()) ? Qt::Unchecked : Qt::Checked,
                    Qt::CheckStateRole);
    AEvent->accept();
    return;
  }
  QTreeView::keyPressEvent(AEvent);
}

void TQWJDragTree::dragEnterEvent(QDragEnterEvent *AEvent)
{
  // Only drags that started in this tree are taken; which row may receive them is settled in
  // dragMoveEvent.
  if (AEvent->source() != this) {
    AEvent->ignore();
    return;
  }
  AEvent->setDropAction(Qt::CopyAction);
  AEvent->accept();
}

void TQWJDragTree::dragMoveEvent(QDragMoveEvent *AEvent)
{
  const QModelIndex i = indexAt(AEvent->position().toPoint());
  // Below the last entry indexAt finds nothing, and the resulting -1 is refused.
  if (AEvent->source() != this || !DragOverAllowed(i.isValid() ? i.row() : -1)) {
    AEvent->ignore();
    return;
  }
  // Copy, never move: the rows change places here, and a move would have the view delete the dragged ones.
  AEvent->setDropAction(Qt::CopyAction);
  AEvent->accept();
}

void TQWJDragTree::dropEvent(QDropEvent *AEvent)
{
  const QModelIndex i = indexAt(AEvent->position().toPoint());
  const int target = i.isValid() ? i.row() : -1;
  // Tested here as well as in DropAt, so that a drop which moves nothing is reported as ignored.
  if (AEvent->source() != this || !DragOverAllowed(target)) {
    AEvent->ignore();
    return;
  }
  DropAt(target);
  AEvent->setDropAction(Qt::CopyAction);
  AEvent->accept();
}

void TQWJDragTree::drawRow(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
  QTreeView::drawRow(APainter, AOption, AIndex);
  // Horizontal grid lines.
  APainter->save();
  APainter->setPen(palette().color(QPalette::Midlight));
  // Drawn after the base class, on the row's last pixel line, so the row's background cannot cover
  // it.
  APainter->drawLine(AOption.rect.left(), AOption.rect.bottom(), AOption.rect.right(), AOption.rect.bottom());
  APainter->restore();
}

} // namespace tavrin
