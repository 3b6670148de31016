/*
 * Turns id lists into comma texts of bounded size and runs a statement once for each of them. Text
 * input goes through ParseIds and comes out as numbers, which are then written anew as digits.
 * ReadRows and StreamRows share the batching and the stop check, but differ in how the rows reach
 * the caller.
 */
#include "database/SQLIdLists.h"

#include "foundation/IntegerList.h"
#include "platform/ado/AdoConnection.h"

namespace tavrin::sqlids {

namespace {

QString JoinIds(const std::vector<qint64> &ids)
{
  QStringList text;
  text.reserve(qsizetype(ids.size()));
  for (qint64 id : ids)
    text.append(QString::number(id));
  return text.join(QLatin1Char(','));
}

} // namespace

std::vector<qint64> ParseIds(QStringView AIds)
{
  std::vector<qint64> ids;
  for (QStringView item : AIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const qint64 id = item.trimmed().toLongLong(&ok);
    // An item that is not wholly a number, or overflows 64 bits, is skipped: "12,x,15" gives 12
    // and 15. Duplicates stay.
    if (ok)
      ids.push_back(id);
  }
  return ids;
}

QStringList Batches(const std::vector<int32_t> &AIds, int ABatch)
{
  return CommaBatches(AIds, ABatch);
}

QStringList Batches(const QString &AIds, int ABatch)
{
  std::vector<int32_t> ids;
  // Ids outside 32 bits are dropped here, since the cast would turn them into other ids.
  for (qint64 id : ParseIds(AIds))
    if (id >= INT32_MIN && id <= INT32_MAX)
      ids.push_back(int32_t(id));
  return Batches(ids, ABatch);
}

QStringList Pieces(const QString &ids, int position)
{
  QStringList pieces;
  QStringView rest(ids);
  while (!rest.isEmpty()) {
    // With "12,13,15" and position 4 the search starts at index 3 and cuts at index 5, giving
    // "12,13" and then "15". A position of 0 or less counts as 1.
    const qsizetype comma = rest.indexOf(QLatin1Char(','), qMax(0, position - 1));
    const QStringView piece = comma < 0 ? rest : rest.left(comma);
    rest = comma < 0 ? QStringView() : rest.mid(comma + 1);
    const QString clean = JoinIds(ParseIds(piece));
    if (!clean.isEmpty())
      pieces.append(clean);
  }
  return pieces;
}

QStringList Pieces(const QList<int> &ids, int position)
{
  QStringList text;
  for (int id : ids)
    text.append(QString::number(id));
  return Pieces(text.join(QLatin1Char(',')), position);
}

int ReadRows(TAdoConnection &ACon, const QString &AStatement, const std::vector<int32_t> &AIds, int ABatch,
             const std::function<bool()> &AStopped, const std::function<void(TAdoRecordset &)> &AEachRow,
             const std::function<void(TAdoRecordset &)> &AOpened)
{
  const auto stopped = [&AStopped] { return AStopped && AStopped(); };
  int statements = 0;
  for (const QString &ids : Batches(AIds, ABatch)) {
    if (stopped())
      break;
    std::unique_ptr<TAdoRecordset> rs = ACon.Query(AStatement.arg(ids));
    ++statements;
    if (AOpened)
      AOpened(*rs);
    // The outer loop asks again after a stop, so AStopped must keep answering true or the next
    // batch still runs.
    for (; !rs->Eof() && !stopped(); rs->MoveNext())
      AEachRow(*rs);
  }
  return statements;
}

int StreamRows(TAdoConnection &ACon, const QString &AStatement, const std::vector<int32_t> &AIds, int ABatch,
               const std::function<bool()> &AStopped, const std::function<void(const TAdoRow &)> &AEachRow,
               const std::function<void()> &AOpened)
{
  const auto stopped = [&AStopped] { return AStopped && AStopped(); };
  int statements = 0;
  for (const QString &ids : Batches(AIds, ABatch)) {
    if (stopped())
      break;
    // Runs even when the statement then yields no rows.
    if (AOpened)
      AOpened();
    ++statements;
    ACon.ReadRows(AStatement.arg(ids), {}, [&](const TAdoRow &ARow) {
      if (stopped())
        return false;
      AEachRow(ARow);
      return true;
    });
  }
  return statements;
}

} // namespace tavrin::sqlids
