// The music-information view: where a page's navigation goes, the keys with the keypad timer ticked by hand, and,
// in Qt WebEngine, the object the view publishes to its pages: a page of the skin reaches the page controller
// through window.external and its command links, while a stored text's script, handlers, javascript: link,
// frame, loopback picture and file: link reach nothing; web links go to the desktop and the page stays; the
// user's own start address is shown without the bridge.

#include "musicinfo/editors/AbstractHTMLEditForm.h"
#include "musicinfo/view/MIBBrowserFileList.h"
#include "online/plugins/ArtistResultFrame.h"
#include "online/plugins/DownloadForm.h"
#include "services/musicinfo/data/MIBDataOperations.h"
#include "services/online/plugins/PluginController.h"
#include "musicinfo/view/ManageFavouritesDialog.h"
#include "services/musicinfo/pages/MIBChartGetters.h"
#include "services/musicinfo/pages/MIBFavourites.h"
#include "musicinfo/view/MIBKeys.h"
#include "musicinfo/view/MIBNavigation.h"
#include "musicinfo/view/PageController.h"
#include "musicinfo/RecordingPageController.h"
#include "playlists/CommandTestPlayer.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/PartyModePasswordFormTesting.h"
#include "remote/automation/TavrinController.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "services/playlists/PLSDataModule.h"

#include "common/FakePlugins.h"
#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"
#include "common/UrlRecorder.h"
#include "common/WebPageScript.h"
#include "core/global/ActiveViewQueries.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "platform_ado/AdoTestEngines.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "platform/webview/WebView.h"
#include "core/helpers/VideoURL.h"
#include "services/musicinfo/pipeline/ArtistRenderClass.h"
#include "services/musicinfo/pipeline/MIBHtmlSanitizer.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"

#include "browser/summary/SummaryItems.h"
#include "core/events/TavrinBaseEventManager.h"
#include "shell/commands/NavigationRequests.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/commands/ToolWindows.h"
#include "libraryupdate/ManagementDataModule.h"
#include "core/global/Z9GlobalServices.h"

#include <QAction>
#include <QMenu>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QWebEngineView>

#include <functional>
#include <tuple>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// Runs a table of addresses through MIBNavigationFor and compares the decision alone. The
// main-frame flag matters as much as the scheme: the page scheme, a command link and an https
// address are accepted in the main frame, and the same kinds are refused when the flag is false. A
// failure prints just the address, so for the two rows with the same page address the expected
// value tells which one broke.
TEST(MIBNavigation, WhereAPageGoes)
{
  using N = TMIBNavigation;
  // Rows are read as address, main frame, decision. QUrl lowers the case of a scheme while
  // parsing, which is why the HTTPS row counts as a web address like the http one. The row with
  // three slashes has a web scheme but an empty host, and that is enough to refuse it. A command
  // link is also judged by its member: ShowArtist is a command, ShowPicture is refused.
  const struct
  {
    const char *Url;
    bool MainFrame;
    N Expected;
  } cases[] = {
      {"tavrin-page:///tmp/x/mib_{1}.html", true, N::LoadInPlace},
      {"tavrin-page:///tmp/x/mib_{1}.html", false, N::Refuse},
      {"tavrin-cmd:ShowArtist?a=Squid_Ink", true, N::Command},
      {"tavrin-cmd:ShowPicture?a=/etc/passwd", true, N::Refuse},
      {"tavrin-cmd:ShowArtist?a=x", false, N::Refuse},
      {"http://example.org/a", true, N::OpenOutside},
      {"HTTPS://example.org/a", true, N::OpenOutside},
      {"https://example.org/a", false, N::Refuse},
      // "http://" inside another address is no web address.
      {"file:///tmp/http://x", true, N::Refuse},
      {"ftp://example.org/http://x", true, N::Refuse},
      {"javascript:alert(1)", true, N::Refuse},
      {"data:text/html,<p>x</p>", true, N::Refuse},
      {"about:blank", true, N::Refuse},
      {"http:///nohost", true, N::Refuse},
  };
  for (const auto &c : cases) {
    // A new link object for each row, so nothing that one classification leaves in it can reach
    // the next. Its content is not compared here; the test below covers what a command link calls.
    TMIBCommandLink link;
    EXPECT_EQ(MIBNavigationFor(QUrl(QLatin1String(c.Url)), c.MainFrame, link), c.Expected) << c.Url;
  }
}

// The argument holds an apostrophe, a double quote and "]]>", the characters that would end a
// quoted script text or a CDATA section. The recorder writes a call as "Member(argument)", so the
// comparison shows that the member was chosen by its name and that the argument arrived whole.
TEST(MIBNavigation, CommandLinksCallTheirMember)
{
  TRecordingController controller;
  // The five members a command link may call. Their order counts, because the recorded calls are
  // compared as an ordered list.
  const char *const members[] = {"ShowArtist", "ShowAlbumLink", "ShowGenre", "ShowYear", "ShowLabel"};
  for (const char *m : members)
    EXPECT_TRUE(DispatchMIBCommand({QLatin1String(m), QStringLiteral("a'b\"]]>")}, controller));
  // A name outside the list gives false. This stands before the comparison of Calls on purpose:
  // had the refused member still been called, a sixth entry would make that comparison fail.
  EXPECT_FALSE(DispatchMIBCommand({QStringLiteral("ShowPicture"), QStringLiteral("/etc/passwd")}, controller));
  EXPECT_EQ(controller.Calls, (QStringList{"ShowArtist(a'b\"]]>)", "ShowAlbumLink(a'b\"]]>)", "ShowGenre(a'b\"]]>)",
                                           "ShowYear(a'b\"]]>)", "ShowLabel(a'b\"]]>)"}));
}

// Drives TMIBKeys without a window and without waiting. Every action writes its name into one log,
// and the keypad timer is fired by calling KeypadTimerFired, so the test does not depend on real
// time. The log shows both what ran and in which order.
TEST(MIBKeys, TableWithTheTimerTickedByHand)
{
  QStringList done;
  bool mini = false;
  TMIBKeyActions actions;
  // Makes an action that logs a fixed name. The inner function keeps the bare pointer, which is
  // fine for the string literals used here because they live as long as the program; a temporary
  // string would not do.
  const auto record = [&done](const char *AName) { return [&done, AName] { done << QLatin1String(AName); }; };
  actions.Back = record("Back");
  actions.Next = record("Next");
  actions.Help = record("Help");
  actions.SuggestArtist = record("SuggestArtist");
  actions.SuggestAlbum = record("SuggestAlbum");
  actions.DatabaseManagement = record("Management");
  actions.FocusDocument = record("Focus");
  actions.CastApplication = [&done](TTavrinEvent AEvent) { done << "app:" + QString::fromLatin1(TavrinEventName(AEvent)); };
  actions.CastBrowser = [&done](TTavrinEvent AEvent) { done << "browser:" + QString::fromLatin1(TavrinEventName(AEvent)); };
  // Mini mode is asked through a function and not handed over as a value, so the table below can
  // switch it between rows while the same TMIBKeys object goes on being used.
  actions.MiniMode = [&mini] { return mini; };
  TMIBKeys keys(actions);
  // A whole keystroke. Press and release are sent as a pair because TMIBKeys remembers which keys
  // are held down; a press without its release would change what later releases do, as the last
  // part of this test shows.
  const auto release = [&keys](int AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    keys.KeyPressed(AKey);
    keys.KeyReleased(AKey, AMods);
  };

  // Backspace twice within the timer goes back once; after it fired, again.
  release(Qt::Key_Backspace);
  EXPECT_TRUE(keys.KeypadTimer().isActive());
  release(Qt::Key_Backspace);
  // The second Backspace came while the timer was running and added nothing: one Back and one
  // Focus for two keystrokes.
  EXPECT_EQ(done, (QStringList{"Back", "Focus"}));
  keys.KeypadTimerFired();
  EXPECT_FALSE(keys.KeypadTimer().isActive());
  release(Qt::Key_Backspace);
  // Of the three new entries the first Focus comes with the timer's tick, and the last two come
  // from the third Backspace. The tick therefore writes to the log as well, which the loop below
  // has to allow for.
  EXPECT_EQ(done, (QStringList{"Back", "Focus", "Focus", "Back", "Focus"}));

  // In mini mode the plain function keys that change the browser do nothing, while Help and the
  // Ctrl toggle of the left side bar still work. Left without Alt and Ctrl+A without Alt are there
  // to show that the modifiers are needed, not just the key.
  const struct
  {
    int Key;
    Qt::KeyboardModifiers Mods;
    bool Mini;
    QStringList Expected;
  } cases[] = {
      {Qt::Key_Left, Qt::AltModifier, false, {"Back", "Focus"}},
      {Qt::Key_Right, Qt::AltModifier, false, {"Next", "Focus"}},
      {Qt::Key_Left, Qt::NoModifier, false, {}},
      {Qt::Key_F11, Qt::ControlModifier, true, {"browser:dvgToggleLeftSideBar"}},
      {Qt::Key_F12, Qt::ControlModifier, false, {"browser:dvgToggleRightSideBar"}},
      {Qt::Key_F8, Qt::NoModifier, false, {"app:heChangeToMusicLibrary"}},
      {Qt::Key_F9, Qt::NoModifier, false, {"app:heChangeToArtistBrowser"}},
      {Qt::Key_F10, Qt::NoModifier, false, {"app:heChangeToAlbumBrowser"}},
      {Qt::Key_F12, Qt::NoModifier, false, {"app:heChangeToPlaylistBrowser"}},
      {Qt::Key_F3, Qt::NoModifier, false, {"app:heChangeToSimpleSearch"}},
      {Qt::Key_F8, Qt::NoModifier, true, {}},
      {Qt::Key_F9, Qt::NoModifier, true, {}},
      {Qt::Key_F10, Qt::NoModifier, true, {}},
      {Qt::Key_F11, Qt::NoModifier, true, {}},
      {Qt::Key_F12, Qt::NoModifier, true, {}},
      {Qt::Key_F3, Qt::NoModifier, true, {}},
      {Qt::Key_F1, Qt::NoModifier, true, {"Help"}},
      {Qt::Key_F6, Qt::NoModifier, false, {"browser:dvgSetFocusToNowPlaying"}},
      {Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, false, {"SuggestArtist"}},
      {Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, false, {"SuggestAlbum"}},
      {Qt::Key_A, Qt::ControlModifier, false, {}},
  };
  // Each row starts from the same state. A row that goes back or forward may leave the timer
  // running, which would swallow the action of the row after it, so the timer is fired first; the
  // log is cleared again afterwards because the firing itself logs a Focus.
  for (const auto &c : cases) {
    done.clear();
    mini = c.Mini;
    keys.KeypadTimerFired();
    done.clear();
    release(c.Key, c.Mods);
    EXPECT_EQ(done, c.Expected) << c.Key << " mini " << c.Mini;
  }
  // Held down: Backspace makes any release go back, D makes Ctrl's open the management.
  mini = false;
  // The timer is fired once more so that the Back expected below is not held up by a row of the
  // table, and the Focus this logs is dropped.
  keys.KeypadTimerFired();
  done.clear();
  // Backspace stays down while another key is released. The release of X gives the Back; the
  // release of Backspace that follows adds nothing. Then D is held while Ctrl is released, which
  // opens the management. The log must hold just these two entries, so no Focus is expected on
  // this path.
  keys.KeyPressed(Qt::Key_Backspace);
  keys.KeyReleased(Qt::Key_X, Qt::NoModifier);
  keys.KeyReleased(Qt::Key_Backspace, Qt::NoModifier);
  keys.KeyPressed(Qt::Key_D);
  keys.KeyReleased(Qt::Key_Control, Qt::NoModifier);
  EXPECT_EQ(done, (QStringList{"Back", "Management"}));
}

