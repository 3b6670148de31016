// The web engine's side of the program's web view, loaded with the first view (platform/webview/WebEngineModule.h).

#include "platform/webengine/PageScheme.h"
#include "platform/webview/WebEngineModule.h"

#include <QOpenGLContext>
#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace {

using tavrin::TWebEngineNavigation;

class TWebEngineViewPage : public QWebEnginePage
{
public:
  TWebEngineViewPage(QWebEngineProfile *profile, QObject *parent, TWebEngineNavigation navigation)
      : QWebEnginePage(profile, parent), FNavigation(std::move(navigation))
  {
  }

protected:
  bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
  {
    // Only load(), setUrl() and setHtml() of the program start a typed navigation; a page cannot.
    return FNavigation && FNavigation(url, type == NavigationTypeTyped, isMainFrame);
  }
  QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
  TWebEngineNavigation FNavigation;
};

// Before the first view: without a working shared OpenGL context (a remote X display, a virtual framebuffer
// without GLX, or OpenGL left unloaded at start) the views are composed in software, since a view that needs
// OpenGL and gets none turns the whole window it lies in black.
void ChooseRenderer()
{
  static const bool chosen = [] {
    const QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    if (!shared || !shared->isValid())
      QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
  }();
  (void)chosen;
}

} // namespace

extern "C" Q_DECL_EXPORT QWidget *tavrin_make_web_engine_view(QWidget *AParent, const TWebEngineNavigation &ANavigation,
                                                               QWebEngineView **AEngine)
{
  ChooseRenderer();
  static const bool schemes = [] {
    tavrin::TPageSchemeHandler::RegisterSchemes();
    return true;
  }();
  (void)schemes;
  auto *view = new QWebEngineView(AParent);
  // The default profile keeps its cache in memory only; the pages are files of ours.
  auto *page = new TWebEngineViewPage(QWebEngineProfile::defaultProfile(), view, ANavigation);
  QWebEngineSettings *s = page->settings();
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  view->setPage(page);
  view->setContextMenuPolicy(Qt::NoContextMenu);
  view->setAcceptDrops(false);
  *AEngine = view;
  return view;
}

extern "C" Q_DECL_EXPORT void tavrin_web_engine_show_url(QWidget *AView, const QUrl &AUrl)
{
  static_cast<QWebEngineView *>(AView)->setUrl(AUrl);
}

extern "C" Q_DECL_EXPORT void tavrin_web_engine_show_html(QWidget *AView, const QString &AHtml)
{
  static_cast<QWebEngineView *>(AView)->setHtml(AHtml);
}

extern "C" Q_DECL_EXPORT void tavrin_web_engine_set_scripts(QWidget *AView, bool AEnabled)
{
  static_cast<QWebEngineView *>(AView)->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, AEnabled);
}

extern "C" Q_DECL_EXPORT const char *tavrin_web_engine_chromium_version() { return qWebEngineChromiumVersion(); }
