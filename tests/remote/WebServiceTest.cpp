// The web service over a real server on loopback, driven by Python's http.client (tests/remote/web_client.py),
// its XML checked by xmllint; the parsing, the records and the login alone.

#include "common/TestSupport.h"
#include "base/Exception.h"
#include "core/events/TavrinBaseEventManager.h"
#include "database/DataModuleFixture.h"
#include "services/PlaylistTablesFixture.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/http/HttpServer.h"
#include "services/player/AbstractPlayer.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"
#include "services/remote/web/WebArtistFacts.h"
#include "services/remote/web/WebServerCommandHandler.h"
#include "services/remote/web/WebServiceDataModule.h"
#include "services/remote/web/WebServiceRecords.h"
#include "services/remote/web/WebServiceTranscoder.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// A player whose state, volume and position the test sets and reads.
class TTestPlayer : public TAbstractPlayer
{
public:
  // Stopped is the starting state, and the web service reports it as state 3 in the concurrency
  // test.
  TPlayerState State = psStopped;
  // Nothing here limits the range, so a test that sends 300 and finds 255 has seen the service
  // clamp it, not the player.
  int Vol = 100;
  int Pos = 42; // kept while stopped, as an engine does
  QString File = QStringLiteral("/music/Été.mp3");

  TPlayerState GetPlayerState() const override { return State; }
  int GetVolume() const override { return Vol; }
  void SetVolume(int AValue) override { Vol = AValue; }
  int GetPosition() const override { return Pos; }
  void SetPosition(int AValue) override { Pos = AValue; }
  QString GetActiveFile() const override { return File; }
  bool IsSupported(const QString &) const override { return true; }
  // File names without folders, in call order, so a test can tell what was really started and what
  // was merely queued.
  QStringList Played;
  void Play(const QString &AFilename) override
  {
    // The path is cut to its name, because the music folder is a fresh temporary one in each test.
    Played << QFileInfo(AFilename).fileName();
    State = psPlaying;
  }
};

// The events the commands cast for the views.
class TCastRecorder : public ITavrinEventListener
{
public:
  // Casts and Values grow together: the value of an event sits at the same index in the other
  // list.
  QList<TTavrinEvent> Casts;
  QVariantList Values;
  TCastRecorder()
  {
    // Both managers are handed this pointer, so the destructor has to withdraw from both before
    // the object goes away. Both know the listener by the same ID.
    BrowserEventManager().RegisterListener(this);
    ApplicationEventManager().RegisterListener(this);
  }
  ~TCastRecorder() override
  {
    BrowserEventManager().UnregisterListener(ListenerUniqueID());
    ApplicationEventManager().UnregisterListener(ListenerUniqueID());
  }
  QString ListenerUniqueID() const override { return QStringLiteral("web-service-test"); }
  void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &AValue, QObject *) override
  {
    // Other events are dropped here, so tests can compare Casts with an exact list and are not
    // disturbed by unrelated traffic.
    if (AEvent == heVolumeChanged || AEvent == apPlayTrack || AEvent == plRandomizePQ ||
        AEvent == plNowPlayingItemsChanged) {
      Casts << AEvent;
      Values << AValue;
    }
  }
};

// Stands in for the application's actions: it writes down what it was asked to do instead of doing
// it, and it can be told to fail. Play therefore leaves the test player stopped.
class TRecordingActions : public IWebServiceActions
{
public:
  QStringList Calls;
  // False by default, which is why player.next answers 204 and leaves no "next" in Calls.
  bool CanNext = false;
  bool ThrowOnStop = false;
  // The session's web service flag as it stood inside Stop, the one moment a test cannot look at
  // from outside.
  bool FlagDuringCall = false;
  // Not owned. The fixture sets it in SetUp, and Stop dereferences it without a check, so it must
  // be set before a stop command arrives.
  TTavrinSession *Session = nullptr;

  void Play() override { Calls << QStringLiteral("play"); }
  void Pause() override { Calls << QStringLiteral("pause"); }
  void Stop() override
  {
    // Read before the throw, so the flag is recorded for a failing command too.
    FlagDuringCall = Session->WebServiceCall();
    if (ThrowOnStop)
      throw Exception(QStringLiteral("the engine failed"));
    Calls << QStringLiteral("stop");
  }
  bool NextEnabled() const override { return CanNext; }
  void Next() override { Calls << QStringLiteral("next"); }
  // One entry per track in the form "rate name id rating", for example "rate a.mp3 12 255". The
  // rating is what the service passes on, after its own conversion of the request's value.
  void RateTracks(const QList<QPair<QString, int>> &ATracks, int ARating) override
  {
    for (const auto &[file, id] : ATracks)
      Calls << QStringLiteral("rate %1 %2 %3").arg(QFileInfo(file).fileName()).arg(id).arg(ARating);
  }
};

// The journal of the test, from its start.
struct TJournalCapture
{
  // The name is kept at creation, so Text can read the file without going through the journal
  // object.
  QString File;
  TJournalCapture()
  {
    // The journal is process-wide: it is created here and freed in the destructor, so a capture
    // must live as long as the requests whose lines a test wants to read.
    CreateJournal(false);
    File = Journal()->FileName();
  }
  ~TJournalCapture() { FreeJournal(); }
  QString Text() const { return QString::fromUtf8(test::ReadAll(File)); }
};

// Sent as a bearer token or as a request pair. The journal test also searches the log for this
// exact text.
const QString KToken = QStringLiteral("5f0c3a9e7d21b4c68e0f1a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f7");
const QString KUser = QStringLiteral("remote");
// The umlaut makes the encoding matter, and the colon makes the split matter: in a Basic login the
// user ends at the first colon and the rest belongs to the password.
const QString KPassword = QStringLiteral("pässwort:1");

// The whole body of a reply that carries nothing but a status, line ends included, for byte by
// byte comparison. The number lives in the document: a 404 or 204 here still travels under HTTP
// status 200.
QByteArray StatusDoc(int AStatus)
{
  return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kvx status=\"") +
         QByteArray::number(AStatus) + QByteArrayLiteral("\">\r\n</kvx>\r\n");
}

using namespace test;

// Fixture for tests that need the running service, run once per database engine. It joins the
// database of the base class, a real queue, the test player and the recorded actions in one
// service module. The server itself stays off until a test calls Start, so tables and queue can be
// filled first.
class WebService : public PlaylistTablesTest
{
protected:
  void SetUp() override
  {
    PlaylistTablesTest::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone. Without this
    // test the code below would go on with a database that was never opened.
    if (IsSkipped() || HasFatalFailure())
      return;
    Music = MakeTempDir(QStringLiteral("music"));
    // Must come before any command runs, since Stop reads the session through this pointer.
    Actions->Session = &Session;
    Queue = std::make_unique<TPLSDataModule>(&Con(), &Session, false);
    // The queue's recent file goes into a temporary folder, so a test run leaves the user's own
    // data alone.
    Queue->SetRecentFile(MakeTempDir(QStringLiteral("data")) + QStringLiteral("/recent.xml"));
    Queue->SetPlayer(&Player);
    TWebServiceSources sources;
    // The sources are callables, so the module asks for the object when it needs it and does not
    // own it. Player, Queue and Data stay the property of the fixture.
    sources.Player = [this] { return &Player; };
    sources.Queue = [this] { return Queue.get(); };
    sources.Data = [this] { return FDm.get(); };
    sources.Actions = Actions;
    sources.Session = &Session;
    Module = std::make_unique<TWebServiceDataModule>(sources);
  }
  void ReleaseModules() override
  {
    // The service goes first, because its sources reach into the queue and the database module,
    // which must still exist while it shuts down.
    Module.reset();
    Queue.reset();
  }
  // Two entries in the queue that are not library tracks' own rows, the second one playing.
  void FillQueue(int AFirstID = 7)
  {
    // The texts hold an ampersand, angle brackets, quotes and accented letters, so replies built
    // from this queue exercise the XML escaping. The golden play queue file matches the default
    // IDs 7 and 9.
    TNowPlayingList &list = Queue->NowPlayingList();
    list.AddEntry(AFirstID, QStringLiteral("/music/a.mp3"), 185, QStringLiteral("Tom & Jerry"), QStringLiteral("Été <live>"),
                  153, -1, QStringLiteral("\"Best\""), QString(), 0, 0, 0, QString(), QString());
    list.AddEntry(9, QStringLiteral("/music/b.flac"), 60, QStringLiteral("B"), QStringLiteral("Two"), 0, -1,
                  QString(), QString(), 0, 0, 0, QString(), QString());
    // Indexes count from 0, so 1 is the entry with ID 9 and not the one with AFirstID.
    list.SetActiveIndex(1);
  }
  // A library track whose file holds ABytes.
  int Track(const QString &AName, const QByteArray &ABytes = "x", const QString &AArtist = QStringLiteral("Someone"))
  {
    // The file is written before the row is added, so the track exists on disk. Tests that want a
    // missing file call AddTrack directly.
    WriteAll(Music + QLatin1Char('/') + AName, ABytes);
    const int id = AddTrack(FVolume, Music, AName);
    // The title becomes the name without its extension: "single.mp3" is listed as "single". Tracks
    // made by other helpers keep titles such as "Alb1.mp3".
    Con().Execute(QStringLiteral("UPDATE tblDetail SET artist = ?, title = ?, songlength = 100 WHERE detail_id = ?"),
                  {AArtist, QFileInfo(AName).completeBaseName(), id});
    return id;
  }
  // The queue in order, by bare file name, read from the list itself and not through the service.
  QStringList QueueFiles()
  {
    QStringList files;
    for (int i = 0; i < Queue->NowPlayingList().EntryCount(); ++i)
      files << QFileInfo(Queue->NowPlayingList().GetEntry(i)->Filename).fileName();
    return files;
  }

