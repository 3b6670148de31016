#pragma once

// "Folder (Copy)...", "User Folder (Copy)", "Folder (Move)..." and their shortcuts: the selected tracks of the
// track list copied or moved into a folder (TrackFileTransfer.h) on a worker behind the progress window. A copy
// asks before it replaces a file of the same name; a move is refused for a folder on no volume of the library,
// and afterwards the track cache and the play queue name the moved files where they are now. Every file left as
// it was is named in one message.

#include <functional>

namespace tavrin {

class TActionDataModule;
class TTavrinDataModule;

void InstallFileTransferCommands(TActionDataModule &AActions, std::function<TTavrinDataModule *()> ADataModule);

} // namespace tavrin
