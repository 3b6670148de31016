/*
 * Turns the calls a music-information page makes into browser events, editor commands, queue
 * changes and picture tags. Show members end in Page, which casts one event; most edit members end
 * in Edit, which leaves the subject in the shared session before it triggers the action that reads
 * it. Album members of the queue group meet in QueueAlbum, while single tracks go to
 * QueueLibraryTrack directly. The collaborators in FSources are asked for again on each call, so a
 * member tests what it gets before using it.
 */
#include "musicinfo/MIBPageController.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"
#include "libraryupdate/ManagementDataModule.h"
#include "musicinfo/EditArtistInfoForm.h"
#include "services/musicinfo/pages/MIBChartGetters.h"
#include "services/musicinfo/pipeline/MIBPageGetters.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"
#include "services/player/AbstractPlayer.h"
#include "services/player/LastFMController.h"
#include "services/playlists/PLSDataModule.h"
#include "services/remote/RemoteQueue.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"

#include <QAction>
#include <QApplication>

namespace tavrin {

namespace {

void Page(TTavrinEvent AEvent, const QVariant &AValue, bool ASwitchFirst)
{
  // The switch goes out on the application's manager ahead of the page event on the browser's; in
  // the opposite order the page would be asked for before the browser was.
  if (ASwitchFirst)
    ApplicationEventManager().CastNotification(heChangeToMIB, -1);
  BrowserEventManager().CastNotification(AEvent, AValue);
}

// Page members hand over IDs as text, and -1 marks text that is no int: " 12 " gives 12, while "",
// "12a" and "3000000000" give -1. Other negative numbers come back as they are.
int NumberOf(const QString &AText)
{
  bool ok = false;
  const int value = AText.trimmed().toInt(&ok);
  return ok ? value : -1;
}

// Runs a command of the action list once commands are allowed; ABefore and AAfter set the session around it.
void Edit(const char *AAction, const std::function<void(TTavrinSession &)> &ABefore,
          const std::function<void(TTavrinSession &)> &AAfter = {})
{
  TActionDataModule *actions = TActionDataModule::Instance();
  // Asked before ABefore runs, so a refused command leaves the session as it was.
  if (!actions || !actions->CommandAllowed(false))
    return;
  TTavrinSession &session = *Glo()->Session();
  ABefore(session);
  // trigger() runs directly connected handlers before it returns, so they still find the subject
  // that AAfter clears next. An action that is not in the list is skipped, yet AAfter still runs
  // and no subject stays behind.
  if (QAction *action = actions->FindAction(QLatin1String(AAction)))
    action->trigger();
  if (AAfter)
    AAfter(session);
}

// Party mode's question, as the editing and queue members ask it.
bool Allowed()
{
  // Without an action module the answer is no, so the calling members stop early.
  TActionDataModule *actions = TActionDataModule::Instance();
  return actions && actions->CommandAllowed(false);
}

QWidget *Owner()
{
  // Null while no window of the program is active; the windows opened with it then have no owner.
  return QApplication::activeWindow();
}

} // namespace

TMIBPageController::TMIBPageController(TMIBPageControllerSources ASources) : FSources(std::move(ASources)) {}

TPLSDataModule *TMIBPageController::Queue() const
{
  // Calling an empty std::function throws, so an unset source has to be tested first; callers see
  // both an unset source and a null answer as nullptr.
  return FSources.Queue ? FSources.Queue() : nullptr;
}

TManagementDataModule *TMIBPageController::Management() const
{
  // MMDM() steps in only when no source was set. A source that answers nullptr is taken at its
  // word, and callers test for that.
  return FSources.Management ? FSources.Management() : MMDM();
}

void TMIBPageController::ShowAlbumLink(const QString &AAlbumID) { Page(mibShowAlbum, AAlbumID, true); }
void TMIBPageController::ShowArtist(const QString &AArtist) { Page(mibShowArtist, AArtist, true); }
void TMIBPageController::ShowGenre(const QString &AGenre) { Page(mibShowGenre, AGenre, true); }
void TMIBPageController::ShowYear(const QString &AYear) { Page(mibShowYear, AYear, true); }
void TMIBPageController::ShowLabel(const QString &ALabel) { Page(mibShowPublisher, ALabel, true); }
// Styles and categories pass false, as the played-tracks period does: the event is cast without
// asking the application to change to the browser.
void TMIBPageController::ShowGenreStyle(const QString &AStyle) { Page(mibShowGenreStyle, AStyle, false); }
void TMIBPageController::ShowGenreCategory(const QString &ACategoryID) { Page(mibShowGenreCategory, ACategoryID, false); }
void TMIBPageController::ShowCountry(const QString &ACountry) { Page(mibShowCountry, ACountry, true); }
// The ID travels as text, so track 57 reaches the event's receivers as "57".
void TMIBPageController::ShowTrack(int ATrackID) { Page(mibShowTrack, QString::number(ATrackID), true); }
void TMIBPageController::ShowPlayedTracksForPeriod(int APeriodType)
{
  Page(mibShowPlayedTracksForPeriod, APeriodType, false);
}

void TMIBPageController::ShowNamedPage(const QString &AMember)
{
  // Built once, on the first call. A new named page needs a row here; the comparison is exact and
  // case-sensitive, and a name without a row does nothing.
  static const std::pair<const char *, TTavrinEvent> kPages[] = {
      {"ShowStatistics", mibShowStatistics},
      {"ShowGenreOverview", mibShowGenreOverview},
      {"ShowAllCountries", mibShowAllCountries},
      {"ShowAllPublishers", mibShowAllPublishers},
      {"DownloadArtistInfo", mibDownloadArtistInfo},
      {"GoHome", mibGoHome},
      {"ShowLastPlayedTracks", mibShowLastPlayedTracks},
      {"ShowTopArtistsThisWeek", mibShowTopArtistsThisWeek},
      {"ShowRecentAlbums", mibShowRecentAlbums},
      {"ShowMostPlayedTracks", mibShowMostPlayedTracks},
      {"ShowFavouriteArtists", mibShowFavouriteArtists},
      {"ShowTopGenres", mibShowTopGenres},
      {"ShowTopYears", mibShowTopYears},
      {"ShowTopArtists", mibShowTopArtists},
      {"ShowTopPublishers", mibShowTopPublishers},
      {"ShowTopCountries", mibShowTopCountries},
      {"ShowFavouriteGenres", mibShowFavouriteGenres},
      {"ShowMostPlayedArtists", mibShowMostPlayedArtists},
      {"ShowArtistRoot", mibArtistRoot},
      {"ShowAlbumRoot", mibAlbumsRoot},
      {"ShowPublisherRoot", mibPublisherRoot},
      {"DownloadAlbumInfo", mibDownloadAlbumInfo},
  };
  for (const auto &[name, event] : kPages)
    if (AMember == QLatin1String(name)) {
      // These pages have no subject, so -1 fills the value, and no switch is asked for.
      Page(event, -1, false);
      return;
    }
}

void TMIBPageController::EditBiography(const QString &AArtist)
{
  Edit("MIBEditBiographyAction", [&](TTavrinSession &s) {
    // EditRelations triggers the same action, and this flag is all that tells the two apart.
    // Neither clears it afterwards, so both must set it on every call.
    s.SetMIBEditRelations(false);
    s.SetMIBArtist(AArtist);
  }, [](TTavrinSession &s) { s.SetMIBArtist(QString()); });
}

void TMIBPageController::EditDiscography(const QString &AArtist)
{
  Edit("MIBEditDiscographyAction", [&](TTavrinSession &s) { s.SetMIBArtist(AArtist); },
       [](TTavrinSession &s) { s.SetMIBArtist(QString()); });
}

void TMIBPageController::EditLabelProfile(const QString &ALabel)
{
  Edit("MIBEditLabelProfileAction", [&](TTavrinSession &s) { s.SetMIBPublisher(ALabel); },
       [](TTavrinSession &s) { s.SetMIBPublisher(QString()); });
}

void TMIBPageController::EditGenreDefinition(const QString &AGenre)
{
  Edit("MIBEditGenreDefinitionAction", [&](TTavrinSession &s) { s.SetMIBGenre(AGenre); },
       [](TTavrinSession &s) { s.SetMIBGenre(QString()); });
}

void TMIBPageController::EditGenreStyleDefinition(const QString &AStyleID)
{
  // No clean-up step here: the style ID stays in the session until something else sets it. Text
  // that is no number is stored as -1 and the command still runs.
  Edit("MIBEditGenreStyleDefinitionAction", [&](TTavrinSession &s) { s.SetMIBStyleID(NumberOf(AStyleID)); });
}

void TMIBPageController::EditGenreCategoryDefinition(const QString &ACategoryID)
{
  Edit("MIBEditGenreCategoryDefinitionAction", [&](TTavrinSession &s) { s.SetMIBCategoryID(NumberOf(ACategoryID)); });
}

void TMIBPageController::EditRelations(const QString &AArtist)
{
  Edit("MIBEditBiographyAction", [&](TTavrinSession &s) {
    // The counterpart of EditBiography's false; leaving it out would open whichever variant was
    // asked for last.
    s.SetMIBEditRelations(true);
    s.SetMIBArtist(AArtist);
  }, [](TTavrinSession &s) { s.SetMIBArtist(QString()); });
}

void TMIBPageController::EditAlbumReview(int AAlbumID)
{
  Edit("MIBEditAlbumReviewAction", [&](TTavrinSession &s) { s.SetMIBAlbumID(AAlbumID); });
}

void TMIBPageController::EditAlbumTagsTE(int AAlbumID)
{
  // -1 is the mark for no album, so neither the session nor the tag editor is touched.
  if (AAlbumID != -1)
    Edit("TagEditorMIBAction", [&](TTavrinSession &s) { s.SetMIBAlbumID(AAlbumID); });
}

void TMIBPageController::EditAlbumTagsTESM(const QString &AAlbumID)
{
  Edit("FileListTaggerMIBAction", [&](TTavrinSession &s) { s.SetMIBAlbumID(NumberOf(AAlbumID)); });
}

void TMIBPageController::EditArtistInfo(int AArtistID)
{
  if (!Allowed() || !FSources.ArtistInfo)
    return;
  // Held as shared_ptr because the callback below captures it: std::function needs a copyable
  // callable, which a captured unique_ptr would prevent.
  std::shared_ptr<IArtistInfoData> data = FSources.ArtistInfo();
  if (!data)
    return;
  QString name;
  {
    // The inner block ends the lease as soon as the name is read, so it is not held while the
    // editor is open.
    TConnectionLease con = data->Connection();
    name = GetArtistByID(*con, AArtistID);
  }
  // The editor is opened by ID and name together, so an artist for whom no name comes back gets no
  // window.
  if (name.isEmpty())
    return;
  // The window outlives this call: it keeps the data it works on until it goes.
  TEditArtistInfoForm::EditArtistInfo(Owner(), *data, AArtistID, name, 0, [data](bool AStored) {
    // Cancel reports false and leaves the views alone; only stored edits refresh them.
    if (AStored)
      BrowserEventManager().CastNotification(dvgRefreshViews, -1);
  });
}

void TMIBPageController::AddUpdateAlbumPicture(int AAlbumID)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  TManagementDataModule *management = Management();
  if (AAlbumID < 0 || !actions || !management)
    return;
  // The names and the present picture are looked up here, on the main connection, so the request
  // is complete before it is handed over.
  TActionDataModule::TAlbumPictureRequest request;
  request.AlbumID = AAlbumID;
  TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
  request.AlbumName = management->GetAlbumNameByAlbumID(AAlbumID, con);
  request.AlbumArtist = management->GetArtistForAlbum(AAlbumID, con);
  request.OriginalPicture = management->GetOriginalPictureByAlbumID(AAlbumID, con);
  request.Verbose = true;
  // The callback captures nothing, so it does not depend on this controller or the request still
  // existing when it is called.
  actions->AddUpdateAlbumPicture(request, [](bool AStored, const QString &) {
    if (AStored)
      BrowserEventManager().CastNotification(mibRefresh, -1);
  });
}