// The view is the music-information browser, so that Refresh shows pages.
class TInMIB : public TActiveViewQueries
{
public:
  // The one query that is answered differently here; the others keep what the base class says. It
  // is installed with SetActiveViewQueries and must be taken out again with a null, since the
  // setting outlives the test that made it.
  bool IsInMIB() const override { return true; }
};

// An ASSERT may only stand in a function returning void, and it leaves this helper, not the test
// that called it. The file is closed, and so written out, when f goes out of scope, which is
// before the engine is asked to load it.
void WritePageFile(const QString &APath, const QByteArray &ABytes)
{
  QFile f(APath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(ABytes);
}

// The stored text of a link the review editor makes on the word "made".
QString EditorMadeLink()
{
  // Builds the link with the real editor instead of writing its stored form by hand, so the bridge
  // test follows the text from the editor through the sanitizer to the controller. The whole text
  // is selected first because the link is made on the selection. The argument is: Rock 'n' Roll, a
  // single backslash, 100%.
  TAbstractHTMLEditForm editor(nullptr, QStringLiteral("AbstractHTMLEditForm"), nullptr);
  editor.LoadDocument(QStringLiteral("made"));
  editor.Editor()->selectAll();
  editor.CreateLink(QStringLiteral("ShowArtist"), QStringLiteral("Rock 'n' Roll \\ 100%"));
  return editor.Document();
}

// Follows one page from the file to the controller. A biography goes through the sanitizer into a
// page that loads the skin's scripts; its links are then clicked in a real engine, and the
// recording controller, the recorder of desktop addresses and the loopback server show where each
// click ended. The order of the steps matters, because all of them use the same page and the same
// recorders, and the last part replaces the page with the user's own address.
TEST(MIBBrowserView, PagesReachTheControllerThroughTheBridgeOnly)
{
  // Has two uses. While the skin's page is shown the server must not be asked for anything,
  // although the biography names its address in a picture and a frame. Later it serves the user's
  // own start page, whose link leads to "/next" on the same server.
  LoopbackHttpServer server("<html><head><title>custom</title></head><body><p id=\"p\">custom start</p>"
                            "<a id=\"in\" href=\"/next\">next</a></body></html>",
                            "200 OK", "text/html");
  ASSERT_GT(server.Port(), 0);
  const QString remote = QStringLiteral("http://127.0.0.1:%1/").arg(server.Port());
  const QString root = MakeTempDir(QStringLiteral("mibview")), temp = root + QStringLiteral("/temp/"),
                outside = root + QStringLiteral("/outside");
  const QString skin = SourcePath("/resources/MIB/Default/");
  for (const QString &d : {temp, outside})
    ASSERT_TRUE(QDir().mkpath(d));
  // A file that exists but lies outside the two folders allowed with SetPageRoots further down.
  // Since it is really there, a link to it that leads nowhere is not explained by a missing file.
  WritePageFile(outside + QStringLiteral("/secret.html"), "<p>secret</p>");

  // A stored biography as the pipeline puts it on a page: through the sanitizer, which keeps the stored link form
  // as a command link and turns everything else into text.
  const QString biography = TMIBHtmlSanitizer::Sanitize(
      QStringLiteral("<p>Bio <script>window.external.ShowArtist('script')</script>"
                     "<img src=\"%1x.png\" onerror=\"window.external.ShowArtist('onerror')\">"
                     "<a href=\"javascript:window.external.ShowPicture('/etc/passwd')\">js</a>"
                     "<a href=\"javascript:alert(1)\">js2</a>"
                     "<iframe src=\"%1\"></iframe><a href=\"file://%2/secret.html\">file</a>"
                     "<a href=\"JavaScript: window.external.ShowArtist('Squid_Ink');\">stored</a>"
                     "<a href=\"http://example.org/http\">web</a>"
                     "<a href=\"https://example.org/https\">webs</a></p>")
          .arg(remote, outside) +
      EditorMadeLink());
  const QString skinAddress = MIBSkinAddress(skin);
  // The page is joined with + and not filled in with arg, because the biography may contain
  // percent signs of its own, which arg could take for place markers. The biography goes in as it
  // is: the sanitizer has already turned it into markup meant for a page.
  const QByteArray html =
      ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>page</title>"
       "<script src=\"" + skinAddress + "qwebchannel.js\"></script><script src=\"" + skinAddress + "mib.js\"></script>"
       "</head><body><a id=\"artist\" href=\"tavrin-cmd:ShowArtist?a=id_12\">artist</a><div id=\"bio\">" + biography +
       "</div></body></html>")
          .toUtf8();
  const QString page = temp + QStringLiteral("mib_{1}.html");
  WritePageFile(page, MIBPageBytes(html));

  // RefreshView, called near the end for the start address, shows pages only while the program
  // counts the music-information browser as the active view.
  SetActiveViewQueries(std::make_unique<TInMIB>());
  UrlRecorder recorder;
  // Qt now hands web addresses opened on the desktop to the recorder's Open slot, so no browser
  // starts and the test can compare the addresses. Qt keeps the pointer to the recorder, so the
  // handlers must be removed before the recorder is destroyed.
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "Open");
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");
  // A shared_ptr calls its deleter even when it holds a null pointer, which makes it a clean-up
  // that also runs when an ASSERT leaves the test early. It is declared after the recorder and so
  // runs before the recorder is destroyed. It also takes back the active view and the start
  // address, which are settings of the whole program.
  const std::shared_ptr<void> restore(nullptr, [](void *) {
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    SetActiveViewQueries(nullptr);
    Glo()->Reg()->SetCustomMIBURL(QString());
  });
  // The controller and the history are made outside the inner block and shared with the view, so
  // the view can go first, while the handlers and settings are still in place.
  auto controller = std::make_shared<TRecordingController>();
  auto history = std::make_shared<TMIBHistory>();
  {
    std::unique_ptr<TMIBBrowserFileList> view =
        TTavrinAbstractBrowserSubViewFrame::CreateView<TMIBBrowserFileList>(false, history, controller);
    TWebView *wb = view->Wb();
    ASSERT_NE(wb->EngineView(), nullptr);
    view->resize(600, 400);
    view->show();
    QWebEngineView &engine = *wb->EngineView();
    // The folders pages may be loaded from: the rendered page and the skin's scripts. The folder
    // named outside is left out. This has to be set before the first page is shown.
    TWebView::SetPageRoots({temp, skin});
    // The spy is connected before the page is asked for; made afterwards, it could miss the signal
    // and wait until the time runs out.
    QSignalSpy loaded(&engine, &QWebEngineView::loadFinished);
    wb->ShowUrl(MIBPageAddress(page));
    ASSERT_TRUE(loaded.wait(30000));
    ASSERT_TRUE(loaded.first().at(0).toBool());
    // The skin's script made the published object window.external, with the members on the list only.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return RunPageScript(engine, QStringLiteral("typeof window.external.ShowArtist")).toString() == "function"; },
        10000));
    // The wait above has already shown that the object is there, so "undefined" here means that
    // the member is not offered, and not that the channel is still being set up. Without that wait
    // these two checks would pass on an empty page as well.
    EXPECT_EQ(RunPageScript(engine, QStringLiteral("typeof window.external.ShowPicture")).toString(), "undefined");
    EXPECT_EQ(RunPageScript(engine, QStringLiteral("typeof window.external.PlayFile")).toString(), "undefined");
    EXPECT_EQ(RunPageScript(engine, QStringLiteral("typeof window.external.SetCollapsedState")).toString(), "function");

    // A link by its text (stored texts keep no attributes but href); false when the page has none.
    const auto click = [&](const char *AText) {
      // The text is put between single quotes in the script, so it must not contain an apostrophe
      // itself. The script clicks the first link whose text is exactly the one given, and returns
      // whether it found one; what the click leads to comes later and has to be waited for
      // separately.
      const bool found = RunPageScript(engine, QStringLiteral("(function () { const a = Array.from(document.links).find("
                                                              "l => l.textContent == '%1'); if (a) a.click(); "
                                                              "return !!a; })()")
                                                   .arg(QLatin1String(AText)))
                             .toBool();
      // The script returns before the engine has dealt with the navigation. This pause gives a
      // call that must not come the time to show up.
      QTest::qWait(200);
      return found;
    };
    // The page's own command link, written as "tavrin-cmd:ShowArtist?a=id_12", arrives as
    // ShowArtist(id_12): the id form is passed on as it stands and is not resolved to a name on
    // the way.
    EXPECT_TRUE(click("artist"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->Calls.isEmpty(); }, 5000));
    EXPECT_EQ(controller->Calls, QStringList{"ShowArtist(id_12)"});
    controller->Calls.clear();
    // The stored text: nothing of it calls the program but its stored link.
    for (const char *text : {"js", "js2", "file"})
      click(text);
    // Whether the three links above were found is not checked, since the sanitizer may leave them
    // as plain text; what counts is that no call comes of them. A further pause makes sure that a
    // late call would still be seen before the list is compared.
    QTest::qWait(300);
    EXPECT_TRUE(controller->Calls.isEmpty()) << qPrintable(controller->Calls.join(u' '));
    // In the stored biography this link is a script call, "JavaScript:
    // window.external.ShowArtist('Squid_Ink');". The sanitizer knows this one form and makes a
    // command link of it, so the name in the quotes becomes the argument.
    EXPECT_TRUE(click("stored"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->Calls.isEmpty(); }, 5000));
    EXPECT_EQ(controller->Calls, QStringList{"ShowArtist(Squid_Ink)"});
    // A link the HTML editor made, with an apostrophe, a backslash and "%" in the name: one argument, whole.
    controller->Calls.clear();
    // The name passes through the editor's stored form, the sanitizer and the address of a command
    // link, and each of them could damage a quote, a backslash or a percent sign. It must come out
    // as the text given to CreateLink.
    EXPECT_TRUE(click("made"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->Calls.isEmpty(); }, 5000));
    EXPECT_EQ(controller->Calls, QStringList{"ShowArtist(Rock 'n' Roll \\ 100%)"});
    // A call through the channel arrives as well, and a page cannot take the object away.
    controller->Calls.clear();
    // deleteLater is a slot of every QObject, so an object published as it is could be asked by a
    // page to destroy itself. The trailing 1 gives the script a plain value to return.
    RunPageScript(engine, QStringLiteral("window.external.deleteLater(); 1"));
    // A deferred deletion runs from the event loop. Waiting here lets it happen, if it is going
    // to, before the next call tries the bridge; without the pause that call might get through to
    // an object about to go.
    QTest::qWait(300);
    RunPageScript(engine, QStringLiteral("window.external.SetCollapsedState('state_mib_bio', 1); 1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->Calls.isEmpty(); }, 5000));
    EXPECT_EQ(controller->Calls, QStringList{"SetCollapsedState(state_mib_bio,1)"});
    // Web links go to the desktop; the page stays.
    EXPECT_TRUE(click("web"));
    EXPECT_TRUE(click("webs"));
    // Opening an address outside happens after the click has returned, so both are waited for.
    // They are then compared in the order of the clicks, http before https.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.Urls.size() == 2; }, 5000));
    EXPECT_EQ(recorder.Urls, (QList<QUrl>{QUrl("http://example.org/http"), QUrl("https://example.org/https")}));
    EXPECT_EQ(engine.url(), MIBPageAddress(page));
    // Neither the picture nor the frame of the biography was fetched from the loopback server.
    // This check has to come before the start address is set, because from then on the server is
    // asked for pages.
    EXPECT_EQ(server.Requests(), 0);

    // The user's own start address: shown without the bridge, its links load in place.
    Glo()->Reg()->SetCustomMIBURL(remote);
    // Drops the load signals of the skin's page, so that the wait below ends with the load of the
    // start address and not at once on an old entry.
    loaded.clear();
    view->RefreshView();
    EXPECT_TRUE(view->IsSpecURL());
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_EQ(RunPageScript(engine, QStringLiteral("document.getElementById('p').textContent")).toString(),
              "custom start");
    // In Qt WebEngine the qt object carries the channel's transport into a page. Without it a page
    // cannot connect to the bridge even if it brings the channel script along.
    EXPECT_EQ(RunPageScript(engine, QStringLiteral("typeof qt")).toString(), "undefined");
    EXPECT_EQ(RunPageScript(engine, QStringLiteral("typeof window.external.ShowArtist")).toString(), "undefined");
    loaded.clear();
    EXPECT_TRUE(click("next"));
    // The click already waits a moment, and the local page may finish loading in that time.
    // Waiting alone would then look for a further signal that does not come, so signals already
    // collected are looked at first.
    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(30000));
    EXPECT_EQ(engine.url(), QUrl(remote + QStringLiteral("next")));
    // Still the two addresses from before: on the user's own page a web link is followed in the
    // view and not handed to the desktop.
    EXPECT_EQ(recorder.Urls.size(), 2);
  }
}

