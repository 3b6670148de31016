#include "browser/explorer/ExplorerMenus.h"

#include "database/explorer/CustomBrowserViewHelper.h"

#include <QHash>

namespace tavrin {

namespace {

QStringList SplitMenuItems(const char *AItems)
{
  return QString::fromLatin1(AItems).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

const QHash<TExplorerMenu, QStringList> &ExplorerMenuItems()
{
  static const QHash<TExplorerMenu, QStringList> items = {
      {TExplorerMenu::Drives,
       SplitMenuItems("RenameFolderAction PathDeleteAction | MyFolderCopyFolderAction MoveFolderAction | "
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

bool IsLibraryOrVolume(TMusicLibraryType AType) { return AType == mltLibrary || AType == mltVolume; }

} // namespace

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
  if (!TCustomBrowserViewHelper::IsMLRootNodeType(ANodeType))
    return TExplorerMenu::Generic;
  return TCustomBrowserViewHelper::CanCustomizeRoot(ANodeType) ? TExplorerMenu::GenericRoot : TExplorerMenu::Blank;
}

const QStringList &TExplorerMenus::Items(TExplorerMenu AMenu)
{
  return *ExplorerMenuItems().find(AMenu);
}

bool TExplorerMenus::Enabled(const TExplorerNodeFacts &ANode, const QString &AName)
{
  const TMusicLibraryType type = ANode.NodeType;
  const bool root = TCustomBrowserViewHelper::IsMLRootNodeType(type);
  const bool folder = type == mltPath && ANode.ImageIndex == kFolderNodeImage;
  const bool fileBrowser = type == mltFileBrowserItem;
  const TExplorerMenu menu = GetPopupMenuForNodeType(type);
  static const QHash<QString, int> rules = {
      {QStringLiteral("RenameFolderAction"), 1}, {QStringLiteral("MoveFolderAction"), 1},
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
  switch (rules.value(AName, 0)) {
  case 1: return folder;
  case 2: return type == mltPath;
  case 3: return !root;
  case 4: return root && TCustomBrowserViewHelper::CanCustomizeRoot(type);
  case 5: return IsLibraryOrVolume(type) || type == mltLibraryVolumeRoot;
  case 6: return IsLibraryOrVolume(type);
  case 7: return type == mltCategory || type == mltUserCategoriesRoot;
  case 8: return type == mltCategory;
  case 9: return fileBrowser && ANode.Depth > 1;
  case 10: return fileBrowser;
  case 11: return ANode.Depth > 0;
  case 12: return (menu != TExplorerMenu::Generic && menu != TExplorerMenu::Custom) || ANode.Depth > 0;
  default: return true;
  }
}

QList<TExplorerMenuEntry> TExplorerMenus::PopupFor(const TExplorerNodeFacts &ANode)
{
  QList<TExplorerMenuEntry> result;
  for (const QString &item : Items(GetPopupMenuForNodeType(ANode.NodeType)))
    result.append({item, item == QLatin1String("|") || Enabled(ANode, item)});
  return result;
}

bool TExplorerMenus::FoldersMenuEnabled(TMusicLibraryType ANodeType)
{
  return ANodeType == mltPath || ANodeType == mltMyComputerRoot;
}

bool TExplorerMenus::LibraryVolumeMenuEnabled(TMusicLibraryType ANodeType)
{
  return IsLibraryOrVolume(ANodeType) || ANodeType == mltLibraryVolumeRoot;
}

bool TExplorerMenus::CategoriesMenuEnabled(TMusicLibraryType ANodeType)
{
  return ANodeType == mltCategory || ANodeType == mltUserCategoriesRoot;
}

} // namespace tavrin
