/*
 * Drives the music explorer: a filter panel above a tree of library, folder, device and category
 * nodes, and the commands on those nodes. Opening a node posts a build job to the worker;
 * ChildrenBuilt finds the node again by its serial, fills it and carries on a waiting restore or
 * walk. Choosing a node leads to ApplyNode, which sends its query, folder or device to the lists
 * of the middle area. Commands that change something mostly end in RefreshActionExecute, which
 * notes the open nodes and the highlight, sets the roots anew and opens the noted nodes again one
 * by one.
 */
#include "browser/explorer/CustomBrowserViewFrame.h"
#include "browser/explorer/NewIpodPlaylistForm.h"

#include "browser/MusicExplorerCacheThread.h"
#include "browser/explorer/AddToCategoryForm.h"
#include "browser/explorer/CustomizeMLNodeForm.h"
#include "browser/explorer/ExplorerFolderCommands.h"
#include "browser/explorer/ExplorerMenus.h"
#include "browser/explorer/ExplorerNodeCommands.h"
#include "browser/explorer/ExplorerWorker.h"
#include "browser/explorer/MusicLibraryItem.h"
#include "browser/explorer/MusicLibraryModel.h"
#include "browser/explorer/NewCollectionForm.h"
#include "browser/explorer/VolumeDialogs.h"
#include "shell/mainwindow/BrowserViewFrame.h"
#include "shell/commands/NavigationRequests.h"
#include "viewkit/filters/FilterFrame.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseFromHelper.h"
#include "database/QueryFieldDataController.h"
#include "database/VTManager.h"
#include "database/browse/DatabaseSortHelper.h"
#include "database/cache/MusicExplorerCache.h"
#include "database/cache/SQLDetailIDCache.h"
#include "foundation/Journal.h"
#include "foundation/WorkerThread.h"
#include "shell/commands/ActionDataModule.h"
#include "browser/explorer/ExplorerDevices.h"
#include "database/TavrinDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/commands/NavigationCommands.h"
#include "shell/options/SettingsForm.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "platform/fileio/SafeFileMove.h"
#include "platform/shell/Shell.h"
#include "foundation/Paths.h"
#include "core/helpers/QWJClassHelper.h"
#include "shell/commands/SyncCommands.h"
#include "shell/commands/ToolCommands.h"
#include "shell/commands/ToolJobChecks.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"
#include "ui/controls/QWJCaptionPanel.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/look/ResourceDataModule.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSet>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QPushButton>
#include <QFileInfo>
#include <QThread>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace tavrin {

namespace {

using H = TCustomBrowserViewHelper;

const TTavrinTranslationEngine &ExplorerTr() { return TTavrinTranslationEngine::GetInstance(); }

// One root of the tree. Text is the number of its caption among the custom view texts, Image the
// picture PopulateWithDefaultNodes uses for both states of the node.
struct TRootRow
{
  TMusicLibraryType Type;
  int Text;  // "Custom View" text; 0: told apart below
  int Image;
};

// The roots in their default order.
const TRootRow kRootRows[] = {
    {mltEntireLibrary, 107, 383},     {mltMyComputerRoot, 100, 380},   {mltDevicesRoot, 108, 382},
    {mltFileBrowserRoot, 0, 393},     {mltUnavailableItemsRoot, 48, 391}, {mltArtistRoot, 1, 376},
    {mltAlbumArtistRoot, 114, 376},   {mltAlbumRoot, 2, 375},          {mltTitleRoot, 52, 387},
    {mltGenreRoot, 3, 381},           {mltRatingRoot, 5, 384},         {mltRelYearRoot, 71, 386},
    {mltRecYearRoot, 70, 385},        {mltMoodRoot, 11, 394},          {mltSituationRoot, 12, 395},
    {mltReleaseTypeRoot, 18, 396},    {mltQualityRoot, 30, 397},       {mltSeriesRoot, 42, 398},
    {mltPublishersRoot, 54, 399},     {mltGroupingRoot, 47, 402},      {mltFileDateRoot, 9, 379},
    {mltAddedDateRoot, 0, 389},       {mltPlayingHistoryRoot, 53, 401}, {mltUserDefinedRoot, 0, 388},
    {mltUserDefinedRoot2, 0, 388},    {mltUserDefinedRoot3, 0, 388},   {mltUserDefinedRoot4, 0, 388},
    {mltUserDefinedRoot5, 0, 388},    {mltFavouriteRoot, 109, 432},    {mltLibraryVolumeRoot, 7, 377},
    {mltUserCategoriesRoot, 49, 390}, {mltDuplicatesRoot, 29, 378},    {mltUntaggedItemsRoot, 46, 392},
    {mltArtistRelationsRoot, 55, 403},
};

// Takes a plain int because the saved root order is text: a number without a row gives null, and
// the caller then leaves that root out.
const TRootRow *RootRowOf(int AType)
{
  for (const TRootRow &r : kRootRows)
    if (int(r.Type) == AType)
      return &r;
  return nullptr;
}

// The captions of the user-defined roots differ by their number and by the fields of their levels.
// With two levels named A and B the second root ends in "2  (A\B)".
QString UserDefinedRootCaption(const TExplorerContext &AContext, TMusicLibraryType AType)
{
  TIntegerList levels;
  H::LoadMLTypeListForRootNode(AType, levels);
  QStringList names;
  for (int i = 0; i < levels.Count(); ++i)
    names << H::GetFieldNameByNodeType(AContext, TMusicLibraryType(levels[i]));
  // The first root's value need not lie next to the others, so it is singled out;
  // mltUserDefinedRoot2 to 5 have to follow one another. For mltUserDefinedRoot3 the difference is
  // 1, plus 2 gives 3.
  const int digit = AType == mltUserDefinedRoot ? 1 : int(AType) - int(mltUserDefinedRoot2) + 2;
  return QStringLiteral("%1 %2  (%3)").arg(ExplorerTr().CustomViewString(14)).arg(digit).arg(names.join('\\'));
}

// The types with a case of their own are those that carry 0 in kRootRows. A new row with Text 0
// needs a case here too, or the default branch would ask for text 0.
QString RootCaption(const TExplorerContext &AContext, TMusicLibraryType AType, int AText)
{
  switch (AType) {
  case mltFileBrowserRoot: {
    const TTavrinSession *s = TTavrinSession::GetInstance();
    return s ? s->MyComputerName() : QString();
  }
  case mltAddedDateRoot:
    return ExplorerTr().QueryBuilderListFieldsString(61);
  case mltUserDefinedRoot:
  case mltUserDefinedRoot2:
  case mltUserDefinedRoot3:
  case mltUserDefinedRoot4:
  case mltUserDefinedRoot5:
    return UserDefinedRootCaption(AContext, AType);
  default:
    return ExplorerTr().CustomViewString(AText);
  }
}

// BrowseNodeInItsBrowser, SearchForSimilarArtists and SelectedArtist take the caption of such a
// node for the artist's name, so a type added here has to show that name as its caption.
bool IsArtistNodeType(TMusicLibraryType t)
{
  return t == mltArtist || t == mltOriginalArtist || t == mltAlbumArtist || t == mltRelationsRelatedArtist ||
         t == mltRelationsArtist;
}

// The picture of a node: library, volume and category nodes take theirs from the volume and category list.
QIcon NodeIcon(const TMusicLibraryNode &ANode)
{
  const TResourceDataModule *r = TResourceDataModule::Instance();
  if (!r)
    return QIcon();
  const bool own = ANode.NodeType == mltLibrary || ANode.NodeType == mltVolume || ANode.NodeType == mltCategory;
  // The same picture number means different things in the two lists, so the type has to be looked
  // at before the index is used. An index outside the chosen list, such as -1, leaves that state
  // of the icon without a picture.
  const TPngImageList &list = own ? r->VolumeCategoryPngImageList : r->SmallPngImageList;
  QIcon icon;
  // The names are swapped against their use: SelectedIndex is drawn while not selected.
  if (ANode.SelectedIndex >= 0 && ANode.SelectedIndex < list.Count())
    icon.addPixmap(QPixmap::fromImage(list.At(ANode.SelectedIndex)), QIcon::Normal);
  if (ANode.ImageIndex >= 0 && ANode.ImageIndex < list.Count())
    icon.addPixmap(QPixmap::fromImage(list.At(ANode.ImageIndex)), QIcon::Selected);
  return icon;
}

// The explorer's tree: tells when a drag of its nodes starts and when it ended, dropped or not.
class TExplorerTree : public QTreeView
{
public:
  using QTreeView::QTreeView;
  // Called without a test for an empty function, so it has to be set before the first drag;
  // CreateAndRegister does that right after making the tree.
  std::function<void(bool)> Dragging;

protected:
  // A drop on one of the program's own widgets is handled between the two calls, so the node
  // NodeDragging(true) noted is still there for it and is forgotten just afterwards.
  void startDrag(Qt::DropActions AActions) override
  {
    Dragging(true);
    QTreeView::startDrag(AActions); // runs until the drag ends
    Dragging(false);
  }
};

} // namespace

// Hands out functions rather than the objects themselves, so that a connection, context or data
// module is looked up at the moment of use. The frame tests MainConnection, DataModule and Context
// before calling them: an empty function counts as "there is none".
TCustomBrowserEnvironment TCustomBrowserEnvironment::Program()
{
  TCustomBrowserEnvironment e;
  e.OpenWorkerConnection = [] { return TDatabaseCommandHelper::CreateConnection(true); };
  e.MainConnection = [] { return TDatabaseCommandHelper::MainConnection(); };
  e.Context = [] { return TExplorerContext::FromSession(nullptr, nullptr); };
  e.MountPoints = &SystemMountPoints;
  e.DriveMountPoints = &SystemDriveMountPoints;
  // The data module is reached through the command module; before that module exists the answer is
  // null, and the commands that need data then do nothing or say so.
  e.DataModule = []() -> TTavrinDataModule * {
    TActionDataModule *module = TActionDataModule::Instance();
    return module ? module->AddFiles().DataModule() : nullptr;
  };
  e.Writes = std::make_shared<TExplorerWrites>();
  return e;
}

TCustomBrowserViewFrame::TCustomBrowserViewFrame(TCustomBrowserEnvironment AEnvironment) : FEnv(std::move(AEnvironment))
{
}

// Jobs given to the worker hold a plain pointer to this frame, so the worker is reset by hand here
// instead of being left to the order of the members.
TCustomBrowserViewFrame::~TCustomBrowserViewFrame()
{
  // The worker ends before the model its results go to.
  FWorker.reset();
}

// The order matters: the field list and the model come before what uses them, and setModel comes
// before the connections to selectionModel(), because setting a model gives the view a new
// selection model. The tree stays empty here; SetNeedsRefresh(true) leaves the first fill to
// ShowView.
void TCustomBrowserViewFrame::CreateAndRegister(bool ARegister)
{
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  setObjectName(QStringLiteral("CustomBrowser"));
  const TExplorerContext context = FEnv.Context ? FEnv.Context() : TExplorerContext();
  FDBFields = std::make_unique<TQueryFieldDataController>(qltCustomBrowser, ExplorerTr(), context.CustomFieldNames);
  FMusicLibraryItem = std::make_unique<TMusicLibraryItem>();
  FWorker = std::make_unique<TExplorerWorker>(FEnv.OpenWorkerConnection);
  FMountPoints = FEnv.MountPoints ? FEnv.MountPoints() : QStringList{QStringLiteral("/")};
  FDriveMountPoints = FEnv.DriveMountPoints ? FEnv.DriveMountPoints() : QStringList();

  FModel = new TMusicLibraryModel(this);
  FModel->SetTexts(ExplorerTr().CustomViewString(1001), ExplorerTr().CustomViewString(46));
  FModel->SetIconSource(&NodeIcon);
  FModel->SetFileSource([this](const QModelIndex &AIndex) { return NodeFiles(AIndex); });
  auto *tree = new TExplorerTree(this);
  tree->Dragging = [this](bool AOn) { NodeDragging(AOn); };
  FTree = tree;
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setAccessibleName(GetViewName());
  FTree->setModel(FModel);
  FTree->setHeaderHidden(true);
  FTree->setUniformRowHeights(true);
  FTree->setSelectionMode(QAbstractItemView::SingleSelection);
  FTree->setExpandsOnDoubleClick(true);
  FTree->setDragEnabled(true);
  FTree->setAcceptDrops(true);
  FTree->setDropIndicatorShown(true);
  // A drag that rests on a closed node for 700 milliseconds opens it, so a target deeper in the
  // tree can be reached without letting go.
  FTree->setAutoExpandDelay(700);
  // Key events arrive at the tree itself, mouse and drag events at its viewport; eventFilter has
  // to be installed on both and tells them apart by the watched object.
  FTree->installEventFilter(this);
  FTree->viewport()->installEventFilter(this);
  FFilterFrame = new TFilterFrame(this);
  FFilterFrame->CaptionPanel()->Caption = ExplorerTr().CustomViewString(73);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FFilterFrame);
  layout->addWidget(FTree, 1);
  connect(FFilterFrame, &TFilterFrame::ApplyClicked, this, &TCustomBrowserViewFrame::ApplyFilterActionExecute);
  connect(FFilterFrame, &TFilterFrame::ResetClicked, this, &TCustomBrowserViewFrame::ResetFilterActionExecute);
  connect(FFilterFrame, &TFilterFrame::CloseClicked, this,
          [] { BrowserEventManager().CastNotification(cbfHideFilter); });

  // A node is read when it is first opened. The two tests keep it from being requested again when
  // it is folded and opened a second time, or while its job is still running.
  connect(FTree, &QTreeView::expanded, this, [this](const QModelIndex &AIndex) {
    const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
    if (node && !node->HasBeenExpanded && !FModel->IsLoading(AIndex))
      RequestChildren(AIndex);
  });
  // The node applied is the current one once it is also selected. Keys select it before making it current, a
  // click makes it current before selecting it: each change looks. The view makes the first row current when it
  // gets the focus without selecting it: that applies nothing (the entire collection would be read for a focus
  // change). A node already applied is not applied again.
  const auto applyCurrent = [this] {
    const QModelIndex current = FTree->selectionModel()->currentIndex();
    // FKeyDown holds back a run of arrow keys until the key is released. FRestoringSelection marks
    // a change made by the code, whose caller applies the node itself or leaves the shown tracks
    // as they are on purpose.
    if (FRestoringSelection || FKeyDown || !FTree->selectionModel()->isSelected(current))
      return;
    ApplyNode(current);
  };
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, applyCurrent);
  connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, applyCurrent);
  TMusicExplorerCache &cache = TMusicExplorerCache::GetInstance();
  // Queued, so that the slots run in the frame's own thread whichever thread sends the signal:
  // they change the model, which belongs to the main thread.
  connect(&cache, &TMusicExplorerCache::ItemCached, this, &TCustomBrowserViewFrame::CacheItemArrived,
          Qt::QueuedConnection);
  connect(&MusicExplorerCacheThreadSignals(), &TMusicExplorerCacheThreadSignals::Ended, this,
          &TCustomBrowserViewFrame::CacheThreadEnded, Qt::QueuedConnection);

  FFilterFrame->RethinkLibraries(FEnv.MainConnection ? FEnv.MainConnection() : nullptr);
  // Settings that can not be read are logged and the frame still comes up, with its filter
  // restored and its first refresh marked as due.
  try {
    UpdateSettings();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Exception in update settings: %1").arg(QString::fromUtf8(e.what())), elError);
  }
  FFilterFrame->RestoreCustomViewFilter();
  SetNeedsRefresh(true);
}

QString TCustomBrowserViewFrame::GetViewName() const { return ExplorerTr().MiscString(121); }

// An empty tree is not refreshed from here, since ShowView fills it when the view comes up.
void TCustomBrowserViewFrame::UpdateSettings()
{
  FUseRecursion = Glo()->Reg()->DBE_CustomViewAutoRecurse();
  if (FModel && FModel->rowCount() > 0)
    RefreshActionExecute();
}

void TCustomBrowserViewFrame::ShowView()
{
  TTavrinAbstractBrowserSubViewFrame::ShowView();
  if (NeedsRefresh() || FModel->rowCount() == 0) {
    RefreshView();
    return;
  }
  // While another view was shown the track list showed that view's tracks: it takes the highlighted node's again
  // (none highlighted: an empty list).
  const QModelIndex current = FTree->currentIndex();
  // Forced, because the node is usually still FLastBrowsingNode, and ApplyNode would take it for a
  // repeat and cast nothing.
  if (FModel->NodeOf(current))
    ApplyNode(current, true);
  else
    BrowserEventManager().CastNotification(dvgClearFileList);
}

// The need for a refresh is cleared once the rebuild has been started. Branches may still be
// loading at that point; Settled tells when they are in.
void TCustomBrowserViewFrame::RefreshView()
{
  TTavrinAbstractBrowserSubViewFrame::RefreshView();
  RefreshActionExecute();
  SetNeedsRefresh(false);
}

void TCustomBrowserViewFrame::FocusMainControl() { FTree->setFocus(); }

void TCustomBrowserViewFrame::SetFilterPanelVisible(bool AVisible) { FFilterFrame->setVisible(AVisible); }

TSQLCondition TCustomBrowserViewFrame::Filter() const { return FFilterFrame->GetSQLArgument(false); }

// The cache has to learn the new filter before the refresh, since the build jobs the refresh
// starts carry the new filter and may wait for types the cache fills.
void TCustomBrowserViewFrame::ApplyFilterActionExecute()
{
  FFilterFrame->UpdateFilter();
  TMusicExplorerCache::GetInstance().SetFilter(Filter());
  RefreshActionExecute();
  FFilterFrame->SaveFilterState(QStringLiteral("MediaLibrary.xml"));
}

// Goes on through the apply path, so the emptied filter reaches the cache, the tree and the saved
// state in the same order as a changed one.
void TCustomBrowserViewFrame::ResetFilterActionExecute()
{
  FFilterFrame->ResetFilter();
  ApplyFilterActionExecute();
}

// --- Roots and expansion.

void TCustomBrowserViewFrame::PopulateWithDefaultNodes()
{
  const TExplorerContext context = MainContext();
  QStringList order;
  for (const QString &line : Glo()->Reg()->MusicLibraryRootOrderList().split(QLatin1Char(';')))
    if (!order.contains(line))
      order << line;
  const QStringList visible = Glo()->Reg()->MusicLibraryRootVisibleList().split(QLatin1Char(';'));
  QList<TMusicLibraryNode> roots;
  for (int i = 0; i < order.size(); ++i) {
    // Visibility goes by position. A root is hidden when the visible list has an entry at its
    // place that is not "1"; where the list is shorter the root is shown. With "1;0" and three
    // roots in the order, the second is hidden and the third appears.
    if (i < visible.size() && visible.at(i) != QLatin1String("1"))
      continue;
    const TRootRow *row = RootRowOf(order.at(i).toInt());
    if (!row)
      continue;
    // Without a device manager there are no devices to show.
    TIPodManager *devices = TIPodManager::GetInstance();
    if (row->Type == mltDevicesRoot && !devices)
      continue;
    // Tells the tree whether a root can be opened before anything has been read. The entire
    // library has nothing below it, the devices root only has something while a device is there,
    // and the other roots are taken to have children until a build says otherwise.
    const bool children = row->Type == mltDevicesRoot ? devices->GetAnyDevices() : row->Type != mltEntireLibrary;
    roots << H::AddMLNode(RootCaption(context, row->Type, row->Text), row->Image, row->Image, row->Type, -1, children,
                          QString(), false);
  }
  // What points into the old tree is dropped with it. With no last node, the next ApplyNode is not
  // taken for a repeat. FPending stays as it is: jobs still running come back, find no node for
  // their serial and count themselves down.
  FLastBrowsingNode = QPersistentModelIndex();
  FWaitingForCache.clear();
  FModel->SetRoots(roots);
}

