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

// Flags each id of AIDList in list order on AConnection; a cached album takes the flag its views paint (they are
// told by albAlbumCached with the album ids), and the cached id lists are dropped so that the music explorer's
// favourites nodes are read again. An empty list does nothing. Every command that flags favourites goes through
// here.
void SetFavourites(TAdoConnection &AConnection, favourites::TKind AKind, const TIntegerList &AIDList, bool AFavourite);

} // namespace tavrin
