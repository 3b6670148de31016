/*
 * Turns termination signals and the desktop's logout request into one call of a stored handler. A
 * signal writes a byte to a pipe; the notifier on its other end wakes the event loop, which runs
 * the handler and exits. Logout calls the handler directly through RunOnce.
 */
#include "platform/session/SessionEnd.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tavrin {

namespace {

int gPipe[2] = {-1, -1};
std::function<void()> gHandler;
QPointer<QSocketNotifier> gNotifier;
QMetaObject::Connection gCommit;
bool gRan = false;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only what is safe in a signal handler: one byte into the pipe; the main thread does the rest.
void OnSignal(int sig)
{
  const char byte = char(sig);
  [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
}

void RunOnce()
{
  if (gRan || !gHandler)
    return;
  // Set before the call, so a second request that arrives while the handler runs an event loop of
  // its own does not start it again.
  gRan = true;
  gHandler();
}

} // namespace

void TSessionEnd::Install(std::function<void()> AHandler)
{
  gHandler = std::move(AHandler);
  gRan = false;
  if (gPipe[0] < 0) {
    // Non-blocking at both ends: a full pipe cannot hang the signal handler, and the read loop
    // below ends once the pipe is empty.
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
      return;
  }
  if (!gNotifier) {
    gNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(gNotifier, &QSocketNotifier::activated, [] {
      char buf[16];
      while (::read(gPipe[0], buf, sizeof buf) > 0) {
      }
      RunOnce();
      QCoreApplication::exit(0);
    });
  }
  // The signals are taken over after the pipe exists, so OnSignal has somewhere to write.
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : kSignals)
    ::sigaction(sig, &sa, nullptr);
  if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    QObject::disconnect(gCommit);
    gCommit = QObject::connect(app, &QGuiApplication::commitDataRequest, [](QSessionManager &) { RunOnce(); });
  }
}

void TSessionEnd::Uninstall()
{
  for (int sig : kSignals)
    ::signal(sig, SIG_DFL);
  QObject::disconnect(gCommit);
  gHandler = nullptr;
}

} // namespace tavrin
