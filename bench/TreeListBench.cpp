// A sorted tree of 20,000 rows (four columns: artist, album, title, track) beside a bare QTreeView over a
// QStandardItemModel of the same rows, in the same run: the first paint of a new view, a sort by a header click
// against the bare view's sortByColumn (each followed by a paint), and one page scrolled and painted.
// Run offscreen: QT_QPA_PLATFORM=offscreen (set here when unset).
#include "ui/controls/VstSort.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

#include <memory>

using namespace tavrin;

namespace {

constexpr int kRows = 20000;
const QSize kViewSize(1000, 700);

const QStringList kTreeWords = {
    QStringLiteral("love"),   QStringLiteral("night"), QStringLiteral("river"),  QStringLiteral("blue"),
    QStringLiteral("heart"),  QStringLiteral("stone"), QStringLiteral("dance"),  QStringLiteral("city"),
    QStringLiteral("summer"), QStringLiteral("ghost"), QStringLiteral("fire"),   QStringLiteral("dream"),
    QStringLiteral("ночь"),   QStringLiteral("река"),  QStringLiteral("сердце"), QStringLiteral("Лето"),
    QStringLiteral("東京"),   QStringLiteral("夜"),    QStringLiteral("桜"),     QStringLiteral("Straße"),
    QStringLiteral("Émile"),  QStringLiteral("Café"),  QStringLiteral("Ørsted"), QStringLiteral("Song")};

QString TreePhrase(QRandomGenerator &rng, int words)
{
  QStringList parts;
  for (int i = 0; i < words; ++i)
    parts << kTreeWords[int(rng.bounded(quint32(kTreeWords.size())))];
  return parts.join(QLatin1Char(' '));
}

// The same rows every time: 800 artists, 2,000 albums, titles of two to four words.
std::unique_ptr<QStandardItemModel> MakeRows()
{
  auto m = std::make_unique<QStandardItemModel>(0, 4);
  m->setHorizontalHeaderLabels({"Artist", "Album", "Title", "Track"});
  QRandomGenerator rng(20261218);
  QStringList artists, albums;
  for (int i = 0; i < 800; ++i)
    artists << TreePhrase(rng, 2);
  for (int i = 0; i < 2000; ++i)
    albums << TreePhrase(rng, 3);
  for (int r = 0; r < kRows; ++r) {
    const int album = int(rng.bounded(2000u));
    m->appendRow({new QStandardItem(artists[album % 800]), new QStandardItem(albums[album]),
                  new QStandardItem(TreePhrase(rng, 2 + int(rng.bounded(3u)))),
                  new QStandardItem(QString::number(1 + r % 14))});
  }
  return m;
}

struct View
{
  std::unique_ptr<QStandardItemModel> rows = MakeRows();
  std::unique_ptr<QTreeView> tree = std::make_unique<QTreeView>();
  std::unique_ptr<TVstSort> sorter;
  QImage canvas{kViewSize, QImage::Format_ARGB32_Premultiplied};
  View() { tree->resize(kViewSize); }
  void Attach(bool sorted)
  {
    tree->setModel(rows.get());
    if (sorted) {
      sorter = std::make_unique<TVstSort>();
      sorter->SetTree(tree.get());
    }
  }
  void Paint()
  {
    QPainter p(&canvas);
    tree->render(&p);
  }
};

void FirstPaint(benchmark::State &state, bool sorted)
{
  for (auto _ : state) {
    state.PauseTiming();
    auto v = std::make_unique<View>();
    state.ResumeTiming();
    v->Attach(sorted);
    v->Paint();
    state.PauseTiming();
    v.reset();
    state.ResumeTiming();
  }
}

void BM_FirstPaint_BareQTreeView(benchmark::State &state)
{
  FirstPaint(state, false);
}
void BM_FirstPaint_VstSort(benchmark::State &state)
{
  FirstPaint(state, true);
}

void BM_Sort_BareSortByColumn(benchmark::State &state)
{
  View v;
  v.Attach(false);
  v.Paint();
  bool descending = false;
  for (auto _ : state) {
    v.tree->sortByColumn(2, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    v.Paint();
    descending = !descending;
  }
}

void BM_Sort_VstSortHeaderClick(benchmark::State &state)
{
  View v;
  v.Attach(true);
  v.Paint();
  for (auto _ : state) {
    // Ascending, then descending, then ascending again: every click sorts.
    v.sorter->HeaderClick(2, Qt::LeftButton, Qt::NoModifier);
    v.Paint();
  }
}

void ScrollPage(benchmark::State &state, bool sorted)
{
  View v;
  v.Attach(sorted);
  if (sorted)
    v.sorter->HeaderClick(2, Qt::LeftButton, Qt::NoModifier);
  v.Paint();
  QScrollBar *bar = v.tree->verticalScrollBar();
  for (auto _ : state) {
    if (bar->value() >= bar->maximum()) {
      state.PauseTiming();
      bar->setValue(0);
      v.Paint();
      state.ResumeTiming();
    }
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    v.Paint();
  }
}

void BM_ScrollPage_BareQTreeView(benchmark::State &state)
{
  ScrollPage(state, false);
}
void BM_ScrollPage_VstSort(benchmark::State &state)
{
  ScrollPage(state, true);
}

BENCHMARK(BM_FirstPaint_BareQTreeView)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstPaint_VstSort)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Sort_BareSortByColumn)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Sort_VstSortHeaderClick)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ScrollPage_BareQTreeView)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_ScrollPage_VstSort)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  {
    // Fonts and glyph caches are loaded once for the process; neither side is to pay for them.
    View warm;
    warm.Attach(true);
    warm.Paint();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