// A root the settings hide is not in the tree, so the index can be invalid and callers have to
// test it. A root type occurs once, which makes the first match the right one.
QModelIndex TCustomBrowserViewFrame::FindRootNode(TMusicLibraryType AType) const
{
  for (int row = 0; row < FModel->rowCount(); ++row) {
    const QModelIndex index = FModel->index(row, 0);
    if (FModel->NodeOf(index)->NodeType == AType)
      return index;
  }
  return QModelIndex();
}

// --- Devices.

namespace {
// The middle area switches to the device track list.
void ShowDeviceTrackListView()
{
  if (TActionDataModule *module = TActionDataModule::Instance())
    if (QAction *view = module->FindAction(QStringLiteral("ViewIPodAction")))
      view->trigger();
}
} // namespace

// A playlist node's own ID is that of the playlist, so its device is read from the parent node.
// Any other node, and an invalid index, gives -1.
int TCustomBrowserViewFrame::DeviceOfNode(const QModelIndex &AIndex) const
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  if (!node)
    return -1;
  if (node->NodeType == mltDeviceItem)
    return node->ID;
  if (node->NodeType == mltDeviceItemPlaylist)
    if (const TMusicLibraryNode *device = FModel->NodeOf(AIndex.parent()))
      return device->ID;
  return -1;
}

// The index has to be a device node, since its data is read without a test. The view is switched
// before the device is announced, so the device track list is the one in front by then.
void TCustomBrowserViewFrame::SelectDevice(const QModelIndex &AIndex)
{
  ShowDeviceTrackListView();
  BrowserEventManager().CastNotification(devSelectDevice, FModel->NodeOf(AIndex)->ID);
  FLastBrowsingNode = AIndex;
}

// A notification carries one number, but a playlist needs two, the device's and its own. They
// travel in an object on the stack, which is gone when this method returns: a receiver has to take
// what it needs during the call and not keep the pointer.
void TCustomBrowserViewFrame::SelectDevicePlaylist(const QModelIndex &AIndex)
{
  ShowDeviceTrackListView();
  TDevicePlaylistObject playlist({DeviceOfNode(AIndex), FModel->NodeOf(AIndex)->ID});
  BrowserEventManager().CastNotification(devSelectDevicePlaylist, -1, &playlist);
  FLastBrowsingNode = AIndex;
}

// AReRead makes the manager look for its devices again, which may take a while and therefore runs
// under the wait cursor. Without it the tree is just brought in line with what the manager already
// knows, as after an attach event. An index that is not the devices root is ignored.
void TCustomBrowserViewFrame::RebuildDevicesRoot(const QModelIndex &ANode, bool AReRead)
{
  TIPodManager *devices = TIPodManager::GetInstance();
  const TMusicLibraryNode *node = FModel->NodeOf(ANode);
  if (!devices || !node || node->NodeType != mltDevicesRoot)
    return;
  if (AReRead) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Glo()->UpdateStatusBar(ExplorerTr().MiscString(584), 2, -1);
    devices->RefreshDeviceList();
    Glo()->UpdateStatusBar(QString(), 2, -1);
    QGuiApplication::restoreOverrideCursor();
  }
  // Held persistently, because the rows below are replaced while the index is in use. The root is
  // folded first and opened again only when there is a device to show.
  const QPersistentModelIndex root(ANode);
  FTree->collapse(root);
  const QList<TMusicLibraryNode> children = devices->GetAnyDevices() ? BuildDeviceNodes(*devices) : QList<TMusicLibraryNode>();
  FModel->SetChildren(root, children, !children.isEmpty());
  if (!children.isEmpty())
    FTree->expand(root);
  // With the last device gone the device track list would go on showing its tracks. It is emptied,
  // but only while the device view is the one on screen, so that another view's list is left
  // alone.
  const TTavrinSession *session = TTavrinSession::GetInstance();
  if (FModel->rowCount(root) == 0 && session && session->MusicExplorerView() == mevIPod)
    BrowserEventManager().CastNotification(dvgClearFileList);
}

// The mount points are read again before the tree is touched, since BuildOptions hands the stored
// lists to the jobs and FileBrowserDropCopies compares drives by them.
void TCustomBrowserViewFrame::RefreshDevices()
{
  AddToLog(QStringLiteral("RefreshDevices"), elInfo);
  // A device brings or takes a mount point.
  FMountPoints = FEnv.MountPoints ? FEnv.MountPoints() : QStringList{QStringLiteral("/")};
  FDriveMountPoints = FEnv.DriveMountPoints ? FEnv.DriveMountPoints() : QStringList();
  RebuildDevicesRoot(FindRootNode(mltDevicesRoot), true);
  // The file browser's folders follow the drives that came or went.
  const TTavrinSession *session = TTavrinSession::GetInstance();
  if (isVisible() && session && session->MusicExplorerView() == mevFileBrowser)
    RefreshActionExecute();
}

void TCustomBrowserViewFrame::EjectDevice(const QModelIndex &AIndex)
{
  TIPodManager *devices = TIPodManager::GetInstance();
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  if (!devices || !node || node->NodeType != mltDeviceItem)
    return;
  const int device = node->ID;
  const QString drive = devices->DriveLetter(device);
  const QString playing = FEnv.PlayingFile ? FEnv.PlayingFile().trimmed() : QString();
  // A device holding the file being played stays.
  if (!playing.isEmpty() && !drive.isEmpty() && paths::IsSameOrInside(playing, drive)) {
    MessageDlg(ExplorerTr().MiscString(484), mtError, QMessageBox::Ok);
    return;
  }
  // The answer comes later, and a refresh may have replaced the tree by then. The node is held
  // persistently and an invalid one counts like a No; the device number and its drive are copied,
  // as they do not depend on the tree.
  const QPersistentModelIndex target(AIndex);
  auto *ask = new QMessageBox(QMessageBox::Question, QString(),
                              FillTemplate(ExplorerTr().MiscString(477), {node->DisplayName}),
                              QMessageBox::Yes | QMessageBox::No, this);
  ask->setAttribute(Qt::WA_DeleteOnClose);
  connect(ask, &QMessageBox::finished, this, [this, ask, target, device, drive](int) {
    if (ask->clickedButton() != ask->button(QMessageBox::Yes) || !target.isValid())
      return;
    TIPodManager *manager = TIPodManager::GetInstance();
    if (!manager)
      return;
    FPreviousFocusedNode = QPersistentModelIndex();
    // Set before the ejection, because the report of it comes back as an event: OnTavrinEvent
    // compares the drive with this one and then skips the rebuild. A failed ejection clears it
    // again, so that a later event for the same drive is not mistaken for our own.
    FIpodRemoveDriveLetter = drive;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool removed = manager->EjectDevice(device);
    QGuiApplication::restoreOverrideCursor();
    if (!removed) {
      FIpodRemoveDriveLetter.clear();
      return;
    }
    // The node after it in tree order, else the node before its parent.
    QModelIndex next = target.sibling(target.row() + 1, 0);
    // With devices A, B and C, ejecting B moves the highlight to C. Ejecting C finds no sibling
    // after it and goes to the root just before the devices root. If the devices root is the first
    // row, no node is chosen.
    if (!next.isValid()) {
      const QModelIndex parent = target.parent();
      next = parent.row() > 0 ? parent.sibling(parent.row() - 1, 0) : QModelIndex();
    }
    // Removing the row moves those after it up by one; the persistent index follows, a plain one
    // would point at the wrong node.
    const QPersistentModelIndex keep(next);
    FModel->RemoveNode(target);
    if (keep.isValid()) {
      FTree->setCurrentIndex(keep);
      FTree->setFocus();
      BrowserEventManager().CastNotification(dvgClearFileList);
    }
  });
  ask->open();
}

void TCustomBrowserViewFrame::RefreshDevicesOfNode(const QModelIndex &AIndex)
{
  // The devices root is rebuilt from any of its nodes.
  QModelIndex root = AIndex;
  while (root.parent().isValid())
    root = root.parent();
  RebuildDevicesRoot(root, true);
}

void TCustomBrowserViewFrame::NewDevicePlaylist(const QModelIndex &AIndex)
{
  const int device = DeviceOfNode(AIndex);
  if (device < 0)
    return;
  TIPodManager *manager = TIPodManager::GetInstance();
  if (!manager)
    return;
  // The callback may come when the frame is already gone, so it holds a QPointer and asks for the
  // manager again instead of capturing it. An empty name makes no playlist. The refresh comes
  // last, as the playlist nodes are built from what the manager holds.
  const QPointer<TCustomBrowserViewFrame> self(this);
  TNewIpodPlaylist::NewIpodPlaylist(*manager, device, this, [self, device](const QString &AName) {
    TIPodManager *manager = TIPodManager::GetInstance();
    if (!self || !manager || AName.isEmpty())
      return;
    manager->CreateNewPlaylist(device, AName);
    manager->SaveDevice(device);
    self->RefreshActionExecute();
  });
}

void TCustomBrowserViewFrame::EditDevicePlaylist(const QModelIndex &AIndex)
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  const int device = DeviceOfNode(AIndex);
  // Playlist IDs from kFirstOTGPlaylistID up form a range of their own that the manager handles
  // with separate functions; those are not renamed here.
  if (!node || node->NodeType != mltDeviceItemPlaylist || node->ID >= kFirstOTGPlaylistID)
    return;
  const int playlist = node->ID;
  TIPodManager *manager = TIPodManager::GetInstance();
  if (!manager)
    return;
  const QPointer<TCustomBrowserViewFrame> self(this);
  TNewIpodPlaylist::EditIpodPlaylist(*manager, device, node->DisplayName, this,
                                     [self, device, playlist](const QString &AName) {
                                       TIPodManager *manager = TIPodManager::GetInstance();
                                       if (!self || !manager || AName.isEmpty())
                                         return;
                                       manager->ChangePlaylistName(device, playlist, AName);
                                       manager->SaveDevice(device);
                                       self->RefreshActionExecute();
                                     });
}

void TCustomBrowserViewFrame::DeleteDevicePlaylist(const QModelIndex &AIndex)
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  const int device = DeviceOfNode(AIndex);
  if (!node || node->NodeType != mltDeviceItemPlaylist)
    return;
  const int playlist = node->ID;
  auto *ask = new QMessageBox(QMessageBox::Question, QString(), ExplorerTr().PlaylistBrowserString(1),
                              QMessageBox::Yes | QMessageBox::No, this);
  ask->setAttribute(Qt::WA_DeleteOnClose);
  connect(ask, &QMessageBox::finished, this, [this, ask, device, playlist](int) {
    TIPodManager *manager = TIPodManager::GetInstance();
    if (ask->clickedButton() != ask->button(QMessageBox::Yes) || !manager)
      return;
    // Both kinds of playlist share the ID of the node. Below kFirstOTGPlaylistID it is passed on
    // as it is, from there on as the distance from that constant: if the constant were 1000, node
    // ID 1002 would mean the OTG playlist 2.
    if (playlist < kFirstOTGPlaylistID)
      manager->DeletePlaylist(device, playlist);
    else
      manager->DeleteOTGPlaylist(device, playlist - kFirstOTGPlaylistID);
    manager->SaveDevice(device);
    RefreshActionExecute();
  });
  ask->open();
}

void TCustomBrowserViewFrame::CreatePlaylistFromOTG(const QModelIndex &AIndex)
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  const int device = DeviceOfNode(AIndex);
  // The test is the reverse of the one in EditDevicePlaylist: here only a node in the OTG range
  // goes through, and its place in that range is what the manager is given.
  if (!node || node->NodeType != mltDeviceItemPlaylist || node->ID < kFirstOTGPlaylistID)
    return;
  const int otg = node->ID - kFirstOTGPlaylistID;
  TIPodManager *manager = TIPodManager::GetInstance();
  if (!manager)
    return;
  const QPointer<TCustomBrowserViewFrame> self(this);
  TNewIpodPlaylist::NewOTGPlaylist(*manager, device, this, [self, device, otg](const QString &AName) {
    TIPodManager *manager = TIPodManager::GetInstance();
    if (!self || !manager || AName.isEmpty())
      return;
    manager->CreatePlaylistFromOTG(device, otg, AName);
    manager->SaveDevice(device);
    self->RefreshActionExecute();
  });
}

// Made anew for each use, so changed settings are seen at once. The context borrows FDBFields from
// the frame and must not be used after it. NodeSQL adds the main connection itself; this method
// leaves Connection as the environment gave it.
TExplorerContext TCustomBrowserViewFrame::MainContext() const
{
  TExplorerContext context = FEnv.Context ? FEnv.Context() : TExplorerContext();
  context.Fields = FDBFields.get();
  if (!context.Translation)
    context.Translation = &ExplorerTr();
  context.FolderPathOf = [](const TMusicLibraryChain &c) { return GetFullPathForMLNode(c, true); };
  return context;
}

// Collects on the main thread what a build needs from the settings, the session and the standard
// folders, so that the job does not have to reach for them from the worker's thread. Changes made
// after the job was posted take effect with the next one.
TExplorerBuildOptions TCustomBrowserViewFrame::BuildOptions() const
{
  TExplorerBuildOptions options;
  const TTavrinSession *s = TTavrinSession::GetInstance();
  options.CacheThreadActive = s && s->MusicExplorerCacheThreadActive();
  options.XPSorting = Glo()->Reg()->PREFS_UseXPSorting();
  options.MountPoints = FMountPoints;
  options.DriveMountPoints = FDriveMountPoints;
  options.DriveCaption = &DriveCaptionOf;
  options.DesktopFolder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  options.DocumentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  for (const QString &line : Glo()->Reg()->DBE_FBExtraPaths().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    options.FBExtraPaths << line.trimmed();
  // The trailing slash lets a comparison of beginnings tell folders apart: "/music/" is the start
  // of "/music/a" but not of "/music2". Empty lines are skipped, as an empty path with a slash
  // would be the whole disc.
  for (const QString &line : Glo()->Reg()->DBE_FBExcludePaths().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    options.FBExcludePaths << paths::WithTrailingSlash(line.trimmed());
  return options;
}

// Fills a node in one of two ways. The devices root and its devices are answered at once from the
// manager, so the children are there when the call returns; other nodes get a loading row and a
// job, and ChildrenBuilt fills them later.
void TCustomBrowserViewFrame::RequestChildren(const QModelIndex &AIndex)
{
  const TMusicLibraryChain chain = FModel->ChainOf(AIndex);
  if (chain.isEmpty())
    return;
  // The device manager answers from what it has read.
  if (TIPodManager *devices = TIPodManager::GetInstance()) {
    const TMusicLibraryNode &node = chain.last();
    if (node.NodeType == mltDevicesRoot || node.NodeType == mltDeviceItem) {
      const QList<TMusicLibraryNode> children =
          node.NodeType == mltDevicesRoot
              ? BuildDeviceNodes(*devices)
              : BuildDevicePlaylistNodes(*devices, node.ID, ExplorerTr().MiscString(583));
      FModel->SetChildren(AIndex, children, !children.isEmpty());
      return;
    }
  }
  // The count goes up once for each job posted, here and for file moves and copies, and down once
  // when its result is handled. Busy and Settled rely on the two staying in balance, so a new kind
  // of job has to do both, on failure as well.
  FModel->BeginLoading(AIndex);
  ++FPending;
  // The job names its node by the serial and not by an index: rows may be added, removed or
  // replaced before the result arrives.
  const quint64 serial = FModel->SerialOf(AIndex);
  PostExplorerBuild(*FWorker, this, MainContext(), chain, Filter(), BuildOptions(),
                    [this, serial](const TExplorerBuild &ABuild, const QString &AError) {
                      ChildrenBuilt(serial, ABuild, AError);
                    });
}

// Takes the result of one job on the main thread. When the node has gone in the meantime the
// result is dropped, but the count, the restore and the walk still have to be served, so there is
// no early return.
void TCustomBrowserViewFrame::ChildrenBuilt(quint64 ASerial, const TExplorerBuild &ABuild, const QString &AError)
{
  --FPending;
  const QModelIndex index = FModel->IndexOfSerial(ASerial);
  if (index.isValid()) {
    if (!AError.isEmpty()) {
      AddToLog(QStringLiteral("Music explorer: the children of \"%1\" could not be read: %2")
                   .arg(FModel->NodeOf(index)->DisplayName, AError),
               elError);
      // A node that could not be read loses its loading row and is marked as having no children,
      // so it does not seem to load for ever.
      FModel->SetChildren(index, {}, false);
    } else if (ABuild.WaitForCache != mltNone) {
      const TTavrinSession *s = TTavrinSession::GetInstance();
      // Waiting is right only while a signal is still to come. The thread may have filled the type
      // or ended after the job looked, and a node put on the list after the last signal would keep
      // its loading row for good, so both are tested again here.
      if ((s && s->MusicExplorerCacheThreadActive()) &&
          !TMusicExplorerCache::GetInstance().IsCached(ABuild.WaitForCache)) {
        // The cache thread fills the type; the node keeps its loading row until then.
        FWaitingForCache[int(ABuild.WaitForCache)] << ASerial;
      } else {
        // Filled, or the thread ended, while the job ran: built again now.
        FModel->SetChildren(index, {}, true);
        // The new job gets fresh BuildOptions, so it sees whether the cache thread still runs and
        // does not wait for one that has ended.
        RequestChildren(index);
      }
    } else {
      AddToLog(QStringLiteral("Music explorer: %1 children of \"%2\"")
                   .arg(QString::number(ABuild.Children.size()), FModel->NodeOf(index)->DisplayName),
               elInfo, true);
      FModel->SetChildren(index, ABuild.Children, ABuild.HasChildren);
    }
  }
  // The restore holds still for one node at a time. It is let go when that node's result is in, be
  // it children or an error, but not when the node was just put on the waiting list: then the job
  // CacheItemArrived starts later lets it go.
  if (FRestoreWaitSerial == ASerial && !FWaitingForCache.value(int(ABuild.WaitForCache)).contains(ASerial))
    FRestoreWaitSerial = 0;
  // Both return at once when they have nothing to do or still wait for a node, so calling them
  // after each result is enough to carry them through the tree.
  ContinueRestore();
  ContinueWalk();
  CheckSettled();
}

void TCustomBrowserViewFrame::CacheItemArrived(int AType)
{
  // The type is taken off the list before the new jobs are posted. A node whose job still asks for
  // the cache can then be entered afresh, and Busy no longer counts the old entry.
  const QList<quint64> waiting = FWaitingForCache.take(AType);
  for (quint64 serial : waiting) {
    const QModelIndex index = FModel->IndexOfSerial(serial);
    if (!index.isValid())
      continue;
    // The node keeps its loading row; its children are built again, now from the cache.
    FModel->SetChildren(index, {}, true);
    RequestChildren(index);
  }
  CheckSettled();
}

void TCustomBrowserViewFrame::CacheThreadEnded()
{
  // A type the thread did not fill (its query failed) is built without waiting from now on.
  const QList<int> types = FWaitingForCache.keys();
  // Works on a copy of the keys, because CacheItemArrived takes entries out of the map during the
  // loop.
  for (int type : types)
    CacheItemArrived(type);
}

// FRestoreFocus counts as work although nothing may be loading: the highlight is set at the end of
// a restore, so a tree with all its branches in can still change its selection and the shown
// tracks.
bool TCustomBrowserViewFrame::Busy() const
{
  return FPending > 0 || !FWaitingForCache.isEmpty() || !FRestoreQueue.empty() || FRestoreFocus || FWalk.has_value();
}

// Called at the end of many steps, so Settled can come several times with no work in between.
// Receivers have to put up with repeats.
void TCustomBrowserViewFrame::CheckSettled()
{
  if (!Busy())
    Q_EMIT Settled();
}

// --- Selection.

QModelIndex TCustomBrowserViewFrame::ActiveNode() const
{
  // While a pop-up menu is open, and until the queued reset after it hides, commands go to the
  // node it was opened on. A right click puts the highlight back on the earlier node, so the
  // menu's node and the current one can differ.
  return FPopupNode.isValid() ? QModelIndex(FPopupNode) : FTree->currentIndex();
}

const TMusicLibraryNode *TCustomBrowserViewFrame::ActiveData() const { return FModel->NodeOf(ActiveNode()); }

TSQLCondition TCustomBrowserViewFrame::BuildTrackListSQL(const TSQLCondition &ANodeSQL, bool AForceCustomSQL,
                                                         TDatabaseType AEngine)
{
  // A custom statement is complete as it stands. Anything else is a bare condition, which gets its
  // SELECT, FROM and WHERE below.
  if (AForceCustomSQL)
    return ANodeSQL;
  TSQLCondition sql(QStringLiteral("SELECT tblDetail.detail_id "));
  // The FROM part is derived from the text handed in. Adding tblDetail.detail_id names the main
  // table in that text even when the condition itself is empty.
  sql += TDatabaseFromHelper::GetFromArgument(ANodeSQL.SQL + QStringLiteral(" tblDetail.detail_id"), true, false,
                                              AEngine);
  // An empty condition adds no WHERE, and the statement then selects every track. Callers for whom
  // empty means "nothing" have to test before they come here.
  if (!ANodeSQL.IsEmpty()) {
    sql += QStringLiteral(" WHERE ");
    sql += ANodeSQL;
  }
  return sql;
}

// Empty is returned for an invalid index, for a node that has no condition and for a failed query,
// which is logged; the caller can not tell them apart. AForceCustom, ASub and ALimiter are filled
// along with the condition and are valid only together with it.
TSQLCondition TCustomBrowserViewFrame::NodeSQL(const QModelIndex &AIndex, const TSQLCondition &AFilter, bool ARecurse,
                                              bool &AForceCustom, TSQLCondition &ASub,
                                              TQueryContentLimiter &ALimiter) const
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  if (!node)
    return TSQLCondition();
  TExplorerContext context = MainContext();
  context.Connection = FEnv.MainConnection ? FEnv.MainConnection() : nullptr;
  try {
    return H::GetFileListSQL(context, FModel->ChainOf(AIndex), AFilter, AForceCustom, ARecurse, ASub, ALimiter);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Music explorer: the tracks of \"%1\" could not be read: %2")
                 .arg(node->DisplayName, QString::fromUtf8(e.what())),
             elError);
  }
  return TSQLCondition();
}

