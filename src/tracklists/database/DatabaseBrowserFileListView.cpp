/*
 * Shows the database browser's track list and keeps it in step with the program's events. An event
 * becomes a condition or a whole statement, RunRequest hands that to the shared data cache, and
 * LoadDone fills the model from the cache, sorts it, restores the selection and then runs the
 * caller's follow-up. At most one request waits in FPending while a fill is under way, and a newer
 * one replaces it. Columns, grouping and recent SQL live in the TVTManager singleton, which works
 * on one active tree, so loads and column work call SetActiveTree(this) first. CreateAndRegister
 * has to run before anything that needs the tree.
 */
#include "viewkit/selection/SelectionManager.h"
#include "tracklists/database/DatabaseBrowserFileListView.h"

#include "ui/controls/PlaybackKeys.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TrackListRequest.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseEnvironment.h"
#include "database/browse/DatabaseSortHelper.h"
#include "database/cache/SQLDetailIDCache.h"
#include "database/cache/TrackDataCache.h"
#include "database/cache/TrackTotals.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/mainwindow/TavrinMainForm.h"
#include "database/TavrinDataModule.h"
#include "viewkit/columns/CatalogueCells.h"
#include "viewkit/columns/CellText.h"
#include "viewkit/columns/TrackListDelegate.h"
#include "viewkit/database/DatabaseTrackListSQL.h"
#include "viewkit/menus/DatabaseListMenus.h"
#include "viewkit/search/IncrementalSearch.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/dragdrop/TrackMimeData.h"

#include <QApplication>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>

namespace tavrin {

// --- The view.

TDatabaseBrowserFileListView::TDatabaseBrowserFileListView()
    : FModel(std::make_unique<TTrackNodeModel>()), FTotals(std::make_unique<TTrackTotals>())
{
  // The tree and the panels are made later, in CreateAndRegister. That is why SelectionModel,
  // SelectedIDs, SelectedFilename and HasFocusedRow test FTree before they use it.
  setObjectName(QStringLiteral("DatabaseBrowserFileListView"));
}

// The answer comes from the shared selection manager, not from this view's tree. The caller gets a
// copy of the track, so changing it does not change the track the manager handed out.
std::optional<TKVXTrack> TDatabaseBrowserFileListView::CurrentTrack() const
{
  const TTrackPtr track = TSelectionManager::GetInstance().SelectedData();
  if (!track)
    return std::nullopt;
  return *track;
}

QString TDatabaseBrowserFileListView::CurrentFilename() const { return TSelectionManager::GetInstance().SelectedFilename(); }

QStringList TDatabaseBrowserFileListView::SelectedFilenames() const
{
  QStringList files;
  TSelectionManager::GetInstance().GetSelectedFileList(files, false);
  return files;
}

int TDatabaseBrowserFileListView::FocusedAlbumID() const { return TSelectionManager::GetInstance().SelectedAlbumID(); }

QAbstractItemView *TDatabaseBrowserFileListView::CommandTrackTree()
{
  // The selection commands take this list while it is the active one.
  return dynamic_cast<TDatabaseBrowserFileListView *>(TVTManager::GetInstance().ActiveTree()) == this ? Tree() : nullptr;
}

TDatabaseBrowserFileListView::~TDatabaseBrowserFileListView()
{
  // The delegate reads the paint source, which goes before the tree does.
  delete FDelegate;
  // The manager is a singleton and outlives this view, while the dirty callback captures this. The
  // callbacks are emptied first, and only if this view is the active tree, so those set for
  // another list stay in place; ForgetTree comes after, once the active tree has been compared.
  TVTManager &manager = TVTManager::GetInstance();
  if (manager.ActiveTree() == this) {
    manager.SetOnDirtyChanged({});
    manager.SetOnMovedItems({});
  }
  manager.ForgetTree(this);
  // QObject's own destructor would drop this connection too, but only after FModel, FPending and
  // the other members are gone. Cutting it here keeps CacheFillEnded from running on a
  // half-destroyed view.
  QObject::disconnect(&TDataCacheManager::GetInstance(), nullptr, this, nullptr);
}

// Builds the view from top to bottom: title panel, tree, and the playlist-order panel, which stays
// hidden until the order is changed. The signals are connected after the widgets exist, and the
// columns are read last, when the model, delegate and connections are ready for them.
void TDatabaseBrowserFileListView::CreateAndRegister(bool ARegister)
{
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FTitlePanel = new QFrame(this);
  FTitlePanel->setObjectName(QStringLiteral("TrackListQWJGradientPanel"));
  auto *titleLayout = new QHBoxLayout(FTitlePanel);
  titleLayout->setContentsMargins(1, 1, 1, 1);
  FTitleCaption = new QLabel(FTitlePanel);
  FTitleCaption->setObjectName(QStringLiteral("TitleCaptionLabel"));
  // With one row selected the caption contains a file name. Plain text keeps a name with angle
  // brackets from being taken for markup, which QLabel would otherwise detect by itself.
  FTitleCaption->setTextFormat(Qt::PlainText);
  FTitleCaption->setText(TTavrinTranslationEngine::GetInstance().MiscString(464));
  FGroupLabel = new QLabel(FTitlePanel);
  FGroupLabel->setObjectName(QStringLiteral("GroupLabel"));
  FGroupLabel->setTextFormat(Qt::PlainText);
  FGroupLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  titleLayout->addWidget(FTitleCaption, 1);
  titleLayout->addWidget(FGroupLabel);
  layout->addWidget(FTitlePanel);

  FTree = new TVSTTrackTree(this);
  FTree->SetDropTree(this);
  FCells = std::make_shared<TDBLCatalogueCells>();
  FModel->SetCellSource(FCells);
  FTree->setModel(FModel.get());
  // The delegate keeps using this source for as long as it paints, so the source is made first and
  // the destructor deletes the delegate before the source goes.
  FPaintSource = std::make_unique<TTrackNodePaintSource>(TDataCacheManager::GetInstance().Cache());
  FDelegate = new TTrackListDelegate(*FPaintSource, FTree);
  FTree->setItemDelegate(FDelegate);
  layout->addWidget(FTree, 1);

  FDirtyPanel = new QFrame(this);
  FDirtyPanel->setObjectName(QStringLiteral("PlaylistDirtyPanel"));
  FDirtyPanel->setStyleSheet(QStringLiteral("#PlaylistDirtyPanel { background: rgb(255, 255, 224); }"));
  auto *dirtyLayout = new QHBoxLayout(FDirtyPanel);
  auto *dirtyLabel =
      new QLabel(QStringLiteral("The playlist order has been changed. Click Apply to apply the new order."), FDirtyPanel);
  auto *apply = new QPushButton(QStringLiteral("Apply"), FDirtyPanel);
  apply->setObjectName(QStringLiteral("ApplyNewOrderButton"));
  auto *reset = new QPushButton(QStringLiteral("Reset"), FDirtyPanel);
  reset->setObjectName(QStringLiteral("ResetNewOrderButton"));
  dirtyLayout->addWidget(dirtyLabel, 1);
  dirtyLayout->addWidget(apply);
  dirtyLayout->addWidget(reset);
  FDirtyPanel->hide();
  layout->addWidget(FDirtyPanel);
  connect(apply, &QPushButton::clicked, this, [] {
    TVTManager &manager = TVTManager::GetInstance();
    // The position in this list becomes the new order_id, counted from 0: entries 42, 17, 30 are
    // stored as 42 with 0, 17 with 1 and 30 with 2. The playlist ID in the WHERE clause keeps the
    // update within the selected playlist.
    const std::vector<int32_t> entries = manager.PlaylistEntryOrder();
    const int playlist = Glo()->GetSelectedPlaylistID();
    try {
      TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
      for (size_t order = 0; order < entries.size(); ++order)
        con->Execute(QStringLiteral("UPDATE tblEntries SET order_id = ? WHERE entry_id = ? AND playlist_id = ?"),
                     {int(order), entries[order], playlist});
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("ApplyNewPlaylistOrder: ") + e.Message(), elError);
    }
    manager.SetOrderChanged(false);
    TSQLDetailIDCacheClass::GetInstance().RemovePlaylistEntries();
  });
  connect(reset, &QPushButton::clicked, this, [] {
    BrowserEventManager().CastNotification(cbfRefreshSelectedPlaylist, -1);
    TVTManager::GetInstance().ResetPlaylistOrder();
  });

