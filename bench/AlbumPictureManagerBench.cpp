// The album picture manager over 10,000 albums (ten tracks each), each with a distinct stored picture file (a 128 x
// 128 JPEG of its own colours), on the file database, opened for all of them as from the album browser: the time
// from opening the window to its first paint with the music explorer's tree on the left (its selection node chosen,
// which lists the albums) and every visible cell with its picture, and the time of each page step of a scroll,
// beside a bare QListView in icon mode over the same files that decodes a picture when its cell asks for it, in the
// same run and at the same size; and beside the least the window must do more than that list, the list over the
// rows of the albums with a track in a library read in one statement. Counters: the 95th percentile of the scroll
// steps in milliseconds (printed with SI prefixes) and the pictures decoded by the end.
//
// "Search for pictures from disc" over a tree of 20,000 pictures in the folders of 2,000 albums (10 a folder, a
// tenth of the albums with theirs in a subfolder only): the time from the start of the search in the open window
// (the explorer's tree beside the albums) to the proposals shown with the pictures of the visible cells, beside
// the least such a search must do, a bare QDirIterator walk of the tree collecting the pictures plus each album's
// query for its track folder. Counter: the time until every proposed picture is decoded.

#include "online/pictures/AlbumPictureManagerForm.h"

#include "browser/explorer/ExplorerPickerTree.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"
#include "services/online/plugins/PluginController.h"
#include "viewkit/pickers/TrackPickerTree.h"

#include <benchmark/benchmark.h>

#include <QAbstractListModel>
#include <QDirIterator>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace tavrin;

namespace {

constexpr int kAlbums = 10000;
constexpr int kScrollSteps = 30;
const QSize kWindow(1000, 700);

// The program's connection, and the one its workers open, on this database.
void UseDatabase(TAdoConnection &ACon)
{
  TDatabaseCommandHelper::SetMainConnection(&ACon);
  DbSession().SetDatabaseType(uint8_t(dtAccess));
  DbSession().SetConnectionParams(ACon.Params());
}

std::unique_ptr<TAdoConnection> MakeFileDatabase(const QString &AFile)
{
  TAdoConnectParams params;
  params.Engine = TAdoEngine::Sqlite;
  params.File = AFile;
  auto con = std::make_unique<TAdoConnection>(params);
  schema::CreateSchema(*con, dtAccess, schema::kCurrentMinor);
  // The tracks' library and volume.
  con->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
  con->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
  return con;
}

struct TCorpus
{
  QTemporaryDir Dir;
  std::unique_ptr<TAdoConnection> Con;
  QStringList Files;
  QList<int> IDs;
};

// The pictures and the database, made once for both benchmarks (what a user has before opening the window).
TCorpus &Corpus()
{
  static TCorpus *corpus = [] {
    auto *c = new TCorpus;
    c->Con = MakeFileDatabase(c->Dir.filePath(QStringLiteral("collection.db")));
    QRandomGenerator rng(20261229);
    c->Con->Execute(QStringLiteral("BEGIN"));
    for (int i = 1; i <= kAlbums; ++i) {
      QImage image(128, 128, QImage::Format_RGB888);
      const int r = int(rng.bounded(256)), g = int(rng.bounded(256)), b = int(rng.bounded(256));
      for (int y = 0; y < 128; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < 128; ++x) {
          const int noise = int(rng.bounded(32));
          line[x * 3] = uchar((r + x + noise) & 255);
          line[x * 3 + 1] = uchar((g + y + noise) & 255);
          line[x * 3 + 2] = uchar((b + noise) & 255);
        }
      }
      const QString file = c->Dir.filePath(QStringLiteral("cover%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
      image.save(file, "JPEG", 85);
      c->Files << file;
      c->IDs << i;
      const QString album = QStringLiteral("Album %1").arg(i, 5, 10, QLatin1Char('0'));
      const QString artist = QStringLiteral("Artist %1").arg(i % 700);
      c->Con->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumPicturePath) "
                                     "VALUES (?, ?, ?, ?)"),
                      {i, album, artist, file});
      const QString folder = QStringLiteral("/music/%1/%2/").arg(artist, album);
      for (int t = 1; t <= 10; ++t)
        c->Con->Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename) VALUES (1, ?, ?, ?)"),
                        {i, folder, QStringLiteral("%1 Track.mp3").arg(t, 2, 10, QLatin1Char('0'))});
    }
    c->Con->Execute(QStringLiteral("COMMIT"));
    return c;
  }();
  UseDatabase(*corpus->Con);
  return *corpus;
}

