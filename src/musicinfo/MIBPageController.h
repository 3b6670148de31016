#pragma once

// The page controller the program uses until the remote-control controller takes its place: page members cast
// the music-information browser's events (switching to the browser first where the page asks for it), editing
// members hand their subject to the session and run the editor's command, SetCollapsedState keeps a page
// section's state value. Editing members first ask whether commands are allowed (party mode).

#include "musicinfo/view/PageController.h"

namespace tavrin {

class TMIBPageController : public IPageController
{
public:
  void ShowAlbumLink(const QString &AAlbumID) override;
  void ShowArtist(const QString &AArtist) override;
  void ShowGenre(const QString &AGenre) override;
  void ShowYear(const QString &AYear) override;
  void ShowLabel(const QString &ALabel) override;
  void ShowGenreStyle(const QString &AStyle) override;
  void ShowGenreCategory(const QString &ACategoryID) override;
  void ShowCountry(const QString &ACountry) override;
  void ShowTrack(int ATrackID) override;
  void ShowPlayedTracksForPeriod(int APeriodType) override;
  void ShowNamedPage(const QString &AMember) override;

  void EditBiography(const QString &AArtist) override;
  void EditDiscography(const QString &AArtist) override;
  void EditLabelProfile(const QString &ALabel) override;
  void EditGenreDefinition(const QString &AGenre) override;
  void EditGenreStyleDefinition(const QString &AStyleID) override;
  void EditGenreCategoryDefinition(const QString &ACategoryID) override;
  void EditRelations(const QString &AArtist) override;
  void EditAlbumReview(int AAlbumID) override;
  void EditAlbumTagsTE(int AAlbumID) override;
  void EditAlbumTagsTESM(const QString &AAlbumID) override;
  void EditArtistInfo(int AArtistID) override;
  void AddUpdateAlbumPicture(int AAlbumID) override;

  void SetCollapsedState(const QString &AName, int AState) override;
  void ExploreAlbumFolder(int AAlbumID) override;
};

} // namespace tavrin
