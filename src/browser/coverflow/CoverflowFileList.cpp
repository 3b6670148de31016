/*
 * Shows the library's albums as a strip of covers above the track list of the cover in front.
 * PopulateView collects the album ids and posts a read to a worker with its own connection; the
 * result returns through the event queue to FillDone, which builds the covers. A change of the
 * front cover goes through ImageChanged and a short timer to SelectedTimerTimer, which copies the
 * album's rows from the library list into this view's own model. FWorking, FKeyDown and
 * FChangeEventsEnabled hold back these reactions while the view itself changes things or a key is
 * held. The track manager serves one active tree at a time, so sorting and grouping of this list
 * run inside WithOwnTree. CreateAndRegister has to come before the other calls, as it makes the
 * reader and the widgets.
 */
#include "browser/coverflow/CoverflowFileList.h"

#include "browser/albums/AlbumViewDataModule.h"
#include "browser/coverflow/CoverflowSortForm.h"
#include "browser/explorer/ExplorerWorker.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/cache/TrackDataCache.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/WorkerThread.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AlbumNavigationOwner.h"
#include "viewkit/columns/CatalogueCells.h"
#include "viewkit/columns/TrackListDelegate.h"
#include "browser/coverflow/GUIMotions.h"
#include "viewkit/tracklist/VSTTrackTree.h"
#include "viewkit/menus/DatabaseListMenus.h"
#include "viewkit/search/IncrementalSearch.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/look/QWJGraphicHelper.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>
#include <set>

