#include "platform/http/HttpClient.h"

#include "online/OnlineStandIn.h"

#include <QTest>

namespace tavrin {
namespace {

class HttpClientTest : public ::testing::Test
{
protected:
  test::TOnlineStandIn Server{"/tests/online/online_standin.py"};
  void SetUp() override { ASSERT_GT(Server.Port(), 0); }
};

TEST_F(HttpClientTest, FetchesOnlyWhatItMayAndEndsEveryRequest)
{
  struct Case
  {
    const char *Name;
    QString Url;
    QString User;
    bool Ok;
    QByteArray Body;   // when Ok
    QString Error;     // part of the error, when not
  };
  // In the redirect that succeeds, the expected body is the credentials in UTF-8, with U+00F6 as
  // the bytes C3 B6, joined to the password by a colon and Base64 encoded.
  const QList<Case> cases = {
      {"another scheme", "ftp://127.0.0.1/x", "", false, "", "Not an http or https address"},
      {"a file", "file:///etc/passwd", "", false, "", "Not an http or https address"},
      {"an answer over the cap", Server.Url("/big"), "", false, "", "larger than"},
      {"a redirect to https", Server.Url("/to-https"), "", false, "", "another scheme"},
      {"a redirect on http with credentials", Server.Url("/to-echo"), QStringLiteral("j\u00f6hn"), true,
       "Basic " + QByteArray("j\xc3\xb6hn:pw").toBase64(), ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    http::TRequest request;
    request.Url = QUrl(c.Url);
    request.BasicUser = c.User;
    request.BasicPassword = QStringLiteral("pw");
    const http::TResponse response = http::Fetch(request);
    EXPECT_EQ(response.Ok, c.Ok) << response.Error.toStdString();
    if (c.Ok) {
      EXPECT_EQ(response.Body, c.Body);
    } else {
      EXPECT_TRUE(response.Error.contains(c.Error)) << response.Error.toStdString();
    }
  }
  EXPECT_EQ(Server.CountOf(QStringLiteral("other")), 0);
}

TEST_F(HttpClientTest, AnAnswerOnTheCallersLoopReachesOnlyALivingContext)
{
  http::TRequest request;
  request.Url = QUrl(Server.Url("/echo"));
  std::optional<http::TResponse> answered;
  QObject context;
  http::FetchAsync(request, &context, [&](const http::TResponse &AResponse) { answered = AResponse; });
  // Waiting runs the event loop; the assertion ends the test on a timeout, before the empty
  // optional is dereferenced.
  ASSERT_TRUE(QTest::qWaitFor([&] { return answered.has_value(); }, 10000));
  EXPECT_TRUE(answered->Ok);
  EXPECT_EQ(answered->Status, 200);

  bool late = false;
  auto gone = std::make_unique<QObject>();
  http::FetchAsync(request, gone.get(), [&](const http::TResponse &) { late = true; });
  // The context dies before the loop runs again, so its request is still unanswered here.
  gone.reset();
  // Emptying the optional marks this later answer's arrival, giving the earlier request time to
  // show a stray callback.
  http::FetchAsync(request, &context, [&](const http::TResponse &) { answered.reset(); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answered.has_value(); }, 10000));
  EXPECT_FALSE(late);
}

} // namespace
} // namespace tavrin
