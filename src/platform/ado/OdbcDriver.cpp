// SQL Server (FreeTDS) and the ODBC bridge through unixODBC.
#include "platform/ado/OdbcDriver.h"

#include "platform/ado/AdoDriver.h"

#include <QDateTime>
#include <QRegularExpression>

#include <sql.h>
#include <sqlext.h>

#include <cstring>

namespace tavrin {

namespace {

// Builds the attribute text of an ODBC connection and runs SQL through that connection. Open
// passes the text from OdbcConnectionText to the driver manager and sets FConnected, which Run
// checks before it allocates a statement. Run binds the values, executes, walks the result sets
// and reads cells through Column. Begin turns autocommit off; Commit and Rollback end the
// transaction and turn it on again. ODBC errors become EAdoError with the handle's diagnostic
// records, which have to be read before the handle is used again or freed.
QString Braced(const QString &name, const QString &value)
{
  // The message names the attribute but not its value, so a refused password does not reach the
  // error text.
  if (value.contains(QLatin1Char('}')) || value.contains(QChar(0)))
    throw EAdoError(QStringLiteral("The connection value of %1 holds a character that is not allowed").arg(name));
  // Braces only where a value needs them: some drivers do not take them off again.
  static const QRegularExpression special(QStringLiteral("[;{=]|^\\s|\\s$"));
  // For DATABASE, "a b" gives DATABASE=a b; since only outer blanks count, while "a;b" gives
  // DATABASE={a;b};
  if (!value.contains(special))
    return name + QLatin1Char('=') + value + QLatin1Char(';');
  return name + QStringLiteral("={") + value + QStringLiteral("};");
}

bool IsFreeTds(const QString &driver)
{
  // Matches anywhere in the name, so both "FreeTDS" and a library path such as "libtdsodbc.so"
  // count.
  return driver.contains(QLatin1String("tds"), Qt::CaseInsensitive);
}

} // namespace

// FreeTDS with host db1, port 1433, integrated login and TLS required gives
// DRIVER=FreeTDS;SERVER=db1;PORT=1433;Trusted_Connection=Yes;Encryption=require;
QString OdbcConnectionText(const TAdoConnectParams &params, bool maskPassword)
{
  QString text = Braced(QStringLiteral("DRIVER"), params.OdbcDriver);
  // An empty field, or a port of 0 or below, adds no attribute at all rather than an empty one.
  if (!params.Host.isEmpty())
    text += Braced(QStringLiteral("SERVER"), params.Host);
  if (params.Port > 0)
    text += Braced(QStringLiteral("PORT"), QString::number(params.Port));
  if (!params.Database.isEmpty())
    text += Braced(QStringLiteral("DATABASE"), params.Database);
  // Integrated login wins: a user and password that are also set are left out.
  if (params.IntegratedLogin) {
    text += QStringLiteral("Trusted_Connection=Yes;");
  } else {
    if (!params.User.isEmpty())
      text += Braced(QStringLiteral("UID"), params.User);
    if (!params.Password.IsEmpty())
      text += Braced(QStringLiteral("PWD"), maskPassword ? QStringLiteral("*") : params.Password.Reveal());
  }
  if (IsFreeTds(params.OdbcDriver)) {
    // Any setting other than Require and Off becomes "request", which encrypts when the server
    // offers it.
    const char *mode = params.Tls == TAdoTls::Require ? "require" : params.Tls == TAdoTls::Off ? "off" : "request";
    text += QStringLiteral("Encryption=%1;").arg(QLatin1String(mode));
  }
  return text;
}

namespace {

// The length counts UTF-16 code units, and the copy is writable because the ODBC calls take
// non-const pointers. The later casts to SQLWCHAR need it to be 16 bits wide, as unixODBC has it
// by default.
std::u16string ToWide(const QString &s)
{
  return std::u16string(reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size()));
}

class TOdbcDriver final : public TAdoDriver
{
public:
  ~TOdbcDriver() override { Close(); }

