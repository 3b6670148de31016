#pragma once

// Track lists around a track in the web service's style: suggestions (tracks of related artists and of the
// same genre), the best tracks of the track's artists, and the user's favourite tracks. Each appends one
// <tracks> element, a line per piece, to a document; values are escaped.

#include <QStringList>

namespace tavrin {

class TAdoConnection;

class TExternalDataExtractor
{
public:
  // Up to ACount of the suggestions, picked at random when there are more; nothing when there are none or
  // the query fails.
  static void GetSuggestedTracks(TAdoConnection &AConnection, QStringList &ADoc, int ADetailID, const QString &AGenre,
                                 int ACount);
  // At most ACount tracks of the track's artists, best rated and most played first.
  static void GetFavouriteTracks(TAdoConnection &AConnection, QStringList &ADoc, int ADetailID, int ACount);
  // The tracks marked favourite, at most 500.
  static void GetFavouriteUserTracks(TAdoConnection &AConnection, QStringList &ADoc);
};

} // namespace tavrin
