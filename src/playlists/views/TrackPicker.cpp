/*
 * Runs the dialog in which tracks are picked from the library, or files and a folder from the
 * computer, and hands the choice to a callback. A tree node or a search text becomes a condition
 * for ShowTracks, which loads the list asynchronously and drops answers that a later load has
 * overtaken. FSelectedType records whether the choice came from the library or from outside, and
 * Collect and CollectEx turn it into results. The static Select functions open the dialog without
 * blocking, answer from its finished signal and let the form delete itself; checked nodes are read
 * in a worker thread.
 */
#include "playlists/views/TrackPicker.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseFromHelper.h"
#include "database/SQLLike.h"
#include "database/TavrinDataModule.h"
#include "database/browse/DatabaseSortHelper.h"
#include "database/cache/TrackDataCache.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/WorkerThread.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"
#include "playlists/views/DialogButtons.h"
#include "services/playlists/PlaylistIO.h"
#include "shell/mainwindow/TavrinMainForm.h"
#include "viewkit/columns/CatalogueCells.h"
#include "viewkit/database/DatabaseTrackListSQL.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The text columns a search looks in.
const char *const kPickerSearchColumns[] = {
    "path", "filename", "artist", "title", "subtitle", "album", "remix", "genre", "tempo", "mood", "preference",
    "situation", "artistsortorder", "titlesortorder", "albumsortorder", "comment", "composer", "copyright",
    "encoded_by", "produced", "publisher", "software_settings", "AlbumSubtitle", "lang", "org_artist", "org_title",
    "org_lyricist", "band_orch", "conductor", "PartOfSeries", "AlbumArtist", "grouping", "catalog_id", "relyear",
    "recyear"};

// One source shared by all dialogs. While it is empty, ShowTracks falls back to MainLibraryFilter.
std::function<TSQLCondition()> &PickerFilterSource()
{
  static std::function<TSQLCondition()> source;
  return source;
}

// The quick filter of the main window's data module.
TSQLCondition MainLibraryFilter()
{
  // Takes the first main window that has a data module; without one the condition is empty and the
  // list unfiltered.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *main = dynamic_cast<TTavrinMainForm *>(w); main && main->DataModule())
      return main->DataModule()->DBECustRSFilter();
  return TSQLCondition();
}

// The tree until the music explorer's can be embedded: one node, the entire library, and a line saying so.
class TEntireLibraryPickerTree : public ITrackPickerTree
{
public:
  // FModel is a member and at the same time a child of FWidget, so this object must be destroyed
  // before the widget. The dialog keeps to that: its members go before QWidget deletes the child
  // widgets. FWidget is also declared ahead of FModel, which needs it here.
  explicit TEntireLibraryPickerTree(QWidget *AParent) : FWidget(new QWidget(AParent)), FModel(FWidget)
  {
    auto *layout = new QVBoxLayout(FWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    FTree = new QTreeView(FWidget);
    FTree->setObjectName(QStringLiteral("METreeFrame1"));
    FTree->setAccessibleName(QStringLiteral("Library"));
    FTree->setHeaderHidden(true);
    FTree->setRootIsDecorated(false);
    auto *item = new QStandardItem(QStringLiteral("Entire Library"));
    item->setEditable(false);
    FModel.appendRow(item);
    FTree->setModel(&FModel);
    layout->addWidget(FTree, 1);
    auto *note = new QLabel(QStringLiteral("Only the entire library can be browsed here; use the search to narrow "
                                           "the tracks down."),
                            FWidget);
    note->setObjectName(QStringLiteral("LibraryOnlyLabel"));
    note->setWordWrap(true);
    layout->addWidget(note);
    // Its one node is current from the start: the tree made it current only when it first took the focus, and
    // the library it then listed replaced a search already shown.
    FTree->setCurrentIndex(FModel.index(0, 0));
    // Connected after the current node is set, so that first selection calls nobody; the dialog
    // asks SelectedNode itself once it is built.
    QObject::connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, FWidget, [this] {
      if (OnSelectionChanged)
        OnSelectionChanged();
    });
    // Making the item checkable also raises itemChanged, which is harmless while OnCheckChanged is
    // still empty.
    QObject::connect(&FModel, &QStandardItemModel::itemChanged, FWidget, [this] {
      if (OnCheckChanged)
        OnCheckChanged();
    });
  }

