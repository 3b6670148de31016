#include "database/SQLIdLists.h"

namespace tavrin::sqlids {

namespace {

QString CleanPiece(QStringView piece)
{
  QStringList numbers;
  for (QStringView item : piece.split(QLatin1Char(','))) {
    bool ok = false;
    const qint64 id = item.trimmed().toLongLong(&ok);
    if (ok)
      numbers.append(QString::number(id));
  }
  return numbers.join(QLatin1Char(','));
}

} // namespace

QStringList Pieces(const QString &ids, int position)
{
  QStringList pieces;
  QStringView rest(ids);
  while (!rest.isEmpty()) {
    const qsizetype comma = rest.indexOf(QLatin1Char(','), qMax(0, position - 1));
    const QStringView piece = comma < 0 ? rest : rest.left(comma);
    rest = comma < 0 ? QStringView() : rest.mid(comma + 1);
    const QString clean = CleanPiece(piece);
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

} // namespace tavrin::sqlids
