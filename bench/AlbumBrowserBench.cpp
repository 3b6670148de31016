// The album browser over 10,000 albums with distinct covers on the file database, 128-pixel items in a 1024 x 768
// view, offscreen. Beside it in the same run: a bare QListView over the same albums, read by one hand-written query,
// one a row at the browser's row height, which reads each album's JPEG from the database and decodes it when a cell
// is first painted (the covers then kept as pixmaps): the same rows and the same covers as the browser's frame.
//
//   first paint   the view made, the album list read and the first frame painted with every visible cover
//   page scroll   one page down and the frame painted (p95_ms over the steps; covers that are not ready yet are
//                 drawn as the empty album and come with a later frame)
//   typed search  one more letter of an incremental search and the frame painted (p95_ms)
//   filter Apply  the release-type filter ticked for the EPs (5 % of the albums) and applied, until the frame is
//                 painted with every visible cover; the bare view refilled by one hand-written query of the same
//                 albums (albums: how many are left)
//
// The album thumbnails of the track list over the same albums (one loaded track each) are measured the same way:
// first paint (the album list made from the loaded tracks, their facts read, the visible covers painted) and page
// scroll.
//
// thumb_MB: the decoded thumbnails the browser keeps after every album was scrolled past; held_MB: the heap grown
// by that scroll, beside the bare view's. make_ms, list_ms, covers_ms: the browser's first paint by step (the view
// made, the 10,000 albums read and the first page of them in view, the visible covers loaded, decoded and painted);
// call_ms: the part of list_ms the main thread spends in the refresh call (the list itself is read on a worker);
// whole_ms: from the refresh until the whole sorted list is in view (after the first paint).
//
// FirstPaint_AgainstBare: the browser's and the bare view's first paint taken in turns within one run (their order
// swapped every round, no unmeasured round first: the first round is what a user meets), so that both meet the
// same load: browser_ms and bare_ms are the medians of the rounds, ratio the median of the rounds' own ratios,
// worst_ratio the largest. The step counters of the other first paints are medians of their iterations.
// Beside them the floor, the least a first show of the browser must do (floor_ms; floor_ratio its median ratio
// to the bare view's round): every album with a track read with the template's sort fields by the browser's own
// statement, in two halves of the ids on two threads as the browser reads them, stepped through SQLite's C API on
// connections open already (as the bare view's is); the first 64 albums by the browser's own comparison among
// them; those 64 rows read; the first screen's covers read and decoded; a bare list of the 64 painted.
#include "TrackListBenchList.h"

#include "browser/albums/AlbumBrowserViewFrame.h"
#include "browser/albums/AlbumFilterFrame.h"
#include "browser/albums/AlbumTreeBuilder.h"
#include "browser/albums/AlbumTreeModel.h"
#include "browser/albums/AlbumViewDataModule.h"
#include "core/pictures/AlbumPictureCacheManager.h"
#include "core/settings/RegTavrin.h"
#include "platform/ado/AdoRow.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseSchema.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/VTManager.h"
#include "database/cache/TrackDataCache.h"
#include "browser/albums/ThumbnailBrowserFileList.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QBuffer>
#include <QItemSelectionModel>
#include <QCache>
#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <thread>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

constexpr int kAlbums = 10000;
constexpr int kKeptReleaseType = 14;  // EP
const QSize kViewSize(1024, 768);

void Render(QWidget &AWidget)
{
  RenderSized(AWidget, kViewSize);
}

struct TAlbumLibrary
{
  QTemporaryDir Folder;
  TAdoConnectParams Params;
  std::unique_ptr<TAdoConnection> Main;
};

TAlbumLibrary *gAlbumLibrary = nullptr;

// The library's folder (some 100 MB of covers) goes with the application, not left behind in the temporary folder.
void FreeAlbumLibrary()
{
  TDatabaseCommandHelper::SetMainConnection(nullptr);
  delete gAlbumLibrary;
  gAlbumLibrary = nullptr;
}

