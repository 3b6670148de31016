/*
 * Keeps a table of track records behind a QTreeView and sorts, reorders and queries it for the
 * list's commands. The view reads cells through the model, where a top-level index carries 0 and a
 * child index its parent's serial, so sorting parents leaves child indexes untouched. A header
 * click or a stored set of sort levels ends in one stable sort that computes a new row order, and
 * a drag computes such an order too; Reorder applies both. Commands work on sorted top-level row
 * numbers taken from the view's selection. Column layouts come from template files, and a flag set
 * on resizing tells whether they need saving.
 */
#include "tracklists/container/QWJContainer.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "viewkit/columns/ColumnChooserForm.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTreeView>

#include <algorithm>
#include <numeric>
#include <optional>

namespace tavrin {

// --- The rows.

TQWJContainerModel::TQWJContainerModel(QObject *AParent) : QAbstractItemModel(AParent) {}

// FInfos runs parallel to FColumns and holds pointers to the catalogue rows, so cells and sorting
// need no lookup by key. Both change inside one model reset, which makes attached views drop their
// indexes and selection.
void TQWJContainerModel::SetColumns(std::vector<TTrackColumn> AColumns)
{
  beginResetModel();
  FColumns = std::move(AColumns);
  FInfos.clear();
  for (const TTrackColumn &column : FColumns)
    FInfos.push_back(&ColumnByKey(column.ID));
  endResetModel();
}

int TQWJContainerModel::IndexOfColumnId(const QString &AId) const
{
  // An empty id is refused before the search, so a sort level without a column can't match a
  // column whose id is empty.
  if (AId.isEmpty())
    return -1;
  for (size_t i = 0; i < FColumns.size(); ++i)
    if (SameColumnKey(FColumns[i].ID, AId))
      return int(i);
  return -1;
}

// Replaces all rows and drops every child list. The serial counter runs on instead of restarting,
// so a serial held by an old child index can't match one of the new rows.
void TQWJContainerModel::SetRows(std::vector<TInfoStruct> ARows)
{
  beginResetModel();
  FRows = std::move(ARows);
  FChildren.assign(FRows.size(), {});
  FSerials.clear();
  for (size_t i = 0; i < FRows.size(); ++i)
    FSerials.push_back(FNextSerial++);
  FSerialsDirty = true;
  endResetModel();
}

// FRows, FChildren and FSerials must grow together between the begin and end calls, because each
// is read with the same row number.
void TQWJContainerModel::AddRow(const TInfoStruct &ARow)
{
  beginInsertRows(QModelIndex(), int(FRows.size()), int(FRows.size()));
  FRows.push_back(ARow);
  FChildren.emplace_back();
  FSerials.push_back(FNextSerial++);
  FSerialsDirty = true;
  endInsertRows();
}

void TQWJContainerModel::Clear()
{
  SetRows({});
}

void TQWJContainerModel::RemoveRows(std::vector<int> ARows)
{
  // Sorted from high to low, so erasing one row doesn't shift those still to go: {1, 3, 3} is
  // handled as 3, then 1. Sorting also brings duplicates together, which std::unique needs.
  std::sort(ARows.rbegin(), ARows.rend());
  ARows.erase(std::unique(ARows.begin(), ARows.end()), ARows.end());
  for (const int row : ARows) {
    if (row < 0 || row >= Count())
      continue;
    // Each row gets its own begin/end pair, since the numbers needn't be adjacent and the signal
    // describes one unbroken range.
    beginRemoveRows(QModelIndex(), row, row);
    FRows.erase(FRows.begin() + row);
    FChildren.erase(FChildren.begin() + row);
    FSerials.erase(FSerials.begin() + row);
    FSerialsDirty = true;
    endRemoveRows();
  }
}

// AOrder lists old row numbers by new position: {2, 0, 1} puts old row 2 first. It must name each
// row exactly once; only its length is checked here, and the records are moved out of FRows as
// they are read.
void TQWJContainerModel::Reorder(const std::vector<int> &AOrder)
{
  if (AOrder.size() != FRows.size())
    return;
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<TInfoStruct> rows;
  std::vector<std::vector<TInfoStruct>> children;
  std::vector<quint64> serials;
  rows.reserve(FRows.size());
  children.reserve(FRows.size());
  serials.reserve(FRows.size());
  // The inverse of AOrder, needed to move persistent indexes: for {2, 0, 1} it becomes {1, 2, 0},
  // so an index on old row 0 goes to row 1.
  std::vector<int> newRowOf(FRows.size());
  for (size_t i = 0; i < AOrder.size(); ++i) {
    rows.push_back(std::move(FRows[size_t(AOrder[i])]));
    children.push_back(std::move(FChildren[size_t(AOrder[i])]));
    serials.push_back(FSerials[size_t(AOrder[i])]);
    newRowOf[size_t(AOrder[i])] = int(i);
  }
  FRows = std::move(rows);
  FChildren = std::move(children);
  FSerials = std::move(serials);
  FSerialsDirty = true;
  // Child indexes name their parent by its serial and stay as they are.
  QModelIndexList before, after;
  for (const QModelIndex &old : persistentIndexList()) {
    if (old.internalId() != 0)
      continue;
    before.push_back(old);
    after.push_back(index(newRowOf[size_t(old.row())], old.column()));
  }
  // Selection and current item are held as persistent indexes, so without this step they would
  // stay on the old row numbers and point at other records.
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TQWJContainerModel::SetChildren(int ARow, std::vector<TInfoStruct> AChildren)
{
  if (ARow < 0 || ARow >= Count())
    return;
  const QModelIndex parentIndex = index(ARow, 0);
  std::vector<TInfoStruct> &children = FChildren[size_t(ARow)];
  // Old children are removed and new ones inserted as two announced steps. Each is skipped when
  // there is nothing to do, because an empty list would give a last row of -1.
  if (!children.empty()) {
    beginRemoveRows(parentIndex, 0, int(children.size()) - 1);
    children.clear();
    endRemoveRows();
  }
  if (!AChildren.empty()) {
    beginInsertRows(parentIndex, 0, int(AChildren.size()) - 1);
    children = std::move(AChildren);
    endInsertRows();
  }
  // The row's "never has children" flag may have changed.
  Q_EMIT dataChanged(parentIndex, index(ARow, std::max(0, columnCount() - 1)));
}

// The pointer leads into the model's own vectors, so it holds only until rows or children are next
// changed. A child whose parent row has been removed gives nullptr.
const TInfoStruct *TQWJContainerModel::RecordOf(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid() || AIndex.model() != this)
    return nullptr;
  if (AIndex.internalId() == 0)
    return AIndex.row() < Count() ? &FRows[size_t(AIndex.row())] : nullptr;
  const int parentRow = RowOfSerial(AIndex.internalId());
  if (parentRow < 0 || size_t(AIndex.row()) >= FChildren[size_t(parentRow)].size())
    return nullptr;
  return &FChildren[size_t(parentRow)][size_t(AIndex.row())];
}

void TQWJContainerModel::RowsChanged(int AFirst, int ALast)
{
  // The range is cut to the rows that exist. With an empty model ALast becomes -1, and no signal
  // goes out.
  AFirst = std::max(0, AFirst);
  ALast = std::min(Count() - 1, ALast);
  if (AFirst <= ALast)
    Q_EMIT dataChanged(index(AFirst, 0), index(ALast, std::max(0, columnCount() - 1)));
}

int TQWJContainerModel::RowOfSerial(quint64 ASerial) const
{
  // The serial lookup is rebuilt on first use after a change of rows, not at each change, so
  // removing many rows in a row costs one rebuild. Every method that adds, drops or moves rows
  // must set FSerialsDirty, or children would be attached to the wrong parent.
  if (FSerialsDirty) {
    FRowOfSerial.clear();
    FRowOfSerial.reserve(qsizetype(FSerials.size()));
    for (size_t i = 0; i < FSerials.size(); ++i)
      FRowOfSerial.insert(FSerials[i], int(i));
    FSerialsDirty = false;
  }
  return FRowOfSerial.value(ASerial, -1);
}

QModelIndex TQWJContainerModel::index(int ARow, int AColumn, const QModelIndex &AParent) const
{
  if (ARow < 0 || AColumn < 0 || AColumn >= columnCount())
    return QModelIndex();
  // A top-level index carries 0, which no serial ever equals because numbering starts at 1. That
  // value alone tells the two levels apart throughout the model.
  if (!AParent.isValid())
    return ARow < Count() ? createIndex(ARow, AColumn, quintptr(0)) : QModelIndex();
  // The tree has two levels: a child, whose id isn't 0, never has children of its own.
  if (AParent.internalId() != 0 || AParent.row() >= Count())
    return QModelIndex();
  if (size_t(ARow) >= FChildren[size_t(AParent.row())].size())
    return QModelIndex();
  return createIndex(ARow, AColumn, quintptr(FSerials[size_t(AParent.row())]));
}

QModelIndex TQWJContainerModel::parent(const QModelIndex &AChild) const
{
  if (!AChild.isValid() || AChild.internalId() == 0)
    return QModelIndex();
  const int row = RowOfSerial(AChild.internalId());
  // A parent is reported in column 0, the column under which rowCount answers with children. A
  // serial that is no longer known gives an invalid index.
  return row < 0 ? QModelIndex() : createIndex(row, 0, quintptr(0));
}

// Computes an order of row numbers and hands it to Reorder, so the records, their children and
// their serials move together. Columns without a sort kind leave the rows alone.
void TQWJContainerModel::SortByColumn(int AColumn, bool AAscending)
{
  if (AColumn < 0 || size_t(AColumn) >= FInfos.size() || FRows.size() < 2)
    return;
  const TColumnInfo &info = *FInfos[size_t(AColumn)];
  if (info.Sort == TColumnSortKind::None)
    return;
  // Keys are taken once, then a stable sort keeps equal rows in their order.
  std::vector<int> order(FRows.size());
  std::iota(order.begin(), order.end(), 0);
  if (info.Sort == TColumnSortKind::Text) {
    QCollator collator;
    // With UseXPSorting digits compare as numbers and case is ignored, so "track 2" comes before
    // "Track 10"; without it digits compare character by character and "10" comes before "2".
    const bool logical = DbSession().UseXPSorting();
    collator.setNumericMode(logical);
    collator.setCaseSensitivity(logical ? Qt::CaseInsensitive : Qt::CaseSensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(FRows.size());
    for (const TInfoStruct &row : FRows)
      keys.push_back(collator.sortKey(info.Text == kNoText ? QString() : row.Text(info.Text)));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      // Descending turns the comparison round instead of reversing the result, so equal rows keep
      // their order in both directions. Sorting by several levels depends on that.
      const int c = keys[size_t(a)].compare(keys[size_t(b)]);
      return AAscending ? c < 0 : c > 0;
    });
  } else {
    // Numeric columns compare by value, not by displayed text, so 9 comes before 10.
    std::vector<double> keys;
    keys.reserve(FRows.size());
    for (const TInfoStruct &row : FRows)
      keys.push_back(TCellText::SortNumber(info.Number, row, row.Channels));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return AAscending ? keys[size_t(a)] < keys[size_t(b)] : keys[size_t(b)] < keys[size_t(a)];
    });
  }
  Reorder(order);
}

