#pragma once

#include "platform/ado/AdoRow.h"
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
  // Runs it and hands the rows to ASink one at a time, as the engine steps through them; answers the rows
  // affected. A driver without a row of its own hands over the rows of Run().
  virtual qint64 Read(const QString &sql, const QVariantList &values, TAdoRowSink &ASink);
  virtual qint64 LastInsertId() = 0;
  // The server's id of this session (MySQL); -1 where the engine has none.
  virtual qint64 ServerProcessId() { return -1; }
  virtual void Begin() { Run(QStringLiteral("BEGIN"), {}, false); }
  virtual void Commit() { Run(QStringLiteral("COMMIT"), {}, false); }
  virtual void Rollback() { Run(QStringLiteral("ROLLBACK"), {}, false); }
};

// Collects what a read hands over into a raw result: the names and, when wanted, the values of every row of the
// last statement that gives rows.
class TAdoCollectingSink final : public TAdoRowSink
{
public:
  explicit TAdoCollectingSink(bool AWantRows) : FWantRows(AWantRows) {}
  void Columns(const TAdoRow &AColumns) override
  {
    Result.Names.clear();
    Result.Rows.clear();
    for (int c = 0; c < AColumns.ColumnCount(); ++c)
      Result.Names << AColumns.ColumnName(c);
  }
  bool Row(const TAdoRow &ARow) override
  {
    if (!FWantRows)
      return true;
    const int n = ARow.ColumnCount();
    QVariantList values;
    values.reserve(n);
    for (int c = 0; c < n; ++c)
      values << ARow.Value(c);
    Result.Rows.push_back(std::move(values));
    return true;
  }
  bool OnlyKeepsRows() const override { return true; }

  TAdoRawResult Result;

private:
  bool FWantRows;
};

std::unique_ptr<TAdoDriver> MakeSqliteDriver();
std::unique_ptr<TAdoDriver> MakeMariaDbDriver();
std::unique_ptr<TAdoDriver> MakeOdbcDriver();

// Text of a date-time as every engine takes it in a literal or a parameter: Qt's "yyyy-MM-dd HH:mm:ss", put
// together from the fields for the years of four digits (Qt's formatter, asked once a row an add writes, took
// as long as binding the rest of the row).
QString AdoDateTimeText(const QDateTime &dt);
QVariant AdoParseDateTime(const QString &text);
QVariant AdoParseDateTime(QByteArrayView AText);

} // namespace tavrin
