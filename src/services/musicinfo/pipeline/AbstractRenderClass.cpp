/*
 * Sets up the connection a page writer reads through, borrowed or newly created, and words row
 * limits for its engine.
 */
#include "services/musicinfo/pipeline/AbstractRenderClass.h"

namespace tavrin {

TAbstractRenderClass::TAbstractRenderClass(const QString &ACharSet, TAdoConnection *AConnection)
    : FConnection(AConnection ? TConnectionLease::Borrow(AConnection) : TDatabaseCommandHelper::CreateConnection()),
      FCharSet(ACharSet), FCreated(AConnection == nullptr)
{
}

QString TAbstractRenderClass::FirstRows(const QString &ASelect, int ACount) const
{
  if (FConnection->Engine() != TAdoEngine::Odbc)
    return ASelect + QStringLiteral(" LIMIT ") + QString::number(ACount);
  const QString distinct = QStringLiteral("SELECT DISTINCT "), plain = QStringLiteral("SELECT ");
  // DISTINCT is tested first, since such a statement also begins with "SELECT ". With 10, "SELECT
  // DISTINCT a" becomes "SELECT DISTINCT TOP 10 a".
  const QString head = ASelect.startsWith(distinct, Qt::CaseInsensitive) ? distinct : plain;
  return head + QStringLiteral("TOP ") + QString::number(ACount) + QLatin1Char(' ') + ASelect.mid(head.size());
}

} // namespace tavrin
