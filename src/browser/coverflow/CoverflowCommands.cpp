// The cover flow's commands: the album menu of the strip and its actions, the picture operations on the album in
// front, the change of the cover order, and a double click on a cover. An album command selects every row of the
// track list first and then runs the command module's command, which takes the selection of this list while
// the cover flow is shown.

#include "browser/coverflow/CoverflowFileList.h"

#include "browser/coverflow/CoverflowSortForm.h"
#include "viewkit/menus/MenuItems.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseEnvironment.h"
#include "database/cache/TrackDataCache.h"
#include "foundation/IntegerList.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/CrossNavigationMenus.h"
#include "shell/commands/ToolWindows.h"
#include "browser/coverflow/GUIMotions.h"
#include "viewkit/tracklist/VSTTrackTree.h"
#include "viewkit/menus/DatabaseListMenus.h"
#include "viewkit/selection/SelectionManager.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

namespace tavrin {

namespace {

// Looks the action up by object name in the command module. The result is null when no module
// instance exists, so callers test it before use.
QAction *CoverflowModuleAction(const char *AName)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  return actions ? actions->FindAction(QLatin1String(AName)) : nullptr;
}

// Runs a module action by name on whatever is selected at that moment. It selects nothing itself,
// so an album command has to call SelectAllRows first, as RunAlbumCommand does. With no module or
// no such action the call does nothing.
void RunCoverflowModuleAction(const QString &AName)
{
  if (TActionDataModule *actions = TActionDataModule::Instance())
    if (QAction *a = actions->FindAction(AName))
      a->trigger();
}

// The album menu, one row per item in order: a submenu (Level + 1 rows below it), a separator, a command of the
// module or one of the view's own actions.
enum TCoverflowMenuKind { cmkSubmenu, cmkSeparator, cmkModule, cmkOwn, cmkValues };
// Picks the value table and the setter for a cmkValues row in BuildAlbumMenu. The other kinds of
// row keep cvNone, which stands for an empty table and no setter.
enum TCoverflowValues { cvNone, cvRating, cvReleaseType, cvQuality, cvPopularity };

// One row of the menu table. Its place in the tree comes from Level and from the rows before it,
// so the order of the rows is part of the data.
struct TCoverflowMenuRow
{
  // Index into the parents array of BuildAlbumMenu: 0 is the menu itself, 1 the latest level 0
  // submenu, 2 the latest level 1 submenu. A row may lie at most one level below the submenu
  // opened before it, or its parent would be null.
  int Level;
  TCoverflowMenuKind Kind;
  const char *Name;     // the action (module or own) or the submenu's object name
  const char *Caption;  // submenus and own actions
  int Misc = 0;         // a translated caption ("Misc Strings")
  // Read for cmkValues rows alone. A row of that kind must name a set here, since the setter is
  // called through a member pointer that is null for cvNone.
  TCoverflowValues Values = cvNone;
};

// Rows are read from top to bottom, each going below the latest submenu one level up.
// TranscodeMP3Action at level 2 lands in "Convert to" (level 1), which lands in "Tools" (level 0),
// and the separator at level 1 after the transcoders is back in "Tools". Moving a row past a
// submenu row therefore changes its parent. The names of cmkOwn rows must match the keys of the
// handler map in BuildAlbumMenu.
const TCoverflowMenuRow kCoverflowAlbumMenu[] = {
    {0, cmkSubmenu, "EditTBXSubmenuItem", "Edit"},
    {1, cmkModule, "FileListTaggerAction", "", 511},
    {1, cmkModule, "TagEditorAction", "", 512},
    {1, cmkSeparator, "", ""},
    {1, cmkValues, "RatingAlbumTBXSubmenuItem", "Rating", 0, cvRating},
    {1, cmkValues, "ReleaseTypeAlbumTBXSubmenuItem", "Release Type", 0, cvReleaseType},
    {1, cmkValues, "QualityAlbumTBXSubmenuItem", "Quality", 0, cvQuality},
    {1, cmkValues, "PopularityAlbumTBXSubmenuItem", "Popularity", 0, cvPopularity},
    {1, cmkSubmenu, "FavouritesAlbumTBXSubmenuItem", "Favourites"},
    {2, cmkModule, "AddAlbumToFavAction", ""},
    {2, cmkModule, "RemoveAlbumFromFavAction", ""},
    {0, cmkSubmenu, "ToolsAlbumTBXSubmenuItem", "Tools"},
    {1, cmkModule, "actFRWizard", ""},
    {1, cmkSeparator, "", ""},
    {1, cmkModule, "actCDBWizard", ""},
    {1, cmkSeparator, "", ""},
    {1, cmkSubmenu, "ConvertAlbumTBXSubmenuItem", "Convert to"},
    {2, cmkModule, "TranscodeMP3Action", ""},
    {2, cmkModule, "TranscodeFLACAction", ""},
    {2, cmkModule, "TranscodeOggAction", ""},
    {2, cmkModule, "TranscodeWAVAction", ""},
    {1, cmkSeparator, "", ""},
    {1, cmkModule, "actMPEGAnalyzer", ""},
    {0, cmkSubmenu, "DownloadAlbumTBXSubmenuItem", "Download"},
    {1, cmkOwn, "DownloadAlbumPictureAction", "Album picture..."},
    {0, cmkSubmenu, "PicturesAlbumTBXSubmenuItem", "Pictures"},
    {1, cmkOwn, "AddUpdatePictureAction", "Add/Update..."},
    {1, cmkSeparator, "", ""},
    {1, cmkOwn, "ReloadPictureAction", "Reload"},
    {1, cmkOwn, "RemovePictureAction", "Remove..."},
    {1, cmkSeparator, "", ""},
    {1, cmkOwn, "EditOriginalPictureAction", "Edit original"},
    {1, cmkOwn, "ViewOriginalPictureAction", "View original"},
    {1, cmkSeparator, "", ""},
    {1, cmkOwn, "LoadPictureFromTagsAction", "Load from tags"},
    {1, cmkOwn, "SavePictureToTagsAction", "Save to tags..."},
    {0, cmkSubmenu, "PlayQueueAlbumTBXSubmenuItem", "Play Queue"},
    {1, cmkOwn, "EnqueueAndPlayAlbumAction", "Enqueue and Play"},
    {1, cmkOwn, "EnqueueNextAlbumAction", "Enqueue Next"},
    {1, cmkOwn, "EnqueueLastAlbumAction", "Enqueue Last"},
    {0, cmkSubmenu, "PlaylistsAlbumTBXSubmenuItem", "Playlists"},
    {1, cmkSubmenu, "AddToPlaylistAlbumTBXSubmenuItem", "Add to Playlist"},
    {1, cmkSeparator, "", ""},
    {1, cmkModule, "actExportPlaylist", ""},
    {0, cmkSubmenu, "BrowseSearchAlbumTBXSubmenuItem", "Browse && Search"},
    {0, cmkSubmenu, "SelectAlbumTBXSubmenuItem", "Select"},
    {1, cmkOwn, "SelectAllAction", "Select All"},
    {1, cmkOwn, "SelectNoneAction", "Clear Selection"},
    {1, cmkOwn, "SelectInvertAction", "Invert Selection"},
    {0, cmkSubmenu, "SendToAlbumTBXSubmenuItem", "Send To"},
    {1, cmkModule, "actCopyFiles", ""},
    {1, cmkModule, "actMoveFiles", ""},
    {1, cmkModule, "RecycleBinListviewAction", ""},
    {1, cmkModule, "CopyToUserFolderAction", ""},
    {1, cmkSeparator, "", ""},
    {1, cmkOwn, "AddToCategoryAction", "Category (Add)..."},
    {1, cmkOwn, "RemoveFromCategoryAction", "No Category (Remove)"},
    {1, cmkSeparator, "", ""},
    {1, cmkModule, "actCDBWizard", "", 568},
    {1, cmkSeparator, "", ""},
    {1, cmkSubmenu, "DeviceTBXSubmenuItem", "Device"},
    {0, cmkOwn, "CFSortingAction", "Change Sorting..."},
};


} // namespace

