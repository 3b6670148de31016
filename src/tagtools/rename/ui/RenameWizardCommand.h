#pragma once

// "Rename Files..." of the action list: the rename window on the selected files that exist on disc.

namespace tavrin {

class TActionDataModule;

void InstallRenameWizardCommand(TActionDataModule &AActions);

} // namespace tavrin
