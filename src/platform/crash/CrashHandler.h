#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

namespace tavrin {

// What is left of a crash: fatal signals and std::terminate write a backtrace into a file of the crash folder,
// using only async-signal-safe calls; the next start finds the file and offers it to the user. Nothing leaves
// the machine unless the user sends it.
class TCrashHandler
{
public:
  // Installs the handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (on an alternate stack, so a stack
  // overflow is caught too) and for std::terminate. The file name is fixed now, so the handler formats nothing.
  static void Install(const QString &crashFolder);
  static bool Installed();

  // Crash files left by earlier runs, oldest first.
  static QStringList PendingReports(const QString &crashFolder);
  // The text of a crash file with the frames' C++ names demangled.
  static QString ReadReport(const QString &fileName);
  // A crash file that was shown is moved aside ("<name>.seen") so it is offered once.
  static void MarkSeen(const QString &fileName);

  // The frames of the current call stack, one line each, demangled.
  static QString CurrentStack(int skip = 0);
  // Frames captured elsewhere (an exception's throw), one line each, demangled.
  static QString Symbolise(void *const *frames, int count);
  // Demangles the names in lines written by backtrace_symbols ("binary(_ZN...+0x1f) [0x...]").
  static QString DemangleLines(const QString &text);

  // One frame of the current call stack: the file name of its binary and its demangled function (empty when
  // the binary does not export the symbol). Frames outside any binary are left out.
  struct TFrame
  {
    QString Module, Function;
  };
  static QList<TFrame> CurrentFrames(int skip = 0);
};

} // namespace tavrin
