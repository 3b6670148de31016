/*
 * Turns a search word and a search type into a bracketed SQL condition with its bound values, for
 * tracks or for subtracks. The word first becomes a LIKE pattern; the type then picks the columns,
 * a year comparison or an artist relation, and a length band may be added with AND. On SQLite a
 * search over all columns can go through the search index. An empty condition comes back when
 * there is nothing to search by, so callers have to check for it.
 */
#include "services/query/SQLSearchManager.h"

#include "database/SQLLike.h"
#include "database/SearchIndex.h"

#include <QStringList>

namespace tavrin {

namespace {

// A fixed list, independent of the columns of the search index. The years are matched by LIKE
// here, so 199 also finds 1994, while the year search types want the whole number.
const QStringList kAllIpod = {
    QStringLiteral("tblDetail.artist"),   QStringLiteral("tblDetail.title"),         QStringLiteral("tblDetail.subtitle"),
    QStringLiteral("tblDetail.album"),    QStringLiteral("tblDetail.remix"),         QStringLiteral("tblDetail.genre"),
    QStringLiteral("tblDetail.publisher"), QStringLiteral("tblDetail.AlbumSubtitle"), QStringLiteral("tblDetail.AlbumArtist"),
    QStringLiteral("tblDetail.relyear"),  QStringLiteral("tblDetail.recyear")};

const QStringList kSubtrackAll = {
    QStringLiteral("tblSubtracks.artist"),    QStringLiteral("tblSubtracks.title"),
    QStringLiteral("tblSubtracks.remix"),     QStringLiteral("tblSubtracks.subtitle"),
    QStringLiteral("tblSubtracks.genre"),     QStringLiteral("tblSubtracks.mood"),
    QStringLiteral("tblSubtracks.preference"), QStringLiteral("tblSubtracks.situation"),
    QStringLiteral("tblSubtracks.tempo"),     QStringLiteral("tblSubtracks.lyricist"),
    QStringLiteral("tblSubtracks.composer"),  QStringLiteral("tblSubtracks.band_orch"),
    QStringLiteral("tblSubtracks.conductor")};

// The search word as a LIKE value: "*" and "?" become "%" and "_", the escape character is escaped.
QString SearchPattern(TDatabaseType engine, const QString &term, bool exact)
{
  // FixLike comes first, so the "%" signs it adds go through an escape that keeps wildcards: love
  // becomes %love%, and an exact AC* becomes AC%.
  QString pattern = sqllike::EscapeKeepWildcards(engine, TSQLSearchManager::FixLike(term, exact));
  pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
  pattern.replace(QLatin1Char('?'), QLatin1Char('_'));
  return pattern;
}

// "((a LIKE ?) OR (b LIKE ?) ...)", every placeholder bound to the same value.
TSQLCondition AnyLike(TDatabaseType engine, const QStringList &columns, const QString &value)
{
  // At least one column is needed, as an empty list would leave bare brackets. The outer brackets
  // keep the ORs together when the caller appends an AND.
  TSQLCondition result(QStringLiteral("("));
  for (int i = 0; i < columns.size(); ++i) {
    if (i > 0)
      result += QStringLiteral(" OR ");
    result += TSQLCondition(sqllike::LikeSql(engine, columns[i]), {value});
  }
  result += QStringLiteral(")");
  return result;
}

// "((<column> = <year>))"; a word that is no number finds nothing (not the tracks whose year is the -1 of
// "no year").
TSQLCondition YearIs(const char *column, const QString &term)
{
  bool ok = false;
  // Surrounding spaces are dropped, so " 1994 " compares with 1994. A wildcard such as 199* is no
  // number and ends in the condition that is never true.
  const int year = term.trimmed().toInt(&ok);
  if (!ok)
    return TSQLCondition(QStringLiteral("((1 = 0))"));
  return TSQLCondition(QStringLiteral("((%1 = %2))").arg(QLatin1String(column)).arg(year));
}

// The bands meet without overlap: 179 is short, 180 and 360 are medium, 361 is long. The text
// starts with AND, so the condition must already hold something, with any OR inside brackets. Any
// other band adds nothing.
void AppendLengthBand(TSQLCondition &condition, TSQLSearchLengthArg band)
{
  switch (band) {
  case sslaShort: condition += QStringLiteral(" AND (tblDetail.songlength<180)"); break;
  case sslaMedium: condition += QStringLiteral(" AND (tblDetail.songlength BETWEEN 180 AND 360)"); break;
  case sslaLong: condition += QStringLiteral(" AND (tblDetail.songlength>360)"); break;
  default: break;
  }
}

} // namespace

const QStringList &TSQLSearchManager::AllColumns()
{
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid. Taking the names from searchindex keeps the LIKE search on the same columns as
  // the index.
  static const QStringList columns = [] {
    QStringList qualified;
    for (const QString &column : searchindex::Columns())
      qualified << QStringLiteral("tblDetail.") + column;
    return qualified;
  }();
  return columns;
}

// An exact search leaves the word without added wildcards, so it has to match the whole value;
// otherwise it may stand anywhere in it.
QString TSQLSearchManager::FixLike(const QString &AString, bool AExact)
{
  return AExact ? AString : QLatin1Char('%') + AString + QLatin1Char('%');
}

TSQLSearchType TSQLSearchManager::GetSearchType(const QString &AType, bool AIsIpod)
{
  static const char *const kNames[] = {"album", "artist", "title", "genre", "path",
                                       "recyear", "relyear", "publisher", "similar"};
  if (AType.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
    return AIsIpod ? sstAll_iPod : sstAll;
  // The place in kNames is added to sstAlbum, so the names must keep the order of the enum values
  // from sstAlbum on: "path" at 4 gives sstAlbum + 4. The loop limit is the number of names.
  for (int i = 0; i < 9; ++i)
    if (AType.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0)
      return TSQLSearchType(sstAlbum + i);
  // An unknown name falls back to the search over all columns.
  return sstAll;
}

TSQLCondition TSQLSearchManager::GetSQLQuery(TDatabaseType AEngine, TSQLSearchType AType, const QString &ASearchTerm,
                                             TSQLSearchLengthArg ALengthArg, bool AExact,
                                             const TArtistLookup &AArtistLookup, const TEmptyTermNotice &AOnEmptyTerm,
                                             bool AUseSearchIndex)
{
  // Only a word of no characters counts as empty; one made of spaces is searched for. The notice
  // is optional and runs before the empty condition is returned.
  if (ASearchTerm.isEmpty()) {
    if (AOnEmptyTerm)
      AOnEmptyTerm();
    return {};
  }
  const QString v = SearchPattern(AEngine, ASearchTerm, AExact);
  const auto one = [&](const char *column) { return AnyLike(AEngine, {QLatin1String(column)}, v); };
  TSQLCondition result;
  switch (AType) {
  case sstAll: {
    // The index is used only when the caller allows it and the engine is dtAccess; otherwise the
    // candidates stay empty and the LIKE works alone.
    const bool indexed = AUseSearchIndex && AEngine == dtAccess;
    // The trigram index only narrows, to few rows for a word it serves; the condition decides each candidate.
    // A word it cannot serve (one or two letters, runs outside ASCII) is matched against each row's values
    // folded once, the same rows as the LIKE over every column gives.
    const TSQLCondition candidates = indexed ? searchindex::Candidates(ASearchTerm) : TSQLCondition();
    // Candidates takes the word as typed, FoldedMatch the finished pattern. The break leaves only
    // the switch, so the length band is still added.
    if (indexed && candidates.IsEmpty()) {
      result = searchindex::FoldedMatch(v);
      break;
    }
    result = candidates;
    // Without candidates there is nothing for an AND to join, so the condition starts directly
    // with the LIKE group.
    if (!result.IsEmpty())
      result += QStringLiteral(" AND ");
    result += AnyLike(AEngine, AllColumns(), v);
    break;
  }
  case sstAlbum: result = one("tblDetail.album"); break;
  case sstArtist: result = one("tblDetail.artist"); break;
  case sstTitle: result = one("tblDetail.title"); break;
  case sstGenre: result = one("tblDetail.genre"); break;
  case sstPath: result = one("tblDetail.path"); break;
  case sstPublisher: result = one("tblDetail.publisher"); break;
  // Year searches use the typed word instead of the pattern, so the exact flag has no effect on
  // them.
  case sstRecYear: result = YearIs("tblDetail.recyear", ASearchTerm); break;
  case sstRelYear: result = YearIs("tblDetail.relyear", ASearchTerm); break;
  case sstSimilar: {
    // Without a lookup function the artist counts as not found. Any negative number ends the
    // search with an empty condition and no length band.
    const int id = AArtistLookup ? AArtistLookup(ASearchTerm) : -1;
    if (id < 0)
      return {};
    // Both markers are filled with the same id. The statement that takes this condition has to
    // bring in tblArtistRelations.
    result = TSQLCondition(QStringLiteral("(((tblArtistRelations.RelationType=1) AND "
                                          "(tblArtistRelations.RelatedArtist_ID=%1)) OR "
                                          "((tblArtistRelations.RelationType=99) AND "
                                          "(tblArtistRelations.RelatedArtist_ID=%1)))")
                               .arg(id));
    break;
  }
  case sstAll_iPod: result = AnyLike(AEngine, kAllIpod, v); break;
  default: return {};
  }
  AppendLengthBand(result, ALengthArg);
  return result;
}

// Works like GetSQLQuery on the tblSubtracks columns, but has no notice for an empty word, no
// index and no artist lookup.
TSQLCondition TSQLSearchManager::GetSQLQueryForSubtracks(TDatabaseType AEngine, TSQLSearchType AType,
                                                         const QString &ASearchTerm, TSQLSearchLengthArg ALengthArg,
                                                         bool AExact)
{
  if (ASearchTerm.isEmpty())
    return {};
  const QString v = SearchPattern(AEngine, ASearchTerm, AExact);
  const auto one = [&](const char *column) { return AnyLike(AEngine, {QLatin1String(column)}, v); };
  TSQLCondition result;
  switch (AType) {
  case sstAll: result = AnyLike(AEngine, kSubtrackAll, v); break;
  case sstAlbum: result = one("tblSubtracks.album"); break;
  case sstArtist: result = one("tblSubtracks.artist"); break;
  case sstTitle: result = one("tblSubtracks.title"); break;
  case sstGenre: result = one("tblSubtracks.genre"); break;
  case sstRelYear: result = YearIs("tblSubtracks.relyear", ASearchTerm); break;
  // Types with no case here, such as path, publisher, recording year and similar artists, give an
  // empty condition.
  default: return {};
  }
  AppendLengthBand(result, ALengthArg);
  return result;
}

// The expression is used as given: no "%" is added and "*" and "?" are not translated. The caller
// writes the wildcards, so love matches only a whole value and %love% any value that contains it.
TSQLCondition TSQLSearchManager::GetAllSQL(TDatabaseType AEngine, const QString &AExpr)
{
  return AnyLike(AEngine, AllColumns(), sqllike::EscapeKeepWildcards(AEngine, AExpr));
}

} // namespace tavrin