  // Takes the options by value so it can fill in what a test left out. The assertion leaves this
  // function alone, so a failed start is reported but the test body goes on.
  void Start(TWebServiceOptions AOptions = {})
  {
    // Port 0 lets the system choose a free port, so parallel runs do not collide. The chosen one
    // is read back with Module->Port().
    AOptions.Port = 0;
    // The default login is used when no token is given; options that bring their own token keep
    // their credentials untouched.
    if (AOptions.Credentials.Token.isEmpty())
      AOptions.Credentials = {KUser, KPassword, KToken};
    QString error;
    ASSERT_TRUE(Module->ActivateWebServer(AOptions, &error)) << error.toStdString();
  }

  // Runs the client over the requests while this thread serves them; one answer (or a list of copies) each.
  QJsonArray Send(QJsonArray ARequests)
  {
    // The port is known once the server runs, so it is filled in here and not in the test.
    // toObject gives a copy, which therefore has to be stored back into the array.
    for (auto it = ARequests.begin(); it != ARequests.end(); ++it) {
      QJsonObject r = it->toObject();
      if (!r.contains(QStringLiteral("port")))
        r[QStringLiteral("port")] = Module->Port();
      *it = r;
    }
    // The secrets travel once per job; a request just names the kind of login it wants in "auth",
    // such as "none", "wrong", "pair", "basic" or "token".
    QJsonObject job{{QStringLiteral("secrets"),
                     QJsonObject{{QStringLiteral("token"), KToken},
                                 {QStringLiteral("user"), KUser},
                                 {QStringLiteral("password"), KPassword}}},
                    {QStringLiteral("requests"), ARequests}};
    QProcess client;
    // Client and server share this thread's time: the server answers from the event loop. Waiting
    // with waitForFinished would block that loop, and the client would never get a reply.
    QEventLoop loop;
    QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
    // Ends the wait after two minutes. It also covers a client that cannot be started, since
    // QProcess emits finished for a started process alone. With the loop as context, the timer is
    // dropped when the loop is gone.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    client.start(SystemPython(), {SourcePath(TAVRIN_WEB_CLIENT)});
    client.write(QJsonDocument(job).toJson());
    // Closing standard input marks the end of the job for a client that reads it to the end.
    client.closeWriteChannel();
    loop.exec();
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    // Output that is not valid JSON becomes an empty array, so callers check the size before they
    // index.
    return QJsonDocument::fromJson(client.readAllStandardOutput()).array();
  }
  // One request; its answer.
  QJsonObject SendOne(const QString &AQuery, const QString &AVerb = QStringLiteral("GET"))
  {
    // The token login is implied; the verb is the part a caller may change, as the HEAD tests do.
    QJsonObject request = Get(AQuery);
    request[QStringLiteral("verb")] = AVerb;
    const QJsonArray answers = Send({request});
    return answers.isEmpty() ? QJsonObject() : answers[0].toObject();
  }

  static QJsonObject Get(const QString &AQuery, const QString &AAuth = QStringLiteral("token"))
  {
    return {{QStringLiteral("query"), AQuery}, {QStringLiteral("auth"), AAuth}};
  }
  // The body comes through JSON as text with one character per byte. Latin-1 turns it back into
  // the exact bytes, so sizes, hashes and even a JPEG can be checked. Decoding it as UTF-8 would
  // break that.
  static QByteArray Body(const QJsonValue &AAnswer) { return AAnswer[QStringLiteral("body")].toString().toLatin1(); }
  static int StatusOf(const QJsonValue &AAnswer) { return AAnswer[QStringLiteral("status")].toInt(); }
  // The query value of a text, each UTF-8 byte escaped.
  static QString Escaped(const QString &AText) { return QString::fromLatin1(QUrl::toPercentEncoding(AText)); }

  // Members are destroyed in reverse order: Module goes before Actions, Queue, Player and Session,
  // all of which it refers to. Keep Module below them when adding fields.
  TTavrinSession Session{QStringList()};
  TTestPlayer Player;
  std::unique_ptr<TPLSDataModule> Queue;
  // Shared with the service, so a test can read the calls after the requests have been served.
  std::shared_ptr<TRecordingActions> Actions = std::make_shared<TRecordingActions>();
  std::unique_ptr<TWebServiceDataModule> Module;
  // The temporary music folder of the test, without a slash at its end.
  QString Music;
};

// Works on the handler alone, without a server or a database, so it runs once and not per engine.
TEST(WebServiceParsing, PairsAreDecodedOnceAndKeysAloneIgnoreCase)
{
  struct TCase
  {
    QByteArray Query;
    // A pointer to member names the field to check, so one loop covers cases that fill different
    // parameters.
    QString TWebServiceParams::*Field;
    QString Expected;
  };
  // Decoding happens once: "Foo%2BBar" gives "Foo+Bar", and its plus must not turn into a space
  // afterwards. In "50%25+%zz" the %25 becomes a percent sign, the plus a space, and the malformed
  // %zz stays as it is. Of two equal keys the later wins. Keys match in any case, while
  // "PLAYER.PLAY" keeps its capitals.
  const TCase cases[] = {
    {"filename=c%3A%5CMusic%5C%C3%A9t%C3%A9.mp3", &TWebServiceParams::Filename, QStringLiteral("c:\\Music\\été.mp3")},
    {"ARTIST=Foo%2BBar", &TWebServiceParams::Artist, QStringLiteral("Foo+Bar")},
    {"searchArg=Hello+World", &TWebServiceParams::SearchArg, QStringLiteral("Hello World")},
    {"title=50%25+%zz", &TWebServiceParams::Title, QStringLiteral("50% %zz")},
    {"volume=1&volume=2", &TWebServiceParams::Volume, QStringLiteral("2")},
    {"Method=PLAYER.PLAY", &TWebServiceParams::Method, QStringLiteral("PLAYER.PLAY")},
  };
  // One instance holds the parsed parameters, so every ParseParams call replaces what the previous
  // case left there.
  TWebServerCommandHandler &handler = TWebServerCommandHandler::GetInstance();
  for (const TCase &c : cases) {
    handler.ParseParams(http::THttpServer::DecodePairs(c.Query));
    EXPECT_EQ(handler.Params().*c.Field, c.Expected) << c.Query.constData();
  }
  // A parameter of the last request is empty in the next one that lacks it.
  handler.ParseParams(http::THttpServer::DecodePairs("volume=10"));
  // Volume was set by the request before, so finding it empty shows that ParseParams starts afresh
  // and does not merge.
  handler.ParseParams(http::THttpServer::DecodePairs("position=3"));
  EXPECT_TRUE(handler.Params().Volume.isEmpty());
  // Command names ignore case when looked up, although the parsed value keeps its spelling. An
  // empty name is no command.
  EXPECT_TRUE(handler.IsKnownCommand(QStringLiteral("PLAYER.PLAY")));
  EXPECT_FALSE(handler.IsKnownCommand(QString()));
  // The size of the command table is fixed here, so adding or removing a command has to be matched
  // in this number.
  EXPECT_EQ(handler.KnownCommands().size(), 53);
}

TEST(WebServiceParsing, MimeTypesByExtension)
{
  EXPECT_EQ(TWebServerCommandHandler::GetMIMEType(QStringLiteral("/a/b.mp3")), "audio/mpeg");
  EXPECT_EQ(TWebServerCommandHandler::GetMIMEType(QStringLiteral("/a/b.flac")), "audio/flac");
  EXPECT_EQ(TWebServerCommandHandler::GetMIMEType(QStringLiteral("/a/b.jpg")), "image/jpeg");
  // An extension without a known type falls back to plain bytes instead of an empty content type.
  EXPECT_EQ(TWebServerCommandHandler::GetMIMEType(QStringLiteral("/a/b.zzq")), "application/octet-stream");
}

