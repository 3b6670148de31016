/*
 * Shows the albums as a tree of covers with a filter panel and a popup menu, and tells the rest of
 * the program whose tracks to list. A refresh gathers filter, template and settings on the main
 * thread, reads the list on a worker when the data module offers a worker connection, and posts it
 * back to ShowAlbumList, which drops a result whose generation is no longer current. Focus changes
 * pass through HandOver, which sends the SQL condition as events. Most menu commands act on
 * CommandAlbums(), the checked albums or else the focused one. The widgets are made in
 * CreateAndRegister, which has to run before the view is used.
 */
#include "browser/albums/AlbumBrowserViewFrame.h"
#include "libraryupdate/LibraryModules.h"
#include "browser/albums/AlbumBrowserSortForm.h"
#include "browser/albums/AlbumFindForm.h"
#include "browser/albums/AlbumHintWindow.h"

#include "browser/albums/AlbumFilterFrame.h"
#include "browser/albums/AlbumItemDelegate.h"
#include "browser/albums/AlbumTreeModel.h"
#include "browser/albums/AlbumViewDataModule.h"
#include "browser/explorer/ExplorerNodeCommands.h"
#include "browser/summary/SummaryItems.h"
#include "viewkit/filters/FilterFrame.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "viewkit/menus/MenuItems.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/pictures/AlbumPictureCacheManager.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "foundation/Journal.h"
#include "foundation/IntegerList.h"
#include "foundation/Paths.h"
#include "platform/ado/AdoRow.h"
#include "tags/ToolFileList.h"
#include "libraryupdate/ManagementDataModule.h"
#include "viewkit/tagging/TrackValueCommands.h"
#include "database/cache/AlbumInformationCache.h"
#include "ui/forms/MessageBoxes.h"
#include "foundation/UserFolders.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/controls/QWJCaptionPanel.h"
#include "ui/dragdrop/TrackMimeData.h"
#include "platform/shell/Shell.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/CrossNavigationMenus.h"
#include "shell/commands/AlbumNavigationOwner.h"
#include "shell/views/ViewContext.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QInputDialog>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryFile>
#include <QUrl>
#include <QMenu>
#include <QPointer>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QThreadPool>
#include <QVBoxLayout>

#include <exception>
#include <iterator>
#include <thread>

namespace tavrin {

namespace {

// FilterAction saves the filter under this name and OnTavrinEvent passes the same name on to the
// filter frame, so both work on one saved state.
const char *const kAlbumFilterStateFile = "AlbumBrowser.xml";

} // namespace

// ---- the frame

TAlbumBrowserViewFrame::TAlbumBrowserViewFrame(TAlbumViewDataModule *ADataModule, TThumbnailLoader *ALoader)
    : FDataModule(ADataModule ? ADataModule : &ProgramAlbumViewDataModule()),
      FLoader(ALoader ? ALoader : &TThumbnailLoader::Albums())
{
}

// The test covers a frame that is destroyed without CreateAndRegister ever having made its tree.
TAlbumBrowserViewFrame::~TAlbumBrowserViewFrame()
{
  // The model points into the list: it goes first.
  if (FTree)
    FTree->setModel(nullptr);
}

// Builds the widgets in the order they need each other: model and delegate before the tree is
// wired, the filter frame before UpdateSettings, which touches all of them. No album is read here;
// the refresh flag set at the end leaves that to ShowView.
void TAlbumBrowserViewFrame::CreateAndRegister(bool ARegister)
{
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  AddToLog(QStringLiteral("TAlbumBrowserViewFrame.CreateAndRegister"), elBegin, true);
  FModel = new TAlbumTreeModel(this);
  FDelegate = new TAlbumItemDelegate(*FLoader, this);
  FTree = new TAlbumBrowserTree(this);
  FTree->setObjectName(QStringLiteral("VDT"));
  FTree->setAccessibleName(GetViewName());
  {
    const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
    FTree->SetEmptyTexts(tr.AlbumViewString(26), tr.AlbumViewString(27), tr.AlbumViewString(28));
  }
  FTree->setModel(FModel);
  // Other views tell a drag of the album browser's albums by this flag (the play queue adds the track list then).
  FTree->Dragging = [](bool AOn) {
    if (TTavrinSession *session = TTavrinSession::GetInstance())
      session->SetAlbumBrowserDragging(AOn);
  };
  FTree->setItemDelegate(FDelegate);
  FTree->setHeaderHidden(true);
  FTree->setIndentation(10);
  FTree->setRootIsDecorated(true);
  FTree->setSelectionMode(QAbstractItemView::SingleSelection);
  FTree->setDragEnabled(true);
  // Pictures dropped on an album become its picture.
  FTree->viewport()->setAcceptDrops(true);
  FTree->setMouseTracking(true);
  // The album under the pointer is drawn as hot, with its hover icons.
  FTree->viewport()->setAttribute(Qt::WA_Hover);
  FTree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName(QStringLiteral("AlbumTBXPopupMenu"));
  FTemplatesMenu = FPopupMenu->addMenu(QStringLiteral("Album Sorting and Grouping"));
  FTemplatesMenu->setObjectName(QStringLiteral("AlbumSortingTBXSubmenuItem"));
  FSortingAction = new QAction(QStringLiteral("Customize..."), this);
  FSortingAction->setObjectName(QStringLiteral("SortingAction"));
  connect(FSortingAction, &QAction::triggered, this, &TAlbumBrowserViewFrame::SortingActionExecute);
  connect(FTemplatesMenu, &QMenu::aboutToShow, this, &TAlbumBrowserViewFrame::BuildTemplateMenus);
  BuildTemplateMenus();
  BuildCommandMenus();
  // Mouse, hover and drag events of a scroll area arrive at its viewport, so the filter sits there
  // and not on the tree itself.
  FTree->viewport()->installEventFilter(this);
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area the requested point is in viewport coordinates, hence the mapping through
  // the viewport.
  connect(FTree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &APoint) { FPopupMenu->popup(FTree->viewport()->mapToGlobal(APoint)); });
  // The tree's incremental search compares group rows by their caption and albums by the
  // template's active field. An active field GetActiveFieldText does not know gives an empty text.
  FTree->SearchText = [this](const QModelIndex &AIndex) {
    if (FModel->Kind(AIndex) == TAlbumTreeModel::kGroup)
      return AIndex.data().toString();
    return GetActiveFieldText(FModel->Item(AIndex));
  };
  FFilterFrame = new TAlbumFilterFrame(this);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FFilterFrame);
  layout->addWidget(FTree, 1);
  connect(FFilterFrame, &TFilterFrame::ApplyClicked, this, &TAlbumBrowserViewFrame::FilterAction);
  connect(FFilterFrame, &TFilterFrame::ResetClicked, this, &TAlbumBrowserViewFrame::ResetAction);
  // Closing only announces the wish; the panel itself is hidden through SetFilterPanelVisible or
  // UpdateSettings.
  connect(FFilterFrame, &TFilterFrame::CloseClicked, this,
          [] { BrowserEventManager().CastNotification(albHideFilter, -1); });
  // FBuilding keeps the index changes of a list being swapped from reaching the track list. While
  // an arrow key is held the rows passed over are not handed over either; the release below hands
  // over the one reached. The tree gets a new selection model with each setModel, so this
  // connection has to follow the setModel call above.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &ACurrent) {
    if (!FBuilding && !FTree->ArrowHeld())
      HandOver(ACurrent);
  });
  connect(FTree, &TAlbumBrowserTree::KeyReleased, this, [this] { HandOver(FTree->currentIndex()); });
  connect(FLoader, &TThumbnailLoader::Arrived, FTree->viewport(), qOverload<>(&QWidget::update));
  // A failure to fill the panel's libraries is logged and the view still comes up; the same holds
  // for the restored filter below.
  try {
    FFilterFrame->RethinkLibraries();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("RethinkLibraries: %1").arg(QString::fromUtf8(e.what())), elError);
  }
  UpdateSettings();
  try {
    FFilterFrame->RestoreAlbumBrowserFilter();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Restore Filter: %1").arg(QString::fromUtf8(e.what())), elError);
  }
  SetNeedsRefresh(true);
  AddToLog(QStringLiteral("TAlbumBrowserViewFrame.CreateAndRegister"), elEnd, true);
}

QString TAlbumBrowserViewFrame::GetViewName() const
{
  return TTavrinTranslationEngine::GetInstance().MiscString(120);
}

// Pushes the stored settings into delegate, model and filter panel and reads the active template
// again. It only marks the list as outdated; the reading waits for the next RefreshAction or
// ShowView.
void TAlbumBrowserViewFrame::UpdateSettings()
{
  TRegTavrin &reg = *Glo()->Reg();
  FDelegate->SetPictureSize(reg.PREFS_PICSize());
  FModel->SetChecksShown(reg.AlbumBrowserShowChecks());
  FFilterFrame->setVisible(reg.DBE_AVFilterVisible());
  FFilterFrame->SetCollapsed(reg.DBE_AVFilterCollapsed());
  // Serves only to read the file; the view keeps the plain record. With false as second argument
  // the name fields are already turned into sort-order fields where the session uses them.
  TAlbumBrowserTemplate loaded;
  loaded.LoadTemplate(reg.PREFS_ActiveAlbumBrowserTemplate(), false);
  FActiveTemplate = loaded.GetData();
  FDelegate->SetTemplate(FActiveTemplate);
  // A setting of "3, 5" gives the codes 3 and 5. A part that is not a number gives 0.
  QList<int> hover;
  for (const QString &code : reg.AlbumBrowserHoverCommands().split(QLatin1Char(',')))
    hover << code.trimmed().toInt();
  FDelegate->SetHoverCommands(hover);
  FDoRebuildList = true;
  SetNeedsRefresh(true);
}

// Uses the template for this view without storing it as the active one; callers write the setting
// themselves. A visible view reads its list at once, a hidden one when it is next shown.
void TAlbumBrowserViewFrame::ApplyTemplate(const QString &AFilename)
{
  TAlbumBrowserTemplate loaded;
  loaded.LoadTemplate(AFilename, false);
  FActiveTemplate = loaded.GetData();
  FDelegate->SetTemplate(FActiveTemplate);
  FDoRebuildList = true;
  if (isVisible())
    RefreshAction();
  else
    SetNeedsRefresh(true);
}

// Returns true only when a hint is up. The window is made on first need and reused; over an empty
// place, or with tooltips switched off, an open hint is hidden.
bool TAlbumBrowserViewFrame::ShowHintAt(const QPoint &AViewportPoint)
{
  const QModelIndex at = FTree->indexAt(AViewportPoint);
  const TDBAlbumItem *item = at.isValid() ? FModel->Item(at) : nullptr;
  if (!item || !Glo()->Reg()->DBE_AVShowTooltips()) {
    if (FHint)
      FHint->hide();
    return false;
  }
  if (!FHint)
    FHint = new TAlbumHintWindow(*FLoader, this);
  FHint->ShowFor(*item, FTree->viewport()->mapToGlobal(AViewportPoint) + QPoint(12, 16));
  return true;
}

namespace {

// A track drag lands on an album row only, never on the album selected first (the tracks' own), nor while the
// album browser or the active playlist drags or the toolbar is being customised.
bool AlbumTakesTrackDrop(const TDBAlbumItem *AItem, int ASelectedAlbum)
{
  // With no album focused ASelectedAlbum is -1, which cannot equal an AlbumID above 0, so any
  // album row passes that comparison.
  const TTavrinSession &session = *TTavrinSession::GetInstance();
  return AItem && AItem->AlbumID > 0 && AItem->AlbumID != ASelectedAlbum && !session.AlbumBrowserDragging() &&
         !session.ActivePlaylistDragging() && !session.CustomizingToolbar();
}

// A drag of the database track list's tracks, told by the drag's own data.
bool DragsTrackListTracks(const QMimeData *AData)
{
  // Data without a track drag, or with one from another source, gives false, and the event filter
  // then tries it as a picture.
  const std::optional<TTrackDrag> tracks = TTrackMimeData::Read(AData);
  return tracks && tracks->Source == QLatin1String(kTrackListDragSource);
}

} // namespace

