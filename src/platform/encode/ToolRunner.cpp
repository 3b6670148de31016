/*
 * Runs a helper program to its end within a time limit, and prepares what such a run needs: the
 * argument words and the program's path. RunTool gives the child no input and returns default
 * values when it cannot start.
 */
#include "ToolRunner.h"

#include "platform/encode/ChildProcess.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

namespace tavrin {

TToolRun RunTool(const QString &AProgram, const QStringList &AArguments, int ATimeoutMs,
                 const std::atomic<bool> *AStop)
{
  TToolRun run;
  TChildProcess process;
  if (!process.Start(AProgram, AArguments, false))
    return run;
  run.Started = true;
  const bool ended = process.WaitForEnd(AStop, QDeadlineTimer(ATimeoutMs));
  if (!ended) {
    // A stop request wins over the deadline when both have come, so at most one flag is set.
    run.Stopped = AStop && AStop->load();
    run.TimedOut = !run.Stopped;
    process.Kill();
  } else {
    run.ExitCode = process.ExitedNormally() ? process.ExitCode() : -1;
  }
  run.Output = process.Output();
  return run;
}

QStringList SplitCommandWords(const QString &AText)
{
  QStringList words;
  QString word;
  bool quoted = false, inWord = false;
  for (const QChar c : AText) {
    if (c == QLatin1Char('"')) {
      // Quotes may open inside a word: a"b c"d gives the one word ab cd. An unclosed quote runs to
      // the end of the text.
      quoted = !quoted;
      inWord = true; // "" is an empty word
    } else if (!quoted && c.isSpace()) {
      if (inWord)
        words << word;
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord)
    words << word;
  return words;
}

QString ToolProgramPath(const QString &AStored, const QString &AProgram)
{
  if (!AStored.isEmpty())
    return AStored;
  return QStandardPaths::findExecutable(AProgram);
}

} // namespace tavrin
