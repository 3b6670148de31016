#include "database/SQLPaths.h"

#include "foundation/Paths.h"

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

namespace {

QString Operand(TDatabaseType engine, const QString &column)
{
  const QString collation = BinaryCollation(engine);
  return collation.isEmpty() ? column : column + QStringLiteral(" COLLATE ") + collation;
}

} // namespace

TSQLCondition FolderAndBelow(TDatabaseType engine, const QString &column, const QString &folder)
{
  const QString f = paths::WithoutTrailingSlash(folder);
  // Below F: from F + "/" up to F + "0", the character after "/". Below the root: everything from "/" on.
  const bool root = f == QLatin1String("/");
  const QString low = root ? f : f + QLatin1Char('/');
  const QString high = root ? QStringLiteral("0") : f + QLatin1Char('0');
  return TSQLCondition(QStringLiteral("((%1 = ?) OR ((%1 >= ?) AND (%1 < ?)))").arg(Operand(engine, column)),
                       {f, low, high});
}

TSQLCondition FolderIs(TDatabaseType engine, const QString &column, const QString &folder)
{
  return TSQLCondition(QStringLiteral("(%1 = ?)").arg(Operand(engine, column)), {paths::WithoutTrailingSlash(folder)});
}

TSQLCondition FileIs(TDatabaseType engine, const QString &pathColumn, const QString &nameColumn,
                     const QString &fileName)
{
  return TSQLCondition(QStringLiteral("(%1 = ?) AND (%2 = ?)").arg(Operand(engine, pathColumn), Operand(engine, nameColumn)),
                       {paths::FolderOf(fileName), paths::NameOf(fileName)});
}

} // namespace tavrin::sqlpaths
