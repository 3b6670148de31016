/*
 * Builds the track list's pop-up menu and the column header's menu for one tree and runs what is
 * chosen in them. The list menu comes from a table read top to bottom, whose rows name commands of
 * the shared TActionDataModule; value submenus such as Rating store the value there and then
 * trigger a command. Filled submenus get their items as they open, from a filler registered under
 * the menu's name. The column menu is rebuilt on opening and loads a template through the shared
 * TVTManager, whose active tree must be set first.
 */
#include "viewkit/menus/DatabaseListMenus.h"

#include "viewkit/menus/MenuItems.h"
#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/xml/TemplateParser.h"
#include "database/DatabaseEnvironment.h"
#include "database/VTManager.h"
#include "shell/commands/ActionDataModule.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QTreeView>

namespace tavrin {

namespace {

// Bits that combine: lmSubmenu | lmFilled is 5, a submenu that a filler supplies. BuildListMenu
// tests separator, submenu and local command in that order, and a row is done at the first match.
enum TListMenuFlag {
  lmSubmenu = 1,      // the rows below it, one level deeper, are its items
  lmSeparator = 2,
  lmFilled = 4,       // its items come from another subsystem's filler as it opens
  lmLocal = 8,        // a command of the list itself (Name), not of the command module
  lmMiscCaption = 16, // the command under a caption of its own: the translated miscellaneous text Misc
};

// Picks the value table and the handler that BuildListMenu gives a submenu; lvNone brings no value
// items.
enum TListValueMenu { lvNone, lvRating, lvReleaseType, lvQuality, lvPopularity };

// The texts must not be null, as their first character is read to see whether one is given. A row
// whose command is not found is left out, but a submenu is still made.
struct TListMenuRow
{
  // Counted from 0. A row goes into the last submenu made one level up, so a level must not be
  // skipped. BuildListMenu has four slots, which lets a submenu stand at level 2 at the deepest.
  int Level;
  const char *Caption;
  const char *Command;
  const char *Name;
  int Flags;
  int Misc;
  TListValueMenu Values;
};

// The list's pop-up menu, one row per item in order.
const TListMenuRow kListMenu[] = {
    {0, "Edit", "", "EditTBXSubmenuItem", lmSubmenu, 0, lvNone},
    {1, "", "FileListTaggerAction", "", lmMiscCaption, 511, lvNone},
    {1, "", "TagEditorAction", "", lmMiscCaption, 512, lvNone},
    {1, "", "FN2TAction", "", 0, 0, lvNone},
    {1, "-", "", "", lmSeparator, 0, lvNone},
    {1, "Rating", "", "RatingTBXSubmenuItem", lmSubmenu, 0, lvRating},
    {1, "Release Type", "", "ReleaseTypeTBXSubmenuItem", lmSubmenu, 0, lvReleaseType},
    {1, "Quality", "", "QualityTBXSubmenuItem", lmSubmenu, 0, lvQuality},
    {1, "Popularity", "", "PopularityTBXSubmenuItem", lmSubmenu, 0, lvPopularity},
    {1, "Favourites", "", "FavouritesTBXSubmenuItem", lmSubmenu, 0, lvNone},
    {2, "", "AddToFavoutiresAction", "", 0, 0, lvNone},
    {2, "", "RemoveTrackFromFavAction", "", 0, 0, lvNone},
    {2, "-", "", "", lmSeparator, 0, lvNone},
    {2, "", "AddAlbumToFavAction", "", 0, 0, lvNone},
    {2, "", "RemoveAlbumFromFavAction", "", 0, 0, lvNone},
    {2, "-", "", "", lmSeparator, 0, lvNone},
    {2, "", "AddArtistToFavAction", "", 0, 0, lvNone},
    {2, "", "RemoveArtistFromFavAction", "", 0, 0, lvNone},
    {0, "Tools", "", "ToolsTBXSubmenuItem", lmSubmenu, 0, lvNone},
    {1, "Rename Files...", "actFRWizard", "FRWTBXSubmenuItem", lmSubmenu | lmFilled, 0, lvNone},
    {1, "-", "", "", lmSeparator, 0, lvNone},
    {1, "", "actCDBWizard", "", 0, 0, lvNone},
    {1, "-", "", "", lmSeparator, 0, lvNone},
    {1, "Convert to", "", "ConvertToTBXSubmenuItem", lmSubmenu, 0, lvNone},
    {2, "", "TranscodeMP3Action", "", 0, 0, lvNone},
    {2, "", "TranscodeFLACAction", "", 0, 0, lvNone},
    {2, "", "TranscodeOggAction", "", 0, 0, lvNone},
    {2, "", "TranscodeWAVAction", "", 0, 0, lvNone},
    {1, "-", "", "", lmSeparator, 0, lvNone},
    {1, "", "actMPEGAnalyzer", "", 0, 0, lvNone},
    {1, "-", "", "", lmSeparator, 0, lvNone},
    {1, "", "TagExaminerAction", "", 0, 0, lvNone},
    {0, "Play Queue", "", "PlayQueueTBXSubmenuItem", lmSubmenu, 0, lvNone},
    {1, "", "EnqueueAndPlayAction", "", 0, 0, lvNone},
    {1, "", "PlayNextAction", "", 0, 0, lvNone},
    {1, "", "EnqueueAction", "", 0, 0, lvNone},
    {1, "-", "", "", lmSeparator, 0, lvNone},
    {1, "", "EnqueueRandomAction", "", 0, 0, lvNone},
    {1, "", "EnqueueSimiliarAction", "", 0, 0, lvNone},
    {0, "Playlists", "", "PlaylistsTBXSubmenuItem", lmSubmenu, 0, lvNone},
    {1, "Add to Playlist", "", "AddToPlaylistTBXSubmenuItem", lmSubmenu | lmFilled, 0, lvNone},
    {1, "-", "", "", lmSeparator, 0, lvNone},
    {1, "", "actExportPlaylist", "", 0, 0, lvNone},
    {1, "-", "", "", lmSeparator, 0, lvNone},
    {1, "", "AddFilesToPLSAction", "AddFilesToPLSItem", 0, 0, lvNone},
    {0, "Browse && Search", "", "BrowseSearchTBXSubmenuItem", lmSubmenu | lmFilled, 0, lvNone},
    {0, "Select", "", "SelectTBXSubmenuItem", lmSubmenu, 0, lvNone},
    {1, "", "SelectAllAction", "", 0, 0, lvNone},
    {1, "", "SelectNoneAction", "", 0, 0, lvNone},
    {1, "", "SelectInvertedAction", "", 0, 0, lvNone},
    {1, "", "SelectUnavailableAction", "", 0, 0, lvNone},
    {0, "Send To", "", "SendToTBXSubmenuItem", lmSubmenu, 0, lvNone},
    {1, "", "actCopyFiles", "", 0, 0, lvNone},
    {1, "", "actMoveFiles", "", 0, 0, lvNone},
    {1, "", "RecycleBinListviewAction", "", 0, 0, lvNone},
    {1, "", "CopyToUserFolderAction", "", 0, 0, lvNone},
    {1, "-", "", "", lmSeparator, 0, lvNone},
    {1, "", "MoveToAlbumAction", "", 0, 0, lvNone},
    {1, "-", "", "", lmSeparator, 0, lvNone},
    {1, "", "AddToCategoryAction", "", 0, 0, lvNone},
    {1, "", "RemoveFromCategoryAction", "", 0, 0, lvNone},
    {1, "-", "", "", lmSeparator, 0, lvNone},
    {1, "", "actCDBWizard", "SendToBurnerItem", lmMiscCaption, 568, lvNone},
    {1, "-", "", "", lmSeparator, 0, lvNone},
    {1, "Device", "", "DeviceTBXSubmenuItem", lmSubmenu | lmFilled, 0, lvNone},
    {0, "-", "", "", lmSeparator, 0, lvNone},
    {0, "", "SortingAction", "", 0, 0, lvNone},
    {0, "Expand all groups", "", "ExpandAllGroupsAction", lmLocal, 0, lvNone},
    {0, "Collapse all groups", "", "CollapseAllGroupsAction", lmLocal, 0, lvNone},
    {0, "-", "", "", lmSeparator, 0, lvNone},
    {0, "", "actProperties", "", 0, 0, lvNone},
};

// The release types of the list's menu, in its order, each with its type number.
const TValueItem kListReleaseTypeItems[] = {
    {"Album", 2},   {"Anthology", 3},        {"Audio Book", 9}, {"Bootleg", 4},    {"Compilation", 8},
    {"Digital", 13}, {"DVD", 12},            {"EP", 14},        {"Live Performance", 7}, {"Sampler", 5},
    {"Single/Maxi", 1}, {"Sound Effects", 10}, {"Soundtrack", 6}, {"Video", 11},   {"No Release Type", 0}};

// The rating keys of the list: Ctrl+Shift and a letter of the bottom row.
QKeySequence ListRatingKey(int ATag)
{
  // The tags 10, 8, 6, 4, 2, 0 lie on Z, X, C, V, B, N from left to right. Another tag gives an
  // empty sequence, which BuildListMenu takes as no shortcut.
  switch (ATag) {
  case 10: return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
  case 8: return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X);
  case 6: return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
  case 4: return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
  case 2: return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B);
  case 0: return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
  default: return QKeySequence();
  }
}

