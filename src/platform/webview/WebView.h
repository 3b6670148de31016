#pragma once

// The program's web view: pages the program made itself, shown in a Qt WebEngine view. A page may navigate
// on its own (a link, a script, a form) only where the owner's policy lets it; without a policy it goes
// nowhere. Pages get no bridge to the program unless the owner publishes one object to them (Publish), no
// context menu but the owner's, no drops and no new windows. An address from outside the program (ShowOutside)
// is shown in a second page of its own: no published object, no page scheme, its links load in place.
//
// Qt WebEngine (and with it Qt Quick and Chromium, some 30 MiB of a process) is loaded with the first view, from
// the module beside the program (WebEngineModule.h): a process that never shows a page never pays for it. The
// engine's own view fills this widget (EngineView); where the module cannot be loaded, the widget stays empty and a
// warning says why.
//
// A process that shows one sets the shared OpenGL contexts before its application exists (PrepareProcess).
// Chromium refuses to run as root inside its sandbox: a process run as root (tests, containers) runs it without
// (QTWEBENGINE_DISABLE_SANDBOX=1, set by PrepareProcess unless the environment already chose).

#include <QUrl>
#include <QWidget>

#include <functional>

class QWebEngineView;

namespace tavrin {

// The Chromium version of the installed web engine ("major.minor.build.patch"), read from the engine's module,
// which this loads; empty when the module cannot be loaded.
QString WebEngineChromiumVersion();

class TWebView : public QWidget
{
  Q_OBJECT

public:
  // Answers whether a navigation the page started itself may load in place. It may act on the address (hand
  // it to the desktop) and refuse it.
  using TNavigationPolicy = std::function<bool(const QUrl &url, bool mainFrame)>;

  explicit TWebView(QWidget *parent = nullptr);
  ~TWebView() override;

  void SetNavigationPolicy(TNavigationPolicy policy) { FPolicy = std::move(policy); }
  // Shows a file of the program's own (navigation started by the program always loads).
  void ShowFile(const QString &path);
  // Shows an address of the program's own (the page scheme's, say) in the view's own page.
  void ShowUrl(const QUrl &url);
  // Shows an address from outside in the second page (see above).
  void ShowOutside(const QUrl &url);
  // The folders the page scheme serves (every view's pages share them); loads the engine's module.
  static void SetPageRoots(const QStringList &roots);
  // Publishes the object to the scripts of the view's own pages as the web channel's "external" (its invokable
  // members and nothing else); nullptr takes it away. The object must outlive the view or be taken away first.
  void Publish(QObject *object);
  // Copies the page's selection.
  void Copy();
  // The print dialog, then the page shown on the printer chosen; done tells whether it printed. The view keeps
  // the printer and the page setup.
  void Print(std::function<void(bool)> done);
  void PageSetup();
  // The owner's context menu, asked with the point in global coordinates; without one there is none.
  void SetContextMenuHandler(std::function<void(const QPoint &globalPos)> handler);
  // Sees every key event the page gets first (an event filter on the engine's widgets, those made later too).
  void InstallKeyFilter(QObject *filter);
  // Shows a text as it stands (a message instead of a page): nothing in it is taken as markup.
  void ShowText(const QString &text);
  // Whether the pages shown run their scripts (they do unless told).
  void SetScriptsEnabled(bool AEnabled);
  // The engine's view inside, nullptr when the engine could not be loaded.
  QWebEngineView *EngineView() const;

  // Called once before the application object is made: the X display's OpenGL is left unloaded (the views are
  // composed in software) unless QT_XCB_GL_INTEGRATION names an integration. True when it turned the sandbox off
  // for root, which the caller says in its journal.
  static bool PrepareProcess();
  // Called once after it is made, before the first window: programs started from here choose their display's
  // integration themselves. (The engine's renderer is chosen as its module loads.)
  static void ChooseRenderer();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void FilterKeysOf(QObject *object);
  bool AllowNavigation(const QUrl &url, bool programLoad, bool mainFrame) const;

  TNavigationPolicy FPolicy;
  std::function<void(const QPoint &)> FContextMenu;
  QObject *FKeyFilter = nullptr;
  bool FHadKeyboard = false;
  QWidget *FEngine = nullptr;
  QWebEngineView *FEngineView = nullptr;
};

} // namespace tavrin
