// The album picture manager over 10,000 albums, each with a distinct stored picture file (a 128 x 128 JPEG of
// its own colours), on the file database: the time from opening the window to its first paint with every visible
// cell, and the time of each page step of a scroll, beside a bare QListView in icon mode over the same files that
// decodes a picture when its cell asks for it, in the same run and at the same size. Counters: the 95th
// percentile of the scroll steps in milliseconds (printed with SI prefixes) and the pictures decoded by the end.

#include "online/pictures/AlbumPictureManagerForm.h"

#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "services/online/plugins/PluginController.h"

#include <benchmark/benchmark.h>

#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tavrin;

namespace {

constexpr int kAlbums = 10000;
constexpr int kScrollSteps = 30;
const QSize kWindow(1000, 700);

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
    TAdoConnectParams params;
    params.Engine = TAdoEngine::Sqlite;
    params.File = c->Dir.filePath(QStringLiteral("collection.db"));
    c->Con = std::make_unique<TAdoConnection>(params);
    schema::CreateSchema(*c->Con, dtAccess, schema::kCurrentMinor);
    TDatabaseCommandHelper::SetMainConnection(c->Con.get());
    DbSession().SetDatabaseType(uint8_t(dtAccess));
    DbSession().SetConnectionParams(params);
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
      c->Con->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumPicturePath) "
                                     "VALUES (?, ?, ?, ?)"),
                      {i, QStringLiteral("Album %1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Artist %1").arg(i % 700),
                       file});
    }
    c->Con->Execute(QStringLiteral("COMMIT"));
    return c;
  }();
  return *corpus;
}

// Shown as the user sees it: the window exposed (events served until then), its list laid out.
void ShowAndLayOut(QWidget &AWindow, QListView &AList)
{
  AWindow.show();
  QElapsedTimer limit;
  limit.start();
  while ((!AWindow.windowHandle() || !AWindow.windowHandle()->isExposed()) && limit.elapsed() < 5000)
    QApplication::processEvents();
  AList.doItemsLayout();
  AList.viewport()->repaint();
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
  std::vector<double> steps;
  int read = 0;
  for (auto _ : AState) {
    QElapsedTimer clock;
    clock.start();
    auto form = std::make_unique<TCMForm>(nullptr, plugins, corpus.IDs);
    form->resize(kWindow);
    ShowAndLayOut(*form, *form->List());
    AState.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    const std::vector<double> run = ScrollSteps(*form->List());
    steps.insert(steps.end(), run.begin(), run.end());
    read = 0;
    for (int i = 0; i < form->Count(); ++i)
      read += form->Item(i)->InitialState != aisUndefined ? 1 : 0;
    form.reset();
  }
  AState.counters["scroll_p95_ms"] = Percentile95(steps);
  AState.counters["cells_decoded"] = read;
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

void BM_BareIconListFirstPaintAndScroll(benchmark::State &AState)
{
  TCorpus &corpus = Corpus();
  std::vector<double> steps;
  int decoded = 0;
  for (auto _ : AState) {
    QElapsedTimer clock;
    clock.start();
    auto view = std::make_unique<QListView>();
    TBareModel model(corpus.Files);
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

} // namespace

BENCHMARK(BM_BareIconListFirstPaintAndScroll)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerFirstPaintAndScroll)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
