/*
 * Shows the tracks of a connected device, or of one of its playlists, and runs the commands on
 * them. FActiveDevice and FActivePlaylist, each -1 for none, decide what is listed and which
 * commands apply; PopulateByDevice and PopulatePlaylist set them and rebuild the rows through
 * RowOf. Commands that change the device go through the manager's connector, save at once and read
 * the list again, because the rows are only a copy. Moving rows changes nothing on the device
 * until the order is applied. The play-data run has its own thread, held in FSyncThread, which
 * also bars a second run.
 */
#include "tracklists/ipod/IPodFrame.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "foundation/QWJClassHelperBase.h"
#include "libraryupdate/RecursiveScan.h"
#include "database/TavrinDataModule.h"
#include "services/devices/ipod/IPodManager.h"
#include "services/online/lastfm/AudioScrobblerCache.h"
#include "services/online/lastfm/IPodPlaySync.h"
#include "services/player/LastFMController.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "tracklists/ipod/SelectIPodPlaylistForm.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"
#include "viewkit/columns/ColumnTemplate.h"
#include "viewkit/menus/DatabaseListMenus.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

QString Misc(int AIndex, const char *AFallback)
{
  // Falls back to the English text when the translation has no entry, so a label is not left
  // blank.
  const QString text = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return text.isEmpty() ? QString::fromUtf8(AFallback) : text;
}

// Translates a device track into the row type the lists share. The full path is the mount point
// joined to the track's own path, so a row stays usable only while the device is mounted there.
TInfoStruct RowOf(const QString &AMount, const ipod::TIpodTrackRecord &ATrack, const QList<int> &ASyncIDs)
{
  TInfoStruct row;
  row.SetAlbum(ATrack.Album);
  row.SetAlbumArtist(ATrack.AlbumArtist);
  row.TotalTracks = ATrack.TotalTracks;
  row.SetArtist(ATrack.Artist);
  row.Bitrate = ATrack.Bitrate;
  row.SetComment(ATrack.Comment);
  row.SetText(TKVXTrackText::Composer, ATrack.Composer);
  row.CurrentCD = ATrack.CDNumber;
  row.SetGenre(ATrack.Genre);
  // Integer division turns milliseconds into whole seconds and drops the rest: 215400 becomes 215,
  // which is then formatted for display.
  row.iLength = ATrack.Length / 1000;
  row.SetLength(TQWJClassHelper::FormatTime(row.iLength, false));
  row.SetTitle(ATrack.Title);
  row.TotalCDs = ATrack.TotalCDs;
  row.CurrentTrack = ATrack.TrackNumber;
  row.RelYear = ATrack.Year;
  row.ID = ATrack.TrackID;
  // In this list IsMix is the mark for a synchronized track: it is set when the track's id is
  // among the ids passed in.
  row.IsMix = ASyncIDs.contains(ATrack.TrackID);
  // A track without a valid play date leaves the field untouched. A valid one is converted to
  // local time before it is split into its parts.
  if (ATrack.LastPlayed.isValid()) {
    const QDateTime at = ATrack.LastPlayed.toLocalTime();
    row.SetLastPlayed(TKVXDateTime::FromParts(at.date().year(), at.date().month(), at.date().day(), at.time().hour(),
                                              at.time().minute(), at.time().second()));
  }
  row.Size = ATrack.FileSize;
  row.ReleaseType = ATrack.Compilation ? rtCompilation : rtUndefined;
  // A negative count becomes 0 first; cast directly to unsigned, -1 would turn into 4294967295.
  row.Playcounter = uint32_t(std::max(0, ATrack.PlayCount));
  // The stars are limited to 0 to 5 and doubled to half-star steps before scaling: 4 stars give 8,
  // and a stray 9 is held to 5 and gives 10.
  row.Rating = TQWJClassHelper::UpsizeRating(uint8_t(std::clamp(ATrack.Rating, 0, 5) * 2));
  row.Frequency = ATrack.SampleRate;
  row.SetText(TKVXTrackText::ArtistSortOrder, ATrack.ArtistSort);
  row.FileFormat = TQWJClassHelperBase::GetFileFormatByExtension(ATrack.File);
  row.SetAudioFormat(TQWJClassHelperBase::GetFileFormatStringByExtension(ATrack.File));
  const QString file = AMount + ATrack.File;
  // Splits at the last slash: mount "/mnt/pod" with file "/Music/F03/a.mp3" gives the path
  // "/mnt/pod/Music/F03" and the name "a.mp3". The path carries no slash at its end.
  const int slash = int(file.lastIndexOf(QLatin1Char('/')));
  row.SetPath(file.left(slash));
  row.SetFileName(file.mid(slash + 1));
  return row;
}

} // namespace

TIPodContainer::TIPodContainer(QTreeView *ATree, const QString &AColumnFile, QObject *AParent)
    : TQWJContainer(ATree, cttIPod, AParent)
{
  CreateColumnsFromFile(AColumnFile);
  // Every move of rows marks the order as changed, which is what brings up the panel with Apply
  // and Reset.
  SetOnMovedItems([this] { SetOrderChanged(true); });
}

void TIPodContainer::CreateColumnsFromFile(const QString &AFilename)
{
  // Without a template the device's main fields.
  std::vector<TListColumn> fallback;
  for (const char *key : {"cn_artist", "cn_title", "cn_album", "cn_track", "cn_length", "cn_synchronized"}) {
    TListColumn c;
    c.Key = QString::fromLatin1(key);
    // The caption is the key without its three-character prefix "cn_", so "cn_artist" shows as
    // "artist".
    c.Caption = c.Key.mid(3);
    c.Width = 120;
    c.Visible = true;
    fallback.push_back(c);
  }
  ShowColumnFile(AFilename, ttctIPod, fallback);
  // The file name is stored on every call, including the one from the constructor, so the setting
  // follows whatever template was loaded last.
  Glo()->Reg()->WriteStringValue(TRegTavrin::KeyPath(QLatin1String(kIPodListKey)), QStringLiteral("Column File"),
                                 AFilename);
}

void TIPodContainer::StartDrag()
{
  TQWJContainer::StartDrag();
  // Tells the session a drag is under way. EndDrag takes it back, so the frame's event filter has
  // to end every drag it starts, dropped or not.
  TTavrinSession::GetInstance()->SetFBModeDragging(true);
}

