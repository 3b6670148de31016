#pragma once

// The one-time move of the older generation's system database ("systemdb2007.dat", a Jet file read through
// mdb-export) into the current stores: the value lists into the content cache, the picture exclusions into the
// settings, the external applications, and the list of databases into "recent-databases.xml" with every password
// protected again in the current form. The start-up moves the file aside afterwards.

#include <QString>

#include <vector>

namespace tavrin {

// One value list taken over: the content cache's key and the legacy table.
struct TTransferTableItem
{
  QString Key;
  QString TableName;
};

class TStandardDBConverter
{
public:
  static const std::vector<TTransferTableItem> &TransferTables();
  // AFile: the legacy file; ARecentFile: the recent-databases file it replaces; AMdbExport: the mdb-export program
  // (found on PATH when empty). Each step that fails is logged and skipped; the last one reached is the end.
  static void ConvertStandardDB(const QString &AFile, const QString &ARecentFile, const QString &AMdbExport = QString());
};

} // namespace tavrin