  // FChangeEventsEnabled holds back only the handling that starts from this signal. RefreshSummary
  // calls SelectionChanged directly and is not affected by the flag.
  connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (FChangeEventsEnabled)
      SelectionChanged();
  });
  connect(FTree, &TVSTTrackTree::Activated, this, [this] { DoubleClickActionActionExecute(); });
  connect(FTree->header(), &QHeaderView::sectionClicked, this, [this](int ASection) {
    // HeaderClick is given a section but no tree, so the manager has to know which list was
    // clicked before it sorts.
    TVTManager &manager = TVTManager::GetInstance();
    manager.SetActiveTree(this);
    manager.HeaderClick(ASection);
  });
  connect(FTree->header(), &QHeaderView::sectionMoved, this, [] { TVTManager::GetInstance().HeaderDragged(); });
  connect(FTree->header(), &QHeaderView::sectionResized, this, [] { TVTManager::GetInstance().ColumnResize(); });
  // Connected before the columns are read at the end of this method, so a model reset caused by
  // that first read already brings the header in line with the model.
  connect(FModel.get(), &QAbstractItemModel::modelReset, this,
          [this] { ShowModelColumns(*FTree, *FModel, *FPaintSource); });
  // Queued, so CacheFillEnded runs from the event loop after the cache has finished emitting. A
  // direct call could start the next fill while the cache is still inside its own signal.
  connect(&TDataCacheManager::GetInstance(), &TDataCacheManager::LoadFinished, this,
          [this] { CacheFillEnded(); }, Qt::QueuedConnection);

  // The list's pop-up menus and its search by typing; both belong to the tree.
  new TDatabaseListMenus(*FTree, *this);
  // Typing in the list can happen while another tree is active, so the lookup makes this one
  // active before it asks the manager for the text of a row.
  new TTrackListIncrementalSearch(FTree, [this](const QModelIndex &ARow) {
    TVTManager &m = TVTManager::GetInstance();
    m.SetActiveTree(this);
    return m.GetSortedNodeData(FModel->NodeOf(ARow));
  });

  TVTManager &manager = TVTManager::GetInstance();
  manager.SetActiveTree(this);
  manager.CreateColumnsFromFile(Glo()->Reg()->DBE_ColumnFile());
  manager.SetOnDirtyChanged([this] { PlaylistOrderDirtyChanged(); });
}

