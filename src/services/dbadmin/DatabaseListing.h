#pragma once

#include "database/DatabaseConnection.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace tavrin {

class TRecentDBManager;

// One row of the management window's lists. For the file database Server is the folder and SizeText the file's
// size; the server rows carry their login, which no column shows.
struct TDatabaseListRow
{
  TDatabaseType Type = dtUndefined;
  QString Name;
  QString Server;
  QString StoredServer;  // the server as the recent list holds it (empty for an entry stored without one)
  int Port = 0;  // MySQL: the port the row is reached on (3306 for a stored 0)
  QDateTime LastAccessed;
  QString SizeText;
  QString User;
  QString Password;
  // What choosing the row passes on: the full file name, or the database name.
  QString Item() const;
};

struct TDatabaseListing
{
  std::vector<TDatabaseListRow> Rows;
  int ActiveRow = -1;  // the database in use; -1 when none is listed
};

// At most this many rows per list.
inline constexpr int kDatabaseListRows = 10;

// The file databases of the recent list whose files exist (a missing one does not count), the active entry's row.
TDatabaseListing AccessDatabaseListing(const TRecentDBManager &ARecent);
// A server engine's entries; AComputerName stands for an SQL Server entry without a server ("localhost" for
// MySQL). The row in use is the one of the settings' database and server (as stored, before that substitution).
TDatabaseListing ServerDatabaseListing(const TRecentDBManager &ARecent, TDatabaseType AType,
                                       const QString &ASettingsDatabase, const QString &ASettingsServer,
                                       const QString &AComputerName);

} // namespace tavrin
