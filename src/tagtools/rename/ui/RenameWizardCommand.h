#pragma once

// "Rename Files..." of the action list: the rename window on the selected files that exist on disc; and the same
// window as the tool window "FileRenameWizard" for the views that hand over their own files.

namespace tavrin {

class TActionDataModule;

void InstallRenameWizardCommand(TActionDataModule &AActions);

} // namespace tavrin
