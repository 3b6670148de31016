#pragma once

// The five "Browse && Search" menus of the command module: from the selection's artist, album, title, genre,
// years, publisher or folder to the music explorer, the artist or album view, the music browser, the search view
// or the desktop's file manager. Every root holds two halves that reach the same actions in two orders: one
// submenu per field with an item per target, then one submenu per target with an item per field (a target with
// one field is a single item). The items come from one table (menu, field, target, owner, action); the places that
// show a menu link its root (QMenu::menuAction), so each item exists once.
//
// Menu 1 runs the command module's own actions; the others run the actions of a view (menu 2 the track list of the
// session's track-list mode, 3 the music browser, 4 the album browser, 5 the artist browser). A view that is not
// built leaves its items disabled.

#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QMenu;

namespace tavrin {

class TActionDataModule;

enum TCrossNavMenu { cnmTrackLists, cnmAlbumContext, cnmMusicBrowser, cnmAlbumView, cnmArtistView, cnmCount };
enum TCrossNavField { cnfArtist, cnfAlbum, cnfTitle, cnfGenre, cnfRelYear, cnfRecYear, cnfPublisher, cnfFolder };
enum TCrossNavTarget { cntMusicExplorer, cntArtistView, cntAlbumView, cntMIB, cntSearch, cntFileManager };
// Who runs an item's action: the command module, the track list of the session's mode, or one view.
enum TCrossNavOwner { cnoModule, cnoTrackList, cnoMusicBrowser, cnoAlbumBrowser, cnoArtistBrowser };

struct TCrossNavRow
{
  TCrossNavMenu Menu;
  TCrossNavField Field;
  TCrossNavTarget Target;
  TCrossNavOwner Owner;
  const char *Action;
  // The thumbnail view names two of its actions differently (menu 2 only).
  const char *ThumbnailAction = nullptr;
};

class TCrossNavigationMenus : public QObject
{
public:
  explicit TCrossNavigationMenus(TActionDataModule &AActions);
  ~TCrossNavigationMenus() override;

  static const std::vector<TCrossNavRow> &Table();
  // The root of a menu; its menuAction() is what other menus link.
  QMenu *Root(TCrossNavMenu AMenu) const { return FRoots[AMenu]; }
  // An item by its name ("ArtistXSearchItem", "ADMIBXAlbumItem", ...), nullptr when there is none.
  QAction *Item(const QString &AName) const;
  const std::vector<QAction *> &Items() const { return FItems; }
  // Shows a root's items in another menu (the main menu's "Browse && Search"), in place of any root's items it
  // showed before, enabled as the root would be.
  void Link(QMenu *AInto, TCrossNavMenu AMenu);
  void UpdateEnabled(TCrossNavMenu AMenu);
  // Runs an item's action on its owner; false when the owner is not there or has no such action.
  bool ExecuteRow(const TCrossNavRow &ARow) const;

private:
  void Build(TCrossNavMenu AMenu);
  void UpdateMusicBrowserItems();
  QAction *AddItem(QMenu *AParent, const QString &AName, const QString &ACaption, const TCrossNavRow &ARow);
  bool OwnerPresent(const TCrossNavRow &ARow) const;

  TActionDataModule &FActions;
  QMenu *FRoots[cnmCount] = {};
  std::vector<QAction *> FItems;
  std::vector<const TCrossNavRow *> FItemRows;
  std::vector<QMenu *> FFieldMenus[cnmCount];
};

} // namespace tavrin
