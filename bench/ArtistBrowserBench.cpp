// The artist browser over 20,000 distinct artists (a tenth with a 128 x 128 picture of its own) and 60,000 tracks
// on the file database, 96-pixel tiles in a 300 x 1000 sidebar, offscreen. Beside it in the same run: a bare
// QTreeView over the same names read by one hand-written query (flat, or under first-letter group rows).
//
//   first paint   the view made, the list read (on the browser's worker) and the first frame painted; pics_ms:
//                 until the visible artists' pictures, decoded on the thumbnail worker, are painted as well
//   page scroll   one page down and the frame painted, over the whole list (p95_ms); thumb_MB, pictures and
//                 capacity: what the thumbnail cache holds after that; held_MB: the heap grown by the scroll;
//                 main_decodes: pictures decoded in the main thread (0)
//   expand        an artist of 40 albums opened (its albums read, the rows inserted and painted), beside the
//                 hand-written album query and the same rows inserted into the bare tree; insert_ms: up to the rows
//                 in the tree, before the frame (fetch_ms: the browser's read of the albums)
#include "TrackListBenchList.h"

#include "browser/artists/ArtistBrowserFrame.h"
#include "browser/artists/ArtistBrowserTemplate.h"
#include "browser/artists/ArtistTreeModel.h"
#include "browser/artists/ArtistViewDataModule.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "database/DatabaseSchema.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <memory>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

constexpr int kArtists = 20000;
constexpr int kTracks = 60000;
constexpr int kWideAlbums = 40;  // the albums of artist 1
const QSize kSidebar(300, 1000);

void RenderSidebar(QWidget &AWidget)
{
  RenderSized(AWidget, kSidebar);
}

struct TArtistLibrary
{
  QTemporaryDir Folder;
  TAdoConnectParams Params;
  std::unique_ptr<TAdoConnection> Main;
};

QString ArtistNameOf(int AID)
{
  // First letters spread over the alphabet, a few in lower case and beyond ASCII.
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabc\u00c4\u00d6");
  return QStringLiteral("%1%2 Artist %3").arg(letters[AID * 7 % letters.size()]).arg(AID % 97).arg(AID, 5, 10, QLatin1Char('0'));
}

TArtistLibrary &Library()
{
  static TArtistLibrary *l = [] {
    auto *lib = new TArtistLibrary;
    lib->Params.File = lib->Folder.path() + QStringLiteral("/artists.db");
    lib->Main = std::make_unique<TAdoConnection>(lib->Params);
    TAdoConnection &con = *lib->Main;
    schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
    con.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
    con.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
    TAdoTransaction transaction(con);
    QImage picture(128, 128, QImage::Format_RGB32);
    for (int id = 1; id <= kArtists; ++id) {
      QVariant jpeg(QMetaType(QMetaType::QByteArray));
      if (id % 10 == 1) {
        picture.fill(QColor::fromHsv(id * 37 % 360, 160 + id % 90, 120 + id % 130));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG", 90);
        jpeg = bytes;
      }
      con.Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, IsArtist, HasPicture, "
                                 "ArtistPicture, TotalItems, Formed) VALUES (?, ?, ?, ?, ?, ?, 3, ?)"),
                  {id, ArtistNameOf(id), ArtistNameOf(id), id % 3 == 0 ? 1 : 0, jpeg.isNull() ? QVariant() : QVariant(1),
                   jpeg, 1950 + id % 60});
      con.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, TotalItems) VALUES (?, ?, ?, 3)"),
                  {id, QStringLiteral("Album %1").arg(id), ArtistNameOf(id)});
    }
    for (int a = 1; a < kWideAlbums; ++a)
      con.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, TotalItems) VALUES (?, ?, ?, 1)"),
                  {kArtists + a, QStringLiteral("Wide Album %1").arg(a, 2, 10, QLatin1Char('0')), ArtistNameOf(1)});
    // Three tracks of each artist, and one more of artist 1 on each of its other 39 albums.
    const auto addTrack = [&con](int ATrack, int AArtist, int AAlbum) {
      con.Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename, album_id, current_track) "
                                 "VALUES (?, 1, ?, ?, ?, ?)"),
                  {ATrack, QStringLiteral("/m/%1").arg(AArtist), QStringLiteral("%1.mp3").arg(ATrack), AAlbum,
                   ATrack % 12 + 1});
      con.Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) "
                                 "VALUES (?, ?, '', 0)"),
                  {AArtist, ATrack});
    };
    for (int t = 1; t <= kTracks; ++t)
      addTrack(t, (t - 1) / 3 + 1, (t - 1) / 3 + 1);
    for (int a = 1; a < kWideAlbums; ++a)
      addTrack(kTracks + a, 1, kArtists + a);
    transaction.Commit();
    TTavrinSession &s = DbSession();
    s.SetDatabaseType(dtAccess);
    s.SetConnectionParams(lib->Params);
    TDatabaseCommandHelper::SetMainConnection(lib->Main.get());
    Glo()->Reg()->SetPREFS_ArtistPICSize(96);
    return lib;
  }();
  return *l;
}

