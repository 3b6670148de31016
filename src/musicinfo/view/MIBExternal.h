/*
 * Turns calls from a page's script into calls on the page controller. An action runs through Guard
 * and returns nothing; a question runs through Answer and returns a text. Members that need no
 * controller method of their own go through Named, List or Artist, which pass the member's name on
 * as the key by which the controller tells the requests apart. A std::exception thrown by the
 * controller is stopped here and logged, so it does not travel on into Qt's meta-call. The object
 * keeps no state except a reference to the controller.
 */
#pragma once

// The object the music-information view publishes to its own pages, which the skin's script makes
// window.external: its invokable members are all a page can call, each handed to the page controller. Calls
// from a page are asynchronous. Members that would take a file name or start a tool are not here.

#include "musicinfo/view/PageController.h"

#include <QObject>

#include <exception>

namespace tavrin {

// The script finds the members by name through Qt's meta-object, so a member's name and its
// parameter list are an interface to the skins. Renaming one or changing an argument's type breaks
// the pages that call it, and the compiler does not notice.
class TMIBExternal : public QObject
{
  Q_OBJECT

public:
  // The controller is borrowed, not owned, and has to outlive this object. Without a parent,
  // whoever creates the object also has to delete it.
  explicit TMIBExternal(IPageController &AController, QObject *AParent = nullptr)
      : QObject(AParent), FController(AController)
  {
  }

  Q_INVOKABLE void ShowAlbumLink(const QString &AAlbumID)
  {
    // Capturing by reference works here, and in the members below, because Guard and Answer run
    // the lambda before they return; nothing keeps the argument after the call.
    Guard("ShowAlbumLink", [&] { FController.ShowAlbumLink(AAlbumID); });
  }
  Q_INVOKABLE void ShowArtist(const QString &AArtist)
  {
    Guard("ShowArtist", [&] { FController.ShowArtist(AArtist); });
  }
  Q_INVOKABLE void ShowGenre(const QString &AGenre)
  {
    Guard("ShowGenre", [&] { FController.ShowGenre(AGenre); });
  }
  Q_INVOKABLE void ShowYear(const QString &AYear)
  {
    Guard("ShowYear", [&] { FController.ShowYear(AYear); });
  }
  Q_INVOKABLE void ShowLabel(const QString &ALabel)
  {
    Guard("ShowLabel", [&] { FController.ShowLabel(ALabel); });
  }
  Q_INVOKABLE void ShowGenreStyle(const QString &AStyle)
  {
    Guard("ShowGenreStyle", [&] { FController.ShowGenreStyle(AStyle); });
  }
  Q_INVOKABLE void ShowGenreCategory(const QString &ACategoryID)
  {
    Guard("ShowGenreCategory", [&] { FController.ShowGenreCategory(ACategoryID); });
  }
  Q_INVOKABLE void ShowCountry(const QString &ACountry)
  {
    Guard("ShowCountry", [&] { FController.ShowCountry(ACountry); });
  }
  Q_INVOKABLE void ShowTrack(int ATrackID)
  {
    Guard("ShowTrack", [&] { FController.ShowTrack(ATrackID); });
  }
  Q_INVOKABLE void ShowPlayedTracksForPeriod(int APeriodType)
  {
    Guard("ShowPlayedTracksForPeriod", [&] { FController.ShowPlayedTracksForPeriod(APeriodType); });
  }
  // The literal does two jobs: it names the member in the journal and it is the key that
  // ShowNamedPage receives. GoHome(), for example, becomes FController.ShowNamedPage("GoHome"), so
  // the literal has to change together with the name the controller expects.
  Q_INVOKABLE void ShowStatistics() { Named("ShowStatistics"); }
  Q_INVOKABLE void ShowGenreOverview() { Named("ShowGenreOverview"); }
  Q_INVOKABLE void ShowAllCountries() { Named("ShowAllCountries"); }
  Q_INVOKABLE void ShowAllPublishers() { Named("ShowAllPublishers"); }
  // No artist is passed on, only the member's name; which artist is meant has to be settled on the
  // controller's side. DownloadAlbumInfo works the same way for the album.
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

