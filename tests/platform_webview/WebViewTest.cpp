/*
 * Runs TWebView with a real web engine: which navigations it allows, how it shows plain text, and
 * that a right click opens no menu. The engine works asynchronously, so each step starts
 * something, then waits on a signal spy or polls a condition before it checks. What the page holds
 * is read by running scripts in it. Pages are small files written to temporary folders.
 */
#include "platform/webview/WebView.h"

#include "common/TestSupport.h"
#include "common/WebEngineSanitizerOptions.h"
#include "common/WebPageScript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Returns true once a load has finished, whether it succeeded or not; the signal's argument tells
// which.
bool WaitLoaded(QSignalSpy &spy)
{
  // A spy's wait() reacts only to signals that come after the call, so one that is already
  // recorded has to be looked for first.
  return !spy.isEmpty() || spy.wait(20000);
}

// Writes two linked pages and returns the path of the first. One link leads to the web and one to
// the neighbouring file, so a policy can refuse the one and allow the other; both pages use the id
// "p", so the same script tells which is showing.
QString PageWithLinks(const QString &folder)
{
  const QString page = folder + QStringLiteral("/page.html");
  WriteAll(page, "<!DOCTYPE html><html><body><p id=\"p\">first page</p>"
                 "<a id=\"web\" href=\"https://example.org/a?b=1\">web</a>"
                 "<a id=\"next\" href=\"next.html\">next</a></body></html>");
  WriteAll(folder + QStringLiteral("/next.html"), "<!DOCTYPE html><html><body><p id=\"p\">next page</p></body></html>");
  return page;
}

} // namespace

TEST(WebView, PagesGoOnlyWhereThePolicyLetsThem)
{
  const QString folder = MakeTempDir();
  const QString page = PageWithLinks(folder);
  TWebView ours;
  ours.resize(400, 300);
  ours.show();
  ASSERT_NE(ours.EngineView(), nullptr);
  QWebEngineView &view = *ours.EngineView();
  QList<QUrl> asked;
  // The policy records each address it is asked about and lets only local files through.
  ours.SetNavigationPolicy([&](const QUrl &url, bool mainFrame) {
    EXPECT_TRUE(mainFrame);
    asked << url;
    return url.isLocalFile();
  });

  QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
  ours.ShowFile(page);
  ASSERT_TRUE(WaitLoaded(loaded));
  // Taking the entry out also empties the spy for the next wait.
  EXPECT_TRUE(loaded.takeFirst().at(0).toBool());
  EXPECT_TRUE(asked.isEmpty()) << "the program's own load is not asked about";

  // A refused link leaves the page where it is.
  RunPageScript(view, QStringLiteral("document.getElementById('web').click()"));
  // The click script may return before the engine has asked the policy, so the question is waited
  // for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == 1; }, 20000));
  EXPECT_EQ(asked[0], QUrl(QStringLiteral("https://example.org/a?b=1")));
  EXPECT_EQ(RunPageScript(view, QStringLiteral("document.getElementById('p').textContent")).toString(),
            QStringLiteral("first page"));
  EXPECT_EQ(view.url(), QUrl::fromLocalFile(page));

  // An allowed one loads in place.
  loaded.clear();
  RunPageScript(view, QStringLiteral("document.getElementById('next').click()"));
  // Waiting for the address first makes sure that it is the new page whose text is read below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.url() == QUrl::fromLocalFile(folder + QStringLiteral("/next.html")); },
                              20000));
  ASSERT_TRUE(WaitLoaded(loaded));
  EXPECT_EQ(RunPageScript(view, QStringLiteral("document.getElementById('p').textContent")).toString(),
            QStringLiteral("next page"));

  // Scripts are asked about too; without a policy nothing goes anywhere.
  ours.SetNavigationPolicy(nullptr);
  // Without this, the signal of the earlier load would satisfy the wait before the page is back.
  loaded.clear();
  ours.ShowFile(page);
  ASSERT_TRUE(WaitLoaded(loaded));
  // Two ways for a script to leave the page: changing its own address and opening a window.
  // Neither may replace the first page.
  RunPageScript(view, QStringLiteral("location.href = 'next.html'"));
  RunPageScript(view, QStringLiteral("window.open('next.html')"));
  EXPECT_EQ(RunPageScript(view, QStringLiteral("document.getElementById('p').textContent")).toString(),
            QStringLiteral("first page"));
}

// Text given to ShowText must come out as characters, never as markup. The sample holds a tag, a
// script, an ampersand, quotes, a line break and letters beyond ASCII.
TEST(WebView, TextIsShownAsItStands)
{
  TWebView ours;
  ASSERT_NE(ours.EngineView(), nullptr);
  QWebEngineView &view = *ours.EngineView();
  QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
  const QString text = QStringLiteral("Error in \"summary.xsl\" <b>line 3</b> & <script>document.title='x'</script>\n"
                                      "second line, äöü");
  ours.ShowText(text);
  ASSERT_TRUE(WaitLoaded(loaded));
  EXPECT_EQ(RunPageScript(view, QStringLiteral("document.body.innerText")).toString(), text);
  // A "b" element here would mean that the tag in the text had been parsed.
  EXPECT_EQ(RunPageScript(view, QStringLiteral("document.getElementsByTagName('b').length")).toInt(), 0);
  // The title would be "x" if the script in the text had run.
  EXPECT_NE(RunPageScript(view, QStringLiteral("document.title")).toString(), QStringLiteral("x"));
}

TEST(WebView, RightClickShowsNoMenu)
{
  const QString page = PageWithLinks(MakeTempDir());
  // The same right click on a plain web view opens its menu, so the check below can see one.
  for (const bool ours : {false, true}) {
    // Owns whichever widget this pass creates; "view" only points into it and must not be deleted.
    std::unique_ptr<QWidget> shown;
    QWebEngineView *view = nullptr;
    if (ours) {
      auto web = std::make_unique<TWebView>();
      view = web->EngineView();
      shown = std::move(web);
    } else {
      auto plain = std::make_unique<QWebEngineView>();
      view = plain.get();
      shown = std::move(plain);
    }
    ASSERT_NE(view, nullptr);
    shown->resize(400, 300);
    shown->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    view->setUrl(QUrl::fromLocalFile(page));
    ASSERT_TRUE(WaitLoaded(loaded));
    // Input for the page goes to the view's focus proxy, a child widget that the engine supplies,
    // so the click has to wait until there is one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->focusProxy() != nullptr; }, 20000));
    const auto menuShown = [] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu *>(w) && w->isVisible())
          return true;
      return false;
    };
    // The page sees the click first; the menu, where there is one, is asked for after that.
    RunPageScript(*view, QStringLiteral("window.rightClicked = false;"
                                    "document.addEventListener('contextmenu', () => { window.rightClicked = true; })"));
    QTest::mouseClick(view->focusProxy(), Qt::RightButton, {}, QPoint(200, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return RunPageScript(*view, QStringLiteral("window.rightClicked")).toBool(); },
                                20000));
    if (ours) {
      // Another round trip to the page gives a menu request that follows the click time to arrive,
      // so that finding no menu means something.
      RunPageScript(*view, QStringLiteral("1"));
      QCoreApplication::processEvents();
      EXPECT_FALSE(menuShown());
    } else {
      EXPECT_TRUE(QTest::qWaitFor(menuShown, 20000)) << "a plain view shows its menu";
    }
    // The menu of the plain view must be gone before the second pass, or it would be counted
    // against TWebView.
    for (QWidget *w : QApplication::topLevelWidgets())
      if (qobject_cast<QMenu *>(w))
        w->close();
  }
}