void TMIBPageController::ExploreAlbumFolder(int AAlbumID)
{
  TManagementDataModule *management = Management();
  if (AAlbumID < 0 || !management)
    return;
  const QString folder = management->GetPathForAlbum(AAlbumID, TDatabaseCommandHelper::MainConnection());
  // An album without a known path gives an empty folder, and nothing is opened.
  if (!folder.isEmpty())
    TZ9Global::ExploreFolder(folder);
}

int TMIBPageController::EnqueueMode() const
{
  const TAbstractPlayer *player = FSources.Player ? FSources.Player() : nullptr;
  TTavrinSession &session = *Glo()->Session();
  // A missing player counts as stopped, so the session's mode for the stopped state applies.
  return player && player->IsPlaying() ? session.NowPlayingEnqueueModePlaying() : session.NowPlayingEnqueueMode();
}

QList<int> TMIBPageController::AlbumTracks(TPLSDataModule &AQueue, int AAlbumID) const
{
  TManagementDataModule *management = Management();
  if (!management)
    return {};
  TIntegerList ids;
  // Read on the queue's own connection, the one belonging to the module that will take the tracks.
  management->GetDetailIDListByAlbumID(AAlbumID, ids, &AQueue.Connection());
  return QList<int>(ids.Values().begin(), ids.Values().end());
}

