#pragma once

// The one HTTP client of the online services, over Qt Network. Only http and https are fetched, a redirect
// never changes the scheme, an answer is read up to a cap, and a request that cannot connect or does not end
// in time ends with an error instead of waiting for ever. The proxy, when given, is an HTTP proxy with its own
// credentials.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

namespace tavrin::http {

struct TProxy
{
  QString Address;  // empty: no proxy
  int Port = 0;
  QString User;
  QString Password;
};

struct TRequest
{
  QUrl Url;
  QByteArray Method = "GET";  // GET or POST
  QByteArray Body;            // sent as it is
  QByteArray ContentType;     // for a body
  // HTTP basic credentials sent with the request when the user is not empty.
  QString BasicUser;
  QString BasicPassword;
  TProxy Proxy;
  int ConnectTimeoutMs = 5000;
  int TotalTimeoutMs = 12000;
  qint64 MaxAnswerBytes = 1 << 20;
  // When set (by another thread), the request ends at once with an error: a worker's owner ending it.
  const std::atomic_bool *Cancel = nullptr;
};

struct TResponse
{
  bool Ok = false;   // an answer with a 2xx status arrived whole
  int Status = 0;    // the HTTP status, 0 when none arrived
  QByteArray Body;   // what arrived (also of an error status)
  QString Error;     // why not, when !Ok
  // The server closed the connection before any answer (the request may be tried again).
  bool ClosedWithoutAnswer = false;
};

// Runs the request in a loop of its own and answers when it has ended: for workers.
TResponse Fetch(const TRequest &ARequest);
// Starts the request on the calling thread's loop; ADone runs there when it has ended, unless AContext was
// destroyed first (the request is then aborted).
void FetchAsync(const TRequest &ARequest, QObject *AContext, std::function<void(const TResponse &)> ADone);

// "Tavrin/<version>".
QByteArray UserAgent();

} // namespace tavrin::http
