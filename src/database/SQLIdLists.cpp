#include "database/SQLIdLists.h"

namespace tavrin::sqlids {

QStringList Batches(const std::vector<int32_t> &AIds, int ABatch)
{
  QStringList batches, ids;
  for (int32_t id : AIds) {
    ids << QString::number(id);
    if (ids.size() == ABatch) {
      batches << ids.join(QLatin1Char(','));
      ids.clear();
    }
  }
  if (!ids.isEmpty())
    batches << ids.join(QLatin1Char(','));
  return batches;
}

QStringList Batches(const QString &AIds, int ABatch)
{
  std::vector<int32_t> ids;
  for (const QString &part : AIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int32_t id = part.trimmed().toInt(&ok);
    if (ok)
      ids.push_back(id);
  }
  return Batches(ids, ABatch);
}

} // namespace tavrin::sqlids
