/*
 * Creates collection databases in a file or on a server, tests and lists servers, and checks a
 * database's version once the upgrade chain has run. The SQL Server and MySQL entry points fix the
 * engine and, for tests, whether a database is looked at, then hand on to CreateServerDatabase,
 * ListDatabases or TestServer. Those open short-lived connections from the parameters
 * TDatabaseConnection builds and turn a caught Exception into a message box. UpgradeDatabase works
 * on the caller's connection instead and closes it when the check fails.
 */
#include "database/CorvalentiDbLib.h"

#include "foundation/Journal.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/UpgradeDataModule.h"
#include "platform/xml/Xml.h"

#include <QFile>

namespace tavrin {

// The code and text are stored before OnUpdate runs, because the handler is given nothing but this
// object and reads them through NotifyCode and StringValue. The session's copy is set even when no
// handler is attached.
void TQWJBNotificationObject::NotifyClient(int code, const QString &text)
{
  DbSession().SetQWJBMessage(text);
  FNotifyCode = code;
  FStringValue = text;
  if (OnUpdate)
    OnUpdate(*this);
}

// An existing file is refused by throwing inside the method's own try, so it ends in the same
// message box and false answer as an error from the database.
bool TCorvalentiDbLib::CreateAccessDatabase(const QString &AFilename)
{
  try {
    // Without this check the schema statements would run against whatever the existing file
    // already holds.
    if (QFile::exists(AFilename))
      throw EAdoError(QStringLiteral("The file %1 exists already").arg(AFilename));
    TAdoConnectParams p = TDatabaseConnection::GetConnectionParamsByParams(dtAccess, AFilename, {}, {}, {}, {}, 0);
    // The parameter builder leaves this off so that a plain open makes no file; it has to be on
    // before the connection is constructed from p.
    p.CreateFile = true;
    TAdoConnection con(p);
    schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
    return true;
  } catch (const Exception &e) {
    DatabaseUI().ShowMessage(TDatabaseMessageKind::Error, e.Message());
    return false;
  }
}

// A name cannot be bound as a statement value, so it becomes part of the SQL text and its closing
// quote character has to be doubled. The name a]b gives [a]]b] on SQL Server, and a`b gives `a``b`
// on MySQL. An opening "[" inside the brackets needs no doubling.
QString TCorvalentiDbLib::QuotedDatabaseName(TDatabaseType AType, const QString &ADatabaseName)
{
  if (AType == dtMySQL)
    return QLatin1Char('`') + QString(ADatabaseName).replace(QStringLiteral("`"), QStringLiteral("``")) + QLatin1Char('`');
  if (AType == dtMSSQL)
    return QLatin1Char('[') + QString(ADatabaseName).replace(QStringLiteral("]"), QStringLiteral("]]")) + QLatin1Char(']');
  return QString();
}

QString TCorvalentiDbLib::CreateDatabaseStatement(TDatabaseType AType, const QString &ADatabaseName)
{
  // MySQL's older utf8 character set stops at three bytes a character; utf8mb4 also holds the
  // four-byte ones.
  if (AType == dtMySQL)
    return QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(QuotedDatabaseName(AType, ADatabaseName));
  if (AType == dtMSSQL)
    return QStringLiteral("CREATE DATABASE %1").arg(QuotedDatabaseName(AType, ADatabaseName));
  return QString();
}

// Works in two connections: the first names no database, since the one wanted does not exist yet,
// and the second opens the new database to build its tables. An Exception in either step gives a
// message box and false.
bool TCorvalentiDbLib::CreateServerDatabase(TDatabaseType AType, const QString &ADatabaseName,
                                            const QString &AServerName, const QString &AUserName,
                                            const QString &APassword, int APort)
{
  try {
    {
      // The inner block ends this server-level connection before the one to the new database is
      // made.
      TAdoConnection server(
          TDatabaseConnection::GetConnectionParamsByParams(AType, {}, {}, AServerName, AUserName, APassword, APort));
      server.Execute(CreateDatabaseStatement(AType, ADatabaseName));
    }
    TAdoConnection con(TDatabaseConnection::GetConnectionParamsByParams(AType, {}, ADatabaseName, AServerName,
                                                                        AUserName, APassword, APort));
    schema::CreateSchema(con, AType, schema::kCurrentMinor);
    return true;
  } catch (const Exception &e) {
    DatabaseUI().ShowMessage(TDatabaseMessageKind::Error, e.Message());
    return false;
  }
}

bool TCorvalentiDbLib::CreateMSSQLDatabase(const QString &ADatabaseName, const QString &AServerName,
                                           const QString &AUserName, const QString &APassword, int APort)
{
  return CreateServerDatabase(dtMSSQL, ADatabaseName, AServerName, AUserName, APassword, APort);
}

bool TCorvalentiDbLib::CreateMYSQLDatabase(const QString &ADatabaseName, const QString &AServerName,
                                           const QString &AUserName, const QString &APassword, int APort)
{
  return CreateServerDatabase(dtMySQL, ADatabaseName, AServerName, AUserName, APassword, APort);
}

// Keeps document order, repeated names and empty texts: a root whose children hold "x", "" and "x"
// gives three entries.
QStringList TCorvalentiDbLib::ParseDatabaseList(const QString &AXml)
{
  QStringList names;
  xml::XmlDocument doc;
  if (!doc.LoadOutsideXml(AXml))
    return names;
  for (const xml::XmlNode &node : doc.DocumentElement().ChildElements())
    names << node.Text();
  return names;
}

// Returns the masked connection text whether or not the listing worked, so the answer is no sign
// of success. After an Exception the user has seen a message and AResult holds just the rows read
// before it.
QString TCorvalentiDbLib::ListDatabases(TDatabaseType AType, const QString &AServerName, const QString &AUserName,
                                        const QString &APassword, int APort, QStringList &AResult)
{
  AResult.clear();
  const QString description =
      TDatabaseConnection::GetConnectionStringByParams(AType, {}, {}, AServerName, AUserName, APassword, APort);
  try {
    TAdoConnection server(
        TDatabaseConnection::GetConnectionParamsByParams(AType, {}, {}, AServerName, AUserName, APassword, APort));
    // The MySQL list comes in the server's own order, the other one sorted by name. Both carry the
    // name in the first column, which is why one loop can read either.
    auto rs = server.Query(AType == dtMySQL ? QStringLiteral("SHOW DATABASES")
                                            : QStringLiteral("SELECT name FROM sys.databases ORDER BY name"));
    for (; !rs->Eof(); rs->MoveNext())
      AResult << rs->Field(0).toString();
  } catch (const Exception &e) {
    DatabaseUI().ShowMessage(TDatabaseMessageKind::Error, e.Message());
  }
  return description;
}

QString TCorvalentiDbLib::GetExistingMSSQLDatabases(const QString &AServerName, const QString &AUserName,
                                                    const QString &APassword, int APort, QStringList &AResult)
{
  return ListDatabases(dtMSSQL, AServerName, AUserName, APassword, APort, AResult);
}

QString TCorvalentiDbLib::GetExistingMYSQLDatabases(const QString &AServerName, const QString &AUserName,
                                                    const QString &APassword, int APort, QStringList &AResult)
{
  return ListDatabases(dtMySQL, AServerName, AUserName, APassword, APort, AResult);
}

// ADatabase chooses the depth of the test. When false, only the login to the server is tried and
// success is announced; when true, the named database must open and hold our version table, and
// success is silent.
bool TCorvalentiDbLib::TestServer(TDatabaseType AType, const QString &ADatabaseName, const QString &AServerName,
                                  const QString &AUserName, const QString &APassword, int APort, bool ADatabase)
{
  QString error;
  try {
    // With ADatabase false the name is left out, so a server can be tested before the database
    // exists.
    TAdoConnection con(TDatabaseConnection::GetConnectionParamsByParams(
        AType, {}, ADatabase ? ADatabaseName : QString(), AServerName, AUserName, APassword, APort));
    // Opened explicitly because the server-only test runs no statement that could show a failed
    // login.
    con.Open();
    // The condition 1 = 0 returns no rows, yet the server still has to resolve the table and the
    // column, so a database without them raises an error here.
    if (ADatabase)
      con.Query(QStringLiteral("SELECT version FROM tblVersion WHERE 1 = 0"));
  } catch (const Exception &e) {
    error = e.Message();
  }
  if (!error.isNull()) {
    DatabaseUI().ShowMessage(TDatabaseMessageKind::Error,
                             error.isEmpty() ? QStringLiteral("Unable to connect to the selected server") : error);
    return false;
  }
  if (!ADatabase)
    DatabaseUI().ShowMessage(TDatabaseMessageKind::Information, QStringLiteral("Connection successfull"));
  return true;
}

// The database name plays no part in this test: TestServer drops it when its last argument is
// false.
bool TCorvalentiDbLib::TestConnectMSSQL(const QString &ADatabaseName, const QString &AServerName,
                                        const QString &AUserName, const QString &APassword, int APort)
{
  return TestServer(dtMSSQL, ADatabaseName, AServerName, AUserName, APassword, APort, false);
}

bool TCorvalentiDbLib::TestConnectMYSQL(const QString &ADatabaseName, const QString &AServerName,
                                        const QString &AUserName, const QString &APassword, int APort)
{
  return TestServer(dtMySQL, ADatabaseName, AServerName, AUserName, APassword, APort, false);
}

// Unlike TestConnectMSSQL, this needs the named database to exist and to contain tblVersion.
bool TCorvalentiDbLib::TestConnectMSSQLDatabase(const QString &ADatabaseName, const QString &AServerName,
                                                const QString &AUserName, const QString &APassword, int APort)
{
  return TestServer(dtMSSQL, ADatabaseName, AServerName, AUserName, APassword, APort, true);
}

bool TCorvalentiDbLib::TestConnectMYSQLDatabase(const QString &ADatabaseName, const QString &AServerName,
                                                const QString &AUserName, const QString &APassword, int APort)
{
  return TestServer(dtMySQL, ADatabaseName, AServerName, AUserName, APassword, APort, true);
}

// The upgrade runs first and the version is read afterwards, so the check judges the result of the
// chain. With AVerify false nothing is read and the answer is true. On a false answer the
// connection is closed before returning, and the caller must not go on using it as open.
bool TCorvalentiDbLib::UpgradeDatabase(TAdoConnection &AConnection, const std::function<void()> &AOnUpdate,
                                       const TQWJBConnection &AConnectionData, bool AVerify, int AType)
{
  Q_UNUSED(AConnectionData);
  AddToLog(QStringLiteral("Upgrade(1)"), elInfo);
  AddToLog(QStringLiteral("Upgrade(2)"), elInfo);
  Q_UNUSED(AType); // the chain reads the engine of the connection itself
  AddToLog(QStringLiteral("Upgrade(3)"), elInfo);
  // This call stands outside the try below, so an exception from the chain goes on to the caller
  // instead of becoming a false answer.
  TUpgradeDataModule::UpgradeDataBase(AConnection);
  AddToLog(QStringLiteral("Upgrade(4)"), elInfo);
  TQWJBNotificationObject sink;
  // AOnUpdate may be empty, and calling an empty std::function throws, hence the test. The
  // reference captures are sound because sink does not outlive this call.
  sink.OnUpdate = [&](TQWJBNotificationObject &) {
    if (AOnUpdate)
      AOnUpdate();
  };
  // Our tables are made at the current version, so the library has no upgrade of its own to run; it answers
  // whether the database is one of ours at that version.
  AddToLog(QStringLiteral("Upgrade(8)"), elInfo);
  bool result = true;
  if (AVerify) {
    try {
      // The version is compared as text first, so it must match kCurrentVersion character for
      // character. Otherwise its number decides: "3.1" passes, while "abc" converts to 0 and
      // fails.
      const QString version = AConnection.Scalar(QStringLiteral("SELECT version FROM tblVersion")).toString();
      bool isNumber = false;
      // Versions from 3 on belong to later programs and are left as they are.
      result = version == QLatin1String(schema::kCurrentVersion) || version.toDouble(&isNumber) >= 3;
      if (!result) {
        const QString text = QStringLiteral("The database is at version \"%1\", not %2.")
                                 .arg(version, QLatin1String(schema::kCurrentVersion));
        // Notifies before the message box is shown, so the session's message and the caller's
        // callback already have the exact text. The box itself only points to the log.
        sink.NotifyClient(0, text);
        DatabaseUI().ShowMessage(TDatabaseMessageKind::Error,
                                 QStringLiteral("Error upgrading database.\nThe error has been logged to the application log."));
        AddToLog(QStringLiteral("Upgrade error: ") + text, elError);
      }
    } catch (const Exception &e) {
      // An unreadable version table is logged and counts as a failed check, but shows no message
      // box, unlike a wrong version.
      AddToLog(QStringLiteral("Upgrade error: ") + e.Message(), elError);
      result = false;
    }
  }
  AddToLog(QStringLiteral("Upgrade(9)"), elInfo);
  if (!result)
    AConnection.Close();
  return result;
}

// The same constant that UpgradeDatabase compares with and that the create methods' schema is
// checked against after a connect.
QString TCorvalentiDbLib::CurrentDBVersion()
{
  return QString::fromLatin1(schema::kCurrentVersion);
}

} // namespace tavrin
