#pragma once

// The "Favourites" commands: the selected tracks, their albums or their artists flagged as favourites (1) or
// not (NULL) in the library, the album information cache following, and the cached id lists dropped so that the
// music explorer's favourites nodes are read again.

#include "database/Favourites.h"
#include "platform/ado/AdoConnection.h"

namespace tavrin {

class TActionDataModule;

// Gives the six "Favourites" actions their handler over the database list's selection.
void InstallFavouriteCommands(TActionDataModule &AActions);

} // namespace tavrin
