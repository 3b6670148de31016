/*
 * Builds the SQL texts whose syntax differs between database engines: updates and deletes through
 * a join, the decade lists and the artist alias query. Nothing is executed here; a caller passes
 * the engine type and gets a statement, or an empty string where there is no form for that type,
 * so the result has to be tested before use. Join updates are kept as table, join, SET and WHERE
 * pieces, and one generic function puts them together for the engine. The type dtAccess gets
 * SQLite's syntax, which needs the most rewriting: subqueries matched by row key instead of a join
 * in the statement itself.
 */
#include "database/SQLHelperManager.h"

#include "database/DatabaseSchema.h"

#include <QStringList>

namespace tavrin {

namespace {

// A text without its leading keyword (SET, WHERE) and its final ";".
QString Strip(QString text, const QString &keyword)
{
  // Trimming comes first because a blank after the final ";" would hide it: "WHERE a = 1; "
  // becomes "a = 1". The ";" has to go since the text ends up inside a subquery.
  text = text.trimmed();
  while (text.endsWith(QLatin1Char(';')))
    text = text.chopped(1).trimmed();
  if (!keyword.isEmpty() && text.startsWith(keyword + QLatin1Char(' '), Qt::CaseInsensitive))
    text = text.mid(keyword.size() + 1).trimmed();
  return text;
}

// Splits at the commas that stand outside parentheses and quotes.
QStringList SplitTopLevel(const QString &text)
{
  // "a = f(1, 2), b = 'x,y'" gives two parts, not four. Parts keep their surrounding blanks, so
  // the caller trims them, and an empty text gives one empty part.
  QStringList parts;
  int depth = 0;
  bool quoted = false;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A doubled quote inside a literal flips the flag twice and so leaves it as it was.
    if (c == QLatin1Char('\''))
      quoted = !quoted;
    else if (!quoted && c == QLatin1Char('('))
      ++depth;
    else if (!quoted && c == QLatin1Char(')'))
      --depth;
    else if (!quoted && depth == 0 && c == QLatin1Char(',')) {
      parts << text.mid(start, i - start);
      start = i + 1;
    }
  }
  // The last part has no comma after it and is added here.
  parts << text.mid(start);
  return parts;
}

// The column that names a row of the table: its key, or the row id for a table without one (row ids of a
// table inside nested joins are out of SQLite's reach; keys are not).
QString RowKey(const QString &table)
{
  // The first key column listed for the table wins, and the table name is compared without regard
  // to case.
  for (const schema::TColumnDef &c : schema::Columns())
    if (c.Kind == schema::TColumnKind::Key && table.compare(QLatin1String(c.Table), Qt::CaseInsensitive) == 0)
      return QLatin1String(c.Name);
  return QStringLiteral("rowid");
}

// SQLite names the updated columns without their table, and its UPDATE ... FROM cannot see the row ids of
// the join; so each value comes from a subquery over the join for the same row (matched by key, or row id for
// a table without one), and the rows to change are those that the join (with the condition) holds. The
// target is aliased so that the join may name the table.
QString SqliteJoinUpdate(const QString &table, const QString &join, const QString &set, const QString &where)
{
  // For kUpdateArtistIDinDetailNull, with K as the key of tblDetail, this gives: UPDATE tblDetail
  // AS tavrin_target SET Artist_ID = (SELECT tblArtists.Artist_ID FROM join WHERE tblDetail.K =
  // tavrin_target.K AND (condition) LIMIT 1) WHERE tavrin_target.K IN (SELECT tblDetail.K FROM
  // join WHERE condition).
  const QString key = RowKey(table);
  const QString condition = Strip(where, QStringLiteral("WHERE"));
  // The parentheses matter for conditions with OR, such as the sort order updates: AND binds
  // tighter, so without them "key match AND a OR b" would also take values from other rows.
  const QString filter = condition.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(condition);
  QStringList assignments;
  for (const QString &a : SplitTopLevel(Strip(set, QStringLiteral("SET")))) {
    // Splits at the first "=", so the value may contain further ones. Each assignment must have an
    // "=".
    const qsizetype eq = a.indexOf(QLatin1Char('='));
    QString column = a.left(eq).trimmed();
    const qsizetype dot = column.lastIndexOf(QLatin1Char('.'));
    // "tblDetail.Artist_ID" is cut to "Artist_ID"; the value on the right keeps its table name,
    // which it needs inside the join.
    if (dot >= 0)
      column = column.mid(dot + 1);
    // All pieces go into one arg() call, which replaces in a single pass, so a "%1" inside a
    // condition or value is not taken for a placeholder. LIMIT 1 takes one row when the join holds
    // several for the same key; with no ORDER BY, which one is not fixed.
    assignments << QStringLiteral("%1 = (SELECT %2 FROM %3 WHERE %4.%6 = tavrin_target.%6%5 LIMIT 1)")
                       .arg(column, a.mid(eq + 1).trimmed(), join, table, filter, key);
  }
  // The outer condition is needed as well: for a row that the join does not hold, the subquery
  // yields NULL, and without this test that NULL would overwrite its value.
  return QStringLiteral("UPDATE %1 AS tavrin_target SET %2 WHERE tavrin_target.%5 IN (SELECT %1.%5 FROM %3%4)")
      .arg(table, assignments.join(QStringLiteral(", ")), join,
           condition.isEmpty() ? QString() : QStringLiteral(" WHERE %1").arg(condition), key);
}

// A delete through a join: "DELETE %s FROM <rest>" where %s names the rows that go.
QString JoinDelete(TDatabaseType type, const QString &rest, const QString &table, const QString &alias)
{
  // `alias` is the name under which the doomed rows appear in the join, `table` the real table.
  // They differ for a self join, as in the subtrack delete, where rows of tblDetail are picked
  // through tblDetail_1.
  switch (type) {
  case dtAccess:
    // The join moves into a subquery that yields keys, so the final ";" of `rest` must be
    // stripped; the other two forms keep it, as `rest` ends their statement.
    return QStringLiteral("DELETE FROM %1 WHERE %4 IN (SELECT %2.%4 FROM %3)").arg(table, alias, Strip(rest, {}), RowKey(table));
  case dtMSSQL:
    return QStringLiteral("DELETE FROM %1 FROM %2").arg(alias, rest);
  case dtMySQL:
    return QStringLiteral("DELETE %1 FROM %2").arg(alias, rest);
  default:
    return QString();
  }
}

// The pieces of one join update. Set starts with "SET" and Where with "WHERE", because the MySQL
// and SQL Server forms paste them in as they are, while the SQLite form strips both words.
struct TJoinUpdate
{
  // Must also appear in Join under this very name, without an alias, since the SQLite form refers
  // to its key column there.
  const char *Table;
  const char *Join;
  const char *Set;
  // May be empty, which means every row of the join, and may end in ";", as it comes last in the
  // statement.
  const char *Where;
};

// Blanks the name of artists that have no track link, none of the tested details and no relation.
// tblArtistRelations is joined twice, once for each side of a relation, so an artist that is
// merely the related one keeps its name too. The row itself stays.
const TJoinUpdate kHousekeepMibArtist{
    "tblArtists",
    "tblArtistRelations AS tblArtistRelations_1 RIGHT JOIN ((tblArtists LEFT JOIN tblArtist_x_Detail ON "
    "tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID) LEFT JOIN tblArtistRelations ON tblArtists.Artist_ID = "
    "tblArtistRelations.Artist_ID) ON tblArtistRelations_1.RelatedArtist_ID = tblArtists.Artist_ID",
    "SET tblArtists.ArtistName = Null",
    "WHERE (((tblArtist_x_Detail.Detail_ID) Is Null) AND ((tblArtists.ArtistPicture) Is Null) AND "
    "((tblArtists.ArtistPicturePath) Is Null) AND ((tblArtists.Biography) Is Null) AND ((tblArtists.Formed) Is "
    "Null) AND ((tblArtists.Disbanded) Is Null) AND ((tblArtists.FormedDate) Is Null) AND "
    "((tblArtists.DisbandedDate) Is Null) AND ((tblArtists.ArtistURL) Is Null) AND "
    "((tblArtistRelations_1.ArtistRelation_ID) Is Null) AND ((tblArtistRelations.ArtistRelation_ID) Is Null))"};
// Tracks refer to a genre by its name, not by an ID, so a genre counts as unused when no track
// carries that text. One with a definition keeps its name regardless.
const TJoinUpdate kHousekeepMibGenre{"tblGenres", "tblDetail RIGHT JOIN tblGenres ON tblDetail.genre = tblGenres.GenreName",
                                     "SET tblGenres.GenreName = Null",
                                     "WHERE (((tblDetail.Detail_ID) Is Null) AND ((tblGenres.GenreDefinition) Is Null));"};
// Matched by name like the genres; a single filled column among those tested is enough to keep the
// label's name.
const TJoinUpdate kHousekeepMibPublisher{
    "tblLabels", "tblDetail RIGHT JOIN tblLabels ON tblDetail.publisher = tblLabels.LabelName",
    "SET tblLabels.LabelName = Null",
    "WHERE (((tblDetail.Detail_ID) Is Null) AND ((tblLabels.Profile) Is Null) AND ((tblLabels.Country_ID) Is Null) "
    "AND ((tblLabels.LabelURL) Is Null) AND ((tblLabels.LabelPicture) Is Null) AND ((tblLabels.LabelPicturePath) Is "
    "Null) );"};
// Touches only genres that have no style yet. Map entries of -1 are passed over, and the join to
// tblGenreStyles drops entries whose style does not exist.
const TJoinUpdate kMapGenreStyleIDToGenre{
    "tblGenres",
    "(tblGenreStyleMap INNER JOIN tblGenres ON tblGenreStyleMap.genre_name = tblGenres.GenreName) INNER JOIN "
    "tblGenreStyles ON tblGenreStyleMap.genre_style_id = tblGenreStyles.genre_style_id",
    "SET tblGenres.genre_style_id = tblGenreStyleMap.genre_style_id",
    "WHERE tblGenres.genre_style_id is NULL AND tblGenreStyleMap.genre_style_id <> -1; "};
// Fills only a missing or empty sort order, so a value that the track already has is kept.
const TJoinUpdate kUpdateAlbumSortOrderFromAlbums{
    "tblDetail", "tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID",
    "SET tblDetail.albumsortorder = tblAlbums.AlbumSortOrder",
    "WHERE (((tblDetail.albumsortorder) Is Null)) OR (((tblDetail.albumsortorder)=''));"};
// With no condition this rewrites the ID of every track whose artist name is found. Tracks without
// a match are not in the inner join and keep the ID they have.
const TJoinUpdate kUpdateArtistIDinDetail{"tblDetail",
                                          "tblDetail INNER JOIN tblArtists ON tblDetail.artist = tblArtists.ArtistName",
                                          "SET tblDetail.Artist_ID = tblArtists.Artist_ID", ""};
// The same join limited to tracks without an ID, so existing IDs stay even where the name would
// now lead to another artist.
const TJoinUpdate kUpdateArtistIDinDetailNull{"tblDetail",
                                              "tblDetail INNER JOIN tblArtists ON tblDetail.artist = tblArtists.ArtistName",
                                              "SET tblDetail.Artist_ID = tblArtists.Artist_ID",
                                              "WHERE (((tblDetail.Artist_ID) Is Null));"};
// Matches on the artist text of the link row itself, not on that of the track.
const TJoinUpdate kUpdateArtistIDinArtistDetailNull{
    "tblArtist_x_Detail", "tblArtist_x_Detail INNER JOIN tblArtists ON tblArtist_x_Detail.artist = tblArtists.ArtistName",
    "SET tblArtist_x_Detail.Artist_ID = tblArtists.Artist_ID", "WHERE (((tblArtist_x_Detail.Artist_ID) Is Null));"};
const TJoinUpdate kUpdateArtistIDinSubtracksNull{
    "tblSubtracks", "tblSubtracks INNER JOIN tblArtists ON tblSubtracks.artist = tblArtists.ArtistName",
    "SET tblSubtracks.Artist_ID = tblArtists.Artist_ID", "WHERE (((tblSubtracks.Artist_ID) Is Null));"};
// Joins on Artist_ID, and a Null ID matches nothing, so the artist IDs of the tracks have to be
// filled before this runs.
const TJoinUpdate kUpdateArtistSortOrderFromArtists{
    "tblDetail", "tblArtists INNER JOIN tblDetail ON tblArtists.Artist_ID = tblDetail.Artist_ID",
    "SET tblDetail.artistsortorder = tblArtists.ArtistSortOrder",
    "WHERE (((tblDetail.artistsortorder) Is Null)) OR (((tblDetail.artistsortorder)=''));"};

QString Run(TDatabaseType type, const TJoinUpdate &u)
{
  return TSQLHelperManager::GetDBQGenericJoinUpdateQuery(type, QString::fromLatin1(u.Table),
                                                         QString::fromLatin1(u.Join), QString::fromLatin1(u.Set),
                                                         QString::fromLatin1(u.Where));
}

// The parenthesised members of a UNION; SQLite takes them without parentheses.
QString Union(TDatabaseType type, QString sql)
{
  // Drops four parentheses: the first character, the pair around "UNION" and the one before "ORDER
  // BY". The patterns rely on the exact ends of both decade texts, where ")))" closes two levels
  // of the expression and then the member; altering spaces or brackets there makes the replacement
  // miss.
  if (type == dtAccess) {
    sql.replace(QStringLiteral(")) UNION (SELECT"), QStringLiteral(") UNION SELECT"));
    sql.replace(QStringLiteral("))) ORDER BY decade"), QStringLiteral(")) ORDER BY decade"));
    sql.remove(0, 1);
  }
  return sql;
}

} // namespace

