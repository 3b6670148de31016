#pragma once

// The remote control's controller: what other programs call over the bus at /org/tavrin/Tavrin7/TavrinController
// (or on a controller of their own from Create "TavrinController"), and what the program's pages call through
// their bridge. One member table serves both: page members cast the music-information browser's events
// (switching to the browser first where the page asks for it), editing members hand their subject to the session
// and run the editor's command, the tool members open the program's tools on a file, the player and queue members
// drive the player and put library tracks where the session's enqueue mode says (the web service's rules), the
// data members answer with page XML or a picture tag. It keeps no state of its own between calls.
//
// Members marked guarded ask whether commands are allowed first. In party mode a page's call asks for the party
// password; a call over the bus has nobody at the desktop to answer and is refused at once (nothing is done,
// the reply is normal). What a member raises reaches a bus caller as the error with its message; a page's call
// writes it to the journal.
//
//   controller.ShowArtist("id_12");   // the artist page of artist 12, after switching to the browser

#include "services/remote/RemoteQueue.h"
#include "services/remote/automation/AutomationObjects.h"
#include "services/remote/automation/AutomationServer.h"
#include "shell/views/PageController.h"

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class IArtistInfoData;
class IArtistInfoEditor;
class TManagementDataModule;

// What the controller works on beside the program's global objects; each may answer nullptr (the member then does
// nothing).
struct TTavrinControllerSources : TAutomationSources
{
  // By default the program's management data module.
  std::function<TManagementDataModule *()> Management;
  // The artist editor and the artist data it works on (its connection and picture store).
  std::shared_ptr<IArtistInfoEditor> ArtistEditor;
  std::function<std::unique_ptr<IArtistInfoData>()> ArtistInfo;
};

class TTavrinController : public IPageController, public TAutomationObject
{
public:
  explicit TTavrinController(TTavrinControllerSources ASources = {});

  const TBusInterface &Interface() const override;
  QVariantList Invoke(const TBusMember &AMember, const QVariantList &AArgs, const TAutomationCall &ACall) override;
  void Write(const TBusMember &AMember, const QVariant &AValue, const TAutomationCall &ACall) override;
  // A member by name as a page calls it (guard and decoding as the member's row says; what it raises is journalled).
  QVariantList CallFromPage(const QString &AMember, const QVariantList &AArgs);

  // The pages' members.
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
  QString MIBListPage(const QString &AMember, int APageID, int APageSize) override;
  QString MIBArtistData(const QString &AMember, const QString &AArtist) override;

  // Whether a guarded member may run for this caller.
  static bool CommandsAllowed(const TAutomationCall &ACall);
  // A picture file ShowPicture may open: an existing picture inside the library's folders, the picture folders or
  // the private temporary folder.
  bool MayShowPicture(const QString &AFilename) const;

  // The members' implementations, which the table calls.
  struct TImpl;

private:
  TTavrinControllerSources FSources;
};

// The controller and the five object classes on the server (the shared controller at its path, a new one per
// Create "TavrinController").
void RegisterAutomationClasses(TAutomationServer &AServer, std::shared_ptr<TTavrinController> AController,
                               const TTavrinControllerSources &ASources);

} // namespace tavrin
