#pragma once

#include <QString>

namespace tavrin {

// Copies a database file with SQLite's online backup: a consistent copy even while another connection writes to it
// (a plain file copy of a database in WAL mode can be torn between the file and its log). The copy is written to
// ATarget, which is replaced; on failure ATarget is removed and AError says why.
bool CopySqliteDatabaseFile(const QString &ASource, const QString &ATarget, QString *AError);

} // namespace tavrin
