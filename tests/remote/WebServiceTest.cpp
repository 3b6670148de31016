// The web service over a real server on loopback, driven by Python's http.client (tests/remote/web_client.py),
// its XML checked by xmllint; the parsing, the records and the login alone.

#include "common/TestSupport.h"
#include "base/Exception.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "platform/http/HttpServer.h"
#include "services/player/AbstractPlayer.h"
#include "services/playlists/NowPlayingList.h"
#include "services/remote/web/WebServerCommandHandler.h"
#include "services/remote/web/WebServiceDataModule.h"
#include "services/remote/web/WebServiceRecords.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// A player whose state, volume and position the test sets and reads.
class TTestPlayer : public TAbstractPlayer
{
public:
  TPlayerState State = psStopped;
  int Vol = 100;
  int Pos = 42; // kept while stopped, as an engine does
  QString File = QStringLiteral("/music/Été.mp3");

  TPlayerState GetPlayerState() const override { return State; }
  int GetVolume() const override { return Vol; }
  void SetVolume(int AValue) override { Vol = AValue; }
  int GetPosition() const override { return Pos; }
  void SetPosition(int AValue) override { Pos = AValue; }
  QString GetActiveFile() const override { return File; }
};

class TRecordingActions : public IWebServiceActions
{
public:
  QStringList Calls;
  bool CanNext = false;
  bool ThrowOnStop = false;
  bool FlagDuringCall = false;
  TTavrinSession *Session = nullptr;

  void Play() override { Calls << QStringLiteral("play"); }
  void Pause() override { Calls << QStringLiteral("pause"); }
  void Stop() override
  {
    FlagDuringCall = Session->WebServiceCall();
    if (ThrowOnStop)
      throw Exception(QStringLiteral("the engine failed"));
    Calls << QStringLiteral("stop");
  }
  bool NextEnabled() const override { return CanNext; }
  void Next() override { Calls << QStringLiteral("next"); }
  void VolumeChanged() override { Calls << QStringLiteral("volume"); }
  void PlayQueueEntry(int AIndex) override { Calls << QStringLiteral("entry %1").arg(AIndex); }
  int NowPlayingRating() const override { return 204; }
  int NowPlayingDatabaseID() const override { return 7; }
  QSet<int> FavouriteTrackIDs() const override { return {7}; }
};

// The journal of the test, from its start.
struct TJournalCapture
{
  QString File;
  TJournalCapture()
  {
    CreateJournal(false);
    File = Journal()->FileName();
  }
  ~TJournalCapture() { FreeJournal(); }
  QString Text() const { return QString::fromUtf8(test::ReadAll(File)); }
};

const QString KToken = QStringLiteral("5f0c3a9e7d21b4c68e0f1a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f7");
const QString KUser = QStringLiteral("remote");
const QString KPassword = QStringLiteral("pässwort:1");

QByteArray StatusDoc(int AStatus)
{
  return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kvx status=\"") +
         QByteArray::number(AStatus) + QByteArrayLiteral("\">\r\n</kvx>\r\n");
}

class WebServiceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Actions->Session = &Session;
    Queue.AddEntry(7, QStringLiteral("/music/a.mp3"), 185, QStringLiteral("Tom & Jerry"), QStringLiteral("Été <live>"),
                   153, -1, QStringLiteral("\"Best\""), QString(), 0, 0, 0, QString(), QString());
    Queue.AddEntry(9, QStringLiteral("/music/b.flac"), 60, QStringLiteral("B"), QStringLiteral("Two"), 0, -1,
                   QString(), QString(), 0, 0, 0, QString(), QString());
    Queue.SetActiveIndex(1);
    TWebServiceSources sources;
    sources.Player = [this] { return &Player; };
    sources.Queue = [this] { return &Queue; };
    sources.Actions = Actions;
    sources.Session = &Session;
    Module = std::make_unique<TWebServiceDataModule>(sources);
  }

  void Start(TWebServiceOptions AOptions = {})
  {
    AOptions.Port = 0;
    if (AOptions.Credentials.Token.isEmpty())
      AOptions.Credentials = {KUser, KPassword, KToken};
    QString error;
    ASSERT_TRUE(Module->ActivateWebServer(AOptions, &error)) << error.toStdString();
  }

  // Runs the client over the requests while this thread serves them; one answer (or a list of copies) each.
  QJsonArray Send(QJsonArray ARequests)
  {
    for (auto it = ARequests.begin(); it != ARequests.end(); ++it) {
      QJsonObject r = it->toObject();
      if (!r.contains(QStringLiteral("port")))
        r[QStringLiteral("port")] = Module->Port();
      *it = r;
    }
    QJsonObject job{{QStringLiteral("secrets"),
                     QJsonObject{{QStringLiteral("token"), KToken},
                                 {QStringLiteral("user"), KUser},
                                 {QStringLiteral("password"), KPassword}}},
                    {QStringLiteral("requests"), ARequests}};
    QProcess client;
    QEventLoop loop;
    QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    client.start(test::SystemPython(), {test::SourcePath(TAVRIN_WEB_CLIENT)});
    client.write(QJsonDocument(job).toJson());
    client.closeWriteChannel();
    loop.exec();
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(client.readAllStandardOutput()).array();
  }

  static QJsonObject Get(const QString &AQuery, const QString &AAuth = QStringLiteral("token"))
  {
    return {{QStringLiteral("query"), AQuery}, {QStringLiteral("auth"), AAuth}};
  }
  static QByteArray Body(const QJsonValue &AAnswer)
  {
    return AAnswer[QStringLiteral("body")].toString().toLatin1();
  }

  TTavrinSession Session{QStringList()};
  TTestPlayer Player;
  TNowPlayingList Queue{&Session};
  std::shared_ptr<TRecordingActions> Actions = std::make_shared<TRecordingActions>();
  std::unique_ptr<TWebServiceDataModule> Module;
};

TEST(WebServiceParsing, PairsAreDecodedOnceAndKeysAloneIgnoreCase)
{
  struct TCase
  {
    QByteArray Query;
    QString TWebServiceParams::*Field;
    QString Expected;
  };
  const TCase cases[] = {
    {"filename=c%3A%5CMusic%5C%C3%A9t%C3%A9.mp3", &TWebServiceParams::Filename, QStringLiteral("c:\\Music\\été.mp3")},
    {"ARTIST=Foo%2BBar", &TWebServiceParams::Artist, QStringLiteral("Foo+Bar")},
    {"searchArg=Hello+World", &TWebServiceParams::SearchArg, QStringLiteral("Hello World")},
    {"title=50%25+%zz", &TWebServiceParams::Title, QStringLiteral("50% %zz")},
    {"volume=1&volume=2", &TWebServiceParams::Volume, QStringLiteral("2")},
    {"Method=PLAYER.PLAY", &TWebServiceParams::Method, QStringLiteral("PLAYER.PLAY")},
  };
  TWebServerCommandHandler &handler = TWebServerCommandHandler::GetInstance();
  for (const TCase &c : cases) {
    handler.ParseParams(http::THttpServer::DecodePairs(c.Query));
    EXPECT_EQ(handler.Params().*c.Field, c.Expected) << c.Query.constData();
  }
  // A parameter of the last request is empty in the next one that lacks it.
  handler.ParseParams(http::THttpServer::DecodePairs("volume=10"));
  handler.ParseParams(http::THttpServer::DecodePairs("position=3"));
  EXPECT_TRUE(handler.Params().Volume.isEmpty());
  EXPECT_TRUE(handler.IsKnownCommand(QStringLiteral("PLAYER.PLAY")));
  EXPECT_FALSE(handler.IsKnownCommand(QString()));
  EXPECT_EQ(handler.KnownCommands().size(), 53);
}

TEST(WebServiceParsing, FileTypesAndMimeTypes)
{
  const std::pair<const char *, int> types[] = {{".mp3", 0}, {".FLAC", 1}, {".fla", 1}, {".wma", 2}, {".wav", 3},
                                                {".wv", 4},  {".wvc", 4},  {".m4b", 5}, {".mpc", 6}, {".ogg", 7},
                                                {".aac", 255}, {"", 255}};
  for (const auto &[ext, number] : types)
    EXPECT_EQ(TWSGeneralHelper::GetFileTypeFromExt(QString::fromLatin1(ext)), number) << ext;
  EXPECT_EQ(TWebServerCommandHandler::GetMIMEType(QStringLiteral("/a/b.mp3")), "audio/mpeg");
  EXPECT_EQ(TWebServerCommandHandler::GetMIMEType(QStringLiteral("/a/b.flac")), "audio/flac");
  EXPECT_EQ(TWebServerCommandHandler::GetMIMEType(QStringLiteral("/a/b.jpg")), "image/jpeg");
  EXPECT_EQ(TWebServerCommandHandler::GetMIMEType(QStringLiteral("/a/b.zzq")), "application/octet-stream");
}

