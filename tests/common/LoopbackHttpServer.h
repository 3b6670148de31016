#pragma once

// A one-body HTTP server on 127.0.0.1 inside the test's own process: each request gets the status line and the
// body. Created held, it keeps every request waiting until Release(), so a test can tell a caller that waits for
// the answer from one that goes on.
#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tavrin::test {

class LoopbackHttpServer
{
public:
  explicit LoopbackHttpServer(QByteArray ABody, QByteArray AStatus = "200 OK", QByteArray AType = "audio/flac",
                              bool AHeld = false)
    : FBody(std::move(ABody)), FStatus(std::move(AStatus)), FType(std::move(AType)), FHeld(AHeld)
  {
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(FListen, 8) != 0 || ::getsockname(FListen, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
      return;
    FPort = ntohs(addr.sin_port);
    FThread = std::thread([this] { Run(); });
  }
  ~LoopbackHttpServer()
  {
    {
      std::lock_guard lock(FMutex);
      FQuit = true;
    }
    FCond.notify_all();
    if (FThread.joinable())
      FThread.join();
    if (FListen >= 0)
      ::close(FListen);
  }
  LoopbackHttpServer(const LoopbackHttpServer &) = delete;
  LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

  int Port() const { return FPort; }
  int Requests() const { return FRequests.load(); }
  // The whole last request: request line, headers and body.
  QByteArray LastRequest()
  {
    std::lock_guard lock(FMutex);
    return FLastRequest;
  }
  // Answers each request with the body AResponder gives for it (the whole request), in place of the one body.
  void SetResponder(std::function<QByteArray(const QByteArray &ARequest)> AResponder)
  {
    std::lock_guard lock(FMutex);
    FResponder = std::move(AResponder);
  }
  void Release()
  {
    {
      std::lock_guard lock(FMutex);
      FHeld = false;
    }
    FCond.notify_all();
  }

private:
  bool Quitting()
  {
    std::lock_guard lock(FMutex);
    return FQuit;
  }
  void Run()
  {
    while (!Quitting()) {
      pollfd p{FListen, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0)
        continue;
      const int c = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0)
        continue;
      Serve(c);
      ::close(c);
    }
  }
  // Reads from the client until ADone says the request is complete; false when the client went.
  template <typename Done> bool ReadUntil(int AClient, QByteArray &ARequest, Done ADone)
  {
    while (!ADone() && !Quitting()) {
      pollfd p{AClient, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0)
        continue;
      char buf[4096];
      const ssize_t n = ::recv(AClient, buf, sizeof buf, 0);
      if (n <= 0)
        return false;
      ARequest.append(buf, n);
    }
    return true;
  }
  void Serve(int AClient)
  {
    QByteArray request;
    if (!ReadUntil(AClient, request, [&] { return request.contains("\r\n\r\n"); }))
      return;
    // The body, as long as the request says.
    const qsizetype headEnd = request.indexOf("\r\n\r\n") + 4;
    qsizetype length = 0;
    for (const QByteArray &line : request.left(headEnd).split('\n'))
      if (line.toLower().startsWith("content-length:"))
        length = line.mid(15).trimmed().toLongLong();
    if (!ReadUntil(AClient, request, [&] { return request.size() - headEnd >= length; }))
      return;
    {
      std::lock_guard lock(FMutex);
      FLastRequest = request;
    }
    ++FRequests;
    {
      std::unique_lock lock(FMutex);
      FCond.wait(lock, [this] { return !FHeld || FQuit; });
      if (FQuit)
        return;
    }
    QByteArray body = FBody;
    {
      std::lock_guard lock(FMutex);
      if (FResponder)
        body = FResponder(request);
    }
    const QByteArray head = "HTTP/1.0 " + FStatus + "\r\nContent-Type: " + FType +
                            "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    const QByteArray all = head + body;
    for (qsizetype sent = 0; sent < all.size() && !Quitting();) {
      const ssize_t n = ::send(AClient, all.constData() + sent, size_t(all.size() - sent), MSG_NOSIGNAL);
      if (n <= 0)
        return;
      sent += n;
    }
  }

  QByteArray FBody, FStatus, FType, FLastRequest;
  std::function<QByteArray(const QByteArray &)> FResponder;
  int FListen = -1;
  int FPort = 0;
  std::atomic<int> FRequests{0};
  std::mutex FMutex;
  std::condition_variable FCond;
  bool FHeld;
  bool FQuit = false;
  std::thread FThread;
};

} // namespace tavrin::test
