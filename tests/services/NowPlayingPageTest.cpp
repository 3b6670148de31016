// The now-playing page built off the main thread with the program's own templates, on both engines: the page of a
// track in the library (the transform xsltproc makes of the same data), of a file that is not in it and of
// nothing playing; earlier pages removed; a build that ends after the next track started, a failed build, and a
// track change while a build runs.

#include "services/musicinfo/nowplaying/NowPlayingPage.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/XmlTestSupport.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform_ado/AdoTestEngines.h"
#include "services/musicinfo/nowplaying/EARRenderClass.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

class NowPlayingPageOnEngine : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    TestTranslation();
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, GetParam() == TTestEngine::MariaDb ? dtMySQL : dtAccess, schema::kCurrentMinor);
    FMusic = MakeTempDir(QStringLiteral("nowplayingmusic"));
    FTemp = MakeTempDir(QStringLiteral("nowplayingpages")) + QLatin1Char('/');
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (1, 'Nina')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumPicture) VALUES (5, 'Blue', ?)"),
                  {QByteArray("\xFF\xD8 cover")});
    for (int id = 1; id <= 4; ++id) {
      const QString file = QStringLiteral("%1.mp3").arg(id);
      WriteAll(FMusic + QLatin1Char('/') + file, "mp3");
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, path, filename, artist, title, genre, rating, "
                                   "songlength, album, album_id, current_track) VALUES (?, ?, ?, 'Nina', ?, 'Jazz', 255, "
                                   "180, 'Blue', 5, ?)"),
                    {id, FMusic, file, QStringLiteral("Song %1 <&>").arg(id), id});
      FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, Artist_ID, artist, OrderNumber) VALUES "
                                   "(?, 1, 'Nina', 1)"),
                    {id});
    }
    FPage = std::make_unique<TNowPlayingPage>(FTemp, SourcePath("/resources/NowPlaying/Default/"));
    // The build's connection, which every query of the page goes through, notes the thread it is made in.
    FPage->SetConnect([this] {
      FConnectThreads << QThread::currentThread();
      return std::make_unique<TAdoConnection>(FDb->Params());
    });
    FPage->SetActiveFile([this] { return FActive; });
    FPage->SetReady([this] { ++FReady; });
  }
  TNowPlayingPageRequest Request(int AID, bool AEmpty = false) const
  {
    TNowPlayingPageRequest r;
    r.Track.ID = AID;
    r.Track.Filename = FMusic + QStringLiteral("/%1.mp3").arg(AID == -1 ? 1 : AID);
    r.Track.Artist = QStringLiteral("Nina");
    r.Track.Genre = QStringLiteral("Jazz");
    r.IsEmpty = AEmpty;
    return r;
  }
  void WaitForTheBuild()
  {
    for (int i = 0; i < 800 && FPage->ThreadRunning(); ++i)
      QTest::qWait(25);
    ASSERT_FALSE(FPage->ThreadRunning());
  }
  QString Build(int AID, bool AEmpty = false)
  {
    FActive = Request(AID).Track.Filename;
    FPage->UpdateNowPlayingData(Request(AID, AEmpty));
    WaitForTheBuild();
    return QString::fromUtf8(ReadAll(FPage->EARHTMLName()));
  }

  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  std::unique_ptr<TNowPlayingPage> FPage;
  QString FMusic, FTemp, FActive;
  int FReady = 0;
  QList<QThread *> FConnectThreads;
};