int TQWJContainerModel::rowCount(const QModelIndex &AParent) const
{
  if (!AParent.isValid())
    return int(FRows.size());
  // Only column 0 of a top-level row reports children, as Qt's tree models expect.
  if (AParent.column() > 0 || AParent.internalId() != 0 || AParent.row() >= Count())
    return 0;
  return int(FChildren[size_t(AParent.row())].size());
}

int TQWJContainerModel::columnCount(const QModelIndex &) const
{
  return int(FColumns.size());
}

QVariant TQWJContainerModel::data(const QModelIndex &AIndex, int ARole) const
{
  const TInfoStruct *record = RecordOf(AIndex);
  if (!record || size_t(AIndex.column()) >= FInfos.size())
    return QVariant();
  const TColumnInfo &info = *FInfos[size_t(AIndex.column())];
  if (ARole == Qt::TextAlignmentRole)
    return info.RightAligned() ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
  // Colours, icons and other roles go to the owner's callback; with none set the view falls back
  // on its defaults.
  if (ARole != Qt::DisplayRole)
    return FRoleData ? FRoleData(*record, AIndex.column(), ARole) : QVariant();
  const TInfoStruct &row = *record;
  TCellRowFlags flags;
  flags.DBEView = false;
  flags.InternetStream = TCellText::IsInternetStream(row);
  return TCellText::GetCellText(info, row, flags, FOptions);
}