// Watches the tree's viewport. Mouse events are only observed and go on to the tree, so focusing
// and checking still work. Drag and drop events are answered here completely and return true, so
// the tree's own drop handling does not see them.
bool TAlbumBrowserViewFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FTree->viewport()) {
    switch (AEvent->type()) {
    case QEvent::MouseMove:
    case QEvent::Leave: {
      // The hover icon under the pointer, shown by the hand cursor.
      int command = ahcUndefined;
      // A Leave event keeps the command undefined, which restores the normal cursor below.
      if (AEvent->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent *>(AEvent)->position().toPoint();
        const QModelIndex index = FTree->indexAt(at);
        if (index.isValid()) {
          // The delegate works out its icon places from a style option, so one is built for this
          // row. The mouse-over state is set because the hover icons belong to the hot row.
          QStyleOptionViewItem option;
          option.initFrom(FTree->viewport());
          option.widget = FTree;
          option.rect = FTree->visualRect(index);
          option.state |= QStyle::State_MouseOver;
          command = FDelegate->HoverCommandAt(option, index, at);
        }
      }
      // The cursor is touched only when the command changes, not on every mouse move.
      if (command != FHooverCommandAB) {
        FHooverCommandAB = command;
        if (command != ahcUndefined)
          FTree->viewport()->setCursor(Qt::PointingHandCursor);
        else
          FTree->viewport()->unsetCursor();
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      // Needs the left button, a hover icon under the pointer and an album row at the release
      // point. The command is copied into the queued call because FHooverCommandAB can change
      // before that call runs.
      if (static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton && FHooverCommandAB != ahcUndefined &&
          FModel->Item(FTree->indexAt(static_cast<QMouseEvent *>(AEvent)->position().toPoint()))) {
        // After the release, so that the press has focused the album the command acts on.
        QMetaObject::invokeMethod(this, [this, command = FHooverCommandAB] { RunHoverCommand(command); },
                                  Qt::QueuedConnection);
      }
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
      auto *drag = static_cast<QDragMoveEvent *>(AEvent);
      const TDBAlbumItem *item = FModel->Item(FTree->indexAt(drag->position().toPoint()));
      const QMimeData *data = drag->mimeData();
      // An enter over an empty place is accepted as well, because a widget that refuses the enter
      // gets no move events for the rest of the drag. Each move then decides by the row under the
      // pointer.
      if (DragsTrackListTracks(data)) {
        // Tracks dragged from the track list go into the album they are dropped on.
        if (AlbumTakesTrackDrop(item, SelectedAlbumID()) || (!item && AEvent->type() == QEvent::DragEnter)) {
          drag->setDropAction(Qt::MoveAction);
          drag->accept();
        } else {
          drag->ignore();
        }
        return true;
      }
      // The browser's own album drag is left out by its type, since its data could pass for files.
      // URLs are not examined yet; whether they name one image file is found out on the drop.
      const bool picture = data && !data->hasFormat(QLatin1String(TAlbumTreeModel::kAlbumMimeType)) &&
                           (data->hasImage() || data->hasUrls());
      // A drag enters over any row; where it may land is told as it moves.
      if (picture && (item || AEvent->type() == QEvent::DragEnter)) {
        drag->acceptProposedAction();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto *drop = static_cast<QDropEvent *>(AEvent);
      if (DragsTrackListTracks(drop->mimeData())) {
        // The target is tested again here, because the enter accepts places that take no tracks.
        // The queued call gets the album's id and not the item, which a refresh may have freed by
        // then.
        const TDBAlbumItem *item = FModel->Item(FTree->indexAt(drop->position().toPoint()));
        if (!AlbumTakesTrackDrop(item, SelectedAlbumID())) {
          drop->ignore();
          return true;
        }
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        // Asked once the drag has ended, not inside it.
        QMetaObject::invokeMethod(
            this,
            [album = item->AlbumID] {
              if (TActionDataModule *actions = TActionDataModule::Instance())
                actions->DoMoveItemsToAlbum(album);
            },
            Qt::QueuedConnection);
        return true;
      }
      // Nothing is accepted unless the picture command took the drop, so an empty row or
      // unsuitable data is reported back to the drag source as refused.
      if (drop->mimeData() && DropPicture(drop->position().toPoint(), *drop->mimeData()))
        drop->acceptProposedAction();
      else
        drop->ignore();
      return true;
    }
    default:
      break;
    }
    // The hint window sees the mouse events last. The second callback tells which album lies under
    // a point, with -1 for none.
    if (TBrowserHintWindow::FollowViewportEvent(
            AEvent, FHint, [this](const QPoint &APoint) { ShowHintAt(APoint); },
            [this](const QPoint &APoint) {
              const TDBAlbumItem *item = FModel->Item(FTree->indexAt(APoint));
              return item ? item->AlbumID : -1;
            }))
      return true;
  }
  return TTavrinAbstractBrowserSubViewFrame::eventFilter(AWatched, AEvent);
}

// Finds a command by its object name in the list AddViewCommand fills; the sorting action is kept
// outside it. An unknown name gives null, and UpdateCommandStates uses the result untested.
QAction *TAlbumBrowserViewFrame::Action(const QString &AName) const
{
  for (QAction *a : FActions)
    if (a->objectName() == AName)
      return a;
  return AName == QLatin1String("SortingAction") ? FSortingAction : nullptr;
}

namespace {

// The one-line question of a command, opened without an event loop of its own; the caller hears the answer
// through textValueSelected.
QInputDialog *OpenTextQuestion(QWidget *AParent, const QString &AName, const QString &ATitle, const QString &APrompt,
                               const QString &AValue = QString())
{
  auto *input = new QInputDialog(AParent);
  input->setAttribute(Qt::WA_DeleteOnClose);
  input->setObjectName(AName);
  input->setWindowTitle(ATitle);
  input->setLabelText(APrompt);
  input->setTextValue(AValue);
  // open() returns at once and the answer can only arrive through the event loop, so a caller that
  // connects right after the return misses nothing. The dialog deletes itself on closing; the
  // returned pointer is not for keeping.
  input->open();
  return input;
}

} // namespace

// Builds the popup menu once. Every command made through make lands in FActions under its object
// name, and UpdateCommandStates looks the same names up, so a name has to be changed in both
// places, odd spellings included.
void TAlbumBrowserViewFrame::BuildCommandMenus()
{
  const auto make = [this](QMenu *AMenu, const char *AName, const QString &ACaption, std::function<void()> AHandler) {
    return AddViewCommand(this, FActions, AMenu, AName, ACaption, std::move(AHandler));
  };
  QMenu *queue = FPopupMenu->addMenu(QStringLiteral("Play Queue"));
  queue->setObjectName(QStringLiteral("PlayQueueTBXSubmenuItem"));
  make(queue, "PlayAlbumAction", QStringLiteral("Enqueue and Play"), [this] { EnqueueAlbums(aekAndPlay); });
  make(queue, "EnqueueNextAction", QStringLiteral("Enqueue Next"), [this] { EnqueueAlbums(aekNext); });
  make(queue, "EnqueueAlbumAction", QStringLiteral("Enqueue Last"), [this] { EnqueueAlbums(aekLast); });
  // "Playlists": the albums' tracks added to a playlist, filled by the playlists as it opens.
  AddAlbumPlaylistsMenu(*FPopupMenu, QStringLiteral("Add to Playlist"), QStringLiteral("AddToNewPlaylistABAction"), [this] {
    // Worked out when the callback is called, so the ids follow what is checked or focused at that
    // moment. Without an album the database is not asked.
    const QList<int> albums = CommandAlbums();
    const std::vector<int32_t> ids = albums.isEmpty() ? std::vector<int32_t>() : FDataModule->DetailIDsForAlbums(albums);
    return QList<int>(ids.begin(), ids.end());
  });
  QMenu *select = FPopupMenu->addMenu(QStringLiteral("Select"));
  select->setObjectName(QStringLiteral("SelectTBXSubmenuItem"));
  make(select, "SelectAllAction", QStringLiteral("Select All"), [this] { SelectAlbums(asAll); });
  make(select, "SelectNoneAction", QStringLiteral("Clear Selection"), [this] { SelectAlbums(asNone); });
  make(select, "InvertSelectAction", QStringLiteral("Invert Selection"), [this] { SelectAlbums(asInvert); });
  select->addSeparator();
  make(select, "SelectWithPicturesAction", QStringLiteral("Albums with Pictures"),
       [this] { SelectAlbums(asWithPictures); });
  make(select, "SelectWithoutPicturesAction", QStringLiteral("Albums without Pictures"),
       [this] { SelectAlbums(asWithoutPictures); });
  select->addSeparator();
  const struct
  {
    const char *Name;
    const char *Caption;
    TAlbumTextSelection Which;
  } byText[] = {{"SelectStartingWithAction", "Albums Starting With...", atsStartingWith},
                {"SelectContainingAction", "Albums Containing...", atsContaining},
                {"SelectArtistStartingWithAction", "Artists Starting With...", atsArtistStartingWith},
                {"SelectArtistsContaining", "Artists Containing...", atsArtistContaining}};
  // The array is local and gone when a command is triggered, so each handler takes its own copy of
  // Which. The separator in front of the third entry parts the album choices from the artist
  // choices.
  for (const auto &command : byText) {
    if (command.Which == atsArtistStartingWith)
      select->addSeparator();
    make(select, command.Name, QString::fromLatin1(command.Caption), [this, which = command.Which] {
      const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
      connect(OpenTextQuestion(this, QStringLiteral("SelectAlbumsByTextDialog"), tr.AlbumViewString(35),
                               tr.AlbumViewString(36)),
              &QInputDialog::textValueSelected, this,
              [this, which](const QString &AText) { SelectAlbumsByText(which, AText); });
    });
  }
  QMenu *edit = FPopupMenu->addMenu(QStringLiteral("Edit"));
  edit->setObjectName(QStringLiteral("EditTBXSubmenuItem"));
  QAction *tags = make(edit, "EditAlbumInformationAction", TTavrinTranslationEngine::GetInstance().MiscString(511),
                       [this] { EditAlbumInformationAction(); });
  // F2 here; Ctrl+E is the program's own "Tags..." (a second one would make the key ambiguous).
  tags->setShortcut(QKeySequence(Qt::Key_F2));
  tags->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // The action also belongs to the frame itself, not just to a submenu: a shortcut of this context
  // works while the focus is in the widget the action was added to. The Delete and Ctrl+F commands
  // further down are added for the same reason.
  addAction(tags);
  if (TActionDataModule *actions = TActionDataModule::Instance()) {
    const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
    // An empty caption means that the command's own text is used; a null command is left out.
    for (const auto &[command, caption] : {std::pair{actions->TagEditorAction, tr.MiscString(512)},
                                           std::pair{actions->FN2TAction, QString()}})
      if (command)
        edit->addAction(MenuCommandProxy(this, command, caption.isEmpty() ? command->text() : caption));
  }
  edit->addSeparator();
  AddTrackValueMenus(edit, QStringLiteral("Album"),
                     [this](TTrackValue AKind, int ATag) { SetValueExecute(AKind, ATag); });
  edit->addSeparator();
  QMenu *favourites = edit->addMenu(QStringLiteral("Favourites"));
  favourites->setObjectName(QStringLiteral("FavouritesTBXSubmenuItem"));
  make(favourites, "AddToFavouritesAction", QStringLiteral("Add Album"), [this] { SetFavourite(true); });
  make(favourites, "RemoveAlbumFromFavouritesAction", QStringLiteral("Remove Album"), [this] { SetFavourite(false); });
  AddToolsMenu(this, *FPopupMenu);
  // "Send To": the command module's file commands on the tracks in view; the categories take the album's own tracks,
  // whatever the track list selects.
  QMenu *sendTo = FPopupMenu->addMenu(QStringLiteral("Send To"));
  sendTo->setObjectName(QStringLiteral("SendToTBXSubmenuItem"));
  TActionDataModule *actions = TActionDataModule::Instance();
  // Takes pointers to members, so a missing command module or an unset action simply leaves its
  // entry out. A separator goes in front of the group unless the menu is still empty.
  const auto proxies = [this, sendTo, actions](std::initializer_list<std::pair<QAction *TActionDataModule::*, QString>> AGroup) {
    if (!sendTo->isEmpty())
      sendTo->addSeparator();
    for (const auto &[member, caption] : AGroup)
      if (QAction *command = actions ? actions->*member : nullptr)
        sendTo->addAction(MenuCommandProxy(this, command, caption.isEmpty() ? command->text() : caption));
  };
  proxies({{&TActionDataModule::actCopyFiles, {}}, {&TActionDataModule::actMoveFiles, {}},
           {&TActionDataModule::RecycleBinListviewAction, {}}, {&TActionDataModule::CopyToUserFolderAction, {}}});
  proxies({{&TActionDataModule::MoveToAlbumAction, {}}});
  sendTo->addSeparator();
  make(sendTo, "AddToCategotyAction", QStringLiteral("Category (Add)..."), [this] { CategoryAction(true); });
  make(sendTo, "RemoveFromCategoryAction", QStringLiteral("No Category (Remove)"), [this] { CategoryAction(false); });
  proxies({{&TActionDataModule::actCDBWizard, TTavrinTranslationEngine::GetInstance().MiscString(568)}});
  // "Device": the devices' copy commands, which the program does not have yet; the menu says it has no items.
  sendTo->addSeparator();
  QMenu *device = sendTo->addMenu(QStringLiteral("Device"));
  device->setObjectName(QStringLiteral("DeviceTBXSubmenuItem"));
  new TEmptyMenuItem(device);
  QMenu *download = FPopupMenu->addMenu(QStringLiteral("Download"));
  download->setObjectName(QStringLiteral("DownloadTBXSubmenuItem"));
  make(download, "DownloadPictureAction", QStringLiteral("Album picture"), [this] { DownloadPictureAction(); });
  QMenu *picture = FPopupMenu->addMenu(QStringLiteral("Album Picture"));
  picture->setObjectName(QStringLiteral("AlbumPictureTBXSubmenuItem"));
  make(picture, "AddPictureAction", QStringLiteral("Add/Update..."), [this] { AddPictureAction(); });
  make(picture, "ReloadPictureAction", QStringLiteral("Reload"), [this] { ReloadPictureAction(); });
  make(picture, "RemovePictureAction", QStringLiteral("Remove..."), [this] { RemovePictureAction(); });
  picture->addSeparator();
  make(picture, "ViewOriginalAction", QStringLiteral("View original"), [this] { ViewOriginalAction(); });
  make(picture, "EditOriginalPictureAction", QStringLiteral("Edit original"), [this] { EditOriginalAction(); });
  picture->addSeparator();
  // The tags of the albums' files: the picture taken from them, or written into them.
  make(picture, "LoadPicturesFromFileAction", QStringLiteral("Load from tags"), [this] {
    TActionDataModule *actions = TActionDataModule::Instance();
    if (!actions)
      return;
    // With nothing checked the module's own command for the current album is triggered. With
    // checked albums the list is passed, and the checks are cleared once the command answers; the
    // QPointer covers a frame that is gone by then.
    if (!FModel->AnyChecked()) {
      actions->LoadAlbumPictureFromTagsAction->trigger();
      return;
    }
    actions->LoadAlbumPicturesFromTags(CommandAlbums(), [self = QPointer<TAlbumBrowserViewFrame>(this)](bool) {
      if (self)
        self->SelectAlbums(asNone);
    });
  });
  make(picture, "ApplyPictureToTagsAction", QStringLiteral("Save to tags..."), [this] {
    TActionDataModule *actions = TActionDataModule::Instance();
    const QList<int> albums = CommandAlbums();
    if (!actions || albums.isEmpty())
      return;
    // Checked albums go through the batch command. Otherwise the list holds just the focused
    // album, and the test above has made sure that there is one.
    if (FModel->AnyChecked())
      actions->SaveAlbumPicturesToTags(albums);
    else
      actions->SaveAlbumPictureToTags(albums.front());
  });
  QMenu *tools = FPopupMenu->addMenu(QStringLiteral("Album view tools"));
  tools->setObjectName(QStringLiteral("AlbumViewToolsTBXSubmenuItem"));
  QMenu *size = tools->addMenu(QStringLiteral("Thumbnail Size"));
  // An action group is exclusive by default, so choosing one size unchecks the others.
  auto *sizes = new QActionGroup(this);
  for (const int s : {32, 64, 96, 128}) {
    // Both places take the same number: 64 gives "Size64x64Action". The byte array has its own
    // variable because constData() points into it during the call.
    const QByteArray name = QStringLiteral("Size%1x%1Action").arg(s).toLatin1();
    QAction *a = make(size, name.constData(), QStringLiteral("%1 x %1").arg(s), [this, s] {
      Glo()->Reg()->SetPREFS_PICSize(s);
      SetPictureSize(s);
    });
    a->setCheckable(true);
    a->setChecked(Glo()->Reg()->PREFS_PICSize() == s);
    sizes->addAction(a);
  }
  tools->addSeparator();
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  make(tools, "LoanedAction", QStringLiteral("Lend Out..."), [this, &tr] {
    // The question is opened only when there is an album to lend. LendOut works out the albums
    // anew when the answer comes.
    if (CommandAlbums().isEmpty())
      return;
    connect(OpenTextQuestion(this, QStringLiteral("LendOutDialog"), tr.MiscString(279), tr.MiscString(280)),
            &QInputDialog::textValueSelected, this, &TAlbumBrowserViewFrame::LendOut);
  });
  make(tools, "ClearLoanedAction", QStringLiteral("Not Lent Out"), [this] { ClearLoaned(); });
  tools->addSeparator();
  make(tools, "SavePicturesToFolderAction", QStringLiteral("Save Album Picture to Album Folder"),
       [this] { SavePicturesToFolderAction(); });
  tools->addSeparator();
  make(tools, "ChangeAlbumNameAction", QStringLiteral("Rename Album..."), [this] { RenameAlbumAction(); });
  make(tools, "ChangeDriveLetterAction", QStringLiteral("Change Drive Letter..."), [this] { ChangeDriveLetterAction(); });
  make(tools, "ChangePublisherAction", QStringLiteral("Change Publisher..."), [this] { ChangePublisherAction(); });
  AddBrowseSearchMenu(*FPopupMenu, QStringLiteral("AlbumViewLinkSubmenuItem"), cnmAlbumView);
  QAction *remove = make(FPopupMenu, "DeleteAlbumAction", QStringLiteral("Remove...."), [this] { DeleteAlbumAction(); });
  remove->setShortcut(QKeySequence(Qt::Key_Delete));
  remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(remove);
  FPopupMenu->addSeparator();
  QAction *find = make(FPopupMenu, "FindAlbumAction", QStringLiteral("Find Album"), [this] {
    // The dialog learns which template is active and whether an album is focused to start from.
    // Each search comes back through the QPointer, so a call after the frame's end does nothing.
    TAlbumFindForm::FindAlbum(FActiveTemplate, GetSelectedItem() != nullptr, this,
                              [self = QPointer<TAlbumBrowserViewFrame>(this)](const QString &AText, bool AForward,
                                                                             bool AFromStart) {
                                if (self)
                                  self->FindAlbum(AText, AForward, AFromStart);
                              });
  });
  find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(find);
  make(FPopupMenu, "BrowseMultipleAlbumsAction", QStringLiteral("Browse Selected Albums"),
       [this] { BrowseSelectedAlbums(false); });
  make(FPopupMenu, "ExpandCollapseAction", QStringLiteral("Expand/Collapse"), [this] {
    FExpanded = !FExpanded;
    FExpanded ? FTree->expandAll() : FTree->collapseAll();
  });
  make(FPopupMenu, "BrowseFolderAction", QStringLiteral("Explore Source Folder..."), [this] {
    if (const TDBAlbumItem *item = GetSelectedItem()) {
      // An empty path, for an album whose folder is not known, opens nothing.
      const QString folder = FDataModule->GetPathToAlbum(item->AlbumID);
      if (!folder.isEmpty())
        TShell::ExploreFolder(folder);
    }
  });
  connect(FPopupMenu, &QMenu::aboutToShow, this, &TAlbumBrowserViewFrame::UpdateCommandStates);
}

// Runs each time the popup menu opens. There are three groups: commands for the focused album
// alone, commands that also take checked albums, and commands that need an original picture. The
// handlers test their own conditions again, since shortcuts reach them without the menu.
void TAlbumBrowserViewFrame::UpdateCommandStates()
{
  const bool one = GetSelectedItem() != nullptr;
  Action(QStringLiteral("ChangeAlbumNameAction"))->setEnabled(one);
  Action(QStringLiteral("ChangePublisherAction"))->setEnabled(one);
  // The results of Action() are used without a test, so each name here must be one that
  // BuildCommandMenus has made.
  for (const char *name : {"LoanedAction", "ClearLoanedAction", "BrowseFolderAction", "PlayAlbumAction",
                           "EnqueueNextAction", "EnqueueAlbumAction", "ReloadPictureAction", "RemovePictureAction",
                           "DeleteAlbumAction", "LoadPicturesFromFileAction", "ApplyPictureToTagsAction",
                           "EditAlbumInformationAction", "DownloadPictureAction", "SavePicturesToFolderAction",
                           "ChangeDriveLetterAction"})
    Action(QLatin1String(name))->setEnabled(one || FModel->AnyChecked());
  const TDBAlbumItem *item = GetSelectedItem();
  // Asks the disk and not just the stored name: when the picture file has been deleted, viewing
  // and editing the original stay disabled.
  const bool original = item && QFileInfo(item->OriginalPicture()).isFile();
  Action(QStringLiteral("AddPictureAction"))->setEnabled(one);
  Action(QStringLiteral("AddToCategotyAction"))->setEnabled(one);
  Action(QStringLiteral("RemoveFromCategoryAction"))->setEnabled(one);
  Action(QStringLiteral("ViewOriginalAction"))->setEnabled(original);
  Action(QStringLiteral("EditOriginalPictureAction"))->setEnabled(original);
}

// Looks for the text, in any case, in the first field printed under the covers. The search stops
// at the end of the list without wrapping round. A hit becomes the current row, which hands its
// tracks over through the tree's currentChanged connection.
bool TAlbumBrowserViewFrame::FindAlbum(const QString &AText, bool AForward, bool AFromStart)
{
  const TAlbumBrowserVisualField field = FActiveTemplate.Field1;
  // Numbers, lengths and dates are not searched.
  const bool searchable = field != avfUndefined && field != avfLength && field != avfTotalCDs && field != avfTracks &&
                          field != avfSize && field != avfAddedDate;
  if (AText.isEmpty() || !searchable)
    return false;
  // The album rows in tree order.
  QList<QModelIndex> rows;
  // In a flat list the albums are top rows, in a grouped one they are children of the group rows.
  // Collecting both kinds keeps the search independent of the grouping.
  for (int r = 0; r < FModel->rowCount(); ++r) {
    const QModelIndex top = FModel->index(r, 0);
    if (FModel->Kind(top) == TAlbumTreeModel::kAlbum)
      rows << top;
    for (int c = 0; c < FModel->rowCount(top); ++c)
      rows << FModel->index(c, 0, top);
  }
  if (rows.isEmpty())
    return false;
  // With ten rows and row 3 current, forward starts at 4 and backward at 2. From the start, or
  // with the focus on a row that is no album, they begin at 0 and 9.
  const int current = rows.indexOf(FTree->currentIndex());
  int at = AFromStart || current < 0 ? (AForward ? 0 : int(rows.size()) - 1) : current + (AForward ? 1 : -1);
  const QString wanted = AText.toLower();
  for (; at >= 0 && at < rows.size(); at += AForward ? 1 : -1) {
    const TDBAlbumItem *item = FModel->Item(rows[at]);
    const QString text = item ? item->GetFieldValueByType(field) : QString();
    if (text.isEmpty() || !text.toLower().contains(wanted))
      continue;
    // In a grouped tree the hit can lie in a collapsed group.
    if (rows[at].parent().isValid())
      FTree->expand(rows[at].parent());
    FTree->setCurrentIndex(rows[at]);
    FTree->scrollTo(rows[at], QAbstractItemView::PositionAtCenter);
    return true;
  }
  return false;
}

// Turns the check boxes on, in the view and in the settings, before anything is checked. The two
// picture choices need flags from the database; with a worker connection this method returns
// before the boxes change.
void TAlbumBrowserViewFrame::SelectAlbums(TAlbumSelection AWhich)
{
  FModel->SetChecksShown(true);
  Glo()->Reg()->SetAlbumBrowserShowChecks(true);
  if (AWhich == asWithPictures || AWhich == asWithoutPictures) {
    const std::function<TConnectionLease()> &workerConnection = FDataModule->WorkerConnection();
    // Without a worker connection the flags are read right here, and the boxes are checked before
    // the return.
    if (!workerConnection) {
      FDataModule->ReadPictureFlags();
      CheckAlbums(AWhich);
      return;
    }
    // Which albums have a picture is a pass over every album row: read on a worker, the boxes checked when it is in.
    QPointer<TAlbumBrowserViewFrame> self(this);
    // The worker fills a shared set and touches neither the view nor the module. If the reading
    // fails the error is logged and the checks stay as they were.
    QThreadPool::globalInstance()->start([self, AWhich, openConnection = workerConnection] {
      auto without = std::make_shared<std::unordered_set<int>>();
      try {
        TConnectionLease own = openConnection();
        *without = TAlbumViewDataModule::AlbumsWithoutPicture(*own);
      } catch (const std::exception &e) {
        AddToLog(QStringLiteral("TAlbumBrowserViewFrame.SelectAlbums: %1").arg(QString::fromUtf8(e.what())), elError);
        return;
      }
      // Queued to the application object because the frame may be gone by now; self is looked at
      // only here, on the main thread.
      QMetaObject::invokeMethod(
          qApp,
          [self, AWhich, without] {
            if (!self)
              return;
            self->FDataModule->SetPictureFlags(*without);
            self->CheckAlbums(AWhich);
          },
          Qt::QueuedConnection);
    });
    return;
  }
  CheckAlbums(AWhich);
}

// The model calls the function for an album with its present state and takes the result as the new
// one. With asInvert a checked album becomes unchecked; asNone is also how other commands drop the
// checks when they are done.
void TAlbumBrowserViewFrame::CheckAlbums(TAlbumSelection AWhich)
{
  FModel->CheckAlbums([AWhich](const TDBAlbumItem &AItem, bool AChecked) {
    switch (AWhich) {
    case asAll: return true;
    case asNone: return false;
    case asInvert: return !AChecked;
    case asWithPictures: return !AItem.IsPictureEmpty;
    case asWithoutPictures: return AItem.IsPictureEmpty;
    }
    return false;
  });
  AlbumsCheckedBySelection();
}

// Common end of the selection commands. The silent call matters: when the last check goes, the
// track list is emptied instead of a message being shown.
void TAlbumBrowserViewFrame::AlbumsCheckedBySelection()
{
  FTree->viewport()->update();
  // The track list follows the checked albums when the session asks.
  if (TTavrinSession::GetInstance()->ShowMultipleAlbumContents())
    BrowseSelectedAlbums(true);
  Q_EMIT AlbumsChecked();
}

// Checked albums take precedence and the focused one is not added to them. With albums 5 and 9
// checked and 7 focused the result is 5 and 9; with nothing checked it is 7; with neither it is
// empty, which callers have to expect.
QList<int> TAlbumBrowserViewFrame::CommandAlbums() const
{
  if (FModel->AnyChecked())
    return FModel->CheckedAlbums();
  const TDBAlbumItem *item = GetSelectedItem();
  return item ? QList<int>{item->AlbumID} : QList<int>();
}

void TAlbumBrowserViewFrame::SetFavourite(bool AFavourite)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  // The permission is tested first, so the user is not asked to confirm a command that would then
  // be refused. Without a command module the permission test is skipped.
  if ((actions && !actions->CommandAllowed(false)) || !ConfirmMultiAlbumOperation())
    return;
  FDataModule->SetAlbumsFavourite(CommandAlbums(), AFavourite);
  FTree->viewport()->update();
}

