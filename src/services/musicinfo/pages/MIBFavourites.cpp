/*
 * Stores, lists, reorders, renames and deletes the favourite pages with SQL run directly on the
 * caller's connection. Nothing is cached, so each read reflects the table as it is. The position
 * in order_id is separate from the id: adding appends after the highest position, and listing
 * sorts by position first.
 */
#include "services/musicinfo/pages/MIBFavourites.h"

#include "platform/ado/AdoConnection.h"
#include "services/musicinfo/pages/ChartPeriod.h"

#include <QRegularExpression>

namespace tavrin {

int AddFavourite(TAdoConnection &ACon, const TMIBHistoryItem &AItem, const QString &ADescription)
{
  // MAX over an empty table yields NULL, so the first favourite gets position 0. Otherwise gaps do
  // not matter: positions 0, 1 and 5 give 6.
  const QVariant last = ACon.Scalar(QStringLiteral("SELECT MAX(order_id) FROM tblFavourites"));
  const int order = last.isValid() && !last.isNull() ? last.toInt() + 1 : 0;
  ACon.Execute(QStringLiteral("INSERT INTO tblFavourites (FavType, Argument1, Argument2, Description, order_id) VALUES "
                              "(?, ?, ?, ?, ?)"),
               {int(AItem.MIBPageType()), AItem.Argument1(), AItem.Argument2(), ADescription.left(255), order});
  return ACon.Scalar(QStringLiteral("SELECT MAX(Favourite_ID) FROM tblFavourites")).toInt();
}

QList<TMIBFavourite> GetFavourites(TAdoConnection &ACon)
{
  QList<TMIBFavourite> out;
  ACon.ReadRows(QStringLiteral("SELECT Favourite_ID, FavType, Argument1, Argument2, Description, order_id FROM "
                               "tblFavourites ORDER BY order_id, Favourite_ID"),
                {}, [&](const TAdoRow &ARow) {
                  TMIBFavourite f;
                  f.Id = ARow.Int(0);
                  // A NULL second argument becomes -1 here and in GetNavItemFromFavourite, so both
                  // build the same item from the same row.
                  f.Item = TMIBHistoryItem(TMIBPageType(ARow.Int(1)), ARow.Text(2), ARow.IsNull(3) ? -1 : ARow.Int(3));
                  f.Description = ARow.Text(4);
                  f.OrderID = ARow.Int(5);
                  out << f;
                  return true;
                });
  return out;
}

void GetNavItemFromFavourite(TAdoConnection &ACon, int AID, TMIBHistoryItem &AItem)
{
  bool found = false;
  ACon.ReadRows(QStringLiteral("SELECT FavType, Argument1, Argument2 FROM tblFavourites WHERE Favourite_ID = ?"), {AID},
                [&](const TAdoRow &ARow) {
                  found = true;
                  AItem.SetMIBPageType(TMIBPageType(ARow.Int(0)));
                  AItem.SetArgument1(ARow.Text(1));
                  AItem.SetArgument2(ARow.IsNull(2) ? -1 : ARow.Int(2));
                  // One row is enough for an id, so false ends the reading.
                  return false;
                });
  // Without this the caller's item would keep the page it held before the call.
  if (!found)
    AItem.Clear();
}

void UpdateFavOrder(TAdoConnection &ACon, int AID, int AOrderID)
{
  ACon.Execute(QStringLiteral("UPDATE tblFavourites SET order_id = ? WHERE Favourite_ID = ?"), {AOrderID, AID});
}

void UpdateFavourite(TAdoConnection &ACon, int AID, const QString &ADescription)
{
  ACon.Execute(QStringLiteral("UPDATE tblFavourites SET Description = ? WHERE Favourite_ID = ?"),
               {ADescription.left(255), AID});
}

bool DeleteFavouritesByIDs(TAdoConnection &ACon, const QString &AIDList)
{
  // At most nine digits are accepted, so the largest id, 999999999, still fits an int. An empty
  // part does not match either, so "3,,5" and an empty list are refused, and the IN list below has
  // at least one mark.
  static const QRegularExpression number(QStringLiteral("^\\s*(\\d{1,9})\\s*$"));
  QVariantList ids;
  for (const QString &part : AIDList.split(QLatin1Char(','))) {
    const QRegularExpressionMatch m = number.match(part);
    if (!m.hasMatch())
      return false;
    ids << m.captured(1).toInt();
  }
  // Reached only after each part has passed, which is what makes a refusal delete nothing. Ids
  // that match no row still count as success.
  ACon.Execute(QStringLiteral("DELETE FROM tblFavourites WHERE Favourite_ID IN (%1)").arg(MIBPlaceholders(ids.size())), ids);
  return true;
}

} // namespace tavrin
