/*
 * Turns mouse, keyboard and drag events on the track list into calls on the shared TVTManager or
 * into the Activated signal, and works out what a double click does. A drag starts in startDrag,
 * which packs the tree's own selection through DraggedTracks; a drop inside the tree reaches the
 * manager as a top-level row number. Activated only reports the row, so its receiver decides what
 * follows. ExecuteDoubleClick gathers the row kind and settings, lets ChooseDoubleClick decide
 * without side effects, then carries out the result on the tree's current row.
 */
#include "viewkit/tracklist/VSTTrackTree.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/cache/TrackDataCache.h"
#include "foundation/Paths.h"
#include "shell/commands/ActionDataModule.h"
#include "ui/controls/PlaybackKeys.h"
#include "ui/dragdrop/TrackMimeData.h"
#include "viewkit/columns/TrackListDelegate.h"
#include "viewkit/selection/SelectionManager.h"

#include <QAction>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tavrin {

// --- The tree.

TVSTTrackTree::TVSTTrackTree(QWidget *AParent) : QTreeView(AParent)
{
  // DraggedTracks sends this name as the drag's Source, and mousePressEvent names the active
  // control with the same text, so the two have to change together.
  setObjectName(QStringLiteral("VSTDBE"));
  // Space plays and pauses here, as everywhere in the window but in text fields and the other lists.
  setProperty(kSpaceTogglesPlayback, true);
  setAccessibleName(QStringLiteral("Tracks"));
  // Qt measures one row and uses its height for the others, which keeps long lists quick but rules
  // out rows of differing height.
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setRootIsDecorated(true);
  setIndentation(18);
  setAllColumnsShowFocus(true);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::CopyAction);
  // Has to precede the header calls below: switching sorting off also turns off the header's
  // clickable sections and sort indicator, which are then turned on again. Header clicks thus
  // don't sort the model by themselves.
  setSortingEnabled(false);
  header()->setSectionsMovable(true);
  header()->setSectionsClickable(true);
  header()->setSortIndicatorShown(true);
  header()->setStretchLastSection(false);
  header()->setContextMenuPolicy(Qt::CustomContextMenu);
}

// Climbs from the item under the point to its outermost ancestor: a point on the second child of
// top-level row 4 gives 4.
int TVSTTrackTree::TopLevelRowAt(const QPoint &APoint) const
{
  QModelIndex index = indexAt(APoint);
  while (index.isValid() && index.parent().isValid())
    index = index.parent();
  return index.isValid() ? index.row() : -1;
}

void TVSTTrackTree::mousePressEvent(QMouseEvent *AEvent)
{
  // The manager hears of the press before the base class changes the selection and current row.
  TVTManager::GetInstance().MouseDown(TopLevelRowAt(AEvent->position().toPoint()));
  DbSession().SetActiveControlName(QStringLiteral("VSTDBE"));
  QTreeView::mousePressEvent(AEvent);
}

TTrackDrag TVSTTrackTree::DraggedTracks()
{
  // This tree's own selection, not the one the selection manager follows: the drag starts here.
  TSelectionManager rows;
  rows.SetActiveTree(this);
  TTrackDrag drag;
  drag.Source = objectName();
  for (const TSelectionManager::TRow &row : rows.SelectedRows()) {
    if (row.Kind == tnkGroup)
      continue;
    const TTrackPtr track = rows.GetNodeInfo(row.Index);
    // A selected row without track data is left out, so the drag can carry fewer tracks than there
    // are selected rows.
    if (!track)
      continue;
    TDraggedTrack t;
    t.DetailID = track->ID;
    t.Filename = paths::Join(track->Path(), track->FileName());
    t.Kind = row.Kind;
    t.EntryID = track->EntryID;
    t.Record = track;
    drag.Tracks.push_back(std::move(t));
  }
  return drag;
}