// The base of the commands on a whole node: dragged files, tools, export, the play queue and the
// removal of a folder start from this statement. Passing an empty filter makes them act on tracks
// the tree does not show at the moment.
TSQLCondition TCustomBrowserViewFrame::WholeNodeStatement(const QModelIndex &AIndex,
                                                         TQueryContentLimiter &ALimiter) const
{
  // The whole node, below it too, whatever the filter.
  bool forceCustom = false;
  TSQLCondition sub;
  const TSQLCondition sql = NodeSQL(AIndex, TSQLCondition(), true, forceCustom, sub, ALimiter);
  // The test has to come before the wrapping: BuildTrackListSQL would turn an empty condition into
  // a statement for the whole collection, and a failed query would then remove or queue every
  // track.
  return sql.IsEmpty() ? sql : BuildTrackListSQL(sql, forceCustom, MainContext().Engine);
}

// Called by the model for the files behind a node. An error is logged and gives an empty list, so
// no exception leaves through the model and the view.
QStringList TCustomBrowserViewFrame::NodeFiles(const QModelIndex &AIndex) const
{
  TAdoConnection *connection = FEnv.MainConnection ? FEnv.MainConnection() : nullptr;
  if (!connection)
    return {};
  TQueryContentLimiter limiter;
  const TSQLCondition statement = WholeNodeStatement(AIndex, limiter);
  if (statement.IsEmpty())
    return {};
  try {
    return TExplorerNodeCommands::NodeFiles(*connection, statement);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Music explorer: the files of a dragged node could not be read: %1")
                 .arg(QString::fromUtf8(e.what())),
             elError);
  }
  return {};
}

// No value means there was nothing to ask, because the node or the connection is missing. An empty
// list means that no volume was found or the query failed. AddFilesToNode stops on the first and
// still opens the wizard on the second; UpdateNode does nothing for either.
std::optional<QList<int>> TCustomBrowserViewFrame::VolumesOfNode(const QModelIndex &AIndex) const
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  TAdoConnection *connection = FEnv.MainConnection ? FEnv.MainConnection() : nullptr;
  if (!node || !connection)
    return std::nullopt;
  try {
    return TExplorerNodeCommands::VolumesOfNode(*connection, node->NodeType, node->ID);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Music explorer: the volumes of \"%1\" could not be read: %2")
                 .arg(node->DisplayName, QString::fromUtf8(e.what())),
             elError);
  }
  return QList<int>();
}

int TCustomBrowserViewFrame::AddFilesToNode(const QModelIndex &AIndex)
{
  const std::optional<QList<int>> volumes = VolumesOfNode(AIndex);
  if (!volumes)
    return -1;
  // The node's one volume; the user chooses when it stands for several or none.
  const int volume = volumes->size() == 1 ? volumes->front() : -1;
  // Written before the wizard is triggered, so the choice is there when it opens. A node on volume
  // 3 alone stores 3; one on volumes 3 and 4 stores -1. The method returns the same number, so -1
  // is also what comes back when no node was given.
  Glo()->Reg()->SetDBE_ActiveAddVolumeID(volume);
  if (TActionDataModule *module = TActionDataModule::Instance())
    if (QAction *wizard = module->FindAction(QStringLiteral("AddFilesWizardAction")))
      wizard->trigger();
  return volume;
}

// Passes a row of tests before it opens a window: the tool is registered, the node has a
// statement, there is at least one file and no running job holds one of them. False means no
// window was opened; only a tool that is not registered is told to the user.
bool TCustomBrowserViewFrame::InvokeToolForNode(const QModelIndex &AIndex, TExplorerTool ATool)
{
  const QString toolWindow = ExplorerToolWindow(ATool);
  if (!HasToolWindow(toolWindow)) {
    // Indexed by the value of the tool, with nothing at 0, so the order here has to follow
    // TExplorerTool. A tool added there needs its name added at the same place.
    static const char *const names[] = {"", "EditTagsNodeAction", "TEsmAction", "RenameFilesNodeAction",
                                        "AnalyzeNodeAction"};
    MessageDlg(TActionDataModule::NotAvailableText(TExplorerMenus::Caption(QLatin1String(names[int(ATool)]))),
               mtInformation, QMessageBox::Ok);
    return false;
  }
  TAdoConnection *connection = FEnv.MainConnection ? FEnv.MainConnection() : nullptr;
  TQueryContentLimiter limiter;
  const TSQLCondition statement = WholeNodeStatement(AIndex, limiter);
  if (!connection || statement.IsEmpty())
    return false;
  // Renaming and analysing work on files that are there; the editors edit the rows of missing ones too.
  const bool existingOnly = ATool == TExplorerTool::RenameFiles || ATool == TExplorerTool::AnalyzeFiles;
  TToolFileList files;
  try {
    TExplorerNodeCommands::NodeToolFiles(*connection, statement, existingOnly, files);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Music explorer: the files of a node could not be read: %1").arg(QString::fromUtf8(e.what())),
             elError);
    return false;
  }
  if (files.Count() == 0)
    return false;
  // A file a running job holds keeps every tool closed.
  TSelectionJobChecks &jobs = SelectionJobChecks();
  for (int i = 0; i < files.Count(); ++i)
    if (jobs.FileIsInJobList(files.GetFilename(i)))
      return false;
  if (!OpenToolWindow(toolWindow, ToolWindowRequestFor(files, window()), QString()))
    return false;
  // The tools change the tracks: the id lists of the queries are read again (a rename moves files between folders).
  if (ATool == TExplorerTool::RenameFiles) {
    TSQLDetailIDCacheClass::GetInstance().ClearCache();
  } else {
    // RemoveItems is given the types to keep, the opposite of RemoveItemsByType, which is given
    // the types to drop. Edited tags do not move files, so the lists of the folders remain valid.
    TMusicLibraryTypes keep;
    keep.set(mltPath);
    keep.set(mltMyComputerRoot);
    TSQLDetailIDCacheClass::GetInstance().RemoveItems(keep);
  }
  return true;
}

// True says that the export window was asked for with the node's statement, not that a playlist
// was written.
bool TCustomBrowserViewFrame::ExportNodePlaylist(const QModelIndex &AIndex)
{
  const QString caption = TExplorerMenus::Caption(QStringLiteral("ExportPlaylistNodeAction"));
  if (!HasToolWindow(QStringLiteral("PlaylistExport"))) {
    MessageDlg(TActionDataModule::NotAvailableText(caption), mtInformation, QMessageBox::Ok);
    return false;
  }
  TQueryContentLimiter limiter;
  const TSQLCondition statement = WholeNodeStatement(AIndex, limiter);
  if (statement.IsEmpty())
    return false;
  OpenToolWindow(QStringLiteral("PlaylistExport"),
                 ToolWindowRequestFor(TExplorerNodeCommands::ExportStatement(statement), window()), caption);
  return true;
}

void TCustomBrowserViewFrame::RemoveLibraryOrVolume(const QModelIndex &AIndex)
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  if (!node || (node->NodeType != mltLibrary && node->NodeType != mltVolume))
    return;
  // The type and the ID are copied before the question is shown, as the node may have been
  // replaced when the answer arrives.
  const bool library = node->NodeType == mltLibrary;
  const int id = node->ID;
  auto *ask = new QMessageBox(QMessageBox::Question, QString(), ExplorerTr().MiscString(library ? 109 : 110),
                              QMessageBox::Yes | QMessageBox::No, this);
  ask->setAttribute(Qt::WA_DeleteOnClose);
  // No nested event loop: the answer comes back by the signal.
  connect(ask, &QMessageBox::finished, this, [this, library, id](int AResult) {
    TTavrinDataModule *data = FEnv.DataModule ? FEnv.DataModule() : nullptr;
    if (AResult != QMessageBox::Yes || !data)
      return;
    // The data module refuses while a job of the library runs; then nothing is told.
    if (!(library ? data->DeleteLibrary(id) : data->DeleteVolume(id, true)))
      return;
    // This notice comes back to OnTavrinEvent, which updates the libraries of the filter panel and
    // rebuilds the tree. It is sent only after the data module reported success, so a refused
    // deletion leaves the views as they are.
    BrowserEventManager().CastNotification(library ? dvgDeleteLibrary : dvgDeleteVolume, id);
    BrowserEventManager().CastNotification(dvgRefreshViews, -1);
    BrowserEventManager().CastNotification(dflClearList, -1);
  });
  ask->open();
}

void TCustomBrowserViewFrame::AskCategoryName(const QString &ATitle, const QString &AInitial,
                                              std::function<void(const QString &)> AName)
{
  // The namespace is spelled out because the plain name would find this method again and call it
  // without end.
  tavrin::AskCategoryName(this, ATitle, AInitial, std::move(AName));
}

// The id lists go before the refresh: that applies the highlighted node again, and the old lists
// would otherwise still be there to answer it.
void TCustomBrowserViewFrame::CategoriesChanged()
{
  TMusicLibraryTypes types;
  types.set(mltCategory);
  types.set(mltUserCategoriesRoot);
  TSQLDetailIDCacheClass::GetInstance().RemoveItemsByType(types);
  RefreshActionExecute();
}

void TCustomBrowserViewFrame::NewCategory(const QModelIndex &AIndex)
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  if (!node || (node->NodeType != mltCategory && node->NodeType != mltUserCategoriesRoot))
    return;
  // Under the categories root the new category is a top-level one.
  const int parent = node->NodeType == mltCategory ? node->ID : -1;
  AskCategoryName(TExplorerMenus::Caption(QStringLiteral("NewCategoryAction")), QString(),
                  [this, parent](const QString &AName) {
                    if (TTavrinDataModule *data = FEnv.DataModule ? FEnv.DataModule() : nullptr) {
                      data->CreateNewCategory(AName, parent, 0);
                      CategoriesChanged();
                    }
                  });
}

void TCustomBrowserViewFrame::EditCategory(const QModelIndex &AIndex)
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  if (!node || node->NodeType != mltCategory)
    return;
  // A category's picture number is an index into the volume and category list and is handed back
  // unchanged, so a new name does not cost the category its picture. A node without a picture (-1)
  // is stored with 0.
  const int id = node->ID, icon = std::max(node->ImageIndex, 0);
  AskCategoryName(TExplorerMenus::Caption(QStringLiteral("EditCategoryAction")), node->DisplayName,
                  [this, id, icon](const QString &AName) {
                    if (TTavrinDataModule *data = FEnv.DataModule ? FEnv.DataModule() : nullptr) {
                      data->UpdateCategory(id, AName, icon);
                      CategoriesChanged();
                    }
                  });
}

void TCustomBrowserViewFrame::RemoveCategory(const QModelIndex &AIndex)
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  if (!node || node->NodeType != mltCategory)
    return;
  const int id = node->ID;
  auto *ask = new QMessageBox(QMessageBox::Question, TExplorerMenus::Caption(QStringLiteral("DeleteCategoryAction")),
                              ExplorerTr().MiscString(117), QMessageBox::Yes | QMessageBox::No, this);
  ask->setAttribute(Qt::WA_DeleteOnClose);
  connect(ask, &QMessageBox::finished, this, [this, id](int AResult) {
    TTavrinDataModule *data = FEnv.DataModule ? FEnv.DataModule() : nullptr;
    if (AResult != QMessageBox::Yes || !data)
      return;
    data->DeleteCategory(id);
    CategoriesChanged();
  });
  ask->open();
}

// An empty query normally means an empty list. AForceCast is for the entire library, where an
// empty condition stands for all tracks, and for statements known to be filled. The receivers get
// the frame's one item, which the next node overwrites, so they have to copy what they keep.
void TCustomBrowserViewFrame::CastMusicLibraryItem(bool AForceCast)
{
  if (AForceCast || !FMusicLibraryItem->SQL.IsEmpty())
    BrowserEventManager().CastNotification(cbfMusicLibraryChange, -1, FMusicLibraryItem.get());
  else
    BrowserEventManager().CastNotification(dvgClearFileList);
}

// Shows a node with all below it, whatever FUseRecursion says. A folder goes by a path query,
// libraries and volumes by a complete statement, other nodes by FillMusicLibraryItem with
// recursion switched on. FLastBrowsingNode is not changed here.
void TCustomBrowserViewFrame::RecurseNode(const QModelIndex &AIndex)
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  if (!node)
    return;
  if (node->NodeType == mltPath) {
    // A folder with all below it, always under the filter.
    FMusicLibraryItem->SQL =
        H::GetPathRecursedQuery(MainContext().Engine, FolderOfNode(AIndex, false), Filter());
    FMusicLibraryItem->SubSQL = TSQLCondition();
    FMusicLibraryItem->NodeType = mltPath;
    FMusicLibraryItem->ID = node->ID;
    FMusicLibraryItem->ForceCustomSQL = false;
    CastMusicLibraryItem(false);
    return;
  }
  if (node->NodeType == mltLibrary || node->NodeType == mltVolume || node->NodeType == mltLibraryVolumeRoot) {
    // Every track of the library or volume, whatever the tree shows of it.
    TSQLCondition sql(QStringLiteral("SELECT tblDetail.detail_id FROM tblDetail INNER JOIN tblVolumes ON "
                                     "tblVolumes.volume_id = tblDetail.volume_id INNER JOIN tblLibraries ON "
                                     "tblLibraries.library_id = tblVolumes.library_id"));
    // For the root of libraries and volumes neither condition is added. The inner joins then give
    // every track whose volume belongs to a library.
    if (node->NodeType == mltLibrary)
      sql += TSQLCondition(QStringLiteral(" WHERE tblLibraries.library_id = ?"), {node->ID});
    else if (node->NodeType == mltVolume)
      sql += TSQLCondition(QStringLiteral(" WHERE tblVolumes.volume_id = ?"), {node->ID});
    FMusicLibraryItem->SQL = sql;
    // The text above is a whole SELECT. This flag marks it as such, so that it is not taken for a
    // bare condition and wrapped once more.
    FMusicLibraryItem->ForceCustomSQL = true;
    CastMusicLibraryItem(true);
    return;
  }
  FillMusicLibraryItem(AIndex, Glo()->Reg()->DBE_ApplyFilterToFileList() ? Filter() : TSQLCondition(), true);
  CastMusicLibraryItem(node->NodeType == mltEntireLibrary);
}

// The item is shared by all nodes, so its fields are written anew each time. An invalid index
// leaves an empty query, the type mltNone and the ID -1, which CastMusicLibraryItem turns into an
// empty list unless it is forced.
void TCustomBrowserViewFrame::FillMusicLibraryItem(const QModelIndex &AIndex, const TSQLCondition &AFilter,
                                                   bool ARecurse)
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  bool forceCustom = false;
  TSQLCondition sub;
  TQueryContentLimiter limiter;
  FMusicLibraryItem->SQL = NodeSQL(AIndex, AFilter, ARecurse, forceCustom, sub, limiter);
  FMusicLibraryItem->SubSQL = sub;
  FMusicLibraryItem->NodeType = node ? node->NodeType : mltNone;
  FMusicLibraryItem->ID = node ? node->ID : -1;
  FMusicLibraryItem->Limiter = limiter;
  FMusicLibraryItem->ForceCustomSQL = forceCustom;
}