namespace tavrin {

namespace {

// Largest number of ids bound as parameters: 30000 are still bound one by one, 30001 go through
// the temporary table. SetMaxBoundIDs changes it.
int gCoverflowMaxBoundIDs = 30000;

// The album statement with the ids bound or, above the bound limit, in a temporary table of the connection.
TCoverflowFill ReadCoverflowAlbums(TAdoConnection &ACon, const std::vector<int> &AIDs, const QString &AOrderBy,
                                   bool ASortNames, bool AUseThumbs, const QString &AThumbFolder)
{
  TCoverflowFill fill;
  // Both lists keep the same column order, so the field numbers below fit either. Only the name
  // and artist columns switch to their sort values.
  const QString columns = ASortNames ? QStringLiteral("Album_ID, AlbumSortorder, AlbumPicturePath, ArtistSortOrder, "
                                                      "TotalLength, TotalSize, AlbumSubtitle, AvgRating")
                                     : QStringLiteral("Album_ID, AlbumName, AlbumPicturePath, AlbumArtist, "
                                                      "TotalLength, TotalSize, AlbumSubtitle, AvgRating");
  QVariantList values;
  QString in;
  const bool viaTable = int(AIDs.size()) > gCoverflowMaxBoundIDs;
  if (viaTable) {
    // The table belongs to this connection. The id is its primary key, so the list passed in must
    // not hold an id twice.
    ACon.Execute(QStringLiteral("CREATE TEMPORARY TABLE tmpCoverflowIDs (id INTEGER PRIMARY KEY)"));
    constexpr size_t kBatch = 500;
    // One transaction around all batches, so the rows are committed once and not per statement.
    TAdoTransaction transaction(ACon);
    // Takes the ids in slices: 1200 ids give batches of 500, 500 and 200, each with as many
    // placeholders as values.
    for (size_t from = 0; from < AIDs.size(); from += kBatch) {
      const size_t to = std::min(AIDs.size(), from + kBatch);
      QVariantList batch;
      for (size_t i = from; i < to; ++i)
        batch << AIDs[i];
      // Three ids give "(?), (?), (?), " and chopped(2) removes the last comma and space. The
      // batch is not empty here, as the loop runs only while ids are left.
      ACon.Execute(QStringLiteral("INSERT INTO tmpCoverflowIDs (id) VALUES ") +
                       QStringLiteral("(?), ").repeated(int(to - from)).chopped(2),
                   batch);
    }
    transaction.Commit();
    in = QStringLiteral("SELECT id FROM tmpCoverflowIDs");
  } else {
    for (const int id : AIDs)
      values << id;
    in = QStringLiteral("?, ").repeated(int(AIDs.size())).chopped(2);
  }
  // The three parts are put in by one arg call, so a percent sign inside one of them is not taken
  // for a placeholder.
  fill.Statement = QStringLiteral("SELECT %1 FROM tblAlbums WHERE Album_ID IN (%2) %3").arg(columns, in, AOrderBy);
  // The values are empty when the temporary table is used, as the statement then has no
  // placeholders.
  auto rs = ACon.Query(fill.Statement.trimmed(), values);
  // Lends the worker's connection to the picture reader, so thumbnails are read on this thread
  // without opening another one.
  TAlbumViewDataModule pictures([&ACon] { return TConnectionLease::Borrow(&ACon); });
  for (; !rs->Eof(); rs->MoveNext()) {
    TCoverflowItem item;
    item.AlbumID = rs->Field(0).toUInt();
    item.AlbumName = rs->Field(1).toString();
    item.AlbumPicture = rs->Field(2).toString();
    item.AlbumArtist = rs->Field(3).toString();
    item.AlbumSubtitle = rs->Field(6).toString();
    const int rating = rs->Field(7).toInt();
    // Stored ratings from 1 to 255 are scaled down for display. Zero, negative and larger values
    // count as unrated, which also keeps the cast to a byte from wrapping.
    item.AlbumRating = rating > 0 && rating <= 255 ? TQWJClassHelper::DownsizeRating(uint8_t(rating)) : 0;
    // A path whose file is gone is treated like no path, which lets the thumbnail step below take
    // over.
    if (!item.AlbumPicture.isEmpty() && !QFileInfo::exists(item.AlbumPicture))
      item.AlbumPicture.clear();
    // Falls back to the picture stored in the database if thumbnails are on and there is a folder
    // to write to. Otherwise the path stays empty and the cover shows the default picture.
    if (item.AlbumPicture.isEmpty() && AUseThumbs && !AThumbFolder.isEmpty()) {
      // The stored picture as it is, in the view's private folder.
      item.AlbumPicture =
          pictures.ExtractPictureRAW(QStringLiteral("%1/%2.jpg").arg(AThumbFolder).arg(item.AlbumID), int(item.AlbumID));
    }
    fill.Items.push_back(std::move(item));
  }
  // The reader is closed before the table it selects from is dropped.
  rs.reset();
  if (viaTable) {
    try {
      ACon.Execute(QStringLiteral("DROP TABLE tmpCoverflowIDs"));
    } catch (const Exception &) {
      // the connection's end drops it as well
    }
  }
  return fill;
}

// The view that the command module's selection reads while the cover flow is shown.
QPointer<TCoverflowFileList> gCoverflowView;

} // namespace

// The worker of the album reads, with its own connection; a fill superseded by a newer one is dropped.
class TCoverflowReader
{
public:
  TExplorerWorker Worker{[] { return TDatabaseCommandHelper::CreateConnection(true); }};
  // Number of the newest fill. PopulateView and DisableRenderingAndClear raise it, and FillDone
  // ignores a result that carries an older number.
  int Generation = 0;
};

TCoverflowFileList::TCoverflowFileList()
    : FModel(std::make_unique<TTrackNodeModel>()), FSelM(std::make_unique<TSelectionManager>()),
      FSelectedItems(std::make_unique<TSelectedItems>())
{
  setObjectName(QStringLiteral("CoverflowFileList"));
  // The newest view becomes the one that Shown() can return. The pointer is a QPointer, so it
  // turns null when the view goes.
  gCoverflowView = this;
}

TCoverflowFileList::~TCoverflowFileList()
{
  // The reader ends before the view it reports to.
  FReader.reset();
  // The delegate refers to FPaintSource, a member that ends before the base class deletes the
  // child widgets. It is therefore deleted here, while that source still lives.
  delete FDelegate;
  // Makes the track manager forget this tree, so it keeps no pointer to a destroyed view.
  TVTManager::GetInstance().ForgetTree(this);
}

// Gives the view to commands only while the session is in cover flow mode; in another mode the
// result is null even though the view exists.
TCoverflowFileList *TCoverflowFileList::Shown()
{
  return gCoverflowView && DbSession().TracklistViewMode() == tvmCoverflow ? gCoverflowView.data() : nullptr;
}

// Offers the tree to the commands only when this very view is the shown one, so a hidden cover
// flow does not lend its selection.
QAbstractItemView *TCoverflowFileList::CommandTrackTree() { return Shown() == this ? FTree : nullptr; }

void TCoverflowFileList::SetMaxBoundIDs(int AValue)
{
  // Kept at 1 or more: a value of 0 becomes 1, and then two albums already go through the
  // temporary table.
  gCoverflowMaxBoundIDs = std::max(1, AValue);
}

// Scroll distance per pixel of mouse travel, smaller for longer strips. The limits belong to the
// next step: 149 covers give 1.15, 150 give 1.0, 600 give 0.9 and 1000 give 0.75.
double TCoverflowFileList::DragFactor(int ACoverCount)
{
  if (ACoverCount < 150)
    return 1.15;
  if (ACoverCount < 600)
    return 1.0;
  if (ACoverCount < 1000)
    return 0.9;
  return 0.75;
}

// Mode 0 puts the artist first, any other mode the album: "Artist - Album [Subtitle]" or "Album
// [Subtitle] - Artist". The brackets are left out without a subtitle.
QString TCoverflowFileList::CoverCaption(const TCoverflowItem &AItem, int ADisplayMode)
{
  const QString name = AItem.AlbumSubtitle.isEmpty() ? AItem.AlbumName
                                                     : QStringLiteral("%1 [%2]").arg(AItem.AlbumName, AItem.AlbumSubtitle);
  return ADisplayMode == 0 ? QStringLiteral("%1 - %2").arg(AItem.AlbumArtist, name)
                           : QStringLiteral("%1 - %2").arg(name, AItem.AlbumArtist);
}

// Builds the view once. The order counts: the reader first, then strip and tree, the connections
// that use them, the album menu, and the templates and settings last, as these write to the
// finished widgets.
void TCoverflowFileList::CreateAndRegister(bool ARegister)
{
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  FReader = std::make_unique<TCoverflowReader>();
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  TRegTavrin &reg = *Glo()->Reg();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FTitlePanel = new QFrame(this);
  FTitlePanel->setObjectName(QStringLiteral("TrackListQWJGradientPanel"));
  FTitlePanel->setStyleSheet(QStringLiteral("#TrackListQWJGradientPanel { background: qlineargradient(x1:0, y1:0, "
                                            "x2:0, y2:1, stop:0 #387087, stop:1 #1F586C); } #TrackListQWJGradientPanel QLabel { color: white; }"));
  auto *titleLayout = new QHBoxLayout(FTitlePanel);
  titleLayout->setContentsMargins(1, 1, 1, 1);
  FTitleCaption = new QLabel(FTitlePanel);
  FTitleCaption->setObjectName(QStringLiteral("TitleCaptionLabel"));
  FTitleCaption->setTextFormat(Qt::PlainText);
  FTitleCaption->setText(tr.MiscString(467));
  FGroupLabel = new QLabel(FTitlePanel);
  FGroupLabel->setObjectName(QStringLiteral("GroupLabel"));
  FGroupLabel->setTextFormat(Qt::PlainText);
  FGroupLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  titleLayout->addWidget(FTitleCaption, 1);
  titleLayout->addWidget(FGroupLabel);
  layout->addWidget(FTitlePanel);

  FCaptionLabel = new QLabel(this);
  FCaptionLabel->setObjectName(QStringLiteral("CaptionSpTBXLabel"));
  FCaptionLabel->setTextFormat(Qt::PlainText);
  FCaptionLabel->setAlignment(Qt::AlignCenter);
  QFont captionFont = FCaptionLabel->font();
  captionFont.setPointSize(12);
  FCaptionLabel->setFont(captionFont);

  FStrip = new TGUIMotions(this);
  FStrip->setObjectName(QStringLiteral("GUIMotions"));
  FStrip->setCursor(Qt::ArrowCursor);
  FStrip->SetAnimationFactor(10);
  FStrip->SetSelectedScaleFactor(2);
  FStrip->SetCaptionPosition(spTopCenter);
  FStrip->SetImageQuality(iqNone);
  FStrip->SetImageMode(imAspectRatio);
  FStrip->SetImageLoading(ilLoadOnDemandAndRelease);
  FStrip->SetCaptionMode(cmNone);
  FStrip->SetCaptionFont(captionFont);
  FStrip->SetDisableDrawCaption(true);
  FStrip->SetDisableAlternatveImage(true);
  FStrip->SetForceHideScrollbar(true);
  FStrip->SetMirrorTopAlpha(25);
  FStrip->SetMirrorBottomAlpha(0);
  // A missing resource must not stop the view from opening, so the failure is caught here.
  try {
    FStrip->SetDefaultPicture(TQWJGraphicHelper::LoadPNGResource(QStringLiteral("IDI_NO_PIC_PNG_DARK")));
  } catch (const std::exception &) {
    // the strip draws its own grey face
  }
  FStrip->setFocusPolicy(Qt::StrongFocus);
  // The filter sees the strip's keys and mouse before the strip does, which is how eventFilter
  // takes over dragging.
  FStrip->installEventFilter(this);
  FStrip->OnImageChanged = [this](int, int ACurrent) { ImageChanged(ACurrent); };
  FStrip->OnImageLoaded = [this](int AIndex) { ImageLoaded(AIndex); };
  // A single click, here and in the left click handler below, must not zoom the cover; a double
  // click runs the chosen action instead.
  FStrip->OnImageClick = [](int, bool &AAllowZoom) { AAllowZoom = false; };
  FStrip->OnImageLeftClick = [](int, bool &AAllowZoom) { AAllowZoom = false; };
  FStrip->OnImageDblClick = [this](int) { AlbumDoubleclickActionExecute(); };
  FStrip->OnRightClickEvent = [this] {
    // Remembered so that the left press which closes the menu does not also start a drag.
    FPopupVisible = true;
    FAlbumMenu->popup(QCursor::pos());
  };

  FTree = new TVSTTrackTree(this);
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setFrameShape(QFrame::NoFrame);
  FCells = std::make_shared<TDBLCatalogueCells>();
  FModel->SetCellSource(FCells);
  FTree->setModel(FModel.get());
  FTree->setIndentation(18);
  FTree->header()->setFixedHeight(17);
  FTree->header()->setSectionsMovable(true);
  FPaintSource = std::make_unique<TTrackNodePaintSource>(TDataCacheManager::GetInstance().Cache());
  // The delegate keeps a reference to the paint source, hence the explicit delete in the
  // destructor.
  FDelegate = new TTrackListDelegate(*FPaintSource, FTree);
  FTree->setItemDelegate(FDelegate);
  // From here on the selection manager works on this tree, so selection commands of this view do
  // not touch the library list.
  FSelM->SetActiveTree(FTree);

  auto *upper = new QWidget(this);
  auto *upperLayout = new QVBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  upperLayout->setSpacing(0);
  upperLayout->addWidget(FCaptionLabel);
  upperLayout->addWidget(FStrip, 1);
  FSplitter = new QSplitter(Qt::Vertical, this);
  FSplitter->setObjectName(QStringLiteral("Splitter"));
  FSplitter->setChildrenCollapsible(false);
  FSplitter->addWidget(upper);
  FSplitter->addWidget(FTree);
  // Leaves the strip between about 224 and 512 pixels below the caption. By SetCoverSize that
  // means covers of 72 to 216 pixels.
  upper->setMinimumHeight(224 + FCaptionLabel->sizeHint().height());
  upper->setMaximumHeight(512 + FCaptionLabel->sizeHint().height());
  FSplitter->setStretchFactor(0, 0);
  FSplitter->setStretchFactor(1, 1);
  // The strip starts at the height that gives its covers most room; the list takes what is left.
  FSplitter->setSizes({upper->maximumHeight(), 240});
  layout->addWidget(FSplitter, 1);
  // Moving the splitter changes the strip's height without a resize of this view, so the cover
  // size is worked out again here.
  connect(FSplitter, &QSplitter::splitterMoved, this, [this] {
    SetCoverSize();
    FStrip->Reset();
  });

  // Single shot with 750 ms: each new front cover starts the wait again, so running through many
  // covers loads the track list once, after the strip has come to rest.
  FSelectedTimer.setSingleShot(true);
  FSelectedTimer.setInterval(750);
  connect(&FSelectedTimer, &QTimer::timeout, this, [this] { SelectedTimerTimer(); });

  // While SelectedTimerTimer rebuilds the model the flag is off, so a selection lost through the
  // clearing is not announced as a change by the user.
  connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (FChangeEventsEnabled)
      SelectionChanged();
  });
  connect(FTree, &TVSTTrackTree::Activated, this, [this] { TrackDoubleClick(); });
  connect(FTree, &QTreeView::expanded, this, [this](const QModelIndex &AIndex) {
    // Subtracks of a file are read into the cache when its row opens.
    const TTrackNodeModel::TNode node = FModel->NodeOf(AIndex);
    // Only a top level track can have subtracks to read; group rows and the subtracks themselves
    // are passed over.
    if (FModel->KindOf(node) == tnkTrack && FModel->ParentOf(node) == TTrackNodeModel::kNoNode)
      TDataCacheManager::GetInstance().CacheSubtrackEntries(*FModel, node, FModel->IDOf(node));
  });
  // The manager sorts its active tree, so this one is made active for the click. The library list
  // keeps its own sort order.
  connect(FTree->header(), &QHeaderView::sectionClicked, this, [this](int ASection) {
    WithOwnTree([ASection](TVTManager &AManager) { AManager.HeaderClick(ASection); });
  });
  // A reset can bring other columns, so header and paint source are matched to the model again.
  connect(FModel.get(), &QAbstractItemModel::modelReset, this,
          [this] { ShowModelColumns(*FTree, *FModel, *FPaintSource); });

  // The track list's menus (the columns chosen there are this view's own template) and its search by typing.
  FMenus = new TDatabaseListMenus(*FTree, *this);
  FMenus->SetOwnList();
  // The menus ask for the template through the first function and hand back a chosen one through
  // the second, which also stores it.
  FMenus->SetColumnTemplateTarget([this] { return FColumnFile; },
                                  [this](const QString &AFile) { LoadColumnTemplate(AFile); });
  // The search compares the typed text with the column the list is sorted by, and therefore needs
  // this tree active while it reads.
  new TTrackListIncrementalSearch(FTree, [this](const QModelIndex &ARow) {
    QString text;
    WithOwnTree([&](TVTManager &AManager) { text = AManager.GetSortedNodeData(FModel->NodeOf(ARow)); });
    return text;
  });
  FTree->installEventFilter(this);

  // Needs the strip as parent, and the finished tree and model for the handlers that read them
  // later.
  BuildAlbumMenu();
  LoadActiveTemplate();
  // A stored template that is gone gives the default one.
  FColumnFile = reg.CoverflowTemplate();
  LoadColumnTemplate(QString());
  UpdateSettings();
  UpdateTitleCaption();
}

