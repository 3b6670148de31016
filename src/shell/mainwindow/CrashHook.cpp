/*
 * Turns an exception handed to the main window into one reaction. ExceptionNotify flattens it into
 * a TCaughtException and logs it, Decide picks an outcome from the class name, the message and the
 * database codes, and ExceptionNotify then stores the playlist if asked and carries the outcome
 * out. The counts of lost connections stay in the hook between calls, so the same error can lead
 * to a reconnect one time and to closing the program another.
 */
#include "shell/mainwindow/CrashHook.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"
#include "shell/mainwindow/TavrinMainForm.h"
#include "ui/forms/BugForm.h"
#include "ui/forms/MessageBoxes.h"

#include "base/Exception.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "platform/ado/AdoTypes.h"
#include "tags/QWJAudioFileHelper.h"

#include <QRegularExpression>

#include <new>

namespace tavrin {

namespace {

bool Has(const QString &AText, const char *APart) { return AText.contains(QLatin1String(APart)); }

bool ClassIn(const QString &AClass, std::initializer_list<const char *> ANames)
{
  for (const char *name : ANames)
    if (AClass == QLatin1String(name))
      return true;
  return false;
}

// The file errors keep the names of the older stream classes they stand for.
QString CrashClassName(const QString &AClass)
{
  // Decide lists the file errors under the returned names; without this mapping a file that cannot
  // be opened would count as worth a report.
  if (AClass == QLatin1String("EFileOpenError"))
    return QStringLiteral("EFOpenError");
  if (AClass == QLatin1String("EFileCreateError"))
    return QStringLiteral("EFCreateError");
  return AClass;
}

const char *const kMySQLLostText =
  "Your MySQL server cannot be contacted at the moment.\rIt is necessary to restart Tavrin to re-establish  \r"
  "contact with the database.\r\rClick the OK button to close down Tavrin and \rensure that the MySQL server is "
  "running before starting \rTavrin again.\r\rTo prevent this error in the future, increase the value of \rthe "
  "variable \"wait_timeout\" in your mysql.ini file (e.g. my.ini).";
const char *const kSQLServerLostText =
  "Your Microsoft SQL server cannot be contacted at the moment.\rIt is necessary to restart Tavrin to re-establish  "
  "\rcontact with the database.\r\rClick the OK button to close down Tavrin and \rensure that the Microsoft SQL "
  "server is running before starting \rTavrin again.";

} // namespace

TCaughtException TCaughtException::From(const std::exception &AException)
{
  TCaughtException caught;
  // The program's own exceptions come first because they carry a class name and a QString message.
  // Others get a fixed name, and what() is read as UTF-8.
  if (const auto *own = dynamic_cast<const Exception *>(&AException)) {
    caught.ClassName = CrashClassName(own->ClassName());
    caught.Message = own->Message();
    // The type is tested here because Decide sees only the flattened copy; classes derived from
    // EQWJAudioFile count too.
    caught.TagLibrary = dynamic_cast<const EQWJAudioFile *>(own) != nullptr;
    if (const auto *ado = dynamic_cast<const EAdoError *>(own)) {
      caught.ErrorCode = ado->ErrorCode();
      caught.SqlState = ado->SqlState();
    }
  } else if (dynamic_cast<const std::bad_alloc *>(&AException)) {
    caught.ClassName = QStringLiteral("EOutOfMemory");
    caught.Message = QStringLiteral("Out of memory");
  } else {
    caught.ClassName = QStringLiteral("Exception");
    caught.Message = QString::fromUtf8(AException.what());
  }
  return caught;
}

bool TCrashHook::IsMySQLLost(const TCaughtException &AException)
{
  // The client's numbers: server gone away, connection lost during a query, cannot connect.
  if (AException.ClassName == QLatin1String("EAdoError") &&
      (AException.ErrorCode == 2006 || AException.ErrorCode == 2013 || AException.ErrorCode == 2003))
    return true;
  // The wording counts for every class, so a lost server is also recognised when the error carries
  // none of the numbers above.
  return Has(AException.Message, "MySQL server has gone away") ||
         Has(AException.Message, "Can't connect to MySQL server on");
}

bool TCrashHook::IsSQLServerLost(const TCaughtException &AException, TDatabaseType AEngine)
{
  if (AException.ClassName != QLatin1String("EAdoError"))
    return false;
  // These SQLSTATEs are the ODBC codes for a broken communication link and for a failure to
  // establish the connection.
  if (AException.SqlState == QLatin1String("08S01") || AException.SqlState == QLatin1String("08001"))
    return true;
  // The ODBC driver puts "[FreeTDS][SQL Server]" before every message of the server; the words count only in
  // what follows, or every failed statement would close the program.
  static const QRegularExpression prefixes(QStringLiteral("^(\\[[^\\]]*\\])+"));
  // For example "[FreeTDS][SQL Server]Invalid column name" becomes "Invalid column name", which no
  // longer contains "SQL Server" and so is not taken for a lost connection.
  const QString text = QString(AException.Message).remove(prefixes);
  // The first two texts must be the whole message, ignoring case; the others may stand anywhere in
  // it. SHUTDOWN counts only when the engine is dtMSSQL.
  return text.compare(QLatin1String("Anslutningen bröts"), Qt::CaseInsensitive) == 0 ||
         text.compare(QLatin1String("Connection failure"), Qt::CaseInsensitive) == 0 || Has(text, "SSPI") ||
         Has(text, "SQL Server") || Has(text, "[DBNETLIB]") || (Has(text, "SHUTDOWN") && AEngine == dtMSSQL);
}

// Call this once per exception, since a lost connection raises a counter. The branches are tried
// in order: tag library errors, errors worth a report, lost connections, then what remains.
TCrashDecision TCrashHook::Decide(const TCaughtException &AException, TDatabaseType AEngine)
{
  const QString &name = AException.ClassName;
  const QString &message = AException.Message;
  const bool mysqlLost = IsMySQLLost(AException);
  const bool sqlServerLost = IsSQLServerLost(AException, AEngine);
  const bool socketError = Has(message, "Socket Error");
  const bool closedDataSet =
    name == QLatin1String("EAdoError") && message == QLatin1String("Operation is not allowed when the object is closed.");
  const bool audioLibrary = Has(message, "bass.dll");
  const bool browserLibrary = Has(message, "ieframe.dll");

  // An error is worth a report unless it matches one of these known conditions, so an unfamiliar
  // class or message ends in the report question.
  const bool reportWorth =
    !(closedDataSet || socketError || audioLibrary || mysqlLost || sqlServerLost || browserLibrary ||
      ClassIn(name, {"EOutOfMemory", "EConvertError", "ERegistryException", "EFOpenError", "EFCreateError"}) ||
      message == QLatin1String("Error writing FLAC file"));

  TCrashDecision decision;
  if (AException.TagLibrary) {
    if (Has(message, "File not found")) {
      decision.Outcome = TCrashOutcome::Message;
      decision.Text = message + QStringLiteral("\r\n\r\nThe file could have been moved from outside Tavrin.");
    } else {
      decision.Outcome = TCrashOutcome::ReportWindow;
      decision.SavePlaylist = true;
    }
  } else if (reportWorth) {
    decision.Outcome = TCrashOutcome::ReportQuestion;
    decision.Text = FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(565), {message});
    // The message is part of the ident, so errors with different texts are kept apart in the
    // storage of the "don't show" answers.
    decision.DontShowIdent = QStringLiteral("Exception_") + message;
    decision.SavePlaylist = true;
  } else if (mysqlLost || sqlServerLost) {
    // The program gives up on the fourth lost MySQL server of the run, on the first lost SQL Server.
    int &count = mysqlLost ? FMySQLErrorCount : FSQLServerErrorCount;
    // The count is compared before it is raised: for MySQL 0, 1 and 2 give Reconnect and 3 gives
    // CloseProgram, while for SQL Server 0 already closes. When both flags are set, the MySQL
    // count and text are used.
    if (count == (mysqlLost ? 3 : 0)) {
      decision.Outcome = TCrashOutcome::CloseProgram;
      decision.Text = QString::fromUtf8(mysqlLost ? kMySQLLostText : kSQLServerLostText);
    } else {
      decision.Outcome = TCrashOutcome::Reconnect;
    }
    ++count;
  } else if (!(browserLibrary || socketError || closedDataSet || audioLibrary ||
               ClassIn(name, {"EOutOfResources", "EThread", "ERegistryException", "EFOpenError", "EFCreateError"}))) {
    // Of the cases left, EOutOfMemory, EConvertError and the FLAC writing error get here; the
    // others keep the decision's default outcome and stay without a text.
    decision.Outcome = TCrashOutcome::Message;
    decision.Text = message;
  }
  return decision;
}

