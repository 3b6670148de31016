// The music explorer over the generated library of 100,000 tracks (file database), offscreen, each beside its
// reference in the same run:
// - a node of about 4,000 children (a genre under a user-defined root Genre\File Name) expanded until painted,
//   beside a bare QTreeView over a QStandardItemModel given the same rows by the same statement; the heap the
//   model holds for them is counted beside the bare model's;
// - a refresh that keeps a deep place (artist root, letter, artist, album selected), beside the first build of
//   the same nodes;
// - the biggest album's node selected until the track list beside it has painted its tracks, beside the same
//   list given the album's hand-written condition.

#include "BenchCorpus.h"
#include "browser/explorer/CustomBrowserViewFrame.h"
#include "browser/explorer/MusicLibraryModel.h"
#include "browser/filters/ITunesFilterFrame.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/QueryFieldDataController.h"
#include "core/settings/TavrinSession.h"
#include "database/cache/MusicExplorerCache.h"
#include "tracklists/database/DatabaseBrowserFileListView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardItemModel>
#include <QEventLoop>
#include <QTimer>
#include <QTreeView>

#include <malloc.h>

#include <functional>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

// The single source of the file's location: the main connection, the explorer's worker connections
// and the track list's session all take it from here and so read the same library.
TAdoConnectParams MusicExplorerBenchParams()
{
  TAdoConnectParams p;
  p.File = QDir::tempPath() + QStringLiteral("/tavrin-bench-music-explorer-v1.db");
  return p;
}

// Opened on the first call and then kept for the whole run. Benchmarks that need it open call this
// before their loop, so opening is not timed.
TAdoConnection &MusicExplorerBenchDatabase()
{
  static TAdoConnection *con = OpenFileLibraryWithArtists(MusicExplorerBenchParams());
  return *con;
}

