#pragma once

// The album browser's tree as a model over the album view data module's list: group rows at the top with their
// albums below, or album rows alone. No widget and no copy per album: a row is an index into the list.

#include "browser/albums/AlbumTreeBuilder.h"
#include "ui/dragdrop/DragTypes.h"

#include <QAbstractItemModel>
#include <QSet>

#include <functional>

namespace tavrin {

class TAlbumTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  enum TRole { KindRole = Qt::UserRole + 1, ItemIndexRole, AlbumIDRole, GroupCountRole, GroupReleaseTypeRole };
  enum TKind { kGroup = 1, kAlbum = 2 };

  explicit TAlbumTreeModel(QObject *AParent = nullptr);

  // A new tree over the list (which must outlive the model's use of it until the next SetTree).
  void SetTree(const std::vector<std::unique_ptr<TDBAlbumItem>> *AItems, TAlbumTree ATree);
  void Clear();
  void SetChecksShown(bool AValue);
  bool ChecksShown() const { return FChecksShown; }

  // The list item of an index, nullptr for a group or an index outside the list.
  const TDBAlbumItem *Item(const QModelIndex &AIndex) const;
  int Kind(const QModelIndex &AIndex) const;
  bool IsGrouped() const { return FTree.Grouped; }
  const TAlbumTree &Tree() const { return FTree; }
  // The first album row of the list index / the album id; invalid when none.
  QModelIndex IndexOfItem(int AItemIndex) const;
  QModelIndex IndexOfAlbum(int AAlbumID) const;
  // The album ids of the checked albums, in tree order.
  QList<int> CheckedAlbums() const;
  // Checks exactly the albums for which AWant answers true (given each item and whether it is checked now).
  void CheckAlbums(const std::function<bool(const TDBAlbumItem &, bool)> &AWant);
  bool AnyChecked() const { return !FChecked.isEmpty(); }

  QModelIndex index(int ARow, int AColumn, const QModelIndex &AParent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &AChild) const override;
  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QModelIndexList &AIndexes) const override;

  static constexpr const char *kAlbumMimeType = kAlbumIDsMimeType;

private:
  int ItemIndexOf(const QModelIndex &AIndex) const;
  Qt::CheckState GroupCheckState(int AGroup) const;

  const std::vector<std::unique_ptr<TDBAlbumItem>> *FItems = nullptr;
  TAlbumTree FTree;
  QSet<int> FChecked;  // list indexes
  bool FChecksShown = false;
};

} // namespace tavrin
