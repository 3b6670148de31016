#pragma once

// tavrin_fold(v1, ..., vn): a row's searched values folded once, for the search to read instead of folding
// every value of every row at every search. Each value that is not NULL is its text as LIKE reads it (a number
// as its text), folded as the folding LIKE folds it, and every value ends with the byte 0xFF, which folded
// UTF-8 never holds: "\xFF" v1 "\xFF" v2 "\xFF". A NULL value is left out, as a NULL never matches a LIKE.
// Shared by the driver and the loadable extension (whose writes through the search table's triggers call it);
// include it after sqlite3.h or, in the extension, after sqlite3ext.h.

#include "platform/ado/SqliteCollation.h"

namespace tavrin {

inline constexpr char kSqliteFoldedEnd = '\xFF';

inline void SqliteFoldRow(sqlite3_context *context, int argc, sqlite3_value **argv)
{
  QByteArray folded;
  folded.reserve(256);
  folded += kSqliteFoldedEnd;
  for (int i = 0; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
      continue;
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[i]));
    const int size = sqlite3_value_bytes(argv[i]);
    if (!text && size > 0) {
      sqlite3_result_error_nomem(context);
      return;
    }
    if (text)
      AppendSqliteFolded(folded, text, size);
    folded += kSqliteFoldedEnd;
  }
  sqlite3_result_blob(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// Registers tavrin_fold on the connection.
inline int RegisterSqliteFoldRow(sqlite3 *db)
{
  return sqlite3_create_function_v2(db, "tavrin_fold", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                    nullptr, SqliteFoldRow, nullptr, nullptr, nullptr);
}

} // namespace tavrin
