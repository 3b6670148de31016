/*
 * Answers the web service's HTTP requests by carrying each one from a connection thread of the
 * server to the thread this object lives on, and the answer back. Dispatch runs on the connection
 * thread: it checks the login, queues a job and waits for it up to a time limit. Run takes the job
 * up on the object's thread, where HandleRequest parses the parameters and runs the command. FLock
 * guards the pending jobs, their flags and FStopping, and FChanged wakes the waiters. Work that a
 * command defers goes back to the connection thread, so that long jobs don't hold up the main one.
 */
#include "services/remote/web/WebServiceDataModule.h"

#include "base/Exception.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "services/remote/web/WebServerCommandHandler.h"

#include <QFile>
#include <QMetaObject>

#include <algorithm>
#include <thread>

namespace tavrin {

// One request under way, held by shared pointer by both the waiting connection thread and the
// queued call, so either may finish first. Done and Abandoned change only under FLock.
struct TWebServiceDataModule::TJob
{
  http::TServerRequest Request;
  http::TServerReply Reply;
  std::function<http::TServerReply()> Deferred; // the connection thread's part
  bool Done = false;
  bool Abandoned = false; // the connection stopped waiting: the main thread skips it
};

namespace {

http::TServerReply Document(int AHttpStatus, const QByteArray &ABody, const QByteArray &AType)
{
  http::TServerReply reply;
  reply.Status = AHttpStatus;
  reply.Body = ABody;
  reply.ContentType = AType;
  return reply;
}

// The request line as the journal keeps it: the method, the path and the keys, never a value (a value may be a
// token, a search text or a file name).
QString RequestLine(const http::TServerRequest &ARequest)
{
  // Keys are cut to 40 bytes and the path to 200, so a long request can't flood the journal.
  QStringList keys;
  for (const auto &pair : ARequest.Pairs)
    keys.append(QString::fromUtf8(pair.first.left(40)));
  QString path = QString::fromUtf8(ARequest.Path.left(200));
  return QStringLiteral("Web service: %1 %2 from %3 [%4]")
    .arg(QString::fromLatin1(ARequest.Method), path, ARequest.PeerAddress, keys.join(QLatin1Char(',')));
}

} // namespace

TWebServiceDataModule::TWebServiceDataModule(TWebServiceSources ASources, QObject *AParent)
  : QObject(AParent), FCommands(std::move(ASources)), FServer([this](const http::TServerRequest &R) { return Dispatch(R); })
{
}

TWebServiceDataModule::~TWebServiceDataModule()
{
  // The owner (the main window) may be half gone by now: it is told nothing.
  OnStateChanged = nullptr;
  StopWebServer();
}

// Stops a running server first, so a refused or failed start leaves none running. The new
// credentials and limit are then set while no connection is being served.
bool TWebServiceDataModule::ActivateWebServer(const TWebServiceOptions &AOptions, QString *AError)
{
  StopWebServer();
  auto fail = [&](const QString &AWhy) {
    if (AError)
      *AError = AWhy;
    AddToLog(QStringLiteral("Could not start Tavrin Web Service. Message: ") + AWhy, elError);
    return false;
  };
  if (AOptions.AllowOtherComputers && AOptions.Credentials.Password.isEmpty())
    return fail(QStringLiteral("Other computers may only connect once a password is set"));
  if (AOptions.Credentials.Password.isEmpty() && AOptions.Credentials.Token.isEmpty())
    return fail(QStringLiteral("Neither a password nor a token is set"));
  FLogin.SetCredentials(AOptions.Credentials);
  FLimit = AOptions.MainThreadLimit;
  http::TServerOptions options;
  options.Address = AOptions.AllowOtherComputers ? QStringLiteral("0.0.0.0") : QStringLiteral("127.0.0.1");
  options.Port = AOptions.Port;
  options.Threads = AOptions.Threads;
  QString error;
  if (!FServer.Start(options, &error))
    return fail(error);
  AddToLog(QStringLiteral("Webserver started on port: %1").arg(FServer.Port()));
  if (OnStateChanged)
    OnStateChanged(true, FServer.Port());
  return true;
}

void TWebServiceDataModule::StopWebServer()
{
  const bool wasRunning = FServer.Running();
  {
    // Connections waiting for this thread would keep the server's threads, and so Stop, from ending.
    std::lock_guard lock(FLock);
    // Set under the lock that Dispatch takes to add its job: a job is either in FPending and
    // abandoned here, or finds FStopping set and is answered with 503.
    FStopping = true;
    for (const auto &job : FPending)
      job->Abandoned = true;
  }
  FChanged.notify_all();
  FServer.Stop();
  {
    std::lock_guard lock(FLock);
    FStopping = false;
  }
  if (wasRunning) {
    AddToLog(QStringLiteral("Webserver stopped"));
    if (OnStateChanged)
      OnStateChanged(false, 0);
  }
}

http::TServerReply TWebServiceDataModule::Dispatch(const http::TServerRequest &ARequest)
{
  AddToLog(RequestLine(ARequest));
  std::chrono::milliseconds wait{0};
  if (!FLogin.Check(ARequest, &wait)) {
    {
      // The delay for a refused login is waited out on this connection's thread, not the main one,
      // and a stop cuts it short.
      std::unique_lock lock(FLock);
      FChanged.wait_for(lock, wait, [this] { return FStopping; });
    }
    AddToLog(QStringLiteral("Web service: login refused from %1").arg(ARequest.PeerAddress), elWarning);
    http::TServerReply reply = Document(401, QByteArrayLiteral("Unauthorized"), "text/plain");
    reply.Headers.append({QByteArrayLiteral("WWW-Authenticate"), TWebServiceLogin::Challenge()});
    return reply;
  }

  auto job = std::make_shared<TJob>();
  job->Request = ARequest;
  {
    std::lock_guard lock(FLock);
    if (FStopping)
      return Document(503, QByteArrayLiteral("Service unavailable"), "text/plain");
    FPending.insert(job);
  }
  // Queued, so the job runs from the event loop of this object's thread; until that loop turns,
  // the connection just waits.
  QMetaObject::invokeMethod(this, [this, job] { Run(job); }, Qt::QueuedConnection);
  std::unique_lock lock(FLock);
  FChanged.wait_for(lock, FLimit, [&] { return job->Done || job->Abandoned; });
  FPending.erase(job);
  if (!job->Done) {
    // On timeout a job not yet begun is skipped by Run. One already running still completes with
    // its effects, but its reply is dropped.
    job->Abandoned = true;
    return Document(503, QByteArrayLiteral("Service unavailable"), "text/plain");
  }
  if (job->Deferred) {
    // Unlocked first, since deferred work may be long and Run and the other connections need
    // FLock.
    lock.unlock();
    return job->Deferred();
  }
  return std::move(job->Reply);
}

void TWebServiceDataModule::Run(const std::shared_ptr<TJob> &AJob)
{
  {
    std::lock_guard lock(FLock);
    if (AJob->Abandoned)
      return;
  }
  // Goes above 1 only when a command lets the event loop turn and another queued job starts inside
  // it; FMostAtOnce keeps the peak.
  ++FAtOnce;
  FMostAtOnce = std::max(FMostAtOnce, FAtOnce);
  std::function<http::TServerReply()> deferred;
  http::TServerReply reply = HandleRequest(AJob->Request, &deferred);
  --FAtOnce;
  {
    std::lock_guard lock(FLock);
    AJob->Reply = std::move(reply);
    AJob->Deferred = std::move(deferred);
    AJob->Done = true;
  }
  FChanged.notify_all();
}

namespace {

// The first match wins: NoBody, then File, then Document, then Status. An unknown command has only
// Status 404, so it goes out as HTTP 200 with the status document for 404 as its body.
http::TServerReply ReplyOf(TWebCommandResult AResult)
{
  if (AResult.NoBody)
    return Document(200, QByteArray(), TWebServerCommandHandler::XMLContentType());
  if (!AResult.File.isEmpty()) {
    http::TServerReply reply;
    reply.File = AResult.File;
    reply.ContentType = TWebServerCommandHandler::GetMIMEType(AResult.File);
    // The removal waits until after sending, because the reply carries only the file's path.
    if (AResult.RemoveFile)
      reply.AfterSend = [file = AResult.File] { QFile::remove(file); };
    return reply;
  }
  if (AResult.Document.isEmpty())
    AResult.Document = TWebServerCommandHandler::GetStatusOKDoc(AResult.Status);
  return Document(200, AResult.Document, TWebServerCommandHandler::XMLContentType());
}

} // namespace

http::TServerReply TWebServiceDataModule::HandleRequest(const http::TServerRequest &ARequest,
                                                         std::function<http::TServerReply()> *ADeferred)
{
  TWebServerCommandHandler &handler = TWebServerCommandHandler::GetInstance();
  TTavrinSession &session = FCommands.Session();
  TWebCommandResult result;
  try {
    handler.ParseParams(ARequest.Pairs);
    // Marks the session for the length of the command; both the normal path and the catch below
    // clear it.
    session.SetWebServiceCall(true);
    const QString method = handler.Params().Method;
    if (handler.IsKnownCommand(method))
      result = FCommands.Run(method.toLower(), handler.Params());
    else
      result.Status = 404;
    session.SetWebServiceCall(false);
  } catch (const std::exception &e) {
    session.SetWebServiceCall(false);
    const auto *own = dynamic_cast<const Exception *>(&e);
    AddToLog(QStringLiteral("Web service: the command failed: %1")
               .arg(own ? own->Message() : QString::fromUtf8(e.what())),
             elError);
    return Document(500, QByteArrayLiteral("Internal server error"), "text/plain");
  }
  if (result.Deferred) {
    // Has its own try, because it runs after this function has returned, beyond the catch above.
    auto work = [work = std::move(result.Deferred)]() -> http::TServerReply {
      try {
        return ReplyOf(work());
      } catch (const std::exception &e) {
        AddToLog(QStringLiteral("Web service: the command failed: %1").arg(QString::fromUtf8(e.what())), elError);
        return Document(500, QByteArrayLiteral("Internal server error"), "text/plain");
      }
    };
    if (!ADeferred)
      return work();
    *ADeferred = std::move(work);
    // An empty placeholder: Dispatch looks at Deferred first and never sends this reply.
    return {};
  }
  return ReplyOf(std::move(result));
}

} // namespace tavrin
