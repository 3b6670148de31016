/*
 * Writes a backtrace to a file when the process dies from a fatal signal or an unhandled
 * exception, and lets a later run list and read those files. Install does the preparation in
 * advance: it fixes the file name, loads the unwinder and sets up a separate signal stack, so that
 * the handler has little left to do. Reports hold raw mangled symbols; they are made readable only
 * by ReadReport. Symbolise and the Current functions use the same demangling for stacks taken in a
 * running program.
 */
#include "platform/crash/CrashHandler.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tavrin {

namespace {

constexpr int MaxFrames = 128;
// A fixed buffer, filled by Install, so the signal handler needs no allocation to know its file.
// PendingReports compares against it too.
char gCrashFile[4096];
bool gInstalled = false;
std::terminate_handler gPreviousTerminate = nullptr;
const int gSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Async-signal-safe writes only below (write, open, backtrace_symbols_fd).
void WriteText(int fd, const char *text)
{
  size_t left = std::strlen(text);
  while (left > 0) {
    // A write may take only part of the text, so the loop goes on with the rest; an error or a
    // zero result drops what is left.
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0)
      return;
    text += n;
    left -= size_t(n);
  }
}

void WriteNumber(int fd, long value)
{
  // Digits are filled in from the end: for -42 the buffer gets '2', then '4', then '-', and the
  // text starts at the last one written.
  char buffer[24];
  int i = sizeof buffer - 1;
  buffer[i] = '\0';
  const bool negative = value < 0;
  // Negating in unsigned arithmetic also works for the smallest long, whose positive value a long
  // cannot hold.
  unsigned long v = negative ? 0ul - (unsigned long)value : (unsigned long)value;
  do {
    buffer[--i] = char('0' + v % 10);
    v /= 10;
  } while (v != 0 && i > 1);
  if (negative)
    buffer[--i] = '-';
  WriteText(fd, buffer + i);
}

void WriteReport(const char *what, int signal)
{
  const int fd = ::open(gCrashFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return;
  WriteText(fd, "Tavrin crash report\n");
  WriteText(fd, what);
  // Zero marks the call from OnTerminate, which has no signal number to print.
  if (signal != 0) {
    WriteText(fd, " ");
    WriteNumber(fd, signal);
  }
  WriteText(fd, "\nBacktrace:\n");
  void *frames[MaxFrames];
  const int count = ::backtrace(frames, MaxFrames);
  ::backtrace_symbols_fd(frames, count, fd);
  ::fsync(fd);
  ::close(fd);
}

const char *SignalName(int signal)
{
  switch (signal) {
  case SIGSEGV:
    return "Signal SIGSEGV";
  case SIGBUS:
    return "Signal SIGBUS";
  case SIGFPE:
    return "Signal SIGFPE";
  case SIGILL:
    return "Signal SIGILL";
  case SIGABRT:
    return "Signal SIGABRT";
  }
  return "Signal";
}

void OnFatalSignal(int signal)
{
  // A second fatal signal that arrives during the report skips the writing and goes straight to
  // the default action. A signal raised inside its own handler stays blocked until that handler
  // returns, and then ends the process.
  static volatile sig_atomic_t busy = 0;
  if (!busy) {
    busy = 1;
    WriteReport(SignalName(signal), signal);
  }
  // Let the default action end the process, with its usual exit status and core dump.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void OnTerminate()
{
  // Not in a signal handler: the exception's text may be formatted freely.
  std::string what = "std::terminate";
  // Null when std::terminate was called with no exception in flight; the text then stays
  // "std::terminate".
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      // Rethrowing is how the catch clauses get at the exception's type and message.
      std::rethrow_exception(current);
    } catch (const std::exception &e) {
      what += ": uncaught exception: ";
      what += e.what();
    } catch (...) {
      what += ": uncaught exception of unknown type";
    }
  }
  WriteReport(what.c_str(), 0);
  // SIGABRT must not write the file a second time.
  ::signal(SIGABRT, SIG_DFL);
  // A terminate handler is not expected to return; abort() ends the process if there was none or
  // it did.
  if (gPreviousTerminate)
    gPreviousTerminate();
  std::abort();
}

