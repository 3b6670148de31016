/*
 * Shows the source's rows in another order by keeping one mapping per source parent, made on first
 * use in source order. Every proxy index carries a pointer to the mapping of its parent, so
 * mapping to the source is a lookup in ProxyToSource and the way back one in SourceToProxy.
 * SortChildren permutes a single mapping, while the source's signals are turned into this model's
 * own and keep the mappings in step. The two lists must stay inverses of each other, and FLookup
 * must be rebuilt whenever source parents may have moved.
 */
#include "ui/controls/VstSortModel.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace tavrin {

void TVstSortModel::TMapping::RebuildSourceToProxy(int ASourceRows)
{
  // ProxyToSource [2, 0, 1] gives [1, 2, 0]. Source rows without a shown row stay at -1, which
  // happens while a removal is under way.
  SourceToProxy.fill(-1, ASourceRows);
  for (int p = 0; p < ProxyToSource.size(); ++p)
    SourceToProxy[ProxyToSource[p]] = p;
}

TVstSortModel::TVstSortModel(QObject *AOwner) : QAbstractProxyModel(AOwner) {}

TVstSortModel::~TVstSortModel() = default;

// Frees the mappings that existing proxy indexes point to, so it may run only inside a model
// reset, which makes those indexes invalid.
void TVstSortModel::Clear()
{
  FRoot.reset();
  FChildren.clear();
  FLookup.clear();
}

void TVstSortModel::setSourceModel(QAbstractItemModel *ASource)
{
  beginResetModel();
  // The connections to the former source must go, or its signals would still alter the mappings of
  // the new one.
  for (const auto &c : std::as_const(FConnections))
    disconnect(c);
  FConnections.clear();
  QAbstractProxyModel::setSourceModel(ASource);
  Clear();
  if (ASource != nullptr) {
    auto *s = ASource;
    // Moves are handled as layout changes, as one source move may scatter in the shown order.
    // Column insertions and removals pass through with their numbers, since columns are not
    // reordered here.
    FConnections = {
        connect(s, &QAbstractItemModel::dataChanged, this, &TVstSortModel::SourceDataChanged),
        connect(s, &QAbstractItemModel::headerDataChanged, this, &TVstSortModel::SourceHeaderDataChanged),
        connect(s, &QAbstractItemModel::rowsAboutToBeInserted, this, &TVstSortModel::SourceRowsAboutToBeInserted),
        connect(s, &QAbstractItemModel::rowsInserted, this, &TVstSortModel::SourceRowsInserted),
        connect(s, &QAbstractItemModel::rowsAboutToBeRemoved, this, &TVstSortModel::SourceRowsAboutToBeRemoved),
        connect(s, &QAbstractItemModel::rowsRemoved, this, &TVstSortModel::SourceRowsRemoved),
        connect(s, &QAbstractItemModel::columnsAboutToBeInserted, this,
                [this](const QModelIndex &p, int f, int l) { beginInsertColumns(mapFromSource(p), f, l); }),
        connect(s, &QAbstractItemModel::columnsInserted, this, [this] { endInsertColumns(); }),
        connect(s, &QAbstractItemModel::columnsAboutToBeRemoved, this,
                [this](const QModelIndex &p, int f, int l) { beginRemoveColumns(mapFromSource(p), f, l); }),
        connect(s, &QAbstractItemModel::columnsRemoved, this, [this] { endRemoveColumns(); }),
        connect(s, &QAbstractItemModel::rowsAboutToBeMoved, this, &TVstSortModel::SourceLayoutAboutToBeChanged),
        connect(s, &QAbstractItemModel::rowsMoved, this, &TVstSortModel::SourceLayoutChanged),
        connect(s, &QAbstractItemModel::columnsAboutToBeMoved, this, &TVstSortModel::SourceLayoutAboutToBeChanged),
        connect(s, &QAbstractItemModel::columnsMoved, this, &TVstSortModel::SourceLayoutChanged),
        connect(s, &QAbstractItemModel::layoutAboutToBeChanged, this, &TVstSortModel::SourceLayoutAboutToBeChanged),
        connect(s, &QAbstractItemModel::layoutChanged, this, &TVstSortModel::SourceLayoutChanged),
        connect(s, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); }),
        connect(s, &QAbstractItemModel::modelReset, this,
                [this] {
                  // The mappings describe the rows before the reset, so they go before
                  // endResetModel lets views ask again.
                  Clear();
                  endResetModel();
                }),
    };
  }
  endResetModel();
}

