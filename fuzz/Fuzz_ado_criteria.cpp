// Filter and Find criteria come from views and saved queries: any text must either parse or raise EAdoError,
// and a parsed predicate must evaluate over rows of every kind of value.
#include "platform/ado/AdoRecordset.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QString criteria = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
  const QStringList names = {QStringLiteral("id"), QStringLiteral("artist"), QStringLiteral("year"),
                             QStringLiteral("added"), QStringLiteral("Album Name")};
  const std::vector<QVariantList> rows = {
      {qint64(1), QStringLiteral("O'Brien"), qint64(1990), QDateTime(QDate(2020, 1, 5), QTime(10, 0)), QStringLiteral("x")},
      {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
      {2.5, QStringLiteral("*%_"), QStringLiteral("1990"), QStringLiteral("not a date"), QByteArray("\0\1", 2)},
  };
  try {
    const tavrin::TAdoRowPredicate p = tavrin::AdoParseCriteria(criteria, names);
    for (const QVariantList &row : rows)
      (void)p(row);
  } catch (const tavrin::EAdoError &) {
  }
  return 0;
}