namespace {

// A session value outside 0 to 2 gives no mode, and the callers then queue nothing rather than
// fall back on one.
std::optional<TRemoteQueueMode> QueueModeOf(int AMode)
{
  switch (AMode) {
  case 0: return TRemoteQueueMode::Play;
  case 1: return TRemoteQueueMode::Next;
  case 2: return TRemoteQueueMode::Last;
  default: return std::nullopt;
  }
}

} // namespace

void TMIBPageController::QueueAlbum(const QString &AAlbumID, std::optional<TRemoteQueueMode> AMode, bool AClearFirst)
{
  TPLSDataModule *queue = Queue();
  const int album = NumberOf(AAlbumID);
  // All conditions are settled before the queue and the optional mode are dereferenced below. With
  // AAlbumID "12" and mode 1 the album's tracks go in as Next; with mode 7, or the text "abc", the
  // call ends here.
  if (!Allowed() || !queue || album == -1 || !AMode)
    return;
  const int put = QueueLibraryTracks(*queue, AlbumTracks(*queue, album), *AMode, AClearFirst);
  AddToLog(QStringLiteral("Music information: %1 tracks of album %2 queued").arg(put).arg(album));
}

void TMIBPageController::PlayAlbum(const QString &AAlbumID)
{
  // The session decides both the place and whether the list is emptied first; the two enqueue
  // members below fix the place and pass false, so they keep the list.
  QueueAlbum(AAlbumID, QueueModeOf(EnqueueMode()), Glo()->Session()->ClearPlaylistBeforePlay());
}

