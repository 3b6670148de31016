#pragma once

// The navigation and find-more commands of the command module. A command takes one value of the selection (an
// artist, album, title, genre, year, publisher or folder) and shows it in another view: it casts one event on
// the application event manager that switches the main window to the target view, then one on the browser event
// manager that tells the target what to show, with a request object where one is needed (freed when the casts
// return). No command calls a view directly, and none reports an error: a missing value ends it silently.

#include "core/events/TavrinEvent.h"
#include "core/global/Z9DataTypes.h"
#include "core/helpers/SQLCondition.h"
#include "shell/commands/NavigationRequests.h"

#include <QObject>
#include <QString>
#include <QVariant>

class QAction;

namespace tavrin {

class TActionDataModule;

// The fields GetSelectedFieldValue reads.
enum TSelectionField {
  sfAlbum = 1, sfArtist, sfAlbumID, sfTitle, sfGenre, sfRelYear, sfRecYear, sfPublisher, sfFolder
};

class TNavigationCommands : public QObject
{
public:
  // Gives the module's navigation and find-more actions their handlers.
  explicit TNavigationCommands(TActionDataModule &AActions);

  // --- Selection services -------------------------------------------------------------------------------------
  // One field of the selected track: an integer for the album id and the years (-1 before a track is found),
  // text for the others.
  static QVariant GetSelectedFieldValue(int AField);
  // True when the item that fired the action is one of the cover flow's album pop-up items (tag editing and its
  // "Tools" submenu) and the track list is in cover-flow mode.
  static bool IsCoverflowAlbumItemAction(const QString &AFiringItemName);

  // --- Browse methods of the views ------------------------------------------------------------------------------
  static void BrowseArtistInMusicLibrary(const QString &AArtist);
  static void BrowseAlbumInMusicLibrary(const QString &AAlbum);
  static void BrowseGenreInMusicLibrary(const QString &AGenre);
  static void BrowsePublisherInMusicLibrary(const QString &APublisher);
  static void BrowseReleaseYearInMusicLibrary(int AYear);
  static void BrowseFolderInMusicLibrary(const QString &APath);
  // -1 / empty: from the selection.
  static void DoBrowseAlbumInMIB(int AAlbumID);
  static void DoBrowseArtistInMIB(const QString &AArtist);

  // --- Find more ------------------------------------------------------------------------------------------------
  // The track query of a find type: the column list and joins of the search view's rows and the condition, the
  // value bound. The kinds without a query (undefined, all fields, country) and an unknown artist for similar
  // artists give an empty condition. AArtistID is the id of the expression's artist (similar artists only).
  static TSQLCondition FindMoreQuery(TFindMoreFromSameTypes AType, const QString &AExpression, int AArtistID);
  // The same with the artist looked up in the collection.
  static TSQLCondition GetSQLFromFindMoreType(TFindMoreFromSameTypes AType, const QString &AExpression);
  static void SearchForArtist(const QString &AArtist);
  static void SearchForAlbum(const QString &AAlbum);
  static void SearchForGenre(const QString &AGenre);
  static void SearchForPublisher(const QString &APublisher);
  static void SearchForFolder(const QString &AFolder);
  static void SearchForReleaseYear(int AYear);
  // Casts a find-more request to the search view: heChangeToSimpleSearch, then dvgFindMoreFromSame with the query
  // and the request, which is queued (FindMoreQueued) from before the first cast to after the second.
  static void CastFindMore(TFindMoreFromSameTypes AType, const QString &AExpression, const TSQLCondition &AQuery);

private:
  void Install();
  // The actions' handlers.
  static void BrowseInMusicLibrary(TMusicLibraryType ARoot, const QVariant &AValue);
  static void FindInMusicLibrary(TMusicLibraryType ARoot, int AField);
  void BrowseAlbumInAlbumBrowser();
  void BrowseArtistInArtistBrowser();
  static void ShowMIBPage(int AField, TTavrinEvent APageEvent);
  static void BrowseThisText(int AField, int AKind, bool AEndOnEmptySelection);
  static void BrowseThisTitle();
  static void BrowseThisYear(bool ARelease);
  static void BrowseThisAlbum();
  void BrowseAlbumInMIB();
  static void FindMore(int AField, TFindMoreFromSameTypes AType);
  static void FindMoreOf(TFindMoreFromSameTypes AType, const QString &AExpression);
  void ManageArtists(const QString &AMode, const QString &ACaption);
  void ManageGenres();
  void EditWithRefresh(const QString &AWindow, const QVariant &AArgument, const QString &ACaption, int APage = 0);
  void EditArtist(const QString &AWindow, const QString &ACaption);

  TActionDataModule &FActions;
};

} // namespace tavrin
