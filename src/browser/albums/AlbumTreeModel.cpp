/*
 * Presents an album tree to Qt views, either as group rows with albums below them or as album rows
 * alone. Album rows resolve through ItemIndexOf to a position in a list the model borrows, and
 * checks are stored by that same position, so an album standing in several groups has one shared
 * check. SetTree replaces list, tree and checks together inside a model reset. Reordering or
 * shrinking the list without a new SetTree would make rows and checks refer to other albums.
 */
#include "browser/albums/AlbumTreeModel.h"

#include <QMimeData>

namespace tavrin {

// Internal ids: 0 for a top-level row, group + 1 for an album inside a group.

TAlbumTreeModel::TAlbumTreeModel(QObject *AParent) : QAbstractItemModel(AParent) {}

void TAlbumTreeModel::SetTree(const std::vector<std::unique_ptr<TDBAlbumItem>> *AItems, TAlbumTree ATree)
{
  beginResetModel();
  FItems = AItems;
  FTree = std::move(ATree);
  // The checks are positions in the previous list and would mark unrelated albums in the new one.
  FChecked.clear();
  endResetModel();
}

void TAlbumTreeModel::Clear()
{
  SetTree(nullptr, TAlbumTree());
}

void TAlbumTreeModel::SetChecksShown(bool AValue)
{
  if (FChecksShown == AValue)
    return;
  // The check state and the checkable flag change on all rows at once, so the views are told to
  // read everything again. Hiding the checks also forgets them.
  beginResetModel();
  FChecksShown = AValue;
  if (!AValue)
    FChecked.clear();
  endResetModel();
}

int TAlbumTreeModel::ItemIndexOf(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid() || !FItems)
    return -1;
  int index = -1;
  if (!FTree.Grouped) {
    index = FTree.Flat.at(size_t(AIndex.row()));
  } else if (AIndex.internalId() != 0) {
    // The internal id is the group's number plus one: id 3 with row 0 is the first album of group
    // 2.
    index = FTree.Groups.at(size_t(AIndex.internalId() - 1)).Items.at(size_t(AIndex.row()));
  }
  // Group rows arrive here with -1 still set. The upper bound covers a tree that holds positions
  // beyond the end of the list.
  return index >= 0 && index < int(FItems->size()) ? index : -1;
}

const TDBAlbumItem *TAlbumTreeModel::Item(const QModelIndex &AIndex) const
{
  const int index = ItemIndexOf(AIndex);
  return index >= 0 ? (*FItems)[size_t(index)].get() : nullptr;
}

int TAlbumTreeModel::Kind(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid())
    return 0;
  // Id 0 alone is not enough to tell a group, since the albums of a flat tree are top-level rows
  // with id 0 too.
  return FTree.Grouped && AIndex.internalId() == 0 ? kGroup : kAlbum;
}

QModelIndex TAlbumTreeModel::IndexOfItem(int AItemIndex) const
{
  if (!FTree.Grouped) {
    for (size_t i = 0; i < FTree.Flat.size(); ++i)
      if (FTree.Flat[i] == AItemIndex)
        return createIndex(int(i), 0, quintptr(0));
    return QModelIndex();
  }
  // An album that stands in several groups is found in the first of them, in tree order.
  for (size_t g = 0; g < FTree.Groups.size(); ++g) {
    const std::vector<int> &items = FTree.Groups[g].Items;
    const auto it = std::find(items.begin(), items.end(), AItemIndex);
    if (it != items.end())
      return createIndex(int(it - items.begin()), 0, quintptr(g + 1));
  }
  return QModelIndex();
}

QModelIndex TAlbumTreeModel::IndexOfAlbum(int AAlbumID) const
{
  if (!FItems)
    return QModelIndex();
  for (size_t i = 0; i < FItems->size(); ++i)
    if ((*FItems)[i]->AlbumID == AAlbumID) {
      // The search goes on when a matching item has no row, as a grouped tree need not show the
      // whole list.
      const QModelIndex index = IndexOfItem(int(i));
      if (index.isValid())
        return index;
    }
  return QModelIndex();
}