QVariant TQWJContainerModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (AOrientation != Qt::Horizontal || ASection < 0 || size_t(ASection) >= FColumns.size())
    return QVariant();
  if (ARole == Qt::DisplayRole)
    return FColumns[size_t(ASection)].Caption;
  if (ARole == ColumnIdRole)
    return FColumns[size_t(ASection)].ID;
  return QVariant();
}

Qt::ItemFlags TQWJContainerModel::flags(const QModelIndex &AIndex) const
{
  // The invalid index stands for the list itself and accepts drops, while rows don't, so a drop is
  // never taken as landing inside a record.
  if (!AIndex.isValid())
    return Qt::ItemIsDropEnabled;
  const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  const bool parentRow = AIndex.internalId() == 0 && AIndex.row() < Count() && !FChildren[size_t(AIndex.row())].empty();
  // Rows without children say so outright, which spares the view from asking and from offering to
  // expand them. The answer changes with SetChildren, which therefore signals the row.
  return parentRow ? flags : flags | Qt::ItemNeverHasChildren;
}

int TIconExtension::GetImageIndexByExtension(const QString &AExtension) const
{
  // The first entry added for an extension wins; a later one with the same extension is never
  // reached.
  for (const TItem &item : FItems)
    if (item.Extension == AExtension)
      return item.Index;
  return -1;
}

