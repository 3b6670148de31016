#pragma once

// The tree of library tracks that the database list and the cover flow's track pane show: the rows of a
// TTrackNodeModel, dragged out as the program's own track data, and what a double click or Enter on a row does.

#include "database/VTManager.h"

#include <QTreeView>

namespace tavrin {

struct TTrackDrag;
class TTrackListDelegate;
class TTrackNodePaintSource;

// The tree of the list: uniform rows, several selected at once, the selected tracks dragged out as the program's
// own track data (ui/dragdrop/TrackMimeData.h) with the files as text/uri-list, rows of a playlist reordered by
// dragging them inside.
class TVSTTrackTree : public QTreeView
{
  Q_OBJECT
public:
  explicit TVSTTrackTree(QWidget *AParent = nullptr);
  // The top-level row at a point of the viewport, -1 when none.
  int TopLevelRowAt(const QPoint &APoint) const;
  // What a drag of the selected rows carries: each track row and child row once, in tree order.
  TTrackDrag DraggedTracks();
  // The list whose rows a drop inside the tree moves (a playlist's order); none: the tree moves no rows.
  void SetDropTree(TVTTree *ATree) { FDropTree = ATree; }

Q_SIGNALS:
  void Activated(const QModelIndex &AIndex);

protected:
  void startDrag(Qt::DropActions ASupportedActions) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void dragEnterEvent(QDragEnterEvent *AEvent) override;
  void dragMoveEvent(QDragMoveEvent *AEvent) override;
  void dropEvent(QDropEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent *AEvent) override;

private:
  TVTTree *FDropTree = nullptr;
};

// What a double click or Enter does, chosen from the row and the settings.
struct TDoubleClickChoice
{
  QString ActionName;    // the command to run; empty: nothing
  bool PlaySubtrack = false;
  bool LaunchExternal = false;
  bool SelectAll = false;  // the whole list is handed over, the clicked row as the start
};
TDoubleClickChoice ChooseDoubleClick(int ARowKind, bool APlaying, int ADoubleClickAction, int AEnqueueMode,
                                     bool ATransferAllItems);
// What a double click or Enter on the tree's current row does, done: the choice from the row and the settings.
TDoubleClickChoice ExecuteDoubleClick(QTreeView &ATree, const TTrackNodeModel &AModel);

// What a view over a track tree does for the list manager and its model: the template's widths and visibility
// (and the painting's columns) after the model's columns changed, the header's sort glyph with the painting's
// sort column (-1 hides it), a row scrolled into the middle and selected.
void ShowModelColumns(QTreeView &ATree, const TTrackNodeModel &AModel, TTrackNodePaintSource &ASource);
void ShowTreeSortColumn(QTreeView &ATree, TTrackListDelegate *ADelegate, int AColumn, bool AAscending);
void ScrollTreeToNode(QTreeView &ATree, const TTrackNodeModel &AModel, TTrackNodeModel::TNode ANode, bool ASelect);

} // namespace tavrin