// Builds the whole menu in one pass over the table. FStrip must exist already, as it becomes the
// menu's parent, so CreateAndRegister calls this after making the strip. Items whose content
// depends on the album in front are filled when their menu opens, not here.
void TCoverflowFileList::BuildAlbumMenu()
{
  FAlbumMenu = new QMenu(FStrip);
  FAlbumMenu->setObjectName(QStringLiteral("AlbumTBXPopupMenu"));
  FAlbumMenu->setAccessibleName(QStringLiteral("Album menu"));
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  // Slot n holds the submenu that takes the rows of level n. Four slots allow submenus down to
  // level 2, as a submenu row writes slot Level + 1.
  QMenu *parents[4] = {FAlbumMenu, nullptr, nullptr, nullptr};
  // Handlers of the view's own actions, keyed by the names used in the table. They are looked up
  // while the menu is built, and the chosen ones are copied into the connections, so the map may
  // end with this method.
  const std::map<QString, std::function<void()>> own = {
      {QStringLiteral("DownloadAlbumPictureAction"), [this] { DownloadAlbumPictureActionExecute(); }},
      {QStringLiteral("AddUpdatePictureAction"), [this] { AddUpdatePictureActionExecute(); }},
      {QStringLiteral("ReloadPictureAction"), [this] { ReloadPictureActionExecute(); }},
      {QStringLiteral("RemovePictureAction"), [this] { RemovePictureActionExecute(); }},
      {QStringLiteral("EditOriginalPictureAction"),
       [this] {
         // The id is -1 when no cover is in front. The picture commands go by the album id alone,
         // so the track list's selection stays untouched.
         if (TActionDataModule *actions = TActionDataModule::Instance(); actions && SelectedAlbumID() != -1)
           actions->EditOriginalPicture(SelectedAlbumID(), QString());
       }},
      {QStringLiteral("ViewOriginalPictureAction"),
       [this] {
         // Same guard as for editing: no module or no album in front means nothing is opened.
         if (TActionDataModule *actions = TActionDataModule::Instance(); actions && SelectedAlbumID() != -1)
           actions->ViewOriginalPicture(SelectedAlbumID(), QString());
       }},
      {QStringLiteral("LoadPictureFromTagsAction"), [this] { LoadPictureFromTagsActionExecute(); }},
      {QStringLiteral("SavePictureToTagsAction"),
       [this] {
         // The stored picture goes into the tags of the album's every track: the command takes the selection.
         TActionDataModule *actions = TActionDataModule::Instance();
         if (!actions || SelectedAlbumID() == -1)
           return;
         // Selecting comes first, because the command writes to the tracks selected when it is
         // called.
         SelectAllRows();
         actions->SaveAlbumPictureToTags(SelectedAlbumID());
       }},
      {QStringLiteral("EnqueueAndPlayAlbumAction"), [this] { RunAlbumCommand(QStringLiteral("EnqueueAndPlayAction")); }},
      {QStringLiteral("EnqueueNextAlbumAction"), [this] { RunAlbumCommand(QStringLiteral("PlayNextAction")); }},
      {QStringLiteral("EnqueueLastAlbumAction"), [this] { RunAlbumCommand(QStringLiteral("EnqueueAction")); }},
      {QStringLiteral("SelectAllAction"), [this] { SelectAll(); }},
      {QStringLiteral("SelectNoneAction"), [this] { SelectNone(); }},
      {QStringLiteral("SelectInvertAction"), [this] { SelectInvert(); }},
      {QStringLiteral("AddToCategoryAction"), [this] { if (SelectedAlbumID() != -1) RunAlbumCommand(QStringLiteral("AddToCategoryAction")); }},
      {QStringLiteral("RemoveFromCategoryAction"), [this] { if (SelectedAlbumID() != -1) RunAlbumCommand(QStringLiteral("RemoveFromCategoryAction")); }},
      {QStringLiteral("CFSortingAction"), [this] { CFSortingActionExecute(); }},
  };
  // The table order is the menu order. Each row finds its parent in the slots that earlier submenu
  // rows have set.
  for (const TCoverflowMenuRow &row : kCoverflowAlbumMenu) {
    QMenu *parent = parents[row.Level];
    const QString name = QString::fromLatin1(row.Name);
    switch (row.Kind) {
    case cmkSeparator:
      parent->addSeparator();
      break;
    case cmkSubmenu: {
      QMenu *menu = parent->addMenu(QString::fromUtf8(row.Caption));
      menu->setObjectName(name);
      new TEmptyMenuItem(menu);
      // Opens the next level for the rows that follow and replaces the previous submenu there:
      // "Tools" takes slot 1 from "Edit", so later level 1 rows go to "Tools".
      parents[row.Level + 1] = menu;
      // The album menu's "Device" stays hidden (the track menu's is the one shown).
      if (name == QLatin1String("DeviceTBXSubmenuItem"))
        menu->menuAction()->setVisible(false);
      // The album's tracks added to a playlist: the list's rows, which are the album's.
      if (name == QLatin1String("AddToPlaylistAlbumTBXSubmenuItem"))
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
          // The ids are collected by a function and the menu is filled on opening, so it works on
          // the rows the list holds then. Rows lying below another row are left out, so a file
          // does not bring in its subtracks as well.
          FillAlbumPlaylistMenu(*menu, QStringLiteral("AddToNewPlaylistCFAction"), [this] {
            QList<int> ids;
            for (const TTrackNodeModel::TNode node : FModel->NodesOfKind(tnkTrack))
              if (FModel->ParentOf(node) == TTrackNodeModel::kNoNode)
                ids << FModel->IDOf(node);
            return ids;
          });
        });
      if (name == QLatin1String("BrowseSearchAlbumTBXSubmenuItem"))
        connect(menu, &QMenu::aboutToShow, this, [menu] {
          // Linked on each opening, as the module may not exist when the menu is built. Without it
          // the submenu gets no links.
          if (TActionDataModule *actions = TActionDataModule::Instance())
            actions->CrossNavigation().Link(menu, cnmAlbumContext);
        });
      break;
    }
    case cmkValues: {
      QMenu *menu = parent->addMenu(QString::fromUtf8(row.Caption));
      menu->setObjectName(name);
      // The inner switch fills these three together: the value table, its length and the setter
      // that receives the chosen tag.
      const TValueItem *items = nullptr;
      size_t count = 0;
      void (TCoverflowFileList::*handler)(int) = nullptr;
      switch (row.Values) {
      case cvRating: items = kRatingItems, count = std::size(kRatingItems), handler = &TCoverflowFileList::SetRatingAlbum; break;
      case cvReleaseType:
        items = kReleaseTypeItems, count = std::size(kReleaseTypeItems),
        handler = &TCoverflowFileList::SetReleaseTypeAlbum;
        break;
      case cvQuality: items = kQualityItems, count = std::size(kQualityItems), handler = &TCoverflowFileList::SetQualityAlbum; break;
      case cvPopularity:
        items = kPopularityItems, count = std::size(kPopularityItems), handler = &TCoverflowFileList::SetObscureAlbum;
        break;
      // Leaves an empty table, so no item is made that could call the null setter.
      case cvNone: break;
      }
      // One connection body serves the four value menus: the setter chosen above is captured by
      // value and called on this view with the item's tag.
      AddValueItems(menu, name, items, count, [this, handler](int ATag) { (this->*handler)(ATag); });
      break;
    }
    case cmkModule: {
      QAction *command = CoverflowModuleAction(row.Name);
      if (!command)
        break; // a window without the command module (tests of the view alone)
      // An album command: the album's every track is selected first, and without an album in front nothing
      // happens.
      QAction *item = MenuCommandProxy(parent, command, row.Misc ? tr.MiscString(row.Misc) : command->text());
      // The suffix keeps the menu item apart from the command it stands for: TagEditorAction gives
      // "TagEditorActionAlbumItem", and that is the name by which Action() finds the item.
      item->setObjectName(command->objectName() + QStringLiteral("AlbumItem"));
      // Takes off what MenuCommandProxy connected to the click. Otherwise the command could run on
      // the old selection as well as through the handler below.
      disconnect(item, &QAction::triggered, nullptr, nullptr);
      // The command belongs to the module, so it is held through a QPointer: if it goes before
      // this menu, the click finds null and ends.
      connect(item, &QAction::triggered, this, [this, command = QPointer<QAction>(command)] {
        if (!command || SelectedAlbumID() == -1)
          return;
        // The order matters: trigger() runs the command at once, and the command reads the
        // selection.
        SelectAllRows();
        command->trigger();
      });
      if (command->objectName() == QLatin1String("actFRWizard")) {
        // "Rename Files..." drops down the rename templates below the command itself.
        QMenu *rename = parent->addMenu(command->text());
        // The submenu takes the command's place in the parent and holds the command's item as its
        // first entry. The templates are added on opening.
        rename->setObjectName(QStringLiteral("FRWTBXSubmenuItem"));
        rename->addAction(item);
        FillSubmenuOnOpening(*rename);
        // Leaves the case early, since the item already sits in the submenu and must not be added
        // to the parent too.
        break;
      }
      parent->addAction(item);
      // The caption numbered 568 is read again whenever the submenu opens, so the item shows the
      // text of the language active then. With the item as context, the connection ends when the
      // item does.
      if (row.Misc == 568)
        connect(parent, &QMenu::aboutToShow, item, [item] { item->setText(TTavrinTranslationEngine::GetInstance().MiscString(568)); });
      break;
    }
    case cmkOwn: {
      QAction *item = parent->addAction(QString::fromUtf8(row.Caption));
      item->setObjectName(name);
      const auto it = own.find(name);
      // A name missing from the map still gives a visible item, but a click on it does nothing.
      if (it != own.end())
        connect(item, &QAction::triggered, this, it->second);
      // Adds the item to the view as well, which is where Action() looks first.
      addAction(item);
      break;
    }
    }
  }
  // UpdateActionStates disables this action while no track row is selected. An album command
  // selects the rows itself, so the action has to be enabled before the user can pick it here.
  connect(FAlbumMenu, &QMenu::aboutToShow, this, [] {
    if (QAction *recycle = CoverflowModuleAction("RecycleBinListviewAction"))
      recycle->setEnabled(true);
  });
}