// --- The container.

TQWJContainer::TQWJContainer(QTreeView *ATree, TXMLColumnTemplateType AColumnType, QObject *AParent)
    : QObject(AParent), FTree(ATree), FModel(std::make_unique<TQWJContainerModel>()), FColumnType(AColumnType)
{
  FModel->SetTextOptions(TCellTextOptions::FromSession());
  if (FTree) {
    FTree->setModel(FModel.get());
    // Lets the view measure one row for all, which matters for long lists; every row must then
    // have the same height.
    FTree->setUniformRowHeights(true);
    FTree->setRootIsDecorated(false);
    FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTree->header()->setSectionsClickable(true);
    FTree->header()->setSortIndicatorShown(true);
    connect(FTree->header(), &QHeaderView::sectionClicked, this, [this](int ASection) { HeaderClick(ASection); });
    // Fires for widths set by code as well as by the user, so ShowColumnFile has to clear the flag
    // after it has applied a template.
    connect(FTree->header(), &QHeaderView::sectionResized, this, [this] { FColumnsModified = true; });
  }
  ReadGridColors();
  ReadSortColumns();
}

TQWJContainer::~TQWJContainer()
{
  // The model dies with the container but the tree belongs to the caller, so it is detached first.
  // FTree is a plain pointer: the tree must still exist here.
  if (FTree && FTree->model() == FModel.get())
    FTree->setModel(nullptr);
}

void TQWJContainer::ReadGridColors()
{
  FColors = ReadListColors();
}

// Replaces the levels in memory with the stored ones, including any change made by header clicks.
// The file browser view has its own set of three; level 0 is the most significant.
void TQWJContainer::ReadSortColumns()
{
  TRegTavrin &reg = *Glo()->Reg();
  if (DbSession().MusicExplorerView() == mevFileBrowser) {
    FSortLevels = {TInternalSortItem{reg.SortAFEField1(), reg.AscendingSortAFE1()},
                   TInternalSortItem{reg.SortAFEField2(), reg.AscendingSortAFE2()},
                   TInternalSortItem{reg.SortAFEField3(), reg.AscendingSortAFE3()}};
  } else {
    FSortLevels = {TInternalSortItem{reg.SortField1(), reg.AscendingSort1()},
                   TInternalSortItem{reg.SortField2(), reg.AscendingSort2()},
                   TInternalSortItem{reg.SortField3(), reg.AscendingSort3()}};
  }
}

int TQWJContainer::SortColumn() const
{
  // The stored number can outlive a change of columns, so one beyond the present columns counts as
  // no sort column.
  return FSortColumn >= 0 && FSortColumn < FModel->columnCount() ? FSortColumn : -1;
}

bool TQWJContainer::SortAscending() const
{
  return FSortAscending;
}

