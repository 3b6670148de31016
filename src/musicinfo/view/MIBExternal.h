#pragma once

// The object the music-information view publishes to its own pages, which the skin's script makes
// window.external: its invokable members are all a page can call, each handed to the page controller. Calls
// from a page are asynchronous. Members that would take a file name or start a tool are not here.

#include "musicinfo/view/PageController.h"

#include <QObject>

namespace tavrin {

class TMIBExternal : public QObject
{
  Q_OBJECT

public:
  explicit TMIBExternal(IPageController &AController, QObject *AParent = nullptr)
      : QObject(AParent), FController(AController)
  {
  }

  Q_INVOKABLE void ShowAlbumLink(const QString &AAlbumID) { FController.ShowAlbumLink(AAlbumID); }
  Q_INVOKABLE void ShowArtist(const QString &AArtist) { FController.ShowArtist(AArtist); }
  Q_INVOKABLE void ShowGenre(const QString &AGenre) { FController.ShowGenre(AGenre); }
  Q_INVOKABLE void ShowYear(const QString &AYear) { FController.ShowYear(AYear); }
  Q_INVOKABLE void ShowLabel(const QString &ALabel) { FController.ShowLabel(ALabel); }
  Q_INVOKABLE void ShowGenreStyle(const QString &AStyle) { FController.ShowGenreStyle(AStyle); }
  Q_INVOKABLE void ShowGenreCategory(const QString &ACategoryID) { FController.ShowGenreCategory(ACategoryID); }
  Q_INVOKABLE void ShowCountry(const QString &ACountry) { FController.ShowCountry(ACountry); }
  Q_INVOKABLE void ShowTrack(int ATrackID) { FController.ShowTrack(ATrackID); }
  Q_INVOKABLE void ShowPlayedTracksForPeriod(int APeriodType) { FController.ShowPlayedTracksForPeriod(APeriodType); }
  Q_INVOKABLE void ShowStatistics() { Named("ShowStatistics"); }
  Q_INVOKABLE void ShowGenreOverview() { Named("ShowGenreOverview"); }
  Q_INVOKABLE void ShowAllCountries() { Named("ShowAllCountries"); }
  Q_INVOKABLE void ShowAllPublishers() { Named("ShowAllPublishers"); }
  Q_INVOKABLE void DownloadArtistInfo() { Named("DownloadArtistInfo"); }
  Q_INVOKABLE void GoHome() { Named("GoHome"); }
  Q_INVOKABLE void ShowLastPlayedTracks() { Named("ShowLastPlayedTracks"); }
  Q_INVOKABLE void ShowTopArtistsThisWeek() { Named("ShowTopArtistsThisWeek"); }
  Q_INVOKABLE void ShowRecentAlbums() { Named("ShowRecentAlbums"); }
  Q_INVOKABLE void ShowMostPlayedTracks() { Named("ShowMostPlayedTracks"); }
  Q_INVOKABLE void ShowFavouriteArtists() { Named("ShowFavouriteArtists"); }
  Q_INVOKABLE void ShowTopGenres() { Named("ShowTopGenres"); }
  Q_INVOKABLE void ShowTopYears() { Named("ShowTopYears"); }
  Q_INVOKABLE void ShowTopArtists() { Named("ShowTopArtists"); }
  Q_INVOKABLE void ShowTopPublishers() { Named("ShowTopPublishers"); }
  Q_INVOKABLE void ShowTopCountries() { Named("ShowTopCountries"); }
  Q_INVOKABLE void ShowFavouriteGenres() { Named("ShowFavouriteGenres"); }
  Q_INVOKABLE void ShowMostPlayedArtists() { Named("ShowMostPlayedArtists"); }
  Q_INVOKABLE void ShowArtistRoot() { Named("ShowArtistRoot"); }
  Q_INVOKABLE void ShowAlbumRoot() { Named("ShowAlbumRoot"); }
  Q_INVOKABLE void ShowPublisherRoot() { Named("ShowPublisherRoot"); }
  Q_INVOKABLE void DownloadAlbumInfo() { Named("DownloadAlbumInfo"); }

  Q_INVOKABLE void EditBiography(const QString &AArtist) { FController.EditBiography(AArtist); }
  Q_INVOKABLE void EditDiscography(const QString &AArtist) { FController.EditDiscography(AArtist); }
  Q_INVOKABLE void EditLabelProfile(const QString &ALabel) { FController.EditLabelProfile(ALabel); }
  Q_INVOKABLE void EditGenreDefinition(const QString &AGenre) { FController.EditGenreDefinition(AGenre); }
  Q_INVOKABLE void EditGenreStyleDefinition(const QString &AStyleID) { FController.EditGenreStyleDefinition(AStyleID); }
  Q_INVOKABLE void EditGenreCategoryDefinition(const QString &ACategoryID)
  {
    FController.EditGenreCategoryDefinition(ACategoryID);
  }
  Q_INVOKABLE void EditRelations(const QString &AArtist) { FController.EditRelations(AArtist); }
  Q_INVOKABLE void EditAlbumReview(int AAlbumID) { FController.EditAlbumReview(AAlbumID); }
  Q_INVOKABLE void EditAlbumTagsTE(int AAlbumID) { FController.EditAlbumTagsTE(AAlbumID); }
  Q_INVOKABLE void EditAlbumTagsTESM(const QString &AAlbumID) { FController.EditAlbumTagsTESM(AAlbumID); }
  Q_INVOKABLE void EditArtistInfo(int AArtistID) { FController.EditArtistInfo(AArtistID); }
  Q_INVOKABLE void AddUpdateAlbumPicture(int AAlbumID) { FController.AddUpdateAlbumPicture(AAlbumID); }

  Q_INVOKABLE void SetCollapsedState(const QString &AName, int AState) { FController.SetCollapsedState(AName, AState); }
  Q_INVOKABLE void ExploreAlbumFolder(int AAlbumID) { FController.ExploreAlbumFolder(AAlbumID); }

private:
  void Named(const char *AMember) { FController.ShowNamedPage(QLatin1String(AMember)); }

  IPageController &FController;
};

} // namespace tavrin
