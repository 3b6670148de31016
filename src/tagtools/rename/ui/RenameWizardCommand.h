#pragma once

// "Rename Files..." of the action list: the rename window on the selected files that exist on disc; and the same
// window as the tool window "FileRenameWizard" for the views that hand over their own files.

#include "shell/commands/ToolWindows.h"

#include <vector>

class QWidget;

namespace tavrin {

class TActionDataModule;
struct TRenameWizardFile;

void InstallRenameWizardCommand(TActionDataModule &AActions);
// Opens the rename window on the files (the music explorer's nodes and the play queue give theirs) over AOwner
// (nullptr: the active window); nothing while files are added. False when it did not open. AFinished, when given,
// hears when the window closes: whether files were renamed and the run's files (old and new name, whether each
// got there).
bool OpenRenameWizard(std::vector<TRenameWizardFile> AFiles, QWidget *AOwner = nullptr,
                      TToolWindowFinished AFinished = {});

} // namespace tavrin