void TQWJContainer::SetSortColumn(int AColumn, bool AAscending)
{
  // The header flips its glyph by itself on a click before the container hears of it: the container keeps its
  // own sort column and direction and shows them.
  FSortColumn = AColumn;
  FSortAscending = AAscending;
  // A column of -1 leaves the header without a sort arrow. This call doesn't emit sectionClicked,
  // so it doesn't lead back into HeaderClick.
  if (FTree)
    FTree->header()->setSortIndicator(AColumn, AAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Serves both real clicks and sorting by code. A click works out its direction and updates the
// levels; with FInternalSort set the direction comes from FInternalSortAscending and the levels
// stay as they are, since ApplySorting is working through them.
void TQWJContainer::HeaderClick(int AColumn)
{
  if (AColumn < 0)
    return;
  const int current = SortColumn();
  if (FInternalSort) {
    FOldSortColumn = current;
    SetSortColumn(AColumn, FInternalSortAscending);
    FModel->SortByColumn(AColumn, FInternalSortAscending);
  } else {
    if (AColumn == current)
      FSortLevels[0].Ascending = !SortAscending();
    else
      FSortLevels = RotateSortLevels(FSortLevels, FModel->Columns()[size_t(AColumn)].ID);
    FOldSortColumn = current;
    // A new column starts ascending, and a second click on it turns to descending unless
    // FNoSortToggle holds the direction.
    bool ascending = true;
    if (AColumn == current)
      ascending = FNoSortToggle ? SortAscending() : !SortAscending();
    SetSortColumn(AColumn, ascending);
    FModel->SortByColumn(AColumn, ascending);
  }
  // Both run after every single sort, so applying three levels calls the hook and the moved-items
  // handler three times.
  AfterSort();
  MovedItems();
}

// An unknown column id is ignored. The direction reaches HeaderClick through
// FInternalSortAscending, which is read only while FInternalSort is set. Standard exceptions end
// in the journal, so ApplySorting goes on with its next level and still resets its flag.
void TQWJContainer::SortByColumnEx(const QString &AColumn, bool AAscending, bool AReverseSortOrder)
{
  const int column = FModel->IndexOfColumnId(AColumn);
  if (column < 0)
    return;
  bool ascending = AAscending;
  if (column == SortColumn() && AReverseSortOrder)
    ascending = !ascending;
  FInternalSortAscending = ascending;
  try {
    HeaderClick(column);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("SortByColumnEx: ") + QString::fromUtf8(e.what()), elError);
  }
}

void TQWJContainer::ApplySorting(bool AUseCurrent)
{
  if (!AUseCurrent)
    ReadSortColumns();
  // A copy, because HeaderClick is virtual and the handlers it runs could change FSortLevels
  // during the loop.
  const TSortLevels levels = FSortLevels;
  FInternalSort = true;
  // Runs from the least significant level to the most: for artist, album, track it sorts by track,
  // then album, then artist. The stable sort keeps the earlier orders among equals, and the header
  // ends up showing the first level's column.
  for (int level = 2; level >= 0; --level) {
    const TInternalSortItem &item = levels[size_t(level)];
    if (item.ColumnName.isEmpty())
      continue;
    SortByColumnEx(item.ColumnName, item.Ascending, false);
  }
  FInternalSort = false;
}

void TQWJContainer::ResortTree()
{
  ReadSortColumns();
  FNoSortToggle = true;
  ApplySorting(false);
  FNoSortToggle = false;
}

// Takes the arrow off the header without moving a row. The next click on the same column then
// counts as a click on a new one and sorts ascending.
void TQWJContainer::ClearSortColumn()
{
  FStoredSortingColumn = SortColumn();
  FStoredSortAscending = SortAscending();
  SetSortColumn(-1, true);
}

void TQWJContainer::ApplyDefaultSorting()
{
  ClearSortColumn();
  ApplySorting(false);
}

void TQWJContainer::ApplyIPodSorting()
{
  // Track first and album last, so the album becomes the main order, with disc and track deciding
  // inside it.
  for (const char *id : {"cn_track", "cn_cd", "cn_album"})
    SortByColumnEx(QLatin1String(id), true, false);
}

void TQWJContainer::MouseDown(int ARow)
{
  if (ARow >= 0)
    FDrag.StartIndex = ARow;
}

void TQWJContainer::StartDrag()
{
  FDragging = true;
  if (FTree)
    DbSession().SetLastDropTarget(FTree->objectName());
  const std::vector<int> selected = SelectedRows();
  // SelectedRows is sorted, so front and back are the topmost and lowest selected rows.
  if (!selected.empty() && !FIsDirectUpdating)
    FDrag.Start(selected.front(), selected.back());
}

void TQWJContainer::EndDrag()
{
  FDragging = false;
}

// The result says whether the drag is accepted over this row, AMove whether dropping there would
// move rows; a drag can be accepted with AMove false.
bool TQWJContainer::DragOver(int ARowUnder, bool ANowhereMode, bool &AMove) const
{
  AMove = false;
  if (DbSession().ActivePlaylistDragging() || ANowhereMode || ARowUnder < 0 || ARowUnder >= FModel->Count())
    return false;
  AMove = FDrag.CanMoveTo(ARowUnder, FModel->Count());
  return true;
}

// Goes through MoveSelection, which does nothing once the drag is over, so this has to run before
// EndDrag. A negative target means there is nothing to move.
void TQWJContainer::DragDrop(int ARowUnder)
{
  const int target = FDrag.TargetOf(ARowUnder);
  if (target >= 0)
    MoveSelection(target);
}

void TQWJContainer::MoveSelection(int AToIndex)
{
  if (FDragging)
    MoveSelectedRows(AToIndex);
}

void TQWJContainer::MoveSelectedRows(int AToIndex)
{
  if (FIsDirectUpdating)
    return;
  const std::vector<int> selected = SelectedRows();
  if (selected.empty())
    return;
  // The move is worked out on the row numbers 0, 1, 2 and so on, not on the records. The result is
  // an order of old numbers, just what Reorder takes.
  std::vector<int32_t> order(size_t(FModel->Count()));
  std::iota(order.begin(), order.end(), 0);
  const std::vector<int32_t> moved = MoveRows(order, selected, AToIndex);
  // A move that changes nothing ends here, so neither the views nor the moved-items handler hear
  // of it.
  if (moved == order)
    return;
  FModel->Reorder(std::vector<int>(moved.begin(), moved.end()));
  MovedItems();
}

void TQWJContainer::MoveSelectionUp()
{
  const std::vector<int> selected = SelectedRows();
  // The target is the new place of the first selected row: with rows 2 and 3 selected it is 1
  // here, and 3 in MoveSelectionDown.
  if (!selected.empty())
    MoveSelectedRows(selected.front() - 1);
}

void TQWJContainer::MoveSelectionDown()
{
  const std::vector<int> selected = SelectedRows();
  if (!selected.empty())
    MoveSelectedRows(selected.front() + 1);
}

void TQWJContainer::MovedItems()
{
  if (FOnMovedItems)
    FOnMovedItems();
}

void TQWJContainer::ShowTemplateColumns(const QString &AFilename, TTranslationColumnType ATranslation,
                                       QString &ADescription, const std::vector<TListColumn> &AFallback)
{
  std::vector<TListColumn> columns;
  if (!AFilename.isEmpty()) {
    try {
      TColumnTemplateUpgradeManager::UpgradeTemplate(AFilename, FColumnType);
      columns = TColumnManagerHelper::LoadColumnTemplate(AFilename, ADescription, true, ATranslation);
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("Column template %1: %2").arg(AFilename, e.Message()), elError);
      columns.clear();
    }
  }
  // The fallback serves three cases: no file name, a template that failed to load and one without
  // columns.
  if (columns.empty())
    columns = AFallback;
  std::vector<TTrackColumn> shown;
  for (const TListColumn &c : columns)
    shown.push_back(TTrackColumn{c.Key, c.Caption, c.Width, c.Visible});
  // The model must have its columns before the widths and visibility are applied, because the
  // header's sections come from the model.
  FModel->SetColumns(std::move(shown));
  if (FTree)
    TColumnManagerHelper::ApplyToHeader(*FTree->header(), columns);
}

