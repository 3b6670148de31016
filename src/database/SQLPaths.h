#pragma once

// Paths in SQL compare byte for byte: a file is inside folder F when its path is F or starts with F + "/".
// No LIKE pattern: "%" and "_" in folder names are only characters, and the range form serves an index.

#include "core/SQLCondition.h"
#include "database/DatabaseConnection.h"

#include <QString>

namespace tavrin::sqlpaths {

// The collation that compares bytes (code points) on the engine; empty where the column's own does.
QString BinaryCollation(TDatabaseType engine);
// `column` equals the folder or lies below it; a trailing "/" of the folder is ignored, and "/" takes all.
TSQLCondition FolderAndBelow(TDatabaseType engine, const QString &column, const QString &folder);

} // namespace tavrin::sqlpaths
