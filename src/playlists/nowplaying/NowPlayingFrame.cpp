/*
 * Shows the play queue as a tree and turns the user's keys, clicks and drops into changes of the
 * queue held by the data module. The tree control forwards its events to the frame, the frame
 * changes the queue, rebuilds the model's rows from it and then broadcasts the change under its
 * own listener id, so that it can ignore its own message. Commands address entries by row, so the
 * rows have to match the queue again before the next command. Operations that delete or re-add
 * entries copy the active entry first and let the queue find it again afterwards. Columns travel
 * separately between the header and their XML file.
 */
#include "playlists/nowplaying/NowPlayingFrame.h"

#include "playlists/autoenqueue/AutoEnqueueBuffer.h"

#include "shell/views/BrowserSubViewFactory.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "database/VTManager.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/PlaylistIO.h"
#include "services/playlists/QueueDrop.h"
#include "services/playlists/TrackSelection.h"
#include "playlists/nowplaying/ActivePlaylistColumnManager.h"
#include "playlists/nowplaying/NowPlayingDelegate.h"
#include "playlists/nowplaying/NowPlayingFolderScan.h"
#include "playlists/nowplaying/NowPlayingModel.h"
#include "playlists/nowplaying/SelectAPColumnsForm.h"
#include "platform/fileio/FileReplacer.h"
#include "playlists/views/TrackPicker.h"
#include "ui/dragdrop/TrackMimeData.h"
#include "ui/forms/MessageBoxes.h"
#include "core/helpers/QWJClassHelper.h"
#include "shell/commands/ActionDataModule.h"

#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>


namespace tavrin {
namespace {

// The list control: remembers where a drag of its own rows was grabbed and hands every drop to the view.
class TNowPlayingTree : public QTreeView
{
public:
  explicit TNowPlayingTree(TNowPlayingFrame *AFrame) : QTreeView(AFrame), FFrame(AFrame) {}

protected:
  // Accepting the ShortcutOverride event makes Qt deliver the key as an ordinary key press to this
  // control instead of firing a shortcut. The selection itself is then made in keyPressEvent.
  bool event(QEvent *AEvent) override
  {
    // Ctrl+A selects the list's rows while the list has the focus, before any window-wide key.
    if (AEvent->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(AEvent)->matches(QKeySequence::SelectAll)) {
      AEvent->accept();
      return true;
    }
    return QTreeView::event(AEvent);
  }
  void focusInEvent(QFocusEvent *AEvent) override
  {
    FFrame->ListFocused();
    QTreeView::focusInEvent(AEvent);
  }
  void mousePressEvent(QMouseEvent *AEvent) override
  {
    // The row is noted here because startDrag is not told where the pointer was. DragTarget later
    // needs the grabbed row, which can be anywhere in the selected block, to work out how far the
    // block moves.
    const QModelIndex at = indexAt(AEvent->position().toPoint());
    if (at.isValid())
      FStartIndex = at.row();
    QTreeView::mousePressEvent(AEvent);
  }
  void keyPressEvent(QKeyEvent *AEvent) override
  {
    // Only these three modifiers are compared. The keypad flag is masked out, so Enter on the
    // number pad counts as pressed without a modifier. The test for L ignores the modifiers
    // altogether.
    const auto mods = AEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (AEvent->key() == Qt::Key_Delete && mods == Qt::NoModifier)
      FFrame->RemoveSelected();
    else if (AEvent->key() == Qt::Key_Delete && mods == Qt::ShiftModifier)
      FFrame->Clear();
    else if (AEvent->key() == Qt::Key_Up && mods == Qt::ControlModifier)
      FFrame->MoveSelectionUp();
    else if (AEvent->key() == Qt::Key_Down && mods == Qt::ControlModifier)
      FFrame->MoveSelectionDown();
    else if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) && mods == Qt::NoModifier)
      FFrame->PlayFocused();
    else if (AEvent->key() == Qt::Key_L)
      FFrame->Action(QStringLiteral("AddDBFilesAction"))->trigger();
    else if (AEvent->matches(QKeySequence::SelectAll))
      FFrame->SelectAll();
    else
      return QTreeView::keyPressEvent(AEvent);
    // Reached just by the keys handled above; the others have returned through the base class,
    // which does its own navigation.
    AEvent->accept();
  }
  void startDrag(Qt::DropActions AActions) override
  {
    if (!FFrame->DraggingAllowed())
      return;
    // The base class runs the drag and returns when it has ended. The flag is therefore cleared
    // before the call, set by dropEvent during it and read after it: still false means the rows
    // were let go elsewhere or the drag was cancelled.
    FFrame->BeginRowDrag(FStartIndex);
    FDroppedHere = false;
    QTreeView::startDrag(AActions);
    FFrame->EndRowDrag(FDroppedHere);
  }
  void dragEnterEvent(QDragEnterEvent *AEvent) override
  {
    if (FFrame->TakesDrag(*AEvent->mimeData(), AEvent->source() == this))
      AEvent->acceptProposedAction();
  }
  // Where the pointer is: below the rows, in the upper or lower part of a row, or on it.
  TQueueDropMode DropModeAt(const QPoint &AAt) const
  {
    const QModelIndex index = indexAt(AAt);
    if (!index.isValid())
      return TQueueDropMode::Nowhere;
    const QRect rect = visualRect(index);
    // The edge zones grow with the row, between 2 and 12 pixels. A row 22 pixels high gets 22 /
    // 5.5 = 4: offsets 0 to 3 mean above, 18 to 21 below, and the rest on the row.
    const int margin = std::clamp(int(rect.height() / 5.5), 2, 12);
    if (AAt.y() - rect.top() < margin)
      return TQueueDropMode::Above;
    return rect.bottom() - AAt.y() < margin ? TQueueDropMode::Below : TQueueDropMode::On;
  }
  void dragLeaveEvent(QDragLeaveEvent *AEvent) override
  {
    // Outside the list the rows show the queue's order again. The drag itself stays active, so the
    // rows follow the pointer once more when it comes back.
    if (FFrame->RowDragActive())
      FFrame->ReturnDraggedRows();
    QTreeView::dragLeaveEvent(AEvent);
  }
  void dragMoveEvent(QDragMoveEvent *AEvent) override
  {
    const QPoint at = AEvent->position().toPoint();
    const int over = indexAt(at).row();
    if (AEvent->source() == this) {
      // The rows follow the pointer while the block fits in the list.
      const bool allowed = FFrame->TakesDrag(*AEvent->mimeData(), true) && at != QPoint(0, 0) && over >= 0 &&
                           FFrame->DragRowsOver(over);
      // A copy action is reported even though the rows move. After a move action Qt's item view
      // would remove the dragged rows from the model by itself.
      AEvent->setDropAction(Qt::CopyAction);
      AEvent->setAccepted(allowed);
      return;
    }
    // Something else over the list while its own rows were being moved: they go back first.
    if (FFrame->RowDragActive())
      FFrame->ReturnDraggedRows();
    AEvent->setAccepted(FFrame->TakesDrag(*AEvent->mimeData(), false));
  }
  void dropEvent(QDropEvent *AEvent) override
  {
    // The base class is not called, so Qt does not pass the drop on to the model. Below the last
    // row indexAt gives an invalid index and over is -1.
    const int over = indexAt(AEvent->position().toPoint()).row();
    if (AEvent->source() == this) {
      // Moved already while dragging; the queue takes the order when the drag ends.
      FDroppedHere = true;
    } else {
      FFrame->Drop(*AEvent->mimeData(), DropModeAt(AEvent->position().toPoint()), over, AEvent->source());
    }
    AEvent->setDropAction(Qt::CopyAction);
    AEvent->accept();
  }
  void paintEvent(QPaintEvent *AEvent) override
  {
    QTreeView::paintEvent(AEvent);
    if (model() == nullptr || model()->rowCount() > 0)
      return;
    // The empty list tells what to do with it.
    const QRect area = viewport()->rect().adjusted(20, 20, -20, -20);
    // With the margin of 20 pixels on each side, a viewport of 40 pixels or less in either
    // direction has no room for the text.
    if (area.width() <= 0 || area.height() <= 0)
      return;
    QPainter painter(viewport());
    painter.drawImage(area.topLeft(), TQWJClassHelper::PaintEmptyTextInGridEx(area.size(), font(), FFrame->NoFilesCaption(),
                                                                              FFrame->NoFilesDescription(), QString(), 0));
  }
  void resizeEvent(QResizeEvent *AEvent) override
  {
    QTreeView::resizeEvent(AEvent);
    // The hint is laid out for the whole viewport, so the whole viewport is repainted and not just
    // the newly exposed strip.
    if (model() != nullptr && model()->rowCount() == 0)
      viewport()->update();
  }

private:
  QList<int> SelectedRowList() const
  {
    QList<int> rows;
    for (const QModelIndex &i : selectionModel()->selectedRows())
      rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  TNowPlayingFrame *FFrame;
  int FStartIndex = -1;
  bool FDroppedHere = false;
};

// Creates the view on demand. The queue is fetched through a function at that moment, so the
// factory can be registered before the data module exists; while there is none, no view is made.
class TNowPlayingViewFactory : public TBrowserSubViewFactory
{
public:
  explicit TNowPlayingViewFactory(std::function<TPLSDataModule *()> AQueue) : FQueue(std::move(AQueue)) {}
  std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> Create(bool ARegister) override
  {
    TPLSDataModule *pls = FQueue ? FQueue() : nullptr;
    if (pls == nullptr)
      return nullptr;
    return TTavrinAbstractBrowserSubViewFrame::CreateView<TNowPlayingFrame>(ARegister, pls, Glo()->Session());
  }

private:
  std::function<TPLSDataModule *()> FQueue;
};

// The number of played entries kept by the retained-tracks setting; -1 keeps all of them.
int RetainedPlayedEntries(int ASetting)
{
  // The setting is a position in a list, not a count: 4 keeps 5 entries and 6 keeps 25. A value
  // outside 1 to 9 gives 0, with which TrimPlayedEntries removes everything before the active
  // entry.
  switch (ASetting) {
  case 1: return 1;
  case 2: return 2;
  case 3: return 3;
  case 4: return 5;
  case 5: return 10;
  case 6: return 25;
  case 7: return 50;
  case 8: return 100;
  case 9: return -1;
  default: return 0;
  }
}

} // namespace

