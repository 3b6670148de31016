#pragma once

#include "database/DatabaseConnection.h"
#include "platform/ado/AdoConnection.h"

#include <QStringList>

#include <functional>

namespace tavrin {

// The settings of one database as the connect routine hands them over.
struct TQWJBConnection
{
  QString DBFile;
  QString DBName;
  QString DBServer;
  QString DBUser;
  QString DBPassword;  // in memory only, never logged
  int DBPort = 0;
};

// Receives the progress messages of the database library's long operations.
class TQWJBNotificationObject
{
public:
  std::function<void(TQWJBNotificationObject &)> OnUpdate;
  int NotifyCode() const { return FNotifyCode; }
  QString StringValue() const { return FStringValue; }
  // Stores the message as the session's library message, then calls OnUpdate.
  void NotifyClient(int code, const QString &text);

private:
  int FNotifyCode = 0;
  QString FStringValue;
};

// The database library: creates collection databases with their tables, tests and lists servers, and runs
// the schema upgrade of every connect. Failures that the user should see go to the message boxes.
class TCorvalentiDbLib
{
public:
  static bool CreateAccessDatabase(const QString &AFilename);
  static bool CreateMSSQLDatabase(const QString &ADatabaseName, const QString &AServerName, const QString &AUserName,
                                  const QString &APassword, int APort);
  static bool CreateMYSQLDatabase(const QString &ADatabaseName, const QString &AServerName, const QString &AUserName,
                                  const QString &APassword, int APort);
  static QString GetExistingMSSQLDatabases(const QString &AServerName, const QString &AUserName,
                                           const QString &APassword, int APort, QStringList &AResult);
  static QString GetExistingMYSQLDatabases(const QString &AServerName, const QString &AUserName,
                                           const QString &APassword, int APort, QStringList &AResult);
  static bool TestConnectMSSQL(const QString &ADatabaseName, const QString &AServerName, const QString &AUserName,
                               const QString &APassword, int APort);
  static bool TestConnectMYSQL(const QString &ADatabaseName, const QString &AServerName, const QString &AUserName,
                               const QString &APassword, int APort);
  static bool TestConnectMSSQLDatabase(const QString &ADatabaseName, const QString &AServerName,
                                       const QString &AUserName, const QString &APassword, int APort);
  static bool TestConnectMYSQLDatabase(const QString &ADatabaseName, const QString &AServerName,
                                       const QString &AUserName, const QString &APassword, int APort);
  // Runs the upgrade chain on the open connection, then checks the database; the connection is open again
  // afterwards when the answer is true.
  static bool UpgradeDatabase(TAdoConnection &AConnection, const std::function<void()> &AOnUpdate,
                              const TQWJBConnection &AConnectionData, bool AVerify, int AType);
  static QString CurrentDBVersion();

  // The statement that creates a database on a server, its name written as a quoted identifier.
  static QString CreateDatabaseStatement(TDatabaseType AType, const QString &ADatabaseName);
  // A database name as a quoted identifier of the server: "[...]" with "]" doubled on SQL Server, "`...`" with
  // the backquote doubled on MySQL; empty for other engines.
  static QString QuotedDatabaseName(TDatabaseType AType, const QString &ADatabaseName);
  // The names a database list answer holds: the texts of the root element's children. Empty for a text that
  // does not parse.
  static QStringList ParseDatabaseList(const QString &AXml);

private:
  static bool CreateServerDatabase(TDatabaseType AType, const QString &ADatabaseName, const QString &AServerName,
                                   const QString &AUserName, const QString &APassword, int APort);
  static QString ListDatabases(TDatabaseType AType, const QString &AServerName, const QString &AUserName,
                               const QString &APassword, int APort, QStringList &AResult);
  static bool TestServer(TDatabaseType AType, const QString &ADatabaseName, const QString &AServerName,
                         const QString &AUserName, const QString &APassword, int APort, bool ADatabase);
};

} // namespace tavrin
