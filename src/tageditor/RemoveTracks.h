#pragma once

// Removing tracks from the library ("Recycle Bin (Remove)..."): the command of the database list's selection (the
// question: viewkit/removal/RemoveItemsForm.h; the removal itself: libraryupdate/LibraryRemoval.h).

#include "libraryupdate/LibraryRemoval.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace tavrin {

class TActionDataModule;
class TManagementDataModule;

// Gives "Recycle Bin (Remove)..." its handler for the database list's selection (refused while files are added,
// the library is updated or a device is synchronised), and "Remove..." its handler for the active list's
// selection: the files there go to the trash and from the library, without a question (refused while a device is
// synchronised); "Remove..." of the delegation menu goes to the file browser's own removal while it is shown, else
// to "Recycle Bin (Remove)...". AModule: the library's rows go through it.
void InstallRemoveTracksCommand(TActionDataModule &AActions, TManagementDataModule *AModule);

} // namespace tavrin