void TCoverflowFileList::UpdateSettings()
{
  TRegTavrin &reg = *Glo()->Reg();
  // The settings hold colours with red in the lowest byte. 0x204080 gives red 128, green 64 and
  // blue 32.
  const auto colour = [](quint32 ABGR) { return QColor(int(ABGR & 0xFF), int((ABGR >> 8) & 0xFF), int((ABGR >> 16) & 0xFF)); };
  FStrip->SetBackColor(colour(reg.AFCBackgroundColor()));
  FStrip->SetCaptionColor(colour(reg.AFCTextColor()));
  QPalette palette = FCaptionLabel->palette();
  palette.setColor(QPalette::WindowText, colour(reg.AFCTextColor()));
  palette.setColor(QPalette::Window, colour(reg.AFCBackgroundColor()));
  FCaptionLabel->setPalette(palette);
  FCaptionLabel->setAutoFillBackground(true);
  FModel->SetColumns(TVTManager::TemplateColumns(FColumnFile));
  TTrackListLook look = TTrackListLook::FromSettings();
  // The look read from the settings knows nothing of this view's sorting, so the column is put
  // back before the delegate takes it.
  look.SortColumn = FSortColumn;
  FDelegate->SetLook(look);
  FDelegate->SetTextOptions(TCellTextOptions::FromSession());
}

