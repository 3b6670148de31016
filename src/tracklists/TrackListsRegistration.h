#pragma once

// The track lists the program registers at start: the views with the browser frame's factory and the column
// templates' reader with the track-list manager.

namespace tavrin {

void RegisterTrackLists();

} // namespace tavrin