QString TSQLHelperManager::ModOperator(TDatabaseType ADatabaseType)
{
  // An empty result marks a type without support, and both decade lists then return an empty text
  // as well.
  switch (ADatabaseType) {
  case dtAccess:
  case dtMSSQL:
  case dtMySQL:
  case dtPostgre:
    return QStringLiteral("%");
  default:
    return QString();
  }
}

QString TSQLHelperManager::GetDBQCustomViewDecadelist(TDatabaseType ADatabaseType)
{
  // The expression gives the decade as year / 10 without a fraction. For 1994, integer division
  // makes 199 - 0 = 199; where "/" keeps decimals, as in MySQL, it is 199.4 - 0.4 = 199.
  // Subtracting the remainder makes both agree. UNION then merges decades that occur in both
  // recyear and relyear.
  const QString op = ModOperator(ADatabaseType);
  if (op.isEmpty())
    return QString();
  return Union(ADatabaseType,
               QStringLiteral("(SELECT    ((tblDetail.recyear/10) - ((tblDetail.recyear %1 10)/10)) AS decade FROM "
                              "tblLibraries INNER JOIN (tblVolumes INNER JOIN tblDetail ON tblVolumes.volume_id = "
                              "tblDetail.volume_id) ON tblLibraries.library_id = tblVolumes.library_id GROUP BY   "
                              "((tblDetail.recyear/10) - ((tblDetail.recyear %1 10)/10))) UNION (SELECT    "
                              "((tblDetail.relyear/10) - ((tblDetail.relyear %1 10)/10)) AS decade FROM tblLibraries "
                              "INNER JOIN (tblVolumes INNER JOIN tblDetail ON tblVolumes.volume_id = "
                              "tblDetail.volume_id) ON tblLibraries.library_id = tblVolumes.library_id GROUP BY   "
                              "((tblDetail.relyear/10) - ((tblDetail.relyear %1 10)/10))) ORDER BY decade")
                   .arg(op));
}

