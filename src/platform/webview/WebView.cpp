#include "platform/webview/WebView.h"

#include "platform/webview/PageScheme.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <unistd.h>

namespace tavrin {

class TWebViewPage : public QWebEnginePage
{
public:
  TWebViewPage(QWebEngineProfile *profile, TWebView *view) : QWebEnginePage(profile, view), FView(view) {}

protected:
  bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
  {
    // Only load(), setUrl() and setHtml() of the program start a typed navigation; a page cannot.
    return FView->AllowNavigation(url, type == NavigationTypeTyped, isMainFrame);
  }
  QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
  TWebView *FView;
};

TWebView::TWebView(QWidget *parent) : QWebEngineView(parent)
{
  // The default profile keeps its cache in memory only; the pages are files of ours.
  auto *page = new TWebViewPage(QWebEngineProfile::defaultProfile(), this);
  QWebEngineSettings *s = page->settings();
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  setPage(page);
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);
}

bool TWebView::AllowNavigation(const QUrl &url, bool programLoad, bool mainFrame) const
{
  if (programLoad)
    return true;
  return FPolicy ? FPolicy(url, mainFrame) : false;
}

void TWebView::ShowFile(const QString &path)
{
  setUrl(QUrl::fromLocalFile(path));
}

void TWebView::ShowText(const QString &text)
{
  setHtml(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><pre style=\"white-space: "
                         "pre-wrap\">%1</pre></body></html>")
              .arg(text.toHtmlEscaped()));
}

namespace {

// Whether PrepareProcess turned the X display's OpenGL off for the start.
bool gOpenGLOffForStart = false;

} // namespace

bool TWebView::PrepareProcess()
{
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  TPageSchemeHandler::RegisterSchemes();
  // Qt WebEngine makes the context its views share while the application starts, whether a page is ever shown
  // or not, and on an X display that loads the OpenGL driver: with no graphics card of its own, Mesa's software
  // rasteriser and its compiler, some 50 MiB of every start. The views are composed in software instead (see
  // ChooseRenderer); a user who names an integration keeps it.
  if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    gOpenGLOffForStart = true;
  }
  // As root Chromium ends the whole process at its first view unless the sandbox is off.
  if (::geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
      qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox")))
    return false;
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  return true;
}

void TWebView::ChooseRenderer()
{
  // The display's integration was chosen as the application started; programs started from here (a file
  // manager, an editor) choose their own.
  if (gOpenGLOffForStart) {
    qunsetenv("QT_XCB_GL_INTEGRATION");
    gOpenGLOffForStart = false;
  }
  // With shared contexts asked for, the application made the shared one as it started: it is valid only when
  // OpenGL works on this display and was not turned off for the start.
  const QOpenGLContext *shared = QOpenGLContext::globalShareContext();
  if (!shared || !shared->isValid())
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace tavrin
