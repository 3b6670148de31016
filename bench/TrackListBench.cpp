// The database track list over the query engine's library of 100,000 tracks (BenchCorpus.h), every track cached
// first, at 1600 x 1000 with the default columns, offscreen. Beside it in the same run, over the same rows' cell
// texts: a bare QTreeView over a QStandardItemModel and over a minimal QAbstractTableModel.
//
//   first paint   the request (the ids' query, the rows read into the cache and the tree) to the first painted frame
//   header sort   a click on the artist column: keys taken, rows sorted; beside a std::stable_sort of the rows'
//                 indexes by the same collator keys
//   stored sort   artist, album, title in one pass; beside the same std::stable_sort by three keys
//   page down     one Page Down and its frame
//   select all    Ctrl+A, the title line written, the frame
//
// first paint runs from the request with nothing of the list read before; held_B_per_row: the process's resident
// memory the list and its tracks take, per row; process_MB: the process's resident memory with the list shown.
#include "TrackListBenchList.h"

#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/VTManager.h"
#include "database/cache/TrackDataCache.h"
#include "viewkit/columns/CellText.h"
#include "tracklists/database/DatabaseBrowserFileListView.h"

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QCollator>
#include <QCollatorSortKey>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <malloc.h>

#include <algorithm>
#include <numeric>
#include <optional>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

void PrepareTexts(TLibrary &ALibrary, TList &AList)
{
  if (!ALibrary.Texts.empty())
    return;
  const TTrackNodeModel &model = AList.View->NodeModel();
  for (const TTrackColumn &c : model.Columns())
    if (c.Visible) {
      ALibrary.Columns << c.ID;
      ALibrary.Widths.push_back(c.Width);
    }
  ALibrary.RowHeight = AList.View->Tree()->sizeHintForRow(0);
  const TCellTextOptions options = TCellTextOptions::FromSession();
  ALibrary.Texts.reserve(ALibrary.Ids.size());
  for (const int32_t id : ALibrary.Ids) {
    const TTrackPtr t = TDataCacheManager::GetInstance().GetItemByKey(id);
    QStringList row;
    for (const QString &c : ALibrary.Columns)
      row << TCellText::GetCellText(c, *t, {}, options);
    ALibrary.Texts.push_back(row);
  }
}

// The reference: the rows' texts in a vector, nothing else.
class TMinimalModel : public QAbstractTableModel
{
public:
  TMinimalModel(const std::vector<QStringList> &ARows, int AColumns) : FRows(ARows), FColumns(AColumns) {}
  int rowCount(const QModelIndex &p) const override { return p.isValid() ? 0 : int(FRows.size()); }
  int columnCount(const QModelIndex &p) const override { return p.isValid() ? 0 : FColumns; }
  QVariant data(const QModelIndex &i, int role) const override
  {
    return role == Qt::DisplayRole ? QVariant(FRows[size_t(i.row())][i.column()]) : QVariant();
  }

private:
  const std::vector<QStringList> &FRows;
  int FColumns;
};

// The delegate of the bare views: Qt's own, its rows as tall as the list's.
class TRowHeightDelegate : public QStyledItemDelegate
{
public:
  explicit TRowHeightDelegate(int AHeight) : FHeight(AHeight) {}
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    const QSize size = QStyledItemDelegate::sizeHint(AOption, AIndex);
    return {size.width(), std::max(size.height(), FHeight)};
  }

private:
  int FHeight;
};

// A bare view shows the same cells as the list: its columns at the list's widths, no column stretched, rows as tall
// as the list's.
struct TBareView
{
  TRowHeightDelegate Delegate{Library().RowHeight};
  std::unique_ptr<QTreeView> Tree = std::make_unique<QTreeView>();
  TBareView()
  {
    Tree->setUniformRowHeights(true);
    Tree->setRootIsDecorated(false);
    Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tree->setItemDelegate(&Delegate);
    Tree->header()->setStretchLastSection(false);
    Tree->resize(kSize);
  }
  ~TBareView() { Tree.reset(); }  // before its delegate
  void SetModel(QAbstractItemModel *AModel)
  {
    Tree->setModel(AModel);
    const std::vector<int> &widths = Library().Widths;
    for (size_t c = 0; c < widths.size(); ++c)
      Tree->setColumnWidth(int(c), widths[c]);
  }
  void Paint()
  {
    QPainter p(&Canvas());
    Tree->render(&p);
  }
};