TEST_P(NowPlayingPageOnEngine, PagesOfTheTrackOfAStrangerAndOfNothing)
{
  WriteAll(FTemp + QStringLiteral("ear_{old}.html"), "old");
  WriteAll(FTemp + QStringLiteral("ear_album_9.jpg"), "old");

  EXPECT_TRUE(FPage->NothingPlaying());
  const QString page = Build(2);
  EXPECT_EQ(FReady, 1);
  EXPECT_FALSE(FPage->NothingPlaying());
  EXPECT_TRUE(page.contains(QLatin1String("<h1 id=\"title\">Song 2 &lt;&amp;&gt;</h1>"))) << qPrintable(page);
  EXPECT_TRUE(page.contains(QLatin1String("id=\"cover\""))) << qPrintable(page);
  EXPECT_TRUE(page.contains(QLatin1String("Content-Security-Policy")));
  EXPECT_EQ(FPage->EARXSLFile(), SourcePath("/resources/NowPlaying/Default/ear.xsl"));
  EXPECT_GT(FPage->ExternalDataHolder().SuggestedCount(), 0);
  EXPECT_EQ(FPage->PlayCount(), 0u);
  EXPECT_FALSE(QFileInfo::exists(FTemp + QStringLiteral("ear_{old}.html")));
  EXPECT_FALSE(QFileInfo::exists(FTemp + QStringLiteral("ear_album_9.jpg")));
  EXPECT_TRUE(QFileInfo::exists(FTemp + QStringLiteral("ear.xml")));
  EXPECT_EQ(XmllintErrors(FPage->EARXMLFile()), QString());
  // The page's queries ran on the worker's connection, never on the main thread.
  ASSERT_EQ(FConnectThreads.size(), 1);
  EXPECT_NE(FConnectThreads.first(), QThread::currentThread());

  // The page is what xsltproc makes of the same data with the same parameters.
  if (HaveProgram(QStringLiteral("xsltproc"))) {
    TEARRenderClass render(FPage->EARXSLFile(), QStringLiteral("UTF-8"));
    QStringList args;
    for (const xml::Attribute &p : render.TemplateParameters())
      args << QStringLiteral("--stringparam") << p.Name << p.Value;
    args << FPage->EARXSLFile() << FPage->EARXMLFile();
    QByteArray out, err;
    ASSERT_EQ(RunProgram(QStringLiteral("xsltproc"), args, &out, &err), 0) << err.constData();
    QByteArray bytes = ReadAll(FPage->EARHTMLName());
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    bytes.remove(0, 3);
    const QByteArray meta =
        "<meta http-equiv=\"Content-Security-Policy\" content=\"" + MIBPageSecurityPolicy().toUtf8() + "\">";
    const qsizetype at = bytes.indexOf(meta);
    ASSERT_GT(at, 0);
    bytes.remove(at, meta.size());
    EXPECT_EQ(bytes.replace("\r\n", "\n"), out);
  }

  // Not in the library, and nothing playing: the prepared empty data with their own templates.
  const QString stranger = Build(-1);
  EXPECT_TRUE(stranger.contains(QLatin1String("id=\"notindatabase\""))) << qPrintable(stranger);
  EXPECT_EQ(FReady, 2);
  const QString nothing = Build(3, true);
  EXPECT_TRUE(nothing.contains(QLatin1String("id=\"nofile\""))) << qPrintable(nothing);
  EXPECT_TRUE(FPage->NothingPlaying());
  EXPECT_TRUE(ReadAll(FPage->EARXMLFile()).contains("<EARData>"));
  // The empty page of start-up, at once.
  FPage->RenderEmptyEARDocument();
  EXPECT_TRUE(ReadAll(FPage->EARHTMLName()).contains("id=\"nofile\""));
}

TEST_P(NowPlayingPageOnEngine, LateFailedAndQueuedBuilds)
{
  const QString first = Build(1);
  ASSERT_FALSE(first.isEmpty());
  const QString shown = FPage->EARHTMLName();

  // The next track started while the build ran: nothing changes, nothing is cast.
  FPage->UpdateNowPlayingData(Request(2));
  FActive = Request(3).Track.Filename;
  WaitForTheBuild();
  EXPECT_EQ(FReady, 1);
  EXPECT_FALSE(FPage->ThreadRunning());

  // A failed build (its template gone) keeps what was shown and lets the next one start.
  TNowPlayingPage broken(FTemp, FTemp + QStringLiteral("no-template/"));
  broken.SetConnect([this] { return std::make_unique<TAdoConnection>(FDb->Params()); });
  int brokenReady = 0;
  broken.SetReady([&] { ++brokenReady; });
  broken.UpdateNowPlayingData(Request(2));
  for (int i = 0; i < 800 && broken.ThreadRunning(); ++i)
    QTest::qWait(25);
  EXPECT_FALSE(broken.ThreadRunning());
  EXPECT_EQ(brokenReady, 0);

  // A track change while a build runs waits for it, and the player's tick starts it.
  FActive = Request(4).Track.Filename;
  FPage->UpdateNowPlayingData(Request(3));
  FPage->UpdateNowPlayingData(Request(4));
  EXPECT_TRUE(FPage->Queued());
  WaitForTheBuild();
  EXPECT_EQ(FReady, 1);  // the build of track 3 ended while 4 plays
  FPage->OnTimer();
  EXPECT_FALSE(FPage->Queued());
  WaitForTheBuild();
  EXPECT_EQ(FReady, 2);
  EXPECT_NE(FPage->EARHTMLName(), shown);
  EXPECT_TRUE(ReadAll(FPage->EARHTMLName()).contains("Song 4"));
}

// The program's end takes the page with it while a build may still run: the build reads the settings and texts
// that go next, so the page waits for it.
TEST_P(NowPlayingPageOnEngine, APageGoingWhileItsBuildRunsWaitsForIt)
{
  std::atomic_bool entered = false, left = false;
  auto page = std::make_unique<TNowPlayingPage>(FTemp, SourcePath("/resources/NowPlaying/Default/"));
  page->SetConnect([&] {
    entered = true;
    QThread::msleep(300);
    left = true;
    return std::make_unique<TAdoConnection>(FDb->Params());
  });
  page->UpdateNowPlayingData(Request(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return entered.load(); }, 10000));
  page.reset();
  EXPECT_TRUE(left);
}

INSTANTIATE_TEST_SUITE_P(Engines, NowPlayingPageOnEngine, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