// Loaded once and also installed as the global instance, so code that asks for the instance gets
// the same texts as code handed this reference.
const TTavrinTranslationEngine &BenchTranslation()
{
  static TTavrinTranslationEngine *tr = [] {
    auto *e = new TTavrinTranslationEngine;
    e->LoadTranslation(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/Languages/native.xml"), QString());
    TTavrinTranslationEngine::SetInstance(e);
    return e;
  }();
  return *tr;
}

// The levels under the user-defined root: genres, and under a genre its file names. This is what
// gives one genre node its thousands of children.
const TIntegerList kGenreFiles = {mltGenre, mltFilename};

TCustomBrowserEnvironment BenchEnvironment()
{
  TCustomBrowserEnvironment env;
  // Captured by value below, because the function object is called after this function has
  // returned. Each call makes a new connection that the lease owns, separate from the main one.
  const TAdoConnectParams params = MusicExplorerBenchParams();
  env.OpenWorkerConnection = [params] { return TConnectionLease::Own(std::make_unique<TAdoConnection>(params)); };
  env.MainConnection = [] { return &MusicExplorerBenchDatabase(); };
  env.Context = [] {
    TExplorerContext c;
    c.Engine = dtAccess;
    c.Translation = &BenchTranslation();
    c.VariousArtists = QStringLiteral("Various Artists");
    // Only the user-defined root has its levels set by hand; the other roots get the list the
    // helper loads for them.
    c.ContentListOf = [](TMusicLibraryType ARoot) {
      if (ARoot == mltUserDefinedRoot)
        return kGenreFiles;
      TIntegerList list;
      TCustomBrowserViewHelper::LoadMLTypeListForRootNode(ARoot, list);
      return list;
    };
    return c;
  };
  env.MountPoints = [] { return QStringList{QStringLiteral("/")}; };
  return env;
}

// Until every expansion has its children: an event loop left by the frame's signal (no polling, which would
// add its sleeps to the figures).
void WaitSettled(TCustomBrowserViewFrame &AFrame)
{
  // Needed before waiting: if the frame has already settled, the signal has gone by and the loop
  // would sit until the timeout.
  if (!AFrame.Busy())
    return;
  QEventLoop loop;
  QObject::connect(&AFrame, &TCustomBrowserViewFrame::Settled, &loop, &QEventLoop::quit);
  // Ends the loop with code 1 after 60 seconds, which turns a hang into a fatal message. The loop
  // is the timer's context object, so a timer still pending when the function returns does not
  // fire into a destroyed loop.
  QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
  if (loop.exec() != 0)
    qFatal("The music explorer did not settle");
}

// Renders synchronously into an image, so painting falls inside the timed section without waiting
// for a paint event. Callers mostly pass a viewport, which leaves header and scroll bars out.
void Paint(QWidget *AWidget)
{
  QImage image(AWidget->size(), QImage::Format_ARGB32_Premultiplied);
  AWidget->render(&image);
  benchmark::DoNotOptimize(image.constBits());
}

// Compares the displayed text row by row and returns the first match, or an invalid index. Only
// children already in the model are seen, so callers expand the parent and wait for it to settle
// first.
QModelIndex ChildCaption(const QAbstractItemModel &AModel, const QModelIndex &AParent, const QString &ACaption)
{
  for (int row = 0; row < AModel.rowCount(AParent); ++row)
    if (AModel.index(row, 0, AParent).data().toString() == ACaption)
      return AModel.index(row, 0, AParent);
  return QModelIndex();
}

// Bytes in blocks currently allocated. One value means little by itself; the benchmarks use the
// difference between two calls.
size_t HeapInUse()
{
  malloc_trim(0);
  return mallinfo2().uordblks;
}

// The roots and the filter are global state shared by the benchmarks in this process, so they are
// set anew each time, before the frame is created.
std::unique_ptr<TCustomBrowserViewFrame> MakeFrame(const char *ARoots)
{
  MusicExplorerBenchDatabase();
  Glo()->Reg()->SetMusicLibraryRootOrderList(QString::fromLatin1(ARoots));
  Glo()->Reg()->SetMusicLibraryRootVisibleList(QStringLiteral("1;1;1"));
  // An empty condition, so that no filter narrows the nodes.
  TMusicExplorerCache::GetInstance().SetFilter(TSQLCondition());
  auto frame = TTavrinAbstractBrowserSubViewFrame::CreateView<TCustomBrowserViewFrame>(false, BenchEnvironment());
  frame->resize(400, 800);
  frame->show();
  frame->PopulateWithDefaultNodes();
  return frame;
}

// The genre with the most files: about 4,200 children.
const QString &BigGenre()
{
  // Read once and remembered. The first call costs a grouping over the whole track table, so it
  // has to happen outside timed code, as it does in the benchmarks here.
  static const QString genre =
      MusicExplorerBenchDatabase()
          .Scalar(QStringLiteral("SELECT genre FROM tblDetail GROUP BY genre ORDER BY COUNT(*) DESC LIMIT 1"))
          .toString();
  return genre;
}

void MusicExplorer_ExpandToPainted(benchmark::State &state)
{
  auto frame = MakeFrame("84");
  QTreeView *tree = frame->Tree();
  TMusicLibraryModel &model = *frame->Model();
  size_t heap = 0;
  int children = 0;
  for (auto _ : state) {
    // Each round starts from freshly populated roots, because expanding a genre that already has
    // its children would measure nothing. Opening the root and finding the genre are setup and
    // stay untimed.
    state.PauseTiming();
    frame->PopulateWithDefaultNodes();
    const QModelIndex root = model.index(0, 0);
    tree->expand(root);
    WaitSettled(*frame);
    const QModelIndex genre = ChildCaption(model, root, BigGenre());
    const size_t before = HeapInUse();
    state.ResumeTiming();
    tree->expand(genre);
    WaitSettled(*frame);
    Paint(tree->viewport());
    state.PauseTiming();
    // Taken after painting and with the clock stopped. It covers whatever the expansion left
    // allocated, including what the view holds for the new rows. The last round's figure is the
    // one reported.
    heap = HeapInUse() - before;
    children = model.rowCount(genre);
    state.ResumeTiming();
  }
  state.counters["children"] = children;
  state.counters["heap_bytes"] = double(heap);
}

void MusicExplorer_BareTreeExpandToPainted(benchmark::State &state)
{
  MusicExplorerBenchDatabase();
  TExplorerContext context = BenchEnvironment().Context();
  // The context keeps only a pointer to this, so it must live until the statement has been
  // composed.
  const TQueryFieldDataController fields(qltCustomBrowser, BenchTranslation(), {});
  context.Fields = &fields;
  context.Connection = &MusicExplorerBenchDatabase();
  TMusicLibraryNode root, genre;
  root.NodeType = mltUserDefinedRoot;
  genre.NodeType = mltGenre;
  genre.DisplayName = BigGenre();
  // The path root and genre asks the explorer's own helper for the statement that lists the
  // genre's children. The reference thus differs in model and loading, not in SQL.
  const TSQLCondition statement = TCustomBrowserViewHelper::ExpandStatement(context, {root, genre}, {});
  QTreeView tree;
  tree.setHeaderHidden(true);
  // Spares the view from measuring every row, which matters with thousands of them.
  tree.setUniformRowHeights(true);
  tree.resize(400, 800);
  tree.show();
  size_t heap = 0;
  int children = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto model = std::make_unique<QStandardItemModel>();
    auto *top = new QStandardItem(QStringLiteral("User Defined"));
    auto *parent = new QStandardItem(BigGenre());
    top->appendRow(parent);
    model->appendRow(top);
    tree.setModel(model.get());
    tree.expand(model->indexFromItem(top));
    // The root and genre items exist by now, so the difference covers the children alone.
    const size_t before = HeapInUse();
    state.ResumeTiming();
    QList<QStandardItem *> rows;
    for (auto rs = MusicExplorerBenchDatabase().Query(statement.SQL, statement.Values); !rs->Eof(); rs->MoveNext())
      rows << new QStandardItem(rs->Field(0).toString());
    // The children go in with one call while the parent is still collapsed, and the expansion then
    // lays them out once.
    parent->appendRows(rows);
    tree.expand(model->indexFromItem(parent));
    Paint(tree.viewport());
    state.PauseTiming();
    heap = HeapInUse() - before;
    children = parent->rowCount();
    // The view lets go of the model before it is destroyed. Both steps come after the heap and the
    // child count are read, and inside the pause, so teardown is not timed.
    tree.setModel(nullptr);
    model.reset();
    state.ResumeTiming();
  }
  state.counters["children"] = children;
  state.counters["heap_bytes"] = double(heap);
}

