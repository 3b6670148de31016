#pragma once

// How the program writes text comparisons that ignore case and LIKE patterns, the same on every engine:
// every LIKE names one escape character ("!", which no engine treats specially by default, unlike MySQL's
// "\"), the escape character and SQL Server's "[" in a value are escaped, and "%" and "_" stay wildcards.
// Every text comparison that must ignore case names the engine's folding collation (Unicode case folding,
// accent-sensitive), so the path columns, compared byte for byte elsewhere, fold case only where a search
// says so.

#include "database/DatabaseConnection.h"

#include <QString>

namespace tavrin::sqllike {

inline constexpr char16_t kEscape = u'!';

// " ESCAPE '!'", to follow a LIKE pattern.
QString EscapeClause();
// A value for LIKE ... ESCAPE: the escape character doubled, "[" escaped on SQL Server; "%" and "_" stay
// wildcards.
QString EscapeKeepWildcards(TDatabaseType engine, const QString &pattern);
// The same with "%" and "_" taken literally too.
QString EscapeAll(TDatabaseType engine, const QString &text);

// The year columns that the all-fields search matches as text.
bool IsNumberColumn(const QString &column);
// The column as the left side of a comparison or LIKE that must ignore case.
QString CaseInsensitiveOperand(TDatabaseType engine, const QString &column);
// The collation that ignores case by Unicode rules on the engine; empty when the column's own serves.
QString CaseInsensitiveCollation(TDatabaseType engine);

// "(<column> LIKE ? ESCAPE '!')" or "NOT LIKE", ignoring case on every engine.
QString LikeSql(TDatabaseType engine, const QString &column, bool negate = false);

} // namespace tavrin::sqllike
