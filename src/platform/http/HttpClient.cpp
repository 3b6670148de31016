/*
 * Carries one HTTP request from address check to response on the calling thread's event loop. A
 * transfer object owns the network manager, the reply and the timers; Qt's signals feed it body
 * data until something ends it. Failures noticed on the way are recorded by Fail, which aborts the
 * reply so that the same finished signal leads to Finish, the place where the response is built
 * and the handler called. Fetch waits for that in a nested loop, while FetchAsync returns at once
 * and lets the transfer delete itself.
 */
#include "platform/http/HttpClient.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace tavrin::http {
namespace {

// One request from its start to its end; it calls its handler once and is then deleted.
class THttpTransfer : public QObject
{
public:
  THttpTransfer(const TRequest &ARequest, std::function<void(const TResponse &)> ADone, bool ASelfDelete)
      : FDone(std::move(ADone)), FMax(ARequest.MaxAnswerBytes), FSelfDelete(ASelfDelete)
  {
    const QString scheme = ARequest.Url.scheme().toLower();
    if (!ARequest.Url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        ARequest.Url.host().isEmpty()) {
      FFailure = QStringLiteral("Not an http or https address: %1").arg(ARequest.Url.toDisplayString());
      // Deferred to the event loop so that a refused address does not reach the handler from
      // inside the constructor. There is no reply then, so Finish reports status 0 with this text.
      QTimer::singleShot(0, this, [this] { Finish(); });
      return;
    }
    FScheme = scheme;
    // NoProxy is set explicitly; otherwise the manager would follow the application-wide proxy
    // setting.
    if (ARequest.Proxy.Address.isEmpty())
      FManager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    else
      FManager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, ARequest.Proxy.Address,
                                      quint16(ARequest.Proxy.Port), ARequest.Proxy.User, ARequest.Proxy.Password));
    // Credentials the proxy turned down are not asked for again: the request ends with the proxy's refusal.
    connect(&FManager, &QNetworkAccessManager::proxyAuthenticationRequired, this, [] {});

    QNetworkRequest request(ARequest.Url);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
    // With this policy a redirect waits until redirectAllowed is emitted, which the redirected
    // handler below does only for an unchanged scheme.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (!ARequest.ContentType.isEmpty())
      request.setHeader(QNetworkRequest::ContentTypeHeader, ARequest.ContentType);
    // Sent with the first request instead of after a 401 challenge: user "a" with password "b"
    // gives "Basic YTpi".
    if (!ARequest.BasicUser.isEmpty())
      request.setRawHeader("Authorization",
                           "Basic " + (ARequest.BasicUser + QLatin1Char(':') + ARequest.BasicPassword).toUtf8().toBase64());

    if (ARequest.Method == "POST")
      FReply = FManager.post(request, ARequest.Body);
    else
      FReply = FManager.sendCustomRequest(request, ARequest.Method, ARequest.Body);

    FConnectTimer.setSingleShot(true);
    FTotalTimer.setSingleShot(true);
    connect(&FConnectTimer, &QTimer::timeout, this, [this, ms = ARequest.ConnectTimeoutMs] {
      Fail(QStringLiteral("No connection within %1 ms").arg(ms));
    });
    connect(&FTotalTimer, &QTimer::timeout, this, [this, ms = ARequest.TotalTimeoutMs] {
      Fail(QStringLiteral("No complete answer within %1 ms").arg(ms));
    });
    // Whichever signal comes first ends the connect limit; from then on only the total limit runs.
    const auto connected = [this] { FConnectTimer.stop(); };
    connect(FReply, &QNetworkReply::requestSent, this, connected);
    connect(FReply, &QNetworkReply::metaDataChanged, this, connected);
    connect(FReply, &QNetworkReply::redirected, this, [this](const QUrl &AUrl) {
      if (AUrl.scheme().toLower() == FScheme)
        Q_EMIT FReply->redirectAllowed();
      else
        Fail(QStringLiteral("Redirected to another scheme: %1").arg(AUrl.toDisplayString()));
    });
    connect(FReply, &QNetworkReply::readyRead, this, [this] { Read(); });
    connect(FReply, &QNetworkReply::finished, this, [this] { Finish(); });
    // The flag sends no signal, so it is polled every 50 ms on this thread. It must stay alive as
    // long as the transfer does.
    if (ARequest.Cancel) {
      connect(&FCancelTimer, &QTimer::timeout, this, [this, cancel = ARequest.Cancel] {
        if (cancel->load())
          Fail(QStringLiteral("Cancelled"));
      });
      FCancelTimer.start(50);
    }
    FConnectTimer.start(ARequest.ConnectTimeoutMs);
    FTotalTimer.start(ARequest.TotalTimeoutMs);
  }

  ~THttpTransfer() override
  {
    // Disconnected first, because abort emits finished and would run Finish on an object being
    // destroyed.
    if (FReply) {
      FReply->disconnect(this);
      FReply->abort();
      delete FReply;
    }
  }