// 10,000 albums of one track each, every cover a 300 x 300 JPEG of its own colour and number.
TAlbumLibrary &Albums()
{
  static TAlbumLibrary *l = [] {
    auto *lib = gAlbumLibrary = new TAlbumLibrary;
    qAddPostRoutine(FreeAlbumLibrary);
    lib->Params.File = lib->Folder.path() + QStringLiteral("/albums.db");
    lib->Main = std::make_unique<TAdoConnection>(lib->Params);
    TAdoConnection &con = *lib->Main;
    schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
    con.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
    con.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
    TAdoTransaction transaction(con);
    QImage cover(300, 300, QImage::Format_RGB32);
    for (int id = 1; id <= kAlbums; ++id) {
      cover.fill(QColor::fromHsv(id * 37 % 360, 160 + id % 90, 120 + id % 130));
      {
        QPainter p(&cover);
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("Sans"), 40));
        p.drawText(cover.rect(), Qt::AlignCenter, QString::number(id));
      }
      QByteArray jpeg;
      QBuffer buffer(&jpeg);
      buffer.open(QIODevice::WriteOnly);
      cover.save(&buffer, "JPEG", 90);
      const QString name = QStringLiteral("Album %1").arg(id, 5, 10, QLatin1Char('0'));
      // Every twentieth album an EP: the filter Apply keeps those 5 %.
      const int type = id % 20 == 0 ? kKeptReleaseType : 2;
      con.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumSortOrder, TotalItems, "
                                 "TotalLength, ReleaseYear, Releasetype, AlbumPicture) "
                                 "VALUES (?, ?, ?, ?, 1, 2400, 1990, ?, ?)"),
                  {id, name, QStringLiteral("Artist %1").arg(id % 700), name, type, jpeg});
      con.Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, album_id, ReleaseType) "
                                 "VALUES (1, ?, 'a.mp3', ?, ?)"),
                  {QStringLiteral("/m/%1").arg(id), id, type});
    }
    transaction.Commit();
    TTavrinSession &s = DbSession();
    s.SetDatabaseType(dtAccess);
    s.SetConnectionParams(lib->Params);
    TDatabaseCommandHelper::SetMainConnection(lib->Main.get());
    Glo()->Reg()->SetPREFS_PICSize(128);
    return lib;
  }();
  return *l;
}

void ResetCaches()
{
  TAlbumInformationCache::GetInstance().ClearCache();
  TAlbumPictureCacheManager::GetInstance().ClearCache();
  TAlbumPictureCacheQueue::GetInstance().ClearQueue();
}

// ---- the album browser

struct TBrowser
{
  TAlbumLibrary &Lib = Albums();
  TAlbumViewDataModule Module{[this] { return TConnectionLease::Borrow(Lib.Main.get()); }};
  TThumbnailLoader Loader;
  std::unique_ptr<TAlbumBrowserViewFrame> View;
  TBrowser()
  {
    ResetCaches();
    // The list is read on a worker through a connection of its own, as the program's module does.
    Module.SetWorkerConnection([params = Lib.Params] {
      return TConnectionLease::Own(std::make_unique<TAdoConnection>(params));
    });
    View = TTavrinAbstractBrowserSubViewFrame::CreateView<TAlbumBrowserViewFrame>(false, &Module, &Loader);
    View->SetFilterPanelVisible(false);
    QObject::connect(View.get(), &TAlbumBrowserViewFrame::AlbumListShown, View.get(), [this] { Listed = true; });
    View->resize(kViewSize);
    View->show();
  }
  ~TBrowser()
  {
    TAlbumPictureCacheQueue::GetInstance().WaitWhileWorking(20000);
    Loader.WaitIdle(20000);
    View.reset();
  }
  // The albums whose rows are in the viewport.
  std::vector<int> VisibleAlbums() const
  {
    std::vector<int> ids;
    QTreeView &tree = *View->Tree();
    for (QModelIndex index = tree.indexAt(QPoint(4, 4)); index.isValid(); index = tree.indexBelow(index)) {
      if (tree.visualRect(index).top() >= tree.viewport()->height())
        break;
      if (const TDBAlbumItem *item = View->Model()->Item(index))
        ids.push_back(item->AlbumID);
    }
    return ids;
  }
  qint64 RefreshCallNs = 0;  // the main thread inside RefreshAction
  bool Listed = false;       // the whole list is in the view
  // The album list read again and in view: its first page (or the whole list, when it comes without one).
  void Refresh()
  {
    bool shown = false;
    Listed = false;
    const QMetaObject::Connection whole =
        QObject::connect(View.get(), &TAlbumBrowserViewFrame::AlbumListShown, View.get(), [&shown] { shown = true; });
    const QMetaObject::Connection first = QObject::connect(
        View.get(), &TAlbumBrowserViewFrame::FirstPageShown, View.get(), [&shown] { shown = true; });
    QElapsedTimer call;
    call.start();
    View->RefreshAction();
    RefreshCallNs = call.nsecsElapsed();
    WaitFor([&] { return shown; });
    QObject::disconnect(first);
    QObject::disconnect(whole);
  }
  void WaitForWholeList()
  {
    WaitFor([this] { return Listed; });
  }
  bool CoversReady()
  {
    for (int id : VisibleAlbums())
      if (!Loader.Thumbnail(id, 128))
        return false;
    return true;
  }
  // Painted until a frame shows every visible cover (one frame when they were ready for the first).
  void PaintWithCovers()
  {
    Render(*View);
    if (CoversReady())
      return;
    WaitFor([&] { return CoversReady(); });
    Render(*View);
  }
};

double Median(std::vector<double> AValues)
{
  if (AValues.empty())
    return 0;
  std::sort(AValues.begin(), AValues.end());
  const size_t half = AValues.size() / 2;
  return AValues.size() % 2 ? AValues[half] : (AValues[half - 1] + AValues[half]) / 2;
}

// The steps of one first paint of a view of the albums, in milliseconds.
struct TFirstPaintSteps
{
  double Made = 0, Listed = 0, Covers = 0, Visible = 0;
  double Total() const { return Made + Listed + Covers; }
};

