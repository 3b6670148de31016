#pragma once

// The favourite flags of tracks, albums and artists: functions over the caller's connection, for a view or a
// worker that holds its own (TTavrinDataModule's favourite members are these on the main connection).

namespace tavrin {

class TAdoConnection;
class TIntegerList;

namespace favourites {

enum class TKind { Track, Album, Artist };

// Marks the row a favourite (1) or not (NULL).
void Set(TAdoConnection &ACon, TKind AKind, int AID, bool AFavourite);
bool IsTrackFavourite(TAdoConnection &ACon, int ADetailID);
// The ids of the favourite tracks; AList is cleared first.
void TrackIDs(TAdoConnection &ACon, TIntegerList &AList);

} // namespace favourites

} // namespace tavrin