// ---- over a small library ----

// Party mode on for the scope; the password window answers as told and counts how often it was asked.
struct TPartyMode
{
  // The hook keeps a pointer to this object, so the object must stay where it is and the
  // destructor must remove the hook. Answer is read each time the window is asked for, which lets
  // a test change it between two commands.
  TPartyMode()
  {
    Glo()->Session()->SetPartyModeActive(true);
    SetPartyModePasswordExecHook([this](TPartyModePasswordForm *) {
      ++Asked;
      return int(Answer);
    });
  }
  // The hook goes first, since it points into this object. Turning party mode off a second time,
  // after a test has already done so itself, changes nothing.
  ~TPartyMode()
  {
    SetPartyModePasswordExecHook({});
    Glo()->Session()->SetPartyModeActive(false);
  }
  int Asked = 0;
  // Refused unless a test says otherwise, so a command that asks for the password does not run by
  // default.
  QDialog::DialogCode Answer = QDialog::Rejected;
};

// A database with a schema of its own, a few rows and a view for each test and each engine. The
// view renders with connections from a factory while the tests read and write through FCon. The
// recording controller notes what the page calls, and FShown notes each page as it is shown, so a
// test can tell a page made again from one left standing.
class MIBBrowserPages : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    // Ends the set-up before anything is made when the engine cannot be used. TearDown still runs
    // then, and copes with it because resetting an empty pointer does nothing.
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, GetParam() == TTestEngine::MariaDb ? dtMySQL : dtAccess, schema::kCurrentMinor);
    // The helper gets a plain pointer while the fixture keeps ownership, so TearDown has to take
    // it back before the connection is destroyed.
    TDatabaseCommandHelper::SetMainConnection(FCon.get());
    FSettings.SkinFolder = SourcePath("/resources/MIB/Default/");
    FSettings.TempFolder = MakeTempDir(QStringLiteral("mibviewpages")) + QLatin1Char('/');
    // The rows go in with parents first: library, volume, artist and albums before the tracks that
    // name them. Track 1 is on album 1. Track 2 is a subtrack of track 1 with no album of its own,
    // so its album can only be found through its parent. Album 2 starts without tracks.
    for (const char *sql :
         {"INSERT INTO tblLibraries (Library_ID, LibraryName, LibraryType, IconIndex) VALUES (1, 'Music', 0, 0)",
          "INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName, IconIndex) VALUES (1, 1, 'Disc', 0)",
          "INSERT INTO tblCountries (Country_ID, CountryName) VALUES (1, '')",
          "INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID) VALUES (1, 'Abba', 'Abba', 1)",
          "INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, ReleaseYear) VALUES (1, 'Arrival', 'Abba', 1976)",
          "INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, ReleaseYear) VALUES (2, 'Voulez-Vous', 'Abba', 1979)",
          "INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, title) VALUES "
          "(1, 1, '/m', 'a.flac', 1, 'Abba', 'Dancing Queen')",
          "INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, title, Parent_Detail_ID) VALUES "
          "(2, 1, '/m', 'a.flac', NULL, 'Abba', 'Part two', 1)",
          "INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) VALUES (1, 'Abba', 1, 0)"})
      FCon->Execute(QString::fromUtf8(sql));
    FHistory = std::make_shared<TMIBHistory>();
    FController = std::make_shared<TRecordingController>();
    FView = TTavrinAbstractBrowserSubViewFrame::CreateView<TMIBBrowserFileList>(
        false, FHistory, FController, [](int AAlbumID) {
          // Stands in for the album's record: an object whose name tells which album was asked
          // for, for example "album 2". PagesHandOnTheirAlbum reads these names from the events.
          auto item = std::make_unique<QObject>();
          item->setObjectName(QStringLiteral("album %1").arg(AAlbumID));
          return item;
        });
    // The settings are asked for through a function, so the view sees what FSettings holds at that
    // moment. The function uses the fixture, which is why the view has to go before the fixture's
    // other members.
    FView->SetSettingsSource([this] { return FSettings; });
    // Every call opens a further connection to the same database. Pages are therefore not read
    // through FCon, and rows that a test writes inside a transaction must be committed before it
    // asks for a page.
    FView->SetConnectionFactory([this] { return TConnectionLease::Own(std::make_unique<TAdoConnection>(FDb->Params())); });
    // One file path per page shown, pages shown again through Back and Forward included. The tests
    // use the number of entries as a counter and the last entry as the page on screen.
    FView->SetPageShown([this](const QString &AFile) { FShown << AFile; });
  }
  // The order is that of use: the view works with the connections and the controller, the helper
  // points at FCon, and FCon is open on the database that goes last.
  void TearDown() override
  {
    FView.reset();
    TDatabaseCommandHelper::SetMainConnection(nullptr);
    FCon.reset();
    FDb.reset();
  }
  // Returns at once when nothing is being rendered, so it is of use after a call that has started
  // a page, not before an event that will start one later. It says nothing about the engine, which
  // may still be loading the page; tests that look into the page wait for loadFinished as well.
  void WaitIdle()
  {
    ASSERT_TRUE(QTest::qWaitFor([this] { return !FView->Rendering(); }, 20000));
  }
  // The first album's page shown in the engine, its bridge's members there.
  void ShowAlbumPage()
  {
    // An ASSERT in here leaves just this helper, so the callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE. The spy is made before the page is asked for, and signals collected
    // while waiting for the rendering are accepted. The last wait is for the bridge, which the
    // page's script sets up after loading; until then window.external lacks the program's members.
    FView->resize(700, 500);
    FView->show();
    QWebEngineView &engine = *FView->Wb()->EngineView();
    QSignalSpy loaded(&engine, &QWebEngineView::loadFinished);
    FView->RenderPage(mptAlbum, QStringLiteral("1"), -1);
    WaitIdle();
    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(30000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return RunPageScript(engine, QStringLiteral("typeof window.external.PlayAlbum")).toString() == "function"; },
        10000));
  }
  // The history as texts in index order, so that a whole history can be compared at once and a
  // failure prints both lists readably.
  QStringList Entries() const
  {
    QStringList out;
    for (int i = 0; i < FHistory->Count(); ++i)
      out << FHistory->Item(i).ToString();
    return out;
  }

  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  TMIBRenderSettings FSettings;
  std::shared_ptr<TMIBHistory> FHistory;
  std::shared_ptr<TRecordingController> FController;
  std::unique_ptr<TMIBBrowserFileList> FView;
  QStringList FShown;
};

// Follows the history through one session, each step building on the last. The count of pages
// shown serves as a check alongside it: one after the first part, two with the second album, three
// and four with Back and Forward, five with the track page.
TEST_P(MIBBrowserPages, HistoryRecordsThePagesShown)
{
  // A request while another renders: only the second is shown and recorded, the artist by its name.
  FView->RenderPage(mptAlbum, QStringLiteral("1"), -1);
  // Asked for before the event loop has run, so the first request cannot have finished. The value
  // "id_1" names the artist by id; the entry is expected under the name Abba, so the id is
  // resolved before the page is recorded.
  FView->RenderPage(mptArtist, QStringLiteral("id_1"), -1);
  WaitIdle();
  ASSERT_EQ(FShown.size(), 1);
  EXPECT_EQ(Entries(), QStringList{TMIBHistoryItem(mptArtist, QStringLiteral("Abba"), -1).ToString()});
  EXPECT_EQ(FView->ActivePage(), mptArtist);
  EXPECT_FALSE(FView->Action(QStringLiteral("BackAction"))->isEnabled());
  EXPECT_TRUE(FView->Action(QStringLiteral("DownloadArtistAction"))->isEnabled());

  FView->RenderPage(mptAlbum, QStringLiteral("2"), -1);
  WaitIdle();
  EXPECT_EQ(FView->SelectedAlbumID(), 2);
  EXPECT_TRUE(FView->Action(QStringLiteral("BackAction"))->isEnabled());
  EXPECT_FALSE(FView->Action(QStringLiteral("DownloadArtistAction"))->isEnabled());
  // Back and forward show the pages again without recording them.
  FView->Action(QStringLiteral("BackAction"))->trigger();
  WaitIdle();
  EXPECT_EQ(FView->ActivePage(), mptArtist);
  // Two entries, as before Back: moving in the history changes the position and not the list. Back
  // goes to position 0, and Forward returns to position 1.
  EXPECT_EQ(FHistory->Count(), 2);
  EXPECT_EQ(FHistory->Position(), 0);
  FView->Action(QStringLiteral("NextAction"))->trigger();
  WaitIdle();
  EXPECT_EQ(FView->ActivePage(), mptAlbum);
  EXPECT_EQ(FHistory->Position(), 1);
  EXPECT_EQ(FShown.size(), 4);

  // A subtrack's track page belongs to its parent's album.
  FView->RenderPage(mptTrack, QString(), 2);
  WaitIdle();
  EXPECT_EQ(FView->ActivePage(), mptTrack);
  EXPECT_EQ(FView->SelectedAlbumID(), 1);
  EXPECT_TRUE(FView->Action(QStringLiteral("AddFavouriteAction"))->isEnabled());

  // A page that cannot be made leaves the page on screen and the history as they were.
  const QStringList before = Entries();
  // Makes the artist page fail inside the rendering while the rest of the library stays usable.
  // The table need not be put back, because each test has a database of its own, but no artist
  // page can be made after this.
  FCon->Execute(QStringLiteral("DROP TABLE tblArtistRelations"));
  FView->RenderPage(mptArtist, QStringLiteral("Abba"), -1);
  WaitIdle();
  EXPECT_EQ(FShown.size(), 5);
  EXPECT_EQ(FView->ActivePage(), mptTrack);
  EXPECT_EQ(Entries(), before);
  // The failed rendering must not remove the file of the page still on screen, or a reload of it
  // would find nothing.
  EXPECT_TRUE(QFileInfo::exists(FShown.last()));
  // Home clears the history; the start page is not on it twice.
  FView->Action(QStringLiteral("HomeAction"))->trigger();
  WaitIdle();
  EXPECT_EQ(Entries(), QStringList{TMIBHistoryItem(mptStart, QString(), -1).ToString()});
  EXPECT_FALSE(FView->Action(QStringLiteral("AddFavouriteAction"))->isEnabled());
}