// Looks among the view's own actions first, then in the album menu and its submenus. A module
// command is found there only with the "AlbumItem" suffix. Before BuildAlbumMenu has run the menu
// part gives null.
QAction *TCoverflowFileList::Action(const QString &AName) const
{
  for (QAction *a : actions())
    if (a->objectName() == AName)
      return a;
  return FAlbumMenu ? FAlbumMenu->findChild<QAction *>(AName) : nullptr;
}

// Uses the tree's own selection, so its selectionChanged signal runs SelectionChanged, which
// brings the summary and the action states up to date before the command that follows.
void TCoverflowFileList::SelectAllRows()
{
  FTree->selectAll();
}

// The common path of the album commands that are run by name: check for an album in front, select
// its rows, run the action. With no album the selection stays as it was.
void TCoverflowFileList::RunAlbumCommand(const QString &AModuleAction)
{
  if (SelectedAlbumID() == -1)
    return;
  SelectAllRows();
  RunCoverflowModuleAction(AModuleAction);
}

// ATag is the tag of the chosen rating item and is passed on unchanged. The handler gets no album,
// so the rows selected just before decide what is rated.
void TCoverflowFileList::SetRatingAlbum(int ATag)
{
  if (SelectedAlbumID() == -1)
    return;
  SelectAllRows();
  TDatabaseListMenus::SetRatingHandler(ATag);
}