// Artist root, a letter, an artist, an album: opened and selected.
void OpenDeepPlace(TCustomBrowserViewFrame &AFrame)
{
  TMusicLibraryModel &model = *AFrame.Model();
  QTreeView *tree = AFrame.Tree();
  QModelIndex node = AFrame.FindRootNode(mltArtistRoot);
  // First round: the artist root is expanded and node becomes the letter "L". Second round: "L" is
  // expanded and node becomes the artist "love night". The lines after the loop expand the artist
  // and select its first album. Waiting after every expansion is essential, as the next caption is
  // looked up among the loaded children.
  for (const QString &caption : {QStringLiteral("L"), QStringLiteral("love night")}) {
    tree->expand(node);
    WaitSettled(AFrame);
    node = ChildCaption(model, node, caption);
  }
  tree->expand(node);
  WaitSettled(AFrame);
  tree->setCurrentIndex(model.index(0, 0, node));
  Paint(tree->viewport());
}

void MusicExplorer_FirstBuildOfADeepPlace(benchmark::State &state)
{
  auto frame = MakeFrame("70");
  for (auto _ : state) {
    // Drops back to the default nodes, so the whole path is loaded again in every round. The frame
    // itself is made once, outside the timing.
    frame->PopulateWithDefaultNodes();
    OpenDeepPlace(*frame);
  }
}