void TAlbumBrowserViewFrame::BrowseSelectedAlbums(bool ASilent)
{
  const QList<int> ids = FModel->CheckedAlbums();
  // The silent form comes from the check boxes and clears the track list when nothing is checked.
  // The menu command tells the user instead and leaves the tracks alone.
  if (ids.isEmpty() && !ASilent) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(217), mtInformation, QMessageBox::Ok);
    return;
  }
  if (ids.isEmpty()) {
    BrowserEventManager().CastNotification(dvgClearFileList, -1);
    return;
  }
  // The value HandOver compares an album with before it sends it; here it stands for the first of
  // the checked albums.
  FStoredID = ids.front();
  const TSQLCondition where = TSQLCondition::IDList(QStringLiteral("tblDetail.album_id"), ids);
  // The condition goes out as the custom argument first and then with the event that shows it, the
  // same order as in HandOver.
  BrowserEventManager().CastNotification(itfUpdateCustomArgument, QVariant::fromValue(where));
  BrowserEventManager().CastNotification(albShowMultipleAlbums, QVariant::fromValue(where));
}

// With nothing checked a command touches just the focused album and no question is asked.
// Otherwise the text names the number of checked albums, and anything but Yes stops the command.
bool TAlbumBrowserViewFrame::ConfirmMultiAlbumOperation() const
{
  if (!FModel->AnyChecked())
    return true;
  const QString text = FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(387),
                                    {QString::number(FModel->CheckedAlbums().size())});
  return DSAMessageDlgEx(text, mtConfirmation, QMessageBox::Yes | QMessageBox::No, mrYes,
                         QStringLiteral("Album Browser Multi Mode Operation"), DSADefaultStorage()) == mrYes;
}

