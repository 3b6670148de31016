#pragma once

// What the program's web view calls in the web engine's module (libtavrin_platform_webengine.so), which it loads
// with its first view: a process that never shows a web page never loads Qt WebEngine, Qt Quick or Chromium.
// The module exports these functions by their C names; nothing else passes between the two.

#include <QString>
#include <QUrl>

#include <functional>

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

inline constexpr const char *kMakeWebEngineView = "tavrin_make_web_engine_view";
inline constexpr const char *kWebEngineShowUrl = "tavrin_web_engine_show_url";
inline constexpr const char *kWebEngineShowHtml = "tavrin_web_engine_show_html";
inline constexpr const char *kWebEngineSetScripts = "tavrin_web_engine_set_scripts";
inline constexpr const char *kWebEngineChromiumVersion = "tavrin_web_engine_chromium_version";

} // namespace tavrin
