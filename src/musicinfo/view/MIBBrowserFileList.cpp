/*
 * Turns requests for music-information pages into rendered documents and shows them in a web view
 * made on first use. Requests come from browser events, the view's own actions, the favourites
 * menu and the back and forward history; they meet in RenderPage, which starts a worker, and
 * RenderDone then updates the history, the active page and the web view. FActivePageType, FValue
 * and FIntValue describe the page last asked for, while FActivePage describes the page on screen,
 * and the page commands work on the latter. CreateAndRegister has to run before a page is
 * requested, since it makes the worker, the key handler and the actions that other methods look up
 * by name.
 */
#include "musicinfo/view/MIBBrowserFileList.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/ActiveViewQueries.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"
#include "musicinfo/view/MIBExternal.h"
#include "musicinfo/view/MIBNavigation.h"
#include "musicinfo/view/ManageFavouritesDialog.h"
#include "platform/shell/Shell.h"
#include "platform/webview/WebView.h"
#include "services/musicinfo/pages/MIBFavourites.h"
#include "services/musicinfo/pipeline/AlbumRenderClass.h"
#include "services/musicinfo/pipeline/MIBPageGetters.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "services/playlists/PLSDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/NavigationCommands.h"
#include "shell/commands/NavigationRequests.h"
#include "shell/commands/ToolWindows.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/library/ImportManager.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/views/BrowserSubViewFactory.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QString MIBText(int AIndex)
{
  return TTavrinTranslationEngine::GetInstance().MIBString(AIndex);
}

// A range test on the enum with both ends included, so the chart kinds must stay contiguous
// between these two values. A kind inserted among them counts as a chart here, in RenderingCaption
// and in RequestItem.
bool IsChartPage(TMIBPageType AType)
{
  return AType >= mtpRolling3MonthChartByArtist && AType <= mptYearChartByTrack;
}

// The page kind of a request event with the event's value as its text.
TMIBPageType TextPageOf(TTavrinEvent AEvent)
{
  switch (AEvent) {
  case mibShowArtist: return mptArtist;
  case mibShowGenre: return mptGenre;
  case mibShowYear: return mptYear;
  case mibShowPublisher: return mptPublisher;
  case mibShowCountry: return mptCountry;
  case mibShowGenreStyle: return mptGenreStyle;
  case mibShowGenreCategory: return mptGenreCategory;
  // Undefined means "not one of these events"; OnTavrinEvent takes it as the sign to try the next
  // table.
  default: return mptUndefined;
  }
}

// The page kind of a request event without arguments.
TMIBPageType NamedPageOf(TTavrinEvent AEvent)
{
  switch (AEvent) {
  case mibShowStatistics: return mptStatistics;
  case mibShowGenreOverview: return mptGenreOverview;
  case mibShowLastPlayedTracks: return mptLastPlayedTracks;
  case mibShowTopArtistsThisWeek: return mptTopArtistsThisWeek;
  case mibShowRecentAlbums: return mptRecentAlbums;
  case mibShowMostPlayedTracks: return mptMostPlayedTracks;
  case mibShowFavouriteArtists: return mptFavouriteArtists;
  case mibShowTopGenres: return mptTopGenres;
  case mibShowTopYears: return mptTopYears;
  case mibShowTopArtists: return mptTopArtists;
  case mibShowTopPublishers: return mptTopPublishers;
  case mibShowTopCountries: return mptTopCountries;
  case mibShowFavouriteGenres: return mptFavouriteGenres;
  case mibShowMostPlayedArtists: return mptMostPlayedArtists;
  case mibArtistRoot: return mptArtistRoot;
  case mibAlbumsRoot: return mptAlbumsRoot;
  case mibPublisherRoot: return mptPublisherRoot;
  // As in TextPageOf, undefined sends OnTavrinEvent on, here to its switch for the events that
  // need more than a page kind.
  default: return mptUndefined;
  }
}

} // namespace

// Only stores what the view is given. The widgets, the worker and the actions wait for
// CreateAndRegister. The history is shared with the factory, so it outlives a single view.
TMIBBrowserFileList::TMIBBrowserFileList(std::shared_ptr<TMIBHistory> AHistory,
                                         std::shared_ptr<IPageController> AController, TMIBAlbumItemSource AAlbumItems)
    : FHistory(std::move(AHistory)), FController(std::move(AController)), FAlbumItems(std::move(AAlbumItems))
{
  setObjectName(QStringLiteral("MIBBrowserFileList"));
}

TMIBBrowserFileList::~TMIBBrowserFileList()
{
  // The page goes before the object it calls, and no completion comes after the view.
  if (FWorker)
    FWorker->Cancel();
  // FWb is a child widget, deleted by the QWidget base after this class's members are gone,
  // FExternal among them. Withdrawing the published object first keeps the page from calling into
  // a destroyed one.
  if (FWb)
    FWb->Publish(nullptr);
  // A cancelled render does not reach RenderDone, which otherwise takes the busy cursor off, so it
  // is taken off here.
  QApplication::restoreOverrideCursor();
}

// Builds the view in an order that matters: the actions before the popup menu, which looks them up
// by name, and UpdateActions last, since it needs the Back and Forward actions to exist. The web
// view itself is left to Wb().
void TMIBBrowserFileList::CreateAndRegister(bool ARegister)
{
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *caption = new QWidget(this);
  caption->setObjectName(QStringLiteral("TrackListQWJGradientPanel"));
  caption->setFixedHeight(20);
  auto *captionLayout = new QHBoxLayout(caption);
  captionLayout->setContentsMargins(4, 0, 4, 0);
  FTitleCaptionLabel = new QLabel(caption);
  FTitleCaptionLabel->setObjectName(QStringLiteral("TitleCaptionLabel"));
  FTitleCaptionLabel->setTextFormat(Qt::PlainText);
  FTitleCaptionLabel->setText(TTavrinTranslationEngine::GetInstance().MiscString(157));
  captionLayout->addWidget(FTitleCaptionLabel);
  layout->addWidget(caption);

  FExternal = std::make_unique<TMIBExternal>(*FController);
  // The default settings are only a start: RenderPage hands the worker current ones before each
  // render.
  FWorker = std::make_unique<TMIBRenderWorker>(TMIBRenderSettings());
  TMIBKeyActions keys;
  // The action is looked up when the key is pressed, so these handlers can be set up before
  // CreateActions fills FActions. Triggering a disabled action does nothing, which covers Back
  // with no page to go back to.
  keys.Back = [this] { FActions.value(QStringLiteral("BackAction"))->trigger(); };
  keys.Next = [this] { FActions.value(QStringLiteral("NextAction"))->trigger(); };
  keys.SuggestArtist = [this] { FActions.value(QStringLiteral("SuggestArtistAction"))->trigger(); };
  keys.SuggestAlbum = [this] { FActions.value(QStringLiteral("SuggestAlbumAction"))->trigger(); };
  // Makes a handler for an action of the program's action list. The name is copied into the
  // closure and looked up at each press; with no action module, or no action of that name, the key
  // does nothing.
  const auto global = [](const char *AName) {
    return [name = QString::fromLatin1(AName)] {
      if (TActionDataModule *actions = TActionDataModule::Instance())
        if (QAction *a = actions->FindAction(name))
          a->trigger();
    };
  };
  keys.Help = global("HelpTOCAction");
  keys.DatabaseManagement = global("DatabaseManagementAction");
  keys.FocusDocument = [this] { FocusDocument(); };
  keys.CastApplication = [](TTavrinEvent AEvent) { ApplicationEventManager().CastNotification(AEvent, -1); };
  keys.CastBrowser = [](TTavrinEvent AEvent) { BrowserEventManager().CastNotification(AEvent, -1); };
  keys.MiniMode = [] { return Glo()->Session()->MiniMode(); };
  FKeys = std::make_unique<TMIBKeys>(std::move(keys));
  CreateActions();
  CreatePopupMenu();
  UpdateActions();
  AddToLog(QStringLiteral("Music information view made"), elInfo, true);
}

