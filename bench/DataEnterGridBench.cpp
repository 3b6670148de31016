// The data-entry grid over 10,000 rows of generated grid data (distinct titles, artists, albums, years, track
// numbers, ratings and lengths; the built-in spreadsheet template's columns), at 1600 x 1000, offscreen. Beside it
// in the same run, over the same rows' shown texts: a bare QTableView over a QStandardItemModel.
//
//   first paint   the rows filled with the generated values (as loading fills them), the frame made, its template
//                 read and the rows given to it, its first painted frame; the bare model filled with the texts,
//                 the bare view made and given it, its first frame
//   page down     one Page Down and its frame
//   held_MB       the heap the rows hold in the grid's model, and the heap the QStandardItemModel holds
#include "BenchSettings.h"
#include "TrackListBenchList.h"  // HeapInUse, Canvas

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "viewkit/grid/FieldEditorTemplateManager.h"
#include "viewkit/grid/DataEnterFrame.h"
#include "ui/look/ResourceDataModule.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace tavrin;

namespace {

constexpr int kGridRows = 10000;

struct TGridBenchData
{
  QString Template;
  std::vector<TListColumn> Columns;
  std::vector<TEditNode> Rows;
  std::vector<QStringList> Texts;     // per row, the texts the grid shows
  std::vector<bool> Hidden;           // per column
  TResourceDataModule Resources;
};

// The rows as loading files fills them: one value per cell written straight into its slot.
std::vector<TEditNode> GenerateGridRows(const TDataEnterModel &AModel)
{
  const auto slot = [&](QStringView AKey) { return AModel.ColumnIndexByKey(AKey); };
  const int title = slot(u"cn_title"), artist = slot(u"cn_artist"), album = slot(u"cn_album"),
            genre = slot(u"cn_genre"), track = slot(u"cn_currenttrack"), tracks = slot(u"cn_totaltracks"),
            year = slot(u"cn_relyear"), rating = slot(u"cn_rating"), type = slot(u"cn_releasetype"),
            length = slot(u"cn_length");
  std::vector<TEditNode> rows(kGridRows);
  const auto put = [&](TEditNode &ARow, int ASlot, QVariant AValue) {
    if (ASlot >= 0)
      ARow.Data[size_t(ASlot)] = std::move(AValue);
  };
  for (int i = 0; i < kGridRows; ++i) {
    TEditNode &row = rows[size_t(i)];
    put(row, title, QStringLiteral("Title %1 of the night").arg(i));
    put(row, artist, QStringLiteral("Artist %1").arg(i % 997));
    put(row, album, QStringLiteral("Album %1").arg(i % 613));
    put(row, genre, QStringLiteral("Genre %1").arg(i % 31));
    put(row, track, 1 + i % 20);
    put(row, tracks, 20);
    put(row, year, 1950 + i % 70);
    put(row, rating, (i * 51) % 256);
    put(row, type, 1 + i % 5);
    put(row, length, 120 + i % 500);
    row.Data[kSlotFileIndex] = i;
  }
  return rows;
}

TGridBenchData &GridBenchData()
{
  static TGridBenchData *data = [] {
    auto *d = new TGridBenchData;
    TResourceDataModule::SetInstance(&d->Resources);
    d->Template = Glo()->Reg()->PREFS_TemplateRoot() + QStringLiteral("Tracks Editor/default.xml");
    d->Columns = TFieldEditorTemplateManager::BuildColumnsFromFile(d->Template, ttTrackListEditor);
    TDataEnterModel model;
    model.SetColumns(d->Columns);
    model.SetRows(GenerateGridRows(model));
    d->Rows = model.Rows();
    for (const TListColumn &column : d->Columns)
      d->Hidden.push_back(!column.Visible);
    d->Texts.reserve(kGridRows);
    for (int r = 0; r < kGridRows; ++r) {
      QStringList row;
      for (int c = 0; c < model.columnCount(); ++c)
        row << model.index(r, c).data().toString();
      d->Texts.push_back(row);
    }
    return d;
  }();
  return *data;
}

void PaintGrid(QWidget &AWidget)
{
  QPainter p(&bench::Canvas());
  AWidget.render(&p);
}

std::unique_ptr<TDataEnterFrame> MakeGrid()
{
  TGridBenchData &data = GridBenchData();
  auto frame = std::make_unique<TDataEnterFrame>();
  frame->SetShouldSaveColumnsOnDestroy(false);
  frame->LoadSettings(data.Template, ttTrackListEditor);
  frame->Model().SetRows(GenerateGridRows(frame->Model()));
  frame->resize(bench::kSize);
  return frame;
}

std::unique_ptr<QStandardItemModel> MakeBareModel()
{
  TGridBenchData &data = GridBenchData();
  auto model = std::make_unique<QStandardItemModel>(kGridRows, int(data.Columns.size()));
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < int(data.Columns.size()); ++c)
      model->setItem(r, c, new QStandardItem(data.Texts[size_t(r)][c]));
  return model;
}

