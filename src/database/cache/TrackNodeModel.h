#pragma once

// The tree of a track list as node records (kind, detail id, caption), one small record per row; a view paints a
// row from the track cache by its id. Changes made between BeginUpdate and EndUpdate reach the views as one reset;
// outside such a pair each change is announced as rows inserted or removed.

#include <QAbstractItemModel>
#include <QString>

#include <cstdint>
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

class TTrackNodeModel : public QAbstractItemModel
{
  Q_OBJECT
public:
  enum Roles { IdRole = Qt::UserRole + 1, KindRole };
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
  const TTrackNodeRecord &Record(TNode ANode) const { return FNodes[size_t(ANode)].Record; }
  TNode NodeOf(const QModelIndex &AIndex) const;
  QModelIndex IndexOf(TNode ANode) const;
  // The nodes of a kind in tree order (depth first).
  std::vector<TNode> NodesOfKind(TTrackNodeKind AKind) const;

  QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &child) const override;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
  struct TNodeSlot
  {
    TTrackNodeRecord Record;
    TNode Parent = kNoNode;
    int32_t Row = 0;
    std::vector<TNode> Children;
  };
  std::vector<TNode> &ChildrenOf(TNode AParent) { return AParent == kNoNode ? FRoots : FNodes[size_t(AParent)].Children; }
  const std::vector<TNode> &ChildrenOf(TNode AParent) const
  {
    return AParent == kNoNode ? FRoots : FNodes[size_t(AParent)].Children;
  }

  std::vector<TNodeSlot> FNodes;  // removed nodes stay unreachable until the next Clear
  std::vector<TNode> FRoots;
  int FUpdateDepth = 0;
};

} // namespace tavrin