  Q_INVOKABLE void EditBiography(const QString &AArtist)
  {
    Guard("EditBiography", [&] { FController.EditBiography(AArtist); });
  }
  Q_INVOKABLE void EditDiscography(const QString &AArtist)
  {
    Guard("EditDiscography", [&] { FController.EditDiscography(AArtist); });
  }
  Q_INVOKABLE void EditLabelProfile(const QString &ALabel)
  {
    Guard("EditLabelProfile", [&] { FController.EditLabelProfile(ALabel); });
  }
  Q_INVOKABLE void EditGenreDefinition(const QString &AGenre)
  {
    Guard("EditGenreDefinition", [&] { FController.EditGenreDefinition(AGenre); });
  }
  Q_INVOKABLE void EditGenreStyleDefinition(const QString &AStyleID)
  {
    Guard("EditGenreStyleDefinition", [&] { FController.EditGenreStyleDefinition(AStyleID); });
  }
  Q_INVOKABLE void EditGenreCategoryDefinition(const QString &ACategoryID)
  {
    Guard("EditGenreCategoryDefinition", [&] { FController.EditGenreCategoryDefinition(ACategoryID); });
  }
  Q_INVOKABLE void EditRelations(const QString &AArtist)
  {
    Guard("EditRelations", [&] { FController.EditRelations(AArtist); });
  }
  Q_INVOKABLE void EditAlbumReview(int AAlbumID)
  {
    Guard("EditAlbumReview", [&] { FController.EditAlbumReview(AAlbumID); });
  }
  Q_INVOKABLE void EditAlbumTagsTE(int AAlbumID)
  {
    Guard("EditAlbumTagsTE", [&] { FController.EditAlbumTagsTE(AAlbumID); });
  }
  // The id stays a text and is handed on unparsed, unlike the int of EditAlbumTagsTE. The two
  // members are therefore not interchangeable for a script.
  Q_INVOKABLE void EditAlbumTagsTESM(const QString &AAlbumID)
  {
    Guard("EditAlbumTagsTESM", [&] { FController.EditAlbumTagsTESM(AAlbumID); });
  }
  Q_INVOKABLE void EditArtistInfo(int AArtistID)
  {
    Guard("EditArtistInfo", [&] { FController.EditArtistInfo(AArtistID); });
  }
  Q_INVOKABLE void AddUpdateAlbumPicture(int AAlbumID)
  {
    Guard("AddUpdateAlbumPicture", [&] { FController.AddUpdateAlbumPicture(AAlbumID); });
  }

  Q_INVOKABLE void SetCollapsedState(const QString &AName, int AState)
  {
    Guard("SetCollapsedState", [&] { FController.SetCollapsedState(AName, AState); });
  }
  Q_INVOKABLE void ExploreAlbumFolder(int AAlbumID)
  {
    Guard("ExploreAlbumFolder", [&] { FController.ExploreAlbumFolder(AAlbumID); });
  }

  Q_INVOKABLE void PlayAlbum(const QString &AAlbumID)
  {
    Guard("PlayAlbum", [&] { FController.PlayAlbum(AAlbumID); });
  }
  Q_INVOKABLE void PlayItem(const QString &ADetailID)
  {
    Guard("PlayItem", [&] { FController.PlayItem(ADetailID); });
  }
  Q_INVOKABLE void EnqueueAlbum(const QString &AAlbumID)
  {
    Guard("EnqueueAlbum", [&] { FController.EnqueueAlbum(AAlbumID); });
  }
  Q_INVOKABLE void EnqueueAlbumNext(const QString &AAlbumID)
  {
    Guard("EnqueueAlbumNext", [&] { FController.EnqueueAlbumNext(AAlbumID); });
  }
  Q_INVOKABLE void EnqueueAndPlayDBItem(int ADetailID)
  {
    Guard("EnqueueAndPlayDBItem", [&] { FController.EnqueueAndPlayDBItem(ADetailID); });
  }
  // The subtrack comes first and the detail id second, in the script's call as in the
  // controller's; the id travels as text and the subtrack as a number.
  Q_INVOKABLE void PlaySubtrackItem(int ASubTrack, const QString &ADetailID)
  {
    Guard("PlaySubtrackItem", [&] { FController.PlaySubtrackItem(ASubTrack, ADetailID); });
  }

  // This member and the two after it take no argument, yet each has its own controller method and
  // so uses Guard directly instead of Named.
  Q_INVOKABLE void LastFMLoveCurrentTrack()
  {
    Guard("LastFMLoveCurrentTrack", [&] { FController.LastFMLoveCurrentTrack(); });
  }
  Q_INVOKABLE void LastFMAddCurrentToPlaylist()
  {
    Guard("LastFMAddCurrentToPlaylist", [&] { FController.LastFMAddCurrentToPlaylist(); });
  }
  Q_INVOKABLE void LastFMTagItem()
  {
    Guard("LastFMTagItem", [&] { FController.LastFMTagItem(); });
  }