TVstSortModel::TMapping *TVstSortModel::FindMapping(const QModelIndex &ASourceParent) const
{
  if (!ASourceParent.isValid())
    return FRoot.get();
  // Children belong to column 0 of their parent's row, so every cell of a row leads to the same
  // mapping.
  return FLookup.value(ASourceParent.siblingAtColumn(0), nullptr);
}

TVstSortModel::TMapping *TVstSortModel::MappingOf(const QModelIndex &ASourceParent) const
{
  if (TMapping *m = FindMapping(ASourceParent))
    return m;
  auto m = std::make_unique<TMapping>();
  const QModelIndex key = ASourceParent.isValid() ? ASourceParent.siblingAtColumn(0) : QModelIndex();
  // The source's row count is read once here; from then on the source's signals keep the mapping's
  // size right. A parent first met during a change must therefore be mapped before the source
  // alters its rows.
  const int rows = sourceModel() != nullptr ? sourceModel()->rowCount(key) : 0;
  m->ProxyToSource.resize(rows);
  std::iota(m->ProxyToSource.begin(), m->ProxyToSource.end(), 0);
  m->SourceToProxy = m->ProxyToSource;
  m->SourceParent = key;
  // Indexes keep this address. The mapping is a separate heap object, so it stays put when
  // FChildren grows.
  TMapping *raw = m.get();
  if (!key.isValid()) {
    FRoot = std::move(m);
  } else {
    FChildren.push_back(std::move(m));
    FLookup.insert(key, raw);
  }
  return raw;
}

void TVstSortModel::RebuildLookup() const
{
  // Source parents move with insertions, removals and moves; a parent that went takes its mapping along.
  FLookup.clear();
  std::erase_if(FChildren, [](const std::unique_ptr<TMapping> &m) { return !m->SourceParent.isValid(); });
  for (const auto &m : FChildren)
    FLookup.insert(QModelIndex(m->SourceParent), m.get());
}

QModelIndex TVstSortModel::mapToSource(const QModelIndex &AProxy) const
{
  if (!AProxy.isValid() || sourceModel() == nullptr)
    return {};
  const auto *m = static_cast<const TMapping *>(AProxy.internalPointer());
  // An index taken before a removal can point past the shortened list.
  if (AProxy.row() >= m->ProxyToSource.size())
    return {};
  return sourceModel()->index(m->ProxyToSource[AProxy.row()], AProxy.column(), m->SourceParent);
}

QModelIndex TVstSortModel::mapFromSource(const QModelIndex &ASource) const
{
  if (!ASource.isValid() || sourceModel() == nullptr)
    return {};
  // May create the mapping of the parent, so even a lookup from a const method can add to
  // FChildren.
  TMapping *m = MappingOf(ASource.parent());
  if (ASource.row() >= m->SourceToProxy.size() || m->SourceToProxy[ASource.row()] < 0)
    return {};
  return createIndex(m->SourceToProxy[ASource.row()], ASource.column(), m);
}

QModelIndex TVstSortModel::index(int row, int column, const QModelIndex &parent) const
{
  if (sourceModel() == nullptr || row < 0 || column < 0 || parent.column() > 0)
    return {};
  const QModelIndex sourceParent = mapToSource(parent);
  // An invalid source index also stands for the top level; without this test a stale parent would
  // be given the top-level rows.
  if (parent.isValid() && !sourceParent.isValid())
    return {};
  TMapping *m = MappingOf(sourceParent);
  if (row >= m->ProxyToSource.size() || column >= sourceModel()->columnCount(sourceParent))
    return {};
  return createIndex(row, column, m);
}