void TQWJContainer::ShowColumnFile(const QString &AFilename, TTranslationColumnType ATranslation,
                                   const std::vector<TListColumn> &AFallback)
{
  QString description;
  ShowTemplateColumns(AFilename, ATranslation, description, AFallback);
  // The name is kept even when the fallback columns were shown, so a later SaveColumns writes to
  // this file.
  FColumnFile = AFilename;
  FColumnDescription = description;
  // Must come last: applying the template resizes sections, which sets the flag.
  FColumnsModified = false;
}

void TQWJContainer::SaveColumns(const QString &AFilename, const QString &ADescription)
{
  const QString file = AFilename.isEmpty() ? FColumnFile : AFilename;
  const QString description = ADescription.isEmpty() ? FColumnDescription : ADescription;
  if (file.isEmpty() || !FTree)
    return;
  QStringList keys;
  for (const TTrackColumn &c : FModel->Columns())
    keys << c.ID;
  try {
    TColumnManagerHelper::SaveColumnTemplate(TColumnManagerHelper::ColumnsOfHeader(*FTree->header(), keys), file,
                                             description, FColumnType);
    // Reached only when saving succeeded; after a failure the flag stays set, and the columns
    // still count as unsaved.
    FColumnsModified = false;
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Column template %1: %2").arg(file, e.Message()), elError);
  }
}