// "Add to Favourites" keeps the page shown; the favourites menu lists it, in another view over the same library
// too (as after a restart), and opens it with the same page and arguments as a new step; "Manage Favourites"
// renames, reorders and deletes.
TEST_P(MIBBrowserPages, FavouritesKeptAndOpened)
{
  // The favourites are kept in the library and not in the view, and that is what the test leans
  // on: a second view lists what the first one added, and the dialog changes the same rows through
  // FCon.
  FView->RenderPage(mptAlbum, QStringLiteral("1"), -1);
  WaitIdle();
  ASSERT_TRUE(FView->Action(QStringLiteral("AddFavouriteAction"))->isEnabled());
  FView->Action(QStringLiteral("AddFavouriteAction"))->trigger();
  FView->RenderPage(mptArtist, QStringLiteral("Abba"), -1);
  WaitIdle();
  FView->Action(QStringLiteral("AddFavouriteAction"))->trigger();

  // Has an empty history of its own, so its menu cannot come from pages it has shown. It gets no
  // settings and no connection factory, because it fills its menu and renders nothing.
  auto other = TTavrinAbstractBrowserSubViewFrame::CreateView<TMIBBrowserFileList>(
      false, std::make_shared<TMIBHistory>(), FController, [](int) { return std::make_unique<QObject>(); });
  other->FillFavouritesMenu();
  QStringList texts;
  QAction *first = nullptr;
  // The favourites are picked out by the start of their object names, since the menu may hold
  // commands besides them.
  for (QAction *a : other->FavouritesMenu()->actions())
    if (a->objectName().startsWith(QLatin1String("Favourite_"))) {
      texts << a->text();
      first = first ? first : a;
    }
  EXPECT_EQ(texts, (QStringList{"Arrival", "Abba"}));
  other.reset();

  EXPECT_EQ(FView->findChild<QMenu *>(QStringLiteral("FavTBXPopupMenu")), FView->FavouritesMenu());
  FView->FillFavouritesMenu();
  // The artist page is on screen, added after the album. Opening the favourite must show the album
  // and add one entry at the end, unlike Back, which would move to the entry already there.
  const int before = FHistory->Count();
  for (QAction *a : FView->FavouritesMenu()->actions())
    if (a->text() == QLatin1String("Arrival"))
      a->trigger();
  WaitIdle();
  EXPECT_EQ(FView->ActivePageItem().ToString(), TMIBHistoryItem(mptAlbum, QStringLiteral("1"), -1).ToString());
  EXPECT_EQ(FHistory->Count(), before + 1);

  TManageFavouritesDialog dialog(*FCon);
  ASSERT_EQ(dialog.List()->count(), 2);
  // The ampersand is part of the new name. In a menu it would mark a shortcut key, so this checks
  // that the stored description keeps the text as typed.
  dialog.List()->item(0)->setText(QStringLiteral("Arrival & more"));
  dialog.List()->setCurrentRow(0);
  // Moves the selected first row down by one: "Arrival & more, Abba" becomes "Abba, Arrival &
  // more". Neither the new name nor the order is compared until Apply has written them.
  dialog.MoveSelected(1);
  dialog.Apply();
  QStringList stored;
  for (const TMIBFavourite &f : GetFavourites(*FCon))
    stored << f.Description;
  EXPECT_EQ(stored, (QStringList{"Abba", "Arrival & more"}));
  // Row 0 is now Abba, so that one is deleted. What remains still points to album 1: renaming
  // changed the description and left the page and its arguments alone.
  dialog.List()->setCurrentRow(0);
  dialog.DeleteSelected();
  dialog.Apply();
  ASSERT_EQ(GetFavourites(*FCon).size(), 1);
  EXPECT_EQ(GetFavourites(*FCon).first().Item.ToString(), TMIBHistoryItem(mptAlbum, QStringLiteral("1"), -1).ToString());
}

// The last-played page of the skin in Qt WebEngine: its page links ask the bridge for that page of the plays and
// put its rows and navigation in place of those shown.
TEST_P(MIBBrowserPages, LastPlayedPagesThroughTheBridge)
{
  const QDateTime now = QDateTime::currentDateTime();
  // Sixty plays of track 1, each a minute older than the one before, so no two share a time. With
  // 50 entries to a page this gives a full first page and 10 entries on the second.
  for (int i = 0; i < 60; ++i)
    FCon->Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (1, ?)"), {now.addSecs(-60 * i)});
  // The recording controller does not query the library; it hands back the text set here. The
  // answer is made with the program's own getter for page 2 of 50, so the skin's script has to
  // cope with real data and not a sample.
  FController->PageXml = GetLastPlayedTracks(*FCon, 2, 50, FSettings.TempFolder, QStringLiteral("UTF-8"));
  FView->resize(700, 500);
  FView->show();
  QWebEngineView &engine = *FView->Wb()->EngineView();
  QSignalSpy loaded(&engine, &QWebEngineView::loadFinished);
  FView->RenderPage(mptLastPlayedTracks, QString(), -1);
  WaitIdle();
  ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(30000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return RunPageScript(engine, QStringLiteral("typeof window.external.MIBXML_GetLastPlayedTracks")).toString() ==
               "function";
      },
      10000));
  // Counted in the live document each time it is called, so the same function serves before and
  // after the page has changed its rows.
  const auto rows = [&] { return RunPageScript(engine, QStringLiteral("document.querySelectorAll('table.chart tr').length")).toInt(); };
  EXPECT_EQ(rows(), 50);
  FController->Calls.clear();
  ASSERT_TRUE(RunPageScript(engine, QStringLiteral("(function () { const a = document.querySelector('p.paging "
                                                   "a.page[data-page=\"2\"]'); if (a) a.click(); return !!a; })()"))
                  .toBool());
  // The 60 plays less the 50 of page 1. If the script added the rows instead of replacing them,
  // the count would be 60. The answer comes back through the channel after the click, hence the
  // wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return rows() == 10; }, 5000));
  EXPECT_EQ(FController->Calls, QStringList{"MIBXML_GetLastPlayedTracks(2,50)"});
  EXPECT_EQ(RunPageScript(engine, QStringLiteral("document.querySelector('p.paging span.current').textContent")).toString(),
            QStringLiteral("2"));
  // The rows keep their links: the artist through the command scheme, the title to the track's page.
  EXPECT_EQ(RunPageScript(engine, QStringLiteral("document.querySelector('table.chart a.command').getAttribute('href')"))
                .toString(),
            QStringLiteral("tavrin-cmd:ShowArtist?a=Abba"));
  FController->Calls.clear();
  RunPageScript(engine, QStringLiteral("document.querySelector('table.chart a.call').click(); 1"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !FController->Calls.isEmpty(); }, 5000));
  // Every play is of track 1, so whichever title link comes first must ask for that track.
  // value(0) gives an empty text when there is no call, where at(0) would stop the test program.
  EXPECT_EQ(FController->Calls.value(0), QStringLiteral("ShowTrack(1)"));
  // The page stays where it was.
  EXPECT_EQ(engine.url(), MIBPageAddress(FShown.last()));
}

// The most played tracks, top artists and most played artists pages of the skin in Qt WebEngine: page 2 of each
// through the bridge, its entries in place of page 1's, ranked on from 51.
TEST_P(MIBBrowserPages, ListPagesThroughTheBridge)
{
  // One transaction around the 210 inserts of the loop. It has to be committed before the first
  // page is asked for, because the view reads through a connection of its own and would not see
  // the rows.
  FCon->BeginTrans();
  for (int id = 100; id < 170; ++id) {
    const QString artist = QStringLiteral("Artist %1").arg(id);
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID) VALUES (?, ?, ?, 1)"),
                  {id, artist, artist});
    // The play counter is the track's id, from 100 to 169, so the order by plays is known in
    // advance and has no ties among these tracks.
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, title, "
                                 "PlayCounter) VALUES (?, 1, '/m', ?, 2, ?, ?, ?)"),
                  {id, QStringLiteral("%1.flac").arg(id), artist, QStringLiteral("Song %1").arg(id), id});
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) VALUES (?, ?, ?, 0)"),
                  {id, artist, id});
  }
  FCon->CommitTrans();
  FView->resize(700, 500);
  FView->show();
  QWebEngineView &engine = *FView->Wb()->EngineView();
  // Ranked by plays, Song 169 is first and rank 51 is 169 - 50 = Song 119. The first two lists
  // have 71 entries, 70 from the loop and one from the fixture, which leaves 21 for page 2. The
  // fixture's artist has no plays, so the third list has 70 and leaves 20. For the two artist
  // lists the rank "51" is looked for instead of a name.
  const struct
  {
    TMIBPageType Type;
    const char *Member, *FirstOnPage2;
    int Page2;
  } lists[] = {
      {mptMostPlayedTracks, "MIBXML_GetMostPlayed", "Song 119", 21},  // 71 tracks, the most played first
      {mptTopArtists, "MIB_GetTopArtists", "51", 21},                 // 71 artists with one track each
      {mptMostPlayedArtists, "MIB_GetMostPlayedArtists", "51", 20},   // 70 played artists
  };
  for (const auto &l : lists) {
    SCOPED_TRACE(l.Member);
    // Page 2 of this list, made before the page is shown and handed out when the skin asks for it.
    // It has to be renewed on every round, or the next list would get the entries of the last one.
    FController->PageXml = GetListPageData(*FCon, l.Type, 2, 50, FSettings.TempFolder, QStringLiteral("UTF-8"));
    // A spy for each round, so the load signal of the previous list cannot be taken for this
    // one's. The wait for the member below is repeated too, because each page is a new document
    // that connects to the bridge again.
    QSignalSpy loaded(&engine, &QWebEngineView::loadFinished);
    FView->RenderPage(l.Type, QString(), -1);
    WaitIdle();
    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(30000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return RunPageScript(engine, QStringLiteral("typeof window.external.%1").arg(QLatin1String(l.Member))).toString() ==
                 "function";
        },
        10000));
    const auto rows = [&] {
      return RunPageScript(engine, QStringLiteral("document.querySelectorAll('table.chart tr').length")).toInt();
    };
    EXPECT_EQ(rows(), 50);
    FController->Calls.clear();
    ASSERT_TRUE(RunPageScript(engine, QStringLiteral("(function () { const a = document.querySelector('p.paging "
                                                     "a.page[data-page=\"2\"]'); if (a) a.click(); return !!a; })()"))
                    .toBool());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows() == l.Page2; }, 5000));
    EXPECT_EQ(FController->Calls, QStringList{QLatin1String(l.Member) + QStringLiteral("(2,50)")});
    EXPECT_EQ(RunPageScript(engine, QStringLiteral("document.querySelector('p.paging span.current').textContent")).toString(),
              QStringLiteral("2"));
    const QString first =
        RunPageScript(engine, QStringLiteral("document.querySelector('table.chart tr').textContent")).toString();
    // The first row must carry on the ranking. A page that numbered its rows from 1 again would
    // have the right number of rows and still fail here.
    EXPECT_TRUE(first.contains(QLatin1String(l.FirstOnPage2))) << qPrintable(first);
  }
}

