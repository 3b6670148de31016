#include "database/SQLPaths.h"

namespace tavrin::sqlpaths {

QString BinaryCollation(TDatabaseType engine)
{
  switch (engine) {
  case dtAccess: return QStringLiteral("BINARY");
  // The schema's path collation (binary, no padding: "a " is not "a"); the same as the column's, so the server
  // still uses its index.
  case dtMySQL: return QStringLiteral("utf8mb4_nopad_bin");
  case dtMSSQL: return QStringLiteral("Latin1_General_BIN2");
  default: return {};
  }
}

TSQLCondition FolderAndBelow(TDatabaseType engine, const QString &column, const QString &folder)
{
  QString f = folder;
  while (f.endsWith(QLatin1Char('/')))
    f.chop(1);
  // Below F: from F + "/" up to F + "0", the character after "/".
  const QString low = f + QLatin1Char('/');
  const QString high = f + QLatin1Char('0');
  const QString collation = BinaryCollation(engine);
  const QString operand = collation.isEmpty() ? column : column + QStringLiteral(" COLLATE ") + collation;
  return TSQLCondition(QStringLiteral("((%1 = ?) OR ((%1 >= ?) AND (%1 < ?)))").arg(operand), {f, low, high});
}

} // namespace tavrin::sqlpaths