TEST(WebServiceLogin, RefusalsFromOneAddressWaitLongerAndAGoodLoginClearsThem)
{
  TWebServiceLogin login;
  login.SetCredentials({KUser, KPassword, KToken});
  auto request = [](const QString &APeer, const QByteArray &AAuthorization) {
    http::TServerRequest r;
    r.PeerAddress = APeer;
    if (!AAuthorization.isEmpty())
      r.Headers.append({"authorization", AAuthorization});
    return r;
  };
  const QByteArray basic = "Basic " + (KUser + QLatin1Char(':') + KPassword).toUtf8().toBase64();
  const QByteArray wrongPassword = "Basic " + (KUser + QStringLiteral(":x")).toUtf8().toBase64();
  std::chrono::milliseconds wait{};
  std::vector<long> waits;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(login.Check(request(QStringLiteral("10.0.0.1"), wrongPassword), &wait));
    waits.push_back(long(wait.count()));
  }
  EXPECT_LT(waits[0], waits[1]);
  EXPECT_LT(waits[1], waits[2]);
  EXPECT_FALSE(login.Check(request(QStringLiteral("10.0.0.2"), QByteArray()), &wait));
  EXPECT_EQ(wait, TWebServiceLogin::DelayAfter(1)); // another address counts on its own
  EXPECT_TRUE(login.Check(request(QStringLiteral("10.0.0.1"), basic), &wait));
  EXPECT_FALSE(login.Check(request(QStringLiteral("10.0.0.1"), "Bearer " + KToken.toLatin1().left(63)), &wait));
  EXPECT_EQ(wait, TWebServiceLogin::DelayAfter(1));
  EXPECT_TRUE(login.Check(request(QStringLiteral("10.0.0.1"), "bearer " + KToken.toLatin1()), &wait));
  EXPECT_EQ(TWebServiceLogin::DelayAfter(100000), TWebServiceLogin::KMaxDelay);
  EXPECT_EQ(TWebServiceLogin::NewToken().size(), 64);
  EXPECT_NE(TWebServiceLogin::NewToken(), TWebServiceLogin::NewToken());
}

TEST(WebServiceRecords, TextsAreEscapedAndValue3KeepsItsLineBreaks)
{
  TWSPlayerCommand command{QStringLiteral("lyrics"), -1, -1, QStringLiteral("a & b\r\n<c>")};
  const QStringList plain = command.ToXML();
  EXPECT_EQ(plain[0], QStringLiteral("<player-command>"));
  EXPECT_EQ(plain[4], QStringLiteral("<value3>a &amp; b&lt;c&gt;</value3>"));
  EXPECT_EQ(command.ToXML(true)[4], QStringLiteral("<value3>a &amp; b&lt;br/&gt;&lt;c&gt;</value3>"));
}