// The artist page's tabs in Qt WebEngine: each asks the program for one of the artist's further pages through the
// bridge and writes its entries below the tabs; the videos tab lists links to the watch pages and embeds nothing.
TEST_P(MIBBrowserPages, ArtistTabsThroughTheBridge)
{
  // A remix on album 2 with "<3>" in its title. The remixes tab is expected to show these
  // characters, so a script that wrote the title as markup would lose them. The track also brings
  // album 2 into the artist's discography.
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, title, "
                               "remix, relyear) VALUES (3, 1, '/m', 'c.flac', 2, 'Abba', 'Gimme <3>', 'Club Mix', 1979)"));
  FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) VALUES "
                               "(3, 'Abba', 1, 1)"));
  FCon->Execute(QStringLiteral("INSERT INTO tblVideos (Artist_ID, title, url) VALUES (1, 'Live', ?)"),
                {QStringLiteral("http://www.%1/watch?v=abc").arg(DefaultVideoSiteHost())});
  FView->resize(700, 500);
  FView->show();
  QWebEngineView &engine = *FView->Wb()->EngineView();
  QSignalSpy loaded(&engine, &QWebEngineView::loadFinished);
  FView->RenderPage(mptArtist, QStringLiteral("Abba"), -1);
  WaitIdle();
  ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(30000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return RunPageScript(engine, QStringLiteral("typeof window.external.MIBXML_GetArtistRemixes")).toString() == "function"; },
      10000));
  // Answer is a function, so the data is made when its tab is tried. Shown is a script that boils
  // the tab's content down to one text. The discography comes newest first, 1979 before 1976. In
  // the videos row the 0 after "v=abc" is no part of the address: the script appends the number of
  // object, embed and iframe elements, and there must be none.
  const struct
  {
    const char *Member;
    std::function<QString()> Answer;
    const char *Shown;  // a script over the tab's content
    QString Expected;
  } tabs[] = {
      {"MIBXML_GetArtistDiscography",
       [&] { return TArtistRenderClass::GetDiscographyXMLData(QStringLiteral("Abba"), FSettings.TempFolder, true, QStringLiteral("UTF-8"), FCon.get()); },
       "Array.from(document.querySelectorAll('div.tab-content a.command')).map(a => a.textContent + '=' + "
       "a.getAttribute('href')).join('|')",
       QStringLiteral("Voulez-Vous=tavrin-cmd:ShowAlbumLink?a=2|Arrival=tavrin-cmd:ShowAlbumLink?a=1")},
      {"MIBXML_GetArtistRemixes",
       [&] { return TArtistRenderClass::GetRemixesXMLData(QStringLiteral("Abba"), FSettings.TempFolder, QStringLiteral("UTF-8"), FCon.get()); },
       "Array.from(document.querySelectorAll('div.tab-content table.chart tr')).map(r => r.textContent).join('|')",
       QStringLiteral("Abba - Gimme <3>Voulez-Vous1979")},
      {"MIBXML_GetVideos", [&] { return TArtistRenderClass::GetVideosHTMLData(QStringLiteral("Abba"), FCon.get()); },
       "Array.from(document.querySelectorAll('div.tab-content a.video')).map(a => a.textContent + '=' + "
       "a.getAttribute('href')).join('|') + document.querySelectorAll('object, embed, iframe').length",
       QStringLiteral("Live=http://www.%1/watch?v=abc0").arg(DefaultVideoSiteHost())},
  };
  // The tabs are tried on the same page without loading it again, so each must also replace the
  // content of the tab before it.
  for (const auto &t : tabs) {
    SCOPED_TRACE(t.Member);
    FController->PageXml = t.Answer();
    FController->Calls.clear();
    ASSERT_TRUE(RunPageScript(engine, QStringLiteral("(function () { const a = document.querySelector('div.artist-tabs "
                                                     "a.tab[data-member=\"%1\"]'); if (a) a.click(); return !!a; })()")
                                          .arg(QLatin1String(t.Member)))
                    .toBool());
    // Kept outside the wait so that a failure can print the last content seen, which says more
    // than the fact that the time ran out.
    QString shown;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          shown = RunPageScript(engine, QLatin1String(t.Shown)).toString();
          return shown == t.Expected;
        },
        5000))
        << qPrintable(shown);
    // Clicking the tab must ask once, for its own member, with the artist's name and not an id.
    EXPECT_EQ(FController->Calls, QStringList{QLatin1String(t.Member) + QStringLiteral("(Abba)")});
  }
}

// The album page of the skin in Qt WebEngine: its buttons call the queue members with the album's and the
// tracks' ids, a data member's result comes back to the page's callback, and the Last.fm members are there.
TEST_P(MIBBrowserPages, AlbumPageButtonsCallTheQueueMembers)
{
  ASSERT_NO_FATAL_FAILURE(ShowAlbumPage());
  QWebEngineView &engine = *FView->Wb()->EngineView();
  // Clears the recorded calls, clicks the element and returns every call that followed, joined
  // into one text, so a button that called two members would not match. The selector stands
  // between double quotes in the script and must therefore use single quotes inside, as
  // data-text='1' does.
  const auto press = [&](const QString &ASelector) {
    FController->Calls.clear();
    const bool found =
        RunPageScript(engine, QStringLiteral("(function () { const b = document.querySelector(\"%1\"); if (b) b.click(); "
                                             "return !!b; })()")
                                  .arg(ASelector))
            .toBool();
    EXPECT_TRUE(found) << qPrintable(ASelector);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FController->Calls.isEmpty(); }, 5000)) << qPrintable(ASelector);
    return FController->Calls.join(u' ');
  };
  const struct
  {
    const char *Selector, *Call;
  } buttons[] = {
      {"a.call[data-member=PlayAlbum]", "PlayAlbum(1)"},
      {"a.call[data-member=EnqueueAlbumNext]", "EnqueueAlbumNext(1)"},
      {"a.call[data-member=EnqueueAlbum]", "EnqueueAlbum(1)"},
      {"a.call[data-member=ExploreAlbumFolder]", "ExploreAlbumFolder(1)"},
      {"a.call[data-member=PlayItem][data-text='1']", "PlayItem(1)"},
  };
  for (const auto &b : buttons)
    EXPECT_EQ(press(QLatin1String(b.Selector)), QLatin1String(b.Call));
  // The button leaves the page where it was.
  EXPECT_EQ(engine.url(), MIBPageAddress(FShown.last()));
  // A subtrack row, when the page lists one, plays by its own row.
  if (RunPageScript(engine, QStringLiteral("!!document.querySelector('a.call[data-member=PlaySubtrackItem]')")).toBool()) {
    // Two arguments are recorded, -1 and 2; the second is the id of the subtrack in the fixture's
    // library.
    EXPECT_EQ(press(QStringLiteral("a.call[data-member=PlaySubtrackItem]")), QStringLiteral("PlaySubtrackItem(-1,2)"));
  }

  // A data member answers the page's callback.
  FController->Calls.clear();
  // The answer takes a round trip through the channel, so the script returns before it is there.
  // The callback leaves it in an attribute of the page, where a later script can read it. The
  // expected picture tag is the recording controller's fixed answer, and the callback does not
  // show up among the call's arguments.
  RunPageScript(engine, QStringLiteral("window.external.GetAlbumImage(1, function (r) { document.body.setAttribute("
                                       "'data-picture', r); }); 1"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return RunPageScript(engine, QStringLiteral("document.body.getAttribute('data-picture')")).toString() ==
               QStringLiteral("<img src=\"b\" border=\"0\"/>");
      },
      5000));
  EXPECT_EQ(FController->Calls, QStringList{"GetAlbumImage(1)"});
  // A further page of a list, by its page and size.
  RunPageScript(engine, QStringLiteral("window.external.MIBXML_GetLastPlayedTracks(2, 10, function (r) { "
                                       "document.body.setAttribute('data-page', r); }); 1"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return RunPageScript(engine, QStringLiteral("document.body.getAttribute('data-page')")).toString() == "<chart/>"; },
      5000));
  // last() because the call for the picture is still in the list; it was not cleared in between.
  EXPECT_EQ(FController->Calls.last(), QStringLiteral("MIBXML_GetLastPlayedTracks(2,10)"));
  // Checks that the members are offered, without calling them: a page whose script names a missing
  // member would fail when its button is pressed.
  for (const char *member : {"LastFMLoveCurrentTrack", "LastFMAddCurrentToPlaylist", "LastFMTagItem", "PlayItem",
                             "EnqueueAndPlayDBItem", "PlaySubtrackItem", "GetArtistImage", "MIBXML_GetLastPlayedTracks",
                             "MIB_GetPlayedTracksForPeriod"})
    EXPECT_EQ(RunPageScript(engine, QStringLiteral("typeof window.external.%1").arg(QLatin1String(member))).toString(),
              "function")
        << member;
}

