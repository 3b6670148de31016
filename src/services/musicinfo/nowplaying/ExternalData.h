#pragma once

// The now-playing page's data around the playing track, as a fragment of sibling elements for the page's XML:
// the suggested tracks, the best tracks of its artists, the artist's other albums, the current album's track
// list, the playing subtrack and when the track was first and last played. Runs in the page's worker on the
// worker's connection; what the main thread needs afterwards (the tracks to queue, the page's picture) comes back
// in the result.
//
//   TExternalData data = GetExternalData(con, request, random);   // data.Fragment, data.Holder, ...

#include "database/ExternalDataExtractor.h"

#include <QDateTime>
#include <QString>

#include <random>

namespace tavrin {

class TAdoConnection;

struct TExternalDataRequest
{
  QString Artist, Genre;
  QString Filename;  // read when ID is -1
  int ID = -1;
  // A subtrack plays: CurrentSubtrack is the player's current one (0 for the first), and the cue points give its
  // title, genre, rating and length (seconds).
  bool IsSubtrack = false;
  int CurrentSubtrack = 0;
  QString SubtrackTitle, SubtrackGenre;
  int SubtrackRating = 0;
  int SubtrackLength = 0;
  int SuggestedCount = 10;
  int FavouriteCount = 10;
  QString TempPath;  // where the pictures go, with "/"
  QDateTime Now;     // for how long ago the plays were
};

struct TExternalData
{
  QString Fragment;
  quint32 PlayCount = 0;  // the track's history rows
  TExternalDataHolder Holder;
  QString NowPlayingThumb;  // the current album's picture written for the page, empty when it has none
};

// Failures of the lists' queries leave their sections out (the favourites' also the albums, the current album and
// the play data); others reach the caller.
TExternalData GetExternalData(TAdoConnection &AConnection, const TExternalDataRequest &ARequest, std::mt19937 &ARandom);

} // namespace tavrin
