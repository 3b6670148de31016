// The right sidebar's now-playing page: when it loads the newest page and when it only notes that one is there,
// a page removed meanwhile, the track menu and what its items put into the play queue, and where the page's own
// navigation goes (web links to the desktop, nothing else leaves the view).

#include "musicinfo/nowplaying/EARFrame.h"

#include "common/TestSupport.h"
#include "common/UrlRecorder.h"
#include "common/WebPageScript.h"
#include "database/DatabaseSchema.h"
#include "musicinfo/RecordingPageController.h"
#include "platform/ado/AdoConnection.h"
#include "services/musicinfo/nowplaying/NowPlayingPage.h"
#include "services/musicinfo/nowplaying/NowPlayingPageBuild.h"
#include "services/musicinfo/pipeline/MIBPageLinks.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"
#include "core/global/Z9Global.h"

#include "playlists/CommandTestPlayer.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// Drives the now-playing view through callbacks that the fixture hands it: a page builder, a play
// queue, an active flag and a recording controller. The tests change what these return between
// calls and then read back the shown file, the refresh flag, the queue's titles or the recorded
// calls. A fake builder writes tiny HTML files, so that a page can appear or vanish on demand. The
// markup test sets the fake aside, builds a page from a tagged file and library rows, and loads it
// into a second view in the web engine.
TNowPlayingTrack Track(const QString &ATitle)
{
  TNowPlayingTrack t;
  // The id is the first character's code, so "A" gives 65 and "F" gives 70, and tracks with
  // different first letters get different ids. A title must not be empty, as it has no first
  // character.
  t.DatabaseID = ATitle.at(0).unicode();
  t.Filename = QStringLiteral("/music/") + ATitle + QStringLiteral(".mp3");
  t.Title = ATitle;
  t.Artist = QStringLiteral("Nina");
  t.Length = 120;
  return t;
}

// The metadata manager's page as the view sees it: a page name, its tracks, and the empty page it renders.
class TFakePage : public INowPlayingPageBuild
{
public:
  // The folder must end in a slash, because the file names are appended to it directly.
  explicit TFakePage(QString AFolder) : Folder(std::move(AFolder)) {}
  void Update(const TNowPlayingMetaData &, bool, int) override {}
  void OnTimer() override {}
  void RenderEmptyEARDocument() override
  {
    // Counted so that a test can tell a page the view asked for from one it rendered itself.
    ++EmptyPages;
    Nothing = true;
    // The name is the same each time, so rendering again restores the file at the same path after
    // it was deleted.
    Name = Folder + QStringLiteral("ear_{empty}.html");
    WriteAll(Name, "<p id=\"nofile\">nothing</p>");
  }
  bool ThreadRunning() const override { return false; }
  bool NothingPlaying() const override { return Nothing; }
  QString EARHTMLName() const override { return Name; }
  quint32 PlayCount() const override { return 0; }
  const TExternalDataHolder &ExternalDataHolder() const override { return Holder; }
  // Writes a page and makes it the newest. The file of the page before stays on disk, so a test
  // that wants it gone has to remove it.
  QString NewPage(const QString &AName)
  {
    Name = Folder + AName;
    Nothing = false;
    WriteAll(Name, "<p>page</p>");
    return Name;
  }

  QString Folder, Name;
  // Public so that a test can fill in suggested and favourite tracks directly.
  TExternalDataHolder Holder;
  int EmptyPages = 0;
  bool Nothing = true;
};

class EARFrameTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    FPage = std::make_unique<TFakePage>(FDir.path() + QLatin1Char('/'));
    TAdoConnectParams params;
    params.Engine = TAdoEngine::Sqlite;
    params.File = FDir.filePath(QStringLiteral("c.db"));
    FCon = std::make_unique<TAdoConnection>(params);
    FCon->Open();
    schema::CreateSchema(*FCon, dtAccess, schema::kCurrentMinor);
    FQueue = std::make_unique<TPLSDataModule>(FCon.get(), Glo()->Session(), false);
    FQueue->SetRecentFile(FDir.filePath(QStringLiteral("recent.xml")));
    FQueue->SetPlayer(&FPlayer);
    TEARFrameSources sources;
    // The lambdas read the members when they are called, so a test that changes FActive or the
    // page's name needs no further call to tell the view.
    sources.Page = [this] { return FPage.get(); };
    sources.Queue = [this] { return FQueue.get(); };
    sources.Active = [this] { return FActive; };
    sources.Controller = FController;
    FView = TTavrinAbstractBrowserSubViewFrame::CreateView<TEARFrame>(false, std::move(sources));
  }
  // Appends q0, q1 and so on without clearing, so a caller that wants an exact queue clears it
  // first. An AActive of -1 leaves no entry active.
  void Entries(int ACount, int AActive)
  {
    TNowPlayingList &list = FQueue->NowPlayingList();
    for (int i = 0; i < ACount; ++i)
      list.AddEntry(-1, QStringLiteral("/music/q%1.mp3").arg(i), 60, QStringLiteral("Q"), QStringLiteral("q%1").arg(i), 0,
                    -1, QString(), QString(), 0, 0, 0, QString(), QString());
    list.SetActiveIndex(AActive);
  }
  QStringList Titles() const
  {
    QStringList titles;
    TNowPlayingList &list = FQueue->NowPlayingList();
    for (int i = 0; i < list.EntryCount(); ++i)
      titles << list.GetEntry(i)->Title;
    return titles;
  }

  // The order of these members matters: they are destroyed from the last to the first, so the view
  // goes before the queue and the page it reaches by raw pointer, and the queue before its player
  // and connection.
  QTemporaryDir FDir;
  std::unique_ptr<TFakePage> FPage;
  std::unique_ptr<TAdoConnection> FCon;
  TCommandTestPlayer FPlayer;
  std::unique_ptr<TPLSDataModule> FQueue;
  std::shared_ptr<TRecordingController> FController = std::make_shared<TRecordingController>();
  bool FActive = true;
  std::unique_ptr<TEARFrame> FView;
};

TEST_F(EARFrameTest, ANewPageShowsOnlyWhileTheViewIsActiveAndAGonePageGivesWay)
{
  // Nothing plays yet: the empty page is taken, without loading the web engine for it.
  FPage->RenderEmptyEARDocument();
  FView->ReloadData();
  EXPECT_EQ(FView->ShownDocument(), FPage->Name);
  EXPECT_FALSE(FView->HasWebView());
  const QString empty = FPage->Name;

  // While the view is inactive a new page only sets the refresh flag, and the empty page stays the
  // shown one.
  FActive = false;
  const QString first = FPage->NewPage(QStringLiteral("ear_{1}.html"));
  FView->ReloadData();
  EXPECT_TRUE(FView->NeedsRefresh());
  EXPECT_EQ(FView->ShownDocument(), empty);

  // Shown once the view becomes the active one.
  FActive = true;
  FView->ShowView();
  EXPECT_FALSE(FView->NeedsRefresh());
  EXPECT_EQ(FView->ShownDocument(), first);
  EXPECT_TRUE(FView->HasWebView());

  // With the sidebar hidden, showing the page again only flags the view.
  FView->hide();
  FView->ReloadActiveDocument();
  EXPECT_TRUE(FView->NeedsRefresh());

  // The page was removed by a newer build: the newest page instead, and the empty page when that is gone too.
  FView->show();
  const QString second = FPage->NewPage(QStringLiteral("ear_{2}.html"));
  QFile::remove(first);
  // Clears the flag the hidden step left behind, so that the reload starts from a view that
  // believes it is up to date while its file is gone.
  FView->SetNeedsRefresh(false);
  FView->ReloadActiveDocument();
  EXPECT_EQ(FView->ShownDocument(), second);
  QFile::remove(second);
  FView->ReloadData();
  // One empty page was rendered by the test at the start, so the second can only come from the
  // view finding the newest page's file missing.
  EXPECT_EQ(FPage->EmptyPages, 2);
  EXPECT_EQ(FView->ShownDocument(), FPage->Name);
  EXPECT_TRUE(QFileInfo(FView->ShownDocument()).isFile());
}