void TIPodContainer::EndDrag()
{
  TQWJContainer::EndDrag();
  TTavrinSession::GetInstance()->SetFBModeDragging(false);
}

TIPodContainer::~TIPodContainer()
{
  if (ColumnsModified())
    SaveColumns(QString(), QString());
}

void TIPodContainer::SetOrderChanged(bool AValue)
{
  // The callback runs on every call, even when the value stays the same, because the panel also
  // depends on whether a playlist is shown. Until the frame has set a callback, nothing is told.
  FOrderChanged = AValue;
  if (FOnDirtyChanged)
    FOnDirtyChanged();
}

// Returns a reference to the one static pointer, so that the frame can set and clear it through
// this function.
TIPodFrame *&LiveIPodFrame()
{
  static TIPodFrame *frame = nullptr;
  return frame;
}

TIPodFrame::TIPodFrame(TIPodViewServices AServices) : FServices(std::move(AServices)) {}

TIPodFrame::~TIPodFrame()
{
  // Cleared only if it still points here; when a newer frame has registered itself meanwhile, that
  // one stays the live instance.
  if (LiveIPodFrame() == this)
    LiveIPodFrame() = nullptr;
  // A play-data run still going ends with its item in work.
  if (FSyncThread) {
    // The stop is requested before the pause is lifted: a thread held by an open cancel question
    // wakes up, finds the request and ends. Without the second call a paused thread could not
    // reach its end.
    FSyncThread->TerminateThread();
    FSyncThread->UnpauseThread();
  }
}

TIPodFrame *TIPodFrame::LiveInstance() { return LiveIPodFrame(); }

TIPodDeviceManager *TIPodFrame::Manager() const
{
  // A manager handed in with the services wins over the global one. The cast gives null when the
  // global manager is of another kind, so callers have to test the result.
  if (FServices.Manager)
    return FServices.Manager;
  return dynamic_cast<TIPodDeviceManager *>(TIPodManager::GetInstance());
}

QList<int> TIPodFrame::SyncIDs() const
{
  // Without a lookup function the list is empty, and no row gets the synchronized mark.
  return FServices.SyncIDs ? FServices.SyncIDs(DevSerial()) : QList<int>();
}

// Builds the whole view in a fixed order. The container comes after the tree it works on, the
// actions before the menus that look them up by name, and the action states last. The frame
// becomes the live instance here, not in its constructor.
void TIPodFrame::CreateAndRegister(bool ARegister)
{
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  LiveIPodFrame() = this;
  setObjectName(QStringLiteral("IPodFrame"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FTitle = new QLabel(Misc(475, "iPod"), this);
  FTitle->setObjectName(QStringLiteral("TitleLabel"));
  QFont bold = FTitle->font();
  bold.setBold(true);
  FTitle->setFont(bold);
  layout->addWidget(FTitle);
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("IPodTree"));
  FTree->setRootIsDecorated(false);
  FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setIndentation(18);
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(FTree, 1);
  FDirtyPanel = new QWidget(this);
  FDirtyPanel->setObjectName(QStringLiteral("PlaylistDirtyPanel"));
  auto *dirty = new QHBoxLayout(FDirtyPanel);
  dirty->addWidget(
      new QLabel(QStringLiteral("The playlist order has been changed. Click Apply to apply the new order."), FDirtyPanel),
      1);
  auto *apply = new QPushButton(QStringLiteral("Apply"), FDirtyPanel);
  apply->setObjectName(QStringLiteral("ApplyButton"));
  auto *reset = new QPushButton(QStringLiteral("Reset"), FDirtyPanel);
  reset->setObjectName(QStringLiteral("ResetButton"));
  dirty->addWidget(apply);
  dirty->addWidget(reset);
  FDirtyPanel->hide();
  layout->addWidget(FDirtyPanel);
  // The tree has no selection model until it has a model, so the container must exist before the
  // selection signal is connected further down.
  FContainer = std::make_unique<TIPodContainer>(FTree, Glo()->Reg()->IPodBrowserColumnTemplate());
  FContainer->SetOnDirtyChanged([this] { OrderDirtyChanged(); });

  // Makes an action, names it and keeps it in FActions. The object name is the key Action()
  // searches for, so renaming one here means renaming it in BuildMenus and UpdateActionStates too.
  // Adding it to the frame is what makes its shortcut work.
  const auto action = [this](const char *AName, const QString &ACaption, std::function<void()> ARun) {
    auto *a = new QAction(ACaption, this);
    a->setObjectName(QString::fromLatin1(AName));
    connect(a, &QAction::triggered, this, [ARun = std::move(ARun)] { ARun(); });
    addAction(a);
    FActions << a;
    return a;
  };
  action("SelectAllAction", QStringLiteral("Select All"), [this] { SelectAll(); });
  action("ClearSelectionAction", QStringLiteral("Clear Selection"), [this] { SelectNone(); });
  action("InvertSelectionAction", QStringLiteral("Invert Selection"), [this] { SelectInvert(); });
  action("MoveUpAction", QStringLiteral("Move Up"), [this] { MoveUp(); });
  action("MoveDownAction", QStringLiteral("Move Down"), [this] { MoveDown(); });
  QAction *remove = action("DeleteTracksAction", QStringLiteral("Delete"), [this] { DeleteTracksActionExecute(); });
  remove->setShortcut(QKeySequence::Delete);
  // The Delete key acts only while the frame or one of its children has the focus, so it does not
  // remove tracks while another part of the window is in use.
  remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  action("ApplyOrderAction", QStringLiteral("Apply"), [this] { ApplyOrderActionExecute(); });
  action("ResetOrderAction", QStringLiteral("Reset"), [this] { ResetOrderActionExecute(); });
  action("EjectAction", QStringLiteral("Eject Device"), [this] { EjectActionExecute(); });
  action("AddToPlaylistAction", QStringLiteral("Add to Playlist"), [this] { AddToPlaylistActionExecute(); });
  action("EnqueueAction", QStringLiteral("Enqueue and Play"), [this] { Enqueue(TEnqueuePlace::AndPlay); });
  action("EnqueueNextAction", QStringLiteral("Enqueue Next"), [this] { Enqueue(TEnqueuePlace::Next); });
  action("EnqueueLastAction", QStringLiteral("Enqueue Last"), [this] { Enqueue(TEnqueuePlace::Last); });
  action("CopyToDeviceAction", QStringLiteral("Copy Tracks to Device"), [this] { CopyToDeviceActionExecute(); });
  action("CopyFromDeviceAction", QStringLiteral("Copy Tracks from Device"), [this] { CopyFromDeviceActionExecute(); });
  action("AutoFitColumnsAction", QStringLiteral("Auto-fit Columns"), [this] {
    // When there is no command module the fitting goes ahead; only a module that refuses stops it.
    TActionDataModule *actions = TActionDataModule::Instance();
    if (actions && !actions->CommandAllowed(false))
      return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    AutoFitColumns();
    QGuiApplication::restoreOverrideCursor();
  });
  action("ConfigureColumnsAction", QStringLiteral("Change Columns..."), [this] { ConfigureColumns({}); });
  // The music explorer runs it; the list's menu holds it hidden.
  action("SyncBackAction", QStringLiteral("Synchronize iPod Playdata to Library"), [this] { SyncBackActionExecute(); })
      ->setVisible(false);
  action("CancelPCNTSyncAction", QStringLiteral("Cancel"), [this] { CancelPlayDataSync(); });
  connect(apply, &QPushButton::clicked, this, [this] { ApplyOrderActionExecute(); });
  connect(reset, &QPushButton::clicked, this, [this] { ResetOrderActionExecute(); });
  connect(FTree, &QAbstractItemView::doubleClicked, this, [this] { DoubleClickActionExecute(); });
  // An item view receives its mouse events on the viewport, so a filter on the tree itself would
  // not see the presses the row drag needs.
  FTree->viewport()->installEventFilter(this);
  connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionChanged(); });
  BuildMenus();
  UpdateActionStates();
}