  // Results reach the page's callback: window.external.GetAlbumImage(12, function (tag) { ... }).
  Q_INVOKABLE QString GetArtistImage(const QString &AArtist)
  {
    return Answer("GetArtistImage", [&] { return FController.GetArtistImage(AArtist); });
  }
  Q_INVOKABLE QString GetAlbumImage(int AAlbumID)
  {
    return Answer("GetAlbumImage", [&] { return FController.GetAlbumImage(AAlbumID); });
  }
  // The arguments look like those of the paged lists below, but this request has its own
  // controller method and does not pass through List.
  Q_INVOKABLE QString MIBXML_GetLastPlayedTracks(int APageID, int APageSize)
  {
    return Answer("MIBXML_GetLastPlayedTracks", [&] { return FController.MIBXML_GetLastPlayedTracks(APageID, APageSize); });
  }
  Q_INVOKABLE QString MIB_GetPlayedTracksForPeriod(int APeriod, int APageID, int APageSize)
  {
    return Answer("MIB_GetPlayedTracksForPeriod",
                  [&] { return FController.MIB_GetPlayedTracksForPeriod(APeriod, APageID, APageSize); });
  }
  // The paged lists: one page of them.
  Q_INVOKABLE QString MIBXML_GetRecentAlbums(int APageID, int APageSize) { return List("MIBXML_GetRecentAlbums", APageID, APageSize); }
  // The whole name, prefix included, is the key: some lists start with MIBXML_ and others with
  // MIB_, and List treats both alike.
  Q_INVOKABLE QString MIBXML_GetMostPlayed(int APageID, int APageSize) { return List("MIBXML_GetMostPlayed", APageID, APageSize); }
  Q_INVOKABLE QString MIBXML_GetFavouriteArtists(int APageID, int APageSize)
  {
    return List("MIBXML_GetFavouriteArtists", APageID, APageSize);
  }
  Q_INVOKABLE QString MIB_GetTopArtists(int APageID, int APageSize) { return List("MIB_GetTopArtists", APageID, APageSize); }
  Q_INVOKABLE QString MIB_GetFavouriteGenres(int APageID, int APageSize)
  {
    return List("MIB_GetFavouriteGenres", APageID, APageSize);
  }
  Q_INVOKABLE QString MIB_GetMostPlayedArtists(int APageID, int APageSize)
  {
    return List("MIB_GetMostPlayedArtists", APageID, APageSize);
  }
  // The artist page's tabs: the artist's further pages.
  Q_INVOKABLE QString MIBXML_GetArtistDiscography(const QString &AArtist) { return Artist("MIBXML_GetArtistDiscography", AArtist); }
  Q_INVOKABLE QString MIBXML_GetArtistRelations(const QString &AArtist) { return Artist("MIBXML_GetArtistRelations", AArtist); }
  Q_INVOKABLE QString MIBXML_GetArtistAppearances(const QString &AArtist)
  {
    return Artist("MIBXML_GetArtistAppearances", AArtist);
  }
  Q_INVOKABLE QString MIBXML_GetArtistRemixes(const QString &AArtist) { return Artist("MIBXML_GetArtistRemixes", AArtist); }
  Q_INVOKABLE QString MIBXML_GetVideos(const QString &AArtist) { return Artist("MIBXML_GetVideos", AArtist); }

private:
  // One controller method serves all the artist tabs. A call of MIBXML_GetVideos with an artist
  // becomes MIBArtistData("MIBXML_GetVideos", artist), so a new tab needs a member here and a name
  // the controller knows.
  QString Artist(const char *AMember, const QString &AArtist)
  {
    return Answer(AMember, [&] { return FController.MIBArtistData(QLatin1String(AMember), AArtist); });
  }
  // The paged counterpart of Artist: MIB_GetTopArtists(2, 50) becomes
  // MIBListPage("MIB_GetTopArtists", 2, 50). Page number and size are passed on as the script gave
  // them.
  QString List(const char *AMember, int APageID, int APageSize)
  {
    return Answer(AMember, [&] { return FController.MIBListPage(QLatin1String(AMember), APageID, APageSize); });
  }
  // AMember must be a zero-terminated Latin-1 text that lasts for the call, because QLatin1String
  // only points at it; the callers pass literals.
  void Named(const char *AMember)
  {
    Guard(AMember, [&] { FController.ShowNamedPage(QLatin1String(AMember)); });
  }
  // A member that fails (a database error, a file that cannot be written) is logged; the page goes on, and a data
  // member answers an empty text.
  template <typename F> static void Guard(const char *AMember, F &&ACall)
  {
    // The catch covers std::exception and what derives from it, so errors raised by the controller
    // need that base to be logged here.
    try {
      ACall();
    } catch (const std::exception &e) {
      Failed(AMember, e);
    }
  }
  template <typename F> static QString Answer(const char *AMember, F &&ACall)
  {
    try {
      // The call's result has to convert to QString, as this is the one type the data members give
      // back to the page.
      return ACall();
    } catch (const std::exception &e) {
      Failed(AMember, e);
      // A failed question and one with nothing to tell look the same to the script, as both give
      // an empty text; the journal holds the difference.
      return QString();
    }
  }
  // Static because the static templates above call it. Its body is in the source file, which keeps
  // the journal's header out of this one.
  static void Failed(const char *AMember, const std::exception &AError);

  // A reference cannot be empty or be pointed elsewhere later, so the members use it without a
  // null test.
  IPageController &FController;
};

} // namespace tavrin
