/*
 * Presents playlist folders and playlists as a lazily filled tree for Qt views and draws the extra
 * text behind a playlist's name. Each index carries a pointer to its TItem, and the hidden FRoot
 * stands for the invalid index; ItemOf and IndexOfItem convert between the two. Views ask
 * hasChildren and canFetchMore, and fetchMore leads to Load, which reads the children from the
 * store and inserts their rows. Changes to the tree must keep RowInParent in step with the child
 * vectors, because parent() builds its indexes from it. Drops and drag data are left to handlers
 * that the owner sets.
 */
#include "playlists/views/PlaylistTreeModel.h"

#include "core/global/Z9Global.h"
#include "ui/dragdrop/DragTypes.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "services/playlists/SmartPlaylistManager.h"
#include "playlists/views/PlaylistTreeStore.h"
#include "ui/dragdrop/TrackMimeData.h"
#include "ui/look/ResourceDataModule.h"

#include <QApplication>
#include <QCollator>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace tavrin {

QString PlaylistBrowserText(int ANumber)
{
  return Glo()->TM()->GetSectionString(QStringLiteral("PlaylistBrowser"), ANumber);
}

namespace {

// The limit of a smart playlist's hint, as its limiter has it; empty when it does not limit.
QString LimitText(const TQueryContentLimiter &ALimiter)
{
  switch (ALimiter.Limiter) {
  case ltSongs: return QStringLiteral("Limit to %1 tracks").arg(ALimiter.Value);
  case ltAvailable: return QStringLiteral("Limit to available tracks");
  case ltUnavailable: return QStringLiteral("Limit to unavailable tracks");
  case ltMinutes: return QStringLiteral("Limit to %1 minutes").arg(ALimiter.Value);
  case ltHours: return QStringLiteral("Limit to %1 hours").arg(ALimiter.Value);
  case ltMegabytes: return QStringLiteral("Limit to %1 Mb").arg(ALimiter.Value);
  case ltGigabytes: return QStringLiteral("Limit to %1 Gb").arg(ALimiter.Value);
  default: return QString();
  }
}

QString SelectByText(int ASelectBy)
{
  // The position in the array is the SelectBy value: 0 gives "No special selection." and 13 gives
  // "Random.". A value outside 0 to 13 gives an empty text, so the order here must not change.
  static const char *const kTexts[] = {"No special selection.", "Highest rating.", "Lowest rating.", "Artist.",
                                       "Album.", "Title.", "Genre.", "Most recently played.",
                                       "Least recently played.", "Most recently added.", "Least recently added.",
                                       "Most played.", "Least played.", "Random."};
  return ASelectBy >= 0 && ASelectBy < int(std::size(kTexts)) ? QLatin1String(kTexts[ASelectBy]) : QString();
}

constexpr const char *kNodeMime = kPlaylistNodeMimeType;

} // namespace

// A tree node that owns its children. They are held by unique_ptr so that a TItem keeps its
// address when the vector grows or is sorted; model indexes store that address.
struct TPlaylistTreeModel::TItem
{
  TPlaylistNode Node;
  TItem *Parent = nullptr;
  std::vector<std::unique_ptr<TItem>> Children;
  Qt::CheckState Check = Qt::Unchecked;
  // Cached so that parent() needs no search among the siblings. It goes stale when the parent's
  // vector is reordered or shortened, until Renumber runs.
  int RowInParent = 0;

  int Row() const { return RowInParent; }
  void Renumber()
  {
    for (size_t i = 0; i < Children.size(); ++i)
      Children[i]->RowInParent = int(i);
  }
  bool CanHaveChildren() const { return Node.ItemType == ptRoot || Node.ItemType == ptFolder; }
};

TPlaylistTreeModel::TPlaylistTreeModel(TPlaylistTreeStore &AStore, TPlaylistNodeType ASection, QObject *AParent)
    : QAbstractItemModel(AParent), FStore(AStore), FSection(ASection), FRoot(std::make_unique<TItem>())
{
  Reset();
}

TPlaylistTreeModel::~TPlaylistTreeModel() = default;

// Check states live in the items and survive this reset, since the tree itself is kept. Views,
// however, drop their indexes and with them selection and expansion.
void TPlaylistTreeModel::SetCheckable(bool AValue)
{
  beginResetModel();
  FCheckable = AValue;
  endResetModel();
}