void TAlbumBrowserViewFrame::LendOut(const QString &ATo)
{
  // A name made of blanks counts as empty and ends the command before any question.
  const QString to = ATo.trimmed();
  if (to.isEmpty() || !ConfirmMultiAlbumOperation())
    return;
  WriteLoans(CommandAlbums(), true, to);
}

// Writes or clears the loan of the given albums and reads the list again afterwards. LendOut and
// ClearLoaned both end here, and an empty list does nothing.
void TAlbumBrowserViewFrame::WriteLoans(const QList<int> &AAlbums, bool ALend, const QString &ATo)
{
  if (AAlbums.isEmpty())
    return;
  // Today as the user's clock has it, whenever the worker writes it.
  const QDate today = QDate::currentDate();
  // The checks go before the writing starts. The caller has already taken its list of ids, so this
  // does not change which albums are written.
  if (FModel->AnyChecked())
    FModel->CheckAlbums([](const TDBAlbumItem &, bool) { return false; });
  // Called after a failed write too, since RunOnConnection reports only that the work has ended;
  // the list read again then shows what the database really holds. The rebuild flag has to be set
  // first, or RefreshAction might read nothing.
  const auto written = [self = QPointer<TAlbumBrowserViewFrame>(this)] {
    if (!self)
      return;
    self->FDoRebuildList = true;
    self->RefreshAction();
    Q_EMIT self->LoansWritten();
  };
  // Many albums are many statements: the worker writes them through a connection of its own.
  RunOnConnection([AAlbums, ALend, ATo, today](TAdoConnection &ACon) {
    TAlbumViewDataModule::WriteLoans(ACon, AAlbums, ALend, ATo, today);
  }, written);
}

// Runs AWork on a pool thread with a connection of its own, or right here when the data module has
// none to give. ADone runs on the main thread either way, also when AWork threw. AWork must
// therefore stay away from widgets, and it has to hold its data by value.
void TAlbumBrowserViewFrame::RunOnConnection(std::function<void(TAdoConnection &)> AWork, std::function<void()> ADone)
{
  const std::function<TConnectionLease()> &workerConnection = FDataModule->WorkerConnection();
  if (!workerConnection) {
    try {
      // The lease ends with the try block, so it is given up before ADone asks for the list again.
      TConnectionLease con = FDataModule->Connection();
      AWork(*con);
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("TAlbumBrowserViewFrame.RunOnConnection: %1").arg(QString::fromUtf8(e.what())), elError);
    }
    ADone();
    return;
  }
  QThreadPool::globalInstance()->start([openConnection = workerConnection, AWork, ADone] {
    try {
      TConnectionLease own = openConnection();
      AWork(*own);
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("TAlbumBrowserViewFrame.RunOnConnection: %1").arg(QString::fromUtf8(e.what())), elError);
    }
    QMetaObject::invokeMethod(qApp, ADone, Qt::QueuedConnection);
  });
}

// Checks the albums whose name or artist begins with or contains the text, in any case. Earlier
// checks are replaced, not added to, because the callback ignores the old state.
void TAlbumBrowserViewFrame::SelectAlbumsByText(TAlbumTextSelection AWhich, const QString &AText)
{
  if (AText.isEmpty())
    return;
  FModel->SetChecksShown(true);
  Glo()->Reg()->SetAlbumBrowserShowChecks(true);
  // With sort order in use the sort values are compared: an artist "The Beatles" sorted as
  // "Beatles, The" then starts with "Beatles" and not with "The".
  const bool sortOrder = TTavrinSession::GetInstance()->UseSortOrder();
  const QString wanted = AText.toUpper();
  FModel->CheckAlbums([&](const TDBAlbumItem &AItem, bool) {
    const bool artist = AWhich == atsArtistStartingWith || AWhich == atsArtistContaining;
    const QString text = (artist ? (sortOrder ? AItem.ArtistSortOrder : AItem.Artist)
                                 : (sortOrder ? AItem.AlbumSortOrder : AItem.Album))
                             .toUpper();
    return AWhich == atsStartingWith || AWhich == atsArtistStartingWith ? text.startsWith(wanted)
                                                                        : text.contains(wanted);
  });
  AlbumsCheckedBySelection();
}

QList<int> TAlbumBrowserViewFrame::CommandAlbumIDs() const { return FModel->CheckedAlbums(); }

// Made on first use and owned by the frame. It asks for the focused album whenever it needs one
// instead of keeping an id that a refresh could outdate.
INavigationActionOwner *TAlbumBrowserViewFrame::BrowseAndSearchOwner()
{
  if (!FBrowseAndSearch)
    FBrowseAndSearch = std::make_unique<TAlbumNavigationOwner>([this] { return SelectedAlbumID(); });
  return FBrowseAndSearch.get();
}

// Adds tracks to the play queue for a browser view. Permission and queue are tested before AIDs is
// called, so a refused command costs no database read. Without a queue the module tells the user,
// naming ACommand; an empty result ends quietly.
void EnqueueBrowserTracks(const QAction *ACommand, TAlbumEnqueueKind AKind,
                          const std::function<std::vector<int32_t>()> &AIDs)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  if (actions && !actions->CommandAllowed(AKind != aekAndPlay))
    return;
  IPlayQueueContext *queue = PlayQueueContext();
  if (!queue) {
    if (actions)
      actions->ShowNotAvailable(ACommand);
    return;
  }
  const std::vector<int32_t> ids = AIDs();
  if (ids.empty())
    return;
  const TEnqueuePlace place = AKind == aekAndPlay ? TEnqueuePlace::AndPlay
                              : AKind == aekNext  ? TEnqueuePlace::Next
                                                  : TEnqueuePlace::Last;
  const TTavrinSession *session = TTavrinSession::GetInstance();
  // The queue is emptied beforehand only for "and play", and only when the session asks for it;
  // the other two places always add to what is there.
  queue->EnqueueTracks(QList<int>(ids.begin(), ids.end()), place,
                       place == TEnqueuePlace::AndPlay && session && session->ClearPlaylistBeforePlay());
}

void TAlbumBrowserViewFrame::EnqueueAlbums(int AKind)
{
  const QList<int> albums = CommandAlbums();
  if (albums.isEmpty())
    return;
  // The album list can be captured by reference because EnqueueBrowserTracks calls the function
  // before it returns. All three kinds pass the play command as the one to name when there is no
  // queue.
  EnqueueBrowserTracks(Action(QStringLiteral("PlayAlbumAction")), TAlbumEnqueueKind(AKind),
                       [this, &albums] { return FDataModule->DetailIDsForAlbums(albums); });
}

// Adds the tracks of the albums to AFiles, one statement per album, in album order and then by
// track id. An error is logged and not passed on, so callers test Count() before they go on.
void TAlbumBrowserViewFrame::AlbumFiles(const QList<int> &AAlbums, TToolFileList &AFiles) const
{
  try {
    TConnectionLease con = FDataModule->Connection();
    for (const int album : AAlbums)
      con->ReadRows(
          QStringLiteral("SELECT detail_id, path, filename FROM tblDetail WHERE album_id = ? ORDER BY detail_id"),
          {album}, [&AFiles](const TAdoRow &ARow) {
            AFiles.AddFile(paths::Join(ARow.Text(1), ARow.Text(2)), int(ARow.Int64(0)), false);
            return true;
          });
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TAlbumBrowserViewFrame.AlbumFiles: %1").arg(QString::fromUtf8(e.what())), elError);
  }
}

void TAlbumBrowserViewFrame::SetValueExecute(TTrackValue AKind, int ATag)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  // Permission, albums and confirmation come before the files are read, so a command that is
  // refused or cancelled does no work.
  if (actions && !actions->CommandAllowed(false))
    return;
  const QList<int> albums = CommandAlbums();
  if (albums.isEmpty() || !ConfirmMultiAlbumOperation())
    return;
  TToolFileList files;
  AlbumFiles(albums, files);
  if (files.Count() == 0)
    return;
  // A new release type moves the albums to other groups and other filters: the list is read again once written.
  std::function<void()> written;
  if (AKind == tvReleaseType)
    written = [self = QPointer<TAlbumBrowserViewFrame>(this)] {
      if (self) {
        self->FDoRebuildList = true;
        self->RefreshAction();
      }
    };
  // For kinds other than the release type the callback is empty and the list stays as it is. False
  // means that the value could not be written by any command here, and the module tells the user
  // so.
  if (!WriteTrackValue(AKind, ATag, files, std::move(written)) && actions)
    actions->ShowNotAvailable(actions->SetRatingAction);
}

namespace {

// A name or publisher typed for the album edits: false (and the message) for an empty one.
bool AcceptedAlbumText(const QString &AText)
{
  // The trimming is for the test alone; the callers pass the text on as it was typed.
  if (!AText.trimmed().isEmpty())
    return true;
  MessageDlg(TTavrinTranslationEngine::GetInstance().AlbumViewString(9), mtInformation, QMessageBox::Ok);
  return false;
}

// One field of the files written through the tag commands, then the view's list read again.
void ChangeAlbumField(TTagChangeType AField, const QString &AValue, const TToolFileList &AFiles,
                      TAlbumBrowserViewFrame *AView)
{
  // No files means no tag command and no refresh. After the write the rebuild flag is set before
  // RefreshAction, which reads the list only when it finds a refresh due.
  if (AFiles.Count() == 0)
    return;
  ChangeFieldOfTracks(AField, AValue, AFiles, [view = QPointer<TAlbumBrowserViewFrame>(AView)] {
    if (view) {
      view->SetRebuildList(true);
      view->RefreshAction();
    }
  });
}

} // namespace

