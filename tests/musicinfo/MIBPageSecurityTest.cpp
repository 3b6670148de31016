// Music-information pages in Qt WebEngine, served by the page scheme: the page and its cover load, while what a
// stored text or a page might try is refused by the pipeline's policy and the scheme's roots: inline script, a
// javascript: address, an image, a frame or a script from a loopback server (which must see no request), a file
// from outside the roots, and a frame of a file: address. A page of the scheme holds no bridge of its own.

#include "services/musicinfo/pipeline/MIBRenderWorker.h"

#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"
#include "common/WebEngineSanitizerOptions.h"
#include "common/WebPageScript.h"
#include "platform/webengine/PageScheme.h"
#include "platform/webview/WebView.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// The schemes are known to Qt WebEngine only when registered before the application exists.
const bool gSchemesRegistered = [] {
  TPageSchemeHandler::RegisterSchemes();
  return true;
}();

void WriteFile(const QString &APath, const QByteArray &ABytes)
{
  QFile f(APath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(ABytes);
}

TEST(MIBPageSecurity, PolicyAndRootsHoldInTheEngine)
{
  ASSERT_TRUE(gSchemesRegistered);
  LoopbackHttpServer server("<html><body>remote</body></html>", "200 OK", "text/html");
  ASSERT_GT(server.Port(), 0);
  const QString remote = QStringLiteral("http://127.0.0.1:%1/").arg(server.Port());
  const QString root = MakeTempDir(QStringLiteral("mibsec")), skin = root + QStringLiteral("/skin"),
                temp = root + QStringLiteral("/temp"), outside = root + QStringLiteral("/outside");
  for (const QString &d : {skin, temp, outside})
    ASSERT_TRUE(QDir().mkpath(d));
  QImage cover(8, 8, QImage::Format_RGB32);
  cover.fill(Qt::red);
  ASSERT_TRUE(cover.save(temp + QStringLiteral("/mib_1_album_mib_pic.jpg"), "PNG"));
  ASSERT_TRUE(cover.save(outside + QStringLiteral("/secret.png"), "PNG"));
  WriteFile(skin + QStringLiteral("/page.js"), "document.documentElement.setAttribute('data-skin-script', 'ran');");

  const QString scheme = QStringLiteral("tavrin-page://");
  const QByteArray html =
      ("<!DOCTYPE html><html><head><title>t</title><script src=\"" + scheme + skin + "/page.js\"></script></head><body>"
       "<img id=\"cover\" src=\"" + TPageSchemeHandler::FileUrl(temp + QStringLiteral("/mib_1_album_mib_pic.jpg")).toString() + "\">"
       "<img id=\"outside\" src=\"" + scheme + outside + "/secret.png\">"
       "<img id=\"remote\" src=\"" + remote + "x.png\">"
       "<img id=\"data\" src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\">"
       "<iframe src=\"" + remote + "\"></iframe><iframe src=\"file://" + outside + "/secret.png\"></iframe>"
       "<script>document.body.setAttribute('data-inline', 'ran');</script>"
       "<script src=\"" + remote + "s.js\"></script>"
       "<a id=\"js\" href=\"javascript:document.body.setAttribute('data-js','ran')\">x</a>"
       "<p id=\"p\">page</p></body></html>")
          .toUtf8();
  const QString page = temp + QStringLiteral("/mib_{1}.html");
  WriteFile(page, MIBPageBytes(html));

  auto *handler = new TPageSchemeHandler({temp, skin});
  QWebEngineProfile::defaultProfile()->installUrlSchemeHandler(kPageSchemeName, handler);
  TWebView view;
  QList<QUrl> navigations;
  view.SetNavigationPolicy([&navigations](const QUrl &AUrl, bool) {
    navigations << AUrl;
    return false;
  });
  view.resize(400, 300);
  view.show();
  QWebEngineView &engine = *view.EngineView();
  QSignalSpy loaded(&engine, &QWebEngineView::loadFinished);
  engine.setUrl(TPageSchemeHandler::FileUrl(page));
  ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(30000));
  EXPECT_TRUE(loaded.first().at(0).toBool());
  EXPECT_EQ(RunPageScript(engine, QStringLiteral("document.getElementById('p').textContent")).toString(),
            QStringLiteral("page"));
  // The skin's script and the cover come from the scheme; data: pictures are allowed.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return RunPageScript(engine, QStringLiteral("document.getElementById('cover').naturalWidth")).toInt() == 8; },
      10000));
  EXPECT_EQ(RunPageScript(engine, QStringLiteral("document.documentElement.getAttribute('data-skin-script')")).toString(),
            QStringLiteral("ran"));
  EXPECT_EQ(RunPageScript(engine, QStringLiteral("document.getElementById('outside').naturalWidth")).toInt(), 0);
  EXPECT_EQ(RunPageScript(engine, QStringLiteral("document.getElementById('remote').naturalWidth")).toInt(), 0);
  EXPECT_TRUE(RunPageScript(engine, QStringLiteral("document.body.getAttribute('data-inline')")).isNull());
  // A javascript: link does nothing, and the page stays.
  RunPageScript(engine, QStringLiteral("document.getElementById('js').click(); 1"));
  QTest::qWait(300);
  EXPECT_TRUE(RunPageScript(engine, QStringLiteral("document.body.getAttribute('data-js')")).isNull());
  EXPECT_EQ(RunPageScript(engine, QStringLiteral("typeof qt")).toString(), QStringLiteral("undefined"));
  EXPECT_EQ(server.Requests(), 0);
  EXPECT_EQ(engine.url(), TPageSchemeHandler::FileUrl(page));
  QWebEngineProfile::defaultProfile()->removeUrlSchemeHandler(handler);
  delete handler;
}

} // namespace
} // namespace tavrin::test