// Works like SetRatingAlbum, but the tag passed on is the image index of the release type.
void TCoverflowFileList::SetReleaseTypeAlbum(int AImageIndex)
{
  if (SelectedAlbumID() == -1)
    return;
  SelectAllRows();
  TDatabaseListMenus::SetReleaseTypeHandler(AImageIndex);
}

// Quality is set on the same terms: the album's rows are selected first, and nothing happens
// without an album in front.
void TCoverflowFileList::SetQualityAlbum(int ATag)
{
  if (SelectedAlbumID() == -1)
    return;
  SelectAllRows();
  TDatabaseListMenus::SetQualityHandler(ATag);
}

// Setter of the "Popularity" submenu; the tag of the chosen item goes to the handler as it is.
void TCoverflowFileList::SetObscureAlbum(int ATag)
{
  if (SelectedAlbumID() == -1)
    return;
  SelectAllRows();
  TDatabaseListMenus::SetObscureHandler(ATag);
}

// Makes the cover in front load a new file. It runs from the end of the picture commands, whose
// callbacks first check that the same album is still in front.
void TCoverflowFileList::GiveCurrentCoverPicture(const QString &AFilename)
{
  const int index = FStrip->GetCurrentSelectedImage();
  TGUIMotionsImage *cover = FStrip->Image(index);
  if (!cover)
    return;
  cover->ThreadedPictureLocation = AFilename;
  // Marks the picture as waiting to be loaded, the same state FillDone gives a new cover that has
  // a file.
  cover->ThreadStatus = stInitialized;
  // Asks ImageLoaded to select the cover once a picture has arrived. It must be set before Reset,
  // which may start the loading.
  FZoomSelectedImage = true;
  FStrip->Reset();
}