void TIPodFrame::BuildMenus()
{
  FPopup = new QMenu(this);
  QMenu *queue = FPopup->addMenu(QStringLiteral("Play Queue"));
  queue->setObjectName(QStringLiteral("PlayQueueMenu"));
  for (const char *name : {"EnqueueAction", "EnqueueNextAction", "EnqueueLastAction"})
    queue->addAction(Action(QLatin1String(name)));
  QMenu *select = FPopup->addMenu(QStringLiteral("Select"));
  for (const char *name : {"SelectAllAction", "ClearSelectionAction", "InvertSelectionAction"})
    select->addAction(Action(QLatin1String(name)));
  FPopup->addSeparator();
  // This action belongs to the shared command module, and the entry is left out when the module or
  // the action does not exist.
  if (TActionDataModule *actions = TActionDataModule::Instance())
    if (QAction *sync = actions->FindAction(QStringLiteral("DeviceSyncAction"))) {
      FPopup->addAction(sync);
    }
  FPopup->addAction(Action(QStringLiteral("SyncBackAction")));
  FPopup->addSeparator();
  FPopup->addAction(Action(QStringLiteral("CopyToDeviceAction")));
  FPopup->addAction(Action(QStringLiteral("CopyFromDeviceAction")));
  FPopup->addSeparator();
  FPopup->addAction(Action(QStringLiteral("AddToPlaylistAction")));
  FPopup->addSeparator();
  FPopup->addAction(Action(QStringLiteral("MoveUpAction")));
  FPopup->addAction(Action(QStringLiteral("MoveDownAction")));
  FPopup->addSeparator();
  FPopup->addAction(Action(QStringLiteral("DeleteTracksAction")));
  // The play queue takes the device's files only where the device keeps on-the-go lists.
  connect(FPopup, &QMenu::aboutToShow, this, [this, queue] {
    const TIPodDeviceManager *manager = Manager();
    queue->menuAction()->setVisible(manager && FActiveDevice >= 0 && manager->SupportsOTG(FActiveDevice));
  });
  connect(FTree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &APoint) { FPopup->popup(FTree->viewport()->mapToGlobal(APoint)); });

  FHeaderMenu = new QMenu(this);
  FHeaderMenu->setObjectName(QStringLiteral("HeaderMenu"));
  FColumnsMenu = FHeaderMenu->addMenu(QStringLiteral("Columns"));
  FColumnsMenu->setObjectName(QStringLiteral("ColumnsMenu"));
  // Refilled at every opening, so the template list and the mark on the current one are up to
  // date; the call below fills it a first time.
  connect(FColumnsMenu, &QMenu::aboutToShow, this, [this] { RebuildColumnsMenu(); });
  FHeaderMenu->addSeparator();
  FHeaderMenu->addAction(Action(QStringLiteral("AutoFitColumnsAction")));
  RebuildColumnsMenu();
  FTree->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTree->header(), &QHeaderView::customContextMenuRequested, this,
          [this](const QPoint &APos) { FHeaderMenu->popup(FTree->header()->mapToGlobal(APos)); });
}

void TIPodFrame::RebuildColumnsMenu()
{
  // Clearing deletes only actions the menu itself owns. The configure action belongs to the frame,
  // so it survives and is added again.
  FColumnsMenu->clear();
  FColumnsMenu->addAction(Action(QStringLiteral("ConfigureColumnsAction")));
  FColumnsMenu->addSeparator();
  AddColumnTemplateItems(*FColumnsMenu, ttIpodColumns, FContainer->ColumnFile(),
                         [this](const QString &AFile) { LoadColumnTemplate(AFile); });
}

void TIPodFrame::LoadColumnTemplate(const QString &AFile)
{
  // The choice is stored for the next start as well as applied now; the container is created from
  // this same setting.
  Glo()->Reg()->SetIPodBrowserColumnTemplate(AFile);
  FContainer->CreateColumnsFromFile(AFile);
}

void TIPodFrame::AutoFitColumns() { FContainer->AutoFitColumns(); }

void TIPodFrame::ConfigureColumns(std::function<void(const QString &)> AStoreTemplate)
{
  // The answer comes through a callback that may outlive the frame, hence the guarded pointer. A
  // caller's own store function is optional and runs before the new template is loaded.
  const QPointer<TIPodFrame> self(this);
  ChangeContainerColumns(window(), *FContainer, [self, AStoreTemplate](const QString &AChosen) {
    if (!self)
      return;
    if (AStoreTemplate)
      AStoreTemplate(AChosen);
    self->LoadColumnTemplate(AChosen);
  });
}

