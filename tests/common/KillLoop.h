#pragma once

// The kill loop: proves that a tag writer leaves every file as its old or its new self, whatever moment the
// writing process dies at.
//
// A child process (forked from the test) saves tags into a set of files over and over, alternating two tag sets
// so that each save changes the file; the parent SIGKILLs it at a random moment, plays back the undo records as
// the next start would (RecoverInterruptedFileEdits) and checks every file: it must read as tag set A or B, with
// its audio unchanged. Then a new child starts, hundreds of times. Use:
//
//   test::TKillLoop loop;
//   loop.Files = {flacWithPadding, flacWithout};        // fixtures of your format, made by the format's tools
//   loop.Write = [](const QString &path, bool setB) {    // runs in the child: one save, tag set A or B
//     SaveMyFormat(path, setB ? TagsB() : TagsA());
//   };
//   loop.Read = [](const QString &path) {                // runs in the parent after each kill
//     test::TKillLoopState state;
//     state.TagSet = ...;  // "A" or "B" as your reader (or mutagen) sees the file, anything else is a failure
//     state.Audio = ...;   // the audio bytes or a digest of them (cheap: it runs after every kill)
//     return state;
//   };
//   loop.Finally = [](const QString &path) { return QString(); }; // optional, once per file at the end (e.g.
//                                                                 // ffmpeg's md5 and the format's own tester)
//   const test::TKillLoopResult result = test::RunKillLoop(loop);
//   EXPECT_EQ(result.Failures.join(QLatin1Char('\n')).toStdString(), "");
//   EXPECT_EQ(result.Kills, loop.Kills);
//
// Before the loop each file is saved once with tag set A in the parent, and its audio is taken as the reference.
// The undo folder (SetFileEditUndoFolder) must be set before RunKillLoop; the child inherits it. At the end each
// file is saved once more in the parent, which removes the leftover temporary files of killed rewrites; the
// files' folders must then hold nothing but the files.

#include "common/TestSupport.h"
#include "platform/fileio/FileEdit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrin::test {

struct TKillLoopState
{
  QString TagSet;    // "A" or "B"
  QByteArray Audio;  // compared with the file's audio before the loop
  QString Error;     // set when the file could not be read at all
};

struct TKillLoop
{
  QStringList Files;
  std::function<void(const QString &APath, bool ASetB)> Write;
  std::function<TKillLoopState(const QString &APath)> Read;
  std::function<QString(const QString &APath)> Finally; // empty text when good
  int Kills = 200;
  qint64 MaxSeconds = 300; // a stop for a hung loop, not a speed goal
};

struct TKillLoopResult
{
  int Kills = 0;
  int SeenA = 0, SeenB = 0; // file states seen after kills (both should occur)
  QStringList Failures;
};

inline TKillLoopResult RunKillLoop(const TKillLoop &ALoop)
{
  TKillLoopResult result;
  QHash<QString, QByteArray> audio;
  QElapsedTimer clock;
  clock.start();
  for (const QString &file : ALoop.Files) {
    ALoop.Write(file, false);
    const TKillLoopState state = ALoop.Read(file);
    if (!state.Error.isEmpty() || state.TagSet != QLatin1String("A"))
      result.Failures << file + QStringLiteral(": the first save does not read back: ") + state.Error + state.TagSet;
    audio[file] = state.Audio;
  }
  if (!result.Failures.isEmpty())
    return result;
  // How long a child takes from its start through one save of every file, so the kills fall anywhere in that
  // (forking a large test process is part of it); each child starts at another file, so every file meets the
  // early moments of a save.
  clock.restart();
  if (const pid_t child = ::fork(); child == 0) {
    try {
      for (const QString &file : ALoop.Files)
        ALoop.Write(file, true);
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  } else if (child > 0) {
    // A forked child can hang on a lock another thread of the test held at the fork (the sanitizers' allocator,
    // for one): it is killed after a while and the longest pass is taken.
    QElapsedTimer waited;
    waited.start();
    while (::waitpid(child, nullptr, WNOHANG) == 0) {
      if (waited.elapsed() > 20000) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        break;
      }
      ::usleep(2000);
    }
  }
  const qint64 passMicros = std::clamp<qint64>(clock.nsecsElapsed() / 1000, 1000, 500000);
  for (const QString &file : ALoop.Files)
    ALoop.Write(file, false);
  clock.restart();
  for (int round = 0; round < ALoop.Kills && clock.elapsed() < ALoop.MaxSeconds * 1000; ++round) {
    const pid_t child = ::fork();
    if (child < 0) {
      result.Failures << QStringLiteral("fork failed");
      break;
    }
    if (child == 0) {
      try {
        const qsizetype count = ALoop.Files.size();
        for (qsizetype save = 0;; ++save)
          ALoop.Write(ALoop.Files[(round + save) % count], (round + save / count) % 2 == 0);
      } catch (...) {
        _exit(2);
      }
    }
    ::usleep(useconds_t(QRandomGenerator::global()->bounded(qint64(1), passMicros)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFSIGNALED(status)) {
      result.Failures << QStringLiteral("round %1: the writing child failed (status %2)").arg(round).arg(status);
      break;
    }
    ++result.Kills;
    RecoverInterruptedFileEdits();
    for (const QString &file : ALoop.Files) {
      const TKillLoopState state = ALoop.Read(file);
      if (!state.Error.isEmpty())
        result.Failures << QStringLiteral("round %1, %2: %3").arg(round).arg(file, state.Error);
      else if (state.TagSet == QLatin1String("A"))
        ++result.SeenA;
      else if (state.TagSet == QLatin1String("B"))
        ++result.SeenB;
      else
        result.Failures << QStringLiteral("round %1, %2: reads as neither tag set (%3)").arg(round).arg(file, state.TagSet);
      if (state.Audio != audio[file])
        result.Failures << QStringLiteral("round %1, %2: the audio changed").arg(round).arg(file);
    }
    if (result.Failures.size() > 10)
      break;
  }
  QSet<QString> folders;
  for (const QString &file : ALoop.Files) {
    ALoop.Write(file, true);
    folders.insert(QFileInfo(file).absolutePath());
    if (ALoop.Finally)
      if (const QString problem = ALoop.Finally(file); !problem.isEmpty())
        result.Failures << file + QStringLiteral(": ") + problem;
  }
  QStringList names;
  for (const QString &file : ALoop.Files)
    names << QFileInfo(file).fileName();
  for (const QString &folder : folders)
    for (const QString &name :
         QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      if (!names.contains(name))
        result.Failures << QStringLiteral("left behind: ") + folder + QLatin1Char('/') + name;
  return result;
}

} // namespace tavrin::test
