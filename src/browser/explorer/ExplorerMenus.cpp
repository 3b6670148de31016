/*
 * Decides what the music explorer's context menus hold and which of their entries can be used on a
 * given node. A node's type picks a menu, the menu picks a list of action names with "|" as
 * separator, and each name is then tested against the node's type, image and depth. Captions,
 * submenu contents and names of borrowed actions are looked up separately by the same action
 * names, so those strings are the only link between the tables and must match letter for letter.
 * The tables are constant statics filled on first use, which is why lists can be handed out by
 * reference.
 */
#include "browser/explorer/ExplorerMenus.h"

#include "database/explorer/CustomBrowserViewHelper.h"

#include <QHash>

namespace tavrin {

namespace {

// Turns one space-separated literal into the list of entries. A separator becomes an item of its
// own only because it has a space on both sides: "A | B" gives the three items "A", "|" and "B".
QStringList SplitMenuItems(const char *AItems)
{
  // Where a literal is continued on the next source line, the compiler joins the pieces with
  // nothing between them. The space at the end of a piece is therefore needed; without it, the
  // last name or "|" of one piece would fuse with the first name of the next. Doubled spaces do no
  // harm, since empty parts are dropped.
  return QString::fromLatin1(AItems).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The entries of each menu in display order. Every TExplorerMenu value that
// GetPopupMenuForNodeType can return needs an entry here, because Items dereferences the lookup
// without testing it.
const QHash<TExplorerMenu, QStringList> &ExplorerMenuItems()
{
  static const QHash<TExplorerMenu, QStringList> items = {
      {TExplorerMenu::Drives,
       SplitMenuItems("RenameFolderAction PathDeleteAction | MyFolderCopyFolderAction MoveFolderAction RemapPathAction | "
                      "ExploreFolderAction | SynchronizeFolderAction | CopyToDeviceMenu | PlayQueueMenu ToolsMenu | "
                      "RecurseFolderAction | LibFolderPropertiesAction")},
      {TExplorerMenu::Artist,
       SplitMenuItems("EditArtistAction | BrowseArtistInArtistBrowserAction BrowseArtistInMiBAction "
                      "SeachForSimilarArtistsAction | RecurseNodeAction | PlayQueueMenu ToolsMenu CopyToDeviceMenu")},
      {TExplorerMenu::Album,
       SplitMenuItems("BrowseAlbumInAlbumBrowserAction BrowseAlbumInMiBAction | RecurseNodeAction | "
                      "PlayQueueMenu ToolsMenu CopyToDeviceMenu")},
      {TExplorerMenu::Genre,
       SplitMenuItems("MIBManageGenresAction | BrowseGenreInMiBAction | RecurseNodeAction | "
                      "PlayQueueMenu ToolsMenu CopyToDeviceMenu")},
      {TExplorerMenu::Publisher,
       SplitMenuItems("BrowsePublisherInMiBAction | RecurseNodeAction | PlayQueueMenu ToolsMenu CopyToDeviceMenu")},
      {TExplorerMenu::Year,
       SplitMenuItems("BrowseYearInMiBAction | RecurseNodeAction | PlayQueueMenu ToolsMenu CopyToDeviceMenu")},
      {TExplorerMenu::RelationArtist,
       SplitMenuItems("EditArtistAction | BrowseArtistInMiBAction LocateArtistAction | RecurseNodeAction | "
                      "PlayQueueMenu ToolsMenu")},
      {TExplorerMenu::LibraryVolume,
       SplitMenuItems("CustomizeNodeAction MLOptionsAction | AddToDBLibVolAction | NewLibraryAction "
                      "NewVolumeAction DeleteAction | RecurseLibVolAction LibVolSynchronizeAction | PlayQueueMenu "
                      "ToolsMenu CopyToDeviceMenu | PropertiesAction")},
      {TExplorerMenu::Categories,
       SplitMenuItems("MLOptionsAction | NewCategoryAction EditCategoryAction DeleteCategoryAction | "
                      "ManageCategoriesAction | PlayQueueMenu ToolsMenu")},
      {TExplorerMenu::Custom,
       SplitMenuItems("CustomizeNodeAction MLOptionsAction RecurseNodeAction | PlayQueueMenu ToolsMenu "
                      "CopyToDeviceMenu")},
      {TExplorerMenu::Generic,
       SplitMenuItems("CustomizeNodeAction MLOptionsAction RecurseNodeAction | PlayQueueMenu ToolsMenu "
                      "CopyToDeviceMenu")},
      {TExplorerMenu::FileBrowser,
       SplitMenuItems("FBNewFolderAction FBRenameFolderAction FBRemoveFolderAction | FBCopyFolderAction "
                      "FBMoveFolderAction | FBBrowseInMLAction FBExploreFolderAction | FBAddToDatabaseAction "
                      "FBSynchronizeFolderAction | FBRecurseFolderAction | FBFolderPropertiesAction")},
      {TExplorerMenu::GenericRoot, SplitMenuItems("CustomizeNodeAction MLOptionsAction")},
      {TExplorerMenu::GenreRoot, SplitMenuItems("CustomizeNodeAction MLOptionsAction | MIBManageGenresAction")},
      {TExplorerMenu::Blank, SplitMenuItems("MLOptionsAction")},
      {TExplorerMenu::Device,
       SplitMenuItems("DeviceSyncAction SyncIpodToLibAction | EjectDeviceAction RefreshIpodDevicesAction | "
                      "NewIPodPlaylistAction EditIPodPlaylistAction DeleteIPodPlaylistAction | "
                      "CreatePlaylistFromOTGPlaylistAction")},
      {TExplorerMenu::DeviceRoot, SplitMenuItems("DeviceSyncAction | RefreshIpodDevicesAction | MLOptionsAction")},
  };
  return items;
}

// True for a library or a volume itself, not for the root node above them; callers that also
// accept the root test mltLibraryVolumeRoot in addition.
bool IsLibraryOrVolume(TMusicLibraryType AType) { return AType == mltLibrary || AType == mltVolume; }

} // namespace

// Gives the text shown for an action or submenu name. A name without an entry yields an empty
// string, as happens for "|" and for MIBManageGenresAction, ManageCategoriesAction and
// DeviceSyncAction, which BorrowedAction does know.
QString TExplorerMenus::Caption(const QString &AName)
{
  // The lambda is called on the spot, so the hash is filled once, at the first call, and stays
  // constant afterwards.
  static const QHash<QString, QString> captions = [] {
    QHash<QString, QString> c;
    const char *const pairs[][2] = {
        {"CollapseAllAction", "Collapse all nodes"}, {"MLOptionsAction", "Music Explorer Options..."},
        {"CustomizeNodeAction", "Customize..."}, {"RecurseNodeAction", "Recurse sub-contents"},
        {"RecurseLibVolAction", "Recurse sub-contents"}, {"NewLibraryAction", "New Collection..."},
        {"NewVolumeAction", "New Volume..."}, {"DeleteAction", "Remove..."}, {"PropertiesAction", "Properties..."},
        {"LibVolSynchronizeAction", "Update"}, {"AddToDBLibVolAction", "Add Files to Library..."},
        {"NewCategoryAction", "New Category..."}, {"EditCategoryAction", "Edit Category..."},
        {"DeleteCategoryAction", "Remove Category..."}, {"PlayNodeAction", "Enqueue and Play"},
        {"EnqueueNextAction", "Enqueue Next"}, {"EnqueueAction", "Enqueue Last"},
        {"ExportPlaylistNodeAction", "Export Playlist..."}, {"TEsmAction", "Edit Tags..."},
        {"EditTagsNodeAction", "Edit Tags (Advanced)..."}, {"RenameFilesNodeAction", "Rename Files..."},
        {"AnalyzeNodeAction", "Analyze Files..."}, {"SeachForSimilarArtistsAction", "Search for Similar Artists"},
        {"BrowseArtistInArtistBrowserAction", "Browse Artist in Artist Browser"},
        {"BrowseAlbumInAlbumBrowserAction", "Browse Album in Album Browser"},
        {"BrowseArtistInMiBAction", "Browse Artist in Virer Aruviri"},
        {"BrowseAlbumInMiBAction", "Browse Album in Virer Aruviri"},
        {"BrowseGenreInMiBAction", "Browse Genre in Virer Aruviri"},
        {"BrowsePublisherInMiBAction", "Browse Publisher in Virer Aruviri"},
        {"BrowseYearInMiBAction", "Browse Release Year in Virer Aruviri"},
        {"LocateArtistAction", "Locate Related Artist"}, {"EditArtistAction", "Edit Artist Information..."},
        {"RecurseFolderAction", "Recurse sub-contents"}, {"ExploreFolderAction", "Explore Source Folder"},
        {"RenameFolderAction", "Rename"}, {"MoveFolderAction", "Move Folder..."}, {"RemapPathAction", "Remap Path..."},
        {"MyFolderCopyFolderAction", "Copy Folder..."}, {"SynchronizeFolderAction", "Update Folder..."},
        {"PathDeleteAction", "Remove..."}, {"LibFolderPropertiesAction", "Properties"},
        {"FBNewFolderAction", "New Folder"}, {"FBRenameFolderAction", "Rename Folder"},
        {"FBRemoveFolderAction", "Remove Folder"}, {"FBCopyFolderAction", "Copy Folder"},
        {"FBMoveFolderAction", "Move Folder"}, {"FBBrowseInMLAction", "Browse Folder In Music Explorer"},
        {"FBExploreFolderAction", "Explore Folder"}, {"FBAddToDatabaseAction", "Add to Library..."},
        {"FBSynchronizeFolderAction", "Update Folder"}, {"FBRecurseFolderAction", "Recurse sub-contents"},
        {"FBFolderPropertiesAction", "Properties"}, {"EjectDeviceAction", "Eject Device"},
        {"RefreshIpodDevicesAction", "Refresh"}, {"NewIPodPlaylistAction", "New Playlist"},
        {"EditIPodPlaylistAction", "Edit Playlist"}, {"DeleteIPodPlaylistAction", "Delete Playlist"},
        {"CreatePlaylistFromOTGPlaylistAction", "Create Playlist From On-The-Go Playlist"},
        {"SyncIpodToLibAction", "Synchronize iPod Playdata to Library"}, {"PlayQueueMenu", "Play Queue"},
        {"ToolsMenu", "Tools"}, {"CopyToDeviceMenu", "Copy to Device"},
    };
    // Inserting a key twice keeps the later text, so a name repeated in the pairs would silently
    // take its last caption.
    for (const auto &pair : pairs)
      c.insert(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
    return c;
  }();
  return captions.value(AName);
}

// The children of an entry that is itself a menu; PopupFor lists only the parent name, so they
// have to be fetched here. Every name other than PlayQueueMenu and ToolsMenu gives an empty list,
// CopyToDeviceMenu included.
const QStringList &TExplorerMenus::SubmenuItems(const QString &AName)
{
  static const QStringList queue = SplitMenuItems("PlayNodeAction EnqueueNextAction EnqueueAction");
  static const QStringList tools = SplitMenuItems(
      "TEsmAction EditTagsNodeAction | RenameFilesNodeAction AnalyzeNodeAction | ExportPlaylistNodeAction");
  // Static as well, so that the reference returned for an unknown name outlives the call.
  static const QStringList none;
  if (AName == QLatin1String("PlayQueueMenu"))
    return queue;
  return AName == QLatin1String("ToolsMenu") ? tools : none;
}

// Maps an explorer action to the name of the action it borrows, or to an empty string when it
// borrows none. Some names map to themselves: the entry still matters, since it is what tells a
// borrowed action from one that is not.
QString TExplorerMenus::BorrowedAction(const QString &AName)
{
  static const QHash<QString, QString> borrowed = {
      {QStringLiteral("BrowseArtistInMiBAction"), QStringLiteral("BrowseThisArtistAction")},
      {QStringLiteral("BrowseAlbumInMiBAction"), QStringLiteral("BrowseThisAlbumAction")},
      {QStringLiteral("BrowseGenreInMiBAction"), QStringLiteral("BrowseThisGenreAction")},
      {QStringLiteral("BrowsePublisherInMiBAction"), QStringLiteral("BrowseThisPublisherAction")},
      {QStringLiteral("BrowseYearInMiBAction"), QStringLiteral("BrowseThisYearAction")},
      {QStringLiteral("MIBManageGenresAction"), QStringLiteral("MIBManageGenresAction")},
      {QStringLiteral("ManageCategoriesAction"), QStringLiteral("ManageCategoriesAction")},
      {QStringLiteral("DeviceSyncAction"), QStringLiteral("DeviceSyncAction")},
  };
  return borrowed.value(AName);
}

// Several node types share a menu, so the result can't be turned back into a type. Types with a
// menu of their own are settled in the switch; only the rest reach the root tests below it.
TExplorerMenu TExplorerMenus::GetPopupMenuForNodeType(TMusicLibraryType ANodeType)
{
  switch (ANodeType) {
  case mltPath: return TExplorerMenu::Drives;
  case mltArtist: return TExplorerMenu::Artist;
  case mltAlbum:
  case mltRelationsRelatedArtistAlbum: return TExplorerMenu::Album;
  case mltRecYear:
  case mltRelYear:
  case mltFileDateYear: return TExplorerMenu::Year;
  case mltGenre:
  case mltGenreCategory:
  case mltGenreStyle:
  case mltUncategorizedGenresChild: return TExplorerMenu::Genre;
  case mltPublisher: return TExplorerMenu::Publisher;
  case mltLibrary:
  case mltVolume:
  case mltLibraryVolumeRoot: return TExplorerMenu::LibraryVolume;
  case mltCategory:
  case mltUserCategoriesRoot: return TExplorerMenu::Categories;
  case mltUserDefinedRoot:
  case mltUserDefinedRoot2:
  case mltUserDefinedRoot3:
  case mltUserDefinedRoot4:
  case mltUserDefinedRoot5: return TExplorerMenu::Custom;
  case mltRelationsRelatedArtist:
  case mltRelationsArtist: return TExplorerMenu::RelationArtist;
  case mltFileBrowserItem: return TExplorerMenu::FileBrowser;
  case mltDevicesRoot: return TExplorerMenu::DeviceRoot;
  case mltDeviceItem:
  case mltDeviceItemPlaylist: return TExplorerMenu::Device;
  case mltGenreRoot: return TExplorerMenu::GenreRoot;
  default: break;
  }
  // Leftover types that are not roots get the generic menu. A leftover root gets the customize
  // entry only if it can be customized, otherwise just the options entry.
  if (!TCustomBrowserViewHelper::IsMLRootNodeType(ANodeType))
    return TExplorerMenu::Generic;
  return TCustomBrowserViewHelper::CanCustomizeRoot(ANodeType) ? TExplorerMenu::GenericRoot : TExplorerMenu::Blank;
}

const QStringList &TExplorerMenus::Items(TExplorerMenu AMenu)
{
  // The reference points into the constant static table, so it stays valid after the call.
  return *ExplorerMenuItems().find(AMenu);
}

// Tells whether one entry can be used on the node. It doesn't check that the entry belongs to the
// node's menu, and a name without a rule counts as enabled.
bool TExplorerMenus::Enabled(const TExplorerNodeFacts &ANode, const QString &AName)
{
  const TMusicLibraryType type = ANode.NodeType;
  const bool root = TCustomBrowserViewHelper::IsMLRootNodeType(type);
  // A path node counts as a folder only with the folder image. With another image, renaming,
  // moving and remapping are off, while exploring and recursing (rule 2) stay on.
  const bool folder = type == mltPath && ANode.ImageIndex == kFolderNodeImage;
  const bool fileBrowser = type == mltFileBrowserItem;
  const TExplorerMenu menu = GetPopupMenuForNodeType(type);
  // Each number is a case label in the switch below, so names with the same condition share one. A
  // new condition needs both a number here and its case there.
  static const QHash<QString, int> rules = {
      {QStringLiteral("RenameFolderAction"), 1}, {QStringLiteral("MoveFolderAction"), 1},
      {QStringLiteral("RemapPathAction"), 1},
      {QStringLiteral("RecurseFolderAction"), 2}, {QStringLiteral("ExploreFolderAction"), 2},
      {QStringLiteral("PlayNodeAction"), 3}, {QStringLiteral("ExportPlaylistNodeAction"), 3},
      {QStringLiteral("EditTagsNodeAction"), 3}, {QStringLiteral("RenameFilesNodeAction"), 3},
      {QStringLiteral("AnalyzeNodeAction"), 3}, {QStringLiteral("CustomizeNodeAction"), 4},
      {QStringLiteral("RecurseLibVolAction"), 5}, {QStringLiteral("NewLibraryAction"), 5},
      {QStringLiteral("NewVolumeAction"), 6}, {QStringLiteral("DeleteAction"), 6},
      {QStringLiteral("PropertiesAction"), 6}, {QStringLiteral("RecurseCategoryAction"), 7},
      {QStringLiteral("EditCategoryAction"), 8}, {QStringLiteral("DeleteCategoryAction"), 8},
      {QStringLiteral("FBRenameFolderAction"), 9}, {QStringLiteral("FBCopyFolderAction"), 10},
      {QStringLiteral("FBMoveFolderAction"), 10}, {QStringLiteral("FBRemoveFolderAction"), 10},
      {QStringLiteral("FBRecurseFolderAction"), 10}, {QStringLiteral("RecurseNodeAction"), 11},
      {QStringLiteral("PlayQueueMenu"), 12}, {QStringLiteral("ToolsMenu"), 12},
      {QStringLiteral("CopyToDeviceMenu"), 12},
  };
  // A name missing from the table gives 0, which has no case and falls to the default. A
  // misspelled name therefore shows up as an entry that is never disabled.
  switch (rules.value(AName, 0)) {
  case 1: return folder;
  case 2: return type == mltPath;
  case 3: return !root;
  // The generic menu is given only to types that are not roots, so its CustomizeNodeAction is
  // listed there but disabled.
  case 4: return root && TCustomBrowserViewHelper::CanCustomizeRoot(type);
  case 5: return IsLibraryOrVolume(type) || type == mltLibraryVolumeRoot;
  case 6: return IsLibraryOrVolume(type);
  case 7: return type == mltCategory || type == mltUserCategoriesRoot;
  case 8: return type == mltCategory;
  // Renaming needs a depth of at least 2: a file browser node at depth 1 can be copied, moved or
  // removed, but not renamed.
  case 9: return fileBrowser && ANode.Depth > 1;
  case 10: return fileBrowser;
  case 11: return ANode.Depth > 0;
  // Only the generic and custom menus look at the depth here. At depth 0 their play queue, tools
  // and device submenus are off, whereas an artist node at depth 0 keeps its submenus on.
  case 12: return (menu != TExplorerMenu::Generic && menu != TExplorerMenu::Custom) || ANode.Depth > 0;
  default: return true;
  }
}

// Builds the popup in table order. Disabled entries are kept with a false flag instead of being
// left out, so a menu has the same entries for every node that maps to it.
QList<TExplorerMenuEntry> TExplorerMenus::PopupFor(const TExplorerNodeFacts &ANode)
{
  QList<TExplorerMenuEntry> result;
  // The separator is tested first, so it is passed as enabled without a rule lookup.
  for (const QString &item : Items(GetPopupMenuForNodeType(ANode.NodeType)))
    result.append({item, item == QLatin1String("|") || Enabled(ANode, item)});
  return result;
}

// Also accepts the computer root, which is not given the Drives popup: that type has no case in
// GetPopupMenuForNodeType and goes through its root tests.
bool TExplorerMenus::FoldersMenuEnabled(TMusicLibraryType ANodeType)
{
  return ANodeType == mltPath || ANodeType == mltMyComputerRoot;
}

// Accepts exactly the types that get the LibraryVolume popup, by the same test as rule 5 in
// Enabled; a type added to one place has to be added to the others.
bool TExplorerMenus::LibraryVolumeMenuEnabled(TMusicLibraryType ANodeType)
{
  return IsLibraryOrVolume(ANodeType) || ANodeType == mltLibraryVolumeRoot;
}

// Repeats the test of rule 7 in Enabled and matches the types that get the Categories popup, so
// these three also have to change together.
bool TExplorerMenus::CategoriesMenuEnabled(TMusicLibraryType ANodeType)
{
  return ANodeType == mltCategory || ANodeType == mltUserCategoriesRoot;
}

} // namespace tavrin
