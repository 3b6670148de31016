#pragma once

// The file database's collation of names (kSqliteNameCollation): names compare ignoring case by Unicode's case
// folding (SQLite's own NOCASE folds only ASCII). The order is that of the folded code points, so equal names
// sort together and an index serves both equality and ranges. A byte that does not start valid UTF-8 stands
// for itself, above every character. In SQLite's collation signature; it uses no SQLite call, so that the
// loadable extension can be built from this same code.

#include <QByteArray>

namespace tavrin {

// Appends the UTF-8 text as the folding LIKE compares it: Unicode case folding of the whole text (A-Z alone
// for ASCII), written back as UTF-8. What it appends is always valid UTF-8 (a stray byte becomes U+FFFD, as
// the LIKE reads it), so bytes 0xF8 to 0xFF never occur in it.
void AppendSqliteFolded(QByteArray &out, const char *utf8, int size);

int SqliteCompareFolded(void *, int lengthA, const void *a, int lengthB, const void *b);

} // namespace tavrin