QString TSQLHelperManager::GetDBQCustomViewDecadelistArg(TDatabaseType ADatabaseType, const QString &AArgument1,
                                                         const QString &AArgument2)
{
  // AArgument1 restricts the recyear half and AArgument2 the relyear half. Both are bare
  // conditions without WHERE and must not be empty, since the keyword is already in the text.
  const QString op = ModOperator(ADatabaseType);
  if (op.isEmpty())
    return QString();
  // The single arg() call keeps "%" signs in the conditions intact, for instance in a LIKE
  // pattern.
  return Union(ADatabaseType,
               QStringLiteral("(SELECT ((tblDetail.recyear/10)-((tblDetail.recyear %1 10)/10)) AS decade FROM "
                              "tblLibraries INNER JOIN (tblVolumes INNER JOIN tblDetail ON tblVolumes.volume_id = "
                              "tblDetail.volume_id) ON tblLibraries.library_id = tblVolumes.library_id WHERE %2 "
                              "GROUP BY ((tblDetail.recyear/10)-((tblDetail.recyear %1 10)/10))) UNION (SELECT "
                              "((tblDetail.relyear/10)-((tblDetail.relyear %1 10)/10)) AS decade FROM tblLibraries "
                              "INNER JOIN (tblVolumes INNER JOIN tblDetail ON tblVolumes.volume_id = "
                              "tblDetail.volume_id) ON tblLibraries.library_id = tblVolumes.library_id WHERE %3 "
                              "GROUP BY ((tblDetail.relyear/10)-((tblDetail.relyear %1 10)/10))) ORDER BY decade")
                   .arg(op, AArgument1, AArgument2));
}

