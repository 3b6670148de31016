/*
 * Keeps a tree of owned records below a hidden root and shows it to Qt views as a single column.
 * An index carries a raw pointer to its record, so rows change only between the begin and end
 * calls with which Qt adjusts its persistent indexes. Code that must hold on to a node across such
 * changes can keep its serial, which a hash turns back into an index for as long as the node
 * exists. An expansion runs from BeginLoading, which puts in a placeholder row, to SetChildren,
 * which swaps it for the real nodes.
 */
#include "browser/explorer/MusicLibraryModel.h"

#include "database/explorer/CustomBrowserViewHelper.h"

#include <QIcon>
#include <QMimeData>
#include <QUrl>

namespace tavrin {

// A parent owns its children, while Parent is a plain back pointer. The children are held by
// pointer, so a record keeps its address when the vector grows or rows shift, and the pointers in
// indexes and in FBySerial hold until the record itself is destroyed.
struct TMusicLibraryModel::TItem
{
  TMusicLibraryNode Node;
  TItem *Parent = nullptr;
  std::vector<std::unique_ptr<TItem>> Children;
  quint64 Serial = 0;
  bool Loading = false;      // the children are being built
  bool LoadingRow = false;   // this item is the loading row
  bool Checked = false;      // the box of a node made with one is ticked
  // Lets IndexOfItem work without searching the siblings. Each insertion or removal must leave it
  // equal to the position in Children.
  int Row = 0;               // index among the parent's children, kept up to date
};

TMusicLibraryModel::TMusicLibraryModel(QObject *AParent) : QAbstractItemModel(AParent), FRoot(std::make_unique<TItem>())
{
  FLoadingText = QStringLiteral("...");
}

TMusicLibraryModel::~TMusicLibraryModel() = default;

void TMusicLibraryModel::SetTexts(const QString &ALoading, const QString &AEmptyCaption)
{
  FLoadingText = ALoading;
  FEmptyText = AEmptyCaption;
}

void TMusicLibraryModel::SetIconSource(std::function<QIcon(const TMusicLibraryNode &)> ASource)
{
  FIconSource = std::move(ASource);
}

// Registers the serial but leaves Row at 0; the caller sets Row once the item is in its parent's
// vector.
std::unique_ptr<TMusicLibraryModel::TItem> TMusicLibraryModel::MakeItem(const TMusicLibraryNode &ANode, TItem *AParent)
{
  auto item = std::make_unique<TItem>();
  item->Node = ANode;
  // The new item has no children yet. A flag copied as true would make hasChildren report none,
  // and the node could not be expanded.
  item->Node.HasBeenExpanded = false;
  item->Parent = AParent;
  item->Serial = FNextSerial++;
  FBySerial.insert(item->Serial, item.get());
  return item;
}

// Takes a whole subtree out of the serial lookup without freeing anything. It has to run before
// the items are destroyed, or FBySerial would keep dangling pointers. A loading row was never
// registered, so removing its serial does nothing.
void TMusicLibraryModel::Forget(TItem *AItem)
{
  FBySerial.remove(AItem->Serial);
  for (auto &child : AItem->Children)
    Forget(child.get());
}

// The serial counter is not restarted, so a serial kept from the old tree finds nothing instead of
// some new node.
void TMusicLibraryModel::SetRoots(const QList<TMusicLibraryNode> &ARoots)
{
  beginResetModel();
  for (auto &child : FRoot->Children)
    Forget(child.get());
  FRoot->Children.clear();
  for (const TMusicLibraryNode &node : ARoots) {
    FRoot->Children.push_back(MakeItem(node, FRoot.get()));
    FRoot->Children.back()->Row = int(FRoot->Children.size()) - 1;
  }
  endResetModel();
}

// An invalid index stands for the hidden root, so callers that must not touch the root test the
// index first.
TMusicLibraryModel::TItem *TMusicLibraryModel::ItemOf(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid())
    return FRoot.get();
  return static_cast<TItem *>(AIndex.internalPointer());
}

QModelIndex TMusicLibraryModel::IndexOfItem(const TItem *AItem) const
{
  if (!AItem || AItem == FRoot.get())
    return QModelIndex();
  return createIndex(AItem->Row, 0, const_cast<TItem *>(AItem));
}

QModelIndex TMusicLibraryModel::index(int ARow, int AColumn, const QModelIndex &AParent) const
{
  if (AColumn != 0 || ARow < 0 || (AParent.isValid() && AParent.model() != this))
    return QModelIndex();
  const TItem *parent = ItemOf(AParent);
  if (ARow >= int(parent->Children.size()))
    return QModelIndex();
  return createIndex(ARow, 0, parent->Children[size_t(ARow)].get());
}

QModelIndex TMusicLibraryModel::parent(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid())
    return QModelIndex();
  // For a top-level node this is the hidden root, which IndexOfItem turns into the invalid index
  // Qt expects.
  return IndexOfItem(ItemOf(AIndex)->Parent);
}