void TVSTTrackTree::startDrag(Qt::DropActions)
{
  TVTManager &manager = TVTManager::GetInstance();
  manager.StartDrag();
  // Other programs get the files on disk; the program's own views get every dragged track.
  const QStringList files = manager.BuildDragList();
  // With no files no drag starts, but EndDrag below still runs to match StartDrag.
  if (!files.isEmpty()) {
    auto *drag = new QDrag(this);
    drag->setMimeData(new TTrackMimeData(DraggedTracks(), files));
    // Blocks until the drag is over, so a drop on this same tree is handled between the manager's
    // StartDrag and EndDrag.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
  }
  manager.EndDrag();
}

void TVSTTrackTree::dragEnterEvent(QDragEnterEvent *AEvent)
{
  // The source is null for a drag from another program, so that is refused along with drags from
  // other widgets.
  if (AEvent->source() == this)
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TVSTTrackTree::dragMoveEvent(QDragMoveEvent *AEvent)
{
  if (AEvent->source() != this) {
    AEvent->ignore();
    return;
  }
  bool move = false;
  const bool accept = TVTManager::GetInstance().DragOver(TopLevelRowAt(AEvent->position().toPoint()), false, move);
  // Both answers are needed: a position the manager accepts, but not as a move, is still refused.
  if (accept && move)
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TVSTTrackTree::dropEvent(QDropEvent *AEvent)
{
  if (AEvent->source() != this) {
    AEvent->ignore();
    return;
  }
  // The base class's drop handling is not called, so the manager alone changes the order and the
  // model gets no drop of its own.
  TVTManager::GetInstance().DragDrop(FDropTree, TopLevelRowAt(AEvent->position().toPoint()));
  AEvent->setDropAction(Qt::CopyAction);
  AEvent->accept();
}

void TVSTTrackTree::keyPressEvent(QKeyEvent *AEvent)
{
  // Handled before the base class, whose own reaction to Enter is skipped; with no current row the
  // key goes on to it.
  if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) && currentIndex().isValid()) {
    Q_EMIT Activated(currentIndex());
    return;
  }
  QTreeView::keyPressEvent(AEvent);
}

void TVSTTrackTree::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
  const QModelIndex index = indexAt(AEvent->position().toPoint());
  if (index.isValid()) {
    // Made current before the signal, because ExecuteDoubleClick works on the tree's current
    // index, not on one passed to it. Returning early also keeps the base class from expanding or
    // collapsing the row.
    setCurrentIndex(index);
    Q_EMIT Activated(index);
    return;
  }
  QTreeView::mouseDoubleClickEvent(AEvent);
}

// --- Double click.

TDoubleClickChoice ChooseDoubleClick(int ARowKind, bool APlaying, int ADoubleClickAction, int AEnqueueMode,
                                     bool ATransferAllItems)
{
  TDoubleClickChoice choice;
  if (ARowKind == tnkGroup)
    return choice;
  if (ARowKind == tnkSubtrack) {
    choice.PlaySubtrack = true;
    return choice;
  }
  (void)APlaying;
  // Set apart from the action name. Action 2 with enqueue mode 1 and ATransferAllItems true gives
  // SelectAll with "PlayNextAction"; action 3 gives LaunchExternal and leaves SelectAll false.
  choice.SelectAll = ATransferAllItems && ADoubleClickAction != 3;
  switch (ADoubleClickAction) {
  case 0:
    choice.ActionName = QStringLiteral("actMPEGAnalyzer");
    break;
  case 1:
    choice.ActionName = QStringLiteral("TagEditorAction");
    break;
  case 2:
    if (AEnqueueMode == 0)
      choice.ActionName = QStringLiteral("EnqueueAndPlayAction");
    else if (AEnqueueMode == 1)
      choice.ActionName = QStringLiteral("PlayNextAction");
    else if (AEnqueueMode == 2)
      choice.ActionName = QStringLiteral("EnqueueAction");
    break;
  case 3:
    choice.LaunchExternal = true;
    break;
  default:
    break;
  }
  return choice;
}