TEST(WebServiceLogin, RefusalsFromOneAddressWaitLongerAndAGoodLoginClearsThem)
{
  TWebServiceLogin login;
  login.SetCredentials({KUser, KPassword, KToken});
  // Builds a request with just what the login looks at: the peer's address and, when given, the
  // authorization header. The header name is lower case here.
  auto request = [](const QString &APeer, const QByteArray &AAuthorization) {
    http::TServerRequest r;
    r.PeerAddress = APeer;
    if (!AAuthorization.isEmpty())
      r.Headers.append({"authorization", AAuthorization});
    return r;
  };
  // User and password are joined and encoded as UTF-8 before base64, so the umlaut travels as two
  // bytes.
  const QByteArray basic = "Basic " + (KUser + QLatin1Char(':') + KPassword).toUtf8().toBase64();
  const QByteArray wrongPassword = "Basic " + (KUser + QStringLiteral(":x")).toUtf8().toBase64();
  std::chrono::milliseconds wait{};
  std::vector<long> waits;
  // Three refusals in a row from one address; each must report a strictly longer wait than the
  // last.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(login.Check(request(QStringLiteral("10.0.0.1"), wrongPassword), &wait));
    waits.push_back(long(wait.count()));
  }
  EXPECT_LT(waits[0], waits[1]);
  EXPECT_LT(waits[1], waits[2]);
  // A request with no authorization header counts as a refusal too.
  EXPECT_FALSE(login.Check(request(QStringLiteral("10.0.0.2"), QByteArray()), &wait));
  EXPECT_EQ(wait, TWebServiceLogin::DelayAfter(1)); // another address counts on its own
  EXPECT_TRUE(login.Check(request(QStringLiteral("10.0.0.1"), basic), &wait));
  // A token cut short is refused, so a matching beginning is not enough. The wait is that of a
  // first refusal again, because the good login just before cleared the three earlier ones.
  EXPECT_FALSE(login.Check(request(QStringLiteral("10.0.0.1"), "Bearer " + KToken.toLatin1().left(63)), &wait));
  EXPECT_EQ(wait, TWebServiceLogin::DelayAfter(1));
  // The scheme name is accepted in lower case as well; the token after it is the same.
  EXPECT_TRUE(login.Check(request(QStringLiteral("10.0.0.1"), "bearer " + KToken.toLatin1()), &wait));
  // A huge count must end at the maximum, so the growth may neither overflow nor wrap to a short
  // wait.
  EXPECT_EQ(TWebServiceLogin::DelayAfter(100000), TWebServiceLogin::KMaxDelay);
  EXPECT_EQ(TWebServiceLogin::NewToken().size(), 64);
  // Two calls give two different tokens; a constant or a reused value would fail here.
  EXPECT_NE(TWebServiceLogin::NewToken(), TWebServiceLogin::NewToken());
}

TEST(WebServiceRecords, TextsAreEscapedAndValue3KeepsItsLineBreaks)
{
  // Both numeric values are -1 and the third value holds an ampersand, a line break and a tag, the
  // characters that matter to the two ways of writing it.
  TWSPlayerCommand command{QStringLiteral("lyrics"), -1, -1, QStringLiteral("a & b\r\n<c>")};
  const QStringList plain = command.ToXML();
  EXPECT_EQ(plain[0], QStringLiteral("<player-command>"));
  // In the plain form the line break disappears: "b", CR LF, "<c>" become "b&lt;c&gt;".
  EXPECT_EQ(plain[4], QStringLiteral("<value3>a &amp; b&lt;c&gt;</value3>"));
  // With the flag the CR LF becomes the text "<br/>", itself escaped, so the document stays well
  // formed and a client sees the break after unescaping. Index 4 is the value3 line in both forms.
  EXPECT_EQ(command.ToXML(true)[4], QStringLiteral("<value3>a &amp; b&lt;br/&gt;&lt;c&gt;</value3>"));
}

TEST(WebServiceRecords, TheBiographyCannotEndItsSection)
{
  TWSArtistInformation artist;
  artist.Name = QStringLiteral("A & B");
  // "]]>" would close a CDATA section early, and the status element behind it would then become
  // part of the document.
  artist.Biography = QStringLiteral("<p>x]]><kvx status=\"404\"/>y</p>");
  const QByteArray doc = TWebServerCommandHandler::GetDataDoc(artist.ToXML());
  const QString file = test::MakeTempDir(QStringLiteral("bio")) + QStringLiteral("/artist.xml");
  test::WriteAll(file, doc);
  QByteArray text;
  // A real XML parser reads the text back. Looking for substrings in the document could not show
  // where the section ends.
  ASSERT_EQ(test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("string(//biography)"), file}, &text), 0)
    << doc.constData();
  // Trimmed because xmllint ends its output with a line break. The biography must come back
  // unchanged, with the "]]>" and the tags as plain text.
  EXPECT_EQ(QString::fromUtf8(text).trimmed(), artist.Biography);
  // No albums of their own: an empty list, still there.
  EXPECT_TRUE(doc.contains("<discography-items>\r\n</discography-items>"));
}

TEST_P(WebService, EveryCommandAnswersAsItsTableSays)
{
  // A real library row with the favourite flag, put first in the queue below, so the play queue
  // reply has something to report as favourite.
  const int favourite = Track(QStringLiteral("a.mp3"));
  Con().Execute(QStringLiteral("UPDATE tblDetail SET isfavourite = 1 WHERE detail_id = ?"), {favourite});
  FillQueue(favourite);
  // The facts of what plays come from a process-wide manager, not from the queue: the queue's
  // active entry has ID 9, while the metadata names the favourite.
  TNowPlayingMetaData playing;
  playing.DatabaseID = favourite;
  playing.Rating = 204;
  TNowPlayingMetaDataManager::GetInstance().Apply(playing);
  // Registered before the server starts, so no cast made by a command is missed.
  TCastRecorder casts;
  Start();
  const QByteArray favouriteLine = "<value2>" + QByteArray::number(favourite) + "</value2>";
  struct TCase
  {
    const char *Query;
    QByteArray Exact;  // the whole body, when set
    QByteArray Within; // a line the body holds, else
  };
  // The order matters, as the commands act on shared state. Volume 300 is stored as 255 before
  // getVolume is asked, and -5 and "loud" must have changed nothing. getState gives position 0
  // although the stopped player still holds 42. playFileAtIndex without an index answers 200 but
  // casts no event.
  const TCase cases[] = {
    {"", StatusDoc(404), {}},
    {"method=player.nosuch", StatusDoc(404), {}},
    {"method=PLAYER.PLAY", StatusDoc(200), {}},
    {"method=player.next", StatusDoc(204), {}},
    {"method=player.previous", StatusDoc(204), {}},
    {"method=player.setVolume&volume=-5", StatusDoc(204), {}},
    {"method=player.setVolume&volume=loud", StatusDoc(204), {}},
    {"method=player.setVolume&volume=300", StatusDoc(200), {}},
    {"method=player.getVolume", {}, "<value>255</value>"},
    {"method=player.getState", {}, "<position>0</position>"},
    {"method=player.getState", {}, "<rating>204</rating>"},
    {"method=player.setPosition&position=0", StatusDoc(200), {}},
    {"method=player.getPosition", {}, "<value>0</value>"},
    {"method=player.getActiveIndex", {}, favouriteLine},
    {"method=player.getPlayQueue", {}, "<title>&#201;t&#233; &lt;live&gt;</title>"},
    {"method=player.getPlayQueue", {}, "<is-favourite>true</is-favourite>"},
    {"method=player.playFileAtIndex&index=1", StatusDoc(200), {}},
    {"method=player.playFileAtIndex", StatusDoc(200), {}},
    {"method=kvx.getVer", {}, "<command>kvxver</command>"},
    {"method=kvx.asCredentialsOK", {}, "<value2>0</value2>"},
  };
  QJsonArray requests;
  for (const TCase &c : cases)
    requests.append(Get(QString::fromLatin1(c.Query)));
  const QJsonArray answers = Send(requests);
  ASSERT_EQ(answers.size(), requests.size());
  // Answers come back in the order of the requests, so index i belongs to cases[i].
  for (qsizetype i = 0; i < answers.size(); ++i) {
    const TCase &c = cases[i];
    const QJsonValue a = answers[i];
    // HTTP says 200 for every row, the unknown command included; success or failure is told inside
    // the document.
    EXPECT_EQ(a[QStringLiteral("status")].toInt(), 200) << c.Query;
    EXPECT_EQ(a[QStringLiteral("headers")][QStringLiteral("content-type")].toString(),
              QStringLiteral("text/xml; charset=utf-8"));
    EXPECT_EQ(a[QStringLiteral("headers")][QStringLiteral("content-length")].toString().toInt(), Body(a).size());
    // A missing xmllint result reads as -1 and fails, while the plain default of 0 would count as
    // success.
    EXPECT_EQ(a[QStringLiteral("xmllint")].toInt(-1), 0) << c.Query << Body(a).constData();
    // An exact body is compared as a whole. Otherwise one complete line must match: the split
    // leaves the CR at each end, which is why it is added to the expected text.
    if (!c.Exact.isEmpty())
      EXPECT_EQ(Body(a), c.Exact) << c.Query;
    else
      EXPECT_TRUE(Body(a).split('\n').contains(c.Within + '\r')) << c.Query << Body(a).constData();
  }
  // The manager outlives the test, so what plays is taken out again before the next test asks for
  // it.
  TNowPlayingMetaDataManager::GetInstance().Clear();
  // Just "play" is there: next was refused since CanNext is false, and playFileAtIndex works
  // through an event and not through the actions.
  EXPECT_EQ(Actions->Calls, QStringList{QStringLiteral("play")});
  EXPECT_EQ(casts.Casts, (QList<TTavrinEvent>{heVolumeChanged, apPlayTrack}));
  // The second cast is apPlayTrack, and its value is the index from the request.
  EXPECT_EQ(casts.Values.value(1).toInt(), 1);
  EXPECT_EQ(Player.Vol, 255);
  EXPECT_EQ(Player.Pos, 0);
  // The flag that marks a call from the web is down again once the commands are done.
  EXPECT_FALSE(Session.WebServiceCall());
  EXPECT_EQ(Module->MostAtOnce(), 1);
}

