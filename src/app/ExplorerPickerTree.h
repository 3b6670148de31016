#pragma once

// Here because it joins the browser's explorer tree to the playlists' track picker, two sibling views.

// The library tree of the track picker: the music explorer's embedded tree, with its roots, levels, folders and
// check boxes.

namespace tavrin {

void RegisterExplorerPickerTree();

} // namespace tavrin
