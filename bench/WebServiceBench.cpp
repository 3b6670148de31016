// The web service as a remote control meets it. "player.getState": 2,000 requests, each on a new loopback
// connection with the token, through the login, the hand-off to the main thread and the reply document, beside a
// bare cpp-httplib server answering a fixed body of the same size on the same loopback; the counters are the
// median latencies (goal: ours within 2 times). A 200 MB file sent by the service's server in chunks beside the
// bare server sending the same file (goal: within 1.1 times).
#include "platform/http/HttpServer.h"
#include "services/player/NullPlayer.h"
#include "services/remote/web/WebServiceDataModule.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tavrin {
namespace {

constexpr int kRequests = 2000;
constexpr qint64 kStreamBytes = 200LL * 1024 * 1024;
const QByteArray kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// One request on a new connection, read to its end: the bytes that came, -1 when it failed.
qint64 Fetch(int APort, const QByteArray &APathAndQuery)
{
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(quint16(APort));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
    if (fd >= 0)
      ::close(fd);
    return -1;
  }
  const QByteArray request = "GET " + APathAndQuery + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + kToken +
                             "\r\nConnection: close\r\n\r\n";
  if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size()) {
    ::close(fd);
    return -1;
  }
  std::vector<char> buffer(1 << 20);
  qint64 total = 0;
  for (;;) {
    const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (got <= 0)
      break;
    total += got;
  }
  ::close(fd);
  return total;
}

// Runs AClient on a thread of its own while this (the main) thread serves the posted requests.
template <class F> void WhileServing(F AClient)
{
  std::atomic_bool done{false};
  std::thread client([&] {
    AClient();
    done = true;
  });
  while (!done)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  client.join();
}

double Median(std::vector<double> AValues)
{
  if (AValues.empty())
    return 0;
  std::nth_element(AValues.begin(), AValues.begin() + qsizetype(AValues.size() / 2), AValues.end());
  return AValues[AValues.size() / 2];
}

// The many requests of one run, each timed from connect to the last byte.
std::vector<double> TimedRequests(int APort, const QByteArray &APathAndQuery, qint64 &ABytes)
{
  std::vector<double> times;
  times.reserve(kRequests);
  for (int i = 0; i < kRequests; ++i) {
    const auto start = std::chrono::steady_clock::now();
    ABytes = Fetch(APort, APathAndQuery);
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  return times;
}

struct TService
{
  TNullPlayer Player;
  TWebServiceDataModule Module{TWebServiceSources{[this] { return &Player; }, {}, {}, {}, {}}};
  TService()
  {
    TWebServiceOptions options;
    options.Port = 0;
    options.Credentials.Token = QString::fromLatin1(kToken);
    Module.ActivateWebServer(options);
  }
};

// A bare server of the same library on the same loopback.
struct TBareServer
{
  httplib::Server Server;
  std::thread Thread;
  int Port = 0;
  explicit TBareServer(std::function<void(const httplib::Request &, httplib::Response &)> AHandler)
  {
    Server.set_keep_alive_max_count(1);
    Server.Get(".*", std::move(AHandler));
    Port = Server.bind_to_any_port("127.0.0.1");
    Thread = std::thread([this] { Server.listen_after_bind(); });
    while (!Server.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TBareServer()
  {
    Server.stop();
    Thread.join();
  }
};

void BM_WebServiceGetState(benchmark::State &AState)
{
  TService service;
  qint64 bytes = 0;
  std::vector<double> times;
  for (auto _ : AState)
    WhileServing([&] { times = TimedRequests(service.Module.Port(), "/?method=player.getState", bytes); });
  AState.counters["median_us"] = Median(times);
  AState.counters["reply_bytes"] = double(bytes);
}

void BM_BareServerFixedBody(benchmark::State &AState)
{
  // The body the service answers, so that both send as much.
  TService service;
  http::TServerRequest request;
  request.Pairs = http::THttpServer::DecodePairs("method=player.getState");
  const std::string body(size_t(service.Module.HandleRequest(request).Body.size()), 'x');
  TBareServer bare([&](const httplib::Request &, httplib::Response &AResponse) {
    AResponse.set_content(body, "text/xml; charset=utf-8");
  });
  qint64 bytes = 0;
  std::vector<double> times;
  for (auto _ : AState)
    times = TimedRequests(bare.Port, "/?method=player.getState", bytes);
  AState.counters["median_us"] = Median(times);
  AState.counters["reply_bytes"] = double(bytes);
}

QString StreamFile(QTemporaryDir &ADir)
{
  const QString file = ADir.filePath(QStringLiteral("big.flac"));
  QFile f(file);
  if (f.open(QIODevice::WriteOnly)) {
    QByteArray chunk(1 << 20, '\0');
    for (qsizetype i = 0; i < chunk.size(); ++i)
      chunk[i] = char(i * 31 % 251);
    for (qint64 written = 0; written < kStreamBytes; written += chunk.size())
      f.write(chunk);
  }
  return file;
}

void BM_ServerSendsFile(benchmark::State &AState)
{
  QTemporaryDir dir;
  const QString file = StreamFile(dir);
  http::THttpServer server([&](const http::TServerRequest &) {
    http::TServerReply reply;
    reply.File = file;
    reply.ContentType = "audio/flac";
    return reply;
  });
  http::TServerOptions options;
  server.Start(options);
  qint64 bytes = 0;
  for (auto _ : AState)
    bytes = Fetch(server.Port(), "/?method=database.getStream&id=1");
  AState.counters["bytes"] = double(bytes);
}

void BM_BareServerSendsFile(benchmark::State &AState)
{
  QTemporaryDir dir;
  const std::string file = StreamFile(dir).toStdString();
  TBareServer bare([&](const httplib::Request &, httplib::Response &AResponse) {
    auto fd = std::make_shared<int>(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    ::fstat(*fd, &info);
    AResponse.set_content_provider(
      size_t(info.st_size), "audio/flac",
      [fd](size_t AOffset, size_t ALength, httplib::DataSink &ASink) {
        std::string chunk(std::min<size_t>(ALength, 256 * 1024), '\0');
        const ssize_t got = ::pread(*fd, chunk.data(), chunk.size(), off_t(AOffset));
        return got > 0 && ASink.write(chunk.data(), size_t(got));
      },
      [fd](bool) { ::close(*fd); });
  });
  qint64 bytes = 0;
  for (auto _ : AState)
    bytes = Fetch(bare.Port, "/?method=database.getStream&id=1");
  AState.counters["bytes"] = double(bytes);
}

BENCHMARK(BM_WebServiceGetState)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareServerFixedBody)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ServerSendsFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareServerSendsFile)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace tavrin
