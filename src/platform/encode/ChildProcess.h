#pragma once

// A helper program started by posix_spawn with an argument list (no shell), its standard output and error
// merged into one pipe we read, its standard input a pipe we write or nothing. Not QProcess: Qt starts a child
// with vfork-like cloning whose calls confuse ThreadSanitizer about the starting thread, and an encode job starts
// its programs from a worker.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <sys/types.h>

namespace tavrin {

class TChildProcess
{
public:
  TChildProcess() = default;
  ~TChildProcess();
  TChildProcess(const TChildProcess &) = delete;
  TChildProcess &operator=(const TChildProcess &) = delete;

  bool Start(const QString &AProgram, const QStringList &AArguments, bool AWithInput);
  QString Error() const { return FError; }
  // Writes all of it, reading the child's output meanwhile; false when the child ended or stopped reading
  // until AStop was set.
  bool WriteAll(const char *AData, int64_t ASize, const std::atomic<bool> *AStop);
  void CloseInput();
  // Waits for the end (reading the output); false when AStop came or the deadline passed first.
  bool WaitForEnd(const std::atomic<bool> *AStop, QDeadlineTimer ADeadline);
  bool Running();
  void Kill();
  // Valid after the end: true when it exited by itself with status 0.
  bool ExitedCleanly() const { return FEnded && FExitedNormally && FExitCode == 0; }
  bool ExitedNormally() const { return FExitedNormally; }
  int ExitCode() const { return FExitCode; }
  // The last kilobytes it printed.
  QByteArray Output() const { return FOutput; }

private:
  void ReadOutput();
  bool Reap(bool ABlock);

  pid_t FPid = -1;
  int FIn = -1;
  int FOut = -1;
  bool FEnded = false;
  bool FExitedNormally = false;
  int FExitCode = -1;
  QByteArray FOutput;
  QString FError;
};

} // namespace tavrin
