#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tavrin {

// The journal's levels; the program writes Begin, End, Info and Error.
enum TEventLevel { elStart, elSystem, elBegin, elEnd, elInfo, elWarning, elError, elData, elAction };

// The seven-character name a level is written with ("Start  ", "Warning", ...).
QString EventLevelName(TEventLevel level);

// One journal file, written a whole line at a time and flushed after each, so that it survives a crash.
// Safe to call from any thread: one lock guards each write and the Begin/End timers.
class TJournal
{
public:
  using TickSource = std::function<int64_t()>; // milliseconds

  // Creates (or replaces) the file. A file that cannot be opened leaves a journal that writes nothing.
  explicit TJournal(const QString &fileName, TickSource ticks = {});
  ~TJournal(); // reports Begin lines still open and writes the closing line

  bool IsOpen() const { return FFd >= 0; }
  const QString &FileName() const { return FFileName; }
  void Write(const QString &message, TEventLevel level);
  void SetExitCode(int code) { FExitCode = code; }

  // Each event is one line: line breaks inside a message become blanks.
  static QString FlattenMessage(QString message);
  // "hh:mm:ss" of a span of milliseconds, rounded to whole seconds.
  static QString ElapsedText(int64_t milliseconds);

private:
  void WriteLine(const QString &message, TEventLevel level); // lock held

  QString FFileName;
  int FFd = -1;
  TickSource FTicks;
  std::mutex FLock;
  std::vector<int64_t> FTimers;
  int FExitCode = 0;
};

// The journal's folder below the user's application-data folder, created when missing.
QString GetLogFolder();
// "tavrin7-log_<yyyy-mm-dd>.mjf" for today.
QString JournalFileName();

// The process's journal. Created once at start (not in a second instance); lines logged before are lost.
// DetailedLogging is the session's setting, copied once: later changes do not change what is accepted.
void CreateJournal(bool detailedLogging, const QString &startupLog = QString(), TJournal::TickSource ticks = {});
void FreeJournal(int exitCode = 0);
TJournal *Journal();

// Writes one line to the journal. Nothing is written without a journal, or for a detailed-only line when
// detailed logging was off when the journal was created. Never raises.
void AddToLog(const QString &message, TEventLevel level = elInfo, bool detailedOnly = false);

// Passwords and other secrets that must never reach a log in clear: every registered text is masked in every
// line written by the journal and the in-memory logs.
void RegisterSecret(const QString &secret);
QString MaskSecrets(QString text);

} // namespace tavrin