// A given file becomes this view's template and is stored in the settings. An empty name keeps the
// current one and only loads its columns again.
void TCoverflowFileList::LoadColumnTemplate(const QString &AFile)
{
  if (!AFile.isEmpty()) {
    FColumnFile = AFile;
    Glo()->Reg()->SetCoverflowTemplate(AFile);
  }
  FModel->SetColumns(TVTManager::TemplateColumns(FColumnFile));
}

// Takes over the active cover order and display mode. PopulateView and FillDone use the copy in
// FActiveTemplate, so a changed template has no effect until this runs.
void TCoverflowFileList::LoadActiveTemplate()
{
  TCoverflowTemplate t;
  t.LoadTemplate(Glo()->Reg()->PREFS_ActiveCoverflowTemplate(), false);
  FActiveTemplate = t.GetData();
}

// Makes this view the manager's active tree for one step and then puts the former tree back. Other
// code finds the library list through ActiveTree(), as SelectedTimerTimer does, so the switch must
// not outlast the step.
void TCoverflowFileList::WithOwnTree(const std::function<void(TVTManager &)> &AStep)
{
  TVTManager &manager = TVTManager::GetInstance();
  TVTTree *previous = manager.ActiveTree();
  manager.SetActiveTree(this);
  AStep(manager);
  manager.SetActiveTree(previous);
}

// --- Filling the strip.