  QWidget *Widget() override { return FWidget; }
  void EnableCheckSupport() override
  {
    QStandardItem *item = FModel.item(0);
    item->setCheckable(true);
    item->setCheckState(Qt::Unchecked);
  }
  std::optional<TTrackPickerNode> SelectedNode() const override
  {
    if (!FTree->currentIndex().isValid())
      return std::nullopt;
    return Node();
  }
  QList<TTrackPickerNode> CheckedNodes() const override
  {
    // Without EnableCheckSupport the item is not checkable and the list stays empty, which
    // CollectEx takes as "use the track selection".
    if (FModel.item(0)->isCheckable() && FModel.item(0)->checkState() == Qt::Checked)
      return {Node()};
    return {};
  }

private:
  // Where stays empty, which means no restriction. Both flags are needed: TreeSelectionChanged
  // ignores a root that is not the entire library.
  static TTrackPickerNode Node()
  {
    TTrackPickerNode node;
    node.IsRoot = true;
    node.IsEntireLibrary = true;
    return node;
  }

  QWidget *FWidget;
  QStandardItemModel FModel;
  QTreeView *FTree = nullptr;
};

// What a checked node gives: a folder its item, any other node the statement of its tracks.
struct TPickerCheckedRead
{
  // When set, Tracks stays empty and RunCheckedReads takes the folder as it is, without a query.
  std::optional<TSelectResultItem> Folder;
  TSQLCondition Tracks;
};

// Only builds the statements and runs none, so SelectTracksEx can call it before its worker starts
// and pass the result on.
std::vector<TPickerCheckedRead> CheckedReads(const QList<TTrackPickerNode> &ANodes)
{
  const TDatabaseType engine = TDatabaseConnection::ConnectionType();
  std::vector<TPickerCheckedRead> reads;
  for (const TTrackPickerNode &node : ANodes) {
    TPickerCheckedRead read;
    if (node.IsFolder) {
      read.Folder = TSelectResultItem{0, node.Path, true};
      reads.push_back(std::move(read));
      continue;
    }
    const QString select = QStringLiteral("SELECT tblDetail.detail_id, tblDetail.Path, tblDetail.filename ");
    // The FROM part is worked out from the node's condition and the selected columns together, so
    // both texts are handed over.
    read.Tracks = TSQLCondition(select + TDatabaseFromHelper::GetFromArgument(node.Where.SQL + QLatin1Char(' ') + select,
                                                                              true, false, engine));
    // An empty condition would leave a WHERE with nothing behind it.
    if (!node.Where.IsEmpty()) {
      read.Tracks += QStringLiteral(" WHERE ");
      read.Tracks += node.Where;
    }
    read.Tracks += QStringLiteral(" ORDER BY tblDetail.Path, tblDetail.filename");
    reads.push_back(std::move(read));
  }
  return reads;
}

// The items of the reads in their order, on any thread's own connection.
QList<TSelectResultItem> RunCheckedReads(TAdoConnection &ACon, const std::vector<TPickerCheckedRead> &AReads)
{
  // Nothing is merged: a track that belongs to two checked nodes appears twice.
  QList<TSelectResultItem> items;
  for (const TPickerCheckedRead &read : AReads) {
    if (read.Folder) {
      items.append(*read.Folder);
      continue;
    }
    for (auto rs = ACon.Query(read.Tracks.SQL, read.Tracks.Values); !rs->Eof(); rs->MoveNext())
      items.append(TSelectResultItem{rs->Field(0).toInt(), paths::Join(rs->Field(1).toString(), rs->Field(2).toString()),
                                     false});
  }
  return items;
}

// The open dialog's filter from a list of masks ("*.mp3;*.ogg").
QString PickerFileFilter(const QString &AMasks)
{
  // Qt separates masks by spaces and filters by ";;". "*.mp3; *.ogg;" becomes "Audio files and
  // playlists (*.mp3 *.ogg);;All files (*)", the empty last part being skipped.
  QStringList masks = AMasks.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (QString &m : masks)
    m = m.trimmed();
  return QStringLiteral("Audio files and playlists (%1);;All files (*)").arg(masks.join(QLatin1Char(' ')));
}

} // namespace

