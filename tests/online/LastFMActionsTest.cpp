// The controller's actions on the playing track against the stand-in of the Last.fm 2.0 API (which checks every
// api_sig with the shared secret itself, as the service does) and of the Twitter status update.
#include "services/online/lastfm/LastFMOnlineController.h"
#include "services/online/lastfm/LastFMWebService.h"

#include "base/Exception.h"
#include "core/global/CoreWindows.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "online/OnlineStandIn.h"
#include "online/lastfm/SelectTagForm.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "shell/commands/ToolWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QTimer>
#include <QTest>
#include <QUrlQuery>

namespace tavrin {
namespace {

// Filled by the recording windows below and compared as a whole list, so a missing box and a
// second one both fail. It outlives a single test, hence the clear in SetUp and at the start of
// each table case.
QStringList ErrorBoxes;

// Takes the place of the core windows during a test, so that an error the controller reports
// becomes a string to compare.
class TRecordingWindows : public TCoreWindows
{
public:
  void ShowErrorBox(const QString &AText) override { ErrorBoxes << AText; }
};

const QString kNoLastFm = QStringLiteral(
    "No Last.fm username/password entered. \r\nEnter your credentials from Options -> Last.fm & Twitter.");
const QString kNoTwitter = QStringLiteral(
    "No Twitter username/password entered. \r\nEnter your credentials from Options -> Last.fm & Twitter.");
// One text covers a refused love, a refused tweet after a love and a call signed with the wrong
// secret.
const QString kFailed = QStringLiteral("Unable to perform the Last.fm request (wrong user/password?)");

class LastFMActionsTest : public ::testing::Test
{
protected:
  test::TOnlineStandIn Server{"/tests/online/online_standin.py"};
  QString Dir = test::MakeTempDir(QStringLiteral("actions"));
  // Declared after Dir, whose path it needs, and before Controller, which works on this very
  // object and so has to be destroyed first.
  TAudioScrobblerCache Cache{Dir + QStringLiteral("/ScrobblerCache.xml")};
  std::unique_ptr<TLastFMOnlineController> Controller;
  QList<int> Favourites;

