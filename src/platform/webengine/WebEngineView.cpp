// The web engine's side of the program's web view, loaded with the first view (platform/webview/WebEngineModule.h).

#include "platform/webengine/PageScheme.h"
#include "platform/webview/WebEngineModule.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPointer>

#include <memory>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QQuickWindow>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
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

// The command scheme: its links never load (the view's navigation policy reads them first), but without a
// handler the engine would not ask the policy about them at all.
class TCommandSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob *AJob) override { AJob->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

// The page of an address from outside (a start address the user set): a profile of its own, without the page
// scheme, and no published object; its links load in place, new windows are still refused.
class TOutsidePage : public QWebEnginePage
{
public:
  using QWebEnginePage::QWebEnginePage;

protected:
  QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
};

void SetSafeAttributes(QWebEngineSettings *s)
{
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
}

class TEngineView : public QWebEngineView
{
public:
  TEngineView(QWidget *AParent, const TWebEngineNavigation &ANavigation) : QWebEngineView(AParent)
  {
    // The default profile keeps its cache in memory only; the pages are files of ours.
    FOwnPage = new TWebEngineViewPage(QWebEngineProfile::defaultProfile(), this, ANavigation);
    SetSafeAttributes(FOwnPage->settings());
    setPage(FOwnPage);
    Views().append(this);
  }
  ~TEngineView() override
  {
    Views().removeAll(this);
    ReleasePages();
  }

  // Takes the pages down (the outside one before its profile); the view shows nothing afterwards.
  void ReleasePages()
  {
    if (!FOwnPage)
      return;
    Publish(nullptr);
    if (FOutsidePage && page() == FOutsidePage)
      setPage(FOwnPage);
    delete FOutsidePage;
    FOutsidePage = nullptr;
    delete FOutsideProfile;
    FOutsideProfile = nullptr;
    delete FOwnPage;
    FOwnPage = nullptr;
  }
  bool HasPages() const { return FOwnPage != nullptr; }

  void ShowOwnPage()
  {
    if (page() != FOwnPage)
      setPage(FOwnPage);
  }
  void ShowOutside(const QUrl &AUrl)
  {
    if (!FOwnPage)
      return;
    if (!FOutsidePage) {
      FOutsideProfile = new QWebEngineProfile(this);
      FOutsidePage = new TOutsidePage(FOutsideProfile, this);
      SetSafeAttributes(FOutsidePage->settings());
    }
    if (page() != FOutsidePage)
      setPage(FOutsidePage);
    FOutsidePage->setUrl(AUrl);
  }
  void Publish(QObject *AObject)
  {
    if (!FOwnPage)
      return;
    // The page lets go of the channel before it goes.
    FOwnPage->setWebChannel(nullptr);
    delete FChannel;
    FChannel = nullptr;
    if (AObject) {
      FChannel = new QWebChannel(FOwnPage);
      FChannel->registerObject(QStringLiteral("external"), AObject);
    }
    FOwnPage->setWebChannel(FChannel);
  }

  // The views made, for the engine's end.
  static QList<TEngineView *> &Views()
  {
    static QList<TEngineView *> views;
    return views;
  }

  QPrinter &Printer()
  {
    if (!FPrinter)
      FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *FPrinter;
  }
  bool Printing() const { return FPrinting; }
  void SetPrinting(bool AValue) { FPrinting = AValue; }

private:
  std::unique_ptr<QPrinter> FPrinter;
  bool FPrinting = false;
  TWebEngineViewPage *FOwnPage = nullptr;
  QPointer<QWebChannel> FChannel;
  QWebEngineProfile *FOutsideProfile = nullptr;
  TOutsidePage *FOutsidePage = nullptr;
};

TEngineView *Engine(QWidget *AView)
{
  return static_cast<TEngineView *>(AView);
}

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

// The program's schemes are registered before anything reaches the engine's profile: a profile asked for first
// (the page roots set before the first view) starts the engine without them, and their pages then never load.
void RegisterSchemesOnce()
{
  static const bool schemes = [] {
    // Qt WebEngine ends as the application leaves its event loop, while the program may keep its windows to the
    // end: their pages go first (connected before the engine starts, so called before it ends), since a page
    // that outlives the engine breaks its clean-up.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
      for (TEngineView *view : TEngineView::Views())
        view->ReleasePages();
    });
    tavrin::TPageSchemeHandler::RegisterSchemes();
    return true;
  }();
  (void)schemes;
}

} // namespace