void MusicExplorer_RefreshKeepingADeepPlace(benchmark::State &state)
{
  auto frame = MakeFrame("70");
  OpenDeepPlace(*frame);
  // The caption of the selected album, kept as text because indexes taken before a refresh cannot
  // be relied on after it.
  const QString place = frame->Tree()->currentIndex().data().toString();
  for (auto _ : state) {
    frame->RefreshActionExecute();
    WaitSettled(*frame);
    Paint(frame->Tree()->viewport());
  }
  // Checked once after the last round, by caption: a refresh that was fast because it lost the
  // selection must not count as a result.
  if (frame->Tree()->currentIndex().data().toString() != place)
    state.SkipWithError("the refresh lost the place");
}

// The database track list beside the explorer, as the program shows it (it hears the explorer's selection).
std::unique_ptr<TDatabaseBrowserFileListView> MakeTrackList()
{
  // The session's database settings and the main connection are put in place before the view is
  // created.
  TTavrinSession &s = *TTavrinSession::GetInstance();
  s.SetDatabaseType(dtAccess);
  s.SetConnectionParams(MusicExplorerBenchParams());
  s.SetTracklistViewMode(tvmDetails);
  TDatabaseCommandHelper::SetMainConnection(&MusicExplorerBenchDatabase());
  auto list = TTavrinAbstractBrowserSubViewFrame::CreateView<TDatabaseBrowserFileListView>(true);
  list->resize(1200, 800);
  return list;
}