void TPlaylistTreeModel::Reset()
{
  // The store is invalidated first, so that the children read after the reset are fresh.
  FStore.Invalidate();
  beginResetModel();
  FRoot = std::make_unique<TItem>();
  // The view's three roots are created without touching the store; their children wait for the
  // first expansion.
  if (FSection == pntUndefined) {
    const std::pair<TPlaylistNodeType, int> roots[] = {{pntSmartPlaylist, 25}, {pntPlaylist, 26}, {pntWebradio, 27}};
    for (const auto &[section, text] : roots) {
      auto item = std::make_unique<TItem>();
      item->Node.PlaylistNodeType = section;
      item->Node.ItemType = ptRoot;
      item->Node.ID = section == pntPlaylist ? -2 : 0;
      item->Node.Name = PlaylistBrowserText(text);
      item->Parent = FRoot.get();
      FRoot->Children.push_back(std::move(item));
    }
    // The roots were appended with row 0 each; this gives them 0, 1 and 2.
    FRoot->Renumber();
  } else {
    // A chooser's top level is its section's root, read at once.
    FRoot->Node.PlaylistNodeType = FSection;
    FRoot->Node.ItemType = ptRoot;
    FRoot->Node.ID = FSection == pntPlaylist ? -2 : 0;
  }
  endResetModel();
  // Load announces inserted rows, and that must not happen between beginResetModel and
  // endResetModel, so it runs after the reset is complete.
  if (FSection != pntUndefined)
    Load(FRoot.get(), QModelIndex());
}

TPlaylistTreeModel::TItem *TPlaylistTreeModel::ItemOf(const QModelIndex &AIndex) const
{
  return AIndex.isValid() ? static_cast<TItem *>(AIndex.internalPointer()) : FRoot.get();
}

QModelIndex TPlaylistTreeModel::IndexOfItem(const TItem *AItem) const
{
  // FRoot is not shown; its index is the invalid one, which Qt takes as the top level.
  if (!AItem || AItem == FRoot.get())
    return QModelIndex();
  return createIndex(AItem->Row(), 0, const_cast<TItem *>(AItem));
}

QModelIndex TPlaylistTreeModel::index(int ARow, int AColumn, const QModelIndex &AParent) const
{
  const TItem *parent = ItemOf(AParent);
  if (AColumn != 0 || ARow < 0 || ARow >= int(parent->Children.size()))
    return QModelIndex();
  return createIndex(ARow, 0, parent->Children[size_t(ARow)].get());
}

QModelIndex TPlaylistTreeModel::parent(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid())
    return QModelIndex();
  return IndexOfItem(ItemOf(AIndex)->Parent);
}

int TPlaylistTreeModel::rowCount(const QModelIndex &AParent) const
{
  // By Qt's convention children hang below column 0 alone.
  if (AParent.column() > 0)
    return 0;
  return int(ItemOf(AParent)->Children.size());
}

int TPlaylistTreeModel::columnCount(const QModelIndex &) const { return 1; }

// A root or folder not yet read claims to have children, so that the view draws an expander and
// the user can trigger the read. After the read the answer follows the real child list.
bool TPlaylistTreeModel::hasChildren(const QModelIndex &AParent) const
{
  const TItem *item = ItemOf(AParent);
  if (!AParent.isValid())
    return !item->Children.empty();
  if (!item->CanHaveChildren())
    return false;
  return !item->Node.HasBeenExpanded || !item->Children.empty();
}

bool TPlaylistTreeModel::canFetchMore(const QModelIndex &AParent) const
{
  // The top level is filled by Reset and not through fetchMore.
  if (!AParent.isValid())
    return false;
  const TItem *item = ItemOf(AParent);
  return item->CanHaveChildren() && !item->Node.HasBeenExpanded;
}

void TPlaylistTreeModel::fetchMore(const QModelIndex &AParent)
{
  if (canFetchMore(AParent))
    Load(ItemOf(AParent), AParent);
}

