/*
 * Keeps pairs of description and content in a two-column table model and puts them into a lockable
 * list field. Changes go through the model, which announces them to the view, while the field adds
 * the rules on duplicates, the padlock and the selection. Loading means AddItem for the entries
 * and then SetDefault, which records the joined contents and the count that State compares with.
 * The edit dialog answers through callbacks that end in AppendEdited or ReplaceSelected.
 */
#include "tageditor/controls/QWJTXXXList.h"

#include "tageditor/TXXXEditForm.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "ui/controls/QWJGraphicCheckbox.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>

#include <QColor>

#include <algorithm>
#include <numeric>

namespace tavrin {

int TTXXXListModel::rowCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : int(FItems.size()); }

int TTXXXListModel::columnCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : 2; }

QVariant TTXXXListModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid() || AIndex.row() >= FItems.size())
    return QVariant();
  if (ARole == Qt::BackgroundRole && AIndex.column() == FSortColumn)
    return QColor(0xEF, 0xEF, 0xEF);
  if (ARole != Qt::DisplayRole && ARole != Qt::ToolTipRole)
    return QVariant();
  return DisplayText(FItems[AIndex.row()], AIndex.column());
}

QString TTXXXListModel::DisplayText(const TTXXXTagItem &AItem, int AColumn) const
{
  return AColumn == 0 ? AItem.Description : AItem.Content;
}

QVariant TTXXXListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 || ASection > 1)
    return QVariant();
  return HeaderText(ASection);
}

QString TTXXXListModel::HeaderText(int ASection) const
{
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  // An empty translation falls back to the English word, so the header is not left blank.
  const QString text = ASection == 0 ? tr.MiscString(317) : tr.TagEditorString(41);
  if (!text.isEmpty())
    return text;
  return ASection == 0 ? QStringLiteral("Description") : QStringLiteral("Content");
}

void TTXXXListModel::sort(int AColumn, Qt::SortOrder AOrder)
{
  if (AColumn < 0 || AColumn > 1)
    return;
  // This signal has to come before the persistent indexes are read: views and selection models may
  // store their positions as such indexes in reply to it, and those must be moved too.
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  QList<int> order(FItems.size());
  std::iota(order.begin(), order.end(), 0);
  const auto key = [&](int ARow) -> const QString & {
    return AColumn == 0 ? FItems[ARow].Description : FItems[ARow].Content;
  };
  // Descending order turns the comparison round instead of reversing the result, so equal texts
  // keep their order in both directions.
  std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
    const int c = QString::localeAwareCompare(key(A), key(B));
    return AOrder == Qt::AscendingOrder ? c < 0 : c > 0;
  });
  QList<TTXXXTagItem> sorted;
  // The inverse of order, from old row to new row. Descriptions C, A, B sorted ascending give
  // order 1, 2, 0 and newRowOf 2, 0, 1, so an index on C moves from row 0 to row 2.
  QList<int> newRowOf(FItems.size());
  for (int i = 0; i < order.size(); ++i) {
    sorted << FItems[order[i]];
    newRowOf[order[i]] = i;
  }
  FItems = sorted;
  QModelIndexList after;
  for (const QModelIndex &old : before)
    after << index(newRowOf[old.row()], old.column());
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TTXXXListModel::SetItems(const QList<TTXXXTagItem> &AItems)
{
  beginResetModel();
  FItems = AItems;
  endResetModel();
}

void TTXXXListModel::SetSortColumn(int AColumn)
{
  FSortColumn = AColumn;
  // An empty list has no last row, and the range would end in an invalid index.
  if (!FItems.isEmpty())
    Q_EMIT dataChanged(index(0, 0), index(int(FItems.size()) - 1, 1), {Qt::BackgroundRole});
}

void TTXXXListModel::Append(const TTXXXTagItem &AItem)
{
  beginInsertRows(QModelIndex(), int(FItems.size()), int(FItems.size()));
  FItems << AItem;
  endInsertRows();
}

void TTXXXListModel::Replace(int ARow, const TTXXXTagItem &AItem)
{
  FItems[ARow] = AItem;
  Q_EMIT dataChanged(index(ARow, 0), index(ARow, 1));
}

void TTXXXListModel::RemoveRows(QList<int> ARows)
{
  // Highest row first, so the rows still to be removed keep their numbers: for 1 and 3, removing 1
  // first would move the entry at 3 to row 2. The numbers must be distinct, as a repeated one
  // would hit the entry that moved up.
  std::sort(ARows.begin(), ARows.end(), std::greater<int>());
  for (int row : ARows) {
    beginRemoveRows(QModelIndex(), row, row);
    FItems.removeAt(row);
    endRemoveRows();
  }
}