// Reads the current column file again, so changed settings take effect without another template
// being chosen.
void TDatabaseBrowserFileListView::UpdateSettings()
{
  TVTManager &manager = TVTManager::GetInstance();
  manager.SetActiveTree(this);
  manager.CreateColumnsFromFile(manager.ColumnFilename());
}

void TDatabaseBrowserFileListView::LoadColumns(const QString &AFile)
{
  // A browser without a template of its own keeps the columns shown.
  if (AFile.isEmpty())
    return;
  TVTManager &manager = TVTManager::GetInstance();
  manager.SetActiveTree(this);
  manager.CreateColumnsFromFile(AFile);
}

void TDatabaseBrowserFileListView::SaveColumns(const QString &AFile)
{
  TVTManager &manager = TVTManager::GetInstance();
  manager.SetActiveTree(this);
  manager.SaveColumns(AFile);
}

// Returns the columns in the order shown on screen, not in the model's order, so that saving them
// keeps the user's layout. With model columns A, B, C and C dragged to the front, the result is C,
// A, B.
std::vector<TTrackColumn> TDatabaseBrowserFileListView::ShownColumns()
{
  // A column dragged or resized in the header is saved where and as wide as the user left it; a hidden one keeps
  // the template's width.
  const std::vector<TTrackColumn> &columns = FModel->Columns();
  QHeaderView *header = FTree->header();
  std::vector<TTrackColumn> shown;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    // logicalIndex gives -1 for a position it cannot map, and the header may briefly count more
    // sections than the model has columns. Such a section is skipped instead of reading past the
    // vector.
    if (logical < 0 || logical >= int(columns.size()))
      continue;
    TTrackColumn c = columns[size_t(logical)];
    c.Visible = !header->isSectionHidden(logical);
    if (c.Visible)
      c.Width = header->sectionSize(logical);
    shown.push_back(std::move(c));
  }
  return shown;
}

QItemSelectionModel *TDatabaseBrowserFileListView::SelectionModel() const
{
  return FTree ? FTree->selectionModel() : nullptr;
}

// The stored column can be out of date after a template with fewer columns is loaded: a stored 7
// with five columns shown gives -1, meaning no sort column. FSortColumn itself is left as it is.
int TDatabaseBrowserFileListView::SortColumn() const
{
  return FSortColumn >= 0 && FSortColumn < FModel->columnCount() ? FSortColumn : -1;
}

bool TDatabaseBrowserFileListView::SortAscending() const
{
  return FSortAscending;
}

// Builds the delegate's look afresh from the settings and the manager's grouping state. LoadDone
// calls it after ApplySorting, so that rows are painted with the grouping and sort column in force
// after the load.
void TDatabaseBrowserFileListView::RefreshLook()
{
  const TVTManager &manager = TVTManager::GetInstance();
  TTrackListLook look = TTrackListLook::FromSettings();
  look.Grouped = manager.IsGrouped();
  look.Grouping = manager.VTGroupingType();
  look.GroupedIntegerField = manager.IsGroupedIntegerField();
  look.SortColumn = SortColumn();
  FDelegate->SetLook(look);
  FDelegate->SetTextOptions(TCellTextOptions::FromSession());
}

void TDatabaseBrowserFileListView::SetSortColumn(int AColumn, bool AAscending)
{
  // The header flips its glyph by itself on a click before the list hears of it: the list keeps its own sort
  // column and direction and shows them. -1 hides the glyph.
  FSortColumn = AColumn;
  FSortAscending = AAscending;
  ShowTreeSortColumn(*FTree, FDelegate, AColumn, AAscending);
}

void TDatabaseBrowserFileListView::ScrollToNode(TTrackNodeModel::TNode ANode, bool ASelect)
{
  ScrollTreeToNode(*FTree, *FModel, ANode, ASelect);
}

void TDatabaseBrowserFileListView::SetNodeExpanded(TTrackNodeModel::TNode ANode, bool AExpanded)
{
  FTree->setExpanded(FModel->IndexOf(ANode), AExpanded);
}

void TDatabaseBrowserFileListView::Repaint()
{
  FTree->viewport()->update();
}

// --- Loading.

void TDatabaseBrowserFileListView::UpdateListViewContents(const TSQLCondition &AWhere, const TSQLCondition &AFullSQL,
                                                          std::function<void()> AThen)
{
  TRequest request{AWhere, AFullSQL, std::move(AThen)};
  // Both tests are needed. FLoading covers this view's own load until its rows are in the tree,
  // and IsCaching covers fills that do not set that flag, such as the one started by
  // RequeryForAlbumDetails.
  if (FLoading || TDataCacheManager::GetInstance().IsCaching()) {
    // The latest request waits for the fill to end; the one it replaces never runs.
    qDebug() << "TDataCacheManager.GetInstance.IsCaching";
    FPending = std::move(request);
    return;
  }
  RunRequest(std::move(request));
}