QString Demangle(const QString &mangled)
{
  int status = 0;
  // The demangler allocates its result with malloc, hence free as the deleter. A name it cannot
  // decode is returned unchanged.
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(mangled.toLatin1().constData(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? QString::fromUtf8(name.get()) : mangled;
}

} // namespace

void TCrashHandler::Install(const QString &crashFolder)
{
  QDir().mkpath(crashFolder);
  QFile::setPermissions(crashFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QByteArray name = QFile::encodeName(
      QDir(crashFolder).filePath(QStringLiteral("crash-%1-%2.txt")
                                     .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")))
                                     .arg(::getpid())));
  // Room is needed for the closing zero: 4095 bytes fit, 4096 do not. A longer path leaves the
  // handlers uninstalled and Installed() false.
  if (size_t(name.size()) >= sizeof gCrashFile)
    return;
  std::memcpy(gCrashFile, name.constData(), size_t(name.size()) + 1);

  // backtrace() loads its unwinder on first use, which allocates: do that now, not inside the handler.
  void *warm[2];
  ::backtrace(warm, 2);

  // After a stack overflow the normal stack has no room for a handler. The buffer is static
  // because it stays in use after Install returns; sigaltstack applies to the calling thread.
  static char altStack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = altStack;
  stack.ss_size = sizeof altStack;
  ::sigaltstack(&stack, nullptr);

  struct sigaction action{};
  action.sa_handler = OnFatalSignal;
  // SA_ONSTACK selects the separate stack; SA_RESETHAND restores the default action on entry, so
  // the same signal is not handled twice.
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int s : gSignals)
    ::sigaction(s, &action, nullptr);
  gPreviousTerminate = std::set_terminate(OnTerminate);
  gInstalled = true;
}

bool TCrashHandler::Installed() { return gInstalled; }

QStringList TCrashHandler::PendingReports(const QString &crashFolder)
{
  QStringList files;
  // Time order is newest first, so reversing it lists the oldest report first.
  const QFileInfoList found =
      QDir(crashFolder).entryInfoList({QStringLiteral("crash-*.txt")}, QDir::Files, QDir::Time | QDir::Reversed);
  // The paths are compared as text, so crashFolder has to be spelled as it was for Install.
  for (const QFileInfo &f : found)
    if (QByteArray(gCrashFile) != QFile::encodeName(f.filePath())) // not this run's own file
      files << f.filePath();
  return files;
}

QString TCrashHandler::ReadReport(const QString &fileName)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return QString();
  // A crash file is small; a damaged or planted one is cut rather than read whole.
  return DemangleLines(QString::fromUtf8(file.read(1 << 20)));
}

void TCrashHandler::MarkSeen(const QString &fileName)
{
  // QFile::rename does not overwrite, so an older ".seen" file has to go first. The new name no
  // longer matches "crash-*.txt", which takes the report off the pending list.
  QFile::remove(fileName + QStringLiteral(".seen"));
  QFile::rename(fileName, fileName + QStringLiteral(".seen"));
}

QString TCrashHandler::DemangleLines(const QString &text)
{
  // Captures a mangled name up to its offset or the closing bracket: in "app(_Z3foov+0x1a)" it
  // takes "_Z3foov", which becomes "foo()".
  static const QRegularExpression symbol(QStringLiteral("\\((_Z[^+)]+)"));
  QString out;
  qsizetype last = 0;
  auto it = symbol.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    // Text between matches is copied as it stands; last marks the end of the part already handled.
    out += QStringView(text).mid(last, m.capturedStart(1) - last);
    out += Demangle(m.captured(1));
    last = m.capturedEnd(1);
  }
  out += QStringView(text).mid(last);
  return out;
}

QString TCrashHandler::Symbolise(void *const *frames, int count)
{
  if (count <= 0)
    return QString();
  // backtrace_symbols returns the pointers and their strings in one block, so only the array
  // itself is freed.
  std::unique_ptr<char *, decltype(&std::free)> lines(::backtrace_symbols(frames, count), &std::free);
  if (!lines)
    return QString();
  QStringList out;
  for (int i = 0; i < count; ++i)
    out << QString::fromLocal8Bit(lines.get()[i]);
  return DemangleLines(out.join(QLatin1Char('\n')));
}

QList<TCrashHandler::TFrame> TCrashHandler::CurrentFrames(int skip)
{
  void *frames[MaxFrames];
  const int count = ::backtrace(frames, MaxFrames);
  QList<TFrame> out;
  // With skip 0 the list starts at the caller, frame 1. The minimum keeps a large skip from
  // passing the end, which gives an empty list.
  for (int i = std::min(count, skip + 1); i < count; ++i) { // leave out this function too
    Dl_info info{};
    if (!::dladdr(frames[i], &info) || !info.dli_fname)
      continue;
    // The symbol stays empty when dladdr knows the module but no name for the address.
    out.append({QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName(),
                info.dli_sname ? Demangle(QString::fromLocal8Bit(info.dli_sname)) : QString()});
  }
  return out;
}

QString TCrashHandler::CurrentStack(int skip)
{
  void *frames[MaxFrames];
  const int count = ::backtrace(frames, MaxFrames);
  const int first = std::min(count, skip + 1); // leave out this function too
  // When skip covers the whole stack the count is 0, and Symbolise returns an empty string.
  return Symbolise(frames + first, count - first);
}

} // namespace tavrin
