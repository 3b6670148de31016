#pragma once

// What the playlist data module asks of the active track list: its nodes with their tracks. The track lists
// implement it; tests give a fake.

#include "core/helpers/KVXTrack.h"

#include <vector>

namespace tavrin {

// One node of a track tree: Kind 0 a track line, 2 a child line (one of several values), which stands for its
// parent's track; other kinds are not tracks.
struct TTrackSelectionNode
{
  int Kind = 0;
  TKVXTrack Track;
  bool Focused = false;
};

class ITrackSelection
{
public:
  virtual ~ITrackSelection() = default;
  // The selected nodes in tree order, or every top-level node.
  virtual std::vector<TTrackSelectionNode> Nodes(bool ASelectedOnly) const = 0;
  // The list shows the database (the tracks' ids are library ids) or the file browser (ids looked up by name).
  virtual bool ShowsDatabase() const { return true; }
};

} // namespace tavrin
