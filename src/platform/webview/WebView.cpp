#include "platform/webview/WebView.h"

#include "platform/webview/WebEngineModule.h"

#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QVBoxLayout>

#include <unistd.h>

namespace tavrin {

namespace {

struct TWebEngineModule
{
  TMakeWebEngineView Make = nullptr;
  TWebEngineShowUrl ShowUrl = nullptr;
  TWebEngineShowHtml ShowHtml = nullptr;
  TWebEngineChromiumVersion ChromiumVersion = nullptr;
  TWebEngineSetScripts SetScripts = nullptr;
  TWebEngineSetPageRoots SetPageRoots = nullptr;
  TWebEnginePublish Publish = nullptr;
  TWebEngineShowOutside ShowOutside = nullptr;
  TWebEngineCopy Copy = nullptr;
  TWebEnginePrint Print = nullptr;
  QString Error;
};

// The module, loaded once with the first view: installed beside the program (<prefix>/lib/tavrin), else the one
// of the build tree that made this library (the program, tests and benchmarks run from it).
const TWebEngineModule &Module()
{
  static const TWebEngineModule module = [] {
    TWebEngineModule m;
    QStringList tried;
    const QString app = QCoreApplication::applicationDirPath();
    for (const QString &path : {QDir(app).filePath(QStringLiteral(TAVRIN_WEBENGINE_INSTALLED)),
                                QStringLiteral(TAVRIN_WEBENGINE_BUILT)}) {
      if (!QFileInfo::exists(path))
        continue;
      // Stays loaded for the rest of the process (a QLibrary unloads only when told to): its views and
      // Chromium's threads live until the end.
      QLibrary library(path);
      m.Make = reinterpret_cast<TMakeWebEngineView>(library.resolve(kMakeWebEngineView));
      m.ShowUrl = reinterpret_cast<TWebEngineShowUrl>(library.resolve(kWebEngineShowUrl));
      m.ShowHtml = reinterpret_cast<TWebEngineShowHtml>(library.resolve(kWebEngineShowHtml));
      m.ChromiumVersion = reinterpret_cast<TWebEngineChromiumVersion>(library.resolve(kWebEngineChromiumVersion));
      m.SetScripts = reinterpret_cast<TWebEngineSetScripts>(library.resolve(kWebEngineSetScripts));
      m.SetPageRoots = reinterpret_cast<TWebEngineSetPageRoots>(library.resolve(kWebEngineSetPageRoots));
      m.Publish = reinterpret_cast<TWebEnginePublish>(library.resolve(kWebEnginePublish));
      m.ShowOutside = reinterpret_cast<TWebEngineShowOutside>(library.resolve(kWebEngineShowOutside));
      m.Copy = reinterpret_cast<TWebEngineCopy>(library.resolve(kWebEngineCopy));
      m.Print = reinterpret_cast<TWebEnginePrint>(library.resolve(kWebEnginePrint));
      if (m.Make && m.ShowUrl && m.ShowHtml && m.ChromiumVersion && m.SetScripts && m.SetPageRoots && m.Publish &&
          m.ShowOutside && m.Copy && m.Print)
        return m;
      tried << library.errorString();
      m = TWebEngineModule();
    }
    m.Error = tried.isEmpty() ? QStringLiteral("the web engine's module is not installed") : tried.join(u'\n');
    qWarning("No web views: %s", qPrintable(m.Error));
    return m;
  }();
  return module;
}

} // namespace

QString WebEngineChromiumVersion()
{
  const TWebEngineModule &module = Module();
  return module.ChromiumVersion ? QString::fromLatin1(module.ChromiumVersion()) : QString();
}

TWebView::TWebView(QWidget *parent) : QWidget(parent)
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const TWebEngineModule &module = Module();
  if (!module.Make)
    return;
  FEngine = module.Make(
      this, [this](const QUrl &url, bool programLoad, bool mainFrame) { return AllowNavigation(url, programLoad, mainFrame); },
      &FEngineView);
  layout->addWidget(FEngine);
  setFocusProxy(FEngine);
  FEngine->installEventFilter(this);
  // A page of another origin comes with a new widget of the engine's in place of the one that had the keyboard,
  // which takes the focus with it as it goes: the page gets it back.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
    if (now) {
      FHadKeyboard = now == FEngine || FEngine->isAncestorOf(now);
      return;
    }
    if (FHadKeyboard)
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (FHadKeyboard && !QApplication::focusWidget() && isVisible())
              FEngine->setFocus(Qt::OtherFocusReason);
          },
          Qt::QueuedConnection);
  });
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);
}

