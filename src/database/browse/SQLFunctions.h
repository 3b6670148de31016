#pragma once

// The few SQL functions whose spelling differs between the engines, for expressions the browsers build from
// fixed column names (never from values: values are bound).
//
//   FirstCharacter(dtAccess, "tblArtists.ArtistName") -> "substr(tblArtists.ArtistName,1,1)"
//   JoinTexts(dtMySQL, {"a", "'/'", "b"})             -> "Concat(a, '/', b)"

#include "database/DatabaseConnection.h"

#include <QString>
#include <QStringList>

namespace tavrin::sqlfunctions {

// The first character of a text column.
QString FirstCharacter(TDatabaseType AEngine, const QString &AColumn);
// The texts joined: "||" on the file database, Concat on MySQL, "+" on SQL Server.
QString JoinTexts(TDatabaseType AEngine, const QStringList &AParts);

} // namespace tavrin::sqlfunctions