// One first paint of AView (TBrowser, TThumbnails): made, its list read and in view by AList, the frame painted
// with every visible cover. The last round's caches are emptied before the clock starts: a user's first paint
// finds them empty, without 10,000 albums of them to free first.
template <class TView, class TList>
TFirstPaintSteps FirstPaintOf(std::unique_ptr<TView> &AView, const TList &AList, QElapsedTimer &ATimer)
{
  TFirstPaintSteps steps;
  ResetCaches();
  ATimer.start();
  AView = std::make_unique<TView>();
  const qint64 made = ATimer.nsecsElapsed();
  AList(*AView);
  const qint64 listed = ATimer.nsecsElapsed();
  AView->PaintWithCovers();
  steps.Made = double(made) / 1e6;
  steps.Listed = double(listed - made) / 1e6;
  steps.Covers = double(ATimer.nsecsElapsed() - listed) / 1e6;
  steps.Visible = double(AView->VisibleAlbums().size());
  return steps;
}

struct TBrowserFirstPaint : TFirstPaintSteps
{
  double Call = 0, Whole = 0;
};

TBrowserFirstPaint BrowserFirstPaint()
{
  std::unique_ptr<TBrowser> browser;
  QElapsedTimer timer;
  TBrowserFirstPaint steps;
  static_cast<TFirstPaintSteps &>(steps) = FirstPaintOf(browser, [](TBrowser &ABrowser) { ABrowser.Refresh(); }, timer);
  steps.Call = double(browser->RefreshCallNs) / 1e6;
  browser->WaitForWholeList();
  steps.Whole = double(timer.nsecsElapsed()) / 1e6 - steps.Made;
  browser->View.reset();
  return steps;
}

void BM_FirstPaint_AlbumBrowser(benchmark::State &state)
{
  Albums();
  std::vector<double> made, listed, call, covers, whole;
  for (auto _ : state) {
    const TBrowserFirstPaint steps = BrowserFirstPaint();
    state.SetIterationTime(steps.Total() / 1e3);
    made.push_back(steps.Made);
    listed.push_back(steps.Listed);
    call.push_back(steps.Call);
    covers.push_back(steps.Covers);
    whole.push_back(steps.Whole);
    state.counters["visible"] = steps.Visible;
  }
  state.counters["make_ms"] = Median(made);
  state.counters["list_ms"] = Median(listed);
  state.counters["call_ms"] = Median(call);
  state.counters["covers_ms"] = Median(covers);
  state.counters["whole_ms"] = Median(whole);
}

void BM_PageScroll_AlbumBrowser(benchmark::State &state)
{
  TBrowser browser;
  browser.Refresh();
  browser.WaitForWholeList();
  browser.PaintWithCovers();
  QScrollBar *bar = browser.View->Tree()->verticalScrollBar();
  std::vector<double> steps;
  const double heapBefore = HeapInUse();
  for (auto _ : state) {
    bar->setValue(0);
    QCoreApplication::processEvents();
    steps.clear();
    while (bar->value() < bar->maximum()) {
      QElapsedTimer timer;
      timer.start();
      bar->setValue(bar->value() + bar->pageStep());
      Render(*browser.View);
      steps.push_back(double(timer.nsecsElapsed()) / 1e6);
      QCoreApplication::processEvents();  // thumbnails arrive between steps, as they do while a user scrolls
    }
  }
  state.counters["steps"] = double(steps.size());
  state.counters["p95_ms"] = Percentile95(steps);
  state.counters["thumb_MB"] = double(browser.Loader.Cache().Bytes()) / (1 << 20);
  state.counters["held_MB"] = (HeapInUse() - heapBefore) / (1 << 20);
}