TEST_P(WebService, NothingRunsWithoutALogin)
{
  // Opened before the service starts, so the lines of all four requests are in the file read at
  // the end.
  TJournalCapture journal;
  TCastRecorder casts;
  Start();
  // Four ways to log in with four different volumes, so the final volume tells which requests ran.
  // "pair" sends the token among the request's pairs, "basic" sends user and password.
  const QJsonArray answers = Send({Get(QStringLiteral("method=player.setVolume&volume=5"), QStringLiteral("none")),
                                   Get(QStringLiteral("method=player.setVolume&volume=6"), QStringLiteral("wrong")),
                                   Get(QStringLiteral("method=player.setVolume&volume=7"), QStringLiteral("pair")),
                                   Get(QStringLiteral("method=player.setVolume&volume=8"), QStringLiteral("basic"))});
  ASSERT_EQ(answers.size(), 4);
  // No login and a wrong one get the same answer, a real HTTP 401 with a challenge, unlike command
  // failures, which stay under 200.
  for (int i : {0, 1}) {
    EXPECT_EQ(answers[i][QStringLiteral("status")].toInt(), 401);
    EXPECT_TRUE(answers[i][QStringLiteral("headers")][QStringLiteral("www-authenticate")].toString().startsWith(
      QStringLiteral("Basic realm=")));
  }
  EXPECT_EQ(answers[2][QStringLiteral("status")].toInt(), 200);
  EXPECT_EQ(answers[3][QStringLiteral("status")].toInt(), 200);
  // Two casts for four requests: the refused ones did not reach the command.
  EXPECT_EQ(casts.Casts, (QList<TTavrinEvent>{heVolumeChanged, heVolumeChanged}));
  EXPECT_EQ(Player.Vol, 8);
  // The journal has each request's keys, never a value nor a secret.
  const QString text = journal.Text();
  // The request that carried its token as a pair is logged with the names of its keys, in the
  // order sent.
  EXPECT_TRUE(text.contains(QStringLiteral("[method,volume,token]"))) << text.toStdString();
  EXPECT_FALSE(text.contains(KToken));
  // Even the method name is a value and must stay out of the log.
  EXPECT_FALSE(text.contains(QStringLiteral("setVolume")));
}

TEST_P(WebService, FormPairsComeBeforeTheQueryAndHeadSendsHeadersOnly)
{
  Start();
  // Volume appears in the form as 10 and in the query as 20. The query's pairs are appended after
  // the form's and the later value wins, so 20 is set, while the method is taken from the form.
  QJsonObject post{{QStringLiteral("verb"), QStringLiteral("POST")},
                   {QStringLiteral("form"), QStringLiteral("method=player.setVolume&volume=10")},
                   {QStringLiteral("query"), QStringLiteral("volume=20")}};
  QJsonObject head{{QStringLiteral("verb"), QStringLiteral("HEAD")},
                   {QStringLiteral("query"), QStringLiteral("method=player.getState")}};
  // The path plays no part in choosing the command; the query alone does.
  QJsonObject otherPath{{QStringLiteral("path"), QStringLiteral("/any/where")},
                        {QStringLiteral("query"), QStringLiteral("method=player.getVolume")}};
  const QJsonArray answers = Send({post, head, otherPath});
  ASSERT_EQ(answers.size(), 3);
  EXPECT_EQ(Body(answers[0]), StatusDoc(200));
  EXPECT_EQ(Player.Vol, 20);
  EXPECT_EQ(answers[1][QStringLiteral("status")].toInt(), 200);
  EXPECT_TRUE(Body(answers[1]).isEmpty());
  // HEAD reports the length that the body of a GET would have, so it must be well above zero
  // although nothing is sent.
  EXPECT_GT(answers[1][QStringLiteral("headers")][QStringLiteral("content-length")].toString().toInt(), 100);
  // Also shows that the requests ran in order: this volume was set by the first of them.
  EXPECT_TRUE(Body(answers[2]).contains("<value>20</value>"));
}

TEST_P(WebService, PartyModeRefusesWithoutAWindowAndAFailingCommandGives500)
{
  FillQueue();
  Start();
  // Party mode is switched on after the start, so it must be looked up when a command runs.
  Session.SetPartyModeActive(true);
  Actions->ThrowOnStop = true;
  const QJsonArray answers =
    Send({Get(QStringLiteral("method=player.playDatabaseItem&id=7")), Get(QStringLiteral("method=player.stop"))});
  ASSERT_EQ(answers.size(), 2);
  EXPECT_EQ(answers[0][QStringLiteral("status")].toInt(), 200);
  // The refused command gives HTTP 200 with no document at all, not a status document, so clients
  // cannot parse this body.
  EXPECT_TRUE(Body(answers[0]).isEmpty());
  EXPECT_EQ(answers[1][QStringLiteral("status")].toInt(), 500);
  // The flag was up while Stop ran and is down afterwards although Stop threw, so it is lowered on
  // the way out of an exception too.
  EXPECT_TRUE(Actions->FlagDuringCall);
  EXPECT_FALSE(Session.WebServiceCall());
  // The refused play neither added an entry nor cleared the two that were there.
  EXPECT_EQ(Queue->NowPlayingList().EntryCount(), 2);
}

TEST_P(WebService, TwentyClientsAtOnceAreServedOneAtATime)
{
  Start();
  QJsonObject many = Get(QStringLiteral("method=player.getState"));
  // The client sends this one request twenty times at once and returns the copies as a list in
  // place of a single answer.
  many[QStringLiteral("copies")] = 20;
  const QJsonArray answers = Send({many});
  ASSERT_EQ(answers.size(), 1);
  const QJsonArray copies = answers[0].toArray();
  ASSERT_EQ(copies.size(), 20);
  for (const QJsonValue &a : copies) {
    EXPECT_EQ(a[QStringLiteral("status")].toInt(), 200);
    EXPECT_TRUE(Body(a).contains("<state>3</state>"));
  }
  // Twenty requests were open together, yet no two commands overlapped. The handler keeps its
  // parameters in one shared instance, so an overlap would mix them up.
  EXPECT_EQ(Module->MostAtOnce(), 1);
}