void TMIBPageController::PlayItem(const QString &ADetailID)
{
  TPLSDataModule *queue = Queue();
  const int id = NumberOf(ADetailID);
  if (!Allowed() || !queue || id == -1)
    return;
  if (const std::optional<TRemoteQueueMode> mode = QueueModeOf(EnqueueMode()))
    QueueLibraryTrack(*queue, id, *mode, Glo()->Session()->ClearPlaylistBeforePlay());
}

void TMIBPageController::EnqueueAlbum(const QString &AAlbumID) { QueueAlbum(AAlbumID, TRemoteQueueMode::Last, false); }

void TMIBPageController::EnqueueAlbumNext(const QString &AAlbumID)
{
  QueueAlbum(AAlbumID, TRemoteQueueMode::Next, false);
}

void TMIBPageController::EnqueueAndPlayDBItem(int ADetailID)
{
  TPLSDataModule *queue = Queue();
  if (!Allowed() || !queue || ADetailID < 0)
    return;
  // Play is fixed here, whatever the session's enqueue mode says; only the clearing still follows
  // the setting.
  QueueLibraryTrack(*queue, ADetailID, TRemoteQueueMode::Play, Glo()->Session()->ClearPlaylistBeforePlay());
}

void TMIBPageController::PlaySubtrackItem(int ASubTrack, const QString &ADetailID)
{
  TPLSDataModule *queue = Queue();
  TActionDataModule *actions = TActionDataModule::Instance();
  const int id = NumberOf(ADetailID);
  if (!Allowed() || !queue || !actions || id == -1)
    return;
  // With ASubTrack -1 the ID is a subtrack's own, and the lookup is to supply both the file and
  // the position in this variable. Otherwise the ID is a track's: (3, "57") plays position 3 in
  // the file of track 57.
  int subtrack = ASubTrack;
  const QString file = ASubTrack == -1 ? TTavrinDataModule::GetFilenameBySubtrackID(queue->Connection(), id, subtrack)
                                       : queue->GetFilenameForDetailID(id);
  // A lookup that leaves the position at -1, or yields no file, plays nothing.
  if (!file.isEmpty() && subtrack >= 0)
    actions->PlaySubtrack(file, subtrack);
}

