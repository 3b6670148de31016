/*
 * Carries out the navigation commands: a value is taken from the current selection, then events
 * make a view come forward and show it. Install ties the actions to their handlers,
 * GetSelectedFieldValue is the common source of values, and the Cast helpers send the events. The
 * order matters throughout: the event that changes the view goes out before the one that carries
 * the value. Some commands also leave a value in the session during the casts and take it back
 * through TResetOnExit. Request objects live on the stack, so a receiver may use them only until
 * the cast returns.
 */
#include "shell/commands/NavigationCommands.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/ActiveViewQueries.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "database/SQLLike.h"
#include "database/SQLPaths.h"
#include "database/cache/SQLDetailIDCache.h"
#include "platform/ado/AdoConnection.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/NavigationSources.h"
#include "shell/commands/ToolWindows.h"

#include <QAction>

#include <optional>

namespace tavrin {

namespace {

// Dereferences the instance without a check, so the session must exist before a command runs.
TTavrinSession &NavSession() { return *TTavrinSession::GetInstance(); }

// Puts a session value back when the command ends, however it ends.
template <class Reset> class TResetOnExit
{
public:
  explicit TResetOnExit(Reset AReset) : FReset(std::move(AReset)) {}
  ~TResetOnExit() { FReset(); }
  // Copying is ruled out because a second object would run the reset a second time, possibly while
  // the value is still needed.
  TResetOnExit(const TResetOnExit &) = delete;
  TResetOnExit &operator=(const TResetOnExit &) = delete;

private:
  Reset FReset;
};

// The event alone carries the meaning here; -1 is sent as its value each time.
void CastApplication(TTavrinEvent AEvent) { ApplicationEventManager().CastNotification(AEvent, QVariant(-1)); }
void CastBrowser(TTavrinEvent AEvent, const QVariant &AValue, QObject *AObject = nullptr)
{
  // AObject hands over a request with more than one value can hold; it stays null for plain
  // events.
  BrowserEventManager().CastNotification(AEvent, AValue, AObject);
}

bool IsFileBrowserActive()
{
  // Either sign is enough: the file list being the active control, or the explorer showing its
  // file browser.
  return NavSession().ActiveControlName() == QLatin1String("FBFileList") ||
         NavSession().MusicExplorerView() == mevFileBrowser;
}

// The selection as a number; -1 for a value that is not one.
int AsInt(const QVariant &AValue)
{
  // The flag tells a real 0 from a failed conversion: "12" gives 12 and "0" gives 0, while an
  // empty text or an invalid QVariant gives -1.
  bool ok = false;
  const int v = AValue.toInt(&ok);
  return ok ? v : -1;
}

// Every find-more statement starts with this one list, so their results have the same columns in
// the same order whichever condition follows.
const char *const kFindMoreColumns =
    "SELECT tblLibraries.LibraryName, tblVolumes.VolumeName, tblDetail.rating, tblDetail.path, tblDetail.filename, "
    "tblDetail.artist, tblDetail.title, tblDetail.subtitle, tblDetail.album, tblDetail.remix, tblDetail.recyear, "
    "tblDetail.songlength, tblDetail.filesize, tblDetail.bpm, tblDetail.genre, tblDetail.tags, "
    "tblDetail.current_track, tblDetail.total_tracks, tblDetail.current_cd, tblDetail.total_cds, tblDetail.vbr_cbr, "
    "tblDetail.bitrate, tblDetail.frequency, tblDetail.tempo, tblDetail.mood, tblDetail.preference, "
    "tblDetail.situation, tblDetail.artistsortorder, tblDetail.titlesortorder, tblDetail.albumsortorder, "
    "tblDetail.ItemType, tblDetail.comment, tblDetail.composer, tblDetail.copyright, tblDetail.encoded_by, "
    "tblDetail.media, tblDetail.produced, tblDetail.publisher, tblDetail.relyear, tblDetail.software_settings, "
    "tblDetail.lyricist, tblDetail.AlbumSubtitle, tblDetail.lang, tblDetail.org_artist, tblDetail.org_title, "
    "tblDetail.org_lyricist, tblDetail.orgyear, tblDetail.pics, tblDetail.band_orch, tblDetail.conductor, "
    "tblDetail.file_timestamp, tblDetail.mixmaster, tblDetail.releasetype, tblDetail.Quality, "
    "tblDetail.PartOfSeries, tblDetail.AlbumArtist, tblDetail.detail_id, tblDetail.volume_id, tblDetail.album_id, "
    "tblDetail.HasMultipleComments, tblDetail.grouping, tblDetail.catalog_id, tblDetail.AddedDate, tblDetail.isrc,  "
    "tblDetail.LastPlayed, tblDetail.PlayCounter, tblDetail.TotalArtists, tblDetail.FileOwner, tblDetail.Obscure, "
    "tblDetail.AlbumArtistSortOrder, tblDetail.track_gain, tblDetail.album_gain, tblDetail.Custom1, "
    "tblDetail.Custom2, tblDetail.Custom3, tblDetail.Custom4, tblDetail.Custom5, tblDetail.haslyrics, "
    "tblDetail.puid, tblDetail.PUIDChecked";
// Ends inside an open parenthesis after WHERE, so each condition added to it must bring the
// closing one. In kSimilarWhere the last of the three closing parentheses does that.
const char *const kFindMoreFrom = " FROM   (tblLibraries INNER JOIN tblVolumes ON   tblLibraries.library_id = "
                                  "tblVolumes.library_id) INNER JOIN   tblDetail ON tblVolumes.volume_id = "
                                  "tblDetail.volume_id WHERE   (";
// Tracks reach their artists through tblArtist_x_Detail (a track of several artists counts once).
const char *const kSimilarWhere =
    "tblDetail.detail_id IN (SELECT tblArtist_x_Detail.Detail_ID FROM tblArtist_x_Detail INNER JOIN "
    "tblArtistRelations ON tblArtist_x_Detail.Artist_ID = tblArtistRelations.Artist_ID WHERE "
    "((tblArtistRelations.RelationType=1) OR (tblArtistRelations.RelationType=99)) AND "
    "(tblArtistRelations.RelatedArtist_ID=?)))";

TDatabaseType MainEngine()
{
  // A live connection is asked for its engine; otherwise the configured type is used, so a
  // statement can be built without being connected.
  TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
  return con && con->Connected() ? schema::EngineOf(*con) : TDatabaseConnection::ConnectionType();
}

} // namespace

// The action module becomes the QObject parent and so deletes this object. That fits the handlers,
// which are stored in the module and hold this.
TNavigationCommands::TNavigationCommands(TActionDataModule &AActions) : QObject(&AActions), FActions(AActions)
{
  Install();
}

// ---------------------------------------------------------------------------------------------------------------
// Selection services

QVariant TNavigationCommands::GetSelectedFieldValue(int AField)
{
  // The fallback has the type of the field, so callers can test for "nothing selected" in one way
  // per type: -1 for these three, an empty string for the rest.
  const bool numeric = AField == sfAlbumID || AField == sfRelYear || AField == sfRecYear;
  QVariant result = numeric ? QVariant(-1) : QVariant(QString());
  const TNavigationSources &src = NavigationSources();
  TTavrinSession &s = NavSession();

  std::optional<TKVXTrack> track;
  // The first matching branch wins, so the order settles which view answers when several
  // conditions hold. An empty now-playing list does not count as a match and lets the later
  // branches answer. Two branches return at once, because a folder from the file browser and an
  // album id from the album browser need no track.
  if (s.ActiveControlName() == QLatin1String("NowPlayingFrame") && src.NowPlayingCount() > 0)
    track = src.NowPlayingSelectedTrack();
  else if (IsFileBrowserActive() && AField == sfFolder)
    return src.FileBrowserPath();
  else if (s.TracklistViewMode() == tvmThumbnails)
    track = src.ThumbnailSelectedTrack();
  else if (s.AlbumDetailsIsActive())
    track = src.AlbumDetailsSelectedTrack();
  else if (ActiveViewQueries().ActiveSubView() == bsvAlbumBrowser && AField == sfAlbumID)
    return src.AlbumBrowserSelectedAlbumID();
  else
    track = src.SelectedTrack();
  if (!track)
    return result;

  // The album id is looked up only for the fields that use it.
  const auto albumID = [&] {
    // Goes from the cheapest source to the last resort. With Album_ID -1 in the cover flow, for
    // example, the cover flow's selected album is asked first, and only if that is -1 too is the
    // album looked up from the track's own id. The result can still be -1.
    int id = track->Album_ID;
    if (id == -1) {
      if (s.AlbumDetailsIsActive())
        id = src.AlbumDetailsSelectedAlbumID();
      else if (s.TracklistViewMode() == tvmCoverflow)
        id = src.CoverflowSelectedAlbumID();
      else
        id = src.BrowserSelectedAlbumID();
    }
    if (id == -1)
      id = src.AlbumIDOfDetail(track->ID);
    return id;
  };

  switch (AField) {
  case sfAlbum: {
    // The name belonging to the album id goes before the album text held in the track, which is
    // used only when no id was found.
    const int id = albumID();
    return id == -1 ? track->Album() : src.AlbumNameOf(id);
  }
  case sfArtist: {
    // A track with ID -1 has nothing to look up by, so its own artist text is taken. Otherwise the
    // first artist stored for the id answers, which gives one name for a track of several artists.
    // If that leaves nothing, the browser's selected artist steps in.
    QString artist = track->ID == -1 ? track->Artist() : src.FirstArtistOf(track->ID);
    if (artist.isEmpty())
      artist = src.BrowserSelectedArtist();
    return artist;
  }
  case sfAlbumID:
    return albumID();
  case sfTitle:
    return track->Title();
  case sfGenre:
    return track->Genre();
  case sfRelYear:
    return track->RelYear;
  case sfRecYear:
    return track->RecYear;
  case sfPublisher:
    return track->Publisher();
  case sfFolder: {
    const QString path = track->Path();
    if (!path.isEmpty())
      return path;
    // Without a path in the track the folder is cut from the selected file name, its last slash
    // kept: "/music/a/b.mp3" has that slash at 8, so left(9) gives "/music/a/". A name without a
    // slash gives an empty folder.
    const QString file = src.SelectedFilename();
    const int slash = file.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : file.left(slash + 1);
  }
  default:
    // The numeric fields all have their own case above, so an unknown field gets the empty string.
    return result;
  }
}

bool TNavigationCommands::IsCoverflowAlbumItemAction(const QString &AFiringItemName)
{
  static const QStringList items = {QStringLiteral("EditTagsAlbTBXItem"), QStringLiteral("EditTagsAlbAdvTBXItem"),
                                    QStringLiteral("FRWAlbSpTBXSubmenuItem"), QStringLiteral("TBXItem77"),
                                    QStringLiteral("TBXItem76")};
  // The names count only while the cover flow is shown; in another view mode the same item gives
  // false. The comparison is case-sensitive.
  return NavSession().TracklistViewMode() == tvmCoverflow && items.contains(AFiringItemName);
}

// ---------------------------------------------------------------------------------------------------------------
// The music explorer

void TNavigationCommands::BrowseInMusicLibrary(TMusicLibraryType ARoot, const QVariant &AValue)
{
  QString argument;
  // The variant's type picks the test for "nothing to find". An int must be above 0, so a year of
  // 0 or -1 ends here; anything else must give a text that is not empty. A text "-1" would pass,
  // which is why numbers should arrive as ints. The finder gets text in both cases, 1998 as
  // "1998".
  if (AValue.typeId() == QMetaType::Int) {
    if (AValue.toInt() <= 0)
      return;
    argument = QString::number(AValue.toInt());
  } else {
    argument = AValue.toString();
    if (argument.isEmpty())
      return;
  }
  // Made before the casts and passed by address, so it outlives both of them but not this method.
  TMusicLibraryFinder finder(ARoot, argument);
  CastApplication(heChangeToMusicLibrary);
  CastBrowser(dvgBrowseInMusicLibrary, QVariant(-1), &finder);
}

void TNavigationCommands::FindInMusicLibrary(TMusicLibraryType ARoot, int AField)
{
  // Needs no test of its own: the -1 or empty string that stands for no selection is stopped in
  // BrowseInMusicLibrary.
  BrowseInMusicLibrary(ARoot, GetSelectedFieldValue(AField));
}

void TNavigationCommands::BrowseArtistInMusicLibrary(const QString &AArtist) { BrowseInMusicLibrary(mltArtistRoot, AArtist); }
void TNavigationCommands::BrowseAlbumInMusicLibrary(const QString &AAlbum) { BrowseInMusicLibrary(mltAlbumRoot, AAlbum); }
void TNavigationCommands::BrowseGenreInMusicLibrary(const QString &AGenre) { BrowseInMusicLibrary(mltGenreRoot, AGenre); }
void TNavigationCommands::BrowsePublisherInMusicLibrary(const QString &APublisher)
{
  BrowseInMusicLibrary(mltPublishersRoot, APublisher);
}
// AYear is passed as an int, so 0 and negative years show nothing.
void TNavigationCommands::BrowseReleaseYearInMusicLibrary(int AYear) { BrowseInMusicLibrary(mltRelYearRoot, AYear); }
void TNavigationCommands::BrowseFolderInMusicLibrary(const QString &APath)
{
  BrowseInMusicLibrary(mltMyComputerRoot, APath);
}

// ---------------------------------------------------------------------------------------------------------------
// Album and artist browsers

void TNavigationCommands::BrowseAlbumInAlbumBrowser()
{
  const int id = AsInt(GetSelectedFieldValue(sfAlbumID));
  if (id == -1)
    return;
  // The id stands in the session before the view changes, so it can already be read there while
  // the album browser comes up. The reset object is made before the casts and therefore puts back
  // -1 after both.
  NavSession().SetLookupAlbumID(id);
  TResetOnExit reset([] { NavSession().SetLookupAlbumID(-1); });
  CastApplication(heChangeToAlbumBrowser);
  CastBrowser(albSelectAndViewAlbum, id);
}

void TNavigationCommands::BrowseArtistInArtistBrowser()
{
  const QString artist = GetSelectedFieldValue(sfArtist).toString();
  if (artist.isEmpty())
    return;
  // The flag is set for the change of view and the selection that follows, and cleared when the
  // method ends. The reset asks for the global object again and checks it, since it runs after the
  // casts.
  Glo()->SetGlobalForceNoRefresh(true);
  TResetOnExit reset([] {
    if (TZ9Global *g = Glo())
      g->SetGlobalForceNoRefresh(false);
  });
  CastApplication(heChangeToArtistBrowser);
  CastBrowser(artSelectAndViewArtist, artist);
}

// ---------------------------------------------------------------------------------------------------------------
// The music information browser

void TNavigationCommands::ShowMIBPage(int AField, TTavrinEvent APageEvent)
{
  const QVariant value = GetSelectedFieldValue(AField);
  // What counts as empty depends on the field: an album id is refused only when it is -1, another
  // number when it is 0 or less, a text when it has no characters. An album id of 0 therefore
  // passes, while a year of 0 does not.
  if (value.typeId() == QMetaType::Int ? (AField == sfAlbumID ? value.toInt() == -1 : value.toInt() <= 0)
                                        : value.toString().isEmpty())
    return;
  CastBrowser(dvgChangeToMIB, QVariant(-1));
  CastBrowser(APageEvent, value);
}

void TNavigationCommands::DoBrowseAlbumInMIB(int AAlbumID)
{
  // -1 as the argument means "use the selection". A selection without an album gives -1 again and
  // ends the command before the view changes.
  const int id = AAlbumID == -1 ? AsInt(GetSelectedFieldValue(sfAlbumID)) : AAlbumID;
  if (id == -1)
    return;
  CastBrowser(dvgChangeToMIB, QVariant(-1));
  // The id travels as text, 42 as "42".
  CastBrowser(mibShowAlbum, QString::number(id));
}

void TNavigationCommands::DoBrowseArtistInMIB(const QString &AArtist)
{
  // An empty argument means "use the selection", as -1 does for albums.
  const QString artist = AArtist.isEmpty() ? GetSelectedFieldValue(sfArtist).toString() : AArtist;
  if (artist.isEmpty())
    return;
  CastBrowser(dvgChangeToMIB, QVariant(-1));
  CastBrowser(mibShowArtist, artist);
}

namespace {

// The session preset each music-browser search works on.
struct TMIBPreset
{
  // Pointers to the session's getter and setter for one preset, so BrowseThisText can serve
  // several fields with the same steps.
  QString (TTavrinSession::*Get)() const;
  void (TTavrinSession::*Set)(const QString &);
};

TMIBPreset PresetOf(int AField)
{
  switch (AField) {
  case sfArtist:
    return {&TTavrinSession::MIBArtist, &TTavrinSession::SetMIBArtist};
  case sfGenre:
    return {&TTavrinSession::MIBGenre, &TTavrinSession::SetMIBGenre};
  case sfPublisher:
    return {&TTavrinSession::MIBPublisher, &TTavrinSession::SetMIBPublisher};
  case sfTitle:
    return {&TTavrinSession::MIBTitle, &TTavrinSession::SetMIBTitle};
  // A field without a case of its own ends up at the year preset, so a new searchable field needs
  // its case here.
  default:
    return {&TTavrinSession::MIBYear, &TTavrinSession::SetMIBYear};
  }
}

void CastMIBSearch(const QString &AText, int AKind, TTavrinEvent AEvent, const QVariant &AValue)
{
  TBrowseMIBRequest request;
  request.Arg1 = AText;
  request.Arg2 = AKind;
  // The browser comes forward first, then the search goes out with the text and kind in the
  // request; AValue is only what the event itself carries.
  CastBrowser(dvgChangeToMIB, QVariant(-1));
  CastBrowser(AEvent, AValue, &request);
}

} // namespace

void TNavigationCommands::BrowseThisText(int AField, int AKind, bool AEndOnEmptySelection)
{
  const TMIBPreset preset = PresetOf(AField);
  TTavrinSession &s = NavSession();
  // Made before the first return, so the preset is emptied on every way out and serves one command
  // only. With the genre preset "Jazz", this call searches for "Jazz" whatever is selected, and
  // the next one goes back to the selection.
  TResetOnExit clear([preset] { (NavSession().*preset.Set)(QString()); });
  if ((s.*preset.Get)().isEmpty()) {
    // An empty selection leads to no search either way: with AEndOnEmptySelection the command ends
    // here, without it the empty preset is caught below.
    const QString value = GetSelectedFieldValue(AField).toString();
    if (value.isEmpty() && AEndOnEmptySelection)
      return;
    (s.*preset.Set)(value);
  }
  // Read back from the session, so a preset given beforehand and one just filled from the
  // selection go on in the same way. It is a copy and does not depend on the preset being kept.
  const QString text = (s.*preset.Get)();
  if (text.isEmpty())
    return;
  CastMIBSearch(text, AKind, mibBrowseSearch, QVariant(-1));
}

void TNavigationCommands::BrowseThisTitle()
{
  const QString title = GetSelectedFieldValue(sfTitle).toString();
  if (title.isEmpty())
    return;
  // Unlike BrowseThisText, the title comes from the selection even when a preset is set; the
  // preset is overwritten and then emptied.
  NavSession().SetMIBTitle(title);
  TResetOnExit clear([] { NavSession().SetMIBTitle(QString()); });
  CastMIBSearch(title, 64, mibBrowseSearch, QVariant(-1));
}

void TNavigationCommands::BrowseThisYear(bool ARelease)
{
  TTavrinSession &s = NavSession();
  TResetOnExit clear([] { NavSession().SetMIBYear(QString()); });
  // Only a year from the selection is tested for being above 0; a preset is used as it stands. The
  // selected field follows ARelease, while both years share one preset.
  if (s.MIBYear().isEmpty()) {
    const int year = AsInt(GetSelectedFieldValue(ARelease ? sfRelYear : sfRecYear));
    if (year <= 0)
      return;
    s.SetMIBYear(QString::number(year));
  }
  const QString year = s.MIBYear();
  // The release year goes to the year page with the year as the event's value. The recording year
  // runs as a search, which finds its text in the request.
  if (ARelease)
    CastMIBSearch(year, 16, mibShowYear, year);
  else
    CastMIBSearch(year, 16, mibBrowseSearch, QVariant(-1));
}

void TNavigationCommands::BrowseThisAlbum()
{
  TTavrinSession &s = NavSession();
  TResetOnExit clear([] { NavSession().SetMIBAlbum(QString()); });
  bool ok = false;
  // An empty preset or one that is not a number fails to convert and becomes -1, which sends the
  // command to the selection. A preset of "42" is used without looking at the selection.
  int id = s.MIBAlbum().toInt(&ok);
  if (!ok)
    id = -1;
  if (id == -1)
    id = AsInt(GetSelectedFieldValue(sfAlbumID));
  if (id == -1)
    return;
  // The chosen id is stored even when it came from the selection, so the session names the album
  // while the casts run. It is emptied again on return.
  s.SetMIBAlbum(QString::number(id));
  CastBrowser(dvgChangeToMIB, QVariant(-1));
  CastBrowser(mibShowAlbum, s.MIBAlbum());
}

void TNavigationCommands::BrowseAlbumInMIB()
{
  // A view that names its album puts it into the action's data (the frame's own browse commands).
  const QVariant given = FActions.BrowseAlbumInMIBAction->data();
  // Emptied as soon as it is read; otherwise the next trigger without an album of its own would
  // show this one again.
  FActions.BrowseAlbumInMIBAction->setData(QVariant());
  int id = given.isValid() ? AsInt(given) : -1;
  const TNavigationSources &src = NavigationSources();
  if (id == -1) {
    // The second source after the action's data is the view in front. A view without a case leaves
    // id at -1 and passes the question to the track list below.
    switch (ActiveViewQueries().ActiveSubView()) {
    case bsvAlbumBrowser:
      id = src.AlbumBrowserSelectedAlbumID();
      break;
    case bsvArtistBrowser:
      id = src.ArtistBrowserSelectedAlbumID();
      break;
    case bsvCustomBrowser:
      id = src.MusicExplorerSelectedAlbumID();
      break;
    default:
      break;
    }
  }
  if (id == -1) {
    // The last source follows the display mode of the track list, each mode having its own idea of
    // the selected album.
    switch (NavSession().TracklistViewMode()) {
    case tvmDetails:
      id = src.SelectedAlbumID();
      break;
    case tvmAlbumDetails:
      id = src.AlbumDetailsSelectedAlbumID();
      break;
    case tvmThumbnails:
      id = src.ThumbnailSelectedAlbumID();
      break;
    case tvmCoverflow:
      id = src.CoverflowSelectedAlbumID();
      break;
    }
  }
  // The test matters because DoBrowseAlbumInMIB takes -1 as an order to ask the selection itself.
  if (id != -1)
    DoBrowseAlbumInMIB(id);
}

// ---------------------------------------------------------------------------------------------------------------
// Manage and edit commands: windows of the music information browser

void TNavigationCommands::ManageArtists(const QString &AMode, const QString &ACaption)
{
  if (!FActions.CommandAllowed(false))
    return;
  TToolWindowRequest request;
  request.Mode = AMode;
  // The refresh follows only when OpenToolWindow returns true. ManageGenres and the editors
  // refresh from the request's Finished callback instead.
  if (OpenToolWindow(QStringLiteral("ArtistManagement"), request, ACaption))
    CastBrowser(mibRefresh, QVariant(-1));
}

void TNavigationCommands::ManageGenres()
{
  if (!FActions.CommandAllowed(false))
    return;
  // Once the window closed having changed something (it may close after its opener returned): the music
  // explorer's cached genre lists are rebuilt on their next use, and the views show the new hierarchy.
  TToolWindowRequest request;
  // Captures nothing, so it may run after this method has returned.
  request.Finished = [](bool AChanged, const TToolFileList &) {
    if (!AChanged)
      return;
    TMusicLibraryTypes genres;
    for (TMusicLibraryType t : {mltGenre, mltGenreCategory, mltGenreStyle, mltGenreRoot})
      genres.set(t);
    // The four genre types are gathered first and removed in one call; the lists of other types
    // stay cached.
    TSQLDetailIDCacheClass::GetInstance().RemoveItemsByType(genres);
    // The view is looked up when the window closes, not when it was opened, so a change of view in
    // between is taken into account.
    CastBrowser(ActiveViewQueries().ActiveSubView() == bsvMusicInformationBrowser ? mibRefresh : dvgRefreshViews,
                QVariant(-1));
  };
  OpenToolWindow(QStringLiteral("GenreManagement"), request, FActions.MIBManageGenresAction->text());
}

void TNavigationCommands::EditWithRefresh(const QString &AWindow, const QVariant &AArgument, const QString &ACaption,
                                          int APage)
{
  if (!FActions.CommandAllowed(false))
    return;
  TToolWindowRequest request;
  // The argument may be a name or an id, depending on the editor; it is passed on unchanged.
  request.Argument = AArgument;
  request.Page = APage;
  // The page is shown again once the editor closed having stored something (an editor without an event loop
  // of its own closes after its opener returned).
  request.Finished = [](bool AChanged, const TToolFileList &) {
    if (AChanged)
      CastBrowser(mibRefresh, QVariant(-1));
  };
  OpenToolWindow(AWindow, request, ACaption);
}

void TNavigationCommands::EditArtist(const QString &AWindow, const QString &ACaption)
{
  // The window resolves the artist ("id_" and a number names one by its id) and makes a missing row.
  int page = 0;
  // The flag is used up here: when set it opens page 1 once, and the next call gets page 0 again.
  // Another window leaves it untouched.
  if (AWindow == QLatin1String("ArtistInfoEditor")) {
    page = NavSession().MIBEditRelations() ? 1 : 0;
    NavSession().SetMIBEditRelations(false);
  }
  EditWithRefresh(AWindow, NavSession().MIBArtist(), ACaption, page);
}

// ---------------------------------------------------------------------------------------------------------------
// Find more

TSQLCondition TNavigationCommands::FindMoreQuery(TFindMoreFromSameTypes AType, const QString &AExpression,
                                                 int AArtistID)
{
  const TDatabaseType engine = MainEngine();
  const QString columns = QString::fromLatin1(kFindMoreColumns);
  // The value is bound to the "?" and never joined into the statement, so quotes in a name do no
  // harm to the SQL. The closing parenthesis belongs to the one left open by kFindMoreFrom.
  const auto field = [&](const char *AColumn) {
    return TSQLCondition(columns + QLatin1String(kFindMoreFrom) +
                             sqllike::CaseInsensitiveOperand(engine, QString::fromLatin1(AColumn)) +
                             QStringLiteral("=?)"),
                         {AExpression});
  };
  // The column is compared as a number: "1998" binds 1998, and a text that is not a number binds
  // 0.
  const auto year = [&](const char *AColumn) {
    bool ok = false;
    int value = AExpression.toInt(&ok);
    if (!ok)
      value = 0;
    return TSQLCondition(columns + QLatin1String(kFindMoreFrom) + QLatin1String(AColumn) + QStringLiteral("=?)"),
                         {value});
  };
  switch (AType) {
  case fmfsArtist:
    return field("tblDetail.artist");
  case fmfsAlbum:
    return field("tblDetail.album");
  case fmfsTitle:
    return field("tblDetail.title");
  case fmfsGenre:
    return field("tblDetail.genre");
  case fmfsPublisher:
    return field("tblDetail.publisher");
  case fmfsFolder: {
    // Folders compare byte for byte, one trailing "/" of the value left out.
    TSQLCondition c(columns + QLatin1String(kFindMoreFrom));
    // The folder test writes its own part of the condition, so the statement is put together in
    // three steps and the parenthesis is closed by hand.
    c += sqlpaths::FolderIs(engine, QStringLiteral("tblDetail.path"), AExpression);
    c += QStringLiteral(")");
    return c;
  }
  case fmfsRecYear:
    return year("tblDetail.recyear");
  case fmfsRelYear:
    return year("tblDetail.relyear");
  case fmfsSimiliarArtists:
    // Without an artist id there is nothing to relate to, and the empty condition is returned, as
    // for an unknown type.
    if (AArtistID == -1)
      return TSQLCondition();
    return TSQLCondition(columns + QLatin1String(kFindMoreFrom) + QLatin1String(kSimilarWhere), {AArtistID});
  default:
    return TSQLCondition();
  }
}

TSQLCondition TNavigationCommands::GetSQLFromFindMoreType(TFindMoreFromSameTypes AType, const QString &AExpression)
{
  // The name is turned into an id only for the similar artists; the other types search by the text
  // and are spared the lookup.
  const int artist = AType == fmfsSimiliarArtists ? NavigationSources().ArtistIDOf(AExpression) : -1;
  return FindMoreQuery(AType, AExpression, artist);
}

void TNavigationCommands::CastFindMore(TFindMoreFromSameTypes AType, const QString &AExpression,
                                       const TSQLCondition &AQuery)
{
  TFindMoreRequest request(AType, AExpression, AQuery);
  CastApplication(heChangeToSimpleSearch);
  // The statement goes out twice, as the event's value and inside the request, which adds the type
  // and the expression.
  CastBrowser(dvgFindMoreFromSame, QVariant::fromValue(AQuery), &request);
}

void TNavigationCommands::FindMoreOf(TFindMoreFromSameTypes AType, const QString &AExpression)
{
  // Does not test the expression; callers that want an empty one to end the command test it first.
  CastFindMore(AType, AExpression, GetSQLFromFindMoreType(AType, AExpression));
}

void TNavigationCommands::FindMore(int AField, TFindMoreFromSameTypes AType)
{
  const QVariant value = GetSelectedFieldValue(AField);
  QString expression;
  if (AField == sfRelYear || AField == sfRecYear) {
    // No year ends the command: a search for the year -1 would list the tracks without one.
    if (value.toInt() <= 0)
      return;
    // The year becomes text here and is turned back into a number in FindMoreQuery, so 1998 passes
    // as "1998".
    expression = QString::number(value.toInt());
  } else {
    expression = value.toString();
    // The title is the exception: an empty one goes on and searches for tracks whose title is
    // empty. For the other text fields an empty value ends the command.
    if (expression.isEmpty() && AField != sfTitle)
      return;
  }
  FindMoreOf(AType, expression);
}

void TNavigationCommands::SearchForArtist(const QString &AArtist)
{
  // This method and the ones after it take the value from the caller instead of the selection, so
  // each tests it before the statement is built.
  if (!AArtist.isEmpty())
    FindMoreOf(fmfsArtist, AArtist);
}
void TNavigationCommands::SearchForAlbum(const QString &AAlbum)
{
  if (!AAlbum.isEmpty())
    FindMoreOf(fmfsAlbum, AAlbum);
}
void TNavigationCommands::SearchForGenre(const QString &AGenre)
{
  if (!AGenre.isEmpty())
    FindMoreOf(fmfsGenre, AGenre);
}
void TNavigationCommands::SearchForPublisher(const QString &APublisher)
{
  if (!APublisher.isEmpty())
    FindMoreOf(fmfsPublisher, APublisher);
}
void TNavigationCommands::SearchForFolder(const QString &AFolder)
{
  if (!AFolder.isEmpty())
    FindMoreOf(fmfsFolder, AFolder);
}
void TNavigationCommands::SearchForReleaseYear(int AYear)
{
  // The same limit as in FindMore: 0 and negative years start no search.
  if (AYear > 0)
    FindMoreOf(fmfsRelYear, QString::number(AYear));
}

// ---------------------------------------------------------------------------------------------------------------

void TNavigationCommands::Install()
{
  TActionDataModule &a = FActions;
  // a stands for the module itself, not for a local copy, so handlers that capture it by reference
  // can use it after Install has returned, for as long as the module lives.
  const auto on = [&a](QAction *AAction, std::function<void()> AHandler) { a.SetHandler(AAction, std::move(AHandler)); };
  on(a.BrowseAlbumInAlbumBrowserAction, [this] { BrowseAlbumInAlbumBrowser(); });
  on(a.BrowseArtistInArtistBrowserAction, [this] { BrowseArtistInArtistBrowser(); });
  // Needs no selection and sends only the event.
  on(a.BrowseFolderAction, [] { CastBrowser(dvgExplorerSourceFolder, QVariant(-1)); });
  // The second argument is handed through unchanged as the request's kind. The artist command
  // passes false for the empty selection, genre and publisher pass true.
  on(a.BrowseThisArtistAction, [] { BrowseThisText(sfArtist, 1, false); });
  on(a.BrowseThisGenreAction, [] { BrowseThisText(sfGenre, 4, true); });
  on(a.BrowseThisPublisherAction, [] { BrowseThisText(sfPublisher, 8, true); });
  on(a.BrowseThisTitleAction, [] { BrowseThisTitle(); });
  on(a.BrowseThisYearAction, [] { BrowseThisYear(true); });
  on(a.BrowseThisRecYearAction, [] { BrowseThisYear(false); });
  on(a.BrowseThisAlbumAction, [] { BrowseThisAlbum(); });
  on(a.BrowseAlbumInMIBAction, [this] { BrowseAlbumInMIB(); });
  // These go straight to a page and read only the selection, whereas the browse commands above,
  // apart from the title, first look for a given value.
  on(a.MIBShowArtistAction, [] { ShowMIBPage(sfArtist, mibShowArtist); });
  on(a.MIBShowAlbumAction, [] { ShowMIBPage(sfAlbumID, mibShowAlbum); });
  on(a.MIBShowYearAction, [] { ShowMIBPage(sfRelYear, mibShowYear); });
  on(a.MIBShowGenreAction, [] { ShowMIBPage(sfGenre, mibShowGenre); });
  on(a.MIBShowLabelAction, [] { ShowMIBPage(sfPublisher, mibShowPublisher); });
  // Each line pairs the library root with the field that is looked up under it; the two must fit,
  // since the root is not checked against the value.
  on(a.FindPathInMLAction, [] { FindInMusicLibrary(mltMyComputerRoot, sfFolder); });
  on(a.FindPublisherInMLAction, [] { FindInMusicLibrary(mltPublishersRoot, sfPublisher); });
  on(a.FindRecYearInMLAction, [] { FindInMusicLibrary(mltRecYearRoot, sfRecYear); });
  on(a.FindRelYearInMLAction, [] { FindInMusicLibrary(mltRelYearRoot, sfRelYear); });
  on(a.FindAlbumInMLAction, [] { FindInMusicLibrary(mltAlbumRoot, sfAlbum); });
  on(a.FindArtistInMLAction, [] { FindInMusicLibrary(mltArtistRoot, sfArtist); });
  on(a.FindGenreInMLAction, [] { FindInMusicLibrary(mltGenreRoot, sfGenre); });
  on(a.FindTitleInBMLAction, [] { FindInMusicLibrary(mltTitleRoot, sfTitle); });
  // The caption is read when the command runs, so a text changed after Install is the one shown.
  on(a.MIBManageArtistsAction, [this, &a] { ManageArtists(QStringLiteral("Artists"), a.MIBManageArtistsAction->text()); });
  on(a.MIBManageCountriesAction,
     [this, &a] { ManageArtists(QStringLiteral("Countries"), a.MIBManageCountriesAction->text()); });
  on(a.MIBManagePublishersAction,
     [this, &a] { ManageArtists(QStringLiteral("Publishers"), a.MIBManagePublishersAction->text()); });
  on(a.MIBManageGenresAction, [this] { ManageGenres(); });
  on(a.MIBEditAlbumReviewAction, [this, &a] {
    // The session is asked when the command runs, so the editor gets the album current at that
    // moment. The editors below work the same way.
    EditWithRefresh(QStringLiteral("AlbumReviewEditor"), NavSession().MIBAlbumID(), a.MIBEditAlbumReviewAction->text());
  });
  on(a.MIBEditGenreDefinitionAction, [this, &a] {
    EditWithRefresh(QStringLiteral("GenreEditor"), NavSession().MIBGenre(), a.MIBEditGenreDefinitionAction->text());
  });
  on(a.MIBEditGenreStyleDefinitionAction, [this, &a] {
    EditWithRefresh(QStringLiteral("GenreStyleEditor"), NavSession().MIBStyleID(),
                    a.MIBEditGenreStyleDefinitionAction->text());
  });
  on(a.MIBEditGenreCategoryDefinitionAction, [this, &a] {
    EditWithRefresh(QStringLiteral("GenreCategoryEditor"), NavSession().MIBCategoryID(),
                    a.MIBEditGenreCategoryDefinitionAction->text());
  });
  on(a.MIBEditLabelProfileAction, [this, &a] {
    EditWithRefresh(QStringLiteral("PublisherEditor"), NavSession().MIBPublisher(), a.MIBEditLabelProfileAction->text());
  });
  on(a.MIBEditDiscographyAction,
     [this, &a] { EditArtist(QStringLiteral("DiscographyEditor"), a.MIBEditDiscographyAction->text()); });
  on(a.MIBEditBiographyAction,
     [this, &a] { EditArtist(QStringLiteral("ArtistInfoEditor"), a.MIBEditBiographyAction->text()); });

  on(a.FindMoreFromArtistAction, [] { FindMore(sfArtist, fmfsArtist); });
  // Reads the same field as the line above; only the type differs, and with it the statement that
  // is built.
  on(a.FindSimiliarArtistsAction, [] { FindMore(sfArtist, fmfsSimiliarArtists); });
  on(a.FindMoreFromSameAlbumAction, [] { FindMore(sfAlbum, fmfsAlbum); });
  on(a.FindMoreFromSameTitleAction, [] { FindMore(sfTitle, fmfsTitle); });
  on(a.FindMoreFromSameGenreAction, [] { FindMore(sfGenre, fmfsGenre); });
  on(a.FindMoreFromSameFolderAction, [] { FindMore(sfFolder, fmfsFolder); });
  on(a.FindMoreFromSameRecYearAction, [] { FindMore(sfRecYear, fmfsRecYear); });
  on(a.FindMoreFromSameRelYearAction, [] { FindMore(sfRelYear, fmfsRelYear); });
  on(a.FindMoreFromSamePublisherAction, [] { FindMore(sfPublisher, fmfsPublisher); });
}

} // namespace tavrin
