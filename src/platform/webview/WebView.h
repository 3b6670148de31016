#pragma once

// The program's web view: pages the program made itself, shown in a Qt WebEngine view. A page may navigate
// on its own (a link, a script, a form) only where the owner's policy lets it; without a policy it goes
// nowhere. Pages get no bridge to the program, no context menu, no drops and no new windows.
//
// A process that shows one sets the shared OpenGL contexts before its application exists (PrepareProcess).
// Chromium refuses to run as root inside its sandbox: a process run as root (tests, containers) runs it without
// (QTWEBENGINE_DISABLE_SANDBOX=1, set by PrepareProcess unless the environment already chose).

#include <QUrl>
#include <QWebEngineView>

#include <functional>

namespace tavrin {

class TWebView : public QWebEngineView
{
  Q_OBJECT

public:
  // Answers whether a navigation the page started itself may load in place. It may act on the address (hand
  // it to the desktop) and refuse it.
  using TNavigationPolicy = std::function<bool(const QUrl &url, bool mainFrame)>;

  explicit TWebView(QWidget *parent = nullptr);

  void SetNavigationPolicy(TNavigationPolicy policy) { FPolicy = std::move(policy); }
  // Shows a file of the program's own (navigation started by the program always loads).
  void ShowFile(const QString &path);
  // Shows a text as it stands (a message instead of a page): nothing in it is taken as markup.
  void ShowText(const QString &text);

  // Called once before the application object is made: the X display's OpenGL is left unloaded (the views are
  // composed in software) unless QT_XCB_GL_INTEGRATION names an integration. True when it turned the sandbox off
  // for root, which the caller says in its journal.
  static bool PrepareProcess();
  // Called once after it is made, before the first window: without OpenGL (a remote X display, a virtual
  // framebuffer without GLX) the views are composed in software, since a view that needs OpenGL and gets none
  // turns the whole window it lies in black.
  static void ChooseRenderer();

private:
  friend class TWebViewPage;
  bool AllowNavigation(const QUrl &url, bool programLoad, bool mainFrame) const;

  TNavigationPolicy FPolicy;
};

} // namespace tavrin