// One table for the whole program, made at first use, so a filler can be registered before a menu
// exists.
QHash<QString, TTrackListSubmenuFiller> &ListSubmenuFillers()
{
  static QHash<QString, TTrackListSubmenuFiller> fillers;
  return fillers;
}

// Null when there is no command module or it does not find the name; callers then leave the item
// out or do nothing.
QAction *ListCommand(const char *AName)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  return actions ? actions->FindAction(QLatin1String(AName)) : nullptr;
}

void RunListCommand(const char *AName)
{
  if (QAction *command = ListCommand(AName))
    command->trigger();
}

} // namespace

// Registering a name again replaces its filler, and an empty filler removes it. The menus look it
// up as they open, so a change also reaches menus already built.
void SetTrackListSubmenuFiller(const QString &AMenuName, TTrackListSubmenuFiller AFiller)
{
  if (AFiller)
    ListSubmenuFillers().insert(AMenuName, std::move(AFiller));
  else
    ListSubmenuFillers().remove(AMenuName);
}

// Adds one item per stored template of the kind, with the path as its data and tips. The items
// belong to AMenu, so clearing it deletes them together with their connections.
void AddColumnTemplateItems(QMenu &AMenu, TTemplateType AKind, const QString &ACurrentFile,
                            const std::function<void(const QString &)> &AChoose)
{
  QStringList descriptions, files;
  TSaveWizardTemplateDialogForm::GetTemplateNames(AKind, descriptions, files);
  for (int i = 0; i < files.size(); ++i) {
    QAction *item = AMenu.addAction(descriptions.value(i));
    item->setObjectName(QStringLiteral("ColumnTemplateItem%1").arg(i));
    item->setData(files[i]);
    item->setToolTip(files[i]);
    item->setStatusTip(files[i]);
    // Paths compare byte for byte: the template in use is the file of that very name.
    if (files[i] == ACurrentFile) {
      QFont bold = item->font();
      bold.setBold(true);
      item->setFont(bold);
    }
    // The path is copied into the slot, since files is gone when the user chooses.
    QObject::connect(item, &QAction::triggered, &AMenu, [AChoose, file = files[i]] { AChoose(file); });
  }
}

