/*
 * Shows the library's artists as a tree, optionally grouped and sub-grouped with albums below, and
 * tells the rest of the program which tracks belong to the focused node. A refresh turns the
 * filter panel's condition and the active template into a list read, on a worker thread when the
 * data module offers a worker connection, and ShowArtistList puts the result into the model and
 * restores the focus. Focus changes run through HandOver, which builds an SQL condition for the
 * node and casts it to the other views. Flags shared by these paths steer them: FBuilding mutes
 * focus changes made by the code itself, FStoredID and FForceContentReload decide whether the same
 * artist is handed over again, and FListGeneration discards outdated reads. Menu commands act on
 * the checked artists when there are any and otherwise on the focused node, though some take the
 * focused artist alone.
 */
#include "viewkit/menus/MenuItems.h"
#include "browser/artists/ArtistBrowserFrame.h"
#include "viewkit/artists/ArtistInfoEditor.h"

#include "browser/albums/AlbumBrowserViewFrame.h"
#include "browser/albums/AlbumFindForm.h"
#include "browser/artists/ArtistFilterFrame.h"
#include "browser/artists/ArtistGroupingForm.h"
#include "browser/artists/ArtistHintWindow.h"
#include "browser/artists/ArtistItemDelegate.h"
#include "browser/artists/ArtistTreeModel.h"
#include "browser/artists/ArtistViewDataModule.h"
#include "browser/explorer/ExplorerNodeCommands.h"
#include "browser/summary/SummaryItems.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseFromHelper.h"
#include "database/DatabaseSchema.h"
#include "database/Favourites.h"
#include "foundation/IntegerList.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoRow.h"
#include "platform/shell/Shell.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AlbumNavigationOwner.h"
#include "shell/commands/CrossNavigationMenus.h"
#include "shell/commands/ToolWindows.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/pictures/TavrinImageCacheController.h"
#include "viewkit/tagging/RenameArtist.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QAction>
#include <QDropEvent>
#include <QFileDialog>
#include <QHelpEvent>
#include <QInputDialog>
#include <QMouseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

namespace tavrin {

namespace {

// Used both for saving the filter state in FilterAction and for following filter events in
// OnTavrinEvent. The two must name the same file, or the panel would save to one state and follow
// another.
const char *const kArtistBrowserStateFile = "ArtistBrowser.xml";

} // namespace

// A null module means the shared one of the program. The frame keeps a plain pointer and does not
// delete it, so a module passed in has to outlive the frame.
TArtistBrowserFrame::TArtistBrowserFrame(TArtistViewDataModule *ADataModule)
    : FDataModule(ADataModule ? ADataModule : &ProgramArtistViewDataModule())
{
}

TArtistBrowserFrame::~TArtistBrowserFrame()
{
  // An override cursor belongs to the application, not to this widget. If the frame goes while a
  // list is still being read, the wait cursor would otherwise stay for the whole program, since
  // the worker's result is dropped once the frame is gone.
  if (FLoadingShown)
    QApplication::restoreOverrideCursor();
  // The next start focuses the artist focused now; the model points into the list, so it goes first.
  if (FTree) {
    // Has to come before the model is taken off the tree: without a model there is no current
    // index and -1 would be stored instead of the artist.
    StoreSelectedArtist();
    FTree->setModel(nullptr);
  }
  if (FFilterFrame) {
    TRegTavrin &reg = *Glo()->Reg();
    reg.SetArtistBrowserFilterCollapsed(FFilterFrame->Collapsed());
  }
}

// Builds the frame in dependency order: model and delegate before the tree that uses them, the
// model set before its selection model is connected, and the filter panel before UpdateSettings,
// which writes to it. Nothing is read from the artist list here. The frame is just marked as
// needing a refresh, and ShowView starts the read.
void TArtistBrowserFrame::CreateAndRegister(bool ARegister)
{
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  AddToLog(QStringLiteral("TArtistBrowserFrame.CreateAndRegister"), elBegin, true);
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  FModel = new TArtistTreeModel(*FDataModule, this);
  FDelegate = new TArtistItemDelegate(FDataModule->Thumbnails(), this);
  FTree = new TBrowserDrawTree(this);
  FTree->setObjectName(QStringLiteral("VDT"));
  FTree->setAccessibleName(GetViewName());
  FTree->SetEmptyTexts(tr.AlbumViewString(32), tr.AlbumViewString(33), tr.AlbumViewString(34));
  FTree->setModel(FModel);
  FTree->setItemDelegate(FDelegate);
  FTree->setHeaderHidden(true);
  FTree->setIndentation(10);
  FTree->setRootIsDecorated(true);
  FTree->setSelectionMode(QAbstractItemView::SingleSelection);
  FTree->setMouseTracking(true);
  FTree->setUniformRowHeights(false);
  FTree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  FTree->setFrameShape(QFrame::NoFrame);
  // Text for the tree's search by typing. Groups, sub-groups and albums give an empty string, so
  // that artists alone offer something to match.
  FTree->SearchText = [this](const QModelIndex &AIndex) {
    const TArtistNodeData *node = FModel->Node(AIndex);
    const TArtistDBItem *item = node && node->Kind == ankArtist ? FModel->Artist(AIndex) : nullptr;
    return item ? SearchTextOf(*item) : QString();
  };
  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName(QStringLiteral("ArtisTSpTBXPopupMenu"));
  BuildMenus();
  FTree->setAcceptDrops(true);
  FTree->viewport()->setAcceptDrops(true);
  // The filter sees the viewport's events before the tree handles them. The right-click logic
  // depends on this: the mouse state is prepared before the press moves the focus and so triggers
  // HandOver.
  FTree->viewport()->installEventFilter(this);
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu key on the tree; the viewport's own requests come through the event filter.
  connect(FTree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &APoint) { PopupRequested(FTree->viewport()->mapToGlobal(APoint), false); });
  FFilterFrame = new TArtistFilterFrame(this);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FFilterFrame);
  layout->addWidget(FTree, 1);
  connect(FFilterFrame, &TFilterFrame::ApplyClicked, this, &TArtistBrowserFrame::FilterAction);
  connect(FFilterFrame, &TFilterFrame::ResetClicked, this, &TArtistBrowserFrame::ResetAction);
  connect(FFilterFrame, &TFilterFrame::CloseClicked, this,
          [] { BrowserEventManager().CastNotification(artHideFilter, -1); });
  // Holding an arrow key runs through many rows, and handing over each would reload the track list
  // every time. Changes are therefore ignored while the key is held, and KeyReleased hands over
  // the row where the focus stopped. With FBuilding set, the code is moving the focus itself and
  // hands over afterwards where needed.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &ACurrent) {
    if (!FBuilding && !FTree->ArrowHeld())
      HandOver(ACurrent);
  });
  connect(FTree, &TBrowserDrawTree::KeyReleased, this, [this] { HandOver(FTree->currentIndex()); });
  // Tells the tree when the focus is to stay put: while a hand-over or another operation marks the
  // session busy, or while the database is at work. HandOver would ignore a change made in the
  // busy time, leaving the highlighted row and the shown tracks apart.
  FTree->FocusLocked = [] {
    const TTavrinSession &session = *TTavrinSession::GetInstance();
    return session.Busy() || session.DatabaseActivity();
  };
  connect(FTree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &AIndex) {
    const TArtistNodeData *node = FModel->Node(AIndex);
    if (node && node->Kind == ankAlbum)
      if (QAction *play = Action(QStringLiteral("PlayArtistAction")))
        play->trigger();
  });
  // The hover buttons work on the row under the mouse, whereas the commands act on the focused
  // node. The row is therefore focused first, then the command runs.
  connect(FDelegate, &TArtistItemDelegate::HoverCommand, this, [this](int ACode, const QModelIndex &AIndex) {
    FTree->setCurrentIndex(AIndex);
    RunHoverCommand(ACode);
  });
  connect(&FDataModule->Thumbnails(), &TThumbnailLoader::Arrived, FTree->viewport(), qOverload<>(&QWidget::update));
  // A failure here is logged and the frame is built all the same; an exception leaving this method
  // would lose the whole view because the libraries could not be listed.
  try {
    FFilterFrame->RethinkLibraries();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("RethinkLibraries: %1").arg(QString::fromUtf8(e.what())), elError);
  }
  // Comes before the filter is restored, so the template, picture size and check boxes already
  // follow the settings. It also sets FDoRebuildList, which makes the first refresh a full read.
  UpdateSettings();
  try {
    FFilterFrame->RestoreArtistBrowserFilter();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Restore Filter: %1").arg(QString::fromUtf8(e.what())), elError);
  }
  FFilterFrame->SetCollapsed(Glo()->Reg()->ArtistBrowserFilterCollapsed());
  SetNeedsRefresh(true);
  AddToLog(QStringLiteral("TArtistBrowserFrame.CreateAndRegister"), elEnd, true);
}

QString TArtistBrowserFrame::GetViewName() const
{
  return TTavrinTranslationEngine::GetInstance().MiscString(347);
}

// Looks a command up by its object name among the ones BuildMenus made. Names are the link between
// menus, hover commands and enabling, so renaming one in BuildMenus means renaming it at each
// caller; several of them use the result without a null check.
QAction *TArtistBrowserFrame::Action(const QString &AName) const
{
  for (QAction *a : FActions)
    if (a->objectName() == AName)
      return a;
  return nullptr;
}

