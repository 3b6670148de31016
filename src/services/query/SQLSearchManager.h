#pragma once

// The one-box search: a word, a search type, a song-length band and an exact flag become a condition over
// tblDetail (and one over subtrack rows). "*" and "?" in the word are wildcards, as are "%" and "_".

#include "core/helpers/SQLCondition.h"
#include "database/DatabaseConnection.h"

#include <QString>

#include <functional>

namespace tavrin {

enum TSQLSearchType : quint8 {
  sstUndefined, sstAll, sstAlbum, sstArtist, sstTitle, sstGenre, sstPath, sstRecYear, sstRelYear, sstPublisher,
  sstSimilar, sstAll_iPod
};
enum TSQLSearchLengthArg : quint8 { sslaUndefined, sslaShort, sslaMedium, sslaLong };

class TSQLSearchManager
{
public:
  // The artist id of a name, -1 when there is none (read on the caller's own connection).
  using TArtistLookup = std::function<int(const QString &AArtist)>;
  // Told when the search word is empty; the search view passes the UI's message hook, other callers none.
  using TEmptyTermNotice = std::function<void()>;

  static QString FixLike(const QString &AString, bool AExact);
  static TSQLSearchType GetSearchType(const QString &AType, bool AIsIpod);

  // The all-fields search on the file database first narrows to the rows of the trigram index, or for a word
  // that index cannot serve reads the rows' folded values, both of which the schema and the upgrade give every
  // file database; AUseSearchIndex false scans every row with the LIKE of each column (for comparisons).
  // Words without a literal run of three characters scan in any case.
  static TSQLCondition GetSQLQuery(TDatabaseType AEngine, TSQLSearchType AType, const QString &ASearchTerm,
                                   TSQLSearchLengthArg ALengthArg, bool AExact,
                                   const TArtistLookup &AArtistLookup = {},
                                   const TEmptyTermNotice &AOnEmptyTerm = {}, bool AUseSearchIndex = true);
  static TSQLCondition GetSQLQueryForSubtracks(TDatabaseType AEngine, TSQLSearchType AType,
                                               const QString &ASearchTerm, TSQLSearchLengthArg ALengthArg,
                                               bool AExact);
  // Every searched column against a pattern the caller made ("%" + word + "%").
  static TSQLCondition GetAllSQL(TDatabaseType AEngine, const QString &AExpr);

  // The columns of the all-fields search, in order.
  static const QStringList &AllColumns();
};

} // namespace tavrin
