#include "services/online/lastfm/LastFMOnlineController.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "online/lastfm/LastFmHintForm.h"
#include "online/OnlineStandIn.h"
#include "services/player/NowPlayingMetaDataManager.h"

#include <QJsonArray>
#include <QLabel>
#include <QTcpServer>
#include <QTest>

namespace tavrin {
namespace {

class LastFMOnlineControllerTest : public ::testing::Test
{
protected:
  test::TOnlineStandIn Server{"/tests/online/online_standin.py"};
  QString Dir = test::MakeTempDir(QStringLiteral("controller"));
  TAudioScrobblerCache Cache{Dir + QStringLiteral("/ScrobblerCache.xml")};
  // The controller asks for it through a callback each time, so a test can change it after the
  // controller has been built.
  std::optional<int> Seconds;  // the fake player's seconds to submission
  std::unique_ptr<TLastFMOnlineController> Controller;

  void SetUp() override
  {
    ASSERT_GT(Server.Port(), 0);
    TTavrinSession &s = *Glo()->Session();
    s.SetLastFMUserName(QStringLiteral("john"));
    s.SetLastFMPassword(QStringLiteral("pw"));
    // The handshake answer follows the Audioscrobbler 1.1 protocol: status, challenge, submission
    // URL and interval, one per line. The {submit} mark stands in the place of the URL.
    Server.SetConfig({{"handshake", "UPTODATE\nch\n{submit}\nINTERVAL 1\n"}, {"submit", "OK\n"}});
    Controller = std::make_unique<TLastFMOnlineController>(Cache, [this] { return Seconds; });
    Controller->SetHandshakeURL(Server.Url(QStringLiteral("/")));
    Controller->SetRequestTimeoutMs(2000);
  }
  void TearDown() override
  {
    Controller.reset();
    TTavrinSession &s = *Glo()->Session();
    s.SetLastFMUserName(QString());
    s.SetLastFMPassword(QString());
    // Some tests switch scrobbling on; left on, it would change what the others start from.
    s.SetUseLastFM(false);
  }
  void AddPlays(int ACount)
  {
    // Numbered titles make it possible to tell which play has left the cache.
    for (int i = 0; i < ACount; ++i)
      ASSERT_TRUE(Cache.AddItemToCache(QStringLiteral("Artist"), QStringLiteral("Title %1").arg(i), QString(), 200, {},
                                       false));
  }
  // Runs the event loop until the submission has ended, for 10 s at most.
  bool WaitIdle() { return QTest::qWaitFor([&] { return !Controller->Submitting(); }, 10000); }
};

TEST_F(LastFMOnlineControllerTest, TweetsAreCutTo140Characters)
{
  struct Case
  {
    int BodyLength;
    bool Loved;
    int Length;
    bool Cut;
  };
  // The limit counts the prefix: "Played: " has 8 characters, so a body of 132 gives exactly 140
  // and stays whole, while 133 gives 141 and is cut. "Loved track: " has 13, so 20 gives 33 and
  // 130 gives 143, which is cut.
  for (const Case &c : {Case{200, false, 140, true}, Case{132, false, 140, false}, Case{133, false, 140, true},
                        Case{20, true, 33, false}, Case{130, true, 140, true}}) {
    SCOPED_TRACE(c.BodyLength);
    // Artist, hyphen and title together make up BodyLength: for 200 that is 100 + 1 + 99.
    const QString artist(c.BodyLength / 2, QLatin1Char('a'));
    const QString title(c.BodyLength - artist.size() - 1, QLatin1Char('t'));
    const QString tweet = TLastFMOnlineController::BuildTweetText(artist, title, c.Loved);
    EXPECT_EQ(tweet.size(), c.Length);
    EXPECT_TRUE(tweet.startsWith(c.Loved ? QStringLiteral("Loved track: a") : QStringLiteral("Played: a")));
    EXPECT_EQ(tweet.endsWith(QStringLiteral("...")), c.Cut);
    if (!c.Cut) {
      // An uncut tweet must end with the hyphen and the complete title, not just have the right
      // length.
      EXPECT_TRUE(tweet.endsWith(QStringLiteral("a-t") + QString(title.size() - 1, QLatin1Char('t'))));
    }
  }
}

TEST_F(LastFMOnlineControllerTest, StatusTextsBeforeAnySubmission)
{
  struct Case
  {
    std::optional<int> Seconds;
    const char *Text;
    const char *HintLine;
  };
  // The player's value has three special forms: empty for no track, -1 for already submitted, 0
  // for too short. Only a real count gets the words "to submission" added in the hint.
  for (const Case &c : {Case{std::nullopt, "No track playing", "No track playing"},
                        Case{-1, "Track submitted to Last.fm", "Track Status: Track submitted to Last.fm"},
                        Case{0, "Track too short to submit", "Track Status: Track too short to submit"},
                        Case{42, "42 seconds", "Track Status: 42 seconds to submission"}}) {
    Seconds = c.Seconds;
    EXPECT_EQ(Controller->TimeToSubmission(), QString::fromUtf8(c.Text));
    // The line break is part of the search, so extra words at the end of the line would fail.
    EXPECT_TRUE(Controller->GetHintText().contains(QString::fromUtf8(c.HintLine) + QStringLiteral("\r\n")));
  }
  EXPECT_EQ(Controller->PendingSubmissions(), QStringLiteral("No pending tracks"));
  EXPECT_EQ(Controller->SubmittedTracks(), QStringLiteral("No tracks submitted"));
  EXPECT_EQ(Controller->LastSubmission(), QStringLiteral("Never"));
  EXPECT_EQ(Controller->LastHandshake(), QStringLiteral("Never"));
  EXPECT_EQ(Controller->LastStatus(), QStringLiteral("None"));
  // Seconds still holds the 42 of the last case, which is why the full text shows it.
  EXPECT_EQ(Controller->GetHintText(),
            QStringLiteral("Last.fm/Audioscrobbler\r\n%1\r\nTrack Status: 42 seconds to submission\r\nPending Items: 0\r\n"
                           "Tracks Submitted: 0\r\nLast Submission: Never\r\nLast Handshake: Never\r\n")
                .arg(QString(45, QLatin1Char('-'))));
}

TEST_F(LastFMOnlineControllerTest, ATickWithAnEmptyCacheEndsWithoutTheServer)
{
  Controller->SubmitTimerTimer();
  // Even a tick with nothing to send starts a run, so the controller is busy until the event loop
  // has turned.
  EXPECT_TRUE(Controller->Submitting());
  ASSERT_TRUE(WaitIdle());
  // No record at all: the empty cache is noticed before the handshake, not just before the
  // submission.
  EXPECT_TRUE(Server.Records().isEmpty());
  EXPECT_EQ(Controller->LastStatus(), QStringLiteral("None"));
}

TEST_F(LastFMOnlineControllerTest, AnAcceptedPlayLeavesTheCacheAndASecondPostWaits)
{
  AddPlays(2);
  Controller->PostCache();
  Controller->PostCache();  // one runs: nothing more
  ASSERT_TRUE(WaitIdle());
  // Two plays were queued and PostCache was called twice, yet one submission arrives: the second
  // call is dropped rather than kept for later, and a run sends a single play.
  EXPECT_EQ(Server.CountOf(QStringLiteral("submit")), 1);
  EXPECT_EQ(Controller->PendingSubmissions(), QStringLiteral("1 pending tracks"));
  EXPECT_EQ(Controller->SubmittedTracks(), QStringLiteral("1 tracks submitted"));
  EXPECT_NE(Controller->LastSubmission(), QStringLiteral("Never"));
  EXPECT_NE(Controller->LastHandshake(), QStringLiteral("Never"));
  EXPECT_EQ(Controller->LastStatus(), QStringLiteral("OK"));
  // The oldest play goes first, so "Title 0" has left and "Title 1" has moved to the front.
  EXPECT_EQ(Cache.GetItem(0)->Title(), QStringLiteral("Title 1"));

  // Refused: the play stays; the handshake of the first run is used again.
  Server.SetConfig({{"submit", "BADAUTH\n"}});
  Controller->PostCache();
  ASSERT_TRUE(WaitIdle());
  // A play leaves the cache only after the server has accepted it.
  EXPECT_EQ(Controller->PendingSubmissions(), QStringLiteral("1 pending tracks"));
  EXPECT_EQ(Controller->LastStatus(), QStringLiteral("BADAUTH"));
  EXPECT_EQ(Server.CountOf(QStringLiteral("handshake")), 1);
}

TEST_F(LastFMOnlineControllerTest, OfflineThePlaysWaitAndTheStatusTellsWhy)
{
  // Listening on port 0 lets the system choose a free port; once closed again, nobody answers
  // there. The number has to be read before close(), which resets it.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closed.serverPort();
  closed.close();
  Controller->SetHandshakeURL(QStringLiteral("http://127.0.0.1:%1/").arg(port));
  AddPlays(3);
  Controller->PostCache();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Controller->PendingSubmissions(), QStringLiteral("3 pending tracks"));
  EXPECT_EQ(Controller->LastSubmission(), QStringLiteral("Never"));
  EXPECT_EQ(Controller->LastHandshake(), QStringLiteral("Never"));
  // The wording of a connection error is not fixed here, only that it replaces "None" and is not
  // "OK".
  EXPECT_NE(Controller->LastStatus(), QStringLiteral("None"));
  EXPECT_NE(Controller->LastStatus(), QStringLiteral("OK"));
}

TEST_F(LastFMOnlineControllerTest, APlayedTrackIsQueuedAndPostedWhenScrobblingIsOn)
{
  TNowPlayingMetaData played;
  played.Artist = QStringLiteral("Sigur R\u00f3s");
  played.Title = QStringLiteral("Hoppipolla");
  played.Album = QStringLiteral("Takk...");
  played.Duration = 268;
  TNowPlayingMetaDataManager::GetInstance().Apply(played);

  // The test reaches the controller through the application's event manager, as a notification,
  // without calling any of its methods.
  ApplicationEventManager().CastNotification(puOnAudioScrobblerSubmit, QVariant(-1));
  EXPECT_EQ(Cache.Count(), 0);  // scrobbling off
  Glo()->Session()->SetUseLastFM(true);
  ApplicationEventManager().CastNotification(puOnAudioScrobblerSubmit, QVariant(-1));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Controller->SubmittedTracks(), QStringLiteral("1 tracks submitted"));
  ASSERT_EQ(Server.CountOf(QStringLiteral("submit")), 1);
  // Text is sent as percent-encoded UTF-8: ó becomes %C3%B3, a space %20 and even the dots %2E.
  // The comparison stops at i[0]=, because the time of the play follows and differs on each run.
  EXPECT_TRUE(Server.Records().last().value("body").toString().contains(
      QStringLiteral("&a[0]=Sigur%20R%C3%B3s&t[0]=Hoppipolla&b[0]=Takk%2E%2E%2E&m[0]=&l[0]=268&i[0]=")));
  // The playing track is shared by the whole process and TearDown leaves it alone.
  TNowPlayingMetaDataManager::GetInstance().Clear();
}