// Creates the context menu once. Commands made through make are also gathered in FActions, where
// Action finds them by name. Those with a shortcut are added to the frame as well, because a
// shortcut of an action that sits just in a popup menu would have no visible widget to work from.
void TArtistBrowserFrame::BuildMenus()
{
  const auto make = [this](QMenu *AMenu, const char *AName, const QString &ACaption, std::function<void()> AHandler) {
    return AddViewCommand(this, FActions, AMenu, AName, ACaption, std::move(AHandler));
  };
  TActionDataModule *actions = TActionDataModule::Instance();
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  // A command of the command module under a caption of this menu; left out when the program has no such module.
  const auto command = [this, actions](QMenu *AMenu, QAction *ACommand, const QString &ACaption = QString()) {
    if (actions && ACommand)
      AMenu->addAction(MenuCommandProxy(this, ACommand, ACaption.isEmpty() ? ACommand->text() : ACaption));
  };
  QMenu *edit = FPopupMenu->addMenu(QStringLiteral("Edit"));
  edit->setObjectName(QStringLiteral("EditTBXSubmenuItem"));
  if (actions) {
    command(edit, actions->FileListTaggerAction, tr.MiscString(511));
    command(edit, actions->TagEditorAction, tr.MiscString(512));
    command(edit, actions->FN2TAction);
  }
  QAction *information =
      make(edit, "ArtistInformationAction", QStringLiteral("Artist Information..."), [this] { EditArtistInformation(); });
  // The shortcut is limited to the frame and its children, so that the same key in another view of
  // the main window neither triggers this command nor becomes ambiguous.
  information->setShortcut(QKeySequence(Qt::Key_F2));
  information->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(information);
  edit->addSeparator();
  FValueMenus = AddTrackValueMenus(edit, QStringLiteral("Artist"), [this](TTrackValue AKind, int ATag) {
    SetValueExecute(AKind, ATag);
  });
  edit->addSeparator();
  QMenu *favourites = edit->addMenu(QStringLiteral("Favourites"));
  favourites->setObjectName(QStringLiteral("FavouritesTBXSubmenuItem"));
  make(favourites, "AddFavouriteArtistAction", QStringLiteral("Add Artist"), [this] { SetFavourite(true); });
  make(favourites, "RemoveFavouriteArtistAction", QStringLiteral("Remove Artist"), [this] { SetFavourite(false); });

  AddToolsMenu(this, *FPopupMenu);

  // The picture download window is not part of the program yet: its entry says so.
  QMenu *download = FPopupMenu->addMenu(QStringLiteral("Download"));
  download->setObjectName(QStringLiteral("DownloadTBXSubmenuItem"));
  make(download, "DownloadArtistPictureAction", QStringLiteral("Artist picture..."), [this] {
    if (TActionDataModule *module = TActionDataModule::Instance())
      module->ShowNotAvailable(Action(QStringLiteral("DownloadArtistPictureAction")));
  });
  make(download, "DownloadArtistInformationAction", QStringLiteral("Artist information..."),
       [this] { DownloadArtistInformation(); });
  QMenu *pictures = FPopupMenu->addMenu(QStringLiteral("Pictures"));
  pictures->setObjectName(QStringLiteral("PicturesTBXSubmenuItem"));
  make(pictures, "AddPictureAction", QStringLiteral("Add/Update..."), [this] { AddPictureExecute(); });
  make(pictures, "ReloadPictureAction", QStringLiteral("Reload"), [this] { ReloadPicture(); });
  make(pictures, "RemovePictureAction", QStringLiteral("Remove..."), [this] { RemovePictureExecute(); });
  make(pictures, "EditOriginalAction", QStringLiteral("Edit original"), [this] {
    // A missing artist is ignored silently, while an artist whose original picture is no longer on
    // disc gets a message. The two cases are kept apart by the second test of item.
    const TArtistDBItem *item = GetSelectedItem();
    if (item && QFileInfo::exists(item->OriginalPicture()))
      Glo()->EditPicture(item->OriginalPicture());
    else if (item)
      MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(508), mtError, QMessageBox::Ok);
  });
  make(pictures, "ViewOriginalAction", QStringLiteral("View original"), [this] {
    const TArtistDBItem *item = GetSelectedItem();
    if (item && QFileInfo::exists(item->OriginalPicture()))
      TShell::OpenDocument(item->OriginalPicture());
  });
  make(pictures, "SavePictureToTagsAction", QStringLiteral("Save to tags..."), [this] {
    // The question is asked when artists are checked, since the command then runs over all of
    // them. With no checks CommandArtists yields the focused artist alone and no confirmation is
    // needed.
    if (FModel->AnyChecked() && !ConfirmMultiArtistCommand())
      return;
    if (TActionDataModule *actions = TActionDataModule::Instance())
      actions->SaveArtistPictureToTags(CommandArtists());
  })->setToolTip(QStringLiteral("Applies the artist picture to the files tags"));
  QMenu *queue = FPopupMenu->addMenu(QStringLiteral("Play Queue"));
  queue->setObjectName(QStringLiteral("PlayQueueTBXSubmenuItem"));
  make(queue, "PlayArtistAction", QStringLiteral("Enqueue and Play"), [this] { EnqueueFocused(aekAndPlay); });
  make(queue, "EnqueueNextArtistAction", QStringLiteral("Enqueue Next"), [this] { EnqueueFocused(aekNext); });
  make(queue, "EnqueueLastArtistAction", QStringLiteral("Enqueue Last"), [this] { EnqueueFocused(aekLast); });
  AddBrowseSearchMenu(*FPopupMenu, QStringLiteral("ArtVLinkSubmenuItem"), cnmArtistView);
  QMenu *select = FPopupMenu->addMenu(QStringLiteral("Select"));
  select->setObjectName(QStringLiteral("SelectTBXSubmenuItem"));
  make(select, "SelectAllAction", QStringLiteral("Select All"), [this] { SelectArtists(asAll); });
  make(select, "SelectNoneAction", QStringLiteral("Clear Selection"), [this] { SelectArtists(asNone); });
  make(select, "InvertSelectAction", QStringLiteral("Invert Selection"), [this] { SelectArtists(asInvert); });
  select->addSeparator();
  make(select, "SelectWithPicturesAction", QStringLiteral("Select Artists With Pictures"),
       [this] { SelectArtists(asWithPictures); });
  make(select, "SelectWithoutPicturesAction", QStringLiteral("Select Artists Without Pictures"),
       [this] { SelectArtists(asWithoutPictures); });
  // Two commands share one handler and differ in the selection kind. The init capture "which =
  // which" is needed because a structured binding cannot be captured by plain name in every C++17
  // compiler.
  for (const auto &[name, caption, which] :
       {std::tuple{"SelectStartingWithAction", "Select Artists Starting With", asStartingWith},
        std::tuple{"SelectContainingAction", "Select Artists Containing", asContaining}})
    make(select, name, QLatin1String(caption), [this, which = which] {
      const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
      // The dialog is opened without blocking and deletes itself when closed, so the handler
      // returns before the user has typed anything. The answer arrives through textValueSelected,
      // connected with the frame as context, which ends the connection if the frame goes first.
      auto *input = new QInputDialog(this);
      input->setAttribute(Qt::WA_DeleteOnClose);
      input->setWindowTitle(tr.MiscString(47));
      input->setLabelText(tr.MiscString(48));
      connect(input, &QInputDialog::textValueSelected, this, [this, which](const QString &AText) {
        // An empty text is a prefix and a part of every name, so without this test it would check
        // all artists.
        if (!AText.isEmpty())
          SelectArtists(which, AText);
      });
      input->open();
    });
  QMenu *tools = FPopupMenu->addMenu(QStringLiteral("Artist view tools"));
  tools->setObjectName(QStringLiteral("ArtistViewToolsTBXSubmenuItem"));
  make(tools, "GroupingAction", QStringLiteral("Grouping..."), [this] { GroupingActionExecute(); });
  QAction *albumArtists = make(tools, "AlbumArtistModeAction", QStringLiteral("Album Artist mode"), [this] {
    // Qt switches a checkable action before it emits the trigger, so isChecked already gives the
    // new state here. Setting and session are both written before the refresh, because the list is
    // read with the session's options.
    const bool on = Action(QStringLiteral("AlbumArtistModeAction"))->isChecked();
    Glo()->Reg()->SetAlbumArtistModeActive(on);
    TTavrinSession::GetInstance()->SetArtistAlbumArtistMode(on);
    FDoRebuildList = true;
    RefreshAction();
  });
  albumArtists->setCheckable(true);
  QMenu *size = tools->addMenu(QStringLiteral("Thumbnail Size"));
  size->setObjectName(QStringLiteral("ThumbnailSizeTBXSubmenuItem"));
  auto *sizes = new QActionGroup(this);
  // The four sizes form an exclusive group. Each action is named after its size, for example 64
  // gives Size64x64Action, and aboutToShow builds the same name from the delegate's current size
  // to tick the right entry. The name is held in a variable so that the pointer from constData
  // stays valid during the call.
  for (const int s : {32, 64, 96, 128}) {
    const QByteArray name = QStringLiteral("Size%1x%1Action").arg(s).toLatin1();
    QAction *a = make(size, name.constData(), QStringLiteral("%1*%1 pixels").arg(s), [this, s] {
      Glo()->Reg()->SetPREFS_ArtistPICSize(s);
      SetPictureSize(s);
    });
    a->setCheckable(true);
    sizes->addAction(a);
  }
  tools->addSeparator();
  make(tools, "MarkAsArtistAction", QStringLiteral("Mark as \"Artist\""), [this] { MarkFocused(true); });
  make(tools, "MarkAsGroupAction", QStringLiteral("Mark as \"Group\""), [this] { MarkFocused(false); });
  make(tools, "RenameArtistAction", QStringLiteral("Rename Artist"), [this] {
    const TArtistDBItem *item = GetSelectedItem();
    if (!item)
      return;
    // The rename gets the connection parameters, the management module and an owner window from
    // here and runs outside this frame's data module. The artist is passed by name and by id.
    TRenameArtistServices services;
    services.Params = TDatabaseConnection::ActiveConnectionParams();
    services.Module = MMDM();
    services.Owner = window();
    RenameArtist(item->ArtistName, item->ArtistID, services);
  });
  FPopupMenu->addSeparator();
  QAction *find = make(FPopupMenu, "FindArtistAction", QStringLiteral("Find Artist"), [this] {
    // The find window can outlive this frame, so its callback holds a guarded pointer and does
    // nothing once the frame is gone. Whether an artist is focused is passed along as the first
    // argument.
    TAlbumFindForm::FindArtist(GetSelectedItem() != nullptr, this,
                               [self = QPointer<TArtistBrowserFrame>(this)](const QString &AText, bool AForward,
                                                                           bool AFromStart) {
                                 if (self)
                                   self->FindArtist(AText, AForward, AFromStart);
                               });
  });
  find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(find);
  make(FPopupMenu, "BrowseSelectedArtistsAction", QStringLiteral("Browse Selected Artists"),
       [this] { BrowseSelectedArtists(); });
  QAction *refresh = make(FPopupMenu, "RefreshArtistsAction", QStringLiteral("Refresh"), [this] {
    FDoRebuildList = true;
    RefreshAction();
  });
  refresh->setShortcut(QKeySequence(Qt::Key_F5));
  refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(refresh);
  // States are brought up to date each time the menu opens, not when the focus or checks change.
  // Code that triggers an action without opening the menu, such as a hover command, may therefore
  // meet the state left by the last opening.
  connect(FPopupMenu, &QMenu::aboutToShow, this, [this] {
    Action(QStringLiteral("AlbumArtistModeAction"))->setChecked(TTavrinSession::GetInstance()->ArtistAlbumArtistMode());
    const int size = FDelegate->PictureSize();
    if (QAction *a = Action(QStringLiteral("Size%1x%1Action").arg(size)))
      a->setChecked(true);
    const TArtistDBItem *artist = GetSelectedItem();
    for (const char *name : {"ArtistInformationAction", "AddPictureAction", "MarkAsArtistAction", "MarkAsGroupAction",
                             "RenameArtistAction", "DownloadArtistPictureAction"})
      Action(QLatin1String(name))->setEnabled(artist != nullptr);
    // These commands go through CommandArtists, so checked artists are enough and no artist needs
    // the focus. The group above works on the focused artist alone.
    for (const char *name : {"AddFavouriteArtistAction", "RemoveFavouriteArtistAction", "RemovePictureAction",
                             "SavePictureToTagsAction"})
      Action(QLatin1String(name))->setEnabled(artist != nullptr || FModel->AnyChecked());
    const bool original = artist && QFileInfo::exists(artist->OriginalPicture());
    for (const char *name : {"ReloadPictureAction", "ViewOriginalAction", "EditOriginalAction"})
      Action(QLatin1String(name))->setEnabled(original);
    // Any node that belongs to an artist will do here, including sub-groups and albums, because
    // NodeDetailIDs can gather the tracks of each of them. GetSelectedItem would accept artist
    // rows alone.
    const bool node = FModel->Artist(FTree->currentIndex()) != nullptr;
    for (const char *name : {"PlayArtistAction", "EnqueueNextArtistAction", "EnqueueLastArtistAction"})
      Action(QLatin1String(name))->setEnabled(node || FModel->AnyChecked());
    Action(QStringLiteral("BrowseSelectedArtistsAction"))->setEnabled(FModel->ChecksShown());
    const TArtistNodeData *focused = FModel->Node(FTree->currentIndex());
    const bool valued = focused && (focused->Kind == ankArtist || focused->Kind == ankAlbum);
    if (focused)
      for (QMenu *menu : FValueMenus)
        menu->setEnabled(valued);
  });
}