// Implements moving rows by mouse inside a stored playlist. FPressRow is the row a possible drag
// began on, -1 when there is none, and FRowDrag tells whether the pointer has moved far enough.
// The device list and the on-the-go lists go straight to the base class, as their order cannot be
// changed here.
bool TIPodFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched != FTree->viewport() || FActivePlaylist < 0 || FActivePlaylist >= kFirstOTGPlaylist)
    return TTavrinAbstractBrowserSubViewFrame::eventFilter(AWatched, AEvent);
  const auto rowAt = [this](const QPoint &APos) {
    const QModelIndex index = FTree->indexAt(APos);
    // Empty space and child rows both give -1; only top-level rows can be dragged or dropped on.
    return index.isValid() && !index.parent().isValid() ? index.row() : -1;
  };
  switch (AEvent->type()) {
  case QEvent::MouseButtonPress: {
    auto *mouse = static_cast<QMouseEvent *>(AEvent);
    const int row = rowAt(mouse->position().toPoint());
    FPressRow = -1;
    // A press on a selected row without keys may start a drag of the whole selection: the selection stays.
    if (mouse->button() != Qt::LeftButton || mouse->modifiers() != Qt::NoModifier || row < 0 ||
        !FTree->selectionModel()->isRowSelected(row, QModelIndex()))
      break;
    FPressRow = row;
    FPressAt = mouse->position().toPoint();
    FContainer->MouseDown(row);
    // Consuming the press keeps the tree from reducing the selection to this one row before a drag
    // can begin. The release makes up for it when no drag follows.
    return true;
  }
  case QEvent::MouseMove: {
    auto *mouse = static_cast<QMouseEvent *>(AEvent);
    if (FPressRow < 0 || !(mouse->buttons() & Qt::LeftButton))
      break;
    // The drag starts once the horizontal and vertical distances add up to the system's limit:
    // with a limit of 10, going from (20,20) to (26,25) is 6 + 5 = 11 and starts it. Shorter moves
    // are consumed without effect, so a shaky click stays a click.
    if (!FRowDrag &&
        (mouse->position().toPoint() - FPressAt).manhattanLength() >= QApplication::startDragDistance()) {
      FRowDrag = true;
      FContainer->StartDrag();
    }
    if (FRowDrag) {
      bool move = false;
      // The pointer shows a move only when DragOver both accepts the row and reports the action as
      // a move, the same test the release uses before dropping.
      FTree->viewport()->setCursor(
          FContainer->DragOver(rowAt(mouse->position().toPoint()), false, move) && move ? Qt::DragMoveCursor
                                                                                         : Qt::ForbiddenCursor);
    }
    return true;
  }
  case QEvent::MouseButtonRelease: {
    auto *mouse = static_cast<QMouseEvent *>(AEvent);
    if (FPressRow < 0)
      break;
    const int row = rowAt(mouse->position().toPoint());
    if (FRowDrag) {
      bool move = false;
      // The target is checked again at the release, because the pointer may be elsewhere than at
      // the last move. EndDrag runs whether or not anything was dropped, which also lowers the
      // session's drag flag.
      if (FContainer->DragOver(row, false, move) && move)
        FContainer->DragDrop(row);
      FContainer->EndDrag();
      FTree->viewport()->unsetCursor();
    } else {
      // A click without a drag chooses the row alone, as a click does.
      const QModelIndex index = FContainer->Model().index(FPressRow, 0);
      FTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    }
    // Both fields are reset together; a press row left behind would make the next move with the
    // button down count as a drag.
    FPressRow = -1;
    FRowDrag = false;
    return true;
  }
  default:
    break;
  }
  return TTavrinAbstractBrowserSubViewFrame::eventFilter(AWatched, AEvent);
}

bool TIPodFrame::SelectAll()
{
  FContainer->SelectAll();
  return true;
}

bool TIPodFrame::SelectNone()
{
  FContainer->SelectNone();
  return true;
}

bool TIPodFrame::SelectInvert()
{
  QItemSelectionModel *selection = FTree->selectionModel();
  // Naming the first column is enough, since the Rows flag extends the toggle to the whole row.
  for (int r = 0; r < FContainer->Model().Count(); ++r)
    selection->select(FContainer->Model().index(r, 0), QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
  return true;
}

// Only a playlist has an order of its own to change.
void TIPodFrame::MoveUp()
{
  if (FActivePlaylist >= 0)
    FContainer->MoveSelectionUp();
}

void TIPodFrame::MoveDown()
{
  if (FActivePlaylist >= 0)
    FContainer->MoveSelectionDown();
}

// Finds an action by its object name, or gives null for an unknown one.
QAction *TIPodFrame::Action(const QString &AName) const
{
  for (QAction *a : FActions)
    if (a->objectName() == AName)
      return a;
  return nullptr;
}

QString TIPodFrame::DevSerial() const
{
  // Empty when there is no manager, no active device or no entry for it. The serial is the key for
  // the synchronized ids and the play-data lookup.
  const TIPodDeviceManager *manager = Manager();
  const TIPodDevice *device = manager && FActiveDevice >= 0 ? manager->GetDevice(FActiveDevice) : nullptr;
  return device ? device->SerialNumber : QString();
}

void TIPodFrame::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject)
{
  switch (AEventType) {
  case dvgClearFileList: {
    const TIPodDeviceManager *manager = Manager();
    // The device and playlist stay chosen while any device is still connected, so only the rows
    // go; with none left both fall back to -1.
    if (!manager || !manager->GetAnyDevices())
      FActivePlaylist = FActiveDevice = -1;
    FContainer->ClearItemList();
    UpdateTitle();
    break;
  }
  case devSelectDevice: PopulateByDevice(AValue.toInt()); break;
  case devSelectDevicePlaylist:
    // The two indexes travel as dynamic properties of the sending object. Without a valid device
    // index the event is ignored and the current list stays.
    if (AObject && AObject->property("DeviceIndex").isValid())
      PopulatePlaylist(AObject->property("DeviceIndex").toInt(), AObject->property("PlaylistIndex").toInt());
    break;
  // This shows the device's full track list, even when a playlist was open, because
  // PopulateByDevice resets the playlist. RefreshView is the call that keeps it.
  case devRefreshList: PopulateByDevice(FActiveDevice); break;
  default: break;
  }
}

void TIPodFrame::RefreshView()
{
  TTavrinAbstractBrowserSubViewFrame::RefreshView();
  if (FActivePlaylist >= 0)
    PopulatePlaylist(FActiveDevice, FActivePlaylist);
  else
    PopulateByDevice(FActiveDevice);
}