TEST_F(LastFMOnlineControllerTest, ClosingWhileASubmissionHangsEndsIt)
{
  Server.SetConfig({{"silent", QJsonArray{"handshake"}}});
  // Far longer than the test waits, so the run cannot end through its own timeout; only
  // WaitForThread can end it.
  Controller->SetRequestTimeoutMs(60000);
  AddPlays(1);
  Controller->PostCache();
  // Waits until the request has arrived, so that closing meets a run that really hangs on an
  // answer.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Server.CountOf(QStringLiteral("handshake")) == 1; }, 10000));
  Controller->WaitForThread();
  EXPECT_FALSE(Controller->Submitting());
  EXPECT_FALSE(Controller->SubmitTimerActive());
  // The interrupted play is kept for a later run.
  EXPECT_EQ(Cache.Count(), 1);
}

// The status window as the panel opens it: the controller's texts, and only the first line while scrobbling is off.
TEST_F(LastFMOnlineControllerTest, TheStatusWindowShowsTheControllersTexts)
{
  AddPlays(2);
  Controller->PostCache();
  ASSERT_TRUE(WaitIdle());
  // The fake player reports 17 seconds, yet the first window must not show them, as scrobbling is
  // still off.
  Seconds = 17;
  {
    auto *off = new TLastFmHintForm(*Controller);
    off->show();
    EXPECT_TRUE(off->ValueLabel("TimeToSubmissionLabel")->isVisible());
    EXPECT_FALSE(off->ValueLabel("PendingItemsLabel")->isVisible());
    EXPECT_NE(off->ValueLabel("TimeToSubmissionLabel")->text(), QStringLiteral("17 seconds"));
    off->close();
  }
  Glo()->Session()->SetUseLastFM(true);
  auto *form = new TLastFmHintForm(*Controller);
  form->show();
  // The two times come from the controller itself, since they depend on when the test runs.
  const QList<std::pair<const char *, QString>> expected = {
      {"TimeToSubmissionLabel", "17 seconds"},     {"PendingItemsLabel", "1 pending tracks"},
      {"TracksSubmittedLabel", "1 tracks submitted"}, {"LastSubmissionLabel", Controller->LastSubmission()},
      {"LastHandshakeLabel", Controller->LastHandshake()}, {"LastStatusLabel", "OK"}};
  for (const auto &[name, text] : expected) {
    EXPECT_TRUE(form->ValueLabel(name)->isVisible()) << name;
    EXPECT_EQ(form->ValueLabel(name)->text(), text) << name;
  }
  Seconds = 16;
  // Nothing tells the window about the change, so the new text can appear only if it asks the
  // controller again by itself within 3 s.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->ValueLabel("TimeToSubmissionLabel")->text() == "16 seconds"; }, 3000));
  // With this variable set to a file name, a picture of the window is saved there; unset, the step
  // is skipped.
  const QString shot = qEnvironmentVariable("TAVRIN_LASTFM_STATUS_SHOT");
  if (!shot.isEmpty())
    form->grab().save(shot);
  form->close();
}

} // namespace
} // namespace tavrin