void TCoverflowFileList::PopulateView()
{
  const QString orderBy = TCoverflowTemplateSQL::GetOrderByClause(FActiveTemplate);
  FWorking = true;
  // Rendering stops before the covers go, and FItems is emptied with them, so the two lists stay
  // parallel.
  FStrip->StopRendering();
  FStrip->Clear();
  FItems.clear();
  // The albums of the library list, in its order.
  TVTManager &manager = TVTManager::GetInstance();
  manager.GetDistinctAlbumList();
  std::vector<int> ids;
  for (const auto &album : manager.AlbumList())
    ids.push_back(album->AlbumID);
  Glo()->UpdateStatusBar(TTavrinTranslationEngine::GetInstance().ViewString(25), 2, -1);
  // Outdates a read still under way; its result is dropped in FillDone.
  const int generation = ++FReader->Generation;
  // An empty id list would give an IN clause without values, so the fill ends at once and takes
  // the path for an empty strip.
  if (ids.empty()) {
    FillDone(generation, TCoverflowFill{});
    return;
  }
  // Settings are read here, on the view's thread, and passed to the worker as copies.
  const bool sortNames = DbSession().UseSortOrder() && DbSession().SortOrderDisplaySortValue();
  const bool thumbs = DbSession().CFUseThumbs();
  // Without a usable temporary folder the name stays empty, and no thumbnails are written.
  const QString folder = FTempDir.isValid() ? FTempDir.path() : QString();
  QPointer<TCoverflowFileList> self(this);
  FReader->Worker.Post([self, generation, ids = std::move(ids), orderBy, sortNames, thumbs, folder](TAdoConnection &ACon) {
    TCoverflowFill fill;
    try {
      fill = ReadCoverflowAlbums(ACon, ids, orderBy, sortNames, thumbs, folder);
    } catch (const Exception &e) {
      // The error travels back as text in an otherwise empty fill, so FillDone runs in this case
      // too and ends the working state.
      fill.Error = e.Message();
    }
    // Goes back through the event queue, since widgets may be touched only on their own thread.
    // The pointer is tested again on arrival, as the view can close in between.
    if (self)
      InvokeQueued(self.data(), [self, generation, fill = std::move(fill)]() mutable {
        if (self)
          self->FillDone(generation, std::move(fill));
      });
  });
}

// Turns the items into covers on the view's thread. FWorking stays on while covers are added, so
// ImageChanged ignores the selection of the first one; it is then called by hand once everything
// is in place.
void TCoverflowFileList::FillDone(int AGeneration, TCoverflowFill AFill)
{
  if (AGeneration != FReader->Generation)
    return;
  QElapsedTimer timer;
  timer.start();
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  if (!AFill.Error.isEmpty())
    AddToLog(QStringLiteral("Coverflow: ") + AFill.Error, elError);
  FLastStatement = AFill.Statement;
  FItems = std::move(AFill.Items);
  Glo()->UpdateStatusBar(tr.ViewString(26), 2, -1);
  for (const TCoverflowItem &item : FItems) {
    TGUIMotionsImage &cover = FStrip->Add();
    // The album id is kept as the cover's tag. SelectedAlbumID, the stored album and the track
    // list all find the album through it.
    cover.Tag = int(item.AlbumID);
    cover.DataInt = int(item.AlbumRating);
    cover.Caption = CoverCaption(item, FActiveTemplate.DisplayMode);
    // An album without a file keeps the cover's initial state and shows the default picture.
    if (!item.AlbumPicture.isEmpty()) {
      cover.ThreadedPictureLocation = item.AlbumPicture;
      cover.ThreadStatus = stInitialized;
    }
  }
  if (FStrip->Count() > 0)
    FStrip->SetImageSelected(0);
  Glo()->UpdateStatusBar(tr.ViewString(27), 2, -1);
  // Must be off before ImageChanged(0) below, which would otherwise return without starting the
  // timer.
  FWorking = false;
  ++FFillsRun;
  // Nothing to show, because the library list is empty or the read failed: track list and caption
  // are cleared, and listeners are told -1 for no album.
  if (FStrip->Count() == 0) {
    FModel->Clear();
    FStrip->Clear();
    FStrip->ForceResize();
    FCaptionLabel->clear();
    BrowserEventManager().CastNotification(qeAlbumSelected, -1);
  } else {
    // Starts the wait for the track list. If a stored album is selected next, the timer finds that
    // one in front when it fires, so its rows are loaded and not those of cover 0.
    ImageChanged(0);
    const int stored = DbSession().StoredCFAlbumID();
    for (int i = 0; i < FStrip->Count(); ++i)
      if (stored > 0 && FStrip->Image(i)->Tag == stored) {
        FStrip->ForceSelectImage(i);
        FSelectedAlbum = i;
        break;
      }
    // The stored album is used for one fill only; later fills begin at the first cover.
    DbSession().SetStoredCFAlbumID(-1);
  }
  UpdateSelectionSummary();
  if (isVisible())
    FStrip->setFocus();
  Glo()->UpdateStatusBar(QString(), 2, -1);
  SetCoverSize();
  // Comes last, when covers, selection and sizes are set; PopulateView stopped it at the start.
  FStrip->StartRendering();
  if (DbSession().DetailedLogging())
    AddToLog(QStringLiteral("Coverflow-time: %1, img: %2").arg(timer.elapsed()).arg(FStrip->Count()), elInfo);
}

void TCoverflowFileList::SetCoverSize()
{
  // Half the strip's height less 40 pixels: 300 gives 110. Heights below 82 would give zero or
  // less, so the side is held at 1.
  const int side = std::max(1, FStrip->height() / 2 - 40);
  FStrip->SetPictureHeight(side);
  FStrip->SetPictureWidth(side);
}

void TCoverflowFileList::ForceInit()
{
  SetCoverSize();
  FStrip->update();
}

// Empties the strip without a new fill. The raised number also keeps a read still running from
// filling it again.
void TCoverflowFileList::DisableRenderingAndClear()
{
  ++FReader->Generation;
  FStrip->StopRendering();
  FStrip->Clear();
  FItems.clear();
}

// --- From the front cover to the track list.

void TCoverflowFileList::ImageChanged(int ACurrent)
{
  // Passed over while an arrow, Home or End key is held, during a fill or a list load, and without
  // a cover. The release of the key reports the final cover.
  if (FKeyDown || FWorking || ACurrent == -1)
    return;
  FSelectedAlbum = ACurrent;
  FSelectedTimer.start();
}