// Asks for the new name, starting from the present one. Only the focused album is meant, whatever
// is checked, and nothing is written here; RenameAlbum does that with the answer.
void TAlbumBrowserViewFrame::RenameAlbumAction()
{
  const TDBAlbumItem *item = GetSelectedItem();
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!item || (actions && !actions->CommandAllowed(false)))
    return;
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  // The album of the tracks without an album name: renaming it names every one of them.
  if (item->Album == Glo()->AlbumToDB(QString()) &&
      MessageDlg(tr.AlbumViewString(18), mtConfirmation, QMessageBox::Yes | QMessageBox::No) != mrYes)
    return;
  connect(OpenTextQuestion(this, QStringLiteral("RenameAlbumDialog"), tr.AlbumViewString(7), tr.AlbumViewString(8),
                           item->Album),
          &QInputDialog::textValueSelected, this, &TAlbumBrowserViewFrame::RenameAlbum);
}

void TAlbumBrowserViewFrame::RenameAlbum(const QString &AName)
{
  const TDBAlbumItem *item = GetSelectedItem();
  // The focused album is looked up again, as the dialog leaves the program running and the list
  // may have been replaced. An unchanged name writes nothing.
  if (!item || !AcceptedAlbumText(AName) || AName == item->Album)
    return;
  // The focused album alone, also with albums checked.
  TToolFileList files;
  AlbumFiles({item->AlbumID}, files);
  ChangeAlbumField(tctAlbum, AName, files, this);
}

// The question is filled with the focused album's publisher, but the answer goes to all the
// checked albums when there are some.
void TAlbumBrowserViewFrame::ChangePublisherAction()
{
  const TDBAlbumItem *item = GetSelectedItem();
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!item || (actions && !actions->CommandAllowed(false)))
    return;
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  connect(OpenTextQuestion(this, QStringLiteral("ChangePublisherDialog"), tr.MiscString(281), tr.MiscString(282),
                           item->Publisher),
          &QInputDialog::textValueSelected, this, &TAlbumBrowserViewFrame::ChangePublisher);
}

void TAlbumBrowserViewFrame::ChangePublisher(const QString &APublisher)
{
  const TDBAlbumItem *item = GetSelectedItem();
  if (!item || !AcceptedAlbumText(APublisher))
    return;
  const QList<int> albums = CommandAlbums();
  // An unchanged publisher ends the command only when the focused album is the sole target. With
  // other albums checked the text may be new to them, so it is written.
  if (albums == QList<int>{item->AlbumID} && APublisher == item->Publisher)
    return;
  if (!ConfirmMultiAlbumOperation())
    return;
  TToolFileList files;
  AlbumFiles(albums, files);
  ChangeAlbumField(tctPublisher, APublisher, files, this);
}

// Unlike LendOut this needs no name. With no album at all WriteLoans returns without doing
// anything.
void TAlbumBrowserViewFrame::ClearLoaned()
{
  if (!ConfirmMultiAlbumOperation())
    return;
  WriteLoans(CommandAlbums(), false, QString());
}

