#pragma once

// The collection as the tray's quick-browse menu lists it: first letters, genres or years; the artists under
// one; an artist's albums; an album's tracks. Every value from the menu or the filter box is a bound parameter,
// and the filter matches artists whose names begin with its text, "%", "_" and the escape character taken as
// they are.

#include <QString>
#include <QStringList>

#include <vector>

namespace tavrin {

class TAdoConnection;

namespace quickbrowse {

// The first level's values: non-empty, sorted (names ignoring case, years by number).
QStringList FirstLevel(TAdoConnection &ACon, int AMode, const QString &AFilter);
// The artists under a first-level value (a letter, a genre, or a year as text: 0 when not a number).
QStringList Artists(TAdoConnection &ACon, int AMode, const QString &AKey, const QString &AFilter);

struct TAlbumItem
{
  int AlbumID = 0;
  QString Caption; // "<Untitled Album>" for an empty name, then " [subtitle]" and " (year)"
};
std::vector<TAlbumItem> Albums(TAdoConnection &ACon, const QString &AArtist);

struct TTrackItem
{
  int DetailID = 0;
  int Rating = 0; // 0..10
  QString Caption;
};
// AUntitled: the caption of a track without title.
std::vector<TTrackItem> Tracks(TAdoConnection &ACon, int AAlbumID, const QString &AArtist, const QString &AUntitled);

} // namespace quickbrowse
} // namespace tavrin
