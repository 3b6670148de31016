#include "database/SQLLike.h"

namespace tavrin::sqllike {

QString EscapeClause()
{
  return QStringLiteral(" ESCAPE '!'");
}

QString EscapeKeepWildcards(TDatabaseType engine, const QString &pattern)
{
  QString result;
  result.reserve(pattern.size() + 4);
  for (const QChar c : pattern) {
    if (c == QChar(kEscape) || (engine == dtMSSQL && c == QLatin1Char('[')))
      result += QChar(kEscape);
    result += c;
  }
  return result;
}

QString EscapeAll(TDatabaseType engine, const QString &text)
{
  QString result;
  result.reserve(text.size() + 4);
  for (const QChar c : text) {
    if (c == QChar(kEscape) || c == QLatin1Char('%') || c == QLatin1Char('_') ||
        (engine == dtMSSQL && c == QLatin1Char('[')))
      result += QChar(kEscape);
    result += c;
  }
  return result;
}

bool IsNumberColumn(const QString &column)
{
  const QString bare = column.mid(column.lastIndexOf(QLatin1Char('.')) + 1);
  return bare.compare(QLatin1String("relyear"), Qt::CaseInsensitive) == 0 ||
         bare.compare(QLatin1String("recyear"), Qt::CaseInsensitive) == 0;
}

QString CaseInsensitiveCollation(TDatabaseType engine)
{
  switch (engine) {
  case dtAccess:
    return QString::fromLatin1(kSqliteNameCollation);
  case dtMySQL:
    return QStringLiteral("utf8mb4_uca1400_as_ci");
  default:
    return {};
  }
}

QString CaseInsensitiveOperand(TDatabaseType engine, const QString &column)
{
  // Said in every statement, so the meaning does not hang on how a column was declared; where the column
  // carries the same collation already its index still serves.
  if (engine == dtAccess || engine == dtMySQL)
    return column + QStringLiteral(" COLLATE ") + CaseInsensitiveCollation(engine);
  return column;
}

QString LikeSql(TDatabaseType engine, const QString &column, bool negate)
{
  // SQLite's LIKE ignores collations: the folding LIKE registered on every connection serves every column.
  // Years are numbers, which have no case (and take no collation on MySQL).
  const bool plain = engine == dtAccess || IsNumberColumn(column);
  const QString operand = plain ? column : CaseInsensitiveOperand(engine, column);
  return QStringLiteral("(%1 %2 ?%3)")
      .arg(operand, negate ? QStringLiteral("NOT LIKE") : QStringLiteral("LIKE"), EscapeClause());
}

} // namespace tavrin::sqllike