QString TSQLHelperManager::GetDBQDeleteStylesByCategoryID(TDatabaseType ADatabaseType, int AArgument)
{
  // Removes the direct children of the given style: for 7, the rows whose genre_style_parent_id is
  // 7, but neither row 7 itself nor deeper levels. The parent is looked up through the join, so
  // row 7 must still exist when this runs; once it is gone, nothing matches.
  if (ADatabaseType == dtPostgre)
    return QStringLiteral("DELETE FROM tblGenreStyles USING tblGenreStyles AS tblGenreStyles_1 WHERE   "
                          "tblGenreStyles.genre_style_parent_id = tblGenreStyles_1.genre_style_id AND   "
                          "(tblGenreStyles_1.genre_style_id=%1);")
        .arg(AArgument);
  return JoinDelete(ADatabaseType,
                    QStringLiteral("tblGenreStyles INNER JOIN tblGenreStyles AS tblGenreStyles_1 ON "
                                   "tblGenreStyles.genre_style_parent_id = tblGenreStyles_1.genre_style_id WHERE "
                                   "(tblGenreStyles_1.genre_style_id=%1);")
                        .arg(AArgument),
                    QStringLiteral("tblGenreStyles"), QStringLiteral("tblGenreStyles"));
}

QString TSQLHelperManager::GetDBQDeleteUnmatchedAlbumRecords(TDatabaseType ADatabaseType)
{
  if (ADatabaseType == dtPostgre)
    return QStringLiteral("DELETE FROM tblAlbums USING tblDetail WHERE   tblAlbums.album_id NOT IN (SELECT DISTINCT "
                          "tblDetail.album_id FROM tblDetail) AND   tblAlbums.Downloaded = 0;");
  // The left join leaves tblDetail.album_id Null for albums without tracks, and those go. Albums
  // with Downloaded other than 0 stay even when they have none.
  return JoinDelete(ADatabaseType,
                    QStringLiteral("tblAlbums LEFT JOIN tblDetail ON tblAlbums.album_id = tblDetail.album_id WHERE "
                                   "(tblDetail.album_id Is Null) AND tblAlbums.Downloaded = 0;"),
                    QStringLiteral("tblAlbums"), QStringLiteral("tblAlbums"));
}

