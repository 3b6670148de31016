#include "platform/webview/WebView.h"

#include "platform/webview/WebEngineModule.h"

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
      if (m.Make && m.ShowUrl && m.ShowHtml && m.ChromiumVersion && m.SetScripts)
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
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);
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
