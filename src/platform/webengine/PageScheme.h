#pragma once

// The scheme the program's own pages are served from ("tavrin-page:///<absolute file path>"), and the scheme of
// the links a page uses to call the program ("tavrin-cmd:<member>?a=<argument>"), which no handler serves: the
// view's navigation policy reads them. A page-scheme address is served only from the roots its handler is
// given (the private temporary folder, the active skin): the file's canonical path must lie inside one, so a
// link out of a root or a "..", plain or escaped, is refused; anything else is not found. A root's
// "qwebchannel.js", when the folder has none of its own, is the web channel's script that comes with Qt.
//
//   auto *handler = new TPageSchemeHandler({TempFolder(), skinFolder}, profile);
//   profile->installUrlSchemeHandler(kPageSchemeName, handler);

#include <QByteArray>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

namespace tavrin {

inline constexpr char kPageSchemeName[] = "tavrin-page";
inline constexpr char kCommandSchemeName[] = "tavrin-cmd";
inline constexpr char kChannelScriptName[] = "qwebchannel.js";

class TPageSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
  explicit TPageSchemeHandler(QStringList ARoots, QObject *AParent = nullptr);

  void SetRoots(QStringList ARoots) { FRoots = std::move(ARoots); }
  const QStringList &Roots() const { return FRoots; }
  // The file an address names inside one of the roots; empty when it names none.
  static QString ResolveFile(const QUrl &AUrl, const QStringList &ARoots);
  // Whether an address names "qwebchannel.js" directly inside one of the roots.
  static bool IsChannelScript(const QUrl &AUrl, const QStringList &ARoots);
  // The page-scheme address of a file.
  static QUrl FileUrl(const QString &APath);

  void requestStarted(QWebEngineUrlRequestJob *AJob) override;

  // Registers both schemes with Qt WebEngine; the module calls it once as it makes its first view, before Qt
  // WebEngine has made any profile (the program loads the module only then).
  static void RegisterSchemes();

private:
  QStringList FRoots;
};

} // namespace tavrin