TEST_F(EARFrameTest, TheTrackMenuAndWhatItPutsIntoTheQueue)
{
  EXPECT_EQ(FView->TrackMenu(), nullptr);  // no suggested and no favourite tracks: no menu
  for (const char *t : {"A", "B", "C"})
    FPage->Holder.AddSuggestedTrack(Track(QLatin1String(t)));
  FPage->Holder.AddFavouriteTrack(Track(QStringLiteral("F")));
  const std::unique_ptr<QMenu> menu = FView->TrackMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  for (QAction *sub : menu->actions()) {
    ASSERT_NE(sub->menu(), nullptr);
    // Three items under the three suggested tracks and three under the single favourite: the items
    // do not stand for the tracks.
    EXPECT_EQ(sub->menu()->actions().size(), 3);
  }

  // Active is the index before the call, -1 for none, and an empty Played means that nothing may
  // start. In the first case index 0 is active, so A, B and C land at 1 to 3 and q1 moves to 4.
  // With no active entry the tracks go to the end, and PlayNext then starts the first of them,
  // index 2 behind q0 and q1.
  struct Case
  {
    const char *Name;
    int Entries, Active;
    bool Suggested;
    TNowPlayingQueueMode Mode;
    QStringList Titles;
    int ActiveAfter;
    QString Played;
  } cases[] = {
      {"queue next after the active entry", 3, 0, true, TNowPlayingQueueMode::Next, {"q0", "A", "B", "C", "q1", "q2"}, 0, {}},
      {"queue next with no active entry", 2, -1, true, TNowPlayingQueueMode::Next, {"q0", "q1", "A", "B", "C"}, -1, {}},
      {"play next with no active entry", 2, -1, true, TNowPlayingQueueMode::PlayNext, {"q0", "q1", "A", "B", "C"}, 2, "play A.mp3"},
      {"play next after the active entry", 2, 1, false, TNowPlayingQueueMode::PlayNext, {"q0", "q1", "F"}, 2, "play F.mp3"},
      {"at the end", 3, 0, true, TNowPlayingQueueMode::End, {"q0", "q1", "q2", "A", "B", "C"}, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    FQueue->ClearNowPlaying();
    // Emptied after the queue is cleared, so that a call to the player made by the clearing does
    // not count for the case.
    FPlayer.Calls.clear();
    Entries(c.Entries, c.Active);
    FView->QueueTracks(c.Suggested, c.Mode);
    EXPECT_EQ(Titles(), c.Titles);
    EXPECT_EQ(FQueue->NowPlayingList().ActiveIndex(), c.ActiveAfter);
    // The filter looks for "play" anywhere in a call, so merely queueing may not start a track in
    // whatever form.
    if (c.Played.isEmpty())
      EXPECT_TRUE(FPlayer.Calls.filter(QStringLiteral("play")).isEmpty()) << qPrintable(FPlayer.Calls.join(", "));
    else
      EXPECT_TRUE(FPlayer.Calls.contains(c.Played)) << qPrintable(FPlayer.Calls.join(", "));
  }
}

TEST_F(EARFrameTest, WebLinksGoToTheDesktopAndNothingElseLeaves)
{
  UrlRecorder recorder;
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "Open");
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");
  // A shared pointer runs its deleter even for a null pointer, which a unique pointer would not.
  // Declared after the recorder, it is destroyed first, so the handlers are unregistered while the
  // recorder still exists.
  const std::shared_ptr<void> restore(nullptr, [](void *) {
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  });
  // Loads is the answer to the view, Outside whether the desktop gets the address. The last two
  // rows are false for both: such a link is dropped. The upper-case scheme still counts as a web
  // link, as QUrl turns schemes into lower case.
  const struct
  {
    const char *Url;
    bool Loads, Outside;
  } cases[] = {
      {"tavrin-page:///tmp/ear_{1}.html", true, false},
      {"HTTP://example.org/a", false, true},
      {"https://example.org/b", false, true},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Url);
    const qsizetype before = recorder.Urls.size();
    EXPECT_EQ(FView->AllowNavigation(QUrl(QLatin1String(c.Url)), true), c.Loads);
    // The recorder collects over all the cases, so each case is judged by how much the list grew.
    EXPECT_EQ(recorder.Urls.size() - before, c.Outside ? 1 : 0);
  }
  // A command link calls the controller, never a script.
  EXPECT_FALSE(FView->AllowNavigation(MIBCommandUrl({QStringLiteral("ShowArtist"), QStringLiteral("Nina")}), true));
  // Comparing the whole list also shows that none of the addresses tried above reached the
  // controller.
  EXPECT_EQ(FController->Calls, QStringList{QStringLiteral("ShowArtist(Nina)")});
}

