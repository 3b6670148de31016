#pragma once

// The FROM clause of a track query: libraries, volumes and tracks, and a join for every other table the
// query names. It sits in the database layer because the caches, the browser views, the track lists and the
// query callers all build their statements with it.

#include "database/DatabaseConnection.h"

#include <QString>

namespace tavrin {

class TDatabaseFromHelper
{
public:
  // AQuery is the statement built so far (select list and conditions); only the table names among its
  // identifiers count (quoted text does not). Each table is joined once. AForceCountries keeps artists
  // without a country (a left join). The engine decides how the genre names compare (ignoring case).
  static QString GetFromArgument(const QString &AQuery, bool AReturnFROM, bool AForceCountries,
                                 TDatabaseType AEngine = dtAccess);
};

} // namespace tavrin
