#include "ToolRunner.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>

namespace tavrin {

TToolRun RunTool(const QString &AProgram, const QStringList &AArguments, int ATimeoutMs,
                 const std::atomic<bool> *AStop)
{
  TToolRun run;
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(AProgram, AArguments, QIODevice::ReadOnly);
  if (!process.waitForStarted(10000))
    return run;
  run.Started = true;
  const QDeadlineTimer deadline(ATimeoutMs);
  while (process.state() != QProcess::NotRunning) {
    if (AStop && AStop->load()) {
      run.Stopped = true;
      break;
    }
    if (deadline.hasExpired()) {
      run.TimedOut = true;
      break;
    }
    process.waitForFinished(100);
    run.Output += process.readAll();
  }
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(5000);
  }
  run.Output += process.readAll();
  if (!run.Stopped && !run.TimedOut)
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return run;
}

QStringList SplitCommandWords(const QString &AText)
{
  QStringList words;
  QString word;
  bool quoted = false, inWord = false;
  for (const QChar c : AText) {
    if (c == QLatin1Char('"')) {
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
