#pragma once

// The favourite tracks of a track's artists for the playing track's object: at most ten of the tracks linked to
// any artist of the track, best rated and most played first, each with its artists, as lines joined by CR LF
// without an XML declaration:
//
//   <favourite-tracks>
//   <track id="12" title="Fernando" rating="255" playcount="4" available="-1">
//   <artists> ... </artists>
//   </track>
//   </favourite-tracks>

#include "database/DatabaseCommandHelper.h"

#include <QString>

namespace tavrin {

class TTavrinDataModule;

class TFavouritesRenderClass
{
public:
  // On ACon, or on this thread's own connection when none is given.
  explicit TFavouritesRenderClass(TTavrinDataModule &AData, TAdoConnection *ACon = nullptr);
  QString GetResult(int ATrackID);

  static QString GetFavourites(TTavrinDataModule &AData, int ATrackID, TAdoConnection *ACon = nullptr);

private:
  TTavrinDataModule &FData;
  TConnectionLease FCon;
};

} // namespace tavrin
