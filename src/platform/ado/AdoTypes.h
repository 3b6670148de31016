#pragma once

#include "base/Exception.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

namespace tavrin {

// A failure of the database engine; the message is the engine's own, with the client library's error number
// (MySQL) or the first SQLSTATE (ODBC) where the engine gives one.
class EAdoError : public Exception
{
public:
  explicit EAdoError(QString message, int errorCode = 0, QString sqlState = QString())
    : Exception(std::move(message)), FErrorCode(errorCode), FSqlState(std::move(sqlState))
  {
  }
  QString ClassName() const override { return QStringLiteral("EAdoError"); }
  int ErrorCode() const { return FErrorCode; }
  const QString &SqlState() const { return FSqlState; }

private:
  int FErrorCode = 0;
  QString FSqlState;
};

// What a value is to the drivers that bind it and to the record set that compares it: the one list of the
// numeric types.
enum class TAdoValueKind { Null, Integer, Real, Bytes, DateTime, Text };

inline TAdoValueKind AdoValueKind(const QVariant &v)
{
  if (!v.isValid() || v.isNull())
    return TAdoValueKind::Null;
  switch (v.typeId()) {
  case QMetaType::Bool:
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
    return TAdoValueKind::Integer;
  case QMetaType::Double:
  case QMetaType::Float:
    return TAdoValueKind::Real;
  case QMetaType::QByteArray:
    return TAdoValueKind::Bytes;
  case QMetaType::QDateTime:
    return TAdoValueKind::DateTime;
  default:
    return TAdoValueKind::Text;
  }
}

// The engines this layer reaches. The file database is SQLite; SQL Server and the ODBC bridge go through
// unixODBC (FreeTDS for SQL Server).
enum class TAdoEngine { Sqlite, MySql, Odbc };

// Whether a server login uses TLS: when the server offers it, required, or never.
enum class TAdoTls { Prefer, Require, Off };

// A password held in memory scrambled with a random key of this process, so that it does not lie readable
// in a connection object or in a copy of the parameters. Reveal() gives it back for the moment of a login.
class TAdoSecret
{
public:
  TAdoSecret() = default;
  explicit TAdoSecret(const QString &clear) { Set(clear); }
  void Set(const QString &clear);
  QString Reveal() const;
  bool IsEmpty() const { return FData.isEmpty(); }

private:
  QByteArray FData;
};

// Everything a connection is opened from. Each value stays separate up to the driver's own call, so that no
// value can add attributes to a connection text.
struct TAdoConnectParams
{
  TAdoEngine Engine = TAdoEngine::Sqlite;
  QString File;         // SQLite: the database file
  QString Host;         // servers
  int Port = 0;         // 0: the driver's default
  QString User;
  TAdoSecret Password;
  QString Database;
  QString OdbcDriver;   // ODBC: driver name or path of the driver library
  bool IntegratedLogin = false;  // SQL Server login without user name (Kerberos through FreeTDS)
  TAdoTls Tls = TAdoTls::Prefer;
  int BusyTimeoutMs = 10000;     // SQLite: how long a writer waits for a lock
  bool CreateFile = true;        // SQLite: create the file when it is missing
  bool LogWritesInRuns = false;  // SQLite: the log's frames written in runs (SqliteLogWrites.h)
};

// The collation of names on the file database, registered on each of its connections: equal when equal
// after Unicode case folding.
inline constexpr const char *kSqliteNameCollation = "UNICODE_NOCASE";

// The rows of one result, as the driver delivered them.
struct TAdoRawResult
{
  QStringList Names;
  std::vector<QVariantList> Rows;
  qint64 RowsAffected = -1;
};

} // namespace tavrin
