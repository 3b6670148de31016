/*
 * Header clicks edit FSortColumns, whose order is the priority of the columns, and DoSort turns
 * that list into a comparison of source rows for TVstSortModel::SortChildren. The header view
 * paints its glyphs from the same list, so it shows a Ctrl-click at once although the sort waits
 * for the key release caught by the event filter. SetTree must come first, since sorting does
 * nothing without a tree and its sort model.
 */
#include "ui/controls/VstSort.h"

#include "ui/controls/VstSortModel.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/ResourceDataModule.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeView>

#include <algorithm>

namespace tavrin {

namespace {

// The program's own sort pictures: nothing at 0, the positions 1 to 9, then the two arrows.
const TPngImageList &DefaultSortGlyphs()
{
  static const TPngImageList list = [] {
    TPngImageList l(12, QSize(8, 8));
    QImage none(8, 8, QImage::Format_ARGB32_Premultiplied);
    none.fill(Qt::transparent);
    // The order of the Add calls fixes the indexes: the blank at 0 lets position n stand at index
    // n and puts the arrows at kAscendingGlyph and kDescendingGlyph.
    l.Add(none);
    for (int i = 1; i <= 9; ++i)
      l.Add(TQWJGraphicHelper::LoadPNGResource(QStringLiteral("SortPosition%1").arg(i)));
    l.Add(TQWJGraphicHelper::LoadPNGResource(QStringLiteral("SortAscending")));
    l.Add(TQWJGraphicHelper::LoadPNGResource(QStringLiteral("SortDescending")));
    return l;
  }();
  return list;
}

} // namespace

TVstSort::TVstSort(QObject *AOwner) : QObject(AOwner) {}

TVstSort::~TVstSort()
{
  // The tree is not owned here and may already be gone, in which case the QPointer is null.
  if (FTree)
    FTree->removeEventFilter(this);
}

void TVstSort::SetTree(QTreeView *ATree)
{
  if (FTree)
    FTree->removeEventFilter(this);
  FTree = ATree;
  // With a null tree the sorter is left detached, and Sort and Unsort return without doing
  // anything.
  FModel = nullptr;
  if (ATree == nullptr)
    return;
  auto *model = new TVstSortModel(ATree);
  model->setSourceModel(ATree->model());
  // The tree's built-in sorting would call sort() on the model by itself and compete with
  // HeaderClick.
  ATree->setSortingEnabled(false);
  auto *header = new TVstSortHeaderView(this, ATree);
  ATree->setHeader(header);
  ATree->setModel(model);
  // The tree makes its header clickable only for its own sorting, which stays off.
  header->setSectionsClickable(true);
  FModel = model;
  connect(header, &TVstSortHeaderView::HeaderClicked, this, &TVstSort::HeaderClick);
  ATree->installEventFilter(this);
}

const TPngImageList *TVstSort::UtilityImages() const
{
  return FUtilityImages != nullptr ? FUtilityImages : &DefaultSortGlyphs();
}

bool TVstSort::EndEditing()
{
  // An open in-place editor is the current cell's widget (persistent editors stay open).
  const QModelIndex current = FTree->currentIndex();
  auto editor = [&]() -> QWidget * {
    return current.isValid() && !FTree->isPersistentEditorOpen(current) ? FTree->indexWidget(current) : nullptr;
  };
  QWidget *open = editor();
  if (open == nullptr)
    return true;
  // The view's own commit-and-close; an editor that refuses to close leaves the sort undone.
  QMetaObject::invokeMethod(FTree, "commitData", Q_ARG(QWidget *, open));
  QMetaObject::invokeMethod(FTree, "closeEditor", Q_ARG(QWidget *, open),
                            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
  // Asks again instead of trusting the call: an editor still found here means that it stayed open,
  // and DoSort then gives up.
  return editor() == nullptr;
}

void TVstSort::Sort(const QModelIndex &ANode, bool AInitChildren)
{
  if (!FTree || !FModel)
    return;
  // The fetch must precede DoSort, which reads the row count and the texts of the rows present at
  // that time.
  if (AInitChildren && FModel->canFetchMore(ANode))
    FModel->fetchMore(ANode);
  // With no sort columns the natural order is restored only if the list may be unsorted; otherwise
  // DoSort gets an empty column list.
  DoSort(ANode, FSortColumns, FSortColumns.isEmpty() && FCanUnsort);
}

void TVstSort::Unsort(const QModelIndex &ANode)
{
  if (FTree && FModel)
    DoSort(ANode, {}, true);
}

void TVstSort::DoSort(const QModelIndex &ANode, const QList<TSortColumn> &AColumns, bool ANaturalOnly)
{
  if (!EndEditing())
    return;
  QAbstractItemModel *source = FModel->sourceModel();
  const QModelIndex parent = FModel->mapToSource(ANode);
  // Fewer than two rows have no order to change, so a repaint is enough.
  if (source == nullptr || FModel->rowCount(ANode) < 2) {
    FTree->viewport()->update();
    return;
  }
  const int rows = source->rowCount(parent);
  const TCompareNodes compare = OnCompareNodes;
  auto cell = [source, &parent](int row, int column) { return source->index(row, column, parent); };
  // Without a comparer the natural order is the source row number. With one, a result of 0 counts
  // as equal and leaves the pair to the stable sort.
  auto natural = [&](int a, int b) {
    if (compare) {
      const int r = compare(cell(a, 0), cell(b, 0), -1);
      if (r != 0)
        return r < 0;
      return false;
    }
    return a < b;
  };

  // The inner lambda runs before SortChildren starts, so the texts are read before any layout
  // signal goes out. The comparison keeps references to locals of this method, which is sound
  // because SortChildren uses it only during the call.
  FModel->SortChildren(ANode, [&]() -> TVstSortModel::TRowLess {
    if (ANaturalOnly)
      return natural;
    // Texts are read once per column; the comparisons then touch no model.
    QList<QList<QString>> texts;
    if (!compare) {
      for (const TSortColumn &c : AColumns) {
        QList<QString> column;
        column.reserve(rows);
        for (int r = 0; r < rows; ++r)
          column.append(source->data(cell(r, c.ColumnIndex), Qt::DisplayRole).toString());
        texts.append(std::move(column));
      }
    }
    return [&, texts = std::move(texts)](int a, int b) {
      // The first column that differs decides. With column 0 ascending and column 1 descending,
      // ("a", "x") and ("a", "y") tie on column 0, then the negated result puts "y" first.
      for (int i = 0; i < AColumns.size(); ++i) {
        const TSortColumn &c = AColumns[i];
        int r = compare ? compare(cell(a, c.ColumnIndex), cell(b, c.ColumnIndex), c.ColumnIndex)
                        : texts[i][a].compare(texts[i][b], Qt::CaseInsensitive);
        if (r != 0)
          return (c.SortDirection == sdDescending ? -r : r) < 0;
      }
      // Rows equal in each sort column fall back to the comparer's natural order; when texts are
      // compared they keep their present order.
      return compare ? natural(a, b) : false;
    };
  }());
  FTree->viewport()->update();
}

void TVstSort::HeaderClick(int AColumn, Qt::MouseButton AButton, Qt::KeyboardModifiers AModifiers)
{
  if (!FTree || AButton != Qt::LeftButton || AColumn < 0)
    return;
  // The event filter sits on the tree, so the tree needs the focus to see the release of Ctrl.
  FTree->setFocus(Qt::MouseFocusReason);
  const bool ctrl = AModifiers.testFlag(Qt::ControlModifier);
  // A plain click drops the other columns but keeps the clicked one with its direction: from 2
  // ascending and 3 descending, a click on 2 leaves 2 descending.
  if (!ctrl)
    FSortColumns.removeIf([AColumn](const TSortColumn &c) { return c.ColumnIndex != AColumn; });
  const auto it = std::find_if(FSortColumns.begin(), FSortColumns.end(),
                               [AColumn](const TSortColumn &c) { return c.ColumnIndex == AColumn; });
  if (it == FSortColumns.end())
    FSortColumns.append({AColumn, sdAscending});
  else if (it->SortDirection == sdAscending)
    it->SortDirection = sdDescending;
  else if (FSortColumns.size() > 1 || FCanUnsort)
    FSortColumns.erase(it);
  else
    it->SortDirection = sdAscending;
  FTree->header()->viewport()->update();
  if (ctrl)
    FIsMultiColSort = true;
  else
    Sort();
}

void TVstSort::KeyUp(int AKey)
{
  if (AKey == Qt::Key_Control && FIsMultiColSort) {
    FIsMultiColSort = false;
    Sort();
  }
}

bool TVstSort::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // The type first: the tree sends its last events while it is half destroyed, no QTreeView any more.
  if (AEvent->type() == QEvent::KeyRelease && AWatched == FTree) {
    const auto *e = static_cast<QKeyEvent *>(AEvent);
    // A held key may send repeated releases; only the real one may start the waiting sort.
    if (!e->isAutoRepeat())
      KeyUp(e->key());
  }
  return QObject::eventFilter(AWatched, AEvent);
}

void TVstSort::AdvancedHeaderDraw(QPainter &ACanvas, const QRect &ARect, int AColumn) const
{
  const auto it = std::find_if(FSortColumns.begin(), FSortColumns.end(),
                               [AColumn](const TSortColumn &c) { return c.ColumnIndex == AColumn; });
  if (it == FSortColumns.end())
    return;
  const TPngImageList *images = UtilityImages();
  auto draw = [&](int index, int x) {
    if (index < 0 || index >= images->Count())
      return;
    const QImage &img = images->At(index);
    ACanvas.drawImage(x, ARect.top() + (ARect.height() - img.height()) / 2, img);
  };
  // right() is the last pixel inside, hence the + 1. In a section from 0 to 99 the arrow starts at
  // 79 and the position at 92, where an 8-pixel picture ends with the section.
  const int x = ARect.right() + 1 - 21;
  draw(it->SortDirection == sdAscending ? kAscendingGlyph : kDescendingGlyph, x);
  if (FSortColumns.size() > 1)
    draw(int(it - FSortColumns.begin()) + 1, x + 13);
}

TVstSortHeaderView::TVstSortHeaderView(TVstSort *ASorter, QWidget *AParent)
    : QHeaderView(Qt::Horizontal, AParent), FSorter(ASorter)
{
  setSectionsClickable(true);
  setSortIndicatorShown(false);
  setObjectName(QStringLiteral("SortHeader"));
  connect(this, &QHeaderView::sectionClicked, this,
          [this](int section) { Q_EMIT HeaderClicked(section, FButton, FModifiers); });
}

void TVstSortHeaderView::paintSection(QPainter *APainter, const QRect &ARect, int ALogicalIndex) const
{
  // The base class may change the painter's state; restoring it gives the glyphs the painter as it
  // was handed in.
  APainter->save();
  QHeaderView::paintSection(APainter, ARect, ALogicalIndex);
  APainter->restore();
  if (FSorter)
    FSorter->AdvancedHeaderDraw(*APainter, ARect, ALogicalIndex);
}

void TVstSortHeaderView::mouseReleaseEvent(QMouseEvent *AEvent)
{
  // The section's click is reported from inside the base's release.
  FButton = AEvent->button();
  FModifiers = AEvent->modifiers();
  QHeaderView::mouseReleaseEvent(AEvent);
}

} // namespace tavrin
