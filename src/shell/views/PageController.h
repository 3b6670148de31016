#pragma once

// What the program's pages may ask of it: the music-information pages and the now-playing page reach these
// members, and only these, through the one object the view publishes to them (MIBExternal.h) or through the
// command links the view's navigation policy reads. The page members move the music-information browser to a
// page; the editing members open an editor on the page's subject; SetCollapsedState keeps a page section's state;
// the queue members put library tracks into the play queue; the Last.fm members act on the playing track; the
// data members answer with page XML or a picture tag, which reaches the page's callback.
//
//   controller.ShowArtist("id_12");   // the artist page of artist 12, after switching to the browser

#include <QString>

namespace tavrin {

class IPageController
{
public:
  virtual ~IPageController() = default;

  // Pages with an argument.
  virtual void ShowAlbumLink(const QString &AAlbumID) = 0;
  virtual void ShowArtist(const QString &AArtist) = 0;
  virtual void ShowGenre(const QString &AGenre) = 0;
  virtual void ShowYear(const QString &AYear) = 0;
  virtual void ShowLabel(const QString &ALabel) = 0;
  virtual void ShowGenreStyle(const QString &AStyle) = 0;
  virtual void ShowGenreCategory(const QString &ACategoryID) = 0;
  virtual void ShowCountry(const QString &ACountry) = 0;
  virtual void ShowTrack(int ATrackID) = 0;
  virtual void ShowPlayedTracksForPeriod(int APeriodType) = 0;
  // Pages without one, named by the member ("ShowStatistics", "GoHome", "ShowTopArtists", "DownloadAlbumInfo", ...).
  virtual void ShowNamedPage(const QString &AMember) = 0;

  // Editing.
  virtual void EditBiography(const QString &AArtist) = 0;
  virtual void EditDiscography(const QString &AArtist) = 0;
  virtual void EditLabelProfile(const QString &ALabel) = 0;
  virtual void EditGenreDefinition(const QString &AGenre) = 0;
  virtual void EditGenreStyleDefinition(const QString &AStyleID) = 0;
  virtual void EditGenreCategoryDefinition(const QString &ACategoryID) = 0;
  virtual void EditRelations(const QString &AArtist) = 0;
  virtual void EditAlbumReview(int AAlbumID) = 0;
  virtual void EditAlbumTagsTE(int AAlbumID) = 0;
  virtual void EditAlbumTagsTESM(const QString &AAlbumID) = 0;
  virtual void EditArtistInfo(int AArtistID) = 0;
  virtual void AddUpdateAlbumPicture(int AAlbumID) = 0;

  virtual void SetCollapsedState(const QString &AName, int AState) = 0;
  virtual void ExploreAlbumFolder(int AAlbumID) = 0;

  // The play queue (ids as the pages write them: album and track ids as texts).
  virtual void PlayAlbum(const QString &AAlbumID) = 0;
  virtual void PlayItem(const QString &ADetailID) = 0;
  virtual void EnqueueAlbum(const QString &AAlbumID) = 0;
  virtual void EnqueueAlbumNext(const QString &AAlbumID) = 0;
  virtual void EnqueueAndPlayDBItem(int ADetailID) = 0;
  // ASubTrack -1: ADetailID is the subtrack's own row; else subtrack ASubTrack of the track ADetailID.
  virtual void PlaySubtrackItem(int ASubTrack, const QString &ADetailID) = 0;

  // Last.fm, on the playing track.
  virtual void LastFMLoveCurrentTrack() = 0;
  virtual void LastFMAddCurrentToPlaylist() = 0;
  virtual void LastFMTagItem() = 0;

  // Data: an <img> element of the artist's or the album's picture (the skin's stand-in when there is none).
  virtual QString GetArtistImage(const QString &AArtist) = 0;
  virtual QString GetAlbumImage(int AAlbumID) = 0;
  // Data: the page XML of a further page of the last-played list or of the plays since a day (a day number).
  virtual QString MIBXML_GetLastPlayedTracks(int APageID, int APageSize) = 0;
  virtual QString MIB_GetPlayedTracksForPeriod(int APeriod, int APageID, int APageSize) = 0;
  // Data: the page XML of a further page of a paged list, by the member the page asks (MIBXML_GetRecentAlbums,
  // MIBXML_GetMostPlayed, MIBXML_GetFavouriteArtists, MIB_GetTopArtists, MIB_GetFavouriteGenres,
  // MIB_GetMostPlayedArtists); empty for another member.
  virtual QString MIBListPage(const QString &AMember, int APageID, int APageSize) = 0;
  // Data: one of the artist's further pages, by the member the artist page's tabs ask (MIBXML_GetArtistDiscography,
  // MIBXML_GetArtistRelations, MIBXML_GetArtistAppearances, MIBXML_GetArtistRemixes: page XML; MIBXML_GetVideos: an
  // HTML table); empty for another member.
  virtual QString MIBArtistData(const QString &AMember, const QString &AArtist) = 0;
};

} // namespace tavrin