// Expects an item without children: the new rows are announced as 0 to n-1, so loading over
// existing children would give wrong row numbers. Callers ensure this by checking HasBeenExpanded
// or by clearing the children first, as Reload does.
void TPlaylistTreeModel::Load(TItem *AItem, const QModelIndex &AIndex)
{
  // Set before the read, so a folder that fails to load counts as read and the view does not keep
  // asking. Reload clears the flag and tries again.
  AItem->Node.HasBeenExpanded = true;
  QList<TPlaylistNode> nodes;
  try {
    // Smart playlists are found by their path on disk; the other sections are read from the node
    // record alone.
    nodes = FStore.Children(AItem->Node, AItem->Node.PlaylistNodeType == pntSmartPlaylist ? DiskPath(AIndex) : QString());
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Playlists: the children of \"%1\" could not be read: %2")
                 .arg(AItem->Node.Name, QString::fromUtf8(e.what())),
             elError);
  }
  ++FLoads;
  // With no nodes the last row would be -1, which beginInsertRows does not accept. A failed read
  // ends here too.
  if (nodes.isEmpty()) {
    // The expander goes.
    if (AIndex.isValid())
      Q_EMIT dataChanged(AIndex, AIndex);
    return;
  }
  beginInsertRows(AIndex, 0, int(nodes.size()) - 1);
  for (const TPlaylistNode &n : nodes) {
    auto item = std::make_unique<TItem>();
    item->Node = n;
    item->Parent = AItem;
    // Taken before the push, so the size is the new child's row: the first gets 0, the second 1.
    item->RowInParent = int(AItem->Children.size());
    AItem->Children.push_back(std::move(item));
  }
  endInsertRows();
}

QVariant TPlaylistTreeModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid())
    return QVariant();
  const TItem *item = ItemOf(AIndex);
  const TPlaylistNode &node = item->Node;
  switch (ARole) {
  case Qt::DisplayRole:
    return DisplayText(node);
  case StaticTextRole:
    return StaticText(node);
  case Qt::AccessibleTextRole: {
    const QString s = StaticText(node);
    // A screen reader gets name and static text together, such as "Party (12 files, 40:00)".
    return s.isEmpty() ? DisplayText(node) : DisplayText(node) + QLatin1Char(' ') + s;
  }
  case Qt::ToolTipRole:
    return Hint(AIndex);
  case Qt::DecorationRole:
    return FIconSource ? QVariant(FIconSource(node)) : QVariant();
  case Qt::CheckStateRole:
    // Roots and folders return no check state, so the view draws no box for them.
    if (FCheckable && node.ItemType == ptPlaylist)
      return int(item->Check);
    return QVariant();
  case NamePathRole:
    return NamePath(AIndex);
  default:
    return QVariant();
  }
}

