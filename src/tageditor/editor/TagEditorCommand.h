#pragma once

// "Tags (Advanced)...": the tag editor window on the selected files (files missing on disc too, so that their
// rows can be edited), and afterwards the files it changed handed to the tag writer.

#include "libraryupdate/LibraryModules.h"
#include "shell/commands/ToolWindows.h"

#include <QStringList>

#include <functional>

class QWidget;

namespace tavrin {

class TActionDataModule;
class TToolFileList;
struct TDataEnterLoadServices;
struct TDataEnterSaveServices;
class TTagEditorWizardDialog;

// Opens the editor on AFiles, window-modal to AOwner; false when it could not be opened. When it is closed
// after Finish (its save wrote the changed files and their rows), the views are told; AFinished then hears whether
// it ran (no file is renamed). AModules write the rows and albums (none: the files alone).
bool InvokeTagEditor(const TToolFileList &AFiles, QWidget *AOwner, bool ARefreshSummary, bool ARefreshMIB,
                     const TLibraryModules &AModules, TToolWindowFinished AFinished = {});
// After an accepted run of an editor: the views refresh (the library list and the browser on the left), then the
// summary and the information browser when asked. The session's OptimizedRefresh holds while they do, so a view
// that can re-read only what the run changed does so; it is off again afterwards. ALog is given each step's name
// before the step.
void RefreshViewsAfterTagging(bool ARefreshSummary, bool ARefreshMIB,
                              const std::function<void(const QString &)> &ALog = {});
// Called with the editor made and filled, before it is shown (the end-to-end checks drive it through this).
void SetTagEditorOpened(std::function<void(TTagEditorWizardDialog &)> AOpened);

// The value lists behind the editors' combo boxes, loaded from the user's content cache file the first time an
// editor needs them; later calls do nothing.
void EnsureContentCacheContents();

// The selection of the library list for an editor, files missing on disc too (their rows are edited); false when
// the selection check refused it (an empty selection with a message, a file a job holds, pending jobs kept).
bool GatherSelectionForEditing(TToolFileList &AFiles);

// The files a view hands to a tool window (its Files, with their library ids in Argument, -1 for a file not in
// the library) as an editor's list.
struct TToolWindowRequest;
void ToolWindowFileList(const TToolWindowRequest &ARequest, TToolFileList &AFiles);

// The library's side of a grid window's load and save: the management data module that reads and writes rows,
// the connection the save worker opens (the save holds the tag writer itself).
void LibraryGridServices(const TLibraryModules &AModules, TDataEnterLoadServices &ALoad, TDataEnterSaveServices &ASave);
// Runs the main action of that name when it is there (the player's "PauseAction", "StopAction", ...).
std::function<void()> MainActionTrigger(const char *AName);

// Gives "Tags (Advanced)...", "Filename to Tags..." and "Examine Tags..." their handlers: a list in view with its
// own command for it takes it, else the selection of the library list. AModules: the library's modules the
// windows write rows and albums through.
void InstallTagEditorCommands(TActionDataModule &AActions, TLibraryModules AModules);

} // namespace tavrin