QString TSQLHelperManager::GetDBQDeleteUnmatchedSubtrackRecords(TDatabaseType ADatabaseType)
{
  // Tracks without a parent are kept: NULL NOT IN (...) is not true. The join form below needs its
  // "Is Not Null" test for the same purpose, since the right join also leaves such rows unmatched.
  if (ADatabaseType == dtPostgre)
    return QStringLiteral("DELETE FROM tblDetail WHERE   tblDetail.Parent_Detail_ID NOT IN (SELECT DISTINCT "
                          "tblDetail.detail_id FROM tblDetail) ");
  return JoinDelete(ADatabaseType,
                    QStringLiteral("tblDetail RIGHT JOIN tblDetail AS tblDetail_1 ON tblDetail.Detail_ID = "
                                   "tblDetail_1.Parent_Detail_ID WHERE (((tblDetail_1.Parent_Detail_ID) Is Not Null) "
                                   "AND ((tblDetail.Detail_ID) Is Null));"),
                    QStringLiteral("tblDetail"), QStringLiteral("tblDetail_1"));
}

QString TSQLHelperManager::GetDBQHousekeepMibCountry(TDatabaseType ADatabaseType)
{
  // A country goes only when both left joins find nothing, so one artist or one label is enough to
  // keep it.
  return JoinDelete(ADatabaseType,
                    QStringLiteral("(tblCountries LEFT JOIN tblArtists ON tblCountries.Country_ID = "
                                   "tblArtists.Country_ID) LEFT JOIN tblLabels ON tblCountries.Country_ID = "
                                   "tblLabels.Country_ID WHERE (((tblArtists.Country_ID) Is Null) AND "
                                   "((tblLabels.Country_ID) Is Null));"),
                    QStringLiteral("tblCountries"), QStringLiteral("tblCountries"));
}

