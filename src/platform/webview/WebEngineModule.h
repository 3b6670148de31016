#pragma once

// What the program's web view calls in the web engine's module (libtavrin_platform_webengine.so), which it loads
// with its first view: a process that never shows a web page never loads Qt WebEngine, Qt Quick or Chromium.
// The module exports these functions by their C names; nothing else passes between the two.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QObject;

class QWebEngineView;
class QWidget;

namespace tavrin {

// Whether a navigation may load in place: the address, whether the program itself asked for it (a load or a
// text shown), whether it is the page's main frame.
using TWebEngineNavigation = std::function<bool(const QUrl &url, bool programLoad, bool mainFrame)>;

// The view made as a child of AParent, its page asking ANavigation about every navigation; AEngine is set to the
// same view as the engine's class.
using TMakeWebEngineView = QWidget *(*)(QWidget *AParent, const TWebEngineNavigation &ANavigation,
                                        QWebEngineView **AEngine);
using TWebEngineShowUrl = void (*)(QWidget *AView, const QUrl &AUrl);
using TWebEngineShowHtml = void (*)(QWidget *AView, const QString &AHtml);
// Whether the view's pages run scripts.
using TWebEngineSetScripts = void (*)(QWidget *AView, bool AEnabled);
// The Chromium version the engine was built on, as "major.minor.build.patch".
using TWebEngineChromiumVersion = const char *(*)();

// The folders the page scheme serves files from (every view's pages share them).
using TWebEngineSetPageRoots = void (*)(const QStringList &ARoots);
// Publishes AObject to the scripts of the view's own pages as the web channel's object "external"; nullptr takes
// it away.
using TWebEnginePublish = void (*)(QWidget *AView, QObject *AObject);
// Shows an address in the view's second page: no published object, no page scheme, its links load in place. The
// next ShowUrl or ShowHtml brings the view's own page back.
using TWebEngineShowOutside = void (*)(QWidget *AView, const QUrl &AUrl);
// Copies the page's selection to the clipboard.
using TWebEngineCopy = void (*)(QWidget *AView);
// With APageSetup the page-setup dialog, else the print dialog and, when the user prints, the page shown on the
// printer chosen; the view keeps its printer and page setup from one call to the next. ADone tells whether it
// printed (not called for the page setup).
using TWebEnginePrint = void (*)(QWidget *AView, bool APageSetup, const std::function<void(bool)> &ADone);

inline constexpr const char *kMakeWebEngineView = "tavrin_make_web_engine_view";
inline constexpr const char *kWebEngineShowUrl = "tavrin_web_engine_show_url";
inline constexpr const char *kWebEngineShowHtml = "tavrin_web_engine_show_html";
inline constexpr const char *kWebEngineSetScripts = "tavrin_web_engine_set_scripts";
inline constexpr const char *kWebEngineChromiumVersion = "tavrin_web_engine_chromium_version";
inline constexpr const char *kWebEngineSetPageRoots = "tavrin_web_engine_set_page_roots";
inline constexpr const char *kWebEnginePublish = "tavrin_web_engine_publish";
inline constexpr const char *kWebEngineShowOutside = "tavrin_web_engine_show_outside";
inline constexpr const char *kWebEngineCopy = "tavrin_web_engine_copy";
inline constexpr const char *kWebEnginePrint = "tavrin_web_engine_print";

} // namespace tavrin