// Takes over the settings as a whole: template, picture size, filter panel, check boxes and hover
// commands. It does not read the list itself; it empties the cache and marks the frame, and the
// next RefreshAction or ShowView does the reading.
void TArtistBrowserFrame::UpdateSettings()
{
  TRegTavrin &reg = *Glo()->Reg();
  TArtistBrowserTemplate loaded;
  loaded.LoadTemplate(TArtistBrowserTemplate::GetFilename(), false);
  FActiveTemplate = loaded.GetData();
  FDelegate->SetSubGrouping(TArtistBrowserTemplateSQL(FActiveTemplate).SubGroupingType());
  SetPictureSize(int(reg.PREFS_ArtistPICSize()));
  FFilterFrame->setVisible(reg.ArtistBrowserFilterVisible());
  FModel->SetChecksShown(reg.ArtistBrowserShowChecks());
  QList<int> hover;
  // The setting is a comma-separated list of codes, for example "2, 8" becomes 2 and 8. Text that
  // is no number, and an empty setting too, yields 0, for which RunHoverCommand does nothing.
  for (const QString &code : reg.ArtistBrowserHoverCommands().split(QLatin1Char(',')))
    hover << code.trimmed().toInt();
  FDelegate->SetHoverCommands(hover);
  FFilterFrame->SetCollapsed(reg.ArtistBrowserFilterCollapsed());
  FDataModule->FlushCache();
  FDoRebuildList = true;
  SetNeedsRefresh(true);
}

void TArtistBrowserFrame::SetPictureSize(int ASize)
{
  FDelegate->SetPictureSize(ASize);
  // The size is read back from the delegate rather than taken from the argument, so the session
  // holds what is really painted. It is stored in 8 bits; the largest size of the menu, 128, fits.
  TTavrinSession::GetInstance()->SetArtistThumbnailSize(uint8_t(FDelegate->PictureSize()));
  // The rows take their new height.
  FTree->doItemsLayout();
}

// Makes another grouping active. The delegate learns the sub-grouping at once, but the tree keeps
// its old shape until it is read again: now if the frame is visible, otherwise when ShowView finds
// the mark.
void TArtistBrowserFrame::ApplyTemplate(const QString &AFilename)
{
  TArtistBrowserTemplate loaded;
  loaded.LoadTemplate(AFilename, false);
  FActiveTemplate = loaded.GetData();
  FDelegate->SetSubGrouping(TArtistBrowserTemplateSQL(FActiveTemplate).SubGroupingType());
  FDoRebuildList = true;
  if (isVisible())
    RefreshAction();
  else
    SetNeedsRefresh(true);
}

void TArtistBrowserFrame::GroupingActionExecute()
{
  // The form reports back through a callback, by which time the frame may be gone, hence the
  // guarded pointer. The template is read again from its file only when the form says it changed.
  TArtistGroupingForm::ChangeArtistGrouping(this, [frame = QPointer<TArtistBrowserFrame>(this)](bool AChanged) {
    if (AChanged && frame)
      frame->ApplyTemplate(TArtistBrowserTemplate::GetFilename());
  });
}

// Follows what the session says is displayed: the sort-order value when sort order is in use and
// shown as such, otherwise the name. Searching then matches the text the user sees.
QString TArtistBrowserFrame::SearchTextOf(const TArtistDBItem &AItem)
{
  const TTavrinSession &session = *TTavrinSession::GetInstance();
  return session.UseSortOrder() && session.SortOrderDisplaySortValue() ? AItem.ArtistSortOrder : AItem.ArtistName;
}

// ---- reading the list

void TArtistBrowserFrame::CreateArtistList()
{
  AddToLog(QStringLiteral("Create Artist List"), elInfo, true);
  // Numbers the reads so a late one can be recognised. If read 4 is still running when read 5
  // starts, FListGeneration is 5, and ShowArtistList drops the result that carries 4, whichever of
  // the two ends first.
  const int generation = ++FListGeneration;
  const TSQLCondition filter = FFilterFrame->GetSQLArgument(false);
  const TArtistListOptions options = TArtistViewDataModule::SessionOptions();
  const TArtistBrowserTemplateRecord record = FActiveTemplate;
  const std::function<TConnectionLease()> &workerConnection = FDataModule->WorkerConnection();
  if (!workerConnection) {
    TArtistListRead read;
    try {
      TConnectionLease con = FDataModule->Connection();
      read = TArtistTreeModel::ReadArtistTree(*con, filter, record, options);
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("TArtistBrowserFrame.CreateArtistList: %1").arg(QString::fromUtf8(e.what())), elError);
    }
    // Reached after a failed read too, with an empty result. That clears the view but also ends
    // the loading state and the rebuild mark, which ShowArtistList looks after.
    ShowArtistList(generation, read, filter);
    return;
  }
  // The worker reads through its own connection; the list in view stays until the new one is in.
  QPointer<TArtistBrowserFrame> self(this);
  QThreadPool::globalInstance()->start([self, generation, openConnection = workerConnection, filter, record, options] {
    auto read = std::make_shared<TArtistListRead>();
    try {
      TConnectionLease own = openConnection();
      *read = TArtistTreeModel::ReadArtistTree(*own, filter, record, options);
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("TArtistBrowserFrame.CreateArtistList: %1").arg(QString::fromUtf8(e.what())), elError);
    }
    // The worker must not touch widgets or the model, so the result is queued to the application
    // object's thread. The application object is the context, not the frame, because the frame may
    // be deleted during the read; the guarded pointer is tested just before use, on the thread
    // that deletes the frame.
    QMetaObject::invokeMethod(
        qApp,
        [self, generation, read, filter] {
          if (self)
            self->ShowArtistList(generation, *read, filter);
        },
        Qt::QueuedConnection);
  });
}

void TArtistBrowserFrame::ShowArtistList(int AGeneration, TArtistListRead &ARead, const TSQLCondition &AFilter)
{
  // A later refresh has started: its list is the one to show.
  if (AGeneration != FListGeneration)
    return;
  // Replacing the tree moves or drops the current index. The flag keeps those changes from
  // reaching HandOver, which would cast conditions for a half-built tree.
  FBuilding = true;
  FModel->ShowArtistTree(std::move(ARead), AFilter, FActiveTemplate, TArtistViewDataModule::SessionOptions());
  // With grouping the top rows are groups and are opened to show their artists. Without grouping
  // the top rows are the artists themselves, and opening them would load the children of every
  // one.
  if (TArtistBrowserTemplateSQL::GroupingOf(FActiveTemplate) != agNone)
    for (int r = 0; r < FModel->rowCount(); ++r)
      FTree->expand(FModel->index(r, 0));
  FBuilding = false;
  FDoRebuildList = false;
  ShowLoading(false);
  AddToLog(QStringLiteral("TArtistBrowserFrame.CreateArtistList: %1 artists").arg(FDataModule->ViewItemList().size()),
           elInfo);
  // Taken out and reset before use, so the ids serve this list alone. They are tried in order: the
  // artist focused before, then its next and its previous neighbour. With 12, 15 and 9 noted and
  // artist 12 gone, 15 gets the focus.
  const std::array<int, 3> reselect = FReselect;
  FReselect = {-1, -1, -1};
  bool focused = false;
  for (int id : reselect)
    if (id >= 0 && SelectArtistByID(id, true)) {
      focused = true;
      break;
    }
  // An artist had the focus but neither it nor a neighbour is in the new list, so the track list
  // would go on showing tracks of an artist that is not there.
  if (!focused && reselect[0] >= 0)
    BrowserEventManager().CastNotification(dvgClearFileList, -1);
  // The first list after the start: the artist focused when the program last ended.
  if (!FInitiated) {
    FInitiated = true;
    const int stored = int(Glo()->Reg()->StoredArtistBrowserID());
    if (!focused && stored >= 0)
      SelectArtistByID(stored, true);
  }
  Q_EMIT ArtistListShown();
}

