#pragma once

// The tracks the play queue takes from the active track list (a drop of the list's rows, the enqueue commands):
// the selected rows of the list the selection manager follows, each with its cached track.

#include "services/playlists/TrackSelection.h"

namespace tavrin {

class TQueueTrackSelection : public ITrackSelection
{
public:
  std::vector<TTrackSelectionNode> Nodes(bool ASelectedOnly) const override;
};

} // namespace tavrin