// Shown as the user sees it: the window exposed (events served until then), its list laid out and painted, and
// the widget beside it (when there is one) painted.
void ShowAndLayOut(QWidget &AWindow, QListView &AList, QWidget *ABeside = nullptr)
{
  AWindow.show();
  QElapsedTimer limit;
  limit.start();
  while ((!AWindow.windowHandle() || !AWindow.windowHandle()->isExposed()) && limit.elapsed() < 5000)
    QApplication::processEvents();
  AList.doItemsLayout();
  AList.viewport()->repaint();
  if (ABeside)
    ABeside->repaint();
}

double Percentile95(std::vector<double> AValues)
{
  std::sort(AValues.begin(), AValues.end());
  return AValues.empty() ? 0 : AValues[size_t(double(AValues.size() - 1) * 0.95)];
}

// Each page step of the list, painted.
std::vector<double> ScrollSteps(QAbstractScrollArea &AView)
{
  std::vector<double> steps;
  QScrollBar *bar = AView.verticalScrollBar();
  for (int i = 0; i < kScrollSteps; ++i) {
    QElapsedTimer step;
    step.start();
    bar->setValue(bar->value() + bar->pageStep());
    AView.viewport()->repaint();
    steps.push_back(double(step.nsecsElapsed()) / 1e6);
  }
  return steps;
}

void BM_ManagerFirstPaintAndScroll(benchmark::State &AState)
{
  TCorpus &corpus = Corpus();
  QTemporaryDir none;
  TPluginController plugins(QStringList{none.path()}, none.path());
  // The program's explorer tree, as its start registers it.
  RegisterExplorerPickerTree();
  std::vector<double> steps;
  int read = 0, listed = 0;
  for (auto _ : AState) {
    QElapsedTimer clock;
    clock.start();
    auto form = std::make_unique<TCMForm>(nullptr, plugins, corpus.IDs);
    form->resize(kWindow);
    ShowAndLayOut(*form, *form->List(), form->LibraryTree() ? form->LibraryTree()->Widget() : nullptr);
    // The stored pictures of the cells in view come from the window's reader thread: painted once they are in.
    QElapsedTimer limit;
    limit.start();
    while (form->VisiblePicturesPending() && limit.elapsed() < 10000)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    form->List()->viewport()->repaint();
    AState.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    listed = form->Count();
    const std::vector<double> run = ScrollSteps(*form->List());
    steps.insert(steps.end(), run.begin(), run.end());
    read = 0;
    for (int i = 0; i < form->Count(); ++i)
      read += form->Item(i)->InitialState != aisUndefined ? 1 : 0;
    form.reset();
  }
  SetTrackPickerTreeFactory(nullptr);
  AState.counters["scroll_p95_ms"] = Percentile95(steps);
  AState.counters["cells_decoded"] = read;
  AState.counters["albums_listed"] = listed;
}

// The reference: a bare icon list whose cells decode their file when they are asked for their picture.
class TBareModel : public QAbstractListModel
{
public:
  explicit TBareModel(const QStringList &AFiles) : FFiles(AFiles) {}
  int rowCount(const QModelIndex &AParent = {}) const override { return AParent.isValid() ? 0 : int(FFiles.size()); }
  QVariant data(const QModelIndex &AIndex, int ARole) const override
  {
    if (ARole == Qt::DisplayRole)
      return QStringLiteral("Album %1").arg(AIndex.row() + 1);
    if (ARole == Qt::DecorationRole) {
      ++Decoded;
      return QImage(FFiles.at(AIndex.row())).scaled(128, 128, Qt::KeepAspectRatio);
    }
    return {};
  }

  mutable int Decoded = 0;

private:
  const QStringList &FFiles;
};