QList<int> TAlbumTreeModel::CheckedAlbums() const
{
  QList<int> ids;
  if (!FItems)
    return ids;
  const auto add = [&](int AIndex) {
    // An album in two groups is visited twice, and the second test keeps its id from being listed
    // twice.
    if (FChecked.contains(AIndex) && !ids.contains((*FItems)[size_t(AIndex)]->AlbumID))
      ids << (*FItems)[size_t(AIndex)]->AlbumID;
  };
  if (!FTree.Grouped)
    for (int index : FTree.Flat)
      add(index);
  for (const TAlbumGroup &group : FTree.Groups)
    for (int index : group.Items)
      add(index);
  return ids;
}

void TAlbumTreeModel::CheckAlbums(const std::function<bool(const TDBAlbumItem &, bool)> &AWant)
{
  if (!FItems)
    return;
  // The new set is built aside, so AWant is told the state from before the call for each item.
  QSet<int> checked;
  for (size_t i = 0; i < FItems->size(); ++i)
    if (AWant(*(*FItems)[i], FChecked.contains(int(i))))
      checked.insert(int(i));
  FChecked = checked;
  // Every row's box, groups with their albums.
  const int rows = rowCount();
  if (rows == 0)
    return;
  // A dataChanged range lies under a single parent, hence one signal for the top rows and one for
  // each group that has albums.
  Q_EMIT dataChanged(index(0, 0), index(rows - 1, 0), {Qt::CheckStateRole});
  for (int r = 0; r < rows; ++r) {
    const QModelIndex parent = index(r, 0);
    if (const int children = rowCount(parent); children > 0)
      Q_EMIT dataChanged(index(0, 0, parent), index(children - 1, 0, parent), {Qt::CheckStateRole});
  }
}

QModelIndex TAlbumTreeModel::index(int ARow, int AColumn, const QModelIndex &AParent) const
{
  if (AColumn != 0 || ARow < 0 || ARow >= rowCount(AParent))
    return QModelIndex();
  if (!AParent.isValid())
    return createIndex(ARow, 0, quintptr(0));
  // The parent is a group here, because rowCount answers 0 for an album and the range test above
  // has then already returned.
  return createIndex(ARow, 0, quintptr(AParent.row() + 1));
}

QModelIndex TAlbumTreeModel::parent(const QModelIndex &AChild) const
{
  if (!AChild.isValid() || AChild.internalId() == 0)
    return QModelIndex();
  // Reverses what index() encodes: id 3 belongs to the group at top-level row 2.
  return createIndex(int(AChild.internalId() - 1), 0, quintptr(0));
}

int TAlbumTreeModel::rowCount(const QModelIndex &AParent) const
{
  if (!FItems)
    return 0;
  if (!AParent.isValid())
    return FTree.Grouped ? int(FTree.Groups.size()) : int(FTree.Flat.size());
  if (AParent.column() != 0 || Kind(AParent) != kGroup)
    return 0;
  return int(FTree.Groups.at(size_t(AParent.row())).Items.size());
}

int TAlbumTreeModel::columnCount(const QModelIndex &) const
{
  return 1;
}

Qt::CheckState TAlbumTreeModel::GroupCheckState(int AGroup) const
{
  const std::vector<int> &items = FTree.Groups.at(size_t(AGroup)).Items;
  const auto checked = std::count_if(items.begin(), items.end(), [this](int i) { return FChecked.contains(i); });
  // The test for zero comes first, so an empty group shows as unchecked rather than checked.
  return checked == 0 ? Qt::Unchecked : checked == qsizetype(items.size()) ? Qt::Checked : Qt::PartiallyChecked;
}

