#pragma once

// The order a sorted tree shows its rows in: a proxy over the tree's own model that keeps, per parent, the
// order of the children as the last sort left it. The source model's order is the tree's natural order, so
// "unsorted" is that order again. Only the children of one parent are reordered at a time; rows the source adds
// later follow the row before them in the source, and the source's own moves keep the order the rows had.

#include <QAbstractProxyModel>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

class TVstSortModel : public QAbstractProxyModel
{
  Q_OBJECT

public:
  // True when the source row A goes before the source row B (both children of the parent being sorted).
  using TRowLess = std::function<bool(int A, int B)>;

  explicit TVstSortModel(QObject *AOwner = nullptr);
  ~TVstSortModel() override;

  void setSourceModel(QAbstractItemModel *ASource) override;
  QModelIndex mapToSource(const QModelIndex &AProxy) const override;
  QModelIndex mapFromSource(const QModelIndex &ASource) const override;
  QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &child) const override;
  QModelIndex sibling(int row, int column, const QModelIndex &idx) const override;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;

  // Reorders the children of AParent (an index of this model) by ALess, stably from the order they have now.
  void SortChildren(const QModelIndex &AParent, const TRowLess &ALess);
  // The source rows of AParent's children in the order shown.
  QList<int> SourceOrder(const QModelIndex &AParent) const;

private:
  struct TMapping
  {
    QList<int> ProxyToSource;
    QList<int> SourceToProxy; // -1 for a row on its way out
    QPersistentModelIndex SourceParent;
    void RebuildSourceToProxy(int ASourceRows);
  };

  TMapping *MappingOf(const QModelIndex &ASourceParent) const;
  TMapping *FindMapping(const QModelIndex &ASourceParent) const;
  void RebuildLookup() const;
  void Clear();

  void SourceDataChanged(const QModelIndex &ATopLeft, const QModelIndex &ABottomRight, const QList<int> &ARoles);
  void SourceHeaderDataChanged(Qt::Orientation AOrientation, int AFirst, int ALast);
  void SourceRowsAboutToBeInserted(const QModelIndex &AParent, int AFirst, int ALast);
  void SourceRowsInserted(const QModelIndex &AParent, int AFirst, int ALast);
  void SourceRowsAboutToBeRemoved(const QModelIndex &AParent, int AFirst, int ALast);
  void SourceRowsRemoved(const QModelIndex &AParent, int AFirst, int ALast);
  void SourceLayoutAboutToBeChanged();
  void SourceLayoutChanged();

  QList<QMetaObject::Connection> FConnections;
  mutable std::unique_ptr<TMapping> FRoot;
  mutable std::vector<std::unique_ptr<TMapping>> FChildren;
  mutable QHash<QModelIndex, TMapping *> FLookup;
  // The parent mapping an insertion or removal under way works on (null: the parent had none).
  TMapping *FPending = nullptr;
  int FPendingAt = 0;
  // What a source layout change keeps: each mapping's rows in their shown order, and the proxy's persistent
  // indexes with the source rows they stand for.
  std::vector<std::pair<TMapping *, QList<QPersistentModelIndex>>> FSavedOrders;
  QModelIndexList FSavedProxy;
  QList<QPersistentModelIndex> FSavedSource;
};

} // namespace tavrin