void TAlbumBrowserViewFrame::BuildTemplateMenus()
{
  // clear() deletes the template actions, which belong to the menu, but not FSortingAction, which
  // belongs to the frame and can be added again.
  FTemplatesMenu->clear();
  FTemplatesMenu->addAction(FSortingAction);
  FTemplatesMenu->addSeparator();
  // The same file however its name was spelt ("//", "./").
  const QString active = QDir::cleanPath(Glo()->Reg()->PREFS_ActiveAlbumBrowserTemplate());
  const TAlbumBrowserTemplateManager &manager = TAlbumBrowserTemplateManager::GetInstance();
  for (int i = 0; i < manager.TemplateCount(); ++i) {
    const TAlbumBrowserTemplateItem &item = manager.GetTemplate(i);
    // A single & in a menu text would mark a shortcut letter, so "Rock & Pop" is passed as "Rock
    // && Pop". The caption is a copy; the manager's item keeps its text.
    QString caption = item.Description;
    QAction *action = FTemplatesMenu->addAction(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
    action->setCheckable(true);
    // With no active template set no entry is checked.
    action->setChecked(!active.isEmpty() && QDir::cleanPath(item.Filename) == active);
    action->setData(i);
    // The index counts in the manager's present list, so the menu has to be built again after
    // ReadTemplates. It is also rebuilt each time it opens.
    connect(action, &QAction::triggered, this, [this, i] { LoadAlbumBrowserTemplate(i); });
  }
}

void TAlbumBrowserViewFrame::LoadAlbumBrowserTemplate(int AIndex)
{
  const TAlbumBrowserTemplateManager &manager = TAlbumBrowserTemplateManager::GetInstance();
  if (AIndex < 0 || AIndex >= manager.TemplateCount())
    return;
  const QString file = manager.GetTemplate(AIndex).Filename;
  // Stored before the menu is rebuilt, because BuildTemplateMenus takes the checked entry from
  // this setting.
  Glo()->Reg()->SetPREFS_ActiveAlbumBrowserTemplate(file);
  BuildTemplateMenus();
  ApplyTemplate(file);
}

void TAlbumBrowserViewFrame::SortingActionExecute()
{
  TAlbumBrowserSortForm::ChangeAlbumBrowserSort(this, [frame = QPointer<TAlbumBrowserViewFrame>(this)](bool AChanged) {
    if (!AChanged || !frame)
      return;
    // The dialog may have written a new file or changed a description, so the folder is scanned
    // first, then the menu built from it, and the stored template applied last.
    TAlbumBrowserTemplateManager::GetInstance().ReadTemplates();
    frame->BuildTemplateMenus();
    frame->ApplyTemplate(Glo()->Reg()->PREFS_ActiveAlbumBrowserTemplate());
  });
}

// Changes the size in this view only and reads no albums; the menu command stores the setting
// before it calls this.
void TAlbumBrowserViewFrame::SetPictureSize(int ASize)
{
  FDelegate->SetPictureSize(ASize);
  // The rows take their new height.
  FTree->doItemsLayout();
}

namespace {

// The order of a list sorted in memory: by album id, so that equal albums keep one order.
const char *const kListByID = "ORDER BY tblAlbums.Album_ID";

// The album list and its tree, as read for one refresh.
struct TAlbumListRead
{
  std::vector<std::unique_ptr<TDBAlbumItem>> Items;
  TAlbumTree Tree;
  // Tells a failed read from an empty library: a failed one leaves the list in view as it is.
  bool Failed = false;
};

// The albums a first page holds: more than a screen shows at the smallest item size.
constexpr size_t kFirstPageAlbums = 64;

using TFirstPage = std::function<void(TAlbumFirstPage)>;

// Where the first page's covers are wanted: their size, and how many albums the first screen shows.
struct TFirstCovers
{
  int Box = 0;
  // With the default of 0 no pictures are read in advance.
  size_t Shown = 0;
  // Taken from the loader when the refresh starts and handed back to it with the covers.
  quint64 LoaderGeneration = 0;
};

// The places of the first albums in order among a list of sort fields.
using TFirstOf = std::function<std::vector<size_t>(const std::vector<TDBAlbumItem> &)>;

// The first page of a long list: every album's sort fields read (a few of the list's columns, no cache entries),
// the first albums in their order found among them and read whole, and the first screen's pictures read and
// decoded (the first paint then draws them without a trip through the picture queue and the thumbnail loader);
// ALater: the page's other albums, whose pictures are read once the page is handed over; AKeys: every album's sort
// fields, left to the caller to free after the hand-over. No items for a list too short to need a page.
// The albums' sort fields (ReadAlbumKeys). A long list on the file database, unfiltered or filtered by album
// columns alone, is read in two halves of its ids at once, the second through a connection AOpen makes: the
// reading is the page's cost, and the main thread waits for it with nothing to do.
// AFirstFound: AFirst of the whole list, each half's found on its own reader (the first albums of the list are
// among the first of either half).
std::vector<TDBAlbumItem> ReadSortKeys(TAdoConnection &ACon, const std::function<TConnectionLease()> &AOpen,
                                       const TSQLCondition &AFilter, const QString &AOrderBy,
                                       const QStringList &AColumns, const TFirstOf &AFirst,
                                       std::vector<size_t> &AFirstFound)
{
  // Compared with the span of the ids, not with the number of albums: ids 1 to 1500 are read by
  // one reader, ids 1 to 9001 by two.
  constexpr qint64 kOneReader = 2000;
  qint64 low = 0, high = 0;
  // The order by id is what allows the second half to be appended to the first. A filter that
  // names other tables is left to one reader.
  const bool splits = AOpen && ACon.Engine() == TAdoEngine::Sqlite && AOrderBy == QLatin1String(kListByID) &&
                      !TAlbumViewDataModule::NamesOtherTables(AFilter.SQL);
  if (splits)
    ACon.ReadRows(QStringLiteral("SELECT MIN(Album_ID), MAX(Album_ID) FROM tblAlbums"), {}, [&](const TAdoRow &ARow) {
      low = ARow.Int64(0);
      high = ARow.Int64(1);
      return false;
    });
  if (!splits || high - low < kOneReader) {
    std::vector<TDBAlbumItem> keys = TAlbumViewDataModule::ReadAlbumKeys(ACon, AFilter, AOrderBy, AColumns);
    AFirstFound = AFirst(keys);
    return keys;
  }
  // For ids 1 to 9001 the middle is 4501: the first half takes the ids up to and including it, the
  // second those above, so no album is read twice.
  const qint64 middle = low + (high - low) / 2;
  // Room for every id of the range in the first half's list, which takes the second's in too, and for the second's
  // ids in its own: no list grows step by step, nor is it moved to a larger block when they are joined. Past a
  // library's size of albums (ids far apart) the rest is grown as it comes.
  constexpr qint64 kMostAlbums = 100000;
  // In the same example this reserves 9001 places for the first list and 4500 for the second.
  const size_t whole = size_t(std::min(high - low + 1, kMostAlbums));
  const size_t upper = size_t(std::min(high - middle, kMostAlbums));
  // The brackets keep an OR inside the filter from escaping the id limit: "(a OR b) AND
  // tblAlbums.Album_ID > ?". The id is added last, so its value also comes after the filter's own.
  const auto half = [&AFilter](const char *AIDs, qint64 AMiddle) {
    TSQLCondition c;
    if (!AFilter.IsEmpty()) {
      c += QStringLiteral("(");
      c += AFilter;
      c += QStringLiteral(") AND ");
    }
    c += TSQLCondition(QLatin1String(AIDs), {AMiddle});
    return c;
  };
  std::vector<TDBAlbumItem> second;
  std::vector<size_t> secondFirst;
  std::exception_ptr failed;
  // An exception that left a thread's function would end the program, so it is kept in failed and
  // thrown again on the calling thread. The reader writes only second, secondFirst and failed,
  // which are not touched here until join().
  std::thread reader([&] {
    try {
      TConnectionLease own = AOpen();
      second =
          TAlbumViewDataModule::ReadAlbumKeys(*own, half("tblAlbums.Album_ID > ?", middle), AOrderBy, AColumns, upper);
      secondFirst = AFirst(second);
    } catch (...) {
      failed = std::current_exception();
    }
  });
  std::vector<TDBAlbumItem> keys;
  std::vector<size_t> firstFirst;
  try {
    keys =
        TAlbumViewDataModule::ReadAlbumKeys(ACon, half("tblAlbums.Album_ID <= ?", middle), AOrderBy, AColumns, whole);
    firstFirst = AFirst(keys);
  } catch (...) {
    // The reader uses locals of this function, and a thread object destroyed while joinable ends
    // the program; both ask for the join before the exception leaves.
    reader.join();
    throw;
  }
  reader.join();
  if (failed)
    std::rethrow_exception(failed);
  // The halves' first albums in their places in the whole list (equal albums keep it), and the first among them.
  std::vector<size_t> places = firstFirst;
  // AFirst returns places in sorted order. Bringing them back into list order lets equal albums
  // keep the order they have in the whole list when the candidates are compared again.
  std::sort(places.begin(), places.end());
  std::vector<size_t> secondPlaces = secondFirst;
  std::sort(secondPlaces.begin(), secondPlaces.end());
  // An album's place in the joined list is its place in the second half plus the length of the
  // first: with 5000 keys in the first half, place 12 becomes 5012.
  for (const size_t i : secondPlaces)
    places.push_back(keys.size() + i);
  // Joined only now, because the loop above needs keys.size() to be still the length of the first
  // half.
  keys.insert(keys.end(), std::make_move_iterator(second.begin()), std::make_move_iterator(second.end()));
  std::vector<TDBAlbumItem> candidates;
  candidates.reserve(places.size());
  for (const size_t i : places)
    candidates.push_back(keys[i]);
  AFirstFound.clear();
  // c counts among the candidates, and places[c] turns it into a place in the whole list. With 64
  // wanted, at most 128 candidates are compared instead of every album.
  for (const size_t c : AFirst(candidates))
    AFirstFound.push_back(places[c]);
  return keys;
}

// Builds the page in three steps: the sort fields of the albums, the first ones among them read
// whole, and the covers of the first screen decoded. An empty page means that the caller should
// wait for the full list.
TAlbumFirstPage ReadFirstPage(TAdoConnection &ACon, const std::function<TConnectionLease()> &AOpen,
                              const TSQLCondition &AFilter, const QString &AOrderBy,
                              const TAlbumBrowserTemplateRecord &ATemplate, const TAlbumTreeOptions &AOptions,
                              const TFirstCovers &ACovers, TIntegerList &ALater, std::vector<TDBAlbumItem> &AKeys)
{
  TAlbumFirstPage page;
  std::vector<size_t> first;
  // keys is another name for AKeys and not a copy, so the memory belongs to the caller and is
  // freed when the caller chooses.
  const std::vector<TDBAlbumItem> &keys = AKeys = ReadSortKeys(
      ACon, AOpen, AFilter, AOrderBy, SortColumns(ATemplate),
      [&ATemplate, &AOptions](const std::vector<TDBAlbumItem> &AList) {
        return FirstAlbumsInOrder(AList, ATemplate, AOptions.UseSortOrder, kFirstPageAlbums);
      },
      first);
  // A page holds 64 albums, so a list of up to 128 gets none and one of 129 does. The sort fields
  // are counted after the filter.
  if (keys.size() <= 2 * kFirstPageAlbums)
    return page;
  QList<int> ids;
  for (const size_t i : first)
    ids << keys[i].AlbumID;
  page.Items = TAlbumViewDataModule::ReadAlbums(ACon, ids);
  TIntegerList pictures;
  // With 9 albums on the first screen, places 0 to 8 go into the pictures read now and the others
  // into ALater.
  for (size_t i = 0; i < page.Items.size(); ++i)
    (i < ACovers.Shown ? pictures : ALater).Add(page.Items[i]->AlbumID);
  TAlbumPictureCacheManager &cache = TAlbumPictureCacheManager::GetInstance();
  cache.CacheAlbumEntries(ACon, pictures);
  page.CoverBox = ACovers.Box;
  page.LoaderGeneration = ACovers.LoaderGeneration;
  // An entry without a picture is passed on as a null image. An album the cache does not know gets
  // no cover here at all.
  for (size_t i = 0; i < std::min(ACovers.Shown, page.Items.size()); ++i) {
    const int id = page.Items[i]->AlbumID;
    if (const std::optional<QByteArray> jpeg = cache.TryGetPicture(id))
      page.Covers.emplace_back(id, jpeg->isEmpty() ? QImage() : TThumbnailLoader::DecodeThumbnail(*jpeg, ACovers.Box));
  }
  return page;
}

// Reads, sorts and groups the album list through ACon; the same on the main thread and on the list's worker. A
// long flat list sorted in memory hands AFirstPage (when given) its first albums before the whole list is read.
void ReadAlbumTree(TAlbumListRead &ARead, TAdoConnection &ACon, const TSQLCondition &AFilter, const QString &AOrderBy,
                   const QString &AGrouping, const TAlbumBrowserTemplateRecord &ATemplate,
                   const TAlbumTreeOptions &AOptions, const TFirstPage &AFirstPage = {},
                   const TFirstCovers &ACovers = {}, const std::function<TConnectionLease()> &AOpen = {})
{
  // Groups come from a query of their own and a database order from the statement, so the early
  // page is made only for a flat list that is sorted here.
  if (AFirstPage && AOptions.SortInMemory && AGrouping.isEmpty()) {
    TIntegerList later;
    // The sort fields of every album are freed once the page is on its way, not before.
    std::vector<TDBAlbumItem> keys;
    if (TAlbumFirstPage page = ReadFirstPage(ACon, AOpen, AFilter, AOrderBy, ATemplate, AOptions, ACovers, later, keys);
        !page.Items.empty()) {
      AFirstPage(std::move(page));
      keys = {};
      // Done after the hand-over, so the page does not wait for pictures below the first screen.
      TAlbumPictureCacheManager::GetInstance().CacheAlbumEntries(ACon, later);
    }
  }
  ARead.Items = TAlbumViewDataModule::ReadAlbumList(ACon, AFilter, AOrderBy);
  // Sorted before the tree is built, since the tree is made from the items in their final order.
  if (AOptions.SortInMemory)
    SortAlbumList(ARead.Items, ATemplate, AOptions.UseSortOrder);
  if (AGrouping.isEmpty()) {
    ARead.Tree = BuildFlatAlbumList(ARead.Items);
    return;
  }
  std::vector<TAlbumGroupRow> rows;
  // The grouping query gives two or three columns; a missing third is stored as an empty QVariant.
  // Returning true asks for the next row.
  ACon.ReadRows(AGrouping, {}, [&rows](const TAdoRow &ARow) {
    rows.push_back({ARow.Value(0), int(ARow.Int64(1)), ARow.ColumnCount() > 2 ? ARow.Value(2) : QVariant()});
    return true;
  });
  ARead.Tree = BuildGroupedAlbumTree(rows, ARead.Items, ATemplate, AOptions);
}

} // namespace

// Starts one refresh. Whatever depends on widgets, settings or the session is collected here on
// the main thread; the reading itself then needs only these copies.
void TAlbumBrowserViewFrame::CreateAlbumList()
{
  AddToLog(QStringLiteral("Create Album List"), elInfo, true);
  // Raising the number makes a result still under way outdated: ShowAlbumList and ShowFirstPage
  // compare their own number with it and drop older ones.
  const int generation = ++FListGeneration;
  TRegTavrin &reg = *Glo()->Reg();
  const TTavrinSession &session = *TTavrinSession::GetInstance();
  TConnectionLease con = FDataModule->Connection();
  TAlbumTreeOptions options;
  options.Engine = schema::EngineOf(*con);
  options.UseSortOrder = session.UseSortOrder();
  options.SortOrderDisplaySortValue = session.SortOrderDisplaySortValue();
  // The value 2 stands for sorting in memory; with any other value the database does the ordering.
  options.SortInMemory = reg.PREFS_UseXPSorting() == 2;
  const TSQLCondition filter = FFilterFrame->GetSQLArgument(false);
  // Sorted in memory, the statement need not order by the template (a grouping field of the tracks would make it
  // join every track): the albums come by id, so that equal albums keep one order.
  const QString orderBy = options.SortInMemory
                              ? QLatin1String(kListByID)
                              : TAlbumBrowserTemplateSQL::GetOrderByClause(FActiveTemplate, options.Engine);
  const QString grouping = GroupingQuery(FActiveTemplate, options);
  const std::function<TConnectionLease()> &workerConnection = FDataModule->WorkerConnection();
  if (!workerConnection) {
    // Stays set until ShowAlbumList resets it. If the reading throws in between, RefreshAction's
    // handler resets it instead.
    FBuilding = true;
    FModel->Clear();
    TAlbumListRead read;
    ReadAlbumTree(read, *con, filter, orderBy, grouping, FActiveTemplate, options);
    ShowAlbumList(generation, std::move(read.Items), std::move(read.Tree), filter);
    return;
  }
  // This thread needs the connection no longer; the worker opens its own.
  con.Release();
  // The first screen's covers: the albums of the viewport's height, at the items' size.
  TFirstCovers covers;
  covers.Box = FDelegate->PictureSize();
  // Takes a row as the picture size plus 8 pixels: a viewport 600 high with size 64 gives 600 / 72
  // + 1, that is 9 albums, the last one perhaps partly visible.
  covers.Shown = size_t(FTree->viewport()->height() / (covers.Box + 8) + 1);
  covers.LoaderGeneration = FLoader->Generation();
  // The worker reads through its own connection; the list in view stays until the new one is in.
  QPointer<TAlbumBrowserViewFrame> self(this);
  // A list that reselects the focused album shows no first page (see ShowFirstPage): none is read for it.
  TFirstPage firstPage;
  if (FReselect[0] < 0)
    firstPage = [self, generation](TAlbumFirstPage APage) {
      // The page owns its items and cannot be copied; the shared pointer carries it through the
      // queued call.
      auto page = std::make_shared<TAlbumFirstPage>(std::move(APage));
      QMetaObject::invokeMethod(
          qApp,
          [self, generation, page] {
            if (self)
              self->ShowFirstPage(generation, std::move(*page));
          },
          Qt::QueuedConnection);
    };
  // The captures are copies, the template record included, so a template or filter changed during
  // the read does not reach the worker. Such a change starts a new refresh with a higher number.
  QThreadPool::globalInstance()->start([self, generation, openConnection = workerConnection, filter, orderBy, grouping,
                                        record = FActiveTemplate, options, covers, firstPage] {
    auto read = std::make_shared<TAlbumListRead>();
    try {
      TConnectionLease own = openConnection();
      ReadAlbumTree(*read, *own, filter, orderBy, grouping, record, options, firstPage, covers, openConnection);
    } catch (const std::exception &e) {
      read->Failed = true;
      AddToLog(QStringLiteral("TAlbumBrowserViewFrame.CreateAlbumList: %1").arg(QString::fromUtf8(e.what())), elError);
    }
    // Posted after the first page to the same object, so the page is shown first and the whole
    // list replaces it. After a failed read nothing is shown and the present list remains.
    QMetaObject::invokeMethod(
        qApp,
        [self, generation, read, filter] {
          if (self && !read->Failed)
            self->ShowAlbumList(generation, std::move(read->Items), std::move(read->Tree), filter);
        },
        Qt::QueuedConnection);
  });
}

void TAlbumBrowserViewFrame::ShowAlbumList(int AGeneration, std::vector<std::unique_ptr<TDBAlbumItem>> AItems,
                                           TAlbumTree ATree, const TSQLCondition &AFilter)
{
  // A later refresh has started: its list is the one to show.
  if (AGeneration != FListGeneration)
    return;
  // From here until the new tree is set, changes of the current row are not handed over.
  FBuilding = true;
  // The model holds pointers into the lists, so it is emptied before the first page is freed and
  // the module's list is replaced.
  FModel->Clear();
  FFirstPage.clear();
  FDataModule->SetViewItemList(std::move(AItems), AFilter);
  // Read before the tree is moved into the model.
  const bool grouped = ATree.Grouped;
  FModel->SetTree(&FDataModule->ViewItemList(), std::move(ATree));
  if (grouped)
    FTree->expandAll();
  // The tracks are asked for again even when the same album is selected, since its contents may be
  // what changed.
  FForceContentReload = true;
  FBuilding = false;
  FDoRebuildList = false;
  AddToLog(QStringLiteral("TAlbumBrowserViewFrame.CreateAlbumList: %1 albums").arg(FDataModule->ViewItemList().size()),
           elInfo);
  // Holds the album focused before, then the next and the previous one. If 7 was deleted from
  // between 5 and 9 the ids are 7, 9 and 5, and 9 is selected.
  const std::array<int, 3> reselect = FReselect;
  FReselect = {-1, -1, -1};
  for (int id : reselect) {
    if (id >= 0 && FModel->IndexOfAlbum(id).isValid()) {
      SelectAlbumByID(id, true);
      Q_EMIT AlbumListShown();
      return;
    }
  }
  // An album was focused, but neither it nor a neighbour is left, so the track list must not go on
  // showing its tracks. With nothing focused before, the track list is left as it is.
  if (reselect[0] >= 0)
    BrowserEventManager().CastNotification(dvgClearFileList, -1);
  Q_EMIT AlbumListShown();
}

// Shows the first albums while the worker still reads the rest. The page lives in FFirstPage and
// not in the data module, so ListedItem and ShownItemCount go on answering from the module's list
// until ShowAlbumList runs.
void TAlbumBrowserViewFrame::ShowFirstPage(int AGeneration, TAlbumFirstPage APage)
{
  // Only a list read afresh starts at its top: one that reselects the focused album waits for the whole list.
  if (AGeneration != FListGeneration || FReselect[0] >= 0)
    return;
  // Given to the loader before the rows are set, so that the first paint can already draw them.
  for (auto &[album, cover] : APage.Covers)
    FLoader->Adopt(album, APage.CoverBox, std::move(cover), APage.LoaderGeneration);
  FBuilding = true;
  FModel->Clear();
  FFirstPage = std::move(APage.Items);
  FModel->SetTree(&FFirstPage, BuildFlatAlbumList(FFirstPage));
  FBuilding = false;
  Q_EMIT FirstPageShown();
}

// Reads the list again if a rebuild or refresh is due and remembers which album to return to. Only
// ids are kept, because the items are freed when the new list comes in.
void TAlbumBrowserViewFrame::RefreshAction()
{
  const TDBAlbumItem *current = GetSelectedItem();
  const int currentID = current ? current->AlbumID : -1;
  // The neighbours, for an album that went.
  int nextID = -1, previousID = -1;
  // Siblings share a parent, so in a grouped tree the neighbours come from the same group. Beyond
  // the first or last row the index is invalid and the id stays -1.
  const QModelIndex focused = FTree->currentIndex();
  if (focused.isValid()) {
    if (const TDBAlbumItem *next = FModel->Item(focused.siblingAtRow(focused.row() + 1)))
      nextID = next->AlbumID;
    if (const TDBAlbumItem *previous = FModel->Item(focused.siblingAtRow(focused.row() - 1)))
      previousID = previous->AlbumID;
  }
  if (FDoRebuildList || NeedsRefresh()) {
    FReselect = {currentID, nextID, previousID};
    try {
      CreateAlbumList();
    } catch (const std::exception &e) {
      // The reading on this thread may have thrown while FBuilding was set; left set, it would
      // stop all later hand-overs. FDoRebuildList is not cleared, so the next refresh tries again.
      FBuilding = false;
      AddToLog(QStringLiteral("TAlbumBrowserViewFrame.RefreshAction: %1").arg(QString::fromUtf8(e.what())), elError);
    }
  }
  SetNeedsRefresh(false);
}

// UpdateFilter has to come before the refresh, because CreateAlbumList takes its condition from
// the filter frame. RefreshAction logs its own errors, so the buttons are enabled again after a
// failed read as well.
void TAlbumBrowserViewFrame::FilterAction()
{
  FFilterFrame->DisableButtons();
  FFilterFrame->UpdateFilter();
  FDoRebuildList = true;
  RefreshAction();
  FFilterFrame->SaveFilterState(QLatin1String(kAlbumFilterStateFile));
  FFilterFrame->EnableButtons();
}

void TAlbumBrowserViewFrame::ResetAction()
{
  // The emptied filter then goes the same way as an applied one, so it is also saved as the
  // current state.
  FFilterFrame->ResetFilter();
  FilterAction();
}

void TAlbumBrowserViewFrame::ShowView()
{
  TTavrinAbstractBrowserSubViewFrame::ShowView();
  // Changes that arrive while the view is hidden only set these flags; this is where the reading
  // is made up for.
  if (NeedsRefresh() || FDoRebuildList) {
    RefreshAction();
  } else if (FTree->currentIndex().isValid()) {
    // While another view was shown the track list showed that view's tracks: the highlighted album's again.
    FForceContentReload = true;
    HandOver(FTree->currentIndex());
  }
}

void TAlbumBrowserViewFrame::RefreshView()
{
  TTavrinAbstractBrowserSubViewFrame::RefreshView();
}

void TAlbumBrowserViewFrame::SetFilterPanelVisible(bool AVisible)
{
  FFilterFrame->setVisible(AVisible);
}

// Drops everything that belongs to the connection in use, without reading anew. The tree is
// emptied before the data module reconnects, and with FStoredID at -1 the next album is handed
// over even if it has the same id as the last one.
void TAlbumBrowserViewFrame::ResetPosition()
{
  FStoredID = -1;
  FModel->Clear();
  FDataModule->ReconnectDataSets();
  FLoader->Reset();
  FDoRebuildList = true;
  SetNeedsRefresh(true);
}

// The pointer leads into the list in view and ends with the next refresh; whatever runs later has
// to keep the AlbumID instead.
const TDBAlbumItem *TAlbumBrowserViewFrame::GetSelectedItem() const
{
  return FModel->Item(FTree->currentIndex());
}

int TAlbumBrowserViewFrame::SelectedAlbumID() const
{
  const TDBAlbumItem *item = GetSelectedItem();
  return item ? item->AlbumID : -1;
}

// Selected means checked here; the focused album is given by SelectedAlbumID.
QList<int> TAlbumBrowserViewFrame::GetSelectedAlbums() const
{
  return FModel->CheckedAlbums();
}

QString TAlbumBrowserViewFrame::FilterSQL() const
{
  // Only the text of the condition; the values bound to its placeholders are not part of it.
  return FFilterFrame->GetSQLArgument(false).SQL;
}

int TAlbumBrowserViewFrame::ShownItemCount() const
{
  return int(FDataModule->ViewItemList().size());
}

void TAlbumBrowserViewFrame::FocusMainControl()
{
  FTree->setFocus();
}

void TAlbumBrowserViewFrame::SelectAlbumByID(int AAlbumID, bool AForce)
{
  // An album that is not listed, for instance one the filter hides, leaves the focus where it is,
  // and the focused row is handed over instead.
  const QModelIndex index = FModel->IndexOfAlbum(AAlbumID);
  if (!index.isValid()) {
    HandOver(FTree->currentIndex());
    return;
  }
  if (index.parent().isValid())
    FTree->expand(index.parent());
  // Set before the current row changes, because the change itself can call HandOver through the
  // signal.
  FForceContentReload = AForce;
  FTree->setCurrentIndex(index);
  // Needed when the album was already current, as no signal comes then, or when an arrow key is
  // held. After a normal change this second call finds the id already stored and the force flag
  // cleared, and does nothing.
  if (FTree->currentIndex() == index)
    HandOver(index);
  FForceContentReload = false;
  FTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

QString TAlbumBrowserViewFrame::GetActiveFieldText(const TDBAlbumItem *AItem) const
{
  if (!AItem)
    return QString();
  const TTavrinSession &session = *TTavrinSession::GetInstance();
  // The name fields give their sort value only when both session settings are on, whereas the
  // sort-order fields give it in any case. Field names are compared in any case, and a field not
  // listed below gives an empty text.
  const bool sortDisplay = session.UseSortOrder() && session.SortOrderDisplaySortValue();
  const QString &field = FActiveTemplate.ActiveField;
  const auto is = [&field](const char *AName) { return field.compare(QLatin1String(AName), Qt::CaseInsensitive) == 0; };
  if (is("tblAlbums.AlbumArtist"))
    return sortDisplay ? AItem->ArtistSortOrder : AItem->Artist;
  if (is("tblAlbums.AlbumSortOrder"))
    return AItem->AlbumSortOrder;
  if (is("tblAlbums.AlbumName"))
    return sortDisplay ? AItem->AlbumSortOrder : AItem->Album;
  if (is("tblAlbums.PartOfSeries"))
    return AItem->PartOfSeries;
  if (is("tblAlbums.LendOutTo"))
    return AItem->LendOutTo;
  if (is("tblAlbums.AlbumLabel"))
    return AItem->Publisher;
  if (is("tblAlbums.ArtistSortOrder"))
    return AItem->ArtistSortOrder;
  return QString();
}

// For album 12 under a filter this gives "tblDetail.album_id=? AND (filter) " with 12 as the first
// bound value. The brackets keep an OR in the filter from bringing in tracks of other albums; a
// setting decides whether the filter counts at all.
TSQLCondition TAlbumBrowserViewFrame::AlbumCondition(int AAlbumID) const
{
  TSQLCondition where(QStringLiteral("tblDetail.album_id=?"), {AAlbumID});
  const TSQLCondition filter =
      Glo()->Reg()->DBE_ApplyABFilterToFileList() ? FFilterFrame->GetSQLArgument(false) : TSQLCondition();
  if (!filter.IsEmpty()) {
    where += QStringLiteral(" AND (");
    where += filter;
    where += QStringLiteral(") ");
  }
  return where;
}

// Tells the program which tracks belong to the row: none for no row, a cleared list for a group,
// the album's condition for an album. FStoredID remembers the last album sent, so that a repeated
// call costs no reload.
void TAlbumBrowserViewFrame::HandOver(const QModelIndex &AIndex)
{
  // An empty condition stands for no album.
  if (!AIndex.isValid()) {
    BrowserEventManager().CastNotification(albSelectAlbum, QVariant::fromValue(TSQLCondition()));
    FStoredID = -1;
    FForceContentReload = false;
    return;
  }
  if (FModel->Kind(AIndex) == TAlbumTreeModel::kGroup) {
    // Reset so that going back from the group to the same album sends it again.
    FStoredID = -1;
    BrowserEventManager().CastNotification(dvgClearFileList, -1);
    return;
  }
  const TDBAlbumItem *item = FModel->Item(AIndex);
  // The force flag lets the same album through once, for refreshes and for a view shown again, and
  // is cleared right after.
  if (!item || (item->AlbumID == FStoredID && !FForceContentReload))
    return;
  FForceContentReload = false;
  FStoredID = item->AlbumID;
  const TSQLCondition where = AlbumCondition(item->AlbumID);
  BrowserEventManager().CastNotification(itfUpdateCustomArgument, QVariant::fromValue(where));
  BrowserEventManager().CastNotification(albSelectAlbum, QVariant::fromValue(where));
  // The item goes out only when the summary or the pictures pane is there to use it. The carrier
  // lives on the stack, so a receiver may use it during the call but not keep it.
  if (Glo()->IsSummaryActive() || TTavrinSession::GetInstance()->PicturesPaneVisible()) {
    TAlbumItemObject carried(*item);
    BrowserEventManager().CastNotification(qeAlbumSelected, QVariant(-1), &carried);
  }
}

void TAlbumBrowserViewFrame::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject)
{
  // Events not named here are offered to the filter frame first and go to the base class only when
  // that does not take them.
  switch (AEventType) {
    case albAlbumCached:
      // Albums whose cached facts changed (their favourite flag) are named; the listed items keep copies.
      if (AValue.canConvert<QList<int>>())
        for (const int id : AValue.value<QList<int>>())
          if (const std::unique_ptr<TKVXAlbumInformationItem> facts = TAlbumInformationCache::GetInstance().CloneItem(id))
            FDataModule->SetListedFavourite(id, facts->IsFavourite);
      FTree->viewport()->update();
      break;
    case albRefreshView:
      // A value above 0 forces the list to be read. With 0 or less RefreshAction reads it only if
      // a refresh was already due.
      FDoRebuildList = AValue.toInt() > 0;
      FLoader->Reset();
      RefreshAction();
      break;
    case albSelectAndViewAlbum:
      // The filter is dropped first because it might hide the album that is asked for.
      ResetAction();
      SelectAlbumByID(AValue.toInt(), true);
      break;
    case albRemoveItemFromCache: {
      // The listed item is a copy of the album's facts, so its picture is cleared here as well.
      // The thumbnail is forgotten even when the album is not in the list.
      const int index = FDataModule->FindViewItemIndexByAlbumID(AValue.toInt());
      if (index >= 0) {
        auto &item = *FDataModule->ViewItemList()[size_t(index)];
        item.SetOriginalPicture(QString());
        item.IsPictureEmpty = true;
      }
      FLoader->Forget(AValue.toInt());
      FTree->viewport()->update();
      break;
    }
    case albDeleteNotify:
      DeleteAlbumAction();
      break;
    case dvgThumbnailUpdated: {
      // The sender carries the album's id and the deleted flag as properties. A missing object
      // gives -1 and a missing property 0, and both are passed over.
      const int album = AObject ? AObject->property("FAlbumID").toInt() : -1;
      if (album > 0) {
        if (TDBAlbumItem *item = ListedItem(album); item && AObject->property("FDeleted").toBool()) {
          item->SetOriginalPicture(QString());
          item->IsPictureEmpty = true;
        }
        FLoader->Forget(album);
        FTree->viewport()->update();
      }
      break;
    }
    default:
      if (!FFilterFrame->FollowFilterEvent(AEventType, QLatin1String(kAlbumFilterStateFile)))
        TTavrinAbstractBrowserSubViewFrame::OnTavrinEvent(AEventType, AValue, AObject);
      break;
  }
}

// ---- the picture commands

TDBAlbumItem *TAlbumBrowserViewFrame::ListedItem(int AAlbumID) const
{
  // Searches the data module's list, not the tree, so it also finds albums in collapsed groups.
  // The pointer is good until that list is replaced; null means that the album is not listed.
  const int index = FDataModule->FindViewItemIndexByAlbumID(AAlbumID);
  return index >= 0 ? FDataModule->ViewItemList()[size_t(index)].get() : nullptr;
}

// True only when exactly one of the two picture switches is on. With both on or both off the
// filter does not divide the albums by picture, and a changed picture moves none of them.
bool TAlbumBrowserViewFrame::FilterShowsOnly(bool AWithPictures) const
{
  const bool pictures = FFilterFrame->PicturesAction() && FFilterFrame->PicturesAction()->isChecked();
  const bool none = FFilterFrame->NoPicturesAction() && FFilterFrame->NoPicturesAction()->isChecked();
  return AWithPictures ? pictures && !none : none && !pictures;
}

void TAlbumBrowserViewFrame::ReapplyFilter()
{
  // The album leaves the list; the track list stays where it is.
  TTavrinSession &session = *TTavrinSession::GetInstance();
  // The former value is put back at the end instead of false, so a caller that had already set the
  // flag keeps it.
  const bool before = session.NoRefreshDuringViewChange();
  session.SetNoRefreshDuringViewChange(true);
  FilterAction();
  session.SetNoRefreshDuringViewChange(before);
}

void TAlbumBrowserViewFrame::AddPictureAction()
{
  if (const TDBAlbumItem *item = GetSelectedItem())
    SetAlbumPicture(item->AlbumID, QString(), true, false);
}

// Copies what every picture command needs; the file, the verbose flag and the drag flag are left
// to the caller.
TActionDataModule::TAlbumPictureRequest TAlbumBrowserViewFrame::PictureRequest(const TDBAlbumItem &AItem)
{
  TActionDataModule::TAlbumPictureRequest request;
  request.AlbumID = AItem.AlbumID;
  request.AlbumName = AItem.Album;
  request.AlbumArtist = AItem.Artist;
  request.OriginalPicture = AItem.OriginalPicture();
  request.FromAlbumView = true;
  return request;
}

// AAfter runs once whatever happens: at once when there is no command module or the album is not
// listed, otherwise when the command answers, even if the frame is gone by then.
void TAlbumBrowserViewFrame::SetAlbumPicture(int AAlbumID, const QString &AExisting, bool AVerbose, bool AFromDrop,
                                             std::function<void()> AAfter)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  const TDBAlbumItem *item = ListedItem(AAlbumID);
  if (!actions || !item) {
    if (AAfter)
      AAfter();
    return;
  }
  TActionDataModule::TAlbumPictureRequest request = PictureRequest(*item);
  request.ExistingFilename = AExisting;
  request.Verbose = AVerbose;
  request.FromDragAndDrop = AFromDrop;
  actions->AddUpdateAlbumPicture(request, [self = QPointer<TAlbumBrowserViewFrame>(this), AAlbumID, AAfter](
                                              bool AStored, const QString &AFilename) {
    if (AAfter)
      AAfter();
    if (self)
      self->PictureSet(AAlbumID, AStored, AFilename);
  });
}