extern "C" Q_DECL_EXPORT QWidget *tavrin_make_web_engine_view(QWidget *AParent, const TWebEngineNavigation &ANavigation,
                                                               QWebEngineView **AEngine)
{
  ChooseRenderer();
  RegisterSchemesOnce();
  auto *view = new TEngineView(AParent, ANavigation);
  view->setContextMenuPolicy(Qt::NoContextMenu);
  view->setAcceptDrops(false);
  *AEngine = view;
  return view;
}

extern "C" Q_DECL_EXPORT void tavrin_web_engine_show_url(QWidget *AView, const QUrl &AUrl)
{
  if (!Engine(AView)->HasPages())
    return;
  Engine(AView)->ShowOwnPage();
  Engine(AView)->setUrl(AUrl);
}

extern "C" Q_DECL_EXPORT void tavrin_web_engine_show_html(QWidget *AView, const QString &AHtml)
{
  if (!Engine(AView)->HasPages())
    return;
  Engine(AView)->ShowOwnPage();
  Engine(AView)->setHtml(AHtml);
}

extern "C" Q_DECL_EXPORT void tavrin_web_engine_set_scripts(QWidget *AView, bool AEnabled)
{
  if (!Engine(AView)->HasPages())
    return;
  Engine(AView)->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, AEnabled);
}

extern "C" Q_DECL_EXPORT const char *tavrin_web_engine_chromium_version() { return qWebEngineChromiumVersion(); }

extern "C" Q_DECL_EXPORT void tavrin_web_engine_set_page_roots(const QStringList &ARoots)
{
  static QPointer<tavrin::TPageSchemeHandler> handler;
  ChooseRenderer();
  RegisterSchemesOnce();
  QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
  if (!handler) {
    if (profile->urlSchemeHandler(tavrin::kPageSchemeName))
      profile->removeUrlScheme(tavrin::kPageSchemeName);
    handler = new tavrin::TPageSchemeHandler(ARoots, profile);
    profile->installUrlSchemeHandler(tavrin::kPageSchemeName, handler);
    if (!profile->urlSchemeHandler(tavrin::kCommandSchemeName))
      profile->installUrlSchemeHandler(tavrin::kCommandSchemeName, new TCommandSchemeHandler(profile));
  } else {
    handler->SetRoots(ARoots);
  }
}

extern "C" Q_DECL_EXPORT void tavrin_web_engine_publish(QWidget *AView, QObject *AObject) { Engine(AView)->Publish(AObject); }

extern "C" Q_DECL_EXPORT void tavrin_web_engine_show_outside(QWidget *AView, const QUrl &AUrl)
{
  Engine(AView)->ShowOutside(AUrl);
}

extern "C" Q_DECL_EXPORT void tavrin_web_engine_copy(QWidget *AView)
{
  if (Engine(AView)->HasPages())
    Engine(AView)->page()->triggerAction(QWebEnginePage::Copy);
}

extern "C" Q_DECL_EXPORT void tavrin_web_engine_print(QWidget *AView, bool APageSetup,
                                                      const std::function<void(bool)> &ADone)
{
  TEngineView *view = Engine(AView);
  if (view->Printing() || !view->HasPages())
    return;
  if (APageSetup) {
    QPageSetupDialog dialog(&view->Printer(), view);
    dialog.exec();
    return;
  }
  QPrintDialog dialog(&view->Printer(), view);
  if (dialog.exec() != QDialog::Accepted)
    return;
  view->SetPrinting(true);
  auto *connection = new QMetaObject::Connection;
  *connection = QObject::connect(view, &QWebEngineView::printFinished, view, [view, connection, ADone](bool AOk) {
    QObject::disconnect(*connection);
    delete connection;
    view->SetPrinting(false);
    if (ADone)
      ADone(AOk);
  });
  view->print(&view->Printer());
}