int TMusicLibraryModel::rowCount(const QModelIndex &AParent) const
{
  if (AParent.isValid() && AParent.column() != 0)
    return 0;
  return int(ItemOf(AParent)->Children.size());
}

int TMusicLibraryModel::columnCount(const QModelIndex &) const { return 1; }

bool TMusicLibraryModel::hasChildren(const QModelIndex &AParent) const
{
  const TItem *item = ItemOf(AParent);
  if (!item->Children.empty())
    return true;
  if (item == FRoot.get() || item->LoadingRow)
    return false;
  // Not expanded yet: the expander shows while the node may have children.
  return !item->Node.HasBeenExpanded && item->Node.HasChildren;
}

QVariant TMusicLibraryModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid())
    return QVariant();
  const TItem *item = ItemOf(AIndex);
  // The placeholder answers with its text alone; its type, id and serial roles give an invalid
  // value, so it cannot pass for a node.
  if (item->LoadingRow)
    return ARole == Qt::DisplayRole ? QVariant(FLoadingText) : QVariant();
  switch (ARole) {
  case Qt::DisplayRole:
  case Qt::AccessibleTextRole:
    if (item->Node.DisplayName.isEmpty())
      return QStringLiteral("[%1]").arg(FEmptyText);
    return item->Node.DisplayName;
  case Qt::DecorationRole:
    return FIconSource ? QVariant(FIconSource(item->Node)) : QVariant();
  case NodeTypeRole:
    return int(item->Node.NodeType);
  case NodeIDRole:
    return item->Node.ID;
  case SerialRole:
    return item->Serial;
  case Qt::CheckStateRole:
    if (item->Node.HasCheckBox)
      return item->Checked ? Qt::Checked : Qt::Unchecked;
    // An invalid value makes the view draw no box, whereas Qt::Unchecked would draw an empty one.
    return QVariant();
  default:
    return QVariant();
  }
}

bool TMusicLibraryModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
  if (!AIndex.isValid() || ARole != Qt::CheckStateRole)
    return false;
  TItem *item = ItemOf(AIndex);
  if (item->LoadingRow || !item->Node.HasCheckBox)
    return false;
  // A partially checked value counts as unticked.
  const bool checked = AValue.toInt() == Qt::Checked;
  if (item->Checked != checked) {
    item->Checked = checked;
    Q_EMIT dataChanged(AIndex, AIndex, {Qt::CheckStateRole});
  }
  return true;
}

Qt::ItemFlags TMusicLibraryModel::flags(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid())
    return Qt::NoItemFlags;
  const TItem *item = ItemOf(AIndex);
  if (item->LoadingRow)
    return Qt::ItemIsEnabled;
  const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  return item->Node.HasCheckBox ? flags | Qt::ItemIsUserCheckable : flags;
}

QStringList TMusicLibraryModel::mimeTypes() const
{
  return {QLatin1String(NodeMimeType), QStringLiteral("text/uri-list")};
}

// Uses the first index only. An empty list, the loading row or a root gives nullptr, on which Qt's
// views start no drag. The text for serial 17, type 3 and id 42 is "17;3;42". The caller owns the
// returned object.
QMimeData *TMusicLibraryModel::mimeData(const QModelIndexList &AIndexes) const
{
  const QModelIndex index = AIndexes.value(0);
  const TMusicLibraryNode *node = NodeOf(index);
  if (!node || TCustomBrowserViewHelper::IsMLRootNodeType(node->NodeType))
    return nullptr;
  auto *mime = new QMimeData;
  mime->setData(QLatin1String(NodeMimeType), QStringLiteral("%1;%2;%3")
                                                  .arg(SerialOf(index))
                                                  .arg(int(node->NodeType))
                                                  .arg(node->ID)
                                                  .toLatin1());
  if (FFileSource) {
    QList<QUrl> urls;
    for (const QString &file : FFileSource(index))
      urls << QUrl::fromLocalFile(file);
    mime->setUrls(urls);
  }
  return mime;
}

const TMusicLibraryNode *TMusicLibraryModel::NodeOf(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid() || AIndex.model() != this)
    return nullptr;
  const TItem *item = ItemOf(AIndex);
  return item->LoadingRow ? nullptr : &item->Node;
}

TMusicLibraryNode *TMusicLibraryModel::MutableNodeOf(const QModelIndex &AIndex)
{
  return const_cast<TMusicLibraryNode *>(NodeOf(AIndex));
}

bool TMusicLibraryModel::IsLoadingRow(const QModelIndex &AIndex) const
{
  return AIndex.isValid() && ItemOf(AIndex)->LoadingRow;
}

TMusicLibraryChain TMusicLibraryModel::ChainOf(const QModelIndex &AIndex) const
{
  TMusicLibraryChain chain;
  if (!NodeOf(AIndex))
    return chain;
  // Climbing from the node and prepending puts the top-level node first: for a node on the third
  // level the chain is root, middle, node.
  for (const TItem *item = ItemOf(AIndex); item && item != FRoot.get(); item = item->Parent)
    chain.prepend(item->Node);
  return chain;
}

