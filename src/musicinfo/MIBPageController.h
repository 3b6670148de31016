#pragma once

// The page controller the program uses until the remote-control controller takes its place: page members cast
// the music-information browser's events (switching to the browser first where the page asks for it), editing
// members hand their subject to the session and run the editor's command, SetCollapsedState keeps a page
// section's state value, the queue members put library tracks where the session's enqueue mode says (the same
// rules as the web service's), the Last.fm members act through the program's Last.fm controller, and the picture
// members write the artist's or album's picture into the private temporary folder. Editing and queue members first
// ask whether commands are allowed (party mode).

#include "musicinfo/view/PageController.h"
#include "services/remote/RemoteQueue.h"

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class IArtistInfoData;
class TAbstractPlayer;
class TManagementDataModule;
class TPLSDataModule;

// What the controller works on beside the program's global objects; each may answer nullptr (the member then does
// nothing).
struct TMIBPageControllerSources
{
  std::function<TPLSDataModule *()> Queue;
  std::function<TAbstractPlayer *()> Player;
  // By default the program's management data module.
  std::function<TManagementDataModule *()> Management;
  // The artist data the artist editor works on (its connection and picture store).
  std::function<std::unique_ptr<IArtistInfoData>()> ArtistInfo;
  // Where the pictures of the picture members go and where the skin's stand-ins are; by default the program's.
  std::function<QString()> TempFolder;
  std::function<QString()> SkinFolder;
};

class TMIBPageController : public IPageController
{
public:
  explicit TMIBPageController(TMIBPageControllerSources ASources = {});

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

  void PlayAlbum(const QString &AAlbumID) override;
  void PlayItem(const QString &ADetailID) override;
  void EnqueueAlbum(const QString &AAlbumID) override;
  void EnqueueAlbumNext(const QString &AAlbumID) override;
  void EnqueueAndPlayDBItem(int ADetailID) override;
  void PlaySubtrackItem(int ASubTrack, const QString &ADetailID) override;

  void LastFMLoveCurrentTrack() override;
  void LastFMAddCurrentToPlaylist() override;
  void LastFMTagItem() override;

  QString GetArtistImage(const QString &AArtist) override;
  QString GetAlbumImage(int AAlbumID) override;
  QString MIBXML_GetLastPlayedTracks(int APageID, int APageSize) override;
  QString MIB_GetPlayedTracksForPeriod(int APeriod, int APageID, int APageSize) override;

private:
  TPLSDataModule *Queue() const;
  TManagementDataModule *Management() const;
  // The album's tracks in their order, on the queue's connection.
  QList<int> AlbumTracks(TPLSDataModule &AQueue, int AAlbumID) const;
  // 0 play, 1 next, 2 last: the session's mode while the player plays, else its mode when stopped.
  int EnqueueMode() const;
  // The album's tracks where AMode says (nothing without one).
  void QueueAlbum(const QString &AAlbumID, std::optional<TRemoteQueueMode> AMode, bool AClearFirst);

  TMIBPageControllerSources FSources;
};

} // namespace tavrin