void TCoverflowFileList::RemovePictureActionExecute()
{
  const int album = SelectedAlbumID();
  TActionDataModule *actions = TActionDataModule::Instance();
  if (album == -1 || !actions)
    return;
  // The command module asks, removes the picture from the library and its caches (and the file, unless the user
  // keeps it) and tells the views; the cover then shows the default picture and stays in front.
  actions->RemovePicture(album, QString(), [self = QPointer<TCoverflowFileList>(this), album](bool ARemoved) {
    // The answer may come when the view is gone or another cover is in front. The stored album id
    // is compared so that the wrong cover is not emptied.
    if (!ARemoved || !self || self->SelectedAlbumID() != album)
      return;
    const int index = self->FStrip->GetCurrentSelectedImage();
    self->FZoomSelectedImage = true;
    if (TGUIMotionsImage *cover = self->FStrip->Image(index)) {
      // Path, file name, decoded picture and state are cleared together. A path left behind could
      // bring the removed picture back.
      cover->ThreadedPictureLocation.clear();
      cover->PictureLocation.clear();
      cover->Picture = QImage();
      cover->ThreadStatus = stNone;
    }
    self->FStrip->Reset();
    // Forced, because the index has not changed.
    self->FStrip->ForceSelectImage(index);
  });
}

// Callers either let the user choose a file (empty name) or hand one over. The work ends in a
// callback, so the album id is captured now and compared again at the end.
void TCoverflowFileList::AddUpdatePictureActionExecute(const QString &AExistingFilename, bool AVerbose)
{
  const int album = SelectedAlbumID();
  TActionDataModule *actions = TActionDataModule::Instance();
  if (album == -1 || !actions)
    return;
  // The command module lets the user choose the file (or takes the one given), places it by the picture rules and
  // stores it on a worker; the cover then loads the new file and comes to the front.
  TActionDataModule::TAlbumPictureRequest request;
  request.AlbumID = album;
  const int index = FStrip->GetCurrentSelectedImage();
  // FItems runs parallel to the strip's covers, since FillDone adds one cover per item in order.
  // The bounds check covers an empty strip, where the names stay blank.
  if (index >= 0 && size_t(index) < FItems.size()) {
    request.AlbumName = FItems[size_t(index)].AlbumName;
    request.AlbumArtist = FItems[size_t(index)].AlbumArtist;
  }
  request.OriginalPicture = TActionDataModule::OriginalPictureOf(album, QString());
  request.ExistingFilename = AExistingFilename;
  request.Verbose = AVerbose;
  actions->AddUpdateAlbumPicture(request, [self = QPointer<TCoverflowFileList>(this), album](bool AStored,
                                                                                           const QString &AFile) {
    if (!AStored || !self || self->SelectedAlbumID() != album)
      return;
    // The former busy state is kept and put back, so a busy phase begun elsewhere is not ended by
    // this one.
    const bool busy = DbSession().Busy();
    DbSession().SetBusy(true);
    self->GiveCurrentCoverPicture(AFile);
    DbSession().SetBusy(busy);
  });
}

