// The main function of the benchmarks that need no more than a Qt core application around Google Benchmark.
// With TAVRIN_BENCH_GLOBAL (the benchmarks of the layers above core) it also makes the global object, which the
// program always has, its settings in folders of this run so that no benchmark touches the user's own; with
// TAVRIN_BENCH_WEBVIEW as well the application is a widgets one that can show web views; with TAVRIN_BENCH_WIDGETS
// it is a plain widgets one, for the benchmarks that paint views.
#include <benchmark/benchmark.h>

#ifdef TAVRIN_BENCH_WEBVIEW
#include "platform/webview/WebView.h"

#include <QApplication>
#elif defined(TAVRIN_BENCH_WIDGETS)
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#ifdef TAVRIN_BENCH_GLOBAL
#include "BenchSettings.h"
#include "core/settings/TavrinSession.h"
#endif

int main(int argc, char **argv)
{
#ifdef TAVRIN_BENCH_WEBVIEW
  // Web views: a widgets application on the offscreen platform unless another is named; as root Chromium runs
  // without its sandbox (PrepareProcess).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  tavrin::TWebView::PrepareProcess();
  QApplication app(argc, argv);
  tavrin::TWebView::ChooseRenderer();
#elif defined(TAVRIN_BENCH_WIDGETS)
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
#else
  QCoreApplication app(argc, argv);
#endif
  benchmark::Initialize(&argc, argv);
#ifdef TAVRIN_BENCH_GLOBAL
  QTemporaryDir settings(QDir::tempPath() + QStringLiteral("/tavrin-bench-XXXXXX"));
  if (!tavrin::StartBenchGlobal(settings))
    return 2;
#endif
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
#ifdef TAVRIN_BENCH_GLOBAL
  tavrin::FreeGlo();
  tavrin::TTavrinSession::FreeInstance();
#endif
  return 0;
}