void UseGrouping(bool AFirstLetter)
{
  TArtistBrowserTemplate::SaveTemplate(TArtistBrowserTemplate::GetFilename(), QStringLiteral("Default Template"),
                                       {AFirstLetter ? QStringLiteral("1") : QStringLiteral("0"), true,
                                        QStringLiteral("0"), true});
}

// ---- the artist browser

struct TArtistBench
{
  TArtistLibrary &Lib = Library();
  TArtistViewDataModule Module{[this] { return TConnectionLease::Borrow(Lib.Main.get()); },
                               [params = Lib.Params] { return TConnectionLease::Own(std::make_unique<TAdoConnection>(params)); }};
  std::unique_ptr<TArtistBrowserFrame> View;
  TArtistBench()
  {
    // The list is read on a worker through a connection of its own, as the program's module does.
    Module.SetWorkerConnection([params = Lib.Params] {
      return TConnectionLease::Own(std::make_unique<TAdoConnection>(params));
    });
    View = TTavrinAbstractBrowserSubViewFrame::CreateView<TArtistBrowserFrame>(false, &Module);
    View->SetFilterPanelVisible(false);
    View->resize(kSidebar);
    View->show();
  }
  ~TArtistBench()
  {
    Module.Thumbnails().WaitIdle(20000);
    View.reset();
  }
  void Refresh()
  {
    // The main thread idles until the worker's list is in, as the program's event loop does (a polling wait would
    // take one of the two cores from the worker).
    bool shown = false;
    QEventLoop idle;
    const QMetaObject::Connection c = QObject::connect(View.get(), &TArtistBrowserFrame::ArtistListShown, &idle, [&] {
      shown = true;
      idle.quit();
    });
    View->RefreshAction();
    if (!shown)
      idle.exec();
    QObject::disconnect(c);
  }
  // The pictured artists whose tiles are in the viewport.
  std::vector<int> VisiblePictured() const
  {
    std::vector<int> ids;
    QTreeView &tree = *View->Tree();
    for (QModelIndex index = tree.indexAt(QPoint(4, 4)); index.isValid(); index = tree.indexBelow(index)) {
      if (tree.visualRect(index).top() >= tree.viewport()->height())
        break;
      const TArtistNodeData *node = View->Model()->Node(index);
      const TArtistDBItem *item = node && node->Kind == ankArtist ? View->Model()->Artist(index) : nullptr;
      if (item && item->HasPicture)
        ids.push_back(item->ArtistID);
    }
    return ids;
  }
  bool PicturesReady()
  {
    for (int id : VisiblePictured())
      if (!Module.Thumbnails().Thumbnail(id, 96))
        return false;
    return true;
  }
};

