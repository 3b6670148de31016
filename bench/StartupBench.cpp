// Start-up of the main window to "shown and first activation done": a first start (a fresh user, the database
// made) and a warm start (settings and database there), beside a bare QMainWindow shown on the same display.
// Runs on the display it is given (an X server such as Xvfb, or QT_QPA_PLATFORM=offscreen).
//
// The warm start over a library of 100,000 tracks (BenchCorpus.h), as a user's second start meets it, beside the
// same start with the program's note of the file it found sound removed before it: that start checks the whole
// database file, as every start did before the note.
#include "BenchCorpus.h"
#include "database/DatabaseEnvironment.h"
#include "database/RegTavrinDatabaseSettings.h"

#include "browser/frame/TavrinBrowserViewFrame.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "platform/webview/WebView.h"
#include "platform/registry/RegistryHives.h"
#include "shell/ShellServices.h"
#include "shell/mainwindow/TavrinMainForm.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QWindow>

using namespace tavrin;

namespace {

QString gRoot;
int gRun = 0;

void UseFolders(const QString &dir)
{
  for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TAVRIN_MACHINE_DIR", "XDG_CACHE_HOME"})
    qputenv(var, QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(var)));
  TRegistryHives::Instance().Reload();
}

// One start as the program does it: global object, database settings, the window shown until its first
// activation has run; then everything is taken down again.
void StartOnce()
{
  TRegTavrin::EnsureDataFiles();
  CreateGlo();
  {
    TTavrinMainForm form;
    form.show();
    while (form.FirstTime())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    benchmark::DoNotOptimize(form.winId());
  }
  FreeGlo();
  TTavrinSession::FreeInstance();
}

void BM_FirstStart(benchmark::State &state)
{
  for (auto _ : state) {
    state.PauseTiming();
    UseFolders(gRoot + QStringLiteral("/first%1").arg(gRun++));
    state.ResumeTiming();
    StartOnce();
  }
}

void BM_WarmStart(benchmark::State &state)
{
  UseFolders(gRoot + QStringLiteral("/warm"));
  StartOnce(); // settings and database are there from now on
  for (auto _ : state)
    StartOnce();
}

// The library's settings folder: its database made and named in the settings, and started once.
QString LibraryFolder()
{
  static const QString folder = [] {
    const QString f = gRoot + QStringLiteral("/library");
    UseFolders(f);
    QDir().mkpath(f);
    const QString file = f + QStringLiteral("/collection.db");
    {
      TAdoConnectParams p;
      p.File = file;
      p.CreateFile = true;
      TAdoConnection c(p);
      bench::Fill(c, dtAccess);
    }
    DatabaseSettings().SetRecentAccessDatabase(file);
    StartOnce();
    TRegistryHives::Instance().Flush();
    return f;
  }();
  return folder;
}

void WarmLibraryStarts(benchmark::State &state, bool AForgetChecked)
{
  const QString folder = LibraryFolder();
  UseFolders(folder);
  for (auto _ : state) {
    if (AForgetChecked) {
      state.PauseTiming();
      DatabaseSettings().SetCheckedDatabaseFile(QString());
      state.ResumeTiming();
    }
    StartOnce();
  }
  TRegistryHives::Instance().Flush();
}

void BM_WarmStartLibrary(benchmark::State &state) { WarmLibraryStarts(state, false); }
void BM_WarmStartLibraryChecked(benchmark::State &state) { WarmLibraryStarts(state, true); }

void BM_BareQMainWindow(benchmark::State &state)
{
  for (auto _ : state) {
    QMainWindow w;
    w.resize(1109, 692);
    w.show();
    while (!w.isVisible() || !w.windowHandle() || !w.windowHandle()->isExposed()) {
      if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        break;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(w.winId());
  }
}

BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WarmStart)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WarmStartLibrary)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WarmStartLibraryChecked)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareQMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
  QTemporaryDir root;
  gRoot = root.path();
  qputenv("HOME", QFile::encodeName(gRoot));
  // As the program starts: the web engine's process settings before the application, its renderer after.
  TWebView::PrepareProcess();
  QApplication app(argc, argv);
  TWebView::ChooseRenderer();
  QApplication::setApplicationName(QStringLiteral("Tavrin"));
  SetBrowserViewFrameFactory(std::make_unique<TTavrinBrowserViewFrameFactory>());
  // A fresh user's first close would ask: nothing is closed here, and no box may block a start.
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{mrOk, false}; });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
