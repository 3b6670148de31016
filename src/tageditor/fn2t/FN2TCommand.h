#pragma once

// "Filename to Tags...": the filename-to-tag window on the selected files; after "OK" the files it changed go to
// the tag writer with their cache names.

#include "libraryupdate/LibraryModules.h"
#include "shell/commands/ToolWindows.h"

#include <functional>

class QString;
class QWidget;

namespace tavrin {

class TFN2TForm;
class TToolFileList;

// Opens the window on AFiles (window-modal, returning at once); false when there is nothing to show. AFinished,
// when given, hears once the window has closed whether it changed its files. AModules write the rows.
bool InvokeFileNameToTag(const TToolFileList &AFiles, QWidget *AOwner, const TLibraryModules &AModules,
                         TToolWindowFinished AFinished = {});
// Called with the window made and initialised, before it is shown (the checks drive it through this).
void SetFileNameToTagOpened(std::function<void(TFN2TForm &)> AOpened);

} // namespace tavrin