// What a drop does depends on the target: rating, release type, category, album, tag value or
// folder. The cases that break reach the end, where list and tree are read again. The folder case
// returns earlier, because its files are moved in the worker and FilesMovedToFolder refreshes when
// they are there.
bool TCustomBrowserViewFrame::DropTracksOnNode(const QModelIndex &AIndex, const QStringList &AFiles, bool AMove)
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  const TMusicLibraryNode *shown = FModel->NodeOf(FLastBrowsingNode);
  // The drop is judged by the node whose tracks the list shows, FLastBrowsingNode, and not by the
  // highlighted one; the two can differ during a right click or a drag.
  if (!node || AFiles.isEmpty() ||
      !TExplorerNodeCommands::AcceptsTrackDrop(shown ? shown->NodeType : mltNone, node->NodeType,
                                               QModelIndex(FLastBrowsingNode) == AIndex))
    return false;
  TActionDataModule *module = TActionDataModule::Instance();
  switch (node->NodeType) {
  case mltRating:
    if (!module)
      return false;
    // The list's selection gets the node's rating (1 to 10 in the tree, 0 to 255 in the tags).
    module->Rating = TQWJClassHelper::UpsizeRating(quint8(node->ID));
    module->SetRatingAction->trigger();
    break;
  case mltReleaseType:
    if (!module)
      return false;
    // An action is triggered without an argument, so the value has to lie in the module before the
    // trigger.
    module->ReleaseType = quint8(node->ID);
    module->SetReleaseTypeAction->trigger();
    break;
  case mltCategory: {
    TTavrinDataModule *data = FEnv.DataModule ? FEnv.DataModule() : nullptr;
    if (!data)
      return false;
    for (const QString &file : AFiles) {
      const int id = data->GetDetailIDForFile(file);
      if (id < 0)
        continue;
      // A move takes the track out of all its categories first and then adds this one, in that
      // order, as the other way round would remove the new row too. A copy leaves the other
      // categories as they are.
      if (AMove)
        data->DeleteFromAllCategories(id);
      data->InsertIntoCategory(node->ID, id);
    }
    TMusicLibraryTypes types;
    types.set(mltCategory);
    types.set(mltUserCategoriesRoot);
    TSQLDetailIDCacheClass::GetInstance().RemoveItemsByType(types);
    break;
  }
  case mltAlbum: {
    // The tracks join the album: into its folder, with its name in their tags, once the user agrees.
    IExplorerWrites *tools = FEnv.Writes.get();
    TAdoConnection *connection = FEnv.MainConnection ? FEnv.MainConnection() : nullptr;
    if (!tools || !connection) {
      MessageDlg(TActionDataModule::NotAvailableText(node->DisplayName), mtInformation, QMessageBox::Ok);
      return false;
    }
    QString question = ExplorerTr().GetStringByControlname(QStringLiteral("CustomBrowser"),
                                                          QStringLiteral("MoveToAlbumQuestion"), QStringLiteral("Caption"));
    if (question.isEmpty())
      question = QStringLiteral("Move the tracks to this album?");
    if (!DSAConfirm(question, QStringLiteral("Album Browser Move Items")))
      return false;
    // The album's folder is the folder of its tracks.
    auto rs = connection->Query(QStringLiteral("SELECT path FROM tblDetail WHERE album_id = ? ORDER BY detail_id"),
                                {node->ID});
    // The track with the lowest ID decides when the album's tracks lie in several folders. An
    // album without tracks gives an empty folder, and no volume is looked up for it.
    const QString folder = rs->Eof() ? QString() : rs->Field(0).toString();
    TTavrinDataModule *data = FEnv.DataModule ? FEnv.DataModule() : nullptr;
    bool newPath = false;
    const int volume =
        data && !folder.isEmpty() ? data->CalculateVolumeIDForPath(paths::WithTrailingSlash(folder), newPath) : -1;
    // A true result says that the move was started. The callback gets the files that were moved as
    // pairs of old and new path: the queue's entries follow them, then the id lists are dropped.
    const bool started = tools->MoveTracksToAlbum(AFiles, node->ID, folder, volume, newPath,
                                                  [](const QList<QPair<QString, QString>> &AMoved) {
                                                    if (IPlayQueueContext *queue = PlayQueueContext())
                                                      for (const auto &[from, to] : AMoved)
                                                        queue->MoveEntries(from, to);
                                                    TSQLDetailIDCacheClass::GetInstance().ClearCache();
                                                  });
    if (!started) {
      MessageDlg(TActionDataModule::NotAvailableText(node->DisplayName), mtInformation, QMessageBox::Ok);
      return false;
    }
    break;
  }
  case mltArtist:
  case mltTitle:
  case mltGenre:
  case mltUncategorizedGenresChild:
  case mltPublisher:
  case mltRecYear:
  case mltRelYear: {
    // The tracks take the node's value in their tags and rows.
    IExplorerWrites *tools = FEnv.Writes.get();
    const TExplorerContext context = MainContext();
    // With sort orders shown the caption is a sort order, not the name itself.
    const bool sortCaption = context.UseSortOrder && context.SortOrderDisplaySortValue;
    // Two values have a meaning of their own below: tctUndefined stands for "nothing chosen" and
    // ends in the message, tctTitleSortOrder for "the title case has already written", so that
    // ChangeTag is not called on top of it.
    TTagChangeType type = tctUndefined;
    QString value = node->DisplayName;
    switch (node->NodeType) {
    case mltArtist:
      type = tctArtist;
      // A caption such as "Name, The" would otherwise be written into the tags as the artist. The
      // name itself is read by the node's ID, which does not depend on how the caption is shown.
      if (sortCaption) {
        TAdoConnection *connection = FEnv.MainConnection ? FEnv.MainConnection() : nullptr;
        value = connection ? connection->Scalar(QStringLiteral("SELECT ArtistName FROM tblArtists WHERE Artist_ID = ?"),
                                                {node->ID})
                                 .toString()
                           : QString();
      }
      value = Glo()->DBToArtist(value);
      break;
    case mltTitle:
      if (sortCaption) {
        if (!tools || !tools->ChangeTitleBySortOrder(AFiles, value)) {
          MessageDlg(TActionDataModule::NotAvailableText(node->DisplayName), mtInformation, QMessageBox::Ok);
          return false;
        }
        type = tctTitleSortOrder;  // written already
        break;
      }
      type = tctTitle;
      break;
    case mltGenre:
    case mltUncategorizedGenresChild:
      type = tctGenre;
      value = Glo()->DBToGenre(value);
      break;
    case mltPublisher: type = tctPublisher; break;
    case mltRecYear: type = tctRecYear; break;
    // mltRelYear is the one type of the outer cases not named above, so the default stands for it.
    // A type added to the outer cases needs its own case here, or its caption would be written as
    // a release year.
    default: type = tctRelYear; break;
    }
    if (type == tctTitleSortOrder)
      break;
    if (type == tctUndefined || !tools || !tools->ChangeTag(AFiles, type, value)) {
      MessageDlg(TActionDataModule::NotAvailableText(node->DisplayName), mtInformation, QMessageBox::Ok);
      return false;
    }
    break;
  }
  case mltPath: {
    // The files of the folder the list shows go to the same place below the drop folder, moved in the worker on
    // its connection; the list and the tree follow when they are there.
    TTavrinDataModule *data = FEnv.DataModule ? FEnv.DataModule() : nullptr;
    const QString target = FolderOfNode(AIndex, true);
    if (target.isEmpty())
      return false;
    bool newPath = false;
    // newPath is filled by the call and goes to the job together with the volume. Without a data
    // module the volume stays -1 and newPath false.
    const int volume = data ? data->CalculateVolumeIDForPath(paths::WithTrailingSlash(target), newPath) : -1;
    const QString source = FolderOfNode(FLastBrowsingNode, true);
    const TDatabaseType engine = MainContext().Engine;
    // Lowered again in FilesMovedToFolder, so Busy covers the whole move and Settled does not come
    // before the files are there.
    ++FPending;
    // What the job needs is copied in, since the node and the tree belong to the main thread. The
    // end is queued back to that thread. An exception becomes a line in Failed instead of leaving
    // the job, because FilesMovedToFolder has to run in any case to lower the count.
    FWorker->Post([receiver = this, engine, source, target, AFiles, volume, newPath,
                   caption = node->DisplayName](TAdoConnection &AConnection) {
      TExplorerFolderCommands::TFileMoves moves;
      try {
        moves = TExplorerFolderCommands::MoveFilesToFolder(AConnection, engine, source, target, AFiles, volume, newPath);
      } catch (const std::exception &e) {
        moves.Failed << QString::fromUtf8(e.what());
      }
      InvokeQueued(receiver, [receiver, moves, caption] { receiver->FilesMovedToFolder(moves, caption); });
    });
    return true;
  }
  default:
    MessageDlg(TActionDataModule::NotAvailableText(node->DisplayName), mtInformation, QMessageBox::Ok);
    return false;
  }
  // The list shows its node again, then the tree follows.
  if (FLastBrowsingNode.isValid())
    ApplyNode(FLastBrowsingNode, true);
  RefreshActionExecute();
  return true;
}

// Unlike the folder case of DropTracksOnNode, the files may come from different folders and go
// side by side into the target, and they can be copied as well as moved. Both end in
// FilesMovedToFolder.
void TCustomBrowserViewFrame::DropFilesOnFileBrowserFolder(const QModelIndex &AIndex, const QStringList &AFiles,
                                                           bool ACopy)
{
  const QString target = FolderOfNode(AIndex, true);
  if (target.isEmpty() || AFiles.isEmpty())
    return;
  TTavrinDataModule *data = FEnv.DataModule ? FEnv.DataModule() : nullptr;
  bool newPath = false;
  const int volume = data ? data->CalculateVolumeIDForPath(paths::WithTrailingSlash(target), newPath) : -1;
  const TDatabaseType engine = MainContext().Engine;
  ++FPending;
  FWorker->Post([receiver = this, engine, target, AFiles, volume, newPath, ACopy,
                 caption = FModel->NodeOf(AIndex)->DisplayName](TAdoConnection &AConnection) {
    TExplorerFolderCommands::TFileMoves moves;
    // A path no volume knows yet is to be added once. The flag goes down with the first file that
    // really moved; if the first one fails, the next file still carries it.
    bool addVolumePath = newPath;
    for (const QString &file : AFiles) {
      const QString to = paths::WithoutTrailingSlash(target) + QLatin1Char('/') + paths::NameOf(file);
      if (ACopy) {
        // A copy never replaces a file there.
        if (!CopyFileNoReplace(file, to).Ok())
          moves.Failed << QStringLiteral("%1: it could not be copied to \"%2\".").arg(file, to);
        // A copy is not entered in Moved: the original stays where it was, so the queue's entries
        // and the caches have nothing to follow.
        continue;
      }
      // Each file is moved by its own call, so a failure costs that file alone and is reported
      // with its name while the rest go on.
      try {
        const TExplorerFolderCommands::TFileMoves one = TExplorerFolderCommands::MoveFilesToFolder(
            AConnection, engine, paths::FolderOf(file), target, {file}, volume, addVolumePath);
        if (!one.Moved.isEmpty())
          addVolumePath = false;
        moves.Moved += one.Moved;
        moves.Failed += one.Failed;
      } catch (const std::exception &e) {
        moves.Failed << QStringLiteral("%1: %2").arg(file, QString::fromUtf8(e.what()));
      }
    }
    InvokeQueued(receiver, [receiver, moves, caption] { receiver->FilesMovedToFolder(moves, caption); });
  });
}

// Ends a move or copy on the main thread. A partial success is an ordinary outcome: the files that
// moved are followed up, the others are listed in one box, and list and tree are read again in
// both cases, since the disc may have changed either way.
void TCustomBrowserViewFrame::FilesMovedToFolder(const TExplorerFolderCommands::TFileMoves &AMoves,
                                                 const QString &ACaption)
{
  --FPending;
  if (!AMoves.Moved.isEmpty()) {
    if (IPlayQueueContext *queue = PlayQueueContext())
      for (const auto &[from, to] : AMoves.Moved)
        queue->MoveEntries(from, to);
    TSQLDetailIDCacheClass::GetInstance().ClearCache();
    TMusicExplorerCache::GetInstance().ClearCache();
  }
  if (!AMoves.Failed.isEmpty()) {
    auto *box = new QMessageBox(QMessageBox::Warning, ACaption, AMoves.Failed.join(QLatin1Char('\n')), QMessageBox::Ok,
                                this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  }
  // The list shows its node again, then the tree follows.
  if (FLastBrowsingNode.isValid())
    ApplyNode(FLastBrowsingNode, true);
  RefreshActionExecute();
  CheckSettled();
}

bool TCustomBrowserViewFrame::AcceptsNodeDrop(const QModelIndex &ADragged, const QModelIndex &ATarget) const
{
  const TMusicLibraryNode *dragged = FModel->NodeOf(ADragged);
  const TMusicLibraryNode *target = FModel->NodeOf(ATarget);
  if (!dragged || !target)
    return false;
  if (dragged->NodeType == mltFileBrowserItem) {
    // A folder below the top nodes onto another folder: never onto itself, a folder inside it or where it is.
    if (target->NodeType != mltFileBrowserItem || ADragged.parent() == FindRootNode(mltFileBrowserRoot))
      return false;
    // Dragging /a/b onto /a/b/c is stopped by the test of the beginning, onto /a by the comparison
    // with its present parent. /a/bc is allowed, as the added slash keeps "/a/b/" from matching
    // it. The parent is compared with and without a trailing slash, so the form FolderOf gives
    // does not matter.
    const QString from = FolderOfNode(ADragged, true), to = FolderOfNode(ATarget, true);
    return to != from && !to.startsWith(paths::WithTrailingSlash(from)) && paths::FolderOf(from) != paths::WithTrailingSlash(to) &&
           paths::FolderOf(from) != to;
  }
  if (dragged->NodeType == mltGenre || dragged->NodeType == mltUncategorizedGenresChild)
    return target->NodeType == mltGenreStyle;
  return dragged->NodeType == mltGenreStyle && target->NodeType == mltGenreCategory;
}

bool TCustomBrowserViewFrame::FileBrowserDropCopies(const QString &AFrom, const QModelIndex &ATarget,
                                                    Qt::KeyboardModifiers AModifiers) const
{
  // Copied with Ctrl, or onto another drive; moved on the same one.
  const QString to = FolderOfNode(ATarget, true);
  // With the mount points "/" and "/media/disk", a folder dragged from /home/a to /media/disk/b is
  // copied and one dragged to /home/b is moved. The stored list is used, which RefreshDevices
  // keeps up to date.
  return (AModifiers & Qt::ControlModifier) || MountPointOf(AFrom, FMountPoints) != MountPointOf(to, FMountPoints);
}

void TCustomBrowserViewFrame::CopyFolderInto(const QString &AFolder, const QString &ATarget, const QString &ACaption)
{
  // The copy runs off the main thread; its end comes back here.
  auto error = std::make_shared<QString>();
  // The error text is owned by the thread and the handler together. It is written by the copy and
  // read only after finished has come, so the two do not touch it at the same time. A thread of
  // its own leaves the worker free to build nodes during a long copy.
  QThread *copy = QThread::create([AFolder, ATarget, error] { TExplorerFolderCommands::CopyFolder(AFolder, ATarget, *error); });
  ++FPending;
  connect(copy, &QThread::finished, this, [this, copy, error, ACaption] {
    // Deleted through the event loop, not at once, as this runs in answer to a signal of that very
    // object.
    copy->deleteLater();
    --FPending;
    if (!error->isEmpty()) {
      auto *box = new QMessageBox(QMessageBox::Warning, ACaption, *error, QMessageBox::Ok, this);
      box->setAttribute(Qt::WA_DeleteOnClose);
      box->open();
    }
    RefreshActionExecute();
    CheckSettled();
  });
  copy->start();
}

// File-browser folders are copied or moved, genres and styles get a new parent in the database.
// For a folder, true means that the command was taken on; its errors appear in a box of their own.
bool TCustomBrowserViewFrame::DropNodeOnNode(const QModelIndex &ADragged, const QModelIndex &ATarget,
                                            Qt::KeyboardModifiers AModifiers)
{
  if (const TMusicLibraryNode *dragged = FModel->NodeOf(ADragged); dragged && dragged->NodeType == mltFileBrowserItem) {
    if (!AcceptsNodeDrop(ADragged, ATarget))
      return false;
    const QString from = FolderOfNode(ADragged, true), to = FolderOfNode(ATarget, false);
    if (FileBrowserDropCopies(from, ATarget, AModifiers))
      CopyFolderInto(from, to, TExplorerMenus::Caption(QStringLiteral("FBCopyFolderAction")));
    else
      MoveFolderTo(from, to);
    return true;
  }
  TTavrinDataModule *data = FEnv.DataModule ? FEnv.DataModule() : nullptr;
  if (!data || !AcceptsNodeDrop(ADragged, ATarget))
    return false;
  // A chain runs from the top down to the node itself: last() is the node, size - 2 is its parent
  // and size - 3 the one above that.
  const TMusicLibraryChain dragged = FModel->ChainOf(ADragged), target = FModel->ChainOf(ATarget);
  const QString caption = dragged.last().DisplayName;
  if (dragged.last().NodeType == mltGenreStyle) {
    QString category;
    int categoryID = -1;
    const int style = data->GetStyleIDByStyleName(caption, category, categoryID);
    const int newCategory = data->GetGenreCategoryByID(target.last().DisplayName);
    if (style == -1 || newCategory == -1)
      return false;
    data->ChangeCategoryForStyle(newCategory, style);
  } else {
    // The genre's style and category are the captions above it; a genre without style is found by its name.
    const int size = int(dragged.size());
    // A chain that ends in Rock, Punk, Hardcore gives the style Punk and the category Rock for the
    // genre. Below mltUncategorizedGenres the parent's caption is no style, so the genre has to be
    // found by its name alone.
    const bool withoutStyle = size < 2 || dragged.at(size - 2).NodeType == mltUncategorizedGenres;
    const int genre = withoutStyle ? data->GetGenreIDByName(caption)
                                   : data->GetGenreIDByGenreStyleCategory(size > 2 ? dragged.at(size - 3).DisplayName : QString(),
                                                                          dragged.at(size - 2).DisplayName, caption);
    if (genre == -1)
      return false;
    const int tsize = int(target.size());
    const int style = data->GetStyleIDByStyleAndCategory(tsize > 1 ? target.at(tsize - 2).DisplayName : QString(),
                                                         target.last().DisplayName);
    if (style == -1)
      return false;
    data->ChangeStyleForGenre(style, genre);
  }
  TMusicLibraryTypes types;
  // The old parent and the new one both change what they hold, at each level above the genre, so
  // the id lists of all genre types go.
  for (TMusicLibraryType t : {mltGenre, mltGenreStyle, mltGenreCategory, mltUncategorizedGenres, mltUncategorizedGenresChild})
    types.set(t);
  TSQLDetailIDCacheClass::GetInstance().RemoveItemsByType(types);
  RefreshActionExecute();
  return true;
}

void TCustomBrowserViewFrame::CustomizeNode(const QModelIndex &AIndex)
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  if (!node || !H::IsMLRootNodeType(node->NodeType) || !H::CanCustomizeRoot(node->NodeType))
    return;
  TCustomizeMLNodeForm::CustomizeNode(this, node->NodeType, MainContext(), [this](bool AChanged) {
    if (AChanged)
      RefreshActionExecute();
  });
}

void TCustomBrowserViewFrame::ShowExplorerOptions()
{
  TSettingsForm::ShowSettings(11, [this](int AResult) {
    if (AResult == QDialog::Accepted)
      RefreshActionExecute();
  }, this);
}

