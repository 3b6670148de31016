// The data-entry grid over 10,000 rows of generated grid data (distinct titles, artists, albums, years, track
// numbers, ratings and lengths; the built-in spreadsheet template's columns), at 1600 x 1000, offscreen. Beside it
// in the same run, over the same rows' shown texts: a bare QTableView over a QStandardItemModel.
//
//   first paint   the grid data read into rows, the frame made and given them, its first painted frame; the bare
//                 model filled with the texts, the bare view made and given it, its first frame
//   page down     one Page Down and its frame
//   held_MB       the heap the rows hold in the grid's model, and the heap the QStandardItemModel holds
#include "BenchSettings.h"
#include "TrackListBenchList.h"  // HeapInUse, Canvas

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "tageditor/FieldEditorTemplateManager.h"
#include "tageditor/grid/DataEnterFrame.h"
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
  QString GridData;                   // the rows as grid data XML
  std::vector<QStringList> Texts;     // per row, the texts the grid shows
  std::vector<bool> Hidden;           // per column
  TResourceDataModule Resources;
};

TGridBenchData &GridBenchData()
{
  static TGridBenchData *data = [] {
    auto *d = new TGridBenchData;
    TResourceDataModule::SetInstance(&d->Resources);
    d->Template = Glo()->Reg()->PREFS_TemplateRoot() + QStringLiteral("Tracks Editor/default.xml");
    d->Columns = TFieldEditorTemplateManager::BuildColumnsFromFile(d->Template, ttTrackListEditor);
    TDataEnterModel model;
    model.SetColumns(d->Columns);
    model.SetRows(std::vector<TEditNode>(kGridRows));
    for (int i = 0; i < kGridRows; ++i) {
      model.SetTextCell(u"cn_title", QStringLiteral("Title %1 of the night").arg(i), false, false, i);
      model.SetTextCell(u"cn_artist", QStringLiteral("Artist %1").arg(i % 997), false, false, i);
      model.SetTextCell(u"cn_album", QStringLiteral("Album %1").arg(i % 613), false, false, i);
      model.SetTextCell(u"cn_genre", QStringLiteral("Genre %1").arg(i % 31), false, false, i);
      model.SetIntCell(u"cn_currenttrack", 1 + i % 20, false, i);
      model.SetIntCell(u"cn_totaltracks", 20, false, i);
      model.SetIntCell(u"cn_relyear", 1950 + i % 70, false, i);
      model.SetIntCell(u"cn_rating", (i * 51) % 256, false, i);
      model.SetIntCell(u"cn_releasetype", 1 + i % 5, false, i);
      model.SetIntCell(u"cn_length", 120 + i % 500, false, i);
    }
    d->GridData = TFieldEditorTemplateManager::SaveTreeDataToFile({}, d->Columns, model.Rows(), false);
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
  std::vector<TEditNode> rows;
  TFieldEditorTemplateManager::LoadTreeDataFromFile(data.GridData, data.Columns, rows, false, false);
  auto frame = std::make_unique<TDataEnterFrame>();
  frame->SetShouldSaveColumnsOnDestroy(false);
  frame->LoadSettings(data.Template, ttTrackListEditor);
  frame->Model().SetRows(std::move(rows));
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
  {
    auto warm = MakeGrid();
    PaintGrid(*warm);
  }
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
  {
    auto model = MakeBareModel();
    auto warm = MakeBareView(*model);
    PaintGrid(*warm);
  }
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
    std::vector<TEditNode> rows;
    TFieldEditorTemplateManager::LoadTreeDataFromFile(data.GridData, data.Columns, rows, false, false);
    model.SetRows(std::move(rows));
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
