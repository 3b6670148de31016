/*
 * Turns the recent-database list into rows for display, one function for file databases and one
 * for server engines. Both keep the list's order, stop at the row limit and note the active row's
 * index, which stays -1 if that entry is not among the rows.
 */
#include "services/dbadmin/DatabaseListing.h"

#include "foundation/Paths.h"
#include "services/dbadmin/RecentDBManager.h"
#include "tags/QWJAbstractFile.h"

#include <QFileInfo>

namespace tavrin {

QString TDatabaseListRow::Item() const { return Type == dtAccess ? paths::Join(Server, Name) : Name; }

TDatabaseListing AccessDatabaseListing(const TRecentDBManager &ARecent)
{
  TDatabaseListing listing;
  for (const TRecentDBItem &item : ARecent.AccessDBs()) {
    // The limit counts rows, not entries, so missing files use up no place.
    if (int(listing.Rows.size()) >= kDatabaseListRows)
      break;
    const QFileInfo file(paths::Join(item.Path, item.Filename));
    if (!file.isFile())
      continue;
    TDatabaseListRow row;
    row.Type = dtAccess;
    row.Name = item.Filename;
    row.Server = item.Path;
    row.StoredServer = item.Path;
    row.LastAccessed = item.LastAccessed;
    row.SizeText = TQWJAbstractFile::SizeText(file.size());
    // Taken before push_back, the size is the index the new row will get.
    if (item.IsActive)
      listing.ActiveRow = int(listing.Rows.size());
    listing.Rows.push_back(std::move(row));
  }
  return listing;
}

TDatabaseListing ServerDatabaseListing(const TRecentDBManager &ARecent, TDatabaseType AType,
                                       const QString &ASettingsDatabase, const QString &ASettingsServer,
                                       const QString &AComputerName)
{
  TDatabaseListing listing;
  const TRecentDBList &items = AType == dtMySQL ? ARecent.MySQLDBs() : ARecent.MSSQLDBs();
  for (const TRecentDBItem &item : items) {
    if (int(listing.Rows.size()) >= kDatabaseListRows)
      break;
    TDatabaseListRow row;
    row.Type = AType;
    row.Name = item.Filename;
    row.StoredServer = item.Path;
    row.Server = !item.Path.isEmpty() ? item.Path : AType == dtMySQL ? QStringLiteral("localhost") : AComputerName;
    // A MySQL entry stored with port 0 gets 3306; a stored 3307 is kept, as is any port of the
    // other engine.
    row.Port = AType == dtMySQL && item.Port == 0 ? 3306 : item.Port;
    row.LastAccessed = item.LastAccessed;
    row.User = item.User;
    row.Password = item.Password;
    // The first match wins, and the stored path is compared, not the substituted server name.
    if (listing.ActiveRow < 0 && item.Filename == ASettingsDatabase && item.Path == ASettingsServer)
      listing.ActiveRow = int(listing.Rows.size());
    listing.Rows.push_back(std::move(row));
  }
  return listing;
}

} // namespace tavrin
