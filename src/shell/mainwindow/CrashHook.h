#pragma once

#include "database/DatabaseConnection.h"

#include <QString>

#include <exception>

namespace tavrin {

// An exception that reached the application's event loop, as the hook judges it.
struct TCaughtException
{
  QString ClassName;
  QString Message;
  int ErrorCode = 0;  // the database client's error number (MySQL)
  QString SqlState;   // the first SQLSTATE (SQL Server over ODBC)
  bool TagLibrary = false;

  // Out of memory is named "EOutOfMemory", other standard exceptions by their what().
  static TCaughtException From(const std::exception &AException);
};

enum class TCrashOutcome {
  Nothing,          // shown nowhere (noise, or a kind the user cannot act on)
  Message,          // an error box with Text
  ReportQuestion,   // the question whether to report (Text), with the "don't show again" tick DontShowIdent
  ReportWindow,     // the problem report window at once
  Reconnect,        // the database server was lost: the main connection is opened again, nothing shown
  CloseProgram      // the server is lost for good: Text is shown, then the main window closes
};

struct TCrashDecision
{
  TCrashOutcome Outcome = TCrashOutcome::Nothing;
  QString Text;
  QString DontShowIdent;
  bool SavePlaylist = false;  // the play queue is saved before the report
};

// The main window's judge of the exceptions nobody caught. It counts the lost database connections of this run:
// a lost MySQL server is reconnected three times before the program gives up; a lost SQL Server at once.
class TCrashHook
{
public:
  // AEngine: the engine the program works on.
  TCrashDecision Decide(const TCaughtException &AException, TDatabaseType AEngine);

  int MySQLErrorCount() const { return FMySQLErrorCount; }
  int SQLServerErrorCount() const { return FSQLServerErrorCount; }

  static bool IsMySQLLost(const TCaughtException &AException);
  static bool IsSQLServerLost(const TCaughtException &AException, TDatabaseType AEngine);

private:
  int FMySQLErrorCount = 0;
  int FSQLServerErrorCount = 0;
};

} // namespace tavrin