// Brings the view in line with a stored picture. When nothing was stored it does nothing, and no
// PictureCommandDone is sent.
void TAlbumBrowserViewFrame::PictureSet(int AAlbumID, bool AStored, const QString &AFilename)
{
  if (!AStored)
    return;
  // Looked up by id again, since the list may have been replaced while the command ran.
  if (TDBAlbumItem *listed = ListedItem(AAlbumID)) {
    listed->SetOriginalPicture(AFilename);
    listed->IsPictureEmpty = false;
  }
  FTree->viewport()->update();
  // Under a filter for albums without pictures this album no longer belongs in the list. The
  // refresh can free the listed item, so it comes after the last use of it.
  if (FilterShowsOnly(false))
    ReapplyFilter();
  Q_EMIT PictureCommandDone(AAlbumID);
}

bool TAlbumBrowserViewFrame::DropPicture(const QPoint &APos, const QMimeData &AData)
{
  const TDBAlbumItem *item = FModel->Item(FTree->indexAt(APos));
  if (!item)
    return false;
  // Only the id goes into the callback; the request has already copied the item's texts.
  return DropAlbumPicture(PictureRequest(*item), AData,
                          [self = QPointer<TAlbumBrowserViewFrame>(this), album = item->AlbumID](
                              bool AStored, const QString &AFilename) {
                            if (self)
                              self->PictureSet(album, AStored, AFilename);
                          });
}