// Starts a load at once, without looking at FLoading; callers check that or have just cleared it.
// The request is taken by value because its follow-up is moved into the callback, which may run
// after this method has returned.
void TDatabaseBrowserFileListView::RunRequest(TRequest ARequest)
{
  TVTManager &manager = TVTManager::GetInstance();
  manager.SetActiveTree(this);
  // Track IDs are kept, not nodes or indexes, since filling the model again makes those invalid.
  // LoadDone and the subtrack callback look the same IDs up in the new rows.
  FStoredSelection = SelectedIDs();
  QElapsedTimer timer;
  timer.start();
  TSQLCondition statement;
  // A full statement is used exactly as given: the Where part, the quick filter and the sort order
  // of the request play no part. Otherwise the statement is built from all three, with the order
  // depending on the view mode.
  if (!ARequest.Full.IsEmpty()) {
    statement = ARequest.Full;
    manager.SetRecentSQL(statement.SQL);
    manager.SetRecentSQLValues(statement.Values);
  } else {
    const QString order =
        DatabaseTrackListSQL::OrderFor(DbSession().TracklistViewMode(), FCustomOrderByArgument,
                                       TDatabaseSortHelper::GetSortingArgument(*Glo()->Reg()));
    const DatabaseTrackListSQL::TStatement built =
        DatabaseTrackListSQL::BuildStatement(ARequest.Where, FQuickFilter, DbSession().InPlaylistMode(),
                                             order, TDatabaseConnection::ConnectionType());
    Glo()->SetStoredSelectArgs(built.Where);
    // The builder returns two forms. Full is what runs now, while Recent is remembered in the
    // manager as the base for a later read, where an order clause is added to it.
    manager.SetRecentSQL(built.Recent.SQL);
    manager.SetRecentSQLValues(built.Recent.Values);
    statement = built.Full;
  }
  // Set before CacheEntries, so a request that arrives during the fill is parked in FPending and
  // does not start a second load.
  FLoading = true;
  ++FLoadsRun;
  FLastStatement = statement;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The view may be closed before the fill ends. The guarded pointer then becomes null and the
  // callback returns without touching the view. The timer is copied with its starting point, so
  // the logged time also covers building the statement.
  QPointer<TDatabaseBrowserFileListView> self(this);
  TDataCacheManager::GetInstance().CacheEntries(statement, -1, [self, then = std::move(ARequest.Then), timer] {
    if (!self)
      return;
    self->LoadDone(then);
    AddToLog(QStringLiteral("TDatabaseBrowserFileListView.UpdateListViewContents: %1").arg(timer.elapsed()));
  });
}

// Takes the finished fill into the tree. The cells are refreshed before the rows are made, and the
// manager's events are off while the tree is filled and sorted, so nothing reacts to a half-built
// list.
void TDatabaseBrowserFileListView::LoadDone(const std::function<void()> &AThen)
{
  TVTManager &manager = TVTManager::GetInstance();
  manager.SetActiveTree(this);
  manager.DisableEvents();
  FCells->Refresh();
  TDataCacheManager::GetInstance().PopulateTree(*FModel, true, true);
  manager.ApplySorting(true);
  manager.EnableEvents();
  RefreshLook();
  // Cleared before any follow-up. AThen may ask for another load, and with the flag still set that
  // request would be parked although this load is over.
  FLoading = false;
  QApplication::restoreOverrideCursor();
  DbSession().SetHardUseLimiter(false);
  // Done after sorting, when rows have reached their final places. The selection change it causes
  // goes through SelectionChanged, so listeners hear of the file selected in the new list.
  ReselectIDs(FStoredSelection);
  if (FPending) {
    // A newer request came while this one loaded: it runs now, and what this one was to do after is dropped.
    TRequest next = std::move(*FPending);
    // Moving out of an optional leaves it engaged. Without the reset the emptied request would be
    // run again at the end of the next load.
    FPending.reset();
    RunRequest(std::move(next));
    return;
  }
  // Sent only when no newer request waits, so the title is not updated for a list about to be
  // replaced. The album, thumbnail and cover flow modes also get dvgTracklistUpdated, since they
  // show the same tracks in views of their own.
  BrowserEventManager().CastNotification(dvgTracklistUpdateStatus, -1);
  const TTracklistViewMode mode = DbSession().TracklistViewMode();
  if (mode == tvmAlbumDetails || mode == tvmThumbnails || mode == tvmCoverflow)
    BrowserEventManager().CastNotification(dvgTracklistUpdated, -1);
  if (AThen)
    AThen();
}

// Picks up a request that was parked because of a fill this view did not start. While FLoading is
// set, LoadDone will run it instead. IsCaching is asked again because this call is queued and
// another fill may have begun in the meantime.
void TDatabaseBrowserFileListView::CacheFillEnded()
{
  if (FPending && !FLoading && !TDataCacheManager::GetInstance().IsCaching()) {
    TRequest next = std::move(*FPending);
    FPending.reset();
    RunRequest(std::move(next));
  }
}