// Keeps handling events until the list reports that loading is over. There is no timeout here,
// unlike in WaitSettled.
void WaitListed(TDatabaseBrowserFileListView &AList)
{
  while (AList.IsLoading())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

// The album with the most tracks under the album root (letter, album), opened and selected.
QModelIndex OpenBigAlbum(TCustomBrowserViewFrame &AFrame)
{
  const QString name =
      MusicExplorerBenchDatabase()
          .Scalar(QStringLiteral("SELECT album FROM tblDetail GROUP BY album_id, album ORDER BY COUNT(*) DESC LIMIT 1"))
          .toString();
  TMusicLibraryModel &model = *AFrame.Model();
  QModelIndex root = AFrame.FindRootNode(mltAlbumRoot);
  AFrame.Tree()->expand(root);
  WaitSettled(AFrame);
  // Albums are looked up under the upper-case first character of the name, then under the
  // character as written if there is no such node.
  QModelIndex letter = ChildCaption(model, root, name.left(1).toUpper());
  if (!letter.isValid())
    letter = ChildCaption(model, root, name.left(1));
  AFrame.Tree()->expand(letter);
  WaitSettled(AFrame);
  const QModelIndex album = ChildCaption(model, letter, name);
  // Stops the whole run: without the node there is nothing to select and the figures would be
  // meaningless.
  if (!album.isValid())
    qFatal("The album node was not found");
  AFrame.Tree()->setCurrentIndex(album);
  return album;
}

// The album shown, then measured; its row count once.
void TimeAlbumToList(benchmark::State &state, const std::function<void(TCustomBrowserViewFrame &, const QModelIndex &,
                                                                        TDatabaseBrowserFileListView &)> &AShow)
{
  auto frame = MakeFrame("71");
  auto list = MakeTrackList();
  // A plain index, not a persistent one. It stays usable only as long as the tree's nodes are not
  // rebuilt, and the timed loop changes just the list.
  const QModelIndex album = OpenBigAlbum(*frame);
  // The first fill reads the id statement; the timed ones are served as the program serves a node shown before.
  AShow(*frame, album, *list);
  WaitListed(*list);
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A condition no row meets empties the list while the clock is stopped, so each timed fill
    // starts from nothing and the wait cannot end on the previous rows.
    list->UpdateListViewContents(TSQLCondition(QStringLiteral("1 = 0")));
    WaitListed(*list);
    state.ResumeTiming();
    AShow(*frame, album, *list);
    WaitListed(*list);
    Paint(list.get());
    state.PauseTiming();
    rows = list->NodeModel().rowCount(QModelIndex());
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}

void MusicExplorer_AlbumSelectedToPaintedList(benchmark::State &state)
{
  // Goes through the explorer: applying the node is what makes the list load, so the list
  // parameter is not needed.
  TimeAlbumToList(state, [](TCustomBrowserViewFrame &AFrame, const QModelIndex &AAlbum,
                            TDatabaseBrowserFileListView &) { AFrame.ApplyNode(AAlbum, true); });
}

void MusicExplorer_AlbumConditionToPaintedList(benchmark::State &state)
{
  TimeAlbumToList(state, [](TCustomBrowserViewFrame &AFrame, const QModelIndex &AAlbum,
                            TDatabaseBrowserFileListView &AList) {
    // Goes past the explorer and hands the list its condition directly, with the album's ID taken
    // from the same node. The gap between the two benchmarks is the explorer's share of the way.
    AList.UpdateListViewContents(
        TSQLCondition(QStringLiteral("tblDetail.album_id = ?"), {AFrame.Model()->NodeOf(AAlbum)->ID}));
  });
}

// --- The content filter.

std::unique_ptr<TITunesFilterFrame> MakeFilter()
{
  MusicExplorerBenchDatabase();
  TTavrinSession &s = *TTavrinSession::GetInstance();
  s.SetAppLoaded(true);
  s.SetTrackFilterShown(true);
  // Genre, artist, album from left to right. FilterColumnStatement names the same three in the
  // same order, so a change here has to be made there too.
  Glo()->Reg()->SetDBE_TrackFilter1(mltGenre);
  Glo()->Reg()->SetDBE_TrackFilter2(mltArtist);
  Glo()->Reg()->SetDBE_TrackFilter3(mltAlbum);
  auto frame = TTavrinAbstractBrowserSubViewFrame::CreateView<TITunesFilterFrame>(false, BenchEnvironment());
  frame->resize(900, 400);
  frame->show();
  return frame;
}

void WaitFilled(TITunesFilterFrame &AFrame)
{
  while (AFrame.PendingFills() > 0)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

// A bare list of the statement's first column, painted.
int BareListToPainted(QTreeView &AList, const QString &ASQL, const QVariantList &AValues = {})
{
  // Lives on the stack, so the view must be detached before the function returns, and the row
  // count is read before that.
  QStandardItemModel model;
  AList.setModel(&model);
  QList<QStandardItem *> rows;
  for (auto rs = MusicExplorerBenchDatabase().Query(ASQL, AValues); !rs->Eof(); rs->MoveNext())
    rows << new QStandardItem(rs->Field(0).toString());
  model.appendColumn(rows);
  Paint(AList.viewport());
  const int count = model.rowCount();
  AList.setModel(nullptr);
  return count;
}

void ThreeColumnFilter_GenresToPainted(benchmark::State &state)
{
  auto frame = MakeFilter();
  // The fill started by creating the frame is waited for here, so it does not run into the first
  // timed round.
  WaitFilled(*frame);
  for (auto _ : state) {
    frame->ExecuteDefaultAction();
    WaitFilled(*frame);
    Paint(frame->List(0)->viewport());
  }
  state.counters["entries"] = frame->ListModel(0)->rowCount();
}

// The statement of a list with the first list's entry chosen (none: the first list's own).
TSQLCondition FilterColumnStatement(int AList, const QString &AGenre)
{
  TExplorerContext context = BenchEnvironment().Context();
  static const TQueryFieldDataController fields(qltCustomBrowser, BenchTranslation(), {});
  context.Fields = &fields;
  TThreeColumnSelection selection;
  // Without a genre the selection stays empty and the statement is unrestricted. With one, only
  // the first of the three places is set, as if that entry had been chosen in the first list.
  if (!AGenre.isEmpty()) {
    TITunesNode genre;
    genre.Name = AGenre;
    genre.NodeType = mltGenre;
    selection[0] = genre;
  }
  return TThreeColumnFilterSQL::ColumnSQL(context, {mltGenre, mltArtist, mltAlbum}, selection, AList, {});
}

void ThreeColumnFilter_BareGenresToPainted(benchmark::State &state)
{
  MusicExplorerBenchDatabase();
  // Composed once before the loop: the reference pays for running the query, filling and painting,
  // but not for building the SQL.
  const TSQLCondition statement = FilterColumnStatement(0, QString());
  QTreeView list;
  list.resize(300, 400);
  list.show();
  int rows = 0;
  for (auto _ : state)
    rows = BareListToPainted(list, statement.SQL, statement.Values);
  state.counters["entries"] = rows;
}

void ThreeColumnFilter_GenreChosenToPaintedArtists(benchmark::State &state)
{
  auto frame = MakeFilter();
  WaitFilled(*frame);
  const QList<TITunesNode> &genres = frame->ListModel(0)->Entries();
  const auto it = std::find_if(genres.begin(), genres.end(), [](const TITunesNode &n) { return n.Name == BigGenre(); });
  if (it == genres.end()) {
    state.SkipWithError("the biggest genre is not listed");
    return;
  }
  // The entry's position in the list is its row in the model.
  const QModelIndex genre = frame->ListModel(0)->index(int(it - genres.begin()), 0);
  const QModelIndex all = frame->ListModel(0)->index(0, 0);
  QItemSelectionModel *selection = frame->List(0)->selectionModel();
  const auto flags = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  for (auto _ : state) {
    state.PauseTiming();
    // Moves back to the first row untimed. Setting the current index to the one it already has
    // signals no change, so without this step only the first round would reload the artists.
    selection->setCurrentIndex(all, flags);
    WaitFilled(*frame);
    state.ResumeTiming();
    selection->setCurrentIndex(genre, flags);
    WaitFilled(*frame);
    Paint(frame->List(1)->viewport());
  }
  state.counters["entries"] = frame->ListModel(1)->rowCount();
}

void ThreeColumnFilter_BareArtistsOfGenreToPainted(benchmark::State &state)
{
  MusicExplorerBenchDatabase();
  // List 1 is the artist column, here restricted to the genre that the benchmark above chooses by
  // selection.
  const TSQLCondition statement = FilterColumnStatement(1, BigGenre());
  QTreeView list;
  list.resize(300, 400);
  list.show();
  int rows = 0;
  for (auto _ : state)
    rows = BareListToPainted(list, statement.SQL, statement.Values);
  state.counters["entries"] = rows;
}

} // namespace

// With ten fixed iterations the untimed setup inside the pauses also runs just ten times. Each
// benchmark is followed by its counterpart, and the pair is meant to be compared within one run.
BENCHMARK(MusicExplorer_ExpandToPainted)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(MusicExplorer_BareTreeExpandToPainted)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(MusicExplorer_FirstBuildOfADeepPlace)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(MusicExplorer_RefreshKeepingADeepPlace)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(MusicExplorer_AlbumSelectedToPaintedList)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(MusicExplorer_AlbumConditionToPaintedList)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ThreeColumnFilter_GenresToPainted)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ThreeColumnFilter_BareGenresToPainted)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ThreeColumnFilter_GenreChosenToPaintedArtists)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ThreeColumnFilter_BareArtistsOfGenreToPainted)->Unit(benchmark::kMillisecond)->Iterations(10);
