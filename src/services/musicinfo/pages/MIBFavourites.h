#pragma once

// The favourite pages of the music information (tblFavourites: the page kind, its two arguments, the name the
// user keeps it under, its place in the list). Every value is bound; failures reach the caller.
//
//   const int id = AddFavourite(con, TMIBHistoryItem(mptAlbum, "17", -1), "Arrival");
//   DeleteFavouritesByIDs(con, "3,5,8");      // true; "1,2;DROP" is refused and deletes nothing

#include "services/musicinfo/history/MIBHistory.h"

#include <QList>
#include <QString>

namespace tavrin {

class TAdoConnection;

struct TMIBFavourite
{
  int Id = 0;
  TMIBHistoryItem Item;
  QString Description;
  int OrderID = 0;
};

// A new favourite at the end of the list; its id.
int AddFavourite(TAdoConnection &ACon, const TMIBHistoryItem &AItem, const QString &ADescription);
// Every favourite in the user's order (then by id).
QList<TMIBFavourite> GetFavourites(TAdoConnection &ACon);
// The page of the favourite; AItem cleared when there is none.
void GetNavItemFromFavourite(TAdoConnection &ACon, int AID, TMIBHistoryItem &AItem);
void UpdateFavOrder(TAdoConnection &ACon, int AID, int AOrderID);
void UpdateFavourite(TAdoConnection &ACon, int AID, const QString &ADescription);
// Deletes the favourites of a list of decimal ids separated by commas, in one statement; a list holding
// anything else is refused (false) and nothing is deleted.
bool DeleteFavouritesByIDs(TAdoConnection &ACon, const QString &AIDList);

} // namespace tavrin
