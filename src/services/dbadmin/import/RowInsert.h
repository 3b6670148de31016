#pragma once

#include <QStringList>
#include <QVariant>

namespace tavrin {

class TAdoConnection;

// Inserts one row of these columns and values by a bound INSERT; the new row's id.
int InsertRow(TAdoConnection &AConnection, const QString &ATable, const QStringList &AColumns,
              const QVariantList &AValues);

} // namespace tavrin