QModelIndex TVstSortModel::parent(const QModelIndex &child) const
{
  if (!child.isValid())
    return {};
  const auto *m = static_cast<const TMapping *>(child.internalPointer());
  // The root mapping has no parent. For the others the parent's own shown row is looked up now, so
  // sorting the level above needs no change to the indexes below it.
  return m == FRoot.get() ? QModelIndex() : mapFromSource(m->SourceParent);
}

QModelIndex TVstSortModel::sibling(int row, int column, const QModelIndex &idx) const
{
  if (!idx.isValid() || row < 0 || column < 0)
    return {};
  // Siblings share their mapping, so the way up through the parent and down again is saved.
  auto *m = static_cast<TMapping *>(idx.internalPointer());
  if (row >= m->ProxyToSource.size() || column >= sourceModel()->columnCount(QModelIndex(m->SourceParent)))
    return {};
  return createIndex(row, column, m);
}

int TVstSortModel::rowCount(const QModelIndex &parent) const
{
  if (sourceModel() == nullptr || parent.column() > 0)
    return 0;
  const QModelIndex sourceParent = mapToSource(parent);
  if (parent.isValid() && !sourceParent.isValid())
    return 0;
  // The mapping is counted and not the source, so during a source change the answer fits what the
  // views have been told so far.
  return int(MappingOf(sourceParent)->ProxyToSource.size());
}

int TVstSortModel::columnCount(const QModelIndex &parent) const
{
  if (sourceModel() == nullptr || parent.column() > 0)
    return 0;
  return sourceModel()->columnCount(mapToSource(parent));
}

bool TVstSortModel::hasChildren(const QModelIndex &parent) const
{
  if (sourceModel() == nullptr || parent.column() > 0)
    return false;
  const QModelIndex sourceParent = mapToSource(parent);
  if (parent.isValid() && !sourceParent.isValid())
    return false;
  // The source is asked instead of counting rows, so a parent can report children that it has not
  // loaded yet.
  return sourceModel()->hasChildren(sourceParent);
}

QList<int> TVstSortModel::SourceOrder(const QModelIndex &AParent) const
{
  if (sourceModel() == nullptr)
    return {};
  // Entry n of the result is the source row shown at position n.
  return MappingOf(mapToSource(AParent))->ProxyToSource;
}

// ALess receives source row numbers, not shown ones, and must be a strict ordering as
// std::stable_sort requires. Stability keeps equal rows in the order shown before the call.
void TVstSortModel::SortChildren(const QModelIndex &AParent, const TRowLess &ALess)
{
  if (sourceModel() == nullptr || (AParent.isValid() && AParent.model() != this))
    return;
  TMapping *m = MappingOf(mapToSource(AParent));
  if (m->ProxyToSource.size() < 2)
    return;
  QList<QPersistentModelIndex> parents;
  if (AParent.isValid())
    parents.append(QPersistentModelIndex(AParent.siblingAtColumn(0)));
  // Listeners must hear this while the old order still stands, so that they can note their
  // indexes. An empty parent list is used for the top level.
  Q_EMIT layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
  const QList<int> before = m->ProxyToSource;
  std::stable_sort(m->ProxyToSource.begin(), m->ProxyToSource.end(), ALess);
  m->RebuildSourceToProxy(int(m->SourceToProxy.size()));
  // Only the rows of this parent move; the indexes below them hang on their mappings, not on rows.
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex &i : from)
    to.append(i.internalPointer() == m ? createIndex(m->SourceToProxy[before[i.row()]], i.column(), m) : i);
  changePersistentIndexList(from, to);
  Q_EMIT layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
}

