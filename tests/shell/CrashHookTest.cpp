/*
 * Checks what the crash hook decides for a caught exception, given its type, text and error codes,
 * the database engine in use and the losses the same hook has already seen. Both tests turn the
 * exception into a TCaughtException and pass it to Decide, keeping one hook through a series
 * because its count carries over from one decision to the next. The first test walks a table of
 * made-up exceptions and needs no server. The second gets real errors by killing a MariaDB
 * connection, and is skipped where there is no server.
 */
#include "shell/mainwindow/CrashHook.h"

#include "common/TestTranslation.h"
#include "foundation/Errors.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/registry/Hive.h"
#include "platform_ado/AdoTestEngines.h"
#include "tags/QWJAudioFileHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavrin {
namespace {

using O = TCrashOutcome;

// Each row: one exception, the engine in use, and the outcomes of raising it again and again in one run.
TEST(CrashHookTest, OutcomesFollowTheExceptionAndTheRun)
{
  test::TestTranslation();
  struct Case
  {
    const char *Name;
    // A function, so that the exception is made anew for each round of the row.
    std::function<std::exception_ptr()> Raise;
    TDatabaseType Engine;
    // One entry for each decision by the same hook, so the length of the list sets how often the
    // exception is raised.
    std::vector<O> Outcomes;
    const char *TextPart;  // in the first decision's text
  } cases[] = {
    {"socket error", [] { return std::make_exception_ptr(Exception(QStringLiteral("Socket Error # 10054"))); },
     dtAccess, {O::Nothing}, ""},
    {"file open error", [] { return std::make_exception_ptr(EFileOpenError(QStringLiteral("Cannot open"))); },
     dtAccess, {O::Nothing}, ""},
    {"registry error", [] { return std::make_exception_ptr(ERegistryException(QStringLiteral("hive"))); },
     dtAccess, {O::Nothing}, ""},
    {"convert error: a plain box", [] { return std::make_exception_ptr(EConvertError(QStringLiteral("'x' is no number"))); },
     dtAccess, {O::Message}, "'x' is no number"},
    {"out of memory: a plain box", [] { return std::make_exception_ptr(std::bad_alloc()); }, dtAccess,
     {O::Message}, "Out of memory"},
    {"FLAC write: a plain box", [] { return std::make_exception_ptr(Exception(QStringLiteral("Error writing FLAC file"))); },
     dtAccess, {O::Message}, "FLAC"},
    {"browser library", [] { return std::make_exception_ptr(Exception(QStringLiteral("fault in ieframe.dll"))); },
     dtAccess, {O::Nothing}, ""},
    {"tag library, missing file", [] {
       // The wording matters as well as the type: this text gives a plain message, while the same
       // type with "Bad frame" in the next row gives the report window.
       return std::make_exception_ptr(EQWJAudioFile(QStringLiteral("File not found (/m/a.mp3)")));
     }, dtAccess, {O::Message}, "moved from outside Tavrin"},
    {"tag library, other", [] { return std::make_exception_ptr(EQWJAudioFile(QStringLiteral("Bad frame"))); },
     dtAccess, {O::ReportWindow}, ""},
    {"anything else: the question", [] { return std::make_exception_ptr(Exception(QStringLiteral("List index out of bounds"))); },
     dtAccess, {O::ReportQuestion, O::ReportQuestion}, "List index out of bounds"},
    {"MySQL gone, client number", [] {
       // Three losses ask for a reconnect and the fourth closes the program. The fifth entry shows
       // that closing is not final: a further loss asks for a reconnect again.
       return std::make_exception_ptr(EAdoError(QStringLiteral("Server has gone away"), 2006));
     }, dtMySQL, {O::Reconnect, O::Reconnect, O::Reconnect, O::CloseProgram, O::Reconnect}, ""},
    {"MySQL lost during a query", [] {
       return std::make_exception_ptr(EAdoError(QStringLiteral("Lost connection to server during query"), 2013));
     }, dtMySQL, {O::Reconnect, O::Reconnect, O::Reconnect, O::CloseProgram}, ""},
    {"MySQL by its text", [] {
       // A plain Exception brings no client error number, so this loss has to be known by its
       // message.
       return std::make_exception_ptr(Exception(QStringLiteral("Can't connect to MySQL server on 'db' (111)")));
     }, dtMySQL, {O::Reconnect, O::Reconnect, O::Reconnect, O::CloseProgram}, ""},
    {"SQL Server link lost", [] {
       // The order is the reverse of MySQL's: the first loss closes the program and the later ones
       // reconnect. The error number is 0 here, which leaves the text and the state 08S01 to tell
       // the loss.
       return std::make_exception_ptr(EAdoError(QStringLiteral("[FreeTDS][SQL Server]Write to the server failed"), 0,
                                                QStringLiteral("08S01")));
     }, dtMSSQL, {O::CloseProgram, O::Reconnect, O::Reconnect}, "Microsoft SQL server cannot be contacted"},
    {"SQL Server by its text", [] {
       return std::make_exception_ptr(EAdoError(QStringLiteral("Connection failure")));
     }, dtMSSQL, {O::CloseProgram}, ""},
    {"SQL Server shutting down, on SQL Server", [] {
       return std::make_exception_ptr(EAdoError(QStringLiteral("[FreeTDS][SQL Server]SHUTDOWN is in progress.")));
     }, dtMSSQL, {O::CloseProgram}, ""},
    {"the same text on the file database", [] {
       // Same exception as in the row above; only the engine differs, and that turns CloseProgram
       // into the ordinary question.
       return std::make_exception_ptr(EAdoError(QStringLiteral("[FreeTDS][SQL Server]SHUTDOWN is in progress.")));
     }, dtAccess, {O::ReportQuestion}, ""},
    // The driver's prefix names the server on every message: an ordinary failure is no lost server.
    {"a failed statement on SQL Server", [] {
       return std::make_exception_ptr(EAdoError(QStringLiteral("[FreeTDS][SQL Server]Invalid object name 'x'."), 0,
                                                QStringLiteral("42S02")));
     }, dtMSSQL, {O::ReportQuestion}, "Invalid object name"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // A new hook for each row, because it counts losses. With a shared one, the second MySQL row
    // would start from the count the first had left.
    TCrashHook hook;
    for (size_t i = 0; i < c.Outcomes.size(); ++i) {
      TCaughtException caught;
      // Really thrown and caught, so From gets a live exception by its base class. A row raising
      // something not derived from std::exception would escape this handler.
      try {
        std::rethrow_exception(c.Raise());
      } catch (const std::exception &e) {
        caught = TCaughtException::From(e);
      }
      const TCrashDecision d = hook.Decide(caught, c.Engine);
      EXPECT_EQ(int(d.Outcome), int(c.Outcomes[i])) << "decision " << i;
      if (i == 0) {
        EXPECT_TRUE(d.Text.contains(QString::fromUtf8(c.TextPart))) << qPrintable(d.Text);
        if (d.Outcome == O::ReportQuestion) {
          // The identifier includes the message, for example "Exception_List index out of bounds",
          // so different messages get different identifiers.
          EXPECT_EQ(d.DontShowIdent, QStringLiteral("Exception_") + caught.Message);
          EXPECT_TRUE(d.Text.startsWith(QLatin1String("An unexpected error occurred"))) << qPrintable(d.Text);
        }
        // The playlist is to be saved for exactly the two report outcomes; a plain message, a
        // reconnect or a close must leave the flag false.
        EXPECT_EQ(d.SavePlaylist, d.Outcome == O::ReportQuestion || d.Outcome == O::ReportWindow);
      }
    }
  }
}

// On the private server: our connection killed from a second one raises what the hook takes for a lost server,
// and the connection opened again works.
TEST(CrashHookTest, KilledMariaDbConnectionIsALostServer)
{
  if (!test::HaveTestMariaDb())
    GTEST_SKIP() << "no MariaDB server";
  test::TestTranslation();
  const TAdoConnectParams params = test::TestMariaDbServer();
  // Two connections to the same server: admin has to outlive each kill to carry out the next one.
  TAdoConnection ours(params), admin(params);
  TCrashHook hook;
  std::vector<O> outcomes;
  for (int i = 0; i < 4; ++i) {
    // Read again in each round, because the reopened connection has a new id.
    const qint64 id = ours.Scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    admin.Execute(QStringLiteral("KILL CONNECTION ?"), {id});
    try {
      ours.Scalar(QStringLiteral("SELECT 1"));
      // This does not leave the loop; the round then adds no outcome, so the comparison at the end
      // fails too.
      ADD_FAILURE() << "the killed connection answered";
    } catch (const std::exception &e) {
      const TCaughtException caught = TCaughtException::From(e);
      EXPECT_TRUE(TCrashHook::IsMySQLLost(caught)) << qPrintable(caught.Message) << " " << caught.ErrorCode;
      const TCrashDecision d = hook.Decide(caught, dtMySQL);
      outcomes.push_back(d.Outcome);
      if (d.Outcome == O::Reconnect) {
        // Closed first, then opened, so the next round starts with a working connection. The
        // CloseProgram branch does not reopen, which is fine only because the fourth round is the
        // last: a fifth would fail at its id query, outside the try.
        ours.Close();
        ours.Open();
        EXPECT_EQ(ours.Scalar(QStringLiteral("SELECT 1")).toInt(), 1);
      } else {
        EXPECT_TRUE(d.Text.contains(QStringLiteral("wait_timeout")));
      }
    }
  }
  EXPECT_EQ(outcomes, (std::vector<O>{O::Reconnect, O::Reconnect, O::Reconnect, O::CloseProgram}));
  // The loss that led to CloseProgram is counted as well: three reconnects and one close make 4.
  EXPECT_EQ(hook.MySQLErrorCount(), 4);
}

} // namespace
} // namespace tavrin