TWebView::~TWebView()
{
  // The focus moves as the widgets go: nothing of it concerns a view that goes.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TWebView::SetScriptsEnabled(bool AEnabled)
{
  if (FEngine)
    Module().SetScripts(FEngine, AEnabled);
}

QWebEngineView *TWebView::EngineView() const
{
  return FEngineView;
}

bool TWebView::AllowNavigation(const QUrl &url, bool programLoad, bool mainFrame) const
{
  if (programLoad)
    return true;
  return FPolicy ? FPolicy(url, mainFrame) : false;
}

void TWebView::ShowFile(const QString &path)
{
  if (FEngine)
    Module().ShowUrl(FEngine, QUrl::fromLocalFile(path));
}

void TWebView::ShowUrl(const QUrl &url)
{
  if (FEngine)
    Module().ShowUrl(FEngine, url);
}

void TWebView::ShowOutside(const QUrl &url)
{
  if (FEngine)
    Module().ShowOutside(FEngine, url);
}

void TWebView::SetPageRoots(const QStringList &roots)
{
  if (Module().SetPageRoots)
    Module().SetPageRoots(roots);
}

void TWebView::Publish(QObject *object)
{
  if (FEngine)
    Module().Publish(FEngine, object);
}

void TWebView::Copy()
{
  if (FEngine)
    Module().Copy(FEngine);
}

void TWebView::Print(std::function<void(bool)> done)
{
  if (FEngine)
    Module().Print(FEngine, false, done);
  else if (done)
    done(false);
}

void TWebView::PageSetup()
{
  if (FEngine)
    Module().Print(FEngine, true, {});
}

void TWebView::SetContextMenuHandler(std::function<void(const QPoint &)> handler)
{
  FContextMenu = std::move(handler);
  if (!FEngine)
    return;
  FEngine->setContextMenuPolicy(FContextMenu ? Qt::CustomContextMenu : Qt::NoContextMenu);
  disconnect(FEngine, &QWidget::customContextMenuRequested, this, nullptr);
  if (FContextMenu)
    connect(FEngine, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { FContextMenu(FEngine->mapToGlobal(pos)); });
}

void TWebView::InstallKeyFilter(QObject *filter)
{
  FKeyFilter = filter;
  if (FEngine)
    FilterKeysOf(FEngine);
}

void TWebView::FilterKeysOf(QObject *object)
{
  // The engine makes the widget that takes the keys as its first page shows: this view watches for new children.
  object->installEventFilter(this);
  if (object->isWidgetType())
    object->installEventFilter(FKeyFilter);
  for (QObject *child : object->children())
    FilterKeysOf(child);
}

bool TWebView::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::ChildAdded) {
    QObject *child = static_cast<QChildEvent *>(event)->child();
    if (FKeyFilter && child->isWidgetType())
      FilterKeysOf(child);
  }
  return QWidget::eventFilter(watched, event);
}

void TWebView::ShowText(const QString &text)
{
  if (FEngine)
    Module().ShowHtml(FEngine, QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><pre "
                                              "style=\"white-space: pre-wrap\">%1</pre></body></html>")
                                   .arg(text.toHtmlEscaped()));
}

namespace {

// Whether PrepareProcess turned the X display's OpenGL off for the start.
bool gOpenGLOffForStart = false;

} // namespace

bool TWebView::PrepareProcess()
{
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // With shared contexts asked for, the application makes the context its views share as it starts, whether a
  // page is ever shown or not, and on an X display that loads the OpenGL driver: with no graphics card of its
  // own, Mesa's software rasteriser and its compiler, some 50 MiB of every start. The views are composed in
  // software instead (the module chooses so when it finds no shared context); a user who names an integration
  // keeps it.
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
}

} // namespace tavrin