// Hidden columns are left alone. Widths changed here count as modified columns, just like a resize
// by the user.
void TQWJContainer::AutoFitColumns()
{
  if (!FTree)
    return;
  for (int c = 0; c < FModel->columnCount(); ++c)
    if (!FTree->header()->isSectionHidden(c))
      FTree->resizeColumnToContents(c);
}

QString TQWJContainer::FullName(const TInfoStruct &ARow)
{
  return paths::Join(ARow.Path(), ARow.FileName());
}

QStringList TQWJContainer::BuildDragList()
{
  FDragList.clear();
  for (const int row : SelectedRows()) {
    const TInfoStruct &info = FModel->Row(row);
    // Custom media are passed over before the disk is asked about a file.
    if (info.ItemType == ditCustomMedia)
      continue;
    const QString file = FullName(info);
    if (QFileInfo::exists(file))
      FDragList << file;
  }
  return FDragList;
}

std::vector<int> TQWJContainer::SelectedRows() const
{
  std::vector<int> rows;
  if (!FTree || !FTree->selectionModel())
    return rows;
  // Top-level rows only: the commands act on files, not on their subtracks.
  for (const QModelIndex &index : FTree->selectionModel()->selectedRows())
    if (!index.parent().isValid())
      rows.push_back(index.row());
  // The selection model gives no promise of row order, while callers take front() as the topmost
  // row and list files from top to bottom.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TQWJContainer::SelectAll()
{
  if (FTree)
    FTree->selectAll();
}

void TQWJContainer::SelectNone()
{
  if (FTree && FTree->selectionModel())
    FTree->selectionModel()->clearSelection();
}

TSelectionStruct TQWJContainer::GetSelectionInfo() const
{
  TSelectionStruct info;
  const std::vector<int> rows = SelectedRows();
  info.NumFiles = int32_t(rows.size());
  // The sums are 64 bits wide, so large selections don't overflow before the division.
  int64_t length = 0, bitrate = 0, rating = 0;
  for (const int row : rows) {
    const TInfoStruct &r = FModel->Row(row);
    info.TotalSize += r.Size;
    length += r.iLength;
    bitrate += r.Bitrate;
    rating += r.Rating;
  }
  info.TotalLength = TCellText::FormatTime(length, true);
  // With nothing selected the averages can't be divided out, so the length reads "N/A" and the
  // other averages keep their initial values.
  if (rows.empty()) {
    info.AvgLength = QStringLiteral("N/A");
    return info;
  }
  // Bitrate and size drop the fraction: 128 and 193 average to 160. The rating keeps it: 3 and 4
  // give 3.5. For the length, 10 and 11 give 10.5, shown as 10 seconds, while 11 and 12 give 11.5,
  // shown as 12.
  const auto n = int64_t(rows.size());
  info.AvgBitrate = int32_t(bitrate / n);
  info.AvgSize = info.TotalSize / n;
  info.AvgRating = double(rating) / double(n);
  // The mean length to the nearest second, ties to even.
  info.AvgLength = TCellText::FormatTime(int64_t(std::nearbyint(double(length) / double(n))), true);
  return info;
}

// Builds a condition such as "detail_ID=5 OR detail_ID=9". With no row selected, or none whose
// file exists under AExistCheck, the result is empty, and the caller must not use it as a
// condition.
QString TQWJContainer::GetSelectedIDString(bool AExistCheck) const
{
  QString result;
  for (const int row : SelectedRows()) {
    const TInfoStruct &r = FModel->Row(row);
    if (AExistCheck && !QFileInfo::exists(FullName(r)))
      continue;
    result += QStringLiteral("detail_ID=%1 OR ").arg(r.ID);
  }
  if (result.endsWith(QLatin1String(" OR ")))
    result.chop(4);
  return result;
}

QString TQWJContainer::GetSelectedIDStringEx() const
{
  QStringList ids;
  for (const int row : SelectedRows())
    ids << QString::number(FModel->Row(row).ID);
  return ids.join(QLatin1Char(','));
}

bool TQWJContainer::GetSelectedList(QStringList &AList, bool AExistCheck, bool ANoMPCFiles) const
{
  AList.clear();
  bool missing = false;
  for (const int row : SelectedRows()) {
    const TInfoStruct &r = FModel->Row(row);
    // Left out before the existence check, so a missing file of this format doesn't make the
    // answer true.
    if (ANoMPCFiles && r.FileFormat == aftMPEGPlus)
      continue;
    const QString file = FullName(r);
    if (AExistCheck && !QFileInfo::exists(file)) {
      missing = true;
      continue;
    }
    AList << file;
  }
  return AExistCheck && missing;
}

void TQWJContainer::UpdateFilename(const QString &AOldName, const QString &ANewName)
{
  for (int row = 0; row < FModel->Count(); ++row) {
    TInfoStruct &r = FModel->Row(row);
    if (FullName(r) != AOldName)
      continue;
    r.SetPath(paths::FolderOf(ANewName));
    r.SetFileName(paths::NameOf(ANewName));
    // The record was edited in place, which the model can't notice, so the views are told here.
    // Only the first row with the old name is renamed.
    Q_EMIT FModel->dataChanged(FModel->index(row, 0), FModel->index(row, FModel->columnCount() - 1));
    return;
  }
}

void TQWJContainer::ChangeFilename(const QString &AOldName, const QString &ANewName)
{
  const std::vector<int> selected = SelectedRows();
  // A selection takes precedence: its topmost row gets the new name whatever it was called before,
  // and AOldName matters only when nothing is selected.
  if (!selected.empty()) {
    TInfoStruct &r = FModel->Row(selected.front());
    r.SetPath(paths::FolderOf(ANewName));
    r.SetFileName(paths::NameOf(ANewName));
    return;
  }
  UpdateFilename(AOldName, ANewName);
}

void TQWJContainer::UpdateRatingForActiveFile(const QString &AActiveFile, int ARating)
{
  for (int row = 0; row < FModel->Count(); ++row) {
    TInfoStruct &r = FModel->Row(row);
    if (FullName(r) != AActiveFile)
      continue;
    // The rating is stored in one byte, so it is clamped first: 300 becomes 255 and -1 becomes 0,
    // where a bare cast would turn 256 into 0.
    r.Rating = uint8_t(std::clamp(ARating, 0, 255));
    Q_EMIT FModel->dataChanged(FModel->index(row, 0), FModel->index(row, FModel->columnCount() - 1));
    return;
  }
}

bool TQWJContainer::ItemExistInList(const QString &AFilename) const
{
  for (int row = 0; row < FModel->Count(); ++row)
    if (FullName(FModel->Row(row)) == AFilename)
      return true;
  return false;
}

void TQWJContainer::SetInPlaylistMode(bool AValue)
{
  FInPlaylistMode = AValue;
  // The mode is also written to the shared session, so the container set last decides what the
  // session reports.
  DbSession().SetInPlaylistMode(AValue);
}

void ChangeContainerColumns(QWidget *AOwner, TQWJContainer &AContainer, std::function<void(const QString &)> AChosen)
{
  // Resized columns are written first because the chooser is opened on the template file, not on
  // the live header.
  if (AContainer.ColumnsModified())
    AContainer.SaveColumns(QString(), QString());
  TSelectColumnsDialogBaseForm *dialog =
      TSelectColumnsDialogBaseForm::CreateWithFilename(AOwner, AContainer.ColumnType(), AContainer.ColumnFile());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The dialog doesn't block, so the container may be gone when it closes; the guarded pointer
  // then reads null and the result is dropped.
  const QPointer<TQWJContainer> container(&AContainer);
  QObject::connect(dialog, &QDialog::finished, dialog, [container, dialog, AChosen = std::move(AChosen)](int AResult) {
    if (AResult != QDialog::Accepted || !container)
      return;
    // Saved before AChosen is called, so a handler that loads the file finds the new columns in
    // it.
    dialog->SaveColumnTemplate(dialog->Description());
    if (AChosen)
      AChosen(dialog->ColumnsFilename());
  });
  // Returns at once; the work goes on in the finished handler, and the dialog deletes itself when
  // closed.
  dialog->open();
}

} // namespace tavrin