QVariant TAlbumTreeModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid())
    return QVariant();
  const int kind = Kind(AIndex);
  if (kind == kGroup) {
    const TAlbumGroup &group = FTree.Groups.at(size_t(AIndex.row()));
    switch (ARole) {
      case Qt::DisplayRole:
      case Qt::AccessibleTextRole: {
        const QString text = group.GroupDisplay.isEmpty() ? group.GroupValue : group.GroupDisplay;
        // The plain display text wins over the sort-order value; an empty text and "-1" are both
        // shown as N/A.
        return text.isEmpty() || text == QLatin1String("-1") ? QStringLiteral("N/A") : text;
      }
      case KindRole:
        return kGroup;
      case ItemIndexRole:
        return -1;
      case GroupCountRole:
        return int(group.Items.size());
      case GroupReleaseTypeRole:
        return group.GroupReleaseType;
      case Qt::CheckStateRole:
        // An invalid QVariant for this role makes the view draw no box at all.
        return FChecksShown ? QVariant(GroupCheckState(AIndex.row())) : QVariant();
      default:
        return QVariant();
    }
  }
  const int itemIndex = ItemIndexOf(AIndex);
  if (itemIndex < 0)
    return QVariant();
  const TDBAlbumItem &item = *(*FItems)[size_t(itemIndex)];
  switch (ARole) {
    case Qt::DisplayRole:
      return item.AlbumName();
    case Qt::AccessibleTextRole:
      return item.Artist.isEmpty() ? item.AlbumName() : item.AlbumName() + QStringLiteral(", ") + item.Artist;
    case KindRole:
      return kAlbum;
    case ItemIndexRole:
      return itemIndex;
    case AlbumIDRole:
      return item.AlbumID;
    case Qt::CheckStateRole:
      return FChecksShown ? QVariant(FChecked.contains(itemIndex) ? Qt::Checked : Qt::Unchecked) : QVariant();
    default:
      return QVariant();
  }
}

bool TAlbumTreeModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
  if (ARole != Qt::CheckStateRole || !FChecksShown || !AIndex.isValid())
    return false;
  // Anything other than Qt::Checked clears the check, a partial state included.
  const bool check = AValue.toInt() == Qt::Checked;
  if (Kind(AIndex) == kGroup) {
    // Checking a group checks all its albums. The casts to void give both branches one type, since
    // insert and remove return different ones.
    for (int i : FTree.Groups.at(size_t(AIndex.row())).Items)
      check ? (void)FChecked.insert(i) : (void)FChecked.remove(i);
    const int count = rowCount(AIndex);
    Q_EMIT dataChanged(AIndex, AIndex, {Qt::CheckStateRole});
    if (count > 0)
      Q_EMIT dataChanged(index(0, 0, AIndex), index(count - 1, 0, AIndex), {Qt::CheckStateRole});
    return true;
  }
  const int itemIndex = ItemIndexOf(AIndex);
  if (itemIndex < 0)
    return false;
  check ? (void)FChecked.insert(itemIndex) : (void)FChecked.remove(itemIndex);
  Q_EMIT dataChanged(AIndex, AIndex, {Qt::CheckStateRole});
  // A group's box is worked out from its albums, so it has to be redrawn when one of them changes.
  if (AIndex.parent().isValid())
    Q_EMIT dataChanged(AIndex.parent(), AIndex.parent(), {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags TAlbumTreeModel::flags(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (FChecksShown)
    flags |= Qt::ItemIsUserCheckable;
  // Only albums can be dragged, and the no-children flag spares the view from asking for rows
  // below them.
  if (Kind(AIndex) == kAlbum)
    flags |= Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
  return flags;
}

QStringList TAlbumTreeModel::mimeTypes() const
{
  return {QLatin1String(kAlbumMimeType)};
}

QMimeData *TAlbumTreeModel::mimeData(const QModelIndexList &AIndexes) const
{
  QStringList ids;
  // Group rows have no item and are passed over; albums 12 and 7 give the text "12,7".
  for (const QModelIndex &index : AIndexes)
    if (const TDBAlbumItem *item = Item(index))
      ids << QString::number(item->AlbumID);
  // A null result tells Qt that there is nothing to drag, as when only groups are selected.
  if (ids.isEmpty())
    return nullptr;
  auto *mime = new QMimeData;
  mime->setData(QLatin1String(kAlbumMimeType), ids.join(QLatin1Char(',')).toLatin1());
  return mime;
}

} // namespace tavrin