void BM_FirstPaint_ArtistBrowser(benchmark::State &state)
{
  Library();
  UseGrouping(state.range(0) == 1);
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    TArtistBench browser;
    const qint64 made = timer.nsecsElapsed();
    browser.Refresh();
    const qint64 listed = timer.nsecsElapsed();
    RenderSidebar(*browser.View);
    const qint64 painted = timer.nsecsElapsed();
    WaitFor([&] { return browser.PicturesReady(); });
    RenderSidebar(*browser.View);
    state.PauseTiming();
    state.counters["pics_ms"] = double(timer.nsecsElapsed()) / 1e6;
    state.counters["frame_ms"] = double(painted) / 1e6;
    state.counters["make_ms"] = double(made) / 1e6;
    state.counters["list_ms"] = double(listed - made) / 1e6;
    state.counters["rows"] = browser.View->Model()->rowCount();
    browser.View.reset();
    state.ResumeTiming();
  }
}

void BM_PageScroll_ArtistBrowser(benchmark::State &state)
{
  UseGrouping(false);
  TArtistBench browser;
  browser.Refresh();
  RenderSidebar(*browser.View);
  const int decodes = TThumbnailLoader::MainThreadDecodes();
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
      RenderSidebar(*browser.View);
      steps.push_back(double(timer.nsecsElapsed()) / 1e6);
      QCoreApplication::processEvents();  // pictures arrive between steps, as they do while a user scrolls
    }
  }
  browser.Module.Thumbnails().WaitIdle(20000);
  QCoreApplication::processEvents();
  TTavrinImageCacheController &cache = browser.Module.Cache();
  state.counters["steps"] = double(steps.size());
  state.counters["p95_ms"] = Percentile95(steps);
  state.counters["thumb_MB"] = double(cache.Bytes()) / (1 << 20);
  state.counters["pictures"] = cache.PictureCount();
  state.counters["capacity"] = cache.MaxCache();
  state.counters["held_MB"] = (HeapInUse() - heapBefore) / (1 << 20);
  state.counters["main_decodes"] = TThumbnailLoader::MainThreadDecodes() - decodes;
}