// The bare list over the files AFiles gives when it is called inside the timing.
void BareIconListFirstPaintAndScroll(benchmark::State &AState, const std::function<QStringList()> &AFiles)
{
  std::vector<double> steps;
  int decoded = 0;
  for (auto _ : AState) {
    QElapsedTimer clock;
    clock.start();
    const QStringList files = AFiles();
    auto view = std::make_unique<QListView>();
    TBareModel model(files);
    view->setViewMode(QListView::IconMode);
    view->setResizeMode(QListView::Adjust);
    view->setMovement(QListView::Static);
    view->setUniformItemSizes(true);
    view->setIconSize(QSize(128, 128));
    view->setGridSize(QSize(224, 204));
    view->setModel(&model);
    view->resize(kWindow);
    ShowAndLayOut(*view, *view);
    AState.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    const std::vector<double> run = ScrollSteps(*view);
    steps.insert(steps.end(), run.begin(), run.end());
    decoded = model.Decoded;
    view.reset();
  }
  AState.counters["scroll_p95_ms"] = Percentile95(steps);
  AState.counters["cells_decoded"] = decoded;
}

void BM_BareIconListFirstPaintAndScroll(benchmark::State &AState)
{
  TCorpus &corpus = Corpus();
  BareIconListFirstPaintAndScroll(AState, [&corpus] { return corpus.Files; });
}

// The least the window must do beyond the bare list: the albums asked for that have a track in a library (a
// volume of a library's), with their picture files, read in name order in one statement, the ids given as one
// value.
void BM_BareIconListWithAlbumQueryFirstPaintAndScroll(benchmark::State &AState)
{
  TCorpus &corpus = Corpus();
  BareIconListFirstPaintAndScroll(AState, [&corpus] {
    QStringList ids;
    for (const int id : corpus.IDs)
      ids << QString::number(id);
    QStringList files;
    TDatabaseCommandHelper::CreateConnection()->ReadRows(
        QStringLiteral("SELECT Album_ID, AlbumName, AlbumArtist, AlbumPicturePath FROM tblAlbums WHERE Album_ID IN "
                       "(SELECT value FROM json_each(?)) AND EXISTS (SELECT 1 FROM tblDetail WHERE "
                       "tblDetail.Album_ID = tblAlbums.Album_ID AND tblDetail.Volume_ID IN (SELECT "
                       "tblVolumes.Volume_ID FROM tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = "
                       "tblVolumes.Library_ID)) ORDER BY AlbumName"),
        {QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']')}, [&files](const TAdoRow &ARow) {
          files << ARow.Value(3).toString();
          return true;
        });
    return files;
  });
}

constexpr int kMatchAlbums = 2000, kPicturesPerAlbum = 10;

struct TMatchCorpus
{
  QTemporaryDir Dir;
  std::unique_ptr<TAdoConnection> Con;
  QString Root;
  QList<int> IDs;
};

