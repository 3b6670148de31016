#pragma once

// The pop-up menus of the database track list: the list's own ("ListviewTBXPopupMenu": tag values, tools, the
// play queue, playlists, browsing, selection, sending the files elsewhere, sorting and grouping, properties),
// opened by the right mouse button or the menu key, and the header's ("HeaderTBXPopupMenu": the "Columns"
// submenu of column templates, auto-fit, sorting). The items are the command module's actions, so each runs
// the command's own handler, or says that the command is not available yet; the submenus whose items come from
// another subsystem (the playlists to add to, the rename templates, the devices, the browse-and-search
// commands) ask that subsystem's filler each time they open.
//
// The "Columns" submenu lists the column templates of the database lists, the one in use in bold; choosing one
// stores it as the template of the browser shown (album, artist, playlist browser, music explorer, search) and
// loads it into the list.

#include "core/global/Z9DataTypes.h"
#include "core/xml/TemplateParser.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QTreeView;

namespace tavrin {

class TVTTree;

// Fills a submenu with the items of another subsystem as it opens (the menu comes empty). Menus:
// "AddToPlaylistTBXSubmenuItem" (the playlists), "FRWTBXSubmenuItem" (the rename templates, after the
// command itself: an item chooses its template, then the submenu's command runs), "DeviceTBXSubmenuItem" (the
// devices), "BrowseSearchTBXSubmenuItem" (the browse-and-search commands). Without one the submenu says it has
// no items yet. nullptr removes it.
using TTrackListSubmenuFiller = std::function<void(QMenu &AMenu)>;
void SetTrackListSubmenuFiller(const QString &AMenuName, TTrackListSubmenuFiller AFiller);
// Has the submenu filled by the filler of its object name each time it opens (the items of the last opening
// go); a rename submenu keeps its first item, its command, on top.
void FillSubmenuOnOpening(QMenu &AMenu);

// One item per stored column template of the kind (its description; its file as data and hint), the file in use
// in bold; choosing one hands its file to AChoose.
void AddColumnTemplateItems(QMenu &AMenu, TTemplateType AKind, const QString &ACurrentFile,
                            const std::function<void(const QString &)> &AChoose);

class TDatabaseListMenus : public QObject
{
public:
  // The menus of ATree, whose rows the list manager serves as AList; owned by the tree.
  TDatabaseListMenus(QTreeView &ATree, TVTTree &AList);

  QMenu *ListviewMenu() const { return FListMenu; }
  QMenu *HeaderMenu() const { return FHeaderMenu; }
  QMenu *ColumnsMenu() const { return FColumnsMenu; }
  // A submenu of either menu by its name.
  QMenu *Submenu(const QString &AName) const;

  // Shown without a nested event loop, at a point of the screen.
  void PopupListMenu(const QPoint &AGlobal);
  void PopupHeaderMenu(const QPoint &AGlobal);

  // The template items of "Columns", made again from the templates found (its opening does this).
  void RebuildColumnsMenu();
  // Stores the template for the browser shown and loads it into the list.
  void OnLoadColumnTemplate(const QString &AFile);
  // A list with a column template of its own (the cover flow's): the file in use and what choosing one does, in
  // place of the browser's template and the list manager's.
  void SetColumnTemplateTarget(std::function<QString()> ACurrent, std::function<void(const QString &)> AChoose)
  {
    FCurrentColumnFile = std::move(ACurrent);
    FChooseColumnFile = std::move(AChoose);
  }
  // A list other than the library list (the cover flow's): its menu has none of the library list's own items
  // (the groups' expand and collapse, a shown playlist's "Add files/folders...").
  void SetOwnList() { FOwnList = true; }

  // The setting that keeps a browser's column template; false for the browsers that keep none.
  static bool StoreColumnTemplate(TBrowserSubViews AView, const QString &AFile);

  // What the value items run: the value into the command module, then its command on the selection.
  static void SetRatingHandler(int ATag);
  static void SetReleaseTypeHandler(int AImageIndex);
  static void SetQualityHandler(int ATag);
  static void SetObscureHandler(int ATag);

  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void BuildListMenu();
  void BuildHeaderMenu();
  QMenu *AddSubmenu(QMenu *AParent, const QString &ACaption, const QString &AName);
  void AddFilledSubmenu(QMenu *AMenu);
  void ListMenuAboutToShow();

  QTreeView &FTree;
  TVTTree &FList;
  QMenu *FListMenu = nullptr;
  QMenu *FHeaderMenu = nullptr;
  QMenu *FColumnsMenu = nullptr;
  std::function<QString()> FCurrentColumnFile;
  std::function<void(const QString &)> FChooseColumnFile;
  QAction *FAddFilesToPlaylist = nullptr;
  QAction *FSendToBurner = nullptr;
  bool FOwnList = false;
};

} // namespace tavrin