// Loads subtracks through a statement of their own; after a library request, SubtracksAfter calls
// it once the main rows are in the tree. It does not store recent SQL, so RereadTree still repeats
// the main list's query and not this one.
void TDatabaseBrowserFileListView::UpdateListViewSubtracks(const TSQLCondition &ASubSQL, std::function<void()> AThen)
{
  TVTManager &manager = TVTManager::GetInstance();
  manager.SetActiveTree(this);
  FStoredSelection = SelectedIDs();
  const TSQLCondition statement = DatabaseTrackListSQL::BuildSubtrackStatement(
      ASubSQL, TDatabaseSortHelper::GetSortingArgument(*Glo()->Reg()), TDatabaseConnection::ConnectionType());
  FLoading = true;
  ++FLoadsRun;
  FLastStatement = statement;
  QPointer<TDatabaseBrowserFileListView> self(this);
  TDataCacheManager::GetInstance().CacheEntries(statement, -1, [self, AThen = std::move(AThen)] {
    if (!self)
      return;
    TVTManager &m = TVTManager::GetInstance();
    m.SetActiveTree(self.data());
    TDataCacheManager::GetInstance().PopulateTree(*self->FModel, false, true);
    m.ApplySorting(true);
    self->FLoading = false;
    self->ReselectIDs(self->FStoredSelection);
    // Same hand-over as in LoadDone: a request that came during this fill takes over, and the
    // follow-up of the subtrack load is dropped.
    if (self->FPending) {
      TRequest next = std::move(*self->FPending);
      self->FPending.reset();
      self->RunRequest(std::move(next));
      return;
    }
    if (AThen)
      AThen();
  });
}

void TDatabaseBrowserFileListView::RereadTree()
{
  TVTManager &manager = TVTManager::GetInstance();
  // Nothing has been listed yet, so there is no statement to repeat.
  if (manager.RecentSQL().isEmpty())
    return;
  const QString order = DatabaseTrackListSQL::OrderFor(DbSession().TracklistViewMode(), FCustomOrderByArgument,
                                                       TDatabaseSortHelper::GetSortingArgument(*Glo()->Reg()));
  UpdateListViewContents(TSQLCondition(), TSQLCondition(manager.RecentSQL() + order, manager.RecentSQLValues()));
}

// Reads the last list again in the album details order and fills the model straight from the
// cache. ApplySorting is not called, so the rows keep the order of the statement. It goes around
// RunRequest, so the recent SQL and FLastStatement stay as they were.
void TDatabaseBrowserFileListView::RequeryForAlbumDetails()
{
  TVTManager &manager = TVTManager::GetInstance();
  if (manager.RecentSQL().isEmpty())
    return;
  const TSQLCondition statement(manager.RecentSQL() + DatabaseTrackListSQL::kAlbumDetailsOrder,
                                manager.RecentSQLValues());
  QPointer<TDatabaseBrowserFileListView> self(this);
  TDataCacheManager::GetInstance().CacheEntries(statement, -1, [self] {
    if (self)
      TDataCacheManager::GetInstance().PopulateTree(*self->FModel, true, true);
  });
}

void TDatabaseBrowserFileListView::ClearTree()
{
  TVTManager::GetInstance().SetNeedToRefreshAlbumList(true);
  FModel->Clear();
}

// --- Events.