TDatabaseListMenus::TDatabaseListMenus(QTreeView &ATree, TVTTree &AList) : QObject(&ATree), FTree(ATree), FList(AList)
{
  BuildListMenu();
  BuildHeaderMenu();
  // The mouse's menu reaches the viewport, the keyboard's the tree itself.
  FTree.installEventFilter(this);
  FTree.viewport()->installEventFilter(this);
  FTree.header()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTree.header(), &QHeaderView::customContextMenuRequested, this,
          [this](const QPoint &APos) { PopupHeaderMenu(FTree.header()->mapToGlobal(APos)); });
}

// The submenu's action gets the menu's name with Item added: ToolsTBXSubmenuItem gives
// ToolsTBXSubmenuItemItem.
QMenu *TDatabaseListMenus::AddSubmenu(QMenu *AParent, const QString &ACaption, const QString &AName)
{
  QMenu *menu = AParent->addMenu(ACaption);
  menu->setObjectName(AName);
  menu->menuAction()->setObjectName(AName + QStringLiteral("Item"));
  return menu;
}

// Searches the list menu first. BuildListMenu calls this before the header menu is built, so the
// name it asks for must be in the list menu.
QMenu *TDatabaseListMenus::Submenu(const QString &AName) const
{
  for (QMenu *root : {FListMenu, FHeaderMenu})
    if (QMenu *menu = root->findChild<QMenu *>(AName))
      return menu;
  return nullptr;
}

