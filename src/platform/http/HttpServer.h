#pragma once

// The one HTTP server of the program, over cpp-httplib: GET, HEAD and POST on any path, one request per
// connection, read and write time-outs, a cap on request bodies, a pool of connection threads. The handler runs on
// a connection thread and answers with bytes or with a file, which is read and sent in chunks (HEAD sends only its
// headers).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

namespace tavrin::http {

using TPairs = QList<QPair<QByteArray, QByteArray>>;

struct TServerRequest
{
  QByteArray Method;   // "GET", "HEAD" or "POST"
  QByteArray Path;     // without the query
  QByteArray Query;    // the query as sent, without "?"
  // The pairs of a form body ("application/x-www-form-urlencoded") first, then those of the query, each key and
  // value decoded once ("+" a blank, each "%" and two hexadecimal digits one byte); order kept.
  TPairs Pairs;
  TPairs Headers;      // names as sent
  QString PeerAddress; // the connecting address, as text
  // The value of a header, its name compared ignoring case; empty when missing.
  QByteArray Header(const QByteArray &AName) const;
};

struct TServerReply
{
  int Status = 200;
  QByteArray ContentType;
  QByteArray Body;
  // When set, the reply is this file, read in chunks while it is sent (Body is then ignored). A file that cannot
  // be opened gives 404.
  QString File;
  TPairs Headers; // further headers
  // Called on the connection thread once the reply was sent or given up (a file to remove, a count to keep).
  std::function<void()> AfterSend;
};

struct TServerOptions
{
  QString Address = QStringLiteral("127.0.0.1"); // "0.0.0.0": every IPv4 address
  int Port = 0;                                   // 0: any free port (see THttpServer::Port)
  int Threads = 8;
  int ReadTimeoutMs = 5000;
  int WriteTimeoutMs = 10000;
  qint64 MaxBodyBytes = 64 * 1024;
};

class THttpServer
{
public:
  using THandler = std::function<TServerReply(const TServerRequest &)>;

  explicit THttpServer(THandler AHandler);
  ~THttpServer(); // stops
  THttpServer(const THttpServer &) = delete;
  THttpServer &operator=(const THttpServer &) = delete;

  // Binds and starts listening in a thread of its own. False with the reason when it cannot bind; a running
  // server is stopped first.
  bool Start(const TServerOptions &AOptions, QString *AError = nullptr);
  // Stops listening and waits for the requests being handled to end.
  void Stop();
  bool Running() const;
  // The port it listens on (0 while stopped).
  int Port() const;

  // The pairs of a query or form text, decoded once as TServerRequest::Pairs says; a "%" not followed by two
  // hexadecimal digits stays as it is.
  static TPairs DecodePairs(const QByteArray &AText);

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

} // namespace tavrin::http