// The Last.fm controller tells the user itself when the service is not there.
void TMIBPageController::LastFMLoveCurrentTrack() { LastFMController().LoveCurrentTrack(); }
void TMIBPageController::LastFMAddCurrentToPlaylist() { LastFMController().AddCurrentTrackToPlaylist(); }

void TMIBPageController::LastFMTagItem()
{
  TToolWindowRequest request;
  request.Owner = Owner();
  OpenToolWindow(QStringLiteral("LastFmTagTrack"), request, QStringLiteral("Tag this track"));
}

QString TMIBPageController::GetArtistImage(const QString &AArtist)
{
  // A folder source that was set wins; the program's settings are read only without one.
  const QString temp = FSources.TempFolder ? FSources.TempFolder() : TMIBRenderSettings::FromProgram().TempFolder;
  const QString skin = FSources.SkinFolder ? FSources.SkinFolder() : TMIBRenderSettings::FromProgram().SkinFolder;
  QString file;
  if (TAdoConnection *con = TDatabaseCommandHelper::MainConnection())
    file = WriteMIBArtistPicture(*con, AArtist, temp);
  return MIBPictureTag(file, skin + QStringLiteral("images/no-artist.png"));
}

QString TMIBPageController::GetAlbumImage(int AAlbumID)
{
  const QString temp = FSources.TempFolder ? FSources.TempFolder() : TMIBRenderSettings::FromProgram().TempFolder;
  const QString skin = FSources.SkinFolder ? FSources.SkinFolder() : TMIBRenderSettings::FromProgram().SkinFolder;
  QString file;
  if (TAdoConnection *con = TDatabaseCommandHelper::MainConnection())
    file = WriteMIBAlbumPicture(*con, AAlbumID, temp);
  return MIBPictureTag(file, skin + QStringLiteral("images/no-album.png"));
}

QString TMIBPageController::MIBXML_GetLastPlayedTracks(int APageID, int APageSize)
{
  const QString temp = FSources.TempFolder ? FSources.TempFolder() : TMIBRenderSettings::FromProgram().TempFolder;
  // A leased connection instead of the main one; the lease lasts until the return value has been
  // built, so the query can use it throughout.
  TConnectionLease con = TDatabaseCommandHelper::CreateConnection(true);
  return GetLastPlayedTracks(*con, APageID, APageSize, temp, Glo()->Session()->ActiveCharset());
}

QString TMIBPageController::MIB_GetPlayedTracksForPeriod(int APeriod, int APageID, int APageSize)
{
  const QString temp = FSources.TempFolder ? FSources.TempFolder() : TMIBRenderSettings::FromProgram().TempFolder;
  TConnectionLease con = TDatabaseCommandHelper::CreateConnection(true);
  return GetPlayedTracksForPeriod(*con, APeriod, APageID, APageSize, temp, Glo()->Session()->ActiveCharset());
}

void TMIBPageController::SetCollapsedState(const QString &AName, int AState)
{
  try {
    // The cast keeps the low eight bits: 1 stays 1, but 256 would be stored as 0 and -1 as 255.
    Glo()->Reg()->WriteStateVariable(AName, quint8(AState));
  } catch (const std::exception &e) {
    // A failed write ends here as a log line, so the page's call returns normally and only the
    // remembered state is lost.
    AddToLog(QStringLiteral("A page section's state was not stored: ") + QString::fromUtf8(e.what()), elInfo, true);
  }
}

} // namespace tavrin
