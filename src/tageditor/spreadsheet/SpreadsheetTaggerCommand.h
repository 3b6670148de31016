#pragma once

// "Tags...": the spreadsheet tag editor on the selected files (files missing on disc too, so that their rows can
// be edited), and afterwards every file of its list handed to the tag writer with its cache names.

#include "libraryupdate/LibraryModules.h"

#include <functional>

class QString;
class QWidget;

namespace tavrin {

class TActionDataModule;
class TFileListTaggerForm;
class TToolFileList;

// Opens the window on AFiles; true when it was saved. AOwner: the window it belongs to; AModules write the rows.
bool InvokeTagEditorSpreadSheetMode(const TToolFileList &AFiles, QWidget *AOwner, bool ARefreshSummary,
                                    bool ARefreshMIB, const TLibraryModules &AModules);
// Called with the window made and initialised, before it is shown (the end-to-end checks drive it through this).
void SetSpreadsheetTaggerOpened(std::function<void(TFileListTaggerForm &)> AOpened);

// Gives "Tags..." its handler: a list in view with its own command for it takes it, else the selection of the
// library list. APlayFile plays one file at once without
// queueing it (the window's Play); empty: Play does nothing. AModules: the library's modules the window writes
// rows through.
void InstallSpreadsheetTaggerCommands(TActionDataModule &AActions, TLibraryModules AModules,
                                      std::function<void(const QString &AFile)> APlayFile = {});

} // namespace tavrin
