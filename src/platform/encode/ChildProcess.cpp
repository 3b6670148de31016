/*
 * Runs a child program over nonblocking pipes and follows it by its process id. Start opens the
 * pipes and spawns, WriteAll feeds the input, CloseInput marks its end, and WaitForEnd polls until
 * the child is reaped. Both loops keep calling ReadOutput, since a child blocked on a full output
 * pipe would neither read its input nor end. Running, WaitForEnd and Kill learn of the end through
 * Reap, which records it once. An object is meant for one Start, which resets neither FEnded nor
 * FOutput.
 */
#include "ChildProcess.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace tavrin {

namespace {

constexpr int kOutputKeep = 8192;
constexpr int kPollMs = 100;

void CloseFd(int &AFd)
{
  if (AFd >= 0)
    ::close(AFd);
  AFd = -1;
}

} // namespace

TChildProcess::~TChildProcess()
{
  Kill();
  CloseFd(FIn);
  CloseFd(FOut);
}

bool TChildProcess::Start(const QString &AProgram, const QStringList &AArguments, bool AWithInput)
{
  // A write to a child that has gone must fail with EPIPE, not end this process (QProcess does the same).
  static const bool ignorePipe = [] {
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
    return true;
  }();
  (void)ignorePipe;
  const QByteArray file = QFile::encodeName(AProgram);
  std::vector<QByteArray> argBytes{file};
  for (const QString &a : AArguments)
    argBytes.push_back(QFile::encodeName(a));
  // These pointers lead into argBytes, which must stay unchanged until the spawn call returns.
  std::vector<char *> argv;
  for (QByteArray &a : argBytes)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
  if ((AWithInput && ::pipe2(inPipe, O_CLOEXEC) != 0) || ::pipe2(outPipe, O_CLOEXEC) != 0) {
    FError = QString::fromLocal8Bit(std::strerror(errno));
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1]})
      if (fd >= 0)
        ::close(fd);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (AWithInput)
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The copies made by dup2 do not carry O_CLOEXEC, so they survive the exec while the original
  // pipe descriptors close.
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDERR_FILENO);
  // The child starts with the default handling of SIGPIPE, whatever this process set.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  const bool search = !file.contains('/');
  const int r = search ? ::posix_spawnp(&FPid, file.constData(), &actions, &attr, argv.data(), environ)
                       : ::posix_spawn(&FPid, file.constData(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The parent gives up the child's ends. If it kept outPipe[1], reading would never reach end of
  // file; if it kept inPipe[0], writing to a child that has gone would not give EPIPE.
  if (inPipe[0] >= 0)
    ::close(inPipe[0]);
  ::close(outPipe[1]);
  FIn = inPipe[1];
  FOut = outPipe[0];
  // posix_spawn returns the error number itself, so r is used here and not errno.
  if (r != 0) {
    FPid = -1;
    FError = QString::fromLocal8Bit(std::strerror(r));
    CloseFd(FIn);
    CloseFd(FOut);
    return false;
  }
  ::fcntl(FOut, F_SETFL, ::fcntl(FOut, F_GETFL) | O_NONBLOCK);
  if (FIn >= 0)
    ::fcntl(FIn, F_SETFL, ::fcntl(FIn, F_GETFL) | O_NONBLOCK);
  return true;
}

void TChildProcess::ReadOutput()
{
  if (FOut < 0)
    return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(FOut, buffer, sizeof buffer);
    if (n > 0) {
      FOutput.append(buffer, n);
      continue;
    }
    if (n == 0)
      CloseFd(FOut); // every writer has closed it
    break;
  }
  if (FOutput.size() > kOutputKeep)
    FOutput = FOutput.right(kOutputKeep);
}

// Collects the exit status once. After that the process id may belong to another process, so
// FEnded answers later calls without waitpid. With ABlock false it only asks and returns at once.
bool TChildProcess::Reap(bool ABlock)
{
  if (FEnded)
    return true;
  if (FPid < 0)
    return false;
  int status = 0;
  pid_t r;
  do
    r = ::waitpid(FPid, &status, ABlock ? 0 : WNOHANG);
  while (r < 0 && errno == EINTR);
  if (r != FPid)
    return false;
  FEnded = true;
  FExitedNormally = WIFEXITED(status);
  // A child that calls exit(3) gives 3; one ended by a signal has no exit status and gives -1.
  FExitCode = FExitedNormally ? WEXITSTATUS(status) : -1;
  return true;
}

bool TChildProcess::Running()
{
  return FPid >= 0 && !Reap(false);
}

bool TChildProcess::WriteAll(const char *AData, int64_t ASize, const std::atomic<bool> *AStop)
{
  while (ASize > 0) {
    if (FIn < 0 || (AStop && AStop->load()))
      return false;
    const ssize_t n = ::write(FIn, AData, size_t(ASize));
    if (n > 0) {
      AData += n;
      ASize -= n;
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && errno != EAGAIN) {
      FError = QString::fromLocal8Bit(std::strerror(errno)); // EPIPE: it closed its input or ended
      return false;
    }
    // The input pipe is full. Waking for output as well lets a child that is stuck printing go on,
    // and the 100 ms limit bounds how long a set AStop stays unnoticed.
    pollfd fds[2] = {{FIn, POLLOUT, 0}, {FOut, POLLIN, 0}};
    ::poll(fds, FOut >= 0 ? 2 : 1, kPollMs);
    ReadOutput();
    if (!Running()) {
      FError = QStringLiteral("The program ended");
      return false;
    }
  }
  ReadOutput();
  return true;
}

void TChildProcess::CloseInput()
{
  CloseFd(FIn);
}

bool TChildProcess::WaitForEnd(const std::atomic<bool> *AStop, QDeadlineTimer ADeadline)
{
  while (!Reap(false)) {
    if (FPid < 0 || (AStop && AStop->load()) || ADeadline.hasExpired())
      return false;
    if (FOut >= 0) {
      pollfd fd{FOut, POLLIN, 0};
      ::poll(&fd, 1, kPollMs);
      ReadOutput();
    } else {
      ::usleep(kPollMs * 1000); // output closed early: only the end is left to see
    }
  }
  // The child may have printed between the last read and its end; those bytes are still in the
  // pipe.
  ReadOutput();
  return true;
}

void TChildProcess::Kill()
{
  // An ended child has been reaped, so its id must not be signalled again.
  if (FPid < 0 || FEnded)
    return;
  ::kill(FPid, SIGKILL);
  Reap(true);
}

} // namespace tavrin