TEST_F(WebServiceTest, EveryCommandAnswersAsItsTableSays)
{
  Start();
  struct TCase
  {
    const char *Query;
    QByteArray Exact;    // the whole body, when set
    const char *Within;  // a line the body holds, else
  };
  const TCase cases[] = {
    {"", StatusDoc(404), nullptr},
    {"method=player.nosuch", StatusDoc(404), nullptr},
    {"method=PLAYER.PLAY", StatusDoc(200), nullptr},
    {"method=player.next", StatusDoc(204), nullptr},
    {"method=player.previous", StatusDoc(204), nullptr},
    {"method=player.setVolume&volume=-5", StatusDoc(204), nullptr},
    {"method=player.setVolume&volume=loud", StatusDoc(204), nullptr},
    {"method=player.setVolume&volume=300", StatusDoc(200), nullptr},
    {"method=player.getVolume", {}, "<value>255</value>"},
    {"method=player.getState", {}, "<position>0</position>"},
    {"method=player.getState", {}, "<rating>204</rating>"},
    {"method=player.setPosition&position=0", StatusDoc(200), nullptr},
    {"method=player.getPosition", {}, "<value>0</value>"},
    {"method=player.getActiveIndex", {}, "<value2>7</value2>"},
    {"method=player.getPlayQueue", {}, "<title>&#201;t&#233; &lt;live&gt;</title>"},
    {"method=player.getPlayQueue", {}, "<is-favourite>true</is-favourite>"},
    {"method=player.playFileAtIndex&index=1", StatusDoc(200), nullptr},
    {"method=player.playFileAtIndex", StatusDoc(200), nullptr},
    {"method=kvx.getVer", {}, "<command>kvxver</command>"},
    {"method=kvx.asCredentialsOK", {}, "<value2>0</value2>"},
  };
  QJsonArray requests;
  for (const TCase &c : cases)
    requests.append(Get(QString::fromLatin1(c.Query)));
  const QJsonArray answers = Send(requests);
  ASSERT_EQ(answers.size(), requests.size());
  for (qsizetype i = 0; i < answers.size(); ++i) {
    const TCase &c = cases[i];
    const QJsonValue a = answers[i];
    EXPECT_EQ(a[QStringLiteral("status")].toInt(), 200) << c.Query;
    EXPECT_EQ(a[QStringLiteral("headers")][QStringLiteral("content-type")].toString(),
              QStringLiteral("text/xml; charset=utf-8"));
    EXPECT_EQ(a[QStringLiteral("headers")][QStringLiteral("content-length")].toString().toInt(), Body(a).size());
    EXPECT_EQ(a[QStringLiteral("xmllint")].toInt(-1), 0) << c.Query << Body(a).constData();
    if (!c.Exact.isEmpty())
      EXPECT_EQ(Body(a), c.Exact) << c.Query;
    else
      EXPECT_TRUE(Body(a).split('\n').contains(QByteArray(c.Within) + '\r')) << c.Query << Body(a).constData();
  }
  EXPECT_EQ(Actions->Calls, (QStringList{QStringLiteral("play"), QStringLiteral("volume"), QStringLiteral("entry 1")}));
  EXPECT_EQ(Player.Vol, 255);
  EXPECT_EQ(Player.Pos, 0);
  EXPECT_FALSE(Session.WebServiceCall());
  EXPECT_EQ(Module->MostAtOnce(), 1);
}

TEST_F(WebServiceTest, NothingRunsWithoutALogin)
{
  TJournalCapture journal;
  Start();
  const QJsonArray answers = Send({Get(QStringLiteral("method=player.setVolume&volume=5"), QStringLiteral("none")),
                                   Get(QStringLiteral("method=player.setVolume&volume=6"), QStringLiteral("wrong")),
                                   Get(QStringLiteral("method=player.setVolume&volume=7"), QStringLiteral("pair")),
                                   Get(QStringLiteral("method=player.setVolume&volume=8"), QStringLiteral("basic"))});
  ASSERT_EQ(answers.size(), 4);
  for (int i : {0, 1}) {
    EXPECT_EQ(answers[i][QStringLiteral("status")].toInt(), 401);
    EXPECT_TRUE(answers[i][QStringLiteral("headers")][QStringLiteral("www-authenticate")].toString().startsWith(
      QStringLiteral("Basic realm=")));
  }
  EXPECT_EQ(answers[2][QStringLiteral("status")].toInt(), 200);
  EXPECT_EQ(answers[3][QStringLiteral("status")].toInt(), 200);
  EXPECT_EQ(Actions->Calls, (QStringList{QStringLiteral("volume"), QStringLiteral("volume")}));
  EXPECT_EQ(Player.Vol, 8);
  // The journal has each request's keys, never a value nor a secret.
  const QString text = journal.Text();
  EXPECT_TRUE(text.contains(QStringLiteral("[method,volume,token]"))) << text.toStdString();
  EXPECT_FALSE(text.contains(KToken));
  EXPECT_FALSE(text.contains(QStringLiteral("setVolume")));
}