// ---- Search --------------------------------------------------------------------------------------------------

TSQLCondition TSelectDBTrackForm::SearchCondition(TDatabaseType AEngine, const QString &AText)
{
  // The text is escaped before the outer wildcards are added, so a "%" that was typed is searched
  // for as a character. An empty text gives "%%", which matches any column that is not NULL.
  const QString pattern = QLatin1Char('%') + sqllike::EscapeAll(AEngine, AText) + QLatin1Char('%');
  QStringList parts;
  QVariantList values;
  for (const char *column : kPickerSearchColumns) {
    // Each column adds one LIKE and one value; the two lists must stay equally long, as the values
    // are bound by position.
    parts << sqllike::LikeSql(AEngine, QStringLiteral("tblDetail.") + QLatin1String(column));
    values << pattern;
  }
  // The parentheses hold the OR chain together when another condition is joined to it with AND.
  return TSQLCondition(QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')'), values);
}

// ---- The dialog ----------------------------------------------------------------------------------------------

void TSelectDBTrackForm::SetLibraryFilterSource(std::function<TSQLCondition()> ASource)
{
  // Read anew at each ShowTracks, so a change also reaches dialogs already open, with their next
  // load. An empty function brings back the main window's filter.
  PickerFilterSource() = std::move(ASource);
}