// Lists all tracks of a device. An index below 0, an unknown device or one that no longer answers
// empties the view and leaves no device active, so the commands have nothing to act on.
void TIPodFrame::PopulateByDevice(int ADevice)
{
  TIPodDeviceManager *manager = Manager();
  if (ADevice < 0 || !manager || !manager->GetDevice(ADevice) ||
      !manager->Connector().DeviceIsAlive(manager->ConnectorIndex(ADevice))) {
    FContainer->ClearItemList();
    // The others are told of a dead device only when a real index was asked for; with -1 the view
    // is merely being emptied.
    if (ADevice >= 0)
      BrowserEventManager().CastNotification(deviceDead, ADevice);
    FActiveDevice = FActivePlaylist = -1;
    UpdateTitle();
    UpdateActionStates();
    return;
  }
  FActivePlaylist = -1;
  FContainer->ClearItemList();
  FActiveDevice = ADevice;
  // The device has to be set before this line, since SyncIDs finds the serial number through
  // FActiveDevice. Asked earlier, it would give the ids of the device shown before.
  FSyncIDList = SyncIDs();
  ipod::TIpodConnector &connector = manager->Connector();
  // The manager and the connector number devices separately: ADevice is for the manager, this
  // index for every connector call.
  const int index = manager->ConnectorIndex(ADevice);
  const QString mount = manager->DriveLetter(ADevice);
  std::vector<TInfoStruct> rows;
  const int tracks = connector.NumberOfTracks(index);
  AddToLog(QStringLiteral("iPod list: device %1 (%2), %3 tracks").arg(ADevice).arg(index).arg(tracks), elInfo, true);
  for (int i = 0; i < tracks; ++i)
    rows.push_back(RowOf(mount, connector.GetTrack(index, i), FSyncIDList));
  FContainer->Model().SetRows(std::move(rows));
  FContainer->ApplyIPodSorting();
  // Comes after the rows are in and sorted, so a freshly read list starts without the Apply panel.
  FContainer->SetOrderChanged(false);
  UpdateTitle();
  UpdateActionStates();
}

// Lists one playlist in the device's own order. No sorting is applied, unlike in the device list,
// because the row order is exactly what ApplyOrderActionExecute writes back.
void TIPodFrame::PopulatePlaylist(int ADevice, int APlaylist)
{
  TIPodDeviceManager *manager = Manager();
  FContainer->ClearItemList();
  FActivePlaylist = APlaylist;
  // The playlist's device is the one the commands act on.
  FActiveDevice = manager && manager->GetDevice(ADevice) ? ADevice : -1;
  FTitle->setText(Misc(475, "iPod"));
  if (FActiveDevice >= 0) {
    // As in PopulateByDevice, the active device must be set before the ids are fetched.
    FSyncIDList = SyncIDs();
    ipod::TIpodConnector &connector = manager->Connector();
    const int index = manager->ConnectorIndex(ADevice);
    const QString mount = manager->DriveLetter(ADevice);
    std::vector<TInfoStruct> rows;
    QString name;
    // Stored playlists and on-the-go lists share one number range, the latter starting at
    // kFirstOTGPlaylist. Number kFirstOTGPlaylist + 2 becomes on-the-go index 2 and is titled
    // "On-The-Go-3 (on iPod)".
    if (APlaylist >= kFirstOTGPlaylist) {
      const int otg = APlaylist - kFirstOTGPlaylist;
      name = QStringLiteral("On-The-Go-%1 (on iPod)").arg(otg + 1);
      for (int i = 0, n = connector.NumberOfTracksInOTGPlaylist(index, otg); i < n; ++i)
        rows.push_back(RowOf(mount, connector.GetTrack(index, connector.GetDBIDByOTGTrack(index, otg, i)), FSyncIDList));
    } else {
      const ipod::TIpodPlaylistInfo info = connector.GetPlaylistInfo(index, APlaylist);
      name = info.Name;
      for (int i = 0; i < info.TrackCount; ++i)
        rows.push_back(RowOf(mount, connector.GetTrackFromPlaylist(index, APlaylist, i), FSyncIDList));
    }
    FContainer->Model().SetRows(std::move(rows));
    // The playlist name stands here until the selection changes; SelectionChanged then calls
    // UpdateTitle, which writes the device name and the totals in its place.
    FTitle->setText(QStringLiteral("%1 - %2").arg(Misc(475, "iPod"), name));
  }
  FContainer->SetOrderChanged(false);
  UpdateActionStates();
}

void TIPodFrame::SelectionChanged()
{
  // The current row decides which file is announced, not the selection. Without a current row an
  // empty name is sent, so listeners learn that no file is shown.
  const QModelIndex current = FTree->currentIndex();
  const TInfoStruct *row = current.isValid() ? FContainer->Model().RecordOf(current) : nullptr;
  BrowserEventManager().CastNotification(qeChangeFile, row ? TIPodContainer::FullNameOf(*row) : QString());
  UpdateTitle();
}

// Writes what is selected on the active device into the title: one row with its artist and title,
// several rows with their sums, or, with nothing selected, the sums of the whole list.
void TIPodFrame::UpdateTitle()
{
  const TIPodDeviceManager *manager = Manager();
  if (FActiveDevice < 0 || !manager) {
    FTitle->setText(Misc(475, "iPod"));
    return;
  }
  const TQWJContainerModel &model = FContainer->Model();
  const int rows = model.Count();
  const std::vector<int> selected = FContainer->SelectedRows();
  const QString device = manager->FriendlyName(FActiveDevice);
  QString text;
  if (selected.size() == 1) {
    const TInfoStruct &r = model.Row(selected.front());
    text = QStringLiteral("%1: 1/%2 items selected, %3 - %4, %5, %6")
               .arg(device)
               .arg(rows)
               .arg(r.Artist(), r.Title(), r.Length(), TQWJClassHelper::FixSize(r.Size, 2));
  } else {
    // The sums are 64-bit because a few gigabytes of files already exceed what an int holds.
    // Selected rows of 200, 180 and 240 seconds give a total of 620.
    qint64 length = 0, size = 0;
    const auto add = [&](int ARow) {
      length += model.Row(ARow).iLength;
      size += model.Row(ARow).Size;
    };
    if (selected.empty())
      for (int r = 0; r < rows; ++r)
        add(r);
    else
      for (const int r : selected)
        add(r);
    text = selected.empty() ? QStringLiteral("%1: %2 items, %3 total length, %4 total size")
                                  .arg(device)
                                  .arg(rows)
                                  .arg(TQWJClassHelper::FormatTime(length, true), TQWJClassHelper::FixSize(size, 2))
                            : QStringLiteral("%1: %2/%3 items selected, %4 total length, %5 selected")
                                  .arg(device)
                                  .arg(selected.size())
                                  .arg(rows)
                                  .arg(TQWJClassHelper::FormatTime(length, true), TQWJClassHelper::FixSize(size, 2));
  }
  FTitle->setText(Misc(475, "iPod") + QStringLiteral(" - ") + text);
}

