/*
 * Turns the action name of a menu item into a field and a place, looks the field's value up for
 * the selected album, and sends it to that place. ExecuteNamedAction searches the table for the
 * name, asks the callbacks given at construction for the album or artist, fills the value in one
 * switch and passes it on in a second. The library and search targets go through
 * TNavigationCommands, the album and artist browsers through notifications, and the music browser
 * through a preset in the session that must be set before its action is triggered.
 */
#include "shell/commands/AlbumNavigationOwner.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "platform/shell/Shell.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/CrossNavigationMenus.h"
#include "shell/commands/NavigationCommands.h"

#include <QAction>

namespace tavrin {

namespace {

// Several names may share one field and target, so views with different menu names end in the same
// command. A new item needs only a row here, provided both switches below handle its pair.
struct TAlbumNavigationRow
{
  const char *Action;
  TCrossNavField Field;
  TCrossNavTarget Target;
};

// The views' action names, each a field and a place.
const TAlbumNavigationRow kAlbumNavigationRows[] = {
    {"BrowseArtistInMLAction", cnfArtist, cntMusicExplorer},   {"FindArtistInMLAction", cnfArtist, cntMusicExplorer},
    {"BrowseArtistInArtistBrowserAction", cnfArtist, cntArtistView},
    {"BrowseArtistInMIBAction", cnfArtist, cntMIB},            {"BrowseArtistAction", cnfArtist, cntMIB},
    {"SearchForArtistAction", cnfArtist, cntSearch},           {"SearchArtistAction", cnfArtist, cntSearch},
    {"BrowseAlbumInMLAction", cnfAlbum, cntMusicExplorer},     {"FindAlbumInMLAction", cnfAlbum, cntMusicExplorer},
    {"BrowseAlbumInAlbumBrowserAction", cnfAlbum, cntAlbumView},
    {"BrowseAlbumInMIBAction", cnfAlbum, cntMIB},              {"BrowseAlbumAction", cnfAlbum, cntMIB},
    {"SearchForAlbumAction", cnfAlbum, cntSearch},             {"SearchAlbumAction", cnfAlbum, cntSearch},
    {"BrowseGenreInMLAction", cnfGenre, cntMusicExplorer},     {"FindGenreInMLAction", cnfGenre, cntMusicExplorer},
    {"BrowseGenreInMIBAction", cnfGenre, cntMIB},              {"BrowseGenreAction", cnfGenre, cntMIB},
    {"SearchForGenreAction", cnfGenre, cntSearch},
    {"BrowseRelYearInMLAction", cnfRelYear, cntMusicExplorer}, {"BrowseReleaseYearInMLAction", cnfRelYear, cntMusicExplorer},
    {"FindRelYearInMLAction", cnfRelYear, cntMusicExplorer},   {"BrowseRelYearInMIBAction", cnfRelYear, cntMIB},
    {"BrowseYearAction", cnfRelYear, cntMIB},                  {"SearchForRelYearAction", cnfRelYear, cntSearch},
    {"SearchForReleaseYearAction", cnfRelYear, cntSearch},
    {"BrowsePublisherInMLAction", cnfPublisher, cntMusicExplorer}, {"FindPublisherInMLAction", cnfPublisher, cntMusicExplorer},
    {"BrowsePublisherInMIBAction", cnfPublisher, cntMIB},      {"BrowsePublisherAction", cnfPublisher, cntMIB},
    {"SearchForPublisherAction", cnfPublisher, cntSearch},
    {"BrowseFolderInMLAction", cnfFolder, cntMusicExplorer},   {"FindFolderInMLAction", cnfFolder, cntMusicExplorer},
    {"SearchForFolderAction", cnfFolder, cntSearch},           {"ExploreSourceFolderAction", cnfFolder, cntFileManager},
    {"BrowseFolderAction", cnfFolder, cntFileManager},
};

// ASql must hold exactly one placeholder, which receives the album id.
QString AlbumText(const char *ASql, int AAlbumID)
{
  return TDatabaseCommandHelper::ExecScalarString(QLatin1String(ASql), 0, {AAlbumID});
}

// Runs the command module's music-browser command with the value preset, as the music browser's pages do.
void BrowseInMIB(void (TTavrinSession::*APreset)(const QString &), const QString &AValue, QAction *TActionDataModule::*AAction)
{
  // The action takes no argument, so the value travels through the session: preset first, then
  // trigger, then clear. An empty value returns before the preset is touched.
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!actions || AValue.isEmpty())
    return;
  (TTavrinSession::GetInstance()->*APreset)(AValue);
  (actions->*AAction)->trigger();
  // The command clears the preset it used; one it did not reach goes too.
  (TTavrinSession::GetInstance()->*APreset)(QString());
}

} // namespace

// Either callback may be empty. Without AAlbumID the album counts as -1, without AArtist the
// album's artist is read from the database.
TAlbumNavigationOwner::TAlbumNavigationOwner(std::function<int()> AAlbumID, std::function<QString()> AArtist)
  : FAlbumID(std::move(AAlbumID)), FArtist(std::move(AArtist))
{
}