TSelectDBTrackForm::TSelectDBTrackForm(QWidget *AParent, bool ACheckSupport)
    : QDialog(AParent), FModel(std::make_unique<TTrackNodeModel>()), FCells(std::make_shared<TDBLCatalogueCells>()),
      FCheckSupport(ACheckSupport)
{
  setObjectName(QStringLiteral("SelectDBTrackForm"));
  setWindowTitle(QStringLiteral("Select Tracks"));
  FFilter = Glo()->Session()->AllAudioFilesFilter() + QLatin1Char(';') + PlaylistFileMasks();
  // FFilter is read when the chooser opens, not here, so a filter set after construction still
  // counts.
  FChooseFiles = [this] {
    return QFileDialog::getOpenFileNames(this, QStringLiteral("Add Files from Computer"), QString(),
                                         PickerFileFilter(FFilter));
  };
  FChooseFolder = [this] { return QFileDialog::getExistingDirectory(this, QStringLiteral("Add Folder from Computer")); };

  auto *layout = new QVBoxLayout(this);
  auto *header = new QLabel(QStringLiteral("Select the desired tracks from the tracklist"), this);
  header->setObjectName(QStringLiteral("HeaderLabel"));
  layout->addWidget(header);

  auto *outside = new QHBoxLayout;
  FAddFiles = new QPushButton(QStringLiteral("Add &Files from Computer..."), this);
  FAddFiles->setObjectName(QStringLiteral("AddFilesButton"));
  FAddFolder = new QPushButton(QStringLiteral("Add F&older from Computer..."), this);
  FAddFolder->setObjectName(QStringLiteral("AddFolderButton"));
  outside->addWidget(FAddFiles);
  outside->addWidget(FAddFolder);
  outside->addStretch(1);
  layout->addLayout(outside);
  connect(FAddFiles, &QPushButton::clicked, this, [this] { ChooseOutsideFiles(); });
  connect(FAddFolder, &QPushButton::clicked, this, [this] { ChooseOutsideFolder(); });

  auto *splitter = new QSplitter(this);
  // The factory may return nothing; the one-node tree then takes its place, so FLibraryTree is
  // never null from here on.
  FLibraryTree = MakeTrackPickerTree(splitter);
  if (!FLibraryTree)
    FLibraryTree = std::make_unique<TEntireLibraryPickerTree>(splitter);
  splitter->addWidget(FLibraryTree->Widget());
  // Check boxes are switched on before the callbacks are set: these lead to UpdateOKButton, which
  // needs FView and FOK, and both are only made further down.
  if (ACheckSupport)
    FLibraryTree->EnableCheckSupport();
  FLibraryTree->OnSelectionChanged = [this] { TreeSelectionChanged(); };
  FLibraryTree->OnCheckChanged = [this] { UpdateOKButton(); };

  auto *right = new QWidget(splitter);
  auto *rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto *searchRow = new QHBoxLayout;
  FSearch = new QLineEdit(right);
  FSearch->setObjectName(QStringLiteral("SearchEdit"));
  FSearch->setAccessibleName(QStringLiteral("Search"));
  auto *searchLabel = new QLabel(QStringLiteral("S&earch:"), right);
  searchLabel->setBuddy(FSearch);
  auto *searchButton = new QPushButton(QStringLiteral("&Search"), right);
  searchButton->setObjectName(QStringLiteral("SearchButton"));
  // Keeps this button from becoming the dialog's default when it takes the focus; Enter in the
  // field already searches through returnPressed.
  searchButton->setAutoDefault(false);
  searchRow->addWidget(searchLabel);
  searchRow->addWidget(FSearch, 1);
  searchRow->addWidget(searchButton);
  rightLayout->addLayout(searchRow);
  connect(searchButton, &QPushButton::clicked, this, [this] { Search(); });
  connect(FSearch, &QLineEdit::returnPressed, this, [this] { Search(); });

  FView = new QTreeView(right);
  FView->setObjectName(QStringLiteral("VSTDBE"));
  FView->setAccessibleName(QStringLiteral("Tracks"));
  FView->setUniformRowHeights(true);
  FView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FView->setAllColumnsShowFocus(true);
  FModel->SetCellSource(FCells);
  FModel->SetColumns(TVTManager::TemplateColumns(Glo()->Reg()->DBE_ColumnFile()));
  FView->setModel(FModel.get());
  // Runs on each model reset, so that widths and hidden columns follow FModel's columns index by
  // index.
  connect(FModel.get(), &QAbstractItemModel::modelReset, this, [this] {
    const auto &columns = FModel->Columns();
    for (size_t i = 0; i < columns.size(); ++i) {
      FView->setColumnWidth(int(i), columns[i].Width);
      FView->setColumnHidden(int(i), !columns[i].Visible);
    }
  });
  connect(FView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateOKButton(); });
  // A mix opens on its subtracks, read into the cache when its row opens (the first level only).
  connect(FView, &QTreeView::expanded, this, [this](const QModelIndex &AIndex) {
    const TTrackNodeModel::TNode node = FModel->NodeOf(AIndex);
    if (node != TTrackNodeModel::kNoNode && FModel->KindOf(node) == tnkTrack &&
        FModel->ParentOf(node) == TTrackNodeModel::kNoNode)
      TDataCacheManager::GetInstance().CacheSubtrackEntries(*FModel, node, FModel->IDOf(node));
  });
  connect(FView, &QTreeView::doubleClicked, this, [this] {
    if (SelectedIDs().isEmpty())
      reject();
    else
      accept();
  });
  rightLayout->addWidget(FView, 1);
  splitter->addWidget(right);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);

  FOK = AddOKCancelButtons(*this, *layout);

  // The bounds the dialog had when it was last closed.
  int l = 0, t = 0, w = 640, h = 500;
  TQWJClassHelper::GetWindowSize(Glo()->Reg()->SelectDBTrackWindowSize(), l, t, w, h);
  // Stored bounds can be tiny: a saved 120 by 90 opens as 200 by 150. Until something is stored,
  // the values above serve as the start.
  setGeometry(l, t, std::max(w, 200), std::max(h, 150));
  // The list is the one the track lists' manager drives while the dialog is open.
  TVTManager::GetInstance().SetActiveTree(this);
  // The node the tree opens on shows its tracks.
  if (FLibraryTree->SelectedNode())
    TreeSelectionChanged();
  // Needed even after TreeSelectionChanged: ShowTracks updates the button only when its load has
  // ended, and a tree without a selected node never gets that far.
  UpdateOKButton();
}