void TIPodFrame::UpdateActionStates()
{
  // Moving rows makes sense only inside a playlist, and adding to a playlist only from the device
  // list, so the two states are opposites. The panel is updated along with them because it depends
  // on the playlist too.
  const bool playlist = FActivePlaylist >= 0;
  if (QAction *a = Action(QStringLiteral("MoveUpAction")))
    a->setEnabled(playlist);
  if (QAction *a = Action(QStringLiteral("MoveDownAction")))
    a->setEnabled(playlist);
  if (QAction *a = Action(QStringLiteral("AddToPlaylistAction")))
    a->setEnabled(!playlist);
  OrderDirtyChanged();
}

void TIPodFrame::OrderDirtyChanged()
{
  if (FDirtyPanel && FContainer)
    FDirtyPanel->setVisible(FContainer->OrderChanged() && FActivePlaylist >= 0);
}

QList<int> TIPodFrame::SelectedIDs() const
{
  QList<int> ids;
  // These are the device's track ids as they were when the rows were read. They hold only until
  // the next write, after which the list is read again.
  for (const int row : FContainer->SelectedRows())
    ids << FContainer->Model().Row(row).ID;
  return ids;
}

// Answers whether a command may go on; with nothing selected it tells the user and gives false, so
// callers just return.
bool TIPodFrame::SelectionOrInformation()
{
  if (!FContainer->SelectedRows().empty())
    return true;
  const QString text = TTavrinTranslationEngine::GetInstance().AddToDBWizardString(17);
  MessageDlg(text.isEmpty() ? QStringLiteral("Please select one or more tracks first.") : text, mtInformation,
             QMessageBox::Ok);
  return false;
}

// Deletes from the playlist when one is shown, otherwise from the device itself. The question
// differs accordingly, and the ids are taken before it is asked.
void TIPodFrame::DeleteTracksActionExecute()
{
  TIPodDeviceManager *manager = Manager();
  if (!SelectionOrInformation())
    return;
  const QList<int> ids = SelectedIDs();
  if (!manager || FActiveDevice < 0)
    return;
  const bool playlist = FActivePlaylist >= 0;
  const QString question =
      FillTemplate(playlist ? Misc(479, "Do you want to remove the %d selected tracks from the playlist?")
                            : Misc(474, "Do you want to delete the %d selected tracks from the device?"),
                   {QString::number(ids.size())});
  if (MessageDlg(question, mtConfirmation, QMessageBox::Yes | QMessageBox::No) == mrNo)
    return;
  // Kept in a local because RefreshView can reset FActiveDevice to -1 when the device has stopped
  // answering; the notification at the end still has to name the right one.
  const int device = FActiveDevice;
  const int index = manager->ConnectorIndex(device);
  // The connector takes the ids as one text, which both kinds of deletion below share.
  const QString text = ipod::TIpodConnector::TrackListText(ids);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    if (playlist)
      manager->Connector().DeleteTracksFromPlaylist(index, FActivePlaylist, text, true);
    else
      manager->Connector().DeleteTracks(index, text, true);
    // Written to the device at once: nothing waits for a later save that an unplug would lose.
    manager->SaveChanges(device);
  } catch (...) {
    // The wait cursor is a stack, so an error that skipped this call would leave the cursor on for
    // the whole application. The error itself is passed on.
    QGuiApplication::restoreOverrideCursor();
    throw;
  }
  QGuiApplication::restoreOverrideCursor();
  // The write may give the tracks new ids: the rows are read again.
  RefreshView();
  BrowserEventManager().CastNotification(cbfUpdateIpodDevice, device);
}

// Writes the order on screen to the device. All rows are sent, not just the selected ones, since
// the list stands for the complete new order. On-the-go lists are excluded, as in the event
// filter.
void TIPodFrame::ApplyOrderActionExecute()
{
  TIPodDeviceManager *manager = Manager();
  if (!manager || FActiveDevice < 0 || FActivePlaylist < 0 || FActivePlaylist >= kFirstOTGPlaylist)
    return;
  QList<int> ids;
  for (int r = 0; r < FContainer->Model().Count(); ++r)
    ids << FContainer->Model().Row(r).ID;
  manager->Connector().UpdatePlaylistOrder(manager->ConnectorIndex(FActiveDevice), FActivePlaylist,
                                           ipod::TIpodConnector::TrackListText(ids, true));
  manager->SaveChanges(FActiveDevice);
  // Reading the playlist back shows what the device now holds and clears the changed mark, which
  // hides the panel.
  PopulatePlaylist(FActiveDevice, FActivePlaylist);
}

void TIPodFrame::AddToPlaylistActionExecute()
{
  TIPodDeviceManager *manager = Manager();
  // Works from the device list only, matching the state UpdateActionStates gives the action.
  if (!manager || FActiveDevice < 0 || FActivePlaylist >= 0)
    return;
  const QList<int> ids = SelectedIDs();
  if (ids.isEmpty())
    return;
  const int device = FActiveDevice;
  // The choice arrives in a callback, so the frame is held by a guarded pointer, and device and
  // ids are copied: by then the user may have turned to another list.
  const QPointer<TIPodFrame> self(this);
  TSelectIPodPlaylistForm::SelectIPodPlaylist(*manager, device, window(), [self, device, ids](int APlaylist) {
    TIPodDeviceManager *manager = self ? self->Manager() : nullptr;
    // A negative number means no playlist was chosen. The device is looked up again because it can
    // have been unplugged while the form was open.
    if (APlaylist < 0 || !manager || !manager->GetDevice(device))
      return;
    manager->Connector().CopyFilesToPlaylist(manager->ConnectorIndex(device), APlaylist,
                                             ipod::TIpodConnector::TrackListText(ids, true));
    manager->SaveChanges(device);
    self->RefreshView();
    BrowserEventManager().CastNotification(cbfUpdateIpodDevice, device);
  });
}