  void SetUp() override
  {
    ASSERT_GT(Server.Port(), 0);
    ErrorBoxes.clear();
    SetCoreWindows(std::make_unique<TRecordingWindows>());
    TRegTavrin &r = *Glo()->Reg();
    r.SetPREFS_LastFMApiURL(Server.Url(QStringLiteral("/2.0/")));
    r.SetPREFS_TwitterStatusURL(Server.Url(QStringLiteral("/statuses/update.xml")));
    r.SetPREFS_LastFMApiKey(QStringLiteral("key-1"));
    // The accented letter makes an accepted signature also prove that both sides turn the secret
    // into the same bytes before hashing.
    r.SetPREFS_LastFMApiSecret(QStringLiteral("s\u00e9cret"));
    // SetConfig replaces the whole configuration, so a test that changes one entry has to repeat
    // the secret and the Twitter login.
    Server.SetConfig({{"api_secret", QStringLiteral("s\u00e9cret")}, {"twitter_auth", "tw:twpw"}});
    TTavrinSession &s = *Glo()->Session();
    s.SetLastFMUserName(QStringLiteral("john doe"));
    // Sent unescaped in a form body, this would break apart at the & and arrive as the password
    // "pw" plus a stray parameter.
    s.SetLastFMPassword(QStringLiteral("pw&="));
    TNowPlayingMetaData playing;
    playing.Artist = QStringLiteral("Bj\u00f6rk");
    playing.Title = QStringLiteral("J\u00f3ga");
    // The ID that the favourite callback must receive after a love.
    playing.DatabaseID = 7;
    TNowPlayingMetaDataManager::GetInstance().Apply(playing);
    // The callback stands for the player's seconds to submission; an empty optional means that no
    // track is playing.
    Controller = std::make_unique<TLastFMOnlineController>(Cache, [] { return std::optional<int>(); });
    Controller->SetRequestTimeoutMs(3000);
    // The callback writes into the fixture, so the controller must be gone before Favourites is.
    Controller->SetMarkFavourite([this](int AID) { Favourites << AID; });
  }
  void TearDown() override
  {
    // The controller goes first, while the session and settings it reads are still filled in.
    Controller.reset();
    TTavrinSession &s = *Glo()->Session();
    s.SetLastFMUserName(QString());
    s.SetLastFMPassword(QString());
    s.SetUseTwitter(false);
    s.SetTwitterUserName(QString());
    s.SetTwitterPassword(QString());
    TRegTavrin &r = *Glo()->Reg();
    r.SetPREFS_LastFMApiKey(QString());
    r.SetPREFS_LastFMApiSecret(QString());
    TNowPlayingMetaDataManager::GetInstance().Clear();
    SetCoreWindows(nullptr);
  }
  // Actions finish after their call has returned, so this runs the event loop until none is left.
  // The longest chains here make three requests: with each at its 3000 ms timeout that is 9 s,
  // still below the 10 s limit.
  bool WaitDone() { return QTest::qWaitFor([&] { return Controller->ActionsRunning() == 0; }, 10000); }
  // The API calls the stand-in received, each as its decoded parameters.
  QList<QMap<QString, QString>> ApiCalls() const
  {
    QList<QMap<QString, QString>> calls;
    for (const QJsonObject &r : Server.Records()) {
      if (r.value("kind").toString() != QLatin1String("api"))
        continue;
      // A POST carries its parameters in the body, other calls in the query. The record holds one
      // character per body byte, so toLatin1 restores the bytes and fromUtf8 reads them as text.
      const QString raw = r.value("method").toString() == QLatin1String("POST")
                              ? QString::fromUtf8(r.value("body").toString().toLatin1())
                              : r.value("query").toString();
      QMap<QString, QString> params;
      // Splitting comes before decoding, so an escaped & or = inside a value stays part of that
      // value.
      for (const auto &[name, value] : QUrlQuery(raw).queryItems(QUrl::FullyDecoded))
        params.insert(name, value);
      calls << params;
    }
    return calls;
  }
  // Names in the order received, which lets a test check the sequence of a whole action with one
  // comparison.
  QStringList Methods() const
  {
    QStringList names;
    for (const auto &call : ApiCalls())
      names << call.value(QStringLiteral("method"));
    return names;
  }
};

TEST_F(LastFMActionsTest, LovingSignsInLovesAndMakesTheTrackAFavourite)
{
  EXPECT_TRUE(Controller->LoveCurrentTrack());
  ASSERT_TRUE(WaitDone());
  EXPECT_EQ(ErrorBoxes, QStringList());
  EXPECT_EQ(Methods(), (QStringList{"auth.getMobileSession", "track.love"}));
  const auto calls = ApiCalls();
  // Fatal, because the lines below index into the list.
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[0].value("username"), QStringLiteral("john doe"));
  EXPECT_EQ(calls[0].value("password"), QStringLiteral("pw&="));
  EXPECT_EQ(calls[0].value("api_key"), QStringLiteral("key-1"));
  EXPECT_EQ(calls[1].value("artist"), QStringLiteral("Bj\u00f6rk"));
  EXPECT_EQ(calls[1].value("track"), QStringLiteral("J\u00f3ga"));
  EXPECT_EQ(calls[1].value("sk"), QStringLiteral("sk-john doe"));
  EXPECT_EQ(Favourites, QList<int>{7});
  EXPECT_EQ(Server.CountOf(QStringLiteral("twitter")), 0);
}

// Love with Twitter: what reaches the services, the boxes, and whether the track became a favourite.
TEST_F(LastFMActionsTest, LovingWithTwitter)
{
  struct Case
  {
    const char *Name;
    const char *User, *Password;
    QJsonArray ApiFail;
    // Counts requests that arrived, whether accepted or not: a wrong password still gives 1, a
    // missing one gives 0.
    int Tweets;
    QString Box;
    bool Favourite;
  };
  // The rows follow the order of the action: love, then tweet, then favourite. A failure at either
  // of the first two leaves the track unmarked, even where the love itself was already accepted,
  // as in the second and third rows.
  const Case cases[] = {
      {"tweeted", "tw", "twpw", {}, 1, QString(), true},
      {"no Twitter password", "tw", "", {}, 0, kNoTwitter, false},
      {"Twitter refuses", "tw", "wrong", {}, 1, kFailed, false},
      {"love refused", "tw", "twpw", {"track.love"}, 0, kFailed, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Records pile up in one file over all cases; without this the counts below would include the
    // previous case's requests.
    Server.ClearRecords();
    Server.SetConfig({{"api_secret", QStringLiteral("s\u00e9cret")}, {"twitter_auth", "tw:twpw"}, {"api_fail", c.ApiFail}});
    ErrorBoxes.clear();
    Favourites.clear();
    TTavrinSession &s = *Glo()->Session();
    s.SetUseTwitter(true);
    s.SetTwitterUserName(QString::fromUtf8(c.User));
    s.SetTwitterPassword(QString::fromUtf8(c.Password));
    Controller->LoveCurrentTrack();
    ASSERT_TRUE(WaitDone());
    // Holds for every row: even with the Twitter password missing, the love is sent before the box
    // appears.
    EXPECT_TRUE(Methods().contains(QStringLiteral("track.love")));
    EXPECT_EQ(Server.CountOf(QStringLiteral("twitter")), c.Tweets);
    EXPECT_EQ(ErrorBoxes, c.Box.isEmpty() ? QStringList() : QStringList{c.Box});
    EXPECT_EQ(Favourites.isEmpty(), !c.Favourite);
  }
  Server.ClearRecords();
  // Written without api_fail, since the last case left track.love refused and then no tweet would
  // follow.
  Server.SetConfig({{"api_secret", QStringLiteral("s\u00e9cret")}, {"twitter_auth", "tw:twpw"}});
  Glo()->Session()->SetTwitterPassword(QStringLiteral("twpw"));
  Controller->LoveCurrentTrack();
  ASSERT_TRUE(WaitDone());
  // The tweet comes after the love, so it is the newest record.
  const QJsonObject sent = Server.Records().constLast();
  EXPECT_EQ(sent.value("kind").toString(), QStringLiteral("twitter"));
  EXPECT_EQ(QUrlQuery(QString::fromUtf8(sent.value("body").toString().toLatin1())).queryItemValue("status", QUrl::FullyDecoded),
            QStringLiteral("Loved track: Bj\u00f6rk-J\u00f3ga"));
  // HTTP Basic authorization is the Base64 form of user, colon and password.
  EXPECT_EQ(sent.value("authorization").toString(), QStringLiteral("Basic ") + QByteArray("tw:twpw").toBase64());
}

TEST_F(LastFMActionsTest, AddingToThePlaylistAndTagging)
{
  // The password is not asked for: an empty one signs in as it is.
  Glo()->Session()->SetLastFMPassword(QString());
  Controller->AddCurrentTrackToPlaylist();
  ASSERT_TRUE(WaitDone());
  EXPECT_EQ(Methods(), (QStringList{"auth.getMobileSession", "user.getPlaylists", "playlist.addTrack"}));
  auto calls = ApiCalls();
  ASSERT_EQ(calls.size(), 3);
  // value() gives an empty string for an absent key too, so only contains() can tell that the
  // empty password was really sent.
  EXPECT_TRUE(calls[0].contains("password"));
  EXPECT_EQ(calls[0].value("password"), QString());
  EXPECT_EQ(calls[1].value("user"), QStringLiteral("john doe"));
  // Reading the playlists needs no signature; the calls around it change something or sign in and
  // are signed.
  EXPECT_FALSE(calls[1].contains("api_sig"));
  // Nothing in this test supplies the number: the controller has to look up a playlist before it
  // can add to it.
  EXPECT_EQ(calls[2].value("playlistID"), QStringLiteral("42"));
  EXPECT_EQ(calls[2].value("artist"), QStringLiteral("Bj\u00f6rk"));

  Server.ClearRecords();
  Controller->TagCurrentTrack(QStringLiteral("post-rock & more"));
  ASSERT_TRUE(WaitDone());
  // The sign-in appears again, so a session key is not kept from one action to the next.
  EXPECT_EQ(Methods(), (QStringList{"auth.getMobileSession", "track.addTags"}));
  calls = ApiCalls();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[1].value("tags"), QStringLiteral("post-rock & more"));
  EXPECT_EQ(calls[1].value("track"), QStringLiteral("J\u00f3ga"));
  EXPECT_EQ(ErrorBoxes, QStringList());

  // A secret the service does not know: every signed call is refused.
  Glo()->Reg()->SetPREFS_LastFMApiSecret(QStringLiteral("other"));
  Controller->TagCurrentTrack(QStringLiteral("rock"));
  ASSERT_TRUE(WaitDone());
  // A single box, although tagging takes two signed calls: the first refusal ends the action.
  EXPECT_EQ(ErrorBoxes, QStringList{kFailed});
  EXPECT_TRUE(Favourites.isEmpty());
}

// The tool window the pages' LastFMTagItem opens: the tag picked tags the playing track; Cancel sends nothing.
TEST_F(LastFMActionsTest, TheTagWindowTagsThePlayingTrack)
{
  // Ownership moves away in the next line, which leaves the fixture's Controller null. WaitDone
  // would dereference that null pointer, so this test waits through the raw pointer instead.
  TLastFMOnlineController *controller = Controller.get();
  SetLastFMController(std::move(Controller));
  // A shared_ptr runs its deleter even for a null pointer, so this works as a scope guard: on
  // every way out, a failed ASSERT included, the controller and the window registration are taken
  // back before TearDown and before Cache is destroyed.
  const std::shared_ptr<void> restore(nullptr, [](void *) {
    SetLastFMController(nullptr);
    RegisterToolWindow(QStringLiteral("LastFmTagTrack"), {});
  });
  RegisterLastFmTagTrackWindow();
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    Server.ClearRecords();
    // Queued before the window opens, because OpenToolWindow returns only once the modal window is
    // closed. The window's own event loop runs this and closes it.
    QTimer::singleShot(0, [ok] {
      auto *form = dynamic_cast<TSelectTagForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      // Sets typed text, so the tag need not be an entry of the list.
      form->TagsComboBox()->setEditText(QStringLiteral("shoegaze"));
      ok ? form->accept() : form->reject();
    });
    EXPECT_EQ(OpenToolWindow(QStringLiteral("LastFmTagTrack"), TToolWindowRequest(), QStringLiteral("Tag")), ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->ActionsRunning() == 0; }, 10000));
    const auto calls = ApiCalls();
    if (ok) {
      ASSERT_EQ(Methods(), (QStringList{"auth.getMobileSession", "track.addTags"}));
      EXPECT_EQ(calls[1].value("tags"), QStringLiteral("shoegaze"));
      EXPECT_EQ(calls[1].value("track"), QStringLiteral("J\u00f3ga"));
    } else {
      EXPECT_TRUE(calls.isEmpty());
    }
  }
}