// Empty for a node that is no folder, which callers use as their test. FileBrowserPathOf gives the
// path without a trailing slash, so one is added on request; a library folder leaves both forms to
// GetFullPathForMLNode.
QString TCustomBrowserViewFrame::FolderOfNode(const QModelIndex &AIndex, bool ARemoveTrailingSlash) const
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  if (node && node->NodeType == mltFileBrowserItem) {
    const QString folder = FileBrowserPathOf(FModel->ChainOf(AIndex));
    return ARemoveTrailingSlash ? folder : paths::WithTrailingSlash(folder);
  }
  return node && node->NodeType == mltPath ? GetFullPathForMLNode(FModel->ChainOf(AIndex), ARemoveTrailingSlash)
                                           : QString();
}

QString TCustomBrowserViewFrame::ExploreFolder(const QModelIndex &AIndex)
{
  const QString folder = FolderOfNode(AIndex, false);
  if (!folder.isEmpty())
    TZ9Global::ExploreFolder(folder);
  return folder;
}

QString TCustomBrowserViewFrame::ShowFolderProperties(const QModelIndex &AIndex)
{
  const QString folder = FolderOfNode(AIndex, true);
  if (folder.isEmpty())
    return folder;
  TExplorerFolderCommands::ShowProperties(folder, [this, folder](const QString &AError) {
    auto *box = new QMessageBox(QMessageBox::Information, QString(),
                                FillTemplate(ExplorerTr().CustomViewString(1002), {folder, AError}),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  });
  return folder;
}

void TCustomBrowserViewFrame::BrowseNodeInItsBrowser(const QModelIndex &AIndex)
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  if (!node)
    return;
  if (IsArtistNodeType(node->NodeType)) {
    // The view is changed first and the artist cast second, so that the browser which has to
    // select the artist is already in front.
    ApplicationEventManager().CastNotification(heChangeToArtistBrowser, -1);
    BrowserEventManager().CastNotification(artSelectAndViewArtist, node->DisplayName);
  } else if (node->NodeType == mltAlbum || node->NodeType == mltRelationsRelatedArtistAlbum) {
    TTavrinSession *session = TTavrinSession::GetInstance();
    // The album browser shows the album asked for, not a refresh of its own place first.
    if (session)
      session->SetNoRefreshDuringViewChange(true);
    ApplicationEventManager().CastNotification(heChangeToAlbumBrowser, -1);
    // The flag covers this one change of view. Left on, later changes would go without their
    // refresh too.
    if (session)
      session->SetNoRefreshDuringViewChange(false);
    BrowserEventManager().CastNotification(albSelectAndViewAlbum, node->ID);
  }
}

void TCustomBrowserViewFrame::SearchForSimilarArtists(const QModelIndex &AIndex)
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  if (!node || !IsArtistNodeType(node->NodeType))
    return;
  TNavigationCommands::CastFindMore(
      fmfsSimiliarArtists, node->DisplayName,
      TNavigationCommands::GetSQLFromFindMoreType(fmfsSimiliarArtists, node->DisplayName));
}

QList<int> TCustomBrowserViewFrame::UpdateNode(const QModelIndex &AIndex)
{
  const QList<int> volumes = VolumesOfNode(AIndex).value_or(QList<int>());
  if (!volumes.isEmpty())
    if (TActionDataModule *module = TActionDataModule::Instance())
      module->Sync().SynchronizeVolumes(volumes);
  return volumes;
}

QString TCustomBrowserViewFrame::UpdateFolder(const QModelIndex &AIndex)
{
  const QString folder = FolderOfNode(AIndex, false);
  if (TActionDataModule *module = TActionDataModule::Instance(); module && !folder.isEmpty())
    module->Sync().SynchronizeFolder(folder);
  return folder;
}

void TCustomBrowserViewFrame::NodeDragging(bool AOn)
{
  // value(0) gives an invalid index when nothing is selected. The node is held persistently, since
  // the tree can be refreshed while the drag is on its way.
  FDragNode = AOn ? QPersistentModelIndex(FTree->selectionModel()->selectedIndexes().value(0)) : QPersistentModelIndex();
  // The drag takes the mouse release that would have cleared this. Left set, it would make
  // ApplyNode return at once for the nodes chosen afterwards.
  if (!AOn)
    FShowPopUp = false;
  if (TTavrinSession *session = TTavrinSession::GetInstance())
    session->SetMusicLibraryDragging(AOn);
}

bool TCustomBrowserViewFrame::MusicLibraryDragNodeIsRoot() const
{
  const TMusicLibraryNode *node = FModel->NodeOf(FDragNode);
  // No drag node counts as a root, so EnqueueAndPlayDragNode needs no test of its own for it.
  return !node || H::IsMLRootNodeType(node->NodeType);
}

void TCustomBrowserViewFrame::EnqueueAndPlayDragNode()
{
  // Unlike the node's queue commands, a dragged node gives what the explorer shows of it: the filter frame's
  // condition and the explorer's recursion hold. Appended; nothing starts playing.
  if (MusicLibraryDragNodeIsRoot())
    return;
  IPlayQueueContext *queue = PlayQueueContext();
  if (!queue)
    return;
  bool forceCustom = false;
  TSQLCondition sub;
  TQueryContentLimiter limiter;
  const TSQLCondition sql = NodeSQL(FDragNode, Filter(), FUseRecursion, forceCustom, sub, limiter);
  if (sql.IsEmpty())
    return;
  TExplorerNodeCommands::EnqueueNode(*queue, BuildTrackListSQL(sql, forceCustom, MainContext().Engine), limiter,
                                     TExplorerNodeCommands::TEnqueueKind::Last, false);
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI, -1);
}

int TCustomBrowserViewFrame::EnqueueNode(const QModelIndex &AIndex, TExplorerNodeCommands::TEnqueueKind AKind)
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  if (!node)
    return -1;
  IPlayQueueContext *queue = PlayQueueContext();
  if (!queue) {
    MessageDlg(TActionDataModule::NotAvailableText(TExplorerMenus::Caption(QStringLiteral("PlayNodeAction"))),
               mtInformation, QMessageBox::Ok);
    return -1;
  }
  // The limiter is filled together with the statement and handed on with it; the two belong to the
  // same node and must not be mixed with those of another.
  TQueryContentLimiter limiter;
  const TSQLCondition statement = WholeNodeStatement(AIndex, limiter);
  if (statement.IsEmpty())
    return -1;
  TTavrinSession *session = TTavrinSession::GetInstance();
  const bool clearFirst = session && session->ClearPlaylistBeforePlay();
  const int first = TExplorerNodeCommands::EnqueueNode(*queue, statement, limiter, AKind, clearFirst);
  // Entries put in as the next ones are queued without the notice to the now-playing display; the
  // other kinds send it.
  if (AKind != TExplorerNodeCommands::TEnqueueKind::Next)
    BrowserEventManager().CastNotification(plRefreshNowPlayingUI, -1);
  return first;
}

// The way from a chosen node to the middle area. A held key, a right press and a repeat of the
// last node stop it first. Then each kind of node takes its own branch, and each branch sets
// FLastBrowsingNode, by which later repeats and drops are judged.
void TCustomBrowserViewFrame::ApplyNode(const QModelIndex &AIndex, bool AForce)
{
  if (FKeyDown)
    return;
  // Set by a right press on a node, which selects the node for its menu only. Without this the
  // track list would change before the menu opens.
  if (FShowPopUp)
    return;
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  if (!node || (AIndex == FLastBrowsingNode && !AForce))
    return;
  TTavrinSession *session = TTavrinSession::GetInstance();
  if (session)
    session->SetEntireLibrarySelected(node->NodeType == mltEntireLibrary);
  // Roots other than the entire library have no tracks of their own: the list is emptied and no
  // query is built. The entire library goes on to the end, where the cast is forced for it.
  if (H::IsMLRootNodeType(node->NodeType) && node->NodeType != mltEntireLibrary) {
    FLastBrowsingNode = AIndex;
    BrowserEventManager().CastNotification(dvgClearFileList);
    return;
  }
  if (node->NodeType == mltFileBrowserItem) {
    // The file-browser list shows the folder's files.
    FLastBrowsingNode = AIndex;
    if (TActionDataModule *module = TActionDataModule::Instance())
      module->ViewFBAction->trigger();
    // With recursion on, a folder below the top nodes shows the files of its sub-folders too (a drive, the
    // desktop, documents or an extra folder never: that could be the whole disc).
    const QString folder = paths::WithTrailingSlash(FileBrowserPathOf(FModel->ChainOf(AIndex)));
    const bool top = AIndex.parent() == FindRootNode(mltFileBrowserRoot);
    // The form of the value carries the choice: a list of folder and true asks for the sub-folders
    // as well, a plain string for the folder alone.
    if (FUseRecursion && !top)
      BrowserEventManager().CastNotification(cbfFBFolderSelected, QVariantList{folder, true});
    else
      BrowserEventManager().CastNotification(cbfFBFolderSelected, folder);
    return;
  }
  if (node->NodeType == mltDeviceItem) {
    SelectDevice(AIndex);
    return;
  }
  if (node->NodeType == mltDeviceItemPlaylist) {
    SelectDevicePlaylist(AIndex);
    return;
  }
  // After a file-browser folder the middle area shows the library's track list again, in its mode.
  if (session && session->MusicExplorerView() != mevDatabase && session->MusicExplorerView() != mevUndefined) {
    static const char *const controls[] = {"DatabaseBrowserFileList", "AlbumDetailsFileList", "ThumbnailsFileList",
                                           "CoverflowFileList"};
    // The clamp keeps an odd stored mode within the two tables of four. Their order has to match
    // the mode values and each other, as the same index picks the control's name and the action.
    const int mode = std::clamp(int(session->TracklistViewMode()), 0, 3);
    if (TActionDataModule *module = TActionDataModule::Instance()) {
      QAction *const actions[] = {module->ViewDetailsAction, module->ViewAlbumDetailsAction,
                                  module->ViewThumbnailsAction, module->ViewCoverflowAction};
      // A disabled QAction ignores trigger(), so it is enabled first.
      actions[mode]->setEnabled(true);
      actions[mode]->trigger();
    }
    session->SetActiveControlName(QLatin1String(controls[mode]));
    // Set here so that the next node finds the database view noted and does not switch the view
    // again. This happens even when there is no command module to trigger the action.
    session->SetMusicExplorerView(mevDatabase);
  }
  const TSQLCondition filter = Glo()->Reg()->DBE_ApplyFilterToFileList() ? Filter() : TSQLCondition();
  // The list leaves its playlist modes before the new query is cast, so the receivers see a plain
  // library list when it arrives.
  TVTManager::GetInstance().SetInPlaylistMode(false);
  TVTManager::GetInstance().SetInSMPMode(false);
  FillMusicLibraryItem(AIndex, filter, FUseRecursion);
  if (session) {
    // Holds for the length of the cast only: it is set back to mltNone right after it. A receiver
    // can read it during the notification but not later on.
    session->SetActiveMusicExplorerType(int(node->NodeType));
    session->SetHardUseLimiter(FMusicLibraryItem->Limiter.UseLimiter);
  }
  CastMusicLibraryItem(node->NodeType == mltEntireLibrary);
  if (session)
    session->SetActiveMusicExplorerType(int(mltNone));
  FLastBrowsingNode = AIndex;
}

// Returning true keeps the event from the tree. Three groups are looked at: keys on the tree,
// drags and drops on its viewport, and mouse buttons on its viewport. What none of them takes goes
// on to the base class, so the tree still moves its highlight by itself.
bool TCustomBrowserViewFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Only a menu asked for by the keyboard is opened here. For the mouse the release of the right
  // button below does it, at the pointer.
  if ((AWatched == FTree || AWatched == FTree->viewport()) && AEvent->type() == QEvent::ContextMenu &&
      static_cast<QContextMenuEvent *>(AEvent)->reason() == QContextMenuEvent::Keyboard) {
    // The menu key opens the focused node's menu below it.
    const QModelIndex current = FTree->currentIndex();
    if (FModel->NodeOf(current))
      BuildPopupMenu(current)->popup(FTree->viewport()->mapToGlobal(FTree->visualRect(current).bottomLeft()));
    return true;
  }
  if (AWatched == FTree && (AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::KeyRelease)) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp ||
                       key->key() == Qt::Key_PageDown || key->key() == Qt::Key_Home || key->key() == Qt::Key_End;
    // Auto-repeat is left out, or a Delete key held down would ask again and again. The event is
    // used up, unlike F2 below, which goes on to the tree after the rename was started.
    if (AEvent->type() == QEvent::KeyPress && key->key() == Qt::Key_Delete && !key->isAutoRepeat()) {
      Delete();
      return true;
    }
    if (AEvent->type() == QEvent::KeyRelease && key->key() == Qt::Key_F2 && !key->isAutoRepeat()) {
      if (const TMusicLibraryNode *n = ActiveData(); n && n->NodeType == mltPath)
        RenameFolderActionExecute();
    }
    // A key held down sends repeated presses and releases. Skipping those leaves FKeyDown set
    // until the key is really let go, so running through 50 nodes costs one query and not 50.
    if (arrow && !key->isAutoRepeat()) {
      if (AEvent->type() == QEvent::KeyPress) {
        FKeyDown = true;
      } else {
        // The node is applied once the key is let go, however far it moved.
        FKeyDown = false;
        ApplyNode(FTree->currentIndex());
      }
    }
  } else if (AWatched == FTree->viewport() &&
             (AEvent->type() == QEvent::DragEnter || AEvent->type() == QEvent::DragMove ||
              AEvent->type() == QEvent::Drop)) {
    // The enter and move events derive from QDropEvent, so one cast serves all three.
    auto *drop = static_cast<QDropEvent *>(AEvent);
    // A node of this tree: a genre onto a genre style, a style onto a genre category.
    if (drop->source() == FTree) {
      // The first part of the node data is the serial. A node that has left the tree during the
      // drag gives an invalid index, which AcceptsNodeDrop refuses.
      const QList<QByteArray> parts = drop->mimeData()->data(QLatin1String(TMusicLibraryModel::NodeMimeType)).split(';');
      const QModelIndex dragged = parts.isEmpty() ? QModelIndex() : FModel->IndexOfSerial(parts.first().toULongLong());
      const QModelIndex target = FTree->indexAt(drop->position().toPoint());
      // The enter event is accepted wherever it happens: a widget that refuses it gets no move
      // events, and the pointer may still reach a node that fits. The move and drop events then
      // decide by the node under the pointer.
      if (AEvent->type() != QEvent::DragEnter && !AcceptsNodeDrop(dragged, target)) {
        drop->ignore();
        return true;
      }
      const TMusicLibraryNode *draggedNode = FModel->NodeOf(dragged);
      const bool copies = draggedNode && draggedNode->NodeType == mltFileBrowserItem &&
                          FileBrowserDropCopies(FolderOfNode(dragged, true), target, drop->modifiers());
      drop->setDropAction(copies ? Qt::CopyAction : Qt::MoveAction);
      drop->accept();
      if (AEvent->type() == QEvent::Drop)
        DropNodeOnNode(dragged, target, drop->modifiers());
      return true;
    }
    // Tracks from a track list (files).
    if (!drop->mimeData()->hasUrls()) {
      drop->ignore();
      return true;
    }
    // Accepted before the target is known, for the same reason as with nodes: the move events that
    // follow judge the node.
    if (AEvent->type() == QEvent::DragEnter) {
      drop->acceptProposedAction();
      return true;
    }
    const QModelIndex target = FTree->indexAt(drop->position().toPoint());
    const TMusicLibraryNode *node = FModel->NodeOf(target);
    QStringList files;
    // Only local files are taken. With nothing but other addresses the list stays empty, and the
    // drop methods do nothing for an empty list.
    for (const QUrl &url : drop->mimeData()->urls())
      if (url.isLocalFile())
        files << url.toLocalFile();
    // Files from the file-browser list go into a file-browser folder, and only there.
    const TTavrinSession *session = TTavrinSession::GetInstance();
    if (session && session->FBModeDragging()) {
      if (!node || node->NodeType != mltFileBrowserItem || files.isEmpty()) {
        drop->ignore();
        return true;
      }
      // The folder of the first file decides between copy and move for all of them. The same
      // answer is shown by the pointer and given to the drop, so what happens is what was shown.
      const bool copies = FileBrowserDropCopies(paths::FolderOf(files.first()), target, drop->modifiers());
      drop->setDropAction(copies ? Qt::CopyAction : Qt::MoveAction);
      drop->accept();
      if (AEvent->type() == QEvent::Drop)
        DropFilesOnFileBrowserFolder(target, files, copies);
      return true;
    }
    const TMusicLibraryNode *shown = FModel->NodeOf(FLastBrowsingNode);
    const bool accepted = node && TExplorerNodeCommands::AcceptsTrackDrop(shown ? shown->NodeType : mltNone,
                                                                          node->NodeType,
                                                                          QModelIndex(FLastBrowsingNode) == target);
    if (!accepted) {
      drop->ignore();
      return true;
    }
    // This sets the drop action to the proposed one, which is read just below: a move onto a
    // category takes the tracks out of their other categories, a copy only adds them.
    drop->acceptProposedAction();
    if (AEvent->type() == QEvent::Drop)
      DropTracksOnNode(target, files, drop->dropAction() == Qt::MoveAction);
    return true;
  } else if (AWatched == FTree->viewport() && AEvent->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(AEvent);
    if (mouse->button() == Qt::RightButton) {
      // The filter runs before the tree handles the press, so this is still the node highlighted
      // before the click. The release puts the highlight back on it.
      FPreviousFocusedNode = FTree->currentIndex();
      // A right press on empty space shows no menu and leaves ApplyNode free.
      FShowPopUp = FModel->NodeOf(FTree->indexAt(mouse->position().toPoint())) != nullptr;
    } else if (mouse->button() == Qt::LeftButton) {
      FShowPopUp = false;
      FPreviousFocusedNode = QPersistentModelIndex();
    }
  } else if (AWatched == FTree->viewport() && AEvent->type() == QEvent::MouseButtonRelease) {
    auto *mouse = static_cast<QMouseEvent *>(AEvent);
    if (mouse->button() == Qt::RightButton && FShowPopUp) {
      const QModelIndex clicked = FTree->indexAt(mouse->position().toPoint());
      // popup() returns at once, so the highlight below is put back while the menu is open. The
      // commands still find the clicked node, as BuildPopupMenu has noted it in FPopupNode.
      if (FModel->NodeOf(clicked))
        BuildPopupMenu(clicked)->popup(mouse->globalPosition().toPoint());
    }
    if (mouse->button() == Qt::RightButton && FPreviousFocusedNode.isValid()) {
      // The right-clicked node was selected for its menu only: the shown tracks stay those of the node before.
      const QModelIndex previous = FPreviousFocusedNode;
      // The flag keeps the selection handler quiet: the tracks of the earlier node are still on
      // show and need no new query. It has to be lowered right after, or later clicks would apply
      // nothing.
      FRestoringSelection = true;
      FTree->selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
      FRestoringSelection = false;
      FPreviousFocusedNode = QPersistentModelIndex();
      FShowPopUp = false;
      return true;
    }
    FShowPopUp = false;
  }
  return TTavrinAbstractBrowserSubViewFrame::eventFilter(AWatched, AEvent);
}

