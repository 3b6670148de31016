/*
 * Assembles the SELECT statements of the track list from a condition, a quick filter and an order.
 * The text of all these parts goes to the FROM helper first, since the tables they name decide the
 * joins; WHERE and ORDER BY are appended afterwards. The order constants begin with a space
 * because they are appended without a separator.
 */
#include "viewkit/database/DatabaseTrackListSQL.h"

#include "database/DatabaseFromHelper.h"

namespace tavrin {

namespace DatabaseTrackListSQL {

const QString kAlbumDetailsOrder = QStringLiteral(
    " ORDER BY tblDetail.Album_ID, tblDetail.Album, tblDetail.current_cd, tblDetail.current_track ");
// Path comes before track number, so two folders holding the same album and CD stay apart: A1, A2,
// B1, B2. kCDTrackOrder sorts by track first and mixes them: A1, B1, A2, B2.
const QString kAlbumFirstOrder =
    QStringLiteral(" ORDER BY tblDetail.Album, tblDetail.current_cd, tblDetail.path, tblDetail.current_track");
const QString kCDTrackOrder =
    QStringLiteral(" ORDER BY tblDetail.current_cd, tblDetail.current_track, tblDetail.path, tblDetail.filename");
const QString kArtistFirstOrder = QStringLiteral(
    " ORDER BY tblDetail.Artist, tblDetail.current_cd, tblDetail.current_track, tblDetail.path, tblDetail.filename");
const QString kPlaylistOrder = QStringLiteral(" ORDER BY tblEntries.order_id ");
const QString kHistoryOrder = QStringLiteral(" ORDER BY tblHistory.PlayedDate");

TStatement BuildStatement(const TSQLCondition &AWhere, const TSQLCondition &AFilter, bool APlaylistMode,
                          const QString &AOrderBy, TDatabaseType AEngine)
{
  QString select = QStringLiteral("SELECT tblDetail.detail_id ");
  if (APlaylistMode)
    select += QStringLiteral(", tblEntries.Entry_ID ");
  TSQLCondition where = AWhere;
  // The parentheses keep a filter with OR in one piece: condition "x = 1" and filter "a OR b" give
  // "x = 1 AND (a OR b) ".
  if (!AFilter.IsEmpty()) {
    if (!where.IsEmpty()) {
      where += QStringLiteral(" AND (");
      where += AFilter;
      where += QStringLiteral(") ");
    } else {
      where = TSQLCondition(QStringLiteral(" ("));
      where += AFilter;
      where += QStringLiteral(") ");
    }
  }
  // Joins for every table the final condition, the select list and the order name.
  const QString from =
      TDatabaseFromHelper::GetFromArgument(where.SQL + QLatin1Char(' ') + select + AOrderBy, true, false, AEngine);
  TStatement result;
  result.Where = where;
  result.Recent = TSQLCondition(select + from);
  if (!where.IsEmpty()) {
    result.Recent += QStringLiteral(" WHERE ");
    result.Recent += where;
  }
  result.Full = result.Recent;
  result.Full += AOrderBy;
  return result;
}

TSQLCondition BuildSubtrackStatement(const TSQLCondition &ASubSQL, const QString &AOrderBy, TDatabaseType AEngine)
{
  // The three named columns come first so that their positions stay fixed, whatever tblDetail.*
  // brings after them.
  const QString select =
      QStringLiteral("SELECT tblDetail.detail_id, tblDetail.current_cd, tblDetail.current_track, tblDetail.* ");
  TSQLCondition result(select + TDatabaseFromHelper::GetFromArgument(ASubSQL.SQL + QLatin1Char(' ') + select +
                                                                          AOrderBy,
                                                                      true, false, AEngine));
  if (!ASubSQL.IsEmpty()) {
    result += QStringLiteral(" WHERE ");
    result += ASubSQL;
  }
  result += AOrderBy;
  return result;
}

QString OrderFor(TTracklistViewMode AMode, const QString &ACustomOrder, const QString &AStoredOrder)
{
  if (AMode == tvmAlbumDetails)
    return kAlbumDetailsOrder;
  // When both orders are empty the result is empty, and the statement ends without ORDER BY.
  return ACustomOrder.isEmpty() ? AStoredOrder : ACustomOrder;
}

} // namespace DatabaseTrackListSQL

} // namespace tavrin