void TCoverflowFileList::SelectedTimerTimer()
{
  if (Glo()->IsInMIB())
    return;
  FSelectedTimer.stop();
  const int index = FStrip->Count() > 0 ? FStrip->GetCurrentSelectedImage() : -1;
  // Waits for a settled cover: none may be in front yet, or the mouse may still be dragging past
  // the one that started the timer. A later change of cover starts the timer again.
  if (FStrip->Count() > 0 && (index == -1 || (FMouseDown && index != FSelectedAlbum)))
    return;
  if (FStrip->Count() == 0) {
    FModel->Clear();
    FWorking = false;
    FStrip->update();
    BrowserEventManager().CastNotification(qeAlbumSelected, -1);
    return;
  }
  TGUIMotionsImage &cover = *FStrip->Image(index);
  FCaptionLabel->setText(cover.Caption);
  // The rating is shown out of ten, such as "7/10"; an unrated album gets no tip.
  FCaptionLabel->setToolTip(cover.DataInt > 0 ? QStringLiteral("%1/10").arg(cover.DataInt) : QString());
  // Keeps ImageChanged from starting the timer again while the list is rebuilt.
  FWorking = true;
  ++FTrackListLoads;
  FChangeEventsEnabled = false;
  FModel->BeginUpdate();
  FModel->Clear();
  // The library list's rows of the album, subtracks with them.
  if (TVTTree *library = TVTManager::GetInstance().ActiveTree(); library && library != this) {
    const TTrackNodeModel &source = library->NodeModel();
    TDataCacheManager &cache = TDataCacheManager::GetInstance();
    std::vector<TTrackNodeModel::TNode> stack;
    // Pushed from last to first, so that rows leave the stack in list order. With group A (a0, a1)
    // followed by track b, the pops are A, a0, a1, b.
    for (int row = source.ChildCount(TTrackNodeModel::kNoNode) - 1; row >= 0; --row)
      stack.push_back(source.Child(TTrackNodeModel::kNoNode, row));
    while (!stack.empty()) {
      const TTrackNodeModel::TNode node = stack.back();
      stack.pop_back();
      // A group is replaced by its children and is not copied itself; this list gets its own
      // grouping after the copy.
      if (source.KindOf(node) == tnkGroup) {
        for (int row = source.ChildCount(node) - 1; row >= 0; --row)
          stack.push_back(source.Child(node, row));
        continue;
      }
      if (source.KindOf(node) != tnkTrack)
        continue;
      const TTrackPtr track = cache.GetItemByKey(source.IDOf(node));
      // Skips tracks the cache cannot supply and tracks of other albums, which are told apart by
      // the cover's tag.
      if (!track || track->Album_ID != cover.Tag)
        continue;
      const TTrackNodeModel::TNode added = FModel->AddNode(TTrackNodeModel::kNoNode, tnkTrack, source.IDOf(node));
      // Children are copied with their parent, as the walk does not descend into tracks.
      for (int child = 0; child < source.ChildCount(node); ++child) {
        const TTrackNodeModel::TNode sub = source.Child(node, child);
        FModel->AddNode(added, source.KindOf(sub), source.IDOf(sub));
      }
    }
  }
  FModel->EndUpdate();
  FChangeEventsEnabled = true;
  // Sorting and grouping wait until the rows are in the model, and run with this tree active so
  // that the library list is not rearranged.
  WithOwnTree([](TVTManager &AManager) {
    AManager.ApplyDefaultSorting();
    AManager.ApplyGrouping();
  });
  if (DbSession().AutoFitColumns())
    AutoFitColumns();
  FWorking = false;
  // The summary and the pictures panel follow the album in front (by its id, as the thumbnails tell it).
  BrowserEventManager().CastNotification(qeAlbumSelected, cover.Tag);
  // Brings back the selection kept by StoreSelection, now that the rows stand in their final
  // order. The summary after it then counts the restored rows.
  FSelM->RestoreSelection();
  UpdateSelectionSummary();
}

// --- Input on the strip.

bool TCoverflowFileList::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FTree) {
    if (AEvent->type() == QEvent::KeyRelease) {
      auto *key = static_cast<QKeyEvent *>(AEvent);
      if (key->key() == Qt::Key_Delete) {
        if (TActionDataModule *actions = TActionDataModule::Instance()) {
          // Shift with Delete sets the module's flag for a hard delete. It is written on each
          // Delete, so an earlier Shift does not carry over.
          actions->HardDelete = key->modifiers() & Qt::ShiftModifier;
          if (QAction *a = actions->FindAction(QStringLiteral("RecycleBinListviewAction")))
            a->trigger();
        }
      } else if (key->key() == Qt::Key_F2) {
        if (TActionDataModule *actions = TActionDataModule::Instance())
          if (QAction *a = actions->FindAction(QStringLiteral("RenameListviewFileAction")))
            a->trigger();
      } else if (key->key() == Qt::Key_F5) {
        BrowserEventManager().CastNotification(dvgRefreshViews, -1);
      }
    }
    // Let through in any case, so the tree still handles its keys.
    return false;
  }
  if (AWatched != FStrip)
    return TTavrinAbstractBrowserSubViewFrame::eventFilter(AWatched, AEvent);
  switch (AEvent->type()) {
  case QEvent::KeyPress: {
    const int key = static_cast<QKeyEvent *>(AEvent)->key();
    FKeyDown = key == Qt::Key_End || key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Right;
    break;
  }
  case QEvent::KeyRelease:
    // A held key sends repeated releases marked as auto repeat. Only the real one counts, so the
    // track list is loaded once for the cover reached.
    if (FKeyDown && !static_cast<QKeyEvent *>(AEvent)->isAutoRepeat()) {
      FKeyDown = false;
      ImageChanged(FStrip->GetCurrentSelectedImage());
    }
    break;
  case QEvent::MouseButtonPress: {
    auto *mouse = static_cast<QMouseEvent *>(AEvent);
    FMouseDown = false;
    FNoScroll = false;
    // Scroll position at the press. Each move is reckoned from here and not from the last move, so
    // rounding errors do not add up.
    FSBP = FStrip->GetSBPos();
    FStartX = FCurX = int(mouse->position().x());
    if (mouse->button() == Qt::LeftButton) {
      FMouseDown = true;
      FStrip->SetMouseDragging(true);
      // This press only closed the menu, so moving the mouse until the release does not scroll.
      if (FPopupVisible) {
        FNoScroll = true;
        FPopupVisible = false;
      }
    }
    break;
  }
  case QEvent::MouseMove: {
    auto *mouse = static_cast<QMouseEvent *>(AEvent);
    // From now on FCurX is the distance from the press, no longer a position.
    FCurX = int(mouse->position().x()) - FStartX;
    if (FMouseDown && !FNoScroll && FCurX != 0) {
      // With 100 covers the factor is 1.15: a drag of 40 pixels to the left from position 200
      // gives 200 - 46 = 154.
      FStrip->ScrollDrag(int(std::nearbyint(FCurX * DragFactor(FStrip->Count()) + FSBP)));
      return true;
    }
    break;
  }
  case QEvent::MouseButtonRelease:
    FMouseDown = false;
    FStrip->SetMouseDragging(false);
    FNoScroll = false;
    break;
  default:
    break;
  }
  return false;
}