// --- Pop-up menus.

QMenu *TCustomBrowserViewFrame::BuildPopupMenu(const QModelIndex &ANode)
{
  const TMusicLibraryNode *data = FModel->NodeOf(ANode);
  TExplorerNodeFacts facts;
  if (data) {
    facts.NodeType = data->NodeType;
    facts.ImageIndex = data->ImageIndex;
    // Adds one for each node above: nothing for a root, two for a folder two levels below it.
    // TExplorerMenus decides by these facts what can be chosen.
    for (QModelIndex p = ANode.parent(); p.isValid(); p = p.parent())
      ++facts.Depth;
  }
  auto *menu = new QMenu(this);
  // The menu deletes itself when it closes, so the caller shows it and does not keep the pointer.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  FPopupNode = ANode;
  connect(menu, &QMenu::aboutToHide, this, [this] {
    // The chosen item runs after the menu hides: let it find its node first.
    QMetaObject::invokeMethod(this, [this] { FPopupNode = QPersistentModelIndex(); }, Qt::QueuedConnection);
  });
  // A lambda can not name itself, so it gets itself as the last argument for the submenus. The
  // recursion ends with a list of items that holds no further menu.
  const auto addItems = [this, &facts](QMenu *ATarget, const QStringList &AItems, const auto &AddItems) -> void {
    for (const QString &name : AItems) {
      if (name == QLatin1String("|")) {
        ATarget->addSeparator();
        continue;
      }
      const QStringList &sub = TExplorerMenus::SubmenuItems(name);
      if (name.endsWith(QLatin1String("Menu"))) {
        QMenu *submenu = ATarget->addMenu(TExplorerMenus::Caption(name));
        // The item's name becomes the object name of its action. The device states further down
        // find their items by it, so the names must not be translated or changed.
        submenu->menuAction()->setObjectName(name);
        submenu->setObjectName(name);
        // A submenu another subsystem fills (the devices) is filled as it opens.
        const TBrowserMenuFiller filler = BrowserMenuFiller(name);
        // A submenu with neither items nor a filler could only open empty, so it is greyed.
        submenu->setEnabled(TExplorerMenus::Enabled(facts, name) && (!sub.isEmpty() || filler));
        if (filler)
          connect(submenu, &QMenu::aboutToShow, submenu, [filler, submenu] { filler(*submenu); });
        AddItems(submenu, sub, AddItems);
        continue;
      }
      QString caption = TExplorerMenus::Caption(name);
      const QString borrowed = TExplorerMenus::BorrowedAction(name);
      if (!borrowed.isEmpty())
        if (TActionDataModule *module = TActionDataModule::Instance())
          if (QAction *action = module->FindAction(borrowed); action && caption.isEmpty())
            caption = action->text();
      // The item's own caption comes first, then the text of the borrowed action. With neither,
      // the bare name is shown, so the item is still there to be chosen.
      QAction *item = ATarget->addAction(caption.isEmpty() ? name : caption);
      item->setObjectName(name);
      item->setEnabled(TExplorerMenus::Enabled(facts, name));
      connect(item, &QAction::triggered, this, [this, name] { ExecuteMenuItem(name); });
    }
  };
  addItems(menu, TExplorerMenus::Items(TExplorerMenus::GetPopupMenuForNodeType(facts.NodeType)), addItems);
  if (TIPodManager *devices = TIPodManager::GetInstance()) {
    const int device = DeviceOfNode(ANode);
    const TTavrinSession *session = TTavrinSession::GetInstance();
    const QHash<QString, TDeviceMenuState> states =
        DeviceMenuStates(data ? data->NodeType : mltNone, data ? data->ID : -1,
                         device >= 0 && devices->SupportsOTG(device), session && session->MusicExplorerView() == mevIPod);
    // The device states go over what was set above, so this has to come after the items are added.
    // actions() gives the top level of the menu only; items inside submenus keep their state.
    for (QAction *item : menu->actions())
      if (const auto state = states.constFind(item->objectName()); state != states.constEnd()) {
        item->setEnabled(state->Enabled);
        item->setVisible(state->Visible);
      }
  }
  return menu;
}

// Looks a command up in three places: the explorer's own table, then an action borrowed from the
// command module, and last the message that it is not available. Without an active node nothing
// runs, not even the commands that make no use of it.
void TCustomBrowserViewFrame::ExecuteMenuItem(const QString &AName)
{
  if (!ActiveData())
    return;
  // The explorer's own commands, each on the active node.
  using K = TExplorerNodeCommands::TEnqueueKind;
  using F = TCustomBrowserViewFrame;
  using TCommand = std::function<void(F &, const QModelIndex &)>;
  // Binds the tool, and below it the kind of queueing, so that one method can stand behind several
  // names of the table.
  const auto tool = [](TExplorerTool ATool) {
    return TCommand([ATool](F &AFrame, const QModelIndex &ANode) { AFrame.InvokeToolForNode(ANode, ATool); });
  };
  const auto enqueue = [](K AKind) {
    return TCommand([AKind](F &AFrame, const QModelIndex &ANode) { AFrame.EnqueueNode(ANode, AKind); });
  };
  // Made once and shared by all frames, so an entry must not capture a frame; it gets the frame
  // and the node as arguments. As TCommand returns nothing, methods that return a bool, a number
  // or a text fit in as well and their results are dropped.
  static const QHash<QString, TCommand> commands{
      {QStringLiteral("RenameFolderAction"), [](F &AFrame, const QModelIndex &) { AFrame.RenameFolderActionExecute(); }},
      {QStringLiteral("PlayNodeAction"), enqueue(K::AndPlay)},
      {QStringLiteral("EnqueueNextAction"), enqueue(K::Next)},
      {QStringLiteral("EnqueueAction"), enqueue(K::Last)},
      {QStringLiteral("AddToDBLibVolAction"), &F::AddFilesToNode},
      {QStringLiteral("EditTagsNodeAction"), tool(TExplorerTool::EditTagsAdvanced)},
      {QStringLiteral("TEsmAction"), tool(TExplorerTool::EditTags)},
      {QStringLiteral("RenameFilesNodeAction"), tool(TExplorerTool::RenameFiles)},
      {QStringLiteral("AnalyzeNodeAction"), tool(TExplorerTool::AnalyzeFiles)},
      {QStringLiteral("ExportPlaylistNodeAction"), &F::ExportNodePlaylist},
      {QStringLiteral("LibVolSynchronizeAction"), &F::UpdateNode},
      {QStringLiteral("SynchronizeFolderAction"), &F::UpdateFolder},
      {QStringLiteral("CollapseAllAction"), [](F &AFrame, const QModelIndex &) { AFrame.PopulateWithDefaultNodes(); }},
      {QStringLiteral("ExploreFolderAction"), &F::ExploreFolder},
      {QStringLiteral("MoveFolderAction"), [](F &AFrame, const QModelIndex &) { AFrame.MoveFolderActionExecute(); }},
      // The remap window opens on the folder, as the source that was moved outside the program.
      {QStringLiteral("RemapPathAction"),
       [](F &AFrame, const QModelIndex &AIndex) {
         if (TActionDataModule *module = TActionDataModule::Instance())
           OpenLibraryTool(*module, QStringLiteral("RemapPath"), AFrame.FolderOfNode(AIndex, true),
                           module->RemapPathAction->text());
       }},
      {QStringLiteral("PathDeleteAction"), [](F &AFrame, const QModelIndex &) { AFrame.RemoveFolderActionExecute(); }},
      {QStringLiteral("MyFolderCopyFolderAction"),
       [](F &AFrame, const QModelIndex &) { AFrame.CopyFolderActionExecute(); }},
      // The file-browser folders.
      {QStringLiteral("FBCopyFolderAction"), [](F &AFrame, const QModelIndex &) { AFrame.CopyFolderActionExecute(); }},
      {QStringLiteral("FBMoveFolderAction"), [](F &AFrame, const QModelIndex &) { AFrame.MoveFolderActionExecute(); }},
      {QStringLiteral("FBRenameFolderAction"),
       [](F &AFrame, const QModelIndex &) { AFrame.RenameFolderActionExecute(); }},
      {QStringLiteral("FBNewFolderAction"), &F::NewFileBrowserFolder},
      {QStringLiteral("NewLibraryAction"), [](F &AFrame, const QModelIndex &) { AFrame.NewLibrary(); }},
      {QStringLiteral("PropertiesAction"), &F::ShowLibraryProperties},
      {QStringLiteral("NewVolumeAction"), [](F &AFrame, const QModelIndex &) { AFrame.NewVolume(); }},
      {QStringLiteral("FBRemoveFolderAction"), &F::RemoveFileBrowserFolder},
      {QStringLiteral("FBExploreFolderAction"), &F::ExploreFolder},
      {QStringLiteral("FBFolderPropertiesAction"), &F::ShowFolderProperties},
      {QStringLiteral("FBSynchronizeFolderAction"), &F::UpdateFolder},
      {QStringLiteral("FBAddToDatabaseAction"), &F::AddFileBrowserFolderToLibrary},
      {QStringLiteral("FBBrowseInMLAction"),
       [](F &AFrame, const QModelIndex &AIndex) { AFrame.BrowseToMyComputerFolder(AFrame.FolderOfNode(AIndex, true)); }},
      {QStringLiteral("FBRecurseFolderAction"),
       [](F &AFrame, const QModelIndex &AIndex) {
         // Unlike ApplyNode, this asks for the sub-folders whatever the recursion setting says,
         // and for a top node too, since the user chose it by name.
         const QString folder = AFrame.FolderOfNode(AIndex, true);
         if (folder.isEmpty())
           return;
         // The file-browser list shows the folder with all its sub-folders.
         if (TActionDataModule *module = TActionDataModule::Instance())
           module->ViewFBAction->trigger();
         BrowserEventManager().CastNotification(cbfFBFolderSelected,
                                                QVariantList{paths::WithTrailingSlash(folder), true});
       }},
      {QStringLiteral("DeleteAction"), &F::RemoveLibraryOrVolume},
      {QStringLiteral("MLOptionsAction"), [](F &AFrame, const QModelIndex &) { AFrame.ShowExplorerOptions(); }},
      {QStringLiteral("CustomizeNodeAction"), &F::CustomizeNode},
      {QStringLiteral("RecurseNodeAction"), &F::RecurseNode},
      {QStringLiteral("RecurseFolderAction"), &F::RecurseNode},
      {QStringLiteral("RecurseLibVolAction"), &F::RecurseNode},
      {QStringLiteral("NewCategoryAction"), &F::NewCategory},
      {QStringLiteral("EditCategoryAction"), &F::EditCategory},
      {QStringLiteral("DeleteCategoryAction"), &F::RemoveCategory},
      {QStringLiteral("LibFolderPropertiesAction"), &F::ShowFolderProperties},
      {QStringLiteral("BrowseArtistInArtistBrowserAction"), &F::BrowseNodeInItsBrowser},
      {QStringLiteral("BrowseAlbumInAlbumBrowserAction"), &F::BrowseNodeInItsBrowser},
      {QStringLiteral("SeachForSimilarArtistsAction"), &F::SearchForSimilarArtists},
      {QStringLiteral("EjectDeviceAction"), &F::EjectDevice},
      {QStringLiteral("RefreshIpodDevicesAction"), &F::RefreshDevicesOfNode},
      {QStringLiteral("NewIPodPlaylistAction"), &F::NewDevicePlaylist},
      {QStringLiteral("EditIPodPlaylistAction"), &F::EditDevicePlaylist},
      {QStringLiteral("DeleteIPodPlaylistAction"), &F::DeleteDevicePlaylist},
      {QStringLiteral("CreatePlaylistFromOTGPlaylistAction"), &F::CreatePlaylistFromOTG},
      {QStringLiteral("SyncIpodToLibAction"),
       [](F &, const QModelIndex &) {
         if (TIPodManager *devices = TIPodManager::GetInstance())
           devices->SyncPlayDataToLibrary();
       }},
  };
  if (const auto command = commands.constFind(AName); command != commands.constEnd()) {
    (*command)(*this, ActiveNode());
    return;
  }
  // Commands whose windows come with later parts of the program run through the command module, which says
  // when one is not available yet.
  TActionDataModule *module = TActionDataModule::Instance();
  const QString borrowed = TExplorerMenus::BorrowedAction(AName);
  // Null when there is no command module, no borrowed name or no action of that name; all three
  // lead to the message below.
  if (QAction *action = module && !borrowed.isEmpty() ? module->FindAction(borrowed) : nullptr) {
    action->trigger();
    return;
  }
  const QString caption = TExplorerMenus::Caption(AName);
  MessageDlg(TActionDataModule::NotAvailableText(caption.isEmpty() ? AName : caption), mtInformation,
             QMessageBox::Ok);
}

// The Delete key's command. Device playlists and play history nodes are asked about here,
// libraries and volumes go through the menu command with its own question, and for any other node
// the key does nothing.
void TCustomBrowserViewFrame::Delete()
{
  const QModelIndex index = ActiveNode();
  const TMusicLibraryNode *node = FModel->NodeOf(index);
  if (!node)
    return;
  if (node->NodeType == mltDeviceItemPlaylist) {
    DeleteDevicePlaylist(index);
    return;
  }
  if (!TExplorerNodeCommands::IsPlayHistoryNode(node->NodeType)) {
    if (node->NodeType == mltLibrary || node->NodeType == mltVolume)
      ExecuteMenuItem(QStringLiteral("DeleteAction"));
    return;
  }
  // The chain is copied for the answer, as it describes the part of the history the node stands
  // for and does not depend on the tree, which may be rebuilt while the question is open.
  const TMusicLibraryChain chain = FModel->ChainOf(index);
  auto *ask = new QMessageBox(QMessageBox::Question, QString(), ExplorerTr().CustomViewString(75),
                              QMessageBox::Yes | QMessageBox::No, this);
  ask->setAttribute(Qt::WA_DeleteOnClose);
  // No nested event loop: the answer comes back by the signal.
  connect(ask, &QMessageBox::finished, this, [this, chain](int AResult) {
    TAdoConnection *connection = FEnv.MainConnection ? FEnv.MainConnection() : nullptr;
    if (AResult != QMessageBox::Yes || !connection)
      return;
    if (TExplorerNodeCommands::DeletePlayHistory(*connection, MainContext().Engine, chain))
      BrowserEventManager().CastNotification(dvgRefreshViews, -1);
  });
  ask->open();
}

// --- Refresh and the restored place.

void TCustomBrowserViewFrame::RefreshActionExecute()
{
  // Applying the restored node casts notifications, and a receiver may ask for a refresh again.
  // That call returns here, or the half-built tree would be stored and rebuilt once more.
  if (FRefreshing)
    return;
  Glo()->AddToTaggingLog(QStringLiteral("ME:RefreshStart"));
  FRefreshing = true;
  // The open nodes and the highlight have to be noted before the new roots replace the tree.
  // FForceRefresh makes the restored node read its tracks again. This call may do just the first
  // part of the restore; ChildrenBuilt carries on with the rest after it has returned.
  StoreCurrentNode();
  PopulateWithDefaultNodes();
  FForceRefresh = true;
  ContinueRestore();
  FRefreshing = false;
  CheckSettled();
}

void TCustomBrowserViewFrame::StoreCurrentNode()
{
  // A restore still under way from an earlier refresh is replaced: the tree as it stands now is
  // what counts.
  FRestoreQueue.clear();
  FRestoreWaitSerial = 0;
  // The restore opens the nodes in this order, so a node has to come before those below it; these
  // can not be found until it has been filled.
  for (const QModelIndex &index : FModel->AllNodes()) {
    if (!FTree->isExpanded(index))
      continue;
    const TMusicLibraryNode *n = FModel->NodeOf(index);
    // Noted by caption, type and ID, not by index or serial, as those end with the old tree.
    FRestoreQueue.push_back({n->DisplayName, n->NodeType, n->ID, true});
  }
  const QModelIndex focused = FTree->currentIndex();
  const TMusicLibraryNode *node = FModel->NodeOf(focused);
  // Tells "nothing was highlighted" from "the highlighted node is gone". ContinueRestore goes to
  // the entire library in the first case and empties the list in the second.
  FFocusWasNull = node == nullptr;
  // At the first fill the tree has no rows, so no highlight is looked for and no node is applied
  // by itself.
  FRestoreFocus = FModel->rowCount() > 0;
  FFocused = FFallBack = TStoredNode();
  FFocusedParent.clear();
  FFallBackParent.clear();
  if (!node)
    return;
  FFocused = {node->DisplayName, node->NodeType, node->ID, FTree->isExpanded(focused)};
  if (const TMusicLibraryNode *p = FModel->NodeOf(focused.parent()))
    FFocusedParent = p->DisplayName;
  // The fall-back: the next node in tree order, else the previous one.
  QModelIndex fallBack = FTree->indexBelow(focused);
  if (!FModel->NodeOf(fallBack))
    fallBack = FTree->indexAbove(focused);
  if (const TMusicLibraryNode *f = FModel->NodeOf(fallBack)) {
    FFallBack = {f->DisplayName, f->NodeType, f->ID, false};
    if (const TMusicLibraryNode *p = FModel->NodeOf(fallBack.parent()))
      FFallBackParent = p->DisplayName;
  }
}

// Searches the nodes read so far and gives the first match in their order. Captions are compared
// without regard to case, and a stored type of mltNone finds nothing, which is how an unset
// fall-back is passed over.
QModelIndex TCustomBrowserViewFrame::FindStoredNode(const TStoredNode &AData, const QString &AParentCaption) const
{
  if (AData.NodeType == mltNone)
    return QModelIndex();
  for (const QModelIndex &index : FModel->AllNodes()) {
    const TMusicLibraryNode *n = FModel->NodeOf(index);
    if (n->NodeType != AData.NodeType)
      continue;
    const bool sameCaption = n->DisplayName.compare(AData.Caption, Qt::CaseInsensitive) == 0;
    // Without a parent's caption both the caption and the ID have to fit. With one, an album is
    // known by its ID alone, so an album retitled from A to B is still found, and an album artist
    // by the caption alone; the rest need both.
    bool match = false;
    if (AParentCaption.isEmpty())
      match = sameCaption && n->ID == AData.ID;
    else if (AData.NodeType == mltAlbumArtist)
      match = sameCaption;
    else if (AData.NodeType == mltAlbum)
      match = n->ID == AData.ID;
    else
      match = sameCaption && n->ID == AData.ID;
    if (!match)
      continue;
    // The same node can sit below several parents, an album below two artists for instance. The
    // parent's caption picks the one that was highlighted.
    if (!AParentCaption.isEmpty()) {
      const TMusicLibraryNode *p = FModel->NodeOf(index.parent());
      if (!p || p->DisplayName.compare(AParentCaption, Qt::CaseInsensitive) != 0)
        continue;
    }
    return index;
  }
  return QModelIndex();
}