void TVstSortModel::SourceDataChanged(const QModelIndex &ATopLeft, const QModelIndex &ABottomRight,
                                      const QList<int> &ARoles)
{
  if (!ATopLeft.isValid() || !ABottomRight.isValid())
    return;
  TMapping *m = MappingOf(ATopLeft.parent());
  // Neighbouring source rows may be shown far apart, so one range spans them all: source rows 0
  // and 1 shown at 4 and 1 report 1 to 4, including rows that did not change. The order itself is
  // left alone.
  int low = INT_MAX, high = -1;
  for (int r = ATopLeft.row(); r <= ABottomRight.row() && r < m->SourceToProxy.size(); ++r) {
    const int p = m->SourceToProxy[r];
    if (p >= 0) {
      low = std::min(low, p);
      high = std::max(high, p);
    }
  }
  if (high >= 0)
    Q_EMIT dataChanged(createIndex(low, ATopLeft.column(), m), createIndex(high, ABottomRight.column(), m), ARoles);
}

void TVstSortModel::SourceHeaderDataChanged(Qt::Orientation AOrientation, int AFirst, int ALast)
{
  if (AOrientation == Qt::Horizontal)
    Q_EMIT headerDataChanged(AOrientation, AFirst, ALast);
  else
    Q_EMIT headerDataChanged(AOrientation, 0, std::max(0, rowCount() - 1));
}

void TVstSortModel::SourceRowsAboutToBeInserted(const QModelIndex &AParent, int AFirst, int ALast)
{
  // New rows follow the row that precedes them in the source, so an unsorted parent keeps the source order.
  FPending = MappingOf(AParent);
  // With [2, 0, 1] shown and rows inserted at source 1 to 2, the row before them is source row 0
  // at shown row 1, so they go in at 2.
  FPendingAt = AFirst == 0 ? 0 : FPending->SourceToProxy[AFirst - 1] + 1;
  beginInsertRows(mapFromSource(AParent), FPendingAt, FPendingAt + ALast - AFirst);
}

void TVstSortModel::SourceRowsInserted(const QModelIndex &, int AFirst, int ALast)
{
  TMapping *m = FPending;
  const int count = ALast - AFirst + 1;
  // Existing entries are shifted before the new ones are added, or the new ones would shift too.
  // In the example [2, 0, 1] becomes [4, 0, 3] and then [4, 0, 1, 2, 3].
  for (int &s : m->ProxyToSource)
    if (s >= AFirst)
      s += count;
  QList<int> added(count);
  std::iota(added.begin(), added.end(), AFirst);
  m->ProxyToSource.insert(FPendingAt, count, 0);
  std::copy(added.begin(), added.end(), m->ProxyToSource.begin() + FPendingAt);
  m->RebuildSourceToProxy(int(m->SourceToProxy.size()) + count);
  FPending = nullptr;
  // Parents below the insertion have new row numbers, and views may ask for them from inside
  // endInsertRows.
  RebuildLookup();
  endInsertRows();
}

void TVstSortModel::SourceRowsAboutToBeRemoved(const QModelIndex &AParent, int AFirst, int ALast)
{
  // The rows may stand apart in the shown order: take them out run by run, the last run first.
  TMapping *m = FPending = MappingOf(AParent);
  const QModelIndex proxyParent = mapFromSource(AParent);
  QList<int> shown;
  for (int s = AFirst; s <= ALast; ++s)
    shown.append(m->SourceToProxy[s]);
  // Going from the highest position down keeps the positions still to be removed valid.
  std::sort(shown.begin(), shown.end(), std::greater<int>());
  int i = 0;
  while (i < shown.size()) {
    int j = i;
    while (j + 1 < shown.size() && shown[j + 1] == shown[j] - 1)
      ++j;
    const int low = shown[j], high = shown[i];
    // With [3, 1, 0, 2] shown and source rows 1 to 2 going, the positions are 3 and 1. They form
    // two runs, removed one after the other, and [3, 0] is left.
    beginRemoveRows(proxyParent, low, high);
    m->ProxyToSource.remove(low, high - low + 1);
    // The size stays that of the source, which still has its rows; the ones taken out read as -1
    // until SourceRowsRemoved shortens the list.
    m->RebuildSourceToProxy(int(m->SourceToProxy.size()));
    endRemoveRows();
    i = j + 1;
  }
}