// The manager holds a pointer to this form, so it has to let go of it, first as the active tree
// and then altogether. The view is detached because FModel dies with the members, while the view
// lives on until QWidget deletes its children.
TSelectDBTrackForm::~TSelectDBTrackForm()
{
  TVTManager &manager = TVTManager::GetInstance();
  if (manager.ActiveTree() == this)
    manager.RestoreTree();
  manager.ForgetTree(this);
  FView->setModel(nullptr);
}

// Accepting and rejecting both end here, so the bounds are saved either way. The order is left,
// top, width, height, as the constructor reads them: "100|80|640|500".
void TSelectDBTrackForm::done(int AResult)
{
  const QRect g = geometry();
  Glo()->Reg()->SetSelectDBTrackWindowSize(
      QStringLiteral("%1|%2|%3|%4").arg(g.left()).arg(g.top()).arg(g.width()).arg(g.height()));
  QDialog::done(AResult);
}

QItemSelectionModel *TSelectDBTrackForm::SelectionModel() const { return FView->selectionModel(); }

void TSelectDBTrackForm::ScrollToNode(TTrackNodeModel::TNode ANode, bool ASelect)
{
  const QModelIndex index = FModel->IndexOf(ANode);
  FView->scrollTo(index);
  // Replaces the selection by the whole row; the selectionChanged signal then updates the OK
  // button.
  if (ASelect)
    FView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TSelectDBTrackForm::SetOutsideButtonsVisible(bool AVisible)
{
  FAddFiles->setVisible(AVisible);
  FAddFolder->setVisible(AVisible);
}

void TSelectDBTrackForm::TreeSelectionChanged()
{
  const std::optional<TTrackPickerNode> node = FLibraryTree->SelectedNode();
  // With no node, or a root that only groups others, the tracks already listed stay and just the
  // button is brought up to date.
  if (!node || (node->IsRoot && !node->IsEntireLibrary)) {
    UpdateOKButton();
    return;
  }
  ShowTracks(node->Where);
}

// Searches the whole library, whatever node is selected in the tree; only the library filter still
// narrows the result.
void TSelectDBTrackForm::Search()
{
  ShowTracks(SearchCondition(TDatabaseConnection::ConnectionType(), FSearch->text()));
}

// Starts a load and returns; the rows arrive in the callback. The library filter applies to tree
// nodes and searches alike.
void TSelectDBTrackForm::ShowTracks(const TSQLCondition &AWhere)
{
  const QString order = TDatabaseSortHelper::GetSortingArgument(*Glo()->Reg());
  const TSQLCondition filter = PickerFilterSource() ? PickerFilterSource()() : MainLibraryFilter();
  const TSQLCondition statement =
      DatabaseTrackListSQL::BuildStatement(AWhere, filter, false, order, TDatabaseConnection::ConnectionType()).Full;
  FLoading = true;
  // Numbers the loads. If load 4 is still running when 5 starts, the callback of 4 finds 5 in
  // FLoadSerial and leaves the list alone.
  const int serial = ++FLoadSerial;
  // Drops the old selection at once, so that OK cannot hand over tracks of the previous list while
  // the new one loads.
  FView->selectionModel()->clear();
  // The load can outlast the dialog; the guarded pointer is then null and the callback does
  // nothing.
  QPointer<TSelectDBTrackForm> self(this);
  TDataCacheManager::GetInstance().CacheEntries(statement, -1, [self, serial] {
    // A later fill replaces this one.
    if (!self || serial != self->FLoadSerial)
      return;
    TVTManager &manager = TVTManager::GetInstance();
    manager.SetNeedToRefreshAlbumList(true);
    self->FCells->Refresh();
    TDataCacheManager::GetInstance().PopulateTree(*self->FModel, true, true);
    self->FLoading = false;
    self->UpdateOKButton();
  });
}

// Skips selected rows that are not of kind tnkTrack. The ids come in the order the selection model
// reports, which need not be the order on screen.
QList<int> TSelectDBTrackForm::SelectedIDs() const
{
  QList<int> ids;
  for (const QModelIndex &row : FView->selectionModel()->selectedRows()) {
    const TTrackNodeModel::TNode node = FModel->NodeOf(row);
    if (node != TTrackNodeModel::kNoNode && FModel->KindOf(node) == tnkTrack)
      ids << FModel->IDOf(node);
  }
  return ids;
}

// With check boxes, a selected track or a checked node is enough. Without them, a selected folder
// node also counts, because Collect can return its path.
void TSelectDBTrackForm::UpdateOKButton()
{
  const bool tracks = !SelectedIDs().isEmpty();
  if (FCheckSupport) {
    FOK->setEnabled(tracks || !FLibraryTree->CheckedNodes().isEmpty());
    return;
  }
  const std::optional<TTrackPickerNode> node = FLibraryTree->SelectedNode();
  FOK->setEnabled(tracks || (node && node->IsFolder));
}

void TSelectDBTrackForm::ChooseOutsideFiles()
{
  const QStringList files = FChooseFiles ? FChooseFiles() : QStringList();
  // An empty list means the chooser was cancelled; the dialog stays open and an earlier choice is
  // untouched.
  if (files.isEmpty())
    return;
  // Stored before accept(), because the finished handlers run inside that call and read the files
  // and the type through Collect or CollectEx.
  FOutsideFiles = files;
  FSelectedType = stFiles;
  FOK->setEnabled(true);
  accept();
}

void TSelectDBTrackForm::ChooseOutsideFolder()
{
  const QString folder = FChooseFolder ? FChooseFolder() : QString();
  if (folder.isEmpty())
    return;
  FOutsideFolder = folder;
  FSelectedType = stFolder;
  FOK->setEnabled(true);
  accept();
}

// An outside choice wins over whatever is selected in the library. Otherwise selected tracks come
// first, and a folder node is used only when no track is selected. The outputs are cleared at the
// start, so just the one matching the returned type is filled.
int TSelectDBTrackForm::Collect(QList<int> &AIDs, QStringList &AFiles, QString &AFolder) const
{
  AIDs.clear();
  AFiles.clear();
  AFolder.clear();
  if (FSelectedType == stFiles) {
    AFiles = FOutsideFiles;
    return stFiles;
  }
  if (FSelectedType == stFolder) {
    AFolder = FOutsideFolder;
    return stFolder;
  }
  const QList<int> ids = SelectedIDs();
  const std::optional<TTrackPickerNode> node = FLibraryTree->SelectedNode();
  if (ids.isEmpty() && node && node->IsFolder) {
    AFolder = node->Path;
    return stFolder;
  }
  for (const int id : ids) {
    // A track the cache no longer holds is left out of both lists, so AIDs[i] and AFiles[i] keep
    // naming the same track.
    const TTrackPtr track = TDataCacheManager::GetInstance().GetItemByKey(id);
    if (!track)
      continue;
    AIDs << id;
    AFiles << paths::Join(track->Path(), track->FileName());
  }
  return stTracks;
}

QList<TSelectResultItem> TSelectDBTrackForm::CollectEx() const
{
  QList<TSelectResultItem> items;
  if (FSelectedType == stFiles) {
    for (const QString &file : FOutsideFiles)
      items.append(TSelectResultItem{-1, file, false});
    return items;
  }
  if (FSelectedType == stFolder) {
    items.append(TSelectResultItem{-1, FOutsideFolder, true});
    return items;
  }
  const QList<TTrackPickerNode> checked = FLibraryTree->CheckedNodes();
  // Checked nodes win over selected tracks. Without any, the selected tracks are returned by path
  // with the id -1, like files from outside.
  if (checked.isEmpty()) {
    QList<int> ids;
    QStringList files;
    QString folder;
    Collect(ids, files, folder);
    for (const QString &file : files)
      items.append(TSelectResultItem{-1, file, false});
    return items;
  }
  // Each checked node's tracks on a connection of their own.
  TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
  // Reads on the calling thread and blocks it; SelectTracksEx sends checked nodes to a worker
  // instead and gets here only without them.
  return RunCheckedReads(*con, CheckedReads(checked));
}

// ---- Class operations ----------------------------------------------------------------------------------------

TSelectDBTrackForm *TSelectDBTrackForm::SelectTracks(const QString &AFilter, bool AShowOutside, QWidget *AParent,
                                                     TPickedHandler ADone)
{
  // The form belongs to itself and is returned while still open; the pointer is not to be used
  // once ADone has run.
  auto *form = new TSelectDBTrackForm(AParent, false);
  if (!AFilter.isEmpty())
    form->SetFilter(AFilter);
  form->SetOutsideButtonsVisible(AShowOutside);
  connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    // Stays at its defaults when the dialog is cancelled, and ADone is called all the same.
    TPicked picked;
    if (AResult == QDialog::Accepted) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      picked.Type = form->Collect(picked.IDs, picked.Files, picked.Folder);
      QApplication::restoreOverrideCursor();
    }
    // The deletion waits for the event loop, so the form still exists while ADone runs.
    form->deleteLater();
    if (ADone)
      ADone(picked);
  });
  form->open();
  return form;
}