// Opens the stored nodes in turn and stops at the first one that has to be read; ChildrenBuilt
// calls it again when that one is in. When the queue is empty it sets the highlight, once for each
// refresh.
void TCustomBrowserViewFrame::ContinueRestore()
{
  // One branch at a time: the next stored node may lie below the one being filled.
  if (FRestoreWaitSerial != 0)
    return;
  while (!FRestoreQueue.empty()) {
    const TStoredNode entry = FRestoreQueue.front();
    FRestoreQueue.pop_front();
    const QModelIndex index = FindStoredNode(entry, QString());
    // A node that has gone or is open already is passed over. Those that lay below a missing node
    // are not found either, so the queue runs empty in the end.
    if (!index.isValid() || FTree->isExpanded(index))
      continue;
    // Opening sends the expanded signal, whose handler requests the children before this call
    // returns. IsLoading therefore gives the right answer just below. Device nodes are filled
    // within the call and do not stop the loop.
    FTree->expand(index);
    if (FModel->IsLoading(index)) {
      FRestoreWaitSerial = FModel->SerialOf(index);
      return;
    }
  }
  if (!FRestoreFocus)
    return;
  // Cleared before the node is applied, so that results arriving later do not set the highlight a
  // second time and pull it away from where the user has gone.
  FRestoreFocus = false;
  QModelIndex target = FindStoredNode(FFocused, FFocusedParent);
  if (!target.isValid())
    target = FindStoredNode(FFallBack, FFallBackParent);
  // Nothing was highlighted (a new user's first library just added): the whole collection is, so the list shows
  // what the library holds.
  if (!target.isValid() && FFocusWasNull)
    target = FindRootNode(mltEntireLibrary);
  if (!target.isValid()) {
    if (!FFocusWasNull)
      BrowserEventManager().CastNotification(dvgClearFileList);
    FForceRefresh = false;
    return;
  }
  // The selection is changed quietly and the node applied by hand, because the selection handler
  // has no means to force it; after a refresh the tracks have to be read again even for the same
  // node.
  FRestoringSelection = true;
  FTree->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
  FRestoringSelection = false;
  FTree->scrollTo(target, QAbstractItemView::PositionAtCenter);
  ApplyNode(target, FForceRefresh);
  FForceRefresh = false;
}

// --- Browsing to a place.

void TCustomBrowserViewFrame::BrowseInMusicLibrary(TMusicLibraryType ARoot, const QString &AArgument)
{
  // The place may be hidden by the filter: it goes, and the tree starts again from its roots.
  if (!Filter().IsEmpty()) {
    // The same steps as ResetFilterActionExecute, but without its refresh: that would restore the
    // old place and compete with the walk for the open nodes and the highlight.
    FFilterFrame->ResetFilter();
    FFilterFrame->UpdateFilter();
    TMusicExplorerCache::GetInstance().SetFilter(Filter());
    FFilterFrame->SaveFilterState(QStringLiteral("MediaLibrary.xml"));
    // A restore from an earlier refresh is given up for the same reason. Its stored place would
    // otherwise be highlighted after the walk has arrived.
    FRestoreQueue.clear();
    FRestoreWaitSerial = 0;
    FRestoreFocus = false;
    PopulateWithDefaultNodes();
  }
  switch (ARoot) {
  case mltMyComputerRoot:
    BrowseToMyComputerFolder(AArgument);
    break;
  case mltArtistRoot:
  case mltAlbumRoot:
  case mltTitleRoot:
  case mltPublishersRoot:
  case mltAlbumArtistRoot:
    BrowseToNode(ARoot, AArgument);
    break;
  case mltGenreRoot:
    BrowseToGenre(AArgument);
    break;
  case mltRecYearRoot:
  case mltRelYearRoot:
    BrowseToYear(ARoot, AArgument);
    break;
  default:
    break;
  }
  CheckSettled();
}

// Looks at the rows that are there and does not request any. ContinueWalk calls the steps only
// after the parent's children are in.
QModelIndex TCustomBrowserViewFrame::ChildWithID(const QModelIndex &AParent, int AID) const
{
  for (int row = 0; row < FModel->rowCount(AParent); ++row) {
    const QModelIndex child = FModel->index(row, 0, AParent);
    if (const TMusicLibraryNode *n = FModel->NodeOf(child); n && n->ID == AID)
      return child;
  }
  return QModelIndex();
}

// True means that the walk has started, not that the year was found; that shows when the nodes are
// read. Text that is no number and a hidden root give false without a message.
bool TCustomBrowserViewFrame::BrowseToYear(TMusicLibraryType ARoot, const QString &AYear)
{
  bool number = false;
  const int year = AYear.trimmed().toInt(&number);
  const QModelIndex root = FindRootNode(ARoot);
  if (!number || !root.isValid())
    return false;
  const bool recording = ARoot == mltRecYearRoot;
  const TIntegerList levels = MainContext().ContentList(ARoot);
  const int first = levels.Count() > 0 ? levels[0] : int(mltNone);
  const int decadeLevel = recording ? mltRecYearDecade : mltRelYearDecade;
  // The walk can find a year only if the root begins with decades or years. With another first
  // level, which the user can set for a root, it tells so and leaves the highlight alone.
  if (first != decadeLevel && first != int(recording ? mltRecYear : mltRelYear)) {
    DSAInform(ExplorerTr().CustomViewString(recording ? 88 : 89), mtInformation,
              recording ? QStringLiteral("ML Unable To Find RecordingYear") : QStringLiteral("ML Unable To Find ReleaseYear"));
    return false;
  }
  std::deque<std::function<QModelIndex(const QModelIndex &)>> steps;
  // Integer division cuts the last digit: 1987 / 10 * 10 is 1980, the ID a decade node is looked
  // for by.
  if (first == decadeLevel)
    steps.push_back([this, year](const QModelIndex &AParent) { return ChildWithID(AParent, year / 10 * 10); });
  steps.push_back([this, year](const QModelIndex &AParent) { return ChildWithID(AParent, year); });
  StartWalk(root, std::move(steps));
  return true;
}

// The steps follow the root's first level: category, style and genre, or style and genre, or the
// genre alone. The names of the category and the style come from the database, as the caller knows
// just the genre.
bool TCustomBrowserViewFrame::BrowseToGenre(const QString &AGenre)
{
  const QModelIndex root = FindRootNode(mltGenreRoot);
  if (!root.isValid() || AGenre.isEmpty())
    return false;
  const TIntegerList levels = MainContext().ContentList(mltGenreRoot);
  const int first = levels.Count() > 0 ? levels[0] : int(mltNone);
  if (first != mltGenreCategory && first != mltGenreStyle && first != mltGenre) {
    DSAInform(ExplorerTr().CustomViewString(90), mtInformation, QStringLiteral("ML Unable To Find Genre"));
    return false;
  }
  QString category, style;
  if (TTavrinDataModule *data = FEnv.DataModule ? FEnv.DataModule() : nullptr)
    data->GetGenreCategoryAndStyleByGenre(AGenre, category, style);
  std::deque<std::function<QModelIndex(const QModelIndex &)>> steps;
  // Without its category the root itself is the place.
  if (first == mltGenreCategory)
    steps.push_back([this, category](const QModelIndex &AParent) {
      return ChildWithCaption(AParent, category, Qt::CaseInsensitive);
    });
  // A style that is not there: the genre is looked for beside the styles.
  if (first == mltGenreCategory || first == mltGenreStyle)
    steps.push_back([this, style](const QModelIndex &AParent) {
      const QModelIndex found = ChildWithCaption(AParent, style, Qt::CaseInsensitive);
      return found.isValid() ? found : AParent;
    });
  steps.push_back(
      [this, AGenre](const QModelIndex &AParent) { return ChildWithCaption(AParent, AGenre, Qt::CaseInsensitive); });
  // With categories on the first level the root counts as found from the start, so a genre whose
  // category is missing leads to the root. In the other cases a walk that finds nothing leaves the
  // highlight where it was.
  StartWalk(root, std::move(steps), first == mltGenreCategory);
  return true;
}

// The caller chooses how case counts: folder names are compared exactly, as two folders may differ
// in case alone, while names typed or taken from tags are not.
QModelIndex TCustomBrowserViewFrame::ChildWithCaption(const QModelIndex &AParent, const QString &ACaption,
                                                      Qt::CaseSensitivity ACase) const
{
  for (int row = 0; row < FModel->rowCount(AParent); ++row) {
    const QModelIndex child = FModel->index(row, 0, AParent);
    if (const TMusicLibraryNode *n = FModel->NodeOf(child); n && n->DisplayName.compare(ACaption, ACase) == 0)
      return child;
  }
  return QModelIndex();
}

bool TCustomBrowserViewFrame::BrowseToMyComputerFolder(const QString &APath)
{
  const QModelIndex root = FindRootNode(mltMyComputerRoot);
  if (!root.isValid() || APath.isEmpty())
    return false;
  // A path of nothing but a slash would become empty without it, so the root of the disc is put
  // back by hand.
  const QString folder = paths::WithoutTrailingSlash(APath).isEmpty() ? QStringLiteral("/") : paths::WithoutTrailingSlash(APath);
  // The drive: the longest mount point that holds the folder. Below it, one folder name a level.
  auto names = std::make_shared<QStringList>();
  // The steps are all queued before the first one runs, when the drive is not known yet. They
  // share one list of names: the first step fills it and the later ones read it, which is why it
  // is held by a shared pointer.
  std::deque<std::function<QModelIndex(const QModelIndex &)>> steps;
  steps.push_back([this, folder, names](const QModelIndex &AParent) {
    QModelIndex best;
    qsizetype length = -1;
    for (int row = 0; row < FModel->rowCount(AParent); ++row) {
      const QModelIndex drive = FModel->index(row, 0, AParent);
      if (!FModel->NodeOf(drive))
        continue;
      QString mount = GetFullPathForMLNode(FModel->ChainOf(drive), true);
      if (mount.isEmpty())
        mount = QStringLiteral("/");
      // For the folder /mnt/usb/a/b and the drives "/" and "/mnt/usb" both hold it, and the second
      // wins with a length of 8. What follows from position 8 is "/a/b", so the names are a and b.
      if (mount.size() > length && paths::IsSameOrInside(folder, mount)) {
        best = drive;
        length = mount.size();
      }
    }
    if (best.isValid())
      *names = folder.mid(length).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return best;
  });
  // The number of slashes is an upper bound, as part of the path belongs to the drive.
  // /mnt/usb/a/b has four slashes but two names below its drive; the third step finds no name,
  // returns an invalid index and so ends the walk at b.
  for (int level = 0; level < folder.count(QLatin1Char('/')); ++level)
    steps.push_back([this, names, level](const QModelIndex &AParent) {
      return level < names->size() ? ChildWithCaption(AParent, names->at(level), Qt::CaseSensitive) : QModelIndex();
    });
  StartWalk(root, std::move(steps));
  return true;
}

// For the roots whose entries are found by their caption. It starts a walk only if the root's
// first level is the field itself or its letter level; any other layout gives false, with no
// message.
bool TCustomBrowserViewFrame::BrowseToNode(TMusicLibraryType ARoot, const QString &AText)
{
  const std::optional<TBrowsableRoot> kind = BrowsableRoot(ARoot);
  const QModelIndex root = FindRootNode(ARoot);
  if (!kind || !root.isValid() || AText.isEmpty())
    return false;
  const TIntegerList levels = MainContext().ContentList(ARoot);
  const int first = levels.Count() > 0 ? levels[0] : int(mltNone);
  // A root without a letter level has mltNone for it. The test for that keeps an empty list of
  // levels, which also gives mltNone, from passing as a letter level.
  if (first != int(kind->Field) && (kind->Letter == mltNone || first != int(kind->Letter)))
    return false;
  std::deque<std::function<QModelIndex(const QModelIndex &)>> steps;
  // With letters on the first level the text "blue" goes below the node that begins with "B" and
  // is looked for there. If no letter fits, the walk ends at once and the highlight stays.
  if (first == int(kind->Letter))
    steps.push_back([this, AText](const QModelIndex &AParent) {
      for (int row = 0; row < FModel->rowCount(AParent); ++row) {
        const QModelIndex letter = FModel->index(row, 0, AParent);
        if (const TMusicLibraryNode *n = FModel->NodeOf(letter);
            n && n->DisplayName.left(1).compare(AText.left(1), Qt::CaseInsensitive) == 0)
          return letter;
      }
      return QModelIndex();
    });
  steps.push_back(
      [this, AText](const QModelIndex &AParent) { return ChildWithCaption(AParent, AText, Qt::CaseInsensitive); });
  StartWalk(root, std::move(steps));
  return true;
}

// A walk still waiting is replaced, so the last request wins. Where the children have been read
// already, the whole walk can be over when this returns.
void TCustomBrowserViewFrame::StartWalk(const QModelIndex &AFrom,
                                        std::deque<std::function<QModelIndex(const QModelIndex &)>> ASteps,
                                        bool ASelectStartFirst)
{
  FWalk = TBrowseWalk{FModel->SerialOf(AFrom), std::move(ASteps),
                      ASelectStartFirst ? QPersistentModelIndex(AFrom) : QPersistentModelIndex()};
  ContinueWalk();
}

// Takes as many steps as the loaded nodes allow and returns when one has to be read; ChildrenBuilt
// calls it again. The place is held by its serial: if the tree was rebuilt in the meantime it is
// not found, and the walk ends without a change.
void TCustomBrowserViewFrame::ContinueWalk()
{
  if (!FWalk)
    return;
  QModelIndex under = FModel->IndexOfSerial(FWalk->Under);
  while (under.isValid() && !FWalk->Steps.empty()) {
    FTree->expand(under);
    // Its children are being read: the walk goes on when they are in.
    if (FModel->IsLoading(under))
      return;
    const QModelIndex found = FWalk->Steps.front()(under);
    FWalk->Steps.pop_front();
    // A step without a result ends the walk at the deepest node found so far, so a folder that is
    // missing leads to the nearest one above it.
    if (!found.isValid())
      break;
    FWalk->Deepest = found;
    FWalk->Under = FModel->SerialOf(found);
    under = found;
  }
  const QModelIndex target = FWalk->Deepest;
  // Ended before the selection is made, because selecting applies the node and its notifications
  // may lead back here or ask whether the frame is busy.
  FWalk.reset();
  if (!target.isValid())
    return;
  // FRestoringSelection stays off on purpose: the selection handler is to apply this node, so that
  // its tracks are shown.
  FTree->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
  FTree->scrollTo(target, QAbstractItemView::PositionAtCenter);
}

// --- Folder commands.

void TCustomBrowserViewFrame::RenameFolderActionExecute()
{
  const QModelIndex index = ActiveNode();
  const TMusicLibraryNode *node = FModel->NodeOf(index);
  const bool fileBrowser = node && node->NodeType == mltFileBrowserItem;
  // The nodes right below the root are drives and other top folders, which are not renamed. The
  // two folder trees have different roots, so the type decides which one the parent is compared
  // with.
  if (!node || (node->NodeType != mltPath && !fileBrowser) ||
      index.parent() == FindRootNode(fileBrowser ? mltFileBrowserRoot : mltMyComputerRoot))
    return;
  const QString folder = FolderOfNode(index, true);
  auto *dialog = new QInputDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(ExplorerTr().MiscString(164));
  dialog->setLabelText(ExplorerTr().MiscString(5));
  dialog->setTextValue(node->DisplayName);
  // No nested event loop: the answer comes back by the signal.
  connect(dialog, &QInputDialog::textValueSelected, this, [this, folder](const QString &AName) {
    TAdoConnection *connection = FEnv.MainConnection ? FEnv.MainConnection() : nullptr;
    QString error = connection ? QString() : ExplorerTr().MiscString(254);
    if (connection && TExplorerFolderCommands::RenameFolder(*connection, MainContext().Engine, folder, AName, error)) {
      // The folders and the id lists of the queries changed.
      TSQLDetailIDCacheClass::GetInstance().ClearCache();
      TMusicExplorerCache::GetInstance().ClearCache();
      RefreshActionExecute();
      return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, ExplorerTr().MiscString(164),
                                ExplorerTr().MiscString(254) + QLatin1Char('\n') + error, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  });
  dialog->open();
}

namespace {

// A collection or volume was made (AID, -1 for none): the id lists of the queries are stale, the folders' are not.
void ForgetQueryIDListsButFolders(int AID)
{
  if (AID < 0)
    return;
  TMusicLibraryTypes keep;
  keep.set(mltPath);
  keep.set(mltMyComputerRoot);
  TSQLDetailIDCacheClass::GetInstance().RemoveItems(keep);
}

} // namespace

void TCustomBrowserViewFrame::NewLibrary()
{
  TTavrinDataModule *data = FEnv.DataModule ? FEnv.DataModule() : nullptr;
  if (!data)
    return;
  // The new collection's node comes with dvgNewLibrary; the id lists of the queries but the folders' are stale.
  TNewCollectionForm::CreateNewLibrary(*data, this, &ForgetQueryIDListsButFolders);
}

void TCustomBrowserViewFrame::NewVolume()
{
  TTavrinDataModule *data = FEnv.DataModule ? FEnv.DataModule() : nullptr;
  // A selected volume gives the library it lies in, so a new volume can be made from a library
  // node or from one of its volumes. With neither, nothing opens.
  const int library = SelectedLibraryID();
  if (!data || library < 0)
    return;
  TNewCollectionForm::CreateNewVolume(*data, library, this, &ForgetQueryIDListsButFolders);
}

void TCustomBrowserViewFrame::ShowLibraryProperties(const QModelIndex &AIndex)
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  TTavrinDataModule *data = FEnv.DataModule ? FEnv.DataModule() : nullptr;
  if (!node || !data)
    return;
  if (node->NodeType == mltVolume) {
    // The library is normally the node above the volume. Where there is none, the data module is
    // asked by the volume's ID.
    const TMusicLibraryNode *library = FModel->NodeOf(AIndex.parent());
    // A changed name or picture comes back with dvgChangeVolumeName; moved roots and tracks or another
    // collection need the views read again.
    TVolumePropertiesForm::VolumeProperties(*data, library ? library->ID : data->GetLibraryIDByVolumeID(node->ID),
                                            node->ID, this, [](bool AChanged) {
                                              if (!AChanged)
                                                return;
                                              // The set names the types to keep, so an empty one
                                              // drops every list, those of the folders too, as
                                              // moved roots change what the folders hold.
                                              TSQLDetailIDCacheClass::GetInstance().RemoveItems({});
                                              BrowserEventManager().CastNotification(dvgRefreshViews, -1);
                                            });
    return;
  }
  if (node->NodeType != mltLibrary)
    return;
  // A changed name or picture comes back with dvgChangeLibraryName, which refreshes the tree.
  TLibraryPropertiesForm::LibraryProperties(*data, node->ID, this, {});
}

