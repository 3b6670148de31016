/*
 * Builds SQL expression text in the engine's spelling; arguments go in as written, so text
 * literals must arrive already quoted.
 */
#include "database/browse/SQLFunctions.h"

namespace tavrin::sqlfunctions {

QString FirstCharacter(TDatabaseType AEngine, const QString &AColumn)
{
  if (AEngine == dtAccess)
    return QStringLiteral("substr(%1,1,1)").arg(AColumn);
  return QStringLiteral("Left(%1,1)").arg(AColumn);
}

QString JoinTexts(TDatabaseType AEngine, const QStringList &AParts)
{
  // Engines other than these two, dtAccess among them, get the || operator.
  switch (AEngine) {
  case dtMySQL:
    return QStringLiteral("Concat(%1)").arg(AParts.join(QStringLiteral(", ")));
  case dtMSSQL:
    return AParts.join(QStringLiteral(" + "));
  default:
    return AParts.join(QStringLiteral(" || "));
  }
}

} // namespace tavrin::sqlfunctions