// Takes either image data or exactly one local image file, and prefers the image data when both
// are there. True means that the command took the drop and ADone gets its answer; on false ADone
// is not called.
bool DropAlbumPicture(TActionDataModule::TAlbumPictureRequest ARequest, const QMimeData &AData,
                      TActionDataModule::TAlbumPictureDone ADone)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!actions || ARequest.AlbumID <= 0 || AData.hasFormat(QLatin1String(TAlbumTreeModel::kAlbumMimeType)))
    return false;
  ARequest.Verbose = false;
  if (AData.hasImage()) {
    const QImage image = qvariant_cast<QImage>(AData.imageData());
    if (image.isNull())
      return false;
    // A file of our own that no one else can have made or be writing.
    QTemporaryFile file(QDir(TempFolder()).filePath(QStringLiteral("album-drop-XXXXXX.jpg")));
    // The file must outlive this function, as the command may still need it after the return. Its
    // callback deletes it, and so does the failure path below.
    file.setAutoRemove(false);
    if (!file.open() || !image.save(&file, "JPEG", 90)) {
      file.remove();
      return false;
    }
    // Closed so that the whole picture is on disk before the command opens it by name.
    file.close();
    // The picture manager places a copy by the drop rules; ours goes once the command has answered.
    ARequest.ExistingFilename = file.fileName();
    ARequest.FromDragAndDrop = true;
    actions->AddUpdateAlbumPicture(ARequest, [name = file.fileName(), done = std::move(ADone)](
                                                 bool AStored, const QString &AFilename) {
      QFile::remove(name);
      if (done)
        done(AStored, AFilename);
    });
    return true;
  }
  const QList<QUrl> urls = AData.urls();
  // Two files dropped together are refused, as are web addresses.
  if (urls.size() != 1 || !urls.front().isLocalFile())
    return false;
  QString picture = urls.front().toLocalFile();
  if (!TQWJGraphicHelper::IsImageFile(picture))
    return false;
  // A bitmap is turned into a JPEG first and the command gets the name of the new file; an empty
  // name means that the conversion failed.
  if (QFileInfo(picture).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0) {
    picture = TQWJGraphicHelper::ConvertToJPG(picture);
    if (picture.isEmpty())
      return false;
  }
  ARequest.ExistingFilename = picture;
  ARequest.FromDragAndDrop = false;
  actions->AddUpdateAlbumPicture(ARequest, std::move(ADone));
  return true;
}

void TAlbumBrowserViewFrame::ReloadPictureAction()
{
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!actions)
    return;
  // Each album is a command of its own with its own answer. An album that is not in the list is
  // reloaded with an empty picture name.
  for (const int album : CommandAlbums()) {
    const TDBAlbumItem *item = ListedItem(album);
    actions->ReloadPicture(album, item ? item->OriginalPicture() : QString(),
                           [self = QPointer<TAlbumBrowserViewFrame>(this), album](bool AStored) {
                             if (self && AStored)
                               Q_EMIT self->PictureCommandDone(album);
                           });
  }
}

void TAlbumBrowserViewFrame::RemovePictureAction()
{
  TActionDataModule *actions = TActionDataModule::Instance();
  const QList<int> albums = CommandAlbums();
  if (!actions || albums.isEmpty())
    return;
  // The original picture's name is passed only for a single album; for several it stays empty.
  const TDBAlbumItem *single = albums.size() == 1 ? ListedItem(albums.front()) : nullptr;
  actions->RemovePictures(albums, single ? single->OriginalPicture() : QString(),
                          [self = QPointer<TAlbumBrowserViewFrame>(this), albums](bool ARemoved) {
                            if (!self || !ARemoved)
                              return;
                            // Only after a confirmed removal: a cancelled one keeps its checks.
                            // Under a filter for albums with pictures these albums then leave the
                            // list.
                            if (self->FModel->AnyChecked())
                              self->SelectAlbums(asNone);
                            if (self->FilterShowsOnly(true))
                              self->ReapplyFilter();
                            // Sent once for the whole command, with the first album standing for
                            // all of them.
                            Q_EMIT self->PictureCommandDone(albums.front());
                          });
}

void TAlbumBrowserViewFrame::ViewOriginalAction()
{
  // Does nothing without a focused album or without the command module; checked albums are not
  // considered.
  if (const TDBAlbumItem *item = GetSelectedItem())
    if (TActionDataModule *actions = TActionDataModule::Instance())
      actions->ViewOriginalPicture(item->AlbumID, item->OriginalPicture());
}

void TAlbumBrowserViewFrame::EditOriginalAction()
{
  if (const TDBAlbumItem *item = GetSelectedItem())
    if (TActionDataModule *actions = TActionDataModule::Instance())
      actions->EditOriginalPicture(item->AlbumID, item->OriginalPicture());
}

// ---- removal

void TAlbumBrowserViewFrame::DeleteAlbumAction()
{
  TActionDataModule *actions = TActionDataModule::Instance();
  // One removal at a time for this view; the flag is reset when the worker's result arrives.
  if (FDeleting || (actions && !actions->CommandAllowed(false)))
    return;
  if (TTavrinSession::GetInstance()->AddingFiles()) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().ActionDMString(4), mtInformation, QMessageBox::Ok);
    return;
  }
  const QList<int> albums = CommandAlbums();
  if (albums.isEmpty())
    return;
  // Runs when the question has been answered, which can be much later. FDeleting is therefore
  // tested again: a second question may have been open while the first one's removal started.
  const auto answered = [self = QPointer<TAlbumBrowserViewFrame>(this), albums](bool AOk,
                                                                                const TAlbumRemovalChoice &AChoice) {
    if (!self || !AOk || self->FDeleting)
      return;
    // The program's management module; one of the view's own where the program made none.
    static TManagementDataModule own;
    // The worker keeps just the module's address, so the module has to live as long as the
    // removal; the view's own one is static for that reason.
    TManagementDataModule *program = self->FModules ? self->FModules->Management : nullptr;
    TManagementDataModule *module = program ? program : &own;
    self->FDeleting = true;
    TTavrinSession::GetInstance()->SetBusy(true);
    // Read here, so the worker does not have to touch the settings.
    const QString extensions = Glo()->Reg()->AlbumBrowserAdditionalFilesToDelete();
    // Files, rows and summaries on a worker, through a connection of its own.
    QThreadPool::globalInstance()->start([self, albums, AChoice, extensions, module] {
      // If the removal throws, the result stays empty and the code below still runs, which ends
      // the busy state and reads the list again.
      auto result = std::make_shared<TAlbumRemovalResult>();
      try {
        TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
        *result = RemoveAlbumsFromLibrary(albums, AChoice, extensions, *module, *con);
      } catch (const std::exception &e) {
        AddToLog(QStringLiteral("TAlbumBrowserViewFrame.DeleteAlbumAction: %1").arg(QString::fromUtf8(e.what())), elError);
      }
      QMetaObject::invokeMethod(
          qApp,
          [self, result] {
            // Comes before the test of the frame, otherwise a view closed during the removal would
            // leave the session busy.
            TTavrinSession::GetInstance()->SetBusy(false);
            if (!self)
              return;
            self->FDeleting = false;
            // The cached facts and thumbnails go before the refresh, so nothing is shown from them
            // for an album that no longer exists.
            for (const int album : result->RemovedAlbums) {
              TAlbumInformationCache::GetInstance().RemoveItemsFromCache(TIntegerList{album});
              self->FLoader->Forget(album);
            }
            // The checks are dropped while the old list is still in place; the flag and the
            // refresh then replace the list.
            if (self->FModel->AnyChecked())
              self->SelectAlbums(asNone);
            self->FDoRebuildList = true;
            self->RefreshAction();
            // An id of -1 without an object tells the other panes that no album is selected.
            BrowserEventManager().CastNotification(qeAlbumSelected, -1);
            BrowserEventManager().CastNotification(dvgUpdateSummary, -1);
            if (!result->NotTrashed.isEmpty())
              MessageDlg(TTavrinTranslationEngine::GetInstance().AlbumViewString(29) + QStringLiteral("\n") +
                             result->NotTrashed.join(QLatin1Char('\n')),
                         mtInformation, QMessageBox::Ok);
            Q_EMIT self->AlbumsRemoved(result->NotTrashed);
          },
          Qt::QueuedConnection);
    });
  };
  // A question set from outside replaces the dialog. Both get the number of albums and the same
  // callback, so what follows does not depend on which one was asked.
  if (FRemoveAlbumQuestion)
    FRemoveAlbumQuestion(int(albums.size()), answered);
  else
    AskAlbumRemoval(this, ListedItem(albums.front()) ? ListedItem(albums.front())->Album : QString(),
                    int(albums.size()), answered);
}

// ---- the program's module and the factory

TAlbumViewDataModule &ProgramAlbumViewDataModule()
{
  // Made on the first call and kept until the program ends; a frame constructed without a data
  // module uses this one.
  static TAlbumViewDataModule module;
  return module;
}

namespace {

// Makes the views for the browser and gives each one the library modules. It holds only the
// pointer, so the modules have to live as long as the factory and its views. A null pointer is
// allowed: removal then uses a management module of its own.
class TAlbumBrowserViewFactory : public TBrowserSubViewFactory
{
public:
  explicit TAlbumBrowserViewFactory(const TLibraryModules *AModules) : FModules(AModules) {}
  std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> Create(bool ARegister) override
  {
    auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TAlbumBrowserViewFrame>(ARegister);
    view->SetLibraryModules(FModules);
    return view;
  }

private:
  const TLibraryModules *FModules;
};

} // namespace

// Registers the factory under the album browser's view name and passes its ownership on.
void RegisterAlbumBrowserView(const TLibraryModules *AModules)
{
  SetBrowserSubViewFactory(QString::fromLatin1(BrowserViewNames::AlbumBrowser),
                           std::make_unique<TAlbumBrowserViewFactory>(AModules));
}

} // namespace tavrin