void TTavrinMainForm::ExceptionNotify(const std::exception &AException)
{
  try {
    const TCaughtException caught = TCaughtException::From(AException);
    // Logged before anything is decided or shown, so the entry is written even if a later step
    // throws.
    AddToLog(QStringLiteral("Unhandled exception: ") + caught.Message + QLatin1Char(' ') + caught.ClassName, elError);
    const TCrashDecision decision =
      FCrashHook.Decide(caught, TDatabaseType(TTavrinSession::GetInstance()->DatabaseType()));
    auto showReport = [&]() {
      // An exception of the program's own goes to the report window as it is; any other is wrapped
      // with the flattened message, since the window takes an Exception.
      if (const auto *own = dynamic_cast<const Exception *>(&AException))
        TBugForm::ShowForException(*own);
      else
        TBugForm::ShowForException(Exception(caught.Message));
    };
    // Done before the question or the report window opens, so the playlist does not depend on what
    // the user answers there.
    if (decision.SavePlaylist && Glo()->PLSDM())
      Glo()->PLSDM()->StoreNowPlayingPlayList();
    switch (decision.Outcome) {
    case TCrashOutcome::Nothing:
      break;
    case TCrashOutcome::Message:
      MessageDlg(decision.Text, mtError, QMessageBox::Ok);
      break;
    case TCrashOutcome::ReportQuestion:
      if (DSAMessageDlgEx(decision.Text, mtConfirmation, QMessageBox::Yes | QMessageBox::No, mrNo,
                          decision.DontShowIdent, DSADefaultStorage()) == mrYes)
        showReport();
      break;
    case TCrashOutcome::ReportWindow:
      showReport();
      break;
    case TCrashOutcome::Reconnect:
      // The busy state is cleared first, and also when there is no data module to reconnect.
      TTavrinSession::GetInstance()->SetBusy(false);
      if (FDataModule)
        FDataModule->RefreshConnection();
      break;
    case TCrashOutcome::CloseProgram:
      MessageDlg(decision.Text, mtError, QMessageBox::Ok);
      // Reached once the message box has been answered; close() sends the window a close event
      // rather than ending the process on the spot.
      close();
      break;
    }
  } catch (...) {
    // the last line of failure handling raises nothing itself
  }
}

} // namespace tavrin
