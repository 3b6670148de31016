#pragma once

// The tree of a track list as node records (kind, detail id, caption), one small record per row; a view paints a
// row from the track cache by its id. Changes made between BeginUpdate and EndUpdate reach the views as one reset;
// outside such a pair each change is announced as rows inserted or removed.
//
// The columns are those of the list's column template: each carries its column id, which the header gives under
// ColumnIdRole. A cell's data comes from the cell source the track list installs (the model keeps nothing per
// cell); without one, the first column shows group captions only.

#include "core/helpers/LargeBlocks.h"

#include <QAbstractItemModel>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

enum TTrackNodeKind : uint8_t { tnkTrack = 0, tnkGroup = 1, tnkSubtrack = 2 };

struct TTrackNodeRecord
{
  QString Caption;  // group rows only
  int32_t ID = 0;
  TTrackNodeKind Kind = tnkTrack;
  bool Expanded = false;
};

// One column of a track list: its id ("cn_artist"), its caption, its width in pixels and whether it shows.
struct TTrackColumn
{
  QString ID;
  QString Caption;
  int Width = 100;
  bool Visible = true;
};

// What a row shows in a column; asked at paint time, never stored.
class TTrackCellSource
{
public:
  virtual ~TTrackCellSource() = default;
  virtual QVariant CellData(const TTrackNodeRecord &ARecord, const QString &AColumnId, int ARole) const = 0;
};

class TTrackNodeModel : public QAbstractItemModel
{
  Q_OBJECT
public:
  enum Roles { IdRole = Qt::UserRole + 1, KindRole, ColumnIdRole };
  using TNode = int32_t;  // a node's handle; kNoNode is the invisible root
  static constexpr TNode kNoNode = -1;

  explicit TTrackNodeModel(QObject *AParent = nullptr);

  void BeginUpdate();
  void EndUpdate();
  void Clear();
  // Room for ACount more nodes at the top, made once.
  void ReserveRoots(size_t ACount);

  TNode AddNode(TNode AParent, TTrackNodeKind AKind, int32_t AID, const QString &ACaption = QString());
  void DeleteChildren(TNode ANode);
  void SetExpanded(TNode ANode, bool AExpanded);

  int ChildCount(TNode AParent) const;
  TNode Child(TNode AParent, int ARow) const;
  // A node's record, made when asked: the model keeps a caption only for the nodes that have one.
  TTrackNodeRecord Record(TNode ANode) const
  {
    const TNodeSlot &slot = FNodes[size_t(ANode)];
    return TTrackNodeRecord{slot.Extra ? FExtras[slot.Extra - 1].Caption : QString(), slot.ID, slot.Kind,
                            slot.Expanded};
  }
  int32_t IDOf(TNode ANode) const { return FNodes[size_t(ANode)].ID; }
  TTrackNodeKind KindOf(TNode ANode) const { return FNodes[size_t(ANode)].Kind; }
  TNode NodeOf(const QModelIndex &AIndex) const;
  QModelIndex IndexOf(TNode ANode) const;
  // The nodes of a kind in tree order (depth first).
  std::vector<TNode> NodesOfKind(TTrackNodeKind AKind) const;
  // Every node in tree order (depth first).
  std::vector<TNode> AllNodes() const;
  TNode ParentOf(TNode ANode) const { return FNodes[size_t(ANode)].Parent; }
  int RowOf(TNode ANode) const { return FNodes[size_t(ANode)].Row; }

  // The columns; setting them resets the model.
  void SetColumns(std::vector<TTrackColumn> AColumns);
  const std::vector<TTrackColumn> &Columns() const { return FColumns; }
  // The first column whose id equals AId ignoring case, -1 when none: stored ids are spelt apart
  // ("cn_lastplayed", "cn_LastPlayed").
  int IndexOfColumnId(const QString &AId) const;
  QString ColumnId(int AColumn) const;
  void SetCellSource(std::shared_ptr<const TTrackCellSource> ASource);
  const TTrackCellSource *CellSource() const { return FCellSource.get(); }

  // Puts the children of AParent into the order given (a permutation of them), as one layout change that keeps
  // persistent indexes on their nodes.
  void ReorderChildren(TNode AParent, const std::vector<TNode> &AOrder);

  QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &child) const override;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
  // Twenty bytes a node: a list of 100,000 tracks holds no caption and no child list per row. A node with a
  // caption or children has an extra record (Extra is its index + 1).
  struct TNodeSlot
  {
    int32_t ID = 0;
    TNode Parent = kNoNode;
    int32_t Row = 0;
    uint32_t Extra = 0;
    TTrackNodeKind Kind = tnkTrack;
    bool Expanded = false;
  };
  struct TNodeExtra
  {
    QString Caption;
    std::vector<TNode> Children;
  };
  TNodeExtra &ExtraOf(TNode ANode);
  std::vector<TNode> &ChildrenOf(TNode AParent) { return AParent == kNoNode ? FRoots : ExtraOf(AParent).Children; }
  const std::vector<TNode> &ChildrenOf(TNode AParent) const
  {
    if (AParent == kNoNode)
      return FRoots;
    const TNodeSlot &slot = FNodes[size_t(AParent)];
    return slot.Extra ? FExtras[slot.Extra - 1].Children : FNoChildren;
  }

  // Removed nodes stay unreachable until the next Clear. A whole list's nodes are made at once (ReserveRoots).
  std::vector<TNodeSlot, TLargeBlockAllocator<TNodeSlot>> FNodes;
  std::vector<TNodeExtra> FExtras;
  std::vector<TNode> FRoots;
  const std::vector<TNode> FNoChildren;
  std::vector<TTrackColumn> FColumns;
  std::shared_ptr<const TTrackCellSource> FCellSource;
  int FUpdateDepth = 0;
};

} // namespace tavrin