// Stores the given file for the album in front, with the verbose flag off.
void TCoverflowFileList::UpdatePicture(const QString &AFilename)
{
  AddUpdatePictureActionExecute(AFilename, false);
}

void TCoverflowFileList::DownloadAlbumPictureActionExecute()
{
  const int album = SelectedAlbumID();
  if (album == -1)
    return;
  TActionDataModule *actions = TActionDataModule::Instance();
  // Asks the module whether the command may run before the search begins.
  if (!actions || !actions->CommandAllowed(true))
    return;
  // The command module's picture search stores the picture taken; the cover in front then shows it.
  QString artist, name;
  const int index = FStrip->GetCurrentSelectedImage();
  if (index >= 0 && size_t(index) < FItems.size()) {
    name = FItems[size_t(index)].AlbumName;
    artist = FItems[size_t(index)].AlbumArtist;
  }
  actions->DownloadAlbumPicture(album, artist, name, [self = QPointer<TCoverflowFileList>(this), album](const QString &AFile) {
    // Besides the album check, the name must belong to an existing file; an empty or vanished one
    // leaves the cover as it is.
    if (self && self->SelectedAlbumID() == album && !AFile.isEmpty() && QFileInfo(AFile).isFile())
      self->GiveCurrentCoverPicture(AFile);
  });
}