void TDatabaseListMenus::AddFilledSubmenu(QMenu *AMenu) { FillSubmenuOnOpening(*AMenu); }

// Connects the menu so that it is filled anew whenever it opens. Call it after the menu got its
// object name and its own command: both are read here, and the name is also the key of the filler.
void FillSubmenuOnOpening(QMenu &AMenu)
{
  // The filler's items replace those of the last opening; the rename submenu keeps its command on top.
  QMenu *menu = &AMenu;
  // Null when the menu has no action yet, which the uses below test for.
  QAction *keep = menu->actions().value(0);
  const bool keepFirst = menu->objectName() == QLatin1String("FRWTBXSubmenuItem");
  new TEmptyMenuItem(menu);
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, keep, keepFirst] {
    // actions() returns a copy, so items can be removed while looping. Items owned by this menu
    // are deleted, a submenu as a whole; those with another owner are just taken off. deleteLater
    // keeps them alive until control is back in the event loop.
    for (QAction *a : menu->actions())
      if (a->property("FilledItem").toBool()) {
        menu->removeAction(a);
        if (QMenu *sub = a->menu(); sub && sub->parent() == menu)
          sub->deleteLater();
        else if (a->parent() == menu)
          a->deleteLater();
      }
    const auto filler = ListSubmenuFillers().value(menu->objectName());
    if (!filler)
      return;
    // The filler writes into a menu of its own, so its items can be marked before they join the
    // command in the target menu. scratch dies at the end of this slot, hence what it owns is
    // handed over first.
    QMenu scratch;
    filler(scratch);
    // Submenus the filler made stay with the menu.
    for (QMenu *sub : scratch.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
      sub->setParent(menu, sub->windowFlags());
    // Set between the command and the templates, but not when the filler gave nothing. It is
    // marked too, so the next opening removes it.
    if (keepFirst && keep && !scratch.actions().isEmpty())
      menu->addSeparator()->setProperty("FilledItem", true);
    for (QAction *a : scratch.actions()) {
      a->setProperty("FilledItem", true);
      if (!a->parent() || a->parent() == &scratch)
        a->setParent(menu);
      menu->addAction(a);
      // A rename template chosen: the submenu's command runs with it.
      if (keepFirst && keep && !a->isSeparator() && !a->menu())
        QObject::connect(a, &QAction::triggered, keep, [keep] { keep->trigger(); });
    }
  });
}