TSelectDBTrackForm *TSelectDBTrackForm::SelectTracksEx(QWidget *AParent, TPickedExHandler ADone)
{
  auto *form = new TSelectDBTrackForm(AParent, true);
  form->SetOutsideButtonsVisible(true);
  connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    form->deleteLater();
    const bool accepted = AResult == QDialog::Accepted;
    // Left empty on cancel and for files or a folder from outside; these cases are answered at
    // once below, without a worker.
    const QList<TTrackPickerNode> checked =
        accepted && form->SelectedType() == stLibrary ? form->LibraryTree().CheckedNodes() : QList<TTrackPickerNode>();
    if (checked.isEmpty()) {
      if (ADone)
        ADone(accepted, accepted ? form->CollectEx() : QList<TSelectResultItem>());
      return;
    }
    // The checked nodes' tracks are read in a worker on a connection of its own; the answer comes when it ends.
    auto reads = std::make_shared<std::vector<TPickerCheckedRead>>(CheckedReads(checked));
    // Shared between the worker, which fills it, and the finished handler, which reads it. Neither
    // captures the form, which may be deleted long before the read ends.
    auto items = std::make_shared<QList<TSelectResultItem>>();
    // The connection parameters are copied here, on the calling thread, so the worker does not
    // touch the session.
    auto *thread = new TFunctionThread([params = DbSession().ConnectionParams(), reads, items] {
      try {
        TConnectionLease con = TDatabaseCommandHelper::CreateConnection(params, true);
        *items = RunCheckedReads(*con, *reads);
      } catch (const std::exception &e) {
        // A failed read is logged and answered with an empty list, still reported as accepted. No
        // exception may leave the thread function.
        items->clear();
        AddToLog(QStringLiteral("Select Tracks: the checked tracks could not be read: %1").arg(QString::fromUtf8(e.what())),
                 elError);
      }
    });
    // qApp is the receiver because the form may be gone; queued, the handler runs in the
    // application's thread. It is connected before start(), so a quick end is not missed.
    connect(thread, &QThread::finished, qApp, [thread, items, ADone] {
      // finished is emitted shortly before the thread has fully ended; waiting makes sure it has
      // before it is deleted.
      thread->wait();
      thread->deleteLater();
      if (ADone)
        ADone(true, *items);
    }, Qt::QueuedConnection);
    thread->start();
  });
  form->open();
  return form;
}

TSelectDBTrackForm *TSelectDBTrackForm::SelectTrack(const QString &ASearchText, int ANodeType, QWidget *AParent,
                                                    std::function<void(int)> ADone)
{
  auto *form = new TSelectDBTrackForm(AParent, false);
  form->SetOutsideButtonsVisible(false);
  // The tree is tried first; if it cannot browse to the text, a search is run instead. That search
  // overtakes the load the constructor may have started, by its higher serial. An empty text
  // leaves the opening list.
  if (!ASearchText.isEmpty() && !form->FLibraryTree->BrowseTo(ANodeType, ASearchText)) {
    form->FSearch->setText(ASearchText);
    form->Search();
  }
  connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    // The list allows several rows, but one id is answered: the first selected. Cancelling, or
    // accepting without a track, gives -1.
    const QList<int> ids = AResult == QDialog::Accepted ? form->SelectedIDs() : QList<int>();
    form->deleteLater();
    if (ADone)
      ADone(ids.isEmpty() ? -1 : ids.first());
  });
  form->open();
  return form;
}

} // namespace tavrin