TNowPlayingFrame::TNowPlayingFrame(TPLSDataModule *APLSDM, TTavrinSession *ASession)
  : FPLSDM(APLSDM), FSession(ASession)
{
  // ListFocused stores this name in the session and ActiveQueue looks for it there. Changing it in
  // one place alone would break that match. The tree, the model and the delegate do not exist yet;
  // CreateAndRegister makes them.
  setObjectName(QStringLiteral("NowPlayingFrame"));
}

TNowPlayingFrame::~TNowPlayingFrame()
{
  // An exception must not leave a destructor, since that would end the program. The tree and the
  // model are still alive here, and SaveColumns reads both.
  try {
    SaveColumns();
  } catch (const std::exception &) {
    // A columns file that cannot be written keeps its old content; closing goes on.
  }
  if (FPLSDM != nullptr && Glo() != nullptr && Glo()->Reg() != nullptr) {
    const TPLSEntryItem *active = Queue().ActiveEntry();
    // Stored as position, bar and file name, for example "3|/music/a.mp3"; without an active entry
    // an empty text is stored. RestoreLastFile reads the same form.
    Glo()->Reg()->SetPREFS_NowPlayingLastFile(
        active == nullptr ? QString() : QStringLiteral("%1|%2").arg(Queue().ActiveIndex()).arg(active->Filename));
  }
}

bool TNowPlayingFrame::RestoreLastFile(const QString &AValue)
{
  if (AValue.trimmed().isEmpty())
    return false;
  // The text is split at the first bar, so a bar within the file name survives: "3|/music/a|b.mp3"
  // gives position 3 and "/music/a|b.mp3". Without a bar the position stays -1 and nothing is
  // restored.
  const int bar = int(AValue.indexOf(QLatin1Char('|')));
  bool ok = false;
  const int position = bar < 0 ? -1 : AValue.left(bar).toInt(&ok);
  if (!ok || position < 0 || position >= Queue().EntryCount())
    return false;
  // The entry must still be the same file at the same place.
  if (Queue().GetEntry(position)->Filename != AValue.mid(bar + 1))
    return false;
  Queue().SetActiveIndex(position);
  FTree->scrollTo(FModel->index(position, 0), QAbstractItemView::PositionAtCenter);
  FTree->viewport()->update();
  return true;
}

TNowPlayingList &TNowPlayingFrame::Queue() const
{
  return FPLSDM->NowPlayingList();
}

void TNowPlayingFrame::ListFocused()
{
  Session().SetActiveControlName(objectName());
}

TTavrinSession &TNowPlayingFrame::Session() const
{
  // A session handed to the constructor takes precedence over the program's global one.
  return FSession != nullptr ? *FSession : *Glo()->Session();
}

