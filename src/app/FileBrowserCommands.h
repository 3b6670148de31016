#pragma once

namespace tavrin {

// The user's programs start on the files of the list shown: the file browser's selected files while it is
// shown, the library list's selected files otherwise.
void RegisterExternalAppSelection();

} // namespace tavrin
