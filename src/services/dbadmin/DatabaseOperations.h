#pragma once

#include "database/DatabaseConnection.h"
#include "platform/ado/AdoTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tavrin {

class TAdoConnection;
class TManagementDataModule;
class TRecentDBManager;
class TTavrinDataModule;

// How a compaction of the file database ended.
enum class TCompactResult {
  Compacted,
  NothingToDo,            // SQL Server is the engine in use: the action does not apply
  BackgroundCacheActive,  // refused: the cache worker has the database open
  Failed                  // the source is as it was; Message says why
};

struct TCompactOutcome
{
  TCompactResult Result = TCompactResult::Failed;
  QString Message;
};

// The compacted copy's name beside the database: the file name with "1" appended.
QString CompactCopyName(const QString &ASource);

// Compacts the file database ASource. A copy left by an earlier attempt is removed; the copy is written by
// "VACUUM INTO" beside it, checked ("PRAGMA quick_check", and the track table read), and only then renamed
// over the source in one step. AMain, when given, is the main connection on the source: it is closed for the
// rename and opened again whatever the outcome. The rename is refused while another connection of this
// process or another keeps the source's write-ahead log (its rows would be lost with the old file).
TCompactOutcome CompactFileDatabase(const QString &ASource, TAdoConnection *AMain, bool ABackgroundCacheActive);

// "DROP DATABASE" with the name quoted for the server; empty for the file database.
QString DropDatabaseStatement(TDatabaseType AType, const QString &ADatabaseName);

// One step of the SQL Server optimisation: the progress text and the statement.
struct TOptimizeStep
{
  QString Progress;
  QString Statement;
};
// The five index defragmentations of the collection's big tables, the database name quoted.
std::vector<TOptimizeStep> OptimizeSteps(const QString &ADatabaseName);

// Runs a statement on a server connection made of these parameters: the database library's road by default; the
// SQL Server paths are tested on a fake of it.
using TServerStatementRunner = std::function<void(const TAdoConnectParams &, const QString &)>;
void RunServerStatement(const TAdoConnectParams &AParams, const QString &AStatement);

// Removes a listed server database from the recent list, and first from the server when ADrop is set. False
// with the server's message in AError when the DROP fails: the entry is then kept.
bool RemoveServerDatabase(TRecentDBManager &ARecent, TDatabaseType AType, const QString &AName, const QString &AServer,
                          const QString &AUserName, const QString &APassword, int APort, bool ADrop,
                          QString &AError, const TServerStatementRunner &ARun = RunServerStatement);

// Removes a listed file database from the recent list, and with AFromDisk moves the file and its "-wal" and
// "-shm" files to the desktop's trash first. False with the reason in AError when the file cannot be moved: the
// entry is then kept.
bool RemoveFileDatabase(TRecentDBManager &ARecent, const QString &AFolder, const QString &AName, bool AFromDisk,
                        QString &AError);

// The version "tblVersion" holds ("" without a row), read over a connection of these parameters.
QString ReadDatabaseVersion(const TAdoConnectParams &AParams);
// Whether a database of this version must be upgraded before this program can use it.
bool DatabaseNeedsUpgrade(const QString &AVersion);

// The server's own databases, which the open dialogs never list: "master", "model", "msdb" and "tempdb" on SQL
// Server, "information_schema" and "mysql" on MySQL (compared exactly: a "Master" is the user's).
bool IsSystemDatabase(TDatabaseType AType, const QString &AName);
// The names of a server's list that the open dialogs show, in the order received.
QStringList UserDatabases(TDatabaseType AType, const QStringList &ANames);
// Why a new database may not have this name (empty when it may): a square bracket on SQL Server, an apostrophe
// on MySQL.
QString NewDatabaseNameProblem(TDatabaseType AType, const QString &AName);
// The port of the MySQL dialogs' edit: a decimal number, 0 (the default port) when it is none.
int DatabasePortFromText(const QString &AText);

// Housekeeping: album rows no track uses, then artists, genres and labels nothing uses.
void HousekeepDatabase(TManagementDataModule &AManagement, TTavrinDataModule &AData);

} // namespace tavrin
