#pragma once

// Paths in SQL compare byte for byte: a file is inside folder F when its path is F or starts with F + "/".
// No LIKE pattern: "%" and "_" in folder names are only characters, and the range form serves an index.

#include "core/helpers/SQLCondition.h"
#include "database/DatabaseConnection.h"

#include <QString>

namespace tavrin::sqlpaths {

// The collation that compares bytes (code points) on the engine; empty where the column's own does.
QString BinaryCollation(TDatabaseType engine);
// `column` equals the folder or lies below it; a trailing "/" of the folder is ignored, and "/" takes all.
TSQLCondition FolderAndBelow(TDatabaseType engine, const QString &column, const QString &folder);
// `column` is exactly the folder (a trailing "/" of the folder ignored).
TSQLCondition FolderIs(TDatabaseType engine, const QString &column, const QString &folder);
// The row of one file: its folder as track rows keep it ("/" for a file in the root) and its name.
TSQLCondition FileIs(TDatabaseType engine, const QString &pathColumn, const QString &nameColumn,
                     const QString &fileName);

} // namespace tavrin::sqlpaths