// From here to the artist sort order update, each function only selects its record; the engine's
// form, or an empty text, comes from GetDBQGenericJoinUpdateQuery.
QString TSQLHelperManager::GetDBQHousekeepMibArtist(TDatabaseType t) { return Run(t, kHousekeepMibArtist); }
QString TSQLHelperManager::GetDBQHousekeepMibGenre(TDatabaseType t) { return Run(t, kHousekeepMibGenre); }
QString TSQLHelperManager::GetDBQHousekeepMibPublisher(TDatabaseType t) { return Run(t, kHousekeepMibPublisher); }
QString TSQLHelperManager::GetDBQMapGenreStyleIDToGenre(TDatabaseType t) { return Run(t, kMapGenreStyleIDToGenre); }
QString TSQLHelperManager::GetDBQUpdateAlbumSortOrderFromAlbums(TDatabaseType t)
{
  return Run(t, kUpdateAlbumSortOrderFromAlbums);
}
QString TSQLHelperManager::GetDBQUpdateArtistIDinDetail(TDatabaseType t) { return Run(t, kUpdateArtistIDinDetail); }
QString TSQLHelperManager::GetDBQUpdateArtistIDinDetailNull(TDatabaseType t)
{
  return Run(t, kUpdateArtistIDinDetailNull);
}
QString TSQLHelperManager::GetDBQUpdateArtistIDinArtistDetailNull(TDatabaseType t)
{
  return Run(t, kUpdateArtistIDinArtistDetailNull);
}
QString TSQLHelperManager::GetDBQUpdateArtistIDinSubtracksNull(TDatabaseType t)
{
  return Run(t, kUpdateArtistIDinSubtracksNull);
}
QString TSQLHelperManager::GetDBQUpdateArtistSortOrderFromArtists(TDatabaseType t)
{
  return Run(t, kUpdateArtistSortOrderFromArtists);
}

// Clears the style of genres that use the given style or one of its direct children. The children
// are found through their rows in tblGenreStyles, so run this before
// GetDBQDeleteStylesByCategoryID; afterwards the genres of deleted children would no longer be
// found. The right join keeps genres in the result even when their style has no row.
QString TSQLHelperManager::GetDBQZeroOutGenreStyleIDOnTblGenres(TDatabaseType ADatabaseType, int AArgument)
{
  return GetDBQGenericJoinUpdateQuery(
      ADatabaseType, QStringLiteral("tblGenres"),
      QStringLiteral("(tblGenreStyles LEFT JOIN tblGenreStyles AS tblGenreStyles_1 ON "
                     "tblGenreStyles.genre_style_parent_id = tblGenreStyles_1.genre_style_id) RIGHT JOIN tblGenres ON "
                     "tblGenreStyles.genre_style_id = tblGenres.genre_style_id"),
      QStringLiteral("SET tblGenres.genre_style_id = NULL"),
      QStringLiteral("WHERE (tblGenreStyles_1.genre_style_id=%1) OR (tblGenres.genre_style_id=%1);").arg(AArgument));
}