std::unique_ptr<QAbstractItemModel> MakeModel(bool AStandard, TLibrary &ALibrary)
{
  if (!AStandard)
    return std::make_unique<TMinimalModel>(ALibrary.Texts, int(ALibrary.Columns.size()));
  auto model = std::make_unique<QStandardItemModel>(int(ALibrary.Texts.size()), int(ALibrary.Columns.size()));
  for (size_t r = 0; r < ALibrary.Texts.size(); ++r)
    for (int c = 0; c < ALibrary.Columns.size(); ++c)
      model->setItem(int(r), c, new QStandardItem(ALibrary.Texts[r][c]));
  return model;
}

// --- First paint.

// From the request to the first page painted, as a user meets the list: no track of it read before (the track
// cache and the id cache emptied), so the ids' statement runs and the rows are read from the database in the timing.
// Memory is the process's (resident pages), so the cache's and the list's own blocks are all counted.
void BM_FirstPaint_TrackList(benchmark::State &state)
{
  TLibrary &lib = Library();
  double held = 0, rss = 0, fill = 0, paint = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto list = std::make_unique<TList>();
    TDataCacheManager::GetInstance().ClearCache();
    malloc_trim(0);
    const double before = ProcessResident();
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    list->Load();
    fill += double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    list->Paint();
    paint += double(timer.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    rss = ProcessResident();
    held = (rss - before) / double(lib.Ids.size());
    list.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = double(lib.Ids.size());
  state.counters["fill_ms"] = fill / double(state.iterations());
  state.counters["paint_ms"] = paint / double(state.iterations());
  state.counters["held_B_per_row"] = held;
  state.counters["process_MB"] = rss / 1e6;
}

void FirstPaintBare(benchmark::State &state, bool AStandard)
{
  TLibrary &lib = Library();
  {
    TList list;
    list.Load();
    PrepareTexts(lib, list);
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto view = std::make_unique<TBareView>();
    std::unique_ptr<QAbstractItemModel> model = AStandard ? nullptr : MakeModel(false, lib);
    state.ResumeTiming();
    if (AStandard)
      model = MakeModel(true, lib);  // a standard model holds its items: making them is its fill
    view->SetModel(model.get());
    view->Paint();
    state.PauseTiming();
    view.reset();
    model.reset();
    state.ResumeTiming();
  }
}

void BM_FirstPaint_BareStandardItemModel(benchmark::State &state) { FirstPaintBare(state, true); }
void BM_FirstPaint_BareMinimalTableModel(benchmark::State &state) { FirstPaintBare(state, false); }

// --- Sorting.

void BM_HeaderClickSort_TrackList(benchmark::State &state)
{
  TList list;
  list.Load();
  TVTManager &manager = TVTManager::GetInstance();
  const int artist = list.View->NodeModel().IndexOfColumnId(QStringLiteral("cn_artist"));
  for (auto _ : state) {
    state.PauseTiming();
    list.Load();  // back to the path order, and the artist column not sorted
    list.View->SetSortColumn(-1, true);
    state.ResumeTiming();
    manager.SetActiveTree(list.View.get());
    manager.HeaderClick(artist);
  }
}

// The floor: the same rows' keys by the same collator, and a stable sort of their indexes.
void StableSortByKeys(benchmark::State &state, const QStringList &AColumns)
{
  TLibrary &lib = Library();
  for (auto _ : state) {
    QCollator collator;
    collator.setNumericMode(DbSession().UseXPSorting());
    collator.setCaseSensitivity(Qt::CaseSensitive);
    const size_t width = size_t(AColumns.size());
    std::vector<std::optional<QCollatorSortKey>> keys(lib.Ids.size() * width);
    size_t row = 0;
    TDataCacheManager::GetInstance().Cache().ForEachOf(lib.Ids, [&](int32_t, const TKVXTrack *t) {
      for (size_t k = 0; k < width; ++k)
        keys[row * width + k].emplace(collator.sortKey(TVTManager::SortText(*t, AColumns[int(k)])));
      ++row;
    });
    std::vector<int> order(lib.Ids.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      for (size_t k = 0; k < width; ++k) {
        const int c = keys[size_t(a) * width + k]->compare(*keys[size_t(b) * width + k]);
        if (c != 0)
          return c < 0;
      }
      return false;
    });
    benchmark::DoNotOptimize(order.data());
  }
}