void TDatabaseBrowserFileListView::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject)
{
  TVTManager &manager = TVTManager::GetInstance();
  // A limiter lasts for one request. Each event switches it off unless HardUseLimiter is set, and
  // LoadDone clears that flag again. LibraryObjectEvent puts in the limiter of its own request
  // after this point.
  if (!DbSession().HardUseLimiter()) {
    TQueryContentLimiter limiter = manager.Limiter();
    limiter.Limiter = ltUndefined;
    limiter.UseLimiter = false;
    manager.SetLimiter(limiter);
  }
  switch (AEventType) {
  case plInternalPlayerRatingUpdated: {
    // The file being played is read from the player's ActiveFile property. Without a player the
    // name stays empty, and the manager is still called with it.
    QString active;
    if (QObject *player = Glo()->Player())
      active = player->property("ActiveFile").toString();
    manager.SetActiveTree(this);
    manager.UpdateRatingForActiveFile(active, AValue.toInt());
    break;
  }
  case qeFileSavedDBE: {
    if (!FTree->selectionModel()->hasSelection())
      break;
    try {
      QString previous;
      const QModelIndexList rows = FTree->selectionModel()->selectedRows();
      // The row above the first selected one is remembered as a second file to scroll to. If the
      // first selected row is 5, previous is the file of row 4; for row 0, or with no rows, it
      // stays empty.
      const int first = rows.isEmpty() ? -1 : rows.front().row();
      if (first > 0)
        if (const TTrackPtr t = TDataCacheManager::GetInstance().GetItemByKey(
                FModel->Record(FModel->Child(TTrackNodeModel::kNoNode, first - 1)).ID))
          previous = paths::Join(t->Path(), t->FileName());
      const QString saved = AValue.toString();
      QPointer<TDatabaseBrowserFileListView> self(this);
      // The callback holds copies of both names and a guarded pointer, so it does not depend on
      // this method still running or on the view still existing.
      TDataCacheManager::GetInstance().UpdateItemByFilename(saved, [self, saved, previous] {
        if (!self)
          return;
        TVTManager::GetInstance().SetActiveTree(self.data());
        TVTManager::GetInstance().ScrollToFile(saved, previous, true);
        self->Repaint();
      });
    } catch (const std::exception &) {
      // A saved file that cannot be shown again leaves the list as it is.
    }
    break;
  }
  case dvgClearFileList:
    ClearTree();
    UpdateSelectionSummary();
    BrowserEventManager().CastNotification(dvgTracklistUpdated, -1);
    BrowserEventManager().CastNotification(dvgClearTrackFilter, -1);
    break;
  case dvgUpdateSummary:
  case dvgFindMoreFromSame:
  case dvgRepaintCaption:
    UpdateSelectionSummary();
    break;
  case dvgChangePlayCounter:
    manager.ChangePlayCounter();
    break;
  case dvgDeleteNotify:
    RunAction(QStringLiteral("RecycleBinListviewAction"));
    break;
  // LoadDone sends this after each completed load. It updates the caption in every view mode,
  // whereas UpdateSelectionSummary does so only in tvmDetails.
  case dvgTracklistUpdateStatus:
    UpdateTitleCaption();
    break;
  // The quiet form of dvgClearFileList: the list is emptied, but no update or filter notification
  // goes out to the other views.
  case dflClearList:
    ClearTree();
    UpdateSelectionSummary();
    break;
  case qfApplyFilter:
    // The filter stays in FQuickFilter and goes into each statement built from a condition until
    // qfResetFilter clears it. The main form's data module is given the same filter, when there is
    // one.
    FQuickFilter = TTrackListRequest::ConditionOf(AValue);
    if (auto *main = dynamic_cast<TTavrinMainForm *>(window()); main && main->DataModule())
      main->DataModule()->SetDBECustRSFilter(FQuickFilter);
    UpdateListViewContents(TSQLCondition(), TSQLCondition(), [this] { UpdateTitleCaption(); });
    break;
  case qfResetFilter:
    FQuickFilter.Clear();
    if (auto *main = dynamic_cast<TTavrinMainForm *>(window()); main && main->DataModule())
      main->DataModule()->SetDBECustRSFilter(TSQLCondition());
    UpdateListViewContents(TSQLCondition(), TSQLCondition(), [this] { UpdateTitleCaption(); });
    break;
  case artSelectArtist:
  case artShowMultipleArtists:
  case albSelectAlbum:
  case albShowMultipleAlbums:
    SelectionEvent(AEventType, AValue);
    break;
  case albRefreshFileList:
    UpdateListViewContents(TSQLCondition());
    break;
  case cbfPlaylistBrowserChange:
  case cbfMusicLibraryChange:
  case qbfExecuteSearch:
    LibraryObjectEvent(AEventType, AObject);
    break;
  case qbfQuerySelected:
    UpdateListViewContents(TTrackListRequest::ConditionOf(AValue), TSQLCondition(),
                           [this] { UpdateSelectionSummary(); });
    break;
  case qbfQuerySelectedSubtracks:
    UpdateListViewSubtracks(TTrackListRequest::ConditionOf(AValue), [this] { UpdateSelectionSummary(); });
    break;
  default:
    break;
  }
}

void TDatabaseBrowserFileListView::SelectionEvent(TTavrinEvent AEventType, const QVariant &AValue)
{
  const TSQLCondition where = TTrackListRequest::ConditionOf(AValue);
  // An empty condition means that nothing is chosen. The list is cleared, because a statement
  // without a condition would not narrow the list to a choice.
  if (where.IsEmpty()) {
    ClearTree();
    UpdateSelectionSummary();
    return;
  }
  const bool albumDetails = DbSession().TracklistViewMode() == tvmAlbumDetails;
  using namespace DatabaseTrackListSQL;
  // The order is set before the load because RunRequest reads FCustomOrderByArgument. For one
  // artist it is kAlbumFirstOrder in album details and kCDTrackOrder in other modes; for a single
  // album the tracks go by kCDTrackOrder in both. The artist events report artFileListUpdated when
  // done, the album events albFileListUpdated.
  TTavrinEvent after = artFileListUpdated;
  switch (AEventType) {
  case artSelectArtist:
    FCustomOrderByArgument = albumDetails ? kAlbumFirstOrder : kCDTrackOrder;
    break;
  case artShowMultipleArtists:
    FCustomOrderByArgument = albumDetails ? kAlbumFirstOrder : kArtistFirstOrder;
    break;
  case albSelectAlbum:
    FCustomOrderByArgument = kCDTrackOrder;
    after = albFileListUpdated;
    break;
  default:
    FCustomOrderByArgument = albumDetails ? kAlbumFirstOrder : kCDTrackOrder;
    after = albFileListUpdated;
    break;
  }
  UpdateListViewContents(where, TSQLCondition(), [this, after] {
    UpdateSelectionSummary();
    BrowserEventManager().CastNotification(after, -1);
  });
}

// Second half of a library request, run once the main rows are loaded. Subtracks are fetched only
// if the request has a statement for them and the read was not aborted; otherwise just the summary
// is brought up to date.
void TDatabaseBrowserFileListView::SubtracksAfter(const TSQLCondition &ASubSQL)
{
  TVTManager &manager = TVTManager::GetInstance();
  if (!ASubSQL.IsEmpty() && !manager.ReadAborted()) {
    // LibraryObjectEvent held grouping back because subtracks were to follow. It is allowed again
    // here, so the ApplySorting call after the subtrack fill can group the finished list.
    manager.SetDoNotApplyGrouping(false);
    UpdateListViewSubtracks(ASubSQL, [this] { UpdateSelectionSummary(); });
    return;
  }
  UpdateSelectionSummary();
}