QString TSQLHelperManager::GetDBQGenericJoinUpdateQuery(TDatabaseType ADatabaseType, const QString &ATable,
                                                        const QString &AJoinStr, const QString &ASetStr,
                                                        const QString &AWhereStr)
{
  // MySQL names the join first and then SET, SQL Server names the target first and the join after
  // FROM. Types other than these three get an empty text.
  switch (ADatabaseType) {
  case dtAccess:
    return SqliteJoinUpdate(ATable, AJoinStr, ASetStr, AWhereStr);
  case dtMySQL:
    return QStringLiteral("UPDATE %1 %2 %3").arg(AJoinStr, ASetStr, AWhereStr);
  case dtMSSQL:
    return QStringLiteral("UPDATE %1 %2 FROM %3 %4").arg(ATable, ASetStr, AJoinStr, AWhereStr);
  default:
    return QString();
  }
}

QString TSQLHelperManager::GetDBQGetAkasForArtistByArtistID(TDatabaseType ADatabaseType, int AArtistID)
{
  // Both limit the rows to 1000, but SQL Server puts TOP after SELECT and the others put LIMIT at
  // the end; the one not used stays empty. SQL Server also needs TOP because it refuses ORDER BY
  // in a derived table without it.
  QString top, limit;
  switch (ADatabaseType) {
  case dtMSSQL:
    top = QStringLiteral("TOP 1000");
    break;
  case dtAccess:
  case dtMySQL:
    limit = QStringLiteral("LIMIT 1000");
    break;
  default:
    return QString();
  }
  const QString id = QString::number(AArtistID);
  // The inner query lists the artists on the RelatedArtist_ID side of relations of type 99 whose
  // Artist_ID is the argument. The outer right join keeps those without a row in
  // tblArtist_x_Detail, with Null in the fourth column. Two result columns are called Artist_ID,
  // the third and the fourth, so the name alone does not tell them apart.
  return QStringLiteral(
             "SELECT DISTINCT tblRelatedArtists.ArtistName, tblRelatedArtists.RelationType, "
             "tblRelatedArtists.Artist_ID, tblArtist_x_Detail.Artist_ID FROM tblArtist_x_Detail RIGHT JOIN (    "
             "SELECT DISTINCT %1 tblRelatedArtists.ArtistName,        tblArtistRelations.RelationType, "
             "tblRelatedArtists.Artist_ID    FROM tblArtists INNER JOIN (tblArtists AS tblRelatedArtists INNER JOIN  "
             "      tblArtistRelations ON tblRelatedArtists.Artist_ID =        tblArtistRelations.RelatedArtist_ID) ON "
             "tblArtists.Artist_ID =        tblArtistRelations.Artist_ID    WHERE (tblArtistRelations.Artist_ID IN ( "
             "       SELECT %1 tblArtistRelations.Artist_ID        FROM tblArtists INNER JOIN tblArtistRelations ON "
             "tblArtists.Artist_ID =          tblArtistRelations.Artist_ID        WHERE "
             "tblArtistRelations.RelationType=99 AND          (tblArtistRelations.Artist_ID=%2 OR          "
             "tblArtistRelations.RelatedArtist_ID=%2)        )      ) and (tblArtistRelations.RelationType=99) and   "
             "   (tblArtistRelations.Artist_ID = %2 )    ORDER BY tblRelatedArtists.ArtistName %3 ) as "
             "tblRelatedArtists ON tblArtist_x_Detail.Artist_ID = tblRelatedArtists.Artist_ID; ")
      .arg(top, id, limit);
}

} // namespace tavrin
