/*
 * Builds the frame's commands and the main menu from static tables and connects them to their
 * handlers. BuildActions creates the frame's actions and registers them by name in FFrameActions;
 * BuildMenu then walks the menu table, takes each command from there or from the command module,
 * and registers the submenus in FSubMenus. BuildActions therefore has to run first. Menus whose
 * contents vary, such as Import and the external applications, stay empty at first and are filled
 * each time they are about to show.
 */
#include "browser/frame/TavrinBrowserViewFrame.h"
#include "viewkit/menus/MenuItems.h"
#include "shell/commands/CrossNavigationMenus.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9Global.h"
#include "foundation/Journal.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/commands/ExternalApplicationCommands.h"
#include "shell/library/ImportManager.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace tavrin {

namespace {

// The main menu, one row per item in order. Level 0 rows are the menus of the bar; "-" is a separator. The
// command is an action of the command module, or of the frame when the row says Frame. A caption of its own
// on a bound item (Caption not empty) shows instead of the command's; MiscCaption names the translated string
// that replaces it.
enum TMenuFlags { mfNone = 0, mfFrame = 1, mfHidden = 2, mfSubmenu = 4, mfSeparator = 8 };

// A row belongs to the nearest submenu row above it that is one level lower, so moving a row can
// change its parent.
struct TMenuRow
{
  // Ranges from 0 to 3, the size of the stack in BuildMenu. Level 0 is only for submenu rows,
  // since any other row looks for its parent at Level - 1.
  int Level;
  const char *Caption;
  // Has to match an action's name exactly. Submenus and separators leave it empty.
  const char *Command;
  // For submenus this is the key in FSubMenus and must be unique, because a second insert under
  // the same name replaces the first. For command rows it is used only when the row has a caption
  // of its own.
  const char *Name;
  int Flags;
  // Zero means no translated string. Otherwise Caption remains as the fallback for an empty
  // translation.
  int MiscCaption = 0;
};

// The same command may appear more than once: actCDBWizard stands under Send To with a caption of
// its own, and so through a proxy, and under Tools as the plain command. In captions a single &
// marks the access key and && shows one ampersand. Submenu rows with nothing below them, such as
// Import or Device, get no items from this table.
const TMenuRow kMenu[] = {
    {0, "&File", "", "FileTBXSubmenuItem", mfSubmenu},
    {1, "Add Music", "", "AddMusicSpTBXSubmenuItem", mfSubmenu},
    {2, "", "AddFilesWizardAction", "", 0},
    {2, "", "CDRipAction", "", 0},
    {2, "", "actAddAudioCD", "", 0},
    {2, "", "AddCustomItemsAction", "", 0},
    {1, "Import", "", "ImportMMSpTBXSubmenuItem", mfSubmenu},
    {1, "-", "", "", mfSeparator},
    {1, "", "SynchronizeWizardAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "ReportsAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "Send To", "", "SendToMMTBXSubmenuItem", mfSubmenu},
    {2, "", "actCopyFiles", "", 0},
    {2, "", "actMoveFiles", "", 0},
    {2, "", "SendToRecycleBinAction", "", 0},
    {2, "", "CopyToUserFolderAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "MoveToAlbumAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "AddToCategoryAction", "", 0},
    {2, "", "RemoveFromCategoryAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "Audio CD Burner...", "actCDBWizard", "SendToAudioCDBurnerTBXItem", 0, 568},
    {2, "Device", "", "MMSendToMTPDeviceTBXSubmenuItem", mfSubmenu},
    {1, "-", "", "", mfSeparator},
    {1, "", "RemoveDelegateAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "actBackup", "", 0},
    {1, "", "actRestore", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "actProperties", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "ExitAction", "", 0},
    {0, "&Edit", "", "EdiTSpTBXSubmenuItem", mfSubmenu},
    {1, "Tags...", "FileListTaggerAction", "EditTagsTBXItem", 0, 511},
    {1, "Tags (Advanced)...", "TagEditorAction", "EditTagsAdvTBXItem", 0, 512},
    {1, "", "FN2TAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "Rating", "", "MMSetRatingTBXSubmenuItem", mfSubmenu},
    {1, "Release Type", "", "MMSetRelTypeTBXSubmenuItem", mfSubmenu},
    {1, "Quality", "", "MMSetQualityTBXSubmenuItem", mfSubmenu},
    {1, "Popularity", "", "MMSetPopularityTBXSubmenuItem", mfSubmenu},
    {1, "Favourites", "", "FavouritesSubmenuItem", mfSubmenu},
    {2, "", "AddToFavoutiresAction", "", 0},
    {2, "", "RemoveTrackFromFavAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "AddAlbumToFavAction", "", 0},
    {2, "", "RemoveAlbumFromFavAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "AddArtistToFavAction", "", 0},
    {2, "", "RemoveArtistFromFavAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "Advanced", "", "TagsAdvancedSpTBXSubmenuItem", mfSubmenu},
    {2, "", "actNewSTE", "", 0},
    {2, "", "actLyrics3TagEditor", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "TagExporterAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "Remove Fields", "", "MMRemoveFieldsTBXSubmenuItem", mfSubmenu},
    {3, "", "actDeleteArtist", "", 0},
    {3, "", "actDeleteTitle", "", 0},
    {3, "", "actDeleteAlbum", "", 0},
    {3, "", "actDeleteComment", "", 0},
    {3, "", "actDeleteGenre", "", 0},
    {3, "", "actDeleteRecYear", "", 0},
    {3, "", "actDeleteRelYear", "", 0},
    {3, "", "actDeleteCD", "", 0},
    {3, "", "actDeleteTrack", "", 0},
    {2, "Remove Tags", "", "MMRemoveTagsTBXSubmenuItem", mfSubmenu},
    {3, "", "actDeleteAllTags", "", 0},
    {3, "-", "", "", mfSeparator},
    {3, "", "actDeleteID31", "", 0},
    {3, "", "actDeleteID32", "", 0},
    {3, "", "actDeleteL3", "", 0},
    {3, "", "actDeleteOgg", "", 0},
    {3, "", "actDeleteWMA", "", 0},
    {3, "", "actDeleteAPE2", "", 0},
    {3, "", "actDeleteWAVETags", "", 0},
    {2, "Switch Fields", "", "MMSwitchFieldsTBXSubmenuItem", mfSubmenu},
    {3, "", "SwitchAlbumAlbumsubtitleAction", "", 0},
    {3, "", "SwitchArtistAlbumAction", "", 0},
    {3, "", "SwitchArtistTitleAction", "", 0},
    {3, "", "SwitchCommentRemixAction", "", 0},
    {3, "", "SwitchCommentTitleAction", "", 0},
    {3, "", "SwitchRecYearRelYearAction", "", 0},
    {3, "", "SwitchTitleAlbumAction", "", 0},
    {3, "", "SwitchTitleRemixAction", "", 0},
    {3, "", "SwitchTitleSubtitleAction", "", 0},
    {2, "Copy Tags", "", "MMCopyTagsTBXSubmenuItem", mfSubmenu},
    {3, "", "CopyID3v1ToID3v2Action", "", 0},
    {3, "", "CopyID3v2ToID3v1Action", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "actExtractAttachedPictures", "", 0},
    {2, "", "AutoTrackAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "SelectAllAction", "", 0},
    {1, "", "SelectNoneAction", "", 0},
    {1, "", "SelectInvertedAction", "", 0},
    {0, "&View", "", "ViewSubmenuItem", mfSubmenu},
    {1, "Views", "", "ViewsSubmenuItem", mfSubmenu},
    {2, "", "CustomBrowserViewAction", "", mfFrame},
    {2, "", "ArtistBrowserAction", "", mfFrame},
    {2, "", "AlbumBrowserAction", "", mfFrame},
    {2, "", "MIBViewAction", "", mfFrame},
    {2, "", "PlaylistViewAction", "", mfFrame},
    {2, "", "SimpleSearchAction", "", mfFrame},
    {1, "Toolbars", "", "ToolbarsSubmenuItem", mfSubmenu},
    {2, "", "EditToolbarAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "ShowToolbarsAction", "", mfFrame},
    {1, "Columns", "", "ColumnsTBXSubmenuItem", mfSubmenu},
    {2, "", "actConfigureColumns", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "actAutoFitColumns", "", 0},
    {2, "", "SortingAction", "", 0},
    {1, "Panes", "", "PanesSubmenuItem", mfSubmenu},
    {2, "", "ViewMainMenuBarAction", "", 0},
    {2, "", "LeftSidebarAction", "", mfFrame},
    {2, "", "RightSidebarAction", "", mfFrame},
    {2, "Content Pane", "", "ContentViewTBXSubmenuItem", mfSubmenu},
    {3, "", "ViewDetailsAction", "", 0},
    {3, "", "ViewAlbumDetailsAction", "", 0},
    {3, "", "ViewThumbnailsAction", "", 0},
    {3, "", "ViewCoverflowAction", "", 0},
    {2, "Play Queue", "", "PlayQueueSubmenuItem", mfSubmenu},
    {3, "", "BottomBarAction", "", mfFrame},
    {3, "-", "", "", mfSeparator | mfHidden},
    {3, "", "DockAPInRSBAction", "", mfFrame | mfHidden},
    {3, "", "DockAPInMainViewAction", "", mfFrame | mfHidden},
    {2, "", "ToggleAPICAction", "", mfFrame},
    {2, "", "InternalPlayerAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "AlbumViewFilterAction", "", mfFrame},
    {1, "", "CustomViewFilterAction", "", mfFrame},
    {1, "", "ArtistBrowserFilterAction", "", mfFrame},
    {1, "", "ToggleTrackFilterAction", "", mfFrame},
    {1, "-", "", "", mfSeparator},
    {1, "Visualisations", "", "VisPluginsTBXSubmenuItem", mfSubmenu},
    {1, "-", "", "", mfSeparator},
    {1, "", "ToggleFullscreenAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "RefreshAction", "", mfFrame},
    {0, "&Playlists", "", "MainMenuPlaylistsTBXSubmenuItem", mfSubmenu},
    {1, "Play Queue", "", "ActivePlaylistSpTBXSubmenuItem", mfSubmenu},
    {2, "", "EnqueueAndPlayAction", "", 0},
    {2, "", "PlayNextAction", "", 0},
    {2, "", "EnqueueAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "EnqueueRandomAction", "", 0},
    {2, "", "EnqueueSimiliarAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "Add To Playlist", "", "AddToPlaylisTSpTBXSubmenuItem", mfSubmenu},
    {1, "Play Playlist", "", "PlayPlaylistsTBXSubmenuItem", mfSubmenu},
    {1, "Play Smart Playlist", "", "PlaySmartPlaylisTSpTBXSubmenuItem", mfSubmenu},
    {1, "-", "", "", mfSeparator},
    {1, "", "actExportPlaylist", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "ImportPlaylistsAction", "", 0},
    {1, "", "ExportPlaylistsAction", "", 0},
    {1, "", "ExportSMPsAction", "", 0},
    {0, "&Browse && Search", "", "BSTBXSubmenuItem", mfSubmenu},
    {0, "&Tools", "", "ToolsTBXSubmenuItem", mfSubmenu},
    {1, "Rename Files...", "actFRWizard", "FRWSpTBXSubmenuItem", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "DataCDAction", "", 0},
    {1, "", "actCDBWizard", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "Convert to", "", "ConvertToSubmenuItem", mfSubmenu},
    {2, "", "TranscodeMP3Action", "", 0},
    {2, "", "TranscodeFLACAction", "", 0},
    {2, "", "TranscodeOggAction", "", 0},
    {2, "", "TranscodeWAVAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "actMLWizard", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "actMPEGAnalyzer", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "TagExaminerAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "DeviceSyncAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "AddAlbumPicturesWizardAction", "", 0},
    {1, "", "ArtistPictureManagerAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "actSettings", "", 0},
    {0, "Advanced", "", "AdvancedSpTBXSubmenuItem", mfSubmenu},
    {1, "&Library", "", "LibraryTBXSubmenuItem", mfSubmenu},
    {2, "", "DatabaseManagementAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "MIBManageArtistsAction", "", 0},
    {2, "", "MIBManageCountriesAction", "", 0},
    {2, "", "MIBManagePublishersAction", "", 0},
    {2, "", "MIBManageGenresAction", "", 0},
    {2, "", "ManageCategoriesAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "WriteTagsFromDatabaseAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "ExportImportPlayerDataAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "RemapPathAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "SubtrackSplitterAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "Actions", "", "ActionManagerSpTBXSubmenuItem", mfSubmenu},
    {1, "-", "", "", mfSeparator},
    {1, "", "ResetPlayCounterAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "External Applications", "", "MMExternalApplicationTBXSubmenuItem", mfSubmenu},
    {0, "&Help", "", "HelpSubmenuItem", mfSubmenu},
    {1, "", "HelpTOCAction", "", 0},
    {1, "", "HelpOnlineAction", "", mfHidden},
    {1, "-", "", "", mfSeparator},
    {1, "", "ShowNewsAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "TellAFriendAction", "", 0},
    {1, "Tavrin On The Web", "", "WebSubmenuItem", mfSubmenu},
    {2, "", "OfficialWebSiteAction", "", 0},
    {2, "", "TutorialsAction", "", mfHidden},
    {2, "", "ForumsAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "SupportAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "ReportABugAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "actAbout", "", 0},
};

// The frame's own commands: name, caption, key, whether it carries a check mark, and its category.
struct TFrameActionRow
{
  // Key of the action in FFrameActions. Menu rows marked mfFrame and the lookups in the event
  // handlers use the same text, so a rename has to be made in all of them.
  const char *Name;
  const char *Caption;
  QKeyCombination Key;
  // A checkable QAction flips its state before it sends triggered, so a handler that takes a bool
  // receives the new state.
  bool Checkable;
  const char *Category;
};

// Rows may be listed in any order, as they are found by name. A row alone gives an action that
// does nothing when triggered; its handler is connected in BuildActions.
const TFrameActionRow kFrameActions[] = {
    {"CustomBrowserViewAction", "Music Explorer", QKeyCombination(Qt::Key_F8), true, "Browse Views"},
    {"ArtistBrowserAction", "Artists", QKeyCombination(Qt::Key_F9), true, "Browse Views"},
    {"AlbumBrowserAction", "Albums", QKeyCombination(Qt::Key_F10), true, "Browse Views"},
    {"MIBViewAction", "Virer Aruviri", QKeyCombination(Qt::Key_F11), true, "Browse Views"},
    {"PlaylistViewAction", "Playlists", QKeyCombination(Qt::Key_F12), true, "Browse Views"},
    {"SimpleSearchAction", "Search", QKeyCombination(Qt::Key_F3), true, "Browse Views"},
    {"ShowToolbarsAction", "Show Sidebar Toolbars", QKeyCombination(), true, "Views"},
    {"LeftSidebarAction", "Left Sidebar", QKeyCombination(Qt::CTRL | Qt::Key_F11), true, "Views"},
    {"RightSidebarAction", "Right Sidebar", QKeyCombination(Qt::CTRL | Qt::Key_F12), true, "Views"},
    {"BottomBarAction", "Play Queue", QKeyCombination(), true, "Views"},
    {"DockAPInRSBAction", "Dock Play Queue in Right Sidebar", QKeyCombination(), false, ""},
    {"DockAPInMainViewAction", "Dock Play Queue in the main window", QKeyCombination(), false, ""},
    {"ToggleAPICAction", "Pictures", QKeyCombination(), true, "APIC"},
    {"AlbumViewFilterAction", "Album Filter", QKeyCombination(), true, "Filters"},
    {"CustomViewFilterAction", "Music Explorer Filter", QKeyCombination(), true, "Filters"},
    {"ArtistBrowserFilterAction", "Artist Filter", QKeyCombination(), true, "Filters"},
    {"ToggleTrackFilterAction", "Content Filter", QKeyCombination(), true, "Views"},
    {"RefreshAction", "Refresh", QKeyCombination(Qt::Key_F5), false, ""},
    {"AddToDBAction", "Add To Library", QKeyCombination(), false, "Views"},
    {"LocalBrowseAlbumInMIBAction", "Browse Album in Virer Aruviri", QKeyCombination(), false, "Local"},
    {"LocalBrowseArtistInMIBAction", "Browse Artist in Virer Aruviri", QKeyCombination(), false, "Local"},
    {"MIBBackAction", "Back", QKeyCombination(), false, "Views"},
    {"MIBNextAction", "Next", QKeyCombination(), false, "Views"},
    {"MIBHomeAction", "Home", QKeyCombination(), false, "Views"},
    {"MIBStatisticsAction", "Statistics", QKeyCombination(), false, "Views"},
    {"GenresOverviewAction", "Genres Overview", QKeyCombination(), false, "Views"},
    {"CountriesOverviewAction", "Countries Overview", QKeyCombination(), false, "Views"},
    {"PublishersOverviewAction", "Publishers Overview", QKeyCombination(), false, "Views"},
    {"ExplorerFolderAction", "ExplorerFolderAction", QKeyCombination(), false, ""},
    {"DebugJobsAction", "Debug", QKeyCombination(), false, ""},
};

// The release types of "&Edit" in the main menu's order and words.
const TValueItem kMainMenuReleaseTypeItems[] = {
    {"Album", 2},   {"Anthology", 3},         {"Audio Book", 9},     {"Bootleg", 4},  {"Compilation", 8},
    {"Digital", 13}, {"DVD", 12},             {"EP", 14},            {"Live Performance", 7},
    {"Sampler", 5}, {"Sound Effects", 10},    {"Single/EP", 1},      {"Soundtrack", 6},
    {"Video", 11},  {"No Release Type", 0}};
} // namespace

// Has to run before BuildMenu, which looks up these actions by name, and before any event that
// triggers or checks one of them.
void TTavrinBrowserViewFrame::BuildActions()
{
  for (const TFrameActionRow &row : kFrameActions) {
    // The frame is the parent and deletes the actions with itself, so the pointers kept in
    // FFrameActions are valid for as long as the frame lives.
    auto *a = new QAction(QString::fromUtf8(row.Caption), this);
    a->setObjectName(QString::fromLatin1(row.Name));
    a->setShortcut(QKeySequence(row.Key));
    a->setCheckable(row.Checkable);
    a->setProperty("Category", QString::fromUtf8(row.Category));
    // Adding the action to the frame makes its shortcut work in the window even when the action is
    // in no menu or toolbar.
    addAction(a);
    FFrameActions.insert(a->objectName(), a);
  }
  // F5 with Ctrl held empties the caches first.
  FFrameActions.value(QStringLiteral("RefreshAction"))
      ->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_F5)});
  // Ties each view command to the sub view it opens. The table is local, so the lambdas below copy
  // the view value and keep no reference to it.
  const std::pair<const char *, TBrowserSubViews> views[] = {
      {"CustomBrowserViewAction", bsvCustomBrowser}, {"ArtistBrowserAction", bsvArtistBrowser},
      {"AlbumBrowserAction", bsvAlbumBrowser},       {"MIBViewAction", bsvMusicInformationBrowser},
      {"PlaylistViewAction", bsvPlaylistBrowser},    {"SimpleSearchAction", bsvSimpleSearch},
  };
  for (const auto &[name, view] : views)
    QObject::connect(FFrameActions.value(QString::fromLatin1(name)), &QAction::triggered, this,
                     [this, v = view] { ViewActionExecute(v); });
  // Short form for connecting a frame action by name. The frame is the context object, so the
  // connections end with it. Qt lets a handler take the checked state or leave it out, which is
  // why lambdas with and without a bool both fit.
  auto on = [this](const char *AName, auto AHandler) {
    QObject::connect(FFrameActions.value(QString::fromLatin1(AName)), &QAction::triggered, this, AHandler);
  };
  on("LeftSidebarAction", [this] { LeftSidebarToggle(); });
  on("RightSidebarAction", [this] { RightSidebarToggle(); });
  on("BottomBarAction", [this] { BottomBarToggle(); });
  on("DockAPInRSBAction", [this] { DockAPInRSB(); });
  on("DockAPInMainViewAction", [this] { DockAPInMainView(); });
  on("ToggleTrackFilterAction", [this] { ToggleTrackFilter(); });
  on("ToggleAPICAction", [this] { ToggleAPIC(); });
  // The bool is the state after the click, so true means that the filter is to be shown. The three
  // filter commands share one method and differ only in the view passed.
  on("AlbumViewFilterAction", [this](bool c) { BrowserFilterToggle(bsvAlbumBrowser, c); });
  on("CustomViewFilterAction", [this](bool c) { BrowserFilterToggle(bsvCustomBrowser, c); });
  on("ArtistBrowserFilterAction", [this](bool c) { BrowserFilterToggle(bsvArtistBrowser, c); });
  on("ShowToolbarsAction", [this](bool c) { ShowToolbarsToggle(c); });
  // The Ctrl key is read at the moment of the trigger, since both shortcuts lead to the same
  // action. F5 alone passes false and Ctrl+F5 true; holding Ctrl while clicking the menu item also
  // gives true.
  on("RefreshAction", [this] { RefreshViews(QApplication::keyboardModifiers() & Qt::ControlModifier); });
  // In the file browser the request goes out as an event, so that view adds its own selection.
  // Elsewhere the command module's wizard is started.
  on("AddToDBAction", [this] {
    if (FrameSessionIsFileBrowser())
      BrowserEventManager().CastNotification(cbfInvokeFBAdd, -1);
    else
      FActions.AddFilesWizardAction->trigger();
  });
  on("GenresOverviewAction", [] { BrowserEventManager().CastNotification(mibShowGenreOverview, -1); });
  on("CountriesOverviewAction", [] { BrowserEventManager().CastNotification(mibShowAllCountries, -1); });
  on("PublishersOverviewAction", [] { BrowserEventManager().CastNotification(mibShowAllPublishers, -1); });
  // An empty folder means there is nothing to show, and the command then ends without opening
  // anything.
  on("ExplorerFolderAction", [this] {
    const QString folder = ExplorerFolder();
    if (!folder.isEmpty())
      ExploreFolderOf(folder);
  });
  on("DebugJobsAction", [this] { WriteJobLog(); });
  on("LocalBrowseAlbumInMIBAction", [this] { BrowseAlbumInMIB(LocalBrowseAlbumID()); });
  on("LocalBrowseArtistInMIBAction", [this] { BrowseArtistInMIB(LocalBrowseArtist()); });
  // The music browser's buttons run the view's own commands.
  for (const auto &[frame, view] : {std::pair{"MIBBackAction", "BackAction"}, std::pair{"MIBNextAction", "NextAction"},
                                    std::pair{"MIBHomeAction", "HomeAction"}})
    on(frame, [this, name = QString::fromLatin1(view)] { TriggerMIBViewAction(name); });
  InstallTrackListCommands();
}

// Needs the submenus in FSubMenus, so BuildMenu calls it after its loop over the table. The items
// are fixed and are created once, not on each opening.
void TTavrinBrowserViewFrame::BuildValueMenus()
{
  // Each item ends, for the selection of the active list, in the command named last.
  const std::tuple<const char *, const TValueItem *, size_t, TValueMenu, const char *> menus[] = {
      {"MMSetRatingTBXSubmenuItem", kRatingItems, std::size(kRatingItems), vmRating, "SetRatingAction"},
      {"MMSetRelTypeTBXSubmenuItem", kMainMenuReleaseTypeItems, std::size(kMainMenuReleaseTypeItems), vmReleaseType,
       "SetReleaseTypeAction"},
      {"MMSetQualityTBXSubmenuItem", kQualityItems, std::size(kQualityItems), vmQuality, "actSetQuality"},
      {"MMSetPopularityTBXSubmenuItem", kPopularityItems, std::size(kPopularityItems), vmPopularity,
       "SetObscureAction"},
  };
  for (const auto &[name, items, count, kind, command] : menus) {
    QMenu *menu = FSubMenus.value(QString::fromLatin1(name));
    for (size_t i = 0; i < count; ++i) {
      QAction *a = menu->addAction(QString::fromUtf8(items[i].Caption));
      // The name joins menu and tag, so every item can be found by it: Live Performance with tag 7
      // becomes MMSetRelTypeTBXSubmenuItem_7. This needs tags that are unique within one menu.
      a->setObjectName(QString::fromLatin1(name) + QStringLiteral("_%1").arg(items[i].Tag));
      a->setData(items[i].Tag);
      // Only records the name of the command. The click itself goes to SetValueFromMenu below,
      // with the kind of value and the tag copied into the lambda.
      a->setProperty("BoundCommand", QString::fromLatin1(command));
      QObject::connect(a, &QAction::triggered, this, [this, k = kind, tag = items[i].Tag] { SetValueFromMenu(k, tag); });
    }
  }
}

// Gives null until BuildMenu has created the submenu.
QMenu *TTavrinBrowserViewFrame::ImportMenu() const { return FSubMenus.value(QStringLiteral("ImportMMSpTBXSubmenuItem")); }

// Made for a single call per frame: a second one would append all menus to the bar again and
// connect new handlers.
void TTavrinBrowserViewFrame::BuildMenu(TActionDataModule &AActions)
{
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  // Holds the submenu last opened at each level. File goes to slot 0 and Add Music to slot 1, so
  // the level 2 row AddFilesWizardAction lands in Add Music. Import then replaces slot 1, and the
  // level 1 separator after it goes back to slot 0, that is to File.
  QMenu *stack[4] = {nullptr, nullptr, nullptr, nullptr};
  for (const TMenuRow &row : kMenu) {
    const QString caption = QString::fromUtf8(row.Caption);
    if (row.Flags & mfSubmenu) {
      QMenu *menu = row.Level == 0 ? FMainMenu->addMenu(caption) : stack[row.Level - 1]->addMenu(caption);
      menu->setObjectName(QString::fromLatin1(row.Name));
      // The menu and the action that stands for it in its parent are two objects. Both get the
      // name, so a search for either kind finds it.
      menu->menuAction()->setObjectName(QString::fromLatin1(row.Name));
      FSubMenus.insert(menu->objectName(), menu);
      stack[row.Level] = menu;
      continue;
    }
    QMenu *parent = stack[row.Level - 1];
    if (row.Flags & mfSeparator) {
      QAction *sep = parent->addSeparator();
      // A separator can be hidden together with the items it sets apart, as with the two docking
      // commands under Play Queue.
      sep->setVisible(!(row.Flags & mfHidden));
      continue;
    }
    const QString command = QString::fromLatin1(row.Command);
    // The flag decides where the name is looked up, so a frame command without mfFrame is searched
    // for in the wrong place. The assertion stops a debug build on a name that is not found;
    // release builds usually compile it out, so try new rows in a debug build.
    QAction *target = (row.Flags & mfFrame) ? FFrameActions.value(command) : AActions.FindAction(command);
    Q_ASSERT(target);
    QAction *item = target;
    // Without a caption the menu shows the command itself, with its text, state and shortcut. With
    // one, a proxy carries the other text, because changing the text of the command would change
    // it everywhere. Tags... for FileListTaggerAction is such a row; it asks for string 511 and
    // keeps "Tags..." if that comes back empty.
    if (!caption.isEmpty()) {
      const QString translated = row.MiscCaption ? tm.MiscString(row.MiscCaption) : QString();
      item = MenuCommandProxy(this, target, translated.isEmpty() ? caption : translated);
      item->setObjectName(QString::fromLatin1(row.Name));
    }
    if (row.Flags & mfHidden) {
      // Never shown in the menu: a proxy keeps the command itself visible elsewhere.
      if (item == target)
        item = MenuCommandProxy(this, target, target->text());
      // Cuts the way by which changes of the command reach the proxy, so that a later change
      // cannot make it visible again. It has to come before the hiding, and from here on the proxy
      // follows nothing else of the command either.
      QObject::disconnect(target, &QAction::changed, item, nullptr);
      item->setVisible(false);
    }
    // Lets other code find the command behind an item, whether the item is a proxy or the command
    // itself.
    item->setProperty("BoundCommand", command);
    parent->addAction(item);
  }
  // Has to wait until the loop has created all submenus, as do the lookups that follow.
  BuildValueMenus();
  QObject::connect(ImportMenu(), &QMenu::aboutToShow, this, [this] { FillImportMenu(); });
  // The programs the user set up, as the settings list them when the menu opens.
  QMenu *apps = FSubMenus.value(QStringLiteral("MMExternalApplicationTBXSubmenuItem"));
  // The list is built again on each opening, so programs added or removed in the settings show up
  // without a restart. The settings command is handed over along with the menu.
  QObject::connect(apps, &QMenu::aboutToShow, this, [this, apps] {
    BuildAppsMenu(apps, FActions.FindAction(QStringLiteral("ExtAppsSettingsAction")));
  });
  // "Browse && Search" shows the command module's cross-navigation menu of the view shown.
  QMenu *browse = FSubMenus.value(QStringLiteral("BSTBXSubmenuItem"));
  // Which of the two menus is linked is decided on each opening, by the view shown at that moment.
  QObject::connect(browse, &QMenu::aboutToShow, this, [this, browse] {
    FActions.CrossNavigation().Link(browse, IsInMIB() ? cnmMusicBrowser : cnmTrackLists);
  });
  // Submenus that other subsystems fill, looked up as they open.
  for (QMenu *menu : std::as_const(FSubMenus))
    QObject::connect(menu, &QMenu::aboutToShow, this, [menu] {
      // Because the lookup happens on opening, a subsystem can register its filler after the menu
      // was built. Menus without a filler are left as they are. Qt calls slots in the order of
      // connection, so for Import, the applications and the browse menu this runs after the
      // handlers above.
      if (const TBrowserMenuFiller filler = BrowserMenuFiller(menu->objectName()))
        filler(*menu);
    });
  // A loop of its own, after all fill handlers are connected. Whatever these objects attach to
  // aboutToShow thus runs once the menu has been filled.
  for (QMenu *menu : std::as_const(FSubMenus))
    new TEmptyMenuItem(menu);
}

void TTavrinBrowserViewFrame::FillImportMenu()
{
  // The namespace prefix is needed: inside the class the plain name finds this method, which takes
  // no arguments, and hides the free function. The lambda brings the index of the chosen importer
  // back to the frame.
  tavrin::FillImportMenu(*ImportMenu(), this, [this](int AIndex) { OnImportItemClick(AIndex); });
}

void TTavrinBrowserViewFrame::OnImportItemClick(int AIndex)
{
  // The index is passed on as FillImportMenu reported it, so both functions have to number the
  // importers alike.
  RunImporter(FActions.AddFiles(), AIndex, window(), this);
}

} // namespace tavrin
