/*
 * Keeps a tree of track rows as a flat array of nodes and serves it to Qt views. A node is its
 * position in FNodes, and a model index carries that number, so an index leads to its node without
 * a search. Each node also stores its row among its siblings, which AddNode and ReorderChildren
 * keep equal to its place in the child list. Changes of rows, order and columns are told to the
 * views at once or, between BeginUpdate and EndUpdate, through a single reset.
 */
#include "database/cache/TrackNodeModel.h"

#include <QSize>

namespace tavrin {

TTrackNodeModel::TTrackNodeModel(QObject *AParent) : QAbstractItemModel(AParent) {}

// Calls nest: the outermost one opens the reset and the matching EndUpdate closes it. Each call
// needs its EndUpdate, or the views stay in the reset.
void TTrackNodeModel::BeginUpdate()
{
  if (FUpdateDepth++ == 0)
    beginResetModel();
}

void TTrackNodeModel::EndUpdate()
{
  // An EndUpdate with no BeginUpdate is ignored, so the depth cannot go below zero.
  if (FUpdateDepth > 0 && --FUpdateDepth == 0)
    endResetModel();
}

// Node numbers start again from 0 after this, so a TNode kept from before must not be used. The
// columns and the cell source stay.
void TTrackNodeModel::Clear()
{
  if (FUpdateDepth == 0)
    beginResetModel();
  FNodes.clear();
  FExtras.clear();
  FRoots.clear();
  if (FUpdateDepth == 0)
    endResetModel();
}

void TTrackNodeModel::ReserveRoots(size_t ACount)
{
  FNodes.reserve(FNodes.size() + ACount);
  FRoots.reserve(FRoots.size() + ACount);
}

TTrackNodeModel::TNode TTrackNodeModel::AddNode(TNode AParent, TTrackNodeKind AKind, int32_t AID,
                                                const QString &ACaption)
{
  const int row = int(ChildrenOf(AParent).size());
  // Qt must hear of the new row before the child list grows, and the parent's index is made from
  // the tree as it still is.
  if (FUpdateDepth == 0)
    beginInsertRows(IndexOf(AParent), row, row);
  const TNode node = TNode(FNodes.size());
  FNodes.push_back(TNodeSlot{AID, AParent, row, 0, AKind, false});
  // A node without a caption takes no entry in FExtras here, which keeps plain rows small.
  if (!ACaption.isEmpty())
    ExtraOf(node).Caption = ACaption;
  ChildrenOf(AParent).push_back(node);
  if (FUpdateDepth == 0)
    endInsertRows();
  return node;
}

// Takes the children, and with them all that is below, out of the tree. Their slots stay in FNodes
// until Clear, so the other nodes keep their numbers.
void TTrackNodeModel::DeleteChildren(TNode ANode)
{
  std::vector<TNode> &children = ChildrenOf(ANode);
  if (children.empty())
    return;
  if (FUpdateDepth == 0)
    beginRemoveRows(IndexOf(ANode), 0, int(children.size()) - 1);
  children.clear();
  if (FUpdateDepth == 0)
    endRemoveRows();
}

void TTrackNodeModel::SetExpanded(TNode ANode, bool AExpanded)
{
  FNodes[size_t(ANode)].Expanded = AExpanded;
}

// Extra counts from 1, as 0 means that the node has no entry yet: the first entry made gives Extra
// 1 and lies at FExtras[0].
TTrackNodeModel::TNodeExtra &TTrackNodeModel::ExtraOf(TNode ANode)
{
  TNodeSlot &slot = FNodes[size_t(ANode)];
  if (!slot.Extra) {
    FExtras.emplace_back();
    slot.Extra = uint32_t(FExtras.size());
  }
  return FExtras[slot.Extra - 1];
}

int TTrackNodeModel::ChildCount(TNode AParent) const
{
  return int(ChildrenOf(AParent).size());
}

TTrackNodeModel::TNode TTrackNodeModel::Child(TNode AParent, int ARow) const
{
  const auto &children = ChildrenOf(AParent);
  return ARow >= 0 && size_t(ARow) < children.size() ? children[size_t(ARow)] : kNoNode;
}

TTrackNodeModel::TNode TTrackNodeModel::NodeOf(const QModelIndex &AIndex) const
{
  return AIndex.isValid() ? TNode(AIndex.internalId()) : kNoNode;
}

// The index is for column 0, the one that has children. kNoNode gives the invalid index, which in
// Qt stands for the root.
QModelIndex TTrackNodeModel::IndexOf(TNode ANode) const
{
  if (ANode == kNoNode)
    return QModelIndex();
  return createIndex(FNodes[size_t(ANode)].Row, 0, quintptr(ANode));
}

std::vector<TTrackNodeModel::TNode> TTrackNodeModel::NodesOfKind(TTrackNodeKind AKind) const
{
  std::vector<TNode> result;
  // Pushed in reverse so that the first comes off first: with roots 0 and 1, and 2 and 3 below 0,
  // the order is 0, 2, 3, 1, as the rows stand in an open tree.
  std::vector<TNode> stack(FRoots.rbegin(), FRoots.rend());
  while (!stack.empty()) {
    const TNode node = stack.back();
    stack.pop_back();
    if (FNodes[size_t(node)].Kind == AKind)
      result.push_back(node);
    const std::vector<TNode> &children = ChildrenOf(node);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return result;
}

QModelIndex TTrackNodeModel::index(int row, int column, const QModelIndex &parent) const
{
  const TNode node = Child(NodeOf(parent), row);
  if (node == kNoNode || column < 0 || column >= columnCount(parent))
    return QModelIndex();
  return createIndex(row, column, quintptr(node));
}

QModelIndex TTrackNodeModel::parent(const QModelIndex &child) const
{
  const TNode node = NodeOf(child);
  return node == kNoNode ? QModelIndex() : IndexOf(FNodes[size_t(node)].Parent);
}

int TTrackNodeModel::rowCount(const QModelIndex &parent) const
{
  // By Qt's convention only the first column has children.
  if (parent.isValid() && parent.column() != 0)
    return 0;
  return ChildCount(NodeOf(parent));
}

int TTrackNodeModel::columnCount(const QModelIndex &) const
{
  return FColumns.empty() ? 1 : int(FColumns.size());
}

// Walks from the roots rather than over FNodes, which also holds the nodes that DeleteChildren
// took out.
std::vector<TTrackNodeModel::TNode> TTrackNodeModel::AllNodes() const
{
  std::vector<TNode> result;
  result.reserve(FNodes.size());
  std::vector<TNode> stack(FRoots.rbegin(), FRoots.rend());
  while (!stack.empty()) {
    const TNode node = stack.back();
    stack.pop_back();
    result.push_back(node);
    const std::vector<TNode> &children = ChildrenOf(node);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return result;
}

void TTrackNodeModel::SetColumns(std::vector<TTrackColumn> AColumns)
{
  if (FUpdateDepth == 0)
    beginResetModel();
  FColumns = std::move(AColumns);
  if (FUpdateDepth == 0)
    endResetModel();
}

int TTrackNodeModel::IndexOfColumnId(const QString &AId) const
{
  if (AId.isEmpty())
    return -1;
  for (size_t i = 0; i < FColumns.size(); ++i)
    if (FColumns[i].ID.compare(AId, Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}

QString TTrackNodeModel::ColumnId(int AColumn) const
{
  return AColumn >= 0 && size_t(AColumn) < FColumns.size() ? FColumns[size_t(AColumn)].ID : QString();
}

void TTrackNodeModel::SetCellSource(std::shared_ptr<const TTrackCellSource> ASource)
{
  FCellSource = std::move(ASource);
  // With no top rows there is no index to name, so nothing is sent.
  if (!FRoots.empty())
    Q_EMIT dataChanged(index(0, 0), index(int(FRoots.size()) - 1, columnCount() - 1));
}

// AOrder must hold the present children, each once; a list of another length is ignored.
void TTrackNodeModel::ReorderChildren(TNode AParent, const std::vector<TNode> &AOrder)
{
  std::vector<TNode> &children = ChildrenOf(AParent);
  if (AOrder.size() != children.size())
    return;
  const QList<QPersistentModelIndex> parents{QPersistentModelIndex(IndexOf(AParent))};
  // Sent before any row changes, so that views can still save their selection and open rows as
  // persistent indexes.
  if (FUpdateDepth == 0)
    Q_EMIT layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
  children = AOrder;
  for (size_t row = 0; row < children.size(); ++row)
    FNodes[size_t(children[row])].Row = int32_t(row);
  if (FUpdateDepth == 0) {
    // Each persistent index follows its node to its new row.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before) {
      // The old index has its old row, but its number still names the node: node 5 moved from row
      // 0 to row 3 turns (0, column, 5) into (3, column, 5).
      const TNode node = NodeOf(old);
      after.push_back(createIndex(FNodes[size_t(node)].Row, old.column(), quintptr(node)));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
  }
}

QVariant TTrackNodeModel::data(const QModelIndex &index, int role) const
{
  const TNode node = NodeOf(index);
  if (node == kNoNode)
    return QVariant();
  const TTrackNodeRecord r = Record(node);
  // The id and the kind are answered from the node even when a cell source is set. Without a
  // source or columns, the caption in column 0 is the only text.
  if (FCellSource && !FColumns.empty() && role != IdRole && role != KindRole)
    return FCellSource->CellData(r, FColumns[size_t(index.column())].ID, role);
  switch (role) {
  case Qt::DisplayRole:
    return index.column() == 0 ? QVariant(r.Caption) : QVariant();
  case IdRole:
    return r.ID;
  case KindRole:
    return int(r.Kind);
  default:
    return QVariant();
  }
}

} // namespace tavrin

namespace tavrin {

QVariant TTrackNodeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  // When no columns are set, the one column that columnCount reports has no header data.
  if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= FColumns.size())
    return QVariant();
  const TTrackColumn &column = FColumns[size_t(section)];
  switch (role) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole:
    return column.Caption;
  case ColumnIdRole:
    return column.ID;
  case Qt::SizeHintRole:
    return QSize(column.Width, 20);
  default:
    return QVariant();
  }
}

Qt::ItemFlags TTrackNodeModel::flags(const QModelIndex &index) const
{
  // The invalid index stands for the root and the empty area: a drop is accepted there, but not on
  // a row itself.
  if (!index.isValid())
    return Qt::ItemIsDropEnabled;
  const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  // A view asks no more of a row that says it has no children: most rows of a long list.
  return ChildrenOf(NodeOf(index)).empty() ? base | Qt::ItemNeverHasChildren : base;
}

} // namespace tavrin
