#pragma once

// The action-script and tag-removal commands of the action list: "Edit Actions..." opens the action manager and
// runs what it hands back, the built-in swap and copy commands run their script, the saved scripts are offered
// in a menu, and the tag-removal commands take whole tag blocks out of the selected files. Every run goes over
// the library list's selected files that exist, on a worker behind the tag progress window.

#include "libraryupdate/LibraryModules.h"

#include <QStringList>

class QAction;
class QMenu;

namespace tavrin {

class TActionDataModule;
struct TTagDeleteKinds;

// Every run keeps the rows and albums up to date through AModules.
void InstallActionScriptCommands(TActionDataModule &AActions, TLibraryModules AModules);

// Runs the script file over the files on a worker; the views are refreshed after it. False when the file could
// not be read (the user is told).
bool RunActionScriptFile(const QString &AScript, const QStringList &AFiles, const TLibraryModules &AModules);
// Removes the tag blocks from the files on a worker, their rows and albums brought up to date afterwards.
void RunTagRemoval(const QStringList &AFiles, const TTagDeleteKinds &AKinds, const TLibraryModules &AModules);

// Fills AMenu with "Edit Actions..." (AEditAction), a separator and one entry per saved script of the action
// template folder, in the folder's order; choosing an entry asks (unless told not to again) and runs the script
// over the selection.
void BuildActionMenu(QMenu &AMenu, QAction *AEditAction, const TLibraryModules &AModules);

} // namespace tavrin
