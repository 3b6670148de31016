/*
 * Sends one cached play per run from a worker thread. The job creates a run and a thread for it,
 * and the run renews an old handshake, posts the cache's first entry and notes what happened in
 * its outcome. The inputs are moved into the run before the thread starts and the outcome is read
 * after it has ended, so neither needs a lock; the cache and the terminate flag are shared while
 * the run works. The job's completion then hands a copy of the outcome to the caller's callback.
 */
#include "services/online/lastfm/AudioScrobblerSubmit.h"

#include "base/Exception.h"
#include "core/helpers/QWJClassHelper.h"
#include "foundation/Journal.h"
#include "foundation/WorkerThread.h"
#include "platform/fileio/FileReplacer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLocale>
#include <QUrlQuery>

namespace tavrin {
namespace {

// Hashes the UTF-8 bytes. The lower-case digits of toHex matter, because ResponseToken hashes this
// text a second time.
QString ScrobbleMD5Hex(const QString &AText)
{
  return QString::fromLatin1(QCryptographicHash::hash(AText.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Replies split into lines; LF and CR LF both end a line, a final line break starts no further line.
QStringList ScrobbleReplyLines(const QByteArray &AReply)
{
  // "a\r\nb\r\n" gives "a" and "b". An empty reply splits into one empty string, which is dropped
  // below, so callers test for an empty list.
  QString text = QString::fromUtf8(AReply);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

// Compared with "greater than": a handshake exactly 300 seconds old is still used, one of 301
// seconds is renewed.
constexpr int kHandshakeAgeSeconds = 300;

} // namespace

TAudioScrobblerSubmitRun::TAudioScrobblerSubmitRun(TAudioScrobblerCache &ACache, TAudioScrobblerSubmitInput AInput)
    : FCache(ACache), FInput(std::move(AInput))
{
  // Read from FInput, as AInput has already been moved from. The copy lets a run that returns
  // early hand the owner's handshake back unchanged; the owner overwrites its own state with the
  // outcome's.
  FOutcome.Handshake = FInput.Handshake;
  // WriteLog replaces the whole file, so the earlier lines are loaded here to be written out again
  // with the new ones.
  if (FInput.KeepLog && QFile::exists(FInput.LogFilename)) {
    QFile file(FInput.LogFilename);
    if (file.open(QIODevice::ReadOnly))
      FLog = ScrobbleReplyLines(file.readAll());
  }
}

TAudioScrobblerSubmitRun::~TAudioScrobblerSubmitRun() = default;

// The inner hash enters as its 32 hexadecimal digits, not as 16 raw bytes, with the challenge text
// directly behind it.
QString TAudioScrobblerSubmitRun::ResponseToken(const QString &APassword, const QString &AChallenge)
{
  return ScrobbleMD5Hex(ScrobbleMD5Hex(APassword) + AChallenge);
}

// The index 0 in each field name fits the single play of a run. "m[0]" is sent with no value, and
// a length of 215 becomes "&l[0]=215". Names and the time stamp go through e1, the three tag texts
// through e2, which starts from UTF-8 bytes.
QByteArray TAudioScrobblerSubmitRun::PostBody(const QString &AUserName, const QString &AToken,
                                              const TAudioScrobblerItem &AItem)
{
  const auto e1 = [](const QString &AText) { return TQWJClassHelper::ParamsEncode(AText, false).toLatin1(); };
  const auto e2 = [](const QString &AText) { return TQWJClassHelper::LastFMParamsEncode(AText.toUtf8()); };
  return "u=" + e1(AUserName) + "&s=" + AToken.toLatin1() + "&a[0]=" + e2(AItem.Artist()) + "&t[0]=" +
         e2(AItem.Title()) + "&b[0]=" + e2(AItem.Album()) + "&m[0]=" + "&l[0]=" + QByteArray::number(AItem.Length()) +
         "&i[0]=" + e1(AItem.TimeStamp());
}

QUrl TAudioScrobblerSubmitRun::HandshakeAddress(const QString &AServer, const QString &AUserName)
{
  QUrl url(AServer);
  // An address without a path gets "/", so the query follows a slash.
  if (url.path().isEmpty())
    url.setPath(QStringLiteral("/"));
  // The user name is percent-encoded before it goes in: "a&b" becomes "a%26b" and cannot start a
  // parameter of its own. setQuery replaces any query the server address already had.
  url.setQuery(QStringLiteral("hs=true&p=1.1&c=kvx&v=0.1&u=%1")
                   .arg(QString::fromLatin1(QUrl::toPercentEncoding(AUserName))),
               QUrl::StrictMode);
  return url;
}

// An empty cache ends the run before anything is logged or sent. Missing credentials end it with a
// log line, and the result stays arUndefined in both cases.
void TAudioScrobblerSubmitRun::Execute(const std::atomic_bool &ATerminate)
{
  if (FCache.Count() == 0)
    return;
  if (FInput.UserName.isEmpty() || FInput.Password.isEmpty()) {
    Log(QStringLiteral("Execute"), QStringLiteral("Username and/or password is empty"));
    WriteLog();
    return;
  }
  // Exceptions stop here, so none leaves the thread's function; the completion follows as after
  // any other run, and the play stays in the cache.
  try {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime &last = FOutcome.Handshake.LastHandshake;
    if (!last.isValid() || last.secsTo(now) > kHandshakeAgeSeconds)
      PerformHandshake(ATerminate);
    // Tested again after the handshake, because a refused one empties the challenge. Nothing is
    // posted then, and the play waits for a later run.
    if (!FOutcome.Handshake.MD5Challenge.isEmpty() && !FOutcome.Handshake.SubmitURL.isEmpty())
      SubmitToLastFM(ATerminate);
  } catch (const std::exception &e) {
    const auto *own = dynamic_cast<const Exception *>(&e);
    const QString message = own ? own->Message() : QString::fromLocal8Bit(e.what());
    Log(QStringLiteral("Execute"), QStringLiteral("Except: ") + message);
    AddToLog(QStringLiteral("LastFM submission exception: ") + message, elError);
  }
}

// The request holds a pointer to the terminate flag, so the flag must outlive the fetch; the job
// keeps it as a member for that. Proxy lines are logged only when a proxy address is set, and they
// leave out its password.
http::TRequest TAudioScrobblerSubmitRun::Request(const QString &AStep, const std::atomic_bool &ATerminate)
{
  http::TRequest request;
  request.Cancel = &ATerminate;
  request.Proxy = FInput.Proxy;
  request.ConnectTimeoutMs = FInput.ConnectTimeoutMs;
  request.TotalTimeoutMs = FInput.TotalTimeoutMs;
  if (!FInput.Proxy.Address.isEmpty()) {
    Log(AStep, QStringLiteral("ProxyAdress: ") + FInput.Proxy.Address);
    Log(AStep, QStringLiteral("ProxyUsername: ") + FInput.Proxy.User);
    Log(AStep, QStringLiteral("ProxyPort: ") + QString::number(FInput.Proxy.Port));
  }
  return request;
}

// The submit address and the interval stay. An empty challenge is enough to keep Execute from
// posting, and the invalid time makes the next run shake hands again.
void TAudioScrobblerSubmitRun::ClearHandshake()
{
  FOutcome.Handshake.LastHandshake = QDateTime();
  FOutcome.Handshake.MD5Challenge.clear();
}

void TAudioScrobblerSubmitRun::PerformHandshake(const std::atomic_bool &ATerminate)
{
  // A run ended here keeps the old handshake state; SubmitToLastFM repeats the test, so Execute
  // going on with that state sends nothing.
  if (ATerminate.load())
    return;
  const QString step = QStringLiteral("PerformHandshake");
  Log(step, QStringLiteral("Start"));
  http::TRequest request = Request(step, ATerminate);
  request.Url = HandshakeAddress(FInput.HandshakeURL, FInput.UserName);
  Log(step, QStringLiteral("Contacting server"));
  const http::TResponse response = http::Fetch(request);
  if (!response.Ok) {
    // The run ends here; the reason is what the status shows.
    ClearHandshake();
    FOutcome.AudioScrobblerResult = arError;
    FOutcome.SubmitMessage = response.Error;
    Log(step, QStringLiteral("Error: ") + response.Error);
    Log(step, QStringLiteral("End"));
    WriteLog();
    return;
  }
  Log(step, QStringLiteral("Response: ") + QString::fromUtf8(response.Body));
  const QStringList lines = ScrobbleReplyLines(response.Body);
  TAudioScrobblerHandshake &state = FOutcome.Handshake;
  const QString first = lines.isEmpty() ? QString() : lines[0].toUpper();
  // Both words are needed: "UPTODATE" does not contain "UPDATE".
  if (first.contains(QLatin1String("UPTODATE")) || first.contains(QLatin1String("UPDATE"))) {
    if (lines.size() > 1)
      state.MD5Challenge = lines[1].trimmed();
    if (lines.size() > 2)
      state.SubmitURL = lines[2].trimmed();
    if (lines.size() > 3) {
      // "INTERVAL 5" gives 5. A number without the word, or the word without a readable number,
      // gives 1; with no fourth line the earlier value stays.
      const QString interval = lines[3].trimmed().toUpper();
      bool ok = false;
      const int value = QString(interval).remove(QLatin1String("INTERVAL")).trimmed().toInt(&ok);
      state.Interval = interval.contains(QLatin1String("INTERVAL")) && ok ? value : 1;
    }
    // Only a state with both parts gets a time. A time on an incomplete one would hold off the
    // next handshake for 300 seconds.
    if (!state.MD5Challenge.isEmpty() && !state.SubmitURL.isEmpty())
      state.LastHandshake = QDateTime::currentDateTimeUtc();
    else
      ClearHandshake();
  } else {
    // BADUSER, FAILED or no answer: a challenge handed in is not to be used again.
    ClearHandshake();
  }
  Log(step, QStringLiteral("MD5Challenge: ") + state.MD5Challenge);
  Log(step, QStringLiteral("SubmitURL: ") + state.SubmitURL);
  Log(step, QStringLiteral("Interval: ") + QString::number(state.Interval));
  Log(step, QStringLiteral("End"));
  WriteLog();
}

void TAudioScrobblerSubmitRun::SubmitToLastFM(const std::atomic_bool &ATerminate)
{
  if (ATerminate.load())
    return;
  const QString step = QStringLiteral("SubmitToLastFM");
  Log(step, QStringLiteral("Start"));
  FOutcome.SubmitMessage.clear();
  FOutcome.AudioScrobblerResult = arUndefined;
  FOutcome.SubmitOK = false;
  // Index 0 is a contract with the owner, which deletes the cache's first entry after SubmitOK.
  // Without an item the run ends with arUndefined and no request.
  const std::optional<TAudioScrobblerItem> item = FCache.GetItem(0);
  if (!item)
    return;
  const QString token = ResponseToken(FInput.Password, FOutcome.Handshake.MD5Challenge);
  http::TRequest request = Request(step, ATerminate);
  request.Url = QUrl(FOutcome.Handshake.SubmitURL);
  request.Method = "POST";
  request.ContentType = "application/x-www-form-urlencoded";
  request.Body = PostBody(FInput.UserName, token, *item);
  // The body is built a second time with an empty token, so the token does not reach the log:
  // "u=me&s=&a[0]=..." is logged as "u=me&a[0]=...".
  Log(step, QStringLiteral("PostData: ") +
                QString::fromLatin1(PostBody(FInput.UserName, QString(), *item)).replace(QStringLiteral("&s=&"),
                                                                                         QStringLiteral("&")));
  const http::TResponse response = http::Fetch(request);
  // Stays empty when the request failed. The list of lines is then empty too, and the arError set
  // below is not overwritten.
  QByteArray reply;
  if (response.Ok) {
    reply = response.Body;
  } else {
    FOutcome.AudioScrobblerResult = arError;
    FOutcome.SubmitMessage = response.Error;
  }
  Log(step, QStringLiteral("Submit Result: ") + QString::fromUtf8(reply));
  const QStringList lines = ScrobbleReplyLines(reply.trimmed());
  if (!lines.isEmpty()) {
    const QString first = lines[0].toUpper();
    // The two refusals may stand anywhere in the first line, while "OK" must be all of it: "OKAY"
    // is no success. Any other answer leaves arUndefined and SubmitOK false, so the play is kept.
    if (first.contains(QLatin1String("FAILED"))) {
      Log(step, QStringLiteral("Failed: ") + first);
      FOutcome.SubmitMessage = lines[0];
      FOutcome.AudioScrobblerResult = arFailed;
    } else if (first.contains(QLatin1String("BADAUTH"))) {
      Log(step, QStringLiteral("BadAuth: ") + first);
      FOutcome.SubmitMessage = lines[0];
      FOutcome.AudioScrobblerResult = arBadAuth;
    } else if (first.trimmed() == QLatin1String("OK")) {
      Log(step, QStringLiteral("Submit OK: ") + first);
      FOutcome.SubmitOK = true;
      FOutcome.SubmitMessage = QStringLiteral("OK");
      FOutcome.AudioScrobblerResult = arOK;
    }
  }
  Log(step, QStringLiteral("End"));
  WriteLog();
}

void TAudioScrobblerSubmitRun::Log(const QString &AStep, const QString &AText)
{
  // The three texts go in through a single arg call. Chained calls would look for place markers in
  // text already inserted, and the logged form data holds percent codes such as "%20".
  FLog << QStringLiteral("[%1][%2][%3]")
              .arg(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat), AStep, AText);
}

// Writes all lines gathered so far, each ended by CR LF, which the next run's constructor splits
// again. A failed write goes to the journal and leaves the outcome alone.
void TAudioScrobblerSubmitRun::WriteLog()
{
  if (!FInput.KeepLog || FInput.LogFilename.isEmpty())
    return;
  try {
    TFileReplaceOptions options;
    options.CreateFolder = true;
    options.Sync = false;
    ReplaceFileContent(FInput.LogFilename, (FLog.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(),
                       options);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("The Last.fm submission log could not be written: ") + e.Message(), elWarning);
  }
}

TAudioScrobblerSubmitJob::TAudioScrobblerSubmitJob(TAudioScrobblerCache &ACache, QObject *AParent)
    : QObject(AParent), FCache(ACache)
{
}

// The worker uses FRun, FTerminate and the cache reference, so it has to end before the members
// are destroyed.
TAudioScrobblerSubmitJob::~TAudioScrobblerSubmitJob() { Abort(); }

// FThread is tested and set without a lock, so Start, Abort and Finished belong on the job's own
// thread.
bool TAudioScrobblerSubmitJob::Start(TAudioScrobblerSubmitInput AInput,
                                     std::function<void(const TAudioScrobblerSubmitOutcome &)> ADone)
{
  if (FThread)
    return false;
  // Reset before the thread starts: an earlier Abort leaves the flag set, and the new run would
  // skip its requests.
  FTerminate = false;
  FDone = std::move(ADone);
  FRun = std::make_unique<TAudioScrobblerSubmitRun>(FCache, std::move(AInput));
  TAudioScrobblerSubmitRun *run = FRun.get();
  FThread = new TFunctionThread([run, this] { run->Execute(FTerminate); });
  // The queued connection brings Finished to the job's thread. It deletes the thread object, which
  // must not happen inside that object's own signal.
  connect(FThread, &QThread::finished, this, [this] { Finished(); }, Qt::QueuedConnection);
  FThread->start(QThread::LowPriority);
  return true;
}

void TAudioScrobblerSubmitJob::Abort()
{
  if (!FThread)
    return;
  FTerminate = true;
  // The connection goes first, so an aborted run reports nothing; the run is freed only after the
  // thread, which still works on it.
  FThread->disconnect(this);
  delete FThread;  // waits for the run's end
  FThread = nullptr;
  FRun.reset();
  FDone = nullptr;
}

void TAudioScrobblerSubmitJob::Finished()
{
  // A call already queued when Abort ran finds no thread and does nothing.
  if (!FThread)
    return;
  // The finished signal comes shortly before the thread has really ended; wait covers the rest
  // before the delete.
  FThread->wait();
  delete FThread;
  FThread = nullptr;
  const TAudioScrobblerSubmitOutcome outcome = FRun->Outcome();
  FRun.reset();
  // The callback is moved out and all members are cleared before it is called, so Running() is
  // already false and the callback may start the next run.
  auto done = std::move(FDone);
  FDone = nullptr;
  if (done)
    done(outcome);
}

} // namespace tavrin