void TDatabaseListMenus::BuildListMenu()
{
  FListMenu = new QMenu(&FTree);
  FListMenu->setObjectName(QStringLiteral("ListviewTBXPopupMenu"));
  FListMenu->setAccessibleName(QStringLiteral("Track list menu"));
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  // parents[n] is the menu that rows of level n go into. Edit (level 0) sets parents[1] and Rating
  // (level 1) sets parents[2]; Favourites later replaces parents[2] and Tools replaces parents[1],
  // so rows land in the newest submenu.
  QMenu *parents[4] = {FListMenu, nullptr, nullptr, nullptr};
  for (const TListMenuRow &row : kListMenu) {
    QMenu *parent = parents[row.Level];
    const QString caption = QString::fromUtf8(row.Caption);
    const QString name = QString::fromLatin1(row.Name);
    if (row.Flags & lmSeparator) {
      parent->addSeparator();
      continue;
    }
    if (row.Flags & lmSubmenu) {
      QMenu *menu = AddSubmenu(parent, caption, name);
      parents[row.Level + 1] = menu;
      // Added before AddFilledSubmenu, which takes the first action as the one to keep:
      // actFRWizard in the rename submenu.
      if (QAction *command = *row.Command ? ListCommand(row.Command) : nullptr)
        menu->addAction(command);
      if (row.Flags & lmFilled)
        AddFilledSubmenu(menu);
      const TValueItem *items = nullptr;
      size_t count = 0;
      void (*handler)(int) = nullptr;
      // Table and handler must fit each other, as a tag has its meaning within its table: 2 is
      // Album among the release types but a rating under Rating.
      switch (row.Values) {
      case lvRating: items = kRatingItems, count = std::size(kRatingItems), handler = &SetRatingHandler; break;
      case lvReleaseType:
        items = kListReleaseTypeItems, count = std::size(kListReleaseTypeItems), handler = &SetReleaseTypeHandler;
        break;
      case lvQuality: items = kQualityItems, count = std::size(kQualityItems), handler = &SetQualityHandler; break;
      case lvPopularity:
        items = kPopularityItems, count = std::size(kPopularityItems), handler = &SetObscureHandler;
        break;
      case lvNone: break;
      }
      for (QAction *item : AddValueItems(menu, name, items, count, handler)) {
        const int tag = item->data().toInt();
        if (row.Values == lvRating && !ListRatingKey(tag).isEmpty()) {
          // The keys work in the list while it has the focus, not only in the open menu.
          item->setShortcut(ListRatingKey(tag));
          item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
          // A shortcut needs a visible widget that holds the action, and the closed menu is not
          // one.
          FTree.addAction(item);
        }
      }
      continue;
    }
    if (row.Flags & lmLocal) {
      QAction *item = parent->addAction(caption);
      item->setObjectName(name);
      const bool expand = name == QLatin1String("ExpandAllGroupsAction");
      // The manager works on its active tree, so this list is made active before its groups are
      // touched.
      connect(item, &QAction::triggered, this, [this, expand] {
        TVTManager &manager = TVTManager::GetInstance();
        manager.SetActiveTree(&FList);
        if (expand)
          manager.ExpandAllGroups();
        else
          manager.CollapseAllGroups();
      });
      continue;
    }
    QAction *command = ListCommand(row.Command);
    if (!command)
      continue; // a window without the command module (tests of the list alone)
    // Plain rows show the module's action itself. actCDBWizard stands for both cases: under Tools
    // it is the shared action, under Send To a proxy with text 568, so setting the proxy's text
    // leaves Tools as it is.
    if (row.Flags & lmMiscCaption || *row.Name) {
      // An item of its own: its caption or its visibility is the list's, not the command's everywhere.
      QAction *item = MenuCommandProxy(parent, command, row.Misc ? tr.MiscString(row.Misc) : command->text());
      item->setObjectName(*row.Name ? name : command->objectName() + QStringLiteral("Item"));
      parent->addAction(item);
      // Both pointers stay null when their command is missing, so their users test them.
      if (name == QLatin1String("AddFilesToPLSItem"))
        FAddFilesToPlaylist = item;
      else if (name == QLatin1String("SendToBurnerItem"))
        FSendToBurner = item;
    } else {
      parent->addAction(command);
    }
  }
  connect(FListMenu, &QMenu::aboutToShow, this, [this] { ListMenuAboutToShow(); });
  // The caption is read again as the submenu opens, so it follows the translation in force then.
  if (QMenu *sendTo = Submenu(QStringLiteral("SendToTBXSubmenuItem")))
    connect(sendTo, &QMenu::aboutToShow, this, [this] {
      if (!FSendToBurner)
        return;
      const QString text = TTavrinTranslationEngine::GetInstance().MiscString(568);
      FSendToBurner->setText(text);
      FSendToBurner->setToolTip(text);
      FSendToBurner->setStatusTip(text);
    });
}