private:
  void Read()
  {
    if (!FReply || !FFailure.isEmpty())
      return;
    FBody += FReply->readAll();
    if (FBody.size() > FMax)
      Fail(QStringLiteral("The answer is larger than %1 bytes").arg(FMax));
  }

  void Fail(const QString &AWhy)
  {
    // The first reason wins: the abort below makes the reply report an error of its own, which
    // must not replace it.
    if (!FFailure.isEmpty() || FFinished)
      return;
    FFailure = AWhy;
    if (FReply)
      FReply->abort();  // finished follows
    else
      Finish();
  }

  void Finish()
  {
    if (FFinished)
      return;
    FFinished = true;
    FConnectTimer.stop();
    FTotalTimer.stop();
    FCancelTimer.stop();
    TResponse response;
    if (FReply) {
      if (FFailure.isEmpty())
        Read();
      response.Status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      if (FFailure.isEmpty() && FReply->error() != QNetworkReply::NoError) {
        FFailure = FReply->errorString();
        // Status 0 is required as well, since a server may also close the connection after its
        // headers arrived.
        response.ClosedWithoutAnswer = FReply->error() == QNetworkReply::RemoteHostClosedError && response.Status == 0;
      }
    }
    response.Body = FBody;
    response.Error = FFailure;
    response.Ok = FFailure.isEmpty() && response.Status >= 200 && response.Status < 300;
    // Qt reports 4xx and 5xx as reply errors, handled above; this covers the rest outside 2xx,
    // such as 304.
    if (FFailure.isEmpty() && !response.Ok)
      response.Error = QStringLiteral("HTTP status %1").arg(response.Status);
    // The handler may destroy the context object and with it this transfer, so it is moved to a
    // local and called last, with no member used afterwards.
    auto done = std::move(FDone);
    if (FSelfDelete)
      deleteLater();
    if (done)
      done(response);
  }

  QNetworkAccessManager FManager;
  QPointer<QNetworkReply> FReply;
  QTimer FConnectTimer;
  QTimer FTotalTimer;
  QTimer FCancelTimer;
  std::function<void(const TResponse &)> FDone;
  QByteArray FBody;
  QString FScheme;
  QString FFailure;
  qint64 FMax;
  bool FSelfDelete;
  bool FFinished = false;
};

} // namespace

QByteArray UserAgent() { return QByteArrayLiteral("Tavrin/" TAVRIN_HTTP_VERSION); }

TResponse Fetch(const TRequest &ARequest)
{
  QEventLoop loop;
  TResponse result;
  bool ended = false;
  THttpTransfer transfer(
      ARequest,
      [&](const TResponse &AResponse) {
        result = AResponse;
        ended = true;
        loop.quit();
      },
      false);
  // A quit before exec has no effect, so a transfer that has already ended must not enter the
  // loop.
  if (!ended)
    loop.exec();
  return result;
}

void FetchAsync(const TRequest &ARequest, QObject *AContext, std::function<void(const TResponse &)> ADone)
{
  auto *transfer = new THttpTransfer(
      ARequest,
      [context = QPointer<QObject>(AContext), done = std::move(ADone)](const TResponse &AResponse) {
        if (context)
          done(AResponse);
      },
      true);
  // The transfer is the receiver, so this connection disappears when it deletes itself first, and
  // it is not deleted twice.
  QObject::connect(AContext, &QObject::destroyed, transfer, [transfer] { delete transfer; });
}

} // namespace tavrin::http
