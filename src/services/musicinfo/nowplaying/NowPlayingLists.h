#pragma once

// The now-playing page's lists of tracks to play next and of the artists' best tracks, in the page's style: one
// <suggested-tracks> or <favourite-tracks> element, a line per piece, each track with its artists. The tracks
// written are kept in the page's holder, from which the page's view queues them.
//
//   std::mt19937 random(seed);
//   AddSuggestedTracks(con, doc, 12, "Rock", 10, &holder, random);

#include "database/ExternalDataExtractor.h"

#include <random>

namespace tavrin {

class TAdoConnection;

// Up to ACount suggestions (chosen with ARandom when there are more); nothing when there are none or the query
// fails. AHolder, when given, keeps them.
void AddSuggestedTracks(TAdoConnection &AConnection, QStringList &ADoc, int ADetailID, const QString &AGenre,
                        int ACount, TExternalDataHolder *AHolder, std::mt19937 &ARandom);
// Up to ACount of the artists' best tracks; false (and nothing written) when the query cannot be run. AHolder,
// when given, keeps them.
bool AddFavouriteTracks(TAdoConnection &AConnection, QStringList &ADoc, int ADetailID, int ACount,
                        TExternalDataHolder *AHolder);

} // namespace tavrin