// Follows up a loaded picture. Either the front cover is selected anew, or, after a picture
// command, the loaded one is selected because FZoomSelectedImage asks for it.
void TCoverflowFileList::ImageLoaded(int AIndex)
{
  if (!FImageLoadedAttached)
    return;
  if (AIndex == FStrip->GetCurrentSelectedImage() && FStrip->WasNull()) {
    // Off during the call, so that a load reported from inside ForceSelectImage returns at once
    // and does not come back here.
    FImageLoadedAttached = false;
    FStrip->ForceSelectImage(AIndex);
    FImageLoadedAttached = true;
  } else if (FZoomSelectedImage) {
    // Cleared first, so one request selects one cover only.
    FZoomSelectedImage = false;
    FStrip->SelectImage(AIndex);
  }
}

void TCoverflowFileList::resizeEvent(QResizeEvent *AEvent)
{
  TTavrinAbstractBrowserSubViewFrame::resizeEvent(AEvent);
  if (!Glo()->IsInMIB())
    FStrip->ScrollBar().Width = FStrip->width();
  SetCoverSize();
}

// --- Title line and selection summary.

void TCoverflowFileList::SelectionChanged()
{
  const bool any = FTree->selectionModel()->hasSelection();
  BrowserEventManager().CastNotification(qeChangeFile, any ? FSelM->SelectedFilename() : QString());
  UpdateSelectionSummary();
}

// Rebuilds the summary of the selected rows, then the action states and the title that depend on
// it. In another view mode it returns at once, as the summary of that view must not be disturbed.
void TCoverflowFileList::UpdateSelectionSummary()
{
  if (DbSession().TracklistViewMode() != tvmCoverflow)
    return;
  const std::vector<TSelectionManager::TRow> rows = FSelM->SelectedRows();
  *FSelectedItems = TSelectedItems();
  // A selection that begins with a subtrack leaves the summary empty, so the title shows the
  // totals of the whole list.
  if (rows.size() == 1 && rows.front().Kind != tnkSubtrack)
    FSelM->PopulateSelectedItem(*FSelectedItems);
  else if (rows.size() > 1 && rows.front().Kind != tnkSubtrack)
    FSelM->PopulateMultipleSelection(*FSelectedItems);
  UpdateActionStates();
  UpdateTitleCaption();
}

void TCoverflowFileList::UpdateActionStates()
{
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!actions)
    return;
  const std::vector<TSelectionManager::TRow> rows = FSelM->SelectedRows();
  // The first selected row decides: a row below another one, such as a subtrack, is not offered
  // for deletion.
  const bool enabled = !rows.empty() && !rows.front().Index.parent().isValid();
  for (const char *name : {"RecycleBinListviewAction", "actNewSTE"})
    if (QAction *a = actions->FindAction(QLatin1String(name)))
      a->setEnabled(enabled);
}

void TCoverflowFileList::UpdateTitleCaption()
{
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  const QString rows = QString::number(FSelM->VisibleCount());
  QString status;
  const int count = FSelectedItems->NumberOfItems;
  // Three texts: totals of the list with nothing selected, name, length and size for one track,
  // sums for several. UpdateSelectionSummary must have filled FSelectedItems before.
  if (count == 0) {
    status = FillTemplate(tr.ViewString(19), {rows, FSelM->GetTotalLength(), TQWJClassHelper::FixSize(FSelM->TotalSize(), 2)});
  } else if (count == 1) {
    if (const TTrackPtr &t = FSelectedItems->ItemInformation)
      status = FillTemplate(tr.ViewString(20), {QStringLiteral("1"), rows, t->FileName(),
                                                TQWJClassHelper::FormatTime(t->iLength, true),
                                                TQWJClassHelper::FixSize(t->Size, 2)});
  } else {
    status = FillTemplate(tr.ViewString(21), {QString::number(count), rows,
                                              FSelectedItems->MultipleInformation.TotalLength,
                                              TQWJClassHelper::FixSize(FSelectedItems->MultipleInformation.TotalSize, 2)});
  }
  FTitleCaption->setText(QStringLiteral("%1 - %2").arg(tr.MiscString(464), status));
  TVTManager &manager = TVTManager::GetInstance();
  FGroupLabel->setText(manager.IsGrouped() ? QStringLiteral("Grouped on: %1").arg(manager.GroupDisplayName())
                                           : QString());
}

// --- Events.