  void Open(const TAdoConnectParams &params) override
  {
    // Drops an earlier connection first; its handles would otherwise be overwritten below and
    // leak.
    Close();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnv)))
      throw EAdoError(QStringLiteral("Cannot create the ODBC environment"));
    // Has to come before the connection handle: the driver manager refuses to allocate one while
    // the environment has no version.
    SQLSetEnvAttr(FEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, FEnv, &FDbc))) {
      Close();
      throw EAdoError(QStringLiteral("Cannot create the ODBC connection"));
    }
    // In seconds, and set before connecting, since it governs the login itself.
    SQLSetConnectAttr(FDbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(30), 0);
    std::u16string text = ToWide(OdbcConnectionText(params, false));
    // NOPROMPT makes incomplete attributes fail instead of opening a dialog.
    const SQLRETURN rc = SQLDriverConnectW(FDbc, nullptr, reinterpret_cast<SQLWCHAR *>(text.data()),
                                           SQLSMALLINT(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    std::fill(text.begin(), text.end(), u'\0');
    if (!SQL_SUCCEEDED(rc)) {
      // Taken before Close, which frees the handle that holds the records.
      EAdoError error = DiagnosticError(SQL_HANDLE_DBC, FDbc);
      Close();
      throw error;
    }
    FConnected = true;
  }

  // Copes with any half-open state and with repeated calls, so Open can use it on each failure
  // path.
  void Close() override
  {
    if (FDbc) {
      // The handle can exist without a connection, when the login failed.
      if (FConnected)
        SQLDisconnect(FDbc);
      // The connection goes before the environment, which cannot be freed while a connection is
      // still allocated on it.
      SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
      FDbc = nullptr;
    }
    if (FEnv) {
      SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
      FEnv = nullptr;
    }
    FConnected = false;
  }

  // Only the last result set is returned: an UPDATE followed by a SELECT of two rows gives, with
  // wantRows, those two rows and RowsAffected 2.
  TAdoRawResult Run(const QString &sql, const QVariantList &values, bool wantRows) override
  {
    if (!FConnected)
      throw EAdoError(QStringLiteral("The connection is closed"));
    SQLHSTMT stmt = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, FDbc, &stmt)))
      throw DiagnosticError(SQL_HANDLE_DBC, FDbc);
    // Frees the statement on every way out. When fail throws, the diagnostics are already copied
    // into the error before this runs.
    struct Guard
    {
      SQLHSTMT s;
      ~Guard() { SQLFreeHandle(SQL_HANDLE_STMT, s); }
    } guard{stmt};
    auto fail = [&]() { throw DiagnosticError(SQL_HANDLE_STMT, stmt); };

    std::u16string text = ToWide(sql);
    // SQLBindParameter keeps addresses that SQLExecute reads later, so these vectors get their
    // full size here and must neither grow nor go out of scope before then.
    std::vector<std::u16string> strings(size_t(values.size()));
    std::vector<QByteArray> bytes(size_t(values.size()));
    std::vector<SQLBIGINT> ints(size_t(values.size()));
    std::vector<double> reals(size_t(values.size()));
    std::vector<SQLLEN> indicators(size_t(values.size()));
    if (!values.isEmpty()) {
      if (!SQL_SUCCEEDED(SQLPrepareW(stmt, reinterpret_cast<SQLWCHAR *>(text.data()), SQLINTEGER(text.size()))))
        fail();
      for (size_t i = 0; i < size_t(values.size()); ++i) {
        const QVariant &v = values[qsizetype(i)];
        const SQLUSMALLINT n = SQLUSMALLINT(i + 1);
        SQLRETURN rc;
        if (!v.isValid() || v.isNull()) {
          // The indicator alone makes the value NULL; the VARCHAR(1) type is nominal and no buffer
          // is read.
          indicators[i] = SQL_NULL_DATA;
          rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &indicators[i]);
        } else {
          switch (AdoValueKind(v)) {
          case TAdoValueKind::Integer:
            ints[i] = v.toLongLong();
            rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &ints[i], 0, nullptr);
            break;
          case TAdoValueKind::Real:
            reals[i] = v.toDouble();
            rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &reals[i], 0, nullptr);
            break;
          case TAdoValueKind::Bytes:
            bytes[i] = v.toByteArray();
            indicators[i] = SQLLEN(bytes[i].size());
            // An empty array declares size 1, as drivers may refuse 0; the indicator of 0 still
            // sends an empty value, not NULL.
            rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY,
                                  SQLULEN(qMax<qsizetype>(1, bytes[i].size())), 0, bytes[i].data(),
                                  SQLLEN(bytes[i].size()), &indicators[i]);
            break;
          default: {
            const QString s = v.typeId() == QMetaType::QDateTime ? AdoDateTimeText(v.toDateTime()) : v.toString();
            strings[i] = ToWide(s);
            // The indicator is in bytes but the column size in characters: "abc" has 6 and 3.
            indicators[i] = SQLLEN(strings[i].size() * sizeof(char16_t));
            rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                  SQLULEN(qMax<size_t>(1, strings[i].size())), 0, strings[i].data(),
                                  SQLLEN(strings[i].size() * sizeof(char16_t)), &indicators[i]);
            break;
          }
          }
        }
        if (!SQL_SUCCEEDED(rc))
          fail();
      }
      const SQLRETURN rc = SQLExecute(stmt);
      // SQL_NO_DATA is no error here: an UPDATE or DELETE that matched no row answers it.
      if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        fail();
    } else {
      const SQLRETURN rc = SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR *>(text.data()), SQLINTEGER(text.size()));
      if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        fail();
    }

    TAdoRawResult result;
    for (;;) {
      TAdoRawResult one;
      SQLSMALLINT cols = 0;
      SQLNumResultCols(stmt, &cols);
      if (cols > 0) {
        std::vector<SQLSMALLINT> types(static_cast<size_t>(cols));
        for (SQLSMALLINT c = 1; c <= cols; ++c) {
          SQLWCHAR name[256];
          SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
          SQLULEN size = 0;
          SQLDescribeColW(stmt, SQLUSMALLINT(c), name, 255, &nameLen, &type, &size, &digits, &nullable);
          one.Names << QString::fromUtf16(reinterpret_cast<const char16_t *>(name), qMin<int>(nameLen, 255));
          types[size_t(c - 1)] = type;
        }
        for (;;) {
          const SQLRETURN rc = SQLFetch(stmt);
          if (rc == SQL_NO_DATA)
            break;
          if (!SQL_SUCCEEDED(rc))
            fail();
          // Unwanted rows are still fetched to the end, so an error raised midway is reported.
          if (!wantRows)
            continue;
          QVariantList row;
          // Left to right, since many drivers let SQLGetData read columns only in ascending order.
          for (SQLSMALLINT c = 1; c <= cols; ++c)
            row << Column(stmt, SQLUSMALLINT(c), types[size_t(c - 1)]);
          one.Rows.push_back(std::move(row));
        }
        one.RowsAffected = qint64(one.Rows.size());
      } else {
        // Stays -1, or is set to it, when the driver cannot tell the count.
        SQLLEN count = -1;
        SQLRowCount(stmt, &count);
        one.RowsAffected = qint64(count);
      }
      result = std::move(one);
      const SQLRETURN more = SQLMoreResults(stmt);
      if (more == SQL_NO_DATA)
        break;
      // An error in a later statement of a batch shows up here.
      if (!SQL_SUCCEEDED(more))
        fail();
    }
    return result;
  }

  qint64 LastInsertId() override
  {
    // The first form is SQL Server's, the second SQLite's. A query that throws or gives no row
    // leads on to the next, and -1 means neither answered.
    for (const char *q : {"SELECT @@IDENTITY", "SELECT last_insert_rowid()"}) {
      try {
        const TAdoRawResult r = Run(QString::fromLatin1(q), {}, true);
        if (!r.Rows.empty() && !r.Rows.front().isEmpty())
          return r.Rows.front().front().toLongLong();
      } catch (const EAdoError &) {
        // this engine lacks the function: try the next
      }
    }
    return -1;
  }

  // ODBC has no call to begin: with autocommit off, the next statement opens the transaction.
  void Begin() override { SetAutoCommit(false); }
  void Commit() override { EndTran(SQL_COMMIT); }
  void Rollback() override { EndTran(SQL_ROLLBACK); }

