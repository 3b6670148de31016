#include "services/online/lastfm/AudioScrobblerSubmit.h"

#include "online/OnlineStandIn.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace tavrin {
namespace {

class AudioScrobblerSubmitTest : public ::testing::Test
{
protected:
  test::TOnlineStandIn Server{"/tests/online/online_standin.py"};
  QString Dir = test::MakeTempDir(QStringLiteral("submit"));
  // Must stay below Dir: members are initialised in the order of their declaration, and this path
  // is built from Dir.
  TAudioScrobblerCache Cache{Dir + QStringLiteral("/ScrobblerCache.xml")};

  void SetUp() override
  {
    // A fatal failure here keeps the test body from running, so no test goes on without a
    // listening server.
    ASSERT_GT(Server.Port(), 0);
    QDateTime played = QDateTime::fromString(QStringLiteral("2010-05-01 14:03:09"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Changes the zone but keeps the clock digits, so the play is at 14:03:09 UTC on a machine in
    // any time zone. The expected i[0] field of the submission relies on that.
    played.setTimeZone(QTimeZone::utc());
    // The values exercise the encoding: non-ASCII artist and title, and an empty album that must
    // still be sent as an empty b[0]. The length 305 returns as l[0]=305.
    ASSERT_TRUE(Cache.AddItemToCache(QStringLiteral("Bj\u00f6rk"), QStringLiteral("J\u00f3ga"), QString(), 305, played,
                                     false));
  }
  // Each call builds a new input, but LogFilename is the same within a test, so several logging
  // runs share one file. The space and the accented letter in the credentials test the
  // percent-encoding and the UTF-8 digest. The short timeout bounds the cases in which the server
  // stays silent.
  TAudioScrobblerSubmitInput Input() const
  {
    TAudioScrobblerSubmitInput input;
    input.UserName = QStringLiteral("john doe");
    input.Password = QStringLiteral("s\u00e9cret pass");
    input.HandshakeURL = Server.Url(QStringLiteral("/"));
    input.LogFilename = Dir + QStringLiteral("/lastfm-log.txt");
    input.TotalTimeoutMs = 2000;
    return input;
  }
  void Answer(const QString &AHandshake, const QString &ASubmit, const QStringList &ASilent = {}, int AStatus = 200)
  {
    QJsonObject config{{"handshake", AHandshake}, {"submit", ASubmit}, {"status", AStatus}};
    config.insert(QStringLiteral("silent"), QJsonArray::fromStringList(ASilent));
    Server.SetConfig(config);
  }
  // Blocks until the run has ended. The terminate flag stays false, so the run ends by a reply, an
  // error or its timeout, not by being cancelled.
  TAudioScrobblerSubmitOutcome Run(const TAudioScrobblerSubmitInput &AInput)
  {
    TAudioScrobblerSubmitRun run(Cache, AInput);
    std::atomic_bool terminate{false};
    run.Execute(terminate);
    return run.Outcome();
  }
  // Computes md5(md5(password) + challenge), with both digests as lower-case hex text. Python does
  // the work so that the expected token does not depend on the code under test.
  static QString PythonMd5Token(const QString &APassword, const QString &AChallenge)
  {
    QByteArray out;
    test::RunProgram(test::SystemPython(),
                     {QStringLiteral("-c"),
                      QStringLiteral("import hashlib, sys\n"
                                     "m = lambda s: hashlib.md5(s.encode('utf-8')).hexdigest()\n"
                                     "print(m(m(sys.argv[1]) + sys.argv[2]))"),
                      APassword, AChallenge},
                     &out);
    return QString::fromLatin1(out.trimmed());
  }
};

TEST_F(AudioScrobblerSubmitTest, HandshakeRepliesSetOrClearTheState)
{
  // Older than the 300 s for which a handshake is reused, so even the cases that hand in a state
  // must ask the server again.
  const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-400);
  struct Case
  {
    const char *Name;
    QString Reply;
    bool HandedIn;  // a stale challenge and address go in
    QString Challenge, Url;
    int Interval;
    bool Handshook;  // LastHandshake is now
  };
  const QString submit = QStringLiteral("{submit}");
  // An unreadable interval becomes 1, while a missing interval line keeps the 9 handed in. A reply
  // without an address line counts as no handshake at all, so its challenge c5 is dropped too. A
  // refused handshake clears the challenge and the time but leaves the old address.
  const QList<Case> cases = {
      {"uptodate", "UPTODATE\nabc123\n" + submit + "\nINTERVAL 1\n", false, "abc123", "/submit", 1, true},
      {"update with a download address", "UPDATE http://example.invalid/new\r\nc2\r\n" + submit + "\r\nINTERVAL 7",
       false, "c2", "/submit", 7, true},
      {"interval of letters", "UPTODATE\nc3\n" + submit + "\nINTERVAL soon\n", false, "c3", "/submit", 1, true},
      {"no interval line", "uptodate\nc4\n" + submit + "\n", true, "c4", "/submit", 9, true},
      {"no address line, none handed in", "UPTODATE\nc5\n", false, "", "", 9, false},
      {"baduser with a state handed in", "BADUSER\n", true, "", "old-url", 9, false},
      {"failed with a reason", "FAILED Server maintenance\n", true, "", "old-url", 9, false},
      {"empty reply", "", true, "", "old-url", 9, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Answer(c.Reply, QStringLiteral("BADAUTH\n"));  // nothing accepted, the play stays
    TAudioScrobblerSubmitInput input = Input();
    // No reply in the table sends 9, so a 9 in the outcome means that the value handed in was
    // kept.
    input.Handshake.Interval = 9;
    if (c.HandedIn) {
      input.Handshake.MD5Challenge = QStringLiteral("old-challenge");
      input.Handshake.SubmitURL = QStringLiteral("old-url");
      input.Handshake.LastHandshake = stale;
    }
    const TAudioScrobblerSubmitOutcome out = Run(input);
    EXPECT_EQ(out.Handshake.MD5Challenge, c.Challenge);
    EXPECT_TRUE(c.Url.isEmpty() ? out.Handshake.SubmitURL.isEmpty() : out.Handshake.SubmitURL.endsWith(c.Url))
        << out.Handshake.SubmitURL.toStdString();
    EXPECT_EQ(out.Handshake.Interval, c.Interval);
    EXPECT_EQ(out.Handshake.LastHandshake.isValid(), c.Handshook);
    if (c.Handshook) {
      EXPECT_LE(qAbs(out.Handshake.LastHandshake.secsTo(QDateTime::currentDateTimeUtc())), 5);
    }
    // BADAUTH is the reply to the submission, so this result also shows that a good handshake was
    // followed by a submission. After a refused one the result stays undefined.
    EXPECT_EQ(out.AudioScrobblerResult, c.Handshook ? arBadAuth : arUndefined);
  }
  EXPECT_EQ(Cache.Count(), 1);
}

TEST_F(AudioScrobblerSubmitTest, SubmissionRepliesDecideTheResult)
{
  struct Case
  {
    const char *Name;
    QString Reply;
    int Status;
    QStringList Silent;
    TAudioScrobblerResult Result;
    QString Message;  // "*" for any non-empty text
  };
  // The reply's line is judged by how it begins, after trimming: "FAILED OK" is a failure and
  // "BROKEN" is no known reply, although both contain OK. A status of 500 overrides an OK in the
  // body.
  const QList<Case> cases = {
      {"ok", "OK\n", 200, {}, arOK, "OK"},
      {"ok with blanks and an interval", "  OK \r\nINTERVAL 1\r\n", 200, {}, arOK, "OK"},
      {"badauth", "BADAUTH\n", 200, {}, arBadAuth, "BADAUTH"},
      {"failed with a reason", "FAILED Plugin bug: Not all request variables are set\n", 200, {}, arFailed,
       "FAILED Plugin bug: Not all request variables are set"},
      {"failed and ok", "FAILED OK\n", 200, {}, arFailed, "FAILED OK"},
      {"a line merely holding OK", "BROKEN\n", 200, {}, arUndefined, ""},
      {"empty", "", 200, {}, arUndefined, ""},
      {"server error", "OK\n", 500, {}, arError, "*"},
      {"silent server", "OK\n", 200, {"submit"}, arError, "*"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Answer(QStringLiteral("UPTODATE\nch\n{submit}\nINTERVAL 1\n"), c.Reply, c.Silent, c.Status);
    TAudioScrobblerSubmitInput input = Input();
    // The handshake is fresh: only the submission meets the server.
    input.Handshake = {QDateTime::currentDateTimeUtc(), QStringLiteral("ch"), Server.Url(QStringLiteral("/submit")), 1};
    const TAudioScrobblerSubmitOutcome out = Run(input);
    EXPECT_EQ(out.AudioScrobblerResult, c.Result);
    EXPECT_EQ(out.SubmitOK, c.Result == arOK);
    if (c.Message == QLatin1String("*")) {
      EXPECT_FALSE(out.SubmitMessage.isEmpty());
    } else {
      EXPECT_EQ(out.SubmitMessage, c.Message);
    }
    // No submission result, not even BADAUTH or a timeout, clears the challenge of a handshake
    // that was still fresh.
    EXPECT_EQ(out.Handshake.MD5Challenge, QStringLiteral("ch"));
  }
  EXPECT_EQ(Server.CountOf(QStringLiteral("handshake")), 0);
  EXPECT_EQ(Cache.Count(), 1);  // the run never removes the play
}

TEST_F(AudioScrobblerSubmitTest, TheServerReceivesTheQueryAndTheBodyAsTheProtocolSpellsThem)
{
  Answer(QStringLiteral("UPTODATE\nd48509c92754ec1b\n{submit}\nINTERVAL 1\n"), QStringLiteral("OK\n"));
  TAudioScrobblerSubmitInput input = Input();
  input.KeepLog = true;
  const TAudioScrobblerSubmitOutcome first = Run(input);
  ASSERT_EQ(first.AudioScrobblerResult, arOK);
  const QString token = PythonMd5Token(input.Password, QStringLiteral("d48509c92754ec1b"));
  // Catches a Python call that failed and printed nothing, before an empty token could mislead the
  // comparisons below.
  ASSERT_EQ(token.size(), 32);
  EXPECT_EQ(TAudioScrobblerSubmitRun::ResponseToken(input.Password, QStringLiteral("d48509c92754ec1b")), token);

  const QList<QJsonObject> records = Server.Records();
  // Fatal, because the lines below index both records: the handshake first, then the submission.
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records[0].value("method").toString(), QStringLiteral("GET"));
  EXPECT_EQ(records[0].value("query").toString(), QStringLiteral("hs=true&p=1.1&c=kvx&v=0.1&u=john%20doe"));
  EXPECT_TRUE(records[0].value("user_agent").toString().startsWith(QStringLiteral("Tavrin/")));
  EXPECT_EQ(records[1].value("method").toString(), QStringLiteral("POST"));
  EXPECT_EQ(records[1].value("content_type").toString(), QStringLiteral("application/x-www-form-urlencoded"));
  // The values are encoded as UTF-8 bytes, with a space as %20 rather than a plus, and even the
  // hyphens and colons of the time are escaped. The brackets of the field names stay as they are.
  // Empty fields are sent, not left out.
  EXPECT_EQ(records[1].value("body").toString(),
            "u=john%20doe&s=" + token +
                "&a[0]=Bj%C3%B6rk&t[0]=J%C3%B3ga&b[0]=&m[0]=&l[0]=305&i[0]=2010%2D05%2D01%2014%3A03%3A09");

  // A second run within 300 s uses the state it was handed: no second handshake.
  TAudioScrobblerSubmitInput again = Input();
  again.KeepLog = true;
  // The state is carried over by hand; without this line the second run would start with a
  // handshake of its own.
  again.Handshake = first.Handshake;
  EXPECT_EQ(Run(again).AudioScrobblerResult, arOK);
  EXPECT_EQ(Server.CountOf(QStringLiteral("handshake")), 1);
  EXPECT_EQ(Server.CountOf(QStringLiteral("submit")), 2);

  // The log grew over both runs and holds no secret.
  const QString log = QString::fromUtf8(test::ReadAll(input.LogFilename));
  EXPECT_EQ(log.count(QStringLiteral("[SubmitToLastFM][Start]")), 2);
  // In the body as sent, s with the token stands between u and a[0]. Here a[0] follows u directly,
  // so the token was left out of the logged text.
  EXPECT_TRUE(log.contains(QStringLiteral("[PostData: u=john%20doe&a[0]=Bj%C3%B6rk")) ||
              log.contains(QStringLiteral("PostData: u=john%20doe&a[0]=Bj%C3%B6rk")));
  const QString passwordDigest = PythonMd5Token(input.Password, QString());  // md5(md5(p)): not logged either
  // The plain md5 of the password belongs in this list as well: with it, the token for any
  // challenge can be computed without knowing the password.
  for (const QString &secret : {input.Password, token, passwordDigest,
                                QString::fromLatin1(QCryptographicHash::hash(input.Password.toUtf8(),
                                                                             QCryptographicHash::Md5)
                                                        .toHex())})
    EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

TEST_F(AudioScrobblerSubmitTest, WithoutTheLogSwitchNoLogIsWrittenAndEmptyCredentialsSendNothing)
{
  Answer(QStringLiteral("UPTODATE\nch\n{submit}\nINTERVAL 1\n"), QStringLiteral("OK\n"));
  EXPECT_EQ(Run(Input()).AudioScrobblerResult, arOK);
  EXPECT_FALSE(QFile::exists(Input().LogFilename));

  TAudioScrobblerSubmitInput noPassword = Input();
  noPassword.Password.clear();
  noPassword.KeepLog = true;
  // Drops the requests of the successful run above, so that the empty record list below speaks for
  // the later runs alone.
  Server.ClearRecords();
  EXPECT_EQ(Run(noPassword).AudioScrobblerResult, arUndefined);
  EXPECT_TRUE(Server.Records().isEmpty());
  // The early end is still logged, although no request was made.
  EXPECT_TRUE(QString::fromUtf8(test::ReadAll(noPassword.LogFilename))
                  .contains(QStringLiteral("[Execute][Username and/or password is empty]")));

  TAudioScrobblerCache empty(Dir + QStringLiteral("/empty.xml"));
  // Built by hand because Run is tied to the fixture's Cache, which holds a play. With valid
  // credentials but an empty cache, not even the handshake is sent.
  TAudioScrobblerSubmitRun run(empty, Input());
  std::atomic_bool terminate{false};
  run.Execute(terminate);
  EXPECT_TRUE(Server.Records().isEmpty());
}

TEST_F(AudioScrobblerSubmitTest, AnUnansweredHandshakeEndsAsAnErrorThatClearsTheState)
{
  Answer(QString(), QStringLiteral("OK\n"), {QStringLiteral("handshake")});
  TAudioScrobblerSubmitInput input = Input();
  // One second past the 300 s limit, so the run must try a handshake instead of using this state.
  input.Handshake = {QDateTime::currentDateTimeUtc().addSecs(-301), QStringLiteral("c"), QStringLiteral("u"), 1};
  const TAudioScrobblerSubmitOutcome out = Run(input);
  EXPECT_EQ(out.AudioScrobblerResult, arError);
  EXPECT_FALSE(out.SubmitMessage.isEmpty());
  EXPECT_FALSE(out.Handshake.LastHandshake.isValid());
  EXPECT_TRUE(out.Handshake.MD5Challenge.isEmpty());
  EXPECT_EQ(Server.CountOf(QStringLiteral("submit")), 0);
}

// tinyproxy on loopback with basic authentication between the run and the stand-in.
TEST_F(AudioScrobblerSubmitTest, RequestsGoThroughTheProxyWithItsCredentials)
{
  if (!test::HaveProgram(QStringLiteral("tinyproxy")))
    GTEST_SKIP() << "tinyproxy is not installed (scripts/setup.sh)";
  QTcpServer probe;
  // Port 0 lets the system pick a free port. The proxy needs the number in its configuration, so
  // the probe reads it and closes to let tinyproxy bind it.
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const int port = probe.serverPort();
  probe.close();
  const QString conf = Dir + QStringLiteral("/tinyproxy.conf");
  test::WriteAll(conf, QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 10\nBasicAuth proxyuser proxy-pw\n"
                                      "Allow 127.0.0.1\nLogLevel Critical\n")
                           .arg(port)
                           .toLatin1());
  QProcess proxy;
  // With -d tinyproxy stays in the foreground, so QProcess holds the real process and terminate()
  // reaches it.
  proxy.start(QStringLiteral("tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), conf});
  // The process starts before it listens; this retries until a connection succeeds, so that the
  // first run is not refused.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(port));
        return s.waitForConnected(200);
      },
      10000));
  Answer(QStringLiteral("UPTODATE\nch\n{submit}\nINTERVAL 1\n"), QStringLiteral("OK\n"));
  struct Case
  {
    const char *Name;
    QString Password;
    TAudioScrobblerResult Result;
    // Two when the proxy lets the handshake and the submission through, none when it rejects the
    // credentials at the handshake.
    int Requests;  // reaching the stand-in
  };
  for (const Case &c : {Case{"right password", "proxy-pw", arOK, 2}, Case{"wrong password", "wrong", arError, 0}}) {
    SCOPED_TRACE(c.Name);
    Server.ClearRecords();
    TAudioScrobblerSubmitInput input = Input();
    input.Proxy = {QStringLiteral("127.0.0.1"), port, QStringLiteral("proxyuser"), c.Password};
    input.KeepLog = true;
    const TAudioScrobblerSubmitOutcome out = Run(input);
    EXPECT_EQ(out.AudioScrobblerResult, c.Result) << out.SubmitMessage.toStdString();
    EXPECT_FALSE(out.SubmitMessage.isEmpty());
    EXPECT_EQ(Server.Records().size(), c.Requests);
    const QString log = QString::fromUtf8(test::ReadAll(input.LogFilename));
    EXPECT_TRUE(log.contains(QStringLiteral("[PerformHandshake][ProxyPort: %1]").arg(port)));
    EXPECT_FALSE(log.contains(c.Password));
  }
  proxy.terminate();
  proxy.waitForFinished();
}

TEST_F(AudioScrobblerSubmitTest, TheJobRunsOneAtATimeAndItsOwnerGoingEndsIt)
{
  Answer(QStringLiteral("UPTODATE\nch\n{submit}\nINTERVAL 1\n"), QStringLiteral("OK\n"));
  {
    TAudioScrobblerSubmitJob job(Cache);
    std::optional<TAudioScrobblerSubmitOutcome> outcome;
    ASSERT_TRUE(job.Start(Input(), [&](const TAudioScrobblerSubmitOutcome &AOut) { outcome = AOut; }));
    // Refused while the first job is running, and the refused call's callback must not run either.
    EXPECT_FALSE(job.Start(Input(), [](const TAudioScrobblerSubmitOutcome &) { ADD_FAILURE(); }));
    // The wait has to process events, since the outcome is delivered through this thread's event
    // loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
    EXPECT_EQ(outcome->AudioScrobblerResult, arOK);
    EXPECT_FALSE(job.Running());
  }
  // A silent server: the job goes with its owner, at once, and reports nothing.
  Answer(QString(), QString(), {QStringLiteral("handshake")});
  Server.ClearRecords();
  QElapsedTimer timer;
  {
    TAudioScrobblerSubmitJob job(Cache);
    TAudioScrobblerSubmitInput input = Input();
    // Long enough that a destructor waiting for the request to time out would break the limit
    // checked below.
    input.TotalTimeoutMs = 60000;
    ASSERT_TRUE(job.Start(input, [](const TAudioScrobblerSubmitOutcome &) { ADD_FAILURE(); }));
    // Makes sure the request is already under way at the server, so the job is destroyed in the
    // middle of it and not before it began.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.CountOf(QStringLiteral("handshake")) == 1; }, 10000));
    // Started as the last step of the block, so what it measures is the job's destructor.
    timer.start();
  }
  EXPECT_LT(timer.elapsed(), 30000);  // not the request's minute
  QTest::qWait(50);                   // a completion would have been queued by now
}

} // namespace
} // namespace tavrin
