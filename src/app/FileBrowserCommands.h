#pragma once

namespace tavrin {

class TPlayerCommands;

// The file browser's play-queue commands put its files in through the player commands (nullptr: they do
// nothing), and the command module's enqueue commands reach the file browser while it is shown.
void RegisterFileBrowserEnqueue(TPlayerCommands *ACommands);
// The user's programs start on the files of the list shown: the file browser's selected files while it is
// shown, the library list's selected files otherwise.
void RegisterExternalAppSelection();

} // namespace tavrin