void BM_HeaderClickSort_StableSortFloor(benchmark::State &state)
{
  StableSortByKeys(state, {QStringLiteral("cn_artist")});
}

void BM_StoredSort3_TrackList(benchmark::State &state)
{
  TList list;
  list.Load();
  TVTManager &manager = TVTManager::GetInstance();
  manager.SetActiveTree(list.View.get());
  for (auto _ : state) {
    state.PauseTiming();
    list.Load();
    manager.SetSortLevels({TInternalSortItem{QStringLiteral("cn_artist"), true},
                           TInternalSortItem{QStringLiteral("cn_album"), true},
                           TInternalSortItem{QStringLiteral("cn_title"), true}});
    state.ResumeTiming();
    manager.ApplyStoredSorting(true);
  }
}

void BM_StoredSort3_StableSortFloor(benchmark::State &state)
{
  StableSortByKeys(state, {QStringLiteral("cn_artist"), QStringLiteral("cn_album"), QStringLiteral("cn_title")});
}

// --- Paging.

void BM_PageDown_TrackList(benchmark::State &state)
{
  TList list;
  list.Load();
  list.View->Tree()->setFocus();
  list.View->Tree()->setCurrentIndex(list.View->NodeModel().index(0, 0));
  list.Paint();
  for (auto _ : state) {
    QTest::keyClick(list.View->Tree(), Qt::Key_PageDown);
    list.Paint();
  }
}

void PageDownBare(benchmark::State &state, bool AStandard)
{
  TLibrary &lib = Library();
  {
    TList list;
    list.Load();
    PrepareTexts(lib, list);
  }
  TBareView view;
  std::unique_ptr<QAbstractItemModel> model = MakeModel(AStandard, lib);
  view.SetModel(model.get());
  view.Tree->setCurrentIndex(model->index(0, 0));
  view.Paint();
  for (auto _ : state) {
    QTest::keyClick(view.Tree.get(), Qt::Key_PageDown);
    view.Paint();
  }
}

void BM_PageDown_BareStandardItemModel(benchmark::State &state) { PageDownBare(state, true); }
void BM_PageDown_BareMinimalTableModel(benchmark::State &state) { PageDownBare(state, false); }

// --- Select all.

void BM_SelectAll_TrackList(benchmark::State &state)
{
  TList list;
  list.Load();
  list.Paint();
  for (auto _ : state) {
    state.PauseTiming();
    list.View->Tree()->clearSelection();
    state.ResumeTiming();
    QTest::keyClick(list.View->Tree(), Qt::Key_A, Qt::ControlModifier);
    list.Paint();
  }
  state.SetLabel(list.View->TitleCaptionLabel()->text().toStdString());
}

void BM_SelectAll_BareMinimalTableModel(benchmark::State &state)
{
  TLibrary &lib = Library();
  {
    TList list;
    list.Load();
    PrepareTexts(lib, list);
  }
  TBareView view;
  std::unique_ptr<QAbstractItemModel> model = MakeModel(false, lib);
  view.SetModel(model.get());
  view.Paint();
  for (auto _ : state) {
    state.PauseTiming();
    view.Tree->clearSelection();
    state.ResumeTiming();
    QTest::keyClick(view.Tree.get(), Qt::Key_A, Qt::ControlModifier);
    view.Paint();
  }
}

BENCHMARK(BM_FirstPaint_TrackList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstPaint_BareMinimalTableModel)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstPaint_BareStandardItemModel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HeaderClickSort_TrackList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HeaderClickSort_StableSortFloor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoredSort3_TrackList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoredSort3_StableSortFloor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PageDown_TrackList)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_PageDown_BareMinimalTableModel)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_PageDown_BareStandardItemModel)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_SelectAll_TrackList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SelectAll_BareMinimalTableModel)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