// Switches the wait cursor and the loading text. Qt keeps override cursors on a stack, so each set
// needs exactly one restore; the early return for an unchanged state keeps the depth at one even
// when several refreshes start before a list arrives.
void TArtistBrowserFrame::ShowLoading(bool AOn)
{
  if (AOn == FLoadingShown)
    return;
  FLoadingShown = AOn;
  if (!AOn) {
    QApplication::restoreOverrideCursor();
    if (TTavrinSession::GetInstance()->AppLoaded())
      Glo()->UpdateStatusBar(QString(), 2, -1);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString text = TTavrinTranslationEngine::GetInstance().MiscString(359);
  if (Glo()->SplashExists())
    Glo()->UpdateSplashText(text);
  else
    Glo()->UpdateStatusBar(text, 2, -1);
}

// Decides whether re-reading one artist is enough after tagging. It is not when a changed field is
// one the grouping or sub-grouping is built on, since artists or albums might then belong under
// another node. A template grouped by genre, for instance, needs the full read if any genre
// changed. A base field without a case here also gets the full read.
bool ArtistPartialRefreshAllowed(const TArtistBrowserTemplateRecord &ATemplate, bool APartialRefreshes,
                                 const TArtistTaggingChanges &AChanged)
{
  if (APartialRefreshes)
    return true;
  const TArtistBrowserTemplateSQL grouping(ATemplate);
  switch (grouping.BaseFieldType()) {
  case agFirstLetter:
    if (AChanged.Artist)
      return false;
    break;
  case agPublisher:
    if (AChanged.Publisher)
      return false;
    break;
  case agGenre:
    if (AChanged.Genre)
      return false;
    break;
  case agReleaseYear:
    if (AChanged.RelYear)
      return false;
    break;
  // No tagging change is recorded for these three fields, so they never speak against the partial
  // refresh; the sub-grouping below still may.
  case agCountry:
  case agFormed:
  case agDisbanded:
    break;
  default:
    return false;
  }
  // Sub-grouping kinds 1 to 9, each standing on one field; the custom fields 10 to 14 are not recorded.
  const bool standsOn[] = {false,           AChanged.RelType, AChanged.RelYear,    AChanged.Genre,
                           AChanged.RecYear, AChanged.Tempo,  AChanged.Mood,       AChanged.Preference,
                           AChanged.Situation, AChanged.Publisher};
  // The type is the index into the table: 3 looks at the genre, 9 at the publisher. The size test
  // comes first, as 10 and above have no entry, and 0 or less means there is no sub-grouping to
  // disturb.
  const int sub = grouping.SubGroupingType();
  if (sub >= int(std::size(standsOn)))
    return false;
  return sub <= 0 || !standsOn[sub];
}

// Without a source nothing is known about the changes, so every field counts as changed. The
// partial refresh then passes just for country, formed or disbanded without sub-grouping, or when
// the session allows partial refreshes outright.
TArtistTaggingChanges ArtistTaggingChanges(const TArtistTaggingChangesSource &ASource)
{
  if (ASource)
    return ASource();
  return {true, true, true, true, true, true, true, true, true, true};
}

// Re-reads the focused artist and its children in place and puts the focus back on the same
// sub-group or album. True means the refresh is done, also when nothing is focused. False sends
// RefreshAction on to the full read: a group is focused, the artist could not be read, or it has
// no tracks left and has to leave the tree.
bool TArtistBrowserFrame::PartialRefresh()
{
  const QModelIndex focused = FTree->currentIndex();
  const TArtistNodeData *node = FModel->Node(focused);
  if (!node)
    return true;
  // Kind and caption are copied because ReloadArtist discards the child nodes, and the node
  // pointer with them. They are what the node is found by afterwards.
  const TArtistNodeKind kind = node->Kind;
  const QString caption = node->Caption;
  QModelIndex artist = focused;
  while (artist.isValid() && FModel->Node(artist)->Kind != ankArtist)
    artist = artist.parent();
  const TArtistDBItem *item = artist.isValid() ? FModel->Artist(artist) : nullptr;
  if (!item)
    return false;
  try {
    // The count is tested after the refresh and so is the new one. The code relies on the refresh
    // updating the record in place, since the pointer taken before the call is read again.
    if (!FDataModule->RefreshArtist(item->ArtistID) || item->TrackCount <= 0)
      return false;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TArtistBrowserFrame.PartialRefresh: %1").arg(QString::fromUtf8(e.what())), elError);
    return false;
  }
  // The children go and come back read again; the focus moving meanwhile hands nothing over.
  const bool expanded = FTree->isExpanded(artist);
  FBuilding = true;
  FTree->collapse(artist);
  // The focus moves up to the artist before its children are discarded, so the current index does
  // not refer to a row that is about to disappear.
  FTree->setCurrentIndex(artist);
  FModel->ReloadArtist(artist);
  if (expanded) {
    FModel->fetchMore(artist);
    FTree->expand(artist);
  }
  FBuilding = false;
  FTree->viewport()->update();
  QModelIndex found = artist;
  if (kind != ankArtist) {
    // The sub-group or album of the same caption among the artist's new children, in display order.
    QList<QModelIndex> walk;
    for (int r = 0; r < FModel->rowCount(artist); ++r)
      walk << FModel->index(r, 0, artist);
    // Walks the children depth first by inserting each node's children right behind it. From S1
    // and S2, where S1 holds albums a and b, the list becomes S1, a, b, S2. The list grows during
    // the loop, so its size is read afresh each time. If nothing matches, found remains the
    // artist.
    for (int i = 0; i < walk.size(); ++i) {
      const TArtistNodeData *n = FModel->Node(walk[i]);
      if (n->Kind == kind && n->Caption == caption) {
        found = walk[i];
        break;
      }
      for (int r = 0; r < FModel->rowCount(walk[i]); ++r)
        walk.insert(i + 1 + r, FModel->index(r, 0, walk[i]));
    }
    // A node deeper than the artist's direct children sits under a sub-group, which has to be open
    // for the focus to be visible.
    if (found != artist && found.parent() != artist)
      FTree->expand(found.parent());
  }
  // The artist may be the one already handed over, in which case HandOver would skip it although
  // its tracks have just changed. The focus is set with FBuilding on so that the single explicit
  // call below does the handing over, not the change signal as well.
  FForceContentReload = true;
  FBuilding = true;
  FTree->setCurrentIndex(found);
  FBuilding = false;
  HandOver(found);
  FForceContentReload = false;
  FTree->scrollTo(found);
  return true;
}

// Picks the cheapest refresh that is enough: the edited artist's row alone, then the focused
// artist with its children, then the whole list. The full read happens when FDoRebuildList or the
// refresh mark is set; with neither, the call leaves the tree as it is.
void TArtistBrowserFrame::RefreshAction()
{
  if (FNoRefreshes)
    return;
  // After the artist's information was edited: its row and picture alone.
  if (std::exchange(FEditArtistRefresh, false)) {
    if (const TArtistDBItem *artist = GetSelectedItem()) {
      const int id = artist->ArtistID;
      FDataModule->DeletePictureFromCache(id);
      try {
        FDataModule->RefreshArtist(id);
      } catch (const std::exception &e) {
        AddToLog(QStringLiteral("TArtistBrowserFrame.RefreshAction: %1").arg(QString::fromUtf8(e.what())), elError);
      }
      FTree->viewport()->update();
      return;
    }
  }
  const TArtistDBItem *current = GetSelectedItemEx();
  const int currentID = current ? current->ArtistID : -1;
  // The neighbours, for an artist that went.
  int nextID = -1, previousID = -1;
  const QModelIndex focused = FTree->currentIndex();
  if (focused.isValid()) {
    const auto artistAt = [this](const QModelIndex &AIndex) {
      const TArtistNodeData *node = FModel->Node(AIndex);
      const TArtistDBItem *item = node && node->Kind == ankArtist ? FModel->Artist(AIndex) : nullptr;
      return item ? item->ArtistID : -1;
    };
    // The row before the first or after the last gives an invalid index, and a sibling that is no
    // artist gives no item; both end as -1, which ShowArtistList skips. Neighbours are looked for
    // under the same parent, not across groups.
    nextID = artistAt(focused.siblingAtRow(focused.row() + 1));
    previousID = artistAt(focused.siblingAtRow(focused.row() - 1));
  }
  // Right after a tagging run: the focused artist alone, when the changes leave the tree standing.
  const TTavrinSession &session = *TTavrinSession::GetInstance();
  if (session.OptimizedRefresh() && FModel->rowCount() > 0 &&
      ArtistPartialRefreshAllowed(FActiveTemplate, session.PartialRefreshes(), ArtistTaggingChanges(FTaggingChanges))) {
    AddToLog(QStringLiteral("TArtistBrowserFrame.PartialRefresh"), elInfo, true);
    if (PartialRefresh())
      return;
  }
  if (FDoRebuildList || NeedsRefresh()) {
    FReselect = {currentID, nextID, previousID};
    // The artist is likely to be the same one after the read, and its tracks may have changed, so
    // the next hand-over must not be skipped as a repetition.
    FForceContentReload = true;
    ShowLoading(true);
    FDataModule->FlushCache();
    try {
      // With a worker this returns before the list is there. FDoRebuildList stays set until
      // ShowArtistList, so another call meanwhile starts a newer read, and the older result is
      // dropped by its number.
      CreateArtistList();
    } catch (const std::exception &e) {
      // ShowArtistList was left midway or not reached, so what it would have undone is undone
      // here. FBuilding left on would mute every later focus change.
      ShowLoading(false);
      FBuilding = false;
      AddToLog(QStringLiteral("TArtistBrowserFrame.RefreshAction: %1").arg(QString::fromUtf8(e.what())), elError);
    }
  }
  SetNeedsRefresh(false);
}

// The panel's input is taken over first, because CreateArtistList asks the panel for its condition
// while starting the read. The state is saved afterwards.
void TArtistBrowserFrame::FilterAction()
{
  FFilterFrame->UpdateFilter();
  FDoRebuildList = true;
  RefreshAction();
  FFilterFrame->SaveFilterState(QLatin1String(kArtistBrowserStateFile));
}

void TArtistBrowserFrame::ResetAction()
{
  FFilterFrame->ResetFilter();
  FilterAction();
}

// Work postponed while the view was hidden is done here. A refresh wins over a plain hand-over, as
// it hands over the reselected artist itself.
void TArtistBrowserFrame::ShowView()
{
  TTavrinAbstractBrowserSubViewFrame::ShowView();
  if (Glo()->GlobalForceNoRefresh())
    return;
  if (NeedsRefresh() || FDoRebuildList) {
    RefreshAction();
  } else if (FTree->currentIndex().isValid()) {
    // While another view was shown the track list showed that view's tracks: the highlighted artist's again.
    FForceContentReload = true;
    HandOver(FTree->currentIndex());
  }
}

void TArtistBrowserFrame::SetFilterPanelVisible(bool AVisible)
{
  FFilterFrame->setVisible(AVisible);
}

// Drops everything that belongs to the present list. The model is cleared before the item list,
// because its nodes refer to those items. The reading itself is left to the next refresh.
void TArtistBrowserFrame::ResetPosition()
{
  FStoredID = -1;
  FModel->Clear();
  FDataModule->SetViewItemList({}, false);
  FDataModule->FlushCache();
  FDoRebuildList = true;
  SetNeedsRefresh(true);
}

// ---- the focused node

const TArtistDBItem *TArtistBrowserFrame::GetSelectedItem() const
{
  const QModelIndex current = FTree->currentIndex();
  const TArtistNodeData *node = FModel->Node(current);
  return node && node->Kind == ankArtist ? FModel->Artist(current) : nullptr;
}

// Unlike GetSelectedItem this also answers for nodes below an artist, giving the artist they
// belong to. RefreshAction uses it so that a focused album still leads back to its artist.
const TArtistDBItem *TArtistBrowserFrame::GetSelectedItemEx() const
{
  return FModel->Artist(FTree->currentIndex());
}

// Created on first use and owned by the frame. The two functions ask for the focus at the time of
// the call, so the owner needs no update when the focus moves.
INavigationActionOwner *TArtistBrowserFrame::BrowseAndSearchOwner()
{
  if (!FBrowseAndSearch)
    FBrowseAndSearch = std::make_unique<TAlbumNavigationOwner>([this] { return SelectedAlbumID(); },
                                                               [this] { return SelectedArtist(); });
  return FBrowseAndSearch.get();
}

int TArtistBrowserFrame::SelectedAlbumID() const
{
  const TArtistNodeData *node = FModel->Node(FTree->currentIndex());
  return node && node->Kind == ankAlbum ? node->Key : -1;
}

QString TArtistBrowserFrame::SelectedArtist() const
{
  const TArtistDBItem *item = GetSelectedItem();
  return item ? item->ArtistName : QString();
}

// Gives the text alone. Where the condition contains question marks, their values are not part of
// the result.
QString TArtistBrowserFrame::FilterSQL() const
{
  return FFilterFrame->GetSQLArgument(false).SQL;
}

int TArtistBrowserFrame::ShownItemCount() const
{
  return int(FDataModule->ViewItemList().size());
}

void TArtistBrowserFrame::FocusMainControl()
{
  FTree->setFocus();
}

void TArtistBrowserFrame::StoreSelectedArtist()
{
  const TArtistDBItem *item = GetSelectedItem();
  Glo()->Reg()->SetStoredArtistBrowserID(item ? item->ArtistID : -1);
}

// Focuses an artist and makes sure its tracks are shown, even if it had the focus already. False
// means that the artist is not in the tree, for example because the filter leaves it out.
bool TArtistBrowserFrame::SelectArtistByID(int AArtistID, bool AForce)
{
  const QModelIndex index = FModel->IndexOfArtist(AArtistID);
  if (!index.isValid())
    return false;
  if (index.parent().isValid())
    FTree->expand(index.parent());
  FForceContentReload = AForce;
  // A real change reaches HandOver through the change signal; an unchanged focus sends no signal,
  // hence the explicit call. When both happen, the first has stored the id and cleared the force
  // flag, so the second normally ends at the repetition test. The comparison skips the call if the
  // tree did not take the focus.
  FTree->setCurrentIndex(index);
  if (FTree->currentIndex() == index)
    HandOver(index);
  FForceContentReload = false;
  FTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
  return true;
}

bool TArtistBrowserFrame::SelectArtistByName(const QString &AName)
{
  for (const auto &item : FDataModule->ViewItemList())
    if (item->ArtistName.compare(AName, Qt::CaseInsensitive) == 0)
      return SelectArtistByID(item->ArtistID, true);
  return false;
}

// Searches names for a part of the text, ignoring case, from the focused artist on and without
// wrapping round at the end. The focus is moved through the tree, so the change signal hands the
// artist over.
bool TArtistBrowserFrame::FindArtist(const QString &AText, bool AForward, bool AFromStart)
{
  if (AText.isEmpty())
    return false;
  // The artist rows in tree order.
  QList<QModelIndex> rows;
  for (int r = 0; r < FModel->rowCount(); ++r) {
    const QModelIndex top = FModel->index(r, 0);
    const TArtistNodeData *node = FModel->Node(top);
    if (node->Kind == ankArtist)
      rows << top;
    else
      for (int c = 0; c < FModel->rowCount(top); ++c)
        rows << FModel->index(c, 0, top);
  }
  if (rows.isEmpty())
    return false;
  // An album or sub-group stands for its artist, so a search started there goes on from that
  // artist. On a group or with no focus the index ends invalid, and its position below is -1.
  QModelIndex at = FTree->currentIndex();
  while (at.isValid() && FModel->Node(at)->Kind != ankArtist)
    at = at.parent();
  const int current = rows.indexOf(at);
  const int count = int(rows.size());
  // The focused row itself is left out, so repeating the search moves on. With artist 4 of 10 rows
  // focused, forward starts at 5 and backward at 3; with no artist focused, forward starts at 0. A
  // start outside the rows ends the loop at once.
  int start = AFromStart ? (AForward ? 0 : count - 1) : (AForward ? current + 1 : current - 1);
  for (int i = start; i >= 0 && i < count; i += AForward ? 1 : -1) {
    const TArtistDBItem *item = FModel->Artist(rows[i]);
    if (item && item->ArtistName.contains(AText, Qt::CaseInsensitive)) {
      FTree->setCurrentIndex(rows[i]);
      FTree->scrollTo(rows[i], QAbstractItemView::PositionAtCenter);
      return true;
    }
  }
  return false;
}

// The panel's filter narrows the artists in the tree; whether it also narrows their tracks is a
// setting. An empty condition means that it does not.
TSQLCondition TArtistBrowserFrame::HandOverFilter() const
{
  return Glo()->Reg()->DBE_ApplyARBFilterToFileList() ? FFilterFrame->GetSQLArgument(false) : TSQLCondition();
}

// Builds the condition that picks a node's tracks: by artist, by artist and sub-group value, or by
// artist and album. An album below a sub-group also keeps the sub-group's condition, so it shows
// just the tracks that put it there. Groups and invalid indexes give an empty condition, which
// NodeDetailIDs takes as nothing to read.
TSQLCondition TArtistBrowserFrame::NodeCondition(const QModelIndex &AIndex, bool AWithFilter) const
{
  const TArtistNodeData *node = FModel->Node(AIndex);
  const TArtistDBItem *artist = FModel->Artist(AIndex);
  if (!node || !artist || node->Kind == ankGroup)
    return TSQLCondition();
  const TSQLCondition filter = AWithFilter ? HandOverFilter() : TSQLCondition();
  // The lease serves to learn the database engine, which the sub-group condition depends on, and
  // is given back before the rest is built.
  TConnectionLease con = FDataModule->Connection();
  const TDatabaseType engine = schema::EngineOf(*con);
  con.Release();
  const TArtistBrowserTemplateSQL grouping(FModel->Template());
  TSQLCondition where;
  switch (node->Kind) {
  case ankArtist:
    where = TSQLCondition(QStringLiteral("tblArtist_x_Detail.artist_id=?"), {artist->ArtistID});
    break;
  case ankSubGroup:
    where = TSQLCondition(QStringLiteral("(((tblArtist_x_Detail.Artist_ID)=?) AND "), {artist->ArtistID});
    where += grouping.GetSubFieldDBFmt(node->Key, node->Caption, engine);
    where += QStringLiteral(")");
    break;
  default: {
    where = TSQLCondition(QStringLiteral("(tblArtist_x_Detail.Artist_ID=?) "), {artist->ArtistID});
    const TArtistNodeData *parent = FModel->Node(AIndex.parent());
    if (parent && parent->Kind == ankSubGroup) {
      where += QStringLiteral("AND ");
      where += grouping.GetSubFieldDBFmt(parent->Key, parent->Caption, engine);
      where += QStringLiteral(" ");
    }
    where += TSQLCondition(QStringLiteral("AND (tblDetail.Album_ID=?)"), {node->Key});
    break;
  }
  }
  // The filter goes into parentheses of its own, since an OR inside it would otherwise let tracks
  // of other artists through.
  if (!filter.IsEmpty()) {
    where += QStringLiteral(" AND (");
    where += filter;
    where += QStringLiteral(") ");
  }
  return where;
}

// Tells the other views which tracks to show for the focused node. It is skipped while the session
// is busy, for a group, and for the artist handed over last unless a reload is forced. An invalid
// index casts an empty condition, so that the views no longer show the former artist's tracks.
void TArtistBrowserFrame::HandOver(const QModelIndex &AIndex)
{
  if (TTavrinSession::GetInstance()->Busy())
    return;
  const TArtistNodeData *node = FModel->Node(AIndex);
  if (!node) {
    BrowserEventManager().CastNotification(artSelectArtist, QVariant::fromValue(TSQLCondition()));
    FStoredID = -1;
    FForceContentReload = false;
    return;
  }
  if (node->Kind == ankGroup)
    return;
  const TArtistDBItem *artist = FModel->Artist(AIndex);
  if (!artist)
    return;
  TTavrinSession &session = *TTavrinSession::GetInstance();
  // The receivers of the notifications below may move the focus or ask for a refresh that leads
  // back here; the busy mark makes such a nested call return. The guard clears it on every way
  // out, exceptions included.
  session.SetBusy(true);
  const auto idle = qScopeGuard([&session] { session.SetBusy(false); });
  if (node->Kind == ankArtist) {
    if (artist->ArtistID == FStoredID && !FForceContentReload)
      return;
    // A checked artist among checked ones shows the tracks of them all when the session asks.
    if (session.ShowMultipleArtistContents() && FModel->AnyChecked() &&
        FModel->data(AIndex, Qt::CheckStateRole) == QVariant(Qt::Checked)) {
      // No one artist's tracks are shown now: the artist shown before is handed over again when focused.
      FStoredID = -1;
      BrowseSelectedArtists();
      CastArtistToSummary(artist->ArtistID);
      return;
    }
    FForceContentReload = false;
    // Noted before the casts, so focusing the same artist again does not reload the same tracks.
    // Albums and sub-groups store -1 instead, and going back up to their artist therefore counts
    // as a change.
    FStoredID = artist->ArtistID;
  } else {
    FStoredID = -1;
  }
  const TSQLCondition where = NodeCondition(AIndex);
  // A menu waiting for this node's tracks opens when the track list reports them; only the database track list
  // does, and only in its own modes.
  if (FMouseState.Enabled) {
    const TTracklistViewMode mode = TTavrinSession::GetInstance()->TracklistViewMode();
    FMouseState.WaitsForList = mode == tvmDetails || mode == tvmAlbumDetails;
  }
  if (node->Kind == ankAlbum && (Glo()->IsSummaryActive() || session.PicturesPaneVisible())) {
    // The album's own record, for the summary and the pictures pane.
    TDBAlbumItem album;
    album.AlbumID = node->Key;
    try {
      TAlbumViewDataModule albums([this] { return FDataModule->Connection(); });
      if (albums.LoadAlbumInformation(album)) {
        // The object lives on the stack for the length of the cast, so receivers have to copy what
        // they want to keep. A failure to read the album is logged and the track condition is
        // still cast.
        TAlbumItemObject carried(album);
        BrowserEventManager().CastNotification(qeAlbumSelected, QVariant(-1), &carried);
      }
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("TArtistBrowserFrame.HandOver: %1").arg(QString::fromUtf8(e.what())), elError);
    }
  }
  BrowserEventManager().CastNotification(itfUpdateCustomArgument, QVariant::fromValue(where));
  BrowserEventManager().CastNotification(artSelectArtist, QVariant::fromValue(where));
  if (node->Kind != ankAlbum)
    CastArtistToSummary(artist->ArtistID);
}