TEST_P(WebService, ListensOnLoopbackAloneAndOtherComputersNeedAPassword)
{
  // Calls the module directly, because Start would fill in the credentials this test leaves out.
  TWebServiceOptions open;
  open.Port = 0;
  open.AllowOtherComputers = true;
  // A user and a token are present, but opening the service to other computers takes a password as
  // well.
  open.Credentials = {KUser, QString(), KToken};
  QString error;
  EXPECT_FALSE(Module->ActivateWebServer(open, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(Module->Active());
  // On loopback too, a start without any credentials is refused.
  TWebServiceOptions none;
  none.Port = 0;
  EXPECT_FALSE(Module->ActivateWebServer(none, &error));

  std::vector<std::pair<bool, int>> states;
  // Set after the two refused starts, so the list holds the running and the stopped state alone.
  Module->OnStateChanged = [&](bool ARunning, int APort) { states.emplace_back(ARunning, APort); };
  Start();
  QJsonObject elsewhere = Get(QStringLiteral("method=player.getState"));
  elsewhere[QStringLiteral("host")] = QStringLiteral("127.0.0.2");
  const QJsonArray answers = Send({elsewhere});
  ASSERT_EQ(answers.size(), 1);
  // The client's -1 stands for no HTTP answer at all, which differs from a refusal such as 401.
  EXPECT_EQ(answers[0][QStringLiteral("status")].toInt(), -1);
  // Read before the stop, since the expected list below needs the port that was in use.
  const int port = Module->Port();
  Module->StopWebServer();
  EXPECT_FALSE(Module->Active());
  EXPECT_EQ(states, (std::vector<std::pair<bool, int>>{{true, port}, {false, 0}}));
}

TEST_P(WebService, QueueingTracksAlbumsAndPlaylists)
{
  const int album = AddAlbumTracks(Music, QStringLiteral("Alb"), 3);
  const int single = Track(QStringLiteral("single.mp3"));
  const int other = Track(QStringLiteral("other.mp3"));
  // A row without a file: AddTrack alone does not go through Track, which writes one.
  const int missing = AddTrack(FVolume, Music, QStringLiteral("gone.mp3"));
  const QStringList albumIDs = Column(QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id = ?"), {album});
  // The playlist names other before single, the reverse of the order in which they were created,
  // so sorting by ID would show up as an error.
  const int playlist = AddPlaylistOf({QString::number(other), QString::number(single)});
  Con().Execute(QStringLiteral("INSERT INTO tblPlaylists (name, comment, picture, system, folder_id) "
                               "VALUES ('Empty', '', '', 0, NULL)"));
  Start();
  const QString id = QString::number(single);

  // Last into an empty queue: position 0, nothing plays; Next never clears; a missing file is not queued.
  EXPECT_EQ(Body(SendOne(QStringLiteral("method=player.enqueueLast&id=") + id)), StatusDoc(200));
  // The queue is compared after each command, so every step below starts from a known content.
  EXPECT_EQ(QueueFiles(), QStringList{QStringLiteral("single.mp3")});
  EXPECT_TRUE(Player.Played.isEmpty());
  // Set for the following commands: enqueueing must ignore it, while a play command obeys it.
  Session.SetClearPlaylistBeforePlay(true);
  EXPECT_EQ(Body(SendOne(QStringLiteral("method=player.enqueueNext&id=%1").arg(other))), StatusDoc(200));
  EXPECT_EQ(Body(SendOne(QStringLiteral("method=player.enqueueLast&id=%1").arg(missing))), StatusDoc(200));
  // The missing track answered 200 all the same, so the status does not tell whether anything was
  // added; the queue does.
  EXPECT_EQ(QueueFiles(), (QStringList{QStringLiteral("single.mp3"), QStringLiteral("other.mp3")}));
  EXPECT_EQ(Body(SendOne(QStringLiteral("method=player.playDatabaseItem"))), StatusDoc(204));
  // Play with "clear before play": the queue holds the track alone, and it plays.
  EXPECT_EQ(Body(SendOne(QStringLiteral("method=player.playDatabaseItem&id=%1").arg(other))), StatusDoc(200));
  EXPECT_EQ(QueueFiles(), QStringList{QStringLiteral("other.mp3")});
  // Exactly one play in the whole run so far, which proves that the enqueue commands started
  // nothing.
  EXPECT_EQ(Player.Played, QStringList{QStringLiteral("other.mp3")});

  // The album's record: its facts and its tracks in disc order.
  const QByteArray record = Body(SendOne(QStringLiteral("method=database.getAlbum&isalbum=yes&id=%1").arg(album)));
  EXPECT_TRUE(record.contains("<name>Alb</name>")) << record.constData();
  EXPECT_LT(record.indexOf("<title>Alb1.mp3</title>"), record.indexOf("<title>Alb2.mp3</title>"));
  // Without isalbum the ID is that of a track, and the record is the album it belongs to.
  EXPECT_TRUE(Body(SendOne(QStringLiteral("method=database.getAlbum&id=") + albumIDs.first())).contains("<name>Alb</name>"));
  // The album by a track of it, appended in disc order; the queue is read back in that order.
  EXPECT_EQ(Body(SendOne(QStringLiteral("method=player.enqueueAlbum&id=") + albumIDs.first())), StatusDoc(200));
  EXPECT_EQ(QueueFiles(), (QStringList{QStringLiteral("other.mp3"), QStringLiteral("Alb1.mp3"),
                                       QStringLiteral("Alb2.mp3"), QStringLiteral("Alb3.mp3")}));
  const QByteArray queue = Body(SendOne(QStringLiteral("method=player.getPlayQueue")));
  EXPECT_LT(queue.indexOf("<title>Alb1.mp3</title>"), queue.indexOf("<title>Alb3.mp3</title>"));
  // Four entries, counted from 0, so the last has index 3.
  EXPECT_TRUE(queue.contains("<index>3</index>"));

  // The queue position names the entry to remove; the playing entry stays the playing one.
  EXPECT_EQ(Body(SendOne(QStringLiteral("method=player.removeFromList&index=2"))), StatusDoc(200));
  // Index 2 was Alb2.mp3, after other.mp3 at 0 and Alb1.mp3 at 1.
  EXPECT_EQ(QueueFiles(), (QStringList{QStringLiteral("other.mp3"), QStringLiteral("Alb1.mp3"), QStringLiteral("Alb3.mp3")}));
  EXPECT_EQ(Queue->NowPlayingList().ActiveIndex(), 0);

  // Playlists: the empty one is left out; enqueue answers 204 and still adds; an unknown one plays nothing.
  const QByteArray lists = Body(SendOne(QStringLiteral("method=playlists.getPlaylists")));
  EXPECT_TRUE(lists.contains("<name>Mine</name>"));
  EXPECT_FALSE(lists.contains("<name>Empty</name>"));
  EXPECT_EQ(Body(SendOne(QStringLiteral("method=playlists.enqueuePlaylist&id=%1").arg(playlist))), StatusDoc(204));
  // Three entries were left after the removal, so the playlist's two start at position 3, in the
  // playlist's order.
  EXPECT_EQ(QueueFiles().mid(3), (QStringList{QStringLiteral("other.mp3"), QStringLiteral("single.mp3")}));
  EXPECT_EQ(Body(SendOne(QStringLiteral("method=playlists.playPlaylist&id=999999"))), StatusDoc(204));
  const QByteArray contents = Body(SendOne(QStringLiteral("method=playlists.getContents&id=%1").arg(playlist)));
  EXPECT_LT(contents.indexOf("<title>other</title>"), contents.indexOf("<title>single</title>"));
  EXPECT_EQ(Body(SendOne(QStringLiteral("method=player.clearPlayQueue"))), StatusDoc(200));
  EXPECT_EQ(Queue->NowPlayingList().EntryCount(), 0);
}

TEST_P(WebService, TrackRecordsRatingsFavouritesAndLyrics)
{
  // The artist holds an ampersand, angle brackets and quotes, and the name has accents, so one
  // track covers the escaping of names and the search by an escaped query.
  const int id = Track(QStringLiteral("Été Capitals.wv"), "x", QStringLiteral("Tom & Jerry <\"b\">"));
  Con().Execute(QStringLiteral("UPDATE tblDetail SET subtitle = 'Sub', genre = 'Jazz' WHERE detail_id = ?"), {id});
  // The CR LF in the lyrics should reach the client as an escaped break.
  Con().Execute(QStringLiteral("INSERT INTO tblLyrics (detail_id, lyrics) VALUES (?, ?)"),
                {id, QStringLiteral("one & two\r\nthree")});
  Start();
  const QString sid = QString::number(id);
  // Eight requests in one batch; the checks below use their positions. The two ratings lie beyond
  // the ends of the scale, and one rateItem has no ID.
  const QJsonArray answers = Send({Get(QStringLiteral("method=database.getInformationForItem&id=") + sid),
                                   Get(QStringLiteral("method=database.search&searchtype=artist&searcharg=") +
                                       Escaped(QStringLiteral("Tom & Jerry"))),
                                   Get(QStringLiteral("method=database.search&searchtype=all&searcharg=Capitals")),
                                   Get(QStringLiteral("method=database.getLyrics&id=") + sid),
                                   Get(QStringLiteral("method=database.rateItem&id=%1&rating=15").arg(sid)),
                                   Get(QStringLiteral("method=database.rateItem&id=%1&rating=-3").arg(sid)),
                                   Get(QStringLiteral("method=database.rateItem")),
                                   Get(QStringLiteral("method=database.setFavourite&id=%1&favourite=YES").arg(sid))});
  ASSERT_EQ(answers.size(), 8);
  for (const QJsonValue &a : answers)
    EXPECT_EQ(a[QStringLiteral("xmllint")].toInt(-1), 0) << Body(a).constData();
  const QByteArray item = Body(answers[0]);
  EXPECT_TRUE(item.contains("<artist>Tom &amp; Jerry &lt;&quot;b&quot;&gt;</artist>")) << item.constData();
  // The subtitle is joined to the title in brackets, and letters beyond ASCII are written as
  // numeric references.
  EXPECT_TRUE(item.contains("<title>&#201;t&#233; Capitals [Sub]</title>")) << item.constData();
  EXPECT_TRUE(item.contains("<exists>true</exists>"));
  EXPECT_TRUE(item.contains("<subtrack-index>-1</subtrack-index>"));
  EXPECT_TRUE(Body(answers[1]).contains("<file-format>4</file-format>")) << Body(answers[1]).constData();
  EXPECT_TRUE(Body(answers[2]).contains(QByteArray("<id>") + sid.toLatin1() + "</id>")) << Body(answers[2]).constData();
  // Lyrics use the value3 form that keeps line breaks, so CR LF arrives as an escaped "<br/>".
  EXPECT_TRUE(Body(answers[3]).contains("<value3>one &amp; two&lt;br/&gt;three</value3>")) << Body(answers[3]).constData();
  EXPECT_EQ(Body(answers[6]), StatusDoc(204));
  const QString file = QStringLiteral("Été Capitals.wv");
  // Rating 15 reaches the actions as 255 and -3 as 0: both are clamped to an end and not refused.
  // The request without an ID made no call.
  EXPECT_EQ(Actions->Calls, (QStringList{QStringLiteral("rate %1 %2 255").arg(file, sid),
                                         QStringLiteral("rate %1 %2 0").arg(file, sid)}));
  const QString favourite = QStringLiteral("SELECT isfavourite FROM tblDetail WHERE detail_id = ?");
  // The word was sent as "YES", so the flag's value is read without regard to case.
  EXPECT_EQ(Column(favourite, {id}), QStringList{QStringLiteral("1")});
  // Without the flag, or with another word, the flag is cleared.
  EXPECT_EQ(Body(SendOne(QStringLiteral("method=database.setFavourite&id=") + sid)), StatusDoc(200));
  EXPECT_NE(Column(favourite, {id}), QStringList{QStringLiteral("1")});
}

TEST_P(WebService, StreamsOnlyTheCollectionsFilesAsTheyAre)
{
  // 307207 bytes: larger than a single small write, and not a multiple of 1024, so a lost last
  // block would change size and hash.
  QByteArray audio(300 * 1024 + 7, '\0');
  // The pattern repeats every 251 bytes, a prime, so it never lines up with blocks of a power of
  // two, and a swapped or repeated block changes the hash. The product passes 2 billion near the
  // end, so the index must stay a 64-bit qsizetype.
  for (qsizetype i = 0; i < audio.size(); ++i)
    audio[i] = char((i * 7919) % 251);
  const int id = Track(QStringLiteral("Été Capitals.flac"), audio);
  const QString file = Music + QStringLiteral("/Été Capitals.flac");
  // Outside the collection: the same name in other letters, a file
  // elsewhere, and a link in the music folder that the library even lists.
  const QString otherCase = Music + QStringLiteral("/été capitals.flac");
  // Relies on a file system that tells case apart; there this is a second file beside the track
  // and not the track itself.
  WriteAll(otherCase, "not in the library");
  const QString outside = MakeTempDir(QStringLiteral("private")) + QStringLiteral("/secret.txt");
  WriteAll(outside, "secret");
  ASSERT_TRUE(QFile::link(outside, Music + QStringLiteral("/link.mp3")));
  // The library lists the link's path, so a check of the name against the library would let it
  // pass. The refusal must come from where the link leads.
  AddTrack(FVolume, Music, QStringLiteral("link.mp3"));
  Start();
  const QString sha = QString::fromLatin1(QCryptographicHash::hash(audio, QCryptographicHash::Sha256).toHex());
  // Positions 0, 1 and 5 reach the track: by ID, by its path, and by a path that goes up and back
  // into the music folder. Positions 2, 3, 4 and 6 are the wrong case, the file elsewhere, the
  // link and an unknown ID.
  const QJsonArray answers = Send({Get(QStringLiteral("method=database.getStream&id=%1").arg(id)),
                                   Get(QStringLiteral("method=database.getStreamFromFile&filename=") + Escaped(file)),
                                   Get(QStringLiteral("method=database.getStreamFromFile&filename=") + Escaped(otherCase)),
                                   Get(QStringLiteral("method=database.getStreamFromFile&filename=") + Escaped(outside)),
                                   Get(QStringLiteral("method=database.getStreamFromFile&filename=") +
                                       Escaped(Music + QStringLiteral("/link.mp3"))),
                                   Get(QStringLiteral("method=database.getStreamFromFile&filename=") +
                                       Escaped(Music + QStringLiteral("/../") + QFileInfo(Music).fileName() +
                                               QStringLiteral("/Été Capitals.flac"))),
                                   Get(QStringLiteral("method=database.getStream&id=999999"))});
  ASSERT_EQ(answers.size(), 7);
  for (int i : {0, 1, 5}) {
    EXPECT_EQ(StatusOf(answers[i]), 200) << i;
    // The hash is compared instead of the body: equal hashes mean the bytes were sent unconverted.
    EXPECT_EQ(answers[i][QStringLiteral("sha256")].toString(), sha) << i;
    EXPECT_EQ(answers[i][QStringLiteral("headers")][QStringLiteral("content-type")].toString(), QStringLiteral("audio/flac"));
  }
  for (int i : {2, 3, 4, 6})
    EXPECT_EQ(Body(answers[i]), StatusDoc(404)) << i;
  EXPECT_EQ(ReadAll(outside), "secret");

  const QJsonObject head = SendOne(QStringLiteral("method=database.getStream&id=%1").arg(id), QStringLiteral("HEAD"));
  EXPECT_EQ(StatusOf(head), 200);
  // No byte of the body arrives, while the length header names the whole file.
  EXPECT_EQ(head[QStringLiteral("size")].toInt(), 0);
  EXPECT_EQ(head[QStringLiteral("headers")][QStringLiteral("content-length")].toString().toLongLong(), audio.size());
}

TEST_P(WebService, TranscodedCopiesPerFormatFromTheirCache)
{
  const QString flac = Music + QStringLiteral("/Été.flac");
  QByteArray err;
  // ffmpeg makes two seconds of a 440 Hz tone, so a true FLAC file is there to convert without
  // shipping one.
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                                                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                  QStringLiteral("sine=frequency=440:duration=2"), flac},
                       nullptr, &err),
            0)
    << err.constData();
  const int id = AddTrack(FVolume, Music, QStringLiteral("Été.flac"));
  Start();
  // Asks ffprobe for the codec of the first audio stream, so the content of the copy is judged and
  // not its extension. A file it cannot read gives an empty text.
  auto codec = [](const QString &AFile) {
    QByteArray out;
    RunProgram(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                            QStringLiteral("a:0"), QStringLiteral("-show_entries"),
                                            QStringLiteral("stream=codec_name"), QStringLiteral("-of"),
                                            QStringLiteral("default=nw=1:nk=1"), AFile},
               &out);
    return QString::fromUtf8(out).trimmed();
  };
  // Takes the path of the copy out of the reply's value3, which starts 8 characters after the tag
  // begins. When the tag is missing, indexOf gives -1 and from becomes 7, below 8, so the result
  // is empty; a missing end tag gives to below from.
  auto copyOf = [](const QByteArray &ABody) {
    const qsizetype from = ABody.indexOf("<value3>") + 8, to = ABody.indexOf("</value3>");
    // The path is escaped in the reply, as its name may hold accents, and has to be turned back
    // before a file can be opened with it.
    return from < 8 || to < from ? QString()
                                 : TQWJXMLHelper::UnPrepareXMLString(QString::fromUtf8(ABody.mid(from, to - from)));
  };
  const QString query = QStringLiteral("method=database.transcodeFile&id=%1&transcodeformat=").arg(id);
  // mp3 is asked for twice, to see the cache at work, and FLAC in capitals. The last request only
  // looks for a copy.
  const QJsonArray answers = Send({Get(query + QStringLiteral("mp3")), Get(query + QStringLiteral("FLAC")),
                                   Get(query + QStringLiteral("mp3")), Get(query + QStringLiteral("aiff")),
                                   Get(QStringLiteral("method=database.trackExistsInCache&transcodeformat=mp3&id=%1").arg(id))});
  ASSERT_EQ(answers.size(), 5);
  const QString mp3 = copyOf(Body(answers[0])), flacCopy = copyOf(Body(answers[1]));
  EXPECT_EQ(codec(mp3), QStringLiteral("mp3")) << Body(answers[0]).constData();
  EXPECT_EQ(codec(flacCopy), QStringLiteral("flac")) << Body(answers[1]).constData();
  // Each format has its own copy; asking for FLAC after mp3 must not return the mp3.
  EXPECT_NE(mp3, flacCopy);
  EXPECT_EQ(copyOf(Body(answers[2])), mp3) << "the second request is served from the cache";
  // A format that is not offered answers 204 and no path.
  EXPECT_EQ(Body(answers[3]), StatusDoc(204));
  EXPECT_EQ(copyOf(Body(answers[4])), mp3);
  // The copy streams; once it is gone it is forgotten and made again.
  const QJsonObject stream = SendOne(QStringLiteral("method=database.getStreamFromFile&filename=") + Escaped(mp3));
  // The copy may be streamed by name although it lies outside the music folder and is not a
  // library track.
  EXPECT_EQ(stream[QStringLiteral("headers")][QStringLiteral("content-type")].toString(), QStringLiteral("audio/mpeg"));
  ASSERT_TRUE(QFile::remove(mp3));
  // With the file deleted behind its back, the cache must look at the disk and not trust its own
  // record.
  EXPECT_EQ(copyOf(Body(SendOne(QStringLiteral("method=database.trackExistsInCache&transcodeformat=mp3&id=%1").arg(id)))),
            QString());
  const QString again = copyOf(Body(SendOne(query + QStringLiteral("mp3"))));
  EXPECT_EQ(codec(again), QStringLiteral("mp3"));
  // The new copy gets a new name, so an old path does not come back to life.
  EXPECT_NE(again, mp3);
  // The copies go with the service.
  const QString folder = Module->Commands().Transcoder().Folder();
  EXPECT_TRUE(QFileInfo::exists(folder));
  // Destroying the module removes the folder. Its name was copied before, as the module cannot be
  // asked afterwards.
  Module.reset();
  EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_P(WebService, PicturesRescaledOnBlackAndRemovedOnceSent)
{
  // A wide red picture as an album's picture.
  const QString png = Music + QStringLiteral("/cover.png");
  // Twice as wide as high: fitted into 100 by 100 it becomes 100 by 50, which leaves 25 rows of
  // black above and 25 below.
  QImage red(400, 200, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(png));
  Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPicturePath) VALUES ('Pictured', ?)"), {png});
  // Must be read directly after the insert, before the next one replaces it.
  const int album = int(Con().LastInsertId());
  // The same picture as an artist's, whose track names it by the track's id.
  Con().Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistPicturePath) VALUES ('Painter', ?)"), {png});
  const int artist = int(Con().LastInsertId());
  const int track = Track(QStringLiteral("painted.mp3"));
  // This row links the track to the artist; getArtistPicture with a track's ID finds the artist
  // through it.
  Con().Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (artist_id, detail_id, artist, OrderNumber) VALUES (?, ?, 'Painter', 0)"),
                {artist, track});
  Start();
  const QString sized = QStringLiteral("method=database.getPictureForAlbum&isalbum=yes&id=%1&width=100&height=100").arg(album);
  // The first request gives both sizes, the second none, the third the width alone. The last two
  // ask for the artist's picture, by artist and by track.
  const QJsonArray answers = Send({Get(sized), Get(QStringLiteral("method=database.getPictureForItem&isalbum=yes&id=%1").arg(album)),
                                   Get(QStringLiteral("method=database.getPictureForItem&isalbum=yes&id=%1&width=100").arg(album)),
                                   Get(QStringLiteral("method=database.getArtistPicture&isartist=yes&id=%1").arg(artist)),
                                   Get(QStringLiteral("method=database.getArtistPicture&id=%1").arg(track))});
  ASSERT_EQ(answers.size(), 5);
  // A rescaled picture is sent as JPEG even though the stored one is a PNG.
  EXPECT_EQ(answers[0][QStringLiteral("headers")][QStringLiteral("content-type")].toString(), QStringLiteral("image/jpeg"));
  const QByteArray jpeg = answers[0][QStringLiteral("body")].toString().toLatin1();
  const QString file = MakeTempDir(QStringLiteral("pic")) + QStringLiteral("/got.jpg");
  WriteAll(file, jpeg);
  // ImageMagick's own reading: the asked size, the picture in the middle band, black above and below.
  QByteArray out;
  ASSERT_EQ(RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), file}, &out), 0);
  EXPECT_EQ(out.trimmed(), "100 100");
  // Gives red and green of one pixel as 0 to 255, read by ImageMagick. Anything other than two
  // numbers gives -1 for both.
  auto pixel = [&](int AX, int AY) {
    QByteArray rgb;
    RunProgram(QStringLiteral("convert"), {file, QStringLiteral("-format"),
                                            QStringLiteral("%[fx:int(255*p{%1,%2}.r)],%[fx:int(255*p{%1,%2}.g)]").arg(AX).arg(AY),
                                            QStringLiteral("info:")},
               &rgb);
    const QList<QByteArray> parts = rgb.trimmed().split(',');
    return parts.size() == 2 ? std::pair{parts[0].toInt(), parts[1].toInt()} : std::pair{-1, -1};
  };
  // Row 5 lies in the upper band and row 50 in the middle of the picture. The limits leave room
  // because JPEG does not keep colours exactly.
  EXPECT_LT(pixel(50, 5).first, 30);   // black band
  EXPECT_GT(pixel(50, 50).first, 220); // red middle
  EXPECT_LT(pixel(50, 50).second, 40);
  // Without both sizes, the stored picture as it is.
  EXPECT_EQ(answers[1][QStringLiteral("sha256")].toString(),
            QString::fromLatin1(QCryptographicHash::hash(ReadAll(png), QCryptographicHash::Sha256).toHex()));
  // A width without a height does not rescale, so these three are the stored file byte for byte.
  for (int i : {2, 3, 4})
    EXPECT_EQ(answers[i][QStringLiteral("sha256")].toString(), answers[1][QStringLiteral("sha256")].toString()) << i;
  // The rescaled pictures do not stay behind (removed by the connection once it let go of the reply).
  const QDir folder(Module->Commands().Transcoder().Folder());
  // qWaitFor keeps the event loop running, which the connection needs to let go of the reply; a
  // plain sleep would hold up the removal it waits for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return folder.entryList({QStringLiteral("wspic*")}, QDir::Files).isEmpty(); }, 5000))
    << folder.entryList({QStringLiteral("wspic*")}, QDir::Files).join(QLatin1Char(' ')).toStdString();
}