// Makes an action owned by the view and files it in FActions under AName, the key by which menus,
// key handlers and events find it. Names must therefore be unique: a second action of the same
// name would replace the first in the map.
QAction *TMIBBrowserFileList::AddAction(const char *AName, const QString &ACaption, std::function<void()> AHandler,
                                        const QKeySequence &AShortcut)
{
  auto *action = new QAction(ACaption, this);
  action->setObjectName(QLatin1String(AName));
  if (!AShortcut.isEmpty()) {
    action->setShortcut(AShortcut);
    // The shortcut works while the focus is in this view or a child such as the web view. For that
    // the action must also be added to the widget itself, as done next; being in a menu would not
    // be enough.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
  }
  // The lambda drops the checked flag that triggered carries, so handlers need no parameter.
  connect(action, &QAction::triggered, this, [AHandler = std::move(AHandler)] { AHandler(); });
  FActions.insert(QLatin1String(AName), action);
  return action;
}

void TMIBBrowserFileList::CreateActions()
{
  // The history moves first and CurrentItem is read after it, so the item shown is the one arrived
  // at. The CanGoBack test comes before the dereference because a caller may trigger this while
  // the enabled state is out of date.
  AddAction("BackAction", QStringLiteral("Back"), [this] {
    if (!FHistory->CanGoBack())
      return;
    FHistory->GoBack();
    ShowHistoryItem(*FHistory->CurrentItem());
  });
  AddAction("NextAction", QStringLiteral("Forward"), [this] {
    if (!FHistory->CanGoNext())
      return;
    FHistory->GoNext();
    ShowHistoryItem(*FHistory->CurrentItem());
  });
  // The history is emptied before the render, so the start page becomes its first entry once
  // RenderDone adds it, and Back has nothing older to return to.
  AddAction("HomeAction", QStringLiteral("Home"), [this] {
    FHistory->ClearHistory();
    RenderPage(mptStart, QString(), -1);
  });
  AddAction("RefreshAction", QStringLiteral("Refresh"), [this] { RefreshView(); });
  AddAction("PrintAction", QStringLiteral("Print..."), [this] { Print(); });
  AddAction("PageSetupAction", QStringLiteral("Page Setup..."), [this] { PageSetup(); });
  AddAction("CopyAction", QStringLiteral("Copy"), [this] {
    if (FWb)
      FWb->Copy();
  });
  AddAction("StatisticsAction", QStringLiteral("Statistics"), [this] { RenderPage(mptStatistics, QString(), -1); })
      ->setToolTip(QStringLiteral("View Library statistics"));
  // Cast as an event instead of rendered here; OnTavrinEvent maps it to the overview page through
  // NamedPageOf, the same way as a request from elsewhere.
  AddAction("GenreOverviewAction", QStringLiteral("Genres Overview"),
            [] { BrowserEventManager().CastNotification(mibShowGenreOverview, -1); });
  AddAction("CountriesOverviewAction", QStringLiteral("Countries Overview"),
            [] { BrowserEventManager().CastNotification(mibShowAllCountries, -1); });
  AddAction("PublishersOverviewAction", QStringLiteral("Publishers Overview"),
            [] { BrowserEventManager().CastNotification(mibShowAllPublishers, -1); });
  AddAction("GetPluginsAction", QStringLiteral("Download Plug-ins..."),
            [] { TShell::OpenUrl(QUrl(TZ9Global::GetPluginURL())); });
  // One action serves the shortcut, the page's key handler and the mibSuggestArtist event, so its
  // rules sit in Suggest alone.
  AddAction("SuggestArtistAction", QStringLiteral("Suggest a Artist"), [this] { Suggest(true); },
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
  AddAction("SuggestAlbumAction", QStringLiteral("Suggest a Album"), [this] { Suggest(false); },
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
  // Disabled until RenderDone has a page that can be kept as a favourite.
  AddAction("AddFavouriteAction", QStringLiteral("Add to Favourites"), [this] { AddToFavourites(); })->setEnabled(false);
  AddAction("ManageFavouritesAction", QStringLiteral("Manage Favourites..."), [this] { ManageFavourites(); });
  CreatePageCommands();
}

// The handlers read the page's subject when they run, not when they are made, so one set of
// actions serves whatever page is active. PageArtist gives an empty string and PageAlbumID gives
// -1 when the page is of another kind, and the handlers that test for these then do nothing.
void TMIBBrowserFileList::CreatePageCommands()
{
  // The commands on the page's subject; UpdateActions enables each on the pages of its category.
  const auto add = [this](const char *AName, const char *ACategory, const char *ACaption,
                          std::function<void()> AHandler) {
    // The property is the only link to UpdateActions. Its text must equal a name in kCategories
    // there; a misspelt category would leave the action enabled on every page.
    AddAction(AName, QLatin1String(ACaption), std::move(AHandler))->setProperty("Category", QLatin1String(ACategory));
  };
  add("EditArtistInfoAction", "Artist", "Edit Artist Information...", [this] {
    if (const QString artist = PageArtist(); !artist.isEmpty())
      FController->EditBiography(artist);
  });
  add("EditDiscographyAction", "Artist", "Edit Discography...", [this] {
    if (const QString artist = PageArtist(); !artist.isEmpty())
      FController->EditDiscography(artist);
  });
  add("EditRelationsAction", "Artist", "Edit Artist Relations...", [this] {
    if (const QString artist = PageArtist(); !artist.isEmpty())
      FController->EditRelations(artist);
  });
  add("SearchForArtistAction", "Artist", "Search for Artist", [this] {
    if (const QString artist = PageArtist(); !artist.isEmpty())
      TNavigationCommands::SearchForArtist(artist);
  });
  add("BrowseArtistInArtistBrowserAction", "Artist", "Browse Artist in Artist Browser", [this] {
    const QString artist = PageArtist();
    if (artist.isEmpty())
      return;
    // The browser is changed before the selection is cast, so that the artist browser is in place
    // when it is told which artist to show.
    ApplicationEventManager().CastNotification(heChangeToArtistBrowser, -1);
    BrowserEventManager().CastNotification(artSelectAndViewArtist, artist);
  });
  add("EditAlbumReviewAction", "Album", "Edit Album Review...", [this] {
    if (const int id = PageAlbumID(); id != -1)
      FController->EditAlbumReview(id);
  });
  add("EditAlbumTagsAction", "Album", "Edit Album Tags...", [this] {
    if (const int id = PageAlbumID(); id != -1)
      FController->EditAlbumTagsTE(id);
  });
  add("BrowseInAlbumBrowserAction", "Album", "Browse Album in Album Browser", [this] {
    const int id = PageAlbumID();
    if (id == -1)
      return;
    TTavrinSession &session = *Glo()->Session();
    // The flag covers just the change of view and is off again before the album is selected, so
    // the selection itself runs under normal conditions.
    session.SetNoRefreshDuringViewChange(true);
    ApplicationEventManager().CastNotification(heChangeToAlbumBrowser, -1);
    session.SetNoRefreshDuringViewChange(false);
    BrowserEventManager().CastNotification(albSelectAndViewAlbum, id);
  });
  add("SearchForAlbumAction", "Album", "Search for Album", [this] {
    const int id = PageAlbumID();
    if (id == -1)
      return;
    // The search goes by name, not by id. AlbumName is empty when there is no database connection,
    // and then no search is started.
    if (const QString album = PageNames().AlbumName(id); !album.isEmpty())
      TNavigationCommands::SearchForAlbum(album);
  });
  add("ExploreSourceFolderAction", "Album", "Explore Source Folder...", [this] {
    if (const int id = PageAlbumID(); id != -1)
      FController->ExploreAlbumFolder(id);
  });
  // Genre and publisher pages keep their subject as plain text in Argument1, so no name lookup is
  // needed as it is for artists and albums.
  add("EditGenreDefinitionAction", "Genre", "Edit Genre Definition...",
      [this] { FController->EditGenreDefinition(FActivePage.Argument1()); });
  add("SearchForGenreAction", "Genre", "Search for Genre", [this] {
    if (!FActivePage.Argument1().isEmpty())
      TNavigationCommands::SearchForGenre(FActivePage.Argument1());
  });
  add("EditPublisherProfileAction", "Publisher", "Edit Publisher Profile..",
      [this] { FController->EditLabelProfile(FActivePage.Argument1()); });
  add("SearchForPublisherAction", "Publisher", "Search for Publisher", [this] {
    if (!FActivePage.Argument1().isEmpty())
      TNavigationCommands::SearchForPublisher(FActivePage.Argument1());
  });
  add("SearchForYearAction", "Year", "Search for Release Year", [this] {
    bool ok = false;
    // The year is kept as text: " 1994 " gives 1994, while text that is not a whole number leaves
    // ok false and nothing is searched.
    const int year = FActivePage.Argument1().trimmed().toInt(&ok);
    if (ok)
      TNavigationCommands::SearchForReleaseYear(year);
  });
  add("TEsmAction", "Album", "Edit Tags...", [this] {
    if (const int id = PageAlbumID(); id != -1)
      FController->EditAlbumTagsTESM(QString::number(id));
  });
  // The music explorer opened on the page's subject.
  add("BrowseArtistInMLAction", "Artist", "Browse Artist in Music Explorer",
      [this] { TNavigationCommands::BrowseArtistInMusicLibrary(PageArtist()); });
  add("BrowseAlbumInMLAction", "Album", "Browse Album in Music Explorer", [this] {
    if (const int id = PageAlbumID(); id != -1)
      TNavigationCommands::BrowseAlbumInMusicLibrary(PageNames().AlbumName(id));
  });
  add("BrowseGenreInMLAction", "Genre", "Browse Genre in Music Explorer",
      [this] { TNavigationCommands::BrowseGenreInMusicLibrary(FActivePage.Argument1()); });
  add("FindPublisherInMLAction", "Publisher", "Browse Publisher in Music Explorer",
      [this] { TNavigationCommands::BrowsePublisherInMusicLibrary(FActivePage.Argument1()); });
  add("FindRelYearInMLAction", "Year", "Browse Release Year in Music Explorer", [this] {
    bool ok = false;
    const int year = FActivePage.Argument1().trimmed().toInt(&ok);
    if (ok)
      TNavigationCommands::BrowseReleaseYearInMusicLibrary(year);
  });
  // The three download commands are methods of their own because they do more than pass on the
  // subject: they open a window or fetch a picture and then refresh the page.
  add("DownloadArtistAction", "Artist", "Download Artist Information...", [this] { DownloadArtistInfo(); });
  add("DownloadAlbumInfoAction", "Album", "Download Album Information...", [this] { DownloadAlbumInfo(); });
  add("DownloadAlbumArtistsAction", "Album", "Download Artist Information (All Artists on Album)...",
      [this] { DownloadAlbumArtistsInfo(); });
}

// Needs the actions made by CreateActions, since a name missing from FActions would give a null
// action. The menus share those action objects, so enabling or disabling one in UpdateActions
// shows in every menu that holds it.
void TMIBBrowserFileList::CreatePopupMenu()
{
  FFavouritesMenu = new QMenu(QStringLiteral("Favourites"), this);
  FFavouritesMenu->setObjectName(QStringLiteral("FavTBXPopupMenu"));
  // The favourites are read from the database each time the menu opens, so an entry added or
  // removed in between shows up without any notice to this menu.
  connect(FFavouritesMenu, &QMenu::aboutToShow, this, &TMIBBrowserFileList::FillFavouritesMenu);
  // Adds actions by name; an empty name stands for a separator.
  const auto item = [this](QMenu *AMenu, std::initializer_list<const char *> ANames) {
    for (const char *name : ANames) {
      if (!*name)
        AMenu->addSeparator();
      else
        AMenu->addAction(FActions.value(QLatin1String(name)));
    }
  };
  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName(QStringLiteral("MIBTBXPopupMenu"));
  item(FPopupMenu, {"BackAction", "NextAction", "", "DownloadArtistAction", "DownloadAlbumArtistsAction",
                    "DownloadAlbumInfoAction", ""});
  // The doubled ampersand shows as a single one; one alone would mark a mnemonic key.
  QMenu *browse = FPopupMenu->addMenu(QStringLiteral("Browse && Search"));
  browse->setObjectName(QStringLiteral("BrowseSearchMenu"));
  item(browse, {"BrowseInAlbumBrowserAction", "", "SearchForArtistAction", "SearchForAlbumAction",
                "SearchForGenreAction", "SearchForPublisherAction", "SearchForYearAction", "", "SuggestArtistAction",
                "SuggestAlbumAction", "", "ExploreSourceFolderAction"});
  QMenu *edit = FPopupMenu->addMenu(QStringLiteral("Edit"));
  edit->setObjectName(QStringLiteral("EditMenu"));
  item(edit, {"EditArtistInfoAction", "EditDiscographyAction", "EditRelationsAction", "", "EditAlbumReviewAction",
              "EditAlbumTagsAction", "", "EditGenreDefinitionAction", "EditPublisherProfileAction"});
  item(FPopupMenu, {"", "PrintAction", "RefreshAction"});
}

// Passes the single artist as a string; DownloadAlbumArtistsInfo passes a list through the same
// call. The action's text becomes the window's caption.
void TMIBBrowserFileList::DownloadArtistInfo()
{
  const QString artist = PageArtist();
  if (!artist.isEmpty())
    DownloadArtistsInfo(artist, FActions.value(QStringLiteral("DownloadArtistAction"))->text());
}

void TMIBBrowserFileList::DownloadAlbumArtistsInfo()
{
  // The id is read before the connection is tested, and either one missing ends the command before
  // any query is built.
  const int id = PageAlbumID();
  TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
  if (id == -1 || !con)
    return;
  // Every artist of the album's tracks, in track order, each once.
  QStringList names;
  for (auto rs = con->Query(QStringLiteral("SELECT tblArtist_x_Detail.artist FROM tblArtist_x_Detail INNER JOIN tblDetail "
                                           "ON tblDetail.detail_id = tblArtist_x_Detail.Detail_ID WHERE tblDetail.album_id = ? "
                                           "ORDER BY tblDetail.current_cd, tblDetail.current_track, tblDetail.detail_id, "
                                           "tblArtist_x_Detail.OrderNumber"),
                            {id});
       !rs->Eof(); rs->MoveNext()) {
    const QString name = rs->Field(0).toString().trimmed();
    // Case is ignored when looking for repeats and the first spelling is kept: track artists
    // "Abba", "Cher", "ABBA" give the list "Abba", "Cher". Blank names are dropped after trimming.
    if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
      names << name;
  }
  if (!names.isEmpty())
    DownloadArtistsInfo(names, FActions.value(QStringLiteral("DownloadAlbumArtistsAction"))->text());
}

// AArtists holds either one name or a list of names, both as a QVariant.
void TMIBBrowserFileList::DownloadArtistsInfo(const QVariant &AArtists, const QString &ACaption)
{
  // The information taken is written into the artists' records; the page then shows it.
  TToolWindowRequest request{QStringLiteral("Artist"), AArtists, {}, 0, window()};
  // Only a true result refreshes the page; otherwise the page on screen is left alone and no
  // render is spent on it.
  if (OpenToolWindow(QStringLiteral("ArtistInfoDownload"), request, ACaption))
    FActions.value(QStringLiteral("RefreshAction"))->trigger();
}

namespace {

// The now-playing page made again, as it stands, for the file that plays (a file playing one of its subtracks
// keeps the page the player gave it).
void RefreshNowPlayingPage()
{
  TNowPlayingMetaDataManager &meta = TNowPlayingMetaDataManager::GetInstance();
  // The page is tested for null before it is asked whether anything plays, so this can be called
  // with no now-playing page built.
  if (meta.PageBuild() && !meta.PageBuild()->NothingPlaying() && !meta.Data().Empty && meta.Data().SubtrackXML.isEmpty())
    meta.UpdateNowPlayingData(true);
}

} // namespace

// Permission is asked first, and the names are gathered before the download begins, because the
// download gets them as plain values. The page is rendered again only from the completion.
void TMIBBrowserFileList::DownloadAlbumInfo()
{
  TActionDataModule *actions = TActionDataModule::Instance();
  const int id = PageAlbumID();
  if (!actions || id == -1 || !actions->CommandAllowed(false))
    return;
  TManagementDataModule *management = actions->AddFiles().Management();
  const QString album = PageNames().AlbumName(id);
  // Without a management module the artist is left empty and the download still goes ahead with
  // the album's id and name.
  const QString artist = management ? management->GetArtistForAlbum(id, TDatabaseCommandHelper::MainConnection()) : QString();
  // Allowed once: storing the picture found does not ask again.
  const bool bypass = actions->BypassPartyMode;
  actions->BypassPartyMode = true;
  // The completion may run after this view is deleted. The guarded pointer is then null and the
  // refresh of the view is skipped, while the now-playing page, which does not belong to the view,
  // is still brought up to date.
  const QPointer<TMIBBrowserFileList> self(this);
  actions->DownloadAlbumPicture(id, artist, album, [self](const QString &AStored) {
    // An empty string means no picture was stored, so neither page has anything new to show.
    if (AStored.isEmpty())
      return;
    RefreshNowPlayingPage();
    if (self)
      self->RefreshView();
  });
  // The earlier value is put back instead of false, so a bypass that was already on before this
  // call stays on.
  actions->BypassPartyMode = bypass;
}

// The menus are built on the first request, an empty FViewMenus being the sign that this has not
// happened yet. The names known are File, Edit, Tools and Advanced; another name gives null.
QMenu *TMIBBrowserFileList::ViewMenu(const QString &AName)
{
  if (FViewMenus.isEmpty())
    CreateViewMenus();
  return FViewMenus.value(AName);
}

// Runs once, after CreateActions. A name found in neither list is skipped at that moment and not
// looked up again, so the program's action list should be in place by the first ViewMenu call.
void TMIBBrowserFileList::CreateViewMenus()
{
  // An entry names one of the view's actions, an action of the program's action list, or "" for a separator.
  TActionDataModule *actions = TActionDataModule::Instance();
  const auto fill = [this, actions](QMenu *AMenu, std::initializer_list<const char *> ANames) {
    for (const char *name : ANames) {
      if (!*name) {
        AMenu->addSeparator();
        continue;
      }
      // The view's own action wins when both lists have the name, so a command such as PrintAction
      // acts on this page.
      QAction *action = FActions.value(QLatin1String(name));
      if (!action && actions)
        action = actions->FindAction(QLatin1String(name));
      if (action)
        AMenu->addAction(action);
    }
  };
  // Makes a menu owned by AParent. If the parent is itself a menu, the new one is also added to it
  // as a submenu; with the view as parent it stands alone as a top menu.
  const auto menu = [](QWidget *AParent, const char *AName, const QString &ATitle) {
    auto *m = new QMenu(ATitle, AParent);
    m->setObjectName(QLatin1String(AName));
    if (auto *parent = qobject_cast<QMenu *>(AParent))
      parent->addMenu(m);
    return m;
  };
  QMenu *file = menu(this, "MIBFileMenu", QStringLiteral("&File"));
  fill(menu(file, "MIBAddMusicMenu", QStringLiteral("Add Music")),
       {"AddFilesWizardAction", "CDRipAction", "actAddAudioCD", "AddCustomItemsAction"});
  QMenu *import = menu(file, "MIBImportMenu", QStringLiteral("Import"));
  // The import entries are filled in each time the menu is about to open, not with the rest of the
  // menus. The action module is fetched again when an importer is chosen.
  connect(import, &QMenu::aboutToShow, this, [this, import] {
    FillImportMenu(*import, this, [this](int AIndex) {
      if (TActionDataModule *a = TActionDataModule::Instance())
        RunImporter(a->AddFiles(), AIndex, window(), this);
    });
  });
  fill(file, {"", "SynchronizeWizardAction", "", "PageSetupAction", "PrintAction", "", "actBackup", "actRestore", "",
              "ExitAction"});
  QMenu *edit = menu(this, "MIBEditMenu", QStringLiteral("&Edit"));
  fill(edit, {"EditArtistInfoAction", "EditDiscographyAction", "", "EditAlbumReviewAction", "EditAlbumTagsAction", "",
              "EditPublisherProfileAction", "EditGenreDefinitionAction"});
  QMenu *tools = menu(this, "MIBToolsMenu", QStringLiteral("&Tools"));
  fill(tools, {"DataCDAction", "actCDBWizard", "", "DownloadArtistAction", "DownloadAlbumInfoAction", "",
               "DeviceSyncAction", "", "AddAlbumPicturesWizardAction", "ArtistPictureManagerAction", "", "actSettings"});
  QMenu *advanced = menu(this, "MIBAdvancedMenu", QStringLiteral("Advanced"));
  fill(menu(advanced, "MIBLibraryMenu", QStringLiteral("&Library")),
       {"DatabaseManagementAction", "", "MIBManageArtistsAction", "MIBManageCountriesAction",
        "MIBManagePublishersAction", "MIBManageGenresAction", "ManageCategoriesAction", "",
        "WriteTagsFromDatabaseAction", "", "ExportImportPlayerDataAction", "", "RemapPathAction"});
  fill(advanced, {"", "SubtrackSplitterAction"});
  FViewMenus = {{QStringLiteral("File"), file},
                {QStringLiteral("Edit"), edit},
                {QStringLiteral("Tools"), tools},
                {QStringLiteral("Advanced"), advanced}};
}

// The argument of an artist page is not taken as the name itself: it goes through the ArtistName
// lookup first. Pages of other kinds give an empty string.
QString TMIBBrowserFileList::PageArtist() const
{
  return FActivePage.MIBPageType() == mptArtist ? PageNames().ArtistName(FActivePage.Argument1()) : QString();
}

// SelectedAlbumID also answers for a track page, with the track's album. The test of the kind
// keeps the album commands to album pages.
int TMIBBrowserFileList::PageAlbumID() const
{
  return FActivePage.MIBPageType() == mptAlbum ? SelectedAlbumID() : -1;
}

// Makes the web view on first use and puts it in the layout. CreateAndRegister must have run,
// since the layout, FKeys and FExternal come from there. Code that should not bring the web view
// into being, such as Copy, Print and FocusDocument, tests FWb instead of calling this.
TWebView *TMIBBrowserFileList::Wb()
{
  if (!FWb) {
    FWb = new TWebView(this);
    FWb->setObjectName(QStringLiteral("Wb"));
    FWb->setAccessibleName(QStringLiteral("Music information page"));
    // The navigation policy, the keys and the published object are all set before Wb() returns, so
    // the first page loaded already finds them.
    FWb->SetNavigationPolicy([this](const QUrl &AUrl, bool AMainFrame) { return AllowNavigation(AUrl, AMainFrame); });
    FWb->SetContextMenuHandler([this](const QPoint &APos) { ShowContextMenu(APos); });
    FWb->InstallKeyFilter(FKeys.get());
    FWb->Publish(FExternal.get());
    FWb->setAcceptDrops(false);
    layout()->addWidget(FWb);
  }
  return FWb;
}

bool TMIBBrowserFileList::AllowNavigation(const QUrl &AUrl, bool AMainFrame)
{
  return FollowMIBNavigation(AUrl, AMainFrame, *FController, QStringLiteral("Music information"));
}

void TMIBBrowserFileList::ShowContextMenu(const QPoint &AGlobalPos)
{
  // Back and Forward depend on the history, which can move without a call to SetActivePage, so the
  // states are brought up to date just before the menu shows.
  UpdateActions();
  FPopupMenu->popup(AGlobalPos);
}

void TMIBBrowserFileList::FocusDocument()
{
  // Does nothing until Wb() has made the web view, so callers need not check.
  if (FWb)
    FWb->setFocus(Qt::OtherFocusReason);
}

QString TMIBBrowserFileList::GetViewName() const
{
  return TTavrinTranslationEngine::GetInstance().MiscString(157);
}

// Bundles the two lookups that turn a page's argument into a readable name. The closures capture
// nothing of the view and fetch the connection at each call, so the result stays usable when the
// connection changes. With no connection the artist lookup returns its argument unchanged, while
// the album lookup returns an empty string.
TMIBPageNames TMIBBrowserFileList::PageNames() const
{
  TMIBPageNames names;
  names.ArtistName = [](const QString &AArgument) {
    TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
    return con ? GetArtistFromArtistArgument(*con, AArgument) : AArgument;
  };
  names.AlbumName = [](int AAlbumID) {
    TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
    return con ? TAlbumRenderClass(QStringLiteral("UTF-8"), con).GetAlbumNameByID(AAlbumID) : QString();
  };
  return names;
}

// Builds the status text shown while a page is rendered. Charts and tracks get a fixed text
// without a name lookup; other kinds are described by a temporary history item, placed in the
// template of text 14. With no caption the result is empty, not a template with a gap.
QString TMIBBrowserFileList::RenderingCaption(TMIBPageType AType, const QString &AValue, int AIntValue) const
{
  QString caption;
  if (IsChartPage(AType))
    caption = MIBText(25);
  else if (AType == mptTrack)
    caption = MIBText(13);
  else if (AType != mptUndefined && AType != mptBrowseSearch) {
    try {
      caption = TMIBHistoryItem(AType, AValue, AIntValue).StatusString(PageNames());
    } catch (const std::exception &e) {
      // The caption is only decoration: a failed name lookup is logged and the render goes on
      // without it.
      AddToLog(QStringLiteral("Music information: the page's caption: ") + QString::fromUtf8(e.what()), elInfo, true);
    }
  }
  return caption.isEmpty() ? QString() : FillTemplate(MIBText(14), {caption});
}

// The one way to a new page. It records what was asked for and starts the worker, but leaves
// FActivePage, the history and the web view to RenderDone, so the commands keep acting on the page
// still on screen until the new one is ready.
void TMIBBrowserFileList::RenderPage(TMIBPageType AType, const QString &AValue, int AIntValue)
{
  // These two kinds have no page to render. Returning before anything is changed matters, since
  // without a render there would be no RenderDone to take the busy cursor off.
  if (AType == mptUndefined || AType == mptBrowseSearch)
    return;
  Glo()->Session()->SetOnVideosTab(false);
  // Qt stacks override cursors, so only the first of several overlapping requests sets one. Pages
  // A and then B asked for while A renders: one cursor set, A abandoned, and B's RenderDone
  // restores once.
  if (!FRendering)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  FRendering = true;
  FActivePageType = AType;
  FValue = AValue;
  FIntValue = AIntValue;
  ApplicationEventManager().CastNotification(heShowStatusbarMarquee, RenderingCaption(AType, AValue, AIntValue));
  // Read afresh for each render, so changed settings apply from the next page on. A source set on
  // the view takes the place of the program's settings.
  const TMIBRenderSettings settings = FSettingsSource ? FSettingsSource() : TMIBRenderSettings::FromProgram();
  // Set before the render starts, so that the folders are known to the page scheme by the time
  // RenderDone loads the document.
  TWebView::SetPageRoots({settings.TempFolder, settings.SkinFolder});
  FWorker->SetSettings(settings);
  TMIBRenderRequest request;
  request.Type = AType;
  request.Value = AValue;
  request.IntValue = AIntValue;
  // A running render is abandoned: its completion never comes.
  FWorker->Start(request, [this](const TMIBRenderResult &AResult) { RenderDone(AResult); });
}

// Finishes a render in one of four ways: a search with a document is shown, a search without one
// may lead on to the page of its result, another page without a document leaves things as they
// are, and any other page goes into the history and on screen.
void TMIBBrowserFileList::RenderDone(const TMIBRenderResult &AResult)
{
  FResultDoc = AResult.Doc;
  const auto show = [this] {
    // The page's arguments: its text, and its number where it has one (a chart's day, a search's kind).
    const int number = FActivePage.Argument2();
    AddToLog(QStringLiteral("TMIBBrowserFileList.RenderDone: %1 (%2)%3")
                 .arg(MIBPageTypeName(FActivePage.MIBPageType()), FActivePage.Argument1(),
                      number == -1 ? QString() : QStringLiteral(" #%1").arg(number)));
    // A page the user reached from the page before keeps the keyboard, so that its keys work at once.
    QWidget *focus = QApplication::focusWidget();
    Wb()->ShowUrl(MIBPageAddress(FResultDoc));
    // The focus noted before loading decides: if nothing had it, or a child of this view did, the
    // page takes it. A user typing in another part of the window is not interrupted.
    if (!focus || isAncestorOf(focus))
      FocusDocument();
    if (FPageShown)
      FPageShown(FResultDoc);
  };
  if (FActivePageType == mptSearch) {
    if (!FResultDoc.isEmpty()) {
      // Into the history before SetActivePage, because that calls UpdateActions, which reads from
      // the history whether Back and Forward are possible. The other order would leave both
      // buttons one page behind.
      FHistory->AddToHistory(mptSearch, FValue, FIntValue);
      SetActivePage(mptSearch, FValue, FIntValue);
      show();
    } else {
      // A search without a document can still name one subject, for instance an artist; that page
      // is rendered instead. The search itself is not added to the history, so Back does not
      // return to it. Other result kinds leave the page on screen.
      switch (AResult.ResultType) {
      case mptArtist:
      case mptAlbum:
      case mptGenre:
      case mptPublisher:
      case mptCountry:
        RenderPage(AResult.ResultType, AResult.ResultValue, -1);
        break;
      default:
        break;
      }
    }
  } else if (FResultDoc.isEmpty()) {
    // A page that could not be made leaves the one on screen, and the history as it was.
    AddToLog(QStringLiteral("Music information: no page: ") + AResult.ErrorMessage, elWarning, true);
    // ShowHistoryItem may have set this flag for the page that failed. Left on, it would mark the
    // next page, though newly asked for, as a step back or forward.
    FHistory->SetNavigatingWithBackOrNext(false);
  } else {
    // An artist enters the history under the name the render found, which can differ from the
    // value it was asked for by. The active page keeps the value asked for.
    if (FActivePageType == mptArtist)
      FHistory->AddToHistory(mptArtist, AResult.ResultingArtistName, -1);
    else
      FHistory->AddToHistory(FActivePageType, FValue, FIntValue);
    SetActivePage(FActivePageType, FValue, FIntValue);
    show();
  }
  ApplicationEventManager().CastNotification(heHideStatusbarMarquee, -1);
  // The text comes from FActivePage, not from the request, so after a failed render the status bar
  // names the page that is still shown.
  ApplicationEventManager().CastNotification(heSetMIBStatusbarText, FActivePage.StatusString(PageNames()));
  // The start, statistics and genre overview pages are not offered as favourites.
  FActions.value(QStringLiteral("AddFavouriteAction"))
      ->setEnabled(FActivePageType != mptUndefined && FActivePageType != mptStart &&
                   FActivePageType != mptStatistics && FActivePageType != mptGenreOverview);
  // The counterpart of the cursor set in RenderPage: one restore, however many requests came
  // before this completion.
  if (FRendering)
    QApplication::restoreOverrideCursor();
  FRendering = false;
}

// Makes a page the active one: its kind and arguments are set first, since UpdateActions and
// SelectedAlbumID both read them. It renders nothing, which lets dvgResetMiB change the page while
// the view is hidden.
void TMIBBrowserFileList::SetActivePage(TMIBPageType AType, const QString &AValue, int AIntValue)
{
  FActivePage.SetMIBPageType(AType);
  FActivePage.SetArgument1(AValue);
  FActivePage.SetArgument2(AIntValue);
  UpdateActions();
  // The album of an album or track page goes to whoever shows albums (the summary), freed after the cast.
  std::unique_ptr<QObject> album;
  if (FAlbumItems && (AType == mptAlbum || AType == mptTrack)) {
    try {
      album = FAlbumItems(SelectedAlbumID());
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("Music information: the album's record: ") + QString::fromUtf8(e.what()), elInfo, true);
    }
  }
  // Cast for every kind of page. With no album to pass, because of the page's kind, a missing
  // source or a failed lookup, the object is null and receivers must expect that.
  BrowserEventManager().CastNotification(qeAlbumSelected, -1, album.get());
}

// An album page holds its id as text in Argument1: "42" gives 42, and text that is not a number
// gives -1. A track page holds the track's id in Argument2, from which the database finds the
// album. Other pages have no album and give -1.
int TMIBBrowserFileList::SelectedAlbumID() const
{
  if (FActivePage.MIBPageType() == mptAlbum) {
    bool ok = false;
    const int id = FActivePage.Argument1().toInt(&ok);
    return ok ? id : -1;
  }
  if (FActivePage.MIBPageType() == mptTrack)
    return TTavrinDataModule::GetAlbumIDForDetailItem(FActivePage.Argument2(), TDatabaseCommandHelper::MainConnection(),
                                                      true);
  return -1;
}

void TMIBBrowserFileList::FillFavouritesMenu()
{
  // Clearing deletes the favourite entries, which the menu owns. The Add and Manage actions belong
  // to the view, so they survive and can be added again.
  FFavouritesMenu->clear();
  FFavouritesMenu->addAction(FActions.value(QStringLiteral("AddFavouriteAction")));
  FFavouritesMenu->addAction(FActions.value(QStringLiteral("ManageFavouritesAction")));
  TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
  if (!con)
    return;
  const QList<TMIBFavourite> favourites = GetFavourites(*con);
  if (!favourites.isEmpty())
    FFavouritesMenu->addSeparator();
  for (const TMIBFavourite &f : favourites) {
    // Ampersands are doubled so that they show as text: "R&B" becomes "R&&B" and reads "R&B" in
    // the menu.
    QAction *action = FFavouritesMenu->addAction(QString(f.Description).replace(QLatin1Char('&'), QLatin1String("&&")));
    action->setObjectName(QStringLiteral("Favourite_%1").arg(f.Id));
    // Only the id is kept in the closure; the favourite is read from the database when chosen,
    // through a connection fetched at that moment.
    connect(action, &QAction::triggered, this, [this, id = f.Id] {
      if (TAdoConnection *c = TDatabaseCommandHelper::MainConnection()) {
        TMIBHistoryItem item;
        GetNavItemFromFavourite(*c, id, item);
        RequestItem(item);
      }
    });
  }
}

// Stores the page on screen, with a description built from its looked-up names. Before a first
// page there is nothing to store and the call returns.
void TMIBBrowserFileList::AddToFavourites()
{
  TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
  if (!con || FActivePage.MIBPageType() == mptUndefined)
    return;
  AddFavourite(*con, FActivePage, FActivePage.FavouritesString(PageNames()));
}

void TMIBBrowserFileList::ManageFavourites()
{
  if (TAdoConnection *con = TDatabaseCommandHelper::MainConnection()) {
    TManageFavouritesDialog dialog(*con, this);
    // The favourites menu needs no notice of the changes made here, as it is filled anew each time
    // it opens.
    dialog.exec();
  }
}

// Shows a page that is already known, for Back, Forward, a refresh or a return to the view. The
// kind is tested before the flag is set: RequestItem would drop an unusable kind without a render,
// and the flag would then stay on for the next page.
void TMIBBrowserFileList::ShowHistoryItem(const TMIBHistoryItem &AItem)
{
  const TMIBPageType type = AItem.MIBPageType();
  if (type == mptUndefined || type == mptBrowseSearch)
    return;
  FHistory->SetNavigatingWithBackOrNext(true);
  RequestItem(AItem);
}

// Translates an item back into the arguments its kind is rendered from. An artist item passes its
// text and -1; a track item with 517 as its second argument passes an empty text and 517; a search
// passes both; the remaining kinds need neither.
void TMIBBrowserFileList::RequestItem(const TMIBHistoryItem &AItem)
{
  const TMIBPageType type = AItem.MIBPageType();
  if (type == mptUndefined || type == mptBrowseSearch)
    return;
  // The range relies on the enum keeping the kinds from artist to country together, all with a
  // text argument. The two genre kinds lie outside it and are named one by one.
  if ((type >= mptArtist && type <= mptCountry) || type == mptGenreStyle || type == mptGenreCategory)
    RenderPage(type, AItem.Argument1(), -1);
  else if (type == mptSearch)
    RenderPage(type, AItem.Argument1(), AItem.Argument2());
  else if (type == mptTrack || IsChartPage(type) || type == mptPlayedTracksForPeriod)
    RenderPage(type, QString(), AItem.Argument2());
  else
    RenderPage(type, QString(), -1);
}

// Enables the page commands that fit the active page and disables the rest. On an artist page the
// "Artist" actions are on and the "Genre", "Album", "Year" and "Publisher" ones off. Actions
// without a category match no name and keep their state.
void TMIBBrowserFileList::UpdateActions()
{
  static const std::pair<const char *, TMIBPageType> kCategories[] = {
      {"Artist", mptArtist}, {"Genre", mptGenre}, {"Album", mptAlbum}, {"Year", mptYear}, {"Publisher", mptPublisher}};
  const TMIBPageType active = FActivePage.MIBPageType();
  for (QAction *action : std::as_const(FActions)) {
    const QString category = action->property("Category").toString();
    for (const auto &[name, type] : kCategories)
      if (category == QLatin1String(name))
        action->setEnabled(active == type);
  }
  FActions.value(QStringLiteral("BackAction"))->setEnabled(FHistory->CanGoBack());
  FActions.value(QStringLiteral("NextAction"))->setEnabled(FHistory->CanGoNext());
  // Tells other holders of these actions to update. OnTavrinEvent does nothing with this event, so
  // the cast does not lead back here.
  BrowserEventManager().CastNotification(mibUpdateActions, -1);
}

// Brings the view up with its last page rendered again, or with the start page if it has had none.
// The web view is made in either case, even when no page is loaded.
void TMIBBrowserFileList::ShowView()
{
  TTavrinAbstractBrowserSubViewFrame::ShowView();
  Wb();
  // Leaves before FInitiated is set, so a view shown only this way does not yet refresh when a
  // file is saved.
  if (FNoRefreshOnShow)
    return;
  if (!Glo()->Session()->MIBDontLoadStartPage()) {
    if (FActivePage.MIBPageType() != mptUndefined)
      ShowHistoryItem(FActivePage);
    else
      RenderPage(mptStart, QString(), -1);
  }
  FocusDocument();
  // From here on a saved file (qeFileSavedDBE) refreshes the view; before the first full showing
  // it would render a page nobody has opened.
  FInitiated = true;
  Glo()->UpdateGeneralStatusbar();
  Glo()->UpdateStatusBar(QString(), 5, -1);
}

// Renders the active page again, or loads the user's own address if one is set. It does nothing
// beyond the base class's part while another view is active.
void TMIBBrowserFileList::RefreshView()
{
  TTavrinAbstractBrowserSubViewFrame::RefreshView();
  if (!ActiveViewQueries().IsInMIB())
    return;
  const QString custom = Glo()->Reg()->CustomMIBURL().trimmed();
  if (!custom.isEmpty()) {
    FIsSpecURL = true;
    // fromUserInput also accepts an address typed without its scheme. FActivePage is left as it
    // was, so clearing the setting brings that page back at the next refresh.
    Wb()->ShowOutside(QUrl::fromUserInput(custom));
  } else {
    FIsSpecURL = false;
    // Goes the way of the history, so the page is marked as one shown before. An undefined active
    // page is ignored there.
    ShowHistoryItem(FActivePage);
  }
  FocusDocument();
}

void TMIBBrowserFileList::ExecuteRefreshAction()
{
  FActions.value(QStringLiteral("RefreshAction"))->trigger();
}

// A new render is enough to apply changed settings, because RenderPage reads them each time.
void TMIBBrowserFileList::UpdateSettings()
{
  ExecuteRefreshAction();
}

// Picks a random artist or album and shows its page. A negative id means that none was found, and
// the page on screen stays.
void TMIBBrowserFileList::Suggest(bool AArtist)
{
  // Ignored while a page is being made; otherwise a held-down key would abandon one render after
  // another and show nothing.
  if (FRendering)
    return;
  TPLSDataModule pls(nullptr, nullptr, false);
  if (AArtist) {
    const int id = pls.GetRandomArtistID();
    TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
    if (id >= 0 && con)
      RenderPage(mptArtist, GetArtistByID(*con, id), -1);
  } else {
    const int id = pls.GetRandomAlbumID(-1);
    // The album id travels as text, the form in which SelectedAlbumID reads it back from the
    // active page.
    if (id >= 0)
      RenderPage(mptAlbum, QString::number(id), -1);
  }
}

void TMIBBrowserFileList::Print()
{
  if (!FWb)
    return;
  // The outcome is reported through the callback, and only a failure is logged.
  FWb->Print([](bool AOk) {
    if (!AOk)
      AddToLog(QStringLiteral("Music information: the page was not printed"), elWarning, true);
  });
}

void TMIBBrowserFileList::PageSetup()
{
  if (FWb)
    FWb->PageSetup();
}

// Tries the two tables first, for events that map straight to a page kind, with or without the
// event's value as its text. The switch handles those that need a check, a request object or an
// action.
void TMIBBrowserFileList::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject)
{
  if (const TMIBPageType text = TextPageOf(AEventType); text != mptUndefined) {
    RenderPage(text, AValue.toString(), -1);
    return;
  }
  if (const TMIBPageType named = NamedPageOf(AEventType); named != mptUndefined) {
    RenderPage(named, QString(), -1);
    return;
  }
  switch (AEventType) {
  case qeFileSavedDBE:
    if (FInitiated)
      RefreshView();
    break;
  case dvgResetMiB:
    // The active page is reset even when nothing is rendered now, so that the next ShowView opens
    // the start page and not the one from before the reset.
    SetActivePage(mptStart, QString(), -1);
    if (ActiveViewQueries().IsInMIB() && !Glo()->Session()->MiniMode())
      RenderPage(mptStart, QString(), -1);
    break;
  case mibRefresh:
    RefreshView();
    break;
  case mibShowAlbum:
    // An album can be asked for from another view; the browser is then changed to this one before
    // the render is started.
    if (!ActiveViewQueries().IsInMIB())
      BrowserEventManager().CastNotification(dvgChangeToMIB, -1);
    RenderPage(mptAlbum, AValue.toString(), -1);
    break;
  case mibShowTrack: {
    bool ok = false;
    // The value must be a whole number, the track's id; anything else is ignored. The id goes in
    // as the integer argument, where SelectedAlbumID and RequestItem look for it.
    const int id = AValue.toString().toInt(&ok);
    if (ok)
      RenderPage(mptTrack, QString(), id);
    break;
  }
  case mibBrowseSearch:
    // The cast gives null for a missing object or one of another type, and the event is then
    // ignored. The arguments are copied by the render request, so the object need not outlive the
    // event.
    if (auto *request = dynamic_cast<TBrowseMIBRequest *>(AObject))
      RenderPage(mptSearch, request->Arg1.toString(), request->Arg2.toInt());
    break;
  case mibSearch:
    if (auto *request = dynamic_cast<TMIBSearchRequest *>(AObject))
      RenderPage(mptSearch, request->Expression, request->SearchType);
    break;
  case mibRenderChart:
    // The date is passed as the integer argument, which is also what RequestItem passes on when
    // the chart is reached again through the history.
    if (auto *request = dynamic_cast<TMIBRenderChartRequest *>(AObject))
      RenderPage(request->PageType, QString(), request->Date);
    break;
  // Shown as a search, not as a page kind of its own, so RenderDone's search branch handles it and
  // the history holds it as a search.
  case mibShowAllCountries:
    RenderPage(mptSearch, QStringLiteral("%%"), 32);
    break;
  case mibShowAllPublishers:
    RenderPage(mptSearch, QStringLiteral("%%"), 8);
    break;
  case mibGoHome:
    RenderPage(mptStart, QString(), -1);
    break;
  case mibDownloadArtistInfo:
    // Triggering the action keeps its enabled state in force: unless an artist page is active the
    // event has no effect. The album download below follows the same rule with album pages.
    FActions.value(QStringLiteral("DownloadArtistAction"))->trigger();
    break;
  case mibSuggestArtist:
    FActions.value(QStringLiteral("SuggestArtistAction"))->trigger();
    break;
  case mibSuggestAlbum:
    FActions.value(QStringLiteral("SuggestAlbumAction"))->trigger();
    break;
  case mibDownloadAlbumInfo:
    FActions.value(QStringLiteral("DownloadAlbumInfoAction"))->trigger();
    break;
  case mibShowPlayedTracksForPeriod:
    // A value that is not a number becomes 0 here; unlike mibShowTrack, this event is not
    // filtered.
    RenderPage(mptPlayedTracksForPeriod, QString(), AValue.toInt());
    break;
  default:
    break;
  }
}