// Sends the artist's record to the summary when that is open. The record is taken from the current
// item list by id, so an artist that has left the list is passed over. As with the album, the
// object carried is valid just during the cast.
void TArtistBrowserFrame::CastArtistToSummary(int AArtistID)
{
  if (!Glo()->IsSummaryActive())
    return;
  const int index = FDataModule->FindViewItemIndexByArtistID(AArtistID);
  if (index < 0)
    return;
  TArtistItemObject carried(*FDataModule->ViewItemList()[size_t(index)]);
  BrowserEventManager().CastNotification(qeArtistSelected, QVariant(-1), &carried);
}

QObject *TArtistBrowserFrame::SelectedItem() const
{
  const TArtistDBItem *item = GetSelectedItem();
  // The frame keeps the object it returns and replaces it with the next call, so a caller must
  // neither delete it nor hold on to it.
  FSelectedObject = item ? std::make_unique<TArtistItemObject>(*item) : nullptr;
  return FSelectedObject.get();
}

// Reacts to the program's notifications. Events not handled by a case go first to the filter
// panel, and to the base class if the panel does not take them.
void TArtistBrowserFrame::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject)
{
  switch (AEventType) {
  case artArtistPictureCached:
    FTree->viewport()->update();
    break;
  case artFileListUpdated:
    // The second half of the waiting menu. The list's report and the context-menu request can come
    // in either order: if the request is already there, the menu opens now; if not, ListUpdated is
    // noted and PopupRequested opens it without waiting.
    if (FMouseState.Enabled && FMouseState.WaitsForList) {
      FMouseState.ListUpdated = true;
      if (FMouseState.Requested)
        OpenPopup(FMouseState.ClickPoint);
    }
    break;
  case artSelectAndViewArtist:
    // The filter is reset first, because it could hide the artist asked for.
    ResetAction();
    // The list comes from the worker: the artist is focused once it is in.
    if (FDataModule->WorkerConnection()) {
      // A context object for one use: deleting it ends the connection, so later lists do not focus
      // this artist again. Connecting after the refresh was started is early enough, since the
      // worker's result is queued and cannot be shown before this method has returned to the event
      // loop.
      auto *once = new QObject(this);
      connect(this, &TArtistBrowserFrame::ArtistListShown, once, [this, once, name = AValue.toString()] {
        once->deleteLater();
        SelectArtistByName(name);
      });
    } else {
      SelectArtistByName(AValue.toString());
    }
    break;
  default:
    if (!FFilterFrame->FollowFilterEvent(AEventType, QLatin1String(kArtistBrowserStateFile)))
      TTavrinAbstractBrowserSubViewFrame::OnTavrinEvent(AEventType, AValue, AObject);
    break;
  }
}

