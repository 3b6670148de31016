/*
 * Turns rows of the track list that the selection manager follows into nodes for the play queue,
 * each with its own copy of the cached track; no list or no model gives an empty result.
 */
#include "playlists/QueueTrackSelection.h"

#include "viewkit/selection/SelectionManager.h"

namespace tavrin {

std::vector<TTrackSelectionNode> TQueueTrackSelection::Nodes(bool ASelectedOnly) const
{
  TSelectionManager &selection = TSelectionManager::GetInstance();
  std::vector<TTrackSelectionNode> nodes;
  QAbstractItemView *tree = selection.VirtualStringTree();
  if (tree == nullptr || tree->model() == nullptr)
    return nodes;
  const QModelIndex current = tree->currentIndex();
  const auto add = [&](const QModelIndex &AIndex) {
    const TTrackPtr track = selection.GetNodeInfo(AIndex);
    if (!track)
      return;
    TTrackSelectionNode node;
    node.Kind = AIndex.parent().isValid() ? int(tnkSubtrack) : int(tnkTrack);
    node.Track = *track;
    // The current cell may lie in any column, so both indexes are brought to column 0 before
    // comparing.
    node.Focused = current.isValid() && current.siblingAtColumn(0) == AIndex.siblingAtColumn(0);
    nodes.push_back(std::move(node));
  };
  if (ASelectedOnly) {
    for (const TSelectionManager::TRow &row : selection.SelectedRows())
      if (row.Kind != tnkGroup)
        add(row.Index);
  } else {
    const QAbstractItemModel *model = tree->model();
    // Walks top-level rows only; subtracks appear just in the selected-only branch.
    for (int row = 0; row < model->rowCount(); ++row)
      add(model->index(row, 0));
  }
  return nodes;
}

} // namespace tavrin