void TIPodFrame::EjectActionExecute()
{
  TIPodDeviceManager *manager = Manager();
  if (!manager || FActiveDevice < 0)
    return;
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const QString drive = manager->DriveLetter(FActiveDevice);
  // The drive is noted before the eject begins, so it is already known while the device is going
  // away, and taken back if the eject fails. The letter itself is read first, while the device is
  // still there.
  session.SetIpodRemoveDriveLetter(drive);
  if (!manager->EjectDevice(FActiveDevice))
    session.SetIpodRemoveDriveLetter(QString());
}

void TIPodFrame::Enqueue(TEnqueuePlace APlace)
{
  const std::vector<int> selected = FContainer->SelectedRows();
  if (selected.empty())
    return;
  QStringList files;
  for (const int row : selected) {
    const QString file = TIPodContainer::FullNameOf(FContainer->Model().Row(row));
    // Only files that can be reached on the mounted device and have a valid audio type are queued;
    // if none remains, the queue is not touched.
    if (QFileInfo(file).isFile() && TQWJClassHelperBase::ValidAudioFile(file))
      files << file;
  }
  // The first selected row is passed as the file to start from, next to the whole list and the
  // chosen place.
  if (IPlayQueueContext *queue = PlayQueueContext(); queue && !files.isEmpty())
    queue->EnqueueFiles(files, TIPodContainer::FullNameOf(FContainer->Model().Row(selected.front())), APlace);
}

void TIPodFrame::DoubleClickActionExecute()
{
  bool playing = false;
  if (QObject *player = Glo()->Player())
    playing = player->property("IsPlaying").toBool();
  const TTavrinSession &session = *TTavrinSession::GetInstance();
  // The session holds two settings, one for while something plays and one for when nothing does.
  // Without a player the second is used. Of the values, 1 queues next, 2 queues last, and anything
  // else plays at once.
  const int mode = playing ? session.NowPlayingEnqueueModePlaying() : session.NowPlayingEnqueueMode();
  Enqueue(mode == 1 ? TEnqueuePlace::Next : mode == 2 ? TEnqueuePlace::Last : TEnqueuePlace::AndPlay);
}

void TIPodFrame::CopyToDeviceActionExecute()
{
  if (!Manager() || FActiveDevice < 0)
    return;
  const int device = FActiveDevice;
  // An on-the-go list takes no tracks: they go to the device alone.
  const int playlist = FActivePlaylist >= kFirstOTGPlaylist ? -1 : FActivePlaylist;
  // Device and playlist are fixed now, when the command is given, so the answer goes to the list
  // the user started from even if another is shown by then.
  const QPointer<TIPodFrame> self(this);
  TToolWindowRequest request;
  request.Owner = window();
  request.Argument = TTavrinSession::IPodAudioFilesFilter();
  request.Answer = [self, device, playlist](const QVariant &AAnswer) {
    TIPodDeviceManager *manager = self ? self->Manager() : nullptr;
    if (!manager || !manager->GetDevice(device))
      return;
    // The answer is a list with the chosen folders at position 0 and single files at position 1.
    // value() gives an empty entry for a missing position, so a short or empty answer ends in the
    // check for no files.
    const QVariantList answer = AAnswer.toList();
    QStringList files = answer.value(1).toStringList();
    for (const QString &folder : answer.value(0).toStringList()) {
      // A scanner of its own for each folder, so its list holds that folder's files alone and none
      // is added twice.
      TRecursiveScan scan;
      scan.AddDirectories(folder, TTavrinSession::IPodAudioFilesFilter());
      files << scan.FileList();
    }
    if (files.isEmpty())
      return;
    manager->CopyFilesToDevice(device, files, playlist);
    // Tested again because the frame can have been closed while the copy ran.
    if (self)
      self->RefreshView();
  };
  OpenToolWindow(QStringLiteral("LibraryTrackPicker"), request, QStringLiteral("Copy Tracks to Device"));
}