// The artists' own information as the music information would give it.
class TFixedArtistFacts : public IWebArtistFacts
{
public:
  TWebArtistFacts ArtistFacts(TAdoConnection &, int AArtistID) override
  {
    // Recorded so the test can tell how often, and for which artist, the facts were looked up.
    Asked << AArtistID;
    TWebArtistFacts facts;
    facts.Country = QStringLiteral("Türkiye & Co");
    facts.BornName = QStringLiteral("Thomas <Tom>");
    facts.WebPage = QStringLiteral("https://example.org/?a=1&b=2");
    // Holds the end mark of a CDATA section again, this time inside a complete reply; the other
    // texts carry an ampersand or angle brackets.
    facts.Biography = QStringLiteral("Born ]]> in Köln");
    facts.Formed = 1990;
    facts.IsArtist = true;
    facts.TotalItems = 3;
    facts.AvgRating = 153;
    return facts;
  }
  QList<int> Asked;
};

// A golden reply of tests/data/remote with its "@NAME@" marks replaced; CR LF as the service writes them.
QByteArray Golden(const char *AName, const QHash<QString, int> &AMarks)
{
  QByteArray text = ReadAll(SourcePath("/tests/data/remote") + QLatin1Char('/') + QLatin1String(AName));
  // A mark is the key between two @ signs: with ARTIST as 5, "@ARTIST@" becomes "5". IDs differ
  // from run to run, so the files cannot hold them.
  for (auto it = AMarks.begin(); it != AMarks.end(); ++it)
    text.replace('@' + it.key().toLatin1() + '@', QByteArray::number(it.value()));
  // First everything to LF, then to CR LF, so a file saved with either line end gives the same
  // bytes. Replacing LF directly would turn an existing CR LF into CR CR LF.
  return text.replace("\r\n", "\n").replace("\n", "\r\n");
}

