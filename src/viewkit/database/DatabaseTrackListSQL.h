#pragma once

// The statements of the database track list: the ids of the tracks a selection stands for, in the order the
// list shows them. Conditions travel with their bound values; the FROM clause is built from the final condition
// (the quick filter included) and the order, so that every table they name is joined.

#include "core/global/Z9DataTypes.h"
#include "core/helpers/SQLCondition.h"
#include "database/DatabaseConnection.h"

#include <QString>

namespace tavrin {

namespace DatabaseTrackListSQL {

// The orders of the list, as the selections choose them.
extern const QString kAlbumDetailsOrder;
extern const QString kAlbumFirstOrder;
extern const QString kCDTrackOrder;
extern const QString kArtistFirstOrder;
extern const QString kPlaylistOrder;
extern const QString kHistoryOrder;

struct TStatement
{
  TSQLCondition Full;    // the whole statement, ORDER BY included
  TSQLCondition Recent;  // the statement without ORDER BY
  TSQLCondition Where;   // the condition alone (quick filter joined), without WHERE
};

// AWhere: the selection's condition (may be empty); AFilter: the quick filter (may be empty); AOrderBy: the
// ORDER BY clause with its keywords, or empty.
TStatement BuildStatement(const TSQLCondition &AWhere, const TSQLCondition &AFilter, bool APlaylistMode,
                          const QString &AOrderBy, TDatabaseType AEngine);
// The subtrack rows of a subtrack condition.
TSQLCondition BuildSubtrackStatement(const TSQLCondition &ASubSQL, const QString &AOrderBy, TDatabaseType AEngine);
// The ORDER BY the list uses for a load: album-details mode always its own; otherwise the custom order when
// set, else the stored sort fields.
QString OrderFor(TTracklistViewMode AMode, const QString &ACustomOrder, const QString &AStoredOrder);

} // namespace DatabaseTrackListSQL

} // namespace tavrin
