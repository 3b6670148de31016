#pragma once

// The records the web service fills from the player, the play queue and the collection, and the lines each
// writes between <kvx status="ok"> and </kvx>. Texts are escaped for XML; each element is one line.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tavrin {

class IWebArtistFacts;

class TAbstractPlayer;
class TAdoConnection;
class TNowPlayingList;
class TPLSDataModule;
struct TNowPlayingMetaData;

// A short answer: a command name and up to three values.
struct TWSPlayerCommand
{
  QString CommandName;
  int Value = 0;
  int Value2 = 0;
  QString Value3;

  // With AValue3IsCDATA, value3 keeps its line breaks, each written as an escaped <br/>.
  QStringList ToXML(bool AValue3IsCDATA = false) const;
};

// A track with every field.
struct TWSPlayQueueTrack
{
  int Length = 0;
  QString Filename, Genre, Publisher;
  int DatabaseID = -1;
  QString Situation, BPM;
  int RecordingYear = 0, ReleaseYear = 0, Popularity = 0;
  bool Exists = false;
  QString Title;
  int Rating = 0;
  QString FormatString;
  int Index = 0;
  QString Artist, Album, Mood;
  bool IsFavourite = false;
  int ReleaseType = 0;
  bool HasSubtracks = false;

  // The library's row of a track (the record stays empty when there is none). An error of the first read is
  // tried once more after half a second.
  void PopulateFromID(TAdoConnection &AConnection, int ADetailID);
  // The subtrack ASubtrack of a parent track.
  void PopulateSubtrackInfoFromID(TAdoConnection &AConnection, int AParentID, int ASubtrack);
  // What plays, from the now-playing metadata.
  void PopulateFromNowPlaying(const TNowPlayingMetaData &AData);
  // While the player plays a subtrack, its number, artist, genre, rating and title come from the player's cue
  // points.
  QStringList ToNowPlayingXML(TAbstractPlayer *APlayer) const;
};

struct TWSPlayerState
{
  QString Filename;
  int State = 0;
  int Rating = 0;
  int Volume = 0;
  int Position = 0;
  int ActiveSubtrack = -1;

  // From the player: the position is 0 while it is stopped; the subtrack is -1 unless it plays one.
  void Populate(const TAbstractPlayer &APlayer, int ARating);
  QStringList ToXML() const;
};

struct TWSPlayQueueTrackLight
{
  int Length = 0;
  int Rating = 0;
  QString Title;
  int Index = 0;
  QString Artist;
  int DatabaseID = -1;
  QString Album;
  bool IsFavourite = false;
  int FileFormat = 0;
  int CurrentCD = 0, CurrentTrack = 0, TotalTracks = 0;

  QStringList ToXML() const; // one <track> element
};

struct TWSPlayQueueTracks
{
  QList<TWSPlayQueueTrackLight> Tracks;

  // One track per queue entry, in queue order, the index its position; a track whose id is among AFavourites is
  // a favourite.
  void PopulateFromPlayQueue(const TNowPlayingList &AQueue, const QSet<int> &AFavourites);
  // The tracks of a playlist in its order.
  void PopulateFromPlaylist(TAdoConnection &AConnection, int APlaylistID);
  // The top-level tracks of an album, in disc order.
  void PopulateFromAlbum(TAdoConnection &AConnection, int AAlbumID);
  // The top-level tracks a condition on tblDetail selects, in the database's order.
  void PopulateFromCondition(TAdoConnection &AConnection, const QString &ACondition, const QVariantList &AValues);
  // The subtracks of a parent track, in disc order.
  void PopulateSubtracks(TAdoConnection &AConnection, int AParentID);
  QStringList ToXML() const;
};

// An album in an artist's discography or appearances.
struct TWSAlbumItem
{
  int AvgRating = 0, ReleaseYear = 0, AlbumID = 0, TotalItems = 0, ReleaseType = 0, Duration = 0;
  QString AlbumName, AlbumArtist;
  bool IsFavourite = false;

  // The element is "discography-item" unless named.
  QStringList ToXML(const QString &AName = QString()) const;
};

struct TWSArtistInformation
{
  QString Name, Biography, BornName, WebPage, Country;
  int Disbanded = 0, ArtistID = -1, Formed = 0, IsArtist = 0, Items = 0, Rating = 0;
  bool IsFavourite = false;
  QList<TWSAlbumItem> Discography, Appearances;

  // The artist's record: name, the facts AFacts gives (none without), the albums under their name (by release
  // type, then newest first) and the others they appear on (newest first). Artist -1, or an id that names no
  // artist, leaves it empty.
  void Populate(TAdoConnection &AConnection, int AArtistID, IWebArtistFacts *AFacts);
  // The biography is a CDATA section (split around any "]]>" it holds, so that it cannot end the section).
  QStringList ToXML() const;
};

struct TWSAlbumInformation
{
  int ReleaseYear = 0, Rating = 0, AlbumID = 0, TotalCDs = 0, TotalLength = 0;
  QString AlbumArtist, AlbumName, AlbumGenre;
  bool IsFavourite = false;
  TWSPlayQueueTracks Tracks;

  // The album's facts from the album information cache (cached first when missing) and its top-level tracks in
  // disc order; an album that cannot be cached leaves the record empty.
  void PopulateFromID(TAdoConnection &AConnection, int AAlbumID);
  QStringList ToXML() const;
};

struct TWSPlaylist
{
  QString Length, Name, Comment;
  int Count = 0, Rating = 0, ID = 0;
};

struct TWSPlaylists
{
  QList<TWSPlaylist> Playlists;

  // The playlists that hold entries, in the module's order.
  void Populate(TPLSDataModule &AModule);
  QStringList ToXML() const;
};

} // namespace tavrin