void TCoverflowFileList::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &, QObject *AObject)
{
  if (Glo()->IsInMIB())
    return;
  switch (AEventType) {
  // The library list is about to change, so the rows copied from it go now. Rendering stays off
  // until FillDone starts it again.
  case dvgBeforeTracklistContentChangeCF:
    FStrip->StopRendering();
    FModel->BeginUpdate();
    FModel->Clear();
    FModel->EndUpdate();
    break;
  case dvgThumbnailUpdated: {
    // The sender carries the album id in a property; without a sender the id is -1.
    const int album = AObject ? AObject->property("FAlbumID").toInt() : -1;
    for (int i = 0; i < FStrip->Count(); ++i)
      if (TGUIMotionsImage *cover = FStrip->Image(i); cover->Tag == album) {
        cover->ThreadedPictureLocation = TDatabaseCommandHelper::ExecScalarString(
            QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?"), 0, {album});
        // The cover gets the path now in the database and is marked for loading; the Reset after
        // the loop puts it to use.
        cover->ThreadStatus = stInitialized;
      }
    FStrip->Reset();
    break;
  }
  case dvgRepaintCaption:
    UpdateSelectionSummary();
    break;
  default:
    break;
  }
}

// --- What the commands read.

INavigationActionOwner *TCoverflowFileList::BrowseAndSearchOwner()
{
  // Made on first use and kept. It asks for the album id through a function, so it follows the
  // cover in front.
  if (!FBrowseAndSearch)
    FBrowseAndSearch = std::make_unique<TAlbumNavigationOwner>([this] { return SelectedAlbumID(); });
  return FBrowseAndSearch.get();
}

std::optional<QList<QPair<QString, int>>> TCoverflowFileList::CommandFiles(bool AFailOnNoItems)
{
  return FSelM->SelectedCommandFiles(AFailOnNoItems);
}

// Id of the cover in front, or -1 when the index lies outside the strip, as with an empty one. The
// commands rely on this -1 to do nothing.
int TCoverflowFileList::SelectedAlbumID() const
{
  const int index = FStrip->ImageSelected();
  return index >= 0 && index < FStrip->Count() ? FStrip->Image(index)->Tag : -1;
}

// Read from the database and not from the item, whose artist may be the sort value when sort names
// are displayed.
QString TCoverflowFileList::SelectedArtist() const
{
  const int album = SelectedAlbumID();
  if (album == -1)
    return QString();
  return TDatabaseCommandHelper::ExecScalarString(QStringLiteral("SELECT AlbumArtist FROM tblAlbums WHERE Album_ID = ?"),
                                                  0, {album});
}

QString TCoverflowFileList::SelectedFilename() const
{
  return FSelM->SelectedFilename();
}

bool TCoverflowFileList::HasFocusedRow() const
{
  return FTree->currentIndex().isValid();
}

void TCoverflowFileList::StoreSelection()
{
  FSelM->StoreSelection();
}

bool TCoverflowFileList::HasItems() const
{
  return FModel->ChildCount(TTrackNodeModel::kNoNode) > 0;
}

bool TCoverflowFileList::SelectAll()
{
  FSelM->SelectAll();
  return true;
}

bool TCoverflowFileList::SelectNone()
{
  FSelM->SelectNone();
  return true;
}

bool TCoverflowFileList::SelectInvert()
{
  FSelM->SelectInvert();
  return true;
}

bool TCoverflowFileList::SelectUnavailable()
{
  FSelM->SelectAllUnavailable();
  return true;
}

// Hidden columns are left out, so they keep their width for when they are shown again.
void TCoverflowFileList::AutoFitColumns()
{
  for (int c = 0; c < FModel->columnCount(); ++c)
    if (!FTree->isColumnHidden(c))
      FTree->resizeColumnToContents(c);
}

// Sorting through this call is not offered here and is answered with false at once, so a caller
// waiting for the answer still gets one. The cover order has its own command,
// CFSortingActionExecute.
void TCoverflowFileList::ChangeSorting(std::function<void(bool)> ADone)
{
  if (ADone)
    ADone(false);
}

void TCoverflowFileList::ResortView()
{
  WithOwnTree([](TVTManager &AManager) { AManager.ResortTree(); });
}

QItemSelectionModel *TCoverflowFileList::SelectionModel() const
{
  return FTree ? FTree->selectionModel() : nullptr;
}

// Keeps the column for UpdateSettings, which builds a new look and would lose it, and shows it in
// the header and the delegate.
void TCoverflowFileList::SetSortColumn(int AColumn, bool AAscending)
{
  FSortColumn = AColumn;
  FSortAscending = AAscending;
  ShowTreeSortColumn(*FTree, FDelegate, AColumn, AAscending);
}

void TCoverflowFileList::ScrollToNode(TTrackNodeModel::TNode ANode, bool ASelect)
{
  ScrollTreeToNode(*FTree, *FModel, ANode, ASelect);
}

void TCoverflowFileList::SetNodeExpanded(TTrackNodeModel::TNode ANode, bool AExpanded)
{
  FTree->setExpanded(FModel->IndexOf(ANode), AExpanded);
}

void TCoverflowFileList::Repaint()
{
  FTree->viewport()->update();
}

void TCoverflowFileList::RateFiles(int AValue)
{
  // Accepts 0 to 10 and needs a selection. Unlike SetRatingAlbum it does not select the album's
  // rows first, so only the rows the user chose are rated.
  if (AValue < 0 || AValue > 10 || !FTree->selectionModel()->hasSelection())
    return;
  TDatabaseListMenus::SetRatingHandler(AValue);
}

void TCoverflowFileList::TrackDoubleClick()
{
  ExecuteDoubleClick(*FTree, *FModel);
}

// Registers a factory under the view's name, so the browser can create the view without knowing
// its class. It has to run before the view is asked for by that name.
void RegisterCoverflowFileListView()
{
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::CoverflowFileList),
                           std::make_unique<TBrowserSubViewFactoryOf<TCoverflowFileList>>());
}

} // namespace tavrin