private:
  void SetAutoCommit(bool on)
  {
    const SQLRETURN rc = SQLSetConnectAttr(
        FDbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0);
    if (!SQL_SUCCEEDED(rc))
      throw DiagnosticError(SQL_HANDLE_DBC, FDbc);
  }

  void EndTran(SQLSMALLINT how)
  {
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, FDbc, how);
    // Read before SetAutoCommit, whose call on the same handle discards the records. A null text
    // means success, which works because Diagnostics falls back to "ODBC error" and so never
    // returns null.
    const QString msg = SQL_SUCCEEDED(rc) ? QString() : Diagnostics(SQL_HANDLE_DBC, FDbc);
    SetAutoCommit(true);
    if (!msg.isNull())
      throw EAdoError(msg);
  }

  static QVariant Column(SQLHSTMT stmt, SQLUSMALLINT c, SQLSMALLINT type)
  {
    SQLLEN ind = 0;
    switch (type) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_BIT: {
      SQLBIGINT v = 0;
      SQLGetData(stmt, c, SQL_C_SBIGINT, &v, 0, &ind);
      return ind == SQL_NULL_DATA ? QVariant() : QVariant(qint64(v));
    }
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DECIMAL:
    case SQL_NUMERIC: {
      double v = 0;
      SQLGetData(stmt, c, SQL_C_DOUBLE, &v, 0, &ind);
      return ind == SQL_NULL_DATA ? QVariant() : QVariant(v);
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
      QByteArray data;
      char buf[4096];
      for (;;) {
        const SQLRETURN rc = SQLGetData(stmt, c, SQL_C_BINARY, buf, sizeof buf, &ind);
        if (rc == SQL_NO_DATA || ind == SQL_NULL_DATA || !SQL_SUCCEEDED(rc))
          break;
        // The indicator tells what was left before this call, not what was written: 10000 bytes
        // arrive as 4096, 4096 and 1808, with indicators 10000, 5904 and 1808.
        const SQLLEN got = (ind == SQL_NO_TOTAL || ind > SQLLEN(sizeof buf)) ? SQLLEN(sizeof buf) : ind;
        data.append(buf, qsizetype(got));
        if (rc == SQL_SUCCESS)
          break;
      }
      return ind == SQL_NULL_DATA ? QVariant() : QVariant(data);
    }
    default: {
      QString text;
      SQLWCHAR buf[2048];
      for (;;) {
        const SQLRETURN rc = SQLGetData(stmt, c, SQL_C_WCHAR, buf, sizeof buf, &ind);
        if (rc == SQL_NO_DATA || ind == SQL_NULL_DATA || !SQL_SUCCEEDED(rc))
          break;
        // Each piece ends in a NUL, so a full buffer carries 2047 characters: a text of 5000
        // arrives as 2047, 2047 and 906.
        const SQLLEN max = SQLLEN(sizeof buf - sizeof(SQLWCHAR));
        const SQLLEN got = (ind == SQL_NO_TOTAL || ind > max) ? max : ind;
        text += QString::fromUtf16(reinterpret_cast<const char16_t *>(buf), qsizetype(got / SQLLEN(sizeof(SQLWCHAR))));
        if (rc == SQL_SUCCESS)
          break;
      }
      if (ind == SQL_NULL_DATA)
        return QVariant();
      // A date text that cannot be parsed comes back as plain text.
      if (type == SQL_TYPE_TIMESTAMP || type == SQL_TYPE_DATE || type == SQL_DATETIME)
        return AdoParseDateTime(text);
      return QVariant(text);
    }
    }
  }

  // The records' texts, and the first record's SQLSTATE.
  static EAdoError DiagnosticError(SQLSMALLINT kind, SQLHANDLE handle)
  {
    QString state;
    QString msg = Diagnostics(kind, handle, &state);
    return EAdoError(std::move(msg), 0, std::move(state));
  }

  static QString Diagnostics(SQLSMALLINT kind, SQLHANDLE handle, QString *AFirstState = nullptr)
  {
    QString msg;
    SQLWCHAR state[6];
    SQLWCHAR text[1024];
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    // Records count from 1, and the call stops succeeding after the last. Their texts are joined
    // by line breaks.
    for (SQLSMALLINT i = 1; SQL_SUCCEEDED(SQLGetDiagRecW(kind, handle, i, state, &native, text, 1023, &len)); ++i) {
      if (!msg.isEmpty())
        msg += QLatin1Char('\n');
      else if (AFirstState)
        *AFirstState = QString::fromUtf16(reinterpret_cast<const char16_t *>(state), 5);
      msg += QString::fromUtf16(reinterpret_cast<const char16_t *>(text), qMin<int>(len, 1023));
    }
    return msg.isEmpty() ? QStringLiteral("ODBC error") : msg;
  }

  SQLHENV FEnv = nullptr;
  SQLHDBC FDbc = nullptr;
  bool FConnected = false;
};

} // namespace

std::unique_ptr<TAdoDriver> MakeOdbcDriver()
{
  return std::make_unique<TOdbcDriver>();
}

} // namespace tavrin