// Runs at each opening, since the playlist mode can change in between. With FOwnList set, the
// playlist item and both group items are hidden, whatever the mode.
void TDatabaseListMenus::ListMenuAboutToShow()
{
  // "Add files/folders..." belongs to a playlist shown in the list.
  if (FAddFilesToPlaylist)
    FAddFilesToPlaylist->setVisible(!FOwnList && DbSession().InPlaylistMode());
  for (const char *name : {"ExpandAllGroupsAction", "CollapseAllGroupsAction"})
    if (QAction *item = FListMenu->findChild<QAction *>(QLatin1String(name)))
      item->setVisible(!FOwnList);
}

// The commands below Columns are the module's shared actions, and a missing one is skipped.
// Columns is filled once here and again whenever it opens.
void TDatabaseListMenus::BuildHeaderMenu()
{
  FHeaderMenu = new QMenu(&FTree);
  FHeaderMenu->setObjectName(QStringLiteral("HeaderTBXPopupMenu"));
  FHeaderMenu->setAccessibleName(QStringLiteral("Column header menu"));
  FColumnsMenu = AddSubmenu(FHeaderMenu, QStringLiteral("Columns"), QStringLiteral("ColsTBXSubmenuItem"));
  connect(FColumnsMenu, &QMenu::aboutToShow, this, [this] { RebuildColumnsMenu(); });
  FHeaderMenu->addSeparator();
  for (const char *name : {"actAutoFitColumns", "SortingAction"})
    if (QAction *command = ListCommand(name))
      FHeaderMenu->addAction(command);
  RebuildColumnsMenu();
}

void TDatabaseListMenus::RebuildColumnsMenu()
{
  // Deletes the items the menu owns and just takes off the others, so the shared
  // actConfigureColumns survives and can be added again.
  FColumnsMenu->clear();
  if (QAction *configure = ListCommand("actConfigureColumns"))
    FColumnsMenu->addAction(configure);
  FColumnsMenu->addSeparator();
  // FCurrentColumnFile, if set, names the template in use in place of the manager. The item is
  // bold if its path is the very same text.
  const QString current = FCurrentColumnFile ? FCurrentColumnFile() : TVTManager::GetInstance().ColumnFilename();
  AddColumnTemplateItems(*FColumnsMenu, ttDBEColumns, current, [this](const QString &AFile) { OnLoadColumnTemplate(AFile); });
}

// Remembers the template in the setting of the given view. False means that the view has no
// setting here and nothing was stored.
bool TDatabaseListMenus::StoreColumnTemplate(TBrowserSubViews AView, const QString &AFile)
{
  TRegTavrin &reg = *Glo()->Reg();
  switch (AView) {
  case bsvAlbumBrowser: reg.SetAlbumBrowserColumnTemplate(AFile); return true;
  case bsvCustomBrowser: reg.SetMusicLibraryColumnTemplate(AFile); return true;
  case bsvSimpleSearch: reg.SetSearchColumnTemplate(AFile); return true;
  case bsvPlaylistBrowser: reg.SetPlaylistBrowserColumnTemplate(AFile); return true;
  case bsvArtistBrowser: reg.SetArtistBrowserColumnTemplate(AFile); return true;
  default: return false;
  }
}