TEST_P(WebService, ArtistInformationByArtistByTrackAndOfWhatPlays)
{
  // Kept here as well as in the module, so Asked can be read after the requests.
  auto facts = std::make_shared<TFixedArtistFacts>();
  TWebServiceSources sources;
  sources.Player = [this] { return &Player; };
  sources.Queue = [this] { return Queue.get(); };
  sources.Data = [this] { return FDm.get(); };
  sources.Actions = Actions;
  sources.Session = &Session;
  sources.ArtistFacts = facts;
  // Replaces the module built in SetUp, as the sources are handed over at construction. This has
  // to happen before Start.
  Module = std::make_unique<TWebServiceDataModule>(sources);
  Con().Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES ('Tom & Jerry')"));
  const int artist = int(Con().LastInsertId());
  QHash<QString, int> marks{{QStringLiteral("ARTIST"), artist}};
  // Three albums of their own (by release type, then newest first), one they only appear on.
  const struct
  {
    const char *Mark, *Name, *AlbumArtist;
    // Inserted as 2001, 1999, 2005, so the expected order of 1999 (type 0), then 2005 and 2001
    // (type 1) can come neither from the IDs nor from the year alone.
    int Year, Type;
  } albums[] = {{"OWN1", "Later", "Tom & Jerry", 2001, 1},
                {"OWN0", "First", "Tom & Jerry", 1999, 0},
                {"OWN2", "Latest", "Tom & Jerry", 2005, 1},
                {"GUEST", "Friends", "Various", 2003, 2}};
  for (const auto &a : albums) {
    Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumArtist, ReleaseYear, ReleaseType, TotalItems, "
                                 "AvgRating, TotalLength, isfavourite) VALUES (?, ?, ?, ?, 10, 51, 2400, 0)"),
                  {QString::fromLatin1(a.Name), QString::fromLatin1(a.AlbumArtist), a.Year, a.Type});
    // Stores the new ID under the mark's name, which the golden file uses in its place.
    marks.insert(QString::fromLatin1(a.Mark), int(Con().LastInsertId()));
  }
  const int guest = Track(QStringLiteral("guest.mp3"), "x", QStringLiteral("Tom & Jerry"));
  // The artist comes to the album "Friends" through this one track, since its album artist is
  // "Various".
  Con().Execute(QStringLiteral("UPDATE tblDetail SET album_id = ? WHERE detail_id = ?"), {marks[QStringLiteral("GUEST")], guest});
  Con().Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (artist_id, detail_id, artist, OrderNumber) "
                               "VALUES (?, ?, 'Tom & Jerry', 0)"),
                {artist, guest});
  // Has the artist's name as text but no row linking it to an artist, which is the case of the
  // last request below.
  const int unlinked = Track(QStringLiteral("nobody.mp3"));
  Start();
  const QString sid = QString::number(artist);
  // Nothing plays yet: the record of what plays is empty.
  const QJsonArray before = Send({Get(QStringLiteral("method=player.getArtistInformation"))});
  TNowPlayingMetaData playing;
  playing.DatabaseID = guest;
  // From here on something plays, so player.getArtistInformation without an ID has a track to
  // start from.
  TNowPlayingMetaDataManager::GetInstance().Apply(playing);
  const QJsonArray answers =
    Send({Get(QStringLiteral("method=database.getArtistInformation&isartist=yes&id=") + sid),
          Get(QStringLiteral("method=database.getArtistInformation&id=%1").arg(guest)),
          Get(QStringLiteral("method=player.getArtistInformation")),
          Get(QStringLiteral("method=player.getArtistInformation&id=%1").arg(unlinked))});
  TNowPlayingMetaDataManager::GetInstance().Clear();
  ASSERT_EQ(answers.size(), 4);
  const QByteArray full = Golden("artist-information.xml", marks);
  const QByteArray empty = Golden("artist-information-none.xml", {});
  EXPECT_EQ(Body(before[0]), empty) << Body(before[0]).constData();
  // By artist, by track and by what plays: three ways to the same artist must give the same bytes.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(answers[i][QStringLiteral("xmllint")].toInt(-1), 0) << i;
    EXPECT_EQ(Body(answers[i]), full) << i << "\n" << Body(answers[i]).constData();
  }
  // A track with no artist of its own gives no one's record (not the artist of what plays).
  EXPECT_EQ(Body(answers[3]), empty);
  // Three lookups for five requests: the two empty records did not ask for any facts.
  EXPECT_EQ(facts->Asked, (QList<int>{artist, artist, artist}));
}