void TIPodFrame::CopyFromDeviceActionExecute()
{
  if (!SelectionOrInformation() || !Manager() || FActiveDevice < 0)
    return;
  // Holds what the copy needs from a row. The rows themselves may be replaced before the folder is
  // chosen, so ids and texts are taken now.
  struct TCopied
  {
    int ID;
    QString Text;
  };
  QList<TCopied> tracks;
  for (const int row : FContainer->SelectedRows()) {
    const TInfoStruct &r = FContainer->Model().Row(row);
    tracks << TCopied{r.ID, r.Artist() + QStringLiteral(" - ") + r.Title()};
  }
  const int device = FActiveDevice;
  const QPointer<TIPodFrame> self(this);
  TBrowseForFolderForm::SelectFolder(window(), QString(), true, [self, device, tracks](bool AOk, const QString &AFolder) {
    TIPodDeviceManager *manager = self ? self->Manager() : nullptr;
    if (!AOk || AFolder.isEmpty() || !manager || !manager->GetDevice(device))
      return;
    TNewProgressForm::ShowProgressDialog(int(tracks.size()), ptCopyFromIPod, false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Closes the progress window and restores the cursor on every way out, including an exception
    // from a copy halfway through the list.
    const auto done = qScopeGuard([] {
      TNewProgressForm::DeleteProgress();
      QGuiApplication::restoreOverrideCursor();
    });
    ipod::TIpodConnector &connector = manager->Connector();
    const int index = manager->ConnectorIndex(device);
    for (const TCopied &track : tracks) {
      TNewProgressForm::UpdateProgress(track.Text);
      connector.CopyTrackFromDevice(index, track.ID, AFolder);
    }
  });
}

// Starts the run that brings play counts, ratings and play dates from the selected tracks into the
// library. Every condition is checked before anything is created, so a refusal leaves no window or
// thread behind.
void TIPodFrame::SyncBackActionExecute()
{
  // One run at a time; PlayDataSyncDone empties the pointer, and only then can the next one start.
  if (FSyncThread)
    return;
  if (FContainer->SelectedRows().empty()) {
    MessageDlg(Misc(486, "Select the tracks whose play data are to be taken into the library first."), mtInformation,
               QMessageBox::Ok);
    return;
  }
  TIPodDeviceManager *manager = Manager();
  if (!manager || FActiveDevice < 0)
    return;
  // The shown device's play data: a device whose database libgpod cannot write (the phones and touches) keeps
  // them where they cannot be read either.
  if (!manager->CanWrite(FActiveDevice)) {
    DSAInform(QStringLiteral("The play data of this device cannot be read."), mtWarning,
              QStringLiteral("datasync_iphone"));
    AddToLog(QStringLiteral("datasync: iPhone disabled"), elInfo, true);
    return;
  }
  const bool updateLastFM = Glo()->Reg()->UpdateLastFmWhenSyncPCNTIpod();
  // Asked before the run rather than after it, so the user does not sit through the whole work
  // only to find the plays cannot be submitted.
  if (updateLastFM && !TTavrinSession::GetInstance()->LastFMCredentialsOK()) {
    MessageDlg(Misc(485, "Enter your Last.fm user name and password in the options first."), mtError, QMessageBox::Ok);
    return;
  }
  const TIPodPlayDataLibrary &library = FServices.PlayData;
  TTavrinDataModule *data = library.DataModule ? library.DataModule() : nullptr;
  if (!data || !library.Connection) {
    MessageDlg(TActionDataModule::NotAvailableText(QStringLiteral("Synchronize iPod Playdata to Library")),
               mtInformation, QMessageBox::Ok);
    return;
  }
  // Remembered for PlayDataSyncDone: the completion follows the option as it was at the start,
  // even if it is changed during the run.
  FPlayDataUpdateLastFM = updateLastFM;
  const QString serial = DevSerial();
  QList<TSyncIpodPCNTItem> items;
  for (const int row : FContainer->SelectedRows()) {
    const TInfoStruct &r = FContainer->Model().Row(row);
    TSyncIpodPCNTItem item;
    // Set to 0 anew for every row, so a lookup that finds nothing cannot pass on the previous
    // track's library id.
    int detail = 0;
    // The serial number and the track's id on the device together lead to the library's file name
    // and, through detail, to its row id.
    item.Filename = data->GetFilenameByIPodID(serial, r.ID, detail);
    item.KVXID = detail;
    item.ID = r.ID;
    item.PlayCounter = int32_t(r.Playcounter);
    item.Rating = uint8_t(r.Rating);
    item.LastPlayed = r.LastPlayed().toDateTime();
    item.Artist = r.Artist();
    item.Title = r.Title();
    item.Album = r.Album();
    item.Length = r.iLength;
    items << item;
  }
  FProgress = new TSmallProgressForm(window());
  // The window deletes itself when closed, which is why the progress callback tests FProgress each
  // time.
  FProgress->setAttribute(Qt::WA_DeleteOnClose);
  FProgress->setWindowModality(Qt::WindowModal);
  FProgress->SetParams(0, int(items.size()), QString(), QStringLiteral("Working..."));
  connect(FProgress->CancelButton(), &QPushButton::clicked, this, [this] { CancelPlayDataSync(); });
  // Both callbacks hold only a guarded pointer and do nothing once the frame is gone.
  const QPointer<TIPodFrame> self(this);
  FSyncThread = std::make_unique<TSyncIpodWithLastFMThread>(
      *data, library.Connection(), items, updateLastFM, serial,
      [self](int AItem, int AMax, const QString &AFile) {
        if (!self || !self->FProgress)
          return;
        const QString caption = TTavrinTranslationEngine::GetInstance().DeviceSyncString(37);
        // The thread counts from 0 and passes the last index as the maximum, so both get 1 added:
        // item 0 with a maximum of 9 shows "1 of 10".
        self->FProgress->SetParams(AItem + 1, AMax + 1,
                                   FillTemplate(Misc(8, "%d of %d"), {QString::number(AItem + 1), QString::number(AMax + 1)}),
                                   caption.isEmpty() ? QStringLiteral("Synchronizing play data") : caption);
        self->FProgress->FilenameLabel()->setText(AFile);
      },
      [self](const QList<TLastFMIPodItem> &APlays) {
        if (self)
          self->PlayDataSyncDone(APlays);
      });
  FSyncThread->start();
  FProgress->open();
}

void TIPodFrame::PlayDataSyncDone(const QList<TLastFMIPodItem> &APlays)
{
  if (FProgress)
    FProgress->close();
  // The plays join the scrobble cache; with Last.fm to be updated its submission starts now.
  TSyncIpodWithLastFMThread::QueuePlays(TAudioScrobblerCache::GetInstance(), APlays);
  if (FPlayDataUpdateLastFM)
    LastFMController().PostCache();
  // The worker has ended; it goes once its completion has returned.
  if (TSyncIpodWithLastFMThread *done = FSyncThread.release())
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done] { delete done; }, Qt::QueuedConnection);
  // The list is read again after the pointer is emptied, so a new run can already be started from
  // the fresh rows.
  RefreshView();
}

void TIPodFrame::CancelPlayDataSync()
{
  if (!FSyncThread)
    return;
  // The run is held while the question is open, so nothing more is written before the user has
  // decided.
  FSyncThread->PauseThread();
  const QString text = TTavrinTranslationEngine::GetInstance().DeviceSyncString(31);
  const int answer = MessageDlg(text.isEmpty() ? QStringLiteral("Do you really want to cancel the synchronization?")
                                               : text,
                                mtConfirmation, QMessageBox::Yes | QMessageBox::No);
  // The question runs an event loop, in which the completion of an item already in work can arrive
  // and release the thread. The pointer is therefore tested a second time.
  if (!FSyncThread)
    return;
  // The pause is lifted for either answer: a No lets the work go on, and after a Yes the thread
  // has to run to notice that it should end.
  FSyncThread->UnpauseThread();
  if (answer == mrYes)
    FSyncThread->TerminateThread();
}

// Puts the factory for this view under the browser's name for the iPod list, so nothing is built
// until the browser asks for it. The services are moved into the factory, which makes this the
// place to supply a different manager, id lookup or library connection.
void RegisterIPodView(TIPodViewServices AServices)
{
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::IPodList),
                           std::make_unique<TBrowserSubViewFactoryOf<TIPodFrame, TIPodViewServices>>(std::move(AServices)));
}

} // namespace tavrin
