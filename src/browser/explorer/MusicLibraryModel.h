#pragma once

// The music explorer's tree as a model: one record (TMusicLibraryNode) per node, children made once, when the
// node is first expanded, and inserted in one go. While a node's children are being built it holds one
// "loading" row. No widget per node.

#include "database/explorer/MusicLibraryTypes.h"
#include "ui/dragdrop/DragTypes.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

class TMusicLibraryModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  // The role of a node's type (int) and of its id.
  static constexpr int NodeTypeRole = Qt::UserRole + 1;
  static constexpr int NodeIDRole = Qt::UserRole + 2;
  // The serial number of a node: stays with the node for its life, never reused.
  static constexpr int SerialRole = Qt::UserRole + 3;

  explicit TMusicLibraryModel(QObject *AParent = nullptr);
  ~TMusicLibraryModel() override;

  // Throws every node away and makes these the top-level nodes.
  void SetRoots(const QList<TMusicLibraryNode> &ARoots);
  // Text of the loading row, and of an empty caption ("[" + text + "]").
  void SetTexts(const QString &ALoading, const QString &AEmptyCaption);
  // The picture of an image number, selected or not (none by default).
  void SetIconSource(std::function<QIcon(const TMusicLibraryNode &)> ASource);

  QModelIndex index(int ARow, int AColumn, const QModelIndex &AParent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &AIndex) const override;
  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
  // A node made with a check box (HasCheckBox) is ticked and unticked through Qt::CheckStateRole.
  bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole = Qt::EditRole) override;
  // A dragged node carries itself (NodeMimeType: its serial, type and id) and its tracks' files as
  // "text/uri-list", in the node's track order, for the play queue and other programs. Roots are not dragged.
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QModelIndexList &AIndexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
  static constexpr const char *NodeMimeType = kExplorerNodeMimeType;
  // The files of a node's tracks (none by default).
  void SetFileSource(std::function<QStringList(const QModelIndex &)> ASource) { FFileSource = std::move(ASource); }

  // The record of a node; nullptr for the loading row or an invalid index.
  const TMusicLibraryNode *NodeOf(const QModelIndex &AIndex) const;
  TMusicLibraryNode *MutableNodeOf(const QModelIndex &AIndex);
  bool IsLoadingRow(const QModelIndex &AIndex) const;
  // The node and its ancestors, the top-level node first.
  TMusicLibraryChain ChainOf(const QModelIndex &AIndex) const;
  quint64 SerialOf(const QModelIndex &AIndex) const;
  // The node of the serial number, or an invalid index when it is gone.
  QModelIndex IndexOfSerial(quint64 ASerial) const;
  // Whether the children of the node are being built.
  bool IsLoading(const QModelIndex &AIndex) const;

  // The node's children are being built: it shows the loading row.
  void BeginLoading(const QModelIndex &AIndex);
  // The node's children, in the order given (the loading row goes). With AHasChildren false the node loses its
  // expander. The node counts as expanded from now on.
  void SetChildren(const QModelIndex &AIndex, const QList<TMusicLibraryNode> &AChildren, bool AHasChildren = true);
  // A node added below the parent after it was expanded (a new library, a new folder); returns its index.
  QModelIndex AppendChild(const QModelIndex &AParent, const TMusicLibraryNode &ANode);
  void RemoveNode(const QModelIndex &AIndex);
  // Changes a node's caption and images in place.
  void UpdateNode(const QModelIndex &AIndex, const QString &ACaption, int AImage);

  // Every created node in tree order (depth first), the loading rows left out.
  QList<QModelIndex> AllNodes() const;

private:
  struct TItem;
  TItem *ItemOf(const QModelIndex &AIndex) const;
  QModelIndex IndexOfItem(const TItem *AItem) const;
  std::unique_ptr<TItem> MakeItem(const TMusicLibraryNode &ANode, TItem *AParent);
  void Forget(TItem *AItem);
  void RemoveChildren(const QModelIndex &AIndex, TItem *AItem);

  std::unique_ptr<TItem> FRoot;
  QHash<quint64, TItem *> FBySerial;
  quint64 FNextSerial = 1;
  QString FLoadingText, FEmptyText;
  std::function<QIcon(const TMusicLibraryNode &)> FIconSource;
  std::function<QStringList(const QModelIndex &)> FFileSource;
};

} // namespace tavrin
