#pragma once

// "Rename Files..." of the action list: the rename window on the selected files that exist on disc.

#include <vector>

namespace tavrin {

class TActionDataModule;
struct TRenameWizardFile;

void InstallRenameWizardCommand(TActionDataModule &AActions);
// Opens the rename window on the files (the music explorer's nodes give theirs); nothing while files are added.
// False when it did not open.
bool OpenRenameWizard(std::vector<TRenameWizardFile> AFiles);

} // namespace tavrin