void TDatabaseBrowserFileListView::LibraryObjectEvent(TTavrinEvent AEventType, QObject *AObject)
{
  if (!AObject)
    return;
  TVTManager &manager = TVTManager::GetInstance();
  const TTrackListRequest request = TTrackListRequest::Read(*AObject);
  const TSQLCondition &sql = request.SQL;
  // Copied, not referenced, because the follow-up that captures it may run after this method and
  // its request are gone.
  const TSQLCondition sub = request.SubSQL;
  manager.SetLimiter(request.Limiter);
  // With subtracks still to come, grouping after the main load would be done on an incomplete
  // tree, so it is put off until SubtracksAfter. Without them the first load may group at once.
  manager.SetDoNotApplyGrouping(!sub.IsEmpty());
  manager.SetReadAborted(false);
  const auto then = [this, sub] { SubtracksAfter(sub); };
  switch (AEventType) {
  case cbfPlaylistBrowserChange:
    manager.PlayedColumnVisible(false);
    FCustomOrderByArgument = request.PlaylistItem ? DatabaseTrackListSQL::kPlaylistOrder : QString();
    UpdateListViewContents(sql, TSQLCondition(), then);
    break;
  case cbfMusicLibraryChange: {
    // The play-history nodes of the music explorer (year, month, day) list in the order played.
    FCustomOrderByArgument =
        request.NodeType >= 115 && request.NodeType <= 117 ? DatabaseTrackListSQL::kHistoryOrder : QString();
    // A forced custom statement is passed as the full SQL, which RunRequest prefers to the
    // condition, so no filter or order is added to it. Listeners are then sent CLEAR instead of a
    // condition, as the text is not one they could build on.
    const bool custom = request.ForceCustomSQL;
    UpdateListViewContents(sql, custom ? sql : TSQLCondition(), then);
    BrowserEventManager().CastNotification(itfUpdateCustomArgument,
                                           custom ? QVariant(QStringLiteral("CLEAR")) : QVariant::fromValue(sql));
    break;
  }
  default:
    UpdateListViewContents(sql, TSQLCondition(), then);
    BrowserEventManager().CastNotification(itfUpdateCustomArgument, QVariant::fromValue(sql));
    break;
  }
}

// --- Selection and the title line.

std::vector<int32_t> TDatabaseBrowserFileListView::SelectedIDs() const
{
  std::vector<int32_t> ids;
  if (!FTree)
    return ids;
  for (const QModelIndex &index : FTree->selectionModel()->selectedRows())
    ids.push_back(FModel->Record(FModel->NodeOf(index)).ID);
  return ids;
}

