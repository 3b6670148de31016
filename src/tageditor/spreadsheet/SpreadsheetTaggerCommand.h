#pragma once

// "Tags...": the spreadsheet tag editor on the selected files (files missing on disc too, so that their rows can
// be edited), and afterwards every file of its list handed to the tag writer with its cache names.

#include <functional>

class QString;
class QWidget;

namespace tavrin {

class TActionDataModule;
class TFileListTaggerForm;
class TToolFileList;

// Opens the window on AFiles; true when it was saved. AOwner: the window it belongs to.
bool InvokeTagEditorSpreadSheetMode(const TToolFileList &AFiles, QWidget *AOwner, bool ARefreshSummary,
                                    bool ARefreshMIB);
// Called with the window made and initialised, before it is shown (the end-to-end checks drive it through this).
void SetSpreadsheetTaggerOpened(std::function<void(TFileListTaggerForm &)> AOpened);

// Gives "Tags..." its handler: a list in view with its own command for it takes it, else the selection of the
// library list. APlayFile plays one file at once without
// queueing it (the window's Play); empty: Play does nothing.
void InstallSpreadsheetTaggerCommands(TActionDataModule &AActions,
                                      std::function<void(const QString &AFile)> APlayFile = {});

} // namespace tavrin