// Builds the view in an order that matters. The model exists before the tree takes it, and the
// tree's selection model exists just after setModel, so its signals are connected later.
// CreateActions comes before the layout, which needs the toolbar. Columns, settings and rows come
// last because they use the header, the delegate and the actions.
void TNowPlayingFrame::CreateAndRegister(bool ARegister)
{
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  FModel = std::make_unique<TNowPlayingModel>(Queue());
  if (Glo() != nullptr && Glo()->TM() != nullptr) {
    QStringList names;
    for (int i = 0; i <= 10; ++i)
      names << Glo()->TM()->GetStringByIndex(QStringLiteral("ObscureTypes"), i);
    FModel->SetPopularityNames(names);
  }
  auto *tree = new TNowPlayingTree(this);
  FTree = tree;
  FTree->setObjectName(QStringLiteral("NowPlayingList"));
  FTree->setAccessibleName(tr("Play Queue"));
  FTree->setRootIsDecorated(false);
  FTree->setUniformRowHeights(true);
  FTree->setAllColumnsShowFocus(true);
  FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setDragEnabled(true);
  FTree->setAcceptDrops(true);
  // No drop indicator is needed for the list's own rows, because they move under the pointer while
  // they are dragged.
  FTree->setDropIndicatorShown(false);
  FTree->setDragDropMode(QAbstractItemView::DragDrop);
  FTree->setModel(FModel.get());
  FDelegate = new TNowPlayingDelegate(FTree);
  FTree->setItemDelegate(FDelegate);
  FTree->setMouseTracking(true);
  FTree->header()->setSectionsMovable(true);
  // Every column keeps the width the user gave it (a stretched last column would be saved stretched).
  FTree->header()->setStretchLastSection(false);
  // Section 0 is the running number. It stays leftmost, and BuildColumns and SaveColumns count on
  // the file's columns starting at section 1.
  FTree->header()->setFirstSectionMovable(false);
  CreateActions();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FToolbar);
  layout->addWidget(FTree);
  // The bar of a folder walk: what it found so far and its Cancel button.
  FScanBar = new QWidget(this);
  FScanBar->setObjectName(QStringLiteral("FolderScanBar"));
  auto *scanLayout = new QHBoxLayout(FScanBar);
  scanLayout->setContentsMargins(6, 2, 6, 2);
  FScanLabel = new QLabel(FScanBar);
  FScanLabel->setObjectName(QStringLiteral("FolderScanLabel"));
  auto *cancel = new QPushButton(tr("Cancel"), FScanBar);
  cancel->setObjectName(QStringLiteral("FolderScanCancelButton"));
  cancel->setAccessibleName(tr("Stop looking for audio files"));
  scanLayout->addWidget(FScanLabel, 1);
  scanLayout->addWidget(cancel);
  connect(cancel, &QPushButton::clicked, this, [this] { CancelFolderScan(); });
  FScanBar->hide();
  layout->addWidget(FScanBar);
  // The buffer gets trimming as a callback, so that played entries are removed through this view
  // and its rows are rebuilt along with the queue.
  FAutoEnqueue = std::make_unique<TAutoEnqueueBuffer>(*FPLSDM, FSession, [this] { TrimPlayedEntries(); }, this);
  layout->addWidget(FAutoEnqueue->NoticeBar());

  connect(FTree, &QTreeView::doubleClicked, this, [this] { PlayFocused(); });
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTree, &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) { ShowPopup(APos); });
  connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateCommandStates(); });
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateCommandStates(); });

  InitializeColumns();
  UpdateSettings();
  Populate();
}

void TNowPlayingFrame::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject)
{
  // Events that can change the entries rebuild the rows through Populate, while those that touch
  // just the look, such as a repaint or new ratings, redraw the viewport and leave rows and
  // selection alone. Events not listed go to the base class.
  switch (AEventType) {
  case heSettingsChanged: UpdateSettings(); break;
  case plNowPlayingChanged:
  case plRefreshNowPlayingUI: Populate(); break;
  case plNowPlayingItemsChanged:
    // Our own broadcast: the rows are built already.
    if (AValue.toString() != ListenerUniqueID())
      Populate();
    break;
  case plRepaintList: FTree->viewport()->update(); break;
  case dvgRefreshViews:
    // Tracks of the library were changed (tags edited, values set): the entries show the rows as they are now,
    // and the queue is kept so.
    FPLSDM->RereadQueueDetails();
    Populate();
    break;
  case plRefreshRatings:
    // The files just rated, one per line; the rating waits in the session meanwhile.
    if (const int32_t rating = Session().StoredActivePlaylistRating(); rating >= 0 && rating <= 255 &&
        Queue().SetRatingOfFiles(AValue.toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts), uint8_t(rating)) > 0)
      FTree->viewport()->update();
    break;
  case plRandomizePQ: Randomize(); break;
  default: TTavrinAbstractBrowserSubViewFrame::OnTavrinEvent(AEventType, AValue, AObject); break;
  }
}

void TNowPlayingFrame::UpdateSettings()
{
  TTavrinAbstractBrowserSubViewFrame::UpdateSettings();
  Action(QStringLiteral("AddURLAction"))->setVisible(Glo()->UsingInternalPlayer());
  // The program's only players are its own: there is no outside player to send a list to.
  Action(QStringLiteral("SendToPlayerAction"))->setVisible(false);
  if (Glo()->Reg() != nullptr)
    FToolbar->setVisible(Glo()->Reg()->PREFS_ExplorersShowToolbars());
  TNowPlayingLook look = TNowPlayingLook::FromSettings();
  // FromSettings asks the global session, but this view may have been given its own, so the
  // alternation is read again from that one.
  look.AltRowColoring = Session().UseAltRowColoring();
  FDelegate->SetLook(look);
  FTree->viewport()->update();
  // The last file is restored once, at the first settings update after the program has loaded.
  // Without the flag a later change of settings would set the active entry back to the stored one.
  if (!FRestoredLastFile && Session().AppLoaded() && Glo() != nullptr && Glo()->Reg() != nullptr) {
    FRestoredLastFile = true;
    RestoreLastFile(Glo()->Reg()->PREFS_NowPlayingLastFile());
  }
}

void TNowPlayingFrame::RebuildRows()
{
  // The scroll position is kept across the rebuild so that the list does not jump. The selection
  // is not restored here; callers that want it back collect the index ids beforehand and call
  // Reselect.
  const int offset = FTree->verticalScrollBar() != nullptr ? FTree->verticalScrollBar()->value() : 0;
  FModel->RebuildRows();
  FTree->verticalScrollBar()->setValue(offset);
  UpdateSummary();
}

// Used when rows, command states and the player's title must all follow the queue. It does not
// tell other listeners; a command that changed the entries calls ItemsChanged as well.
void TNowPlayingFrame::Populate()
{
  RebuildRows();
  UpdateCommandStates();
  // The player's title line counts the queue's entries ("1/4. "): it follows each change.
  ApplicationEventManager().CastNotification(heUpdatePlayerTitle, -1);
}

bool TNowPlayingFrame::Allowed(bool AAllowOnNormalRestriction) const
{
  // An installed guard replaces the program's own check entirely. Without a guard and without the
  // action module everything is allowed.
  if (FGuard)
    return FGuard(AAllowOnNormalRestriction);
  TActionDataModule *actions = TActionDataModule::Instance();
  return actions == nullptr || actions->CommandAllowed(AAllowOnNormalRestriction);
}

