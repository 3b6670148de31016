#pragma once

// Runs a program and waits for it: the benchmarks make their inputs with the formats' own tools and time other
// programs beside ours through this. posix_spawn rather than QProcess: Qt starts a child with
// clone(CLONE_VM | CLONE_VFORK), and under ThreadSanitizer the child's calls through its interceptors run on this
// thread's sanitizer state, after which the sanitizer no longer sees this thread's locks and reports every later
// hand-over to another thread as a race.
//
//   bench::SpawnAndWait({"lame", "--quiet", wav, mp3});
//   bench::SpawnAndWait(QStringList{"mp3val"} + files, true);            // its output thrown away
//   bench::SpawnShellAndWait("sox \"$1\" -t raw - | bpm > \"$2\"", {in, out});

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char **environ;

namespace tavrin::bench {

// AArgs[0] is looked up in PATH. AQuiet sends the program's output and errors to /dev/null. The wait status as
// waitpid gives it; -1 when the program could not be started.
inline int SpawnAndWait(const QStringList &AArgs, bool AQuiet = false)
{
  if (AArgs.isEmpty())
    return -1;
  std::vector<QByteArray> bytes;
  for (const QString &a : AArgs)
    bytes.push_back(QFile::encodeName(a));
  std::vector<char *> argv;
  for (QByteArray &b : bytes)
    argv.push_back(b.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (AQuiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  int status = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

// A shell script with AArgs as its $1, $2, ... (never spliced into the script's text).
inline int SpawnShellAndWait(const QString &AScript, const QStringList &AArgs)
{
  return SpawnAndWait(QStringList{QStringLiteral("sh"), QStringLiteral("-c"), AScript, QStringLiteral("sh")} + AArgs);
}

} // namespace tavrin::bench
