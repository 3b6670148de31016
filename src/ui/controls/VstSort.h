#pragma once

// Sorting a tree by one or several columns from its header. A click on a column sorts by it ascending, the next
// click descending, the next ascending again (or back to the natural order when the list may be unsorted or
// other columns sort too). Ctrl-clicks add columns to a multi-column sort, which runs when Ctrl is released.
// The header shows an arrow per sorted column and, when several sort, their positions.
//
// The tree's model moves behind a sort model (TVstSortModel); the source model's order is the natural order.
// Two entries compare column by column: through OnCompareNodes when it is set (column -1 asks for the natural
// order), else by their texts ignoring case. Equal entries keep the order they had.

#include "ui/controls/VstSortModel.h"

#include <QHeaderView>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QTreeView;

namespace tavrin {

class TPngImageList;

enum TSortDirection
{
  sdAscending,
  sdDescending
};

struct TSortColumn
{
  int ColumnIndex = -1;
  TSortDirection SortDirection = sdAscending;
  bool operator==(const TSortColumn &) const = default;
};

class TVstSort : public QObject
{
  Q_OBJECT

public:
  // Negative when A goes before B, positive after, 0 equal; A and B are indexes of the source model, column -1
  // asks for the natural order.
  using TCompareNodes = std::function<int(const QModelIndex &A, const QModelIndex &B, int AColumn)>;

  // The pictures of a sort list's header: positions 1 to 9 at their own indexes, the arrows at these two.
  static constexpr int kAscendingGlyph = 10;
  static constexpr int kDescendingGlyph = 11;

  explicit TVstSort(QObject *AOwner = nullptr);
  ~TVstSort() override;

  // Puts ATree's model behind the sort model and gives the tree a header that draws the glyphs. Set the tree's
  // model first; the tree owns the sort model and the header.
  void SetTree(QTreeView *ATree);
  QTreeView *Tree() const { return FTree; }
  TVstSortModel *SortModel() const { return FModel; }

  // The program's own sort pictures unless the owner gives a list.
  const TPngImageList *UtilityImages() const;
  void SetUtilityImages(const TPngImageList *AImages) { FUtilityImages = AImages; }

  bool CanUnsort() const { return FCanUnsort; }
  void SetCanUnsort(bool v) { FCanUnsort = v; }
  // Set while a Ctrl-click waits for Ctrl to be released.
  bool IsMultiColSort() const { return FIsMultiColSort; }
  void SetIsMultiColSort(bool v) { FIsMultiColSort = v; }
  QList<TSortColumn> &SortColumns() { return FSortColumns; }
  const QList<TSortColumn> &SortColumns() const { return FSortColumns; }

  TCompareNodes OnCompareNodes;

  // Sorts ANode's children (an index of the tree's model; none for the top level). AInitChildren first lets
  // the model fetch the children it has not loaded yet.
  void Sort(const QModelIndex &ANode = QModelIndex(), bool AInitChildren = false);
  // Puts ANode's children back into the natural order.
  void Unsort(const QModelIndex &ANode = QModelIndex());

  // The tree's handlers.
  void HeaderClick(int AColumn, Qt::MouseButton AButton, Qt::KeyboardModifiers AModifiers);
  void KeyUp(int AKey);
  // The glyphs of one header cell, drawn over its painted background.
  void AdvancedHeaderDraw(QPainter &ACanvas, const QRect &ARect, int AColumn) const;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void DoSort(const QModelIndex &ANode, const QList<TSortColumn> &AColumns, bool ANaturalOnly);
  bool EndEditing();

  QPointer<QTreeView> FTree;
  QPointer<TVstSortModel> FModel;
  const TPngImageList *FUtilityImages = nullptr;
  bool FCanUnsort = false;
  bool FIsMultiColSort = false;
  QList<TSortColumn> FSortColumns;
};

// The header of a sorted tree: the style's section, then the sort glyphs; clicks report their modifiers.
class TVstSortHeaderView : public QHeaderView
{
  Q_OBJECT

public:
  TVstSortHeaderView(TVstSort *ASorter, QWidget *AParent);

Q_SIGNALS:
  void HeaderClicked(int AColumn, Qt::MouseButton AButton, Qt::KeyboardModifiers AModifiers);

protected:
  void paintSection(QPainter *APainter, const QRect &ARect, int ALogicalIndex) const override;
  void mouseReleaseEvent(QMouseEvent *AEvent) override;

private:
  QPointer<TVstSort> FSorter;
  Qt::MouseButton FButton = Qt::NoButton;
  Qt::KeyboardModifiers FModifiers;
};

} // namespace tavrin