TMatchCorpus &MatchCorpus()
{
  static TMatchCorpus *corpus = [] {
    auto *c = new TMatchCorpus;
    c->Con = MakeFileDatabase(c->Dir.filePath(QStringLiteral("collection.db")));
    c->Root = c->Dir.filePath(QStringLiteral("music"));
    QRandomGenerator rng(20261230);
    const char *const names[] = {"back.jpg", "cd.jpg", "inlay.jpg", "inside1.jpg", "inside2.jpg",
                                 "booklet1.png", "booklet2.png", "tray.jpg", "obi.gif"};
    c->Con->Execute(QStringLiteral("BEGIN"));
    for (int i = 1; i <= kMatchAlbums; ++i) {
      const QString artist = QStringLiteral("Artist %1").arg(i % 300, 3, 10, QLatin1Char('0'));
      const QString album = QStringLiteral("Album %1").arg(i, 4, 10, QLatin1Char('0'));
      const QString folder = c->Root + QLatin1Char('/') + artist + QLatin1Char('/') + album + QLatin1Char('/');
      // A tenth keep their pictures in a subfolder only.
      const QString pictures = i % 10 == 0 ? folder + QStringLiteral("scans/") : folder;
      QDir().mkpath(pictures);
      QImage front(300, 300, QImage::Format_RGB888);
      front.fill(QColor(int(rng.bounded(256)), int(rng.bounded(256)), int(rng.bounded(256))));
      front.save(pictures + QStringLiteral("front.jpg"), "JPEG", 85);
      QImage small(16, 16, QImage::Format_RGB888);
      for (const char *name : names) {
        small.fill(QColor(int(rng.bounded(256)), int(rng.bounded(256)), int(rng.bounded(256))));
        const QString file = pictures + QLatin1String(name);
        small.save(file, file.endsWith(QLatin1String(".gif")) ? "PNG" : nullptr);
      }
      c->Con->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist) VALUES (?, ?, ?)"),
                      {i, album, artist});
      for (int t = 1; t <= kPicturesPerAlbum; ++t)
        c->Con->Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename) VALUES (1, ?, ?, ?)"),
                        {i, folder, QStringLiteral("%1 Track.mp3").arg(t, 2, 10, QLatin1Char('0'))});
      c->IDs << i;
    }
    c->Con->Execute(QStringLiteral("COMMIT"));
    return c;
  }();
  UseDatabase(*corpus->Con);
  return *corpus;
}

// The least a search must do: the tree walked for the pictures, each album's track folder read.
void BM_BareWalkAndAlbumQueries(benchmark::State &AState)
{
  TMatchCorpus &corpus = MatchCorpus();
  qsizetype found = 0;
  for (auto _ : AState) {
    QElapsedTimer clock;
    clock.start();
    QStringList pictures;
    QDirIterator it(corpus.Root,
                    {QStringLiteral("*.jpg"), QStringLiteral("*.jpe"), QStringLiteral("*.jpeg"),
                     QStringLiteral("*.png"), QStringLiteral("*.gif"), QStringLiteral("*.bmp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
      pictures << it.next();
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    QStringList folders;
    for (const int id : corpus.IDs)
      con->ReadRows(QStringLiteral("SELECT DISTINCT tblDetail.path, tblAlbums.AlbumName, tblAlbums.AlbumArtist FROM "
                                   "tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID WHERE "
                                   "(tblAlbums.Album_ID = ?)"),
                    {id}, [&folders](const TAdoRow &ARow) {
                      folders << ARow.Value(0).toString();
                      return false;
                    });
    AState.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    found = pictures.size();
    benchmark::DoNotOptimize(folders);
  }
  AState.counters["pictures"] = double(found);
}

void BM_ManagerSearchPicturesFromDisc(benchmark::State &AState)
{
  TMatchCorpus &corpus = MatchCorpus();
  QTemporaryDir none;
  TPluginController plugins(QStringList{none.path()}, none.path());
  RegisterExplorerPickerTree();
  std::vector<double> all;
  int given = 0;
  for (auto _ : AState) {
    // The window open on the albums, as the user has it before the search.
    auto form = std::make_unique<TCMForm>(nullptr, plugins, corpus.IDs);
    form->resize(kWindow);
    ShowAndLayOut(*form, *form->List());
    QElapsedTimer clock;
    clock.start();
    bool shown = false;
    form->MatchFromFolder(corpus.Root, [&](int AGiven) {
      given = AGiven;
      shown = true;
    });
    // The proposals, then the visible cells' pictures (the first cell's arrives with them), painted.
    while (!shown || (form->Item(0)->ActiveItem() && form->Item(0)->ActiveItem()->ImageInfo.Width == 0))
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    form->List()->viewport()->repaint();
    AState.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    while (form->Matching())
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    all.push_back(double(clock.nsecsElapsed()) / 1e6);
    form.reset();
  }
  SetTrackPickerTreeFactory(nullptr);
  AState.counters["albums_given"] = given;
  AState.counters["all_pictures_ms"] = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
}

} // namespace

BENCHMARK(BM_BareWalkAndAlbumQueries)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerSearchPicturesFromDisc)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareIconListFirstPaintAndScroll)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareIconListWithAlbumQueryFirstPaintAndScroll)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerFirstPaintAndScroll)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