quint64 TMusicLibraryModel::SerialOf(const QModelIndex &AIndex) const
{
  return AIndex.isValid() ? ItemOf(AIndex)->Serial : 0;
}

QModelIndex TMusicLibraryModel::IndexOfSerial(quint64 ASerial) const
{
  const auto it = FBySerial.constFind(ASerial);
  return it == FBySerial.constEnd() ? QModelIndex() : IndexOfItem(it.value());
}

bool TMusicLibraryModel::IsLoading(const QModelIndex &AIndex) const
{
  return AIndex.isValid() && ItemOf(AIndex)->Loading;
}

void TMusicLibraryModel::RemoveChildren(const QModelIndex &AIndex, TItem *AItem)
{
  // Without children the last row would be -1, which is no valid range for beginRemoveRows.
  if (AItem->Children.empty())
    return;
  beginRemoveRows(AIndex, 0, int(AItem->Children.size()) - 1);
  for (auto &child : AItem->Children)
    Forget(child.get());
  AItem->Children.clear();
  endRemoveRows();
}

void TMusicLibraryModel::BeginLoading(const QModelIndex &AIndex)
{
  TItem *item = ItemOf(AIndex);
  // A second call while the node is loading is ignored, so there is never more than one
  // placeholder.
  if (!AIndex.isValid() || item->LoadingRow || item->Loading)
    return;
  item->Loading = true;
  RemoveChildren(AIndex, item);
  beginInsertRows(AIndex, 0, 0);
  auto row = std::make_unique<TItem>();
  row->Parent = item;
  row->LoadingRow = true;
  // This serial is not entered in FBySerial, so IndexOfSerial cannot return the placeholder. Its
  // Row stays 0, which is right for an only child.
  row->Serial = FNextSerial++;
  item->Children.push_back(std::move(row));
  endInsertRows();
}

// Works with or without a preceding BeginLoading. Whatever children the node had are dropped
// first, and their serials and ticks go with them.
void TMusicLibraryModel::SetChildren(const QModelIndex &AIndex, const QList<TMusicLibraryNode> &AChildren,
                                     bool AHasChildren)
{
  TItem *item = ItemOf(AIndex);
  if (!AIndex.isValid() || item->LoadingRow)
    return;
  RemoveChildren(AIndex, item);
  item->Loading = false;
  item->Node.HasBeenExpanded = true;
  if (!AHasChildren || AChildren.isEmpty()) {
    item->Node.HasChildren = false;
    // No rows are inserted here, so this signal is what tells the view that the node itself has
    // changed.
    Q_EMIT dataChanged(AIndex, AIndex);
    return;
  }
  beginInsertRows(AIndex, 0, int(AChildren.size()) - 1);
  item->Children.reserve(size_t(AChildren.size()));
  for (const TMusicLibraryNode &node : AChildren) {
    item->Children.push_back(MakeItem(node, item));
    item->Children.back()->Row = int(item->Children.size()) - 1;
  }
  endInsertRows();
}

QModelIndex TMusicLibraryModel::AppendChild(const QModelIndex &AParent, const TMusicLibraryNode &ANode)
{
  TItem *item = ItemOf(AParent);
  const int row = int(item->Children.size());
  beginInsertRows(AParent, row, row);
  item->Children.push_back(MakeItem(ANode, item));
  item->Children.back()->Row = row;
  endInsertRows();
  return IndexOfItem(item->Children.back().get());
}

void TMusicLibraryModel::RemoveNode(const QModelIndex &AIndex)
{
  if (!AIndex.isValid())
    return;
  TItem *item = ItemOf(AIndex);
  TItem *owner = item->Parent;
  const int row = item->Row;
  beginRemoveRows(parent(AIndex), row, row);
  // The item must leave the lookup first, because the erase below destroys it and its subtree.
  Forget(item);
  owner->Children.erase(owner->Children.begin() + row);
  // The later siblings have moved up by one: after removing row 1 of four, the former rows 2 and 3
  // become 1 and 2.
  for (size_t i = size_t(row); i < owner->Children.size(); ++i)
    owner->Children[i]->Row = int(i);
  endRemoveRows();
}

void TMusicLibraryModel::UpdateNode(const QModelIndex &AIndex, const QString &ACaption, int AImage)
{
  TMusicLibraryNode *node = MutableNodeOf(AIndex);
  if (!node)
    return;
  node->DisplayName = ACaption;
  node->ImageIndex = node->SelectedIndex = AImage;
  Q_EMIT dataChanged(AIndex, AIndex);
}

// Nodes that have not been expanded are listed without children, since those do not exist yet.
QList<QModelIndex> TMusicLibraryModel::AllNodes() const
{
  QList<QModelIndex> out;
  std::function<void(const TItem *)> walk = [&](const TItem *item) {
    for (const auto &child : item->Children) {
      if (child->LoadingRow)
        continue;
      out << IndexOfItem(child.get());
      walk(child.get());
    }
  };
  walk(FRoot.get());
  return out;
}

} // namespace tavrin