// With FChooseColumnFile set, that callback alone handles the choice: nothing is stored and the
// list is not touched. Otherwise the choice is stored for the active view and applied; in a view
// without a setting it is applied but not remembered.
void TDatabaseListMenus::OnLoadColumnTemplate(const QString &AFile)
{
  if (FChooseColumnFile) {
    FChooseColumnFile(AFile);
    return;
  }
  StoreColumnTemplate(Glo()->ActiveSubView(), AFile);
  TVTManager &manager = TVTManager::GetInstance();
  // Must come before CreateColumnsFromFile, which is given no tree and works on the active one.
  manager.SetActiveTree(&FList);
  manager.CreateColumnsFromFile(AFile);
}

// popup() returns at once; the chosen action is triggered later, from the event loop.
void TDatabaseListMenus::PopupListMenu(const QPoint &AGlobal)
{
  FListMenu->popup(AGlobal);
}

void TDatabaseListMenus::PopupHeaderMenu(const QPoint &AGlobal)
{
  FHeaderMenu->popup(AGlobal);
}

// Opens the list menu for context menu events of the tree and its viewport and lets the rest
// through. Returning true stops the event, so it does not climb from the viewport to the tree and
// open the menu a second time.
bool TDatabaseListMenus::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() != QEvent::ContextMenu || (AWatched != &FTree && AWatched != FTree.viewport()))
    return false;
  const auto *event = static_cast<QContextMenuEvent *>(AEvent);
  // The keyboard has no useful mouse position, so the point comes from the row. visualRect counts
  // in viewport coordinates, hence the mapping through the viewport: a row with left 0 and bottom
  // 39 gives (8, 39).
  if (event->reason() == QContextMenuEvent::Keyboard) {
    // Below the current row, or at the list's top when there is none.
    const QRect row = FTree.visualRect(FTree.currentIndex());
    const QPoint at = row.isValid() ? QPoint(row.left() + 8, row.bottom()) : QPoint(8, 8);
    PopupListMenu(FTree.viewport()->mapToGlobal(at));
  } else {
    PopupListMenu(event->globalPos());
  }
  return true;
}

// Triggering a command passes no value, so the rating is put on the module first; the other order
// would run the command with the previous one. UpsizeRating converts the tag before that. Without
// a module neither step does anything.
void TDatabaseListMenus::SetRatingHandler(int ATag)
{
  if (TActionDataModule *actions = TActionDataModule::Instance())
    actions->Rating = TQWJClassHelper::UpsizeRating(uint8_t(ATag));
  RunListCommand("SetRatingAction");
}

// The number chosen passes through GetReleaseTypeByImageIndex before it is stored, and the command
// runs after that.
void TDatabaseListMenus::SetReleaseTypeHandler(int AImageIndex)
{
  if (TActionDataModule *actions = TActionDataModule::Instance())
    actions->ReleaseType = quint8(TZ9GlobalNames::GetReleaseTypeByImageIndex(AImageIndex));
  RunListCommand("SetReleaseTypeAction");
}

// The tag is stored without a conversion, unlike the rating and the popularity.
void TDatabaseListMenus::SetQualityHandler(int ATag)
{
  if (TActionDataModule *actions = TActionDataModule::Instance())
    actions->Quality = quint8(ATag);
  RunListCommand("actSetQuality");
}

// Serves the Popularity submenu: UpsizeObscure converts the tag, and the result must be on the
// module before the command runs.
void TDatabaseListMenus::SetObscureHandler(int ATag)
{
  if (TActionDataModule *actions = TActionDataModule::Instance())
    actions->Obscure = TQWJClassHelper::UpsizeObscure(uint8_t(ATag));
  RunListCommand("SetObscureAction");
}

} // namespace tavrin
