// The summary sidebar's page of a three-track selection: from qeChangeFile to the page loaded in the web view
// (clean-up, "summary.xml", the XSL transform into a new page, WebEngine's load), beside the bare libxslt
// transform of the same template and XML into a file, and beside a bare QWebEngineView loading the same page,
// in the same run. Goal: the page within 100 ms.
// Run offscreen (the main's default); as root Chromium runs without its sandbox.
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "browser/summary/SummarySources.h"
#include "browser/summary/SummaryViewFrame.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "foundation/UserFolders.h"
#include "platform/webview/WebView.h"

#include <benchmark/benchmark.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QWebEngineView>

using namespace tavrin;

namespace {

class TBenchSummarySources : public TSummarySources
{
public:
  bool RightSidebarActive() const override { return true; }
  bool IsSummaryActive() const override { return true; }
  int GetSelectedCount(TSummaryList) const override { return 3; }
  TSelectionStruct GetSelectionInfo(TSummaryList) const override
  {
    TSelectionStruct info;
    info.NumFiles = 3;
    info.TotalSize = 31'457'280;
    info.TotalLength = QStringLiteral("12:34");
    info.AvgBitrate = 256;
    info.AvgSize = 10'485'760;
    info.AvgLength = QStringLiteral("4:11");
    info.AvgRating = 204;
    return info;
  }
};

QString SkinFolder()
{
  return Glo()->GetSummaryTemplatePath() + QStringLiteral("Default/");
}

void InstallSkin()
{
  const QString to = SkinFolder();
  QDir().mkpath(to);
  for (const QFileInfo &f : QDir(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/Summary/Default")).entryInfoList(QDir::Files)) {
    QFile::remove(to + f.fileName());
    QFile::copy(f.filePath(), to + f.fileName());
  }
}

bool WaitLoaded(QSignalSpy &spy)
{
  return !spy.isEmpty() || spy.wait(20000);
}

void BM_SummaryPageFromEventToLoaded(benchmark::State &state)
{
  InstallSkin();
  SetSummarySources(std::make_unique<TBenchSummarySources>());
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TSummaryViewFrame>(true);
  view->resize(320, 480);
  view->show();
  QSignalSpy loaded(view->WB()->EngineView(), &QWebEngineView::loadFinished);
  for (auto _ : state) {
    loaded.clear();
    QElapsedTimer timer;
    timer.start();
    BrowserEventManager().CastNotification(qeChangeFile, QStringLiteral("/music/a.mp3"));
    if (!WaitLoaded(loaded) || !loaded.takeFirst().at(0).toBool()) {
      state.SkipWithError("the page did not load");
      break;
    }
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  view.reset();
  SetSummarySources(nullptr);
}

// libxslt alone: the template compiled, the XML read, transformed and written, as the view's renderer does.
void BM_BareXsltTransform(benchmark::State &state)
{
  const QByteArray xsl = QFile::encodeName(SkinFolder() + QStringLiteral("summarymulti.xsl"));
  const QByteArray xml = QFile::encodeName(TempFolder() + QStringLiteral("summary.xml"));
  const QByteArray out = QFile::encodeName(TempFolder() + QStringLiteral("bench_bare.html"));
  for (auto _ : state) {
    xsltStylesheetPtr style = xsltParseStylesheetFile(reinterpret_cast<const xmlChar *>(xsl.constData()));
    xmlDocPtr doc = xmlReadFile(xml.constData(), nullptr, XML_PARSE_NONET);
    if (!style || !doc) {
      state.SkipWithError("template or XML missing");
      break;
    }
    const char *params[] = {"template_path", "'x'", nullptr};
    xmlDocPtr res = xsltApplyStylesheet(style, doc, params);
    xsltSaveResultToFilename(out.constData(), res, style, 0);
    xmlFreeDoc(res);
    xmlFreeDoc(doc);
    xsltFreeStylesheet(style);
  }
}

// A bare web view loading the same page: what the engine's load costs by itself. Two copies of the page take
// turns, as the view's pages do (each selection has a new file).
void BM_BareWebViewLoad(benchmark::State &state)
{
  const QString pages[2] = {TempFolder() + QStringLiteral("bench_bare_1.html"),
                            TempFolder() + QStringLiteral("bench_bare_2.html")};
  for (const QString &page : pages) {
    QFile::remove(page);
    QFile::copy(TempFolder() + QStringLiteral("bench_bare.html"), page);
  }
  QWebEngineView view;
  view.resize(320, 480);
  view.show();
  QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
  int turn = 0;
  for (auto _ : state) {
    loaded.clear();
    QElapsedTimer timer;
    timer.start();
    view.setUrl(QUrl::fromLocalFile(pages[turn++ % 2]));
    if (!WaitLoaded(loaded)) {
      state.SkipWithError("the page did not load");
      break;
    }
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
}

} // namespace

// The summary page first: it leaves the "summary.xml" and the page that the two references read.
BENCHMARK(BM_SummaryPageFromEventToLoaded)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareXsltTransform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWebViewLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