void ShowModelColumns(QTreeView &ATree, const TTrackNodeModel &AModel, TTrackNodePaintSource &ASource)
{
  // Columns follow the template: widths and visibility.
  const auto &columns = AModel.Columns();
  QStringList keys;
  for (size_t i = 0; i < columns.size(); ++i) {
    ATree.setColumnWidth(int(i), columns[i].Width);
    ATree.setColumnHidden(int(i), !columns[i].Visible);
    // Hidden columns are listed too, so a position in keys equals the model's column number.
    keys << columns[i].ID;
  }
  ASource.SetColumns(keys);
}

void ShowTreeSortColumn(QTreeView &ATree, TTrackListDelegate *ADelegate, int AColumn, bool AAscending)
{
  // Any negative column becomes -1, which clears the header's sort glyph. The delegate, which may
  // be null, gets AColumn as passed, with the rest of its look kept.
  ATree.header()->setSortIndicator(AColumn < 0 ? -1 : AColumn, AAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
  if (ADelegate) {
    TTrackListLook look = ADelegate->Look();
    look.SortColumn = AColumn;
    ADelegate->SetLook(look);
  }
}

// Scrolling to a child row also expands its parents. Selecting replaces the earlier selection with
// the node's whole row and makes it current.
void ScrollTreeToNode(QTreeView &ATree, const TTrackNodeModel &AModel, TTrackNodeModel::TNode ANode, bool ASelect)
{
  const QModelIndex index = AModel.IndexOf(ANode);
  ATree.scrollTo(index, QAbstractItemView::PositionAtCenter);
  if (ASelect)
    ATree.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

TDoubleClickChoice ExecuteDoubleClick(QTreeView &ATree, const TTrackNodeModel &AModel)
{
  const QModelIndex current = ATree.currentIndex();
  if (!current.isValid())
    return {};
  const TTrackNodeModel::TNode node = AModel.NodeOf(current);
  bool playing = false;
  // Without a player, or when it has no such property, this stays false and the settings for the
  // idle state apply.
  if (QObject *player = Glo()->Player())
    playing = player->property("IsPlaying").toBool();
  TTavrinSession &session = DbSession();
  // The playing state is already settled by which pair of settings is passed, so ChooseDoubleClick
  // doesn't weigh it again.
  const TDoubleClickChoice choice = ChooseDoubleClick(
      AModel.Record(node).Kind, playing, playing ? session.DoubleClickActionPlaying() : session.DoubleClickAction(),
      playing ? session.NowPlayingEnqueueModePlaying() : session.NowPlayingEnqueueMode(),
      Glo()->Reg()->PREFS_TransferAllItems());
  if (choice.PlaySubtrack) {
    // The parent row's file, from the subtrack's number on.
    const TTrackNodeModel::TNode parent = AModel.ParentOf(node);
    TDataCacheManager &cache = TDataCacheManager::GetInstance();
    const TTrackPtr subtrack = cache.GetItemByKey(AModel.Record(node).ID);
    const TTrackPtr file = parent == TTrackNodeModel::kNoNode ? nullptr : cache.GetItemByKey(AModel.IDOf(parent));
    // If either record is missing nothing plays, yet the returned choice still has PlaySubtrack
    // set.
    if (subtrack && file)
      if (TActionDataModule *actions = TActionDataModule::Instance())
        actions->PlaySubtrack(paths::Join(file->Path(), file->FileName()), subtrack->CurrentTrack);
    return choice;
  }
  // Done before the trigger so that the command finds the whole list selected; selectAll leaves
  // the current row where it was.
  if (choice.SelectAll)
    ATree.selectAll();
  if (!choice.ActionName.isEmpty())
    if (TActionDataModule *actions = TActionDataModule::Instance())
      if (QAction *action = actions->FindAction(choice.ActionName))
        action->trigger();
  // LaunchExternal is not acted on here; the caller learns of it from the returned choice.
  return choice;
}

} // namespace tavrin
