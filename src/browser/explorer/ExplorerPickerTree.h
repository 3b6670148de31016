#pragma once

// The music explorer's embedded tree as the library tree of the playlists' track picker, with its roots, levels,
// folders and check boxes; registered with the view kit (viewkit/pickers/TrackPickerTree.h).

namespace tavrin {

void RegisterExplorerPickerTree();

} // namespace tavrin