// ---- play queue

std::vector<int32_t> TArtistBrowserFrame::NodeDetailIDs(const QModelIndex &AIndex) const
{
  const TSQLCondition where = NodeCondition(AIndex, false);
  if (where.IsEmpty())
    return {};
  std::vector<int32_t> ids;
  try {
    TConnectionLease con = FDataModule->Connection();
    const QString select = QStringLiteral("SELECT DISTINCT tblDetail.Detail_ID, tblDetail.current_cd, tblDetail.current_track ");
    // The FROM part is worked out from the condition and the select list together, as both may
    // name tables that have to be joined. DISTINCT keeps a track from appearing twice when the
    // joins yield several rows for it.
    TSQLCondition sql(select + TDatabaseFromHelper::GetFromArgument(where.SQL + QLatin1Char(' ') + select, true, false,
                                                                    schema::EngineOf(*con)));
    sql += QStringLiteral(" WHERE ");
    sql += where;
    sql += QStringLiteral(" ORDER BY tblDetail.current_cd, tblDetail.current_track, tblDetail.Detail_ID");
    con->ReadRows(sql.SQL, sql.Values, [&ids](const TAdoRow &ARow) {
      ids.push_back(int32_t(ARow.Int64(0)));
      return true;
    });
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TArtistBrowserFrame.NodeDetailIDs: %1").arg(QString::fromUtf8(e.what())), elError);
    // A read that breaks off would leave some of the tracks; it is better to enqueue none than an
    // arbitrary part.
    ids.clear();
  }
  return ids;
}

// Queues the checked artists' tracks or, without checks, those of the focused node. The ids are
// read inside the function that is passed on, so nothing is read from the database until
// EnqueueBrowserTracks asks for them.
void TArtistBrowserFrame::EnqueueFocused(int AKind)
{
  if (FModel->AnyChecked()) {
    // The checked artists' tracks, artist by artist in tree order.
    EnqueueBrowserTracks(Action(QStringLiteral("PlayArtistAction")), TAlbumEnqueueKind(AKind), [this] {
      std::vector<int32_t> ids;
      for (const int id : FModel->CheckedArtists()) {
        const std::vector<int32_t> tracks = NodeDetailIDs(FModel->IndexOfArtist(id));
        ids.insert(ids.end(), tracks.begin(), tracks.end());
      }
      return ids;
    });
    return;
  }
  // A group has no artist of its own and ends here. Artists, sub-groups and albums go on.
  const QModelIndex focused = FTree->currentIndex();
  if (!FModel->Artist(focused))
    return;
  EnqueueBrowserTracks(Action(QStringLiteral("PlayArtistAction")), TAlbumEnqueueKind(AKind),
                       [this, focused] { return NodeDetailIDs(focused); });
}

// ---- value commands and the files of the commands

bool TArtistBrowserFrame::ConfirmMultiArtistCommand() const
{
  const QString text = QStringLiteral("The selected command will be \rexecuted on the %1 selected artists.\r\rWould you "
                                      "like to continue?")
                           .arg(FModel->CheckedArtists().size());
  return DSAConfirm(text, QStringLiteral("Artist Browser Multi Mode Operation"));
}

// Adds the files of an artist or album node to the list. Other nodes, sub-groups among them, add
// nothing. Subtracks share the file of their parent track and are left out by the condition on the
// parent id.
void TArtistBrowserFrame::ReadNodeFiles(const QModelIndex &AIndex, TToolFileList &AFiles) const
{
  const TArtistNodeData *node = FModel->Node(AIndex);
  const TArtistDBItem *artist = FModel->Artist(AIndex);
  if (!node || !artist || (node->Kind != ankArtist && node->Kind != ankAlbum))
    return;
  // The artist's own tracks (not subtracks), on the album for an album node.
  TSQLCondition sql(QStringLiteral("SELECT tblDetail.Detail_ID, tblDetail.path, tblDetail.filename FROM tblArtist_x_Detail "
                                   "INNER JOIN tblDetail ON tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID "
                                   "WHERE (tblArtist_x_Detail.Artist_ID = ?) AND (tblDetail.Parent_Detail_ID IS NULL)"),
                    {artist->ArtistID});
  if (node->Kind == ankAlbum)
    sql += TSQLCondition(QStringLiteral(" AND (tblDetail.Album_ID = ?)"), {node->Key});
  sql += QStringLiteral(" ORDER BY tblDetail.Detail_ID");
  try {
    TConnectionLease con = FDataModule->Connection();
    con->ReadRows(sql.SQL, sql.Values, [&AFiles](const TAdoRow &ARow) {
      const QString file = paths::Join(ARow.Text(1), ARow.Text(2));
      const int id = int(ARow.Int64(0));
      // Checked artists can share a track, and CommandFiles reads them one after another into the
      // same list. The test keeps such a track from being worked on twice.
      if (!AFiles.ContainsFile(file, id))
        AFiles.AddFile(file, id, false);
      return true;
    });
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TArtistBrowserFrame.ReadNodeFiles: %1").arg(QString::fromUtf8(e.what())), elError);
  }
}

void TArtistBrowserFrame::CommandFiles(TToolFileList &AFiles) const
{
  if (FModel->AnyChecked()) {
    for (const int id : FModel->CheckedArtists())
      ReadNodeFiles(FModel->IndexOfArtist(id), AFiles);
    return;
  }
  ReadNodeFiles(FTree->currentIndex(), AFiles);
}

// Writes a rating or similar value to the tracks of the checked artists or the focused node. The
// checks run from cheap to costly: whether commands are allowed, the user's consent, and only then
// the database read. If WriteTrackValue does not take the value, the command is reported as not
// available.
void TArtistBrowserFrame::SetValueExecute(TArtistValue AKind, int ATag)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  if (actions && !actions->CommandAllowed(false))
    return;
  if (FModel->AnyChecked() && !ConfirmMultiArtistCommand())
    return;
  TToolFileList files;
  CommandFiles(files);
  if (files.Count() == 0)
    return;
  if (!WriteTrackValue(AKind, ATag, files) && actions)
    actions->ShowNotAvailable(actions->SetRatingAction);
}

// Gives tracks dropped on an artist row to that artist. The result tells the event filter whether
// to accept the drop; rows other than artists refuse it.
bool TArtistBrowserFrame::DropTracks(const QPoint &AViewportPoint, const QStringList &AFiles)
{
  const QModelIndex at = FTree->indexAt(AViewportPoint);
  const TArtistNodeData *node = FModel->Node(at);
  const TArtistDBItem *artist = FModel->Artist(at);
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!node || node->Kind != ankArtist || !artist || AFiles.isEmpty() || !actions)
    return false;
  // The dragged tracks are the library's: their ids come with their names.
  QList<QPair<QString, int>> tracks;
  try {
    TConnectionLease con = FDataModule->Connection();
    for (const QString &file : AFiles) {
      // Path and file name are stored in separate columns, so the dropped name is split to look it
      // up. A file without a row in the library is left out, and the rest of the drop still goes
      // on.
      const QVariant id =
          con->Scalar(QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE path = ? AND filename = ? AND "
                                     "Parent_Detail_ID IS NULL"),
                      {paths::FolderOf(file), paths::NameOf(file)});
      if (id.isValid() && !id.isNull())
        tracks.append({file, id.toInt()});
    }
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TArtistBrowserFrame.DropTracks: %1").arg(QString::fromUtf8(e.what())), elError);
    return false;
  }
  // The command module's own drop: refused while files are added, only files on disc take the artist.
  return !tracks.isEmpty() && actions->DoMoveItemsToArtist(artist->ArtistName, tracks);
}

