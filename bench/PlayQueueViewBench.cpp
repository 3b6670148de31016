// The play-queue view over a queue of 50,000 distinct entries, at 1600 x 1000 with the default columns,
// offscreen, the rating pictures drawn. Beside it in the same run, over the same rows' cell texts: a bare QTreeView
// over a minimal QAbstractTableModel.
//
//   first paint   the view made (its header read, its rows built from the queue) to its first painted frame; the
//                 bare tree made, its model set, its first frame
//   page down     one Page Down and its frame
#include "BenchSettings.h"

#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "services/playlists/PLSDataModule.h"
#include "playlists/nowplaying/NowPlayingFrame.h"
#include "playlists/nowplaying/NowPlayingModel.h"
#include "ui/look/ResourceDataModule.h"

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace tavrin;

namespace {

const QSize kQueueViewSize(1600, 1000);
constexpr int kQueueViewEntries = 50000;
constexpr uint8_t kQueueRatings[] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255};

// The frame every view paints into, made and touched once, as a window's backing store is kept.
QImage &QueueCanvas()
{
  static QImage canvas = [] {
    QImage image(kQueueViewSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
  }();
  return canvas;
}

struct TQueueLibrary
{
  QTemporaryDir Folder;
  std::unique_ptr<TAdoConnection> Connection;
  std::unique_ptr<TPLSDataModule> Module;
  TResourceDataModule Resources;
  std::vector<QStringList> Texts; // the visible columns' texts, per row
};

TQueueLibrary &QueueLibrary()
{
  static TQueueLibrary *l = [] {
    auto *lib = new TQueueLibrary;
    TAdoConnectParams params;
    params.File = lib->Folder.path() + QStringLiteral("/collection.db");
    lib->Connection = std::make_unique<TAdoConnection>(params);
    schema::CreateSchema(*lib->Connection, dtAccess, schema::kCurrentMinor);
    TDatabaseCommandHelper::SetMainConnection(lib->Connection.get());
    lib->Module = std::make_unique<TPLSDataModule>(lib->Connection.get(), nullptr, false);
    TResourceDataModule::SetInstance(&lib->Resources);
    TNowPlayingList &queue = lib->Module->NowPlayingList();
    for (int i = 0; i < kQueueViewEntries; ++i)
      queue.AddEntry(i + 1, QStringLiteral("/music/Artist %1/Album %2/%3 - Title %4.mp3").arg(i % 997).arg(i % 89).arg(i % 20).arg(i),
                     uint32_t(180 + i % 200), QStringLiteral("Artist %1").arg(i % 997), QStringLiteral("Title \"%1\"").arg(i),
                     kQueueRatings[size_t(i % 11)], 120,
                     QStringLiteral("Album %1").arg(i % 89), QStringLiteral("Rock"), 1990 + i % 30, 1989 + i % 30,
                     0, QStringLiteral("calm"), QString());
    queue.SetActiveIndex(10);
    return lib;
  }();
  return *l;
}

std::unique_ptr<TNowPlayingFrame> MakeQueueView()
{
  TQueueLibrary &lib = QueueLibrary();
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TNowPlayingFrame>(false, lib.Module.get(), nullptr);
  view->resize(kQueueViewSize);
  return view;
}

void PaintQueue(QWidget &AWidget)
{
  QPainter p(&QueueCanvas());
  AWidget.render(&p);
}

void PrepareQueueTexts(TNowPlayingFrame &AView)
{
  TQueueLibrary &lib = QueueLibrary();
  if (!lib.Texts.empty())
    return;
  const TNowPlayingModel &model = *AView.Model();
  lib.Texts.reserve(size_t(model.rowCount()));
  for (int r = 0; r < model.rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < model.columnCount(); ++c)
      if (!AView.Tree()->header()->isSectionHidden(c))
        row << model.index(r, c).data().toString();
    lib.Texts.push_back(row);
  }
}

class TQueueMinimalModel : public QAbstractTableModel
{
public:
  explicit TQueueMinimalModel(const std::vector<QStringList> &ARows) : FRows(ARows) {}
  int rowCount(const QModelIndex &p) const override { return p.isValid() ? 0 : int(FRows.size()); }
  int columnCount(const QModelIndex &p) const override { return p.isValid() || FRows.empty() ? 0 : int(FRows[0].size()); }
  QVariant data(const QModelIndex &i, int role) const override
  {
    return role == Qt::DisplayRole ? QVariant(FRows[size_t(i.row())][i.column()]) : QVariant();
  }

private:
  const std::vector<QStringList> &FRows;
};

std::unique_ptr<QTreeView> MakeBareQueueTree()
{
  auto tree = std::make_unique<QTreeView>();
  tree->setUniformRowHeights(true);
  tree->setRootIsDecorated(false);
  tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree->resize(kQueueViewSize);
  return tree;
}

void BM_FirstPaint_QueueView(benchmark::State &state)
{
  double make = 0, paint = 0;
  for (auto _ : state) {
    // The view made, its header read, its rows built from the queue, and its first frame.
    QElapsedTimer timer;
    timer.start();
    auto view = MakeQueueView();
    make += double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    PaintQueue(*view);
    paint += double(timer.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    view.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = kQueueViewEntries;
  state.counters["make_ms"] = make / double(state.iterations());
  state.counters["paint_ms"] = paint / double(state.iterations());
}

void BM_FirstPaint_BareQueueTree(benchmark::State &state)
{
  {
    // The bare tree's input: the texts the queue view shows, taken from one view made here.
    auto source = MakeQueueView();
    PrepareQueueTexts(*source);
  }
  TQueueLibrary &lib = QueueLibrary();
  double make = 0, paint = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    TQueueMinimalModel model(lib.Texts);
    auto tree = MakeBareQueueTree();
    tree->setModel(&model);
    make += double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    PaintQueue(*tree);
    paint += double(timer.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  state.counters["make_ms"] = make / double(state.iterations());
  state.counters["paint_ms"] = paint / double(state.iterations());
}

void BM_PageDown_QueueView(benchmark::State &state)
{
  auto view = MakeQueueView();
  view->Tree()->setFocus();
  view->Tree()->setCurrentIndex(view->Model()->index(0, 0));
  PaintQueue(*view);
  for (auto _ : state) {
    QTest::keyClick(view->Tree(), Qt::Key_PageDown);
    PaintQueue(*view);
  }
}

void BM_PageDown_BareQueueTree(benchmark::State &state)
{
  {
    // The bare tree's input: the texts the queue view shows, taken from one view made here.
    auto source = MakeQueueView();
    PrepareQueueTexts(*source);
  }
  auto tree = MakeBareQueueTree();
  TQueueMinimalModel model(QueueLibrary().Texts);
  tree->setModel(&model);
  tree->setCurrentIndex(model.index(0, 0));
  PaintQueue(*tree);
  for (auto _ : state) {
    QTest::keyClick(tree.get(), Qt::Key_PageDown);
    PaintQueue(*tree);
  }
}

BENCHMARK(BM_FirstPaint_QueueView)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstPaint_BareQueueTree)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PageDown_QueueView)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PageDown_BareQueueTree)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

