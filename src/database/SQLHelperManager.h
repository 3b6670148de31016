#pragma once

#include "database/DatabaseConnection.h"

#include <QString>

namespace tavrin {

// The statements whose text differs by engine. The file database (engine 1) gets SQLite's forms. An engine
// without a form gets an empty text. Arguments are numbers, or texts built by the program itself.
class TSQLHelperManager
{
public:
  static QString GetDBQCustomViewDecadelist(TDatabaseType ADatabaseType);
  static QString GetDBQCustomViewDecadelistArg(TDatabaseType ADatabaseType, const QString &AArgument1,
                                               const QString &AArgument2);
  static QString GetDBQDeleteStylesByCategoryID(TDatabaseType ADatabaseType, int AArgument);
  static QString GetDBQDeleteUnmatchedAlbumRecords(TDatabaseType ADatabaseType);
  static QString GetDBQDeleteUnmatchedSubtrackRecords(TDatabaseType ADatabaseType);
  static QString GetDBQHousekeepMibCountry(TDatabaseType ADatabaseType);
  static QString GetDBQHousekeepMibArtist(TDatabaseType ADatabaseType);
  static QString GetDBQHousekeepMibGenre(TDatabaseType ADatabaseType);
  static QString GetDBQHousekeepMibPublisher(TDatabaseType ADatabaseType);
  static QString GetDBQMapGenreStyleIDToGenre(TDatabaseType ADatabaseType);
  static QString GetDBQUpdateAlbumSortOrderFromAlbums(TDatabaseType ADatabaseType);
  static QString GetDBQUpdateArtistIDinDetail(TDatabaseType ADatabaseType);
  static QString GetDBQUpdateArtistIDinDetailNull(TDatabaseType ADatabaseType);
  static QString GetDBQUpdateArtistIDinArtistDetailNull(TDatabaseType ADatabaseType);
  static QString GetDBQUpdateArtistIDinSubtracksNull(TDatabaseType ADatabaseType);
  static QString GetDBQUpdateArtistSortOrderFromArtists(TDatabaseType ADatabaseType);
  static QString GetDBQZeroOutGenreStyleIDOnTblGenres(TDatabaseType ADatabaseType, int AArgument);
  // An update through a join, from its parts: the join, "SET ..." and "WHERE ..." (or empty).
  static QString GetDBQGenericJoinUpdateQuery(TDatabaseType ADatabaseType, const QString &ATable,
                                              const QString &AJoinStr, const QString &ASetStr,
                                              const QString &AWhereStr);
  static QString GetDBQGetAkasForArtistByArtistID(TDatabaseType ADatabaseType, int AArtistID);
  // "MOD" or "%"; empty for an engine without one.
  static QString ModOperator(TDatabaseType ADatabaseType);
};

} // namespace tavrin