void BM_Expand_ArtistBrowser(benchmark::State &state)
{
  UseGrouping(false);
  TArtistBench browser;
  browser.Refresh();
  RenderSidebar(*browser.View);
  TArtistTreeModel &model = *browser.View->Model();
  const QModelIndex wide = model.IndexOfArtist(1);
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    model.fetchMore(wide);
    const qint64 fetched = timer.nsecsElapsed();
    browser.View->Tree()->expand(wide);
    const qint64 inserted = timer.nsecsElapsed();
    RenderSidebar(*browser.View);
    state.PauseTiming();
    state.counters["fetch_ms"] = double(fetched) / 1e6;
    state.counters["insert_ms"] = double(inserted) / 1e6;
    state.counters["albums"] = model.rowCount(wide);
    browser.View->Tree()->collapse(wide);
    model.ReloadArtist(wide);
    // A tree lays itself out again whole after any removal of rows: that relayout belongs to the reset, not to
    // the next expansion, so it runs before the clock starts (as it does for the bare tree).
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

// What the list costs apart from the view: the statements on the main connection.
void BM_ReadList_ArtistBrowser(benchmark::State &state)
{
  TArtistLibrary &lib = Library();
  TArtistBrowserTemplateRecord record{state.range(0) == 1 ? QStringLiteral("1") : QStringLiteral("0"), true,
                                      QStringLiteral("0"), true};
  for (auto _ : state) {
    TArtistListRead read = TArtistTreeModel::ReadArtistTree(*lib.Main, {}, record, TArtistViewDataModule::SessionOptions());
    state.counters["artists"] = double(read.Items.size());
  }
}

// ---- the bare tree

// The names of the artists of top-level tracks (those the browser lists), in name order.
const QString kBareNames = QStringLiteral(
    "SELECT DISTINCT tblArtists.ArtistName FROM (tblArtists INNER JOIN tblArtist_x_Detail ON tblArtists.Artist_ID = "
    "tblArtist_x_Detail.Artist_ID) INNER JOIN tblDetail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID "
    "WHERE tblDetail.Parent_Detail_ID IS NULL ORDER BY tblArtists.ArtistName");

struct TBareTree
{
  TArtistLibrary &Lib = Library();
  QStandardItemModel Model;
  QTreeView View;
  explicit TBareTree(bool AFirstLetter)
  {
    View.setHeaderHidden(true);
    View.setUniformRowHeights(true);
    QHash<QString, QStandardItem *> groups;
    Lib.Main->ReadRows(kBareNames, {}, [&](const TAdoRow &ARow) {
      const QString name = ARow.Text(0);
      auto *item = new QStandardItem(name);
      if (!AFirstLetter) {
        Model.appendRow(item);
        return true;
      }
      QStandardItem *&group = groups[name.left(1).toUpper()];
      if (!group) {
        group = new QStandardItem(name.left(1).toUpper());
        Model.appendRow(group);
      }
      group->appendRow(item);
      return true;
    });
    View.setModel(&Model);
    if (AFirstLetter)
      View.expandAll();
    View.resize(kSidebar);
    View.show();
  }
};

void BM_FirstPaint_BareTree(benchmark::State &state)
{
  Library();
  for (auto _ : state) {
    TBareTree bare(state.range(0) == 1);
    QCoreApplication::processEvents();
    RenderSidebar(bare.View);
    state.counters["rows"] = bare.Model.rowCount();
  }
}

void BM_PageScroll_BareTree(benchmark::State &state)
{
  TBareTree bare(false);
  QCoreApplication::processEvents();
  RenderSidebar(bare.View);
  QScrollBar *bar = bare.View.verticalScrollBar();
  std::vector<double> steps;
  for (auto _ : state) {
    bar->setValue(0);
    steps.clear();
    while (bar->value() < bar->maximum()) {
      QElapsedTimer timer;
      timer.start();
      bar->setValue(bar->value() + bar->pageStep());
      RenderSidebar(bare.View);
      steps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
  }
  state.counters["steps"] = double(steps.size());
  state.counters["p95_ms"] = Percentile95(steps);
}

void BM_Expand_BareTree(benchmark::State &state)
{
  TBareTree bare(false);
  QCoreApplication::processEvents();
  RenderSidebar(bare.View);
  QStandardItem *first = bare.Model.item(bare.Model.indexFromItem(bare.Model.findItems(ArtistNameOf(1)).front()).row());
  const QString albums = QStringLiteral(
      "SELECT DISTINCT tblAlbums.Album_ID, tblAlbums.AlbumName FROM (tblAlbums INNER JOIN tblDetail ON "
      "tblAlbums.Album_ID = tblDetail.Album_ID) INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = "
      "tblArtist_x_Detail.Detail_ID WHERE tblArtist_x_Detail.Artist_ID = ? ORDER BY tblAlbums.AlbumName");
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    QList<QStandardItem *> rows;
    bare.Lib.Main->ReadRows(albums, {1}, [&rows](const TAdoRow &ARow) {
      rows << new QStandardItem(ARow.Text(1));
      return true;
    });
    for (QStandardItem *row : rows)
      first->appendRow(row);
    bare.View.expand(first->index());
    const qint64 inserted = timer.nsecsElapsed();
    RenderSidebar(bare.View);
    state.PauseTiming();
    state.counters["insert_ms"] = double(inserted) / 1e6;
    state.counters["albums"] = first->rowCount();
    bare.View.collapse(first->index());
    first->removeRows(0, first->rowCount());
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

} // namespace

BENCHMARK(BM_FirstPaint_ArtistBrowser)->ArgName("letter")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadList_ArtistBrowser)->ArgName("letter")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstPaint_BareTree)->ArgName("letter")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PageScroll_ArtistBrowser)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PageScroll_BareTree)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Expand_ArtistBrowser)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Expand_BareTree)->Unit(benchmark::kMillisecond)->Iterations(20);
