#pragma once

// The library tree of the track picker: the music explorer's embedded tree, with its roots, levels, folders and
// check boxes.

namespace tavrin {

void RegisterExplorerPickerTree();

} // namespace tavrin
