// The file database: SQLite in WAL mode with a busy timeout and foreign keys on.
#include "platform/ado/AdoDriver.h"
#include "platform/ado/SqliteCollation.h"
#include "platform/ado/StatementCache.h"

#include <QDateTime>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tavrin {

QVariant AdoParseDateTime(const QString &text)
{
  QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!dt.isValid())
    dt = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
  return dt.isValid() ? QVariant(dt) : QVariant(text);
}

namespace {

// A LIKE that folds case beyond ASCII, as the name collation does (SQLite's own folds only ASCII).
inline int CodeOf(char c)
{
  return uchar(c);
}
inline int CodeOf(QChar c)
{
  return c.unicode();
}

// LIKE over case-folded text: "%" any run, "_" one character, `escape` takes the next character literally.
// T is a view of characters; Step gives the length of the character at a position (surrogate pairs and
// UTF-8 sequences count as one).
template <class T, class Step>
bool FoldedLike(const T &pattern, qsizetype p, const T &text, qsizetype t, int escape, Step step)
{
  while (p < qsizetype(pattern.size())) {
    const int c = CodeOf(pattern[p]);
    if (c == escape && p + 1 < qsizetype(pattern.size())) {
      if (t >= qsizetype(text.size()) || text[t] != pattern[p + 1])
        return false;
      p += 2;
      ++t;
    } else if (c == '%') {
      while (p < qsizetype(pattern.size()) && CodeOf(pattern[p]) == '%')
        ++p;
      if (p == qsizetype(pattern.size()))
        return true;
      for (qsizetype k = t; k <= qsizetype(text.size()); ++k)
        if (FoldedLike(pattern, p, text, k, escape, step))
          return true;
      return false;
    } else if (c == '_') {
      if (t >= qsizetype(text.size()))
        return false;
      t += step(text, t);
      ++p;
    } else {
      if (t >= qsizetype(text.size()) || text[t] != pattern[p])
        return false;
      ++p;
      ++t;
    }
  }
  return t == qsizetype(text.size());
}

bool IsAscii(const unsigned char *data, int size)
{
  for (int i = 0; i < size; ++i)
    if (data[i] >= 0x80)
      return false;
  return true;
}

void FoldingLike(sqlite3_context *context, int argc, sqlite3_value **argv)
{
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return;
  const unsigned char *patternData = sqlite3_value_text(argv[0]);
  const int patternSize = sqlite3_value_bytes(argv[0]);
  const unsigned char *textData = sqlite3_value_text(argv[1]);
  const int textSize = sqlite3_value_bytes(argv[1]);
  int escape = -1;
  QString escapeText;
  if (argc == 3) {
    escapeText = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[2])),
                                   sqlite3_value_bytes(argv[2]));
    if (escapeText.size() != 1) {
      sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
      return;
    }
  }
  if (IsAscii(patternData, patternSize) && IsAscii(textData, textSize) &&
      (escapeText.isEmpty() || escapeText[0].unicode() < 0x80)) {
    // Most rows: ASCII folds by itself, without decoding.
    QByteArray pattern(reinterpret_cast<const char *>(patternData), patternSize);
    QByteArray text(reinterpret_cast<const char *>(textData), textSize);
    pattern = pattern.toLower();
    text = text.toLower();
    if (!escapeText.isEmpty())
      escape = QChar(escapeText[0]).toLower().unicode();
    const auto one = [](const QByteArray &, qsizetype) { return qsizetype(1); };
    sqlite3_result_int(context, FoldedLike(pattern, 0, text, 0, escape, one) ? 1 : 0);
    return;
  }
  const QString pattern =
      QString::fromUtf8(reinterpret_cast<const char *>(patternData), patternSize).toCaseFolded();
  const QString text = QString::fromUtf8(reinterpret_cast<const char *>(textData), textSize).toCaseFolded();
  if (!escapeText.isEmpty())
    escape = escapeText.toCaseFolded()[0].unicode();
  const auto step = [](const QString &s, qsizetype at) {
    return qsizetype(s[at].isHighSurrogate() && at + 1 < s.size() ? 2 : 1);
  };
  sqlite3_result_int(context, FoldedLike(pattern, 0, text, 0, escape, step) ? 1 : 0);
}

class TSqliteDriver final : public TAdoDriver
{
public:
  ~TSqliteDriver() override { Close(); }