void TCustomBrowserViewFrame::NewFileBrowserFolder(const QModelIndex &AIndex)
{
  const QString folder = FolderOfNode(AIndex, true);
  if (folder.isEmpty())
    return;
  auto *dialog = new QInputDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(ExplorerTr().AudioBrowserString(5));
  dialog->setLabelText(ExplorerTr().AudioBrowserString(6));
  connect(dialog, &QInputDialog::textValueSelected, this, [this, folder](const QString &AName) {
    QString error;
    // A new folder is empty and changes no track, so the tree is read again but the caches stay. A
    // failure leaves its reason in error, which the box below shows.
    if (TExplorerFolderCommands::NewFolder(folder, AName, error)) {
      RefreshActionExecute();
      return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, ExplorerTr().AudioBrowserString(5), error, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  });
  dialog->open();
}

void TCustomBrowserViewFrame::RemoveFileBrowserFolder(const QModelIndex &AIndex)
{
  const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
  // A folder below a top node: the desktop, documents, a drive or an extra folder never goes to the trash whole.
  if (!node || node->NodeType != mltFileBrowserItem || AIndex.parent() == FindRootNode(mltFileBrowserRoot))
    return;
  const QString folder = FolderOfNode(AIndex, true);
  QString question = ExplorerTr().GetStringByControlname(QStringLiteral("CustomBrowser"),
                                                        QStringLiteral("RemoveFolderQuestion"), QStringLiteral("Caption"));
  if (question.isEmpty())
    question = QStringLiteral("Move \"%s\" and everything in it to the trash?");
  auto *ask = new QMessageBox(QMessageBox::Question, TExplorerMenus::Caption(QStringLiteral("FBRemoveFolderAction")),
                              FillTemplate(question, {folder}), QMessageBox::Yes | QMessageBox::No, this);
  ask->setObjectName(QStringLiteral("RemoveFileBrowserFolderQuestion"));
  ask->setDefaultButton(QMessageBox::No);
  ask->setAttribute(Qt::WA_DeleteOnClose);
  connect(ask, &QMessageBox::finished, this, [this, ask, folder] {
    if (ask->clickedButton() != ask->button(QMessageBox::Yes))
      return;
    // The files go first: nothing in the database is touched unless the trash has taken the
    // folder, so a failure leaves the collection as it was.
    if (!TShell::MoveToTrash(folder)) {
      auto *box = new QMessageBox(QMessageBox::Warning, TExplorerMenus::Caption(QStringLiteral("FBRemoveFolderAction")),
                                  FillTemplate(ExplorerTr().CustomViewString(1007), {folder}), QMessageBox::Ok, this);
      box->setAttribute(Qt::WA_DeleteOnClose);
      box->open();
      return;
    }
    // The tracks that were in it leave the collection (their files are in the trash with the folder).
    TAdoConnection *connection = FEnv.MainConnection ? FEnv.MainConnection() : nullptr;
    IExplorerWrites *tools = FEnv.Writes.get();
    if (connection && tools) {
      // Used as a bare condition behind the WHERE, with its values bound beside it. The folder is
      // given with its trailing slash, so that it names one whole folder and not the beginning of
      // another's name.
      const TSQLCondition where = H::GetPathRecursedQuery(MainContext().Engine, paths::WithTrailingSlash(folder), {});
      QList<QPair<QString, int>> tracks;
      for (auto rs = connection->Query(QStringLiteral("SELECT path, filename, detail_id FROM tblDetail WHERE ") + where.SQL,
                                       where.Values);
           !rs->Eof(); rs->MoveNext())
        tracks.append({paths::WithTrailingSlash(rs->Field(0).toString()) + rs->Field(1).toString(), rs->Field(2).toInt()});
      // True is the same argument RemoveFolder gives for LibraryOnly: just the rows are taken out,
      // as the files are in the trash already.
      if (!tracks.isEmpty())
        tools->RemoveTracks(tracks, true);
    }
    TSQLDetailIDCacheClass::GetInstance().ClearCache();
    TMusicExplorerCache::GetInstance().ClearCache();
    RefreshActionExecute();
  });
  ask->open();
}

void TCustomBrowserViewFrame::AddFileBrowserFolderToLibrary(const QModelIndex &AIndex)
{
  const QString folder = FolderOfNode(AIndex, true);
  TActionDataModule *module = TActionDataModule::Instance();
  if (folder.isEmpty() || !module)
    return;
  // The add wizard starts on the folder; the next add starts where the user chooses again.
  module->PreselectedAddFolder = folder;
  module->AddFilesWizardAction->trigger();
  // trigger() runs its handlers before it returns, so the wizard has to read the folder while it
  // opens; afterwards it is empty again.
  module->PreselectedAddFolder.clear();
}

void TCustomBrowserViewFrame::MoveFolderActionExecute()
{
  const QModelIndex index = ActiveNode();
  // Drives and folders share a node type, so the picture has to tell them apart: a node whose
  // image is not kFolderNodeImage stays where it is.
  const TMusicLibraryNode *node = FModel->NodeOf(index);
  // Folders move, drives do not.
  if (!node || (node->NodeType != mltPath && node->NodeType != mltFileBrowserItem) ||
      node->ImageIndex != kFolderNodeImage)
    return;
  const QString folder = FolderOfNode(index, true);
  const auto chooseTarget = [this, folder] {
    TBrowseForFolderForm::SelectFolder(this, folder, true, [this, folder](bool AOk, const QString &ATarget) {
      // The chosen folder becomes the parent. Choosing the folder itself is dropped here, compared
      // without the trailing slash the dialog may add.
      if (AOk && paths::WithoutTrailingSlash(ATarget) != folder)
        MoveFolderTo(folder, ATarget);
    });
  };
  if (Filter().IsEmpty())
    return chooseTarget();
  // The tree shows what the filter lets through, the folder moves with all its files: the user says so first.
  auto *ask = new QMessageBox(QMessageBox::Question, TExplorerMenus::Caption(QStringLiteral("MoveFolderAction")),
                              ExplorerTr().CustomViewString(74), QMessageBox::Yes | QMessageBox::No, this);
  ask->setObjectName(QStringLiteral("MoveFolderFilteredQuestion"));
  ask->setDefaultButton(QMessageBox::No);
  ask->setAttribute(Qt::WA_DeleteOnClose);
  connect(ask, &QMessageBox::finished, this, [chooseTarget](int AResult) {
    if (AResult == QMessageBox::Yes)
      chooseTarget();
  });
  ask->open();
}

void TCustomBrowserViewFrame::RemoveFolderActionExecute()
{
  const QModelIndex index = ActiveNode();
  const QString folder = FolderOfNode(index, true);
  if (folder.isEmpty())
    return;
  // An update or an import may be writing rows for the same files, so the removal is refused until
  // it has ended.
  TTavrinSession *session = TTavrinSession::GetInstance();
  if (session && (session->UpdateLibraryActive() || session->AddingFiles())) {
    MessageDlg(ExplorerTr().MiscString(582), mtError, QMessageBox::Ok);
    return;
  }
  TAdoConnection *connection = FEnv.MainConnection ? FEnv.MainConnection() : nullptr;
  TQueryContentLimiter limiter;
  const TSQLCondition statement = WholeNodeStatement(index, limiter);
  if (!connection || statement.IsEmpty())
    return;
  TToolFileList files;
  // With false the rows of files that are missing on the disc are listed too. They have to leave
  // the library as well, and they count in the question.
  TExplorerNodeCommands::NodeToolFiles(*connection, statement, false, files);
  if (files.Count() == 0)
    return;
  auto *ask = new QMessageBox(QMessageBox::Question, TExplorerMenus::Caption(QStringLiteral("PathDeleteAction")),
                              FillTemplate(ExplorerTr().CustomViewString(1003), {QString::number(files.Count()), folder}),
                              QMessageBox::Cancel, this);
  ask->setAttribute(Qt::WA_DeleteOnClose);
  // Held persistently for the time the question is open. If the tree is rebuilt before the click,
  // the index is invalid, FolderOfNode gives an empty path and RemoveFolder removes nothing.
  const QPersistentModelIndex node(index);
  for (const auto &[text, how] : {std::pair{1004, TFolderRemoval::LibraryOnly}, std::pair{1005, TFolderRemoval::WithFiles},
                                  std::pair{1006, TFolderRemoval::WholeFolder}}) {
    QPushButton *button = ask->addButton(ExplorerTr().CustomViewString(text), QMessageBox::AcceptRole);
    connect(button, &QPushButton::clicked, this, [this, node, how = how] {
      // The files are read again at the click instead of being kept from the question, so the
      // removal works on what is in the folder then, not on the number shown.
      const QStringList stayed = RemoveFolder(node, how);
      if (stayed.isEmpty())
        return;
      auto *box = new QMessageBox(QMessageBox::Warning, TExplorerMenus::Caption(QStringLiteral("PathDeleteAction")),
                                  FillTemplate(ExplorerTr().CustomViewString(1007), {stayed.join(QLatin1Char('\n'))}),
                                  QMessageBox::Ok, this);
      box->setAttribute(Qt::WA_DeleteOnClose);
      box->open();
    });
  }
  ask->open();
}

// Gives back the paths that stayed. The list is empty when everything went, but also when the
// folder, the connection or the write tools are missing, so it does not prove that something was
// removed.
QStringList TCustomBrowserViewFrame::RemoveFolder(const QModelIndex &AIndex, TFolderRemoval AHow)
{
  const QString folder = FolderOfNode(AIndex, true);
  TAdoConnection *connection = FEnv.MainConnection ? FEnv.MainConnection() : nullptr;
  IExplorerWrites *tools = FEnv.Writes.get();
  TQueryContentLimiter limiter;
  const TSQLCondition statement = WholeNodeStatement(AIndex, limiter);
  if (folder.isEmpty() || !connection || !tools || statement.IsEmpty())
    return {};
  TToolFileList files;
  TExplorerNodeCommands::NodeToolFiles(*connection, statement, false, files);
  QList<QPair<QString, int>> tracks;
  for (int i = 0; i < files.Count(); ++i)
    tracks.append({files.GetFilename(i), files.GetDatabaseID(i)});
  // LibraryOnly takes out the rows alone, the other two ways the files as well. WholeFolder then
  // goes on to send what is left of the folder to the trash.
  QStringList stayed = tools->RemoveTracks(tracks, AHow == TFolderRemoval::LibraryOnly);
  // The rest of the folder goes only when every track's file went: nothing of what stays is lost.
  if (AHow == TFolderRemoval::WholeFolder && stayed.isEmpty() && QFileInfo::exists(folder) &&
      !TShell::MoveToTrash(folder))
    stayed << folder;
  // Done even when some files stayed, as others may have gone, and the lists would still name
  // them.
  TSQLDetailIDCacheClass::GetInstance().ClearCache();
  TMusicExplorerCache::GetInstance().ClearCache();
  RefreshActionExecute();
  return stayed;
}

void TCustomBrowserViewFrame::CopyFolderActionExecute()
{
  const QString folder = FolderOfNode(ActiveNode(), true);
  if (folder.isEmpty())
    return;
  TBrowseForFolderForm::SelectFolder(this, QString(), true, [this, folder](bool AOk, const QString &ATarget) {
    if (AOk)
      CopyFolderInto(folder, ATarget, TExplorerMenus::Caption(QStringLiteral("MyFolderCopyFolderAction")));
  });
}

// Returns whether the folder was moved. A message can come with either answer, so the box is shown
// by the text alone and its icon by the result.
bool TCustomBrowserViewFrame::MoveFolderTo(const QString &AFolder, const QString &ATargetParent)
{
  TAdoConnection *connection = FEnv.MainConnection ? FEnv.MainConnection() : nullptr;
  TTavrinDataModule *data = FEnv.DataModule ? FEnv.DataModule() : nullptr;
  // Worked out before the move, because the volume is looked up for the new place and the play
  // queue's entries are led from the old path to this one.
  const QString moved = TExplorerFolderCommands::MovedPath(AFolder, ATargetParent);
  QString error = connection ? QString() : ExplorerTr().MiscString(254);
  bool done = false;
  if (connection) {
    // The tracks take the volume of their new place; a place no volume knows yet becomes the default volume's.
    bool newPath = false;
    const int volume = data ? data->CalculateVolumeIDForPath(paths::WithTrailingSlash(moved), newPath) : -1;
    done = TExplorerFolderCommands::MoveFolder(*connection, MainContext().Engine, AFolder, ATargetParent, volume,
                                               newPath, error);
  }
  if (done) {
    if (IPlayQueueContext *queue = PlayQueueContext())
      queue->MoveEntries(AFolder, moved);
    TSQLDetailIDCacheClass::GetInstance().ClearCache();
    TMusicExplorerCache::GetInstance().ClearCache();
    RefreshActionExecute();
  }
  // A move that happened can still have something to say (an original left behind).
  if (!error.isEmpty()) {
    auto *box = new QMessageBox(done ? QMessageBox::Information : QMessageBox::Warning,
                                TExplorerMenus::Caption(QStringLiteral("MoveFolderAction")), error, QMessageBox::Ok,
                                this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  }
  return done;
}

// --- The selected things, for the commands of the frame.

QString TCustomBrowserViewFrame::SelectedArtist() const
{
  // The artist, album and folder asked for here are those of the highlighted node. The library,
  // volume and category further down go by ActiveNode, so for them the node of an open menu comes
  // first.
  const TMusicLibraryNode *n = FModel->NodeOf(FTree->currentIndex());
  return n && IsArtistNodeType(n->NodeType) ? n->DisplayName : QString();
}

int TCustomBrowserViewFrame::SelectedAlbumID() const
{
  const TMusicLibraryNode *n = FModel->NodeOf(FTree->currentIndex());
  return n && (n->NodeType == mltAlbum || n->NodeType == mltRelationsRelatedArtistAlbum) ? n->ID : -1;
}

int TCustomBrowserViewFrame::SelectedLibraryID() const
{
  const QModelIndex index = ActiveNode();
  const TMusicLibraryNode *n = FModel->NodeOf(index);
  if (n && n->NodeType == mltLibrary)
    return n->ID;
  // A volume answers with the ID of the node above it, so callers need not care which of the two
  // was chosen.
  if (n && n->NodeType == mltVolume) {
    const TMusicLibraryNode *p = FModel->NodeOf(index.parent());
    return p ? p->ID : -1;
  }
  return -1;
}

int TCustomBrowserViewFrame::SelectedVolumeID() const
{
  const TMusicLibraryNode *n = ActiveData();
  return n && n->NodeType == mltVolume ? n->ID : -1;
}

int TCustomBrowserViewFrame::SelectedCategoryID() const
{
  const TMusicLibraryNode *n = ActiveData();
  return n && n->NodeType == mltCategory ? n->ID : -1;
}

QString TCustomBrowserViewFrame::SelectedFolder() const
{
  const QModelIndex index = FTree->currentIndex();
  const TMusicLibraryNode *n = FModel->NodeOf(index);
  if (n && n->NodeType == mltPath)
    return GetFullPathForMLNode(FModel->ChainOf(index), true);
  return QString();
}

QString TCustomBrowserViewFrame::ShownFolder() const
{
  // With a menu open its node alone counts: if that is no folder the answer is empty, and the
  // highlighted folder is not taken in its place.
  if (!FPopupNode.isValid())
    return SelectedFolder();
  const TMusicLibraryNode *n = FModel->NodeOf(FPopupNode);
  return n && n->NodeType == mltPath ? GetFullPathForMLNode(FModel->ChainOf(FPopupNode), true) : QString();
}

// --- Events.

void TCustomBrowserViewFrame::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject)
{
  switch (AEventType) {
  // A value of -1 is what a cast without an argument carries, so it is no folder. A finder object
  // goes before the value, as it names the root as well as the text.
  case dvgBrowseInMusicLibrary:
    // The navigation commands ask with a finder; the file browser's list with its folder.
    if (const auto *finder = dynamic_cast<const TMusicLibraryFinder *>(AObject))
      BrowseInMusicLibrary(finder->NodeType, finder->Argument);
    else if (!AValue.toString().isEmpty() && AValue.toString() != QLatin1String("-1"))
      BrowseInMusicLibrary(mltMyComputerRoot, AValue.toString());
    break;
  case dvgRefreshFilterFrames:
    FFilterFrame->RebuildFilter();
    break;
  case dvgNewLibrary:
  case dvgNewVolume:
  case dvgDeleteLibrary:
  case dvgDeleteVolume:
  case dvgChangeLibraryName:
  case dvgChangeVolumeName:
    // The panel's libraries are brought up to date first, since the refresh reads Filter() from
    // that panel for the jobs it starts.
    FFilterFrame->LibrariesChanged();
    RefreshActionExecute();
    break;
  case dvgResetFilters:
    FFilterFrame->ResetFilter();
    FFilterFrame->SaveFilterState(QStringLiteral("MediaLibrary.xml"));
    break;
  case cbfRefreshView:
    // The value 1 asks for a refresh only if the explorer is visible; any other value refreshes it
    // while hidden too.
    if (AValue.toInt() != 1 || isVisible())
      RefreshActionExecute();
    break;
  case dvgIPodAttached:
  case dvgIPodUndocked: {
    // This frame's own ejection is reported back: nothing more to do.
    const bool own = !FIpodRemoveDriveLetter.isEmpty() && AValue.toString() == FIpodRemoveDriveLetter;
    // Cleared with the first such event, whether it was our own or not, so the mark can hide one
    // report at most.
    FIpodRemoveDriveLetter.clear();
    if (!own)
      RebuildDevicesRoot(FindRootNode(mltDevicesRoot), false);
    break;
  }
  case dvgIpodEjected:
  case cbfUpdateIpodDevice: {
    const QModelIndex root = FindRootNode(mltDevicesRoot);
    TIPodManager *devices = TIPodManager::GetInstance();
    // Only the rows directly below the devices root are devices. With the root hidden or missing
    // the loop does not start.
    for (int row = 0; root.isValid() && row < FModel->rowCount(root); ++row) {
      const QModelIndex device = FModel->index(row, 0, root);
      const TMusicLibraryNode *node = FModel->NodeOf(device);
      if (!node || node->ID != AValue.toInt())
        continue;
      if (AEventType == dvgIpodEjected) {
        FModel->RemoveNode(device);
        BrowserEventManager().CastNotification(dvgClearFileList);
      } else if (devices) {
        devices->UpdateFriendlyName(node->ID);
        FModel->UpdateNode(device, devices->FriendlyName(node->ID), node->ImageIndex);
      }
      // The loop has to end here: after RemoveNode the rows have moved up, and the node pointer
      // read above is no longer valid.
      break;
    }
    break;
  }
  case cbfRefreshIpodView:
    if (const TMusicLibraryNode *node = FModel->NodeOf(FTree->currentIndex()); node && node->NodeType == mltDeviceItem)
      if (TIPodManager *devices = TIPodManager::GetInstance())
        devices->RefreshView();
    break;
  default:
    break;
  }
}

// --- Registration.

void RegisterMusicExplorer()
{
  SetBrowserSubViewFactory(QString::fromLatin1(BrowserViewNames::CustomBrowser),
                           std::make_unique<TBrowserSubViewFactoryOf<TCustomBrowserViewFrame>>());
  // "Manage Categories...": the category dialog without OK; each change is followed at once, as it is written.
  RegisterToolWindow(QStringLiteral("CategoryManagement"), [](const TToolWindowRequest &ARequest) {
    // The data module is asked for when the window is opened, not when it is registered, since it
    // may not exist yet at that time. The answer is false in both cases, so it does not tell
    // whether the dialog was shown.
    TTavrinDataModule *data = TCustomBrowserEnvironment::Program().DataModule();
    if (!data)
      return false;
    TAddToCategoryForm::ManageCategories(*data, ARequest.Owner ? ARequest.Owner : QApplication::activeWindow());
    return false;
  });
}

} // namespace tavrin