void TCoverflowFileList::ReloadPictureActionExecute()
{
  TActionDataModule *actions = TActionDataModule::Instance();
  const int album = SelectedAlbumID();
  if (!actions || album == -1)
    return;
  // The original file stored again; the cover then shows it anew.
  actions->ReloadPicture(album, QString(), [self = QPointer<TCoverflowFileList>(this), album](bool AStored) {
    if (!AStored || !self || self->SelectedAlbumID() != album)
      return;
    // A cover without a file keeps the picture it shows. Otherwise its own path is given to it
    // again, which resets the load state and makes the strip read the file anew.
    if (TGUIMotionsImage *cover = self->FStrip->Image(self->FStrip->GetCurrentSelectedImage());
        cover && !cover->ThreadedPictureLocation.isEmpty())
      self->GiveCurrentCoverPicture(cover->ThreadedPictureLocation);
  });
}

void TCoverflowFileList::LoadPictureFromTagsActionExecute()
{
  TActionDataModule *actions = TActionDataModule::Instance();
  const int album = SelectedAlbumID();
  if (!actions || album == -1 || !actions->CommandAllowed(true))
    return;
  // The album's files in the list's order: the first whose tags hold a front picture gives it.
  QStringList files;
  // Top level tracks alone are taken, so a file with subtracks is listed once. A track no longer
  // in the cache is passed over.
  for (const TTrackNodeModel::TNode node : FModel->NodesOfKind(tnkTrack))
    if (FModel->ParentOf(node) == TTrackNodeModel::kNoNode)
      if (const TTrackPtr track = TDataCacheManager::GetInstance().Cache().Find(FModel->IDOf(node)))
        files << TSelectionManager::FullPath(*track);
  // The callback holds no pointer to this view: it sends a refresh to the browser views, so it may
  // run after the view has closed.
  actions->LoadAlbumPictureFromTags(files, album, [](bool AStored) {
    if (AStored)
      BrowserEventManager().CastNotification(dvgRefreshViews, -1);
  });
}

void TCoverflowFileList::CFSortingActionExecute()
{
  // Shared by the dialog and the hook. Cancelling leaves the covers alone.
  const auto done = [self = QPointer<TCoverflowFileList>(this)](bool AOk) {
    if (!self || !AOk)
      return;
    // The template comes first, as PopulateView builds its ORDER BY clause from FActiveTemplate.
    self->LoadActiveTemplate();
    self->PopulateView();
  };
  // When a hook is set it answers instead of the form, and the refill follows at once.
  if (FSortDialogHook) {
    done(FSortDialogHook());
    return;
  }
  TCoverflowSortForm::ChangeCoverflowSort(window(), done);
}

// Runs the action chosen in the settings, which keep one choice for a playing and one for a
// stopped player. A cover flow without the command module gets this far too, but the named
// commands then do nothing.
void TCoverflowFileList::AlbumDoubleclickActionExecute()
{
  TActionDataModule *actions = TActionDataModule::Instance();
  if (actions && !actions->CommandAllowed(true))
    return;
  bool playing = false;
  // Without a player object the settings for a stopped player apply.
  if (QObject *player = Glo()->Player())
    playing = player->property("IsPlaying").toBool();
  TTavrinSession &session = DbSession();
  const int action = playing ? session.DoubleClickActionPlaying() : session.DoubleClickAction();
  const int mode = playing ? session.NowPlayingEnqueueModePlaying() : session.NowPlayingEnqueueMode();
  // Action 3 opens an external application and keeps the user's own selection even if the
  // preference asks for all tracks.
  if (Glo()->Reg()->PREFS_TransferAllItems() && action != 3)
    SelectAllRows();
  switch (action) {
  case 0: RunCoverflowModuleAction(QStringLiteral("actMPEGAnalyzer")); break;
  case 1: RunCoverflowModuleAction(QStringLiteral("TagEditorAction")); break;
  case 2:
    // Mode 0 enqueues and plays, 1 plays next, any other value enqueues at the end.
    // RunAlbumCommand selects all rows, so here the whole album is queued whatever the preference
    // says.
    RunAlbumCommand(mode == 0 ? QStringLiteral("EnqueueAndPlayAction")
                              : mode == 1 ? QStringLiteral("PlayNextAction") : QStringLiteral("EnqueueAction"));
    break;
  case 3: RunCoverflowModuleAction(QStringLiteral("LaunchDefaultExternalApplication")); break;
  default: break;
  }
}

} // namespace tavrin