// ---- hover commands

void TArtistBrowserFrame::RunHoverCommand(int ACode)
{
  // The empty first entry lets the code serve as the index directly. The order of both tables is
  // fixed by the codes kept in the settings, so entries must not be moved.
  static const char *const kOwn[] = {nullptr, "PlayArtistAction", "EnqueueNextArtistAction", "EnqueueLastArtistAction",
                                     "AddPictureAction", "ViewOriginalAction"};
  static const char *const kTools[] = {"FileListTaggerAction", "TagEditorAction", "actFRWizard", "FN2TAction",
                                       "actMPEGAnalyzer"};
  QAction *action = nullptr;
  if (ACode >= 1 && ACode <= 5)
    action = Action(QLatin1String(kOwn[ACode]));
  else if (ACode >= 7 && ACode <= 11)
    if (TActionDataModule *actions = TActionDataModule::Instance())
      action = actions->FindAction(QLatin1String(kTools[ACode - 7]));
  if (action) {
    action->trigger();
  } else if (ACode == 6) {
    // The picture download windows are not built yet.
    if (TActionDataModule *actions = TActionDataModule::Instance())
      actions->ShowNotAvailable(Action(QStringLiteral("AddPictureAction")));
  }
}

// ---- check boxes

void TArtistBrowserFrame::SelectArtists(TArtistSelection AWhich, const QString &AText)
{
  Glo()->Reg()->SetArtistBrowserShowChecks(true);
  TTavrinSession::GetInstance()->SetARBMultiSelect(true);
  FModel->SetChecksShown(true);
  const QString text = AText.toUpper();
  // The function gets each artist with its present mark and returns the new one, which is how
  // inverting works. Names and text are both put in upper case, so the comparison ignores case.
  FModel->CheckArtists([AWhich, &text](const TArtistDBItem &AArtist, bool AChecked) {
    switch (AWhich) {
    case asAll: return true;
    case asNone: return false;
    case asInvert: return !AChecked;
    case asWithPictures: return AArtist.HasPicture;
    case asWithoutPictures: return !AArtist.HasPicture;
    case asStartingWith: return AArtist.ArtistName.toUpper().startsWith(text);
    case asContaining: return AArtist.ArtistName.toUpper().contains(text);
    }
    return AChecked;
  });
  FTree->viewport()->update();
  if (TTavrinSession::GetInstance()->ShowMultipleArtistContents())
    BrowseSelectedArtists();
}

// Joins the checked artists with the panel's filter, which applies here regardless of the setting
// HandOverFilter looks at. No checked artists give an empty condition.
TSQLCondition TArtistBrowserFrame::SelectedArtistsCondition() const
{
  const QList<int> ids = FModel->CheckedArtists();
  if (ids.isEmpty())
    return TSQLCondition();
  TSQLCondition where = TSQLCondition::IDList(QStringLiteral("tblArtist_x_Detail.artist_id"), ids);
  const TSQLCondition filter = FFilterFrame->GetSQLArgument(false);
  if (!filter.IsEmpty()) {
    where += QStringLiteral("AND ");
    where += filter;
    where += QStringLiteral(" ");
  }
  return where;
}

// With nothing checked the track list is cleared, because an empty condition would not limit the
// tracks to anyone. Otherwise one cast carries the condition for all checked artists.
void TArtistBrowserFrame::BrowseSelectedArtists()
{
  const TSQLCondition where = SelectedArtistsCondition();
  if (where.IsEmpty()) {
    BrowserEventManager().CastNotification(dvgClearFileList, -1);
    return;
  }
  BrowserEventManager().CastNotification(artShowMultipleArtists, QVariant::fromValue(where));
}

// ---- pictures and marks

void TArtistBrowserFrame::RefilterOrRepaint()
{
  if (FFilterFrame->NoPicturesAction()->isChecked() && !FFilterFrame->PicturesAction()->isChecked())
    FFilterFrame->ApplyButton()->click();
  else
    FTree->viewport()->update();
}

// Stores a file as the artist's picture and brings the view up to date. AddPictureExecute,
// ReloadPicture and DropPicture all end here, so permission and error handling sit in one place.
// Errors are logged and answered with Failed.
TAlbumPictureStore TArtistBrowserFrame::StorePicture(const TArtistDBItem &AArtist, const QString &AFilename)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  if (actions && !actions->CommandAllowed(true))
    return TAlbumPictureStore::Failed;
  TAlbumPictureStore result = TAlbumPictureStore::Failed;
  const bool verbose = FDataModule->VerboseWarnings();
  // Warnings are switched on for this one call, since the user asked for the picture and should
  // learn why it was refused. The former value is put back after the catch, so it is restored
  // after an error as well.
  FDataModule->SetVerboseWarnings(true);
  try {
    result = FDataModule->AddReplacePictureByArtistID(AFilename, AArtist.ArtistID, nullptr, true);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TArtistBrowserFrame.StorePicture: %1").arg(QString::fromUtf8(e.what())), elError);
  }
  FDataModule->SetVerboseWarnings(verbose);
  RefilterOrRepaint();
  return result;
}

void TArtistBrowserFrame::AddPictureExecute()
{
  const TArtistDBItem *item = GetSelectedItem();
  if (!item)
    return;
  auto *dialog = new QFileDialog(this, QStringLiteral("Add/Update Artist Picture"), QString(),
                                 QStringLiteral("All Picture Files (*.png *.gif *.jpg *.jpeg *.bmp *.ico);;"
                                                "PNG Images (*.png);;JPEG Images File (*.jpg);;JPEG Images File (*.jpeg);;"
                                                "GIF Images (*.gif);;Bitmaps (*.bmp);;Icons (*.ico)"));
  dialog->setObjectName(QStringLiteral("OpenPictureDialog"));
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The dialog does not block, and the list may be read again while it is open. The id is captured
  // rather than the record, and the record is looked up anew once a file is chosen; if the artist
  // has gone, nothing is stored.
  connect(dialog, &QFileDialog::fileSelected, this, [this, id = item->ArtistID](const QString &AFile) {
    const int index = FDataModule->FindViewItemIndexByArtistID(id);
    if (index >= 0 && !AFile.isEmpty())
      StorePicture(*FDataModule->ViewItemList()[size_t(index)], AFile);
  });
  dialog->open();
}

void TArtistBrowserFrame::ReloadPicture()
{
  const TArtistDBItem *item = GetSelectedItem();
  if (item && QFileInfo::exists(item->OriginalPicture()))
    StorePicture(*item, item->OriginalPicture());
}

// The common rule for whom a command means: the checked artists, or the focused one if none is
// checked. The result is empty when there is neither.
QList<int> TArtistBrowserFrame::CommandArtists() const
{
  QList<int> ids = FModel->CheckedArtists();
  if (ids.isEmpty())
    if (const TArtistDBItem *item = GetSelectedItem())
      ids << item->ArtistID;
  return ids;
}

void TArtistBrowserFrame::RemovePictureExecute()
{
  const QList<int> ids = CommandArtists();
  TActionDataModule *actions = TActionDataModule::Instance();
  if (ids.isEmpty() || !actions || (FModel->AnyChecked() && !ConfirmMultiArtistCommand()))
    return;
  // The path of the original is passed on for a single artist only. The ids may come from a check
  // mark while another artist has the focus, so the focused record is used just when its id is the
  // one in the list.
  const TArtistDBItem *single = ids.size() == 1 ? GetSelectedItem() : nullptr;
  const QString original = single && single->ArtistID == ids.front() ? single->OriginalPicture() : QString();
  actions->RemoveArtistPictures(ids, original, [self = QPointer<TArtistBrowserFrame>(this), ids](bool ARemoved) {
    if (!self || !ARemoved)
      return;
    // The ids were copied into the callback, because each removal may apply the filter again and
    // replace the list, which would invalidate records held over the loop.
    for (const int id : ids)
      self->RemovePicture(id);
    // The summary shows the artist without its picture; after several, no one artist.
    if (ids.size() == 1)
      self->CastArtistToSummary(ids.front());
    else if (Glo()->IsSummaryActive())
      BrowserEventManager().CastNotification(qeArtistSelected, QVariant(-1));
  });
}

void TArtistBrowserFrame::RemovePicture(int AArtistID)
{
  try {
    FDataModule->DeletePictureByArtistID(AArtistID, nullptr);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TArtistBrowserFrame.RemovePicture: %1").arg(QString::fromUtf8(e.what())), elError);
    return;
  }
  // The reverse of RefilterOrRepaint: if the panel shows just artists with pictures, this one has
  // to leave the list.
  if (!FFilterFrame->NoPicturesAction()->isChecked() && FFilterFrame->PicturesAction()->isChecked())
    FFilterFrame->ApplyButton()->click();
  FTree->viewport()->update();
}

// Sets or removes the favourite mark in the database for all artists meant by the command, in one
// call. The records in view are changed directly afterwards, so a repaint is enough and the list
// need not be read again.
void TArtistBrowserFrame::SetFavourite(bool AFavourite)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  if ((actions && !actions->CommandAllowed(true)) || (FModel->AnyChecked() && !ConfirmMultiArtistCommand()))
    return;
  const QList<int> ids = CommandArtists();
  try {
    TConnectionLease con = FDataModule->Connection();
    TIntegerList list;
    for (const int id : ids)
      list.Add(id);
    SetFavourites(*con, favourites::TKind::Artist, list, AFavourite);
    for (const int id : ids) {
      const int index = FDataModule->FindViewItemIndexByArtistID(id);
      if (index >= 0)
        FDataModule->ViewItemList()[size_t(index)]->IsFavourite = AFavourite;
    }
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TArtistBrowserFrame.SetFavourite: %1").arg(QString::fromUtf8(e.what())), elError);
  }
  FTree->viewport()->update();
}

// Marks the focused artist as a person or a group and reads its record again for the display. The
// id is copied first, so that nothing depends on the record while it is being refreshed.
void TArtistBrowserFrame::MarkFocused(bool APerson)
{
  const TArtistDBItem *item = GetSelectedItem();
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!item || (actions && !actions->CommandAllowed(true)))
    return;
  const int id = item->ArtistID;
  try {
    APerson ? FDataModule->MarkAsArtist(id) : FDataModule->MarkAsGroup(id);
    FDataModule->RefreshArtist(id);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TArtistBrowserFrame.MarkFocused: %1").arg(QString::fromUtf8(e.what())), elError);
  }
  FTree->viewport()->update();
}