  void Open(const TAdoConnectParams &params) override
  {
    Close();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (params.CreateFile)
      flags |= SQLITE_OPEN_CREATE;
    const QByteArray name = QFile::encodeName(params.File);
    if (sqlite3_open_v2(name.constData(), &FDb, flags, nullptr) != SQLITE_OK) {
      const QString msg = FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QStringLiteral("out of memory");
      Close();
      throw EAdoError(QStringLiteral("Cannot open the database file %1: %2").arg(params.File, msg));
    }
    sqlite3_extended_result_codes(FDb, 1);
    sqlite3_busy_timeout(FDb, params.BusyTimeoutMs);
    sqlite3_create_collation_v2(FDb, kSqliteNameCollation, SQLITE_UTF8, nullptr, SqliteCompareFolded, nullptr);
    for (const int args : {2, 3})
      sqlite3_create_function_v2(FDb, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FoldingLike, nullptr,
                                 nullptr, nullptr);
    try {
      Run(QStringLiteral("PRAGMA foreign_keys = ON"), {}, false);
      Run(QStringLiteral("PRAGMA journal_mode = WAL"), {}, true);
      // A file that is not a database shows here rather than at the first query.
      Run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, true);
    } catch (...) {
      Close();
      throw;
    }
  }

  void Close() override
  {
    FStatements.Clear();
    if (FDb) {
      sqlite3_close_v2(FDb);
      FDb = nullptr;
    }
  }

  TAdoRawResult Run(const QString &sql, const QVariantList &values, bool wantRows) override
  {
    if (!FDb)
      throw EAdoError(QStringLiteral("The connection is closed"));
    TAdoRawResult result;
    const QByteArray text = sql.toUtf8();
    const char *tail = text.constData();
    const char *end = text.constData() + text.size();
    int statements = 0;
    while (tail < end) {
      // A text of one statement is prepared once and kept for its next run.
      const bool whole = tail == text.constData();
      sqlite3_stmt *stmt = whole ? FStatements.Take(text) : nullptr;
      const char *next = end;
      if (!stmt && sqlite3_prepare_v2(FDb, tail, int(end - tail), &stmt, &next) != SQLITE_OK)
        Fail();
      tail = next;
      if (!stmt)
        continue; // white space or a comment
      const bool keep = whole && OnlySpaceLeft(next, end);
      ++statements;
      if (statements > 1 && !values.isEmpty()) {
        sqlite3_finalize(stmt);
        throw EAdoError(QStringLiteral("A statement with values must stand alone"));
      }
      Bind(stmt, values);
      TAdoRawResult one;
      // The columns are read after the first step: a kept statement whose tables changed is prepared again
      // there, and "*" then stands for the columns of the moment.
      int rc = sqlite3_step(stmt);
      const int cols = sqlite3_column_count(stmt);
      for (int c = 0; c < cols; ++c)
        one.Names << QString::fromUtf8(sqlite3_column_name(stmt, c));
      for (;; rc = sqlite3_step(stmt)) {
        if (rc == SQLITE_DONE)
          break;
        if (rc != SQLITE_ROW) {
          sqlite3_finalize(stmt);
          Fail();
        }
        if (!wantRows)
          continue;
        QVariantList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c)
          row << Column(stmt, c);
        one.Rows.push_back(std::move(row));
      }
      one.RowsAffected = sqlite3_changes64(FDb);
      if (keep)
        KeepCached(text, stmt);
      else
        sqlite3_finalize(stmt);
      result = std::move(one);
    }
    return result;
  }

  qint64 LastInsertId() override { return FDb ? sqlite3_last_insert_rowid(FDb) : -1; }

private:
  [[noreturn]] void Fail() { throw EAdoError(QString::fromUtf8(sqlite3_errmsg(FDb))); }

  static bool OnlySpaceLeft(const char *AFrom, const char *AEnd)
  {
    for (; AFrom < AEnd; ++AFrom)
      if (!QChar::isSpace(uchar(*AFrom)))
        return false;
    return true;
  }

  void KeepCached(const QByteArray &ASql, sqlite3_stmt *AStmt)
  {
    sqlite3_reset(AStmt);
    sqlite3_clear_bindings(AStmt);
    FStatements.Keep(ASql, AStmt);
  }

  void Bind(sqlite3_stmt *stmt, const QVariantList &values)
  {
    if (sqlite3_bind_parameter_count(stmt) != values.size()) {
      sqlite3_finalize(stmt);
      throw EAdoError(QStringLiteral("The statement takes %1 values, %2 given")
                          .arg(sqlite3_bind_parameter_count(stmt))
                          .arg(values.size()));
    }
    for (int i = 0; i < values.size(); ++i) {
      const QVariant &v = values[i];
      int rc = SQLITE_OK;
      if (v.isNull() || !v.isValid()) {
        rc = sqlite3_bind_null(stmt, i + 1);
      } else {
        switch (AdoValueKind(v)) {
        case TAdoValueKind::Integer:
          rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
          break;
        case TAdoValueKind::Real:
          rc = sqlite3_bind_double(stmt, i + 1, v.toDouble());
          break;
        case TAdoValueKind::Bytes: {
          const QByteArray b = v.toByteArray();
          rc = sqlite3_bind_blob64(stmt, i + 1, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
          break;
        }
        case TAdoValueKind::DateTime: {
          const QByteArray t = AdoDateTimeText(v.toDateTime()).toUtf8();
          rc = sqlite3_bind_text64(stmt, i + 1, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
          break;
        }
        default: {
          const QByteArray t = v.toString().toUtf8();
          rc = sqlite3_bind_text64(stmt, i + 1, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
          break;
        }
        }
      }
      if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        Fail();
      }
    }
  }

  static QVariant Column(sqlite3_stmt *stmt, int c)
  {
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
      return QVariant(qint64(sqlite3_column_int64(stmt, c)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(stmt, c));
    case SQLITE_BLOB: {
      const void *p = sqlite3_column_blob(stmt, c);
      return QVariant(QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(stmt, c)));
    }
    case SQLITE_TEXT: {
      const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                             sqlite3_column_bytes(stmt, c));
      const char *decl = sqlite3_column_decltype(stmt, c);
      if (decl && QByteArray(decl).toUpper().contains("DATE"))
        return AdoParseDateTime(text);
      return QVariant(text);
    }
    default:
      return QVariant();
    }
  }

  sqlite3 *FDb = nullptr;
  TStatementCache<sqlite3_stmt, sqlite3_finalize> FStatements;
};

} // namespace

std::unique_ptr<TAdoDriver> MakeSqliteDriver()
{
  return std::make_unique<TSqliteDriver>();
}

} // namespace tavrin
