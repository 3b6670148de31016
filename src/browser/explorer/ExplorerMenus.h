#pragma once

// The music explorer's pop-up menus and action states. Each node type gets one menu; which of its items are
// enabled follows from the node alone (its type, its depth in the tree and its image), computed afresh for every
// node, so that a state never lingers from the node right-clicked before.
//
// Items are named after the explorer's actions ("RenameFolderAction"), the command module's actions they borrow
// ("BrowseThisArtistAction"), "|" for a separator, and the submenus "PlayQueueMenu", "ToolsMenu" and
// "CopyToDeviceMenu".

#include "database/explorer/MusicLibraryTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin {

enum class TExplorerMenu {
  Drives, Artist, Album, Genre, Publisher, Year, RelationArtist, LibraryVolume, Categories, Custom, Generic,
  FileBrowser, GenericRoot, GenreRoot, Blank, Device, DeviceRoot
};

// The image of a folder node (drives have others).
inline constexpr int kFolderNodeImage = 152;

// What the menu of a node depends on.
struct TExplorerNodeFacts
{
  TMusicLibraryType NodeType = mltNone;
  int Depth = 0; // 0 for a top-level node
  int ImageIndex = -1;
};

struct TExplorerMenuEntry
{
  QString Name;
  bool Enabled = true;
  bool operator==(const TExplorerMenuEntry &) const = default;
};

class TExplorerMenus
{
public:
  static TExplorerMenu GetPopupMenuForNodeType(TMusicLibraryType ANodeType);
  // The items of a menu, in order.
  static const QStringList &Items(TExplorerMenu AMenu);
  // The items of the node's menu with their states.
  static QList<TExplorerMenuEntry> PopupFor(const TExplorerNodeFacts &ANode);
  // The state of one action or submenu for the node (true for those no node disables).
  static bool Enabled(const TExplorerNodeFacts &ANode, const QString &AName);
  // The caption of an item; a submenu's items.
  static QString Caption(const QString &AName);
  static const QStringList &SubmenuItems(const QString &AName);
  // The command module's action an item runs, empty for the explorer's own commands.
  static QString BorrowedAction(const QString &AName);
  // The toolbar's submenus "Folders", "Collection/Volume" and "Categories" for the node type.
  static bool FoldersMenuEnabled(TMusicLibraryType ANodeType);
  static bool LibraryVolumeMenuEnabled(TMusicLibraryType ANodeType);
  static bool CategoriesMenuEnabled(TMusicLibraryType ANodeType);
};

} // namespace tavrin