// Files a factory under the view's name, so the browser can make the view when it is first needed.
// The factory keeps the history, the controller and the album source for as long as it is
// registered.
void RegisterMIBBrowserView(std::shared_ptr<TMIBHistory> AHistory, std::shared_ptr<IPageController> AController,
                            TMIBAlbumItemSource AAlbumItems)
{
  class TFactory : public TBrowserSubViewFactory
  {
  public:
    TFactory(std::shared_ptr<TMIBHistory> AHistory, std::shared_ptr<IPageController> AController,
             TMIBAlbumItemSource AAlbumItems)
        : FHistory(std::move(AHistory)), FController(std::move(AController)), FAlbumItems(std::move(AAlbumItems))
    {
    }
    std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> Create(bool ARegister) override
    {
      // The members are copied into the view, not moved, so the factory can make another one
      // later. Views made in turn share one history, and Back still works after a view has been
      // made again.
      return TTavrinAbstractBrowserSubViewFrame::CreateView<TMIBBrowserFileList>(ARegister, FHistory, FController,
                                                                                 FAlbumItems);
    }

  private:
    std::shared_ptr<TMIBHistory> FHistory;
    std::shared_ptr<IPageController> FController;
    TMIBAlbumItemSource FAlbumItems;
  };
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::MIBBrowserFileList),
                           std::make_unique<TFactory>(std::move(AHistory), std::move(AController), std::move(AAlbumItems)));
}

} // namespace tavrin