// Markup in a track's data is the track's text on its page, never code of the page: a title and comments in the
// library and the lyrics and comment mutagen writes into the file's tags, shown in Qt WebEngine.
TEST_F(EARFrameTest, MarkupInATracksDataDoesNotRunOnItsPage)
{
  // Holds two ways to run code, a script element and the error handler of an image that cannot
  // load. Each sets a different value, and the leading closing tag would end an element wrapped
  // around the text.
  const QString payload = QStringLiteral("</div><script>window.injected = 1; document.title = 'injected';</script>"
                                         "<img src=\"x\" onerror=\"window.injected = 2\">");
  const QString file = FDir.filePath(QStringLiteral("1.mp3"));
  ASSERT_TRUE(MakeSilentMp3(file));
  // Run with -c, so the file is argument 1 and the payload argument 2. The payload travels as an
  // argument and needs no quoting inside the script.
  const char *kTag = "import sys\n"
                     "from mutagen.id3 import ID3, COMM, USLT\n"
                     "t = ID3()\n"
                     "t.add(COMM(encoding=3, lang='eng', desc='', text=sys.argv[2]))\n"
                     "t.add(USLT(encoding=3, lang='eng', desc='', text=sys.argv[2]))\n"
                     "t.save(sys.argv[1])\n";
  QByteArray err;
  ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(kTag), file, payload}, nullptr, &err), 0)
      << err.constData();
  FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (1, 'Nina')"));
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, path, filename, artist, title, comment, genre, "
                               "songlength) VALUES (1, ?, '1.mp3', 'Nina', ?, ?, 'Jazz', 1)"),
                {FDir.path(), payload, payload});
  FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, Artist_ID, artist, OrderNumber) VALUES "
                               "(1, 1, 'Nina', 1)"));
  FCon->Execute(QStringLiteral("INSERT INTO tblComments (detail_id, commentname, commentcontent) VALUES (1, ?, ?)"),
                {payload, payload});

  const QString templates = SourcePath("/resources/NowPlaying/Default/");
  ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("pages")));
  TNowPlayingPageBuild build(FDir.filePath(QStringLiteral("pages")) + QLatin1Char('/'), templates);
  TNowPlayingPage &page = build.Page();
  // The build gets a factory and the parameters by value, so that it opens a connection of its own
  // to the same database file instead of sharing FCon.
  const TAdoConnectParams params = FCon->Params();
  page.SetConnect([params] { return std::make_unique<TAdoConnection>(params); });
  page.SetActiveFile([file] { return file; });
  page.SetReady([] {});
  TNowPlayingPageRequest request;
  request.Track.ID = 1;
  request.Track.Filename = file;
  request.Track.Artist = QStringLiteral("Nina");
  request.Track.Genre = QStringLiteral("Jazz");
  page.UpdateNowPlayingData(request);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page.ThreadRunning(); }, 20000));
  // Guards the checks below, which would partly pass on a page without the lyrics. The searched
  // words hold no character that HTML escapes, so they are found in escaped text too.
  ASSERT_TRUE(ReadAll(page.EARHTMLName()).contains("window.injected")) << "the lyrics are not on the page";

  // A second view is needed because the fixture's one is tied to the fake page.
  TEARFrameSources sources;
  sources.Page = [&build] { return &build; };
  sources.Active = [] { return true; };
  sources.Controller = FController;
  sources.PageRoots = [templates] { return QStringList{templates}; };
  const std::unique_ptr<TEARFrame> view = TTavrinAbstractBrowserSubViewFrame::CreateView<TEARFrame>(false, sources);
  view->resize(500, 600);
  view->show();
  view->ReloadData();
  auto *engine = view->findChild<QWebEngineView *>();
  ASSERT_NE(engine, nullptr);
  // The web view exists only after ReloadData, so the spy cannot be attached any earlier.
  QSignalSpy loaded(engine, &QWebEngineView::loadFinished);
  ASSERT_TRUE(loaded.wait(30000));
  ASSERT_TRUE(loaded.first().at(0).toBool());

  // The text arrived whole, as text: the title line and the lyrics show the markup, and none of it is an element.
  EXPECT_EQ(RunPageScript(*engine, QStringLiteral("document.getElementById('title').textContent")).toString(), payload);
  // The searched words stand near the end of the payload, so finding them shows that the text was
  // not cut at the script element.
  EXPECT_TRUE(RunPageScript(*engine, QStringLiteral("document.querySelector('.lyrics').textContent"))
                  .toString()
                  .contains(QLatin1String("window.injected = 2")));
  // Adds up the payload's image elements and every script without a source address. The page's own
  // scripts must therefore come from files, as an inline one in the template would be counted as
  // well.
  EXPECT_EQ(RunPageScript(*engine, QStringLiteral("document.querySelectorAll('img[src=\"x\"]').length + "
                                                  "Array.from(document.scripts).filter(s => !s.src).length"))
                .toInt(),
            0);
  // Still undefined means that neither the script nor the image's error handler ran.
  EXPECT_EQ(RunPageScript(*engine, QStringLiteral("typeof window.injected")).toString(), "undefined");
  EXPECT_NE(engine->title(), "injected");
}

} // namespace
} // namespace tavrin::test
