#pragma once

// The field commands of the menus ("Set rating", "Remove Fields", numbering, the play-counter reset) over the
// field command runner of the view kit.

#include "libraryupdate/LibraryModules.h"
#include "viewkit/tagging/TagFieldCommand.h"

namespace tavrin {

class TActionDataModule;

// What the field commands on tracks work with in the program: the active connection, the library's modules
// (AModules), the active window and the session's offline mode.
struct TTrackValueServices;
TTrackValueServices LibraryTrackValueServices(const TLibraryModules &AModules);
// Gives the rating, popularity, quality and release-type commands, the "Remove Fields" commands, automatic
// track numbering and the play-counter reset their handler: the change of the track
// list's selected files to the value the caller set in the command module. AModules: the library's modules the
// rows and albums follow through.
void InstallTagFieldCommands(TActionDataModule &AActions, TLibraryModules AModules);

} // namespace tavrin
