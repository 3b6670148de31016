// Fingerprints by fpcalc and their lookup, against a loopback stand-in of the AcoustID service.

#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"
#include "platform/fingerprint/AcousticFingerprint.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

namespace tavrin::test {
namespace {

using namespace tavrin::fingerprint;

// The id expected wherever a lookup succeeds: it is the better result in the table of answers and
// the one the loopback server returns.
const QByteArray kId = "9ff43b6a-4f16-427c-93c2-92307ca505e0";

// A short sound file made by ffmpeg, different for each seed.
QString MakeSound(const QString &AFolder, const QString &AName, int AFrequency)
{
  const QString file = AFolder + QLatin1Char('/') + AName;
  // Only AFrequency makes two files differ: the noise keeps seed 7 and both inputs last 8 seconds.
  // The name is given with its folder in front, so one that begins with a dash is not taken for an
  // option here.
  RunProgram(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i",
                                        QStringLiteral("sine=frequency=%1:duration=8").arg(AFrequency), "-f", "lavfi",
                                        "-i", "anoisesrc=d=8:a=0.05:seed=7", "-filter_complex", "amix=inputs=2", file});
  return file;
}

// Sets an environment variable for the length of a scope. The destructor removes the variable and
// does not bring back an earlier value. FName keeps the pointer, not a copy, so the name must
// outlive the object, as a string literal does.
class EnvironmentOverride
{
public:
  EnvironmentOverride(const char *AName, const QByteArray &AValue) : FName(AName) { qputenv(AName, AValue); }
  ~EnvironmentOverride() { qunsetenv(FName); }

private:
  const char *FName;
};

TEST(AcousticFingerprint, FpcalcOutputIsRead)
{
  struct TCase
  {
    const char *Name;
    QByteArray Output;
    bool Valid;
    int Duration;
  };
  // A fraction is cut, not rounded: 12.73 gives 12. Line ends may be CRLF. Both fields are needed,
  // and a value that is negative, too large for an int or outside the fingerprint's characters
  // rejects the whole output.
  const TCase cases[] = {
      {"plain", "DURATION=12\nFINGERPRINT=AQAAS0mU-_a\n", true, 12},
      {"fractional duration", "DURATION=12.73\r\nFINGERPRINT=AQAA\r\n", true, 12},
      {"no fingerprint", "DURATION=12\n", false, 0},
      {"no duration", "FINGERPRINT=AQAA\n", false, 0},
      {"a fingerprint of other characters", "DURATION=1\nFINGERPRINT=AQ AA;rm\n", false, 0},
      {"a negative duration", "DURATION=-4\nFINGERPRINT=AQAA\n", false, 0},
      {"a huge duration", "DURATION=1e300\nFINGERPRINT=AQAA\n", false, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto print = ParseFpcalcOutput(c.Output);
    ASSERT_EQ(print.has_value(), c.Valid);
    if (print) {
      EXPECT_EQ(print->Duration, c.Duration);
    }
  }
}

TEST(AcousticFingerprint, BestResultOfALookupAnswer)
{
  struct TCase
  {
    const char *Name;
    QByteArray Answer;
    QString Id;
  };
  // The better result stands second, 0.9 after 0.4, so taking the first one would fail. An id of
  // another form is refused even with score 1, and whatever gives no usable id ends as an empty
  // string.
  const TCase cases[] = {
      {"best score", R"({"status":"ok","results":[{"id":"11111111-2222-3333-4444-555555555555","score":0.4},)"
                     R"({"id":"9ff43b6a-4f16-427c-93c2-92307ca505e0","score":0.9}]})",
       QString::fromLatin1(kId)},
      {"no results", R"({"status":"ok","results":[]})", {}},
      {"an error", R"({"status":"error","error":{"code":4,"message":"invalid API key"}})", {}},
      {"an id of another form", R"({"status":"ok","results":[{"id":"../../etc","score":1}]})", {}},
      {"not JSON", "<html>", {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(BestResultId(c.Answer), c.Id);
  }
}

TEST(AcousticFingerprint, CalculatedByFpcalc)
{
  if (!HaveProgram("fpcalc") || !HaveProgram("ffmpeg"))
    GTEST_SKIP() << "fpcalc (libchromaprint-tools) or ffmpeg is missing";
  const QString folder = MakeTempDir("fp");
  // A name that starts with a dash stays a file name.
  const QString file = MakeSound(folder, "-odd name.flac", 440);
  QString why;
  const auto print = Calculate(file, why);
  ASSERT_TRUE(print) << why.toStdString();
  QByteArray out;
  // fpcalc may answer 3 (a decoder error at the file's end) with a full fingerprint.
  RunProgram("fpcalc", {"--", file}, &out);
  // Checked before the next line dereferences it. That line then holds Calculate to the same
  // fingerprint and duration as a direct run of fpcalc on the file.
  ASSERT_TRUE(ParseFpcalcOutput(out));
  EXPECT_EQ(*print, *ParseFpcalcOutput(out));
  EXPECT_EQ(print->Duration, 8);
  // Length and noise are the same in both sounds, so the tone alone, 1000 against 440, must change
  // the fingerprint.
  EXPECT_NE(Calculate(MakeSound(folder, "b.flac", 1000), why)->Fingerprint, print->Fingerprint);

  EXPECT_FALSE(Calculate(folder + "/missing.flac", why));
  EXPECT_FALSE(why.isEmpty());
  WriteAll(folder + "/not-audio.mp3", "hello");
  EXPECT_FALSE(Calculate(folder + "/not-audio.mp3", why));
}

TEST(AcousticFingerprint, LookupSendsTheFingerprintAndDuration)
{
  LoopbackHttpServer stub(R"({"status":"ok","results":[{"id":")" + kId + R"(","score":0.97}]})", "200 OK",
                          "application/json");
  // The port is known only once the server exists, so the server comes first and the address is
  // built from it.
  EnvironmentOverride address("TAVRIN_ACOUSTID_URL",
                              QByteArray("http://127.0.0.1:") + QByteArray::number(stub.Port()) + "/v2/lookup");
  const TFingerprint print{"AQAAS0mU-_aE", 213};
  QString why;
  // The key contains '&' and '='. Sent unescaped, it would break into client "k" and a second
  // field "y", which the check of "client" below would show.
  EXPECT_EQ(Lookup(print, "k&y=1", why), QString::fromLatin1(kId)) << why.toStdString();
  const QByteArray request = stub.LastRequest();
  EXPECT_TRUE(request.startsWith("POST /v2/lookup ")) << request.toStdString();
  // The form is the request's body, which starts after the blank line; the 4 skips that "\r\n\r\n"
  // itself.
  const QUrlQuery form(QString::fromLatin1(request.mid(request.indexOf("\r\n\r\n") + 4)));
  EXPECT_EQ(form.queryItemValue("client", QUrl::FullyDecoded), "k&y=1");
  EXPECT_EQ(form.queryItemValue("duration"), "213");
  EXPECT_EQ(form.queryItemValue("fingerprint"), "AQAAS0mU-_aE");

  // No key: no request, and the reason.
  const int before = stub.Requests();
  EXPECT_EQ(Lookup(print, QString(), why), QString());
  EXPECT_TRUE(why.contains("key"));
  // An unchanged count proves that the missing key was noticed before anything was sent.
  EXPECT_EQ(stub.Requests(), before);
}

TEST(AcousticFingerprint, LookupFailuresGiveNoId)
{
  const TFingerprint print{"AQAA", 10};
  QString why;
  {
    LoopbackHttpServer stub("oops", "500 Internal Server Error", "text/plain");
    EnvironmentOverride address("TAVRIN_ACOUSTID_URL", "http://127.0.0.1:" + QByteArray::number(stub.Port()) + "/");
    EXPECT_EQ(Lookup(print, "key", why), QString());
    EXPECT_FALSE(why.isEmpty());
  }
  {
    int port = 0;
    {
      // Lives just long enough to be given a port. Once it is gone nothing listens there, so the
      // lookup meets a failed connection and not an error answer.
      LoopbackHttpServer closed("");
      port = closed.Port();
    }
    EnvironmentOverride address("TAVRIN_ACOUSTID_URL", "http://127.0.0.1:" + QByteArray::number(port) + "/");
    // Emptied so that the text checked below can only come from this lookup and not from the one
    // before.
    why.clear();
    EXPECT_EQ(Lookup(print, "key", why), QString());
    EXPECT_TRUE(why.contains("reached")) << why.toStdString();
  }
}

TEST(AcousticFingerprint, OnlyHttpsOrLoopbackReplaceTheService)
{
  const QUrl standard("https://api.acoustid.org/v2/lookup");
  // Holds only while TAVRIN_ACOUSTID_URL is unset, which is why the other tests set it through a
  // scoped object.
  EXPECT_EQ(LookupAddress(), standard);
  // Plain http is taken for loopback, by name or as ::1, and https for any host. A refused address
  // falls back to the standard one instead of giving an error.
  const std::pair<const char *, QUrl> cases[] = {
      {"https://mirror.example/v2/lookup", QUrl("https://mirror.example/v2/lookup")},
      {"http://localhost:8080/x", QUrl("http://localhost:8080/x")},
      {"http://[::1]:9/x", QUrl("http://[::1]:9/x")},
      {"http://example.com/v2/lookup", standard},
      {"file:///etc/passwd", standard},
  };
  for (const auto &[given, expected] : cases) {
    SCOPED_TRACE(given);
    EnvironmentOverride address("TAVRIN_ACOUSTID_URL", given);
    EXPECT_EQ(LookupAddress(), expected);
  }
}

} // namespace
} // namespace tavrin::test
