/*
 * Turns database settings into two parallel forms: a connection text with the password masked, and
 * a TAdoConnectParams that carries the real one and is what connections are opened with. Each form
 * comes in an "active" variant, filled from the stored settings, and a "ByParams" variant, filled
 * from the caller's arguments. The two forms are built separately, so a change to a default, such
 * as MySQL's port 3306, has to be made in both BuildText and GetConnectionParamsByParams.
 */
#include "database/DatabaseConnection.h"

#include "database/DatabaseEnvironment.h"
#include "database/RegTavrinDatabaseSettings.h"

#include <QFileInfo>

namespace tavrin {

namespace {

// Five stars whatever the password, so the text does not even give away its length.
const QString kMaskedPassword = QStringLiteral("*****");

// The one builder of the texts; `active` selects the forms of the configured database, which differ a little
// from those built from parameters.
QString BuildText(TDatabaseType type, const QString &file, const QString &name, const QString &server,
                  const QString &user, bool hasPassword, int port, bool active)
{
  // Only the presence of a password reaches this function, never the password itself. An empty
  // result here makes the SQL Server and MySQL branches leave the password part out.
  const QString password = hasPassword ? kMaskedPassword : QString();
  switch (type) {
  case dtAccess:
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=True").arg(file);
  case dtMSSQL: {
    // Without a name the parameter form leaves the catalog out, which describes a connection to
    // the server as a whole. The active form writes it even when the name is empty.
    const QString catalog = (active || !name.isEmpty()) ? QStringLiteral("Initial Catalog=%1; ").arg(name) : QString();
    // No user name means Windows login, the same rule that sets IntegratedLogin in
    // GetConnectionParamsByParams.
    if (user.isEmpty())
      return QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=True;%1Data Source=%2")
          .arg(catalog, server);
    // The password travels inside the user part: user "ann" with a password, database "Music" and
    // server "srv" give "User ID=ann;Password=*****;Initial Catalog=Music; Data Source=srv".
    const QString userPart = password.isEmpty() ? user : QStringLiteral("%1;Password=%2").arg(user, password);
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;User ID=%1;%2Data Source=%3")
        .arg(userPart, catalog, server);
  }
  case dtMySQL: {
    QString userPart = user;
    // The two forms differ by one blank before PASSWORD and, below, by one after the database
    // part. Anything that compares these texts depends on that spacing.
    if (!password.isEmpty())
      userPart = active ? QStringLiteral("%1; PASSWORD=%2").arg(user, password)
                        : QStringLiteral("%1;PASSWORD=%2").arg(user, password);
    QString dbPart;
    if (active)
      dbPart = QStringLiteral("DATABASE=%1;").arg(name);
    else if (!name.isEmpty())
      dbPart = QStringLiteral("DATABASE=%1; ").arg(name);
    // Port 0 stands for "not set" and is written as 3306, as in the connection parameters.
    return QStringLiteral("Provider=MSDASQL.1; DRIVER={MySQL ODBC 5.1 Driver}; SERVER=%1; %2 USER=%3; PORT=%4; "
                          "OPTION=35;Pooling=false;")
        .arg(server, dbPart, userPart)
        .arg(port == 0 ? 3306 : port);
  }
  // Built from parameters, the server and database are fixed values and the arguments for them are
  // ignored; only the active form uses the configured ones. The port is 5432 in both.
  case dtPostgre:
    return QStringLiteral("Provider=MSDASQL.1; DRIVER={PostgreSql ANSI}; SERVER=%1; PORT=5432; DATABASE=%2; "
                          "USER=%3; PASSWORD=%4;")
        .arg(active ? server : QStringLiteral("localhost"), active ? name : QStringLiteral("tavrin7"), user, password);
  default:
    return QString();
  }
}

} // namespace

// Without a stored value the file database is assumed. Otherwise only the low byte counts, so 257
// reads as 1. The result is not checked against the known engines, which is why the switches here
// need their default branches.
TDatabaseType TDatabaseConnection::GetDatabaseTypeFromRegistry()
{
  const std::optional<int> value = DatabaseSettings().DatabaseType();
  if (!value)
    return dtAccess;
  return static_cast<TDatabaseType>(quint8(*value & 0xFF));
}

// PostgreSQL has no case here and gets the unknown text, although connections to it can be built.
QString TDatabaseConnection::DatabaseTypeName(TDatabaseType type)
{
  switch (type) {
  case dtAccess:
    return QStringLiteral("Access");
  case dtMSSQL:
    return QStringLiteral("MS SQL");
  case dtMySQL:
    return QStringLiteral("MySQL");
  default:
    return QStringLiteral("Unknown Database Type");
  }
}

QString TDatabaseConnection::GetDatabaseTypeAsString()
{
  return DatabaseTypeName(GetDatabaseTypeFromRegistry());
}

QString TDatabaseConnection::GetDatabaseServerFromRegistry()
{
  return DatabaseSettings().DatabaseServerName();
}

QString TDatabaseConnection::GetDatabaseNameFromRegistry()
{
  return DatabaseSettings().DatabaseName();
}

QString TDatabaseConnection::GetUsernameFromRegistry()
{
  return DatabaseSettings().DatabaseUserName();
}

QString TDatabaseConnection::GetPasswordFromRegistry()
{
  return DatabaseSettings().DatabasePassword();
}

int TDatabaseConnection::GetPortFromRegistry()
{
  return DatabaseSettings().DatabasePort();
}

QString TDatabaseConnection::GetDatabasePathFromRegistry()
{
  return DatabaseSettings().RecentAccessDatabase();
}

// A one-line description of the configured database. For a file database it shows the file name
// without its folder; for the two servers, the server and database names. Other engines give an
// empty string.
QString TDatabaseConnection::GetDatabaseAsString()
{
  const TDatabaseType type = GetDatabaseTypeFromRegistry();
  switch (type) {
  case dtAccess:
    return QStringLiteral("Type: %1:,  Name: %2")
        .arg(DatabaseTypeName(type), QFileInfo(GetDatabasePathFromRegistry()).fileName());
  case dtMSSQL:
  case dtMySQL:
    return QStringLiteral("Type: %1:,  Server: %2,  Name: %3")
        .arg(DatabaseTypeName(type), GetDatabaseServerFromRegistry(), GetDatabaseNameFromRegistry());
  default:
    return QString();
  }
}

// AOverriddenDatabase replaces the file path alone, so it changes the text of a file database and
// has no effect on the server engines. The password is read only to see whether there is one.
QString TDatabaseConnection::ActiveConnectionString(const QString &AOverriddenDatabase)
{
  const TDatabaseType type = ConnectionType();
  const QString file = AOverriddenDatabase.isEmpty() ? GetDatabasePathFromRegistry() : AOverriddenDatabase;
  return BuildText(type, file, GetDatabaseNameFromRegistry(), GetDatabaseServerFromRegistry(),
                   DatabaseSettings().DatabaseUserName(), !DatabaseSettings().DatabasePassword().isEmpty(),
                   DatabaseSettings().DatabasePort(), true);
}

// The text may be shown or logged, since APassword is reduced to whether it is empty. It cannot be
// used to log in with a password; GetConnectionParamsByParams serves that.
QString TDatabaseConnection::GetConnectionStringByParams(TDatabaseType ADatabaseType, const QString &AFilename,
                                                         const QString &ADatabaseName, const QString &AServerName,
                                                         const QString &AUserName, const QString &APassword, int APort)
{
  return BuildText(ADatabaseType, AFilename, ADatabaseName, AServerName, AUserName, !APassword.isEmpty(), APort,
                   false);
}

// Engine Type 5 is the Jet 4.x file format. This is a text only; CreateAccessDatabase makes its
// file through TAdoConnectParams with CreateFile on.
QString TDatabaseConnection::ConnectionStringAccessCreateDB(const QString &AFilename)
{
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Jet OLEDB:Engine Type=5").arg(AFilename);
}

// Fills the same parameters as the ByParams variant from the stored settings, with
// AOverriddenDatabase replacing just the file path. The result holds the real password and must
// not be logged.
TAdoConnectParams TDatabaseConnection::ActiveConnectionParams(const QString &AOverriddenDatabase)
{
  const TDatabaseType type = ConnectionType();
  TAdoConnectParams p = GetConnectionParamsByParams(
      type, AOverriddenDatabase.isEmpty() ? GetDatabasePathFromRegistry() : AOverriddenDatabase,
      GetDatabaseNameFromRegistry(), GetDatabaseServerFromRegistry(), DatabaseSettings().DatabaseUserName(),
      DatabaseSettings().DatabasePassword(), DatabaseSettings().DatabasePort());
  // Has to come after the call above, which has already put in localhost and the fixed database
  // name. The port stays 5432, matching BuildText.
  if (type == dtPostgre) {
    // The configured server and database, where a database given by parameters is always the local one.
    p.Host = GetDatabaseServerFromRegistry();
    p.Database = GetDatabaseNameFromRegistry();
  }
  return p;
}

// Each engine takes only the arguments it needs: the file database uses AFilename alone, the
// others ignore it. An empty ADatabaseName on SQL Server or MySQL leaves Database empty, which is
// how the database library connects to a server to list or create databases. An engine without a
// case throws, so callers that must not throw build the parameters inside their try.
TAdoConnectParams TDatabaseConnection::GetConnectionParamsByParams(TDatabaseType ADatabaseType,
                                                                   const QString &AFilename,
                                                                   const QString &ADatabaseName,
                                                                   const QString &AServerName,
                                                                   const QString &AUserName,
                                                                   const QString &APassword, int APort)
{
  TAdoConnectParams p;
  switch (ADatabaseType) {
  case dtAccess:
    p.Engine = TAdoEngine::Sqlite;
    p.File = AFilename;
    p.CreateFile = false; // opening never makes a database; creating one is its own step
    break;
  case dtMSSQL:
    p.Engine = TAdoEngine::Odbc;
    p.OdbcDriver = QString::fromLatin1(kSqlServerOdbcDriver);
    p.Host = AServerName;
    // Passed on as given, so 0 stays 0 here, unlike MySQL below where it becomes 3306.
    p.Port = APort;
    p.Database = ADatabaseName;
    // An empty user name selects the Windows login. User and password then stay unset, and a
    // password given without a user is dropped.
    p.IntegratedLogin = AUserName.isEmpty();
    if (!p.IntegratedLogin) {
      p.User = AUserName;
      p.Password.Set(APassword);
    }
    break;
  case dtMySQL:
    p.Engine = TAdoEngine::MySql;
    p.Host = AServerName;
    p.Port = APort == 0 ? 3306 : APort;
    p.Database = ADatabaseName;
    p.User = AUserName;
    p.Password.Set(APassword);
    break;
  case dtPostgre:
    p.Engine = TAdoEngine::Odbc;
    p.OdbcDriver = QString::fromLatin1(kPostgreOdbcDriver);
    p.Host = QStringLiteral("localhost");
    p.Port = 5432;
    p.Database = QStringLiteral("tavrin7");
    p.User = AUserName;
    p.Password.Set(APassword);
    break;
  default:
    // Reached for a stored type byte that matches no engine, as GetDatabaseTypeFromRegistry casts
    // without checking.
    throw EAdoError(QStringLiteral("Unknown Database Type"));
  }
  return p;
}

} // namespace tavrin