void BM_TypedSearch_AlbumBrowser(benchmark::State &state)
{
  TBrowser browser;
  browser.Refresh();
  browser.WaitForWholeList();
  browser.PaintWithCovers();
  std::vector<double> steps;
  for (auto _ : state) {
    steps.clear();
    // "album 0999": each letter one step, the last ones near the end of the list.
    for (const QString &letter : QStringList{"a", "l", "b", "u", "m", " ", "0", "9", "9", "9"}) {
      QElapsedTimer timer;
      timer.start();
      browser.View->Tree()->keyboardSearch(letter);
      Render(*browser.View);
      steps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.PauseTiming();
    QTest::qWait(600);  // the search starts afresh
    state.ResumeTiming();
  }
  state.counters["p95_ms"] = Percentile95(steps);
}

// ---- the album thumbnails of the track list

// The loaded track list the thumbnails read: one track of each album, as the database list would hold them.
class TBenchTrackTree : public TVTTree
{
public:
  TBenchTrackTree() : FSelection(&FModel) {}
  TTrackNodeModel &NodeModel() override { return FModel; }
  QItemSelectionModel *SelectionModel() const override { return const_cast<QItemSelectionModel *>(&FSelection); }
  int SortColumn() const override { return -1; }
  bool SortAscending() const override { return true; }
  void SetSortColumn(int, bool) override {}
  void SetChangeEventsEnabled(bool) override {}
  void ScrollToNode(TTrackNodeModel::TNode, bool) override {}
  void SetNodeExpanded(TTrackNodeModel::TNode, bool) override {}
  TTrackNodeModel FModel;
  QItemSelectionModel FSelection;
};

TBenchTrackTree &LoadedTracks()
{
  static TBenchTrackTree *tree = [] {
    auto *t = new TBenchTrackTree;
    for (int id = 1; id <= kAlbums; ++id) {
      auto track = std::make_shared<TKVXTrack>();
      track->ID = id;
      track->Album_ID = id;
      track->SetAlbum(QStringLiteral("Album %1").arg(id, 5, 10, QLatin1Char('0')));
      track->SetPath(QStringLiteral("/m/%1").arg(id));
      track->SetFileName(QStringLiteral("a.mp3"));
      TDataCacheManager::GetInstance().Cache().Replace(track);
      t->FModel.AddNode(TTrackNodeModel::kNoNode, tnkTrack, id);
    }
    return t;
  }();
  return *tree;
}

struct TThumbnails
{
  TAlbumLibrary &Lib = Albums();
  TThumbnailLoader Loader;
  std::unique_ptr<TThumbnailBrowserFileList> View;
  TThumbnails()
  {
    ResetCaches();
    TVTManager::GetInstance().SetActiveTree(&LoadedTracks());
    View = TTavrinAbstractBrowserSubViewFrame::CreateView<TThumbnailBrowserFileList>(false, &Loader);
    View->SetPictureSize(128);
    View->resize(kViewSize);
    View->show();
  }
  ~TThumbnails()
  {
    TAlbumPictureCacheQueue::GetInstance().WaitWhileWorking(20000);
    Loader.WaitIdle(20000);
    View.reset();
  }
  void Fill()
  {
    TVTManager::GetInstance().SetNeedToRefreshAlbumList(true);
    bool shown = false;
    const QMetaObject::Connection c = QObject::connect(View.get(), &TThumbnailBrowserFileList::AlbumsShown,
                                                       View.get(), [&shown] { shown = true; });
    View->PopulateAlbumView(true);
    WaitFor([&] { return shown; });  // the facts are read on a worker
    QObject::disconnect(c);
  }
  std::vector<int> VisibleAlbums() const
  {
    std::vector<int> ids;
    for (const int row : View->Grid()->RowsIn(View->Grid()->viewport()->rect()))
      ids.push_back(View->AlbumModel()->Album(row)->AlbumID);
    return ids;
  }
  bool CoversReady()
  {
    for (int id : VisibleAlbums())
      if (!Loader.Thumbnail(id, 128))
        return false;
    return true;
  }
  // Painted until a frame shows every visible cover (one frame when they were ready for the first).
  void PaintWithCovers()
  {
    Render(*View);
    if (CoversReady())
      return;
    WaitFor([&] { return CoversReady(); });
    Render(*View);
  }
};

void BM_FirstPaint_AlbumThumbnails(benchmark::State &state)
{
  Albums();
  LoadedTracks();
  std::vector<double> made, listed, covers;
  for (auto _ : state) {
    std::unique_ptr<TThumbnails> thumbs;
    QElapsedTimer timer;
    const TFirstPaintSteps steps = FirstPaintOf(thumbs, [](TThumbnails &AThumbs) { AThumbs.Fill(); }, timer);
    state.SetIterationTime(steps.Total() / 1e3);
    made.push_back(steps.Made);
    listed.push_back(steps.Listed);
    covers.push_back(steps.Covers);
    state.counters["visible"] = steps.Visible;
    thumbs->View.reset();
  }
  state.counters["make_ms"] = Median(made);
  state.counters["list_ms"] = Median(listed);
  state.counters["covers_ms"] = Median(covers);
}

void BM_PageScroll_AlbumThumbnails(benchmark::State &state)
{
  LoadedTracks();
  TThumbnails thumbs;
  thumbs.Fill();
  thumbs.PaintWithCovers();
  QScrollBar *bar = thumbs.View->Grid()->verticalScrollBar();
  std::vector<double> steps;
  const double heapBefore = HeapInUse();
  for (auto _ : state) {
    bar->setValue(0);
    QCoreApplication::processEvents();
    steps.clear();
    while (bar->value() < bar->maximum()) {
      QElapsedTimer timer;
      timer.start();
      bar->setValue(bar->value() + bar->pageStep());
      Render(*thumbs.View);
      steps.push_back(double(timer.nsecsElapsed()) / 1e6);
      QCoreApplication::processEvents();
    }
  }
  state.counters["steps"] = double(steps.size());
  state.counters["p95_ms"] = Percentile95(steps);
  state.counters["thumb_MB"] = double(thumbs.Loader.Cache().Bytes()) / (1 << 20);
  state.counters["held_MB"] = (HeapInUse() - heapBefore) / (1 << 20);
}

// ---- the bare view

class TBareCoverModel : public QAbstractListModel
{
public:
  explicit TBareCoverModel(TAdoConnection &ACon) : FCon(ACon), FPixmaps(64 << 10) {}
  int rowCount(const QModelIndex &AParent) const override { return AParent.isValid() ? 0 : int(FIDs.size()); }
  // The albums of one statement of album ids (and names, when it reads them).
  void Refill(const QString &ASQL, const QVariantList &AValues)
  {
    beginResetModel();
    FIDs.clear();
    FNames.clear();
    FCon.ReadRows(ASQL, AValues, [this](const TAdoRow &ARow) {
      FIDs.push_back(int(ARow.Int64(0)));
      FNames.push_back(ARow.ColumnCount() > 1 ? ARow.Text(1) : QString());
      return true;
    });
    endResetModel();
  }
  void ForgetCovers() { FPixmaps.clear(); }
  QVariant data(const QModelIndex &AIndex, int ARole) const override
  {
    const int id = FIDs[size_t(AIndex.row())];
    if (ARole == Qt::DisplayRole)
      return FNames[size_t(AIndex.row())];
    if (ARole != Qt::DecorationRole)
      return QVariant();
    if (QPixmap *cached = FPixmaps.object(id))
      return *cached;
    const QByteArray jpeg =
        FCon.Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE album_id = ?"), {id}).toByteArray();
    QImage image = QImage::fromData(jpeg, "JPEG").scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    auto *pixmap = new QPixmap(QPixmap::fromImage(image));
    const QPixmap result = *pixmap;
    FPixmaps.insert(id, pixmap, int(image.sizeInBytes() >> 10));
    return result;
  }
  int Decoded() const { return FPixmaps.count(); }

private:
  TAdoConnection &FCon;
  std::vector<int> FIDs;
  std::vector<QString> FNames;
  mutable QCache<int, QPixmap> FPixmaps;  // cost in KiB: at most 64 MiB
};

// The bare view shows what the browser shows: every album, read by one hand-written query of the albums with their
// names, one album a row at the browser's row height (its 128-pixel cover and a margin), so that both views decode
// the same covers for a frame.
const QString kBareAlbums = QStringLiteral("SELECT Album_ID, AlbumName FROM tblAlbums ORDER BY AlbumName");
constexpr int kBareRowHeight = 128 + 8;

struct TBare
{
  TAlbumLibrary &Lib = Albums();
  TBareCoverModel Model{*Lib.Main};
  QListView View;
  TBare()
  {
    View.setViewMode(QListView::ListMode);
    View.setIconSize(QSize(128, 128));
    View.setGridSize(QSize(kViewSize.width(), kBareRowHeight));
    View.setUniformItemSizes(true);
    View.setModel(&Model);
    View.resize(kViewSize);
    Model.Refill(kBareAlbums, {});
    View.show();
  }
};

// One first paint of the bare view in milliseconds: the view made, its events run and the frame painted, every
// visible cover decoded on the way.
double BareFirstPaint(int *ADecoded = nullptr)
{
  QElapsedTimer timer;
  timer.start();
  TBare bare;
  QCoreApplication::processEvents();
  Render(bare.View);
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  if (ADecoded)
    *ADecoded = bare.Model.Decoded();
  return ms;
}

// ---- the floor

// Two plain SQLite handles on the library, opened once with their schema read, as the main connection is.
sqlite3 **FloorHandles()
{
  static sqlite3 *handles[2] = {};
  if (!handles[0])
    for (sqlite3 *&db : handles) {
      if (sqlite3_open_v2(QFile::encodeName(Albums().Params.File).constData(), &db,
                          SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
      sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
  return handles;
}

// Steps AStatement (integer values bound) and hands each row to AEach.
template <class TEach> void StepRows(sqlite3 *ADb, const TSQLCondition &AStatement, TEach AEach)
{
  sqlite3_stmt *statement = nullptr;
  if (sqlite3_prepare_v2(ADb, AStatement.SQL.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
    qFatal("%s", sqlite3_errmsg(ADb));
  for (int i = 0; i < AStatement.Values.size(); ++i)
    sqlite3_bind_int64(statement, i + 1, AStatement.Values[i].toLongLong());
  while (sqlite3_step(statement) == SQLITE_ROW)
    AEach(statement);
  sqlite3_finalize(statement);
}

QString ColumnText(sqlite3_stmt *AStatement, int AColumn)
{
  return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(AStatement, AColumn)),
                           sqlite3_column_bytes(AStatement, AColumn));
}

// One half of the albums' sort fields (ids above or up to AMiddle) as the browser's comparison reads them, and the
// places of its first 64.
struct TFloorHalf
{
  std::vector<TDBAlbumItem> Keys;
  std::vector<size_t> First;
};

TFloorHalf ReadFloorHalf(sqlite3 *ADb, const TAlbumBrowserTemplateRecord &ATemplate, const char *AIDs,
                         qint64 AMiddle)
{
  const QStringList columns = SortColumns(ATemplate);
  const TSQLCondition sql = TAlbumViewDataModule::AlbumListSQL(
      TSQLCondition(QLatin1String(AIDs), {AMiddle}), QStringLiteral("ORDER BY tblAlbums.Album_ID"), dtAccess,
      QStringLiteral("tblAlbums.Album_ID, ") + columns.join(QStringLiteral(", ")));
  // Each sort column's place in the item, as the browser's reading fills it.
  static const std::pair<const char *, QString TDBAlbumItem::*> kTexts[] = {
      {".AlbumName", &TDBAlbumItem::Album},           {".AlbumSortOrder", &TDBAlbumItem::AlbumSortOrder},
      {".AlbumArtist", &TDBAlbumItem::Artist},        {".ArtistSortOrder", &TDBAlbumItem::ArtistSortOrder},
      {".AlbumSubtitle", &TDBAlbumItem::Subtitle},    {".PartOfSeries", &TDBAlbumItem::PartOfSeries},
      {".AlbumLabel", &TDBAlbumItem::Publisher}};
  static const std::pair<const char *, int TDBAlbumItem::*> kNumbers[] = {
      {".ReleaseYear", &TDBAlbumItem::ReleaseYear}, {".TotalItems", &TDBAlbumItem::TotalItems}};
  std::vector<QString TDBAlbumItem::*> texts(size_t(columns.size()), nullptr);
  std::vector<int TDBAlbumItem::*> numbers(size_t(columns.size()), nullptr);
  for (size_t c = 0; c < texts.size(); ++c) {
    for (const auto &[suffix, member] : kTexts)
      if (columns[qsizetype(c)].endsWith(QLatin1String(suffix)))
        texts[c] = member;
    for (const auto &[suffix, member] : kNumbers)
      if (columns[qsizetype(c)].endsWith(QLatin1String(suffix)))
        numbers[c] = member;
    if (!texts[c] && !numbers[c])
      qFatal("the floor reads no %s", qPrintable(columns[qsizetype(c)]));
  }
  TFloorHalf half;
  half.Keys.reserve(kAlbums);
  StepRows(ADb, sql, [&](sqlite3_stmt *ARow) {
    TDBAlbumItem &item = half.Keys.emplace_back();
    item.AlbumID = sqlite3_column_int(ARow, 0);
    for (size_t c = 0; c < texts.size(); ++c) {
      if (texts[c])
        item.*texts[c] = ColumnText(ARow, int(c) + 1);
      else
        item.*numbers[c] = sqlite3_column_int(ARow, int(c) + 1);
    }
    item.Album = Glo()->AlbumToDB(item.Album);
    if (item.AlbumSortOrder.isEmpty())
      item.AlbumSortOrder = item.Album;
    if (item.ArtistSortOrder.isEmpty())
      item.ArtistSortOrder = item.Artist;
  });
  half.First = FirstAlbumsInOrder(half.Keys, ATemplate, DbSession().UseSortOrder(), 64);
  return half;
}

// The template the browser sorts by, as a browser made once has it.
const TAlbumBrowserTemplateRecord &FloorTemplate()
{
  static const TAlbumBrowserTemplateRecord record = [] {
    TBrowser browser;
    return browser.View->ActiveTemplate();
  }();
  return record;
}

// One first show at the floor in milliseconds (AShown: the covers decoded).
double FloorFirstPaint(int *AShown = nullptr)
{
  Albums();
  const TAlbumBrowserTemplateRecord &record = FloorTemplate();
  sqlite3 **db = FloorHandles();
  QElapsedTimer timer;
  timer.start();
  QStandardItemModel model;
  QListView view;
  view.setViewMode(QListView::ListMode);
  view.setIconSize(QSize(128, 128));
  view.setGridSize(QSize(kViewSize.width(), kBareRowHeight));
  view.setUniformItemSizes(true);
  view.setModel(&model);
  view.resize(kViewSize);
  qint64 low = 0, high = 0;
  StepRows(db[0], TSQLCondition(QStringLiteral("SELECT MIN(Album_ID), MAX(Album_ID) FROM tblAlbums")),
           [&](sqlite3_stmt *ARow) {
             low = sqlite3_column_int64(ARow, 0);
             high = sqlite3_column_int64(ARow, 1);
           });
  const qint64 middle = low + (high - low) / 2;
  TFloorHalf upper;
  std::thread second([&] { upper = ReadFloorHalf(db[1], record, "tblAlbums.Album_ID > ?", middle); });
  TFloorHalf lower = ReadFloorHalf(db[0], record, "tblAlbums.Album_ID <= ?", middle);
  second.join();
  std::vector<TDBAlbumItem> candidates;
  for (const size_t i : lower.First)
    candidates.push_back(lower.Keys[i]);
  for (const size_t i : upper.First)
    candidates.push_back(upper.Keys[i]);
  QList<int> ids;
  for (const size_t i : FirstAlbumsInOrder(candidates, record, DbSession().UseSortOrder(), 64))
    ids << candidates[i].AlbumID;
  // The page's rows, then the first screen's covers.
  const TSQLCondition rows = TSQLCondition(TAlbumInformationCache::SelectFacts(false).arg(
      [&] {
        QStringList list;
        for (int id : ids)
          list << QString::number(id);
        return list.join(QLatin1Char(','));
      }()));
  QHash<int, QString> names;
  StepRows(db[0], rows, [&](sqlite3_stmt *ARow) {
    names.insert(sqlite3_column_int(ARow, 0), ColumnText(ARow, 12));
    for (int c = 1; c < TAlbumInformationCache::kFactColumns; ++c)
      if (sqlite3_column_type(ARow, c) == SQLITE_TEXT)
        ColumnText(ARow, c);
  });
  const int shown = kViewSize.height() / kBareRowHeight + 1;
  for (int i = 0; i < int(ids.size()); ++i) {
    auto *item = new QStandardItem(names.value(ids[i]));
    if (i < shown)
      StepRows(db[0], TSQLCondition(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {ids[i]}),
               [&](sqlite3_stmt *ARow) {
                 const QByteArray jpeg(static_cast<const char *>(sqlite3_column_blob(ARow, 0)),
                                       sqlite3_column_bytes(ARow, 0));
                 item->setIcon(QIcon(QPixmap::fromImage(TThumbnailLoader::DecodeThumbnail(jpeg, 128))));
               });
    model.appendRow(item);
  }
  view.show();
  QCoreApplication::processEvents();
  Render(view);
  if (AShown)
    *AShown = std::min(shown, int(ids.size()));
  return double(timer.nsecsElapsed()) / 1e6;
}

void BM_FirstPaint_Floor(benchmark::State &state)
{
  FloorTemplate();
  for (auto _ : state) {
    int shown = 0;
    state.SetIterationTime(FloorFirstPaint(&shown) / 1e3);
    state.counters["visible"] = shown;
  }
}

void BM_FirstPaint_BareIconView(benchmark::State &state)
{
  Albums();
  for (auto _ : state) {
    int decoded = 0;
    state.SetIterationTime(BareFirstPaint(&decoded) / 1e3);
    state.counters["visible"] = decoded;
  }
}

void BM_FirstPaint_AgainstBare(benchmark::State &state)
{
  Albums();
  constexpr int kRounds = 9;
  FloorTemplate();
  for (auto _ : state) {
    std::vector<double> browser, bare, floor, ratio, floorRatio;
    for (int round = 0; round < kRounds; ++round) {
      // The three in a turning order: each comes first, second and last alike.
      double b = 0, r = 0, f = 0;
      for (int step = 0; step < 3; ++step)
        switch ((round + step) % 3) {
        case 0: b = BrowserFirstPaint().Total(); break;
        case 1: r = BareFirstPaint(); break;
        default: f = FloorFirstPaint(); break;
        }
      browser.push_back(b);
      bare.push_back(r);
      floor.push_back(f);
      ratio.push_back(b / r);
      floorRatio.push_back(f / r);
    }
    state.SetIterationTime(Median(browser) / 1e3);
    state.counters["browser_ms"] = Median(browser);
    state.counters["bare_ms"] = Median(bare);
    state.counters["floor_ms"] = Median(floor);
    state.counters["ratio"] = Median(ratio);
    state.counters["worst_ratio"] = *std::max_element(ratio.begin(), ratio.end());
    state.counters["floor_ratio"] = Median(floorRatio);
  }
}

void BM_PageScroll_BareIconView(benchmark::State &state)
{
  TBare bare;
  QCoreApplication::processEvents();
  Render(bare.View);
  QScrollBar *bar = bare.View.verticalScrollBar();
  std::vector<double> steps;
  const double heapBefore = HeapInUse();
  for (auto _ : state) {
    bar->setValue(0);
    steps.clear();
    while (bar->value() < bar->maximum()) {
      QElapsedTimer timer;
      timer.start();
      bar->setValue(bar->value() + bar->pageStep());
      Render(bare.View);
      steps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
  }
  state.counters["steps"] = double(steps.size());
  state.counters["p95_ms"] = Percentile95(steps);
  state.counters["held_MB"] = (HeapInUse() - heapBefore) / (1 << 20);
}

// A filter Apply that leaves the EPs (5 %): from the click to the frame painted with every visible cover. The
// covers decoded so far are forgotten first, in the browser and in the bare view alike; the state before each Apply
// (the whole list in view) is set up off the clock.
struct TBrowserFilterApply
{
  TBrowser Browser;
  QAction *Kept = nullptr;
  int FirstPages = 0;  // Applies painted from a first page before the whole list was in
  bool Focus = false;  // an album the filter leaves out has the focus, as after the user clicked one
  explicit TBrowserFilterApply(bool AFocus = false) : Focus(AFocus)
  {
    Browser.Refresh();
    Browser.WaitForWholeList();
    for (QAction *type : Browser.View->FilterFrame()->ReleaseTypeActions())
      if (type->data().toInt() == kKeptReleaseType)
        Kept = type;
  }
  ~TBrowserFilterApply()
  {
    Kept->setChecked(false);
    Browser.View->FilterAction();
    Browser.WaitForWholeList();
  }
  // One Apply in milliseconds; AAlbums gets the albums left once the whole list is in.
  double Apply(int *AAlbums = nullptr)
  {
    Kept->setChecked(false);
    Browser.Listed = false;
    Browser.View->FilterAction();
    Browser.WaitForWholeList();
    if (Focus) {
      QTreeView &tree = *Browser.View->Tree();
      tree.setCurrentIndex(tree.model()->index(1, 0));
    }
    Browser.Loader.Reset();
    ResetCaches();
    Kept->setChecked(true);
    QElapsedTimer timer;
    timer.start();
    Browser.Listed = false;
    bool shown = false;
    const QMetaObject::Connection first = QObject::connect(Browser.View.get(), &TAlbumBrowserViewFrame::FirstPageShown,
                                                           Browser.View.get(), [&shown] { shown = true; });
    Browser.View->FilterAction();
    WaitFor([&] { return shown || Browser.Listed; });
    QObject::disconnect(first);
    FirstPages += shown && !Browser.Listed;
    Browser.PaintWithCovers();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    Browser.WaitForWholeList();
    if (AAlbums)
      *AAlbums = Browser.View->Model()->rowCount();
    return ms;
  }
};

// The bare view refilled by one hand-written query of the albums with an EP.
struct TBareFilterApply
{
  TBare Bare;
  const QString All = kBareAlbums;
  const QString Kept = QStringLiteral("SELECT DISTINCT tblAlbums.Album_ID, tblAlbums.AlbumName FROM tblAlbums INNER JOIN "
                                      "tblDetail ON tblDetail.Album_ID = tblAlbums.Album_ID WHERE tblDetail.ReleaseType = ? "
                                      "ORDER BY tblAlbums.AlbumName");
  TBareFilterApply()
  {
    QCoreApplication::processEvents();
    Render(Bare.View);
  }
  double Apply(int *AAlbums = nullptr)
  {
    Bare.Model.Refill(All, {});
    Render(Bare.View);
    Bare.Model.ForgetCovers();
    QElapsedTimer timer;
    timer.start();
    Bare.Model.Refill(Kept, {kKeptReleaseType});
    Render(Bare.View);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (AAlbums)
      *AAlbums = Bare.Model.rowCount(QModelIndex());
    return ms;
  }
};

void BM_FilterApply_AlbumBrowser(benchmark::State &state)
{
  TBrowserFilterApply browser;
  for (auto _ : state) {
    int albums = 0;
    state.SetIterationTime(browser.Apply(&albums) / 1e3);
    state.counters["albums"] = albums;
  }
}

void BM_FilterApply_BareIconView(benchmark::State &state)
{
  TBareFilterApply bare;
  for (auto _ : state) {
    int albums = 0;
    state.SetIterationTime(bare.Apply(&albums) / 1e3);
    state.counters["albums"] = albums;
  }
}

// Both Applies in one process over the same library, taking turns round by round (none unmeasured), so that a
// busy moment of the machine falls on both alike. Argument 1: an album the filter leaves out has the focus.
void BM_FilterApply_AgainstBare(benchmark::State &state)
{
  constexpr int kRounds = 9;
  TBrowserFilterApply browser(state.range(0) != 0);
  TBareFilterApply bare;
  for (auto _ : state) {
    std::vector<double> ours, theirs, ratio;
    int albums = 0, bareAlbums = 0;
    for (int round = 0; round < kRounds; ++round) {
      double b = 0, r = 0;
      if (round % 2) {
        r = bare.Apply(&bareAlbums);
        b = browser.Apply(&albums);
      } else {
        b = browser.Apply(&albums);
        r = bare.Apply(&bareAlbums);
      }
      ours.push_back(b);
      theirs.push_back(r);
      ratio.push_back(b / r);
    }
    state.SetIterationTime(Median(ours) / 1e3);
    state.counters["albums"] = albums;
    state.counters["bare_albums"] = bareAlbums;
    state.counters["first_pages"] = browser.FirstPages;
    state.counters["browser_ms"] = Median(ours);
    state.counters["bare_ms"] = Median(theirs);
    state.counters["ratio"] = Median(ratio);
    state.counters["worst_ratio"] = *std::max_element(ratio.begin(), ratio.end());
  }
}

void BM_TypedSearch_BareIconView(benchmark::State &state)
{
  TBare bare;
  QCoreApplication::processEvents();
  Render(bare.View);
  std::vector<double> steps;
  for (auto _ : state) {
    steps.clear();
    for (const QString &letter : QStringList{"a", "l", "b", "u", "m", " ", "0", "9", "9", "9"}) {
      QElapsedTimer timer;
      timer.start();
      bare.View.keyboardSearch(letter);
      Render(bare.View);
      steps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.PauseTiming();
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    state.ResumeTiming();
  }
  state.counters["p95_ms"] = Percentile95(steps);
}

} // namespace

BENCHMARK(BM_FirstPaint_AlbumBrowser)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_FirstPaint_BareIconView)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_FirstPaint_Floor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_FirstPaint_AgainstBare)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_PageScroll_AlbumBrowser)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PageScroll_BareIconView)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstPaint_AlbumThumbnails)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_PageScroll_AlbumThumbnails)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TypedSearch_AlbumBrowser)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypedSearch_BareIconView)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FilterApply_AlbumBrowser)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_FilterApply_BareIconView)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_FilterApply_AgainstBare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