bool TArtistBrowserFrame::DropPicture(const QPoint &AViewportPoint, const QMimeData &AData)
{
  const QModelIndex at = FTree->indexAt(AViewportPoint);
  const TArtistNodeData *node = FModel->Node(at);
  const TArtistDBItem *artist = node && node->Kind == ankArtist ? FModel->Artist(at) : nullptr;
  if (!artist)
    return false;
  // A copy, so that the target stays valid even if the list is replaced while the picture is being
  // stored.
  const TArtistDBItem target = *artist;
  // Files are tried before picture data, since a drag may offer both. Once there are URLs the
  // branch decides alone, and a drop of two files is refused although it might carry an image too.
  if (AData.hasUrls()) {
    // Exactly one picture file; more are ignored.
    const QList<QUrl> urls = AData.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile() || !TQWJGraphicHelper::IsImageFile(urls.front().toLocalFile()))
      return false;
    return StorePicture(target, urls.front().toLocalFile()) == TAlbumPictureStore::Stored;
  }
  if (AData.hasImage()) {
    // Picture data: through a file of a private folder of its own.
    const QImage image = qvariant_cast<QImage>(AData.imageData());
    // The folder is deleted with all its content when this object goes out of scope. StorePicture
    // has to be done with the file by then, which is why its result is awaited and compared inside
    // the block.
    QTemporaryDir folder;
    if (image.isNull() || !folder.isValid())
      return false;
    const QString file = folder.filePath(QStringLiteral("dropped.png"));
    if (!image.save(file, "PNG"))
      return false;
    return StorePicture(target, file) == TAlbumPictureStore::Stored;
  }
  return false;
}

// Shows the hint for the artist row under the mouse. Over other rows, or with tooltips switched
// off, a hint still in view is hidden. The window is created on first use and then kept.
bool TArtistBrowserFrame::ShowHintAt(const QPoint &AViewportPoint)
{
  const QModelIndex at = FTree->indexAt(AViewportPoint);
  const TArtistNodeData *node = FModel->Node(at);
  const TArtistDBItem *item = node && node->Kind == ankArtist ? FModel->Artist(at) : nullptr;
  if (!item || !Glo()->Reg()->ArtistBrowserShowTooltips()) {
    if (FHint)
      FHint->hide();
    return false;
  }
  if (!FHint)
    FHint = new TArtistHintWindow(FDataModule->Thumbnails(), this);
  FHint->ShowFor(*item, FTree->viewport()->mapToGlobal(AViewportPoint) + QPoint(12, 16));
  return true;
}

// Handles the tree viewport's mouse, menu and drag events ahead of the tree. The hint window looks
// at each event first and may consume it. Returning true keeps an event from the tree; mouse
// presses are passed on, so that the tree still moves the focus.
bool TArtistBrowserFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (FTree && AWatched == FTree->viewport()) {
    if (TBrowserHintWindow::FollowViewportEvent(
            AEvent, FHint, [this](const QPoint &APoint) { ShowHintAt(APoint); },
            [this](const QPoint &APoint) {
              const TArtistDBItem *item = FModel->Artist(FTree->indexAt(APoint));
              return item ? item->ArtistID : -1;
            }))
      return true;
    switch (AEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // A right press on another node moves the focus first; its menu waits for the tracks. Any other press
      // drops a waiting menu.
      auto *press = static_cast<QMouseEvent *>(AEvent);
      const QModelIndex at = FTree->indexAt(press->position().toPoint());
      // Each press starts from a clean state, so a report meant for an earlier click cannot open a
      // menu later. Enabled is set for a right press on another node alone, because on the focused
      // node no tracks need to be waited for.
      FMouseState = TMouseState();
      if (press->button() == Qt::RightButton && at.isValid() && at != FTree->currentIndex()) {
        FMouseState.Enabled = true;
        FMouseState.ClickPoint = press->globalPosition().toPoint();
      }
      break;
    }
    case QEvent::ContextMenu: {
      auto *menu = static_cast<QContextMenuEvent *>(AEvent);
      PopupRequested(menu->globalPos(), menu->reason() == QContextMenuEvent::Mouse);
      return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto *drag = static_cast<QDropEvent *>(AEvent);
      // Acceptance rests on the kind of data, not on the row below the mouse. Whether the row is
      // an artist is tested at the drop, by DropTracks or DropPicture.
      if (drag->mimeData()->hasUrls() || drag->mimeData()->hasImage()) {
        drag->acceptProposedAction();
        return true;
      }
      break;
    }
    case QEvent::Drop: {
      auto *drop = static_cast<QDropEvent *>(AEvent);
      // Tracks dragged from a track list take the artist; anything else may be a picture for it.
      const bool fromTrackList = qobject_cast<QAbstractItemView *>(drop->source()) && drop->source() != FTree;
      if (fromTrackList) {
        QStringList files;
        for (const QUrl &url : drop->mimeData()->urls())
          if (url.isLocalFile())
            files << url.toLocalFile();
        if (DropTracks(drop->position().toPoint(), files))
          drop->acceptProposedAction();
      } else if (DropPicture(drop->position().toPoint(), *drop->mimeData())) {
        drop->acceptProposedAction();
      }
      return true;
    }
    default:
      break;
    }
  }
  return TTavrinAbstractBrowserSubViewFrame::eventFilter(AWatched, AEvent);
}

// Decides when the menu opens. The keyboard and a click on the focused node open it at once. After
// a right click that moved the focus, it waits for the track list's report if HandOver expects
// one; Requested then leaves the opening to OnTavrinEvent.
void TArtistBrowserFrame::PopupRequested(const QPoint &AGlobalPoint, bool AByMouse)
{
  if (!AByMouse || !FMouseState.Enabled) {
    OpenPopup(AGlobalPoint);
    return;
  }
  // The press handed nothing over (a group node, the same artist, a busy session), or to a track list that
  // never reports: the menu opens now.
  if (!FMouseState.WaitsForList || FMouseState.ListUpdated) {
    OpenPopup(FMouseState.ClickPoint);
    return;
  }
  FMouseState.Requested = true;
}

void TArtistBrowserFrame::OpenPopup(const QPoint &AGlobalPoint)
{
  FMouseState = TMouseState();
  FPopupMenu->popup(AGlobalPoint);
}

// Hands the focused artist to the editor given by the factory, or says that the command is not
// available if there is none. The editor reports back through a callback that does nothing once
// the frame is gone.
void TArtistBrowserFrame::EditArtistInformation()
{
  const TArtistDBItem *item = GetSelectedItem();
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!item || (actions && !actions->CommandAllowed(true)))
    return;
  IArtistInfoEditor *editor = FInfoEditor.get();
  if (!editor) {
    const QAction *command = Action(QStringLiteral("ArtistInformationAction"));
    if (actions)
      actions->ShowNotAvailable(command);
    else
      MessageDlg(TActionDataModule::NotAvailableText(command->text()), mtInformation, QMessageBox::Ok);
    return;
  }
  editor->EditArtistInfo(this, *FDataModule, item->ArtistID, item->ArtistName, 0,
                         [self = QPointer<TArtistBrowserFrame>(this)] {
                           if (self)
                             self->ArtistInformationEdited();
                         });
}

// The names are looked up in the current list, and ids not found there are dropped; without any
// name no window opens. The argument is a list of names when artists are checked, even for one,
// and a single name otherwise.
void TArtistBrowserFrame::DownloadArtistInformation()
{
  // The focused artist, or the checked ones after the user confirmed: the downloaded information is written into
  // their records, which are then read again.
  TActionDataModule *actions = TActionDataModule::Instance();
  if (actions && !actions->CommandAllowed(true))
    return;
  const bool checked = FModel->AnyChecked();
  if (checked && !ConfirmMultiArtistCommand())
    return;
  const QList<int> ids = CommandArtists();
  QStringList names;
  for (const int id : ids)
    if (const int index = FDataModule->FindViewItemIndexByArtistID(id); index >= 0)
      names << FDataModule->ViewItemList()[size_t(index)]->ArtistName;
  if (names.isEmpty())
    return;
  TToolWindowRequest request;
  request.Argument = checked ? QVariant(names) : QVariant(names.front());
  request.Owner = this;
  // The records are read again right after this call returns, so the window has to have written
  // its results by then. A false return leaves both records and check marks as they were.
  if (!OpenToolWindow(QStringLiteral("ArtistInfoDownload"), request,
                      Action(QStringLiteral("DownloadArtistInformationAction"))->text()))
    return;
  try {
    for (const int id : ids)
      FDataModule->RefreshArtist(id);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TArtistBrowserFrame.DownloadArtistInformation: %1").arg(QString::fromUtf8(e.what())),
             elError);
  }
  FTree->viewport()->update();
  if (checked)
    SelectArtists(asNone);
}

// Refreshes the edited artist and then the summary. The optimised refresh is switched off, so that
// RefreshAction does not turn to the partial refresh if no artist row should have the focus any
// more.
void TArtistBrowserFrame::ArtistInformationEdited()
{
  FReselect = {-1, -1, -1};
  TTavrinSession::GetInstance()->SetOptimizedRefresh(false);
  // The refresh re-reads the edited artist's row and drops its thumbnail.
  FEditArtistRefresh = true;
  RefreshAction();
  BrowserEventManager().CastNotification(dvgRefreshSummary, QVariant(-1));
}

// ---- the program's module and the factory

TArtistViewDataModule &ProgramArtistViewDataModule()
{
  static TArtistViewDataModule module;
  return module;
}

namespace {

// Carries what each new artist view needs from outside the browser: the source of tagging changes
// and the information editor. Both are copied into every view and kept here, so the factory can
// create any number of views, and the shared editor lives as long as one of them or the factory
// does.
class TArtistBrowserViewFactory : public TBrowserSubViewFactory
{
public:
  TArtistBrowserViewFactory(TArtistTaggingChangesSource ASource, std::shared_ptr<IArtistInfoEditor> AEditor)
      : FSource(std::move(ASource)), FEditor(std::move(AEditor))
  {
  }
  std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> Create(bool ARegister) override
  {
    auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TArtistBrowserFrame>(ARegister);
    view->SetTaggingChangesSource(FSource);
    view->SetInfoEditor(FEditor);
    return view;
  }

private:
  TArtistTaggingChangesSource FSource;
  std::shared_ptr<IArtistInfoEditor> FEditor;
};

} // namespace

// Makes the view available under its browser name; call it before that view is first asked for.
// Both arguments may be empty: without a source all fields count as changed, and without an editor
// the information command reports that it is not available.
void RegisterArtistBrowserView(TArtistTaggingChangesSource ASource, std::shared_ptr<IArtistInfoEditor> AEditor)
{
  SetBrowserSubViewFactory(QString::fromLatin1(BrowserViewNames::ArtistBrowser),
                           std::make_unique<TArtistBrowserViewFactory>(std::move(ASource), std::move(AEditor)));
}

} // namespace tavrin