// An album whose picture file is gone: its stored picture is written back to that name and sent; a name whose
// folder is gone gets the skin's picture, and nothing is made.
TEST_P(WebService, AStoredPictureIsWrittenOutWhenItsFileIsGone)
{
  // Encoded in memory, so the test has the exact bytes that go into the database and can compare
  // them with what comes back.
  QImage blue(64, 48, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(blue.save(&buffer, "JPEG"));
  const QString gone = Music + QStringLiteral("/covers/gone.jpg");
  const QString noFolder = Music + QStringLiteral("/nowhere/gone.jpg");
  // The folder of the first path is made and that of the second is not, and this is the one
  // difference between the two albums.
  QDir().mkpath(Music + QStringLiteral("/covers"));
  QList<int> ids;
  for (const QString &path : {gone, noFolder}) {
    Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPicturePath, AlbumPicture) VALUES ('Stored', ?, ?)"),
                  {path, jpeg});
    ids << int(Con().LastInsertId());
  }
  const int track = Track(QStringLiteral("stored.mp3"));
  // Puts the track on the first album, so the picture is asked for through a track, not by the
  // album's ID.
  Con().Execute(QStringLiteral("UPDATE tblDetail SET album_id = ? WHERE detail_id = ?"), {ids[0], track});
  Start();
  const QJsonArray answers = Send({Get(QStringLiteral("method=database.getPictureForItem&id=%1").arg(track)),
                                   Get(QStringLiteral("method=database.getPictureForAlbum&isalbum=yes&id=%1").arg(ids[1]))});
  ASSERT_EQ(answers.size(), 2);
  const QString sha = QString::fromLatin1(QCryptographicHash::hash(jpeg, QCryptographicHash::Sha256).toHex());
  // The file is back under its recorded name, with the stored bytes and not a newly encoded
  // picture.
  EXPECT_EQ(ReadAll(gone), jpeg);
  EXPECT_EQ(answers[0][QStringLiteral("sha256")].toString(), sha);
  // A missing folder is not created, and the stored picture is not what is sent for it.
  EXPECT_FALSE(QFileInfo::exists(Music + QStringLiteral("/nowhere")));
  EXPECT_NE(answers[1][QStringLiteral("sha256")].toString(), sha);
}

// curl against the running service, this thread serving it meanwhile: the status, the headers and the body.
struct TCurlAnswer
{
  int Status = -1;
  QByteArray Headers, Body;
  // Stays -1 when the body is not an XML document, so a check for 0 fails then as well.
  int Xmllint = -1; // xmllint's exit code for the body
};

TCurlAnswer CurlRun(int APort, const QStringList &AArguments, const QString &AQuery)
{
  // A fresh folder for each run, so body and headers of an earlier answer cannot be read by
  // mistake.
  const QString folder = MakeTempDir(QStringLiteral("curl"));
  const QString body = folder + QStringLiteral("/body"), headers = folder + QStringLiteral("/headers");
  QProcess curl;
  // As with the Python client, the server answers from this loop, so curl must not be waited for
  // in a blocking way.
  QEventLoop loop;
  QObject::connect(&curl, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  // Body and headers go to files and the status code goes to standard output, so the three cannot
  // mix.
  curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-sS"), QStringLiteral("-o"), body, QStringLiteral("-D"),
                                                 headers, QStringLiteral("-w"), QStringLiteral("%{http_code}")} +
                                       AArguments +
                                       QStringList{QStringLiteral("http://127.0.0.1:%1/?%2").arg(APort).arg(AQuery)});
  loop.exec();
  TCurlAnswer answer;
  answer.Status = curl.readAllStandardOutput().trimmed().toInt();
  answer.Headers = ReadAll(headers);
  answer.Body = ReadAll(body);
  if (answer.Body.startsWith("<?xml"))
    answer.Xmllint = RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), body});
  return answer;
}

// The service as curl sees it: status documents and data replies byte for byte as the golden files hold them,
// each accepted by xmllint, with their length in bytes; HEAD with the headers alone; no login, no reply.
TEST_P(WebService, CurlGetsTheRepliesTheGoldenFilesHold)
{
  // A machine without curl skips this test instead of failing it.
  if (!HaveProgram(QStringLiteral("curl")))
    GTEST_SKIP() << "curl missing";
  // IDs 7 and 9 are the defaults of FillQueue and stand in the golden play queue as they are, so
  // no marks are needed.
  FillQueue();
  Start();
  const QStringList token{QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + KToken};
  // The version file leaves the major number open, so it does not need changing with a release.
  const QHash<QString, int> marks{{QStringLiteral("MAJOR"), TAVRIN_VERSION_MAJOR}};
  const struct
  {
    const char *Query;
    QByteArray Expected;
  } cases[] = {
    {"method=kvx.getVer", Golden("version.xml", marks)},
    {"method=player.getState", Golden("player-state.xml", {})},
    {"method=player.getPlayQueue", Golden("play-queue.xml", {})},
    {"method=database.getArtistInformation&isartist=yes&id=999999", Golden("artist-information-none.xml", {})},
    {"method=player.nosuch", StatusDoc(404)},
    {"method=player.setVolume&volume=-5", StatusDoc(204)},
  };
  for (const auto &c : cases) {
    // Names the query in every failure message from this round of the loop.
    SCOPED_TRACE(c.Query);
    const TCurlAnswer answer = CurlRun(Module->Port(), token, QString::fromLatin1(c.Query));
    EXPECT_EQ(answer.Status, 200);
    EXPECT_EQ(answer.Body, c.Expected) << answer.Body.constData();
    EXPECT_EQ(answer.Xmllint, 0);
    // The length counts bytes, not characters, and the line end makes the number match in full: 12
    // would not pass for 123.
    EXPECT_TRUE(answer.Headers.contains("Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\n"))
      << answer.Headers.constData();
  }
  const TCurlAnswer head = CurlRun(Module->Port(), token + QStringList{QStringLiteral("-I")},
                                   QStringLiteral("method=player.getPlayQueue"));
  EXPECT_EQ(head.Status, 200);
  // With -I curl puts the headers into the output file, so the body read here is not empty. The
  // test is therefore that no XML is in it.
  EXPECT_FALSE(head.Body.contains("<?xml")) << head.Body.constData(); // curl writes the headers alone
  EXPECT_TRUE(head.Headers.contains("Content-Length: " + QByteArray::number(Golden("play-queue.xml", {}).size())))
    << head.Headers.constData();
  // A command that would be noticed if it ran: the queue must still hold its two entries
  // afterwards.
  const TCurlAnswer refused = CurlRun(Module->Port(), {}, QStringLiteral("method=player.clearPlayQueue"));
  EXPECT_EQ(refused.Status, 401);
  EXPECT_TRUE(refused.Headers.contains("WWW-Authenticate: Basic")) << refused.Headers.constData();
  EXPECT_EQ(Queue->NowPlayingList().EntryCount(), 2);
}

// Every TEST_P above runs twice, on SQLite and on MariaDB, while the plain TEST cases run once.
// EngineName supplies the name added to each test.
INSTANTIATE_TEST_SUITE_P(Engines, WebService, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin
