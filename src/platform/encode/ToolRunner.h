#pragma once

// Runs a helper program (a normaliser) to its end with a time limit; a stop request kills it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>

namespace tavrin {

struct TToolRun
{
  bool Started = false;
  bool TimedOut = false;
  bool Stopped = false;
  int ExitCode = -1;   // valid when it ended by itself
  QByteArray Output;   // standard output and error together
  bool Ok() const { return Started && !TimedOut && !Stopped && ExitCode == 0; }
};

TToolRun RunTool(const QString &AProgram, const QStringList &AArguments, int ATimeoutMs,
                 const std::atomic<bool> *AStop = nullptr);

// The words of a typed option text: blanks separate words, double quotes group them (and are dropped);
// nothing else is special, so no text can reach a shell or add a program.
QStringList SplitCommandWords(const QString &AText);

// AStored when not empty, else AProgram as found on PATH (empty when it is nowhere).
QString ToolProgramPath(const QString &AStored, const QString &AProgram);

} // namespace tavrin