void TTXXXListModel::Clear()
{
  beginResetModel();
  FItems.clear();
  endResetModel();
}

TQWJTXXXList::TQWJTXXXList(QWidget *AOwner)
  : TQWJListField(AOwner, new TTXXXListModel, 28, QStringLiteral("User-defined texts"))
{
  // The cast relies on the constructor call above having given the list this very model type.
  FModel = static_cast<TTXXXListModel *>(FList->model());
  // A view does not own the model set on it, so the field becomes its parent and deletes it.
  FModel->setParent(this);
  FList->setColumnWidth(0, 120);
  resize(160, 150);
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateColor(); });
  UpdateColor();
}

void TQWJTXXXList::AddItem(const QString &ADescription, const QString &AContent)
{
  // Both texts must match exactly, letter case included; one description may therefore appear
  // several times with different contents.
  for (const TTXXXTagItem &item : FModel->Items())
    if (item.Description == ADescription && item.Content == AContent)
      return;
  FModel->Append({ADescription, AContent});
  // The count follows each loaded entry, but the original contents are only taken in SetDefault,
  // so State answers true until that is called.
  FOrgCount = FModel->rowCount();
  UpdateColor();
}

void TQWJTXXXList::SetDefault()
{
  FOrgContent = Content();
  FOrgCount = FModel->rowCount();
}

QString TQWJTXXXList::Content() const
{
  QString content;
  for (const TTXXXTagItem &item : FModel->Items())
    content += item.Content + QStringLiteral("\r\n");
  return content;
}

// The count tells apart lists whose joined contents are equal: one entry holding a, a line break
// and b gives the same string as two entries a and b.
bool TQWJTXXXList::State() const { return Content() != FOrgContent || FModel->rowCount() != FOrgCount; }

void TQWJTXXXList::SetcEnabled(bool AValue)
{
  FcEnabled = AValue;
  FCheckBox->setEnabled(AValue);
  UpdateColor();
}

void TQWJTXXXList::Clear()
{
  if (Locked())
    return;
  // The originals stay, so emptying a list that was loaded with entries counts as a change.
  FModel->Clear();
}

void TQWJTXXXList::DeleteSelected()
{
  if (!FList->currentIndex().isValid())
    return;
  FModel->RemoveRows(SelectedRows());
  UpdateColor();
}

void TQWJTXXXList::AddNewTXXX()
{
  TTXXXEditForm::EditTXXX(window(), QString(), QString(), [this](const QString &ADescription, const QString &AContent) {
    AppendEdited({ADescription, AContent});
  });
  UpdateColor();
}

void TQWJTXXXList::EditSelectedTXXX()
{
  const TTXXXTagItem *item = GetSelectedData();
  if (!item)
    return;
  TTXXXEditForm::EditTXXX(window(), item->Description, item->Content,
                          [this](const QString &ADescription, const QString &AContent) {
                            ReplaceSelected({ADescription, AContent});
                          });
  UpdateColor();
}

void TQWJTXXXList::AppendEdited(const TTXXXTagItem &AItem)
{
  FModel->Append(AItem);
  FState = true;
  UpdateColor();
}

void TQWJTXXXList::ReplaceSelected(const TTXXXTagItem &AItem)
{
  // The selection is read again when the dialog answers, not remembered from its opening; if
  // nothing is selected by then, the edit is dropped.
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty())
    return;
  FModel->Replace(rows.first(), AItem);
  FState = true;
  UpdateColor();
}

const TTXXXTagItem *TQWJTXXXList::First()
{
  // The position is kept in the field itself, so only one iteration can run at a time.
  StartIteration(FModel->rowCount());
  return CurrentData();
}

const TTXXXTagItem *TQWJTXXXList::Next()
{
  AdvanceIteration(FModel->rowCount());
  return CurrentData();
}

const TTXXXTagItem *TQWJTXXXList::CurrentData() const
{
  // Points into the model's own list: the pointer holds only until entries are added, removed or
  // sorted. Null past the last row ends the iteration.
  return AtRow(FModel->rowCount()) ? &FModel->Items()[FIndexNode] : nullptr;
}

const TTXXXTagItem *TQWJTXXXList::GetSelectedData() const
{
  const QList<int> rows = SelectedRows();
  return rows.isEmpty() ? nullptr : &FModel->Items()[rows.first()];
}

void TQWJTXXXList::ListAdd() { Q_EMIT AddRequested(this); }

void TQWJTXXXList::ListEdit() { Q_EMIT EditRequested(this); }

void TQWJTXXXList::ListDelete() { DeleteSelected(); }

} // namespace tavrin