QList<int> TNowPlayingFrame::SelectedRows() const
{
  QList<int> rows;
  for (const QModelIndex &i : FTree->selectionModel()->selectedRows())
    rows << i.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Rows change their meaning when the queue is rebuilt, while index ids stay with their entries. A
// selection that has to outlast a change is therefore kept as ids.
QStringList TNowPlayingFrame::SelectedIndexIDs() const
{
  QStringList ids;
  for (int row : SelectedRows())
    ids << FModel->RowIndexID(row);
  return ids;
}

void TNowPlayingFrame::Reselect(const QStringList &AIndexIDs)
{
  // One pass over the rows, however many are selected.
  const QSet<QString> wanted(AIndexIDs.begin(), AIndexIDs.end());
  // The selection is built up and applied in one call, so selectionChanged does not fire for each
  // row. Ranges run from the first to the last column because selectedRows reports just rows that
  // are selected in full. Ids that no longer have a row are ignored, and with none left the
  // selection is cleared.
  QItemSelection selection;
  const int last = FModel->columnCount() - 1;
  for (int row = 0; row < FModel->rowCount() && !wanted.isEmpty(); ++row)
    if (wanted.contains(FModel->RowIndexID(row)))
      selection.select(FModel->index(row, 0), FModel->index(row, last));
  FTree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TNowPlayingFrame::ItemsChanged()
{
  // The message carries this view's id, and OnTavrinEvent skips the rebuild when it sees it. The
  // rows must therefore already be rebuilt when this is called.
  BrowserEventManager().CastNotification(plNowPlayingItemsChanged, ListenerUniqueID());
}

void TNowPlayingFrame::PlayFocused()
{
  const QModelIndex current = FTree->currentIndex();
  if (!current.isValid() || !Allowed(false))
    return;
  TNowPlayingList &queue = Queue();
  if (current.row() >= queue.EntryCount())
    return;
  const TPLSEntryItem *entry = queue.GetEntry(current.row());
  // A missing file is not played: the active index becomes -1, so no entry is active afterwards.
  // The refresh message goes out just when playing succeeded.
  if (entry->Exists) {
    queue.SetActiveIndex(current.row());
    if (FPLSDM->PlayActiveEntry(false))
      BrowserEventManager().CastNotification(plRefreshNowPlayingUI, 0);
  } else {
    queue.SetActiveIndex(-1);
  }
  FTree->viewport()->update();
}

void TNowPlayingFrame::PlayItem(int AIndex)
{
  if (AIndex < 0 || AIndex >= FModel->rowCount())
    return;
  // Playing works on the current row, so the focus moves to the item as well.
  FTree->setCurrentIndex(FModel->index(AIndex, 0));
  PlayFocused();
}

void TNowPlayingFrame::PlayActiveItem()
{
  if (Queue().ActiveEntry() != nullptr)
    FPLSDM->PlayActiveEntry(false);
}

void TNowPlayingFrame::ExecuteRefreshAction()
{
  Queue().RefreshNowPlayingList(false);
  Populate();
}

void TNowPlayingFrame::SaveActivePlaylist()
{
  FPLSDM->StoreNowPlayingPlayList();
}

QString TNowPlayingFrame::SelectedFiles() const
{
  QString files;
  // Each name is followed by a line break, the last one included; no selection gives an empty
  // text.
  for (const QString &file : SelectedFilenames())
    files += file + QStringLiteral("\r\n");
  return files;
}

QStringList TNowPlayingFrame::SelectedFilenames() const
{
  QStringList files;
  for (int row : SelectedRows())
    if (row < Queue().EntryCount())
      files << Queue().GetEntry(row)->Filename;
  return files;
}

std::optional<TKVXTrack> TNowPlayingFrame::CurrentTrack() const
{
  // Answers for the queue that ActiveQueue finds, which need not be this object.
  const TNowPlayingFrame *frame = ActiveQueue();
  if (!frame || !frame->Tree()->selectionModel())
    return std::nullopt;
  const QItemSelectionModel &selection = *frame->Tree()->selectionModel();
  int row = frame->Tree()->currentIndex().row();
  // The focused row counts only while it is selected; otherwise the topmost selected row is taken.
  // With the focus on row 7 and rows 9 and 4 selected, the loop goes from 9 to 4 and returns the
  // entry of row 4.
  if (row < 0 || !selection.isRowSelected(row)) {
    row = -1;
    for (const QModelIndex &index : selection.selectedRows())
      row = row < 0 ? index.row() : std::min(row, index.row());
  }
  const TPLSEntryItem *entry = row < 0 ? nullptr : frame->Queue().GetEntry(frame->Model()->RowPosition(row));
  if (!entry)
    return std::nullopt;
  TKVXTrack track;
  track.ID = entry->DatabaseID;
  track.Album_ID = -1; // looked up by its detail row
  const QFileInfo file(entry->Filename);
  track.SetPath(file.path() + QLatin1Char('/'));
  track.SetFileName(file.fileName());
  track.SetArtist(entry->Artist);
  track.SetTitle(entry->Title);
  track.SetAlbum(entry->Album);
  track.SetGenre(entry->Genre);
  track.RelYear = entry->ReleaseYear;
  track.RecYear = entry->RecordingYear;
  return track;
}

QList<QPair<QString, int>> TNowPlayingFrame::SelectedEntries() const
{
  const TNowPlayingFrame *frame = ActiveQueue();
  if (!frame || !frame->Tree()->selectionModel())
    return {};
  QList<int> rows;
  for (const QModelIndex &index : frame->Tree()->selectionModel()->selectedRows())
    rows << index.row();
  // The selection model gives no guaranteed order, so the rows are sorted to return the files in
  // list order.
  std::sort(rows.begin(), rows.end());
  QList<QPair<QString, int>> files;
  for (const int row : rows)
    if (const TPLSEntryItem *entry = frame->Queue().GetEntry(frame->Model()->RowPosition(row)))
      files.append({entry->Filename, entry->DatabaseID});
  return files;
}

bool TNowPlayingFrame::RunViewAction(const QString &AActionName)
{
  const TNowPlayingFrame *frame = ActiveQueue();
  QAction *action = frame ? frame->Action(AActionName) : nullptr;
  if (!action)
    return false;
  action->trigger();
  return true;
}

// Looks through the program's widgets for the queue view whose name the session holds as active.
// If no name matches, the first queue view found is used, so a command still works after the focus
// went elsewhere. Null means that no queue view exists.
TNowPlayingFrame *TNowPlayingFrame::ActiveQueue()
{
  const QString active = Glo()->Session()->ActiveControlName();
  TNowPlayingFrame *first = nullptr;
  for (QWidget *w : QApplication::allWidgets())
    if (auto *queue = dynamic_cast<TNowPlayingFrame *>(w)) {
      if (!active.isEmpty() && queue->objectName() == active)
        return queue;
      if (!first)
        first = queue;
    }
  return first;
}

QString TNowPlayingFrame::SelectedFolder() const
{
  const int row = FTree->currentIndex().row();
  return row < 0 || row >= Queue().EntryCount() ? QString()
                                                : paths::WithTrailingSlash(paths::FolderOf(Queue().GetEntry(row)->Filename));
}

bool TNowPlayingFrame::FocusTree()
{
  if (!FTree->isVisible())
    return false;
  FTree->setFocus(Qt::OtherFocusReason);
  // Without a current row the arrow keys and Enter would have no starting point, so the first row
  // becomes current. An empty list just gets the focus.
  if (!FTree->currentIndex().isValid() && FModel->rowCount() > 0)
    FTree->setCurrentIndex(FModel->index(0, 0));
  return true;
}

void TNowPlayingFrame::RemoveSelected()
{
  if (!Allowed(false))
    return;
  const QStringList ids = SelectedIndexIDs();
  if (ids.isEmpty())
    return;
  TNowPlayingList &queue = Queue();
  // A copy, because the active entry may itself be among those deleted and a pointer to it would
  // then dangle.
  std::optional<TPLSEntryItem> active;
  if (const TPLSEntryItem *a = queue.ActiveEntry())
    active = *a;
  // Deleting by id is independent of positions. Deleting rows 2 and 5 by position would go wrong
  // at the second, which has become 4 by then.
  for (const QString &id : ids)
    queue.DeleteItemByIndexID(id);
  queue.SyncActiveIndex(active ? &*active : nullptr);
  RebuildRows();
  ItemsChanged();
}

void TNowPlayingFrame::Clear()
{
  if (!Allowed(false) || FModel->rowCount() == 0)
    return;
  TRegTavrin &reg = *Glo()->Reg();
  bool ask;
  // While the database is being changed, mode 1 keeps the queue, mode 2 asks and other modes clear
  // without asking. Otherwise the confirmation setting decides, unless the warning has been
  // switched off for the next clearing.
  if (Session().ChangingDatabaseInProgress()) {
    const int mode = reg.APChangeDBClearMode();
    if (mode == 1)
      return;
    ask = mode == 2;
  } else {
    ask = reg.ConfirmAPClear() && !FNoWarningOnClear;
  }
  if (!ask) {
    ClearNow();
    return;
  }
  const QString text = Glo()->TM() != nullptr ? Glo()->TM()->MiscString(459) : QString();
  // The answer can arrive after the view has been destroyed. The guarded pointer is null then and
  // the answer has no effect.
  QPointer<TNowPlayingFrame> self(this);
  const auto onYes = [self] {
    if (self)
      self->ClearNow();
  };
  if (FConfirm) {
    FConfirm(text, onYes);
    return;
  }
  auto *box = new QMessageBox(QMessageBox::Question, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QMessageBox::finished, this, [onYes](int AResult) {
    if (AResult == QMessageBox::Yes)
      onYes();
  });
  // open returns at once, so Clear ends before the user has answered; the clearing happens in the
  // finished handler.
  box->open();
}

void TNowPlayingFrame::ClearNow()
{
  FPLSDM->ClearNowPlaying();
  Populate();
  ItemsChanged();
  // Skipping the question holds for one clearing, after which the setting applies again.
  FNoWarningOnClear = false;
}

void TNowPlayingFrame::Randomize()
{
  if (!Allowed(false))
    return;
  Queue().Randomize();
  RebuildRows();
  UpdateCommandStates();
  ApplicationEventManager().CastNotification(heUpdatePlayerTitle, -1);
}

void TNowPlayingFrame::TrimPlayedEntries()
{
  const int retained = RetainedPlayedEntries(Glo()->Reg()->PREFS_AutoEnqueueRetainNumTracks());
  TNowPlayingList &queue = Queue();
  // Without an active entry the index is -1, and this test returns because a kept count of 0 or
  // more is not below it. The dereference on the next line depends on that.
  if (retained < 0 || retained >= queue.ActiveIndex())
    return;
  const TPLSEntryItem active = *queue.ActiveEntry();
  QStringList played;
  // With entry 7 active and 5 to keep, 7 - 5 = 2, so entries 0 and 1 go and the active one moves
  // to 5. The ids are collected before the first deletion because deleting shifts the positions.
  for (int i = 0; i < queue.ActiveIndex() - retained; ++i)
    played << queue.GetEntry(i)->IndexID;
  for (const QString &id : played)
    queue.DeleteItemByIndexID(id);
  queue.SyncActiveIndex(&active);
  RebuildRows();
  ItemsChanged();
  ApplicationEventManager().CastNotification(heUpdatePlayerTitle, -1);
}

// Returns the row at which the block's first row should come to stand, or nothing when the block
// may not go there. The result is worked out from the rows at the start of the drag: with rows 3
// to 5 grabbed at 4, pointing at row 4 again gives 3 and brings the block home.
std::optional<int> TNowPlayingFrame::DragTarget(int AStart, int ATop, int ABottom, int AOver, int ALast)
{
  if (AStart < 0 || AOver < 0)
    return std::nullopt;
  // Over the row it was grabbed at, the block stays where it is.
  if (AOver == AStart)
    return ATop;
  TDragReorder drag;
  drag.StartIndex = AStart;
  drag.Start(ATop, ABottom);
  if (!drag.CanMoveTo(AOver, ALast + 1))
    return std::nullopt;
  return drag.TargetOf(AOver);
}

// Runs a complete drag of the selected rows in one call, through the same three steps as a drag
// with the mouse. A move that is not allowed ends like a cancelled drag.
bool TNowPlayingFrame::DropRows(int AStart, int AOver)
{
  BeginRowDrag(AStart);
  const bool allowed = DragRowsOver(AOver);
  EndRowDrag(allowed);
  return allowed;
}

void TNowPlayingFrame::BeginRowDrag(int AStart)
{
  const QList<int> rows = SelectedRows();
  FRowDrag = !rows.isEmpty() && AStart >= 0;
  FMovedRows = false;
  if (!FRowDrag)
    return;
  // Grabbed row, top and bottom stay fixed for the whole drag, although the rows move on screen.
  // Taking them anew after each step would let the target drift with the block.
  FDragStart = AStart;
  FDragTop = rows.front();
  FDragBottom = rows.back();
  FDragSelection = SelectedIndexIDs();
  Session().SetActivePlaylistDragging(true);
}

bool TNowPlayingFrame::DragRowsOver(int AOver)
{
  if (!FRowDrag)
    return false;
  FDropListener->DisplayDropIndexDebug(AOver);
  const std::optional<int> target = DragTarget(FDragStart, FDragTop, FDragBottom, AOver, FModel->rowCount() - 1);
  if (!target)
    return false;
  const QList<int> rows = SelectedRows();
  // Mouse moves arrive far more often than the target changes, so the rows are reordered just when
  // the block is not there yet. This changes the model alone; the queue keeps its order until
  // EndRowDrag commits it.
  if (!rows.isEmpty() && rows.front() != *target) {
    FModel->ReorderRows(BlockOrder(FModel->rowCount(), rows, *target));
    FMovedRows = true;
  }
  return true;
}

void TNowPlayingFrame::ReturnDraggedRows()
{
  // The drag stays active and just the moved flag is cleared, so DragRowsOver can go on from the
  // original order.
  if (!FRowDrag || !FMovedRows)
    return;
  // The rows as the queue has them, the block selected as it was.
  RebuildRows();
  Reselect(FDragSelection);
  FMovedRows = false;
}

void TNowPlayingFrame::EndRowDrag(bool ADropped)
{
  if (!FRowDrag)
    return;
  // The drag state is cleared before anything is committed, so the rebuild that follows no longer
  // counts as part of a drag. A drag that moved nothing ends without touching the queue.
  FRowDrag = false;
  Session().SetActivePlaylistDragging(false);
  if (ADropped)
    FDropListener->PendingRepaint();
  if (!FMovedRows)
    return;
  FMovedRows = false;
  if (!ADropped) {
    RebuildRows();
    Reselect(FDragSelection);
    return;
  }
  // The model's rows already stand in the new order, so they are committed as 0, 1, 2 and so on.
  // CommitRowOrder finds the old place of each entry through RowPosition.
  QList<int> order;
  for (int i = 0; i < FModel->rowCount(); ++i)
    order << i;
  CommitRowOrder(order);
}

// Returns the old row numbers in their new order, the form that both ReorderRows and
// CommitRowOrder take. A negative count is treated as an empty list.
QList<int> TNowPlayingFrame::BlockOrder(int ACount, const QList<int> &ASelected, int ATarget)
{
  std::vector<int32_t> rows(size_t(std::max(ACount, 0)));
  std::iota(rows.begin(), rows.end(), 0);
  const std::vector<int32_t> order = MoveRows(rows, std::vector<int>(ASelected.begin(), ASelected.end()), ATarget);
  return QList<int>(order.begin(), order.end());
}

void TNowPlayingFrame::MoveSelectionTo(int ATarget)
{
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty())
    return;
  CommitRowOrder(BlockOrder(FModel->rowCount(), rows, ATarget));
}

void TNowPlayingFrame::MoveSelectionUp()
{
  const QList<int> rows = SelectedRows();
  // A block whose first row is already at the top stays where it is.
  if (!rows.isEmpty() && rows.front() > 0)
    MoveSelectionTo(rows.front() - 1);
}

void TNowPlayingFrame::MoveSelectionDown()
{
  const QList<int> rows = SelectedRows();
  // The last selected row decides whether there is room, while the target is given for the first.
  // With rows 2 and 3 selected out of 5, 3 is below 4 and the target is 3.
  if (!rows.isEmpty() && rows.back() < FModel->rowCount() - 1)
    MoveSelectionTo(rows.front() + 1);
}

void TNowPlayingFrame::EnqueueNext()
{
  if (!Allowed(true))
    return;
  const TPLSEntryItem *active = Queue().ActiveEntry();
  if (active == nullptr || SelectedRows().isEmpty())
    return;
  // The active entry is looked up by its id, since the target has to be a row. With the active
  // entry in row 4 the target is 5, and during a crossfade 6, so that the track already fading in
  // is not pushed back.
  int anchor = FModel->RowOfIndexID(active->IndexID);
  if (anchor < 0)
    return;
  // While the next track fades in, it is already the one after the active row.
  if (Session().IsCrossfading())
    ++anchor;
  MoveSelectionTo(anchor + 1);
}

void TNowPlayingFrame::CommitRowOrder(const QList<int> &ARowOrder)
{
  const QStringList selected = SelectedIndexIDs();
  // A refused commit leaves the queue as it was: the rows are brought back in line with it, so that a later
  // command by row never reaches another entry than the one it shows.
  if (!Allowed(false)) {
    RebuildRows();
    Reselect(selected);
    return;
  }
  TNowPlayingList &queue = Queue();
  std::optional<TPLSEntryItem> active;
  if (const TPLSEntryItem *a = queue.ActiveEntry())
    active = *a;
  // The entries are copied by value before the queue is cleared, because clearing takes them away.
  // The order must name every row: an entry left out is gone from the queue afterwards. With rows
  // and queue in step, the order 2, 0, 1 puts the third entry first.
  std::vector<TPLSEntryItem> copies;
  copies.reserve(size_t(ARowOrder.size()));
  for (int row : ARowOrder)
    if (const int at = FModel->RowPosition(row); at >= 0 && at < queue.EntryCount())
      copies.push_back(*queue.GetEntry(at));
  queue.Clear();
  for (const TPLSEntryItem &e : copies)
    queue.AddCopy(e);
  queue.SyncActiveIndex(active ? &*active : nullptr);
  RebuildRows();
  Reselect(selected);
  ItemsChanged();
}

int TNowPlayingFrame::EnqueuePlaylistFile(const QString &AFilename, int AIndex)
{
  const std::unique_ptr<TPlaylistIOClass> reader = PlaylistReaderFor(AFilename);
  if (!reader)
    return 0;
  reader->LoadFile(AFilename);
  int added = 0;
  for (int i = 0; i < reader->Count(); ++i) {
    // The position advances by what was really added, measured by the entry count. Starting at 10,
    // if the first entry is added and the second is not, the third goes to 11. A negative index
    // stays -1 throughout.
    const int at = AIndex < 0 ? -1 : AIndex + added;
    const int before = Queue().EntryCount();
    const QString file = reader->GetEntryFilename(i);
    if (file.contains(QLatin1String("http://"), Qt::CaseInsensitive))
      FPLSDM->AddURL(file, reader->GetEntryName(i), at);
    else
      FPLSDM->AddOrInsertFileToNowPlayingList(file, at);
    added += Queue().EntryCount() - before;
  }
  return added;
}

void TNowPlayingFrame::AddDroppedName(const QString &AName, const QStringList *AFolderFiles, int AAt, int *AAdded)
{
  const int before = Queue().EntryCount();
  // Evaluated anew for each insertion, so the files of a folder follow one another instead of each
  // being put in front of the last.
  const auto at = [&] { return AAt < 0 ? -1 : AAt + (Queue().EntryCount() - before); };
  if (AFolderFiles != nullptr) {
    for (const QString &file : *AFolderFiles)
      FPLSDM->AddOrInsertFileToNowPlayingList(file, at());
  } else if (PlaylistReaderFor(AName)) {
    // A playlist file adds the entries it lists and not itself. This test comes after the folder
    // case, so a folder with walked files is not taken for a playlist.
    EnqueuePlaylistFile(AName, at());
  } else {
    FPLSDM->AddOrInsertFileToNowPlayingList(AName, at());
  }
  *AAdded += Queue().EntryCount() - before;
}

void TNowPlayingFrame::DropUrls(const QList<QUrl> &AUrls, int ARow)
{
  QStringList names;
  for (const QUrl &u : AUrls)
    if (u.isLocalFile())
      names << u.toLocalFile();
  // Addresses that are not local files have been left out by now. A drop that consists of a single
  // gif file is ignored.
  if (names.isEmpty() ||
      (names.size() == 1 && QFileInfo(names.front()).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0))
    return;
  AddNames(names, ARow);
}

void TNowPlayingFrame::EnqueuePicked(const QList<TSelectResultItem> &AItems)
{
  // Folders and outside files by name, each once, in the picker's order; library tracks by id.
  QStringList names;
  QList<int> ids;
  for (const TSelectResultItem &item : AItems) {
    if (item.IsDir || item.ID == -1) {
      if (!names.contains(item.Filename))
        names << item.Filename;
    } else if (!ids.contains(item.ID)) {
      ids << item.ID;
    }
  }
  // Names go in before library tracks, whatever their order in the picker. If a folder is among
  // them, the names are inserted only after its walk has ended, and thus behind the tracks added
  // below.
  AddNames(names, -1);
  if (ids.isEmpty())
    return;
  FPLSDM->InsertItemsAfterItemByIDLIst(ids, -1, -1);
  Queue().RefreshNowPlayingList(false);
  Populate();
  ItemsChanged();
}

void TNowPlayingFrame::AddNames(const QStringList &ANames, int ARow)
{
  if (ANames.isEmpty())
    return;
  QStringList folders;
  for (const QString &name : ANames)
    if (QFileInfo(name).isDir())
      folders << name;
  // One folder is enough to make the whole drop wait for the walk, plain files included. That way
  // the names can be inserted together in the order in which they were dropped.
  if (folders.isEmpty()) {
    InsertDroppedNames(ANames, ARow, {}, {});
    return;
  }
  // The folders are walked in a worker; one walk at a time, a drop meanwhile is refused.
  if (FFolderScan != nullptr)
    return;
  FFolderScan = new TNowPlayingFolderScan(folders, Session().AllAudioFilesFilter(), this);
  FScanLabel->setText(tr("Looking for audio files..."));
  FScanBar->show();
  FFolderScan->Start(
      [this](int AFound) { FScanLabel->setText(tr("Looking for audio files... %1 found").arg(AFound)); },
      [this, ANames, ARow] {
        // The pointer is cleared before the insertion, so the next drop can start a walk. The
        // object is released with deleteLater because this function belongs to it and is still
        // being run by it.
        TNowPlayingFolderScan *scan = FFolderScan;
        FFolderScan = nullptr;
        FScanBar->hide();
        if (!scan->Cancelled())
          InsertDroppedNames(ANames, ARow, scan->Folders(), scan->Files());
        scan->deleteLater();
      });
}

void TNowPlayingFrame::CancelFolderScan()
{
  // This just asks the walk to stop. The bar is hidden and the pointer cleared by the done
  // function, which runs after a cancelled walk too.
  if (FFolderScan != nullptr)
    FFolderScan->Cancel();
}

void TNowPlayingFrame::InsertDroppedNames(const QStringList &ANames, int ARow, const QStringList &AFolders,
                                          const std::vector<QStringList> &AFolderFiles)
{
  TNowPlayingList &queue = Queue();
  std::optional<TPLSEntryItem> active;
  if (const TPLSEntryItem *a = queue.ActiveEntry())
    active = *a;
  // Each name goes after what the names before it added, so a folder's files keep their places.
  int added = 0;
  for (const QString &name : ANames) {
    const qsizetype folder = AFolders.indexOf(name);
    const QStringList *files = folder >= 0 && size_t(folder) < AFolderFiles.size() ? &AFolderFiles[size_t(folder)] : nullptr;
    // A folder without a list of files is skipped; passed on, its name would be added like that of
    // an audio file.
    if (folder >= 0 && files == nullptr)
      continue;
    // With a drop at row 5 and a folder of 3 added files, these take 5, 6 and 7 and the next name
    // goes to 8. A negative row appends.
    AddDroppedName(name, files, ARow < 0 ? -1 : ARow + added, &added);
  }
  if (added > 0) {
    // Insertions in front of the active entry shift it, so its index is found again before the
    // rows are rebuilt. If nothing was added, no rebuild and no message follow.
    queue.SyncActiveIndex(active ? &*active : nullptr);
    queue.RefreshNowPlayingList(false);
    Populate();
    ItemsChanged();
  }
}

namespace {

// The dragged tracks as the queue takes the rows of a track list.
class TDraggedTrackRows : public ITrackSelection
{
public:
  // Dereferences the record of each track, so all of them must have one. DropTracks sends a drag
  // with a missing record down the file-name path before it gets here.
  explicit TDraggedTrackRows(const TTrackDrag &ADrag)
  {
    for (const TDraggedTrack &t : ADrag.Tracks) {
      TTrackSelectionNode node;
      node.Kind = t.Kind;
      node.Track = *t.Record;
      FNodes.push_back(std::move(node));
    }
  }
  std::vector<TTrackSelectionNode> Nodes(bool) const override { return FNodes; }

private:
  std::vector<TTrackSelectionNode> FNodes;
};

} // namespace

void TNowPlayingFrame::DropData(const QMimeData &AData, int AInsertAt, int ARow)
{
  // The program's own track data is tested first, so a drag that also carries addresses is taken
  // as tracks. Tracks use AInsertAt, while files and links use ARow.
  if (const std::optional<TTrackDrag> tracks = TTrackMimeData::Read(&AData)) {
    DropTracks(*tracks, AInsertAt);
  } else if (AData.hasUrls()) {
    const QList<QUrl> urls = AData.urls();
    // One address that is not a local file makes the drop a link, of which just the first address
    // is looked at.
    bool files = true;
    for (const QUrl &u : urls)
      files = files && u.isLocalFile();
    if (files)
      DropUrls(urls, ARow);
    else if (!urls.isEmpty())
      DropLink(urls.front().toString(), ARow);
  }
}

void TNowPlayingFrame::DropTracks(const TTrackDrag &ADrag, int APosition)
{
  // The journal tells what a drop carried: how many tracks, from which list, the first and the last file.
  AddToLog(QStringLiteral("NowPlayingFrame.DropTracks %1 from %2: %3")
               .arg(ADrag.Tracks.size())
               .arg(ADrag.Source, ADrag.Tracks.empty() ? QString()
                                                       : ADrag.Tracks.front().Filename + QStringLiteral(" .. ") +
                                                             ADrag.Tracks.back().Filename),
           elInfo);
  // A single track without a record sends the whole drag through the file names, so that its order
  // stays together. Repeated names are dropped on this path.
  if (std::any_of(ADrag.Tracks.begin(), ADrag.Tracks.end(), [](const TDraggedTrack &t) { return !t.Record; })) {
    QStringList files;
    QSet<QString> seen;
    for (const TDraggedTrack &t : ADrag.Tracks)
      if (!seen.contains(t.Filename)) {
        seen.insert(t.Filename);
        files << t.Filename;
      }
    AddNames(files, APosition);
    return;
  }
  TDraggedTrackRows rows(ADrag);
  InsertTrackListTracks(APosition, false, &rows);
}

void TNowPlayingFrame::InsertTrackListTracks(int APosition, bool AAllTracks, ITrackSelection *ATree)
{
  TNowPlayingList &queue = Queue();
  std::optional<TPLSEntryItem> active;
  if (const TPLSEntryItem *a = queue.ActiveEntry())
    active = *a;
  const int before = queue.EntryCount();
  FPLSDM->AddOrInsertFilesToNowPlayingListFromTracklistEx(APosition, AAllTracks, ATree);
  // An unchanged count is taken as nothing inserted, so the rows stay and no message is sent.
  if (queue.EntryCount() == before)
    return;
  queue.SyncActiveIndex(active ? &*active : nullptr);
  queue.RefreshNowPlayingList(false);
  Populate();
  ItemsChanged();
}

void TNowPlayingFrame::DropLink(const QString &AAddress, int ARow)
{
  const QString address = AAddress.toLower();
  bool album;
  if (address.contains(QLatin1String("window.external.playitem")))
    album = false;
  else if (address.contains(QLatin1String("window.external.playalbum")))
    album = true;
  else
    return;
  const int open = int(address.indexOf(QLatin1String("('")));
  bool ok = false;
  // The id stands between the opening quote and the last three characters. For
  // "window.external.playitem('123');" the rest after the quote is "123');", and without its last
  // three characters "123". The minimum keeps the cut from exceeding a shorter rest, which chopped
  // does not permit.
  const int id = open < 0 ? -1 : address.mid(open + 2).chopped(qMin(3, int(address.size()) - open - 2)).toInt(&ok);
  if (!ok || id == -1)
    return;
  if (album)
    FPLSDM->EnqueueAlbumToActivePlaylist(id, ARow);
  else
    FPLSDM->InsertItemsAfterItemCOM(id, ARow);
  Populate();
  ItemsChanged();
}

void TNowPlayingFrame::LogColumns(const QString &AText)
{
  // Lines are collected even while detailed logging is off. The file is rewritten from the
  // complete list, so lines from before the switch appear in it as well.
  FColumnLog << QStringLiteral("[%1]%2").arg(QDateTime::currentDateTime().toString(Qt::TextDate), AText);
  if (!Session().DetailedLogging())
    return;
  try {
    ReplaceFileContent(GetLogFolder() + QStringLiteral("apcolumnlog.txt"),
                       FColumnLog.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
  } catch (const std::exception &) {
    // A log that cannot be written keeps its last content.
  }
}

void TNowPlayingFrame::InitializeColumns()
{
  LogColumns(QStringLiteral("InitializeColumns::"));
  LogColumns(QStringLiteral("Before BuildColumns"));
  BuildColumns();
  LogColumns(QStringLiteral("After BuildColumns"));
  AddToLog(QStringLiteral("BuildColumns"), elInfo);
  // The captions come translated from the columns' ids (TranslatedCaption), so there is nothing to prepare apart.
  LogColumns(QStringLiteral("Before PrepareColumns"));
  LogColumns(QStringLiteral("After PrepareColumns"));
  AddToLog(QStringLiteral("PrepareColumns"), elInfo);
  LogColumns(QStringLiteral("::InitializeColumns"));
}

void TNowPlayingFrame::BuildColumns()
{
  LogColumns(QStringLiteral("::BuildColumns"));
  const QString file = ColumnsFile();
  // The manager lives just for this call. Afterwards the model holds ids and captions, the header
  // the widths and order, and FWidths the widths as the file gave them.
  TActivePlaylistColumnManager manager;
  bool reset = !QFileInfo::exists(file);
  LogColumns(reset ? QStringLiteral("File does not exist") : QStringLiteral("FileExists"));
  if (!reset) {
    manager.LoadFromFile(file);
    reset = manager.Count() == 0;
  }
  if (reset) {
    manager.Clear();
    try {
      // The folder may be missing on a first start. An exception from here on leads to the same
      // default set, built in memory without a file.
      QDir().mkpath(QFileInfo(file).absolutePath());
      manager.CreateDefaultColumns(file);
    } catch (const std::exception &e) {
      // The header still gets the default set; the file is tried again when the view saves its columns.
      LogColumns(QStringLiteral("Exception Creating Columns: ") + QString::fromUtf8(e.what()));
      AddToLog(QStringLiteral("Exception creating columns"), elInfo);
      manager.Clear();
      manager.CreateDefaultColumns(QString());
    }
  }
  std::vector<int32_t> ids;
  QStringList captions;
  for (const TAPColumn &c : manager.Columns()) {
    ids.push_back(c.id);
    const QString caption = TActivePlaylistColumnManager::TranslatedCaption(c.id);
    // The file's own name is used for an id without a caption, so such a column still gets a
    // heading.
    captions << (caption.isEmpty() ? c.Name : caption);
  }
  FModel->SetColumns(ids, captions);
  QHeaderView *header = FTree->header();
  // A header the user rearranged is set back to the file's order.
  for (int visual = 0; visual < header->count(); ++visual)
    if (const int logical = header->logicalIndex(visual); logical != visual)
      header->moveSection(header->visualIndex(visual), visual);
  // Section 0 is the number column, which the manager's list does not contain. Column i of the
  // list is therefore section i + 1 in the loop below.
  header->resizeSection(0, 50);
  header->setSectionResizeMode(0, QHeaderView::Fixed);
  for (int i = 0; i < manager.Count(); ++i) {
    const TAPColumn &c = manager.Columns()[size_t(i)];
    // A stored width of 0 or -1, from a missing or unreadable attribute, becomes 10 pixels so that
    // the user can still grab the column.
    header->resizeSection(i + 1, qMax(c.width, 10));
    header->setSectionHidden(i + 1, !c.visible);
    header->setSectionResizeMode(i + 1, c.Name.compare(QLatin1String("Rating"), Qt::CaseInsensitive) == 0
                                             ? QHeaderView::Fixed
                                             : QHeaderView::Interactive);
  }
  // A hidden column keeps its width for the day it is shown again.
  FWidths.clear();
  for (const TAPColumn &c : manager.Columns())
    FWidths << c.width;
  LogColumns(QStringLiteral("BuildColumns::"));
}

QString TNowPlayingFrame::ColumnsFile() const
{
  return FColumnsFile.isEmpty() ? TActivePlaylistColumnManager::DefaultFilename() : FColumnsFile;
}

TSelectAPColumnsForm *TNowPlayingFrame::ColumnChooser() const
{
  return FColumnChooser;
}

void TNowPlayingFrame::ChangeColumns()
{
  // One chooser at a time: two of them would work on the same file and the later one would
  // overwrite the other's choice.
  if (!Allowed(false) || FColumnChooser != nullptr)
    return;
  // The file first takes the header as it stands (widths the user dragged since the start).
  try {
    SaveColumns();
  } catch (const std::exception &e) {
    LogColumns(QStringLiteral("Exception saving columns: ") + QString::fromUtf8(e.what()));
  }
  auto *form = new TSelectAPColumnsForm(this, ColumnsFile());
  form->setAttribute(Qt::WA_DeleteOnClose);
  FColumnChooser = form;
  // The header is rebuilt after the choice has been written, because InitializeColumns reads the
  // file again. If writing fails, the message is shown and the columns stay as they are.
  connect(form, &QDialog::accepted, this, [this, form] {
    try {
      form->StoreColumns();
    } catch (const std::exception &e) {
      MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
      return;
    }
    InitializeColumns();
  });
  form->open();
}

void TNowPlayingFrame::SaveColumns() const
{
  // The destructor calls this too, possibly before the view was built. Without columns there is
  // nothing to store, and the existing file must not be replaced by an empty list.
  if (FTree == nullptr || FModel == nullptr || FModel->ColumnIDs().empty())
    return;
  const QString file = ColumnsFile();
  const QHeaderView *header = FTree->header();
  TActivePlaylistColumnManager manager;
  // In the order the user sees them, "#" left out.
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    const int32_t id = FModel->ColumnID(logical);
    if (logical == 0 || id == TNowPlayingModel::npcNumber)
      continue;
    const bool hidden = header->isSectionHidden(logical);
    // The native caption is stored rather than the translated one, so the file does not depend on
    // the active language. The heading serves just for ids without a native caption.
    const QString native = TActivePlaylistColumnManager::NativeCaption(id);
    // Qt reports size 0 for a hidden section, so its width comes from FWidths. That list starts
    // with the first column after the number: section 7 finds its width at index 6.
    const int width = hidden ? FWidths.value(logical - 1) : header->sectionSize(logical);
    manager.AddColumn(native.isEmpty() ? FModel->headerData(logical, Qt::Horizontal).toString() : native, width,
                      false, !hidden, id);
  }
  manager.SaveToFile(file);
}

// The function is kept by the factory and called whenever a view is created, so what it refers to
// must last as long as the registration.
void RegisterNowPlayingView(std::function<TPLSDataModule *()> AQueue)
{
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::NowPlaying),
                           std::make_unique<TNowPlayingViewFactory>(std::move(AQueue)));
}

} // namespace tavrin
