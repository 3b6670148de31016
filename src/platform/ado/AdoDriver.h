#pragma once

#include "platform/ado/AdoTypes.h"

#include <QDateTime>

#include <memory>

namespace tavrin {

// What each engine's driver does for TAdoConnection. Statements carry "?" placeholders for their values.
class TAdoDriver
{
public:
  virtual ~TAdoDriver() = default;
  virtual void Open(const TAdoConnectParams &params) = 0;
  virtual void Close() = 0;
  // Runs one statement (or, without values, a script of several) and collects the rows of the last one.
  virtual TAdoRawResult Run(const QString &sql, const QVariantList &values, bool wantRows) = 0;
  virtual qint64 LastInsertId() = 0;
  // The server's id of this session (MySQL); -1 where the engine has none.
  virtual qint64 ServerProcessId() { return -1; }
  virtual void Begin() { Run(QStringLiteral("BEGIN"), {}, false); }
  virtual void Commit() { Run(QStringLiteral("COMMIT"), {}, false); }
  virtual void Rollback() { Run(QStringLiteral("ROLLBACK"), {}, false); }
};

std::unique_ptr<TAdoDriver> MakeSqliteDriver();
std::unique_ptr<TAdoDriver> MakeMariaDbDriver();
std::unique_ptr<TAdoDriver> MakeOdbcDriver();

// Text of a date-time as every engine takes it in a literal or a parameter.
inline QString AdoDateTimeText(const QDateTime &dt)
{
  return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
QVariant AdoParseDateTime(const QString &text);

} // namespace tavrin
