// MySQL and MariaDB servers through MariaDB Connector/C. Statements with values go through the prepared
// statement protocol, so a value never becomes SQL text; statements without values use the text protocol
// (some of them, such as SHOW and KILL, cannot be prepared on every server).
#include "platform/ado/AdoDriver.h"
#include "platform/ado/StatementCache.h"

#include <QDateTime>

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace tavrin {

namespace {

// What a column's value is: the server hands every value over as text (or bytes).
TAdoValueKind FieldKind(const MYSQL_FIELD &field)
{
  switch (field.type) {
  case MYSQL_TYPE_TINY:
  case MYSQL_TYPE_SHORT:
  case MYSQL_TYPE_LONG:
  case MYSQL_TYPE_INT24:
  case MYSQL_TYPE_LONGLONG:
  case MYSQL_TYPE_YEAR:
    return TAdoValueKind::Integer;
  case MYSQL_TYPE_FLOAT:
  case MYSQL_TYPE_DOUBLE:
  case MYSQL_TYPE_DECIMAL:
  case MYSQL_TYPE_NEWDECIMAL:
    return TAdoValueKind::Real;
  case MYSQL_TYPE_DATETIME:
  case MYSQL_TYPE_TIMESTAMP:
  case MYSQL_TYPE_DATE:
    return TAdoValueKind::DateTime;
  case MYSQL_TYPE_TINY_BLOB:
  case MYSQL_TYPE_MEDIUM_BLOB:
  case MYSQL_TYPE_LONG_BLOB:
  case MYSQL_TYPE_BLOB:
  case MYSQL_TYPE_STRING:
  case MYSQL_TYPE_VAR_STRING:
    return field.charsetnr == 63 ? TAdoValueKind::Bytes : TAdoValueKind::Text;
  default:
    return TAdoValueKind::Text;
  }
}

QVariant ConvertText(const char *data, unsigned long length, const MYSQL_FIELD &field)
{
  if (!data)
    return QVariant();
  const QByteArray raw(data, qsizetype(length));
  switch (FieldKind(field)) {
  case TAdoValueKind::Integer:
    return QVariant(raw.toLongLong());
  case TAdoValueKind::Real:
    return QVariant(raw.toDouble());
  case TAdoValueKind::DateTime:
    return AdoParseDateTime(QByteArrayView(raw));
  case TAdoValueKind::Bytes:
    return QVariant(raw);
  default:
    return QVariant(QString::fromUtf8(raw));
  }
}

// A row of either protocol: every value is the server's text (or bytes), a null pointer for NULL.
class TMariaRow final : public TAdoEngineRow<TMariaRow>
{
public:
  TMariaRow(const MYSQL_FIELD *AFields, unsigned ACount) : FFields(AFields), FCount(int(ACount))
  {
    FKinds.reserve(ACount);
    for (unsigned c = 0; c < ACount; ++c)
      FKinds.push_back(FieldKind(AFields[c]));
  }
  void Set(const char *const *AData, const unsigned long *ALengths)
  {
    FData = AData;
    FLengths = ALengths;
  }

  int ColumnCount() const override { return FCount; }
  QString ColumnName(int AIndex) const override
  {
    Check(AIndex);
    return QString::fromUtf8(FFields[AIndex].name);
  }
  TAdoValueKind Kind(int AIndex) const override
  {
    Check(AIndex);
    return FData[AIndex] ? FKinds[size_t(AIndex)] : TAdoValueKind::Null;
  }
  // Every field of ACell is written: it may hold the value of another row.
  void CellInto(int AIndex, TAdoCell &ACell) const
  {
    const char *data = FData[AIndex];
    const TAdoValueKind kind = data ? FKinds[size_t(AIndex)] : TAdoValueKind::Null;
    const unsigned long length = FLengths[AIndex];
    ACell.Kind = kind;
    ACell.Int = 0;
    ACell.Real = 0;
    ACell.Bytes = {};
    switch (kind) {
    case TAdoValueKind::Null:
      break;
    case TAdoValueKind::Integer:
      std::from_chars(data, data + length, ACell.Int);
      break;
    case TAdoValueKind::Real:
      std::from_chars(data, data + length, ACell.Real);
      break;
    default:
      ACell.Bytes = QByteArrayView(data, qsizetype(length));
    }
  }
  qint64 Int64(int AIndex) const override
  {
    switch (Kind(AIndex)) {
    case TAdoValueKind::Null:
      return 0;
    case TAdoValueKind::Integer: {
      qint64 value = 0;
      std::from_chars(FData[AIndex], FData[AIndex] + FLengths[AIndex], value);
      return value;
    }
    default:
      return Value(AIndex).toLongLong();
    }
  }
  QByteArrayView Utf8(int AIndex) const override
  {
    switch (Kind(AIndex)) {
    case TAdoValueKind::Text:
    case TAdoValueKind::DateTime:
    case TAdoValueKind::Bytes:
      return QByteArrayView(FData[AIndex], qsizetype(FLengths[AIndex]));
    default:
      return {};
    }
  }
  QVariant Value(int AIndex) const override
  {
    Check(AIndex);
    return ConvertText(FData[AIndex], FLengths[AIndex], FFields[AIndex]);
  }

private:
  void Check(int AIndex) const
  {
    if (AIndex < 0 || AIndex >= FCount)
      AdoNoField(AIndex);
  }

  const MYSQL_FIELD *FFields;
  int FCount;
  std::vector<TAdoValueKind> FKinds;
  const char *const *FData = nullptr;
  const unsigned long *FLengths = nullptr;
};

class TMariaDbDriver final : public TAdoDriver
{
public:
  ~TMariaDbDriver() override { Close(); }

  void Open(const TAdoConnectParams &params) override
  {
    Close();
    FDb = mysql_init(nullptr);
    if (!FDb)
      throw EAdoError(QStringLiteral("Out of memory"));
    mysql_optionsv(FDb, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const unsigned int timeout = 30;
    mysql_optionsv(FDb, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    if (params.Tls != TAdoTls::Off) {
      // TLS whenever the server offers it; with Require the login fails without it, and the server's
      // certificate must verify.
      mysql_ssl_set(FDb, nullptr, nullptr, nullptr, nullptr, nullptr);
      if (params.Tls == TAdoTls::Require) {
        const my_bool on = 1;
        mysql_optionsv(FDb, MYSQL_OPT_SSL_ENFORCE, &on);
        mysql_optionsv(FDb, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
      }
    }
    const QByteArray host = params.Host.toUtf8();
    const QByteArray user = params.User.toUtf8();
    QByteArray password = params.Password.Reveal().toUtf8();
    const QByteArray db = params.Database.toUtf8();
    MYSQL *ok = mysql_real_connect(FDb, host.isEmpty() ? "localhost" : host.constData(), user.constData(),
                                   password.constData(), db.isEmpty() ? nullptr : db.constData(),
                                   unsigned(params.Port > 0 ? params.Port : 3306), nullptr,
                                   CLIENT_MULTI_STATEMENTS | CLIENT_FOUND_ROWS);
    password.fill('\0');
    if (!ok) {
      const QString msg = QString::fromUtf8(mysql_error(FDb));
      const int code = int(mysql_errno(FDb));
      Close();
      throw EAdoError(msg, code);
    }
  }

  void Close() override
  {
    FStatements.Clear();
    if (FDb) {
      mysql_close(FDb);
      FDb = nullptr;
    }
  }

  TAdoRawResult Run(const QString &sql, const QVariantList &values, bool wantRows) override
  {
    TAdoCollectingSink sink(wantRows);
    sink.Result.RowsAffected = Read(sql, values, sink);
    // A result's rows count as affected only where they were kept.
    if (!wantRows && !sink.Result.Names.isEmpty())
      sink.Result.RowsAffected = 0;
    return std::move(sink.Result);
  }

  qint64 Read(const QString &sql, const QVariantList &values, TAdoRowSink &ASink) override
  {
    if (!FDb)
      throw EAdoError(QStringLiteral("The connection is closed"));
    return values.isEmpty() ? RunText(sql, ASink) : RunPrepared(sql, values, ASink);
  }

  qint64 LastInsertId() override { return FDb ? qint64(mysql_insert_id(FDb)) : -1; }
  qint64 ServerProcessId() override { return FDb ? qint64(mysql_thread_id(FDb)) : -1; }
  void Begin() override { Run(QStringLiteral("START TRANSACTION"), {}, false); }

private:
  [[noreturn]] void Fail() { throw EAdoError(QString::fromUtf8(mysql_error(FDb)), int(mysql_errno(FDb))); }

  // Answers the rows of the last result, or the rows the last statement changed.
  qint64 RunText(const QString &sql, TAdoRowSink &ASink)
  {
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(FDb, text.constData(), (unsigned long)text.size()) != 0)
      Fail();
    qint64 affected = 0;
    // Rows that are only kept come from the server as they are read: held first by the client library too, a
    // large result took its size twice over and a pass more over it. A sink that may run statements of its own
    // meanwhile gets the rows of a result held whole, since the connection is free again only after the last.
    const bool stream = ASink.OnlyKeepsRows();
    for (;;) {
      MYSQL_RES *res = stream ? mysql_use_result(FDb) : mysql_store_result(FDb);
      if (res) {
        struct TResGuard
        {
          MYSQL_RES *Res;
          ~TResGuard() { mysql_free_result(Res); }
        } resGuard{res};
        TMariaRow row(mysql_fetch_fields(res), mysql_num_fields(res));
        ASink.Columns(row);
        affected = 0;
        bool more = true;
        while (MYSQL_ROW values = mysql_fetch_row(res)) {
          ++affected;
          if (!more)
            continue;
          row.Set(values, mysql_fetch_lengths(res));
          more = ASink.Row(row);
        }
        // The end of streamed rows, or a failure on the way (the connection lost, the server's error).
        if (stream && mysql_errno(FDb) != 0)
          Fail();
      } else if (mysql_field_count(FDb) != 0) {
        Fail();
      } else {
        ASink.Columns(TMariaRow(nullptr, 0));  // the result is this statement's, without rows
        affected = qint64(mysql_affected_rows(FDb));
      }
      const int more = mysql_next_result(FDb);
      if (more > 0)
        Fail();
      if (more < 0)
        break;
    }
    return affected;
  }

  // Parameter buffers of one run; they must outlive mysql_stmt_execute. The binds point into the other
  // members, so a copy would point into the original.
  struct TParams
  {
    TParams(const TParams &) = delete;
    TParams &operator=(const TParams &) = delete;

    std::vector<MYSQL_BIND> Binds;
    std::vector<QByteArray> Texts;
    std::vector<long long> Ints;
    std::vector<double> Reals;
    std::vector<MYSQL_TIME> Times;
    std::vector<my_bool> Nulls;

    explicit TParams(const QVariantList &values)
        : Binds(size_t(values.size())), Texts(Binds.size()), Ints(Binds.size()), Reals(Binds.size()),
          Times(Binds.size()), Nulls(Binds.size())
    {
      for (size_t i = 0; i < Binds.size(); ++i) {
        MYSQL_BIND &b = Binds[i];
        std::memset(&b, 0, sizeof b);
        const QVariant &v = values[qsizetype(i)];
        if (!v.isValid() || v.isNull()) {
          Nulls[i] = 1;
          b.buffer_type = MYSQL_TYPE_NULL;
          b.is_null = &Nulls[i];
          continue;
        }
        switch (AdoValueKind(v)) {
        case TAdoValueKind::Integer:
          Ints[i] = v.toLongLong();
          b.buffer_type = MYSQL_TYPE_LONGLONG;
          b.buffer = &Ints[i];
          break;
        case TAdoValueKind::Real:
          Reals[i] = v.toDouble();
          b.buffer_type = MYSQL_TYPE_DOUBLE;
          b.buffer = &Reals[i];
          break;
        case TAdoValueKind::DateTime: {
          const QDateTime dt = v.toDateTime();
          MYSQL_TIME &t = Times[i];
          std::memset(&t, 0, sizeof t);
          t.year = unsigned(dt.date().year());
          t.month = unsigned(dt.date().month());
          t.day = unsigned(dt.date().day());
          t.hour = unsigned(dt.time().hour());
          t.minute = unsigned(dt.time().minute());
          t.second = unsigned(dt.time().second());
          t.time_type = MYSQL_TIMESTAMP_DATETIME;
          b.buffer_type = MYSQL_TYPE_DATETIME;
          b.buffer = &t;
          break;
        }
        case TAdoValueKind::Bytes:
          Texts[i] = v.toByteArray();
          b.buffer_type = MYSQL_TYPE_BLOB;
          b.buffer = Texts[i].data();
          b.buffer_length = (unsigned long)Texts[i].size();
          break;
        default:
          Texts[i] = v.toString().toUtf8();
          b.buffer_type = MYSQL_TYPE_STRING;
          b.buffer = Texts[i].data();
          b.buffer_length = (unsigned long)Texts[i].size();
          break;
        }
      }
    }
  };

  // Closes the statement unless it goes back into the cache.
  struct TStmtGuard
  {
    MYSQL_STMT *Stmt = nullptr;
    ~TStmtGuard()
    {
      if (Stmt)
        mysql_stmt_close(Stmt);
    }
    MYSQL_STMT *Release() { return std::exchange(Stmt, nullptr); }
  };

  static bool BindAndExecute(MYSQL_STMT *stmt, TParams &params)
  {
    return (params.Binds.empty() || mysql_stmt_bind_param(stmt, params.Binds.data()) == 0) &&
           mysql_stmt_execute(stmt) == 0;
  }

  qint64 RunPrepared(const QString &sql, const QVariantList &values, TAdoRowSink &ASink)
  {
    const QByteArray text = sql.toUtf8();
    TParams params(values);
    TStmtGuard guard{FStatements.Take(text)};
    if (guard.Stmt && !BindAndExecute(guard.Stmt, params)) {
      // A kept statement whose tables changed shape since it was prepared is prepared anew; the server
      // refuses it, or the client when its columns differ, before anything was changed.
      const unsigned int error = mysql_stmt_errno(guard.Stmt);
      if (error != CR_NEW_STMT_METADATA && error != ER_NEED_REPREPARE)
        throw EAdoError(QString::fromUtf8(mysql_stmt_error(guard.Stmt)), int(mysql_stmt_errno(guard.Stmt)));
      mysql_stmt_close(guard.Release());
    }
    if (!guard.Stmt) {
      guard.Stmt = mysql_stmt_init(FDb);
      if (!guard.Stmt)
        Fail();
      if (mysql_stmt_prepare(guard.Stmt, text.constData(), (unsigned long)text.size()) != 0)
        throw EAdoError(QString::fromUtf8(mysql_stmt_error(guard.Stmt)), int(mysql_stmt_errno(guard.Stmt)));
      if (mysql_stmt_param_count(guard.Stmt) != (unsigned long)values.size())
        throw EAdoError(QStringLiteral("The statement takes %1 values, %2 given")
                            .arg(mysql_stmt_param_count(guard.Stmt))
                            .arg(values.size()));
      if (!BindAndExecute(guard.Stmt, params))
        throw EAdoError(QString::fromUtf8(mysql_stmt_error(guard.Stmt)), int(mysql_stmt_errno(guard.Stmt)));
    }
    MYSQL_STMT *stmt = guard.Stmt;
    auto failStmt = [&]() { throw EAdoError(QString::fromUtf8(mysql_stmt_error(stmt)), int(mysql_stmt_errno(stmt))); };

    MYSQL_RES *meta = mysql_stmt_result_metadata(stmt);
    if (!meta) {
      const qint64 affected = qint64(mysql_stmt_affected_rows(stmt));
      KeepCached(text, guard.Release());
      return affected;
    }
    struct MetaGuard
    {
      MYSQL_RES *m;
      ~MetaGuard() { mysql_free_result(m); }
    } metaGuard{meta};
    const unsigned n = mysql_num_fields(meta);
    TMariaRow row(mysql_fetch_fields(meta), n);
    ASink.Columns(row);
    // Every column arrives as text (or bytes) and is converted like the text protocol's values.
    std::vector<MYSQL_BIND> out(n);
    std::vector<QByteArray> buffers(n, QByteArray(256, Qt::Uninitialized));
    std::vector<QByteArray> longer(n);
    std::vector<unsigned long> lengths(n);
    std::vector<my_bool> isNull(n), errors(n);
    std::vector<const char *> data(n);
    for (unsigned c = 0; c < n; ++c) {
      std::memset(&out[c], 0, sizeof(MYSQL_BIND));
      out[c].buffer_type = MYSQL_TYPE_STRING;
      out[c].buffer = buffers[c].data();
      out[c].buffer_length = (unsigned long)buffers[c].size();
      out[c].length = &lengths[c];
      out[c].is_null = &isNull[c];
      out[c].error = &errors[c];
    }
    if (mysql_stmt_bind_result(stmt, out.data()) != 0)
      failStmt();
    qint64 rows = 0;
    bool more = true;
    for (;;) {
      const int rc = mysql_stmt_fetch(stmt);
      if (rc == MYSQL_NO_DATA)
        break;
      if (rc == 1)
        failStmt();
      ++rows;
      if (!more)
        continue;
      for (unsigned c = 0; c < n; ++c) {
        if (isNull[c]) {
          data[c] = nullptr;
        } else if (lengths[c] > (unsigned long)buffers[c].size()) {
          // Longer than the buffer: fetch the whole column separately.
          longer[c] = QByteArray(qsizetype(lengths[c]), Qt::Uninitialized);
          MYSQL_BIND one;
          std::memset(&one, 0, sizeof one);
          one.buffer_type = MYSQL_TYPE_STRING;
          one.buffer = longer[c].data();
          one.buffer_length = lengths[c];
          if (mysql_stmt_fetch_column(stmt, &one, c, 0) != 0)
            failStmt();
          data[c] = longer[c].constData();
        } else {
          data[c] = buffers[c].constData();
        }
      }
      row.Set(data.data(), lengths.data());
      more = ASink.Row(row);
    }
    KeepCached(text, guard.Release());
    return rows;
  }

  // A statement run again costs one round trip instead of three (prepare, execute, close).
  void KeepCached(const QByteArray &ASql, MYSQL_STMT *AStmt)
  {
    if (mysql_stmt_more_results(AStmt)) {
      // Further results (of a procedure) would be in the way of the next statement; closing discards them.
      mysql_stmt_close(AStmt);
      return;
    }
    FStatements.Keep(ASql, AStmt);
  }

  TStatementCache<MYSQL_STMT, mysql_stmt_close> FStatements;
  MYSQL *FDb = nullptr;
};

} // namespace

std::unique_ptr<TAdoDriver> MakeMariaDbDriver()
{
  return std::make_unique<TMariaDbDriver>();
}

} // namespace tavrin