// The skin's album page calls the program's own controller through the page bridge, as it does in the program: a
// track's play button puts that track in the play queue (appended, as the enqueue mode says; in party mode only
// after the password), an album link shows that album's page in the view.
TEST_P(MIBBrowserPages, ThePageCallsReachTheProgramsController)
{
  // Here the recording controller gives way to the program's own one, with a real queue behind it.
  // The track needs a file that exists, in a folder of the test, and a row whose path is that
  // folder.
  const QString music = MakeTempDir(QStringLiteral("mibcontroller"));
  WriteAll(music + QStringLiteral("/b.mp3"), "x");
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, title) "
                               "VALUES (3, 1, ?, 'b.mp3', 1, 'Abba', 'Chiquitita')"),
                {music});
  TCommandTestPlayer player;
  TPLSDataModule queue(FCon.get(), Glo()->Session(), false);
  // Keeps the list that the queue writes by itself inside the test's folder.
  queue.SetRecentFile(music + QStringLiteral("/recent.xml"));
  queue.SetPlayer(&player);
  // The guarded members ask the program's command guard.
  TActionDataModule actions(nullptr);
  // The instance is a pointer to a local object and is used all over the program, so the guard
  // below clears it on every way out of the test.
  TActionDataModule::SetInstance(&actions);
  const auto noActions = qScopeGuard([] { TActionDataModule::SetInstance(nullptr); });
  // The controller asks for its queue and player through these functions when it needs them. Both
  // return pointers to locals of this test, so the controller must not be used after the test has
  // ended.
  TTavrinControllerSources sources;
  sources.Queue = [&queue] { return &queue; };
  sources.Player = [&player] { return &player; };
  auto controller = std::make_shared<TTavrinController>(std::move(sources));
  // Replaces the fixture's view, since a view gets its controller when it is made. The settings,
  // the connections and the note of pages shown belonged to the old view and have to be given
  // again.
  FView = TTavrinAbstractBrowserSubViewFrame::CreateView<TMIBBrowserFileList>(
      false, FHistory, controller, [](int) { return std::make_unique<QObject>(); });
  FView->SetSettingsSource([this] { return FSettings; });
  FView->SetConnectionFactory([this] { return TConnectionLease::Own(std::make_unique<TAdoConnection>(FDb->Params())); });
  FView->SetPageShown([this](const QString &AFile) { FShown << AFile; });
  // The view and its controller go before the queue they reach.
  const auto release = qScopeGuard([this] {
    BrowserEventManager().UnregisterListener(FView->ListenerUniqueID());
    FView.reset();
  });
  Glo()->Session()->SetNowPlayingEnqueueMode(2);
  const auto restore = qScopeGuard([] { Glo()->Session()->SetNowPlayingEnqueueMode(0); });
  ASSERT_NO_FATAL_FAILURE(ShowAlbumPage());
  QWebEngineView &engine = *FView->Wb()->EngineView();

  // In party mode the page's call asks for the password, as the program's own commands do; refused, nothing is
  // queued.
  TPartyMode party;
  // The password window is answered with a refusal. The wait is for the question having been
  // asked, since an empty queue alone would also be seen if the call had not arrived yet.
  RunPageScript(engine, QStringLiteral("window.external.PlayItem('3'); 1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return party.Asked == 1; }, 10000));
  EXPECT_EQ(queue.NowPlayingList().EntryCount(), 0);
  // Party mode goes off, but the hook stays and goes on counting. That the count is still 1 after
  // the next call shows that the second call did not ask.
  Glo()->Session()->SetPartyModeActive(false);

  RunPageScript(engine, QStringLiteral("window.external.PlayItem('3'); 1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return queue.NowPlayingList().EntryCount() == 1; }, 10000));
  EXPECT_EQ(party.Asked, 1);
  EXPECT_EQ(queue.NowPlayingList().GetEntry(0)->Filename, music + QStringLiteral("/b.mp3"));
  EXPECT_TRUE(player.Calls.isEmpty()) << "appended: nothing plays";

  // The program's frame hands the view the browser events.
  BrowserEventManager().RegisterListener(FView.get());
  const qsizetype shown = FShown.size();
  RunPageScript(engine, QStringLiteral("window.external.ShowAlbumLink('2'); 1"));
  // The link's call comes through the channel and then as an event, so no rendering has begun when
  // the script returns. WaitIdle would see an idle view and go on at once; the test has to wait
  // for a new page as well as for the end of the rendering.
  ASSERT_TRUE(QTest::qWaitFor([&] { return FShown.size() > shown && !FView->Rendering(); }, 20000));
  EXPECT_EQ(FView->ActivePage(), mptAlbum);
  EXPECT_EQ(FView->SelectedAlbumID(), 2);
}

// What the view's commands cast, as "event value" (a find-more request as its type and expression).
class TCastRecorder : public ITavrinEventListener
{
public:
  // Limited to the kinds given, so events that the program casts for other reasons do not get into
  // the comparison. It listens to both event managers because a single command may use both, for
  // example to change the view and then to pass on a value.
  explicit TCastRecorder(QList<TTavrinEvent> AKinds) : FKinds(std::move(AKinds))
  {
    BrowserEventManager().RegisterListener(this);
    ApplicationEventManager().RegisterListener(this);
  }
  // Takes the listener off both managers under the same id. In the test below one is made for each
  // row, so a listener left behind would be called after its object is gone.
  ~TCastRecorder() override
  {
    BrowserEventManager().UnregisterListener(ListenerUniqueID());
    ApplicationEventManager().UnregisterListener(ListenerUniqueID());
  }
  QString ListenerUniqueID() const override { return QStringLiteral("MIBCastRecorder"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override
  {
    if (!FKinds.contains(AEventType))
      return;
    // A plain event is noted with its value, such as "heChangeToSimpleSearch -1". A find-more
    // request carries its content in the object and not in the value, so type and expression take
    // the value's place.
    QString value = AValue.toString();
    if (auto *request = dynamic_cast<TFindMoreRequest *>(AObject))
      value = QStringLiteral("%1 %2").arg(int(request->Helper.FindType())).arg(request->Helper.Expression());
    Casts << QStringLiteral("%1 %2").arg(QLatin1String(TavrinEventName(AEventType)), value);
  }
  QStringList Casts;

private:
  QList<TTavrinEvent> FKinds;
};

// The context menu's commands act on the page on screen: the artist's resolved name, the album's id; each is
// enabled on the pages of its kind only. Searches and charts asked for by their events render with their values.
TEST_P(MIBBrowserPages, PopupCommandsActOnThePageShown)
{
  // First the menu's shape is compared as a whole, then the commands are tried one by one on a
  // page of a given kind.
  QStringList menu;
  // A std::function because a lambda cannot call itself by name; it captures itself by reference
  // and so must not outlive this test. Each level of submenu is indented by two more spaces.
  const std::function<void(QMenu &, const QString &)> list = [&](QMenu &AMenu, const QString &AIndent) {
    for (QAction *a : AMenu.actions()) {
      if (a->isSeparator())
        menu << AIndent + "-";
      else if (a->menu()) {
        menu << AIndent + a->text();
        list(*a->menu(), AIndent + "  ");
      } else
        menu << AIndent + a->text();
    }
  };
  auto *popup = FView->findChild<QMenu *>(QStringLiteral("MIBTBXPopupMenu"));
  ASSERT_NE(popup, nullptr);
  list(*popup, QString());
  // These are the raw action texts, so "Browse && Search" appears with both ampersands, which Qt
  // draws as one.
  EXPECT_EQ(menu, (QStringList{"Back", "Forward", "-", "Download Artist Information...",
                                "Download Artist Information (All Artists on Album)...",
                                "Download Album Information...", "-",
                                "Browse && Search", "  Browse Album in Album Browser", "  -", "  Search for Artist",
                                "  Search for Album", "  Search for Genre", "  Search for Publisher",
                                "  Search for Release Year", "  -", "  Suggest a Artist", "  Suggest a Album", "  -",
                                "  Explore Source Folder...", "Edit", "  Edit Artist Information...",
                                "  Edit Discography...", "  Edit Artist Relations...", "  -", "  Edit Album Review...",
                                "  Edit Album Tags...", "  -", "  Edit Genre Definition...",
                                "  Edit Publisher Profile..", "-", "Print...", "Refresh"}));

  // A row with neither casts nor calls stands for a command that must be disabled on that page.
  // The artist given as "id_1" has to reach the casts and calls as Abba, while an album is passed
  // on by its id, except in the search, which uses its title Arrival.
  const struct
  {
    TMIBPageType Type;
    const char *Value, *Action;
    QStringList Casts, Calls;
  } cases[] = {
      {mptArtist, "id_1", "SearchForArtistAction",
       {"heChangeToSimpleSearch -1", QStringLiteral("dvgFindMoreFromSame %1 Abba").arg(int(fmfsArtist))}, {}},
      {mptArtist, "id_1", "BrowseArtistInArtistBrowserAction",
       {"heChangeToArtistBrowser -1", "artSelectAndViewArtist Abba"}, {}},
      {mptArtist, "id_1", "EditArtistInfoAction", {}, {"EditBiography(Abba)"}},
      {mptArtist, "Abba", "EditRelationsAction", {}, {"EditRelations(Abba)"}},
      {mptArtist, "id_1", "EditAlbumReviewAction", {}, {}},  // not on an artist page
      {mptAlbum, "1", "EditAlbumReviewAction", {}, {"EditAlbumReview(1)"}},
      {mptAlbum, "1", "EditAlbumTagsAction", {}, {"EditAlbumTagsTE(1)"}},
      {mptAlbum, "1", "ExploreSourceFolderAction", {}, {"ExploreAlbumFolder(1)"}},
      {mptAlbum, "1", "BrowseInAlbumBrowserAction", {"heChangeToAlbumBrowser -1", "albSelectAndViewAlbum 1"}, {}},
      {mptAlbum, "1", "SearchForAlbumAction",
       {"heChangeToSimpleSearch -1", QStringLiteral("dvgFindMoreFromSame %1 Arrival").arg(int(fmfsAlbum))}, {}},
      {mptAlbum, "1", "EditArtistInfoAction", {}, {}},  // not on an album page
      {mptYear, "1976", "SearchForYearAction",
       {"heChangeToSimpleSearch -1", QStringLiteral("dvgFindMoreFromSame %1 1976").arg(int(fmfsRelYear))}, {}},
      {mptGenre, "Pop", "EditGenreDefinitionAction", {}, {"EditGenreDefinition(Pop)"}},
      {mptPublisher, "Polar", "EditPublisherProfileAction", {}, {"EditLabelProfile(Polar)"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Action) + " on " + c.Value);
    FView->RenderPage(c.Type, QLatin1String(c.Value), -1);
    WaitIdle();
    ASSERT_EQ(FView->ActivePage(), c.Type);
    FController->Calls.clear();
    // Made after the page has been rendered, so that nothing cast while showing the page is
    // counted. The order of the list matters: the change of view comes first, then the request,
    // which the newly shown view is to carry out.
    TCastRecorder casts({heChangeToSimpleSearch, dvgFindMoreFromSame, heChangeToArtistBrowser, artSelectAndViewArtist,
                         heChangeToAlbumBrowser, albSelectAndViewAlbum});
    QAction *action = FView->Action(QLatin1String(c.Action));
    ASSERT_NE(action, nullptr);
    // The expected state is derived from the row itself. For a disabled command the two
    // comparisons below then show that nothing was cast or called.
    EXPECT_EQ(action->isEnabled(), !c.Casts.isEmpty() || !c.Calls.isEmpty());
    if (action->isEnabled())
      action->trigger();
    EXPECT_EQ(casts.Casts, c.Casts);
    EXPECT_EQ(FController->Calls, c.Calls);
  }

  // A search of the search panel and a chart the user picked render with their values.
  TMIBSearchRequest search;
  search.Expression = QStringLiteral("Ab");
  search.SearchType = 1;
  FView->OnTavrinEvent(mibSearch, -1, &search);
  WaitIdle();
  EXPECT_EQ(FView->ActivePageItem().ToString(), TMIBHistoryItem(mptSearch, QStringLiteral("Ab"), 1).ToString());
  TMIBRenderChartRequest chart;
  chart.PageType = mptWeekChartByArtist;
  chart.Date = 46000;
  FView->OnTavrinEvent(mibRenderChart, -1, &chart);
  WaitIdle();
  EXPECT_EQ(FView->ActivePageItem().ToString(), TMIBHistoryItem(mptWeekChartByArtist, QString(), 46000).ToString());
  // Without their objects they ask for nothing.
  const int shown = FShown.size();
  FView->OnTavrinEvent(mibSearch, -1, nullptr);
  // A search request handed to the chart event has the wrong type. It must be treated like a
  // missing object, and neither case may start a rendering or show a page.
  FView->OnTavrinEvent(mibRenderChart, -1, &search);
  EXPECT_FALSE(FView->Rendering());
  EXPECT_EQ(FShown.size(), shown);
}

// A menu's items one a line, submenus indented: an action's object name, "-" for a separator.
QStringList MenuNames(QMenu &AMenu, const QString &AIndent = {})
{
  // Uses object names instead of texts, so the comparison does not change with the wording. A
  // submenu gives its own name and then its items two spaces further in, which the call to itself
  // adds.
  QStringList lines;
  for (QAction *a : AMenu.actions()) {
    if (a->isSeparator())
      lines << AIndent + "-";
    else if (a->menu())
      lines << AIndent + a->menu()->objectName() << MenuNames(*a->menu(), AIndent + "  ");
    else
      lines << AIndent + a->objectName();
  }
  return lines;
}

// Two importers of the program, for the view's "Import" menu.
class TTwoImporters : public IZQImportManager
{
public:
  void ReadImporters() override {}
  int Count() const override { return 2; }
  // The second name holds apostrophes and a backslash and has to appear unchanged between the
  // double quotes of the menu's text.
  QString ImporterName(int AIndex) const override { return AIndex == 0 ? "Old Player" : "Rock 'n' Roll \\ Lists"; }
  QString ImporterFile(int) const override { return {}; }
};

// The view's own menus hold the view's and the program's commands in their order, "Import" lists every importer
// once however often it opens; the searches, the music explorer and the downloads act on the page's subject with
// its value bound as it stands (apostrophes and backslashes), an "id_" artist by its name; in party mode the album
// download does nothing until the password is given.
TEST_P(MIBBrowserPages, ViewMenusSearchesAndDownloadsActOnThePageShown)
{
  // Has to be in place before the first call of ViewMenu, because the menus hold the program's
  // commands and are made once; a menu made without it would stay as it was.
  TActionDataModule actions(nullptr);
  TActionDataModule::SetInstance(&actions);
  const auto noActions = qScopeGuard([] { TActionDataModule::SetInstance(nullptr); });
  TManagementDataModule management;
  actions.AddFiles().SetManagement(&management);

  const QStringList file = MenuNames(*FView->ViewMenu("File"));
  EXPECT_EQ(file, (QStringList{"MIBAddMusicMenu", "  AddFilesWizardAction", "  CDRipAction", "  actAddAudioCD",
                               "  AddCustomItemsAction", "MIBImportMenu", "-", "SynchronizeWizardAction", "-",
                               "PageSetupAction", "PrintAction", "-", "actBackup", "actRestore", "-", "ExitAction"}));
  EXPECT_EQ(MenuNames(*FView->ViewMenu("Edit")),
            (QStringList{"EditArtistInfoAction", "EditDiscographyAction", "-", "EditAlbumReviewAction",
                         "EditAlbumTagsAction", "-", "EditPublisherProfileAction", "EditGenreDefinitionAction"}));
  EXPECT_EQ(MenuNames(*FView->ViewMenu("Tools")),
            (QStringList{"DataCDAction", "actCDBWizard", "-", "DownloadArtistAction", "DownloadAlbumInfoAction", "-",
                         "DeviceSyncAction", "-", "AddAlbumPicturesWizardAction", "ArtistPictureManagerAction", "-",
                         "actSettings"}));
  EXPECT_EQ(MenuNames(*FView->ViewMenu("Advanced")),
            (QStringList{"MIBLibraryMenu", "  DatabaseManagementAction", "  -", "  MIBManageArtistsAction",
                         "  MIBManageCountriesAction", "  MIBManagePublishersAction", "  MIBManageGenresAction",
                         "  ManageCategoriesAction", "  -", "  WriteTagsFromDatabaseAction", "  -",
                         "  ExportImportPlayerDataAction", "  -", "  RemapPathAction", "-", "SubtrackSplitterAction"}));
  // The same pointer twice: a menu made anew on each call would leave the earlier one behind and
  // separate the caller's menu from the view's.
  EXPECT_EQ(FView->ViewMenu("File"), FView->ViewMenu("File")) << "made once";

  // Replaces just the import manager; the other services keep the answers of the base factory.
  // InitializePlugins makes the program read the factory again, so the guard calls it a second
  // time after taking the factory away.
  struct TImporters : TZ9GlobalServiceFactory
  {
    std::unique_ptr<IZQImportManager> CreateImportManager() override { return std::make_unique<TTwoImporters>(); }
  };
  SetGlobalServiceFactory(std::make_unique<TImporters>());
  Glo()->InitializePlugins();
  const auto noImporters = qScopeGuard([] {
    SetGlobalServiceFactory(nullptr);
    Glo()->InitializePlugins();
  });
  auto *import = FView->findChild<QMenu *>("MIBImportMenu");
  ASSERT_NE(import, nullptr);
  // A menu fills itself when it is about to be shown, so the signal is sent by hand. If the
  // filling added to what was there, the second round would find four items instead of two.
  for (int opened = 0; opened < 2; ++opened) {
    Q_EMIT import->aboutToShow();
    QStringList items;
    for (QAction *a : import->actions())
      items << a->text() + " " + a->property("ImporterIndex").toString();
    EXPECT_EQ(items, (QStringList{"Import from \"Old Player\" 0", "Import from \"Rock 'n' Roll \\ Lists\" 1"}));
  }

  // Values that a quoted text would break, each on one track.
  const QString artist = "Rock 'n' Roll \\ Band", album = "Don't \\ Stop", genre = "Drum 'n' Bass \\",
                publisher = "O'Neil \\ Records";
  // The values are bound as parameters here as well, so the rows hold exactly the texts that the
  // searches below must find.
  FCon->Execute("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID) VALUES (2, ?, ?, 1)",
                {artist, artist});
  FCon->Execute("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, ReleaseYear) VALUES (3, ?, ?, 1980)",
                {album, artist});
  FCon->Execute("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, album, title, genre, "
                "publisher, relyear) VALUES (3, 1, '/m', 'r.flac', 3, ?, ?, 'Bound', ?, ?, 1980)",
                {artist, album, genre, publisher});

  // What each cast carried: a find-more request's type and the titles its query finds, a finder's root and value.
  struct TCasts : ITavrinEventListener
  {
    TCasts(TAdoConnection &ACon) : Con(ACon)
    {
      ApplicationEventManager().RegisterListener(this);
      BrowserEventManager().RegisterListener(this);
    }
    ~TCasts() override
    {
      ApplicationEventManager().UnregisterListener(ListenerUniqueID());
      BrowserEventManager().UnregisterListener(ListenerUniqueID());
    }
    QString ListenerUniqueID() const override { return "MIBViewCommandCasts"; }
    void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &, QObject *AObject) override
    {
      if (auto *request = dynamic_cast<TFindMoreRequest *>(AObject)) {
        QStringList titles;
        // Runs while the event is being delivered, since the request belongs to the caller and is
        // only known to be there for that time.
        for (auto rs = Con.Query(request->Query.SQL, request->Query.Values); !rs->Eof(); rs->MoveNext())
          titles << rs->FieldByName("title").toString();
        Casts << QStringLiteral("find %1 %2").arg(int(request->Helper.FindType())).arg(titles.join(','));
      } else if (auto *finder = dynamic_cast<TMusicLibraryFinder *>(AObject))
        Casts << QStringLiteral("explore %1 %2").arg(int(finder->NodeType)).arg(finder->Argument);
      else if (AEvent == heChangeToSimpleSearch || AEvent == heChangeToMusicLibrary)
        Casts << TavrinEventName(AEvent);
    }
    TAdoConnection &Con;
    QStringList Casts;
  };
  QStringList downloads;
  QString downloadAnswer;
  // The window that writes what the user takes into the artists' records: one name, or a list of them.
  RegisterToolWindow("ArtistInfoDownload", [&](const TToolWindowRequest &ARequest) {
    downloads << (ARequest.Argument.typeId() == QMetaType::QStringList ? "Batch " + ARequest.Argument.toStringList().join('|')
                                                                       : "Artist " + ARequest.Argument.toString());
    if (ARequest.Answer && !downloadAnswer.isEmpty())
      ARequest.Answer(downloadAnswer);
    return !downloadAnswer.isEmpty();
  });
  const auto noDownloads = qScopeGuard([] { RegisterToolWindow("ArtistInfoDownload", {}); });

  const QString search = "heChangeToSimpleSearch";
  const QString explore = "heChangeToMusicLibrary";
  // The search for Abba finds the subtrack next to its parent. The last two rows use a year that
  // is no number: the page is shown and the command is enabled, as the loop asserts, but
  // triggering it casts nothing.
  const struct
  {
    TMIBPageType Type;
    QString Value;
    const char *Action;
    QStringList Casts, Calls;
  } cases[] = {
      {mptArtist, "id_2", "SearchForArtistAction", {search, QStringLiteral("find %1 Bound").arg(int(fmfsArtist))}, {}},
      {mptArtist, "Abba", "SearchForArtistAction",
       {search, QStringLiteral("find %1 Dancing Queen,Part two").arg(int(fmfsArtist))}, {}},
      {mptArtist, "id_2", "BrowseArtistInMLAction", {explore, QStringLiteral("explore %1 %2").arg(int(mltArtistRoot)).arg(artist)}, {}},
      {mptAlbum, "3", "SearchForAlbumAction", {search, QStringLiteral("find %1 Bound").arg(int(fmfsAlbum))}, {}},
      {mptAlbum, "3", "BrowseAlbumInMLAction", {explore, QStringLiteral("explore %1 %2").arg(int(mltAlbumRoot)).arg(album)}, {}},
      {mptAlbum, "3", "TEsmAction", {}, {"EditAlbumTagsTESM(3)"}},
      {mptGenre, genre, "SearchForGenreAction", {search, QStringLiteral("find %1 Bound").arg(int(fmfsGenre))}, {}},
      {mptGenre, genre, "BrowseGenreInMLAction", {explore, QStringLiteral("explore %1 %2").arg(int(mltGenreRoot)).arg(genre)}, {}},
      {mptPublisher, publisher, "SearchForPublisherAction", {search, QStringLiteral("find %1 Bound").arg(int(fmfsPublisher))}, {}},
      {mptPublisher, publisher, "FindPublisherInMLAction",
       {explore, QStringLiteral("explore %1 %2").arg(int(mltPublishersRoot)).arg(publisher)}, {}},
      {mptYear, "1980", "SearchForYearAction", {search, QStringLiteral("find %1 Bound").arg(int(fmfsRelYear))}, {}},
      {mptYear, "1980", "FindRelYearInMLAction", {explore, QStringLiteral("explore %1 1980").arg(int(mltRelYearRoot))}, {}},
      {mptYear, "19x0", "FindRelYearInMLAction", {}, {}},
      {mptYear, "19x0", "SearchForYearAction", {}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Action) + " on " + c.Value.toStdString());
    FView->RenderPage(c.Type, c.Value, -1);
    WaitIdle();
    ASSERT_EQ(FView->ActivePage(), c.Type);
    FController->Calls.clear();
    // Lives for one row and is made after the page is shown, so it collects what the command casts
    // and nothing from the rendering.
    TCasts casts(*FCon);
    QAction *action = FView->Action(QLatin1String(c.Action));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_EQ(casts.Casts, c.Casts);
    EXPECT_EQ(FController->Calls, c.Calls);
  }

  // The artist download opens the information window on the name; information taken refreshes the page.
  FView->RenderPage(mptArtist, "id_2", -1);
  WaitIdle();
  // The number of pages shown before the download, compared after it. The information comes back
  // while trigger is still running, but the new page is rendered afterwards, which is why WaitIdle
  // stands before the second comparison.
  const qsizetype shown = FShown.size();
  FView->Action("DownloadArtistAction")->trigger();
  EXPECT_EQ(downloads, QStringList{"Artist " + artist});
  EXPECT_FALSE(FView->Rendering()) << "nothing came back: no refresh";
  downloadAnswer = "<artist/>";
  // Needed from here on, because the refresh after a download shows pages only while this browser
  // counts as the active view.
  SetActiveViewQueries(std::make_unique<TInMIB>());
  const auto notInMIB = qScopeGuard([] { SetActiveViewQueries(nullptr); });
  FView->Action("DownloadArtistAction")->trigger();
  EXPECT_EQ(downloads.size(), 2);
  WaitIdle();
  EXPECT_GT(FShown.size(), shown) << "information came back: the page is made again";
  EXPECT_FALSE(FView->Action("DownloadAlbumInfoAction")->isEnabled()) << "not on an artist page";
  EXPECT_FALSE(FView->Action("DownloadAlbumArtistsAction")->isEnabled()) << "not on an artist page";

  // All artists on the album: each artist of its tracks once (regardless of case), in track order, in one window.
  FCon->Execute("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, album, title, "
                "current_track) VALUES (4, 1, '/m', 's.flac', 3, 'Second', ?, 'Later', 2)",
                {album});
  FCon->Execute("UPDATE tblDetail SET current_track = 1 WHERE detail_id = 3");
  for (const auto &[id, name] : {std::pair{3, QString("Second")}, {4, QString("Guest 'Singer'")}})
    FCon->Execute("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID) VALUES (?, ?, ?, 1)",
                  {id, name, name});
  // Track 4 is entered before track 3, so the order of the rows differs from the order of the
  // tracks. By track number and then by order number the artists are: the band, Guest 'Singer',
  // Second, and the band again in capitals. The last is a repeat regardless of case, which leaves
  // the three names expected in the batch.
  for (const auto &[detail, name, id, order] : {std::tuple{4, QString("Second"), 3, 0}, {4, artist.toUpper(), 2, 1},
                                                {3, artist, 2, 0}, {3, QString("Guest 'Singer'"), 4, 1}})
    FCon->Execute("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) VALUES (?, ?, ?, ?)",
                  {detail, name, id, order});
  FView->RenderPage(mptAlbum, "3", -1);
  WaitIdle();
  downloads.clear();
  downloadAnswer.clear();
  const qsizetype albumShown = FShown.size();
  ASSERT_TRUE(FView->Action("DownloadAlbumArtistsAction")->isEnabled());
  FView->Action("DownloadAlbumArtistsAction")->trigger();
  EXPECT_EQ(downloads, QStringList{"Batch " + artist + "|Guest 'Singer'|Second"});
  EXPECT_FALSE(FView->Rendering()) << "nothing taken: no refresh";
  downloadAnswer = "taken";
  FView->Action("DownloadAlbumArtistsAction")->trigger();
  WaitIdle();
  EXPECT_GT(FShown.size(), albumShown) << "information taken: the page is made again";

  // The album download asks the picture search for the album and its artist, in party mode only after the password.
  QStringList searched;
  // Takes the place of the picture search and notes what it was asked for. The empty text passed
  // to the answer function means that no picture was found, so this part ends without storing
  // anything.
  actions.SetAlbumPictureSearch([&](QWidget *, const QString &AArtist, const QString &AAlbum,
                                    std::function<void(const QString &)> AFound) {
    searched << AArtist + " / " + AAlbum;
    AFound(QString());
  });
  FView->RenderPage(mptAlbum, "3", -1);
  WaitIdle();
  TPartyMode party;
  FView->Action("DownloadAlbumInfoAction")->trigger();
  // Counts run on from here: one question for the refused attempt and one for the accepted one, so
  // the expected total is 2. More would mean that a command called inside the download had asked
  // again.
  EXPECT_EQ(party.Asked, 1);
  EXPECT_TRUE(searched.isEmpty()) << "refused in party mode";
  party.Answer = QDialog::Accepted;
  FView->Action("DownloadAlbumInfoAction")->trigger();
  EXPECT_EQ(party.Asked, 2) << "asked once for the whole download";
  EXPECT_EQ(searched, QStringList{artist + " / " + album});
  // The flag that lets inner commands pass without a further question must be off again
  // afterwards, or later commands would run in party mode without the password.
  EXPECT_FALSE(actions.BypassPartyMode);

  // A picture stored: the page of what plays now is made again, and the album page too.
  struct TPageBuild : INowPlayingPageBuild
  {
    void Update(const TNowPlayingMetaData &AData, bool APlaying, int ASubtrack) override
    {
      Updates << QStringLiteral("%1 %2 %3").arg(AData.ActiveFile).arg(APlaying).arg(ASubtrack);
    }
    void OnTimer() override {}
    void RenderEmptyEARDocument() override {}
    bool ThreadRunning() const override { return false; }
    bool NothingPlaying() const override { return false; }
    QString EARHTMLName() const override { return {}; }
    quint32 PlayCount() const override { return 0; }
    const TExternalDataHolder &ExternalDataHolder() const override { return Holder; }
    TExternalDataHolder Holder;
    QStringList Updates;
  };
  TNowPlayingMetaDataManager &meta = TNowPlayingMetaDataManager::GetInstance();
  auto build = std::make_unique<TPageBuild>();
  // The manager takes over ownership in the next line, so this plain pointer is valid until the
  // guard below sets another page build.
  TPageBuild *page = build.get();
  meta.SetPageBuild(std::move(build));
  TNowPlayingMetaData playing;
  playing.ActiveFile = "/m/r.flac";
  playing.Empty = false;
  meta.Apply(playing);
  // The manager is one object for the whole program. Taking out the page build and clearing the
  // playing track keeps this test's data away from the tests that follow.
  const auto nothingPlays = qScopeGuard([&meta] {
    meta.SetPageBuild(nullptr);
    meta.Clear();
  });
  // The picture is stored through a connection of the store's own.
  TTavrinSession &session = DbSession();
  const TAdoConnectParams params = session.ConnectionParams();
  const uint8_t type = session.DatabaseType();
  session.SetDatabaseType(GetParam() == TTestEngine::MariaDb ? dtMySQL : dtAccess);
  session.SetConnectionParams(FDb->Params());
  const auto sessionBack = qScopeGuard([&] {
    session.SetConnectionParams(params);
    session.SetDatabaseType(type);
  });
  QTemporaryDir folder;
  const QString cover = folder.filePath("cover.jpg");
  // A real picture, so that reading and storing it works as in the program; a file with arbitrary
  // bytes would fail before anything reached the album.
  QImage picture(300, 300, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(cover, "JPG"));
  actions.SetAlbumPictureSearch([&](QWidget *, const QString &, const QString &, std::function<void(const QString &)> AFound) {
    AFound(cover);
  });
  const qsizetype pictureShown = FShown.size();
  // Party mode is still on here, but the answer has been Accepted since the last part, so the
  // command goes through.
  FView->Action("DownloadAlbumInfoAction")->trigger();
  // The storing is finished some time after trigger returns. The update of the playing page serves
  // as the sign that the picture is in, and it must come exactly once; after that the album page's
  // own rendering is waited for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->Updates.isEmpty(); }, 10000)) << "the picture was not stored";
  EXPECT_EQ(page->Updates, QStringList{"/m/r.flac 1 -1"});
  WaitIdle();
  EXPECT_GT(FShown.size(), pictureShown);
  // Read back from the album's row, so the test does not rely on the pages alone to show that the
  // picture was stored.
  EXPECT_FALSE(FCon->Scalar("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = 3").toByteArray().isEmpty());
}

// The artist page's "Download Artist Information..." through the program's own window and fake plug-ins: the
// result the user takes lands in the artist's library record and the page is made again.
TEST_P(MIBBrowserPages, ADownloadedArtistIsWrittenIntoTheLibrary)
{
  const QString plugins = MakePluginFolder();
  WriteFakeArtistPlugins(plugins);
  TPluginController controller(QStringList{plugins}, MakeTempDir(QStringLiteral("calls")));
  controller.EnsurePlugins();
  // The window asks for the plug-ins through this function, which points to a local controller.
  // The guard removes it before the controller is destroyed.
  RegisterDownloadWindows([&controller] { return &controller; });
  const auto unregister = qScopeGuard([] { RegisterDownloadWindows({}); });
  QString shownArtist;
  QTimer poll;
  // The download window is modal and runs its own event loop inside trigger, so the lines after
  // trigger wait until it closes. This timer goes on firing in that loop and does the user's part.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *form = dynamic_cast<TDownloadForm *>(QApplication::activeModalWidget());
    // Tries again at the next tick until a window is open, a search has ended and the result for
    // ABBA is shown. Accepting earlier would close the window with nothing to take.
    if (!form || form->SearchesEnded() == 0 || form->ArtistResultFrame()->Artist() != QStringLiteral("ABBA"))
      return;
    // Read before the window is accepted, since it may be gone afterwards. It shows that the
    // window was opened on the name Abba and not on "id_1".
    shownArtist = form->ArtistEdit()->text();
    form->accept();
  });
  // Has to run before the command is triggered, because nothing after trigger is reached while the
  // window is open.
  poll.start(20);
  FView->RenderPage(mptArtist, QStringLiteral("id_1"), -1);
  WaitIdle();
  const qsizetype shown = FShown.size();
  SetActiveViewQueries(std::make_unique<TInMIB>());
  const auto notInMIB = qScopeGuard([] { SetActiveViewQueries(nullptr); });
  FView->Action(QStringLiteral("DownloadArtistAction"))->trigger();
  EXPECT_EQ(shownArtist, QStringLiteral("Abba"));
  // Read back through the library and not from the window: the year, the group flag and the two
  // members come from the fake plug-ins' result. The letter with the umlaut shows that the text
  // kept its characters on the way.
  TMIBDataOperations data(*FCon);
  const TArtistInfoType info = data.GetArtistInfo(1);
  EXPECT_EQ(info.FormedYear, 1972);
  EXPECT_FALSE(info.IsArtist);
  EXPECT_EQ(data.GetGroupMembersForArtist(1),
            (QStringList{QStringLiteral("Agnetha F\u00e4ltskog"), QStringLiteral("Benny Andersson")}));
  WaitIdle();
  EXPECT_GT(FShown.size(), shown);
}

// A page made active hands on its album's record (the parent's album for a subtrack's track page), every other
// page none.
TEST_P(MIBBrowserPages, PagesHandOnTheirAlbum)
{
  // Collects the names of the objects sent with the album event, or "none" where the event came
  // without one. The names are those made by the fixture's album source.
  struct TAlbums : ITavrinEventListener
  {
    TAlbums() { BrowserEventManager().RegisterListener(this); }
    ~TAlbums() override { BrowserEventManager().UnregisterListener(ListenerUniqueID()); }
    QString ListenerUniqueID() const override { return QStringLiteral("MIBAlbumsHandedOn"); }
    void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &, QObject *AObject) override
    {
      if (AEvent == qeAlbumSelected)
        Items << (AObject ? AObject->objectName() : QStringLiteral("none"));
    }
    QStringList Items;
  } albums;
  FView->RenderPage(mptAlbum, QStringLiteral("2"), -1);
  WaitIdle();
  FView->RenderPage(mptTrack, QString(), 2);
  WaitIdle();
  FView->RenderPage(mptArtist, QStringLiteral("Abba"), -1);
  WaitIdle();
  // Three pages and three entries, so each page sent the event once. The track page sends album 1
  // because track 2 is a subtrack of track 1, and the artist page sends an event without an
  // object, which tells listeners to drop the album they had.
  EXPECT_EQ(albums.Items, (QStringList{"album 2", "album 1", "none"}));
  // The program's source: the album's row, or nothing.
  std::unique_ptr<QObject> item = TAlbumItemObject::ForAlbum(2);
  auto *album = dynamic_cast<TAlbumItemObject *>(item.get());
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->Item.AlbumID, 2);
  EXPECT_EQ(album->Item.Album, QStringLiteral("Voulez-Vous"));
  EXPECT_EQ(TAlbumItemObject::ForAlbum(99), nullptr);
  EXPECT_EQ(TAlbumItemObject::ForAlbum(-1), nullptr);
}

// Runs each of the fixture's tests once per database engine, with the engine in the test's name.
// On a machine without one of them, SetUp skips those runs instead of failing them.
INSTANTIATE_TEST_SUITE_P(Engines, MIBBrowserPages, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