// False means only that the name is not in the table. A known name returns true even when nothing
// could be shown, so the result tells who owns the action and not whether it had an effect.
bool TAlbumNavigationOwner::ExecuteNamedAction(const QString &AActionName)
{
  const TAlbumNavigationRow *row = nullptr;
  // The search has no early exit, so the names in the table have to stay distinct: of two equal
  // ones the later row would win.
  for (const TAlbumNavigationRow &r : kAlbumNavigationRows)
    if (AActionName == QLatin1String(r.Action))
      row = &r;
  if (!row)
    return false;
  const int album = FAlbumID ? FAlbumID() : -1;
  // A view with its own artist can run artist actions while no album is selected; every other
  // field needs an album id.
  const bool ownArtist = row->Field == cnfArtist && FArtist;
  if (album == -1 && !ownArtist)
    return true; // nothing selected: nothing to show
  // The value of the field, looked up for the album.
  QString text;
  // The year is kept as a number beside its text, because the library and search commands take the
  // number and the music browser takes the text.
  int year = -1;
  switch (row->Field) {
  case cnfArtist:
    text = ownArtist ? FArtist() : AlbumText("SELECT AlbumArtist FROM tblAlbums WHERE Album_ID = ?", album);
    break;
  case cnfAlbum:
    text = AlbumText("SELECT AlbumName FROM tblAlbums WHERE Album_ID = ?", album);
    break;
  case cnfGenre:
    // An album's tracks can differ in genre; the first non-empty one in sort order stands for the
    // album. Tracks with "Rock", "" and "Jazz" give "Jazz".
    text = AlbumText("SELECT genre FROM tblDetail WHERE Album_ID = ? AND genre <> '' ORDER BY genre", album);
    break;
  case cnfRelYear:
    year = TDatabaseCommandHelper::ExecScalar(QStringLiteral("SELECT ReleaseYear FROM tblAlbums WHERE Album_ID = ?"), 0,
                                              {album});
    // A year of 0 or less becomes an empty text, which makes BrowseInMIB do nothing.
    text = year > 0 ? QString::number(year) : QString();
    break;
  case cnfPublisher:
    text = AlbumText("SELECT AlbumLabel FROM tblAlbums WHERE Album_ID = ?", album);
    break;
  case cnfFolder:
    // Tracks spread over several folders are represented by the first path in sort order.
    text = AlbumText("SELECT path FROM tblDetail WHERE Album_ID = ? ORDER BY path", album);
    break;
  default:
    break;
  }
  using N = TNavigationCommands;
  switch (row->Target) {
  case cntMusicExplorer:
    switch (row->Field) {
    case cnfArtist: N::BrowseArtistInMusicLibrary(text); break;
    case cnfAlbum: N::BrowseAlbumInMusicLibrary(text); break;
    case cnfGenre: N::BrowseGenreInMusicLibrary(text); break;
    case cnfRelYear:
      if (year > 0)
        N::BrowseReleaseYearInMusicLibrary(year);
      break;
    case cnfPublisher: N::BrowsePublisherInMusicLibrary(text); break;
    case cnfFolder: N::BrowseFolderInMusicLibrary(text); break;
    default: break;
    }
    break;
  case cntArtistView:
    if (!text.isEmpty()) {
      // The page is switched first and only then told which artist to select.
      ApplicationEventManager().CastNotification(heChangeToArtistBrowser, -1);
      BrowserEventManager().CastNotification(artSelectAndViewArtist, text);
    }
    break;
  case cntAlbumView:
    if (album != -1) {
      // The lookup id stays set during both notifications and goes back to -1 afterwards, so that
      // a later visit to the album browser does not find this album again.
      TTavrinSession::GetInstance()->SetLookupAlbumID(album);
      ApplicationEventManager().CastNotification(heChangeToAlbumBrowser, -1);
      BrowserEventManager().CastNotification(albSelectAndViewAlbum, album);
      TTavrinSession::GetInstance()->SetLookupAlbumID(-1);
    }
    break;
  case cntMIB:
    switch (row->Field) {
    case cnfArtist: BrowseInMIB(&TTavrinSession::SetMIBArtist, text, &TActionDataModule::BrowseThisArtistAction); break;
    case cnfAlbum:
      // The album goes over by id and not by the name looked up above, since two albums may share
      // a name.
      BrowseInMIB(&TTavrinSession::SetMIBAlbum, QString::number(album), &TActionDataModule::BrowseThisAlbumAction);
      break;
    case cnfGenre: BrowseInMIB(&TTavrinSession::SetMIBGenre, text, &TActionDataModule::BrowseThisGenreAction); break;
    case cnfRelYear: BrowseInMIB(&TTavrinSession::SetMIBYear, text, &TActionDataModule::BrowseThisYearAction); break;
    case cnfPublisher:
      BrowseInMIB(&TTavrinSession::SetMIBPublisher, text, &TActionDataModule::BrowseThisPublisherAction);
      break;
    default: break;
    }
    break;
  case cntSearch:
    switch (row->Field) {
    case cnfArtist: N::SearchForArtist(text); break;
    case cnfAlbum: N::SearchForAlbum(text); break;
    case cnfGenre: N::SearchForGenre(text); break;
    case cnfRelYear: N::SearchForReleaseYear(year); break;
    case cnfPublisher: N::SearchForPublisher(text); break;
    case cnfFolder: N::SearchForFolder(text); break;
    default: break;
    }
    break;
  case cntFileManager:
    if (!text.isEmpty())
      TShell::ExploreFolder(text);
    break;
  }
  return true;
}

} // namespace tavrin