std::unique_ptr<QTableView> MakeBareView(QStandardItemModel &AModel)
{
  TGridBenchData &data = GridBenchData();
  auto view = std::make_unique<QTableView>();
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->verticalHeader()->hide();
  view->setModel(&AModel);
  for (size_t c = 0; c < data.Hidden.size(); ++c)
    view->setColumnHidden(int(c), data.Hidden[c]);
  view->resize(bench::kSize);
  return view;
}

void BM_FirstPaint_DataEnterGrid(benchmark::State &state)
{
  double make = 0, paint = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    auto grid = MakeGrid();
    make += double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    PaintGrid(*grid);
    paint += double(timer.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    grid.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = kGridRows;
  state.counters["make_ms"] = make / double(state.iterations());
  state.counters["paint_ms"] = paint / double(state.iterations());
}

void BM_FirstPaint_BareTableView(benchmark::State &state)
{
  double make = 0, paint = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    auto model = MakeBareModel();
    auto view = MakeBareView(*model);
    make += double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    PaintGrid(*view);
    paint += double(timer.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    view.reset();
    model.reset();
    state.ResumeTiming();
  }
  state.counters["make_ms"] = make / double(state.iterations());
  state.counters["paint_ms"] = paint / double(state.iterations());
}

void BM_PageDown_DataEnterGrid(benchmark::State &state)
{
  auto grid = MakeGrid();
  grid->FocusCell(0, 0);
  PaintGrid(*grid);
  for (auto _ : state) {
    QTest::keyClick(grid->Grid(), Qt::Key_PageDown);
    PaintGrid(*grid);
  }
}

void BM_PageDown_BareTableView(benchmark::State &state)
{
  auto model = MakeBareModel();
  auto view = MakeBareView(*model);
  view->setCurrentIndex(model->index(0, 0));
  PaintGrid(*view);
  for (auto _ : state) {
    QTest::keyClick(view.get(), Qt::Key_PageDown);
    PaintGrid(*view);
  }
}

// The heap of the rows alone: the grid's model given its rows, the bare model filled.
void BM_Held_DataEnterRows(benchmark::State &state)
{
  TGridBenchData &data = GridBenchData();
  double held = 0;
  for (auto _ : state) {
    const double before = bench::HeapInUse();
    TDataEnterModel model;
    model.SetColumns(data.Columns);
    model.SetRows(GenerateGridRows(model));
    held = bench::HeapInUse() - before;
  }
  state.counters["held_MB"] = held / 1e6;
}

void BM_Held_BareStandardModel(benchmark::State &state)
{
  GridBenchData();
  double held = 0;
  for (auto _ : state) {
    const double before = bench::HeapInUse();
    auto model = MakeBareModel();
    held = bench::HeapInUse() - before;
  }
  state.counters["held_MB"] = held / 1e6;
}

BENCHMARK(BM_FirstPaint_DataEnterGrid)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstPaint_BareTableView)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PageDown_DataEnterGrid)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PageDown_BareTableView)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_Held_DataEnterRows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Held_BareStandardModel)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