TEST_F(WebServiceTest, FormPairsComeBeforeTheQueryAndHeadSendsHeadersOnly)
{
  Start();
  QJsonObject post{{QStringLiteral("verb"), QStringLiteral("POST")},
                   {QStringLiteral("form"), QStringLiteral("method=player.setVolume&volume=10")},
                   {QStringLiteral("query"), QStringLiteral("volume=20")}};
  QJsonObject head{{QStringLiteral("verb"), QStringLiteral("HEAD")},
                   {QStringLiteral("query"), QStringLiteral("method=player.getState")}};
  QJsonObject otherPath{{QStringLiteral("path"), QStringLiteral("/any/where")},
                        {QStringLiteral("query"), QStringLiteral("method=player.getVolume")}};
  const QJsonArray answers = Send({post, head, otherPath});
  ASSERT_EQ(answers.size(), 3);
  EXPECT_EQ(Body(answers[0]), StatusDoc(200));
  EXPECT_EQ(Player.Vol, 20);
  EXPECT_EQ(answers[1][QStringLiteral("status")].toInt(), 200);
  EXPECT_TRUE(Body(answers[1]).isEmpty());
  EXPECT_GT(answers[1][QStringLiteral("headers")][QStringLiteral("content-length")].toString().toInt(), 100);
  EXPECT_TRUE(Body(answers[2]).contains("<value>20</value>"));
}

TEST_F(WebServiceTest, PartyModeRefusesWithoutAWindowAndAFailingCommandGives500)
{
  Start();
  Session.SetPartyModeActive(true);
  Actions->ThrowOnStop = true;
  const QJsonArray answers =
    Send({Get(QStringLiteral("method=player.playDatabaseItem&id=7")), Get(QStringLiteral("method=player.stop"))});
  ASSERT_EQ(answers.size(), 2);
  EXPECT_EQ(answers[0][QStringLiteral("status")].toInt(), 200);
  EXPECT_TRUE(Body(answers[0]).isEmpty());
  EXPECT_EQ(answers[1][QStringLiteral("status")].toInt(), 500);
  EXPECT_TRUE(Actions->FlagDuringCall);
  EXPECT_FALSE(Session.WebServiceCall());
  EXPECT_EQ(Queue.EntryCount(), 2);
}

TEST_F(WebServiceTest, TwentyClientsAtOnceAreServedOneAtATime)
{
  Start();
  QJsonObject many = Get(QStringLiteral("method=player.getState"));
  many[QStringLiteral("copies")] = 20;
  const QJsonArray answers = Send({many});
  ASSERT_EQ(answers.size(), 1);
  const QJsonArray copies = answers[0].toArray();
  ASSERT_EQ(copies.size(), 20);
  for (const QJsonValue &a : copies) {
    EXPECT_EQ(a[QStringLiteral("status")].toInt(), 200);
    EXPECT_TRUE(Body(a).contains("<state>3</state>"));
  }
  EXPECT_EQ(Module->MostAtOnce(), 1);
}

TEST_F(WebServiceTest, ListensOnLoopbackAloneAndOtherComputersNeedAPassword)
{
  TWebServiceOptions open;
  open.Port = 0;
  open.AllowOtherComputers = true;
  open.Credentials = {KUser, QString(), KToken};
  QString error;
  EXPECT_FALSE(Module->ActivateWebServer(open, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(Module->Active());
  TWebServiceOptions none;
  none.Port = 0;
  EXPECT_FALSE(Module->ActivateWebServer(none, &error));

  std::vector<std::pair<bool, int>> states;
  Module->OnStateChanged = [&](bool ARunning, int APort) { states.emplace_back(ARunning, APort); };
  Start();
  QJsonObject elsewhere = Get(QStringLiteral("method=player.getState"));
  elsewhere[QStringLiteral("host")] = QStringLiteral("127.0.0.2");
  const QJsonArray answers = Send({elsewhere});
  ASSERT_EQ(answers.size(), 1);
  EXPECT_EQ(answers[0][QStringLiteral("status")].toInt(), -1);
  const int port = Module->Port();
  Module->StopWebServer();
  EXPECT_FALSE(Module->Active());
  EXPECT_EQ(states, (std::vector<std::pair<bool, int>>{{true, port}, {false, 0}}));
}

} // namespace
} // namespace tavrin
