#pragma once

// The tree of the playlists view and of the playlist choosers as a model: one record (TPlaylistNode) per node.
// The view has the three fixed roots (smart playlists, playlists, web radio); a chooser shows one section without
// its root. A root or folder reads its children when it is first expanded (canFetchMore / fetchMore): no
// placeholder rows, and no widget per row.

#include "services/playlists/NowPlayingList.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

class TPlaylistTreeStore;

// The "PlaylistBrowser" text of the language files (n as they number them).
QString PlaylistBrowserText(int ANumber);

// A node's picture: roots, folders (another when selected), playlists and smart playlists.
QIcon PlaylistNodeIcon(const TPlaylistNode &ANode);

// The static text of a playlist drawn after its name, in a quieter colour.
class TPlaylistNodeDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
};

class TPlaylistTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  // The static text drawn after a playlist's name ("(comment, 12 files, 40:00)"), and the full name path.
  static constexpr int StaticTextRole = Qt::UserRole + 1;
  static constexpr int NamePathRole = Qt::UserRole + 2;

  // ASection pntUndefined: the three roots of the view; otherwise that section alone, without its root.
  explicit TPlaylistTreeModel(TPlaylistTreeStore &AStore, TPlaylistNodeType ASection = pntUndefined,
                              QObject *AParent = nullptr);
  ~TPlaylistTreeModel() override;

  TPlaylistTreeStore &Store() const { return FStore; }
  // Items get check boxes (the choosers' multi and export modes).
  void SetCheckable(bool AValue);
  bool Checkable() const { return FCheckable; }
  void SetIconSource(std::function<QIcon(const TPlaylistNode &)> ASource) { FIconSource = std::move(ASource); }
  // Called with every drop on a node (the view decides and does the work); the MIME types it takes.
  std::function<bool(const QMimeData *, const QModelIndex &, bool ADropOnly)> DropHandler;
  std::function<QMimeData *(const QModelIndexList &)> DragData;

  QModelIndex index(int ARow, int AColumn, const QModelIndex &AParent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &AIndex) const override;
  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex &AParent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex &AParent) const override;
  void fetchMore(const QModelIndex &AParent) override;
  QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole) override;
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QModelIndexList &AIndexes) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
  bool canDropMimeData(const QMimeData *AData, Qt::DropAction AAction, int ARow, int AColumn,
                       const QModelIndex &AParent) const override;
  bool dropMimeData(const QMimeData *AData, Qt::DropAction AAction, int ARow, int AColumn,
                    const QModelIndex &AParent) override;

  // Throws every node away: the three roots (or the section's top level, read at once).
  void Reset();
  const TPlaylistNode *NodeOf(const QModelIndex &AIndex) const;
  TPlaylistNode *MutableNodeOf(const QModelIndex &AIndex);
  // The root of a section (invalid in a chooser).
  QModelIndex Root(TPlaylistNodeType ASection) const;
  // The smart-playlist folder followed by the name of every node below the roots, each followed by "/"; a
  // root's path is the smart-playlist folder itself.
  QString NamePath(const QModelIndex &AIndex) const;
  // For a smart-playlist node: its folder or file on disk (the name path without the final "/").
  QString DiskPath(const QModelIndex &AIndex) const { return NamePath(AIndex).chopped(1); }
  // The node's children are read again (the node stays, collapsed or not, as the view has it).
  void Reload(const QModelIndex &AIndex);
  void RemoveNode(const QModelIndex &AIndex);
  // The node's record changed (name, comment, statistics): its row is repainted.
  void NodeChanged(const QModelIndex &AIndex);
  // Sorts the loaded children of a node by name (folders stay before items).
  void SortChildren(const QModelIndex &AIndex);
  // The direct child of AParent with that kind and id; invalid when none is loaded.
  QModelIndex FindChild(const QModelIndex &AParent, TPlaylistItemType AKind, int AID) const;
  // Every loaded node in tree order.
  QModelIndexList AllNodes() const;
  // The checked items in tree order.
  QModelIndexList CheckedItems() const;
  // How many times children were read (tests and benchmarks).
  int Loads() const { return FLoads; }

  // The texts of a node: the name shown, the static text after it, its hint.
  static QString DisplayText(const TPlaylistNode &ANode);
  static QString StaticText(const TPlaylistNode &ANode);
  QString Hint(const QModelIndex &AIndex) const;

private:
  struct TItem;
  TItem *ItemOf(const QModelIndex &AIndex) const;
  QModelIndex IndexOfItem(const TItem *AItem) const;
  void Load(TItem *AItem, const QModelIndex &AIndex);
  void CollectAll(const QModelIndex &AParent, QModelIndexList &AOut) const;

  TPlaylistTreeStore &FStore;
  TPlaylistNodeType FSection;
  std::unique_ptr<TItem> FRoot;
  bool FCheckable = false;
  int FLoads = 0;
  std::function<QIcon(const TPlaylistNode &)> FIconSource;
};

} // namespace tavrin
