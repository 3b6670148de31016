/*
 * Answers HTTP requests by translating between cpp-httplib's types and the program's own request
 * and reply structures. Start binds a fresh server and runs its accept loop on a separate thread;
 * pool threads then enter TImpl::Handle, possibly several at once, so the handler has to cope with
 * parallel calls. The library sends bodies after Handle has returned, which is why the open file,
 * the body bytes and the AfterSend callback are kept in shared pointers held by the send
 * callbacks. Stop undoes Start in reverse order.
 */
#include "platform/http/HttpServer.h"

#include <httplib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace tavrin::http {

namespace {

constexpr size_t KFileChunk = 256 * 1024;

int HexValue(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Decodes in a single pass, so "%41" becomes 4 * 16 + 1 = 65, "A", while "%2541" becomes "%41" and
// is not decoded again. A cut-off "%4" at the end is copied as it stands.
QByteArray DecodeComponent(const QByteArray &AText)
{
  QByteArray out;
  out.reserve(AText.size());
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < AText.size() && HexValue(AText[i + 1]) >= 0 && HexValue(AText[i + 2]) >= 0) {
      out += char(HexValue(AText[i + 1]) * 16 + HexValue(AText[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

QByteArray Bytes(const std::string &AText) { return QByteArray(AText.data(), qsizetype(AText.size())); }

// A file sent in chunks: the descriptor is closed when the server lets go of the reply.
struct TOpenFile
{
  int Fd = -1;
  ~TOpenFile()
  {
    if (Fd >= 0)
      ::close(Fd);
  }
};

} // namespace

// When a header occurs more than once, the first one in the list is returned.
QByteArray TServerRequest::Header(const QByteArray &AName) const
{
  for (const auto &[name, value] : Headers)
    if (name.compare(AName, Qt::CaseInsensitive) == 0)
      return value;
  return QByteArray();
}

// Splits before decoding, so an encoded "%26" or "%3D" stays part of its key or value. Only the
// first "=" separates: "a=1&&b&k=x=y" gives a with "1", b with an empty value and k with "x=y".
TPairs THttpServer::DecodePairs(const QByteArray &AText)
{
  TPairs pairs;
  for (const QByteArray &piece : AText.split('&')) {
    if (piece.isEmpty())
      continue;
    const qsizetype eq = piece.indexOf('=');
    if (eq < 0)
      pairs.append({DecodeComponent(piece), QByteArray()});
    else
      pairs.append({DecodeComponent(piece.left(eq)), DecodeComponent(piece.mid(eq + 1))});
  }
  return pairs;
}

struct THttpServer::TImpl
{
  // Set once by the constructor and kept across Stop and Start.
  THandler Handler;
  std::unique_ptr<httplib::Server> Server;
  std::thread Listener;
  int Port = 0;

  void Handle(const httplib::Request &ARequest, httplib::Response &AResponse) const;
};

void THttpServer::TImpl::Handle(const httplib::Request &ARequest, httplib::Response &AResponse) const
{
  TServerRequest request;
  request.Method = Bytes(ARequest.method);
  request.Path = Bytes(ARequest.path);
  const size_t mark = ARequest.target.find('?');
  if (mark != std::string::npos)
    request.Query = Bytes(ARequest.target.substr(mark + 1));
  for (const auto &[name, value] : ARequest.headers)
    request.Headers.append({Bytes(name), Bytes(value)});
  request.PeerAddress = QString::fromStdString(ARequest.remote_addr);
  if (request.Method == "POST" &&
      request.Header("Content-Type").trimmed().toLower().startsWith("application/x-www-form-urlencoded"))
    request.Pairs = DecodePairs(Bytes(ARequest.body));
  request.Pairs += DecodePairs(request.Query);

  TServerReply reply = Handler(request);
  AResponse.status = reply.Status;
  for (const auto &[name, value] : reply.Headers)
    AResponse.set_header(name.toStdString(), value.toStdString());
  // The releaser is copied into the library's callback, and the copies share this one function. It
  // runs whether sending succeeded or not, as the bool is ignored.
  auto afterSend = std::make_shared<std::function<void()>>(std::move(reply.AfterSend));
  auto released = [afterSend](bool) {
    if (*afterSend)
      (*afterSend)();
  };
  const std::string contentType = reply.ContentType.isEmpty() ? "application/octet-stream"
                                                              : reply.ContentType.toStdString();
  if (!reply.File.isEmpty()) {
    auto file = std::make_shared<TOpenFile>();
    file->Fd = ::open(reply.File.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // Size and type are read from the open descriptor, so they belong to the very file that is
    // sent even if the path is replaced meanwhile. A directory can be opened for reading too,
    // hence the check for a regular file.
    if (file->Fd < 0 || ::fstat(file->Fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      AResponse.status = 404;
      AResponse.set_content(std::string(), "text/plain");
      released(false);
      return;
    }
    AResponse.set_content_provider(
      size_t(info.st_size), contentType,
      [file](size_t AOffset, size_t ALength, httplib::DataSink &ASink) {
        // ALength is what remains, and the library calls again until all is sent: a file of 600
        // KiB goes out as 256, 256 and 88 KiB. A short read is fine, since only the bytes read are
        // written and the next offset follows from them.
        std::string chunk(std::min(ALength, KFileChunk), '\0');
        const ssize_t got = ::pread(file->Fd, chunk.data(), chunk.size(), off_t(AOffset));
        if (got <= 0)
          return false; // the file shrank or cannot be read: the connection ends short
        return ASink.write(chunk.data(), size_t(got));
      },
      [file, released](bool ASuccess) { released(ASuccess); });
    return;
  }
  // Nothing is left to stream here, so AfterSend runs directly, before Handle returns.
  if (reply.Body.isEmpty()) {
    AResponse.set_content(std::string(), contentType);
    released(true);
    return;
  }
  auto body = std::make_shared<QByteArray>(std::move(reply.Body));
  AResponse.set_content_provider(
    size_t(body->size()), contentType,
    [body](size_t AOffset, size_t ALength, httplib::DataSink &ASink) {
      return ASink.write(body->constData() + AOffset, ALength);
    },
    released);
}

THttpServer::THttpServer(THandler AHandler) : FImpl(std::make_unique<TImpl>()) { FImpl->Handler = std::move(AHandler); }

THttpServer::~THttpServer() { Stop(); }

bool THttpServer::Start(const TServerOptions &AOptions, QString *AError)
{
  Stop();
  auto server = std::make_unique<httplib::Server>();
  const int threads = std::max(1, AOptions.Threads);
  server->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
  server->set_keep_alive_max_count(1);
  server->set_read_timeout(std::chrono::milliseconds(AOptions.ReadTimeoutMs));
  server->set_write_timeout(std::chrono::milliseconds(AOptions.WriteTimeoutMs));
  // A negative cap becomes 0 instead of wrapping round to a huge unsigned size.
  server->set_payload_max_length(size_t(std::max<qint64>(0, AOptions.MaxBodyBytes)));
  // The raw pointer stays valid because the destructor calls Stop, which joins the listener before
  // the TImpl goes.
  TImpl *impl = FImpl.get();
  auto handler = [impl](const httplib::Request &ARequest, httplib::Response &AResponse) {
    impl->Handle(ARequest, AResponse);
  };
  server->Get(".*", handler); // HEAD too
  server->Post(".*", handler);
  server->set_exception_handler([](const httplib::Request &, httplib::Response &AResponse, std::exception_ptr) {
    AResponse.status = 500;
    AResponse.set_content("Internal server error", "text/plain");
  });

  const std::string host = AOptions.Address.toStdString();
  int port = AOptions.Port;
  if (port == 0) {
    port = server->bind_to_any_port(host);
  } else if (!server->bind_to_port(host, port)) {
    port = -1;
  }
  // Both ways of binding report failure as a port that is not positive. Nothing has been stored in
  // FImpl yet, so the object simply stays stopped.
  if (port <= 0) {
    if (AError)
      *AError = QStringLiteral("Cannot listen on %1:%2").arg(AOptions.Address).arg(AOptions.Port);
    return false;
  }
  httplib::Server *raw = server.get();
  FImpl->Server = std::move(server);
  FImpl->Port = port;
  FImpl->Listener = std::thread([raw] { raw->listen_after_bind(); });
  // Stop only ends a loop that has begun: wait for it, so that a Stop right after Start is not lost.
  while (!raw->is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// The listener thread uses the server through a raw pointer, so it is joined before the server is
// destroyed. A handler must not call this: the join waits for running requests, and so for that
// handler itself. Calling it while stopped does nothing.
void THttpServer::Stop()
{
  if (!FImpl->Server)
    return;
  FImpl->Server->stop();
  if (FImpl->Listener.joinable())
    FImpl->Listener.join();
  FImpl->Server.reset();
  FImpl->Port = 0;
}

bool THttpServer::Running() const { return FImpl->Server && FImpl->Server->is_running(); }

int THttpServer::Port() const { return FImpl->Port; }

} // namespace tavrin::http
