#pragma once

// Track lists around a track: suggestions (tracks of related artists and of the same genre), the best tracks of
// the track's artists, and the user's favourite tracks. The web service's style appends one <tracks> element, a
// line per piece, to a document, values escaped; the now-playing page reads the same rows (SuggestedRows,
// FavouriteRows) and writes them in its own style, keeping them as TNowPlayingTrack items to queue.

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <random>
#include <vector>

namespace tavrin {

class TAdoConnection;

// One track of the now-playing page's lists.
struct TNowPlayingTrack
{
  int DatabaseID = -1;
  QString Filename;  // the full name
  bool Available = false;
  quint32 Length = 0;  // seconds
  QString Artist;
  QString Title;  // with " [subtitle]" and " (remix)"
  quint8 Rating = 0;
  int BPM = 0;
  QString Album, Genre;
  int RelYear = 0, RecYear = 0;
  int Popularity = 0;
  QString Mood, Situation;
};

// The suggested and favourite tracks of one now-playing page: made with the page, handed to the page's view with
// it (a value, so that the view never reads lists the next page is filling).
class TExternalDataHolder
{
public:
  void AddSuggestedTrack(const TNowPlayingTrack &ATrack) { FSuggestedTracks.push_back(ATrack); }
  void AddFavouriteTrack(const TNowPlayingTrack &ATrack) { FFavouriteTracks.push_back(ATrack); }
  void Clear()
  {
    ClearSuggestedTracks();
    ClearFavouriteTracks();
  }
  void ClearSuggestedTracks() { FSuggestedTracks.clear(); }
  void ClearFavouriteTracks() { FFavouriteTracks.clear(); }
  int SuggestedCount() const { return int(FSuggestedTracks.size()); }
  int FavouriteCount() const { return int(FFavouriteTracks.size()); }
  // 0-based; the index must lie in the list.
  const TNowPlayingTrack &GetSuggestedTrack(int AIndex) const { return FSuggestedTracks.at(size_t(AIndex)); }
  const TNowPlayingTrack &GetFavouriteTrack(int AIndex) const { return FFavouriteTracks.at(size_t(AIndex)); }

private:
  std::vector<TNowPlayingTrack> FSuggestedTracks;
  std::vector<TNowPlayingTrack> FFavouriteTracks;
};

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

  // The rows of the lists, columns as RowTrack reads them; nullopt when the query cannot be run. Suggestions:
  // all of them in query order when there are at most ACount, else ACount distinct ones chosen with ARandom.
  static std::optional<QList<QVariantList>> SuggestedRows(TAdoConnection &AConnection, int ADetailID,
                                                          const QString &AGenre, int ACount, std::mt19937 &ARandom);
  // The 50 best tracks of the track's artists, best rated and most played first.
  static std::optional<QList<QVariantList>> FavouriteRows(TAdoConnection &AConnection, int ADetailID);
  static TNowPlayingTrack RowTrack(const QVariantList &ARow);
  // The row's play count (PlayCounter).
  static int RowPlayCount(const QVariantList &ARow);

  // How long ago ADate was at ANow, in the largest whole unit: days, hours, minutes, seconds from 40 on, else
  // "a moment" (the language's texts).
  static QString GetBetweenString(const QDateTime &ADate, const QDateTime &ANow);
};

} // namespace tavrin