// What is missing is told at once and nothing is sent.
TEST_F(LastFMActionsTest, MissingCredentialsAreToldBeforeAnyRequest)
{
  const QString noKey =
      QStringLiteral("No Last.fm API key/shared secret entered. \r\nEnter them from Options -> Last.fm & Twitter.");
  struct Case
  {
    const char *Name;
    const char *User, *Password, *Key;
    // The action decides which credentials count: a love needs user and password, while adding and
    // tagging need only the user, as an empty password is sent as it is.
    int Action;  // 0 love, 1 add to playlist, 2 tag, 3 Twitter
    QString Box;
  };
  const Case cases[] = {
      {"love without password", "john", "", "key-1", 0, kNoLastFm},
      {"add without user", "", "pw", "key-1", 1, kNoLastFm},
      {"tag without user", "", "", "key-1", 2, kNoLastFm},
      {"love without API key", "john", "pw", "", 0, noKey},
      {"tag without API key", "john", "pw", "", 2, noKey},
      {"tweet without Twitter password", "john", "pw", "key-1", 3, kNoTwitter},
  };
  // Twitter is on with a user but no password. The love rows still expect only their Last.fm text,
  // so that check comes first and ends the action.
  Glo()->Session()->SetUseTwitter(true);
  Glo()->Session()->SetTwitterUserName(QStringLiteral("tw"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ErrorBoxes.clear();
    TTavrinSession &s = *Glo()->Session();
    s.SetLastFMUserName(QString::fromUtf8(c.User));
    s.SetLastFMPassword(QString::fromUtf8(c.Password));
    Glo()->Reg()->SetPREFS_LastFMApiKey(QString::fromUtf8(c.Key));
    switch (c.Action) {
    case 0:
      // True although nothing is sent: the result does not tell whether the love succeeded.
      EXPECT_TRUE(Controller->LoveCurrentTrack());
      break;
    case 1:
      EXPECT_TRUE(Controller->AddCurrentTrackToPlaylist());
      break;
    case 2:
      EXPECT_TRUE(Controller->TagCurrentTrack(QStringLiteral("rock")));
      break;
    default:
      Controller->SendCurrentTrackToTwitter();
    }
    // Checked without waiting, since a refusal for missing credentials must not start an action at
    // all.
    EXPECT_EQ(Controller->ActionsRunning(), 0);
    EXPECT_EQ(ErrorBoxes, QStringList{c.Box});
  }
  // Nothing is cleared inside the loop, so this one check covers every row.
  EXPECT_TRUE(Server.Records().isEmpty());
}

TEST_F(LastFMActionsTest, APlayedTrackIsTweetedOnlyWithTwitterOn)
{
  TTavrinSession &s = *Glo()->Session();
  s.SetTwitterUserName(QStringLiteral("tw"));
  // Wrong on purpose: the first call must send nothing as Twitter is off, the second is sent and
  // refused.
  s.SetTwitterPassword(QStringLiteral("wrong"));
  Controller->SendCurrentTrackToTwitter();
  EXPECT_EQ(Controller->ActionsRunning(), 0);
  s.SetUseTwitter(true);
  Controller->SendCurrentTrackToTwitter();  // refused by the service: not told
  ASSERT_TRUE(WaitDone());
  // Unlike the tweet after a love, a refused tweet for a played track stays silent. Only a missing
  // password is told.
  EXPECT_EQ(ErrorBoxes, QStringList());
  ASSERT_EQ(Server.CountOf(QStringLiteral("twitter")), 1);
  EXPECT_EQ(QUrlQuery(QString::fromUtf8(Server.Records().constLast().value("body").toString().toLatin1()))
                .queryItemValue("status", QUrl::FullyDecoded),
            QStringLiteral("Played: Bj\u00f6rk-J\u00f3ga"));

  // The player's "counts as played" posts it when Twitter on play is set, scrobbling off.
  s.SetTwitterPassword(QStringLiteral("twpw"));
  // Twitter itself is still on here, so the absence of an action shows that tweeting on play needs
  // its own switch as well.
  Controller->TrackPlayed();
  EXPECT_EQ(Controller->ActionsRunning(), 0);
  s.SetUseTwitterPlay(true);
  Controller->TrackPlayed();
  ASSERT_TRUE(WaitDone());
  // Switched back here because TearDown does not touch this setting.
  s.SetUseTwitterPlay(false);
  // The refused tweet from above and the one just posted.
  EXPECT_EQ(Server.CountOf(QStringLiteral("twitter")), 2);
  EXPECT_EQ(Server.Records().constLast().value("authorization").toString(),
            QStringLiteral("Basic ") + QByteArray("tw:twpw").toBase64());
  // With scrobbling off, a played track is tweeted without being queued for submission.
  EXPECT_EQ(Cache.Count(), 0);
}

// A password, the credentials or a session key leave this machine only over https.
TEST(LastFMWebServiceTest, SecretsTravelOnlyOverHttpsOrToThisMachine)
{
  // The scheme is compared without regard to case. Plain http passes only for this machine, judged
  // by the whole host name: one that merely begins with the loopback address is refused, and so is
  // ftp even to the loopback address.
  const std::pair<const char *, bool> cases[] = {
      {"https://ws.audioscrobbler.com/2.0/", true}, {"HTTPS://twitter.com/statuses/update.xml", true},
      {"http://127.0.0.1:8080/2.0/", true},         {"http://localhost/2.0/", true},
      {"http://[::1]:99/", true},                    {"http://ws.audioscrobbler.com/2.0/", false},
      {"http://127.0.0.1.example.org/", false},      {"ftp://127.0.0.1/", false},
  };
  for (const auto &[url, ok] : cases)
    EXPECT_EQ(TLastFMWebService::SecretMayTravel(QUrl(QString::fromLatin1(url))), ok) << url;

  // Refused before anything is sent.
  TLastFMWebSettings settings;
  // Plain http to another host, for both services, as each method checks the URL it is about to
  // use.
  settings.ApiURL = QStringLiteral("http://192.0.2.1/2.0/");
  settings.ApiKey = QStringLiteral("k");
  settings.SharedSecret = QStringLiteral("s");
  settings.TwitterURL = QStringLiteral("http://192.0.2.1/statuses/update.xml");
  TLastFMWebService service(settings);
  EXPECT_THROW(service.SignIn(QStringLiteral("u"), QStringLiteral("p")), Exception);
  EXPECT_THROW(service.PostToTwitter(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("t")), Exception);
}

} // namespace
} // namespace tavrin
