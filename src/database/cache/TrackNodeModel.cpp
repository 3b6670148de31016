#include "database/cache/TrackNodeModel.h"

namespace tavrin {

TTrackNodeModel::TTrackNodeModel(QObject *AParent) : QAbstractItemModel(AParent) {}

void TTrackNodeModel::BeginUpdate()
{
  if (FUpdateDepth++ == 0)
    beginResetModel();
}

void TTrackNodeModel::EndUpdate()
{
  if (FUpdateDepth > 0 && --FUpdateDepth == 0)
    endResetModel();
}

void TTrackNodeModel::Clear()
{
  if (FUpdateDepth == 0)
    beginResetModel();
  FNodes.clear();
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
  if (FUpdateDepth == 0)
    beginInsertRows(IndexOf(AParent), row, row);
  const TNode node = TNode(FNodes.size());
  FNodes.push_back(TNodeSlot{TTrackNodeRecord{ACaption, AID, AKind, false}, AParent, row, {}});
  ChildrenOf(AParent).push_back(node);
  if (FUpdateDepth == 0)
    endInsertRows();
  return node;
}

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
  FNodes[size_t(ANode)].Record.Expanded = AExpanded;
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

QModelIndex TTrackNodeModel::IndexOf(TNode ANode) const
{
  if (ANode == kNoNode)
    return QModelIndex();
  return createIndex(FNodes[size_t(ANode)].Row, 0, quintptr(ANode));
}

std::vector<TTrackNodeModel::TNode> TTrackNodeModel::NodesOfKind(TTrackNodeKind AKind) const
{
  std::vector<TNode> result;
  std::vector<TNode> stack(FRoots.rbegin(), FRoots.rend());
  while (!stack.empty()) {
    const TNode node = stack.back();
    stack.pop_back();
    const TNodeSlot &slot = FNodes[size_t(node)];
    if (slot.Record.Kind == AKind)
      result.push_back(node);
    stack.insert(stack.end(), slot.Children.rbegin(), slot.Children.rend());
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
  if (parent.isValid() && parent.column() != 0)
    return 0;
  return ChildCount(NodeOf(parent));
}

int TTrackNodeModel::columnCount(const QModelIndex &) const
{
  return 1;
}

QVariant TTrackNodeModel::data(const QModelIndex &index, int role) const
{
  const TNode node = NodeOf(index);
  if (node == kNoNode)
    return QVariant();
  const TTrackNodeRecord &r = FNodes[size_t(node)].Record;
  switch (role) {
  case Qt::DisplayRole:
    return r.Caption;
  case IdRole:
    return r.ID;
  case KindRole:
    return int(r.Kind);
  default:
    return QVariant();
  }
}

} // namespace tavrin