// Selects the top-level track rows whose ID was selected before. IDs no longer in the list are
// dropped without notice, and rows that share an ID are all selected. An empty list leaves the
// present selection alone.
void TDatabaseBrowserFileListView::ReselectIDs(const std::vector<int32_t> &AIDs)
{
  if (AIDs.empty())
    return;
  const std::set<int32_t> wanted(AIDs.begin(), AIDs.end());
  // The rows are gathered first and selected in one call, so the selection model reports one
  // change and the summary is not worked out again for each row.
  QItemSelection selection;
  for (int row = 0; row < FModel->ChildCount(TTrackNodeModel::kNoNode); ++row) {
    const TTrackNodeModel::TNode node = FModel->Child(TTrackNodeModel::kNoNode, row);
    if (FModel->Record(node).Kind == tnkTrack && wanted.count(FModel->Record(node).ID)) {
      const QModelIndex index = FModel->IndexOf(node);
      selection.select(index, index);
    }
  }
  FTree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString TDatabaseBrowserFileListView::SelectedFilename() const
{
  if (!FTree)
    return QString();
  // The first range's top row: a selection of every row is one range, read without an index per row.
  const QItemSelection selection = FTree->selectionModel()->selection();
  if (selection.isEmpty())
    return QString();
  TTrackNodeModel::TNode node = FModel->Child(FModel->NodeOf(selection.front().parent()), selection.front().top());
  if (node == TTrackNodeModel::kNoNode)
    return QString();
  // A subtrack has no file of its own here: the file of its parent track is reported.
  if (FModel->Record(node).Kind == tnkSubtrack && FModel->ParentOf(node) != TTrackNodeModel::kNoNode)
    node = FModel->ParentOf(node);
  const TTrackPtr track = TDataCacheManager::GetInstance().GetItemByKey(FModel->Record(node).ID);
  return track ? paths::Join(track->Path(), track->FileName()) : QString();
}

// Asks for the current row, which can exist while nothing is selected, so this is not a test for a
// selection.
bool TDatabaseBrowserFileListView::HasFocusedRow() const
{
  return FTree && FTree->currentIndex().isValid();
}

// Listeners also hear when the selection becomes empty: they then get an empty file name and can
// drop what they show.
void TDatabaseBrowserFileListView::SelectionChanged()
{
  const bool any = FTree->selectionModel()->hasSelection();
  BrowserEventManager().CastNotification(qeChangeFile, any ? SelectedFilename() : QString());
  UpdateSelectionSummary();
}

void TDatabaseBrowserFileListView::RefreshSummary()
{
  SelectionChanged();
}

void TDatabaseBrowserFileListView::UpdateSelectionSummary()
{
  if (DbSession().TracklistViewMode() != tvmDetails)
    return;
  UpdateTitleCaption();
}

// Writes the title line from one of three texts: totals of all rows when nothing is selected, the
// file's own data for one row, and totals of the selection for more. With 3 of 12 tracks selected,
// text 21 gets 3 and 12 followed by the selection's time and size.
void TDatabaseBrowserFileListView::UpdateTitleCaption()
{
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  TTrackDictionary &cache = TDataCacheManager::GetInstance().Cache();
  const auto totals = [&](const std::vector<int32_t> &AIDs, int64_t &ALength, int64_t &ASize) {
    const TTrackTotals::TSums sums = FTotals->Of(cache, AIDs);
    ALength = sums.Length;
    ASize = sums.Size;
  };
  // The list's rows: every track row.
  std::vector<int32_t> all;
  for (const TTrackNodeModel::TNode node : FModel->NodesOfKind(tnkTrack))
    all.push_back(FModel->Record(node).ID);
  // The selection by its ranges: selecting everything is one range, read without an index per row.
  std::vector<int32_t> selected;
  for (const QItemSelectionRange &range : FTree->selectionModel()->selection()) {
    const TTrackNodeModel::TNode parent = FModel->NodeOf(range.parent());
    for (int row = range.top(); row <= range.bottom(); ++row)
      selected.push_back(FModel->Record(FModel->Child(parent, row)).ID);
  }
  const QString visible = QString::number(all.size());
  QString summary;
  int64_t length = 0, size = 0;
  if (selected.empty()) {
    totals(all, length, size);
    summary = FillTemplate(tr.ViewString(19), {visible, TQWJClassHelper::FormatTime(length, true),
                                               TQWJClassHelper::FixSize(size, 2)});
  } else if (selected.size() == 1) {
    // The cache may not hold the selected ID. The summary then stays empty and the caption shows
    // just the title and the dash.
    if (const TTrackPtr t = cache.Find(selected.front()))
      summary = FillTemplate(tr.ViewString(20), {QStringLiteral("1"), visible, t->FileName(),
                                                 TQWJClassHelper::FormatTime(t->iLength, true),
                                                 TQWJClassHelper::FixSize(t->Size, 2)});
  } else {
    totals(selected, length, size);
    summary = FillTemplate(tr.ViewString(21), {QString::number(selected.size()), visible,
                                               TQWJClassHelper::FormatTime(length, true),
                                               TQWJClassHelper::FixSize(size, 2)});
  }
  // Both values go in with one arg call. With two calls in a row, a percent sign and digit in a
  // file name could be taken for a place marker.
  FTitleCaption->setText(QStringLiteral("%1 - %2").arg(tr.MiscString(464), summary));
  // The caption is rewritten on every selection change, so the log gets a line only when the
  // number of tracks differs from the last one logged.
  if (visible != FCaptionCount) {
    FCaptionCount = visible;
    AddToLog(QStringLiteral("TDatabaseBrowserFileListView.Caption: %1 tracks").arg(visible), elInfo);
  }
  TVTManager &manager = TVTManager::GetInstance();
  FGroupLabel->setText(manager.IsGrouped() ? QStringLiteral("Grouped on: %1").arg(manager.GroupDisplayName())
                                           : QString());
}

void TDatabaseBrowserFileListView::PlaylistOrderDirtyChanged()
{
  FDirtyPanel->setVisible(TVTManager::GetInstance().OrderChanged());
}

// --- Commands.

void TDatabaseBrowserFileListView::RunAction(const QString &AName)
{
  // Does nothing when the action module does not exist or has no action of that name.
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!actions)
    return;
  if (QAction *action = actions->FindAction(AName))
    action->trigger();
}

// Accepts 0 to 10 and turns it into the stored scale through UpsizeRating; anything else gives -1,
// which SetRating takes as a refusal. 0 is a valid value.
int TDatabaseBrowserFileListView::RatingForValue(int AValue)
{
  if (AValue < 0 || AValue > 10)
    return -1;
  return TQWJClassHelper::UpsizeRating(AValue);
}

bool TDatabaseBrowserFileListView::SetRating(int AValue)
{
  const int rating = RatingForValue(AValue);
  if (rating < 0 || !FTree->selectionModel()->hasSelection())
    return false;
  if (TActionDataModule *actions = TActionDataModule::Instance()) {
    // The action takes no argument, so the rating has to be in the module before the action is
    // triggered.
    actions->Rating = quint8(rating);
    RunAction(QStringLiteral("SetRatingAction"));
  }
  return true;
}

void TDatabaseBrowserFileListView::RateFiles(int AValue)
{
  SetRating(AValue);
}

TDoubleClickChoice TDatabaseBrowserFileListView::DoubleClickActionActionExecute()
{
  return ExecuteDoubleClick(*FTree, *FModel);
}

// Registers a factory under the view's name, so the shell can create this list by name without
// knowing its class.
void RegisterDatabaseBrowserFileListView()
{
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::DatabaseBrowserFileList),
                           std::make_unique<TBrowserSubViewFactoryOf<TDatabaseBrowserFileListView>>());
}

} // namespace tavrin