bool TPlaylistTreeModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
  if (!AIndex.isValid() || ARole != Qt::CheckStateRole || !FCheckable)
    return false;
  TItem *item = ItemOf(AIndex);
  if (item->Node.ItemType != ptPlaylist)
    return false;
  item->Check = Qt::CheckState(AValue.toInt());
  Q_EMIT dataChanged(AIndex, AIndex, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags TPlaylistTreeModel::flags(const QModelIndex &AIndex) const
{
  // This flag alone does not permit a drop on the empty area: canDropMimeData refuses an invalid
  // parent.
  if (!AIndex.isValid())
    return Qt::ItemIsDropEnabled;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const TPlaylistNode &node = ItemOf(AIndex)->Node;
  if (node.ItemType != ptRoot)
    f |= Qt::ItemIsDragEnabled;
  f |= Qt::ItemIsDropEnabled;
  if (FCheckable && node.ItemType == ptPlaylist)
    f |= Qt::ItemIsUserCheckable;
  return f;
}

QStringList TPlaylistTreeModel::mimeTypes() const
{
  return {QLatin1String(kNodeMime), QStringLiteral("text/uri-list"), TTrackMimeData::MimeType()};
}

QMimeData *TPlaylistTreeModel::mimeData(const QModelIndexList &AIndexes) const
{
  // The handler replaces the default data completely. Without one, the data carries just a marker
  // in the node format and does not say which nodes are dragged.
  if (DragData)
    return DragData(AIndexes);
  auto *data = new QMimeData;
  data->setData(QLatin1String(kNodeMime), QByteArray("node"));
  return data;
}

bool TPlaylistTreeModel::canDropMimeData(const QMimeData *AData, Qt::DropAction, int, int,
                                         const QModelIndex &AParent) const
{
  // The last argument false asks whether the drop would be accepted; dropMimeData passes true to
  // have it carried out. A handler must therefore change nothing on false, as this is called
  // repeatedly while the mouse moves.
  return DropHandler && AParent.isValid() && DropHandler(AData, AParent, false);
}

bool TPlaylistTreeModel::dropMimeData(const QMimeData *AData, Qt::DropAction, int, int, const QModelIndex &AParent)
{
  // The view does the work itself and rebuilds what changed; the model inserts nothing.
  if (DropHandler && AParent.isValid())
    DropHandler(AData, AParent, true);
  // False tells Qt that the model itself took no data, whatever the handler did.
  return false;
}

const TPlaylistNode *TPlaylistTreeModel::NodeOf(const QModelIndex &AIndex) const
{
  // An index of another model, such as a proxy, holds a different internal pointer, so it is
  // turned away before the cast in ItemOf. The returned pointer is valid until the node is removed
  // or the tree is rebuilt.
  return AIndex.isValid() && AIndex.model() == this ? &ItemOf(AIndex)->Node : nullptr;
}

TPlaylistNode *TPlaylistTreeModel::MutableNodeOf(const QModelIndex &AIndex)
{
  // Writing through this pointer emits no signal; call NodeChanged afterwards to have the row
  // repainted.
  return AIndex.isValid() && AIndex.model() == this ? &ItemOf(AIndex)->Node : nullptr;
}

QModelIndex TPlaylistTreeModel::Root(TPlaylistNodeType ASection) const
{
  // A chooser's section root is the hidden FRoot, whose index is the invalid one.
  if (FSection != pntUndefined)
    return QModelIndex();
  for (const auto &child : FRoot->Children)
    if (child->Node.PlaylistNodeType == ASection && child->Node.ItemType == ptRoot)
      return IndexOfItem(child.get());
  return QModelIndex();
}

QString TPlaylistTreeModel::NamePath(const QModelIndex &AIndex) const
{
  QStringList names;
  // Climbs to the top and prepends, so the names come out from the outside in. Roots are skipped
  // because their titles are translated texts and not directories: "Mix.xml" in folder "Rock"
  // gives the smart folder plus "/Rock/Mix.xml/".
  for (const TItem *item = ItemOf(AIndex); item && item != FRoot.get(); item = item->Parent)
    if (item->Node.ItemType != ptRoot)
      names.prepend(item->Node.Name);
  QString path = FStore.SmartFolder() + QLatin1Char('/');
  for (const QString &name : names)
    path += name + QLatin1Char('/');
  return path;
}

void TPlaylistTreeModel::Reload(const QModelIndex &AIndex)
{
  // Without this the store could answer the following Load from what it had read before.
  FStore.Invalidate();
  TItem *item = ItemOf(AIndex);
  if (!item->Children.empty()) {
    // The old rows are removed and announced before Load adds the new ones. Indexes and node
    // pointers below this node end here, and so do the check marks of its playlists.
    beginRemoveRows(AIndex, 0, int(item->Children.size()) - 1);
    item->Children.clear();
    endRemoveRows();
  }
  item->Node.HasBeenExpanded = false;
  Load(item, AIndex);
}

void TPlaylistTreeModel::RemoveNode(const QModelIndex &AIndex)
{
  if (!AIndex.isValid())
    return;
  TItem *item = ItemOf(AIndex);
  // Parent and row are read now, because the erase below destroys the item.
  TItem *parent = item->Parent;
  const int row = item->Row();
  beginRemoveRows(AIndex.parent(), row, row);
  parent->Children.erase(parent->Children.begin() + row);
  // Must come before endRemoveRows: views react to that signal by asking for indexes, and the rows
  // after the gap would still be one too high.
  parent->Renumber();
  endRemoveRows();
}

void TPlaylistTreeModel::NodeChanged(const QModelIndex &AIndex)
{
  if (AIndex.isValid())
    Q_EMIT dataChanged(AIndex, AIndex);
}

void TPlaylistTreeModel::SortChildren(const QModelIndex &AIndex)
{
  TItem *item = ItemOf(AIndex);
  // Sorting moves rows without adding or removing any, so it is announced as a layout change;
  // views then keep selection and expansion through their persistent indexes.
  Q_EMIT layoutAboutToBeChanged({QPersistentModelIndex(AIndex)});
  const QModelIndexList before = persistentIndexList();
  std::vector<TItem *> old;
  // Remembers the items behind the persistent indexes. The sort moves the owning pointers and not
  // the items, so these addresses stay good.
  for (const QModelIndex &i : before)
    old.push_back(ItemOf(i));
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Folders come first, then names without regard to case: playlist "alpha", folder "Zoo" and
  // playlist "Beta" become Zoo, alpha, Beta. Equal names keep their previous order.
  std::stable_sort(item->Children.begin(), item->Children.end(), [&collator](const auto &a, const auto &b) {
    const bool af = a->Node.ItemType == ptFolder, bf = b->Node.ItemType == ptFolder;
    if (af != bf)
      return af;
    return collator.compare(a->Node.Name, b->Node.Name) < 0;
  });
  // IndexOfItem below reads the cached rows, so they have to be renewed before the new indexes are
  // made.
  item->Renumber();
  QModelIndexList after;
  for (TItem *i : old)
    after << IndexOfItem(i);
  // Both lists must match position by position. Indexes outside this node are in them as well and
  // map to themselves.
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged({QPersistentModelIndex(AIndex)});
}

QModelIndex TPlaylistTreeModel::FindChild(const QModelIndex &AParent, TPlaylistItemType AKind, int AID) const
{
  const TItem *parent = ItemOf(AParent);
  // Kind and id are compared together, as a folder and a playlist may carry the same number.
  for (const auto &child : parent->Children)
    if (child->Node.ItemType == AKind && child->Node.ID == AID)
      return IndexOfItem(child.get());
  return QModelIndex();
}

void TPlaylistTreeModel::CollectAll(const QModelIndex &AParent, QModelIndexList &AOut) const
{
  const TItem *parent = ItemOf(AParent);
  for (const auto &child : parent->Children) {
    const QModelIndex i = IndexOfItem(child.get());
    // A node is listed before its descendants, which gives the order seen on screen. Folders not
    // yet read contribute just themselves, since nothing is loaded here.
    AOut << i;
    CollectAll(i, AOut);
  }
}

QModelIndexList TPlaylistTreeModel::AllNodes() const
{
  QModelIndexList all;
  CollectAll(QModelIndex(), all);
  return all;
}

QModelIndexList TPlaylistTreeModel::CheckedItems() const
{
  QModelIndexList checked;
  // Playlists in folders that have not been read are not found.
  for (const QModelIndex &i : AllNodes())
    if (ItemOf(i)->Check == Qt::Checked && ItemOf(i)->Node.ItemType == ptPlaylist)
      checked << i;
  return checked;
}

QString TPlaylistTreeModel::DisplayText(const TPlaylistNode &ANode)
{
  // Drops the four characters of ".xml"; the min keeps the count within the length of a shorter
  // name.
  if (ANode.PlaylistNodeType == pntSmartPlaylist && ANode.ItemType == ptPlaylist)
    return ANode.Name.chopped(std::min<qsizetype>(4, ANode.Name.size()));
  // For a web radio station the readable title is in Comment; Name appears in its hint, on the
  // second line.
  if (ANode.PlaylistNodeType == pntWebradio && ANode.ItemType == ptPlaylist)
    return ANode.Comment;
  return ANode.Name;
}

QString TPlaylistTreeModel::StaticText(const TPlaylistNode &ANode)
{
  if (ANode.PlaylistNodeType != pntPlaylist || ANode.ItemType != ptPlaylist)
    return QString();
  QString text = ANode.Comment;
  if (!text.isEmpty())
    text += QStringLiteral(", ");
  // The trim removes the space after the comma, since the template brings its own: comment "Live"
  // with 12 files gives "(Live, 12 files, 40:00)". With an empty comment the leading space is
  // trimmed below, giving "(12 files, 40:00)".
  if (ANode.Statistics.Count > 0)
    text = FillTemplate(QStringLiteral("%s %d files, %s"),
                        {text.trimmed(), QString::number(ANode.Statistics.Count), ANode.Statistics.LengthString});
  else
    text += PlaylistBrowserText(16);
  text = text.trimmed();
  return text.isEmpty() ? QString() : QLatin1Char('(') + text + QLatin1Char(')');
}

QString TPlaylistTreeModel::Hint(const QModelIndex &AIndex) const
{
  const TPlaylistNode *node = NodeOf(AIndex);
  if (!node || node->ItemType != ptPlaylist)
    return QString();
  switch (node->PlaylistNodeType) {
  case pntSmartPlaylist: {
    // The manager looks entries up by file path; a file it has no entry for gets no hint.
    const auto entry = TSmartPlaylistManager::GetInstance().GetEntryByFilename(DiskPath(AIndex));
    if (!entry)
      return QString();
    QString hint = FillTemplate(PlaylistBrowserText(18), {entry->HelpText});
    QString limit = entry->Limiter.UseLimiter ? LimitText(entry->Limiter) : QString();
    // The select-by text belongs to the limit, so it is left out when the limiter is off or of a
    // kind LimitText does not know.
    if (!limit.isEmpty()) {
      limit += QStringLiteral(", Select-by: ") + SelectByText(entry->Limiter.SelectBy);
      hint += QStringLiteral("\r\r") + FillTemplate(PlaylistBrowserText(19), {limit});
    }
    return hint;
  }
  case pntPlaylist:
    if (node->Statistics.Count > 0)
      return FillTemplate(PlaylistBrowserText(17), {QString::number(node->Statistics.Count),
                                                    node->Statistics.LengthString, node->Statistics.Size});
    return PlaylistBrowserText(16);
  case pntWebradio:
    return node->Comment + QLatin1Char('\r') + node->Name;
  default:
    return QString();
  }
}

// ---- The look of the nodes ------------------------------------------------------------------------------

QIcon PlaylistNodeIcon(const TPlaylistNode &ANode)
{
  const TResourceDataModule *r = TResourceDataModule::Instance();
  if (!r)
    return QIcon();
  // The defaults hold for ordinary playlists and stations; the branches below override them for
  // roots, folders and smart playlists.
  int normal = 24, selected = 24;
  if (ANode.ItemType == ptRoot)
    normal = selected = ANode.PlaylistNodeType == pntSmartPlaylist ? 193 : ANode.PlaylistNodeType == pntPlaylist ? 158 : 285;
  else if (ANode.ItemType == ptFolder) {
    normal = 88;
    selected = 152;
  } else if (ANode.PlaylistNodeType == pntSmartPlaylist)
    normal = selected = 194;
  const TPngImageList &list = r->SmallPngImageList;
  QIcon icon;
  // Checked separately, so that a shorter image list costs one picture and not both.
  if (normal < list.Count())
    icon.addPixmap(QPixmap::fromImage(list.At(normal)), QIcon::Normal);
  if (selected < list.Count())
    icon.addPixmap(QPixmap::fromImage(list.At(selected)), QIcon::Selected);
  return icon;
}

void TPlaylistNodeDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
                                  const QModelIndex &AIndex) const
{
  // The base class draws background, selection, icon and name first; the extra text is then
  // painted on top in the space left.
  QStyledItemDelegate::paint(APainter, AOption, AIndex);
  const QString extra = AIndex.data(TPlaylistTreeModel::StaticTextRole).toString();
  if (extra.isEmpty())
    return;
  QStyleOptionViewItem opt = AOption;
  // Fills in the text, font and icon of this index; without it the text rectangle and the width of
  // the name could not be worked out.
  initStyleOption(&opt, AIndex);
  const QWidget *w = opt.widget;
  const QStyle *style = w ? w->style() : QApplication::style();
  const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
  const int used = opt.fontMetrics.horizontalAdvance(opt.text) + opt.fontMetrics.horizontalAdvance(QLatin1Char(' '));
  // Starts behind the name, one space and 2 pixels. In a text area 200 wide, a name of 80 and a
  // space of 4 leave 114 pixels for the extra text, which is elided to that width.
  QRect rest = text.adjusted(used + 2, 0, 0, 0);
  if (rest.width() <= 0)
    return;
  // The pen is changed for this text, so the painter's state is saved and restored for the next
  // row.
  APainter->save();
  APainter->setPen(opt.palette.color(QPalette::Disabled, QPalette::Text));
  APainter->drawText(rest, Qt::AlignVCenter | Qt::AlignLeft, opt.fontMetrics.elidedText(extra, Qt::ElideRight, rest.width()));
  APainter->restore();
}

QSize TPlaylistNodeDelegate::sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
  QSize s = QStyledItemDelegate::sizeHint(AOption, AIndex);
  const QString extra = AIndex.data(TPlaylistTreeModel::StaticTextRole).toString();
  // Widens the row for the text that paint adds and the base class knows nothing of; the 8 extra
  // pixels leave room for the gap before it.
  if (!extra.isEmpty())
    s.rwidth() += AOption.fontMetrics.horizontalAdvance(extra) + 8;
  return s;
}

} // namespace tavrin
