#pragma once

#include "platform/ado/AdoTypes.h"

#include <QString>

namespace tavrin {

// The engine of a collection database, as stored in the settings.
enum TDatabaseType : quint8 { dtUndefined = 0, dtAccess = 1, dtMSSQL = 2, dtMySQL = 3, dtPostgre = 4 };

// The ODBC drivers of the engines reached through ODBC.
inline constexpr const char *kSqlServerOdbcDriver = "FreeTDS";
inline constexpr const char *kPostgreOdbcDriver = "PostgreSQL ANSI";

// Where the collection database lives and how to reach it, read afresh from the settings at every call.
// The connection texts describe a database (for the main window and the logs: a password reads "*****");
// connections are opened from the parameter records, whose values stay apart up to the driver.
class TDatabaseConnection
{
public:
  static TDatabaseType GetDatabaseTypeFromRegistry();
  static TDatabaseType ConnectionType() { return GetDatabaseTypeFromRegistry(); }
  static QString GetDatabaseTypeAsString();
  static QString DatabaseTypeName(TDatabaseType type);
  static QString GetDatabaseServerFromRegistry();
  static QString GetDatabaseNameFromRegistry();
  static QString GetUsernameFromRegistry();
  static QString GetPasswordFromRegistry();
  static int GetPortFromRegistry();
  static QString GetDatabasePathFromRegistry();
  static QString GetDatabaseAsString();

  static QString ActiveConnectionString(const QString &AOverriddenDatabase = QString());
  static QString GetConnectionStringByParams(TDatabaseType ADatabaseType, const QString &AFilename,
                                             const QString &ADatabaseName, const QString &AServerName,
                                             const QString &AUserName, const QString &APassword, int APort);
  static QString ConnectionStringAccessCreateDB(const QString &AFilename);

  // The connections themselves.
  static TAdoConnectParams ActiveConnectionParams(const QString &AOverriddenDatabase = QString());
  static TAdoConnectParams GetConnectionParamsByParams(TDatabaseType ADatabaseType, const QString &AFilename,
                                                       const QString &ADatabaseName, const QString &AServerName,
                                                       const QString &AUserName, const QString &APassword,
                                                       int APort);
};

} // namespace tavrin