void TVstSortModel::SourceRowsRemoved(const QModelIndex &, int AFirst, int ALast)
{
  TMapping *m = FPending;
  FPending = nullptr;
  const int count = ALast - AFirst + 1;
  // Entries inside the removed range are already gone, so only those after it move down: [3, 0]
  // becomes [1, 0] once source rows 1 to 2 have left. Views need no further signal, as the removal
  // was announced beforehand.
  for (int &s : m->ProxyToSource)
    if (s > ALast)
      s -= count;
  m->RebuildSourceToProxy(int(m->SourceToProxy.size()) - count);
  // Drops the mappings whose parent was among the removed rows.
  RebuildLookup();
}

void TVstSortModel::SourceLayoutAboutToBeChanged()
{
  // Sent before the persistent indexes are listed, because listeners may create some in answer to
  // it.
  Q_EMIT layoutAboutToBeChanged();
  FSavedOrders.clear();
  auto save = [this](TMapping *m) {
    QList<QPersistentModelIndex> rows;
    rows.reserve(m->ProxyToSource.size());
    // Row numbers lose their meaning in the change, so the shown order is saved as persistent
    // source indexes, which the source moves along with their rows.
    for (int s : std::as_const(m->ProxyToSource))
      rows.append(QPersistentModelIndex(sourceModel()->index(s, 0, m->SourceParent)));
    FSavedOrders.emplace_back(m, std::move(rows));
  };
  if (FRoot)
    save(FRoot.get());
  for (const auto &m : FChildren)
    save(m.get());
  FSavedProxy = persistentIndexList();
  FSavedSource.clear();
  // Entry n here belongs to entry n of FSavedProxy; SourceLayoutChanged relies on this pairing.
  for (const QModelIndex &i : std::as_const(FSavedProxy))
    FSavedSource.append(QPersistentModelIndex(mapToSource(i)));
}

void TVstSortModel::SourceLayoutChanged()
{
  // Each parent keeps its rows in the order shown before; rows new to it follow in source order.
  for (auto &[m, rows] : FSavedOrders) {
    // A mapping whose parent has vanished is left as it is, since an invalid parent would fetch
    // the top-level rows; RebuildLookup frees it below.
    if (m != FRoot.get() && !m->SourceParent.isValid())
      continue;
    const QModelIndex parent(m->SourceParent);
    const int count = sourceModel()->rowCount(parent);
    QList<bool> seen(count, false);
    m->ProxyToSource.clear();
    // Rows that were deleted or went to another parent are passed over. If rows shown as [1, 0]
    // swap places in the source, their saved indexes now read 0 and 1, so the list becomes [0, 1]
    // and the same items stay on top.
    for (const QPersistentModelIndex &r : rows)
      if (r.isValid() && r.parent() == parent && r.row() < count && !seen[r.row()]) {
        seen[r.row()] = true;
        m->ProxyToSource.append(r.row());
      }
    for (int s = 0; s < count; ++s)
      if (!seen[s])
        m->ProxyToSource.append(s);
    m->RebuildSourceToProxy(count);
  }
  // The saved orders point to mappings that RebuildLookup may free, so they are cleared first.
  FSavedOrders.clear();
  RebuildLookup();
  QModelIndexList to;
  to.reserve(FSavedSource.size());
  // Needs the rebuilt lookup to find existing mappings under their new parents. A source index
  // that became invalid yields an invalid proxy index.
  for (const QPersistentModelIndex &s : std::as_const(FSavedSource))
    to.append(mapFromSource(s));
  changePersistentIndexList(FSavedProxy, to);
  FSavedProxy.clear();
  FSavedSource.clear();
  Q_EMIT layoutChanged();
}

} // namespace tavrin
