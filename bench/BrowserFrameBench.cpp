// The browser frame: a switch of the left browser and of the track list, each to the next painted frame of the
// view shown, beside a QStackedWidget switching the same pages in a window of the same size; and the resident
// memory the frame adds, beside the landed stand-in's (a menu bar of the same menu and one page).
// Runs on the display it is given (Xvfb, or QT_QPA_PLATFORM=offscreen).

#include "shell/views/StandInSubView.h"
#include "browser/frame/TavrinBrowserViewFrame.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "platform/registry/RegistryHives.h"
#include "shell/commands/ActionDataModule.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <unistd.h>

using namespace tavrin;

namespace {

// Resident memory of the process in bytes.
double ResidentBytes()
{
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly))
    return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

// Waits for the widget's next paint.
class TPaintWatch : public QObject
{
public:
  explicit TPaintWatch(QWidget *AWidget) : FWidget(AWidget) { AWidget->installEventFilter(this); }
  ~TPaintWatch() override
  {
    if (FWidget)
      FWidget->removeEventFilter(this);
  }
  bool eventFilter(QObject *, QEvent *e) override
  {
    if (e->type() == QEvent::Paint)
      FPainted = true;
    return false;
  }
  bool Wait()
  {
    QElapsedTimer t;
    t.start();
    while (!FPainted && t.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return FPainted;
  }

private:
  QPointer<QWidget> FWidget;
  bool FPainted = false;
};

struct TFrameRig
{
  QWidget Window;
  std::unique_ptr<TActionDataModule> Actions;
  TTavrinBrowserViewFrame *Frame = nullptr;

  TFrameRig()
  {
    Window.resize(1280, 800);
    auto *layout = new QVBoxLayout(&Window);
    layout->setContentsMargins(0, 0, 0, 0);
    Actions = std::make_unique<TActionDataModule>(&Window);
    Frame = new TTavrinBrowserViewFrame(*Actions);
    layout->addWidget(Frame);
    Window.show();
    Frame->RestoreDocks();
    Frame->RestoreLastView();
    Frame->ShowView();
    QCoreApplication::processEvents();
  }
};

const char *const kBrowserActions[] = {"ArtistBrowserAction", "AlbumBrowserAction", "PlaylistViewAction",
                                       "SimpleSearchAction",  "MIBViewAction",      "CustomBrowserViewAction"};
const char *const kBrowserViews[] = {"ArtistBrowser", "AlbumBrowser", "Playlists", "SimpleSearch", "MIB",
                                     "CustomBrowser"};

void BM_FrameBrowserSwitch(benchmark::State &state)
{
  TFrameRig rig;
  size_t i = 0;
  for (auto _ : state) {
    const size_t n = i++ % std::size(kBrowserActions);
    TPaintWatch watch(rig.Frame->View(QString::fromLatin1(kBrowserViews[n])));
    QElapsedTimer t;
    t.start();
    rig.Frame->FrameAction(QString::fromLatin1(kBrowserActions[n]))->trigger();
    if (!watch.Wait())
      state.SkipWithError("the view was not painted");
    state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
  }
}

void BM_FrameTrackListSwitch(benchmark::State &state)
{
  TFrameRig rig;
  const char *const lists[] = {"ThumbnailsFileList", "CoverflowFileList", "AlbumDetailsFileList",
                               "DatabaseBrowserFileList"};
  size_t i = 0;
  for (auto _ : state) {
    const size_t n = i++ % 4;
    TPaintWatch watch(rig.Frame->View(QString::fromLatin1(lists[n])));
    QElapsedTimer t;
    t.start();
    switch (n) {
    case 0:
      rig.Frame->ShowThumbnailsList();
      break;
    case 1:
      rig.Frame->ShowCoverflowList();
      break;
    case 2:
      rig.Frame->ShowAlbumDetailsList();
      break;
    default:
      rig.Frame->ShowDetailsList();
      break;
    }
    if (!watch.Wait())
      state.SkipWithError("the list was not painted");
    state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
  }
}

// The reference: the same stand-in pages in a QStackedWidget.
void BM_StackedWidgetSwitch(benchmark::State &state)
{
  QWidget window;
  window.resize(1280, 800);
  auto *layout = new QVBoxLayout(&window);
  auto *stack = new QStackedWidget(&window);
  layout->addWidget(stack);
  std::vector<std::unique_ptr<TStandInSubViewFrame>> pages;
  for (const char *name : kBrowserViews) {
    pages.push_back(TTavrinAbstractBrowserSubViewFrame::CreateView<TStandInSubViewFrame>(false, QString::fromLatin1(name)));
    stack->addWidget(pages.back().get());
  }
  window.show();
  QCoreApplication::processEvents();
  size_t i = 0;
  for (auto _ : state) {
    const int n = int(++i % pages.size());
    TPaintWatch watch(stack->widget(n));
    QElapsedTimer t;
    t.start();
    stack->setCurrentIndex(n);
    if (!watch.Wait())
      state.SkipWithError("the page was not painted");
    state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
  }
  for (auto &p : pages)
    stack->removeWidget(p.get());
}

// Resident memory added by making and showing the frame, and by the landed stand-in's shape: the main menu's
// number of items in a menu bar and one page.
void BM_FrameResidentMemory(benchmark::State &state)
{
  // The stand-in's shape first, then the frame, each kept while the next is measured: memory freed by one is
  // not counted for the other.
  for (auto _ : state) {
    const double start = ResidentBytes();
    QWidget standIn;
    standIn.resize(1280, 800);
    auto *layout = new QVBoxLayout(&standIn);
    auto *bar = new QMenuBar(&standIn);
    layout->setMenuBar(bar);
    QMenu *menu = bar->addMenu(QStringLiteral("&File"));
    for (int i = 0; i < 180; ++i)
      menu->addAction(QStringLiteral("Item %1").arg(i));
    layout->addWidget(new QLabel(QStringLiteral("The views of the library are not built yet."), &standIn));
    standIn.show();
    QCoreApplication::processEvents();
    const double afterStandIn = ResidentBytes();
    TFrameRig rig;
    QCoreApplication::processEvents();
    const double afterFrame = ResidentBytes();
    state.counters["standin_MB"] = (afterStandIn - start) / 1e6;
    state.counters["frame_MB"] = (afterFrame - afterStandIn) / 1e6;
  }
}

} // namespace

BENCHMARK(BM_FrameResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StackedWidgetSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FrameBrowserSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FrameTrackListSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  QTemporaryDir dir;
  for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TAVRIN_MACHINE_DIR", "XDG_CACHE_HOME"})
    qputenv(var, QFile::encodeName(dir.path() + QLatin1Char('/') + QLatin1String(var)));
  TRegistryHives::Instance().Reload();
  TRegTavrin::EnsureDataFiles();
  CreateGlo();
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{int(mrOk), false}; });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SetMessageInterceptor({});
  FreeGlo();
  return 0;
}
